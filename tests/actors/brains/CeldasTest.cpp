// The jail: the jailer's hook, the prisoner's sweep, the bloated one's burst
// and the chained wardens.
#include "actors/brains/Celdas.h"

#include "ZoneTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Arena;
using test::baseType;
using test::kHallFloor;

// The jailer, the prisoner and the wardens all start from these numbers, and the last two override
// some of them. A change here therefore moves the distances and times in most of the tests below.
EnemyType hookType(EnemyBehavior behavior) {
    EnemyType t = baseType(behavior, 14, 24);
    t.velocidad = 26;
    t.carga = 45;
    t.vision = 140;
    t.alcance = 16;
    t.preparacion = 0.5f;
    t.shotSpeed = 200;
    t.alcance_garfio = 112;
    t.espera = 2;
    return t;
}

// ---------------------------------------------------------------- jailer

TEST(Jailer, ThrowsItsHookOnlyBetweenArmsLengthAndTheHooksReach) {
    // The near limit is a gap between boxes: dx less the half widths, 7 and 5 px, so 37 leaves 25
    // px and is just over the 24 needed. The far limit is taken between centres, since 112 throws
    // and 113 does not.
    struct Case {
        const char* name;
        float dx, rise;
        bool throws;
    };
    // Arm's length is 1.5 × 16 px of gap between the boxes (dx 36 here).
    const Case cases[] = {
        {"hand to hand", 30, 0, false},     {"just past arm's length", 37, 0, true},
        {"mid range", -80, 0, true},        {"at the hook's reach", 112, 0, true},
        {"beyond the hook", 113, 0, false}, {"a ledge above", 80, 30, false},
    };
    for (const Case& c : cases) {
        Arena arena;
        Enemy jailer("carcelero", hookType(EnemyBehavior::Jailer), 15, 6, 0.5);
        jailer.cooldown = 0;
        arena.placePlayer(jailer.centerX() + c.dx, kHallFloor - c.rise);
        // More steps would spoil the cases that sit 1 px from a limit, because a chase at 45 px/s
        // closes 0.75 px in each step.
        arena.steps(jailer, 3); // grounded, noticed, ...
        EXPECT_EQ(jailer.phase == kHookThrowing, c.throws) << c.name;
        if (c.throws) {
            EXPECT_EQ(jailer.facing, c.dx < 0 ? -1 : 1) << c.name;
            EXPECT_EQ(jailer.anim(), "lanzar");
            EXPECT_FLOAT_EQ(jailer.vx, 0);
            EXPECT_TRUE(jailer.awake);
        }
    }
}

TEST(Jailer, WindsUpThrowsPullsAndWaitsBeforeTheNextThrow) {
    Arena arena;
    Enemy jailer("carcelero", hookType(EnemyBehavior::Jailer), 15, 6, 0.5);
    jailer.cooldown = 0;
    // The player is put 80 px to the left of wherever the jailer stands now, not at a fixed spot,
    // so the distance stays inside the hook's range however far the jailer has walked.
    const auto keepAway = [&] { arena.placePlayer(jailer.centerX() - 80, kHallFloor); };
    keepAway();
    arena.steps(jailer, 3);
    ASSERT_EQ(jailer.phase, kHookThrowing);
    const int windUp = arena.stepUntil(jailer, [](const Enemy& e) { return e.phase == kHookPulling; });
    EXPECT_NEAR(test::seconds(windUp), 0.5f, 0.03f);
    // The hook leaves as the wind-up ends, once, flying level to the left at shotSpeed because the
    // jailer faces the player there.
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 1);
    EXPECT_FLOAT_EQ(jailer.shotVx, -200);
    EXPECT_FLOAT_EQ(jailer.shotVy, 0);
    EXPECT_EQ(jailer.anim(), "tirar");
    const int pull = arena.stepUntil(jailer, [](const Enemy& e) { return e.phase != kHookPulling; });
    EXPECT_NEAR(test::seconds(pull), 0.5f, 0.03f);
    EXPECT_EQ(jailer.phase, kBruteChase);

    // The player keeps its distance: the next throw starts 2.6 s later.
    int wait = 0;
    // The player has to retreat before each step. Standing still, he would be within arm's length
    // before 2.6 s had passed at 45 px/s, and the jailer would fight instead of throwing. The
    // limit of 600 steps ends the loop if no throw ever comes.
    while (jailer.phase != kHookThrowing && wait < 600) {
        keepAway();
        arena.step(jailer);
        ++wait;
    }
    EXPECT_NEAR(test::seconds(wait), 2.6f, 0.05f);
    // The second throw has just begun its wind-up, so its shot has not been sent yet.
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 1);
}

