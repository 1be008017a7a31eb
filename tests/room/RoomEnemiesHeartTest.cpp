// The Heart and the seal nails: which nails are owned, when the Heart is in
// reach and ready, the strikes in floor order and the final one, the root
// spikes' window, the collapse with its rubble, rocks and burials, and the
// nails going back for the second ending.
#include "RoomEnemiesTestWorld.h"

#include <string>
#include <vector>

namespace velmor::test {
namespace {

// The blow of 6 and the climb of 3 tiles feed numbers checked further down: collapse rocks do half
// the blow, and the Heart's top stop lies 3 * 16 = 48 px above its home.
EnemyType heartType(std::string group = "corazon_x") {
    EnemyType heart = enemyKind(EnemyBehavior::Heart, 300, 32, 32);
    heart.subida = 3;
    heart.danio_golpe = 6;
    heart.espera = 100; // no beats of its own while the tests step
    heart.vision = 400;
    heart.jefe = std::move(group);
    return heart;
}

// Starts each test with an awake Heart in its last stage and the player in reach, so a test only
// changes the condition it is about. The Heart is kept as an index and looked up afresh by
// theHeart(), which still works after a test spawns more enemies.
struct HeartRoom : EnemyWorld {
    std::size_t heart = 0;

    explicit HeartRoom(const std::vector<std::string>& rows = kHall) : EnemyWorld(rows) {
        content.keyItems["clavo_dos"] = KeyItemDef{"clavo_dos", "Clavo II", "", 2};
        content.keyItems["clavo_cinco"] = KeyItemDef{"clavo_cinco", "Clavo V", "", 5};
        // A second item of floor 5, the last number being the floor. It lets tests tell counting
        // nails from counting floors.
        content.keyItems["clavo_cinco_b"] = KeyItemDef{"clavo_cinco_b", "Otro clavo V", "", 5};
        heart = spawn("corazon_x", heartType(), 20);
        Enemy& h = enemy(heart);
        h.stage = 3;
        h.awake = true;
        standPlayerAt(290); // just inside the Heart's reach
    }
    Enemy& theHeart() { return enemy(heart); }
    // Puts the Heart at the top of its climb, the place where the final strike becomes possible.
    void arrive() { theHeart().box.y = theHeart().homeY - 48; }
    void own(std::initializer_list<const char*> items) {
        for (const char* id : items) room.player.inventory.addKeyItem(id);
    }
    // A fresh press of Up and its release.
    void pressUp() {
        ActionFlags up{};
        up[static_cast<std::size_t>(Action::Up)] = true;
        input.advance(up);
        room.strikeNail(input);
        // The release must reach strikeNail's input too, otherwise the next pressUp would look
        // like a key still held and drive nothing.
        input.advance(ActionFlags{});
        room.strikeNail(input);
    }
};

// Floor 2 is covered by a weapon and floor 5 by two key items, while the plain key counts for
// nothing. That makes two floors but three nails: nailTaken answers per floor, nailsTaken adds up
// items.
TEST(RoomEnemyHeart, NailsAreOwnedByFloorAsWeaponsOrKeyItems) {
    HeartRoom w;
    Inventory& inventory = w.room.player.inventory;
    inventory.addWeapon("sin_mella"); // a shipped nail of floor 2
    w.own({"clavo_cinco", "clavo_cinco_b", "llave"});
    std::vector<int> floors;
    // Runs from 0 to 11 so that floors without a nail, at both ends of the range, are asked for as
    // well.
    for (int n = 0; n <= 11; ++n) {
        if (w.room.nailTaken(n)) floors.push_back(n);
    }
    EXPECT_EQ(floors, (std::vector<int>{2, 5}));
    EXPECT_EQ(w.room.nailsTaken(), 3);
}

// The gap runs from the player's near edge to the Heart's box and must be less than 24. A centre
// at 284.5 puts the edge at 288.5, a gap of 23.5, in reach; 284 gives exactly 24 and is out.
TEST(RoomEnemyHeart, TheHeartIsInReachWithinTwentyFourPixelsInItsLastStage) {
    struct Case {
        float playerCentre;
        int stage;
        bool dead;
        bool heartDead;
        bool reach;
    };
    // The Heart's box spans 312 to 344; the player is 8 wide.
    const Case cases[] = {
        {290, 3, false, false, true},  {284.5f, 3, false, false, true}, {284, 3, false, false, false},
        {290, 2, false, false, false}, {290, 3, true, false, false},    {290, 3, false, true, false},
    };
    for (const Case& c : cases) {
        HeartRoom w;
        w.standPlayerAt(c.playerCentre);
        w.theHeart().stage = c.stage;
        w.theHeart().dead = c.heartDead;
        w.room.player.dead = c.dead;
        // heartInReach gives the Heart's index among the enemies, or -1 when none qualifies, so
        // index 0 is a valid answer.
        EXPECT_EQ(w.room.heartInReach(), c.reach ? static_cast<int>(w.heart) : -1) << c.playerCentre;
    }
}

// The nails are picked up as V, then II, but go in as II, then V: the floor sets the order. Once
// all owned nails are in, one more strike is open, and only with the Heart at its top; it kills
// whatever health is left and counts in nailsStruck too.
TEST(RoomEnemyHeart, OwnedNailsGoInByFloorThenTheLastOneEndsTheRisenHeart) {
    HeartRoom w;
    w.own({"clavo_cinco", "clavo_dos"});
    EXPECT_TRUE(w.room.nailReady());
    w.pressUp();
    Enemy* heart = &w.theHeart();
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡Clavo II!"});
    EXPECT_EQ(w.room.popups[0].kind, Popup::Kind::Cyan);
    EXPECT_FLOAT_EQ(w.room.popups[0].x, heart->centerX());
    EXPECT_FLOAT_EQ(w.room.popups[0].y, heart->box.y - 6);
    EXPECT_FLOAT_EQ(heart->hp, 291.0f); // 3% of 300, at full strength
    EXPECT_FLOAT_EQ(w.room.shakeSeconds, 0.35f);
    EXPECT_FLOAT_EQ(w.room.shakeStrength, 2.5f);
    const Room::SoundEvent* sunk = w.sound("clavo_hundido");
    ASSERT_NE(sunk, nullptr);
    EXPECT_FLOAT_EQ(sunk->x, heart->centerX());
    EXPECT_FLOAT_EQ(sunk->y, heart->centerY());
    const auto spark = w.effectsOf("chispa");
    ASSERT_EQ(spark.size(), 1u);
    // The spark appears halfway between the Heart's centre and the player's, (328 + 290) / 2 =
    // 309, at the player's height.
    EXPECT_FLOAT_EQ(spark[0]->x, (heart->centerX() + 290) * 0.5f);
    EXPECT_FLOAT_EQ(spark[0]->y, w.room.player.centerY());

    w.pressUp();
    EXPECT_EQ(w.popupTexts().back(), "¡Clavo V!");
    EXPECT_EQ(w.room.nailsStruck, 2);

    // Every owned nail is in: nothing more until the Heart has risen.
    EXPECT_FALSE(w.room.nailReady());
    w.pressUp();
    EXPECT_EQ(w.room.nailsStruck, 2);
    w.arrive();
    EXPECT_TRUE(w.room.nailReady());
    w.pressUp();
    EXPECT_EQ(w.popupTexts().back(), "¡El décimo clavo!");
    EXPECT_EQ(w.room.popups.back().kind, Popup::Kind::Gold);
    EXPECT_TRUE(w.theHeart().dead);
    EXPECT_EQ(w.room.nailsStruck, 3);
    EXPECT_FLOAT_EQ(w.room.shakeSeconds, 0.9f);
    EXPECT_FLOAT_EQ(w.room.shakeStrength, 5.0f);
    EXPECT_EQ(w.soundCount("clavo_hundido"), 3);
}

// Owning no nail does not block the ending. Before the climb a press is ignored, with no sound and
// no damage; at the top it goes straight to the final strike.
TEST(RoomEnemyHeart, WithNoNailTheFirstPressAtTheTopKillsIt) {
    HeartRoom w;
    w.pressUp();
    EXPECT_TRUE(w.room.sounds.empty());
    EXPECT_FLOAT_EQ(w.theHeart().hp, 300.0f);
    w.arrive();
    w.pressUp();
    EXPECT_TRUE(w.theHeart().dead);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡El décimo clavo!"});
}

// The floor's name is used once. The next nail of that floor is named by its place in the striking
// order, here the second.
TEST(RoomEnemyHeart, ASecondNailOfTheSameFloorGoesInUnderItsCount) {
    HeartRoom w;
    w.own({"clavo_cinco", "clavo_cinco_b"});
    w.pressUp();
    w.pressUp();
    EXPECT_EQ(w.popupTexts(), (std::vector<std::string>{"¡Clavo V!", "¡Clavo 2!"}));
}

// Two nails are owned and the key stays down for ten frames, so a strike that asked for a held key
// instead of a fresh press would drive both.
TEST(RoomEnemyHeart, HoldingUpDrivesOneNailOnly) {
    HeartRoom w;
    w.own({"clavo_dos", "clavo_cinco"});
    ActionFlags up{};
    up[static_cast<std::size_t>(Action::Up)] = true;
    for (int k = 0; k < 10; ++k) {
        w.input.advance(up);
        w.room.strikeNail(w.input);
    }
    EXPECT_EQ(w.room.nailsStruck, 1);
}

// The prompt waits for reach as well as a nail, and nailHintShown then keeps it from coming back.
// The popups are cleared before the last call so that a repeat would be seen.
TEST(RoomEnemyHeart, ThePromptIsSaidOnceWhenANailIsFirstReady) {
    HeartRoom w;
    w.standPlayerAt(200); // out of reach
    w.own({"clavo_dos"});
    w.room.updateHeart(kFrame);
    EXPECT_TRUE(w.room.popups.empty());
    w.standPlayerAt(290);
    w.room.updateHeart(kFrame);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"Arriba: hunde un clavo en el Corazón"});
    EXPECT_TRUE(w.room.nailHintShown);
    w.room.popups.clear();
    w.room.updateHeart(kFrame);
    EXPECT_TRUE(w.room.popups.empty());
}

