#pragma once
// Text drawn with the bitmap font through the sprite library.
#include "graphics/Text.h"

#include <cstdint>
#include <string_view>

namespace velmor {

struct SpriteLibrary;

// Draws the text with its top-left at (x, y); shadow puts "fuente_sombra"
// under each glyph, `scale` pixels right and down. Draws nothing with a font
// that was never built. No line breaking: a line feed draws as "?".
void drawText(const SpriteLibrary& sprites, const Font& font, std::string_view text, float x, float y,
              TextColor color, bool shadow, int scale, std::uint8_t alpha);

} // namespace velmor
