// Enemies acting on enemies: the standard's and the drum's auras and the
// general's support, the warden pair with its lead, sweeps and chain, the
// alarm and the guarded chest, group healing, bone pieces crawling home and
// the throne king's guard.
#include "RoomEnemiesTestWorld.h"
#include "actors/brains/Celdas.h"

#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Moves an enemy so that its centre is at (x, y).
void centreAt(Enemy& e, float x, float y) {
    // The box is kept by its top-left corner, so half its size is taken off on each axis.
    e.box.x = x - e.box.w * 0.5f;
    e.box.y = y - e.box.h * 0.5f;
}

// updateAuras has to run twice here: first with the bearer standing, so that bannerRaised is set,
// then with him down. The stun comes from that change, not from his merely being dead. Distances
// are measured between centres, and the bearer's is at x = 100.
TEST(RoomEnemyGroups, AFallingStandardStunsTheLooseSoldiersNearItOnce) {
    EnemyWorld w;
    const std::size_t bearer = w.spawn("portaestandarte_x", enemyKind(EnemyBehavior::StandardBearer), 2);
    const EnemyType soldier = enemyKind(EnemyBehavior::Lancer);
    std::vector<std::size_t> near;
    for (int k = 0; k < 3; ++k) near.push_back(w.spawn("lancero_x", soldier, 3 + k));
    const std::size_t escort = w.spawn("escolta_x", grouped(soldier, "general"), 4);
    const std::size_t away = w.spawn("lancero_x", soldier, 9);
    const std::size_t piled = w.spawn("esqueleto_x", enemyKind(EnemyBehavior::Skeleton), 3);
    // A pile inside the reach still gets steadfast, yet the fall must not stun it. The same split
    // holds for the escort, which belongs to a group.
    w.enemy(piled).bonePile = true;
    const float y = w.enemy(bearer).centerY();
    centreAt(w.enemy(bearer), 100, y);
    centreAt(w.enemy(near[0]), 140, y);
    centreAt(w.enemy(near[1]), 196, y); // exactly 96 away
    centreAt(w.enemy(near[2]), 60, y);
    centreAt(w.enemy(escort), 120, y);
    // 97 px away, one past the reach: neither steadfast nor stunned.
    centreAt(w.enemy(away), 197, y);
    centreAt(w.enemy(piled), 110, y);
    w.enemy(near[2]).stun = 3; // a longer stun stays

    // With the bearer standing, this call hands out steadfast and remembers the raised standard,
    // without a sound.
    w.room.updateAuras();
    EXPECT_TRUE(w.enemy(bearer).bannerRaised);
    for (std::size_t i : {near[0], near[1], near[2], escort, piled}) EXPECT_TRUE(w.enemy(i).steadfast) << i;
    EXPECT_FALSE(w.enemy(away).steadfast);
    // The bearer gives the aura but does not receive it himself.
    EXPECT_FALSE(w.enemy(bearer).steadfast);
    EXPECT_TRUE(w.room.sounds.empty());

    // Only the flag changes; the fall is noticed by the next updateAuras, which compares it with
    // bannerRaised.
    w.enemy(bearer).dead = true;
    w.room.updateAuras();
    EXPECT_FLOAT_EQ(w.enemy(near[0]).stun, 1.5f);
    EXPECT_FLOAT_EQ(w.enemy(near[1]).stun, 1.5f);
    // The stun is raised to 1.5 s, not set or added: 3 stays 3, where setting would give 1.5 and
    // adding 4.5.
    EXPECT_FLOAT_EQ(w.enemy(near[2]).stun, 3.0f);
    // The bound of 1 is only there to rule out the 1.5 s stun on those the fall must spare.
    EXPECT_LT(w.enemy(escort).stun, 1.0f);
    EXPECT_LT(w.enemy(away).stun, 1.0f);
    EXPECT_LT(w.enemy(piled).stun, 1.0f);
    // The aura goes in the same call as the fall, so nobody stays steadfast for an extra step.
    for (const Enemy& e : w.room.enemies) EXPECT_FALSE(e.steadfast);
    EXPECT_FALSE(w.enemy(bearer).bannerRaised);
    ASSERT_EQ(w.soundNames(), std::vector<std::string>{"estandarte"});
    EXPECT_FLOAT_EQ(w.room.sounds[0].x, 100.0f);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡Se desordenan!"});

    // bannerRaised is already false, so a bearer who stays dead sets off no second fall.
    w.room.updateAuras();
    EXPECT_EQ(w.soundCount("estandarte"), 1);
}

