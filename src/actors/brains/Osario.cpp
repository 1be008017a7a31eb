/*
 * Drives the creatures of the ossuary, each with its own rule for when it can be hurt: the wisp by
 * its glow, the bones by damage type, the shield bearer by side and shield. The flags behind these
 * rules (glowing, closed, shieldBroken) sit in the Enemy record, where think, hit, harmless and
 * animation functions share them. The wisp shifts its own box, while the others only set
 * velocities and wait for the ground before acting. The archer draws first and raises Shot when
 * aim runs out.
 */
#include "actors/brains/Osario.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

constexpr float kBlockFlash = 0.05f; // a hit that does not land

// ---- wisp
constexpr float kWispBob = 8.0f;
constexpr float kWispBobRate = 2.0f; // radians per second of its clock
constexpr float kWispSettle = 1.0f;  // px from the target where it stops

// ---- bones
constexpr float kBonesArrive = 2.0f; // px from the target x where they stand

// ---- shield bearer and archer
constexpr float kShieldStopGap = 6.0f;
constexpr float kGuardPatrolShare = 0.6f;
constexpr float kArcherMinFlight = 0.2f; // s, for the vertical aim of a close shot

int sideOf(float dx) {
    return dx < 0 ? -1 : 1;
}

// Stops at zero instead of changing sign: 5 reduced by 8 gives 0, not -3. Without that a push
// would turn into a drift the other way.
float towardZero(float v, float amount) {
    if (v > 0) return std::max(0.0f, v - amount);
    if (v < 0) return std::min(0.0f, v + amount);
    return 0;
}

// --------------------------------------------------------------------- wisp

void wispSpawn(Enemy& e) {
    // Starts with espera, the length wispThink gives a dark spell. With the timer at zero the
    // first think would toggle the glow at once.
    e.phaseTimer = e.type.espera;
}

void wispThink(Enemy& e, float dt, const EnemySenses& senses) {
    if (e.dead || e.frozen > 0) return;
    e.phaseTimer -= dt;
    if (e.phaseTimer <= 0) {
        e.glowing = !e.glowing;
        e.phaseTimer = e.glowing ? e.type.brillo : e.type.espera;
    }

    const float cx = e.centerX();
    const float cy = e.centerY();
    // The target defaults to its own centre, which makes the distance zero, so a wisp that does
    // not see the player stays where it is.
    float tx = cx;
    float ty = cy;
    const float px = senses.player.x + senses.player.w * 0.5f;
    const float py = senses.player.y + senses.player.h * 0.5f;
    if (senses.playerVisible && std::hypot(px - cx, py - cy) <= e.type.vision) {
        e.awake = true;
        // It hovers on the side it is already on, so it does not sweep through the player to reach
        // its place. Exactly above or below, it takes the left.
        tx = px + (cx > px ? kWispSide : -kWispSide);
        ty = py - kWispAbove + kWispBob * static_cast<float>(std::sin(kWispBobRate * e.animClock));
    }
    // It floats through walls.
    const float distance = std::hypot(tx - cx, ty - cy);
    if (distance > kWispSettle) {
        // The step is cut to the remaining distance so that it cannot overshoot and tremble around
        // the target. The test above also keeps the division below away from zero.
        const float move = std::min(e.type.velocidad * dt, distance);
        e.box.x += (tx - cx) / distance * move;
        e.box.y += (ty - cy) / distance * move;
        e.facing = sideOf(tx - cx);
    }
    // A push is added on top of the flight and fades by friction: at 600 px/s² a frame of 0.02 s
    // takes 12 px/s off it.
    if (e.stun > 0) {
        e.box.x += e.vx * dt;
        e.vx = towardZero(e.vx, senses.friction * dt);
    }
}

bool wispOnHit(Enemy& e, float&, DamageType type, float) {
    return e.glowing || type == DamageType::Wind; // dark, only wind reaches it
}

bool wispHarmless(const Enemy& e) {
    return !e.glowing;
}

std::string_view wispAnim(const Enemy& e) {
    return e.glowing ? "brillo" : "idle";
}

// -------------------------------------------------------------------- mimic

