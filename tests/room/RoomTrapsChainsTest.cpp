// Swinging chains: the angle on the trap clock, grabbing with Up held, riding
// the tip within the rope's limits, and letting go by a jump, by a wall in
// the way or when the chain is gone.
#include "RoomTestWorld.h"
#include "room/RoomTraps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

constexpr std::string_view kChainLegend = "C = trampa:cadena largo=4 amplitud=30 periodo=3\n"
                                          "D = trampa:cadena largo=4 amplitud=30 periodo=3 fase=0.25\n"
                                          "A = trampa:cadena largo=4 amplitud=80 periodo=3\n"
                                          "T = trampa:prensa\n";

// A chain hanging from (10, 1): its anchor is (168, 16), its end 64 px below.
const std::vector<std::string> kChainHall = {
    "####################", "..........C.........", "....................", "....................",
    "....................", ".@..................", "####################",
};
constexpr float kAnchorX = 168;
constexpr float kAnchorY = 16;

ActionFlags upHeld() {
    ActionFlags flags{};
    flags[static_cast<std::size_t>(Action::Up)] = true;
    return flags;
}

// Puts the middle of the top of the player's box at (gx, gy + 2).
void topAt(Player& p, float gx, float gy) {
    p.box.x = gx - p.box.w / 2;
    p.box.y = gy - 2;
}

float fromAnchor(const Player& p) {
    return std::hypot(p.centerX() - kAnchorX, p.box.y + 2 - kAnchorY);
}

TEST(RoomTrapsChains, TheAngleSwingsOnTheTrapClock) {
    RoomWorld w;
    w.addLevel("a", kChainHall, kChainLegend);
    w.enter("a");
    const float most = std::numbers::pi_v<float> / 6;
    struct Case {
        double clock;
        float phase;
        float angle;
    };
    const Case cases[] = {
        {0, 0, 0},       {0.75, 0, most},  {1.5, 0, 0},      {2.25, 0, -most},
        {3.75, 0, most}, {0, 0.25f, most}, {0.75, 0.25f, 0},
    };
    Trap chain = w.room.level.traps[0];
    for (const Case& c : cases) {
        chain.phase = c.phase;
        w.room.clock = c.clock;
        EXPECT_NEAR(w.room.swingAngle(chain), c.angle, 1e-5f) << c.clock << " " << c.phase;
    }
}

TEST(RoomTrapsChains, HoldingUpWithinSevenPixelsOfTheChainGrabsIt) {
    struct Case {
        float gx, gy; // the middle of the top of the player's box
        bool grabs;
        float rope;
    };
    // At clock 0 the chain hangs straight down from (168, 16) to (168, 80).
    const Case cases[] = {
        {175, 50, true, 34}, {175.5f, 50, false, 0}, {161, 50, true, 34}, // 7 px either side
        {168, 20, true, 10},                                              // never closer than 10
        {168, 12, false, 0},                                              // above the anchor
        {168, 86, true, 64}, {168, 87.5f, false, 0},                      // beyond the end
    };
    for (const Case& c : cases) {
        RoomWorld w;
        w.addLevel("a", kChainHall, kChainLegend);
        w.enter("a");
        Player& p = w.room.player;
        topAt(p, c.gx, c.gy);
        w.input.advance(upHeld());
        w.room.updateSwings(0, w.input);
        EXPECT_EQ(p.onChain, c.grabs) << c.gx << "," << c.gy;
        if (!c.grabs) {
            EXPECT_TRUE(w.room.sounds.empty());
            continue;
        }
        EXPECT_EQ(p.chainIndex, 0);
        EXPECT_NEAR(p.chainReach, c.rope, 1e-4f) << c.gx << "," << c.gy;
        ASSERT_EQ(w.soundNames(), std::vector<std::string>{"cadena"});
        EXPECT_FLOAT_EQ(w.room.sounds[0].x, c.gx);
        EXPECT_FLOAT_EQ(w.room.sounds[0].y, c.gy);
    }
}

TEST(RoomTrapsChains, NoGrabWithoutUpOrWhenThePlayerCannotHold) {
    for (const char* what : {"nothing held", "stunned"}) {
        RoomWorld w;
        w.addLevel("a", kChainHall, kChainLegend);
        w.enter("a");
        Player& p = w.room.player;
        topAt(p, kAnchorX, 50);
        const std::string how = what;
        if (how == "stunned") {
            p.stun = 1;
            w.input.advance(upHeld());
        } else {
            w.input.advance({});
        }
        w.room.updateSwings(0, w.input);
        EXPECT_FALSE(p.onChain) << what;
    }
}

TEST(RoomTrapsChains, OfTwoChainsInReachTheFirstInTheListIsTaken) {
    RoomWorld w;
    std::vector<std::string> rows = kChainHall;
    rows[3][10] = 'C'; // a second chain, anchored at (168, 48)
    w.addLevel("a", rows, kChainLegend);
    w.enter("a");
    topAt(w.room.player, 170, 56);
    w.input.advance(upHeld());
    w.room.updateSwings(0, w.input);
    ASSERT_TRUE(w.room.player.onChain);
    EXPECT_EQ(w.room.player.chainIndex, 0);
    EXPECT_NEAR(w.room.player.chainReach, 40.0f, 1e-4f);
}

