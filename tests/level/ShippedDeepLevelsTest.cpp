// The shipped levels of the Dungeon and below (zones 4 to 14): each file
// parses clean with the real sprites, holds what the content map plans for
// it (spawns, doors, chests, cauldrons, notes, enemies, header), keeps the
// facts the game relies on (guardians' chests and doors, the ferry, the dark
// Nest, the locks, the ending levels), and lets the player reach every chest,
// note, door and secret, simulated with the real player physics.
#include "actors/Enemy.h"
#include "actors/Player.h"
#include "content/GameContent.h"
#include "foundation/Actions.h"
#include "foundation/PlaceNames.h"
#include "foundation/TextFile.h"
#include "graphics/SpriteData.h"
#include "level/Collision.h"
#include "level/LevelFile.h"
#include "room/Room.h"
#include "room/WorldMemory.h"
#include "support/ShippedReach.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr int kFirstZone = 4;
constexpr int kLastZone = 14;

// The zone of a level id "<zone>-<n>", or 0 when the id has no such form.
int zoneOfId(std::string_view id) {
    // The number before the first dash is read digit by digit: "10-3" gives 1, then 1 * 10 + 0 =
    // 10. What follows the dash is not looked at. An id without a dash, such as "fin", gives 0.
    const std::size_t dash = id.find('-');
    if (dash == std::string_view::npos || dash == 0) return 0;
    int zone = 0;
    for (const char c : id.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        zone = zone * 10 + (c - '0');
    }
    return zone;
}

// Zone 0, the answer for malformed ids, lies below the range, so "fin" is turned down just as
// "3-4" is. The file scan and the door tests both rely on this to leave out targets that are not
// loaded.
bool isDeepId(std::string_view id) {
    const int zone = zoneOfId(id);
    return zone >= kFirstZone && zone <= kLastZone;
}

// The raw lines are kept beside the parsed level because one test looks at the file's opening
// comment. A file that cannot be read still gets an entry, with its reason in `errors`, so it is
// reported instead of dropping out.
struct ShippedFile {
    std::string displayName; // "levels/4-1.lvl"
    std::string stem;
    Lines lines;
    Level level;
    Lines errors;
};

// The real sprites, tunings, weapons, zones and notes, loaded once, and
// every deep level file parsed with the same sprite check as the game's.
struct Deep {
    GameContent content; // only the parts named above are filled
    Lines loadErrors;
    std::vector<ShippedFile> files;

    // The search goes by the id that was parsed from the file, not by the file's name. The pointer
    // leads into `files`, which is not changed once loading is over, so callers may hold it for
    // the whole run.
    const ShippedFile* file(std::string_view id) const {
        for (const ShippedFile& f : files)
            if (f.level.id == id) return &f;
        return nullptr;
    }
    const Level* level(std::string_view id) const {
        const ShippedFile* f = file(id);
        return f == nullptr ? nullptr : &f->level;
    }
};

// The static is built by the first call and shared by the tests in the process. It is handed out
// as const: a test that wants to change a level has to copy it first, or it would change what
// later tests see.
const Deep& deep() {
    static const Deep loaded = [] {
        Deep d;
        const fs::path root = test::assetsDir();
        loadAssetSet(root, d.content.assets, d.loadErrors);
        // This table must be full before a level is parsed, because the sprite check below asks it
        // whether an animation exists. The key is "sprite/animation" and the value is in seconds:
        // 4 frames of 150 ms give 4 * 150 / 1000 = 0.6.
        for (const SpriteData& sprite : d.content.assets.sprites) {
            for (const AnimData& anim : sprite.anims) {
                const double seconds = static_cast<double>(anim.frames.size()) * anim.durationMs / 1000.0;
                d.content.animDurations[sprite.name + "/" + anim.name] = seconds;
                // A palette swap goes by its own name but plays the frames of its base sprite, so
                // it gets the same durations. Without these entries a level that places a
                // recoloured sprite would fail the sprite check.
                for (const PaletteSwap& swap : sprite.swaps)
                    d.content.animDurations[swap.name + "/" + anim.name] = seconds;
            }
        }
        const fs::path data = root / "data";
        loadPlayerTuning(data / "jugador.cfg", "data/jugador.cfg", d.content.playerTuning, d.loadErrors);
        loadCombatTuning(data / "combate.cfg", "data/combate.cfg", d.content.combatTuning, d.loadErrors);
        loadProgressionTuning(data / "progresion.cfg", "data/progresion.cfg", d.content.progressionTuning,
                              d.loadErrors);
        loadMagicTuning(data / "magia.cfg", "data/magia.cfg", d.content.magicTuning, d.loadErrors);
        loadWeapons(data / "armas.cfg", "data/armas.cfg", d.content.weapons, d.loadErrors);
        loadZoneNames(data / "zonas.cfg", "data/zonas.cfg", d.content.zones, d.loadErrors);
        loadNotes(data / "notas.cfg", "data/notas.cfg", d.content.notes, d.loadErrors);
        loadEnemyTypes(data / "enemigos.cfg", "data/enemigos.cfg", d.content.enemies, d.loadErrors);

        const GameContent& content = d.content;
        // A duration of zero counts as no animation, so one without frames is treated as missing.
        // The lambda holds a reference to the content inside `d`, which stays in place while the
        // loop below parses the files.
        const auto hasAnimation = [&content](std::string_view sprite, std::string_view anim) {
            return content.animDuration(sprite, anim) > 0.0;
        };
        const SpriteLookup lookup = SpriteLookup::of(hasAnimation);
        // The error code keeps the iterator from throwing. If the folder cannot be opened the loop
        // does not run and the list stays empty, which EveryPlannedLevelIsShipped then reports
        // with all the planned ids.
        std::error_code error;
        for (fs::directory_iterator it(root / "levels", error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() != ".lvl") continue;
            const std::string stem = it->path().stem().string();
            if (!isDeepId(stem)) continue;
            ShippedFile f;
            f.stem = stem;
            f.displayName = "levels/" + it->path().filename().string();
            std::string readError;
            // A read failure goes to the file's own errors, not to `loadErrors`, so the parse test
            // names the file it belongs to. The level is then left as it was default-built.
            if (!readLines(it->path(), f.lines, readError)) {
                f.errors.push_back(readError);
            } else {
                parseLevel(f.lines, f.displayName, lookup, f.level, f.errors);
            }
            d.files.push_back(std::move(f));
        }
        // Directory order is not defined, so the files are sorted to make the reports come out the
        // same each run. The order is that of text: "levels/10-1.lvl" comes before
        // "levels/4-1.lvl".
        std::sort(d.files.begin(), d.files.end(),
                  [](const ShippedFile& a, const ShippedFile& b) { return a.displayName < b.displayName; });
        return d;
    }();
    return loaded;
}

// ---------------------------------------------------------------- the plan

// What the content map plans for one level. Lists are blank-separated words;
// a door or chest is its options in the fixed order that `describeDoor` and
// `describeChest` write; enemies are "id*count" (count 1 left out).
struct LevelPlan {
    const char* id;
    const char* name; // the title's part after the zone name and the dash
    // Spawn names may stand in any order, since the test sorts both sides before it compares them.
    // Repeats are kept by the sort, so a name placed twice in the level does not match a single
    // planned one.
    const char* spawns;
    // Doors and chests may be listed in any order, but inside one text the options must follow the
    // describing functions exactly: "4-5:vuelta cierra=coloso" matches, while the same options in
    // another order do not.
    std::vector<const char*> doors;
    std::vector<const char*> chests;
    // One cauldron at most: its name, and " jefe=" with the boss if it has one. The text is
    // compared whole and is not split into words; an empty text plans a level without cauldrons.
    const char* cauldron;
    // These are the notes placed in the map itself. A note that lies in a chest belongs to the
    // chest's text as "nota=", as with orden_bodegas in 9-1.
    const char* notes;
    // This list is not sorted before the comparison, so the ids must be written in the order of
    // `describeEnemies`, which is that of a std::map: "esqueleto" before "esqueleto_arquero", and
    // "acorazado" before both.
    const char* enemies;
    // The order is fixed here too: impulso, arpon, paso, sismo, with absent ones left out. An
    // empty text means the header grants none of the four.
    const char* abilities;
};

// Shorthands for the usual ability sets, already in the order that `describeAbilities` writes.
// Levels with another mix spell it out, such as "impulso sismo" in 4-2.
const char* const kImpulso = "impulso";
const char* const kArpon = "impulso arpon";
const char* const kPaso = "impulso arpon paso";
const char* const kSismo = "impulso arpon paso sismo";

