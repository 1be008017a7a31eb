#pragma once
// The single application object: it owns the window, the renderer, the
// sprite library, the content, the input, the audio, the accounts database
// and the four scenes, runs the fixed-step main loop and switches scenes on
// what they return or raise. main makes one, calls init and, when that
// succeeds, run; the destructor releases everything in reverse order.
#include "app/AudioEngine.h"
#include "app/ChoiceScene.h"
#include "app/CutsceneScene.h"
#include "app/GameScene.h"
#include "app/TitleScene.h"
#include "content/GameContent.h"
#include "foundation/FileWatcher.h"
#include "foundation/Input.h"
#include "graphics/SpriteLibrary.h"
#include "persistence/AccountStore.h"
#include "persistence/SaveData.h"

#include <SDL3/SDL.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmor {

// The fixed simulation step, and the most real time one pass may consume.
inline constexpr double kStepSeconds = 1.0 / 60.0;
inline constexpr double kMaxPassSeconds = 0.25;
// Content error lines a message box shows before it only counts the rest.
inline constexpr std::size_t kErrorBoxLines = 15;
inline constexpr double kAssetPollSeconds = 0.3;
inline constexpr double kReloadFlashSeconds = 0.4;
inline constexpr double kSavingIndicatorSeconds = 1.5;
// A failed save stays on screen longer, so it is not missed.
inline constexpr double kSaveFailedSeconds = 4.0;
inline constexpr const char* kAppName = "Velmoria";
inline constexpr const char* kAppIdentifier = "org.velmoria.Velmoria";

enum class SceneMode : int {
    Title = 0,
    Cutscene = 1,
    Game = 2,
    Choice = 3,
};

enum class CutscenePurpose : int {
    Prologue = 0,
    EndingOpening = 1,
    EndingClosing = 2,
    Credits = 3,
};

// Shows one error box; the default is SDL's simple box. Tests record instead.
using MessageBoxFunction = void (*)(const char* title, const std::string& text, SDL_Window* parent);
void showErrorBox(const char* title, const std::string& text, SDL_Window* parent);

// The text of the start-up failure box, and of the content error box.
std::string fatalBoxText(const std::string& message, const std::filesystem::path& logPath);
std::string contentErrorBoxText(const std::vector<std::string>& errors, const std::filesystem::path& logPath);

// The music the loop asks for in a scene; null in play, where the game scene picks its own.
const char* sceneMusic(SceneMode scene, CutscenePurpose purpose);

// Where the last start-up went, in nanoseconds per phase; the benchmarks read it.
struct StartupTimes {
    std::uint64_t sdlInit = 0;
    std::uint64_t windowAndRenderer = 0; // the audio device included
    std::uint64_t loadContent = 0;
    std::uint64_t spriteBuild = 0;
    std::uint64_t audioContent = 0;
    std::uint64_t rest = 0; // settings, accounts, the title; the first frame is not in it
};

struct App {
    bool sdlReady = false;
    StartupTimes startup;
    std::filesystem::path logPath;
    bool running = false;
    std::uint64_t lastTicks = 0; // nanoseconds
    double accumulator = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SpriteLibrary> sprites;
    std::unique_ptr<GameContent> content;
    Input input;
    AudioEngine audio;
    int appliedFullscreen = -1;
    int appliedScale = -1;
    FileWatcher watcher;
    double pollClock = 0;
    bool reloadFailed = false;
    double reloadFlash = 0;
    SceneMode scene = SceneMode::Title;
    AccountStore accounts;
    bool finalMode = false;
    bool begun = false;
    TitleScene title;
    CutsceneScene cutscene;
    CutscenePurpose purpose = CutscenePurpose::Prologue;
    ChoiceScene choice;
    SaveData keptSave;
    std::string endingChoice;
    GameScene game;

    // The assets folder; init fills it from assetsDirectory when it is empty.
    std::filesystem::path assetsFolder;
    // Seams for tests: the error boxes and the loop's clock.
    MessageBoxFunction showMessageBox = showErrorBox;
    std::uint64_t (*ticks)() = SDL_GetTicksNS;

    // When a save could only be continued from its backup: that readable
    // text, which goes back in front before the next save, so the save that
    // follows keeps it as the backup instead of the unreadable one.
    struct KeptBackup {
        int accountId = 0;
        std::string text;
    };
    std::optional<KeptBackup> keptBackup;
    // How long "Continuar" has waited for another program to let go of the
    // database; it waits while the title's readingSave is set, one try a step.
    double saveWaitSeconds = 0;

    App() = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // Start-up and content.
    bool init();
    bool reloadContent(std::vector<std::string>& errors);
    void pollAssets(double elapsed);

    // The loop.
    void run();
    bool frame();
    void handleEvent(const SDL_Event& event);
    void update(double dt);
    // update without refreshing the input: the scene's step and its outcome.
    void updateScenes(double dt);
    void render();
    void syncTextInput();
    void drawReloadStatus();

    // What the loop does with the scenes' outcomes.
    void handleTitleResult(TitleResult result);
    void cutsceneFinished();
    void handleChoiceResult(int result);
    void handleGameRequests();
    void openTitle();

    // Saving, continuing, settings and endings.
    void saveGame();
    void beginNewGame();
    void continueGame();
    // One try at reading and restoring the account's save without waiting on
    // a lock. False while the file is locked and lastTry is not set: nothing
    // was decided. With lastTry a lock counts as an unreadable save.
    bool tryContinue(bool lastTry);
    void waitForSave(double dt);
    void enterContinuedGame();
    void resumeSession();
    void applySettings(bool write);
    void openChoice();
    void chooseEnding(bool first);
    void enterEnding();
    void finishEnding(const std::string& name);
};

} // namespace velmor
