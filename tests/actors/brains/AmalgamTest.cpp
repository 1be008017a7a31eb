// The amalgam: aimed jumps, a slam at each landing and the pause between.
#include "actors/brains/Amalgam.h"

#include "EarlyZonesWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace velmor {
namespace {

using namespace brainworld;

// Drives one jumping enemy over flat ground and checks its cycle: wake, wait, crouch, jump, slam
// on landing, rest. Phase, grounded and events are read after each run or update, and the expected
// times and distances follow from the numbers set here, so changing one of them shifts the results
// of several tests. Salto gives both the flight time and, with velocidad, the longest jump. The
// last tests cover landings outside the normal cycle: a plain fall, a death in the air and a jump
// that never lifts off.
EnemyType amalgamType(float salto = 300) {
    EnemyType t = typeOf(EnemyBehavior::Amalgam, 28, 22);
    t.vida = 40;
    t.retroceso = 0;
    t.velocidad = 90;
    t.salto = salto; // a flight of 2 × 300 / 600 = 1 s
    t.espera = 1.5f;
    t.vision = 140;
    t.preparacion = 0.5f;
    t.danio_golpe = 3;
    t.alcance = 40;
    t.fragmentos = {"a", "b"};
    return t;
}

Level ground() {
    // The floor's top is at y 80, so a player standing on it is placed with its feet at 80. The
    // row is 640 px wide and the enemy starts near x 328, leaving room for the longest jump to
    // either side.
    return drawnLevel({
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "########################################",
    });
}

TEST(AmalgamRecord, HoppingWalkerThatLands) {
    const BehaviorOps& ops = behaviorOps(EnemyBehavior::Amalgam);
    EXPECT_EQ(ops.mode, kWalkerMode);
    EXPECT_TRUE(ops.hop);
    EXPECT_EQ(hooksOf(ops), "LTA");
}

// Vision is 140 px: 130 to either side wakes it and 150 does not. At 60 px across, 110 px up wakes
// it but 130 does not, although both numbers taken alone are under 140.
TEST(Amalgam, WakesOnSightAndCrouchesBeforeItsFirstJump) {
    const Level level = ground();
    struct Case {
        float dx, feetAbove;
        bool wakes;
    };
    const Case cases[] = {
        {130, 0, true}, {-130, 0, true}, {150, 0, false}, {60, 110, true}, {60, 130, false}};
    for (const Case& c : cases) {
        Enemy e("amalgama", amalgamType(), 20, 4, 0);
        EnemySenses s = sensesOn(level);
        run(e, s, 0.1);
        placePlayer(s, e.centerX() + c.dx, 80 - c.feetAbove);
        run(e, s, kStep);
        EXPECT_EQ(e.awake, c.wakes) << c.dx << ", " << c.feetAbove;
        if (!c.wakes) continue;
        // The first wait is half of espera, 1.5 / 2. With the crouch of 0.5 s the first jump comes
        // 1.25 s after it wakes.
        EXPECT_FLOAT_EQ(e.cooldown, 0.75f);
        const double crouch = runUntil(e, s, 2, [&] { return e.phase == kAmalgamCrouching; });
        EXPECT_NEAR(crouch, 0.75, 1.5 * kStep);
        EXPECT_EQ(e.anim(), "preparar");
        EXPECT_EQ(e.facing, c.dx < 0 ? -1 : 1);
        const double jump = runUntil(e, s, 2, [&] { return !e.grounded; });
        EXPECT_NEAR(jump, 0.5, 1.5 * kStep);
        EXPECT_EQ(e.phase, kAmalgamAirborne);
        EXPECT_EQ(e.anim(), "saltar");
    }
}

TEST(Amalgam, JumpsToLandOnThePlayerOrAsFarAsItCan) {
    const Level level = ground();
    struct Case {
        float dx;
        float landed; // horizontal distance covered
    };
    // At most velocidad × flight = 90 px.
    const Case cases[] = {{60, 60}, {-45, -45}, {88, 88}, {130, 90}, {-130, -90}};
    // The sideways speed is the distance over the flight of 1 s, held at velocidad: 60 px gives 60
    // px/s, while 130 px is cut to 90 and the jump falls short.
    for (const Case& c : cases) {
        Enemy e("amalgama", amalgamType(), 20, 4, 0);
        EnemySenses s = sensesOn(level);
        run(e, s, 0.1);
        placePlayer(s, e.centerX() + c.dx, 80);
        runUntil(e, s, 3, [&] { return !e.grounded; });
        ASSERT_EQ(e.phase, kAmalgamAirborne) << c.dx;
        // Read one step after take-off, so that step's travel is missing from the distance; the
        // margin of 2 px covers it.
        const float from = e.centerX();
        EXPECT_NEAR(e.vy, -300 + kGravity * kStep, 1e-3);
        runUntil(e, s, 3, [&] { return e.grounded; });
        EXPECT_NEAR(e.centerX() - from, c.landed, 2.0f) << c.dx;
        EXPECT_FLOAT_EQ(e.vx, 0) << c.dx; // it stops where it lands
        EXPECT_EQ(e.anim(), "idle");
    }
}

TEST(Amalgam, SlamsOncePerLandingAndPausesLessWhenHurt) {
    const Level level = ground();
    for (bool hurt : {false, true}) {
        Enemy e("amalgama", amalgamType(), 20, 4, 0);
        EnemySenses s = sensesOn(level);
        run(e, s, 0.1);
        // Just under half of vida 40, which is enough to shorten the pause.
        if (hurt) e.hp = 19.9f;
        // The player keeps standing where the amalgam is, so it jumps in place.
        std::vector<double> slams, jumps;
        bool wasGrounded = true;
        for (int i = 1; i <= 900; ++i) {
            placePlayer(s, e.centerX(), 80);
            e.update(kStep, s);
            if (e.takeEvent(EnemyEvent::Slam)) {
                slams.push_back(i * kStep);
                EXPECT_TRUE(e.grounded);
                EXPECT_EQ(e.phase, kAmalgamResting);
            }
            // A jump is the step on which it goes from standing to airborne, so the previous state
            // has to be kept.
            if (wasGrounded && !e.grounded) jumps.push_back(i * kStep);
            wasGrounded = e.grounded;
            e.events = 0;
        }
        ASSERT_GE(slams.size(), 3u) << hurt;
        // Each jump has its slam, except that the last one may still be in the air when the loop
        // ends.
        EXPECT_EQ(slams.size() == jumps.size() || slams.size() + 1 == jumps.size(), true) << hurt;
        // The pause is 1.5 s, or 0.9 s when hurt; with the crouch, the next jump comes 2.0 or 1.4
        // s after a landing.
        const double pause = 1.5 * (hurt ? 0.6 : 1.0);
        // From a landing: the pause, the crouch, then the next jump.
        for (std::size_t i = 0; i + 1 < jumps.size() && i < slams.size(); ++i)
            EXPECT_NEAR(jumps[i + 1] - slams[i], pause + 0.5, 2.5 * kStep) << hurt << " " << i;
    }
}

TEST(Amalgam, AFallThatIsNoJumpRaisesNoSlam) {
    const Level level = ground();
    Enemy e("amalgama", amalgamType(), 0);
    e.box.x = 200;
    e.box.y = 10; // high above the floor
    EnemySenses s = sensesOn(level);
    placePlayer(s, 250, 80);
    // Long enough for the drop of 48 px, about 0.4 s, and too short for a real jump to land: wait,
    // crouch and flight alone take 2.25 s.
    const Raised slams = run(e, s, 1.5, EnemyEvent::Slam);
    EXPECT_TRUE(e.grounded);
    EXPECT_TRUE(e.awake);
    EXPECT_EQ(slams.count, 0);
    // Dead, its landing shakes nothing either.
    Enemy dead("amalgama", amalgamType(), 20, 4, 0);
    run(dead, s, 0.1);
    placePlayer(s, dead.centerX() + 40, 80);
    runUntil(dead, s, 3, [&] { return !dead.grounded; });
    // Killed in mid-air, so the landing that would have slammed is still to come.
    dead.dead = true;
    EXPECT_EQ(run(dead, s, 2, EnemyEvent::Slam).count, 0);
    EXPECT_TRUE(dead.grounded);
}

TEST(Amalgam, AJumpTooWeakToLeaveTheGroundStillEnds) {
    const Level level = ground();
    // 5 px/s up is less than one step of gravity: it never leaves the floor.
    Enemy e("amalgama", amalgamType(5), 20, 4, 0);
    EnemySenses s = sensesOn(level);
    run(e, s, 0.1);
    placePlayer(s, e.centerX() + 30, 80);
    // Without ever being airborne it must still finish each jump, or it would hang in that phase.
    // Wait and crouch give slams at about 1.25, 3.25 and 5.25 s, so at 6 s it is resting.
    const Raised slams = run(e, s, 6, EnemyEvent::Slam);
    EXPECT_GE(slams.count, 2);
    EXPECT_NE(e.phase, kAmalgamAirborne);
}

} // namespace
} // namespace velmor
