// The archive: the scribe's alarm, the lamplighter's lamp and the archivist's
// books and scraping.
#include "actors/brains/Archivo.h"

#include "ZoneTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Arena;
using test::baseType;
using test::kHallFloor;

// ---------------------------------------------------------------- scribe

EnemyType scribeType() {
    EnemyType t = baseType(EnemyBehavior::Scribe, 12, 20);
    // The sight of 120 px and the espera of 3 s are the measures behind the distances and waits in
    // the scribe tests below.
    t.vision = 120;
    t.espera = 3;
    return t;
}

// The player stands 100 px to the left, inside the 120 px of sight, so the first alarm comes
// within two steps and turns the scribe to -1. Contact damage is read before and after the alarms,
// because being awake must not make the scribe hurt on touch.
TEST(Scribe, RingsWhenItSeesThePlayerThenWaitsBeforeRingingAgain) {
    Arena arena;
    Enemy scribe("escriba", scribeType(), 10, 6, 0.5);
    EXPECT_EQ(scribe.contactDamage(), 0);
    arena.placePlayer(scribe.centerX() - 100, kHallFloor);
    arena.steps(scribe, 2);
    EXPECT_EQ(arena.log.count(EnemyEvent::Alarm), 1);
    EXPECT_TRUE(scribe.awake);
    EXPECT_EQ(scribe.facing, -1);
    EXPECT_EQ(scribe.anim(), "alarma");
    arena.seconds(scribe, 1.25);
    EXPECT_EQ(scribe.anim(), "idle");

    // Seen the whole time: one alarm every "espera" seconds.
    arena.seconds(scribe, 7.7);
    // Just under 9 s have passed since the start. Alarms near 0, 3 and 6 s make 3, and the fourth
    // is due right after 9 s, so a noticeably shorter wait would show up here as a fourth alarm.
    EXPECT_EQ(arena.log.count(EnemyEvent::Alarm), 3);
    EXPECT_FLOAT_EQ(scribe.vx, 0);
    EXPECT_EQ(scribe.contactDamage(), 0);
}

TEST(Scribe, DoesNotSeeFarHighOrHiddenPlayers) {
    struct Case {
        const char* name;
        float dx, bottom;
        bool visible;
    };
    // Each row breaks a single condition and keeps the others. 130 px is past the 120 px of sight,
    // while the other two stand at 40 px and fail by height or by being hidden.
    const Case cases[] = {{"beyond sight", 130, kHallFloor, true},
                          {"high above", 40, kHallFloor - 60, true},
                          {"hidden", 40, kHallFloor, false}};
    for (const Case& c : cases) {
        Arena arena;
        Enemy scribe("escriba", scribeType(), 10, 6, 0.5);
        arena.placePlayer(scribe.centerX() + c.dx, c.bottom);
        arena.senses.playerVisible = c.visible;
        arena.seconds(scribe, 2);
        EXPECT_EQ(arena.log.count(EnemyEvent::Alarm), 0) << c.name;
        EXPECT_FALSE(scribe.awake) << c.name;
    }
}

// ---------------------------------------------------------------- lamplighter

EnemyType lamplighterType() {
    EnemyType t = baseType(EnemyBehavior::Lamplighter, 12, 22);
    t.velocidad = 28;
    t.carga = 50;
    t.vision = 120;
    // Between a reach of 14 and a sight of 120 lies the zone where the lamplighter has noticed the
    // player but must still walk before it can strike.
    t.alcance = 14;
    t.preparacion = 0.45f;
    t.retroceso = 0.6f;
    return t;
}

// Each damage type hits a fresh enemy, so a lamp put out by one case can't leak into the next. The
// health check shows that no type is blocked: 4 points off 100 leave 96, lamp out or not.
TEST(Lamplighter, OnlyWindPutsTheLampOutAndEveryHitLands) {
    struct Case {
        DamageType type;
        bool out;
    };
    const Case cases[] = {{DamageType::Slash, false},
                          {DamageType::Fire, false},
                          {DamageType::Water, false},
                          {DamageType::Wind, true}};
    for (const Case& c : cases) {
        Enemy e("farolero", lamplighterType(), 0.5);
        e.takeHit(4, 0, 0, c.type, false);
        EXPECT_EQ(e.lampOut, c.out) << static_cast<int>(c.type);
        EXPECT_FLOAT_EQ(e.hp, 96) << static_cast<int>(c.type);
    }
    Enemy e("farolero", lamplighterType(), 0.5);
    e.takeHit(1, 0, 0, DamageType::Wind, false);
    e.takeHit(1, 0, 0, DamageType::Fire, false); // nothing lights it again
    EXPECT_TRUE(e.lampOut);
}

