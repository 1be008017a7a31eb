// The cistern's creatures: the drowned, the leech, the eel and the ferryman.
#include "actors/brains/Aljibe.h"

#include "EarlyZonesWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace velmor {
namespace {

using namespace brainworld;

// Steps one enemy at a time through a small drawn level and reads back its phase, velocity, boxes,
// animation name and events to pin down how the cistern creatures behave. Apart from the first
// test, which compares the behaviour records, the tests share one path: build a level, give a type
// round numbers, describe the player in the senses, advance the enemy with run or runUntil, then
// compare. Swimming, jumping and hiding are flags in those senses that a test sets by hand.
// Measured times get a margin of a step or more because a phase changes only on a whole step.
TEST(CisternRecords, ModesFlagsAndHooks) {
    struct Case {
        EnemyBehavior behavior;
        int mode;
        const char* hooks;
    };
    const Case cases[] = {
        {EnemyBehavior::Drowned, kWalkerMode, "TAB"},
        {EnemyBehavior::Leech, kFlyerMode, "TAHX"},
        {EnemyBehavior::Eel, kWalkerMode, "TAHX"},
        {EnemyBehavior::Ferryman, kFlyerMode, "STAHB"},
    };
    for (const Case& c : cases) {
        const BehaviorOps& ops = behaviorOps(c.behavior);
        EXPECT_EQ(ops.mode, c.mode) << behaviorKeyword(c.behavior);
        EXPECT_FALSE(ops.hop) << behaviorKeyword(c.behavior);
        EXPECT_EQ(hooksOf(ops), c.hooks) << behaviorKeyword(c.behavior);
    }
}

// Banks of solid ground at both sides (top at y 32), water from y 32 down
// to the bottom at y 112.
Level pool() {
    // Tiles are 16 px, so the third row starts at y 32 and the last at y 112. Water fills columns
    // 4 to 15, x 64 to 256; an enemy put at column 8 has its centre at x 136, well clear of both
    // banks.
    return drawnLevel({
        "....................",
        "....................",
        "####~~~~~~~~~~~~####",
        "####~~~~~~~~~~~~####",
        "####~~~~~~~~~~~~####",
        "####~~~~~~~~~~~~####",
        "####~~~~~~~~~~~~####",
        "####################",
    });
}

// ------------------------------------------------------------------ drowned

EnemyType drownedType() {
    // The tests lean on these numbers: carga 40 is the chase speed they expect, twice velocidad,
    // and preparacion 0.4 s is how long it reaches up before it grabs.
    EnemyType t = typeOf(EnemyBehavior::Drowned);
    t.velocidad = 20;
    t.carga = 40;
    t.vision = 100;
    t.alcance = 16;
    t.preparacion = 0.4f;
    t.danio_golpe = 3;
    return t;
}

// The cases bracket the zone in which it reaches: 44 px above the head is inside and 48 is
// outside, 14 px aside is inside and 16 is outside. Feet 2 px below the head still count.
TEST(Drowned, GrabsOnlyASwimmerRightAboveItsHead) {
    const Level level = pool();
    struct Case {
        const char* name;
        float dx, feetAbove; // from its centre line; the swimmer's feet above its head
        bool inWater;
        bool grabs;
    };
    const Case cases[] = {
        {"just above", 0, 8, true, true},     {"44 px above", 0, 44, true, true},
        {"48 px above", 0, 48, true, false},  {"touching", 0, -2, true, true},
        {"beside", 14, 20, true, true},       {"too far aside", 16, 20, true, false},
        {"not swimming", 0, 8, false, false},
    };
    for (const Case& c : cases) {
        Enemy e("ahogado", drownedType(), 8, 6, 0);
        EnemySenses s = sensesOn(level);
        // It must have settled on the bottom first, since the player is then placed relative to
        // e.box.y.
        run(e, s, 0.1);
        ASSERT_TRUE(e.grounded);
        placePlayer(s, e.centerX() + c.dx, e.box.y - c.feetAbove);
        // The flag decides, not the position: the first and last cases put the player at the same
        // spot and differ only here.
        s.playerInWater = c.inWater;
        run(e, s, kStep);
        EXPECT_EQ(e.phase == kDrownedReach, c.grabs) << c.name;
        if (!c.grabs) continue;
        EXPECT_TRUE(e.awake) << c.name;
        EXPECT_EQ(e.anim(), "alcanzar") << c.name;
        Box strike;
        EXPECT_FALSE(e.attackBox(strike)) << c.name; // reaching up hurts nobody yet
    }
}

TEST(Drowned, ReachesThenGrabsAboveItsHeadThenRecovers) {
    const Level level = pool();
    Enemy e("ahogado", drownedType(), 8, 6, 0);
    EnemySenses s = sensesOn(level);
    run(e, s, 0.1);
    placePlayer(s, e.centerX(), e.box.y - 20);
    s.playerInWater = true;
    run(e, s, kStep);
    ASSERT_EQ(e.phase, kDrownedReach);
    // The player stays put, so the only thing measured is the reach, which lasts preparacion.
    const double reach = runUntil(e, s, 1, [&] { return e.phase == kDrownedGrab; });
    EXPECT_NEAR(reach, 0.4, 1.5 * kStep);
    EXPECT_EQ(e.anim(), "agarrar");
    // The grab box stands on its head, 28 by 44, live for the first 0.14 s.
    Box grab;
    ASSERT_TRUE(e.attackBox(grab));
    EXPECT_FLOAT_EQ(grab.w, 28);
    EXPECT_FLOAT_EQ(grab.h, 44);
    EXPECT_FLOAT_EQ(grab.x + grab.w * 0.5f, e.centerX());
    EXPECT_FLOAT_EQ(grab.y + grab.h, e.box.y);
    double live = 0;
    // Counts the steps for which the box stays live. The limit of 1 s ends the loop even if the
    // box never goes away.
    while (e.attackBox(grab) && live < 1) {
        run(e, s, kStep);
        live += kStep;
    }
    EXPECT_NEAR(live, kDrownedGrabTime - kStrikeLiveFrom, 1.5 * kStep);
    // The grab outlasts its live box, so the two measured parts are added to get the whole phase.
    const double grabbed = runUntil(e, s, 1, [&] { return e.phase != kDrownedGrab; });
    EXPECT_NEAR(live + grabbed, kDrownedGrabTime, 1.5 * kStep);
    EXPECT_EQ(e.phase, kBruteRecover);
    // runUntil stops on the very step that changed the phase, so the timer still holds its full
    // starting value.
    EXPECT_NEAR(e.phaseTimer, kBruteRecoverTime, 1e-6);
    EXPECT_FLOAT_EQ(e.vx, 0);
}

TEST(Drowned, FightsAsABruteOnTheBottom) {
    const Level level = pool();
    Enemy e("ahogado", drownedType(), 6, 6, 0);
    EnemySenses s = sensesOn(level);
    run(e, s, 0.1);
    // With its feet at y 112 the player is level with the enemy, and 70 px is inside its vision of
    // 100. It swims, yet is nowhere above the head, so the chase wins over the reach.
    placePlayer(s, e.centerX() + 70, 112); // wading on the bottom, not above it
    s.playerInWater = true;
    run(e, s, 0.2);
    EXPECT_EQ(e.phase, kBruteChase);
    EXPECT_FLOAT_EQ(e.vx, 40);
    EXPECT_EQ(e.anim(), "caminar");
    const double close = runUntil(e, s, 3, [&] { return e.phase == kBruteStrike; });
    EXPECT_GT(close, 0);
    Box strike;
    EXPECT_TRUE(e.attackBox(strike));
    EXPECT_FLOAT_EQ(strike.w, 20); // the standard strike box
}

// -------------------------------------------------------------------- leech

EnemyType leechType() {
    EnemyType t = typeOf(EnemyBehavior::Leech, 8, 6);
    t.velocidad = 40;
    t.vision = 80;
    t.espera = 0.8f;
    t.curacion = 2;
    return t;
}

// The player overlaps the leech from the start, so if contact were enough it would latch at once.
// Being out of the water is what prevents it.
TEST(Leeches, OutOfTheWaterTheySinkSlowlyAndCannotLatch) {
    const Level level = pool();
    Enemy e("sanguijuela", leechType(), 8, 0, 0);
    EnemySenses s = sensesOn(level);
    placePlayer(s, e.centerX(), e.box.y + 10); // overlapping it, in the air
    const float y = e.box.y;
    run(e, s, kStep);
    EXPECT_NEAR(std::hypot(e.vx, e.vy), 20, 1e-3); // half its speed
    EXPECT_GT(e.vy, 0);
    run(e, s, 0.5);
    EXPECT_FALSE(e.latched);
    // It heads along a slope of 4 across to 20 down, so about 0.98 of its 20 px/s goes downwards:
    // some 10 px in half a second. That leaves it well above the water at y 32, and the slow speed
    // holds for the whole run.
    EXPECT_NEAR(e.box.y, y + 20 * (0.5 + kStep) * std::sin(std::atan2(20.0, 4.0)), 0.5);
}

TEST(Leeches, LatchOnASwimmerBiteEveryWaitAndLetGoWhenItJumps) {
    const Level level = pool();
    Enemy e("sanguijuela", leechType(), 8, 4, 0);
    EnemySenses s = sensesOn(level);
    placePlayer(s, e.centerX() + 30, 84);
    s.playerInWater = true;
    EXPECT_EQ(e.contactDamage(), 2);
    const double latch = runUntil(e, s, 3, [&] { return e.latched; });
    ASSERT_GT(latch, 0);
    EXPECT_LT(latch, 1.0); // about 28 px at 40 px/s
    EXPECT_TRUE(e.awake);
    EXPECT_EQ(e.anim(), "chupar");
    EXPECT_EQ(e.contactDamage(), 0); // it bites instead

    // It rides the player, 3 px beside its centre and 3 px under its top.
    placePlayer(s, 100, 90);
    s.playerInWater = true;
    // Bites fall 0.8, 1.6 and 2.4 s after latching, so 2.5 s hold exactly three; a fourth would
    // need 3.2 s.
    const Raised bites = run(e, s, 2.5, EnemyEvent::Bite);
    EXPECT_EQ(bites.count, 3);
    EXPECT_NEAR(bites.first, 0.8, 1.5 * kStep); // espera after latching
    EXPECT_FLOAT_EQ(e.box.y, s.player.y + 3);
    // It hangs on the side it came from: facing left puts it to the right of the player's centre,
    // still looking at the player.
    EXPECT_FLOAT_EQ(e.centerX(), 100 + (e.facing < 1 ? 3.0f : -3.0f));

    s.playerJumped = true;
    // Saved before the step, because the direction of the push depends on the side it held while
    // latched. A leech facing left is thrown right, away from the player.
    const int facing = e.facing;
    run(e, s, kStep);
    EXPECT_FALSE(e.latched);
    EXPECT_FLOAT_EQ(e.vx, facing < 1 ? 140 : -140);
    EXPECT_NEAR(e.cooldown, kLeechLetGoPause, 1e-6);
    // Even overlapping the player again it waits out its pause.
    s.playerJumped = false;
    // Put straight back onto the player, so the time until it latches again comes from the pause
    // and not from a swim.
    e.box.x = s.player.x;
    e.box.y = s.player.y + 4;
    const double relatch = runUntil(e, s, 3, [&] { return e.latched; });
    EXPECT_NEAR(relatch, kLeechLetGoPause, 1.5 * kStep);
}

// Both ways of losing hold must also start the pause, or it would latch again on the next step
// while still overlapping the player.
TEST(Leeches, AHitOrAHiddenPlayerMakesThemLetGo) {
    const Level level = pool();
    for (bool hit : {true, false}) {
        Enemy e("sanguijuela", leechType(), 8, 4, 0);
        EnemySenses s = sensesOn(level);
        placePlayer(s, e.centerX(), e.box.y + 10);
        s.playerInWater = true;
        run(e, s, kStep * 2);
        ASSERT_TRUE(e.latched);
        if (hit) {
            // takeHit returns false although the hit counts, so the drop in hp is the proof that
            // it landed.
            EXPECT_FALSE(e.takeHit(3, 0, 0, DamageType::Slash, false));
            EXPECT_FLOAT_EQ(e.hp, 9);
        } else {
            s.playerVisible = false;
            run(e, s, kStep);
        }
        EXPECT_FALSE(e.latched);
        EXPECT_GT(e.cooldown, 1.4f);
    }
    // A player on the bank is left alone.
    Enemy e("sanguijuela", leechType(), 6, 3, 0);
    EnemySenses s = sensesOn(level);
    placePlayer(s, 40, 32);
    // The player is 64 px to the side, less than the vision of 80, so distance is not what keeps
    // the leech asleep: this player is simply not in the water.
    const float x = e.box.x;
    run(e, s, 1);
    EXPECT_FALSE(e.awake);
    EXPECT_FLOAT_EQ(e.box.x, x);
}

// ---------------------------------------------------------------------- eel

EnemyType eelType() {
    EnemyType t = typeOf(EnemyBehavior::Eel, 16, 8);
    t.vision = 100;
    return t;
}

// Except for the swimmer, each row changes one thing from the first row, so a failure points to
// one condition. Sight is 100 px: x 250 is 82 px away, x 290 is 122. Downwards the limit lies
// between 16 and 20 px below the eel's own feet at y 112.
TEST(Eels, LeapOnlyAtAMovingPlayerOnTheBank) {
    const Level level = pool();
    struct Case {
        const char* name;
        float playerX, feet;
        bool moving, visible, inWater;
        bool leaps;
    };
    // The eel lies on the bottom with its centre at x 168; the bank's top is y 32.
    const Case cases[] = {
        {"moving on the bank", 250, 32, true, true, false, true},
        {"standing still", 250, 32, false, true, false, false},
        {"swimming", 150, 60, true, true, true, false},
        {"hidden", 250, 32, true, false, false, false},
        {"out of sight", 290, 32, true, true, false, false},
        {"16 px below", 250, 128, true, true, false, true},
        {"20 px below", 250, 132, true, true, false, false},
    };
    for (const Case& c : cases) {
        Enemy e("anguila", eelType(), 10, 6, 0);
        EnemySenses s = sensesOn(level);
        run(e, s, 0.1);
        ASSERT_TRUE(e.grounded);
        placePlayer(s, c.playerX, c.feet, c.moving);
        s.playerVisible = c.visible;
        s.playerInWater = c.inWater;
        run(e, s, kStep);
        EXPECT_EQ(e.phase == kEelLeaping, c.leaps) << c.name;
        // An eel that does not leap must not creep towards the player either.
        if (!c.leaps) {
            EXPECT_FLOAT_EQ(e.vx, 0) << c.name;
            continue;
        }
        EXPECT_TRUE(e.awake) << c.name;
        EXPECT_EQ(e.facing, 1) << c.name;
        EXPECT_FLOAT_EQ(e.vx, 120) << c.name; // 1.6 × 82 px, held at 120
        EXPECT_LT(e.vy, -300) << c.name;
        EXPECT_EQ(e.anim(), "saltar") << c.name;
    }
}

// The same hit is tried twice, once lurking and once leaping: the first leaves hp at 12, the
// second takes it to 8. Its contact damage switches with the phase in the same way, from 0 to 2
// and back to 0 on landing.
TEST(Eels, CanBeHurtAndHurtOnlyInTheLeapThenRestUnderWater) {
    const Level level = pool();
    Enemy e("anguila", eelType(), 10, 6, 0);
    EnemySenses s = sensesOn(level);
    run(e, s, 0.1);
    EXPECT_EQ(e.contactDamage(), 0);
    EXPECT_FALSE(e.takeHit(4, 0, 0, DamageType::Arrow, false));
    EXPECT_FLOAT_EQ(e.hp, 12);

    placePlayer(s, e.centerX() - 40, 32, true);
    run(e, s, kStep);
    ASSERT_EQ(e.phase, kEelLeaping);
    EXPECT_FLOAT_EQ(e.vx, -64); // 1.6 × the distance
    EXPECT_EQ(e.contactDamage(), 2);
    EXPECT_FALSE(e.takeHit(4, 0, 0, DamageType::Arrow, false));
    EXPECT_FLOAT_EQ(e.hp, 8);

    const double air = runUntil(e, s, 3, [&] { return e.phase == kEelLurking; });
    ASSERT_GT(air, 0);
    EXPECT_TRUE(e.grounded);
    EXPECT_EQ(e.contactDamage(), 0);
    // It lies 1.2 s before the next leap, the player still in sight.
    const double again = runUntil(e, s, 3, [&] { return e.phase == kEelLeaping; });
    EXPECT_NEAR(again, kEelRest, 1.5 * kStep);
}

// ----------------------------------------------------------------- ferryman

EnemyType ferrymanType() {
    // The stage changes follow from vida 90: the tests set hp to 59.9 and 29, just under two
    // thirds and one third of it. shotSpeed 150 is the sideways limit of a throw.
    EnemyType t = typeOf(EnemyBehavior::Ferryman, 20, 24);
    t.vida = 90;
    t.retroceso = 0;
    t.velocidad = 60;
    t.danio_golpe = 3;
    t.shotSpeed = 150;
    t.shotDamage = 2;
    t.expuesto = 2;
    return t;
}

// A wide cistern: air above y 48, water down to its bottom at y 176.
Level cistern() {
    // Three rows of air and eight of water at 16 px each put the surface at y 48 and the bottom at
    // y 176. The water runs from x 32 to 608, wide enough for the boss to roam 150 px either way
    // from its home.
    const std::string air(40, '.');
    const std::string water = "##" + std::string(36, '~') + "##";
    return drawnLevel(
        {air, air, air, water, water, water, water, water, water, water, water, std::string(40, '#')});
}

// Members are initialised in the order they are declared, and senses is built from level, so level
// has to stay above it.
struct FerryFight {
    Level level = cistern();
    Enemy boss{"barquero", ferrymanType(), 20, 3, 0}; // home (318, 48)
    EnemySenses senses = sensesOn(level);

