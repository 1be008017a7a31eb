// Gates and the levers that open and close them, remembered across visits;
// crumbling tiles that fall and come back; webs and shackles that slow the
// player, and fire that burns the webs.
#include "RoomTestWorld.h"
#include "room/RoomTraps.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Each legend line binds one map character to a tile or a trap. R is solid and its reja number
// ties it to group 1, as grupo does for the levers. l and o drive the same group and differ in the
// state they begin in. k belongs to group 2, which has no bars here, so it shows whether groups
// are kept apart.
constexpr std::string_view kGateLegend = "R = tile:reja solido reja=1\n"
                                         "l = trampa:palanca grupo=1\n"
                                         "o = trampa:palanca grupo=1 inicio=abierta\n"
                                         "k = trampa:palanca grupo=2\n";

// A lever of group 1 at (5, 1), a gate of two bars at (9, 1) and (10, 1).
const std::vector<std::string> kGateHall = {
    "....................",
    ".@...l...RR.........",
    "####################",
};

// Five steps without keys come first, so that the Up which follows is a fresh press and not one
// still held from before. The player is left standing at the lever, and callers walk on from
// there.
void pullAt(RoomWorld& w, int x, int y) {
    w.placePlayer(x, y);
    w.steps(5);
    w.press({Action::Up});
}

TEST(RoomTrapsGates, GateCellsAreFoundInMapOrderAndStartClosed) {
    RoomWorld w;
    // Map order is row by row and left to right within a row, so the bars are expected at (4, 0),
    // (4, 1) and (6, 1). The lever at (2, 1) must not be counted among them.
    w.addLevel("a", {"....R...", "@.l.R.R.", "########"}, kGateLegend);
    w.enter("a");
    ASSERT_EQ(w.room.gates.size(), 3u);
    EXPECT_EQ(w.room.gates[0].x, 4);
    EXPECT_EQ(w.room.gates[0].y, 0);
    EXPECT_EQ(w.room.gates[1].x, 4);
    EXPECT_EQ(w.room.gates[1].y, 1);
    EXPECT_EQ(w.room.gates[2].x, 6);
    for (const GateCell& cell : w.room.gates) {
        EXPECT_EQ(cell.group, 1);
        // The gate cell keeps the tile that stood there, which closing needs once the bar has been
        // emptied. The row is 8 wide, so the bar at (6, 1) is compared with cell 1 * 8 + 6 = 14.
        EXPECT_EQ(cell.tile, w.room.level.cells[static_cast<std::size_t>(cell.y * 8 + cell.x)]);
    }
    // The range runs past both ends on purpose: -1, 0 and 10 are no valid groups and must still
    // answer closed.
    for (int group = -1; group <= 10; ++group) EXPECT_FALSE(w.room.gateOpen(group)) << group;
}

TEST(RoomTrapsGates, ALeverOpensTheGateAndClosesItAgain) {
    RoomWorld w;
    w.addLevel("a", kGateHall, kGateLegend);
    w.enter("a");

    // Closed, the bars stop the player.
    w.placePlayer(2, 1);
    // The first bar begins at 9 * 16 = 144 px. After 1.5 s of walking the player's right edge may
    // rest against it, with half a pixel of tolerance.
    w.steps(90, {Action::Right});
    EXPECT_LE(w.room.player.box.x + w.room.player.box.w, 144.5f);

    pullAt(w, 5, 1);
    EXPECT_TRUE(w.room.gateOpen(1));
    EXPECT_EQ(w.room.level.kindAt(9, 1), TileKind::Empty);
    EXPECT_EQ(w.room.level.kindAt(10, 1), TileKind::Empty);
    EXPECT_EQ(w.soundCount("palanca"), 1);
    // Two bars open but one sound is expected: it belongs to the group, not to each cell.
    ASSERT_EQ(w.soundCount("reja"), 1);
    const auto reja = std::find_if(w.room.sounds.begin(), w.room.sounds.end(),
                                   [](const Room::SoundEvent& e) { return e.name == "reja"; });
    EXPECT_FLOAT_EQ(reja->x, 9.5f * 16);  // at the first bar
    EXPECT_EQ(w.effectCount("polvo"), 1); // (9, 1): x + y even; (10, 1) odd
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"Se abre una reja"});
    // The key is the level name and the lever's own cell, not the gate's, so levers in different
    // levels cannot be confused.
    EXPECT_EQ(w.memory.levers, MemorySet{"a:5:1"});

    // Open, the player walks through.
    w.steps(60, {Action::Right});
    // The bar at column 9 ends at 160 px, so a left edge beyond that means the whole body has
    // passed the first bar.
    EXPECT_GT(w.room.player.box.x, 160.0f);

    pullAt(w, 5, 1);
    EXPECT_FALSE(w.room.gateOpen(1));
    // Comparing the whole map with the loaded content catches a bar left empty as well as a
    // neighbouring cell changed by mistake.
    EXPECT_EQ(w.room.level.cells, w.content.levels.at("a").cells);
    EXPECT_EQ(w.soundCount("palanca"), 2);
    EXPECT_EQ(w.soundCount("reja"), 2);
    // The key is dropped, not stored as closed: the memory holds levers that differ from the way
    // the map has them.
    EXPECT_TRUE(w.memory.levers.empty());
    const std::vector<std::string> texts = w.popupTexts();
    // The opening message may still be showing, so the newest popup is the one checked.
    EXPECT_EQ(texts.back(), "Se cierra una reja");
}

