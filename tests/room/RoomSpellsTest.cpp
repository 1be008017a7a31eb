// Spells in the level: casting from the staff, shots and their hits, quake
// waves, ice on water, lightning jumps, earth walls, rains, the whirlwind's
// hits and the healing of veins and pools.
#include "RoomTestWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Each test gets its own content copy, so setting retroceso to 0 here stays inside this world. The
// change has to come before enemies are added, because enemyAt builds them from the babosa entry.
struct SpellWorld : RoomWorld {
    SpellWorld() { content.enemies["babosa"].retroceso = 0; }

    // A level, entered, with the player at cell (1, 1) facing right.
    void open(const std::vector<std::string>& rows, std::string_view legend = "") {
        addLevel("a", rows, legend);
        enter("a");
        // A push beyond the reserved capacity would move the enemies and leave those references
        // dangling. Sixteen is well above the four enemies of the largest test here, but a test
        // that adds more must raise it.
        room.enemies.reserve(16); // the tests keep references to the enemies they add
    }

    // The enemy is first added at cell (0, 0) and then moved, so the caller can choose a centre in
    // pixels rather than a cell. With the 12 by 10 box of babosa, a centre of (80, 20) gives a box
    // from x 74 to 86 and y 15 to 25.
    Enemy& enemyAt(float centreX, float centreY) {
        Enemy& e = room.addEnemy("babosa", content.enemies.at("babosa"), 0, 0);
        e.box.x = centreX - e.box.w * 0.5f;
        e.box.y = centreY - e.box.h * 0.5f;
        return e;
    }

    // Steps only the shot update until no shot is left (at most n times).
    void flyShots(int n = 600) {
        // Enemies, player, ice and effects get no update of their own here, so positions stay as
        // the test set them. The limit of 600 steps is 10 s, far longer than the 2 s a spellDef
        // shot has by default, and it keeps a shot that never ends from hanging the test.
        for (int i = 0; i < n && !room.spellShots.empty(); ++i) room.updateSpellShots(kFrame);
    }
};

// The corridor is 18 cells wide, or 288 px, with the top of its floor at y 32. Tests that must end
// a shot by time rather than by the level edge depend on this length.
const std::vector<std::string> kCorridor = {"..................", ".@................", "##################"};

// Both refusals have to leave no trace: no energy spent, no cooldown started, no popup and no
// shot. The second slot is tried directly and again through a key press, so the player's own path
// to the spell is covered too.
TEST(RoomSpells, NothingHappensWithoutAStaffOrItsSpell) {
    SpellWorld w;
    w.open(kCorridor);
    Player& p = w.room.player;
    const int energy = p.energy;
    EXPECT_FALSE(w.room.castSpell(0)); // no staff
    p.inventory.addKeyItem("baston_fresno");
    p.inventory.staff = "baston_fresno";
    // baston_fresno names "perdido" as its second spell, and the content has no spell under that
    // id.
    EXPECT_FALSE(w.room.castSpell(1)); // its second spell is unknown
    w.press({Action::Spell2});
    EXPECT_EQ(p.energy, energy);
    EXPECT_EQ(p.spellCooldownLeft[1], 0.0f);
    EXPECT_TRUE(w.room.popups.empty());
    EXPECT_TRUE(w.room.spellShots.empty());
}

// This goes the whole way from input to shot: the staff's first slot gives globus, whose coste of
// 1 is taken from the energy and whose conjuro, "Verbum globus", is shown between exclamation
// marks.
TEST(RoomSpells, APressCastsThroughThePlayerAndShowsTheIncantation) {
    SpellWorld w;
    w.open(kCorridor);
    Player& p = w.room.player;
    p.inventory.addKeyItem("baston_roble");
    p.inventory.staff = "baston_roble";
    const int energy = p.energy;
    w.step({Action::Spell1});
    ASSERT_EQ(w.room.spellShots.size(), 1u);
    EXPECT_EQ(p.energy, energy - 1);
    EXPECT_GT(p.spellCooldownLeft[0], 0.0f);
    ASSERT_EQ(w.room.popups.size(), 1u);
    EXPECT_EQ(w.room.popups[0].text, "¡Verbum globus!");
    EXPECT_EQ(w.room.popups[0].kind, Popup::Kind::Cyan);
    EXPECT_EQ(w.soundCount("hechizo_fuego"), 1);
    w.step({Action::Spell1}); // held, not pressed
    EXPECT_EQ(p.energy, energy - 1);
}

