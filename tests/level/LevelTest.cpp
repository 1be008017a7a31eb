// The level record's accessors and its tile-type capacity.
#include "level/Level.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// A 3x2 level: row 0 solid solid empty, row 1 platform empty solid.
Level smallLevel() {
    Level level;
    level.width = 3;
    level.height = 2;
    TileDef solid;
    solid.kind = TileKind::Solid;
    solid.sprite = "tile_piedra";
    TileDef platform;
    platform.kind = TileKind::Platform;
    // Entry 0 of the type table is the empty type, so the solid type gets index 1 and the platform
    // index 2. The cells below store these bytes.
    const std::uint8_t s = *level.addTileDef(solid);
    const std::uint8_t p = *level.addTileDef(platform);
    // Cells run row by row, so (x, y) sits at y * width + x: the solid at (2, 1) is entry 1 * 3 +
    // 2 = 5.
    level.cells = {s, s, 0, p, 0, s};
    return level;
}

TEST(Level, KindAtReadsSidesAsSolidAndAboveAndBelowAsEmpty) {
    const Level level = smallLevel();
    struct Case {
        std::int32_t x, y;
        TileKind expected;
    };
    // The column decides before the row: (-1, -1) and (3, 5) lie beyond a side as well as above or
    // below, and still read as solid.
    const Case cases[] = {
        {-1, 0, TileKind::Solid}, {3, 1, TileKind::Solid},       {0, -1, TileKind::Empty},
        {0, 2, TileKind::Empty},  {-1, -1, TileKind::Solid},     {3, 5, TileKind::Solid},
        {0, 0, TileKind::Solid},  {2, 0, TileKind::Empty},       {0, 1, TileKind::Platform},
        {2, 1, TileKind::Solid},  {-100000, 0, TileKind::Solid}, {1, 100000, TileKind::Empty},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(level.kindAt(c.x, c.y), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(level.defAt(c.x, c.y).kind, c.expected) << c.x << "," << c.y;
    }
    EXPECT_EQ(level.defAt(0, 0).sprite, "tile_piedra");
}

TEST(Level, OutsideTypesAreSharedConstantsUntouchedByLevels) {
    Level level = smallLevel();
    // Addresses are compared here, not values: both sides must give one and the same object, and
    // so must above and below, even across two levels.
    const TileDef* leftWall = &level.defAt(-1, 0);
    const TileDef* sky = &level.defAt(0, -1);
    EXPECT_EQ(leftWall, &level.defAt(3, 1));
    EXPECT_EQ(sky, &level.defAt(1, 2));

    const Level other = smallLevel();
    EXPECT_EQ(leftWall, &other.defAt(-5, 0));
    EXPECT_EQ(sky, &other.defAt(0, 9));

    // Entry 1 is this level's own solid type. If the outside wall were an alias of it, the wall
    // would turn into a hazard here too.
    level.tileDefs[1].kind = TileKind::Hazard;
    level.clearCell(-1, 0);
    EXPECT_EQ(leftWall->kind, TileKind::Solid);
    EXPECT_TRUE(leftWall->sprite.empty());
    EXPECT_EQ(sky->kind, TileKind::Empty);
}

TEST(Level, ClearCellEmptiesInsideAndIgnoresOutside) {
    Level level = smallLevel();
    level.clearCell(0, 0);
    EXPECT_EQ(level.kindAt(0, 0), TileKind::Empty);

    // The four calls take the first cell beyond each edge. Without a range check (3, 0) would land
    // on entry 0 * 3 + 3 = 3, the platform of the next row.
    const std::vector<std::uint8_t> before = level.cells;
    level.clearCell(-1, 0);
    level.clearCell(level.width, 0);
    level.clearCell(0, -1);
    level.clearCell(0, level.height);
    EXPECT_EQ(level.cells, before);
}

TEST(Level, FindSpawnReturnsFirstMatchByBytes) {
    Level level;
    // The repeated name shows that list order decides, and the unnamed spawn that an empty name is
    // matched like any other.
    level.spawns = {{"entrada", 1, 1}, {"", 2, 2}, {"entrada", 3, 3}, {"salida", 4, 4}};
    ASSERT_NE(level.findSpawn("entrada"), nullptr);
    EXPECT_EQ(level.findSpawn("entrada")->x, 1);
    EXPECT_EQ(level.findSpawn("salida")->x, 4);
    ASSERT_NE(level.findSpawn(""), nullptr);
    EXPECT_EQ(level.findSpawn("")->x, 2);
    EXPECT_EQ(level.findSpawn("Entrada"), nullptr);
    EXPECT_EQ(level.findSpawn("entrad"), nullptr);
    // The view is 8 bytes long with its closing NUL, so it differs from the 7 bytes of the stored
    // name.
    EXPECT_EQ(level.findSpawn(std::string_view("entrada\0", 8)), nullptr);
}

TEST(Level, DoorAtFindsTheDoorOfACell) {
    Level level;
    Door first;
    first.targetLevel = "1-2";
    first.x = 4;
    first.y = 7;
    // Both doors share cell (4, 7), so the first in the list has to win. The query (7, 4) would
    // catch swapped coordinates.
    Door second = first;
    second.targetLevel = "1-3";
    level.doors = {first, second};
    ASSERT_NE(level.doorAt(4, 7), nullptr);
    EXPECT_EQ(level.doorAt(4, 7)->targetLevel, "1-2");
    EXPECT_EQ(level.doorAt(7, 4), nullptr);
    EXPECT_EQ(level.doorAt(4, 8), nullptr);
}

TEST(Level, CopyIsIndependent) {
    Level original = smallLevel();
    original.lifts.push_back({0, 0, 32, 0, 0});
    Level copy = original;
    copy.clearCell(0, 0);
    copy.lifts.push_back({16, 16, 48, 0, 0});
    copy.tileDefs[1].sprite = "tile_otra";
    EXPECT_EQ(original.kindAt(0, 0), TileKind::Solid);
    EXPECT_EQ(original.lifts.size(), 1u);
    EXPECT_EQ(original.tileDefs[1].sprite, "tile_piedra");

    Level assigned;
    assigned = original;
    EXPECT_EQ(assigned.cells, original.cells);
    EXPECT_EQ(assigned.tileDefs.size(), original.tileDefs.size());
}

TEST(Level, AddTileDefKeepsEntryZeroEmptyAndRefusesPastTheByteLimit) {
    Level level;
    TileDef ice;
    ice.kind = TileKind::Solid;
    ice.sprite = "tile_hielo";
    ASSERT_EQ(level.addTileDef(ice), std::optional<std::uint8_t>(1));
    ASSERT_EQ(level.tileDefs.size(), 2u);
    EXPECT_EQ(level.tileDefs[0].kind, TileKind::Empty);
    EXPECT_TRUE(level.tileDefs[0].sprite.empty());

    while (level.tileDefs.size() < kMaxTileTypes) ASSERT_TRUE(level.addTileDef(ice).has_value());
    EXPECT_EQ(level.tileDefs.size(), 255u);
    EXPECT_EQ(level.tileDefs.back().sprite, "tile_hielo");

    // The 256th type would need index 255 + 1, which wraps to the empty type.
    EXPECT_FALSE(level.addTileDef(ice).has_value());
    EXPECT_EQ(level.tileDefs.size(), 255u);

    Level almostFull;
    // With 254 entries the next index is 254, the last one allowed; that makes 255 entries, and
    // the next call is refused.
    almostFull.tileDefs.resize(254);
    EXPECT_EQ(almostFull.addTileDef(ice), std::optional<std::uint8_t>(254));
    EXPECT_FALSE(almostFull.addTileDef(ice).has_value());
}

} // namespace
} // namespace velmor
