// The garden: the strangler vine, the devourer, the vein and the golems.
#include "actors/brains/Jardin.h"

#include "ZoneTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Arena;
using test::baseType;
using test::kHallFloor;

// ---------------------------------------------------------------- strangler

EnemyType stranglerType() {
    EnemyType t = baseType(EnemyBehavior::Creeper, 12, 14);
    t.vision = 96;
    t.espera = 2;
    t.curacion = 1;
    t.retroceso = 0.5f;
    return t;
}

// The player stands on the floor, 4 px off the vine's centre, and one step is enough to start the
// drop. Once latched is true the vine is set to the player's place, so each check after the catch
// needs the hold to have happened.
TEST(Strangler, DropsOnAPlayerBelowHoldsOnAndBitesEveryWait) {
    Arena arena;
    Enemy vine("enredadera", stranglerType(), 10, 1, 0.5);
    arena.placePlayer(vine.centerX() + 4, kHallFloor);
    arena.step(vine);
    EXPECT_EQ(vine.phase, kStranglerDropping);
    EXPECT_EQ(vine.anim(), "caer");
    const int drop = arena.stepUntil(vine, [](const Enemy& e) { return e.latched; });
    ASSERT_GT(drop, 0);
    EXPECT_LT(test::seconds(drop), 0.45f);
    EXPECT_EQ(vine.anim(), "atrapar");
    EXPECT_EQ(vine.contactDamage(), 0); // it bites instead

    // It rides on the player's legs wherever the player goes.
    arena.placePlayer(300, kHallFloor - 30);
    // One step takes it from column 10 to x 300 and 30 px up, so it is put on the player and does
    // not travel there.
    arena.step(vine);
    EXPECT_FLOAT_EQ(vine.centerX(), 300);
    EXPECT_FLOAT_EQ(vine.box.y + vine.box.h, kHallFloor - 30);

    // The wait between bites is the type's espera of 2 s. A third bite would fall at 6 s, so 5 s
    // stays clear of both neighbours.
    arena.seconds(vine, 5);
    EXPECT_EQ(arena.log.count(EnemyEvent::Bite), 2); // at 2 and 4 s
    EXPECT_TRUE(vine.latched);
}

// The 2.5 s start when the grip is lost, not when the vine is home again. The climb at 60 px/s
// runs inside that time, so climb and remaining wait are measured in turn and their sum is
// compared: a climb of 1.4 s would leave 1.1 s of hanging.
TEST(Strangler, AJumpShakesItOffAndItCannotDropAgainForTwoAndAHalfSeconds) {
    Arena arena;
    Enemy vine("enredadera", stranglerType(), 10, 1, 0.5);
    arena.placePlayer(vine.centerX(), kHallFloor);
    arena.stepUntil(vine, [](const Enemy& e) { return e.latched; });
    arena.senses.playerJumped = true;
    arena.step(vine);
    EXPECT_FALSE(vine.latched);
    EXPECT_EQ(vine.phase, kStranglerClimbing);
    EXPECT_EQ(arena.log.count(EnemyEvent::Bite), 0);

    const float from = vine.box.y;
    const int climb = arena.stepUntil(vine, [](const Enemy& e) { return e.phase == kStranglerHanging; });
    EXPECT_NEAR(test::seconds(climb), (from - vine.homeY) / 60.0f, 0.05f);
    // Home long before its rest is over, with the player still below.
    const int wait = arena.stepUntil(vine, [](const Enemy& e) { return e.phase == kStranglerDropping; });
    EXPECT_NEAR(test::seconds(climb + wait), 2.5f, 0.05f);
}

// One way to break the hold per round. A hit acts inside takeHit, with no step after it; losing
// sight of the player acts in the next step. Both leave the full 2.5 s on the cooldown, and the
// hit still costs its 3 points (100 to 97).
TEST(Strangler, LetsGoOfAHiddenPlayerOrWhenHit) {
    for (bool hit : {false, true}) {
        Arena arena;
        Enemy vine("enredadera", stranglerType(), 10, 1, 0.5);
        arena.placePlayer(vine.centerX(), kHallFloor);
        arena.stepUntil(vine, [](const Enemy& e) { return e.latched; });
        if (hit) {
            EXPECT_FALSE(vine.takeHit(3, 0, 0, DamageType::Slash, false));
            EXPECT_FLOAT_EQ(vine.hp, 97);
        } else {
            arena.senses.playerVisible = false;
            arena.step(vine);
        }
        EXPECT_FALSE(vine.latched) << hit;
        EXPECT_EQ(vine.phase, kStranglerClimbing) << hit;
        EXPECT_FLOAT_EQ(vine.cooldown, 2.5f) << hit;
    }
}

