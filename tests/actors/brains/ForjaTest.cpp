// The forge's creatures: the armoured brute, the moth, the smith and the
// armourer.
#include "actors/brains/Forja.h"

#include "EarlyZonesWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using namespace brainworld;

TEST(ForgeRecords, ModesFlagsAndHooks) {
    struct Case {
        EnemyBehavior behavior;
        int mode;
        const char* hooks;
    };
    // hooksOf writes its letters in a fixed order and the whole string is compared, so a hook
    // added to a record fails here just as a missing one does.
    const Case cases[] = {
        {EnemyBehavior::Armoured, kWalkerMode, "STAHB"},
        {EnemyBehavior::Moth, kFlyerMode, "STA"},
        {EnemyBehavior::Smith, kWalkerMode, "TAB"},
        {EnemyBehavior::Armourer, kWalkerMode, "STAB"},
    };
    for (const Case& c : cases) {
        const BehaviorOps& ops = behaviorOps(c.behavior);
        EXPECT_EQ(ops.mode, c.mode) << behaviorKeyword(c.behavior);
        EXPECT_FALSE(ops.hop) << behaviorKeyword(c.behavior);
        EXPECT_EQ(hooksOf(ops), c.hooks) << behaviorKeyword(c.behavior);
    }
    // The brute and the smith share one melee box. The armourer has a box for each weapon, checked
    // further down.
    EXPECT_EQ(behaviorOps(EnemyBehavior::Armoured).attackBox, &EnemyBrain::meleeBox);
    EXPECT_EQ(behaviorOps(EnemyBehavior::Smith).attackBox, &EnemyBrain::meleeBox);
}

// Thirty cells of flat ground whose top is at 4 times 16, or 64 px. Bodies placed in row 3 stand
// on it, and 64 is the feet height used throughout.
Level forge() {
    return drawnLevel({
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "##############################",
    });
}

// ----------------------------------------------------------- armoured brute

EnemyType armouredType() {
    // velocidad is the patrol speed and carga the chase speed. The fraction in armadura is there
    // to show that only whole plates count.
    EnemyType t = typeOf(EnemyBehavior::Armoured);
    t.vida = 40;
    t.velocidad = 20;
    t.carga = 40;
    t.vision = 100;
    t.alcance = 16;
    t.preparacion = 0.4f;
    t.danio_golpe = 3;
    t.armadura = 2.7f;
    return t;
}

// A plate cuts edges, arrows and wind to a quarter, 10 to 2.5, and stays on. Blunt or
// guard-breaking blows do full damage and knock one plate off. Fire does full damage and leaves
// the plates alone. Without plates every case here does its full 10.
TEST(ArmouredBrutes, PlatesStopEdgesAndFallToBlows) {
    struct Case {
        const char* name;
        DamageType type;
        bool breaksGuard;
        int armorBefore;
        float damage;
        int armorAfter;
        bool blocked;
    };
    const Case cases[] = {
        {"cut", DamageType::Slash, false, 2, 2.5f, 2, true},
        {"arrow", DamageType::Arrow, false, 2, 2.5f, 2, true},
        {"gust", DamageType::Wind, false, 2, 2.5f, 2, true},
        {"hammer", DamageType::Blunt, false, 2, 10, 1, false},
        {"fire", DamageType::Fire, false, 2, 10, 2, false},
        {"guard breaker", DamageType::Slash, true, 2, 10, 1, false},
        {"cut, bare", DamageType::Slash, false, 0, 10, 0, false},
        {"hammer, bare", DamageType::Blunt, false, 0, 10, 0, false},
    };
    for (const Case& c : cases) {
        Enemy e("acorazado", armouredType(), 0);
        EXPECT_EQ(e.armor, 2) << c.name; // whole plates of armadura
        e.armor = c.armorBefore;
        e.takeHit(10, 0, 0, c.type, c.breaksGuard);
        EXPECT_FLOAT_EQ(e.hp, 40 - c.damage) << c.name;
        EXPECT_EQ(e.armor, c.armorAfter) << c.name;
        // Each plate lost becomes one piece to drop, so the two counts must move together.
        EXPECT_EQ(e.piecesToDrop, c.armorBefore - c.armorAfter) << c.name;
        EXPECT_EQ(e.hasEvent(EnemyEvent::BlockHint), c.blocked) << c.name;
    }
}