// The two enemies overlap almost completely, so whatever goes through the first must also reach
// the second. A hit takes danio 4 from 10 health: the bolt leaves 6 and 10, the stream 6 and 6.
// The end effect is counted as well, so a stream that left polvo at every hit would fail.
TEST(RoomSpells, AProjectileBurstsOnTheFirstEnemyAStreamHitsEach) {
    struct Case {
        SpellKind kind;
        std::vector<float> health;
        std::string endEffect;
    };
    for (const Case& c :
         {Case{SpellKind::Bolt, {6, 10}, "estallido"}, Case{SpellKind::Stream, {6, 6}, "polvo"}}) {
        SpellWorld w;
        w.open(kCorridor);
        const float y = w.room.player.centerY();
        w.enemyAt(80, y);
        w.enemyAt(82, y);
        SpellDef spell = spellDef("s", c.kind, DamageType::Fire);
        // At 120 px/s the shot covers 180 px in 1.5 s, enough to pass both enemies near x 80 and
        // still stop short of x 288.
        spell.duracion = 1.5; // ends before the far wall
        // performSpell takes the definition straight from the test, so the spell needs no staff
        // and no entry in the content.
        w.room.performSpell(spell);
        ASSERT_EQ(w.room.spellShots.size(), 1u);
        EXPECT_FLOAT_EQ(w.room.spellShots[0].y, y - 1);
        w.flyShots();
        EXPECT_TRUE(w.room.spellShots.empty());
        EXPECT_FLOAT_EQ(w.room.enemies[0].hp, c.health[0]);
        EXPECT_FLOAT_EQ(w.room.enemies[1].hp, c.health[1]);
        EXPECT_EQ(w.effectCount(c.endEffect), 1);
    }
}

// The shots last 2 s but get only 30 steps, half a second, so running out of time cannot be what
// ends them. That leaves the wall on the right and the missing column left of x 0.
TEST(RoomSpells, AShotEndsInAWallAndAtTheLevelEdge) {
    SpellWorld w;
    w.open({"......", ".@..#.", "######"});
    w.room.performSpell(spellDef("s", SpellKind::Stream, DamageType::Water));
    w.flyShots(30); // 120 px/s reaches the wall at x 64 within half a second
    EXPECT_TRUE(w.room.spellShots.empty());

    w.room.player.facingLeft = true;
    w.room.performSpell(spellDef("s", SpellKind::Stream, DamageType::Water));
    w.flyShots(30);
    EXPECT_TRUE(w.room.spellShots.empty());
}

// The player stands in column 0, and the floor cell that matters is (1, 2), just ahead. A gap ends
// the wave without breaking anything, while both breakable tiles, with and without sismo, are
// removed and then end it in the same way.
TEST(RoomSpells, AQuakeWaveEndsOverAGapAndBreaksWeakFloor) {
    struct Case {
        std::string floor;
        bool breaks;
    };
    for (const Case& c : {Case{"#.#######", false}, Case{"#B#######", true}, Case{"#S#######", true}}) {
        SpellWorld w;
        w.open({".........", "@........", c.floor});
        SpellDef quake = spellDef("q", SpellKind::Quake, DamageType::Earth);
        w.room.performSpell(quake);
        EXPECT_GE(w.room.shakeSeconds, 0.3f);
        EXPECT_GE(w.room.shakeStrength, 1.5f);
        ASSERT_EQ(w.room.spellShots.size(), 1u);
        // One step moves the wave only 2 px, so it has to start far enough ahead of the caster to
        // be over column 1 already.
        w.room.updateSpellShots(kFrame);
        EXPECT_TRUE(w.room.spellShots.empty()) << c.floor;
        EXPECT_EQ(w.room.level.kindAt(1, 2), TileKind::Empty);
        // A broken tile is remembered under level id, column and row, here "a:1:2". The gap must
        // leave no such entry, although its cell is just as empty afterwards.
        EXPECT_EQ(w.memory.walls.contains("a:1:2"), c.breaks) << c.floor;
        EXPECT_EQ(w.soundCount("muro_roto"), c.breaks ? 1 : 0);
        EXPECT_EQ(w.effectCount("polvo"), c.breaks ? 2 : 1); // the broken tile, then the wave's end
    }
}