// A player 20 px to the side is near enough to set off the drop, but at 40 px the vine misses. It
// does not steer after its prey: it keeps its x, goes down to foot level, and pays the same rest
// as for a lost grip.
TEST(Strangler, MissesAPlayerWhoStepsAsideAndClimbsBack) {
    Arena arena;
    Enemy vine("enredadera", stranglerType(), 10, 1, 0.5);
    arena.placePlayer(vine.centerX() + 20, kHallFloor);
    arena.step(vine);
    ASSERT_EQ(vine.phase, kStranglerDropping);
    arena.placePlayer(vine.centerX() + 40, kHallFloor);
    const int drop = arena.stepUntil(vine, [](const Enemy& e) { return e.phase == kStranglerClimbing; });
    ASSERT_GT(drop, 0);
    EXPECT_FALSE(vine.latched);
    EXPECT_NEAR(vine.box.y + vine.box.h, kHallFloor, 1.0f); // down at the player's feet
    EXPECT_FLOAT_EQ(vine.box.x, vine.homeX);                // straight down its stem
    EXPECT_NEAR(vine.cooldown, 2.5f, 0.02f);
}

// The player stays below throughout, so the freeze alone holds the vine back: still hanging after
// 0.4 s of 0.5, dropping at 0.6. It is then killed in mid-drop, where a brain that went on running
// would show in y.
TEST(Strangler, FrozenOrDeadItHangsStill) {
    Arena arena;
    Enemy vine("enredadera", stranglerType(), 10, 1, 0.5);
    arena.placePlayer(vine.centerX(), kHallFloor);
    vine.freeze(0.5f);
    arena.seconds(vine, 0.4);
    EXPECT_EQ(vine.phase, kStranglerHanging);
    arena.seconds(vine, 0.2);
    EXPECT_EQ(vine.phase, kStranglerDropping);
    vine.dead = true;
    const float y = vine.box.y;
    arena.seconds(vine, 0.3);
    EXPECT_FLOAT_EQ(vine.box.y, y);
}

// ---------------------------------------------------------------- devourer, vein

TEST(GardenSmallFolk, DevourerHopsAndDrainsAndTheVeinNeverMovesNorHurts) {
    // Equal function pointers mean the devourer runs the hopper's own think and anim code, so a
    // change to the hopper changes both.
    const BehaviorOps& devourer = behaviorOps(EnemyBehavior::Devourer);
    const BehaviorOps& hopper = behaviorOps(EnemyBehavior::Hopper);
    EXPECT_TRUE(devourer.hop);
    EXPECT_EQ(devourer.think, hopper.think);
    EXPECT_EQ(devourer.anim, hopper.anim);
    Enemy slime("slime_devorador", baseType(EnemyBehavior::Devourer, 14, 11), 0.5);
    slime.onDamagedPlayer();
    EXPECT_TRUE(slime.hasEvent(EnemyEvent::Drain));

    EnemyType veinType = baseType(EnemyBehavior::Vein, 10, 12);
    // With danio_contacto at 4, a contactDamage() of 0 must come from the vein's behaviour and not
    // from a type that has nothing to deal.
    veinType.curacion = 3;
    veinType.danio_contacto = 4;
    Arena arena;
    Enemy vein("vena", veinType, 10, 6, 0.5);
    const float x = vein.box.x;
    for (float dx : {-30.0f, 0.0f, 30.0f}) {
        arena.placePlayer(vein.centerX() + dx, kHallFloor);
        arena.seconds(vein, 1);
        EXPECT_FLOAT_EQ(vein.box.x, x);
        EXPECT_EQ(vein.contactDamage(), 0);
    }
    EXPECT_EQ(arena.log.total(), 0);
}

// ---------------------------------------------------------------- golems

EnemyType golemType(EnemyBehavior behavior) {
    // One type serves both golems. The expuesto of 2 is the factor on blows while the ancient
    // golem lies exposed.
    EnemyType t = baseType(behavior, 22, 26);
    t.velocidad = 22;
    t.carga = 40;
    t.vision = 140;
    t.alcance = 18;
    t.preparacion = 0.7f;
    t.shotSpeed = 120;
    t.expuesto = 2;
    return t;
}

// The strike phase lasts several steps, so a blow is counted where the phase changes to
// kBruteStrike: chase, strike, strike, recover is one blow. The waves must match that count.
TEST(MossGolem, EveryBlowSendsOneShockWave) {
    Arena arena;
    Enemy golem("golem_musgo", golemType(EnemyBehavior::Golem), 10, 6, 0.5);
    arena.placePlayer(golem.centerX() + 20, kHallFloor);
    int strikes = 0;
    int previous = golem.phase;
    for (int i = 0; i < 600; ++i) {
        arena.step(golem);
        if (golem.phase == kBruteStrike && previous != kBruteStrike) ++strikes;
        previous = golem.phase;
    }
    // Keeps the equality below from passing as 0 == 0 when he never strikes.
    EXPECT_GE(strikes, 3);
    EXPECT_EQ(arena.log.count(EnemyEvent::Waves), strikes);
    Box box;
    golem.phase = kBruteStrike;
    golem.phaseTimer = 0.3f;
    EXPECT_TRUE(golem.attackBox(box));
}

