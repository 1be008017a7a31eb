// The trap clock and the two hazards of the trap pass: presses and bellows,
// the boss gating that holds them back, and the floor a boss brings down in
// its second stage.
#include "room/RoomTraps.h"

#include "RoomTestWorld.h"

#include <cmath>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Two presses over a floor, the player under the first, room for a crawler
// under the second.
const std::vector<std::string> kPressHall = {
    "....................", "....................", "....................", "....................",
    "....................", "....................", ".@........T.....U...", "####################",
};
constexpr std::string_view kPressLegend = "T = trampa:prensa periodo=2\nU = trampa:prensa periodo=2\n";
constexpr std::string_view kGatedLegend =
    "T = trampa:prensa periodo=2 jefe=rey\nU = trampa:prensa periodo=2\n";

int health(const RoomWorld& w) {
    return w.room.player.health;
}

TEST(RoomTraps, PressPhasesChangeAtTheirCycleFractions) {
    struct Case {
        float cycle;
        PressPhase phase;
        float drop;
    };
    const Case cases[] = {
        {0.0f, PressPhase::Rest, 0},          {0.5499f, PressPhase::Rest, 0},
        {0.55f, PressPhase::Warning, 0},      {0.6999f, PressPhase::Warning, 0},
        {0.70f, PressPhase::Falling, 0},      {0.73f, PressPhase::Falling, 0.25f},
        {0.7599f, PressPhase::Falling, 1.0f}, {0.76f, PressPhase::Down, 1.0f},
        {0.8799f, PressPhase::Down, 1.0f},    {0.88f, PressPhase::Rising, 1.0f},
        {0.94f, PressPhase::Rising, 0.5f},    {0.9999f, PressPhase::Rising, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pressPhaseAt(c.cycle), c.phase) << c.cycle;
        EXPECT_NEAR(pressDrop(c.cycle), c.drop, 0.01f) << c.cycle;
    }
}

TEST(RoomTraps, TheCycleFollowsTheSharedClockAndPhase) {
    RoomWorld w;
    w.addLevel("a", {"........", "@.T..U..", "########"},
               "T = trampa:prensa periodo=2\nU = trampa:prensa periodo=2 fase=0.25\n");
    w.enter("a");
    const Trap& plain = w.room.level.traps[0];
    const Trap& late = w.room.level.traps[1];
    EXPECT_EQ(w.room.trapCycle(plain), 0.0f);
    w.room.clock = 1.5;
    EXPECT_FLOAT_EQ(w.room.trapCycle(plain), 0.75f);
    EXPECT_FLOAT_EQ(w.room.trapCycle(late), 0.0f); // 0.75 + 0.25 wraps round
    w.room.clock = 4.2;
    EXPECT_NEAR(w.room.trapCycle(plain), 0.1f, 1e-5f);
    EXPECT_NEAR(w.room.trapCycle(late), 0.35f, 1e-5f);

    // The pass advances the clock; loading the level sets it back to 0.
    w.room.clock = 0;
    w.steps(30);
    EXPECT_NEAR(w.room.clock, 0.5, 1e-9);
    w.enter("a");
    EXPECT_EQ(w.room.clock, 0.0);
}