TEST(RoomTrapsGates, AGateWillNotCloseOnAnEnemyOrOnThePlayer) {
    for (bool enemyInside : {true, false}) {
        RoomWorld w;
        // The lever right beside the gate, so the player can stand in both.
        w.addLevel("a", {"..........", "@....lR...", "##########"}, kGateLegend);
        w.enter("a");
        pullAt(w, 5, 1);
        ASSERT_TRUE(w.room.gateOpen(1));
        if (enemyInside) {
            w.room.addEnemy("babosa", crawlerType(), 6, 1);
            w.placePlayer(5, 1);
        } else {
            w.placePlayer(5, 1);
            w.steps(2);
            // The left edge is at 92 px and cell 6 begins at 96, so the body reaches from the
            // lever's cell into the gate's. Placing the player in either cell alone would miss the
            // lever or leave the gate free.
            w.room.player.box.x = 6 * 16 - 4; // astride the lever and the gate
        }
        w.step();
        // The opening has left its own sounds and message behind. Clearing them lets the exact
        // comparisons below show that a refused pull gives one sound and one popup, without the
        // lever's usual "palanca".
        w.room.sounds.clear();
        w.room.popups.clear();
        w.press({Action::Up});
        EXPECT_TRUE(w.room.gateOpen(1)) << enemyInside;
        EXPECT_EQ(w.room.level.kindAt(6, 1), TileKind::Empty) << enemyInside;
        EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"Algo traba la reja"}) << enemyInside;
        ASSERT_EQ(w.soundNames(), std::vector<std::string>{"puerta_sellada"}) << enemyInside;
        EXPECT_FLOAT_EQ(w.room.sounds[0].x, w.room.player.centerX()) << enemyInside;
        // A refused pull must leave the memory as it was too. If the key were dropped here, the
        // gate would stand open now and be found closed on the next visit.
        EXPECT_EQ(w.memory.levers, MemorySet{"a:5:1"}) << enemyInside;
    }
}

TEST(RoomTrapsGates, ADeadEnemyDoesNotHoldTheGate) {
    RoomWorld w;
    // With a long death animation the body is still in the room when the lever is pulled; were it
    // removed earlier, the gate would close over an empty cell and the test would prove nothing.
    w.content.animDurations["babosa/morir"] = 5; // the body lies there a while
    w.addLevel("a", {"..........", "@....lR...", "##########"}, kGateLegend);
    w.enter("a");
    pullAt(w, 5, 1);
    Enemy& body = w.room.addEnemy("babosa", crawlerType(), 6, 1);
    body.dead = true;
    w.placePlayer(5, 1);
    w.step();
    w.press({Action::Up});
    EXPECT_FALSE(w.room.gateOpen(1));
    EXPECT_EQ(w.room.level.kindAt(6, 1), TileKind::Solid);
}

TEST(RoomTrapsGates, AnOpenedGateIsFoundOpenOnTheNextVisit) {
    RoomWorld w;
    w.addLevel("a", kGateHall, kGateLegend);
    w.enter("a");
    pullAt(w, 5, 1);
    // Entering again loads the bars solid from the content, so the open gate can come from the
    // remembered lever alone.
    w.enter("a");
    EXPECT_TRUE(w.room.gateOpen(1));
    EXPECT_EQ(w.room.level.kindAt(9, 1), TileKind::Empty);

    // The memory alone carries it, as a saved game would.
    RoomWorld fresh;
    fresh.addLevel("a", kGateHall, kGateLegend);
    fresh.memory = w.memory;
    fresh.enter("a");
    EXPECT_TRUE(fresh.room.gateOpen(1));
    EXPECT_EQ(fresh.room.level.kindAt(10, 1), TileKind::Empty);
}

