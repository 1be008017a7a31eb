// Lanterns put out by a blade, an arrow or a gust; the alarm bell that wakes
// the guards and the great bell that stuns; and the staff, which the first
// one guards while he sits on his throne.
#include "RoomTestWorld.h"
#include "room/RoomTraps.h"

#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Both decorations give the same light, but the closing farol flag on L is what makes it a
// lantern. In the room below L is light 0 and d is light 1, the indices the tests pass to
// lanternOut.
constexpr std::string_view kLampLegend = "L = deco:farol anim=base luz=50 farol\n"
                                         "d = deco:antorcha anim=base luz=50\n";

const std::vector<std::string> kLampRoom = {"....................", ".@..L...d...........",
                                            "####################"};

TEST(RoomTrapsLights, ASwordSwingPutsALanternOutOnce) {
    RoomWorld w;
    w.addLevel("a", kLampRoom, kLampLegend);
    w.enter("a");
    ASSERT_FALSE(w.room.lanternOut(0));
    w.placePlayer(3, 1);
    w.steps(3);
    // Two steps to the right turn the player towards the lantern in the next cell before he
    // swings.
    w.steps(2, {Action::Right});
    w.press({Action::Sword});
    w.steps(20);
    EXPECT_TRUE(w.room.lanternOut(0));
    EXPECT_EQ(w.soundCount("farol_roto"), 1);
    // The lantern is already out, so the second swing must break nothing and the sound count stays
    // at one.
    w.press({Action::Sword});
    w.steps(20);
    EXPECT_EQ(w.soundCount("farol_roto"), 1);

    // A light that is no lantern takes no notice of the blade.
    w.placePlayer(7, 1);
    w.steps(3);
    w.steps(2, {Action::Right});
    w.press({Action::Sword});
    w.steps(20);
    EXPECT_FALSE(w.room.lanternOut(1));
}

TEST(RoomTrapsLights, AnArrowInFlightOrAGustPutsItOutButAStuckArrowDoesNot) {
    struct Case {
        const char* what;
        bool out;
    };
    // The lantern's cell spans 64 to 80 px. An arrow at 80, exactly on the edge, counts as a hit,
    // while a gust must overlap: begun at 57 it reaches one pixel into the cell, begun at 56 it
    // merely touches.
    const Case cases[] = {{"flying", true}, {"on the edge", true}, {"stuck", false},
                          {"spent", false}, {"gust", true},        {"gust beside", false}};
    for (const Case& c : cases) {
        RoomWorld w;
        w.addLevel("a", kLampRoom, kLampLegend);
        w.enter("a");
        const std::string what = c.what;
        ArrowShot shot;
        if (what == "gust") {
            w.room.gusts.emplace_back(0, 4 * 16 - 7.0f, 24.0f, 1.0f, 100.0f, 1.0f);
        } else if (what == "gust beside") {
            w.room.gusts.emplace_back(0, 4 * 16 - 8.0f, 24.0f, 1.0f, 100.0f, 1.0f); // only touches
        } else {
            const float x = what == "on the edge" ? 80.0f : 72.0f;
            Arrow& arrow = w.room.arrows.emplace_back(x, 20.0f, 200.0f, 0.0f, shot);
            arrow.stuck = what == "stuck";
            arrow.done = what == "spent";
        }
        // Called by itself, so that nothing moves first and the positions given above are the ones
        // tested.
        w.room.breakLanterns();
        EXPECT_EQ(w.room.lanternOut(0), c.out) << what;
        EXPECT_EQ(w.soundCount("farol_roto"), c.out ? 1 : 0) << what;
        EXPECT_EQ(w.effectCount("chispa"), c.out ? 1 : 0) << what;
        EXPECT_FALSE(w.room.lanternOut(1)) << what; // the torch beside is no lantern
    }
}