// The spike ages 0.25 s per call: it breaks out at 0.75 in the third, is still up at 1.0 and 1.25,
// and is removed at 1.5 in the sixth.
TEST(RoomEnemyHeart, ARootSpikeBreaksOutAndHurtsOnceBetweenItsTimesThenGoes) {
    HeartRoom w;
    w.standPlayerAt(100);
    Player& p = w.room.player;
    w.room.rootStrikes.push_back(RootSpike{100, kHallFloorY, 0, 2.4f, false});
    std::vector<int> hurtAt;
    for (int call = 1; call <= 6; ++call) {
        // Takes away the player's protection after a hit, so that only the spike's own hit mark
        // can prevent more harm in calls 4 and 5.
        p.invulnerable = 0;
        const int health = p.health;
        w.room.updateHeart(0.25);
        if (p.health < health) hurtAt.push_back(call);
        if (call < 6) {
            ASSERT_EQ(w.room.rootStrikes.size(), 1u) << call;
        }
    }
    EXPECT_EQ(hurtAt, std::vector<int>{3});  // at 0.75 s, for 2
    EXPECT_TRUE(w.room.rootStrikes.empty()); // at 1.5 s
    ASSERT_EQ(w.soundCount("raiz_brota"), 1);
    EXPECT_FLOAT_EQ(w.sound("raiz_brota")->x, 100.0f);
    const auto dust = w.effectsOf("polvo");
    ASSERT_EQ(dust.size(), 2u);
    EXPECT_FLOAT_EQ(dust[0]->x, 95.0f);
    EXPECT_FLOAT_EQ(dust[1]->x, 105.0f);
    EXPECT_FLOAT_EQ(dust[0]->y, kHallFloorY - 3);
}

