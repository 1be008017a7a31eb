// Feedback: messages and hit announcements, particle bursts from their
// generator, experience orbs, hit-stop requests, the player's sounds and the
// seal's slimes and roots.
#include "RoomTestWorld.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Checks the room's replies to what happens in play: texts, particles, orbs, hit-stop, sounds and
// the seal's additions to a level. Most tests build a fresh world per case, set a few fields by
// hand and call a single room method, so that queues and counters start empty and nothing else
// disturbs them. Where chance is involved, the test copies the generator's state first and repeats
// the draws in the same order. The seal tests instead prepare the inventory and the level and then
// enter, because slimes and roots are placed on entry. The flat level here has its floor at y 32.
const std::vector<std::string> kFlat = {"..........", "@.........", "##########"};

struct FeedbackWorld : RoomWorld {
    FeedbackWorld() {
        addLevel("a", kFlat);
        enter("a");
    }
};

// A text that is still floating is not added a second time, and the repeated call does not renew
// its age either: the popup aged to 1.15 s still goes away four steps later. After that the same
// text may appear again.
TEST(RoomFeedback, SayShowsATextOnceWhileItFloats) {
    FeedbackWorld w;
    Room& r = w.room;
    r.say("¡Hola!");
    ASSERT_EQ(r.popups.size(), 1u);
    EXPECT_EQ(r.popups[0].kind, Popup::Kind::Gold);
    EXPECT_FLOAT_EQ(r.popups[0].x, r.player.centerX());
    EXPECT_FLOAT_EQ(r.popups[0].y, r.player.box.y - 4);
    r.popups[0].age = 1.15;
    r.say("¡Hola!");
    EXPECT_EQ(r.popups.size(), 1u);
    w.steps(4); // past 1.2 s
    EXPECT_TRUE(r.popups.empty());
    r.say("¡Hola!");
    EXPECT_EQ(r.popups.size(), 1u);
}

// The second announcement is dropped only when it has the same text, is less than 24 px away and
// the first is younger than 0.4 s. Both limits are exclusive: 23.9 px at 0.39 s is dropped, while
// exactly 24 px or exactly 0.4 s lets it through.
TEST(RoomFeedback, FactorAnnouncementsAreThinnedBySpotAndAge) {
    struct Case {
        float secondX;   // of the second enemy
        double firstAge; // of the first popup when the second comes
        std::size_t popups;
    };
    const Case cases[] = {
        {0, 0.0, 1}, // same enemy, at once
        {23.9f, 0.39, 1},
        {24, 0.0, 2}, // far enough apart
        {0, 0.4, 2},  // old enough
    };
    for (const Case& c : cases) {
        FeedbackWorld w;
        Enemy a("babosa", crawlerType(), 4, 1, 0.0);
        // A copy keeps type and place, so the only difference is the shift added next.
        Enemy b = a;
        b.box.x += c.secondX;
        w.room.announceFactor(a, 0.5f);
        w.room.popups[0].age = c.firstAge;
        w.room.announceFactor(b, 0.5f);
        EXPECT_EQ(w.room.popups.size(), c.popups) << c.secondX << " " << c.firstAge;
    }
    FeedbackWorld w;
    Enemy e("babosa", crawlerType(), 4, 1, 0.0);
    // A factor of 1 is an ordinary hit and says nothing; above 1 and below 1 give the two texts.
    w.room.announceFactor(e, 1.0f);
    EXPECT_TRUE(w.room.popups.empty());
    w.room.announceFactor(e, 1.5f);
    w.room.announceFactor(e, 0.5f); // another text is not thinned by it
    EXPECT_EQ(w.popupTexts(), (std::vector<std::string>{"¡Eficaz!", "Resiste"}));
    EXPECT_FLOAT_EQ(w.room.popups[0].y, e.box.y - 2);
}