void mimicThink(Enemy& e, float dt, const EnemySenses& senses) {
    if (!e.grounded) return;
    // Cleared on each grounded call, this ends the leap's sideways speed on landing. In the air
    // the function has already returned, so the leap keeps its speed.
    e.vx = 0;
    const float dx = EnemyBrain::dxTo(e, senses);
    if (e.closed) {
        if (senses.playerVisible && std::fabs(dx) <= e.type.vision &&
            std::fabs(EnemyBrain::dyTo(e, senses)) <= kMimicMaxDy) {
            e.closed = false;
            e.awake = true;
            e.cooldown = kMimicFirstBite;
            e.animClock = 0;
        }
        return;
    }
    // This counts only on the ground, so the time spent in a leap does not shorten the wait:
    // espera effectively runs from landing to the next leap.
    e.cooldown -= dt;
    if (e.cooldown <= 0 && senses.playerVisible) {
        e.facing = sideOf(dx);
        e.vx = static_cast<float>(e.facing) * e.type.velocidad;
        e.vy = -e.type.salto;
        e.cooldown = e.type.espera;
    }
}

bool mimicOnHit(Enemy& e, float&, DamageType, float) {
    // Opening this way does not load kMimicFirstBite, so whatever is left in cooldown decides how
    // soon it leaps.
    e.closed = false; // a blow gives it away, and still counts
    e.awake = true;
    return true;
}

bool mimicHarmless(const Enemy& e) {
    return e.closed;
}

std::string_view mimicAnim(const Enemy& e) {
    if (e.closed) return "idle";
    return e.grounded ? "morder" : "saltar";
}

// -------------------------------------------------------------------- bones

// The room points targetX at the summoner the bones walk back to.
void bonesThink(Enemy& e, float, const EnemySenses&) {
    if (!e.grounded) return;
    // They walk straight at targetX without asking pathClear, and the 2 px margin keeps them from
    // shuffling around it.
    const float d = e.targetX - e.centerX();
    e.facing = sideOf(d);
    e.vx = std::fabs(d) > kBonesArrive ? static_cast<float>(e.facing) * e.type.velocidad : 0.0f;
}

bool bonesOnHit(Enemy& e, float&, DamageType type, float) {
    if (type == DamageType::Blunt) return true;
    e.flash = kBlockFlash;
    return false;
}

std::string_view bonesAnim(const Enemy&) {
    return "caminar";
}

// ------------------------------------------------------------ shield bearer

void shieldedThink(Enemy& e, float, const EnemySenses& senses) {
    if (!e.grounded) return;
    const Level& level = *senses.level;
    const float dx = EnemyBrain::dxTo(e, senses);
    if (!EnemyBrain::notices(e, dx, EnemyBrain::dyTo(e, senses), kGuardMaxDy, senses)) {
        EnemyBrain::patrol(e, level, kGuardPatrolShare);
        return;
    }
    e.awake = true;
    e.facing = sideOf(dx);
    // Within 6 px it stands still, so it does not keep stepping back and forth across the player's
    // centre.
    const bool walk = std::fabs(dx) > kShieldStopGap && EnemyBrain::pathClear(e, level);
    e.vx = walk ? static_cast<float>(e.facing) * e.type.velocidad : 0.0f;
}

bool shieldedOnHit(Enemy& e, float&, DamageType type, float pushDir) {
    // A guard-breaking hit passes this once without setting shieldBroken, so the shield stops the
    // next frontal blow as before.
    if (e.shieldBroken || e.lastHitBreaksGuard) return true;
    // A push to the left (-1) comes from the right and is frontal when it faces 1. Blows from
    // behind land whatever their type.
    const bool frontal = (pushDir < 0 && e.facing > 0) || (pushDir >= 0 && e.facing < 0);
    if (!frontal) return true;
    if (type == DamageType::Slash || type == DamageType::Arrow || type == DamageType::Wind) {
        e.raise(EnemyEvent::BlockHint);
        e.flash = kBlockFlash;
        return false;
    }
    // A frontal Blunt hit both lands and breaks the shield, which nothing here restores. Types not
    // named above, such as Fire, go through and leave the shield whole.
    if (type == DamageType::Blunt) e.shieldBroken = true;
    return true;
}