// A bearer can go down twice, first as a pile and then for good. Turning into a pile already
// counts as the fall and lowers the standard.
TEST(RoomEnemyGroups, AStandardThatFallsAsABonePileFallsOnceAndNotAgainWhenItDies) {
    EnemyWorld w;
    const std::size_t bearer = w.spawn("portaestandarte_x", enemyKind(EnemyBehavior::StandardBearer), 2);
    const std::size_t soldier = w.spawn("lancero_x", enemyKind(EnemyBehavior::Lancer), 3);
    w.room.updateAuras();
    w.enemy(bearer).bonePile = true;
    w.room.updateAuras();
    EXPECT_FLOAT_EQ(w.enemy(soldier).stun, 1.5f);
    // Cleared so that a second stun would show as 1.5 instead of hiding behind the first.
    w.enemy(soldier).stun = 0;
    // Both flags change between two calls, so updateAuras never sees him standing again and has no
    // raised standard to drop.
    w.enemy(bearer).bonePile = false;
    w.enemy(bearer).dead = true;
    w.room.updateAuras();
    EXPECT_FLOAT_EQ(w.enemy(soldier).stun, 0.0f);
    EXPECT_EQ(w.soundCount("estandarte"), 1);
}

// The reach is inclusive: a gap of 96 px hastes the soldier and 96.5 does not. The drum gives
// hasted alone, never the standard's steadfast.
TEST(RoomEnemyGroups, TheDrumReachesNinetySixPixels) {
    for (const float gap : {96.0f, 96.5f}) {
        EnemyWorld w;
        const std::size_t drummer = w.spawn("tamborilero_x", enemyKind(EnemyBehavior::Drummer), 2);
        const std::size_t soldier = w.spawn("lancero_x", enemyKind(EnemyBehavior::Lancer), 8);
        const std::size_t fallen = w.spawn("lancero_x", enemyKind(EnemyBehavior::Lancer), 3);
        // He lies 10 px from the drummer, well in reach, so only being dead can keep the haste
        // from him.
        w.enemy(fallen).dead = true;
        const float y = w.enemy(drummer).centerY();
        centreAt(w.enemy(drummer), 100, y);
        centreAt(w.enemy(soldier), 100 + gap, y);
        centreAt(w.enemy(fallen), 110, y);
        w.room.updateAuras();
        EXPECT_EQ(w.enemy(soldier).hasted, gap <= 96) << gap;
        EXPECT_FALSE(w.enemy(soldier).steadfast);
        EXPECT_FALSE(w.enemy(fallen).hasted); // the dead get nothing
        // bannerRaised stays false for a drummer, so his death has no standard to drop.
        EXPECT_FALSE(w.enemy(drummer).bannerRaised);
    }
}

