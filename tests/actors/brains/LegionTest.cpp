// The barracks: the lancer's charge, the bearer's and drummer's distance, and
// the general behind his escort and his shield.
#include "actors/brains/Legion.h"

#include "ZoneTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Arena;
using test::baseType;
using test::kHallFloor;

// ---------------------------------------------------------------- lancer

EnemyType lancerType() {
    EnemyType t = baseType(EnemyBehavior::Lancer, 14, 22);
    t.velocidad = 26;
    t.carga = 150;
    t.vision = 160;
    return t;
}

// The player is 80 px away, well inside the vision of 160, so facing is all that hides him. The
// alert lifts that limit: in one step the lancer turns round, stops and begins its wind-up.
TEST(Lancer, DoesNotSeeBehindItsBackUnlessAlerted) {
    Arena arena;
    Enemy lancer("lancero", lancerType(), 20, 6, 0.5);
    lancer.facing = 1;
    arena.placePlayer(lancer.centerX() - 80, kHallFloor);
    arena.steps(lancer, 30);
    EXPECT_EQ(lancer.phase, kLancerWatch);
    EXPECT_FALSE(lancer.awake);
    EXPECT_FLOAT_EQ(lancer.vx, 13); // patrolling on at half speed, away from the player

    lancer.alerted = true;
    arena.step(lancer);
    EXPECT_EQ(lancer.phase, kLancerWindUp);
    EXPECT_EQ(lancer.facing, -1);
    EXPECT_FLOAT_EQ(lancer.vx, 0);
}

// Follows one full cycle: 0.6 s of wind-up, 1.8 s of charge at 150 px/s (270 px) and 0.9 s of
// rest. The hall needs that much free floor to the right of column 10, or the charge would end
// early.
TEST(Lancer, LowersItsLanceChargesStraightAndRests) {
    Arena arena;
    Enemy lancer("lancero", lancerType(), 10, 6, 0.5);
    lancer.facing = 1;
    arena.placePlayer(lancer.centerX() + 120, kHallFloor);
    arena.steps(lancer, 2);
    ASSERT_EQ(lancer.phase, kLancerWindUp);
    EXPECT_EQ(lancer.anim(), "preparar");
    Box tip;
    EXPECT_FALSE(lancer.attackBox(tip));
    const int windUp = arena.stepUntil(lancer, [](const Enemy& e) { return e.phase == kLancerCharge; });
    EXPECT_NEAR(test::seconds(windUp), 0.6f, 0.03f);

    // The player steps behind it: the charge does not turn.
    arena.placePlayer(lancer.centerX() - 50, kHallFloor);
    arena.step(lancer);
    EXPECT_FLOAT_EQ(lancer.vx, 150);
    EXPECT_EQ(lancer.anim(), "embestir");
    // The tip is a box 10 px long that starts at the lancer's front edge, 14 px being its width.
    // It covers the middle half of the 22 px height, from 5.5 down to 16.5.
    ASSERT_TRUE(lancer.attackBox(tip));
    EXPECT_FLOAT_EQ(tip.x, lancer.box.x + 14);
    EXPECT_FLOAT_EQ(tip.w, 10);
    EXPECT_FLOAT_EQ(tip.y, lancer.box.y + 5.5f);
    EXPECT_FLOAT_EQ(tip.h, 11);

    const float start = lancer.box.x;
    const int charge = arena.stepUntil(lancer, [](const Enemy& e) { return e.phase == kLancerRest; });
    EXPECT_NEAR(test::seconds(charge), 1.8f, 0.04f);
    EXPECT_NEAR(lancer.box.x - start, 150 * 1.8f, 8.0f);
    // The facing is locked from the charge into the start of the rest, though the player has been
    // behind since the charge began; the turn shows when the rest is over.
    EXPECT_EQ(lancer.facing, 1);
    EXPECT_FALSE(lancer.attackBox(tip));
    const int rest = arena.stepUntil(lancer, [](const Enemy& e) { return e.phase == kLancerWatch; });
    EXPECT_NEAR(test::seconds(rest), 0.9f, 0.03f);
    EXPECT_EQ(lancer.facing, -1); // turned back to the player
}