TEST(RoomFeedback, BurstDrawsThreeValuesPerParticle) {
    FeedbackWorld w;
    Room& r = w.room;
    std::uint32_t state = r.particleRng;
    // Mirrors the room's own draw, including the order of the float operations, since the
    // particles are compared for exact equality.
    auto next = [&](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (static_cast<float>(state >> 8) * (hi - lo)) * 0x1p-24f;
    };
    r.burst(100, 50, 4, 80, "ab", 0.5f, 30, 10);
    ASSERT_EQ(r.particles.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Angle, speed and life must be drawn in this order, each in its own statement; exchanging
        // two of them would hand every later value the wrong number. The speed lies between 0.35
        // and 1 times the 80 asked for, the life between 0.6 and 1 times 0.5 s.
        const float angle = next(0, 6.2831855f);
        const float s = 80 * next(0.35f, 1.0f);
        const float l = 0.5f * next(0.6f, 1.0f);
        const Particle& p = r.particles[i];
        EXPECT_EQ(p.vx, std::cos(angle) * s);
        // The last argument of burst, here 10, is taken off the vertical speed and so gives each
        // particle a lift, y growing downwards.
        EXPECT_EQ(p.vy, std::sin(angle) * s - 10);
        EXPECT_EQ(p.life, l);
        EXPECT_EQ(p.maxLife, l);
        EXPECT_EQ(p.gravity, 30);
        EXPECT_EQ(p.colour, i % 2 == 0 ? 'a' : 'b');
    }
    // Equal states prove that exactly three values were drawn per particle. The next two calls,
    // with no particles and with no colours, must not draw at all.
    EXPECT_EQ(r.particleRng, state);
    r.burst(0, 0, 0, 80, "ab", 1, 0, 0);
    r.burst(0, 0, 5, 80, "", 1, 0, 0);
    EXPECT_EQ(r.particles.size(), 4u);
    EXPECT_EQ(r.particleRng, state);

    r.particles.clear();
    r.celebrate();
    ASSERT_EQ(r.particles.size(), 26u);
    EXPECT_EQ(r.particles[25].colour, '>'); // 25 mod 4 = 1
    EXPECT_EQ(r.particles[0].x, r.player.centerX());
}

TEST(RoomFeedback, AParticleThatHitsAWallBouncesDamped) {
    FeedbackWorld w;
    Room& r = w.room;
    Particle p;
    p.x = 40;
    p.y = 28; // moves into the floor row (y 32 to 48)
    p.vx = 60;
    p.vy = 600;
    p.life = 1;
    r.particles.push_back(p);
    r.updateParticles(0.01);
    const Particle& q = r.particles[0];
    // The particle first makes its full move: 600 × 0.01 = 6 px down to 34, inside the floor. It
    // is then set back by 1 px, its vertical speed turns round at a quarter (-150), and its
    // sideways speed is halved to 30. The x of 40.6 still comes from the old 60 px/s.
    EXPECT_FLOAT_EQ(q.vy, -150);
    EXPECT_FLOAT_EQ(q.vx, 30);
    EXPECT_FLOAT_EQ(q.y, 28 + 6 - 1);
    EXPECT_FLOAT_EQ(q.x, 40.6f);
    // Less life than the step lasts, so the particle is removed within this step.
    r.particles[0].life = 0.005f;
    r.updateParticles(0.01);
    EXPECT_TRUE(r.particles.empty());
}

