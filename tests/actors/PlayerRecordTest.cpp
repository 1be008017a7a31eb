// The player record: placement, refills, progression, equipment and every
// way damage reaches the player.
#include "PlayerTestWorld.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::shippedTunings;
using test::shippedWeapon;

// A player as the room holds it after entering a level with the shipped data.
Player freshPlayer() {
    // Nothing here calls spawnAt, so the body has no meaningful position; tests that depend on
    // where the player stands must place it themselves.
    Player p;
    p.progression = shippedTunings().progression;
    p.magic = shippedTunings().magic;
    p.statusTuning = shippedTunings().status;
    // The refill comes last because the maxima it fills to are worked out from the progression
    // copied in above. At level 1 that gives 20 health and 10 energy, the figures the tests below
    // start from.
    p.restoreStats(shippedTunings().combat);
    return p;
}

// This hands out a reference into tunings shared by the whole test program. A test that needs
// other limits must change a copy, as the clamp test does.
const CombatTuning& combat() {
    return shippedTunings().combat;
}

// Built without freshPlayer on purpose, so that the values come from the member initialisers alone
// and not from a data file.
TEST(PlayerRecord, DefaultsAreWhatANewRoomHolds) {
    const Player p;
    EXPECT_EQ(p.box.w, 8);
    EXPECT_EQ(p.box.h, 14);
    EXPECT_EQ(p.anim, "reposo");
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.fuerza, 1);
    EXPECT_EQ(p.destreza, 1);
    EXPECT_EQ(p.defensa, 0);
    // -1 stands for "none" in both index fields. 0 cannot serve, because it is a usable index: one
    // of the chain tests grabs chain 0.
    EXPECT_EQ(p.lift, -1);
    EXPECT_EQ(p.chainIndex, -1);
    EXPECT_EQ(p.aimX, 1);
    EXPECT_EQ(p.furyFactor, 1);
    EXPECT_EQ(p.inventory.melee, "espada_corta");
    EXPECT_EQ(p.inventory.ranged, "arco");
    EXPECT_EQ(p.melee.golpes, 3);
    EXPECT_EQ(p.ranged.alcance_gancho, 7);
    EXPECT_EQ(p.statusTuning.miedo_retroceso, 40);
    // Nothing unlocks before a tuning has been copied in.
    EXPECT_FALSE(p.hasAbility(Ability::rafaga));
}

TEST(PlayerRecord, SpawnStandsOnTheCellBottomAndClearsMotion) {
    Player p = freshPlayer();
    // Every motion field gets a value that differs from its cleared state, so a field that spawnAt
    // forgets shows up below.
    p.vx = 50;
    p.vy = -20;
    p.hooked = p.hanging = p.onChain = p.climbing = p.grounded = p.jumping = true;
    p.lift = 2;
    p.coyoteTimer = p.jumpBuffer = p.dropTimer = p.grabLock = 1;
    p.anim = "caer";
    p.animTime = 3;
    p.spawnAt(3, 5);
    // Cells are 16 px wide and the body is 8 x 14. Column 3 has its centre at 3 x 16 + 8 = 56,
    // less half the width gives 52. Row 5 ends at 6 x 16 = 96, which is where the feet go, so the
    // top is at 82.
    EXPECT_FLOAT_EQ(p.box.x, 52);
    EXPECT_FLOAT_EQ(p.box.y + p.box.h, 96);
    EXPECT_EQ(p.vx, 0);
    EXPECT_EQ(p.vy, 0);
    EXPECT_FALSE(p.hooked || p.hanging || p.onChain || p.climbing || p.grounded || p.jumping);
    EXPECT_EQ(p.lift, -1);
    // One sum covers four timers. That works because they are set to 1 above; a leftover would
    // make the sum positive.
    EXPECT_EQ(p.coyoteTimer + p.jumpBuffer + p.dropTimer + p.grabLock, 0);
    EXPECT_EQ(p.anim, "reposo");
    EXPECT_EQ(p.animTime, 0);
    // Spawning also records the safe position, so returnToSafeGround has somewhere to go before
    // the player has walked anywhere.
    EXPECT_EQ(p.safeX, p.box.x);
    EXPECT_EQ(p.safeY, p.box.y);
    EXPECT_EQ(p.fallStartY, p.box.y);

    // Back to safe ground leaves the animation alone.
    p.box.x = 200;
    p.box.y = 10;
    // If this stayed at -50, the player would seem to have fallen 132 px by the time it stood at
    // 82 again. The return therefore has to move the start of the fall along with the body.
    p.fallStartY = -50;
    p.anim = "caer";
    p.vy = 300;
    p.returnToSafeGround();
    EXPECT_FLOAT_EQ(p.box.x, 52);
    EXPECT_FLOAT_EQ(p.box.y, 82);
    EXPECT_EQ(p.fallStartY, 82);
    EXPECT_EQ(p.vy, 0);
    EXPECT_EQ(p.anim, "caer");
}

