// Enemy events: every bit a behaviour raises is taken once per step in its
// fixed order, the summons, hatching and dropped pieces wait for the end of
// the loop, and the inline handlers (block hint, poison, drain, bite, the
// creeper's hold, rebuilding, scraping, the great bell) do their part.
#include "RoomEnemiesTestWorld.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// The lowest 22 bits, 0 to 21. An event added above them has to raise this number, or the test of
// every bit would leave it out.
constexpr std::uint32_t kAllEvents = (1u << 22) - 1;

TEST(RoomEnemyEvents, EveryBitRunsInItsTurnAndIsClearedWithTheDeferredOnesLast) {
    EnemyWorld w;
    w.standPlayerAt(40);
    EnemyType type = enemyKind(EnemyBehavior::Crawler);
    type.estado_duracion = 3;
    type.borra = "orden";
    type.curacion = 2;
    type.invocar = "babosa";
    // A cap of one makes the order visible: whichever summons runs first takes the place and the
    // later one adds nobody.
    type.invocar_max = 1;
    const std::size_t i = w.spawn("todo", type, 8);
    Enemy& e = w.enemy(i);
    e.shotVx = 30;
    e.shotVy = -50;
    // Pieces are asked for through a counter and not an event bit, so it has to be set apart from
    // the mask.
    e.piecesToDrop = 1;
    e.raise(kAllEvents);
    w.room.resolveEnemyEvents();

    // Rocks, slam, puff, shot, waves, alarm, bell, surge, roots, pulse,
    // collapse, great bell, scrape, bite; then the hatching and the pieces.
    // The surge's own summons fills the one place, so the deferred summons
    // adds none.
    EXPECT_EQ(w.soundNames(),
              (std::vector<std::string>{"pisoton", "pisoton", "esporas", "escupitajo", "pisoton", "alarma",
                                        "campana", "llamarada", "temblor", "latido", "derrumbe", "muro_roto",
                                        "muro_roto", "herido", "esporas", "muro_roto"}));
    // Looked up again, because the call added enemies to the list and the earlier reference may
    // point at memory that was given up.
    const Enemy& after = w.enemy(i);
    EXPECT_EQ(after.events, 0u);
    // The counter is put back to zero along with the bits; otherwise the same piece would fall
    // again in the next step.
    EXPECT_EQ(after.piecesToDrop, 0);
    // One babosa from the surge, one hatched, one dropped; none of them was
    // visited in this call.
    EXPECT_EQ(w.countOf("babosa"), 3u);
    // A newcomer starts with no requests, so one born in this call has nothing waiting for the
    // next.
    for (const Enemy& other : w.room.enemies) EXPECT_EQ(other.events, 0u);
}

TEST(RoomEnemyEvents, MessagesFollowTheOrderOfTheStepsForAnyCombination) {
    EnemyWorld w;
    w.standPlayerAt(40);
    EnemyType type = enemyKind(EnemyBehavior::Crawler);
    type.estado_duracion = 3;
    type.borra = "orden";
    type.curacion = 2;
    const std::size_t i = w.spawn("todo", type, 8);
    // The bits are combined into one mask, so the order they are written in is lost. They stand
    // here in the reverse of the expected messages to show that the handler's own order decides.
    w.enemy(i).raise(EnemyEvent::Bite | EnemyEvent::Scrape | EnemyEvent::Poison | EnemyEvent::BlockHint);
    w.room.resolveEnemyEvents();
    EXPECT_EQ(w.popupTexts(),
              (std::vector<std::string>{"¡Bloquea!", "¡Envenenado!", "¡Ha raspado la Orden!", "-2"}));
    const Enemy& e = w.enemy(i);
    const Popup* hint = w.popup("¡Bloquea!");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->kind, Popup::Kind::Plain);
    EXPECT_FLOAT_EQ(hint->x, e.centerX());
    EXPECT_FLOAT_EQ(hint->y, e.box.y - 2);
    // Exactly the type's seconds: resolving events does not itself run the status down.
    EXPECT_FLOAT_EQ(w.room.player.statusTime[static_cast<std::size_t>(Status::Poison)], 3.0f);
}

