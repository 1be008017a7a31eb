/*
 * Carries the game from start-up to shut-down. init brings up SDL, the window, the content and the
 * accounts in order of need; after that each frame handles events, runs as many fixed steps as
 * real time calls for and draws once. A step updates just the scene named by `scene`, and that
 * scene's result or request flags become scene changes, saves or settings changes here. A new game
 * goes from title through prologue, play, choice, ending and credits back to the title. `begun`
 * tells whether the game scene holds a game that may be resumed or saved, and `keptSave` holds the
 * state at the choice, which finishing an ending restores.
 */
#include "app/App.h"

#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "foundation/TextFile.h"

#include <algorithm>
#include <string_view>
#include <utility>

#ifndef VELMORIA_VERSION
#define VELMORIA_VERSION "0.0.0"
#endif

namespace velmor {
namespace {

// The renderer presents twice the view, so every logical pixel is a 2x2 block.
constexpr int kPresentWidth = 640;
constexpr int kPresentHeight = 360;
// Scenes therefore draw in 320x180 units: a point at (100, 50) lands at (200, 100) of the 640x360
// presentation.
constexpr float kRenderScale = 2.0f;
constexpr double kNanosecondsPerSecond = 1e9;
// Looked up among the player's notes in openChoice, which tells the choice scene whether it is
// there.
constexpr const char* kOrderNote = "orden_maestra";

// Logs a start-up failure and shows it with the log's path, without a parent window.
void fatal(MessageBoxFunction show, const std::string& message, const std::filesystem::path& logPath) {
    // Logged first, so the message is kept even when there is no box function or no box can
    // appear.
    SDL_Log("%s", message.c_str());
    if (show) show(kAppName, fatalBoxText(message, logPath), nullptr);
}

// Must run right after the call that failed: SDL keeps just the latest error text, and another SDL
// call may replace it.
std::string sdlFailure(const char* what) {
    return std::string(what) + SDL_GetError();
}

// Stores the time since `stamp` in `into` and restarts the stamp.
void lap(std::uint64_t& stamp, std::uint64_t& into) {
    // One clock reading both ends this phase and starts the next, so no time is lost between two
    // laps.
    const std::uint64_t now = SDL_GetTicksNS();
    into = now - stamp;
    stamp = now;
}

} // namespace

void showErrorBox(const char* title, const std::string& text, SDL_Window* parent) {
    // Without any message system (a headless driver) this fails at once; the
    // text was logged before, so there is nothing more to do.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), parent);
}

std::string fatalBoxText(const std::string& message, const std::filesystem::path& logPath) {
    std::string text = message;
    if (!logPath.empty()) text += "\n\nRegistro: " + pathToUtf8(logPath);
    return text;
}

std::string contentErrorBoxText(const std::vector<std::string>& errors,
                                const std::filesystem::path& logPath) {
    std::string text;
    // With 18 errors the first 15 are listed and the line after them counts 3 more; with exactly
    // 15 there is no counting line.
    const std::size_t shown = std::min(errors.size(), kErrorBoxLines);
    for (std::size_t i = 0; i < shown; ++i) text += errors[i] + "\n";
    if (errors.size() > kErrorBoxLines)
        text += "\u2026 y " + std::to_string(errors.size() - kErrorBoxLines) + " más (ver la consola)\n";
    if (!logPath.empty()) text += "\nRegistro: " + pathToUtf8(logPath) + "\n";
    return text;
}

// The choice, the ending cutscenes and the credits name the same piece, so it plays on across
// those changes: the audio engine ignores a request for the piece it already has.
const char* sceneMusic(SceneMode scene, CutscenePurpose purpose) {
    switch (scene) {
    case SceneMode::Choice:
        return "corazon";
    case SceneMode::Cutscene:
        return purpose == CutscenePurpose::Prologue ? "titulo" : "corazon";
    case SceneMode::Game:
        return nullptr;
    case SceneMode::Title:
        break;
    }
    return "titulo";
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

bool App::init() {
    // SDL expects the metadata before SDL_Init.
    SDL_SetAppMetadata(kAppName, VELMORIA_VERSION, kAppIdentifier);
    // Started before SDL, so that even a failed SDL_Init is logged and its box can name the log.
    logPath = startLogFile();

    std::uint64_t stamp = SDL_GetTicksNS();
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) {
        fatal(showMessageBox, sdlFailure("No se pudo iniciar SDL: "), logPath);
        return false;
    }
    // Tells the destructor that SDL_Quit is due. The failure returns below clean up nothing
    // themselves; the destructor releases whatever exists by then.
    sdlReady = true;
    lap(stamp, startup.sdlInit);

    // A file-size limit must fail a write, not kill the game mid-save.
    ignoreFileSizeSignal();
    if (const int stale = removeStaleSettingsTemporaries(settingsFile()); stale > 0)
        SDL_Log("Se borraron %d archivos temporales de ajustes", stale);
    std::string settingsError;
    if (!loadSettings(settingsFile(), title.settings, settingsError))
        SDL_Log("Ajustes con errores, se usan los de por defecto: %s", settingsError.c_str());

    // The settings are read before this point because the window is created at the saved scale.
    const int scale = title.settings.escala;
    window = SDL_CreateWindow(kAppName, scale * kViewWidth, scale * kViewHeight, SDL_WINDOW_RESIZABLE);
    if (!window) {
        fatal(showMessageBox, sdlFailure("No se pudo crear la ventana: "), logPath);
        return false;
    }
    renderer = SDL_CreateRenderer(window, nullptr);
    if (!renderer) {
        fatal(showMessageBox, sdlFailure("No se pudo crear el renderer: "), logPath);
        return false;
    }
    // The result is not checked: game speed comes from the accumulator in frame, not from the
    // display's rate.
    SDL_SetRenderVSync(renderer, 1);
    // Integer scaling enlarges by whole factors and leaves borders around the rest, which keeps
    // the pixels square and even.
    SDL_SetRenderLogicalPresentation(renderer, kPresentWidth, kPresentHeight,
                                     SDL_LOGICAL_PRESENTATION_INTEGER_SCALE);
    SDL_SetRenderScale(renderer, kRenderScale, kRenderScale);

    audio.init(); // silent when it fails; the engine logs why
    title.sink = &audio;
    game.sink = &audio;

    if (assetsFolder.empty()) assetsFolder = assetsDirectory();
    sprites = std::make_unique<SpriteLibrary>(renderer);
    lap(stamp, startup.windowAndRenderer);
    std::vector<std::string> errors;
    const bool loaded = reloadContent(errors);
    // reloadContent timed its own phases, so the stamp restarts here to keep them out of `rest`.
    stamp = SDL_GetTicksNS();
    if (!loaded) {
        for (const std::string& line : errors) SDL_Log("%s", line.c_str());
        if (showMessageBox)
            showMessageBox("Velmoria: assets con errores", contentErrorBoxText(errors, logPath), window);
        // At start-up there is no earlier content to fall back on, so broken assets end init,
        // whereas a later failed reload keeps what was there.
        return false;
    }

    // Applies the loaded settings without writing them back. The applied values start at -1, so
    // this first call does reach the window.
    applySettings(false);

    const std::filesystem::path database = accountsDatabaseFile();
    std::string databaseError;
    // Failing to open is not fatal: the game goes on without accounts, and saveGame does nothing
    // while nobody is signed in.
    if (accounts.open(database, databaseError))
        SDL_Log("Cuentas en %s", pathToUtf8(database).c_str());
    else
        SDL_Log("No se pudo abrir la base de datos %s: %s", pathToUtf8(database).c_str(),
                databaseError.c_str());
    title.accounts = &accounts;

    // Needs both the loaded settings, for the remembered id, and the store opened above.
    resumeSession();
    title.open(false);
    // Nobody signed in while the database cannot be used (or the remembered
    // account could not be read, so sesion was kept): say so, rather than
    // look like a game without accounts.
    if (!title.account && (!accounts.isOpen() || !accounts.damage().empty() || title.settings.sesion > 0))
        title.message = AccountStore::describe(AccountStore::Result::DatabaseError);
    if (finalMode) {
        // Goes straight to the choice with a fresh game. openChoice also calls saveGame, which
        // returns early in finalMode, so no stored game is replaced.
        game.startNewGame();
        begun = true;
        openChoice();
    }

    const int version = SDL_GetVersion();
    const char* rendererName = SDL_GetRendererName(renderer);
    // SDL packs its version in one number: 3002010 gives 3, then 3002 % 1000 = 2, then 10.
    SDL_Log("SDL %d.%d.%d, renderer: %s, %d sprites y %d niveles desde %s%s", version / 1000000,
            version / 1000 % 1000, version % 1000, rendererName ? rendererName : "",
            static_cast<int>(sprites->spriteCount()), static_cast<int>(content->levels.size()),
            pathToUtf8(assetsFolder).c_str(), "");
    lap(stamp, startup.rest);
    return true;
}

bool App::reloadContent(std::vector<std::string>& errors) {
    if (!sprites) {
        errors.push_back("No hay biblioteca de sprites para el contenido");
        return false;
    }
    std::uint64_t stamp = SDL_GetTicksNS();
    // Loaded into a separate object, so a failure in loading or in building the sprites returns
    // with `content` and the scenes' pointers unchanged.
    auto fresh = std::make_unique<GameContent>();
    if (!loadGameContent(assetsFolder, *fresh, errors)) return false;
    lap(stamp, startup.loadContent);
    if (!sprites->build(fresh->assets, errors)) return false;
    lap(stamp, startup.spriteBuild);

    // The old content lives until every scene holds the new one, so none of
    // them is ever left pointing into freed tables.
    std::unique_ptr<GameContent> previous = std::exchange(content, std::move(fresh));
    // The music of the scene on screen is rendered before the first frame,
    // the rest in the background.
    // On the title only its own effects are needed before the first frame;
    // the game waits for the rest as it begins (they are in long before).
    static const std::vector<std::string> titleSounds(kTitleSounds.begin(), kTitleSounds.end());
    // In play this is null and no first piece is named, yet the engine still renders at once the
    // piece it is playing. Outside the title the null sound list makes it render all effects
    // before returning.
    const char* shown = sceneMusic(scene, purpose);
    audio.setContent(*content, shown ? shown : "", scene == SceneMode::Title ? &titleSounds : nullptr);
    lap(stamp, startup.audioContent);
    game.setContent(content.get());
    title.content = content.get();
    cutscene.setContent(content.get());
    choice.content = content.get();
    return true;
}

void App::pollAssets(double elapsed) {
    pollClock += elapsed;
    if (pollClock < kAssetPollSeconds) return;
    // Time beyond the interval is dropped, so a long pause leads to one poll, not several in a
    // row.
    pollClock = 0;
    if (!watcher.poll()) return;
    std::vector<std::string> errors;
    if (reloadContent(errors)) {
        SDL_Log("Contenido recargado (%d sprites, %d niveles)", static_cast<int>(sprites->spriteCount()),
                static_cast<int>(content->levels.size()));
        reloadFailed = false;
        reloadFlash = kReloadFlashSeconds;
    } else {
        SDL_Log("La recarga falló; se mantiene la versión anterior:");
        for (const std::string& line : errors) SDL_Log("%s", line.c_str());
        reloadFailed = true;
    }
}

App::~App() {
    audio.shutdown(); // first: the audio thread must stop calling in
    input.shutdown();
    sprites.reset(); // its textures go while the renderer still exists
    if (renderer) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    stopLogFile();
    // SDL_Quit comes after the window and renderer are gone. The audio member's own destructor
    // runs later still, but finds its stream already null and makes no SDL call.
    if (sdlReady) SDL_Quit();
}

// ---------------------------------------------------------------------------
// The loop

void App::run() {
    running = true;
    // Taken here so that the first frame does not count the time spent in init.
    lastTicks = ticks();
    accumulator = 0;
    while (frame()) {
    }
}

bool App::frame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);

    const std::uint64_t now = ticks();
    const double elapsed = static_cast<double>(now - lastTicks) / kNanosecondsPerSecond;
    lastTicks = now;
    // After 0.04 s two steps run and about 0.007 s stays for the next frame; a frame shorter than
    // a step may only draw. A 2 s stall counts as 0.25 s, so slow updates cannot pile up ever more
    // steps to catch up on.
    accumulator += std::min(elapsed, kMaxPassSeconds);
    while (accumulator >= kStepSeconds) {
        update(kStepSeconds);
        accumulator -= kStepSeconds;
    }
    render();
    // A quit raised during this pass still lets its updates and drawing finish before the loop
    // ends.
    return running;
}