// The support area is a box around the general, 480 px to each side and 192 px up or down, edges
// included. The case {-480, 192} tells it from a circle: that corner is about 517 px away and
// still counts.
TEST(RoomEnemyGroups, TheGeneralIsSupportedByAStandingBearerOrDrummerInHisBox) {
    struct Case {
        float dx, dy;
        bool dead;
        bool pile;
        bool supported;
    };
    const Case cases[] = {
        {480, 0, false, false, true},  {481, 0, false, false, false}, {-480, 192, false, false, true},
        {0, 193, false, false, false}, {50, 0, true, false, false},   {50, 0, false, true, false},
    };
    for (const Case& c : cases) {
        EnemyWorld w(
            {std::string(60, '.'), std::string(60, '.'), "@" + std::string(59, '.'), std::string(60, '#')});
        const std::size_t general =
            w.spawn("general_x", enemyKind(EnemyBehavior::General, 60, 16, 24), 30, 2);
        const std::size_t drummer = w.spawn("tamborilero_x", enemyKind(EnemyBehavior::Drummer), 2, 2);
        // Both are placed by hand after spawning, and no movement step runs before the check, so
        // the offsets stay exact.
        centreAt(w.enemy(general), 500, 300);
        centreAt(w.enemy(drummer), 500 + c.dx, 300 + c.dy);
        // The last two cases stand only 50 px away, so being dead or a pile is what ends the
        // support.
        w.enemy(drummer).dead = c.dead;
        w.enemy(drummer).bonePile = c.pile;
        w.room.updateAuras();
        EXPECT_EQ(w.enemy(general).guarded, c.supported) << c.dx << "," << c.dy;
    }
}

// A hall with two wardens of 14 by 20 px, ten columns apart and facing each other. Both start
// asleep, so a test has to wake at least one before the shared clock runs.
struct Wardens {
    EnemyWorld w;
    std::size_t a = 0;
    std::size_t b = 0;

    // sweepEvery is the time in seconds on the room's warden clock between one sweep and the next.
    explicit Wardens(float sweepEvery = 6) {
        EnemyType type = enemyKind(EnemyBehavior::Wardens, 40, 14, 20);
        type.barrido_cada = sweepEvery;
        type.espera = 1;
        type.danio_cadena = 3;
        a = w.spawn("carceleros_x", type, 5);
        b = w.spawn("carceleros_x", type, 15);
        w.enemy(a).facing = 1;
        w.enemy(b).facing = -1;
    }
    Enemy& first() { return w.enemy(a); }
    Enemy& second() { return w.enemy(b); }
};

// Being a pair takes two living wardens; the dead one does not count. Ten calls of 0.5 s make 5 s,
// which at one sweep per second would be plenty for a sweep if the clock ran.
TEST(RoomEnemyGroups, ALoneWardenHasNoPartnerAndNeverSweeps) {
    EnemyWorld w;
    EnemyType type = enemyKind(EnemyBehavior::Wardens, 40, 14, 20);
    type.barrido_cada = 1;
    const std::size_t i = w.spawn("carceleros_x", type, 5);
    const std::size_t dead = w.spawn("carceleros_x", type, 9);
    w.enemy(dead).dead = true;
    w.enemy(i).awake = true;
    // Leftovers from an earlier partner. updateWardens must reset both, or the lone warden would
    // go on acting on a partner who is gone.
    w.enemy(i).partnerState = 1;
    w.enemy(i).partnerX = 99;
    for (int k = 0; k < 10; ++k) w.room.updateWardens(0.5);
    EXPECT_EQ(w.enemy(i).partnerState, 0);
    EXPECT_FLOAT_EQ(w.enemy(i).partnerX, 0.0f);
    EXPECT_EQ(w.enemy(i).counter, 0);
    EXPECT_DOUBLE_EQ(w.room.wardenClock, 0.0);
    EXPECT_FALSE(w.room.wardenChain().present);
}

