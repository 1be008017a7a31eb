// The player's step on small drawn levels at 1/60 s with the shipped tunings:
// running, jumps and their timing windows, platforms, ladders, liquid, lifts,
// the shield, falls, air and the animation.
#include "PlayerTestWorld.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace velmor {
namespace {

using test::World;
using A = Action;

// A wall of `rows` cells rising from the floor at column 6; the player starts
// two cells left of it.
World ledgeWorld(int rows) {
    std::vector<std::string> map(12, "............");
    map[11] = "############";
    for (int r = 0; r < rows; ++r) map[static_cast<std::size_t>(10 - r)] = "......######";
    World w(map);
    w.player.spawnAt(4, 10);
    w.settle();
    return w;
}

// Runs right at the wall and jumps; with airJump, jumps again at the top.
// True when the player ends standing on the wall's top.
bool climbsLedge(int rows, bool airJump) {
    World w = ledgeWorld(rows);
    if (airJump) w.setLevel(4);
    const float top = static_cast<float>(11 - rows) * kCellSize;
    w.run(10, {A::Right});
    w.run(21, {A::Right, A::Jump}); // to the top of the first jump
    w.step({A::Right});             // let go while no longer rising
    if (airJump) w.run(30, {A::Right, A::Jump});
    w.run(90, {A::Right});
    return w.player.grounded && w.feet() == top;
}

TEST(PlayerMovement, JumpClimbsThreeRowsButNotFour) {
    EXPECT_TRUE(climbsLedge(3, false));
    EXPECT_FALSE(climbsLedge(4, false));
    EXPECT_TRUE(climbsLedge(4, true));
    EXPECT_FALSE(climbsLedge(7, true));
}

TEST(PlayerMovement, FullJumpRisesAsTheTuningSays) {
    World w = ledgeWorld(0);
    const float start = w.feet();
    float highest = start;
    w.step({A::Jump});
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Jump));
    for (int i = 0; i < 40; ++i) {
        w.step({A::Jump});
        highest = std::min(highest, w.feet());
    }
    // v^2 / 2g = 56.9 px; the fixed step loses a little.
    EXPECT_NEAR(start - highest, 56.9f, 3.0f);
}

TEST(PlayerMovement, ReleasingJumpCutsTheRiseOnce) {
    World w = ledgeWorld(0);
    w.step({A::Jump});
    const float launch = w.player.vy;
    EXPECT_FLOAT_EQ(launch, -320);
    w.step();
    const float afterGravity = launch + 900.0f * static_cast<float>(test::kFrame);
    EXPECT_NEAR(w.player.vy, afterGravity * 0.4f, 1e-3f);
    EXPECT_FALSE(w.player.jumping);
    const float cut = w.player.vy;
    w.step();
    EXPECT_NEAR(w.player.vy, cut + 15.0f, 1e-3f); // only gravity from now on
}

TEST(PlayerMovement, RunningSpeedFollowsTheStateOfThePlayer) {
    struct Case {
        const char* name;
        std::function<void(World&)> setup;
        float speed;
    };
    const Case cases[] = {
        {"plain", [](World&) {}, 90},
        {"slowed", [](World& w) { w.player.afflict(Status::Slow, 10); }, 45},
        {"exhausted", [](World& w) { w.player.energy = 0; }, 45},
        {"both", [](World& w) { w.player.energy = 0, w.player.afflict(Status::Slow, 10); }, 22.5f},
    };
    for (const Case& c : cases) {
        World w = ledgeWorld(0);
        w.player.energyDelay = 100; // energy stays where it is put
        c.setup(w);
        w.run(30, {A::Right});
        EXPECT_NEAR(w.player.vx, c.speed, 1e-3f) << c.name;
        EXPECT_EQ(w.player.anim, "caminar") << c.name;
        w.run(30, {A::Left});
        EXPECT_NEAR(w.player.vx, -c.speed, 1e-3f) << c.name;
        EXPECT_TRUE(w.player.facingLeft);
    }
    // Reaching the run speed takes 90 / 900 = 0.1 s; stopping 90 / 1100.
    World w = ledgeWorld(0);
    w.run(3, {A::Right});
    EXPECT_NEAR(w.player.vx, 45, 1e-3f);
    w.run(3, {A::Right});
    EXPECT_NEAR(w.player.vx, 90, 1e-3f);
    w.step();
    EXPECT_NEAR(w.player.vx, 90 - 1100.0f / 60, 1e-3f);
    w.run(5);
    EXPECT_EQ(w.player.vx, 0);
    EXPECT_EQ(w.player.anim, "reposo");
}

