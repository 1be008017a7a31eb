/*
 * Tests a reader for small "key = value" files and the helpers that turn its entries into typed
 * values. The reader yields sections whose entries carry line and column, and appends Spanish
 * error messages to a list the caller owns. The number parsers refuse bad input without touching
 * their target. On top of both, tables of fields name a key, a target pointer and a limit, and the
 * assigning functions fill the targets from one section or from a whole flat file. A call's result
 * reflects only the errors it added itself.
 */
#include "foundation/KeyValueFile.h"

#include "foundation/TextFile.h"
#include "support/TestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// One line per section ("[name]@line") and per entry
// ("key|value|line:column:valueColumn"), so a whole read compares at once.
Lines describe(const std::vector<KeyValueSection>& sections) {
    Lines out;
    for (const KeyValueSection& section : sections) {
        out.push_back("[" + section.name + "]@" + std::to_string(section.line));
        for (const KeyValueEntry& e : section.entries)
            out.push_back(e.key + "|" + e.value + "|" + std::to_string(e.line) + ":" +
                          std::to_string(e.column) + ":" + std::to_string(e.valueColumn));
    }
    return out;
}

// Sections are compared even when errors are expected, because the reader goes on after a bad line
// and keeps what it could read.
struct ReadCase {
    const char* label;
    std::string text;
    Lines sections;
    Lines errors;
};

