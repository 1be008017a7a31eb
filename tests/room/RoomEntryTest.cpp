// Entering a level: the spawn, the level copy with its appended tile types,
// remembered walls and chests, secret areas and covers, equipment, the two
// generators, and what survives entering or a content reload.
#include "RoomTestWorld.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Checks what a room takes over when it is entered or refreshed. A test writes a small level as
// text rows with a legend, sets up the remembered walls and chests or the inventory, calls enter,
// and then reads the room's own tables; the set-up has to come first because entering builds those
// tables. The room works on a copy of the content's level. The function here repeats one step of
// the room's random generators, wrapping at 32 bits, so that draws can be predicted exactly.
std::uint32_t lcg(std::uint32_t state) {
    return state * 1664525u + 1013904223u;
}

// An unknown or empty name falls back to the first spawn, the '@' at cell 1. The player's box
// starts 4 px into the cell, so cell 6 gives x = 6 × 16 + 4 = 100, and its bottom rests at 32, the
// top of the floor row.
TEST(RoomEntry, NamedSpawnOrTheFirstOne) {
    RoomWorld w;
    w.addLevel("a", {"..........", ".@....o...", "##########"}, "o = spawn:otra\n");
    struct Case {
        std::string spawn;
        int cellX;
    };
    // One world serves all cases, and \"otra\" comes first, so the later ones must really move the
    // player back from cell 6.
    for (const Case& c : {Case{"otra", 6}, Case{"inicio", 1}, Case{"no_existe", 1}, Case{"", 1}}) {
        w.enter("a", c.spawn);
        EXPECT_FLOAT_EQ(w.room.player.box.x, c.cellX * 16.0f + 4.0f) << c.spawn;
        EXPECT_FLOAT_EQ(w.room.player.box.y + w.room.player.box.h, 32.0f) << c.spawn;
    }
}

TEST(RoomEntry, RememberedWallsBelongToTheirLevel) {
    RoomWorld w;
    const std::vector<std::string> rows = {".....", "@..B.", "#####"};
    w.addLevel("1-1", rows);
    w.addLevel("1-2", rows);
    // The key is level id, column and row. Both levels have the same rows, so only the id can keep
    // the wall of 1-2 standing.
    w.memory.walls.insert("1-1:3:1");

    w.enter("1-1");
    EXPECT_EQ(w.room.level.kindAt(3, 1), TileKind::Empty);
    w.enter("1-2");
    EXPECT_EQ(w.room.level.kindAt(3, 1), TileKind::Breakable);
    // The content's level is never changed by the room.
    EXPECT_EQ(w.content.findLevel("1-1")->kindAt(3, 1), TileKind::Breakable);
}

// Both chests share one legend entry and differ only by their cell. The remembered one at column 3
// starts opened, with 1000 as its time since opening, while the other starts closed at 0.
TEST(RoomEntry, ChestsStartOpenWhenRemembered) {
    RoomWorld w;
    w.addLevel("a", {".....", "@c.c.", "#####"}, "c = chest xp=5\n");
    w.memory.chests.insert("a:3:1");
    w.enter("a");
    ASSERT_EQ(w.room.chests.size(), 2u);
    EXPECT_FALSE(w.room.chests[0].opened);
    EXPECT_EQ(w.room.chests[0].openedFor, 0.0);
    EXPECT_TRUE(w.room.chests[1].opened);
    EXPECT_EQ(w.room.chests[1].openedFor, 1000.0);
    EXPECT_EQ(w.room.chests[1].chest.xp, 5);
}

