// Loading the art of a content-sized assets folder: 300 sprite files of 16x16
// to 64x64 pixels with 4 animations of 4 frames, parsed, rasterised and made
// into textures on a software renderer. Target: under 100 ms for all of it.
#include "graphics/SpriteData.h"
#include "graphics/SpriteLibrary.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace velmor {
namespace {

constexpr int kSpriteFiles = 300;
constexpr int kAnims = 4;
constexpr int kFrames = 4;
// Files take the sizes in turn, so 300 files give 60 of each. With 16 frames a file, that is 60 *
// 16 * (256 + 576 + 1024 + 2304 + 4096) = 7,925,760 pixels in the set.
constexpr int kSizes[] = {16, 24, 32, 48, 64};
// The 13 letters must all appear in the palette that assetsRoot writes, and their number must
// match the 13 in spriteText.
constexpr const char* kIds = "KSWYLjaguGRrF";

std::string spriteText(int index) {
    const int size = kSizes[index % std::size(kSizes)];
    std::string text = "# generado\nsprite s" + std::to_string(index) + " " + std::to_string(size) + "x" +
                       std::to_string(size) + "\n";
    // Seeding from the index gives every file its own pixels and the same ones on each run, so
    // timings can be compared.
    unsigned seed = 12345u + static_cast<unsigned>(index);
    for (int a = 0; a < kAnims; ++a) {
        text += "anim a" + std::to_string(a) + " 100ms\n";
        for (int f = 0; f < kFrames; ++f) {
            text += "frame\n";
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    // Unsigned arithmetic wraps on overflow, which this generator relies on. The
                    // pick below uses the high bits because the low bits of such a sequence repeat
                    // after short cycles.
                    seed = seed * 1664525u + 1013904223u;
                    // About a third transparent, like most character art.
                    const unsigned pick = (seed >> 16) % 20;
                    // Picks 0 to 6 of 20 are transparent, 35 %. The other 13 values reach each
                    // letter exactly once: 7 to 12 map to themselves and 13 to 19 wrap to 0 to 6.
                    text += pick < 7 ? '.' : kIds[pick % 13];
                }
                text += '\n';
            }
        }
        text += "end\n";
    }
    return text;
}

// Writes the generated folder once per process.
const std::filesystem::path& assetsRoot() {
    // A static local runs its initialiser on the first call only; later calls just return the
    // path.
    static const std::filesystem::path root = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("velmoria-sprite-bench-" + std::to_string(static_cast<long>(getpid())));
        // Process numbers get reused, and sprites left by an earlier run could upset the file
        // count that loadOrFail checks.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "sprites/grupo");
        std::ofstream(dir / "palette.pal") << "K 14101c\nS 2a2438\nW f4f0e8\nY e8c060\nL 6a6280\nj 1e1a2a\n"
                                              "a 3a2f55\ng 4a8a4a\nu 5a78c8\nG 9ad070\nR b83030\nr 702828\n"
                                              "F f09040\n";
        for (int i = 0; i < kSpriteFiles; ++i) {
            std::string name = "s";
            name += std::to_string(i);
            name += ".spr";
            std::ofstream(dir / "sprites/grupo" / name) << spriteText(i);
        }
        return dir;
    }();
    return root;
}

// The surface is declared first because the renderer's initialiser reads it. The destructor goes
// the other way, since the renderer draws into the surface.
struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateSurface(640, 360, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ~SoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }
};

// SkipWithError doesn't leave the function, so a set is returned even on failure. Callers need no
// test: once the state is marked, the library doesn't enter the timed loop, or ends it if already
// inside.
AssetSet loadOrFail(benchmark::State& state) {
    AssetSet set;
    std::vector<std::string> errors;
    if (!loadAssetSet(assetsRoot(), set, errors) || set.sprites.size() != kSpriteFiles) {
        state.SkipWithError(errors.empty() ? "sprites missing" : errors[0].c_str());
    }
    return set;
}

void BM_SpriteLoadAssetSet(benchmark::State& state) {
    // Writes the files before timing starts; otherwise the first iteration would pay for it.
    assetsRoot();
    for (auto _ : state) {
        AssetSet set = loadOrFail(state);
        benchmark::DoNotOptimize(set.sprites.data());
    }
}
BENCHMARK(BM_SpriteLoadAssetSet)->Unit(benchmark::kMillisecond);

void BM_SpriteRasterizeAll(benchmark::State& state) {
    const AssetSet set = loadOrFail(state);
    const SwapMap identity = identitySwap();
    for (auto _ : state) {
        for (const SpriteData& sprite : set.sprites) {
            for (const AnimData& anim : sprite.anims) {
                // One strip per animation, 1200 in an iteration.
                std::vector<Rgba> strip = rasterizeStrip(sprite, anim, set.palette, identity);
                benchmark::DoNotOptimize(strip.data());
            }
        }
    }
}
BENCHMARK(BM_SpriteRasterizeAll)->Unit(benchmark::kMillisecond);

void BM_SpriteLibraryBuild(benchmark::State& state) {
    const AssetSet set = loadOrFail(state);
    // Declared before the library, so the renderer outlives it. The same library is rebuilt on
    // every iteration here.
    SoftwareTarget target;
    SpriteLibrary library(target.renderer);
    std::vector<std::string> errors;
    for (auto _ : state) {
        if (!library.build(set, errors)) state.SkipWithError("build failed");
    }
}
BENCHMARK(BM_SpriteLibraryBuild)->Unit(benchmark::kMillisecond);

// What start-up pays: read and parse every file, then make every texture
// (building rasterises each strip itself).
void BM_SpriteLoadAndBuild(benchmark::State& state) {
    assetsRoot();
    SoftwareTarget target;
    for (auto _ : state) {
        AssetSet set = loadOrFail(state);
        // A fresh library each time, as at a real start; its destruction at the end of the body is
        // timed too.
        SpriteLibrary library(target.renderer);
        std::vector<std::string> errors;
        if (!library.build(set, errors)) state.SkipWithError("build failed");
    }
}
BENCHMARK(BM_SpriteLoadAndBuild)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmor
