// The fungal creatures: the spore-puffer, the spitting toad and the zombie.
#include "actors/brains/Micelio.h"

#include "EarlyZonesWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace brainworld;

TEST(MyceliumRecords, ModesFlagsAndHooks) {
    for (EnemyBehavior b : {EnemyBehavior::Sporer, EnemyBehavior::Toad, EnemyBehavior::Zombie}) {
        const BehaviorOps& ops = behaviorOps(b);
        EXPECT_EQ(ops.mode, kWalkerMode) << behaviorKeyword(b);
        EXPECT_FALSE(ops.hop) << behaviorKeyword(b);
        EXPECT_EQ(hooksOf(ops), "TA") << behaviorKeyword(b);
    }
    // The eyed root has the toad's record, so the toad tests below cover its brain too.
    EXPECT_TRUE(sameRecord(behaviorOps(EnemyBehavior::EyedRoot), behaviorOps(EnemyBehavior::Toad)));
}

// The solid row is the fourth, so the floor's surface is at y 48, the foot height used throughout.
Level floor() {
    return drawnLevel({
        "....................",
        "....................",
        "....................",
        "####################",
    });
}

// With an espera of 1.2 s the first puff comes at 0.6 + 0.45 = 1.05 s, then at 2.25, 3.45 and
// 4.65, which makes four in 5 s. The wait therefore runs from the start of one release to the
// start of the next, not from the puff.
TEST(Sporers, StandStillAndPuffOncePerWaitWhileThePlayerIsNear) {
    const Level level = floor();
    EnemyType t = typeOf(EnemyBehavior::Sporer);
    t.vision = 80;
    t.espera = 1.2f;
    struct Case {
        const char* name;
        float dx, feetAbove;
        bool visible;
        int puffs;
    };
    // The first wait is espera / 2 from its placing; each puff is 0.45 s
    // after it begins.
    const Case cases[] = {
        {"in range", 50, 0, true, 4}, {"60 px up", 50, 60, true, 4}, {"80 px up", 50, 80, true, 0},
        {"too far", 90, 0, true, 0},  {"hidden", 50, 0, false, 0},
    };
    for (const Case& c : cases) {
        Enemy e("hongo", t, 5, 2, 0);
        EnemySenses s = sensesOn(level);
        placePlayer(s, e.centerX() + c.dx, 48 - c.feetAbove, true);
        s.playerVisible = c.visible;
        bool soltar = false;
        float fastest = 0;
        // The callback looks at the sporer during the run, because the release pose is short and a
        // passing movement would not show at the end.
        const Raised puffs = run(e, s, 5, EnemyEvent::Puff, [&](double) {
            soltar = soltar || e.anim() == "soltar";
            fastest = std::max(fastest, std::fabs(e.vx));
        });
        EXPECT_EQ(puffs.count, c.puffs) << c.name;
        EXPECT_EQ(e.awake, c.puffs > 0) << c.name;
        EXPECT_EQ(soltar, c.puffs > 0) << c.name;
        EXPECT_FLOAT_EQ(fastest, 0) << c.name;
        if (c.puffs > 0) {
            EXPECT_NEAR(puffs.first, 0.6 + kSporeReleaseTime, 0.02) << c.name;
        }
    }
}

EnemyType toadType(float shotSpeed) {
    EnemyType t = typeOf(EnemyBehavior::Toad, 14, 10);
    t.vision = 120;
    t.espera = 2;
    t.shotSpeed = shotSpeed;
    return t;
}

// The aim is taken at the release, not when the pose begins, so the player is moved in between.
// The new distance of 80 px asks for about 107 px/s sideways, under this toad's limit of 200, so
// the spit can land exactly.
TEST(Toads, SpitWhereThePlayerIsAtTheRelease) {
    const Level level = floor();
    Enemy e("sapo", toadType(200), 5, 2, 0);
    EnemySenses s = sensesOn(level);
    run(e, s, 0.1);
    ASSERT_TRUE(e.grounded);
    placePlayer(s, e.centerX() - 50, 48);
    // Its first wait ends 1 s after its placing; it faces the player at once.
    run(e, s, kStep);
    EXPECT_EQ(e.facing, -1);
    const double started = runUntil(e, s, 2, [&] { return e.aim > 0; });
    ASSERT_GT(started, 0);
    EXPECT_EQ(e.anim(), "escupir");
    // The player moves away and up before the spit leaves.
    placePlayer(s, e.centerX() - 80, 30);
    double released = -1;
    // Stepped by hand so that the toad stops on the very step of the shot, with the spit not yet
    // collected. consumeSpit hands it out once; a second call gets nothing.
    for (int i = 1; i <= 60 && released < 0; ++i) {
        e.update(kStep, s);
        if (e.hasEvent(EnemyEvent::Shot)) released = i * kStep;
    }
    EXPECT_NEAR(released, kToadAimTime, 0.02);
    float vx = 0, vy = 0;
    ASSERT_TRUE(e.consumeSpit(vx, vy));
    EXPECT_FALSE(e.consumeSpit(vx, vy));
    // A spit falling at 520 px/s² reaches the player's centre 0.75 s later.
    const float dx = s.player.x + s.player.w * 0.5f - e.centerX();
    const float dy = s.player.y + s.player.h * 0.5f - e.centerY();
    EXPECT_NEAR(vx * kToadFlight, dx, 0.01f);
    EXPECT_NEAR(vy * kToadFlight + 0.5f * kToadSpitGravity * kToadFlight * kToadFlight, dy, 0.01f);
    EXPECT_EQ(e.anim(), "idle");
    EXPECT_NEAR(e.cooldown, 2 - released, 1e-4); // espera from the start of the aim
}

