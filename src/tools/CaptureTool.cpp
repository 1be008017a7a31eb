// The capture tool: one scene set up off screen, the script played in it at
// the game's fixed step, one picture saved and a few lines on what it shows.
#include "app/ChoiceScene.h"
#include "app/CutsceneScene.h"
#include "app/GameScene.h"
#include "app/TitleScene.h"
#include "content/GameContent.h"
#include "foundation/Input.h"
#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"
#include "graphics/SpriteLibrary.h"
#include "persistence/AccountStore.h"
#include "persistence/SaveData.h"
#include "tools/Capture.h"
#include "tools/PngFile.h"

#include <SDL3/SDL.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace velmor {
namespace {

namespace fs = std::filesystem;

constexpr double kFrameSeconds = 1.0 / 60.0;
// The scenes draw a 320 x 180 screen doubled into the target.
constexpr int kTargetWidth = 640;
constexpr int kTargetHeight = 360;
constexpr float kTargetScale = 2.0f;
constexpr int kPictureUnitWidth = 320; // the picture is scale times this
constexpr int kPictureUnitHeight = 180;
// Frames with nothing held before the script: the level's fade-in and the
// title's open are over by then, and the choice accepts input.
constexpr int kLevelSettleFrames = 36;
constexpr int kTitleSettleFrames = 36;
// At 60 frames a second this is 2.3 seconds, against 0.6 for the level and the title.
constexpr int kChoiceSettleFrames = 138;
// A "celda:x:y" cell beyond this is read as a spawn name: pixel positions of
// larger cells no longer fit the player's arithmetic.
constexpr std::int32_t kMaxTeleportCell = 1 << 20;

constexpr std::string_view kCellPrefix = "celda:";
constexpr const char* kTitleAccount = "Aren";
constexpr const char* kTitlePassword = "gris molino";
constexpr AccountStore::HashCost kToolHashCost{8, 1};

// The values index kModes, so both must keep the same order.
enum class Mode : int {
    Cutscene = 0,
    Title = 1,
    Choice = 2,
    Level = 3
};

// What every mode works with.
struct CaptureRun {
    const GameContent& content;
    const std::vector<ScriptStep>& steps;
    const std::string& level;
    const std::string& spawn;
    const fs::path& png;
    int scale;
    ToolStreams streams;
    SDL_Renderer* renderer;
    SDL_Texture* target;
    const SpriteLibrary& sprites;
};

// The hidden window, its renderer and the target, destroyed in reverse.
struct Offscreen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;

    Offscreen() = default;
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
    // The order matters: destroying a renderer also frees its textures, so the texture has to go
    // first, and the window last because the renderer draws into it. The null checks let this run
    // after a make that stopped half way.
    ~Offscreen() {
        if (target) SDL_DestroyTexture(target);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
    // Each stage runs only if the one before succeeded, so a target that is not null proves that
    // all three exist. SDL's error text is left for the caller to print.
    bool make() {
        window = SDL_CreateWindow("captura", kTargetWidth, kTargetHeight, SDL_WINDOW_HIDDEN);
        if (window) renderer = SDL_CreateRenderer(window, nullptr);
        if (renderer)
            target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                       kTargetWidth, kTargetHeight);
        return target != nullptr;
    }
};

// Calls SDL_Quit on each way out of runCapture once SDL_Init has succeeded. Copying is disabled
// because a second object would shut SDL down again.
struct SdlVideo {
    SdlVideo() = default;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    ~SdlVideo() { SDL_Quit(); }
};

// Sole owner of a surface that SDL handed over; null is allowed and means the SDL call failed. A
// copy would destroy the same surface twice.
struct SurfaceOwner {
    SDL_Surface* surface = nullptr;
    explicit SurfaceOwner(SDL_Surface* s) : surface(s) {}
    SurfaceOwner(const SurfaceOwner&) = delete;
    SurfaceOwner& operator=(const SurfaceOwner&) = delete;
    ~SurfaceOwner() {
        if (surface) SDL_DestroySurface(surface);
    }
    // The argument is evaluated before the old surface is destroyed, so a conversion can still
    // read from it. Passing the surface already held would leave a dangling pointer.
    void replace(SDL_Surface* s) {
        if (surface) SDL_DestroySurface(surface);
        surface = s;
    }
};

