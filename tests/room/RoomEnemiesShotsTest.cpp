// Enemy shots: how each behaviour's shot is launched, how it flies, what a
// gust, a raised shield and a parry do to it, what a returned shot does to
// the enemies, how a hook pulls, and where tiles, range and owners end it.
#include "RoomEnemiesTestWorld.h"

#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Drives enemy shots through the room without running the rest of a frame: a test puts a Spit into
// room.spits, or raises an enemy's Shot event and lets resolveEnemyEvents make one, then calls
// updateSpits. What happened is read back from the surviving shots, the player, the enemies and
// the queued effects, sounds and popups. Enemies and player stand still meanwhile, since nothing
// else updates them, so positions set beforehand stay exact. shot() builds the common missile of 3
// damage and leaves gravity, owner, pull and range at their defaults, which a test sets only when
// it needs them.
Spit shot(float x, float y, float vx, float vy = 0) {
    Spit s;
    s.x = x;
    s.y = y;
    s.vx = vx;
    s.vy = vy;
    s.damage = 3;
    s.sprite = "escupitajo";
    s.status = Status::Acid;
    return s;
}

// The type and the launch velocity are the same for each row, so differences between the resulting
// shots come from the behaviour alone. The shot takes shotVx and shotVy unchanged and starts at
// the enemy's centre, at a height counted down from the top of its box.
TEST(RoomEnemyShots, EachBehaviourLaunchesItsOwnShot) {
    struct Case {
        EnemyBehavior behavior;
        float startY; // below the top
        float gravity;
        // The type asks for 2 seconds in each row. A 0 here therefore means that the behaviour
        // drops the type's estado_duracion, as the EyedRoot does although it spits with the same
        // gravity as the Spider.
        float statusSeconds;
        Status status;
        const char* sprite;
        bool deflectable;
        bool hook;
        const char* sound;
    };
    const Case cases[] = {
        {EnemyBehavior::Archer, 7, 60, 0, Status::Acid, "flecha_hueso", true, false, "arco"},
        {EnemyBehavior::Smith, 6, 420, 0, Status::Acid, "hierro_rojo", false, false, "lanzar_hierro"},
        {EnemyBehavior::Armourer, 6, 420, 0, Status::Acid, "hierro_rojo", false, false, "lanzar_hierro"},
        {EnemyBehavior::Spider, 3, 520, 2, Status::Slow, "bola_telarana", false, false, "escupitajo"},
        {EnemyBehavior::Weaver, 3, 520, 2, Status::Slow, "bola_telarana", false, false, "escupitajo"},
        {EnemyBehavior::EyedRoot, 3, 520, 0, Status::Acid, "bola_savia", false, false, "escupitajo"},
        {EnemyBehavior::Ferryman, 3, 200, 0, Status::Acid, "garfio", true, false, "arco"},
        {EnemyBehavior::Crossbowman, 7, 0, 0, Status::Acid, "virote", true, false, "arco"},
        {EnemyBehavior::Jailer, 8, 0, 0, Status::Acid, "garfio_hierro", false, true, "garfio"},
        {EnemyBehavior::Wardens, 8, 0, 0, Status::Acid, "garfio_hierro", false, true, "garfio"},
        {EnemyBehavior::Archivist, 6, 420, 0, Status::Acid, "tomo", false, false, "tomo"},
        {EnemyBehavior::Toad, 3, 520, 2, Status::Acid, "escupitajo", false, false, "escupitajo"},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        EnemyType type = enemyKind(c.behavior, 20, 12, 20);
        type.shotDamage = 3;
        type.estado_duracion = 2;
        // Pull and range are given to each type, yet only the two hook throwers may pass them on;
        // the other shots must come out with 0 in both.
        type.tiron = 150;
        type.alcance_garfio = 120;
        const std::size_t i = w.spawn("tirador", type, 12);
        Enemy& e = w.enemy(i);
        e.shotVx = 40;
        e.shotVy = -60;
        e.raise(EnemyEvent::Shot);
        w.room.resolveEnemyEvents();
        // Some rows share a sprite, so the trace narrows a failure to a pair such as Smith and
        // Armourer, not always to one row.
        SCOPED_TRACE(c.sprite);
        ASSERT_EQ(w.room.spits.size(), 1u);
        const Spit& s = w.room.spits[0];
        EXPECT_FLOAT_EQ(s.x, e.centerX());
        EXPECT_FLOAT_EQ(s.y, e.box.y + c.startY);
        EXPECT_FLOAT_EQ(s.vx, 40.0f);
        EXPECT_FLOAT_EQ(s.vy, -60.0f);
        EXPECT_FLOAT_EQ(s.damage, 3.0f);
        EXPECT_FLOAT_EQ(s.gravity, c.gravity);
        EXPECT_FLOAT_EQ(s.statusSeconds, c.statusSeconds);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.sprite, c.sprite);
        EXPECT_EQ(s.deflectable, c.deflectable);
        EXPECT_FALSE(s.reflected);
        EXPECT_FALSE(s.dead);
        // Only a hook remembers who threw it, by uid. The other shots carry -1 and so do not
        // depend on their thrower.
        EXPECT_EQ(s.owner, c.hook ? e.uid : -1);
        EXPECT_FLOAT_EQ(s.pull, c.hook ? 150.0f : 0.0f);
        EXPECT_FLOAT_EQ(s.range, c.hook ? 120.0f : 0.0f);
        EXPECT_FLOAT_EQ(s.travelled, 0.0f);
        ASSERT_EQ(w.room.sounds.size(), 1u);
        EXPECT_EQ(w.room.sounds[0].name, c.sound);
        EXPECT_FLOAT_EQ(w.room.sounds[0].x, e.centerX());
        EXPECT_FLOAT_EQ(w.room.sounds[0].y, e.box.y);
    }
}