TEST(RoomTrapsGates, ALeverWrittenOpenStartsOpenAndIsRememberedClosed) {
    RoomWorld w;
    std::vector<std::string> rows = kGateHall;
    // Column 5 of the middle row is the lever, so this swaps l for o and leaves the rest of the
    // hall alike.
    rows[1][5] = 'o';
    w.addLevel("a", rows, kGateLegend);
    w.enter("a");
    EXPECT_TRUE(w.room.gateOpen(1));
    EXPECT_EQ(w.room.level.kindAt(9, 1), TileKind::Empty);
    EXPECT_TRUE(w.memory.levers.empty());

    pullAt(w, 5, 1);
    EXPECT_FALSE(w.room.gateOpen(1));
    // This is the same key that means open in the other tests. It records that the lever has been
    // turned from its written start, so for an o lever its presence means closed.
    EXPECT_EQ(w.memory.levers, MemorySet{"a:5:1"});
    w.enter("a");
    EXPECT_FALSE(w.room.gateOpen(1));
    EXPECT_EQ(w.room.level.kindAt(9, 1), TileKind::Solid);
}

TEST(RoomTrapsGates, TwoLeversOfOneGroupTurnAndAreRememberedTogether) {
    RoomWorld w;
    w.addLevel("a", {"....................", ".@...l...RR...l..k..", "####################"}, kGateLegend);
    w.enter("a");
    // The map has levers of group 1 at columns 5 and 14 and one of group 2 at column 18. Pulling
    // one must turn its partner as well, or the two would disagree about the gate on the next
    // visit.
    pullAt(w, 14, 1);
    EXPECT_TRUE(w.room.gateOpen(1));
    EXPECT_EQ(w.memory.levers, (MemorySet{"a:14:1", "a:5:1"})); // not the lever of group 2
    w.enter("a");
    EXPECT_TRUE(w.room.gateOpen(1));
    // The gate is closed with the other lever than the one that opened it, and both keys must go.
    pullAt(w, 5, 1);
    EXPECT_FALSE(w.room.gateOpen(1));
    EXPECT_TRUE(w.memory.levers.empty());
}

TEST(RoomTrapsGates, ALeverOfAGroupWithNoBarsStillTurnsAndSpeaks) {
    RoomWorld w;
    w.addLevel("b", {"..........", "@....q....", "##########"}, "q = trampa:palanca grupo=5\n");
    w.enter("b");
    pullAt(w, 5, 1);
    EXPECT_TRUE(w.room.gateOpen(5));
    // With no bars to move there is no "reja" sound, yet the lever's own sound, the message and
    // the memory work as usual.
    EXPECT_EQ(w.soundNames(), std::vector<std::string>{"palanca"});
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"Se abre una reja"});
    EXPECT_EQ(w.memory.levers, MemorySet{"b:5:1"});
}

TEST(RoomTrapsGates, SetGateIgnoresGroupsOutsideOneToNine) {
    RoomWorld w;
    w.addLevel("a", kGateHall, kGateLegend);
    w.enter("a");
    // 0 and 10 are the nearest values outside the valid range. After these calls the bars of group
    // 1 must still be solid.
    for (int group : {0, 10, -3}) w.room.setGate(group, true);
    EXPECT_EQ(w.room.level.kindAt(9, 1), TileKind::Solid);
    w.room.setGate(1, true);
    EXPECT_TRUE(w.room.gateOpen(1));
    EXPECT_TRUE(w.memory.levers.empty()); // the operation leaves the memory alone
    EXPECT_TRUE(w.room.sounds.empty());
}

TEST(RoomTrapsGates, OnlyAFreshPressAtTheLeverPullsIt) {
    RoomWorld w;
    w.addLevel("a", kGateHall, kGateLegend);
    w.enter("a");
    w.placePlayer(5, 1);
    w.steps(5);
    // The first of these 40 steps is the fresh press and the other 39 merely hold the key. If
    // holding counted, the gate would swing back and forth on every step.
    w.steps(40, {Action::Up});
    EXPECT_EQ(w.soundCount("palanca"), 1);
    w.step();
    w.placePlayer(3, 1);
    w.steps(3);
    w.press({Action::Up});
    EXPECT_EQ(w.soundCount("palanca"), 1);
    w.placePlayer(5, 1);
    w.steps(3);
    // The player stands at the lever and the press is fresh, so death is the one reason left for
    // the lever not to turn.
    w.room.player.dead = true;
    w.press({Action::Up});
    EXPECT_EQ(w.soundCount("palanca"), 1);
    // The open gate alone would not prove a single pull, since three pulls also end open; the
    // sound count above settles that.
    EXPECT_TRUE(w.room.gateOpen(1));
}

