/*
 * Tests the spell and staff loaders by writing config text to a file, loading it and comparing the
 * full list of error lines, position and wording included. Both load helpers start from a map that
 * holds an old entry, 'viejo', which shows afterwards what the loader did with the map. An
 * accepted file replaces the old contents; a refused one leaves them as they were. Staffs refer to
 * spells by id, so their loader is also given a spell map for the lookup. One table-driven test
 * ties the kinds, their number keys and minima to the order of the SpellKind enum.
 */
#include "content/Staffs.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

struct SpellLoad {
    bool ok = false;
    SpellMap spells;
    Lines errors;
};

// The loader gets two names: the path of the written file, which it reads, and data/hechizos.cfg,
// with which the expected error lines begin. That keeps those lines independent of where the
// temporary file lies.
SpellLoad loadSpellText(const std::string& text) {
    SpellLoad result;
    // Has to be there before the load. Without an old entry, a map that was replaced and one that
    // was merged into would look alike.
    result.spells["viejo"] = SpellDef{};
    const auto path = test::writeFile("hechizos.cfg", text);
    result.ok = loadSpells(path, "data/hechizos.cfg", result.spells, result.errors);
    return result;
}

// A spell section: the common keys, then the kind's own lines.
std::string spell(const std::string& id, const std::string& kind, const std::string& numbers,
                  const std::string& element = "fuego") {
    return "[" + id + "]\ntipo = " + kind + "\nelemento = " + element +
           "\nconjuro = Ignis\ndescripcion = Quema.\ncoste = 5\nrecarga = 0.5\n" + numbers;
}

TEST(Spells, ReadsTheKeysOfEveryKind) {
    const SpellLoad r = loadSpellText(
        spell("bola", "proyectil", "danio = 3\nvelocidad = 200\nduracion = 0.05\nempuje = 40\n") +
        spell("muro", "muro", "duracion = 4\nalto = 3\n", "tierra") +
        spell("chorro", "chorro", "danio = 2\nvelocidad = 150\nduracion = 0.05\nempuje = 10\n", "agua") +
        spell("rayo", "rayo",
              "danio = 4\nalcance = 80\nsaltos = 2\nsalto_alcance = 60\nagua_multiplica = 2\n", "rayo") +
        spell("nube", "nube", "duracion = 3\nalcance = 8\n", "vapor") +
        spell("sismo", "sismo", "danio = 5\nvelocidad = 90\nduracion = 0.1\nempuje = 0\n", "tierra") +
        spell("lluvia", "lluvia", "danio = 1\nduracion = 2.5\nalcance = 16\n", "acido"));
    // An ASSERT, because the at() calls below throw when a section was not loaded.
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.spells.size(), 7u);
    EXPECT_EQ(r.spells.count("viejo"), 0u);

    const SpellDef& bolt = r.spells.at("bola");
    EXPECT_EQ(bolt.id, "bola");
    EXPECT_EQ(bolt.tipo, SpellKind::Bolt);
    EXPECT_EQ(bolt.elemento, DamageType::Fire);
    EXPECT_EQ(bolt.conjuro, "Ignis");
    EXPECT_EQ(bolt.descripcion, "Quema.");
    EXPECT_FLOAT_EQ(bolt.coste, 5.0f);
    EXPECT_FLOAT_EQ(bolt.recarga, 0.5f);
    EXPECT_FLOAT_EQ(bolt.danio, 3.0f);
    EXPECT_FLOAT_EQ(bolt.velocidad, 200.0f);
    EXPECT_FLOAT_EQ(bolt.duracion, 0.05f);
    EXPECT_FLOAT_EQ(bolt.empuje, 40.0f);
    EXPECT_EQ(bolt.alcance, 0.0f); // not a key of its kind
    // An unset factor stays at 1, whereas the plain number above stays at 0.
    EXPECT_EQ(bolt.agua_multiplica, 1.0f);

    const SpellDef& wall = r.spells.at("muro");
    EXPECT_EQ(wall.tipo, SpellKind::Wall);
    EXPECT_EQ(wall.elemento, DamageType::Earth);
    EXPECT_FLOAT_EQ(wall.alto, 3.0f);
    EXPECT_EQ(wall.danio, 0.0f);

    EXPECT_EQ(r.spells.at("chorro").tipo, SpellKind::Stream);
    EXPECT_EQ(r.spells.at("chorro").elemento, DamageType::Water);

    const SpellDef& lightning = r.spells.at("rayo");
    EXPECT_EQ(lightning.tipo, SpellKind::Lightning);
    EXPECT_EQ(lightning.elemento, DamageType::Lightning);
    EXPECT_FLOAT_EQ(lightning.alcance, 80.0f);
    EXPECT_FLOAT_EQ(lightning.saltos, 2.0f);
    EXPECT_FLOAT_EQ(lightning.salto_alcance, 60.0f);
    EXPECT_FLOAT_EQ(lightning.agua_multiplica, 2.0f);

    EXPECT_EQ(r.spells.at("nube").tipo, SpellKind::Cloud);
    EXPECT_EQ(r.spells.at("nube").elemento, DamageType::Steam);
    EXPECT_FLOAT_EQ(r.spells.at("nube").alcance, 8.0f);
    EXPECT_EQ(r.spells.at("sismo").tipo, SpellKind::Quake);
    EXPECT_EQ(r.spells.at("lluvia").tipo, SpellKind::Rain);
    EXPECT_EQ(r.spells.at("lluvia").elemento, DamageType::Acid);
}