TEST(ArmouredBrutes, FightAsBrutesAndLookBareWithoutPlates) {
    const Level level = forge();
    Enemy e("acorazado", armouredType(), 10, 3, 0);
    EnemySenses s = sensesOn(level);
    // A short run with the player still hidden lets the body settle on the ground before the chase
    // is checked.
    run(e, s, 0.1);
    placePlayer(s, e.centerX() + 60, 64);
    run(e, s, 0.1);
    EXPECT_EQ(e.phase, kBruteChase);
    EXPECT_FLOAT_EQ(e.vx, 40);
    EXPECT_EQ(e.anim(), "caminar");
    // The plates are taken away directly, so the same walk gives the other picture with no change
    // of phase or speed.
    e.armor = 0;
    EXPECT_EQ(e.anim(), "caminar_sin");
    struct Case {
        int phase;
        float vx;
        const char* anim;
    };
    const Case cases[] = {{kBruteWindUp, 0, "preparar_sin"},
                          {kBruteStrike, 0, "golpe_sin"},
                          {kBruteRecover, 0, "idle_sin"},
                          {kBrutePatrol, 20, "caminar_sin"}};
    // Phase and speed are set by hand and no step is run, because anim() works from the current
    // state alone.
    for (const Case& c : cases) {
        e.phase = c.phase;
        e.vx = c.vx;
        EXPECT_EQ(e.anim(), c.anim);
    }
    // Acid takes a plate too.
    Enemy plated("acorazado", armouredType(), 0);
    plated.corrode();
    EXPECT_EQ(plated.armor, 1);
    EXPECT_EQ(plated.piecesToDrop, 1);
}

// --------------------------------------------------------------------- moth

EnemyType mothType() {
    EnemyType t = typeOf(EnemyBehavior::Moth, 10, 8);
    t.velocidad = 50;
    t.vision = 90;
    t.espera = 1.0f;
    return t;
}

TEST(Moths, FlutterOverThePlayerAndDropDustOnItsHead) {
    const Level level = forge();
    // Half its wait from its making; a moth placed in a level starts with
    // none, as every placed flyer does.
    EXPECT_FLOAT_EQ(Enemy("polilla", mothType(), 0).cooldown, 0.5f);
    Enemy e("polilla", mothType(), 8, 1, 0);
    EXPECT_FLOAT_EQ(e.cooldown, 0);
    EnemySenses s = sensesOn(level);
    // The player is only 20 px to the side, near enough for the moth to drop dust on its very
    // first step, since its wait starts at zero.
    placePlayer(s, e.centerX() + 20, 64);
    std::vector<double> puffs;
    float farX = 0, farY = 0;
    for (int i = 1; i <= 300; ++i) {
        if (i == 3) {
            EXPECT_TRUE(e.awake);
        }
        e.update(kStep, s);
        if (e.takeEvent(EnemyEvent::Puff)) {
            puffs.push_back(i * kStep);
            // Measured between centres: the player is 8 px wide, so its centre is 4 px from its
            // left edge.
            EXPECT_LT(std::fabs(e.centerX() - (s.player.x + 4)), kMothDropRange);
            EXPECT_EQ(e.anim(), "soltar");
        }
        e.events = 0;
        // The first two seconds are the flight to the player and would spoil the measure of the
        // sway.
        if (i > 120) {
            // The sway is measured from the spot where the 10 px wide moth is centred over the
            // player, with its top 22 px above the player's.
            farX = std::max(farX, std::fabs(e.box.x - (s.player.x + 4 - 5)));
            farY = std::max(farY, std::fabs(e.box.y - (s.player.y - 22)));
        }
    }
    ASSERT_GE(puffs.size(), 4u);
    EXPECT_NEAR(puffs[0], kStep, 1e-9);
    // One puff per second, the espera of the type. The tolerance allows for the wait ending
    // between two steps.
    for (std::size_t i = 1; i < puffs.size(); ++i) EXPECT_NEAR(puffs[i] - puffs[i - 1], 1.0, 1.5 * kStep);
    EXPECT_LE(farX, 21); // 18 px of sway about the point over the player's head
    EXPECT_LE(farY, 9);  // and 6 up and down, with a little lag
    // The lower bound shows that the moth does sway; one that hung still would pass the two limits
    // above.
    EXPECT_GT(farX, 10);
}

