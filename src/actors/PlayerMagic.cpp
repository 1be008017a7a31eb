// Energy, the five wind abilities and the staff's spells. Every cost goes
// through one payment rule: energy first, the shortfall from health.
#include "actors/Player.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmor {
namespace {

constexpr float kCastPose = 0.25f;
// An ability outside the enumeration asks for this level, so hasAbility stays false for a player
// below 1000.
constexpr int kUnknownAbilityLevel = 1000;

struct AbilityNumbers {
    float level;
    float cost;
};

// The level and cost members of an ability; nullopt-like false outside the enumeration.
bool abilityNumbers(const MagicTuning& m, Ability ability, AbilityNumbers& out) {
    switch (ability) {
    case Ability::rafaga:
        out = {m.rafaga_nivel, m.rafaga_coste};
        return true;
    case Ability::impulso:
        out = {m.impulso_nivel, m.impulso_coste};
        return true;
    case Ability::flecha_viento:
        out = {m.flecha_viento_nivel, m.flecha_viento_coste};
        return true;
    case Ability::paso:
        out = {m.paso_nivel, m.paso_coste};
        return true;
    case Ability::torbellino:
        out = {m.torbellino_nivel, m.torbellino_coste};
        return true;
    }
    return false;
}

// A share of a cooldown, 0 when there is nothing to divide by.
float share(float left, float total) {
    // The negated test also sends a NaN total to 0. Timers such as gustCooldown run below 0, and
    // the clamp turns that negative ratio into 0.
    if (!(total > 0)) return 0;
    return std::clamp(left / total, 0.0f, 1.0f);
}

bool validSlot(int slot) {
    return slot >= 0 && slot < kSpellSlotCount;
}

} // namespace

bool Player::hasAbility(Ability ability) const {
    return level >= abilityLevel(ability);
}

int Player::abilityLevel(Ability ability) const {
    AbilityNumbers numbers{};
    return abilityNumbers(magic, ability, numbers) ? nearestWhole(numbers.level) : kUnknownAbilityLevel;
}

int Player::abilityCost(Ability ability) const {
    AbilityNumbers numbers{};
    return abilityNumbers(magic, ability, numbers) ? nearestWhole(numbers.cost) : 0;
}

// The share of the wait still left, from 1 down to 0. The air jump has no timer, so it reads 1 or
// 0 from airJumpUsed. The bow reports the missing draw: 0.5 s into a 2 s charge gives 1 - 0.5 / 2
// = 0.75.
float Player::abilityCooldown(Ability ability) const {
    switch (ability) {
    case Ability::rafaga:
        return share(gustCooldown, magic.rafaga_recarga);
    case Ability::impulso:
        return airJumpUsed ? 1.0f : 0.0f;
    case Ability::flecha_viento:
        if (!drawing) return 0;
        if (!(magic.flecha_viento_carga > 0)) return 1;
        return std::clamp(1.0f - drawTime / magic.flecha_viento_carga, 0.0f, 1.0f);
    case Ability::paso:
        return share(dashCooldown, magic.paso_duracion + magic.paso_recarga);
    case Ability::torbellino:
        return share(whirlwindTimer, magic.torbellino_duracion);
    }
    return 0;
}

// Returns true when the cost is paid and the player survives it. With energy 3, health 10 and cost
// 5, the missing 2 come from health, leaving energy 0 and health 8. With energy already at 0, the
// same cost takes no health and brings on a faint instead.
bool Player::castMagic(float costValue) {
    // A cost below 0 would hand out energy.
    const int cost = std::max(0, nearestWhole(costValue));
    // Regeneration starts over with a full wait on each call, even for a free cast or a failed
    // payment.
    energyCarry = 0;
    energyDelay = magic.regeneracion_espera;
    if (cost >= 1 && energy < 1) {
        events |= PlayerEvent::Faint;
        swing = 0;
        jumping = false;
        dashTimer = 0;
        faintTimer = magic.desmayo;
        return false;
    }
    if (energy >= cost) {
        energy -= cost;
        return true;
    }
    const std::int64_t left = std::int64_t{health} - (cost - energy);
    energy = 0;
    if (left < 1) {
        health = 0;
        dead = true;
        deathTime = 0;
        events |= PlayerEvent::Died;
        return false;
    }
    health = static_cast<int>(left);
    return true;
}

