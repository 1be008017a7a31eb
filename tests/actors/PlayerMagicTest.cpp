// Energy and its payment rule, the five wind abilities, the staff's spell
// slots and what the HUD reads of them.
#include "PlayerTestWorld.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::World;
using A = Action;

// A 64th is a power of two, so floats add it without rounding: 96 ticks are exactly 1.5 s and 32
// are exactly 0.5 s. The regeneration test relies on this to name the exact tick on which a point
// arrives.
constexpr float kTick = 1.0f / 64.0f; // sums exactly

// A flat level with its floor in row 5. The player spawns in the row above and settles, so tests
// begin on the ground, which the whirlwind needs.
World groundWorld() {
    World w({
        "..................",
        "..................",
        "..................",
        "..................",
        "..................",
        "##################",
    });
    w.player.spawnAt(8, 4);
    w.settle();
    return w;
}

TEST(PlayerMagic, ThePaymentRuleTakesEnergyThenHealth) {
    struct Case {
        const char* name;
        int energy, health;
        float cost;
        bool cast, fainted, died;
        int wantEnergy, wantHealth;
    };
    // Energy pays first and health covers the rest: with energy 2 and cost 5 the shortfall is 3,
    // so health 10 falls to 7, 4 falls to 1, and 3 falls to 0, which kills and casts nothing.
    // Health only helps when some energy is left: at energy 0 a cost above 0 faints and leaves
    // health alone. A cost of 2.5 counts as 3, so energy 3 ends at 0, not 1.
    const Case cases[] = {
        {"energy enough", 6, 10, 5, true, false, false, 1, 10},
        {"shortfall from health", 2, 10, 5, true, false, false, 0, 7},
        {"health runs out", 2, 3, 5, false, false, true, 0, 0},
        {"health left at one", 2, 4, 5, true, false, false, 0, 1},
        {"no energy at all", 0, 10, 3, false, true, false, 0, 10},
        {"free with no energy", 0, 10, 0, true, false, false, 0, 10},
        {"halves round up", 3, 10, 2.5f, true, false, false, 0, 10},
    };
    for (const Case& c : cases) {
        World w = groundWorld();
        w.player.magic.rafaga_coste = c.cost;
        w.player.energy = c.energy;
        w.player.health = c.health;
        // A long wait keeps regeneration out of the step. It also proves the reset below, since
        // only an attempt can bring 100 down to 1.5.
        w.player.energyDelay = 100;
        w.step({A::Gust});
        const Player& p = w.player;
        EXPECT_EQ(p.gustCast, c.cast) << c.name;
        EXPECT_EQ(p.hasEvent(PlayerEvent::Faint), c.fainted) << c.name;
        EXPECT_EQ(p.dead, c.died) << c.name;
        EXPECT_EQ(p.hasEvent(PlayerEvent::Died), c.died) << c.name;
        // Health spent on a cost raises no Hurt event, even when it kills.
        EXPECT_FALSE(p.hasEvent(PlayerEvent::Hurt)) << c.name;
        EXPECT_EQ(p.energy, c.wantEnergy) << c.name;
        EXPECT_EQ(p.health, c.wantHealth) << c.name;
        // Paid or not, the cooldown runs and regeneration waits again.
        EXPECT_FLOAT_EQ(p.gustCooldown, 0.6f) << c.name;
        // The full 1.5 s is still there after the step, so timers count down before the cast
        // within a step, not after it.
        EXPECT_FLOAT_EQ(p.energyDelay, 1.5f) << c.name;
        EXPECT_EQ(p.invulnerable, 0) << c.name; // paying with health starts none
        if (c.fainted) {
            EXPECT_FLOAT_EQ(p.faintTimer, 1.2f);
            EXPECT_EQ(p.anim, "desmayo");
        }
        if (c.cast) {
            EXPECT_FLOAT_EQ(p.castTimer, 0.25f);
            EXPECT_EQ(p.anim, "lanzar");
        }
    }
}

TEST(PlayerMagic, AFaintTakesControlForItsWholeLength) {
    World w = groundWorld();
    w.player.energy = 0;
    w.player.energyDelay = 100;
    w.step({A::Gust});
    ASSERT_GT(w.player.faintTimer, 0);
    // The faint lasts 1.2 s, or 72 steps. After 70 it still holds the player; the 4 steps that
    // follow cross its end and leave time to pick up speed.
    w.run(70, {A::Right}); // 1.17 s
    EXPECT_EQ(w.player.vx, 0);
    EXPECT_FALSE(w.player.canAct());
    w.run(4, {A::Right});
    EXPECT_TRUE(w.player.canAct());
    EXPECT_GT(w.player.vx, 0);
}

