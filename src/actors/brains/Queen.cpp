#include "actors/brains/Queen.h"

#include <cmath>

namespace velmor::brains {
namespace {

constexpr float kQueenMaxDy = 140.0f;
constexpr float kFirstSporesShare = 0.4f; // of esporas_cada, before the first puff
constexpr float kFirstSummonShare = 0.5f; // of invocar_cada
constexpr float kAngrySporesShare = 0.7f; // spores come faster below half health
constexpr float kOpeningTime = 0.5f;
constexpr float kClosingTime = 0.4f;
constexpr float kShellFlash = 0.05f; // a hit on the closed shell

constexpr int kClosed = 0;
constexpr int kOpening = 1;
constexpr int kOpen = 2;
constexpr int kClosing = 3;

bool belowHalf(const Enemy& e) {
    return e.hp < e.maxHp * 0.5f;
}

void wakeIfSeen(Enemy& e, const EnemySenses& senses) {
    const float dx = EnemyBrain::dxTo(e, senses);
    const float dy = EnemyBrain::dyTo(e, senses);
    if (!senses.playerVisible || std::fabs(dx) > e.type.vision || std::fabs(dy) > kQueenMaxDy) return;
    e.awake = true;
    e.cooldown = e.type.espera;
    e.sporeTimer = e.type.esporas_cada * kFirstSporesShare;
    e.summonTimer = e.type.invocar_cada * kFirstSummonShare;
}

void runShell(Enemy& e, float dt) {
    e.phaseTimer -= dt;
    switch (e.phase) {
    case kClosed:
        e.cooldown -= dt;
        if (e.cooldown <= 0) EnemyBrain::setPhase(e, kOpening, kOpeningTime);
        break;
    case kOpening:
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kOpen, e.type.abierta);
        break;
    case kOpen:
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kClosing, kClosingTime);
        break;
    case kClosing:
        if (e.phaseTimer <= 0) {
            EnemyBrain::setPhase(e, kClosed, 0);
            e.cooldown = e.type.espera;
        }
        break;
    default:
        EnemyBrain::setPhase(e, kClosed, 0);
        break;
    }
}

void queenThink(Enemy& e, float dt, const EnemySenses& senses) {
    e.vx = 0;
    if (!e.awake) {
        wakeIfSeen(e, senses);
        return;
    }
    e.facing = EnemyBrain::dxTo(e, senses) < 0 ? -1 : 1;
    runShell(e, dt);

    // The spore clock keeps running while the player hides, so a puff comes
    // as soon as the player shows again.
    e.sporeTimer -= dt;
    if (e.sporeTimer <= 0 && senses.playerVisible) {
        e.raise(EnemyEvent::Puff);
        e.sporeTimer = e.type.esporas_cada * (belowHalf(e) ? kAngrySporesShare : 1.0f);
    }
    if (!belowHalf(e)) return;
    e.summonTimer -= dt;
    if (e.summonTimer <= 0) {
        e.raise(EnemyEvent::Summon);
        e.summonTimer = e.type.invocar_cada;
    }
    // The mycelium clock starts at zero, so the first growth comes in the
    // first step below half health.
    e.myceliumTimer -= dt;
    if (e.myceliumTimer <= 0) {
        e.raise(EnemyEvent::Mycelium);
        e.myceliumTimer = e.type.micelio_cada;
    }
}

bool queenArmored(const Enemy& e) {
    return e.phase != kOpen;
}

bool queenOnHit(Enemy& e, float&, DamageType, float) {
    if (!queenArmored(e)) return true;
    e.flash = kShellFlash;
    e.awake = true;
    return false;
}

std::string_view queenAnim(const Enemy& e) {
    switch (e.phase) {
    case kOpening:
        return "abrir";
    case kOpen:
        return "abierta";
    case kClosing:
        return "cerrar";
    default:
        return "idle";
    }
}

} // namespace

BehaviorOps queen() {
    BehaviorOps ops;
    ops.think = &queenThink;
    ops.anim = &queenAnim;
    ops.onHit = &queenOnHit;
    ops.armored = &queenArmored;
    return ops;
}

} // namespace velmor::brains