TEST(RoomTraps, APressRestsUnderItsCeilingAndFallsOntoItsCell) {
    struct Case {
        std::string above; // column of the press, rows 0 to 5
        float ceiling;     // after the first pass
        float restTop;
    };
    // Down, the head fills the bottom 12 px of cell (2, 6): top 100.
    const Case cases[] = {
        {"......", 6 * 16 - 11 * 16, 52}, // nothing within eleven rows: at most 48 px up
        {"#.....", 16, 52},               // far enough that the 48 px rule decides
        {"...#..", 64, 66},               // 2 px under the ceiling
        {".....B", 96, 98},               // breakable right above: it moves only 2 px
        {"....F.", 6 * 16 - 11 * 16, 52}, // a false wall is no ceiling
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        for (char cell : c.above) rows.push_back(std::string("..") + cell + ".....");
        rows.push_back("@.T.....");
        rows.push_back("########");
        RoomWorld w;
        w.addLevel("a", rows, kPressLegend);
        w.enter("a");
        const Trap& press = w.room.level.traps[0];
        EXPECT_FLOAT_EQ(w.room.pressCeiling(press), 80.0f) << c.above; // no table before the first pass
        w.step();
        ASSERT_EQ(w.room.pressCeilings.size(), 1u);
        EXPECT_FLOAT_EQ(w.room.pressCeiling(press), c.ceiling) << c.above;
        const Box rest = w.room.pressHead(press);
        EXPECT_FLOAT_EQ(rest.y, c.restTop) << c.above;
        EXPECT_FLOAT_EQ(rest.x, 2.5f * 16 - 12) << c.above; // overhangs its cell by 4 px a side
        EXPECT_FLOAT_EQ(rest.w, 24.0f);
        EXPECT_FLOAT_EQ(rest.h, 12.0f);
        w.room.clock = 1.6; // cycle 0.8: down
        EXPECT_FLOAT_EQ(w.room.pressHead(press).y, 100.0f) << c.above;
        w.room.clock = 1.46; // cycle 0.73: a quarter of the way
        EXPECT_NEAR(w.room.pressHead(press).y, c.restTop + (100 - c.restTop) * 0.25f, 0.05f) << c.above;
    }
}

TEST(RoomTraps, TheCeilingScanLooksElevenRowsUp) {
    for (int gap : {10, 11, 12}) {
        std::vector<std::string> rows(14, "....");
        rows[static_cast<std::size_t>(12 - gap)] = "..#.";
        rows[12] = "@.T.";
        rows[13] = "####";
        RoomWorld w;
        w.addLevel("a", rows, kPressLegend);
        w.enter("a");
        w.step();
        // Within reach the ceiling is the wall's bottom edge; beyond it, the
        // top of the eleventh row.
        const float expected = gap <= 11 ? static_cast<float>(13 - gap) * 16 : 16.0f;
        EXPECT_FLOAT_EQ(w.room.pressCeiling(w.room.level.traps[0]), expected) << gap;
    }
}

TEST(RoomTraps, WithPeriodTwoTheHeadIsDownFromOnePointFiftyTwoToOnePointSeventySix) {
    RoomWorld w;
    w.addLevel("a", kPressHall, kPressLegend);
    w.enter("a");
    w.placePlayer(1, 6);
    const Trap& press = w.room.level.traps[0];
    std::vector<int> downFrames;
    for (int frame = 1; frame <= 240; ++frame) {
        w.step();
        if (w.room.pressHead(press).y == 100.0f) downFrames.push_back(frame);
        // Frames that land on a phase boundary are left out: which side
        // they fall on is a matter of rounding.
        const double t = std::fmod(w.room.clock, 2.0);
        if (std::fabs(t - 1.1) < 1e-6 || std::fabs(t - 1.4) < 1e-6) continue;
        EXPECT_EQ(w.room.pressWarning(press), t > 1.1 && t < 1.4) << frame;
        EXPECT_EQ(w.room.pressCrushing(press), t > 1.4 && t < 1.76) << frame;
    }
    // Frames 92 to 105 of each period (1.533 s to 1.75 s), and the same 120 frames later.
    ASSERT_EQ(downFrames.size(), 28u);
    EXPECT_EQ(downFrames.front(), 92);
    EXPECT_EQ(downFrames[13], 105);
    EXPECT_EQ(downFrames[14], 212);
    EXPECT_EQ(downFrames.back(), 225);
}

