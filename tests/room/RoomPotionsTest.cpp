// Potions: choosing the quick slot, the drink's cooldown and refusals, each
// effect, the chance potion's draw, and the freezing flask.
#include "RoomTestWorld.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Built on RoomWorld with its level already entered, so a test can drink or step at once. Every
// test that uses it starts with five each of three potions, and the counts expected below are
// measured from that five.
struct PotionWorld : RoomWorld {
    PotionWorld() {
        PotionDef sight = potionDef("pocion_ojo", "Ojo de lince", PotionEffect::Sight);
        sight.duracion = 4;
        content.potions[sight.id] = sight;
        addLevel("a", {"..........", "@.........", "##########"});
        enter("a");
        Inventory& inventory = room.player.inventory;
        // The order of adding matters: the first test expects these three to fill slots 0, 1 and 2
        // in this sequence.
        for (const char* id : {"pocion_vida", "pocion_energia", "pocion_ojo"}) inventory.addPotion(id, 5);
    }
    int count(std::string_view id) const { return room.player.inventory.count(id); }
};

// Runs one frame per row of the table and reads the result from the counts left. A new world for
// each row keeps the cooldown of one drink from refusing the next.
TEST(RoomPotions, TheQuickSlotFollowsTheActionsPressed) {
    struct Case {
        Keys keys;
        int selectedBefore;
        int drunkSlot; // -1: nothing drunk
        int selectedAfter;
    };
    // A number key both selects and drinks, and with two of them the higher slot wins. DrinkPotion
    // overrides the number keys: with Potion1 from slot 2 it still drinks slot 2. NextPotion moves
    // before the drink, so from slot 0 slot 1 is drunk, and from slot 2 it wraps to 0.
    const Case cases[] = {
        {{Action::Potion1}, 2, 0, 0},
        {{Action::Potion2}, 0, 1, 1},
        {{Action::Potion1, Action::Potion3}, 0, 2, 2},
        {{Action::DrinkPotion}, 1, 1, 1},
        {{Action::DrinkPotion, Action::Potion1}, 2, 2, 2},
        {{Action::DrinkPotion, Action::NextPotion, Action::Potion1}, 0, 1, 1},
        {{Action::NextPotion}, 2, -1, 0},
    };
    for (const Case& c : cases) {
        PotionWorld w;
        const std::vector<std::string> slots(w.room.player.inventory.slots.begin(),
                                             w.room.player.inventory.slots.end());
        // The expectations go by slot number, so they mean nothing unless the slots hold the
        // potions in this order.
        ASSERT_EQ(slots, (std::vector<std::string>{"pocion_vida", "pocion_energia", "pocion_ojo"}));
        w.room.player.inventory.selectedSlot = c.selectedBefore;
        w.step(c.keys);
        for (int slot = 0; slot < 3; ++slot) {
            // One drink takes a single potion, 5 to 4. A drunkSlot of -1 matches no slot, so all
            // three must still be 5.
            EXPECT_EQ(w.count(slots[static_cast<std::size_t>(slot)]), slot == c.drunkSlot ? 4 : 5)
                << "case with selection " << c.selectedBefore << ", slot " << slot;
        }
        EXPECT_EQ(w.room.player.inventory.selectedSlot, c.selectedAfter);
    }
}

TEST(RoomPotions, AnEmptySlotOrAnEmptyPotionDoesNothing) {
    PotionWorld w;
    Inventory& inventory = w.room.player.inventory;
    // Two ways to have nothing to drink: slot 1 names no potion, while slot 2 names one that is no
    // longer held.
    inventory.slots[1].clear();
    inventory.potions.erase("pocion_ojo"); // the slot still names it
    w.step({Action::Potion2});
    w.step({Action::Potion3});
    // The timer may run below zero as frames pass, so the check is for no positive cooldown rather
    // than for exactly zero.
    EXPECT_LE(w.room.potionCooldown, 0.0f);
    EXPECT_TRUE(w.room.popups.empty());
    EXPECT_EQ(w.soundCount("pocion"), 0);
}