TEST(RoomTrapsChains, UpHeldUnderTheChainGrabsItOnceAndTheSwingCarriesThePlayer) {
    RoomWorld w;
    w.addLevel("a", kChainHall, kChainLegend);
    w.enter("a");
    Player& p = w.room.player;
    w.placePlayer(10, 5);
    w.steps(5);
    int frames = 0;
    while (!p.onChain && frames < 180) {
        w.step({Action::Up});
        ++frames;
    }
    ASSERT_TRUE(p.onChain);
    EXPECT_EQ(w.soundCount("cadena"), 1);
    w.steps(30, {Action::Up});
    EXPECT_EQ(w.soundCount("cadena"), 1); // held on: no second grab

    float left = p.centerX();
    float right = left;
    for (int frame = 0; frame < 180; ++frame) {
        w.step();
        ASSERT_TRUE(p.onChain) << frame;
        left = std::min(left, p.centerX());
        right = std::max(right, p.centerX());
        // The box hangs from the tip: its top middle 2 px above it, on the chain.
        const float a = w.room.swingAngle(w.room.level.traps[0]);
        const float rope = p.chainReach;
        EXPECT_NEAR(p.centerX(), kAnchorX + rope * std::sin(a), 0.01f) << frame;
        EXPECT_NEAR(p.box.y + 2, kAnchorY + rope * std::cos(a), 0.01f) << frame;
    }
    EXPECT_GT(right - left, 16.0f);

    w.press({Action::Jump});
    w.step();
    EXPECT_FALSE(p.onChain);
}

TEST(RoomTrapsChains, TheRiderStaysBetweenTenPixelsAndTheChainsEnd) {
    RoomWorld w;
    w.addLevel("a", kChainHall, kChainLegend);
    w.enter("a");
    Player& p = w.room.player;
    topAt(p, kAnchorX, 50);
    w.input.advance(upHeld());
    w.room.updateSwings(0, w.input);
    ASSERT_TRUE(p.onChain);
    float nearest = 1000;
    float furthest = 0;
    for (Action climb : {Action::Down, Action::Up}) {
        for (int frame = 0; frame < 150; ++frame) {
            w.step({climb});
            ASSERT_TRUE(p.onChain);
            nearest = std::min(nearest, fromAnchor(p));
            furthest = std::max(furthest, fromAnchor(p));
        }
    }
    EXPECT_NEAR(furthest, 64.0f, 0.01f);
    EXPECT_NEAR(nearest, 10.0f, 0.01f);
}

// A wide swing with a wall three cells to the right of the anchor.
const std::vector<std::string> kWalledHall = {
    "####################", "..........A.#.......", "............#.......", "............#.......",
    "............#.......", ".@..........#.......", "####################",
};

TEST(RoomTrapsChains, ASwingIntoAWallLetsGoWithTheTipsVelocity) {
    RoomWorld w;
    w.addLevel("a", kWalledHall, kChainLegend);
    w.enter("a");
    Player& p = w.room.player;
    p.grabSwing(0, 64);
    float lastVx = 0;
    int frames = 0;
    while (p.onChain && frames < 60) {
        lastVx = p.chainVx;
        w.step();
        ++frames;
        EXPECT_LE(p.box.x + p.box.w, 192.0f) << frames; // never inside the wall
    }
    ASSERT_FALSE(p.onChain);
    EXPECT_LT(frames, 15); // on the way out, not on the way back
    // Let go in the first step whose hanging box, top middle 2 px above
    // the tip, would have reached into the wall's column.
    const float tipX = kAnchorX + 64 * std::sin(w.room.swingAngle(w.room.level.traps[0]));
    EXPECT_GE(cellOf(tipX - p.box.w / 2 + p.box.w - 0.01f), 12);
    EXPECT_GT(lastVx, 0.0f);
    EXPECT_GT(p.grabLock, 0.0f); // the release locks the next grab a moment
}

TEST(RoomTrapsChains, TheReleaseGivesTheVelocityOfTheLastCarry) {
    RoomWorld w;
    w.addLevel("a", kWalledHall, kChainLegend);
    w.enter("a");
    Player& p = w.room.player;
    p.grabSwing(0, 64);
    w.input.advance({});
    w.room.clock = 0.05; // the tip box is still clear of the wall
    w.room.updateSwings(0, w.input);
    ASSERT_TRUE(p.onChain);
    const float vx = p.chainVx;
    const float vy = p.chainVy;
    // Angular speed A·2π/T·cos θ; the tip moves along the swing.
    const double most = std::numbers::pi * 80 / 180;
    const double theta = 2 * std::numbers::pi * 0.05 / 3;
    const double a = most * std::sin(theta);
    const double omega = most * 2 * std::numbers::pi / 3 * std::cos(theta);
    EXPECT_NEAR(vx, 64 * omega * std::cos(a), 0.05);
    EXPECT_NEAR(vy, -64 * omega * std::sin(a), 0.05);

    w.room.clock = 0.2; // now it would be inside
    w.room.updateSwings(0, w.input);
    EXPECT_FALSE(p.onChain);
    EXPECT_FLOAT_EQ(p.vx, vx);
    EXPECT_FLOAT_EQ(p.vy, vy);
}

TEST(RoomTrapsChains, AStaleChainIndexOrADeadRiderLetsGo) {
    for (const char* what : {"beyond the list", "not a chain", "dead"}) {
        RoomWorld w;
        std::vector<std::string> rows = kChainHall;
        rows[5][15] = 'T';
        w.addLevel("a", rows, kChainLegend);
        w.enter("a");
        Player& p = w.room.player;
        const std::string how = what;
        p.grabSwing(how == "beyond the list" ? 7 : how == "not a chain" ? 1 : 0, 30);
        if (how == "dead") p.dead = true;
        w.input.advance({});
        const Box before = p.box;
        w.room.updateSwings(0, w.input);
        EXPECT_FALSE(p.onChain) << what;
        EXPECT_EQ(p.box.x, before.x) << what; // not carried first
    }
}

} // namespace
} // namespace velmor::test
