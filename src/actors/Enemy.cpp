/*
 * Runs the rules that enemies share and calls the behaviour's hooks for the rest. update()
 * advances the timers, then either hands walkers to updateWalker(), which thinks, falls and
 * collides, or leaves movement to the think hook. Damage arrives through takeHit() or
 * hitBySpikes() and ends in dead or, for types that rebuild, in bonePile, which update() later
 * turns back into a standing enemy. The consume and register methods answer true once per event,
 * death, swing or gust, so the caller can act once on each.
 */
#include "actors/Enemy.h"

#include "actors/SplitMove.h"
#include "actors/brains/Brain.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

namespace velmor {
namespace {

// Atomic so enemies may be built on more than one thread without sharing a uid.
std::atomic<int> gNextEnemyId{0};

constexpr float kCellF = static_cast<float>(kCellSize);

constexpr float kBellHangAbove = 48.0f; // px above home the great bell hangs
constexpr float kBellHandSide = 6.0f;
constexpr float kBellHandDown = 10.0f;
constexpr float kSpinBase = 12.0f;    // px of chain before the type's reach
constexpr float kSpinHeight = 0.35f;  // share of the height the chain turns at
constexpr float kSpinFlatten = 0.55f; // the circle seen from the side
constexpr float kHeartResumeCooldown = 1.5f;
// Just under a third: a maxHp of 300 gives 99.5, not 100.
constexpr float kHeartResumeHealth = (1.0f / 3.0f) * 0.995f;
constexpr float kHeartArrival = 1.0f;
constexpr float kThroneDistance = 48.0f;
// The phase and stage numbers here are compared with Enemy::phase and Enemy::stage in the queries
// at the end, so they must match the values the behaviours set.
constexpr int kWardensSweepPhase = 25;
constexpr int kWardensAloneStage = 3;
constexpr int kFirstLungePhase = 42;
constexpr int kFirstDownPhase = 46;
constexpr int kHeartLastStage = 3;

// Stops at zero instead of crossing it: 3 reduced by 5 gives 0, not -2.
float towardZero(float v, float amount) {
    if (v > 0) return std::max(0.0f, v - amount);
    if (v < 0) return std::min(0.0f, v + amount);
    return 0;
}

bool is(const Enemy& e, EnemyBehavior behavior) {
    return e.type.comportamiento == behavior;
}

} // namespace

int nearestInt(float x) {
    if (std::isnan(x)) return 0;
    const float r = std::round(x);
    // The int maximum has no exact float, so the test is against 2^31 itself; the largest float
    // below it still fits the cast.
    if (r >= 2147483648.0f) return std::numeric_limits<int>::max(); // 2^31
    if (r <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

Enemy::Enemy(std::string enemyId, const EnemyType& enemyType, double deathLength)
    : id(std::move(enemyId)), type(enemyType), uid(++gNextEnemyId), deathDuration(deathLength) {
    box.w = type.caja_ancho;
    box.h = type.caja_alto;
    hp = type.vida;
    maxHp = type.vida;
    energy = type.energia;
    // The hook runs before the box is placed and before homeX and homeY are set. The cell
    // constructor afterwards overwrites facing, animClock and cooldown, so values the hook gives
    // those are lost there.
    if (const auto spawn = ops().onSpawn) spawn(*this);
}

Enemy::Enemy(std::string enemyId, const EnemyType& enemyType, int cellX, int cellY, double deathLength)
    : Enemy(std::move(enemyId), enemyType, deathLength) {
    const bool walker = ops().mode == kWalkerMode;
    box.x = static_cast<float>(cellX) * kCellF + (kCellF - box.w) * 0.5f;
    // A walker in row 4 gets its bottom on the top edge of row 5; other modes get their top on the
    // top edge of row 4.
    box.y = walker ? static_cast<float>(cellY + 1) * kCellF - box.h : static_cast<float>(cellY) * kCellF;
    homeX = box.x;
    homeY = box.y;
    facing = (cellX % 2 != 0) ? 1 : -1;
    animClock = cellX * 0.21; // neighbours do not animate in step
    cooldown = walker ? type.espera * 0.5f : 0.0f;
}

Enemy Enemy::thrown(std::string enemyId, const EnemyType& enemyType, float x, float y, float vx, float vy,
                    double deathLength) {
    Enemy e(std::move(enemyId), enemyType, deathLength);
    e.vx = vx;
    e.vy = vy;
    // While stunned, a walker does not think, so the launch velocity carries it instead of being
    // replaced by its behaviour.
    e.stun = kEnemyHitStun;
    e.box.x = x - e.box.w * 0.5f;
    e.box.y = y - e.box.h;
    e.homeX = e.box.x;
    e.homeY = e.box.y;
    e.facing = vx < 0 ? -1 : 1;
    return e;
}

// Looked up on each call instead of being stored, so copying an Enemy needs no care for a pointer.
// A hook in the record may be null and is tested before use.
const BehaviorOps& Enemy::ops() const {
    return behaviorOps(type.comportamiento);
}

bool Enemy::takeEvent(std::uint32_t bit) {
    const bool was = hasEvent(bit);
    events &= ~bit;
    return was;
}

void Enemy::update(double step, const EnemySenses& senses) {
    // The slowness itself runs down in real time, and the halved step drives everything after it:
    // a step of 0.02 takes 0.02 from slowed but 0.01 from stun. With haste as well, the step is
    // scaled by 0.675.
    if (slowed > 0) {
        slowed -= static_cast<float>(step);
        step *= kSlowFactor;
    }
    if (hasted) step *= kHasteFactor;
    const float dt = static_cast<float>(step);

    flash -= dt;
    stun -= dt;
    spikeCooldown -= dt;
    frozen = std::max(frozen - dt, 0.0f);
    animClock += step;

    if (dead) {
        deathClock += step;
        reassembling = std::max(reassembling - dt, 0.0f);
    } else {
        reassembling = std::max(reassembling - dt, 0.0f);
        // Rising restores full health and counts one rebuild, which takeHit compares with the
        // type's limit. reassembling is set after its own countdown above, so the new time loses
        // nothing in this step.
        if (bonePile) {
            boneTimer -= dt;
            if (boneTimer <= 0) {
                rebuilds += 1;
                bonePile = false;
                reassembling = kReassembleTime;
                animClock = 0;
                hp = maxHp;
            }
        }
    }

    if (!senses.level) return;
    const BehaviorOps& behavior = ops();
    // Walkers are held still by the common rules when frozen, stunned or dead. For other modes
    // think is called in those states too, so the hook must test them itself.
    if (behavior.mode == kWalkerMode) {
        updateWalker(dt, senses);
    } else if (behavior.think) {
        behavior.think(*this, dt, senses);
    }
}

void Enemy::updateWalker(float dt, const EnemySenses& senses) {
    if (!senses.level) return;
    const Level& level = *senses.level;
    const BehaviorOps& behavior = ops();

    bool moveSideways = true;
    // Tested before dormant, so a frozen sleeper cannot wake. Gravity still applies below.
    if (frozen > 0) {
        vx = 0;
        moveSideways = false;
    } else if (dormant && !dead) {
        vx = 0;
        moveSideways = false;
        // The gap runs from edge to edge: centres 30 px apart with widths 16 and 12 leave 16 px,
        // too far for a wakeRange of 10. It is negative when the two overlap sideways.
        const float gap = std::fabs(senses.player.x + senses.player.w * 0.5f - centerX()) -
                          (box.w + senses.player.w) * 0.5f;
        const float rise = std::fabs(senses.player.y + senses.player.h * 0.5f - centerY());
        // An enemy woken here starts to think on its next step.
        if (senses.playerVisible && gap <= wakeRange && rise < box.h) dormant = false;
    } else if (bonePile || reassembling > 0) {
        vx = 0; // dead, stunned or not: the bones lie still
    } else if (!dead && stun <= 0 && behavior.think) {
        behavior.think(*this, dt, senses);
    }
    // Dead or stunned enemies slide with the speed they have.

    vy = std::min(vy + senses.gravity * dt, senses.maxFall);
    // The axes move separately, so a wall ends the sideways speed while the fall goes on.
    if (moveSideways && moveXSplit(box, vx * dt, level)) vx = 0;

    const bool wasGrounded = grounded;
    grounded = false;
    if (moveYSplit(box, vy * dt, level, true)) {
        // A blocked move counts as ground when it went down; a ceiling just ends the rise. On the
        // floor, gravity presses the enemy down again in each step, which keeps grounded set.
        grounded = vy > 0;
        vy = 0;
    }
    if (behavior.onLand && grounded && !wasGrounded) behavior.onLand(*this);
    // Walking behaviours keep their own speed while active; friction is for bodies that slide and
    // for hoppers.
    if (grounded && (dead || stun > 0 || behavior.hop)) vx = towardZero(vx, senses.friction * dt);
    if (!dead && spikeCooldown <= 0 && touchesHazard(box, level)) hitBySpikes(senses.spikeDamage);
    if (box.y > static_cast<float>(level.height) * kCellF + kBelowLevelLimit) gone = true;
}

// Subtracts health directly, without takeHit's hook or its bone-pile rule, so reaching zero here
// is death. The bounce goes against the motion: vx 40 becomes facing -1, vx -70 and vy -190,
// upward. spikeCooldown then holds off the next spike hit for half a second.
void Enemy::hitBySpikes(float damage) {
    flash = kEnemyHitFlash;
    stun = kEnemyHitStun;
    spikeCooldown = kSpikeCooldown;
    hp -= damage;
    if (hp <= 0) {
        hp = 0;
        dead = true;
        deathClock = 0;
    }
    if (vx > 0) {
        facing = -1;
    } else if (vx < 0) {
        facing = 1;
    } else {
        facing = -facing;
    }
    vx = kSpikeBounceX * static_cast<float>(facing);
    vy = -kSpikeBounceY;
}

bool Enemy::takeHit(float amount, float sourceX, float knock, DamageType damageType, bool breaksGuard) {
    // Stored before the hook runs, because the hook's arguments do not include breaksGuard. Even a
    // hit that does no damage ends dormancy.
    lastDamage = damageType;
    lastHitBreaksGuard = breaksGuard;
    dormant = false;
    if (dead) return false;

    const float pushDir = sourceX > centerX() ? -1.0f : 1.0f;
    if (bonePile) {
        flash = kEnemyBoneFlash;
        // On a bone pile the damage type decides, not the amount: a Blunt hit of 0 still destroys
        // it.
        if (damageType != DamageType::Blunt) return false;
        bonePile = false;
        dead = true;
        deathClock = 0;
        return true;
    }

    // A negative or undefined amount must not heal past the maximum.
    if (!(amount > 0)) amount = 0;
    // A false result ends the hit with no damage, stun or knockback from here. The amount is
    // checked again because the hook may have changed it.
    if (const auto hook = ops().onHit) {
        if (!hook(*this, amount, damageType, pushDir)) return false;
        if (!(amount > 0)) amount = 0;
    }

    hp = std::max(hp - amount, 0.0f);
    flash = kEnemyHitFlash;
    if (!isBossBehavior(type.comportamiento)) stun = kEnemyHitStun;
    awake = true;
    // With knock 100 and retroceso 0.5 the enemy leaves at 50 px/s sideways and 25 px/s upward.
    if (frozen <= 0 && type.retroceso > 0 && !steadfast) {
        vx = pushDir * knock * type.retroceso;
        vy = -knock * type.retroceso * 0.5f;
    }
    if (hp > 0) return false;

    frozen = 0;
    // With rearmes 2 the first two fatal hits make a bone pile and the third kills, as rebuilds
    // grows when the enemy rises, not when it falls.
    if (type.rearmar > 0 && rebuilds < nearestInt(type.rearmes)) {
        bonePile = true;
        hp = 0;
        vx = 0;
        phase = 0;
        animClock = 0;
        boneTimer = type.rearmar;
        return false;
    }
    dead = true;
    deathClock = 0;
    return true;
}

void Enemy::freeze(float seconds) {
    if (dead) return;
    frozen = std::max(frozen, seconds);
    vx = 0;
    // Walkers keep their fall, so one frozen in mid-air still comes down.
    if (ops().mode != kWalkerMode) vy = 0;
}

void Enemy::quake(float seconds) {
    if (dead || !grounded || bonePile || isBossBehavior(type.comportamiento)) return;
    stun = std::max(stun, seconds);
    vx = 0;
    if (is(*this, EnemyBehavior::Beetle)) flipped = std::max(flipped, kFlipTime);
}

void Enemy::corrode() {
    if (dead) return;
    if (is(*this, EnemyBehavior::ShieldBearer)) shieldBroken = true;
    // Each call strips one piece of armour and queues one to drop.
    if (armor > 0) {
        armor -= 1;
        piecesToDrop += 1;
    }
    if (is(*this, EnemyBehavior::Beetle)) flipped = std::max(flipped, kFlipTime);
    flash = kEnemyHitFlash;
}

void Enemy::pull(float x) {
    // Set before the early return, so it also marks enemies that cannot be moved.
    knockDown = true;
    if (dead || isBossBehavior(type.comportamiento) || type.retroceso <= 0) return;
    vy = -kPullSpeedY;
    stun = kEnemyHitStun;
    vx = x >= centerX() ? kPullSpeedX : -kPullSpeedX;
}

float Enemy::heal(float amount) {
    if (dead) return 0;
    const float before = hp;
    hp = std::min(hp + amount, maxHp);
    return hp - before;
}

// Taking the event makes this true once per shot; the outputs are left untouched when it is false.
bool Enemy::consumeSpit(float& outVx, float& outVy) {
    if (!takeEvent(EnemyEvent::Shot)) return false;
    outVx = shotVx;
    outVy = shotVy;
    return true;
}

bool Enemy::consumeDeath() {
    if (!dead || deathHandled) return false;
    deathHandled = true;
    return true;
}

// Compares with the latest id alone, so a new swing must bring a different id, and -1 is the
// starting value.
bool Enemy::registerSwing(int swingId) {
    if (swingId == lastSwing) return false;
    lastSwing = swingId;
    return true;
}

bool Enemy::registerGust(int gustId) {
    if (gustId == lastGust) return false;
    lastGust = gustId;
    return true;
}

int Enemy::contactDamage() const {
    if (bonePile || reassembling > 0) return 0;
    if (const auto hook = ops().harmless; hook && hook(*this)) return 0;
    return nearestInt(type.danio_contacto);
}

bool Enemy::attackBox(Box& out) const {
    if (dead || frozen > 0 || bonePile) return false;
    const auto hook = ops().attackBox;
    return hook && hook(*this, out);
}

std::string_view Enemy::anim() const {
    // The order sets the priority: death hides the bone pile, which hides the rebuilding, and the
    // behaviour chooses last.
    if (dead) return "morir";
    if (bonePile) return "huesos";
    if (reassembling > 0) return "rearmar";
    if (const auto hook = ops().anim) return hook(*this);
    return "idle";
}

bool Enemy::flies() const {
    return ops().mode != kWalkerMode;
}

bool Enemy::armored() const {
    if (dead) return false;
    const auto hook = ops().armored;
    return hook && hook(*this);
}

void Enemy::onDamagedPlayer() {
    if (dead) return;
    if (const auto hook = ops().onDamagedPlayer) hook(*this);
}

int Enemy::greatBell(float& x, float& y) const {
    if (dead || !is(*this, EnemyBehavior::BellRinger)) return 0;
    // In state 1 the bell hangs at a fixed place above home; in other states its own position
    // counts. For a dead enemy or another behaviour x and y are not written.
    if (bellState == 1) {
        x = homeX + box.w * 0.5f;
        y = homeY - kBellHangAbove;
    } else {
        x = bellX;
        y = bellY;
    }
    return bellState;
}

void Enemy::bellHand(float& x, float& y) const {
    x = centerX() + (facing < 0 ? -kBellHandSide : kBellHandSide);
    y = box.y + kBellHandDown;
}

bool Enemy::sweeping() const {
    return is(*this, EnemyBehavior::Wardens) && phase == kWardensSweepPhase;
}

float Enemy::sweepClock() const {
    return sweeping() ? actionClock : 0.0f;
}

bool Enemy::spinTip(float& x, float& y) const {
    if (dead || bonePile || !is(*this, EnemyBehavior::Wardens) || stage != kWardensAloneStage) return false;
    // With alcance 28 the radius is 40 px, and the tip follows an ellipse reaching 40 px sideways
    // but 22 px up and down.
    const float radius = kSpinBase + type.alcance;
    x = centerX() + std::cos(chainAngle) * radius;
    y = box.y + kSpinHeight * box.h + std::sin(chainAngle) * radius * kSpinFlatten;
    return true;
}

void Enemy::resumeRising() {
    if (!is(*this, EnemyBehavior::Heart)) return;
    awake = true;
    cooldown = kHeartResumeCooldown;
    // Lowers the health to the limit but does not raise it when it is already below.
    hp = std::min(hp, maxHp * kHeartResumeHealth);
}

bool Enemy::heartArrived() const {
    if (!is(*this, EnemyBehavior::Heart) || stage != kHeartLastStage) return false;
    // Up is negative y, so the target lies subida cells above home.
    const float target = homeY - kCellF * type.subida;
    return std::fabs(box.y - target) <= kHeartArrival;
}

bool Enemy::unblockableStrike() const {
    return is(*this, EnemyBehavior::TheFirst) && phase == kFirstLungePhase;
}

bool Enemy::fallenAway() const {
    if (dead || !is(*this, EnemyBehavior::TheFirst) || phase != kFirstDownPhase) return false;
    // The centre of the spawn position stands for the throne, and the distance counts sideways
    // alone.
    const float throne = homeX + box.w * 0.5f;
    return std::fabs(centerX() - throne) > kThroneDistance;
}

} // namespace velmor
