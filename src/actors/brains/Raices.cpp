/*
 * Gives small creatures their thinking for each step. The ground ones only set a velocity, by
 * patrolling or hopping, while the bat moves its own box through three phases: hanging, diving at
 * a fixed point and flying home. The factories at the end assemble these functions into
 * BehaviorOps, sharing the patrol and the healing between creatures. All timers and phases live in
 * the Enemy, so the functions keep no state of their own.
 */
#include "actors/brains/Raices.h"

#include "actors/SplitMove.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

float towardZero(float v, float amount) {
    if (v > 0) return std::max(0.0f, v - amount);
    if (v < 0) return std::min(0.0f, v + amount);
    return 0;
}

// Crawlers patrol their ground and never chase.
void crawlThink(Enemy& e, float, const EnemySenses& senses) {
    if (e.grounded) EnemyBrain::patrol(e, *senses.level, 1.0f);
}

// The cap matters near full health: at 18 of 20 hp, a curacion of 5 ends at 20, not 23.
void drainOnDamagedPlayer(Enemy& e) {
    e.hp = std::min(e.hp + e.type.curacion, e.maxHp);
}

// The healer mends its group on a clock that runs from its creation, seen or
// not.
void healerThink(Enemy& e, float dt, const EnemySenses& senses) {
    e.awake = true;
    e.aux += dt;
    if (e.aux >= e.type.curar_cada) {
        e.raise(EnemyEvent::HealGroup);
        e.aux = 0;
    }
    if (e.grounded) EnemyBrain::patrol(e, *senses.level, 1.0f);
}

void hopThink(Enemy& e, float dt, const EnemySenses& senses) {
    // Nothing runs in the air, so the launch speed is left alone for the whole arc and the wait
    // counts only time on the ground.
    if (!e.grounded) return;
    e.cooldown -= dt;
    const float dx = EnemyBrain::dxTo(e, senses);
    const float dy = EnemyBrain::dyTo(e, senses);
    if (!senses.playerVisible || std::fabs(dx) > e.type.vision || std::fabs(dy) > kHopMaxDy || e.cooldown > 0)
        return;
    e.facing = dx < 0 ? -1 : 1;
    if (!EnemyBrain::jumpLandsOnSpikes(e, e.facing, senses)) {
        e.vx = static_cast<float>(e.facing) * e.type.velocidad;
        e.vy = -e.type.salto;
    }
    // It waits even when the landing was unsafe, so it does not try every step.
    e.cooldown = e.type.espera;
}

std::string_view hopAnim(const Enemy& e) {
    return e.grounded ? "idle" : "saltar";
}

// A knocked-back bat drifts with its push, slowing down; afterwards it flies
// home.
void batDrift(Enemy& e, float dt, const EnemySenses& senses) {
    const Level& level = *senses.level;
    // Each axis moves and stops by itself, so a wall ends the sideways push but leaves the
    // vertical one.
    if (moveXSplit(e.box, e.vx * dt, level)) e.vx = 0;
    if (moveYSplit(e.box, e.vy * dt, level, false)) e.vy = 0;
    e.vx = towardZero(e.vx, senses.friction * dt);
    e.vy = towardZero(e.vy, senses.friction * dt);
    // Set on every drifting step, so a knock cancels a dive, and a bat knocked off its perch does
    // not go on as if it still hung there.
    e.phase = kBatReturning;
}

void batThink(Enemy& e, float dt, const EnemySenses& senses) {
    // The bat moves its own box here, so it has to hold still by itself while dead or frozen.
    if (e.dead || e.frozen > 0) return;
    if (e.stun > 0) {
        batDrift(e, dt, senses);
        return;
    }
    const Level& level = *senses.level;
    const float dx = EnemyBrain::dxTo(e, senses);
    const float dy = EnemyBrain::dyTo(e, senses);
    bool blocked = false;
    switch (e.phase) {
    case kBatHanging:
        e.cooldown -= dt;
        // Only a player moving below it and within sight sets it off.
        if (e.cooldown <= 0 && senses.playerVisible && senses.playerMoving && dy > 0 &&
            std::hypot(dx, dy) <= e.type.vision) {
            // The target is fixed when the dive starts, so the player can dodge it. It is a
            // top-left corner that makes the centres meet: a player at x 100, 12 wide, and a bat
            // 16 wide give 100 + 6 - 8 = 98.
            e.diveX = senses.player.x + senses.player.w * 0.5f - e.box.w * 0.5f;
            e.diveY = senses.player.y + senses.player.h * 0.5f - e.box.h * 0.5f;
            // The same timer now limits the dive; back on the perch it becomes the wait again.
            e.cooldown = kBatDiveLimit;
            e.phase = kBatDiving;
            e.facing = dx < 0 ? -1 : 1;
        }
        break;
    case kBatDiving: {
        e.cooldown -= dt;
        const bool arrived =
            EnemyBrain::flyTowards(e, e.diveX, e.diveY, e.type.velocidad, dt, level, blocked);
        if (arrived || blocked || e.cooldown <= 0) e.phase = kBatReturning;
        break;
    }
    default: // returning, also after a knock-back
        if (EnemyBrain::flyTowards(e, e.homeX, e.homeY, kBatReturnShare * e.type.velocidad, dt, level,
                                   blocked)) {
            e.phase = kBatHanging;
            // Snapped to the exact spot, whatever margin flyTowards accepts as arrival.
            e.box.x = e.homeX;
            e.box.y = e.homeY;
            e.cooldown = e.type.espera;
        }
        break;
    }
}

std::string_view batAnim(const Enemy& e) {
    return e.phase == kBatHanging ? "idle" : "volar";
}

} // namespace

BehaviorOps EnemyBrain::crawl() {
    BehaviorOps ops;
    ops.think = &crawlThink;
    return ops;
}

BehaviorOps EnemyBrain::hop() {
    BehaviorOps ops;
    ops.hop = true;
    ops.think = &hopThink;
    ops.anim = &hopAnim;
    return ops;
}

BehaviorOps EnemyBrain::drain() {
    BehaviorOps ops;
    ops.think = &crawlThink;
    ops.onDamagedPlayer = &drainOnDamagedPlayer;
    return ops;
}

BehaviorOps EnemyBrain::bat() {
    BehaviorOps ops;
    ops.mode = kFlyerMode;
    ops.think = &batThink;
    ops.anim = &batAnim;
    return ops;
}

BehaviorOps EnemyBrain::healer() {
    BehaviorOps ops;
    ops.think = &healerThink;
    ops.onDamagedPlayer = &drainOnDamagedPlayer;
    return ops;
}

} // namespace velmor