// Experience is split over at most eight orbs, with none worth 0. The remainder goes to the first
// ones: 10 gives 8 orbs of 1, and the 2 left over make the first two worth 2. Zero or negative
// experience makes no orbs.
TEST(RoomFeedback, OrbsShareTheExperienceAndDrawTheirSpeeds) {
    struct Case {
        int xp;
        std::vector<int> shares;
    };
    for (const Case& c : {Case{10, {2, 2, 1, 1, 1, 1, 1, 1}}, Case{3, {1, 1, 1}}, Case{0, {}}, Case{-4, {}},
                          Case{16, {2, 2, 2, 2, 2, 2, 2, 2}}}) {
        FeedbackWorld w;
        std::uint32_t state = w.room.rng;
        w.room.spawnOrbs(10, 20, c.xp);
        std::vector<int> shares;
        for (const Orb& orb : w.room.orbs) {
            shares.push_back(orb.xp);
            state = state * 1664525u + 1013904223u;
            // Each orb draws twice from the world's generator, sideways speed first, between -50
            // and 50, then the upward speed, between -140 and -70.
            EXPECT_EQ(orb.vx, -50.0f + (static_cast<float>(state >> 8) * 100.0f) * 0x1p-24f);
            state = state * 1664525u + 1013904223u;
            EXPECT_EQ(orb.vy, -140.0f + (static_cast<float>(state >> 8) * 70.0f) * 0x1p-24f);
        }
        EXPECT_EQ(shares, c.shares) << c.xp;
        // Also covers the empty cases, where no value may be drawn.
        EXPECT_EQ(w.room.rng, state);
    }
}

TEST(RoomFeedback, OrbsFallThenFlyAndChimeOncePerStep) {
    FeedbackWorld w;
    Room& r = w.room;
    const int xpBefore = r.player.xp;
    const float tx = r.player.centerX();
    const float ty = r.player.centerY();
    // Three orbs worth 2 each lie on the player, old enough to be taken, so one step brings 6
    // experience but a single chime.
    for (int i = 0; i < 3; ++i) r.orbs.push_back(Orb{tx + 1, ty, 0, 0, 0.5f, 2, false});
    r.orbs.push_back(Orb{tx + 100, ty, 0, 0, 0.1f, 5, false}); // still falling
    r.updateOrbs(0.01);
    EXPECT_EQ(w.soundCount("xp"), 1);
    EXPECT_EQ(r.player.xp, xpBefore + 6);
    EXPECT_TRUE(r.orbs[0].collected);
    EXPECT_FLOAT_EQ(r.orbs[0].x, tx + 1); // no move in the step it is taken
    EXPECT_FLOAT_EQ(r.orbs[3].vy, 4);     // 400 px/s² for 0.01 s
    EXPECT_FALSE(r.orbs[3].collected);

    // Past the fall it flies at 60 px/s, speeding up to at most 260.
    r.orbs[3] = Orb{tx + 100, ty, 0, 0, 0.4f, 5, false};
    r.updateOrbs(0.01);
    EXPECT_NEAR(r.orbs[3].vx, -(0.01f * 400 + 60), 1e-3);
    // Long past the half second that the speed needs to climb from 60 to 260, so the cap applies.
    r.orbs[3].age = 5;
    r.updateOrbs(0.01);
    EXPECT_FLOAT_EQ(r.orbs[3].vx, -260);
}

// The first orb would fall and the second would be taken if the player lived; with a dead player
// both stay as they are.
TEST(RoomFeedback, OrbsStopWhenThePlayerIsDead) {
    FeedbackWorld w;
    Room& r = w.room;
    r.player.dead = true;
    r.orbs.push_back(Orb{30, 10, 50, -80, 0.0f, 1, false});
    r.orbs.push_back(Orb{r.player.centerX(), r.player.centerY(), 0, 0, 1.0f, 1, false});
    r.updateOrbs(0.1);
    EXPECT_FLOAT_EQ(r.orbs[0].x, 30);
    EXPECT_FLOAT_EQ(r.orbs[0].y, 10);
    EXPECT_FALSE(r.orbs[1].collected);
}

