// The player's weapons driven through the step: sword combos and their
// windows, the downward strike, the sword's hit box, the bow and the wind
// arrow, the harpoon with its rings, and chains.
#include "PlayerTestWorld.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::World;
using A = Action;

// Steps of 1/64 s add up exactly, so timings can be tested to the step.
constexpr double kTick = 1.0 / 64.0;

// A sword whose times are whole numbers of ticks: a swing lasts 16, its
// hit box lives from tick 4 to tick 12, the combo window is 16 ticks and
// the closing pause 24.
WeaponStats tickSword(int golpes = 3, float pogo = 0) {
    // Reach and the other figures stay those of the shipped sword. The times replaced here are
    // binary fractions, such as 0.1875 = 12/64, so float and double hold them exactly and a limit
    // falls on one definite tick.
    WeaponStats w = test::shippedWeapon("espada_corta");
    w.golpes = golpes;
    w.duracion = 0.25f;
    w.activo_desde = 0.0625f;
    w.activo_hasta = 0.1875f;
    w.ventana_combo = 0.25f;
    w.pausa_final = 0.375f;
    w.pogo = pogo;
    return w;
}

World floorWorld() {
    World w({
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
        "####################",
    });
    w.player.spawnAt(8, 4);
    // Spawning clears the grounded flag, so the world has to be stepped until the player has
    // really landed before a ground test begins.
    w.settle();
    return w;
}

void tick(World& w, test::Keys keys = {}) {
    w.step(keys, kTick);
}

void ticks(World& w, int n, test::Keys keys = {}) {
    for (int i = 0; i < n; ++i) tick(w, keys);
}

TEST(PlayerSword, APressDuringASwingChainsTheNextWithNoGap) {
    World w = floorWorld();
    w.player.equip(tickSword());
    tick(w, {A::Sword});
    EXPECT_EQ(w.player.swing, 1);
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Swing));
    EXPECT_EQ(w.player.anim, "atacar1");
    // These ticks also let go of the sword key, which makes the next one a fresh press. With that
    // tick and the ten after it, the swing has run 4 + 1 + 10 = 15 of its 16 ticks.
    ticks(w, 4);
    tick(w, {A::Sword});
    EXPECT_TRUE(w.player.swingQueued);
    ticks(w, 10);
    EXPECT_EQ(w.player.swing, 1); // 15 ticks in
    tick(w);
    EXPECT_EQ(w.player.swing, 2);
    // The queued swing begins in the very step that ends the first one, with its clock at 0.
    EXPECT_EQ(w.player.swingTime, 0);
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Swing));
    EXPECT_EQ(w.player.swingCount, 2);
    EXPECT_EQ(w.player.anim, "atacar2");
}

TEST(PlayerSword, TheComboWindowAndTheClosingPause) {
    // Run with two combo lengths so that the closing pause is seen to follow the weapon's own last
    // swing and not a fixed third one.
    for (int golpes : {3, 4}) {
        World w = floorWorld();
        w.player.equip(tickSword(golpes));
        tick(w, {A::Sword});
        for (int n = 1; n < golpes; ++n) {
            ticks(w, 15); // swing n ends on its 16th tick
            tick(w);
            EXPECT_EQ(w.player.swing, 0);
            // Between swings no swing is active, but the number of the last one is remembered.
            // That is how a press inside the window goes on to n + 1.
            EXPECT_EQ(w.player.lastSwing, n);
            // 7 idle ticks and the press make 8, half of the 16-tick window.
            ticks(w, 7); // inside the window
            tick(w, {A::Sword});
            EXPECT_EQ(w.player.swing, n + 1) << golpes;
        }
        if (golpes == 4) {
            // The fourth swing has no animation of its own and shows the second one's.
            EXPECT_EQ(w.player.anim, "atacar2");
        }
        ticks(w, 16);
        EXPECT_EQ(w.player.swing, 0);
        // The last swing has just ended, so the whole pause of 24 ticks is still to come.
        EXPECT_FLOAT_EQ(w.player.swingRecovery, 0.375f);
        // Presses during the pause are lost; after it a new combo starts.
        tick(w, {A::Sword});
        EXPECT_EQ(w.player.swing, 0);
        // Counting the lost press as tick 1, these bring the pause to 22 ticks. The press on tick
        // 23 is still refused, tick 24 ends the pause with the key up, and the press after that
        // counts.
        ticks(w, 21);
        tick(w, {A::Sword});
        EXPECT_EQ(w.player.swing, 0);
        tick(w);
        tick(w, {A::Sword});
        EXPECT_EQ(w.player.swing, 1) << golpes;
    }
}