TEST(Lamplighter, DarkAnimationsFollowTheBrutePhases) {
    struct Case {
        int phase;
        float vx;
        const char* lit;
        const char* dark;
    };
    // Phase and speed are written straight into the enemy and no step runs, so anim() is judged on
    // these fields alone. Every lit name must have a twin ending in _apagado, or a dark
    // lamplighter would change its look in that phase.
    const Case cases[] = {{kBrutePatrol, 0, "idle", "idle_apagado"},
                          {kBruteChase, 30, "caminar", "caminar_apagado"},
                          {kBruteWindUp, 0, "preparar", "preparar_apagado"},
                          {kBruteStrike, 0, "golpe", "golpe_apagado"},
                          {kBruteRecover, 0, "idle", "idle_apagado"}};
    for (const Case& c : cases) {
        Enemy e("farolero", lamplighterType(), 0.5);
        e.phase = c.phase;
        e.vx = c.vx;
        EXPECT_EQ(e.anim(), c.lit);
        e.lampOut = true;
        EXPECT_EQ(e.anim(), c.dark);
    }
}

// Two enemies alike in all but lampOut run side by side in separate arenas and are compared after
// each step. Phase, position and live strike box must agree, so the lamp may change the animation
// but never the timing or the reach.
TEST(Lamplighter, WithItsLampOutItWalksAndStrikesOnTheSameBeat) {
    Arena lit;
    Arena dark;
    Enemy a("farolero", lamplighterType(), 10, 6, 0.5);
    Enemy b("farolero", lamplighterType(), 10, 6, 0.5);
    b.lampOut = true;
    // 70 px is inside the sight and beyond the reach, so the run covers the walk as well as the
    // strike.
    lit.placePlayer(a.centerX() + 70, kHallFloor);
    dark.placePlayer(b.centerX() + 70, kHallFloor);
    bool struck = false;
    for (int i = 0; i < 240; ++i) {
        lit.step(a);
        dark.step(b);
        ASSERT_EQ(a.phase, b.phase) << i;
        ASSERT_FLOAT_EQ(a.box.x, b.box.x) << i;
        Box ba, bb;
        ASSERT_EQ(a.attackBox(ba), b.attackBox(bb)) << i;
        struck = struck || a.phase == kBruteStrike;
    }
    // Without this check the test would also pass if both enemies stood idle for the whole run.
    EXPECT_TRUE(struck);
}

// ---------------------------------------------------------------- archivist

EnemyType archivistType() {
    EnemyType t = baseType(EnemyBehavior::Archivist, 16, 26);
    t.velocidad = 40;
    t.espera = 1.6f;
    t.shotSpeed = 180;
    t.raspar = 3;
    t.borra = "orden";
    return t;
}

// Row 6 is the row the archivist spawns on in these tests, so a note differs from another by its
// id and column alone.
void addNote(Arena& arena, const char* id, int cellX) {
    NotePlacement note;
    note.noteId = id;
    note.x = cellX;
    note.y = 6;
    arena.level.notes.push_back(note);
}

// awake is left unset here, unlike in the tests below. A player 30 px away, close enough to make a
// waking archivist back off, must neither move him nor draw a book.
TEST(Archivist, AsleepHeStandsStill) {
    Arena arena;
    Enemy boss("archivero", archivistType(), 10, 6, 0.5);
    EXPECT_EQ(boss.stage, 1);
    arena.placePlayer(boss.centerX() + 30, kHallFloor);
    arena.seconds(boss, 3);
    EXPECT_FLOAT_EQ(boss.vx, 0);
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 0);
}