// The table is built once and lives until the program ends, so the pointers that `planFor` returns
// stay good. A level added to the assets needs its entry here, or EachLevelHoldsWhatTheMapPlans
// fails on the file.
const std::vector<LevelPlan>& plan() {
    static const std::vector<LevelPlan> levels = {
        // El Osario, floor I
        {"4-1",
         "La puerta de los muertos",
         "caldero_osario entrada vuelta",
         {"3-4:vuelta", "4-2:entrada"},
         {"flechas=12", "pocion=pocion_verde", "xp=20"},
         "caldero_osario jefe=reina_esporal",
         "cronista_osario",
         "esqueleto*5 fuego_fatuo*3 murcielago tocon_mimico",
         kImpulso},
        {"4-2",
         "Los nichos",
         "entrada vuelta",
         {"4-1:vuelta", "4-3:entrada"},
         {"arma=hacha", "flechas=10", "pocion=pocion_roja", "xp=30 pocion=pocion_amarilla"},
         "",
         "naufrago_fenn",
         "esqueleto*4 esqueleto_escudero*3 murcielago tocon_mimico*2",
         "impulso sismo"},
        {"4-3",
         "La sala de las armas",
         "entrada vuelta",
         {"4-2:vuelta", "4-4:entrada"},
         {"arma=lanza custodia", "xp=15 flechas=6", "xp=25", "flechas=10 pocion=pocion_roja:2"},
         "",
         "orden_armas",
         "esqueleto*5 esqueleto_arquero*3 esqueleto_escudero*2 fuego_fatuo*2 tocon_mimico",
         kArpon},
        {"4-4",
         "Las fosas",
         "caldero_fosas entrada vuelta",
         {"4-3:vuelta", "4-5:entrada"},
         {"flechas=15", "pocion=pocion_verde:2", "xp=30"},
         "caldero_fosas",
         "espiral_huesos",
         "esqueleto*2 esqueleto_arquero*3 fuego_fatuo*3 murcielago*2 tocon_mimico",
         kImpulso},
        {"4-5",
         "La cámara del Coloso",
         "entrada vuelta",
         {"4-4:vuelta cierra=coloso", "5-1:entrada jefe=coloso"},
         {"arma=mangual despierta=coloso", "pocion=pocion_roja"},
         "",
         "",
         "coloso esqueleto esqueleto_arquero fuego_fatuo",
         kImpulso},
        // La Forja, floor II
        {"5-1",
         "La fragua fría",
         "caldero_forja entrada vuelta",
         {"4-5:vuelta", "5-2:entrada"},
         {"flechas=15", "pocion=pocion_verde:2", "xp=25 flechas=5", "xp=30 pocion=pocion_naranja:2"},
         "caldero_forja jefe=coloso",
         "orden_clavos",
         "acorazado*2 esqueleto herrero*2 polilla_ceniza*4",
         kArpon},
        {"5-2",
         "Las prensas",
         "entrada vuelta",
         {"5-1:vuelta", "5-3:entrada"},
         {"pocion=pocion_roja", "xp=30", "flechas=8 pocion=pocion_naranja"},
         "",
         "naufrago_tome",
         "esqueleto*3 herrero*2",
         kImpulso},
        {"5-3",
         "Los fuelles",
         "entrada vuelta",
         {"5-2:vuelta", "5-4:entrada"},
         {"flechas=15", "pocion=pocion_naranja:2", "xp=15 pocion=pocion_azul"},
         "",
         "espiral_forja",
         "acorazado*2 polilla_ceniza*4",
         kImpulso},
        {"5-4",
         "El almacén de filos",
         "caldero_filos entrada vuelta",
         {"5-3:vuelta", "5-5:entrada"},
         {"pocion=pocion_turquesa", "xp=30"},
         "caldero_filos",
         "glosario_cronista",
         "acorazado*2 esqueleto*2 herrero polilla_ceniza*2",
         kImpulso},
        {"5-5",
         "La forja del Maestro",
         "entrada vuelta",
         {"5-4:vuelta cierra=maestro_armero", "6-1:entrada jefe=maestro_armero"},
         {"arma=sin_mella despierta=maestro_armero", "flechas=10 pocion=pocion_naranja"},
         "",
         "",
         "herrero maestro_armero polilla_ceniza*2",
         kImpulso},
        // El Aljibe, floor III
        {"6-1",
         "La boca del aljibe",
         "caldero_aljibe entrada vuelta",
         {"5-5:vuelta", "6-2:entrada"},
         {"flechas=15", "pocion=pocion_azul:2", "xp=25 flechas=5", "flechas=12 pocion=pocion_azul"},
         "caldero_aljibe jefe=maestro_armero",
         "cronista_aljibe",
         "anguila*2 arana sanguijuela*3 zombi",
         kArpon},
        {"6-2",
         "Los canales",
         "entrada vuelta",
         {"6-1:vuelta", "6-3:entrada"},
         {"arma=arpon", "xp=35", "flechas=10 pocion=pocion_azul"},
         "",
         "naufrago_sira",
         "ahogado anguila*2 sanguijuela*3 zombi",
         kArpon},
        {"6-3",
         "La capilla ahogada",
         "entrada vuelta",
         {"6-2:vuelta", "6-4:entrada"},
         {"objeto=baston_sauce", "pocion=pocion_verde:2", "xp=20 pocion=pocion_turquesa"},
         "",
         "orden_capilla",
         "ahogado*2 sanguijuela zombi*2",
         kArpon},
        {"6-4",
         "Las ruedas",
         "entrada vuelta",
         {"6-3:vuelta", "6-5:entrada"},
         {"flechas=20", "objeto=receta_gris", "xp=30 pocion=pocion_verde", "xp=35 pocion=pocion_azul:2"},
         "",
         "espiral_agua",
         "ahogado anguila*2 hongo_esporero*2 sanguijuela*3 zombi",
         "impulso arpon sismo"},
        {"6-5",
         "El embarcadero",
         "embarcadero entrada otra_orilla vuelta",
         {"6-4:vuelta cierra=barquero", "6-5:embarcadero peaje=barquero", "6-5:otra_orilla peaje=barquero",
          "7-1:entrada"},
         {"objeto=remo_barquero jefe=barquero"},
         "",
         "orden_pasaje",
         "barquero",
         kArpon},
        // El Nido, floor IV
        {"7-1",
         "La entrada tapiada",
         "caldero_nido entrada vuelta",
         {"6-5:vuelta", "7-2:entrada"},
         {"flechas=15", "pocion=pocion_gris:2", "flechas=8 pocion=pocion_gris"},
         "caldero_nido jefe=barquero",
         "naufrago_ultimo",
         "arana*3 huevo*2",
         kArpon},
        {"7-2",
         "Los túneles de seda",
         "entrada vuelta",
         {"7-1:vuelta", "7-3:entrada"},
         {"pocion=pocion_morada", "xp=40", "xp=35 flechas=6", "flechas=12 pocion=pocion_gris:2"},
         "",
         "espiral_seda",
         "arana*3 escarabajo*2 gusano*3",
         "impulso arpon sismo"},
        {"7-3",
         "La cámara de huevos",
         "entrada vuelta",
         {"7-2:vuelta", "7-4:entrada"},
         {"flechas=20", "pocion=pocion_verde:2", "xp=40"},
         "",
         "cronista_nido",
         "arana*3 cria_arana*2 huevo*5",
         kArpon},
        {"7-4",
         "Los escarabajos",
         "entrada vuelta",
         {"7-3:vuelta", "7-5:entrada"},
         {"pocion=pocion_gris", "pocion=pocion_turquesa", "flechas=10 pocion=pocion_roja",
          "pocion=pocion_morada:2"},
         "",
         "orden_vendas",
         "arana*3 escarabajo*3 gusano*2 huevo*2",
         "impulso arpon sismo"},
        {"7-5",
         "La caverna de la Tejedora",
         "entrada vuelta",
         {"7-4:vuelta cierra=tejedora", "8-1:entrada jefe=tejedora"},
         {"arma=ballesta_seda despierta=tejedora"},
         "",
         "",
         "tejedora",
         kArpon},
        // El Archivo, floor V
        {"8-1",
         "La sala de lectura",
         "caldero_archivo entrada vuelta",
         {"7-5:vuelta", "8-2:entrada"},
         {"flechas=20", "pocion=pocion_verde:2", "xp=30 flechas=5"},
         "caldero_archivo jefe=tejedora",
         "orden_silencio",
         "escriba esqueleto*2 farolero polilla_ceniza*2",
         kArpon},
        {"8-2",
         "Las estanterías",
         "entrada vuelta",
         {"8-1:vuelta", "8-3:entrada"},
         {"pocion=pocion_amarilla", "xp=45", "flechas=8 pocion=pocion_azul"},
         "",
         "cronista_archivo",
         "escriba*2 esqueleto farolero*2 polilla_ceniza*2",
         kArpon},
        {"8-3",
         "El índice",
         "entrada vuelta",
         {"8-2:vuelta", "8-4:entrada"},
         {"flechas=20", "pocion=pocion_roja", "xp=35 flechas=6", "xp=50 flechas=10"},
         "",
         "espiral_archivo",
         "escriba esqueleto*2 fuego_fatuo*2 polilla_ceniza*2",
         "impulso arpon sismo"},
        {"8-4",
         "Los legajos quemados",
         "entrada vuelta",
         {"8-3:vuelta", "8-5:entrada"},
         {"pocion=pocion_turquesa:2", "xp=45", "flechas=6 pocion=pocion_morada"},
         "",
         "naufrago_copista",
         "escriba esqueleto*2 farolero*2 fuego_fatuo polilla_ceniza*2",
         kArpon},
        {"8-5",
         "La cámara del Archivero",
         "entrada vuelta",
         {"8-4:vuelta cierra=archivero", "9-1:entrada jefe=archivero"},
         {"objeto=baston_hierro despierta=archivero"},
         "",
         "orden_maestra",
         "archivero",
         kArpon},
        // Los Cuarteles, floor VI
        {"9-1",
         "El patio de armas",
         "caldero_cuarteles entrada vuelta",
         {"8-5:vuelta", "9-2:entrada"},
         {"flechas=20", "pocion=pocion_roja", "flechas=10 pocion=pocion_verde",
          "pocion=pocion_turquesa:2 nota=orden_bodegas"},
         "caldero_cuarteles jefe=archivero",
         "orden_legion",
         "esqueleto*2 lancero*2 tocon_mimico",
         kSismo},
        {"9-2",
         "Los barracones",
         "entrada vuelta",
         {"9-1:vuelta", "9-3:entrada"},
         {"pocion=pocion_verde:2", "xp=50", "xp=25 pocion=pocion_naranja", "xp=45 pocion=pocion_verde"},
         "",
         "naufrago_desertor",
         "esqueleto*3 lancero portaestandarte tocon_mimico",
         kSismo},
        {"9-3",
         "La armería",
         "entrada vuelta",
         {"9-2:vuelta", "9-4:entrada"},
         {"arma=ballesta", "flechas=25", "xp=20 flechas=15", "flechas=20 pocion=pocion_naranja"},
         "",
         "cronista_legion",
         "ballestero*2 esqueleto_escudero*2 tamborilero tocon_mimico",
         kSismo},
        {"9-4",
         "El campo de marcha",
         "entrada vuelta",
         {"9-3:vuelta", "9-5:entrada"},
         {"pocion=pocion_naranja:2", "pocion=pocion_turquesa", "flechas=10 pocion=pocion_roja", "xp=40",
          "pocion=pocion_roja:2"},
         "",
         "espiral_legion",
         "ballestero lancero*2 portaestandarte tamborilero tocon_mimico",
         kSismo},
        {"9-5",
         "El balcón del General",
         "entrada vuelta",
         {"9-4:vuelta cierra=general", "10-1:entrada jefe=general"},
         {"objeto=rodela jefe=general"},
         "",
         "",
         "general portaestandarte tamborilero*2",
         kPaso},
        // El Jardín, floor VII
        {"10-1",
         "El huerto sin sol",
         "caldero_jardin entrada vuelta",
         {"10-2:entrada", "9-5:vuelta"},
         {"flechas=20", "pocion=pocion_verde:2", "xp=30 flechas=8", "xp=60"},
         "caldero_jardin jefe=general",
         "orden_huerto",
         "enredadera*2 golem_musgo raiz_ojos vena",
         kSismo},
        {"10-2",
         "Los invernaderos",
         "entrada vuelta",
         {"10-1:vuelta", "10-3:entrada"},
         {"pocion=pocion_turquesa:2", "xp=55", "flechas=6 pocion=pocion_roja"},
         "",
         "cronista_jardin",
         "enredadera*2 golem_musgo slime_devorador*3",
         kPaso},
        {"10-3",
         "El estanque de savia",
         "entrada vuelta",
         {"10-2:vuelta", "10-4:entrada"},
         {"flechas=25", "pocion=pocion_amarilla", "xp=25 pocion=pocion_verde"},
         "",
         "espiral_latido",
         "golem_musgo raiz_ojos*2 slime_devorador vena*2",
         kPaso},
        {"10-4",
         "La maraña",
         "caldero_marana entrada vuelta",
         {"10-3:vuelta", "10-5:entrada"},
         {"pocion=pocion_morada:2", "xp=55", "flechas=10 pocion=pocion_turquesa",
          "flechas=10 pocion=pocion_amarilla:2"},
         "caldero_marana",
         "naufrago_jardinero",
         "enredadera*4 golem_musgo*2 raiz_ojos slime_devorador vena",
         kSismo},
        {"10-5",
         "El corazón del jardín",
         "entrada vuelta",
         {"10-4:vuelta cierra=golem_ancestral", "11-1:entrada jefe=golem_ancestral"},
         {"objeto=cetro_ambar jefe=golem_ancestral"},
         "",
         "",
         "golem_ancestral",
         kPaso},
        // Las Celdas, floor VIII
        {"11-1",
         "El registro",
         "caldero_celdas entrada vuelta",
         {"10-5:vuelta", "11-2:entrada"},
         {"flechas=25", "pocion=pocion_verde:2", "xp=40 flechas=5"},
         "caldero_celdas jefe=golem_ancestral",
         "orden_celdas",
         "carcelero preso*2 zombi_hinchado",
         kSismo},
        {"11-2",
         "El pasillo de las rejas",
         "entrada vuelta",
         {"11-1:vuelta", "11-3:entrada"},
         {"pocion=pocion_naranja:2", "xp=60", "flechas=8 pocion=pocion_amarilla"},
         "",
         "naufrago_preso",
         "carcelero*2 zombi_hinchado*2",
         kSismo},
        {"11-3",
         "El pozo de las cadenas",
         "entrada vuelta",
         {"11-2:vuelta", "11-4:entrada"},
         {"flechas=25", "pocion=pocion_amarilla", "xp=45 pocion=pocion_roja"},
         "",
         "cronista_gemelos",
         "carcelero preso*2 zombi_hinchado",
         kSismo},
        {"11-4",
         "Las celdas de los dormidos",
         "caldero_dormidos entrada vuelta",
         {"11-3:vuelta", "11-5:entrada"},
         {"pocion=pocion_roja:2", "xp=60", "flechas=15 pocion=pocion_naranja"},
         "caldero_dormidos",
         "espiral_celdas",
         "carcelero preso*2 zombi_hinchado*3",
         kSismo},
        {"11-5",
         "La celda doble",
         "entrada vuelta",
         {"11-4:vuelta cierra=carceleros", "12-1:entrada jefe=carceleros"},
         {"arma=cadena despierta=carceleros", "pocion=pocion_blanca:3 jefe=carceleros"},
         "",
         "",
         "carceleros carceleros_oxido",
         kSismo},
        // El Campanario, floor IX
        {"12-1",
         "El pie de la torre",
         "caldero_campanario entrada vuelta",
         {"11-5:vuelta", "12-2:entrada"},
         {"flechas=25", "pocion=pocion_blanca", "xp=30 flechas=10"},
         "caldero_campanario jefe=carceleros",
         "orden_turnos",
         "esqueleto*4 murcielago vigia",
         kSismo},
        {"12-2",
         "La escalera de campanas",
         "entrada vuelta",
         {"12-1:vuelta", "12-3:entrada"},
         {"pocion=pocion_verde:2", "xp=65", "flechas=15 pocion=pocion_naranja"},
         "",
         "cronista_campana",
         "esqueleto*3 murcielago*2 vigia*2",
         kSismo},
        {"12-3",
         "Los contrapesos",
         "entrada vuelta",
         {"12-2:vuelta", "12-4:entrada"},
         {"flechas=25", "pocion=pocion_turquesa:2", "xp=20 pocion=pocion_amarilla"},
         "",
         "naufrago_campanero",
         "esqueleto*2 esqueleto_arquero*2 vigia",
         kSismo},
        {"12-4",
         "El rellano del viento",
         "caldero_rellano entrada vuelta",
         {"12-3:vuelta", "12-5:entrada"},
         {"pocion=pocion_roja", "xp=65", "flechas=15", "xp=30 pocion=pocion_verde"},
         "caldero_rellano",
         "espiral_campana",
         "esqueleto_arquero murcielago*3 vigia*2",
         kSismo},
        {"12-5",
         "La campana mayor",
         "entrada vuelta",
         {"12-4:vuelta cierra=campanero", "13-1:entrada jefe=campanero"},
         {"arma=badajo jefe=campanero"},
         "",
         "",
         "campanero",
         kSismo},
        // El Trono, floor X
        {"13-1",
         "La calzada",
         "caldero_trono entrada vuelta",
         {"12-5:vuelta", "13-2:entrada"},
         {"flechas=30", "pocion=pocion_verde:2", "xp=40 pocion=pocion_roja"},
         "caldero_trono jefe=campanero",
         "orden_trono",
         "esqueleto*6",
         kSismo},
        {"13-2",
         "La antesala",
         "entrada vuelta",
         {"13-1:vuelta", "13-3:entrada"},
         {"pocion=pocion_blanca", "xp=70", "xp=30 flechas=20"},
         "",
         "espiral_final",
         "esqueleto_elite*2 farolero*2",
         kSismo},
        {"13-3",
         "El cuartel de la Guardia",
         "entrada vuelta",
         {"13-2:vuelta", "13-4:entrada"},
         {"pocion=pocion_roja:2", "pocion=pocion_turquesa:2", "xp=50 flechas=15"},
         "",
         "naufrago_ultima",
         "esqueleto_elite*3 lancero*2",
         kSismo},
        {"13-4",
         "La Sala de las Cerraduras",
         "entrada vuelta",
         {"13-3:vuelta", "13-5:entrada"},
         {"flechas=30", "xp=40 pocion=pocion_turquesa"},
         "",
         "cronista_cerraduras",
         "",
         kSismo},
        {"13-5", "El Trono", "entrada", {"13-4:vuelta cierra=primero"}, {}, "", "", "primero", kSismo},
        // La Raíz Hueca
        {"14-1",
         "La Raíz Hueca",
         "caida",
         {"fin:epilogo_a jefe=corazon_hueco"},
         {},
         "",
         "",
         "corazon_hueco",
         ""},
        {"14-2",
         "La escalera",
         "entrada",
         {"fin:epilogo_b"},
         {"xp=100", "flechas=15 pocion=pocion_turquesa:2"},
         "",
         "cronista_escalera orden_escalera",
         "",
         ""},
    };
    return levels;
}

