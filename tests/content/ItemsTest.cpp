/*
 * Feeds small config texts to the loaders of weapons, potions and key items and compares the
 * resulting maps and error lines with what is expected. section() builds the text from shared key
 * lists plus the changes of a case; a helper for each loader writes it to a file, seeds the output
 * map with an entry "anterior", loads, and hands back flag, errors and map together. The seeded
 * entry tells the outcomes apart: a good load replaces the map and it is gone, a refused load
 * leaves it as the sole entry. Expected errors carry line and column, so the order and number of
 * keys in the shared lists matter.
 */
#include "content/Items.h"

#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;
using Keys = std::vector<std::pair<std::string, std::string>>;

// Compared by content with the std::string values in section(), so no fixture can use this text as
// a real value.
constexpr const char* kRemove = "<quitar>";

// "[id]" then the base keys with the changes applied: a change of a base key
// replaces its line in place (kRemove drops it); any other change is appended
// in order. Keys of the base are on lines 2, 3, ... of the section.
std::string section(const std::string& id, Keys base, const Keys& changes = {}) {
    // Each change is looked up in the list as it has grown so far, so a second change of the same
    // new key overwrites the first. The result therefore holds no key twice unless the base did; a
    // text with a repeated key has to be put together by hand.
    for (const auto& [key, value] : changes) {
        bool replaced = false;
        for (auto& line : base) {
            if (line.first == key) {
                line.second = value;
                replaced = true;
            }
        }
        // A kRemove for a key the base lacks also lands here and is skipped when the text is
        // written, so it has no effect.
        if (!replaced) base.emplace_back(key, value);
    }
    std::string text = "[" + id + "]\n";
    for (const auto& [key, value] : base)
        if (value != kRemove) text += key + " = " + value + "\n";
    return text;
}

const Keys kSwordKeys = {
    {"tipo", "cuerpo"},
    {"nombre", "Espada corta"},
    {"descripcion", "Ligera y rápida."},
    {"danio_1", "1"},
    {"danio_2", "1.5"},
    {"danio_3", "2"},
    {"duracion", "0.3"},
    {"activo_desde", "0.05"},
    {"activo_hasta", "0.2"},
    {"ventana_combo", "0.25"},
    {"pausa_final", "0.15"},
    {"alcance", "18"},
    {"alto", "14"},
    {"empuje", "90"},
    {"movimiento", "0.4"},
    {"tajo", "tajo_corto"},
};

const Keys kBowKeys = {
    {"tipo", "distancia"}, {"nombre", "Arco"},   {"descripcion", "Dispara flechas."},
    {"danio", "2"},        {"velocidad", "300"}, {"gravedad", "12"},
    {"recarga", "0.4"},    {"empuje", "40"},     {"perfora", "1"},
};

// The two weapons every file needs, after whatever is tested.
std::string withStartingWeapons(const std::string& first) {
    return first + section("espada_corta", kSwordKeys) + section("arco", kBowKeys);
}

// Outcome of one load. The map is kept after a failure too, since the tests check that a refused
// file left it alone.
struct Loaded {
    bool ok = false;
    Lines errors;
    WeaponMap weapons;
};

Loaded loadWeaponText(const std::string& text) {
    Loaded result;
    // The id "anterior" appears in no test text, so finding it after the load means that the map
    // was not replaced.
    result.weapons.emplace("anterior", WeaponStats{});
    // The path to read and the name to show are separate arguments. The expected messages begin
    // with the short name, whatever path writeFile returns.
    result.ok =
        loadWeapons(test::writeFile("data/armas.cfg", text), "data/armas.cfg", result.weapons, result.errors);
    return result;
}