TEST(AncientGolem, FightsAsABruteWithWavesUntilTwoThirdsThenRootsAndHatches) {
    Arena arena;
    Enemy golem("golem_ancestral", golemType(EnemyBehavior::AncientGolem), 10, 6, 0.5);
    EXPECT_EQ(golem.stage, kAncientGolemBrute);
    arena.placePlayer(golem.centerX() + 200, kHallFloor);
    arena.seconds(golem, 1);
    EXPECT_FALSE(golem.awake);
    EXPECT_FLOAT_EQ(golem.box.x, golem.homeX);

    arena.placePlayer(golem.centerX() + 20, kHallFloor);
    arena.seconds(golem, 3);
    EXPECT_TRUE(golem.awake);
    EXPECT_GE(arena.log.count(EnemyEvent::Waves), 1);

    // 66 of 100 is just under two thirds (66.7). With the log cleared first, the counts below
    // begin at the change of stage.
    golem.hp = 66;
    arena.log.clear();
    arena.step(golem);
    EXPECT_EQ(golem.stage, kAncientGolemRooted);
    EXPECT_EQ(arena.log.count(EnemyEvent::Hatch), 1);
    EXPECT_EQ(golem.anim(), "enraizado");

    // Never guarded, he stays rooted, sending a wave every 3.2 s.
    const float x = golem.box.x;
    arena.placePlayer(golem.centerX() - 100, kHallFloor);
    // Waves 3.2 s apart make three in 10 s, as a fourth would need 12.8 s. The hatch belongs to
    // the moment of rooting and must not repeat while the stage lasts.
    arena.seconds(golem, 10);
    EXPECT_EQ(golem.stage, kAncientGolemRooted);
    EXPECT_FLOAT_EQ(golem.box.x, x);
    EXPECT_EQ(arena.log.count(EnemyEvent::Waves), 3);
    EXPECT_EQ(arena.log.count(EnemyEvent::Hatch), 1);
    Box strike;
    EXPECT_FALSE(golem.attackBox(strike));
}

// A blow of 8 weighs differently in each state: 8 while rooted without a guard (60 to 52), 2 while
// guarded (52 to 50) and 16 when exposed (50 to 34).
TEST(AncientGolem, HisVeinsShieldHimAndTheirLossLaysHimOpen) {
    Arena arena;
    Enemy golem("golem_ancestral", golemType(EnemyBehavior::AncientGolem), 10, 6, 0.5);
    golem.awake = true;
    arena.placePlayer(golem.centerX() + 20, kHallFloor);
    golem.hp = 60;
    arena.steps(golem, 2);
    ASSERT_EQ(golem.stage, kAncientGolemRooted);

    golem.takeHit(8, 0, 0, DamageType::Slash, false); // not yet guarded: full damage
    EXPECT_FLOAT_EQ(golem.hp, 52);
    golem.guarded = true;
    // He runs for a while with the guard up, because a golem that was never guarded just stays
    // rooted; it is the loss of a guard that opens him.
    arena.seconds(golem, 1);
    golem.takeHit(8, 0, 0, DamageType::Slash, false);
    EXPECT_FLOAT_EQ(golem.hp, 50);
    EXPECT_EQ(golem.stage, kAncientGolemRooted);

    golem.guarded = false;
    arena.step(golem);
    EXPECT_EQ(golem.stage, kAncientGolemExposed);
    EXPECT_EQ(golem.phase, kBruteChase);
    EXPECT_EQ(golem.anim(), "expuesto");
    golem.takeHit(8, 0, 0, DamageType::Slash, false);
    EXPECT_FLOAT_EQ(golem.hp, 34);

    // A brute again, still with his waves.
    arena.log.clear();
    // The attack poses take over from the exposed one, and the log was cleared just above, so the
    // single wave belongs to this blow.
    const int windUp = arena.stepUntil(golem, [](const Enemy& e) { return e.phase == kBruteWindUp; });
    ASSERT_GT(windUp, 0);
    EXPECT_EQ(golem.anim(), "preparar");
    arena.stepUntil(golem, [](const Enemy& e) { return e.phase == kBruteStrike; });
    EXPECT_EQ(golem.anim(), "golpe");
    EXPECT_EQ(arena.log.count(EnemyEvent::Waves), 1);
}

} // namespace
} // namespace velmor
