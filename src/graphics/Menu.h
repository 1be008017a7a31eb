#pragma once
// The shared look and cursor of every in-game menu and dialog: a panel over
// the dimmed view, a wrapping cursor, centred labels with a selection marker.
#include "foundation/Input.h"
#include "graphics/Palette.h"
#include "graphics/Text.h"

#include <SDL3/SDL.h>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

// Dims the whole 320x180 view with 'K' at dimAlpha, fills the panel with 'j'
// at fillAlpha and outlines it in opaque 'L'. Leaves blending off and the
// draw colour at the outline's.
void drawMenuPanel(SDL_Renderer* renderer, const Palette& palette, const SDL_FRect& rect,
                   std::uint8_t dimAlpha, std::uint8_t fillAlpha);

// A fresh press of Up moves the cursor one entry up, of Down one down, both
// wrapping over 0..n-1; both at once cancel out. True when a press was taken.
// With no entries (n < 1) nothing moves.
bool stepCursor(int& cursor, int n, const Input& input);

// The x that centres the text (scale 1) in the rectangle; not rounded.
float centeredX(const Font& font, std::string_view text, const SDL_FRect& rect);

// "> " before the label of the selected entry.
std::string menuOption(std::string_view text, bool selected);

} // namespace velmor
