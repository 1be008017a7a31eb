// The bell tower: the lookout and the bell ringer with his great bell.
#include "actors/brains/Campanario.h"

#include "ZoneTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Arena;
using test::baseType;
using test::kHallFloor;

// ---------------------------------------------------------------- lookout

EnemyType lookoutType() {
    // The tests below lean on these numbers: 24 px/s on patrol, sight up to 140 px, and 0.6 s of
    // pulling before the bell rings.
    EnemyType t = baseType(EnemyBehavior::Lookout, 12, 22);
    t.velocidad = 24;
    t.vision = 140;
    t.preparacion = 0.6f;
    t.espera = 3;
    return t;
}

TEST(Lookout, SeesOnlyTheWayItFaces) {
    struct Case {
        const char* name;
        float dx, rise;
        bool rings;
    };
    // Each false case breaks one condition while the others hold: -60 is near enough but at its
    // back, 150 is past the 140 px of vision, and 80 is in reach but 60 px too high. The 20 px
    // case shows that there is no least distance.
    const Case cases[] = {{"in front", 100, 0, true},
                          {"close in front", 20, 0, true},
                          {"behind", -60, 0, false},
                          {"beyond sight", 150, 0, false},
                          {"high up in front", 80, 60, false}};
    for (const Case& c : cases) {
        Arena arena;
        Enemy lookout("vigia", lookoutType(), 20, 6, 0.5);
        lookout.facing = 1;
        arena.placePlayer(lookout.centerX() + c.dx, kHallFloor - c.rise);
        arena.steps(lookout, 2);
        EXPECT_EQ(lookout.phase == kBellPulling, c.rings) << c.name;
        if (!c.rings) {
            // A lookout that sees nobody keeps its full patrol speed of velocidad, still to the
            // right as it was set to face.
            EXPECT_FLOAT_EQ(lookout.vx, 24) << c.name; // patrolling on
        }
    }
}

TEST(Lookout, PullsTheRopeRingsAndWaitsBeforeRingingAgain) {
    Arena arena;
    Enemy lookout("vigia", lookoutType(), 10, 6, 0.5);
    lookout.facing = 1;
    arena.placePlayer(lookout.centerX() + 100, kHallFloor);
    arena.step(lookout);
    ASSERT_EQ(lookout.phase, kBellPulling);
    EXPECT_EQ(lookout.anim(), "tocar");
    // The RingBell event marks the end of the pull, so the number of steps until it appears
    // measures preparacion. The margin of 0.03 s is a little under two steps at 60 a second.
    const int pull =
        arena.stepUntil(lookout, [&](const Enemy&) { return arena.log.count(EnemyEvent::RingBell) > 0; });
    EXPECT_NEAR(test::seconds(pull), 0.6f, 0.03f);
    EXPECT_TRUE(lookout.awake);
    EXPECT_EQ(lookout.phase, kBellTolling);
    const int toll = arena.stepUntil(lookout, [](const Enemy& e) { return e.phase != kBellTolling; });
    EXPECT_NEAR(test::seconds(toll), 0.8f, 0.03f);
    EXPECT_EQ(lookout.anim(), "idle");

    // Still in view: the next pull comes once its 5 s have run.
    const int next = arena.stepUntil(lookout, [](const Enemy& e) { return e.phase == kBellPulling; });
    EXPECT_NEAR(test::seconds(next), 5.0f, 0.03f);
    // Still one, because the search stopped as the second pull began and a pull rings the bell at
    // its end.
    EXPECT_EQ(arena.log.count(EnemyEvent::RingBell), 1);
}