// The age is tested after the step is added: 1.2 + 0.05 still hurts, 1.25 + 0.1 does not.
// Sideways, a player centred at 109.9 has its left edge at 105.9, inside the spike's edge at 106;
// at 110 the two edges only meet.
TEST(RoomEnemyHeart, ARootSpikeHurtsOnlyInsideItsWindowAndItsColumn) {
    struct Case {
        float age;
        float step;
        float playerCentre;
        bool shield; // raised towards the spike
        bool hurt;
    };
    const Case cases[] = {
        {1.2f, 0.05f, 100, false, true},   // late but still up
        {1.25f, 0.1f, 100, false, false},  // 1.35: sunk again
        {0.6f, 0.1f, 100, false, false},   // 0.7: not yet
        {1.0f, 0.1f, 109.9f, false, true}, // the spike is 12 wide
        {1.0f, 0.1f, 110, false, false},   // touching is not enough
        {1.0f, 0.1f, 104, true, true},     // no shield stops it
    };
    for (const Case& c : cases) {
        HeartRoom w;
        w.standPlayerAt(c.playerCentre);
        Player& p = w.room.player;
        p.blocking = c.shield;
        // The player stands level with the spike or to its right, so facing left turns the shield
        // towards it.
        p.facingLeft = true;
        w.room.rootStrikes.push_back(RootSpike{100, kHallFloorY, c.age, 2, false});
        const int health = p.health;
        w.room.updateHeart(c.step);
        EXPECT_EQ(p.health < health, c.hurt) << c.age << " " << c.playerCentre;
        EXPECT_EQ(w.room.rootStrikes.at(0).hit, c.hurt);
        // Breaking out is heard only when the window is entered.
        EXPECT_EQ(w.soundCount("raiz_brota"), c.age < 0.75f && c.age + c.step >= 0.75f ? 1 : 0);
    }
}