// -------------------------------------------------------------- crumbling

constexpr std::string_view kStairLegend = "Q = tile:escalon plataforma quebradizo\n"
                                          "q = tile:peldano solido quebradizo\n";

// A crumbling stair over a pit.
const std::vector<std::string> kStair = {
    "..............", "..............", ".@............",
    "....QQQQ......", "..............", "##############",
};

TEST(RoomTrapsTiles, ACrumblingTileShakesFallsAndComesBack) {
    RoomWorld w;
    w.addLevel("a", kStair, kStairLegend);
    w.enter("a");
    w.placePlayer(5, 2);
    // The first steps let the player land and set the tile off. From here the test follows a
    // timeline: still whole 26 steps after placing (0.43 s), gone after 29 (0.48 s).
    w.steps(2);
    ASSERT_TRUE(w.room.player.grounded);
    ASSERT_EQ(w.room.crumbles.size(), 1u);
    EXPECT_TRUE(w.room.crumbling(5, 3));
    EXPECT_FALSE(w.room.crumbling(6, 3));
    EXPECT_EQ(w.effectCount("polvo"), 1);

    w.steps(24); // 0.43 s after it was stepped on
    EXPECT_TRUE(w.room.crumbling(5, 3));
    EXPECT_EQ(w.room.level.kindAt(5, 3), TileKind::Platform);
    EXPECT_EQ(w.room.crumbles.size(), 1u); // set off once, not once per step
    w.steps(3);
    EXPECT_FALSE(w.room.crumbling(5, 3));
    EXPECT_EQ(w.room.level.kindAt(5, 3), TileKind::Empty);
    ASSERT_EQ(w.soundCount("roca"), 1);
    for (const Room::SoundEvent& event : w.room.sounds) {
        if (event.name != "roca") continue;
        // The sound comes from the middle of the fallen tile, (5.5 * 16, 3.5 * 16) = (88, 56),
        // wherever the player is by then.
        EXPECT_FLOAT_EQ(event.x, 5.5f * 16);
        EXPECT_FLOAT_EQ(event.y, 3.5f * 16);
    }

    w.steps(40);
    EXPECT_GT(w.room.player.box.y + w.room.player.box.h, 64.0f); // fell through
    EXPECT_EQ(w.room.level.kindAt(6, 3), TileKind::Platform);    // never stood on

    // The player is moved clear of the broken cell, because a tile does not return while someone
    // is in it. The 40 steps before and the 230 after make 4.5 s since the fall.
    w.placePlayer(10, 4);
    w.steps(230); // more than 4 s after the fall
    EXPECT_EQ(w.room.level.kindAt(5, 3), TileKind::Platform);
    EXPECT_TRUE(w.room.crumbles.empty());
}

TEST(RoomTrapsTiles, AnOccupiedCellWaitsAndIsTriedEveryHalfSecond) {
    RoomWorld w;
    // The crumbling floor lies right over the ground, so the player falls into its cell.
    w.addLevel("a", {"..........", "@.........", "...qq.....", "##########"}, kStairLegend);
    w.enter("a");
    w.placePlayer(3, 1);
    w.steps(30);
    ASSERT_EQ(w.room.level.kindAt(3, 2), TileKind::Empty);
    w.steps(10);
    ASSERT_EQ(cellOf(w.room.player.box.y), 2); // standing in the broken cell

    w.steps(240); // past the 4 s; still occupied
    EXPECT_EQ(w.room.level.kindAt(3, 2), TileKind::Empty);
    ASSERT_EQ(w.room.crumbles.size(), 1u);
    EXPECT_TRUE(w.room.crumbles[0].broken);
    // After a failed try the timer is set to the short retry time, not to the full 4 s again. The
    // entry stays in the list as broken until the cell is free.
    EXPECT_LE(w.room.crumbles[0].timer, kCrumbleRetry);

    w.placePlayer(7, 2);
    // 31 steps are a little over half a second, enough for one whole retry period whatever was
    // left on the timer.
    w.steps(31); // the next try finds it free
    EXPECT_EQ(w.room.level.kindAt(3, 2), TileKind::Solid);
    EXPECT_TRUE(w.room.crumbles.empty());
}

