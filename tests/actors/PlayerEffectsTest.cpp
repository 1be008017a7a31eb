// Statuses with their ticks and wards, the potion effects, and the list of
// running effects the HUD draws.
#include "PlayerTestWorld.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::World;
using A = Action;

// 64 ticks make exactly one second because 1/64 is a power of two. That lets the tests tell tick
// 63 from tick 64, where sums of 1/60 would drift.
constexpr float kTick = 1.0f / 64.0f; // sums exactly

// A player without a world, carrying the shipped tunings. The numbers expected below, such as a
// maximum health of 20, depend on those values.
Player freshPlayer() {
    Player p;
    p.progression = test::shippedTunings().progression;
    p.magic = test::shippedTunings().magic;
    p.statusTuning = test::shippedTunings().status;
    p.restoreStats(test::shippedTunings().combat);
    return p;
}

// Steps the statuses n ticks and returns how many health points went.
int tickStatuses(Player& p, int n) {
    const int before = p.health;
    for (int i = 0; i < n; ++i) p.updateStatuses(kTick);
    return before - p.health;
}

TEST(PlayerEffects, PoisonHurtsOnceAnIntervalAfterItStarted) {
    struct Case {
        float seconds;
        int ticks; // 1/64 s each
        int lost;
    };
    // 300 ticks are 4.7 s, longer than both poisonings. At 3.0 s the third damage would fall on
    // the very step the poison ends, so only those at 1 and 2 s count.
    const Case cases[] = {
        {3.5f, 63, 0},  // the first damage comes a full interval later
        {3.5f, 64, 1},  //
        {3.5f, 300, 3}, // at 1, 2 and 3 s
        {3.0f, 300, 2}, // none on the step the poison ends
    };
    for (const Case& c : cases) {
        Player p = freshPlayer();
        EXPECT_TRUE(p.afflict(Status::Poison, c.seconds));
        EXPECT_EQ(tickStatuses(p, c.ticks), c.lost) << c.seconds << " " << c.ticks;
        EXPECT_EQ(p.events, 0u); // status damage raises nothing
        EXPECT_EQ(p.invulnerable, 0);
    }
}

TEST(PlayerEffects, ARenewedPoisoningExtendsWithoutResettingTheTick) {
    Player p = freshPlayer();
    p.afflict(Status::Poison, 2);
    EXPECT_EQ(tickStatuses(p, 32), 0);
    EXPECT_FALSE(p.afflict(Status::Poison, 3)); // not new
    EXPECT_FLOAT_EQ(p.statusTime[0], 3);
    EXPECT_FALSE(p.afflict(Status::Poison, 1)); // a shorter one shortens nothing
    EXPECT_FLOAT_EQ(p.statusTime[0], 3);
    EXPECT_EQ(tickStatuses(p, 32), 1); // still 1 s after the first poisoning
    // The renewal at 0.5 s set 3 s, so the poison ends at 3.5 s. The damage at 2 and 3 s falls
    // within this stretch.
    EXPECT_EQ(tickStatuses(p, 192), 2);
    EXPECT_FALSE(p.hasStatus(Status::Poison));
}

TEST(PlayerEffects, StatusDamageLeavesOneHealth) {
    Player p = freshPlayer();
    p.health = 2;
    // One poison tick would take 5 from 2 health. The loss is cut so that 1 remains, and the acid
    // running alongside cannot take it either.
    p.statusTuning.veneno_danio = 5;
    p.afflict(Status::Poison, 10);
    p.afflict(Status::Acid, 10);
    tickStatuses(p, 640);
    EXPECT_EQ(p.health, 1);
    EXPECT_FALSE(p.dead);
}

TEST(PlayerEffects, AcidTicksOnItsOwnInterval) {
    Player p = freshPlayer();
    p.afflict(Status::Acid, 4);
    EXPECT_EQ(tickStatuses(p, 95), 0);
    EXPECT_EQ(tickStatuses(p, 1), 1); // 1.5 s
    EXPECT_EQ(tickStatuses(p, 96), 1);
    // Acid hurts at 1.5 and 3 s. The next would come at 4.5 s, after its 4 s have ended.
    EXPECT_EQ(tickStatuses(p, 200), 0);
}

