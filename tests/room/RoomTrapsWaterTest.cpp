// Water groups and the wheels that drain and refill them row by row, and the
// lifts: shelves rising and sinking, gear arms turning, both carrying the
// player.
#include "RoomTestWorld.h"
#include "room/RoomTraps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Both liquids drain by group number, not by tile: ':' is group 1 and ';' group 2. The wheels 'r'
// and 'u' share group 1 and differ in inicio=baja alone, so a test picks the starting state by
// swapping one letter. Group 3 of 'x' is given to no liquid here. The '~' in some rooms has no
// entry in this legend and stands for water without a group.
constexpr std::string_view kWaterLegend = ": = tile:aljibe liquido grupo=1\n"
                                          "; = tile:pozo liquido grupo=2\n"
                                          "r = trampa:rueda grupo=1\n"
                                          "u = trampa:rueda grupo=1 inicio=baja\n"
                                          "x = trampa:rueda grupo=3\n";

// A pool of group 1, three rows deep, with its wheel on the dry floor.
const std::vector<std::string> kPool = {
    "..............", "#::::#........", "#::::#........", "#::::#..r.@...", "##############",
};

// Both ends are included. The defaults 1 to 4 are the water columns of kPool, between the walls at
// 0 and 5; rooms with other pools must pass their own columns.
bool rowIs(const Room& room, int y, TileKind kind, int from = 1, int to = 4) {
    for (int x = from; x <= to; ++x) {
        if (room.level.kindAt(x, y) != kind) return false;
    }
    return true;
}

// The two steps run with no action held, so an Up in the next step counts as a fresh press. They
// also advance the room by 2/60 s, which matters to a test that counts frames from the load.
void atWheel(RoomWorld& w, int x, int y) {
    w.placePlayer(x, y);
    w.steps(2);
}

