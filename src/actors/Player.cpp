// The player record: placement, refills, progression, equipment and the
// ways damage reaches it. The step, the weapons, magic and timed effects are
// in the other Player*.cpp files.
#include "actors/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velmor {
namespace {

constexpr std::string_view kIdleAnim = "reposo";
constexpr float kBlockPush = 70.0f; // px/s away from a blocked hit
constexpr float kYankLift = 110.0f; // px/s upwards when a hook pulls
constexpr float kYankStun = 0.35f;  // least stun of a pull
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();

int clampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp(value, kIntMin, kIntMax));
}

// Sums of two ints that cannot overflow.
int add(int a, int b) {
    return clampToInt(std::int64_t{a} + b);
}

} // namespace

int nearestWhole(float x) {
    if (std::isnan(x)) return 0;
    // The largest int has no exact float but 2^31 does, so values that would not fit are caught
    // before lround.
    constexpr float kBeyond = 2147483648.0f; // 2^31
    if (x >= kBeyond) return std::numeric_limits<int>::max();
    if (x <= -kBeyond) return std::numeric_limits<int>::min();
    return static_cast<int>(std::lround(x));
}

// ------------------------------------------------------ placement and refills

namespace {

// The motion state both ways of putting the player down clear.
void stopMoving(Player& p) {
    p.vx = p.vy = 0;
    p.hooked = p.hanging = p.inWater = p.onChain = false;
    p.jumping = p.climbing = p.grounded = false;
    p.drowned = p.hardLanding = p.onHazard = p.belowLevel = false;
    p.lift = -1;
    p.coyoteTimer = p.jumpBuffer = p.dropTimer = p.grabLock = 0;
}

} // namespace

// Puts the feet on the bottom edge of cell (tx, ty). The spot also becomes the safe footing, so
// returnToSafeGround has a target from the start, and fallStartY moves along so the jump in
// position does not count as a fall.
void Player::spawnAt(int tx, int ty) {
    box.x = static_cast<float>(tx) * kCellSize + 4.0f;
    box.y = static_cast<float>(ty + 1) * kCellSize - box.h;
    stopMoving(*this);
    anim = kIdleAnim;
    animTime = 0;
    safeX = box.x;
    safeY = box.y;
    fallStartY = box.y;
}

void Player::returnToSafeGround() {
    box.x = safeX;
    box.y = safeY;
    stopMoving(*this);
    fallStartY = safeY;
}

// Refills everything and ends every timed effect. level and progression must already be set, since
// both maximums are computed from them.
void Player::restoreStats(const CombatTuning& combat) {
    // Must come before the refill below, because maxHealth() reads baseHealth.
    baseHealth = nearestWhole(combat.vida_maxima);
    health = maxHealth();
    energy = maxEnergy();
    arrows = nearestWhole(combat.flechas_maximas);
    dead = false;
    deathTime = 0;
    air = maxAir = combat.aire;
    drownTimer = 0;
    statusTime.fill(0);
    wardTime.fill(0);
    poisonTick = acidTick = 0;
    // Zero times are enough to end the potion effects: their factors, rates and potion names are
    // read only while the time runs.
    regenerationTime = furyTime = breathingTime = sightTime = 0;
    swing = 0;
    swingQueued = false;
    dashTimer = dashCooldown = 0;
    castTimer = 0;
    drawing = false;
    airJumpUsed = false;
    comboTimer = swingRecovery = reload = shootTimer = drawTime = whirlwindTimer = 0;
    spellCooldownLeft.fill(0);
    spellCooldownTotal.fill(0);
    energyDelay = energyCarry = faintTimer = gustCooldown = 0;
    invulnerable = stun = 0;
}

// Takes over changed tunings without refilling: current values can only go down to the new limits.
void Player::clampStats(const CombatTuning& combat) {
    baseHealth = nearestWhole(combat.vida_maxima);
    maxAir = combat.aire;
    health = std::min(health, maxHealth());
    energy = std::min(energy, maxEnergy());
    arrows = std::min(arrows, nearestWhole(combat.flechas_maximas));
    air = std::min(air, maxAir);
}

// Health is raised to at least 1, as dead is not touched here. Each upper limit is applied last
// and so wins over the lower one.
void Player::setVitals(int newHealth, int newEnergy, int newArrows, const CombatTuning& combat) {
    health = std::min(maxHealth(), std::max(1, newHealth));
    energy = std::min(maxEnergy(), std::max(0, newEnergy));
    arrows = std::min(nearestWhole(combat.flechas_maximas), std::max(0, newArrows));
}

// ---------------------------------------------------------------- progression

