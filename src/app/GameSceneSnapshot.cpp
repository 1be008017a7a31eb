// The live game as a saved-game record and back. A save holds the run, the
// player's progress, vitals and inventory and the world memory; a restored
// game always restarts at a spawn with the room rebuilt.
#include "app/GameScene.h"
#include "content/GameContent.h"

#include <SDL3/SDL.h>

namespace velmor {

namespace {

SaveSet toSaveSet(const MemorySet& set) {
    return SaveSet(set.begin(), set.end());
}

MemorySet toMemorySet(const SaveSet& set) {
    return MemorySet(set.begin(), set.end());
}

// A null level is accepted, so the result of findLevel can be passed in directly: an unknown level
// simply has no spawn.
bool hasSpawn(const Level* level, const std::string& name) {
    return level != nullptr && level->findSpawn(name) != nullptr;
}

} // namespace

// Changes nothing in the scene. loadSave is the counterpart, so a field added here also needs a
// line there. The place is stored as a level id and a spawn name, with no coordinates.
SaveData GameScene::snapshot() const {
    const Player& player = room.player;
    SaveData data;
    data.mapLevel = levelId;
    data.spawn = spawn;
    data.playTime = playTime;
    data.restLevel = restLevel;
    data.restSpawn = restSpawn;
    // This is the player's own level; the map's id went into mapLevel above.
    data.level = player.level;
    data.xp = player.xp;
    data.strength = player.attribute(Attribute::fuerza);
    data.dexterity = player.attribute(Attribute::destreza);
    data.defense = player.attribute(Attribute::defensa);
    data.points = player.points;
    // A dead player is saved whole: the game continues at a spawn alive.
    data.health = player.dead ? player.maxHealth() : player.health;
    data.energy = player.energy;
    data.arrows = player.arrows;
    data.inventory = player.inventory;
    data.chests = toSaveSet(memory.chests);
    data.walls = toSaveSet(memory.walls);
    data.secrets = toSaveSet(memory.secrets);
    data.bosses = toSaveSet(memory.bosses);
    data.notes = toSaveSet(memory.notes);
    data.levers = toSaveSet(memory.levers);
    data.lastPhase = toSaveSet(memory.lastPhase);
    data.atChoice = atChoice;
    data.endings = SaveSet(endings.begin(), endings.end());
    return data;
}

// Returns true when the saved level was found, even if its spawn had to be replaced. False covers
// two outcomes: nothing was loaded and the scene is untouched, or the game did load but in a
// fallback level.
bool GameScene::loadSave(const SaveData& data) {
    if (content == nullptr) return false;

    std::string chosenLevel = data.mapLevel;
    std::string chosenSpawn = data.spawn;
    bool usedSaved = true;
    // With mapLevel "2-3" gone and a rest point in "2-1" whose spawn still exists, play resumes at
    // that rest point. If either half of the rest point is gone too, it falls back to "1-1".
    if (content->findLevel(chosenLevel) == nullptr) {
        if (hasSpawn(content->findLevel(data.restLevel), data.restSpawn)) {
            chosenLevel = data.restLevel;
            chosenSpawn = data.restSpawn;
        } else {
            chosenLevel = "1-1";
            chosenSpawn = "jugador";
        }
        SDL_Log("La partida guardada está en el nivel '%s', que ya no existe; sigue en %s",
                data.mapLevel.c_str(), chosenLevel.c_str());
        usedSaved = false;
    }
    const Level* target = content->findLevel(chosenLevel);
    if (target == nullptr) return false;
    // A level that lost the saved spawn is still used, from its first spawn; with no spawns at all
    // the name passed on is empty.
    if (target->findSpawn(chosenSpawn) == nullptr)
        chosenSpawn = target->spawns.empty() ? std::string() : target->spawns.front().name;

    // Must come before the assignments below, so that the saved values replace whatever starting a
    // game sets up.
    startAt(chosenLevel, chosenSpawn);
    memory.chests = toMemorySet(data.chests);
    memory.walls = toMemorySet(data.walls);
    memory.secrets = toMemorySet(data.secrets);
    memory.bosses = toMemorySet(data.bosses);
    memory.notes = toMemorySet(data.notes);
    memory.levers = toMemorySet(data.levers);
    memory.lastPhase = toMemorySet(data.lastPhase);
    atChoice = data.atChoice;
    endings = std::set<std::string>(data.endings.begin(), data.endings.end());
    playTime = data.playTime;
    // The rest point is kept or dropped as a pair, so a level is never left with a spawn it lacks.
    if (hasSpawn(content->findLevel(data.restLevel), data.restSpawn)) {
        restLevel = data.restLevel;
        restSpawn = data.restSpawn;
    } else {
        restLevel.clear();
        restSpawn.clear();
    }

    Player& player = room.player;
    // Keep this order: progress and inventory are in place before restoreStats runs, and the
    // vitals go in last.
    player.restoreProgress(data.level, data.xp, data.strength, data.dexterity, data.defense, data.points);
    player.inventory = data.inventory;
    player.restoreStats(content->combatTuning);
    player.setVitals(data.health, data.energy, data.arrows, content->combatTuning);
    // Entered again so the room is built from the restored memory and inventory.
    enterLevel(chosenLevel, chosenSpawn);
    return usedSaved;
}

} // namespace velmor
