/*
 * Runs the whole App on a small content fixture, with a hand-moved clock, a recorder in place of
 * message boxes and its files in a temporary folder. Tests drive it by single scene steps through
 * press or by whole passes through frame, then read the scene, the log, the settings file and the
 * stored saves. Storing a save moves the one before it into the backup, and many tests use this:
 * they store the text "marca" first, and finding it still as the save means nothing was written,
 * while finding it as the backup means exactly one write.
 */
#include "app/App.h"

#include "content/GameContentTestAssets.h"
#include "foundation/Settings.h"
#include "foundation/TextFile.h"
#include "persistence/AccountStore.h"
#include "persistence/SaveData.h"
#include "support/StoreFaults.h"
#include "support/TestSupport.h"

#include <SDL3/SDL.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;

// One message box the App asked for. hasParent keeps just whether a window was given, which tells
// the content error box from the fatal ones.
struct Box {
    std::string title;
    std::string text;
    bool hasParent = false;
};
// Shared by the whole program, so SetUp empties it before each test, and a test that makes several
// failing Apps clears it itself.
std::vector<Box> gBoxes;

// Takes the place of the real message box, which would open on the screen and wait for somebody to
// close it.
void recordBox(const char* title, const std::string& text, SDL_Window* parent) {
    gBoxes.push_back({title, text, parent != nullptr});
}

std::uint64_t gNow = 0; // nanoseconds
// The App's clock for the tests. Time stands still until a test adds to gNow, so the number of
// steps due in a frame follows from the test and not from the machine.
std::uint64_t fakeTicks() {
    return gNow;
}

constexpr std::uint64_t kNanos = 1000000000;

// Null removes the variable instead of setting it to nothing, which lets TearDown bring back a
// state in which it was not set at all.
void setHome(const char* value) {
    if (!value) {
        unsetenv("XDG_DATA_HOME");
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME");
        return;
    }
    // SDL keeps its own copy of the environment, so both copies are set.
    setenv("XDG_DATA_HOME", value, 1);
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", value, true);
}

// Each test runs the App against the small content fixture, with the
// preferences folder (settings, log, accounts) in its own temporary folder.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value has to be read before setHome overwrites it. The new home must be set
        // before an App or a store is made, since the preferences folder lies below it.
        if (const char* old = std::getenv("XDG_DATA_HOME")) savedHome = old;
        setHome(pathToUtf8(test::tempDir() / "home").c_str());
        gBoxes.clear();
        gNow = 0;
    }
    // An empty savedHome means the variable did not exist, so it is removed again rather than left
    // pointing at the test's folder.
    void TearDown() override { setHome(savedHome ? savedHome->c_str() : nullptr); }

    static fs::path prefs() { return test::tempDir() / "home" / "Velmoria" / "Velmoria"; }

    // Builds an App that has not started yet. The replacements must be in place before init, which
    // may already show a box, and tests that need other settings, such as a shorter busy timeout,
    // change them between makeApp and init.
    std::unique_ptr<App> makeApp(bool finalMode = false) {
        fs::remove_all(test::tempDir() / "assets"); // files an earlier App of the test had
        root = fixture.write();
        auto app = std::make_unique<App>();
        app->assetsFolder = root;
        app->showMessageBox = recordBox;
        app->ticks = fakeTicks;
        app->accounts.cost = {8, 1}; // cheap hashing for test accounts
        app->finalMode = finalMode;
        return app;
    }
    // For tests whose subject comes after start-up. It also checks that no box was shown, so
    // damage to the fixture is reported here and not as an odd failure later on.
    std::unique_ptr<App> started(bool finalMode = false) {
        auto app = makeApp(finalMode);
        EXPECT_TRUE(app->init());
        EXPECT_TRUE(gBoxes.empty());
        return app;
    }
    // Creates the account in the App's own store and hands it to the title, without going through
    // the form. A name can be used once per home folder, so a test that signs up in several rounds
    // needs another name or an emptied folder.
    static Account signUp(App& app, const std::string& name = "Aren") {
        Account account;
        EXPECT_EQ(app.accounts.createAccount(name, "secreto1", account), AccountStore::Result::Ok);
        app.title.signIn(account);
        return account;
    }
    // An account made before the App starts, remembered by the settings.
    static Account remembered(const std::string& name = "Aren") {
        // A store of its own writes the account before an App exists and closes at the end of the
        // function. The account's id in sesion is what the App finds at start-up.
        AccountStore store(AccountStore::HashCost{8, 1});
        std::string error;
        EXPECT_TRUE(store.open(accountsDatabaseFile(), error)) << error;
        Account account;
        EXPECT_EQ(store.createAccount(name, "secreto1", account), AccountStore::Result::Ok);
        Settings settings;
        settings.sesion = account.id;
        EXPECT_TRUE(saveSettings(settingsFile(), settings));
        return account;
    }

    // Aren remembered by the settings, with a save at 14-1 and a backup.
    static Account rememberedWithSave() {
        const Account aren = remembered();
        AccountStore store(AccountStore::HashCost{8, 1});
        std::string error;
        EXPECT_TRUE(store.open(accountsDatabaseFile(), error)) << error;
        EXPECT_TRUE(store.saveGame(aren.id, saveText("14-1", "caida")));
        // The second call moves the first text into the backup, so save and backup hold the same
        // text.
        EXPECT_TRUE(store.saveGame(aren.id, saveText("14-1", "caida")));
        return aren;
    }

    // Reads the whole log anew at each call, so lines written since the last call are included. If
    // there is no log the text is empty.
    static std::string logText() {
        std::ifstream in(prefs() / "registro.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool logged(const std::string& part) { return logText().find(part) != std::string::npos; }

    static Settings settingsOnDisk() {
        Settings settings;
        std::string message;
        EXPECT_TRUE(loadSettings(settingsFile(), settings, message)) << message;
        return settings;
    }

    // Runs one scene step with exactly these actions down; without arguments it is a step with no
    // key pressed. It goes straight to updateScenes, past the clock and the event queue, so gNow
    // plays no part.
    static void press(App& app, std::initializer_list<Action> actions = {}) {
        ActionFlags flags{};
        for (const Action a : actions) flags[static_cast<std::size_t>(a)] = true;
        app.input.simulate(flags);
        app.updateScenes(kStepSeconds);
    }
    // Steps the cutscene on screen with Esc, which ends it at once.
    static void skipCutscene(App& app) {
        // An ASSERT leaves just this helper and not the test that called it, which is why callers
        // check the scene again afterwards.
        ASSERT_EQ(app.scene, SceneMode::Cutscene);
        press(app);
        press(app, {Action::Back});
    }

    // When there is no save or it cannot be parsed, the failure is noted and a SaveData comes back
    // all the same, so the caller's own checks can still run.
    static SaveData parsed(const SaveRead& read) {
        SaveData data;
        std::string error;
        EXPECT_TRUE(read.found()) << ::testing::PrintToString(read);
        if (read.found()) {
            EXPECT_TRUE(parseSave(read.value, data, error)) << error;
        }
        return data;
    }
    // The text of a valid save for a level and spawn, made by the game's own serializer, so it
    // stays readable when the format changes.
    static std::string saveText(const std::string& level, const std::string& spawn, double playTime = 0,
                                bool atChoice = false) {
        SaveData data;
        data.mapLevel = level;
        data.spawn = spawn;
        data.playTime = playTime;
        data.atChoice = atChoice;
        return serializeSave(data);
    }

    test::AssetsFixture fixture;
    fs::path root;
    std::optional<std::string> savedHome;
};

// ---------------------------------------------------------------------------
// Start-up and shut-down

TEST_F(AppTest, InitSetsUpTheWindowAndHandsTheContentToEveryScene) {
    auto app = started();
    EXPECT_TRUE(app->sdlReady);
    EXPECT_EQ(app->logPath, prefs() / "registro.txt");
    int w = 0, h = 0;
    SDL_GetWindowSize(app->window, &w, &h);
    // The view is 320 x 180 and the default scale 4. The logical size of 640 x 360 is twice the
    // view, and the render scale of 2 brings the scenes back to view coordinates.
    EXPECT_EQ(w, 4 * 320);
    EXPECT_EQ(h, 4 * 180);
    int lw = 0, lh = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    ASSERT_TRUE(SDL_GetRenderLogicalPresentation(app->renderer, &lw, &lh, &mode));
    EXPECT_EQ(lw, 640);
    EXPECT_EQ(lh, 360);
    EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_INTEGER_SCALE);
    float sx = 0, sy = 0;
    SDL_GetRenderScale(app->renderer, &sx, &sy);
    EXPECT_EQ(sx, 2.0f);
    EXPECT_EQ(sy, 2.0f);

    ASSERT_NE(app->content, nullptr);
    EXPECT_EQ(app->content->levels.size(), 3u);
    // The scenes hold plain pointers to the content and the accounts the App owns, so each has to
    // point at that very object and not at an equal one.
    EXPECT_EQ(app->title.content, app->content.get());
    EXPECT_EQ(app->game.content, app->content.get());
    EXPECT_EQ(app->cutscene.content, app->content.get());
    EXPECT_EQ(app->choice.content, app->content.get());
    EXPECT_EQ(app->title.accounts, &app->accounts);
    EXPECT_EQ(app->title.sink, &app->audio);
    EXPECT_EQ(app->game.sink, &app->audio);
    EXPECT_TRUE(app->accounts.isOpen());
    EXPECT_EQ(app->scene, SceneMode::Title);
    EXPECT_EQ(static_cast<int>(app->title.page), 0) << "no account: the welcome page";
    EXPECT_EQ(app->appliedScale, 4);
    EXPECT_EQ(app->appliedFullscreen, 0);

    const std::string log = logText();
    // rfind with position 0 can match just at the start, so this asks that the version is the very
    // first line of the log.
    EXPECT_EQ(log.rfind("Velmoria 0.12.0-beta.1\n", 0), 0u);
    EXPECT_NE(log.find("Cuentas en " + pathToUtf8(prefs() / "partidas.db") + "\n"), std::string::npos);
    // The sprite count is taken from the App, so adding a sprite to the fixture does not break the
    // test, while the 3 levels are fixed.
    const std::string summaryTail = ", " + std::to_string(app->sprites->spriteCount()) +
                                    " sprites y 3 niveles desde " + pathToUtf8(root) + "\n";
    EXPECT_NE(log.find(summaryTail), std::string::npos) << log;
    EXPECT_NE(log.find(" SDL 3."), std::string::npos);
    EXPECT_NE(log.find(", renderer: "), std::string::npos);
}