TEST(Jailer, CloseUpItFightsAsABrute) {
    Arena arena;
    Enemy jailer("carcelero", hookType(EnemyBehavior::Jailer), 15, 6, 0.5);
    jailer.cooldown = 0;
    // At 16 px the gap is 4 px, far under the 24 a throw needs. The hook is ready, with its
    // cooldown at 0, and must still stay unused.
    arena.placePlayer(jailer.centerX() + 16, kHallFloor);
    const int n = arena.stepUntil(jailer, [](const Enemy& e) { return e.phase == kBruteStrike; });
    ASSERT_GT(n, 0);
    Box strike;
    EXPECT_TRUE(jailer.attackBox(strike));
    EXPECT_EQ(jailer.anim(), "golpe");
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 0);
}

// ---------------------------------------------------------------- prisoner

TEST(Prisoner, ItsChainsSweepLowOnBothSidesDuringTheStrike) {
    // The longer reach sets the width of the sweep: 20 px on each side of a 14 px body make 54.
    EnemyType t = hookType(EnemyBehavior::Prisoner);
    t.alcance = 20;
    Arena arena;
    Enemy prisoner("preso", t, 15, 6, 0.5);
    arena.placePlayer(prisoner.centerX() - 16, kHallFloor);
    arena.stepUntil(prisoner, [](const Enemy& e) { return e.phase == kBruteStrike; });
    Box sweep;
    ASSERT_TRUE(prisoner.attackBox(sweep));
    EXPECT_FLOAT_EQ(sweep.w, 54);
    EXPECT_FLOAT_EQ(sweep.h, 9);
    EXPECT_FLOAT_EQ(sweep.x, prisoner.box.x - 20);
    // The sweep is 9 px high and rests on the floor, so it passes at the height of the feet.
    EXPECT_FLOAT_EQ(sweep.y + sweep.h, kHallFloor);
    // The box serves here as a place to write to. What counts is the return value, which turns
    // false when the chains stop hurting.
    const int live = arena.stepUntil(prisoner, [&](const Enemy& e) { return !e.attackBox(sweep); });
    EXPECT_NEAR(test::seconds(live), 0.32f - 0.11f, 0.03f);
    // The box goes out 0.11 s before the 0.32 s strike is over, so the end of the strike hurts
    // nobody although the phase has not changed.
    EXPECT_EQ(prisoner.phase, kBruteStrike);
}

// ---------------------------------------------------------------- bloated

EnemyType bloatedType() {
    EnemyType t = baseType(EnemyBehavior::Bloater, 16, 20);
    t.velocidad = 22;
    t.vision = 120;
    t.preparacion = 0.8f;
    return t;
}

TEST(Bloated, WalksUpToThePlayerSwellsAndBurstsEvenIfThePlayerLeaves) {
    Arena arena;
    Enemy bloated("zombi_hinchado", bloatedType(), 10, 6, 0.5);
    arena.placePlayer(bloated.centerX() + 60, kHallFloor);
    arena.steps(bloated, 2);
    EXPECT_FLOAT_EQ(bloated.vx, 22);
    const int walk = arena.stepUntil(bloated, [](const Enemy& e) { return e.phase == kBloatedSwelling; });
    ASSERT_GT(walk, 0);
    // Taking the half widths, 8 and 5 px, off the distance between centres leaves the gap between
    // the boxes, which must be 14 px or less for it to swell.
    EXPECT_LE(std::fabs(bloated.centerX() - arena.playerCenterX()) - 13, 14.0f);
    EXPECT_EQ(bloated.anim(), "hincharse");

    // The player is now 200 px away, well past its vision of 120. A swelling that has begun takes
    // no notice and runs its full preparacion.
    arena.placePlayer(bloated.centerX() + 200, kHallFloor);
    const int swell = arena.stepUntil(bloated, [](const Enemy& e) { return e.dead; });
    EXPECT_NEAR(test::seconds(swell), 0.8f, 0.03f);
    EXPECT_FLOAT_EQ(bloated.hp, 0);
    EXPECT_GT(bloated.flash, 0.09f);
    EXPECT_TRUE(bloated.consumeDeath()); // the room handles it like any death
}

