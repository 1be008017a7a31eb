// Hazards enemies leave behind: spore clouds with their grace time, gusts
// and reach; falling rocks under the ceiling; the ground slam; root spikes;
// and the mycelium carpet that grows alternately left and right.
#include "RoomEnemiesTestWorld.h"

#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Predicts the room's next random values without spending them: the generator is copied into a
// scratch Room and drawn there. Call it right before the code under test, with the ranges in the
// order that code draws them; a draw made in between shifts the values that follow.
std::vector<float> nextDraws(const Room& room, const std::vector<std::pair<float, float>>& ranges) {
    Room probe;
    probe.rng = room.rng;
    std::vector<float> draws;
    for (const auto& [lo, hi] : ranges) draws.push_back(probe.random(lo, hi));
    return draws;
}

// Radius 20, cloud life 3 and status time 2 all differ, so a puff that mixed up two of these
// fields would fail a check. The enemy itself is 20 px wide and 16 px high, which the Moth's
// offset below relies on.
EnemyType cloudMaker(EnemyBehavior behavior) {
    EnemyType type = enemyKind(behavior, 10, 20, 16);
    type.nube = Status::Sleep;
    type.nube_radio = 20;
    type.nube_duracion = 3;
    type.estado_duracion = 2;
    return type;
}

// Offsets are measured from the enemy's top. The Queen lets out two clouds 5 px either side of her
// centre, drifting apart at 22; the Moth drops one 10 px below its 16 px body, at 26; the Sporer's
// sits 4 px above its head.
TEST(RoomEnemyHazards, APuffPlacesItsCloudsByBehaviour) {
    struct Cloud {
        float dx, dy; // from (centre x, top)
        float vx;
    };
    struct Case {
        EnemyBehavior behavior;
        std::vector<Cloud> clouds;
    };
    const Case cases[] = {
        {EnemyBehavior::Queen, {{-5, 10, -22}, {5, 10, 22}}},
        {EnemyBehavior::Moth, {{0, 16 + 10, 0}}},
        {EnemyBehavior::Sporer, {{0, -4, 0}}},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        const std::size_t i = w.spawn("nube_x", cloudMaker(c.behavior), 12);
        w.room.puff(w.enemy(i));
        const Enemy& e = w.enemy(i);
        SCOPED_TRACE(static_cast<int>(c.behavior));
        // An ASSERT, because the loop below indexes the room's clouds by the expected count and
        // would read past the end if fewer had come out.
        ASSERT_EQ(w.room.clouds.size(), c.clouds.size());
        for (std::size_t k = 0; k < c.clouds.size(); ++k) {
            const SporeCloud& cloud = w.room.clouds[k];
            EXPECT_FLOAT_EQ(cloud.x, e.centerX() + c.clouds[k].dx);
            EXPECT_FLOAT_EQ(cloud.y, e.box.y + c.clouds[k].dy);
            EXPECT_FLOAT_EQ(cloud.vx, c.clouds[k].vx);
            EXPECT_FLOAT_EQ(cloud.radius, 20.0f);
            EXPECT_DOUBLE_EQ(cloud.lifetime, 3.0);
            EXPECT_EQ(cloud.status, Status::Sleep);
            EXPECT_FLOAT_EQ(cloud.statusSeconds, 2.0f);
            EXPECT_FALSE(cloud.fading);
        }
        const Room::SoundEvent* spores = w.sound("esporas");
        ASSERT_NE(spores, nullptr);
        EXPECT_FLOAT_EQ(spores->x, e.centerX());
        EXPECT_FLOAT_EQ(spores->y, e.box.y);
        ASSERT_EQ(w.effectsOf("polvo").size(), 1u);
    }
}

// The steps are 0.125 s because two of them add up to exactly 0.25 in binary. Steps that round
// could land just short of the grace time and move the hit to another call.
TEST(RoomEnemyHazards, ACloudOnThePlayerWaitsAQuarterSecondThenAfflictsOnce) {
    EnemyWorld w;
    const Player& p = w.room.player;
    w.room.addCloud(p.centerX(), p.centerY(), 20, Status::Poison, 4, 3);
    w.room.updateClouds(0.125);
    EXPECT_FALSE(p.hasStatus(Status::Poison));
    w.room.updateClouds(0.125);
    EXPECT_TRUE(p.hasStatus(Status::Poison));
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡Envenenado!"});
    w.room.updateClouds(0.125); // renewed, said once
    EXPECT_EQ(w.popupTexts().size(), 1u);
}

