// The machinery of a crowded level: 40 presses, 20 bellows, 20 shelves, 10
// gears of four arms, 20 chains, 10 levers with their gates, a water group
// draining and filling, crumbling tiles and webs, with the player riding a
// chain. Measured: the machinery's share of a step, the whole room step over
// it, and entering the level (the water, lift and gate tables are rebuilt).
#include "content/GameContent.h"
#include "foundation/Input.h"
#include "room/Room.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

namespace velmor {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 24;
constexpr double kFrame = 1.0 / 60.0;

// Linux only: it follows the /proc link to the running binary, so the data is found whatever the
// working directory is. This overload of read_symlink throws when the link can't be read.
std::filesystem::path dataDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets" / "data";
}

// Returns the index that level.cells stores for this tile. If addTileDef refuses the definition
// the result is 0, the blank entry that benchContent puts in first, so the cells stay as the
// grid's fill.
std::uint8_t addTile(Level& level, TileKind kind, const char* sprite) {
    TileDef def;
    def.kind = kind;
    def.sprite = sprite;
    return level.addTileDef(def).value_or(0);
}

Trap trapAt(TrapKind kind, int x, int y) {
    Trap trap;
    trap.kind = kind;
    trap.x = x;
    trap.y = y;
    return trap;
}

GameContent benchContent() {
    GameContent c;
    std::vector<std::string> errors;
    const auto data = dataDir();
    loadPlayerTuning(data / "jugador.cfg", "data/jugador.cfg", c.playerTuning, errors);
    loadCombatTuning(data / "combate.cfg", "data/combate.cfg", c.combatTuning, errors);
    loadProgressionTuning(data / "progresion.cfg", "data/progresion.cfg", c.progressionTuning, errors);
    loadMagicTuning(data / "magia.cfg", "data/magia.cfg", c.magicTuning, errors);
    loadStatusTuning(data / "estados.cfg", "data/estados.cfg", c.statusTuning, errors);
    loadWeapons(data / "armas.cfg", "data/armas.cfg", c.weapons, errors);
    c.animDurations["polvo/base"] = 0.3;
    c.animDurations["chispa/base"] = 0.3;

    Level level;
    level.id = "maquinas";
    level.width = kWidth;
    level.height = kHeight;
    // Takes index 0 before any real tile is added, because the assign below fills the whole grid
    // with 0.
    level.tileDefs.emplace_back();
    const std::uint8_t solid = addTile(level, TileKind::Solid, "tile_piedra");
    const std::uint8_t web = addTile(level, TileKind::Web, "tile_tela");
    TileDef water;
    water.kind = TileKind::Liquid;
    water.sprite = "tile_agua";
    // Group 1 is also the number given to the wheel at the end of this function; the bars' reja
    // below likewise carries the number the levers use.
    water.liquidGroup = 1;
    const std::uint8_t pool = level.addTileDef(water).value_or(0);
    TileDef bars;
    bars.kind = TileKind::Solid;
    bars.sprite = "tile_reja";
    bars.reja = 1;
    const std::uint8_t gate = level.addTileDef(bars).value_or(0);
    TileDef brittle;
    brittle.kind = TileKind::Platform;
    brittle.sprite = "tile_escalon";
    brittle.quebradizo = true;
    const std::uint8_t stair = level.addTileDef(brittle).value_or(0);

    level.cells.assign(static_cast<std::size_t>(kWidth * kHeight), 0);
    // Cells are stored row by row: (139, 19) lands at 19 * 240 + 139 = 4699. Nothing checks the
    // range, and an x of 240 would write to the first cell of the next row.
    auto put = [&](int x, int y, std::uint8_t tile) {
        level.cells[static_cast<std::size_t>(y * kWidth + x)] = tile;
    };
    for (int x = 0; x < kWidth; ++x) put(x, kHeight - 1, solid);
    // A pool of 60 × 4 cells along the bottom, walled at both ends.
    for (int y = kHeight - 5; y < kHeight - 1; ++y) {
        // The rows are 19 to 22, resting on the solid floor in row 23. The walls stand just
        // outside the water, which covers x from 140 to 199.
        put(139, y, solid);
        put(200, y, solid);
        for (int x = 140; x < 200; ++x) put(x, y, pool);
    }
    // Webs and stairs end at x = 120, short of the pool wall at 139, and the gates start at 203,
    // past the other wall, so no put here overwrites the pool. The gates cycle through rows 22, 21
    // and 20: i = 4 gives (207, 21).
    for (int i = 0; i < 20; ++i) {
        put(5 + i * 6, kHeight - 6, web);
        put(6 + i * 6, kHeight - 10, stair);
        put(203 + i, kHeight - 2 - (i % 3), gate);
    }
    level.spawns.push_back({"inicio", 2, kHeight - 2});

    for (int i = 0; i < 40; ++i) {
        Trap press = trapAt(TrapKind::Press, 3 + i * 3, kHeight - 2);
        press.period = 2;
        // Ten phases from 0.0 to 0.9, each shared by four presses, so the 40 don't all move in
        // step.
        press.phase = static_cast<float>(i % 10) / 10.0f;
        level.traps.push_back(press);
    }
    // The order of these pushes matters. The presses take indices 0 to 39, then the first bellows
    // is 40, the first shelf 41 and the first chain 42, the number the Bench constructor hands to
    // grabSwing. A trap added or moved ahead of that chain shifts the index, and the constructor
    // must follow.
    for (int i = 0; i < 20; ++i) {
        Trap bellows = trapAt(TrapKind::Bellows, 4 + i * 6, kHeight - 3);
        bellows.period = 3;
        bellows.dir = i % 2 == 0 ? 1 : -1;
        level.traps.push_back(bellows);
        Trap shelf = trapAt(TrapKind::Shelf, 2 + i * 6, kHeight - 12);
        shelf.travel = 4;
        shelf.period = 4;
        level.traps.push_back(shelf);
        Trap chain = trapAt(TrapKind::Chain, 3 + i * 11, 1);
        chain.length = 6;
        chain.amplitude = 35;
        level.traps.push_back(chain);
    }
    for (int i = 0; i < 10; ++i) {
        Trap gear = trapAt(TrapKind::Gear, 10 + i * 20, 8);
        gear.period = 6;
        level.traps.push_back(gear);
        Trap lever = trapAt(TrapKind::Lever, 203 + i * 2, kHeight - 2);
        lever.group = 1;
        level.traps.push_back(lever);
    }
    // The wheel stands in the column just left of the pool's wall at 139.
    level.traps.push_back([] {
        Trap wheel = trapAt(TrapKind::Wheel, 138, kHeight - 2);
        wheel.group = 1;
        return wheel;
    }());
    c.levels[level.id] = level;
    return c;
}