void App::handleEvent(const SDL_Event& event) {
    // The conversion writes into the event, and the one passed in is const. It turns window
    // positions into the units the scenes draw in, undoing the presentation and the scale.
    SDL_Event copy = event;
    if ((copy.type == SDL_EVENT_MOUSE_MOTION || copy.type == SDL_EVENT_MOUSE_BUTTON_DOWN) && renderer)
        SDL_ConvertEventToRenderCoordinates(renderer, &copy);
    input.handleEvent(copy);

    if (copy.type == SDL_EVENT_QUIT) {
        // The choice was already saved as it opened, and saveGame itself refuses the ending
        // levels, so only play needs saving here.
        if (scene == SceneMode::Game) saveGame();
        running = false;
    } else if (copy.type == SDL_EVENT_KEY_DOWN && copy.key.key == SDLK_F11 && !copy.key.repeat) {
        // Key repeats are left out above, since holding the key would otherwise flip the window
        // back and forth.
        title.settings.pantalla_completa = !title.settings.pantalla_completa;
        applySettings(true);
    }
}

void App::update(double dt) {
    reloadFlash = reloadFlash - dt > 0 ? reloadFlash - dt : 0;
    input.update();
    updateScenes(dt);
}

void App::updateScenes(double dt) {
    // Blocks until the effects still rendering in the background are in; once none are pending it
    // returns at once, so calling it each step costs little.
    if (scene != SceneMode::Title) audio.finishSounds();
    if (const char* piece = sceneMusic(scene, purpose)) audio.music(piece);

    switch (scene) {
    case SceneMode::Cutscene:
        cutscene.update(dt, input);
        if (cutscene.finished) cutsceneFinished();
        break;
    case SceneMode::Choice:
        handleChoiceResult(choice.update(dt, input));
        break;
    case SceneMode::Game:
        game.update(dt, input);
        // Runs after the update, so requests raised in this step are served in the same step.
        handleGameRequests();
        syncTextInput();
        break;
    case SceneMode::Title: {
        const TitleResult result = title.update(dt, input);
        syncTextInput();
        // Comes before the result is handled, so a continue chosen in this step makes its first
        // try below and the next one a step later.
        if (title.readingSave) waitForSave(dt);
        handleTitleResult(result);
        break;
    }
    }
}