TEST_F(AppTest, ShutDownQuitsSdlAndClosesTheLog) {
    {
        auto app = started();
        // The App is destroyed at the end of this block with a game begun, so shutting down from
        // play is covered and not just from the title.
        app->beginNewGame();
    }
    EXPECT_EQ(SDL_WasInit(0), 0u);
    const std::string before = logText();
    // A message sent after the App is gone must not reach its log file any more; the file keeps
    // the text it had.
    SDL_Log("después del cierre");
    EXPECT_EQ(logText(), before);
}

TEST_F(AppTest, ErrorBoxTexts) {
    const fs::path log = "/tmp/velmoria/registro.txt";
    std::vector<std::string> three = {"a.cfg:1:1: uno", "b.cfg:2:1: dos", "c.cfg:3:1: tres"};
    EXPECT_EQ(contentErrorBoxText(three, log),
              "a.cfg:1:1: uno\nb.cfg:2:1: dos\nc.cfg:3:1: tres\n\nRegistro: /tmp/velmoria/registro.txt\n");
    EXPECT_EQ(contentErrorBoxText(three, {}), "a.cfg:1:1: uno\nb.cfg:2:1: dos\nc.cfg:3:1: tres\n");

    struct Case {
        std::size_t count;
        std::string tail;
    };
    // The box shows 15 lines. With exactly 15 there is no closing line, with 16 it speaks of 1
    // more and with 40 of 25 more, so the count is what was left out and not the total.
    const std::vector<Case> cases = {
        {15, ""},
        {16, "\xE2\x80\xA6 y 1 más (ver la consola)\n"},
        {40, "\xE2\x80\xA6 y 25 más (ver la consola)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        std::string shown;
        for (std::size_t i = 0; i < c.count; ++i) {
            errors.push_back("línea " + std::to_string(i));
            if (i < kErrorBoxLines) shown += errors.back() + "\n";
        }
        EXPECT_EQ(contentErrorBoxText(errors, {}), shown + c.tail) << c.count;
        EXPECT_EQ(contentErrorBoxText(errors, log), shown + c.tail + "\nRegistro: " + pathToUtf8(log) + "\n");
    }

    // Unlike the content text, the fatal text has no line break at its end, and without a log path
    // the message stands alone.
    EXPECT_EQ(fatalBoxText("No se pudo crear la ventana: x", log),
              "No se pudo crear la ventana: x\n\nRegistro: /tmp/velmoria/registro.txt");
    EXPECT_EQ(fatalBoxText("No se pudo crear la ventana: x", {}), "No se pudo crear la ventana: x");
}

TEST_F(AppTest, ContentErrorsAreAllLoggedAndTheFirstFifteenBoxed) {
    // Forty broken sprites, so that the list of errors is sure to be longer than the 15 lines of
    // the box.
    for (int i = 0; i < 40; ++i) fixture.files["sprites/roto" + std::to_string(i) + ".spr"] = "basura\n";
    auto app = makeApp();
    GameContent probe;
    std::vector<std::string> expected;
    // Loading the same files directly gives the full list of errors in order. The box is compared
    // with its first 15 lines and the log with all of them, so the wording of single errors is not
    // repeated here.
    ASSERT_FALSE(loadGameContent(fixture.write(), probe, expected));
    ASSERT_GT(expected.size(), kErrorBoxLines);

    EXPECT_FALSE(app->init());
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].title, "Velmoria: assets con errores");
    EXPECT_TRUE(gBoxes[0].hasParent) << "the content box belongs to the game window";
    std::string shown;
    for (std::size_t i = 0; i < kErrorBoxLines; ++i) shown += expected[i] + "\n";
    EXPECT_EQ(gBoxes[0].text, shown + "\xE2\x80\xA6 y " + std::to_string(expected.size() - kErrorBoxLines) +
                                  " más (ver la consola)\n\nRegistro: " + pathToUtf8(app->logPath) + "\n");
    for (const std::string& line : expected) EXPECT_TRUE(logged(" " + line + "\n")) << line;
    // A failed start leaves no content behind, and destroying such an App must still quit SDL.
    EXPECT_EQ(app->content, nullptr);
    app.reset();
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

