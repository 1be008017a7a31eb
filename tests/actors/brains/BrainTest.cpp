// The behaviour hook table and the toolkit the behaviours share: path
// checks, patrolling, noticing, flying, the strike box and the brutes.
#include "actors/brains/Brain.h"

#include "actors/DrawnLevel.h"
#include "actors/Enemy.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace velmor {
namespace {

using test::drawnLevel;

constexpr double kStep = 1.0 / 60.0;

// A small melee fighter for most of the tests below. It leaves rocas at its default, so a troll
// made from it doesn't stomp until a test sets that field.
EnemyType bruteType(EnemyBehavior behavior) {
    EnemyType t;
    t.comportamiento = behavior;
    t.vida = 30;
    t.caja_ancho = 12;
    t.caja_alto = 14;
    t.retroceso = 1;
    t.velocidad = 30;
    t.carga = 60;
    t.vision = 100;
    t.alcance = 20;
    t.preparacion = 0.4f;
    t.pisoton_cada = 4;
    t.danio_golpe = 3;
    return t;
}

// The senses keep a pointer to the level, so the level passed in must outlive them. The player is
// parked at 1000, 1000, beyond the sight of 100, until a test moves it.
EnemySenses sensesOn(const Level& level) {
    EnemySenses s;
    s.level = &level;
    s.gravity = 600;
    s.maxFall = 400;
    s.friction = 300;
    s.player = {1000, 1000, 8, 14};
    return s;
}

// ------------------------------------------------------------------ table

TEST(BehaviorTable, ModesAndHopFlagsOfEveryBehaviour) {
    // Any behaviour missing from these sets is expected to be a walker that doesn't hop. A new
    // flyer, anchored enemy or hopper therefore has to be added here as well as to the table.
    const std::set<EnemyBehavior> flyers = {
        EnemyBehavior::Bat,    EnemyBehavior::Moth,   EnemyBehavior::Leech,  EnemyBehavior::Ferryman,
        EnemyBehavior::Spider, EnemyBehavior::Weaver, EnemyBehavior::Creeper};
    const std::set<EnemyBehavior> anchored = {EnemyBehavior::Wisp, EnemyBehavior::Heart};
    const std::set<EnemyBehavior> hoppers = {EnemyBehavior::Hopper, EnemyBehavior::Amalgam,
                                             EnemyBehavior::Devourer};
    for (int i = 0; i < kBehaviorCount; ++i) {
        const auto behavior = static_cast<EnemyBehavior>(i);
        const BehaviorOps& ops = behaviorOps(behavior);
        const int mode = flyers.count(behavior)     ? kFlyerMode
                         : anchored.count(behavior) ? kAnchoredMode
                                                    : kWalkerMode;
        EXPECT_EQ(ops.mode, mode) << behaviorKeyword(behavior);
        EXPECT_EQ(ops.hop, hoppers.count(behavior) == 1) << behaviorKeyword(behavior);
        // The second lookup must return the same object, so callers can hold on to the reference.
        EXPECT_EQ(&behaviorOps(behavior), &ops); // built once
    }
}

TEST(BehaviorTable, ValuesOutsideTheEnumerationGetDefaults) {
    // Covers the value just below the first behaviour, the one just past the last and one far
    // outside. Each must get a plain walker with empty hooks instead of a read beyond the table.
    for (int i : {-1, kBehaviorCount, 1000}) {
        const BehaviorOps& ops = behaviorOps(static_cast<EnemyBehavior>(i));
        EXPECT_EQ(ops.mode, kWalkerMode);
        EXPECT_FALSE(ops.hop);
        EXPECT_EQ(ops.think, nullptr);
        EXPECT_EQ(ops.anim, nullptr);
        EXPECT_EQ(ops.attackBox, nullptr);
    }
}

// Compares the contents and not the addresses, since two behaviours may have equal records stored
// apart. A hook added to BehaviorOps must be added here too, or a difference in it goes unnoticed.
bool sameRecord(const BehaviorOps& a, const BehaviorOps& b) {
    return a.mode == b.mode && a.hop == b.hop && a.onSpawn == b.onSpawn && a.think == b.think &&
           a.anim == b.anim && a.onLand == b.onLand && a.onHit == b.onHit && a.attackBox == b.attackBox &&
           a.harmless == b.harmless && a.armored == b.armored && a.onDamagedPlayer == b.onDamagedPlayer;
}

TEST(BehaviorTable, SharedRecordsAndTheBrutes) {
    EXPECT_TRUE(sameRecord(behaviorOps(EnemyBehavior::Splitter), behaviorOps(EnemyBehavior::Crawler)));
    EXPECT_TRUE(sameRecord(behaviorOps(EnemyBehavior::Crossbowman), behaviorOps(EnemyBehavior::Archer)));
    EXPECT_TRUE(sameRecord(behaviorOps(EnemyBehavior::EyedRoot), behaviorOps(EnemyBehavior::Toad)));

    const BehaviorOps& troll = behaviorOps(EnemyBehavior::Troll);
    const BehaviorOps& skeleton = behaviorOps(EnemyBehavior::Skeleton);
    for (const BehaviorOps* ops : {&troll, &skeleton}) {
        EXPECT_NE(ops->think, nullptr);
        EXPECT_EQ(ops->anim, &EnemyBrain::bruteAnim);
        EXPECT_EQ(ops->attackBox, &EnemyBrain::meleeBox);
        EXPECT_EQ(ops->onHit, nullptr);
        EXPECT_EQ(ops->harmless, nullptr);
    }
    EXPECT_NE(troll.think, skeleton.think); // they notice over different heights
    // The lamplighter runs on the skeleton's think and strike box, which is why it goes through
    // the brute phases.
    EXPECT_EQ(behaviorOps(EnemyBehavior::Lamplighter).think, skeleton.think);
    EXPECT_EQ(behaviorOps(EnemyBehavior::Lamplighter).attackBox, &EnemyBrain::meleeBox);
}

// ---------------------------------------------------------------- toolkit

TEST(BrainToolkit, PathClearNeedsGroundAheadNoWallAndNoSpikes) {
    struct Case {
        const char* name;
        std::string middle; // row 2: the body's row
        std::string ground; // row 3: under its feet
        bool clear;
    };
    // The walker stands in column 2 with its front edge past column 3's edge.
    const Case cases[] = {
        {"floor ahead", "......", "######", true},          {"gap ahead", "......", "###.##", false},
        {"platform ahead", "......", "###=##", true},       {"breakable ahead", "......", "###B##", true},
        {"hazard floor", "......", "###^##", false},        {"liquid ahead", "......", "###~##", false},
        {"wall ahead", "...#..", "######", false},          {"breakable wall", "...B..", "######", false},
        {"platform at the body", "...=..", "######", true}, {"spikes at the feet", "...^..", "######", false},
    };
    for (const Case& c : cases) {
        const Level level = drawnLevel({"......", "......", c.middle, c.ground});
        Enemy e("x", bruteType(EnemyBehavior::Crawler), 0);
        // The box spans x 36 to 48 and its feet are at 48, the top of row 3. With cells of 16 px,
        // its front edge is exactly where column 3 begins.
        e.box = {36, 34, 12, 14};
        e.facing = 1;
        EXPECT_EQ(EnemyBrain::pathClear(e, level), c.clear) << c.name;
        // Mirrored: the same cells on the left.
        const std::string middle(c.middle.rbegin(), c.middle.rend());
        const std::string ground(c.ground.rbegin(), c.ground.rend());
        const Level mirrored = drawnLevel({"......", "......", middle, ground});
        // Six columns are 96 px wide, so the mirrored box starts at 48. Column 2 ends there, and
        // the probe has to look past the edge to find the cell that was column 3 before.
        e.box.x = 96 - 36 - 12;
        e.facing = -1;
        EXPECT_EQ(EnemyBrain::pathClear(e, mirrored), c.clear) << c.name << " mirrored";
    }
    // Still inside its own cell, the walker probes its own column.
    const Level gap = drawnLevel({"......", "......", "......", "###.##"});
    Enemy e("x", bruteType(EnemyBehavior::Crawler), 0);
    // Two pixels further back the front edge is at 46, still over column 2. The gap in column 3
    // must not turn the walker yet.
    e.box = {34, 34, 12, 14};
    e.facing = 1;
    EXPECT_TRUE(EnemyBrain::pathClear(e, gap));
    // The grid's sides read as walls.
    const Level open = drawnLevel({"...", "...", "...", "###"});
    // At x 0 and facing left, the probed cell is off the grid. It has to read as blocked, or a
    // patrol would walk out of the level.
    e.box = {0, 34, 12, 14};
    e.facing = -1;
    EXPECT_FALSE(EnemyBrain::pathClear(e, open));
}

// The gaps in columns 1 and 6 leave a ledge from x 32 to 96. The body is 12 px wide and has 52 px
// to walk, so 10 s at 30 px/s is enough for several crossings and turns at both ends.
TEST(BrainToolkit, PatrolTurnsAtEdgesAndNeverFalls) {
    const Level level = drawnLevel({
        "..........",
        "..........",
        "..........",
        "#.####.###",
    });
    Enemy e("x", bruteType(EnemyBehavior::Skeleton), 3, 2, 0);
    EnemySenses s = sensesOn(level);
    std::set<int> facings;
    // Start beyond any real position, so the first step replaces both values.
    float left = 1e9f, right = -1e9f;
    for (int i = 0; i < 600; ++i) {
        e.update(kStep, s);
        facings.insert(e.facing);
        left = std::min(left, e.box.x);
        right = std::max(right, e.box.x + e.box.w);
    }
    EXPECT_EQ(facings.size(), 2u);
    // The ledge's top is at 48 and the body is 14 tall, which puts it at 34. Any fall would leave
    // a larger y.
    EXPECT_FLOAT_EQ(e.box.y, 34); // still on the ledge between the gaps
    EXPECT_GE(left, 32);
    EXPECT_LE(right, 96);
    EXPECT_LT(left, 36); // it walked to both edges
    EXPECT_GT(right, 92);

    Enemy slow("x", bruteType(EnemyBehavior::Crawler), 3, 2, 0);
    slow.facing = 1;
    // The last argument scales the walking speed: half of 30 gives 15.
    EnemyBrain::patrol(slow, level, 0.5f);
    EXPECT_FLOAT_EQ(slow.vx, 15);
}

TEST(BrainToolkit, NoticesAVisiblePlayerInRangeOrWhenAlerted) {
    struct Case {
        bool visible, alerted;
        float dx, dy;
        bool noticed;
    };
    // Both limits are inclusive: 100 and 56 are noticed, 100.5 and 56.5 are not. Being alerted
    // lifts the distance limits, as at 5000, but never the need to see the player.
    const Case cases[] = {
        {true, false, 100, 56, true},   {true, false, -100, -56, true}, {true, false, 100.5f, 0, false},
        {true, false, 0, 56.5f, false}, {true, true, 5000, 5000, true}, {false, true, 0, 0, false},
        {false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        Enemy e("x", bruteType(EnemyBehavior::Skeleton), 0);
        e.alerted = c.alerted;
        EnemySenses s;
        s.playerVisible = c.visible;
        EXPECT_EQ(EnemyBrain::notices(e, c.dx, c.dy, 56, s), c.noticed) << c.dx << "," << c.dy;
    }
}

TEST(BrainToolkit, JumpLandsOnSpikesLooksWhereTheJumpEnds) {
    // salto 300 with gravity 600 flies 1 s; at 32 px/s the box lands 32 px on.
    struct Case {
        const char* name;
        std::string feet, below;
        int dir;
        bool spikes;
    };
    // The box starts at x 34 and lands at 66 when jumping right, in column 4, or at 2 when jumping
    // left, in column 0. Spikes count there in the feet row or the row below, and those in the
    // take-off column are ignored.
    const Case cases[] = {
        {"spikes at the feet row", "....^...", "########", 1, true},
        {"spikes one row down", "........", "####^###", 1, true},
        {"spikes where it stands", "..^.....", "########", 1, false},
        {"spikes behind", "^.......", "########", 1, false},
        {"spikes behind, jumping back", "^.......", "########", -1, true},
        {"plain ground", "........", "########", 1, false},
    };
    for (const Case& c : cases) {
        const Level level = drawnLevel({"........", c.feet, c.below});
        EnemyType type = bruteType(EnemyBehavior::Hopper);
        // Up at 300 and pulled down by 600, the jump rises for 0.5 s and falls for 0.5 s, which
        // makes the 1 s of flight.
        type.salto = 300;
        type.velocidad = 32;
        Enemy e("x", type, 0);
        e.box = {34, 18, 12, 14}; // column 2, feet in row 1
        EnemySenses s = sensesOn(level);
        EXPECT_EQ(EnemyBrain::jumpLandsOnSpikes(e, c.dir, s), c.spikes) << c.name;
    }
    // Without gravity the jump lands where it starts.
    const Level level = drawnLevel({"........", "..^.....", "########"});
    Enemy e("x", bruteType(EnemyBehavior::Hopper), 0);
    e.box = {34, 18, 12, 14};
    EnemySenses s = sensesOn(level);
    // With no gravity there is no flight time to work out, so the check has to fall back on the
    // take-off cell. That is column 2, where the spikes are.
    s.gravity = 0;
    EXPECT_TRUE(EnemyBrain::jumpLandsOnSpikes(e, 1, s));
}

// The target is a position for the box's top left corner, not its centre. The return value reports
// arrival and the last argument reports a wall, so a caller can tell "there" from "stuck".
TEST(BrainToolkit, FlyTowardsMovesAtSpeedStopsNearAndReportsWalls) {
    const Level level = drawnLevel({
        "..........",
        "..........",
        "......#...",
        "..........",
    });
    Enemy e("x", bruteType(EnemyBehavior::Bat), 0);
    e.box = {10, 10, 12, 12};
    // Starts as true so that the first check proves the call clears it, rather than leaving it
    // alone.
    bool blocked = true;

    // Within 2 px: arrival without a move.
    e.vx = e.vy = 50;
    // The target is 1.5 px across and 1 px down, about 1.8 px away. The old speed must be cleared
    // too, or the enemy would seem to be still moving.
    EXPECT_TRUE(EnemyBrain::flyTowards(e, 11.5f, 11, 100, 1, level, blocked));
    EXPECT_FLOAT_EQ(e.box.x, 10);
    EXPECT_FLOAT_EQ(e.vx, 0);
    EXPECT_FLOAT_EQ(e.vy, 0);
    EXPECT_FALSE(blocked);

    // A 3-4-5 move at 60 px/s for 0.05 s covers 3 px.
    EXPECT_FALSE(EnemyBrain::flyTowards(e, 10 - 30, 10 + 40, 60, 0.05f, level, blocked));
    EXPECT_FLOAT_EQ(e.box.x, 10 - 1.8f);
    EXPECT_FLOAT_EQ(e.box.y, 10 + 2.4f);
    EXPECT_FLOAT_EQ(e.vx, -36);
    EXPECT_FLOAT_EQ(e.vy, 48);
    EXPECT_EQ(e.facing, -1);
    EXPECT_FALSE(blocked);

    // Never beyond the target in one step.
    e.box = {10, 10, 12, 12};
    // A speed of 1000 for 1 s would carry it far past a target 10 px away, so the step is cut to
    // 10 px. It still returns false, because arrival is reported by a call that starts within 2
    // px.
    EXPECT_FALSE(EnemyBrain::flyTowards(e, 20, 10, 1000, 1, level, blocked));
    EXPECT_FLOAT_EQ(e.box.x, 20);
    EXPECT_EQ(e.facing, 1);

    // A straight vertical flight keeps the facing.
    e.facing = -1;
    EXPECT_FALSE(EnemyBrain::flyTowards(e, 20, 0, 60, 0.05f, level, blocked));
    EXPECT_EQ(e.facing, -1);

    // The wall in column 6 stops a flight along row 2, even a fast one.
    e.box = {40, 36, 12, 12};
    // In one step this flight would end at x 140, in open cells behind the wall. Testing the end
    // position alone would miss column 6, so the path itself has to be checked. The box stops with
    // its right edge at 96.
    EXPECT_FALSE(EnemyBrain::flyTowards(e, 140, 36, 3000, 1, level, blocked));
    EXPECT_TRUE(blocked);
    EXPECT_FLOAT_EQ(e.box.x + e.box.w, 96);
}

// Phase, timer and animation clock change together. If the clock kept its 3 s, the new animation
// would start somewhere in its middle.
TEST(BrainToolkit, SetPhaseRestartsTheAnimation) {
    Enemy e("x", bruteType(EnemyBehavior::Skeleton), 0);
    e.animClock = 3;
    EnemyBrain::setPhase(e, 7, 1.25f);
    EXPECT_EQ(e.phase, 7);
    EXPECT_DOUBLE_EQ(e.animClock, 0);
    EXPECT_FLOAT_EQ(e.phaseTimer, 1.25f);
}

TEST(BrainToolkit, MeleeBoxReachesAheadDuringTheStrikesFirstPart) {
    Enemy e("x", bruteType(EnemyBehavior::Skeleton), 0);
    e.box = {100, 50, 12, 20};
    Box out;
    struct Case {
        int phase;
        float timer;
        bool live;
    };
    // phaseTimer counts down from 0.32, so the box is live from 0.32 to 0.18, the first 0.14 s of
    // the strike. The last two rows show that a timer in that range or above means nothing outside
    // phase 3.
    for (const Case& c : {Case{3, 0.32f, true}, Case{3, 0.18f, true}, Case{3, 0.179f, false},
                          Case{2, 0.3f, false}, Case{4, 0.5f, false}}) {
        e.phase = c.phase;
        e.phaseTimer = c.timer;
        EXPECT_EQ(EnemyBrain::meleeBox(e, out), c.live) << c.phase << " " << c.timer;
    }
    e.phase = 3;
    e.phaseTimer = 0.3f;
    e.facing = 1;
    ASSERT_TRUE(EnemyBrain::meleeBox(e, out));
    // The strike starts 4 px inside the front edge at 112 and goes 20 px beyond it, so 24 px wide.
    // Overlapping the body lets it hit a player pressed against the enemy. It also leaves out the
    // top 4 px of the body.
    EXPECT_FLOAT_EQ(out.x, 108);
    EXPECT_FLOAT_EQ(out.y, 54);
    EXPECT_FLOAT_EQ(out.w, 24);
    EXPECT_FLOAT_EQ(out.h, 16);
    e.facing = -1;
    ASSERT_TRUE(EnemyBrain::meleeBox(e, out));
    // Mirrored, it runs from 20 px left of the body at 100 to 4 px inside it.
    EXPECT_FLOAT_EQ(out.x, 80);
    EXPECT_FLOAT_EQ(out.x + out.w, 104);
}

TEST(BrainToolkit, BruteAnimationByPhase) {
    Enemy e("x", bruteType(EnemyBehavior::Skeleton), 0);
    struct Case {
        int phase;
        float vx;
        const char* anim;
    };
    // Phases 0 and 1 walk when the speed is above 1 in either direction, so a drift of 1 still
    // shows idle. The row with phase 2 at speed 30 shows that a wind-up ignores speed. Phases 2
    // and 5 share one animation.
    for (const Case& c :
         {Case{0, 0, "idle"}, Case{0, 1.5f, "caminar"}, Case{1, -1.5f, "caminar"}, Case{1, 1, "idle"},
          Case{2, 30, "preparar"}, Case{5, 0, "preparar"}, Case{3, 0, "golpe"}, Case{4, 0, "idle"}}) {
        e.phase = c.phase;
        e.vx = c.vx;
        EXPECT_EQ(EnemyBrain::bruteAnim(e), c.anim) << c.phase << " " << c.vx;
    }
}

// ----------------------------------------------------------------- brutes

// A brute on a long flat floor, with the player standing on the same floor.
struct BruteRig {
    // Must stay declared before senses, which is built from it. The senses point into this rig, so
    // a copied rig would read the level of the rig it was copied from.
    Level level = drawnLevel({
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "########################",
    });
    EnemySenses senses = sensesOn(level);
    Enemy brute;
    int rocks = 0;

    // Spawned in column 5, the brute spans x 82 to 94, so playerX minus 94 is the gap between
    // them. The floor is at y 80, and a player 14 tall stands on it at 66.
    BruteRig(const EnemyType& type, float playerX) : brute("bruto", type, 5, 4, 0) {
        senses.level = &level;
        senses.player = {playerX, 66, 8, 14};
        senses.playerVisible = true;
    }

    void step() {
        brute.update(kStep, senses);
        // Asked once after every step, so rocks counts the stomps that really happened and not the
        // wind-ups.
        if (brute.takeEvent(EnemyEvent::Rocks)) ++rocks;
    }

    // Steps until the phase differs from the current one; the seconds taken.
    double timeInPhase(int most = 2000) {
        const int start = brute.phase;
        int steps = 0;
        while (brute.phase == start && steps < most) {
            step();
            ++steps;
        }
        return steps * kStep;
    }
};

// Each decision takes a step of its own: the first lands, the second notices the player and the
// third finds it within reach and winds up. From there the timers alone lead through 0.4 s of
// wind-up, 0.32 s of strike and 0.7 s of recovery.
TEST(Brute, AdjacentPlayerGetsWindUpStrikeAndRecovery) {
    BruteRig rig(bruteType(EnemyBehavior::Skeleton), 96); // a 2 px gap
    rig.step();                                           // lands
    rig.step();
    EXPECT_EQ(rig.brute.phase, kBruteChase);
    EXPECT_TRUE(rig.brute.awake);
    rig.step();
    ASSERT_EQ(rig.brute.phase, kBruteWindUp);
    EXPECT_FLOAT_EQ(rig.brute.vx, 0);
    EXPECT_EQ(rig.brute.facing, 1);

    EXPECT_NEAR(rig.timeInPhase(), 0.4, kStep * 1.01);
    ASSERT_EQ(rig.brute.phase, kBruteStrike);
    int live = 0;
    Box strike;
    const int strikeSteps = [&] {
        int steps = 0;
        while (rig.brute.phase == kBruteStrike) {
            // Read before the step, so every step of the strike is counted once with the timer it
            // started with.
            if (rig.brute.attackBox(strike)) ++live;
            rig.step();
            ++steps;
        }
        return steps;
    }();
    EXPECT_NEAR(strikeSteps * kStep, 0.32, kStep * 1.01);
    EXPECT_NEAR(live * kStep, 0.14, kStep * 1.01);
    ASSERT_EQ(rig.brute.phase, kBruteRecover);
    EXPECT_NEAR(rig.timeInPhase(), 0.7, kStep * 1.01);
    EXPECT_EQ(rig.brute.phase, kBruteChase);
    rig.step();
    EXPECT_EQ(rig.brute.phase, kBruteWindUp); // still adjacent: straight into the next wind-up
}

TEST(Brute, ChasesBlindTowardsThePlayersSideThenGivesUp) {
    EnemyType type = bruteType(EnemyBehavior::Skeleton);
    // The gap is 56 px. At 10 px/s the 2.5 s of blind chase cover about 25, leaving the player
    // beyond the reach of 20, so no wind-up cuts the chase short.
    type.carga = 10;
    BruteRig rig(type, 150);
    rig.step();
    rig.step();
    ASSERT_EQ(rig.brute.phase, kBruteChase);
    rig.step();
    EXPECT_FLOAT_EQ(rig.brute.vx, 10);

    rig.senses.playerVisible = false;
    int steps = 0;
    while (rig.brute.phase == kBruteChase && steps < 400) {
        rig.step();
        ++steps;
        if (rig.brute.phase == kBruteChase) {
            ASSERT_EQ(rig.brute.facing, 1);
            ASSERT_FLOAT_EQ(rig.brute.vx, 10);
        }
    }
    // The blind clock runs for 2.5 s after the player was last seen. During that time the brute
    // keeps the side and speed it had.
    EXPECT_NEAR(steps * kStep, 2.5, kStep * 1.01);
    EXPECT_EQ(rig.brute.phase, kBrutePatrol);

    // Seen again, it chases at once and the blind clock starts over.
    rig.senses.playerVisible = true;
    rig.step();
    EXPECT_EQ(rig.brute.phase, kBruteChase);
    // Puts the clock close to its limit by hand. One step with the player in view must clear it,
    // or a short loss of sight later on would end the chase early.
    rig.brute.lostTimer = 2.0f;
    rig.step();
    EXPECT_FLOAT_EQ(rig.brute.lostTimer, 0);
}

TEST(Brute, TrollStompsFromAfarOnItsCooldown) {
    EnemyType type = bruteType(EnemyBehavior::Troll);
    type.carga = 0; // it stays where it is
    type.rocas = 3;
    type.preparacion = 0.5f;
    // The centres are 116 px apart, so the usual sight of 100 would not be enough to start the
    // chase.
    type.vision = 150;
    BruteRig rig(type, 200); // a gap far above twice the reach
    rig.step();
    rig.step();
    ASSERT_EQ(rig.brute.phase, kBruteChase);
    EXPECT_FLOAT_EQ(rig.brute.attackCooldown, 2); // half the stomp interval

    // The first stomp waits for half of pisoton_cada, 2 s, so a player who has just been seen gets
    // some time before it.
    EXPECT_NEAR(rig.timeInPhase(), 2.0, kStep * 1.5);
    ASSERT_EQ(rig.brute.phase, kBruteStompWindUp);
    EXPECT_EQ(rig.brute.anim(), "preparar");
    EXPECT_NEAR(rig.timeInPhase(), 0.5, kStep * 1.01);
    EXPECT_EQ(rig.rocks, 1);
    EXPECT_EQ(rig.brute.phase, kBruteRecover);
    // The cooldown starts over when the rocks come, at the end of the wind-up. It runs on through
    // the recovery, which is why 4 - 0.7 = 3.3 s of chasing are left before the next one.
    EXPECT_NEAR(rig.brute.attackCooldown, 4, 1e-5);
    EXPECT_NEAR(rig.timeInPhase(), 0.7, kStep * 1.01);
    EXPECT_NEAR(rig.timeInPhase(), 4.0 - 0.7, kStep * 1.5); // chasing until the cooldown is over
    EXPECT_EQ(rig.brute.phase, kBruteStompWindUp);
}

TEST(Brute, NoRocksNoStomp) {
    EnemyType type = bruteType(EnemyBehavior::Troll);
    type.carga = 0;
    type.vision = 150;
    BruteRig rig(type, 200);
    // 6 s is three times the wait of 2 s after which the troll with rocks begins its first stomp.
    for (int i = 0; i < 6 * 60; ++i) {
        rig.step();
        ASSERT_NE(rig.brute.phase, kBruteStompWindUp);
    }
    EXPECT_EQ(rig.rocks, 0);
}

TEST(Brute, ThinksOnlyWhenAbleToAct) {
    // set is a plain function pointer, so the lambdas in the table can't capture anything and
    // change the brute through their argument alone.
    struct Case {
        const char* name;
        void (*set)(Enemy&);
    };
    const Case cases[] = {
        {"stunned", [](Enemy& e) { e.stun = 1; }},
        {"frozen", [](Enemy& e) { e.frozen = 1; }},
        {"dormant",
         [](Enemy& e) {
             e.dormant = true;
             // A wake range of 0 keeps the player 2 px away from waking it during the step.
             e.wakeRange = 0;
         }},
        {"bone pile",
         [](Enemy& e) {
             e.bonePile = true;
             // 5 s keeps the pile down for longer than the one step being tested.
             e.boneTimer = 5;
         }},
        {"reassembling", [](Enemy& e) { e.reassembling = 1; }},
        {"dead", [](Enemy& e) { e.dead = true; }},
    };
    for (const Case& c : cases) {
        BruteRig rig(bruteType(EnemyBehavior::Skeleton), 96);
        rig.step(); // lands
        c.set(rig.brute);
        rig.step();
        EXPECT_EQ(rig.brute.phase, kBrutePatrol) << c.name;
        EXPECT_FALSE(rig.brute.awake) << c.name;
    }
    // The control run: the same two steps with no state set do start a chase, so the cases above
    // were held back by their state and not by the setup.
    BruteRig rig(bruteType(EnemyBehavior::Skeleton), 96);
    rig.step();
    rig.step();
    EXPECT_EQ(rig.brute.phase, kBruteChase);
}

TEST(Brute, TrollSeesHigherThanTheSwordsman) {
    // A player 60 px above: within the troll's 64, beyond the swordsman's 56.
    for (EnemyBehavior behavior : {EnemyBehavior::Troll, EnemyBehavior::Skeleton}) {
        BruteRig rig(bruteType(behavior), 150);
        // Sideways the player is 66 px from the brute, inside the sight of 100, so height alone
        // decides.
        rig.senses.player.y = 66 - 60;
        rig.step();
        rig.step();
        // A single comparison covers both outcomes: the troll must chase and the skeleton must
        // not.
        EXPECT_EQ(rig.brute.phase == kBruteChase, behavior == EnemyBehavior::Troll)
            << behaviorKeyword(behavior);
    }
}

} // namespace
} // namespace velmor