TEST(RoomTrapsLights, PuttingOutIsPlacedAtTheCellCentreAndIgnoresBadIndices) {
    RoomWorld w;
    w.addLevel("a", kLampRoom, kLampLegend);
    w.enter("a");
    // Light 1 is the torch, yet it goes out here: putOutLantern does not ask for the lantern flag,
    // which breakLanterns has to respect. The repeated call changes nothing, so one sound and one
    // spark are expected.
    w.room.putOutLantern(1);
    w.room.putOutLantern(1);
    // The room has two lights, so 2 is the first index past the end, and -1 turned into an
    // unsigned value is the largest possible one.
    w.room.putOutLantern(2);
    w.room.putOutLantern(static_cast<std::size_t>(-1));
    ASSERT_EQ(w.room.sounds.size(), 1u);
    EXPECT_EQ(w.room.sounds[0].name, "farol_roto");
    EXPECT_FLOAT_EQ(w.room.sounds[0].x, 8.5f * 16);
    EXPECT_FLOAT_EQ(w.room.sounds[0].y, 1.5f * 16);
    ASSERT_EQ(w.room.effects.size(), 1u);
    EXPECT_FLOAT_EQ(w.room.effects[0].x, 8.5f * 16);
    EXPECT_TRUE(w.room.lanternOut(1));
    w.enter("a"); // every lantern is lit again on a new visit
    EXPECT_FALSE(w.room.lanternOut(1));
}

// -------------------------------------------------------------------- bell

EnemyType kindOf(EnemyBehavior behavior, std::string boss = "") {
    // The type stays a crawler in all but behaviour and boss group, so a difference between two
    // cases comes from those fields.
    EnemyType type = crawlerType();
    type.comportamiento = behavior;
    type.jefe = std::move(boss);
    return type;
}

// A missing enemy is reported as a failure and the first in the list is returned, so that the
// caller still has something to refer to. That needs a list with at least one enemy in it.
const Enemy& byUid(const RoomWorld& w, int uid) {
    for (const Enemy& e : w.room.enemies) {
        if (e.uid == uid) return e;
    }
    ADD_FAILURE() << "no enemy " << uid;
    return w.room.enemies.front();
}

TEST(RoomTrapsLights, ABellWakesTheGuardsOfTheLevelButNotBossesOrOtherKinds) {
    RoomWorld w;
    w.addLevel("a", {"........................................", "@.......................................",
                     "########################################"});
    w.enter("a");
    struct Sleeper {
        EnemyType type;
        bool wakes;
        int uid = 0;
    };
    // The two skeletons differ in nothing but the boss group, which is enough to keep the second
    // asleep. TheFirst wakes here because he is given no boss group.
    std::vector<Sleeper> sleepers = {
        {kindOf(EnemyBehavior::Skeleton), true},
        {kindOf(EnemyBehavior::Archer), true},
        {kindOf(EnemyBehavior::TheFirst), true},
        {kindOf(EnemyBehavior::Skeleton, "rey"), false}, // of a boss group
        {kindOf(EnemyBehavior::Crawler), false},         // no guard
    };
    int column = 10;
    for (Sleeper& s : sleepers) {
        Enemy& e = w.room.addEnemy("guardia", s.type, column, 1);
        column += 3;
        // All three flags start opposite to what waking sets, so each one must be changed by the
        // bell itself.
        e.dormant = true;
        e.awake = false;
        e.alerted = false;
        s.uid = e.uid;
    }
    Enemy& body = w.room.addEnemy("esqueleto", kindOf(EnemyBehavior::Skeleton), 30, 1);
    // A dead skeleton would be woken if the bell looked at its kind alone.
    body.dead = true;
    body.dormant = true;
    const int bodyUid = body.uid;
    Enemy& ringer = w.room.addEnemy("vigia", kindOf(EnemyBehavior::Lookout), 36, 1);
    ringer.dormant = true;
    const Enemy ringerCopy = ringer; // handed in as a copy: still known as the ringer
    w.room.ringBell(ringerCopy);

    for (const Sleeper& s : sleepers) {
        const Enemy& e = byUid(w, s.uid);
        EXPECT_EQ(e.awake, s.wakes) << static_cast<int>(s.type.comportamiento);
        EXPECT_EQ(e.alerted, s.wakes) << static_cast<int>(s.type.comportamiento);
        EXPECT_EQ(e.dormant, !s.wakes) << static_cast<int>(s.type.comportamiento);
    }
    EXPECT_TRUE(byUid(w, bodyUid).dormant);
    EXPECT_TRUE(byUid(w, ringerCopy.uid).dormant); // the ringer itself is left alone

    EXPECT_EQ(w.room.bellRings, 1);
    // The clock counts the time since the last ring, so it starts from zero at the ring itself.
    EXPECT_EQ(w.room.bellClock, 0.0);
    ASSERT_EQ(w.soundNames(), std::vector<std::string>{"campana"});
    EXPECT_FLOAT_EQ(w.room.sounds[0].x, ringerCopy.centerX());
    EXPECT_FLOAT_EQ(w.room.sounds[0].y, ringerCopy.box.y);
    EXPECT_FLOAT_EQ(w.room.shakeSeconds, kBellShakeSeconds);
    EXPECT_FLOAT_EQ(w.room.shakeStrength, kBellShakeStrength);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡Suena la campana!"});
}