TEST(RoomEnemyShots, AShotFliesUnderItsGravityAndCountsItsWay) {
    EnemyWorld w;
    Spit s = shot(100, 40, 60, -30);
    s.gravity = 520;
    w.room.spits.push_back(s);
    const float dt = static_cast<float>(kFrame);
    w.room.updateSpits(kFrame);
    const Spit& after = w.room.spits.at(0);
    // Gravity is added before the move, so the height uses the new speed: y advances by (-30 + 520
    // × dt) × dt, not by -30 × dt. The distance travelled is measured with that same new speed.
    // Swapping the two steps would fail both checks.
    const float vy = -30 + 520 * dt;
    EXPECT_FLOAT_EQ(after.vy, vy);
    EXPECT_FLOAT_EQ(after.x, 100 + 60 * dt);
    EXPECT_FLOAT_EQ(after.y, 40 + vy * dt);
    EXPECT_FLOAT_EQ(after.travelled, std::hypot(60.0f, vy) * dt);
}

TEST(RoomEnemyShots, AHookEndsWithASparkWhenItsWardenDiesOrFalls) {
    for (const int end : {0, 1, 2}) { // alive, dead, bone pile
        EnemyWorld w;
        const std::size_t i = w.spawn("carcelero_x", enemyKind(EnemyBehavior::Jailer, 20, 12, 20), 2);
        // The hook hangs in open air at (300, 60), far from walls, floor and player, which leaves
        // the state of its owner as the only thing that can end it.
        Spit hook = shot(300, 60, 100);
        hook.owner = w.enemy(i).uid;
        hook.pull = 150;
        w.room.spits.push_back(hook);
        if (end == 1) w.enemy(i).dead = true;
        if (end == 2) w.enemy(i).bonePile = true;
        w.room.updateSpits(kFrame);
        EXPECT_EQ(w.room.spits.size(), end == 0 ? 1u : 0u) << end;
        EXPECT_EQ(w.effectsOf("chispa").size(), end == 0 ? 0u : 1u) << end;
    }
}

