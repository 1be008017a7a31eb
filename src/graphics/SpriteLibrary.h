#pragma once
// The textures of every sprite and palette-swap variant of an AssetSet, drawn
// by sprite and animation name. Missing art never stops the game: a magenta
// square stands in for it and the log names it once.
#include "graphics/SpriteData.h"

#include <SDL3/SDL.h>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velmor {

struct DrawOptions {
    std::uint8_t flip = 0;    // SDL_FlipMode: 1 horizontal, 2 vertical
    std::uint8_t alpha = 255; // texture alpha modulation; 255 is none
    bool flash = false;       // draw the flash copy (every opaque pixel one colour)
    double angle = 0;         // degrees clockwise about the destination's centre
    int tint = 0xFFFFFF;      // 0xRRGGBB colour modulation; 0xFFFFFF is none
    float scale = 1;          // on the drawn size, not on the position
};

// Hashes exactly like std::hash<std::string_view>, so maps keyed by string
// can be searched with a view and no temporary string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Used when the renderer reports no texture size limit (the software
// renderer): keeps every texture within what any backend accepts.
inline constexpr int kFallbackMaxTextureSize = 16384;

struct SpriteLibrary {
    // One texture of an animation strip and its flash copy. Few animations
    // ever flash, so the copy is made when one first does.
    struct StripTexture {
        SDL_Texture* texture = nullptr;
        mutable SDL_Texture* flashTexture = nullptr;
    };

    // One animation: its frames side by side in a strip. A strip wider than
    // the renderer's texture limit is split into several textures of
    // framesPerTexture frames each (the last may hold fewer), so frame i is in
    // strips[i / framesPerTexture] at column (i % framesPerTexture) * width.
    // Owns its textures; movable, not copyable.
    struct Anim {
        std::vector<StripTexture> strips;
        int framesPerTexture = 1;
        int frameCount = 0;
        int durationMs = 1;
        bool loop = true;
        // Until the flash copies are made: 1 for each opaque pixel of the strip, row by row.
        mutable std::vector<std::uint8_t> opaque;

        Anim() = default;
        Anim(const Anim&) = delete;
        Anim& operator=(const Anim&) = delete;
        Anim(Anim&& other) noexcept : Anim() { *this = std::move(other); }
        Anim& operator=(Anim&& other) noexcept;
        ~Anim() { release(); }
        void release();
    };

    using AnimMap = std::unordered_map<std::string, Anim, StringHash, std::equal_to<>>;

    // One sprite or palette-swap variant.
    struct Sprite {
        int width = 0; // frame size in texture pixels (full resolution)
        int height = 0;
        int density = 1;
        AnimMap anims;
    };

    using SpriteMap = std::unordered_map<std::string, Sprite, StringHash, std::equal_to<>>;

    SDL_Renderer* renderer = nullptr; // not owned; must outlive the library
    SpriteMap sprites;
    Rgba flashColor{255, 255, 255, 255}; // of the content last built
    // Labels "sprite/anim" already logged as missing.
    mutable std::unordered_set<std::string, StringHash, std::equal_to<>> reportedMissing;

    explicit SpriteLibrary(SDL_Renderer* target) : renderer(target) {}
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // Makes the textures of every sprite and variant. Replaces the previous
    // contents only when every texture was made; otherwise appends the
    // failing texture's lines, keeps everything as it was and returns false.
    bool build(const AssetSet& set, std::vector<std::string>& errors);

    std::size_t spriteCount() const { return sprites.size(); }
    // Logical size (width, height) / density; (0, 0) for an unknown name.
    std::pair<int, int> size(std::string_view sprite) const;
    const Anim* findAnim(std::string_view sprite, std::string_view anim, const Sprite** entry) const;
    int frameCount(std::string_view sprite, std::string_view anim) const;
    bool hasAnim(std::string_view sprite, std::string_view anim) const;

    // Draws the frame that `seconds` since the animation's start selects:
    // looping, or held on the last frame. Zero or negative time is frame 0.
    void draw(std::string_view sprite, std::string_view anim, double seconds, float x, float y,
              const DrawOptions& options = {}) const;
    // Draws one frame, clamped to the animation's frames, with its top-left at
    // (x, y) snapped to the sprite's own pixel grid.
    void drawFrame(std::string_view sprite, std::string_view anim, int frame, float x, float y,
                   const DrawOptions& options = {}) const;
    // The flash copies of an animation's strip, made on its first flash from
    // the mask kept for it. False (logged) when a texture cannot be made.
    bool makeFlash(const Sprite& entry, const Anim& anim) const;

    // The magenta 8x8 stand-in; logs "Sprite inexistente: sprite/anim" once.
    void drawMissing(std::string_view sprite, std::string_view anim, float x, float y) const;
};

// The frame an animation shows `seconds` after it started.
int frameAtTime(const SpriteLibrary::Anim& anim, double seconds);

// A stable variant 0..n-1 of a tile cell (0 when n < 2), from an integer hash.
int cellVariant(int x, int y, int n);

} // namespace velmor
