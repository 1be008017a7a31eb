/*
 * Runs the step-by-step decisions, hit reactions, strike boxes and animation names of four water
 * enemies. Their state lives in the Enemy passed in: the think functions count its timers down and
 * change its phase, and the hit, box and animation functions read what the last step left there.
 * One enemy wraps the shared bruteThink and adds two phases of its own, one only sets speeds and
 * waits to be grounded again, and two move their box themselves through flyTowards. The factories
 * at the end tie these functions into BehaviorOps records.
 */
#include "actors/brains/Aljibe.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

constexpr float kCellF = static_cast<float>(kCellSize);

// ---- drowned
constexpr float kDrownedMaxDy = 56.0f;
constexpr float kDrownedReachX = 14.0f;   // px between centres for a grab
constexpr float kDrownedAboveMin = -2.0f; // its top minus the swimmer's bottom ...
constexpr float kDrownedAboveMax = 44.0f; // ... lies in this range
constexpr float kDrownedGrabWidth = 28.0f;
constexpr float kDrownedGrabHeight = 44.0f;

// ---- leech
constexpr float kLeechSideOffset = 3.0f; // px from the player's centre it clings at
constexpr float kLeechTopOffset = 3.0f;
constexpr float kLeechLetGoSpeed = 140.0f;
constexpr float kLeechSinkStep = 20.0f; // px below it that it sinks towards
constexpr float kLeechSinkDrift = 4.0f; // px ahead it drifts while sinking
constexpr float kLeechLookAhead = 0.1f; // of the way to the player that must be water

// ---- eel
constexpr float kEelLeapSpeed = 360.0f;
constexpr float kEelAimFactor = 1.6f; // horizontal speed per px of distance
constexpr float kEelMaxSideSpeed = 120.0f;
constexpr float kEelBelowLimit = 16.0f; // the player's feet at most this far below its own

// ---- ferryman
constexpr float kWakeDistance = 200.0f;
constexpr float kFerryStrikeTime = 0.3f;
constexpr float kFerryStrikeRecoverTime = 0.7f;
constexpr float kSinkSpeed = 70.0f;
constexpr float kRepositionSide = 96.0f;
constexpr float kRepositionRise = 32.0f;
constexpr float kRepositionSpeed = 120.0f;
constexpr float kThrowAimTime = 0.3f;
// The hook falls at 200 px/s² and should reach the player in kHookFlight s.
constexpr float kHookFlight = 0.8f;
constexpr float kHookDrop = 0.5f * 200.0f * kHookFlight * kHookFlight; // 64 px
constexpr float kKnockDownSink = 240.0f;
constexpr float kFerryFlash = 0.1f;
constexpr float kShieldedFlash = 0.05f;
constexpr int kRestScanRows = 24;
constexpr float kBladeLiveFrom = 0.12f;
constexpr float kBladeWidth = 58.0f;
constexpr float kBladeHeightShare = 0.5f;
constexpr float kBladeTopShare = 0.35f;
constexpr float kBladeInsetRight = 8.0f; // left edge this far inside its right side ...
constexpr float kBladeLeftReach = 50.0f; // ... or this far beyond its left side

// The negated test also catches a NaN limit. A negative one must not reach std::clamp, whose lower
// bound may not exceed the upper.
float clampMagnitude(float v, float limit) {
    if (!(limit > 0)) return 0;
    return std::clamp(v, -limit, limit);
}

// Zero counts as right, so facing is never set to 0.
int sideOf(float dx) {
    return dx < 0 ? -1 : 1;
}

float playerCenterX(const EnemySenses& s) {
    return s.player.x + s.player.w * 0.5f;
}

float playerCenterY(const EnemySenses& s) {
    return s.player.y + s.player.h * 0.5f;
}

// Horizontal space between the two boxes (negative when they overlap).
float gapTo(const Enemy& e, const EnemySenses& s) {
    // With centres 50 px apart and widths of 30 and 20 the gap is 50 - 25 = 25.
    return std::fabs(EnemyBrain::dxTo(e, s)) - (e.box.w + s.player.w) * 0.5f;
}

bool inLiquid(float x, float y, const Level& level) {
    return pointIsKind(x, y, level, TileKind::Liquid);
}

// ------------------------------------------------------------------ drowned