TEST(RoomPotions, ADrinkWaitsForTheCooldown) {
    PotionWorld w;
    Room& r = w.room;
    ASSERT_TRUE(r.drinkPotion("pocion_vida"));
    EXPECT_FLOAT_EQ(r.potionCooldown, 0.4f);
    w.steps(23); // 0.383 s
    EXPECT_FALSE(r.drinkPotion("pocion_vida"));
    EXPECT_EQ(w.count("pocion_vida"), 4);
    // The 25 frames now total about 0.417 s, just past the 0.4 s cooldown, so the two checks close
    // in on its end from both sides.
    w.steps(2);
    EXPECT_TRUE(r.drinkPotion("pocion_vida"));
    EXPECT_EQ(w.count("pocion_vida"), 3);
}

// Each case has one reason for refusal and is otherwise in order. A refused drink must leave no
// trace: no potion spent, no cooldown begun and no sound.
TEST(RoomPotions, TheDeadTheFaintAndUnknownPotionsAreRefused) {
    struct Case {
        bool dead;
        float faint;
        std::string potion;
    };
    for (const Case& c : {Case{true, 0, "pocion_vida"}, Case{false, 0.5f, "pocion_vida"},
                          Case{false, 0, "misterio"}, Case{false, 0, "pocion_fuego"}}) {
        PotionWorld w;
        w.content.potions["pocion_fuego"] =
            potionDef("pocion_fuego", "Fuego", PotionEffect::Fury); // none held
        w.room.player.inventory.potions["misterio"] = 2;            // not in content
        w.room.player.dead = c.dead;
        w.room.player.faintTimer = c.faint;
        EXPECT_FALSE(w.room.drinkPotion(c.potion)) << c.potion;
        EXPECT_EQ(w.count("pocion_vida"), 5);
        // No frame has run, so an exact zero shows that the refusal did not touch the timer.
        EXPECT_EQ(w.room.potionCooldown, 0.0f);
        EXPECT_TRUE(w.room.sounds.empty());
    }
}

TEST(RoomPotions, ADrinkIsHeardShownAndApplied) {
    PotionWorld w;
    Room& r = w.room;
    ASSERT_TRUE(r.drinkPotion("pocion_vida"));
    ASSERT_EQ(w.soundNames(), std::vector<std::string>{"pocion"});
    EXPECT_FLOAT_EQ(r.sounds[0].x, r.player.centerX());
    EXPECT_FLOAT_EQ(r.sounds[0].y, r.player.centerY());
    ASSERT_EQ(r.popups.size(), 1u);
    EXPECT_EQ(r.popups[0].text, "Poción de vida");
    EXPECT_EQ(r.popups[0].kind, Popup::Kind::Plain);
    EXPECT_FLOAT_EQ(r.popups[0].y, r.player.box.y - 4);
    EXPECT_FLOAT_EQ(r.player.regenerationTime, 3);
    EXPECT_EQ(r.player.regenerationPotion, "pocion_vida");
}

