#pragma once
// Where the title's texts go when their room depends on the font: the keys of
// a controls row and the footer line beside the version label. Measured with
// the font's own widths, so a long key name or hint never runs into its
// neighbour.
#include "foundation/KeyBindings.h"
#include "graphics/Text.h"

#include <SDL3/SDL.h>
#include <string>
#include <string_view>

namespace velmor {

inline constexpr float kTitleViewWidth = 320.0f;
inline constexpr float kTitleFooterY = 168.0f;
inline constexpr float kTitleVersionY = 169.0f;
inline constexpr float kTitleVersionMargin = 3.0f; // from the view's right edge
inline constexpr int kTitleTextHeight = 10;        // one glyph row, shadow excluded
inline constexpr float kControlsRowWidth = 148.0f;
inline constexpr float kControlsTextInset = 5.0f; // label from the left, keys from the right
inline constexpr int kControlsKeyGap = 4;         // at least this between a label and its keys

// Pixels a controls row leaves for its keys once the label is drawn.
int controlsKeyRoom(const Font& font, std::string_view label);

// The keys as they fit in `room`: the whole list when it fits; else the list
// with the words a name shares with the one before it left out ("Shift izq. /
// der."); else as many names as fit followed by " / ..."; else the first
// name, cut character by character as far as needed, ending in "...".
std::string controlsKeysText(const Font& font, const KeyList& keys, int room);

// The box a line of text covers at scale 1 with its shadow.
SDL_FRect titleTextBox(const Font& font, std::string_view text, float x, float y);

// The version label, right-aligned at the view's bottom.
SDL_FRect titleVersionBox(const Font& font, std::string_view version);

// The controls page's footer hint: centred in the room left of the version
// label, so the two never touch.
SDL_FRect controlsHintBox(const Font& font, std::string_view hint, std::string_view version);

} // namespace velmor