TEST(PlayerEffects, AfflictionsAreRefusedWhenWardedDeadOrEmpty) {
    Player p = freshPlayer();
    p.afflict(Status::Poison, 5);
    p.startWard(Status::Poison, 2, "antidoto");
    EXPECT_FALSE(p.hasStatus(Status::Poison)); // the ward cures
    EXPECT_FALSE(p.afflict(Status::Poison, 5));
    EXPECT_FALSE(p.hasStatus(Status::Poison));
    EXPECT_TRUE(p.afflict(Status::Acid, 1)); // other statuses still strike
    tickStatuses(p, 128);
    EXPECT_TRUE(p.afflict(Status::Poison, 5)); // the ward has run out
    Player q = freshPlayer();
    EXPECT_FALSE(q.afflict(Status::Slow, 0));
    EXPECT_FALSE(q.afflict(Status::Slow, -1));
    // A value outside the enum has to be turned away before it is used as an index into the status
    // times.
    EXPECT_FALSE(q.afflict(static_cast<Status>(9), 1));
    q.dead = true;
    EXPECT_FALSE(q.afflict(Status::Slow, 1));
    q.cure(static_cast<Status>(-1)); // ignored
}

TEST(PlayerEffects, SleepTakesControlUntilItEndsOrAHitLands) {
    World w({"..........", "..........", "##########"});
    w.player.spawnAt(3, 1);
    w.settle();
    w.step({A::Sword});
    ASSERT_EQ(w.player.swing, 1);
    EXPECT_TRUE(w.player.afflict(Status::Sleep, 2));
    EXPECT_EQ(w.player.swing, 0);
    // Half a second with Right held lies well within the 2 s of sleep, so the speed of 0 shows
    // that the input is ignored.
    w.run(30, {A::Right});
    EXPECT_EQ(w.player.vx, 0);
    EXPECT_EQ(w.player.anim, "desmayo");
    EXPECT_FALSE(w.player.canAct());
    EXPECT_TRUE(w.player.hurt(1, 0, w.tunings.combat, true));
    EXPECT_FALSE(w.player.asleep());
}

TEST(PlayerEffects, FearCancelsTheBowAndTheSwordAndPushesAway) {
    World w({"....................", "....................", "####################"});
    w.setLevel(6);
    w.player.spawnAt(8, 1);
    w.settle();
    w.step({A::Bow});
    ASSERT_TRUE(w.player.drawing);
    const float x = w.player.box.x;
    EXPECT_TRUE(w.player.frighten(1, w.player.centerX() + 30));
    EXPECT_FALSE(w.player.drawing);
    EXPECT_FALSE(w.player.frighten(2, 0)); // already afraid: not new
    // The call returned false because the fear is not new, yet it still extends the time from 1 to
    // 2 s.
    EXPECT_FLOAT_EQ(w.player.statusTime[6], 2);
    EXPECT_EQ(w.player.fearFromX, 0); // the newest source counts
    // Puts the source back on the right, so that the push goes left, against the held Right key.
    w.player.fearFromX = w.player.centerX() + 30;
    w.run(10, {A::Sword, A::Bow, A::Gust, A::Right});
    EXPECT_EQ(w.player.swing, 0);
    EXPECT_FALSE(w.player.arrowFired);
    EXPECT_FALSE(w.player.gustCast);
    // Fear moves the player at 90 px a second: ten steps make 15 px.
    EXPECT_NEAR(w.player.box.x, x - 10 * 90.0f / 60, 1e-3f);
    // A ward keeps fear away but a running fear still cancels.
    Player p = freshPlayer();
    p.startWard(Status::Fear, 5, "valor");
    p.swing = 2;
    EXPECT_FALSE(p.frighten(3, 10));
    EXPECT_EQ(p.swing, 2);
    EXPECT_FALSE(p.afraid());
}

