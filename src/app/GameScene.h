#pragma once
// The scene of play. It owns the running Room and the WorldMemory by value
// and drives one fixed step at a time: fades, the overlays, the room's step
// with its hit-stop, autosave, checkpoints, the camera, hazards and death,
// the step's sounds and the seal's heartbeat. Every level change, death,
// fall and rest goes through one fade to black and back. App reads and
// clears the requests it raises (save, quit, ending) after every step.
//
// GameScene.cpp holds the step, the run and the interface drawing,
// GameSceneOverlays.cpp the level-up menu, notes, the cauldron and tolls,
// GameSceneInventory.cpp the inventory and its diary,
// GameSceneSound.cpp the sound step, GameSceneSnapshot.cpp the saved-game
// record.
#include "graphics/Hud.h"
#include "graphics/Text.h"
#include "level/Camera.h"
#include "persistence/SaveData.h"
#include "room/Room.h"
#include "room/WorldMemory.h"

#include <SDL3/SDL.h>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct Font;
struct GameContent;
struct Input;
struct NoteDef;
struct SoundSink;
struct SpriteLibrary;

// Seconds of each half of a transition: the fade to black, then back in.
inline constexpr double kFadeSeconds = 0.25;
// The room runs at this share of the step while a hit-stop lasts.
inline constexpr double kHitStopScale = 0.12;
// Seconds of play between two autosave requests.
inline constexpr double kAutosaveSeconds = 60.0;
// What the saving indicator shows, in red, after a save that failed.
inline constexpr const char* kSaveFailedText = "No se pudo guardar";
// Seconds a dead player lies before the death transition starts.
inline constexpr double kDeathDelaySeconds = 1.2;
// Seconds to the first tremor of a run.
inline constexpr float kFirstTremorSeconds = 20.0f;
// levelClock's start value: far past the banner, so none shows.
inline constexpr double kNoBannerClock = 1000.0;

// One line of the diary: a zone heading (note -1) or a note, by its place in
// GameScene::diaryNotes.
struct DiaryRow {
    std::string text;
    TextColor colour = TextColor::Normal;
    int note = -1;
};

struct GameScene {
    // What a fade does while the screen is black.
    enum class Pending : std::int32_t {
        Door = 0,   // travel to pendingLevel at pendingSpawn ("fin": the ending pendingSpawn)
        Hazard = 1, // back to the last safe ground
        Death = 2,  // lose experience, refill, re-enter at the rest point or the spawn
        Rest = 3,   // rest at the cauldron pendingSpawn of this level
    };

    const GameContent* content = nullptr;
    SoundSink* sink = nullptr; // null = silent
    int knownLevel = 1;        // the player level the sound step saw last
    std::string levelId;
    std::string spawn; // entry spawn, or the last checkpoint touched
    std::string restLevel;
    std::string restSpawn;
    Room room;
    WorldMemory memory; // the room points at it while a level runs
    bool atChoice = false;
    std::set<std::string> endings;
    bool endingMode = false; // App saves nothing while it is set
    std::string endingName;  // App takes it after the step and finishes that ending
    Camera camera;
    double clock = 0; // seconds since the scene was built; never reset
    float heartbeatTimer = 0;
    float tremorTimer = kFirstTremorSeconds;
    float shakeTime = 0;
    float shakeStrength = 0;
    std::string bannerLevel;
    double levelClock = kNoBannerClock; // since a new level was entered
    int levelMenuCursor = 0;
    bool inventoryOpen = false;
    bool cauldronOpen = false;
    const Door* tollDoor = nullptr; // into room.level; null = no toll asked
    int tollCursor = 0;
    int cauldronPage = 0;
    int cauldronCursor = 0;
    std::string cauldronSpawn;
    bool quitRequest = false;
    int inventoryTab = 0;
    int inventoryCursor = 0;
    std::string readingNote; // empty = not reading
    int readingPage = 0;
    bool readingScraped = false;
    double playTime = 0;
    double hitStop = 0;
    double autosaveClock = 0;
    bool saveRequest = false;
    double savingTime = 0;     // the saving indicator shows while above 0
    bool savingFailed = false; // the indicator says the save failed instead
    int fade = 0;              // 0 none, 1 fading out, 2 fading in
    double fadeClock = 0;
    Pending pending = Pending::Door;
    std::string pendingLevel;
    std::string pendingSpawn;

    GameScene() = default;
    // The room points into memory and tollDoor into the room: no copies.
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // ------------------------------------------------------------ the step
    void update(double dt, const Input& input);
    void updateAutosave(double dt);
    void updateCheckpoints();
    void checkHazardsAndDeath();
    void updateSeal(double dt);
    // A popup that would print across the level's title card ends the card
    // at once; the popup keeps its text and its time.
    void yieldBannerToPopups();
    void useWhatIsHere();

    // ------------------------------------------------------------- the run
    void startNewGame();
    void startAt(const std::string& level, const std::string& at);
    void enterLevel(const std::string& level, const std::string& at);
    void startEnding(const std::string& level, const std::string& at, bool returnNails);
    void setContent(const GameContent* fresh);
    void teleport(int x, int y);
    const Level* level() const;
    void beginTransition(Pending action, const std::string& level, const std::string& at);
    void finishTransition();
    void openReading(const std::string& note, bool scraped);

    // The overlays' steps; each takes the whole step while its overlay is open.
    void updateReading(const Input& input);
    void updateLevelMenu(const Input& input);
    void updateCauldron(const Input& input);
    void updateToll(const Input& input);
    void updateInventory(const Input& input);
    bool levelMenuOpen() const;
    int readablePages(const NoteDef& note) const; // the first pages; fewer when scraped
    // The potion a toll takes: the first held, by id; "" when none is held.
    std::string tollPotion() const;
    // Item ids of the inventory's tab 0 (weapons, then staffs) or of any
    // other tab (the potions held that the content defines, by id).
    std::vector<std::string> inventoryRows(int tab) const;
    void updateDiary(const Input& input);
    // The notes taken, by zone, in file order within a zone.
    std::vector<const NoteDef*> diaryNotes() const;
    // The diary's lines: each zone's heading, then its notes.
    std::vector<DiaryRow> diaryRows() const;
    bool noteReadable(const NoteDef& note) const;

    // --------------------------------------------------------------- sound
    void play(std::string_view name);
    void playAt(std::string_view name, float x, float y);
    void updateSound();

    // -------------------------------------------------------- saved games
    SaveData snapshot() const;
    bool loadSave(const SaveData& data);

    // ------------------------------------------------------------- drawing
    void render(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;
    // A flat stand-in for the world: the tile grid and the player's box.
    void drawFade(SDL_Renderer* renderer) const;
    HudInfo hudInfo(const SpriteLibrary* sprites, SDL_Renderer* renderer) const;
    void drawInterface(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;
    bool showsLevelBanner() const { return !inventoryOpen; }
    std::string savingText() const; // "" while the indicator is off
    void drawSaving(const SpriteLibrary& sprites) const;
    void drawLevelMenu(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;
    void drawReading(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;
    void drawCauldron(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;
    void drawToll(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;
    void drawInventory(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;
    // The diary tab inside the inventory's panel.
    void drawDiary(const SpriteLibrary& sprites, float x, float y, float w, float h) const;
};

// Greedy word wrap at single blanks to width pixels; a word wider than that
// keeps a line of its own.
std::vector<std::string> wrapText(const Font& font, std::string_view text, int width);

} // namespace velmor
