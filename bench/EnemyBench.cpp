// One frame of a crowded room's actors: 200 walking brutes thinking and
// moving, combat resolution over them with a live sword and arrows in
// flight, and 100 arrows stepping over the grid. Target: each well under a
// millisecond, a small share of the 16.7 ms frame.
#include "actors/Arrow.h"
#include "actors/Combat.h"
#include "actors/Enemy.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

// Each benchmark builds its level, actors and shots before the timed loop, and each pass then runs
// one step on them. Actors are not rebuilt between passes, so enemies walk on and arrows fly on,
// and the figure is a mean over many positions rather than one frozen frame. What would pile up or
// run dry is reset inside the loop: events, impacts, hit lists and the volley. All of them use the
// same small grid, one floor row with a few blocks above it.
constexpr int kWidth = 120;
constexpr int kHeight = 30;
constexpr int kEnemies = 200;
constexpr double kFrame = 1.0 / 60.0;

// Cells hold indexes into tileDefs, so the order here matters: the default entry is added first
// and takes index 0 for open cells, which leaves index 1 for the solid tile.
Level floorLevel() {
    Level level;
    level.width = kWidth;
    level.height = kHeight;
    level.tileDefs.emplace_back();
    TileDef solid;
    solid.kind = TileKind::Solid;
    level.addTileDef(solid);
    level.cells.assign(static_cast<std::size_t>(kWidth * kHeight), 0);
    for (int x = 0; x < kWidth; ++x) {
        level.cells[static_cast<std::size_t>((kHeight - 1) * kWidth + x)] = 1;
        // Single blocks in row 15, at x = 0, 9, 18 and so on up to 117, give moving things
        // something to hit besides the floor.
        if (x % 9 == 0) level.cells[static_cast<std::size_t>((kHeight / 2) * kWidth + x)] = 1;
    }
    return level;
}

EnemyType brute() {
    EnemyType t;
    t.comportamiento = EnemyBehavior::Skeleton;
    t.vida = 30;
    t.danio_contacto = 1;
    t.caja_ancho = 12;
    t.caja_alto = 20;
    t.retroceso = 1;
    t.velocidad = 30;
    t.carga = 60;
    t.vision = 120;
    t.alcance = 18;
    t.preparacion = 0.4f;
    t.danio_golpe = 2;
    return t;
}

// Start columns are 2 + (i * 7) % 116. As 7 and 116 share no factor, the first 116 enemies get a
// column each and enemy 116 starts again at column 2, so no column begins with more than two. Row
// 28 is the one just above the floor.
std::vector<Enemy> crowd() {
    std::vector<Enemy> enemies;
    const EnemyType type = brute();
    for (int i = 0; i < kEnemies; ++i)
        enemies.emplace_back("esqueleto", type, 2 + (i * 7) % (kWidth - 4), kHeight - 2, 0.5);
    return enemies;
}

EnemySenses senses(const Level& level) {
    EnemySenses s;
    s.level = &level;
    s.gravity = 900;
    s.maxFall = 420;
    s.friction = 600;
    s.spikeDamage = 1;
    // The box stands on the floor: row 29 begins at 29 * 16 = 464, and taking off the box height
    // of 14 gives y = 450.
    s.player = {900, static_cast<float>((kHeight - 1) * 16 - 14), 8, 14};
    s.playerVisible = true;
    s.playerMoving = true;
    return s;
}

void BM_EnemyCrowdStep(benchmark::State& state) {
    const Level level = floorLevel();
    std::vector<Enemy> enemies = crowd();
    const EnemySenses s = senses(level);
    for (auto _ : state) {
        for (Enemy& e : enemies) {
            e.update(kFrame, s);
            // Cleared after each update so that one step's events do not carry over into the next.
            e.events = 0;
        }
        benchmark::DoNotOptimize(enemies.data());
    }
    // The reported rate counts enemy updates, not frames: one pass is 200 items.
    state.SetItemsProcessed(state.iterations() * kEnemies);
}
BENCHMARK(BM_EnemyCrowdStep);

void BM_ResolveCombatCrowd(benchmark::State& state) {
    const Level level = floorLevel();
    std::vector<Enemy> enemies = crowd();
    for (Enemy& e : enemies) e.hp = 1e9f; // nobody dies during the run
    Player player;
    player.box = {900, static_cast<float>((kHeight - 1) * 16 - 14), 8, 14};
    player.health = 1000;
    player.melee.alcance = 24;
    player.melee.alto = 16;
    player.melee.activo_hasta = 1;
    player.melee.danio_1 = 1;
    CombatTuning combat;
    combat.flechas_maximas = 10;
    ArrowShot shot;
    shot.damage = 1;
    // The arrows are never rebuilt in this benchmark, so the pierce is set far above the 200
    // enemies one of them could meet.
    shot.pierce = 1000;
    std::vector<Arrow> arrows;
    // Twenty arrows from x = 40 to x = 1750, at y = 455, which is inside the row the enemies stand
    // in. The loop never calls their update.
    for (int i = 0; i < 20; ++i) arrows.emplace_back(40.0f + i * 90.0f, player.box.y + 5, 300.0f, 0.0f, shot);
    std::vector<Impact> impacts;
    int swingCount = 0;
    for (auto _ : state) {
        // The swing is put back to the same moment in each pass, while the count goes up, so that
        // every pass is a new swing and not the rest of one that has already struck.
        player.swing = 1;
        player.swingTime = 0.1;
        player.swingCount = ++swingCount;
        player.invulnerable = 1; // strikes and touches are tried, none lands
        impacts.clear();
        // With the ids of the last pass kept, an arrow would pass over enemies it had already hit
        // and later passes would have less to do.
        for (Arrow& a : arrows) a.hitIds.clear();
        resolveCombat(player, enemies, arrows, combat, impacts);
        benchmark::DoNotOptimize(impacts.data());
    }
}
BENCHMARK(BM_ResolveCombatCrowd);

void BM_ArrowsInFlight(benchmark::State& state) {
    const Level level = floorLevel();
    ArrowShot shot;
    shot.gravity = 300;
    std::vector<Arrow> start;
    for (int i = 0; i < 100; ++i) start.emplace_back(20.0f + i * 17.0f, 40.0f, 420.0f, -60.0f, shot);
    std::vector<Arrow> arrows = start;
    int frame = 0;
    for (auto _ : state) {
        // Frame 90 swaps in the new volley before it is moved, so a volley flies for 90 frames, or
        // 1.5 seconds. The copy is timed too, but only once in 90 passes.
        if (++frame % 90 == 0) arrows = start; // a fresh volley before they all stick
        for (Arrow& a : arrows) a.update(kFrame, level, 5);
        benchmark::DoNotOptimize(arrows.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ArrowsInFlight);

} // namespace
} // namespace velmor
