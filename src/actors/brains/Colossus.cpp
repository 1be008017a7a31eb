#include "actors/brains/Colossus.h"

#include <cmath>

namespace velmor {
namespace {

constexpr float kStrikeTime = 0.32f;
constexpr float kRecoverTime = 0.7f;
// Pieces that may fall from one hit; the armour is a count read from a file.
constexpr int kMostPiecesPerHit = 10000;

bool isColossus(const Enemy& e) {
    return e.type.comportamiento == EnemyBehavior::Colossus;
}

void colossusThink(Enemy& e, float dt, const EnemySenses& senses) {
    if (!e.awake) {
        e.vx = 0;
        return;
    }
    e.phaseTimer -= dt;
    switch (e.phase) {
    case kBrutePatrol:
    case kColossusApproach: {
        e.phase = kColossusApproach;
        const float dx = EnemyBrain::dxTo(e, senses);
        e.facing = dx < 0 ? -1 : 1;
        const float gap = std::fabs(dx) - (e.box.w + senses.player.w) * 0.5f;
        if (senses.playerVisible && gap <= e.type.alcance) {
            e.vx = 0;
            EnemyBrain::setPhase(e, kBruteWindUp, e.type.preparacion);
        } else {
            e.vx = EnemyBrain::pathClear(e, *senses.level) ? static_cast<float>(e.facing) * e.type.velocidad
                                                           : 0.0f;
        }
        break;
    }
    case kBruteWindUp:
        e.vx = 0;
        if (e.phaseTimer <= 0) {
            // The waves leave at the start of the strike; it has no strike box.
            EnemyBrain::setPhase(e, kBruteStrike, kStrikeTime);
            e.raise(EnemyEvent::Waves);
        }
        break;
    case kBruteStrike:
        e.vx = 0;
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kBruteRecover, kRecoverTime);
        break;
    default: // recover
        e.vx = 0;
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kColossusApproach, 0);
        break;
    }
}

bool colossusOnHit(Enemy& e, float& damage, DamageType, float) {
    if (isColossus(e) && e.energy <= 0) damage *= e.type.expuesto; // the bare flame
    e.damageStock += damage;
    // A lethal hit knocks nothing off; without a piece size nothing falls.
    if (!(e.type.pieza > 0)) return true;
    for (int fallen = 0;
         fallen < kMostPiecesPerHit && e.damageStock >= e.type.pieza && e.energy > 0 && e.hp - damage > 0;
         ++fallen) {
        e.piecesToDrop += 1;
        e.energy -= 1;
        e.damageStock -= e.type.pieza;
    }
    return true;
}

std::string_view colossusAnim(const Enemy& e) {
    if (e.phase == kBrutePatrol && isColossus(e) && e.energy <= 0) return "expuesto";
    return EnemyBrain::bruteAnim(e);
}

} // namespace

BehaviorOps EnemyBrain::colossus() {
    BehaviorOps ops;
    ops.think = &colossusThink;
    ops.anim = &colossusAnim;
    ops.onHit = &colossusOnHit;
    return ops;
}

} // namespace velmor