// A sword kill outranks the boss bonus: killing a boss gives the same 0.08 s and 9 particles as
// any kill, and only a boss that survives gives 0.055 s. Arrows always throw 3 particles but stop
// the action only when they kill. Hits on the player are ignored in this list.
TEST(RoomFeedback, ImpactsRaiseHitStopAndBurstByKind) {
    struct Case {
        std::uint8_t kind;
        bool killed;
        bool boss;
        std::size_t particles;
        float hitStop;
    };
    const Case cases[] = {
        {Impact::Sword, true, false, 9, 0.08f},   {Impact::Sword, false, true, 5, 0.055f},
        {Impact::Sword, false, false, 5, 0.035f}, {Impact::Sword, true, true, 9, 0.08f},
        {Impact::ArrowHit, false, false, 3, 0},   {Impact::ArrowHit, true, false, 3, 0.035f},
        {Impact::OnPlayer, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        FeedbackWorld w;
        Impact impact;
        impact.kind = c.kind;
        impact.killed = c.killed;
        impact.boss = c.boss;
        w.room.feelImpacts({impact});
        EXPECT_EQ(w.room.particles.size(), c.particles) << int(c.kind) << c.killed << c.boss;
        EXPECT_FLOAT_EQ(w.room.hitStop, c.hitStop) << int(c.kind) << c.killed << c.boss;
    }
    FeedbackWorld w;
    w.room.hitStop = 0.5f; // a request is never lowered
    Impact impact;
    w.room.feelImpacts({impact});
    EXPECT_FLOAT_EQ(w.room.hitStop, 0.5f);
}

// With an empty impact list, feelImpacts still reads the player's events. A blocked hit counts
// only while the shield is up and has been for less than 0.25 s; exactly 0.25 s is already too
// late. Being hurt gives nothing once the player is dead.
TEST(RoomFeedback, HurtAndTimelyBlocksAskForHitStop) {
    struct Case {
        std::uint32_t events;
        bool dead;
        bool blocking;
        float blockTime;
        float hitStop;
        std::size_t particles;
    };
    const Case cases[] = {
        {PlayerEvent::Hurt, false, false, 0, 0.09f, 7},      {PlayerEvent::Hurt, true, false, 0, 0, 0},
        {PlayerEvent::Blocked, false, true, 0.1f, 0.11f, 0}, {PlayerEvent::Blocked, false, true, 0.25f, 0, 0},
        {PlayerEvent::Blocked, false, false, 0.1f, 0, 0},
    };
    for (const Case& c : cases) {
        FeedbackWorld w;
        Player& p = w.room.player;
        p.events = c.events;
        p.dead = c.dead;
        p.blocking = c.blocking;
        p.blockTime = c.blockTime;
        w.room.feelImpacts({});
        EXPECT_FLOAT_EQ(w.room.hitStop, c.hitStop) << c.events << c.blockTime;
        EXPECT_EQ(w.room.particles.size(), c.particles) << c.events;
    }
}

// The order of the sounds is fixed by the room, not by the events, which are mere bits. The swing
// number is held between 1 and 4, so 0 plays espada1 and 6 plays espada4, and without the Swing
// event it is silent, as the row with swing 3 shows. The last row lists events that make no sound
// here.
TEST(RoomFeedback, ThePlayersEventsBecomeSoundsInOrder) {
    struct Case {
        std::uint32_t events;
        int swing;
        bool arrow, gust, airJump, hardLanding;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {PlayerEvent::Jump | PlayerEvent::Splash, 0, false, false, false, false, {"salto", "agua"}},
        {PlayerEvent::Swing, 2, false, false, false, false, {"espada2"}},
        {PlayerEvent::Swing, 6, false, false, false, false, {"espada4"}},
        {PlayerEvent::Swing, 0, false, false, false, false, {"espada1"}},
        {0, 3, true, true, true, true, {"arco", "rafaga", "impulso", "aterrizaje"}},
        {PlayerEvent::Dash | PlayerEvent::Faint, 0, false, false, false, false, {"paso", "desmayo"}},
        {PlayerEvent::Hurt | PlayerEvent::Died | PlayerEvent::Whirlwind | PlayerEvent::Latch |
             PlayerEvent::Blocked,
         0,
         false,
         false,
         false,
         false,
         {}},
    };
    for (const Case& c : cases) {
        FeedbackWorld w;
        Player& p = w.room.player;
        p.events = c.events;
        p.swing = c.swing;
        p.arrowFired = c.arrow;
        p.gustCast = c.gust;
        p.airJumpCast = c.airJump;
        p.hardLanding = c.hardLanding;
        // Entering may have queued sounds of its own; only those made by the next call should
        // count.
        w.room.sounds.clear();
        w.room.playerSounds();
        EXPECT_EQ(w.soundNames(), c.sounds) << c.events;
    }
}

// ------------------------------------------------------------ seal slimes

struct SealWorld : RoomWorld {
    // Registers the four slime types the seal looks up by id, and a fifth enemy whose jefe field
    // makes it a boss.
    SealWorld() {
        for (const char* id : {"slime_verde", "slime_azul", "slime_rojo", "slime_amarillo"})
            content.enemies[id] = crawlerType();
        content.enemies["rey"] = crawlerType();
        content.enemies["rey"].jefe = "rey";
    }
    // Wide and open, with pillars for the roots to cling to.
    const Level& sealLevel(std::string_view header, std::string_view extra = "") {
        std::vector<std::string> rows;
        for (int y = 0; y < 7; ++y) rows.push_back(std::string(60, '.'));
        rows.push_back(std::string(60, '#'));
        rows[6][0] = '@';
        // Puts two-cell pillars at columns 20, 28, 36, 44 and 52, which gives roots a wall on
        // their left away from the level's edge.
        for (int x = 20; x < 60; x += 8) rows[5][x] = rows[4][x] = '#';
        // The text of extra is not used; anything but an empty string places the boss.
        if (!extra.empty()) rows[6][50] = 'k';
        rows[6][40] = 'D';
        return addLevel("4-1", rows, "k = enemy:rey\nD = door:otro:inicio\n", header);
    }
};

// The first row meets all four conditions, and each of the others breaks exactly one: the zone
// must be above 3, the danger above 1, no boss may live in the level, and at least one nail must
// be held.
TEST(RoomFeedback, TheSealShowsOnlyPastTheThirdZoneOnDangerousLevelsWithoutABoss) {
    struct Case {
        std::string header;
        bool boss;
        int nails;
        bool shown;
    };
    const Case cases[] = {
        {"zone 4\npeligro 2\n", false, 1, true},  {"zone 3\npeligro 2\n", false, 1, false},
        {"zone 4\npeligro 1\n", false, 1, false}, {"zone 4\npeligro 2\n", true, 1, false},
        {"zone 4\npeligro 2\n", false, 0, false},
    };
    for (const Case& c : cases) {
        SealWorld w;
        w.sealLevel(c.header, c.boss ? "k" : "");
        if (c.nails > 0) w.room.player.inventory.addKeyItem("clavo_uno");
        w.enter("4-1");
        // A boss is in the enemy list as well, so it is taken off before counting slimes.
        const std::size_t slimes = w.room.enemies.size() - (c.boss ? 1 : 0);
        EXPECT_EQ(slimes > 0, c.shown) << c.header << c.boss << c.nails;
        EXPECT_EQ(!w.room.sealDecos.empty(), c.shown) << c.header << c.boss << c.nails;
    }
}

// Two nails give two slimes, whose types follow a fixed order, and at most four roots. Entering a
// second time must give the same places, so the layout may not depend on how often the player
// comes by.
TEST(RoomFeedback, SealSlimesAndRootsFollowTheirRulesAndNeverChange) {
    SealWorld w;
    const Level& level = w.sealLevel("zone 4\npeligro 2\n");
    w.room.player.inventory.addKeyItem("clavo_uno");
    w.room.player.inventory.addWeapon("badajo"); // a nail among the weapons: N = 2
    ASSERT_EQ(w.room.nailsTaken(), 0);           // content not yet in use
    w.enter("4-1");
    ASSERT_EQ(w.room.nailsTaken(), 2);
    // Copies, because entering again replaces the room's own lists.
    const std::vector<Enemy> slimes = w.room.enemies;
    const std::vector<Placement> roots = w.room.sealDecos;
    ASSERT_EQ(slimes.size(), 2u);
    EXPECT_EQ(slimes[0].id, "slime_verde");
    EXPECT_EQ(slimes[1].id, "slime_azul");
    EXPECT_FLOAT_EQ(slimes[0].maxHp, 20); // scaled by the danger
    EXPECT_LE(roots.size(), 4u);
    EXPECT_FALSE(roots.empty());
    for (const Placement& root : roots) {
        EXPECT_EQ(root.sprite, "raiz_latiente");
        EXPECT_EQ(root.anim, "base");
        EXPECT_EQ(level.kindAt(root.x, root.y), TileKind::Empty);
        // A root needs an empty cell with a wall directly to its left.
        const TileKind left = level.kindAt(root.x - 1, root.y);
        EXPECT_TRUE(left == TileKind::Solid || left == TileKind::Breakable);
    }
    for (const Enemy& slime : slimes) {
        const int x = static_cast<int>(slime.centerX()) / 16;
        // The spawn is in column 0, so no absolute value is needed here. Together the two checks
        // leave columns 10 to 30 and 50 to 59.
        EXPECT_GT(x, 9);                // never within 9 cells of the spawn at (0, 6) ...
        EXPECT_GT(std::abs(x - 40), 9); // ... nor of the door at (40, 6)
    }
    const std::uint32_t rng = w.room.rng;

    w.enter("4-1");
    ASSERT_EQ(w.room.enemies.size(), slimes.size());
    for (std::size_t i = 0; i < slimes.size(); ++i) {
        EXPECT_EQ(w.room.enemies[i].box.x, slimes[i].box.x);
        EXPECT_EQ(w.room.enemies[i].box.y, slimes[i].box.y);
    }
    ASSERT_EQ(w.room.sealDecos.size(), roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
        EXPECT_EQ(w.room.sealDecos[i].x, roots[i].x);
        EXPECT_EQ(w.room.sealDecos[i].y, roots[i].y);
    }
    EXPECT_EQ(w.room.rng, rng); // the seal draws from its own state
}

// Ten nails would give ten slimes, but the count stops at eight, so each of the four types comes
// exactly twice. Roots go on to two per nail, at most 20.
TEST(RoomFeedback, ManyNailsGiveAtMostEightSlimesAndTwentyRootsAwayFromTheWayIn) {
    SealWorld w;
    for (int floor = 1; floor <= 10; ++floor) {
        const std::string id = "clavo_" + std::to_string(floor);
        // The made-up nails must be in the content before the level is entered, since nailsTaken
        // is expected to count all ten.
        w.content.keyItems[id] = KeyItemDef{id, id, "", floor};
        w.room.player.inventory.addKeyItem(id);
    }
    w.sealLevel("zone 6\npeligro 3\n");
    w.enter("4-1");
    ASSERT_EQ(w.room.nailsTaken(), 10);
    ASSERT_EQ(w.room.enemies.size(), 8u);
    const char* kinds[] = {"slime_verde", "slime_azul", "slime_rojo", "slime_amarillo"};
    for (std::size_t i = 0; i < 8; ++i) {
        const Enemy& slime = w.room.enemies[i];
        EXPECT_EQ(slime.id, kinds[i % 4]);
        const int x = static_cast<int>(slime.centerX()) / 16;
        EXPECT_GT(x, 9) << i;
        EXPECT_GT(std::abs(x - 40), 9) << i;
    }
    EXPECT_LE(w.room.sealDecos.size(), 20u);
}

// One nail allows one attempt. With its type gone the attempt is spent without a slime and is not
// tried again with another type, while the roots are placed regardless.
TEST(RoomFeedback, AMissingSlimeTypeCostsItsAttempt) {
    SealWorld w;
    for (const char* id : {"slime_verde", "slime_azul", "slime_rojo", "slime_amarillo"})
        w.content.enemies.erase(id);
    w.sealLevel("zone 4\npeligro 2\n");
    w.room.player.inventory.addKeyItem("clavo_uno");
    w.enter("4-1");
    EXPECT_TRUE(w.room.enemies.empty());
    EXPECT_FALSE(w.room.sealDecos.empty());
}

} // namespace
} // namespace velmor::test