TEST(Moths, KeepNearHomeWhenAloneAndStillWhenFrozen) {
    const Level level = forge();
    Enemy e("polilla", mothType(), 8, 1, 0);
    EnemySenses s = sensesOn(level); // nobody in sight
    float farX = 0, farY = 0;
    const Raised puffs = run(e, s, 5, EnemyEvent::Puff, [&](double) {
        farX = std::max(farX, std::fabs(e.box.x - e.homeX));
        farY = std::max(farY, std::fabs(e.box.y - e.homeY));
    });
    EXPECT_EQ(puffs.count, 0);
    EXPECT_FALSE(e.awake);
    EXPECT_LE(farX, 9.5f);
    EXPECT_LE(farY, 4.5f);
    // Asleep it still drifts about its home, in a smaller area than when it follows a player.
    EXPECT_GT(farX, 3);

    placePlayer(s, e.centerX(), 64);
    // The run of 0.9 s ends inside the 1 s freeze. The player stands right below, so only the
    // freeze can hold back the dust and the flight.
    e.freeze(1);
    const Box before = e.box;
    EXPECT_EQ(run(e, s, 0.9, EnemyEvent::Puff).count, 0);
    EXPECT_FLOAT_EQ(e.box.x, before.x);
    EXPECT_FLOAT_EQ(e.box.y, before.y);
}

// -------------------------------------------------------------------- smith

EnemyType smithType(float throwSpeed) {
    // throwSpeed limits the sideways speed of the thrown iron, so a test can choose a throw that
    // reaches the player or one that falls short.
    EnemyType t = typeOf(EnemyBehavior::Smith);
    t.velocidad = 20;
    t.carga = 40;
    t.vision = 120;
    t.alcance = 16;
    t.preparacion = 0.4f;
    t.danio_golpe = 3;
    t.espera = 2;
    t.shotSpeed = throwSpeed;
    return t;
}

TEST(Smiths, ThrowRedHotIronAtAFarPlayer) {
    const Level level = forge();
    struct Case {
        float dx, feetAbove;
        float throwSpeed;
    };
    // Over 0.75 s, 80 px need about 107 px/s and 90 px need 120, both under 300. The 110 px throws
    // would need about 147, so they are held at 100 and cover only 75 px.
    const Case cases[] = {{80, 0, 300}, {-90, 20, 300}, {110, 0, 100}, {-110, 0, 100}};
    for (const Case& c : cases) {
        Enemy e("herrero", smithType(c.throwSpeed), 12, 3, 0);
        EnemySenses s = sensesOn(level);
        run(e, s, 0.1);
        // Clears the wait left from the start so that the throw begins on the next step.
        e.cooldown = 0;
        placePlayer(s, e.centerX() + c.dx, 64 - c.feetAbove);
        run(e, s, kStep);
        ASSERT_GT(e.aim, 0) << c.dx;
        EXPECT_EQ(e.anim(), "lanzar");
        EXPECT_EQ(e.facing, c.dx < 0 ? -1 : 1);
        // The wait of 2 s is set when the aim begins, not when the iron leaves the hand.
        EXPECT_NEAR(e.cooldown, 2, 1e-4);
        const double thrown = runUntil(e, s, 1, [&] { return e.hasEvent(EnemyEvent::Shot); });
        EXPECT_NEAR(thrown, kSmithAimTime, 1.5 * kStep) << c.dx;
        // Falling at 420 px/s², the iron comes down on the player's centre
        // 0.75 s later, unless held at lanzamiento sideways.
        const float dx = s.player.x + 4 - e.centerX();
        const float dy = s.player.y + 7 - e.centerY();
        EXPECT_NEAR(e.shotVx, std::clamp(dx / kIronFlight, -c.throwSpeed, c.throwSpeed), 1e-3) << c.dx;
        // The vertical speed is not held back. With both centres level, dy is 0 and the iron
        // leaves at -157.5 px/s: half of 420 times 0.75, upwards.
        EXPECT_NEAR(e.shotVy * kIronFlight + 0.5f * kIronGravity * kIronFlight * kIronFlight, dy, 1e-3);
        EXPECT_FLOAT_EQ(e.vx, 0);
    }
}

TEST(Smiths, FightAClosePlayerWithTheSword) {
    const Level level = forge();
    Enemy e("herrero", smithType(200), 12, 3, 0);
    EnemySenses s = sensesOn(level);
    run(e, s, 0.1);
    // With no wait left, only the short distance keeps the smith from throwing.
    e.cooldown = 0;
    // The 10 is half of each body, 6 for the smith and 4 for the player.
    placePlayer(s, e.centerX() + 10 + 30, 64); // 30 px between the boxes
    run(e, s, kStep);
    EXPECT_FLOAT_EQ(e.aim, 0);
    EXPECT_EQ(e.phase, kBruteChase);
    // 0.7 s is enough to close in at 40 px/s and ends before the 0.4 s wind-up does.
    const Raised thrown = run(e, s, 0.7, EnemyEvent::Shot);
    EXPECT_EQ(thrown.count, 0);
    EXPECT_EQ(e.phase, kBruteWindUp);
    EXPECT_EQ(e.anim(), "preparar");
}

