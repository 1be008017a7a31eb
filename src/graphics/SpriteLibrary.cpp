/*
 * Uploads parsed sprites to SDL textures and draws them by sprite and animation name. build() goes
 * through an EntryBuilder, which rasterises each sprite and each palette-swap variant into strips,
 * cut into several textures where one would be too wide. The new map replaces the old one only
 * when all of it succeeded. Drawing looks the animation up, turns time into a frame number and the
 * frame number into a texture and a column. The single-colour flash copies are made on the first
 * draw that asks for them, from an opacity mask kept since the build.
 */
#include "graphics/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmor {
namespace {

// White and full alpha multiply a texture by one, so drawFrame skips the SDL calls for both.
constexpr int kNoTint = 0xFFFFFF;
constexpr std::uint8_t kOpaque = 255;
constexpr float kPlaceholderSize = 8;
constexpr Rgba kWhite{255, 255, 255, 255};

// kFallbackMaxTextureSize serves twice: as the answer when the renderer reports nothing, and as a
// cap on larger reports. A higher reported limit therefore does not make strips wider.
int maxTextureSize(SDL_Renderer* renderer) {
    const Sint64 reported = SDL_GetNumberProperty(SDL_GetRendererProperties(renderer),
                                                  SDL_PROP_RENDERER_MAX_TEXTURE_SIZE_NUMBER, 0);
    if (reported <= 0) return kFallbackMaxTextureSize;
    return static_cast<int>(std::min<Sint64>(reported, kFallbackMaxTextureSize));
}

struct EntryBuilder {
    SDL_Renderer* renderer;
    const AssetSet& set;
    Rgba flashColor;
    int maxSize;
    std::vector<std::string>& errors;

    // `columns` pixels wide, starting at `pixels`, rows `pitch` bytes apart.
    SDL_Texture* createTexture(const SpriteData& sprite, std::string_view entry, std::string_view anim,
                               const Rgba* pixels, int columns, int pitch) {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                                 columns, sprite.height);
        if (!texture) {
            errors.push_back(sprite.path + ": no se pudo crear la textura de '" + std::string(entry) + "/" +
                             std::string(anim) + "': " + SDL_GetError());
            return nullptr;
        }
        // The pitch is that of the full strip, wider than this texture when the strip is split;
        // SDL uses it to step over the columns that belong to other textures.
        SDL_UpdateTexture(texture, nullptr, pixels, pitch);
        // Nearest scaling keeps pixel edges hard, and blending lets transparent pixels show what
        // is behind them.
        SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_NEAREST);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }

    // Adds to `out` only after all plain textures exist. Until then the local `anim` owns them, so
    // a false return leaves `out` as it was.
    bool addAnim(SpriteLibrary::Sprite& out, std::string_view entry, const SpriteData& sprite,
                 const AnimData& data, const SwapMap& map) {
        if (out.anims.find(data.name) != out.anims.end()) return true; // the first one stays

        std::vector<Rgba> pixels = rasterizeStrip(sprite, data, set.palette, map);
        const int frames = static_cast<int>(data.frames.size());
        SpriteLibrary::Anim anim;
        anim.frameCount = frames;
        anim.durationMs = std::max(1, data.durationMs);
        anim.loop = data.loop;
        // With a limit of 4096 and frames 64 wide, 64 frames fit in one texture. 100 frames then
        // need (100 + 63) / 64 = 2 textures, the second holding 36. The minimum of 1 keeps later
        // divisions by this value defined.
        anim.framesPerTexture = sprite.width > 0 ? std::max(1, maxSize / sprite.width) : 1;
        // Zero frames still try one (empty) texture, so SDL reports the problem.
        const int textures = frames == 0 ? 1 : (frames + anim.framesPerTexture - 1) / anim.framesPerTexture;
        anim.strips.resize(static_cast<std::size_t>(textures));

        const int pitch = sprite.width * frames * static_cast<int>(sizeof(Rgba));
        // The pointer to member picks which slot to fill, so plain and flash textures are cut at
        // the same frames and one source rectangle suits both.
        auto makeAll = [&](SDL_Texture* SpriteLibrary::StripTexture::*slot) {
            for (int t = 0; t < textures; ++t) {
                const int first = t * anim.framesPerTexture;
                const int count = std::min(anim.framesPerTexture, frames - first);
                // Points at the first frame's top row; lower rows are reached through the pitch.
                const Rgba* start = pixels.empty() ? nullptr : pixels.data() + first * sprite.width;
                SDL_Texture* texture =
                    createTexture(sprite, entry, data.name, start, std::max(0, count) * sprite.width, pitch);
                if (!texture) return false;
                anim.strips[static_cast<std::size_t>(t)].*slot = texture;
            }
            return true;
        };
        if (!makeAll(&SpriteLibrary::StripTexture::texture)) {
            // The flash copy is tried too, so that both problems are reported;
            // anim's destructor frees whatever was made.
            for (Rgba& pixel : pixels) pixel = pixel.a != 0 ? flashColor : Rgba{0, 0, 0, 0};
            makeAll(&SpriteLibrary::StripTexture::flashTexture);
            return false;
        }
        // Keeps one byte per pixel instead of a four-byte colour, which is enough for makeFlash to
        // rebuild the silhouette later.
        anim.opaque.resize(pixels.size());
        std::transform(pixels.begin(), pixels.end(), anim.opaque.begin(),
                       [](const Rgba& pixel) { return static_cast<std::uint8_t>(pixel.a != 0); });
        out.anims.emplace(data.name, std::move(anim));
        return true;
    }

    // A variant comes through here with the same sprite but another map, so it gets textures of
    // its own. `into` changes only after every animation has succeeded.
    bool addEntry(SpriteLibrary::SpriteMap& into, const std::string& name, const SpriteData& sprite,
                  const SwapMap& map) {
        if (into.find(name) != into.end()) return true; // the first one stays
        SpriteLibrary::Sprite entry;
        entry.width = sprite.width;
        entry.height = sprite.height;
        // size() and drawFrame() divide by the density, so it must not be zero.
        entry.density = std::max(1, sprite.density);
        for (const AnimData& anim : sprite.anims) {
            if (!addAnim(entry, name, sprite, anim, map)) return false;
        }
        into.emplace(name, std::move(entry));
        return true;
    }
};

} // namespace