// Cutting columns 0 to 5 out of both floor rows puts the edge at x 96. From column 12 that is
// about 96 px of run, or 0.64 s at 150 px/s, so a rest reached within 1 s can't come from the full
// 1.8 s charge. One pixel of overhang is allowed.
TEST(Lancer, ChargeStopsAtTheEdgeAndTheTipPointsLeftWhenFacingLeft) {
    std::vector<std::string> rows = test::openHall();
    rows[7].replace(0, 6, "......");
    rows[8].replace(0, 6, "......");
    Arena arena(rows);
    Enemy lancer("lancero", lancerType(), 12, 6, 0.5);
    lancer.facing = -1;
    arena.placePlayer(lancer.centerX() - 100, kHallFloor);
    arena.stepUntil(lancer, [](const Enemy& e) { return e.phase == kLancerCharge; });
    arena.step(lancer);
    Box tip;
    ASSERT_TRUE(lancer.attackBox(tip));
    EXPECT_FLOAT_EQ(tip.x + tip.w, lancer.box.x);
    const int charge = arena.stepUntil(lancer, [](const Enemy& e) { return e.phase == kLancerRest; });
    EXPECT_LT(test::seconds(charge), 1.0f);
    EXPECT_GE(lancer.box.x, 6 * 16.0f - 1);
    EXPECT_FLOAT_EQ(lancer.box.y + lancer.box.h, kHallFloor); // did not run off
}

// ---------------------------------------------------------------- bearer, drummer

EnemyType auraType(EnemyBehavior behavior) {
    EnemyType t = baseType(behavior, 12, 24);
    t.velocidad = 24;
    t.vision = 140;
    return t;
}

// Below 63 px the keeper backs away, above 117 it closes in, and between them it stands. With the
// player 40 px to the right it walks left (-24); at 130 px it walks right (24). It faces the
// player even while backing off. The cases stay inside the vision of 140.
TEST(AuraKeepers, BearerAndDrummerKeepSixtyThreeToOneHundredSeventeenPixels) {
    struct Case {
        float dx;
        float vx;
    };
    const Case cases[] = {{40, -24}, {-40, 24}, {62, -24}, {90, 0}, {-116, 0}, {130, 24}, {-135, -24}};
    for (EnemyBehavior behavior : {EnemyBehavior::StandardBearer, EnemyBehavior::Drummer}) {
        for (const Case& c : cases) {
            Arena arena;
            Enemy e("soldado", auraType(behavior), 20, 6, 0.5);
            arena.placePlayer(e.centerX() + c.dx, kHallFloor);
            arena.steps(e, 2);
            EXPECT_FLOAT_EQ(e.vx, c.vx) << behaviorKeyword(behavior) << " " << c.dx;
            EXPECT_EQ(e.facing, c.dx < 0 ? -1 : 1);
            EXPECT_TRUE(e.awake);
        }
    }
}

// From 20 px the bearer has 43 px to gain, about 1.8 s at 24 px/s, so 3 s is enough to reach the
// near limit and stop. The patrol speed is taken without its sign, since either direction will do.
TEST(AuraKeepers, BacksOffAnApproachingPlayerAndPatrolsSlowlyUnseen) {
    Arena arena;
    Enemy bearer("portaestandarte", auraType(EnemyBehavior::StandardBearer), 20, 6, 0.5);
    arena.placePlayer(bearer.centerX() + 20, kHallFloor);
    arena.seconds(bearer, 3);
    const float gap = std::fabs(bearer.centerX() - arena.playerCenterX());
    EXPECT_GE(gap, 63);
    EXPECT_LE(gap, 66);
    EXPECT_EQ(bearer.anim(), "idle");

    arena.hidePlayer();
    arena.steps(bearer, 2);
    EXPECT_FLOAT_EQ(std::fabs(bearer.vx), 24 * 0.3f);
    EXPECT_EQ(bearer.anim(), "caminar");
}

// ---------------------------------------------------------------- general