TEST_F(AppTest, SdlAndRendererFailuresShowTheFatalBoxWithoutAParent) {
    struct Case {
        const char* hint;
        const char* prefix;
        bool sdlReady;
    };
    // A driver name that does not exist makes one start-up stage fail at a time. Without a video
    // driver SDL itself does not start; without a renderer SDL is already up, which is why
    // sdlReady differs.
    const std::vector<Case> cases = {
        {SDL_HINT_VIDEO_DRIVER, "No se pudo iniciar SDL: ", false},
        {SDL_HINT_RENDER_DRIVER, "No se pudo crear el renderer: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        gBoxes.clear();
        SDL_SetHintWithPriority(c.hint, "ninguno", SDL_HINT_OVERRIDE);
        auto app = makeApp();
        EXPECT_FALSE(app->init());
        // Taken back at once, because a hint belongs to SDL as a whole and would make the next
        // round fail at the wrong stage.
        SDL_ResetHint(c.hint);
        EXPECT_EQ(app->sdlReady, c.sdlReady);
        ASSERT_EQ(gBoxes.size(), 1u);
        EXPECT_EQ(gBoxes[0].title, "Velmoria");
        EXPECT_FALSE(gBoxes[0].hasParent);
        const std::string& text = gBoxes[0].text;
        EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << text;
        // The box text is the message followed by this tail. Cutting the tail off gives the
        // message, which must also stand in the log as a line of its own.
        const std::string tail = "\n\nRegistro: " + pathToUtf8(app->logPath);
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        EXPECT_TRUE(logged(" " + text.substr(0, text.size() - tail.size()) + "\n"));
        app.reset();
        EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL is quit after a failure too";
    }
}

TEST_F(AppTest, SettingsErrorsAreLoggedAndTheRestApplies) {
    // The key ruido makes the file faulty while escala is valid, so scale 2 still counts: a window
    // of 2 * 320 by 2 * 180.
    test::writeFile(fs::path("home") / "Velmoria" / "Velmoria" / "ajustes.cfg", "escala = 2\nruido = 1\n");
    auto app = started();
    EXPECT_TRUE(logged("Ajustes con errores, se usan los de por defecto: ")) << logText();
    EXPECT_EQ(app->title.settings.escala, 2);
    int w = 0, h = 0;
    SDL_GetWindowSize(app->window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
}

TEST_F(AppTest, AnUnreadableAccountsDatabaseDoesNotStopTheGame) {
    for (const bool finalMode : {false, true}) {
        SCOPED_TRACE(finalMode);
        // Opening a folder as a database fails for certain on any machine. Both start modes are
        // tried, since either must reach its first scene without accounts.
        fs::create_directories(prefs() / "partidas.db"); // a folder where the file should be
        auto app = started(finalMode);
        EXPECT_FALSE(app->accounts.isOpen());
        EXPECT_EQ(app->title.accounts, &app->accounts);
        EXPECT_TRUE(
            logged("No se pudo abrir la base de datos " + pathToUtf8(prefs() / "partidas.db") + ": "));
        EXPECT_TRUE(logged(" sprites y 3 niveles desde "));
        EXPECT_EQ(app->scene, finalMode ? SceneMode::Choice : SceneMode::Title);
    }
}

TEST_F(AppTest, TheRememberedAccountIsSignedInOrForgotten) {
    // The App of the inner block is gone before the settings are written again, so the second one
    // starts from the stale file alone.
    const Account aren = remembered();
    {
        auto app = started();
        ASSERT_TRUE(app->title.account.has_value());
        EXPECT_EQ(app->title.account->name, "Aren");
        EXPECT_EQ(static_cast<int>(app->title.page), 3) << "the main menu";
        EXPECT_TRUE(logged("Sesión recordada: Aren\n"));
    }
    Settings stale;
    // An id that no account has. The volume of 2 is there to show that forgetting the account
    // rewrites the file without losing the other settings.
    stale.sesion = aren.id + 5;
    stale.volumen_musica = 2;
    ASSERT_TRUE(saveSettings(settingsFile(), stale));
    auto app = started();
    EXPECT_FALSE(app->title.account.has_value());
    EXPECT_EQ(app->title.settings.sesion, 0);
    const Settings onDisk = settingsOnDisk();
    EXPECT_EQ(onDisk.sesion, 0) << "the file is rewritten without the stale id";
    EXPECT_EQ(onDisk.volumen_musica, 2);
}

// ---------------------------------------------------------------------------
// The title's results and the game's requests

TEST_F(AppTest, NewGamePlaysThePrologueFirstAndSavesWhenTheGameBegins) {
    auto app = started();
    const Account aren = signUp(*app);
    app->handleTitleResult(TitleResult::NewGame);
    EXPECT_EQ(app->scene, SceneMode::Cutscene);
    EXPECT_EQ(app->purpose, CutscenePurpose::Prologue);
    ASSERT_NE(app->cutscene.cutscene, nullptr);
    EXPECT_EQ(app->cutscene.cutscene->id, "prologo");
    EXPECT_FALSE(app->begun);
    // An empty SaveRead stands for an account that has no save, which is not the same as one that
    // could not be read.
    EXPECT_EQ(app->accounts.loadGame(aren.id), SaveRead{}) << "nothing is saved during the prologue";

    skipCutscene(*app);
    EXPECT_EQ(app->scene, SceneMode::Game);
    EXPECT_TRUE(app->begun);
    EXPECT_EQ(app->game.levelId, "1-1");
    EXPECT_EQ(parsed(app->accounts.loadGame(aren.id)).mapLevel, "1-1");
    // The first save of a new game is made when play begins, and it shows the saving sign like a
    // later one.
    EXPECT_EQ(app->game.savingTime, kSavingIndicatorSeconds);
}

TEST_F(AppTest, NewGameWithoutAPrologueStartsAtOnce) {
    auto app = started();
    // Loading requires it; taken out afterwards to see that the App copes.
    app->content->cutscenes.erase("prologo");
    const Account aren = signUp(*app);
    app->handleTitleResult(TitleResult::NewGame);
    EXPECT_EQ(app->scene, SceneMode::Game);
    EXPECT_TRUE(app->begun);
    EXPECT_TRUE(app->accounts.loadGame(aren.id).found());
}

TEST_F(AppTest, TitleResultsQuitApplyOrSignOut) {
    auto app = started();
    const Account aren = signUp(*app);
    // Leaves a begun game in memory behind the title, which is the state in which a wrong save
    // would be possible.
    app->beginNewGame();
    app->openTitle();
    ASSERT_TRUE(app->accounts.saveGame(aren.id, "marca"));
    app->running = true;

    app->handleTitleResult(TitleResult::None);
    EXPECT_TRUE(app->running);
    EXPECT_EQ(app->scene, SceneMode::Title);

    app->title.settings.volumen_efectos = 3;
    app->handleTitleResult(TitleResult::SettingsChanged);
    EXPECT_EQ(settingsOnDisk().volumen_efectos, 3);

    app->title.settings.volumen_general = 1;
    app->handleTitleResult(TitleResult::SignedOut);
    // Signing out also drops the game in memory, since it belonged to the account that left, and
    // writes the settings as a change does.
    EXPECT_FALSE(app->begun);
    EXPECT_EQ(settingsOnDisk().volumen_general, 1);

    // Set again because signing out cleared it; without a begun game the check below would prove
    // nothing about quitting.
    app->begun = true;
    app->handleTitleResult(TitleResult::Quit);
    EXPECT_FALSE(app->running);
    EXPECT_EQ(app->accounts.loadGame(aren.id), test::foundSave("marca")) << "the title's quit saves nothing";
}

TEST_F(AppTest, SavingNeedsAnAccountABegunGameAndNeitherFinalNorEndingMode) {
    auto app = started();
    const Account aren = signUp(*app);
    app->beginNewGame();
    struct Case {
        const char* name;
        bool signedIn, begun, finalMode, endingMode;
        bool saves;
    };
    // The first row has everything saving needs and each other row breaks a single condition, so a
    // failing row names the condition that is no longer checked.
    const std::vector<Case> cases = {
        {"all set", true, true, false, false, true},
        {"nobody signed in", false, true, false, false, false},
        {"no game begun", true, false, false, false, false},
        {"--final", true, true, true, false, false},
        {"ending levels", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the marker back before each row. A save that goes through replaces it and starts
        // the saving sign; a refused one leaves both as they are.
        ASSERT_TRUE(app->accounts.saveGame(aren.id, "marca"));
        app->title.account.reset();
        if (c.signedIn) app->title.account = aren;
        app->begun = c.begun;
        app->finalMode = c.finalMode;
        app->game.endingMode = c.endingMode;
        app->game.savingTime = 0;
        app->saveGame();
        EXPECT_EQ(app->accounts.loadGame(aren.id) != test::foundSave("marca"), c.saves);
        EXPECT_EQ(app->game.savingTime, c.saves ? kSavingIndicatorSeconds : 0);
    }
}

TEST_F(AppTest, TheGamesRequestsAreReadAndClearedAfterEveryStep) {
    auto app = started();
    const Account aren = signUp(*app);
    app->beginNewGame();

    ASSERT_TRUE(app->accounts.saveGame(aren.id, "marca"));
    // One request gives one save: the marker moves to the backup. If the request were not cleared,
    // or were handled twice, a second save would push the marker out of the backup too.
    app->game.saveRequest = true;
    press(*app);
    EXPECT_FALSE(app->game.saveRequest);
    EXPECT_EQ(app->accounts.loadBackup(aren.id), test::foundSave("marca")) << "saved exactly once";

    ASSERT_TRUE(app->accounts.saveGame(aren.id, "marca"));
    // The name of an ending counts just in the ending levels. Here it is cleared and logged, but
    // neither the scene nor the stored save changes.
    app->game.endingName = "epilogo_a";
    press(*app);
    EXPECT_EQ(app->game.endingName, "");
    EXPECT_EQ(app->scene, SceneMode::Game) << "an exit to the end outside the ending levels is ignored";
    EXPECT_EQ(app->accounts.loadGame(aren.id), test::foundSave("marca"))
        << "and it must not restore or save anything";
    EXPECT_TRUE(logged("Salida del final 'epilogo_a' fuera de los niveles del final; no se hace nada"));

    // Taking the staff opens the choice and saves at once, so a player who stops there comes back
    // to the choice.
    app->game.room.staffTaken = true;
    press(*app);
    EXPECT_FALSE(app->game.room.staffTaken);
    EXPECT_EQ(app->scene, SceneMode::Choice);
    EXPECT_TRUE(app->keptSave.atChoice);
    EXPECT_TRUE(parsed(app->accounts.loadGame(aren.id)).atChoice) << "the choice is saved as it opens";

    // The scene is set back by hand, and the marker is stored again to count the one save that
    // leaving the game makes.
    app->scene = SceneMode::Game;
    ASSERT_TRUE(app->accounts.saveGame(aren.id, "marca"));
    app->game.quitRequest = true;
    press(*app);
    EXPECT_FALSE(app->game.quitRequest);
    EXPECT_EQ(app->scene, SceneMode::Title);
    EXPECT_TRUE(app->title.fromGame);
    EXPECT_EQ(app->accounts.loadBackup(aren.id), test::foundSave("marca"));
}

TEST_F(AppTest, FailuresToWriteAreLoggedAndPlayGoesOn) {
    auto app = started();
    app->beginNewGame();
    // The failure is shown for a time of its own and with its own text, so the player does not
    // take it for the ordinary saving sign.
    app->title.account = Account{999, "Nadie"}; // no such row: the store refuses the save
    app->game.savingTime = 0;
    app->saveGame();
    EXPECT_TRUE(logged("No se pudo guardar la partida de Nadie\n"));
    EXPECT_EQ(app->game.savingTime, kSaveFailedSeconds) << "a failed save is shown, not only logged";
    EXPECT_TRUE(app->game.savingFailed);
    EXPECT_EQ(app->game.savingText(), "No se pudo guardar");
    signUp(*app);
    app->saveGame();
    EXPECT_FALSE(app->game.savingFailed) << "the next save that works clears it";
    EXPECT_EQ(app->game.savingTime, kSavingIndicatorSeconds);

    // A folder with the file's name makes the write fail. The new volume must still reach the
    // audio, since applying the settings does not depend on storing them.
    fs::create_directories(prefs() / "ajustes.cfg"); // a folder where the file should be
    app->title.settings.volumen_musica = 0;
    app->handleTitleResult(TitleResult::SettingsChanged);
    EXPECT_TRUE(logged("No se pudieron guardar los ajustes en " + pathToUtf8(settingsFile()) + "\n"));
    EXPECT_EQ(app->audio.musicGain, 0) << "the settings still apply for this run";
}

TEST_F(AppTest, TheAssetPollReloadsOnChangesAndKeepsTheOldContentOnErrors) {
    auto app = started();
    app->watcher.watch(root, {".lvl", ".pal"});
    const fs::path level = root / "levels" / "1-1.lvl";
    // Moves the file's time on by an hour without touching its text, so the watcher sees a change
    // even when the file was written a moment ago.
    const auto touch = [](const fs::path& file) {
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::hours(1));
    };

    touch(level);
    // The poll adds up the time it is given: 0.2 s is too little, and 0.1 s more reaches the 0.3 s
    // at which the files are looked at.
    app->pollAssets(0.2);
    EXPECT_FALSE(logged("Contenido recargado")) << "polled only every 0.3 s";
    const GameContent* before = app->content.get();
    app->pollAssets(0.1);
    EXPECT_NE(app->content.get(), before);
    EXPECT_TRUE(logged("Contenido recargado (" + std::to_string(app->sprites->spriteCount()) +
                       " sprites, 3 niveles)\n"));
    EXPECT_FALSE(app->reloadFailed);
    EXPECT_EQ(app->reloadFlash, kReloadFlashSeconds);
    app->update(kStepSeconds);
    EXPECT_NEAR(app->reloadFlash, kReloadFlashSeconds - kStepSeconds, 1e-12);

    // A colour that is one digit short. The reload fails as a whole, and the App keeps the very
    // same content object and not a mix of old and new.
    test::writeFile(fs::path("assets") / "palette.pal", "K 00000\n");
    const GameContent* kept = app->content.get();
    app->pollAssets(0.3);
    EXPECT_EQ(app->content.get(), kept);
    EXPECT_TRUE(app->reloadFailed);
    EXPECT_TRUE(logged("La recarga falló; se mantiene la versión anterior:\n"));
    app->render(); // draws the red outline; must not disturb anything
    EXPECT_EQ(app->content.get(), kept);
}

// ---------------------------------------------------------------------------
// Continuing

TEST_F(AppTest, ContinueWithoutASaveStartsANewGameAndSavesNothing) {
    {
        auto app = started();
        // Tried first with nobody signed in and then with an account that has no save. Both start
        // in play at once, without the prologue.
        app->handleTitleResult(TitleResult::Continue);
        EXPECT_EQ(app->scene, SceneMode::Game);
        EXPECT_TRUE(app->begun);
        EXPECT_EQ(app->game.levelId, "1-1");
    }
    auto other = started();
    const Account aren = signUp(*other);
    other->handleTitleResult(TitleResult::Continue);
    EXPECT_EQ(other->scene, SceneMode::Game);
    EXPECT_TRUE(other->begun);
    // Continuing stores nothing at its start, while a new game saves as soon as play begins.
    EXPECT_EQ(other->accounts.loadGame(aren.id), SaveRead{});
}

TEST_F(AppTest, ContinueLoadsTheSaveAndReopensTheChoiceItStoodAt) {
    auto app = started();
    const Account aren = signUp(*app);
    ASSERT_TRUE(app->accounts.saveGame(aren.id, saveText("14-1", "caida", 42.4)));
    app->continueGame();
    EXPECT_EQ(app->scene, SceneMode::Game);
    EXPECT_TRUE(app->begun);
    EXPECT_EQ(app->game.levelId, "14-1");
    EXPECT_TRUE(logged("Partida cargada: nivel 14-1, 42 s de juego\n"));

    for (const bool readOrder : {false, true}) {
        SCOPED_TRACE(readOrder);
        SaveData data;
        data.mapLevel = "1-1";
        data.spawn = "jugador";
        data.atChoice = true;
        if (readOrder) data.notes = {"orden_maestra"};
        ASSERT_TRUE(app->accounts.saveGame(aren.id, serializeSave(data)));
        // With a game begun, continueGame would go on with the one in memory, so the flag is
        // cleared to make it read the database again.
        app->begun = false;
        app->continueGame();
        EXPECT_EQ(app->scene, SceneMode::Choice);
        EXPECT_EQ(app->choice.extraLines, readOrder) << "the extra lines need the note";
        EXPECT_EQ(app->choice.clock, 0);
    }
}

TEST_F(AppTest, ContinueWhileAGameIsBegunReloadsNothing) {
    auto app = started();
    const Account aren = signUp(*app);
    app->beginNewGame();
    app->openTitle();
    // The stored save names another level than the game in memory, so the level found afterwards
    // tells which of the two was used.
    ASSERT_TRUE(app->accounts.saveGame(aren.id, saveText("14-1", "caida")));
    app->continueGame();
    EXPECT_EQ(app->scene, SceneMode::Game);
    EXPECT_EQ(app->game.levelId, "1-1") << "the game in memory goes on";

    // The game in memory remembers that it stood at the choice, so continuing opens the choice
    // again and not the level.
    app->game.atChoice = true;
    app->openTitle();
    app->continueGame();
    EXPECT_EQ(app->scene, SceneMode::Choice);
}

TEST_F(AppTest, AnUnreadableSaveFallsBackToItsBackupAndTheNextSaveKeepsThatBackup) {
    auto app = started();
    const Account aren = signUp(*app);
    const std::string good = saveText("14-1", "caida", 7);
    ASSERT_TRUE(app->accounts.saveGame(aren.id, good));
    // This text cannot be read as a save and pushes the good one into the backup, the state after
    // a save went bad.
    ASSERT_TRUE(app->accounts.saveGame(aren.id, "basura sin versión"));

    app->handleTitleResult(TitleResult::Continue);
    EXPECT_EQ(app->scene, SceneMode::Game);
    EXPECT_TRUE(app->begun);
    EXPECT_EQ(app->game.levelId, "14-1");
    const std::string log = logText();
    EXPECT_NE(log.find("La partida guardada no se pudo leer ("), std::string::npos);
    EXPECT_NE(log.find("); se usa la del guardado anterior\n"), std::string::npos);
    EXPECT_NE(log.find("Partida cargada: nivel 14-1, 7 s de juego\n"), std::string::npos);

    // An ordinary save would move the unreadable text over the good backup. After a fallback the
    // backup has to stay, so that a readable text exists all the time; the save after that one
    // moves texts on as usual.
    app->game.saveRequest = true;
    press(*app);
    EXPECT_EQ(app->accounts.loadBackup(aren.id), test::foundSave(good))
        << "the save after the fallback must keep the readable text as the backup";
    EXPECT_EQ(parsed(app->accounts.loadGame(aren.id)).mapLevel, "14-1");

    app->game.saveRequest = true;
    press(*app);
    EXPECT_EQ(parsed(app->accounts.loadBackup(aren.id)).mapLevel, "14-1") << "saving goes on as usual";
}

TEST_F(AppTest, AnUnreadableSaveWithoutAReadableBackupIsLeftUntouched) {
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup);
        auto app = started();
        // Both rounds use the same home folder, where the name of the first round is already
        // taken, hence a second name.
        const Account aren = signUp(*app, withBackup ? "Mira" : "Aren");
        if (withBackup) {
            ASSERT_TRUE(app->accounts.saveGame(aren.id, "anterior rota"));
        }
        ASSERT_TRUE(app->accounts.saveGame(aren.id, "basura"));

        app->handleTitleResult(TitleResult::Continue);
        EXPECT_EQ(app->scene, SceneMode::Title);
        EXPECT_FALSE(app->begun);
        EXPECT_EQ(app->title.message, "No se puede leer la partida: queda guardada sin tocar");
        EXPECT_TRUE(logged("); tampoco la anterior\n"));
        EXPECT_EQ(app->accounts.loadGame(aren.id), test::foundSave("basura"));
        EXPECT_EQ(app->accounts.loadBackup(aren.id),
                  withBackup ? test::foundSave("anterior rota") : SaveRead{});

        // Just an explicit new game may replace the text that could not be read; continuing left
        // both it and its backup as they were.
        app->handleTitleResult(TitleResult::NewGame);
        skipCutscene(*app);
        EXPECT_EQ(app->scene, SceneMode::Game) << "a new game still works";
        EXPECT_EQ(parsed(app->accounts.loadGame(aren.id)).mapLevel, "1-1");
    }
}