TEST(Lookout, OnceAwareItFleesAClosePlayerAndTurnsAtBayWhenCornered) {
    Arena arena;
    Enemy lookout("vigia", lookoutType(), 10, 6, 0.5);
    lookout.awake = true;
    // A long cooldown keeps the rope out of the test. Without it the lookout could start a pull,
    // and the speeds below would not be those of its flight.
    lookout.cooldown = 100;
    arena.placePlayer(lookout.centerX() + 40, kHallFloor);
    arena.steps(lookout, 2);
    // The player is 40 px to the right, so it runs left at 1.6 times its patrol speed, 38.4 px/s,
    // and faces the way it runs.
    EXPECT_FLOAT_EQ(lookout.vx, -24 * 1.6f);
    EXPECT_EQ(lookout.facing, -1);
    EXPECT_EQ(lookout.anim(), "caminar");

    arena.placePlayer(lookout.centerX() + 100, kHallFloor);
    arena.step(lookout);
    // At 100 px the player is no longer close enough to flee from. It stands still and turns to
    // face him, though it is still aware.
    EXPECT_FLOAT_EQ(lookout.vx, 0);
    EXPECT_EQ(lookout.facing, 1);

    std::vector<std::string> rows = test::openHall();
    // This makes a wall of the cell just left of the lookout's own, at the height of its body. Its
    // 12 px box is centred in a 16 px cell, so about 2 px of room are left, which a flight at 38.4
    // px/s uses up within the 8 steps below.
    rows[6][9] = '#';
    Arena corner(rows);
    Enemy cornered("vigia", lookoutType(), 10, 6, 0.5);
    cornered.awake = true;
    cornered.cooldown = 100;
    corner.placePlayer(cornered.centerX() + 30, kHallFloor);
    corner.steps(cornered, 8);
    EXPECT_FLOAT_EQ(cornered.vx, 0);
    // It has turned towards the player on its right. Facing -1 here would mean it was still
    // pressing against the wall.
    EXPECT_EQ(cornered.facing, 1);
}

TEST(Lookout, UnawareItTurnsBackEveryWaitOnOpenGround) {
    Arena arena;
    Enemy lookout("vigia", lookoutType(), 20, 6, 0.5);
    lookout.facing = 1;
    int turns = 0;
    int facing = lookout.facing;
    // Ten seconds at 60 steps a second. Comparing the facing after each step with the one before
    // counts every turn once, however long it then walks that way.
    for (int i = 0; i < 60 * 10; ++i) {
        arena.step(lookout);
        if (lookout.facing != facing) ++turns;
        facing = lookout.facing;
    }
    EXPECT_EQ(turns, 3);                                    // at 3, 6 and 9 s
    // At 24 px/s a leg of 3 s covers 72 px. From the start at 328 it goes to 400, back to 328, out
    // to 400 again, and in the last second back 24 px to 376, which is 48 px from the start.
    EXPECT_NEAR(lookout.centerX(), 20 * 16 + 8 + 48, 2.0f); // 3 s out, 3 back, 3 out, 1 back
}

// ---------------------------------------------------------------- bell ringer

EnemyType ringerType() {
    // Two speeds matter here: carga, 50, is how fast he closes in during his first stage, and
    // velocidad, 30, is his walk once he carries the bell.
    EnemyType t = baseType(EnemyBehavior::BellRinger, 20, 30);
    t.velocidad = 30;
    t.carga = 50;
    t.vision = 240;
    t.alcance = 20;
    t.preparacion = 0.6f;
    t.espera = 3;
    t.invocar_max = 2;
    t.shotSpeed = 140;
    return t;
}

// A tall tower: floor top at y = 192 (row 12).
std::vector<std::string> tower() {
    // Twelve open rows of 16 px give the bell 192 px of height. A ringer placed in row 11 stands
    // directly on the first solid row.
    std::vector<std::string> rows(12, std::string(40, '.'));
    rows.push_back(std::string(40, '#'));
    rows.push_back(std::string(40, '#'));
    return rows;
}
constexpr float kTowerFloor = 192.0f;

TEST(BellRinger, TheGreatBellHangsAboveHisHomeUntilHeDies) {
    Enemy ringer("campanero", ringerType(), 10, 11, 0.5);
    EXPECT_EQ(ringer.stage, 1);
    float x = 0, y = 0;
    EXPECT_EQ(ringer.greatBell(x, y), kGreatBellHanging);
    // The call writes the bell's position into its arguments and returns its state. Half of his 20
    // px width added to homeX puts the bell over the middle of his starting place, 48 px above
    // homeY.
    EXPECT_FLOAT_EQ(x, ringer.homeX + 10);
    EXPECT_FLOAT_EQ(y, ringer.homeY - 48);
    // Nothing but the flag is changed, so the 0 below comes from the query looking at his death
    // and not from a change of the bell's state.
    ringer.dead = true;
    EXPECT_EQ(ringer.greatBell(x, y), 0);
}

