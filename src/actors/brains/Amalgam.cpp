#include "actors/brains/Amalgam.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

constexpr float kFirstJumpShare = 0.5f; // of espera, after waking

void land(Enemy& e) {
    EnemyBrain::setPhase(e, kAmalgamResting, 0);
    e.cooldown = e.type.espera * (e.hp < e.maxHp * 0.5f ? kAmalgamAngryPause : 1.0f);
    e.vx = 0;
    if (!e.dead) e.raise(EnemyEvent::Slam);
}

void amalgamThink(Enemy& e, float dt, const EnemySenses& senses) {
    const float dx = EnemyBrain::dxTo(e, senses);
    if (!e.awake) {
        if (senses.playerVisible && std::fabs(dx) <= e.type.vision &&
            std::fabs(EnemyBrain::dyTo(e, senses)) <= kAmalgamMaxDy) {
            e.awake = true;
            e.cooldown = e.type.espera * kFirstJumpShare;
        }
        return;
    }
    if (!e.grounded) return;
    if (e.phase == kAmalgamAirborne) {
        // Still on the ground after its jump: too weak a jump to lift it, so
        // no landing will end the phase. It counts as landed.
        land(e);
        return;
    }
    e.facing = dx < 0 ? -1 : 1;
    if (e.phase == kAmalgamCrouching) {
        e.vx = 0;
        e.phaseTimer -= dt;
        if (e.phaseTimer <= 0) {
            // Aimed to come down on the player's centre, no faster than its speed.
            const float flight = senses.gravity > 0 ? 2.0f * e.type.salto / senses.gravity : 0.0f;
            const float speed = e.type.velocidad > 0 ? e.type.velocidad : 0.0f;
            e.vx = flight > 0 ? std::clamp(dx / flight, -speed, speed) : 0.0f;
            e.vy = -e.type.salto;
            EnemyBrain::setPhase(e, kAmalgamAirborne, 0);
        }
        return;
    }
    e.vx = 0;
    e.cooldown -= dt;
    if (e.cooldown <= 0 && senses.playerVisible)
        EnemyBrain::setPhase(e, kAmalgamCrouching, e.type.preparacion);
}

void amalgamOnLand(Enemy& e) {
    if (e.phase == kAmalgamAirborne) land(e);
}

std::string_view amalgamAnim(const Enemy& e) {
    if (e.phase == kAmalgamCrouching) return "preparar";
    return e.grounded ? "idle" : "saltar";
}

} // namespace

BehaviorOps EnemyBrain::amalgam() {
    BehaviorOps ops;
    ops.hop = true;
    ops.think = &amalgamThink;
    ops.anim = &amalgamAnim;
    ops.onLand = &amalgamOnLand;
    return ops;
}

} // namespace velmor