// A floor that ends at column 5 above a deep pit.
World edgeWorld() {
    std::vector<std::string> map(30, "..............");
    map[6] = "######........";
    map[29] = "##############";
    World w(map);
    w.player.spawnAt(3, 5);
    w.settle();
    return w;
}

// Walks right until the first step without ground; returns that step count.
int walkOff(World& w) {
    for (int i = 1; i < 200; ++i) {
        w.step({A::Right});
        if (!w.player.grounded) return i;
    }
    return -1;
}

TEST(PlayerMovement, CoyoteTimeCountsFromTheFirstStepWithoutGround) {
    for (int late : {1, 5, 7, 9}) {
        World w = edgeWorld();
        ASSERT_GT(walkOff(w), 0);
        EXPECT_FLOAT_EQ(w.player.coyoteTimer, 0.1f);
        w.run(late - 1);
        w.step({A::Jump});
        // 0.1 s is six steps: the fifth step after leaving still jumps.
        EXPECT_EQ(w.player.hasEvent(PlayerEvent::Jump), late <= 5) << late;
    }
}

TEST(PlayerMovement, BufferedJumpFiresOnLanding) {
    std::vector<std::string> map(12, "......");
    map[11] = "######";
    // A dry run finds the step after which the player stands.
    World dry(map);
    dry.player.spawnAt(2, 2);
    int landed = 0;
    while (!dry.player.grounded && landed < 300) {
        dry.step();
        ++landed;
    }
    for (int early : {7, 8}) {
        World w(map);
        w.player.spawnAt(2, 2);
        const int press = landed + 1 - early;
        bool jumped = false;
        for (int i = 1; i <= landed + 3; ++i) {
            w.step(i == press ? test::Keys{A::Jump} : test::Keys{});
            if (w.player.hasEvent(PlayerEvent::Jump)) {
                jumped = true;
                EXPECT_EQ(i, landed + 1);
            }
        }
        // 0.12 s holds a press for seven steps, not eight.
        EXPECT_EQ(jumped, early == 7) << early;
    }
}

TEST(PlayerMovement, DownAndJumpDropThroughPlatformsOnly) {
    World w({
        "......",
        "......",
        "======",
        "......",
        "......",
        "######",
    });
    w.player.spawnAt(2, 1);
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.feet(), 32);
    w.step({A::Down, A::Jump});
    EXPECT_FALSE(w.player.hasEvent(PlayerEvent::Jump));
    EXPECT_FLOAT_EQ(w.player.dropTimer, 0.25f);
    w.run(30);
    EXPECT_TRUE(w.player.grounded);
    EXPECT_EQ(w.feet(), 80);
    // The same keys on solid ground jump.
    w.step({A::Down, A::Jump});
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Jump));
    EXPECT_LT(w.player.vy, 0);
    // And the platform holds the player from above again.
    w.run(30, {A::Jump});
    w.run(30);
    EXPECT_EQ(w.feet(), 32);
}