TEST(RoomPotions, EachEffectStartsItsOwnTimer) {
    struct Case {
        PotionEffect effect;
        // A pointer to member lets each row name the timer field it expects to change, so one loop
        // can check them all.
        float Player::*timer; // null: a ward instead
        int ward;             // status ward expected, -1 for none
    };
    // Cure has two rows because a single potion must ward against both poison and acid.
    const Case cases[] = {
        {PotionEffect::Regenerate, &Player::regenerationTime, -1},
        {PotionEffect::Fury, &Player::furyTime, -1},
        {PotionEffect::Breathe, &Player::breathingTime, -1},
        {PotionEffect::Sight, &Player::sightTime, -1},
        {PotionEffect::Cure, nullptr, static_cast<int>(Status::Poison)},
        {PotionEffect::Cure, nullptr, static_cast<int>(Status::Acid)},
        {PotionEffect::Awaken, nullptr, static_cast<int>(Status::Sleep)},
        {PotionEffect::Courage, nullptr, static_cast<int>(Status::Fear)},
    };
    for (const Case& c : cases) {
        PotionWorld w;
        PotionDef potion = potionDef("p", "P", c.effect);
        potion.duracion = 7;
        potion.cantidad = 2;
        potion.fuerza = 1.5f;
        // Applying directly goes past the inventory and the cooldown, which is why a potion that
        // is neither held nor in content will do.
        w.room.applyPotion(potion, 0, 0);
        if (c.timer != nullptr) {
            EXPECT_FLOAT_EQ(w.room.player.*c.timer, 7) << static_cast<int>(c.effect);
        }
        if (c.ward >= 0) {
            EXPECT_FLOAT_EQ(w.room.player.wardTime[static_cast<std::size_t>(c.ward)], 7) << c.ward;
            EXPECT_EQ(w.room.player.wardPotion[static_cast<std::size_t>(c.ward)], "p");
        }
    }
    PotionWorld w;
    // Energy is added at once instead of starting a timer, so it is tested apart from the table.
    // Starting at zero makes the final value the amount restored; rounding halves to even would
    // give 2.
    w.room.player.energy = 0;
    ASSERT_TRUE(w.room.drinkPotion("pocion_energia"));
    EXPECT_EQ(w.room.player.energy, 3); // 2.5 rounds away from zero
}

// The index the chance potion's draw gives from a state, for n candidates.
std::size_t chanceIndex(std::uint32_t state, std::size_t n) {
    // Unsigned arithmetic wraps at 32 bits, which is the modulus the sequence relies on.
    const std::uint32_t next = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and scale to 0..n, where n stands for the harmful
    // outcome. From state 0 with n = 3, next is 1013904223, its top bits are 3960563, and 3960563
    // * 4 / 2^24 is about 0.94, so index 0.
    return static_cast<std::size_t>(static_cast<float>(next >> 8) * static_cast<float>(n + 1) * 0x1p-24f);
}

// Predicts each outcome with chanceIndex from the same state, then compares it with what
// applyPotion did. A change to the room's draw has to be made in chanceIndex too.
TEST(RoomPotions, TheChancePotionDrawsOnceBetweenEveryDrinkAndHarm) {
    PotionWorld w;
    PotionDef chance = potionDef("pocion_azar", "Azar", PotionEffect::Chance);
    chance.mala_danio = 3.4f;
    w.content.potions[chance.id] = chance;
    // The flask and the chance potion itself are both in content but must not be candidates;
    // counting either would make n larger than 3 and shift the indices.
    PotionDef flask = potionDef("pocion_hielo", "Hielo", PotionEffect::Immobilize);
    w.content.potions[flask.id] = flask;
    // Drinkable candidates in id order: pocion_energia, pocion_ojo, pocion_vida.
    const std::vector<std::string> names = {"Tónico", "Ojo de lince", "Poción de vida"};
    std::vector<bool> seen(4, false);
    // Stops once all four outcomes have come up. The limit of 200 ends the search, and the check
    // after the loop fails if an outcome is still unseen.
    for (std::uint32_t k = 0; k < 200 && !(seen[0] && seen[1] && seen[2] && seen[3]); ++k) {
        const std::uint32_t seed = k * 2654435761u; // spread over the whole state space
        w.room.popups.clear();
        // Harm from an earlier draw would otherwise carry over and spoil the comparison with full
        // health.
        w.room.player.restoreStats(w.content.combatTuning);
        w.room.rng = seed;
        const std::size_t i = chanceIndex(seed, 3);
        w.room.applyPotion(chance, 50, 60);
        EXPECT_EQ(w.room.rng, seed * 1664525u + 1013904223u); // one step only
        ASSERT_EQ(w.room.popups.size(), 1u);
        EXPECT_FLOAT_EQ(w.room.popups[0].y, 50);
        if (i < 3) {
            EXPECT_EQ(w.room.popups[0].text, "..." + names[i]);
            EXPECT_EQ(w.room.player.health, w.room.player.maxHealth());
        } else {
            EXPECT_EQ(w.room.popups[0].text, "...te sienta mal");
            // The 3.4 damage is taken as 3 whole points.
            EXPECT_EQ(w.room.player.health, w.room.player.maxHealth() - 3);
        }
        seen[std::min<std::size_t>(i, 3)] = true;
    }
    EXPECT_EQ(seen, std::vector<bool>(4, true));
}