TEST(PlayerSword, MissingTheWindowRestartsAtTheFirstSwingWithNoPause) {
    World w = floorWorld();
    w.player.equip(tickSword());
    tick(w, {A::Sword});
    // The swing ends on the last of these, which opens the window. The next 16 ticks use it up.
    ticks(w, 16);
    ASSERT_EQ(w.player.swing, 0);
    ticks(w, 16); // the 16-tick window has run out
    tick(w, {A::Sword});
    EXPECT_EQ(w.player.swing, 1);
    // This counter goes on across combos, so it reads 2 although the combo itself is back at its
    // first swing.
    EXPECT_EQ(w.player.swingCount, 2);
}

TEST(PlayerSword, TheDownwardStrikeNeedsAirDownAndAPogoWeapon) {
    struct Case {
        bool air, down;
        float pogo;
        bool strike;
    };
    // The first row meets all three conditions and each of the others lacks exactly one.
    const Case cases[] = {
        {true, true, 260, true},
        {true, true, 0, false},
        {true, false, 260, false},
        {false, true, 260, false},
    };
    for (const Case& c : cases) {
        World w = floorWorld();
        w.player.equip(tickSword(3, c.pogo));
        if (c.air) {
            // The feet stand at 80, so the top of the body goes from 66 to 26, inside the room and
            // well clear of the floor. The tick after it lets the step notice that the player is
            // in the air before the key is pressed.
            w.player.box.y -= 40;
            tick(w);
        }
        tick(w, c.down ? test::Keys{A::Sword, A::Down} : test::Keys{A::Sword});
        // Where the strike is not possible the press is not wasted: it becomes an ordinary first
        // swing.
        EXPECT_EQ(w.player.swing, 1);
        EXPECT_EQ(w.player.pogoSwing, c.strike) << c.air << c.down << c.pogo;
    }
}

TEST(PlayerSword, AStrikeChainedFromAStrikeStrikesDownAgain) {
    // A shaft of 40 rows without a floor, so that no landing interferes while two swings run.
    World w(std::vector<std::string>(40, "......"));
    w.player.equip(tickSword(3, 260));
    w.player.spawnAt(2, 1);
    tick(w, {A::Sword, A::Down});
    ASSERT_TRUE(w.player.pogoSwing);
    // Lets go of Sword while Down is still held, so the next tick is a new press. These two ticks
    // and the 14 after them are the 16 of the first swing.
    tick(w, {A::Down});
    tick(w, {A::Sword}); // Down no longer held
    ticks(w, 14);
    EXPECT_EQ(w.player.swing, 2);
    EXPECT_TRUE(w.player.pogoSwing);
    // A hit bounces the player and ends the strike.
    w.player.pogoBounce();
    // The upward speed is the weapon's own pogo value.
    EXPECT_EQ(w.player.vy, -260);
    EXPECT_EQ(w.player.swing, 0);
    EXPECT_FALSE(w.player.pogoSwing);
    // No air jump was used in this test, so this shows only that the bounce itself does not spend
    // it.
    EXPECT_FALSE(w.player.airJumpUsed);
}