// Membership goes by the tile under each cell, not by which pool it lies in: the ':' at (5, 3)
// sits among ';' cells and still joins group 1. The '~' column makes no group, hence two groups
// and not three.
TEST(RoomTrapsWater, GroupsAreBuiltInScanOrderWithTheirRowsAndTiles) {
    RoomWorld w;
    w.addLevel("a", {"@........", "#::#;;#~#", "#::#;;#~#", "#::#;:#~#", "#########"}, kWaterLegend);
    w.enter("a");
    ASSERT_EQ(w.room.waterGroups.size(), 2u);
    const WaterGroup& first = w.room.waterGroups[0];
    const WaterGroup& second = w.room.waterGroups[1];
    EXPECT_EQ(first.group, 1);
    EXPECT_EQ(second.group, 2);
    EXPECT_EQ(first.rows, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(second.rows, (std::vector<std::int32_t>{1, 2, 3}));
    // Three rows of two cells give six, and the stray (5, 3) comes last as index 6, because the
    // scan reaches it after (1, 3) and (2, 3).
    ASSERT_EQ(first.cells.size(), 7u); // (5, 3) belongs to group 1 as well
    EXPECT_EQ(first.cells[6].x, 5);
    EXPECT_EQ(first.cells[6].y, 3);
    // Each cell remembers its own tile, since a drained cell no longer holds it in the grid and
    // the refill has to put it back. Comparing the two groups shows that the tile is kept, not
    // just the kind, which is Liquid for both.
    EXPECT_EQ(first.cells[6].tile, first.cells[0].tile);
    EXPECT_NE(second.cells[0].tile, first.cells[0].tile);
    for (const WaterGroup& g : w.room.waterGroups) {
        EXPECT_EQ(g.level, 0); // no wheel: full for the whole visit
        EXPECT_EQ(g.target, 0);
        EXPECT_EQ(g.timer, 0.0f);
    }
    EXPECT_TRUE(w.room.waterHigh(1));
    // An unknown group counts as high, so callers get an answer without first checking that the
    // group exists.
    EXPECT_TRUE(w.room.waterHigh(7)); // no such group
}

// The level counts drained rows from the top: 0 is full and 3 is empty for this three-row pool. A
// low start sets level and target to 3 together, so no row is left to move and the wheel does not
// count as turning.
TEST(RoomTrapsWater, AWheelThatStartsLowEmptiesItsGroupOnLoad) {
    RoomWorld w;
    std::vector<std::string> rows = kPool;
    rows[3][8] = 'u';
    w.addLevel("a", rows, kWaterLegend);
    w.enter("a");
    for (int y = 1; y <= 3; ++y) EXPECT_TRUE(rowIs(w.room, y, TileKind::Empty)) << y;
    EXPECT_FALSE(w.room.waterHigh(1));
    const WaterGroup& g = w.room.waterGroups.at(0);
    EXPECT_EQ(g.level, 3);
    EXPECT_EQ(g.target, 3);
    EXPECT_FALSE(w.room.wheelTurning(w.room.level.traps[0]));
}

// At 60 steps a second, 0.18 s is 10.8 steps, so the next row moves on the 11th step after the
// last one. That is why the checks come after 10 steps, when nothing may have changed, and then
// after one more.
TEST(RoomTrapsWater, TurningTheWheelRefillsFromTheLowestRowOneRowEveryEighteenHundredths) {
    RoomWorld w;
    std::vector<std::string> rows = kPool;
    rows[3][8] = 'u';
    w.addLevel("a", rows, kWaterLegend);
    w.enter("a");
    atWheel(w, 8, 3);
    const Trap& wheel = w.room.level.traps[0];

    // The press sets a new target and moves no water in its own step. Sound and popup belong to
    // the turn, and the sound is placed at the centre of the wheel's cell (8, 3).
    w.step({Action::Up});
    EXPECT_TRUE(w.room.waterHigh(1)); // high from the turn, before any water rose
    EXPECT_TRUE(w.room.wheelTurning(wheel));
    EXPECT_TRUE(rowIs(w.room, 3, TileKind::Empty));
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"El agua sube"});
    ASSERT_EQ(w.soundCount("rueda"), 1);
    EXPECT_FLOAT_EQ(w.room.sounds.back().x, 8.5f * 16);
    EXPECT_FLOAT_EQ(w.room.sounds.back().y, 3.5f * 16);

    // A group that never moved has no wait: the first row comes at once.
    w.step();
    EXPECT_TRUE(rowIs(w.room, 3, TileKind::Liquid));
    EXPECT_TRUE(rowIs(w.room, 2, TileKind::Empty));
    w.steps(10);
    EXPECT_TRUE(rowIs(w.room, 2, TileKind::Empty));
    w.step();
    EXPECT_TRUE(rowIs(w.room, 2, TileKind::Liquid));
    EXPECT_TRUE(rowIs(w.room, 1, TileKind::Empty));
    EXPECT_TRUE(w.room.wheelTurning(wheel));
    w.steps(11);
    EXPECT_TRUE(rowIs(w.room, 1, TileKind::Liquid));
    EXPECT_FALSE(w.room.wheelTurning(wheel)); // from the step the last row moved
    EXPECT_EQ(w.room.waterGroups[0].level, 0);

    // The refilled cells hold the tile the level file gave them.
    EXPECT_EQ(w.room.level.cells, w.content.levels.at("a").cells);
}

