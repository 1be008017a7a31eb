/*
 * Keeps a view position that trails a target box. snapTo places it at once, follow moves it a
 * fraction of the way on each step, and both finish in clampTo so the stored position respects the
 * level's limits. The position keeps its fraction between steps; x() and y() round it only when
 * read.
 */
#include "level/Camera.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

constexpr float kBelowMap = 24.0f;  // the view may show this much below the map
constexpr float kLookAhead = 36.0f; // per unit of facing
constexpr float kLookDown = 40.0f;
constexpr double kLookRate = 2.5;      // per second
constexpr double kApproachRate = 10.0; // per second
constexpr float kDeadZoneHalfWidth = 24.0f;
constexpr float kDeadZoneTop = 64.0f;
constexpr float kDeadZoneBottom = 112.0f;
// With kSnapY this is the middle of the dead zone (136 to 184 across, 64 to 112 down), so a
// snapped view has no reason to move until the target or the look-ahead does.
constexpr float kSnapX = 160.0f; // where a snap puts the target's centre
constexpr float kSnapY = 88.0f;

float levelPixels(std::int32_t cells) {
    return static_cast<float>(cells * kCellSize);
}

// Share of the remaining distance covered in dt at the given rate.
float smoothing(double rate, double dt) {
    // Exponential decay makes the result independent of how time is sliced: two steps of dt / 2
    // cover as much as one of dt. Rate 10 over 0.1 s covers about 63%.
    return static_cast<float>(1.0 - std::exp(-rate * dt));
}

} // namespace

void Camera::clampTo(const Level& level) {
    const float w = levelPixels(level.width);
    const float h = levelPixels(level.height);
    if (w <= kViewWidth) {
        // Negative for a narrow level: 240 pixels gives -40, an equal margin on both sides.
        posX = (w - kViewWidth) * 0.5f;
    } else {
        posX = posX < 0 ? 0.0f : std::min(posX, w - kViewWidth);
    }
    if (h + kBelowMap <= kViewHeight) {
        posY = (h - kViewHeight) * 0.5f; // centres the map itself, without the extra strip
    } else {
        posY = posY < 0 ? 0.0f : std::min(posY, h + kBelowMap - kViewHeight);
    }
}

void Camera::snapTo(const Box& target, const Level& level) {
    lookX = 0;
    lookY = 0;
    posX = target.x + target.w * 0.5f - kSnapX;
    posY = target.y + target.h * 0.5f - kSnapY;
    clampTo(level);
}

void Camera::follow(double dt, const Box& target, const Level& level, float facing, bool lookDown) {
    // The look offsets are advanced first because the focus point below includes them.
    const float look = smoothing(kLookRate, dt);
    lookX += (facing * kLookAhead - lookX) * look;
    lookY += ((lookDown ? kLookDown : 0.0f) - lookY) * look;

    const float focusX = target.x + target.w * 0.5f + lookX;
    const float focusY = target.y + target.h * 0.5f + lookY;
    const float centre = kViewWidth * 0.5f;

    // The goal moves just enough to bring the focus back to the zone's edge. With posX 0 and
    // focusX 200, past 184, the goal is 16; inside the zone it stays at posX.
    float goalX = posX;
    if (focusX < posX + centre - kDeadZoneHalfWidth) {
        goalX = focusX - (centre - kDeadZoneHalfWidth);
    } else if (focusX > posX + centre + kDeadZoneHalfWidth) {
        goalX = focusX - (centre + kDeadZoneHalfWidth);
    }
    float goalY = posY;
    if (focusY < posY + kDeadZoneTop) {
        goalY = focusY - kDeadZoneTop;
    } else if (focusY > posY + kDeadZoneBottom) {
        goalY = focusY - kDeadZoneBottom;
    }

    const float approach = smoothing(kApproachRate, dt);
    posX += (goalX - posX) * approach;
    posY += (goalY - posY) * approach;
    clampTo(level);
}

float Camera::x() const {
    return std::floor(posX);
}

float Camera::y() const {
    return std::floor(posY);
}

} // namespace velmor