bool Player::castSpell(int slot, float cost, float cooldown) {
    if (!validSlot(slot) || !canAct() || climbing || swinging() || dashTimer > 0 || whirlwindTimer > 0)
        return false;
    const auto index = static_cast<std::size_t>(slot);
    if (spellCooldownLeft[index] > 0) return false;
    // The cooldown starts before payment, so a cast that cannot be paid still blocks the slot. The
    // total is kept because spellCooldown divides by it.
    spellCooldownLeft[index] = cooldown;
    spellCooldownTotal[index] = cooldown;
    if (!castMagic(cost)) return false;
    events |= PlayerEvent::Cast;
    castTimer = kCastPose;
    shootTimer = 0;
    // Clearing the name makes updateAnimation see a change and restart the clip, even when the
    // same pose is already showing.
    anim = {};
    return true;
}

float Player::spellCooldown(int slot) const {
    if (!validSlot(slot)) return 0;
    const auto index = static_cast<std::size_t>(slot);
    return share(spellCooldownLeft[index], spellCooldownTotal[index]);
}

void Player::updateMagic(bool gust, bool dash, bool down) {
    if (gust && down && grounded && level >= nearestWhole(magic.torbellino_nivel) && whirlwindTimer <= 0 &&
        !swinging() && dashTimer <= 0) {
        if (castMagic(magic.torbellino_coste)) {
            anim = {};
            events |= PlayerEvent::Whirlwind;
            whirlwindTimer = castTimer = magic.torbellino_duracion;
        }
        // The press is used up here even when payment fails, so it cannot also set off a gust or a
        // dash in this step.
        return;
    }
    if (gust && level >= nearestWhole(magic.rafaga_nivel) && gustCooldown <= 0 && !climbing && !swinging() &&
        dashTimer <= 0 && whirlwindTimer <= 0) {
        // The cooldown starts before paying, so a failed payment costs it too.
        gustCooldown = magic.rafaga_recarga;
        if (castMagic(magic.rafaga_coste)) {
            gustCast = true;
            castTimer = kCastPose;
            shootTimer = 0;
            anim = {};
        }
    }
    // A gust paid with the last of the health leaves nobody to step.
    if (dash && !dead && level >= nearestWhole(magic.paso_nivel) && dashCooldown <= 0 && !climbing &&
        dashTimer <= 0) {
        // The dash runs inside its own cooldown: 0.2 s of dash and 0.5 s of recharge set 0.7 s,
        // which leaves 0.5 s to wait once it ends.
        dashCooldown = magic.paso_duracion + magic.paso_recarga;
        if (castMagic(magic.paso_coste)) {
            dashTimer = magic.paso_duracion;
            events |= PlayerEvent::Dash;
            jumping = false;
            swing = 0;
            dashDir = facingLeft ? -1.0f : 1.0f;
            invulnerable = std::max(invulnerable, magic.paso_duracion);
        }
    }
}

void Player::regenerateEnergy(float dt) {
    const int most = maxEnergy();
    if (dead || energy >= most) {
        energyCarry = 0;
        return;
    }
    if (energyDelay > 0) {
        energyDelay -= dt;
        return;
    }
    energyCarry += dt;
    // Leftover time stays for the next step: at a rhythm of 0.5, a carry of 0.6 gives one energy
    // and keeps 0.1. The limit on energy also ends the loop when the rhythm is 0.
    while (energyCarry >= magic.regeneracion_ritmo && energy < most) {
        energy += 1;
        energyCarry -= magic.regeneracion_ritmo;
    }
}

void Player::addEnergy(int n) {
    // A negative n adds nothing, and the 64-bit sum keeps a large n from overflowing before the
    // cap applies.
    energy = static_cast<int>(std::min<std::int64_t>(maxEnergy(), std::int64_t{energy} + std::max(0, n)));
}

bool Player::canAct() const {
    return !dead && stun <= 0 && faintTimer <= 0 && !asleep();
}

} // namespace velmor
