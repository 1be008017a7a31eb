// The bone-yard's creatures: the wisp, the mimic, the walking bones, the
// shield bearer and the archer.
#include "actors/brains/Osario.h"

#include "EarlyZonesWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace velmor {
namespace {

using namespace brainworld;

// Pins each creature's record as data, apart from how it behaves. The hook string is compared
// whole, so a hook added to or dropped from a record fails here even when no behaviour test
// notices.
TEST(OssuaryRecords, ModesFlagsAndHooks) {
    struct Case {
        EnemyBehavior behavior;
        int mode;
        const char* hooks;
    };
    const Case cases[] = {
        {EnemyBehavior::Wisp, kAnchoredMode, "STAHX"}, {EnemyBehavior::Mimic, kWalkerMode, "TAHX"},
        {EnemyBehavior::Bones, kWalkerMode, "TAH"},    {EnemyBehavior::ShieldBearer, kWalkerMode, "TAH"},
        {EnemyBehavior::Archer, kWalkerMode, "TA"},
    };
    for (const Case& c : cases) {
        const BehaviorOps& ops = behaviorOps(c.behavior);
        EXPECT_EQ(ops.mode, c.mode) << behaviorKeyword(c.behavior);
        EXPECT_FALSE(ops.hop) << behaviorKeyword(c.behavior);
        EXPECT_EQ(hooksOf(ops), c.hooks) << behaviorKeyword(c.behavior);
    }
    // The crossbowman has no table row of its own: it has to share the archer's record, so a
    // change to one must be made to both.
    EXPECT_TRUE(sameRecord(behaviorOps(EnemyBehavior::Crossbowman), behaviorOps(EnemyBehavior::Archer)));
}

// Four open rows over a solid one. With 16 px tiles the floor's top is at y = 64, which is why the
// tests here put a player's feet at 64 or at 64 less a height.
Level yard() {
    return drawnLevel({
        "....................",
        "....................",
        "....................",
        "....................",
        "####################",
    });
}

// --------------------------------------------------------------------- wisp

EnemyType wispType() {
    EnemyType t = typeOf(EnemyBehavior::Wisp, 10, 10);
    t.velocidad = 40;
    t.vision = 100;
    t.espera = 1.0f; // dark
    t.brillo = 0.8f; // lit
    return t;
}

TEST(Wisps, GlowInTurnsAndCanBeHurtOnlyLitOrByWind) {
    const Level level = yard();
    Enemy e("fatuo", wispType(), 5, 1, 0);
    EnemySenses s = sensesOn(level);
    EXPECT_FALSE(e.glowing);
    std::vector<std::pair<bool, double>> flips;
    bool glowing = e.glowing;
    // The callback compares each step with the one before, so a flip is stored once with its time.
    // Four seconds hold exactly four flips: they fall near 1.0, 1.8, 2.8 and 3.6, and the next
    // would come near 4.6.
    run(e, s, 4, 0, [&](double now) {
        if (e.glowing != glowing) flips.emplace_back(e.glowing, now);
        glowing = e.glowing;
    });
    // Dark for espera, lit for brillo, and again.
    ASSERT_EQ(flips.size(), 4u);
    const double lasting[] = {1.0, 0.8, 1.0, 0.8};
    double before = 0;
    for (std::size_t i = 0; i < flips.size(); ++i) {
        // The wisp starts dark, so even entries are turns to lit and odd ones turns to dark.
        EXPECT_EQ(flips[i].first, i % 2 == 0) << i;
        // Gaps are measured from the previous flip, not from zero, so the step a timer may overrun
        // does not add up across the phases.
        EXPECT_NEAR(flips[i].second - before, lasting[i], 1.5 * kStep) << i;
        before = flips[i].second;
    }

    struct Case {
        bool lit;
        DamageType type;
        bool hurt;
    };
    const Case cases[] = {
        {false, DamageType::Slash, false}, {false, DamageType::Fire, false}, {false, DamageType::Wind, true},
        {true, DamageType::Slash, true},   {true, DamageType::Arrow, true},
    };
    for (const Case& c : cases) {
        Enemy w("fatuo", wispType(), 5, 1, 0);
        // The state is forced and no update runs before the checks, so the wisp's own timer cannot
        // change it.
        w.glowing = c.lit;
        EXPECT_EQ(w.contactDamage(), c.lit ? 2 : 0);
        EXPECT_EQ(w.anim(), c.lit ? "brillo" : "idle");
        w.takeHit(3, 0, 0, c.type, false);
        EXPECT_FLOAT_EQ(w.hp, c.hurt ? 9 : 12) << c.lit << " " << static_cast<int>(c.type);
    }
}

TEST(Wisps, HoverBesideThePlayerOnTheirOwnSideThroughWalls) {
    // Walls stand between the wisp and the point it makes for.
    const Level walled = drawnLevel({
        "....................",
        ".......#.....#......",
        ".......#.....#......",
        ".......#.....#......",
        "####################",
    });
    for (float side : {1.0f, -1.0f}) {
        // The wisp starts 60 px to one side of the player, across the wall.
        Enemy e("fatuo", wispType(), 0, 0, 0);
        const float px = 168;
        // The 5 is half the box width, which puts the centre at 228 or 108. The wall columns cover
        // 208 to 224 and 112 to 128, so either way one stands between wisp and player.
        e.box.x = px + side * 60 - 5;
        e.box.y = 30;
        EnemySenses s = sensesOn(walled);
        placePlayer(s, px, 64);
        float worst = 0;
        // Three seconds of travel go unmeasured; only the hovering that follows counts towards
        // worst.
        run(e, s, 3);
        run(e, s, 2, 0, [&](double) {
            const float tx = px + side * kWispSide;
            const float ty = 57 - kWispAbove;
            worst = std::max(worst, std::hypot(e.centerX() - tx, e.centerY() - ty));
        });
        EXPECT_TRUE(e.awake);
        EXPECT_LE(worst, 8.5f) << side; // bobbing 8 px around the point
        // The lower bound matters too: a wisp resting still on the point would pass the upper one,
        // but it has to be seen bobbing.
        EXPECT_GT(worst, 4.0f) << side;
    }
    // Out of its sight it stays where it is.
    Enemy e("fatuo", wispType(), 5, 1, 0);
    EnemySenses s = sensesOn(walled);
    // The player is about 200 px off, well past the vision of 100. The box must match exactly
    // afterwards, so a sleeping wisp may not even bob.
    placePlayer(s, 300, 64);
    const Box before = e.box;
    run(e, s, 1);
    EXPECT_FLOAT_EQ(e.box.x, before.x);
    EXPECT_FLOAT_EQ(e.box.y, before.y);
    EXPECT_FALSE(e.awake);
}

TEST(Wisps, AKnockedBackWispDriftsAndSlows) {
    const Level level = yard();
    Enemy e("fatuo", wispType(), 5, 1, 0);
    EnemySenses s = sensesOn(level);
    e.glowing = true;
    // Lit, so that the slash counts, and with a phase that outlasts the 0.3 s run.
    e.phaseTimer = 5;
    const float x = e.box.x;
    e.takeHit(1, e.centerX() + 10, 60, DamageType::Slash, false); // pushed left at 60 px/s
    // At 300 px/s² the 60 px/s push is spent after 0.2 s, so 0.3 s also shows that the wisp stays
    // at rest and is not driven back the other way.
    run(e, s, 0.3);
    // 60 px/s slowing by 300 px/s² comes to rest after 6 px.
    EXPECT_NEAR(e.box.x, x - 6, 0.6f);
    EXPECT_FLOAT_EQ(e.vx, 0);
}

// -------------------------------------------------------------------- mimic

EnemyType mimicType() {
    EnemyType t = typeOf(EnemyBehavior::Mimic, 14, 12);
    t.velocidad = 60;
    t.salto = 200;
    t.espera = 1.2f;
    t.vision = 60;
    return t;
}

TEST(Mimics, WaitClosedThenBiteAtANearPlayer) {
    const Level level = yard();
    struct Case {
        float dx, feetAbove;
        bool visible;
        bool opens;
    };
    // Vision is 60, so 50 opens it on either side and 70 does not. The fourth row is within 60 px
    // even on the diagonal (40 across and 40 up is about 57), so height must be judged by a
    // tighter limit of its own. The last is near enough but unseen.
    const Case cases[] = {{50, 0, true, true},
                          {-50, 0, true, true},
                          {70, 0, true, false},
                          {40, 40, true, false},
                          {40, 0, false, false}};
    for (const Case& c : cases) {
        Enemy e("cofre", mimicType(), 9, 3, 0);
        EnemySenses s = sensesOn(level);
        // Lets the chest settle on the floor before the player appears, so that leaving the ground
        // later can only mean a hop.
        run(e, s, 0.1);
        EXPECT_EQ(e.contactDamage(), 0); // closed, it is a chest
        placePlayer(s, e.centerX() + c.dx, 64 - c.feetAbove);
        s.playerVisible = c.visible;
        run(e, s, kStep);
        EXPECT_EQ(!e.closed, c.opens) << c.dx;
        if (!c.opens) {
            EXPECT_EQ(e.anim(), "idle");
            continue;
        }
        EXPECT_TRUE(e.awake);
        EXPECT_EQ(e.contactDamage(), 2);
        EXPECT_EQ(e.anim(), "morder");
        const double hop = runUntil(e, s, 1, [&] { return !e.grounded; });
        // The first hop after opening waits kMimicFirstBite; espera spaces the later ones.
        EXPECT_NEAR(hop, kMimicFirstBite, 1.5 * kStep) << c.dx;
        EXPECT_FLOAT_EQ(e.vx, c.dx < 0 ? -60 : 60) << c.dx;
        EXPECT_EQ(e.anim(), "saltar");
        // It lands, stops, and hops again espera after the last hop.
        runUntil(e, s, 2, [&] { return e.grounded; });
        // The speed is read one step after touching down, to give the landed mimic an update in
        // which to stop.
        run(e, s, kStep);
        EXPECT_FLOAT_EQ(e.vx, 0);
        const double again = runUntil(e, s, 2, [&] { return !e.grounded; });
        EXPECT_GT(again, 0);
    }
}

TEST(Mimics, AHitOpensAClosedMimicAndStillCounts) {
    Enemy e("cofre", mimicType(), 9, 3, 0);
    EXPECT_TRUE(e.closed);
    // False means the blow did not kill. The hit that opens the chest is not swallowed by it: 12
    // less 4 leaves 8.
    EXPECT_FALSE(e.takeHit(4, 0, 0, DamageType::Slash, false));
    EXPECT_FALSE(e.closed);
    EXPECT_TRUE(e.awake);
    EXPECT_FLOAT_EQ(e.hp, 8);
}

// -------------------------------------------------------------------- bones

TEST(Bones, WalkToTheirTargetAndOnlyBluntBlowsLand) {
    const Level level = yard();
    EnemyType t = typeOf(EnemyBehavior::Bones, 12, 8);
    t.velocidad = 30;
    // One target on each side of the start, whose centre is near 152. No player is placed, so
    // targetX alone must set the direction.
    for (float target : {40.0f, 260.0f}) {
        Enemy e("huesos", t, 9, 3, 0);
        EnemySenses s = sensesOn(level);
        e.targetX = target; // the room points it at its summoner
        run(e, s, 0.2);
        EXPECT_FLOAT_EQ(e.vx, target < 150 ? -30 : 30);
        EXPECT_EQ(e.anim(), "caminar");
        // The longer walk is about 112 px, under 4 s at 30 px/s. The rest of the time shows that
        // the bones stop there instead of stepping back and forth over the target.
        run(e, s, 5);
        EXPECT_NEAR(e.centerX(), target, 2.1f);
        EXPECT_FLOAT_EQ(e.vx, 0);
    }
    for (DamageType type : {DamageType::Slash, DamageType::Arrow, DamageType::Fire, DamageType::Blunt}) {
        Enemy e("huesos", t, 9, 3, 0);
        e.takeHit(5, 0, 0, type, false);
        EXPECT_FLOAT_EQ(e.hp, type == DamageType::Blunt ? 7 : 12) << static_cast<int>(type);
        // A blow that does nothing still flashes, but for a shorter time, so the player can tell
        // it from a wound.
        EXPECT_FLOAT_EQ(e.flash, type == DamageType::Blunt ? kEnemyHitFlash : 0.05f);
    }
}

// ------------------------------------------------------------ shield bearer

EnemyType shieldType() {
    EnemyType t = typeOf(EnemyBehavior::ShieldBearer);
    t.velocidad = 20;
    t.vision = 80;
    return t;
}

TEST(ShieldBearers, BlockCutsArrowsAndGustsFromTheFront) {
    struct Case {
        const char* name;
        DamageType type;
        bool fromFront, breaksGuard, shieldBrokenBefore;
        bool lands, breaksShield;
    };
    // The last column is the shield's state after the hit, hence true in the final row, where it
    // was broken from the start. Fire and guard breakers get past the shield and leave it whole; a
    // blunt blow breaks it only from the front.
    const Case cases[] = {
        {"cut, front", DamageType::Slash, true, false, false, false, false},
        {"arrow, front", DamageType::Arrow, true, false, false, false, false},
        {"gust, front", DamageType::Wind, true, false, false, false, false},
        {"blunt, front", DamageType::Blunt, true, false, false, true, true},
        {"fire, front", DamageType::Fire, true, false, false, true, false},
        {"cut, behind", DamageType::Slash, false, false, false, true, false},
        {"blunt, behind", DamageType::Blunt, false, false, false, true, false},
        {"guard breaker", DamageType::Slash, true, true, false, true, false},
        {"cut, no shield", DamageType::Slash, true, false, true, true, true},
    };
    for (float facing : {1.0f, -1.0f}) {
        for (const Case& c : cases) {
            Enemy e("escudero", shieldType(), 0);
            e.box = {100, 50, 12, 14};
            e.facing = static_cast<int>(facing);
            e.shieldBroken = c.shieldBrokenBefore;
            // Front follows the facing, not a fixed side. The centre is at 106, so a frontal blow
            // comes from 126 when facing right and from 86 when facing left.
            const float source = e.centerX() + (c.fromFront ? facing : -facing) * 20;
            e.takeHit(3, source, 0, c.type, c.breaksGuard);
            EXPECT_FLOAT_EQ(e.hp, c.lands ? 9 : 12) << c.name << " facing " << facing;
            // The hint is tied to the block itself: raised for each hit the shield stops, and
            // absent when damage lands.
            EXPECT_EQ(e.hasEvent(EnemyEvent::BlockHint), !c.lands) << c.name;
            EXPECT_EQ(e.shieldBroken, c.breaksShield) << c.name;
            if (!c.lands) {
                EXPECT_FLOAT_EQ(e.flash, 0.05f) << c.name;
            }
        }
    }
    // Acid eats the shield as well.
    Enemy e("escudero", shieldType(), 0);
    e.corrode();
    EXPECT_TRUE(e.shieldBroken);
}

TEST(ShieldBearers, AdvanceOnANoticedPlayerAndShowTheBrokenShield) {
    const Level level = yard();
    Enemy e("escudero", shieldType(), 9, 3, 0);
    EnemySenses s = sensesOn(level);
    run(e, s, 0.2);
    // The sign is left open because either patrol direction will do.
    EXPECT_FLOAT_EQ(std::fabs(e.vx), 12); // patrolling at 0.6 of its speed
    EXPECT_FALSE(e.awake);
    placePlayer(s, e.centerX() - 60, 64);
    run(e, s, kStep);
    EXPECT_TRUE(e.awake);
    EXPECT_EQ(e.facing, -1);
    EXPECT_FLOAT_EQ(e.vx, -20);
    EXPECT_EQ(e.anim(), "caminar");
    // The 60 px take 3 s at full speed, which leaves a second to come to rest.
    run(e, s, 4);
    // The player's x is a left edge and adding 4 gives the centre. The bearer halts about 6 px
    // short of lining up with it.
    EXPECT_LE(std::fabs(e.centerX() - (s.player.x + 4)), 6.5f);
    EXPECT_FLOAT_EQ(e.vx, 0);
    EXPECT_EQ(e.anim(), "idle");
    e.shieldBroken = true;
    EXPECT_EQ(e.anim(), "idle_roto");
    // The player is moved away to make it walk again, since the broken shield has to show in both
    // the standing and the walking animation.
    placePlayer(s, e.centerX() + 50, 64);
    run(e, s, kStep);
    EXPECT_EQ(e.anim(), "caminar_roto");
}

// ------------------------------------------------------------------- archer

EnemyType archerType() {
    EnemyType t = typeOf(EnemyBehavior::Archer);
    t.velocidad = 30;
    t.vision = 120;
    t.espera = 1.5f;
    t.huida = 40;
    t.shotSpeed = 160;
    return t;
}

TEST(Archers, DrawThenShootLevelWithALimitedRise) {
    const Level level = yard();
    struct Case {
        float dx, feetAbove;
        float vy; // expected vertical speed of the arrow
    };
    // t = max(|dx| / 160, 0.2); vy = dy / t held at ±60.
    const Case cases[] = {
        {80, 0, 0}, {-80, 0, 0}, {80, 10, -20}, {80, 40, -60}, {-100, 20, -32}, {50, 20, -60},
    };
    // Every distance lies between huida (40) and vision (120), so the archer neither backs away
    // nor loses sight of the player.
    for (const Case& c : cases) {
        Enemy e("arquero", archerType(), 9, 3, 0);
        EnemySenses s = sensesOn(level);
        run(e, s, 0.1);
        placePlayer(s, e.centerX() + c.dx, 64 - c.feetAbove);
        const double drawn = runUntil(e, s, 2, [&] { return e.aim > 0; });
        ASSERT_GT(drawn, 0) << c.dx;
        EXPECT_EQ(e.anim(), "disparar");
        EXPECT_FLOAT_EQ(e.vx, 0);
        // One second is longer than the draw but shorter than the espera of 1.5, so a second arrow
        // cannot fall inside it.
        const Raised shot = run(e, s, 1, EnemyEvent::Shot);
        EXPECT_EQ(shot.count, 1) << c.dx;
        EXPECT_NEAR(shot.first, kArcherDrawTime, 1.5 * kStep) << c.dx;
        EXPECT_FLOAT_EQ(e.shotVx, c.dx < 0 ? -160 : 160) << c.dx;
        // For 80 across and 10 up, t is 0.5 and vy is -20. At 40 up it would be -80 and is held at
        // -60. For 50 across and 20 up, t is 0.3125, and -64 is held at -60 too.
        EXPECT_NEAR(e.shotVy, c.vy, 1e-3) << c.dx << ", " << c.feetAbove;
    }
}

TEST(Archers, BackAwayFromAClosePlayerButNotOffALedge) {
    const Level level = drawnLevel({
        "....................",
        "....................",
        "....................",
        "....................",
        "####....############",
    });
    Enemy e("arquero", archerType(), 9, 3, 0);
    EnemySenses s = sensesOn(level);
    run(e, s, 0.1);
    // At 20 px the player is inside huida, so retreat wins over drawing the bow.
    placePlayer(s, e.centerX() + 20, 64);
    run(e, s, kStep);
    EXPECT_FLOAT_EQ(e.vx, -30);
    EXPECT_EQ(e.facing, 1); // still facing the player
    EXPECT_EQ(e.anim(), "caminar");
    // The player follows; the archer stops at the edge of the gap.
    run(e, s, 6, 0, [&](double) { placePlayer(s, e.centerX() + 20, 64); });
    EXPECT_FLOAT_EQ(e.box.y + e.box.h, 64);
    // The left edge may hang at most 1 px over the gap; feet still at 64 show that it did not
    // fall.
    EXPECT_GE(e.box.x, 128 - 1.0f);
    EXPECT_LE(e.box.x, 130);
    EXPECT_FLOAT_EQ(e.vx, 0);
    // Cornered at the ledge with the player still too close, it stands without drawing.
    EXPECT_EQ(e.aim, 0);
}

} // namespace
} // namespace velmor
