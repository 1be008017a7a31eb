#pragma once
// The one palette all art is drawn with: up to 128 colours, each named by an
// ASCII character. '.' is reserved for transparent and can never be defined.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// One colour, bytes r, g, b, a in memory (SDL_PIXELFORMAT_ABGR8888 on a
// little-endian machine). All four bytes 0 is transparent.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline constexpr int kPaletteSize = 128;
inline constexpr char kTransparentId = '.';

struct Palette {
    std::array<Rgba, kPaletteSize> colors{}; // indexed by the id's character code
    std::array<bool, kPaletteSize> defined{};
    int count = 0; // ids defined; the content check prints it

    // Reads "palette.pal"-style lines: an id, blanks, a 6-digit hex colour.
    // Every bad line adds one error and defines nothing; the palette is
    // emptied first, so a file that cannot be read leaves it empty. True only
    // when this call added no error line.
    bool load(const std::filesystem::path& path, std::string_view displayName,
              std::vector<std::string>& errors);

    bool contains(char id) const {
        const auto code = static_cast<unsigned char>(id);
        return code < kPaletteSize && defined[code];
    }
    // Transparent for '.', undefined ids and bytes of 128 or more (undefined
    // entries are kept all zero, so '.' needs no special case).
    Rgba color(char id) const {
        const auto code = static_cast<unsigned char>(id);
        return code < kPaletteSize ? colors[code] : Rgba{};
    }
};

} // namespace velmor