TEST(BellRinger, InHisFirstStageHeTollsEveryWaitBetweenBruteFights) {
    // The second pass sets invocar_max to 0: the bell must then ring on the same schedule without
    // sending a Summon event.
    for (float summons : {2.0f, 0.0f}) {
        EnemyType t = ringerType();
        t.invocar_max = summons;
        Arena arena(tower());
        Enemy ringer("campanero", t, 10, 11, 0.5);
        // With a vision of 240 px, 300 leaves him asleep and the 235 used further down wakes him.
        arena.placePlayer(ringer.centerX() + 300, kTowerFloor);
        arena.seconds(ringer, 1);
        EXPECT_FALSE(ringer.awake);
        EXPECT_EQ(ringer.anim(), "idle");

        arena.placePlayer(ringer.centerX() + 235, kTowerFloor);
        // His first pull comes half a wait after he is placed.
        const int first = arena.stepUntil(ringer, [](const Enemy& e) { return e.phase == kBellPulling; });
        // The count starts when the player comes into range. The second he spent asleep before
        // that is not taken off the 1.5 s, which is half of espera.
        EXPECT_NEAR(test::seconds(first), 1.5f, 0.05f);
        EXPECT_EQ(ringer.anim(), "tirar");
        const int pull =
            arena.stepUntil(ringer, [&](const Enemy&) { return arena.log.count(EnemyEvent::RingBell) > 0; });
        EXPECT_NEAR(test::seconds(pull), 0.9f, 0.03f);
        EXPECT_EQ(arena.log.count(EnemyEvent::Summon), summons > 0 ? 1 : 0);
        EXPECT_EQ(ringer.anim(), "tocar");
        const int toll = arena.stepUntil(ringer, [](const Enemy& e) { return e.phase != kBellTolling; });
        EXPECT_NEAR(test::seconds(toll), 0.5f, 0.03f);

        // Between tolls he walks up and fights like a brute.
        arena.seconds(ringer, 1.5);
        EXPECT_EQ(ringer.phase, kBruteChase);
        // The speed is carga. In 1.5 s he covers at most 75 of the 235 px, so he is still on his
        // way and no blow has stopped him yet.
        EXPECT_FLOAT_EQ(ringer.vx, 50);
        arena.seconds(ringer, 5.5);
        // By now 7 s have passed since the first toll ended, which leaves room for one more ring
        // and not for a third.
        EXPECT_EQ(arena.log.count(EnemyEvent::RingBell), 2);
    }
}

TEST(BellRinger, AtTwoThirdsHeSwingsTheGreatBellFromHisHand) {
    Arena arena(tower());
    Enemy ringer("campanero", ringerType(), 10, 11, 0.5);
    ringer.awake = true;
    arena.placePlayer(ringer.centerX() + 150, kTowerFloor);
    arena.steps(ringer, 2);
    // Health is written directly, without a hit, so the next step has to notice the threshold by
    // itself and change the stage.
    ringer.hp = 66;
    arena.step(ringer);
    ASSERT_EQ(ringer.stage, 2);
    // Taking up the bell restarts the wait at the full espera. The swing measured below lasts 96
    // steps, or 1.6 s, and so ends before he may raise the bell.
    EXPECT_FLOAT_EQ(ringer.cooldown, 3);
    float hx = 0, hy = 0;
    int leaning = 0;
    for (int i = 0; i < 96; ++i) { // one swing
        arena.step(ringer);
        float x = 0, y = 0;
        ASSERT_EQ(ringer.greatBell(x, y), kGreatBellHeld);
        // The length of the chain is 44 px. The slack of 0.6 px covers his walk during one step,
        // 30 / 60 = 0.5 px, because the hand read here has already moved on.
        ringer.bellHand(hx, hy);
        // It hangs from where the hand was before this step's move.
        ASSERT_NEAR(std::hypot(x - hx, y - hy), 44, 0.6f);
        if (x > hx) ++leaning;
        Box bell;
        ASSERT_TRUE(ringer.attackBox(bell));
        // The position of the bell is its centre. The box that hurts is 32 by 28 px around it, so
        // half of each size leads from the corner to that centre.
        ASSERT_FLOAT_EQ(bell.x + 16, x);
        ASSERT_FLOAT_EQ(bell.y + 14, y);
        ASSERT_FLOAT_EQ(bell.w, 32);
        ASSERT_FLOAT_EQ(bell.h, 28);
    }
    // It leans to the side he faces, past the vertical for under a quarter of a swing.
    EXPECT_NEAR(leaning, 74, 3);
    EXPECT_EQ(ringer.anim(), "balancear");
    EXPECT_FLOAT_EQ(ringer.vx, 30); // walking, not charging
}

