// Boss groups: when one counts as awake, fought and defeated, what the
// defeat does (memory, save request, sound, popup, diary, dust on what it
// gated), the sealed doors, the boss bar, and the colossus waves and the
// Heart's pulse.
#include "RoomEnemiesTestWorld.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velmor::test {
namespace {

// The king's hall: a chest, a door and a cauldron that wait for the king,
// and the king with one escort.
const std::vector<std::string> kThrone = {
    "..............................", "..............................", "..............................",
    "..............................", "..............................", "..............................",
    "..............................", "..............................", "..............................",
    "@..c..D..f....k.e.............", "##############################",
};
// The chest, door and cauldron carry jefe=rey, so the king's defeat is what releases them. They
// stand in columns 3, 6 and 9 of row 9, which is where the dust positions further down come from.
constexpr std::string_view kThroneLegend = "c = chest xp=1 jefe=rey\n"
                                           "D = door:otro:inicio jefe=rey\n"
                                           "f = caldero:fuente jefe=rey\n"
                                           "k = enemy:rey\n"
                                           "e = enemy:escolta\n";

// The kinds go into the content before enter, since the enemies placed on the map are built from
// them. The king's display name has to be set before his kind is stored, as the content keeps a
// copy. Both kinds share the group "rey", so they count as one boss.
struct Throne : EnemyWorld {
    Throne() : EnemyWorld(kThrone, kThroneLegend) {
        EnemyType king = grouped(enemyKind(EnemyBehavior::Crawler, 40, 14, 20), "rey");
        king.nombre_jefe = "El Rey";
        content.enemies["rey"] = king;
        content.enemies["escolta"] = grouped(enemyKind(EnemyBehavior::Crawler, 40), "rey");
        enter("a");
    }
    // king and escort look the enemy up on each call and dereference the result unchecked, so they
    // may be used only while that enemy is in the room.
    Enemy& king() { return *byId("rey"); }
    Enemy& escort() { return *byId("escolta"); }
};

// Follows one fight from waking to the next visit. Defeat needs two things: a member seen awake,
// and no member left alive.
TEST(RoomEnemyBoss, TheLastMemberFallingEndsAFoughtGroupForGood) {
    Throne w;
    // Has to stop the test on failure, because king and escort would dereference nothing.
    ASSERT_EQ(w.room.enemies.size(), 2u);
    EXPECT_EQ(w.room.bossId, "rey");
    // Mycelium and a poison cloud are left in the room so that their clearing by the defeat can be
    // seen.
    w.room.mycelium = {{3, 9}};
    w.room.addCloud(100, 100, 20, Status::Poison, 2, 10);
    w.king().awake = true;
    w.step();
    EXPECT_TRUE(w.room.bossAwoken);
    EXPECT_FALSE(w.room.bossJustDefeated);

    // 100 damage against 40 health is enough with one hit, for the king and then for the escort.
    w.king().takeHit(100, 0, 0, DamageType::Slash, false);
    w.step();
    EXPECT_FALSE(w.room.bossDefeated("rey")); // the escort still stands
    w.escort().takeHit(100, 0, 0, DamageType::Slash, false);
    w.step();

    EXPECT_TRUE(w.room.bossDefeated("rey"));
    EXPECT_TRUE(w.memory.bosses.contains("rey"));
    EXPECT_TRUE(w.room.bossJustDefeated);
    const Player& p = w.room.player;
    const Room::SoundEvent* fanfare = w.sound("jefe_vencido");
    ASSERT_NE(fanfare, nullptr);
    EXPECT_FLOAT_EQ(fanfare->x, p.centerX());
    EXPECT_FLOAT_EQ(fanfare->y, p.centerY());
    // The text uses the king's nombre_jefe, although the escort was the last to fall.
    const Popup* fallen = w.popup("¡El Rey ha caído!");
    ASSERT_NE(fallen, nullptr);
    EXPECT_EQ(fallen->kind, Popup::Kind::Gold);
    EXPECT_FLOAT_EQ(fallen->x, p.centerX());
    EXPECT_FLOAT_EQ(fallen->y, p.box.y - 14);
    EXPECT_TRUE(w.memory.notes.contains("diario_jefe"));
    EXPECT_TRUE(w.room.mycelium.empty());
    // The cloud is not removed at once. It stays in the list, marked as fading, with its age moved
    // to within 0.35 of its full 10, so it runs out shortly after.
    ASSERT_EQ(w.room.clouds.size(), 1u);
    EXPECT_TRUE(w.room.clouds[0].fading);
    EXPECT_GE(w.room.clouds[0].age, 10 - 0.35);

    // A set, because the order in which the puffs appear does not matter.
    std::set<std::pair<float, float>> dust;
    for (const Effect* e : w.effectsOf("polvo")) dust.insert({e->x, e->y});
    // Cells are 16 wide, so columns 3, 6 and 9 have their centres at 56, 104 and 152. Row 9 starts
    // at 144 and has its centre at 152: chest and cauldron puff at the cell's centre, the door at
    // its upper edge.
    const std::set<std::pair<float, float>> gated = {{56, 152}, {104, 144}, {152, 152}};
    EXPECT_EQ(dust, gated);

    // Remembered: no second fanfare, and the next visit spawns none of them.
    w.step();
    EXPECT_EQ(w.soundCount("jefe_vencido"), 1);
    // The same memory is used again, and it now holds "rey".
    w.enter("a");
    EXPECT_TRUE(w.room.enemies.empty());
    EXPECT_TRUE(w.room.bossId.empty());
}

TEST(RoomEnemyBoss, AGroupNeverSeenAwakeIsNotDefeatedWhenItsMembersGo) {
    // The members are marked dead by hand and checkBoss is called directly, so no step can see
    // them awake first.
    Throne w;
    w.king().dead = true;
    w.escort().dead = true;
    w.king().deathHandled = w.escort().deathHandled = true;
    w.room.checkBoss();
    EXPECT_FALSE(w.room.bossDefeated("rey"));
    EXPECT_FALSE(w.room.bossJustDefeated);
    EXPECT_TRUE(w.room.popups.empty());
    EXPECT_TRUE(w.room.sounds.empty());
    // Once one has been seen awake, dead or not, the empty group falls.
    w.escort().awake = true;
    w.room.checkBoss();
    EXPECT_TRUE(w.room.bossDefeated("rey"));
}

// bossId holds a single group, the one the room leads with. A door names its own group in closedBy
// and must not depend on bossId.
TEST(RoomEnemyBoss, WithTwoGroupsTheLastPlacedLeadsButTheOtherStillSealsItsDoor) {
    EnemyWorld w({"..........", "@..k...t..", "##########"}, "k = enemy:rey\nt = enemy:trol_x\n");
    w.content.enemies["rey"] = grouped(enemyKind(EnemyBehavior::Crawler, 40), "rey");
    w.content.enemies["trol_x"] = grouped(enemyKind(EnemyBehavior::Troll, 60), "trol_x");
    w.enter("a");
    EXPECT_EQ(w.room.bossId, "trol_x");
    Door door;
    door.closedBy = "rey";
    EXPECT_FALSE(w.room.doorSealed(door));
    // Enemies keep the order of the map, so index 0 is the king in column 3.
    w.room.enemies.at(0).awake = true;
    EXPECT_TRUE(w.room.doorSealed(door));
}

// The two fields work in opposite ways. A door with boss stays shut until that boss is in the
// memory; one with closedBy is shut only while a living member is awake and the group is not yet
// remembered. An empty field asks for nothing.
TEST(RoomEnemyBoss, DoorsWaitForTheirBossOrShutWhileTheirGroupFights) {
    struct Case {
        const char* boss;
        const char* closedBy;
        bool defeated; // "rey" is in the memory
        bool awake;    // a living member of "rey" is awake
        bool dead;     // that member is dead
        bool sealed;
    };
    const Case cases[] = {
        {"rey", "", false, false, false, true},  {"rey", "", true, false, false, false},
        {"", "", false, true, false, false},     {"", "rey", false, true, false, true},
        {"", "rey", false, false, false, false}, // the group sleeps again
        {"", "rey", false, true, true, false},   {"", "rey", true, true, false, false},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        const std::size_t i = w.spawn("escolta", grouped(enemyKind(EnemyBehavior::Crawler), "rey"), 5);
        w.enemy(i).awake = c.awake;
        w.enemy(i).dead = c.dead;
        if (c.defeated) w.memory.bosses.insert("rey");
        Door door;
        door.boss = c.boss;
        door.closedBy = c.closedBy;
        EXPECT_EQ(w.room.doorSealed(door), c.sealed) << c.boss << "|" << c.closedBy << c.awake << c.dead;
    }
}

TEST(RoomEnemyBoss, WithoutAWorldMemoryNothingIsEverDefeated) {
    // This room was never entered, so it has no memory to ask; the question must still be
    // answered, with false.
    Room room;
    EXPECT_FALSE(room.bossDefeated("rey"));
    EXPECT_FALSE(room.bossDefeated(""));
}

// Names are compared whole, so "re" does not match "rey". Being awake is not enough either: a dead
// member no longer counts, even with its awake flag still set.
TEST(RoomEnemyBoss, AwakeMeansALivingAwakeMemberWithTheWholeGroupName) {
    EnemyWorld w;
    const std::size_t member = w.spawn("escolta", grouped(enemyKind(EnemyBehavior::Crawler), "rey"), 5);
    const std::size_t loose = w.spawn("rata", enemyKind(EnemyBehavior::Crawler), 9);
    EXPECT_FALSE(w.room.bossAwake("rey"));
    w.enemy(member).awake = true;
    EXPECT_TRUE(w.room.bossAwake("rey"));
    EXPECT_FALSE(w.room.bossAwake("re"));
    EXPECT_FALSE(w.room.bossAwake(""));
    w.enemy(loose).awake = true;
    EXPECT_TRUE(w.room.bossAwake("")); // the empty name matches those with no group
    w.enemy(member).dead = true;
    EXPECT_FALSE(w.room.bossAwake("rey"));
}

// The bar is the health of the living members over the highest total seen. Two members of 40 give
// 80; with one dead and the other at 20, it shows 20 / 80 = 0.25.
TEST(RoomEnemyBoss, ThePlainBarFallsAsMembersDieAgainstTheMostEverSeen) {
    EnemyWorld w;
    EnemyType king = grouped(enemyKind(EnemyBehavior::Crawler, 40), "rey");
    king.nombre_jefe = "El Rey";
    const std::size_t a = w.spawn("rey", king, 5);
    const std::size_t b = w.spawn("escolta", grouped(enemyKind(EnemyBehavior::Crawler, 40), "rey"), 9);
    w.room.bossId = "rey";
    EXPECT_FALSE(w.room.bossBar().has_value()); // not fought yet
    w.enemy(a).awake = true;
    // checkBoss records both that the group is awake and its greatest total, so it has to run
    // before the bar is asked for.
    w.room.checkBoss();
    EXPECT_FLOAT_EQ(w.room.bossMaxHealth, 80.0f);
    auto bar = w.room.bossBar();
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->first, "El Rey");
    EXPECT_FLOAT_EQ(bar->second, 1.0f);

