/*
 * Drives four forge enemies: a plated brute, a hovering moth, a smith who throws, and a boss with
 * stages. The factories at the end hand out tables of function pointers; the functions keep no
 * state of their own, so timers, phase, stage, weapon and shot speeds live in the Enemy they are
 * given. A think step reads the senses, sets speed and phase, and raises events such as Shot or
 * Puff. The brute and the smith lean on the shared brute step, while the boss runs its own phase
 * machine, in which the stage is settled before the phase.
 */
#include "actors/brains/Forja.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmor {
namespace {

constexpr float kForgeMaxDy = 56.0f; // brutes and the smith notice over this height
constexpr float kIronDrop = 0.5f * kIronGravity * kIronFlight * kIronFlight; // 118.125 px

// ---- moth
constexpr float kMothFlutterRate = 2.4f; // radians per second of its clock
constexpr float kMothPlaceShift = 0.1f;  // radians per px of home x, so moths flutter out of step
constexpr float kMothSwayX = 18.0f;
constexpr float kMothSwayY = 6.0f;
constexpr float kMothSwayYRate = 1.7f;
constexpr float kMothAbove = 22.0f; // px above the player's head
constexpr float kMothHomeSwayX = 9.0f;
constexpr float kMothHomeSwayY = 4.0f;
constexpr float kMothHomeSwayYRate = 1.3f;
constexpr float kMothDropTime = 0.4f;

// ---- armourer
struct StrikeNames {
    std::string_view strike;
    std::string_view strikeLast; // in the last stage, with two arms fewer
    std::string_view windUp;
    std::string_view windUpLast;
};
// Indexed by weapon, in the order hammer, lance, sword. The lance row repeats the hammer's names
// for the last stage, because the boss then alternates hammer and sword only.
constexpr std::array<StrikeNames, 3> kStrike = {{
    {"golpe_martillo", "golpe_martillo_dos", "preparar_martillo", "preparar_martillo_dos"},
    {"golpe_lanza", "golpe_martillo_dos", "preparar_lanza", "preparar_martillo_dos"},
    {"golpe_espada", "golpe_espada_dos", "preparar_espada", "preparar_espada_dos"},
}};

constexpr float kStrikeReachShare = 0.85f; // of the weapon's reach, to begin a wind-up
constexpr float kLastStageSpeed = 1.5f;
constexpr float kLastStageRecover = 0.42f;
constexpr float kArmorerRecoverTime = 0.7f;
constexpr float kStrikeTime = 0.3f;
constexpr float kLanceBackOff = 30.0f;
constexpr float kLanceLunge = 210.0f;
constexpr float kArmsLostRecover = 0.8f;
constexpr int kArmsLost = 2;
constexpr float kAnvilDefendGap = 18.2f; // px: close enough to take the hammer to the player
constexpr float kAnvilHammerWindUp = 0.75f;
constexpr float kAtAnvil = 4.0f;
constexpr int kVolley = 3;
constexpr float kVolleyFirst = 0.5f;
constexpr float kArmorerLiveFrom = 0.12f;
constexpr float kWeaponInset = 6.0f; // a weapon box overlaps the body by this much
constexpr float kTallShare = 0.8f;   // hammer and sword boxes, of its height, from the feet
constexpr float kLanceHeightShare = 0.35f;
constexpr float kLanceTopShare = 0.4f;

// A limit of zero, below zero or NaN gives 0, since std::clamp needs its lower bound not to exceed
// the upper. A thrower with no shot speed therefore sends its iron straight up and down.
float clampMagnitude(float v, float limit) {
    if (!(limit > 0)) return 0;
    return std::clamp(v, -limit, limit);
}

int sideOf(float dx) {
    return dx < 0 ? -1 : 1;
}

// Horizontal space between the two bodies, not their centres: centres 30 px apart with widths 20
// and 12 leave 14. It goes negative when they overlap.
float gapTo(const Enemy& e, const EnemySenses& s) {
    return std::fabs(EnemyBrain::dxTo(e, s)) - (e.box.w + s.player.w) * 0.5f;
}

// Whether a walker may step in the given direction, whichever way it faces.
bool clearTowards(Enemy& e, int dir, const Level& level) {
    const int facing = e.facing;
    // The path check goes by the facing, so the enemy is turned for the length of the call and
    // turned back, or the sprite and the strike would flip.
    e.facing = dir;
    const bool clear = EnemyBrain::pathClear(e, level);
    e.facing = facing;
    return clear;
}

// ---------------------------------------------------------- armoured brute

void armoredSpawn(Enemy& e) {
    // Whole plates only; the cap keeps the conversion defined for any value.
    e.armor = static_cast<int>(std::clamp(e.type.armadura, 0.0f, kMaxEnemyWholeValue));
}

void armoredThink(Enemy& e, float dt, const EnemySenses& senses) {
    EnemyBrain::bruteThink(e, dt, senses, kForgeMaxDy);
}

// Blunt or guard-breaking hits cost one plate and still do full damage. Cuts, arrows and gusts
// leave the plates on and do a quarter, so 8 becomes 2; other types pass unchanged. Guard breaking
// is tested first, so a cut that breaks guard is not reduced.
bool armoredOnHit(Enemy& e, float& damage, DamageType type, float) {
    if (e.armor <= 0) return true;
    if (type == DamageType::Blunt || e.lastHitBreaksGuard) {
        e.armor -= 1;
        e.piecesToDrop += 1;
    } else if (type == DamageType::Slash || type == DamageType::Arrow || type == DamageType::Wind) {
        damage *= kPlateGlance;
        e.raise(EnemyEvent::BlockHint);
    }
    return true;
}

std::string_view armoredAnim(const Enemy& e) {
    if (e.armor > 0) return EnemyBrain::bruteAnim(e);
    if (e.phase == kBruteWindUp) return "preparar_sin";
    if (e.phase == kBruteStrike) return "golpe_sin";
    return std::fabs(e.vx) > 1 ? "caminar_sin" : "idle_sin";
}

// -------------------------------------------------------------------- moth

void mothSpawn(Enemy& e) {
    // The first puff needs only half the usual wait. The timer runs even with no player near, so a
    // moth left alone long enough drops as soon as it gets above someone.
    e.cooldown = e.type.espera * 0.5f;
}

void mothThink(Enemy& e, float dt, const EnemySenses& senses) {
    if (e.dead || e.frozen > 0) return;
    e.cooldown -= dt;
    // The home position shifts the clock, so moths living 10 px apart are one radian out of step.
    const float angle = static_cast<float>(e.animClock) * kMothFlutterRate + e.homeX * kMothPlaceShift;
    const float dx = EnemyBrain::dxTo(e, senses);
    const float dy = EnemyBrain::dyTo(e, senses);
    float tx = 0;
    float ty = 0;
    if (senses.playerVisible && std::hypot(dx, dy) <= e.type.vision) {
        e.awake = true;
        // The target is for the left edge of the box, hence half its own width is taken off the
        // player's centre. The sway of 18 px stays inside the 27 px drop range, so hovering alone
        // does not spoil a drop.
        tx = senses.player.x + senses.player.w * 0.5f - e.box.w * 0.5f + kMothSwayX * std::sin(angle);
        ty = senses.player.y - kMothAbove + kMothSwayY * std::cos(kMothSwayYRate * angle);
        if (e.cooldown <= 0 && std::fabs(dx) < kMothDropRange) {
            e.raise(EnemyEvent::Puff);
            e.cooldown = e.type.espera;
            e.aim = kMothDropTime;
        }
    } else {
        tx = e.homeX + kMothHomeSwayX * std::sin(angle);
        ty = e.homeY + kMothHomeSwayY * std::cos(kMothHomeSwayYRate * angle);
    }
    // Here aim only times the drop pose. It may run far below zero, as the animation asks just
    // whether it is positive.
    e.aim -= dt;
    bool blocked = false;
    EnemyBrain::flyTowards(e, tx, ty, e.type.velocidad, dt, *senses.level, blocked);
}

std::string_view mothAnim(const Enemy& e) {
    return e.aim > 0 ? "soltar" : "idle";
}

// ------------------------------------------------------------------- smith

void smithThink(Enemy& e, float dt, const EnemySenses& senses) {
    if (!e.grounded) return;
    e.cooldown -= dt;
    const float dx = EnemyBrain::dxTo(e, senses);
    const float dy = EnemyBrain::dyTo(e, senses);
    // While aim runs, the brute step is skipped and the smith stands still. The iron leaves on the
    // step that brings aim to zero, with the distance measured then, so it goes to where the
    // player is at release.
    if (e.aim > 0) {
        e.vx = 0;
        e.aim -= dt;
        if (e.aim <= 0) {
            e.shotVx = clampMagnitude(dx / kIronFlight, e.type.shotSpeed);
            // Solves dy = vy * t + drop for the flight time. With the player level, dy is 0 and vy
            // is -118.125 / 0.75 = -157.5, which is upwards because y grows downwards.
            e.shotVy = (dy - kIronDrop) / kIronFlight;
            e.raise(EnemyEvent::Shot);
        }
        return;
    }
    // A sword blow under way is finished first; a throw may start only outside wind-up, strike and
    // recovery.
    const bool striking = e.phase == kBruteWindUp || e.phase == kBruteStrike || e.phase == kBruteRecover;
    if (!striking && e.cooldown <= 0 && gapTo(e, senses) > kSmithThrowGap &&
        EnemyBrain::notices(e, dx, dy, kForgeMaxDy, senses)) {
        e.awake = true;
        e.animClock = 0;
        e.aim = kSmithAimTime;
        e.vx = 0;
        e.facing = sideOf(dx);
        // The wait counts from the start of the aim, so the half second of aiming is part of it.
        e.cooldown = e.type.espera;
        return;
    }
    EnemyBrain::bruteThink(e, dt, senses, kForgeMaxDy);
}

std::string_view smithAnim(const Enemy& e) {
    return e.aim > 0 ? "lanzar" : EnemyBrain::bruteAnim(e);
}

// ---------------------------------------------------------------- armourer

void armorerSpawn(Enemy& e) {
    e.stage = 1;
}

// The variant indexes the reach, wind-up and name tables, so it is clamped to 0-2 here rather than
// at each use.
std::size_t weaponOf(const Enemy& e) {
    return static_cast<std::size_t>(std::clamp(e.variant, kArmorerHammer, kArmorerSword));
}

// Stages only go up. With 90 health the second begins below 60 and the third below 30, whatever
// phase is running. The tests are separate, so one hit from 70 to 20 passes through both in a
// single step and ends in the recovery of the third.
void armorerStages(Enemy& e) {
    if (e.stage == 1 && e.hp < e.maxHp * (2.0f / 3.0f)) {
        e.stage = 2;
        EnemyBrain::setPhase(e, kArmorerToAnvil, 0);
    }
    if (e.stage == 2 && e.hp < e.maxHp * (1.0f / 3.0f)) {
        e.piecesToDrop += kArmsLost;
        e.stage = 3;
        e.variant = kArmorerHammer;
        EnemyBrain::setPhase(e, kArmorerRecover, kArmsLostRecover);
    }
}

// Needs shotsLeft above zero. The three irons of a volley land 0, 18 and 36 px beyond the player:
// facing right with dx 90, their speeds are 120, 144 and 168 px/s before the limit. The timer then
// holds the short gap, or the long rest after the last one.
void armorerThrow(Enemy& e, float dx, float dy) {
    const int n = e.shotsLeft; // throws left before this one
    const float beyond =
        static_cast<float>(kVolley - n) * kArmorerVolleySpread * static_cast<float>(e.facing);
    e.shotVx = clampMagnitude((dx + beyond) / kIronFlight, e.type.shotSpeed);
    e.shotVy = (dy - kIronDrop) / kIronFlight;
    e.raise(EnemyEvent::Shot);
    e.shotsLeft -= 1;
    e.phaseTimer = e.shotsLeft > 0 ? kArmorerVolleyGap : kArmorerVolleyRest;
}

void armorerThink(Enemy& e, float dt, const EnemySenses& senses) {
    if (!e.awake) {
        e.vx = 0;
        return;
    }
    const Level& level = *senses.level;
    // Must come before the stage and weapon are read below, because it can change both as well as
    // the phase.
    armorerStages(e);
    const bool last = e.stage == 3;
    const float speed = e.type.velocidad * (last ? kLastStageSpeed : 1.0f);
    const float dx = EnemyBrain::dxTo(e, senses);
    const float dy = EnemyBrain::dyTo(e, senses);
    const float gap = gapTo(e, senses);
    const std::size_t weapon = weaponOf(e);
    e.phaseTimer -= dt;

    switch (e.phase) {
    case 0:
    case kArmorerApproach:
        e.phase = kArmorerApproach;
        e.facing = sideOf(dx);
        // Starts a little inside the weapon's reach, at 22.1 px for the hammer, 44.2 for the lance
        // and 25.5 for the sword, so a player who drifts back slightly is still hit.
        if (senses.playerVisible && gap <= kStrikeReachShare * kArmorerReach[weapon]) {
            e.vx = 0;
            EnemyBrain::setPhase(e, kArmorerWindUp,
                                 kArmorerWindups[weapon] * (last ? kArmorerLastWindUp : 1.0f));
        } else {
            e.vx = EnemyBrain::pathClear(e, level) ? static_cast<float>(e.facing) * speed : 0.0f;
        }
        break;
    case kArmorerWindUp:
        // With the lance it steps back before the lunge; it checks the
        // ground behind it, the way it moves.
        e.vx = weapon == kArmorerLance && clearTowards(e, -e.facing, level)
                   ? -static_cast<float>(e.facing) * kLanceBackOff
                   : 0.0f;
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kArmorerStrike, kStrikeTime);
        break;
    case kArmorerStrike:
        // The lunge covers about 63 px in 0.3 s, against some 18 px given up while stepping back.
        // It stops when the way ahead is not clear.
        e.vx = weapon == kArmorerLance && EnemyBrain::pathClear(e, level)
                   ? static_cast<float>(e.facing) * kLanceLunge
                   : 0.0f;
        if (e.phaseTimer <= 0) {
            // The weapon changes as the blow ends, ready for the next wind-up: hammer, lance,
            // sword and round again, or hammer and sword in turn in the last stage.
            float recover = kArmorerRecoverTime;
            if (last) {
                e.variant = weapon == kArmorerHammer ? kArmorerSword : kArmorerHammer;
                recover = kLastStageRecover;
            } else {
                e.variant = static_cast<int>((weapon + 1) % kArmorerReach.size());
            }
            EnemyBrain::setPhase(e, kArmorerRecover, recover);
        }
        break;
    case kArmorerRecover:
        e.vx = 0;
        // In the second stage every recovery leads back to the anvil, so a hammer blow struck in
        // its defence only interrupts the throwing.
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, e.stage == 2 ? kArmorerToAnvil : kArmorerApproach, 0);
        break;
    case kArmorerToAnvil: {
        // Checked before walking or throwing, so a close player is always answered with the
        // hammer. A volley already begun is not broken off.
        if (senses.playerVisible && gap <= kAnvilDefendGap) {
            e.vx = 0;
            e.variant = kArmorerHammer;
            e.facing = sideOf(dx);
            EnemyBrain::setPhase(e, kArmorerWindUp, kAnvilHammerWindUp);
            break;
        }
        const float toHome = e.homeX - e.box.x;
        // A few pixels of slack keep it from stepping to and fro over the exact spot.
        if (std::fabs(toHome) > kAtAnvil) {
            e.facing = sideOf(toHome);
            e.vx = static_cast<float>(e.facing) * speed;
        } else {
            e.vx = 0;
            e.facing = sideOf(dx);
            // The count must be full before the throwing phase starts, as each throw works out its
            // spread from it.
            e.shotsLeft = kVolley;
            EnemyBrain::setPhase(e, kArmorerThrowing, kVolleyFirst);
        }
        break;
    }
    case kArmorerThrowing:
        e.vx = 0;
        e.facing = sideOf(dx);
        if (e.phaseTimer <= 0) {
            // With no irons left, the timer that just ran out was the long rest. Going back to the
            // anvil phase then chooses afresh between defending and another volley.
            if (e.shotsLeft > 0)
                armorerThrow(e, dx, dy);
            else
                EnemyBrain::setPhase(e, kArmorerToAnvil, 0);
        }
        break;
    default:
        EnemyBrain::setPhase(e, kArmorerApproach, 0);
        break;
    }
}