    // dx counts from where the boss is at the moment of the call. The player does not follow when
    // the boss moves on, so a test that needs a fixed distance calls this again.
    void swimmer(float dx, float feet = 100) {
        placePlayer(senses, boss.centerX() + dx, feet, true);
        senses.playerInWater = true;
    }
    void wake() {
        swimmer(150);
        run(boss, senses, kStep);
    }
};

TEST(Ferryman, WakesForASwimmerWithin200Px) {
    struct Case {
        float dx;
        bool visible, inWater;
        bool wakes;
    };
    const Case cases[] = {{190, true, true, true},
                          {-190, true, true, true},
                          {210, true, true, false},
                          {100, false, true, false},
                          {100, true, false, false}};
    for (const Case& c : cases) {
        FerryFight f;
        EXPECT_EQ(f.boss.stage, 1);
        // swimmer sets playerInWater to true, so the values of the case have to be written after
        // it.
        f.swimmer(c.dx);
        f.senses.playerVisible = c.visible;
        f.senses.playerInWater = c.inWater;
        run(f.boss, f.senses, 0.5);
        EXPECT_EQ(f.boss.awake, c.wakes) << c.dx;
        if (!c.wakes) {
            EXPECT_FLOAT_EQ(f.boss.box.x, f.boss.homeX) << c.dx;
        }
    }
}

// Six seconds at 60 px/s would carry it 360 px, far more than the 150 it may roam, so where it
// ends up shows the limit and not its speed. The player, 260 px from home, is also beyond the 200
// px that wake it, and it stays awake all the same.
TEST(Ferryman, CruisesAtTheSurfaceNoFurtherThan150PxFromHome) {
    for (float side : {1.0f, -1.0f}) {
        FerryFight f;
        f.wake();
        ASSERT_TRUE(f.boss.awake);
        f.swimmer(side * 190); // and then it runs further away
        f.senses.player.x = f.boss.homeX + side * 260;
        run(f.boss, f.senses, 6);
        EXPECT_NEAR(f.boss.box.x, f.boss.homeX + side * kFerrymanRoamX, 2.1f) << side;
        EXPECT_NEAR(f.boss.box.y, f.boss.homeY, 0.5f) << side;
        EXPECT_EQ(f.boss.facing, static_cast<int>(side)) << side;
        EXPECT_EQ(f.boss.phase, kFerrymanCruise) << side;
        EXPECT_EQ(f.boss.anim(), "idle") << side;
    }
}

TEST(Ferryman, StrikesAtAPlayerWithin40PxAndRecovers) {
    FerryFight f;
    f.wake();
    // Half the boss's width, half the player's 8 px and then the gap, because swimmer measures
    // between centres while the strike goes by the space between the boxes.
    f.swimmer(f.boss.box.w * 0.5f + 4 + 30); // 30 px between the boxes
    run(f.boss, f.senses, kStep);
    ASSERT_EQ(f.boss.phase, kFerrymanWindUp);
    EXPECT_EQ(f.boss.anim(), "preparar");
    Box blade;
    EXPECT_FALSE(f.boss.attackBox(blade));
    const double windUp = runUntil(f.boss, f.senses, 2, [&] { return f.boss.phase == kFerrymanStrike; });
    EXPECT_NEAR(windUp, kFerrymanWindUpTime, 1.5 * kStep);
    EXPECT_EQ(f.boss.anim(), "golpe");
    ASSERT_TRUE(f.boss.attackBox(blade));
    // The blade starts 8 px inside the body and is 58 long, so it reaches 50 px past the front,
    // further than the 40 px that set it off.
    EXPECT_FLOAT_EQ(blade.x, f.boss.box.x + f.boss.box.w - 8);
    EXPECT_FLOAT_EQ(blade.w, 58);
    EXPECT_FLOAT_EQ(blade.h, 12);
    EXPECT_FLOAT_EQ(blade.y, f.boss.box.y + 24 * 0.35f);
    // Turned by hand without a step in between: attackBox works from the current facing, and the
    // blade must mirror exactly. Facing is put back before time goes on.
    f.boss.facing = -1;
    ASSERT_TRUE(f.boss.attackBox(blade));
    EXPECT_FLOAT_EQ(blade.x, f.boss.box.x - 50);
    f.boss.facing = 1;
    double live = 0;
    while (f.boss.attackBox(blade) && live < 1) {
        run(f.boss, f.senses, kStep);
        live += kStep;
    }
    EXPECT_NEAR(live, 0.3 - 0.12, 1.5 * kStep);
    const double rest = runUntil(f.boss, f.senses, 2, [&] { return f.boss.phase == kFerrymanCruise; });
    // The strike lasts 0.3 s and the recovery 0.7 s. The wider margin allows for two measured
    // stretches, each rounded to whole steps.
    EXPECT_NEAR(live + rest, 0.3 + 0.7, 2.5 * kStep);
}

TEST(Ferryman, SecondStageSinksAndFightsAlongTheBottom) {
    FerryFight f;
    f.wake();
    // hp is set directly, so no hit, flash or damage rule plays a part in the change of stage,
    // which happens in the next update.
    f.boss.hp = 59.9f;
    run(f.boss, f.senses, kStep);
    EXPECT_EQ(f.boss.stage, 2);
    EXPECT_EQ(f.boss.phase, kFerrymanSinking);
    EXPECT_EQ(f.boss.anim(), "hundirse");
    EXPECT_NEAR(f.boss.vy, 70, 1e-3);
    // From its top at y 48 it sinks to rest on the bottom at y 176.
    const double sunk = runUntil(f.boss, f.senses, 4, [&] { return f.boss.phase != kFerrymanSinking; });
    // The boss is 24 px tall, so its top travels from y 48 to y 152: 104 px at 70 px/s, about 1.5
    // s.
    EXPECT_NEAR(sunk, (176 - 24 - 48) / 70.0, 0.1);
    EXPECT_EQ(f.boss.phase, kFerrymanCruise);
    EXPECT_EQ(f.boss.anim(), "hundido");
    f.swimmer(250, 60);
    run(f.boss, f.senses, 3);
    EXPECT_NEAR(f.boss.box.y, 152, 2.1f); // it keeps to the bottom
    EXPECT_NEAR(f.boss.box.x, f.boss.homeX + kFerrymanRoamX, 2.1f);
    // Near the player it strikes from down there.
    f.swimmer(30, 60);
    // The player's feet at y 60 are 92 px above the boss, over twice the 40 px of the first stage,
    // yet it winds up. On the bottom, nearness sideways is enough.
    run(f.boss, f.senses, kStep);
    EXPECT_EQ(f.boss.anim(), "preparar_hundido");
    run(f.boss, f.senses, kFerrymanWindUpTime + kStep);
    EXPECT_EQ(f.boss.anim(), "golpe_hundido");
}

TEST(Ferryman, LastStageThrowsFromEachSideAndCannotBeHurtThen) {
    FerryFight f;
    f.wake();
    f.boss.hp = 29;
    run(f.boss, f.senses, kStep);
    EXPECT_EQ(f.boss.stage, 3); // through the second stage in one step
    EXPECT_EQ(f.boss.phase, kFerrymanReposition);
    EXPECT_EQ(f.boss.anim(), "trepar");
    // While it climbs a hit costs no hp, but it still sets a short flash.
    EXPECT_FALSE(f.boss.takeHit(10, 0, 0, DamageType::Blunt, false));
    EXPECT_FLOAT_EQ(f.boss.flash, 0.05f);
    EXPECT_FLOAT_EQ(f.boss.hp, 29);

    const double climb = runUntil(f.boss, f.senses, 4, [&] { return f.boss.phase == kFerrymanThrowing; });
    ASSERT_GT(climb, 0);
    EXPECT_NEAR(f.boss.box.x, f.boss.homeX - 96, 2.1f);
    EXPECT_NEAR(f.boss.box.y, f.boss.homeY - 32, 2.1f);

    // Throws 0.8 s in and then every 1.6 s, for 4.5 s, each aimed to fall on
    // the player 0.8 s later and held at lanzamiento sideways.
    f.swimmer(200, 90);
    std::vector<double> throws;
    // Stepped by hand to look for a throw after each update. The loop ends with the phase; the
    // count only guards against a phase that never does.
    for (int i = 1; i <= 280 && f.boss.phase == kFerrymanThrowing; ++i) {
        if (i == 10) {
            EXPECT_EQ(f.boss.anim(), "columna");
        }
        f.boss.update(kStep, f.senses);
        float vx = 0, vy = 0;
        if (f.boss.consumeSpit(vx, vy)) {
            throws.push_back(i * kStep);
            // 4 and 7 take the corner of the player's 8 by 14 box to its centre. At 200 px, dx /
            // 0.8 would be 250, so the sideways speed is cut to 150.
            const float dx = f.senses.player.x + 4 - f.boss.centerX();
            const float dy = f.senses.player.y + 7 - f.boss.centerY();
            EXPECT_NEAR(vx, std::clamp(dx / 0.8f, -150.0f, 150.0f), 1e-3);
            EXPECT_FLOAT_EQ(vx, 150);
            // Multiplied out, vy × 0.8 + 64 = dy: of the height to cover in 0.8 s, 64 px are left
            // to the fall. Here dy is about 55, so the throw starts slightly upwards.
            EXPECT_NEAR(vy, (dy - 64) / 0.8f, 1e-3);
            EXPECT_EQ(f.boss.anim(), "lanzar");
        }
        f.boss.events = 0;
        if (f.boss.phase == kFerrymanThrowing) {
            EXPECT_FALSE(f.boss.takeHit(10, 0, 0, DamageType::Slash, false));
        }
    }
    EXPECT_FLOAT_EQ(f.boss.hp, 29);
    // Throws come at about 0.8, 2.4 and 4.0 s; the next would be due at 5.6 s, after the 4.5 s are
    // over.
    ASSERT_EQ(throws.size(), 3u);
    EXPECT_NEAR(throws[0], kFerrymanFirstThrow, 1.5 * kStep);
    EXPECT_NEAR(throws[1] - throws[0], kFerrymanThrowPause, 1.5 * kStep);
    EXPECT_NEAR(throws[2] - throws[1], kFerrymanThrowPause, 1.5 * kStep);
    // Then it climbs to the other side.
    EXPECT_EQ(f.boss.phase, kFerrymanReposition);
    // variant picks the side: the first climb went 96 px left of home, and 1 sends it as far to
    // the right.
    EXPECT_EQ(f.boss.variant, 1);
    runUntil(f.boss, f.senses, 6, [&] { return f.boss.phase == kFerrymanThrowing; });
    EXPECT_NEAR(f.boss.box.x, f.boss.homeX + 96, 2.1f);
}

TEST(Ferryman, AHookPullKnocksItDownOnlyInTheLastStage) {
    FerryFight f;
    f.wake();
    // A pull in the first stage changes nothing, then or later.
    f.boss.pull(f.boss.centerX() - 50);
    run(f.boss, f.senses, kStep);
    EXPECT_NE(f.boss.phase, kFerrymanKnockedDown);
    // Entering the last stage now would show a pull left over from the first one, because that is
    // the stage in which a pull counts.
    f.boss.hp = 29;
    run(f.boss, f.senses, 0.5);
    EXPECT_EQ(f.boss.phase, kFerrymanReposition);

    const float vx = f.boss.vx;
    f.boss.pull(f.boss.centerX() - 50);
    EXPECT_FLOAT_EQ(f.boss.vx, vx); // a boss is not moved by the pull
    // The pull itself changes nothing at once; the next update turns it into the fall and clears
    // knockDown, so one pull cannot knock it down twice.
    run(f.boss, f.senses, kStep);
    ASSERT_EQ(f.boss.phase, kFerrymanKnockedDown);
    EXPECT_FALSE(f.boss.knockDown);
    EXPECT_EQ(f.boss.anim(), "derribado");
    // Down, it takes derribado times the damage and sinks to the bottom fast.
    EXPECT_FALSE(f.boss.takeHit(5, 0, 0, DamageType::Slash, false));
    // 5 damage costs 10 hp, 29 to 19, where the same boss took none while climbing.
    EXPECT_FLOAT_EQ(f.boss.hp, 19);
    run(f.boss, f.senses, 1);
    EXPECT_NEAR(f.boss.box.y, 152, 2.1f);
    const double down = runUntil(f.boss, f.senses, 5, [&] { return f.boss.phase != kFerrymanKnockedDown; });
    // The sum covers the whole phase: the step that knocked it down, the second spent sinking, and
    // the rest until it climbs again.
    EXPECT_NEAR(1 + kStep + down, kFerrymanKnockDownTime, 2.5 * kStep);
    EXPECT_EQ(f.boss.phase, kFerrymanReposition);
}

} // namespace
} // namespace velmor
