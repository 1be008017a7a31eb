// The swordsman on the throne: waking, reading the player, his stages and
// the knock-down that stands in for his death.
#include "actors/brains/Trono.h"

#include "ZoneTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace velmor {
namespace {

using test::Arena;
using test::baseType;
using test::kHallFloor;

// The numbers the tests below count with: he wakes within 160 px, chases at 90 px/s, reaches 22 px
// and is 18 x 30 px large, and baseType gives him 100 hp. A change here shifts the distances at
// which the tests must place the player.
EnemyType firstType() {
    EnemyType t = baseType(EnemyBehavior::TheFirst, 18, 30);
    t.velocidad = 40;
    t.carga = 90;
    t.vision = 160;
    t.alcance = 22;
    t.preparacion = 0.55f;
    t.invocar_max = 2;
    return t;
}

constexpr int kThroneCell = 20;
// The middle of cell 20 at 16 px a cell: 20 * 16 + 8 = 328. Distances from the throne are measured
// from here to his centre.
constexpr float kThroneX = kThroneCell * 16 + 8;

// Awake and standing, his stand-up over, the player placed dx from him.
Enemy standing(Arena& arena, float dx, int stage = 1) {
    // The state is set by hand to skip the waking, with hp to fit the stage, since falling hp
    // opens the next one: 66 in the first stage starts the second. The closing step already lets
    // him act, so with the player within reach he comes back in the middle of an attack instead of
    // the chase.
    Enemy e("primero", firstType(), kThroneCell, 6, 0.5);
    e.hp = stage == 1 ? 100.0f : stage == 2 ? 60.0f : 30.0f;
    e.stage = stage;
    e.awake = true;
    e.phase = kBruteChase;
    arena.placePlayer(e.centerX() + dx, kHallFloor);
    arena.step(e);
    return e;
}

// The kinds of attack he chooses, in order, over the given time.
std::vector<int> attacksChosen(Arena& arena, Enemy& e, double seconds) {
    std::vector<int> chosen;
    // A choice is the step on which he leaves the chase. The wind-up after a feint starts from the
    // feint and not from the chase, so the pair counts once, as a feint.
    int previous = e.phase;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        arena.step(e);
        if (previous == kBruteChase && e.phase != kBruteChase) chosen.push_back(e.phase);
        previous = e.phase;
    }
    return chosen;
}

TEST(TheFirst, SitsHarmlessUntilThePlayerComesNearThenStandsUp) {
    Arena arena;
    Enemy first("primero", firstType(), kThroneCell, 6, 0.5);
    EXPECT_EQ(first.stage, 1);
    EXPECT_EQ(first.phase, kFirstSeated);
    EXPECT_EQ(first.anim(), "sentado");
    EXPECT_EQ(first.contactDamage(), 0);
    // At 170 px the player is outside the sight of 160, and a whole second changes nothing; at 150
    // px a single step wakes him. Seated he does no contact damage, but while standing up, which
    // takes 0.55 s, he already has the 2 of his type.
    arena.placePlayer(kThroneX + 170, kHallFloor);
    arena.seconds(first, 1);
    EXPECT_EQ(first.phase, kFirstSeated);
    arena.placePlayer(kThroneX + 150, kHallFloor);
    arena.step(first);
    EXPECT_TRUE(first.awake);
    EXPECT_EQ(first.phase, kBruteRecover);
    EXPECT_EQ(first.contactDamage(), 2);
    const int up = arena.stepUntil(first, [](const Enemy& e) { return e.phase == kBruteChase; });
    EXPECT_NEAR(test::seconds(up), 0.55f, 0.03f);
    arena.step(first);
    EXPECT_FLOAT_EQ(first.vx, 90);
    EXPECT_EQ(first.anim(), "caminar");

    Enemy sleeper("primero", firstType(), kThroneCell, 6, 0.5);
    sleeper.takeHit(5, 0, 0, DamageType::Slash, false); // a blow wakes him too
    EXPECT_TRUE(sleeper.awake);
    EXPECT_EQ(sleeper.phase, kBruteRecover);
    EXPECT_FLOAT_EQ(sleeper.hp, 95);
}