TEST(PlayerRecord, RestoreStatsRefillsAndEndsEveryTimedState) {
    Player p = freshPlayer();
    // restoreStats keeps the level and fills to the maxima that go with it, which is why the
    // results below are above the level 1 values of 20 and 10.
    p.level = 5;
    p.health = 1;
    p.energy = 0;
    p.arrows = 0;
    p.dead = true;
    p.deathTime = 4;
    // Statuses and wards are arrays with one timer for each status, so the loop below has to look
    // at every slot and not just one.
    p.statusTime.fill(3);
    p.wardTime.fill(3);
    p.furyTime = p.regenerationTime = p.breathingTime = p.sightTime = 5;
    p.swing = 2;
    p.drawing = true;
    p.spellCooldownLeft = {1, 1};
    p.faintTimer = p.invulnerable = p.stun = p.reload = p.whirlwindTimer = 1;
    p.restoreStats(combat());
    EXPECT_EQ(p.baseHealth, 20);
    EXPECT_EQ(p.health, 28); // 20 + 4 levels x 2
    EXPECT_EQ(p.energy, 14); // 10 + 4 levels x 1
    EXPECT_EQ(p.arrows, 20);
    EXPECT_EQ(p.air, 8);
    EXPECT_EQ(p.maxAir, 8);
    EXPECT_FALSE(p.dead);
    EXPECT_EQ(p.deathTime, 0);
    for (int i = 0; i < kStatusCount; ++i) {
        EXPECT_EQ(p.statusTime[static_cast<std::size_t>(i)], 0);
        EXPECT_EQ(p.wardTime[static_cast<std::size_t>(i)], 0);
    }
    EXPECT_EQ(p.furyTime + p.regenerationTime + p.breathingTime + p.sightTime, 0);
    EXPECT_EQ(p.swing, 0);
    EXPECT_FALSE(p.drawing);
    EXPECT_EQ(p.spellCooldownLeft[0] + p.spellCooldownLeft[1], 0);
    EXPECT_EQ(p.faintTimer + p.invulnerable + p.stun + p.reload + p.whirlwindTimer, 0);
    // With all the timers at 0, the list of effects has to come back empty as well.
    EXPECT_TRUE(p.activeEffects().empty());
}

TEST(PlayerRecord, ClampStatsLowersButNeverRaises) {
    Player p = freshPlayer();
    p.health = 15;
    p.arrows = 20;
    p.air = 8;
    // A copy, because combat() is const and shared with the other tests. The new limits lie on
    // both sides of what the player holds: health 15 over 10, air 8 over 3, but arrows 20 under
    // 30.
    CombatTuning smaller = combat();
    smaller.vida_maxima = 10;
    smaller.flechas_maximas = 30;
    smaller.aire = 3;
    p.clampStats(smaller);
    // The base itself follows the new tuning. At level 1 the maximum is then 10, and the 15 health
    // is cut down to it.
    EXPECT_EQ(p.baseHealth, 10);
    EXPECT_EQ(p.health, 10);
    EXPECT_EQ(p.arrows, 20); // a larger quiver is not filled
    EXPECT_EQ(p.maxAir, 3);
    EXPECT_EQ(p.air, 3);
}