// Four fifths of radius 20 is 16 px, so 15.9 must touch and 16.1 must not. The distance runs to
// the nearest edge of the player's box, not to its centre.
TEST(RoomEnemyHazards, ACloudReachesFourFifthsOfItsRadiusToThePlayersBox) {
    for (const float gap : {15.9f, 16.1f}) {
        EnemyWorld w;
        const Player& p = w.room.player;
        // Level with the player's middle, `gap` px right of its box.
        w.room.addCloud(p.box.x + p.box.w + gap, p.centerY(), 20, Status::Blind, 4, 3);
        // Ages the cloud past its quarter second of grace, so a single frame is enough and
        // distance alone decides the result.
        w.room.clouds[0].age = 1;
        w.room.updateClouds(kFrame);
        EXPECT_EQ(p.hasStatus(Status::Blind), gap < 16) << gap;
    }
}

// The fifth argument of addCloud is how long the status lasts, the sixth how long the cloud lives.
// With zero status time, a cloud centred on the player neither afflicts nor announces anything.
TEST(RoomEnemyHazards, ACloudWithoutStatusSecondsNeverTouchesThePlayer) {
    EnemyWorld w;
    const Player& p = w.room.player;
    w.room.addCloud(p.centerX(), p.centerY(), 20, Status::Poison, 0, 3);
    for (int k = 0; k < 60; ++k) w.room.updateClouds(kFrame);
    EXPECT_FALSE(p.hasStatus(Status::Poison));
    EXPECT_TRUE(w.room.popups.empty());
}

// A blow moves the cloud's age to 0.35 s before its end but never back. With life 5 the age goes
// from 0.125 to 4.65, then 4.775, 4.9 and 5.025, gone on the third call. With life 0.3 it stays at
// 0.125, then 0.25 and 0.375, gone on the second.
TEST(RoomEnemyHazards, AGustBlowsACloudAwayAndItVanishesSoon) {
    struct Case {
        double lifetime;
        int callsToVanish; // of 0.125 s after the blow
    };
    for (const Case c : {Case{5, 3}, Case{0.3, 2}}) {
        EnemyWorld w;
        const Player& p = w.room.player;
        w.room.addCloud(p.centerX(), p.centerY(), 20, Status::Poison, 4, c.lifetime);
        // A gust beside the cloud, its box just reaching it.
        w.room.gusts.emplace_back(7, p.centerX() - 27, p.centerY(), -1.0f, 0.0f, 5.0f);
        w.room.updateClouds(0.125);
        ASSERT_EQ(w.room.clouds.size(), 1u);
        const SporeCloud& cloud = w.room.clouds[0];
        EXPECT_TRUE(cloud.fading);
        // The push follows the gust's own direction, not its position: this gust stands left of
        // the cloud and still drives it left, at 120 px/s.
        EXPECT_FLOAT_EQ(cloud.vx, -120.0f);
        EXPECT_DOUBLE_EQ(cloud.age, std::max(c.lifetime - 0.35, 0.125));
        // With the gust gone, the calls that follow measure nothing but the cloud's ageing.
        w.room.gusts.clear();
        for (int k = 1; k < c.callsToVanish; ++k) {
            w.room.updateClouds(0.125);
            ASSERT_EQ(w.room.clouds.size(), 1u);
        }
        // In the first case the cloud's age is 4.9 by now, far beyond the quarter second of grace,
        // so it is the fading that spares the player.
        EXPECT_FALSE(p.hasStatus(Status::Poison)); // a blown cloud touches nobody
        w.room.updateClouds(0.125);
        EXPECT_TRUE(w.room.clouds.empty());
    }
    // A gust farther than the radius leaves it alone.
    EnemyWorld w;
    w.room.addCloud(100, 100, 20, Status::Poison, 4, 5);
    w.room.gusts.emplace_back(7, 100 - 28.5f, 100, 1.0f, 0.0f, 5.0f);
    w.room.updateClouds(0.125);
    EXPECT_FALSE(w.room.clouds[0].fading);
}