// partnerState is 0 without a partner, 1 while the partner stands and 2 while he is a bone pile.
// Each warden reads the other's state there, never his own.
TEST(RoomEnemyGroups, WardensFollowTheirPartnersStateAndFallTogether) {
    Wardens p;
    // One warden awake is enough: both get their partner's data.
    p.first().awake = true;
    p.w.room.updateWardens(0.5);
    EXPECT_EQ(p.first().partnerState, 1);
    EXPECT_FLOAT_EQ(p.first().partnerX, p.second().centerX());
    EXPECT_EQ(p.second().partnerState, 1);
    EXPECT_FLOAT_EQ(p.second().partnerX, p.first().centerX());

    // One down: the other sees it; the pair stands still in time.
    p.second().bonePile = true;
    // The clock must hold this value while either of the two is a pile, so time spent down brings
    // no sweep nearer.
    const double clock = p.w.room.wardenClock;
    p.w.room.updateWardens(0.5);
    EXPECT_EQ(p.first().partnerState, 2);
    EXPECT_DOUBLE_EQ(p.w.room.wardenClock, clock);
    p.second().bonePile = false;
    p.first().bonePile = true;
    p.w.room.updateWardens(0.5);
    EXPECT_EQ(p.second().partnerState, 2);
    // The first is down himself, but his partner stands again, so his own value goes back to 1.
    EXPECT_EQ(p.first().partnerState, 1);
    EXPECT_DOUBLE_EQ(p.w.room.wardenClock, clock);
    // A single pile is not the end of a warden; it takes both.
    EXPECT_FALSE(p.first().dead);

    // Both down in the same step: both finished.
    p.second().bonePile = true;
    // The first is still a pile from the call before. What finishes them is being piles at the
    // same moment, not having dropped in the same call.
    p.w.room.updateWardens(0.5);
    EXPECT_TRUE(p.first().dead);
    EXPECT_TRUE(p.second().dead);
    EXPECT_EQ(p.w.popupTexts(), std::vector<std::string>{"¡Caen los dos a la vez!"});
}

// Two rhythms run on one clock: the lead changes every 5 s and a sweep comes every 6 s. At 0.5 s a
// call, sweeps fall on call 12 (6 s) and call 24 (12 s), while the lead changes on calls 10 and
// 20.
TEST(RoomEnemyGroups, TheWardensTakeTurnsLeadingAndSweepEverySoOften) {
    Wardens p(6);
    p.w.room.updateWardens(0.5);
    // This call adds nothing to the clock, so call 1 of the loop ends at exactly 0.5 s.
    EXPECT_DOUBLE_EQ(p.w.room.wardenClock, 0.0); // both asleep: nothing runs
    p.second().awake = true;

    std::vector<int> sweepsAt;
    std::vector<int> leadsAt;
    for (int call = 1; call <= 26; ++call) {
        p.w.room.updateWardens(0.5);
        // A new sweep is signalled by a counter of 1 on both wardens in the same call. The test
        // takes the signal and clears it, or the calls after it would be recorded as sweeps too.
        if (p.first().counter == 1) {
            EXPECT_EQ(p.second().counter, 1);
            sweepsAt.push_back(call);
            p.first().counter = 0;
            p.second().counter = 0;
        }
        // Packs both anchors into one number. The leader is the one whose anchor is 0, so 1 means
        // the first leads and 10 means the second does.
        leadsAt.push_back(p.first().anchor * 10 + p.second().anchor);
    }
    EXPECT_EQ(sweepsAt, (std::vector<int>{12, 24}));
    // 0.5 s to 4.5 s: the first leads ... 5 s to 9.5 s: the second ...
    EXPECT_EQ(leadsAt[0], 1);
    EXPECT_EQ(leadsAt[8], 1);
    // Index 9 is call 10, when the clock reads 5 s: the change happens on the boundary itself.
    EXPECT_EQ(leadsAt[9], 10);
    EXPECT_EQ(leadsAt[18], 10);
    EXPECT_EQ(leadsAt[19], 1);
    EXPECT_EQ(p.w.soundCount("cadena"), 2);
    const Room::SoundEvent* chain = p.w.sound("cadena");
    // The sound comes from halfway between the two, at the height of the first one's top.
    EXPECT_FLOAT_EQ(chain->x, (p.first().centerX() + p.second().centerX()) * 0.5f);
    EXPECT_FLOAT_EQ(chain->y, p.first().box.y);
    EXPECT_NE(p.w.popup("¡Tensan la cadena!"), nullptr);
}