// Comparing a char pointer with a string_view compares the text, not the addresses, so ids read
// from files match the literals of the table. Null means the level is not planned.
const LevelPlan* planFor(std::string_view id) {
    for (const LevelPlan& p : plan())
        if (p.id == id) return &p;
    return nullptr;
}

// The music of each zone; the Heart's two levels have one each.
std::string plannedMusic(std::string_view id) {
    static const std::map<int, std::string> kZoneMusic = {
        {4, "osario"},    {5, "forja"},   {6, "aljibe"},  {7, "nido"},        {8, "archivo"},
        {9, "cuarteles"}, {10, "jardin"}, {11, "celdas"}, {12, "campanario"}, {13, "trono"}};
    // The two levels of zone 14 are answered by id because they differ from each other; the zone
    // table has no 14. Any other zone without an entry gives an empty name.
    if (id == "14-1") return "corazon";
    if (id == "14-2") return "escalera";
    const auto found = kZoneMusic.find(zoneOfId(id));
    return found == kZoneMusic.end() ? std::string() : found->second;
}

// Extraction skips runs of blanks, so an empty text gives an empty list. That is what a level
// without enemies or abilities has to equal.
Lines words(std::string_view text) {
    Lines out;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The list is taken by value, so the sort works on a copy and the caller's order is left alone.
Lines sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The literals are turned into strings first: sorting the bare pointers would order them by
// address instead of by text.
Lines sorted(const std::vector<const char*>& texts) {
    return sorted(Lines(texts.begin(), texts.end()));
}

// The result has to match the plan letter for letter, so the options come in one fixed order. The
// usual picture "puerta" is not written; a door with another picture gets an "imagen=" part and
// then fails against a plan that does not name it. Example: target 6-5, spawn embarcadero and toll
// barquero give "6-5:embarcadero peaje=barquero".
std::string describeDoor(const Door& door) {
    std::string text = door.targetLevel + ":" + door.targetSpawn;
    if (!door.boss.empty()) text += " jefe=" + door.boss;
    if (!door.closedBy.empty()) text += " cierra=" + door.closedBy;
    if (!door.toll.empty()) text += " peaje=" + door.toll;
    if (door.image != "puerta") text += " imagen=" + door.image;
    return text;
}

// Empty and zero fields leave no part, so the text names just what the chest holds. A potion count
// of 1 is left out and others follow a colon: xp 30 with two of pocion_naranja gives "xp=30
// pocion=pocion_naranja:2".
std::string describeChest(const Chest& chest) {
    Lines parts;
    if (chest.xp > 0) parts.push_back("xp=" + std::to_string(chest.xp));
    if (chest.arrows > 0) parts.push_back("flechas=" + std::to_string(chest.arrows));
    if (!chest.potion.empty())
        parts.push_back("pocion=" + chest.potion +
                        (chest.potionCount == 1 ? std::string() : ":" + std::to_string(chest.potionCount)));
    if (!chest.weapon.empty()) parts.push_back("arma=" + chest.weapon);
    if (!chest.keyItem.empty()) parts.push_back("objeto=" + chest.keyItem);
    if (!chest.note.empty()) parts.push_back("nota=" + chest.note);
    if (!chest.boss.empty()) parts.push_back("jefe=" + chest.boss);
    if (!chest.wakes.empty()) parts.push_back("despierta=" + chest.wakes);
    if (chest.guarded) parts.push_back("custodia");
    std::string text;
    // The blank goes in front of each part but the first, so there is none at either end to spoil
    // the comparison with the plan.
    for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
    return text;
}

// Counting in a std::map also sorts the ids, and that is the order the plan must use. Five
// esqueleto and one murcielago in any map order give "esqueleto*5" and "murcielago".
Lines describeEnemies(const Level& level) {
    std::map<std::string, int> counts;
    for (const Placement& enemy : level.enemies) ++counts[enemy.sprite];
    Lines out;
    for (const auto& [id, count] : counts) out.push_back(count == 1 ? id : id + "*" + std::to_string(count));
    return out;
}

// The order of these checks is the order in which the plan writes its abilities; swapping two of
// them would break the comparison for levels that grant both.
Lines describeAbilities(const Level& level) {
    Lines out;
    if (level.impulso) out.push_back("impulso");
    if (level.arpon) out.push_back("arpon");
    if (level.paso) out.push_back("paso");
    if (level.sismo) out.push_back("sismo");
    return out;
}

// Map order matters when several doors lead to one target, as in 6-5, where two doors lead back
// into the same level. Null means no door goes there.
const Door* firstDoorTo(const Level& level, std::string_view target) {
    for (const Door& door : level.doors)
        if (door.targetLevel == target) return &door;
    return nullptr;
}

// It runs on to the end where `firstDoorTo` stops at the first hit, so the two differ just when a
// target has more than one door.
const Door* lastDoorTo(const Level& level, std::string_view target) {
    const Door* found = nullptr;
    for (const Door& door : level.doors)
        if (door.targetLevel == target) found = &door;
    return found;
}

// ------------------------------------------------------- reachability sim

// The player is played over the level through a fixed list of input
// sequences from every cell it can stand on, as the game's own analysis does,
// with moving machinery turned into fixed cells, grates opened by reached
// levers and breakable walls gone (the quake-only ones only when the level
// grants the quake).
using Cell = std::pair<int, int>;

// A set of buttons held for a number of ticks, at 60 ticks a second. Zero frames make a step that
// does nothing, which lets a sequence with no run-up keep the same shape as one with it.
struct SimStep {
    ActionFlags actions{};
    int frames = 0;
};
using Maneuver = std::vector<SimStep>;

// kNone stands for no sideways button at all, used for the sequences that go straight up.
enum Dir {
    kLeftDir,
    kNone,
    kRightDir
};

// The flags start out all released, so an empty list means letting go of everything while time
// runs on.
SimStep hold(std::initializer_list<Action> actions, int frames) {
    SimStep s;
    for (const Action a : actions) s.actions[static_cast<std::size_t>(a)] = true;
    s.frames = frames;
    return s;
}

// With kNone neither test holds and the step is the same as `hold` with the same buttons.
SimStep holdDir(Dir d, std::initializer_list<Action> more, int frames) {
    SimStep s = hold(more, frames);
    if (d == kLeftDir) s.actions[static_cast<std::size_t>(Action::Left)] = true;
    if (d == kRightDir) s.actions[static_cast<std::size_t>(Action::Right)] = true;
    return s;
}

// A trimmed copy of the game's own list of input sequences (its full jumps,
// double jumps and dashes, without the short hops and the turn-backs in
// mid-air). Whatever it reaches the full list reaches too, so a level that
// passes here passes the game's analysis; it keeps the check quick under the
// sanitizers.
std::vector<Maneuver> buildManeuvers(bool impulso, bool paso, bool hook) {
    // 30 ticks, half a second of holding the button. The first airborne stretch of the jumps with
    // a run-up uses it; the second jump further down is held for 20.
    constexpr int kFullJump = 30;
    std::vector<Maneuver> list;
    for (const Dir d : {kLeftDir, kRightDir}) {
        list.push_back({holdDir(d, {}, 90)});
        // The run-up: 0 ticks jump from a standstill, 14 ticks jump with some speed gained. Both
        // are needed, since a ledge may leave no room to run while a wide gap may ask for it.
        for (const int a : {0, 14}) {
            list.push_back({holdDir(d, {}, a), holdDir(d, {Action::Jump}, kFullJump), holdDir(d, {}, 16),
                            holdDir(d, {}, 60)});
            // The same jump, but the direction is let go after the rise. It comes down short of
            // the one above, which keeps steering, and so finds landings that the long jump flies
            // past.
            list.push_back(
                {holdDir(d, {}, a), holdDir(d, {Action::Jump}, kFullJump), hold({}, 16), hold({}, 60)});
            // A jump straight up that turns sideways late, for a ledge right overhead. It has no
            // run-up, so it is added for one value of `a` only; otherwise the list would hold it
            // twice.
            if (a == 0) list.push_back({hold({Action::Jump}, 20), holdDir(d, {}, 70)});
            // The jump once more with Up held from take-off to the end, so that the player's rules
            // for Up apply in mid-air as well.
            list.push_back({holdDir(d, {}, a), holdDir(d, {Action::Up, Action::Jump}, kFullJump),
                            holdDir(d, {Action::Up}, 50)});
        }
        list.push_back({hold({Action::Up}, 40), holdDir(d, {Action::Jump}, 30), holdDir(d, {}, 60)});
        Maneuver hop;
        // Twelve hops of 1 tick pressed and 9 released, 120 ticks or two seconds in all. The
        // release between them makes each hop a new press instead of one long hold.
        for (int i = 0; i < 12; ++i) {
            hop.push_back(holdDir(d, {Action::Jump}, 1));
            hop.push_back(holdDir(d, {}, 9));
        }
        list.push_back(hop);
        list.push_back({hold({Action::Down, Action::Jump}, 2), holdDir(d, {Action::Down}, 60)});
    }
    list.push_back({hold({Action::Up}, 150)});
    list.push_back({hold({Action::Down}, 150)});
    // The same rhythm without a direction, for places where the player must rise in one column.
    Maneuver hopInPlace;
    for (int i = 0; i < 12; ++i) {
        hopInPlace.push_back(hold({Action::Jump}, 1));
        hopInPlace.push_back(hold({}, 9));
    }
    list.push_back(hopInPlace);
    // Double jumps: after the first jump the button is let go for `e` ticks, since the second one
    // needs a fresh press. 4 ticks press again near the top, 14 later on, which trades height for
    // distance.
    if (impulso) {
        for (const Dir d : {kLeftDir, kNone, kRightDir}) {
            for (const int a : {0, 14}) {
                // Without a direction the run-up would only be waiting, so it is skipped. That
                // leaves 2 * 2 * 2 + 1 * 2 = 10 sequences.
                if (d == kNone && a != 0) continue;
                for (const int e : {4, 14}) {
                    list.push_back({holdDir(d, {}, a), holdDir(d, {Action::Jump}, kFullJump),
                                    holdDir(d, {}, e), holdDir(d, {Action::Jump}, 20), holdDir(d, {}, 60)});
                }
            }
        }
    }
    // Harpoon shots: one tick of Bow, then 70 ticks without input for the shot to play out. The
    // two ticks before it turn the player to the side. Level shots go left and right, shots with
    // Up also straight up, five in all.
    if (hook) {
        for (const Dir d : {kLeftDir, kNone, kRightDir}) {
            if (d != kNone) list.push_back({holdDir(d, {}, 2), holdDir(d, {Action::Bow}, 1), hold({}, 70)});
            list.push_back({holdDir(d, {}, 2), holdDir(d, {Action::Up, Action::Bow}, 1), hold({}, 70)});
        }
    }
    // Dashes from the ground, after a jump and, where the double jump is granted too, after the
    // second jump. With both abilities that makes 1 + 4 + 4 = 9 sequences a side.
    if (paso) {
        for (const Dir d : {kLeftDir, kRightDir}) {
            list.push_back({holdDir(d, {}, 2), holdDir(d, {Action::WindStep}, 1), holdDir(d, {}, 60)});
            // The same two run-ups as for the jumps, each with a dash 2 or 10 ticks after the jump
            // button is let go, so that it is tried both high and on the way down.
            for (const int a : {0, 14}) {
                for (const int e : {2, 10}) {
                    list.push_back({holdDir(d, {}, a), holdDir(d, {Action::Jump}, kFullJump),
                                    holdDir(d, {}, e), holdDir(d, {Action::WindStep}, 1),
                                    holdDir(d, {}, 60)});
                    if (impulso)
                        list.push_back({holdDir(d, {}, a), holdDir(d, {Action::Jump}, kFullJump),
                                        holdDir(d, {}, e), holdDir(d, {Action::Jump}, 20),
                                        holdDir(d, {Action::WindStep}, 1), holdDir(d, {}, 60)});
                }
            }
        }
    }
    return list;
}

// One level with a fixed set of open grates, and what the player can do from each cell of it. It
// works on its own copy, because the constructor rewrites cells. Results are kept per start cell,
// so a second sweep from another spawn pays only for cells that the first did not visit.
struct Explorer {
    const GameContent* content = nullptr;
    Level level;
    std::vector<Maneuver> maneuvers;
    // Points into the weapons of `content`, so the content has to outlive the explorer. Null means
    // no harpoon, and then neither the shots nor the hanging starts are tried.
    const WeaponStats* hook = nullptr;
    int playerLevel = 1;
    // `touched` holds the cells the body passed through, `standing` those where it had support and
    // from which a new sequence may start. `done` tells a computed result with no cells from one
    // that was not computed yet.
    struct Outcome {
        bool done = false;
        std::vector<Cell> touched;
        std::vector<Cell> standing;
    };
    std::vector<Outcome> outcomes;
    // Stamps spare clearing two arrays for every start cell: a cell counts as listed when its
    // stamp equals the current serial. Serials begin at 1, so the zeros that fill the arrays at
    // first match none of them.
    int serial = 0;
    std::vector<int> touchedStamp;
    std::vector<int> standingStamp;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < level.width && y < level.height; }
    // Row by row, as the level stores its cells: with width 40, (3, 2) is 2 * 40 + 3 = 83. It does
    // no check of its own, so callers ask `inside` first or pass cells that `note` has already let
    // through.
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) +
               static_cast<std::size_t>(x);
    }

    // The order counts. The machinery is laid down first and fills empty cells alone, so it does
    // not cover a grate or breakable wall; those are cleared afterwards. The sequences depend on
    // whether a harpoon was found, so that search comes before them.
    Explorer(const GameContent& c, const Level& source, std::uint32_t mask) : content(&c), level(source) {
        const std::size_t cells =
            static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height);
        outcomes.resize(cells);
        touchedStamp.assign(cells, 0);
        standingStamp.assign(cells, 0);
        if (level.arpon)
            for (const auto& [id, weapon] : c.weapons)
                if (weapon.gancho) hook = &weapon;
        maneuvers = buildManeuvers(level.impulso, level.paso, hook != nullptr);
        fixMachinery();
        for (int y = 0; y < level.height; ++y)
            for (int x = 0; x < level.width; ++x) {
                const TileDef& def = level.defAt(x, y);
                // Bit (reja & 31) of the mask says that the grates of that group are open: group 3
                // is tested with 1 << 3 = 8. A `reja` of 0 marks a tile that is no grate.
                if (def.reja > 0 && (mask & (1u << (def.reja & 31))) != 0) level.clearCell(x, y);
                // Ordinary breakable walls count as already broken. Those marked `sismo` go only
                // if the level grants the quake, which is how the pass without it finds them still
                // standing.
                if (def.kind == TileKind::Breakable && (!def.sismo || level.sismo)) level.clearCell(x, y);
            }
        // The double jump and the dash belong to the player's level, so the player is raised to
        // the one at which the tuning grants them. The maximum keeps the higher of the two when
        // both are granted, so that neither is lost.
        if (level.impulso)
            playerLevel = std::max(playerLevel, static_cast<int>(std::lround(c.magicTuning.impulso_nivel)));
        if (level.paso)
            playerLevel = std::max(playerLevel, static_cast<int>(std::lround(c.magicTuning.paso_nivel)));
    }

    // Both checks are needed. The space above and below the map reads as empty, so `kindAt` alone
    // would let (x, -1) through to an index outside the cells.
    void fillEmpty(int x, int y, std::uint8_t type) {
        if (inside(x, y) && level.kindAt(x, y) == TileKind::Empty) level.cells[index(x, y)] = type;
    }

    void fixMachinery() {
        int platform = -1;
        // The platform type is added by the first shelf or gear that asks for it and shared by the
        // rest; -1 means not added yet. A level with neither keeps its type table as it was.
        const auto platformType = [&] {
            if (platform < 0) {
                TileDef def;
                def.kind = TileKind::Platform;
                platform = static_cast<int>(level.tileDefs.size());
                level.tileDefs.push_back(def);
            }
            return static_cast<std::uint8_t>(platform);
        };
        for (const Trap& trap : level.traps) {
            if (trap.kind != TrapKind::Shelf) continue;
            const std::uint8_t type = platformType();
            // A shelf becomes platforms at each height of its travel, clipped at the top of the
            // map. One at (5, 10) with travel 4 and width 3 fills rows 6 to 10 and columns 5 to 7,
            // 15 cells.
            for (int y = std::max(0, trap.y - trap.travel); y <= trap.y; ++y)
                for (int x = trap.x; x < trap.x + trap.width; ++x) fillEmpty(x, y, type);
        }
        for (const Trap& trap : level.traps) {
            if (trap.kind != TrapKind::Gear) continue;
            const std::uint8_t type = platformType();
            const float cx = (static_cast<float>(trap.x) + 0.5f) * 16.0f;
            const float cy = (static_cast<float>(trap.y) + 0.5f) * 16.0f;
            // The turning circle is sampled every 360 / 72 = 5 degrees, and each sample lays a
            // platform `width` cells long around the tip. Gear at (10, 10), radius 3, width 2: the
            // centre is at 168, the first tip at 168 + 48 = 216, its left end at 216 - 16 = 200,
            // so cells 12 and 13 of row 10 are filled.
            for (int k = 0; k < 72; ++k) {
                const float angle = static_cast<float>(k) * 2.0f * 3.14159265f / 72.0f;
                const float tipX =
                    cx + static_cast<float>(trap.radius) * 16.0f * (k == 0 ? 1.0f : std::cos(angle));
                const float tipY =
                    cy + static_cast<float>(trap.radius) * 16.0f * (k == 0 ? 0.0f : std::sin(angle));
                // Rounding goes down instead of towards zero, so a tip left of or above the map
                // gets a negative cell, which `fillEmpty` drops, and not cell 0.
                const int row = static_cast<int>(std::floor(tipY / 16.0f));
                const int first =
                    static_cast<int>(std::floor((tipX - static_cast<float>(trap.width) * 8.0f) / 16.0f));
                for (int x = first; x < first + trap.width; ++x) fillEmpty(x, row, type);
            }
        }
        int climbable = -1;
        for (const Trap& trap : level.traps) {
            if (trap.kind != TrapKind::Chain) continue;
            // The climbable type is made by the first chain, in the same way as the platform type
            // above.
            if (climbable < 0) {
                TileDef def;
                def.kind = TileKind::Climbable;
                climbable = static_cast<int>(level.tileDefs.size());
                level.tileDefs.push_back(def);
            }
            // The chain hangs from the middle of its cell's top edge, and angles and distances are
            // measured from that point.
            const float ax = (static_cast<float>(trap.x) + 0.5f) * 16.0f;
            const float ay = static_cast<float>(trap.y) * 16.0f;
            const float reach = static_cast<float>(trap.length) * 16.0f;
            // This square holds the whole swing; the test inside keeps just the cells the chain
            // can sweep over.
            for (int y = trap.y; y <= trap.y + trap.length; ++y)
                for (int x = trap.x - trap.length; x <= trap.x + trap.length; ++x) {
                    const float dx = (static_cast<float>(x) + 0.5f) * 16.0f - ax;
                    const float dy = (static_cast<float>(y) + 0.5f) * 16.0f - ay;
                    // A cell counts if its centre is no farther than the chain is long and within
                    // `amplitude` degrees of straight down. The offsets go to atan2 as (dx, dy),
                    // so zero means down. With length 4 and 30 degrees, one column over and two
                    // rows down is (16, 40), about 22 degrees, and is filled; two columns over is
                    // (32, 40), about 39 degrees, and is not.
                    if (std::hypot(dx, dy) <= reach &&
                        std::fabs(std::atan2(dx, dy)) <= trap.amplitude * 3.14159265f / 180.0f)
                        fillEmpty(x, y, static_cast<std::uint8_t>(climbable));
                }
        }
    }

    // Adds a cell at most once for each start cell, however many ticks the body spends there.
    // Cells outside are dropped, since the body may leave the map for a moment; whatever stands in
    // the lists can therefore be indexed without another check.
    void note(std::vector<int>& stamps, std::vector<Cell>& list, int x, int y) {
        if (!inside(x, y)) return;
        int& stamp = stamps[index(x, y)];
        if (stamp == serial) return;
        stamp = serial;
        list.emplace_back(x, y);
    }

    // Each run gets a fresh player, so nothing carries over from one sequence to the next. The
    // results are added to `out`, which gathers what all sequences from this start cell reach.
    void simulate(Cell start, const Maneuver& maneuver, Outcome& out, bool hanging) {
        Player player;
        player.progression = content->progressionTuning;
        // The magic tuning and the raised level are set before the player is placed. At level 1,
        // when neither ability is granted, the player keeps its defaults.
        if (playerLevel > 1) {
            player.magic = content->magicTuning;
            player.restoreProgress(playerLevel, 0, 1, 1, 0, 0);
        }
        player.spawnAt(start.first, start.second);
        player.restoreStats(content->combatTuning);
        if (hook != nullptr) player.equip(*hook);
        // The ring is in the cell above the start, hence the row less one. `outcome` asks for this
        // only where such a ring exists.
        if (hanging) player.hangFrom(start.first, start.second - 1);
        ActionState input;
        // Two cells (32 px) below the last row; a body past that line has fallen out of the map.
        const float bottom = static_cast<float>(level.height) * 16.0f + 32.0f;
        for (const SimStep& s : maneuver) {
            for (int f = 0; f < s.frames; ++f) {
                // The buttons advance by one tick just before each update. Passing the same flags
                // again is what makes a button count as held rather than pressed anew.
                input.advance(s.actions);
                player.update(1.0 / 60.0, input, level, content->playerTuning, content->combatTuning);
                // Harm, a fall out of the map or a hard landing ends the sequence before this
                // tick's cells are noted. What was reached earlier in the run still counts, so a
                // route is good up to the point where it would hurt.
                if (player.onHazard || player.box.y > bottom || player.hardLanding) return;
                // The column is that of the body's middle. It is noted with two rows, that of the
                // middle and that of the feet, so a chest or note counts when either passes over
                // it.
                const int cx = static_cast<int>(std::floor((player.box.x + player.box.w * 0.5f) / 16.0f));
                const int cy = static_cast<int>(std::floor((player.box.y + player.box.h * 0.5f) / 16.0f));
                // One pixel is taken off the bottom edge: feet resting at y = 160 give (160 - 1) /
                // 16, row 9, where the player is, and not row 10, the floor under him.
                const int fy = static_cast<int>(std::floor((player.box.y + player.box.h - 1.0f) / 16.0f));
                note(touchedStamp, out.touched, cx, cy);
                note(touchedStamp, out.touched, cx, fy);
                // Only a supported body may begin another sequence from here. Cells crossed in
                // mid-air are touched but do not count as standing.
                if (player.grounded || player.climbing || player.inWater || player.hanging)
                    note(standingStamp, out.standing, cx, fy);
            }
        }
    }

    // Runs the sequences the first time a cell is asked for and then gives the stored result. The
    // cell must be inside the map. The returned reference stays good, since the outcomes are not
    // resized after construction.
    const Outcome& outcome(Cell c) {
        Outcome& out = outcomes[index(c.first, c.second)];
        if (out.done) return out;
        ++serial;
        for (const Maneuver& m : maneuvers) simulate(c, m, out, false);
        // Under a ring the sequences are also run from hanging, as a player pulled up by the
        // harpoon would begin them. The serial stays the same, so cells that were found from the
        // ground are not listed twice.
        if (hook != nullptr && level.kindAt(c.first, c.second - 1) == TileKind::Ring)
            for (const Maneuver& m : maneuvers) simulate(c, m, out, true);
        out.done = true;
        return out;
    }
};

