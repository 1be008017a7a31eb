/*
 * Draws a string as a row of font frames, choosing the sprite by colour and moving a pen by the
 * widths in Font. textGlyphs supplies the frame numbers, and its empty result for an unbuilt font
 * keeps widths from being indexed.
 */
#include "graphics/TextDrawing.h"

#include "graphics/SpriteLibrary.h"

#include <cstddef>

namespace velmor {
namespace {

constexpr const char* kShadowSprite = "fuente_sombra";
constexpr const char* kFontAnim = "base";

const char* colorSprite(TextColor color) {
    switch (color) {
    case TextColor::Gold:
        return "fuente_oro";
    case TextColor::Cyan:
        return "fuente_cian";
    case TextColor::Gray:
        return "fuente_gris";
    case TextColor::Red:
        return "fuente_roja";
    case TextColor::Normal:
        break;
    }
    // Reached by Normal and by a value outside the enum.
    return "fuente";
}

} // namespace

void drawText(const SpriteLibrary& sprites, const Font& font, std::string_view text, float x, float y,
              TextColor color, bool shadow, int scale, std::uint8_t alpha) {
    if (text.empty()) return;
    const char* sprite = colorSprite(color);
    DrawOptions options;
    options.alpha = alpha;
    options.scale = static_cast<float>(scale);
    const auto offset = static_cast<float>(scale);
    float pen = x;
    for (const int glyph : textGlyphs(font, text)) {
        if (shadow) sprites.drawFrame(kShadowSprite, kFontAnim, glyph, pen + offset, y + offset, options);
        sprites.drawFrame(sprite, kFontAnim, glyph, pen, y, options);
        // The same one-pixel gap as in textWidth, scaled: a width of 5 at scale 2 moves the pen 12
        // pixels.
        pen += static_cast<float>((font.widths[static_cast<std::size_t>(glyph)] + 1) * scale);
    }
}

} // namespace velmor