TEST(PlayerMagic, GustWaitsForItsCooldownAndAFreePlayer) {
    World w = groundWorld();
    w.step({A::Gust});
    EXPECT_TRUE(w.player.gustCast);
    EXPECT_EQ(w.player.energy, 8);
    w.step();
    EXPECT_FALSE(w.player.gustCast); // one step only
    w.step({A::Gust});
    EXPECT_FALSE(w.player.gustCast);
    // The cast step leaves the full 0.6 s and two more steps have passed, so the share left is
    // about 0.567 / 0.6 = 0.944.
    EXPECT_FLOAT_EQ(w.player.abilityCooldown(Ability::rafaga), (0.6f - 2.0f / 60) / 0.6f);
    w.run(40);
    EXPECT_EQ(w.player.abilityCooldown(Ability::rafaga), 0);
    w.step({A::Sword});
    w.step({A::Gust});
    EXPECT_FALSE(w.player.gustCast); // not during a swing
    // The refused press must not start the cooldown. The raw timer may end a little below zero,
    // hence LE; abilityCooldown clamps it, so the check above can ask for exactly 0.
    EXPECT_LE(w.player.gustCooldown, 0);
}

TEST(PlayerMagic, DownAndGustOnTheGroundCastTheWhirlwind) {
    World w = groundWorld();
    w.setLevel(9);
    const int energy = w.player.energy;
    w.step({A::Down, A::Gust});
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Whirlwind));
    EXPECT_FALSE(w.player.gustCast);
    EXPECT_EQ(w.player.energy, energy - 3);
    EXPECT_FLOAT_EQ(w.player.whirlwindTimer, 0.6f);
    // The cast pose lasts as long as the whirlwind, not the 0.25 s of a gust or a spell.
    EXPECT_FLOAT_EQ(w.player.castTimer, 0.6f);
    EXPECT_LE(w.player.gustCooldown, 0); // the gust's cooldown is untouched
    EXPECT_FLOAT_EQ(w.player.abilityCooldown(Ability::torbellino), 1);
    // While it runs neither the gust nor a spell can be cast.
    w.step();
    w.step({A::Gust});
    EXPECT_FALSE(w.player.gustCast);
    EXPECT_FALSE(w.player.castSpell(0, 1, 1));
    // The whirlwind's 0.6 s is 36 steps, so 40 outlast it and the next gust is not refused on its
    // account.
    w.run(40);
    // In the air the same keys give the gust.
    w.step({A::Jump});
    w.step({A::Jump, A::Down, A::Gust});
    EXPECT_TRUE(w.player.gustCast);
    EXPECT_FALSE(w.player.hasEvent(PlayerEvent::Whirlwind));
    // A whirlwind that cannot be paid tries nothing else in that step.
    World broke = groundWorld();
    // Level 11 unlocks the wind step as well as the whirlwind. All three abilities are then
    // available, and the untouched cooldowns below show that the gust and the step were not even
    // tried: a failed gust would have left 0.6 s.
    broke.setLevel(11);
    broke.player.energy = 0;
    broke.player.energyDelay = 100;
    broke.step({A::Down, A::Gust, A::WindStep});
    EXPECT_TRUE(broke.player.hasEvent(PlayerEvent::Faint));
    EXPECT_FALSE(broke.player.hasEvent(PlayerEvent::Whirlwind));
    EXPECT_LE(broke.player.gustCooldown, 0);
    EXPECT_LE(broke.player.dashCooldown, 0);
    // Below its level, Down and Gust on the ground give the gust too.
    World low = groundWorld();
    low.step({A::Down, A::Gust});
    EXPECT_TRUE(low.player.gustCast);
}

TEST(PlayerMagic, TheWindStepCarriesThePlayerUntouchable) {
    std::vector<std::string> map(12, "............................");
    map[11] = "############################";
    World w(map);
    w.setLevel(11);
    w.player.spawnAt(3, 4); // in the air
    w.step();
    const float x = w.player.box.x;
    const float y = w.player.box.y;
    w.step({A::WindStep});
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Dash));
    EXPECT_FLOAT_EQ(w.player.dashTimer, 0.3f);
    EXPECT_GE(w.player.invulnerable, 0.3f);
    EXPECT_EQ(w.player.anim, "paso");
    EXPECT_EQ(w.player.hurt(5, 0, w.tunings.combat, false), false);
    // The step that starts the dash already moves the player, so 18 steps at 300 / 60 = 5 px give
    // 90 px. Its timer has only counted 17 of them and still holds about 1/60 s.
    w.run(17);
    EXPECT_GT(w.player.dashTimer, 0);
    EXPECT_NEAR(w.player.box.x, x + 18 * 300.0f / 60, 1);
    EXPECT_NEAR(w.player.box.y, y, 0.6f); // no gravity during the step
    // Cooldown: duration plus recharge from the start.
    w.step({A::WindStep});
    EXPECT_FALSE(w.player.hasEvent(PlayerEvent::Dash));
    EXPECT_GT(w.player.abilityCooldown(Ability::paso), 0);
    // The whole cooldown is 0.8 s, or 48 steps. The 17 steps above, the refused press and these 30
    // add up to 48, so the next press is accepted.
    w.run(30);
    w.step({A::WindStep});
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Dash));
    // Facing left, it goes left.
    w.run(60, {A::Left});
    w.step({A::Left, A::WindStep});
    EXPECT_EQ(w.player.dashDir, -1);
}

