#pragma once
// A tiny world for the behaviour tests of the early zones: levels drawn from
// text, the senses the room would hand an enemy, a player box placed by its
// feet, and stepping at 1/60 s with the room's reading and clearing of the
// event bits.
#include "actors/DrawnLevel.h"
#include "actors/Enemy.h"
#include "actors/brains/Brain.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmor::brainworld {

using test::drawnLevel;

inline constexpr double kStep = 1.0 / 60.0;
inline constexpr float kGravity = 600;
inline constexpr float kFriction = 300;
inline constexpr float kPlayerW = 8;
inline constexpr float kPlayerH = 14;

// The player far away and hidden until a test places it.
inline EnemySenses sensesOn(const Level& level) {
    EnemySenses s;
    s.level = &level;
    s.gravity = kGravity;
    s.maxFall = 400;
    s.friction = kFriction;
    s.spikeDamage = 2;
    s.player = {-1000, -1000, kPlayerW, kPlayerH};
    return s;
}

// A visible player with its bottom centre at (x, feet).
inline void placePlayer(EnemySenses& s, float x, float feet, bool moving = false) {
    s.player = {x - kPlayerW * 0.5f, feet - kPlayerH, kPlayerW, kPlayerH};
    s.playerVisible = true;
    s.playerMoving = moving;
}

// A type with the common values set; each test adds its behaviour's keys.
inline EnemyType typeOf(EnemyBehavior behavior, float w = 12, float h = 14) {
    EnemyType t;
    t.comportamiento = behavior;
    t.vida = 12;
    t.danio_contacto = 2;
    t.caja_ancho = w;
    t.caja_alto = h;
    t.retroceso = 1;
    return t;
}

// Events the room would have read during a run: how many steps raised the
// bit and the time of the first one (negative when none).
struct Raised {
    int count = 0;
    double first = -1;
};

// Steps the enemy for the given seconds, reading and clearing its events
// after every step as the room does; `each` runs before every step.
inline Raised run(Enemy& e, EnemySenses& s, double seconds, std::uint32_t watched = 0,
                  const std::function<void(double)>& each = {}) {
    Raised raised;
    const int steps = static_cast<int>(seconds / kStep + 0.5);
    for (int i = 0; i < steps; ++i) {
        const double now = i * kStep;
        if (each) each(now);
        e.update(kStep, s);
        if (watched != 0 && e.hasEvent(watched)) {
            if (raised.count == 0) raised.first = now + kStep;
            ++raised.count;
        }
        e.events = 0;
    }
    return raised;
}

// Steps until the predicate holds (checked after each step, before the
// events are cleared) or the time runs out; returns the time taken, or a
// negative value when it never held.
inline double runUntil(Enemy& e, EnemySenses& s, double limit, const std::function<bool()>& done) {
    const int steps = static_cast<int>(limit / kStep + 0.5);
    for (int i = 1; i <= steps; ++i) {
        e.update(kStep, s);
        const bool held = done();
        e.events = 0;
        if (held) return i * kStep;
    }
    return -1;
}

// Whether two records hold the same hooks.
inline bool sameRecord(const BehaviorOps& a, const BehaviorOps& b) {
    return a.mode == b.mode && a.hop == b.hop && a.onSpawn == b.onSpawn && a.think == b.think &&
           a.anim == b.anim && a.onLand == b.onLand && a.onHit == b.onHit && a.attackBox == b.attackBox &&
           a.harmless == b.harmless && a.armored == b.armored && a.onDamagedPlayer == b.onDamagedPlayer;
}

// Which hooks a record fills, as the letters of "SLTAHBXRD" (onSpawn, onLand,
// think, anim, onHit, attackBox, harmless, armored, onDamagedPlayer).
inline std::string hooksOf(const BehaviorOps& o) {
    std::string s;
    if (o.onSpawn) s += 'S';
    if (o.onLand) s += 'L';
    if (o.think) s += 'T';
    if (o.anim) s += 'A';
    if (o.onHit) s += 'H';
    if (o.attackBox) s += 'B';
    if (o.harmless) s += 'X';
    if (o.armored) s += 'R';
    if (o.onDamagedPlayer) s += 'D';
    return s;
}

} // namespace velmor::brainworld