// A map of reached cells that can be asked about any coordinates. No height is stored: with width
// 40 and 800 cells, (0, 20) gives index 800, which is past the end and so not reached.
struct Grid {
    int width = 0;
    std::vector<std::uint8_t> cells;
    bool reached(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || width == 0) return false;
        const std::size_t i =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
        return i < cells.size() && cells[i] != 0;
    }
};

// Explores a level whose grates open as levers are reached. The explorers are kept by their mask
// of open groups, so several spawns share the slow simulation. It holds bare pointers, so the
// content and the level must outlive it.
struct GatedExplorer {
    const GameContent* content;
    const Level* level;
    std::uint32_t initialMask;
    std::map<std::uint32_t, std::unique_ptr<Explorer>> explorers;

    // The cells reachable from the spawn. `enough` may end a sweep early once
    // it holds, but only in a level without levers, where no later sweep
    // could change the answer.
    template <class Enough> Grid explore(const SpawnPoint& spawn, const Enough& enough) {
        bool levers = false;
        for (const Trap& trap : level->traps) levers = levers || trap.kind == TrapKind::Lever;
        // Each round sweeps from the spawn with the groups opened so far, then adds those of the
        // levers it reached. Reaching a lever of group 2 with mask 0 gives mask 4, and the sweep
        // starts over with these grates gone. Bits are only ever added and there are 32 of them,
        // so the rounds come to an end.
        std::uint32_t mask = initialMask;
        for (;;) {
            auto& slot = explorers[mask];
            if (!slot) slot = std::make_unique<Explorer>(*content, *level, mask);
            Explorer& ex = *slot;
            Grid grid{level->width, std::vector<std::uint8_t>(ex.outcomes.size(), 0)};
            std::vector<std::uint8_t> queued(ex.outcomes.size(), 0);
            // A breadth-first search over cells where the player can stand. The spawn goes in
            // unconditionally, without asking whether it has ground under it; that is left to
            // another test.
            std::deque<Cell> queue{{spawn.x, spawn.y}};
            if (ex.inside(spawn.x, spawn.y)) queued[ex.index(spawn.x, spawn.y)] = 1;
            // A cell is queued once at most, so the search ends by itself after no more visits
            // than the map has cells. The limit cuts it short on maps larger than that.
            for (int visits = 0; visits < 20000 && !queue.empty(); ++visits) {
                const Cell c = queue.front();
                queue.pop_front();
                if (!ex.inside(c.first, c.second)) continue;
                grid.cells[ex.index(c.first, c.second)] = 1;
                const Explorer::Outcome& out = ex.outcome(c);
                // Passing through a cell is enough to reach what lies in it, but only the standing
                // cells go on the queue, because a new sequence needs support to begin.
                for (const Cell& t : out.touched) grid.cells[ex.index(t.first, t.second)] = 1;
                for (const Cell& s : out.standing) {
                    std::uint8_t& q = queued[ex.index(s.first, s.second)];
                    if (q != 0) continue;
                    q = 1;
                    queue.push_back(s);
                }
                // A grid returned here may be partial: its marked cells are reached for certain,
                // but an unmarked one may merely not have been visited yet. Callers may rely on no
                // more than what `enough` asked about.
                if (!levers && enough(grid)) return grid;
            }
            std::uint32_t next = mask;
            for (const Trap& trap : level->traps)
                if (trap.kind == TrapKind::Lever && grid.reached(trap.x, trap.y))
                    next |= 1u << (trap.group & 31);
            // No lever added a group, so another sweep would repeat this one.
            if (next == mask) return grid;
            mask = next;
        }
    }
};

