#pragma once
// The ".spr" sprite text format, the set of all parsed art of an assets
// folder, and the rasteriser that turns one animation into RGBA pixels.
// Nothing here touches SDL, so the content check and the PNG export can use
// it without a renderer.
#include "graphics/Palette.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

inline constexpr int kMaxSpriteSize = 1024; // width and height, full-resolution pixels
inline constexpr int kMaxDensity = 4;

// Entry c is the id drawn in place of id c.
using SwapMap = std::array<char, kPaletteSize>;

struct AnimData {
    std::string name;
    int durationMs = 1; // per frame
    bool loop = true;   // false: plays once and holds its last frame
    // width * height ids per frame, row after row from the top.
    std::vector<std::string> frames;
};

// A palette-swap variant: another sprite name for the same pixels with some
// ids replaced.
struct PaletteSwap {
    std::string name;
    SwapMap map{};
};

struct SpriteData {
    std::string name;
    std::string path; // display name of the file, used in later error lines
    int width = 0;    // full-resolution pixels; a multiple of density
    int height = 0;
    int density = 1; // drawn at width/density x height/density logical pixels
    std::vector<AnimData> anims;
    std::vector<PaletteSwap> swaps;
};

struct AssetSet {
    Palette palette;
    std::vector<SpriteData> sprites; // in path order of their files
};

// Parses one sprite file's lines. The output is reset first and filled as far
// as the file goes; use it only when the result is true. Every problem adds
// one error line; reading stops once 20 have been added by this call, though
// the end-of-file checks still run.
bool parseSprite(const std::vector<std::string>& lines, std::string_view displayName, const Palette& palette,
                 SpriteData& out, std::vector<std::string>& errors);

// Loads root/"palette.pal", then every ".spr" file under root/"sprites" in
// path order, with one name space for sprites and variants across all files.
// True only when this call added no error line; on false discard the set.
bool loadAssetSet(const std::filesystem::path& root, AssetSet& set, std::vector<std::string>& errors);

// All frames of one animation side by side: (width * frames) x height pixels,
// rows from the top, frame i starting at column i * width. Ids go through the
// swap map before the palette; anything undefined is transparent.
std::vector<Rgba> rasterizeStrip(const SpriteData& sprite, const AnimData& anim, const Palette& palette,
                                 const SwapMap& swap);

// The map that changes nothing: entry c is c.
SwapMap identitySwap();

} // namespace velmor
