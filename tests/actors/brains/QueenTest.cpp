// The queen: her carapace cycle, the hits it stops, spores, summons and
// mycelium.
#include "actors/brains/Queen.h"

#include "EarlyZonesWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace velmor {
namespace {

using namespace brainworld;

EnemyType queenType() {
    EnemyType t = typeOf(EnemyBehavior::Queen, 30, 28);
    t.vida = 40;
    t.vision = 150;
    t.espera = 2;
    t.abierta = 1.5f;
    t.esporas_cada = 3;
    t.invocar_cada = 4;
    t.micelio_cada = 5;
    t.invocar = "cria";
    return t;
}

Level hall() {
    return drawnLevel({
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "##############################",
    });
}

TEST(QueenRecord, RootedWalkerWithShellHooks) {
    const BehaviorOps& ops = behaviorOps(EnemyBehavior::Queen);
    EXPECT_EQ(ops.mode, kWalkerMode);
    EXPECT_FALSE(ops.hop);
    EXPECT_EQ(hooksOf(ops), "TAHR");
}

// A queen settled on the floor with the player placed dx from her centre.
struct QueenFight {
    Level level = hall();
    Enemy queen{"reina", queenType(), 12, 4, 0};
    EnemySenses senses = sensesOn(level);

    void player(float dx, float feetAbove = 0) { placePlayer(senses, queen.centerX() + dx, 80 - feetAbove); }
};

TEST(Queen, SleepsUntilThePlayerIsNearThenOpensAndClosesForever) {
    struct Case {
        float dx, feetAbove;
        bool wakes;
    };
    const Case cases[] = {{-140, 0, true}, {160, 0, false}, {60, 120, true}, {60, 150, false}};
    for (const Case& c : cases) {
        QueenFight f;
        f.player(c.dx, c.feetAbove);
        run(f.queen, f.senses, kStep * 2);
        EXPECT_EQ(f.queen.awake, c.wakes) << c.dx << ", " << c.feetAbove;
    }

    QueenFight f;
    f.player(-100);
    run(f.queen, f.senses, kStep);
    ASSERT_TRUE(f.queen.awake);
    EXPECT_EQ(f.queen.facing, -1);
    std::vector<std::pair<int, double>> changes;
    int phase = f.queen.phase;
    float fastest = 0;
    run(f.queen, f.senses, 10, 0, [&](double now) {
        if (f.queen.phase != phase) changes.emplace_back(f.queen.phase, now);
        phase = f.queen.phase;
        fastest = std::max(fastest, std::fabs(f.queen.vx));
    });
    // Closed espera, opening 0.5 s, open abierta, closing 0.4 s, and again;
    // each timer may run one step over.
    const std::vector<std::pair<int, double>> expected = {
        {kQueenOpening, 2.0}, {kQueenOpen, 0.5}, {kQueenClosing, 1.5}, {kQueenClosed, 0.4},
        {kQueenOpening, 2.0}, {kQueenOpen, 0.5}, {kQueenClosing, 1.5}, {kQueenClosed, 0.4},
    };
    ASSERT_EQ(changes.size(), expected.size());
    double before = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].first, expected[i].first) << i;
        EXPECT_NEAR(changes[i].second - before, expected[i].second, 1.5 * kStep) << i;
        before = changes[i].second;
    }
    EXPECT_FLOAT_EQ(fastest, 0);
}