TEST(ReadKeyValueFile, ReadsSectionsEntriesAndErrors) {
    // Comments are cut off before anything else, so "a # = b" has no equals sign and "[a#b]" loses
    // its bracket. Columns count bytes from 1: in " abc = xyz" the key is at 2 and the value at 8.
    // An empty value is placed right after the equals sign. A bad header still opens a section,
    // with a name only if the trimmed line ends in a bracket. Only well-formed names count for the
    // repeated-section error.
    const std::vector<ReadCase> cases = {
        {"empty file", "", {"[]@1"}, {}},
        {"only comments and blanks", "# uno\n\n   \t\n  # dos\n", {"[]@1"}, {}},
        {"blanks around key and =", " abc = xyz\n", {"[]@1", "abc|xyz|1:2:8"}, {}},
        {"no blanks around =", "abc=xyz\n", {"[]@1", "abc|xyz|1:1:5"}, {}},
        {"tab counts as one column", "\tk\t=\tv\t\n", {"[]@1", "k|v|1:2:6"}, {}},
        {"comment after value", "a = b # nota\nc = d#pegado\n", {"[]@1", "a|b|1:1:5", "c|d|2:1:5"}, {}},
        {"comment swallows the =", "a # = b\n", {"[]@1"}, {"f.cfg:1:1: se esperaba 'clave = valor'"}},
        {"empty value", "a =\nb = \t\n", {"[]@1", "a||1:1:4", "b||2:1:4"}, {}},
        {"empty key", "= x\n  =\n", {"[]@1", "|x|1:1:3", "||2:1:4"}, {}},
        {"split at the first =", "f = a = b\n", {"[]@1", "f|a = b|1:1:5"}, {}},
        {"blank inside a key", "mi clave = 1\n", {"[]@1", "mi clave|1|1:1:12"}, {}},
        {"brackets inside key and value", "x[1] = [a]\n", {"[]@1", "x[1]|[a]|1:1:8"}, {}},
        {"CR that is not a line end stays", "a = b\r\r\n", {"[]@1", "a|b\r|1:1:5"}, {}},
        {"entries before and after headers",
         "top = 1\n[uno]\na = 2\n\n[dos]\nb = 3\nc = 4\n",
         {"[]@1", "top|1|1:1:7", "[uno]@2", "a|2|3:1:5", "[dos]@5", "b|3|6:1:5", "c|4|7:1:5"},
         {}},
        {"header followed by a comment", "[uno] # nota\na = 1\n", {"[]@1", "[uno]@1", "a|1|2:1:5"}, {}},
        {"indented header, trailing blanks", "  [uno]  \n", {"[]@1", "[uno]@1"}, {}},
        {"header of two bytes",
         "[]\na = 1\n",
         {"[]@1", "[]@1", "a|1|2:1:5"},
         {"f.cfg:1:1: se esperaba una sección '[nombre]'"}},
        {"text after the header",
         "[uno] x\n",
         {"[]@1", "[]@1"},
         {"f.cfg:1:1: se esperaba una sección '[nombre]'"}},
        {"header without ]", "[uno\n", {"[]@1", "[]@1"}, {"f.cfg:1:1: se esperaba una sección '[nombre]'"}},
        {"blank in the name keeps the name",
         "[mi zona]\n",
         {"[]@1", "[mi zona]@1"},
         {"f.cfg:1:1: se esperaba una sección '[nombre]'"}},
        {"bracket in the name keeps the name",
         "[[a]]\n",
         {"[]@1", "[[a]]@1"},
         {"f.cfg:1:1: se esperaba una sección '[nombre]'"}},
        {"# cuts the header", "[a#b]\n", {"[]@1", "[]@1"}, {"f.cfg:1:1: se esperaba una sección '[nombre]'"}},
        {"indented bad header reports column 3",
         "  [a b]\n",
         {"[]@1", "[a b]@1"},
         {"f.cfg:1:3: se esperaba una sección '[nombre]'"}},
        {"repeated header opens a second section",
         "[uno]\na = 1\n[dos]\n  [uno]\nb = 2\n",
         {"[]@1", "[uno]@1", "a|1|2:1:5", "[dos]@3", "[uno]@4", "b|2|5:1:5"},
         {"f.cfg:4:3: la sección 'uno' está repetida"}},
        {"a wrong header is not remembered as a name",
         "[a b]\n[a b]\n",
         {"[]@1", "[a b]@1", "[a b]@2"},
         {"f.cfg:1:1: se esperaba una sección '[nombre]'", "f.cfg:2:1: se esperaba una sección '[nombre]'"}},
        {"line without =",
         "a = 1\n   solo texto\nb = 2\n",
         {"[]@1", "a|1|1:1:5", "b|2|3:1:5"},
         {"f.cfg:2:4: se esperaba 'clave = valor'"}},
        {"same key twice stays twice", "k = 1\nk = 2\n", {"[]@1", "k|1|1:1:5", "k|2|2:1:5"}, {}},
        {"columns after a byte-order mark",
         "\xEF\xBB\xBF"
         "a = 1\n",
         {"[]@1", "a|1|1:1:5"},
         {}},
        {"non-ASCII counts bytes", "daño = señal\n", {"[]@1", "daño|señal|1:1:9"}, {}},
        {"three bad lines in line order",
         "x\n[\n[a]\n[a]\n",
         {"[]@1", "[]@2", "[a]@3", "[a]@4"},
         {"f.cfg:1:1: se esperaba 'clave = valor'", "f.cfg:2:1: se esperaba una sección '[nombre]'",
          "f.cfg:4:1: la sección 'a' está repetida"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto path = test::writeFile("case.cfg", c.text);
        // Three leftover sections show that a successful open replaces the old contents rather
        // than adding to them.
        std::vector<KeyValueSection> sections(3);
        Lines errors;
        // The call returns true exactly when the case expects no errors, although the sections are
        // filled in both situations.
        EXPECT_EQ(readKeyValueFile(path, "f.cfg", sections, errors), c.errors.empty());
        EXPECT_EQ(describe(sections), c.sections);
        EXPECT_EQ(errors, c.errors);
    }
}

TEST(ReadKeyValueFile, ResultCountsOnlyItsOwnErrors) {
    // The list already holds a message, so a result based on whether it is empty would wrongly
    // fail the good file. The old message must also stay in front of the new one.
    Lines errors = {"earlier problem"};
    std::vector<KeyValueSection> sections;
    EXPECT_TRUE(readKeyValueFile(test::writeFile("ok.cfg", "a = 1\n"), "ok.cfg", sections, errors));
    EXPECT_FALSE(readKeyValueFile(test::writeFile("bad.cfg", "a\n"), "bad.cfg", sections, errors));
    EXPECT_EQ(errors, (Lines{"earlier problem", "bad.cfg:1:1: se esperaba 'clave = valor'"}));
}

TEST(ReadKeyValueFile, UnreadableFileLeavesSectionsAlone) {
    const auto missing = test::tempDir() / "falta.cfg";
    const auto folder = test::tempDir() / "carpeta.cfg";
    // A folder with a file-like name exists on disk yet cannot be read as a file, so it must give
    // the same error as a missing path.
    std::filesystem::create_directories(folder);
    for (const auto& path : {missing, folder}) {
        std::vector<KeyValueSection> sections(2);
        // A recognisable name proves that the caller's sections survive a failed open.
        sections[1].name = "previa";
        Lines errors;
        EXPECT_FALSE(readKeyValueFile(path, "data/x.cfg", sections, errors));
        // Here the message shows the real path, while errors about the content use the display
        // name passed as the second argument.
        EXPECT_EQ(errors, (Lines{pathToUtf8(path) + ": no se pudo abrir el archivo"}));
        EXPECT_EQ(describe(sections), (Lines{"[]@1", "[previa]@1"}));
    }
}

TEST(FindEntry, ReturnsTheFirstMatchByBytes) {
    std::vector<KeyValueSection> sections;
    Lines errors;
    ASSERT_TRUE(readKeyValueFile(test::writeFile("f.cfg", "[s]\ntipo = a\nTipo = b\ntipo = c\n"), "f.cfg",
                                 sections, errors));
    const KeyValueEntry* entry = findEntry(sections[1], "tipo");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->value, "a");
    EXPECT_EQ(entry->line, 2);
    EXPECT_EQ(findEntry(sections[1], "Tipo")->value, "b");
    // A prefix of a key is no match: the whole key has to be equal, including its case.
    EXPECT_EQ(findEntry(sections[1], "tip"), nullptr);
    // The section ahead of the header has no entries, and the search does not continue into the
    // next section.
    EXPECT_EQ(findEntry(sections[0], "tipo"), nullptr);
}

// ---------------------------------------------------------------------------
// The number reader.

TEST(ParseNumber, AcceptsDecimalAndExponentForms) {
    // The last two reach the ends of the float range: 3.4028235e38 is the largest finite value,
    // and 1e-45 rounds to the smallest positive one.
    const std::pair<const char*, float> cases[] = {
        {"0", 0.0f},       {"12", 12.0f},    {"-3.25", -3.25f},   {".5", 0.5f},
        {"5.", 5.0f},      {"-.5", -0.5f},   {"007", 7.0f},       {"1e3", 1000.0f},
        {"1E+3", 1000.0f}, {"2e-3", 0.002f}, {"-1.5e2", -150.0f}, {"3.4028235e38", 3.4028235e38f},
        {"1e-45", 1e-45f},
    };
    for (const auto& [text, expected] : cases) {
        // A start value that no row expects, so a parser that returns true without writing is
        // noticed.
        float value = -99.0f;
        EXPECT_TRUE(parseNumber(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    float value = 1.0f;
    ASSERT_TRUE(parseNumber("-0", value));
    // Negative zero compares equal to zero, so the sign needs its own check.
    EXPECT_TRUE(value == 0.0f && std::signbit(value));
}

TEST(ParseNumber, RefusesEverythingElseIncludingNonFiniteWords) {
    // The whole text must be a number: no blanks, plus sign, hex, decimal comma or suffix. 3.5e38
    // overflows a float and 1e-50 would collapse to zero, so both are refused instead of being
    // rounded. Words for infinity and NaN are refused in any mix of case, with or without a
    // payload.
    const char* cases[] = {
        "",         " 1",   "1 ",    "+1",   "0x10",     "1,5",   ".",        "-",
        "e5",       "1e",   "1e+",   "1.5f", "1..2",     "--1",   "1e3x",     "3.5e38",
        "-3.5e38",  "1e39", "1e-50", "inf",  "INF",      "-inf",  "Infinity", "-INFINITY",
        "iNfInItY", "nan",  "NaN",   "-nan", "nan(123)", "NAN()", "infinit",
    };
    for (const char* text : cases) {
        float value = 42.0f;
        EXPECT_FALSE(parseNumber(text, value)) << "'" << text << "'";
        // A refused text must leave the target as it was; the field assignment below relies on
        // this to keep defaults.
        EXPECT_EQ(value, 42.0f) << text;
    }
}

TEST(ParseInteger, AcceptsWhole32BitDecimals) {
    // The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int,
    // so negating that literal would involve a wider type.
    const std::pair<const char*, std::int32_t> good[] = {
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"-12", -12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, expected] : good) {
        std::int32_t value = 99;
        EXPECT_TRUE(parseInteger(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    // Includes the first value past each end of the range, and one too long even for 64 bits.
    // Forms that parseNumber takes, such as "1.0" and "1e3", are refused here.
    const char* bad[] = {"",    "-",   "+1",         " 1",          "1 ",
                         "1.0", "1e3", "0x1",        "12a",         "--1",
                         "inf", "nan", "2147483648", "-2147483649", "99999999999999999999"};
    for (const char* text : bad) {
        std::int32_t value = 99;
        EXPECT_FALSE(parseInteger(text, value)) << "'" << text << "'";
        EXPECT_EQ(value, 99) << text;
    }
}

TEST(TruncateToInt32, ChecksRangeBeforeConverting) {
    // Fractions are dropped toward zero, so -2.9 becomes -2. Near 2^31 floats are 128 apart, which
    // makes 2147483520 the largest one that fits. The lower bound, -2^31, is itself a float and is
    // accepted.
    const std::pair<float, std::int32_t> good[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {0.0f, 0},
        {-0.5f, 0},
        {2147483520.0f, 2147483520},
        {-2147483648.0f, -2147483647 - 1},
    };
    for (const auto& [input, expected] : good) {
        std::int32_t value = 99;
        EXPECT_TRUE(truncateToInt32(input, value)) << input;
        EXPECT_EQ(value, expected) << input;
    }
    // Converting a float outside the int range is undefined behaviour, so these must be refused
    // before the cast. 2147483648 is 2^31, one past the largest int, and -2147483904 is the next
    // float below -2^31. NaN has no order, so a range check has to be written so that it fails for
    // it.
    const float bad[] = {2147483648.0f,
                         -2147483904.0f,
                         1e30f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (float input : bad) {
        std::int32_t value = 99;
        EXPECT_FALSE(truncateToInt32(input, value)) << input;
        EXPECT_EQ(value, 99);
    }
}

// ---------------------------------------------------------------------------
// Field tables.

constexpr float kNoMinimum = std::numeric_limits<float>::lowest();
// No test input uses this number, so a -7 in the expected results means that the target was not
// written. It also lies under the minimum of some fields, which shows that defaults are not
// checked.
constexpr float kDefault = -7.0f;

// A record with its defaults, and the tables a loader would build for it.
struct Record {
    float vida = kDefault;
    float velocidad = kDefault;
    float escala = kDefault;
    std::string tipo = "?";
    std::string nombre = "?";

    // Each row holds key, target, minimum and whether the key may be missing. The pointers refer
    // to this object's members, so the record has to stay alive and in place while the table is
    // used.
    std::vector<NumberField> numbers() {
        return {{"vida", &vida, 1.0f, false},
                {"velocidad", &velocidad, kNoMinimum, false},
                {"escala", &escala, 0.05f, true}};
    }
    // The word list limits which values are accepted; an empty list takes any text except an empty
    // one.
    std::vector<TextField> texts() {
        return {{"tipo", &tipo, {"fuego", "agua"}, false}, {"nombre", &nombre, {}, true}};
    }
    // Puts all five fields in one line, so a single comparison also catches writes to fields the
    // case did not mean to change.
    std::string values() const {
        // %g prints at most six significant digits, so a float takes no more than about a dozen
        // characters and three of them with their spaces fit easily.
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%g %g %g ", vida, velocidad, escala);
        return buffer + tipo + " " + nombre;
    }
};

struct AssignCase {
    const char* label;
    std::string text; // read as a file; the last section is assigned
    std::string values;
    Lines errors;
};

// Uses the real reader to build the section, so line and column numbers in the expected messages
// come from the text of the case.
void runAssignCases(const std::vector<AssignCase>& cases) {
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<KeyValueSection> sections;
        Lines errors;
        ASSERT_TRUE(readKeyValueFile(test::writeFile("f.cfg", c.text), "f.cfg", sections, errors));
        Record record;
        // Drops the reader's list and puts in one older message, so the result below has to count
        // only the errors added by the assignment.
        errors = {"earlier"};
        // The last section is the one before any header when the text has no header. The name
        // given here differs from the one the reader got, which shows that the messages use this
        // argument.
        EXPECT_EQ(assignNumberFields(sections.back(), "data/f.cfg", record.numbers(), errors, record.texts()),
                  c.errors.empty());
        // Removes the older message so the rest can be compared with the case's own list.
        errors.erase(errors.begin());
        EXPECT_EQ(record.values(), c.values);
        EXPECT_EQ(errors, c.errors);
    }
}

TEST(AssignNumberFields, FillsAndReportsEntries) {
    // Errors about a value point at its column, errors about a key at the key's column. Named
    // sections add a suffix. For "vida = 0" then "vida = 4", the first is under the minimum of 1
    // and reported at 1:8, the second is a repeat at 2:1; the target stays -7 and the key does not
    // count as missing. Missing keys are reported after all entries, at the section's header, with
    // numbers before texts.
    runAssignCases({
        {"every key valid",
         "[s]\nvida = 3\nvelocidad = -2.5\nescala = 0.5\ntipo = agua\nnombre = Río Ñ\n",
         "3 -2.5 0.5 agua Río Ñ",
         {}},
        {"optional keys missing keep defaults",
         "vida = 1\nvelocidad = 0\ntipo = fuego\n",
         "1 0 -7 fuego ?",
         {}},
        {"exponent form", "vida = 1e3\nvelocidad = -2E-1\ntipo = agua\n", "1000 -0.2 -7 agua ?", {}},
        {"unreadable numbers, top section",
         "vida = +1\nvelocidad = 0x10\nescala = 1,5\ntipo = agua\n",
         "-7 -7 -7 agua ?",
         {"data/f.cfg:1:8: valor numérico inválido '+1'", "data/f.cfg:2:13: valor numérico inválido '0x10'",
          "data/f.cfg:3:10: valor numérico inválido '1,5'"}},
        {"non-finite words are bad numbers, even with a minimum",
         "[s]\nvida = nan\nvelocidad = -INF\nescala = Infinity\ntipo = agua\n",
         "-7 -7 -7 agua ?",
         {"data/f.cfg:2:8: valor numérico inválido 'nan' en [s]",
          "data/f.cfg:3:13: valor numérico inválido '-INF' en [s]",
          "data/f.cfg:4:10: valor numérico inválido 'Infinity' en [s]"}},
        {"nan with a payload and overflow",
         "vida = nan(1)\nvelocidad = 1e39\ntipo = agua\n",
         "-7 -7 -7 agua ?",
         {"data/f.cfg:1:8: valor numérico inválido 'nan(1)'",
          "data/f.cfg:2:13: valor numérico inválido '1e39'"}},
        {"5. and .5", "vida = 5.\nvelocidad = .5\ntipo = agua\n", "5 0.5 -7 agua ?", {}},
        {"empty number value",
         "[s]\nvida =\nvelocidad = 1\ntipo = agua\n",
         "-7 1 -7 agua ?",
         {"data/f.cfg:2:7: valor numérico inválido '' en [s]"}},
        {"minimum itself is accepted",
         "vida = 1\nvelocidad = 0\nescala = 0.05\ntipo = agua\n",
         "1 0 0.05 agua ?",
         {}},
        {"just below the minimum",
         "[s]\nvida = 0.99\nvelocidad = 0\nescala = 0.049\ntipo = agua\n",
         "-7 0 -7 agua ?",
         {"data/f.cfg:2:8: 'vida' no puede ser menor que 1 en [s]",
          "data/f.cfg:4:10: 'escala' no puede ser menor que 0.05 en [s]"}},
        {"no minimum takes the lowest float",
         "vida = 1\nvelocidad = -3.4e38\ntipo = agua\n",
         "1 -3.4e+38 -7 agua ?",
         {}},
        {"text not allowed, named section",
         "[s]\nvida = 1\nvelocidad = 1\ntipo = hielo\n",
         "1 1 -7 ? ?",
         {"data/f.cfg:4:8: valor inválido 'hielo' para 'tipo' en [s] (se admite: fuego, agua)"}},
        {"text allowed list is case sensitive",
         "vida = 1\nvelocidad = 1\ntipo = Agua\n",
         "1 1 -7 ? ?",
         {"data/f.cfg:3:8: valor inválido 'Agua' para 'tipo' (se admite: fuego, agua)"}},
        {"empty text value is refused even where any word goes",
         "[s]\nvida = 1\nvelocidad = 1\ntipo = agua\nnombre =\n",
         "1 1 -7 agua ?",
         {"data/f.cfg:5:9: valor inválido '' para 'nombre' en [s]"}},
        {"unknown key, top section",
         "vida = 1\nvelocidad = 1\ntipo = agua\n  Vida = 2\n",
         "1 1 -7 agua ?",
         {"data/f.cfg:4:3: clave desconocida 'Vida'"}},
        {"unknown key, named section",
         "[lobo]\nvida = 1\nvelocidad = 1\ntipo = agua\nrapidez = 2\n",
         "1 1 -7 agua ?",
         {"data/f.cfg:5:1: clave desconocida 'rapidez' en [lobo]"}},
        {"unknown key twice is unknown twice, never repeated",
         "vida = 1\nvelocidad = 1\ntipo = agua\nx = 1\nx = 2\n",
         "1 1 -7 agua ?",
         {"data/f.cfg:4:1: clave desconocida 'x'", "data/f.cfg:5:1: clave desconocida 'x'"}},
        {"repeated key keeps the first value",
         "[s]\nvida = 2\nvelocidad = 1\ntipo = agua\n  vida = 5\ntipo = fuego\n",
         "2 1 -7 agua ?",
         {"data/f.cfg:5:3: la clave 'vida' está repetida en [s]",
          "data/f.cfg:6:1: la clave 'tipo' está repetida en [s]"}},
        {"refused first value, then repeated: both reported, not missing",
         "vida = 0\nvida = 4\nvelocidad = 1\ntipo = tierra\ntipo = agua\n",
         "-7 1 -7 ? ?",
         {"data/f.cfg:1:8: 'vida' no puede ser menor que 1", "data/f.cfg:2:1: la clave 'vida' está repetida",
          "data/f.cfg:4:8: valor inválido 'tierra' para 'tipo' (se admite: fuego, agua)",
          "data/f.cfg:5:1: la clave 'tipo' está repetida"}},
        {"missing keys: numbers then texts, in row order, at the header",
         "[a]\n[b]\nescala = 1\n",
         "-7 -7 1 ? ?",
         {"data/f.cfg:2:1: falta la clave 'vida' en [b]", "data/f.cfg:2:1: falta la clave 'velocidad' en [b]",
          "data/f.cfg:2:1: falta la clave 'tipo' en [b]"}},
        {"missing keys in the top section sit at line 1",
         "\n\nnombre = x\n",
         "-7 -7 -7 ? x",
         {"data/f.cfg:1:1: falta la clave 'vida'", "data/f.cfg:1:1: falta la clave 'velocidad'",
          "data/f.cfg:1:1: falta la clave 'tipo'"}},
        {"entry errors come before missing keys",
         "[s]\nvelocidad = x\ntipo = agua\n",
         "-7 -7 -7 agua ?",
         {"data/f.cfg:2:13: valor numérico inválido 'x' en [s]",
          "data/f.cfg:1:1: falta la clave 'vida' en [s]"}},
        {"valid targets are written even when the call fails",
         "vida = 4\nvelocidad = bad\ntipo = fuego\n",
         "4 -7 -7 fuego ?",
         {"data/f.cfg:2:13: valor numérico inválido 'bad'"}},
    });
}

TEST(AssignNumberFields, MinimumTextDropsTrailingZeros) {
    // Only zeros after the decimal point are dropped, so 2500 and 100 keep theirs. The text has no
    // exponent and limited decimals, which is why a minimum of 1e-7 is shown as 0.
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1"},       {0.5f, "0.5"},   {0.1f, "0.1"},     {0.05f, "0.05"},
        {0.01f, "0.01"},   {16.0f, "16"},   {0.001f, "0.001"}, {100.0f, "100"},
        {2500.0f, "2500"}, {-2.5f, "-2.5"}, {1e-7f, "0"},      {0.25f, "0.25"},
    };
    for (const auto& [minimum, text] : cases) {
        KeyValueSection section;
        // Built by hand as key, value, line, column and value column. The value lies below each
        // minimum in the table, so the message always appears, at 1:5.
        section.entries.push_back({"x", "-1000000", 1, 1, 5});
        float target = 0.0f;
        Lines errors;
        EXPECT_FALSE(assignNumberFields(section, "f", {{"x", &target, minimum, false}}, errors));
        EXPECT_EQ(errors, (Lines{std::string("f:1:5: 'x' no puede ser menor que ") + text}));
        EXPECT_EQ(target, 0.0f);
    }
}

TEST(AssignNumberFields, LaterRowWithTheSameKeyDecides) {
    KeyValueSection section;
    section.name = "s";
    // A missing-key message would point at this line. None is expected below, so the row that
    // loses its key to a later one is not reported as missing even though it is required.
    section.line = 4;
    section.entries.push_back({"x", "2", 5, 1, 5});
    float first = 0.0f;
    float second = 0.0f;
    Lines errors;
    // The later row has the higher minimum: it refuses 2 and leaves both targets.
    EXPECT_FALSE(
        assignNumberFields(section, "f", {{"x", &first, 0.0f, false}, {"x", &second, 3.0f, false}}, errors));
    EXPECT_EQ(errors, (Lines{"f:5:5: 'x' no puede ser menor que 3 en [s]"}));
    EXPECT_EQ(first, 0.0f);
    EXPECT_EQ(second, 0.0f);

    // The old error has to go so it cannot be confused with a new one. With the minimums
    // exchanged, 2 passes the later row's 0, and the earlier row's 3 is not applied.
    errors.clear();
    EXPECT_TRUE(
        assignNumberFields(section, "f", {{"x", &first, 3.0f, false}, {"x", &second, 0.0f, false}}, errors));
    EXPECT_EQ(first, 0.0f);
    EXPECT_EQ(second, 2.0f);
}

TEST(AssignNumberFields, TextRowWinsOverANumberRowOfTheSameKey) {
    KeyValueSection section;
    // The value is not a number, so success shows that the number row did not try to parse it.
    // That row is required, yet it is not reported as missing either.
    section.entries.push_back({"modo", "rapido", 1, 1, 8});
    float number = 0.0f;
    std::string text;
    Lines errors;
    EXPECT_TRUE(assignNumberFields(section, "f", {{"modo", &number, 0.0f, false}}, errors,
                                   {{"modo", &text, {}, false}}));
    EXPECT_EQ(text, "rapido");
    EXPECT_TRUE(errors.empty());
}

// ---------------------------------------------------------------------------
// Flat files.

TEST(LoadNumberFields, ReadsFlatFiles) {
    // Expected errors are a function of the path, because the message for an unreadable file
    // contains a temporary path known only at run time.
    struct Case {
        const char* label;
        std::string text;
        bool exists;
        std::string values; // gravedad salto
        std::function<Lines(const std::string&)> errors;
    };
    auto none = [](const std::string&) { return Lines{}; };
    const std::vector<Case> cases = {
        {"valid flat file", "# jugador\ngravedad = 900\n\nsalto = 2.5e2 # px/s\n", true, "900 250", none},
        {"missing key at line 1 without suffix", "\n\ngravedad = 1\n", true, "1 -7",
         [](const std::string&) { return Lines{"data/j.cfg:1:1: falta la clave 'salto'"}; }},
        {"a well-formed header assigns nothing", "gravedad = 1\nsalto = 2\n\n\n\n\n[extra]\nx = 1\n", true,
         "-7 -7",
         [](const std::string&) { return Lines{"data/j.cfg:7:1: este archivo no admite secciones"}; }},
        {"a wrong header gives only the reader's error", "gravedad = 1\nsalto = 2\n[mal nombre]\n[otra]\n",
         true, "-7 -7",
         [](const std::string&) { return Lines{"data/j.cfg:3:1: se esperaba una sección '[nombre]'"}; }},
        {"a file that cannot be read gives only its message", "", false, "-7 -7",
         [](const std::string& path) { return Lines{path + ": no se pudo abrir el archivo"}; }},
        {"non-finite values are refused", "gravedad = inf\nsalto = NaN\n", true, "-7 -7",
         [](const std::string&) {
             // Both bad values are reported, so one refused entry does not end the assignment. The
             // columns, 12 and 9, point at the values.
             return Lines{"data/j.cfg:1:12: valor numérico inválido 'inf'",
                          "data/j.cfg:2:9: valor numérico inválido 'NaN'"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The second path is never written to, so opening it fails.
        const auto path = c.exists ? test::writeFile("j.cfg", c.text) : test::tempDir() / "no-existe.cfg";
        float gravedad = kDefault;
        float salto = kDefault;
        Lines errors;
        const Lines expected = c.errors(pathToUtf8(path));
        // Neither field is optional, which is why a file with just one of the keys fails. The
        // minimum of 0 plays no part in refusing the non-finite words, as they are rejected while
        // parsing.
        EXPECT_EQ(loadNumberFields(path, "data/j.cfg",
                                   {{"gravedad", &gravedad, 0.0f, false}, {"salto", &salto, 0.0f, false}},
                                   errors),
                  expected.empty());
        EXPECT_EQ(errors, expected);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g %g", gravedad, salto);
        // Compares both targets in failing cases too: a field that was read stays written when the
        // other is missing, as in "1 -7".
        EXPECT_EQ(buffer, c.values);
    }
}

} // namespace
} // namespace velmor