// The ceiling is the underside of the first blocking row above the player: row 3 ends at 4 * 16 =
// 64 and row 5 at 6 * 16 = 96. A row of 'B' tiles stops the search just as '#' does.
TEST(RoomEnemyHazards, RocksFallInARowUnderTheCeilingOneAfterAnother) {
    struct Case {
        std::vector<std::string> rows;
        float ceiling; // 0: open sky, 224 px above the player's top
    };
    std::vector<std::string> roofed = kHall;
    roofed[3] = std::string(30, '#');
    std::vector<std::string> cracked = kHall;
    cracked[5] = std::string(30, 'B');
    for (const Case& c : {Case{kHall, 0}, Case{roofed, 64}, Case{cracked, 96}}) {
        EnemyWorld w(c.rows);
        w.standPlayerAt(200);
        const Player& p = w.room.player;
        EnemyType troll = enemyKind(EnemyBehavior::Troll, 60, 26, 28);
        troll.rocas = 3;
        troll.danio_roca = 2;
        const std::size_t i = w.spawn("trol_x", troll, 4);
        // Drawn before dropRocks, which spends one value per rock, in rock order.
        const std::vector<float> jitter = nextDraws(w.room, {{-6, 6}, {-6, 6}, {-6, 6}});
        w.room.dropRocks(w.enemy(i));
        ASSERT_EQ(w.room.rocks.size(), 3u);
        const float ceiling = c.ceiling > 0 ? c.ceiling : p.box.y - 224;
        for (std::size_t k = 0; k < 3; ++k) {
            const Rock& rock = w.room.rocks[k];
            // The offsets are -22, 0 and 22 px from the player's centre, each moved by up to 6 px,
            // so neighbouring rocks start between 10 and 34 px apart and the row keeps its order.
            EXPECT_FLOAT_EQ(rock.x, p.centerX() + 22.0f * (static_cast<float>(k) - 1.0f) + jitter[k]);
            EXPECT_FLOAT_EQ(rock.y, ceiling + 4);
            // The delays come to 0.35, 0.53 and 0.71 s, which makes the rocks fall from left to
            // right instead of together.
            EXPECT_FLOAT_EQ(rock.delay, 0.35f + 0.18f * static_cast<float>(k));
            EXPECT_FLOAT_EQ(rock.damage, 2.0f);
            EXPECT_FLOAT_EQ(w.effectsOf("polvo").at(k)->y, ceiling + 2);
        }
        const Room::SoundEvent* stomp = w.sound("pisoton");
        ASSERT_NE(stomp, nullptr);
        EXPECT_FLOAT_EQ(stomp->x, w.enemy(i).centerX());
    }
}

// The rock count is a float. 0.4 comes to zero whether it is cut or rounded, so this test does not
// settle which of the two the room does.
TEST(RoomEnemyHazards, NoRocksBelowOneButTheStompIsHeard) {
    EnemyWorld w;
    EnemyType troll = enemyKind(EnemyBehavior::Troll);
    troll.rocas = 0.4f;
    w.room.dropRocks(w.enemy(w.spawn("trol_x", troll, 4)));
    EXPECT_TRUE(w.room.rocks.empty());
    EXPECT_EQ(w.soundNames(), std::vector<std::string>{"pisoton"});
}

