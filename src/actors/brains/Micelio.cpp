/*
 * Drives three simple creatures that act on sight of the player. The spore-puffer and the toad
 * share one pattern: cooldown gates the start of an attack, aim times the pose, and the event is
 * raised when aim runs out. The zombie has no attack event and just walks up to the player.
 */
#include "actors/brains/Micelio.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

// How far the spit falls on its way: vy = (dy - kToadDrop) / kToadFlight.
constexpr float kToadDrop = 0.5f * kToadSpitGravity * kToadFlight * kToadFlight; // 146.25 px

// A limit that is zero, negative or NaN gives 0, which also keeps std::clamp from getting its
// bounds in the wrong order.
float clampMagnitude(float v, float limit) {
    if (!(limit > 0)) return 0;
    return std::clamp(v, -limit, limit);
}

bool inSight(const Enemy& e, float dx, float dy, float maxDy, const EnemySenses& senses) {
    return senses.playerVisible && std::fabs(dx) <= e.type.vision && std::fabs(dy) <= maxDy;
}

// The puffer stands where it grew; it needs no ground to release spores.
void sporeThink(Enemy& e, float dt, const EnemySenses& senses) {
    e.vx = 0;
    e.cooldown -= dt;
    // Sight is not tested again during the release, so a puff once begun is finished even if the
    // player has left.
    if (e.aim > 0) {
        e.aim -= dt;
        if (e.aim <= 0) e.raise(EnemyEvent::Puff);
        return;
    }
    if (!inSight(e, EnemyBrain::dxTo(e, senses), EnemyBrain::dyTo(e, senses), kSporeMaxDy, senses)) return;
    e.awake = true;
    if (e.cooldown <= 0) {
        e.aim = kSporeReleaseTime;
        e.animClock = 0;
        // Cooldown starts together with the pose and keeps running through it, so espera is
        // measured from the start of one puff to the start of the next.
        e.cooldown = e.type.espera;
    }
}

std::string_view sporeAnim(const Enemy& e) {
    return e.aim > 0 ? "soltar" : "idle";
}

void toadThink(Enemy& e, float dt, const EnemySenses& senses) {
    if (!e.grounded) return;
    e.vx = 0;
    e.cooldown -= dt;
    const float dx = EnemyBrain::dxTo(e, senses);
    const float dy = EnemyBrain::dyTo(e, senses);
    if (e.aim > 0) {
        e.aim -= dt;
        if (e.aim <= 0) {
            // Aimed at where the player is at the release, not where it was.
            e.shotVx = clampMagnitude(dx / kToadFlight, e.type.shotSpeed);
            // Negative is upwards. For a player level with it (dy = 0) this gives -146.25 / 0.75 =
            // -195 px/s, and dx = 150 gives 200 px/s sideways if shotSpeed allows. Beyond that
            // limit the spit falls short.
            e.shotVy = (dy - kToadDrop) / kToadFlight;
            e.raise(EnemyEvent::Shot);
        }
        return;
    }
    if (!inSight(e, dx, dy, kToadMaxDy, senses)) return;
    e.awake = true;
    e.facing = dx < 0 ? -1 : 1;
    if (e.cooldown <= 0) {
        e.aim = kToadAimTime;
        e.animClock = 0;
        e.cooldown = e.type.espera;
    }
}

std::string_view toadAnim(const Enemy& e) {
    return e.aim > 0 ? "escupir" : "idle";
}

void zombieThink(Enemy& e, float, const EnemySenses& senses) {
    if (!e.grounded) return;
    const Level& level = *senses.level;
    const float dx = EnemyBrain::dxTo(e, senses);
    if (!inSight(e, dx, EnemyBrain::dyTo(e, senses), kZombieMaxDy, senses)) {
        EnemyBrain::patrol(e, level, kZombiePatrolShare);
        return;
    }
    e.awake = true;
    e.facing = dx < 0 ? -1 : 1;
    // Facing is set first because pathClear looks that way. The stop gap keeps it from walking to
    // and fro across the player's centre.
    const bool walk = std::fabs(dx) > kZombieStopGap && EnemyBrain::pathClear(e, level);
    e.vx = walk ? static_cast<float>(e.facing) * e.type.velocidad : 0.0f;
}

std::string_view zombieAnim(const Enemy& e) {
    return std::fabs(e.vx) > 1 ? "caminar" : "idle";
}

} // namespace

BehaviorOps EnemyBrain::spore() {
    BehaviorOps ops;
    ops.think = &sporeThink;
    ops.anim = &sporeAnim;
    return ops;
}

BehaviorOps EnemyBrain::toad() {
    BehaviorOps ops;
    ops.think = &toadThink;
    ops.anim = &toadAnim;
    return ops;
}

BehaviorOps EnemyBrain::zombie() {
    BehaviorOps ops;
    ops.think = &zombieThink;
    ops.anim = &zombieAnim;
    return ops;
}

} // namespace velmor