void App::render() {
    if (!renderer || !sprites) return;
    SDL_SetRenderDrawColor(renderer, 13, 11, 20, 255);
    SDL_RenderClear(renderer);
    switch (scene) {
    case SceneMode::Game:
        game.render(*sprites, renderer);
        break;
    case SceneMode::Cutscene:
        cutscene.render(*sprites, renderer);
        break;
    case SceneMode::Choice:
        choice.render(*sprites, renderer);
        break;
    case SceneMode::Title:
        title.render(*sprites, renderer);
        break;
    }
    // Drawn last, so the outline lies over the scene.
    drawReloadStatus();
    SDL_RenderPresent(renderer);
}

void App::syncTextInput() {
    if (!window) return;
    // Only the sign-in and create-account forms take typed text.
    const int page = static_cast<int>(title.page);
    const bool wanted = scene == SceneMode::Title && (page == 1 || page == 2);
    // This runs step after step, so SDL is asked to start or stop only when the wanted state
    // differs from the present one.
    const bool active = SDL_TextInputActive(window);
    if (wanted && !active)
        SDL_StartTextInput(window);
    else if (!wanted && active)
        SDL_StopTextInput(window);
}

void App::drawReloadStatus() {
    // The failure outline wins and stays until a reload succeeds; the success outline goes once
    // reloadFlash has run down.
    const SDL_FRect outline{0.0f, 0.0f, static_cast<float>(kViewWidth), static_cast<float>(kViewHeight)};
    if (reloadFailed)
        SDL_SetRenderDrawColor(renderer, 224, 48, 48, 255);
    else if (reloadFlash > 0)
        SDL_SetRenderDrawColor(renderer, 92, 154, 94, 255);
    else
        return;
    SDL_RenderRect(renderer, &outline);
}

