/*
 * Checks the keyword tables for damage types and statuses, and the loader of the status tuning
 * file. The keyword tests go through the enum values in order, turn each into its text and parse
 * it back, then try values outside the enum and words that are nearly right. The file tests start
 * from one valid text and swap or append single lines with replaceLine, so each expected error has
 * a known position. Across the failing cases the output argument must keep what it held before the
 * call.
 */
#include "content/Damage.h"

#include "content/StatusTuning.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;
using Types = std::vector<DamageType>;

TEST(DamageTypes, EveryKeywordPrintsAndParsesBack) {
    // Listed in enum value order, because the loop below uses the index as the DamageType.
    const std::vector<const char*> keywords = {"corte",  "contundente", "flecha", "viento", "fuego", "agua",
                                               "tierra", "rayo",        "hielo",  "vapor",  "acido"};
    ASSERT_EQ(keywords.size(), static_cast<std::size_t>(kDamageTypeCount));
    for (int i = 0; i < kDamageTypeCount; ++i) {
        const auto type = static_cast<DamageType>(i);
        EXPECT_STREQ(damageTypeName(type), keywords[static_cast<std::size_t>(i)]);
        DamageType parsed = DamageType::Slash;
        EXPECT_TRUE(parseDamageType(keywords[static_cast<std::size_t>(i)], parsed)) << keywords[i];
        EXPECT_EQ(parsed, type);
    }
    // 11 is the first value past the end. Values outside the enum give an empty string, not a null
    // pointer, so the result can be printed without a check.
    EXPECT_STREQ(damageTypeName(static_cast<DamageType>(11)), "");
    EXPECT_STREQ(damageTypeName(static_cast<DamageType>(-1)), "");
}

TEST(DamageTypes, ParseRefusesAnythingButAnExactKeyword) {
    // Matching is exact: case, accents, a missing or extra letter, and surrounding whitespace all
    // make a word fail. Trimming is left to the caller or to parseDamageTypes.
    for (const char* word :
         {"", "Corte", "CORTE", "cortes", "cort", " corte", "corte ", "ácido", "fuego\n"}) {
        DamageType out = DamageType::Ice;
        EXPECT_FALSE(parseDamageType(word, out)) << "'" << word << "'";
        EXPECT_EQ(out, DamageType::Ice) << "out must stay as it was";
    }
}

// One keyword list and what the call must leave behind; for a refused text, expected is the list
// from before the call.
struct ListCase {
    const char* text;
    bool ok;
    Types expected;      // the list after the call
    const char* badWord; // quoted in the error when !ok
};

TEST(DamageTypes, KeywordListsParseInOrderOrFailOnTheFirstBadWord) {
    // Shows that a failing call writes nothing: "fuego hielx agua" starts with a good word, yet
    // the output must still be Water, Steam.
    const Types before = {DamageType::Water, DamageType::Steam};
    // Blanks, tabs, carriage returns and newlines separate words, and a repeated word is kept
    // twice. An empty or all-blank text succeeds and clears the list. With two bad words, only the
    // first is named.
    const std::vector<ListCase> cases = {
        {"corte fuego", true, {DamageType::Slash, DamageType::Fire}, nullptr},
        {"corte  corte", true, {DamageType::Slash, DamageType::Slash}, nullptr},
        {"\tagua\n", true, {DamageType::Water}, nullptr},
        {"  hielo\r\nvapor\t\tacido  ",
         true,
         {DamageType::Ice, DamageType::Steam, DamageType::Acid},
         nullptr},
        {"", true, {}, nullptr},
        {" \t\n ", true, {}, nullptr},
        {"Corte", false, before, "Corte"},
        {"cortes", false, before, "cortes"},
        {"fuego hielx agua", false, before, "hielx"},
        {"fuego hielx otra", false, before, "hielx"},
    };
    for (const ListCase& c : cases) {
        Types out = before;
        // Success must not touch the error text, so a caller cannot use an empty string as the
        // sign of success.
        std::string error = "sin tocar";
        EXPECT_EQ(parseDamageTypes(c.text, out, error), c.ok) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
        if (c.ok) {
            EXPECT_EQ(error, "sin tocar") << c.text;
        } else {
            EXPECT_EQ(error, "'" + std::string(c.badWord) +
                                 "' no es un tipo de daño (corte, contundente, flecha, viento, fuego, agua, "
                                 "tierra, rayo, hielo, vapor, acido)")
                << c.text;
        }
    }
}