// Reversing changes the target and leaves level and timer alone. Here the level has reached 1 when
// the target goes from 3 back to 0, so a single row has to return.
TEST(RoomTrapsWater, PressingAgainBeforeTheWaterIsDownReversesItFromTheRowItReached) {
    RoomWorld w;
    w.addLevel("a", kPool, kWaterLegend);
    w.enter("a");
    atWheel(w, 8, 3);

    w.step({Action::Up});
    EXPECT_FALSE(w.room.waterHigh(1));
    w.step();
    EXPECT_TRUE(rowIs(w.room, 1, TileKind::Empty)); // draining starts at the top
    EXPECT_TRUE(rowIs(w.room, 2, TileKind::Liquid));
    // This step and the next press use up 2 of the 11 steps of the wait that began when row 1
    // drained. Eight more make 10, still too few, and the single step after them brings the row
    // back.
    w.step();
    w.step({Action::Up});
    EXPECT_TRUE(w.room.waterHigh(1));
    EXPECT_EQ(w.popupTexts(), (std::vector<std::string>{"El agua baja", "El agua sube"}));
    EXPECT_EQ(w.soundCount("rueda"), 2);

    // The timer keeps running: the top row comes back when the second row
    // would have gone, and the second row never goes.
    w.steps(8);
    EXPECT_TRUE(rowIs(w.room, 1, TileKind::Empty));
    w.step();
    EXPECT_TRUE(rowIs(w.room, 1, TileKind::Liquid));
    EXPECT_TRUE(rowIs(w.room, 2, TileKind::Liquid));
    EXPECT_FALSE(w.room.wheelTurning(w.room.level.traps[0]));
}

// Rows are matched by their height in the grid across the whole group, so row 1 of both pools goes
// in the same step even though a wall and dry floor lie between them.
TEST(RoomTrapsWater, AGroupInTwoPoolsDrainsBothTogetherAndPlainWaterStays) {
    RoomWorld w;
    w.addLevel(
        "a",
        {"................", "#::#..#::#..#~~#", "#::#..#::#..#~~#", "#::#.r#::#@.#~~#", "################"},
        kWaterLegend);
    w.enter("a");
    atWheel(w, 5, 3);
    w.step({Action::Up});
    w.step();
    EXPECT_TRUE(rowIs(w.room, 1, TileKind::Empty, 1, 2));
    EXPECT_TRUE(rowIs(w.room, 1, TileKind::Empty, 7, 8));
    // Rows 2 and 3 go 11 and 22 steps after row 1, so 30 steps are enough to finish the drain.
    w.steps(30);
    for (int y = 1; y <= 3; ++y) {
        EXPECT_TRUE(rowIs(w.room, y, TileKind::Empty, 1, 2)) << y;
        EXPECT_TRUE(rowIs(w.room, y, TileKind::Empty, 7, 8)) << y;
        EXPECT_TRUE(rowIs(w.room, y, TileKind::Liquid, 13, 14)) << y; // no group: never changes
    }
}

// The press goes to the first wheel in list order that the player touches. The 'x' at column 7
// comes before the 'r' at column 8, takes the press, and finds no group to move, so group 1 stays
// full.
TEST(RoomTrapsWater, AWheelOfNoWaterGroupDoesNothingAndHidesTheWheelsBehindIt) {
    RoomWorld w;
    std::vector<std::string> rows = kPool;
    rows[3][7] = 'x'; // group 3, which no water has
    w.addLevel("a", rows, kWaterLegend);
    w.enter("a");
    w.placePlayer(8, 3);
    w.steps(2);
    // Cell 8 begins at x = 128, so a left edge at 124 puts the box 4 px into cell 7 while the rest
    // reaches into cell 8.
    w.room.player.box.x = 8 * 16 - 4; // across both wheels' cells
    w.step({Action::Up});
    w.steps(20);
    EXPECT_TRUE(w.room.waterHigh(1));
    EXPECT_TRUE(rowIs(w.room, 1, TileKind::Liquid));
    EXPECT_EQ(w.soundCount("rueda"), 0);
    EXPECT_TRUE(w.popupTexts().empty());
    EXPECT_FALSE(w.room.wheelTurning(w.room.level.traps[0]));
}