TEST(PlayerSword, TheHitBoxLivesOnlyInTheActiveWindow) {
    Player p;
    p.melee = tickSword();
    Box out;
    // With no swing running there is no hit box, whatever the weapon's window says.
    EXPECT_FALSE(p.swordHitbox(out));
    p.startSwing(1);
    struct Case {
        double time;
        bool live;
    };
    // The window includes its start and excludes its end: 0.0625 is live, 0.1875 no longer is. The
    // values just before each limit pin down both edges.
    for (const Case c : {Case{0.0, false}, Case{0.0624, false}, Case{0.0625, true}, Case{0.1874, true},
                         Case{0.1875, false}, Case{0.25, false}}) {
        p.swingTime = c.time;
        EXPECT_EQ(p.swordHitbox(out), c.live) << c.time;
    }
}

TEST(PlayerSword, TheHitBoxShapeFollowsTheWeaponAndFacing) {
    struct Case {
        const char* name;
        bool facingLeft, circular, pogo;
        // Expected x, y, width and height. The left box starts at 104 - 18 = 86, and the circular
        // one starts there too but covers both sides, 2 x 18 = 36. The downward one is centred
        // under the body at 104 - 14 / 2 = 97 and begins 2 px above the feet at 64.
        Box want;
    };
    // Body at (100, 50), 8 x 14: centre (104, 57). Reach 18, height 14.
    const Case cases[] = {
        {"right", false, false, false, {104, 50, 18, 14}},
        {"left", true, false, false, {86, 50, 18, 14}},
        {"circular", true, true, false, {86, 50, 36, 14}},
        {"down", false, false, true, {97, 62, 14, 10.8f}},
    };
    for (const Case& c : cases) {
        Player p;
        p.box.x = 100;
        p.box.y = 50;
        p.melee = tickSword();
        p.melee.alcance = 18;
        p.melee.alto = 14;
        p.melee.circular = c.circular;
        p.facingLeft = c.facingLeft;
        p.startSwing(1);
        p.pogoSwing = c.pogo;
        // Between 0.0625 and 0.1875, so the box is live. Outside that window there would be no
        // shape to compare.
        p.swingTime = 0.1;
        Box out;
        ASSERT_TRUE(p.swordHitbox(out)) << c.name;
        EXPECT_FLOAT_EQ(out.x, c.want.x) << c.name;
        EXPECT_FLOAT_EQ(out.y, c.want.y) << c.name;
        EXPECT_FLOAT_EQ(out.w, c.want.w) << c.name;
        EXPECT_FLOAT_EQ(out.h, c.want.h) << c.name;
    }
}

TEST(PlayerSword, SwingsSlowTheRunAndKeepTheFacing) {
    World w = floorWorld();
    w.player.equip(tickSword());
    ticks(w, 20, {A::Right});
    tick(w, {A::Right, A::Sword});
    // The swing lasts 16 ticks, so these 8 fall inside it. The player does turn round in speed, to
    // 0.4 of the run's 90, but the body and with it the hit box stay pointed right.
    ticks(w, 8, {A::Left});
    EXPECT_FALSE(w.player.facingLeft);
    EXPECT_NEAR(w.player.vx, -90 * 0.4f, 1e-3f);
}

// ----------------------------------------------------------------- the bow

