// The nest: the hanging spider, the egg, the worm, the beetle and the weaver.
#include "actors/brains/Nido.h"

#include "ZoneTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Arena;
using test::baseType;
using test::kHallFloor;
using test::kTick;

EnemyType spiderType() {
    EnemyType t = baseType(EnemyBehavior::Spider, 14, 12);
    t.vision = 160;
    t.espera = 1.6f;
    t.shotSpeed = 160;
    return t;
}

// Where a shot fired from the enemy's centre is after the lob time under the
// spit gravity.
void lobLanding(const Enemy& e, float& x, float& y) {
    // Plain free fall: the sideways speed is constant and gravity adds half g times t squared,
    // positive because y grows downwards. It reads the enemy's present centre, so it must be
    // called before the enemy moves from where it fired.
    x = e.centerX() + e.shotVx * kWebLobTime;
    y = e.centerY() + e.shotVy * kWebLobTime + 0.5f * kWebLobGravity * kWebLobTime * kWebLobTime;
}

// ---------------------------------------------------------------- spider

TEST(Spider, DropsToAPlayerRightBelowWaitsAndClimbsBack) {
    // One trip on the thread, phase by phase: about 0.56 s down (84 px at 150 px/s), 1.4 s of
    // waiting, then 1.2 s up at the slower 70 px/s. A player 10 px to the side still counts as
    // below, but the spider keeps to its own x.
    Arena arena;
    Enemy spider("arana", spiderType(), 10, 1, 0.5);
    const float homeY = spider.box.y;
    arena.placePlayer(spider.centerX() + 10, kHallFloor);

    arena.step(spider);
    EXPECT_EQ(spider.phase, kSpiderDropping);
    EXPECT_TRUE(spider.awake);
    EXPECT_EQ(spider.anim(), "bajar");

    // 84 px at 150 px/s, straight down its thread.
    const float target = arena.playerBottom() - spider.box.h;
    const int drop = arena.stepUntil(spider, [](const Enemy& e) { return e.phase == kSpiderWaiting; });
    EXPECT_NEAR(test::seconds(drop), (target - homeY) / 150.0f, 0.05f);
    EXPECT_NEAR(spider.box.y, target, 2.1f);
    EXPECT_FLOAT_EQ(spider.box.x, spider.homeX);

    const int wait = arena.stepUntil(spider, [](const Enemy& e) { return e.phase == kSpiderClimbing; });
    EXPECT_NEAR(test::seconds(wait), 1.4f, 0.03f);

    const int climb = arena.stepUntil(spider, [](const Enemy& e) { return e.phase == kSpiderHanging; });
    EXPECT_NEAR(test::seconds(climb), (target - homeY) / 70.0f, 0.1f);
    EXPECT_NEAR(spider.box.y, homeY, 2.1f);
    // Back home it rests half its espera, 0.8 s, before it acts again. The whole trip passed
    // without a web.
    EXPECT_FLOAT_EQ(spider.cooldown, 1.6f * 0.5f);
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 0);
}