// A shaft 16 rows deep: the Heart low in it, the player on a ledge above.
const std::vector<std::string> kShaft = {
    "............", "............", "............", "............", "............", "............",
    "............", "............", "#####.......", "............", "............", "............",
    "............", "............", "............", "@...........", "############",
};

// HeartRoom places the Heart at column 20, but this shaft has only 12 columns, so the Heart is
// moved inside. Its home moves along with the box because the climb and the collapse's top are
// measured from home. The ledge covers columns 0 to 4 of row 8.
struct Collapse : HeartRoom {
    Collapse() : HeartRoom(kShaft) {
        Enemy& h = theHeart();
        h.box.x = 120;
        h.box.y = 200;
        h.homeX = 120;
        h.homeY = 200;
        putPlayer(20, 8 * 16 - 14); // on the ledge
        room.player.grounded = true;
    }
};

// The line starts at the level's bottom, 17 * 16 = 272. Its top is 216: the risen Heart's upper
// edge at 152, plus its height of 32, plus 32 px of room below it.
TEST(RoomEnemyHeart, TheCollapseStartsFromTheBottomOfTheLevelAndIsRemembered) {
    Collapse w;
    w.theHeart().raise(EnemyEvent::Collapse);
    w.room.resolveEnemyEvents();
    EXPECT_TRUE(w.room.collapse);
    EXPECT_FLOAT_EQ(w.room.collapseY, 17 * 16.0f);
    EXPECT_FLOAT_EQ(w.room.collapseDelay, 2.0f);
    EXPECT_FLOAT_EQ(w.room.debrisTimer, 1.1f);
    EXPECT_FLOAT_EQ(w.room.collapseTop, 200 - 48 + 32 + 32);
    // The last phase is remembered under the Heart's group, which is what lets a later visit start
    // from it.
    EXPECT_TRUE(w.memory.lastPhase.contains("corazon_x"));
    EXPECT_FLOAT_EQ(w.room.shakeSeconds, 1.0f);
    EXPECT_FLOAT_EQ(w.room.shakeStrength, 4.0f);
    const Room::SoundEvent* rumble = w.sound("derrumbe");
    ASSERT_NE(rumble, nullptr);
    EXPECT_FLOAT_EQ(rumble->x, w.theHeart().centerX());
    EXPECT_FLOAT_EQ(rumble->y, 232.0f);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡Todo se derrumba! Sube tras el Corazón"});
}

// With the group name cleared there is no key to remember the phase under. The collapse has to
// start all the same, just without an entry.
TEST(RoomEnemyHeart, AHeartOutsideAnyGroupLeavesNoEmptyMemoryEntry) {
    HeartRoom w;
    w.theHeart().type.jefe.clear();
    w.room.startCollapse(w.theHeart());
    EXPECT_TRUE(w.room.collapse);
    EXPECT_TRUE(w.memory.lastPhase.empty());
}