TEST(PlayerBow, OneArrowPerPressBelowTheWindArrowLevel) {
    // The player is at level 1 here, where a press shoots at once. The tests that draw the bow
    // raise the level to 6 first.
    World w = floorWorld();
    w.step({A::Bow});
    EXPECT_TRUE(w.player.arrowFired);
    EXPECT_FALSE(w.player.windArrow);
    EXPECT_EQ(w.player.arrows, 19);
    EXPECT_FLOAT_EQ(w.player.shootTimer, 0.25f);
    EXPECT_FLOAT_EQ(w.player.reload, 0.35f);
    w.step({A::Bow});
    EXPECT_FALSE(w.player.arrowFired); // the flag lasts one step
    // A full second with the key held, far beyond the reload of 0.35 s, and still no second shot:
    // each arrow needs its own press.
    w.run(60, {A::Bow});
    EXPECT_EQ(w.player.arrows, 19);
    w.step();
    w.step({A::Bow});
    EXPECT_EQ(w.player.arrows, 18);
    // A press while reloading is lost, not kept for later.
    w.step();
    // This press comes two steps, about 0.03 s, after the shot. The key then stays down for 40
    // steps, well past the reload, and must not fire when it ends.
    w.step({A::Bow});
    w.run(40, {A::Bow});
    EXPECT_EQ(w.player.arrows, 18);
    // No arrows, no shot.
    w.player.arrows = 0;
    // Half a second lets any reload run out and the key come up, so that only the empty quiver can
    // stop the next shot.
    w.run(30);
    w.step({A::Bow});
    EXPECT_FALSE(w.player.arrowFired);
    EXPECT_EQ(w.player.arrows, 0);
    // Calling it directly goes round the input checks, and the count still must not drop below 0.
    w.player.fireArrow(false);
    EXPECT_EQ(w.player.arrows, 0);
}

TEST(PlayerBow, DestrezaShortensTheReload) {
    Player p;
    p.ranged = test::shippedWeapon("arco");
    p.arrows = 5;
    p.destreza = 3;
    p.progression.destreza_recarga_por_punto = 0.5f;
    p.fireArrow(false);
    // Two points above the starting 1 at 0.5 each make the bow twice as fast: 0.35 / (1 + 2 x 0.5)
    // = 0.175. The shooting time below is not shortened.
    EXPECT_FLOAT_EQ(p.reload, 0.175f);
    EXPECT_TRUE(p.arrowFired);
    EXPECT_FLOAT_EQ(p.shootTimer, 0.25f);
    EXPECT_EQ(p.arrows, 4);
}

// Draws from the step that presses for `held` ticks in all and releases.
// Returns the player after the release.
Player drawFor(int heldTicks, int energy, int health) {
    World w = floorWorld();
    // This must come before the values below, because raising the level refills health and energy
    // and would overwrite them.
    w.setLevel(6);
    w.player.energy = energy;
    w.player.health = health;
    w.player.energyDelay = 100;                // no energy comes back while drawing
    w.player.magic.flecha_viento_carga = 0.5f; // 32 ticks
    for (int i = 0; i < heldTicks; ++i) {
        tick(w, {A::Bow});
        EXPECT_TRUE(w.player.drawing);
        EXPECT_FALSE(w.player.arrowFired);
        EXPECT_EQ(w.player.anim, "disparar");
    }
    // The bow shoots when the key comes up, and this tick still counts towards the draw.
    tick(w);
    EXPECT_FALSE(w.player.drawing);
    return w.player;
}

TEST(PlayerBow, AFullDrawFiresAWindArrowForEnergy) {
    const Player full = drawFor(31, 10, 20); // + the release tick = 32
    EXPECT_TRUE(full.arrowFired);
    EXPECT_TRUE(full.windArrow);
    // A wind arrow costs 2 energy as well as the arrow itself.
    EXPECT_EQ(full.energy, 8);
    EXPECT_EQ(full.arrows, 19);

    // One tick less, 30 + 1 = 31 of 32, gives a plain arrow and costs no energy.
    const Player shortDraw = drawFor(30, 10, 20);
    EXPECT_TRUE(shortDraw.arrowFired);
    EXPECT_FALSE(shortDraw.windArrow);
    EXPECT_EQ(shortDraw.energy, 10);

    const Player tap = drawFor(1, 10, 20);
    EXPECT_TRUE(tap.arrowFired);
    EXPECT_FALSE(tap.windArrow);
}