// ---------------------------------------------------------------------------
// Outcomes of the scenes

void App::handleTitleResult(TitleResult result) {
    switch (result) {
    case TitleResult::NewGame:
        // Set before the scene changes because sceneMusic picks the prologue's piece by it. A
        // prologue that cannot start is skipped and the game begins directly.
        purpose = CutscenePurpose::Prologue;
        if (cutscene.start("prologo"))
            scene = SceneMode::Cutscene;
        else
            beginNewGame();
        break;
    case TitleResult::Continue:
        continueGame();
        break;
    case TitleResult::SettingsChanged:
        applySettings(true);
        break;
    case TitleResult::SignedOut:
        // Without this, continuing under another account would resume the game in memory instead
        // of reading that account's save.
        begun = false;
        keptBackup.reset();
        applySettings(true);
        break;
    case TitleResult::Quit:
        running = false; // the title's quit saves nothing
        break;
    default:
        break;
    }
}

void App::cutsceneFinished() {
    switch (purpose) {
    case CutscenePurpose::Prologue:
        beginNewGame();
        break;
    case CutscenePurpose::EndingOpening:
        enterEnding();
        break;
    case CutscenePurpose::EndingClosing:
        // The scene is already Cutscene, so only the purpose changes and the credits follow in the
        // same scene object.
        purpose = CutscenePurpose::Credits;
        if (!cutscene.start("creditos")) openTitle();
        break;
    case CutscenePurpose::Credits:
        openTitle();
        break;
    }
}