// The phase timer counts down from 0.3, so the box exists for the first 0.18 s of the strike and
// is gone for the last 0.12. When it returns false, out is left untouched.
bool armorerAttackBox(const Enemy& e, Box& out) {
    if (e.phase != kArmorerStrike || e.phaseTimer < kArmorerLiveFrom) return false;
    const Box& b = e.box;
    switch (weaponOf(e)) {
    case kArmorerHammer: {
        const float reach = kArmorerReach[kArmorerHammer];
        out.w = reach + kWeaponInset;
        out.h = b.h * kTallShare;
        out.y = b.y + b.h - out.h;
        out.x = e.facing > 0 ? b.x + b.w - kWeaponInset : b.x - reach;
        break;
    }
    case kArmorerLance: {
        const float reach = kArmorerReach[kArmorerLance];
        out.w = reach + kWeaponInset;
        out.h = b.h * kLanceHeightShare;
        // The lance covers a band from 40% to 75% of the body's height, measured from the top, so
        // it leaves the feet clear.
        out.y = b.y + b.h * kLanceTopShare;
        out.x = e.facing > 0 ? b.x + b.w - kWeaponInset : b.x - reach;
        break;
    }
    default: { // the sword sweeps both sides
        const float reach = kArmorerReach[kArmorerSword];
        out.w = b.w + 2 * reach;
        out.h = b.h * kTallShare;
        out.y = b.y + b.h - out.h;
        out.x = b.x - reach;
        break;
    }
    }
    return true;
}