// Set-up common to the three benchmarks, each of which builds its own before the timed loop. The
// content and the memory are declared ahead of the room, so they are built before it and destroyed
// after it.
struct Bench {
    GameContent content = benchContent();
    WorldMemory memory;
    Room room;
    Input input;

    Bench() {
        room.enter(content, content.levels.at("maquinas"), "inicio", memory);
        room.player.restoreStats(content.combatTuning);
        // The player rides the first chain for the whole run.
        room.player.grabSwing(42, 40); // the first chain of the list
        // Keep the water moving: each turn of the wheel reverses it.
        for (WaterGroup& group : room.waterGroups)
            group.target = static_cast<std::int32_t>(group.rows.size());
    }

    // Turns a group round only once it has reached its target; one still on its way is left alone.
    // With 4 rows the target runs 4, 0, 4 and so on. Without this call the water would settle and
    // later iterations would measure a still pool.
    void keepWaterMoving() {
        for (WaterGroup& group : room.waterGroups) {
            if (group.level == group.target)
                group.target = group.target == 0 ? static_cast<std::int32_t>(group.rows.size()) : 0;
        }
    }
};

// Calls the handlers one by one instead of Room::update, so the rest of the step stays out of the
// figure. State carries over from one iteration to the next, and the input keeps its initial
// state.
void BM_RoomTrapsMachineryPass(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        b.room.updateTraps(kFrame);
        b.room.updateWebs();
        b.room.updateCrumbles(kFrame);
        b.room.updateLifts(kFrame);
        b.room.updateSwings(kFrame, b.input);
        b.room.breakLanterns();
        b.keepWaterMoving();
        benchmark::DoNotOptimize(b.room.level.lifts.data());
    }
}
BENCHMARK(BM_RoomTrapsMachineryPass);

void BM_RoomTrapsWholeStep(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        // An empty input is fed before each step, so nothing is pressed while the player hangs on
        // the chain.
        b.input.simulate({});
        b.room.update(kFrame, b.input);
        b.keepWaterMoving();
        b.room.sounds.clear(); // the game scene drains them every step
        benchmark::DoNotOptimize(b.room.player.box);
    }
}
BENCHMARK(BM_RoomTrapsWholeStep);

// The Bench constructor has already entered the level once, so every timed call enters a room that
// has been in use, with the same memory passed each time.
void BM_RoomTrapsEnter(benchmark::State& state) {
    Bench b;
    const Level& level = b.content.levels.at("maquinas");
    for (auto _ : state) {
        b.room.enter(b.content, level, "inicio", b.memory);
        benchmark::DoNotOptimize(b.room.gates.data());
    }
}
BENCHMARK(BM_RoomTrapsEnter);

} // namespace
} // namespace velmor
