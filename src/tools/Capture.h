#pragma once
// The scripted capture: a short input script played in a scene before the
// picture is taken, and the fingerprint of a room printed with it.
#include "foundation/Actions.h"
#include "tools/AssetTools.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

class Room;

// One step of a script: the actions held for every one of its frames, or a
// text typed at its start (then no action and one frame).
struct ScriptStep {
    ActionFlags actions{};
    int frames = 0; // of 1/60 s
    std::string text;
};

// A step longer than this is refused, so a script cannot hold the capture for
// an absurd time.
inline constexpr float kMaxScriptStepSeconds = 3600.0f;

// Steps separated by commas, each "txt=<text>" or "<letters>:<seconds>"
// (letters: i d a b s e f r p 1 2 3 n x y t u k o, "-" for nothing).
// Appends the steps in order; false at the first bad one, after which steps
// must not be used.
bool parseScript(std::string_view script, std::vector<ScriptStep>& steps);

// 32-bit FNV-1a over the player's position and vitals and the room's
// enemies, arrows, spits, rocks, spore clouds and orbs. Equal rooms give
// equal values on every run.
std::uint32_t roomDigest(const Room& room);

inline constexpr int kMinCaptureScale = 1;
inline constexpr int kMaxCaptureScale = 32;

// Plays the script in a level (or the title "menu", the final choice
// "eleccion", or a cutscene), saves the screen enlarged to scale x 320 by
// scale x 180 as a PNG and prints what the picture shows. Plays no sound,
// touches neither the settings nor the accounts database, and writes nothing
// but the PNG. 0 when saved.
int runCapture(const std::filesystem::path& assets, const std::filesystem::path& png,
               const std::string& level, const std::string& spawn, const std::string& script, int scale);
int runCapture(const std::filesystem::path& assets, const std::filesystem::path& png,
               const std::string& level, const std::string& spawn, const std::string& script, int scale,
               ToolStreams streams);

} // namespace velmor
