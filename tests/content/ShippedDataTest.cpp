// The fifteen shipped data files: each loads with its loader without a single
// error line, holds every id the game and its self test ask for, and keeps the
// numbers inside the bounds the levels and the scripted cases are drawn for.
#include "content/Alchemy.h"
#include "content/CombatTuning.h"
#include "content/EnemyType.h"
#include "content/Items.h"
#include "content/MagicTuning.h"
#include "content/Notes.h"
#include "content/PlayerTuning.h"
#include "content/ProgressionTuning.h"
#include "content/Staffs.h"
#include "content/StatusTuning.h"
#include "content/Zones.h"
#include "graphics/Text.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {
namespace {

// Pixels per level cell; reaches below are written as a number of cells times this, so three rows
// come to 48 px.
constexpr float kCell = 16.0f;
// Slack for the frame-by-frame integration of a jump against its closed form.
constexpr float kJumpSlack = 4.0f;

// Everything loaded once for the whole suite; each file keeps its own error lines.
struct Shipped {
    // Keyed by the bare file name. The entry is made before the loader runs, so a file that gave
    // no error lines still has an empty list here.
    std::map<std::string, std::vector<std::string>> errors; // file -> error lines
    // Holds the same keys as errors: what each loader returned, which filesLoaded reads before a
    // test touches a table.
    std::map<std::string, bool> loaded;
    PlayerTuning player;
    CombatTuning combat;
    ProgressionTuning progression;
    MagicTuning magic;
    StatusTuning status;
    ZoneMap zones;
    WeaponMap weapons;
    PotionMap potions;
    KeyItemMap keyItems;
    SpellMap spells;
    StaffMap staffs;
    IngredientMap ingredients;
    RecipeMap recipes;
    EnemyTypeMap enemies;
    NoteBook notes;

