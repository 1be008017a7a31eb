/*
 * Loads the game's content from its root folder into one GameContent and offers lookups by id on
 * the result. loadInto reads the sprites first, derives animation lengths from them, and then
 * alternates between loading a table and checking it against what is already there. Most failures
 * only append a line and let the load go on, so one run reports many problems. loadGameContent
 * hands the result over only when no line was added.
 */
#include "content/GameContent.h"

#include "content/ContentChecks.h"
#include "foundation/TextFile.h"
#include "level/LevelFile.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace velmor {
namespace {

namespace fs = std::filesystem;

// Looks up by string_view without building a string. The pointer refers to the element inside the
// map, so it is no longer valid once loadGameContent replaces the content.
template <class Map> const typename Map::mapped_type* findIn(const Map& map, std::string_view id) {
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

struct FolderWalk {
    std::vector<fs::path> files; // sorted, element by element
    std::error_code error;       // set when the walk stopped early
};

// Every regular file (a link to one included) under folder, subfolders
// included, whose extension is exactly `extension`. Linked folders are not
// entered, so a link cannot make the walk loop. The walk stops at the first
// failure, a missing folder included, and keeps what it had collected.
FolderWalk collectFiles(const fs::path& folder, std::string_view extension) {
    FolderWalk walk;
    // Passing an error code makes the iterator report failures there instead of throwing;
    // increment does the same on each step.
    fs::recursive_directory_iterator it(folder, walk.error);
    for (const fs::recursive_directory_iterator end; !walk.error && it != end; it.increment(walk.error)) {
        std::error_code typeError; // a broken link is simply not a regular file
        // The comparison is exact, so "a.LVL" is not taken for ".lvl". A file named just ".lvl" is
        // skipped too, because the standard library gives such a name no extension.
        if (it->path().extension().native() == extension && it->is_regular_file(typeError)) {
            walk.files.push_back(it->path());
        }
    }
    // Directory order is unspecified, and sorting makes both the error lines and the winner among
    // duplicates repeatable. Paths compare by component: "a/x.lvl" comes before "a-1/x.lvl",
    // although plain text order would reverse them.
    std::sort(walk.files.begin(), walk.files.end());
    return walk;
}

// Stores seconds under "sprite/animation", the key animDuration rebuilds. Six frames of 80 ms give
// 6 * 80 / 1000 = 0.48. A palette swap has the frames of its sprite, so its name gets the same
// length. An animation without frames gets 0 and counts as missing in loadInto.
void fillAnimDurations(GameContent& content) {
    for (const SpriteData& sprite : content.assets.sprites) {
        for (const AnimData& anim : sprite.anims) {
            const double seconds = static_cast<double>(anim.frames.size()) * anim.durationMs / 1000.0;
            content.animDurations[sprite.name + "/" + anim.name] = seconds;
            for (const PaletteSwap& swap : sprite.swaps)
                content.animDurations[swap.name + "/" + anim.name] = seconds;
        }
    }
}

void loadLevels(const fs::path& root, const std::vector<fs::path>& files, const SpriteLookup& animationExists,
                GameContent& content, std::vector<std::string>& errors) {
    for (const fs::path& file : files) {
        // The path relative to root, such as "levels/x.lvl", so messages do not depend on where
        // the game is installed.
        const std::string displayName = pathToUtf8(file.lexically_relative(root));
        std::vector<std::string> lines;
        std::string readError;
        if (!readLines(file, lines, readError)) {
            errors.push_back(readError);
            continue;
        }
        Level level;
        if (!parseLevel(lines, displayName, animationExists, level, errors)) continue;
        // Ids come from inside the files, so two files can claim the same one. The first in path
        // order keeps it. A file that failed to parse has claimed nothing.
        if (const Level* earlier = content.findLevel(level.id)) {
            errors.push_back(displayName + ": el id de nivel '" + level.id + "' ya lo usa " +
                             earlier->source);
            continue;
        }
        // A separate copy serves as the key, so it does not matter when emplace moves the level.
        std::string id = level.id;
        content.levels.emplace(std::move(id), std::move(level));
    }
}

void loadCutscenes(const fs::path& root, const SpriteLookup& animationExists, GameContent& content,
                   std::vector<std::string>& errors) {
    // A folder that cannot be read is not reported here: the ending checks
    // then name every cutscene the game needs.
    std::map<std::string, std::string, std::less<>> sources; // stem -> first file
    // Subfolders are walked too, so "cutscenes/a/fin.cut" and "cutscenes/b/fin.cut" both give the
    // id "fin" and clash below.
    for (const fs::path& file : collectFiles(root / "cutscenes", ".cut").files) {
        const std::string displayName = pathToUtf8(file.lexically_relative(root));
        std::vector<std::string> lines;
        std::string readError;
        if (!readLines(file, lines, readError)) {
            errors.push_back(readError);
            continue;
        }
        Cutscene cutscene;
        if (!parseCutscene(lines, displayName, cutscene, errors)) continue;
        cutscene.id = pathToUtf8(file.stem());
        // Comes before the duplicate test, so the panels of a second file with the same stem are
        // checked as well.
        checkCutscenePanels(cutscene, displayName, animationExists, errors);
        // The first file of a stem, in path order, wins; a second is an error,
        // since the game would never play it.
        if (const auto earlier = sources.find(cutscene.id); earlier != sources.end()) {
            errors.push_back(displayName + ": la cinemática '" + cutscene.id + "' ya está en " +
                             earlier->second);
            continue;
        }
        // Recorded only for a file that parsed, so a broken first file does not block a later one
        // with the same stem.
        sources.emplace(cutscene.id, displayName);
        std::string id = cutscene.id;
        content.cutscenes.emplace(std::move(id), std::move(cutscene));
    }
}

// Fills content, which starts default-constructed, step by step; the order
// matters both for what later steps read and for the order of the lines.
bool loadInto(const fs::path& root, GameContent& content, std::vector<std::string>& errors) {
    // Many results below are ignored on purpose: a failed step shows up as a longer list, which
    // the last line compares with this size.
    const std::size_t errorsBefore = errors.size();
    // The sprites are the one early step whose failure ends the load, since the animation checks
    // and the font below are built on them.
    if (!loadAssetSet(root, content.assets, errors)) return false;

    fillAnimDurations(content);
    const auto hasAnimation = [&content](std::string_view sprite, std::string_view anim) {
        // Reads animDurations through content, so fillAnimDurations has to run before the first
        // check that uses this.
        return content.animDuration(sprite, anim) > 0.0;
    };
    const SpriteLookup animationExists = SpriteLookup::of(hasAnimation);

    const fs::path data = root / "data";
    loadPlayerTuning(data / "jugador.cfg", "data/jugador.cfg", content.playerTuning, errors);
    loadCombatTuning(data / "combate.cfg", "data/combate.cfg", content.combatTuning, errors);
    loadProgressionTuning(data / "progresion.cfg", "data/progresion.cfg", content.progressionTuning, errors);
    loadMagicTuning(data / "magia.cfg", "data/magia.cfg", content.magicTuning, errors);

    const bool zonesOk = loadZoneNames(data / "zonas.cfg", "data/zonas.cfg", content.zones, errors);
    const bool soundsOk =
        loadSoundDefs(root / "audio" / "efectos.cfg", "audio/efectos.cfg", content.sounds, errors);
    const bool musicOk = loadMusicDefs(root / "audio" / "musica", content.music, errors);
    // Required names are checked only against a table that loaded; otherwise one unreadable file
    // would also report every required sound as missing. The music below follows the same rule.
    if (soundsOk) {
        for (const std::string_view name : kRequiredSounds) {
            if (content.sounds.find(name) == content.sounds.end())
                errors.push_back("audio/efectos.cfg: falta el sonido [" + std::string(name) + "]");
        }
    }
    if (musicOk) {
        for (const std::string_view id : kRequiredMusic) {
            if (content.music.find(id) == content.music.end())
                errors.push_back("audio/musica: falta la música '" + std::string(id) + "'");
        }
    }

    loadStatusTuning(data / "estados.cfg", "data/estados.cfg", content.statusTuning, errors);
    buildFont(content.assets, content.font, errors);

    // Remembers which tables loaded, so that later checks can tell an absent id from a table that
    // was not read.
    LoadedTables loaded;
    loaded.weapons = loadWeapons(data / "armas.cfg", "data/armas.cfg", content.weapons, errors);
    if (loaded.weapons) checkWeapons(content, animationExists, errors);
    loaded.potions = loadPotions(data / "pociones.cfg", "data/pociones.cfg", content.potions, errors);
    if (loaded.potions) checkPotions(content, animationExists, errors);
    if (loadKeyItems(data / "objetos.cfg", "data/objetos.cfg", content.keyItems, errors))
        checkKeyItems(content, animationExists, errors);
    // Staffs name spells, so they are only read against a spell table that loaded.
    if (loadSpells(data / "hechizos.cfg", "data/hechizos.cfg", content.spells, errors) &&
        loadStaffs(data / "bastones.cfg", "data/bastones.cfg", content.spells, content.staffs, errors)) {
        checkStaffsAndSpells(content, animationExists, errors);
    }
    // Recipes are read against the ingredients, so they wait for that table. The potions may have
    // failed on their own, which is why checkRecipes is told whether they loaded.
    loaded.ingredients =
        loadIngredients(data / "ingredientes.cfg", "data/ingredientes.cfg", content.ingredients, errors);
    if (loaded.ingredients) {
        checkIngredients(content, animationExists, errors);
        if (loadRecipes(data / "recetas.cfg", "data/recetas.cfg", content.ingredients, content.recipes,
                        errors))
            checkRecipes(content, loaded.potions, errors);
    }

    loaded.enemies = loadEnemyTypes(data / "enemigos.cfg", "data/enemigos.cfg", content.enemies, errors);
    // Runs even after a failed load; content.enemies is then still empty, because loadEnemyTypes
    // replaces it only on success.
    checkEnemySprites(content, animationExists, errors);
    checkEnemyDrops(content, loaded, errors);

    const fs::path levelFolder = root / "levels";
    const FolderWalk levelFiles = collectFiles(levelFolder, ".lvl");
    // Unlike the cutscene folder, an unreadable or missing level folder ends the load at once,
    // even when some files had been collected before the error.
    if (levelFiles.error) {
        errors.push_back(pathToUtf8(levelFolder) + ": no se pudo leer la carpeta (" +
                         levelFiles.error.message() + ")");
        return false;
    }
    // Levels come after the item and enemy tables so that checkLevelReferences finds those filled.
    loadLevels(root, levelFiles.files, animationExists, content, errors);
    checkLevelReferences(content, loaded, errors);

    loadCutscenes(root, animationExists, content, errors);
    checkEnding(content, animationExists, errors);
    checkLevelMusicAndZones(content, musicOk, zonesOk, errors);

    if (loadNotes(data / "notas.cfg", "data/notas.cfg", content.notes, errors))
        checkNotes(content, loaded.enemies, errors);
    checkStartLevel(content, errors);
    return errors.size() == errorsBefore;
}

} // namespace

const Level* GameContent::findLevel(std::string_view id) const {
    return findIn(levels, id);
}

const EnemyType* GameContent::findEnemy(std::string_view id) const {
    return findIn(enemies, id);
}

const WeaponStats* GameContent::findWeapon(std::string_view id) const {
    return findIn(weapons, id);
}

const PotionDef* GameContent::findPotion(std::string_view id) const {
    return findIn(potions, id);
}

const KeyItemDef* GameContent::findKeyItem(std::string_view id) const {
    return findIn(keyItems, id);
}

const SpellDef* GameContent::findSpell(std::string_view id) const {
    return findIn(spells, id);
}

const StaffDef* GameContent::findStaff(std::string_view id) const {
    return findIn(staffs, id);
}

// Tells the boss itself from its helpers, which have jefe but no nombre_jefe. An unknown id is not
// a boss.
bool GameContent::isBoss(std::string_view id) const {
    const EnemyType* type = findEnemy(id);
    return type != nullptr && !type->nombre_jefe.empty();
}

std::string GameContent::zoneName(int zone) const {
    const auto found = zones.find(zone);
    return found == zones.end() ? std::string() : found->second.nombre;
}

// An unknown zone gives 0, which a caller cannot tell from a zone whose piso is 0; zoneName gives
// an empty text in that case.
int GameContent::zoneFloor(int zone) const {
    const auto found = zones.find(zone);
    return found == zones.end() ? 0 : found->second.piso;
}

// Gives the place of a level among those of its zone, counted from 1, and how many there are. If
// the levels run a (zone 1), b (zone 2), c (zone 1), asking for c skips b and gives {2, 2}. An id
// that is found counts itself, so {0, 0} means an unknown level.
std::pair<int, int> GameContent::levelPosition(std::string_view id) const {
    const Level* level = findLevel(id);
    if (!level) return {0, 0};
    int position = 0;
    int count = 0;
    for (const auto& [key, other] : levels) {
        if (other.zone != level->zone) continue;
        ++count;
        if (key == id) position = count;
    }
    return {position, count};
}

// An unknown pair gives 0, the value loadInto reads as "no such animation". The key must keep the
// "sprite/animation" form written by fillAnimDurations.
double GameContent::animDuration(std::string_view sprite, std::string_view anim) const {
    std::string key;
    key.reserve(sprite.size() + 1 + anim.size());
    key.append(sprite);
    key += '/';
    key.append(anim);
    const auto found = animDurations.find(key);
    return found == animDurations.end() ? 0.0 : found->second;
}

bool loadGameContent(const fs::path& root, GameContent& content, std::vector<std::string>& errors) {
    // Built aside and moved in whole, so a failure leaves the caller's
    // content as it was.
    GameContent fresh;
    if (!loadInto(root, fresh, errors)) return false;
    content = std::move(fresh);
    return true;
}

} // namespace velmor