// A bare Player is used without a World, so nothing advances timers or clears events between
// calls. Each cooldown and event stays as the last call left it until the test changes it.
TEST(PlayerMagic, SpellsPayFromTheSameEnergyWithACooldownPerSlot) {
    Player p;
    p.magic = test::shippedTunings().magic;
    p.progression = test::shippedTunings().progression;
    p.restoreStats(test::shippedTunings().combat);
    EXPECT_TRUE(p.castSpell(0, 4, 2));
    EXPECT_TRUE(p.hasEvent(PlayerEvent::Cast));
    EXPECT_EQ(p.energy, 6);
    EXPECT_FLOAT_EQ(p.castTimer, 0.25f);
    // spellCooldown gives the share left, from 1 down to 0, not seconds. The arguments of
    // castSpell are slot, cost and cooldown, so 0.5 s left of slot 0's 2 s reads 0.25 below.
    EXPECT_FLOAT_EQ(p.spellCooldown(0), 1);
    EXPECT_FALSE(p.castSpell(0, 1, 2)); // slot 0 is recharging
    // The cast timer from slot 0 is still running here, so that pose alone does not hold back the
    // other slot.
    EXPECT_TRUE(p.castSpell(1, 1, 4));  // slot 1 is not
    p.spellCooldownLeft[0] = 0.5f;
    EXPECT_FLOAT_EQ(p.spellCooldown(0), 0.25f);
    // Slots outside 0 and 1 are refused even at cost 0 and read as not recharging.
    for (int slot : {-1, 2}) {
        EXPECT_FALSE(p.castSpell(slot, 0, 1));
        EXPECT_EQ(p.spellCooldown(slot), 0);
    }
    // A failed payment still starts the slot's cooldown.
    Player q = p;
    q.energy = 0;
    // castSpell adds to the events already set. The Cast event copied from p would otherwise fail
    // the check that no spell was cast.
    q.events = 0;
    // Slot 0 must be ready, or the call would be refused as recharging and never reach the
    // payment.
    q.spellCooldownLeft = {0, 0};
    EXPECT_FALSE(q.castSpell(0, 3, 1.5f));
    EXPECT_TRUE(q.hasEvent(PlayerEvent::Faint));
    EXPECT_FALSE(q.hasEvent(PlayerEvent::Cast));
    EXPECT_FLOAT_EQ(q.spellCooldownLeft[0], 1.5f);
    EXPECT_FLOAT_EQ(q.spellCooldownTotal[0], 1.5f);
    // Fainted: refused before anything is spent.
    q.spellCooldownLeft = {0, 0};
    // The spell is free and its slot is ready, so only the faint can refuse it. The cooldown
    // staying at 0 shows that the refusal comes before the slot is touched.
    EXPECT_FALSE(q.castSpell(0, 0, 1));
    EXPECT_EQ(q.spellCooldownLeft[0], 0);
}

TEST(PlayerMagic, EnergyComesBackOnlyAfterThePause) {
    Player p;
    p.magic = test::shippedTunings().magic;
    p.progression = test::shippedTunings().progression;
    p.restoreStats(test::shippedTunings().combat);
    ASSERT_TRUE(p.castMagic(5));
    ASSERT_EQ(p.energy, 5);
    const auto run = [&](int n) {
        for (int i = 0; i < n; ++i) p.regenerateEnergy(kTick);
    };
    run(96 + 31); // 1.5 s of pause, then 31 ticks of a 32-tick point
    EXPECT_EQ(p.energy, 5);
    run(1);
    EXPECT_EQ(p.energy, 6);
    run(32);
    EXPECT_EQ(p.energy, 7);
    // Any attempt restarts the pause and drops the part-point gathered.
    run(20);
    const int before = p.energy;
    // Even a free cast restarts the wait. Had the 20 ticks already gathered been kept, the next
    // point would come 12 ticks after the pause instead of 32.
    p.castMagic(0);
    run(96 + 31);
    EXPECT_EQ(p.energy, before);
    run(1);
    EXPECT_EQ(p.energy, before + 1);
    // Full, it stops; dead, nothing comes back.
    run(64 * 10);
    EXPECT_EQ(p.energy, 10);
    // No part-point is kept at full energy, so the next point after a payment needs its full 32
    // ticks.
    EXPECT_EQ(p.energyCarry, 0);
    p.energy = 3;
    p.dead = true;
    run(64 * 10);
    EXPECT_EQ(p.energy, 3);
    p.dead = false;
    p.addEnergy(4);
    EXPECT_EQ(p.energy, 7);
    // addEnergy ignores negative amounts, so it cannot be used to spend; the next call shows that
    // it stops at the maximum.
    p.addEnergy(-4);
    EXPECT_EQ(p.energy, 7);
    p.addEnergy(400);
    EXPECT_EQ(p.energy, 10);
}