// During the 2 s wait neither the line nor the rock timer moves. Afterwards the timer of 1.1 s
// runs out in the fifth call, at 1.25 s, and starts again for the tenth.
TEST(RoomEnemyHeart, TheRubbleWaitsThenRisesToItsTopWhileRocksFall) {
    Collapse w;
    w.room.startCollapse(w.theHeart());
    const float bottom = w.room.collapseY;
    for (int k = 0; k < 8; ++k) w.room.updateHeart(0.25); // the 2 s wait
    EXPECT_FLOAT_EQ(w.room.collapseY, bottom);
    EXPECT_TRUE(w.room.rocks.empty());

    std::vector<int> rocksAt;
    for (int call = 1; call <= 12; ++call) {
        const std::size_t before = w.room.rocks.size();
        // Predicted anew before each update, since a falling rock spends a draw; the value is only
        // used when a rock did fall.
        const std::vector<float> next = [&] {
            Room probe;
            probe.rng = w.room.rng;
            return std::vector<float>{probe.random(-70, 70)};
        }();
        w.room.updateHeart(0.25);
        if (w.room.rocks.size() > before) {
            rocksAt.push_back(call);
            const Rock& rock = w.room.rocks.back();
            EXPECT_FLOAT_EQ(rock.x, w.room.player.centerX() + next[0]);
            EXPECT_FLOAT_EQ(rock.delay, 0.35f);
            EXPECT_FLOAT_EQ(rock.damage, 3.0f); // half the Heart's blow
            w.room.rocks.clear();
        }
    }
    EXPECT_EQ(rocksAt, (std::vector<int>{5, 10}));
    // Twelve calls are 3 s at 15 px/s, so the line climbs 45 px, from 272 to 227. It stops at 216,
    // however long the updates go on.
    EXPECT_FLOAT_EQ(w.room.collapseY, bottom - 15 * 3);
    for (int k = 0; k < 100; ++k) w.room.updateHeart(0.25);
    EXPECT_FLOAT_EQ(w.room.collapseY, w.room.collapseTop);
}

// The ceiling is looked up at the rock's own column, not the player's. Under the ledge, left of x
// 80, it is the ledge's underside at 144; under open sky it is 224 px above the player's top. The
// test accepts either, depending on where the draw lands.
TEST(RoomEnemyHeart, CollapseRocksStartUnderTheCeilingAboveThePlayer) {
    Collapse w;
    w.putPlayer(120, 15 * 16 - 14); // at the foot of the shaft, under open rows
    w.room.startCollapse(w.theHeart());
    w.room.collapseDelay = 0;
    // Shorter than one frame, so the single update below already drops a rock.
    w.room.debrisTimer = 0.01f;
    w.room.collapseY = 400; // below everything
    w.room.rng = 7;
    w.room.updateHeart(kFrame);
    ASSERT_EQ(w.room.rocks.size(), 1u);
    const Rock& rock = w.room.rocks[0];
    const float expected = rock.x < 80 ? 9 * 16.0f : w.room.player.box.y - 224;
    EXPECT_FLOAT_EQ(rock.y, expected + 4);
    EXPECT_FLOAT_EQ(w.effectsOf("polvo").at(0)->y, expected + 2);
}

