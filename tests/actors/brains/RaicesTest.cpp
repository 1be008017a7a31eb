// The roots' creatures: crawlers, the draining slime, the healer, the hopper
// and the bat, stepped on small levels.
#include "actors/brains/Raices.h"

#include "EarlyZonesWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace velmor {
namespace {

using namespace brainworld;

// A table of the expected record for each of the six behaviours: the movement mode, the hop flag
// and the letters hooksOf returns. The crawler and the splitter show just T, while the drainer and
// the healer add D for the hook that heals them, so a hook added to or dropped from a record
// changes its string and fails its row.
TEST(RootsRecords, ModesFlagsAndHooks) {
    struct Case {
        EnemyBehavior behavior;
        int mode;
        bool hop;
        const char* hooks;
    };
    const Case cases[] = {
        {EnemyBehavior::Crawler, kWalkerMode, false, "T"},
        {EnemyBehavior::Splitter, kWalkerMode, false, "T"},
        {EnemyBehavior::Drainer, kWalkerMode, false, "TD"},
        {EnemyBehavior::Healer, kWalkerMode, false, "TD"},
        {EnemyBehavior::Hopper, kWalkerMode, true, "TA"},
        {EnemyBehavior::Bat, kFlyerMode, false, "TA"},
    };
    for (const Case& c : cases) {
        const BehaviorOps& ops = behaviorOps(c.behavior);
        EXPECT_EQ(ops.mode, c.mode) << behaviorKeyword(c.behavior);
        EXPECT_EQ(ops.hop, c.hop) << behaviorKeyword(c.behavior);
        EXPECT_EQ(hooksOf(ops), c.hooks) << behaviorKeyword(c.behavior);
    }
    // The splitter is a crawler until it dies; drainer and healer heal alike.
    EXPECT_TRUE(sameRecord(behaviorOps(EnemyBehavior::Splitter), behaviorOps(EnemyBehavior::Crawler)));
    // Function pointers are compared, so this holds as long as the drainer shares the crawler's
    // think itself; a copy that behaves the same would fail.
    EXPECT_EQ(behaviorOps(EnemyBehavior::Drainer).think, behaviorOps(EnemyBehavior::Crawler).think);
    EXPECT_EQ(behaviorOps(EnemyBehavior::Healer).onDamagedPlayer,
              behaviorOps(EnemyBehavior::Drainer).onDamagedPlayer);
}

TEST(Crawlers, PatrolTheirLedgeAndNeverChase) {
    // The middle piece of floor covers cells 2 to 5, x 32 to 96, with a gap on each side and its
    // top at y 48. A walker set on cell 3 has to turn at both gaps, and the bounds checked below
    // come from that piece.
    const Level level = drawnLevel({
        "..........",
        "..........",
        "..........",
        "#.####.###",
    });
    for (EnemyBehavior behavior : {EnemyBehavior::Crawler, EnemyBehavior::Splitter, EnemyBehavior::Drainer}) {
        EnemyType t = typeOf(behavior);
        t.velocidad = 22;
        Enemy e("baba", t, 3, 2, 0);
        EnemySenses s = sensesOn(level);
        // A player right beside it, on the open side, changes nothing.
        placePlayer(s, 100, 48, true);
        std::set<int> facings;
        // The extremes are gathered over the whole run, since the end state cannot show them. In
        // 12 s at 22 px/s the walker covers about 264 px, several lengths of the 64 px ledge, so
        // it has time to turn at both ends. The huge starting values give way at the first sample.
        float left = 1e9f, right = -1e9f;
        run(e, s, 12, 0, [&](double) {
            facings.insert(e.facing);
            left = std::min(left, e.box.x);
            right = std::max(right, e.box.x + e.box.w);
        });
        EXPECT_EQ(facings.size(), 2u) << behaviorKeyword(behavior);
        EXPECT_FLOAT_EQ(e.box.y + e.box.h, 48) << behaviorKeyword(behavior);
        EXPECT_GE(left, 32) << behaviorKeyword(behavior);
        EXPECT_LE(right, 96) << behaviorKeyword(behavior);
        EXPECT_LT(left, 36) << behaviorKeyword(behavior); // both edges reached
        // These walkers patrol without waking, unlike the healer below, which is awake even with
        // the player hidden.
        EXPECT_FALSE(e.awake) << behaviorKeyword(behavior);
    }
}

TEST(Drainers, HurtingThePlayerHealsUpToTheMaximum) {
    struct Case {
        EnemyBehavior behavior;
        float hp;
        bool dead;
        float expected;
    };
    // The hook is called directly, without a step, so the result is the heal alone. With curacion
    // 2 and a maximum of 7, 3 becomes 5, 6 would become 8 and stops at 7, and a dead drainer stays
    // at 3. The crawler keeps its 3 although its type carries the same healing numbers.
    const Case cases[] = {
        {EnemyBehavior::Drainer, 3, false, 5}, {EnemyBehavior::Drainer, 6, false, 7},
        {EnemyBehavior::Drainer, 7, false, 7}, {EnemyBehavior::Drainer, 3, true, 3},
        {EnemyBehavior::Healer, 3, false, 5},  {EnemyBehavior::Crawler, 3, false, 3},
    };
    for (const Case& c : cases) {
        EnemyType t = typeOf(c.behavior);
        t.vida = 7;
        t.curacion = 2;
        t.curar_cada = 1;
        Enemy e("baba", t, 0);
        e.hp = c.hp;
        e.dead = c.dead;
        e.onDamagedPlayer();
        EXPECT_FLOAT_EQ(e.hp, c.expected) << behaviorKeyword(c.behavior) << " at " << c.hp;
    }
}

TEST(Healers, CallForAGroupHealOnTheirClockSeenOrNot) {
    const Level level = drawnLevel({"..........", "..........", "##########"});
    EnemyType t = typeOf(EnemyBehavior::Healer);
    t.velocidad = 20;
    t.curacion = 1;
    t.curar_grupo = 3;
    t.curar_cada = 1.5f;
    Enemy e("sanador", t, 4, 1, 0);
    EnemySenses s = sensesOn(level); // the player hidden and far away
    // With curar_cada at 1.5 the heals fall at about 1.5, 3 and 4.5 s, and a fourth would come at
    // 6, after the run. The first one at 1.5 shows that a full period passes before the healer
    // calls at all.
    const Raised heals = run(e, s, 5, EnemyEvent::HealGroup);
    EXPECT_EQ(heals.count, 3);
    EXPECT_NEAR(heals.first, 1.5, 0.02);
    EXPECT_TRUE(e.awake);
    EXPECT_NE(e.vx, 0); // and it patrols meanwhile
}

// Shared by both hopper tests: a wait of 1 s, sight of 110 px and 70 px/s across in the air.
// Changing velocidad or salto moves the landing point, and with it the place where the spikes of
// the second test must lie.
EnemyType hopperType() {
    EnemyType t = typeOf(EnemyBehavior::Hopper, 12, 10);
    t.velocidad = 70;
    t.salto = 230;
    t.espera = 1;
    t.vision = 110;
    return t;
}

TEST(Hoppers, JumpAtAPlayerInSightOnTheirLevel) {
    const Level level = drawnLevel({
        "....................",
        "....................",
        "....................",
        "....................",
        "####################",
    });
    // dx is measured from the hopper's centre, and feetAbove lifts the player's feet off the floor
    // at y 64. The rows close in on two limits: 105 px is inside the sight of 110 and 130 is not,
    // and a player 40 px higher still counts as on its level while one 60 px higher does not.
    struct Case {
        const char* name;
        float dx, feetAbove;
        bool visible;
        int jumpDir; // 0: no jump
    };
    const Case cases[] = {
        {"right", 60, 0, true, 1},        {"left", -60, 0, true, -1},  {"just in sight", 105, 0, true, 1},
        {"too far", 130, 0, true, 0},     {"hidden", 60, 0, false, 0}, {"40 px above", 60, 40, true, 1},
        {"60 px above", 60, 60, true, 0},
    };
    for (const Case& c : cases) {
        Enemy e("slime", hopperType(), 8, 3, 0);
        EnemySenses s = sensesOn(level);
        run(e, s, 0.1); // settle on the floor
        ASSERT_TRUE(e.grounded);
        placePlayer(s, e.centerX() + c.dx, 64 - c.feetAbove);
        s.playerVisible = c.visible;
        float vx = 0;
        // The callback stores vx before each check, so after a jump it holds the speed at
        // take-off. A negative result means that the hopper did not leave the floor within 1.5 s,
        // which is what the rows with jumpDir 0 expect.
        const double t = runUntil(e, s, 1.5, [&] {
            vx = e.vx;
            return !e.grounded;
        });
        if (c.jumpDir == 0) {
            EXPECT_LT(t, 0) << c.name;
            continue;
        }
        ASSERT_GT(t, 0) << c.name;
        // Settling used up 0.1 s of the first wait of 0.5 s, so 0.4 s is left and 0.05 s is slack.
        EXPECT_LE(t, 0.45) << c.name; // the first wait was espera / 2 from its placing
        EXPECT_FLOAT_EQ(vx, 70.0f * static_cast<float>(c.jumpDir)) << c.name;
        EXPECT_EQ(e.facing, c.jumpDir) << c.name;
        EXPECT_EQ(e.anim(), "saltar") << c.name;
        // It lands and ground friction stops it: the hop flag.
        runUntil(e, s, 2, [&] { return e.grounded; });
        run(e, s, 0.4);
        EXPECT_FLOAT_EQ(e.vx, 0) << c.name;
        EXPECT_EQ(e.anim(), "idle") << c.name;
    }
}

TEST(Hoppers, DoNotJumpOntoSpikesButStillWait) {
    // Its jump carries it about 54 px; the spikes lie where it would land.
    const Level spiked = drawnLevel({
        "....................",
        "....................",
        "....................",
        "#######^^^##########",
    });
    const Level plain = drawnLevel({
        "....................",
        "....................",
        "....................",
        "####################",
    });
    // The two levels differ just in cells 7 to 9, x 112 to 160. Player, distance and timing are
    // the same, so the spikes alone decide between the refused jump and the real one.
    for (const Level* level : {&spiked, &plain}) {
        Enemy e("slime", hopperType(), 3, 2, 0);
        EnemySenses s = sensesOn(*level);
        placePlayer(s, e.centerX() + 60, 48);
        run(e, s, 0.6); // past its first wait of 0.5 s
        if (level == &spiked) {
            EXPECT_TRUE(e.grounded);
            EXPECT_EQ(e.facing, 1);
            // The jump is refused at 0.5 s and the full wait of 1 s starts there, so at 0.6 s
            // about 0.9 is left.
            EXPECT_NEAR(e.cooldown, 0.9f, 0.03f); // espera began at the refused jump
        } else {
            EXPECT_FALSE(e.grounded);
            EXPECT_GT(e.vx, 0);
        }
    }
}

// The speed is a parameter because one test needs a dive too slow to reach its point in time.
EnemyType batType(float speed = 80) {
    EnemyType t = typeOf(EnemyBehavior::Bat, 12, 9);
    t.velocidad = speed;
    t.espera = 1.5f;
    t.vision = 96;
    return t;
}

// Rock above and below with open air from y 16 to 112: a bat placed on row 1 hangs right under the
// ceiling, and a player with feet at 112 stands on the floor.
Level batCave() {
    return drawnLevel({
        "############",
        "............",
        "............",
        "............",
        "............",
        "............",
        "............",
        "############",
    });
}

TEST(Bats, DiveOnlyAtAPlayerMovingBelowWithinSight) {
    const Level level = batCave();
    // feet is a height in the level, not an offset: 112 is the floor and 14 lies above the bat's
    // top at 16. Each row that must not dive changes a single condition of the first, such as dx
    // 100 against a sight of 96.
    struct Case {
        const char* name;
        float dx, feet;
        bool visible, moving;
        bool dives;
    };
    // The bat hangs at y 16..25 over x 68..80.
    const Case cases[] = {
        {"moving below", 30, 112, true, true, true},   {"standing still", 30, 112, true, false, false},
        {"hidden", 30, 112, false, true, false},       {"above it", 30, 14, true, true, false},
        {"out of sight", 100, 112, true, true, false},
    };
    for (const Case& c : cases) {
        Enemy e("murcielago", batType(), 4, 1, 0);
        EnemySenses s = sensesOn(level);
        placePlayer(s, e.centerX() + c.dx, c.feet, c.moving);
        s.playerVisible = c.visible;
        run(e, s, 0.5);
        EXPECT_EQ(e.phase == kBatDiving, c.dives) << c.name;
        EXPECT_EQ(e.anim(), c.dives ? "volar" : "idle") << c.name;
        if (c.dives) {
            // The dive point is where the top left corner of the bat's 12 x 9 box must be for the
            // box to be centred on the player, hence the 6 and the 4.5 taken off.
            EXPECT_FLOAT_EQ(e.diveX, s.player.x + s.player.w * 0.5f - 6) << c.name;
            EXPECT_FLOAT_EQ(e.diveY, s.player.y + s.player.h * 0.5f - 4.5f) << c.name;
            EXPECT_GT(e.box.y, e.homeY) << c.name; // on its way down
        } else {
            EXPECT_FLOAT_EQ(e.box.x, e.homeX) << c.name;
            EXPECT_FLOAT_EQ(e.box.y, e.homeY) << c.name;
        }
    }
}

TEST(Bats, ADiveEndsAfterTwoSecondsThenTheBatFliesHomeAndWaits) {
    const Level level = batCave();
    // Slow enough that the dive point is not reached within the dive's limit.
    Enemy e("murcielago", batType(30), 4, 1, 0);
    EnemySenses s = sensesOn(level);
    placePlayer(s, e.centerX() + 50, 100, true);
    run(e, s, kStep);
    ASSERT_EQ(e.phase, kBatDiving);
    s.playerMoving = false; // it does not follow the player, only the point
    const double dive = runUntil(e, s, 5, [&] { return e.phase != kBatDiving; });
    EXPECT_NEAR(dive, kBatDiveLimit, 0.02);
    EXPECT_EQ(e.phase, kBatReturning);
    const double back = runUntil(e, s, 10, [&] { return e.phase == kBatHanging; });
    ASSERT_GT(back, 0);
    // It flew home at 0.6 of its speed over the way it had dived.
    EXPECT_FLOAT_EQ(e.box.x, e.homeX);
    EXPECT_FLOAT_EQ(e.box.y, e.homeY);
    EXPECT_FLOAT_EQ(e.cooldown, 1.5f);
    // The dive lasted 2 s at full speed, so the same way at 0.6 of it takes 2 / 0.6, about 3.3 s.
    EXPECT_NEAR(back, 2.0 / kBatReturnShare, 0.2);
    // It waits espera before it can dive again.
    s.playerMoving = true;
    const double again = runUntil(e, s, 3, [&] { return e.phase == kBatDiving; });
    EXPECT_NEAR(again, 1.5, 0.03);
}

TEST(Bats, AKnockBackDriftsThemAwayAndSendsThemHome) {
    const Level level = batCave();
    Enemy e("murcielago", batType(), 4, 3, 0);
    EnemySenses s = sensesOn(level);
    placePlayer(s, e.centerX() + 40, 112, true);
    run(e, s, 0.2);
    ASSERT_EQ(e.phase, kBatDiving);
    const float x = e.box.x;
    // The blow comes from 20 px to its right while it dives to the right, so the push works
    // against the dive.
    e.takeHit(1, e.centerX() + 20, 100, DamageType::Slash, false); // pushed left
    ASSERT_GT(e.stun, 0);
    run(e, s, 0.3);
    EXPECT_EQ(e.phase, kBatReturning);
    EXPECT_LT(e.box.x, x - 10);
    EXPECT_LT(std::fabs(e.vx), 100.0f - 0.25f * kFriction + 1); // slowed by friction
    EXPECT_GT(runUntil(e, s, 6, [&] { return e.phase == kBatHanging; }), 0);

    // Dead or frozen, it does nothing at all.
    for (bool dead : {true, false}) {
        Enemy still("murcielago", batType(), 4, 1, 0);
        // The player is near, below and moving, which is what starts a dive, so staying in place
        // is due to death or freezing alone. The freeze of 2 s outlasts the run of 1 s.
        placePlayer(s, still.centerX() + 20, 112, true);
        if (dead)
            still.dead = true;
        else
            still.freeze(2);
        run(still, s, 1);
        EXPECT_EQ(still.phase, kBatHanging);
        EXPECT_FLOAT_EQ(still.box.y, still.homeY);
    }
}

} // namespace
} // namespace velmor