// The lob is worked out to meet the player's centre after a fixed flight time. When that needs
// more than 160 px/s sideways, the sideways speed alone is cut: the web then falls short in x, yet
// is still at the player's height at that time. This is why y is checked in all four cases and x
// in the first two.
TEST(Spider, LobsWebAtAPlayerInSightAndWaitsBetweenShots) {
    struct Case {
        float dx, bottom; // player offset from the spider's centre, and feet
        bool clamped;
    };
    const Case cases[] = {
        {60, kHallFloor, false}, {-50, kHallFloor, false}, {-130, 60, true}, {120, 40, true}};
    for (const Case& c : cases) {
        Arena arena;
        Enemy spider("arana", spiderType(), 20, 1, 0.5);
        arena.placePlayer(spider.centerX() + c.dx, c.bottom);
        arena.step(spider);
        ASSERT_EQ(arena.log.count(EnemyEvent::Shot), 1) << c.dx;
        EXPECT_EQ(spider.phase, kSpiderHanging);
        EXPECT_EQ(spider.facing, c.dx < 0 ? -1 : 1);
        EXPECT_EQ(spider.anim(), "escupir");
        EXPECT_LE(std::fabs(spider.shotVx), 160.0f);
        float x = 0, y = 0;
        lobLanding(spider, x, y);
        const float playerY = c.bottom - Arena::kPlayerH * 0.5f;
        EXPECT_NEAR(y, playerY, 0.01f) << c.dx;
        if (c.clamped) {
            EXPECT_FLOAT_EQ(spider.shotVx, c.dx < 0 ? -160.0f : 160.0f);
        } else {
            EXPECT_NEAR(x, arena.playerCenterX(), 0.01f) << c.dx;
        }

        // The pose lasts 0.35 s; the next web comes after "espera".
        arena.seconds(spider, 0.4);
        EXPECT_EQ(spider.anim(), "idle");
        // The condition reads the log and not the spider, hence the capture of the arena. The 0.4
        // s already run are added below to make the full 1.6 s between shots.
        const int next =
            arena.stepUntil(spider, [&](const Enemy&) { return arena.log.count(EnemyEvent::Shot) == 2; });
        EXPECT_NEAR(test::seconds(next) + 0.4f, 1.6f, 0.03f);
    }
}

TEST(Spider, IgnoresHiddenAndFarPlayersAndStopsWhenFrozenOrDead) {
    Arena arena;
    Enemy spider("arana", spiderType(), 10, 1, 0.5);
    arena.hidePlayer();
    // The box is put below the spider after hiding the player, so it is sight that fails here and
    // not the distance.
    arena.senses.player = {spider.box.x, 90, 10, 20}; // right below, but hidden
    arena.seconds(spider, 2);
    EXPECT_EQ(spider.phase, kSpiderHanging);
    EXPECT_FALSE(spider.awake);

    arena.placePlayer(spider.centerX() + 300, kHallFloor); // beyond its sight
    arena.seconds(spider, 2);
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 0);

    arena.placePlayer(spider.centerX(), kHallFloor);
    // The freeze of 1 s covers the first check at 0.5 s. At 1.1 s the drop is about 0.1 s old and
    // far from done, so y would still change if death did not stop it.
    spider.freeze(1);
    arena.seconds(spider, 0.5);
    EXPECT_EQ(spider.phase, kSpiderHanging);
    arena.seconds(spider, 0.6);
    EXPECT_EQ(spider.phase, kSpiderDropping);
    const float y = spider.box.y;
    spider.dead = true;
    arena.seconds(spider, 0.5);
    EXPECT_FLOAT_EQ(spider.box.y, y);
}

// The poison is an event raised by onDamagedPlayer, and a dead enemy raises none. The events are
// cleared in between, because the first one would otherwise still be set.
TEST(NestBites, SpiderAndWeaverPoisonWhomTheyHurt) {
    EnemyType weaver = baseType(EnemyBehavior::Weaver, 26, 20);
    for (const EnemyType& t : {spiderType(), weaver}) {
        Enemy e("x", t, 0.5);
        e.onDamagedPlayer();
        EXPECT_TRUE(e.hasEvent(EnemyEvent::Poison));
        e.events = 0;
        e.dead = true;
        e.onDamagedPlayer();
        EXPECT_EQ(e.events, 0u);
    }
}

// ---------------------------------------------------------------- egg

TEST(Egg, HatchesForAVisiblePlayerInRangeWithoutExperience) {
    // With a vision of 40 px, a player at 60 is too far and one at 30 sets it off. The contact
    // damage of 3 in the type must not count: the egg itself does no harm. Hatching kills it in
    // the same step, and an egg that is dead does not hatch again.
    EnemyType t = baseType(EnemyBehavior::Egg, 12, 12);
    t.vision = 40;
    t.danio_contacto = 3;
    Arena arena;
    Enemy egg("huevo", t, 10, 6, 0.5);
    EXPECT_EQ(egg.contactDamage(), 0);

    arena.placePlayer(egg.centerX() + 60, kHallFloor); // too far
    arena.seconds(egg, 1);
    arena.hidePlayer();
    arena.senses.player = {egg.box.x + 12, 92, 10, 20}; // close, but hidden
    arena.seconds(egg, 1);
    EXPECT_FALSE(egg.dead);
    EXPECT_EQ(arena.log.count(EnemyEvent::Hatch), 0);

    arena.placePlayer(egg.centerX() + 30, kHallFloor);
    arena.step(egg);
    EXPECT_EQ(arena.log.count(EnemyEvent::Hatch), 1);
    EXPECT_TRUE(egg.dead);
    EXPECT_FALSE(egg.consumeDeath()); // already handled: no experience, no drop
    arena.seconds(egg, 1);
    EXPECT_EQ(arena.log.count(EnemyEvent::Hatch), 1);
}