TEST(PlayerBow, AFullDrawWithoutEnergyFaintsOrKills) {
    // With no energy at all, health is not used to pay. The player faints and the arrow leaves as
    // a plain one.
    const Player fainted = drawFor(40, 0, 20);
    EXPECT_TRUE(fainted.hasEvent(PlayerEvent::Faint));
    EXPECT_TRUE(fainted.arrowFired);
    EXPECT_FALSE(fainted.windArrow);
    EXPECT_FLOAT_EQ(fainted.faintTimer, 1.2f);

    // 1 energy and 1 health cannot pay 2.
    const Player killed = drawFor(40, 1, 1);
    EXPECT_TRUE(killed.dead);
    EXPECT_TRUE(killed.hasEvent(PlayerEvent::Died));
    // Dying from the cost is not a hit, so only Died is raised. The shot is called off too, and
    // the quiver keeps its arrow.
    EXPECT_FALSE(killed.hasEvent(PlayerEvent::Hurt));
    EXPECT_FALSE(killed.arrowFired);
    EXPECT_EQ(killed.arrows, 20);

    // The missing 2 - 1 = 1 is taken from health, 5 to 4, and that buys the wind arrow.
    const Player paidWithHealth = drawFor(40, 1, 5);
    EXPECT_TRUE(paidWithHealth.windArrow);
    EXPECT_EQ(paidWithHealth.health, 4);
}

TEST(PlayerBow, ASwingOrALadderCancelsTheDraw) {
    World w({"......", "..H...", "..H...", "######"});
    w.setLevel(6);
    w.player.spawnAt(2, 2);
    w.settle();
    w.step({A::Bow});
    ASSERT_TRUE(w.player.drawing);
    w.step({A::Bow, A::Sword});
    EXPECT_FALSE(w.player.drawing);
    // Gives the swing time to end and lets go of Bow, so that the next step can begin a new draw.
    w.run(40);
    w.step({A::Bow});
    ASSERT_TRUE(w.player.drawing);
    w.step({A::Bow, A::Up});
    EXPECT_TRUE(w.player.climbing);
    // The ladder is taken hold of in the step before; the draw is checked only after a step spent
    // on it.
    w.step({A::Bow, A::Up});
    EXPECT_FALSE(w.player.drawing);
    // Letting go of Bow would normally shoot, so this shows that the draw was cancelled and not
    // just hidden.
    w.step({A::Up});
    EXPECT_FALSE(w.player.arrowFired);
}

TEST(PlayerBow, ArrowsLeaveBesideTheBodyAndTheQuiverHasALimit) {
    Player p;
    p.box.x = 100;
    p.box.y = 40;
    // Arrows start 2 px outside the body: 100 + 8 + 2 on the right, 100 - 2 on the left. The
    // height is 5 px below the top on either side.
    EXPECT_EQ(p.arrowOriginX(), 110);
    p.facingLeft = true;
    EXPECT_EQ(p.arrowOriginX(), 98);
    EXPECT_EQ(p.arrowOriginY(), 45);
    CombatTuning c;
    c.flechas_maximas = 2;
    EXPECT_TRUE(p.addArrow(c));
    EXPECT_TRUE(p.addArrow(c));
    // A full quiver refuses the arrow and says so by returning false.
    EXPECT_FALSE(p.addArrow(c));
    EXPECT_EQ(p.arrows, 2);
    p.drawing = true;
    p.magic.flecha_viento_carga = 0.5f;
    p.drawTime = 0.25f;
    // The charge is the share of the full draw: 0.25 / 0.5. Holding on for 2 s would give 4, so it
    // is capped at 1.
    EXPECT_FLOAT_EQ(p.drawCharge(), 0.5f);
    p.drawTime = 2;
    EXPECT_FLOAT_EQ(p.drawCharge(), 1);
}

// -------------------------------------------------------------- the harpoon