void drownedThink(Enemy& e, float dt, const EnemySenses& senses) {
    // In the air nothing runs, so the phase timer waits for the ground too.
    if (!e.grounded) return;
    if (e.phase == kDrownedReach || e.phase == kDrownedGrab) {
        e.vx = 0;
        // The two phases of its own are timed here and return early. Going on to bruteThink would
        // take dt off the same timer twice.
        e.phaseTimer -= dt;
        if (e.phaseTimer <= 0) {
            // A reach turns into a grab, and a grab into the brute's recovery, from which
            // bruteThink leads back to the chase.
            if (e.phase == kDrownedReach)
                EnemyBrain::setPhase(e, kDrownedGrab, kDrownedGrabTime);
            else
                EnemyBrain::setPhase(e, kBruteRecover, kBruteRecoverTime);
        }
        return;
    }
    const bool striking = e.phase == kBruteWindUp || e.phase == kBruteStrike || e.phase == kBruteRecover;
    // y grows downwards, so this is positive when the swimmer is overhead: with its top at 200 and
    // the swimmer's feet at 170 it is 30, inside the range for a grab.
    const float above = e.box.y - (senses.player.y + senses.player.h);
    if (!striking && senses.playerVisible && senses.playerInWater &&
        std::fabs(EnemyBrain::dxTo(e, senses)) <= kDrownedReachX && above >= kDrownedAboveMin &&
        above <= kDrownedAboveMax) {
        e.awake = true;
        e.vx = 0;
        EnemyBrain::setPhase(e, kDrownedReach, e.type.preparacion);
        return;
    }
    EnemyBrain::bruteThink(e, dt, senses, kDrownedMaxDy);
}

// The grab box stands on top of the body, centred on it, with its lower edge on the body's top.
// phaseTimer counts down, so the box is live from the start of the grab until less than
// kStrikeLiveFrom is left. Outside the grab the ordinary melee box answers.
bool drownedAttackBox(const Enemy& e, Box& out) {
    if (e.phase != kDrownedGrab) return EnemyBrain::meleeBox(e, out);
    if (e.phaseTimer < kStrikeLiveFrom) return false;
    out.w = kDrownedGrabWidth;
    out.h = kDrownedGrabHeight;
    out.x = e.centerX() - kDrownedGrabWidth * 0.5f;
    out.y = e.box.y - kDrownedGrabHeight;
    return true;
}

std::string_view drownedAnim(const Enemy& e) {
    if (e.phase == kDrownedReach) return "alcanzar";
    if (e.phase == kDrownedGrab) return "agarrar";
    return EnemyBrain::bruteAnim(e);
}

// -------------------------------------------------------------------- leech

void leechLetGo(Enemy& e) {
    // The cooldown set here is what leechThink waits out before it may latch again.
    e.latched = false;
    e.cooldown = kLeechLetGoPause;
}

void leechThink(Enemy& e, float dt, const EnemySenses& senses) {
    // Freezing stops the cooldown and the bite clock as well, and a latched leech stays latched.
    if (e.dead || e.frozen > 0) return;
    const Level& level = *senses.level;
    e.cooldown -= dt;
    const float px = playerCenterX(senses);
    const float py = playerCenterY(senses);
    bool blocked = false;

    if (e.latched) {
        // It clings on the side it came from: facing right it sits 3 px left of the player's
        // centre, facing left 3 px right of it.
        const float side = e.facing < 1 ? kLeechSideOffset : -kLeechSideOffset;
        // The position is copied from the player each step, without any collision test.
        e.box.x = px - e.box.w * 0.5f + side;
        e.box.y = senses.player.y + kLeechTopOffset;
        e.aux -= dt;
        // aux is the bite clock. It starts at espera on latching, so the first bite comes that
        // long after, and one step gives one bite at most.
        if (e.aux <= 0) {
            e.raise(EnemyEvent::Bite);
            e.aux = e.type.espera;
        }
        if (senses.playerJumped || !senses.playerVisible) {
            leechLetGo(e);
            // The speed points backwards, away from where it faces.
            e.vx = e.facing < 1 ? kLeechLetGoSpeed : -kLeechLetGoSpeed;
        }
        return;
    }

    const float cx = e.centerX();
    const float cy = e.centerY();
    // Only the centre point is tested, so a leech half out of the water still swims. The sinking
    // target is set from its present position each step, which gives a steady course, down and a
    // little ahead, at half speed.
    if (!inLiquid(cx, cy, level)) {
        // Stranded out of the water it sinks back, slowly.
        EnemyBrain::flyTowards(e, e.box.x + static_cast<float>(e.facing) * kLeechSinkDrift,
                               e.box.y + kLeechSinkStep, e.type.velocidad * 0.5f, dt, level, blocked);
        return;
    }
    // Sight is a circle around its centre, and a player out of the water is ignored even when
    // close.
    if (!senses.playerVisible || !senses.playerInWater || std::hypot(px - cx, py - cy) > e.type.vision)
        return;
    e.awake = true;
    e.facing = sideOf(px - cx);
    // It swims only while the water goes on towards the player.
    if (inLiquid(cx + (px - cx) * kLeechLookAhead, cy + (py - cy) * kLeechLookAhead, level))
        EnemyBrain::flyTowards(e, px - e.box.w * 0.5f, py - e.box.h * 0.5f, e.type.velocidad, dt, level,
                               blocked);
    // Tested after the swim, so the box is compared where this step has left it. A running
    // cooldown lets it touch the player without latching.
    if (e.cooldown <= 0 && overlaps(e.box, senses.player)) {
        e.latched = true;
        e.aux = e.type.espera;
    }
}