// ---------------------------------------------------------------- worm

EnemyType wormType() {
    EnemyType t = baseType(EnemyBehavior::Worm, 12, 10);
    t.velocidad = 30;
    t.vision = 100;
    t.danio_golpe = 3;
    return t;
}

// Crawling and sinking count as buried: earth alone gets through, and touching the worm costs
// nothing. In the other three phases each kind of blow lands and contact does 2. Sinking is thus
// already protected, although the worm is still on its way down.
TEST(Worm, BuriedItTakesOnlyEarthAndDoesNoTouchDamage) {
    struct Case {
        int phase;
        DamageType type;
        bool lands;
        bool harmless;
    };
    const Case cases[] = {
        {kWormCrawling, DamageType::Slash, false, true}, {kWormCrawling, DamageType::Fire, false, true},
        {kWormCrawling, DamageType::Earth, true, true},  {kWormEmerging, DamageType::Slash, true, false},
        {kWormBiting, DamageType::Arrow, true, false},   {kWormOut, DamageType::Blunt, true, false},
        {kWormSinking, DamageType::Slash, false, true},  {kWormSinking, DamageType::Earth, true, true},
    };
    for (const Case& c : cases) {
        Enemy worm("gusano", wormType(), 0.5);
        worm.phase = c.phase;
        worm.takeHit(5, 1000, 0, c.type, false);
        EXPECT_FLOAT_EQ(worm.hp, c.lands ? 95.0f : 100.0f) << c.phase << " " << static_cast<int>(c.type);
        // The phase is set once more, so the contact check does not depend on what the hit may
        // have done to it.
        worm.phase = c.phase;
        EXPECT_EQ(worm.contactDamage(), c.harmless ? 0 : 2) << c.phase;
    }
}

// The worm comes up once its centre is within 14 px of the player's. From 60 px that leaves 46 px
// of crawling, about 1.5 s at 30 px/s.
TEST(Worm, ComesUpUnderThePlayerBitesAndSinksAgain) {
    Arena arena;
    Enemy worm("gusano", wormType(), 10, 6, 0.5);
    arena.placePlayer(worm.centerX() + 60, kHallFloor);
    arena.steps(worm, 2);
    EXPECT_GT(worm.vx, 0); // crawling up to the player
    EXPECT_EQ(worm.anim(), "caminar");

    const int reach = arena.stepUntil(worm, [](const Enemy& e) { return e.phase == kWormEmerging; });
    ASSERT_GT(reach, 0);
    EXPECT_LE(std::fabs(worm.centerX() - arena.playerCenterX()), 14.0f);
    EXPECT_NEAR(test::seconds(reach), (60.0f - 14.0f) / 30.0f, 0.1f);

    struct Stage {
        int phase;
        const char* anim;
        float seconds;
    };
    const Stage cycle[] = {{kWormEmerging, "asomar", 0.4f},
                           {kWormBiting, "morder", 0.35f},
                           {kWormOut, "fuera", 1.1f},
                           {kWormSinking, "hundirse", 0.35f}};
    Box bite;
    // Each round starts in the phase where the one before ended and waits for a change to whatever
    // follows, so a wrong order fails at the assertion on the next round. The bite box exists in
    // the biting phase and in no other.
    for (const Stage& s : cycle) {
        ASSERT_EQ(worm.phase, s.phase);
        EXPECT_EQ(worm.anim(), s.anim);
        EXPECT_EQ(worm.attackBox(bite), s.phase == kWormBiting);
        if (s.phase == kWormBiting) {
            // The box is wider and much taller than the worm's 12 by 10: it reaches 3 px past each
            // side and, from the worm's foot, 20 px above its top.
            EXPECT_FLOAT_EQ(bite.w, 18);
            EXPECT_FLOAT_EQ(bite.h, 30);
            EXPECT_FLOAT_EQ(bite.x + bite.w * 0.5f, worm.centerX());
            EXPECT_FLOAT_EQ(bite.y + bite.h, worm.box.y + worm.box.h);
        }
        const int phase = s.phase;
        const int n = arena.stepUntil(worm, [phase](const Enemy& e) { return e.phase != phase; });
        EXPECT_NEAR(test::seconds(n), s.seconds, 0.03f) << s.anim;
        EXPECT_FLOAT_EQ(worm.vx, 0);
    }
    // Back underground, it stays down for 1.2 s even right under the player.
    EXPECT_EQ(worm.phase, kWormCrawling);
    // The player has not moved and is still close enough for an attack, so the 1.2 s are a pause
    // of the worm's own.
    const int again = arena.stepUntil(worm, [](const Enemy& e) { return e.phase == kWormEmerging; });
    EXPECT_NEAR(test::seconds(again), 1.2f, 0.05f);
}