TEST(TheFirst, NoBlowKillsHim) {
    struct Case {
        int stage;
        bool guarded;
        float hp, blow;
        float hpAfter;
        int phase;
    };
    // In the first two stages a deadly blow leaves 1 hp and he fights on; in the third it leaves 1
    // hp and knocks him down. Hp already below 1 is not raised, so 0.5 stays 0.5. A guarded hit
    // counts a quarter: 100 takes 25, so 60 becomes 35, and 20 stops at 1.
    const Case cases[] = {
        {1, false, 100, 500, 1, kBruteChase},    {1, false, 0.5f, 10, 0.5f, kBruteChase},
        {2, false, 60, 500, 1, kBruteChase},     {2, true, 60, 100, 35, kBruteChase},
        {2, true, 20, 100, 1, kBruteChase},      {3, false, 30, 500, 1, kFirstDown},
        {3, false, 0.5f, 500, 0.5f, kFirstDown}, {3, false, 30, 10, 20, kBruteChase},
    };
    for (const Case& c : cases) {
        Enemy e("primero", firstType(), 0.5);
        e.box = {200, 82, 18, 30};
        e.awake = true;
        e.stage = c.stage;
        e.phase = kBruteChase;
        e.guarded = c.guarded;
        e.hp = c.hp;
        EXPECT_FALSE(e.takeHit(c.blow, 300, 1, DamageType::Slash, true));
        EXPECT_FLOAT_EQ(e.hp, c.hpAfter) << c.stage << " " << c.hp << " " << c.blow;
        EXPECT_FALSE(e.dead);
        EXPECT_EQ(e.phase, c.phase);
        if (c.phase == kFirstDown) {
            EXPECT_FLOAT_EQ(e.vx, -69); // pushed away from the blow
        }
    }
}

TEST(TheFirst, InHisFirstStageHeTurnsArrowsAsideFromTheFront) {
    struct Case {
        const char* name;
        DamageType type;
        bool fromFront;
        int phase;
        bool lands;
    };
    // He faces right with his box at x 200 to 218, so a blow from 300 comes from the front and one
    // from 100 from behind. Frontal arrows are turned aside while he chases or winds up but land
    // during a strike or a lunge. BlockHint is expected exactly when the hit does no harm.
    const Case cases[] = {{"arrow, front", DamageType::Arrow, true, kBruteChase, false},
                          {"arrow, behind", DamageType::Arrow, false, kBruteChase, true},
                          {"arrow while striking", DamageType::Arrow, true, kBruteStrike, true},
                          {"arrow while lunging", DamageType::Arrow, true, kFirstLunge, true},
                          {"arrow, winding up", DamageType::Arrow, true, kBruteWindUp, false},
                          {"sword, front", DamageType::Slash, true, kBruteChase, true}};
    for (const Case& c : cases) {
        Enemy e("primero", firstType(), 0.5);
        e.box = {200, 82, 18, 30};
        e.awake = true;
        e.phase = c.phase;
        e.facing = 1;
        e.takeHit(5, c.fromFront ? 300.0f : 100.0f, 0, c.type, false);
        EXPECT_FLOAT_EQ(e.hp, c.lands ? 95.0f : 100.0f) << c.name;
        EXPECT_EQ(e.hasEvent(EnemyEvent::BlockHint), !c.lands) << c.name;
    }
    // The same frontal arrow during the chase lands one stage later.
    Enemy later("primero", firstType(), 0.5);
    later.stage = 2;
    later.phase = kBruteChase;
    later.facing = 1;
    later.box = {200, 82, 18, 30};
    later.takeHit(5, 300, 0, DamageType::Arrow, false);
    EXPECT_FLOAT_EQ(later.hp, 95);
}

TEST(TheFirst, EveryThirdPlainAttackStartsWithAFeint) {
    Arena arena;
    Enemy first = standing(arena, 60);
    // With the player kept at the same spot he chooses one plain attack after another for 8 s. The
    // count starts at 0 and a feint comes at 0 and at 3, which gives feint, wind-up, wind-up,
    // feint. Tests that need a plain wind-up set counter to 1 for this reason.
    const std::vector<int> chosen = attacksChosen(arena, first, 8);
    ASSERT_GE(chosen.size(), 4u);
    EXPECT_EQ(chosen[0], kFirstFeint);
    EXPECT_EQ(chosen[1], kBruteWindUp);
    EXPECT_EQ(chosen[2], kBruteWindUp);
    EXPECT_EQ(chosen[3], kFirstFeint);
}