TEST(PlayerRecord, SetVitalsKeepsEveryValueInRange) {
    struct Case {
        int health, energy, arrows;
        int wantHealth, wantEnergy, wantArrows;
    };
    // Health is held between 1 and its maximum, so 0 and -7 both become 1, while energy and arrows
    // may go down to 0. At level 1 the upper ends are 20, 10 and 20, which is what 500 turns into.
    const Case cases[] = {
        {0, 5, 5, 1, 5, 5},
        {-7, -1, -1, 1, 0, 0},
        {500, 500, 500, 20, 10, 20},
        {12, 0, 20, 12, 0, 20},
    };
    for (const Case& c : cases) {
        // A new player for each row, so no row starts from values the one before left behind.
        Player p = freshPlayer();
        p.setVitals(c.health, c.energy, c.arrows, combat());
        EXPECT_EQ(p.health, c.wantHealth) << c.health;
        EXPECT_EQ(p.energy, c.wantEnergy) << c.energy;
        EXPECT_EQ(p.arrows, c.wantArrows) << c.arrows;
    }
}

TEST(PlayerRecord, DerivedMaximaFollowTheLevel) {
    Player p = freshPlayer();
    EXPECT_EQ(p.maxHealth(), 20);
    EXPECT_EQ(p.maxEnergy(), 10);
    EXPECT_EQ(p.xpToNext(), 10);
    p.level = 2;
    EXPECT_EQ(p.xpToNext(), 28);
    p.level = 11;
    // Level 11 is ten levels above the first: 20 + 10 x 2 = 40 health and 10 + 10 x 1 = 20 energy.
    EXPECT_EQ(p.maxHealth(), 40);
    EXPECT_EQ(p.maxEnergy(), 20);
    p.level = 20; // the top
    // 0 means there is no next level. Code that compares xp with this value has to treat it apart,
    // or any xp would seem to have reached the threshold.
    EXPECT_EQ(p.xpToNext(), 0);
    // Halves round away from zero.
    p.progression.vida_por_nivel = 0.25f;
    // Two levels at 0.25 give 20.5, which becomes 21. The value 0.25 is exact in binary, so this
    // is a true half and not a number slightly to one side of it.
    p.level = 3;
    EXPECT_EQ(p.maxHealth(), 21);
}

TEST(PlayerRecord, AddXpRaisesSeveralLevelsInOneCall) {
    Player p = freshPlayer();
    // The first three terms are the thresholds of levels 1, 2 and 3. Paying them reaches level 4,
    // and the last 5 stay as xp towards the next one.
    p.addXp(10 + 28 + 52 + 5);
    EXPECT_EQ(p.level, 4);
    EXPECT_EQ(p.xp, 5);
    EXPECT_EQ(p.points, 3);
    EXPECT_EQ(p.health, 26); // not capped: the maximum grew as much
    // Three levels bring 3 x 1 energy on top of 10, just as health gained 3 x 2 on top of 20.
    // Current values rise together with the maxima.
    EXPECT_EQ(p.energy, 13);

    // Just short of a threshold stays.
    Player q = freshPlayer();
    q.addXp(9);
    EXPECT_EQ(q.level, 1);
    EXPECT_EQ(q.xp, 9);
    // 9 + 1 meets the threshold of 10 exactly. That is enough to rise, and it leaves no xp over.
    q.addXp(1);
    EXPECT_EQ(q.level, 2);
    EXPECT_EQ(q.xp, 0);
}

TEST(PlayerRecord, AddXpStopsAtTheTopAndDropsTheRest) {
    Player p = freshPlayer();
    p.addXp(1000000);
    EXPECT_EQ(p.level, 20);
    EXPECT_EQ(p.xp, 0);
    // Going from level 1 to 20 is 19 rises with one point each. The xp left at the top is dropped,
    // not banked.
    EXPECT_EQ(p.points, 19);
    p.addXp(50);
    EXPECT_EQ(p.xp, 0);
    EXPECT_EQ(p.level, 20);
    // No overflow however much is added.
    Player q = freshPlayer();
    q.progression.nivel_maximo = 10000;
    q.progression.xp_exponente = 9; // thresholds beyond the int range
    // The two adds come to 4,000,000,000, more than a 32-bit int can hold. Only the sign is
    // checked, since a wrapped total would be negative; the level reached is left open.
    q.addXp(2000000000);
    q.addXp(2000000000);
    EXPECT_GE(q.xp, 0);
}