// ---------------------------------------------------------------------------
// Saves and accounts that cannot be read

TEST_F(AppTest, ALockedSaveIsStillOfferedAsAGameWhenTheTitleOpens) {
    struct Case {
        const char* what;
        int timeoutMs;
        bool releasedSoon; // within the timeout
    };
    // In the first round the lock goes after 150 ms, well before the usual timeout, and the save
    // is read. In the second it outlasts a timeout cut to 50 ms, so the title has to mark the save
    // as unreadable and not as missing.
    for (const Case& c : {Case{"shorter than the timeout", kBusyTimeoutMs, true},
                          Case{"longer than the timeout", 50, false}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(test::tempDir() / "home");
        rememberedWithSave();
        auto app = makeApp();
        app->accounts.busyTimeoutMs = c.timeoutMs;
        ASSERT_TRUE(app->init());
        ASSERT_TRUE(app->title.account.has_value());
        const std::string database = test::fileBytes(accountsDatabaseFile());
        {
            test::FileLock lock(accountsDatabaseFile());
            if (c.releasedSoon) lock.releaseAfter(std::chrono::milliseconds(150));
            app->title.open(false);
            EXPECT_EQ(app->title.saveUnreadable, !c.releasedSoon);
            EXPECT_EQ(app->title.labels()[0], "Continuar") << "the save is offered, never \"Jugar\"";
        }
        EXPECT_EQ(test::fileBytes(accountsDatabaseFile()), database);
    }
}

// "Continuar" under another program's lock: the loop goes on drawing and
// stepping the title, one try at the file a step, for the busy timeout in
// all. Frames run on the test's clock, and the lock is let go after a number
// of them, so nothing here hangs on how fast the machine is.
TEST_F(AppTest, ContinueWaitsForALockedSaveAcrossFramesOnceAndWritesNothing) {
    struct Case {
        const char* what;
        int heldSteps; // steps the other program holds the file for
        bool read;     // the wait ends with the save read
    };
    // The busy timeout in steps, at 60 steps a second. The waiting must end after about this many
    // tries.
    constexpr int kStepsInTimeout = kBusyTimeoutMs * 60 / 1000;
    for (const Case& c : {Case{"held for 3 s", 180, true}, Case{"held past the timeout", 900, false}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(test::tempDir() / "home");
        const Account aren = rememberedWithSave();
        auto app = makeApp();
        ASSERT_TRUE(app->init());
        ASSERT_EQ(app->accounts.busyTimeoutMs, kBusyTimeoutMs);
        ASSERT_TRUE(app->title.account.has_value());
        const std::string database = test::fileBytes(accountsDatabaseFile());
        const std::string settings = test::fileBytes(settingsFile());
        app->title.message = "un aviso anterior";

        // Held in an optional so that the loop can let go of the file at a chosen step.
        std::optional<test::FileLock> lock(std::in_place, accountsDatabaseFile());
        app->handleTitleResult(TitleResult::Continue);
        EXPECT_TRUE(app->title.readingSave) << "the first try does not wait";
        EXPECT_EQ(app->title.message, "") << "the waiting line shows in its place";

        // Keys during the wait start nothing.
        press(*app, {Action::Down});
        press(*app, {Action::Accept});
        EXPECT_EQ(app->title.cursor, 0);
        EXPECT_EQ(app->title.page, TitleScene::Page::MainMenu);

        app->running = true;
        app->lastTicks = gNow;
        const double titleTime = app->title.time;
        // Each press was a step and so already a try at the file, so counting starts at 2. The
        // limit of 60 * 60 steps ends the loop after a minute of game time if the wait does not
        // end by itself.
        int steps = 2; // the two presses
        for (; app->title.readingSave && steps < 60 * 60; ++steps) {
            if (steps == c.heldSteps) lock.reset();
            ASSERT_EQ(app->scene, SceneMode::Title);
            // A division of whole numbers gives 16666666 ns, a little less than a step. One more
            // makes it just enough, so each frame runs a step.
            gNow += kNanos / 60 + 1; // one step a frame
            app->frame();
        }
        EXPECT_NEAR(app->title.time - titleTime, (steps - 2) * kStepSeconds, 1e-6)
            << "every frame of the wait stepped the title";
        // In the round that timed out the lock is still held; it has to go before the file is
        // compared and the retry is made. In the other round this does nothing.
        lock.reset();
        if (c.read) {
            // The lock goes just before the frame at step 180, that frame reads the save, and the
            // loop adds one more before it ends: 181.
            EXPECT_EQ(steps, c.heldSteps + 1) << "read at the first try after the lock went";
            EXPECT_EQ(app->scene, SceneMode::Game);
            EXPECT_EQ(app->game.levelId, "14-1");
        } else {
            EXPECT_GE(steps, kStepsInTimeout);
            EXPECT_LE(steps, kStepsInTimeout + 2) << "the busy timeout is waited once, not twice";
            EXPECT_EQ(app->scene, SceneMode::Title);
            EXPECT_FALSE(app->begun);
            EXPECT_TRUE(app->title.saveUnreadable);
            EXPECT_EQ(app->title.message, "No se pudo leer la partida guardada");
            EXPECT_TRUE(logged("No se pudo leer la partida guardada de Aren: database is locked\n"));
            EXPECT_EQ(app->title.labels()[0], "Continuar") << "the save is offered, never \"Jugar\"";
            // None comes back because the menu opens the confirmation page instead of starting a
            // game: a save that could not be read may still be there.
            EXPECT_EQ(app->title.activate(TitleScene::ItemAction::NewGame, 0), TitleResult::None);
            EXPECT_EQ(app->title.page, TitleScene::Page::ConfirmNewGame) << "a new game asks first";
            app->saveGame(); // nothing begun: nothing to store
        }
        EXPECT_EQ(test::fileBytes(accountsDatabaseFile()), database);
        EXPECT_EQ(test::fileBytes(settingsFile()), settings);
        if (!c.read) {
            app->handleTitleResult(TitleResult::Continue); // the retry, with the file free
            EXPECT_EQ(app->scene, SceneMode::Game);
            EXPECT_EQ(app->game.levelId, "14-1");
        }
        EXPECT_EQ(app->accounts.loadGame(aren.id).status, ReadStatus::Found);
    }
}

TEST_F(AppTest, AtStartUpADatabaseThatCannotBeReadKeepsTheRememberedAccountAndWritesNothing) {
    struct Case {
        const char* what;
        const char* damagedTable; // null: a lock held past the timeout instead
        bool signedIn;
    };
    for (const Case& c : {Case{"locked", nullptr, false}, Case{"accounts page damaged", "cuentas", false},
                          Case{"saves page damaged", "partidas", true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(test::tempDir() / "home");
        const Account aren = rememberedWithSave();
        // The damage is done before the bytes are noted, so the comparison at the end is with the
        // damaged file.
        if (c.damagedTable) test::damageTablePage(accountsDatabaseFile(), c.damagedTable);
        const std::string database = test::fileBytes(accountsDatabaseFile());
        const std::string settings = test::fileBytes(settingsFile());
        std::optional<test::FileLock> lock;
        if (!c.damagedTable) lock.emplace(accountsDatabaseFile());

        auto app = makeApp();
        app->accounts.busyTimeoutMs = 50;
        ASSERT_TRUE(app->init());
        // A database that cannot be read says nothing about whether the account exists, so the id
        // stays in the settings. It is dropped just when the database can be read and has no such
        // account.
        EXPECT_EQ(app->title.settings.sesion, aren.id) << "the remembered account is kept";
        EXPECT_EQ(app->title.account.has_value(), c.signedIn);
        if (c.signedIn) {
            // Signed in, but the save is not "no save".
            EXPECT_EQ(app->title.page, TitleScene::Page::MainMenu);
            EXPECT_TRUE(app->title.saveUnreadable);
            EXPECT_EQ(app->title.message, "");
            EXPECT_EQ(app->title.labels()[0], "Continuar");
            // Damage is reported by the same message as a lock that timed out, and the title stays
            // open.
            app->handleTitleResult(TitleResult::Continue);
            EXPECT_EQ(app->scene, SceneMode::Title);
            EXPECT_EQ(app->title.message, "No se pudo leer la partida guardada");
            // Starting over is the player's own choice; the damaged file still takes nothing.
            app->handleTitleResult(TitleResult::NewGame);
            skipCutscene(*app);
            EXPECT_EQ(app->scene, SceneMode::Game);
            EXPECT_TRUE(app->game.savingFailed) << "the failed save is shown";
            EXPECT_EQ(app->game.savingText(), "No se pudo guardar");
        } else {
            EXPECT_EQ(app->title.page, TitleScene::Page::Welcome);
            EXPECT_EQ(app->title.message, "No se pudo usar la base de datos");
            // The right password is not "wrong": the database could not be used.
            app->title.activate(TitleScene::ItemAction::OpenSignIn, 0);
            app->title.fields[0] = "Aren";
            app->title.fields[1] = "secreto1";
            EXPECT_EQ(app->title.submitForm(), TitleResult::None);
            EXPECT_EQ(app->title.message, "No se pudo usar la base de datos");
        }
        // The lock goes first so that the App can close its database freely, and the App goes
        // before the bytes are read, so a write made while closing would be noticed too.
        lock.reset();
        app.reset();
        EXPECT_EQ(test::fileBytes(accountsDatabaseFile()), database);
        EXPECT_EQ(test::fileBytes(settingsFile()), settings);
    }
}

// ---------------------------------------------------------------------------
// The final choice and the endings

TEST_F(AppTest, TheFirstEndingFromTheChoiceToTheTitle) {
    auto app = started();
    const Account aren = signUp(*app);
    app->beginNewGame();
    // This note is what turns on the extra lines of the choice.
    app->game.memory.notes.insert("orden_maestra");
    app->game.room.staffTaken = true;
    press(*app);
    ASSERT_EQ(app->scene, SceneMode::Choice);
    EXPECT_TRUE(app->choice.extraLines);
    // Kept to show later that neither entering the ending levels nor leaving them changes the save
    // made at the choice.
    const SaveRead atChoice = app->accounts.loadGame(aren.id);

    press(*app);
    EXPECT_EQ(app->audio.current.name, "corazon");
    for (int i = 0; i < 100; ++i) press(*app);
    press(*app, {Action::Accept});
    EXPECT_EQ(app->endingChoice, "a");
    ASSERT_EQ(app->scene, SceneMode::Cutscene);
    EXPECT_EQ(app->purpose, CutscenePurpose::EndingOpening);
    EXPECT_EQ(app->cutscene.cutscene->id, "final_a");
    press(*app);
    EXPECT_EQ(app->audio.current.name, "corazon");

    skipCutscene(*app);
    EXPECT_EQ(app->scene, SceneMode::Game);
    EXPECT_TRUE(app->game.endingMode);
    EXPECT_EQ(app->game.levelId, "14-1");
    EXPECT_EQ(app->game.spawn, "caida");

    // Leaving from the ending levels saves nothing; continuing returns there.
    app->game.quitRequest = true;
    press(*app);
    EXPECT_EQ(app->scene, SceneMode::Title);
    EXPECT_EQ(app->accounts.loadGame(aren.id), atChoice);
    // The game in memory is still begun, so continuing returns to the ending level and not to the
    // choice that the stored save holds.
    app->continueGame();
    EXPECT_EQ(app->scene, SceneMode::Game);
    EXPECT_TRUE(app->game.endingMode);
    EXPECT_EQ(app->game.levelId, "14-1");

    // This time the ending mode is on, so the name ends the game: the mode is switched off, the
    // game stands at the choice again, the ending is listed and all of it is saved before the
    // closing cutscene.
    app->game.endingName = "epilogo_a";
    press(*app);
    EXPECT_FALSE(app->game.endingMode);
    EXPECT_TRUE(app->game.atChoice);
    EXPECT_EQ(app->game.endings, (decltype(app->game.endings){"a"}));
    const SaveData stored = parsed(app->accounts.loadGame(aren.id));
    EXPECT_TRUE(stored.atChoice);
    EXPECT_EQ(stored.endings, (SaveSet{"a"}));
    ASSERT_EQ(app->scene, SceneMode::Cutscene);
    EXPECT_EQ(app->purpose, CutscenePurpose::EndingClosing);
    EXPECT_EQ(app->cutscene.cutscene->id, "epilogo_a");

    skipCutscene(*app);
    ASSERT_EQ(app->scene, SceneMode::Cutscene);
    EXPECT_EQ(app->purpose, CutscenePurpose::Credits);
    EXPECT_EQ(app->cutscene.cutscene->id, "creditos");
    // The closing scene leads to the credits and the credits lead to the title.
    skipCutscene(*app);
    EXPECT_EQ(app->scene, SceneMode::Title);
    EXPECT_TRUE(app->title.fromGame);

    app->continueGame();
    EXPECT_EQ(app->scene, SceneMode::Choice) << "the kept game stands at the choice";
}

TEST_F(AppTest, TheSecondOptionWithoutItsCutsceneGoesStraightToItsLevel) {
    auto app = started();
    app->content->cutscenes.erase("final_b");
    app->beginNewGame();
    app->openChoice();
    EXPECT_FALSE(app->choice.extraLines);
    // 0 means that nothing was chosen yet and keeps the choice open; 2 is the second option,
    // ending b.
    app->handleChoiceResult(0);
    EXPECT_EQ(app->scene, SceneMode::Choice);
    app->handleChoiceResult(2);
    EXPECT_EQ(app->endingChoice, "b");
    EXPECT_EQ(app->scene, SceneMode::Game);
    EXPECT_TRUE(app->game.endingMode);
    EXPECT_EQ(app->game.levelId, "14-2");
    EXPECT_EQ(app->game.spawn, "entrada");
}

TEST_F(AppTest, FinishingAnEndingSkipsMissingCutscenesAndListsEachEndingOnce) {
    struct Case {
        bool closing, credits;
        SceneMode scene;
        CutscenePurpose purpose;
        const char* playing;
    };
    // Each row takes away one more cutscene. Without the closing one the credits play at once, and
    // without either the title opens; its purpose still reads Credits although nothing is playing.
    const std::vector<Case> cases = {
        {true, true, SceneMode::Cutscene, CutscenePurpose::EndingClosing, "epilogo_b"},
        {false, true, SceneMode::Cutscene, CutscenePurpose::Credits, "creditos"},
        {false, false, SceneMode::Title, CutscenePurpose::Credits, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.closing ? "closing" : "-") + (c.credits ? " credits" : " -"));
        // Empties the accounts of the round before, so the same name can be signed up again and
        // the list of endings starts empty.
        fs::remove_all(prefs());
        auto app = started();
        if (!c.closing) app->content->cutscenes.erase("epilogo_b");
        if (!c.credits) app->content->cutscenes.erase("creditos");
        signUp(*app);
        app->beginNewGame();
        app->openChoice();
        for (int round = 0; round < 2; ++round) {
            // false picks ending b. enterEnding and handleGameRequests are called directly to
            // leave out the opening cutscene and the steps in the level, which do not matter here.
            app->chooseEnding(false);
            app->enterEnding();
            app->game.endingName = "epilogo_b";
            app->handleGameRequests();
            EXPECT_EQ(app->scene, c.scene);
            EXPECT_EQ(app->purpose, c.purpose);
            if (c.playing) {
                ASSERT_NE(app->cutscene.cutscene, nullptr);
                EXPECT_EQ(app->cutscene.cutscene->id, c.playing);
            }
        }
        EXPECT_EQ(app->game.endings.size(), 1u) << "the same ending finished twice is listed once";
        EXPECT_EQ(parsed(app->accounts.loadGame(app->title.account->id)).endings, (SaveSet{"b"}));
    }
}

TEST_F(AppTest, FinalModeOpensTheChoiceAndNeverSaves) {
    const Account aren = remembered();
    auto app = started(true);
    ASSERT_TRUE(app->title.account.has_value());
    // An account is signed in and a game is begun, so nothing but the final mode can hold back the
    // saves requested below.
    EXPECT_TRUE(app->begun);
    EXPECT_EQ(app->scene, SceneMode::Choice);
    EXPECT_TRUE(app->game.atChoice);
    app->chooseEnding(true);
    skipCutscene(*app);
    app->game.saveRequest = true;
    app->game.endingName = "epilogo_a";
    press(*app);
    EXPECT_EQ(app->purpose, CutscenePurpose::EndingClosing);
    // Set by hand to leave the closing cutscene, since a request to quit comes from play.
    app->scene = SceneMode::Game;
    app->game.quitRequest = true;
    press(*app);
    EXPECT_EQ(app->accounts.loadGame(aren.id), SaveRead{}) << "--final stores nothing all run";
}

// ---------------------------------------------------------------------------
// The loop

TEST_F(AppTest, APassRunsTheDueStepsCappedAtAQuarterSecond) {
    auto app = started();
    app->running = true;
    app->lastTicks = gNow;
    const double start = app->title.time;

    // A stall of 2 s would be 120 steps. The cap of 0.25 s leaves 15 at 60 a second, and the rest
    // of the time is dropped, not caught up later.
    gNow += 2 * kNanos; // a stall of 2 s
    EXPECT_TRUE(app->frame());
    EXPECT_NEAR(app->title.time - start, 15 * kStepSeconds, 1e-9);

    const double after = app->title.time;
    gNow += kNanos / 100; // 0.01 s: no step is due, a frame is still drawn
    app->frame();
    EXPECT_EQ(app->title.time, after);
    // Time not used by a step is carried over: 0.01 s is less than a step of 0.0167, and two of
    // them, 0.02, make one step.
    gNow += kNanos / 100;
    app->frame();
    EXPECT_NEAR(app->title.time - after, kStepSeconds, 1e-9);
}

TEST_F(AppTest, ClosingTheWindowSavesAGameInPlayOnceAndEndsAfterThatPass) {
    auto app = started();
    const Account aren = signUp(*app);
    app->beginNewGame();
    ASSERT_TRUE(app->accounts.saveGame(aren.id, "marca"));
    app->running = true;
    app->lastTicks = gNow;
    const double clock = app->game.clock;

    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    ASSERT_TRUE(SDL_PushEvent(&quit));
    // 34 ms is a little over two steps of 16.7 ms. The closing event does not cut the pass short,
    // so both still run before frame returns false.
    gNow += 34 * kNanos / 1000; // two steps' worth
    EXPECT_FALSE(app->frame());
    EXPECT_FALSE(app->running);
    EXPECT_EQ(app->accounts.loadBackup(aren.id), test::foundSave("marca")) << "saved exactly once";
    EXPECT_NEAR(app->game.clock - clock, 2 * kStepSeconds, 1e-9) << "the pass's steps still ran";

    // From the title the marker must remain the save, because the game was already saved when it
    // was left and is no longer in play.
    app->openTitle();
    ASSERT_TRUE(app->accounts.saveGame(aren.id, "marca"));
    app->running = true;
    ASSERT_TRUE(SDL_PushEvent(&quit));
    EXPECT_FALSE(app->frame());
    EXPECT_EQ(app->accounts.loadGame(aren.id), test::foundSave("marca"))
        << "closing on the title saves nothing";
}

TEST_F(AppTest, F11TogglesFullScreenOncePerPressAndRewritesTheSettings) {
    auto app = started();
    SDL_Event key{};
    key.type = SDL_EVENT_KEY_DOWN;
    key.key.key = SDLK_F11;
    key.key.scancode = SDL_SCANCODE_F11;
    key.key.windowID = SDL_GetWindowID(app->window);
    app->handleEvent(key);
    EXPECT_TRUE(app->title.settings.pantalla_completa);
    EXPECT_EQ(app->appliedFullscreen, 1);
    EXPECT_TRUE(settingsOnDisk().pantalla_completa);

    // A held key sends repeated events; if they counted, the window would flip between the modes
    // for as long as the key is down.
    key.key.repeat = true; // held
    app->handleEvent(key);
    EXPECT_TRUE(app->title.settings.pantalla_completa);

    key.key.repeat = false;
    app->handleEvent(key);
    EXPECT_FALSE(app->title.settings.pantalla_completa);
    EXPECT_EQ(app->appliedFullscreen, 0);
    EXPECT_FALSE(settingsOnDisk().pantalla_completa);
}

TEST_F(AppTest, MousePositionsReachTheScenesInViewCoordinates) {
    auto app = started(); // a 1280 x 720 window showing the 320 x 180 view
    SDL_Event click{};
    click.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    click.button.windowID = SDL_GetWindowID(app->window);
    click.button.button = SDL_BUTTON_LEFT;
    click.button.down = true;
    click.button.x = 640;
    click.button.y = 360;
    app->handleEvent(click);
    // The window shows the view at scale 4, so 640 / 4 = 160 and 360 / 4 = 90. The motion below
    // goes through the same conversion.
    EXPECT_FLOAT_EQ(app->input.mouseX, 160);
    EXPECT_FLOAT_EQ(app->input.mouseY, 90);

    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.windowID = click.button.windowID;
    motion.motion.x = 320;
    motion.motion.y = 180;
    app->handleEvent(motion);
    EXPECT_FLOAT_EQ(app->input.mouseX, 80);
    EXPECT_FLOAT_EQ(app->input.mouseY, 45);
}

TEST_F(AppTest, TextInputIsOnOnlyOnTheTwoFormPages) {
    auto app = started();
    struct Case {
        int page;
        bool on;
    };
    // Pages with and without a form take turns, so the input is seen switching on and off and not
    // just keeping its state. Each change needs a step to take effect.
    for (const Case& c : std::vector<Case>{{1, true}, {3, false}, {2, true}, {0, false}, {5, false}}) {
        app->title.page = static_cast<decltype(app->title.page)>(c.page);
        press(*app);
        EXPECT_EQ(SDL_TextInputActive(app->window), c.on) << "page " << c.page;
    }
    app->title.page = static_cast<decltype(app->title.page)>(1);
    press(*app);
    ASSERT_TRUE(SDL_TextInputActive(app->window));
    // Play starts from a form page with the input on, so the App has to switch it off although the
    // title's page did not change.
    app->beginNewGame();
    press(*app);
    EXPECT_FALSE(SDL_TextInputActive(app->window)) << "off in play";
}

TEST_F(AppTest, EachSceneAsksForItsMusic) {
    struct Case {
        SceneMode scene;
        CutscenePurpose purpose;
        const char* music;
    };
    // The purpose matters just for cutscenes: the prologue keeps the title's music and the others
    // have the ending's. In play the answer is null, so this function names no piece for it.
    const std::vector<Case> cases = {
        {SceneMode::Title, CutscenePurpose::EndingClosing, "titulo"},
        {SceneMode::Cutscene, CutscenePurpose::Prologue, "titulo"},
        {SceneMode::Cutscene, CutscenePurpose::EndingOpening, "corazon"},
        {SceneMode::Cutscene, CutscenePurpose::EndingClosing, "corazon"},
        {SceneMode::Cutscene, CutscenePurpose::Credits, "corazon"},
        {SceneMode::Choice, CutscenePurpose::Prologue, "corazon"},
        {SceneMode::Game, CutscenePurpose::Prologue, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = sceneMusic(c.scene, c.purpose);
        // A null is turned into "-" first, since a std::string must not be built from a null
        // pointer.
        EXPECT_EQ(got ? std::string(got) : "-", c.music ? std::string(c.music) : "-")
            << static_cast<int>(c.scene) << " " << static_cast<int>(c.purpose);
    }
    auto app = started();
    press(*app);
    EXPECT_EQ(app->audio.current.name, "titulo");
}

TEST_F(AppTest, EveryScenesFrameDraws) {
    auto app = started();
    app->running = true;
    // Each scene is started before it is drawn, as it would be in the game. The 1/30 s before a
    // frame makes at least one step due, so every scene is both stepped and drawn.
    for (const SceneMode scene :
         {SceneMode::Title, SceneMode::Cutscene, SceneMode::Game, SceneMode::Choice}) {
        if (scene == SceneMode::Cutscene) {
            ASSERT_TRUE(app->cutscene.start("prologo"));
        }
        if (scene == SceneMode::Game) app->game.startNewGame();
        if (scene == SceneMode::Choice) app->choice.start(true);
        app->scene = scene;
        gNow += kNanos / 30;
        EXPECT_TRUE(app->frame()) << static_cast<int>(scene);
    }
}

// ---------------------------------------------------------------------------
// Content reload

TEST_F(AppTest, AReloadReplacesTheContentOnlyWhenItAllLoads) {
    auto app = started();
    ASSERT_TRUE(app->cutscene.start("prologo"));
    const GameContent* before = app->content.get();

    // Without the palette the load fails. The new content must be complete before it takes the old
    // one's place, so the App and its title still hold the old object.
    fs::remove(root / "palette.pal");
    std::vector<std::string> errors;
    EXPECT_FALSE(app->reloadContent(errors));
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(app->content.get(), before);
    EXPECT_EQ(app->title.content, before);

    // Writing the fixture again brings the palette back, so the second try succeeds.
    fixture.write();
    errors.clear();
    EXPECT_TRUE(app->reloadContent(errors)) << (errors.empty() ? "" : errors.front());
    const GameContent* after = app->content.get();
    EXPECT_NE(after, before);
    EXPECT_EQ(app->title.content, after);
    EXPECT_EQ(app->game.content, after);
    EXPECT_EQ(app->choice.content, after);
    EXPECT_EQ(app->cutscene.content, after);
    // The playing cutscene is a pointer into the content. It has to be looked up again in the new
    // content, as the old object it pointed into has been replaced, and it plays on without being
    // finished.
    EXPECT_EQ(app->cutscene.cutscene, &after->cutscenes.at("prologo")) << "the playing cutscene follows";
    EXPECT_FALSE(app->cutscene.finished);
}

} // namespace
} // namespace velmor