// Both kinds of contact use up the rock with a single sound and a single puff of dust; the shield
// only changes whether health is lost.
TEST(RoomEnemyHazards, ARockEndsOnThePlayerShieldOrNotAndOnTheGround) {
    struct Case {
        bool shield;
        bool hurt;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        EnemyWorld w;
        w.standPlayerAt(200);
        Player& p = w.room.player;
        p.facingLeft = false;
        p.blocking = c.shield;
        const int health = p.health;
        // The rock starts 30 px above the player's head with no delay, and 2 px to the right of
        // centre, the side the player faces, so that a raised shield covers it.
        w.room.rocks.push_back(Rock{p.centerX() + 2, p.box.y - 30, 0, 0, 3, false});
        int calls = 0;
        // The limit of 120 calls keeps a rock that never ends from hanging the test; the ASSERT
        // after the loop then reports it.
        while (!w.room.rocks.empty() && calls < 120) {
            w.room.updateRocks(kFrame);
            ++calls;
        }
        ASSERT_TRUE(w.room.rocks.empty());
        EXPECT_EQ(p.health < health, c.hurt);
        EXPECT_EQ(w.soundCount("roca"), 1);
        const Room::SoundEvent* hit = w.sound("roca");
        EXPECT_LT(hit->y, p.box.y + p.box.h); // it ended on the player, not the floor
        EXPECT_EQ(w.effectsOf("polvo").size(), 1u);
    }

    // Away from the player it falls until its bottom reaches the floor, or a
    // platform, or off the bottom of a level with no floor there.
    std::vector<std::string> ledge = kHall;
    ledge[6][20] = '=';
    ledge[10][25] = '.';
    struct Fall {
        float x;
        float endsBelow; // the rock's y when it ends lies past this
    };
    // The rock's centre stops 4 px above what it lands on. The floor at 160 gives 156, and the
    // platform in row 6, column 20, has its top at 96 and gives 92. Column 25 has no floor, so
    // there the rock goes on to the level's bottom at 11 * 16 = 176.
    for (const Fall f : {Fall{200, 156}, Fall{328, 92}, Fall{408, 176}}) {
        EnemyWorld w(ledge);
        w.room.rocks.push_back(Rock{f.x, 20, 0, 0, 3, false});
        float lastY = 0;
        for (int k = 0; k < 120 && !w.room.rocks.empty(); ++k) {
            // Remembers the height before the call that may remove the rock. The sound must lie
            // lower than this, which shows that the rock moves first and ends afterwards.
            lastY = w.room.rocks[0].y;
            w.room.updateRocks(kFrame);
        }
        ASSERT_TRUE(w.room.rocks.empty()) << f.x;
        const Room::SoundEvent* hit = w.sound("roca");
        ASSERT_NE(hit, nullptr);
        EXPECT_GE(hit->y, f.endsBelow) << f.x;
        EXPECT_GT(hit->y, lastY);
    }
}

// Two calls use up the 0.25 s exactly, and the call that brings the delay to zero does not move
// the rock yet. In the third the speed grows first, by 620 * 0.125 = 77.5, and that new speed
// moves the rock 9.6875 px.
TEST(RoomEnemyHazards, ARockWaitsOutItsDelayBeforeFalling) {
    EnemyWorld w;
    w.room.rocks.push_back(Rock{100, 20, 0, 0.25f, 3, false});
    w.room.updateRocks(0.125);
    w.room.updateRocks(0.125);
    EXPECT_FLOAT_EQ(w.room.rocks[0].y, 20.0f);
    w.room.updateRocks(0.125);
    EXPECT_FLOAT_EQ(w.room.rocks[0].vy, 77.5f);
    EXPECT_FLOAT_EQ(w.room.rocks[0].y, 20.0f + 77.5f * 0.125f);
}

// Reach is measured between centres, so the player's own width gives nothing away: at 55 px its
// near edge is only 51 px off, yet the slam misses.
TEST(RoomEnemyHazards, ASlamHurtsOnlyAGroundedPlayerWithinReachAtTheSameFeet) {
    struct Case {
        float dx;   // player centre from the enemy's centre
        float rise; // player's feet above the enemy's
        bool grounded;
        bool hurt;
    };
    const Case cases[] = {
        {50, 0, true, true},                           // half width 14 + reach 40 = 54
        {54, 0, true, true},                           // at the limit
        {55, 0, true, false},                          // beyond
        {-50, 10, true, true},                         // 10 px of difference still counts
        {-50, 11, true, false}, {20, 0, false, false}, // in the air, however close
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        EnemyType amalgam = enemyKind(EnemyBehavior::Amalgam, 40, 28, 22);
        amalgam.alcance = 40;
        amalgam.danio_golpe = 3;
        const std::size_t i = w.spawn("amalgama_x", amalgam, 14);
        const Enemy& e = w.enemy(i);
        w.standPlayerAt(e.centerX() + c.dx);
        Player& p = w.room.player;
        p.box.y -= c.rise;
        // Set after standPlayerAt so that the case decides it, whatever the placing did to the
        // flag.
        p.grounded = c.grounded;
        const int health = p.health;
        w.room.slam(e);
        SCOPED_TRACE(c.dx);
        EXPECT_EQ(p.health < health, c.hurt);
        // The stomp and both puffs of dust come with every slam, hit or miss.
        EXPECT_EQ(w.soundNames(), std::vector<std::string>{"pisoton"});
        const auto dust = w.effectsOf("polvo");
        ASSERT_EQ(dust.size(), 2u);
        EXPECT_FLOAT_EQ(dust[0]->x, e.box.x + 2);
        EXPECT_FLOAT_EQ(dust[1]->x, e.box.x + e.box.w - 2);
        EXPECT_FLOAT_EQ(dust[0]->y, e.box.y + e.box.h - 4);
    }
}

