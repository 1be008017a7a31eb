#include "selftest/SelfTestShared.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

namespace velmor::selftest {

namespace {

// Destructors call this, so failures go into an error code instead of being thrown. A path that
// does not exist is no error for remove_all.
void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::filesystem::path systemTempFolder() {
    std::error_code error;
    std::filesystem::path dir = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : dir;
}

// The run's folder, made at its first use and kept until removeRunFolder().
struct RunFolder {
    std::mutex mutex;
    std::optional<std::filesystem::path> made;

    // Whatever a run left behind goes when the program ends.
    ~RunFolder() {
        if (made) removeQuietly(*made);
    }
};

// A static local is built on the first call, even with several threads, and its destructor runs at
// normal program exit.
RunFolder& runFolderState() {
    static RunFolder state;
    return state;
}

} // namespace

// Returns a copy, so the caller's path stays usable once the lock is released and another thread
// resets the state.
std::filesystem::path runFolder() {
    RunFolder& state = runFolderState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.made) return *state.made;
    // mkdtemp picks a name nobody holds and makes the folder private to the user.
    std::string pattern = (systemTempFolder() / "velmor_prueba_XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the string has to be modifiable and afterwards holds
    // the real name. On failure made stays empty: the next call tries again, and the system's
    // temporary folder is never taken for one that may be deleted.
    if (!mkdtemp(pattern.data())) {
        // Without a folder of its own the run uses the temporary folder
        // itself; a case whose file cannot be written there fails as usual.
        return systemTempFolder();
    }
    state.made = std::filesystem::path(pattern);
    return *state.made;
}

void removeRunFolder() {
    RunFolder& state = runFolderState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.made) return;
    removeQuietly(*state.made);
    // Forgetting the path lets a later runFolder() make a new folder instead of returning one that
    // is gone.
    state.made.reset();
}

const std::vector<std::string> kShortWorld = {"..........", ".@........", "##########"};
const std::vector<std::string> kWideWorld20 = {"....................", ".@..................",
                                               "####################"};
const std::vector<std::string> kWideWorld30 = {"..............................", ".@............................",
                                               "##############################"};

Result missingData(std::string_view what) {
    return {false, "falta " + std::string(what) + " en los datos"};
}

// Only chooses the name and clears what an earlier use left there; creating the file or folder is
// up to the case. Two live objects with the same suffix would share a path and delete each other's
// files.
TempPath::TempPath(std::string_view suffix) : path(runFolder() / ("velmor_prueba_" + std::string(suffix))) {
    removeQuietly(path);
}

TempPath::~TempPath() {
    removeQuietly(path);
}

AssetsCopy::AssetsCopy(const std::filesystem::path& assets, std::string_view suffix) : dir(suffix) {
    std::error_code error;
    std::filesystem::copy(assets, dir.path,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          error);
    // The build links assets/ beside the executable: a link at the top is
    // followed so the copy holds real files a case may overwrite.
    if (!error && std::filesystem::is_symlink(dir.path)) {
        // remove_all takes away the link itself and not what it points to, so the real assets stay
        // untouched before the second copy.
        removeQuietly(dir.path);
        std::filesystem::copy(std::filesystem::canonical(assets, error), dir.path,
                              std::filesystem::copy_options::recursive, error);
    }
    ok = !error && std::filesystem::is_directory(dir.path);
    // The local error code hides the member of the same name, hence this->.
    if (!ok) this->error = error ? error.message() : "la copia no es una carpeta";
}

// Each entry in zeroed is a pointer to a member of EnemyType, so a case can name the numbers it
// wants at 0. The shared table is not changed.
std::optional<EnemyType> typeCopy(const EnemyTypeMap& types, std::string_view id,
                                  std::initializer_list<TypeNumber> zeroed) {
    const auto found = types.find(std::string(id));
    if (found == types.end()) return std::nullopt;
    EnemyType copy = found->second;
    for (TypeNumber number : zeroed) copy.*number = 0;
    return copy;
}

std::optional<EnemyType> harmlessCopy(const EnemyTypeMap& types, std::string_view id) {
    return typeCopy(types, id, {kDanioContacto, kVelocidad, kVision, kCarga, kDanioGolpe});
}

bool hitOf(Enemy& enemy, float amount, DamageType type, float sourceX) {
    return enemy.takeHit(amount, sourceX, 0, type, false);
}

Enemy* listedEnemy(World& w, std::size_t index) {
    return index < w.room.enemies.size() ? &w.room.enemies[index] : nullptr;
}

float statusSecondsLeft(const Player& p, Status status) {
    return p.statusTime[static_cast<std::size_t>(status)];
}

Result missingFoe(std::string_view id) {
    return {false, "falta el enemigo " + std::string(id)};
}