TEST(RoomPotions, TheChancePotionWithNothingToBecomeAlwaysHarms) {
    PotionWorld w;
    PotionDef chance = potionDef("pocion_azar", "Azar", PotionEffect::Chance);
    chance.mala_danio = 2;
    // The player still holds five of each potion, but without definitions they are not candidates.
    // With n = 0 the scaled draw is below 1, so the index is 0, which equals n and means harm.
    w.content.potions.clear();
    w.content.potions[chance.id] = chance;
    // Both ends of the state range and a value between them, since the outcome must not depend on
    // the state.
    for (std::uint32_t seed : {0u, 12345u, 0xffffffffu}) {
        w.room.popups.clear();
        w.room.rng = seed;
        w.room.applyPotion(chance, 0, 0);
        EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"...te sienta mal"});
    }
}

TEST(RoomPotions, TheFreezingFlaskIsThrownFromThePlayer) {
    PotionWorld w;
    PotionDef flask = potionDef("pocion_hielo", "Hielo", PotionEffect::Immobilize);
    flask.lanzamiento = 200;
    flask.radio = 40;
    flask.duracion = 2;
    Room& r = w.room;
    for (bool left : {false, true}) {
        r.thrownPotions.clear();
        r.player.facingLeft = left;
        r.applyPotion(flask, 0, 0);
        ASSERT_EQ(r.thrownPotions.size(), 1u);
        const ThrownPotion& t = r.thrownPotions[0];
        // Facing mirrors the sideways offset and speed, while the height and the upward throw stay
        // the same. Facing left, the flask starts 4 px left of the centre at -200.
        const float d = left ? -1.0f : 1.0f;
        EXPECT_EQ(t.potion, "pocion_hielo");
        EXPECT_FLOAT_EQ(t.x, r.player.centerX() + 4 * d);
        EXPECT_FLOAT_EQ(t.y, r.player.box.y + 4);
        EXPECT_FLOAT_EQ(t.vx, 200 * d);
        EXPECT_FLOAT_EQ(t.vy, -110);
        EXPECT_FLOAT_EQ(t.radio, 40);
        EXPECT_FLOAT_EQ(t.duracion, 2);
    }
}

TEST(RoomPotions, AFlaskBurstsOnWallsPlatformsEnemiesAndBelowTheLevel) {
    struct Case {
        float x, y, vy;
        bool enemy; // an enemy where the flask is
        bool bursts;
    };
    // Cells are 16 px: (40, 40) lies in column 2 of the floor row, (24, 20) in the first platform
    // cell, and the three rows end at y = 48. A platform stops a flask even on its way up.
    const Case cases[] = {
        {40, 40, 0, false, true},          // in the floor
        {24, 20, -300, false, true},       // in a platform cell, rising
        {120, 12, 0, true, true},          // on an enemy
        {120, 12, 0, false, false},        // in the open
        {120, 16 * 3 + 1, 0, false, true}, // below the level
    };
    for (const Case& c : cases) {
        RoomWorld w;
        w.addLevel("a", {"..........", "@==.......", "##########"});
        w.enter("a");
        if (c.enemy) {
            Enemy& e = w.room.addEnemy("babosa", w.content.enemies.at("babosa"), 0, 0);
            // Set up and left of the flask's point, so that the point falls inside the enemy's
            // box.
            e.box.x = c.x - 6;
            e.box.y = c.y - 5;
        }
        ThrownPotion t;
        t.x = c.x;
        t.y = c.y;
        t.vy = c.vy;
        t.radio = 1;
        w.room.thrownPotions.push_back(t);
        // One millisecond moves even the fastest flask 0.3 px, so each one is tested in the cell
        // where the table puts it.
        w.room.updateThrown(0.001);
        EXPECT_EQ(w.room.thrownPotions.empty(), c.bursts) << c.x << "," << c.y;
        EXPECT_EQ(w.effectCount("estallido"), c.bursts ? 1 : 0);
    }
}

