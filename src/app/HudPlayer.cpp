/*
 * Copies the live player into a plain record for the HUD, so drawing code needs no access to the
 * simulation. The record is built afresh on each call and the player is only read, which means a
 * view shows the moment it was taken and does not follow later changes.
 */
#include "app/HudPlayer.h"

#include "actors/Player.h"

#include <cstddef>

namespace velmor {

// The loops below fill the HUD's arrays using the simulation's counts, so a mismatch has to stop
// the build.
static_assert(kHudQuickSlots == kQuickSlotCount);
static_assert(kHudSpellSlots == kSpellSlotCount);
static_assert(kHudAbilities == kAbilityCount);

HudPlayer hudPlayerOf(const Player& player) {
    HudPlayer view;
    view.health = player.health;
    view.maxHealth = player.maxHealth();
    view.energy = player.energy;
    view.maxEnergy = player.maxEnergy();
    view.level = player.level;
    view.xp = player.xp;
    view.xpToNext = player.xpToNext();
    view.points = player.points;
    // Written so that a timer that is not a number still counts as fainted.
    view.fainted = !(player.faintTimer <= 0);
    for (const ActiveEffect& effect : player.activeEffects())
        view.effects.push_back({effect.icon, effect.seconds});
    view.meleeWeapon = player.melee.id;
    view.rangedWeapon = player.ranged.id;
    view.arrows = player.arrows;
    const Inventory& inventory = player.inventory;
    for (std::size_t s = 0; s < view.quickSlots.size(); ++s) {
        const std::string& id = inventory.slots[s];
        // An empty slot shows a count of 0 without asking the inventory.
        view.quickSlots[s] = {id, id.empty() ? 0 : inventory.count(id)};
    }
    view.selectedSlot = inventory.selectedSlot;
    for (int s = 0; s < kSpellSlotCount; ++s)
        view.spellCooldowns[static_cast<std::size_t>(s)] = player.spellCooldown(s);
    // Ability values are taken to run from 0 without gaps, and the HUD's order follows them.
    for (int i = 0; i < kAbilityCount; ++i) {
        const auto ability = static_cast<Ability>(i);
        view.abilities[static_cast<std::size_t>(i)] = {
            player.hasAbility(ability), player.abilityCost(ability), player.abilityCooldown(ability),
            player.abilityLevel(ability)};
    }
    return view;
}

} // namespace velmor
