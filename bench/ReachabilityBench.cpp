// The reachability analysis over the shipped levels of the first three zones,
// on the worker threads as the content check runs it.
#include "content/CombatTuning.h"
#include "content/GameContent.h"
#include "content/Items.h"
#include "content/MagicTuning.h"
#include "content/PlayerTuning.h"
#include "content/ProgressionTuning.h"
#include "foundation/TextFile.h"
#include "level/LevelFile.h"
#include "tools/Reachability.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;

// Tunings, weapons and the levels of zones 1 to 3, read on their own so the
// figure does not wait for the rest of the folder to load.
const GameContent& firstZones() {
    static const GameContent content = [] {
        GameContent c;
        std::vector<std::string> errors;
        const fs::path root = fs::canonical(fs::read_symlink("/proc/self/exe").parent_path() / "assets");
        const fs::path data = root / "data";
        loadPlayerTuning(data / "jugador.cfg", "data/jugador.cfg", c.playerTuning, errors);
        loadCombatTuning(data / "combate.cfg", "data/combate.cfg", c.combatTuning, errors);
        loadProgressionTuning(data / "progresion.cfg", "data/progresion.cfg", c.progressionTuning, errors);
        loadMagicTuning(data / "magia.cfg", "data/magia.cfg", c.magicTuning, errors);
        loadWeapons(data / "armas.cfg", "data/armas.cfg", c.weapons, errors);
        for (const auto& entry : fs::directory_iterator(root / "levels")) {
            const std::string stem = entry.path().stem().string();
            if (entry.path().extension() != ".lvl" || stem.size() < 2 || stem[1] != '-' || stem[0] < '1' ||
                stem[0] > '3')
                continue;
            std::vector<std::string> lines;
            std::string error;
            Level level;
            if (readLines(entry.path(), lines, error) &&
                parseLevel(lines, "levels/" + stem + ".lvl", SpriteLookup::any(), level, errors))
                c.levels.emplace(level.id, level);
        }
        return c;
    }();
    return content;
}

void BM_ReachabilityFirstZones(benchmark::State& state) {
    const GameContent& content = firstZones();
    for (auto _ : state) benchmark::DoNotOptimize(analyzeAllLevels(content));
    state.counters["levels"] = static_cast<double>(content.levels.size());
}
BENCHMARK(BM_ReachabilityFirstZones)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReachabilityFirstZonesSerial(benchmark::State& state) {
    const GameContent& content = firstZones();
    for (auto _ : state)
        for (const auto& entry : content.levels)
            benchmark::DoNotOptimize(analyzeReachability(content, entry.second));
}
BENCHMARK(BM_ReachabilityFirstZonesSerial)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace velmor