// The spike takes its x from the player's centre and its y from the ground below. The tremor is
// heard at the player's feet, not at the Heart, so it marks where the danger is.
TEST(RoomEnemyHazards, ARootStrikeRaisesASpikeOnTheGroundUnderThePlayer) {
    EnemyWorld w;
    w.standPlayerAt(200);
    const Player& p = w.room.player;
    EnemyType heart = enemyKind(EnemyBehavior::Heart, 100, 30, 30);
    heart.danio_golpe = 4;
    const std::size_t i = w.spawn("corazon_x", heart, 25);
    w.room.rootStrike(w.enemy(i));
    ASSERT_EQ(w.room.rootStrikes.size(), 1u);
    const RootSpike& spike = w.room.rootStrikes[0];
    EXPECT_FLOAT_EQ(spike.x, 200.0f);
    EXPECT_FLOAT_EQ(spike.y, kHallFloorY);
    EXPECT_FLOAT_EQ(spike.age, 0.0f);
    EXPECT_FLOAT_EQ(spike.damage, 4.0f);
    EXPECT_FALSE(spike.hit);
    const auto dust = w.effectsOf("polvo");
    ASSERT_EQ(dust.size(), 1u);
    EXPECT_FLOAT_EQ(dust[0]->y, kHallFloorY - 3);
    const Room::SoundEvent* tremor = w.sound("temblor");
    ASSERT_NE(tremor, nullptr);
    EXPECT_FLOAT_EQ(tremor->x, p.centerX());
    EXPECT_FLOAT_EQ(tremor->y, p.box.y + p.box.h);

    // In the last stage a second spike 40 px to a side the generator picks.
    for (int strike = 0; strike < 4; ++strike) {
        // Emptied each round so that the count of two belongs to a single strike.
        w.room.rootStrikes.clear();
        w.enemy(i).stage = 3;
        const float r = nextDraws(w.room, {{0, 1}})[0];
        w.room.rootStrike(w.enemy(i));
        ASSERT_EQ(w.room.rootStrikes.size(), 2u);
        EXPECT_FLOAT_EQ(w.room.rootStrikes[1].x, r < 0.5f ? 160.0f : 240.0f);
    }
}

// The player is 14 px high, so at y 146 its feet rest on the floor at 160. Since y grows
// downwards, a collapse line at 150 or 160 has already covered that floor, while one at 170 has
// not reached it.
TEST(RoomEnemyHazards, NoSpikeWithoutGroundNearDuringTheCollapseOrForADeadPlayer) {
    struct Case {
        float playerY;
        bool collapse;
        float collapseY;
        bool dead;
        std::size_t spikes;
        int tremors;
    };
    const Case cases[] = {
        {-40, false, 0, false, 0, 1},  // the floor is 13 rows below the feet
        {-24, false, 0, false, 1, 1},  // 12 rows: found
        {146, true, 150, false, 0, 1}, // the ground line lies under the rubble
        {146, true, 160, false, 0, 1}, // on the line counts as under
        {146, true, 170, false, 1, 1},
        {146, false, 0, true, 0, 0}, // a dead player gets nothing, not even the sound
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        w.putPlayer(200, c.playerY);
        w.room.player.dead = c.dead;
        w.room.collapse = c.collapse;
        w.room.collapseY = c.collapseY;
        const std::size_t i = w.spawn("corazon_x", enemyKind(EnemyBehavior::Heart, 100, 30, 30), 25);
        w.room.rootStrike(w.enemy(i));
        SCOPED_TRACE(c.playerY);
        EXPECT_EQ(w.room.rootStrikes.size(), c.spikes);
        EXPECT_EQ(w.soundCount("temblor"), c.tremors);
    }
}