TEST(Bloated, IgnoresAPlayerOnAnotherFloorAndPatrolsSlowly) {
    Arena arena;
    Enemy bloated("zombi_hinchado", bloatedType(), 10, 6, 0.5);
    arena.placePlayer(bloated.centerX() + 10, kHallFloor - 70);
    arena.steps(bloated, 3);
    // Its patrol speed is half of velocidad, 11 of 22. The sign is dropped because the direction
    // of the patrol does not matter here.
    EXPECT_FLOAT_EQ(std::fabs(bloated.vx), 11);
    EXPECT_FALSE(bloated.awake);
    // Standing on a ledge 24 px up, the player is seen but not burst at.
    arena.placePlayer(bloated.centerX() + 12, kHallFloor - 24);
    arena.steps(bloated, 3);
    EXPECT_TRUE(bloated.awake);
    // Sideways the boxes already overlap, 12 px between centres against 13 of half widths, so the
    // difference in height alone holds back the burst.
    EXPECT_NE(bloated.phase, kBloatedSwelling);
}

// ---------------------------------------------------------------- wardens

EnemyType wardenType() {
    // What is not set again here stays as in hookType, such as the 112 px of the hook, which the
    // released anchor uses further down.
    EnemyType t = hookType(EnemyBehavior::Wardens);
    t.velocidad = 30;
    t.carga = 50;
    t.vision = 200;
    t.alcance = 18;
    t.barrido_cada = 6;
    t.danio_cadena = 3;
    return t;
}

// No second warden is built in these tests. Its state and the x of its centre are written in by
// hand, so each test decides where the partner is and whether it stands.
Enemy awakeWarden(int cellX, int partnerState, float partnerX) {
    Enemy w("carceleros", wardenType(), cellX, 6, 0.5);
    w.awake = true;
    w.partnerState = partnerState;
    w.partnerX = partnerX;
    return w;
}

TEST(Wardens, AsleepTheyStandAndAwakeTheStageFollowsThePartner) {
    Arena arena;
    Enemy w("carceleros", wardenType(), 10, 6, 0.5);
    EXPECT_EQ(w.stage, kWardensTogether);
    arena.placePlayer(w.centerX() + 60, kHallFloor);
    // Even with no partner left, a sleeping warden keeps its stage and its place. The player at 60
    // px is well within its vision of 200 and does not wake it.
    w.partnerState = kPartnerNone;
    arena.seconds(w, 1);
    EXPECT_EQ(w.stage, kWardensTogether);
    EXPECT_FLOAT_EQ(w.box.x, w.homeX);

    struct Case {
        int partner;
        int stage;
        int phase;
    };
    // The order matters, as each row differs in stage from the one before. Two rows with the same
    // stage in succession would bring no change, and the counter and cooldown would not be
    // cleared.
    const Case cases[] = {{kPartnerBones, kWardensPartnerDown, kBruteChase},
                          {kPartnerUp, kWardensTogether, kBruteChase},
                          {kPartnerNone, kWardensAlone, kWardenSpinning}};
    w.awake = true;
    for (const Case& c : cases) {
        w.partnerState = c.partner;
        // These values are deliberately wrong for a fresh stage, so the checks below show that the
        // change itself resets the phase, the request and the clock.
        w.counter = 1;
        w.cooldown = 5;
        w.phase = kBruteRecover;
        w.grounded = false; // in the air nothing but the stage change happens
        arena.step(w);
        EXPECT_EQ(w.stage, c.stage);
        EXPECT_EQ(w.phase, c.phase);
        EXPECT_EQ(w.counter, 0);
        // Not exactly 0, because the step that clears the cooldown may also run it on by one tick,
        // about 0.017 s, up or down.
        EXPECT_LT(std::fabs(w.cooldown), 0.05f);
    }
}