TEST(RoomTraps, APressHurtsThePlayerOnlyWhileFallingOrDown) {
    RoomWorld w;
    w.addLevel("a", kPressHall, kPressLegend);
    w.enter("a");
    w.placePlayer(10, 6);
    const int full = health(w);
    const Trap& press = w.room.level.traps[0];

    // Rest and warning: the head hangs over the player and hurts nobody.
    w.steps(83); // 1.383 s, cycle 0.69
    EXPECT_TRUE(w.room.pressWarning(press));
    EXPECT_EQ(health(w), full);

    // Falling: the head reaches the top of the player's box after cycle 0.75.
    w.steps(9);
    EXPECT_EQ(health(w), full - press.damage);

    // Rising: it still overlaps the player at first, but does nothing.
    w.steps(14); // 1.767 s
    ASSERT_FALSE(w.room.pressCrushing(press));
    w.placePlayer(10, 6);
    w.room.player.invulnerable = 0;
    const int before = health(w);
    w.steps(10);
    EXPECT_EQ(health(w), before);
}

TEST(RoomTraps, ARaisedShieldDoesNotStopAPress) {
    RoomWorld w;
    w.addLevel("a", kPressHall, kPressLegend);
    w.enter("a");
    w.room.player.inventory.addKeyItem("rodela");
    w.placePlayer(10, 6);
    w.room.player.box.x -= 6; // facing right, the head's centre in front of it
    const int full = health(w);
    w.steps(89, {Action::Block});
    ASSERT_TRUE(w.room.player.blocking);
    ASSERT_EQ(health(w), full);
    w.steps(10, {Action::Block});
    EXPECT_EQ(health(w), full - w.room.level.traps[0].damage);
    EXPECT_FALSE(w.room.player.hasEvent(PlayerEvent::Blocked));
}

TEST(RoomTraps, AnEnemyUnderTheHeadIsStruckOncePerSlamWithTwiceTheDamage) {
    RoomWorld w;
    w.addLevel("a", kPressHall, kPressLegend);
    w.enter("a");
    w.placePlayer(1, 6);
    EnemyType sturdy = crawlerType(100);
    Enemy& crawler = w.room.addEnemy("babosa", sturdy, 16, 6);
    const int uid = crawler.uid;
    const Trap& press = w.room.level.traps[1];
    auto hp = [&] {
        for (const Enemy& e : w.room.enemies) {
            if (e.uid == uid) return e.hp;
        }
        return -1.0f;
    };

    w.steps(91); // still falling; the head has not reached the crawler's box
    EXPECT_FLOAT_EQ(hp(), 100.0f);
    w.steps(14); // the whole down phase
    EXPECT_FLOAT_EQ(hp(), 100.0f - 2.0f * static_cast<float>(press.damage));
    w.steps(120); // the next slam
    EXPECT_FLOAT_EQ(hp(), 100.0f - 4.0f * static_cast<float>(press.damage));
    EXPECT_EQ(w.soundCount("prensa"), 4); // two presses, two slams each
    EXPECT_EQ(w.soundCount("prensa_aviso"), 4);
}

TEST(RoomTraps, PressSoundsArePlacedOnTheHead) {
    RoomWorld w;
    w.addLevel("a", kPressHall, kPressLegend);
    w.enter("a");
    w.placePlayer(1, 6);
    w.steps(120);
    ASSERT_EQ(w.room.sounds.size(), 4u);
    const std::vector<std::string> order = {"prensa_aviso", "prensa_aviso", "prensa", "prensa"};
    EXPECT_EQ(w.soundNames(), order);
    const Room::SoundEvent& warning = w.room.sounds[0];
    EXPECT_FLOAT_EQ(warning.x, 10.5f * 16);
    EXPECT_FLOAT_EQ(warning.y, 52.0f); // the resting head's top
    const Room::SoundEvent& slam = w.room.sounds[2];
    EXPECT_FLOAT_EQ(slam.x, 10.5f * 16);
    EXPECT_FLOAT_EQ(slam.y, 112.0f); // the head's bottom, on the floor
}