// With a sweep due each second, the four calls pass 2 s, yet the leader's running sweep holds the
// new one back. It is delayed, not lost: the first call after he stops starts it, and only one,
// without making up for the time missed.
TEST(RoomEnemyGroups, NoNewSweepStartsWhileTheLeaderIsStillSweeping) {
    Wardens p(1);
    p.first().awake = true;
    p.first().phase = kWardenSweep;
    for (int k = 0; k < 4; ++k) p.w.room.updateWardens(0.5);
    EXPECT_EQ(p.first().counter, 0);
    p.first().phase = 0;
    p.w.room.updateWardens(0.5);
    EXPECT_EQ(p.first().counter, 1);
}

// Each case after the first changes one thing: the player's height, the point of the swing or his
// place along the chain.
TEST(RoomEnemyGroups, TheTautChainHurtsAStandingPlayerBetweenThemThroughTheShield) {
    struct Case {
        float playerX;
        float lift; // px above the floor
        float sweepClock;
        bool hurt;
    };
    const Case cases[] = {
        {160, 0, 0.5f, true},   // the chain at its lowest
        {160, 30, 0.5f, false}, // jumping over it
        {160, 0, 0.0f, false},  // swung up
        {96, 0, 0.5f, false},   // not between the ends and their margins
    };
    for (const Case& c : cases) {
        Wardens p;
        p.first().awake = true;
        // Both must be in the sweep phase with equal clocks, as in a real sweep of the pair.
        p.first().phase = p.second().phase = kWardenSweep;
        p.first().actionClock = p.second().actionClock = c.sweepClock;
        // Puts the next sweep far off, so that only the one set up here is at work.
        p.w.room.wardenNextSweep = 100;
        p.w.standPlayerAt(c.playerX);
        Player& player = p.w.room.player;
        // y grows downwards, so lifting the player subtracts.
        player.box.y -= c.lift;
        // A raised shield turned towards the blow is the best guard he has, so the damage in the
        // first case shows that the chain ignores it.
        player.blocking = true;
        player.facingLeft = c.playerX > 128; // towards the nearer end, whence the blow comes
        const int health = player.health;
        p.w.room.updateWardens(kFrame);
        EXPECT_EQ(player.health < health, c.hurt) << c.playerX << " " << c.lift << " " << c.sweepClock;
    }
}

// y grows downwards, so low is the chain's lowest point as a larger number. At rest it depends on
// the distance between the ends; in a sweep it follows the clock.
TEST(RoomEnemyGroups, TheChainHangsBetweenTheWardensAndSwingsInASweep) {
    Wardens p;
    Enemy& a = p.first();
    Enemy& b = p.second();
    const float ground = kHallFloorY;
    WardenChain chain = p.w.room.wardenChain();
    ASSERT_TRUE(chain.present);
    // Each end is held 6 px in from its warden's centre, towards the other. Ten columns are 160
    // px, which leaves 148 px of chain.
    EXPECT_FLOAT_EQ(chain.x1, a.centerX() + 6);
    EXPECT_FLOAT_EQ(chain.x2, b.centerX() - 6);
    EXPECT_FLOAT_EQ(chain.y1, a.box.y + 0.45f * a.box.h);
    EXPECT_FALSE(chain.taut);
    // 148 px apart: the sag 40 - 22.2 reaches past the floor, held 2 px above it.
    EXPECT_FLOAT_EQ(chain.low, ground - 2);

    // Centres 300 px apart leave 288 px of chain, and 40 - 43.2 is below zero. Without the least
    // sag of 4 px the chain would bow upwards.
    centreAt(b, a.centerX() + 300, b.centerY());
    chain = p.w.room.wardenChain();
    EXPECT_FLOAT_EQ(chain.low, chain.y1 + 4); // the least sag

    b.bonePile = true;
    chain = p.w.room.wardenChain();
    // A piled warden's end drops to 3 px above the bottom of his box, while the other end stays at
    // hand height.
    EXPECT_FLOAT_EQ(chain.y2, b.box.y + b.box.h - 3);

    b.bonePile = false;
    a.phase = b.phase = kWardenSweep;
    // Only the first warden's clock is changed, and the chain follows it: he leads, as the room's
    // clock is still at 0.
    a.actionClock = 0.25f; // a quarter of the period: level with the ends
    chain = p.w.room.wardenChain();
    EXPECT_TRUE(chain.taut);
    EXPECT_NEAR(chain.low, chain.y1, 1e-3f);
    a.actionClock = 0.5f;
    // Half the period is the lowest point, 1 px above the floor, where a standing player is hit.
    // At rest the limit is 2 px.
    EXPECT_FLOAT_EQ(p.w.room.wardenChain().low, ground - 1);
}

