#include "actors/brains/Corazon.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

constexpr float kCellF = static_cast<float>(kCellSize);
constexpr float kWakeBeatDelay = 1.5f;    // first beat after waking
constexpr float kOpenShare = 2.0f / 3.0f; // of its health
constexpr float kRisingShare = 1.0f / 3.0f;
constexpr float kFirstPulseDelay = 0.5f;
constexpr float kPulseShare = 1.6f;      // of "espera", between pulses
constexpr float kRisingBeatShare = 0.7f; // of "espera", between beats at the end
constexpr float kArrival = 1.0f;         // px from its target height
constexpr float kUnbrokenShare = 0.25f;  // of a hit that does not break guard, at the end

void heartSpawn(Enemy& e) {
    e.stage = kHeartClosed;
}

void beat(Enemy& e, float dt, const EnemySenses& s) {
    // The timer runs on while the player hides, so the beat comes at once
    // when the player shows again.
    e.cooldown -= dt;
    if (e.cooldown > 0 || !s.playerVisible) return;
    e.raise(EnemyEvent::RootStrike);
    e.counter += 1;
    e.cooldown = e.type.espera * (e.stage == kHeartRising ? kRisingBeatShare : 1.0f);
    if (e.stage != kHeartRising && e.counter % 2 == 0 && e.type.invocar_max > 0) e.raise(EnemyEvent::Summon);
}

void pulse(Enemy& e, float dt) {
    e.aux -= dt;
    if (e.aux > 0) return;
    e.raise(EnemyEvent::HeartPulse);
    e.aux = kPulseShare * e.type.espera;
}

// Straight up through the tiles to its target height.
void rise(Enemy& e, float dt) {
    const float target = e.homeY - kCellF * e.type.subida;
    const float d = target - e.box.y;
    if (std::fabs(d) <= kArrival) return;
    const float step = std::min(e.type.velocidad * dt, std::fabs(d));
    e.box.y += d < 0 ? -step : step;
}

void heartThink(Enemy& e, float dt, const EnemySenses& s) {
    if (e.dead) return;
    const float dx = EnemyBrain::dxTo(e, s);
    if (!e.awake) {
        if (s.playerVisible && std::hypot(dx, EnemyBrain::dyTo(e, s)) <= e.type.vision) {
            e.awake = true;
            e.cooldown = kWakeBeatDelay;
        }
        return;
    }
    const float health = e.maxHp > 0 ? e.hp / e.maxHp : 0.0f;
    switch (e.stage) {
    case kHeartClosed:
        if (health <= kOpenShare) {
            e.stage = kHeartOpen;
            e.aux = kFirstPulseDelay;
        }
        beat(e, dt, s);
        if (e.stage == kHeartOpen) pulse(e, dt);
        break;
    case kHeartOpen:
        if (health <= kRisingShare) {
            e.raise(EnemyEvent::Collapse);
            e.stage = kHeartRising;
            beat(e, dt, s);
            rise(e, dt);
        } else {
            beat(e, dt, s);
            pulse(e, dt);
        }
        break;
    default:
        beat(e, dt, s);
        rise(e, dt);
        break;
    }
    e.facing = dx < 0 ? -1 : 1;
}

bool heartOnHit(Enemy& e, float& damage, DamageType, float) {
    if (e.stage == kHeartOpen) damage *= e.type.expuesto;
    if (e.stage == kHeartRising) {
        // Only here can it die.
        if (!e.lastHitBreaksGuard) damage *= kUnbrokenShare;
        return true;
    }
    if (e.hp - damage < 1) damage = e.hp < 1 ? 0 : e.hp - 1;
    return true;
}

std::string_view heartAnim(const Enemy& e) {
    return e.stage == kHeartClosed ? "idle" : "abierto";
}

} // namespace

BehaviorOps EnemyBrain::heart() {
    BehaviorOps ops;
    ops.mode = kAnchoredMode;
    ops.onSpawn = &heartSpawn;
    ops.think = &heartThink;
    ops.anim = &heartAnim;
    ops.onHit = &heartOnHit;
    return ops;
}

} // namespace velmor