TEST(TheFirst, AFeintThenTheBlowAndItsTiming) {
    Arena arena;
    // At 20 px the player is inside the reach of 22, so the step taken inside standing has already
    // begun the feint.
    Enemy first = standing(arena, 20);
    ASSERT_EQ(first.phase, kFirstFeint);
    EXPECT_EQ(first.anim(), "finta");
    struct Stage {
        int phase;
        const char* anim;
        float seconds;
    };
    const Stage sequence[] = {{kFirstFeint, "finta", 0.28f},
                              {kBruteWindUp, "preparar", 0.16f},
                              {kBruteStrike, "golpe", 0.32f},
                              {kBruteRecover, "idle", 0.55f}};
    // Each round starts at the step on which the last phase ended, so the times form a chain: 0.28
    // + 0.16 + 0.32 + 0.55, about 1.3 s from the feint back to the chase. The tolerance of 0.03 s
    // is just under two steps.
    for (const Stage& s : sequence) {
        ASSERT_EQ(first.phase, s.phase);
        EXPECT_EQ(first.anim(), s.anim);
        const int phase = s.phase;
        const int n = arena.stepUntil(first, [phase](const Enemy& e) { return e.phase != phase; });
        EXPECT_NEAR(test::seconds(n), s.seconds, 0.03f) << s.anim;
    }
    EXPECT_EQ(first.phase, kBruteChase);
}

TEST(TheFirst, AShieldHeldTooLongDrawsTheUnblockableLunge) {
    Arena arena;
    // From 120 px he needs time to walk up, and with the shield raised all the while blockTime can
    // grow past 0.6 s before he is close enough for a plain attack.
    Enemy first = standing(arena, 120);
    first.counter = 1; // the next plain attack would not be a feint
    arena.senses.playerBlocking = true;
    const int reach = arena.stepUntil(first, [](const Enemy& e) { return e.phase != kBruteChase; });
    ASSERT_GT(reach, 0);
    ASSERT_GE(first.blockTime, 0.6f);
    EXPECT_EQ(first.phase, kFirstLunge);
    EXPECT_TRUE(first.unblockableStrike());
    EXPECT_EQ(first.anim(), "estocada");
    arena.step(first);
    Box lunge;
    ASSERT_TRUE(first.attackBox(lunge));
    // The lunge's box is 0.8 of his reach wide, 17.6 px, and starts 2 px inside his front edge at
    // box.x + 18, so it overlaps his own box a little.
    EXPECT_FLOAT_EQ(lunge.w, 0.8f * 22);
    EXPECT_FLOAT_EQ(lunge.h, 12);
    EXPECT_FLOAT_EQ(lunge.y, first.box.y + 6);
    EXPECT_FLOAT_EQ(lunge.x, first.box.x + 18 - 2);
    const int n = arena.stepUntil(first, [](const Enemy& e) { return e.phase != kFirstLunge; });
    // One step of the lunge was spent before its box was read, hence n + 1.
    EXPECT_NEAR(test::seconds(n + 1), 0.3f, 0.05f);
    EXPECT_FALSE(first.unblockableStrike());

    // Blocking only briefly is not enough.
    Arena brief;
    Enemy other = standing(brief, 60);
    other.counter = 1;
    // The shield is up for 20 of the 30 steps, a third of a second, little more than half of the
    // 0.6 s that draw the lunge.
    for (int i = 0; i < 30; ++i) {
        brief.senses.playerBlocking = i < 20;
        brief.step(other);
    }
    EXPECT_LT(other.blockTime, 0.6f);
    EXPECT_NE(other.phase, kFirstLunge);
}