// The wave moves 2 px a step and needs several steps to cross a box 12 px wide. Health of 6 after
// the flight proves a single hit of 4; a hit in every step would have taken far more.
TEST(RoomSpells, AQuakeWaveShakesGroundedEnemiesOnce) {
    SpellWorld w;
    w.open(kCorridor);
    Enemy& e = w.room.addEnemy("babosa", w.content.enemies.at("babosa"), 4, 1);
    // grounded is set by hand because flyShots never runs the enemy update that could find the
    // floor.
    e.grounded = true;
    w.room.performSpell(spellDef("q", SpellKind::Quake, DamageType::Earth));
    w.flyShots();
    EXPECT_FLOAT_EQ(w.room.enemies[0].hp, 6);
    EXPECT_GE(w.room.enemies[0].stun, 1.2f);
}

// The water fills columns 1 to 6 of rows 2 and 3, and the stream passes over it in row 1. Only the
// upper row may turn solid, which gives six ice cells, and every one must later give back the tile
// it replaced.
TEST(RoomSpells, IceFreezesTheWaterSurfaceForEightSeconds) {
    SpellWorld w;
    w.open({"..........", "@.........", "#~~~~~~###", "#~~~~~~###", "##########"});
    Room& r = w.room;
    // Cells are stored row by row, so with a width of 10 the index 2 * 10 + 3 is column 3 of row
    // 2. The value is kept to check that the thaw restores the same tile and not just some liquid.
    const std::uint8_t water = r.level.cells[2 * 10 + 3];
    r.freezeWater(3, 3); // only the surface freezes
    r.freezeWater(3, 1); // and only water
    EXPECT_TRUE(r.iceCells.empty());
    SpellDef frost = spellDef("h", SpellKind::Stream, DamageType::Ice);
    // In 1.2 s the shot flies 144 px, past the last water column, which ends at x 112.
    frost.duracion = 1.2f;
    r.performSpell(frost);
    w.flyShots();
    ASSERT_EQ(r.iceCells.size(), 6u);
    for (int x = 1; x <= 6; ++x) EXPECT_EQ(r.level.kindAt(x, 2), TileKind::Solid) << x;
    EXPECT_EQ(r.level.kindAt(3, 3), TileKind::Liquid);

    // A thaw may only put water back where the ice still lies. This cell was overwritten, so it
    // must keep its 0 while its neighbour in column 3 turns back to water.
    r.level.cells[2 * 10 + 4] = 0; // something else changed this cell meanwhile
    for (int i = 0; i < 7 * 60; ++i) r.updateIce(kFrame);
    EXPECT_EQ(r.level.kindAt(3, 2), TileKind::Solid);
    // Seven seconds have passed, and 61 more steps reach just over eight. The extra step absorbs
    // the rounding of adding up sixtieths.
    for (int i = 0; i < 61; ++i) r.updateIce(kFrame);
    EXPECT_TRUE(r.iceCells.empty());
    EXPECT_EQ(r.level.cells[2 * 10 + 3], water);
    EXPECT_EQ(r.level.cells[2 * 10 + 4], 0);
}

TEST(RoomSpells, IceDoesNotFreezeBossFightersAndFreezesTheRest) {
    SpellWorld w;
    w.open(kCorridor);
    const float y = w.room.player.centerY();
    w.enemyAt(60, y);
    // type belongs to the single enemy, so setting jefe here leaves the first enemy and the
    // content entry as they were.
    w.enemyAt(100, y).type.jefe = "rey";
    w.room.performSpell(spellDef("h", SpellKind::Stream, DamageType::Ice));
    w.flyShots();
    EXPECT_GT(w.room.enemies[0].frozen, 0.0f);
    EXPECT_EQ(w.room.enemies[1].frozen, 0.0f);
}

// The web fills two stacked cells in column 4, and one passing stream must clear both of them.
TEST(RoomSpells, FireBurnsTheWebsItPasses) {
    SpellWorld w;
    w.open({"..........", "@...w.....", "....w.....", "##########"}, "w = tile:tela telarana\n");
    w.room.performSpell(spellDef("f", SpellKind::Stream, DamageType::Fire));
    w.flyShots();
    EXPECT_EQ(w.room.level.kindAt(4, 1), TileKind::Empty);
    EXPECT_EQ(w.room.level.kindAt(4, 2), TileKind::Empty);
}