// ------------------------------------------------------------- the frames

template <class Update> void playFrames(Input& input, const ActionFlags& held, int frames, Update update) {
    // The actions are set before each update so that the scene reads them in that same frame. Zero
    // frames play nothing.
    for (int i = 0; i < frames; ++i) {
        input.simulate(held);
        update(input);
    }
}

template <class Update> void idle(Input& input, int frames, Update update) {
    playFrames(input, ActionFlags{}, frames, update);
}

// A press of exactly one frame, used to walk the title's menu without a script.
template <class Update> void holdFor(Input& input, Action action, Update update) {
    ActionFlags held{};
    held[static_cast<std::size_t>(action)] = true;
    playFrames(input, held, 1, update);
}

// Text steps type only where a scene reads text; elsewhere they are one frame
// with nothing held, which their parsed form already is.
template <class Update>
void playScript(Input& input, const std::vector<ScriptStep>& steps, bool typeText, Update update) {
    for (const ScriptStep& step : steps) {
        // The text goes in before the step's single frame is played, so the update of that frame
        // can already read it.
        if (typeText && !step.text.empty()) input.simulateTyping(step.text, 0);
        playFrames(input, step.actions, step.frames, update);
    }
}

// ------------------------------------------------------------ the picture

bool fail(const CaptureRun& run, const char* why) {
    // Returns false so that takePicture can report and leave in one statement.
    std::fprintf(run.streams.err, "No se pudo guardar la captura: %s\n", why);
    return false;
}

// Draws the scene at double size into the 640 x 360 target, reads it back, resizes it to the asked
// scale, converts the byte order if needed and writes the PNG. Each stage reports its own failure
// and ends the picture there. With scale 4 the file measures 1280 x 720.
template <class Scene> bool takePicture(const CaptureRun& run, const Scene& scene) {
    // The target is chosen before the scale because SDL keeps a separate render scale for each
    // target.
    SDL_SetRenderTarget(run.renderer, run.target);
    SDL_SetRenderScale(run.renderer, kTargetScale, kTargetScale);
    // A new target texture has undefined contents, so it is filled with an opaque colour before
    // the scene draws over it.
    SDL_SetRenderDrawColor(run.renderer, 13, 11, 20, 255);
    SDL_RenderClear(run.renderer);
    scene.render(run.sprites, run.renderer);

    // Must run while the target is still the current one, since SDL reads back from whatever is
    // being drawn to. The surface returned belongs to the caller.
    const SurfaceOwner shot(SDL_RenderReadPixels(run.renderer, nullptr));
    if (!shot.surface) return fail(run, SDL_GetError());
    // Resizes from the doubled picture: scale 1 halves it, 2 keeps its size, 4 doubles it. Nearest
    // sampling blends no colours, so pixel art keeps hard edges.
    SurfaceOwner picture(SDL_ScaleSurface(shot.surface, run.scale * kPictureUnitWidth,
                                          run.scale * kPictureUnitHeight, SDL_SCALEMODE_NEAREST));
    if (!picture.surface) return fail(run, SDL_GetError());
    // The writer takes bytes in the order red, green, blue, alpha.
    if (picture.surface->format != SDL_PIXELFORMAT_RGBA32) {
        picture.replace(SDL_ConvertSurface(picture.surface, SDL_PIXELFORMAT_RGBA32));
        if (!picture.surface) return fail(run, SDL_GetError());
    }
    // The view borrows the surface's pixels, so picture has to live until writePng returns. The
    // pitch goes along because SDL may pad rows beyond width * 4 bytes.
    const SDL_Surface& s = *picture.surface;
    std::string why;
    if (!writePng(run.png, RgbaView{s.w, s.h, static_cast<const std::uint8_t*>(s.pixels), s.pitch}, why))
        return fail(run, why.c_str());
    std::fprintf(run.streams.out, "Captura guardada en %s\n", pathToUtf8(run.png).c_str());
    return true;
}

// ------------------------------------------------------------- the modes

