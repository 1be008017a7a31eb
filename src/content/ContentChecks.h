#pragma once
// The cross-checks between the content files: every name one file gives must
// resolve in another, and every sprite the game will draw must exist. Each
// step only appends error lines; loadGameContent runs each right after the
// file it is about.
#include "content/GameContent.h"
#include "level/LevelFile.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor {

// Pieces of music the game plays outside the levels.
inline constexpr std::array<std::string_view, 3> kRequiredMusic = {"titulo", "jefe", "corazon"};

// A new game starts at this spawn of this level.
inline constexpr std::string_view kStartLevel = "1-1";
inline constexpr std::string_view kStartSpawn = "jugador";

// A door whose target level is this leads out of the level map into the
// closing cutscene its target spawn names.
inline constexpr std::string_view kEndingExit = "fin";

inline constexpr std::string_view kPrologueCutscene = "prologo";
inline constexpr std::array<std::string_view, 5> kEndingCutscenes = {"final_a", "final_b", "epilogo_a",
                                                                     "epilogo_b", "creditos"};

struct EndingLevel {
    std::string_view level;
    std::string_view spawn;
};
inline constexpr std::array<EndingLevel, 2> kEndingLevels = {{{"14-1", "caida"}, {"14-2", "entrada"}}};

// The picture the final choice screen draws (its "base" animation).
inline constexpr std::string_view kChoicePicture = "vineta_eleccion";

// The order the final choice reads out.
inline constexpr std::string_view kMasterOrderNote = "orden_maestra";

// Icons, each the "base" animation of its sprite ("arma_<id>", the potion's
// id, ...), plus the extra sprites hooks, slashes and thrown flasks need.
void checkWeapons(const GameContent& content, const SpriteLookup& animationExists,
                  std::vector<std::string>& errors);
void checkPotions(const GameContent& content, const SpriteLookup& animationExists,
                  std::vector<std::string>& errors);
void checkKeyItems(const GameContent& content, const SpriteLookup& animationExists,
                   std::vector<std::string>& errors);
// Staffs must also be key items (they take the key item's icon).
void checkStaffsAndSpells(const GameContent& content, const SpriteLookup& animationExists,
                          std::vector<std::string>& errors);
void checkIngredients(const GameContent& content, const SpriteLookup& animationExists,
                      std::vector<std::string>& errors);
// Which item and enemy files loaded: names are checked against a table whose
// file loaded, even an empty one; a file that failed has been reported.
struct LoadedTables {
    bool weapons = false;
    bool potions = false;
    bool ingredients = false;
    bool enemies = false;
};

// A recipe brews a known potion (when the potion file loaded) and is taught
// by a known key item.
void checkRecipes(const GameContent& content, bool potionsOk, std::vector<std::string>& errors);

// Every animation each enemy type's behaviour plays, and the sprites of what
// it throws or fires.
void checkEnemySprites(const GameContent& content, const SpriteLookup& animationExists,
                       std::vector<std::string>& errors);

// The ingredient an enemy drops and the potion it gives as a prize.
void checkEnemyDrops(const GameContent& content, const LoadedTables& loaded, std::vector<std::string>& errors);

// The enemy types, chest contents, bosses, water groups and door targets the
// levels name. When the enemy file failed its table is unreliable, so nothing
// is checked against it.
void checkLevelReferences(const GameContent& content, const LoadedTables& loaded,
                          std::vector<std::string>& errors);
// Level music and zone names, each only when its own loader succeeded.
void checkLevelMusicAndZones(const GameContent& content, bool musicOk, bool zonesOk,
                             std::vector<std::string>& errors);
void checkStartLevel(const GameContent& content, std::vector<std::string>& errors);

// Every panel's picture exists with "base".
void checkCutscenePanels(const Cutscene& cutscene, std::string_view displayName,
                         const SpriteLookup& animationExists, std::vector<std::string>& errors);
// The prologue, the endings, the two ending levels, the cutscenes the exits
// to the ending play, and the final choice's picture.
void checkEnding(const GameContent& content, const SpriteLookup& animationExists,
                 std::vector<std::string>& errors);

// Placed notes exist, lie in their zone and are placed once; the others are
// placed somewhere when a level lies in their zone; triggers, requirements
// and the font's characters hold up; the master order exists.
void checkNotes(const GameContent& content, bool enemiesOk, std::vector<std::string>& errors);

} // namespace velmor