std::string cellText(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Problem lines of one level: what no spawn reaches, and the doors some spawn
// cannot reach without the optional harpoon and quake.
Lines reachProblems(const GameContent& content, const Level& level) {
    // Works in two passes: first the doors alone, without the harpoon and the quake, then
    // everything with what the header grants. An empty result means the level is sound, and the
    // tests compare with an empty list so that a failure prints the lines.
    Lines problems;
    // Levers that start open have their grates open from the first sweep, using the same group
    // bits as the explorers.
    std::uint32_t initialMask = 0;
    for (const Trap& trap : level.traps)
        if (trap.kind == TrapKind::Lever && trap.startOpen) initialMask |= 1u << (trap.group & 31);

    // Secret areas: false-wall cells joined through their sides.
    std::vector<std::vector<Cell>> secrets;
    std::vector<std::uint8_t> visited(
        static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height), 0);
    const auto at = [&level](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) +
               static_cast<std::size_t>(x);
    };
    bool optional = false; // rings or quake-only walls: what the harpoon and the sceptre open
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x) {
            const TileDef& def = level.defAt(x, y);
            optional =
                optional || def.kind == TileKind::Ring || (def.kind == TileKind::Breakable && def.sismo);
            if (def.kind != TileKind::False || visited[at(x, y)] != 0) continue;
            // The list is both the area and the queue of the flood fill: `i` walks along it while
            // neighbours are added at the end. Each cell is marked when it is added, so none is
            // added twice.
            std::vector<Cell> area{{x, y}};
            visited[at(x, y)] = 1;
            for (std::size_t i = 0; i < area.size(); ++i) {
                // The coordinates are copied out, not bound by reference, because the push_back
                // below may move the list's storage.
                const auto [ax, ay] = area[i];
                for (const Cell& n :
                     {Cell{ax + 1, ay}, Cell{ax - 1, ay}, Cell{ax, ay + 1}, Cell{ax, ay - 1}}) {
                    // Neighbours outside are dropped before `visited` is indexed with them.
                    if (n.first < 0 || n.second < 0 || n.first >= level.width || n.second >= level.height)
                        continue;
                    if (level.kindAt(n.first, n.second) != TileKind::False ||
                        visited[at(n.first, n.second)] != 0)
                        continue;
                    visited[at(n.first, n.second)] = 1;
                    area.push_back(n);
                }
            }
            secrets.push_back(std::move(area));
        }

    const auto doorsReached = [&level](const Grid& grid) {
        for (const Door& door : level.doors)
            if (!grid.reached(door.x, door.y)) return false;
        return true;
    };
    // Without rings or quake-only walls the harpoon and the sceptre open
    // nothing, so the pass without them would only repeat the main one.
    if ((level.arpon || level.sismo) && optional) {
        // With both flags cleared the explorer equips no harpoon and leaves the quake-only walls
        // standing. The copy shares this block with the explorer that points to it, so it lives
        // long enough.
        Level bare = level;
        bare.arpon = false;
        bare.sismo = false;
        GatedExplorer explorer{&content, &bare, initialMask, {}};
        for (const SpawnPoint& spawn : level.spawns) {
            // Each spawn has to reach each door by itself, since the player may arrive at any of
            // them without the two tools. Chests, notes and secrets are not asked for here, as
            // they may need the tools.
            const Grid grid = explorer.explore(spawn, doorsReached);
            for (const Door& door : level.doors)
                if (!grid.reached(door.x, door.y))
                    problems.push_back("sin el Arpón ni el Cetro, desde '" + spawn.name +
                                       "' no se llega a la puerta de " + cellText(door.x, door.y));
        }
    }

    GatedExplorer explorer{&content, &level, initialMask, {}};
    // What any spawn so far has reached. Chests, notes and secrets are judged by this union; doors
    // are judged spawn by spawn.
    Grid all{level.width, std::vector<std::uint8_t>(visited.size(), 0)};
    // Says when a sweep may stop: this spawn has all the doors, and the remaining goals are met by
    // it or by an earlier spawn. `all` is read through a reference, so later spawns have less to
    // look for.
    const auto everything = [&](const Grid& grid) {
        if (!doorsReached(grid)) return false;
        const auto seen = [&](int x, int y) { return all.reached(x, y) || grid.reached(x, y); };
        for (const Chest& chest : level.chests)
            if (!seen(chest.x, chest.y)) return false;
        for (const NotePlacement& note : level.notes)
            if (!seen(note.x, note.y)) return false;
        // One reached cell is enough for a secret: getting into any part of the hidden area counts
        // as finding it.
        for (const std::vector<Cell>& area : secrets)
            if (std::none_of(area.begin(), area.end(),
                             [&](const Cell& c) { return seen(c.first, c.second); }))
                return false;
        return true;
    };
    for (const SpawnPoint& spawn : level.spawns) {
        const Grid grid = explorer.explore(spawn, everything);
        // Merged before the next spawn is swept, so that `everything` can take this one's finds
        // into account.
        for (std::size_t i = 0; i < grid.cells.size(); ++i)
            if (grid.cells[i] != 0) all.cells[i] = 1;
        // A door that this spawn cannot reach is reported even if another spawn does reach it: the
        // player who arrives here would be shut in.
        for (const Door& door : level.doors)
            if (!grid.reached(door.x, door.y))
                problems.push_back("desde el spawn '" + spawn.name + "' no se llega a la puerta de " +
                                   cellText(door.x, door.y) + " (a " + door.targetLevel + ")");
    }
    for (const Chest& chest : level.chests)
        if (!all.reached(chest.x, chest.y))
            problems.push_back("el cofre de " + cellText(chest.x, chest.y) + " no se alcanza");
    for (const NotePlacement& note : level.notes)
        if (!all.reached(note.x, note.y))
            problems.push_back("la nota '" + note.noteId + "' de " + cellText(note.x, note.y) +
                               " no se alcanza");
    // The area's first cell is the one that the row-by-row scan met first, its topmost and then
    // leftmost cell, so the message points to a fixed place.
    for (const std::vector<Cell>& area : secrets)
        if (std::none_of(area.begin(), area.end(),
                         [&](const Cell& c) { return all.reached(c.first, c.second); }))
            problems.push_back("el secreto que empieza en " +
                               cellText(area.front().first, area.front().second) + " no se alcanza");
    return problems;
}

// ------------------------------------------------------------------- tests

TEST(ShippedDeepLevels, SupportingDataLoads) {
    // Comparing with an empty list makes a failure print the loader's own lines. The other tests
    // read this data, so a failure here is the first to look at.
    EXPECT_EQ(deep().loadErrors, Lines{});
    EXPECT_FALSE(deep().content.assets.sprites.empty());
}

TEST(ShippedDeepLevels, EveryFileParsesCleanWithTheRealSprites) {
    for (const ShippedFile& f : deep().files) {
        SCOPED_TRACE(f.displayName);
        EXPECT_EQ(f.errors, Lines{});
        EXPECT_EQ(f.level.id, f.stem) << "the file is named after its level";
        // The zone in the header must be the one in the id: "10-3" has to say zone 10.
        EXPECT_EQ(f.level.zone, zoneOfId(f.level.id));
        EXPECT_EQ(f.level.music, plannedMusic(f.level.id));
        // This one has to stop the test, because front() on an empty list is undefined.
        ASSERT_FALSE(f.lines.empty());
        EXPECT_TRUE(f.lines.front().starts_with("// "))
            << "the top comment says what the level asks of the player";
    }
}

TEST(ShippedDeepLevels, EveryPlannedLevelIsShipped) {
    Lines missing;
    // The missing ids are gathered so that one failure names them all instead of just the first.
    for (const LevelPlan& p : plan())
        if (deep().level(p.id) == nullptr) missing.push_back(p.id);
    EXPECT_EQ(missing, Lines{});
}