TEST(RoomTraps, TheFirstPassPlaysThePhaseATrapIsFoundIn) {
    RoomWorld w;
    w.addLevel("a", {"..........", "@.T..b..l.", "##########"},
               "T = trampa:prensa periodo=2 fase=0.6\n"
               "b = trampa:fuelle dir=der alcance=3 fuerza=90 periodo=3 soplo=1.2\n"
               "l = trampa:palanca grupo=1\n");
    w.enter("a");
    EXPECT_TRUE(w.room.trapCounters.empty());
    w.step();
    EXPECT_EQ(w.soundNames(), (std::vector<std::string>{"prensa_aviso", "fuelle"}));
    EXPECT_EQ(w.room.trapCounters, (std::vector<std::int32_t>{1, 1, -1})); // other kinds keep -1
    w.steps(5);
    EXPECT_EQ(w.room.sounds.size(), 2u); // once per phase, not per step
}

// ----------------------------------------------------------------- gating

TEST(RoomTraps, ABossGatedPressWaitsForTheFirstLivingBossInItsSecondStage) {
    struct Boss {
        bool awake;
        int stage;
        bool dead;
    };
    struct Case {
        const char* name;
        std::vector<Boss> bosses; // in list order
        bool runs;
    };
    const Case cases[] = {
        {"no boss", {}, false},
        {"asleep in stage 2", {{false, 2, false}}, false},
        {"awake in stage 1", {{true, 1, false}}, false},
        {"awake in stage 2", {{true, 2, false}}, true},
        {"only the first decides", {{true, 1, false}, {true, 2, false}}, false},
        {"a dead one is passed over", {{true, 1, true}, {true, 3, false}}, true},
    };
    for (const Case& c : cases) {
        RoomWorld w;
        w.content.enemies["rey"] = crawlerType(50);
        w.addLevel("a", kPressHall, kGatedLegend);
        w.enter("a");
        for (const Boss& b : c.bosses) {
            Enemy& boss = w.room.addEnemy("rey", w.content.enemies.at("rey"), 5, 6);
            boss.awake = b.awake;
            boss.stage = b.stage;
            boss.dead = b.dead;
        }
        w.room.addEnemy("babosa", crawlerType(), 7, 6).stage = 2; // another id counts for nothing
        w.room.clock = 1.6;
        const Trap& press = w.room.level.traps[0];
        EXPECT_EQ(w.room.trapRunning(press), c.runs) << c.name;
        EXPECT_FLOAT_EQ(w.room.trapCycle(press), c.runs ? 0.8f : 0.0f) << c.name;
        EXPECT_EQ(w.room.pressCrushing(press), c.runs) << c.name;
        EXPECT_TRUE(w.room.trapRunning(w.room.level.traps[1])) << c.name; // the ungated one
    }
}

TEST(RoomTraps, AGatedPressJumpsToTheSharedClockWhenItsBossReachesStageTwo) {
    RoomWorld w;
    w.content.enemies["rey"] = crawlerType(50);
    w.addLevel("a", kPressHall, kGatedLegend);
    w.enter("a");
    w.placePlayer(10, 6);
    Enemy& boss = w.room.addEnemy("rey", w.content.enemies.at("rey"), 5, 6);
    boss.awake = true;
    const int uid = boss.uid;
    const int full = health(w);
    w.steps(100); // would be down by now
    EXPECT_EQ(health(w), full);
    EXPECT_EQ(w.room.trapCounters[0], 0);
    EXPECT_EQ(w.soundCount("prensa_aviso"), 1); // only the ungated press
    for (Enemy& e : w.room.enemies) {
        if (e.uid == uid) e.stage = 2;
    }
    w.step(); // 101 frames: cycle 0.84, down
    EXPECT_LT(health(w), full);
    EXPECT_EQ(w.room.trapCounters[0], 3);
    EXPECT_EQ(w.soundCount("prensa"), 2); // the slam, with no warning first
    EXPECT_EQ(w.soundCount("prensa_aviso"), 1);
}

// ---------------------------------------------------------------- bellows