// The enemies are added out of order, at 90, 30, 60 and 120 px, so that following list order would
// give the wrong chain. From the start only the one at 30 lies within alcance 40. Each later jump
// of 30 px fits salto_alcance 35, while skipping an enemy would need 60. The fourth is also near
// enough and is spared only because saltos is 2.
TEST(RoomSpells, LightningJumpsToTheNearestEachOnce) {
    SpellWorld w;
    w.open(kCorridor);
    const float y = w.room.player.centerY();
    const float sx = w.room.player.centerX() + 6;
    // The strike starts 2 px above the player's centre, so these lie 4 px lower than it. The first
    // distance is therefore about 30.3 px, still inside 40.
    for (float x : {sx + 90, sx + 30, sx + 60, sx + 120}) w.enemyAt(x, y + 2);
    SpellDef bolt = spellDef("r", SpellKind::Lightning, DamageType::Fire);
    bolt.alcance = 40;
    bolt.salto_alcance = 35;
    bolt.saltos = 2;
    w.room.performSpell(bolt);
    // 30 first, then 60, then 90; 120 is one jump too many.
    ASSERT_EQ(w.room.bolts.size(), 3u);
    EXPECT_FLOAT_EQ(w.room.bolts[0].x0, sx);
    EXPECT_FLOAT_EQ(w.room.bolts[0].x1, sx + 30);
    EXPECT_FLOAT_EQ(w.room.bolts[1].x1, sx + 60);
    EXPECT_FLOAT_EQ(w.room.bolts[2].x1, sx + 90);
    // In list order these are the enemies at 90, 30, 60 and 120 px; only the last keeps its 10.
    const std::vector<float> health = {6, 6, 6, 10};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(w.room.enemies[i].hp, health[i]) << i;
    EXPECT_EQ(w.soundCount("hechizo_fuego"), 1); // named by the element, struck as rayo
}

// Distance alone would allow this target, since 9 px is far inside alcance 100; what rules it out
// is being too far behind the start point. The cast still draws one bolt, which ends 40 px ahead
// at the height of the player's feet, whatever the alcance.
TEST(RoomSpells, LightningNeverStartsBehindTheCasterAndMissesShort) {
    SpellWorld w;
    w.open(kCorridor);
    Player& p = w.room.player;
    const float sx = p.centerX() + 6;
    const float sy = p.centerY() - 2;
    w.enemyAt(sx - 9, sy);
    SpellDef bolt = spellDef("r", SpellKind::Lightning, DamageType::Lightning);
    bolt.alcance = 100;
    w.room.performSpell(bolt);
    EXPECT_FLOAT_EQ(w.room.enemies[0].hp, 10);
    ASSERT_EQ(w.room.bolts.size(), 1u);
    const Bolt& miss = w.room.bolts[0];
    EXPECT_FLOAT_EQ(miss.x0, sx);
    EXPECT_FLOAT_EQ(miss.y0, sy);
    EXPECT_FLOAT_EQ(miss.x1, sx + 40);
    EXPECT_FLOAT_EQ(miss.y1, p.box.y + p.box.h);

    w.room.enemies[0].box.x += 2; // 7 px behind may be struck
    // The second cast follows at once, with no time stepped in between: performSpell does not wait
    // for a cooldown.
    w.room.performSpell(bolt);
    EXPECT_FLOAT_EQ(w.room.enemies[0].hp, 6);
}

// Both enemies are exactly 30 px from the start point, one ahead and one straight below. The
// search has to let an equal distance replace the best so far; a strict "nearer than" would strike
// the first instead.
TEST(RoomSpells, OfTwoEnemiesAsNearTheLaterIsStruck) {
    SpellWorld w;
    w.open(kCorridor);
    Player& p = w.room.player;
    const float sx = p.centerX() + 6;
    const float sy = p.centerY() - 2;
    w.enemyAt(sx + 30, sy);
    w.enemyAt(sx, sy + 30);
    SpellDef bolt = spellDef("r", SpellKind::Lightning, DamageType::Lightning);
    bolt.alcance = 100;
    w.room.performSpell(bolt); // saltos 0: one strike
    EXPECT_FLOAT_EQ(w.room.enemies[0].hp, 10);
    EXPECT_FLOAT_EQ(w.room.enemies[1].hp, 6);
}