// The alarm's box reaches 320 px to each side and 192 px up or down, edges included. Its corner,
// about 373 px away, still wakes.
TEST(RoomEnemyGroups, AnAlarmWakesTheLooseEnemiesInItsBox) {
    struct Case {
        float dx, dy;
        bool inGroup;
        bool woken;
    };
    const Case cases[] = {
        {320, 0, false, true},  {321, 0, false, false}, {-320, 192, false, true},
        {0, 193, false, false}, {10, 0, true, false},
    };
    for (const Case& c : cases) {
        EnemyWorld w(
            {std::string(60, '.'), std::string(60, '.'), "@" + std::string(59, '.'), std::string(60, '#')});
        const std::size_t raiser = w.spawn("vigia_x", enemyKind(EnemyBehavior::Lookout), 30, 2);
        EnemyType sleeper = enemyKind(EnemyBehavior::Crawler);
        // Having a group is enough to be left out, even at 10 px and with no general in the room.
        if (c.inGroup) sleeper.jefe = "general";
        const std::size_t other = w.spawn("rata", sleeper, 2, 2);
        centreAt(w.enemy(raiser), 500, 300);
        centreAt(w.enemy(other), 500 + c.dx, 300 + c.dy);
        w.enemy(other).dormant = true;
        w.room.raiseAlarm(w.enemy(raiser));
        const Enemy& e = w.enemy(other);
        // Waking means three things at once: awake and alerted set, dormant cleared.
        EXPECT_EQ(e.awake && e.alerted && !e.dormant, c.woken) << c.dx << "," << c.dy;
        // The raiser calls the others but is not alerted by its own alarm.
        EXPECT_FALSE(w.enemy(raiser).alerted);
        const Room::SoundEvent* alarm = w.sound("alarma");
        ASSERT_NE(alarm, nullptr);
        EXPECT_FLOAT_EQ(alarm->x, 500.0f);
        EXPECT_FLOAT_EQ(alarm->y, 300.0f);
        EXPECT_NE(w.popup("¡La alarma!"), nullptr);
    }
}

// Unlike the alarm, the chest goes by behaviour and not by group: the skeleton and the grouped
// archer are guards, the crawler is not.
TEST(RoomEnemyGroups, AGuardedChestWakesEveryGuardGroupedOrNot) {
    EnemyWorld w;
    const std::size_t loose = w.spawn("esqueleto_x", enemyKind(EnemyBehavior::Skeleton), 3);
    const std::size_t escort = w.spawn("escolta_x", grouped(enemyKind(EnemyBehavior::Archer), "rey"), 5);
    const std::size_t beast = w.spawn("rata", enemyKind(EnemyBehavior::Crawler), 7);
    const std::size_t dead = w.spawn("esqueleto_x", enemyKind(EnemyBehavior::Skeleton), 9);
    w.enemy(dead).dead = true;
    for (Enemy& e : w.room.enemies) e.dormant = true;
    w.room.alertGuardians();
    EXPECT_TRUE(w.enemy(loose).alerted && !w.enemy(loose).dormant);
    EXPECT_TRUE(w.enemy(escort).alerted && w.enemy(escort).awake);
    EXPECT_FALSE(w.enemy(beast).alerted);
    EXPECT_FALSE(w.enemy(dead).alerted);
    // One message for the whole room, though two guards woke.
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡Los guardianes despiertan!"});

    EnemyWorld none;
    none.spawn("rata", enemyKind(EnemyBehavior::Crawler), 7);
    none.room.alertGuardians();
    // With no guard to wake, the message is left out too.
    EXPECT_TRUE(none.room.popups.empty());
}

