/*
 * Pins down how Inventory counts, holds and slots things, using bare ids with no content loaded.
 * Potions and ingredients are kept as counts per id, while weapons and key items are lists that
 * hold an id once, in order of gain. Quick slots store potion ids rather than amounts, so gaining
 * and assigning can change them but drinking does not. A default Inventory holds nothing; tests
 * that need the starting weapons held call reset() first.
 */
#include "content/Items.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Slots = std::array<std::string, kQuickSlotCount>;
using Ids = std::vector<std::string>;

TEST(Inventory, DefaultNamesTheStartingWeaponsWithoutHoldingThem) {
    const Inventory fresh;
    EXPECT_TRUE(fresh.weapons.empty());
    EXPECT_EQ(fresh.melee, "espada_corta");
    EXPECT_EQ(fresh.ranged, "arco");
    EXPECT_TRUE(fresh.staff.empty());
    // Slots{} is an array of empty strings, and an empty string is how a free slot looks.
    EXPECT_EQ(fresh.slots, Slots{});
    EXPECT_EQ(fresh.selectedSlot, 0);
    EXPECT_FALSE(fresh.hasWeapon("espada_corta"));
}

// The fields are changed first, so that anything reset() forgot would show up below.
TEST(Inventory, ResetClearsEverythingAndHoldsTheStartingWeapons) {
    Inventory inv;
    inv.addPotion("pocion_roja", 3);
    inv.addIngredient("hongo", 2);
    inv.addWeapon("hacha");
    inv.addKeyItem("baston_roble");
    // What equipping writes: the ids of the weapons and the staff in use.
    inv.melee = "hacha";
    // The id is written directly, although no such weapon was added: the field is only a name, and
    // reset() must restore it all the same.
    inv.ranged = "arpon";
    inv.staff = "baston_roble";
    inv.assign(2, "pocion_azul");
    inv.selectedSlot = 2;

    inv.reset();
    EXPECT_EQ(inv.weapons, (Ids{"espada_corta", "arco"}));
    EXPECT_EQ(inv.melee, "espada_corta");
    EXPECT_EQ(inv.ranged, "arco");
    EXPECT_TRUE(inv.staff.empty());
    EXPECT_TRUE(inv.potions.empty());
    EXPECT_TRUE(inv.ingredients.empty());
    EXPECT_TRUE(inv.keyItems.empty());
    EXPECT_EQ(inv.slots, Slots{});
    EXPECT_EQ(inv.selectedSlot, 0);
    EXPECT_TRUE(inv.hasWeapon("espada_corta"));
    EXPECT_TRUE(inv.hasWeapon("arco"));
    EXPECT_FALSE(inv.hasWeapon("hacha"));
}

TEST(Inventory, PotionsFillQuickSlotsInOrderOfGain) {
    Inventory inv;
    inv.reset();
    inv.addPotion("pocion_verde", 1);
    inv.addPotion("pocion_roja", 2);
    // The potion already has slot 0, so only its count rises, from 1 to 2.
    inv.addPotion("pocion_verde", 1);
    EXPECT_EQ(inv.slots, (Slots{"pocion_verde", "pocion_roja", ""}));
    EXPECT_EQ(inv.count("pocion_verde"), 2);
    EXPECT_EQ(inv.count("pocion_roja"), 2);

    // Assigning moves the potion: it leaves slot 0.
    inv.assign(2, "pocion_verde");
    EXPECT_EQ(inv.slots, (Slots{"", "pocion_roja", "pocion_verde"}));

    // Drinking empties the count but the slot keeps naming the potion.
    EXPECT_TRUE(inv.takePotion("pocion_roja"));
    EXPECT_TRUE(inv.takePotion("pocion_roja"));
    // Two were gained and two taken, so the third attempt finds none and reports failure.
    EXPECT_FALSE(inv.takePotion("pocion_roja"));
    EXPECT_EQ(inv.count("pocion_roja"), 0);
    // This asks the container how many entries the key has, whereas inv.count gives the amount
    // held. An entry kept at zero would give 1 here.
    EXPECT_EQ(inv.potions.count("pocion_roja"), 0u) << "no entry may stay at zero";
    EXPECT_EQ(inv.slots[1], "pocion_roja");

    // Gained again, it keeps its slot rather than taking the free one.
    inv.addPotion("pocion_roja", 1);
    EXPECT_EQ(inv.slots, (Slots{"", "pocion_roja", "pocion_verde"}));
    // A new potion takes the first free slot.
    inv.addPotion("pocion_azul", 1);
    EXPECT_EQ(inv.slots, (Slots{"pocion_azul", "pocion_roja", "pocion_verde"}));
}

TEST(Inventory, AFourthPotionGetsNoSlot) {
    Inventory inv;
    // The first three ids fill the three slots; the fourth is still counted, it just finds no
    // room.
    for (const char* id : {"a", "b", "c", "d"}) inv.addPotion(id, 1);
    EXPECT_EQ(inv.slots, (Slots{"a", "b", "c"}));
    EXPECT_EQ(inv.count("d"), 1);
    // Once a slot is free again, gaining more of it fills that slot.
    inv.assign(1, "");
    // "d" was held all along, so it is the gain that makes it look for a slot, not its first
    // arrival.
    inv.addPotion("d", 1);
    EXPECT_EQ(inv.slots, (Slots{"a", "d", "c"}));
    EXPECT_EQ(inv.count("d"), 2);
}