// Whole error lists are compared, so a surplus line fails a case just as a missing one does. With
// an unknown or absent tipo, for instance, one line about tipo is expected and none about the
// number keys that follow.
TEST(Spells, ReportsEveryBadSectionAndKeepsTheOldMap) {
    struct Case {
        const char* label;
        std::string text;
        Lines errors;
    };
    const std::string F = "data/hechizos.cfg:";
    // Valid numbers for a bolt, used where the error lies elsewhere. Four lines after the seven
    // common ones make a section of 11 lines, so the repeated header is expected at 12:1.
    const std::string bolt = "danio = 3\nvelocidad = 200\nduracion = 0.5\nempuje = 0\n";
    const std::vector<Case> cases = {
        {"loose keys, once",
         "tipo = muro\ncoste = 1\n" + spell("a", "proyectil", bolt),
         {F + "1:1: cada clave va dentro de una sección '[id_del_hechizo]'"}},
        {"wall with a damage",
         spell("a", "muro", "duracion = 4\nalto = 3\ndanio = 2\n"),
         {F + "10:1: clave desconocida 'danio' en [a]"}},
        {"lightning without its water factor",
         spell("a", "rayo", "danio = 4\nalcance = 80\nsaltos = 2\nsalto_alcance = 60\n"),
         {F + "1:1: falta la clave 'agua_multiplica' en [a]"}},
        {"unknown kind with the bolt keys",
         spell("a", "meteoro", bolt),
         {F + "2:8: valor inválido 'meteoro' para 'tipo' en [a] (se admite: proyectil, muro, chorro, rayo, "
              "nube, sismo, lluvia)"}},
        {"missing kind",
         "[a]\nelemento = fuego\nconjuro = x\ndescripcion = y\ncoste = 1\nrecarga = 1\n" + bolt,
         {F + "1:1: falta la clave 'tipo' en [a]"}},
        {"cutting is no element",
         spell("a", "proyectil", bolt, "corte"),
         {F + "3:12: valor inválido 'corte' para 'elemento' en [a] (se admite: fuego, agua, tierra, rayo, "
              "viento, hielo, vapor, acido)"}},
        {"bolt speed below 1",
         spell("a", "proyectil", "danio = 3\nvelocidad = 0.5\nduracion = 0.5\nempuje = 0\n"),
         {F + "9:13: 'velocidad' no puede ser menor que 1 en [a]"}},
        {"quake lasting 0.05",
         spell("a", "sismo", "danio = 3\nvelocidad = 9\nduracion = 0.05\nempuje = 0\n"),
         {F + "10:12: 'duracion' no puede ser menor que 0.1 en [a]"}},
        {"cloud radius below 8",
         spell("a", "nube", "duracion = 1\nalcance = 7\n"),
         {F + "9:11: 'alcance' no puede ser menor que 8 en [a]"}},
        {"rain narrower than 16",
         spell("a", "lluvia", "danio = 1\nduracion = 1\nalcance = 15\n"),
         {F + "10:11: 'alcance' no puede ser menor que 16 en [a]"}},
        {"wall too high",
         spell("a", "muro", "duracion = 4\nalto = 1e6\n"),
         {F + "9:8: valor numérico inválido '1e6' en [a]"}},
        {"too many lightning jumps",
         spell("a", "rayo",
               "danio = 4\nalcance = 80\nsaltos = 3e9\nsalto_alcance = 60\nagua_multiplica = 1\n"),
         {F + "10:10: valor numérico inválido '3e9' en [a]"}},
        {"cost too large",
         "[a]\ntipo = muro\nelemento = fuego\nconjuro = x\ndescripcion = y\ncoste = 20000\n"
         "recarga = 1\nduracion = 4\nalto = 3\n",
         {F + "6:9: valor numérico inválido '20000' en [a]"}},
        {"damage not finite",
         spell("a", "proyectil", "danio = nan\nvelocidad = 200\nduracion = 0.5\nempuje = 0\n"),
         {F + "8:9: valor numérico inválido 'nan' en [a]"}},
        {"repeated section refuses the file",
         spell("a", "proyectil", bolt) + spell("a", "proyectil", bolt),
         {F + "12:1: la sección 'a' está repetida"}},
    };
    for (const Case& c : cases) {
        const SpellLoad r = loadSpellText(c.text);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.errors, c.errors) << c.label;
        ASSERT_EQ(r.spells.size(), 1u) << c.label;
        EXPECT_EQ(r.spells.count("viejo"), 1u) << c.label;
    }
}