// Enemies are judged by the top of their box and the player by its centre, and both must be
// strictly below the line: an enemy at exactly 200 stays while the line is at 200. One that was
// dead already is not marked as gone.
TEST(RoomEnemyHeart, TheRubbleSwallowsThePlayerAndBuriesTheEnemiesBelowItsLine) {
    Collapse w;
    const std::size_t under = w.spawn("rata", enemyKind(EnemyBehavior::Crawler), 8, 14);
    const std::size_t onLine = w.spawn("rata", enemyKind(EnemyBehavior::Crawler), 9, 14);
    const std::size_t above = w.spawn("rata", enemyKind(EnemyBehavior::Crawler), 10, 14);
    const std::size_t dead = w.spawn("rata", enemyKind(EnemyBehavior::Crawler), 11, 14);
    w.room.startCollapse(w.theHeart());
    w.room.collapseDelay = 0;
    // The regular top of 216 lies below the line of 200 chosen next, so it is moved out of the way
    // to leave the line where the test puts it.
    w.room.collapseTop = 0;
    w.room.collapseY = 200;
    w.enemy(under).box.y = 200.5f;
    w.enemy(onLine).box.y = 200;
    w.enemy(above).box.y = 150;
    w.enemy(dead).box.y = 250;
    w.enemy(dead).dead = true;
    w.putPlayer(20, 150);  // centre at 157, below the line
    w.room.updateHeart(0); // no rise in a zero step
    EXPECT_TRUE(w.enemy(under).gone);
    EXPECT_FALSE(w.enemy(onLine).gone);
    EXPECT_FALSE(w.enemy(above).gone);
    EXPECT_FALSE(w.enemy(dead).gone);
    EXPECT_FALSE(w.theHeart().gone); // the Heart rises with it
    EXPECT_FALSE(w.room.player.dead);

    // Now just above the player's centre at 157 and still below the upper enemy's top at 150, so
    // the one is swallowed and the other spared.
    w.room.collapseY = 156;
    w.room.updateHeart(0);
    EXPECT_TRUE(w.room.player.dead);
    EXPECT_EQ(w.room.player.health, 0);
    EXPECT_NE(w.popup("¡Te traga el derrumbe!"), nullptr);
    EXPECT_TRUE(w.enemy(onLine).gone); // now below the line
    EXPECT_FALSE(w.enemy(above).gone);
}

// The death stops the rocks but not the rubble. The timer runs out and is not started again, while
// the line keeps rising and takes the enemy below it.
TEST(RoomEnemyHeart, WithThePlayerDeadNoRocksFallButTheBuriedStillGo) {
    Collapse w;
    const std::size_t buried = w.spawn("rata", enemyKind(EnemyBehavior::Crawler), 8, 14);
    w.room.startCollapse(w.theHeart());
    w.room.collapseDelay = 0;
    w.room.player.dead = true;
    w.room.collapseY = 200;
    w.room.collapseTop = 0;
    for (int k = 0; k < 20; ++k) w.room.updateHeart(0.25);
    EXPECT_TRUE(w.room.rocks.empty());
    EXPECT_LE(w.room.debrisTimer, 0.0f); // expired and left so
    EXPECT_TRUE(w.enemy(buried).gone);
    // At most the announcement from the start of the collapse: a player who is already dead is not
    // told again about being swallowed.
    EXPECT_TRUE(w.room.popups.size() <= 1u);
}

// Five seconds without the wait would lift the line by 75 px and drop several rocks if the Heart
// lived. The collapse flag stays set; only its progress ends.
TEST(RoomEnemyHeart, OnceNoHeartLivesTheCollapseStandsStill) {
    Collapse w;
    w.room.startCollapse(w.theHeart());
    w.room.collapseDelay = 0;
    w.theHeart().dead = true;
    const float line = w.room.collapseY;
    for (int k = 0; k < 20; ++k) w.room.updateHeart(0.25);
    EXPECT_TRUE(w.room.collapse);
    EXPECT_FLOAT_EQ(w.room.collapseY, line);
    EXPECT_TRUE(w.room.rocks.empty());
}

// Uses the shipped definition instead of heartType, so the Heart has to reach its last stage and
// raise the collapse through ordinary steps, not by a direct call.
TEST(RoomEnemyHeart, TheShippedHeartStartsTheCollapseAndResumesItOnReturn) {
    std::vector<std::string> rows(21, std::string(14, '.'));
    rows[19] = "@.............";
    rows[20] = std::string(14, '#');
    rows[17][7] = 'h';
    EnemyWorld w(rows, "h = enemy:corazon_hueco\n");
    for (const char* id : {"corazon_hueco", "raiz_ojos"}) w.content.enemies[id] = shippedEnemies().at(id);
    w.enter("a");
    ASSERT_EQ(w.room.enemies.size(), 1u);
    Enemy* heart = w.byId("corazon_hueco");
    heart->awake = true;
    // 0.3 is below one third, the share of health at which the last stage begins.
    heart->hp = heart->maxHp * 0.3f; // past both thresholds
    for (int k = 0; k < 3 && !w.room.collapse; ++k) w.step();
    EXPECT_TRUE(w.room.collapse);
    EXPECT_EQ(w.byId("corazon_hueco")->stage, 3);
    EXPECT_TRUE(w.memory.lastPhase.contains("corazon_hueco"));
    EXPECT_EQ(w.soundCount("derrumbe"), 1);

    // Entered again, the Heart wakes in its last third and brings the
    // collapse back by itself.
    w.enter("a");
    EXPECT_FALSE(w.room.collapse);
    // Looked up again, because entering the room sets its enemies up anew and the earlier pointer
    // must not be used any more.
    heart = w.byId("corazon_hueco");
    ASSERT_NE(heart, nullptr);
    EXPECT_TRUE(heart->awake);
    EXPECT_LE(heart->hp, heart->maxHp / 3);
    // The test does not touch the health this time: the remembered phase alone has to bring the
    // collapse back. The sound count of two spans both visits.
    for (int k = 0; k < 5 && !w.room.collapse; ++k) w.step();
    EXPECT_TRUE(w.room.collapse);
    EXPECT_EQ(w.soundCount("derrumbe"), 2);
}

