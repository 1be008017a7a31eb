/*
 * Pins the text form of a save from both directions: serializeSave is compared with exact text,
 * parseSave with texts it must accept or refuse, and the two with each other. fullRecord and
 * kFullText describe the same record, one as members and one as lines, so they have to change
 * together. Accepted texts go through parsed, which hands back a fresh record, while the tests for
 * refusals call parseSave themselves to see the message and the untouched target. The last group
 * feeds version 1 texts through the same route and checks which level ids are moved on reading.
 */
#include "persistence/SaveData.h"

#include "support/SaveRecords.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace velmor {
namespace {

// Every member away from its default, every optional line present.
SaveData fullRecord() {
    // A member that gets a line in the save needs a value here and its line in kFullText;
    // otherwise the exact comparison and the round trip would not exercise it.
    SaveData data;
    data.mapLevel = "2-1";
    data.spawn = "arriba";
    data.playTime = 754.5;
    data.restLevel = "3-4";
    data.restSpawn = "caldero_reina";
    data.level = 6;
    // Negative, so the sign has to survive both writing and reading.
    data.xp = -17;
    data.strength = 3;
    data.dexterity = 2;
    data.defense = 1;
    data.points = 1;
    data.health = 9;
    data.energy = 4;
    data.arrows = 7;
    Inventory& inventory = data.inventory;
    inventory.weapons = {"espada_corta", "hacha"};
    inventory.melee = "hacha";
    inventory.ranged = "arpon";
    // Key items are a list and keep their order: "mapa" is written before "baston_roble", although
    // sorting would swap them.
    inventory.keyItems = {"mapa", "baston_roble"};
    inventory.staff = "baston_roble";
    // Given out of order. The map sorts by id, so kFullText has "ambar 1" before "esporas 3"; the
    // potions below do the same.
    inventory.ingredients = {{"esporas", 3}, {"ambar", 1}};
    inventory.potions = {{"pocion_roja", 3}, {"pocion_azul", 1}};
    // The empty middle slot gets no line. The others are written with their index, "0 pocion_roja"
    // and "2 pocion_azul", which is how the gap survives reading.
    inventory.slots = {"pocion_roja", "", "pocion_azul"};
    inventory.selectedSlot = 2;
    // Also given out of order: the set puts "1-2:4:7" first in the text.
    data.chests = {"1-3:30:12", "1-2:4:7"};
    data.walls = {"1-2:10:3"};
    data.secrets = {"1-1:2:2"};
    data.bosses = {"amalgama"};
    // The literal is split after \xB1 because a hex escape takes every hex digit that follows;
    // joined to "andu", it would swallow the "a" and more. kFullText splits the same word for the
    // same reason.
    data.notes = {"\xC3\xB1"
                  "andu",
                  "alfa", "Zeta"}; // byte order: "Zeta" < "alfa" < "ñandu"
    data.levers = {"11-2:15:10"};
    data.lastPhase = {"corazon"};
    data.atChoice = true;
    // Reversed here, yet written as "final = a" and then "final = b".
    data.endings = {"b", "a"};
    return data;
}

// The order of lines is part of what is checked, and it is not the order in which fullRecord sets
// its members: the cauldron, set early there, comes near the end as "caldero". Lists and sets
// repeat their key once per entry.
const char* const kFullText = "# Partida de Velmoria\n"
                              "version = 3\n"
                              "nivel_mapa = 2-1\n"
                              "spawn = arriba\n"
                              "tiempo = 754.5\n"
                              "nivel = 6\n"
                              "xp = -17\n"
                              "fuerza = 3\n"
                              "destreza = 2\n"
                              "defensa = 1\n"
                              "puntos = 1\n"
                              "vida = 9\n"
                              "energia = 4\n"
                              "flechas = 7\n"
                              "equipada_cuerpo = hacha\n"
                              "equipada_distancia = arpon\n"
                              "ranura_elegida = 2\n"
                              "arma = espada_corta\n"
                              "arma = hacha\n"
                              "objeto = mapa\n"
                              "objeto = baston_roble\n"
                              "baston = baston_roble\n"
                              "ingrediente = ambar 1\n"
                              "ingrediente = esporas 3\n"
                              "pocion = pocion_azul 1\n"
                              "pocion = pocion_roja 3\n"
                              "ranura = 0 pocion_roja\n"
                              "ranura = 2 pocion_azul\n"
                              "cofre = 1-2:4:7\n"
                              "cofre = 1-3:30:12\n"
                              "muro = 1-2:10:3\n"
                              "secreto = 1-1:2:2\n"
                              "jefe = amalgama\n"
                              "nota = Zeta\n"
                              "nota = alfa\n"
                              "nota = \xC3\xB1"
                              "andu\n"
                              "palanca = 11-2:15:10\n"
                              "ultima_fase = corazon\n"
                              "caldero = 3-4 caldero_reina\n"
                              "eleccion = 1\n"
                              "final = a\n"
                              "final = b\n";

// Parses text that must be accepted; the failure message shows in the test output.
SaveData parsed(const std::string& text) {
    // EXPECT_TRUE is used since an ASSERT cannot return from a function with a result. After a
    // refusal the caller therefore goes on with a default record, and its own checks are likely to
    // fail too; the first message is the one to read.
    SaveData data;
    std::string error;
    EXPECT_TRUE(parseSave(text, data, error)) << error << "\n--- text ---\n" << text;
    return data;
}

const std::string kHeader = "version = 3\nnivel_mapa = 1-1\n";

// ------------------------------------------------------------ writing

TEST(SaveTextTest, WritesEveryLineInItsOrder) {
    // The left side is a std::string, so this compares contents, not pointers.
    EXPECT_EQ(serializeSave(fullRecord()), kFullText);
}

// Empty lists, sets, staff and rest spot give no line at all, nor does a choice that is false. The
// level line is written even when empty, and parseSave refuses such a text, so a default record
// can be written but not read back.
TEST(SaveTextTest, DefaultRecordWritesOnlyTheLinesThatAlwaysAppear) {
    EXPECT_EQ(serializeSave(SaveData{}), "# Partida de Velmoria\n"
                                         "version = 3\n"
                                         "nivel_mapa = \n"
                                         "spawn = \n"
                                         "tiempo = 0.0\n"
                                         "nivel = 1\n"
                                         "xp = 0\n"
                                         "fuerza = 1\n"
                                         "destreza = 1\n"
                                         "defensa = 0\n"
                                         "puntos = 0\n"
                                         "vida = 0\n"
                                         "energia = 0\n"
                                         "flechas = 0\n"
                                         "equipada_cuerpo = espada_corta\n"
                                         "equipada_distancia = arco\n"
                                         "ranura_elegida = 0\n");
}

TEST(SaveTextTest, PlayTimeIsWrittenLikePrintfWithOneDecimal) {
    // The C library's "%.1f" (in the C locale) is the reference.
    const double values[] = {0.0,     1.26,         1.25,  0.25, 0.35,   0.05,    -0.04,
                             754.5,   59.95,        99.99, 1e9,  2.5e-7, 1e20,    -12.75,
                             3599.96, 123456789.05, 0.45,  -0.0, 8.15,   1.0e300, 4.0e-320};
    for (const double value : values) {
        // "%.1f" never uses an exponent: 1.0e300 alone takes 301 digits before the point. The
        // largest double needs 309, so 512 leaves room for sign, decimal and terminator.
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.1f", value);
        SaveData data;
        data.playTime = value;
        const std::string text = serializeSave(data);
        // The line breaks on both sides pin the whole line. Without the last one, an expected
        // "1.2" would also be found in "1.25".
        EXPECT_NE(text.find(std::string("\ntiempo = ") + expected + "\n"), std::string::npos)
            << "value " << value << " should be written as " << expected;
    }
}

// printf would give "inf" or "nan" here, so these values have a rule of their own and are kept out
// of the comparison above.
TEST(SaveTextTest, NonFinitePlayTimeIsWrittenAsZero) {
    // Never a line that reads back as something else than a number.
    for (const double value :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        SaveData data;
        data.playTime = value;
        EXPECT_NE(serializeSave(data).find("\ntiempo = 0.0\n"), std::string::npos) << value;
    }
}

// ------------------------------------------------------------ round trip

TEST(SaveTextTest, RecordsComeBackEqualAndRewriteTheSameText) {
    // Only what a record needs to come back equal: an empty level would be refused.
    SaveData minimal;
    minimal.mapLevel = "1-1";
    // A text without an "arma" line is read as owning the starting weapons, so an empty list would
    // come back as two weapons and the comparison would fail.
    minimal.inventory.weapons = {"arco"};

    SaveData extremes = fullRecord();
    // Both ends of the 32-bit range have to pass; one step beyond either is refused in the
    // malformed cases.
    extremes.level = std::numeric_limits<std::int32_t>::max();
    extremes.xp = std::numeric_limits<std::int32_t>::min();
    // Play time is written with one decimal, so only a value that fits in one can come back equal.
    // 123456789.5 does, and is exact in binary too; 1.26 would return as 1.3.
    extremes.playTime = 123456789.5;
    extremes.inventory.potions = {{"p", std::numeric_limits<std::int32_t>::max()}};
    // Written as the single line "ranura = 1 p"; the outer slots must come back empty from having
    // no line.
    extremes.inventory.slots = {"", "p", ""};
    extremes.inventory.selectedSlot = 1;
    // False and empty mean that no "eleccion" or "final" line is written, so reading has to arrive
    // at the same values from their absence.
    extremes.atChoice = false;
    extremes.endings.clear();
    extremes.spawn = "con = dentro"; // a value may hold "="

    for (const SaveData& original : {fullRecord(), minimal, extremes}) {
        const std::string text = serializeSave(original);
        const SaveData back = parsed(text);
        EXPECT_TRUE(test::sameSave(back, original));
        // Compared as text too, which shows that saving a loaded game again changes nothing in
        // what is stored.
        EXPECT_EQ(serializeSave(back), text);
    }
}

// ------------------------------------------------------------ malformed texts

struct BadSave {
    // Any text parseSave must refuse. The message beside it is matched whole, line number
    // included, so a change of wording has to be made here as well.
    std::string text;
    std::string error;
};

// A missing version or level can only be known once all lines are read, so that message carries no
// line number. Pairs are split at the first space and a tab does not count: "pocion_roja\t2" is
// one value, while "pocion_roja 1 2" splits into the id and "1 2", which is no valid amount.
// Integers take a minus but no plus.
TEST(SaveTextTest, MalformedTextsAreRefusedWithTheirMessage) {
    const std::vector<BadSave> cases = {
        {"", "falta la versión o el nivel"},
        {"fuerza = 2\n", "falta la versión o el nivel"},
        {"nivel_mapa = 1-1\n", "falta la versión o el nivel"},
        {"version = 3\n", "falta la versión o el nivel"},
        {"version = 3\nnivel_mapa = 1-1\nnivel_mapa =\n", "falta la versión o el nivel"},
        {"version = 1\nspawn = entrada\n", "falta la versión o el nivel"},
        {"nivel = 3\nesto no es una partida\n", "línea 2: se esperaba 'clave = valor'"},
        {"nivel\t3\n", "línea 1: se esperaba 'clave = valor'"},
        {"version = 4\n", "línea 1: versión de partida desconocida"},
        {"version = 0\n", "línea 1: versión de partida desconocida"},
        {"version = +3\n", "línea 1: versión de partida desconocida"},
        {"version = 3.0\n", "línea 1: versión de partida desconocida"},
        {"version =\n", "línea 1: versión de partida desconocida"},
        {"version = -1\n", "línea 1: versión de partida desconocida"},
        {kHeader + "xp = 12a\n", "línea 3: 'xp' no es un número"},
        {kHeader + "xp = 2147483648\n", "línea 3: 'xp' no es un número"},
        {kHeader + "xp = -2147483649\n", "línea 3: 'xp' no es un número"},
        {kHeader + "xp =\n", "línea 3: 'xp' no es un número"},
        {kHeader + "xp = +5\n", "línea 3: 'xp' no es un número"},
        {kHeader + "xp = - 5\n", "línea 3: 'xp' no es un número"},
        {kHeader + "xp = 1 2\n", "línea 3: 'xp' no es un número"},
        {kHeader + "xp = 1.0\n", "línea 3: 'xp' no es un número"},
        {kHeader + "pocion = pocion_roja\n", "línea 3: 'pocion' necesita dos valores"},
        {kHeader + "pocion = pocion_roja\t2\n", "línea 3: 'pocion' necesita dos valores"},
        {kHeader + "pocion = pocion_roja 0\n", "línea 3: cantidad de poción inválida"},
        {kHeader + "pocion = pocion_roja -1\n", "línea 3: cantidad de poción inválida"},
        {kHeader + "pocion = pocion_roja dos\n", "línea 3: cantidad de poción inválida"},
        {kHeader + "pocion = pocion_roja 1 2\n", "línea 3: cantidad de poción inválida"},
        {kHeader + "ranura = 1\n", "línea 3: 'ranura' necesita dos valores"},
        {kHeader + "ranura = 3 pocion_roja\n", "línea 3: ranura inválida"},
        {kHeader + "ranura = -1 pocion_roja\n", "línea 3: ranura inválida"},
        {kHeader + "ranura = uno pocion_roja\n", "línea 3: ranura inválida"},
        {kHeader + "ingrediente = esporas\n", "línea 3: 'ingrediente' necesita el id y cuántos"},
        {kHeader + "ingrediente = esporas 0\n", "línea 3: 'ingrediente' necesita el id y cuántos"},
        {kHeader + "ingrediente = esporas x\n", "línea 3: 'ingrediente' necesita el id y cuántos"},
        {kHeader + "caldero = 2-4\n", "línea 3: 'caldero' necesita el nivel y el spawn"},
        // The first problem is the one reported.
        {"version = 9\nxp = x\n", "línea 1: versión de partida desconocida"},
        {"xp = x\nversion = 9\n", "línea 1: 'xp' no es un número"},
        // Blank and comment lines count; "\r\n" endings change nothing.
        {"# c\r\n\r\nversion = 3\r\nxp = q\r\n", "línea 4: 'xp' no es un número"},
        {"version = 3\n\n\n   \n# x\nsin igual", "línea 6: se esperaba 'clave = valor'"},
    };
    // Record and message are new for each case, so a message left by an earlier text cannot
    // satisfy a later one.
    for (const BadSave& bad : cases) {
        SaveData data;
        std::string error;
        EXPECT_FALSE(parseSave(bad.text, data, error)) << bad.text;
        EXPECT_EQ(error, bad.error) << bad.text;
    }
}

// Play time is absent from the keys because its line cannot fail: text that is no number reads as
// 0.0 there.
TEST(SaveTextTest, EveryIntegerKeyNamesItselfWhenItIsNotANumber) {
    for (const char* key : {"nivel", "xp", "fuerza", "destreza", "defensa", "puntos", "vida", "energia",
                            "flechas", "ranura_elegida"}) {
        SaveData data;
        std::string error;
        EXPECT_FALSE(parseSave(kHeader + key + " = x\n", data, error));
        EXPECT_EQ(error, std::string("línea 3: '") + key + "' no es un número");
    }
}

TEST(SaveTextTest, FailedParseLeavesTheTargetAsItWas) {
    // A second copy to compare with, since the target itself is what parseSave could alter.
    const SaveData before = fullRecord();
    // Fails at the end, after many members of the fresh record were set.
    const std::string lateFailure =
        "version = 3\nnivel_mapa = 4-4\nxp = 99\narma = lanza\nnota = otra\nnivel_mapa =\n";
    // The first text differs from the target in level, xp, weapon and note, so a partial write
    // would show, for instance as xp 99 in place of -17. The second is a complete valid save with
    // one bad line after it.
    for (const std::string& text : {lateFailure, std::string(kFullText) + "xp = nada\n"}) {
        SaveData target = fullRecord();
        std::string error = "antes";
        EXPECT_FALSE(parseSave(text, target, error));
        EXPECT_TRUE(test::sameSave(target, before));
    }
}

TEST(SaveTextTest, SuccessReplacesTheWholeTargetAndLeavesErrorAlone) {
    // Starting from a full record makes leftovers visible: a chest, note or potion that survived
    // would break the comparison below.
    SaveData target = fullRecord();
    std::string error = "sin tocar";
    ASSERT_TRUE(parseSave(kHeader, target, error));
    // Success does not clear the message, so callers have to go by the returned bool and not by
    // whether error is empty.
    EXPECT_EQ(error, "sin tocar");
    SaveData expected;
    expected.mapLevel = "1-1";
    // The header has no "arma" line, so the starting weapons are filled in; the other members are
    // those of a default record.
    expected.inventory.weapons = {"espada_corta", "arco"};
    EXPECT_TRUE(test::sameSave(target, expected));
}

// ------------------------------------------------------------ what lines mean

TEST(SaveTextTest, LayoutAroundTheLinesIsForgiven) {
    // Blanks around key and value are dropped, and the value begins after the first "=", so "spawn
    // = a = b" gives "a = b". A commented line sets nothing, and an unknown or empty key is
    // skipped without an error. Only a line with no "=" at all is refused.
    const SaveData data = parsed("# comment first\r\n"
                                 "\r\n"
                                 "  \tversion = 3\r\n"
                                 "# nivel_mapa = 9-9\n"
                                 "nivel_mapa\t=\t 1-2 \t\r\n"
                                 "color = rojo\n"
                                 "Nivel = 40\n"
                                 " = sin clave\n"
                                 "spawn = a = b\n"
                                 "fuerza = 4"); // no final line break
    EXPECT_EQ(data.mapLevel, "1-2");
    EXPECT_EQ(data.spawn, "a = b");
    EXPECT_EQ(data.level, 1) << "keys are case-sensitive";
    EXPECT_EQ(data.strength, 4);
}

// A repeated integer key overwrites, so 7 replaces 2. Leading zeros are plain decimal, "0003"
// being 3, and "-0" is accepted as 0. The xp and strength values are the two ends of the 32-bit
// range.
TEST(SaveTextTest, IntegersLandInTheirMembersAndTheLastLineWins) {
    const SaveData data =
        parsed(kHeader + "nivel = 2\nnivel = 7\nxp = -2147483648\nfuerza = 2147483647\n"
                         "destreza = 0003\ndefensa = -0\npuntos = 5\nvida = 6\nenergia = 8\n"
                         "flechas = 30\n");
    EXPECT_EQ(data.level, 7);
    EXPECT_EQ(data.xp, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(data.strength, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(data.dexterity, 3);
    EXPECT_EQ(data.defense, 0);
    EXPECT_EQ(data.points, 5);
    EXPECT_EQ(data.health, 6);
    EXPECT_EQ(data.energy, 8);
    EXPECT_EQ(data.arrows, 30);
}

// Reading stops where the number does: "12abc" gives 12, "1,5" gives 1, "0x10" gives 0, and "1e"
// gives 1 because an exponent needs digits. A leading plus is allowed here, unlike in integers.
// Words for infinity or NaN, and numbers too large such as "1e999", become 0.0, so the record
// never holds a value that is not finite.
TEST(SaveTextTest, PlayTimeReadsTheLeadingNumberAndNeverFails) {
    struct Case {
        const char* value;
        double expected;
    };
    const Case cases[] = {
        {"x", 0.0},      {"1.26", 1.26}, {"754.5", 754.5}, {"+2.5", 2.5},      {"-3", -3.0}, {"12abc", 12.0},
        {"1e3", 1000.0}, {".5", 0.5},    {"5.", 5.0},      {"1e", 1.0},        {"", 0.0},    {"--1", 0.0},
        {"+-1", 0.0},    {"- 1", 0.0},   {"inf", 0.0},     {"-infinity", 0.0}, {"nan", 0.0}, {"NaN(1)", 0.0},
        {"1e999", 0.0},  {"0x10", 0.0},  {"1,5", 1.0},
    };
    for (const Case& c : cases) {
        const SaveData data = parsed(kHeader + "tiempo = " + c.value + "\n");
        // Exact equality on doubles is intended: text and literal have to round to the same
        // nearest double.
        EXPECT_EQ(data.playTime, c.expected) << "tiempo = " << c.value;
    }
    // The record keeps 1.26 in full; the second decimal is lost only when it is written.
    SaveData rounded = parsed(kHeader + "tiempo = 1.26\n");
    EXPECT_NE(serializeSave(rounded).find("\ntiempo = 1.3\n"), std::string::npos);
}

// Repeated lines follow two rules: lists keep the first appearance and its place, while counts and
// slots take the last value. Any run of spaces separates a pair, and the rest stays whole, so slot
// 1 gets "nombre largo" with its inner space, though no potion of that name is held.
TEST(SaveTextTest, InventoryLines) {
    const SaveData data =
        parsed(kHeader + "equipada_cuerpo = hacha\nequipada_distancia = arpon\nbaston = vara\n"
                         "arma = hacha\narma = lanza\narma = hacha\n"
                         "objeto = llave\nobjeto = mapa\nobjeto = llave\n"
                         "ingrediente = esporas 3\ningrediente = esporas 5\n"
                         "pocion = pocion_roja   2\npocion = pocion_azul 1\npocion = pocion_azul 4\n"
                         "ranura = 0 pocion_roja\nranura = 2 pocion_roja\nranura = 1   nombre largo\n");
    const Inventory& inventory = data.inventory;
    EXPECT_EQ(inventory.melee, "hacha");
    EXPECT_EQ(inventory.ranged, "arpon");
    EXPECT_EQ(inventory.staff, "vara");
    // A weapon is held once, so a repeated line cannot count a seal nail twice.
    EXPECT_EQ(inventory.weapons, (std::vector<std::string>{"hacha", "lanza"}));
    // Key items follow the same rule: the second "llave" is dropped and the first keeps its place.
    EXPECT_EQ(inventory.keyItems, (std::vector<std::string>{"llave", "mapa"}));
    // Counts are set, not added.
    EXPECT_EQ(inventory.ingredients, (std::map<std::string, int, std::less<>>{{"esporas", 5}}));
    EXPECT_EQ(inventory.potions,
              (std::map<std::string, int, std::less<>>{{"pocion_azul", 4}, {"pocion_roja", 2}}));
    // Slots are set directly: the same potion may stay in two slots.
    EXPECT_EQ(inventory.slots, (std::array<std::string, 3>{"pocion_roja", "nombre largo", "pocion_roja"}));
}

TEST(SaveTextTest, MissingLinesKeepTheInventoryDefaultsAndGiveTheStartingWeapons) {
    const SaveData data = parsed(kHeader);
    EXPECT_EQ(data.inventory.melee, "espada_corta");
    EXPECT_EQ(data.inventory.ranged, "arco");
    // Given only when there is no "arma" line at all. A text that names one weapon yields just
    // that one, as the migration test with "1-4" shows.
    EXPECT_EQ(data.inventory.weapons, (std::vector<std::string>{"espada_corta", "arco"}));
    EXPECT_EQ(data.inventory.selectedSlot, 0);
}

// The selection is clamped, so 3 becomes 2 and -1 becomes 0, whereas a "ranura" line with index 3
// refuses the whole text. The number must still fit in 32 bits.
TEST(SaveTextTest, SelectedSlotOutsideTheThreeSlotsIsBroughtIntoRange) {
    const std::pair<const char*, int> cases[] = {{"0", 0},  {"2", 2},          {"3", 2},
                                                 {"-1", 0}, {"2147483647", 2}, {"-2147483648", 0}};
    for (const auto& [value, expected] : cases) {
        const SaveData data = parsed(kHeader + "ranura_elegida = " + value + "\n");
        EXPECT_EQ(data.inventory.selectedSlot, expected) << value;
    }
}

TEST(SaveTextTest, WorldSetsChoiceAndEndings) {
    // World entries are taken as plain strings: "m" or "s" is kept although it has no level or
    // cell. Repeats collapse in the sets.
    const SaveData data =
        parsed(kHeader + "cofre = 1-2:4:7\ncofre = 1-2:4:7\nmuro = m\nsecreto = s\njefe = j\n"
                         "nota = n\npalanca = p\nultima_fase = u\ncaldero = 3-1   caldero umbral\n"
                         "final = c\nfinal = a\nfinal = a\nfinal = A\neleccion = 1\n");
    EXPECT_EQ(data.chests, SaveSet{"1-2:4:7"});
    EXPECT_EQ(data.walls, SaveSet{"m"});
    EXPECT_EQ(data.secrets, SaveSet{"s"});
    EXPECT_EQ(data.bosses, SaveSet{"j"});
    EXPECT_EQ(data.notes, SaveSet{"n"});
    EXPECT_EQ(data.levers, SaveSet{"p"});
    EXPECT_EQ(data.lastPhase, SaveSet{"u"});
    EXPECT_EQ(data.restLevel, "3-1");
    EXPECT_EQ(data.restSpawn, "caldero umbral");
    // Unlike the other sets, this one is filtered: "c" and the capital "A" are dropped without an
    // error. The full record shows that "b" is kept.
    EXPECT_EQ(data.endings, SaveSet{"a"});
    EXPECT_TRUE(data.atChoice);

    // Each value follows a line that turned the choice on, so anything but exactly "1" has to turn
    // it off again; "01" does not count as 1.
    for (const char* value : {"0", "2", "01", "si", ""})
        EXPECT_FALSE(parsed(kHeader + "eleccion = 1\neleccion = " + value + "\n").atChoice) << value;
}

// ------------------------------------------------------------ old versions

TEST(SaveMigrationTest, VersionOneMovesLevelIdsAndMarksTheTroll) {
    // Old ids become new ones: 1-4 turns into 2-1, 2-2 into 3-2, 2-3 into 3-3 and 2-4 into 3-4,
    // while 1-1 stays. In walls, chests and secrets only the level part changes and the cell is
    // kept.
    const SaveData data = parsed("version = 1\nnivel_mapa = 2-2\nspawn = entrada\ncofre = 1-4:3:7\n"
                                 "muro = 2-3:10:4\nsecreto = 1-1:2:2\ncaldero = 2-4 caldero_reina\n");
    EXPECT_EQ(data.mapLevel, "3-2");
    EXPECT_EQ(data.spawn, "entrada");
    EXPECT_EQ(data.chests, SaveSet{"2-1:3:7"});
    EXPECT_EQ(data.walls, SaveSet{"3-3:10:4"});
    EXPECT_EQ(data.secrets, SaveSet{"1-1:2:2"});
    EXPECT_EQ(data.restLevel, "3-4");
    EXPECT_EQ(data.restSpawn, "caldero_reina");
    // No "jefe" line was given; the entry comes from the old level, 2-2.
    EXPECT_EQ(data.bosses, SaveSet{"trol"});

    // Written again it is a version-3 text that reads back the same.
    const std::string text = serializeSave(data);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind("# Partida de Velmoria\nversion = 3\nnivel_mapa = 3-2\n", 0), 0u);
    // The new text must say version 3. Still marked as version 1, its chest in 2-1 would be moved
    // once more, to 3-1.
    EXPECT_TRUE(test::sameSave(parsed(text), data));
}

// Two rules are told apart. A rename needs the whole level part, up to the first colon, to match:
// "1-45:1:1" and "1-4" without a colon stay, while "1-6::" becomes "2-3::". The troll depends on
// the old id beginning with "2-": 1-4 lands in 2-1 without it, and the unknown 2-9 still gets it.
TEST(SaveMigrationTest, RenamesAreLookedUpOnceAndOnlyWhereLevelsAreNamed) {
    struct Case {
        std::string lines; // after "version = N"
        std::string mapLevel;
        // Both sets are compared whole, so an empty one states that nothing was added. Chests in
        // 2-1 and 3-1 at the same cell end as a single entry, because the first is renamed onto
        // the second.
        SaveSet chests;
        SaveSet bosses;
    };
    const std::vector<Case> cases = {
        {"nivel_mapa = 1-4\n", "2-1", {}, {}},       // mapped once, not on to 3-1
        {"nivel_mapa = 2-9\n", "2-9", {}, {"trol"}}, // not renamed, still past the troll
        {"nivel_mapa = 2-\n", "2-", {}, {"trol"}},
        {"nivel_mapa = 1-1\n", "1-1", {}, {}},
        {"nivel_mapa = 12-1\n", "12-1", {}, {}},
        {"nivel_mapa = 1-1\njefe = reina\n", "1-1", {}, {"reina"}},
        {"nivel_mapa = 1-1\ncofre = 1-45:1:1\n", "1-1", {"1-45:1:1"}, {}},
        {"nivel_mapa = 1-1\ncofre = 2-1:3:7\ncofre = 3-1:3:7\n", "1-1", {"3-1:3:7"}, {}},
        {"nivel_mapa = 1-1\ncofre = 1-4\ncofre = :1-4\ncofre = 1-6::\n", "1-1", {"1-4", ":1-4", "2-3::"}, {}},
    };
    for (const Case& c : cases) {
        const SaveData data = parsed("version = 1\n" + c.lines);
        EXPECT_EQ(data.mapLevel, c.mapLevel) << c.lines;
        EXPECT_EQ(data.chests, c.chests) << c.lines;
        EXPECT_EQ(data.bosses, c.bosses) << c.lines;
    }
}

// The values all look like level ids, but only the map level, chests, walls, secrets and the rest
// level are renamed. Notes and levers stay even though they share the "level:x:y" form.
TEST(SaveMigrationTest, LeavesEverythingElseAlone) {
    const SaveData data = parsed("version = 1\nnivel_mapa = 1-5\nspawn = 1-4\narma = 1-4\nobjeto = 2-1\n"
                                 "nota = 1-4:1:1\npalanca = 2-2:15:10\nultima_fase = 2-3\n"
                                 "secreto = 2-4:1:1\nmuro = 1-6:0:0\ncaldero = 1-1 2-2\n");
    EXPECT_EQ(data.mapLevel, "2-2");
    EXPECT_EQ(data.spawn, "1-4");
    EXPECT_EQ(data.inventory.weapons, (std::vector<std::string>{"1-4"}));
    EXPECT_EQ(data.inventory.keyItems, (std::vector<std::string>{"2-1"}));
    EXPECT_EQ(data.notes, SaveSet{"1-4:1:1"});
    EXPECT_EQ(data.levers, SaveSet{"2-2:15:10"});
    EXPECT_EQ(data.lastPhase, SaveSet{"2-3"});
    EXPECT_EQ(data.secrets, SaveSet{"3-4:1:1"});
    EXPECT_EQ(data.walls, SaveSet{"2-3:0:0"});
    EXPECT_EQ(data.restLevel, "1-1");
    // As a level, 2-2 would have become 3-2; here it is a spawn name and stays.
    EXPECT_EQ(data.restSpawn, "2-2");
    // The level reads 2-2 by now, but the text said 1-5, and it is the old id that decides about
    // the troll.
    EXPECT_TRUE(data.bosses.empty());
}

TEST(SaveMigrationTest, LaterVersionsAreReadAsTheyStand) {
    // Version 2 already uses the present ids, so both versions give the same record. Under version
    // 1 these lines would have moved the level, chest and rest spot and added "trol".
    for (const char* version : {"2", "3"}) {
        const SaveData data = parsed(std::string("version = ") + version +
                                     "\nnivel_mapa = 2-2\nspawn = entrada\njefe = amalgama\ncofre = 1-4:3:7\n"
                                     "caldero = 2-4 caldero_reina\n");
        EXPECT_EQ(data.mapLevel, "2-2") << version;
        EXPECT_EQ(data.chests, SaveSet{"1-4:3:7"}) << version;
        EXPECT_EQ(data.restLevel, "2-4") << version;
        EXPECT_EQ(data.bosses, SaveSet{"amalgama"}) << version;
        EXPECT_TRUE(data.notes.empty()) << version;
    }
    // The last valid version line decides.
    EXPECT_EQ(parsed("version = 1\nversion = 3\nnivel_mapa = 1-4\n").mapLevel, "1-4");
    // With 1 as the last version the rename applies, and 1-4 becomes 2-1.
    EXPECT_EQ(parsed("version = 3\nversion = 1\nnivel_mapa = 1-4\n").mapLevel, "2-1");
}

} // namespace
} // namespace velmor