TEST(TheFirst, JumpsOrAPlayerAboveDrawTheHighAttack) {
    struct Case {
        const char* name;
        int jumps; // a quarter of a second apart
        float rise;
        int chosen;
    };
    // Each jump counts 1 and the count fades by 0.3 a second, so it takes a
    // third quick jump to pass 2.
    const Case cases[] = {
        {"standing still", 0, 0, kBruteWindUp},  {"one jump", 1, 0, kBruteWindUp},
        {"two quick jumps", 2, 0, kBruteWindUp}, {"three quick jumps", 3, 0, kFirstHighWindUp},
        {"just level", 0, 27, kBruteWindUp},     {"on a step above", 0, 30, kFirstHighWindUp}};
    for (const Case& c : cases) {
        Arena arena;
        Enemy first = standing(arena, 150);
        first.counter = 1;
        arena.placePlayer(first.centerX() + 150, kHallFloor - c.rise);
        for (int j = 0; j < c.jumps; ++j) {
            arena.senses.playerJumped = true;
            arena.step(first);
            if (j + 1 < c.jumps) arena.steps(first, 14);
        }
        // Set again right before the choice, so that a plain attack would show as a wind-up and
        // not as a feint, whatever the steps above did to the count.
        first.counter = 1;
        const int n = arena.stepUntil(first, [](const Enemy& e) { return e.phase != kBruteChase; });
        ASSERT_GT(n, 0) << c.name;
        EXPECT_EQ(first.phase, c.chosen) << c.name;
    }

    Arena arena;
    Enemy first = standing(arena, 60);
    first.jumpScore = 3;
    arena.stepUntil(first, [](const Enemy& e) { return e.phase != kBruteChase; });
    ASSERT_EQ(first.phase, kFirstHighWindUp);
    EXPECT_EQ(first.anim(), "preparar_alto");
    const int windUp = arena.stepUntil(first, [](const Enemy& e) { return e.phase == kFirstHighStrike; });
    EXPECT_NEAR(test::seconds(windUp), 0.55f, 0.03f);
    EXPECT_EQ(first.anim(), "golpe_alto");
    Box high;
    ASSERT_TRUE(first.attackBox(high));
    // The box begins 26 px above his head and is 44 high, so it covers the air over him and the
    // upper 18 of his 30 px. Facing right it starts at box.x + 18 - 2 and facing left at box.x -
    // 22 + 2, the same overlap of 2 px mirrored.
    EXPECT_FLOAT_EQ(high.w, 22);
    EXPECT_FLOAT_EQ(high.h, 44);
    EXPECT_FLOAT_EQ(high.y, first.box.y - 26);
    EXPECT_FLOAT_EQ(high.x, first.box.x + 16);
    first.facing = -1;
    ASSERT_TRUE(first.attackBox(high));
    EXPECT_FLOAT_EQ(high.x, first.box.x - 20);
    first.facing = 1;
    const int strike = arena.stepUntil(first, [](const Enemy& e) { return e.phase == kBruteRecover; });
    EXPECT_NEAR(test::seconds(strike), kFirstHighStrikeTime, 0.03f);
}

TEST(TheFirst, InHisFirstStageHeLungesAtAnArcherFarAway) {
    Arena arena;
    Enemy first = standing(arena, 150);
    arena.senses.playerShot = true;
    arena.step(first);
    EXPECT_EQ(first.phase, kBruteChase); // one arrow is not enough
    // Raised again because Arena::step clears the flag after each step; the second shot is the one
    // that makes him lunge.
    arena.senses.playerShot = true;
    arena.step(first);
    EXPECT_EQ(first.phase, kFirstLunge);
    arena.step(first);
    EXPECT_FLOAT_EQ(first.vx, 90 * 3.2f);
    const int n = arena.stepUntil(first, [](const Enemy& e) { return e.phase != kFirstLunge; });
    EXPECT_NEAR(test::seconds(n + 1), 0.55f, 0.05f);
}

TEST(TheFirst, SecondStageFlamesSurgeAndHeHoldsHisThrone) {
    Arena arena;
    Enemy first = standing(arena, 20);
    // 66 of 100 hp opens the second stage on the next step. That step also raises the first surge,
    // from which the 1.5 s until another one count.
    first.hp = 66;
    arena.step(first);
    EXPECT_EQ(first.stage, 2);
    EXPECT_EQ(arena.log.count(EnemyEvent::FlameSurge), 1);
    EXPECT_EQ(first.phase, kBruteRecover); // already at his throne

    // Flames answer his wounds, at most once every 1.5 s: of eight hits
    // 0.6 s apart, the fourth and the seventh.
    arena.steps(first, 2);
    arena.log.clear();
    // The hits fall at about 0, 0.6, 1.2 and 1.8 s and so on after the stage's own surge, so 1.2
    // is too soon and 1.8, index 3, is answered. The next needs 3.3 s, which 3.6, index 6, is the
    // first to pass. The event is read before stepping, because a step clears it.
    std::vector<int> surges;
    for (int i = 0; i < 8; ++i) {
        first.takeHit(1, arena.playerCenterX(), 0, DamageType::Slash, false);
        if (first.hasEvent(EnemyEvent::FlameSurge)) surges.push_back(i);
        arena.seconds(first, 0.6);
    }
    EXPECT_EQ(surges, (std::vector<int>{3, 6}));
    EXPECT_FLOAT_EQ(first.hp, 58);

    // The player far off: he walks out no further than his throne's 64 px.
    arena.placePlayer(kThroneX + 150, kHallFloor);
    arena.seconds(first, 4);
    EXPECT_LE(first.centerX() - kThroneX, 64 + 8 + 2);
    EXPECT_GE(first.centerX() - kThroneX, 64 - 8);
    EXPECT_FLOAT_EQ(first.vx, 0);
}

