/*
 * Tests the scene that ties the game together: entering levels, fades and what waits behind them,
 * overlays, hit-stop, autosave, checkpoints, death, sound, saving, the HUD and drawing. The
 * content is loaded once for the whole suite from a small set of generated files, while each test
 * gets a new scene, input and recording sink. Tests advance the scene in steps of a sixtieth of a
 * second with a given set of held actions, or call a single stage such as updateSound or
 * updateSeal directly. Actions that change place go through beginTransition and take effect only
 * at the end of the fade-out, so many checks first run enough steps to get there. A test that
 * needs different content changes a copy and points the scene back at the shared one before the
 * copy goes away.
 */
#include "app/GameScene.h"

#include "app/AudioEngine.h"
#include "content/GameContentTestAssets.h"
#include "foundation/Input.h"
#include "graphics/SpriteLibrary.h"
#include "persistence/SaveData.h"
#include "support/SaveRecords.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace velmor {
namespace {

// A fade-out lasts a quarter of a second, which is 15 of these steps; the runs of 16 steps below
// are just enough to get past it.
constexpr double kStep = 1.0 / 60.0;

// One call to the sink, kept whole so that tests can check volume and pan as well as the name.
struct Played {
    std::string name;
    float volume = 0;
    float pan = 0;
};

// Writes down each call in the order it comes instead of making a sound. The names arrive as
// views, so they are copied into strings that outlive the call.
struct RecordingSink : SoundSink {
    std::vector<Played> plays;
    std::vector<std::string> musics;
    void play(std::string_view name, float volume, float pan) override {
        plays.push_back({std::string(name), volume, pan});
    }
    void music(std::string_view name) override { musics.emplace_back(name); }
    // For checks on the exact sequence: an extra, missing or misplaced sound makes the comparison
    // fail.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Played& p : plays) out.push_back(p.name);
        return out;
    }
    // For checks where other sounds may play in the same step and only the presence of one
    // matters.
    bool heard(std::string_view name) const {
        for (const Played& p : plays)
            if (p.name == name) return true;
        return false;
    }
};

// The small content plus three levels of its own: a strip with a
// checkpoint, spikes, a cauldron and a chest; a shorter strip after it with
// its own checkpoint, spikes and cauldron; a beating zone-5 room on floor 2.
// Also a seal nail and a coloured Up arrow.
test::AssetsFixture sceneFixture() {
    // Starts from the common small content, then adds files or appends to its text ones. The
    // appended sections open with a newline so that they start on a line of their own.
    test::AssetsFixture fixture;
    // The tests use the columns of the middle row as numbers: entry 0, checkpoint 1, spikes 5,
    // cauldron 10, chest 20. Moving a character in this map means changing the teleports below.
    fixture.files["levels/1-2.lvl"] = "level 1-2 \"Pruebas — Pinchos\"\n"
                                      "zone 1\n"
                                      "size 24x3\n"
                                      "legend\n"
                                      "@ = spawn:jugador\n"
                                      "c = spawn:control2\n"
                                      "^ = tile:piedra danio\n"
                                      "K = caldero:olla\n"
                                      "x = chest flechas=2\n"
                                      "# = tile:piedra solido\n"
                                      "end\n"
                                      "map\n"
                                      "........................\n"
                                      "@c...^....K.........x...\n"
                                      "########################\n"
                                      "end\n";
    // Here the spikes are at column 4 and the cauldron at column 9, so the positions of 1-2 do not
    // carry over. The checkpoint is again right beside the entry.
    fixture.files["levels/1-3.lvl"] = "level 1-3 \"Pruebas — Marmita\"\n"
                                      "zone 1\n"
                                      "size 12x3\n"
                                      "legend\n"
                                      "@ = spawn:jugador\n"
                                      "c = spawn:control3\n"
                                      "^ = tile:piedra danio\n"
                                      "K = caldero:marmita\n"
                                      "# = tile:piedra solido\n"
                                      "end\n"
                                      "map\n"
                                      "............\n"
                                      "@c..^....K..\n"
                                      "############\n"
                                      "end\n";
    fixture.files["levels/5-1.lvl"] = "level 5-1 \"Latidos\"\nzone 5\nlatido\nsize 3x2\nlegend\n"
                                      "@ = spawn:jugador\n# = tile:piedra solido\nend\nmap\n@..\n###\nend\n";
    fixture.files["data/zonas.cfg"] += "\n[5]\nnombre = La Forja\npiso = 2\n";
    // A seal nail to drive, and the Up arrow in a colour nothing else uses.
    fixture.files["data/objetos.cfg"] += "\n[clavo_i]\nnombre = Clavo I\ndescripcion = Frío.\nclavo = 1\n";
    fixture.addSprite("clavo_i", {{"base"}});
    fixture.files["palette.pal"] += "A 12ab34\n";
    // Nine pixels, all in the colour A added to the palette above; the arrow test counts exactly
    // these nine.
    fixture.files["sprites/aviso_arriba.spr"] = "sprite aviso_arriba 3x3\nanim base 100ms\n"
                                                "frame\nAAA\nAAA\nAAA\nend\n";
    return fixture;
}

// Keeps the loaded content in static members because reading it is the same for all tests, and
// everything a test may change in ordinary members, which are new each time.
class GameSceneTest : public ::testing::Test {
protected:
    // Each loading error becomes a failure of its own, so a broken file is named. The result is
    // kept in loaded for SetUp to stop the tests.
    static void SetUpTestSuite() {
        shared = std::make_unique<GameContent>();
        std::vector<std::string> errors;
        loaded = loadGameContent(sceneFixture().write(), *shared, errors);
        for (const std::string& line : errors) ADD_FAILURE() << line;
    }
    static void TearDownTestSuite() { shared.reset(); }

    // A fatal failure here keeps the test body from running, so no test touches a scene without
    // content. The sink is attached before the content, so nothing played while the content is set
    // is lost.
    void SetUp() override {
        ASSERT_TRUE(loaded);
        scene = std::make_unique<GameScene>();
        scene->sink = &sink;
        scene->setContent(shared.get());
    }

    Player& player() { return scene->room.player; }