// "celda:x:y" with two decimal ints; false for anything else.
bool parseCell(const std::string& spawn, std::int32_t& x, std::int32_t& y) {
    // A bare "celda:" is refused too. When this function returns false, captureLevel takes the
    // whole text as a spawn name.
    if (spawn.size() <= kCellPrefix.size() || !spawn.starts_with(kCellPrefix)) return false;
    const std::string_view rest = std::string_view(spawn).substr(kCellPrefix.size());
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return false;
    // Parsed into locals so that x and y keep their values on failure. "celda:12:7" gives column
    // 12, row 7.
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (!parseInteger(rest.substr(0, colon), column) || !parseInteger(rest.substr(colon + 1), row))
        return false;
    if (std::abs(column) > kMaxTeleportCell || std::abs(row) > kMaxTeleportCell) return false;
    x = column;
    y = row;
    return true;
}

// A float position's whole part; 0 where it does not fit.
int wholePart(float value) {
    std::int32_t out = 0;
    truncateToInt32(value, out);
    return out;
}

int captureLevel(const CaptureRun& run) {
    GameScene scene;
    Input input;
    scene.setContent(&run.content);
    std::int32_t cellX = 0;
    std::int32_t cellY = 0;
    if (parseCell(run.spawn, cellX, cellY)) {
        // The level is entered at a named spawn first and the player moved afterwards, because the
        // cell refers to the level just started.
        scene.startAt(run.level, "jugador");
        scene.teleport(cellX, cellY);
    } else {
        scene.startAt(run.level, run.spawn);
    }
    const auto step = [&](const Input& in) { scene.update(kFrameSeconds, in); };
    // The room already runs during these frames, so the script starts 0.6 seconds into the level
    // and enemies may have moved.
    idle(input, kLevelSettleFrames, step);
    playScript(input, run.steps, false, step);
    // The picture comes before the text, so a failed save prints none of the lines below. No
    // update runs in between, so they describe the state that was drawn.
    if (!takePicture(run, scene)) return 1;

    const Player& p = scene.room.player;
    int alive = 0;
    for (const Enemy& e : scene.room.enemies) alive += e.dead ? 0 : 1;
    std::fprintf(run.streams.out,
                 "Aren: nivel %d, xp %d/%d, vida %d/%d, energía %d/%d, flechas %d%s; enemigos vivos: %d\n",
                 p.level, p.xp, p.xpToNext(), p.health, p.maxHealth(), p.energy, p.maxEnergy(), p.arrows,
                 p.dead ? " (muerto)" : "", alive);
    const float bottom = p.box.y + p.box.h;
    const int column = wholePart(p.box.x + 0.5f * p.box.w) / kCellSize;
    // Takes the last pixel row inside the box. With 16-pixel cells, feet at y = 160 rest on the
    // boundary: 159 / 16 gives row 9, where the body is, while 160 / 16 would give the floor's row
    // 10.
    const int row = wholePart(bottom - 1.0f) / kCellSize;
    // The x printed is the box's left edge, while the column comes from its middle; y is the
    // bottom edge.
    std::fprintf(run.streams.out, "Posición: x=%.0f y=%.0f, celda %d,%d%s\n", static_cast<double>(p.box.x),
                 static_cast<double>(bottom), column, row, p.grounded ? " (en el suelo)" : "");
    std::string potions;
    // Each entry brings its own leading space, which is why the format has none after "pociones:".
    for (const auto& [id, count] : p.inventory.potions) potions += " " + id + "x" + std::to_string(count);
    if (potions.empty()) potions = " ninguna";
    std::fprintf(run.streams.out, "Equipo: %s y %s; pociones:%s\n", p.inventory.melee.c_str(),
                 p.inventory.ranged.c_str(), potions.c_str());
    // Taken after the last frame, so two runs of the same script can be compared by this number
    // without comparing pictures.
    std::fprintf(run.streams.out, "Huella de la sala: %08x\n", static_cast<unsigned>(roomDigest(scene.room)));
    return 0;
}