TEST(PlayerEffects, RegenerationHealsTheWholeAmountOverItsTime) {
    Player p = freshPlayer();
    p.health = 5;
    p.startRegeneration(10, 2, "tonico");
    for (int i = 0; i < 60; ++i) p.updatePotionEffects(1.0f / 60);
    // Half of the 10 points are due after one second, which makes 10. Float sums may leave the
    // last point one step late, so 9 passes too.
    EXPECT_GE(p.health, 9);
    EXPECT_LE(p.health, 10);
    for (int i = 0; i < 70; ++i) p.updatePotionEffects(1.0f / 60);
    EXPECT_EQ(p.health, 15);
    EXPECT_EQ(p.regenerationTime, 0);
    // Float sums of the parts fall just short of these totals; the last
    // step still reaches them.
    for (float seconds : {0.2f, 0.4f, 0.8f, 2.2f}) {
        Player one = freshPlayer();
        one.health = 5;
        one.startRegeneration(1, seconds, "tonico");
        for (int i = 0; i < 200; ++i) one.updatePotionEffects(1.0f / 60);
        EXPECT_EQ(one.health, 6) << seconds;
    }
    // Capped at the maximum; nothing without time; nothing once dead.
    Player q = freshPlayer();
    q.health = 18;
    q.startRegeneration(10, 1, "tonico");
    for (int i = 0; i < 80; ++i) q.updatePotionEffects(1.0f / 60);
    EXPECT_EQ(q.health, 20);
    Player r = freshPlayer();
    r.health = 5;
    r.startRegeneration(10, 0, "tonico");
    // Without a duration the rate is set to 0, since the amount divided by zero seconds would not
    // be a usable rate.
    EXPECT_EQ(r.regenerationRate, 0);
    r.updatePotionEffects(1);
    EXPECT_EQ(r.health, 5);
    r.startRegeneration(10, 2, "tonico");
    r.dead = true;
    r.updatePotionEffects(1);
    EXPECT_EQ(r.health, 5);
    // The step after death also drops the remaining time, so the healing cannot resume later.
    EXPECT_EQ(r.regenerationTime, 0);
}

TEST(PlayerEffects, PotionEffectsRunOut) {
    Player p = freshPlayer();
    p.startFury(1, 2, 3, "furia");
    p.startSight(2, "ojo");
    p.startBreathing(3, "branquias");
    // One long step: the fury of 1 s ends at 0 and not at -0.5, and the other two keep what is
    // left.
    p.updatePotionEffects(1.5f);
    EXPECT_EQ(p.furyTime, 0);
    EXPECT_FLOAT_EQ(p.sightTime, 0.5f);
    EXPECT_FLOAT_EQ(p.breathingTime, 1.5f);
    EXPECT_FLOAT_EQ(p.meleeMultiplier(), 1);
}

TEST(PlayerEffects, TheEffectListForTheHud) {
    Player p = freshPlayer();
    p.afflict(Status::Fear, 1);
    p.afflict(Status::Slow, 2);
    p.startWard(Status::Poison, 30, "curativa");
    p.startWard(Status::Acid, 20, "curativa"); // the same potion: one entry
    p.startWard(Status::Sleep, 10, "despierta");
    p.startSight(4, "ojo");
    p.startRegeneration(5, 6, "tonico");
    p.startFury(7, 1.5f, 1, "furia");
    // The order is fixed and not that of starting: potion effects first, then wards, then
    // statuses. Slow comes before Fear although it was started later. The two wards of one potion
    // share an entry that shows the longer time, 30.
    const std::vector<ActiveEffect> list = p.activeEffects();
    struct Want {
        const char* icon;
        float seconds;
    };
    const Want wants[] = {
        {"tonico", 6},     {"furia", 7},           {"ojo", 4},          {"curativa", 30},
        {"despierta", 10}, {"estado_lentitud", 2}, {"estado_miedo", 1},
    };
    // Stops here on a different size, because the loop uses the same index for both lists.
    ASSERT_EQ(list.size(), std::size(wants));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].icon, wants[i].icon) << i;
        EXPECT_FLOAT_EQ(list[i].seconds, wants[i].seconds) << i;
    }
    EXPECT_TRUE(freshPlayer().activeEffects().empty());
}

} // namespace
} // namespace velmor