// The three refusals are kept apart: Up is released before each later press, so the second fails
// on death alone and the third on distance alone.
TEST(RoomTrapsWater, AWheelTurnsOnlyOnAFreshPressOfALivingPlayer) {
    RoomWorld w;
    w.addLevel("a", kPool, kWaterLegend);
    w.enter("a");
    atWheel(w, 8, 3);
    w.steps(30, {Action::Up}); // held: one turn
    EXPECT_EQ(w.soundCount("rueda"), 1);
    w.step();
    w.room.player.dead = true;
    w.step({Action::Up});
    EXPECT_EQ(w.soundCount("rueda"), 1);
    w.room.player.dead = false;
    w.placePlayer(11, 3); // away from the wheel
    w.steps(2);
    w.step({Action::Up});
    EXPECT_EQ(w.soundCount("rueda"), 1);
}

// ----------------------------------------------------------------- shelves

Trap shelfTrap(float period, int travel, float phase = 0) {
    // A record made by hand, without a level, lets the motion functions be asked for any time
    // directly. Positions and travel are in cells of 16 px: y = 10 puts the resting top at 160 px,
    // and a travel of 6 lifts it by 96 px.
    Trap t;
    t.kind = TrapKind::Shelf;
    t.x = 2;
    t.y = 10;
    t.period = period;
    t.travel = travel;
    t.phase = phase;
    return t;
}

TEST(RoomTrapsLifts, AShelfRestsRisesRestsAndSinksInItsPeriod) {
    struct Case {
        double t;
        float rise;
    };
    // Period 6: rests 0.9 s, rises over 2.1 s, rests 0.9 s, sinks over 2.1 s.
    const Case cases[] = {
        {0.0, 0},  {0.89, 0}, {0.9, 0},     {1.425, 0.15625f}, {1.95, 0.5f},  {3.0, 1}, {3.72, 1},
        {3.89, 1}, {3.9, 1},  {4.95, 0.5f}, {5.475, 0.15625f}, {5.999, 0.0f}, {6.0, 0}, {7.95, 0.5f},
    };
    // The moves are eased, not linear. At 1.425 s a quarter of the 2.1 s rise has passed, and 3 *
    // 0.25² - 2 * 0.25³ gives 0.15625, so the top is at 160 - 15 = 145 px. Sinking mirrors this at
    // 5.475 s, and 7.95 s wraps round to 1.95 s.
    const Trap shelf = shelfTrap(6, 6);
    for (const Case& c : cases) {
        EXPECT_NEAR(shelfRise(shelf, c.t), c.rise, 1e-4f) << c.t;
        EXPECT_NEAR(shelfTop(shelf, c.t), 160.0f - 96.0f * c.rise, 0.01f) << c.t;
    }
}

const std::vector<std::string> kShelfRoom = {
    "....................", "....................", "....................", "....................",
    "....................", "....................", ".@......E...........", "####################",
};

// With a period of 4 the first rest lasts 0.6 s, so the player has settled on the shelf before it
// moves. The 240 frames cover one whole period and end in the same rest, which is why the feet
// finish back at 96.
TEST(RoomTrapsLifts, AShelfCarriesThePlayerUpAndDown) {
    RoomWorld w;
    w.addLevel("a", kShelfRoom, "E = trampa:estanteria recorrido=4 periodo=4\n");
    w.enter("a");
    ASSERT_EQ(w.room.level.lifts.size(), 1u);
    const Lift& lift = w.room.level.lifts[0];
    EXPECT_FLOAT_EQ(lift.x, 128.0f);
    EXPECT_FLOAT_EQ(lift.y, 96.0f); // the top edge of its own cell
    EXPECT_FLOAT_EQ(lift.width, 48.0f);
    EXPECT_EQ(w.room.liftTraps, std::vector<std::int32_t>{0});

    w.placePlayer(9, 5);
    w.steps(5);
    Player& p = w.room.player;
    ASSERT_TRUE(p.grounded);
    float highest = 1000;
    for (int frame = 0; frame < 240; ++frame) {
        // The old height must be copied before the step, because lift refers to the live record.
        // The dy field has to equal the real movement of that step, also while the shelf rests and
        // it is 0.
        const float before = lift.y;
        w.step();
        EXPECT_FLOAT_EQ(lift.dy, lift.y - before) << frame;
        EXPECT_TRUE(p.grounded) << frame;
        EXPECT_NEAR(p.box.y + p.box.h, lift.y, 0.5f) << frame;
        highest = std::min(highest, p.box.y + p.box.h);
    }
    EXPECT_NEAR(highest, 96.0f - 64.0f, 0.5f);
    EXPECT_NEAR(p.box.y + p.box.h, 96.0f, 1.0f);
}