// The cap counts babosas in the whole room, not those of one summoner. With a cap of 1 the first
// summoner in the list takes the place and the second gets nothing; with 2 each gets one.
TEST(RoomEnemyEvents, SummonsAreServedInListOrderAfterEveryOtherEvent) {
    for (const int most : {1, 2}) {
        EnemyWorld w;
        // Between the two summoners, so that they call to opposite sides: the first to its right
        // and the second to its left.
        w.standPlayerAt(240);
        EnemyType summoner = enemyKind(EnemyBehavior::Crawler);
        summoner.invocar = "babosa";
        summoner.invocar_max = static_cast<float>(most);
        const std::size_t first = w.spawn("invocador", summoner, 4);
        const std::size_t second = w.spawn("invocador", summoner, 25);
        const std::size_t alarm = w.spawn("vigia_x", enemyKind(EnemyBehavior::Crawler), 14);
        w.enemy(first).raise(EnemyEvent::Summon);
        w.enemy(second).raise(EnemyEvent::Summon);
        w.enemy(alarm).raise(EnemyEvent::Alarm);
        w.room.resolveEnemyEvents();
        SCOPED_TRACE(most);
        ASSERT_EQ(w.countOf("babosa"), static_cast<std::size_t>(most));
        // The first summons sits beside the first summoner, to its right
        // (the player is right of it).
        const Enemy& summoned = w.enemy(3);
        const Enemy& left = w.enemy(first);
        EXPECT_FLOAT_EQ(summoned.centerX(), left.centerX() + left.box.w * 0.5f + 6);
        EXPECT_FLOAT_EQ(summoned.vx, 50.0f);
        if (most == 2) {
            const Enemy& right = w.enemy(second);
            // The mirror image of the first summons: half the width plus 6 to the left, moving
            // left at 50.
            EXPECT_FLOAT_EQ(w.enemy(4).centerX(), right.centerX() - right.box.w * 0.5f - 6);
            EXPECT_FLOAT_EQ(w.enemy(4).vx, -50.0f);
        }
        // The alarm came before the summons: the newcomers were not woken.
        for (std::size_t k = 3; k < w.room.enemies.size(); ++k) EXPECT_FALSE(w.enemy(k).alerted);
        // Shows that the alarm did run in this call, without which the check on the newcomers
        // would prove nothing.
        EXPECT_TRUE(w.enemy(first).alerted);
    }
}

TEST(RoomEnemyEvents, TheDeferredHandlersRunSummonsThenHatchingThenPieces) {
    EnemyWorld w;
    w.standPlayerAt(400);
    // All three call babosas; the summons is capped at one living babosa.
    EnemyType caller = enemyKind(EnemyBehavior::Crawler);
    caller.invocar = "babosa";
    caller.invocar_max = 1;
    // The list order, dropper, egg, summoner, is the reverse of the expected handling. Had the egg
    // or the pieces gone first, a living babosa would have filled the cap and the summons would
    // have added none, leaving two.
    const std::size_t dropper = w.spawn("suelta", caller, 4);
    const std::size_t egg = w.spawn("huevo_x", caller, 8);
    const std::size_t summoner = w.spawn("llama", caller, 12);
    w.enemy(dropper).piecesToDrop = 1;
    w.enemy(egg).raise(EnemyEvent::Hatch);
    w.enemy(summoner).raise(EnemyEvent::Summon);
    w.room.resolveEnemyEvents();
    // The summons came first, while no babosa lived; then the hatching and
    // the piece, which know no cap.
    ASSERT_EQ(w.countOf("babosa"), 3u);
    // The newcomers are told apart by speed: a summons moves at 50 towards the player, a lone
    // hatchling has spread 0 and no sideways speed, and a dropped piece is thrown at 90 or more to
    // either side.
    EXPECT_FLOAT_EQ(w.enemy(3).vx, 50.0f);
    EXPECT_FLOAT_EQ(w.enemy(4).vx, 0.0f);
    EXPECT_FLOAT_EQ(w.enemy(4).centerX(), w.enemy(egg).centerX());
    EXPECT_GE(std::fabs(w.enemy(5).vx), 90.0f);
}