// Any hit shakes it off and restarts the pause, even when it was not latched. The damage is left
// as it came.
bool leechOnHit(Enemy& e, float&, DamageType, float) {
    leechLetGo(e);
    return true;
}

bool leechHarmless(const Enemy& e) {
    return e.latched; // it bites instead
}

std::string_view leechAnim(const Enemy& e) {
    return e.latched ? "chupar" : "idle";
}

// ---------------------------------------------------------------------- eel

void eelThink(Enemy& e, float dt, const EnemySenses& senses) {
    // The timer matters only while lurking, where it must run out before the next leap. The leap
    // itself ends on landing.
    e.phaseTimer -= dt;
    if (e.phase == kEelLurking) {
        e.vx = 0;
        const float dx = EnemyBrain::dxTo(e, senses);
        // Positive when the player's feet are lower than its own. The limit works downwards only;
        // a player higher up is accepted at any height within sight.
        const float feetBelow = (senses.player.y + senses.player.h) - (e.box.y + e.box.h);
        if (e.grounded && e.phaseTimer <= 0 && senses.playerVisible && senses.playerMoving &&
            !senses.playerInWater && std::fabs(dx) <= e.type.vision && feetBelow <= kEelBelowLimit) {
            e.awake = true;
            e.facing = sideOf(dx);
            e.vy = -kEelLeapSpeed;
            // Cleared by hand, or the leaping branch could take the next step for a landing and
            // end the leap at once.
            e.grounded = false;
            // A player 50 px away gives 80 px/s; from 75 px on the speed stays at 120.
            e.vx = clampMagnitude(kEelAimFactor * dx, kEelMaxSideSpeed);
            // The timer has already run out and is passed on unchanged; the call is needed for the
            // new phase and the restarted animation clock.
            EnemyBrain::setPhase(e, kEelLeaping, e.phaseTimer);
        }
    } else if (e.phase == kEelLeaping) {
        if (e.grounded) EnemyBrain::setPhase(e, kEelLurking, kEelRest);
    } else {
        // An unknown phase falls back to lurking with a full rest.
        EnemyBrain::setPhase(e, kEelLurking, kEelRest);
    }
}

// Returning false refuses the hit.
bool eelOnHit(Enemy& e, float&, DamageType, float) {
    return e.phase == kEelLeaping; // under water it is out of reach
}

bool eelHarmless(const Enemy& e) {
    return e.phase != kEelLeaping;
}

std::string_view eelAnim(const Enemy& e) {
    return e.phase == kEelLeaping ? "saltar" : "idle";
}

// ----------------------------------------------------------------- ferryman

void ferrymanSpawn(Enemy& e) {
    // ferrymanStages advances only from stage 1 or 2, so the fight has to begin with this set.
    e.stage = 1;
}

// The y at which it rests on the bottom below its centre.
float restingY(const Enemy& e, const Level& level) {
    // Looks down the column of the box's centre for the first solid or breakable cell, starting at
    // the row of its top; platforms do not stop the search. The result is the y of the box's top:
    // a floor at 320 under a box 40 high gives 280. With no floor in kRestScanRows rows it answers
    // as if one lay just past them.
    const std::int32_t column = cellOf(e.centerX());
    const std::int32_t top = cellOf(e.box.y);
    std::int32_t row = top + kRestScanRows;
    for (std::int32_t r = top; r < top + kRestScanRows; ++r) {
        const TileKind kind = level.kindAt(column, r);
        if (kind == TileKind::Solid || kind == TileKind::Breakable) {
            row = r;
            break;
        }
    }
    return static_cast<float>(row) * kCellF - e.box.h;
}