// Growth tries the left side first, and a side that is blocked stays closed: a wall at column 8
// also keeps 7 and 6 bare, although nothing stands on them. The other side then carries on alone
// to the end of its reach.
TEST(RoomEnemyHazards, TheMyceliumGrowsAlternatelyUntilWallsGapsOrItsReachStopIt) {
    struct Case {
        int wallAt; // a wall on the carpet's row at this column; -1 for none
        int gapAt;  // no floor under this column; -1 for none
        std::vector<int> columns;
    };
    const Case cases[] = {
        {-1, -1, {9, 11, 8, 12, 7, 13, 6, 14}}, // reach 4 either side of column 10
        {8, -1, {9, 11, 12, 13, 14}},
        {-1, 12, {9, 11, 8, 7, 6}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = kHall;
        if (c.wallAt >= 0) rows[9][static_cast<std::size_t>(c.wallAt)] = '#';
        if (c.gapAt >= 0) rows[10][static_cast<std::size_t>(c.gapAt)] = '.';
        EnemyWorld w(rows);
        EnemyType grower = enemyKind(EnemyBehavior::Crawler, 50, 12, 20);
        // 64 px of vision are 4 tiles of 16, and this is where the reach of four columns comes
        // from.
        grower.vision = 64;
        const std::size_t i = w.spawn("brote_x", grower, 10);
        // Twelve calls for at most eight cells, so the surplus ones also show that a finished
        // carpet adds neither cells nor dust.
        for (int k = 0; k < 12; ++k) w.room.growMycelium(w.enemy(i));
        std::vector<int> grown;
        for (const MyceliumCell& cell : w.room.mycelium) {
            grown.push_back(cell.x);
            EXPECT_EQ(cell.y, 9);
        }
        EXPECT_EQ(grown, c.columns);
        const auto dust = w.effectsOf("polvo");
        ASSERT_EQ(dust.size(), c.columns.size());
        EXPECT_FLOAT_EQ(dust[0]->x, (static_cast<float>(c.columns[0]) + 0.5f) * 16);
        EXPECT_FLOAT_EQ(dust[0]->y, kHallFloorY - 2);
    }
}

// The room renews the slow while the player's own update runs it down. After 90 rounds the
// remaining time can only be above 0.38 if the carpet kept refreshing it.
TEST(RoomEnemyHazards, StandingOnTheCarpetRenewsASlowAndSaysItOnce) {
    EnemyWorld w;
    w.standPlayerAt(200); // column 12, feet in row 9
    w.room.mycelium = {{11, 9}, {12, 9}};
    Player& p = w.room.player;
    int said = 0;
    for (int k = 0; k < 90; ++k) {
        w.room.updateMycelium();
        // Popups are counted and cleared each round, so a message repeated on a later renewal
        // would raise the count.
        for (const Popup& popup : w.room.popups) said += popup.text == "Enredado" ? 1 : 0;
        w.room.popups.clear();
        p.updateStatuses(static_cast<float>(kFrame));
    }
    EXPECT_EQ(said, 1);
    EXPECT_GT(p.statusTime[static_cast<std::size_t>(Status::Slow)], 0.38f);

    // In the air, or off the carpet, nothing new.
    p.cure(Status::Slow);
    p.grounded = false;
    w.room.updateMycelium();
    EXPECT_FALSE(p.hasStatus(Status::Slow));
    p.grounded = true;
    // 232 px is column 14, past the carpet's columns 11 and 12. The player is grounded again, so
    // only the position can keep the slow away.
    w.standPlayerAt(232);
    w.room.updateMycelium();
    EXPECT_FALSE(p.hasStatus(Status::Slow));
}

} // namespace
} // namespace velmor::test