void App::handleChoiceResult(int result) {
    // Other values mean no decision yet and do nothing; this is called on each step of the choice.
    if (result == static_cast<int>(ChoiceResult::First))
        chooseEnding(true);
    else if (result == static_cast<int>(ChoiceResult::Second))
        chooseEnding(false);
}

void App::handleGameRequests() {
    if (game.saveRequest) {
        // Requests are cleared before they are served, so each is served once.
        game.saveRequest = false;
        saveGame();
    }
    if (game.quitRequest) {
        game.quitRequest = false;
        // Saved before leaving. `begun` stays set, so continuing from the title returns to this
        // game without reading the file.
        saveGame();
        openTitle();
    }
    if (game.room.staffTaken) {
        game.room.staffTaken = false;
        openChoice();
    }
    // Taking the name out empties the field, so an ending is handled once, even when it is refused
    // below.
    std::string ending = std::exchange(game.endingName, std::string());
    if (ending.empty()) return;
    // Finishing restores the game kept at the choice and saves it; from an
    // ordinary level (an exit to "fin" placed outside the ending levels)
    // that would throw the player's progress away.
    if (!game.endingMode) {
        SDL_Log("Salida del final '%s' fuera de los niveles del final; no se hace nada", ending.c_str());
        return;
    }
    finishEnding(ending);
}

void App::openTitle() {
    scene = SceneMode::Title;
    title.open(true);
}

// ---------------------------------------------------------------------------
// Saving, continuing, settings and endings