// A room 16 cells wide with a floor; the player stands in cell (1, 8).
World harpoonWorld(const std::vector<std::pair<int, int>>& rings,
                   const std::vector<std::pair<int, int>>& walls = {}) {
    // Rows of empty cells, with the last one turned into the floor. Rings and walls are given as
    // column and row, so x is the second index into the map.
    std::vector<std::string> map(10, "................");
    map[9] = "################";
    for (auto [x, y] : rings) map[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 'O';
    for (auto [x, y] : walls) map[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    World w(map);
    // The harpoon goes into the ranged slot in place of the bow, which is why Bow is the key that
    // throws it.
    w.player.equip(test::shippedWeapon("arpon"));
    w.player.spawnAt(1, 8);
    w.settle();
    return w;
}

TEST(PlayerHarpoon, ReachesRingsWithinItsRangeAlongTheThrow) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> rings, walls;
        test::Keys keys;
        bool latched;
    };
    // Distances are counted from cell (1, 8). Column 8 is seven cells away and just in reach,
    // column 9 is not. Diagonal throws move equally on both axes, so (5, 4) lies four cells right
    // and four up, whereas (2, 2) misses a vertical throw by one column.
    const Case cases[] = {
        {"seven cells", {{8, 8}}, {}, {A::Bow}, true},
        {"eight cells", {{9, 8}}, {}, {A::Bow}, false},
        {"behind a wall", {{6, 8}}, {{4, 8}}, {A::Bow}, false},
        {"behind the thrower", {{0, 8}}, {}, {A::Bow}, false},
        {"straight up", {{1, 2}}, {}, {A::Bow, A::Up}, true},
        {"up, off the column", {{2, 2}}, {}, {A::Bow, A::Up}, false},
        {"up and right", {{5, 4}}, {}, {A::Bow, A::Up, A::Right}, true},
        {"up and left", {{0, 7}}, {}, {A::Bow, A::Up, A::Left}, true},
    };
    for (const Case& c : cases) {
        World w = harpoonWorld(c.rings, c.walls);
        w.step(c.keys);
        EXPECT_EQ(w.player.hooked, c.latched) << c.name;
        EXPECT_EQ(w.player.hasEvent(PlayerEvent::Latch), c.latched) << c.name;
        // A throw ends either latched or as a visible miss, not both, and the reload is the same
        // for each.
        EXPECT_EQ(w.player.harpoonThrown, !c.latched) << c.name;
        EXPECT_FLOAT_EQ(w.player.reload, 0.5f) << c.name;
        EXPECT_EQ(w.player.arrows, 20) << c.name; // the harpoon spends no arrows
        if (c.latched) {
            EXPECT_EQ(w.player.hookX, c.rings[0].first) << c.name;
            EXPECT_EQ(w.player.hookY, c.rings[0].second) << c.name;
        }
    }
}

TEST(PlayerHarpoon, AimFollowsTheInputAndTheFacing) {
    World w = harpoonWorld({});
    w.step({A::Bow, A::Left});
    EXPECT_EQ(w.player.aimX, -1);
    EXPECT_EQ(w.player.aimY, 0);
    EXPECT_TRUE(w.player.facingLeft);
    // 40 steps are about 0.67 s, longer than the harpoon's reload of 0.5 s, so the next press can
    // throw.
    w.run(40);
    w.step({A::Bow});
    EXPECT_EQ(w.player.aimX, -1); // after the facing
    w.run(40);
    w.step({A::Bow, A::Up});
    // Up alone aims straight up and ignores the facing, which it also leaves unchanged.
    EXPECT_EQ(w.player.aimX, 0);
    EXPECT_EQ(w.player.aimY, -1);
    EXPECT_TRUE(w.player.facingLeft);
    w.run(40);
    w.step({A::Bow, A::Up, A::Right});
    EXPECT_EQ(w.player.aimX, 1);
    EXPECT_EQ(w.player.aimY, -1);
    // The reload holds the next throw back.
    w.step();
    w.step({A::Bow});
    EXPECT_FALSE(w.player.harpoonThrown);
}