// Sideways the player is near enough at 30 px, but feet 17 px higher count as another floor. The
// worm stays asleep and patrols at half of its 30 px/s.
TEST(Worm, PatrolsAtHalfSpeedWhenThePlayerStandsOnAnotherFloor) {
    Arena arena;
    Enemy worm("gusano", wormType(), 10, 6, 0.5);
    arena.placePlayer(worm.centerX() + 30, kHallFloor - 17); // feet 17 px higher
    arena.steps(worm, 3);
    EXPECT_FLOAT_EQ(std::fabs(worm.vx), 15.0f);
    EXPECT_FALSE(worm.awake);
}

// ---------------------------------------------------------------- beetle

EnemyType beetleType() {
    EnemyType t = baseType(EnemyBehavior::Beetle, 16, 12);
    t.velocidad = 26;
    t.carga = 110;
    t.vision = 120;
    return t;
}

// From the front, sword and arrow bounce off with a hint, while hammer and lightning turn the
// beetle over; none of the four costs it health. Once it lies on its back the shell no longer
// helps and a frontal blow lands. A blow from behind lands at any time and does not turn it over.
TEST(Beetle, FrontBlowsAreBlockedOrFlipItAndBlowsFromBehindLand) {
    struct Case {
        const char* name;
        float flipped;
        bool fromRight; // the blow comes from its right (it faces right)
        DamageType type;
        bool lands;
        bool flips;
        bool blockHint;
    };
    const Case cases[] = {
        {"sword from the front", 0, true, DamageType::Slash, false, false, true},
        {"arrow from the front", 0, true, DamageType::Arrow, false, false, true},
        {"hammer from the front", 0, true, DamageType::Blunt, false, true, false},
        {"lightning from the front", 0, true, DamageType::Lightning, false, true, false},
        {"sword from behind", 0, false, DamageType::Slash, true, false, false},
        {"fire from behind", 0, false, DamageType::Fire, true, false, false},
        {"sword while on its back", 2, true, DamageType::Slash, true, false, false},
    };
    for (const Case& c : cases) {
        Enemy beetle("escarabajo", beetleType(), 0.5);
        beetle.box = {100, 100, 16, 12};
        beetle.facing = 1;
        // Starts it moving, so that the stop when it is turned over can be seen.
        beetle.vx = 50;
        beetle.flipped = c.flipped;
        const float source = c.fromRight ? 200.0f : 0.0f;
        const bool killed = beetle.takeHit(10, source, 0, c.type, false);
        EXPECT_FALSE(killed) << c.name;
        EXPECT_FLOAT_EQ(beetle.hp, c.lands ? 90.0f : 100.0f) << c.name;
        EXPECT_EQ(beetle.hasEvent(EnemyEvent::BlockHint), c.blockHint) << c.name;
        if (c.flips) {
            EXPECT_FLOAT_EQ(beetle.flipped, 3.0f) << c.name;
            EXPECT_FLOAT_EQ(beetle.vx, 0) << c.name;
        } else {
            // A blow that does not flip it leaves the time as it was: the 2 s of the beetle on its
            // back are neither cut nor renewed.
            EXPECT_FLOAT_EQ(beetle.flipped, c.flipped) << c.name;
        }
        if (c.blockHint) {
            EXPECT_FLOAT_EQ(beetle.flash, 0.05f) << c.name;
        }
    }
    // Facing left, the front is the left side.
    Enemy beetle("escarabajo", beetleType(), 0.5);
    beetle.box = {100, 100, 16, 12};
    // The same two sources change roles: x 0 is now in front and is blocked, x 200 is behind and
    // lands.
    beetle.facing = -1;
    beetle.takeHit(10, 0, 0, DamageType::Slash, false);
    EXPECT_TRUE(beetle.hasEvent(EnemyEvent::BlockHint));
    beetle.takeHit(10, 200, 0, DamageType::Slash, false);
    EXPECT_FLOAT_EQ(beetle.hp, 90);
}