std::string_view shieldedAnim(const Enemy& e) {
    const bool walking = std::fabs(e.vx) > 1;
    if (e.shieldBroken) return walking ? "caminar_roto" : "idle_roto";
    return walking ? "caminar" : "idle";
}

// ------------------------------------------------------------------- archer

void archerThink(Enemy& e, float dt, const EnemySenses& senses) {
    if (!e.grounded) return;
    const Level& level = *senses.level;
    e.cooldown -= dt;
    const float dx = EnemyBrain::dxTo(e, senses);
    const float dy = EnemyBrain::dyTo(e, senses);
    if (e.aim > 0) {
        e.vx = 0;
        e.aim -= dt;
        if (e.aim <= 0) {
            const float speed = e.type.shotSpeed;
            // The side was settled when the draw began, so a player who has since run behind the
            // archer is shot away from, though the height is still aimed at where the player is
            // now.
            e.shotVx = static_cast<float>(e.facing) * speed;
            const float flight =
                speed > 0 ? std::max(std::fabs(dx) / speed, kArcherMinFlight) : kArcherMinFlight;
            // The rise is spread over the flight time: at 200 px/s, dx = 100 takes 0.5 s, so dy =
            // -40 gives -80 px/s. At dx = 10 the flight of 0.05 s is raised to 0.2 s, giving -200
            // instead of -800, before the kArcherMaxRise limit.
            e.shotVy = std::clamp(dy / flight, -kArcherMaxRise, kArcherMaxRise);
            e.raise(EnemyEvent::Shot);
        }
        return;
    }
    if (!EnemyBrain::notices(e, dx, dy, kGuardMaxDy, senses)) {
        e.vx = 0;
        return;
    }
    e.awake = true;
    e.facing = sideOf(dx);
    // Closer than huida it does not start a draw, even with its back to a wall. Cooldown still
    // runs, so it may draw as soon as the gap opens.
    if (std::fabs(dx) < e.type.huida) {
        // Back away, still facing the player, unless the way back ends.
        const int toward = e.facing;
        // pathClear looks the way the enemy faces, so facing is turned for the question and
        // restored before anything else can read it.
        e.facing = -toward;
        const bool clear = EnemyBrain::pathClear(e, level);
        e.facing = toward;
        e.vx = clear ? static_cast<float>(-toward) * e.type.velocidad : 0.0f;
        return;
    }
    e.vx = 0;
    if (e.cooldown <= 0) {
        e.aim = kArcherDrawTime;
        e.animClock = 0;
        // Counted from the start of the draw, so the drawing time is part of espera.
        e.cooldown = e.type.espera;
    }
}

std::string_view archerAnim(const Enemy& e) {
    if (e.aim > 0) return "disparar";
    return std::fabs(e.vx) > 1 ? "caminar" : "idle";
}

} // namespace

BehaviorOps EnemyBrain::wisp() {
    BehaviorOps ops;
    ops.mode = kAnchoredMode;
    ops.onSpawn = &wispSpawn;
    ops.think = &wispThink;
    ops.anim = &wispAnim;
    ops.onHit = &wispOnHit;
    ops.harmless = &wispHarmless;
    return ops;
}

BehaviorOps EnemyBrain::mimic() {
    BehaviorOps ops;
    ops.think = &mimicThink;
    ops.anim = &mimicAnim;
    ops.onHit = &mimicOnHit;
    ops.harmless = &mimicHarmless;
    return ops;
}

BehaviorOps EnemyBrain::bonePile() {
    BehaviorOps ops;
    ops.think = &bonesThink;
    ops.anim = &bonesAnim;
    ops.onHit = &bonesOnHit;
    return ops;
}

BehaviorOps EnemyBrain::shielded() {
    BehaviorOps ops;
    ops.think = &shieldedThink;
    ops.anim = &shieldedAnim;
    ops.onHit = &shieldedOnHit;
    return ops;
}

// EnemyBrain::crossbowman returns this same table, so a change here affects both shooters.
BehaviorOps EnemyBrain::archer() {
    BehaviorOps ops;
    ops.think = &archerThink;
    ops.anim = &archerAnim;
    return ops;
}

} // namespace velmor