TEST(ShippedDeepLevels, EachLevelHoldsWhatTheMapPlans) {
    const Deep& d = deep();
    // The other direction: a file that nobody planned is a failure as well, so levels and plan
    // cannot drift apart on either side.
    for (const ShippedFile& f : d.files)
        EXPECT_NE(planFor(f.level.id), nullptr) << f.displayName << " is not in the plan";
    for (const LevelPlan& p : plan()) {
        SCOPED_TRACE(p.id);
        const Level* level = d.level(p.id);
        if (level == nullptr) continue; // reported by EveryPlannedLevelIsShipped
        // The title carries both names. The first must match the zone table for the level's zone,
        // the second the plan.
        const auto [zoneName, levelName] = splitLevelTitle(level->title);
        EXPECT_EQ(zoneName, d.content.zoneName(level->zone));
        EXPECT_EQ(levelName, p.name);

        Lines spawns;
        for (const SpawnPoint& s : level->spawns) spawns.push_back(s.name);
        EXPECT_EQ(sorted(spawns), sorted(words(p.spawns)));

        Lines doors;
        for (const Door& door : level->doors) doors.push_back(describeDoor(door));
        // Sorting both sides leaves the order of the doors unchecked here; the guardian and ferry
        // tests look at it where it matters.
        EXPECT_EQ(sorted(doors), sorted(p.doors));

        Lines chests;
        for (const Chest& chest : level->chests) chests.push_back(describeChest(chest));
        EXPECT_EQ(sorted(chests), sorted(p.chests));

        Lines cauldrons;
        for (const Cauldron& c : level->cauldrons)
            cauldrons.push_back(c.name + (c.boss.empty() ? "" : " jefe=" + c.boss));
        // No sorting is needed with one planned cauldron at most: a second one in the level makes
        // the lists differ in length.
        EXPECT_EQ(cauldrons, p.cauldron[0] == '\0' ? Lines{} : Lines{p.cauldron});

        Lines notes;
        for (const NotePlacement& n : level->notes) notes.push_back(n.noteId);
        EXPECT_EQ(sorted(notes), sorted(words(p.notes)));

        // Compared in order: the left side comes out sorted by id, so the plan's words must be
        // too.
        EXPECT_EQ(describeEnemies(*level), words(p.enemies));
        EXPECT_EQ(describeAbilities(*level), words(p.abilities));
    }
}

// A guardian's chamber: its first door (map order) is the one that closes
// while the guardian fights, and the way down waits for its defeat.
TEST(ShippedDeepLevels, GuardianChambersCloseTheirFirstDoor) {
    const Deep& d = deep();
    // Level, the boss that closes the first door, and the level below. An empty third field skips
    // the check of the way down: the passage of 6-5 stays open, and 13-5 has no door to a deeper
    // level.
    const std::vector<std::array<const char*, 3>> chambers = {{"4-5", "coloso", "5-1"},
                                                              {"5-5", "maestro_armero", "6-1"},
                                                              {"6-5", "barquero", ""},
                                                              {"7-5", "tejedora", "8-1"},
                                                              {"8-5", "archivero", "9-1"},
                                                              {"9-5", "general", "10-1"},
                                                              {"10-5", "golem_ancestral", "11-1"},
                                                              {"11-5", "carceleros", "12-1"},
                                                              {"12-5", "campanero", "13-1"},
                                                              {"13-5", "primero", ""}};
    for (const auto& [id, boss, below] : chambers) {
        SCOPED_TRACE(id);
        const Level* level = d.level(id);
        if (level == nullptr) continue;
        ASSERT_FALSE(level->doors.empty());
        // The first door in map order is the one that counts. Adding another door ahead of it in
        // the level would change which one this is.
        EXPECT_EQ(level->doors.front().closedBy, boss);
        if (below[0] != '\0') {
            // The last door to the level below is the one that has to wait for the boss.
            const Door* down = lastDoorTo(*level, below);
            ASSERT_NE(down, nullptr);
            EXPECT_EQ(down->boss, boss);
            EXPECT_EQ(down->targetSpawn, "entrada");
        }
        ASSERT_NE(level->findSpawn("entrada"), nullptr);
    }
    // Each floor's first cauldron waits for the guardian above it.
    const std::vector<std::array<const char*, 2>> cauldrons = {
        {"4-1", "reina_esporal"}, {"5-1", "coloso"},           {"6-1", "maestro_armero"},
        {"7-1", "barquero"},      {"8-1", "tejedora"},         {"9-1", "archivero"},
        {"10-1", "general"},      {"11-1", "golem_ancestral"}, {"12-1", "carceleros"},
        {"13-1", "campanero"}};
    for (const auto& [id, boss] : cauldrons) {
        const Level* level = d.level(id);
        if (level == nullptr) continue;
        // Exactly one, because the next line looks at the first and a second would leave it open
        // which one is meant.
        ASSERT_EQ(level->cauldrons.size(), 1u) << id;
        EXPECT_EQ(level->cauldrons.front().boss, boss) << id;
    }
}

bool opaque(TileKind kind) {
    // Breakable walls count as rock here, as the player finds them unbroken. False walls,
    // platforms and liquid do not. The space beyond the left and right edges reads as solid and so
    // counts too.
    return kind == TileKind::Solid || kind == TileKind::Breakable;
}

// Aren can be in the cell (water included) and the cell below holds him up.
bool standsOnGround(const Level& level, int x, int y) {
    // A cell of water over rock passes, a hazard cell does not. In the last row the cell below is
    // outside the map and reads as empty, so nothing stands there.
    const TileKind here = level.kindAt(x, y);
    const TileKind below = level.kindAt(x, y + 1);
    return !opaque(here) && here != TileKind::Hazard && (opaque(below) || below == TileKind::Platform);
}

// What hangs from the ceiling, and what floats or swims; everything else walks.
bool hangs(EnemyBehavior behavior) {
    return behavior == EnemyBehavior::Bat || behavior == EnemyBehavior::Spider ||
           behavior == EnemyBehavior::Weaver || behavior == EnemyBehavior::Creeper;
}
// These need no footing. Leeches are listed here as well, but the placement test asks about them
// first, as they have to be in liquid.
bool floats(EnemyBehavior behavior) {
    return behavior == EnemyBehavior::Wisp || behavior == EnemyBehavior::Moth ||
           behavior == EnemyBehavior::Leech || behavior == EnemyBehavior::Ferryman ||
           behavior == EnemyBehavior::Heart;
}

// Each door, chest, cauldron, note and spawn is where Aren can stand and press
// Up; walkers stand on ground, hangers hang under rock, swimmers are in water.
TEST(ShippedDeepLevels, EverythingStandsWhereItCanBeUsed) {
    const Deep& d = deep();
    for (const ShippedFile& f : d.files) {
        const Level& level = f.level;
        SCOPED_TRACE(f.displayName);
        for (const SpawnPoint& spawn : level.spawns)
            EXPECT_TRUE(standsOnGround(level, spawn.x, spawn.y)) << "spawn " << spawn.name;
        for (const Door& door : level.doors) {
            EXPECT_TRUE(standsOnGround(level, door.x, door.y)) << describeDoor(door);
            // The cell above the door must be free as well, since its picture covers both.
            EXPECT_FALSE(opaque(level.kindAt(door.x, door.y - 1)))
                << describeDoor(door) << ": drawn two cells high";
            EXPECT_NE(level.kindAt(door.x, door.y), TileKind::Liquid) << describeDoor(door);
        }
        for (const Chest& chest : level.chests) {
            EXPECT_TRUE(standsOnGround(level, chest.x, chest.y)) << describeChest(chest);
            EXPECT_NE(level.kindAt(chest.x, chest.y), TileKind::Liquid) << describeChest(chest);
        }
        for (const Cauldron& cauldron : level.cauldrons)
            EXPECT_TRUE(standsOnGround(level, cauldron.x, cauldron.y)) << cauldron.name;
        for (const NotePlacement& note : level.notes)
            EXPECT_TRUE(standsOnGround(level, note.x, note.y)) << note.noteId;
        for (const Placement& enemy : level.enemies) {
            const auto type = d.content.enemies.find(enemy.sprite);
            // Stops the test on an unknown enemy, because the lines below read through the
            // iterator.
            ASSERT_NE(type, d.content.enemies.end()) << enemy.sprite;
            const EnemyBehavior behavior = type->second.comportamiento;
            const std::string where = enemy.sprite + " at " + cellText(enemy.x, enemy.y);
            EXPECT_FALSE(opaque(level.kindAt(enemy.x, enemy.y))) << where;
            // A body wider or taller than its cell must not start in the rock beside it.
            const Box body = Enemy(enemy.sprite, type->second, enemy.x, enemy.y, 0.0).box;
            // The last pixel is one less than the edge: a body 16 wide at x = 32 ends at 47 and
            // covers cell 2 alone, not cell 3 beside it.
            for (int y = cellOf(body.y); y <= cellOf(body.y + body.h - 1); ++y)
                for (int x = cellOf(body.x); x <= cellOf(body.x + body.w - 1); ++x)
                    EXPECT_FALSE(opaque(level.kindAt(x, y)))
                        << where << " reaches into the rock at " << cellText(x, y);
            // Hangers are asked first, then leeches, and whatever does not float is left as a
            // walker. Other floaters have no rule beyond starting outside the rock.
            if (hangs(behavior)) {
                EXPECT_TRUE(opaque(level.kindAt(enemy.x, enemy.y - 1)))
                    << where << " has no rock to hang from";
            } else if (behavior == EnemyBehavior::Leech) {
                EXPECT_EQ(level.kindAt(enemy.x, enemy.y), TileKind::Liquid) << where;
            } else if (!floats(behavior)) {
                EXPECT_TRUE(standsOnGround(level, enemy.x, enemy.y)) << where;
            }
        }
    }
}

// Going through a door puts Aren beside the door that leads back.
TEST(ShippedDeepLevels, EveryDoorArrivesBesideTheDoorBack) {
    const Deep& d = deep();
    // Farther than this, the way back would no longer be plainly at hand after stepping through.
    constexpr int kBeside = 3; // cells
    for (const ShippedFile& f : d.files) {
        for (const Door& door : f.level.doors) {
            // Doors up to zone 3 and those to "fin" lead to levels that are not loaded here, so
            // there is nothing to compare with.
            if (!isDeepId(door.targetLevel)) continue;
            SCOPED_TRACE(f.displayName + " " + describeDoor(door));
            const Level* target = d.level(door.targetLevel);
            if (target == nullptr) continue; // reported by EveryPlannedLevelIsShipped
            const SpawnPoint* arrival = target->findSpawn(door.targetSpawn);
            ASSERT_NE(arrival, nullptr);
            // The door back has to be in the arrival's row, 1 to 3 cells away. With the door at x
            // = 4 an arrival at 6 is fine, one at 4 would stand on the door itself, and one at 8
            // is 4 cells off.
            const bool beside =
                std::any_of(target->doors.begin(), target->doors.end(), [&](const Door& back) {
                    const int apart = std::abs(back.x - arrival->x);
                    return back.targetLevel == f.level.id && back.y == arrival->y && apart > 0 &&
                           apart <= kBeside;
                });
            EXPECT_TRUE(beside) << "arrives at " << cellText(arrival->x, arrival->y);
        }
    }
}

// Nothing in the cells on the straight line between two cells stops a body.
bool openBetween(const Level& level, int ax, int ay, int bx, int by) {
    // Two samples to a cell along the longer side, rounded to the nearest cell. From (2, 4) to (5,
    // 4) that makes 6 steps, and x is tried at 2.5, 3, 3.5, 4 and 4.5. The exact ends are left
    // out, and two equal cells give no steps and count as open.
    const int steps = std::max(std::abs(bx - ax), std::abs(by - ay)) * 2;
    for (int i = 1; i < steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const int x = static_cast<int>(std::lround(static_cast<float>(ax) + t * static_cast<float>(bx - ax)));
        const int y = static_cast<int>(std::lround(static_cast<float>(ay) + t * static_cast<float>(by - ay)));
        if (opaque(level.kindAt(x, y))) return false;
    }
    return true;
}