TEST(RoomPotions, ABurstFreezesTheSmallAndNotTheBosses) {
    RoomWorld w;
    EnemyType boss = crawlerType();
    // A crawler in build, so it is the Queen behaviour that spares it and not the size of its box.
    boss.comportamiento = EnemyBehavior::Queen;
    w.content.enemies["reina"] = boss;
    w.addLevel("a", {"..........", "@.........", "##########"});
    w.enter("a");
    Room& r = w.room;
    // Room for all three enemies up front keeps the references that place returns valid while more
    // are added.
    r.enemies.reserve(4);
    auto place = [&](const std::string& id, float cx, float cy) -> Enemy& {
        Enemy& e = r.addEnemy(id, w.content.enemies.at(id), 0, 0);
        e.box.x = cx - e.box.w / 2;
        e.box.y = cy - e.box.h / 2;
        return e;
    };
    place("babosa", 100 + 30, 60); // 30 px from the burst
    place("reina", 100 - 20, 60);  // a boss
    place("babosa", 100 + 41, 60); // out of reach
    ThrownPotion t;
    // The burst is at (100, 58), so the enemy centres are about 30, 20 and 41 px away against a
    // reach of 40.
    t.x = 100;
    t.y = 16 * 3 + 10; // below the level: it bursts at once
    t.radio = 40;
    t.duracion = 2.5f;
    r.thrownPotions.push_back(t);
    r.updateThrown(0.001);
    EXPECT_FLOAT_EQ(r.enemies[0].frozen, 2.5f);
    EXPECT_EQ(r.enemies[1].frozen, 0.0f);
    EXPECT_EQ(r.enemies[2].frozen, 0.0f);
    // A single popup, above the boss: neither the frozen enemy nor the distant one gets a message.
    ASSERT_EQ(w.popupTexts(), std::vector<std::string>{"¡Demasiado grande!"});
    EXPECT_FLOAT_EQ(r.popups[0].x, 80);
    EXPECT_EQ(r.popups[0].kind, Popup::Kind::Gold);
}

TEST(RoomPotions, AFlaskFallsAndSpinsWithItsFlight) {
    RoomWorld w;
    w.addLevel("a", {"..........", "..........", "@.........", "##########"});
    w.enter("a");
    ThrownPotion t;
    t.x = 80;
    t.y = 10;
    t.vx = -100;
    t.vy = -50;
    t.radio = 10;
    w.room.thrownPotions.push_back(t);
    w.room.updateThrown(0.01);
    const ThrownPotion& f = w.room.thrownPotions.at(0);
    EXPECT_FLOAT_EQ(f.vy, -50 + 5.2f);
    // Gravity changes the speed before the flask moves: -50 becomes -44.8, and y goes from 10 to
    // 9.552. Moving first would give 9.5.
    EXPECT_FLOAT_EQ(f.y, 10 + (-50 + 5.2f) * 0.01f);
    EXPECT_FLOAT_EQ(f.x, 79);
    EXPECT_DOUBLE_EQ(f.spin, -7.2);
}

TEST(RoomPotions, TheCooldownRunsOnAcrossLevels) {
    PotionWorld w;
    w.room.potionCooldown = 0.2f;
    // Entering a level again must not reset the timer, or changing level would allow an early
    // drink.
    w.enter("a");
    EXPECT_FLOAT_EQ(w.room.potionCooldown, 0.2f);
    // Half a second of frames takes 0.2 past zero. The timer does not stop at exactly zero, so
    // readiness has to be tested as zero or less.
    w.steps(30);
    EXPECT_LT(w.room.potionCooldown, 0.0f);
}

} // namespace
} // namespace velmor::test