// With the starting pair alone, members that the text doesn't set show their defaults: golpes 3,
// danio_4 0, clavo 0, alcance_gancho 7. Floats are compared exactly, so "0.3" in the text has to
// become the same float as the literal 0.3f.
TEST(Weapons, StartingPairLoadsWithEveryMember) {
    const Loaded r = loadWeaponText(withStartingWeapons(""));
    // Stops the test before at() can throw for an id that was not loaded. The ternary keeps
    // front() from being called on an empty list.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    ASSERT_EQ(r.weapons.size(), 2u) << "the previous content is replaced";
    const WeaponStats& sword = r.weapons.at("espada_corta");
    EXPECT_EQ(sword.id, "espada_corta");
    EXPECT_EQ(sword.nombre, "Espada corta");
    EXPECT_EQ(sword.descripcion, "Ligera y rápida.");
    EXPECT_EQ(sword.tipo, WeaponKind::Melee);
    EXPECT_EQ(sword.golpes, 3);
    EXPECT_EQ(sword.danio_1, 1.0f);
    EXPECT_EQ(sword.danio_2, 1.5f);
    EXPECT_EQ(sword.danio_3, 2.0f);
    EXPECT_EQ(sword.danio_4, 0.0f);
    EXPECT_EQ(sword.duracion, 0.3f);
    EXPECT_EQ(sword.activo_desde, 0.05f);
    EXPECT_EQ(sword.activo_hasta, 0.2f);
    EXPECT_EQ(sword.ventana_combo, 0.25f);
    EXPECT_EQ(sword.pausa_final, 0.15f);
    EXPECT_EQ(sword.alcance, 18.0f);
    EXPECT_EQ(sword.alto, 14.0f);
    EXPECT_EQ(sword.empuje, 90.0f);
    // The same key goes to a different member by kind: the sword's 90 stays in empuje and leaves
    // this at 0, while the bow's 40 arrives here and leaves empuje at 0.
    EXPECT_EQ(sword.shotKnockback, 0.0f);
    EXPECT_EQ(sword.movimiento, 0.4f);
    EXPECT_EQ(sword.tajo, "tajo_corto");
    EXPECT_EQ(sword.tipo_danio, DamageType::Slash);
    EXPECT_FALSE(sword.circular || sword.desarma || sword.rompe_escudos || sword.gancho);
    EXPECT_EQ(sword.clavo, 0);
    EXPECT_EQ(sword.alcance_gancho, 7);

    const WeaponStats& bow = r.weapons.at("arco");
    EXPECT_EQ(bow.tipo, WeaponKind::Ranged);
    EXPECT_EQ(bow.danio, 2.0f);
    EXPECT_EQ(bow.velocidad, 300.0f);
    EXPECT_EQ(bow.gravedad, 12.0f);
    EXPECT_EQ(bow.recarga, 0.4f);
    EXPECT_EQ(bow.shotKnockback, 40.0f);
    EXPECT_EQ(bow.empuje, 0.0f) << "a ranged weapon's empuje is the shot's knockback";
    EXPECT_EQ(bow.perfora, 1.0f);
    EXPECT_EQ(bow.tipo_danio, DamageType::Arrow);
    EXPECT_EQ(bow.alcance_gancho, 7);
    // A ranged section may not contain golpes, yet the member still holds its default of 3. Code
    // that wants to know the kind has to look at tipo, not at this.
    EXPECT_EQ(bow.golpes, 3);
    EXPECT_TRUE(bow.tajo.empty());
}

// A section that must load: changes are applied to the bow keys if ranged is set, else to the
// sword keys, and check then looks at the loaded weapon. The label names the variant in a failure.
struct WeaponVariant {
    const char* label;
    bool ranged;
    Keys changes;
    std::function<void(const WeaponStats&)> check;
};

// Covers values that are accepted but converted on the way in, and limits that are still inside
// the range. A switch is a number split at a half, so 0.4 reads as false and 0.6 as true.
// activo_hasta = 0.3 equals duracion and passes, where the refused cases show that 0.31 does not.
TEST(Weapons, OptionalKeysAndConversions) {
    const std::vector<WeaponVariant> variants = {
        {"four hits",
         false,
         {{"golpes", "4"}, {"danio_4", "3"}},
         [](const WeaponStats& w) {
             // golpes = 4 is set together with danio_4, because without that key the section is
             // refused.
             EXPECT_EQ(w.golpes, 4);
             EXPECT_EQ(w.danio_4, 3.0f);
         }},
        {"nail of floor 10", false, {{"clavo", "10"}}, [](const WeaponStats& w) { EXPECT_EQ(w.clavo, 10); }},
        {"clavo 0 is no nail", false, {{"clavo", "0"}}, [](const WeaponStats& w) { EXPECT_EQ(w.clavo, 0); }},
        {"flag below a half",
         false,
         {{"circular", "0.4"}},
         [](const WeaponStats& w) { EXPECT_FALSE(w.circular); }},
        {"flag above a half",
         false,
         {{"circular", "0.6"}},
         [](const WeaponStats& w) { EXPECT_TRUE(w.circular); }},
        {"flags",
         false,
         {{"desarma", "1"}, {"rompe_escudos", "1"}, {"pogo", "200"}, {"onda", "150"}},
         [](const WeaponStats& w) {
             // These two and circular are switches, while pogo and onda keep their numbers, 200
             // and 150. circular is not in the changes and stays false.
             EXPECT_TRUE(w.desarma);
             EXPECT_TRUE(w.rompe_escudos);
             EXPECT_FALSE(w.circular);
             EXPECT_EQ(w.pogo, 200.0f);
             EXPECT_EQ(w.onda, 150.0f);
         }},
        {"hit window ends with the swing",
         false,
         {{"activo_hasta", "0.3"}},
         [](const WeaponStats& w) { EXPECT_EQ(w.activo_hasta, w.duracion); }},
        {"melee damage type",
         false,
         {{"tipo_danio", "fuego"}},
         [](const WeaponStats& w) { EXPECT_EQ(w.tipo_danio, DamageType::Fire); }},
        {"harpoon reach is cut",
         true,
         {{"gancho", "1"}, {"alcance_gancho", "3.7"}},
         [](const WeaponStats& w) {
             // The fraction is dropped, not rounded: 3.7 gives 3, where rounding would give 4.
             EXPECT_TRUE(w.gancho);
             EXPECT_EQ(w.alcance_gancho, 3);
         }},
        {"harpoon reach at its minimum",
         true,
         {{"alcance_gancho", "2"}},
         [](const WeaponStats& w) { EXPECT_EQ(w.alcance_gancho, 2); }},
        {"ranged extras",
         true,
         {{"ralentiza", "0.5"}, {"tipo_danio", "hielo"}, {"clavo", "3"}},
         [](const WeaponStats& w) {
             // tipo_danio replaces the Arrow a bow gets when the key is absent, and clavo is
             // accepted on a ranged weapon just as on a melee one.
             EXPECT_EQ(w.ralentiza, 0.5f);
             EXPECT_EQ(w.tipo_danio, DamageType::Ice);
             EXPECT_EQ(w.clavo, 3);
             EXPECT_FALSE(w.gancho);
         }},
    };
    for (const WeaponVariant& v : variants) {
        SCOPED_TRACE(v.label);
        // The variant is an extra third weapon, so the starting pair stays intact whatever the
        // changes do.
        const Loaded r = loadWeaponText(
            withStartingWeapons(section("prueba", v.ranged ? kBowKeys : kSwordKeys, v.changes)));
        // A failed ASSERT leaves the whole test, so later variants don't run after it; the trace
        // above says which one stopped it.
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        ASSERT_EQ(r.weapons.count("prueba"), 1u);
        v.check(r.weapons.at("prueba"));
    }
}