TEST(RoomTrapsLights, ASecondRingRestartsTheBellClock) {
    RoomWorld w;
    w.addLevel("a", {"..........", "@.........", "##########"});
    w.enter("a");
    // A level that has heard no bell starts with a large value, as if the last ring were long
    // past.
    EXPECT_EQ(w.room.bellClock, 1000.0);
    // This ringer is not in the room's enemy list; ringing needs just its type and its position.
    const Enemy ringer("vigia", kindOf(EnemyBehavior::Lookout), 5, 1, 0);
    w.room.ringBell(ringer);
    w.steps(10);
    EXPECT_NEAR(w.room.bellClock, 10 * kFrame, 1e-9);
    w.room.shakeSeconds = 2; // a stronger request already pending stays
    w.room.ringBell(ringer);
    EXPECT_EQ(w.room.bellClock, 0.0);
    EXPECT_EQ(w.room.bellRings, 2);
    // The ring asks for a shorter shake than the 2 s already pending, and the longer one wins.
    EXPECT_FLOAT_EQ(w.room.shakeSeconds, 2.0f);
    w.enter("a");
    EXPECT_EQ(w.room.bellClock, 1000.0);
}

TEST(RoomTrapsLights, TheGreatBellHurtsAndStunsAGroundedPlayerWithinReach) {
    struct Case {
        const char* name;
        float distance; // between the two centres
        bool grounded;
        float damage; // the ringer's danio_campanada
        bool struck;
        EnemyBehavior ringer = EnemyBehavior::BellRinger;
    };
    // The reach is 240 px to either side with the limit included, so 241 already misses. The last
    // case has the player well within reach and on the ground, and he still goes unharmed because
    // of the ringer's kind.
    const Case cases[] = {
        {"240 px to the right", 240, true, 3, true},
        {"240 px to the left", -240, true, 3, true},
        {"241 px", 241, true, 3, false},
        {"in the air", 40, false, 3, false},
        {"a half rounds away from zero", 100, true, 2.5f, true},
        {"any other ringer rings the small bell", 40, true, 3, false, EnemyBehavior::Scribe},
    };
    for (const Case& c : cases) {
        RoomWorld w;
        w.addLevel("a",
                   {"........................................", "..........@.............................",
                    "########################################"});
        w.enter("a");
        w.steps(3);
        Player& p = w.room.player;
        ASSERT_TRUE(p.grounded);
        // Set after the room has settled and just before the ring, with no step between that could
        // work out the footing anew.
        p.grounded = c.grounded;
        EnemyType type = kindOf(c.ringer);
        type.shotDamage = c.damage;
        Enemy ringer("campanero", type, 20, 1, 0);
        // distance is measured between centres, so half the ringer's width is taken off to get its
        // left edge.
        ringer.box.x = p.centerX() + c.distance - ringer.box.w / 2;
        const int before = p.health;
        w.room.ringBell(ringer);

        // 2.5 must cost 3 points; cutting it off, or rounding halves to the even number, would
        // give 2.
        const int expected = c.damage == 2.5f ? 3 : static_cast<int>(c.damage);
        EXPECT_EQ(p.health, c.struck ? before - expected : before) << c.name;
        EXPECT_EQ(p.stun >= kGreatBellStun, c.struck) << c.name;
        const bool great = c.ringer == EnemyBehavior::BellRinger;
        // The great bell speaks to a player it strikes and is silent otherwise; the small bell
        // announces itself each time. A miss by the great bell therefore expects no popup at all.
        std::vector<std::string> said;
        if (c.struck) said.push_back("¡La campanada te aturde!");
        if (!great) said.push_back("¡Suena la campana!");
        EXPECT_EQ(w.popupTexts(), said) << c.name;
        // The great bell shakes the camera in every case.
        EXPECT_FLOAT_EQ(w.room.shakeSeconds, great ? kGreatBellShakeSeconds : kBellShakeSeconds) << c.name;
        EXPECT_FLOAT_EQ(w.room.shakeStrength, great ? kGreatBellShakeStrength : kBellShakeStrength) << c.name;
        EXPECT_EQ(w.soundCount("campana"), 1) << c.name;
    }
}

