#pragma once
// Drawing the world of play: the level's layers, placed objects, machinery,
// actors, projectiles, hazards, the Heart, darkness and popups. Every
// function only reads the room; animation frames come from the clocks the
// simulation advances. World points are drawn at their level position minus
// the view offset (the camera plus its shake).
#include "level/Camera.h"
#include "room/Room.h"

#include <SDL3/SDL.h>
#include <string_view>
#include <vector>

namespace velmor {

struct GameContent;
struct SpriteLibrary;

// The logical screen the world is drawn on.
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 180;

// Everything one frame of the world is drawn from.
struct WorldFrame {
    const GameContent& content;
    const Room& room;
    const Camera& camera;
    const SpriteLibrary& sprites;
    SDL_Renderer* renderer = nullptr;
    double clock = 0;         // the scene's clock, seconds
    float shakeStrength = 0;  // pending camera shake; 0 = none
    std::string_view levelId; // the content's level the room plays
};

struct ViewOffset {
    float x = 0;
    float y = 0;
};

// The camera position plus the shake offset at this clock.
ViewOffset viewOffset(const Camera& camera, double clock, float shakeStrength);

// One whole frame of the world, from the background up to the popups; the
// caller then draws the fade, the HUD, the boss bar and the overlays.
// Nothing is drawn when the content lacks the level.
void drawWorld(const WorldFrame& frame);

// Which tile layer: behind the actors, or in front of them (liquids, false walls).
enum class TileLayer : int {
    Back = 0,
    Front = 1
};

// The pieces of drawWorld, in frame order; `level` is the content's copy.
void drawBackground(const WorldFrame& frame, const Level& level, ViewOffset view);
void drawDecorations(const WorldFrame& frame, const Level& level, ViewOffset view);
void drawSealEffects(const WorldFrame& frame, ViewOffset view);
void drawDoors(const WorldFrame& frame, const Level& level, ViewOffset view);
void drawTiles(const WorldFrame& frame, TileLayer layer, ViewOffset view);
void drawCauldrons(const WorldFrame& frame, const Level& level, ViewOffset view);
void drawChests(const WorldFrame& frame, ViewOffset view);
void drawNotes(const WorldFrame& frame, ViewOffset view);
void drawCovers(const WorldFrame& frame, ViewOffset view);
void drawPopups(const WorldFrame& frame, ViewOffset view);
// The top of a popup's text on screen: above its point, rising with its age.
float popupTop(const Popup& popup, ViewOffset view);

// Machinery.
void drawTraps(const WorldFrame& frame, ViewOffset view);
void drawGreatBells(const WorldFrame& frame, ViewOffset view);
void drawWardenChains(const WorldFrame& frame, ViewOffset view);

// Actors and projectiles.
void drawEnemies(const WorldFrame& frame, ViewOffset view);
void drawPlayer(const WorldFrame& frame, ViewOffset view);
void drawArrows(const WorldFrame& frame, ViewOffset view, bool stuck);
void drawThrown(const WorldFrame& frame, ViewOffset view);
void drawSpells(const WorldFrame& frame, ViewOffset view);
void drawRocks(const WorldFrame& frame, ViewOffset view);
void drawGusts(const WorldFrame& frame, ViewOffset view);
void drawOrbs(const WorldFrame& frame, ViewOffset view);
void drawParticles(const WorldFrame& frame, ViewOffset view);
void drawEffects(const WorldFrame& frame, ViewOffset view);
void drawAir(const WorldFrame& frame, ViewOffset view);

// Hazards and the Heart.
void drawMycelium(const WorldFrame& frame, ViewOffset view);
void drawSpores(const WorldFrame& frame, ViewOffset view);
void drawHeartStalks(const WorldFrame& frame, ViewOffset view);
void drawHeart(const WorldFrame& frame, ViewOffset view);
void drawCollapse(const WorldFrame& frame, ViewOffset view);

// The boss's name and health bar at the top of the screen, when a boss fights.
void drawBossBar(const WorldFrame& frame);

// --------------------------------------------------------------- darkness

// A hole in the darkness, in screen pixels.
struct Light {
    float x = 0;
    float y = 0;
    float radius = 0;
};

// The dark runs of one darkness pass: every part of every screen row outside
// the lights' circles grown by `extra`. Runs of no width are left out.
std::vector<SDL_FRect> darknessRuns(const std::vector<Light>& lights, float extra);

// Both darkness passes (a soft 7 px rim round every light), scaled by factor.
void drawDarkness(SDL_Renderer* renderer, const std::vector<Light>& lights, float factor);

// The lights of a dark level: the player, the lit lamps, the glowing enemies.
std::vector<Light> levelLights(const WorldFrame& frame, const Level& level, ViewOffset view);

// The level's darkness, or nothing when the level has none.
void drawLevelDarkness(const WorldFrame& frame, const Level& level, ViewOffset view);

// The darkness round a blinded player; nothing while the player can see.
void drawBlindness(const WorldFrame& frame, ViewOffset view);

} // namespace velmor
