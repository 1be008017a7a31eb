// Loading the whole content as the game does at start-up and on a reload:
// the shipped assets plus 80 generated levels of 120x30 cells (enemies,
// chests, doors chained level to level), through every loader and check.
// Target: well under a second, so a reload while editing feels immediate.
// Also the animation look-up the room and the scenes make every frame.
#include "content/GameContent.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 80;
constexpr int kWidth = 120;
constexpr int kHeight = 30;

std::string levelText(int index) {
    // Ids of their own, so that they add to the shipped levels instead of
    // clashing with them; the last door leads back to the first.
    const std::string id = "banco-" + std::to_string(index + 1);
    const std::string next = "banco-" + std::to_string(index + 2 > kLevels ? 1 : index + 2);
    std::string text = "level " + id + " \"Banco \xE2\x80\x94 " + std::to_string(index) +
                       "\"\nzone 1\nsize " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                       "\nlegend\n# = tile:banco solido\n= = tile:banco plataforma\n@ = spawn:jugador\n"
                       "e = enemy:slime_verde\nc = chest xp=5 pocion=pocion_verde\nD = door:" +
                       next + ":jugador\nend\nmap\n";
    for (int y = 0; y < kHeight; ++y) {
        std::string row(kWidth, '.');
        if (y == kHeight - 1) row.assign(kWidth, '#');
        if (y % 6 == 3)
            for (int x = 10; x < kWidth - 10; x += 7) row[x] = row[x + 1] = row[x + 2] = '=';
        if (y == kHeight - 2) {
            row[1] = '@';
            row[kWidth - 2] = 'D';
            for (int x = 8; x < kWidth - 8; x += 9) row[x] = x % 2 ? 'e' : 'c';
        }
        text += row + "\n";
    }
    return text + "end\n";
}

// Removed when the program ends.
struct TempFolder {
    fs::path path;
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// A copy of the shipped assets with the generated levels, made once.
const fs::path& assetsRoot() {
    static const TempFolder root{[] {
        const fs::path source = fs::canonical(fs::read_symlink("/proc/self/exe").parent_path() / "assets");
        const fs::path dir =
            fs::temp_directory_path() / ("velmoria-content-bench-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::copy(source, dir, fs::copy_options::recursive);
        fs::create_directories(dir / "levels");
        std::ofstream(dir / "sprites" / "tile_banco.spr")
            << "sprite tile_banco 1x1\nanim base 100ms\nframe\nW\nend\n";
        for (int i = 0; i < kLevels; ++i)
            std::ofstream(dir / "levels" / ("banco_" + std::to_string(i) + ".lvl")) << levelText(i);
        return dir;
    }()};
    return root.path;
}

void BM_LoadGameContent(benchmark::State& state) {
    const fs::path& root = assetsRoot();
    std::size_t lines = 0;
    for (auto _ : state) {
        GameContent content;
        std::vector<std::string> errors;
        loadGameContent(root, content, errors);
        lines = errors.size();
        benchmark::DoNotOptimize(content);
    }
    state.counters["error_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LoadGameContent)->Unit(benchmark::kMillisecond);

void BM_AnimDuration(benchmark::State& state) {
    GameContent content;
    std::vector<std::string> errors;
    loadGameContent(assetsRoot(), content, errors);
    // Keys as the room asks them: sprite and animation names of every length.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"slime_verde", "idle"}, {"jugador", "correr"}, {"maestro_armero", "preparar_martillo_dos"},
        {"tile_banco", "base"},  {"no_existe", "base"}, {"fuente", "base"}};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [sprite, anim] = keys[i++ % keys.size()];
        benchmark::DoNotOptimize(content.animDuration(sprite, anim));
    }
}
BENCHMARK(BM_AnimDuration);

} // namespace
} // namespace velmor