const std::vector<std::string> kBellowsRoom = {
    "..............................",
    "..............................",
    ".@.b..........................",
    "##############################",
};
constexpr std::string_view kBellowsLegend =
    "b = trampa:fuelle dir=der alcance=6 fuerza=90 periodo=3 soplo=1.2\n";

TEST(RoomTraps, TheWindReachesUntilTheFirstWall) {
    struct Case {
        std::string row;
        float left, width;
    };
    // The bellows stands in cell (5, 1); the box is 48 px tall on the cell's bottom.
    const Case cases[] = {
        {"@....b.........", 96, 96}, // alcance 6, nothing in the way
        {"@....b.#.......", 96, 16}, // a wall two cells away: one cell of wind
        {"@....bB........", 96, 0},  // a breakable wall in the first cell: nothing
        {"@....b...F.....", 96, 96}, // a false wall lets it through
        {"@....b=........", 96, 96}, // so does a platform
        {"@....c.........", 0, 80},  // blowing left: the grid's edge is a wall
        {"@.#..c.........", 48, 32},
        {"@....a.........", 96, 0}, // alcance=0 is refused by the parser; see below
    };
    for (const Case& c : cases) {
        RoomWorld w;
        w.addLevel("a", {"...............", c.row, "###############"},
                   "b = trampa:fuelle dir=der alcance=6\nc = trampa:fuelle dir=izq alcance=6\n"
                   "a = trampa:fuelle dir=der alcance=1\n");
        w.enter("a");
        Trap& bellows = w.room.level.traps[0];
        if (c.row.find('a') != std::string::npos) bellows.reach = 0; // a hand-made record
        const Box wind = w.room.bellowsWind(bellows);
        EXPECT_FLOAT_EQ(wind.x, c.left) << c.row;
        EXPECT_FLOAT_EQ(wind.w, c.width) << c.row;
        EXPECT_FLOAT_EQ(wind.y, 32.0f - 48.0f) << c.row;
        EXPECT_FLOAT_EQ(wind.h, 48.0f) << c.row;
    }
}

TEST(RoomTraps, TheBlowRampsUpOverItsFirstFifteenHundredthsAndStopsAtTheBlowTime) {
    struct Case {
        double clock;
        float push; // 0 when the bellows does not blow
    };
    const Case cases[] = {
        {0.03, 18}, {0.075, 45}, {0.15, 90}, {0.6, 90},  {1.19, 90},
        {1.21, 0},  {2.0, 0},    {2.99, 0},  {3.05, 30}, // the next blow ramps again
    };
    RoomWorld w;
    w.addLevel("a", kBellowsRoom, kBellowsLegend);
    w.enter("a");
    w.placePlayer(6, 2);
    w.step();
    const Trap& bellows = w.room.level.traps[0];
    for (const Case& c : cases) {
        w.room.clock = c.clock;
        w.room.player.pushVx = 0;
        w.room.updateTraps(0.0);
        EXPECT_EQ(w.room.bellowsBlowing(bellows), c.push > 0) << c.clock;
        EXPECT_NEAR(w.room.player.pushVx, c.push, 1e-3f) << c.clock;
    }
}

TEST(RoomTraps, TheBellowsPushesThePlayerWhileItBlowsAndNotBetween) {
    RoomWorld w;
    w.addLevel("a", kBellowsRoom, kBellowsLegend);
    w.enter("a");
    w.placePlayer(5, 2);
    w.steps(2);
    const float start = w.room.player.box.x;
    w.steps(30);
    EXPECT_GT(w.room.player.box.x - start, 20.0f);
    EXPECT_EQ(w.room.player.pushVx, 0.0f); // used up by the player's step

    const Trap& bellows = w.room.level.traps[0];
    while (w.room.bellowsBlowing(bellows)) w.step();
    w.steps(10);
    const float still = w.room.player.box.x;
    w.steps(30);
    EXPECT_NEAR(w.room.player.box.x, still, 0.5f);
    EXPECT_EQ(w.soundCount("fuelle"), 1);
}

