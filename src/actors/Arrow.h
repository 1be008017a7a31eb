#pragma once
// A flying bow arrow, wind arrow or harpoon, kept by the room in a list and
// stepped every frame. It sticks in the first wall its tip enters (a harpoon
// vanishes instead) and is picked up again from there.
#include "content/Damage.h"
#include "level/Collision.h"
#include "level/Level.h"

#include <vector>

namespace velmor {

// The parameters of the shot that made an arrow, filled by the room from the
// ranged weapon.
struct ArrowShot {
    float damage = 0;    // before the bow multiplier and the type factor
    float knockback = 0; // passed to the enemy hit
    float gravity = 0;   // px/s²; 0 for wind arrows
    int pierce = 0;      // enemies it may pass through before it stops
    DamageType damageType = DamageType::Arrow;
    bool wind = false;
    bool harpoon = false; // never sticks; ends at its range
    float range = 0;      // harpoon range in px; 0 for other shots
    float slow = 0;       // seconds of slowness given to the enemy hit
};

inline constexpr float kArrowTip = 5.0f;        // px from the centre to the tip
inline constexpr float kArrowLifetime = 3.0f;   // seconds of flight before it is dropped
inline constexpr float kArrowFallLimit = 16.0f; // px below the level at which it is dropped

struct Arrow {
    float x = 0; // centre
    float y = 0;
    float vx = 0;
    float vy = 0;
    ArrowShot shot;
    std::vector<int> hitIds; // uid of every enemy already hit
    double angle = 0;        // degrees, atan2(vy, vx)
    float age = 0;
    float traveled = 0; // px
    float stuckTime = 0;
    bool stuck = false;
    bool hitWall = false; // became stuck during the last update
    int stuckX = 0;       // cell it is stuck in
    int stuckY = 0;
    bool done = false; // to be removed

    Arrow(float x, float y, float vx, float vy, const ArrowShot& shot);

    // One step; stuckLifetime is how long it stays in a wall.
    void update(double step, const Level& level, float stuckLifetime);
    // False when the enemy was hit before; otherwise remembers it.
    bool registerHit(int uid);
    float tipX() const;
    float tipY() const;
    Box tipBox() const;    // 4 × 4 around the tip
    Box pickupBox() const; // 12 × 10 around the centre
};

} // namespace velmor
