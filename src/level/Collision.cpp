/*
 * Moves boxes over the tile grid and answers what they touch or stand on. Coordinates become cells
 * through cellOf, and the covered ranges pull the right and bottom edges in by kEdgeTolerance, so
 * a box resting exactly on a boundary does not count as inside the next cell. moveX and moveY rely
 * on this: they snap a stopped box onto a boundary, and the following move along the other axis
 * must not see that wall or floor as an obstacle.
 */
#include "level/Collision.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

// Exact in binary, since the cell size is a power of two.
constexpr float kInverseCell = 1.0f / kCellSize;
constexpr float kCellSizeF = static_cast<float>(kCellSize);
// Far beyond any grid (levels are at most 1000 cells a side), yet small
// enough that cell * 16 and cell + 1 never overflow.
constexpr std::int32_t kCellLimit = 1 << 30;
constexpr float kHazardDepth = 8.0f; // how far into a hazard cell a box must reach

struct CellRange {
    std::int32_t first;
    std::int32_t last;
};

// Every column beyond an edge reads like the one just beyond it (and every
// row above or below likewise), so clamping a range to one cell past the
// grid gives the same answers while keeping loops short for absurd boxes.
CellRange clampRange(std::int32_t first, std::int32_t last, std::int32_t size) {
    return {std::clamp(first, -1, size), std::clamp(last, -1, size)};
}

CellRange coveredColumns(float x, float w, const Level& level) {
    // A box at x 16 with w 16 covers column 1 only, as its right edge is read at 31.999. With no
    // width on a boundary, last falls below first and the loops do not run.
    return clampRange(cellOf(x), cellOf(x + w - kEdgeTolerance), level.width);
}

CellRange coveredRows(float y, float h, const Level& level) {
    return clampRange(cellOf(y), cellOf(y + h - kEdgeTolerance), level.height);
}

bool blocks(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable;
}

bool supports(TileKind kind) {
    return blocks(kind) || kind == TileKind::Platform;
}

float cellEdge(std::int32_t cell) {
    return static_cast<float>(cell) * kCellSizeF;
}

std::int32_t feetRow(const Box& box) {
    // Looks slightly below the feet, the opposite of coveredRows: a bottom at 16 gives row 1, the
    // floor under the box.
    return cellOf(box.y + box.h + kEdgeTolerance);
}

} // namespace

std::int32_t cellOf(float c) {
    // floor rather than a plain cast, which would put -0.5 in cell 0 instead of -1.
    const float cell = std::floor(c * kInverseCell);
    if (cell >= static_cast<float>(kCellLimit)) return kCellLimit;
    if (cell > -static_cast<float>(kCellLimit)) return static_cast<std::int32_t>(cell);
    return -kCellLimit; // also NaN
}

bool overlaps(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool moveX(Box& box, float dx, const Level& level) {
    // A box that is not pushed is not reported as stopped, even when it touches a wall.
    if (dx == 0 || std::isnan(dx)) return false;
    const CellRange rows = coveredRows(box.y, box.h, level);
    const float newX = box.x + dx;
    const std::int32_t column = dx > 0 ? cellOf(newX + box.w - kEdgeTolerance) : cellOf(newX);
    for (std::int32_t row = rows.first; row <= rows.last; ++row) {
        if (blocks(level.kindAt(column, row))) {
            // Example: x 10, w 12 and dx 12 put the right edge at 34, in column 2; if that blocks,
            // x becomes 32 - 12 = 20. Moving left, the box stops at the wall's right side, hence
            // column + 1.
            box.x = dx > 0 ? cellEdge(column) - box.w : cellEdge(column + 1);
            return true;
        }
    }
    box.x = newX;
    return false;
}

bool moveY(Box& box, float dy, const Level& level, bool landOnPlatforms) {
    if (dy == 0 || std::isnan(dy)) return false;
    const CellRange columns = coveredColumns(box.x, box.w, level);
    const float newY = box.y + dy;

    if (dy < 0) {
        const std::int32_t row = cellOf(newY);
        for (std::int32_t column = columns.first; column <= columns.last; ++column) {
            if (blocks(level.kindAt(column, row))) {
                box.y = cellEdge(row + 1);
                return true;
            }
        }
        box.y = newY;
        return false;
    }

    const float bottom = box.y + box.h;
    const std::int32_t row = cellOf(newY + box.h - kEdgeTolerance);
    const float rowTop = cellEdge(row);
    // Platforms only carry a box whose feet were above the row before the move.
    const bool cameFromAbove = rowTop + kEdgeTolerance >= bottom;
    bool landed = false;
    for (std::int32_t column = columns.first; column <= columns.last; ++column) {
        const TileKind kind = level.kindAt(column, row);
        // Solid cells stop the box whatever landOnPlatforms says. A platform in row 2 (top 32)
        // catches a box whose bottom was at 30, but not one already at 35.
        if (blocks(kind) || (cameFromAbove && landOnPlatforms && kind == TileKind::Platform)) {
            landed = true;
            break;
        }
    }
    // Meaningful only if something was landed on; a lift below may replace it.
    float landing = rowTop - box.h;

    if (landOnPlatforms) {
        for (const Lift& lift : level.lifts) {
            // The lift must share some width with the box, lie no higher than the old bottom
            // within the tolerance, and be reached by the new one.
            const bool counts = box.x < lift.x + lift.width && lift.x < box.x + box.w &&
                                bottom <= lift.y + kEdgeTolerance && lift.y <= newY + box.h;
            if (!counts) continue;
            const float onLift = lift.y - box.h;
            // Smaller y is higher, so a lift at 31 beats a floor at 32, and among several lifts
            // the highest is kept.
            if (!landed || onLift < landing) landing = onLift;
            landed = true;
        }
    }

    box.y = landed ? landing : newY;
    return landed;
}

bool pointIsKind(float px, float py, const Level& level, TileKind kind) {
    return level.kindAt(cellOf(px), cellOf(py)) == kind;
}

bool touchesHazard(const Box& box, const Level& level) {
    const CellRange rows = coveredRows(box.y, box.h, level);
    const CellRange columns = coveredColumns(box.x, box.w, level);
    const float bottom = box.y + box.h;
    for (std::int32_t row = rows.first; row <= rows.last; ++row) {
        for (std::int32_t column = columns.first; column <= columns.last; ++column) {
            // Depth is measured from the cell's top to the box's bottom: for a hazard in row 3
            // (top 48) the bottom must pass 56. A box entering from the side with its feet lower
            // than that touches it immediately.
            if (level.kindAt(column, row) == TileKind::Hazard && bottom > cellEdge(row) + kHazardDepth) {
                return true;
            }
        }
    }
    return false;
}

bool standingOnPlatformOnly(const Box& box, const Level& level) {
    const std::int32_t row = feetRow(box);
    const CellRange columns = coveredColumns(box.x, box.w, level);
    bool onPlatform = false;
    for (std::int32_t column = columns.first; column <= columns.last; ++column) {
        const TileKind kind = level.kindAt(column, row);
        // One blocking cell under the feet settles the answer, whatever platforms were found
        // before it.
        if (blocks(kind)) return false;
        if (kind == TileKind::Platform) onPlatform = true;
    }
    return onPlatform;
}

bool fullySupported(const Box& box, const Level& level) {
    const std::int32_t row = feetRow(box);
    // Only the cells under the two corners are read, and lifts are not consulted. A box at x 8
    // with w 16 needs support in columns 0 and 1.
    return supports(level.kindAt(cellOf(box.x), row)) &&
           supports(level.kindAt(cellOf(box.x + box.w - kEdgeTolerance), row));
}

} // namespace velmor