EnemyType generalType() {
    EnemyType t = baseType(EnemyBehavior::General, 18, 28);
    t.velocidad = 40;
    t.carga = 70;
    t.vision = 200;
    t.alcance = 18;
    t.preparacion = 0.5f;
    t.espera = 2;
    t.invocar_max = 2;
    return t;
}

// Takes one step with the player placed and no guard set. The arena comes by reference because the
// caller goes on stepping the general against the same player.
Enemy awakeGeneral(Arena& arena, int cellX, float playerDx) {
    Enemy general("general", generalType(), cellX, 6, 0.5);
    arena.placePlayer(general.centerX() + playerDx, kHallFloor);
    arena.step(general);
    return general;
}

TEST(General, WakesToAPlayerInSightAndCommandsWhileGuarded) {
    Arena arena;
    Enemy general("general", generalType(), 10, 6, 0.5);
    EXPECT_EQ(general.stage, kGeneralCommanding);
    arena.placePlayer(general.centerX() + 250, kHallFloor);
    // Set before the first step: a general who commands without a guard steps down to fight.
    general.guarded = true;
    arena.seconds(general, 1);
    EXPECT_FALSE(general.awake);

    arena.placePlayer(general.centerX() + 150, kHallFloor);
    arena.step(general);
    ASSERT_TRUE(general.awake);
    EXPECT_EQ(general.anim(), "mandar");
    // He summons every "espera" seconds, the first after the half wait he
    // starts with.
    arena.seconds(general, 5.05);
    // Three summons go past the invocar_max of 2, so that limit does not hold back the event
    // itself.
    EXPECT_EQ(arena.log.count(EnemyEvent::Summon), 3);
    EXPECT_FLOAT_EQ(general.vx, 0);
    EXPECT_EQ(general.facing, 1);

    // Four blows of 30 add up to 120, more than his 100 points, so the guard must stop each of
    // them in full, even from behind. The events are cleared by hand, or the hint of one blow
    // would satisfy the check for the next.
    for (DamageType type : {DamageType::Slash, DamageType::Blunt, DamageType::Fire, DamageType::Arrow}) {
        general.takeHit(30, general.centerX() - 20, 1, type, true);
        EXPECT_TRUE(general.hasEvent(EnemyEvent::BlockHint));
        general.events = 0;
    }
    EXPECT_FLOAT_EQ(general.hp, 100);

    general.guarded = false;
    arena.step(general);
    EXPECT_EQ(general.stage, kGeneralFighting);
    EXPECT_EQ(general.phase, kBruteChase);
    // Without the guard his back is open, and the blow costs its full 10.
    general.takeHit(10, general.centerX() - 20, 1, DamageType::Slash, false); // from behind
    EXPECT_FLOAT_EQ(general.hp, 90);
}

// The shield works while he chases or recovers and is down while he winds up or strikes, so his
// own attack is the moment to hit him from the front. Both facings are tried because front is
// relative: with his centre at 209, it is x 239 facing right and x 179 facing left.
TEST(General, HisShieldTakesFrontalBlowsExceptWhileHeAttacks) {
    struct Case {
        const char* name;
        int phase;
        bool fromFront;
        bool lands;
    };
    const Case cases[] = {{"front, chasing", kBruteChase, true, false},
                          {"behind, chasing", kBruteChase, false, true},
                          {"front, winding up", kBruteWindUp, true, true},
                          {"front, striking", kBruteStrike, true, true},
                          {"front, recovering", kBruteRecover, true, false}};
    for (int facing : {1, -1}) {
        for (const Case& c : cases) {
            Enemy general("general", generalType(), 0.5);
            general.box = {200, 84, 18, 28};
            general.stage = kGeneralFighting;
            general.awake = true;
            general.phase = c.phase;
            general.facing = facing;
            const float front = general.centerX() + facing * 30.0f;
            const float back = general.centerX() - facing * 30.0f;
            general.takeHit(10, c.fromFront ? front : back, 1, DamageType::Slash, false);
            EXPECT_FLOAT_EQ(general.hp, c.lands ? 90.0f : 100.0f) << c.name << " " << facing;
            EXPECT_EQ(general.hasEvent(EnemyEvent::BlockHint), !c.lands) << c.name;
            if (!c.lands) {
                EXPECT_EQ(general.anim(), "bloquear");
                // The aim field times the blocking pose: at 0.3 s the pose still shows after 0.25
                // s and is gone after 0.35, as the next test checks.
                EXPECT_FLOAT_EQ(general.aim, 0.3f);
                EXPECT_FLOAT_EQ(general.flash, 0.05f);
            }
        }
    }
}

