// One whole room step over a busy level: walking enemies (15, 120 and 480;
// from 120 on the level widens with them, so each stands as crowded), a
// player running and swinging, gusts, arrows and particles, with the shipped
// tunings and weapons. Target: well under a millisecond of the 16.7 ms frame
// at 120, and a step that grows with the enemies, not with their square.
#include "content/GameContent.h"
#include "foundation/Input.h"
#include "room/Room.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

namespace velmor {
namespace {

// The content is put together in memory: tunings and weapons come from the data files, while the
// enemy type and the level are built here to the size asked for. One benchmark enters that level
// once and then steps it with a scripted, repeating input; the other only enters it, again and
// again. The room lives on from step to step, so the stepping loop undoes whatever would make
// later steps cheaper, such as a freeze or a dead player.
constexpr int kHeight = 20;
constexpr int kCrowd = 120; // enemies of the narrowest level
constexpr int kNarrowWidth = 200;
constexpr double kFrame = 1.0 / 60.0;

// Found from the executable's own path, so the benchmark can be started from any working
// directory.
std::filesystem::path dataDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets" / "data";
}

GameContent benchContent(int enemies) {
    // The division drops the remainder: 15 enemies give 0, raised to 1, so 200 columns; 120 also
    // give 200, and 480 give 800.
    const int width = kNarrowWidth * std::max(1, enemies / kCrowd);
    GameContent c;
    std::vector<std::string> errors;
    const auto data = dataDir();
    loadPlayerTuning(data / "jugador.cfg", "data/jugador.cfg", c.playerTuning, errors);
    loadCombatTuning(data / "combate.cfg", "data/combate.cfg", c.combatTuning, errors);
    loadProgressionTuning(data / "progresion.cfg", "data/progresion.cfg", c.progressionTuning, errors);
    loadMagicTuning(data / "magia.cfg", "data/magia.cfg", c.magicTuning, errors);
    loadStatusTuning(data / "estados.cfg", "data/estados.cfg", c.statusTuning, errors);
    loadWeapons(data / "armas.cfg", "data/armas.cfg", c.weapons, errors);
    EnemyType walker;
    walker.comportamiento = EnemyBehavior::Skeleton;
    walker.vida = 1e9f; // nobody dies during the run
    walker.caja_ancho = 12;
    walker.caja_alto = 20;
    walker.retroceso = 1;
    walker.velocidad = 30;
    walker.carga = 60;
    walker.vision = 120;
    walker.alcance = 18;
    walker.preparacion = 0.4f;
    walker.danio_golpe = 1;
    c.enemies["esqueleto"] = walker;
    // Durations are set by hand under "sprite/animation" keys, because no sprites are read here.
    c.animDurations["chispa/base"] = 0.3;
    c.animDurations["polvo/base"] = 0.3;

    Level level;
    level.id = "banco";
    level.width = width;
    level.height = kHeight;
    // The order fixes the indexes the cells use below: 0 open, 1 solid, 2 false.
    level.tileDefs.emplace_back();
    TileDef solid;
    solid.kind = TileKind::Solid;
    solid.sprite = "tile_piedra";
    level.addTileDef(solid);
    TileDef secret;
    secret.kind = TileKind::False;
    level.addTileDef(secret);
    level.cells.assign(static_cast<std::size_t>(width * kHeight), 0);
    for (int x = 0; x < width; ++x) {
        level.cells[static_cast<std::size_t>((kHeight - 1) * width + x)] = 1;
        if (x % 13 == 0) level.cells[static_cast<std::size_t>((kHeight - 6) * width + x)] = 2;
    }
    level.spawns.push_back({"inicio", 2, kHeight - 2});
    for (int i = 0; i < enemies; ++i) {
        Placement p;
        p.sprite = "esqueleto";
        p.anim = "idle";
        // In 200 columns this is 10 + (i * 11) % 180. As 11 shares no factor with 180, nor with
        // the 780 of the wide level, each enemy starts in a column of its own, at least 10 from
        // either edge.
        p.x = 10 + (i * 11) % (width - 20);
        p.y = kHeight - 2;
        level.enemies.push_back(p);
    }
    for (int i = 0; i < 20; ++i) {
        Chest chest;
        // Columns 5 to 195, whatever the width, so all 20 chests also fit in the narrowest level.
        chest.x = 10 * i + 5;
        chest.y = kHeight - 2;
        chest.xp = 5;
        level.chests.push_back(chest);
    }
    c.levels[level.id] = level;
    return c;
}

void BM_RoomStepBusyLevel(benchmark::State& state) {
    const GameContent content = benchContent(static_cast<int>(state.range(0)));
    WorldMemory memory;
    Room room;
    // The look-up result is used without a test because benchContent always stores a level under
    // this id.
    room.enter(content, *content.findLevel("banco"), "inicio", memory);
    // The level is set before restoreStats, so that the stats are restored for a player of level
    // 12.
    room.player.level = 12;
    room.player.restoreStats(content.combatTuning);
    Input input;
    int frame = 0;
    for (auto _ : state) {
        ActionFlags flags{};
        // A cycle of 120 frames, or 2 seconds: 60 to the right, then 60 to the left. The presses
        // last one frame and never fall together, since their beats end in 0 for the sword, 5 for
        // the bow, 7 for the gust and 3 for up. One cycle has 12 swings, 4 shots, 3 gusts and 6
        // presses of up.
        const int beat = frame % 120;
        flags[static_cast<std::size_t>(beat < 60 ? Action::Right : Action::Left)] = true;
        flags[static_cast<std::size_t>(Action::Sword)] = beat % 10 == 0;
        flags[static_cast<std::size_t>(Action::Bow)] = beat % 30 == 5;
        flags[static_cast<std::size_t>(Action::Gust)] = beat % 40 == 7;
        flags[static_cast<std::size_t>(Action::Up)] = beat % 20 == 3;
        input.simulate(flags);
        room.update(kFrame, input);
        // Nothing plays the sounds here, so the list would grow with every step.
        room.sounds.clear();
        // A hit stop left running would hold the room still, and the next steps would be timed
        // with little to do.
        room.hitStop = room.shakeSeconds = room.shakeStrength = 0;
        // Keeps a defeat from leaving the rest of the run with a dead player.
        if (room.player.dead) room.player.restoreStats(content.combatTuning);
        ++frame;
        benchmark::DoNotOptimize(room.enemies.data());
    }
}
BENCHMARK(BM_RoomStepBusyLevel)->Arg(15)->Arg(kCrowd)->Arg(4 * kCrowd);

void BM_RoomEnterBusyLevel(benchmark::State& state) {
    const GameContent content = benchContent(kCrowd);
    WorldMemory memory;
    Room room;
    for (auto _ : state) {
        // The same room and memory are used again, so each pass also pays for replacing what the
        // last one set up. No update runs in between, so every pass enters a level nobody has
        // played.
        room.enter(content, *content.findLevel("banco"), "inicio", memory);
        benchmark::DoNotOptimize(room.secretArea.data());
    }
}
BENCHMARK(BM_RoomEnterBusyLevel);

} // namespace
} // namespace velmor
