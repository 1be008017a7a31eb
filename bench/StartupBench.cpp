// Start-up of the game in-process: App::init on the shipped assets plus the
// first frame, with a headless video driver and the dummy audio driver. The
// counters split it into the phases App records (milliseconds, the mean per
// start); "total" is init plus the first frame. Target: under 300 ms.
// Settings, the accounts database and the log go to the scratch home that
// the benchmarks' main sets up.
#include "app/App.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace velmor {
namespace {

constexpr double kNanosecondsPerMillisecond = 1e6;
constexpr const char* kVideoDrivers[] = {"offscreen", "dummy"};

std::filesystem::path shippedAssets() {
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path() / "assets";
}

void noBox(const char*, const std::string&, SDL_Window*) {}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const char* driver = kVideoDrivers[state.range(0)];
    StartupTimes sum;
    double frames = 0;
    double total = 0;
    for (auto _ : state) {
        // Hints, not the environment: SDL read that once, at its first call.
        // SDL_Quit forgets them, so every start sets them again.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, driver, SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        const std::uint64_t begin = SDL_GetTicksNS();
        {
            App app;
            app.assetsFolder = shippedAssets();
            app.showMessageBox = noBox;
            if (!app.init()) {
                state.SkipWithError("App::init failed");
                return;
            }
            const std::uint64_t beforeFrame = SDL_GetTicksNS();
            app.lastTicks = app.ticks();
            app.frame();
            const std::uint64_t end = SDL_GetTicksNS();
            frames += static_cast<double>(end - beforeFrame);
            total += static_cast<double>(end - begin);
            sum.sdlInit += app.startup.sdlInit;
            sum.windowAndRenderer += app.startup.windowAndRenderer;
            sum.loadContent += app.startup.loadContent;
            sum.spriteBuild += app.startup.spriteBuild;
            sum.audioContent += app.startup.audioContent;
            sum.rest += app.startup.rest;
            // Tearing down is not part of the start.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations()) * kNanosecondsPerMillisecond;
    state.counters["sdl_ms"] = static_cast<double>(sum.sdlInit) / runs;
    state.counters["window_ms"] = static_cast<double>(sum.windowAndRenderer) / runs;
    state.counters["content_ms"] = static_cast<double>(sum.loadContent) / runs;
    state.counters["sprites_ms"] = static_cast<double>(sum.spriteBuild) / runs;
    state.counters["audio_ms"] = static_cast<double>(sum.audioContent) / runs;
    state.counters["rest_ms"] = static_cast<double>(sum.rest) / runs + frames / runs;
    state.counters["total_ms"] = total / runs;
    state.SetLabel(driver);
}
BENCHMARK(BM_StartupToFirstFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace velmor