// The multiplier applies to the target's cell: danio 3 times agua_multiplica 2 takes 6 from 10 and
// leaves 4. The stone in column 3 stands between caster and target and does not stop the strike.
TEST(RoomSpells, LightningHitsHarderInWater) {
    SpellWorld w;
    w.open({"..........", ".@.#~~#...", "##########"});
    w.enemyAt(72, 24); // centre in the water cell (4, 1)
    SpellDef bolt = spellDef("r", SpellKind::Lightning, DamageType::Lightning);
    bolt.alcance = 100;
    bolt.agua_multiplica = 2;
    bolt.danio = 3;
    w.room.performSpell(bolt);
    EXPECT_FLOAT_EQ(w.room.enemies[0].hp, 4);
}

TEST(RoomSpells, AnEarthWallRisesAheadUntilSomethingStopsIt) {
    struct Case {
        std::vector<std::string> rows;
        float height;
        bool enemyAbove; // an enemy two cells up in the wall's column
        int cells;
    };
    const std::vector<std::string> open = {"......", "......", "......", ".@....", "######"};
    const std::vector<std::string> blocked = {"......", "......", "......", ".@#...", "######"};
    const Case cases[] = {
        {open, 3, false, 3}, {open, 0.4f, false, 1}, {blocked, 3, false, 0},
        {open, 3, true, 1},  {open, 9, false, 4}, // stops at the top row
    };
    for (const Case& c : cases) {
        SpellWorld w;
        w.open(c.rows);
        // The centre (40, 40) gives a box from y 35 to 45, wholly inside row 2, so the cell in row
        // 3 stays free to rise.
        if (c.enemyAbove) w.enemyAt(40, 2 * 16 + 8);
        SpellDef wall = spellDef("m", SpellKind::Wall, DamageType::Earth);
        wall.alto = c.height;
        wall.duracion = 1;
        w.room.performSpell(wall);
        ASSERT_EQ(static_cast<int>(w.room.earthWalls.size()), c.cells) << c.height;
        for (int i = 0; i < c.cells; ++i) {
            EXPECT_EQ(w.room.earthWalls[i].x, 2);
            // The cells are listed from the bottom up, and each one also leaves its own polvo.
            EXPECT_EQ(w.room.earthWalls[i].y, 3 - i);
            EXPECT_EQ(w.room.level.cells[static_cast<std::size_t>((3 - i) * 6 + 2)], w.room.earthWallTile);
        }
        EXPECT_EQ(w.effectCount("polvo"), c.cells);
    }
}

// The feet row is where the wall starts, and it can lie outside the grid when the player has
// fallen out. Neither cast may write to a cell that does not exist.
TEST(RoomSpells, AWallCastFromBelowTheLevelRaisesOnlyInsideIt) {
    SpellWorld w;
    w.open({"......", ".@....", "......"});
    Room& r = w.room;
    r.player.box.y = 3 * 16 + 20; // fallen out: the feet row lies two rows below the grid
    SpellDef wall = spellDef("m", SpellKind::Wall, DamageType::Earth);
    wall.alto = 2;
    r.performSpell(wall);
    EXPECT_TRUE(r.earthWalls.empty());
    r.player.box.y = 2 * 16 + 4; // feet in the row just below the grid
    // From the row below the grid, a height of 3 would also cover two rows inside it. They stay
    // empty because the wall stops at the first cell it cannot raise rather than skipping it.
    wall.alto = 3;
    r.performSpell(wall);
    EXPECT_TRUE(r.earthWalls.empty()); // the first row tried lies outside: nothing rises
}