// A section that must be refused, with the full list of lines it has to produce in their order.
struct RefusedWeapon {
    bool ranged;
    Keys changes;
    Lines errors;
};

// The position tells which check spoke. A value that is no number or lies under its minimum is
// reported at its own line and column, while rules of the whole section and missing keys point at
// the header, 1:1. So golpes = 2 is under the minimum and gives 18:10, but 3.5 and 5 pass it and
// fail the header rule. duracion = 0.04 would also end before activo_hasta = 0.2, yet the expected
// list holds nothing but the line of the key.
TEST(Weapons, RefusedSectionsGiveExactLines) {
    // "prueba" is the first section: its header is line 1, its base keys lines
    // 2 onwards, added keys after them (line 18 for melee, 11 for ranged).
    const std::vector<RefusedWeapon> cases = {
        {false, {{"golpes", "4"}}, {"data/armas.cfg:1:1: [prueba]: con golpes = 4 hace falta danio_4"}},
        {false, {{"golpes", "3.5"}}, {"data/armas.cfg:1:1: [prueba]: golpes = 3 o 4"}},
        {false, {{"golpes", "5"}}, {"data/armas.cfg:1:1: [prueba]: golpes = 3 o 4"}},
        {false, {{"golpes", "1e20"}}, {"data/armas.cfg:1:1: [prueba]: golpes = 3 o 4"}},
        {false, {{"golpes", "2"}}, {"data/armas.cfg:18:10: 'golpes' no puede ser menor que 3 en [prueba]"}},
        {false, {{"clavo", "11"}}, {"data/armas.cfg:1:1: [prueba]: clavo = <piso de 1 a 10>"}},
        {false, {{"clavo", "2.5"}}, {"data/armas.cfg:1:1: [prueba]: clavo = <piso de 1 a 10>"}},
        {false, {{"clavo", "1e20"}}, {"data/armas.cfg:1:1: [prueba]: clavo = <piso de 1 a 10>"}},
        {false, {{"clavo", "-1"}}, {"data/armas.cfg:18:9: 'clavo' no puede ser menor que 0 en [prueba]"}},
        {true, {{"clavo", "10.5"}}, {"data/armas.cfg:1:1: [prueba]: clavo = <piso de 1 a 10>"}},
        {false,
         {{"tipo_danio", "hielx"}},
         {"data/armas.cfg:1:1: [prueba]: tipo_danio 'hielx' no existe (corte, contundente, flecha…)"}},
        {true,
         {{"tipo_danio", "Fuego"}},
         {"data/armas.cfg:1:1: [prueba]: tipo_danio 'Fuego' no existe (corte, contundente, flecha…)"}},
        {false,
         {{"activo_desde", "0.2"}},
         {"data/armas.cfg:1:1: [prueba]: hace falta activo_desde < activo_hasta <= duracion"}},
        {false,
         {{"activo_hasta", "0.31"}},
         {"data/armas.cfg:1:1: [prueba]: hace falta activo_desde < activo_hasta <= duracion"}},
        // The first failing check is the only one reported.
        {false,
         {{"golpes", "5"}, {"clavo", "11"}, {"activo_desde", "0.9"}},
         {"data/armas.cfg:1:1: [prueba]: golpes = 3 o 4"}},
        // Each kind has its own keys.
        {false, {{"velocidad", "100"}}, {"data/armas.cfg:18:1: clave desconocida 'velocidad' en [prueba]"}},
        {true, {{"tajo", "tajo_corto"}}, {"data/armas.cfg:11:1: clave desconocida 'tajo' en [prueba]"}},
        {true, {{"golpes", "3"}}, {"data/armas.cfg:11:1: clave desconocida 'golpes' en [prueba]"}},
        {false, {{"tajo", kRemove}}, {"data/armas.cfg:1:1: falta la clave 'tajo' en [prueba]"}},
        {true,
         {{"perfora", kRemove}, {"nombre", kRemove}},
         {"data/armas.cfg:1:1: falta la clave 'perfora' en [prueba]",
          "data/armas.cfg:1:1: falta la clave 'nombre' en [prueba]"}},
        {true,
         {{"velocidad", "0.5"}},
         {"data/armas.cfg:6:13: 'velocidad' no puede ser menor que 1 en [prueba]"}},
        {true,
         {{"alcance_gancho", "1"}},
         {"data/armas.cfg:11:18: 'alcance_gancho' no puede ser menor que 2 en [prueba]"}},
        {false,
         {{"duracion", "0.04"}},
         {"data/armas.cfg:8:12: 'duracion' no puede ser menor que 0.05 en [prueba]"}},
        {false, {{"nombre", ""}}, {"data/armas.cfg:3:9: valor inválido '' para 'nombre' en [prueba]"}},
        {false, {{"danio_1", "mucho"}}, {"data/armas.cfg:5:11: valor numérico inválido 'mucho' en [prueba]"}},
        {false, {{"danio_1", "inf"}}, {"data/armas.cfg:5:11: valor numérico inválido 'inf' en [prueba]"}},
        // Whole numbers too large to convert.
        {true,
         {{"alcance_gancho", "1e20"}},
         {"data/armas.cfg:11:18: valor numérico inválido '1e20' en [prueba]"}},
        {true, {{"perfora", "5e9"}}, {"data/armas.cfg:10:11: valor numérico inválido '5e9' en [prueba]"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RefusedWeapon& c = cases[i];
        const std::string text =
            withStartingWeapons(section("prueba", c.ranged ? kBowKeys : kSwordKeys, c.changes));
        // The starting pair behind the broken section is valid, so it should add no lines of its
        // own.
        const Loaded r = loadWeaponText(text);
        EXPECT_FALSE(r.ok) << "case " << i;
        // Whole lists are compared, so a surplus line or another order fails as well. Missing keys
        // don't follow the text: perfora is expected before nombre, although nombre stands earlier
        // in kBowKeys. The text is printed so that line numbers can be counted.
        EXPECT_EQ(r.errors, c.errors) << "case " << i << "\n" << text;
        EXPECT_EQ(r.weapons.size(), 1u) << "case " << i << ": a refused file replaced the map";
    }
}

TEST(Weapons, RepeatedKeyIsReportedAtTheRepeat) {
    // nombre on line 2 and again on line 4, after tipo.
    std::string keys = section("x", kSwordKeys);
    // Cuts off the "[x]" line and keeps the 16 keys, to go under a header written by hand.
    // section() can't make the repeat itself, since a change of nombre would replace the line.
    keys.erase(0, keys.find('\n') + 1);
    const Loaded r = loadWeaponText(withStartingWeapons("[prueba]\nnombre = Dos\n" + keys));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors, Lines{"data/armas.cfg:4:1: la clave 'nombre' está repetida en [prueba]"});
}

TEST(Weapons, CapitalisedKindIsRefusedAndHeldToTheMeleeKeys) {
    const Loaded r =
        loadWeaponText(withStartingWeapons(section("prueba", kBowKeys, {{"tipo", "Distancia"}})));
    EXPECT_FALSE(r.ok);
    const Lines expected = {
        "data/armas.cfg:2:8: valor inválido 'Distancia' para 'tipo' en [prueba] (se admite: cuerpo, "
        "distancia)",
        "data/armas.cfg:5:1: clave desconocida 'danio' en [prueba]",
        "data/armas.cfg:6:1: clave desconocida 'velocidad' en [prueba]",
        "data/armas.cfg:7:1: clave desconocida 'gravedad' en [prueba]",
        "data/armas.cfg:8:1: clave desconocida 'recarga' en [prueba]",
        "data/armas.cfg:10:1: clave desconocida 'perfora' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'danio_1' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'danio_2' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'danio_3' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'duracion' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'activo_desde' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'activo_hasta' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'ventana_combo' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'pausa_final' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'alcance' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'alto' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'movimiento' en [prueba]",
        "data/armas.cfg:1:1: falta la clave 'tajo' en [prueba]",
    };
    EXPECT_EQ(r.errors, expected);
}

// Rules that need more than one section. Problems of the file as a whole, such as a missing
// starting weapon or one of the wrong kind, carry the file name without a position. The starting
// pair is not added here, because its absence or damage is what several cases are about.
TEST(Weapons, WholeFileRules) {
    struct Case {
        const char* label;
        std::string text;
        Lines errors;
    };
    const std::string sword = section("espada_corta", kSwordKeys);
    const std::string bow = section("arco", kBowKeys);
    const std::vector<Case> cases = {
        {"loose keys: one line at the first, though every section loads",
         "suelta = 1\n\notra = 2\n" + sword + bow,
         {"data/armas.cfg:1:1: cada clave va dentro de una sección '[id_del_arma]'"}},
        {"both starting weapons missing",
         section("hacha", kSwordKeys),
         {"data/armas.cfg: falta el arma inicial [espada_corta]",
          "data/armas.cfg: falta el arma inicial [arco]"}},
        {"bow missing", sword, {"data/armas.cfg: falta el arma inicial [arco]"}},
        {"every section broken: no starting-weapon lines",
         section("espada_corta", kSwordKeys, {{"golpes", "7"}}) + section("arco", kBowKeys, {{"tajo", "x"}}),
         {"data/armas.cfg:1:1: [espada_corta]: golpes = 3 o 4",
          "data/armas.cfg:29:1: clave desconocida 'tajo' en [arco]"}},
        {"bow of the wrong kind",
         sword + section("arco", kSwordKeys),
         {"data/armas.cfg: [espada_corta] tiene que ser 'cuerpo' y [arco], 'distancia'"}},
        {"sword of the wrong kind",
         section("espada_corta", kBowKeys) + bow,
         {"data/armas.cfg: [espada_corta] tiene que ser 'cuerpo' y [arco], 'distancia'"}},
        {"a bad section among good ones: the others are still checked",
         sword + section("maza", kSwordKeys, {{"clavo", "12"}}) + bow +
             section("ballesta", kBowKeys, {{"recarga", "-1"}}),
         {"data/armas.cfg:18:1: [maza]: clavo = <piso de 1 a 10>",
          "data/armas.cfg:53:11: 'recarga' no puede ser menor que 0 en [ballesta]"}},
        {"a repeated section stops the reader",
         sword + bow + "[arco]\n",
         {"data/armas.cfg:28:1: la sección 'arco' está repetida"}},
    };
    for (const Case& c : cases) {
        const Loaded r = loadWeaponText(c.text);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.errors, c.errors) << c.label;
        // The old entry must survive although some of these files also contain sections that load
        // well: one bad part refuses the whole file.
        EXPECT_EQ(r.weapons.count("anterior"), 1u) << c.label;
    }

    // A path that was not written. Just the wording is searched for in the single error, so the
    // rest of the line is left open.
    WeaponMap out;
    Lines errors;
    EXPECT_FALSE(loadWeapons(test::tempDir() / "no_hay.cfg", "data/armas.cfg", out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no se pudo abrir el archivo"), std::string::npos);
}

// nailsTaken counts held weapons whose clavo is not 0; it does not add up the floor numbers.
TEST(Weapons, NailsAmongHeldIds) {
    const Loaded r = loadWeaponText(withStartingWeapons(section("clavo_3", kSwordKeys, {{"clavo", "3"}}) +
                                                        section("clavo_9", kBowKeys, {{"clavo", "9"}})));
    ASSERT_TRUE(r.ok);
    // The sword has clavo 0 and "sin_registro" is not in the map, so neither counts and neither is
    // an error. That leaves clavo_3.
    EXPECT_EQ(nailsTaken({"espada_corta", "sin_registro", "clavo_3"}, r.weapons), 1);
    // Floors 9 and 3 give a count of 2, whichever order the ids are in and whether the weapon is
    // melee or ranged.
    EXPECT_EQ(nailsTaken({"clavo_9", "arco", "clavo_3"}, r.weapons), 2);
    EXPECT_EQ(nailsTaken({}, r.weapons), 0);
    // An id that looks like a nail is not enough: without its entry in the map it counts as
    // nothing.
    EXPECT_EQ(nailsTaken({"clavo_3"}, WeaponMap{}), 0);
}

// ---------------------------------------------------------------- potions

struct LoadedPotions {
    bool ok = false;
    Lines errors;
    PotionMap potions;
};

// Works like loadWeaponText, but adds no further section: the potion file has no required entries,
// so the text is loaded just as the test gives it.
LoadedPotions loadPotionText(const std::string& text) {
    LoadedPotions result;
    result.potions.emplace("anterior", PotionDef{});
    result.ok = loadPotions(test::writeFile("data/pociones.cfg", text), "data/pociones.cfg", result.potions,
                            result.errors);
    return result;
}

Keys potionKeys(const char* effect, const Keys& numbers) {
    Keys keys = {{"efecto", effect}, {"nombre", "Prueba"}, {"descripcion", "Una poción."}};
    keys.insert(keys.end(), numbers.begin(), numbers.end());
    return keys;
}

// A potion that can be drunk, appended behind the tested section. With it in the file a lone azar
// potion is accepted, and being last it doesn't move any expected position.
const std::string kCurePotion = section("pocion_blanca", potionKeys("curar", {{"duracion", "20"}}));

// Runs through the effects in the order of kPotionEffects, giving each the numbers it needs and no
// others. Numbers that are not keys of the effect must come out as 0.
TEST(Potions, EachEffectReadsExactlyItsOwnKeys) {
    struct Case {
        const char* effect;
        Keys numbers;
        PotionEffect expected;
        PotionDef values; // the numbers expected; the rest stays 0
    };
    // The arguments follow the order of the assignments below, so def(0, 8, 1.5f, 2, 0, 0, 0)
    // means duracion 8, fuerza 1.5 and defensa 2.
    auto def = [](float cantidad, float duracion, float fuerza, float defensa, float radio, float lanzamiento,
                  float mala) {
        PotionDef d;
        d.cantidad = cantidad;
        d.duracion = duracion;
        d.fuerza = fuerza;
        d.defensa = defensa;
        d.radio = radio;
        d.lanzamiento = lanzamiento;
        d.mala_danio = mala;
        return d;
    };
    const std::vector<Case> cases = {
        {"regenerar",
         {{"cantidad", "3"}, {"duracion", "4"}},
         PotionEffect::Regenerate,
         def(3, 4, 0, 0, 0, 0, 0)},
        {"furia",
         {{"duracion", "8"}, {"fuerza", "1.5"}, {"defensa", "2"}},
         PotionEffect::Fury,
         def(0, 8, 1.5f, 2, 0, 0, 0)},
        {"respirar", {{"duracion", "30"}}, PotionEffect::Breathe, def(0, 30, 0, 0, 0, 0, 0)},
        {"energia", {{"cantidad", "5"}}, PotionEffect::Energy, def(5, 0, 0, 0, 0, 0, 0)},
        {"inmovilizar",
         {{"duracion", "3"}, {"radio", "40"}, {"lanzamiento", "220"}},
         PotionEffect::Immobilize,
         def(0, 3, 0, 0, 40, 220, 0)},
        {"azar", {{"mala_danio", "2"}}, PotionEffect::Chance, def(0, 0, 0, 0, 0, 0, 2)},
        {"curar", {{"duracion", "0.1"}}, PotionEffect::Cure, def(0, 0.1f, 0, 0, 0, 0, 0)},
        {"despertar", {{"duracion", "12"}}, PotionEffect::Awaken, def(0, 12, 0, 0, 0, 0, 0)},
        {"ver", {{"duracion", "60"}}, PotionEffect::Sight, def(0, 60, 0, 0, 0, 0, 0)},
        {"valor", {{"duracion", "15"}}, PotionEffect::Courage, def(0, 15, 0, 0, 0, 0, 0)},
    };
    // The cases are matched to the table by index. This check comes before the loop because a
    // longer case list would read past the end of the table, and an effect added to the table
    // without a case fails here.
    ASSERT_EQ(cases.size(), kPotionEffects.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.effect);
        EXPECT_EQ(kPotionEffects[i].keyword, c.effect);
        EXPECT_EQ(kPotionEffects[i].effect, c.expected);
        const LoadedPotions r =
            loadPotionText(section("prueba", potionKeys(c.effect, c.numbers)) + kCurePotion);
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        // The tested potion and kCurePotion; the seeded entry is gone.
        ASSERT_EQ(r.potions.size(), 2u);
        const PotionDef& p = r.potions.at("prueba");
        EXPECT_EQ(p.id, "prueba");
        EXPECT_EQ(p.nombre, "Prueba");
        EXPECT_EQ(p.descripcion, "Una poción.");
        EXPECT_EQ(p.efecto, c.expected);
        EXPECT_EQ(p.cantidad, c.values.cantidad);
        EXPECT_EQ(p.duracion, c.values.duracion);
        EXPECT_EQ(p.fuerza, c.values.fuerza);
        EXPECT_EQ(p.defensa, c.values.defensa);
        EXPECT_EQ(p.radio, c.values.radio);
        EXPECT_EQ(p.lanzamiento, c.values.lanzamiento);
        EXPECT_EQ(p.mala_danio, c.values.mala_danio);
    }
    // The chance potion does not count as a drink either, so it can't serve as the other potion
    // that another one of its kind needs.
    EXPECT_FALSE(isDrinkable(PotionEffect::Immobilize));
    EXPECT_FALSE(isDrinkable(PotionEffect::Chance));
    EXPECT_TRUE(isDrinkable(PotionEffect::Energy));
}

// Covers missing, unknown, too small and unreadable values. A wrong or absent effect word is
// followed by a check against the regenerar keys: "Regenerar" with cantidad and duracion gives one
// line, while "Curar" with duracion alone also gets a line for the missing cantidad.
TEST(Potions, RefusedSectionsGiveExactLines) {
    struct Case {
        Keys keys;
        Lines errors;
    };
    // Ends the message for a wrong effect word. The words stand in the order of the effect table,
    // so a new effect changes this text too.
    const std::string allowed =
        " (se admite: regenerar, furia, respirar, energia, inmovilizar, azar, curar, despertar, ver, valor)";
    const std::vector<Case> cases = {
        {potionKeys("furia", {{"duracion", "8"}, {"fuerza", "2"}}),
         {"data/pociones.cfg:1:1: falta la clave 'defensa' en [prueba]"}},
        {potionKeys("furia", {{"duracion", "8"}, {"fuerza", "0.5"}, {"defensa", "0"}}),
         {"data/pociones.cfg:6:10: 'fuerza' no puede ser menor que 1 en [prueba]"}},
        {potionKeys("regenerar", {{"cantidad", "2"}, {"duracion", "3"}, {"radio", "4"}}),
         {"data/pociones.cfg:7:1: clave desconocida 'radio' en [prueba]"}},
        {potionKeys("energia", {{"cantidad", "2"}, {"duracion", "3"}}),
         {"data/pociones.cfg:6:1: clave desconocida 'duracion' en [prueba]"}},
        {potionKeys("regenerar", {{"cantidad", "0.5"}, {"duracion", "0.05"}}),
         {"data/pociones.cfg:5:12: 'cantidad' no puede ser menor que 1 en [prueba]",
          "data/pociones.cfg:6:12: 'duracion' no puede ser menor que 0.1 en [prueba]"}},
        // A bad effect word is refused and the section held to the regenerar keys.
        {potionKeys("Regenerar", {{"cantidad", "2"}, {"duracion", "3"}}),
         {"data/pociones.cfg:2:10: valor inválido 'Regenerar' para 'efecto' en [prueba]" + allowed}},
        {potionKeys("Curar", {{"duracion", "3"}}),
         {"data/pociones.cfg:2:10: valor inválido 'Curar' para 'efecto' en [prueba]" + allowed,
          "data/pociones.cfg:1:1: falta la clave 'cantidad' en [prueba]"}},
        {{{"nombre", "Sin efecto"}, {"descripcion", "?"}, {"cantidad", "1"}, {"duracion", "1"}},
         {"data/pociones.cfg:1:1: falta la clave 'efecto' en [prueba]"}},
        {potionKeys("ver", {{"duracion", "nan"}}),
         {"data/pociones.cfg:5:12: valor numérico inválido 'nan' en [prueba]"}},
        // Amounts and damage that become whole numbers must be convertible.
        {potionKeys("energia", {{"cantidad", "1e20"}}),
         {"data/pociones.cfg:5:12: valor numérico inválido '1e20' en [prueba]"}},
        {potionKeys("azar", {{"mala_danio", "4e9"}}),
         {"data/pociones.cfg:5:14: valor numérico inválido '4e9' en [prueba]"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const LoadedPotions r = loadPotionText(section("prueba", cases[i].keys) + kCurePotion);
        EXPECT_FALSE(r.ok) << "case " << i;
        // Two bad numbers in one section give two lines, in the order of the text, so a first
        // failure must not hide the second.
        EXPECT_EQ(r.errors, cases[i].errors) << "case " << i;
        EXPECT_EQ(r.potions.size(), 1u) << "case " << i << ": a refused file replaced the map";
    }
}

// A potion of chance needs another one in the file that can be drunk. The two potions of chance
// don't help each other, and the thrown one doesn't help either.
TEST(Potions, ChanceNeedsSomethingDrinkable) {
    const std::string chanceZ = section("z_azar", potionKeys("azar", {{"mala_danio", "1"}}));
    const std::string chanceM = section("m_azar", potionKeys("azar", {{"mala_danio", "1"}}));
    const std::string thrown = section(
        "a_bomba", potionKeys("inmovilizar", {{"duracion", "2"}, {"radio", "30"}, {"lanzamiento", "200"}}));

    LoadedPotions r = loadPotionText(chanceZ + thrown + chanceM);
    EXPECT_FALSE(r.ok);
    // One line for the file, not one for each potion of chance. It names m_azar, although z_azar
    // stands first in the text.
    EXPECT_EQ(r.errors,
              Lines{"data/pociones.cfg: [m_azar] es de azar, pero no hay otras pociones que se beban"});
    EXPECT_EQ(r.potions.count("anterior"), 1u);

    r = loadPotionText(chanceZ + thrown + chanceM + kCurePotion);
    EXPECT_TRUE(r.ok);
    // The same three sections as before plus the cure, so nothing but the added drink made the
    // difference.
    EXPECT_EQ(r.potions.size(), 4u);

    // Only thrown flasks and no chance potion: nothing to complain about.
    r = loadPotionText(thrown);
    EXPECT_TRUE(r.ok);
}

// Unlike the weapons, potions have no entry that must exist, so an empty text is a good file.
TEST(Potions, WholeFileRules) {
    LoadedPotions r = loadPotionText("");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.potions.empty()) << "an empty file replaces the map with nothing";

    r = loadPotionText("# sin pociones\nefecto = curar\n" + kCurePotion);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors, Lines{"data/pociones.cfg:2:1: cada clave va dentro de una sección '[pocion_color]'"});
    EXPECT_EQ(r.potions.count("anterior"), 1u);

    // A line without "=" can't be read as a key. The wording is left open; the test asks for a
    // single error and an unchanged map.
    r = loadPotionText(kCurePotion + "sin igual\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.potions.count("anterior"), 1u);
}

// -------------------------------------------------------------- key items

struct LoadedItems {
    bool ok = false;
    Lines errors;
    KeyItemMap items;
};

// Same pattern as the two loaders above: a seeded entry, then the load, then everything returned
// for comparison.
LoadedItems loadItemText(const std::string& text) {
    LoadedItems result;
    result.items.emplace("anterior", KeyItemDef{});
    result.ok = loadKeyItems(test::writeFile("data/objetos.cfg", text), "data/objetos.cfg", result.items,
                             result.errors);
    return result;
}

const Keys kItemKeys = {{"nombre", "Llave del pozo"}, {"descripcion", "Abre la reja."}};

// clavo is optional here, and leaving it out gives the same 0 as writing it. 10 is the highest
// floor that is accepted.
TEST(KeyItems, LoadsNamesAndNails) {
    const LoadedItems r =
        loadItemText(section("llave", kItemKeys) + section("clavo_diez", kItemKeys, {{"clavo", "10"}}) +
                     section("clavo_cero", kItemKeys, {{"clavo", "0"}}));
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    ASSERT_EQ(r.items.size(), 3u);
    const KeyItemDef& key = r.items.at("llave");
    EXPECT_EQ(key.id, "llave");
    EXPECT_EQ(key.nombre, "Llave del pozo");
    EXPECT_EQ(key.descripcion, "Abre la reja.");
    EXPECT_EQ(key.clavo, 0);
    EXPECT_EQ(r.items.at("clavo_diez").clavo, 10);
    EXPECT_EQ(r.items.at("clavo_cero").clavo, 0);

    // No key item is required, so an empty file loads and clears the map.
    const LoadedItems empty = loadItemText("");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.items.empty());
}

// clavo goes through the same steps as for weapons: -1 is under the minimum and "inf" is no usable
// number, so both point at the value, while 11, 2.5 and 1e20 are read and then fail the rule
// reported at the header.
TEST(KeyItems, RefusedFilesGiveExactLines) {
    struct Case {
        std::string text;
        Lines errors;
    };
    const std::string good = section("llave", kItemKeys);
    const std::vector<Case> cases = {
        {section("prueba", kItemKeys, {{"clavo", "11"}}),
         {"data/objetos.cfg:1:1: [prueba]: clavo = <piso de 1 a 10>"}},
        {section("prueba", kItemKeys, {{"clavo", "2.5"}}),
         {"data/objetos.cfg:1:1: [prueba]: clavo = <piso de 1 a 10>"}},
        {section("prueba", kItemKeys, {{"clavo", "1e20"}}),
         {"data/objetos.cfg:1:1: [prueba]: clavo = <piso de 1 a 10>"}},
        {section("prueba", kItemKeys, {{"clavo", "-1"}}),
         {"data/objetos.cfg:4:9: 'clavo' no puede ser menor que 0 en [prueba]"}},
        {good + section("prueba", kItemKeys, {{"clavo", "inf"}}),
         {"data/objetos.cfg:7:9: valor numérico inválido 'inf' en [prueba]"}},
        {section("prueba", kItemKeys, {{"descripcion", kRemove}}),
         {"data/objetos.cfg:1:1: falta la clave 'descripcion' en [prueba]"}},
        {section("prueba", kItemKeys, {{"piso", "1"}}),
         {"data/objetos.cfg:4:1: clave desconocida 'piso' en [prueba]"}},
        {"nombre = suelto\n" + good,
         {"data/objetos.cfg:1:1: cada clave va dentro de una sección '[id_del_objeto]'"}},
        {good + good, {"data/objetos.cfg:4:1: la sección 'llave' está repetida"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const LoadedItems r = loadItemText(cases[i].text);
        EXPECT_FALSE(r.ok) << "case " << i;
        EXPECT_EQ(r.errors, cases[i].errors) << "case " << i;
        // One entry left means that neither the bad section nor a good one beside it reached the
        // map.
        EXPECT_EQ(r.items.size(), 1u) << "case " << i << ": a refused file replaced the map";
    }
}

} // namespace
} // namespace velmor
