// Level parsing throughput and box moves over the tile grid.
#include "level/Collision.h"
#include "level/LevelFile.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor {
namespace {

// The two benchmarks share only the grid size. The parsing one builds the level text once and
// turns it into a new Level on each pass, so the time includes allocating and freeing it. The
// moving one fills a grid directly, without any text, and keeps one box going through it, with
// position and speed carried from pass to pass. Both inputs are the same in every run, so figures
// can be compared.
constexpr int kBenchWidth = 200;
constexpr int kBenchHeight = 60;

// A 200x60 level using every legend kind: walls, floors, contained pools
// with fish in them, platforms, hazards, ladders, and every placement.
std::vector<std::string> benchLevelLines() {
    // Header, legend and map are in the order the parser gets them. Each symbol the map rows below
    // use needs a legend line here, except the dot, which is open space.
    std::vector<std::string> lines = {
        "level bench-1 \"Nivel de prueba — rendimiento\"",
        "zone 3",
        "peligro 1.5",
        "oscuridad 0.4",
        "habilidades impulso paso arpon sismo",
        "guardia 6",
        "latido",
        "background cielo",
        "music tema",
        "lejos montes",
        "size " + std::to_string(kBenchWidth) + "x" + std::to_string(kBenchHeight),
        "legend",
        "# = tile:piedra solido superficie=musgo",
        "R = tile:reja solido reja=1",
        "Q = tile:losa solido quebradizo cae=jefe",
        "= = tile:tabla plataforma",
        "^ = tile:pinchos danio",
        "~ = tile:agua liquido grupo=1 corriente=der",
        "+ = tile:fuente liquido cura",
        "H = tile:escalera trepable",
        "d = tile:hiedra decorado",
        "F = tile:falsa falso",
        "B = tile:grieta rompible sismo",
        "o = tile:anilla anilla",
        "w = tile:tela telarana",
        "g = tile:grillete grilletes",
        "@ = spawn:inicio",
        "z = enemy:rata",
        "b = enemy:murcielago",
        "l = deco:farol anim=base luz=60 farol apaga=jefe",
        "v = deco:vela anim=arder clavo=2",
        "D = door:1-2:entrada jefe=jefe imagen=portal",
        "E = door:1-3:salida peaje=jefe",
        "c = chest xp=10 flechas=5 pocion=tonico:2 arma=espada objeto=llave jefe=jefe custodia nota=carta",
        "k = caldero:olla jefe=jefe",
        "n = nota:orden imagen=nota_grabado",
        "p = trampa:prensa periodo=2 fase=0.5 danio=4 jefe=jefe",
        "f = trampa:fuelle dir=izq alcance=5 fuerza=80 periodo=3 soplo=1",
        "r = trampa:rueda grupo=1 inicio=baja",
        "s = trampa:estanteria recorrido=4 ancho=3 periodo=6",
        "L = trampa:palanca grupo=1 inicio=abierta",
        "h = trampa:cadena largo=4 amplitud=30 periodo=3",
        "G = trampa:engranaje radio=3 brazos=4 periodo=8 sentido=izq",
        "end",
        "map",
    };
    // Rows in bands of 6: open air with placements, a ledge, and a walled pool.
    const std::string placements = "zbl.vDEcnpfrsLhG"; // one cauldron only: it is also a spawn
    // Thirteen symbols, two of them open. The index moves by 7 per column, and 7 shares no factor
    // with 13, so any 13 columns in a row show the whole set. At y = 2, x = 1 the index is 9,
    // which is 'w'.
    const std::string tiles = "..=^HdFBowgQR";
    for (int y = 0; y < kBenchHeight; ++y) {
        std::string row(kBenchWidth, '.');
        const int band = y % 6;
        for (int x = 0; x < kBenchWidth; ++x) {
            if (x == 0 || x == kBenchWidth - 1 || y == kBenchHeight - 1) {
                // Tested first so that the side columns and the bottom row stay solid whatever the
                // band. The top row is not closed.
                row[x] = '#';
            } else if (band == 1 && x % 11 == 5) {
                // One column in 11 gets a placement, and adding y shifts the sequence from band to
                // band. At x = 5 the index is 1 in row 1, giving 'b', and 7 in row 7, giving 'c'.
                row[x] = placements[static_cast<std::size_t>((x / 11 + y) % placements.size())];
            } else if (band == 2) {
                row[x] = tiles[static_cast<std::size_t>((x * 7 + y) % tiles.size())];
            } else if (band == 3) {
                // A wall every 20 columns closes the pools at the sides, and the solid row of band
                // 4 is their bottom. Each pool holds one enemy and one healing cell.
                row[x] = x % 20 == 0 ? '#' : (x % 20 == 7 ? 'z' : (x % 20 == 13 ? '+' : '~'));
            } else if (band == 4) {
                row[x] = '#';
            }
        }
        // Written after the row is filled, so nothing overwrites them, and only in row 0, so the
        // start and the cauldron appear once each.
        if (y == 0) {
            row[2] = '@';
            row[4] = 'k';
        }
        lines.push_back(row);
    }
    lines.push_back("end");
    return lines;
}

void BM_LevelParse(benchmark::State& state) {
    const std::vector<std::string> lines = benchLevelLines();
    std::size_t bytes = 0;
    // The extra byte is the line break each line would have in a file.
    for (const std::string& line : lines) bytes += line.size() + 1;
    const std::string name = "levels/bench.lvl";
    {
        // One untimed parse proves the text is valid. Without it, a change in the format could
        // leave the loop timing an early failure.
        Level level;
        std::vector<std::string> errors;
        if (!parseLevel(lines, name, SpriteLookup::any(), level, errors)) {
            state.SkipWithError(errors.empty() ? "parse failed" : errors.front().c_str());
            return;
        }
    }
    for (auto _ : state) {
        Level level;
        std::vector<std::string> errors;
        benchmark::DoNotOptimize(parseLevel(lines, name, SpriteLookup::any(), level, errors));
        benchmark::DoNotOptimize(level.cells.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_LevelParse);

// One item is one moveX followed by one moveY of a 12x14 box that runs and
// falls about a grid of walls, platforms and open space.
void BM_BoxMoves(benchmark::State& state) {
    Level level;
    level.width = kBenchWidth;
    level.height = kBenchHeight;
    TileDef def;
    def.kind = TileKind::Solid;
    // The same definition is added twice with its kind changed, and the cells use the indexes
    // returned here. Zero stays the open cell.
    const std::uint8_t solid = *level.addTileDef(def);
    def.kind = TileKind::Platform;
    const std::uint8_t platform = *level.addTileDef(def);
    level.cells.assign(static_cast<std::size_t>(kBenchWidth * kBenchHeight), 0);
    std::uint32_t seed = 777;
    for (int y = 0; y < kBenchHeight; ++y) {
        for (int x = 0; x < kBenchWidth; ++x) {
            // A linear congruential generator with a fixed seed, which relies on unsigned
            // arithmetic wrapping at 32 bits.
            seed = seed * 1664525u + 1013904223u;
            // The low bits of such a generator repeat after short periods, so the upper half is
            // used. Rolls 0 to 11 are walls, 12 to 17 platforms and the rest open: about 12, 6 and
            // 82 percent. The bottom row is always solid, to catch the box.
            const std::uint32_t roll = (seed >> 16) % 100;
            std::uint8_t cell = 0;
            if (y == kBenchHeight - 1 || roll < 12) {
                cell = solid;
            } else if (roll < 18) {
                cell = platform;
            }
            level.cells[static_cast<std::size_t>(y * kBenchWidth + x)] = cell;
        }
    }
    level.lifts.push_back({400, 300, 48, 0, 0});

    Box box{40, 40, 12, 14};
    float vx = 2.5f;
    float vy = 0;
    for (auto _ : state) {
        // A true result means the box was stopped, so it turns back instead of pushing against the
        // wall for the rest of the run.
        if (moveX(box, vx, level)) vx = -vx;
        vy += 0.4f;
        if (vy > 6) vy = 6;
        // Gravity is added before the move, so a jump of -7 first moves at -6.6. A hit on the way
        // up sets the speed to zero, and the box starts falling again on the next pass.
        if (moveY(box, vy, level, true)) {
            vy = vy > 0 ? -7.0f : 0.0f; // jump again from every landing
        }
        benchmark::DoNotOptimize(box);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoxMoves);

} // namespace
} // namespace velmor