// Scraping takes 0.55 s, the charge 1.6 s at 110 px/s (176 px) and the rest 0.8 s. The distance is
// measured from after the first step of the charge, which is why it has a few pixels of tolerance.
TEST(Beetle, ScrapesChargesAtItsChargeSpeedAndRests) {
    Arena arena;
    Enemy beetle("escarabajo", beetleType(), 5, 6, 0.5);
    arena.placePlayer(beetle.centerX() + 100, kHallFloor);
    const int noticed = arena.stepUntil(beetle, [](const Enemy& e) { return e.phase == kBeetleScraping; });
    ASSERT_GT(noticed, 0);
    EXPECT_EQ(beetle.facing, 1);
    EXPECT_EQ(beetle.anim(), "rascar");
    const int scrape = arena.stepUntil(beetle, [](const Enemy& e) { return e.phase == kBeetleCharging; });
    EXPECT_NEAR(test::seconds(scrape), 0.55f, 0.03f);

    arena.hidePlayer(); // the charge goes on blind, straight ahead
    arena.step(beetle);
    EXPECT_FLOAT_EQ(beetle.vx, 110);
    EXPECT_EQ(beetle.anim(), "embestir");
    const float start = beetle.box.x;
    const int charge = arena.stepUntil(beetle, [](const Enemy& e) { return e.phase == kBeetleResting; });
    EXPECT_NEAR(test::seconds(charge), 1.6f, 0.05f);
    EXPECT_NEAR(beetle.box.x - start, 110 * 1.6f, 6.0f);
    const int rest = arena.stepUntil(beetle, [](const Enemy& e) { return e.phase == kBeetlePatrol; });
    EXPECT_NEAR(test::seconds(rest), 0.8f, 0.03f);
    // With the player hidden it goes back to patrol at 0.6 of its speed, 15.6 px/s, instead of
    // starting another charge.
    arena.steps(beetle, 2);
    EXPECT_FLOAT_EQ(std::fabs(beetle.vx), 26 * 0.6f);
}

// The block in column 10 has its left side at x 160. From column 5 the beetle's front has about 64
// px to go, some 0.6 s at 110 px/s, so a rest reached within 1 s shows that the wall ended the
// charge.
TEST(Beetle, ChargeEndsAtAWallAndOnItsBackItLiesHarmlessForThreeSeconds) {
    std::vector<std::string> rows = test::openHall();
    rows[6][10] = '#';
    Arena arena(rows);
    Enemy beetle("escarabajo", beetleType(), 5, 6, 0.5);
    arena.placePlayer(beetle.centerX() + 100, kHallFloor);
    arena.stepUntil(beetle, [](const Enemy& e) { return e.phase == kBeetleCharging; });
    const int charge = arena.stepUntil(beetle, [](const Enemy& e) { return e.phase == kBeetleResting; });
    EXPECT_LT(test::seconds(charge), 1.0f);
    EXPECT_LE(beetle.box.x + beetle.box.w, 10 * 16.0f);

    beetle.corrode(); // acid turns it over too
    // On its back its touch is harmless, and the contact damage of 2 returns as soon as the time
    // has run out.
    EXPECT_EQ(beetle.contactDamage(), 0);
    EXPECT_EQ(beetle.anim(), "volcado");
    const int down = arena.stepUntil(beetle, [](const Enemy& e) { return e.flipped <= 0; });
    EXPECT_NEAR(test::seconds(down), 3.0f, 0.03f);
    EXPECT_EQ(beetle.contactDamage(), 2);
}