TEST(PlayerMovement, AirJumpIsTriedOncePerAirbornePhase) {
    std::vector<std::string> map(60, "......");
    map[59] = "######";
    World w(map);
    w.tunings.combat.caida_altura_segura = 10000; // a long fall, but no stun on landing
    w.setLevel(4);
    w.player.magic.regeneracion_espera = 100;
    w.player.energy = 0;
    w.player.spawnAt(2, 1);
    w.step();
    w.step({A::Jump}); // in the air with no energy: a faint
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Faint));
    EXPECT_FALSE(w.player.airJumpCast);
    EXPECT_TRUE(w.player.airJumpUsed);
    EXPECT_EQ(w.player.abilityCooldown(Ability::impulso), 1);
    w.run(80); // the faint is over, still falling
    ASSERT_FALSE(w.player.grounded);
    w.player.energy = 5;
    w.step({A::Jump});
    EXPECT_FALSE(w.player.hasEvent(PlayerEvent::Faint));
    EXPECT_FALSE(w.player.airJumpCast);
    EXPECT_EQ(w.player.energy, 5);
    ASSERT_TRUE(w.settle(400));
    EXPECT_FALSE(w.player.airJumpUsed);
    // Offered again after landing, and paid.
    w.step({A::Jump});
    w.step();
    w.step({A::Jump});
    EXPECT_TRUE(w.player.airJumpCast);
    EXPECT_FALSE(w.player.hasEvent(PlayerEvent::Jump)); // the air jump is not a jump event
    EXPECT_EQ(w.player.energy, 4);
    EXPECT_FLOAT_EQ(w.player.vy, -260);
}

TEST(PlayerMovement, FearBlocksMovesTowardItsSourceAndPushesAway) {
    World w = ledgeWorld(0);
    const float x = w.player.box.x;
    w.player.frighten(1, w.player.centerX() + 50);
    w.run(10, {A::Right});
    EXPECT_EQ(w.player.vx, 0);
    EXPECT_NEAR(w.player.box.x, x - 10 * 90.0f / 60, 1e-3f);
    // Away from the source the player runs, and is pushed on top.
    const float before = w.player.box.x;
    w.run(10, {A::Left});
    EXPECT_LT(w.player.box.x, before - 10 * 1.5f);
    EXPECT_LT(w.player.vx, 0);
}

TEST(PlayerMovement, LaddersAreClimbedAndTheClockStandsStill) {
    World w({
        "......",
        "..H...",
        "..H...",
        "..H...",
        "..H...",
        "######",
    });
    w.player.spawnAt(2, 4);
    ASSERT_TRUE(w.settle());
    w.step({A::Up});
    EXPECT_TRUE(w.player.climbing);
    w.run(20, {A::Up});
    EXPECT_EQ(w.player.anim, "trepar");
    EXPECT_LT(w.player.box.y, 50);
    // The top of the ladder stops the climb.
    w.run(60, {A::Up});
    EXPECT_TRUE(w.player.climbing);
    EXPECT_EQ(w.player.vy, 0);
    const double clock = w.player.animTime;
    w.run(10);
    EXPECT_EQ(w.player.animTime, clock);
    // No swing starts on a ladder.
    w.step({A::Sword});
    EXPECT_EQ(w.player.swing, 0);
    // A stunned climber lets go.
    w.player.stun = 0.1f;
    w.step({A::Up});
    EXPECT_FALSE(w.player.climbing);
    w.run(10);
    w.step({A::Up});
    ASSERT_TRUE(w.player.climbing);
    // Down climbs back to the floor, where the ladder is let go.
    w.run(120, {A::Down});
    EXPECT_TRUE(w.player.grounded);
    EXPECT_FALSE(w.player.climbing);
    // A jump off the ladder locks grabbing for a moment.
    w.step({A::Up});
    ASSERT_TRUE(w.player.climbing);
    w.step({A::Up, A::Jump});
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Jump));
    EXPECT_FALSE(w.player.climbing);
    EXPECT_FLOAT_EQ(w.player.grabLock, 0.25f);
    w.step({A::Up, A::Jump});
    EXPECT_FALSE(w.player.climbing);
}

TEST(PlayerMovement, LiftsCarryThePlayerByTheirOwnDisplacement) {
    World w(std::vector<std::string>(12, "............"));
    w.level.lifts.push_back({16, 120, 48, 0, 0});
    w.level.lifts.push_back({120, 60, 32, 0, 0}); // elsewhere
    w.player.spawnAt(2, 5);
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.player.lift, 0);
    EXPECT_EQ(w.feet(), 120);
    for (int i = 0; i < 20; ++i) {
        Lift& lift = w.level.lifts[0];
        lift.dx = 0.75f;
        lift.dy = i < 10 ? -1.0f : 0.5f;
        lift.x += lift.dx;
        lift.y += lift.dy;
        const float x = w.player.box.x;
        w.step();
        EXPECT_NEAR(w.player.box.x, x + 0.75f, 1e-3f);
        EXPECT_NEAR(w.feet(), lift.y, 1e-3f) << i;
        EXPECT_EQ(w.player.lift, 0);
    }
}