TEST(Queen, OnlyTheOpenQueenCanBeHurt) {
    struct Case {
        int phase;
        const char* anim;
        bool hurt;
    };
    const Case cases[] = {
        {kQueenClosed, "idle", false},
        {kQueenOpening, "abrir", false},
        {kQueenOpen, "abierta", true},
        {kQueenClosing, "cerrar", false},
    };
    for (const Case& c : cases) {
        QueenFight f;
        f.queen.phase = c.phase;
        EXPECT_EQ(f.queen.anim(), c.anim);
        EXPECT_EQ(f.queen.armored(), !c.hurt) << c.phase;
        EXPECT_FALSE(f.queen.awake);
        EXPECT_FALSE(f.queen.takeHit(5, 0, 100, DamageType::Blunt, true));
        EXPECT_FLOAT_EQ(f.queen.hp, c.hurt ? 35 : 40) << c.phase;
        EXPECT_FLOAT_EQ(f.queen.flash, c.hurt ? kEnemyHitFlash : kQueenShellFlash) << c.phase;
        EXPECT_TRUE(f.queen.awake) << c.phase; // any hit wakes her
        EXPECT_LE(f.queen.stun, 0) << c.phase; // a boss is never stunned
    }
    // Even a lethal blow stops on the shell.
    QueenFight f;
    EXPECT_FALSE(f.queen.takeHit(1000, 0, 0, DamageType::Fire, false));
    EXPECT_FALSE(f.queen.dead);
    f.queen.phase = kQueenOpen;
    EXPECT_TRUE(f.queen.takeHit(1000, 0, 0, DamageType::Fire, false));
}

TEST(Queen, SporesComeAfterWakingAndOnlyWhileThePlayerIsSeen) {
    QueenFight f;
    f.player(-100);
    run(f.queen, f.senses, kStep);
    ASSERT_TRUE(f.queen.awake);
    const Raised first = run(f.queen, f.senses, 2, EnemyEvent::Puff);
    EXPECT_EQ(first.count, 1);
    EXPECT_NEAR(first.first, 0.4 * 3, 0.03);

    // Hidden, the clock runs out but nothing comes; seen again, a puff at once.
    f.senses.playerVisible = false;
    EXPECT_EQ(run(f.queen, f.senses, 4, EnemyEvent::Puff).count, 0);
    f.senses.playerVisible = true;
    const Raised again = run(f.queen, f.senses, 3.5, EnemyEvent::Puff);
    EXPECT_EQ(again.count, 2);
    EXPECT_NEAR(again.first, kStep, 1e-6);
    // No summons or mycelium above half health.
    EXPECT_EQ(run(f.queen, f.senses, 6, EnemyEvent::Summon | EnemyEvent::Mycelium).count, 0);
}

TEST(Queen, BelowHalfHealthSheSummonsGrowsMyceliumAndPuffsFaster) {
    QueenFight f;
    f.player(-100);
    run(f.queen, f.senses, kStep);
    ASSERT_TRUE(f.queen.awake);
    run(f.queen, f.senses, 1.5); // the first puff came at 1.2 s

    f.queen.hp = 20; // exactly half is not below it
    EXPECT_EQ(run(f.queen, f.senses, 1, EnemyEvent::Mycelium).count, 0);
    f.queen.hp = 19.5f;
    f.queen.update(kStep, f.senses);
    EXPECT_TRUE(f.queen.hasEvent(EnemyEvent::Mycelium)); // in the very first step
    f.queen.events = 0;

    // The summon clock was set to half its period on waking and runs only now.
    const Raised summons = run(f.queen, f.senses, 10.5, EnemyEvent::Summon);
    EXPECT_EQ(summons.count, 3);
    EXPECT_NEAR(summons.first, 2.0, 0.03);
    const Raised mycelium = run(f.queen, f.senses, 10.1, EnemyEvent::Mycelium);
    EXPECT_EQ(mycelium.count, 2);
    // Puffs every 0.7 of esporas_cada now.
    std::vector<double> puffs;
    for (int i = 1; i <= 600; ++i) {
        f.queen.update(kStep, f.senses);
        if (f.queen.takeEvent(EnemyEvent::Puff)) puffs.push_back(i * kStep);
        f.queen.events = 0;
    }
    ASSERT_GE(puffs.size(), 4u);
    for (std::size_t i = 1; i < puffs.size(); ++i) EXPECT_NEAR(puffs[i] - puffs[i - 1], 2.1, 0.02);
}

} // namespace
} // namespace velmor