// Flying for 0.75 s, a spit needs 30 / 0.75 = 40 px/s for a player at 30 px, but 153 for one at
// 115 px, which is cut to the shotSpeed of 100. The last case is about 76 px away in a straight
// line, inside the vision of 120, so height has a limit of its own.
TEST(Toads, HorizontalSpitSpeedIsCappedAndSightIsLimited) {
    const Level level = floor();
    struct Case {
        float dx, feetAbove;
        bool spits;
        float vx;
    };
    const Case cases[] = {
        {30, 0, true, 40},     {-30, 0, true, -40}, {115, 0, true, 100},
        {-115, 0, true, -100}, {130, 0, false, 0},  {30, 70, false, 0},
    };
    for (const Case& c : cases) {
        Enemy e("sapo", toadType(100), 9, 2, 0);
        EnemySenses s = sensesOn(level);
        placePlayer(s, e.centerX() + c.dx, 48 - c.feetAbove);
        const Raised spits = run(e, s, 2, EnemyEvent::Shot);
        EXPECT_EQ(spits.count, c.spits ? 1 : 0) << c.dx << ", " << c.feetAbove;
        if (c.spits) {
            EXPECT_NEAR(e.shotVx, c.vx, 0.01f) << c.dx;
        }
    }
}

EnemyType zombieType() {
    EnemyType t = typeOf(EnemyBehavior::Zombie);
    t.velocidad = 25;
    t.vision = 100;
    return t;
}

// It chases at its full 25 px/s and wanders at 15 when it has no target. Within 4 px it stands
// still but stays awake, so it does not turn to and fro on top of the player.
TEST(Zombies, ShambleAtAPlayerInSightAndStopBesideIt) {
    const Level level = floor();
    struct Case {
        const char* name;
        float dx, feetAbove;
        bool visible;
        float speed; // |vx| after a few steps
        bool chases;
    };
    const Case cases[] = {
        {"right", 60, 0, true, 25, true},          {"left", -60, 0, true, 25, true},
        {"within 4 px", 3, 0, true, 0, true},      {"50 px up", 60, 50, true, 15, false},
        {"out of sight", 120, 0, true, 15, false}, {"hidden", 60, 0, false, 15, false},
    };
    for (const Case& c : cases) {
        Enemy e("zombi", zombieType(), 9, 2, 0);
        EnemySenses s = sensesOn(level);
        run(e, s, 0.1);
        placePlayer(s, e.centerX() + c.dx, 48 - c.feetAbove);
        s.playerVisible = c.visible;
        run(e, s, 2 * kStep);
        EXPECT_FLOAT_EQ(std::fabs(e.vx), c.speed) << c.name;
        EXPECT_EQ(e.awake, c.chases) << c.name;
        // The facing is checked for a moving chase alone; a wandering zombie may face either way.
        if (c.speed > 0 && c.chases) {
            EXPECT_EQ(e.facing, c.dx < 0 ? -1 : 1) << c.name;
        }
        EXPECT_EQ(e.anim(), c.speed > 0 ? "caminar" : "idle") << c.name;
    }
    // Walking at the player, it comes to stand within 4 px of its centre.
    Enemy e("zombi", zombieType(), 9, 2, 0);
    EnemySenses s = sensesOn(level);
    placePlayer(s, e.centerX() + 40, 48);
    run(e, s, 3);
    EXPECT_LE(std::fabs(e.centerX() - (s.player.x + 4)), 4.5f);
    EXPECT_FLOAT_EQ(e.vx, 0);
}

// The gap runs from x 112 to 192 with the player over it at 150. The right edge must end between
// 104 and 112: it came up to the brink but did not step over, and waits there facing the player.
TEST(Zombies, DoNotFollowThePlayerOverAnEdge) {
    const Level level = drawnLevel({
        "....................",
        "....................",
        "....................",
        "#######.....########",
    });
    Enemy e("zombi", zombieType(), 4, 2, 0);
    EnemySenses s = sensesOn(level);
    placePlayer(s, 150, 48);
    run(e, s, 4);
    EXPECT_FLOAT_EQ(e.box.y + e.box.h, 48);
    EXPECT_LE(e.box.x + e.box.w, 112);
    EXPECT_GT(e.box.x + e.box.w, 104); // at the edge
    EXPECT_EQ(e.facing, 1);
    EXPECT_FLOAT_EQ(e.vx, 0);
}

} // namespace
} // namespace velmor