// A lift keeps its own phase in seconds, here 0.25 * 4 = 1.0 at the start. The sleeping boss group
// holds that phase while the room clock runs on, so the shelf resumes without a jump, unlike a
// gated press, which follows the shared clock.
TEST(RoomTrapsLifts, AShelfStartsAtItsPhaseWaitsWhileItsBossGroupSleepsAndResumesWhenItWakes) {
    RoomWorld w;
    w.addLevel("a", kShelfRoom, "E = trampa:estanteria recorrido=4 periodo=4 fase=0.25 jefe=rey\n");
    w.enter("a");
    ASSERT_EQ(w.room.liftPhases.size(), 1u);
    EXPECT_DOUBLE_EQ(w.room.liftPhases[0], 1.0);
    const float start = shelfTop(w.room.level.traps[0], 1.0);
    EXPECT_FLOAT_EQ(w.room.level.lifts[0].y, start);
    EnemyType guard = crawlerType();
    // The group is matched through this field of the enemy type; the enemy's own id, "guardia", is
    // not the name the shelf waits for.
    guard.jefe = "rey";
    Enemy& boss = w.room.addEnemy("guardia", guard, 15, 6); // of the group, asleep
    // The uid finds the enemy again after the steps, so the test does not depend on a reference
    // into the list staying valid while the room updates.
    const int uid = boss.uid;
    w.steps(60);
    EXPECT_DOUBLE_EQ(w.room.liftPhases[0], 1.0);
    EXPECT_FLOAT_EQ(w.room.level.lifts[0].y, start);
    EXPECT_EQ(w.room.level.lifts[0].dy, 0.0f);

    // Once one of the group wakes, it goes on from where it stopped; the
    // boss needs no second stage for this.
    for (Enemy& e : w.room.enemies) {
        if (e.uid == uid) e.awake = true;
    }
    // Thirty steps add 0.5 s, from 1.0 to 1.5. The rise runs from 0.6 s to 2.0 s, so the shelf is
    // still going up and its y must be smaller than at the start.
    w.steps(30);
    EXPECT_NEAR(w.room.liftPhases[0], 1.5, 1e-9);
    EXPECT_FLOAT_EQ(w.room.level.lifts[0].y, shelfTop(w.room.level.traps[0], 1.5));
    EXPECT_LT(w.room.level.lifts[0].y, start);
}

// ------------------------------------------------------------------- gears

Trap gearTrap(int dir) {
    // The axle is the centre of cell (14, 4), at (232, 72) px. Radius and width are in cells too:
    // arms of 48 px and platforms of 32 px.
    Trap t;
    t.kind = TrapKind::Gear;
    t.x = 14;
    t.y = 4;
    t.radius = 3;
    t.arms = 4;
    t.period = 6;
    t.width = 2;
    t.dir = dir;
    return t;
}

