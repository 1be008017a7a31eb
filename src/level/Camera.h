#pragma once
// The position of the 320x180 view over a level, following a target box with
// a dead zone, smoothing and a look-ahead. Knows nothing of drawing.
#include "level/Collision.h"
#include "level/Level.h"

namespace velmor {

constexpr float kViewWidth = 320.0f;
constexpr float kViewHeight = 180.0f;

struct Camera {
    float posX = 0;  // left edge of the view, level pixels
    float posY = 0;  // top edge of the view
    float lookX = 0; // horizontal look-ahead added to the target's centre
    float lookY = 0; // look-down offset added to the target's centre

    // Jumps to the target at once and drops any look-ahead.
    void snapTo(const Box& target, const Level& level);

    // One smoothed step. facing is the signed look-ahead factor (+1 right,
    // -1 left, 0 none); lookDown asks the view to show more below.
    void follow(double dt, const Box& target, const Level& level, float facing, bool lookDown);

    // Keeps the view inside the level, centring a level smaller than the view.
    void clampTo(const Level& level);

    // The view's edges in whole pixels (floor, so -0.5 gives -1).
    float x() const;
    float y() const;
};

} // namespace velmor
