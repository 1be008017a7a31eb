#pragma once
// The title screen: signing in and creating accounts, the main menu, the
// settings and the key bindings. It holds the user's Settings and the
// signed-in account, which App reads after every step. Entries are never
// stored: items() builds them from the state, so every label shows the
// current value.
#include "foundation/Input.h"
#include "foundation/Settings.h"
#include "persistence/AccountStore.h"

#include <SDL3/SDL.h>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor {

struct GameContent;
struct SoundSink;
struct SpriteLibrary;

// What one step of the title asks App to do.
enum class TitleResult : int {
    None = 0,
    NewGame = 1,         // start a new game (prologue first)
    Continue = 2,        // load the signed-in account's game
    SettingsChanged = 3, // apply the settings and write the file
    SignedOut = 4,       // forget the game begun, apply and write the settings
    Quit = 5,
};

// The effects the title plays; the others can wait until a game begins.
inline constexpr const char* kSoundMove = "menu_mover";
inline constexpr const char* kSoundAccept = "menu_aceptar";
inline constexpr const char* kSoundBack = "menu_volver";
inline constexpr std::array<const char*, 3> kTitleSounds = {kSoundMove, kSoundAccept, kSoundBack};

// The main menu's line while the signed-in account's save cannot be read.
inline constexpr const char* kSaveUnreadableText = "No se pudo leer la partida guardada";
// Its line while "Continuar" waits for another program to let go of the file.
inline constexpr const char* kSaveWaitingText = "Leyendo la partida guardada...";

// Sizes of the title's input fields and background.
inline constexpr int kTitleFieldCount = 3;
inline constexpr int kTitleFireflyCount = 16;
inline constexpr int kTitleLeafCount = 6;

struct TitleScene {
    enum class Page : int {
        Welcome = 0,       // nobody signed in
        SignIn = 1,        // form
        CreateAccount = 2, // form
        MainMenu = 3,
        ConfirmNewGame = 4,
        Settings = 5,
        Controls = 6,
    };

    enum class ItemAction : int {
        Continue = 0,
        NewGame = 1,
        Settings = 2,
        Quit = 3,
        Fullscreen = 4,
        WindowSize = 5,
        Back = 6,
        OpenSignIn = 7,
        OpenCreateAccount = 8,
        Field = 9,
        SubmitSignIn = 10,
        SubmitCreateAccount = 11,
        SwitchAccount = 12,
        ConfirmNewGame = 13,
        Volume = 14,
        Controls = 15,
        Rebind = 16,
        ResetKeys = 17,
    };

    struct Item {
        std::string label;
        ItemAction action = ItemAction::Back;
        int value = -1; // field index, volume index or kRebindable index; else -1
    };

    struct Leaf {
        float x = 0;     // base x
        float y = 0;     // top, grows while falling
        float speed = 0; // pixels per second
        float sway = 0;  // horizontal amplitude
        float phase = 0; // radians; also offsets its animation clock
    };

    struct Firefly {
        float x = 0; // centre
        float y = 0;
        float rangeX = 0;
        float rangeY = 0;
        float frequency = 0; // cycles per second
        float phase = 0;
    };

    const GameContent* content = nullptr; // null: render draws nothing
    Settings settings;
    Page page = Page::Welcome;        // App turns text input on for the two forms
    AccountStore* accounts = nullptr; // may be a store whose database failed to open
    SoundSink* sink = nullptr;        // null: silent
    const char* pendingSound = nullptr;
    bool capturing = false; // waiting for a key for the selected controls entry
    std::optional<Account> account;
    bool hasSave = false;
    // The save could not be read (locked, damaged): it may well exist, so the
    // menu offers it as a game ("Continuar" retries) and says so.
    bool saveUnreadable = false;
    // Set by App while "Continuar" waits for the file across frames: the menu
    // takes no input and says it is reading, the background goes on.
    bool readingSave = false;
    std::string saveSummary;
    std::array<std::string, kTitleFieldCount> fields; // name, password, repeated password
    std::string message;                              // drawn in place of the page heading
    bool fromGame = false;
    int cursor = 0;
    double time = 0;     // animation clock, never reset
    double openTime = 0; // since the last open, for the fade-in
    std::vector<Firefly> fireflies;
    std::vector<Leaf> leaves;
    std::uint32_t randomState = 2026;

    // Shows the main menu when signed in, else the welcome page, with the
    // fade-in; seeds the background the first time.
    void open(bool openedFromGame);
    TitleResult update(double dt, const Input& input);

    std::vector<Item> items() const;
    std::vector<std::string> labels() const;
    // Entry i's rectangle in logical pixels, for drawing and mouse hits.
    SDL_FRect itemRect(int index) const;

    // step: -1 or +1 for Left or Right, 0 for an activation.
    TitleResult activate(ItemAction action, int step);
    TitleResult updateMenu(const Input& input);
    TitleResult updateKeyCapture(const Input& input);
    // Every page change: also ends key capture and clears the message.
    void goTo(Page target, int cursorAt);
    // 0 general, 1 music, anything else effects.
    std::int32_t* volume(int which);
    const std::int32_t* volume(int which) const;

    // Forms and accounts (TitleForms.cpp).
    void editField(int index, const Input& input);
    std::string fieldText(int index) const;
    TitleResult submitForm();
    void signIn(const Account& signedIn);
    TitleResult signOut();
    void readSave();
    // The save could not be read: still a game to continue, without a summary.
    void saveCouldNotBeRead();

    // Background animation.
    float random(float lo, float hi);
    void resetLeaf(Leaf& leaf, bool anywhere);

    void render(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;
};

} // namespace velmor