// Each arm starts a quarter turn after the one before, and y grows downwards, so dir = 1 turns
// clockwise on screen and arm 1 starts at the bottom. With dir = -1, arm 1 at 1.5 s of 6 has gone
// back a quarter turn from there, to the right of the axle at cx + 48.
TEST(RoomTrapsLifts, GearArmsRideACircleAQuarterTurnApart) {
    struct Case {
        int dir;
        double t;
        int arm;
        float midX, top; // the middle of the platform's top edge
    };
    const float cx = 14.5f * 16;
    const float cy = 4.5f * 16;
    const Case cases[] = {
        {1, 0, 0, cx + 48, cy},
        {1, 0, 1, cx, cy + 48},
        {1, 0, 2, cx - 48, cy},
        {1, 0, 3, cx, cy - 48},
        {1, 1.5, 0, cx, cy + 48},
        {1, 6, 0, cx + 48, cy},
        {-1, 1.5, 0, cx, cy - 48},
        {-1, 1.5, 1, cx + 48, cy},
        {1, 0.75, 0, cx + 48 * std::numbers::sqrt2_v<float> / 2, cy + 48 * std::numbers::sqrt2_v<float> / 2},
    };
    for (const Case& c : cases) {
        const Lift lift = gearLift(gearTrap(c.dir), c.arm, c.t);
        EXPECT_NEAR(lift.x + lift.width / 2, c.midX, 1e-3f) << c.dir << " " << c.t << " " << c.arm;
        EXPECT_NEAR(lift.y, c.top, 1e-3f) << c.dir << " " << c.t << " " << c.arm;
        EXPECT_FLOAT_EQ(lift.width, 32.0f);
        // The function gives a position for one moment and knows no earlier one, so the movement
        // stays 0; the room's step fills it in.
        EXPECT_EQ(lift.dx, 0.0f);
        EXPECT_EQ(lift.dy, 0.0f);
    }
}

const std::vector<std::string> kGearRoom = {
    "..............................", "..............................", "..............................",
    "..............................", "..............O...............", "..............................",
    "..............................", "..............................", ".@............................",
    "##############################",
};

TEST(RoomTrapsLifts, AGearTurnsItsArmsAndCarriesThePlayer) {
    RoomWorld w;
    w.addLevel("a", kGearRoom, "O = trampa:engranaje radio=3 brazos=4 periodo=6\n");
    w.enter("a");
    const std::vector<Lift>& lifts = w.room.level.lifts;
    ASSERT_EQ(lifts.size(), 4u);
    EXPECT_EQ(w.room.liftArms, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(w.room.liftTraps, (std::vector<std::int32_t>{0, 0, 0, 0}));

    // Stand on the lowest platform, as it starts to swing left and up.
    const Lift& low = lifts[1];
    // The player is centred on the platform and set 1 px above it, so that landing is left to the
    // player's own step.
    w.room.player.box.x = low.x + low.width / 2 - w.room.player.box.w / 2;
    w.room.player.box.y = low.y - w.room.player.box.h - 1; // drops onto it
    w.room.player.vy = 0;
    w.steps(3);
    ASSERT_TRUE(w.room.player.grounded);
    const float startX = w.room.player.centerX();
    const float startTop = low.y;
    for (int frame = 0; frame < 60; ++frame) {
        // A copy, unlike low, so it still holds the old position after the step.
        const Lift before = lifts[1];
        w.step();
        EXPECT_FLOAT_EQ(lifts[1].dx, lifts[1].x - before.x) << frame;
        EXPECT_FLOAT_EQ(lifts[1].dy, lifts[1].y - before.y) << frame;
        EXPECT_NEAR(w.room.player.box.y + w.room.player.box.h, lifts[1].y, 0.5f) << frame;
    }
    EXPECT_TRUE(w.room.player.grounded);
    // In these 60 frames the arm turns 60 degrees, from about 93 to 153, which takes the platform
    // some 40 px left and 26 px up. A player who was not carried sideways would miss the 8 px
    // margin.
    EXPECT_LT(w.room.player.centerX(), startX - 8);
    EXPECT_LT(lifts[1].y, startTop);
    // Every arm keeps its distance from the axle.
    for (const Lift& lift : lifts) {
        // The distance is taken to the middle of the platform's top edge, the point that rides the
        // circle, not to the middle of its body.
        EXPECT_NEAR(std::hypot(lift.x + lift.width / 2 - 14.5f * 16, lift.y - 4.5f * 16), 48.0f, 1e-3f);
    }
}

} // namespace
} // namespace velmor::test