// ----------------------------------------------------------------- armourer

EnemyType armourerType() {
    // With 90 hp each third is 30, and the tests use 59 and 20 to land in the second and the last
    // stage. retroceso 0 leaves it without knockback.
    EnemyType t = typeOf(EnemyBehavior::Armourer, 20, 28);
    t.vida = 90;
    t.retroceso = 0;
    t.velocidad = 30;
    t.danio_golpe = 4;
    t.shotSpeed = 200;
    t.shotDamage = 2;
    t.pieza = 10;
    t.invocar = "brazo";
    return t;
}

// senses holds a pointer to this object's own level, so a copied Smithy would go on reading the
// level of the first one.
struct Smithy {
    Level level = forge();
    Enemy boss{"armero", armourerType(), 15, 3, 0}; // home x 238, centre 248
    EnemySenses senses = sensesOn(level);

    // The player `gap` px from the boss's front.
    void facePlayer(float gap) {
        // 10 and 4 are the half widths of boss and player, which makes gap the free space between
        // them. The side is read at the moment of the call, so a loop has to call this before each
        // step to keep the player in front.
        const float side = static_cast<float>(boss.facing);
        placePlayer(senses, boss.centerX() + side * (10 + 4 + gap), 64);
    }
};

TEST(Armourer, StandsUntilWoken) {
    Smithy f;
    run(f.boss, f.senses, 0.1);
    // Unlike the heart or the moth, it does not wake at the sight of a player, even 5 px away. The
    // tests that follow set awake themselves.
    f.facePlayer(5);
    run(f.boss, f.senses, 2);
    EXPECT_FALSE(f.boss.awake);
    EXPECT_EQ(f.boss.phase, 0);
    EXPECT_FLOAT_EQ(f.boss.box.x, f.boss.homeX);
    EXPECT_EQ(f.boss.anim(), "idle");
    EXPECT_EQ(f.boss.stage, 1);
}

TEST(Armourer, TakesHammerLanceAndSwordInTurn) {
    Smithy f;
    run(f.boss, f.senses, 0.1);
    f.boss.awake = true;
    struct Seen {
        int variant;
        std::string windUp, strike;
        double windUpTime;
    };
    std::vector<Seen> seen;
    double began = 0;
    int phase = f.boss.phase;
    // Stopping at the fifth wind-up means the fourth entry already has its strike and its time.
    // The limit of 900 steps, 15 s, ends the loop if the boss stalls.
    for (int i = 1; i <= 900 && seen.size() < 5; ++i) {
        f.facePlayer(8); // the player keeps just in front of it
        f.boss.update(kStep, f.senses);
        if (f.boss.phase != phase) {
            if (f.boss.phase == kArmorerWindUp) {
                began = i * kStep;
                // The picture is taken on the step the phase changes, and the strike fields are
                // filled in when the same blow lands.
                seen.push_back({f.boss.variant, std::string(f.boss.anim()), "", 0});
            } else if (f.boss.phase == kArmorerStrike && !seen.empty()) {
                seen.back().windUpTime = i * kStep - began;
                seen.back().strike = std::string(f.boss.anim());
            }
            phase = f.boss.phase;
        }
    }
    ASSERT_GE(seen.size(), 4u);
    const Seen expected[] = {
        {kArmorerHammer, "preparar_martillo", "golpe_martillo", 0.75},
        {kArmorerLance, "preparar_lanza", "golpe_lanza", 0.6},
        {kArmorerSword, "preparar_espada", "golpe_espada", 0.5},
        {kArmorerHammer, "preparar_martillo", "golpe_martillo", 0.75},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].variant, expected[i].variant) << i;
        EXPECT_EQ(seen[i].windUp, expected[i].windUp) << i;
        EXPECT_EQ(seen[i].strike, expected[i].strike) << i;
        EXPECT_NEAR(seen[i].windUpTime, expected[i].windUpTime, 1.5 * kStep) << i;
    }
}