TEST(Archivist, KeepsBetweenSixtyAndHundredFiftyPixelsFacingThePlayer) {
    struct Case {
        float dx;
        float vx;
    };
    // Under 60 px he backs away, so a player at +30 gives -40 and one at -30 gives +40. Between 60
    // and 150 he stands, and beyond that he closes in: +160 gives +40. The row at 59 pins the near
    // edge of the band.
    const Case cases[] = {{30, -40}, {-30, 40}, {59, -40}, {100, 0}, {-140, 0}, {160, 40}, {-220, -40}};
    for (const Case& c : cases) {
        Arena arena;
        Enemy boss("archivero", archivistType(), 15, 6, 0.5);
        boss.awake = true;
        // A long cooldown keeps a throw from starting during the three steps and replacing the
        // walk being measured.
        boss.cooldown = 100;
        arena.placePlayer(boss.centerX() + c.dx, kHallFloor);
        arena.steps(boss, 3);
        EXPECT_FLOAT_EQ(boss.vx, c.vx) << c.dx;
        EXPECT_EQ(boss.facing, c.dx < 0 ? -1 : 1) << c.dx;
        EXPECT_EQ(boss.anim(), c.vx != 0 ? "caminar" : "idle");
    }
}

TEST(Archivist, ThrowsBooksThatLandOnThePlayerMoreOftenAsHeWeakens) {
    struct Case {
        float hp;
        int stage;
        float pause; // seconds between books
    };
    // With 100 health, 66 is just under two thirds and 30 is under one third, which gives stages 2
    // and 3. The pauses come to 1.6, 1.12 and 0.88 s.
    const Case cases[] = {{100, 1, 1.6f}, {66, 2, 1.6f * 0.7f}, {30, 3, 1.6f * 0.55f}};
    for (const Case& c : cases) {
        Arena arena; // no notes: a weakened archivist has nothing to scrape
        Enemy boss("archivero", archivistType(), 15, 6, 0.5);
        boss.awake = true;
        boss.cooldown = 0;
        boss.hp = c.hp;
        // 100 px away lies in the band where he stands still, and the 30 px of height make the
        // vertical part of the aim matter.
        arena.placePlayer(boss.centerX() + 100, kHallFloor - 30);
        arena.steps(boss, 2);
        EXPECT_EQ(boss.stage, c.stage);
        ASSERT_EQ(boss.phase, kArchivistThrowing) << c.hp;
        EXPECT_EQ(boss.anim(), "lanzar");
        const int windUp =
            arena.stepUntil(boss, [&](const Enemy&) { return arena.log.count(EnemyEvent::Shot) > 0; });
        EXPECT_NEAR(test::seconds(windUp), 0.45f, 0.03f);
        EXPECT_EQ(boss.phase, kArchivistFighting);
        // The pause is set at the moment the book leaves, so it is read here before any step has
        // counted it down.
        EXPECT_FLOAT_EQ(boss.cooldown, c.pause) << c.hp;

        // Flies the book by hand from his centre with the stored shot velocity. Flight time and
        // gravity are fixed, so the aim has to pick the speeds that bring the book to the player's
        // centre exactly when kBookFlightTime is over.
        const float x = boss.centerX() + boss.shotVx * kBookFlightTime;
        const float y = boss.centerY() + boss.shotVy * kBookFlightTime +
                        0.5f * kBookGravity * kBookFlightTime * kBookFlightTime;
        EXPECT_NEAR(x, arena.playerCenterX(), 0.01f);
        EXPECT_NEAR(y, arena.senses.player.y + arena.senses.player.h * 0.5f, 0.01f);
    }

    // A player far away draws the fastest book there is.
    Arena arena;
    Enemy boss("archivero", archivistType(), 5, 6, 0.5);
    boss.awake = true;
    boss.cooldown = 0;
    arena.placePlayer(boss.centerX() - 300, kHallFloor);
    arena.stepUntil(boss, [&](const Enemy&) { return arena.log.count(EnemyEvent::Shot) > 0; });
    // shotSpeed caps the horizontal speed at 180. Its sign still follows the player, who is on the
    // left.
    EXPECT_FLOAT_EQ(boss.shotVx, -180);
}

