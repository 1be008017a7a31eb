/*
 * Cross-checks the loaded content tables against each other and against the available sprites,
 * appending a line to errors for what doesn't fit. The check functions change nothing in the
 * content and return nothing, so a caller learns the outcome from errors alone. Sprite questions
 * go through the animationExists callback. Flags such as potionsOk or the members of LoadedTables
 * switch off lookups in a table that failed to load, which would otherwise bring a line for each
 * reference to it. The note check first gathers facts from all levels and then judges each note by
 * them.
 */
#include "content/ContentChecks.h"

#include "foundation/TextFile.h"
#include "graphics/Text.h"

#include <map>
#include <set>
#include <span>

namespace velmor {
namespace {

// Messages are joined with +, which std::string doesn't offer for a string_view before C++26.
std::string str(std::string_view text) {
    return std::string(text);
}

// ------------------------------------------------------------ enemy sprites

struct SpriteNeed {
    std::string_view sprite;
    std::string_view animation;
};

// What the bell-ringer's bell and the Heart's roots and nails are drawn with.
constexpr std::array<SpriteNeed, 6> kBellRingerSprites = {{
    {"campana_mayor", "quieta"},
    {"campana_mayor", "sonar"},
    {"campana_rota", "base"},
    {"cuerda", "base"},
    {"sombra", "base"},
    {"onda", "base"},
}};
// The size is written out here as in the other tables: a row too many doesn't compile, but a row
// too few leaves an empty entry at the end that checkEnemySprites would still look up. Change the
// number together with the rows.
constexpr std::array<SpriteNeed, 7> kHeartSprites = {{
    {"raiz_punta", "aviso"},
    {"raiz_punta", "brota"},
    {"clavo_hundido", "base"},
    {"aviso_arriba", "base"},
    {"derrumbe", "base"},
    {"latido_onda", "base"},
    {"raiz_tallo", "base"},
}};

// One row is one pair, not one behaviour: 'onda' serves Colossus, Golem and AncientGolem, while
// Spider fills two rows. A further shot with a "base" animation needs just a new row here, no
// change to checkEnemySprites.
struct ShotSprite {
    EnemyBehavior behavior;
    std::string_view sprite; // needs "base"
};

// What each behaviour throws or fires, in the order its lines come out.
constexpr std::array<ShotSprite, 19> kShotSprites = {{
    {EnemyBehavior::Archer, "flecha_hueso"},
    {EnemyBehavior::Colossus, "onda"},
    {EnemyBehavior::Smith, "hierro_rojo"},
    {EnemyBehavior::Armourer, "hierro_rojo"},
    {EnemyBehavior::Armoured, "pieza_armadura"},
    {EnemyBehavior::Ferryman, "garfio"},
    {EnemyBehavior::Spider, "bola_telarana"},
    {EnemyBehavior::Weaver, "bola_telarana"},
    {EnemyBehavior::Spider, "hebra"},
    {EnemyBehavior::Archivist, "tomo"},
    {EnemyBehavior::Crossbowman, "virote"},
    {EnemyBehavior::EyedRoot, "bola_savia"},
    {EnemyBehavior::Golem, "onda"},
    {EnemyBehavior::AncientGolem, "onda"},
    {EnemyBehavior::Jailer, "garfio_hierro"},
    {EnemyBehavior::Wardens, "garfio_hierro"},
    {EnemyBehavior::Jailer, "eslabon"},
    {EnemyBehavior::Wardens, "eslabon"},
    {EnemyBehavior::Toad, "escupitajo"},
}};

// ------------------------------------------------------------------- notes

// Zone checks of notes: where each note was first placed, and what the
// levels offer to place or trigger notes with.
struct NotePlacements {
    std::map<std::string, std::string, std::less<>> placed; // note id -> source of its first level
    // Collected over all levels, so a note may name a cauldron that stands in another level than
    // the note itself.
    std::set<std::string, std::less<>> cauldronNames;
    std::set<int> levelZones;
};

// Judges one placement, whether from a level's note list or from a chest, and points its lines at
// that placement. An unknown id ends the check and leaves no trace in state. A diary note or one
// in the wrong zone is reported but still recorded, so the same placement can also get the
// duplicate line below.
void checkNotePlacement(const GameContent& content, std::string_view noteId, const Level& level,
                        std::int32_t line, NotePlacements& state, std::vector<std::string>& errors) {
    const auto report = [&](const std::string& message) {
        errors.push_back(formatError(level.source, line, 1, message));
    };
    const NoteDef* note = content.notes.find(noteId);
    if (!note) {
        report("la nota '" + str(noteId) + "' no está en data/notas.cfg");
        return;
    }
    // A diary note skips the zone test, so placing one gives a single line here even in a foreign
    // zone.
    if (note->voice == NoteVoice::Aren) {
        report("la nota '" + str(noteId) + "' es del diario de Aren: se escribe sola");
    } else if (note->zona != level.zone) {
        report("la nota '" + str(noteId) + "' es de la zona " + std::to_string(note->zona) +
               " y está en la " + std::to_string(level.zone));
    }
    // The first level stays on record: with a note met in levels a, b and c, both b and c get a
    // line that names a. Two placements within one level count as well, and the line then names
    // that same level.
    if (const auto earlier = state.placed.find(noteId); earlier != state.placed.end()) {
        report("la nota '" + str(noteId) + "' ya está en " + earlier->second);
    } else {
        state.placed.emplace(str(noteId), level.source);
    }
}

// The rest of `text` after `prefix`, when it starts with it.
bool afterPrefix(std::string_view text, std::string_view prefix, std::string_view& rest) {
    // On a mismatch rest stays untouched, which lets checkNotes try one prefix after another with
    // the same variable.
    if (!text.starts_with(prefix)) return false;
    // A view into text, so it must not outlive it. "jefe:x" gives "x"; "jefe:" alone matches too
    // and gives an empty rest.
    rest = text.substr(prefix.size());
    return true;
}

} // namespace

// -------------------------------------------------------- items and spells

void checkWeapons(const GameContent& content, const SpriteLookup& animationExists,
                  std::vector<std::string>& errors) {
    // Every weapon needs an icon; hook parts and slash animations are asked for on top, depending
    // on gancho and tipo. The two tests are separate, so a melee weapon with a hook goes through
    // both.
    for (const auto& [id, weapon] : content.weapons) {
        const std::string prefix = "data/armas.cfg: [" + id + "] ";
        if (!animationExists("arma_" + id, "base"))
            errors.push_back(prefix + "necesita el sprite 'arma_" + id + "' (icono) con 'base'");
        if (weapon.gancho) {
            // The part sprites are shared between weapons, but the lines are not: two weapons with
            // a hook each report a missing 'eslabon'.
            for (const std::string_view part : {"gancho", "eslabon"}) {
                if (!animationExists(part, "base"))
                    errors.push_back(prefix + "tiene gancho y necesita el sprite '" + str(part) +
                                     "' con 'base'");
            }
        }
        if (weapon.tipo == WeaponKind::Melee) {
            // Hits count from 1, so golpes = 3 asks the tajo sprite for 'golpe1', 'golpe2' and
            // 'golpe3'. Raising golpes in the data therefore calls for new animations as well.
            for (int hit = 1; hit <= weapon.golpes; ++hit) {
                const std::string animation = "golpe" + std::to_string(hit);
                if (!animationExists(weapon.tajo, animation))
                    errors.push_back(prefix + "usa el tajo '" + weapon.tajo +
                                     "', que necesita la animación '" + animation + "'");
            }
        }
    }
}

void checkPotions(const GameContent& content, const SpriteLookup& animationExists,
                  std::vector<std::string>& errors) {
    for (const auto& [id, potion] : content.potions) {
        const std::string prefix = "data/pociones.cfg: [" + id + "] ";
        // The icon has the bare id as its name, with no prefix like the 'arma_' of weapons. Key
        // items do the same, so a potion and a key item with one id would share a sprite.
        if (!animationExists(id, "base"))
            errors.push_back(prefix + "necesita el sprite '" + id + "' (icono) con 'base'");
        if (potion.efecto == PotionEffect::Immobilize && !animationExists("estallido", "base"))
            errors.push_back(prefix + "se lanza y necesita el sprite 'estallido' con 'base'");
    }
}

void checkKeyItems(const GameContent& content, const SpriteLookup& animationExists,
                   std::vector<std::string>& errors) {
    for (const auto& [id, item] : content.keyItems) {
        if (!animationExists(id, "base"))
            errors.push_back("data/objetos.cfg: [" + id + "] necesita el sprite '" + id +
                             "' (icono) con 'base'");
    }
}

void checkStaffsAndSpells(const GameContent& content, const SpriteLookup& animationExists,
                          std::vector<std::string>& errors) {
    for (const auto& [id, staff] : content.staffs) {
        // The staff and its key item are tied by the same id. No icon is asked for here, because
        // checkKeyItems already tests the one of the item.
        if (!content.findKeyItem(id))
            errors.push_back("data/bastones.cfg: [" + id +
                             "] tiene que ser también un objeto de data/objetos.cfg");
    }
    for (const auto& [id, spell] : content.spells) {
        if (!animationExists("hechizo_" + id, "base"))
            errors.push_back("data/hechizos.cfg: [" + id + "] necesita el sprite 'hechizo_" + id +
                             "' (icono) con 'base'");
    }
    // The tile of the earth walls a spell raises.
    if (!animationExists("tile_muro_tierra", "base"))
        errors.push_back("Murus terrae necesita el sprite 'tile_muro_tierra'");
}

void checkIngredients(const GameContent& content, const SpriteLookup& animationExists,
                      std::vector<std::string>& errors) {
    for (const auto& [id, ingredient] : content.ingredients) {
        if (!animationExists("ing_" + id, "base"))
            errors.push_back("data/ingredientes.cfg: [" + id + "] necesita el sprite 'ing_" + id +
                             "' (icono) con 'base'");
    }
}

// Checks what readRecipe can't see: the potion a recipe brews, which is its own id, and the key
// item that teaches it. The ingredients were compared with their table while the recipes were
// loaded.
void checkRecipes(const GameContent& content, bool potionsOk, std::vector<std::string>& errors) {
    for (const auto& [id, recipe] : content.recipes) {
        const std::string prefix = "data/recetas.cfg: [" + id + "] ";
        // A potion file that failed has been reported; one that loaded empty has not.
        if (potionsOk && !content.findPotion(id))
            errors.push_back(prefix + "no es una poción de data/pociones.cfg");
        // Unlike the potion test, this one has no flag to switch it off, so with an empty key item
        // table each recipe gets a line.
        if (!content.findKeyItem(recipe.receta))
            errors.push_back(prefix + "se aprende con '" + recipe.receta +
                             "', que no está en data/objetos.cfg");
    }
}

// ------------------------------------------------------------ enemy sprites

void checkEnemySprites(const GameContent& content, const SpriteLookup& animationExists,
                       std::vector<std::string>& errors) {
    for (const auto& [id, type] : content.enemies) {
        const EnemyBehavior behavior = type.comportamiento;
        // Grows in steps: these two for each type, then those of the behaviour, then the bone pile
        // pair. The list is tested at the end, after the sprites that don't carry the type's id,
        // and that sets the order of the lines.
        std::vector<std::string_view> animations = {"idle", "morir"};
        const std::span<const std::string_view> own = behaviorAnimations(behavior);
        // Copied into the vector because the span can't grow, and more names may follow below.
        animations.insert(animations.end(), own.begin(), own.end());

        if (behavior == EnemyBehavior::Troll && !animationExists("roca", "base"))
            errors.push_back("data/enemigos.cfg: el trol [" + id +
                             "] hace caer rocas: falta el sprite 'roca' con 'base'");

        // Stays empty for the other behaviours, so the loop over it does nothing. The tables it
        // can point to are constants at namespace scope and outlive it.
        std::span<const SpriteNeed> extras;
        if (behavior == EnemyBehavior::BellRinger) extras = kBellRingerSprites;
        if (behavior == EnemyBehavior::Heart) extras = kHeartSprites;
        for (const SpriteNeed& need : extras) {
            if (!animationExists(need.sprite, need.animation))
                errors.push_back("data/enemigos.cfg: [" + id + "] necesita el sprite '" + str(need.sprite) +
                                 "' con '" + str(need.animation) + "'");
        }

        // A type that rebuilds itself lies as a bone pile first, whatever it is.
        if (type.rearmar > 0) {
            animations.push_back("huesos");
            animations.push_back("rearmar");
        }

        // Runs through the whole table without a break, since rows of one behaviour needn't be
        // neighbours. A Jailer matches 'garfio_hierro' first and 'eslabon' two rows later, and
        // each one missing gets its own line.
        for (const ShotSprite& shot : kShotSprites) {
            if (shot.behavior == behavior && !animationExists(shot.sprite, "base"))
                errors.push_back("data/enemigos.cfg: [" + id + "] necesita el sprite '" + str(shot.sprite) +
                                 "' con 'base'");
        }

        // These belong to the sprite named after the type's id. A type 'x' with rearmar above 0
        // needs 'idle', 'morir', 'huesos' and 'rearmar' in sprite 'x', besides what its behaviour
        // adds.
        for (const std::string_view animation : animations) {
            if (!animationExists(id, animation))
                errors.push_back("data/enemigos.cfg: el enemigo [" + id + "] necesita el sprite '" + id +
                                 "' con la animación '" + str(animation) + "'");
        }
    }
}

// ------------------------------------------------------------------ levels

void checkEnemyDrops(const GameContent& content, const LoadedTables& loaded, std::vector<std::string>& errors) {
    for (const auto& [id, type] : content.enemies) {
        const std::string prefix = "data/enemigos.cfg: [" + id + "] ";
        // An empty name is no reference and passes. The flag comes first, so a table that didn't
        // load isn't searched at all.
        if (loaded.ingredients && !type.dropIngredient.empty() && content.ingredients.find(type.dropIngredient) == content.ingredients.end())
            errors.push_back(prefix + "suelta el ingrediente '" + type.dropIngredient +
                             "', que no está en data/ingredientes.cfg");
        if (loaded.potions && !type.premio.empty() && !content.findPotion(type.premio))
            errors.push_back(prefix + "da de premio la poción '" + type.premio +
                             "', que no está en data/pociones.cfg");
    }
}

// Needs all levels in content before the call, since a door may lead to a level that comes later
// in the map. Apart from the doors, each level is judged by its own placements and the shared
// tables.
void checkLevelReferences(const GameContent& content, const LoadedTables& loaded, std::vector<std::string>& errors) {
    const bool enemiesOk = loaded.enemies;
    for (const auto& [levelId, level] : content.levels) {
        // Holds the source of the current level by reference, so it is made anew for each level
        // and must not be kept beyond the loop body.
        const auto report = [&errors, &source = level.source](std::int32_t line, const std::string& message) {
            errors.push_back(formatError(source, line, 1, message));
        };

        // One line per missing type and level, at its first placement.
        if (enemiesOk) {
            // Views of the names stored in the placements, which don't change during the check.
            // The set is fresh for each level, so a type missing in two levels is reported in
            // both.
            std::set<std::string_view> reported;
            for (const Placement& enemy : level.enemies) {
                // The order of the || matters: only unknown types reach the insert, whose second
                // is false for a repeat. Three placements of one unknown type give a single line,
                // at the first of them.
                if (content.findEnemy(enemy.sprite) || !reported.insert(enemy.sprite).second) continue;
                report(enemy.line, "el enemigo '" + enemy.sprite + "' no tiene sección en data/enemigos.cfg");
            }
        }

        // The contents are tested one by one, with no else between them, so a chest with both an
        // unknown potion and an unknown weapon gets two lines.
        for (const Chest& chest : level.chests) {
            // Files that failed were reported; a table that loaded empty was not.
            if (!chest.potion.empty() && loaded.potions && !content.findPotion(chest.potion))
                report(chest.line, "el cofre trae la poción '" + chest.potion +
                                       "', que no tiene sección en data/pociones.cfg");
            if (!chest.keyItem.empty() && !content.findKeyItem(chest.keyItem))
                report(chest.line, "el cofre trae el objeto '" + chest.keyItem +
                                       "', que no tiene sección en data/objetos.cfg");
            if (!chest.boss.empty() && enemiesOk && !content.isBoss(chest.boss))
                report(chest.line,
                       "el cofre espera al jefe '" + chest.boss + "', que no existe en data/enemigos.cfg");
            if (!chest.weapon.empty() && loaded.weapons && !content.findWeapon(chest.weapon))
                report(chest.line, "el cofre trae el arma '" + chest.weapon +
                                       "', que no tiene sección en data/armas.cfg");
        }

        for (const Trap& trap : level.traps) {
            if (trap.kind != TrapKind::Wheel) continue;
            bool found = false;
            // One tile definition of this level with the wheel's group is enough. The test reads
            // the definitions, not the map cells, so a defined tile passes whether or not the map
            // uses it.
            for (const TileDef& def : level.tileDefs) found = found || def.liquidGroup == trap.group;
            if (!found)
                report(trap.line, "la rueda mueve el grupo de agua " + std::to_string(trap.group) +
                                      ", que no está en este nivel");
        }

        if (enemiesOk) {
            // Goes by the boss field and not by the kind of trap. The named type must both be
            // placed in this very level and count as a boss; a known boss that stands in another
            // level fails here, although a chest or door may wait for it.
            for (const Trap& trap : level.traps) {
                if (trap.boss.empty()) continue;
                bool placed = false;
                for (const Placement& enemy : level.enemies) placed = placed || enemy.sprite == trap.boss;
                if (!placed || !content.isBoss(trap.boss))
                    report(trap.line,
                           "la prensa espera al jefe '" + trap.boss + "', que no está en este nivel");
            }
        }

        for (const Door& door : level.doors) {
            // toll and boss are tested apart, so a door with both names wrong gets two lines, and
            // its target is still checked afterwards.
            if (enemiesOk && !door.toll.empty() && !content.isBoss(door.toll))
                report(door.line,
                       "el peaje es del jefe '" + door.toll + "', que no existe en data/enemigos.cfg");
            if (enemiesOk && !door.boss.empty() && !content.isBoss(door.boss))
                report(door.line,
                       "la puerta espera al jefe '" + door.boss + "', que no existe en data/enemigos.cfg");
            // On these exits targetSpawn holds the id of a cutscene, not of a spawn. Without the
            // skip each of them would be reported as leading to an unknown level.
            if (door.targetLevel == kEndingExit) continue; // the ending checks cover these exits
            const Level* target = content.findLevel(door.targetLevel);
            // The spawn is looked up only in a level that exists, which keeps the pointer from
            // being used while null and gives a wrong target one line instead of two.
            if (!target) {
                report(door.line, "la puerta lleva al nivel '" + door.targetLevel + "', que no existe");
            } else if (!target->findSpawn(door.targetSpawn)) {
                report(door.line,
                       "el nivel '" + door.targetLevel + "' no tiene el spawn '" + door.targetSpawn + "'");
            }
        }
    }
}

// The two flags are independent, and each test makes its own pass over the levels, so all music
// lines come out before the first zone line.
void checkLevelMusicAndZones(const GameContent& content, bool musicOk, bool zonesOk,
                             std::vector<std::string>& errors) {
    if (musicOk) {
        for (const auto& [id, level] : content.levels) {
            // A level may go without music; an empty name is not looked up.
            if (!level.music.empty() && content.music.find(level.music) == content.music.end())
                errors.push_back(level.source + ": la música '" + level.music +
                                 "' no existe en audio/musica");
        }
    }
    if (zonesOk) {
        for (const auto& [id, level] : content.levels) {
            // The zone has no such empty value: each level's number must be a key of the zones
            // table.
            if (content.zones.find(level.zone) == content.zones.end())
                errors.push_back(level.source + ": la zona " + std::to_string(level.zone) +
                                 " no tiene nombre en data/zonas.cfg");
        }
    }
}

// The start is fixed in code by kStartLevel and kStartSpawn, not by a door, so the door checks
// wouldn't notice when the level or its spawn is renamed. Such a rename has to reach the constants
// too.
void checkStartLevel(const GameContent& content, std::vector<std::string>& errors) {
    const Level* start = content.findLevel(kStartLevel);
    if (!start) {
        errors.push_back("falta el nivel inicial '" + str(kStartLevel) + "'");
    } else if (!start->findSpawn(kStartSpawn)) {
        errors.push_back(start->source + ": el nivel inicial necesita el spawn '" + str(kStartSpawn) + "'");
    }
}

// -------------------------------------------------------- cutscenes, ending

void checkCutscenePanels(const Cutscene& cutscene, std::string_view displayName,
                         const SpriteLookup& animationExists, std::vector<std::string>& errors) {
    // Works on one cutscene and takes its display name from the caller. checkEnding only asks
    // whether cutscenes exist, so their pictures are covered here alone.
    for (const CutscenePanel& panel : cutscene.panels) {
        if (!animationExists(panel.imagen, "base"))
            errors.push_back(formatError(displayName, panel.line, 1,
                                         "no existe la imagen '" + panel.imagen + "' con 'base'"));
    }
}

// Covers what the ending needs from several tables: cutscenes, levels with their spawns, the exits
// in the levels and one picture. It takes no loaded flags, so cutscenes and levels have to be
// loaded before the call, or each required one is reported as missing.
void checkEnding(const GameContent& content, const SpriteLookup& animationExists,
                 std::vector<std::string>& errors) {
    const auto hasCutscene = [&](std::string_view id) {
        return content.cutscenes.find(id) != content.cutscenes.end();
    };
    if (!hasCutscene(kPrologueCutscene))
        errors.push_back("falta la cinemática del prólogo: cutscenes/" + str(kPrologueCutscene) + ".cut");
    // Required whether or not a door leads to them, so an ending that lost its exit still keeps
    // its cutscene.
    for (const std::string_view id : kEndingCutscenes) {
        if (!hasCutscene(id))
            errors.push_back("falta la cinemática del final: cutscenes/" + str(id) + ".cut");
    }
    for (const EndingLevel& ending : kEndingLevels) {
        const Level* level = content.findLevel(ending.level);
        // A missing level and a missing spawn share one line. The || stops at a null level, so
        // findSpawn is called only on one that exists.
        if (!level || !level->findSpawn(ending.spawn))
            errors.push_back("falta el nivel del final " + str(ending.level) + " (con el spawn '" +
                             str(ending.spawn) + "')");
    }
    // Takes up the exits that checkLevelReferences skips and reads targetSpawn as a cutscene id.
    // An exit may name any loaded cutscene, not just one of kEndingCutscenes.
    for (const auto& [id, level] : content.levels) {
        for (const Door& door : level.doors) {
            if (door.targetLevel != kEndingExit || hasCutscene(door.targetSpawn)) continue;
            errors.push_back(formatError(level.source, door.line, 1,
                                         "la salida del final lleva a la cinemática '" + door.targetSpawn +
                                             "', que no existe"));
        }
    }
    if (!animationExists(kChoicePicture, "base"))
        errors.push_back("falta la imagen de la elección del final: '" + str(kChoicePicture) +
                         "' con 'base'");
}

// ------------------------------------------------------------------- notes

void checkNotes(const GameContent& content, bool enemiesOk, std::vector<std::string>& errors) {
    // Filled by the loop over the levels and read by the loop over the notes. The two can't be
    // merged, because a note may be placed in the very last level or refer to a cauldron there.
    NotePlacements state;
    for (const auto& [id, level] : content.levels) {
        for (const NotePlacement& note : level.notes)
            checkNotePlacement(content, note.noteId, level, note.line, state, errors);
        // Notes in chests count as placements like those on the map, so one note in both places is
        // reported as a duplicate.
        for (const Chest& chest : level.chests) {
            if (!chest.note.empty())
                checkNotePlacement(content, chest.note, level, chest.line, state, errors);
        }
        for (const Cauldron& cauldron : level.cauldrons) state.cauldronNames.insert(cauldron.name);
        state.levelZones.insert(level.zone);
    }

    for (const NoteDef& note : content.notes.notes) {
        const std::string prefix = "data/notas.cfg:" + std::to_string(note.line) + ": [" + note.id + "] ";
        const bool diary = note.voice == NoteVoice::Aren;
        // Diary entries write themselves; a note of a zone no level has yet waits for it.
        if (!diary && state.placed.find(note.id) == state.placed.end() &&
            state.levelZones.count(note.zona) != 0)
            errors.push_back(prefix +
                             "no está en ningún nivel (nota:<id> en la leyenda o nota=<id> en un cofre)");

        std::string_view rest;
        // The prefix decides which table the remainder is looked up in, and a value with none of
        // the three prefixes passes untested. "caldero:x" fails the first two, then looks for "x"
        // among the cauldrons of all levels. Each flag is tested inside its branch, so a
        // recognised prefix doesn't go on to the next one.
        if (afterPrefix(note.al, "jefe:", rest)) {
            if (enemiesOk && !content.isBoss(rest))
                errors.push_back(prefix + "al = " + note.al + ": no hay un jefe con ese id");
        } else if (afterPrefix(note.al, "nota:", rest)) {
            if (!content.notes.find(rest))
                errors.push_back(prefix + "al = " + note.al + ": no hay una nota con ese id");
        } else if (afterPrefix(note.al, "caldero:", rest)) {
            // Without levels there is nothing to look the cauldron up in.
            if (!content.levels.empty() && state.cauldronNames.find(rest) == state.cauldronNames.end())
                errors.push_back(prefix + "al = " + note.al + ": no hay un caldero con ese nombre");
        }

        // One field serves two tables: the id of a note or of a key item will do, and an empty one
        // asks for nothing.
        if (!note.requiere.empty() && !content.notes.find(note.requiere) &&
            !content.findKeyItem(note.requiere))
            errors.push_back(prefix + "requiere = " + note.requiere +
                             ": no es una nota ni un objeto de data/objetos.cfg");

        // Views into the note, so no page is copied. Pages come before title and signature, which
        // decides whose bad character is reported.
        std::vector<std::string_view> texts(note.paginas.begin(), note.paginas.end());
        texts.push_back(note.titulo);
        texts.push_back(note.firma);
        for (const std::string_view text : texts) {
            const std::string missing = firstUndrawable(text);
            if (missing.empty()) continue;
            errors.push_back(prefix + "la fuente no tiene el carácter '" + missing + "' (usa '...' y '-')");
            // At most one such line per note: with bad characters on pages 1 and 3, the one on
            // page 3 shows up only after page 1 is mended.
            break;
        }
    }

    // Tested outside the loop, which only sees notes that exist and so can't notice one that is
    // absent.
    if (!content.notes.find(kMasterOrderNote))
        errors.push_back("data/notas.cfg: falta [" + str(kMasterOrderNote) +
                         "], la Orden Maestra que lee la elección del final");
}

} // namespace velmor