TEST(PlayerHarpoon, ThePullEndsHangingFromTheRing) {
    World w = harpoonWorld({{5, 4}});
    w.step({A::Bow, A::Up, A::Right});
    ASSERT_TRUE(w.player.hooked);
    // The count keeps the loop finite if the pull should never arrive, and it is also the measure
    // for the speed check below.
    int steps = 0;
    while (w.player.hooked && steps < 120) {
        w.step();
        ++steps;
    }
    EXPECT_TRUE(w.player.hanging);
    EXPECT_FLOAT_EQ(w.player.box.x, w.player.hangX(5));
    EXPECT_FLOAT_EQ(w.player.box.y, w.player.hangY(4));
    // The body hangs centred under the ring: column 5 has its centre at 88, less half the width
    // gives 84. The top is 2 px above the lower edge of row 4, 80 - 2 = 78.
    EXPECT_FLOAT_EQ(w.player.box.x, 5.5f * 16 - 4);
    EXPECT_FLOAT_EQ(w.player.box.y, 5 * 16 - 2);
    // About 4.3 px a step over some 85 px.
    EXPECT_NEAR(steps, 85.0 / (260.0 / 60), 2);
    // Hanging holds the player still.
    w.run(30);
    EXPECT_TRUE(w.player.hanging);
    EXPECT_FLOAT_EQ(w.player.box.y, 78);
    EXPECT_EQ(w.player.anim, "trepar");
    // A jump leaves upwards with the run input.
    w.step({A::Jump, A::Right});
    EXPECT_FALSE(w.player.hanging);
    EXPECT_TRUE(w.player.hasEvent(PlayerEvent::Jump));
    EXPECT_FLOAT_EQ(w.player.vx, 90);
    EXPECT_LT(w.player.vy, -300);
}

TEST(PlayerHarpoon, DownLetsGoOfTheRing) {
    World w = harpoonWorld({{4, 3}});
    // Puts the player on the ring without a throw, so the test depends on letting go alone.
    w.player.hangFrom(4, 3);
    EXPECT_TRUE(w.player.hanging);
    w.run(5);
    EXPECT_TRUE(w.player.hanging);
    w.step({A::Down});
    EXPECT_FALSE(w.player.hanging);
    // Reaching the floor shows that the player really falls and is not caught by the same ring
    // again.
    EXPECT_TRUE(w.settle());
}

TEST(PlayerHarpoon, AThrowFromARingSkipsTheRingHeld) {
    // Both rings are in column 3. The held one at row 6 is the nearer, so a throw that did not
    // leave it out would not get to row 2.
    World w = harpoonWorld({{3, 6}, {3, 2}});
    w.player.hangFrom(3, 6);
    w.step({A::Bow, A::Up});
    EXPECT_TRUE(w.player.hooked);
    EXPECT_FALSE(w.player.hanging);
    EXPECT_EQ(w.player.hookY, 2);
}

TEST(PlayerHarpoon, APullBlockedBothWaysIsAbandoned) {
    // A wall right of the player and a ceiling above it; the ring lies up
    // and to the right, past the corner.
    World w = harpoonWorld({{4, 5}}, {{2, 8}, {1, 7}});
    w.step({A::Bow, A::Up, A::Right});
    ASSERT_TRUE(w.player.hooked);
    // Only the corner cell is open to the line of the throw, and the body can move neither right
    // nor up. Ten steps are enough for the pull to give up.
    w.run(10);
    EXPECT_FALSE(w.player.hooked);
    EXPECT_FALSE(w.player.hanging);
    // The wall begins at 2 x 16 = 32, so the player ends up flush against it and not inside it.
    EXPECT_FLOAT_EQ(w.player.box.x + w.player.box.w, 32);
}

// ------------------------------------------------------------------ chains