// Areas are numbered by their first cell, read row by row, and that cell also names the key. The
// two arms of the U start as separate cells in row 0 and join only in row 1, so both must end up
// in area 0. The L therefore gets number 2, after the lone cell at (8, 0).
TEST(RoomEntry, SecretAreasAreConnectedGroupsInRowOrder) {
    RoomWorld w;
    // A U whose arms meet only below, one lone cell, and an L.
    w.addLevel("s", {"F.F.....G", "FFF...F..", "......FF.", "@........", "#########"});
    w.enter("s");
    const Room& r = w.room;
    EXPECT_EQ(r.secretKeys, (std::vector<std::string>{"s:0:0", "s:8:0", "s:6:1"}));
    // The table holds one entry per cell, row after row, and -1 marks a cell outside the secret
    // areas.
    auto area = [&](int x, int y) { return r.secretArea[static_cast<std::size_t>(y * r.level.width + x)]; };
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}})
        EXPECT_EQ(area(x, y), 0) << x << "," << y;
    EXPECT_EQ(area(8, 0), 1);
    for (auto [x, y] : {std::pair{6, 1}, {6, 2}, {7, 2}}) EXPECT_EQ(area(x, y), 2) << x << "," << y;
    EXPECT_EQ(area(1, 0), -1);
    EXPECT_EQ(area(0, 3), -1);
}

// An item beside a secret area is hidden under the look of the neighbour found first: 'F' gives
// tile_falso and 'G' gives tile_hueco. In the first row both sides are secret, and the right one
// wins.
TEST(RoomEntry, CoversTakeTheFirstSecretNeighbourRightLeftBelowAbove) {
    // The chest sits at (1, 1); '?' cells are replaced per case.
    struct Case {
        std::string above, left, right, below;
        std::string sprite; // empty: uncovered
    };
    const Case cases[] = {
        {".", "G", "F", ".", "tile_falso"}, // right before left
        {".", "G", ".", "F", "tile_hueco"}, // left before below
        {"G", ".", ".", "F", "tile_falso"}, // below before above
        {"G", ".", ".", ".", "tile_hueco"}, {".", ".", ".", ".", ""},
    };
    for (const Case& c : cases) {
        RoomWorld w;
        w.addLevel("c",
                   {"." + c.above + "...", c.left + "c" + c.right + ".@", "." + c.below + "...", "#####"},
                   "c = chest xp=1\n");
        w.enter("c");
        // The level is 5 cells wide, so the chest at (1, 1) has index 1 × 5 + 1 = 6.
        const Cover& cover = w.room.covers[1 * 5 + 1];
        EXPECT_EQ(cover.sprite, c.sprite);
        EXPECT_EQ(cover.area >= 0, !c.sprite.empty());
        const std::string* drawn = w.room.coverAt(1, 1);
        EXPECT_EQ(drawn != nullptr, !c.sprite.empty());
    }
}

TEST(RoomEntry, DecorationsAndNotesAreCoveredTooAndALaterItemWins) {
    RoomWorld w;
    w.addLevel("c", {"Fd.nG", "..@..", "#####"}, "d = deco:farola anim=base\nn = nota:raices\n");
    w.enter("c");
    // In row 0 the index equals the column. The decoration at 1 takes its cover from the 'F' on
    // its left, the note at 3 from the 'G' on its right. Cell 2 holds no item and stays uncovered.
    EXPECT_EQ(w.room.covers[1].sprite, "tile_falso");
    EXPECT_EQ(w.room.covers[3].sprite, "tile_hueco");
    EXPECT_EQ(w.room.covers[2].area, -1);
}

TEST(RoomEntry, AppendedTileTypesAreTheLastTwo) {
    RoomWorld w;
    w.addLevel("a", {".....", "@....", "#####"});
    for (int visit = 0; visit < 2; ++visit) { // a second entry starts from the content's level again
        w.enter("a");
        const std::vector<TileDef>& defs = w.room.level.tileDefs;
        // The count must be two more than in the content after both visits. Appending to the
        // room's previous copy would give four more on the second.
        ASSERT_EQ(defs.size(), w.content.findLevel("a")->tileDefs.size() + 2);
        EXPECT_EQ(w.room.iceTile, defs.size() - 2);
        EXPECT_EQ(w.room.earthWallTile, defs.size() - 1);
        EXPECT_EQ(defs[w.room.iceTile].sprite, "tile_hielo");
        EXPECT_EQ(defs[w.room.earthWallTile].sprite, "tile_muro_tierra");
        EXPECT_EQ(defs[w.room.iceTile].kind, TileKind::Solid);
        EXPECT_EQ(defs[w.room.earthWallTile].kind, TileKind::Solid);
    }
}

