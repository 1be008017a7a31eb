#pragma once
// The wind blast of the gust ability: it flies straight until its time is up
// or a wall stops it. The room's gust step pushes and hurts the enemies it
// touches.
#include "level/Level.h"

namespace velmor {

inline constexpr float kGustProbe = 8.0f; // px ahead of the centre where walls stop it

struct Gust {
    int id = 0;
    float x = 0; // centre
    float y = 0;
    float dir = 1;   // -1 or +1
    float speed = 0; // px/s
    float lifetime = 0;
    double age = 0;
    bool done = false;
    int stopX = -1; // the cell that stopped it
    int stopY = -1;

    Gust(int id, float x, float y, float dir, float speed, float lifetime);

    void update(double step, const Level& level);
};

} // namespace velmor