TEST(Armourer, EachWeaponStrikesItsOwnBox) {
    struct Case {
        int weapon;
        float left, width, top, height; // relative to the body at x 0, y 0, facing right
    };
    // Body 20 by 28.
    const Case cases[] = {
        {kArmorerHammer, 14, 32, 28 - 22.4f, 22.4f},
        {kArmorerLance, 14, 58, 11.2f, 9.8f},
        {kArmorerSword, -30, 80, 28 - 22.4f, 22.4f},
    };
    for (const Case& c : cases) {
        for (int facing : {1, -1}) {
            Enemy e("armero", armourerType(), 0);
            e.box = {100, 40, 20, 28};
            e.facing = facing;
            e.variant = c.weapon;
            e.phase = kArmorerStrike;
            e.phaseTimer = 0.2f;
            Box b;
            ASSERT_TRUE(e.attackBox(b)) << c.weapon;
            // Facing left the hammer gives 20 - 14 - 32 = -26, so it covers -26 to 6. The sword
            // gives -30 again, being the same on both sides.
            const float left = facing > 0 ? c.left : 20 - c.left - c.width; // mirrored about the body
            EXPECT_NEAR(b.x, 100 + left, 1e-4) << c.weapon << " facing " << facing;
            EXPECT_NEAR(b.w, c.width, 1e-4) << c.weapon;
            EXPECT_NEAR(b.y, 40 + c.top, 1e-4) << c.weapon;
            EXPECT_NEAR(b.h, c.height, 1e-4) << c.weapon;
            // phaseTimer holds the time left, so 0.11 is later in the strike than 0.2.
            e.phaseTimer = 0.11f; // the end of the strike is harmless
            EXPECT_FALSE(e.attackBox(b)) << c.weapon;
            // Puts back the time that did harm, so that the phase alone explains the missing box.
            e.phaseTimer = 0.2f;
            e.phase = kArmorerWindUp;
            EXPECT_FALSE(e.attackBox(b)) << c.weapon;
        }
    }
}

TEST(Armourer, SecondStageThrowsVolleysFromItsAnvil) {
    Smithy f;
    run(f.boss, f.senses, 0.1);
    f.boss.awake = true;
    f.boss.box.x += 40; // it has left its anvil
    // Two thirds of 90 is 60, so 59 is just inside the second stage.
    f.boss.hp = 59;
    f.facePlayer(70);
    run(f.boss, f.senses, kStep);
    EXPECT_EQ(f.boss.stage, 2);
    EXPECT_EQ(f.boss.phase, kArmorerToAnvil);
    // It walks back, then throws three irons 0.22 s apart and rests 2 s.
    placePlayer(f.senses, f.boss.homeX + 10 + 100, 64);
    std::vector<double> throws;
    std::vector<float> beyond;
    for (int i = 1; i <= 600 && throws.size() < 6; ++i) {
        f.boss.update(kStep, f.senses);
        float vx = 0, vy = 0;
        if (f.boss.consumeSpit(vx, vy)) {
            throws.push_back(i * kStep);
            EXPECT_EQ(f.boss.anim(), "lanzar");
            // It throws once it is within about 4 px of its home, so the distance to the player
            // has to be taken from where it stands, not from homeX.
            EXPECT_NEAR(f.boss.box.x, f.boss.homeX, 4.01f);
            const float dx = f.senses.player.x + 4 - f.boss.centerX();
            const float dy = f.senses.player.y + 7 - f.boss.centerY();
            // Distance flown in 0.75 s less the distance to the player, which leaves how far past
            // its centre the iron comes down.
            beyond.push_back(vx * kIronFlight - dx);
            EXPECT_NEAR(vy * kIronFlight + 0.5f * kIronGravity * kIronFlight * kIronFlight, dy, 1e-3);
        }
        f.boss.events = 0;
    }
    ASSERT_EQ(throws.size(), 6u);
    EXPECT_NEAR(throws[1] - throws[0], kArmorerVolleyGap, 1.5 * kStep);
    EXPECT_NEAR(throws[2] - throws[1], kArmorerVolleyGap, 1.5 * kStep);
    EXPECT_NEAR(throws[3] - throws[2], kArmorerVolleyRest + 0.5, 2.5 * kStep); // rest, then 0.5 s to aim
    EXPECT_NEAR(throws[4] - throws[3], kArmorerVolleyGap, 1.5 * kStep);
    // The three irons land 0, 18 and 36 px beyond the player.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(beyond[i], (i % 3) * 18.0f, 1e-3) << i;

    // A player who comes within 18.2 px of the anvil gets the hammer.
    f.facePlayer(12);
    // 2.5 s outlasts the rest that follows the sixth throw. The blow may by then be in any of its
    // three phases, so each is accepted.
    run(f.boss, f.senses, 2.5);
    EXPECT_EQ(f.boss.variant, kArmorerHammer);
    EXPECT_TRUE(f.boss.phase == kArmorerWindUp || f.boss.phase == kArmorerStrike ||
                f.boss.phase == kArmorerRecover);
}