TEST(RoomTraps, TheLastBellowsInListOrderSetsThePush) {
    RoomWorld w;
    w.addLevel(
        "a", {"..........", "@..b...c..", "##########"},
        "b = trampa:fuelle dir=der alcance=6 fuerza=90\nc = trampa:fuelle dir=izq alcance=6 fuerza=40\n");
    w.enter("a");
    w.placePlayer(5, 1);
    w.room.clock = 0.5;
    w.room.updateTraps(0.0);
    EXPECT_FLOAT_EQ(w.room.player.pushVx, -40.0f);
}

TEST(RoomTraps, WindSpeedsFlyingArrowsButNotStuckOnes) {
    RoomWorld w;
    w.addLevel("a", kBellowsRoom, kBellowsLegend);
    w.enter("a");
    w.placePlayer(20, 2);
    ArrowShot shot;
    w.room.arrows.emplace_back(100.0f, 40.0f, 50.0f, 0.0f, shot); // inside the wind
    w.room.arrows.emplace_back(160.0f, 0.0f, 50.0f, 0.0f, shot);  // on the box's corner
    w.room.arrows.emplace_back(100.0f, 40.0f, 50.0f, 0.0f, shot); // stuck there
    w.room.arrows.emplace_back(100.0f, 40.0f, 50.0f, 0.0f, shot); // spent
    w.room.arrows.emplace_back(170.0f, 40.0f, 50.0f, 0.0f, shot); // beyond the reach
    w.room.arrows[2].stuck = true;
    w.room.arrows[3].done = true;
    w.room.clock = 0.5;
    w.room.updateTraps(0.1);
    const float gain = 5.0f * 90.0f * 0.1f;
    EXPECT_FLOAT_EQ(w.room.arrows[0].vx, 50.0f + gain);
    EXPECT_FLOAT_EQ(w.room.arrows[1].vx, 50.0f + gain);
    EXPECT_FLOAT_EQ(w.room.arrows[2].vx, 50.0f);
    EXPECT_FLOAT_EQ(w.room.arrows[3].vx, 50.0f);
    EXPECT_FLOAT_EQ(w.room.arrows[4].vx, 50.0f);
}

TEST(RoomTraps, AGatedBellowsStaysStillInsteadOfBlowingForGood) {
    RoomWorld w;
    w.addLevel("a", kBellowsRoom, kBellowsLegend);
    w.enter("a");
    w.room.level.traps[0].boss = "rey"; // the parser only gates presses and shelves
    w.placePlayer(5, 2);
    w.steps(2);
    const float start = w.room.player.box.x;
    w.steps(60);
    EXPECT_FALSE(w.room.bellowsBlowing(w.room.level.traps[0]));
    EXPECT_NEAR(w.room.player.box.x, start, 0.5f);
    EXPECT_EQ(w.soundCount("fuelle"), 0);
}

// --------------------------------------------------------------- collapse

const std::vector<std::string> kThroneRoom = {
    "..........",
    "@..d.....e",
    "##cccc####",
    "##cc######",
};
constexpr std::string_view kThroneLegend = "c = tile:suelo solido cae=rey\n"
                                           "d = deco:farol anim=base luz=40 apaga=rey\n"
                                           "e = deco:farola anim=base luz=40 farol\n";

Enemy& secondStage(RoomWorld& w, const char* id) {
    Enemy& boss = w.room.addEnemy(id, w.content.enemies.at(id), 8, 1);
    boss.awake = true;
    boss.stage = 2;
    return boss;
}

