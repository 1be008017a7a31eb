// Arrows on small drawn levels: flight, gravity, sticking in walls without
// tunnelling, the harpoon's range, lifetimes and the boxes combat uses.
#include "actors/Arrow.h"

#include "actors/DrawnLevel.h"
#include "actors/Gust.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace velmor {
namespace {

using test::drawnLevel;

// Each test places one or two arrows by centre and speed, calls update with a time step, a level
// and the time a stuck arrow may stay, then reads the arrow's public fields. Level cells are 16
// px, so a wall drawn in column 5 spans x 80 to 96, and y grows downwards. An arrow carries its
// own state from step to step: it flies, then either sticks and waits or is done. Most loops also
// cap their steps, so that an arrow which never ends shows up as a failed expectation.
constexpr double kStep = 1.0 / 60.0;

// Sets no gravity, range or harpoon flag, so the tests of straight flight rely on the defaults of
// ArrowShot.
ArrowShot plainShot() {
    ArrowShot shot;
    shot.damage = 4;
    shot.knockback = 30;
    return shot;
}

ArrowShot harpoonShot(float range) {
    ArrowShot shot = plainShot();
    shot.harpoon = true;
    shot.range = range;
    return shot;
}

// The sizes of Arrow and Gust are checked only with 8-byte pointers, since Arrow holds a vector
// whose size follows the pointer size. A field added to one of these records can fail here even
// when nothing else breaks.
TEST(Arrow, RecordsKeepTheirCompactLayout) {
    EXPECT_EQ(sizeof(ArrowShot), 32u);
    if constexpr (sizeof(void*) == 8) {
        EXPECT_EQ(sizeof(Arrow), 112u);
        EXPECT_EQ(sizeof(Gust), 48u);
    }
}

// Angles are in degrees with y downwards: (0, 50) gives 90 and (30, -30) gives -45. Flight to the
// left must give 180, not -180.
TEST(Arrow, ConstructionSetsTheAngleAndStartsClean) {
    struct Case {
        float vx, vy;
        double angle;
    };
    for (const Case& c : {Case{100, 0, 0}, Case{-100, 0, 180}, Case{0, 50, 90}, Case{30, -30, -45}}) {
        const Arrow a(10, 20, c.vx, c.vy, plainShot());
        EXPECT_NEAR(a.angle, c.angle, 1e-9) << c.vx << "," << c.vy;
        EXPECT_FLOAT_EQ(a.x, 10);
        EXPECT_FLOAT_EQ(a.y, 20);
        EXPECT_TRUE(a.hitIds.empty());
        EXPECT_FALSE(a.stuck || a.hitWall || a.done);
        EXPECT_FLOAT_EQ(a.age, 0);
        EXPECT_FLOAT_EQ(a.traveled, 0);
        EXPECT_FLOAT_EQ(a.shot.damage, 4);
        EXPECT_FLOAT_EQ(a.shot.knockback, 30);
    }
}

// The tip lies 5 px ahead of the centre along the flight. The tip box is 4 by 4 round the tip (55
// - 2 = 53), the pick-up box 12 by 10 round the centre (50 - 6 = 44, 40 - 5 = 35).
TEST(Arrow, TipAndBoxes) {
    const Arrow right(50, 40, 200, 0, plainShot());
    EXPECT_FLOAT_EQ(right.tipX(), 55);
    EXPECT_FLOAT_EQ(right.tipY(), 40);
    const Box tip = right.tipBox();
    EXPECT_FLOAT_EQ(tip.x, 53);
    EXPECT_FLOAT_EQ(tip.y, 38);
    EXPECT_FLOAT_EQ(tip.w, 4);
    EXPECT_FLOAT_EQ(tip.h, 4);
    const Box pickup = right.pickupBox();
    EXPECT_FLOAT_EQ(pickup.x, 44);
    EXPECT_FLOAT_EQ(pickup.y, 35);
    EXPECT_FLOAT_EQ(pickup.w, 12);
    EXPECT_FLOAT_EQ(pickup.h, 10);
    const Arrow down(50, 40, 0, 200, plainShot());
    EXPECT_NEAR(down.tipX(), 50, 1e-5);
    EXPECT_FLOAT_EQ(down.tipY(), 45);
}

TEST(Arrow, FastArrowStopsInTheFirstWallCellItEnters) {
    // A one-cell wall at column 5; at 2000 px/s one step covers two cells.
    const Level level = drawnLevel({
        "..........",
        ".....#....",
        "..........",
    });
    // Flying left, the tip goes from 135 to 101.7 and would next be at 68.3, clear of the wall on
    // the far side. A check of the end position alone would miss it, so the path between has to be
    // tested too.
    for (float dir : {1.0f, -1.0f}) {
        Arrow a(dir > 0 ? 20.0f : 140.0f, 24, 2000 * dir, 0, plainShot());
        int steps = 0;
        while (!a.stuck && steps < 20) {
            a.update(kStep, level, 10);
            ++steps;
            if (a.stuck) {
                EXPECT_TRUE(a.hitWall);
            }
        }
        ASSERT_TRUE(a.stuck) << dir;
        EXPECT_EQ(a.stuckX, 5);
        EXPECT_EQ(a.stuckY, 1);
        if (dir > 0) {
            // The tip may end at most about a pixel inside the face it struck: 80 from the left.
            // From the right it must be below 96, because x 96 already belongs to column 6.
            EXPECT_GE(a.tipX(), 80);
            EXPECT_LT(a.tipX(), 81.1f);
        } else {
            EXPECT_LT(a.tipX(), 96);
            EXPECT_GT(a.tipX(), 94.9f);
        }
        const float x = a.x;
        a.update(kStep, level, 10);
        EXPECT_FALSE(a.hitWall); // only on the step it struck
        EXPECT_FLOAT_EQ(a.x, x); // stuck arrows stay put
        EXPECT_FALSE(a.done);
    }
}

TEST(Arrow, OnlySolidAndBreakableCellsStopIt) {
    const Level level = drawnLevel({"..=^~B...."});
    Arrow a(4, 8, 300, 0, plainShot());
    // At 5 px per step the tip goes from 9 to 84 in 15 steps, so 20 are enough to reach column 5.
    for (int i = 0; i < 20 && !a.stuck; ++i) a.update(kStep, level, 10);
    ASSERT_TRUE(a.stuck);
    EXPECT_EQ(a.stuckX, 5); // passed the platform, spikes and liquid
}

TEST(Arrow, StraightFlightKeepsItsAngle) {
    const Level level = drawnLevel({"....................................................."});
    Arrow right(20, 8, 120, 0, plainShot());
    Arrow left(800, 8, -120, 0, plainShot());
    for (int i = 0; i < 100; ++i) {
        right.update(kStep, level, 10);
        left.update(kStep, level, 10);
        ASSERT_DOUBLE_EQ(right.angle, 0);
        ASSERT_DOUBLE_EQ(left.angle, 180);
    }
    EXPECT_NEAR(right.x, 220, 1e-2);
    EXPECT_NEAR(right.traveled, 200, 1e-2);
    EXPECT_FLOAT_EQ(right.y, 8);
}

TEST(Arrow, GravityBendsTheFlightAndTheAngleFollows) {
    const Level level = drawnLevel({"..........", "..........", "..........", ".........."});
    ArrowShot shot = plainShot();
    shot.gravity = 600;
    Arrow a(10, 10, 100, 0, shot);
    // Speed changes before position: vy becomes 600 * 0.1 = 60, then y moves 60 * 0.1 = 6, from 10
    // to 16. In the other order y would still be 10 after this step.
    a.update(0.1, level, 10);
    EXPECT_FLOAT_EQ(a.vy, 60);
    EXPECT_NEAR(a.angle, std::atan2(60.0, 100.0) * 180 / std::numbers::pi, 1e-9);
    EXPECT_NEAR(a.x, 20, 1e-4);
    EXPECT_NEAR(a.y, 16, 1e-4);
}

TEST(Arrow, StuckArrowLeavesWhenItsTimeIsUp) {
    const Level level = drawnLevel({"..#"});
    for (float lifetime : {0.5f, 0.0f}) {
        Arrow a(20, 8, 600, 0, plainShot());
        while (!a.stuck) a.update(kStep, level, lifetime);
        int steps = 0;
        while (!a.done && steps < 100) {
            a.update(kStep, level, lifetime);
            ++steps;
        }
        // With no time allowed, the arrow still survives the step in which it sticks and goes on
        // the next one. Half a second is 30 steps, give or take one for rounding.
        if (lifetime == 0) {
            EXPECT_EQ(steps, 1);
        } else {
            EXPECT_NEAR(a.stuckTime, 0.5, 1e-4);
            EXPECT_NEAR(steps, 30, 1);
        }
    }
}

TEST(Arrow, FlightEndsAfterThreeSeconds) {
    const Level level = drawnLevel({"........"});
    Arrow a(10, 8, 0, 0, plainShot()); // hovering, so nothing else ends it
    int steps = 0;
    while (!a.done && steps < 1000) {
        a.update(kStep, level, 10);
        ++steps;
    }
    // The limit on flight is separate from the stuck time of 10 passed in. 180 steps make 3 s, and
    // the age has to go beyond that.
    EXPECT_NEAR(steps, 181, 1);
    EXPECT_GT(a.age, 3);
}

TEST(Arrow, ArrowFallingOutOfTheLevelIsDropped) {
    const Level level = drawnLevel({"....", "...."}); // bottom at 32, dropped beyond 48
    ArrowShot shot = plainShot();
    Arrow a(8, 8, 0, 300, shot);
    int steps = 0;
    while (!a.done && steps < 100) {
        a.update(kStep, level, 10);
        ++steps;
    }
    // At 5 px per step the arrow is at 48 after 8 steps and at 53 after 9, so it is dropped less
    // than about one step past the limit.
    EXPECT_TRUE(a.done);
    EXPECT_GT(a.y, 48);
    EXPECT_LT(a.y, 48 + 5.1f);
}

TEST(Arrow, HarpoonVanishesAtWallsAndAtItsRange) {
    const Level walled = drawnLevel({"......#..."});
    // The range of 1000 is far more than the way to the wall at x 96, so only the wall can end
    // this harpoon.
    Arrow wall(20, 8, 600, 0, harpoonShot(1000));
    for (int i = 0; i < 30 && !wall.done; ++i) wall.update(kStep, walled, 10);
    EXPECT_TRUE(wall.done);
    EXPECT_FALSE(wall.stuck);
    EXPECT_FALSE(wall.hitWall);

    const Level open = drawnLevel({"..................................."});
    Arrow far(20, 8, 240, 0, harpoonShot(112)); // 4 px per step
    int steps = 0;
    while (!far.done && steps < 100) {
        far.update(kStep, open, 10);
        ++steps;
    }
    EXPECT_EQ(steps, 29); // 28 steps make 112 px, the 29th goes beyond
    // The step that ends the harpoon adds no distance: x is still 132, not 136.
    EXPECT_NEAR(far.x, 20 + 112, 1e-3);
}

TEST(Arrow, RegisterHitRemembersEveryEnemy) {
    Arrow a(0, 0, 1, 0, plainShot());
    EXPECT_TRUE(a.registerHit(7));
    EXPECT_FALSE(a.registerHit(7));
    EXPECT_TRUE(a.registerHit(9));
    // Asked again after 9 was added, so comparing with the last id alone would not do.
    EXPECT_FALSE(a.registerHit(7));
    EXPECT_EQ(a.hitIds, (std::vector<int>{7, 9}));
}

TEST(Arrow, UndefinedOrAbsurdSpeedsEndQuickly) {
    const Level level = drawnLevel({"........"});
    Arrow nan(10, 8, std::numeric_limits<float>::quiet_NaN(), 0, plainShot());
    nan.update(kStep, level, 10);
    EXPECT_TRUE(nan.done);
    // One step would cover more than 1e28 px, so a walk along the path must stop at the grid's
    // edge. Sticking and ending are both accepted.
    Arrow fast(10, 8, 1e30f, 0, plainShot()); // stops at the grid's side without looping for ever
    fast.update(kStep, level, 10);
    EXPECT_TRUE(fast.stuck || fast.done);
}

} // namespace
} // namespace velmor