// Healing adds curar_grupo to each other member and stops at its full health. What is shown is the
// real gain: 4 + 2 = 6 shows +2, but 7 + 2 is cut to 8 and shows +1.
TEST(RoomEnemyGroups, AHealerHealsTheOthersOfItsGroupAndShowsWhatEachGained) {
    EnemyWorld w;
    EnemyType healer = grouped(enemyKind(EnemyBehavior::Healer, 8), "amalgama");
    healer.curar_grupo = 2;
    const EnemyType member = grouped(enemyKind(EnemyBehavior::Crawler, 8), "amalgama");
    const std::size_t self = w.spawn("roja", healer, 3);
    const std::size_t hurt = w.spawn("verde", member, 5);
    const std::size_t nearlyFull = w.spawn("verde", member, 7);
    const std::size_t full = w.spawn("verde", member, 9);
    const std::size_t stranger = w.spawn("ajeno", grouped(enemyKind(EnemyBehavior::Crawler, 8), "trol"), 11);
    const std::size_t loose = w.spawn("rata", enemyKind(EnemyBehavior::Crawler, 8), 13);
    // The healer is hurt as well, so that healing itself would show.
    for (std::size_t i : {self, hurt, stranger, loose}) w.enemy(i).hp = 4;
    w.enemy(nearlyFull).hp = 7;
    w.room.healGroup(w.enemy(self));
    EXPECT_FLOAT_EQ(w.enemy(self).hp, 4.0f);
    EXPECT_FLOAT_EQ(w.enemy(hurt).hp, 6.0f);
    EXPECT_FLOAT_EQ(w.enemy(nearlyFull).hp, 8.0f);
    EXPECT_FLOAT_EQ(w.enemy(full).hp, 8.0f);
    EXPECT_FLOAT_EQ(w.enemy(stranger).hp, 4.0f);
    EXPECT_FLOAT_EQ(w.enemy(loose).hp, 4.0f);
    // The full member gained nothing and gets no text; the order is that of the enemies in the
    // room.
    EXPECT_EQ(w.popupTexts(), (std::vector<std::string>{"+2", "+1"}));
    EXPECT_EQ(w.room.popups[0].kind, Popup::Kind::Red);
    EXPECT_FLOAT_EQ(w.room.popups[0].x, w.enemy(hurt).centerX());
    EXPECT_FLOAT_EQ(w.room.popups[0].y, w.enemy(hurt).box.y - 2);
    // One spark for each member that gained health, none for the full one.
    EXPECT_EQ(w.effectsOf("chispa").size(), 2u);

    // Without a group it heals nobody, though others lack a group too.
    EnemyWorld v;
    EnemyType lone = enemyKind(EnemyBehavior::Healer, 8);
    lone.curar_grupo = 2;
    const std::size_t h = v.spawn("roja", lone, 3);
    const std::size_t other = v.spawn("rata", enemyKind(EnemyBehavior::Crawler, 8), 5);
    // Hurt on purpose: if two missing groups passed for the same group, this would become 6.
    v.enemy(other).hp = 4;
    v.room.healGroup(v.enemy(h));
    EXPECT_FLOAT_EQ(v.enemy(other).hp, 4.0f);
    EXPECT_TRUE(v.room.popups.empty());
}

