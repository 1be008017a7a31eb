/*
 * Two walker behaviours driven by phase and phaseTimer: a think call either counts the running
 * phase down and returns, or picks the next one. The lookout moves between patrolling or keeping
 * its distance and a pull that ends in a RingBell event. The bell ringer adds stage, which only
 * rises from 1 to 3, and bellState, which in stage 2 cycles through held, falling and lying until
 * a landing breaks the bell. His think moves bellX and bellY, and his strike box is built from
 * them.
 */
#include "actors/brains/Campanario.h"

#include "level/Level.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmor {
namespace {

constexpr float kCellF = static_cast<float>(kCellSize);

// ---- lookout
constexpr float kLookoutMaxDy = 56.0f;
constexpr float kLookoutTollTime = 0.8f;
constexpr float kLookoutRingPause = 5.0f; // before it may ring again
constexpr float kLookoutFleeRange = 64.0f;
constexpr float kLookoutFleeShare = 1.6f; // of its speed

// ---- bell ringer
constexpr float kRingerMaxDy = 112.0f;
// The first share is tested while he tolls, the second only when the bell lands, so even a hit
// from full to almost no health still leads through one drop.
constexpr float kRingerStage2 = 2.0f / 3.0f; // of his health
constexpr float kRingerStage3 = 1.0f / 3.0f;
constexpr float kPullShare = 1.5f; // of "preparacion", pulling the rope or raising the bell
constexpr float kRingerTollTime = 0.5f;
constexpr float kSwingPeriod = 1.6f;
constexpr float kSwingAmplitude = 0.8f; // rad
constexpr float kSwingLean = 0.6f;      // rad the swing leans to his front
constexpr float kSwingRadius = 44.0f;   // px from the hand to the bell
constexpr float kRaisedAbove = 35.2f;   // px the held bell rises above the hand
constexpr float kRingerStopNear = 8.0f; // px (|dx|) at which he stops walking
constexpr float kBellGravity = 700.0f;
// A starting value for phaseTimer only: the fall ends when the bell reaches bellFloor, whatever
// the timer says.
constexpr float kBellFallTime = 10.0f;
// Includes the way back: 0.64 s lying still, then 0.96 s of being drawn to the hand.
constexpr float kBellLieTime = 1.6f;
constexpr float kBellLieStill = 0.64f; // seconds the bell lies before he pulls it back
constexpr float kBellPullRate = 4.0f;  // share of the remaining way per second
constexpr float kClapperHaste = 1.25f;

// Zero counts as right, so a facing taken from it is never 0 and can be multiplied into a speed.
int sideOf(float d) {
    return d < 0 ? -1 : 1;
}

std::string_view walkOrIdle(const Enemy& e) {
    return std::fabs(e.vx) > 1 ? "caminar" : "idle";
}

bool solidOrBreakable(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable;
}

// ---------------------------------------------------------------- lookout

void lookoutSpawn(Enemy& e) {
    // For the lookout, aim holds the seconds left until it next turns round.
    e.aim = e.type.espera;
}

// A running pull or toll comes first and returns, so it can be neither restarted nor walked out
// of. After that, sight decides on a new pull, and only then does it patrol (asleep) or keep away
// (awake).
void lookoutThink(Enemy& e, float dt, const EnemySenses& s) {
    const Level& level = *s.level;
    if (e.phase == kBellPulling || e.phase == kBellTolling) {
        e.vx = 0;
        e.phaseTimer -= dt;
        if (e.phaseTimer > 0) return;
        if (e.phase == kBellPulling) {
            e.raise(EnemyEvent::RingBell);
            // It wakes when the bell rings, not when it first sees the player. Nothing in this
            // function puts it back to sleep, so patrolling ends here.
            e.awake = true;
            e.cooldown = kLookoutRingPause;
            EnemyBrain::setPhase(e, kBellTolling, kLookoutTollTime);
        } else {
            // The lookout never runs bruteThink; for it this phase just means that it is not
            // ringing.
            EnemyBrain::setPhase(e, kBruteChase, 0);
        }
        return;
    }
    e.cooldown -= dt;
    const float dx = EnemyBrain::dxTo(e, s);
    const float dy = EnemyBrain::dyTo(e, s);
    // It sees only the way it faces.
    const bool inFront = dx * static_cast<float>(e.facing) > 0;
    // A player exactly above or below gives dx 0, which does not count as in front.
    const bool sees =
        s.playerVisible && inFront && std::fabs(dx) <= e.type.vision && std::fabs(dy) <= kLookoutMaxDy;
    // The first alarm ignores the cooldown. Later ones wait for it, and it stands still during
    // pull and toll: after a ring come 0.8 s of tolling and 5 s of pause before the next pull can
    // start.
    if (sees && (!e.awake || e.cooldown <= 0)) {
        e.vx = 0;
        EnemyBrain::setPhase(e, kBellPulling, e.type.preparacion);
        return;
    }
    if (!e.awake) {
        e.aim -= dt;
        if (e.aim <= 0) {
            e.facing = -e.facing;
            e.aim = e.type.espera;
        }
        EnemyBrain::patrol(e, level, 1.0f);
        return;
    }
    if (s.playerVisible && std::fabs(dx) <= kLookoutFleeRange) {
        // The facing is turned away from the player first because pathClear looks along it.
        e.facing = -sideOf(dx);
        if (EnemyBrain::pathClear(e, level)) {
            e.vx = static_cast<float>(e.facing) * kLookoutFleeShare * e.type.velocidad;
        } else {
            e.facing = -e.facing; // cornered: it turns to face the player
            e.vx = 0;
        }
    } else {
        e.vx = 0;
        // Facing the player even when out of sight keeps it ready to see and ring again once the
        // cooldown is spent.
        e.facing = sideOf(dx);
    }
}

std::string_view lookoutAnim(const Enemy& e) {
    if (e.phase == kBellPulling || e.phase == kBellTolling) return "tocar";
    return walkOrIdle(e);
}

// ---------------------------------------------------------------- bell ringer

void ringerSpawn(Enemy& e) {
    e.stage = 1;
    e.bellState = kGreatBellHanging;
}

// Where the swinging bell hangs from his hand now.
void swingPoint(const Enemy& e, float& x, float& y) {
    float handX = 0, handY = 0;
    e.bellHand(handX, handY);
    const float side = e.facing < 0 ? -1.0f : 1.0f;
    // The angle is measured from straight down, y growing downwards, and runs from -0.2 to 1.4 rad
    // towards his front. At clock 0 it is 0.6 rad, which puts the bell about 25 px ahead of the
    // hand and 36 px below it.
    const float phase = e.actionClock * 2.0f * std::numbers::pi_v<float> / kSwingPeriod;
    const float angle = (std::sin(phase) * kSwingAmplitude + kSwingLean) * side;
    x = handX + kSwingRadius * std::sin(angle);
    y = handY + kSwingRadius * std::cos(angle);
}

// The bell drops from high over the player's feet, or from just under a
// lower ceiling, onto the first floor below it.
void dropBell(Enemy& e, const EnemySenses& s) {
    const Level& level = *s.level;
    const float half = kGreatBellHeight * 0.5f;
    e.bellX = s.player.x + s.player.w * 0.5f;
    const std::int32_t column = cellOf(e.bellX);
    float ceiling = 0;
    // Looks upwards from the player's head for the lowest solid cell in the bell's centre column.
    // Platforms do not count as a ceiling, though they do count as a floor below. The clamp keeps
    // the first row inside the level if the player is under its bottom edge.
    for (std::int32_t row = std::min(cellOf(s.player.y), level.height - 1); row >= 0; --row) {
        if (solidOrBreakable(level.kindAt(column, row))) {
            ceiling = static_cast<float>(row + 1) * kCellF;
            break;
        }
    }
    // The larger y is the lower start. With feet at 320 the bell would start at 208, but a ceiling
    // ending at 240 moves its centre to 254, just touching the underside.
    e.bellY = std::max(s.player.y + s.player.h - kGreatBellDropHeight, ceiling + half);
    e.bellVy = 0;
    // The level's bottom edge stands in as floor when the column has none, so the fall still ends
    // over a pit.
    e.bellFloor = static_cast<float>(level.height) * kCellF;
    for (std::int32_t row = std::max(cellOf(e.bellY), 0); row < level.height; ++row) {
        const TileKind kind = level.kindAt(column, row);
        if (solidOrBreakable(kind) || kind == TileKind::Platform) {
            e.bellFloor = static_cast<float>(row) * kCellF;
            break;
        }
    }
    e.bellState = kGreatBellFalling;
    EnemyBrain::setPhase(e, kBellDown, kBellFallTime);
}

void ringerTolling(Enemy& e, float dt, const EnemySenses& s) {
    if (e.phase == kBellPulling || e.phase == kBellTolling) {
        e.vx = 0;
        e.phaseTimer -= dt;
        if (e.phaseTimer > 0) return;
        if (e.phase == kBellPulling) {
            e.cooldown = e.type.espera;
            e.raise(EnemyEvent::RingBell);
            if (e.type.invocar_max > 0) e.raise(EnemyEvent::Summon);
            EnemyBrain::setPhase(e, kBellTolling, kRingerTollTime);
        } else {
            EnemyBrain::setPhase(e, kBruteChase, 0);
        }
        return;
    }
    e.cooldown -= dt;
    // Waiting for the ground and for patrol or chase keeps a due toll from cutting off a wind-up,
    // strike or recovery; the cooldown simply stays below zero until then.
    if (e.cooldown <= 0 && e.grounded && (e.phase == kBrutePatrol || e.phase == kBruteChase)) {
        e.vx = 0;
        EnemyBrain::setPhase(e, kBellPulling, kPullShare * e.type.preparacion);
        return;
    }
    EnemyBrain::bruteThink(e, dt, s, kRingerMaxDy);
}

// Stage 2 does not use bruteThink: bellState selects the step, and phase only separates raising
// from carrying while the bell is held. The swing clock advances in every bell state, so the point
// the bell is pulled back to keeps swinging too.
void ringerWithBell(Enemy& e, float dt, const EnemySenses& s) {
    e.actionClock += dt;
    const float dx = EnemyBrain::dxTo(e, s);
    float swingX = 0, swingY = 0;
    switch (e.bellState) {
    case kGreatBellHeld:
        if (e.phase == kBellRaising) {
            e.vx = 0;
            e.bellHand(e.bellX, e.bellY);
            e.bellY -= kRaisedAbove;
            e.phaseTimer -= dt;
            if (e.phaseTimer <= 0) dropBell(e, s);
            return;
        }
        e.cooldown -= dt;
        // Turned first, so the bell hangs from the hand of this step.
        if (e.cooldown > 0 || !e.grounded) e.facing = sideOf(dx);
        swingPoint(e, swingX, swingY);
        e.bellX = swingX;
        e.bellY = swingY;
        if (e.cooldown > 0 || !e.grounded) {
            const bool walk = std::fabs(dx) > kRingerStopNear && EnemyBrain::pathClear(e, *s.level);
            e.vx = walk ? static_cast<float>(e.facing) * e.type.velocidad : 0.0f;
        } else {
            e.vx = 0;
            EnemyBrain::setPhase(e, kBellRaising, kPullShare * e.type.preparacion);
        }
        return;
    case kGreatBellFalling: {
        e.vx = 0;
        e.phaseTimer -= dt;
        // Speed is updated before position. From the full drop height onto a floor at the player's
        // feet the bell's bottom edge has 98 px to fall, which takes about 0.53 s.
        e.bellVy += kBellGravity * dt;
        e.bellY += e.bellVy * dt;
        const float half = kGreatBellHeight * 0.5f;
        if (e.bellY + half < e.bellFloor) return;
        e.bellY = e.bellFloor - half;
        e.raise(EnemyEvent::RingBell);
        // The only way into stage 3: with a maxHp of 300, a landing at about 100 hp or less breaks
        // the bell, otherwise he gets it back.
        if (e.hp > e.maxHp * kRingerStage3) {
            e.bellState = kGreatBellLying;
            EnemyBrain::setPhase(e, kBellDown, kBellLieTime);
        } else {
            e.raise(EnemyEvent::GreatBellBreaks);
            e.bellState = kGreatBellBroken;
            e.stage = 3;
            EnemyBrain::setPhase(e, kBruteRecover, kBruteRecoverTime);
        }
        return;
    }
    case kGreatBellLying:
        e.vx = 0;
        e.facing = e.bellX < e.centerX() ? -1 : 1;
        e.phaseTimer -= dt;
        if (e.phaseTimer < kBellLieTime - kBellLieStill) {
            swingPoint(e, swingX, swingY);
            // At 60 steps a second this closes about 7% of the remaining distance per step; the
            // cap keeps a long step from overshooting. Any rest left at the end vanishes when the
            // held state places the bell on the swing.
            const float share = std::min(kBellPullRate * dt, 1.0f);
            e.bellX += (swingX - e.bellX) * share;
            e.bellY += (swingY - e.bellY) * share;
        }
        if (e.phaseTimer <= 0) {
            e.bellState = kGreatBellHeld;
            e.cooldown = e.type.espera;
            EnemyBrain::setPhase(e, kBruteChase, 0);
        }
        return;
    default:
        return;
    }
}

void ringerThink(Enemy& e, float dt, const EnemySenses& s) {
    if (!e.awake) {
        e.vx = 0;
        const float dx = EnemyBrain::dxTo(e, s);
        const float dy = EnemyBrain::dyTo(e, s);
        if (s.playerVisible && std::fabs(dx) <= e.type.vision && std::fabs(dy) <= e.type.vision)
            e.awake = true;
        return;
    }
    if (e.stage == 1) {
        // A pull under way is finished first, so its ring and summons still happen; a toll already
        // sounding may be cut short.
        if (e.hp <= e.maxHp * kRingerStage2 && e.phase != kBellPulling) {
            // He unhooks the great bell.
            e.stage = 2;
            e.bellState = kGreatBellHeld;
            e.actionClock = 0;
            e.cooldown = e.type.espera;
            EnemyBrain::setPhase(e, kBruteChase, 0);
            return;
        }
        ringerTolling(e, dt, s);
    } else if (e.stage == 2) {
        ringerWithBell(e, dt, s);
    } else {
        // Comparing the phase before and after raises Waves once per strike, on the step it
        // begins. The longer dt makes whatever bruteThink times with it run a quarter faster.
        const int before = e.phase;
        EnemyBrain::bruteThink(e, dt * kClapperHaste, s, kRingerMaxDy);
        if (e.phase == kBruteStrike && before != kBruteStrike) e.raise(EnemyEvent::Waves);
    }
}

bool ringerStrike(const Enemy& e, Box& out) {
    if (e.stage != 2) return EnemyBrain::meleeBox(e, out);
    // The swinging and the falling bell strike; raised overhead or lying on the floor it does not.
    const bool swinging = e.bellState == kGreatBellHeld && e.phase != kBellRaising;
    if (!swinging && e.bellState != kGreatBellFalling) return false;
    out = {e.bellX - kGreatBellWidth * 0.5f, e.bellY - kGreatBellHeight * 0.5f, kGreatBellWidth,
           kGreatBellHeight};
    return true;
}

std::string_view ringerAnim(const Enemy& e) {
    if (!e.awake) return "idle";
    if (e.stage == 1) {
        if (e.phase == kBellPulling) return "tirar";
        if (e.phase == kBellTolling) return "tocar";
        return EnemyBrain::bruteAnim(e);
    }
    if (e.stage == 2) {
        if (e.phase == kBellRaising) return "alzar";
        if (e.bellState == kGreatBellFalling || e.bellState == kGreatBellLying) return "tirar";
        return "balancear";
    }
    if (e.phase == kBruteWindUp) return "preparar_badajo";
    if (e.phase == kBruteStrike) return "golpe_badajo";
    return std::fabs(e.vx) > 1 ? "caminar_badajo" : "idle_badajo";
}

} // namespace

BehaviorOps EnemyBrain::watchman() {
    BehaviorOps ops;
    ops.onSpawn = &lookoutSpawn;
    ops.think = &lookoutThink;
    ops.anim = &lookoutAnim;
    return ops;
}

// The mode stays kWalkerMode, so think runs only while he can act, and the phase timers and the
// bell's fall advance only then.
BehaviorOps EnemyBrain::bellRinger() {
    BehaviorOps ops;
    ops.onSpawn = &ringerSpawn;
    ops.think = &ringerThink;
    ops.anim = &ringerAnim;
    ops.attackBox = &ringerStrike;
    return ops;
}

} // namespace velmor
