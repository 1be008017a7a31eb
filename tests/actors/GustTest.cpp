// Gusts on small drawn levels: flight, lifetime and the wall that stops them.
#include "actors/Gust.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

constexpr double kStep = 1.0 / 60.0;

// '.' empty, '#' solid, '=' platform, 'B' breakable.
Level drawn(const std::vector<std::string>& rows) {
    // A symbol's place in this string is also its tile index, so the string and kinds must keep
    // the same order. Other characters are not allowed: find would return npos, which the cast
    // cuts to 255, an index without a definition.
    const std::string symbols = ".#=B";
    const TileKind kinds[] = {TileKind::Empty, TileKind::Solid, TileKind::Platform, TileKind::Breakable};
    Level level;
    level.height = static_cast<std::int32_t>(rows.size());
    // The width is taken from the first row, so the rows must have equal length and there must be
    // at least one; at throws on an empty list.
    level.width = static_cast<std::int32_t>(rows.at(0).size());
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

TEST(Gust, FliesStraightUntilItsTimeIsUp) {
    const Level level = drawn({"..............................", ".............................."});
    Gust g(3, 40, 20, 1, 120, 0.5f);
    EXPECT_EQ(g.stopX, -1);
    EXPECT_EQ(g.stopY, -1);
    g.update(kStep, level);
    EXPECT_FLOAT_EQ(g.x, 42);
    EXPECT_FLOAT_EQ(g.y, 20);
    int steps = 1;
    while (!g.done && steps < 100) {
        g.update(kStep, level);
        ++steps;
    }
    // 0.5 s at 1/60 s a step makes 30 steps, give or take one for the rounding of the summed
    // times.
    EXPECT_NEAR(steps, 30, 1);
    EXPECT_EQ(g.stopX, -1); // no wall stopped it
    const float x = g.x;
    g.update(kStep, level);
    EXPECT_FLOAT_EQ(g.x, x);

    Gust left(4, 200, 20, -1, 60, 1);
    left.update(0.5, level);
    EXPECT_FLOAT_EQ(left.x, 170);
}

TEST(Gust, WallAheadStopsItAndIsReported) {
    struct Case {
        const char* name;
        std::string row;
        float x, dir;
        int stopX;
    };
    // Column 5 begins at 80. A gust at 76 moves 2 px to 78, so its centre is still short of the
    // wall and its front edge is what meets it. The grid's side counts as a wall too and reports
    // column 10, one past the last.
    const Case cases[] = {
        {"wall 4 px ahead", ".....#....", 76, 1, 5},
        {"wall on the left", ".#........", 36, -1, 1},
        {"breakable wall", ".....B....", 76, 1, 5},
        {"the grid's side", "..........", 150, 1, 10},
    };
    for (const Case& c : cases) {
        const Level level = drawn({"..........", c.row});
        Gust g(1, c.x, 24, c.dir, 120, 2);
        g.update(kStep, level);
        EXPECT_TRUE(g.done) << c.name;
        EXPECT_EQ(g.stopX, c.stopX) << c.name;
        EXPECT_EQ(g.stopY, 1) << c.name;
    }
    const Level platform = drawn({"..........", ".....=...."});
    Gust g(1, 76, 24, 1, 120, 2);
    g.update(kStep, platform);
    EXPECT_FALSE(g.done);
}

TEST(Gust, FastGustCannotSkipAThinWall) {
    const Level level = drawn({"..........", "......#..."});
    // From 20 the centre would land at 120, beyond the wall's span of 96 to 112, so testing only
    // the end position would miss it.
    Gust g(1, 20, 24, 1, 6000, 2); // 100 px in one step: it would end past the wall
    g.update(kStep, level);
    EXPECT_TRUE(g.done);
    EXPECT_EQ(g.stopX, 6);
    EXPECT_LT(g.x + 8, 104);
}

} // namespace
} // namespace velmor