TEST(RoomEnemyEvents, ADeadEnemysEventsAndPiecesAreStillHandled) {
    EnemyWorld w;
    EnemyType type = enemyKind(EnemyBehavior::Crawler);
    type.borra = "orden";
    type.invocar = "babosa";
    const std::size_t i = w.spawn("muerto", type, 8);
    Enemy& e = w.enemy(i);
    // Death does not cancel what was already asked for. An enemy that requests something and dies
    // in the same step still gets its note scraped and its pieces dropped.
    e.dead = true;
    e.piecesToDrop = 2;
    e.raise(EnemyEvent::Scrape);
    w.room.resolveEnemyEvents();
    EXPECT_EQ(w.room.scrapedNote, "orden");
    EXPECT_EQ(w.countOf("babosa"), 2u);
}

TEST(RoomEnemyEvents, ABiteTakesHealthPastTheShieldWithANumberAndASound) {
    struct Case {
        float amount;
        int damage;
    };
    // Damage is the amount rounded, with a least value of 1: 0.3 rounds to 0 and becomes 1, 0
    // becomes 1, 2.5 becomes 3 and 4 stays 4.
    for (const Case c : {Case{0.3f, 1}, Case{0.0f, 1}, Case{2.5f, 3}, Case{4.0f, 4}}) {
        EnemyWorld w;
        w.standPlayerAt(40);
        Player& p = w.room.player;
        // Blocking and the invulnerable time are both on, so health can fall just if the bite goes
        // round the two of them.
        p.blocking = true; // facing right, towards the biter
        p.facingLeft = false;
        p.invulnerable = 5; // a bite ignores it too
        // Read before the bite, so the test does not depend on how much health a new player has.
        const int before = p.health;
        EnemyType type = enemyKind(EnemyBehavior::Crawler);
        type.curacion = c.amount;
        w.enemy(w.spawn("sanguijuela_x", type, 4)).raise(EnemyEvent::Bite);
        w.room.resolveEnemyEvents();
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(p.health, before - c.damage);
        // The number shown is the damage after rounding, not the raw amount of the type.
        EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"-" + std::to_string(c.damage)});
        EXPECT_EQ(w.room.popups.at(0).kind, Popup::Kind::Cyan);
        EXPECT_FLOAT_EQ(w.room.popups.at(0).y, p.box.y - 4);
        const Room::SoundEvent* hurt = w.sound("herido");
        ASSERT_NE(hurt, nullptr);
        EXPECT_FLOAT_EQ(hurt->x, p.centerX());
        EXPECT_FLOAT_EQ(hurt->y, p.box.y);
    }
}

TEST(RoomEnemyEvents, ADrainTakesWhatEnergyIsLeftAndShowsOnlyWhatFell) {
    struct Case {
        int energy;
        float drain;
        int left;
        std::vector<std::string> popups;
    };
    // The loss is the rounded drain, cut to the energy there is: 3 against 5 loses 3, and 10
    // against 2.5 loses 3 and leaves 7. When nothing falls, from empty energy or a negative drain,
    // no text appears, and a negative drain does not give energy back.
    const Case cases[] = {
        {0, 5, 0, {}},    {3, 5, 0, {"-3 EN"}}, {10, 4, 6, {"-4 EN"}}, {10, 2.5f, 7, {"-3 EN"}},
        {10, -3, 10, {}},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        w.room.player.energy = c.energy;
        EnemyType type = enemyKind(EnemyBehavior::Devourer);
        type.energia = c.drain;
        w.enemy(w.spawn("devorador_x", type, 4)).raise(EnemyEvent::Drain);
        w.room.resolveEnemyEvents();
        SCOPED_TRACE(c.energy);
        EXPECT_EQ(w.room.player.energy, c.left);
        EXPECT_EQ(w.popupTexts(), c.popups);
    }
}