TEST(BellRinger, RaisesTheBellDropsItOnThePlayerAndPullsItBack) {
    struct Case {
        const char* name;
        int ceilingRow; // a solid cell over the player; -1 for none
        float bellY;    // where the drop starts
    };
    // In the open tower the bell's centre starts 112 px above the floor, at y = 80. The block in
    // row 7 ends at y = 128, so there the bell starts half its height lower, at 142, with its top
    // touching the block.
    const Case cases[] = {{"open tower", -1, kTowerFloor - 112}, {"low ceiling", 7, 8 * 16 + 14}};
    for (const Case& c : cases) {
        std::vector<std::string> rows = tower();
        const float playerX = 25 * 16 + 8;
        if (c.ceilingRow >= 0) rows[static_cast<std::size_t>(c.ceilingRow)][25] = '#';
        Arena arena(rows);
        Enemy ringer("campanero", ringerType(), 10, 11, 0.5);
        ringer.awake = true;
        // A health of 60 stays in the second stage and above the third at which a landing bell
        // breaks, so this bell survives its fall.
        ringer.hp = 60;
        ringer.stage = 2;
        ringer.bellState = kGreatBellHeld;
        ringer.cooldown = 0.5f;
        arena.placePlayer(playerX, kTowerFloor);
        const int raise = arena.stepUntil(ringer, [](const Enemy& e) { return e.phase == kBellRaising; });
        EXPECT_NEAR(test::seconds(raise), 0.5f, 0.05f) << c.name;
        EXPECT_EQ(ringer.anim(), "alzar");
        arena.step(ringer);
        Box box;
        EXPECT_FALSE(ringer.attackBox(box));
        float x = 0, y = 0, hx = 0, hy = 0;
        ringer.greatBell(x, y);
        ringer.bellHand(hx, hy);
        EXPECT_FLOAT_EQ(x, hx);
        // While raised, the bell stands straight over the hand at 0.8 of its 44 px chain, and it
        // cannot hurt anyone.
        EXPECT_FLOAT_EQ(y, hy - 35.2f);

        const int held =
            arena.stepUntil(ringer, [](const Enemy& e) { return e.bellState == kGreatBellFalling; });
        // One step of the raise was already spent looking at the bell, so it is added back to get
        // the whole 0.9 s.
        EXPECT_NEAR(test::seconds(held + 1), 0.9f, 0.03f) << c.name;
        ringer.greatBell(x, y);
        EXPECT_FLOAT_EQ(x, playerX) << c.name;
        EXPECT_FLOAT_EQ(ringer.bellFloor, kTowerFloor) << c.name;
        EXPECT_EQ(ringer.anim(), "tirar");
        ASSERT_TRUE(ringer.attackBox(box)); // the falling bell strikes
        // The step that lets go of the bell also moves it. Taking off that step's travel, speed
        // times tick, gives back the height it was released from.
        const float startY = y - ringer.bellVy * test::kTickF;
        EXPECT_NEAR(startY, c.bellY, 0.3f) << c.name;

        const int fall =
            arena.stepUntil(ringer, [&](const Enemy&) { return arena.log.count(EnemyEvent::RingBell) > 0; });
        // The bell's centre comes to rest 14 px above the floor, at y = 178. It falls 98 px in the
        // open tower and 36 px under the block, which at 700 px/s² takes about 0.53 s and 0.32 s.
        const float drop = kTowerFloor - 14 - c.bellY;
        EXPECT_NEAR(test::seconds(fall), std::sqrt(2 * drop / 700.0f), 0.04f) << c.name;
        ASSERT_EQ(ringer.bellState, kGreatBellLying);
        ringer.greatBell(x, y);
        EXPECT_FLOAT_EQ(y + 14, kTowerFloor);
        EXPECT_FALSE(ringer.attackBox(box));
        EXPECT_EQ(arena.log.count(EnemyEvent::GreatBellBreaks), 0);

        // It lies still for 0.64 s, then he hauls it back by the end of 1.6 s.
        arena.seconds(ringer, 0.6);
        float lx = 0, ly = 0;
        ringer.greatBell(lx, ly);
        EXPECT_FLOAT_EQ(lx, x);
        EXPECT_FLOAT_EQ(ly, y);
        EXPECT_EQ(ringer.facing, 1); // towards the bell
        arena.seconds(ringer, 0.3);
        ringer.greatBell(lx, ly);
        EXPECT_LT(lx, x - 50); // on its way back to his hand
        const int lie = arena.stepUntil(ringer, [](const Enemy& e) { return e.bellState == kGreatBellHeld; });
        // The 0.6 s and 0.3 s already run are added, so the time is counted from the landing.
        EXPECT_NEAR(test::seconds(lie) + 0.9f, 1.6f, 0.03f);
        EXPECT_FLOAT_EQ(ringer.cooldown, 3);
        EXPECT_EQ(ringer.anim(), "balancear");
    }
}