int Player::maxHealth() const {
    // Level 1 has the base alone: with a base of 100 and 10 per level, level 3 gives 120.
    return add(baseHealth, nearestWhole(static_cast<float>(level - 1) * progression.vida_por_nivel));
}

int Player::maxEnergy() const {
    return nearestWhole(static_cast<float>(level - 1) * progression.energia_por_nivel +
                        progression.energia_inicial);
}

// 0 means there is no next level.
int Player::xpToNext() const {
    if (level >= nearestWhole(progression.nivel_maximo)) return 0;
    return xpToNextLevel(progression, level);
}

// One gain may cross several levels, the surplus carrying over. With thresholds of 100 and 150, 90
// xp plus 200 makes 290, then 190, then 40 after two levels. A negative n can empty xp but takes
// no level away.
void Player::addXp(int n) {
    const int top = nearestWhole(progression.nivel_maximo);
    if (level >= top) return;
    xp = std::max(0, add(xp, n));
    while (level < top) {
        const int threshold = xpToNextLevel(progression, level);
        // Without the check for a threshold of 0 or less, xp would never shrink and the loop would
        // run straight to the top level.
        if (threshold <= 0 || xp < threshold) break;
        xp -= threshold;
        level += 1;
        points = add(points, nearestWhole(progression.puntos_por_nivel));
        health = add(health, nearestWhole(progression.vida_por_nivel));
        energy = add(energy, nearestWhole(progression.energia_por_nivel));
    }
    if (level >= top) xp = 0;
}

void Player::loseXpOnDeath() {
    // 200 xp with a share of 0.25 keeps 150. The negated test below also catches NaN, and a
    // negative share, which would raise xp, leaves it as it was.
    const float kept = static_cast<float>(xp) * (1.0f - progression.xp_perdida_al_morir);
    // Only a share between 0 and 1 is ever loaded; anything else keeps xp sane.
    if (!(kept > 0)) {
        xp = 0;
    } else if (kept < static_cast<float>(xp)) {
        xp = static_cast<int>(kept);
    }
}

// Health and energy keep their values here; restoreStats or clampStats fits them to the lower
// level's maximums.
void Player::resetProgress() {
    inventory.reset();
    level = 1;
    xp = 0;
    fuerza = 1;
    destreza = 1;
    defensa = 0;
    points = 0;
}

void Player::restoreProgress(int newLevel, int newXp, int newFuerza, int newDestreza, int newDefensa,
                             int newPoints) {
    // At least 1, because std::clamp needs its upper bound not to be below the lower one.
    const int top = std::max(1, nearestWhole(progression.nivel_maximo));
    level = std::clamp(newLevel, 1, top);
    xp = std::max(0, newXp);
    if (level < nearestWhole(progression.nivel_maximo)) {
        const int threshold = xpToNextLevel(progression, level);
        // Stops one short of the threshold, so restored progress never holds a level-up still to
        // be paid out.
        if (threshold > 0) xp = std::min(xp, threshold - 1);
    }
    fuerza = std::max(1, newFuerza);
    destreza = std::max(1, newDestreza);
    defensa = std::max(0, newDefensa);
    points = std::max(0, newPoints);
}

bool Player::spendPoint(Attribute which) {
    if (points <= 0) return false;
    switch (which) {
    case Attribute::fuerza:
        fuerza = add(fuerza, 1);
        break;
    case Attribute::destreza:
        destreza = add(destreza, 1);
        break;
    case Attribute::defensa:
        defensa = add(defensa, 1);
        break;
    default:
        // Leaves before the point is taken, so an unknown attribute costs nothing.
        return false;
    }
    points -= 1;
    return true;
}

int Player::attribute(Attribute which) const {
    switch (which) {
    case Attribute::fuerza:
        return fuerza;
    case Attribute::destreza:
        return destreza;
    case Attribute::defensa:
        return defensa;
    }
    return 0;
}

float Player::meleeMultiplier() const {
    // The first point is neutral: at 0.1 per point, fuerza 4 gives 1.3, and a fury factor of 1.5
    // makes that 1.95.
    float factor = 1.0f + static_cast<float>(fuerza - 1) * progression.fuerza_por_punto;
    if (furyTime > 0) factor *= furyFactor;
    return factor;
}

float Player::bowMultiplier() const {
    return 1.0f + static_cast<float>(destreza - 1) * progression.destreza_danio_por_punto;
}

// ------------------------------------------------------------------ equipment

void Player::equip(const WeaponStats& weapon) {
    if (weapon.tipo == WeaponKind::Ranged) {
        ranged = weapon;
        inventory.ranged = weapon.id;
        return;
    }
    melee = weapon;
    inventory.melee = weapon.id;
    // A running swing belonged to the previous melee weapon, so it ends; a ranged weapon returns
    // above and leaves it alone.
    swing = 0;
}

