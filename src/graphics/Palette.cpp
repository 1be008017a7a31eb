/*
 * Loads a text palette into tables indexed by the ID's byte. A line holds a one-character ID and a
 * six-digit hex colour; blank lines and those starting with '#' are skipped. A bad line is
 * reported and passed over, so one load lists errors from the whole file and keeps the good
 * entries.
 */
#include "graphics/Palette.h"

#include "foundation/TextFile.h"

#include <cstddef>

namespace velmor {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes out only once all six digits are valid. "14101c" gives red 1*16+4 = 20, green 16 and blue
// 28, with full opacity.
bool parseHexColor(std::string_view word, Rgba& out) {
    constexpr std::size_t kDigits = 6;
    if (word.size() != kDigits) return false;
    int value[kDigits];
    for (std::size_t i = 0; i < kDigits; ++i) {
        value[i] = hexDigit(word[i]);
        if (value[i] < 0) return false;
    }
    out.r = static_cast<std::uint8_t>(value[0] * 16 + value[1]);
    out.g = static_cast<std::uint8_t>(value[2] * 16 + value[3]);
    out.b = static_cast<std::uint8_t>(value[4] * 16 + value[5]);
    out.a = 255;
    return true;
}

} // namespace

bool Palette::load(const std::filesystem::path& path, std::string_view displayName,
                   std::vector<std::string>& errors) {
    *this = Palette{};
    // The list may already hold errors from earlier loads; only those added after this point make
    // the result false.
    const std::size_t errorsBefore = errors.size();

    std::vector<std::string> lines;
    std::string readError;
    if (!readLines(path, lines, readError)) {
        errors.push_back(readError);
        return false;
    }

    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view text = lines[index];
        const auto lineNumber = static_cast<std::int32_t>(index + 1);
        auto report = [&](std::size_t position, std::string_view message) {
            errors.push_back(
                formatError(displayName, lineNumber, static_cast<std::int32_t>(position + 1), message));
        };

        std::size_t pos = 0;
        while (pos < text.size() && isBlank(text[pos])) ++pos;
        if (pos == text.size() || text[pos] == '#') continue;

        const std::size_t idPos = pos;
        // Plain char may be signed, so a non-ASCII byte could become a negative index; the range
        // check must also precede the table lookups.
        const auto idByte = static_cast<unsigned char>(text[idPos]);
        if (idByte >= kPaletteSize) {
            report(idPos, "el ID debe ser un carácter ASCII");
            continue;
        }
        if (idPos + 1 < text.size() && !isBlank(text[idPos + 1])) {
            report(idPos, "el ID debe ser un solo carácter");
            continue;
        }
        if (text[idPos] == kTransparentId) {
            report(idPos, "'.' está reservado para transparente");
            continue;
        }
        if (defined[idByte]) {
            report(idPos, std::string("el ID '") + text[idPos] + "' ya está definido");
            continue;
        }

        pos = idPos + 1;
        while (pos < text.size() && isBlank(text[pos])) ++pos;
        const std::size_t wordPos = pos;
        while (pos < text.size() && !isBlank(text[pos])) ++pos;
        Rgba colour;
        // A missing colour gives an empty word, which fails the length check: a line with just "K"
        // is reported at column 2.
        if (!parseHexColor(text.substr(wordPos, pos - wordPos), colour)) {
            report(wordPos, "se esperaba un color hexadecimal de 6 dígitos (p. ej. 14101c)");
            continue;
        }
        // The ID is marked only after its colour parses, so a later line can still define an ID
        // whose first colour was malformed.
        colors[idByte] = colour;
        defined[idByte] = true;
        ++count;
    }
    return errors.size() == errorsBefore;
}

} // namespace velmor
