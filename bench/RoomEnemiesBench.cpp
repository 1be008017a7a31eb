// The room's enemy side over a busy hall: 200 enemies among standard-bearers
// and drummers, a boss group, a stream of shots, puffs and slams, and the
// handlers the step runs for them (auras, wardens, throne, events, bone
// pieces, clouds, shots, mycelium, rocks, the Heart, the boss check).
// Target: a small share of the 16.7 ms frame.
#include "content/GameContent.h"
#include "room/Room.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

namespace velmor {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 16;
constexpr int kEnemies = 200;
constexpr double kFrame = 1.0 / 60.0;

std::filesystem::path dataDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets" / "data";
}

EnemyType kind(EnemyBehavior behavior, std::string boss = "") {
    EnemyType type;
    type.comportamiento = behavior;
    type.vida = 1e9f; // nobody dies during the run
    type.caja_ancho = 12;
    type.caja_alto = 16;
    type.shotDamage = 1;
    type.estado_duracion = 1;
    type.nube_radio = 20;
    type.nube_duracion = 2;
    type.hasCloud = true;
    type.alcance = 20;
    type.danio_golpe = 1;
    type.jefe = std::move(boss);
    return type;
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
    c.enemies["soldado"] = kind(EnemyBehavior::Lancer);
    c.enemies["portaestandarte"] = kind(EnemyBehavior::StandardBearer);
    c.enemies["tamborilero"] = kind(EnemyBehavior::Drummer);
    c.enemies["escolta"] = kind(EnemyBehavior::Skeleton, "general");
    c.animDurations["chispa/base"] = 0.3;
    c.animDurations["polvo/base"] = 0.3;

    Level level;
    level.id = "banco";
    level.width = kWidth;
    level.height = kHeight;
    level.tileDefs.emplace_back();
    TileDef solid;
    solid.kind = TileKind::Solid;
    solid.sprite = "tile_piedra";
    level.addTileDef(solid);
    level.cells.assign(static_cast<std::size_t>(kWidth * kHeight), 0);
    for (int x = 0; x < kWidth; ++x) level.cells[static_cast<std::size_t>((kHeight - 1) * kWidth + x)] = 1;
    level.spawns.push_back({"inicio", 100, kHeight - 2});
    for (int i = 0; i < kEnemies; ++i) {
        Placement p;
        p.sprite = i % 25 == 0   ? "portaestandarte"
                   : i % 25 == 1 ? "tamborilero"
                   : i % 10 == 2 ? "escolta"
                                 : "soldado";
        p.anim = "idle";
        p.x = (i * 7) % kWidth;
        p.y = kHeight - 2;
        level.enemies.push_back(p);
    }
    c.levels[level.id] = level;
    return c;
}

void BM_RoomEnemySide(benchmark::State& state) {
    const GameContent content = benchContent();
    WorldMemory memory;
    Room room;
    room.enter(content, content.levels.at("banco"), "inicio", memory);
    room.player.restoreStats(content.combatTuning);
    room.player.invulnerable = 1e9f;
    for (Enemy& e : room.enemies) e.awake = true;
    std::size_t turn = 0;
    for (auto _ : state) {
        // A tenth of the hall acts each step: shots most, puffs and slams now and then.
        for (int k = 0; k < kEnemies / 10; ++k) {
            Enemy& e = room.enemies[turn % room.enemies.size()];
            e.shotVx = (turn % 2 == 0) ? 120.0f : -120.0f;
            e.shotVy = -80.0f;
            std::uint32_t bits = EnemyEvent::Shot | EnemyEvent::BlockHint;
            if (turn % 13 == 0) bits |= EnemyEvent::Puff;
            if (turn % 17 == 0) bits |= EnemyEvent::Slam;
            e.raise(bits);
            ++turn;
        }
        room.updateAuras();
        room.updateWardens(kFrame);
        room.updateThrone();
        room.resolveEnemyEvents();
        room.updateBonePiles();
        room.updateClouds(kFrame);
        room.updateSpits(kFrame);
        room.updateMycelium();
        room.updateRocks(kFrame);
        room.updateHeart(kFrame);
        room.checkBoss();
        benchmark::DoNotOptimize(room.spits.size());
        // What the game scene and the step's end would take away.
        room.sounds.clear();
        room.popups.clear();
        room.effects.clear();
    }
    state.counters["spits"] = static_cast<double>(room.spits.size());
    state.counters["clouds"] = static_cast<double>(room.clouds.size());
}
BENCHMARK(BM_RoomEnemySide)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmor
