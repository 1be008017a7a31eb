// STAND-INS, to be deleted once the real pieces exist: minimal forms of the
// game scene and the command-line tools, holding only what App and main use
// of them, so the shell builds and runs before they land.
//
// Each section switches itself off when the real piece arrives:
// - the game scene through the forwarding header app/GameScene.h, which
//   defines VELMOR_GAME_SCENE_STAND_IN and includes this file; the scene's
//   own header replaces it and defines nothing;
// - the tools through the presence of their headers.
// There is no #pragma once: the forwarding header and main's file both
// include this one, so every section has a guard of its own.
#include "persistence/SaveData.h"
#include "room/Room.h"
#include "room/WorldMemory.h"

#include <SDL3/SDL.h>
#include <filesystem>
#include <set>
#include <string>

#if !defined(VELMOR_TOOL_STAND_INS_DECLARED)
#define VELMOR_TOOL_STAND_INS_DECLARED 1
namespace velmor {
// Each prints that it is not there yet and fails.
#if !__has_include("tools/AssetTools.h")
int runAssetCheck(const std::filesystem::path& assets);
int runPngExport(const std::filesystem::path& assets, const std::filesystem::path& folder, int scale);
#endif
#if !__has_include("tools/Capture.h")
int runCapture(const std::filesystem::path& assets, const std::filesystem::path& png,
               const std::string& level, const std::string& spawn, const std::string& script, int scale);
#endif
#if !__has_include("selftest/SelfTest.h")
int runSelfTest(const std::filesystem::path& assets);
#endif
} // namespace velmor
#endif

#if defined(VELMOR_GAME_SCENE_STAND_IN) && !defined(VELMOR_GAME_SCENE_STAND_IN_DECLARED)
#define VELMOR_GAME_SCENE_STAND_IN_DECLARED 1
namespace velmor {

struct GameContent;
struct Input;
struct SoundSink;
struct SpriteLibrary;

// Keeps the run state that App reads and writes, and turns it into a
// SaveData and back; it enters no level and draws nothing.
struct GameScene {
    const GameContent* content = nullptr;
    SoundSink* sink = nullptr;
    std::string levelId;
    std::string spawn;
    std::string restLevel;
    std::string restSpawn;
    Room room;
    WorldMemory memory;
    bool atChoice = false;
    std::set<std::string> endings;
    bool endingMode = false;
    std::string endingName;
    double clock = 0;
    bool quitRequest = false;
    double playTime = 0;
    bool saveRequest = false;
    double savingTime = 0;

    void update(double dt, const Input& input);
    void render(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;
    void startNewGame();
    void startAt(const std::string& level, const std::string& at);
    void startEnding(const std::string& level, const std::string& at, bool returnNails);
    void setContent(const GameContent* fresh);
    SaveData snapshot() const;
    bool loadSave(const SaveData& data);
};

} // namespace velmor
#endif