// borra names the note "orden", so he must head for column 25 although "otra" in column 2 is
// nearer. The player on the left would make him back off to the right at 40 px/s, so it is the
// speed of 72 that proves the rush.
TEST(Archivist, AtAThirdOfHisHealthHeRushesToHisNoteAndScrapesItOff) {
    Arena arena;
    addNote(arena, "otra", 2);
    addNote(arena, "orden", 25);
    Enemy boss("archivero", archivistType(), 10, 6, 0.5);
    boss.awake = true;
    arena.placePlayer(boss.centerX() - 40, kHallFloor);
    boss.takeHit(70, arena.playerCenterX(), 0, DamageType::Slash, false); // straight to stage 3
    arena.steps(boss, 3);
    EXPECT_EQ(boss.stage, 3);
    EXPECT_FLOAT_EQ(boss.vx, 40 * 1.8f);
    EXPECT_EQ(boss.facing, 1);

    const float noteX = 25.5f * 16;
    const int walk = arena.stepUntil(boss, [](const Enemy& e) { return e.phase == kArchivistScraping; });
    EXPECT_NEAR(boss.centerX(), noteX, 6.0f);
    // He starts at x 168 and the note's centre is at 408. Stopping up to 6 px short leaves 234 px,
    // which take 3.25 s at 72 px/s.
    EXPECT_NEAR(test::seconds(walk), (noteX - 6 - 168) / 72.0f, 0.1f);
    EXPECT_EQ(boss.anim(), "raspar");
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 0); // no books on the way

    const int scrape =
        arena.stepUntil(boss, [&](const Enemy&) { return arena.log.count(EnemyEvent::Scrape) > 0; });
    EXPECT_NEAR(test::seconds(scrape), 3.0f, 0.05f);
    EXPECT_TRUE(boss.phaseFlag);
    EXPECT_EQ(boss.phase, kArchivistFighting);

    // Then he fights on, every 0.55 × "espera", and never scrapes again.
    arena.seconds(boss, 0.5 + 0.45 + 0.05);
    EXPECT_EQ(arena.log.count(EnemyEvent::Shot), 1);
    arena.seconds(boss, 6);
    EXPECT_EQ(arena.log.count(EnemyEvent::Scrape), 1);
    // A book takes 0.88 s of pause plus 0.45 s of wind-up, 1.33 s in all, so 6 s add four to the
    // first one.
    EXPECT_GE(arena.log.count(EnemyEvent::Shot), 5);
}

TEST(Archivist, BlowsEveryFewTenthsOfASecondKeepTheNoteOnTheWall) {
    Arena arena;
    addNote(arena, "orden", 11);
    Enemy boss("archivero", archivistType(), 10, 6, 0.5);
    boss.awake = true;
    boss.hp = 30;
    arena.placePlayer(boss.centerX() - 40, kHallFloor);
    arena.stepUntil(boss, [](const Enemy& e) { return e.phase == kArchivistScraping; });
    // Thirty blows at 0.65 s span 19.5 s, far more than the 3 s a scrape needs. Each one sends the
    // work back to zero and starts a pause that outlasts the gap to the next. They cost 15 of his
    // 30 health, so he lives through them.
    for (int i = 0; i < 30; ++i) {
        boss.takeHit(0.5f, arena.playerCenterX(), 0, DamageType::Slash, false);
        arena.seconds(boss, 0.65);
    }
    EXPECT_EQ(arena.log.count(EnemyEvent::Scrape), 0);
    EXPECT_FLOAT_EQ(boss.actionClock, 0);
    EXPECT_EQ(boss.phase, kArchivistScraping);

    // Left alone, he gets back to work once the last pause is over.
    const int done =
        arena.stepUntil(boss, [&](const Enemy&) { return arena.log.count(EnemyEvent::Scrape) > 0; });
    // 0.65 s of a 0.7 s pause had run when the loop ended. The remaining 0.05 s is followed by the
    // full 3 s, since no earlier progress is kept.
    EXPECT_NEAR(test::seconds(done), 0.05f + 3.0f, 0.05f);
}

TEST(Archivist, WithoutHisNoteOnTheLevelHeJustKeepsFighting) {
    Arena arena;
    addNote(arena, "otra", 20);
    Enemy boss("archivero", archivistType(), 10, 6, 0.5);
    boss.awake = true;
    boss.hp = 30;
    arena.placePlayer(boss.centerX() + 100, kHallFloor);
    arena.seconds(boss, 5);
    // The flag is raised even though nothing was scraped, which keeps him from looking for the
    // note forever.
    EXPECT_TRUE(boss.phaseFlag);
    EXPECT_EQ(arena.log.count(EnemyEvent::Scrape), 0);
    EXPECT_GE(arena.log.count(EnemyEvent::Shot), 3);
    // The player at 100 px gives him no reason to walk, while "otra" is 160 px away, so a rush to
    // the wrong note would break the 60 px tolerance.
    EXPECT_NEAR(boss.centerX(), 168, 60); // no rush across the room
}

} // namespace
} // namespace velmor