TEST(TheFirst, WalksBackToHisThroneWhenTheFlamesRise) {
    Arena arena;
    Enemy first = standing(arena, 100);
    arena.seconds(first, 0.5); // chases out
    const float out = first.centerX();
    ASSERT_GT(out - kThroneX, 30);
    first.hp = 60;
    arena.step(first);
    ASSERT_EQ(first.phase, kFirstToThrone);
    EXPECT_EQ(first.facing, -1);
    const int back = arena.stepUntil(first, [](const Enemy& e) { return e.phase != kFirstToThrone; });
    // The walk ends 6 px from the throne: from 45 px out it is 39 px at 90 px/s, about 0.43 s.
    EXPECT_NEAR(test::seconds(back), (out - kThroneX - 6) / 90.0f, 0.05f);
    EXPECT_LE(std::fabs(first.centerX() - kThroneX), 6.0f);
    EXPECT_EQ(first.phase, kBruteRecover);
}

TEST(TheFirst, KnockedDownHeCanBeDrivenFromHisThroneAndCrawlsBackToRise) {
    Arena arena;
    Enemy first = standing(arena, 30, 3);
    first.takeHit(100, kThroneX + 20, 0, DamageType::Slash, false);
    ASSERT_EQ(first.phase, kFirstDown);
    EXPECT_FLOAT_EQ(first.hp, 1);
    EXPECT_EQ(first.contactDamage(), 0);
    EXPECT_EQ(first.anim(), "huesos");

    // Blows while down do no harm; blunt ones and gusts push him.
    first.takeHit(5, kThroneX - 20, 0, DamageType::Slash, false);
    EXPECT_FLOAT_EQ(first.hp, 1);
    first.takeHit(5, kThroneX - 20, 0, DamageType::Blunt, false);
    EXPECT_FLOAT_EQ(first.vx, 230);
    EXPECT_FLOAT_EQ(first.vy, -120);
    EXPECT_FLOAT_EQ(first.hp, 1);
    arena.seconds(first, 1);
    // The gust starts 20 px left of where he lies now, not of the throne, so it drives him further
    // to the right.
    first.takeHit(5, first.centerX() - 20, 0, DamageType::Wind, false);
    arena.seconds(first, 1.5);
    EXPECT_GT(first.centerX() - kThroneX, 48);
    EXPECT_TRUE(first.fallenAway());
    EXPECT_FLOAT_EQ(first.vx, -24); // crawling home

    const int crawl = arena.stepUntil(first, [](const Enemy& e) { return !e.fallenAway(); });
    ASSERT_GT(crawl, 0);
    // Being no longer fallen away and starting to rise are two moments, more than 0.85 s apart,
    // and when he rises he is about 24 px from the throne at most.
    const int lie = arena.stepUntil(first, [](const Enemy& e) { return e.phase == kFirstGettingUp; });
    EXPECT_LE(std::fabs(first.centerX() - kThroneX), 24.5f);
    EXPECT_GT(test::seconds(lie), 0.85f);
    EXPECT_EQ(first.anim(), "rearmar");
    first.takeHit(50, kThroneX - 40, 0, DamageType::Slash, false);
    EXPECT_FLOAT_EQ(first.hp, 1);
    const int rise = arena.stepUntil(first, [](const Enemy& e) { return e.phase != kFirstGettingUp; });
    EXPECT_NEAR(test::seconds(rise), 0.6f, 0.03f);
    // Rising gives him back the 30 hp that standing set for this stage, and he goes through the
    // recovery phase before he fights again.
    EXPECT_FLOAT_EQ(first.hp, 30);
    EXPECT_EQ(first.phase, kBruteRecover);
}

} // namespace
} // namespace velmor