    w.enemy(a).dead = true;
    w.enemy(b).hp = 20;
    w.room.checkBoss();
    bar = w.room.bossBar();
    ASSERT_TRUE(bar.has_value());
    EXPECT_FLOAT_EQ(bar->second, 0.25f);

    // Once the group is remembered the bar goes away, even though a member still lives.
    w.memory.bosses.insert("rey");
    EXPECT_FALSE(w.room.bossBar().has_value());
}

// The body fills the upper half of the bar: 0.5 + 0.5 * 30 / 40 = 0.875. This is measured against
// the kind's full 40, not the 30 it had when first checked. The pieces share the lower half, so
// the bar does not jump back to full when the body splits.
TEST(RoomEnemyBoss, AnAmalgamsBarRunsFromFullToHalfThenOverItsPieces) {
    EnemyWorld w;
    EnemyType amalgam = grouped(enemyKind(EnemyBehavior::Amalgam, 40, 28, 22), "amalgama_x");
    amalgam.fragmentos = {"trozo"};
    amalgam.nombre_jefe = "La Amalgama";
    const std::size_t body = w.spawn("amalgama_x", amalgam, 10);
    w.room.bossId = "amalgama_x";
    w.enemy(body).awake = true;
    w.enemy(body).hp = 30;
    w.room.checkBoss();
    EXPECT_FLOAT_EQ(w.room.bossBar()->second, 0.875f);

    w.enemy(body).dead = true;
    const EnemyType piece = grouped(enemyKind(EnemyBehavior::Crawler, 8), "amalgama_x");
    // The pieces follow the body in the list, so they have the indexes 1 to 4.
    for (int k = 0; k < 4; ++k) w.spawn("trozo", piece, 3 + k);
    w.room.checkBoss();
    // The maximum is now that of the pieces alone, 4 * 8 = 32; keeping the body's 40 would make
    // the bar start below half.
    EXPECT_FLOAT_EQ(w.room.bossMaxHealth, 32.0f);
    EXPECT_FLOAT_EQ(w.room.bossBar()->second, 0.5f);
    w.enemy(1).dead = true;
    w.enemy(2).hp = 0.5f;
    // No checkBoss in between: the bar reads current health on each call. One piece is dead, one
    // has 0.5 left and two are whole, so 16.5 of 32 fills about 0.26 of the bar.
    EXPECT_FLOAT_EQ(w.room.bossBar()->second, (8 + 8 + 0.5f) * 0.5f / 32);
}