void App::saveGame() {
    // In the ending levels nothing is written, so the stored game stays the one from the choice.
    if (!title.account || !begun || finalMode || game.endingMode) return;
    const std::string text = serializeSave(game.snapshot());
    const Account& account = *title.account;
    bool saved = true;
    if (keptBackup && keptBackup->accountId == account.id) {
        // Puts the readable backup back in front, so this save demotes it
        // rather than the text that could not be read; until that succeeds
        // nothing else is stored.
        saved = accounts.saveGame(account.id, keptBackup->text);
        if (saved) keptBackup.reset();
    } else {
        // A backup kept for a different account must not be written into this one.
        keptBackup.reset();
    }
    // When putting the backup back failed, this write is skipped and keptBackup stays set, so the
    // next save tries both again.
    saved = saved && accounts.saveGame(account.id, text);
    game.savingFailed = !saved;
    game.savingTime = saved ? kSavingIndicatorSeconds : kSaveFailedSeconds;
    if (!saved) SDL_Log("No se pudo guardar la partida de %s", account.name.c_str());
}

void App::beginNewGame() {
    game.startNewGame();
    // Must precede saveGame, which refuses to store a game that has not begun.
    begun = true;
    scene = SceneMode::Game;
    saveGame();
}

void App::continueGame() {
    // A game still in memory is resumed as it stands, without touching the database.
    if (begun) {
        enterContinuedGame();
        return;
    }
    if (title.readingSave) return; // already waiting for the file
    keptBackup.reset();
    // Another program holding the file is waited out across frames, one try
    // a step, so the window keeps drawing and answering meanwhile.
    if (!tryContinue(accounts.busyTimeoutMs <= 0)) {
        // Reached only on a lock with time left to wait: with a timeout of zero or less the first
        // try was already the last and always decides.
        saveWaitSeconds = 0;
        title.readingSave = true;
        title.message.clear();
        return;
    }
    // A decided try may still have restored nothing; `begun` is then false and the title stays up
    // with its message.
    if (begun) enterContinuedGame();
}

void App::waitForSave(double dt) {
    saveWaitSeconds += dt;
    // With a 40 ms timeout the tries come at about 17, 33 and 50 ms, and the third is the last.
    // tryContinue then returns true whatever it finds, so the wait always ends.
    const bool lastTry = saveWaitSeconds * 1000.0 >= static_cast<double>(accounts.busyTimeoutMs);
    if (!tryContinue(lastTry)) return;
    title.readingSave = false;
    if (begun) enterContinuedGame();
}

bool App::tryContinue(bool lastTry) {
    SaveRead current;
    if (title.account) current = accounts.loadGame(title.account->id, ReadWait::NoWait);
    if (current.locked && !lastTry) return false;
    if (current.failed()) {
        // It may well be there: no new game, nothing written. "Continuar"
        // tries again.
        SDL_Log("No se pudo leer la partida guardada de %s: %s", title.account->name.c_str(),
                current.error.c_str());
        title.saveCouldNotBeRead();
        title.message = kSaveUnreadableText;
        return true;
    }
    if (current.absent()) {
        // Unlike in beginNewGame nothing is stored here; the first save made in play does that.
        game.startNewGame();
        begun = true;
        return true;
    }
    // Setting `begun` is how the callers learn that there is a game to enter, as the return value
    // only says that the try was decided.
    const auto restore = [this](const SaveData& data) {
        game.loadSave(data);
        SDL_Log("Partida cargada: nivel %s, %.0f s de juego", data.mapLevel.c_str(), data.playTime);
        begun = true;
    };
    SaveData data;
    std::string error;
    // Parsed into a local first, so text that cannot be parsed never reaches the running game.
    if (parseSave(current.value, data, error)) {
        restore(data);
        return true;
    }
    const int id = title.account->id;
    const SaveRead backup = accounts.loadBackup(id, ReadWait::NoWait);
    // Nothing has been changed so far, so the next try can simply start over, reading the main
    // save again too.
    if (backup.locked && !lastTry) return false;
    SaveData older;
    std::string backupError;
    if (backup.found() && parseSave(backup.value, older, backupError)) {
        SDL_Log("La partida guardada no se pudo leer (%s); %s", error.c_str(),
                "se usa la del guardado anterior");
        restore(older);
        // Keeps the stored text itself rather than the parsed data, so exactly what was read goes
        // back.
        keptBackup = KeptBackup{id, backup.value};
    } else {
        SDL_Log("La partida guardada no se pudo leer (%s); %s", error.c_str(), "tampoco la anterior");
        // `begun` stays false, which makes saveGame refuse and leaves both stored texts as they
        // are.
        title.message = "No se puede leer la partida: queda guardada sin tocar";
    }
    return true;
}