TEST(Armourer, LastStageDropsTwoArmsAndAlternatesHammerAndSwordFaster) {
    Smithy f;
    run(f.boss, f.senses, 0.1);
    f.boss.awake = true;
    f.boss.hp = 20; // one blow through the second stage
    f.facePlayer(8);
    run(f.boss, f.senses, kStep);
    // From the first stage to the last in a single step, where the heart would need one step for
    // each.
    EXPECT_EQ(f.boss.stage, 3);
    EXPECT_EQ(f.boss.piecesToDrop, 2);
    EXPECT_EQ(f.boss.variant, kArmorerHammer);
    EXPECT_EQ(f.boss.phase, kArmorerRecover);
    // The recovery of 0.8 s has already lost the step that began it.
    EXPECT_NEAR(f.boss.phaseTimer, 0.8f - kStep, 1e-4);

    std::vector<std::pair<int, double>> windUps;
    double began = 0;
    int phase = f.boss.phase;
    for (int i = 1; i <= 600 && windUps.size() < 4; ++i) {
        f.facePlayer(8);
        f.boss.update(kStep, f.senses);
        if (f.boss.phase != phase) {
            if (f.boss.phase == kArmorerWindUp) {
                began = i * kStep;
                EXPECT_EQ(f.boss.anim(),
                          f.boss.variant == kArmorerSword ? "preparar_espada_dos" : "preparar_martillo_dos");
            }
            // Noted at the strike, when the length of the wind-up is known.
            if (f.boss.phase == kArmorerStrike) windUps.emplace_back(f.boss.variant, i * kStep - began);
            phase = f.boss.phase;
        }
    }
    ASSERT_EQ(windUps.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const int weapon = i % 2 == 0 ? kArmorerHammer : kArmorerSword;
        EXPECT_EQ(windUps[i].first, weapon) << i;
        // kArmorerWindups is indexed by the weapon constant, so the table and the constants must
        // keep the same order.
        EXPECT_NEAR(windUps[i].second, kArmorerWindups[weapon] * kArmorerLastWindUp, 1.5 * kStep) << i;
    }
    EXPECT_EQ(f.boss.piecesToDrop, 2); // only once
    // Faster on its feet: 1.5 times its speed.
    f.boss.phase = kArmorerApproach;
    placePlayer(f.senses, f.boss.centerX() + 150, 64);
    run(f.boss, f.senses, kStep);
    EXPECT_FLOAT_EQ(f.boss.vx, 45);
    EXPECT_EQ(f.boss.anim(), "caminar_dos");
}

TEST(Armourer, BacksOffForTheLanceOnlyOverGround) {
    // The upper ground ends after column 15, at 256 px, and the floor beyond is one cell lower.
    // The boss in column 15 spans 238 to 258, so its back is already over the drop.
    const Level edge = drawnLevel({
        "..............................",
        "..............................",
        "..............................",
        "..............................",
        "################..............",
        "##############################",
    });
    for (bool ground : {true, false}) {
        Level level = ground ? forge() : edge;
        Enemy e("armero", armourerType(), 15, 3, 0);
        EnemySenses s = sensesOn(level);
        run(e, s, 0.1);
        e.awake = true;
        e.variant = kArmorerLance;
        e.facing = -1; // the pit, when there is one, lies behind it
        placePlayer(s, e.centerX() - 40, 64);
        run(e, s, kStep);
        ASSERT_EQ(e.phase, kArmorerWindUp);
        // The first step only begins the wind-up; the backward speed shows on the second.
        run(e, s, kStep);
        // Facing left, it backs off to the right at its 30 px/s. With no ground behind, it winds
        // up where it stands.
        EXPECT_FLOAT_EQ(e.vx, ground ? 30 : 0) << ground;
        run(e, s, 0.4);
        EXPECT_FLOAT_EQ(e.box.y + e.box.h, 64) << ground;
    }
}

} // namespace
} // namespace velmor