// Aren coming through a door, or rising again at a cauldron, gets a moment
// before anything is on him: no enemy stands within a few open cells of the
// spot, and a standing guard is not so close that his arrival wakes it.
TEST(ShippedDeepLevels, ArrivalsAreQuiet) {
    const Deep& d = deep();
    constexpr int kQuietCells = 5; // about half a second of a charge
    constexpr int kQuietRows = 2;
    constexpr int kGuardMargin = 2;                         // cells beyond a guard's wake range
    constexpr int kBellGuardCells = 1;                      // the bell's sleepers wake only when touched
    std::set<std::pair<std::string, std::string>> arrivals; // (level, spawn)
    for (const ShippedFile& f : d.files) {
        // Spawns that no loaded door or cauldron leads to are not in this set and are skipped
        // below, as nobody appears there. Targets outside the loaded levels go in too, but match
        // no level of the loop.
        for (const Door& door : f.level.doors) arrivals.emplace(door.targetLevel, door.targetSpawn);
        for (const Cauldron& cauldron : f.level.cauldrons) arrivals.emplace(f.level.id, cauldron.name);
    }
    for (const ShippedFile& f : d.files) {
        const Level& level = f.level;
        for (const SpawnPoint& spawn : level.spawns) {
            if (!arrivals.contains({level.id, spawn.name})) continue;
            for (const Placement& enemy : level.enemies) {
                const auto type = d.content.enemies.find(enemy.sprite);
                ASSERT_NE(type, d.content.enemies.end()) << enemy.sprite;
                if (!type->second.jefe.empty()) continue; // guardians wake by their own rule
                const EnemyBehavior behavior = type->second.comportamiento;
                // The distance depends on who waits. A guard in a level with `guardia` 3 needs 3 +
                // 2 = 5 cells; a range of 2.5 is rounded up to 3 first. In a bell level without
                // `guardia` a guard may be 2 cells away, except a Lookout, which is held to the
                // usual 5 like everyone else.
                int quiet = kQuietCells;
                if (isGuardKind(behavior) && level.guardia > 0)
                    quiet = static_cast<int>(std::ceil(level.guardia)) + kGuardMargin;
                else if (isGuardKind(behavior) && level.campana && behavior != EnemyBehavior::Lookout)
                    quiet = kBellGuardCells;
                const int dx = std::abs(enemy.x - spawn.x);
                const int dy = std::abs(enemy.y - spawn.y);
                // Being out of range on one axis is enough. An enemy 3 rows above is left alone
                // even when it is in the same column.
                if (dx > quiet || dy > kQuietRows) continue;
                // Within range only a wall between the two saves the placement, so the line from
                // the spawn to the enemy must meet rock.
                EXPECT_FALSE(openBetween(level, spawn.x, spawn.y, enemy.x, enemy.y))
                    << f.displayName << ": " << enemy.sprite << " at " << cellText(enemy.x, enemy.y) << " is "
                    << dx << " cells from '" << spawn.name << "' at " << cellText(spawn.x, spawn.y);
            }
        }
    }
}

// A guardian's chamber holds its one fight and nothing else of a boss; the
// other levels hold no boss at all.
TEST(ShippedDeepLevels, BossFightsOnlyInTheirChambers) {
    const Deep& d = deep();
    // The expected boss of each chamber. Levels that are missing here must hold none, so a new
    // boss level needs its entry.
    const std::map<std::string, std::string> bossOf = {
        {"4-5", "coloso"},     {"5-5", "maestro_armero"}, {"6-5", "barquero"},         {"7-5", "tejedora"},
        {"8-5", "archivero"},  {"9-5", "general"},        {"10-5", "golem_ancestral"}, {"11-5", "carceleros"},
        {"12-5", "campanero"}, {"13-5", "primero"},       {"14-1", "corazon_hueco"}};
    for (const ShippedFile& f : d.files) {
        // Groups are collected, not enemies: 11-5 places carceleros and carceleros_oxido, and they
        // pass as one fight if both name the same group. Enemies with an empty `jefe` leave the
        // set alone, so helpers may stand in a chamber.
        std::set<std::string> groups;
        for (const Placement& enemy : f.level.enemies) {
            const auto type = d.content.enemies.find(enemy.sprite);
            if (type != d.content.enemies.end() && !type->second.jefe.empty())
                groups.insert(type->second.jefe);
        }
        const auto boss = bossOf.find(f.level.id);
        EXPECT_EQ(groups,
                  boss == bossOf.end() ? std::set<std::string>{} : std::set<std::string>{boss->second})
            << f.displayName;
    }
}

// The chests that wake a guardian (the last such chest is the one the game
// looks at) and what lies under them.
TEST(ShippedDeepLevels, NailChestsWakeTheirGuardians) {
    const Deep& d = deep();
    // Goes through all the chests and keeps the last that wakes someone; null means the level has
    // none.
    const auto lastWaking = [](const Level& level) {
        const Chest* found = nullptr;
        for (const Chest& chest : level.chests)
            if (!chest.wakes.empty()) found = &chest;
        return found;
    };
    // Level, boss and the weapon in the chest. The empty weapon of 8-5 is checked as well: that
    // chest must hold no weapon, and the plan gives it an object instead.
    const std::vector<std::array<const char*, 3>> waking = {{"4-5", "coloso", "mangual"},
                                                            {"5-5", "maestro_armero", "sin_mella"},
                                                            {"7-5", "tejedora", "ballesta_seda"},
                                                            {"8-5", "archivero", ""},
                                                            {"11-5", "carceleros", "cadena"}};
    for (const auto& [id, boss, weapon] : waking) {
        SCOPED_TRACE(id);
        const Level* level = d.level(id);
        if (level == nullptr) continue;
        const Chest* chest = lastWaking(*level);
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->wakes, boss);
        EXPECT_EQ(chest->weapon, weapon);
        bool bossPlaced = false;
        // The chest wakes a boss by name, so that boss must also be placed in the same level or
        // there would be no one to wake.
        for (const Placement& enemy : level->enemies) bossPlaced = bossPlaced || enemy.sprite == boss;
        EXPECT_TRUE(bossPlaced);
    }

    // The Weaver's silk floor gives way under her chest in her second stage.
    if (const Level* nest = d.level("7-5")) {
        const Chest* chest = lastWaking(*nest);
        ASSERT_NE(chest, nullptr);
        // The cell right below the chest, which has to be solid for the chest to stand and carry
        // the boss's name in `cae`.
        const TileDef& under = nest->defAt(chest->x, chest->y + 1);
        EXPECT_EQ(under.kind, TileKind::Solid);
        EXPECT_EQ(under.cae, "tejedora");
    }
    // The Master's presses wait for his second stage.
    if (const Level* forge = d.level("5-5")) {
        int presses = 0;
        // Presses tied to the boss are counted, those without a boss are not; one is enough.
        for (const Trap& trap : forge->traps)
            if (trap.kind == TrapKind::Press && trap.boss == "maestro_armero") ++presses;
        EXPECT_GE(presses, 1);
    }
    // The Archivist puts out his chamber's lanterns.
    if (const Level* archive = d.level("8-5")) {
        int lanterns = 0;
        // All four conditions have to hold for a lantern to count. The light can be compared
        // exactly, because 60 has an exact float value.
        for (const Placement& deco : archive->decos)
            if (deco.sprite == "farol" && deco.lantern && deco.extinguishedBy == "archivero" &&
                deco.light == 60.0f)
                ++lanterns;
        EXPECT_GE(lanterns, 2);
    }
    // The weapons room: taking the spear wakes the guardians standing there.
    if (const Level* weapons = d.level("4-3")) {
        bool guarded = false;
        for (const Chest& chest : weapons->chests)
            guarded = guarded || (chest.guarded && chest.weapon == "lanza");
        EXPECT_TRUE(guarded);
        EXPECT_NE(weapons->findSpawn("entrada"), nullptr);
    }
}

// Coming back after a death in a guardian's chamber: a guardian whose chest was
// taken is awake at once and its door back is sealed, so the arrival spot must
// be out of its reach and out of sight of everything on the approach. Aren
// stands idle at "entrada" with every waking chest already opened.
TEST(ShippedDeepLevels, TheArrivalBeforeAnAwakeGuardianIsQuiet) {
    GameContent content;
    Lines errors;
    // The room needs the complete content with its own level list, which the partly filled content
    // of `deep` does not offer, so this test loads it afresh.
    loadGameContent(test::assetsDir(), content, errors);
    constexpr double kFrame = 1.0 / 60.0;
    // 20 seconds at 60 ticks each, 1200 updates: time enough for a guardian that can reach the
    // spot to strike.
    constexpr int kIdleFrames = 20 * 60;
    for (const char* id : {"4-5", "5-5", "7-5", "8-5", "11-5"}) {
        SCOPED_TRACE(id);
        const Level* level = content.findLevel(id);
        ASSERT_NE(level, nullptr);
        WorldMemory memory;
        // Opened chests are remembered as "level:x:y", so one at (12, 9) of 4-5 would be
        // "4-5:12:9". The text must have just the form the room looks up; otherwise the chest
        // counts as closed and the guardian sleeps on.
        for (const Chest& chest : level->chests)
            if (!chest.wakes.empty())
                memory.chests.insert(std::string(id) + ":" + std::to_string(chest.x) + ":" +
                                     std::to_string(chest.y));
        Room room;
        // The memory is filled before the room is entered, so that the room finds the chest taken
        // from the start. The stats follow, so the player begins the wait at full health.
        room.enter(content, *level, "entrada", memory);
        room.player.restoreStats(content.combatTuning);
        const ActionState idle;
        for (int i = 0; i < kIdleFrames; ++i) room.update(kFrame, idle);
        // Checked along with the health because an unhurt player proves nothing if the guardian
        // never woke.
        EXPECT_TRUE(room.bossBar().has_value()) << "the guardian is not awake";
        EXPECT_EQ(room.player.health, room.player.maxHealth());
    }
}

TEST(ShippedDeepLevels, TheFerryCrossesForItsToll) {
    const Level* level = deep().level("6-5");
    if (level == nullptr) GTEST_SKIP() << "6-5 not shipped yet";
    const Door* lastToll = nullptr;
    const Door* firstToll = nullptr;
    // The plan compares doors sorted, so it cannot see their order. This loop can, and it takes
    // note of the first and the last door that asks a toll.
    for (const Door& door : level->doors) {
        if (door.toll.empty()) continue;
        if (firstToll == nullptr) firstToll = &door;
        lastToll = &door;
    }
    ASSERT_NE(lastToll, nullptr);
    // The jetty is the last toll door; the boat back comes before it.
    EXPECT_EQ(describeDoor(*lastToll), "6-5:otra_orilla peaje=barquero");
    EXPECT_EQ(describeDoor(*firstToll), "6-5:embarcadero peaje=barquero");
    EXPECT_NE(level->findSpawn("otra_orilla"), nullptr);
    EXPECT_NE(level->findSpawn("embarcadero"), nullptr);
    // The way down to the Nest stays open: paying spares the fight.
    const Door* down = firstDoorTo(*level, "7-1");
    ASSERT_NE(down, nullptr);
    // An empty boss means the door does not wait for the ferryman's defeat, unlike the ways down
    // in the other chambers.
    EXPECT_EQ(down->boss, "");
}

TEST(ShippedDeepLevels, HeaderLinesOfTheLaterFloors) {
    const Deep& d = deep();
    // The darkness grows with each level of the Nest, from 0.6 to 0.85. The values are read from
    // text, so they are compared with a small tolerance.
    const std::map<std::string, float> darkness = {
        {"7-1", 0.6f}, {"7-2", 0.7f}, {"7-3", 0.75f}, {"7-4", 0.8f}, {"7-5", 0.85f}};
    for (const auto& [id, value] : darkness) {
        const Level* level = d.level(id);
        if (level == nullptr) continue;
        EXPECT_NEAR(level->oscuridad, value, 1e-6) << id;
        int ambers = 0;
        // A deco without light does not count, since an unlit lamp would not help in the dark.
        for (const Placement& deco : level->decos)
            if (deco.sprite == "ambar" && deco.light > 0) ++ambers;
        EXPECT_GE(ambers, 1) << id << ": the Nest's rooms have amber lamps";
    }
    for (const char* id : {"12-1", "12-2", "12-3", "12-4", "12-5"}) {
        const Level* level = d.level(id);
        if (level == nullptr) continue;
        EXPECT_TRUE(level->campana) << id;
    }
    // The Throne's guards rise as Aren passes; those of the weapons room wait
    // at their posts for the spear to be taken.
    const std::map<std::string, float> guards = {
        {"4-3", 1.0f}, {"13-1", 3.0f}, {"13-2", 2.0f}, {"13-3", 3.0f}};
    for (const auto& [id, value] : guards) {
        const Level* level = d.level(id);
        if (level == nullptr) continue;
        EXPECT_EQ(level->guardia, value) << id;
    }
    for (const char* id : {"10-5", "14-1"}) {
        const Level* level = d.level(id);
        if (level == nullptr) continue;
        EXPECT_TRUE(level->latido) << id;
    }
    // The levers whose places the saves name.
    const std::vector<std::tuple<const char*, int, int>> levers = {{"11-2", 15, 10}, {"11-3", 24, 22}};
    for (const auto& [id, x, y] : levers) {
        const Level* level = d.level(id);
        if (level == nullptr) continue;
        bool found = false;
        for (const Trap& trap : level->traps)
            found = found || (trap.kind == TrapKind::Lever && trap.x == x && trap.y == y);
        EXPECT_TRUE(found) << id << ": lever at " << cellText(x, y);
    }
}