// The bits are cleared even though their handlers do nothing for a dead player. If they stayed
// set, the bite would land as soon as the player was back.
TEST(RoomEnemyEvents, ABiteOrDrainRaisedWhileThePlayerIsDeadIsDroppedForGood) {
    EnemyWorld w;
    Player& p = w.room.player;
    p.dead = true;
    p.energy = 10;
    EnemyType type = enemyKind(EnemyBehavior::Crawler);
    type.curacion = 3;
    type.energia = 4;
    const std::size_t i = w.spawn("x", type, 4);
    w.enemy(i).raise(EnemyEvent::Bite | EnemyEvent::Drain);
    w.room.resolveEnemyEvents();
    EXPECT_EQ(w.enemy(i).events, 0u);
    p.restoreStats(w.content.combatTuning);
    // Both values are read after the stats are restored, so the restoring itself is not mistaken
    // for an effect of the second call.
    const int health = p.health;
    const int energy = p.energy;
    w.room.resolveEnemyEvents();
    EXPECT_EQ(p.health, health);
    EXPECT_EQ(p.energy, energy);
    EXPECT_TRUE(w.room.popups.empty());
    EXPECT_TRUE(w.room.sounds.empty());
}

TEST(RoomEnemyEvents, ARebuildStandsUpTheOtherFallenWardensOnly) {
    EnemyWorld w;
    const EnemyType warden = enemyKind(EnemyBehavior::Wardens, 20, 14, 20);
    const std::size_t raiser = w.spawn("carceleros_x", warden, 4);
    const std::size_t fallen = w.spawn("carceleros_x", warden, 8);
    const std::size_t standing = w.spawn("carceleros_x", warden, 12);
    const std::size_t other = w.spawn("esqueleto_x", enemyKind(EnemyBehavior::Skeleton), 16);
    // Raiser, fallen and other all lie as bone piles with the same timer, so what sets the fallen
    // one apart is being a warden and not the one who raised the event.
    for (std::size_t i : {raiser, fallen, other}) {
        w.enemy(i).bonePile = true;
        w.enemy(i).boneTimer = 5;
    }
    // The standing warden gets the same timer without a pile, to show that the pile is what counts
    // and not a running timer.
    w.enemy(standing).boneTimer = 5;
    w.enemy(raiser).raise(EnemyEvent::Rebuild);
    w.room.resolveEnemyEvents();
    // Rebuilding works by putting the timer to zero.
    EXPECT_FLOAT_EQ(w.enemy(fallen).boneTimer, 0.0f);
    EXPECT_FLOAT_EQ(w.enemy(raiser).boneTimer, 5.0f);
    EXPECT_FLOAT_EQ(w.enemy(standing).boneTimer, 5.0f);
    EXPECT_FLOAT_EQ(w.enemy(other).boneTimer, 5.0f);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡Lo vuelve a armar!"});

    // With nobody fallen, nothing is said.
    w.room.popups.clear();
    // The raiser itself is still a bone pile here, so the silence also shows that it does not
    // count as its own fallen companion.
    w.enemy(fallen).bonePile = false;
    w.enemy(raiser).raise(EnemyEvent::Rebuild);
    w.room.resolveEnemyEvents();
    EXPECT_TRUE(w.room.popups.empty());
}