// The two tests run in sequence, so one heavy hit can pass both. With 300 health stage 2 begins
// below 200 and stage 3 below 100; a drop from 250 to 90 goes through both in one call, and the
// reposition phase replaces the sinking one. A stage is never taken back if health rises.
void ferrymanStages(Enemy& e) {
    if (e.stage == 1 && e.hp < e.maxHp * (2.0f / 3.0f)) {
        e.stage = 2;
        EnemyBrain::setPhase(e, kFerrymanSinking, 0);
    }
    if (e.stage == 2 && e.hp < e.maxHp * (1.0f / 3.0f)) {
        e.stage = 3;
        e.variant = 0;
        EnemyBrain::setPhase(e, kFerrymanReposition, 0);
    }
}

void ferrymanThink(Enemy& e, float dt, const EnemySenses& senses) {
    if (e.dead) return;
    const Level& level = *senses.level;
    const float dx = EnemyBrain::dxTo(e, senses);
    const float dy = EnemyBrain::dyTo(e, senses);
    if (!e.awake) {
        // Asleep it returns before the stages and timers, so nothing advances until a swimmer
        // comes near.
        e.vx = 0;
        if (senses.playerVisible && senses.playerInWater && std::fabs(dx) <= kWakeDistance) e.awake = true;
        return;
    }
    // Done before the phase switch, so a new stage's phase already acts in this step.
    ferrymanStages(e);
    e.phaseTimer -= dt;
    e.cooldown -= dt;
    if (e.stage == 3) {
        if (e.phase != kFerrymanKnockedDown && e.knockDown) {
            // Cleared on use, so one pull gives one fall. setPhase comes after the countdown above
            // and leaves the full time on the timer.
            e.knockDown = false;
            EnemyBrain::setPhase(e, kFerrymanKnockedDown, kFerrymanKnockDownTime);
            e.flash = kFerryFlash;
        }
    } else {
        // A pull before the last stage does nothing, and must not wait to
        // knock it down the moment that stage begins.
        e.knockDown = false;
    }

    // Found anew each step, because the floor under it changes as it moves sideways.
    const float rest = restingY(e, level);
    bool blocked = false;
    switch (e.phase) {
    case kFerrymanCruise: {
        e.facing = sideOf(dx);
        // In stage 1 it cruises at its home height, later along the bottom. Sideways it follows
        // the player but keeps its left edge within kFerrymanRoamX of home: with homeX 400,
        // between 250 and 550.
        const float targetY = e.stage == 1 ? e.homeY : rest;
        const float targetX = std::clamp(playerCenterX(senses) - e.box.w * 0.5f, e.homeX - kFerrymanRoamX,
                                         e.homeX + kFerrymanRoamX);
        if (senses.playerVisible && gapTo(e, senses) <= kFerrymanStrikeGap)
            EnemyBrain::setPhase(e, kFerrymanWindUp, kFerrymanWindUpTime);
        else
            EnemyBrain::flyTowards(e, targetX, targetY, e.type.velocidad, dt, level, blocked);
        break;
    }
    // One attack takes 0.65 s of wind-up, 0.3 s of strike and 0.7 s of recovery, and it does not
    // move in that time.
    case kFerrymanWindUp:
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kFerrymanStrike, kFerryStrikeTime);
        break;
    case kFerrymanStrike:
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kFerrymanRecover, kFerryStrikeRecoverTime);
        break;
    case kFerrymanRecover:
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kFerrymanCruise, 0);
        break;
    case kFerrymanSinking:
        // Being blocked counts as having arrived; otherwise an obstacle on the way down would hold
        // it in this phase.
        if (EnemyBrain::flyTowards(e, e.box.x, rest, kSinkSpeed, dt, level, blocked) || blocked)
            EnemyBrain::setPhase(e, kFerrymanCruise, 0);
        break;
    case kFerrymanReposition: {
        // variant picks the side of home: 1 is right, 0 left. As below, an obstacle ends the climb
        // like an arrival.
        const float x = e.homeX + (e.variant == 1 ? kRepositionSide : -kRepositionSide);
        if (EnemyBrain::flyTowards(e, x, e.homeY - kRepositionRise, kRepositionSpeed, dt, level, blocked) ||
            blocked) {
            EnemyBrain::setPhase(e, kFerrymanThrowing, kFerrymanThrowStageTime);
            e.cooldown = kFerrymanFirstThrow;
        }
        break;
    }
    case kFerrymanThrowing:
        e.facing = sideOf(dx);
        // With a first wait of 0.8 s and pauses of 1.6 s, a player who stays visible gets throws
        // at about 0.8, 2.4 and 4.0 s of the 4.5 s stay.
        if (e.cooldown <= 0 && senses.playerVisible) {
            e.cooldown = kFerrymanThrowPause;
            // Keeps the throwing pose up in ferrymanAnim while it is positive.
            e.aim = kThrowAimTime;
            // Level distance over flight time, held within shotSpeed: 120 px away asks for 150
            // px/s. Beyond that limit the hook falls short.
            e.shotVx = clampMagnitude(dx / kHookFlight, e.type.shotSpeed);
            // Takes the fall off the height to cover: for a player at the same height, (0 - 64) /
            // 0.8 = -80 px/s, so the hook starts upwards.
            e.shotVy = (dy - kHookDrop) / kHookFlight;
            e.raise(EnemyEvent::Shot);
        }
        if (e.phaseTimer <= 0) {
            // The other side is chosen for the next stay.
            e.variant = 1 - e.variant;
            EnemyBrain::setPhase(e, kFerrymanReposition, 0);
        }
        break;
    case kFerrymanKnockedDown:
        // Arrival is ignored: it lies there until the timer ends, then climbs back.
        EnemyBrain::flyTowards(e, e.box.x, rest, kKnockDownSink, dt, level, blocked);
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kFerrymanReposition, 0);
        break;
    default:
        EnemyBrain::setPhase(e, kFerrymanCruise, 0);
        break;
    }
    e.aim -= dt;
}