TEST(Statuses, KeywordsIconsAndShownNames) {
    struct Row {
        Status status;
        const char* keyword;
        const char* icon;
        const char* name;
    };
    // Rows follow the enum values; the first check in the loop compares each status with its
    // index.
    const std::vector<Row> rows = {
        {Status::Poison, "veneno", "estado_veneno", "¡Envenenado!"},
        {Status::Acid, "acido", "estado_acido", "¡Ácido!"},
        {Status::Sleep, "sueno", "estado_sueno", "Zzz..."},
        {Status::Slow, "lentitud", "estado_lentitud", "Enredado"},
        {Status::Blind, "ceguera", "estado_ceguera", "¡Cegado!"},
        {Status::Hidden, "oculto", "estado_oculto", "Oculto en el vapor"},
        {Status::Fear, "miedo", "estado_miedo", "¡Miedo!"},
    };
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kStatusCount));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(rows[i].status), i);
        EXPECT_STREQ(statusKeyword(rows[i].status), rows[i].keyword);
        EXPECT_STREQ(statusIcon(rows[i].status), rows[i].icon);
        EXPECT_STREQ(statusName(rows[i].status), rows[i].name);
        Status parsed = Status::Fear;
        EXPECT_TRUE(parseStatus(rows[i].keyword, parsed));
        EXPECT_EQ(parsed, rows[i].status);
    }
    // 7 is one past the last status. The three lookups return an empty string there, as
    // damageTypeName does.
    for (const int outside : {7, -1, 1000}) {
        EXPECT_STREQ(statusKeyword(static_cast<Status>(outside)), "");
        EXPECT_STREQ(statusIcon(static_cast<Status>(outside)), "");
        EXPECT_STREQ(statusName(static_cast<Status>(outside)), "");
    }
    Status out = Status::Sleep;
    // The icon name 'estado_veneno' is not a keyword, and 'sueño' fails because the keyword is
    // spelled 'sueno'.
    for (const char* word : {"", "Veneno", "sueño", "venenos", "estado_veneno"}) {
        EXPECT_FALSE(parseStatus(word, out)) << word;
        EXPECT_EQ(out, Status::Sleep);
    }
}

// A valid estados.cfg, one key per line in table order.
const char* const kStatusFile = "veneno_danio = 1\n"
                                "veneno_cada = 1.5\n"
                                "acido_danio = 2\n"
                                "acido_cada = 0.5\n"
                                "acido_defensa = 1\n"
                                "lentitud = 0.5\n"
                                "ceguera_radio = 48\n"
                                "miedo_retroceso = 60\n";

// Swaps the first line holding "key =" for another, newline included, so the new line must bring
// its own newline; an empty one deletes the line and moves later lines up. The key has to be
// present: otherwise at is npos and replace throws std::out_of_range.
std::string replaceLine(std::string text, const std::string& key, const std::string& line) {
    const std::size_t at = text.find(key + " =");
    const std::size_t end = text.find('\n', at);
    text.replace(at, end - at + 1, line);
    return text;
}