TEST(PlayerMovement, EnteringLiquidSplashesOnceAndStrokesSwim) {
    World w({
        "......",
        "......",
        "......",
        "~~~~~~",
        "~~~~~~",
        "~~~~~~",
        "######",
    });
    w.player.spawnAt(2, 0);
    int splashes = 0;
    for (int i = 0; i < 120; ++i) {
        w.step();
        if (w.player.hasEvent(PlayerEvent::Splash)) ++splashes;
    }
    EXPECT_EQ(splashes, 1);
    EXPECT_TRUE(w.player.inWater);
    EXPECT_TRUE(w.player.grounded);
    // Deep in: a full stroke; near the top: a jump-strength stroke out.
    w.step({A::Jump});
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Stroke));
    EXPECT_FALSE(w.player.hasEvent(PlayerEvent::Jump));
    EXPECT_FLOAT_EQ(w.player.vy, -180);
    w.step();
    w.player.box.y = 3 * 16 - 2; // centre 5 px below the surface
    w.step({A::Jump});
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Stroke));
    EXPECT_FLOAT_EQ(w.player.vy, -320);
    // Sinking is slow in liquid.
    World s({"......", "~~~~~~", "~~~~~~", "~~~~~~", "~~~~~~", "~~~~~~", "~~~~~~", "######"});
    s.player.spawnAt(2, 1);
    s.run(120);
    EXPECT_LE(s.player.vy, 60);
}

TEST(PlayerMovement, CurrentsCarryThePlayer) {
    World w({
        "..........",
        ">>>>>>>>>>",
        ">>>>>>>>>>",
        "##########",
    });
    w.player.spawnAt(2, 2);
    w.step();
    const float x = w.player.box.x;
    w.run(30);
    EXPECT_NEAR(w.player.box.x, x + 30 * 40.0f / 60, 0.01f);
}

TEST(PlayerMovement, TheShieldStopsTheRunAndGivesWayToTheSword) {
    World w = ledgeWorld(0);
    w.run(10, {A::Right, A::Block});
    EXPECT_FALSE(w.player.blocking); // no shield held
    w.player.inventory.addKeyItem("rodela");
    w.step({A::Right, A::Block});
    EXPECT_TRUE(w.player.blocking);
    EXPECT_EQ(w.player.blockTime, 0);
    EXPECT_GT(w.player.vx, 0);
    w.run(10, {A::Right, A::Block});
    EXPECT_EQ(w.player.vx, 0);
    EXPECT_NEAR(w.player.blockTime, 10.0f / 60, 1e-4f);
    EXPECT_EQ(w.player.anim, "bloquear");
    w.step({A::Block, A::Sword});
    EXPECT_EQ(w.player.swing, 1);
    EXPECT_FALSE(w.player.blocking);
    w.run(5, {A::Block});
    EXPECT_FALSE(w.player.blocking);
    EXPECT_EQ(w.player.anim, "atacar1");
    while (w.player.swing != 0) w.step({A::Block});
    EXPECT_TRUE(w.player.blocking);
    EXPECT_EQ(w.player.blockTime, 0); // went up again
}