// The bounds are inclusive: a duracion of 0.05 for the stream and 0.1 for the wall load, and so
// does 10000 for danio and alto.
TEST(Spells, MinimaAndLargestWholeValuesAreAccepted) {
    const SpellLoad r = loadSpellText(
        spell("chorro", "chorro", "danio = 10000\nvelocidad = 1\nduracion = 0.05\nempuje = 0\n", "acido") +
        spell("muro", "muro", "duracion = 0.1\nalto = 10000\n", "hielo"));
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    EXPECT_FLOAT_EQ(r.spells.at("muro").alto, 10000.0f);
    EXPECT_EQ(r.spells.at("muro").elemento, DamageType::Ice);
}

// Each kind's own number keys with their minima, as the error line prints them.
struct KindKeys {
    const char* kind;
    std::vector<std::pair<std::string, std::string>> keys;
};

// Rows must follow the order of kKinds and SpellKind, because the test casts the row index to the
// enum: muro is row 1 and must load as the enum value 1.
const std::vector<KindKeys> kKindKeys = {
    {"proyectil", {{"danio", "0"}, {"velocidad", "1"}, {"duracion", "0.05"}, {"empuje", "0"}}},
    {"muro", {{"duracion", "0.1"}, {"alto", "1"}}},
    {"chorro", {{"danio", "0"}, {"velocidad", "1"}, {"duracion", "0.05"}, {"empuje", "0"}}},
    {"rayo",
     {{"danio", "0"}, {"alcance", "1"}, {"saltos", "0"}, {"salto_alcance", "0"}, {"agua_multiplica", "0"}}},
    {"nube", {{"duracion", "0.5"}, {"alcance", "8"}}},
    {"sismo", {{"danio", "0"}, {"velocidad", "1"}, {"duracion", "0.1"}, {"empuje", "0"}}},
    {"lluvia", {{"danio", "0"}, {"duracion", "0.5"}, {"alcance", "16"}}},
};

std::string numberLines(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text;
    for (const auto& [key, value] : keys) text += key + " = " + value + "\n";
    return text;
}

// For each kind: its keys at their minima load; each one missing or just
// below its minimum is refused; a key no row of the kind names is refused.
TEST(Spells, EveryKindHoldsExactlyItsKeys) {
    // Guards the kKinds[k] access in the loop and stops the test when a kind has no row here.
    ASSERT_EQ(kKindKeys.size(), kKinds.size());
    // The union of the number keys in kKindKeys. A new key belongs here too, or no kind is tested
    // for refusing it.
    const std::vector<std::string> foreignKeys = {"danio",  "velocidad",     "duracion",
                                                  "empuje", "alto",          "alcance",
                                                  "saltos", "salto_alcance", "agua_multiplica"};
    for (std::size_t k = 0; k < kKindKeys.size(); ++k) {
        const KindKeys& kind = kKindKeys[k];
        SCOPED_TRACE(kind.kind);
        EXPECT_EQ(kKinds[k], kind.kind);
        {
            // The unchanged minima must load first. The variants below alter one thing in this
            // text, so their single error can be put down to that change.
            const SpellLoad r = loadSpellText(spell("s", kind.kind, numberLines(kind.keys)));
            ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
            EXPECT_EQ(r.spells.at("s").tipo, static_cast<SpellKind>(k));
        }
        for (std::size_t i = 0; i < kind.keys.size(); ++i) {
            const std::string& key = kind.keys[i].first;
            auto missing = kind.keys;
            // Erases from a copy, which leaves the table whole. The absent key has no line of its
            // own, hence the header position 1:1 in the error.
            missing.erase(missing.begin() + static_cast<long>(i));
            EXPECT_EQ(loadSpellText(spell("s", kind.kind, numberLines(missing))).errors,
                      Lines{"data/hechizos.cfg:1:1: falta la clave '" + key + "' en [s]"});

            auto low = kind.keys;
            // Lands just under the minimum: 0.05 becomes 0.049000 and 0 becomes -0.001000. The
            // line is 8 + i and the column key length plus 4, so alto in a wall gives 9:8.
            low[i].second = std::to_string(std::stod(kind.keys[i].second) - 0.001);
            EXPECT_EQ(loadSpellText(spell("s", kind.kind, numberLines(low))).errors,
                      Lines{"data/hechizos.cfg:" + std::to_string(8 + i) + ":" +
                            std::to_string(key.size() + 4) + ": '" + key + "' no puede ser menor que " +
                            kind.keys[i].second + " en [s]"});
        }
        for (const std::string& foreign : foreignKeys) {
            bool own = false;
            for (const auto& [key, minimum] : kind.keys) own = own || key == foreign;
            // The kind's own key is already in the text, so adding it again would test a repeated
            // key instead of an unknown one.
            if (own) continue;
            // The extra line follows the kind's keys: nube has two, so its foreign key is expected
            // at 10:1.
            const std::string text = spell("s", kind.kind, numberLines(kind.keys) + foreign + " = 1\n");
            EXPECT_EQ(loadSpellText(text).errors,
                      Lines{"data/hechizos.cfg:" + std::to_string(8 + kind.keys.size()) +
                            ":1: clave desconocida '" + foreign + "' en [s]"});
        }
    }
}