// ---------------------------------------------------------------- weaver

EnemyType weaverType() {
    EnemyType t = baseType(EnemyBehavior::Weaver, 26, 20);
    t.velocidad = 60;
    t.shotSpeed = 170;
    t.expuesto = 2;
    return t;
}

// A player nearby does not wake her; the flag is set from outside. Her first step awake brings
// both a hatch and a shot. After that, shots every 1.8 s up to 14.4 make nine in 15 s, with the
// next due at 16.2, and the next hatch not before 21 s.
TEST(Weaver, AsleepSheWaitsAwakeSheHatchesAtOnceThenEverySevenSeconds) {
    Arena arena;
    Enemy weaver("tejedora", weaverType(), 20, 1, 0.5);
    EXPECT_EQ(weaver.stage, 1);
    arena.placePlayer(weaver.centerX() + 40, kHallFloor);
    arena.seconds(weaver, 3);
    EXPECT_EQ(arena.log.count(EnemyEvent::Hatch), 0);
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 0);

    weaver.awake = true;
    arena.step(weaver);
    EXPECT_EQ(arena.log.count(EnemyEvent::Hatch), 1);
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 1);
    EXPECT_EQ(weaver.anim(), "escupir");
    arena.seconds(weaver, 15);
    EXPECT_EQ(arena.log.count(EnemyEvent::Hatch), 3); // at 0, 7 and 14 s
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 9);  // every 1.8 s
    EXPECT_NEAR(weaver.box.y, weaver.homeY, 0.01f);   // she keeps to the ceiling
}

TEST(Weaver, FollowsThePlayerAlongTheCeilingWithinHerReach) {
    Arena arena;
    Enemy weaver("tejedora", weaverType(), 20, 1, 0.5);
    weaver.awake = true;
    const float home = weaver.homeX;
    // The 13 is half her width of 26, so the player's centre is 100 px to the right of her centre
    // at home, and her box should settle at home + 100.
    arena.placePlayer(home + 13 + 100, kHallFloor);
    arena.seconds(weaver, 3);
    EXPECT_NEAR(weaver.box.x, home + 100, 2.1f);
    EXPECT_EQ(weaver.facing, 1);
    // At 400 px to the left the player is beyond her range, and she stops 200 px from home. That
    // is 300 px of travel from where she was, 5 s at 60 px/s, so 8 s are enough.
    arena.placePlayer(home - 400, kHallFloor);
    arena.seconds(weaver, 8);
    EXPECT_NEAR(weaver.box.x, home - 200, 2.1f);
    EXPECT_EQ(weaver.facing, -1);
}