TEST(RoomTrapsTiles, ALivingEnemyInTheCellAlsoKeepsTheTileAway) {
    RoomWorld w;
    w.addLevel("a", {"..........", "@.........", "...qq.....", "##########"}, kStairLegend);
    w.enter("a");
    w.placePlayer(3, 1);
    w.steps(30);
    ASSERT_EQ(w.room.level.kindAt(3, 2), TileKind::Empty);
    w.placePlayer(7, 2);
    // The enemy is remembered by uid and looked up again later, so no reference into the room's
    // list has to survive the 270 steps between.
    const int uid = w.room.addEnemy("babosa", crawlerType(), 3, 2).uid; // stands in the hole
    // 4.5 s take the tile past its first try at 4 s. The player is out of the way, so the enemy
    // alone keeps it from returning.
    w.steps(270);
    EXPECT_EQ(w.room.level.kindAt(3, 2), TileKind::Empty);
    for (Enemy& e : w.room.enemies) {
        if (e.uid == uid) e.dead = true;
    }
    w.steps(31);
    EXPECT_EQ(w.room.level.kindAt(3, 2), TileKind::Solid);
}

TEST(RoomTrapsTiles, StandingAcrossTwoCrumblingTilesSetsBothOff) {
    RoomWorld w;
    w.addLevel("a", kStair, kStairLegend);
    w.enter("a");
    w.placePlayer(5, 2);
    // The left edge at 92 px is 4 px short of the border at 96, so the feet rest on tiles 5 and 6.
    // Each gets its own entry and its own puff of dust.
    w.room.player.box.x = 6 * 16 - 4;
    w.steps(2);
    EXPECT_TRUE(w.room.crumbling(5, 3));
    EXPECT_TRUE(w.room.crumbling(6, 3));
    EXPECT_EQ(w.room.crumbles.size(), 2u);
    EXPECT_EQ(w.effectCount("polvo"), 2);
}

TEST(RoomTrapsTiles, OnlyThePlayerSetsTilesCrumbling) {
    RoomWorld w;
    w.addLevel("a", kStair, kStairLegend);
    w.enter("a");
    w.placePlayer(11, 4);
    w.room.addEnemy("babosa", crawlerType(), 5, 2); // stands on the stair
    // Two seconds is over four times what a tile under the player needs to fall.
    w.steps(120);
    EXPECT_TRUE(w.room.crumbles.empty());
    EXPECT_EQ(w.room.level.kindAt(5, 3), TileKind::Platform);

    // Nor does a player passing just above it without standing on it.
    w.placePlayer(6, 2);
    w.room.player.box.y -= 0.5f;
    w.room.player.grounded = false;
    // Called directly, since a whole step would let gravity bring the player down onto the tile
    // and set it off after all.
    w.room.updateCrumbles(kFrame);
    EXPECT_TRUE(w.room.crumbles.empty());
}

// ------------------------------------------------------- webs and shackles

constexpr std::string_view kSnareLegend = "w = tile:tela telarana\ng = tile:grillete grilletes\n";

// The value is the time left of the slowing in seconds, not a speed; zero or less means the player
// is free.
float slowness(const RoomWorld& w) {
    return w.room.player.statusTime[static_cast<std::size_t>(Status::Slow)];
}