TEST(RoomEnemyEvents, AScrapeRemembersTheNoteForTheVisit) {
    EnemyWorld w;
    EnemyType type = enemyKind(EnemyBehavior::Scribe);
    // The note's id comes from the type, so the room can tell this note from the others when
    // asked.
    type.borra = "orden_3";
    const std::size_t i = w.spawn("escriba_x", type, 6);
    w.enemy(i).raise(EnemyEvent::Scrape);
    w.room.resolveEnemyEvents();
    EXPECT_TRUE(w.room.noteScraped("orden_3"));
    EXPECT_FALSE(w.room.noteScraped("orden_4"));
    const Room::SoundEvent* scraped = w.sound("muro_roto");
    ASSERT_NE(scraped, nullptr);
    EXPECT_FLOAT_EQ(scraped->x, w.enemy(i).centerX());
    EXPECT_FLOAT_EQ(scraped->y, w.enemy(i).centerY());
    EXPECT_NE(w.popup("¡Ha raspado la Orden!"), nullptr);
    // A new load of the level forgets it.
    w.enter("a");
    // The scraped note belongs to the room's current visit and not to the player, so entering the
    // level clears it.
    EXPECT_FALSE(w.room.noteScraped("orden_3"));
}

TEST(RoomEnemyEvents, TheGreatBellBreaksWithDustNoiseAndAShake) {
    EnemyWorld w;
    const std::size_t i = w.spawn("campanero_x", enemyKind(EnemyBehavior::BellRinger, 30, 16, 24), 10);
    Enemy& ringer = w.enemy(i);
    ringer.bellState = 3;
    ringer.bellX = 100;
    ringer.bellY = 120;
    w.room.shakeSeconds = 1.5f; // a longer shake already asked for stays
    // Time and strength are compared separately, each keeping the larger value. The longer 1.5
    // seconds stay while the strength rises from 1 to 4, so the result mixes both shakes.
    w.room.shakeStrength = 1.0f;
    ringer.raise(EnemyEvent::GreatBellBreaks);
    w.room.resolveEnemyEvents();
    const auto dust = w.effectsOf("polvo");
    ASSERT_EQ(dust.size(), 3u);
    // Dust falls at the bell's place and not at the ringer's: 12 to the left, on the centre and 12
    // to the right of 100, each 8 below the bell's 120.
    const float xs[] = {88, 100, 112};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(dust[k]->x, xs[k]);
        EXPECT_FLOAT_EQ(dust[k]->y, 128.0f);
    }
    const Room::SoundEvent* noise = w.sound("muro_roto");
    ASSERT_NE(noise, nullptr);
    EXPECT_FLOAT_EQ(noise->x, 100.0f);
    EXPECT_FLOAT_EQ(noise->y, 120.0f);
    EXPECT_FLOAT_EQ(w.room.shakeSeconds, 1.5f);
    EXPECT_FLOAT_EQ(w.room.shakeStrength, 4.0f);
    EXPECT_NE(w.popup("¡La campana mayor se rompe!"), nullptr);
}

TEST(RoomEnemyEvents, TheCreepersHoldRenewsTheSlowButSaysItOnlyWhenItBegins) {
    EnemyWorld w;
    const std::size_t i = w.spawn("enredadera_x", enemyKind(EnemyBehavior::Creeper), 4);
    Player& p = w.room.player;
    int said = 0;
    // One round stands for one frame: the hold is set, the events are resolved, and then the
    // statuses run down. Running them down first would change the time left that is checked
    // afterwards.
    auto frames = [&](int n, bool holding) {
        for (int k = 0; k < n; ++k) {
            w.enemy(i).latched = holding;
            w.room.resolveEnemyEvents();
            for (const Popup& popup : w.room.popups) said += popup.text == "Enredado" ? 1 : 0;
            // Cleared in each round, or a message still on show would be counted again in the next
            // one.
            w.room.popups.clear();
            p.updateStatuses(static_cast<float>(kFrame));
        }
    };
    // Far longer than a single slow lasts, so the slow survives just because each round renews it,
    // and the one message shows that a renewal is silent.
    frames(120, true);
    EXPECT_EQ(said, 1);
    // Slightly under the full 0.25, since the last round ran one frame off it after the renewal.
    EXPECT_GT(p.statusTime[static_cast<std::size_t>(Status::Slow)], 0.2f);
    frames(30, false); // the 0.25 s slow runs out
    EXPECT_FALSE(p.hasStatus(Status::Slow));
    // The slow had run out, so this hold counts as a new one and is announced again.
    frames(5, true);
    EXPECT_EQ(said, 2);
}