TEST(PlayerMovement, HighFallsHurtByTheirHeight) {
    struct Case {
        float drop; // px
        int damage; // 1, plus 1 per 32 px beyond 112
    };
    const Case cases[] = {{112, 0}, {113, 1}, {143, 1}, {144, 2}, {175, 2}, {176, 3}};
    for (const Case& c : cases) {
        std::vector<std::string> map(20, "......");
        map[19] = "######";
        World w(map);
        w.player.spawnAt(2, 18);
        w.player.box.y -= c.drop;
        w.player.fallStartY = w.player.box.y;
        bool hard = false;
        for (int i = 0; i < 200 && !w.player.grounded; ++i) {
            w.step();
            hard = w.player.hardLanding;
        }
        EXPECT_EQ(w.feet(), 19 * 16);
        EXPECT_EQ(20 - w.player.health, c.damage) << c.drop;
        EXPECT_EQ(hard, c.damage > 0);
        if (c.damage > 0) {
            EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Hurt));
            EXPECT_FLOAT_EQ(w.player.stun, 0.25f);
        }
    }
}

TEST(PlayerMovement, ClimbingResetsTheFallHeight) {
    std::vector<std::string> map(20, "......");
    for (int r = 3; r < 19; ++r) map[static_cast<std::size_t>(r)] = "..H...";
    map[19] = "######";
    World w(map);
    w.player.spawnAt(2, 3);
    w.step({A::Down});
    ASSERT_TRUE(w.player.climbing);
    w.run(260, {A::Down}); // slowly to the floor, 240 px down
    EXPECT_TRUE(w.player.grounded);
    EXPECT_FALSE(w.player.climbing);
    EXPECT_EQ(w.feet(), 19 * 16);
    EXPECT_EQ(w.player.health, 20);
}

TEST(PlayerMovement, AirRunsOutThenDrowningTicks) {
    World w({"......", "~~~~~~", "~~~~~~", "~~~~~~", "######"});
    w.tunings.combat.aire = 0.5f;
    w.tunings.combat.ahogo_intervalo = 0.25f;
    w.player.restoreStats(w.tunings.combat);
    w.player.spawnAt(2, 3);
    int firstTick = 0;
    int ticks = 0;
    for (int i = 1; i <= 70; ++i) {
        w.step();
        if (w.player.drowned) {
            ++ticks;
            if (firstTick == 0) firstTick = i;
            EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Hurt));
        }
    }
    EXPECT_TRUE(w.player.headUnderwater);
    EXPECT_EQ(firstTick, 30); // the step the half second of air runs out
    EXPECT_EQ(ticks, 3);      // steps 30, then every 15 steps or so
    EXPECT_EQ(w.player.health, 17);
    EXPECT_EQ(w.player.air, 0);
    EXPECT_LE(w.player.stun, 0); // no knockback, no stun

    // With the breathing potion no air is lost.
    World b({"......", "~~~~~~", "~~~~~~", "~~~~~~", "######"});
    b.player.spawnAt(2, 3);
    b.player.air = 2;
    b.player.startBreathing(5, "respirar");
    EXPECT_EQ(b.player.air, 8);
    b.run(120);
    EXPECT_EQ(b.player.air, 8);
}

TEST(PlayerMovement, SafeFootingSkipsHazardsAndEdges) {
    World w({
        "........",
        "........",
        "###..###",
        "###^^###",
        "########",
    });
    w.player.spawnAt(1, 1);
    ASSERT_TRUE(w.settle());
    const float safeX = w.player.safeX;
    EXPECT_FALSE(w.player.onHazard);
    w.run(40, {A::Right});
    EXPECT_TRUE(w.player.onHazard);
    EXPECT_LE(w.player.safeX, 3 * 16 - 8 + 0.001f); // both feet still on the floor
    EXPECT_GE(w.player.safeX, safeX);
    w.player.returnToSafeGround();
    w.step();
    EXPECT_FALSE(w.player.onHazard);
}

TEST(PlayerMovement, FallingOutOfTheLevelIsReported) {
    World w({"......", "......", "......"});
    w.player.spawnAt(2, 0);
    int steps = 0;
    while (!w.player.belowLevel && steps < 200) {
        w.step();
        ++steps;
    }
    EXPECT_TRUE(w.player.belowLevel);
    EXPECT_GT(w.player.box.y, 3 * 16 + 32);
    EXPECT_LT(w.player.box.y, 3 * 16 + 32 + 8);
}