TEST(PlayerRecord, LoseXpOnDeathTruncates) {
    Player p = freshPlayer();
    // Written straight into the field, so no level is raised although 27 is above the level 1
    // threshold of 10. The loss works on the number as it stands.
    p.xp = 27;
    p.loseXpOnDeath(); // 27 x 0.75 = 20.25
    EXPECT_EQ(p.xp, 20);
    p.level = 3;
    p.xp = 3;
    p.loseXpOnDeath(); // 2.25
    EXPECT_EQ(p.xp, 2);
    // Death costs xp within the level but does not take the level itself away.
    EXPECT_EQ(p.level, 3);
}

TEST(PlayerRecord, RestoreProgressClampsASavedGame) {
    struct Case {
        int level, xp, fuerza, destreza, defensa, points;
        int wantLevel, wantXp, wantFuerza, wantDestreza, wantDefensa, wantPoints;
    };
    // The level is limited first, because the xp limit depends on it. At level 2 the 500 xp
    // becomes 28 - 1 = 27, so no rise is left pending. Level 99 becomes 20, which has no
    // threshold, so there the 500 stays. Attributes and points fall back to the lowest values a
    // new player has.
    const Case cases[] = {
        {0, 3, 1, 1, 0, 0, 1, 3, 1, 1, 0, 0},
        {2, 500, 3, 4, 2, 1, 2, 27, 3, 4, 2, 1}, // xp below the threshold of 28
        {99, 500, 0, -3, -1, -2, 20, 500, 1, 1, 0, 0},
        {5, -8, 1, 1, 0, 0, 5, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Player p = freshPlayer();
        p.restoreProgress(c.level, c.xp, c.fuerza, c.destreza, c.defensa, c.points);
        EXPECT_EQ(p.level, c.wantLevel) << c.level;
        EXPECT_EQ(p.xp, c.wantXp) << c.level;
        EXPECT_EQ(p.fuerza, c.wantFuerza);
        EXPECT_EQ(p.destreza, c.wantDestreza);
        EXPECT_EQ(p.defensa, c.wantDefensa);
        EXPECT_EQ(p.points, c.wantPoints);
    }
}

TEST(PlayerRecord, ResetProgressStartsANewGame) {
    Player p = freshPlayer();
    p.level = 7;
    p.xp = 4;
    p.fuerza = p.destreza = p.defensa = p.points = 3;
    p.inventory.addKeyItem("rodela");
    p.inventory.melee = "hacha";
    p.resetProgress();
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.xp, 0);
    EXPECT_EQ(p.fuerza, 1);
    EXPECT_EQ(p.destreza, 1);
    EXPECT_EQ(p.defensa, 0);
    EXPECT_EQ(p.points, 0);
    // The inventory starts over together with the numbers: the key item is gone, the melee slot
    // names the first sword again, and the bow is still owned.
    EXPECT_FALSE(p.inventory.hasKeyItem("rodela"));
    EXPECT_EQ(p.inventory.melee, "espada_corta");
    EXPECT_TRUE(p.inventory.hasWeapon("arco"));
}

TEST(PlayerRecord, SpendPointMovesOnePointIntoTheAttribute) {
    Player p = freshPlayer();
    // Without points the call must refuse and change nothing. The final fuerza of 2, one start
    // value plus one paid point, also shows that this refused call added nothing.
    EXPECT_FALSE(p.spendPoint(Attribute::fuerza));
    p.points = 3;
    EXPECT_TRUE(p.spendPoint(Attribute::fuerza));
    EXPECT_TRUE(p.spendPoint(Attribute::destreza));
    EXPECT_TRUE(p.spendPoint(Attribute::defensa));
    EXPECT_FALSE(p.spendPoint(Attribute::defensa));
    EXPECT_EQ(p.attribute(Attribute::fuerza), 2);
    EXPECT_EQ(p.attribute(Attribute::destreza), 2);
    EXPECT_EQ(p.attribute(Attribute::defensa), 1);
    EXPECT_EQ(p.points, 0);
}