// A returned weapon in hand is replaced by the last one left of its kind: the hacha, not the
// earlier espada_corta. In the second case the nail was only carried, so the equipped sword stays.
// With nothing left, espada_corta and arco are equipped although the list did not hold them.
TEST(RoomEnemyHeart, NailsGoBackAndTheEquipmentFallsBackOnWhatIsLeft) {
    struct Case {
        std::vector<std::string> weapons;
        std::string melee, ranged;
        std::string meleeAfter, rangedAfter;
    };
    const Case cases[] = {
        {{"espada_corta", "arco", "hacha", "mangual", "ballesta", "ballesta_seda"},
         "mangual",
         "ballesta_seda",
         "hacha",
         "ballesta"},
        {{"espada_corta", "arco", "hacha", "mangual"}, "espada_corta", "arco", "espada_corta", "arco"},
        {{"mangual", "ballesta_seda"}, "mangual", "ballesta_seda", "espada_corta", "arco"},
    };
    for (const Case& c : cases) {
        HeartRoom w;
        // The same id is entered as a nail of floor 3 and as a staff, so returning it has to empty
        // the staff hand as well.
        w.content.keyItems["baston_clavo"] = KeyItemDef{"baston_clavo", "Bastón del clavo", "", 3};
        w.content.staffs["baston_clavo"] = StaffDef{"baston_clavo", "globus", "murus"};
        Inventory& inventory = w.room.player.inventory;
        inventory.weapons = c.weapons;
        inventory.melee = c.melee;
        inventory.ranged = c.ranged;
        inventory.keyItems = {"baston_roble", "clavo_uno", "llave", "baston_clavo", "clavo_dos"};
        inventory.staff = "baston_clavo";
        const int nails = static_cast<int>(std::count(c.weapons.begin(), c.weapons.end(), "mangual") +
                                           std::count(c.weapons.begin(), c.weapons.end(), "ballesta_seda"));
        // Three of the five key items are nails. With the nail weapons of each case the total is
        // 5, 4 and 5.
        EXPECT_EQ(w.room.returnNails(), nails + 3);
        SCOPED_TRACE(c.melee);
        EXPECT_EQ(inventory.melee, c.meleeAfter);
        EXPECT_EQ(inventory.ranged, c.rangedAfter);
        // The player holds its own copy of the weapon in use, which must follow the inventory, or
        // the returned nail would still be swung.
        EXPECT_EQ(w.room.player.melee.id, c.meleeAfter);
        EXPECT_EQ(w.room.player.ranged.id, c.rangedAfter);
        EXPECT_EQ(inventory.keyItems, (std::vector<std::string>{"baston_roble", "llave"}));
        EXPECT_EQ(inventory.staff, "baston_roble");
        EXPECT_EQ(w.room.nailsTaken(), 0);
    }
}

// baston_fresno comes later in the list, so picking a new staff without need would show up here as
// a change.
TEST(RoomEnemyHeart, AHeldStaffThatIsNoNailStaysEquipped) {
    HeartRoom w;
    Inventory& inventory = w.room.player.inventory;
    inventory.keyItems = {"baston_roble", "baston_fresno", "clavo_uno"};
    inventory.staff = "baston_roble";
    EXPECT_EQ(w.room.returnNails(), 1);
    EXPECT_EQ(inventory.staff, "baston_roble");
}

} // namespace
} // namespace velmor::test