// The wall stands in column 3, left of the player, with its cells in rows 2 and 1. When its time
// is up both entries go, but a level cell is emptied only if it still holds the wall's tile.
TEST(RoomSpells, AWallFacingLeftRisesOnTheLeftAndCrumblesInTime) {
    SpellWorld w;
    w.open({"......", "......", "....@.", "######"});
    Room& r = w.room;
    r.player.facingLeft = true;
    SpellDef wall = spellDef("m", SpellKind::Wall, DamageType::Earth);
    wall.alto = 2;
    wall.duracion = 0.5f;
    r.performSpell(wall);
    ASSERT_EQ(r.earthWalls.size(), 2u);
    EXPECT_EQ(r.earthWalls[0].x, 3);
    r.level.cells[1 * 6 + 3] = 1; // the upper cell turned to stone meanwhile
    // 31 steps are about 0.517 s, just past the duracion of 0.5 s.
    for (int i = 0; i < 31; ++i) r.updateEarthWalls(kFrame);
    EXPECT_TRUE(r.earthWalls.empty());
    EXPECT_EQ(r.level.kindAt(3, 2), TileKind::Empty);
    EXPECT_EQ(r.level.cells[1 * 6 + 3], 1);
}

// The rain starts 4 px ahead of the player's box and ends level with the feet. An enemy centred 20
// px ahead covers 14 to 26 px, well inside the 48 px width. Only the rain is updated, so the enemy
// stays there for the whole test.
TEST(RoomSpells, ARainStandsAheadDamagesEveryHalfSecondAndCorrodesOnce) {
    SpellWorld w;
    w.open(kCorridor);
    Room& r = w.room;
    SpellDef rain = spellDef("l", SpellKind::Rain, DamageType::Acid);
    rain.alcance = 48;
    rain.danio = 1;
    rain.duracion = 3;
    Enemy& e = w.enemyAt(r.player.box.x + r.player.box.w + 20, r.player.box.y + r.player.box.h - 5);
    // Health of 100 keeps the enemy alive through every tick, so each lost point can be counted.
    e.hp = e.maxHp = 100;
    e.armor = 3;
    r.performSpell(rain);
    ASSERT_EQ(r.rains.size(), 1u);
    EXPECT_FLOAT_EQ(r.rains[0].x, r.player.box.x + r.player.box.w + 4);
    EXPECT_FLOAT_EQ(r.rains[0].y + r.rains[0].height, r.player.box.y + r.player.box.h);
    EXPECT_FLOAT_EQ(r.rains[0].width, 48);

    r.updateRains(kFrame);
    EXPECT_FLOAT_EQ(r.enemies[0].hp, 99); // the first step ticks
    // After the tick in step 1, the next is due about 30 steps later. The checks after steps 29
    // and 32 enclose that moment, so rounding by a step does not matter.
    for (int i = 0; i < 28; ++i) r.updateRains(kFrame);
    EXPECT_FLOAT_EQ(r.enemies[0].hp, 99);
    for (int i = 0; i < 3; ++i) r.updateRains(kFrame);
    EXPECT_FLOAT_EQ(r.enemies[0].hp, 98);
    EXPECT_EQ(r.enemies[0].armor, 2); // corroded once only
    // This brings the total to 212 steps, about 3.5 s, past the duracion of 3 s. The list must be
    // empty before the next cast, which is read at index 0.
    for (int i = 0; i < 3 * 60; ++i) r.updateRains(kFrame);
    EXPECT_TRUE(r.rains.empty());

    r.player.facingLeft = true;
    r.performSpell(rain);
    EXPECT_FLOAT_EQ(r.rains[0].x, r.player.box.x - 4 - 48);
}

// For this kind alcance becomes the radius and duracion the lifetime. The cloud does not drift,
// and the status it gives lasts only 0.3 s.
TEST(RoomSpells, TheCloudSpellLeavesAHidingCloudAtTheCaster) {
    SpellWorld w;
    w.open(kCorridor);
    SpellDef cloud = spellDef("n", SpellKind::Cloud, DamageType::Steam);
    cloud.alcance = 30;
    cloud.duracion = 4;
    w.room.performSpell(cloud);
    ASSERT_EQ(w.room.clouds.size(), 1u);
    const SporeCloud& c = w.room.clouds[0];
    EXPECT_FLOAT_EQ(c.x, w.room.player.centerX());
    EXPECT_FLOAT_EQ(c.radius, 30);
    EXPECT_EQ(c.lifetime, 4.0);
    EXPECT_EQ(c.status, Status::Hidden);
    EXPECT_FLOAT_EQ(c.statusSeconds, 0.3f);
    EXPECT_EQ(c.vx, 0.0f);
    EXPECT_EQ(w.soundCount("hechizo_vapor"), 1);
}