    // Loads run in the order written, and two of them read a table filled by an earlier one:
    // staffs need the spells, recipes need the ingredients. Moving either above its source would
    // hand it an empty table.
    Shipped() {
        const auto dir = test::assetsDir() / "data";
        // Gives each loader the real path, a shorter name such as "data/armas.cfg", and that
        // file's own list of error lines. One failed load does not stop the rest, so a single run
        // reports on all the files.
        auto run = [&](const std::string& file, auto&& load) {
            std::vector<std::string>& lines = errors[file];
            loaded[file] = load(dir / file, "data/" + file, lines);
        };
        // The error list must be taken as auto&. A plain auto would copy it, and the lines the
        // loader adds would vanish with the copy.
        run("jugador.cfg", [&](auto p, auto n, auto& e) { return loadPlayerTuning(p, n, player, e); });
        run("combate.cfg", [&](auto p, auto n, auto& e) { return loadCombatTuning(p, n, combat, e); });
        run("progresion.cfg",
            [&](auto p, auto n, auto& e) { return loadProgressionTuning(p, n, progression, e); });
        run("magia.cfg", [&](auto p, auto n, auto& e) { return loadMagicTuning(p, n, magic, e); });
        run("estados.cfg", [&](auto p, auto n, auto& e) { return loadStatusTuning(p, n, status, e); });
        run("zonas.cfg", [&](auto p, auto n, auto& e) { return loadZoneNames(p, n, zones, e); });
        run("armas.cfg", [&](auto p, auto n, auto& e) { return loadWeapons(p, n, weapons, e); });
        run("pociones.cfg", [&](auto p, auto n, auto& e) { return loadPotions(p, n, potions, e); });
        run("objetos.cfg", [&](auto p, auto n, auto& e) { return loadKeyItems(p, n, keyItems, e); });
        run("hechizos.cfg", [&](auto p, auto n, auto& e) { return loadSpells(p, n, spells, e); });
        // Takes the spell table as input, so it has to stay below the hechizos.cfg load.
        run("bastones.cfg", [&](auto p, auto n, auto& e) { return loadStaffs(p, n, spells, staffs, e); });
        run("ingredientes.cfg",
            [&](auto p, auto n, auto& e) { return loadIngredients(p, n, ingredients, e); });
        // Takes the ingredient table as input, so it has to stay below the ingredientes.cfg load.
        run("recetas.cfg",
            [&](auto p, auto n, auto& e) { return loadRecipes(p, n, ingredients, recipes, e); });
        run("enemigos.cfg", [&](auto p, auto n, auto& e) { return loadEnemyTypes(p, n, enemies, e); });
        run("notas.cfg", [&](auto p, auto n, auto& e) { return loadNotes(p, n, notes, e); });
    }
};

// The static is built on the first call, whichever test makes it, so running a single test still
// loads all the files. Being const, it cannot carry changes from one test into the next.
const Shipped& shipped() {
    static const Shipped data;
    return data;
}

// True when every named file loaded; the tests that read a table stop early
// rather than look up entries of a table left empty by a failed load.
::testing::AssertionResult filesLoaded(std::initializer_list<const char*> files) {
    // Stops at the first file that failed. The lookup with at throws on a name the constructor did
    // not register, so a misspelt file name fails the test instead of passing unnoticed.
    for (const char* file : files) {
        if (!shipped().loaded.at(file)) return ::testing::AssertionFailure() << file << " did not load";
    }
    return ::testing::AssertionSuccess();
}

// Peak height of a body thrown straight up, v² / 2g, in pixels. Speed 300 under gravity 800 gives
// 90000 / 1600 = 56.25. Gravity must not be zero.
float jumpHeight(float speed, float gravity) {
    return speed * speed / (2.0f * gravity);
}

TEST(ShippedData, EveryFileLoadsWithoutAnErrorLine) {
    const Shipped& s = shipped();
    // Both maps are keyed by file name, so a load that is dropped, or two that share a name,
    // changes this count. Adding a data file means raising it.
    ASSERT_EQ(s.loaded.size(), 15u);
    for (const auto& [file, ok] : s.loaded) {
        const std::vector<std::string>& lines = s.errors.at(file);
        EXPECT_TRUE(ok) << file;
        // Checked apart from the result, so a loader that returns true but still leaves lines
        // fails here too.
        EXPECT_TRUE(lines.empty()) << file << " gave " << lines.size() << " error lines";
        // Each line becomes a failure of its own, so the loader's own words show up in the test
        // output.
        for (const std::string& line : lines) ADD_FAILURE() << line;
    }
}

// The levels are drawn for these reaches: a ledge three rows up is a plain
// jump, four rows need the air jump, a four-row pillar stops a plain jump, and
// a five-cell spike pit needs the wind step.
TEST(ShippedData, JumpsAndDashesReachWhatTheLevelsAreDrawnFor) {
    ASSERT_TRUE(filesLoaded({"jugador.cfg", "magia.cfg"}));
    const PlayerTuning& p = shipped().player;
    const MagicTuning& m = shipped().magic;
    // Gravity divides everything below, so the test stops here if it is zero or negative.
    ASSERT_GT(p.gravedad, 0.0f);
    const float jump = jumpHeight(p.velocidad_salto, p.gravedad);
    // With the slack this asks for more than 52 px, and the next check for less than 60, so the
    // plain jump has an 8 px window.
    EXPECT_GT(jump, 3 * kCell + kJumpSlack) << "a ledge three rows up is out of reach";
    EXPECT_LT(jump, 4 * kCell - kJumpSlack) << "a ledge four rows up needs no air jump";

    // The two heights add up because the air jump is taken at the very top of the first one, its
    // best case. The sum has to pass 68 px.
    const float airJump = jump + jumpHeight(m.impulso_velocidad, p.gravedad);
    EXPECT_GT(airJump, 4 * kCell + kJumpSlack) << "the air jump does not reach four rows";

    // Feet may sink 8 px into a spike cell before it hurts; the box (8 wide)
    // must travel from overhanging the near edge to overhanging the far one.
    const float pit = 5 * kCell - 8.0f;
    // Time to the top of the jump, where gravity has used up the starting speed.
    const float rise = p.velocidad_salto / p.gravedad;
    // Time to drop from the top to 8 px below the take-off height, since the feet may sink that
    // far into the spikes. A 56 px jump under gravity 800 gives sqrt(128 / 800) = 0.4 s.
    const float fall = std::sqrt(2.0f * (jump + 8.0f) / p.gravedad);
    // Assumes full walking speed for the whole flight, which is the longest a walking jump can
    // carry.
    const float runningJump = p.velocidad_caminar * (rise + fall);
    // Each margin makes its check stricter: the running jump must stay under 70 px, and the wind
    // step must cover more than 76. A step of speed 400 for 0.2 s covers 80 and passes.
    EXPECT_LT(runningJump, pit - 2.0f) << "a running jump crosses a five-cell pit";
    EXPECT_GT(m.paso_velocidad * m.paso_duracion, pit + kJumpSlack) << "the wind step does not cross the pit";
}

// The abilities unlock in the order the story gives them, and not all at once,
// so a new character has the gust and nothing else.
TEST(ShippedData, AbilitiesUnlockOneAfterAnother) {
    ASSERT_TRUE(filesLoaded({"magia.cfg", "progresion.cfg"}));
    const MagicTuning& m = shipped().magic;
    const ProgressionTuning& pr = shipped().progression;
    // The tuning values are floats, so those meant as whole numbers are rounded before they are
    // compared.
    EXPECT_EQ(std::lround(m.rafaga_nivel), 1);
    // From here the levels must rise strictly from one ability to the next, with the last still
    // within the level cap. In whole levels the lowest fit is 2, 3, 4 and 5, so the cap cannot go
    // below 5.
    EXPECT_GT(m.impulso_nivel, 1.0f);
    EXPECT_LT(m.impulso_nivel, m.flecha_viento_nivel);
    EXPECT_LT(m.flecha_viento_nivel, m.torbellino_nivel);
    EXPECT_LT(m.torbellino_nivel, m.paso_nivel);
    EXPECT_LE(m.paso_nivel, pr.nivel_maximo);
    // A gust costs what a short wait gives back, or a fight drains for good.
    EXPECT_LE(std::lround(m.rafaga_coste), 3);
    // Casting again as soon as the recharge ends has to come before regeneration starts, so steady
    // casting gets no energy back.
    EXPECT_GT(m.regeneracion_espera, m.rafaga_recarga) << "energy comes back between two gusts";
    // Defence at the cap absorbs a two-point hit down to the one-point floor.
    const float points = (pr.nivel_maximo - 1) * pr.puntos_por_nivel;
    EXPECT_GE(points * pr.defensa_por_punto, 1.0f);
}

TEST(ShippedData, VitalsLeaveRoomForHazardsPotionsAndTheFerry) {
    ASSERT_TRUE(filesLoaded({"combate.cfg", "estados.cfg", "pociones.cfg"}));
    const Shipped& s = shipped();
    const CombatTuning& c = s.combat;
    const long health = std::lround(c.vida_maxima);
    EXPECT_GE(std::lround(c.flechas_maximas), 10) << "the ferryman asks for 10 arrows";
    EXPECT_GT(health, std::lround(c.danio_pinchos));
    // Full health must outlast two drowning ticks with something left.
    EXPECT_GT(health, 2 * std::lround(c.ahogo_danio));
    EXPECT_GT(c.ahogo_intervalo, 0.25f) << "drowning ticks come one at a time";
    EXPECT_GT(c.caida_altura_extra, 0.0f);
    EXPECT_GT(c.debilidad_multiplica, 1.0f);
    EXPECT_LT(c.resistencia_multiplica, 1.0f);
    // Poison never kills, but a minute of it must bring full health down to 1.
    EXPECT_GE(60.0f / s.status.veneno_cada * s.status.veneno_danio, static_cast<float>(health - 1));

    // Looked up with find so that a missing potion stops at the assertions below with a clear
    // failure. The pointers reach into the shared static data, which outlives the test.
    const PotionDef* green = nullptr;
    const PotionDef* blue = nullptr;
    if (auto it = s.potions.find("pocion_verde"); it != s.potions.end()) green = &it->second;
    if (auto it = s.potions.find("pocion_azul"); it != s.potions.end()) blue = &it->second;
    ASSERT_NE(green, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_LT(std::lround(green->cantidad), health) << "a green potion's worth of damage kills";
    // The two extra seconds are a margin, so drinking the potion is clearly better than holding
    // one's breath.
    EXPECT_GT(blue->duracion, c.aire + 2.0f) << "the blue potion runs out before the air would";
}

TEST(ShippedData, ZonesHaveTheirNamesAndFloors) {
    ASSERT_TRUE(filesLoaded({"zonas.cfg"}));
    const ZoneMap& zones = shipped().zones;
    // Zone number to name and floor. Zones 1, 2, 3 and 14 share floor 0; zones 4 to 13 have one
    // floor each, the zone number less 3.
    const std::map<int, std::pair<std::string, int>> expected = {
        {1, {"Las Raíces", 0}}, {2, {"Las Grutas", 0}},     {3, {"Las Galerías", 0}},
        {4, {"El Osario", 1}},  {5, {"La Forja", 2}},       {6, {"El Aljibe", 3}},
        {7, {"El Nido", 4}},    {8, {"El Archivo", 5}},     {9, {"Los Cuarteles", 6}},
        {10, {"El Jardín", 7}}, {11, {"Las Celdas", 8}},    {12, {"El Campanario", 9}},
        {13, {"El Trono", 10}}, {14, {"La Raíz Hueca", 0}},
    };
    // Equal sizes, with each expected zone found below, also rule out a zone that is not in the
    // list.
    ASSERT_EQ(zones.size(), expected.size());
    for (const auto& [zone, want] : expected) {
        const auto it = zones.find(zone);
        ASSERT_NE(it, zones.end()) << "zona " << zone;
        EXPECT_EQ(it->second.nombre, want.first);
        EXPECT_EQ(it->second.piso, want.second) << it->second.nombre;
        // The result is the text the font cannot draw, and empty when all of it can be. Comparing
        // with "" makes the failure print the offending character.
        EXPECT_EQ(firstUndrawable(it->second.nombre), "") << it->second.nombre;
    }
}

TEST(ShippedData, WeaponsAreThereWithTheTraitsTheirRoomsNeed) {
    ASSERT_TRUE(filesLoaded({"armas.cfg"}));
    const WeaponMap& w = shipped().weapons;
    // What a weapon must match: its id in armas.cfg, its kind, and the floor of the seal nail it
    // carries, with 0 for none.
    struct Want {
        const char* id;
        WeaponKind kind;
        int nail;
    };
    // A minimum, not the full list: the size is not compared, so new weapons can be added without
    // touching it.
    const Want wanted[] = {
        {"espada_corta", WeaponKind::Melee, 0},  {"arco", WeaponKind::Ranged, 0},
        {"espada_hierro", WeaponKind::Melee, 0}, {"hacha", WeaponKind::Melee, 0},
        {"lanza", WeaponKind::Melee, 0},         {"mangual", WeaponKind::Melee, 1},
        {"sin_mella", WeaponKind::Melee, 2},     {"ballesta", WeaponKind::Ranged, 0},
        {"arpon", WeaponKind::Ranged, 0},        {"ballesta_seda", WeaponKind::Ranged, 4},
        {"cadena", WeaponKind::Melee, 8},        {"badajo", WeaponKind::Melee, 9},
    };
    for (const Want& want : wanted) {
        const auto it = w.find(want.id);
        // Stops the test on a missing weapon. Every id read with at further down is in the list,
        // so those lookups cannot throw once this loop has passed.
        ASSERT_NE(it, w.end()) << want.id;
        EXPECT_EQ(it->second.tipo, want.kind) << want.id;
        EXPECT_EQ(it->second.clavo, want.nail) << want.id;
    }
    // The baseline: the iron sword must beat it in both reach and damage.
    const WeaponStats& sword = w.at("espada_corta");
    EXPECT_GT(w.at("espada_hierro").alcance, sword.alcance);
    EXPECT_GT(w.at("espada_hierro").danio_1, sword.danio_1);
    EXPECT_GT(w.at("lanza").pogo, 100.0f) << "the spear does not bounce off what it hits";
    EXPECT_TRUE(w.at("mangual").circular);
    EXPECT_TRUE(w.at("mangual").desarma);
    EXPECT_EQ(w.at("sin_mella").golpes, 4);
    EXPECT_TRUE(w.at("sin_mella").rompe_escudos);
    // From the body centre its swing must reach a foe two cells ahead (26 px).
    EXPECT_GT(w.at("sin_mella").alcance, 26.0f);
    EXPECT_TRUE(w.at("hacha").rompe_escudos);
    EXPECT_GE(w.at("cadena").alcance, 40.0f);
    EXPECT_TRUE(w.at("cadena").desarma);
    EXPECT_GT(w.at("badajo").onda, 0.0f);
    EXPECT_TRUE(w.at("badajo").desarma) << "the clapper's wave copies desarma from it";
    EXPECT_TRUE(w.at("arpon").gancho);
    EXPECT_GT(w.at("ballesta_seda").ralentiza, 0.0f);
    EXPECT_GE(std::lround(w.at("ballesta").perfora), 1);
    // The counterpart of the harpoon check: the plain bow must not have the hook as well.
    EXPECT_FALSE(w.at("arco").gancho);
    // Runs over the whole table, so weapons outside the list above have their texts checked too.
    for (const auto& [id, weapon] : w) {
        EXPECT_EQ(firstUndrawable(weapon.nombre + weapon.descripcion), "") << id;
    }
}

TEST(ShippedData, PotionsHaveTheirEffects) {
    ASSERT_TRUE(filesLoaded({"pociones.cfg"}));
    const PotionMap& p = shipped().potions;
    const std::map<std::string, PotionEffect> wanted = {
        {"pocion_verde", PotionEffect::Regenerate},   {"pocion_roja", PotionEffect::Fury},
        {"pocion_azul", PotionEffect::Breathe},       {"pocion_turquesa", PotionEffect::Energy},
        {"pocion_naranja", PotionEffect::Immobilize}, {"pocion_negra", PotionEffect::Chance},
        {"pocion_morada", PotionEffect::Cure},        {"pocion_amarilla", PotionEffect::Awaken},
        {"pocion_gris", PotionEffect::Sight},         {"pocion_blanca", PotionEffect::Courage},
    };
    // Extra potions are allowed here, but their texts go unchecked because the loop follows the
    // wanted list.
    for (const auto& [id, effect] : wanted) {
        const auto it = p.find(id);
        ASSERT_NE(it, p.end()) << id;
        EXPECT_EQ(it->second.efecto, effect) << id;
        EXPECT_EQ(firstUndrawable(it->second.nombre + it->second.descripcion), "") << id;
    }
    EXPECT_GT(p.at("pocion_roja").fuerza, 1.0f);
}

// Names and descriptions that the inventory, the cauldron and the spell slots
// draw with the bitmap font.
TEST(ShippedData, ShownNamesUseOnlyTheFontsCharacters) {
    ASSERT_TRUE(filesLoaded({"objetos.cfg", "ingredientes.cfg", "hechizos.cfg"}));
    const Shipped& s = shipped();
    for (const auto& [id, item] : s.keyItems) {
        EXPECT_EQ(firstUndrawable(item.nombre + item.descripcion), "") << id;
    }
    for (const auto& [id, ingredient] : s.ingredients) {
        EXPECT_EQ(firstUndrawable(ingredient.nombre + ingredient.descripcion), "") << id;
    }
    for (const auto& [id, spell] : s.spells) {
        EXPECT_EQ(firstUndrawable(spell.conjuro + spell.descripcion), "") << id;
    }
}

// One nail per floor I to IX among weapons and key items, none twice; floor X
// is the knot of the staff, which no item carries.
TEST(ShippedData, OneSealNailPerFloorOneToNine) {
    ASSERT_TRUE(filesLoaded({"armas.cfg", "objetos.cfg"}));
    const Shipped& s = shipped();
    // Floor to the ids of everything that carries its nail, gathered from both tables so that a
    // weapon and a key item claiming the same floor are caught.
    std::map<int, std::vector<std::string>> byFloor;
    for (const auto& [id, w] : s.weapons) {
        if (w.clavo > 0) byFloor[w.clavo].push_back(id);
    }
    for (const auto& [id, item] : s.keyItems) {
        if (item.clavo > 0) byFloor[item.clavo].push_back(id);
    }
    for (int floor = 1; floor <= 9; ++floor) {
        // Indexing adds an empty list for a floor without a nail, so a gap shows as size 0 and a
        // duplicate as 2 or more. The loop ends at 9, which leaves the count for floor 10 below
        // unaffected.
        EXPECT_EQ(byFloor[floor].size(), 1u) << "piso " << floor;
    }
    EXPECT_EQ(byFloor.count(10), 0u) << "the tenth nail is the staff's knot";
    // Pins floors 5, 6 and 7, as the weapon test pins 1, 2, 4, 8 and 9; floor 3 is held by the
    // count above alone. The zeros make sure those items carry no nail.
    const std::map<std::string, int> keyNails = {
        {"rodela", 6},       {"baston_hierro", 5}, {"cetro_ambar", 7},
        {"baston_roble", 0}, {"baston_sauce", 0},  {"receta_morada", 0},
    };
    for (const auto& [id, nail] : keyNails) {
        const auto it = s.keyItems.find(id);
        ASSERT_NE(it, s.keyItems.end()) << id;
        EXPECT_EQ(it->second.clavo, nail) << id;
    }
}

TEST(ShippedData, EveryStaffIsAKeyItemWithItsTwoSpells) {
    ASSERT_TRUE(filesLoaded({"objetos.cfg", "hechizos.cfg", "bastones.cfg"}));
    const Shipped& s = shipped();
    const std::map<std::string, std::pair<std::string, std::string>> wanted = {
        {"baston_roble", {"Globus ignis", "Murus terrae"}},
        {"baston_sauce", {"Flumen aquae", "Ictus fulminis"}},
        {"baston_hierro", {"Hasta glacialis", "Nebula vaporis"}},
        {"cetro_ambar", {"Terrae motus", "Pluvia acida"}},
    };
    // With every wanted staff found below, this also rules out a fifth one.
    ASSERT_EQ(s.staffs.size(), wanted.size());
    for (const auto& [id, spells] : wanted) {
        const auto staff = s.staffs.find(id);
        ASSERT_NE(staff, s.staffs.end()) << id;
        EXPECT_EQ(s.keyItems.count(id), 1u) << id << " is no key item";
        // A staff stores spell ids, so each is followed into the spell table before the spoken
        // words are compared.
        const auto first = s.spells.find(staff->second.hechizo_1);
        const auto second = s.spells.find(staff->second.hechizo_2);
        ASSERT_NE(first, s.spells.end()) << id;
        ASSERT_NE(second, s.spells.end()) << id;
        EXPECT_EQ(first->second.conjuro, spells.first);
        EXPECT_EQ(second->second.conjuro, spells.second);
    }
    // The ids are fixed as well as the words: these three are the keys that the lookups at the end
    // of the test use.
    EXPECT_EQ(s.staffs.at("baston_roble").hechizo_1, "globus_ignis");
    EXPECT_EQ(s.staffs.at("baston_roble").hechizo_2, "murus_terrae");
    EXPECT_EQ(s.staffs.at("baston_sauce").hechizo_2, "ictus_fulminis");
    // Murus terrae raises a wall at least two cells high; the lightning jumps on.
    EXPECT_GE(std::lround(s.spells.at("murus_terrae").alto), 2);
    EXPECT_GE(std::lround(s.spells.at("ictus_fulminis").saltos), 1);
    EXPECT_EQ(s.spells.at("globus_ignis").elemento, DamageType::Fire);
}

TEST(ShippedData, ThePurpleRecipeIsTaughtOnlyByItsRecipeItem) {
    ASSERT_TRUE(filesLoaded({"pociones.cfg", "objetos.cfg", "recetas.cfg"}));
    const Shipped& s = shipped();
    const auto recipe = s.recipes.find("pocion_morada");
    ASSERT_NE(recipe, s.recipes.end());
    EXPECT_EQ(recipe->second.receta, "receta_morada");
    // Vectors compare in order, so the recipe must list the spores before the sap, not just hold
    // the same amounts.
    const std::vector<std::pair<std::string, int>> needs = {{"esporas", 2}, {"savia_roble", 1}};
    EXPECT_EQ(recipe->second.ingredientes, needs);
    EXPECT_EQ(recipe->second.cantidad, 1);
    // The recipe loader is given the ingredient table but neither potions nor key items, so this
    // loop checks that each recipe brews a known potion and is taught by a real item.
    for (const auto& [potion, other] : s.recipes) {
        if (potion != "pocion_morada") {
            EXPECT_NE(other.receta, "receta_morada") << potion;
        }
        EXPECT_EQ(s.potions.count(potion), 1u) << potion;
        EXPECT_EQ(s.keyItems.count(other.receta), 1u) << other.receta;
    }
}

TEST(ShippedData, EveryEnemyTheGameNamesIsThere) {
    ASSERT_TRUE(filesLoaded({"enemigos.cfg"}));
    const EnemyTypeMap& e = shipped().enemies;
    const char* const ids[] = {
        "slime_verde",
        "slime_amarillo",
        "slime_azul",
        "slime_rojo",
        "murcielago",
        "trol",
        "hongo_esporero",
        "sapo_acido",
        "zombi",
        "zombi_micotico",
        "esqueleto",
        "esqueleto_escudero",
        "esqueleto_arquero",
        "fuego_fatuo",
        "tocon_mimico",
        "acorazado",
        "herrero",
        "polilla_ceniza",
        "sanguijuela",
        "anguila",
        "ahogado",
        "arana",
        "cria_arana",
        "huevo",
        "gusano",
        "escarabajo",
        "escriba",
        "lancero",
        "portaestandarte",
        "tamborilero",
        "esqueleto_elite",
        "golem_musgo",
        "enredadera",
        "slime_devorador",
        "vena",
        "carcelero",
        "preso",
        "zombi_hinchado",
        "vigia",
        "ballestero",
        "farolero",
        "raiz_ojos",
        "reina_esporal",
        "amalgama",
        "amalgama_roja",
        "coloso",
        "maestro_armero",
        "brazo_armero",
        "barquero",
        "tejedora",
        "archivero",
        "general",
        "golem_ancestral",
        "carceleros",
        "carceleros_oxido",
        "campanero",
        "primero",
        "corazon_hueco",
    };
    // An expectation rather than an assertion, so one run names every missing enemy. Types outside
    // the list are allowed.
    for (const char* id : ids) EXPECT_EQ(e.count(id), 1u) << id;
}

TEST(ShippedData, EveryBehaviourHasAnEnemyType) {
    ASSERT_TRUE(filesLoaded({"enemigos.cfg"}));
    // Behaviours as numbers, each kept once however many enemies share it.
    std::set<int> used;
    for (const auto& [id, type] : shipped().enemies) used.insert(static_cast<int>(type.comportamiento));
    // Relies on the behaviours being numbered from 0 without gaps. One added within kBehaviorCount
    // fails here until some enemy in enemigos.cfg uses it.
    for (int b = 0; b < kBehaviorCount; ++b) {
        EXPECT_EQ(used.count(b), 1u) << behaviorKeyword(static_cast<EnemyBehavior>(b));
    }
}

// The bosses that doors, chests and cauldrons wait for are boss types, and the
// members of their fights name them.
TEST(ShippedData, BossesAndTheirFights) {
    ASSERT_TRUE(filesLoaded({"enemigos.cfg"}));
    const EnemyTypeMap& e = shipped().enemies;
    const char* const bosses[] = {
        "amalgama",   "trol",      "reina_esporal", "coloso",       "maestro_armero",
        "barquero",   "tejedora",  "archivero",     "general",      "golem_ancestral",
        "carceleros", "campanero", "primero",       "corazon_hueco"};
    for (const char* id : bosses) {
        const auto it = e.find(id);
        ASSERT_NE(it, e.end()) << id;
        EXPECT_FALSE(it->second.nombre_jefe.empty()) << id;
        // A boss names itself as the head of its fight; the helpers checked below name another
        // type instead.
        EXPECT_EQ(it->second.jefe, id);
        EXPECT_EQ(firstUndrawable(it->second.nombre_jefe), "") << id;
    }
    const auto& amalgam = e.at("amalgama");
    EXPECT_EQ(amalgam.fragmentos.size(), 4u);
    // Stays false both when the red fragment is missing from the list and when it is there with
    // another behaviour, so one check covers the two.
    bool redHeals = false;
    for (const std::string& f : amalgam.fragmentos) {
        if (f == "amalgama_roja") redHeals = e.at(f).comportamiento == EnemyBehavior::Healer;
    }
    EXPECT_TRUE(redHeals) << "the red fragment heals the others";
    EXPECT_EQ(e.at("carceleros_oxido").jefe, "carceleros");
    // It shares the jailers' fight but has no title of its own. Giving it one would also make the
    // diary test ask for an entry triggered by it.
    EXPECT_TRUE(e.at("carceleros_oxido").nombre_jefe.empty());
    EXPECT_EQ(e.at("brazo_armero").jefe, "maestro_armero");
    EXPECT_EQ(e.at("maestro_armero").invocar, "brazo_armero");
    EXPECT_EQ(e.at("reina_esporal").invocar, "zombi_micotico");
    EXPECT_EQ(e.at("golem_ancestral").invocar, "vena");
    // This is the id of a note, the same one the diary test looks up in notas.cfg.
    EXPECT_EQ(e.at("archivero").borra, "orden_maestra");
}

// Weaknesses, drops and rebuilds that fights and rooms rely on.
TEST(ShippedData, EnemyTraitsTheRoomsRelyOn) {
    ASSERT_TRUE(filesLoaded({"enemigos.cfg", "combate.cfg", "pociones.cfg", "ingredientes.cfg"}));
    const Shipped& s = shipped();
    const EnemyTypeMap& e = s.enemies;
    const float weak = s.combat.debilidad_multiplica;
    const float resist = s.combat.resistencia_multiplica;
    // The factor must be exactly one of the two multipliers passed in, or 1 when the type is
    // neither weak nor resistant. The acid toad below shows the last two cases with water and
    // slash.
    EXPECT_EQ(e.at("zombi").damageFactor(DamageType::Fire, weak, resist), weak);
    EXPECT_EQ(e.at("slime_amarillo").damageFactor(DamageType::Lightning, weak, resist), weak);
    EXPECT_EQ(e.at("sapo_acido").damageFactor(DamageType::Water, weak, resist), resist);
    EXPECT_EQ(e.at("sapo_acido").damageFactor(DamageType::Slash, weak, resist), 1.0f);
    EXPECT_EQ(e.at("tejedora").damageFactor(DamageType::Slash, weak, resist), 1.0f);

    EXPECT_EQ(e.at("hongo_esporero").dropIngredient, "esporas");
    // The slime names another enemy type as its offspring, and that type has to be in the same
    // table.
    EXPECT_EQ(e.count(e.at("slime_azul").crias), 1u);
    EXPECT_EQ(s.potions.count(e.at("tocon_mimico").premio), 1u);
    EXPECT_EQ(e.at("huevo").invocar, "cria_arana");
    EXPECT_EQ(std::lround(e.at("esqueleto").rearmes), 1);
    EXPECT_GT(e.at("esqueleto").rearmar, 0.0f);
    EXPECT_EQ(std::lround(e.at("esqueleto_elite").rearmes), 2);
    EXPECT_TRUE(e.at("zombi_micotico").hasCloud);
    EXPECT_EQ(e.at("zombi_micotico").nube, Status::Poison);
    EXPECT_EQ(e.at("zombi_hinchado").nube, Status::Acid);
    EXPECT_EQ(e.at("polilla_ceniza").nube, Status::Blind);
    // A slime that falls on spikes lives to bounce off them.
    EXPECT_GT(e.at("slime_rojo").vida, s.combat.enemigo_danio_pinchos);
    // Every drop names an ingredient and every reward a potion.
    for (const auto& [id, type] : e) {
        // An empty name means no drop and is skipped. The enemy loader is given neither
        // ingredients nor potions, so names that point into those files are checked here.
        if (!type.dropIngredient.empty()) {
            EXPECT_EQ(s.ingredients.count(type.dropIngredient), 1u) << id;
        }
        if (!type.premio.empty()) {
            EXPECT_EQ(s.potions.count(type.premio), 1u) << id;
        }
    }
}

// The cauldrons of the content map; each one writes a diary entry.
const char* const kCauldrons[] = {
    "caldero_grutas",     "caldero_umbral",  "caldero_reina",  "caldero_osario", "caldero_fosas",
    "caldero_forja",      "caldero_filos",   "caldero_aljibe", "caldero_nido",   "caldero_archivo",
    "caldero_cuarteles",  "caldero_jardin",  "caldero_marana", "caldero_celdas", "caldero_dormidos",
    "caldero_campanario", "caldero_rellano", "caldero_trono",
};

TEST(ShippedData, TheOrderAndTheDiaryAreWritten) {
    ASSERT_TRUE(filesLoaded({"notas.cfg", "enemigos.cfg"}));
    const Shipped& s = shipped();
    // This lookup gives a pointer, null when the note is missing, so each one is asserted before
    // it is read.
    const NoteDef* order = s.notes.find("orden_maestra");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->voice, NoteVoice::Order);
    EXPECT_EQ(order->requiere, "glosario_cronista");
    const NoteDef* glossary = s.notes.find("glosario_cronista");
    ASSERT_NE(glossary, nullptr);
    // Zone 5 is La Forja in the zone table.
    EXPECT_EQ(glossary->zona, 5) << "the glossary lies in the forge's blade store";
    const NoteDef* diary = s.notes.find("diario_orden_maestra");
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(diary->voice, NoteVoice::Aren);
    // Triggers are written as a kind, a colon and an id; this one names the order checked above.
    EXPECT_EQ(diary->al, "nota:orden_maestra");

    for (const auto& [id, type] : s.enemies) {
        // A type without a boss name, such as a helper in someone else's fight, needs no diary
        // entry.
        if (type.nombre_jefe.empty()) continue;
        // Exactly one: a boss without an entry fails, and so do two entries for the same boss.
        EXPECT_EQ(s.notes.triggeredBy("jefe:" + id).size(), 1u) << "no diary entry for " << id;
    }
    for (const char* cauldron : kCauldrons) {
        // The ids already start with "caldero_", so a full trigger reads "caldero:caldero_forja".
        EXPECT_EQ(s.notes.triggeredBy(std::string("caldero:") + cauldron).size(), 1u) << cauldron;
    }
}

TEST(ShippedData, NotesAreWrittenInTheFontAndTheirZones) {
    ASSERT_TRUE(filesLoaded({"notas.cfg", "enemigos.cfg", "zonas.cfg"}));
    const Shipped& s = shipped();
    for (const NoteDef& note : s.notes.notes) {
        for (const std::string& page : note.paginas) {
            EXPECT_EQ(firstUndrawable(page), "") << note.id << ": " << page;
        }
        EXPECT_EQ(firstUndrawable(note.titulo + note.firma), "") << note.id;
        // The note loader does not receive the zone table, so a note placed in an unknown zone is
        // caught here.
        EXPECT_EQ(s.zones.count(note.zona), 1u) << note.id;
        // Orders stay in the old letters until the glossary is read.
        if (note.voice == NoteVoice::Order) {
            EXPECT_EQ(note.requiere, "glosario_cronista") << note.id;
        }
        // From here on only diary entries matter; notes in other voices skip the trigger check.
        if (note.voice != NoteVoice::Aren) continue;
        // A diary trigger names a real boss, note or cauldron of the map.
        const std::string_view al = note.al;
        if (al.starts_with("jefe:")) {
            // Both this prefix and "nota:" are five characters long, so substr(5) leaves the bare
            // id. A prefix of another length needs its own offset.
            EXPECT_EQ(s.enemies.count(al.substr(5)), 1u) << note.id;
        } else if (al.starts_with("nota:")) {
            EXPECT_NE(s.notes.find(al.substr(5)), nullptr) << note.id;
        } else {
            // Whatever has neither prefix must match a cauldron in full, so a misspelt kind or an
            // entry with no trigger fails here. The previous test checks the other direction, that
            // each cauldron has its entry.
            bool known = false;
            for (const char* cauldron : kCauldrons) known = known || al == std::string("caldero:") + cauldron;
            EXPECT_TRUE(known) << note.id << ": " << al;
        }
    }
}

} // namespace
} // namespace velmor
