// Boxes against walls, floors, platforms, lifts, hazards and the grid's edges.
#include "level/Collision.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace velmor {
namespace {

// A level drawn with one character per kind: '.' empty, '#' solid,
// '=' platform, '^' hazard, '~' liquid, 'H' climbable, 'B' breakable,
// 'F' false wall.
Level grid(const std::vector<std::string>& rows) {
    Level level;
    level.height = static_cast<std::int32_t>(rows.size());
    level.width = static_cast<std::int32_t>(rows.at(0).size());
    const std::string symbols = ".#=^~HBF";
    const TileKind kinds[] = {TileKind::Empty,  TileKind::Solid,     TileKind::Platform,  TileKind::Hazard,
                              TileKind::Liquid, TileKind::Climbable, TileKind::Breakable, TileKind::False};
    level.tileDefs.emplace_back();
    for (std::size_t i = 1; i < symbols.size(); ++i) {
        TileDef def;
        def.kind = kinds[i];
        level.addTileDef(def);
    }
    for (const std::string& row : rows) {
        for (char c : row) level.cells.push_back(static_cast<std::uint8_t>(symbols.find(c)));
    }
    return level;
}

TEST(Collision, CellOfFloorsTowardsMinusInfinityAndStaysDefinedFarOut) {
    EXPECT_EQ(cellOf(0.0f), 0);
    EXPECT_EQ(cellOf(15.99f), 0);
    EXPECT_EQ(cellOf(16.0f), 1);
    EXPECT_EQ(cellOf(-0.5f), -1);
    EXPECT_EQ(cellOf(-16.0f), -1);
    EXPECT_EQ(cellOf(-16.01f), -2);
    EXPECT_EQ(cellOf(1e30f), 1 << 30);
    EXPECT_EQ(cellOf(-1e30f), -(1 << 30));
    EXPECT_EQ(cellOf(std::numeric_limits<float>::infinity()), 1 << 30);
    EXPECT_EQ(cellOf(std::numeric_limits<float>::quiet_NaN()), -(1 << 30));
}

TEST(Collision, OverlapsIsStrictOnEverySide) {
    struct Case {
        Box a, b;
        bool expected;
    };
    const Case cases[] = {
        {{0, 0, 16, 16}, {16, 0, 16, 16}, false},  {{0, 0, 16, 16}, {0, 16, 16, 16}, false},
        {{0, 0, 16, 16}, {-16, 0, 16, 16}, false}, {{0, 0, 16, 16}, {15.9f, 15.9f, 4, 4}, true},
        {{0, 0, 16, 16}, {4, 4, 2, 2}, true},      {{4, 4, 2, 2}, {0, 0, 16, 16}, true},
        {{0, 0, 16, 16}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overlaps(c.a, c.b), c.expected) << c.b.x << "," << c.b.y;
        EXPECT_EQ(overlaps(c.b, c.a), c.expected) << c.b.x << "," << c.b.y;
    }
}

TEST(Collision, MoveXStopsAgainstWallsAndSnapsToThem) {
    // Row 0 and 1: wall in column 0 and column 4, breakable in column 6.
    const Level level = grid({"#...#.B.", "#...#.B.", "........"});
    struct Case {
        Box box;
        float dx;
        bool blocked;
        float x;
    };
    const Case cases[] = {
        {{18, 0, 12, 14}, -3, true, 16},    // into column 0 from the right
        {{17, 0, 12, 14}, -2, true, 16},    // stops exactly on its right edge
        {{16, 0, 12, 14}, -1, true, 16},    // already against it
        {{36, 0, 12, 14}, 20, true, 52},    // right edge lands on column 4's left edge (64 - 12)
        {{50, 0, 12, 14}, 2, false, 52},    // ends exactly on the wall's edge: not inside
        {{52, 0, 12, 14}, 0.5f, true, 52},  // pushing against it
        {{84, 0, 10, 14}, 5, true, 86},     // breakable blocks like solid (96 - 10)
        {{20, 0, 12, 14}, 3, false, 23},    // free move
        {{20, 0, 12, 14}, 0, false, 20},    // no move at all
        {{20, 34, 12, 14}, -10, false, 10}, // row 2 has no wall in column 0
        {{20, 14, 12, 14}, -10, true, 16},  // covers rows 0 and 1
        {{20, 20, 12, 14}, -10, true, 16},  // straddles rows 1 and 2: row 1 blocks
        {{20, 32, 12, 14}, -10, false, 10}, // top exactly on row 2's top: row 1 not covered
    };
    for (const Case& c : cases) {
        Box box = c.box;
        EXPECT_EQ(moveX(box, c.dx, level), c.blocked) << c.box.x << "," << c.box.y << " by " << c.dx;
        EXPECT_FLOAT_EQ(box.x, c.x) << c.box.x << "," << c.box.y << " by " << c.dx;
        EXPECT_EQ(box.y, c.box.y);
    }
}

TEST(Collision, MoveXWithWallInColumnOneStopsSpecExample) {
    const Level level = grid({".#..", "...."});
    Box box{2, 0, 12, 14};
    // Moving right by 3 towards column 1: right edge stops at 16.
    EXPECT_TRUE(moveX(box, 3, level));
    EXPECT_FLOAT_EQ(box.x, 4);
}

TEST(Collision, GridSidesAreWallsButTopAndBottomAreOpen) {
    const Level level = grid({"....", "....", "...."});
    Box box{1, 10, 12, 14};
    EXPECT_TRUE(moveX(box, -5, level));
    EXPECT_FLOAT_EQ(box.x, 0);

    box = {50, 10, 12, 14};
    EXPECT_TRUE(moveX(box, 5, level));
    EXPECT_FLOAT_EQ(box.x, 52);

    box = {20, 2, 12, 14};
    EXPECT_FALSE(moveY(box, -10, level, true));
    EXPECT_FLOAT_EQ(box.y, -8);

    box = {20, 40, 12, 14};
    EXPECT_FALSE(moveY(box, 10, level, true));
    EXPECT_FLOAT_EQ(box.y, 50);

    // Above the grid, the side columns still hold the box in.
    box = {1, -40, 12, 14};
    EXPECT_TRUE(moveX(box, -5, level));
    EXPECT_FLOAT_EQ(box.x, 0);
}

TEST(Collision, MovesTestOnlyTheLeadingEdgeCell) {
    // Known limit of the step: a move longer than a cell skips the wall.
    const Level level = grid({"..#...", "......"});
    Box box{8, 0, 6, 6};
    EXPECT_FALSE(moveX(box, 40, level));
    EXPECT_FLOAT_EQ(box.x, 48);

    const Level floor = grid({"....", "####", "....", "...."});
    box = {2, 0, 12, 14};
    EXPECT_FALSE(moveY(box, 40, floor, true));
    EXPECT_FLOAT_EQ(box.y, 40);
}

TEST(Collision, RightEdgeOnBoundaryDoesNotCoverNextColumn) {
    // Column 2 is solid under and above; a box ending exactly at x = 32 ignores it.
    const Level level = grid({"..#", "...", "..#"});
    Box box{20, 17, 12, 14};
    EXPECT_FALSE(moveY(box, 2, level, true));
    EXPECT_FLOAT_EQ(box.y, 19);
    EXPECT_FALSE(moveY(box, -4, level, true));
    EXPECT_FLOAT_EQ(box.y, 15);

    box = {20.5f, 17, 12, 14};
    EXPECT_TRUE(moveY(box, 2, level, true));
    EXPECT_FLOAT_EQ(box.y, 32 - 14);
}

TEST(Collision, MoveYLandsOnFloorsAndHitsCeilings) {
    const Level level = grid({"####", "....", "....", "#B=^"});
    struct Case {
        Box box;
        float dy;
        bool land;
        bool stopped;
        float y;
    };
    const Case cases[] = {
        {{2, 30, 12, 14}, 6, true, true, 34},   // onto solid: bottom on 48
        {{18, 30, 12, 14}, 6, true, true, 34},  // onto breakable
        {{18, 30, 12, 14}, 6, false, true, 34}, // breakable blocks without platforms too
        {{2, 34, 12, 14}, 1, true, true, 34},   // resting: stays on the floor
        {{2, 20, 12, 14}, 4, true, false, 24},  // free fall
        {{2, 20, 12, 14}, 0, true, false, 20},  // no move
        {{2, 20, 12, 14}, -6, true, true, 16},  // ceiling: top on 16
        {{2, 16, 12, 14}, -1, true, true, 16},  // already against the ceiling
        {{50, 30, 12, 14}, 6, true, false, 36}, // a hazard neither carries nor stops
    };
    for (const Case& c : cases) {
        Box box = c.box;
        EXPECT_EQ(moveY(box, c.dy, level, c.land), c.stopped) << c.box.x << "," << c.box.y;
        EXPECT_FLOAT_EQ(box.y, c.y) << c.box.x << "," << c.box.y;
        EXPECT_EQ(box.x, c.box.x);
    }
}

TEST(Collision, PlatformsCarryOnlyFromAboveAndOnlyWhenAsked) {
    const Level level = grid({"....", "....", "====", "...."});
    struct Case {
        float y;
        float dy;
        bool land;
        bool stopped;
        float endY;
    };
    const Case cases[] = {
        {16, 4, true, true, 18},       // bottom 30 -> 34: lands with bottom on 32
        {18, 4, true, true, 18},       // resting on it
        {18.0005f, 4, true, true, 18}, // within the tolerance above the row's top
        {16, 4, false, false, 20},     // not asked: falls through
        {19, 4, true, false, 23},      // bottom already inside the row: falls through
        {30, -20, true, false, 10},    // rising passes up through it
    };
    for (const Case& c : cases) {
        Box box{2, c.y, 12, 14};
        EXPECT_EQ(moveY(box, c.dy, level, c.land), c.stopped) << c.y << " by " << c.dy;
        EXPECT_FLOAT_EQ(box.y, c.endY) << c.y << " by " << c.dy;
    }
}

TEST(Collision, LiftsCarryFallingBoxesAndTheHighestSurfaceWins) {
    Level level = grid({"....", "....", "....", "####"});
    // Floor top at 48; a lift 4 px above it.
    level.lifts.push_back({0, 44, 32, 0, 0});
    Box box{2, 20, 12, 14};
    EXPECT_TRUE(moveY(box, 15, level, true));
    EXPECT_FLOAT_EQ(box.y, 30);

    box = {2, 20, 12, 14};
    EXPECT_TRUE(moveY(box, 15, level, false));
    EXPECT_FLOAT_EQ(box.y, 34);

    // Two lifts that both count: the higher one wins, whatever the order.
    for (const bool higherFirst : {false, true}) {
        Level two = grid({"....", "....", "....", "...."});
        two.lifts.push_back({0, higherFirst ? 36.0f : 40.0f, 32, 0, 0});
        two.lifts.push_back({0, higherFirst ? 40.0f : 36.0f, 32, 0, 0});
        box = {2, 10, 12, 14};
        EXPECT_TRUE(moveY(box, 20, two, true));
        EXPECT_FLOAT_EQ(box.y, 22);
    }

    // A floor above a lift that also counts wins over it.
    Level under = grid({"....", "....", "....", "####"});
    under.lifts.push_back({0, 50, 32, 0, 0});
    box = {2, 26, 12, 14};
    EXPECT_TRUE(moveY(box, 12, under, true));
    EXPECT_FLOAT_EQ(box.y, 34);

    // A lift the move does not reach yet does not stop it.
    Level low = grid({"....", "....", "....", "...."});
    low.lifts.push_back({0, 44, 32, 0, 0});
    box = {2, 20, 12, 14};
    EXPECT_FALSE(moveY(box, 2, low, true));
    EXPECT_FLOAT_EQ(box.y, 22);
    EXPECT_TRUE(moveY(box, 8, low, true));
    EXPECT_FLOAT_EQ(box.y, 30);

    // A lift the box was already below, or beside, does not count.
    Level beside = grid({"....", "....", "....", "...."});
    beside.lifts.push_back({0, 30, 32, 0, 0});
    beside.lifts.push_back({14, 40, 20, 0, 0}); // starts exactly at the box's right edge
    box = {2, 20, 12, 14};
    EXPECT_FALSE(moveY(box, 10, beside, true));
    EXPECT_FLOAT_EQ(box.y, 30);

    // Rising boxes pass through lifts.
    box = {2, 40, 12, 14};
    EXPECT_FALSE(moveY(box, -20, level, true));
    EXPECT_FLOAT_EQ(box.y, 20);
}

TEST(Collision, TouchesHazardNeedsMoreThanHalfACell) {
    const Level level = grid({"....", "..^.", "...."});
    struct Case {
        Box box;
        bool expected;
    };
    const Case cases[] = {
        {{34, 2, 12, 14}, false},    // standing exactly on it (bottom at 16)
        {{34, 10, 12, 14}, false},   // bottom exactly 8 px in
        {{34, 10.5f, 12, 14}, true}, // 8.5 px in
        {{34, 20, 12, 14}, true},    // inside
        {{24, 20, 12, 14}, true},    // covers columns 1 and 2
        {{20, 20, 12, 14}, false},   // right edge exactly at 32: column 2 not covered
        {{4, 20, 12, 14}, false},    // beside it
        {{34, 40, 12, 14}, false},   // below it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(touchesHazard(c.box, level), c.expected) << c.box.x << "," << c.box.y;
    }
}

TEST(Collision, StandingAndSupportQueriesReadTheRowUnderTheFeet) {
    // Row 2: platform, platform, solid, empty, platform, liquid, hazard, solid.
    const Level level = grid({"........", "........", "==#.=~^#"});
    struct Case {
        float x;
        bool platformOnly;
        bool supported;
    };
    const Case cases[] = {
        {2, true, true},     // on platform 0 alone
        {10, true, true},    // platforms 0 and 1
        {26, false, true},   // platform 1 and solid 2
        {34, false, true},   // solid 2 alone
        {40, false, false},  // solid 2 and empty 3: right corner over a gap
        {50, false, false},  // empty 3 alone
        {74, true, false},   // platform 4 and liquid 5
        {90, false, false},  // liquid 5 and hazard 6
        {106, false, false}, // hazard 6 and solid 7
    };
    for (const Case& c : cases) {
        const Box box{c.x, 18, 12, 14}; // bottom at 32, the top of row 2
        EXPECT_EQ(standingOnPlatformOnly(box, level), c.platformOnly) << c.x;
        EXPECT_EQ(fullySupported(box, level), c.supported) << c.x;
    }
    // A right edge exactly on a boundary stands on one column only.
    const Level edge = grid({"..", "..", "#."});
    EXPECT_TRUE(fullySupported({4, 18, 12, 14}, edge));
    EXPECT_FALSE(fullySupported({4.5f, 18, 12, 14}, edge));
    // Breakable ground counts as ground for both queries.
    const Level cracked = grid({"..", "..", "=B"});
    EXPECT_FALSE(standingOnPlatformOnly({10, 18, 12, 14}, cracked));
    EXPECT_TRUE(fullySupported({10, 18, 12, 14}, cracked));
    // Solid under the middle does not help when a corner is over a gap.
    const Level middle = grid({"......", "......", ".###.."});
    EXPECT_FALSE(fullySupported({8, 18, 40, 14}, middle));
    EXPECT_TRUE(fullySupported({16, 18, 32, 14}, middle));
    // Feet within the tolerance above the row still stand on it; further up they do not.
    EXPECT_TRUE(fullySupported({20, 17.9995f, 12, 14}, middle));
    EXPECT_FALSE(fullySupported({20, 17.9f, 12, 14}, middle));
}

TEST(Collision, PointIsKindUsesTheGridRules) {
    const Level level = grid({"#~", ".H"});
    EXPECT_TRUE(pointIsKind(-0.5f, 8, level, TileKind::Solid));
    EXPECT_TRUE(pointIsKind(32, 8, level, TileKind::Solid));
    EXPECT_TRUE(pointIsKind(8, -1, level, TileKind::Empty));
    EXPECT_TRUE(pointIsKind(8, 40, level, TileKind::Empty));
    EXPECT_TRUE(pointIsKind(0, 0, level, TileKind::Solid));
    EXPECT_TRUE(pointIsKind(16, 15.99f, level, TileKind::Liquid));
    EXPECT_TRUE(pointIsKind(31, 16, level, TileKind::Climbable));
    EXPECT_FALSE(pointIsKind(15.99f, 16, level, TileKind::Climbable));
}

TEST(Collision, AbsurdBoxesNeitherHangNorMisbehave) {
    const Level level = grid({"....", "####"});
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // A box reaching past the sides always meets the side walls.
    Box wide{-huge, 0, 2 * huge, 14};
    EXPECT_TRUE(moveY(wide, -1, level, true));
    EXPECT_FLOAT_EQ(wide.y, 0);
    EXPECT_FALSE(touchesHazard(wide, level));
    EXPECT_FALSE(standingOnPlatformOnly(wide, level));

    Box far{huge, huge, 12, 14};
    EXPECT_TRUE(moveX(far, 1, level));
    EXPECT_TRUE(moveY(far, 1, level, true));

    Box box{2, 0, 12, 14};
    EXPECT_FALSE(moveX(box, nan, level));
    EXPECT_FALSE(moveY(box, nan, level, true));
    EXPECT_EQ(box.x, 2);
    EXPECT_EQ(box.y, 0);

    Box broken{nan, nan, 12, 14};
    moveX(broken, 1, level);
    moveY(broken, 1, level, true);
    touchesHazard(broken, level);
    fullySupported(broken, level);
}

} // namespace
} // namespace velmor