// In the last stage hits count only while it is knocked down, and then damage is multiplied in
// place by expuesto. A refused hit still gives a short flash.
bool ferrymanOnHit(Enemy& e, float& damage, DamageType, float) {
    if (e.stage == 3 && (e.phase == kFerrymanReposition || e.phase == kFerrymanThrowing)) {
        e.flash = kShieldedFlash;
        return false;
    }
    if (e.phase == kFerrymanKnockedDown) damage *= e.type.expuesto;
    return true;
}

// The blade is live for the first 0.18 s of the 0.3 s strike. It reaches 50 px past the body on
// the side it faces and overlaps it by 8, and covers the height from 35 to 85 percent of the body.
bool ferrymanAttackBox(const Enemy& e, Box& out) {
    if (e.phase != kFerrymanStrike || e.phaseTimer < kBladeLiveFrom) return false;
    out.w = kBladeWidth;
    out.h = e.box.h * kBladeHeightShare;
    out.y = e.box.y + e.box.h * kBladeTopShare;
    out.x = e.facing > 0 ? e.box.x + e.box.w - kBladeInsetRight : e.box.x - kBladeLeftReach;
    return true;
}

// Stages 2 and 3 use the sunken names where a phase has two. Cruising and recovering share the
// default.
std::string_view ferrymanAnim(const Enemy& e) {
    const bool surface = e.stage == 1;
    switch (e.phase) {
    case kFerrymanWindUp:
        return surface ? "preparar" : "preparar_hundido";
    case kFerrymanStrike:
        return surface ? "golpe" : "golpe_hundido";
    case kFerrymanSinking:
        return "hundirse";
    case kFerrymanReposition:
        return "trepar";
    case kFerrymanThrowing:
        return e.aim > 0 ? "lanzar" : "columna";
    case kFerrymanKnockedDown:
        return "derribado";
    default:
        return surface ? "idle" : "hundido";
    }
}

} // namespace

BehaviorOps EnemyBrain::drowned() {
    BehaviorOps ops;
    ops.think = &drownedThink;
    ops.anim = &drownedAnim;
    ops.attackBox = &drownedAttackBox;
    return ops;
}

// Flyer mode goes with leechThink moving the box itself through flyTowards.
BehaviorOps EnemyBrain::leech() {
    BehaviorOps ops;
    ops.mode = kFlyerMode;
    ops.think = &leechThink;
    ops.anim = &leechAnim;
    ops.onHit = &leechOnHit;
    ops.harmless = &leechHarmless;
    return ops;
}

// The mode stays at its default: eelThink sets speeds only and relies on grounded being set again
// after the leap.
BehaviorOps EnemyBrain::eel() {
    BehaviorOps ops;
    ops.think = &eelThink;
    ops.anim = &eelAnim;
    ops.onHit = &eelOnHit;
    ops.harmless = &eelHarmless;
    return ops;
}

BehaviorOps EnemyBrain::ferryman() {
    BehaviorOps ops;
    ops.mode = kFlyerMode;
    ops.onSpawn = &ferrymanSpawn;
    ops.think = &ferrymanThink;
    ops.anim = &ferrymanAnim;
    ops.onHit = &ferrymanOnHit;
    ops.attackBox = &ferrymanAttackBox;
    return ops;
}

} // namespace velmor