// Counts the popups showing now, so a message that has run out no longer counts.
int popupsSaying(const RoomWorld& w, std::string_view text) {
    const std::vector<std::string> texts = w.popupTexts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

TEST(RoomTrapsTiles, AWebSlowsThePlayerWhileInsideAndSaysSoOnce) {
    RoomWorld w;
    w.addLevel("a",
               {"..............................", ".@.......ww...................",
                "##############################"},
               kSnareLegend);
    w.enter("a");
    w.placePlayer(9, 1);
    w.step();
    EXPECT_NEAR(slowness(w), kWebSlow - kFrame, 1e-4f); // given before the player's step used some
    EXPECT_EQ(popupsSaying(w, "Enredado"), 1);

    // Staying refreshes the slowness every step and says nothing more: the
    // first popup runs out and no other takes its place.
    w.steps(120);
    // The same value as after the very first step: the web renews the time to its full length and
    // does not add to it.
    EXPECT_NEAR(slowness(w), kWebSlow - kFrame, 1e-4f);
    EXPECT_EQ(popupsSaying(w, "Enredado"), 0);

    // It lasts 0.35 s after leaving.
    w.placePlayer(3, 1);
    // 12 steps are 0.2 s, within the 0.35 s; the 10 after them make 22 steps or 0.37 s, just past
    // it.
    w.steps(12);
    EXPECT_GT(slowness(w), 0.0f);
    w.steps(10);
    EXPECT_LE(slowness(w), 0.0f);

    // Walking in again begins a new slowing, with its message.
    w.placePlayer(10, 1);
    w.step();
    EXPECT_EQ(popupsSaying(w, "Enredado"), 1);
}

TEST(RoomTrapsTiles, ShacklesSlowAGroundedPlayer) {
    struct Case {
        const char* row;
        bool slowed;
    };
    // The bare corridor is the control: it shows that the slowing comes from the shackles and not
    // from the walk itself.
    const Case cases[] = {
        {".@......gggg........", true},
        {".@..................", false},
    };
    for (const Case& c : cases) {
        RoomWorld w;
        w.addLevel("a", {"....................", c.row, "####################"}, kSnareLegend);
        w.enter("a");
        w.placePlayer(6, 1);
        w.steps(30, {Action::Right});
        EXPECT_EQ(slowness(w) > 0, c.slowed) << c.row;
        EXPECT_EQ(popupsSaying(w, "Los grilletes te frenan"), c.slowed ? 1 : 0) << c.row;
    }
}

TEST(RoomTrapsTiles, ShacklesHoldNoOneInTheAir) {
    RoomWorld w;
    w.addLevel("a", {"..........", "..........", "....g.....", "@...g.....", "##########"}, kSnareLegend);
    w.enter("a");
    w.placePlayer(4, 0);
    // The top of the body is at 33 px, one pixel inside the shackles of row 2. updateWebs is then
    // called by itself, as a step might land the player and make him grounded.
    w.room.player.box.y = 2 * 16 + 1; // falling through the upper shackles
    w.room.player.grounded = false;
    w.room.updateWebs();
    EXPECT_EQ(slowness(w), 0.0f);
}

TEST(RoomTrapsTiles, AWardedOrDeadPlayerIsNeitherSlowedNorTold) {
    for (bool dead : {false, true}) {
        RoomWorld w;
        w.addLevel("a", {"..........", "@...w.g...", "##########"}, kSnareLegend);
        w.enter("a");
        if (dead) {
            w.room.player.dead = true;
        } else {
            w.room.player.startWard(Status::Slow, 60, "pocion_libre");
        }
        for (int x : {4, 6}) {
            w.placePlayer(x, 1);
            // Shackles pass over a player in the air anyway. Forcing him onto the ground leaves
            // the ward or his death as the only reason for not being slowed.
            w.room.player.grounded = true;
            w.room.updateWebs();
        }
        EXPECT_EQ(slowness(w), 0.0f) << dead;
        EXPECT_TRUE(w.popupTexts().empty()) << dead;
    }
}

TEST(RoomTrapsTiles, FireBurnsAWebAndTheWebsAroundItButNoFurther) {
    RoomWorld w;
    w.addLevel("a", {"www.w.....", "www.w.....", "wwwww.....", "@.........", "##########"}, kSnareLegend);
    w.enter("a");
    // The point (24, 24) lies in cell (1, 1), so the burnt block covers columns and rows 0 to 2.
    // The web at (3, 2) touches the burnt one at (2, 2) and must survive: fire does not pass from
    // web to web.
    w.room.burnWebs(1.5f * 16, 1.5f * 16);
    for (int y = 0; y <= 2; ++y) {
        for (int x = 0; x <= 2; ++x) EXPECT_EQ(w.room.level.kindAt(x, y), TileKind::Empty) << x << "," << y;
    }
    EXPECT_EQ(w.room.level.kindAt(3, 2), TileKind::Web); // two cells away
    EXPECT_EQ(w.room.level.kindAt(4, 0), TileKind::Web);
    EXPECT_EQ(w.effectCount("estallido"), 9);

    // Burnt webs stay gone for the visit; a new visit brings them back.
    w.steps(10);
    EXPECT_EQ(w.room.level.kindAt(1, 1), TileKind::Empty);
    // Unlike a gate, a burnt web leaves nothing in the memory, so loading the level restores it.
    w.enter("a");
    EXPECT_EQ(w.room.level.kindAt(1, 1), TileKind::Web);
}

} // namespace
} // namespace velmor::test