// The only kind here is "escolta", and none has the id "sombra". The group id then serves as the
// name, in the bar and in the popup alike.
TEST(RoomEnemyBoss, TheBarCarriesTheGroupIdWhenTheContentLacksTheBoss) {
    EnemyWorld w;
    const std::size_t i = w.spawn("escolta", grouped(enemyKind(EnemyBehavior::Crawler, 10), "sombra"), 5);
    w.enemy(i).awake = true;
    w.room.bossId = "sombra";
    w.room.checkBoss();
    ASSERT_TRUE(w.room.bossBar().has_value());
    EXPECT_EQ(w.room.bossBar()->first, "sombra");
    w.enemy(i).dead = true;
    w.room.checkBoss();
    EXPECT_NE(w.popup("¡sombra ha caído!"), nullptr);
}

TEST(RoomEnemyBoss, ColossusWavesRollBothWaysAlongTheGroundAndNoGustTurnsThem) {
    // The Crawler shows that the waves, dust and sound do not depend on the behavior; only the
    // strength of the shake does, 2.5 against 1.2.
    for (const EnemyBehavior behavior : {EnemyBehavior::Colossus, EnemyBehavior::Crawler}) {
        EnemyWorld w;
        EnemyType colossus = enemyKind(behavior, 90, 40, 40);
        colossus.shotSpeed = 150;
        colossus.danio_golpe = 4;
        const std::size_t i = w.spawn("coloso_x", colossus, 12);
        const Box box = w.enemy(i).box;
        w.room.colossusWaves(w.enemy(i));
        ASSERT_EQ(w.room.spits.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) {
            const float d = k == 0 ? -1.0f : 1.0f;
            const Spit& wave = w.room.spits[k];
            // The body is 40 wide, so its middle is at box.x + 20, and each wave starts 16 to its
            // side of that. The left one comes first in the list.
            EXPECT_FLOAT_EQ(wave.x, box.x + 20 + 16 * d);
            EXPECT_FLOAT_EQ(wave.y, box.y + 40 - 5);
            EXPECT_FLOAT_EQ(wave.vx, 150 * d);
            EXPECT_FLOAT_EQ(wave.vy, 0.0f);
            EXPECT_FLOAT_EQ(wave.damage, 4.0f);
            EXPECT_FLOAT_EQ(wave.gravity, 0.0f);
            EXPECT_FLOAT_EQ(wave.statusSeconds, 0.0f);
            EXPECT_EQ(wave.sprite, "onda");
            EXPECT_FALSE(wave.deflectable);
            EXPECT_EQ(wave.owner, -1);
        }
        const auto dust = w.effectsOf("polvo");
        ASSERT_EQ(dust.size(), 2u);
        EXPECT_FLOAT_EQ(dust[0]->x, box.x + 4);
        EXPECT_FLOAT_EQ(dust[1]->x, box.x + 36);
        const Room::SoundEvent* stomp = w.sound("pisoton");
        ASSERT_NE(stomp, nullptr);
        EXPECT_FLOAT_EQ(stomp->x, box.x + 20);
        EXPECT_FLOAT_EQ(stomp->y, box.y + 40);
        EXPECT_FLOAT_EQ(w.room.shakeSeconds, 0.35f);
        EXPECT_FLOAT_EQ(w.room.shakeStrength, behavior == EnemyBehavior::Colossus ? 2.5f : 1.2f);

        // The gust is placed 4 ahead of the right-hand wave before the update, so the two meet.
        // Since the wave is not deflectable, it must keep its direction.
        w.room.gusts.emplace_back(1, w.room.spits[1].x + 4, w.room.spits[1].y, -1.0f, 0.0f, 5.0f);
        w.room.updateSpits(kFrame);
        EXPECT_FALSE(w.room.spits.at(1).reflected);
        EXPECT_GT(w.room.spits.at(1).vx, 0.0f);
    }
}