TEST(StatusTuningFile, LoadsEveryKeyAndStartsFromTheDefaults) {
    // The periods and the slowness factor default to 1 and not 0, so a record that was never
    // loaded has no zero interval.
    const StatusTuning defaults;
    EXPECT_EQ(defaults.veneno_danio, 0);
    EXPECT_EQ(defaults.veneno_cada, 1);
    EXPECT_EQ(defaults.acido_cada, 1);
    EXPECT_EQ(defaults.lentitud, 1);
    EXPECT_EQ(defaults.ceguera_radio, 40);
    EXPECT_EQ(defaults.miedo_retroceso, 40);

    StatusTuning out;
    Lines errors;
    ASSERT_TRUE(
        loadStatusTuning(test::writeFile("estados.cfg", kStatusFile), "data/estados.cfg", out, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(out.veneno_danio, 1.0f);
    EXPECT_EQ(out.veneno_cada, 1.5f);
    EXPECT_EQ(out.acido_danio, 2.0f);
    EXPECT_EQ(out.acido_cada, 0.5f);
    EXPECT_EQ(out.acido_defensa, 1.0f);
    EXPECT_EQ(out.lentitud, 0.5f);
    EXPECT_EQ(out.ceguera_radio, 48.0f);
    EXPECT_EQ(out.miedo_retroceso, 60.0f);

    // The lowest values allowed load.
    const std::string lowest = replaceLine(replaceLine(kStatusFile, "lentitud", "lentitud = 0.05\n"),
                                           "ceguera_radio", "ceguera_radio = 8\n");
    // Loads into the record filled above, so the old 0.5 and 48 must be overwritten by the limits
    // themselves, 0.05 and 8.
    EXPECT_TRUE(loadStatusTuning(test::writeFile("bajo.cfg", lowest), "data/estados.cfg", out, errors));
    EXPECT_EQ(out.lentitud, 0.05f);
    EXPECT_EQ(out.ceguera_radio, 8.0f);
}

TEST(StatusTuningFile, RefusedFilesLeaveTheRecordAsItWas) {
    struct Case {
        std::string text;
        Lines errors;
    };
    const std::string base = kStatusFile;
    const std::vector<Case> cases = {
        {replaceLine(base, "ceguera_radio", "ceguera_radio = 7\n"),
         {"data/estados.cfg:7:17: 'ceguera_radio' no puede ser menor que 8"}},
        {replaceLine(base, "lentitud", "lentitud = 0.04\n"),
         {"data/estados.cfg:6:12: 'lentitud' no puede ser menor que 0.05"}},
        {replaceLine(base, "miedo_retroceso", ""),
         {"data/estados.cfg:1:1: falta la clave 'miedo_retroceso'"}},
        {base + "veneno = 3\n", {"data/estados.cfg:9:1: clave desconocida 'veneno'"}},
        {base + "lentitud = 0.7\n", {"data/estados.cfg:9:1: la clave 'lentitud' está repetida"}},
        {replaceLine(base, "acido_cada", "acido_cada = rapido\n"),
         {"data/estados.cfg:4:14: valor numérico inválido 'rapido'"}},
        {replaceLine(base, "acido_cada", "acido_cada = nan\n"),
         {"data/estados.cfg:4:14: valor numérico inválido 'nan'"}},
        {base + "[extra]\n", {"data/estados.cfg:9:1: este archivo no admite secciones"}},
        // Damage per tick is rounded to a whole number when used.
        {replaceLine(base, "veneno_danio", "veneno_danio = 1e20\n"),
         {"data/estados.cfg:1:16: valor numérico inválido '1e20'"}},
        {replaceLine(base, "acido_danio", "acido_danio = 10001\n"),
         {"data/estados.cfg:3:15: valor numérico inválido '10001'"}},
    };
    for (const Case& c : cases) {
        StatusTuning out;
        out.veneno_danio = 77;
        // Errors are added to the list and existing ones kept, so a caller can gather those of
        // several files in one list.
        Lines errors = {"anterior"};
        EXPECT_FALSE(
            loadStatusTuning(test::writeFile("estados.cfg", c.text), "data/estados.cfg", out, errors))
            << c.text;
        Lines expected = {"anterior"};
        expected.insert(expected.end(), c.errors.begin(), c.errors.end());
        EXPECT_EQ(errors, expected) << c.text;
        EXPECT_EQ(out.veneno_danio, 77.0f) << "record written by a refused file";
        // A field that was not set by hand is checked as well, to catch a load that resets the
        // record to something other than its defaults.
        EXPECT_EQ(out.veneno_cada, 1.0f);
    }
}

} // namespace
} // namespace velmor