// With an unknown id both type and world stay empty, so a case must test one of them before using
// the world.
FoeWorld::FoeWorld(const RunnerData& d, std::string_view id, std::initializer_list<TypeNumber> zeroed,
                   const std::vector<std::string>& rows, int x, int y) {
    type = typeCopy(d.enemyTypes, id, zeroed);
    if (!type) return;
    world.emplace(rows, d.playerTuning, d.combatTuning, &d.enemyTypes);
    world->room.addEnemy(std::string(id), *type, x, y);
}

std::string_view FoeWorld::anim() {
    const Enemy* e = foe();
    return e ? e->anim() : std::string_view();
}

const Enemy* enemyAt(const Room& room, std::size_t index) {
    return index < room.enemies.size() ? &room.enemies[index] : nullptr;
}

// Gives 0 for an enemy that is not listed, which a caller cannot tell from one listed with no
// health left.
float healthAt(const Room& room, std::size_t index) {
    const Enemy* enemy = enemyAt(room, index);
    return enemy ? enemy->hp : 0.0f;
}

bool popupReads(const Room& room, std::string_view text) {
    for (const Popup& popup : room.popups) {
        if (popup.text == text) return true;
    }
    return false;
}

Enemy& enemyOrStandIn(Room& room, std::size_t index) {
    if (index < room.enemies.size()) return room.enemies[index];
    static const Enemy blank = [] {
        Enemy e("", EnemyType{}, 0);
        e.dead = true;
        e.hp = 0;
        return e;
    }();
    static Enemy standIn = blank;
    standIn = blank;
    return standIn;
}

// With 2 open rows and a player row of ".@.." the result is two rows of "....", then ".@.." and a
// floor of "####". A negative count gives no open rows.
std::vector<std::string> openArena(int openRows, const std::string& playerRow) {
    std::vector<std::string> rows(static_cast<std::size_t>(std::max(openRows, 0)),
                                  std::string(playerRow.size(), '.'));
    rows.push_back(playerRow);
    rows.emplace_back(playerRow.size(), '#');
    return rows;
}

// Searches from the end, so the last match wins. An empty boss accepts a chest that wakes anyone
// at all.
const ChestState* lastChestWaking(const Room& room, std::string_view boss) {
    for (auto it = room.chests.rbegin(); it != room.chests.rend(); ++it) {
        if (boss.empty() ? !it->chest.wakes.empty() : it->chest.wakes == boss) return &*it;
    }
    return nullptr;
}

// A result that is not null means the chest was found and Up was pressed on it; the caller still
// has to look at its state to know that it opened.
const ChestState* openChestWaking(RealRoom& r, std::string_view boss) {
    const ChestState* chest = lastChestWaking(r.room, boss);
    if (!chest) return nullptr;
    r.player.spawnAt(chest->chest.x, chest->chest.y);
    r.pressUp();
    return chest;
}

bool firstDoorSealed(const Room& room) {
    return !room.level.doors.empty() && room.doorSealed(room.level.doors.front());
}

bool spitNamed(const Room& room, std::string_view sprite) {
    return std::any_of(room.spits.begin(), room.spits.end(), [&](const Spit& s) { return s.sprite == sprite; });
}

int countId(const Room& room, std::string_view id) {
    return static_cast<int>(
        std::count_if(room.enemies.begin(), room.enemies.end(), [&](const Enemy& e) { return e.id == id; }));
}

// The damage is a share of each enemy's own maximum: 0.5 takes 20 from one with a maxHp of 40,
// before any resistance.
void hitEveryId(Room& room, std::string_view id, float share) {
    for (Enemy& e : room.enemies) {
        if (e.id == id) hitOf(e, share * e.maxHp);
    }
}

// The level's enemy list is replaced before the room is entered, because entering is what takes
// the level in. This changes w.level for the rest of the case.
void placeFoesAndEnter(World& w, std::string_view sprite, std::initializer_list<std::pair<int, int>> cells) {
    w.level.enemies.clear();
    for (const auto& [x, y] : cells) {
        Placement placement;
        placement.sprite = std::string(sprite);
        placement.x = x;
        placement.y = y;
        w.level.enemies.push_back(placement);
    }
    const std::string spawn = w.level.spawns.empty() ? std::string("jugador") : w.level.spawns.front().name;
    w.room.enter(w.content, w.level, spawn, w.memory);
}

// If the content has no such level, entered stays false and the room is never set up, so callers
// check it first.
RealRoom::RealRoom(const GameContent& content, std::string_view level, std::string_view spawn)
    : player(room.player) {
    const Level* found = content.findLevel(level);
    if (!found) return;
    room.enter(content, *found, std::string(spawn), memory);
    entered = true;
}

// The input is set before each update, so the room sees the held keys on that very frame.
void RealRoom::step(Keys held, int frames) {
    for (int i = 0; i < frames; ++i) {
        input.simulate(toArray(held));
        room.update(kFrame, input);
    }
}

// The empty frame before makes Up a new press even if it was already held, and the one after
// releases it.
void RealRoom::pressUp() {
    step(Keys{}, 1);
    step(keys({Action::Up}), 1);
    step(Keys{}, 1);
}

} // namespace velmor::selftest
