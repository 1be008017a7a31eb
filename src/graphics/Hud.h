#pragma once
// The in-game HUD and the level banner. The game scene fills a fresh HudInfo
// every frame, its player record from the live player (app/HudPlayer.h); the
// HUD draws only what the record holds and keeps no state of its own.
#include <SDL3/SDL.h>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmor {

struct Font;
struct Palette;
struct SpriteLibrary;

inline constexpr int kHudQuickSlots = 3;
inline constexpr int kHudSpellSlots = 2;
inline constexpr int kHudAbilities = 5; // gust, air jump, wind arrow, wind step, whirlwind

// One running effect: its icon sprite and the seconds it still runs.
struct HudEffect {
    std::string icon;
    float seconds = 0;
};

struct HudQuickSlot {
    std::string item; // potion id; empty = free
    int count = 0;    // how many the player holds
};

struct HudAbility {
    bool learnt = false;
    int cost = 0;        // energy
    float cooldown = 0;  // share still to run; ready at 0 or less
    int unlockLevel = 0; // shown while not learnt
};

// The player as the HUD shows it.
struct HudPlayer {
    int health = 0;
    int maxHealth = 0;
    int energy = 0;
    int maxEnergy = 0;
    int level = 1;
    int xp = 0;       // towards the next level
    int xpToNext = 0; // 0 or less at the last level
    int points = 0;   // unspent attribute points
    bool fainted = false;
    std::vector<HudEffect> effects;
    std::string meleeWeapon; // weapon ids; empty = none
    std::string rangedWeapon;
    int arrows = 0;
    std::array<HudQuickSlot, kHudQuickSlots> quickSlots;
    int selectedSlot = 0;
    std::array<float, kHudSpellSlots> spellCooldowns{}; // shares still to run
    std::array<HudAbility, kHudAbilities> abilities;
};

struct HudInfo {
    const SpriteLibrary* library = nullptr; // draws every sprite and glyph
    SDL_Renderer* renderer = nullptr;       // target of panels and shades
    const Font* font = nullptr;
    const Palette* palette = nullptr;
    std::optional<HudPlayer> player;
    double time = 0.0;         // scene clock, seconds: blinks an empty energy bar
    bool showLocation = false; // off while a boss bar shows
    std::string zoneName;      // empty when the zone has no entry
    int zone = 0;
    int levelIndex = 0; // 1-based rank of the level within its zone
    int levelCount = 0;
    int secretsFound = 0;
    int secretsTotal = 0;
    int zoneFloor = 0; // dungeon floor; 0 = the zone is no dungeon floor
    int notesFound = 0;
    int notesTotal = 0;
    std::array<std::string, kHudSpellSlots> spellIcons; // "hechizo_" + spell id; empty without a staff
    std::array<int, kHudSpellSlots> spellCosts{};
};

// The panels of play, each from the HudInfo and its player: vitals (top
// left) with the running effects under them, location (top right), weapons,
// arrows and quick slots (bottom left), spells and abilities (bottom right).
// Draws nothing when a pointer of the record or the player is missing.
// Leaves blending off.
void drawHud(const HudInfo& info);

// How long the banner shows after a new level is entered, and each fade.
inline constexpr double kBannerSeconds = 3.4;
inline constexpr double kBannerFadeSeconds = 0.5;

// The band with the zone line, the level's title and its subtitle, for
// `seconds` since the level was entered: fading in, held, fading out, and
// nothing outside [0, kBannerSeconds).
void drawLevelBanner(const HudInfo& info, const std::string& title, double seconds);

// The band the banner draws for this title in a zone of that name (taller
// with a subtitle), in view pixels.
SDL_FRect levelBannerBand(const std::string& zoneName, const std::string& title);

} // namespace velmor
