#pragma once
// The ".cut" cutscene format: panels of a picture, a caption and a few
// effects, each between "vineta" and "end".
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct CutscenePanel {
    std::string imagen;           // sprite whose "base" animation is the picture
    std::string texto;            // caption typed out under the picture
    float duracion = 0;           // seconds the panel stays at least, above 0
    std::array<float, 4> paneo{}; // view moves from (x0, y0) to (x1, y1)
    int lluvia = 0;               // rain streaks drawn every frame; 0 = no rain
    float relampagos = 0;         // lightning period in seconds; 0 = none
    int line = 0;                 // the panel's "vineta" line
};

struct Cutscene {
    std::string id; // the file stem, set by the caller
    std::vector<CutscenePanel> panels;
};

// Most rain streaks a panel may ask for: they are all drawn every frame.
inline constexpr float kMaxRainStreaks = 10000.0f;

// Parses the lines of one cutscene file (displayName starts every error line).
// Reads every line and reports every problem; replaces out, with an empty id,
// only when it reported none and found at least one panel.
bool parseCutscene(const std::vector<std::string>& lines, std::string_view displayName, Cutscene& out,
                   std::vector<std::string>& errors);

} // namespace velmor