// ------------------------------------------------------------ incoming damage

namespace {

void endSwingAndPose(Player& p) {
    p.swing = 0;
    p.swingQueued = false;
    p.shootTimer = 0;
}

// The shield is up and faces the source.
bool shieldStops(const Player& p, float fromX) {
    if (!p.blocking) return false;
    // Both comparisons are strict, so a source exactly at the body centre is not stopped on either
    // side.
    return p.facingLeft ? fromX < p.centerX() : fromX > p.centerX();
}

// Pushed away from the source: -1 when it lies right of the body centre.
float awayFrom(const Player& p, float fromX) {
    return fromX > p.centerX() ? -1.0f : 1.0f;
}

void letGo(Player& p) {
    p.onChain = p.hooked = p.hanging = false;
    p.jumping = p.climbing = p.grounded = false;
}

} // namespace

// The shared end of hurt and hazardDamage. It does not look at dead, invulnerable, the shield or
// defence; callers decide those first. Even an amount of 0 raises Hurt, breaks off the swing and
// starts the invulnerable time.
void Player::takeDamage(int amount, const CombatTuning& combat) {
    events |= PlayerEvent::Hurt;
    // Damage never heals.
    health = clampToInt(std::int64_t{health} - std::max(0, amount));
    endSwingAndPose(*this);
    if (health <= 0) {
        health = 0;
        events |= PlayerEvent::Died;
        dead = true;
        deathTime = 0;
    }
    invulnerable = combat.invulnerable;
}

// Returns true when the hit lands, even for 0 damage. A blocked hit only pushes: it costs no
// health, starts no invulnerable time and does not wake a sleeper.
bool Player::hurt(int amount, float fromX, const CombatTuning& combat, bool blockable) {
    if (dead || invulnerable > 0) return false;
    if (blockable && shieldStops(*this, fromX)) {
        events |= PlayerEvent::Blocked;
        vx = kBlockPush * awayFrom(*this, fromX);
        return false;
    }
    statusTime[static_cast<std::size_t>(Status::Sleep)] = 0;
    if (amount > 0) {
        // With defensa 5 at 0.5 per point, fury adding 2 and acid taking 1, the reduction is 3.5,
        // cut to 3: a hit of 10 does 7, a hit of 2 still does 1. A negative sum counts as 0, so
        // acid can cancel defence but not add damage.
        float reduction = static_cast<float>(defensa) * progression.defensa_por_punto;
        if (furyTime > 0) reduction += furyDefense;
        if (hasStatus(Status::Acid)) reduction -= statusTuning.acido_defensa;
        const int whole = reduction > 0 ? nearestWhole(std::trunc(reduction)) : 0;
        amount = std::max(1, add(amount, -whole));
    }
    takeDamage(amount, combat);
    // Fury lets the player stand through the hit: no push, no stun, and a chain or ring stays
    // held.
    if (furyTime <= 0) {
        vx = combat.retroceso_x * awayFrom(*this, fromX);
        vy = -combat.retroceso_y;
        letGo(*this);
        stun = combat.aturdido;
    }
    return true;
}

// Unlike hurt, this ignores the invulnerable time and does no damage, and the push goes towards
// the source.
bool Player::yank(float fromX, float speed) {
    if (dead) return false;
    if (shieldStops(*this, fromX)) {
        events |= PlayerEvent::Blocked;
        return false;
    }
    events |= PlayerEvent::Yanked;
    vy = -kYankLift;
    vx = fromX > centerX() ? speed : -speed;
    letGo(*this);
    // A longer stun already running is kept.
    stun = std::max(stun, kYankStun);
    return true;
}

// Goes past the shield, defence and the invulnerable time, and can kill.
void Player::hazardDamage(int amount, const CombatTuning& combat) {
    if (dead) return;
    takeDamage(amount, combat);
}

// Never kills: from 5 health, 3 leaves 2 and 9 leaves 1. At 1 health nothing happens at all, not
// even the Hurt event.
void Player::potionDamage(int amount, const CombatTuning& combat) {
    if (dead || amount <= 0) return;
    if (amount <= health - 1) {
        health -= amount;
    } else if (health > 1) {
        health = 1;
    } else {
        return;
    }
    events |= PlayerEvent::Hurt;
    endSwingAndPose(*this);
    invulnerable = combat.invulnerable;
}

void Player::statusDamage(int amount) {
    // The dead check matters: the floor of 1 below would otherwise lift a dead player's health
    // from 0 to 1.
    if (dead || amount <= 0) return;
    // Sets no event and no invulnerable time, so a tick neither breaks off a swing nor protects
    // from the next hit.
    health = std::max(1, add(health, -amount));
}

} // namespace velmor