TEST(ShippedDeepLevels, TheThroneTheLocksAndTheEndings) {
    const Deep& d = deep();
    if (const Level* locks = d.level("13-4")) {
        // Sorting and comparing with 1 to 10 checks the count, the range and that no number is
        // used twice, all at once.
        std::vector<int> nails;
        for (const Placement& deco : locks->decos)
            if (deco.nail > 0) {
                nails.push_back(deco.nail);
                EXPECT_EQ(deco.sprite, "cerradura");
            }
        std::sort(nails.begin(), nails.end());
        EXPECT_EQ(nails, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
    if (const Level* throne = d.level("13-5")) {
        int staffs = 0;
        for (const Placement& deco : throne->decos)
            if (deco.sprite == "baston") ++staffs;
        EXPECT_EQ(staffs, 1);
        // The plan names this one door back; a second one would offer a way out of the last
        // chamber.
        ASSERT_EQ(throne->doors.size(), 1u);
    }
    if (const Level* heart = d.level("14-1")) {
        const Door* exit = firstDoorTo(*heart, "fin");
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->targetSpawn, "epilogo_a");
        EXPECT_EQ(exit->boss, "corazon_hueco");
        // The shaft is tall enough for the Heart's whole rise.
        const auto type = d.content.enemies.find("corazon_hueco");
        // The sizes and the rise used below are read from this type, so the test cannot go on
        // without it.
        ASSERT_NE(type, d.content.enemies.end());
        const EnemyType& corazon = type->second;
        int hearts = 0;
        for (const Placement& enemy : heart->enemies) {
            if (enemy.sprite != "corazon_hueco") continue;
            ++hearts;
            // The rise is measured in cells: from row 20 with a rise of 12 the Heart ends at row
            // 8. A negative row would carry it out of the top of the map.
            EXPECT_GE(static_cast<float>(enemy.y) - corazon.subida, 0.0f);
            // At the top of its rise some footing lies within nail reach (24 px
            // round its box) and above the rubble, which stops 32 px under it.
            const float risenY = static_cast<float>(enemy.y) * 16.0f - 16.0f * corazon.subida;
            // The box is centred on its cell and then grown by 24 px on each side, hence 48 more
            // in width and height. A body 32 wide begins (16 - 32) / 2 = 8 px left of its cell,
            // and the reach another 24 px further left.
            const Box reach{static_cast<float>(enemy.x) * 16.0f + (16.0f - corazon.caja_ancho) * 0.5f - 24.0f,
                            risenY - 24.0f, corazon.caja_ancho + 48.0f, corazon.caja_alto + 48.0f};
            const float rubbleTop = risenY + corazon.caja_alto + 32.0f;
            bool footing = false;
            for (int y = 0; y < heart->height; ++y)
                for (int x = 0; x < heart->width; ++x) {
                    // A player's body of 8 by 14 px standing in the middle of the cell with its
                    // feet on the cell's lower edge: in cell (3, 5) it covers x 52 to 60 and y 82
                    // to 96.
                    const Box body{static_cast<float>(x) * 16.0f + 4.0f,
                                   static_cast<float>(y + 1) * 16.0f - 14.0f, 8.0f, 14.0f};
                    // All three must hold in the same cell: ground to stand on, the Heart within
                    // reach, and the body's middle above the rubble.
                    footing = footing || (standsOnGround(*heart, x, y) && overlaps(body, reach) &&
                                          body.y + body.h * 0.5f < rubbleTop);
                }
            EXPECT_TRUE(footing) << "nowhere to stand beside the risen Heart";
        }
        // Without this count a level with no Heart would pass, because the checks above would not
        // run at all.
        EXPECT_EQ(hearts, 1);
    }
    if (const Level* stair = d.level("14-2")) {
        const Door* exit = firstDoorTo(*stair, "fin");
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->targetSpawn, "epilogo_b");
        EXPECT_EQ(exit->boss, "");
        // The stair is walked without a fight, in keeping with its exit, which waits for no boss.
        EXPECT_TRUE(stair->enemies.empty());
        EXPECT_GE(stair->notes.size(), 2u);
    }
}

// The ids of the deep levels from the names of their files, known before
// any file is read, so that the slow tests are made one per level: ctest
// then spreads them over the cores and none of them runs for minutes.
std::vector<std::string> deepLevelIds() {
    // Only names are looked at here. If a file's header gives another id than its name, the test
    // made for it fails later, when `level()` finds nothing under that id.
    std::vector<std::string> ids;
    for (const std::string& id : test::shippedLevelIds())
        if (isDeepId(id)) ids.push_back(id);
    return ids;
}

// One instance per level id. The parsed levels still come from the shared `deep()`, so running
// several of these in one process loads the files once.
class ShippedDeepLevel : public ::testing::TestWithParam<std::string> {
protected:
    // The level of the parameter; null, and a failure, when no file parsed as it.
    const Level* level() const {
        // The failure is an EXPECT because the ASSERT macros cannot be used in a function that
        // returns a value. The test would run on after it, so each caller checks for null and
        // returns.
        const Level* found = deep().level(GetParam());
        EXPECT_NE(found, nullptr) << "no level " << GetParam();
        return found;
    }
};

INSTANTIATE_TEST_SUITE_P(Deep, ShippedDeepLevel, ::testing::ValuesIn(deepLevelIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold letters, digits and underscores only, so an id
                             // with its dash cannot be used as it stands.
                             return test::levelTestName(info.param);
                         });

// Every chest, note, door and secret is reached from every spawn that should
// reach it, with only what the level's header grants.
TEST_P(ShippedDeepLevel, EverythingCanBeReached) {
    const Level* shipped = level();
    if (shipped == nullptr) return;
    EXPECT_EQ(reachProblems(deep().content, *shipped), Lines{});
}

// Every enemy is placed where Aren, with everything the game ever gives him,
// can get at it: a walker has him within a couple of cells of its post, and
// what flies or hangs has him within its sight. One no one can get to is a
// fight the level promises and never holds.
TEST_P(ShippedDeepLevel, EveryEnemyCanBeMetWithTheWholeKit) {
    const Level* shipped = level();
    if (shipped == nullptr) return;
    const Deep& d = deep();
    constexpr int kWalkerReach = 2; // cells: a blow or a lunge
    // A copy, because the abilities are switched on in it and the shared level must stay as
    // shipped.
    Level level = *shipped;
    // All four at once, whatever the header says: double jump and dash in the sequences, the
    // harpoon if some weapon has the hook, and the quake-only walls gone.
    level.impulso = level.paso = level.arpon = level.sismo = true;
    std::uint32_t mask = 0;
    for (const Trap& trap : level.traps)
        if (trap.kind == TrapKind::Lever && trap.startOpen) mask |= 1u << (trap.group & 31);
    GatedExplorer explorer{&d.content, &level, mask, {}};
    Grid all{level.width,
             std::vector<std::uint8_t>(
                 static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height), 0)};
    for (const SpawnPoint& spawn : level.spawns) {
        // Every reachable cell is wanted here, so the sweep is told never to stop early.
        const Grid grid = explorer.explore(spawn, [](const Grid&) { return false; });
        for (std::size_t c = 0; c < grid.cells.size(); ++c)
            if (grid.cells[c] != 0) all.cells[c] = 1;
    }
    for (const Placement& enemy : level.enemies) {
        const auto type = d.content.enemies.find(enemy.sprite);
        if (type == d.content.enemies.end()) continue; // reported by EverythingStandsWhereItCanBeUsed
        if (!type->second.jefe.empty()) continue;      // guardians come to Aren in their chambers
        const EnemyBehavior behavior = type->second.comportamiento;
        // For those that fly or hang the sight in pixels is cut to whole cells: 120 / 16 = 7.5
        // gives 7. It does not go below the walkers' 2 cells, so a short-sighted one is judged
        // like a walker.
        const int reach = hangs(behavior) || floats(behavior)
                              ? std::max(kWalkerReach, static_cast<int>(type->second.vision / 16.0f))
                              : kWalkerReach;
        bool met = false;
        // Searches the square around the enemy for a reached cell with no rock between the two.
        // Both loops carry `!met`, so they stop at the first hit.
        for (int y = enemy.y - reach; y <= enemy.y + reach && !met; ++y)
            for (int x = enemy.x - reach; x <= enemy.x + reach && !met; ++x)
                met = all.reached(x, y) && openBetween(level, x, y, enemy.x, enemy.y);
        EXPECT_TRUE(met) << enemy.sprite << " at " << cellText(enemy.x, enemy.y)
                         << " is out of everyone's reach";
    }
}

// A wheel empties its cistern for good if Aren wants it so: with any one
// water group drained, every chest, note, door and secret is still reached,
// so a drained basin never leaves him at its bottom.
TEST_P(ShippedDeepLevel, ADrainedCisternTrapsNoOne) {
    const Level* shipped = level();
    if (shipped == nullptr) return;
    // A set, so two wheels on the same water group are tested once. A level without wheels has
    // nothing to drain and passes.
    std::set<std::int32_t> groups;
    for (const Trap& trap : shipped->traps)
        if (trap.kind == TrapKind::Wheel) groups.insert(trap.group);
    for (const std::int32_t group : groups) {
        // A fresh copy for each group, so exactly one group is empty at a time while the others
        // keep their water.
        Level copy = *shipped;
        for (int y = 0; y < copy.height; ++y)
            for (int x = 0; x < copy.width; ++x)
                if (copy.defAt(x, y).kind == TileKind::Liquid && copy.defAt(x, y).liquidGroup == group)
                    copy.clearCell(x, y);
        EXPECT_EQ(reachProblems(deep().content, copy), Lines{}) << "without water group " << group;
    }
}

// The barracks' spike trenches run under arches two rows high, where a double
// jump cannot carry Aren across: without the dash their doors are out of reach.
class TheBarracksTrenches : public ::testing::TestWithParam<const char*> {};

TEST_P(TheBarracksTrenches, NeedTheDash) {
    const Level* level = deep().level(GetParam());
    if (level == nullptr) GTEST_SKIP() << GetParam() << " not shipped yet";
    // Only the dash is taken away; the other abilities remain. If a route without it existed, the
    // problem list would be empty and this test would fail.
    Level without = *level;
    without.paso = false;
    // Any problem line satisfies this, be it for a door, a chest, a note or a secret.
    EXPECT_NE(reachProblems(deep().content, without), Lines{})
        << GetParam() << " is crossed without the dash";
}

// The ids are fixed here instead of being read from the folder, so a level that is not there yet
// is skipped by the test itself.
INSTANTIATE_TEST_SUITE_P(Deep, TheBarracksTrenches, ::testing::Values("9-1", "9-2", "9-3", "9-4"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return test::levelTestName(info.param);
                         });

// The whole assets folder through the game's loader: no line about these
// levels, no note of their zones left unplaced, the ending levels present.
// Lines that wait on other people's work are left out: music not composed
// yet, and doors up to levels of the first zones not drawn yet.
TEST(ShippedDeepLevels, TheContentLoaderFindsNothingWrongWithThem) {
    // Loaded apart from `deep()`, because this test is about the lines of the game's own loader,
    // which also checks levels and notes against each other.
    GameContent content;
    Lines errors;
    loadGameContent(test::assetsDir(), content, errors);
    const Deep& d = deep();
    Lines wrong;
    for (const std::string& line : errors) {
        // A line is ours if it reports a missing ending level or starts with one of our files. The
        // colon after the name keeps it from matching a longer name with the same beginning.
        bool mine = line.starts_with("falta el nivel del final");
        for (const ShippedFile& f : d.files) mine = mine || line.starts_with(f.displayName + ":");
        if (line.starts_with("data/notas.cfg:") &&
            line.find("no está en ningún nivel") != std::string::npos) {
            // Lines about unplaced notes start with the notes file, not with a level, so the
            // note's id is taken from between the brackets: "[orden_armas]" gives "orden_armas".
            // The note's zone then decides whether the line is ours.
            const std::size_t open = line.find('[');
            const std::size_t close = line.find(']', open);
            const NoteDef* note = d.content.notes.find(line.substr(open + 1, close - open - 1));
            mine = note != nullptr && note->zona >= kFirstZone && note->zona <= kLastZone;
        }
        // Skipped whichever level it names, and before `mine` is looked at, so missing music fails
        // nothing here.
        if (line.find(": la música '") != std::string::npos && line.ends_with("' no existe en audio/musica"))
            continue;
        // The target id is read from between the quotes: a door to '3-4' gives zone 3 and the line
        // is passed over. A door to a missing level of zones 4 to 14 stays a failure.
        const std::size_t target = line.find("la puerta lleva al nivel '");
        if (target != std::string::npos) {
            const std::size_t start = target + std::string_view("la puerta lleva al nivel '").size();
            const std::string id = line.substr(start, line.find('\'', start) - start);
            if (!isDeepId(id)) continue;
        }
        if (mine) wrong.push_back(line);
    }
    // The lines that are left are printed in full when this fails.
    EXPECT_EQ(wrong, Lines{});
}

} // namespace
} // namespace velmor
