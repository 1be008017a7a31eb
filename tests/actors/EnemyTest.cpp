// Enemies: construction from a type, the common step and walker physics on
// small drawn levels, hits, bone piles, the status operations and the
// queries of single behaviours.
#include "actors/Enemy.h"

#include "actors/DrawnLevel.h"
#include "actors/brains/Brain.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace velmor {
namespace {

using test::drawnLevel;

// One frame of a 60 Hz game. The step counts below read as time through it: 30 steps are half a
// second, 120 are two seconds.
constexpr double kStep = 1.0 / 60.0;

// A plain record with numbers chosen for easy sums. An enemy built at the origin has its 12 x 14
// box centred at (6, 7), and half of espera gives a cooldown of 1. Tests that need other values
// change the returned copy before building the enemy.
EnemyType typeOf(EnemyBehavior behavior) {
    EnemyType t;
    t.comportamiento = behavior;
    t.vida = 10;
    t.danio_contacto = 2;
    t.caja_ancho = 12;
    t.caja_alto = 14;
    t.retroceso = 1;
    t.velocidad = 30;
    t.espera = 2;
    t.vision = 100;
    t.energia = 4;
    return t;
}

// The senses keep a pointer to the level, so the level has to outlive them. The player's corner at
// (1000, 1000) lies far outside the small maps and beyond the vision of 100 from typeOf, which
// keeps it out of tests that are not about it.
EnemySenses sensesOn(const Level& level) {
    EnemySenses s;
    s.level = &level;
    s.gravity = 600;
    s.maxFall = 400;
    s.friction = 300;
    s.spikeDamage = 2;
    s.player = {1000, 1000, 8, 14};
    return s;
}

// Repeats the step with unchanged senses, so the player stands still for the whole run.
void run(Enemy& e, const EnemySenses& senses, int steps) {
    for (int i = 0; i < steps; ++i) e.update(kStep, senses);
}

// ---------------------------------------------------------------- building

TEST(Enemy, ConstructionCopiesTheTypeAndNumbersEveryEnemy) {
    const EnemyType type = typeOf(EnemyBehavior::Crawler);
    const Enemy a("babosa", type, 0.5);
    const Enemy b("babosa", type, 0.5);
    // Uids come from a running count, so two enemies built one after the other get neighbouring
    // numbers. The check holds only while no other enemy is built between a and b.
    EXPECT_EQ(b.uid, a.uid + 1);
    const Enemy copy = a;
    // A copy stands for the same enemy and keeps its uid; copying does not draw a new number.
    EXPECT_EQ(copy.uid, a.uid);

    EXPECT_EQ(a.id, "babosa");
    EXPECT_EQ(a.type, type);
    EXPECT_FLOAT_EQ(a.box.w, 12);
    EXPECT_FLOAT_EQ(a.box.h, 14);
    EXPECT_FLOAT_EQ(a.hp, 10);
    EXPECT_FLOAT_EQ(a.maxHp, 10);
    EXPECT_FLOAT_EQ(a.energy, 4);
    EXPECT_DOUBLE_EQ(a.deathDuration, 0.5);
    EXPECT_EQ(a.facing, -1);
    // Swing and gust numbers are compared with these, so the start value must differ from the
    // numbers in use, or the first touch would be taken for a repeat.
    EXPECT_EQ(a.lastSwing, -1);
    EXPECT_EQ(a.lastGust, -1);
    EXPECT_TRUE(a.closed);
    EXPECT_FLOAT_EQ(a.wakeRange, 10);
    EXPECT_EQ(a.stage, 1);
    EXPECT_EQ(a.events, 0u);
}

TEST(Enemy, PlacedAtACellByItsMode) {
    struct Case {
        EnemyBehavior behavior;
        int cellX, cellY;
        float x, y;
        int facing;
        float cooldown;
    };
    // Cells are 16 px wide and the 12 px box is centred in them: cell 3 gives 3 * 16 + 2 = 50. A
    // walker's 14 px box rests on the cell's floor, so row 2 gives 2 * 16 + 2 = 34, while the bat
    // in the same cell starts at 32. Odd columns face right and even ones left.
    const Case cases[] = {
        // Walkers stand on the cell's floor and start half their wait in.
        {EnemyBehavior::Crawler, 3, 2, 50, 34, 1, 1},
        {EnemyBehavior::Crawler, 4, 2, 66, 34, -1, 1},
        // Flyers and anchored enemies hang at the cell's top.
        {EnemyBehavior::Bat, 3, 2, 50, 32, 1, 0},
        {EnemyBehavior::Heart, 0, 5, 2, 80, -1, 0},
        {EnemyBehavior::Crawler, -1, 0, -14, 2, 1, 1},
    };
    for (const Case& c : cases) {
        const Enemy e("x", typeOf(c.behavior), c.cellX, c.cellY, 0);
        SCOPED_TRACE(static_cast<int>(c.behavior) * 100 + c.cellX);
        EXPECT_FLOAT_EQ(e.box.x, c.x);
        EXPECT_FLOAT_EQ(e.box.y, c.y);
        EXPECT_FLOAT_EQ(e.homeX, c.x);
        EXPECT_FLOAT_EQ(e.homeY, c.y);
        EXPECT_EQ(e.facing, c.facing);
        EXPECT_FLOAT_EQ(e.cooldown, c.cooldown);
        // The animation clock starts at an offset set by the column, so neighbours of the same
        // type are not in step: column 3 starts at 0.63, column 4 at 0.84.
        EXPECT_DOUBLE_EQ(e.animClock, c.cellX * 0.21);
    }
}

TEST(Enemy, ThrownEnemyStandsOnTheGivenPointStunned) {
    // The point given is the middle of the feet: 100 - 12 / 2 = 94 across and 50 - 14 = 36 down.
    // The home position is that same corner, not the raw point.
    const Enemy left = Enemy::thrown("cria", typeOf(EnemyBehavior::Crawler), 100, 50, -40, -120, 0);
    EXPECT_FLOAT_EQ(left.box.x, 94);
    EXPECT_FLOAT_EQ(left.box.y, 36);
    EXPECT_FLOAT_EQ(left.homeX, 94);
    EXPECT_FLOAT_EQ(left.homeY, 36);
    EXPECT_FLOAT_EQ(left.vx, -40);
    EXPECT_FLOAT_EQ(left.vy, -120);
    EXPECT_FLOAT_EQ(left.stun, 0.35f);
    EXPECT_EQ(left.facing, -1);
    // Facing follows the sign of the throw's sideways speed, and a throw straight up or down
    // counts as rightwards.
    EXPECT_EQ(Enemy::thrown("cria", typeOf(EnemyBehavior::Crawler), 0, 0, 0, 0, 0).facing, 1);
}

TEST(Enemy, EveryShippedTypeSpawnsAndRunsOnAPlainLevel) {
    EnemyTypeMap types;
    std::vector<std::string> errors;
    // Stops the test when loading fails, since the loop below would otherwise pass over an empty
    // or partial table without checking anything. The first error, if there is one, goes into the
    // message.
    ASSERT_TRUE(
        loadEnemyTypes(test::assetsDir() / "data" / "enemigos.cfg", "data/enemigos.cfg", types, errors))
        << (errors.empty() ? "" : errors[0]);
    ASSERT_FALSE(types.empty());
    const Level level = drawnLevel({
        "##########################",
        "#........................#",
        "#........................#",
        "#........................#",
        "#........................#",
        "#........................#",
        "##########################",
    });
    EnemySenses s = sensesOn(level);
    // The player is about a cell away from the enemy's start in column 6, with its feet at 80 like
    // the floor of row 4. Being close, visible and moving, it gives the behaviours reason to react
    // instead of idling.
    s.player = {120, 66, 8, 14};
    s.playerVisible = true;
    s.playerMoving = true;
    for (const auto& [id, shipped] : types) {
        // The expectations below compare with the scaled record, not the shipped one, because the
        // enemy is built from the scaled one.
        const EnemyType type = scaledForDanger(shipped, 1.5f);
        Enemy e(id, type, 6, 4, 0.5);
        SCOPED_TRACE(id);
        EXPECT_EQ(e.id, id);
        EXPECT_FLOAT_EQ(e.hp, type.vida);
        EXPECT_FLOAT_EQ(e.box.w, type.caja_ancho);
        EXPECT_FLOAT_EQ(e.box.h, type.caja_alto);
        EXPECT_EQ(e.flies(), behaviorOps(type.comportamiento).mode != kWalkerMode);
        // Four seconds, long enough for waits and phases to follow one another. The checks
        // afterwards are loose on purpose: they must hold for every type in the file, whatever its
        // behaviour does.
        for (int i = 0; i < 240; ++i) {
            e.update(kStep, s);
            e.events = 0; // as the room does after every step
        }
        // A NaN or infinity from a division by a zero tuning value would spread into the position
        // and show up here.
        EXPECT_TRUE(std::isfinite(e.box.x) && std::isfinite(e.box.y));
        EXPECT_FALSE(e.gone); // walled in: nobody falls out
        EXPECT_FALSE(e.anim().empty());
    }
}

// ------------------------------------------------------------------- step

TEST(Enemy, SlownessHalvesAndHasteQuickensTheStep) {
    const Level level = drawnLevel({"....", "####"});
    struct Case {
        bool slowed, hasted;
        double factor;
    };
    // The two factors multiply when both apply: 0.5 * 1.35 = 0.675, so a step of 0.1 s advances
    // the clocks by 0.0675 s.
    const Case cases[] = {{false, false, 1.0}, {true, false, 0.5}, {false, true, 1.35}, {true, true, 0.675}};
    for (const Case& c : cases) {
        Enemy e("x", typeOf(EnemyBehavior::Crawler), 1, 0, 0);
        // slowed is a timer in seconds while hasted is a plain flag, so slowness ends by itself
        // during updates.
        e.slowed = c.slowed ? 1.0f : 0.0f;
        e.hasted = c.hasted;
        e.flash = 1;
        const double before = e.animClock;
        e.update(0.1, sensesOn(level));
        EXPECT_NEAR(e.animClock - before, 0.1 * c.factor, 1e-6) << c.slowed << c.hasted;
        // The flash fades on the scaled step like the animation, so a slowed enemy flashes for
        // longer.
        EXPECT_NEAR(e.flash, 1 - 0.1 * c.factor, 1e-6);
        if (c.slowed) {
            EXPECT_NEAR(e.slowed, 0.9f, 1e-6); // the slowness itself runs on the full step
        }
    }
}

TEST(Enemy, TimersRunEvenWithoutALevelButNothingMoves) {
    Enemy e("x", typeOf(EnemyBehavior::Crawler), 2, 0, 0);
    e.frozen = 0.05f;
    e.vy = 100;
    const float y = e.box.y;
    // These senses are left at their defaults and get no level, so update has nothing to collide
    // with.
    EnemySenses blind;
    // The 0.1 s step is longer than the 0.05 s of freezing left, so the timer has to stop at 0 and
    // not at -0.05. If the enemy moved, its speed of 100 would carry it 10 px down.
    e.update(0.1, blind);
    EXPECT_FLOAT_EQ(e.frozen, 0);
    EXPECT_FLOAT_EQ(e.box.y, y);
}

TEST(Enemy, WalkerFallsLandsAndIsStoppedByWalls) {
    const Level level = drawnLevel({
        "........",
        "........",
        "......#.",
        "########",
    });
    // A value past the table gets the default record: a walker with no hooks.
    Enemy e("x", typeOf(static_cast<EnemyBehavior>(kBehaviorCount)), 2, 0, 0);
    // A new enemy is not grounded until a step has tested the floor, even if it was placed on one.
    EXPECT_FALSE(e.grounded);
    // The feet start at 16 and the floor is at 3 * 16 = 48. Falling 32 px at a gravity of 600
    // takes about a third of a second, so 60 steps leave ample time to land and settle.
    run(e, sensesOn(level), 60);
    EXPECT_TRUE(e.grounded);
    EXPECT_FLOAT_EQ(e.box.y + e.box.h, 48);
    EXPECT_FLOAT_EQ(e.vy, 0);

    // Without a think hook the speed stays as given; the wall stops it.
    e.vx = 120;
    // The box's right edge starts at 34 + 12 = 46 and the wall at column 6 begins at 96. At 2 px a
    // step the 50 px take 25 of the 30 steps, and the remaining ones press against the wall.
    run(e, sensesOn(level), 30);
    EXPECT_FLOAT_EQ(e.box.x + e.box.w, 96);
    EXPECT_FLOAT_EQ(e.vx, 0);
}

TEST(Enemy, GroundFrictionSlowsTheStunnedTheDeadAndHoppers) {
    const Level level = drawnLevel({"..........", "##########"});
    struct Case {
        EnemyBehavior behavior;
        bool stunned, dead;
        bool slows;
    };
    const Case cases[] = {
        {EnemyBehavior::Crawler, false, false, false},
        {EnemyBehavior::Crawler, true, false, true},
        {EnemyBehavior::Crawler, false, true, true},
        {EnemyBehavior::Hopper, false, false, true},
    };
    for (const Case& c : cases) {
        Enemy e("x", typeOf(c.behavior), 1, 0, 0);
        // The enemy is placed with its feet on the floor, but grounded is set by the step, and
        // friction needs it.
        run(e, sensesOn(level), 2); // land
        ASSERT_TRUE(e.grounded);
        // 30 equals the velocidad from typeOf, so a crawler walking at its own pace also reads 30
        // after the step.
        e.vx = 30;
        e.stun = c.stunned ? 1.0f : 0.0f;
        e.dead = c.dead;
        e.update(kStep, sensesOn(level));
        // A friction of 300 takes 300 / 60 = 5 off the speed in one step, hence 25. The hopper
        // slows without being stunned or dead, unlike the crawler.
        EXPECT_NEAR(e.vx, c.slows ? 25.0f : 30.0f, 1e-4)
            << static_cast<int>(c.behavior) << c.stunned << c.dead;
    }
    // Friction never turns the slide round.
    Enemy e("x", typeOf(EnemyBehavior::Crawler), 1, 0, 0);
    run(e, sensesOn(level), 2);
    e.stun = 1;
    // The speed of 2 is less than the 5 that friction takes in a step. Without a stop at zero the
    // enemy would end up sliding the other way at 3.
    e.vx = -2;
    e.update(kStep, sensesOn(level));
    EXPECT_FLOAT_EQ(e.vx, 0);
}

TEST(Enemy, FrozenWalkerFallsButDoesNotSlide) {
    const Level level = drawnLevel({"......", "......", "######"});
    Enemy e("x", typeOf(EnemyBehavior::Crawler), 2, 0, 0);
    e.freeze(5);
    // Set after freeze, which clears the sideways speed itself. This way the test shows that the
    // step also holds a frozen walker still, for instance when something pushes it later.
    e.vx = 100;
    const float x = e.box.x;
    // Half a second covers the 16 px fall, which takes about 0.23 s, and stays well within the 5 s
    // of freezing.
    run(e, sensesOn(level), 30);
    EXPECT_FLOAT_EQ(e.box.x, x);
    EXPECT_FLOAT_EQ(e.vx, 0);
    EXPECT_TRUE(e.grounded);
}

TEST(Enemy, WalkerLostBelowTheLevelIsGone) {
    const Level level = drawnLevel({"....", "##.#"});
    Enemy e("x", typeOf(EnemyBehavior::Crawler), 2, 0, 0);
    int steps = 0;
    // The step limit keeps a walker that never falls out from hanging the test; the check on gone
    // then reports it.
    while (!e.gone && steps < 200) {
        e.update(kStep, sensesOn(level));
        ++steps;
    }
    EXPECT_TRUE(e.gone);
    EXPECT_FALSE(e.dead);
    // Leaving the level is not a death: gone is set without dead, so there is no death to consume.
    EXPECT_FALSE(e.consumeDeath());
    // The level is two rows high. The enemy goes once its top is more than 32 px below the bottom
    // edge, at 2 * 16 + 32 = 64, so it is well out of the map before it disappears.
    EXPECT_GT(e.box.y, 2 * 16 + 32);
}

TEST(Enemy, SpikesBounceAgainstTheMotionAndRestHalfASecond) {
    struct Case {
        float vx;
        int facing;
        float expectVx;
        int expectFacing;
    };
    // The bounce of 70 runs against the sideways speed, and against the facing when there is no
    // speed. The enemy turns to face the way it is thrown: moving right at 50, it leaves at -70
    // facing left.
    const Case cases[] = {{50, 1, -70, -1}, {-50, 1, 70, 1}, {0, 1, -70, -1}, {0, -1, 70, 1}};
    for (const Case& c : cases) {
        Enemy e("x", typeOf(EnemyBehavior::Crawler), 0);
        e.vx = c.vx;
        e.facing = c.facing;
        e.hitBySpikes(3);
        EXPECT_FLOAT_EQ(e.vx, c.expectVx);
        EXPECT_FLOAT_EQ(e.vy, -190);
        EXPECT_EQ(e.facing, c.expectFacing);
        EXPECT_FLOAT_EQ(e.hp, 7);
        EXPECT_FLOAT_EQ(e.stun, 0.35f);
        EXPECT_FLOAT_EQ(e.flash, 0.1f);
        EXPECT_FLOAT_EQ(e.spikeCooldown, 0.5f);
    }

    // Deep spikes: the bounce stays inside them, yet the next hurt waits.
    const Level level = drawnLevel({
        "^^^^^^^^^^",
        "^^^^^^^^^^",
        "^^^^^^^^^^",
        "^^^^^^^^^^",
        "##########",
    });
    Enemy e("x", typeOf(EnemyBehavior::Crawler), 3, 3, 0);
    e.facing = 1;
    // This step takes the spikeDamage of 2 from the senses, unlike the direct calls above that
    // pass 3. Rising at 190 against a gravity of 600 lifts the enemy about 190 * 190 / 1200 = 30
    // px, from feet at 64 to about 34, which is still among the spikes.
    e.update(kStep, sensesOn(level));
    EXPECT_FLOAT_EQ(e.hp, 8);
    EXPECT_FLOAT_EQ(e.vx, -70); // stood still facing right
    // With the first step this makes 29, or 0.48 s, just short of the 0.5 s rest. Without the rest
    // the enemy would lose health on each step it spends in the spikes.
    run(e, sensesOn(level), 28);
    EXPECT_FLOAT_EQ(e.hp, 8);
    // Now 33 steps have passed, so the rest has ended and exactly one more hurt fits in: 8 - 2 =
    // 6.
    run(e, sensesOn(level), 4);
    EXPECT_FLOAT_EQ(e.hp, 6);
}

TEST(Enemy, SpikesCanKill) {
    Enemy e("x", typeOf(EnemyBehavior::Crawler), 0);
    e.hp = 1;
    e.hitBySpikes(3);
    EXPECT_TRUE(e.dead);
    // Health stops at 0 and does not go to 1 - 3 = -2.
    EXPECT_FLOAT_EQ(e.hp, 0);
    // The first call reports the death and marks it as taken, so whoever asks on every step
    // handles it once.
    EXPECT_TRUE(e.consumeDeath());
    EXPECT_FALSE(e.consumeDeath());
}

TEST(Enemy, DormantEnemyWakesOnlyForAVisiblePlayerNearby) {
    const Level level = drawnLevel({"..........", "##########"});
    struct Case {
        bool visible;
        float playerX, playerY; // the player's box corner; the enemy's box is at (50, 2)
        bool wakes;
    };
    // The enemy's box spans 50 to 62, so a player at 72 leaves a gap of 10, and one at 32 with its
    // width of 8 ends at 40 and leaves 10 as well. The range includes its limit. The vertical test
    // compares centres and does not: both boxes are 14 high, so a corner at 15 puts the centres 13
    // apart, and 16 puts them 14 apart.
    const Case cases[] = {
        {true, 72, 2, true},   // gap 10: at the wake range
        {true, 73, 2, false},  // gap 11
        {false, 62, 2, false}, // hidden right beside it
        {true, 32, 2, true},   // on the left, gap 10
        {true, 62, 15, true},  // centres 13 apart vertically: under its height
        {true, 62, 16, false}, // 14 apart: not under
    };
    for (const Case& c : cases) {
        Enemy e("x", typeOf(EnemyBehavior::Crawler), 3, 0, 0);
        e.dormant = true;
        // A leftover speed that the dormant step has to clear. Even the step that wakes the enemy
        // does not move it, so the position check holds for all the cases.
        e.vx = 40;
        EnemySenses s = sensesOn(level);
        s.player = {c.playerX, c.playerY, 8, 14};
        s.playerVisible = c.visible;
        const float x = e.box.x;
        e.update(kStep, s);
        EXPECT_EQ(!e.dormant, c.wakes) << c.playerX << "," << c.playerY << " " << c.visible;
        EXPECT_FLOAT_EQ(e.box.x, x);
        EXPECT_FLOAT_EQ(e.vx, 0);
    }
}

TEST(Enemy, DeadEnemyCountsItsDeath) {
    const Level level = drawnLevel({"....", "####"});
    Enemy e("x", typeOf(EnemyBehavior::Crawler), 1, 0, 0.4);
    e.takeHit(100, 0, 0, DamageType::Slash, false);
    ASSERT_TRUE(e.dead);
    // Runs 0.5 s, past the death duration of 0.4. The clock keeps counting beyond the duration,
    // and the animation stays on the death.
    run(e, sensesOn(level), 30);
    EXPECT_NEAR(e.deathClock, 0.5, 1e-6);
    EXPECT_EQ(e.anim(), "morir");
}

// -------------------------------------------------------------------- hits

TEST(Enemy, TakeHitDamagesStunsAndPushes) {
    struct Case {
        const char* name;
        EnemyBehavior behavior;
        float retroceso;
        bool frozen, steadfast;
        float sourceX; // the enemy's centre is at 6
        float expectVx, expectVy, expectStun;
    };
    // A push of 50 gives 50 sideways, away from the source, and half of that upwards. Both are
    // scaled by retroceso: 0.5 gives 25 and -12.5. A source exactly at the centre pushes right.
    // The frozen and the steadfast are stunned but not moved; the boss is moved but not stunned.
    const Case cases[] = {
        {"from the left", EnemyBehavior::Crawler, 1, false, false, 0, 50, -25, 0.35f},
        {"from the right", EnemyBehavior::Crawler, 1, false, false, 20, -50, -25, 0.35f},
        {"from the centre", EnemyBehavior::Crawler, 1, false, false, 6, 50, -25, 0.35f},
        {"heavy", EnemyBehavior::Crawler, 0.5f, false, false, 0, 25, -12.5f, 0.35f},
        {"never pushed", EnemyBehavior::Crawler, 0, false, false, 0, 0, 0, 0.35f},
        {"frozen", EnemyBehavior::Crawler, 1, true, false, 0, 0, 0, 0.35f},
        {"steadfast", EnemyBehavior::Crawler, 1, false, true, 0, 0, 0, 0.35f},
        {"boss", EnemyBehavior::Troll, 1, false, false, 0, 50, -25, 0},
    };
    for (const Case& c : cases) {
        EnemyType type = typeOf(c.behavior);
        type.retroceso = c.retroceso;
        Enemy e("x", type, 0);
        // The hit has to wake a sleeping enemy at once, without waiting for the step that looks
        // for the player.
        e.dormant = true;
        if (c.frozen) e.frozen = 2;
        e.steadfast = c.steadfast;
        // The result tells whether this hit killed. Here 10 - 3 = 7 is left, so it is false
        // although the hit landed.
        EXPECT_FALSE(e.takeHit(3, c.sourceX, 50, DamageType::Fire, true)) << c.name;
        EXPECT_FLOAT_EQ(e.hp, 7) << c.name;
        EXPECT_FLOAT_EQ(e.flash, 0.1f) << c.name;
        EXPECT_FLOAT_EQ(e.stun, c.expectStun) << c.name;
        EXPECT_FLOAT_EQ(e.vx, c.expectVx) << c.name;
        EXPECT_FLOAT_EQ(e.vy, c.expectVy) << c.name;
        EXPECT_TRUE(e.awake) << c.name;
        EXPECT_FALSE(e.dormant) << c.name;
        EXPECT_EQ(e.lastDamage, DamageType::Fire) << c.name;
        EXPECT_TRUE(e.lastHitBreaksGuard) << c.name;
    }
}

TEST(Enemy, LethalHitKillsOnceAndThawsTheEnemy) {
    Enemy e("x", typeOf(EnemyBehavior::Crawler), 0);
    e.frozen = 3;
    EXPECT_TRUE(e.takeHit(25, 0, 0, DamageType::Slash, false));
    EXPECT_TRUE(e.dead);
    EXPECT_FLOAT_EQ(e.hp, 0);
    // Death ends the freezing, which would otherwise still apply to the corpse.
    EXPECT_FLOAT_EQ(e.frozen, 0);
    // A dead enemy records the hit's type and nothing else.
    e.flash = 0;
    // Returning false for a dead enemy keeps one kill from being counted twice when several hits
    // land on it.
    EXPECT_FALSE(e.takeHit(25, 0, 0, DamageType::Ice, false));
    EXPECT_EQ(e.lastDamage, DamageType::Ice);
    EXPECT_FLOAT_EQ(e.flash, 0);
}

TEST(Enemy, NegativeOrUndefinedDamageNeverHeals) {
    // Subtracting -5 would raise the health from 4 to 9. A NaN would make it NaN, and since
    // comparisons with NaN are false, such an enemy could not reach the test for death either.
    for (float amount : {-5.0f, std::nanf("")}) {
        Enemy e("x", typeOf(EnemyBehavior::Crawler), 0);
        e.hp = 4;
        EXPECT_FALSE(e.takeHit(amount, 0, 0, DamageType::Slash, false));
        EXPECT_FLOAT_EQ(e.hp, 4);
    }
}

TEST(Enemy, BonePileReassemblesThenDiesForGood) {
    const Level level = drawnLevel({"......", "######"});
    EnemyType type = typeOf(EnemyBehavior::Skeleton);
    type.rearmar = 2;
    type.rearmes = 1;
    Enemy e("esqueleto", type, 2, 0, 0.5);
    run(e, sensesOn(level), 2);
    // The speed and the phase are set so that the collapse has something to clear: the bones must
    // neither slide on nor resume an attack.
    e.vx = 40;
    e.phase = 3;

    // The blow is lethal, yet it returns false because the collapse into bones is not a kill.
    // Health is 0 while dead stays false, so code that looks for the dead must use the flag and
    // not the health.
    EXPECT_FALSE(e.takeHit(50, 0, 0, DamageType::Slash, false));
    EXPECT_TRUE(e.bonePile);
    EXPECT_FALSE(e.dead);
    EXPECT_FLOAT_EQ(e.hp, 0);
    EXPECT_FLOAT_EQ(e.vx, 0);
    EXPECT_EQ(e.phase, 0);
    EXPECT_FLOAT_EQ(e.boneTimer, 2);
    EXPECT_EQ(e.anim(), "huesos");
    EXPECT_EQ(e.contactDamage(), 0);
    Box strike;
    EXPECT_FALSE(e.attackBox(strike));

    // Only a blunt blow breaks bones; anything else just flashes them.
    EXPECT_FALSE(e.takeHit(50, 0, 0, DamageType::Slash, false));
    EXPECT_TRUE(e.bonePile);
    EXPECT_FLOAT_EQ(e.flash, 0.05f);

    // 119 steps are 1.98 s, just under the 2 s of rearmar. The two steps after them cross the
    // limit.
    run(e, sensesOn(level), 119);
    EXPECT_TRUE(e.bonePile);
    run(e, sensesOn(level), 2);
    EXPECT_FALSE(e.bonePile);
    EXPECT_EQ(e.rebuilds, 1);
    EXPECT_FLOAT_EQ(e.hp, e.maxHp);
    // The rebuilding phase has only just begun, and during it the skeleton still does no contact
    // damage.
    EXPECT_GT(e.reassembling, 0.55f);
    EXPECT_EQ(e.anim(), "rearmar");
    EXPECT_EQ(e.contactDamage(), 0);
    // 40 steps are 0.67 s, enough to run out the rebuilding timer. After that the touch hurts
    // again.
    run(e, sensesOn(level), 40);
    EXPECT_FLOAT_EQ(e.reassembling, 0);
    EXPECT_EQ(e.contactDamage(), 2);

    // The one rebuild allowed by rearmes is used up, so the same blow now kills and returns true.
    EXPECT_TRUE(e.takeHit(50, 0, 0, DamageType::Slash, false));
    EXPECT_TRUE(e.dead);
    EXPECT_FALSE(e.bonePile);
}

TEST(Enemy, BluntBlowDestroysABonePileOutright) {
    EnemyType type = typeOf(EnemyBehavior::Skeleton);
    type.rearmar = 2;
    type.rearmes = 3;
    Enemy e("esqueleto", type, 0);
    e.takeHit(50, 0, 0, DamageType::Slash, false);
    ASSERT_TRUE(e.bonePile);
    // The amount hardly matters here: the pile has no health left, and it is the damage type that
    // decides.
    EXPECT_TRUE(e.takeHit(0.1f, 0, 0, DamageType::Blunt, false));
    EXPECT_TRUE(e.dead);
    EXPECT_FALSE(e.bonePile);
    // The death clock starts from zero, so the death animation plays from its beginning.
    EXPECT_DOUBLE_EQ(e.deathClock, 0);
}

TEST(Enemy, RebuildsAreCountedByTheRoundedRearmes) {
    struct Case {
        float rearmes;
        int collapses;
    };
    // rearmes is a float from the type and is rounded to a whole number of rebuilds: 2.4 allows 2
    // collapses, 2.5 allows 3. The next lethal hit kills.
    const Case cases[] = {{1, 1}, {2.4f, 2}, {2.5f, 3}};
    for (const Case& c : cases) {
        EnemyType type = typeOf(EnemyBehavior::Skeleton);
        type.rearmar = 1;
        type.rearmes = c.rearmes;
        Enemy e("x", type, 0);
        int collapses = 0;
        // The limit of 10 ends the loop if the enemy kept collapsing without dying, and the check
        // on dead below then fails.
        for (int i = 0; i < 10 && !e.dead; ++i) {
            e.takeHit(50, 0, 0, DamageType::Slash, false);
            if (e.bonePile) {
                ++collapses;
                e.bonePile = false; // skip the wait, as reassembling would
                e.rebuilds += 1;
                e.hp = e.maxHp;
            }
        }
        EXPECT_EQ(collapses, c.collapses) << c.rearmes;
        EXPECT_TRUE(e.dead);
    }
}

// ---------------------------------------------------- the other operations

TEST(Enemy, FreezeQuakeCorrodeAndPull) {
    // freeze stops walkers sideways and flyers in both axes.
    Enemy walker("x", typeOf(EnemyBehavior::Crawler), 0);
    walker.vx = walker.vy = 50;
    walker.freeze(2);
    // A shorter freeze does not cut a longer one: the larger of the remaining and the new time
    // counts.
    walker.freeze(1);
    EXPECT_FLOAT_EQ(walker.frozen, 2);
    EXPECT_FLOAT_EQ(walker.vx, 0);
    // The walker keeps its vertical speed so that it can go on falling while frozen, whereas the
    // bat is left hanging in the air.
    EXPECT_FLOAT_EQ(walker.vy, 50);
    Enemy bat("x", typeOf(EnemyBehavior::Bat), 0);
    bat.vx = bat.vy = 50;
    bat.freeze(1);
    EXPECT_FLOAT_EQ(bat.vy, 0);
    Enemy corpse("x", typeOf(EnemyBehavior::Crawler), 0);
    corpse.dead = true;
    corpse.freeze(1);
    EXPECT_FLOAT_EQ(corpse.frozen, 0);

    struct QuakeCase {
        EnemyBehavior behavior;
        bool grounded, bonePile, dead;
        bool stunned;
    };
    // A quake reaches only enemies that stand on the ground, are alive and are not a bone pile.
    // The colossus withstands it even so, and the beetle is also turned on its back.
    const QuakeCase quakes[] = {
        {EnemyBehavior::Crawler, true, false, false, true},
        {EnemyBehavior::Crawler, false, false, false, false},
        {EnemyBehavior::Crawler, true, true, false, false},
        {EnemyBehavior::Crawler, true, false, true, false},
        {EnemyBehavior::Colossus, true, false, false, false},
        {EnemyBehavior::Beetle, true, false, false, true},
    };
    for (const QuakeCase& q : quakes) {
        Enemy e("x", typeOf(q.behavior), 0);
        e.grounded = q.grounded;
        e.bonePile = q.bonePile;
        e.dead = q.dead;
        e.vx = 20;
        // The stun and the speed start above zero, so an enemy the quake passes over must show
        // both unchanged, not merely at zero.
        e.stun = 0.5f;
        e.quake(1.5f);
        EXPECT_FLOAT_EQ(e.stun, q.stunned ? 1.5f : 0.5f) << static_cast<int>(q.behavior);
        EXPECT_FLOAT_EQ(e.vx, q.stunned ? 0.0f : 20.0f);
        EXPECT_FLOAT_EQ(e.flipped, q.behavior == EnemyBehavior::Beetle ? 3.0f : 0.0f);
    }

    Enemy shield("x", typeOf(EnemyBehavior::ShieldBearer), 0);
    shield.armor = 2;
    // Corroding breaks the shield and takes one piece of armour, 2 to 1, which is counted in
    // piecesToDrop.
    shield.corrode();
    EXPECT_TRUE(shield.shieldBroken);
    EXPECT_EQ(shield.armor, 1);
    EXPECT_EQ(shield.piecesToDrop, 1);
    EXPECT_FLOAT_EQ(shield.flash, 0.1f);
    Enemy beetle("x", typeOf(EnemyBehavior::Beetle), 0);
    beetle.flipped = 5;
    beetle.corrode();
    // The beetle's longer time on its back is not shortened. It has no shield or armour piece to
    // lose.
    EXPECT_FLOAT_EQ(beetle.flipped, 5);
    EXPECT_FALSE(beetle.shieldBroken);
    EXPECT_EQ(beetle.piecesToDrop, 0);

    struct PullCase {
        EnemyBehavior behavior;
        float retroceso;
        float x; // the enemy's centre is at 6
        float expectVx;
    };
    // The target point is compared with the centre at 6: a target at 6 pulls right and one at 5
    // pulls left, at 220 either way. An enemy with a retroceso of 0 stays in place, as the boss
    // does.
    const PullCase pulls[] = {
        {EnemyBehavior::Crawler, 1, 6, 220},
        {EnemyBehavior::Crawler, 1, 5, -220},
        {EnemyBehavior::Crawler, 0, 50, 0},
        {EnemyBehavior::Ferryman, 1, 50, 0}, // a boss is not moved
    };
    for (const PullCase& p : pulls) {
        EnemyType type = typeOf(p.behavior);
        type.retroceso = p.retroceso;
        Enemy e("x", type, 0);
        e.pull(p.x);
        // knockDown is set even for enemies that the pull does not move.
        EXPECT_TRUE(e.knockDown);
        EXPECT_FLOAT_EQ(e.vx, p.expectVx);
        // An expected sideways speed of 0 marks the cases that are not moved, and those get
        // neither the hop nor the stun.
        EXPECT_FLOAT_EQ(e.vy, p.expectVx == 0 ? 0.0f : -90.0f);
        EXPECT_FLOAT_EQ(e.stun, p.expectVx == 0 ? 0.0f : 0.35f);
    }
}

TEST(Enemy, HealSpitDeathAndOneTouchPerSwingOrGust) {
    Enemy e("x", typeOf(EnemyBehavior::Crawler), 0);
    e.hp = 7;
    EXPECT_FLOAT_EQ(e.heal(2), 2);
    // heal returns what was really restored. From 9 only 1 of the 5 fits below the maximum of 10.
    EXPECT_FLOAT_EQ(e.heal(5), 1);
    EXPECT_FLOAT_EQ(e.hp, 10);

    float vx = 0, vy = 0;
    EXPECT_FALSE(e.consumeSpit(vx, vy));
    e.shotVx = 30;
    e.shotVy = -40;
    e.raise(EnemyEvent::Shot | EnemyEvent::Puff);
    // Taking the shot copies its speed out and clears the Shot bit alone, so a second call finds
    // nothing.
    EXPECT_TRUE(e.consumeSpit(vx, vy));
    EXPECT_FLOAT_EQ(vx, 30);
    EXPECT_FLOAT_EQ(vy, -40);
    EXPECT_FALSE(e.consumeSpit(vx, vy));
    EXPECT_EQ(e.events, EnemyEvent::Puff); // other requests stay for the room

    EXPECT_TRUE(e.registerSwing(4));
    EXPECT_FALSE(e.registerSwing(4));
    EXPECT_TRUE(e.registerSwing(5));
    EXPECT_TRUE(e.registerGust(4)); // swings and gusts are counted apart
    EXPECT_FALSE(e.registerGust(4));

    EXPECT_FALSE(e.consumeDeath());
    e.dead = true;
    EXPECT_FLOAT_EQ(e.heal(5), 0);
    EXPECT_TRUE(e.consumeDeath());
    EXPECT_FALSE(e.consumeDeath());
}

TEST(Enemy, ContactDamageIsTheRoundedTouchDamage) {
    struct Case {
        float danio;
        int expected;
    };
    // Halves round up, so 2.5 gives 3. A value too large for an int stops at the largest int,
    // since converting an out-of-range float to int is undefined in C++.
    const Case cases[] = {{2.4f, 2}, {2.5f, 3}, {0, 0}, {1e12f, 2147483647}};
    for (const Case& c : cases) {
        EnemyType type = typeOf(EnemyBehavior::Crawler);
        type.danio_contacto = c.danio;
        EXPECT_EQ(Enemy("x", type, 0).contactDamage(), c.expected) << c.danio;
    }
}

TEST(Enemy, BruteStrikeBoxOnlyWhileAbleToStrike) {
    EnemyType type = typeOf(EnemyBehavior::Troll);
    type.alcance = 20;
    Enemy e("trol", type, 0);
    // This phase and timer put the troll inside its strike. They are set by hand, so no level or
    // player is needed to reach it.
    e.phase = 3;
    e.phaseTimer = 0.3f;
    Box strike;
    EXPECT_TRUE(e.attackBox(strike));
    e.frozen = 1;
    EXPECT_FALSE(e.attackBox(strike));
    // Cleared again so that the next check fails because of death alone.
    e.frozen = 0;
    e.dead = true;
    EXPECT_FALSE(e.attackBox(strike));
    Enemy crawler("x", typeOf(EnemyBehavior::Crawler), 0);
    crawler.phase = 3;
    crawler.phaseTimer = 0.3f;
    EXPECT_FALSE(crawler.attackBox(strike)); // no hook, no strike
}

TEST(Enemy, FliesArmoredAndAnimationDefaults) {
    EXPECT_FALSE(Enemy("x", typeOf(EnemyBehavior::Crawler), 0).flies());
    EXPECT_TRUE(Enemy("x", typeOf(EnemyBehavior::Bat), 0).flies());
    EXPECT_TRUE(Enemy("x", typeOf(EnemyBehavior::Wisp), 0).flies());
    EXPECT_FALSE(Enemy("x", typeOf(EnemyBehavior::Crawler), 0).armored());
    EXPECT_EQ(Enemy("x", typeOf(EnemyBehavior::Crawler), 0).anim(), "idle");
    Enemy troll("trol", typeOf(EnemyBehavior::Troll), 0);
    troll.phase = 2;
    EXPECT_EQ(troll.anim(), "preparar");
}

// ------------------------------------------------- queries of one behaviour

TEST(Enemy, BellQueries) {
    Enemy ringer("campanero", typeOf(EnemyBehavior::BellRinger), 0);
    ringer.homeX = 100;
    ringer.homeY = 80;
    ringer.bellState = 1;
    float x = 0, y = 0;
    EXPECT_EQ(ringer.greatBell(x, y), 1);
    // In state 1 the bell's place is worked out from the home position: 100 + 12 / 2 = 106 across
    // and 80 - 48 = 32 up, which is three cells above. In state 3 it is read from bellX and bellY.
    EXPECT_FLOAT_EQ(x, 106);
    EXPECT_FLOAT_EQ(y, 32);
    ringer.bellState = 3;
    ringer.bellX = 7;
    ringer.bellY = 9;
    EXPECT_EQ(ringer.greatBell(x, y), 3);
    EXPECT_FLOAT_EQ(x, 7);
    EXPECT_FLOAT_EQ(y, 9);
    ringer.dead = true;
    EXPECT_EQ(ringer.greatBell(x, y), 0);
    Enemy other("x", typeOf(EnemyBehavior::Crawler), 0);
    other.bellState = 2;
    // The behaviour decides and not just the field: a crawler with a bellState still has no bell.
    EXPECT_EQ(other.greatBell(x, y), 0);

    ringer.box.x = 20;
    ringer.box.y = 30;
    ringer.facing = -1;
    ringer.bellHand(x, y);
    // The hand is at the box's edge on the facing side, 20 on the left and 20 + 12 = 32 on the
    // right, and 10 px below the top. It is answered even though the ringer is dead by now.
    EXPECT_FLOAT_EQ(x, 20);
    EXPECT_FLOAT_EQ(y, 40);
    ringer.facing = 1;
    ringer.bellHand(x, y);
    EXPECT_FLOAT_EQ(x, 32);
}

TEST(Enemy, WardenQueries) {
    EnemyType type = typeOf(EnemyBehavior::Wardens);
    type.alcance = 20;
    Enemy w("carceleros", type, 0);
    w.actionClock = 1.25f;
    EXPECT_FALSE(w.sweeping());
    // actionClock already holds 1.25, but it counts as sweep time only during the sweep phase and
    // reads 0 otherwise.
    EXPECT_FLOAT_EQ(w.sweepClock(), 0);
    w.phase = 25;
    EXPECT_TRUE(w.sweeping());
    EXPECT_FLOAT_EQ(w.sweepClock(), 1.25f);
    Enemy other("x", typeOf(EnemyBehavior::Crawler), 0);
    other.phase = 25;
    EXPECT_FALSE(other.sweeping());

    float x = 0, y = 0;
    EXPECT_FALSE(w.spinTip(x, y)); // stage 1
    w.stage = 3;
    w.chainAngle = 0;
    ASSERT_TRUE(w.spinTip(x, y));
    // At angle 0 the tip is 32 px to the right of the centre at 6, at 35% of the box height: 0.35
    // * 14 = 4.9.
    EXPECT_FLOAT_EQ(x, 6 + 32);
    EXPECT_FLOAT_EQ(y, 0.35f * 14);
    w.chainAngle = static_cast<float>(std::numbers::pi / 2);
    ASSERT_TRUE(w.spinTip(x, y));
    EXPECT_NEAR(x, 6, 1e-4);
    // A quarter turn puts the tip below that point by 32 * 0.55 = 17.6 px, not 32. The path is a
    // flattened ellipse, so the reach depends on the angle.
    EXPECT_NEAR(y, 0.35f * 14 + 32 * 0.55f, 1e-4);
    w.bonePile = true;
    EXPECT_FALSE(w.spinTip(x, y));
}

TEST(Enemy, HeartQueries) {
    EnemyType type = typeOf(EnemyBehavior::Heart);
    type.vida = 90;
    type.subida = 3;
    Enemy heart("corazon", type, 4, 10, 0);
    EXPECT_FLOAT_EQ(heart.homeY, 160);
    heart.resumeRising();
    EXPECT_TRUE(heart.awake);
    EXPECT_FLOAT_EQ(heart.cooldown, 1.5f);
    // Health is cut to 90 / 3 * 0.995 = 29.85, just below a third of the maximum. Health already
    // lower than that is kept, as the next check shows.
    EXPECT_NEAR(heart.hp, 90.0f / 3 * 0.995f, 1e-4);
    heart.hp = 10;
    heart.resumeRising();
    EXPECT_FLOAT_EQ(heart.hp, 10); // never raised

    EXPECT_FALSE(heart.heartArrived()); // stage 1
    heart.stage = 3;
    EXPECT_FALSE(heart.heartArrived());
    // A subida of 3 cells puts the goal 48 px above home, at 160 - 48 = 112. Being 1 px off still
    // counts as arrived, 1.5 px past it does not.
    heart.box.y = 160 - 48 + 1;
    EXPECT_TRUE(heart.heartArrived());
    heart.box.y = 160 - 48 - 1.5f;
    EXPECT_FALSE(heart.heartArrived());

    Enemy other("x", typeOf(EnemyBehavior::Crawler), 0);
    other.hp = 10;
    other.resumeRising();
    EXPECT_FALSE(other.awake);
    EXPECT_FLOAT_EQ(other.hp, 10);
}

TEST(Enemy, ThroneQueries) {
    Enemy first("primero", typeOf(EnemyBehavior::TheFirst), 0);
    first.homeX = 100;
    first.box.x = 100;
    EXPECT_FALSE(first.unblockableStrike());
    first.phase = 42;
    EXPECT_TRUE(first.unblockableStrike());
    Enemy other("x", typeOf(EnemyBehavior::Crawler), 0);
    other.phase = 42;
    EXPECT_FALSE(other.unblockableStrike());

    // In this phase distance from home decides, on both sides. 148 is exactly 48 px away and does
    // not count; 149 and 51 are 49 px away and do.
    first.phase = 46;
    first.box.x = 148;
    EXPECT_FALSE(first.fallenAway());
    first.box.x = 149;
    EXPECT_TRUE(first.fallenAway());
    first.box.x = 51;
    EXPECT_TRUE(first.fallenAway());
    first.dead = true;
    EXPECT_FALSE(first.fallenAway());
}

} // namespace
} // namespace velmor
