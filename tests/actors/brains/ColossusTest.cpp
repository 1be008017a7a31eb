// The colossus: armour that falls piece by piece, the bare flame, and the
// strikes that send waves instead of hitting.
#include "actors/brains/Colossus.h"

#include "EarlyZonesWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace velmor {
namespace {

using namespace brainworld;

// Three pieces of armour, each falling for 10 points of damage, mean that 30 of its 100 points of
// life lay it bare.
EnemyType colossusType() {
    EnemyType t = typeOf(EnemyBehavior::Colossus, 32, 40);
    t.vida = 100;
    t.retroceso = 0;
    t.velocidad = 15;
    t.vision = 100;
    t.alcance = 30;
    t.preparacion = 0.6f;
    t.danio_golpe = 4;
    t.shotSpeed = 120;
    t.pieza = 10;
    t.energia = 3;
    t.expuesto = 2; // llama_expuesta
    t.invocar = "pieza";
    return t;
}

TEST(ColossusRecord, WalkerWithoutAStrikeBox) {
    const BehaviorOps& ops = behaviorOps(EnemyBehavior::Colossus);
    EXPECT_EQ(ops.mode, kWalkerMode);
    EXPECT_FALSE(ops.hop);
    EXPECT_EQ(hooksOf(ops), "TAH");
}

TEST(Colossus, DamageKnocksOffOnePiecePerPieza) {
    struct Case {
        const char* name;
        float hp, energy, stock, damage;
        int pieces;
        float energyAfter, stockAfter, hpAfter;
    };
    // Damage is added to the stock, and each full 10 takes one piece: 5 + 6 = 11 drops one and
    // leaves 1. With no armour left the rest stays in the stock, 15 after a blow of 45. A lethal
    // blow fills the stock but drops nothing. On a bare colossus the blow is doubled first, so 10
    // takes 20 health and brings the stock from 4 to 24.
    const Case cases[] = {
        {"one blow of three pieces", 100, 3, 0, 30, 3, 0, 0, 70},
        {"two and a rest", 100, 3, 0, 25, 2, 1, 5, 75},
        {"a rest that completes a piece", 100, 3, 5, 6, 1, 2, 1, 94},
        {"under a piece", 100, 3, 0, 9, 0, 3, 9, 91},
        {"more than the armour", 100, 3, 0, 45, 3, 0, 15, 55},
        {"a lethal blow", 20, 3, 0, 30, 0, 3, 30, 0},
        {"bare: twice the damage, nothing falls", 100, 0, 4, 10, 0, 0, 24, 80},
    };
    for (const Case& c : cases) {
        Enemy e("coloso", colossusType(), 0);
        EXPECT_FLOAT_EQ(e.energy, 3); // its armour is energia
        e.hp = c.hp;
        e.energy = c.energy;
        e.damageStock = c.stock;
        e.takeHit(c.damage, 0, 0, DamageType::Blunt, false);
        EXPECT_EQ(e.piecesToDrop, c.pieces) << c.name;
        EXPECT_FLOAT_EQ(e.energy, c.energyAfter) << c.name;
        EXPECT_FLOAT_EQ(e.damageStock, c.stockAfter) << c.name;
        EXPECT_FLOAT_EQ(e.hp, c.hpAfter) << c.name;
        EXPECT_EQ(e.dead, c.hpAfter <= 0) << c.name;
    }
    // Blow by blow: the pieces fall as the damage adds up.
    Enemy e("coloso", colossusType(), 0);
    std::vector<int> pieces;
    for (int i = 0; i < 9; ++i) {
        e.takeHit(4, 0, 0, DamageType::Slash, false);
        pieces.push_back(e.piecesToDrop);
    }
    // The stock runs 4, 8, 12, and the third blow drops a piece and leaves 2. Then come 6 and 10,
    // which drops the second and leaves 0, and the eighth blow drops the third. The count grows
    // because nothing here collects the pieces.
    EXPECT_EQ(pieces, (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 3, 3}));
    // Bare now: each 4 counts 8.
    const float hp = e.hp;
    e.takeHit(4, 0, 0, DamageType::Slash, false);
    EXPECT_FLOAT_EQ(e.hp, hp - 8);
    EXPECT_EQ(e.piecesToDrop, 3);
}