// The level is built by hand and handed straight to the room, since it is not among the content's
// levels. addTileDef returns false when the list is full, which ends the loop; entering then finds
// no place for ice or earth wall, leaves both indices at 0 and does not grow the list.
TEST(RoomEntry, ALevelWithNoRoomForTheTileTypesGetsNoIndex) {
    RoomWorld w;
    Level full;
    full.id = "lleno";
    full.width = 3;
    full.height = 2;
    full.cells.assign(6, 0);
    full.spawns.push_back({"inicio", 0, 0});
    while (full.addTileDef(TileDef{})) {
    }
    w.room.enter(w.content, full, "inicio", w.memory);
    EXPECT_EQ(w.room.iceTile, 0);
    EXPECT_EQ(w.room.earthWallTile, 0);
    EXPECT_EQ(w.room.level.tileDefs.size(), kMaxTileTypes);
}

TEST(RoomEntry, TuningsAndEquipmentComeFromTheContent) {
    RoomWorld w;
    w.addLevel("a", {".....", "@....", "#####"});
    // A melee id that the content lacks makes the room equip the default sword, but the id in the
    // inventory is left as it was.
    w.room.player.inventory.melee = "no_existe";
    w.room.player.inventory.ranged = "arco";
    w.enter("a");
    EXPECT_EQ(w.room.player.magic.rafaga_danio, w.content.magicTuning.rafaga_danio);
    EXPECT_EQ(w.room.player.progression.vida_por_nivel, w.content.progressionTuning.vida_por_nivel);
    EXPECT_EQ(w.room.player.melee.id, "espada_corta"); // the default stood in
    EXPECT_EQ(w.room.player.inventory.melee, "no_existe");
    EXPECT_EQ(w.room.player.ranged.id, "arco");

    // Without even the default, the slot keeps what it held.
    w.content.weapons.erase("espada_corta");
    w.room.syncEquipment();
    EXPECT_EQ(w.room.player.melee.id, "espada_corta");
}

// Equipping needs the item both in the inventory and in the content, and a refusal leaves the
// current one in place. The two calls differ in what they write: equipWeapon changes only the
// player's weapon, while equipStaff sets the inventory's staff id itself.
TEST(RoomEntry, EquipOnlyWhatIsHeldAndKnown) {
    RoomWorld w;
    w.addLevel("a", {".....", "@....", "#####"});
    w.enter("a");
    Room& r = w.room;
    EXPECT_FALSE(r.equipWeapon("espada_hierro")); // not held
    EXPECT_EQ(r.player.melee.id, "espada_corta");
    r.player.inventory.addWeapon("espada_hierro");
    r.player.inventory.addWeapon("hoja_fantasma"); // held but unknown
    EXPECT_FALSE(r.equipWeapon("hoja_fantasma"));
    EXPECT_TRUE(r.equipWeapon("espada_hierro"));
    EXPECT_EQ(r.player.melee.id, "espada_hierro");
    EXPECT_EQ(r.player.inventory.melee, "espada_corta"); // the caller changes the ids

    EXPECT_FALSE(r.equipStaff("baston_roble"));
    r.player.inventory.addKeyItem("baston_roble");
    r.player.inventory.addKeyItem("llave");
    EXPECT_FALSE(r.equipStaff("llave")); // a key item but no staff
    EXPECT_EQ(r.player.inventory.staff, "");
    EXPECT_TRUE(r.equipStaff("baston_roble"));
    EXPECT_EQ(r.player.inventory.staff, "baston_roble");
}

// The world's draws and the sparks' draws each have their own state, so taking one never shifts
// the other. A draw keeps the upper 24 bits of the state, which a float holds exactly; that is why
// plain equality works here.
TEST(RoomEntry, GeneratorsStepFromTheirSeedsAndRunOnAcrossLevels) {
    RoomWorld w;
    w.addLevel("a", {".....", "@....", "#####"});
    Room& r = w.room;
    std::uint32_t world = 12345;
    std::uint32_t spark = 777;
    world = lcg(world);
    EXPECT_EQ(r.random(0, 1), static_cast<float>(world >> 8) * 0x1p-24f);
    world = lcg(world);
    EXPECT_EQ(r.random(0, 1), static_cast<float>(world >> 8) * 0x1p-24f);
    spark = lcg(spark);
    EXPECT_EQ(r.sparkRandom(0, 1), static_cast<float>(spark >> 8) * 0x1p-24f);
    // Bounds: lo + (r × (hi − lo)) × 2^-24 in single precision.
    world = lcg(world);
    // The range is multiplied in before the scaling by 2^-24. Another order could round
    // differently and break the exact comparison.
    EXPECT_EQ(r.random(-50, 50), -50.0f + (static_cast<float>(world >> 8) * 100.0f) * 0x1p-24f);

    w.enter("a");
    // Entering this level must neither reseed the generators nor draw from them.
    EXPECT_EQ(r.rng, world);
    EXPECT_EQ(r.particleRng, spark);
}