TEST(Wardens, TheAnchorHoldsTheChainWhileTheOtherFights) {
    Arena arena;
    // The partner stands 92 px to the right and the player 50 px to the left, so the facing
    // checked below tells which of them the anchor watches.
    Enemy anchor = awakeWarden(10, kPartnerUp, 260);
    anchor.anchor = 1;
    arena.placePlayer(anchor.centerX() - 50, kHallFloor);
    arena.seconds(anchor, 1);
    EXPECT_EQ(anchor.phase, kWardenHolding);
    EXPECT_EQ(anchor.anim(), "sujetar");
    EXPECT_FLOAT_EQ(anchor.box.x, anchor.homeX);
    EXPECT_EQ(anchor.facing, -1);
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 0);

    // Released, it is back in the fight: a hook at this range.
    anchor.anchor = 0;
    anchor.cooldown = 0;
    arena.steps(anchor, 2);
    // At 50 px between centres the gap is 38 px, over the 24 px of arm's length and within the
    // hook's 112.
    EXPECT_EQ(anchor.phase, kHookThrowing);
}

TEST(Wardens, TheChainStopsAWardenAHundredFortyFourPixelsFromItsPartner) {
    Arena arena;
    // The partner is 100 px to the left, which leaves 44 px of chain. In 4 s at 50 px/s the warden
    // could walk 200 px, so it is the chain that stops it, at x = 212.
    Enemy w = awakeWarden(10, kPartnerUp, 10 * 16 + 8 - 100);
    w.cooldown = 100; // no hooks
    arena.placePlayer(w.centerX() + 190, kHallFloor);
    arena.seconds(w, 4);
    EXPECT_NEAR(w.centerX() - w.partnerX, 144, 1.0f);
    EXPECT_FLOAT_EQ(w.vx, 0);
    // Towards the partner it may always go.
    arena.placePlayer(w.partnerX - 60, kHallFloor);
    arena.seconds(w, 0.5);
    EXPECT_LT(w.vx, 0);
}

TEST(Wardens, ASweepRequestTightensThenSwingsTheChain) {
    Arena arena;
    Enemy w = awakeWarden(10, kPartnerUp, 400);
    w.anchor = 1;
    arena.placePlayer(w.centerX() - 50, kHallFloor);
    arena.steps(w, 3);
    // Setting the counter to 1 is the request for a sweep. The warden takes it back to 0 in the
    // same step, so one request starts one sweep.
    w.counter = 1;
    arena.step(w);
    EXPECT_EQ(w.counter, 0);
    EXPECT_EQ(w.phase, kWardenTaut);
    EXPECT_EQ(w.facing, 1); // towards its partner, not the player
    EXPECT_EQ(w.anim(), "tensar");
    EXPECT_FALSE(w.sweeping());
    const int taut = arena.stepUntil(w, [](const Enemy& e) { return e.phase == kWardenSweep; });
    EXPECT_NEAR(test::seconds(taut), 0.8f, 0.03f);
    EXPECT_TRUE(w.sweeping());
    EXPECT_EQ(w.anim(), "comba");
    arena.seconds(w, 1);
    EXPECT_NEAR(w.sweepClock(), 1.0f, 0.02f);

    // A new request restarts the sweep.
    w.counter = 1;
    arena.step(w);
    EXPECT_EQ(w.phase, kWardenTaut);
    arena.stepUntil(w, [](const Enemy& e) { return e.phase == kWardenSweep; });
    const int sweep = arena.stepUntil(w, [](const Enemy& e) { return e.phase != kWardenSweep; });
    EXPECT_NEAR(test::seconds(sweep), 3 * 2.0f, 0.04f);
    EXPECT_NEAR(w.actionClock, 6.0f, 0.04f);
    // The action clock still reads 6 s, so the 0 comes from the phase: outside the sweep this
    // clock gives nothing.
    EXPECT_FLOAT_EQ(w.sweepClock(), 0);
}