TEST(Colossus, HugeArmourOrNoPieceSizeNeverHangsAHit) {
    Enemy e("coloso", colossusType(), 0);
    e.energy = 1e30f; // a count no loop could walk down one by one
    // At one point a piece, the blow asks for 1e29 pieces, far more than an int can hold. The
    // count must be limited before it is converted, and the checks accept at most 10000.
    e.type.pieza = 1;
    e.hp = 1e30f;
    e.maxHp = 1e30f;
    e.takeHit(1e29f, 0, 0, DamageType::Blunt, false);
    EXPECT_GT(e.piecesToDrop, 0);
    EXPECT_LE(e.piecesToDrop, 10000);

    Enemy none("coloso", colossusType(), 0);
    // A piece size of 0 would mean dividing by zero or a loop without end. The armour then drops
    // nothing, and the blow takes its plain 20 points.
    none.type.pieza = 0;
    none.takeHit(20, 0, 0, DamageType::Blunt, false);
    EXPECT_EQ(none.piecesToDrop, 0);
    EXPECT_FLOAT_EQ(none.hp, 80);
}

Level arena() {
    // Five open rows of 16 px put the floor at y = 80, the height at which the player is placed
    // below.
    return drawnLevel({
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "##############################",
    });
}

TEST(Colossus, SleepsThenWalksUpAndStrikesWithWaves) {
    const Level level = arena();
    Enemy e("coloso", colossusType(), 10, 4, 0);
    EnemySenses s = sensesOn(level);
    placePlayer(s, e.centerX() + 80, 80);
    run(e, s, 2);
    EXPECT_FALSE(e.awake); // only a hit or the room wakes it
    EXPECT_FLOAT_EQ(e.vx, 0);
    EXPECT_EQ(e.anim(), "idle");

    e.awake = true;
    run(e, s, kStep);
    EXPECT_EQ(e.phase, kColossusApproach);
    EXPECT_FLOAT_EQ(e.vx, 15);
    EXPECT_EQ(e.anim(), "caminar");

    // It walks until 30 px of gap, winds up, and each strike sends one wave
    // as it begins; nothing ever strikes with a box.
    std::vector<double> waves;
    std::vector<int> phaseAtWave;
    // A negative time means no strike has begun, so a wave sent before the first strike fails the
    // comparison below.
    double strikeBegan = -1;
    int phase = e.phase;
    for (int i = 1; i <= 600; ++i) {
        e.update(kStep, s);
        Box b;
        EXPECT_FALSE(e.attackBox(b));
        // Comparing with the phase of the step before catches the very step in which a strike
        // starts, and the wave has to come in that same step.
        if (e.phase == kBruteStrike && phase != kBruteStrike) strikeBegan = i * kStep;
        if (e.takeEvent(EnemyEvent::Waves)) {
            waves.push_back(i * kStep);
            phaseAtWave.push_back(e.phase);
            EXPECT_DOUBLE_EQ(strikeBegan, i * kStep);
            EXPECT_EQ(e.anim(), "golpe");
        }
        phase = e.phase;
        // Clearing the events after each step keeps one that was not taken from being read as a
        // new one in a later step.
        e.events = 0;
    }
    // The player is 8 px wide here, so 4 gives his centre and (32 + 8) / 2 = 20 px are the two
    // half widths. The colossus halts at the first step with a gap of 30 px or less, and so ends
    // between 29 and 30.
    const float gap = std::fabs(s.player.x + 4 - e.centerX()) - (32 + 8) * 0.5f;
    EXPECT_LE(gap, 30);
    EXPECT_GT(gap, 29);
    ASSERT_GE(waves.size(), 4u);
    for (int p : phaseAtWave) EXPECT_EQ(p, kBruteStrike);
    // Wind-up, strike 0.32 s, recover 0.7 s, one step to choose again.
    for (std::size_t i = 1; i < waves.size(); ++i)
        EXPECT_NEAR(waves[i] - waves[i - 1], 0.6 + 0.32 + 0.7, 4 * kStep);
}

TEST(Colossus, ShowsItsFlameOnceBare) {
    Enemy e("coloso", colossusType(), 0);
    EXPECT_EQ(e.anim(), "idle");
    // With the armour gone, the same resting phase shows another animation. A wind-up keeps its
    // own, armour or not.
    e.energy = 0;
    EXPECT_EQ(e.anim(), "expuesto");
    e.phase = kBruteWindUp;
    EXPECT_EQ(e.anim(), "preparar");
}

} // namespace
} // namespace velmor