// Compares the two ways to change the level. A refresh swaps the level and its enemies under a
// player who stays at x 100, with arrows and popups still in the air; entering clears those and
// puts the player at the spawn, 4 px into cell 0.
TEST(RoomEntry, RefreshKeepsFlightAndPlaceWhileEnterStartsOver) {
    RoomWorld w;
    w.addLevel("a", {"..........", "@.........", "##########"}, "x = enemy:babosa\n");
    w.addLevel("b", {"..........", "@.......x.", "##########"}, "x = enemy:babosa\n");
    w.enter("a");
    Room& r = w.room;
    r.player.box.x = 100;
    r.arrows.emplace_back(50.0f, 20.0f, 100.0f, 0.0f, ArrowShot{});
    r.addPopup("hola", Popup::Kind::Plain, 0, 0);
    r.sound("algo", 1, 2);
    r.nextGustId = 7;
    r.potionCooldown = 0.3f;
    r.whirlwindHits.push_back({1, 0.1f});

    r.refresh(w.content, *w.content.findLevel("b"));
    EXPECT_EQ(r.arrows.size(), 1u);
    EXPECT_EQ(r.popups.size(), 1u);
    EXPECT_FLOAT_EQ(r.player.box.x, 100);
    EXPECT_EQ(r.enemies.size(), 1u); // the new level's roster
    EXPECT_EQ(r.level.id, "b");

    w.enter("a");
    // Level a has the enemy in its legend but not in its rows, so the roster has to be empty again
    // after b's single enemy.
    EXPECT_TRUE(r.arrows.empty());
    EXPECT_TRUE(r.popups.empty());
    EXPECT_TRUE(r.enemies.empty());
    EXPECT_FLOAT_EQ(r.player.box.x, 4);
    // What survives entering a level.
    ASSERT_EQ(r.sounds.size(), 1u);
    EXPECT_EQ(r.sounds[0].name, "algo");
    EXPECT_EQ(r.nextGustId, 7);
    EXPECT_FLOAT_EQ(r.potionCooldown, 0.3f);
    EXPECT_EQ(r.whirlwindHits.size(), 1u);
}

// The health of 20 is above the new maximum of 12 and must be cut by the refresh itself, without
// waiting for a step.
TEST(RoomEntry, RefreshClampsTheVitalsToTheNewTuning) {
    RoomWorld w;
    w.addLevel("a", {".....", "@....", "#####"});
    w.enter("a");
    w.room.player.health = 20;
    GameContent weaker = w.content;
    weaker.combatTuning.vida_maxima = 12;
    w.room.refresh(weaker, *weaker.findLevel("a"));
    EXPECT_EQ(w.room.player.health, 12);
    EXPECT_EQ(w.room.content, &weaker);
    w.room.refresh(w.content, *w.content.findLevel("a")); // do not keep a pointer to the local
}

TEST(RoomEntry, SoundsQueueInCallOrderUntilTaken) {
    Room r;
    r.sound("uno", 1, 2);
    r.sound("dos", 3, 4);
    ASSERT_EQ(r.sounds.size(), 2u);
    EXPECT_EQ(r.sounds[0].name, "uno");
    EXPECT_EQ(r.sounds[1].x, 3);
    EXPECT_EQ(r.sounds[1].y, 4);
    // A room never entered does not step.
    ActionState input;
    r.update(kFrame, input);
    EXPECT_EQ(r.sounds.size(), 2u);
}

} // namespace
} // namespace velmor::test