// The textures held so far are destroyed before the new ones are taken over, or they would leak.
// The self test matters because release() would otherwise destroy the very textures being moved.
SpriteLibrary::Anim& SpriteLibrary::Anim::operator=(Anim&& other) noexcept {
    if (this != &other) {
        release();
        strips = std::move(other.strips);
        // Makes sure the source no longer lists the textures, so they cannot be destroyed twice.
        other.strips.clear();
        opaque = std::move(other.opaque);
        framesPerTexture = other.framesPerTexture;
        frameCount = other.frameCount;
        durationMs = other.durationMs;
        loop = other.loop;
    }
    return *this;
}

// Makes the flash copies for all textures of the animation at once. It is const because drawing is
// const; what it writes is a cache. The mask must still be present, and success clears it, so
// drawFrame calls this only while a copy is missing.
bool SpriteLibrary::makeFlash(const Sprite& entry, const Anim& anim) const {
    const int stripWidth = entry.width * anim.frameCount;
    std::vector<Rgba> pixels(anim.opaque.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // ANDing with 0xFF keeps a channel and with 0 clears it: opaque pixels get the flash
        // colour, the others become all zero.
        const auto keep = static_cast<std::uint8_t>(anim.opaque[i] ? 0xFF : 0);
        pixels[i] = {static_cast<std::uint8_t>(flashColor.r & keep), static_cast<std::uint8_t>(flashColor.g & keep),
                     static_cast<std::uint8_t>(flashColor.b & keep), static_cast<std::uint8_t>(flashColor.a & keep)};
    }
    const int pitch = stripWidth * static_cast<int>(sizeof(Rgba));
    for (std::size_t t = 0; t < anim.strips.size(); ++t) {
        // Must follow the same split as addAnim, because drawFrame uses one piece index and column
        // for both textures.
        const int first = static_cast<int>(t) * anim.framesPerTexture;
        const int count = std::min(anim.framesPerTexture, anim.frameCount - first);
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                                 count * entry.width, entry.height);
        if (!texture) {
            SDL_Log("No se pudo crear el destello de un sprite: %s", SDL_GetError());
            return false;
        }
        SDL_UpdateTexture(texture, nullptr, pixels.data() + first * entry.width, pitch);
        SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_NEAREST);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        anim.strips[t].flashTexture = texture;
    }
    // Every copy is made: the mask is not needed again.
    anim.opaque = {};
    return true;
}

