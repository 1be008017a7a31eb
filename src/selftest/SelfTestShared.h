#pragma once
// Pieces that many case groups share: temporary files and a copy of the
// assets folder in a temporary folder of the run's own, enemy-type copies with
// some numbers zeroed, "a hit of N", and a room on the real content.
#include "selftest/SelfTest.h"
#include "selftest/SelfTestWorld.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor::selftest {

// The folder that holds this run's temporary files: "velmor_prueba_" and six
// random characters in the system's temporary folder, made at its first use.
// Two runs at once (two builds, two authors on one machine) then never remove
// each other's files. The system's temporary folder itself when no folder
// can be made there.
std::filesystem::path runFolder();
// Removes the run's folder with all it holds; the next use makes a new one.
// The end of a run calls it, and so does the end of the program.
void removeRunFolder();

// "velmor_prueba_" + suffix in the run's folder, removed when made and again
// when it goes; errors of those removals are ignored.
struct TempPath {
    std::filesystem::path path;

    explicit TempPath(std::string_view suffix);
    ~TempPath();
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;

    std::string text() const { return path.string(); }
};

// A copy of the assets folder (links followed) that a case may write bad
// files into; ok is false when the copy failed, and error then says why.
struct AssetsCopy {
    TempPath dir;
    bool ok = false;
    std::string error;

    explicit AssetsCopy(const std::filesystem::path& assets, std::string_view suffix = "assets");
};

// Row sets that several case groups build their worlds on.
extern const std::vector<std::string> kShortWorld;  // 10 × 3, spawn in cell (1, 1)
extern const std::vector<std::string> kWideWorld20; // 20 × 3
extern const std::vector<std::string> kWideWorld30; // 30 × 3

// The failed result of a case whose data files lack what it needs.
Result missingData(std::string_view what);

// Numbers of an enemy type by their enemigos.cfg keys.
using TypeNumber = float EnemyType::*;
inline constexpr TypeNumber kVida = &EnemyType::vida;
inline constexpr TypeNumber kDanioContacto = &EnemyType::danio_contacto;
inline constexpr TypeNumber kVelocidad = &EnemyType::velocidad;
inline constexpr TypeNumber kVision = &EnemyType::vision;
inline constexpr TypeNumber kCarga = &EnemyType::carga;
inline constexpr TypeNumber kDanioGolpe = &EnemyType::danio_golpe;
inline constexpr TypeNumber kRetroceso = &EnemyType::retroceso;
inline constexpr TypeNumber kEspera = &EnemyType::espera;
inline constexpr TypeNumber kRearmar = &EnemyType::rearmar;
inline constexpr TypeNumber kDanioHierro = &EnemyType::shotDamage; // "danio_hierro" of the smith

// A copy of the type `id` with the named numbers set to 0; nothing when the
// table has no such type.
std::optional<EnemyType> typeCopy(const EnemyTypeMap& types, std::string_view id,
                                  std::initializer_list<TypeNumber> zeroed);
// The harmless copy: contact damage, speed, sight, charge and blow at 0.
std::optional<EnemyType> harmlessCopy(const EnemyTypeMap& types, std::string_view id);

// A hit of N: Enemy::takeHit with amount N, the source x given (0 unless a
// case names another), no knockback, the damage type given (corte unless a
// case names another) and the last flag false.
bool hitOf(Enemy& enemy, float amount, DamageType type = DamageType::Slash, float sourceX = 0);

// The enemy at a place of the room's list, looked up afresh after every
// frame; null once it has left the list.
Enemy* listedEnemy(World& w, std::size_t index);
// Seconds left of one of the player's statuses.
float statusSecondsLeft(const Player& p, Status status);
// The failure of a case whose enemy type is not in the table.
Result missingFoe(std::string_view id);

// A world on the rows with the runner's tunings and enemy table, and one foe
// of the table (a copy with the named numbers zeroed) placed at a cell; no
// world when the table lacks the type.
struct FoeWorld {
    std::optional<EnemyType> type;
    std::optional<World> world;

    FoeWorld(const RunnerData& d, std::string_view id, std::initializer_list<TypeNumber> zeroed,
             const std::vector<std::string>& rows, int x, int y);
    bool ok() const { return world.has_value(); }
    World& w() { return *world; }
    Enemy* foe() { return listedEnemy(*world, 0); }
    // Its animation now; empty once it has left the list.
    std::string_view anim();
};
// The room's enemy at a place in its list (cases find a foe again by its
// place after every frame); nullptr once the list is shorter.
const Enemy* enemyAt(const Room& room, std::size_t index);
// Its health, 0 once it has left the list.
float healthAt(const Room& room, std::size_t index);

// Whether any popup of the room reads exactly text.
bool popupReads(const Room& room, std::string_view text);

// The enemy at a place of the room's list, found again after frames; once
// the room has dropped it, a dead stand-in, so a case never reads past the
// list (hits on the stand-in change nothing that counts).
Enemy& enemyOrStandIn(Room& room, std::size_t index);

// Rows of an open arena: openRows empty rows as wide as the player row,
// then the player row, then a solid floor.
std::vector<std::string> openArena(int openRows, const std::string& playerRow);

// Boss rooms. The last live chest whose "despierta" names the boss (any
// boss when it is empty); null when there is none.
const ChestState* lastChestWaking(const Room& room, std::string_view boss);
// The same chest after the player was put on it and opened it (nothing,
// Up, nothing held); null, with no frame run, when there is none.
struct RealRoom;
const ChestState* openChestWaking(RealRoom& r, std::string_view boss);
// Whether the first door of the room's level is sealed (false without one).
bool firstDoorSealed(const Room& room);
// Whether the room's spit list holds a projectile of that sprite.
bool spitNamed(const Room& room, std::string_view sprite);
// Enemies of that id, living or dead.
int countId(const Room& room, std::string_view id);
// Every enemy of that id takes a hit of share times its maximum health.
void hitEveryId(Room& room, std::string_view id, float share);

// Replaces the level's foes by foes of the sprite (an enemy type id) at the
// cells and enters the room again at the level's first spawn, as the game
// enters a level; the memory is kept.
void placeFoesAndEnter(World& w, std::string_view sprite, std::initializer_list<std::pair<int, int>> cells);

// A room of the real content entered at a level and spawn with a fresh
// memory, exactly as the game enters it. entered is false when the level
// does not exist (the room is then left empty).
struct RealRoom {
    WorldMemory memory;
    Room room;
    Input input;
    Player& player;
    bool entered = false;

    RealRoom(const GameContent& content, std::string_view level, std::string_view spawn);
    RealRoom(const RealRoom&) = delete;
    RealRoom& operator=(const RealRoom&) = delete;

    // frames frames with the keys held, as World::step.
    void step(Keys held, int frames);
    // Opens what the player stands at: nothing, Up, nothing held.
    void pressUp();
};

} // namespace velmor::selftest
