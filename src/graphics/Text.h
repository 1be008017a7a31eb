#pragma once
// The 95-glyph bitmap font (the sprite "fuente", animation "base", one frame
// per character) and UTF-8 text measured with it. Characters the font lacks
// are measured (and drawn, see TextDrawing.h) as "?".
#include "graphics/SpriteData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Width of a glyph whose frame is entirely transparent (the space).
inline constexpr int kSpaceWidth = 3;
inline constexpr int kGlyphCount = 95;

struct Font {
    // One width per glyph in charset order; empty until buildFont succeeds.
    std::vector<int> widths;
    int height = 0; // drawn height of every glyph at scale 1, shadow not counted
};

enum class TextColor {
    Normal = 0, // "fuente"
    Gold = 1,   // "fuente_oro"
    Cyan = 2,   // "fuente_cian"
    Gray = 3,   // "fuente_gris"
    Red = 4,    // "fuente_roja"
};

// Measures the glyphs of "fuente". On failure appends one line and leaves
// the font as it was.
bool buildFont(const AssetSet& set, Font& font, std::vector<std::string>& errors);

// Width in pixels at scale 1: glyph widths plus one pixel between glyphs.
// 0 for an empty text or a font that was never built.
int textWidth(const Font& font, std::string_view text);

// The glyph (frame of "fuente") of each character in order, "?" for those
// the font lacks; empty for a font that was never built.
std::vector<int> textGlyphs(const Font& font, std::string_view text);

// The UTF-8 bytes of the first character the font cannot draw (an invalid
// sequence included); empty when every character can be drawn.
std::string firstUndrawable(std::string_view text);

} // namespace velmor