TEST(PlayerRecord, MultipliersGrowWithAttributesAndFury) {
    Player p = freshPlayer();
    EXPECT_FLOAT_EQ(p.meleeMultiplier(), 1);
    EXPECT_FLOAT_EQ(p.bowMultiplier(), 1);
    p.fuerza = 3;
    p.destreza = 5;
    // Both attributes start at 1, and each point above that adds 0.15. Two extra points of fuerza
    // give 1.3, four of destreza give 1.6.
    EXPECT_FLOAT_EQ(p.meleeMultiplier(), 1.3f);
    EXPECT_FLOAT_EQ(p.bowMultiplier(), 1.6f);
    // Fury for 2 s with a factor of 1.5 multiplies what the attribute gives: 1.3 x 1.5 = 1.95. The
    // 2.5 s update below outlasts it, so the factor falls away again.
    p.startFury(2, 1.5f, 1, "furia");
    EXPECT_FLOAT_EQ(p.meleeMultiplier(), 1.95f);
    p.updatePotionEffects(2.5f);
    EXPECT_FLOAT_EQ(p.meleeMultiplier(), 1.3f);
}

TEST(PlayerRecord, EquipSortsWeaponsByKindAndEndsAMeleeSwing) {
    Player p = freshPlayer();
    p.swing = 2;
    p.equip(shippedWeapon("arpon"));
    // Taking up a ranged weapon leaves the sword swing running. Only a new melee weapon ends it,
    // since a swing is timed by the windows of the weapon in that slot.
    EXPECT_EQ(p.swing, 2);
    EXPECT_TRUE(p.ranged.gancho);
    EXPECT_EQ(p.inventory.ranged, "arpon");
    EXPECT_EQ(p.inventory.melee, "espada_corta");
    p.equip(shippedWeapon("hacha"));
    EXPECT_EQ(p.swing, 0);
    EXPECT_EQ(p.melee.id, "hacha");
    EXPECT_EQ(p.inventory.melee, "hacha");
    EXPECT_EQ(p.ranged.id, "arpon");
}

// ---------------------------------------------------------- incoming damage

TEST(PlayerDamage, EnemyHitKnocksBackStunsAndProtects) {
    Player p = freshPlayer();
    p.spawnAt(5, 5);
    p.swing = 2;
    p.shootTimer = 0.2f;
    p.onChain = p.climbing = true;
    EXPECT_TRUE(p.hurt(3, p.centerX() + 10, combat(), true));
    EXPECT_EQ(p.health, 17);
    EXPECT_TRUE(p.hasEvent(PlayerEvent::Hurt));
    EXPECT_FALSE(p.hasEvent(PlayerEvent::Died));
    EXPECT_EQ(p.vx, -120); // away from a source on the right
    EXPECT_EQ(p.vy, -140);
    EXPECT_FLOAT_EQ(p.stun, 0.25f);
    EXPECT_FLOAT_EQ(p.invulnerable, 1);
    EXPECT_EQ(p.swing, 0);
    EXPECT_EQ(p.shootTimer, 0);
    EXPECT_FALSE(p.onChain || p.climbing);
    // Invulnerable: the next hit is ignored.
    EXPECT_FALSE(p.hurt(3, p.centerX() - 10, combat(), true));
    EXPECT_EQ(p.health, 17);
    // Nothing steps the player in this test, so the protection would not run out by itself.
    p.invulnerable = 0;
    EXPECT_TRUE(p.hurt(1, p.centerX() - 10, combat(), false));
    EXPECT_EQ(p.vx, 120);
}