void App::enterContinuedGame() {
    // keptSave lives only in memory, so a game that stopped at the choice reopens it, and
    // openChoice takes the snapshot anew.
    if (game.atChoice && !game.endingMode)
        openChoice();
    else
        scene = SceneMode::Game;
}

void App::resumeSession() {
    const int id = title.settings.sesion;
    // With the database closed the remembered id is kept, and init uses it to show the database
    // message.
    if (id <= 0 || !accounts.isOpen()) return;
    const AccountRead found = accounts.accountById(id);
    if (found.found()) {
        SDL_Log("Sesión recordada: %s", found.value.name.c_str());
        title.signIn(found.value);
    } else if (found.failed()) {
        // Only a row that is truly gone forgets the account.
        SDL_Log("No se pudo leer la cuenta recordada (%d): %s", id, found.error.c_str());
    } else {
        title.settings.sesion = 0;
        applySettings(true);
    }
}

void App::applySettings(bool write) {
    const Settings& settings = title.settings;
    const int fullscreen = settings.pantalla_completa ? 1 : 0;
    // The window is touched only on a change, so altering a volume neither resizes nor recentres
    // it.
    if (window && (fullscreen != appliedFullscreen || settings.escala != appliedScale)) {
        SDL_SetWindowFullscreen(window, fullscreen == 1);
        // A scale picked in fullscreen is only noted. Leaving fullscreen differs from the applied
        // state, so this branch then sets the size for that scale.
        if (fullscreen == 0) {
            SDL_SetWindowSize(window, settings.escala * kViewWidth, settings.escala * kViewHeight);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        appliedFullscreen = fullscreen;
        appliedScale = settings.escala;
    }
    audio.setVolumes(settings.volumen_general, settings.volumen_musica, settings.volumen_efectos);
    input.bindings = settings.teclas;
    if (write) {
        const std::filesystem::path file = settingsFile();
        if (!saveSettings(file, settings))
            SDL_Log("No se pudieron guardar los ajustes en %s", pathToUtf8(file).c_str());
    }
}

void App::openChoice() {
    // Raised before the snapshot and the save, so both are taken with the flag set.
    game.atChoice = true;
    keptSave = game.snapshot();
    saveGame();
    choice.start(game.memory.notes.contains(kOrderNote));
    scene = SceneMode::Choice;
}

void App::chooseEnding(bool first) {
    // enterEnding picks the level by this, and finishEnding records it among the endings seen.
    endingChoice = first ? "a" : "b";
    purpose = CutscenePurpose::EndingOpening;
    if (cutscene.start(first ? "final_a" : "final_b"))
        scene = SceneMode::Cutscene;
    else
        enterEnding();
}

void App::enterEnding() {
    if (endingChoice == "a")
        game.startEnding("14-1", "caida", false);
    else
        game.startEnding("14-2", "entrada", true);
    scene = SceneMode::Game;
}

void App::finishEnding(const std::string& name) {
    game.endings.insert(endingChoice);
    // loadSave puts the game back to the choice, so the new ending must be copied into keptSave
    // first or it would be lost. The save that follows then stores the restored game with the
    // ending in it.
    keptSave.endings = SaveSet(game.endings.begin(), game.endings.end());
    game.loadSave(keptSave);
    saveGame();
    purpose = CutscenePurpose::EndingClosing;
    if (cutscene.start(name)) {
        scene = SceneMode::Cutscene;
        return;
    }
    // A closing cutscene that cannot start falls through to the credits, and missing credits to
    // the title, so the player is not left in the ending level.
    purpose = CutscenePurpose::Credits;
    if (cutscene.start("creditos")) {
        scene = SceneMode::Cutscene;
        return;
    }
    openTitle();
}

} // namespace velmor