int captureTitle(const CaptureRun& run) {
    // Declared before the title, which keeps a pointer to it, so it is destroyed after the title.
    AccountStore store(kToolHashCost);
    std::string storeError;
    // ":memory:" is SQLite's name for a database that never reaches the disk.
    store.open(":memory:", storeError); // a store that failed to open only has no accounts
    TitleScene title;
    Input input;
    title.content = &run.content;
    // Starts from default settings and key bindings instead of the user's, so the picture does not
    // depend on the machine.
    title.settings = Settings{};
    title.settings.teclas = KeyBindings::defaults();
    title.accounts = &store;

    Account account;
    store.createAccount(kTitleAccount, kTitlePassword, account);
    // Stored before the sign-in and the opening of the title, so the save exists by the time
    // either could look for it.
    if (run.spawn == "terminada") {
        SaveData save;
        save.mapLevel = "1-1";
        save.spawn = "jugador";
        save.atChoice = true;
        save.endings = {"a", "b"};
        store.saveGame(account.id, serializeSave(save));
    }
    // These three spawn texts start signed in; any other starts signed out. Only "partida" also
    // passes true to open.
    if (run.spawn == "cuenta" || run.spawn == "partida" || run.spawn == "terminada") title.signIn(account);
    title.open(run.spawn == "partida");

    const auto step = [&](const Input& in) { title.update(kFrameSeconds, in); };
    // These two walk the menu by key presses, one frame each, with an idle frame before each press
    // so that the key is seen released. "registro" goes one entry down before accepting.
    if (run.spawn == "entrar") {
        idle(input, 1, step);
        holdFor(input, Action::Accept, step);
    } else if (run.spawn == "registro") {
        idle(input, 1, step);
        holdFor(input, Action::Down, step);
        idle(input, 1, step);
        holdFor(input, Action::Accept, step);
    }
    idle(input, kTitleSettleFrames, step);
    // The only mode that passes true, so "txt=" steps are typed here and are empty frames
    // elsewhere.
    playScript(input, run.steps, true, step);
    if (!takePicture(run, title)) return 1;

    std::string menu = "Menú:";
    const std::vector<std::string> labels = title.labels();
    for (std::size_t i = 0; i < labels.size(); ++i)
        menu += (static_cast<int>(i) == title.cursor ? " >" : " ") + labels[i];
    std::fprintf(run.streams.out, "%s\n", menu.c_str());
    return 0;
}

int captureChoice(const CaptureRun& run) {
    ChoiceScene choice;
    Input input;
    choice.content = &run.content;
    choice.start(run.spawn == "orden");
    // The result of update is dropped here, so only a choice made by the script can be reported.
    idle(input, kChoiceSettleFrames, [&](const Input& in) { choice.update(kFrameSeconds, in); });
    int chosen = 0;
    playScript(input, run.steps, false, [&](const Input& in) {
        // Zero means nothing was chosen in this frame. Later frames may return zero again, so the
        // last nonzero result is kept.
        const int result = choice.update(kFrameSeconds, in);
        if (result != 0) chosen = result;
    });
    if (!takePicture(run, choice)) return 1;
    const char* suffix = chosen == static_cast<int>(ChoiceResult::First)    ? " (elegido: romper)"
                         : chosen == static_cast<int>(ChoiceResult::Second) ? " (elegido: dejar)"
                                                                            : "";
    // The option printed is where the cursor stands; the suffix tells whether one was confirmed.
    std::fprintf(run.streams.out, "Elección: %s%s\n", choice.cursor == 0 ? kOptions[0] : kOptions[1], suffix);
    return 0;
}

// The panel number a spawn text starts with: sign and digits, the rest
// ignored; 1 when it starts with no number. Kept within the int range.
int panelNumber(const std::string& spawn) {
    // Skips one sign at most. "3abc" gives 3, "-2" gives -2, and "abc" or a lone "-" gives 1.
    std::size_t end = spawn.starts_with('-') || spawn.starts_with('+') ? 1 : 0;
    const std::size_t digitsFrom = end;
    while (end < spawn.size() && spawn[end] >= '0' && spawn[end] <= '9') ++end;
    if (end == digitsFrom) return 1;
    const bool negative = spawn[0] == '-';
    std::int64_t value = 0;
    // Stops as soon as the value passes the int range, so it never exceeds 21474836479 and a long
    // run of digits cannot overflow the 64 bits.
    for (std::size_t i = digitsFrom; i < end && value <= INT32_MAX; ++i)
        value = value * 10 + (spawn[i] - '0');
    value = std::min<std::int64_t>(value, INT32_MAX);
    return static_cast<int>(negative ? -value : value);
}