TEST(Inventory, NothingChangesAtZeroOrOutOfRange) {
    Inventory inv;
    inv.addPotion("pocion_verde", 1);
    const Inventory before = inv;
    // Captured by reference, so each call compares the inventory as it is at that moment with the
    // copy taken above.
    auto same = [&] {
        EXPECT_EQ(inv.potions, before.potions);
        EXPECT_EQ(inv.slots, before.slots);
        EXPECT_EQ(inv.ingredients, before.ingredients);
    };
    inv.addPotion("pocion_roja", 0);
    // A gain of zero or less must neither create an entry nor claim a slot.
    inv.addPotion("pocion_roja", -3);
    same();
    EXPECT_FALSE(inv.takePotion("no_la_tengo"));
    // Asking for an unknown id must not insert it, which the next comparison would reveal.
    EXPECT_EQ(inv.count("no_la_tengo"), 0);
    same();
    // Valid slots are 0 to 2. The potion already sits in slot 0 and must stay there: a refused
    // assign may not first clear its old place.
    inv.assign(3, "pocion_verde");
    inv.assign(-1, "pocion_verde");
    same();
    inv.addIngredient("hongo", 0);
    inv.addIngredient("hongo", -2);
    inv.removeIngredient("hongo", 1);
    same();

    // An entry written by hand at zero is not held.
    inv.potions["pocion_vacia"] = 0;
    EXPECT_FALSE(inv.takePotion("pocion_vacia"));
    EXPECT_EQ(inv.count("pocion_vacia"), 0);
}

TEST(Inventory, CountsStayInsideTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    Inventory inv;
    inv.addPotion("pocion_roja", kMax - 1);
    // The plain sum would exceed the largest int by 4, and signed overflow is undefined behaviour,
    // so the count has to stop at the maximum.
    inv.addPotion("pocion_roja", 5);
    EXPECT_EQ(inv.count("pocion_roja"), kMax);
    inv.addIngredient("hongo", kMax);
    inv.addIngredient("hongo", kMax);
    EXPECT_EQ(inv.ingredientCount("hongo"), kMax);
    // A negative count left by hand is treated as none before adding.
    inv.potions["pocion_rara"] = -4;
    // The -4 counts as 0, so the result is 2 and not -2.
    inv.addPotion("pocion_rara", 2);
    EXPECT_EQ(inv.count("pocion_rara"), 2);
}

TEST(Inventory, IngredientsAreCountedAndUsedUp) {
    Inventory inv;
    inv.addIngredient("hongo", 2);
    inv.addIngredient("hongo", 3);
    inv.addIngredient("raiz", 1);
    EXPECT_EQ(inv.ingredientCount("hongo"), 5);
    EXPECT_EQ(inv.ingredientCount("raiz"), 1);
    EXPECT_EQ(inv.ingredientCount("ala"), 0);
    EXPECT_EQ(inv.slots, Slots{}) << "ingredients never take quick slots";

    inv.removeIngredient("hongo", 2);
    EXPECT_EQ(inv.ingredientCount("hongo"), 3);
    inv.removeIngredient("hongo", 3);
    EXPECT_EQ(inv.ingredients.count("hongo"), 0u) << "used up exactly: the entry goes";
    // Taking 4 when only 1 is held uses up what there is; no negative count is left behind.
    inv.removeIngredient("raiz", 4);
    EXPECT_EQ(inv.ingredients.count("raiz"), 0u) << "used up past zero: the entry goes";
    inv.removeIngredient("ala", 1);
    EXPECT_TRUE(inv.ingredients.empty());
}

// The add methods return whether the item is new. "arco" is refused at its first add here because
// reset() already gave it.
TEST(Inventory, WeaponsAndKeyItemsAreHeldOnceInOrderOfGain) {
    Inventory inv;
    inv.reset();
    EXPECT_TRUE(inv.addWeapon("hacha"));
    EXPECT_FALSE(inv.addWeapon("hacha"));
    EXPECT_FALSE(inv.addWeapon("arco"));
    EXPECT_EQ(inv.weapons, (Ids{"espada_corta", "arco", "hacha"}));
    // Ids are matched exactly: case matters, and "baston" further down does not match
    // "baston_roble" by its beginning.
    EXPECT_FALSE(inv.hasWeapon("Hacha"));

    EXPECT_TRUE(inv.addKeyItem("llave_pozo"));
    EXPECT_TRUE(inv.addKeyItem("baston_roble"));
    EXPECT_FALSE(inv.addKeyItem("llave_pozo"));
    EXPECT_EQ(inv.keyItems, (Ids{"llave_pozo", "baston_roble"}));
    EXPECT_TRUE(inv.hasKeyItem("baston_roble"));
    EXPECT_FALSE(inv.hasKeyItem("baston"));
    EXPECT_TRUE(inv.staff.empty()) << "holding a staff does not equip it";
}

} // namespace
} // namespace velmor
