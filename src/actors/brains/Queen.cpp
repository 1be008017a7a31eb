/*
 * Runs a boss that stands still, wakes when the player comes into view and then cycles its shell
 * through closed, opening, open and closing. queenThink advances the phase and the event clocks,
 * while queenOnHit, queenArmored and queenAnim read that same phase, so blows, the armour test and
 * the picture agree. The shell cycles at any health, but the summon and mycelium clocks run only
 * below half of it.
 */
#include "actors/brains/Queen.h"

#include <cmath>

namespace velmor {
namespace {

// The test is strict: with maxHp 200, 100 hp does not count and 99 does.
bool belowHalf(const Enemy& e) {
    return e.hp < e.maxHp * 0.5f;
}

void wakeIfSeen(Enemy& e, const EnemySenses& senses) {
    const float dx = EnemyBrain::dxTo(e, senses);
    const float dy = EnemyBrain::dyTo(e, senses);
    if (!senses.playerVisible || std::fabs(dx) > e.type.vision || std::fabs(dy) > kQueenMaxDy) return;
    e.awake = true;
    e.cooldown = e.type.espera;
    e.sporeTimer = e.type.esporas_cada * kQueenFirstSporesShare;
    e.summonTimer = e.type.invocar_cada * kQueenFirstSummonShare;
}

void runShell(Enemy& e, float dt) {
    e.phaseTimer -= dt;
    // The closed phase is timed by cooldown, the other three by phaseTimer. Closing must therefore
    // refill cooldown, or the shell would open again on the next step.
    switch (e.phase) {
    case kQueenClosed:
        e.cooldown -= dt;
        if (e.cooldown <= 0) EnemyBrain::setPhase(e, kQueenOpening, kQueenOpeningTime);
        break;
    case kQueenOpening:
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kQueenOpen, e.type.abierta);
        break;
    case kQueenOpen:
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kQueenClosing, kQueenClosingTime);
        break;
    case kQueenClosing:
        if (e.phaseTimer <= 0) {
            EnemyBrain::setPhase(e, kQueenClosed, 0);
            e.cooldown = e.type.espera;
        }
        break;
    default:
        EnemyBrain::setPhase(e, kQueenClosed, 0);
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
        e.sporeTimer = e.type.esporas_cada * (belowHalf(e) ? kQueenAngrySporesShare : 1.0f);
    }
    if (!belowHalf(e)) return;
    // This clock runs only below half health: if she woke on sight with invocar_cada at 10, the
    // first summons comes after 5 s spent there.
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
    return e.phase != kQueenOpen;
}

// Opening and closing refuse blows just as closed does, but a refused blow still wakes her,
// however far away the player is.
bool queenOnHit(Enemy& e, float&, DamageType, float) {
    if (!queenArmored(e)) return true;
    e.flash = kQueenShellFlash;
    e.awake = true;
    return false;
}

std::string_view queenAnim(const Enemy& e) {
    switch (e.phase) {
    case kQueenOpening:
        return "abrir";
    case kQueenOpen:
        return "abierta";
    case kQueenClosing:
        return "cerrar";
    default:
        return "idle";
    }
}

} // namespace

BehaviorOps EnemyBrain::queen() {
    BehaviorOps ops;
    ops.think = &queenThink;
    ops.anim = &queenAnim;
    ops.onHit = &queenOnHit;
    ops.armored = &queenArmored;
    return ops;
}

} // namespace velmor