TEST(PlayerDamage, DefenceNeverTakesAHitBelowOne) {
    struct Case {
        int amount, defensa;
        bool acid, fury;
        int lost;
    };
    const Case cases[] = {
        {5, 20, false, false, 1}, // reduction 10 > 5
        {5, 3, false, false, 4},  // 1.5 truncated to 1
        {5, 3, true, false, 5},   // acid takes 1 off the 1.5: 0.5 truncates to 0
        {5, 0, true, false, 5},   // a negative reduction adds nothing
        {5, 2, false, true, 3},   // 1 from defence + 1 from fury
        {0, 0, false, false, 0},  // a hit of 0 removes nothing
    };
    for (const Case& c : cases) {
        Player p = freshPlayer();
        // The rows below follow from 0.5 reduction for each point of defence, with fractions
        // dropped from the total. What is left of a hit above 0 is at least 1.
        p.defensa = c.defensa;
        if (c.acid) p.afflict(Status::Acid, 5);
        // The factor of 1 leaves the player's own blows alone; the second 1 is the amount fury
        // takes off each incoming hit.
        if (c.fury) p.startFury(5, 1, 1, "furia");
        EXPECT_TRUE(p.hurt(c.amount, 0, combat(), false));
        EXPECT_EQ(20 - p.health, c.lost) << c.amount << " " << c.defensa;
    }
}

TEST(PlayerDamage, HitOfZeroStillKnocksBackAndProtects) {
    Player p = freshPlayer();
    // The call reports a hit that landed, so its effects must not hang on health having been lost.
    EXPECT_TRUE(p.hurt(0, 100, combat(), true));
    EXPECT_EQ(p.health, 20);
    EXPECT_EQ(p.vy, -140);
    EXPECT_GT(p.stun, 0);
    EXPECT_GT(p.invulnerable, 0);
}

TEST(PlayerDamage, FuryHoldsTheGroundAndSleepEndsWithAHit) {
    Player p = freshPlayer();
    p.startFury(5, 1, 0, "furia");
    p.afflict(Status::Sleep, 4);
    p.climbing = true;
    EXPECT_TRUE(p.hurt(2, 100, combat(), true));
    // Fury cancels the push, the stun and the loss of the ladder, but not the damage or the
    // waking.
    EXPECT_EQ(p.vx, 0);
    EXPECT_EQ(p.vy, 0);
    EXPECT_EQ(p.stun, 0);
    EXPECT_TRUE(p.climbing);
    EXPECT_FALSE(p.asleep());
}

TEST(PlayerDamage, TheShieldStopsOnlyHitsItFaces) {
    struct Case {
        bool facingLeft;
        float offset; // source x minus body centre
        bool blockable;
        bool blocked;
    };
    // The sign of the offset decides. Facing right covers sources with a positive offset, facing
    // left those with a negative one. An offset of 0 is on neither side, so that hit lands.
    const Case cases[] = {
        {false, 10, true, true}, {false, -10, true, false}, {true, -10, true, true},
        {true, 10, true, false}, {false, 10, false, false}, {false, 0, true, false},
    };
    for (const Case& c : cases) {
        Player p = freshPlayer();
        p.startFury(5, 1, 0, "furia"); // fury does not stop the shield working
        p.blocking = true;
        p.facingLeft = c.facingLeft;
        const bool landed = p.hurt(4, p.centerX() + c.offset, combat(), c.blockable);
        EXPECT_EQ(landed, !c.blocked) << c.facingLeft << " " << c.offset;
        EXPECT_EQ(p.hasEvent(PlayerEvent::Blocked), c.blocked);
        if (c.blocked) {
            EXPECT_EQ(p.health, 20);
            // A block still pushes the player away from the source, at 70 instead of the 120 of a
            // hit that lands. It gives no invulnerability, so the next hit has to be blocked in
            // its own right.
            EXPECT_EQ(p.vx, c.offset > 0 ? -70 : 70);
            EXPECT_EQ(p.invulnerable, 0);
        }
    }
}