// Clearing the list makes a second call harmless. SDL frees a renderer's textures along with the
// renderer, so this has to run before the renderer is destroyed.
void SpriteLibrary::Anim::release() {
    for (StripTexture& strip : strips) {
        if (strip.texture) SDL_DestroyTexture(strip.texture);
        if (strip.flashTexture) SDL_DestroyTexture(strip.flashTexture);
    }
    strips.clear();
}

// Old and new textures exist side by side while this runs. On failure `fresh` is dropped and the
// previous sprites stay in use.
bool SpriteLibrary::build(const AssetSet& set, std::vector<std::string>& errors) {
    const Rgba flash = set.palette.contains('W') ? set.palette.color('W') : kWhite;
    EntryBuilder builder{renderer, set, flash, maxTextureSize(renderer), errors};
    const SwapMap identity = identitySwap();
    SpriteMap fresh;
    for (const SpriteData& sprite : set.sprites) {
        if (!builder.addEntry(fresh, sprite.name, sprite, identity)) return false;
        for (const PaletteSwap& swap : sprite.swaps) {
            if (!builder.addEntry(fresh, swap.name, sprite, swap.map)) return false;
        }
    }
    sprites = std::move(fresh);
    // Stored together with the new sprites because makeFlash reads it long after this call.
    flashColor = flash;
    // Lets names that are still missing after a rebuild be logged once more.
    reportedMissing.clear();
    return true;
}

// In logical pixels: a 32x48 sprite of density 2 gives 16 by 24. An unknown name gives 0 by 0 and
// logs nothing.
std::pair<int, int> SpriteLibrary::size(std::string_view sprite) const {
    const auto found = sprites.find(sprite);
    if (found == sprites.end()) return {0, 0};
    return {found->second.width / found->second.density, found->second.height / found->second.density};
}

// `entry` may be null and is written only on success. The pointers lead into the sprite map, so
// they must not be kept across a build().
const SpriteLibrary::Anim* SpriteLibrary::findAnim(std::string_view sprite, std::string_view anim,
                                                   const Sprite** entry) const {
    const auto found = sprites.find(sprite);
    if (found == sprites.end()) return nullptr;
    const auto animFound = found->second.anims.find(anim);
    if (animFound == found->second.anims.end()) return nullptr;
    if (entry) *entry = &found->second;
    return &animFound->second;
}

int SpriteLibrary::frameCount(std::string_view sprite, std::string_view anim) const {
    const Anim* found = findAnim(sprite, anim, nullptr);
    return found ? found->frameCount : 0;
}

bool SpriteLibrary::hasAnim(std::string_view sprite, std::string_view anim) const {
    return findAnim(sprite, anim, nullptr) != nullptr;
}

// With four frames of 120 ms, 0.5 s gives 500 / 120, cut to 4: a loop shows frame 0 again, a
// one-shot stays on frame 3. Negative and NaN times count as 0.
int frameAtTime(const SpriteLibrary::Anim& anim, double seconds) {
    if (anim.frameCount <= 1) return 0;
    const double elapsedMs = seconds > 0 ? seconds * 1000.0 : 0.0;
    // Kept in double: a clock of weeks must not overflow an int frame number.
    const double n = std::trunc(elapsedMs / std::max(1, anim.durationMs));
    const int last = anim.frameCount - 1;
    // Must come before the casts: fmod of infinity is NaN, and converting that to int is
    // undefined.
    if (!std::isfinite(n)) return anim.loop ? 0 : last;
    if (anim.loop) return static_cast<int>(std::fmod(n, anim.frameCount));
    return n >= last ? last : static_cast<int>(n);
}

void SpriteLibrary::draw(std::string_view sprite, std::string_view anim, double seconds, float x, float y,
                         const DrawOptions& options) const {
    const Anim* found = findAnim(sprite, anim, nullptr);
    if (!found) {
        drawMissing(sprite, anim, x, y);
        return;
    }
    drawFrame(sprite, anim, frameAtTime(*found, seconds), x, y, options);
}