// Follows one arrow through both halves of its life: the gust turns it round in the first step,
// then it flies on as a returned shot until it meets an enemy. The web ball next to it has the
// same speed but is not deflectable.
TEST(RoomEnemyShots, AGustSendsABoneArrowBackIntoTheFirstEnemyForDoubleDamage) {
    EnemyWorld w;
    const std::size_t near = w.spawn("rata", enemyKind(EnemyBehavior::Crawler, 20, 12, 10), 10);
    const std::size_t far = w.spawn("rata", enemyKind(EnemyBehavior::Crawler, 20, 12, 10), 11);
    // The reference is taken after both spawns, because appending the second enemy may move the
    // first.
    const Enemy& target = w.enemy(near);
    const float y = target.centerY();
    Spit arrow = shot(120, y, -100);
    arrow.deflectable = true;
    arrow.sprite = "flecha_hueso";
    Spit web = shot(120, y - 1, -100);
    web.sprite = "bola_telarana";
    w.room.spits = {arrow, web};
    w.room.gusts.emplace_back(3, 112, y, 1.0f, 0.0f, 5.0f);
    w.room.updateSpits(kFrame);
    ASSERT_EQ(w.room.spits.size(), 2u);
    const Spit& back = w.room.spits[0];
    EXPECT_TRUE(back.reflected);
    // The arrow came in at -100 and leaves at 120 along the gust's direction (1, 0). With its
    // gravity at 0 it keeps its height and so reaches the enemy whose centre it was aimed at.
    EXPECT_FLOAT_EQ(back.vx, 120.0f);
    EXPECT_FLOAT_EQ(back.vy, 0.0f);
    EXPECT_FLOAT_EQ(back.gravity, 0.0f);
    EXPECT_FALSE(w.room.spits[1].reflected); // the web ball passes through
    EXPECT_FLOAT_EQ(w.room.spits[1].vx, -100.0f);
    EXPECT_EQ(w.effectsOf("chispa").size(), 1u);

    // Without the gust and the web ball, an empty list can only mean that the arrow has ended. The
    // limit of 60 steps keeps a shot that never ends from hanging the test.
    w.room.gusts.clear();
    w.room.spits.resize(1);
    for (int k = 0; k < 60 && !w.room.spits.empty(); ++k) w.room.updateSpits(kFrame);
    EXPECT_TRUE(w.room.spits.empty());
    // 20 - 2 × 3: the shot's own damage of 3 counts twice once it has been returned.
    EXPECT_FLOAT_EQ(w.enemy(near).hp, 14.0f);
    EXPECT_FLOAT_EQ(w.enemy(far).hp, 20.0f); // only the first in its way
    EXPECT_EQ(w.enemy(near).lastDamage, DamageType::Arrow);
}

// The shot starts inside the player's box, 3 px left of the centre, so it would strike at once if
// it were not marked reflected. It must also live on, since the player is no obstacle to it.
TEST(RoomEnemyShots, AReturnedShotCannotHurtThePlayer) {
    EnemyWorld w;
    w.standPlayerAt(200);
    const Player& p = w.room.player;
    Spit back = shot(p.centerX() - 3, p.centerY(), 120);
    back.reflected = true;
    w.room.spits.push_back(back);
    const int health = p.health;
    w.room.updateSpits(kFrame);
    EXPECT_EQ(p.health, health);
    EXPECT_EQ(w.room.spits.size(), 1u);
}

// How long the shield has been up decides between the two outcomes: at 0.1 s the shot is sent back
// and stays in the list, at 0.3 s it is used up. The limit lies somewhere between these ages; this
// test does not pin it. Neither case costs health.
TEST(RoomEnemyShots, TheShieldParriesAFreshBlockAndStopsALateOne) {
    struct Case {
        float raisedFor;
        bool parried;
    };
    for (const Case c : {Case{0.1f, true}, Case{0.3f, false}}) {
        EnemyWorld w;
        w.standPlayerAt(200);
        Player& p = w.room.player;
        p.blocking = true;
        p.facingLeft = false;
        p.blockTime = c.raisedFor;
        const int health = p.health;
        // It starts 1 px outside the box, on the side the player faces, and one step at 100 px/s
        // carries it in.
        w.room.spits.push_back(shot(p.box.x + p.box.w + 1, p.centerY(), -100)); // from the right
        w.room.updateSpits(kFrame);
        SCOPED_TRACE(c.raisedFor);
        EXPECT_EQ(p.health, health);
        EXPECT_FALSE(p.hasStatus(Status::Acid));
        if (c.parried) {
            ASSERT_EQ(w.room.spits.size(), 1u);
            const Spit& s = w.room.spits[0];
            EXPECT_TRUE(s.reflected);
            EXPECT_FLOAT_EQ(s.vx, 120.0f);
            EXPECT_FLOAT_EQ(s.gravity, 0.0f);
            EXPECT_EQ(w.soundNames(), std::vector<std::string>{"parada"});
            const Popup* parry = w.popup("¡Parada!");
            ASSERT_NE(parry, nullptr);
            EXPECT_EQ(parry->kind, Popup::Kind::Plain);
            EXPECT_FLOAT_EQ(parry->x, p.centerX());
            EXPECT_FLOAT_EQ(parry->y, p.box.y - 4);
            EXPECT_EQ(w.effectsOf("chispa").size(), 1u);
        } else {
            EXPECT_TRUE(w.room.spits.empty());
            EXPECT_EQ(w.soundNames(), std::vector<std::string>{"bloqueo"});
            EXPECT_TRUE(w.room.popups.empty());
        }
    }
}