TEST(PlayerDamage, KillingHitRaisesDiedAndStillCounts) {
    Player p = freshPlayer();
    p.health = 3;
    EXPECT_TRUE(p.hurt(10, 0, combat(), false));
    EXPECT_EQ(p.health, 0);
    EXPECT_TRUE(p.dead);
    EXPECT_TRUE(p.hasEvent(PlayerEvent::Hurt));
    EXPECT_TRUE(p.hasEvent(PlayerEvent::Died));
    EXPECT_FALSE(p.hurt(10, 0, combat(), false));
    // Each way of taking damage must check for death. Potions and statuses keep a living player at
    // 1 health or more, and that floor applied to a dead one would lift it from 0 to 1.
    p.hazardDamage(5, combat());
    p.potionDamage(5, combat());
    p.statusDamage(5);
    EXPECT_EQ(p.health, 0);
    EXPECT_FALSE(p.yank(0, 100));
}

TEST(PlayerDamage, HazardsIgnoreShieldDefenceAndInvulnerability) {
    Player p = freshPlayer();
    p.invulnerable = 1;
    p.defensa = 10;
    p.blocking = true;
    // Defence of 10 would take 5 off an ordinary hit, more than the 2 dealt here, so losing the
    // full 2 shows that none of the protections were consulted.
    p.hazardDamage(2, combat());
    EXPECT_EQ(p.health, 18);
    EXPECT_TRUE(p.hasEvent(PlayerEvent::Hurt));
    EXPECT_EQ(p.vx, 0);         // no knockback
    p.takeDamage(-5, combat()); // damage never heals
    EXPECT_EQ(p.health, 18);
}

TEST(PlayerDamage, BadPotionsAndStatusesNeverKill) {
    struct Case {
        int health, amount;
        int want;
        bool hurtRaised;
    };
    const Case cases[] = {
        {10, 50, 1, true}, {10, 9, 1, true}, {10, 3, 7, true}, {1, 50, 1, false}, {10, 0, 10, false},
    };
    // The loss is limited to health - 1. At 1 health, or with an amount of 0, nothing is lost, and
    // then neither the event nor the protection may follow.
    for (const Case& c : cases) {
        Player p = freshPlayer();
        p.health = c.health;
        p.potionDamage(c.amount, combat());
        EXPECT_EQ(p.health, c.want) << c.health << " " << c.amount;
        EXPECT_EQ(p.hasEvent(PlayerEvent::Hurt), c.hurtRaised);
        EXPECT_EQ(p.invulnerable > 0, c.hurtRaised);
        EXPECT_FALSE(p.dead);
    }
    Player q = freshPlayer();
    q.health = 4;
    q.statusDamage(10);
    EXPECT_EQ(q.health, 1);
    // The same floor of 1 as for potions, but silent: no event bit at all is raised.
    EXPECT_EQ(q.events, 0u);
}

TEST(PlayerDamage, HooksPullUnlessTheShieldFacesThem) {
    Player p = freshPlayer();
    p.hanging = p.climbing = true;
    // The source is 40 px to the left, so the pull goes left, towards it. A hit would have pushed
    // the other way.
    EXPECT_TRUE(p.yank(p.centerX() - 40, 200));
    EXPECT_TRUE(p.hasEvent(PlayerEvent::Yanked));
    EXPECT_EQ(p.vx, -200);
    EXPECT_EQ(p.vy, -110);
    EXPECT_FALSE(p.hanging || p.climbing);
    EXPECT_FLOAT_EQ(p.stun, 0.35f);
    p.stun = 1;
    // Events stay set until something clears them, and no step runs here. Without this line the
    // Yanked bit of the first pull would fail the check below.
    p.events = 0;
    p.blocking = true;
    p.facingLeft = true;
    EXPECT_FALSE(p.yank(p.centerX() - 40, 200));
    EXPECT_TRUE(p.hasEvent(PlayerEvent::Blocked));
    EXPECT_FALSE(p.hasEvent(PlayerEvent::Yanked));
    p.blocking = false;
    EXPECT_TRUE(p.yank(p.centerX() + 40, 200));
    EXPECT_EQ(p.vx, 200);
    EXPECT_EQ(p.stun, 1); // a longer stun is kept
}

} // namespace
} // namespace velmor