TEST(RoomTrapsLights, AnInvulnerablePlayerIsStillStunnedAndTold) {
    RoomWorld w;
    w.addLevel("a", {"..............", "@.............", "##############"});
    w.enter("a");
    w.steps(3);
    Player& p = w.room.player;
    // Invulnerability holds off the loss of health but not the stun or its message, so the stun
    // cannot depend on damage having been dealt.
    p.invulnerable = 1;
    const int before = p.health;
    w.room.ringBell(Enemy("campanero", kindOf(EnemyBehavior::BellRinger), 5, 1, 0));
    EXPECT_EQ(p.health, before);
    EXPECT_GE(p.stun, kGreatBellStun);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡La campanada te aturde!"});
}

// ------------------------------------------------------------------- staff

struct StaffRoom : RoomWorld {
    // Every staff test starts with the player settled in the staff's own cell, so reach works
    // without moving him.
    StaffRoom() {
        addLevel("a", {"..........", "@...b.....", "##########"}, "b = deco:baston anim=base\n");
        enter("a");
        placePlayer(4, 1);
        steps(2);
    }

    // One fresh press of Up handed straight to the staff, so the enemies
    // never think in between.
    void reach() {
        // The empty advance releases an Up left over from an earlier call, so reach can be used
        // twice in one test and the second press is fresh as well.
        input.advance({});
        ActionFlags up{};
        up[static_cast<std::size_t>(Action::Up)] = true;
        input.advance(up);
        room.useStaff(input);
    }
};

TEST(RoomTrapsLights, TakingTheStaffAsksForTheFinalChoice) {
    StaffRoom w;
    w.reach();
    EXPECT_TRUE(w.room.staffTaken);
    EXPECT_TRUE(w.popupTexts().empty());
    w.enter("a"); // loading a level leaves the request for the application
    EXPECT_TRUE(w.room.staffTaken);
}

TEST(RoomTrapsLights, TheFirstOneOnHisThroneKeepsTheStaff) {
    StaffRoom w;
    // He sits four cells from the staff and still guards it, so being alive in the room is enough;
    // the player need not be near him.
    Enemy& first = w.room.addEnemy("primero", kindOf(EnemyBehavior::TheFirst, "primero"), 8, 1);
    w.reach();
    EXPECT_FALSE(w.room.staffTaken);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"El Primero no te deja tocar el Bastón"});
    first.dead = true;
    w.reach();
    EXPECT_TRUE(w.room.staffTaken);
}

TEST(RoomTrapsLights, TheStaffWantsAFreshPressFromALivingPlayerAtItsCell) {
    for (const char* what : {"held", "away", "dead"}) {
        StaffRoom w;
        const std::string how = what;
        ActionFlags up{};
        up[static_cast<std::size_t>(Action::Up)] = true;
        if (how == "held") {
            w.input.advance(up);
            w.room.useStaff(w.input);
            // The first advance was a fresh press and took the staff, so the flag is cleared by
            // hand. Up is still down in the second advance, which makes it a hold that must not
            // take the staff again.
            w.room.staffTaken = false;
            w.input.advance(up);
            w.room.useStaff(w.input);
        } else {
            // Two cells to the right of the staff, so the press is fresh and the player alive but
            // out of place.
            if (how == "away") w.placePlayer(6, 1);
            if (how == "dead") w.room.player.dead = true;
            w.reach();
        }
        EXPECT_FALSE(w.room.staffTaken) << what;
    }
}

TEST(RoomTrapsLights, UpAtTheStaffInPlayTakesIt) {
    StaffRoom w;
    // This press goes through the room's ordinary step instead of a direct call to useStaff, which
    // shows that play itself reaches the staff.
    w.press({Action::Up});
    EXPECT_TRUE(w.room.staffTaken);
}

} // namespace
} // namespace velmor::test