// A piece finds its owner through the owner's invocar, which names the piece's kind. With several
// owners the last living one is chosen, not the nearest: the crawler is 7 columns from the first
// and 10 from the last, yet heads for the last.
TEST(RoomEnemyGroups, BonePiecesCrawlToTheLastLivingOwnerAndRejoinIt) {
    EnemyWorld w;
    EnemyType owner = enemyKind(EnemyBehavior::Colossus, 60, 30, 30);
    owner.invocar = "pedazo";
    // The health a returning piece gives back: 40 + 5.4 = 45.4, shown as the whole number +5.
    owner.pieza = 5.4f;
    const EnemyType piece = enemyKind(EnemyBehavior::Bones, 4, 10, 8);
    const std::size_t first = w.spawn("coloso_x", owner, 3);
    const std::size_t last = w.spawn("coloso_x", owner, 20);
    const std::size_t crawler = w.spawn("pedazo", piece, 10);
    const std::size_t touching = w.spawn("pedazo", piece, 20);
    w.enemy(last).hp = 40;
    // No physics runs in this test, so standing on the floor has to be set by hand; a piece
    // rejoins only when grounded.
    w.enemy(crawler).grounded = true;
    w.enemy(touching).grounded = true;
    w.room.updateBonePiles();
    EXPECT_FLOAT_EQ(w.enemy(crawler).targetX, w.enemy(last).centerX());
    EXPECT_FALSE(w.enemy(crawler).gone);
    EXPECT_TRUE(w.enemy(touching).gone);
    EXPECT_FLOAT_EQ(w.enemy(last).hp, 45.4f);
    EXPECT_FLOAT_EQ(w.enemy(first).hp, 60.0f);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"+5"});

    // In the air it does not rejoin yet.
    w.enemy(touching).gone = false;
    w.enemy(touching).grounded = false;
    w.room.popups.clear();
    w.room.updateBonePiles();
    EXPECT_FALSE(w.enemy(touching).gone);

    // With every owner dead a piece keeps to itself.
    w.enemy(first).dead = true;
    w.enemy(last).dead = true;
    w.enemy(touching).grounded = true;
    w.room.updateBonePiles();
    // Its target is its own centre, so it has nowhere to crawl.
    EXPECT_FLOAT_EQ(w.enemy(crawler).targetX, w.enemy(crawler).centerX());
    // It still overlaps the dead owner and is grounded, so only a living owner can take it in.
    EXPECT_FALSE(w.enemy(touching).gone);
}

// Each case after the first two differs from the first in a single field, so each shows one
// condition that alone ends the protection.
TEST(RoomEnemyGroups, TheThroneKingIsGuardedByALooseStandingGuard) {
    struct Case {
        EnemyBehavior behavior;
        bool inGroup, dormant, pile, dead;
        bool guarded;
    };
    const Case cases[] = {
        {EnemyBehavior::Skeleton, false, false, false, false, true},
        {EnemyBehavior::TheFirst, false, false, false, false, true}, // a second king counts
        {EnemyBehavior::Skeleton, true, false, false, false, false},
        {EnemyBehavior::Skeleton, false, true, false, false, false},
        {EnemyBehavior::Skeleton, false, false, true, false, false},
        {EnemyBehavior::Skeleton, false, false, false, true, false},
        {EnemyBehavior::Crawler, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        // The king is in a group himself, so he cannot pass for his own loose guard.
        const std::size_t king =
            w.spawn("primero_x", grouped(enemyKind(EnemyBehavior::TheFirst), "primero"), 20);
        EnemyType guardType = enemyKind(c.behavior);
        // The king's own group is used: even his escort does not protect him here, only a guard
        // without a group.
        if (c.inGroup) guardType.jefe = "primero";
        const std::size_t guard = w.spawn("guardia_x", guardType, 5);
        w.enemy(guard).dormant = c.dormant;
        w.enemy(guard).bonePile = c.pile;
        w.enemy(guard).dead = c.dead;
        w.room.updateThrone();
        EXPECT_EQ(w.enemy(king).guarded, c.guarded) << static_cast<int>(c.behavior);
    }
}

} // namespace
} // namespace velmor::test
