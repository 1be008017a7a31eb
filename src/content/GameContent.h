#pragma once
// Every asset and definition of the game in one read-only record, loaded and
// cross-checked as a whole from an assets folder.
#include "content/Alchemy.h"
#include "content/CombatTuning.h"
#include "content/Cutscene.h"
#include "content/EnemyType.h"
#include "content/Items.h"
#include "content/MagicTuning.h"
#include "content/Notes.h"
#include "content/PlayerTuning.h"
#include "content/ProgressionTuning.h"
#include "content/Staffs.h"
#include "content/StatusTuning.h"
#include "content/Zones.h"
#include "graphics/SpriteData.h"
#include "graphics/Text.h"
#include "level/Level.h"
#include "sound/Music.h"
#include "sound/Synth.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor {

using CutsceneMap = std::map<std::string, Cutscene, std::less<>>;
using LevelMap = std::map<std::string, Level, std::less<>>;
// "sprite/animation" -> seconds of one pass; variants have keys of their own.
using AnimDurationMap = std::map<std::string, double, std::less<>>;

// Nothing changes it after loading, so the scenes, the room and the tools
// may keep pointers into its tables (map nodes never move) while it lives.
// Tables iterate in byte-wise key order: level "1-10" comes before "1-2".
struct GameContent {
    AssetSet assets;
    PlayerTuning playerTuning;
    CombatTuning combatTuning;
    ProgressionTuning progressionTuning;
    MagicTuning magicTuning;
    StatusTuning statusTuning;
    EnemyTypeMap enemies;
    WeaponMap weapons;
    PotionMap potions;
    KeyItemMap keyItems;
    SpellMap spells;
    IngredientMap ingredients;
    RecipeMap recipes; // keyed by the potion each recipe brews
    StaffMap staffs;
    CutsceneMap cutscenes; // keyed by file stem
    Font font;
    ZoneMap zones;
    NoteBook notes;
    SoundMap sounds;
    MusicMap music;
    LevelMap levels; // keyed by the id on each file's level line
    AnimDurationMap animDurations;

    // Null for an id the content lacks.
    const Level* findLevel(std::string_view id) const;
    const EnemyType* findEnemy(std::string_view id) const;
    const WeaponStats* findWeapon(std::string_view id) const;
    const PotionDef* findPotion(std::string_view id) const;
    const KeyItemDef* findKeyItem(std::string_view id) const;
    const SpellDef* findSpell(std::string_view id) const;
    const StaffDef* findStaff(std::string_view id) const;

    // A boss type is one with a display name of its own ("nombre_jefe"); the
    // other members of its fight only name it in "jefe".
    bool isBoss(std::string_view id) const;

    // The zone's name, or "" for a zone without an entry.
    std::string zoneName(int zone) const;
    // The zone's floor of the dungeon, or 0 for a zone without an entry.
    int zoneFloor(int zone) const;

    // (rank of the level among the levels of its zone in key order, from 1;
    // how many levels that zone has), or (0, 0) for an unknown id.
    std::pair<int, int> levelPosition(std::string_view id) const;

    // Seconds of one pass of the animation, or 0 when the sprite (or variant)
    // lacks it. Above 0 is the test that an animation exists.
    double animDuration(std::string_view sprite, std::string_view anim) const;
};

// Loads the whole assets folder at root into content and cross-checks it,
// appending one line per problem to errors (lines already there stay).
// Returns true only when it appended none. Content is replaced only on
// success: on failure it keeps what it held before, so a failed reload
// never disturbs the content in use.
bool loadGameContent(const std::filesystem::path& root, GameContent& content,
                     std::vector<std::string>& errors);

} // namespace velmor