TEST(RoomEnemyEvents, PoisonWithoutSecondsOrAgainstAWardDoesNothing) {
    struct Case {
        float seconds;
        bool ward;
        bool poisoned;
    };
    // The first case has no duration, the second has one but meets a ward against poison, and the
    // third has neither obstacle.
    for (const Case c : {Case{0, false, false}, Case{3, true, false}, Case{3, false, true}}) {
        EnemyWorld w;
        if (c.ward) w.room.player.startWard(Status::Poison, 10, "antidoto");
        EnemyType type = enemyKind(EnemyBehavior::Spider);
        type.estado_duracion = c.seconds;
        w.enemy(w.spawn("arana_x", type, 4)).raise(EnemyEvent::Poison);
        w.room.resolveEnemyEvents();
        EXPECT_EQ(w.room.player.hasStatus(Status::Poison), c.poisoned);
        // The message follows the status: it appears when the poison took hold and stays away when
        // it was refused, so the player is not told of a poison that is not there.
        EXPECT_EQ(w.popup("¡Envenenado!") != nullptr, c.poisoned);
    }
}

// The shipped behaviours raise their requests by themselves; stepped in the
// room with the player in sight, each one's effect shows up.
TEST(RoomEnemyEvents, ShippedBehavioursRequestsTakeEffectInTheRoom) {
    struct Case {
        const char* id;
        const char* sound; // launch or puff sound
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // receive the world as an argument.
        bool (*seen)(const EnemyWorld&);
        int cellX = 4;
        int cellY = 9; // the spider hangs above, off to the side
    };
    const Case cases[] = {
        {"hongo_esporero", "esporas", [](const EnemyWorld& w) { return !w.room.clouds.empty(); }},
        {"sapo_acido", "escupitajo",
         [](const EnemyWorld& w) { return !w.room.spits.empty() && w.room.spits[0].sprite == "escupitajo"; }},
        {"arana", "escupitajo",
         [](const EnemyWorld& w) {
             return !w.room.spits.empty() && w.room.spits[0].sprite == "bola_telarana";
         },
         8, 5},
        {"esqueleto_arquero", "arco",
         [](const EnemyWorld& w) {
             return !w.room.spits.empty() && w.room.spits[0].sprite == "flecha_hueso";
         }},
        {"huevo", "esporas", [](const EnemyWorld& w) { return w.countOf("cria_arana") > 0; }},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        // The egg hatches this type, and the lookup needs it in the content; the other cases do
        // not use it.
        for (const char* id : {"cria_arana"}) w.content.enemies[id] = shippedEnemies().at(id);
        w.spawnShipped(c.id, c.cellX, c.cellY);
        w.standPlayerAt(52);
        bool seen = false;
        // Behaviours take their own time to act, so the room is stepped until the effect shows,
        // with 600 frames as the limit for one that does not come.
        for (int frame = 0; frame < 600 && !seen; ++frame) {
            // Refilled before each step, so that the player does not die of earlier hits while the
            // test is still waiting.
            w.room.player.health = w.room.player.maxHealth();
            w.step();
            // Checked after every step and not once at the end, because a spit or a cloud may be
            // gone again by then.
            seen = c.seen(w);
        }
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(seen);
        EXPECT_GE(w.soundCount(c.sound), 1);
    }
}

} // namespace
} // namespace velmor::test