TEST(PlayerMagic, AbilitiesUnlockByLevel) {
    Player p;
    // Default tunings unlock nothing.
    EXPECT_EQ(p.abilityLevel(Ability::rafaga), 1000);
    EXPECT_FALSE(p.hasAbility(Ability::torbellino));
    p.magic = test::shippedTunings().magic;
    struct Case {
        Ability ability;
        int level, cost;
    };
    const Case cases[] = {
        {Ability::rafaga, 1, 2}, {Ability::impulso, 4, 1},    {Ability::flecha_viento, 6, 2},
        {Ability::paso, 11, 2},  {Ability::torbellino, 9, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.abilityLevel(c.ability), c.level);
        EXPECT_EQ(p.abilityCost(c.ability), c.cost);
        // One level short must still be locked, which pins the unlock to exactly the level in the
        // table.
        p.level = c.level - 1;
        EXPECT_FALSE(p.hasAbility(c.ability));
        p.level = c.level;
        EXPECT_TRUE(p.hasAbility(c.ability));
    }
    // The value 7 matches none of the five abilities, so each query gives its fallback. The player
    // is still at level 9 from the loop, far below the fallback level of 1000, so the ability
    // counts as locked.
    const auto outside = static_cast<Ability>(7);
    EXPECT_EQ(p.abilityLevel(outside), 1000);
    EXPECT_EQ(p.abilityCost(outside), 0);
    EXPECT_EQ(p.abilityCooldown(outside), 0);
    EXPECT_FALSE(p.hasAbility(outside));
}

TEST(PlayerMagic, CooldownSharesForTheHud) {
    struct Case {
        const char* name;
        void (*setup)(Player&);
        Ability ability;
        float want;
    };
    // Each share is time left over full length, held within 0 to 1: 0.3 / 0.6 = 0.5 for the gust,
    // 0.4 / 0.8 for the step, 0.15 / 0.6 = 0.25 for the whirlwind. A zero gust recharge gives 0
    // instead of dividing. The air jump has no timer and is either 0 or 1. The wind arrow shows
    // the charge still missing, 1 - 0.1 / 0.5 = 0.8, and only while drawing.
    const Case cases[] = {
        {"gust half", [](Player& p) { p.gustCooldown = 0.3f; }, Ability::rafaga, 0.5f},
        {"gust beyond", [](Player& p) { p.gustCooldown = 5; }, Ability::rafaga, 1},
        {"gust negative", [](Player& p) { p.gustCooldown = -1; }, Ability::rafaga, 0},
        {"gust no recharge", [](Player& p) { p.gustCooldown = 1, p.magic.rafaga_recarga = 0; },
         Ability::rafaga, 0},
        {"air jump spent", [](Player& p) { p.airJumpUsed = true; }, Ability::impulso, 1},
        {"air jump ready", [](Player&) {}, Ability::impulso, 0},
        {"no draw", [](Player& p) { p.drawTime = 0.1f; }, Ability::flecha_viento, 0},
        {"draw a fifth", [](Player& p) { p.drawing = true, p.drawTime = 0.1f; }, Ability::flecha_viento,
         0.8f},
        {"draw done", [](Player& p) { p.drawing = true, p.drawTime = 0.9f; }, Ability::flecha_viento, 0},
        {"draw no charge", [](Player& p) { p.drawing = true, p.magic.flecha_viento_carga = 0; },
         Ability::flecha_viento, 1},
        {"step", [](Player& p) { p.dashCooldown = 0.4f; }, Ability::paso, 0.5f},
        {"whirlwind", [](Player& p) { p.whirlwindTimer = 0.15f; }, Ability::torbellino, 0.25f},
    };
    for (const Case& c : cases) {
        // A fresh Player for each case keeps one setup's changed timers and tunings out of the
        // next.
        Player p;
        p.magic = test::shippedTunings().magic;
        c.setup(p);
        EXPECT_FLOAT_EQ(p.abilityCooldown(c.ability), c.want) << c.name;
    }
}

} // namespace
} // namespace velmor
