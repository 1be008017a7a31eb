/*
 * Turns UTF-8 text into glyph indices and pixel widths. nextCodepoint decodes one character and
 * findGlyph looks it up in the fixed character set; the index found is both a frame number of the
 * font sprite and a position in Font::widths. buildFont has to succeed before textWidth and
 * textGlyphs give more than 0 or an empty list, since both check isBuilt first. firstUndrawable
 * needs no font, because it consults the character set alone.
 */
#include "graphics/Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace velmor {
namespace {

// Glyph order of the font sprite's frames.
constexpr std::string_view kCharset = " !\"'()+,-./0123456789:;<>?%"
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "abcdefghijklmnopqrstuvwxyz"
                                      "áéíóúüñÁÉÍÓÚÑ¡¿*";
// Position of '?' in kCharset: the space is 0, the digits are 11 to 20, and ':', ';', '<' and '>'
// take 21 to 24. Adding a character before it shifts this number and the frames of the font
// sprite.
constexpr int kQuestionGlyph = 25;
constexpr char32_t kReplacement = 0xFFFD;

constexpr const char* kFontSprite = "fuente";
constexpr const char* kFontAnim = "base";

struct Decoded {
    char32_t codepoint;
    std::size_t next;
};

// One character at byte `i`. An invalid sequence is U+FFFD; a bad
// continuation byte is not consumed, so it starts the next character.
Decoded nextCodepoint(std::string_view text, std::size_t i) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test below
    // without this cast.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return {lead, i + 1};
    // A continuation byte with no lead before it: one byte is consumed, so decoding still moves
    // forward.
    if (lead < 0xC0) return {kReplacement, i + 1};
    int follow = 0;
    char32_t codepoint = 0;
    if (lead < 0xE0) {
        follow = 1;
        codepoint = lead & 0x1F;
    } else if (lead < 0xF0) {
        follow = 2;
        codepoint = lead & 0x0F;
    } else {
        follow = 3;
        codepoint = lead & 0x07;
    }
    std::size_t pos = i + 1;
    // Each continuation byte adds six low bits. C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233,
    // which is é.
    for (int k = 0; k < follow; ++k, ++pos) {
        // The text ends in the middle of a character; pos equals the text's size here, which ends
        // the caller's loop.
        if (pos >= text.size()) return {kReplacement, pos};
        const auto byte = static_cast<unsigned char>(text[pos]);
        if ((byte & 0xC0) != 0x80) return {kReplacement, pos};
        codepoint = (codepoint << 6) | (byte & 0x3F);
    }
    return {codepoint, pos};
}

const std::vector<char32_t>& charsetCodepoints() {
    // Decoded once, on first use, because the accented characters take two bytes each and byte
    // offsets in kCharset are not glyph indices.
    static const std::vector<char32_t> codepoints = [] {
        std::vector<char32_t> decoded;
        for (std::size_t i = 0; i < kCharset.size();) {
            const Decoded d = nextCodepoint(kCharset, i);
            decoded.push_back(d.codepoint);
            i = d.next;
        }
        return decoded;
    }();
    return codepoints;
}

int findGlyph(char32_t codepoint) {
    const std::vector<char32_t>& charset = charsetCodepoints();
    for (std::size_t i = 0; i < charset.size(); ++i) {
        if (charset[i] == codepoint) return static_cast<int>(i);
    }
    return -1;
}

int glyphOrQuestion(char32_t codepoint) {
    const int glyph = findGlyph(codepoint);
    return glyph < 0 ? kQuestionGlyph : glyph;
}

// A font not built by buildFont (or made by hand short) has no usable widths.
bool isBuilt(const Font& font) {
    // With the sizes equal, each index glyphOrQuestion returns is valid in widths, so callers
    // index without a further check.
    return font.widths.size() == charsetCodepoints().size();
}

int measureFrame(const std::string& frame, int width) {
    int used = 0;
    // Must come before the loop, which takes a remainder by width.
    if (width <= 0) return kSpaceWidth;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] == kTransparentId) continue;
        // The frame holds its pixels row by row, so with width 8 pixel 19 is in column 3 and makes
        // the glyph at least 4 wide. Empty columns on the left count towards the width, those on
        // the right do not.
        const int column = static_cast<int>(i % static_cast<std::size_t>(width));
        used = std::max(used, column + 1);
    }
    return used == 0 ? kSpaceWidth : used;
}

} // namespace

bool buildFont(const AssetSet& set, Font& font, std::vector<std::string>& errors) {
    const SpriteData* sprite = nullptr;
    for (const SpriteData& candidate : set.sprites) {
        if (candidate.name == kFontSprite) {
            sprite = &candidate;
            break;
        }
    }
    if (!sprite || sprite->anims.empty() || sprite->anims.front().name != kFontAnim) {
        errors.push_back("falta el sprite 'fuente' con la animación 'base' (sprites/hud/fuente.spr)");
        return false;
    }
    const AnimData& base = sprite->anims.front();
    const std::size_t glyphs = charsetCodepoints().size();
    if (base.frames.size() != glyphs) {
        errors.push_back(sprite->path + ": la fuente tiene " + std::to_string(base.frames.size()) +
                         " frames y hacen falta " + std::to_string(glyphs) + ", uno por carácter");
        return false;
    }
    // The font is written only after every check has passed, which is how a failure leaves it
    // unchanged.
    std::vector<int> widths;
    widths.reserve(glyphs);
    for (const std::string& frame : base.frames) widths.push_back(measureFrame(frame, sprite->width));
    font.widths = std::move(widths);
    font.height = sprite->height / std::max(sprite->density, 1);
    return true;
}

int textWidth(const Font& font, std::string_view text) {
    if (text.empty() || !isBuilt(font)) return 0;
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = nextCodepoint(text, i);
        width += font.widths[static_cast<std::size_t>(glyphOrQuestion(d.codepoint))] + 1;
        i = d.next;
    }
    // Each glyph added its width plus a gap, and the last gap is taken back: widths 5 and 3 give 6
    // + 4 - 1 = 9.
    return std::max(0, width - 1);
}

std::vector<int> textGlyphs(const Font& font, std::string_view text) {
    std::vector<int> glyphs;
    if (!isBuilt(font)) return glyphs;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = nextCodepoint(text, i);
        i = d.next;
        glyphs.push_back(glyphOrQuestion(d.codepoint));
    }
    return glyphs;
}

std::string firstUndrawable(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = nextCodepoint(text, i);
        // The original bytes are returned rather than the code point, so an invalid sequence comes
        // back as it was written.
        if (findGlyph(d.codepoint) < 0) return std::string(text.substr(i, d.next - i));
        i = d.next;
    }
    return {};
}

} // namespace velmor