TEST(General, BlockingPoseLastsAFewTenthsAndHeFightsAsABrute) {
    Arena arena;
    // At 100 px the player is far outside his reach of 18, so he is still chasing, with the shield
    // up, when the blow comes.
    Enemy general = awakeGeneral(arena, 10, 100);
    arena.steps(general, 3); // commanding without an escort: he steps down
    ASSERT_EQ(general.stage, kGeneralFighting);
    general.takeHit(10, arena.playerCenterX(), 1, DamageType::Slash, false);
    arena.seconds(general, 0.25);
    EXPECT_EQ(general.anim(), "bloquear");
    arena.seconds(general, 0.1);
    EXPECT_NE(general.anim(), "bloquear");

    const int reach = arena.stepUntil(general, [](const Enemy& e) { return e.phase == kBruteWindUp; });
    ASSERT_GT(reach, 0);
    EXPECT_EQ(general.anim(), "preparar");
    const int windUp = arena.stepUntil(general, [](const Enemy& e) { return e.phase == kBruteStrike; });
    EXPECT_NEAR(test::seconds(windUp), 0.5f, 0.03f);
    Box strike;
    EXPECT_TRUE(general.attackBox(strike));
}

TEST(General, AtAThirdOfHisHealthHeRaisesTheAlarmAndActsFaster) {
    Arena arena;
    Enemy general = awakeGeneral(arena, 10, 16);
    arena.steps(general, 2);
    ASSERT_EQ(general.stage, kGeneralFighting);
    // 33 of 100 is just under a third (33.3). The alarm goes with the change of stage, so the next
    // step must not raise it again.
    general.hp = 33;
    arena.step(general);
    EXPECT_EQ(general.stage, kGeneralEnraged);
    EXPECT_EQ(arena.log.count(EnemyEvent::Alarm), 1);
    arena.step(general);
    EXPECT_EQ(arena.log.count(EnemyEvent::Alarm), 1);

    // Timed from a fresh wind-up.
    arena.stepUntil(general, [](const Enemy& e) { return e.phase == kBruteRecover; });
    arena.stepUntil(general, [](const Enemy& e) { return e.phase == kBruteWindUp; });
    // Rage divides his times by 1.35: the wind-up falls from 0.5 s to about 0.37, the strike from
    // 0.32 s to about 0.24.
    const int windUp = arena.stepUntil(general, [](const Enemy& e) { return e.phase == kBruteStrike; });
    EXPECT_NEAR(test::seconds(windUp), 0.5f / 1.35f, 0.03f);
    const int strike = arena.stepUntil(general, [](const Enemy& e) { return e.phase == kBruteRecover; });
    EXPECT_NEAR(test::seconds(strike), 0.32f / 1.35f, 0.03f);
}

// The ledge fills row 4 up to x 192, 48 px above the hall floor. From column 5 he has about 112 px
// to walk before he is clear of it, 2.8 s at 40 px/s, which leaves over a second of the 4 s for
// the fall. Unlike the lancer, he does not stop at the edge.
TEST(General, FollowsAPlayerWhoDropsBelowHimOffTheLedge) {
    std::vector<std::string> rows = test::openHall();
    rows[4].replace(0, 12, std::string(12, '#'));
    Arena arena(rows);
    Enemy general("general", generalType(), 5, 3, 0.5);
    general.awake = true;
    general.stage = kGeneralFighting;
    arena.placePlayer(16 * 16, kHallFloor);
    arena.steps(general, 2);
    EXPECT_FLOAT_EQ(general.vx, 40); // walking speed, not his charge
    arena.seconds(general, 4);
    EXPECT_FLOAT_EQ(general.box.y + general.box.h, kHallFloor);
}

} // namespace
} // namespace velmor
