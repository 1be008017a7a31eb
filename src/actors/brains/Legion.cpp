/*
 * Runs the barracks soldiers as small state machines. Each think function reads the player's
 * offset from the senses and writes velocity, facing, phase and events into the Enemy record,
 * while the animation, hit and attack-box functions work from what is stored in that record. The
 * general passes through stages that only move forward, and once his escort is gone he hands most
 * of his fighting to EnemyBrain's brute, whose phases he shares. The factories at the end bind
 * these functions into BehaviorOps tables.
 */
#include "actors/brains/Legion.h"

#include <cmath>

namespace velmor {
namespace {

constexpr float kSoldierMaxDy = 56.0f;

// ---- lancer
constexpr float kLancerPatrolShare = 0.5f;
constexpr float kLancerWindUpTime = 0.6f;
constexpr float kLancerChargeTime = 1.8f;
constexpr float kLancerRestTime = 0.9f;
constexpr float kLanceTipWidth = 10.0f;

// ---- standard bearer and drummer
constexpr float kAuraKeepNear = 63.0f; // px (|dx|) they back off inside
constexpr float kAuraKeepFar = 117.0f; // ... and close in beyond
constexpr float kAuraPatrolShare = 0.3f;

// ---- general
constexpr float kGeneralMaxDy = 112.0f;
constexpr float kGeneralEnragedShare = 1.0f / 3.0f; // of his health
constexpr float kGeneralHaste = 1.35f;
constexpr float kGeneralFollowDown = 24.0f; // px the player may be below before he walks down
constexpr float kBlockPose = 0.3f;
constexpr float kBlockedFlash = 0.05f;

int sideOf(float d) {
    return d < 0 ? -1 : 1;
}

std::string_view walkOrIdle(const Enemy& e) {
    return std::fabs(e.vx) > 1 ? "caminar" : "idle";
}

// ---------------------------------------------------------------- lancer

void lancerThink(Enemy& e, float dt, const EnemySenses& s) {
    // The timer runs before the ground test, so a lancer in the air keeps spending its phase time,
    // but the phase itself changes only after landing.
    e.phaseTimer -= dt;
    if (!e.grounded) return;
    const Level& level = *s.level;
    const float dx = EnemyBrain::dxTo(e, s);
    switch (e.phase) {
    case kLancerWatch: {
        // It looks only ahead, unless an alarm told it where to look.
        const bool behind = e.facing > 0 ? dx < 0 : dx > 0;
        if ((behind && !e.alerted) || !EnemyBrain::notices(e, dx, EnemyBrain::dyTo(e, s), kSoldierMaxDy, s)) {
            EnemyBrain::patrol(e, level, kLancerPatrolShare);
        } else {
            e.awake = true;
            e.vx = 0;
            // The direction is settled here. Neither the wind-up nor the charge turns it again, so
            // a player who jumps over during the warning is charged away from.
            e.facing = sideOf(dx);
            EnemyBrain::setPhase(e, kLancerWindUp, kLancerWindUpTime);
        }
        break;
    }
    case kLancerWindUp:
        e.vx = 0;
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kLancerCharge, kLancerChargeTime);
        break;
    case kLancerCharge:
        // The charge ends at whichever comes first, the 1.8 s running out or the path closing. It
        // therefore covers about 1.8 times carga px at most.
        if (e.phaseTimer > 0 && EnemyBrain::pathClear(e, level)) {
            e.vx = static_cast<float>(e.facing) * e.type.carga;
        } else {
            e.vx = 0;
            EnemyBrain::setPhase(e, kLancerRest, kLancerRestTime);
        }
        break;
    case kLancerRest:
        e.vx = 0;
        if (e.phaseTimer <= 0) {
            // A charge can carry it past the player. Without this turn the player would count as
            // behind in the watch phase, and an unalerted lancer would go back to patrolling.
            e.facing = sideOf(dx);
            EnemyBrain::setPhase(e, kLancerWatch, 0);
        }
        break;
    default:
        EnemyBrain::setPhase(e, kLancerWatch, 0);
        break;
    }
}

// Gives a strip flush with the leading edge, covering the middle half of the body: for a box 40 px
// high it runs from 10 to 30 px below the top. Outside the charge it returns false and leaves out
// untouched.
bool lanceTip(const Enemy& e, Box& out) {
    if (e.phase != kLancerCharge) return false;
    out.w = kLanceTipWidth;
    out.h = e.box.h * 0.5f;
    out.y = e.box.y + e.box.h * 0.25f;
    out.x = e.facing > 0 ? e.box.x + e.box.w : e.box.x - kLanceTipWidth;
    return true;
}

std::string_view lancerAnim(const Enemy& e) {
    if (e.phase == kLancerWindUp) return "preparar";
    if (e.phase == kLancerCharge) return "embestir";
    return walkOrIdle(e);
}

// ---------------------------------------------------------------- bearer, drummer

void auraKeeperThink(Enemy& e, float, const EnemySenses& s) {
    if (!e.grounded) return;
    const Level& level = *s.level;
    const float dx = EnemyBrain::dxTo(e, s);
    if (!EnemyBrain::notices(e, dx, EnemyBrain::dyTo(e, s), kSoldierMaxDy, s)) {
        EnemyBrain::patrol(e, level, kAuraPatrolShare);
        return;
    }
    e.awake = true;
    const float gap = std::fabs(dx);
    e.vx = 0;
    // Between 63 and 117 px they stand still. At a gap of 50 they turn away and retreat, at 150
    // they close in.
    if (gap < kAuraKeepNear || gap > kAuraKeepFar) {
        // Facing is turned to the walking direction first because pathClear looks the way the
        // enemy faces. The last line of the function turns it back, so they retreat with their
        // eyes on the player.
        e.facing = gap < kAuraKeepNear ? -sideOf(dx) : sideOf(dx);
        if (EnemyBrain::pathClear(e, level)) e.vx = static_cast<float>(e.facing) * e.type.velocidad;
    }
    e.facing = sideOf(dx);
}

std::string_view auraKeeperAnim(const Enemy& e) {
    return walkOrIdle(e);
}

// ---------------------------------------------------------------- general

void generalSpawn(Enemy& e) {
    e.stage = kGeneralCommanding;
}

void generalThink(Enemy& e, float dt, const EnemySenses& s) {
    // For the general, aim is the time left in the block pose: generalOnHit loads it and
    // generalAnim reads it. It runs down in every stage.
    e.aim -= dt;
    const float dx = EnemyBrain::dxTo(e, s);
    const float dy = EnemyBrain::dyTo(e, s);
    if (!e.awake) {
        e.vx = 0;
        if (s.playerVisible && std::fabs(dx) <= e.type.vision && std::fabs(dy) <= e.type.vision)
            e.awake = true;
        return;
    }
    if (e.stage == kGeneralCommanding) {
        e.vx = 0;
        e.facing = sideOf(dx);
        if (e.guarded) {
            // The summoning clock counts only while he is guarded, and each Summon reloads it with
            // espera.
            e.cooldown -= dt;
            if (e.cooldown <= 0) {
                e.raise(EnemyEvent::Summon);
                e.cooldown = e.type.espera;
            }
        } else {
            // Nothing in the think function leads back to commanding, so this happens once. The
            // brute's chase takes over on the next call, since this one returns.
            e.stage = kGeneralFighting;
            EnemyBrain::setPhase(e, kBruteChase, 0);
        }
        return;
    }
    // The test is strict: with 300 maximum health, 99 enrages him. Changing the stage in the same
    // step keeps Alarm from being raised again, and standing ahead of the ground test lets it
    // happen in mid-air.
    if (e.stage == kGeneralFighting && e.hp < e.maxHp * kGeneralEnragedShare) {
        e.raise(EnemyEvent::Alarm);
        e.stage = kGeneralEnraged;
    }
    if (!e.grounded) return;
    const bool attacking = e.phase == kBruteWindUp || e.phase == kBruteStrike;
    // The brute's think is skipped while he walks down to the player. A wind-up or strike already
    // begun is exempt, so that bruteThink can finish it.
    if (dy > kGeneralFollowDown && !attacking) {
        // Straight at the player, off the ledge if need be.
        e.facing = sideOf(dx);
        e.vx = static_cast<float>(e.facing) * e.type.velocidad;
        return;
    }
    // Rage works by feeding the brute a longer time step: a frame of 0.020 s counts as 0.027 s,
    // which shortens whatever bruteThink times with it.
    const float step = e.stage == kGeneralEnraged ? dt * kGeneralHaste : dt;
    EnemyBrain::bruteThink(e, step, s, kGeneralMaxDy);
}

// Returning true lets the hit land, false stops it. In command he is immune from every side while
// guarded is set, and hittable as soon as it clears, even before the next think changes his stage.
bool generalOnHit(Enemy& e, float&, DamageType, float pushDir) {
    if (e.stage == kGeneralCommanding) {
        if (!e.guarded) return true;
        e.raise(EnemyEvent::BlockHint);
        e.flash = kBlockedFlash;
        return false;
    }
    // His shield takes what comes from the side he faces, unless he is busy
    // with his own blow.
    const bool frontal = (pushDir < 0 && e.facing > 0) || (pushDir >= 0 && e.facing < 0);
    const bool attacking = e.phase == kBruteWindUp || e.phase == kBruteStrike;
    if (!frontal || attacking) return true;
    e.raise(EnemyEvent::BlockHint);
    e.flash = kBlockedFlash;
    e.aim = kBlockPose;
    return false;
}

std::string_view generalAnim(const Enemy& e) {
    if (e.stage == kGeneralCommanding) return "mandar";
    if (e.aim > 0) return "bloquear";
    return EnemyBrain::bruteAnim(e);
}

} // namespace

BehaviorOps EnemyBrain::lancer() {
    BehaviorOps ops;
    ops.think = &lancerThink;
    ops.anim = &lancerAnim;
    ops.attackBox = &lanceTip;
    return ops;
}

// Shares the archer's whole table, so a change to the archer's behaviour reaches the crossbowman
// too.
BehaviorOps EnemyBrain::crossbowman() {
    return archer();
}

BehaviorOps EnemyBrain::standardBearer() {
    BehaviorOps ops;
    ops.think = &auraKeeperThink;
    ops.anim = &auraKeeperAnim;
    return ops;
}

// Only think and anim are taken over. A hook added to the bearer's table, such as onHit, would not
// reach the drummer by itself.
BehaviorOps EnemyBrain::drummer() {
    const BehaviorOps bearer = standardBearer();
    BehaviorOps ops;
    ops.think = bearer.think;
    ops.anim = bearer.anim;
    return ops;
}

BehaviorOps EnemyBrain::general() {
    BehaviorOps ops;
    ops.onSpawn = &generalSpawn;
    ops.think = &generalThink;
    ops.anim = &generalAnim;
    ops.onHit = &generalOnHit;
    ops.attackBox = &EnemyBrain::meleeBox;
    return ops;
}

} // namespace velmor
