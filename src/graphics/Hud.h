#pragma once
// The in-game HUD and the level banner. The game scene fills a fresh HudInfo
// every frame; the HUD keeps no state of its own and changes nothing it reads.
#include <SDL3/SDL.h>
#include <array>
#include <string>

namespace velmor {

struct Font;
struct Palette;
struct Player;
struct SpriteLibrary;

struct HudInfo {
    const SpriteLibrary* library = nullptr; // draws every sprite and glyph
    SDL_Renderer* renderer = nullptr;       // target of panels and shades
    const Font* font = nullptr;
    const Palette* palette = nullptr;
    const Player* player = nullptr;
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
    std::array<std::string, 2> spellIcons; // "hechizo_" + spell id; empty without a staff
    std::array<int, 2> spellCosts{};
};

// The panels of play, each from the HudInfo and its player as they are now:
// vitals (top left) with the running effects under them, location (top
// right), weapons, arrows and quick slots (bottom left), spells and
// abilities (bottom right). Draws nothing when a pointer of the record is
// missing. Leaves blending off.
void drawHud(const HudInfo& info);

// How long the banner shows after a new level is entered, and each fade.
inline constexpr double kBannerSeconds = 3.4;
inline constexpr double kBannerFadeSeconds = 0.5;

// The band with the zone line, the level's title and its subtitle, for
// `seconds` since the level was entered: fading in, held, fading out, and
// nothing outside [0, kBannerSeconds).
void drawLevelBanner(const HudInfo& info, const std::string& title, double seconds);

} // namespace velmor