TEST(RoomTraps, ABossInItsSecondStageBringsItsFloorDownOncePerVisit) {
    RoomWorld w;
    w.content.enemies["rey"] = crawlerType(50);
    w.addLevel("a", kThroneRoom, kThroneLegend);
    w.enter("a");
    w.step();
    EXPECT_EQ(w.room.level.kindAt(2, 2), TileKind::Solid);
    EXPECT_TRUE(w.popupTexts().empty());

    const Enemy& boss = secondStage(w, "rey");
    const float bossX = boss.centerX();
    const float bossY = boss.centerY();
    w.step();
    for (auto [x, y] : {std::pair{2, 2}, {3, 2}, {4, 2}, {5, 2}, {2, 3}, {3, 3}})
        EXPECT_EQ(w.room.level.kindAt(x, y), TileKind::Empty) << x << "," << y;
    EXPECT_EQ(w.room.level.kindAt(6, 2), TileKind::Solid);
    EXPECT_EQ(w.effectCount("polvo"), 2); // (4, 2) and (3, 3): x + y divisible by 3
    ASSERT_EQ(w.soundCount("muro_roto"), 1);
    for (const Room::SoundEvent& event : w.room.sounds) {
        if (event.name != "muro_roto") continue;
        EXPECT_FLOAT_EQ(event.x, bossX);
        EXPECT_FLOAT_EQ(event.y, bossY);
    }
    EXPECT_EQ(w.popupTexts(), (std::vector<std::string>{"¡El suelo cede!", "¡Se apagan las luces!"}));
    EXPECT_TRUE(w.room.lanternOut(0));  // the boss's decoration
    EXPECT_FALSE(w.room.lanternOut(1)); // a lantern of no boss
    EXPECT_EQ(w.soundCount("farol_roto"), 1);
    EXPECT_EQ(w.room.trapBosses, std::vector<std::string>{"rey"});

    w.steps(10);
    EXPECT_EQ(w.soundCount("muro_roto"), 1);
    EXPECT_EQ(w.soundCount("farol_roto"), 1);

    // A new visit restores the floor and lets it fall again.
    w.enter("a");
    EXPECT_EQ(w.room.level.kindAt(2, 2), TileKind::Solid);
    EXPECT_TRUE(w.room.trapBosses.empty());
    secondStage(w, "rey");
    w.step();
    EXPECT_EQ(w.room.level.kindAt(2, 2), TileKind::Empty);
    EXPECT_EQ(w.soundCount("muro_roto"), 2);
}

TEST(RoomTraps, ABossWithNoFallingCellsMakesNoSoundAndSaysNothing) {
    RoomWorld w;
    w.content.enemies["reina"] = crawlerType(50);
    w.addLevel("a", kThroneRoom, kThroneLegend);
    w.enter("a");
    secondStage(w, "reina");
    w.step();
    EXPECT_EQ(w.room.level.kindAt(2, 2), TileKind::Solid);
    EXPECT_EQ(w.soundCount("muro_roto"), 0);
    EXPECT_TRUE(w.popupTexts().empty());
    EXPECT_FALSE(w.room.lanternOut(0));
    EXPECT_EQ(w.room.trapBosses, std::vector<std::string>{"reina"});
}

TEST(RoomTraps, ADecorationAlreadyOutIsNotPutOutAgain) {
    RoomWorld w;
    w.content.enemies["rey"] = crawlerType(50);
    w.addLevel("a", kThroneRoom, kThroneLegend);
    w.enter("a");
    w.room.putOutLantern(0);
    secondStage(w, "rey");
    w.step();
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡El suelo cede!"});
    EXPECT_EQ(w.soundCount("farol_roto"), 1);
}

TEST(RoomTraps, AnAsleepOrFirstStageBossLeavesTheFloor) {
    for (auto [awake, stage] : {std::pair{false, 2}, {true, 1}}) {
        RoomWorld w;
        w.content.enemies["rey"] = crawlerType(50);
        w.addLevel("a", kThroneRoom, kThroneLegend);
        w.enter("a");
        Enemy& boss = secondStage(w, "rey");
        boss.awake = awake;
        boss.stage = stage;
        w.steps(3);
        EXPECT_EQ(w.room.level.kindAt(2, 2), TileKind::Solid) << awake << stage;
        EXPECT_TRUE(w.room.trapBosses.empty()) << awake << stage;
    }
}

} // namespace
} // namespace velmor::test