// The heart's vision of 120 is the reach of the pulse: 100 is inside and 121 just outside. A dead
// player is spared even at 50. Sound, shake and ring come in every case; only the drain, the fear
// and the popups depend on reach.
TEST(RoomEnemyBoss, TheHeartsPulseDrainsAndFrightensOnlyAPlayerInReach) {
    struct Case {
        float distance; // from the Heart's centre to the player's, sideways
        bool dead;
        bool reached;
    };
    for (const Case c : {Case{100, false, true}, Case{121, false, false}, Case{50, true, false}}) {
        EnemyWorld w;
        EnemyType heart = enemyKind(EnemyBehavior::Heart, 300, 32, 32);
        heart.vision = 120;
        heart.energia = 3;
        heart.estado_duracion = 2;
        const std::size_t i = w.spawn("corazon_x", heart, 20);
        Enemy& e = w.enemy(i);
        // The heart is 32 high, so this puts its centre at kHallFloorY - 7. With no height
        // difference, the sideways distance is the whole distance.
        e.box.y = kHallFloorY - 7 - 16; // level with the player's centre
        Player& p = w.room.player;
        w.standPlayerAt(e.centerX() - c.distance);
        p.dead = c.dead;
        p.energy = 10;
        w.room.heartPulse(e);
        SCOPED_TRACE(c.distance);
        const Room::SoundEvent* beat = w.sound("latido");
        ASSERT_NE(beat, nullptr);
        EXPECT_FLOAT_EQ(beat->x, e.centerX());
        EXPECT_FLOAT_EQ(beat->y, e.centerY());
        EXPECT_FLOAT_EQ(w.room.shakeStrength, 2.5f);
        EXPECT_EQ(w.effectsOf("latido_onda").size(), 1u);
        // The pulse takes the heart's energia, 10 - 3 = 7, the same amount the "-3 EN" popup
        // shows.
        EXPECT_EQ(p.energy, c.reached ? 7 : 10);
        EXPECT_EQ(p.afraid(), c.reached);
        if (c.reached) {
            EXPECT_EQ(w.popupTexts(), (std::vector<std::string>{"-3 EN", "¡El latido te llena de miedo!"}));
            // The fear remembers where it came from, here the heart's centre.
            EXPECT_FLOAT_EQ(p.fearFromX, e.centerX());
        } else {
            EXPECT_TRUE(w.room.popups.empty());
        }
    }
}

} // namespace
} // namespace velmor::test