TEST(PlayerMovement, FastFallsDoNotPassThroughAThinFloor) {
    for (bool platform : {false, true}) {
        std::vector<std::string> map(40, "......");
        map[30] = platform ? "======" : "######";
        World w(map);
        w.tunings.player.gravedad = 30000;
        w.tunings.player.caida_maxima = 3000; // 50 px a step
        w.player.spawnAt(2, 1);
        w.run(60);
        EXPECT_TRUE(w.player.grounded) << platform;
        EXPECT_EQ(w.feet(), 30 * 16) << platform;
    }
}

TEST(PlayerMovement, FastRunsStopAtAOneCellWall) {
    World w({
        "..................",
        "..........#.......",
        "##################",
    });
    w.tunings.player.velocidad_caminar = 3000; // 50 px a step
    w.tunings.player.aceleracion_suelo = 1e6f;
    w.player.spawnAt(2, 1);
    w.settle();
    w.run(20, {A::Right});
    EXPECT_FLOAT_EQ(w.player.box.x + w.player.box.w, 160);
    EXPECT_EQ(w.player.vx, 0);
    // Nonsense speeds leave the player where it is.
    const float x = w.player.box.x;
    w.player.pushVx = std::numeric_limits<float>::infinity();
    w.step();
    w.player.pushVx = std::numeric_limits<float>::quiet_NaN();
    w.step();
    EXPECT_EQ(w.player.box.x, x);
}

TEST(PlayerMovement, AnimationFollowsTheState) {
    struct Case {
        const char* name;
        std::function<void(Player&)> setup;
        const char* anim;
    };
    const Case cases[] = {
        {"dead", [](Player& p) { p.dead = true, p.stun = 1; }, "morir"},
        {"fainted", [](Player& p) { p.faintTimer = 1, p.stun = 1; }, "desmayo"},
        {"asleep", [](Player& p) { p.afflict(Status::Sleep, 1), p.stun = 1; }, "desmayo"},
        {"stunned", [](Player& p) { p.stun = 1, p.dashTimer = 1; }, "herido"},
        {"stepping", [](Player& p) { p.dashTimer = 1, p.castTimer = 1; }, "paso"},
        {"casting", [](Player& p) { p.castTimer = 1, p.swing = 1; }, "lanzar"},
        {"swing 4", [](Player& p) { p.swing = 4, p.shootTimer = 1; }, "atacar2"},
        {"shooting", [](Player& p) { p.shootTimer = 1, p.hanging = true; }, "disparar"},
        {"hanging", [](Player& p) { p.hanging = true; }, "trepar"},
        {"rising", [](Player& p) { p.grounded = false, p.vy = -10; }, "saltar"},
        {"falling", [](Player& p) { p.grounded = false, p.vy = 0; }, "caer"},
        {"standing", [](Player& p) { p.grounded = true; }, "reposo"},
    };
    for (const Case& c : cases) {
        Player p;
        c.setup(p);
        p.updateAnimation(0.5, 0);
        EXPECT_EQ(p.anim, c.anim) << c.name;
    }
    // A new name restarts the clock; the same name runs it on.
    Player p;
    p.grounded = true;
    p.updateAnimation(0.25, 0);
    EXPECT_EQ(p.animTime, 0.25);
    p.updateAnimation(0.25, 0);
    EXPECT_EQ(p.animTime, 0.5);
    p.vx = 50;
    p.updateAnimation(0.25, 1);
    EXPECT_EQ(p.anim, "caminar");
    EXPECT_EQ(p.animTime, 0.25);
}

TEST(PlayerMovement, DeathTakesControlAndRunsTheDeathClock) {
    World w = ledgeWorld(0);
    w.player.takeDamage(100, w.tunings.combat);
    w.run(30, {A::Right, A::Jump, A::Sword});
    EXPECT_EQ(w.player.vx, 0);
    EXPECT_EQ(w.player.swing, 0);
    EXPECT_TRUE(w.player.grounded);
    EXPECT_NEAR(w.player.deathTime, 0.5, 1e-9);
    EXPECT_EQ(w.player.anim, "morir");
}

} // namespace
} // namespace velmor