void SpriteLibrary::drawFrame(std::string_view sprite, std::string_view anim, int frame, float x, float y,
                              const DrawOptions& options) const {
    const Sprite* entry = nullptr;
    const Anim* found = findAnim(sprite, anim, &entry);
    if (!found || found->strips.empty()) {
        drawMissing(sprite, anim, x, y);
        return;
    }
    // Out-of-range frame numbers show the first or last frame instead of reading outside the
    // strip.
    frame = std::clamp(frame, 0, std::max(0, found->frameCount - 1));
    const std::size_t piece =
        std::min(static_cast<std::size_t>(frame / found->framesPerTexture), found->strips.size() - 1);
    // With 64 frames per texture, frame 70 lies in piece 1 at column 6 * width.
    const int column = (frame % found->framesPerTexture) * entry->width;

    const SDL_FRect source{static_cast<float>(column), 0, static_cast<float>(entry->width),
                           static_cast<float>(entry->height)};
    const auto density = static_cast<float>(entry->density);
    // Snaps to whole texture pixels, not whole logical ones: at density 2, x = 10.3 becomes 21 / 2
    // = 10.5. Scaling grows the size only, so the top left corner stays put.
    const SDL_FRect destination{SDL_roundf(x * density) / density, SDL_roundf(y * density) / density,
                                static_cast<float>(entry->width / entry->density) * options.scale,
                                static_cast<float>(entry->height / entry->density) * options.scale};

    const StripTexture& strip = found->strips[piece];
    // A flash copy that cannot be made leaves the plain strip, rather than nothing.
    const bool flash = options.flash && (strip.flashTexture || makeFlash(*entry, *found));
    SDL_Texture* texture = flash ? strip.flashTexture : strip.texture;
    const bool modulateAlpha = options.alpha != kOpaque;
    const bool modulateColor = options.tint != kNoTint;
    if (modulateAlpha) SDL_SetTextureAlphaMod(texture, options.alpha);
    if (modulateColor) {
        // The tint is packed as 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
        SDL_SetTextureColorMod(texture, static_cast<Uint8>((options.tint >> 16) & 255),
                               static_cast<Uint8>((options.tint >> 8) & 255),
                               static_cast<Uint8>(options.tint & 255));
    }
    // A null centre makes SDL rotate around the middle of the destination.
    SDL_RenderTextureRotated(renderer, texture, &source, &destination, options.angle, nullptr,
                             static_cast<SDL_FlipMode>(options.flip));
    // Textures are shared by every draw: no modulation may outlive this one.
    if (modulateAlpha) SDL_SetTextureAlphaMod(texture, kOpaque);
    if (modulateColor) SDL_SetTextureColorMod(texture, 255, 255, 255);
}

// Draws a magenta square and logs each sprite and animation pair once, not on every frame. The
// renderer's draw colour stays magenta afterwards, so code that draws shapes must set its own.
void SpriteLibrary::drawMissing(std::string_view sprite, std::string_view anim, float x, float y) const {
    std::string label;
    label.reserve(sprite.size() + anim.size() + 1);
    label.append(sprite).append("/").append(anim);
    if (reportedMissing.insert(label).second) SDL_Log("Sprite inexistente: %s", label.c_str());
    SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
    const SDL_FRect square{SDL_roundf(x), SDL_roundf(y), kPlaceholderSize, kPlaceholderSize};
    SDL_RenderFillRect(renderer, &square);
}

// A hash of the cell, so the same cell gets the same variant on every call with nothing stored.
// Results lie in 0 to n - 1, and cell (0, 0) gives 0. Unsigned arithmetic makes overflow and
// negative coordinates wrap in a defined way.
int cellVariant(int x, int y, int n) {
    if (n < 2) return 0;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    // The shifts fold high bits into the low ones, which decide the remainder when n is small.
    h ^= h >> 13;
    h *= 1274126177u;
    h ^= h >> 16;
    return static_cast<int>(h % static_cast<std::uint32_t>(n));
}

} // namespace velmor