TEST(BellRinger, ABellLandingAtAThirdOfHisHealthBreaksAndHeFightsWithTheClapper) {
    Arena arena(tower());
    Enemy ringer("campanero", ringerType(), 10, 11, 0.5);
    ringer.awake = true;
    ringer.hp = 60;
    ringer.stage = 2;
    ringer.bellState = kGreatBellHeld;
    ringer.cooldown = 0;
    arena.placePlayer(ringer.centerX() + 80, kTowerFloor);
    arena.stepUntil(ringer, [](const Enemy& e) { return e.bellState == kGreatBellFalling; });
    // His health drops while the bell is in the air. The stage must not change until the landing,
    // which still rings once and then breaks the bell in the same step.
    ringer.hp = 33;
    const int fall = arena.stepUntil(ringer, [](const Enemy& e) { return e.bellState != kGreatBellFalling; });
    ASSERT_GT(fall, 0);
    EXPECT_EQ(arena.log.count(EnemyEvent::RingBell), 1);
    EXPECT_EQ(arena.log.count(EnemyEvent::GreatBellBreaks), 1);
    EXPECT_EQ(ringer.bellState, kGreatBellBroken);
    EXPECT_EQ(ringer.stage, 3);
    EXPECT_EQ(ringer.phase, kBruteRecover);

    // The recovery runs 1.25 times as fast, and every blow sends waves.
    const int recover = arena.stepUntil(ringer, [](const Enemy& e) { return e.phase != kBruteRecover; });
    // A brute recovers in 0.7 s, so at this pace it takes 0.56 s. The wind-up below shrinks
    // likewise from 0.6 s to 0.48 s.
    EXPECT_NEAR(test::seconds(recover), 0.7f / 1.25f, 0.03f);
    arena.step(ringer);
    EXPECT_EQ(ringer.anim(), "caminar_badajo");
    arena.stepUntil(ringer, [](const Enemy& e) { return e.phase == kBruteWindUp; });
    EXPECT_EQ(ringer.anim(), "preparar_badajo");
    const int windUp = arena.stepUntil(ringer, [](const Enemy& e) { return e.phase == kBruteStrike; });
    EXPECT_NEAR(test::seconds(windUp), 0.6f / 1.25f, 0.03f);
    EXPECT_EQ(ringer.anim(), "golpe_badajo");
    EXPECT_EQ(arena.log.count(EnemyEvent::Waves), 1);
    Box strike;
    // The waves come on top of the blow: his strike still has a box that hurts at close range.
    EXPECT_TRUE(ringer.attackBox(strike));
    arena.stepUntil(ringer, [](const Enemy& e) { return e.phase == kBruteRecover; });
    EXPECT_EQ(ringer.anim(), "idle_badajo");
}

} // namespace
} // namespace velmor
