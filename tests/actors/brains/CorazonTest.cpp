// The heart: its beat, summons, pulse, the health it cannot lose before the
// end, and its rise.
#include "actors/brains/Corazon.h"

#include "ZoneTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace velmor {
namespace {

using test::Arena;
using test::baseType;

// Timings and damages in the tests below are worked out from these numbers: a beat every 2 s, open
// damage times 1.5, a rise of 4 cells at 30 px/s. Changing one means reworking the expected
// values.
EnemyType heartType() {
    EnemyType t = baseType(EnemyBehavior::Heart, 40, 40);
    t.vida = 300;
    t.velocidad = 30;
    t.vision = 280;
    t.espera = 2;
    t.expuesto = 1.5f;
    t.subida = 4;
    t.invocar_max = 2;
    return t;
}

// A deep chamber: the heart sits at cell (20, 14) with solid rock between it
// and the height it rises to.
std::vector<std::string> chamber() {
    // Row 12 lies across the path of the rise. Rows 16 and 17 are the floor the player stands on.
    std::vector<std::string> rows(18, std::string(40, '.'));
    rows[12] = std::string(40, '#');
    rows[16] = std::string(40, '#');
    rows[17] = std::string(40, '#');
    return rows;
}
// The top of row 16: 16 cells of 16 px, so 256 px down. It must follow the floor row in chamber().
constexpr float kChamberFloor = 16 * 16;

// The heart comes back still asleep, with the player 150 px to its right, inside the 280 px of
// vision. Tests that don't study the waking set awake and cooldown themselves.
Enemy heartIn(Arena& arena, const EnemyType& type = heartType()) {
    Enemy heart("corazon_hueco", type, 20, 14, 0.5);
    arena.placePlayer(heart.centerX() + 150, kChamberFloor);
    return heart;
}

TEST(Heart, WakesToAVisiblePlayerInRangeAndBeatsAfterASecondAndAHalf) {
    Arena arena(chamber());
    Enemy heart("corazon_hueco", heartType(), 20, 14, 0.5);
    EXPECT_EQ(heart.stage, kHeartClosed);
    EXPECT_TRUE(heart.flies());
    // Within 280 px sideways but not in a straight line.
    arena.placePlayer(heart.centerX() + 270, kChamberFloor - 150);
    arena.seconds(heart, 1);
    arena.hidePlayer();
    // The box is written straight into the senses so that the player stays hidden. At 60 px
    // distance is no obstacle, so only the lack of sight keeps the heart asleep.
    arena.senses.player = {heart.box.x + 60, heart.box.y, 10, 20};
    arena.seconds(heart, 1);
    EXPECT_FALSE(heart.awake);
    EXPECT_EQ(arena.log.total(), 0);

    arena.placePlayer(heart.centerX() - 150, kChamberFloor);
    arena.step(heart);
    ASSERT_TRUE(heart.awake);
    const int first =
        arena.stepUntil(heart, [&](const Enemy&) { return arena.log.count(EnemyEvent::RootStrike) > 0; });
    // Waking sets the first wait to 1.5 s, shorter than the 2 s between later beats.
    EXPECT_NEAR(test::seconds(first), 1.5f, 0.03f);
    EXPECT_EQ(heart.counter, 1);
    EXPECT_EQ(heart.facing, -1);
    EXPECT_EQ(heart.anim(), "idle");
    // It stays where it is.
    EXPECT_FLOAT_EQ(heart.box.y, heart.homeY);
}

TEST(Heart, BeatsEveryWaitAndSummonsOnEverySecondBeat) {
    for (float summons : {2.0f, 0.0f}) {
        EnemyType t = heartType();
        // With invocar_max at 0 the beats keep their rhythm but none of them summons.
        t.invocar_max = summons;
        Arena arena(chamber());
        Enemy heart = heartIn(arena, t);
        heart.awake = true;
        heart.cooldown = 1.5f;
        std::vector<int> summonBeats;
        int beats = 0;
        for (int i = 0; i < 60 * 12; ++i) {
            arena.step(heart);
            if (arena.log.count(EnemyEvent::RootStrike) > beats) {
                beats = arena.log.count(EnemyEvent::RootStrike);
                // The list grows by one for each summon seen, so its size is the number already
                // noted. The beat count is updated first, which ties the summon to the beat of the
                // same step.
                if (arena.log.count(EnemyEvent::Summon) > static_cast<int>(summonBeats.size()))
                    summonBeats.push_back(beats);
            }
        }
        EXPECT_EQ(beats, 6); // at 1.5, 3.5, ... 11.5 s
        if (summons > 0) {
            EXPECT_EQ(summonBeats, (std::vector<int>{2, 4, 6}));
        } else {
            EXPECT_TRUE(summonBeats.empty());
        }
    }
}

TEST(Heart, HoldsItsBeatWhileThePlayerHidesAndBeatsAtOnceOnSight) {
    Arena arena(chamber());
    Enemy heart = heartIn(arena);
    heart.awake = true;
    heart.cooldown = 1.5f;
    arena.senses.playerVisible = false;
    arena.seconds(heart, 4);
    EXPECT_EQ(arena.log.count(EnemyEvent::RootStrike), 0);
    // The wait keeps running while the player hides: 1.5 s less 4 s leaves about -2.5.
    EXPECT_LT(heart.cooldown, -2.0f);
    arena.senses.playerVisible = true;
    arena.step(heart);
    EXPECT_EQ(arena.log.count(EnemyEvent::RootStrike), 1);
    // The beat sets the wait to a full 2 s instead of adding 2 to the overdue time, so a long
    // hiding does not end in a burst of beats.
    EXPECT_FLOAT_EQ(heart.cooldown, 2);
}

TEST(Heart, NoBlowKillsItBeforeTheEndAndTheStagesAdvanceOnePerStep) {
    Arena arena(chamber());
    Enemy heart = heartIn(arena);
    heart.awake = true;
    // A long wait keeps beats out of the way while health and stages are checked.
    heart.cooldown = 100;
    // takeHit returns true only when the blow kills. Before the last stage a deadly blow leaves 1
    // hp.
    EXPECT_FALSE(heart.takeHit(5000, 0, 0, DamageType::Blunt, true));
    EXPECT_FLOAT_EQ(heart.hp, 1);
    EXPECT_FALSE(heart.takeHit(5000, 0, 0, DamageType::Blunt, true)); // 1 hp is all it keeps
    EXPECT_FLOAT_EQ(heart.hp, 1);

    // At 1 hp the heart is low enough for the last stage already, yet it goes through the open
    // stage first, one stage to a step.
    arena.step(heart);
    EXPECT_EQ(heart.stage, kHeartOpen);
    EXPECT_EQ(heart.anim(), "abierto");
    EXPECT_EQ(arena.log.count(EnemyEvent::Collapse), 0);
    arena.step(heart);
    EXPECT_EQ(heart.stage, kHeartRising);
    EXPECT_EQ(arena.log.count(EnemyEvent::Collapse), 1);
    arena.seconds(heart, 1);
    // Collapse is raised on entering the last stage and not again while the rise goes on.
    EXPECT_EQ(arena.log.count(EnemyEvent::Collapse), 1);

    // Only now can it die, and only through guard-breaking blows at full
    // strength.
    EXPECT_FALSE(heart.takeHit(2, 0, 0, DamageType::Slash, false));
    EXPECT_FLOAT_EQ(heart.hp, 0.5f);
    EXPECT_TRUE(heart.takeHit(2, 0, 0, DamageType::Blunt, true));
    EXPECT_TRUE(heart.dead);
    const float y = heart.box.y;
    const int beats = arena.log.count(EnemyEvent::RootStrike);
    arena.seconds(heart, 3);
    // After 1 s at 30 px/s more than half of the 64 px rise was still ahead, so a living heart
    // would have moved on in these 3 s.
    EXPECT_FLOAT_EQ(heart.box.y, y);
    EXPECT_EQ(arena.log.count(EnemyEvent::RootStrike), beats);
}

TEST(Heart, OpenItTakesMoreDamageAndPulses) {
    Arena arena(chamber());
    Enemy heart = heartIn(arena);
    heart.awake = true;
    heart.cooldown = 1.5f;
    // 190 of 300 is low enough to open it, while the 175 left after the blow (10 times 1.5) is too
    // much for the last stage. The pulses can therefore be timed over 8 s.
    heart.hp = 190;
    arena.step(heart);
    ASSERT_EQ(heart.stage, kHeartOpen);
    EXPECT_FALSE(heart.takeHit(10, 0, 0, DamageType::Slash, false));
    EXPECT_FLOAT_EQ(heart.hp, 175);

    std::vector<float> pulses;
    int seen = 0;
    for (int i = 1; i <= 60 * 8; ++i) {
        arena.step(heart);
        if (arena.log.count(EnemyEvent::HeartPulse) > seen) {
            seen = arena.log.count(EnemyEvent::HeartPulse);
            // The step that opened the heart ran before this loop, so it is added to the time.
            pulses.push_back(test::seconds(i + 1));
        }
    }
    ASSERT_EQ(pulses.size(), 3u); // at 0.5, 3.7 and 6.9 s
    EXPECT_NEAR(pulses[0], 0.5f, 0.03f);
    EXPECT_NEAR(pulses[1] - pulses[0], 3.2f, 0.03f);
    EXPECT_NEAR(pulses[2] - pulses[1], 3.2f, 0.03f);
    // Beats and their summons go on.
    EXPECT_EQ(arena.log.count(EnemyEvent::RootStrike), 4);
    EXPECT_EQ(arena.log.count(EnemyEvent::Summon), 2);
}

TEST(Heart, AtTheEndItRisesThroughTheRockBeatingFasterWithoutSummons) {
    Arena arena(chamber());
    Enemy heart = heartIn(arena);
    heart.awake = true;
    heart.stage = kHeartOpen;
    heart.hp = 90;
    heart.cooldown = 100;
    arena.step(heart);
    ASSERT_EQ(heart.stage, kHeartRising);
    EXPECT_FALSE(heart.heartArrived());
    // Set only after the step into the last stage, so the first beat falls 0.5 s into the loop and
    // the next ones show the new interval.
    heart.cooldown = 0.5f;

    const float target = heart.homeY - 4 * 16;
    std::vector<float> beatTimes;
    int beats = 0;
    int arrivedAt = -1;
    for (int i = 1; i <= 60 * 6; ++i) {
        arena.step(heart);
        if (arena.log.count(EnemyEvent::RootStrike) > beats) {
            beats = arena.log.count(EnemyEvent::RootStrike);
            beatTimes.push_back(test::seconds(i));
        }
        if (arrivedAt < 0 && heart.heartArrived()) arrivedAt = i;
    }
    ASSERT_GT(arrivedAt, 0);
    // The heart counts as arrived within 1 px of its target, so 63 px at 30 px/s take 2.1 s.
    EXPECT_NEAR(test::seconds(arrivedAt), (64 - 1) / 30.0f, 0.05f);
    EXPECT_NEAR(heart.box.y, target, 1.0f);
    EXPECT_TRUE(heart.heartArrived());
    ASSERT_GE(beatTimes.size(), 3u);
    // 1.4 s is 0.7 of the usual 2 s wait.
    EXPECT_NEAR(beatTimes[1] - beatTimes[0], 1.4f, 0.03f);
    EXPECT_EQ(arena.log.count(EnemyEvent::Summon), 0);
    EXPECT_EQ(arena.log.count(EnemyEvent::HeartPulse), 0);

    // Blows that do not break guard are quartered.
    const float hp = heart.hp;
    heart.takeHit(8, 0, 0, DamageType::Slash, false);
    EXPECT_FLOAT_EQ(heart.hp, hp - 2);
    heart.takeHit(8, 0, 0, DamageType::Slash, true);
    // The second blow takes its plain 8 after the 2 of the first. The open stage's 1.5 no longer
    // applies.
    EXPECT_FLOAT_EQ(heart.hp, hp - 10);
}

TEST(Heart, FrozenItBeatsOnAndItAlwaysFacesThePlayer) {
    Arena arena(chamber());
    Enemy heart = heartIn(arena);
    heart.awake = true;
    heart.cooldown = 0.2f;
    heart.freeze(5);
    arena.seconds(heart, 0.5);
    // The wait of 0.2 s runs out inside the freeze, so freezing stops neither the countdown nor
    // the beat.
    EXPECT_EQ(arena.log.count(EnemyEvent::RootStrike), 1);
    EXPECT_EQ(heart.facing, 1);
    // One pixel past the centre is enough to turn it; there is no dead zone.
    arena.placePlayer(heart.centerX() - 1, kChamberFloor);
    arena.step(heart);
    EXPECT_EQ(heart.facing, -1);
}

TEST(Heart, ReenteredAfterItsLastPhaseItResumesTheRise) {
    Arena arena(chamber());
    Enemy heart = heartIn(arena);
    heart.resumeRising();
    EXPECT_TRUE(heart.awake);
    EXPECT_FLOAT_EQ(heart.cooldown, 1.5f);
    // 99.5 hp, just under a third of 300, so the ordinary stage checks carry the heart to the rise
    // without the stage being set by hand.
    EXPECT_NEAR(heart.hp, 300 / 3.0f * 0.995f, 1e-3f);
    arena.step(heart);
    EXPECT_EQ(heart.stage, kHeartOpen);
    arena.step(heart);
    EXPECT_EQ(heart.stage, kHeartRising);
    EXPECT_EQ(arena.log.count(EnemyEvent::Collapse), 1);
    const int first =
        arena.stepUntil(heart, [&](const Enemy&) { return arena.log.count(EnemyEvent::RootStrike) > 0; });
    // The two steps taken above already used up part of the 1.5 s.
    EXPECT_NEAR(test::seconds(first + 2), 1.5f, 0.03f);
    EXPECT_LT(heart.box.y, heart.homeY - 20);

    // A heart with less health keeps it.
    Enemy weak = heartIn(arena);
    weak.hp = 20;
    weak.resumeRising();
    EXPECT_FLOAT_EQ(weak.hp, 20);
}

} // namespace
} // namespace velmor