int captureCutscene(const CaptureRun& run) {
    CutsceneScene scene;
    Input input;
    scene.content = &run.content;
    scene.start(run.level);
    // Panel numbers count from 1; 0 and below mean the first panel.
    scene.jumpTo(std::max(panelNumber(run.spawn), 0) - 1);
    // There are no settling frames here: an empty script takes the picture without a single update
    // after the jump.
    playScript(input, run.steps, false, [&](const Input& in) { scene.update(kFrameSeconds, in); });
    if (!takePicture(run, scene)) return 1;
    std::fprintf(run.streams.out, "Viñeta %d, %d de %d letras%s\n", scene.panelIndex + 1,
                 scene.visibleChars(), scene.textLength(), scene.finished ? " (terminada)" : "");
    return 0;
}

using ModeRun = int (*)(const CaptureRun&);
// Indexed by Mode's value, so the entries must follow the enum's order.
constexpr std::array<ModeRun, 4> kModes = {captureCutscene, captureTitle, captureChoice, captureLevel};

// The order decides between equal names: a cutscene called "menu" would hide the title. On false,
// mode keeps the value it had.
bool chooseMode(const GameContent& content, const std::string& level, Mode& mode) {
    if (content.cutscenes.find(level) != content.cutscenes.end())
        mode = Mode::Cutscene;
    else if (level == "menu")
        mode = Mode::Title;
    else if (level == "eleccion")
        mode = Mode::Choice;
    else if (content.findLevel(level) != nullptr)
        mode = Mode::Level;
    else
        return false;
    return true;
}

} // namespace

int runCapture(const fs::path& assets, const fs::path& png, const std::string& level,
               const std::string& spawn, const std::string& script, int scale) {
    return runCapture(assets, png, level, spawn, script, scale, ToolStreams{});
}

// Checks go from cheap to costly: script, scale, content, scene name, then SDL. A mistyped
// argument therefore fails before any window exists. The objects made after that depend on each
// other, and their order of declaration gives the right order of destruction.
int runCapture(const fs::path& assets, const fs::path& png, const std::string& level,
               const std::string& spawn, const std::string& script, int scale, ToolStreams streams) {
    std::vector<ScriptStep> steps;
    if (!parseScript(script, steps)) {
        std::fprintf(streams.err, "Guion inválido '%s' (ejemplo: d:1.2,ds:0.3)\n", script.c_str());
        return 1;
    }
    // At the top scale of 32 the picture measures 10240 x 5760.
    if (scale < kMinCaptureScale || scale > kMaxCaptureScale) {
        std::fprintf(streams.err, "La escala debe estar entre %d y %d\n", kMinCaptureScale, kMaxCaptureScale);
        return 1;
    }
    GameContent content;
    std::vector<std::string> errors;
    if (!loadGameContent(assets, content, errors)) {
        for (const std::string& line : errors) std::fprintf(streams.err, "%s\n", line.c_str());
        return 1;
    }
    Mode mode = Mode::Level;
    if (!chooseMode(content, level, mode)) {
        std::fprintf(streams.err, "No existe el nivel '%s'\n", level.c_str());
        return 1;
    }

    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(streams.err, "No se pudo iniciar SDL: %s\n", SDL_GetError());
        // The guard below does not exist yet on this path, so SDL is shut down by hand.
        SDL_Quit();
        return 1;
    }
    const SdlVideo video; // shut down last, after everything below
    Offscreen offscreen;
    if (!offscreen.make()) {
        std::fprintf(streams.err, "No se pudo preparar el render oculto: %s\n", SDL_GetError());
        return 1;
    }
    SpriteLibrary sprites(offscreen.renderer); // freed before the renderer
    // The list is still empty here, because a load that added errors has already returned.
    if (!sprites.build(content.assets, errors)) {
        for (const std::string& line : errors) std::fprintf(streams.err, "%s\n", line.c_str());
        return 1;
    }
    // Filled by position, so the values must keep the order of CaptureRun's fields.
    const CaptureRun run{content,          steps,  level, spawn, png, scale, streams, offscreen.renderer,
                         offscreen.target, sprites};
    return kModes[static_cast<std::size_t>(mode)](run);
}

} // namespace velmor