TEST(Wardens, ThePartnerFallsSoTheOtherRunsToItAndRebuildsIt) {
    Arena arena;
    Enemy w = awakeWarden(10, kPartnerBones, 10 * 16 + 8 + 80);
    // The player is on the other side, so running right at carga shows that the fallen partner
    // comes first.
    arena.placePlayer(w.centerX() - 60, kHallFloor);
    arena.steps(w, 3);
    EXPECT_FLOAT_EQ(w.vx, 50);
    const int run = arena.stepUntil(w, [](const Enemy& e) { return e.phase == kWardenDragging; });
    // It stops within 12 px of the bones, so it runs 68 of the 80 px, 1.36 s at 50 px/s. The wider
    // margin takes in the three steps already run.
    EXPECT_NEAR(test::seconds(run), (80 - 12) / 50.0f, 0.1f);
    EXPECT_LE(std::fabs(w.centerX() - w.partnerX), 12.0f);
    EXPECT_EQ(w.anim(), "arrastrar");
    const int drag =
        arena.stepUntil(w, [&](const Enemy&) { return arena.log.count(EnemyEvent::Rebuild) > 0; });
    EXPECT_NEAR(test::seconds(drag), 2 * 2.0f, 0.03f);
    EXPECT_EQ(w.phase, kBruteRecover);
    EXPECT_EQ(arena.log.count(EnemyEvent::Rebuild), 1);
}

TEST(Wardens, TheLoneWardenSpinsFasterUpToEightRadiansASecondAndWalksAtThePlayer) {
    Arena arena;
    Enemy w = awakeWarden(10, kPartnerNone, 0);
    arena.placePlayer(w.centerX() + 200, kHallFloor);
    arena.steps(w, 2);
    EXPECT_EQ(w.anim(), "girar");
    float before = w.chainAngle;
    arena.step(w);
    // The turn made in one step, divided by the length of the step, is the speed in radians a
    // second. It starts from 3.5.
    EXPECT_NEAR((w.chainAngle - before) / test::kTickF, 3.5f, 0.02f);
    EXPECT_FLOAT_EQ(w.vx, 30);

    arena.seconds(w, 10);
    before = w.chainAngle;
    arena.step(w);
    // For a warden alone the cooldown counts upwards and holds the time spent spinning. At 10 s
    // the speed is 3.5 + 0.25 × 10 = 6 radians a second.
    EXPECT_NEAR((w.chainAngle - before) / test::kTickF, 3.5f + 0.25f * w.cooldown, 0.02f);

    arena.seconds(w, 8);
    // The limit is reached at (8 - 3.5) / 0.25 = 18 s. The clock has to be past that, or the check
    // for exactly 8 below would fail.
    EXPECT_GT(w.cooldown, 18.0f);
    before = w.chainAngle;
    arena.step(w);
    EXPECT_NEAR((w.chainAngle - before) / test::kTickF, 8.0f, 1e-3f);

    // It caught up with the player, which it strikes with the chain's tip.
    EXPECT_LE(std::fabs(w.centerX() - arena.playerCenterX()), 6.0f);
    EXPECT_FLOAT_EQ(w.vx, 0);
    Box strike;
    ASSERT_TRUE(w.attackBox(strike));
    float x = 0, y = 0;
    ASSERT_TRUE(w.spinTip(x, y));
    EXPECT_FLOAT_EQ(strike.x + 5, x);
    EXPECT_FLOAT_EQ(strike.y + 5, y);
    EXPECT_FLOAT_EQ(strike.w, 10);
    EXPECT_FLOAT_EQ(strike.h, 10);
    // The tip runs along a flattened circle, 30 px wide to each side and 0.55 of that, 16.5 px, up
    // and down. Its centre lies 0.35 of the way down the box. Dividing the height by 0.55 makes it
    // round again, so the distance is 30 at every angle.
    EXPECT_NEAR(std::hypot(x - w.centerX(), (y - w.box.y - 0.35f * w.box.h) / 0.55f), 30, 0.01f);
}

TEST(Wardens, AnimationsByPhase) {
    struct Case {
        int phase;
        const char* anim;
    };
    const Case cases[] = {{kHookThrowing, "lanzar"},  {kHookPulling, "tirar"}, {kWardenHolding, "sujetar"},
                          {kWardenTaut, "tensar"},    {kWardenSweep, "comba"}, {kWardenDragging, "arrastrar"},
                          {kWardenSpinning, "girar"}, {kBruteStrike, "golpe"}, {kBruteWindUp, "preparar"}};
    for (const Case& c : cases) {
        // A new warden for each row, with nothing but the phase set, shows that the phase is
        // enough to choose the animation.
        Enemy w("carceleros", wardenType(), 0.5);
        w.phase = c.phase;
        EXPECT_EQ(w.anim(), c.anim);
    }
}

} // namespace
} // namespace velmor
