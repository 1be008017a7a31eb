#pragma once
// The final choice: a slowly panning picture, then a panel with the two
// options. The first breaks the staff (ending "a"), the second leaves it in
// its place (ending "b"). App acts on the result of update.
#include <SDL3/SDL.h>
#include <array>
#include <cstdint>

namespace velmor {

struct GameContent;
struct Input;
struct SpriteLibrary;

inline constexpr std::array<const char*, 2> kOptions = {"Romper el Bastón", "Dejarlo en su sitio"};
// Shown above the options once the player has read the note that explains them.
inline constexpr std::array<const char*, 2> kChoiceExtraLines = {
    "Si lo rompo, se acaban los carceleros.",
    "Y lo que vigilaban, también se queda sin carceleros.",
};
// Input waits this long, so a press meant for the game cannot decide.
inline constexpr double kChoiceInputDelay = 1.6;
// The panel fades in over this long after the delay.
inline constexpr double kChoicePanelFade = 0.6;
// The picture fades in from black over this long.
inline constexpr double kChoiceBlackFade = 0.8;
// The picture slides over its overflow for this long.
inline constexpr double kChoicePanTime = 18.0;

enum class ChoiceResult : int {
    None = 0,
    First = 1,  // break the staff: ending "a"
    Second = 2, // leave it: ending "b"
};

// The panel's three alphas at a moment; all 0 before it shows.
struct ChoicePanelAlphas {
    std::uint8_t text = 0;
    std::uint8_t dim = 0;
    std::uint8_t fill = 0;
};

struct ChoiceScene {
    const GameContent* content = nullptr;
    bool extraLines = false;
    int cursor = 0;
    double clock = 0;

    void start(bool withExtraLines);
    // 0 nothing yet, 1 the first option, 2 the second (ChoiceResult values).
    int update(double dt, const Input& input);
    void render(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;
};

ChoicePanelAlphas choicePanelAlphas(double clock);
// The picture's left edge for a picture of `width` logical pixels drawn doubled.
float choicePictureX(int width, double clock);

} // namespace velmor