// Strike and wind-up are tested before the speed, since the lance moves the body in both and would
// otherwise show the walk.
std::string_view armorerAnim(const Enemy& e) {
    const bool last = e.stage == 3;
    const StrikeNames& names = kStrike[weaponOf(e)];
    if (e.phase == kArmorerStrike) return last ? names.strikeLast : names.strike;
    if (e.phase == kArmorerWindUp) return last ? names.windUpLast : names.windUp;
    if (e.phase == kArmorerThrowing) return "lanzar";
    if (std::fabs(e.vx) > 1) return last ? "caminar_dos" : "caminar";
    return last ? "idle_dos" : "idle";
}

} // namespace

BehaviorOps EnemyBrain::armored() {
    BehaviorOps ops;
    ops.onSpawn = &armoredSpawn;
    ops.think = &armoredThink;
    ops.anim = &armoredAnim;
    ops.onHit = &armoredOnHit;
    ops.attackBox = &EnemyBrain::meleeBox;
    return ops;
}

BehaviorOps EnemyBrain::moth() {
    BehaviorOps ops;
    ops.mode = kFlyerMode;
    ops.onSpawn = &mothSpawn;
    ops.think = &mothThink;
    ops.anim = &mothAnim;
    return ops;
}

BehaviorOps EnemyBrain::smith() {
    BehaviorOps ops;
    ops.think = &smithThink;
    ops.anim = &smithAnim;
    ops.attackBox = &EnemyBrain::meleeBox;
    return ops;
}

BehaviorOps EnemyBrain::armorer() {
    BehaviorOps ops;
    ops.onSpawn = &armorerSpawn;
    ops.think = &armorerThink;
    ops.anim = &armorerAnim;
    ops.attackBox = &armorerAttackBox;
    return ops;
}

} // namespace velmor