// Fire costs the usual 10 points on the ceiling (90 to 80) but sets knockDown, which the next step
// uses up to make her fall. While she is down the expuesto of 2 doubles each blow: 10 costs 20 (80
// to 60) and fire 5 costs 10 (60 to 50). Fire does not set the flag again there, so it can't
// prolong the fall.
TEST(Weaver, FireBringsHerDownForThreeSecondsWhenBlowsCountDouble) {
    Arena arena;
    Enemy weaver("tejedora", weaverType(), 20, 1, 0.5);
    weaver.awake = true;
    arena.placePlayer(weaver.centerX(), kHallFloor);
    arena.step(weaver);

    weaver.takeHit(10, 0, 0, DamageType::Slash, false); // no fire: she stays up
    arena.step(weaver);
    EXPECT_EQ(weaver.phase, kWeaverCeiling);
    EXPECT_FLOAT_EQ(weaver.hp, 90);

    weaver.takeHit(10, 0, 0, DamageType::Fire, false);
    EXPECT_FLOAT_EQ(weaver.hp, 80);
    arena.step(weaver);
    EXPECT_EQ(weaver.phase, kWeaverFallen);
    EXPECT_FALSE(weaver.knockDown);
    weaver.takeHit(10, 0, 0, DamageType::Slash, false);
    EXPECT_FLOAT_EQ(weaver.hp, 60);
    weaver.takeHit(5, 0, 0, DamageType::Fire, false); // fire while down only counts double
    EXPECT_FLOAT_EQ(weaver.hp, 50);
    EXPECT_FALSE(weaver.knockDown);

    // Down at the player's level, then back up 3 s after she fell.
    arena.steps(weaver, 90);
    EXPECT_NEAR(weaver.box.y + weaver.box.h, arena.playerBottom(), 2.1f);
    EXPECT_EQ(weaver.anim(), "caida");
    // The one shot is from her first step awake; her shooting stops for as long as she is down.
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 1); // no shots while down
    const int up = arena.stepUntil(weaver, [](const Enemy& e) { return e.phase == kWeaverCeiling; });
    // The 3 s count from the step that made her fall, so that step and the 90 spent on the floor
    // are added to the rest.
    EXPECT_NEAR(test::seconds(1 + 90 + up), 3.0f, 0.05f);
    arena.seconds(weaver, 4);
    EXPECT_NEAR(weaver.box.y, weaver.homeY, 2.1f);
}

// At 49 of 100 she leaves the ceiling for good as stage 2. She shoots while far from the player,
// takes up a place beside him, lunges for 0.45 s, pauses for 0.5 s and hunts again, so the phases
// are followed in that order.
TEST(Weaver, BelowHalfHealthSheHuntsBesideThePlayerAndLunges) {
    Arena arena;
    Enemy weaver("tejedora", weaverType(), 20, 1, 0.5);
    weaver.awake = true;
    weaver.hp = 49;
    arena.placePlayer(weaver.centerX() - 100, kHallFloor); // far below her: she shoots
    arena.step(weaver);
    EXPECT_EQ(weaver.stage, 2);
    EXPECT_EQ(weaver.phase, kWeaverHunting);
    EXPECT_EQ(weaver.anim(), "escupir");
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 1);

    arena.seconds(weaver, 1.7);
    // She hovers 46 px to the side she came from, level with the player.
    EXPECT_NEAR(weaver.centerX(), arena.playerCenterX() + 46, 1.0f);
    EXPECT_NEAR(weaver.centerY(), kHallFloor - 10, 1.0f);
    EXPECT_EQ(weaver.anim(), "caer");

    const int lunge = arena.stepUntil(weaver, [](const Enemy& e) { return e.phase == kWeaverLunge; });
    EXPECT_LE(test::seconds(lunge), 0.15f);
    // Still the shot from the first step: close to the player she lunges instead of shooting.
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 1);
    EXPECT_EQ(weaver.anim(), "morder");
    arena.seconds(weaver, 0.2);
    // From 46 px away she has come within 20 in 0.2 s, so the lunge really goes for the player.
    EXPECT_LT(std::fabs(weaver.centerX() - arena.playerCenterX()), 20.0f);
    const int after = arena.stepUntil(weaver, [](const Enemy& e) { return e.phase == kWeaverAfterLunge; });
    EXPECT_NEAR(test::seconds(after) + 0.2f, 0.45f, 0.04f);
    const int back = arena.stepUntil(weaver, [](const Enemy& e) { return e.phase == kWeaverHunting; });
    EXPECT_NEAR(test::seconds(back), 0.5f, 0.03f);

    // Fire no longer brings her down.
    weaver.takeHit(5, 0, 0, DamageType::Fire, false);
    arena.step(weaver);
    EXPECT_FALSE(weaver.knockDown);
    EXPECT_EQ(weaver.phase, kWeaverHunting);
    EXPECT_FLOAT_EQ(weaver.hp, 44);
}

} // namespace
} // namespace velmor
