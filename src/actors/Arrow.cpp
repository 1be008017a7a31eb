/*
 * Moves an arrow through one frame of flight or of rest in a wall, and gives the boxes by which it
 * hits and is picked up. update() handles the timers first, then gravity and heading, and last the
 * walk through the tiles, where the tip position depends on the heading just computed. Once done
 * is set, update() does nothing more than clear hitWall.
 */
#include "actors/Arrow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmor {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr float kCellF = static_cast<float>(kCellSize);
// Sub-steps of about a pixel stop the tip in the first wall cell it enters;
// an absurd speed is cut to this many instead of looping for ever.
constexpr int kMostSubSteps = 1 << 16;

bool blocks(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable;
}

} // namespace

Arrow::Arrow(float startX, float startY, float startVx, float startVy, const ArrowShot& arrowShot)
    : x(startX), y(startY), vx(startVx), vy(startVy), shot(arrowShot),
      angle(std::atan2(static_cast<double>(startVy), static_cast<double>(startVx)) * kDegreesPerRadian) {}

void Arrow::update(double step, const Level& level, float stuckLifetime) {
    // Cleared before the early returns, so the flag lasts for one update.
    hitWall = false;
    if (done) return;
    const float dt = static_cast<float>(step);
    if (stuck) {
        stuckTime += dt;
        if (stuckTime >= stuckLifetime) done = true;
        return;
    }

    age += dt;
    if (age > kArrowLifetime) {
        done = true;
        return;
    }
    vy += shot.gravity * dt;
    angle = std::atan2(static_cast<double>(vy), static_cast<double>(vx)) * kDegreesPerRadian;

    const float distance = std::hypot(vx, vy) * dt;
    // A NaN distance would pass through the clamp and make the cast to int undefined, so the arrow
    // is dropped before its position changes.
    if (!std::isfinite(distance)) {
        done = true;
        return;
    }
    traveled += distance;
    // Tested before the move: with range 100, 96 px behind it and a 6 px step, the harpoon ends
    // where it stood at 96.
    if (shot.harpoon && traveled > shot.range) {
        done = true;
        return;
    }

    const int subSteps =
        static_cast<int>(std::clamp(std::ceil(distance), 1.0f, static_cast<float>(kMostSubSteps)));
    // At vx 400, vy 0 and dt 0.016 the arrow covers 6.4 px in 7 sub-steps of about 0.91 px.
    const float stepX = vx * dt / static_cast<float>(subSteps);
    const float stepY = vy * dt / static_cast<float>(subSteps);
    for (int i = 0; i < subSteps; ++i) {
        x += stepX;
        y += stepY;
        const std::int32_t cellX = cellOf(tipX());
        const std::int32_t cellY = cellOf(tipY());
        if (!blocks(level.kindAt(cellX, cellY))) continue;
        if (shot.harpoon) {
            done = true;
            return;
        }
        stuck = true;
        hitWall = true;
        stuckX = cellX;
        stuckY = cellY;
        return;
    }
    if (y > static_cast<float>(level.height) * kCellF + kArrowFallLimit) done = true;
}

bool Arrow::registerHit(int uid) {
    if (std::find(hitIds.begin(), hitIds.end(), uid) != hitIds.end()) return false;
    hitIds.push_back(uid);
    return true;
}

float Arrow::tipX() const {
    return x + static_cast<float>(kArrowTip * std::cos(angle / kDegreesPerRadian));
}

float Arrow::tipY() const {
    return y + static_cast<float>(kArrowTip * std::sin(angle / kDegreesPerRadian));
}

Box Arrow::tipBox() const {
    return {tipX() - 2, tipY() - 2, 4, 4};
}

Box Arrow::pickupBox() const {
    return {x - 6, y - 5, 12, 10};
}

} // namespace velmor