// The shield guards only the side the player faces, so the first row fares exactly like a lowered
// shield. Damage and status are separate: with 0 seconds the 3 points are still lost, but no
// status is set and no text appears.
TEST(RoomEnemyShots, AShotFromBehindOrWithTheShieldDownHurtsAndGivesItsStatus) {
    struct Case {
        bool blocking;
        bool facingLeft; // the shot comes from the right
        float statusSeconds;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {true, true, 2, {"Enredado"}}, // shield up, facing away
        {false, false, 2, {"Enredado"}},
        {false, false, 0, {}}, // hurts, gives nothing, says nothing
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        w.standPlayerAt(200);
        Player& p = w.room.player;
        p.blocking = c.blocking;
        p.facingLeft = c.facingLeft;
        const int health = p.health;
        Spit web = shot(p.box.x + p.box.w + 1, p.centerY(), -100);
        web.status = Status::Slow;
        web.statusSeconds = c.statusSeconds;
        w.room.spits.push_back(web);
        w.room.updateSpits(kFrame);
        EXPECT_EQ(p.health, health - 3);
        EXPECT_EQ(p.hasStatus(Status::Slow), c.statusSeconds > 0);
        // The whole list of texts is compared, so an extra popup, such as one for the damage,
        // would fail here too.
        EXPECT_EQ(w.popupTexts(), c.said);
        EXPECT_TRUE(w.room.spits.empty());
        EXPECT_EQ(w.effectsOf("chispa").size(), 1u);
    }
}

// Contact uses the shot up even when the hit is refused, and a refused hit must not hand over its
// status.
TEST(RoomEnemyShots, AShotThatFindsThePlayerInvulnerableStillEnds) {
    EnemyWorld w;
    w.standPlayerAt(200);
    Player& p = w.room.player;
    p.invulnerable = 1;
    Spit web = shot(p.box.x + p.box.w + 1, p.centerY(), -100);
    web.status = Status::Slow;
    web.statusSeconds = 2;
    w.room.spits.push_back(web);
    w.room.updateSpits(kFrame);
    EXPECT_TRUE(w.room.spits.empty());
    EXPECT_FALSE(p.hasStatus(Status::Slow));
}

TEST(RoomEnemyShots, AHookThatStrikesPullsThePlayerTowardsItsThrower) {
    EnemyWorld w;
    w.standPlayerAt(200);
    Player& p = w.room.player;
    const std::size_t i = w.spawn("carcelero_x", enemyKind(EnemyBehavior::Jailer, 20, 12, 20), 3);
    Spit hook = shot(p.box.x - 1, p.centerY(), 150);
    hook.owner = w.enemy(i).uid;
    hook.pull = 180;
    hook.sprite = "garfio_hierro";
    w.room.spits.push_back(hook);
    w.room.updateSpits(kFrame);
    EXPECT_TRUE(w.room.spits.empty());
    EXPECT_TRUE(p.hasEvent(PlayerEvent::Yanked));
    // The player's speed becomes the hook's pull with the sign that leads to the thrower: the
    // jailer at cell 3 is left of the player at x 200, hence -180.
    EXPECT_FLOAT_EQ(p.vx, -180.0f);
    const Room::SoundEvent* chain = w.sound("cadena");
    ASSERT_NE(chain, nullptr);
    EXPECT_FLOAT_EQ(chain->x, p.centerX());
    EXPECT_FLOAT_EQ(chain->y, p.centerY());

    // A pull the shield stops takes no hold: no chain sound. The hook then
    // hurts nobody either (the shield faces it).
    EnemyWorld v;
    v.standPlayerAt(200);
    Player& q = v.room.player;
    q.blocking = true;
    q.facingLeft = true;
    // A shield raised for 1 s is past the parry, so the hook is stopped and not returned.
    q.blockTime = 1;
    const std::size_t j = v.spawn("carcelero_x", enemyKind(EnemyBehavior::Jailer, 20, 12, 20), 3);
    // The first world received a copy of the hook, so this one still has its starting values. Its
    // owner must now be the jailer of the second world, because a hook without a living warden
    // ends before it can reach the shield.
    hook.owner = v.enemy(j).uid;
    hook.x = q.box.x - 1;
    v.room.spits.push_back(hook);
    v.room.updateSpits(kFrame);
    EXPECT_EQ(v.soundCount("cadena"), 0);
    EXPECT_EQ(v.soundNames(), std::vector<std::string>{"bloqueo"});
}