// The reach is measured to the enemy's box, not its centre. At 7 px beyond the radius, a box with
// a half width of 6 starts 1 px outside and is never struck.
TEST(RoomSpells, TheWhirlwindStrikesEachEnemyOncePerInterval) {
    SpellWorld w;
    // 0.25 and the step of 0.0625 are exact in binary, so the hits fall precisely on steps 1, 5
    // and 9 of the nine and no rounding can move them.
    w.content.magicTuning.torbellino_golpe_cada = 0.25f;
    w.open(kCorridor);
    Room& r = w.room;
    const MagicTuning& magic = w.content.magicTuning;
    Enemy& near = w.enemyAt(r.player.centerX() + magic.torbellino_radio, r.player.centerY());
    near.hp = near.maxHp = 100;
    Enemy& far = w.enemyAt(r.player.centerX() + magic.torbellino_radio + 7, r.player.centerY());
    far.hp = far.maxHp = 100;
    r.player.whirlwindTimer = 1;
    for (int i = 0; i < 9; ++i) r.updateWhirlwind(0.0625); // hits at 0, 0.25 and 0.5 s
    EXPECT_FLOAT_EQ(r.enemies[0].hp, 100 - 3 * magic.torbellino_danio);
    EXPECT_FLOAT_EQ(r.enemies[1].hp, 100);
    EXPECT_EQ(r.whirlwindHits.size(), 1u);
    r.player.whirlwindTimer = 0;
    // With the timer at 0 even a whole second, four intervals long, must add no hit.
    r.updateWhirlwind(1.0);
    EXPECT_FLOAT_EQ(r.enemies[0].hp, 100 - 3 * magic.torbellino_danio);
}

// Healing adds up from all sources and scales with the time step: veins of 3 and 4 a second plus 2
// from the pool give 9, so half a second raises 50 to 54.5.
TEST(RoomSpells, VeinsAndHealingPoolsHealTheirNeighbours) {
    SpellWorld w;
    EnemyType vein = crawlerType();
    vein.comportamiento = EnemyBehavior::Vein;
    w.content.enemies["vena"] = vein;
    w.open({"..........", "@....#h#..", "##########"}, "h = tile:fuente liquido cura\n");
    Room& r = w.room;
    Enemy& patient = w.enemyAt(6 * 16 + 8, 32 - 5); // feet in the pool
    patient.hp = 50;
    patient.maxHp = 100;
    for (float curacion : {3.0f, 4.0f}) {
        Enemy& v = r.addEnemy("vena", vein, 0, 0);
        v.type.curacion = curacion;
        // Subtracting half the box width of 6 puts the vein's centre exactly 90 px to one side of
        // the patient.
        v.box.x = 6 * 16 + 8 - 6 + (curacion == 3 ? 90 : -90);
        v.box.y = 22;
        v.hp = 5;
    }
    Enemy& far = r.addEnemy("vena", vein, 0, 0); // out of reach
    // The large value makes a wrong reach obvious: this vein would add 50 in the half second.
    far.type.curacion = 100;
    far.box.x = 6 * 16 + 200;
    far.box.y = 22;
    r.updateVeins(0.5);
    EXPECT_FLOAT_EQ(r.enemies[0].hp, 50 + 0.5f * (3 + 4 + 2));
    EXPECT_FLOAT_EQ(r.enemies[1].hp, 5); // veins do not heal each other
}

// guarded is worked out afresh in each updateVeins call. Marking the vein dead is enough to lift
// it; the vein need not leave the list first.
TEST(RoomSpells, TheAncientGolemIsGuardedWhileAVeinLives) {
    SpellWorld w;
    EnemyType vein = crawlerType();
    vein.comportamiento = EnemyBehavior::Vein;
    EnemyType golem = crawlerType();
    golem.comportamiento = EnemyBehavior::AncientGolem;
    w.open(kCorridor);
    Room& r = w.room;
    Enemy& g = r.addEnemy("golem", golem, 1, 1);
    Enemy& v = r.addEnemy("vena", vein, 1, 1);
    v.box.x = g.box.x + 380;
    v.box.y = g.box.y - 200; // only the horizontal distance counts
    r.updateVeins(kFrame);
    EXPECT_TRUE(r.enemies[0].guarded);
    r.enemies[1].dead = true;
    r.updateVeins(kFrame);
    EXPECT_FALSE(r.enemies[0].guarded);
}

} // namespace
} // namespace velmor::test