    // One step with exactly these actions held.
    void step(std::initializer_list<Action> actions = {}) {
        // All flags start false, so an action that is not listed counts as released. Giving the
        // same action in two steps running means holding it; a new press needs a step without it
        // in between.
        ActionFlags flags{};
        for (Action a : actions) flags[static_cast<std::size_t>(a)] = true;
        input.simulate(flags);
        scene->update(kStep, input);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Runs until the running fade is over (at most a second).
    void settle() {
        // Sixty steps are enough for a fade-out and the fade-in after it, so this also completes a
        // whole transition. The assertion leaves only this helper; the calling test carries on.
        for (int i = 0; i < 60 && scene->fade != 0; ++i) step();
        ASSERT_EQ(scene->fade, 0);
    }
    // The world runs while the level fades in, so more than the position may have changed on
    // return. In 1-2 the checkpoint beside the entry has already been touched: spawn is control2
    // and a save has been asked for. The sounds of that time are dropped here.
    void start(const std::string& level, const std::string& at) {
        scene->startAt(level, at);
        settle();
        sink.plays.clear();
        sink.musics.clear();
    }

    static std::unique_ptr<GameContent> shared;
    static bool loaded;
    std::unique_ptr<GameScene> scene;
    RecordingSink sink;
    Input input;
};

std::unique_ptr<GameContent> GameSceneTest::shared;
bool GameSceneTest::loaded = false;

// ------------------------------------------------------------ the run

TEST_F(GameSceneTest, ANewGameEntersTheFirstLevelAndFadesIn) {
    // Leftovers of an earlier run, set to values a new game cannot have, so that each reset
    // checked below is really seen to happen.
    scene->levelClock = 50;
    scene->memory.notes.insert("vieja");
    scene->knownLevel = 7;
    scene->startNewGame();
    EXPECT_EQ(scene->levelId, "1-1");
    EXPECT_EQ(scene->spawn, "jugador");
    EXPECT_EQ(scene->fade, 2);
    EXPECT_EQ(scene->levelClock, 0.0) << "the banner shows";
    EXPECT_EQ(scene->knownLevel, 1);
    EXPECT_TRUE(scene->memory.notes.empty());
    // The room works on the scene's memory through a pointer, so it must point at this scene's own
    // object after the restart.
    EXPECT_EQ(scene->room.memory, &scene->memory);
    // A box stands 4 pixels into its 16-pixel cell; for column 0 that is x = 4. The same sum,
    // column times 16 plus 4, is used further down.
    EXPECT_EQ(player().box.x, 4.0f) << "at the spawn's cell";
    EXPECT_EQ(player().health, player().maxHealth());
    EXPECT_EQ(scene->room.level.id, "1-1");
}

TEST_F(GameSceneTest, AMissingLevelStartsANewGame) {
    start("1-2", "jugador");
    // Starting from 1-2 makes the fallback visible: staying where it was would leave 1-2 here, not
    // 1-1.
    scene->enterLevel("9-9", "nadie");
    EXPECT_EQ(scene->levelId, "1-1");
    EXPECT_EQ(scene->spawn, "jugador");
}

TEST_F(GameSceneTest, WithoutContentOnlyTheClocksRun) {
    // A missing level leads to a new game, and a new game enters a level, so without content the
    // two could call each other for ever. The empty levelId shows that the scene stops before
    // that.
    GameScene bare;
    bare.startNewGame(); // no content: nothing is entered and nothing recurses
    EXPECT_TRUE(bare.levelId.empty());
    Input none;
    bare.update(kStep, none);
    EXPECT_DOUBLE_EQ(bare.clock, kStep);
    EXPECT_DOUBLE_EQ(bare.playTime, 0.0);
}

TEST_F(GameSceneTest, NewContentWithoutTheLevelRestartsAtTheBeginning) {
    start("1-2", "jugador");
    // A copy with one level fewer stands in for content that was reloaded while the player was in
    // that level.
    GameContent other = *shared;
    other.levels.erase("1-2");
    scene->setContent(&other);
    EXPECT_EQ(scene->levelId, "1-1");
    EXPECT_EQ(scene->room.content, &other);
    // The copy is about to be destroyed at the end of the test, so the scene must not be left
    // pointing at it.
    scene->setContent(shared.get());
}

TEST_F(GameSceneTest, AnEndingClosesTheOverlaysAndKeepsTheMemory) {
    start("1-1", "jugador");
    // A beaten boss is the probe for the memory: it must survive the ending, while the open
    // overlays and the rest point must not.
    scene->memory.bosses.insert("guardian");
    scene->inventoryOpen = true;
    scene->readingNote = "nota_raiz";
    scene->restLevel = "1-2";
    scene->restSpawn = "olla";
    scene->startEnding("14-1", "caida", false);
    EXPECT_TRUE(scene->endingMode);
    EXPECT_EQ(scene->levelId, "14-1");
    EXPECT_FALSE(scene->inventoryOpen);
    EXPECT_TRUE(scene->readingNote.empty());
    EXPECT_TRUE(scene->restLevel.empty());
    EXPECT_EQ(scene->fade, 2);
    EXPECT_TRUE(scene->memory.bosses.contains("guardian"));
}

// ---------------------------------------------------------- doors, fades

TEST_F(GameSceneTest, ADoorFadesOutFreezesTheWorldAndEntersTheNextLevel) {
    start("1-1", "jugador");
    scene->teleport(2, 0); // the door to 14-1
    // Half way to nowhere in particular, but far from 0, so that the small value after the door
    // shows the clock was started again on entry.
    scene->autosaveClock = 30;
    step({Action::Up});
    EXPECT_EQ(scene->fade, 1);
    EXPECT_EQ(scene->pending, GameScene::Pending::Door);
    EXPECT_EQ(sink.names(), std::vector<std::string>{"puerta"});

    const double roomClock = scene->room.bellClock;
    const double played = scene->playTime;
    // With the step that pressed Up, at most 14 steps have run, about 0.233 seconds, so the old
    // level is still there. The three steps after that pass 0.25 seconds and make the change.
    steps(13);
    EXPECT_EQ(scene->levelId, "1-1");
    EXPECT_EQ(scene->room.bellClock, roomClock) << "frozen during the fade-out";
    EXPECT_EQ(scene->playTime, played);
    steps(3); // the quarter second is reached within these
    EXPECT_EQ(scene->levelId, "14-1");
    EXPECT_EQ(scene->spawn, "caida");
    EXPECT_TRUE(scene->saveRequest);
    // The change happened somewhere within the last three steps, so the restarted clock can hold
    // only a part of them.
    EXPECT_LT(scene->autosaveClock, 3 * kStep);
    EXPECT_EQ(scene->fade, 2);
}

TEST_F(GameSceneTest, TheDoorToTheEndNamesTheEndingAndStaysInTheLevel) {
    start("14-2", "entrada");
    scene->teleport(1, 0);
    step({Action::Up});
    // Reaching black does not load a level this time: the scene only stores the ending's name and
    // fades in again where it was.
    steps(16);
    EXPECT_EQ(scene->endingName, "final_a");
    EXPECT_EQ(scene->levelId, "14-2");
    EXPECT_EQ(scene->fade, 2);
}

TEST_F(GameSceneTest, DuringTheFadeInTheWorldRunsButUseLeaveAndInventoryWait) {
    // Uses startAt rather than start because the test needs the fade-in that start would wait out.
    scene->startAt("1-1", "jugador");
    scene->teleport(2, 0);
    const double roomClock = scene->room.bellClock;
    step({Action::Up});
    EXPECT_EQ(scene->fade, 2) << "Up on a door during the fade-in does nothing";
    EXPECT_GT(scene->room.bellClock, roomClock) << "the world runs";
    // An empty step releases the key, so that the next one counts as a new press and is refused
    // because of the fade, not because it was held.
    step();
    step({Action::Leave});
    EXPECT_FALSE(scene->quitRequest);
    step();
    step({Action::ToggleInventory});
    EXPECT_FALSE(scene->inventoryOpen);
    player().points = 1;
    step();
    EXPECT_GT(scene->room.bellClock, roomClock + 3 * kStep) << "no level-up menu holds the step";
    settle();
    const double menuClock = scene->room.bellClock;
    // The point given during the fade-in is still unspent, so the menu opens as soon as the fade
    // is over, stops the room's clock and swallows Leave.
    step({Action::Leave});
    EXPECT_EQ(scene->room.bellClock, menuClock) << "once settled, the level-up menu holds the step";
    EXPECT_FALSE(scene->quitRequest);
    // Without points the menu is gone; after one step with the key released, the same Leave now
    // asks to quit.
    player().points = 0;
    step();
    step({Action::Leave});
    EXPECT_TRUE(scene->quitRequest);
}

TEST_F(GameSceneTest, TheInventoryFreezesTheWorldAndBackClosesIt) {
    start("1-1", "jugador");
    // A cursor left over from an earlier visit; opening must put it back to 0.
    scene->inventoryCursor = 4;
    step({Action::ToggleInventory});
    EXPECT_TRUE(scene->inventoryOpen);
    EXPECT_EQ(scene->inventoryCursor, 0);
    const double roomClock = scene->room.bellClock;
    steps(5);
    EXPECT_EQ(scene->room.bellClock, roomClock);
    step({Action::Back});
    EXPECT_FALSE(scene->inventoryOpen);
    // Opening and closing play the same sound, hence the name twice and nothing in between.
    EXPECT_EQ(sink.names(), (std::vector<std::string>{"inventario", "inventario"}));
}

TEST_F(GameSceneTest, ANoteUnderThePlayerIsTakenAndOpened) {
    start("1-1", "jugador");
    scene->teleport(1, 0);
    step({Action::Up});
    EXPECT_EQ(scene->readingNote, "nota_raiz");
    EXPECT_FALSE(scene->readingScraped);
    EXPECT_TRUE(scene->memory.notes.contains("nota_raiz"));
    EXPECT_TRUE(sink.heard("inventario"));
}

TEST_F(GameSceneTest, ACauldronOpensAndRestingMakesItTheRestPoint) {
    start("1-2", "jugador");
    scene->teleport(10, 1);
    step({Action::Up});
    ASSERT_TRUE(scene->cauldronOpen);
    EXPECT_EQ(scene->cauldronSpawn, "olla");
    EXPECT_TRUE(sink.heard("caldero"));
    // Closes the menu by hand and begins the transition itself, so this test depends on what
    // resting does and not on the menu's rows or keys.
    scene->cauldronOpen = false;
    player().health = 3;
    scene->beginTransition(GameScene::Pending::Rest, scene->levelId, scene->cauldronSpawn);
    steps(16);
    EXPECT_EQ(scene->restLevel, "1-2");
    EXPECT_EQ(scene->restSpawn, "olla");
    EXPECT_EQ(player().health, player().maxHealth());
    EXPECT_TRUE(scene->saveRequest);
}

// -------------------------------------------------------------- hit-stop

TEST_F(GameSceneTest, AHitStopSlowsTheRoomButNotTheSceneClocks) {
    start("1-1", "jugador");
    // A hit-stop of 0.04 seconds loses a sixtieth per step: about 0.023, then 0.007, then nothing.
    // The room is slowed in the two steps that leave some of it and runs at full pace in the
    // third, which uses it up.
    scene->hitStop = 0.04;
    const double playTime = scene->playTime;
    std::vector<double> roomSteps;
    for (int i = 0; i < 3; ++i) {
        const double before = scene->room.bellClock;
        step();
        roomSteps.push_back(scene->room.bellClock - before);
    }
    EXPECT_NEAR(roomSteps[0], kStep * kHitStopScale, 1e-9);
    EXPECT_NEAR(roomSteps[1], kStep * kHitStopScale, 1e-9);
    EXPECT_NEAR(roomSteps[2], kStep, 1e-9);
    // The play time grows by three whole steps, so the slowing reaches the room alone.
    EXPECT_NEAR(scene->playTime - playTime, 3 * kStep, 1e-9);
    EXPECT_EQ(scene->hitStop, 0.0);
}

TEST_F(GameSceneTest, TheRoomsHitStopRequestIsTakenAndCleared) {
    start("1-1", "jugador");
    scene->room.hitStop = 0.1f;
    step();
    EXPECT_EQ(scene->room.hitStop, 0.0f);
    // The request arrives undiminished although a step has just run, so its countdown begins with
    // the next step. The field in the room is cleared, or it would be taken again each time.
    EXPECT_NEAR(scene->hitStop, 0.1, 1e-6);
}

// ------------------------------------------------------ autosave, checkpoints

TEST_F(GameSceneTest, AutosaveAsksEveryMinuteOnlyWhileAlive) {
    start("1-1", "jugador");
    // Half a step short of the limit, so exactly one step crosses it.
    scene->autosaveClock = kAutosaveSeconds - kStep * 0.5;
    step();
    EXPECT_TRUE(scene->saveRequest);
    EXPECT_EQ(scene->autosaveClock, 0.0);

    scene->saveRequest = false;
    scene->autosaveClock = kAutosaveSeconds - kStep * 0.5;
    // The same crossing with a dead player asks for nothing, and the clock is not put back to 0
    // either, unlike the autosave above.
    player().dead = true;
    player().deathTime = 0;
    step();
    EXPECT_FALSE(scene->saveRequest);
    EXPECT_GE(scene->autosaveClock, kAutosaveSeconds) << "the clock keeps counting";
}

TEST_F(GameSceneTest, TheSavingIndicatorCountsDownToZero) {
    start("1-1", "jugador");
    // The first step leaves half a step of time; the second would go below zero and has to stop at
    // exactly 0.
    scene->savingTime = kStep * 1.5;
    step();
    EXPECT_GT(scene->savingTime, 0.0);
    step();
    EXPECT_EQ(scene->savingTime, 0.0);
}

TEST_F(GameSceneTest, ACheckpointBesideThePlayerBecomesTheSpawnOnce) {
    scene->startAt("1-2", "jugador"); // checkpoints count during the fade-in too
    step();
    ASSERT_TRUE(player().grounded);
    EXPECT_EQ(scene->spawn, "control2") << "one column to the right, same row";
    EXPECT_TRUE(scene->saveRequest);
    EXPECT_EQ(sink.names(), std::vector<std::string>{"control"});
    scene->saveRequest = false;
    // The player still stands beside the checkpoint. Since it already is the spawn, no further
    // save is asked for and no second sound plays.
    steps(3);
    EXPECT_FALSE(scene->saveRequest);
    EXPECT_EQ(sink.names(), std::vector<std::string>{"control"});
}

// A rest point chosen at a cauldron stays where a death returns when a
// checkpoint is then touched in another level, before or after the rest
// level in the world's order, and the save made for the checkpoint keeps it.
TEST_F(GameSceneTest, TheRestPointOutlastsACheckpointTouchedInAnotherLevel) {
    struct Case {
        const char* what;
        const char* restLevel;
        const char* cauldron;
        const char* checkpointLevel;
        const char* checkpoint;
        int spikesColumn;
    };
    // The two rows swap the levels, so a rule that simply kept the later or the earlier place
    // would fail one of them. The spikes' column belongs to the checkpoint's level, where the
    // death takes place.
    const Case cases[] = {
        {"checkpoint in a later level", "1-2", "olla", "1-3", "control3", 4},
        {"checkpoint in an earlier level", "1-3", "marmita", "1-2", "control2", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.restLevel, "jugador");
        // A cauldron is also a spawn under its own name, so its cell can be looked up here and
        // again after the death.
        const SpawnPoint* cauldron = scene->room.level.findSpawn(c.cauldron);
        ASSERT_NE(cauldron, nullptr);
        scene->teleport(cauldron->x, cauldron->y);
        // Lets the player settle at the cauldron with no key down, so that Up in the next step is
        // a new press.
        step();
        step({Action::Up});
        ASSERT_TRUE(scene->cauldronOpen);
        scene->cauldronOpen = false;
        scene->beginTransition(GameScene::Pending::Rest, scene->levelId, scene->cauldronSpawn);
        settle();
        ASSERT_EQ(scene->restLevel, c.restLevel);

        scene->beginTransition(GameScene::Pending::Door, c.checkpointLevel, "jugador");
        settle(); // the checkpoint beside the entry is touched on the way in
        ASSERT_EQ(scene->levelId, c.checkpointLevel);
        ASSERT_EQ(scene->spawn, c.checkpoint);
        EXPECT_TRUE(scene->saveRequest);
        // Checks the data that would be written at this moment, because a rest point could be
        // right in the live scene and still be missing from the save.
        const SaveData saved = scene->snapshot();
        EXPECT_EQ(saved.restLevel, c.restLevel);
        EXPECT_EQ(saved.restSpawn, c.cauldron);

        // Spikes take 2, so a health of 2 makes them fatal. With more, the player would only be
        // sent back to safe ground.
        player().health = 2;
        scene->teleport(c.spikesColumn, 1); // the spikes kill
        step();
        ASSERT_TRUE(player().dead);
        // Death starts its fade after a delay, so this waits for the fade to begin; 200 steps are
        // a little over three seconds.
        for (int i = 0; i < 200 && scene->fade == 0; ++i) step();
        ASSERT_EQ(scene->pending, GameScene::Pending::Death);
        settle();
        EXPECT_EQ(scene->levelId, c.restLevel);
        const SpawnPoint* at = scene->room.level.findSpawn(c.cauldron);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(player().box.x, at->x * 16.0f + 4);
        EXPECT_EQ(scene->restLevel, c.restLevel);
        EXPECT_EQ(scene->restSpawn, c.cauldron);
    }
}

// ------------------------------------------------------- hazards and death

TEST_F(GameSceneTest, SpikesHurtPlayTheirSoundAndReturnToSafeGround) {
    start("1-2", "jugador");
    scene->teleport(4, 1);
    step(); // footing at column 4 is safe
    scene->teleport(5, 1);
    // Sets the return point by hand to column 4, row 1: x is 4 * 16 + 4 = 68 and y is 16 + 2 = 18.
    // The result then does not depend on how footing was judged in the step before.
    player().safeX = 4 * 16 + 4;
    player().safeY = 16 + 2;
    sink.plays.clear();
    const int health = player().health;
    step();
    EXPECT_EQ(player().health, health - 2);
    EXPECT_TRUE(sink.heard("pinchos"));
    // A hit from spikes carries their own sound, so the general hurt sound must stay out.
    EXPECT_FALSE(sink.heard("herido"));
    EXPECT_EQ(scene->fade, 1);
    EXPECT_EQ(scene->pending, GameScene::Pending::Hazard);
    // The player is moved only once the screen is black; these steps carry the fade that far, and
    // x is back at 68.
    steps(16);
    EXPECT_EQ(player().box.x, 4.0f * 16 + 4);
}

TEST_F(GameSceneTest, DeathWaitsThenReentersAtTheSpawnOrTheRestPoint) {
    struct Case {
        const char* name;
        bool rest;
        const char* level;
        const char* spawn;
    };
    // Both rows die on the same spikes in the same level, so only the rest point can make the
    // difference in where the player comes back.
    const Case cases[] = {
        {"no rest point: the current spawn", false, "1-2", "jugador"},
        {"rest point: the cauldron", true, "1-2", "olla"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("1-2", "jugador");
        scene->spawn = "jugador"; // keeps the checkpoint out of the way
        if (c.rest) {
            scene->restLevel = "1-2";
            scene->restSpawn = "olla";
        }
        // Chosen so that the loss is a whole number: a quarter of 8 is 2, which leaves 6.
        player().xp = 8;
        player().health = 2;
        scene->teleport(5, 1); // the spikes kill
        step();
        ASSERT_TRUE(player().dead);
        EXPECT_EQ(scene->fade, 0) << "a death on spikes lies before the fade";
        int waited = 0;
        // Counts the steps until the fade starts, which measures the delay itself. The limit of
        // 200 ends the loop if the fade never comes.
        while (scene->fade == 0 && waited < 200) {
            step();
            ++waited;
        }
        // Two steps of tolerance cover the step in which the player died and the one in which the
        // limit is crossed.
        EXPECT_NEAR(waited * kStep, kDeathDelaySeconds, 2 * kStep);
        EXPECT_EQ(scene->pending, GameScene::Pending::Death);
        steps(16);
        EXPECT_FALSE(player().dead);
        EXPECT_EQ(player().health, player().maxHealth());
        EXPECT_EQ(player().xp, 6) << "a quarter is lost";
        EXPECT_EQ(scene->levelId, c.level);
        const SpawnPoint* at = scene->room.level.findSpawn(c.spawn);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(player().box.x, at->x * 16.0f + 4);
    }
}

TEST_F(GameSceneTest, FallingOutOfTheMapHurtsAndReturns) {
    start("1-2", "jugador");
    // The map is 3 rows of 16 pixels, 48 in all, so this is 40 pixels below its lower edge.
    player().box.y = 3 * 16 + 40;
    player().vy = 0;
    const int health = player().health;
    step();
    // A fall costs 3 where spikes cost 2, and like them it leads back through a hazard fade while
    // the player lives.
    EXPECT_EQ(player().health, health - 3);
    EXPECT_EQ(scene->pending, GameScene::Pending::Hazard);
}

// ------------------------------------------------------------------ sound

TEST_F(GameSceneTest, PlacedSoundsFadeBeyondTheViewAndPanWithTheOffset) {
    scene->camera.posX = 100;
    scene->camera.posY = 50;
    // The view is 320 x 180 pixels, so its centre is half of that from the camera's corner: 260
    // and 140.
    const float cx = 100 + 160;
    const float cy = 50 + 90;
    struct Case {
        const char* name;
        float x, y;
        bool heard;
        float volume, pan;
    };
    // Volume falls with the distance beyond the view's edge and reaches zero at 200 pixels: 100
    // beyond gives 0.5. If both axes are beyond, the larger one counts, so 50 and 20 give 1 - 50 /
    // 200 = 0.75. Pan is the offset from the centre over 160, times 0.7 and held within 0.7: 80
    // pixels to the right give 0.35.
    const Case cases[] = {
        {"centre", cx, cy, true, 1.0f, 0.0f},
        {"left edge", 100, cy, true, 1.0f, -0.7f},
        {"100 px beyond the right edge", 100 + 320 + 100, cy, true, 0.5f, 0.7f},
        {"200 px beyond the right edge", 100 + 320 + 200, cy, false, 0, 0},
        {"300 px beyond the left edge", 100 - 300, cy, false, 0, 0},
        {"50 below, 20 right: the larger excess", 100 + 320 + 20, 50 + 180 + 50, true, 0.75f, 0.7f},
        {"half way right, inside", cx + 80, cy, true, 1.0f, 0.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.plays.clear();
        scene->playAt("golpe", c.x, c.y);
        // A sound too far away is not passed to the sink at volume 0; it is not passed at all.
        ASSERT_EQ(sink.plays.size(), c.heard ? 1u : 0u);
        if (!c.heard) continue;
        EXPECT_NEAR(sink.plays[0].volume, c.volume, 1e-5);
        EXPECT_NEAR(sink.plays[0].pan, c.pan, 1e-5);
    }
}

TEST_F(GameSceneTest, TheSoundStepDrainsTheQueueInOrder) {
    start("1-1", "jugador");
    scene->room.sounds.push_back({"uno", 0, 0});
    scene->room.sounds.push_back({"dos", 0, 0});
    // Called directly, so exactly one sound stage runs and the names can be compared with the two
    // pushed above.
    scene->updateSound();
    EXPECT_EQ(sink.names(), (std::vector<std::string>{"uno", "dos"}));
    EXPECT_TRUE(scene->room.sounds.empty());
    EXPECT_EQ(sink.musics, std::vector<std::string>{"titulo"});
}

TEST_F(GameSceneTest, TheQueueWaitsWhileAnOverlayHoldsTheStep) {
    start("1-1", "jugador");
    scene->inventoryOpen = true;
    scene->room.sounds.push_back({"uno", 0, 0});
    step();
    // The held step returns before the sound stage, so the queue keeps its entry and no music is
    // asked for. The sound is delayed, not lost.
    EXPECT_EQ(scene->room.sounds.size(), 1u);
    EXPECT_TRUE(sink.musics.empty());
}

TEST_F(GameSceneTest, PlayerFeedbackSounds) {
    struct Case {
        const char* name;
        std::uint32_t events;
        bool onHazard;
        std::vector<std::string> expected;
    };
    // The events are a set of bits and may come together. A death outranks the hurt that caused
    // it, and a hurt on a hazard stays silent here because the hazard has already made its sound.
    const std::vector<Case> cases = {
        {"died and hurt: only the death", PlayerEvent::Died | PlayerEvent::Hurt, false, {"muerte"}},
        {"hurt", PlayerEvent::Hurt, false, {"herido"}},
        {"hurt on spikes: they sound themselves", PlayerEvent::Hurt, true, {}},
        {"nothing", 0, false, {}},
    };
    start("1-1", "jugador");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.plays.clear();
        // Overwrites the whole set for each case, so no bit of the previous one remains.
        player().events = c.events;
        player().onHazard = c.onHazard;
        scene->updateSound();
        EXPECT_EQ(sink.names(), c.expected);
    }
}

TEST_F(GameSceneTest, ALevelGainSoundsOnceAndIsFollowedDownToo) {
    start("1-1", "jugador");
    // The scene compares the player's level with knownLevel. The first call finds 3 above 1, plays
    // the sound, adds particles and stores 3, so the second call finds nothing new.
    player().level = 3;
    scene->updateSound();
    EXPECT_EQ(sink.names(), std::vector<std::string>{"subir_nivel"});
    EXPECT_FALSE(scene->room.particles.empty());
    scene->updateSound();
    EXPECT_EQ(sink.plays.size(), 1u);
    // A lower level is stored without a sound. If knownLevel stayed at 3, gaining that level again
    // would pass unheard.
    player().level = 2;
    scene->updateSound();
    EXPECT_EQ(scene->knownLevel, 2);

    scene->sink = nullptr;
    player().level = 5;
    scene->updateSound();
    EXPECT_EQ(scene->knownLevel, 5) << "followed without a sink";
    // Still the one sound from the first gain: neither the drop nor the gain without a sink has
    // added another.
    EXPECT_EQ(sink.plays.size(), 1u);
}

TEST_F(GameSceneTest, ALevelWithoutMusicFadesItOut) {
    start("14-1", "caida");
    scene->updateSound();
    EXPECT_EQ(sink.musics, std::vector<std::string>{""});
}

TEST_F(GameSceneTest, InterfaceSoundsAreCentredAndSilentWithoutASink) {
    scene->play("menu_mover");
    ASSERT_EQ(sink.plays.size(), 1u);
    EXPECT_EQ(sink.plays[0].volume, 1.0f);
    EXPECT_EQ(sink.plays[0].pan, 0.0f);
    scene->sink = nullptr;
    scene->play("menu_mover");
    scene->playAt("golpe", 0, 0);
    EXPECT_EQ(sink.plays.size(), 1u);
}

// ------------------------------------------------------------------- seal

TEST_F(GameSceneTest, ABeatingLevelBeatsWithoutNailsAndNeverTrembles) {
    start("5-1", "jugador");
    // Both timers are already run out, so a single call has to deal with both: one gives a beat,
    // the other is only set again.
    scene->heartbeatTimer = 0;
    scene->tremorTimer = 0;
    scene->updateSeal(kStep);
    ASSERT_EQ(sink.plays.size(), 1u);
    EXPECT_EQ(sink.plays[0].name, "latido");
    EXPECT_NEAR(sink.plays[0].volume, 0.4f, 1e-6);
    EXPECT_NEAR(scene->heartbeatTimer, 1.8f, 1e-6);
    // The next tremor's time is checked as a range, not as a value, and it is set even though no
    // tremor came of this one.
    EXPECT_GE(scene->tremorTimer, 22.0f);
    EXPECT_LE(scene->tremorTimer, 42.0f);
    EXPECT_EQ(scene->shakeTime, 0.0f) << "no tremor below three nails";
}

TEST_F(GameSceneTest, LowZonesHaveNoHeartbeatAndShakesRunOut) {
    start("1-1", "jugador");
    scene->heartbeatTimer = 0;
    // The shake is asked for by the room, as the hit-stop is, and moves to the scene, which clears
    // the room's field. Here the countdown begins in the same call, so 0.5 is already a step
    // shorter.
    scene->room.shakeSeconds = 0.5f;
    scene->room.shakeStrength = 2.0f;
    scene->updateSeal(kStep);
    EXPECT_TRUE(sink.plays.empty());
    EXPECT_EQ(scene->room.shakeSeconds, 0.0f);
    EXPECT_NEAR(scene->shakeTime, 0.5f - kStep, 1e-6);
    EXPECT_EQ(scene->shakeStrength, 2.0f);
    // One second is more than what is left: the time stops at 0 and the strength goes with it.
    scene->updateSeal(1.0);
    EXPECT_EQ(scene->shakeTime, 0.0f);
    EXPECT_EQ(scene->shakeStrength, 0.0f);
}

// --------------------------------------------------------- saved games

TEST_F(GameSceneTest, ASnapshotThroughTheSaveTextRestoresTheSameGame) {
    start("1-2", "jugador");
    // Gives the fields values that differ from a new game's, so that a field forgotten in the
    // snapshot, the text or the loading shows up as a difference at the end.
    scene->spawn = "control2";
    scene->restLevel = "1-2";
    scene->restSpawn = "olla";
    scene->playTime = 321.5;
    scene->atChoice = true;
    scene->endings = {"a"};
    scene->memory.chests.insert("1-1:3:0");
    scene->memory.walls.insert("1-2:4:1");
    scene->memory.secrets.insert("1-2:0:0");
    scene->memory.bosses.insert("guardian");
    scene->memory.notes.insert("nota_raiz");
    scene->memory.levers.insert("1-2:9:1");
    scene->memory.lastPhase.insert("corazon");
    player().restoreProgress(4, 7, 3, 2, 1, 2);
    player().inventory.addPotion("pocion_verde", 2);
    player().inventory.ingredients["musgo"] = 3;
    player().inventory.keyItems.push_back("baston_roble");
    player().inventory.staff = "baston_roble";
    player().restoreStats(shared->combatTuning);
    // The vitals come after restoreStats, so that the snapshot holds these numbers whatever that
    // call does to them.
    player().health = 5;
    player().energy = 4;
    player().arrows = 9;

    const SaveData saved = scene->snapshot();
    EXPECT_EQ(saved.health, 5);
    SaveData parsed;
    std::string error;
    // Goes through the text form and back, so writing and reading are covered together with the
    // scene's own part.
    ASSERT_TRUE(parseSave(serializeSave(saved), parsed, error)) << error;

    GameScene restored;
    restored.setContent(shared.get());
    ASSERT_TRUE(restored.loadSave(parsed));
    EXPECT_TRUE(test::sameSave(restored.snapshot(), saved));
    // The restored room must use its own scene's memory; a pointer carried over from elsewhere
    // would let two games change each other's progress.
    EXPECT_EQ(restored.room.memory, &restored.memory);
    EXPECT_EQ(restored.room.level.id, "1-2");
    EXPECT_EQ(restored.fade, 2);
    // The player is level 4 but the scene knows only 1, so the next sound stage sees a gain.
    EXPECT_EQ(restored.knownLevel, 1) << "the level-up sound plays once after continuing";
    EXPECT_FALSE(restored.endingMode);
    const SpawnPoint* at = restored.room.level.findSpawn("control2");
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(restored.room.player.box.x, at->x * 16.0f + 4);
}

TEST_F(GameSceneTest, ADeadPlayerIsSavedWithFullHealth) {
    start("1-1", "jugador");
    player().dead = true;
    player().health = 0;
    // A save made between the death and the return would otherwise hold 0 health and load a player
    // who is already dead.
    EXPECT_EQ(scene->snapshot().health, player().maxHealth());
}

TEST_F(GameSceneTest, RestoringFallsBackWhenTheSavedPlaceIsGone) {
    struct Case {
        const char* name;
        const char* mapLevel;
        const char* spawn;
        const char* restLevel;
        const char* restSpawn;
        bool result;
        const char* level;
        const char* at;
        bool restKept;
    };
    // The saved level and spawn come first. A missing spawn in an existing level falls back to
    // that level's jugador and still counts as success. A missing level gives false and leads to
    // the rest point if both its level and its spawn exist, otherwise to the start of 1-1.
    const Case cases[] = {
        {"level gone, rest point kept", "9-9", "x", "1-2", "olla", false, "1-2", "olla", true},
        {"level and rest point gone", "9-9", "x", "8-8", "olla", false, "1-1", "jugador", false},
        {"rest spawn gone", "9-9", "x", "1-2", "nada", false, "1-1", "jugador", false},
        {"spawn gone: the level's first", "1-2", "nada", "", "", true, "1-2", "jugador", false},
        {"all there", "1-2", "control2", "1-2", "olla", true, "1-2", "control2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveData data;
        data.mapLevel = c.mapLevel;
        data.spawn = c.spawn;
        data.restLevel = c.restLevel;
        data.restSpawn = c.restSpawn;
        data.level = 2;
        EXPECT_EQ(scene->loadSave(data), c.result);
        EXPECT_EQ(scene->levelId, c.level);
        EXPECT_EQ(scene->spawn, c.at);
        // A rest point that cannot be found is cleared, so a later death does not try to return to
        // it.
        EXPECT_EQ(scene->restLevel, c.restKept ? c.restLevel : "");
        // The progress is kept in all the cases, even where the place could not be; a lost level
        // costs the position and not the character.
        EXPECT_EQ(player().level, 2);
    }
}

TEST_F(GameSceneTest, RestoringWithoutContentChangesNothing) {
    GameScene bare;
    // A marker that no level uses: if loading had changed anything before noticing the missing
    // content, it would be gone.
    bare.levelId = "algo";
    SaveData data;
    data.mapLevel = "1-1";
    EXPECT_FALSE(bare.loadSave(data));
    EXPECT_EQ(bare.levelId, "algo");
}

TEST_F(GameSceneTest, OutOfRangeVitalsAreClamped) {
    SaveData data;
    data.mapLevel = "1-1";
    data.spawn = "jugador";
    // Values beyond both ends of the range. Health and arrows come down to their highest values,
    // with the arrows' limit rounded from the tuning, and negative energy is raised to at least 0.
    data.health = 100000;
    data.energy = -5;
    data.arrows = 100000;
    ASSERT_TRUE(scene->loadSave(data));
    EXPECT_EQ(player().health, player().maxHealth());
    EXPECT_GE(player().energy, 0);
    EXPECT_EQ(player().arrows, nearestWhole(shared->combatTuning.flechas_maximas));
}

// -------------------------------------------------------------------- HUD

TEST_F(GameSceneTest, TheHudIsFilledFromTheLiveGame) {
    start("1-2", "jugador");
    const HudInfo info = scene->hudInfo(nullptr, nullptr);
    ASSERT_TRUE(info.player.has_value());
    EXPECT_EQ(info.player->health, player().health);
    EXPECT_EQ(info.player->maxHealth, player().maxHealth());
    EXPECT_EQ(info.font, &shared->font);
    EXPECT_EQ(info.zone, 1);
    EXPECT_EQ(info.zoneName, "Las Raíces");
    // The index counts from 1 within the zone, so 1-2 is 2 of 3; in zone 5 the only level is 1 of
    // 1 below.
    EXPECT_EQ(info.levelIndex, 2);
    EXPECT_EQ(info.levelCount, 3) << "1-1, 1-2 and 1-3";
    EXPECT_EQ(info.zoneFloor, 0);
    EXPECT_TRUE(info.showLocation);
    EXPECT_EQ(info.notesTotal, 0);
    EXPECT_EQ(info.spellIcons[0], "");
    EXPECT_EQ(info.spellCosts[0], 0);
    EXPECT_DOUBLE_EQ(info.time, scene->clock);

    start("5-1", "jugador");
    const HudInfo floor = scene->hudInfo(nullptr, nullptr);
    EXPECT_EQ(floor.zoneName, "La Forja");
    EXPECT_EQ(floor.zoneFloor, 2);
    EXPECT_EQ(floor.levelIndex, 1);
    EXPECT_EQ(floor.levelCount, 1);

    // The level 5-1 stays in this copy and only its zone entry goes, so the scene remains there
    // and the HUD has to do without a name and a floor.
    GameContent unnamed = *shared;
    unnamed.zones.erase(5);
    scene->setContent(&unnamed);
    const HudInfo none = scene->hudInfo(nullptr, nullptr);
    EXPECT_EQ(none.zoneName, "");
    EXPECT_EQ(none.zoneFloor, 0);
    scene->setContent(shared.get());
}

TEST_F(GameSceneTest, SpellSlotsShowTheStaffsSpellsAndRoundedCosts) {
    struct Case {
        const char* name;
        const char* staff;
        float cost;
        const char* second;
        std::array<std::string, 2> icons;
        std::array<int, 2> costs;
    };
    // A cost is shown as the nearest whole number with halves going up: 2.5 gives 3 and 2.4 gives
    // 2. In the last row the icon's name is still built from the missing spell's id, while its
    // cost is 0.
    const Case cases[] = {
        {"no staff", "", 3, "globus_ignis", {"", ""}, {0, 0}},
        {"unknown staff", "baston_nadie", 3, "globus_ignis", {"", ""}, {0, 0}},
        {"2.5 shows 3",
         "baston_roble",
         2.5f,
         "globus_ignis",
         {"hechizo_globus_ignis", "hechizo_globus_ignis"},
         {3, 3}},
        {"2.4 shows 2",
         "baston_roble",
         2.4f,
         "globus_ignis",
         {"hechizo_globus_ignis", "hechizo_globus_ignis"},
         {2, 2}},
        {"second spell missing", "baston_roble", 3, "nada", {"hechizo_globus_ignis", "hechizo_nada"}, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so the cost and second spell of one do not reach the next. It
        // ends with the loop's pass, which is why the scene gets the shared content back before
        // that.
        GameContent content = *shared;
        content.spells["globus_ignis"].coste = c.cost;
        content.staffs["baston_roble"].hechizo_2 = c.second;
        scene->setContent(&content);
        start("1-1", "jugador");
        // Written straight into the inventory, so that even a staff the content does not know can
        // be held.
        player().inventory.staff = c.staff;
        const HudInfo info = scene->hudInfo(nullptr, nullptr);
        EXPECT_EQ(info.spellIcons, c.icons);
        EXPECT_EQ(info.spellCosts, c.costs);
        scene->setContent(shared.get());
    }
}

TEST_F(GameSceneTest, TheSavingIndicatorsDotsFollowTheSceneClock) {
    struct Case {
        double clock;
        double savingTime;
        bool failed;
        const char* text;
    };
    // The three clocks lie within one second and take the text from one dot to three. A failure
    // replaces the text for as long as savingTime lasts, and at 0 nothing is shown in either case.
    const Case cases[] = {{10.0, 1.0, false, "Guardando."},        {10.4, 1.0, false, "Guardando.."},
                          {10.7, 1.0, false, "Guardando..."},      {10.0, 0.0, false, ""},
                          {10.4, 1.0, true, "No se pudo guardar"}, {10.4, 0.0, true, ""}};
    for (const Case& c : cases) {
        scene->clock = c.clock;
        scene->savingTime = c.savingTime;
        scene->savingFailed = c.failed;
        EXPECT_EQ(scene->savingText(), c.text) << c.clock << (c.failed ? " failed" : "");
    }
}

TEST_F(GameSceneTest, TheBannerHidesWhileTheInventoryIsOpen) {
    EXPECT_TRUE(scene->showsLevelBanner());
    scene->inventoryOpen = true;
    EXPECT_FALSE(scene->showsLevelBanner());
}

// ---------------------------------------------------------------- drawing

using Rgb = std::array<int, 3>;

// The scene drawn on a 320 x 180 software renderer with the content's art.
struct SceneScreen {
    // The members are created in this order and each needs the one before it: the renderer draws
    // into the surface, and the library makes its textures with the renderer.
    SDL_Surface* surface = SDL_CreateSurface(320, 180, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SpriteLibrary library{renderer};
    bool built = false;

    // An expectation does not stop the test from inside a constructor, so the outcome is kept in
    // built, which each drawing test asserts before it goes on.
    explicit SceneScreen(const GameContent& content) {
        EXPECT_NE(renderer, nullptr) << SDL_GetError();
        std::vector<std::string> errors;
        built = renderer != nullptr && library.build(content.assets, errors);
    }
    // Runs the creation backwards. The library itself is destroyed only after this body, so its
    // sprites have to be cleared by hand before the renderer goes.
    ~SceneScreen() {
        library.sprites.clear(); // the textures go while the renderer lives
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_DestroySurface(surface);
    }
    // Two copies would destroy the same renderer and surface, so copying is ruled out.
    SceneScreen(const SceneScreen&) = delete;
    SceneScreen& operator=(const SceneScreen&) = delete;

    // Clears to (1, 2, 3), then the scene draws itself.
    void draw(const GameScene& scene) {
        // An almost black colour that is not black: a pixel nobody drew on can be told from one
        // the fade has covered.
        SDL_SetRenderDrawColor(renderer, 1, 2, 3, 255);
        SDL_RenderClear(renderer);
        scene.render(library, renderer);
        // SDL may hold drawing commands back in a queue; without the flush, pixel could read the
        // surface before they are carried out.
        SDL_FlushRenderer(renderer);
    }
    Rgb pixel(int x, int y) const {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
        return {r, g, b};
    }
};

TEST_F(GameSceneTest, TheSceneDrawsThePlayerAndTheFadeCoversIt) {
    SceneScreen screen(*shared);
    ASSERT_TRUE(screen.built);
    start("1-1", "jugador");
    scene->levelClock = 100; // no banner over the middle
    scene->savingTime = 1;
    const Box& b = player().box;
    // The middle of the player's box on the screen: world position minus the camera's.
    const int px = static_cast<int>(b.x + b.w / 2 - scene->camera.x());
    const int py = static_cast<int>(b.y + b.h / 2 - scene->camera.y());
    // The world drawing puts the player there (here the missing-art square,
    // as this small content has no player sprite): something other than
    // the cleared screen within the player's 16-pixel frame.
    screen.draw(*scene);
    bool drawn = false;
    // Looks at a square of 25 x 25 pixels around that point and stops at the first pixel that is
    // not the cleared colour.
    for (int y = py - 12; y <= py + 12 && !drawn; ++y) {
        for (int x = px - 12; x <= px + 12 && !drawn; ++x) drawn = screen.pixel(x, y) != Rgb{1, 2, 3};
    }
    EXPECT_TRUE(drawn);
    scene->fade = 1;
    // Puts the fade-out at its very end without running steps, where the cover has to be
    // completely black.
    scene->fadeClock = kFadeSeconds;
    screen.draw(*scene);
    EXPECT_EQ(screen.pixel(px, py), (Rgb{0, 0, 0})) << "black at the end of the fade-out";
    scene->fade = 0;
    // An id the content does not have. Drawing must give up before the first pixel, so the cleared
    // colour is still there.
    scene->levelId = "9-9";
    screen.draw(*scene);
    EXPECT_EQ(screen.pixel(px, py), (Rgb{1, 2, 3})) << "nothing without the level";
}

// The arrow over Aren asks for a nail at the Heart, and only there: standing
// at a door, a note, a cauldron or a closed chest draws none.
TEST_F(GameSceneTest, TheUpArrowShowsOnlyWhileANailIsReadyAtTheHeart) {
    SceneScreen screen(*shared);
    ASSERT_TRUE(screen.built);
    // The same colour as the palette entry A in sceneFixture; the two have to be changed together.
    const Rgb arrowColour{0x12, 0xab, 0x34};
    EnemyType heart;
    heart.comportamiento = EnemyBehavior::Heart;
    heart.vida = 300;
    heart.caja_ancho = 32;
    heart.caja_alto = 32;
    heart.subida = 3; // at home, not yet risen for the last strike
    struct Case {
        const char* what;
        const char* level;
        int column, row;
        bool heart, nail, arrow;
    };
    // Only the first row has both the Heart and a nail. The second takes the nail away, and the
    // others keep the nail but replace the Heart with something Up can be used on.
    const Case cases[] = {
        {"at the Heart with a nail", "1-2", 14, 1, true, true, true},
        {"at the Heart with no nail", "1-2", 14, 1, true, false, false},
        {"at a note", "1-1", 1, 0, false, true, false},
        {"at a door", "1-1", 2, 0, false, true, false},
        {"at a cauldron", "1-2", 10, 1, false, true, false},
        {"at a closed chest", "1-2", 20, 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.level, "jugador");
        scene->levelClock = 100; // no banner
        // The Heart is placed two columns to the right of where the player will stand, and its
        // stage is set by hand instead of fighting up to it.
        if (c.heart) scene->room.addEnemy("corazon", heart, 16, c.row).stage = 3;
        if (c.nail) player().inventory.addKeyItem("clavo_i");
        scene->teleport(c.column, c.row);
        // Settles the rule before the drawing, so a wrong count below points at the drawing and
        // not at the condition for it.
        ASSERT_EQ(scene->room.nailReady(), c.arrow);
        screen.draw(*scene);
        int arrowPixels = 0;
        for (int y = 0; y < 180; ++y) {
            // Each match adds 1 to the count, so a fully visible 3 x 3 arrow gives 9, and a
            // clipped or doubled one gives another number.
            for (int x = 0; x < 320; ++x) arrowPixels += screen.pixel(x, y) == arrowColour;
        }
        EXPECT_EQ(arrowPixels, c.arrow ? 9 : 0);
        // Its middle: centred over Aren, its foot 3 pixels above his head,
        // on the screen in every case, so an absent arrow was not just drawn
        // off it.
        const Box& box = player().box;
        // Half the arrow's width, 1.5, is taken from the box's centre to find its left edge, and
        // one pixel is added to reach the middle column. The row does the same with the gap of 3
        // and the height of 3.
        const int x = static_cast<int>(std::floor(box.x + box.w / 2 - 1.5f - scene->camera.x())) + 1;
        const int y = static_cast<int>(std::floor(box.y - 3 - 3 - scene->camera.y())) + 1;
        // The middle has to be at least one pixel inside the screen on all sides, so that the
        // whole arrow would fit.
        ASSERT_TRUE(x > 0 && x < 319 && y > 0 && y < 179) << x << ", " << y;
        if (c.arrow) {
            EXPECT_EQ(screen.pixel(x, y), arrowColour);
        }
    }
}

} // namespace
} // namespace velmor
