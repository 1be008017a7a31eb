// The view's snap, follow, dead zones and clamping at the level's edges.
#include "level/Camera.h"

#include <cmath>
#include <gtest/gtest.h>

namespace velmor {
namespace {

Level sized(std::int32_t width, std::int32_t height) {
    Level level;
    level.width = width;
    level.height = height;
    level.tileDefs.emplace_back();
    level.cells.assign(static_cast<std::size_t>(width * height), 0);
    return level;
}

// A 10x10 box whose centre is (cx, cy).
Box centredAt(float cx, float cy) {
    return {cx - 5, cy - 5, 10, 10};
}

TEST(Camera, SnapCentresTheTargetAndClampsToTheLevel) {
    struct Case {
        std::int32_t width, height;
        float cx, cy;
        float posX, posY;
    };
    const Case cases[] = {
        {10, 5, 80, 40, -80, -50},          // smaller than the view both ways: centred
        {10, 5, 1000, -300, -80, -50},      // wherever the target is
        {100, 100, 100, 50, 0, 0},          // negative goals clamp to 0
        {100, 100, 1590, 1590, 1280, 1444}, // clamped to W - 320 and H + 24 - 180
        {100, 100, 800, 600, 640, 512},     // free inside the level
        {40, 10, 320, 300, 160, 4},         // 184 > 180: clamped to 0..4, not centred
        {40, 10, 320, 0, 160, 0},
        {20, 9, 160, 500, 0, -18}, // 144 + 24 <= 180: centred on the map itself
        {20, 10, 500, 500, 0, 4},  // W = 320 exactly: 0, clamped to 4 below
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.lookX = 7;
        camera.lookY = -3;
        camera.snapTo(centredAt(c.cx, c.cy), sized(c.width, c.height));
        EXPECT_FLOAT_EQ(camera.posX, c.posX) << c.width << "x" << c.height << " at " << c.cx << "," << c.cy;
        EXPECT_FLOAT_EQ(camera.posY, c.posY) << c.width << "x" << c.height << " at " << c.cx << "," << c.cy;
        EXPECT_EQ(camera.lookX, 0);
        EXPECT_EQ(camera.lookY, 0);
    }
}

TEST(Camera, FollowInsideTheDeadZoneHoldsStill) {
    const Level level = sized(100, 100);
    Camera camera;
    camera.posX = 400;
    camera.posY = 300;
    // Focus at view (150, 100): inside 136..184 and 64..112.
    for (int step = 0; step < 30; ++step) {
        camera.follow(1.0 / 60, centredAt(550, 400), level, 0, false);
    }
    EXPECT_FLOAT_EQ(camera.posX, 400);
    EXPECT_FLOAT_EQ(camera.posY, 300);
}

TEST(Camera, FollowWithNoTimeChangesOnlyWhatClampingCorrects) {
    const Level level = sized(100, 100);
    Camera camera;
    camera.posX = 500;
    camera.posY = 200;
    camera.lookX = 10;
    camera.follow(0, centredAt(0, 0), level, 1, true);
    EXPECT_FLOAT_EQ(camera.posX, 500);
    EXPECT_FLOAT_EQ(camera.posY, 200);
    EXPECT_FLOAT_EQ(camera.lookX, 10);
    EXPECT_FLOAT_EQ(camera.lookY, 0);

    camera.posX = -30;
    camera.posY = 5000;
    camera.follow(0, centredAt(0, 0), level, 0, false);
    EXPECT_FLOAT_EQ(camera.posX, 0);
    EXPECT_FLOAT_EQ(camera.posY, 1444);
}

TEST(Camera, FollowApproachesTheNearerDeadZoneEdge) {
    const Level level = sized(100, 100);
    Camera camera;
    camera.posX = 400;
    camera.posY = 300;
    const double dt = 1.0 / 60;
    const float b = static_cast<float>(1.0 - std::exp(-10.0 * dt));
    // Focus at view (250, 20): right of the zone and above it.
    camera.follow(dt, centredAt(650, 320), level, 0, false);
    EXPECT_FLOAT_EQ(camera.posX, 400 + (650 - 184 - 400) * b);
    EXPECT_FLOAT_EQ(camera.posY, 300 + (320 - 64 - 300) * b);

    // Settles with the focus on the zone's edges.
    for (int step = 0; step < 600; ++step) camera.follow(dt, centredAt(650, 320), level, 0, false);
    EXPECT_NEAR(camera.posX, 650 - 184, 0.01);
    EXPECT_NEAR(camera.posY, 320 - 64, 0.01);

    // Left of the zone and below it.
    for (int step = 0; step < 600; ++step) camera.follow(dt, centredAt(300, 800), level, 0, false);
    EXPECT_NEAR(camera.posX, 300 - 136, 0.01);
    EXPECT_NEAR(camera.posY, 800 - 112, 0.01);
}

TEST(Camera, LookAheadAndLookDownGrowSmoothlyAndShiftTheFocus) {
    const Level level = sized(200, 100);
    Camera camera;
    camera.snapTo(centredAt(1000, 800), level);
    const double dt = 1.0 / 60;
    const float a = static_cast<float>(1.0 - std::exp(-2.5 * dt));
    camera.follow(dt, centredAt(1000, 800), level, -1, true);
    EXPECT_FLOAT_EQ(camera.lookX, -36 * a);
    EXPECT_FLOAT_EQ(camera.lookY, 40 * a);

    for (int step = 0; step < 1200; ++step) camera.follow(dt, centredAt(1000, 800), level, -1, true);
    EXPECT_NEAR(camera.lookX, -36, 0.01);
    EXPECT_NEAR(camera.lookY, 40, 0.01);
    // Focus (964, 840) kept on the zone's left edge and lower edge.
    EXPECT_NEAR(camera.posX, 964 - 136, 0.05);
    EXPECT_NEAR(camera.posY, 840 - 112, 0.05);
}

TEST(Camera, FollowStaysInsideTheLevelAndCentresSmallOnes) {
    const Level small = sized(10, 5);
    Camera camera;
    camera.follow(1.0 / 60, centredAt(2000, 2000), small, 1, false);
    EXPECT_FLOAT_EQ(camera.posX, -80);
    EXPECT_FLOAT_EQ(camera.posY, -50);

    const Level level = sized(100, 100);
    for (int step = 0; step < 600; ++step) camera.follow(1.0 / 60, centredAt(-500, -500), level, -1, false);
    EXPECT_FLOAT_EQ(camera.posX, 0);
    EXPECT_FLOAT_EQ(camera.posY, 0);
    for (int step = 0; step < 600; ++step) camera.follow(1.0 / 60, centredAt(5000, 5000), level, 1, true);
    EXPECT_FLOAT_EQ(camera.posX, 1280);
    EXPECT_FLOAT_EQ(camera.posY, 1444);
}

TEST(Camera, WholePixelEdgesFloorTowardsMinusInfinity) {
    Camera camera;
    camera.posX = -0.5f;
    camera.posY = 12.99f;
    EXPECT_EQ(camera.x(), -1.0f);
    EXPECT_EQ(camera.y(), 12.0f);
    camera.posX = 3.0f;
    camera.posY = -50.0f;
    EXPECT_EQ(camera.x(), 3.0f);
    EXPECT_EQ(camera.y(), -50.0f);
}

} // namespace
} // namespace velmor