struct StaffLoad {
    bool ok = false;
    StaffMap staffs;
    Lines errors;
};

StaffLoad loadStaffText(const std::string& text) {
    // Default definitions are enough, since the staff tests depend only on which ids exist: bola
    // and muro can be found, anything else cannot.
    SpellMap spells;
    spells["bola"] = SpellDef{};
    spells["muro"] = SpellDef{};
    StaffLoad result;
    result.staffs["viejo"] = StaffDef{"viejo", "bola", "muro"};
    const auto path = test::writeFile("bastones.cfg", text);
    result.ok = loadStaffs(path, "data/bastones.cfg", spells, result.staffs, result.errors);
    return result;
}

// Both slots may name the same spell, as baston_doble does. The size of 2 also shows that the old
// entry is gone.
TEST(Staffs, GiveTwoSpellsOfTheSpellMap) {
    const StaffLoad r = loadStaffText("[baston_fuego]\nhechizo_1 = bola\nhechizo_2 = muro\n"
                                      "[baston_doble]\nhechizo_1 = muro\nhechizo_2 = muro\n");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.staffs.size(), 2u);
    const StaffDef& fire = r.staffs.at("baston_fuego");
    EXPECT_EQ(fire.id, "baston_fuego");
    EXPECT_EQ(fire.hechizo_1, "bola");
    EXPECT_EQ(fire.hechizo_2, "muro");
    EXPECT_EQ(r.staffs.at("baston_doble").hechizo_1, "muro");
}

TEST(Staffs, ReportsEveryBadStaffAndKeepsTheOldMap) {
    struct Case {
        const char* label;
        std::string text;
        Lines errors;
    };
    const std::string F = "data/bastones.cfg:";
    // An unknown spell is reported at the staff's header, not at the key that names it: the
    // comment on top moves the header to 2:1, and two unknown spells give two lines there. Ids are
    // case-sensitive, so Muro does not match muro.
    const std::vector<Case> cases = {
        {"two missing spells",
         "# bastones\n[b]\nhechizo_1 = rayo\nhechizo_2 = nube\n",
         {F + "2:1: [b] da el hechizo 'rayo', que no está en hechizos.cfg",
          F + "2:1: [b] da el hechizo 'nube', que no está en hechizos.cfg"}},
        {"one missing spell",
         "[b]\nhechizo_1 = bola\nhechizo_2 = Muro\n",
         {F + "1:1: [b] da el hechizo 'Muro', que no está en hechizos.cfg"}},
        {"missing second spell", "[b]\nhechizo_1 = bola\n", {F + "1:1: falta la clave 'hechizo_2' en [b]"}},
        {"foreign key",
         "[b]\nhechizo_1 = bola\nhechizo_2 = muro\nhechizo_3 = bola\n",
         {F + "4:1: clave desconocida 'hechizo_3' en [b]"}},
        {"loose key",
         "hechizo_1 = bola\n[b]\nhechizo_1 = bola\nhechizo_2 = muro\n",
         {F + "1:1: cada clave va dentro de una sección '[id_del_baston]'"}},
    };
    for (const Case& c : cases) {
        const StaffLoad r = loadStaffText(c.text);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.errors, c.errors) << c.label;
        // Also shows that nothing of the refused file was added beside the old staff.
        ASSERT_EQ(r.staffs.size(), 1u) << c.label;
        EXPECT_EQ(r.staffs.count("viejo"), 1u) << c.label;
    }
}

} // namespace
} // namespace velmor
