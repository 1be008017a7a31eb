#pragma once
// Axis-aligned boxes in pixels moving over a level's 16-pixel tile grid.
// Pure functions: they read the level and change only the box given to a
// move, so worker threads may share one read-only level.
#include "level/Level.h"

#include <cstdint>

namespace velmor {

struct Box {
    float x = 0; // left edge
    float y = 0; // top edge
    float w = 0;
    float h = 0;
};

// Edges closer than this to a cell boundary count as on it.
constexpr float kEdgeTolerance = 0.001f;

// floor(c / 16) computed as c * 0.0625 then floor. Values far outside any
// grid (and NaN) are held at +-2^30 so the conversion to int stays defined.
std::int32_t cellOf(float c);

// Strict on every side: boxes that only share an edge do not overlap.
bool overlaps(const Box& a, const Box& b);

// Moves the box horizontally; true when a solid or breakable cell stopped it,
// with the box snapped against that wall.
// Only the column the leading edge reaches is tested, not the cells passed on
// the way: a move longer than one cell (16 px) can pass through a one-cell
// wall. Callers keep their speed per step under that or split the move.
bool moveX(Box& box, float dx, const Level& level);

// Moves the box vertically; true when it landed (falling) or hit a ceiling
// (rising). With landOnPlatforms a falling box also lands on one-way
// platforms it was above before the move, and on the level's lifts; the
// highest surface wins. Rising boxes pass through platforms and lifts.
// As with moveX, only the row the leading edge reaches is tested: keep
// per-step moves under one cell (16 px) or split them.
bool moveY(Box& box, float dy, const Level& level, bool landOnPlatforms);

// Whether the cell holding the pixel (px, py) has the given kind.
bool pointIsKind(float px, float py, const Level& level, TileKind kind);

// Whether the box reaches more than 8 px into a hazard cell it covers.
bool touchesHazard(const Box& box, const Level& level);

// Whether the box stands on at least one one-way platform and on no solid
// or breakable cell.
bool standingOnPlatformOnly(const Box& box, const Level& level);

// Whether both bottom corners stand on solid, breakable or platform cells.
bool fullySupported(const Box& box, const Level& level);

} // namespace velmor