TEST(RoomEnemyShots, TilesAndTheLevelsBottomEndShots) {
    std::vector<std::string> rows = kHall;
    rows[9][4] = '#'; // a basin for the water
    rows[9][5] = '~';
    rows[9][6] = '#';
    rows[9][8] = '=';
    rows[9][11] = 'B';
    rows[10][14] = '.';
    struct Case {
        float x;
        bool ends;
    };
    // With cells of 16 px the five x values fall in columns 5, 8, 11, 3 and 14 (88 / 16 = 5.5).
    // The first three hold '~', '=' and 'B', which each stop a shot; the last two are open in row
    // 9.
    for (const Case c :
         {Case{88, true}, Case{136, true}, Case{184, true}, Case{56, false}, Case{232, false}}) {
        EnemyWorld w(rows);
        w.room.spits.push_back(shot(c.x, 9 * 16 - 1, 0, 60)); // falling into row 9
        w.room.updateSpits(kFrame);
        EXPECT_EQ(w.room.spits.empty(), c.ends) << c.x;
    }
    // Through the hole in the floor, off the bottom.
    EnemyWorld w(rows);
    // Column 14 is also open in row 10, so no tile can stop this shot. The first step leaves it
    // above the bottom edge, and the following ten carry it past.
    w.room.spits.push_back(shot(232, 150, 0, 400));
    w.room.updateSpits(kFrame);
    EXPECT_EQ(w.room.spits.size(), 1u);
    for (int k = 0; k < 10; ++k) w.room.updateSpits(kFrame);
    EXPECT_TRUE(w.room.spits.empty());
    EXPECT_EQ(w.effectsOf("chispa").size(), 1u);
    // The level has 11 rows, and 11 × 16 = 176. A spark below that shows that the shot left the
    // level before it ended.
    EXPECT_GT(w.effectsOf("chispa")[0]->y, 176.0f);
}

TEST(RoomEnemyShots, AHookFliesNoFartherThanItsRange) {
    EnemyWorld w;
    const std::size_t i = w.spawn("carcelero_x", enemyKind(EnemyBehavior::Jailer, 20, 12, 20), 1);
    Spit hook = shot(40, 40, 240);
    hook.owner = w.enemy(i).uid;
    hook.range = 120;
    w.room.spits.push_back(hook);
    float before = 0;
    int frames = 0;
    while (!w.room.spits.empty() && frames < 100) {
        // Read before the step, because the hook is gone from the list after the one that ends it.
        before = w.room.spits[0].travelled;
        w.room.updateSpits(kFrame);
        ++frames;
    }
    ASSERT_TRUE(w.room.spits.empty());
    EXPECT_LT(before, 120.0f);
    // The hook must end in the very step that brings it to 120 px: before that step it was short
    // of the range, and one more step at 240 px/s reaches it. The 0.01 allows for rounding in the
    // summed distance.
    EXPECT_GE(before + 240.0f * static_cast<float>(kFrame), 120.0f - 0.01f);
}

// Removing shots while walking the list must neither skip the neighbour nor lose the survivor. Two
// shots hit the floor in the same step, and the one still flying at height 40 has to move up to
// the front. The sparks keep the order of the shots that left them.
TEST(RoomEnemyShots, TwoShotsEndingInOneStepLeaveTwoSparks) {
    EnemyWorld w;
    w.room.spits = {shot(60, kHallFloorY - 1, 0, 120), shot(300, kHallFloorY - 1, 0, 120), shot(200, 40, 10)};
    w.room.updateSpits(kFrame);
    ASSERT_EQ(w.room.spits.size(), 1u);
    EXPECT_FLOAT_EQ(w.room.spits[0].y, 40.0f);
    const auto sparks = w.effectsOf("chispa");
    ASSERT_EQ(sparks.size(), 2u);
    EXPECT_LT(sparks[0]->x, 100.0f);
    EXPECT_GT(sparks[1]->x, 250.0f);
}

} // namespace
} // namespace velmor::test