TEST(PlayerChain, GrabbingRidingAndLettingGo) {
    World w(std::vector<std::string>(12, "................"));
    Player& p = w.player;
    p.spawnAt(5, 5);
    EXPECT_TRUE(p.canGrab());
    // The first value names the chain, the second is how far along it the hands are.
    p.grabSwing(3, 40);
    EXPECT_TRUE(p.hasEvent(PlayerEvent::Grabbed));
    EXPECT_TRUE(p.onChain);
    EXPECT_EQ(p.chainIndex, 3);
    EXPECT_FALSE(p.canGrab());
    p.carrySwing(100, 60, 120, -30, 40);
    // The hands are at (100, 60). The body is centred on them, 100 - 8 / 2 = 96, with its top 2 px
    // higher, as on a ring.
    EXPECT_FLOAT_EQ(p.box.x, 96);
    EXPECT_FLOAT_EQ(p.box.y, 58);
    // Up and Down move along the chain, never closer than 10 px.
    w.step({A::Down});
    EXPECT_NEAR(p.chainReach, 40 + 70.0f / 60, 1e-3f);
    EXPECT_FLOAT_EQ(p.box.x, 96); // the room moves the player, not the step
    // A second of climbing at 70 px/s would cover more than the 41 px or so that are left, so the
    // lower limit has to stop it.
    w.run(60, {A::Up});
    EXPECT_EQ(p.chainReach, 10);
    EXPECT_EQ(p.anim, "trepar");
    // Letting go keeps the chain's momentum.
    p.releaseSwing();
    EXPECT_FALSE(p.onChain);
    EXPECT_EQ(p.vx, 120);
    EXPECT_EQ(p.vy, -30);
    EXPECT_FALSE(p.canGrab());
    // The lock after letting go is 0.25 s, 15 steps. Testing after 14 and after 16 keeps rounding
    // in the sum of steps from deciding the result.
    w.run(14);
    EXPECT_FALSE(p.canGrab());
    w.run(2);
    EXPECT_TRUE(p.canGrab());
}

TEST(PlayerChain, AJumpLeavesTheChainWithItsSwing) {
    World w(std::vector<std::string>(12, "................"));
    Player& p = w.player;
    p.spawnAt(5, 5);
    p.grabSwing(0, 30);
    p.carrySwing(100, 60, 120, 50, 30);
    w.step({A::Jump, A::Right});
    EXPECT_FALSE(p.onChain);
    EXPECT_TRUE(p.hasEvent(PlayerEvent::Jump));
    // Half the run speed from the key is added to the chain's own 120, 165 in all.
    EXPECT_FLOAT_EQ(p.vx, 90 * 0.5f + 120);
    EXPECT_FLOAT_EQ(p.grabLock, 0.25f);
    EXPECT_TRUE(p.jumping);
    // A downward swing gives no extra fall: min(50, 0) - 0.85 x 320.
    EXPECT_LT(p.box.y, 58);
}

TEST(PlayerChain, GrabbingNeedsAFreePlayer) {
    struct Case {
        const char* name;
        void (*setup)(Player&);
    };
    const Case cases[] = {
        {"swinging", [](Player& p) { p.swing = 1; }},
        {"stepping", [](Player& p) { p.dashTimer = 0.1f; }},
        {"stunned", [](Player& p) { p.stun = 0.1f; }},
        {"fainted", [](Player& p) { p.faintTimer = 0.1f; }},
        {"asleep", [](Player& p) { p.afflict(Status::Sleep, 1); }},
        {"hanging", [](Player& p) { p.hanging = true; }},
        {"hooked", [](Player& p) { p.hooked = true; }},
        {"dead", [](Player& p) { p.dead = true; }},
    };
    for (const Case& c : cases) {
        // A new player for each row, so the state set up in that row is the one that forbids
        // grabbing.
        Player p;
        c.setup(p);
        EXPECT_FALSE(p.canGrab()) << c.name;
    }
}

} // namespace
} // namespace velmor
