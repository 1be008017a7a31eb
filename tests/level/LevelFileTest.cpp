// Level files: header keywords, legend kinds and their options, traps, map
// rows, end checks, water, the error limit and the sprite checks.
#include "level/LevelFile.h"

#include "foundation/TextFile.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {
namespace {

// Passed both to parseLevel and to formatError, so the expected messages carry the same file name
// as the parsed ones. It has to stay above the other constants here: globals in one file are
// initialised in the order they are written, and kUndefinedX below calls at(), which reads this
// string.
const std::string kName = "levels/prueba.lvl";

// Cuts at each newline without keeping it. Blank lines inside the text stay as empty strings, so
// positions in the vector still match line numbers. A trailing newline adds no extra line:
// "a\nb\n" and "a\nb" both give two lines, and an empty text gives none.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Text after the last newline still counts as a line; several tests leave out the final
        // newline or the closing "end" to reach the checks made at the end of the input.
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // Steps over the newline itself. When it was the last character, start becomes equal to
        // the size and the loop stops, which is why no empty line follows.
        start = end + 1;
    }
    return lines;
}

// Keeps the level even when ok is false, because many tests look at what a partly failed parse
// left behind: defaults that survived, symbols that were still placed, lists that stayed empty.
struct Parsed {
    bool ok = false;
    Level level;
    std::vector<std::string> errors;
};

// The default lookup raises no sprite errors, so a test of another rule can compare the whole
// error list exactly. Only the sprite tests at the end pass their own lookup.
Parsed parseText(std::string_view text, const SpriteLookup& sprites = SpriteLookup::any()) {
    Parsed result;
    result.ok = parseLevel(splitLines(text), kName, sprites, result.level, result.errors);
    return result;
}

// Expected errors are built with formatError, so a test states just position and text. Lines and
// columns count from 1. How the pieces are laid out in the final string is not pinned down by the
// tests that use this helper.
std::string at(std::int32_t line, std::int32_t column, std::string_view message) {
    return formatError(kName, line, column, message);
}

// Column of the first blank-separated word of a line equal to token.
std::int32_t columnOf(std::string_view line, std::string_view token) {
    // Compares whole words, so "periodo" does not match inside "periodo=+2". In "x = trampa:prensa
    // danio=inf" the type word fills columns 5 to 17 and the option gives 19. Blanks means the
    // space character only, and a token that occurs twice gives the column of the first.
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        if (line.substr(start, end - start) == token) return static_cast<std::int32_t>(start + 1);
        start = end + 1;
    }
    // Records a failure without stopping the test and returns 0, a column no expected message
    // uses, so a typo in a case table also shows up in the comparison that follows.
    ADD_FAILURE() << "no word '" << token << "' in " << line;
    return 0;
}

// A complete file whose legend line 4 is the one under test, defining 'x';
// the map puts 'x' at cell (2, 0), at line 9, column 3.
std::string placeOne(std::string_view legendLine) {
    return "level prueba \"Prueba\"\n"
           "size 3x2\n"
           "legend\n" +
           std::string(legendLine) +
           "\n"
           "# = tile:piedra solido\n"
           "@ = spawn:inicio\n"
           "end\n"
           "map\n"
           "@#x\n"
           "###\n"
           "end\n";
}

const std::string kUndefinedX = at(9, 3, "el símbolo 'x' no está en la leyenda");

// A valid file of 11 lines; a header line appended to it is line 12.
const std::string kValidFile = placeOne("x = spawn:otro");

// The help strings begin with the closing quote because the tests join them as: message start,
// opening quote, the offending option, then this tail. Every case in a table can then name its
// option and share the rest.
const std::string kTileOptionHelp =
    "' (se admite superficie=<nombre> y cae=<jefe>; lo rompible, sismo; lo sólido, reja=<1-9>; lo sólido y "
    "las "
    "plataformas, quebradizo; el agua, además, grupo=<1-9>, corriente=izq|der|arriba|abajo y cura)";
const std::string kDecoOptionHelp =
    "' (luz=<radio en unidades, hasta 400>, farol, apaga=<jefe>, clavo=<1-10>)";
const std::string kChestOptionHelp =
    "' (se admite xp=<n>, flechas=<n>, pocion=<id>[:<n>], arma=<id>, objeto=<id>, "
    "nota=<id> y jefe=<id>, una vez cada una)";
const std::string kEmptyChest = "el cofre está vacío: indica xp=, flechas=, pocion=, arma=, objeto= o nota=";
const std::string kMissingTileKind = "falta el tipo de tile: solido, plataforma, danio, liquido, trepable, "
                                     "decorado, falso, rompible, anilla, telarana o grilletes";
const std::string kDecoUsage =
    "uso: deco:<sprite> anim=<animación> [luz=<radio>] [farol] [apaga=<jefe>] [clavo=<1-10>]";

// A sprite set of "sprite/animation" pairs that records what was asked.
struct FakeSprites {
    // Entries are written as one string, for example "rata/idle", the same form operator() builds.
    // A sprite with two animations needs two entries.
    std::set<std::string> known;
    // Mutable because operator() is const yet has to record its calls, which also lets a const
    // FakeSprites serve as lookup. The tests read this list from their own object after parsing,
    // so the lookup handed to the parser must call that object and not a copy of it.
    mutable std::vector<std::string> asked;

    // Records the question before answering it, so sprites that turn out to be missing are in the
    // list too, in the order they were asked.
    bool operator()(std::string_view sprite, std::string_view animation) const {
        std::string key = std::string(sprite) + "/" + std::string(animation);
        asked.push_back(key);
        return known.count(key) > 0;
    }
};

// ---------------------------------------------------------------------------
// Header

TEST(LevelFile, ValidFileParsesCleanly) {
    const Parsed parsed = parseText(kValidFile);
    EXPECT_TRUE(parsed.ok);
    // GoogleTest evaluates the streamed part only when the assertion fails. That makes front()
    // valid here: it runs only if errors is not empty. The lines of the form ASSERT_TRUE(ok) <<
    // errors.front() depend in the same way on a failed parse having reported at least one error.
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    const Level& level = parsed.level;
    EXPECT_EQ(level.id, "prueba");
    EXPECT_EQ(level.title, "Prueba");
    EXPECT_EQ(level.source, kName);
    EXPECT_EQ(level.width, 3);
    EXPECT_EQ(level.height, 2);
    // Type 0 is the built-in empty tile and legend tiles are numbered from 1 in the order of their
    // lines. The size is checked with ASSERT, which ends the test on failure, since the next lines
    // index into the vector.
    ASSERT_EQ(level.tileDefs.size(), 2u);
    EXPECT_EQ(level.tileDefs[0].kind, TileKind::Empty);
    EXPECT_EQ(level.tileDefs[1].kind, TileKind::Solid);
    EXPECT_EQ(level.tileDefs[1].sprite, "tile_piedra");
    // Cells are stored row by row, at y * width + x. "@#x" gives 0, 1, 0 because spawns write no
    // tile, and "###" gives 1, 1, 1.
    EXPECT_EQ(level.cells, (std::vector<std::uint8_t>{0, 1, 0, 1, 1, 1}));
    ASSERT_EQ(level.spawns.size(), 2u);
    EXPECT_EQ(level.spawns[0].name, "inicio");
    EXPECT_EQ(level.spawns[1].name, "otro");
    EXPECT_EQ(level.spawns[1].x, 2);
    // Neither value is set in the file, so these are the defaults that the failing header cases
    // below expect to find unchanged.
    EXPECT_EQ(level.zone, 1);
    EXPECT_FLOAT_EQ(level.peligro, 1.0f);
}

// check runs for the failing cases as well, where it proves that a refused line left the level as
// it was. It is a plain function pointer, so the lambdas stored here must not capture anything.
struct HeaderCase {
    std::string line;
    std::vector<std::pair<std::int32_t, std::string>> errors; // column, message, all at line 12
    void (*check)(const Level&);
};

// Each case appends one header line to a file that is already complete. Header lines are still
// read after the map, so any error must come from that line, and a field it fails to set must keep
// the value from before: the default, or what kValidFile set for title and size.
TEST(LevelFile, HeaderKeywordsAndTheirRanges) {
    const std::string zoneUsage = "uso: zone <número desde 1>";
    const std::string peligroUsage = "uso: peligro <número de 0.5 a 5> (1 = los enemigos tal cual)";
    const std::string oscuridadUsage = "uso: oscuridad <número de 0 a 1> (0, nada; 1, negro)";
    const std::string guardiaUsage =
        "uso: guardia <celdas de 1 a 12> (a qué distancia se levantan los guardianes)";
    auto zoneIs1 = [](const Level& l) { EXPECT_EQ(l.zone, 1); };
    auto peligroIs1 = [](const Level& l) { EXPECT_FLOAT_EQ(l.peligro, 1); };
    auto oscuridadIs0 = [](const Level& l) { EXPECT_FLOAT_EQ(l.oscuridad, 0); };
    auto guardiaIs0 = [](const Level& l) { EXPECT_FLOAT_EQ(l.guardia, 0); };
    auto unchangedTitle = [](const Level& l) {
        EXPECT_EQ(l.id, "prueba");
        EXPECT_EQ(l.title, "Prueba");
    };
    // Also covers the line without arguments: it is an error and must not switch anything on.
    auto noAbilities = [](const Level& l) { EXPECT_FALSE(l.impulso || l.paso || l.arpon || l.sismo); };
    const std::string badSize = "' (p. ej. 60x12, máximo 1000)";
    // The size must stay 3x2 when the new one is refused, so a bad size line neither resizes the
    // grid nor leaves one side changed. The "99999999999x5" case shows that a number too large for
    // the type is an invalid size too and does not wrap around.
    auto sizeUnchanged = [](const Level& l) {
        EXPECT_EQ(l.width, 3);
        EXPECT_EQ(l.height, 2);
    };

    // Limits are tried on both sides: peligro accepts 0.5 and 5 and refuses 0.49 and 5.01.
    // Whole-number keywords take digits only, so "+3", "-1", "2.5" and "3x" fail while "007" reads
    // as 7. The decimal ones accept "2e0" and ".5" but no nan, inf, hexadecimal or comma. A usage
    // error sits at the keyword, which is column 3 in "  zone 0"; an error about one argument sits
    // at that argument.
    const HeaderCase cases[] = {
        {"zone 3", {}, [](const Level& l) { EXPECT_EQ(l.zone, 3); }},
        {"zone 007", {}, [](const Level& l) { EXPECT_EQ(l.zone, 7); }},
        {"zone 4 // cuatro", {}, [](const Level& l) { EXPECT_EQ(l.zone, 4); }},
        {"zone 0", {{1, zoneUsage}}, zoneIs1},
        {"zone -1", {{1, zoneUsage}}, zoneIs1},
        {"zone 3x", {{1, zoneUsage}}, zoneIs1},
        {"zone 2.5", {{1, zoneUsage}}, zoneIs1},
        {"zone +3", {{1, zoneUsage}}, zoneIs1},
        {"zone 99999999999", {{1, zoneUsage}}, zoneIs1},
        {"zone", {{1, zoneUsage}}, zoneIs1},
        {"zone 1 2", {{1, zoneUsage}}, zoneIs1},
        {"  zone 0", {{3, zoneUsage}}, zoneIs1},
        {"peligro 0.5", {}, [](const Level& l) { EXPECT_FLOAT_EQ(l.peligro, 0.5f); }},
        {"peligro 5", {}, [](const Level& l) { EXPECT_FLOAT_EQ(l.peligro, 5); }},
        {"peligro 2e0", {}, [](const Level& l) { EXPECT_FLOAT_EQ(l.peligro, 2); }},
        {"peligro 5.01", {{1, peligroUsage}}, peligroIs1},
        {"peligro 0.49", {{1, peligroUsage}}, peligroIs1},
        {"peligro nan", {{1, peligroUsage}}, peligroIs1},
        {"peligro inf", {{1, peligroUsage}}, peligroIs1},
        {"peligro -Infinity", {{1, peligroUsage}}, peligroIs1},
        {"peligro 1,5", {{1, peligroUsage}}, peligroIs1},
        {"peligro 0x2", {{1, peligroUsage}}, peligroIs1},
        {"peligro 1 2", {{1, peligroUsage}}, peligroIs1},
        {"oscuridad 0", {}, oscuridadIs0},
        {"oscuridad 1", {}, [](const Level& l) { EXPECT_FLOAT_EQ(l.oscuridad, 1); }},
        {"oscuridad .5", {}, [](const Level& l) { EXPECT_FLOAT_EQ(l.oscuridad, 0.5f); }},
        {"oscuridad -0.1", {{1, oscuridadUsage}}, oscuridadIs0},
        {"oscuridad 1.01", {{1, oscuridadUsage}}, oscuridadIs0},
        {"oscuridad NaN", {{1, oscuridadUsage}}, oscuridadIs0},
        {"guardia 1", {}, [](const Level& l) { EXPECT_FLOAT_EQ(l.guardia, 1); }},
        {"guardia 12", {}, [](const Level& l) { EXPECT_FLOAT_EQ(l.guardia, 12); }},
        {"guardia 0.99", {{1, guardiaUsage}}, guardiaIs0},
        {"guardia 12.01", {{1, guardiaUsage}}, guardiaIs0},
        {"guardia INF", {{1, guardiaUsage}}, guardiaIs0},
        {"habilidades", {{1, "uso: habilidades <impulso|paso|arpon|sismo> [...]"}}, noAbilities},
        {"habilidades paso arpon sismo impulso",
         {},
         [](const Level& l) { EXPECT_TRUE(l.impulso && l.paso && l.arpon && l.sismo); }},
        {"habilidades impulso vuelo paso",
         {{21, "habilidad desconocida 'vuelo' (impulso, paso, arpon o sismo)"}},
         [](const Level& l) {
             // Words are applied one by one: impulso is already set when 'vuelo' at column 21 is
             // refused, and paso after it is no longer read. This is the one header case here
             // where a failing line still changes the level.
             EXPECT_TRUE(l.impulso);
             EXPECT_FALSE(l.paso);
         }},
        {"latido extra", {}, [](const Level& l) { EXPECT_TRUE(l.latido && !l.campana); }},
        {"campana", {}, [](const Level& l) { EXPECT_TRUE(l.campana && !l.latido); }},
        {"level 1-1 \"Un // título  con\tblancos\"",
         {},
         [](const Level& l) {
             // The title runs from the first double quote to the last one on the line, so "//"
             // inside it starts no comment and double blanks and tabs are kept. The next case
             // shows the reach of this rule: between the outer quotes, even inner quotes belong to
             // the title.
             EXPECT_EQ(l.id, "1-1");
             EXPECT_EQ(l.title, "Un // título  con\tblancos");
         }},
        {"level a b \"c\" // \"d\"", {}, [](const Level& l) { EXPECT_EQ(l.title, "c\" // \"d"); }},
        {"level otro_nivel \"\"", {}, [](const Level& l) { EXPECT_EQ(l.title, ""); }},
        {"level 1-1 titulo", {{11, "el título va entre comillas dobles"}}, unchangedTitle},
        {"level a \"b", {{9, "el título va entre comillas dobles"}}, unchangedTitle},
        {"level Uno \"x\"", {{7, "id inválido 'Uno' (minúsculas, dígitos, '_' y '-')"}}, unchangedTitle},
        {"level 1-1", {{1, "uso: level <id> \"<título>\""}}, unchangedTitle},
        {"background cielo", {}, [](const Level& l) { EXPECT_EQ(l.background, "tile_cielo"); }},
        {"background Cielo",
         {{1, "uso: background <nombre>"}},
         [](const Level& l) { EXPECT_EQ(l.background, ""); }},
        {"music tema-1", {}, [](const Level& l) { EXPECT_EQ(l.music, "tema-1"); }},
        {"music", {{1, "uso: music <nombre>"}}, [](const Level& l) { EXPECT_EQ(l.music, ""); }},
        {"lejos montes", {}, [](const Level& l) { EXPECT_EQ(l.lejos, "montes"); }},
        {"lejos a b", {{1, "uso: lejos <nombre>"}}, [](const Level& l) { EXPECT_EQ(l.lejos, ""); }},
        {"rejilla 3", {{1, "instrucción desconocida 'rejilla'"}}, zoneIs1},
        {"Zone 3", {{1, "instrucción desconocida 'Zone'"}}, zoneIs1},
        {"map", {{1, "solo puede haber una sección 'map'"}}, zoneIs1},
        {"size 60x12",
         {},
         [](const Level& l) {
             EXPECT_EQ(l.width, 60);
             EXPECT_EQ(l.height, 12);
             // A new size replaces the grid with an empty one: 60 * 12 = 720 cells of type 0,
             // although the map had already filled six.
             EXPECT_EQ(l.cells, std::vector<std::uint8_t>(720, 0));
         }},
        {"size 1000x1000", {}, [](const Level& l) { EXPECT_EQ(l.cells.size(), 1000000u); }},
        {"size 1001x5", {{6, "tamaño inválido '1001x5" + badSize}}, sizeUnchanged},
        {"size 10X10", {{6, "tamaño inválido '10X10" + badSize}}, sizeUnchanged},
        {"size x5", {{6, "tamaño inválido 'x5" + badSize}}, sizeUnchanged},
        {"size 5x", {{6, "tamaño inválido '5x" + badSize}}, sizeUnchanged},
        {"size 0x5", {{6, "tamaño inválido '0x5" + badSize}}, sizeUnchanged},
        {"size 5x-1", {{6, "tamaño inválido '5x-1" + badSize}}, sizeUnchanged},
        {"size 5x5x5", {{6, "tamaño inválido '5x5x5" + badSize}}, sizeUnchanged},
        {"size +5x5", {{6, "tamaño inválido '+5x5" + badSize}}, sizeUnchanged},
        {"size 99999999999x5", {{6, "tamaño inválido '99999999999x5" + badSize}}, sizeUnchanged},
        {"size 5 x5", {{1, "uso: size <ancho>x<alto>"}}, sizeUnchanged},
        {"size", {{1, "uso: size <ancho>x<alto>"}}, sizeUnchanged},
    };
    // Compares the complete error list, so an additional message fails a case just as a missing
    // one does.
    for (const HeaderCase& c : cases) {
        const Parsed parsed = parseText(kValidFile + c.line + "\n");
        std::vector<std::string> expected;
        for (const auto& [column, message] : c.errors) expected.push_back(at(12, column, message));
        EXPECT_EQ(parsed.errors, expected) << c.line;
        // ok must say the same as the list: true exactly when this parse reported nothing.
        EXPECT_EQ(parsed.ok, expected.empty()) << c.line;
        c.check(parsed.level);
    }
}

// The last accepted value wins. zone goes 2, 5 and then refuses 0, so 5 stays; peligro goes 2, 3
// and refuses 9, so 3 stays. The two refused lines are the only errors, so repeating a keyword is
// allowed.
TEST(LevelFile, RepeatedHeaderLinesOverwriteAndFailedOnesKeepThePrevious) {
    const Parsed parsed =
        parseText("zone 2\npeligro 2\n" + kValidFile + "zone 5\nzone 0\npeligro 3\npeligro 9\n");
    EXPECT_EQ(parsed.level.zone, 5);
    EXPECT_FLOAT_EQ(parsed.level.peligro, 3);
    EXPECT_EQ(parsed.errors.size(), 2u);
}

// The same size given again still resets the grid to six empty cells. Spawns live in their own
// list and are not touched, and the parse stays valid because the row count was checked when the
// map closed.
TEST(LevelFile, SizeAfterTheMapClearsTheGridButKeepsPlacements) {
    const Parsed parsed = parseText(kValidFile + "size 3x2\n");
    EXPECT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.level.cells, std::vector<std::uint8_t>(6, 0));
    EXPECT_EQ(parsed.level.spawns.size(), 2u);
}

// ---------------------------------------------------------------------------
// Legend lines: errors and whether the symbol ends up defined

struct LegendCase {
    std::string line;
    std::vector<std::pair<std::int32_t, std::string>> errors; // column, message, at line 4
    // Independent of errors: a line can report a bad option and still define 'x', or, like a
    // comment, report nothing and define nothing.
    bool defined;
};

void expectLegendCases(const std::vector<LegendCase>& cases) {
    for (const LegendCase& c : cases) {
        const Parsed parsed = parseText(placeOne(c.line));
        std::vector<std::string> expected;
        for (const auto& [column, message] : c.errors) expected.push_back(at(4, column, message));
        if (!c.defined) expected.push_back(kUndefinedX);
        EXPECT_EQ(parsed.errors, expected) << c.line;
    }
}

// A symbol is one ASCII byte, so "ñ" fails because UTF-8 stores it in two. "end extra" does not
// close the legend and is judged as a symbol of three characters. The kind is reported at its own
// column, 7 in the indented line, and its case matters.
TEST(LevelFile, LegendLineShapeErrors) {
    const std::string ascii = "el símbolo debe ser un solo carácter ASCII";
    const std::string usage = "uso: <símbolo> = <tipo>:<nombre> [opciones]";
    const std::string unknownKind = "' (tile, spawn, enemy, deco, door, chest, caldero, nota o trampa)";
    expectLegendCases({
        {"xy = spawn:a", {{1, ascii}}, false},
        {"ñ = spawn:a", {{1, ascii}}, false},
        {"end extra", {{1, ascii}}, false},
        {". = spawn:a", {{1, "'.' está reservado para el vacío"}}, false},
        {"x spawn:a", {{1, usage}}, false},
        {"x =", {{1, usage}}, false},
        {"x == spawn:a", {{1, usage}}, false},
        {"  x = cosa:a", {{7, "tipo desconocido 'cosa" + unknownKind}}, false},
        {"x = Tile:a solido", {{5, "tipo desconocido 'Tile" + unknownKind}}, false},
        {"x = :a", {{5, "tipo desconocido '" + unknownKind}}, false},
        {"// comentario", {}, false},
        {"x\t=\tspawn:a", {}, true},
        {"x = spawn:a // comentario", {}, true},
    });
}

// Two levels of strictness: a wrong name or kind leaves the symbol undefined, while a wrong option
// is reported and the tile is defined without it. Options are tied to the kind: sismo needs
// rompible, cura, grupo and corriente need liquido, and reja needs solido.
TEST(LevelFile, LegendTileLines) {
    const std::string usage =
        "uso: tile:<nombre> <solido|plataforma|danio|liquido|trepable|decorado|falso|rompible> "
        "[superficie=<nombre>]";
    auto unknown = [&](std::string_view option) {
        return "opción desconocida '" + std::string(option) + kTileOptionHelp;
    };
    // Each bad option gets its own message at its own column. After "x = tile:roca liquido " the
    // three grupo options start at 23, 31 and 40, and none of them hides the next. Repeating
    // sismo, reja, cura or cae is refused at the second one.
    expectLegendCases({
        {"x = tile solido", {{5, usage}}, false},
        {"x = tile:Roca solido", {{5, usage}}, false},
        {"x = tile:roca:b solido", {{5, usage}}, false},
        {"x = tile:roca", {{5, kMissingTileKind}}, false},
        {"x = tile:roca blando", {{15, kMissingTileKind}}, false},
        {"x = tile:roca Solido", {{15, kMissingTileKind}}, false},
        {"x = tile:roca solido grupo=1", {{22, unknown("grupo=1")}}, true},
        {"x = tile:roca liquido grupo=0 grupo=10 grupo=x",
         {{23, unknown("grupo=0")}, {31, unknown("grupo=10")}, {40, unknown("grupo=x")}},
         true},
        {"x = tile:roca rompible sismo sismo", {{30, unknown("sismo")}}, true},
        {"x = tile:roca solido sismo", {{22, unknown("sismo")}}, true},
        {"x = tile:roca solido reja=10", {{22, unknown("reja=10")}}, true},
        {"x = tile:roca solido reja=1 reja=2", {{29, unknown("reja=2")}}, true},
        {"x = tile:roca plataforma reja=1", {{26, unknown("reja=1")}}, true},
        {"x = tile:roca liquido cura cura", {{28, unknown("cura")}}, true},
        {"x = tile:roca solido cae=Jefe", {{22, unknown("cae=Jefe")}}, true},
        {"x = tile:roca solido cae=a cae=b", {{28, unknown("cae=b")}}, true},
        {"x = tile:roca decorado quebradizo", {{24, unknown("quebradizo")}}, true},
        {"x = tile:roca solido corriente=izq", {{22, unknown("corriente=izq")}}, true},
        {"x = tile:roca liquido corriente=sur", {{23, unknown("corriente=sur")}}, true},
        {"x = tile:roca solido superficie=Musgo", {{22, unknown("superficie=Musgo")}}, true},
    });
}

// Checks what the accepted words store. Accented and plain spellings of a kind must give the same
// TileKind, and the sprite name gains the prefix "tile_".
TEST(LevelFile, LegendTileKindWordsAndOptionsFillTheTileType) {
    struct Case {
        std::string word;
        TileKind kind;
    };
    const Case words[] = {
        {"solido", TileKind::Solid},   {"sólido", TileKind::Solid},       {"plataforma", TileKind::Platform},
        {"danio", TileKind::Hazard},   {"daño", TileKind::Hazard},        {"liquido", TileKind::Liquid},
        {"líquido", TileKind::Liquid}, {"trepable", TileKind::Climbable}, {"decorado", TileKind::Decoration},
        {"falso", TileKind::False},    {"rompible", TileKind::Breakable}, {"anilla", TileKind::Ring},
        {"telarana", TileKind::Web},   {"telaraña", TileKind::Web},       {"grilletes", TileKind::Shackles},
    };
    for (const Case& c : words) {
        const Parsed parsed = parseText(placeOne("x = tile:roca " + c.word));
        EXPECT_TRUE(parsed.ok) << c.word;
        // Three types: the empty one, the tile under test and '#'. ASSERT ends the whole test
        // here, so the remaining words are not tried after such a failure.
        ASSERT_EQ(parsed.level.tileDefs.size(), 3u);
        EXPECT_EQ(parsed.level.cells[2], 1) << c.word; // the first legend line gives type 1
        EXPECT_EQ(parsed.level.tileDefs[1].kind, c.kind) << c.word;
        EXPECT_EQ(parsed.level.tileDefs[1].sprite, "tile_roca");
    }

    // corriente is kept as a direction on two axes; "der" gives x = 1 and leaves y at 0.
    Parsed water = parseText(placeOne("x = tile:agua liquido grupo=1 cura corriente=der"));
    ASSERT_TRUE(water.ok) << water.errors.front();
    const TileDef& pool = water.level.tileDefs[1];
    EXPECT_EQ(pool.kind, TileKind::Liquid);
    EXPECT_EQ(pool.liquidGroup, 1);
    EXPECT_TRUE(pool.cura);
    EXPECT_EQ(pool.currentX, 1);
    EXPECT_EQ(pool.currentY, 0);

    // grupo and corriente may be repeated, unlike reja or cura. The last grupo wins, giving 9.
    // Each axis of the current is set on its own: izq stays as x = -1, while arriba replaces abajo
    // and gives y = -1, so up is negative as in the rows of the map.
    water = parseText(
        placeOne("x = tile:agua liquido grupo=1 grupo=9 corriente=izq corriente=abajo corriente=arriba"));
    ASSERT_TRUE(water.ok);
    EXPECT_EQ(water.level.tileDefs[1].liquidGroup, 9);
    EXPECT_EQ(water.level.tileDefs[1].currentX, -1);
    EXPECT_EQ(water.level.tileDefs[1].currentY, -1);

    // Combines the options a solid tile accepts. superficie may be repeated and the last one wins,
    // with the same "tile_" prefix as the sprite; cae keeps its name as written.
    const Parsed wall = parseText(
        placeOne("x = tile:muro sólido reja=3 quebradizo cae=jefe-1 superficie=musgo superficie=hiedra"));
    ASSERT_TRUE(wall.ok) << wall.errors.front();
    const TileDef& grate = wall.level.tileDefs[1];
    EXPECT_EQ(grate.reja, 3);
    EXPECT_TRUE(grate.quebradizo);
    EXPECT_EQ(grate.cae, "jefe-1");
    EXPECT_EQ(grate.surface, "tile_hiedra");
    EXPECT_FALSE(grate.sismo);

    const Parsed rock = parseText(placeOne("x = tile:roca rompible sismo"));
    ASSERT_TRUE(rock.ok);
    EXPECT_TRUE(rock.level.tileDefs[1].sismo);
    EXPECT_EQ(rock.level.tileDefs[1].kind, TileKind::Breakable);

    const Parsed crumbling = parseText(placeOne("x = tile:tabla plataforma quebradizo"));
    ASSERT_TRUE(crumbling.ok);
    EXPECT_TRUE(crumbling.level.tileDefs[1].quebradizo);
}

// Opens a second legend after the map. The new type gets number 2, behind the empty one and '#',
// though no map row can use it any more. 'x' is a spawn here, so it takes no type number.
TEST(LevelFile, LegendTileTypeEntersTheLevelEvenWhenUnused) {
    const Parsed parsed = parseText(placeOne("x = spawn:b") + "legend\ny = tile:musgo decorado\nend\n");
    EXPECT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.level.tileDefs.size(), 3u);
    EXPECT_EQ(parsed.level.tileDefs[2].sprite, "tile_musgo");
}

TEST(LevelFile, LegendSymbolDefinedTwiceKeepsTheFirst) {
    const Parsed parsed = parseText(placeOne("# = tile:otra solido"));
    EXPECT_EQ(parsed.errors,
              (std::vector<std::string>{at(5, 1, "el símbolo '#' ya está definido"), kUndefinedX}));
    ASSERT_EQ(parsed.level.tileDefs.size(), 2u);
    EXPECT_EQ(parsed.level.tileDefs[1].sprite, "tile_otra");
}

// A malformed name after the kind leaves the symbol undefined; surplus words and bad options are
// reported and the element is still placed. For spawn and enemy only the first surplus word is
// named: "extra otra" gives one message.
TEST(LevelFile, LegendSpawnEnemyDoorCauldronAndNoteLines) {
    const std::string doorHelp = "' (se admite jefe=<id>, cierra=<id>, peaje=<id> e imagen=<sprite>)";
    // The last nota case shows that position counts: imagen= is read directly after the type, so
    // once 'otra' stands there, a well-formed imagen= behind it is reported as unknown as well.
    // PlacedElementsCarryTheirEntry checks that the default image then stays.
    expectLegendCases({
        {"x = spawn", {{5, "uso: spawn:<nombre>"}}, false},
        {"x = spawn:Jugador", {{5, "uso: spawn:<nombre>"}}, false},
        {"x = spawn:a:b", {{5, "uso: spawn:<nombre>"}}, false},
        {"x = spawn:", {{5, "uso: spawn:<nombre>"}}, false},
        {"x = spawn:a extra otra", {{13, "sobra 'extra'"}}, true},
        {"x = enemy:", {{5, "uso: enemy:<sprite>"}}, false},
        {"x = enemy:Rata", {{5, "uso: enemy:<sprite>"}}, false},
        {"x = enemy:rata cola", {{16, "sobra 'cola'"}}, true},
        {"x = door:1-1", {{5, "uso: door:<nivel>:<spawn>"}}, false},
        {"x = door:1-1:Jugador", {{5, "uso: door:<nivel>:<spawn>"}}, false},
        {"x = door:1-1:a:b", {{5, "uso: door:<nivel>:<spawn>"}}, false},
        {"x = door:1-1:jugador", {}, true},
        {"x = door:1-1:a llave=b", {{16, "opción desconocida 'llave=b" + doorHelp}}, true},
        {"x = door:1-1:a jefe=b jefe=c", {{23, "opción desconocida 'jefe=c" + doorHelp}}, true},
        {"x = door:1-1:a imagen=Portal", {{16, "opción desconocida 'imagen=Portal" + doorHelp}}, true},
        {"x = caldero", {{5, "uso: caldero:<nombre> [jefe=<id>]"}}, false},
        {"x = caldero:olla jefe=b otra", {{25, "opción desconocida 'otra' (se admite jefe=<id>)"}}, true},
        {"x = caldero:olla jefe=b jefe=c", {{25, "opción desconocida 'jefe=c' (se admite jefe=<id>)"}}, true},
        {"x = nota:Orden", {{5, "uso: nota:<id> [imagen=<sprite>]"}}, false},
        {"x = nota:orden imagen=Mala",
         {{16, "opción desconocida 'imagen=Mala' (se admite imagen=<sprite>)"}},
         true},
        {"x = nota:orden imagen=a imagen=b",
         {{25, "opción desconocida 'imagen=b' (se admite imagen=<sprite>)"}},
         true},
        {"x = nota:orden otra imagen=nota_grabado",
         {{16, "opción desconocida 'otra' (se admite imagen=<sprite>)"},
          {21, "opción desconocida 'imagen=nota_grabado' (se admite imagen=<sprite>)"}},
         true},
    });
}

// Stricter than tiles and chests: any bad option leaves the decoration undefined. The rule that a
// lantern or something a boss puts out needs a light is checked after the options, at the type
// column, and only if they were all accepted. luz must lie above 0 and at most 400.
TEST(LevelFile, LegendDecorationLines) {
    auto invalid = [&](std::string_view option) {
        return "opción inválida '" + std::string(option) + kDecoOptionHelp;
    };
    const std::string lantern = "un farol (o lo que apaga un jefe) necesita su luz=<radio>";
    expectLegendCases({
        {"x = deco:vela", {{5, kDecoUsage}}, false},
        {"x = deco", {{5, kDecoUsage}}, false},
        {"x = deco:vela anim=", {{5, kDecoUsage}}, false},
        {"x = deco:vela base", {{5, kDecoUsage}}, false},
        {"x = deco:vela anim=Base", {{5, kDecoUsage}}, false},
        {"x = deco:vela anim=base", {}, true},
        {"x = deco:vela anim=base luz=0", {{25, invalid("luz=0")}}, false},
        {"x = deco:vela anim=base luz=401", {{25, invalid("luz=401")}}, false},
        {"x = deco:vela anim=base luz=nan", {{25, invalid("luz=nan")}}, false},
        {"x = deco:vela anim=base luz=inf", {{25, invalid("luz=inf")}}, false},
        {"x = deco:vela anim=base luz=400", {}, true},
        {"x = deco:vela anim=base luz=50 luz=60", {{32, invalid("luz=60")}}, false},
        {"x = deco:vela anim=base clavo=11", {{25, invalid("clavo=11")}}, false},
        {"x = deco:vela anim=base clavo=0", {{25, invalid("clavo=0")}}, false},
        {"x = deco:vela anim=base clavo=1.5", {{25, invalid("clavo=1.5")}}, false},
        {"x = deco:vela anim=base farol farol luz=5", {{31, invalid("farol")}}, false},
        {"x = deco:vela anim=base apaga=Jefe luz=5", {{25, invalid("apaga=Jefe")}}, false},
        // The first bad option gives the whole line up: no lantern message follows.
        {"x = deco:vela anim=base farol brillo", {{31, invalid("brillo")}}, false},
        {"x = deco:vela anim=base farol", {{5, lantern}}, false},
        {"x = deco:vela anim=base apaga=jefe-1", {{5, lantern}}, false},
        {"x = deco:vela anim=base clavo=10", {}, true},
    });
}

// A chest line with bad options still defines the chest. The check for contents runs after the
// options, so its message at column 5 comes behind those with higher columns. A refused option
// does not count as content, but "xp=0" does; jefe, custodia and despierta never do.
TEST(LevelFile, LegendChestLines) {
    auto invalid = [&](std::string_view option) {
        return "opción inválida '" + std::string(option) + kChestOptionHelp;
    };
    auto badPotion = [](std::string_view option) {
        return "poción inválida '" + std::string(option) + "' (pocion=<id> o pocion=<id>:<cuántas>)";
    };
    // "x = chest xp=1.5 flechas=x" reports column 11, then 18, then the empty chest at 5. Ids for
    // potions, weapons and notes take an underscore but no hyphen, and a potion count must be a
    // whole number from 1.
    expectLegendCases({
        {"x = chest:oro xp=1",
         {{5, "uso: chest xp=<n> flechas=<n> pocion=<id>[:<n>] arma=<id> objeto=<id> jefe=<id>"}},
         false},
        {"x = chest", {{5, kEmptyChest}}, true},
        {"x = chest jefe=b custodia despierta=c", {{5, kEmptyChest}}, true},
        {"x = chest xp=0", {}, true},
        {"x = chest flechas=0", {}, true},
        {"x = chest nota=carta", {}, true},
        {"x = chest xp=1 xp=2", {{16, invalid("xp=2")}}, true},
        {"x = chest xp=-1", {{11, invalid("xp=-1")}, {5, kEmptyChest}}, true},
        {"x = chest xp=1.5 flechas=x",
         {{11, invalid("xp=1.5")}, {18, invalid("flechas=x")}, {5, kEmptyChest}},
         true},
        {"x = chest xp=99999999999", {{11, invalid("xp=99999999999")}, {5, kEmptyChest}}, true},
        {"x = chest xp", {{11, invalid("xp")}, {5, kEmptyChest}}, true},
        {"x = chest pocion=pocion_verde:0",
         {{11, badPotion("pocion=pocion_verde:0")}, {5, kEmptyChest}},
         true},
        {"x = chest pocion=pocion-verde", {{11, badPotion("pocion=pocion-verde")}, {5, kEmptyChest}}, true},
        {"x = chest pocion=", {{11, badPotion("pocion=")}, {5, kEmptyChest}}, true},
        {"x = chest pocion=a:2x", {{11, badPotion("pocion=a:2x")}, {5, kEmptyChest}}, true},
        {"x = chest pocion=a pocion=b", {{20, invalid("pocion=b")}}, true},
        {"x = chest arma=espada-larga", {{11, invalid("arma=espada-larga")}, {5, kEmptyChest}}, true},
        {"x = chest objeto=", {{11, invalid("objeto=")}, {5, kEmptyChest}}, true},
        {"x = chest xp=5 abrir", {{16, invalid("abrir")}}, true},
        {"x = chest xp=5 custodia custodia", {{25, invalid("custodia")}}, true},
        {"x = chest xp=5 custodia=1", {{16, invalid("custodia=1")}}, true},
        {"x = chest xp=5 jefe=a jefe=b", {{23, invalid("jefe=b")}}, true},
        {"x = chest xp=5 nota=a-b", {{16, invalid("nota=a-b")}}, true},
    });
}

// Checks that the options read from the legend line arrive in the placed element. 'x' sits at cell
// (2, 0), and the stored line is the legend's 4, not the map row's 9, so a later complaint about
// the element can point at its definition.
TEST(LevelFile, PlacedElementsCarryTheirEntry) {
    Parsed parsed = parseText(placeOne("x = enemy:rata"));
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.level.enemies.size(), 1u);
    // A reference into a vector owned by parsed. The next assignment to parsed replaces that
    // vector, so rat, like light, door, plain and full below, must not be used after it.
    const Placement& rat = parsed.level.enemies[0];
    EXPECT_EQ(rat.sprite, "rata");
    EXPECT_EQ(rat.anim, "idle");
    EXPECT_EQ(rat.x, 2);
    EXPECT_EQ(rat.y, 0);
    EXPECT_EQ(rat.line, 4);
    EXPECT_EQ(rat.light, 0);
    EXPECT_FALSE(rat.lantern);

    // An option such as "farol" is a bare word, so the sprite of the same name before it must not
    // be mistaken for one. The options come in free order.
    parsed = parseText(placeOne("x = deco:farol anim=base luz=50 farol apaga=jefe-a clavo=3"));
    ASSERT_TRUE(parsed.ok) << parsed.errors.front();
    ASSERT_EQ(parsed.level.decos.size(), 1u);
    const Placement& light = parsed.level.decos[0];
    EXPECT_EQ(light.sprite, "farol");
    EXPECT_EQ(light.anim, "base");
    EXPECT_FLOAT_EQ(light.light, 50);
    EXPECT_TRUE(light.lantern);
    EXPECT_EQ(light.extinguishedBy, "jefe-a");
    EXPECT_EQ(light.nail, 3);
    EXPECT_EQ(light.line, 4);

    parsed = parseText(placeOne("x = door:1-1:jugador jefe=a cierra=b imagen=portal peaje=c"));
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.level.doors.size(), 1u);
    const Door& door = parsed.level.doors[0];
    EXPECT_EQ(door.targetLevel, "1-1");
    EXPECT_EQ(door.targetSpawn, "jugador");
    EXPECT_EQ(door.boss, "a");
    EXPECT_EQ(door.closedBy, "b");
    EXPECT_EQ(door.image, "portal");
    EXPECT_EQ(door.toll, "c");
    EXPECT_EQ(door.x, 2);
    EXPECT_EQ(door.line, 4);
    // Compares addresses: doorAt must return the stored door itself and not a copy of it.
    EXPECT_EQ(parsed.level.doorAt(2, 0), &door);

    parsed = parseText(placeOne("x = door:2-1:entrada"));
    ASSERT_EQ(parsed.level.doors.size(), 1u);
    // Without imagen= a door gets a default image, as a note does further down.
    EXPECT_EQ(parsed.level.doors[0].image, "puerta");

    parsed = parseText(placeOne("x = chest pocion=pocion_verde:2 arma=espada_hierro"));
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.level.chests.size(), 1u);
    EXPECT_EQ(parsed.level.chests[0].potion, "pocion_verde");
    EXPECT_EQ(parsed.level.chests[0].potionCount, 2);
    EXPECT_EQ(parsed.level.chests[0].weapon, "espada_hierro");

    parsed = parseText(placeOne("x = chest xp=6 flechas=4"));
    ASSERT_TRUE(parsed.ok);
    // at() throws when the list is empty, which fails the test instead of reading past the end;
    // nothing above has checked the size.
    const Chest& plain = parsed.level.chests.at(0);
    EXPECT_EQ(plain.xp, 6);
    EXPECT_EQ(plain.arrows, 4);
    EXPECT_EQ(plain.potionCount, 0);
    EXPECT_EQ(plain.potion, "");

    // A colon with no number behind it means one potion, the same as leaving the colon out. The
    // options come in mixed order and xp=0 at the end is accepted.
    parsed = parseText(
        placeOne("x = chest pocion=tonico: objeto=llave nota=carta jefe=b custodia despierta=guardia xp=0"));
    ASSERT_TRUE(parsed.ok) << parsed.errors.front();
    const Chest& full = parsed.level.chests.at(0);
    EXPECT_EQ(full.potion, "tonico");
    EXPECT_EQ(full.potionCount, 1);
    EXPECT_EQ(full.keyItem, "llave");
    EXPECT_EQ(full.note, "carta");
    EXPECT_EQ(full.boss, "b");
    EXPECT_TRUE(full.guarded);
    EXPECT_EQ(full.wakes, "guardia");
    EXPECT_EQ(full.x, 2);
    EXPECT_EQ(full.line, 4);

    // A refused potion does not use up the option: a:0 is reported, and pocion=b is then accepted
    // as if it were the first. The count must be 1 again, with nothing left over from the refused
    // word.
    parsed = parseText(placeOne("x = chest pocion=a:0 pocion=b"));
    EXPECT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.level.chests.at(0).potion, "b");
    EXPECT_EQ(parsed.level.chests.at(0).potionCount, 1);

    parsed = parseText(placeOne("x = caldero:olla jefe=b"));
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.level.cauldrons.size(), 1u);
    EXPECT_EQ(parsed.level.cauldrons[0].name, "olla");
    EXPECT_EQ(parsed.level.cauldrons[0].boss, "b");
    EXPECT_EQ(parsed.level.cauldrons[0].x, 2);
    EXPECT_EQ(parsed.level.cauldrons[0].line, 4);
    // A cauldron also enters the spawn list under its name, so the level can be entered there. The
    // pointer is checked with ASSERT because the next line dereferences it.
    ASSERT_NE(parsed.level.findSpawn("olla"), nullptr);
    EXPECT_EQ(parsed.level.findSpawn("olla")->x, 2);

    parsed = parseText(placeOne("x = nota:orden imagen=nota_grabado"));
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.level.notes.size(), 1u);
    EXPECT_EQ(parsed.level.notes[0].noteId, "orden");
    EXPECT_EQ(parsed.level.notes[0].image, "nota_grabado");
    EXPECT_EQ(parsed.level.notes[0].line, 4);

    // The accepted form of the option is in the wrong place, so the note keeps its default image
    // although the option names a valid sprite.
    parsed = parseText(placeOne("x = nota:orden otra imagen=nota_grabado"));
    EXPECT_EQ(parsed.level.notes.at(0).image, "nota_restos");
}

// ---------------------------------------------------------------------------
// Traps

struct TrapCase {
    std::string options;              // after "x = trampa:"
    std::vector<std::string> invalid; // options reported as invalid, in order
    std::string check;                // message of the kind's final check at the type column; empty = none
    // Receives the placed trap even when options were refused, so a case can show which defaults
    // survived.
    void (*expect)(const Trap&);
};

// Works on two kinds of error: bad options, each at its own column, and one final check per kind
// at the type column. Both leave the trap defined. The options allowed depend on the kind, so each
// kind has its own help text, looked up by the first word of the case.
TEST(LevelFile, TrapEntriesReadTheirKindsOptions) {
    const std::map<std::string, std::string, std::less<>> help = {
        {"prensa", "' (prensa: periodo, fase, danio, jefe)"},
        {"fuelle", "' (fuelle: periodo, fase, dir=izq|der, alcance, fuerza, soplo)"},
        {"rueda", "' (rueda: grupo=<1-9>, inicio=alta|baja)"},
        {"estanteria", "' (estantería: ancho=<2-8>, recorrido=<1-12>, periodo, fase, jefe)"},
        {"palanca", "' (palanca: grupo=<1-9>, inicio=abierta|cerrada)"},
        {"cadena", "' (cadena: largo=<2-10>, amplitud=<10-80>, periodo, fase)"},
        {"engranaje",
         "' (engranaje: radio=<2-6>, brazos=<2-6>, ancho=<1-4>, periodo=<s>, fase, sentido=izq|der)"},
    };
    const std::string shelf = "la estantería necesita cuántas filas sube: recorrido=<1-12>";
    const std::string wheel = "la rueda necesita su grupo de agua: grupo=<1-9>";
    const std::string lever = "la palanca necesita el grupo de sus rejas: grupo=<1-9>";
    // The blow must be strictly shorter than the period. "fuelle soplo=2.4" fails with the default
    // period of 2.4, as equal is not shorter; "periodo=1 soplo=1.2" fails too, but the period of 1
    // is still stored.
    const std::string blow = "el soplo tiene que ser más corto que el periodo: si no, nunca se puede pasar";
    auto none = [](const Trap&) {};
    // What a press holds when nothing valid was given. Cases with refused values use it to show
    // that the default is kept and the bad number is not clamped into range.
    auto pressDefaults = [](const Trap& t) {
        EXPECT_FLOAT_EQ(t.period, 2.4f);
        EXPECT_FLOAT_EQ(t.phase, 0);
        EXPECT_EQ(t.damage, 3);
        EXPECT_EQ(t.boss, "");
    };

    // Numbers are read as decimals and then checked. danio=2.7 becomes 2 and alcance=2.5 becomes
    // 2, but largo=4.5 is refused. danio=1e9 fits a 32-bit integer and 3e9 does not. periodo may
    // be repeated and the last one wins, while a second jefe is refused. The lowest period differs
    // by kind: 0.9 is accepted for a press but refused for a chain.
    const TrapCase cases[] = {
        {"prensa periodo=2",
         {},
         "",
         [](const Trap& t) {
             EXPECT_EQ(t.kind, TrapKind::Press);
             EXPECT_FLOAT_EQ(t.period, 2);
             EXPECT_FLOAT_EQ(t.phase, 0);
             EXPECT_EQ(t.damage, 3);
             EXPECT_EQ(t.boss, "");
         }},
        {"prensa periodo=2 fase=0.25 danio=4",
         {},
         "",
         [](const Trap& t) {
             EXPECT_FLOAT_EQ(t.period, 2);
             EXPECT_FLOAT_EQ(t.phase, 0.25f);
             EXPECT_EQ(t.damage, 4);
         }},
        {"prensa danio=2.7", {}, "", [](const Trap& t) { EXPECT_EQ(t.damage, 2); }},
        {"prensa danio=1e9", {}, "", [](const Trap& t) { EXPECT_EQ(t.damage, 1000000000); }},
        {"prensa danio=3e9", {"danio=3e9"}, "", pressDefaults},
        {"prensa danio=1e39", {"danio=1e39"}, "", pressDefaults},
        {"prensa danio=inf", {"danio=inf"}, "", pressDefaults},
        {"prensa danio=0.5", {"danio=0.5"}, "", pressDefaults},
        {"prensa periodo=inf", {"periodo=inf"}, "", pressDefaults},
        {"prensa periodo=0.9", {}, "", [](const Trap& t) { EXPECT_FLOAT_EQ(t.period, 0.9f); }},
        {"prensa periodo=0.49", {"periodo=0.49"}, "", pressDefaults},
        {"prensa periodo=2 periodo=3", {}, "", [](const Trap& t) { EXPECT_FLOAT_EQ(t.period, 3); }},
        {"prensa fase=0", {}, "", pressDefaults},
        {"prensa fase=0.99", {}, "", [](const Trap& t) { EXPECT_FLOAT_EQ(t.phase, 0.99f); }},
        {"prensa fase=1 fase=-0.1 fase=nan", {"fase=1", "fase=-0.1", "fase=nan"}, "", pressDefaults},
        {"prensa periodo periodo= periodo=+2", {"periodo", "periodo=", "periodo=+2"}, "", pressDefaults},
        {"prensa jefe=a jefe=b", {"jefe=b"}, "", [](const Trap& t) { EXPECT_EQ(t.boss, "a"); }},
        {"prensa jefe=A", {"jefe=A"}, "", pressDefaults},
        {"prensa alcance=5", {"alcance=5"}, "", pressDefaults},
        {"fuelle dir=izq alcance=5 fuerza=80 periodo=3 soplo=1",
         {},
         "",
         [](const Trap& t) {
             EXPECT_EQ(t.kind, TrapKind::Bellows);
             // Left is -1 and right is 1, the default. The gear further down keeps its turning
             // sense in the same field, but reads it from sentido= and refuses dir=.
             EXPECT_EQ(t.dir, -1);
             EXPECT_EQ(t.reach, 5);
             EXPECT_FLOAT_EQ(t.force, 80);
             EXPECT_FLOAT_EQ(t.period, 3);
             EXPECT_FLOAT_EQ(t.blow, 1);
         }},
        {"fuelle",
         {},
         "",
         [](const Trap& t) {
             EXPECT_EQ(t.dir, 1);
             EXPECT_EQ(t.reach, 7);
             EXPECT_FLOAT_EQ(t.force, 90);
             EXPECT_FLOAT_EQ(t.blow, 1.2f);
         }},
        {"fuelle periodo=1 soplo=1.2", {}, blow, [](const Trap& t) { EXPECT_FLOAT_EQ(t.period, 1); }},
        {"fuelle soplo=2.4", {}, blow, none},
        {"fuelle alcance=2.5 dir=der", {}, "", [](const Trap& t) { EXPECT_EQ(t.reach, 2); }},
        {"fuelle alcance=31 alcance=0.5 fuerza=0 soplo=0 dir=arriba jefe=a",
         {"alcance=31", "alcance=0.5", "fuerza=0", "soplo=0", "dir=arriba", "jefe=a"},
         "",
         [](const Trap& t) { EXPECT_EQ(t.reach, 7); }},
        {"fuelle danio=4", {"danio=4"}, "", none},
        {"rueda grupo=1 inicio=baja",
         {},
         "",
         [](const Trap& t) {
             EXPECT_EQ(t.kind, TrapKind::Wheel);
             EXPECT_EQ(t.group, 1);
             EXPECT_FALSE(t.startHigh);
         }},
        {"rueda inicio=alta", {}, wheel, [](const Trap& t) { EXPECT_TRUE(t.startHigh); }},
        {"rueda grupo=1 periodo=3 fase=0.5",
         {"periodo=3", "fase=0.5"},
         "",
         [](const Trap& t) {
             // A wheel refuses periodo and fase, so the trap keeps the general defaults of 2.4 and
             // 0 instead of the values on the line.
             EXPECT_FLOAT_EQ(t.period, 2.4f);
             EXPECT_FLOAT_EQ(t.phase, 0);
         }},
        {"rueda grupo=2e0 inicio=abierta",
         {"inicio=abierta"},
         "",
         [](const Trap& t) { EXPECT_EQ(t.group, 2); }},
        {"palanca grupo=1.0", {}, "", [](const Trap& t) { EXPECT_EQ(t.group, 1); }},
        {"palanca grupo=10", {"grupo=10"}, lever, none},
        {"palanca grupo=0.5", {"grupo=0.5"}, lever, none},
        {"palanca grupo=2 inicio=abierta", {}, "", [](const Trap& t) { EXPECT_TRUE(t.startOpen); }},
        {"palanca grupo=2 inicio=alta jefe=a",
         {"inicio=alta", "jefe=a"},
         "",
         [](const Trap& t) { EXPECT_FALSE(t.startOpen); }},
        {"estanteria recorrido=6",
         {},
         "",
         [](const Trap& t) {
             EXPECT_EQ(t.kind, TrapKind::Shelf);
             EXPECT_EQ(t.travel, 6);
             // The shelf has its own default period of 6. It also has its own minimum: the cases
             // below refuse 1.9 and accept 2.
             EXPECT_FLOAT_EQ(t.period, 6);
             EXPECT_EQ(t.width, 3);
         }},
        {"estanteria", {}, shelf, none},
        {"estanteria recorrido=13", {"recorrido=13"}, shelf, none},
        {"estanteria recorrido=2 ancho=9 ancho=1 periodo=1.9",
         {"ancho=9", "ancho=1", "periodo=1.9"},
         "",
         none},
        {"estanteria recorrido=2 ancho=2 jefe=b periodo=2",
         {},
         "",
         [](const Trap& t) {
             EXPECT_EQ(t.width, 2);
             EXPECT_EQ(t.boss, "b");
             EXPECT_FLOAT_EQ(t.period, 2);
         }},
        {"cadena largo=4 amplitud=30 periodo=3",
         {},
         "",
         [](const Trap& t) {
             EXPECT_EQ(t.kind, TrapKind::Chain);
             EXPECT_EQ(t.length, 4);
             EXPECT_FLOAT_EQ(t.amplitude, 30);
             EXPECT_FLOAT_EQ(t.period, 3);
         }},
        {"cadena", {}, "", [](const Trap& t) { EXPECT_FLOAT_EQ(t.period, 3.2f); }},
        {"cadena largo=4.5 amplitud=81 periodo=0.9 largo=11",
         {"largo=4.5", "amplitud=81", "periodo=0.9", "largo=11"},
         "",
         [](const Trap& t) { EXPECT_EQ(t.length, 4); }},
        {"engranaje radio=3 brazos=4 periodo=8",
         {},
         "",
         [](const Trap& t) {
             EXPECT_EQ(t.kind, TrapKind::Gear);
             EXPECT_EQ(t.radius, 3);
             EXPECT_EQ(t.arms, 4);
             // The width was not given, so this is the gear's default of 2, while an estanteria
             // starts at 3; the field is shared and its default is set by kind.
             EXPECT_EQ(t.width, 2);
             EXPECT_FLOAT_EQ(t.period, 8);
             EXPECT_EQ(t.dir, 1);
         }},
        {"engranaje sentido=izq ancho=4",
         {},
         "",
         [](const Trap& t) {
             EXPECT_EQ(t.dir, -1);
             EXPECT_EQ(t.width, 4);
         }},
        {"engranaje periodo=2.9 ancho=5 dir=izq radio=7 brazos=1.5",
         {"periodo=2.9", "ancho=5", "dir=izq", "radio=7", "brazos=1.5"},
         "",
         [](const Trap& t) { EXPECT_EQ(t.dir, 1); }},
    };
    // Builds the expected messages from the table: the refused options in line order, then the
    // final check of the kind, if the case names one.
    for (const TrapCase& c : cases) {
        const std::string line = "x = trampa:" + c.options;
        const Parsed parsed = parseText(placeOne(line));
        // For a kind without options find returns npos, and substr then takes the whole string.
        // help.at throws on a word that is not in the table, so a new kind needs its help text
        // there first.
        const std::string kindWord = c.options.substr(0, c.options.find(' '));
        std::vector<std::string> expected;
        for (const std::string& option : c.invalid) {
            expected.push_back(
                at(4, columnOf(line, option), "opción inválida '" + option + help.at(kindWord)));
        }
        // Column 5 is where "trampa:" starts, so the final check points at the type and not at an
        // option, which may be the very thing that is missing.
        if (!c.check.empty()) expected.push_back(at(4, 5, c.check));
        EXPECT_EQ(parsed.errors, expected) << line;
        // Defined in every case: the map places it without complaint.
        ASSERT_EQ(parsed.level.traps.size(), 1u) << line;
        const Trap& trap = parsed.level.traps[0];
        EXPECT_EQ(trap.x, 2);
        EXPECT_EQ(trap.y, 0);
        EXPECT_EQ(trap.line, 4);
        c.expect(trap);
    }
}

// Unlike bad options, a bad type word leaves nothing to place. A malformed word is reported with
// the usage at column 5. A well-formed but unknown one is reported at column 12, right behind
// "trampa:".
TEST(LevelFile, TrapTypeWordErrorsLeaveTheSymbolUndefined) {
    const std::string usage = "uso: trampa:<prensa|fuelle|rueda|estanteria|palanca|cadena|engranaje> "
                              "[periodo=<s>] [fase=<0-1>] ...";
    const std::string unknown = "' (prensa, fuelle, rueda, estanteria, palanca, cadena o engranaje)";
    expectLegendCases({
        {"x = trampa", {{5, usage}}, false},
        {"x = trampa:Prensa", {{5, usage}}, false},
        {"x = trampa:prensa:b", {{5, usage}}, false},
        {"x = trampa:sierra periodo=2", {{12, "trampa desconocida 'sierra" + unknown}}, false},
    });
}

// One legend entry may be placed many times. Both traps carry the same options and the same legend
// line, 5, and differ only in x: the 'p' symbols of "p@.p" stand at 0 and 3.
TEST(LevelFile, TrapSymbolPlacedTwiceGivesTwoEqualTraps) {
    const Parsed parsed = parseText("level t \"T\"\nsize 4x1\nlegend\n@ = spawn:a\n"
                                    "p = trampa:cadena largo=6 amplitud=20\nend\nmap\np@.p\nend\n");
    ASSERT_TRUE(parsed.ok) << parsed.errors.front();
    ASSERT_EQ(parsed.level.traps.size(), 2u);
    for (const Trap& trap : parsed.level.traps) {
        EXPECT_EQ(trap.kind, TrapKind::Chain);
        EXPECT_EQ(trap.length, 6);
        EXPECT_FLOAT_EQ(trap.amplitude, 20);
        EXPECT_EQ(trap.line, 5);
        EXPECT_EQ(trap.y, 0);
    }
    EXPECT_EQ(parsed.level.traps[0].x, 0);
    EXPECT_EQ(parsed.level.traps[1].x, 3);
}

// ---------------------------------------------------------------------------
// Map rows

// Header and legend of 8 lines; map rows start at line 9.
std::string mapFile(std::string_view size, std::string_view rows) {
    // The rows bring their own "end", so a case can leave it out, indent it or add text behind it.
    // The size is passed separately so that rows and announcement can disagree.
    return "level t \"T\"\n"
           "size " +
           std::string(size) +
           "\n"
           "legend\n"
           "# = tile:piedra solido\n"
           "@ = spawn:inicio\n"
           "z = enemy:rata\n"
           "end\n"
           "map\n" +
           std::string(rows);
}

// Compares complete error lists for rows that are too short, too long, too many or too few, and
// for symbols the legend does not know.
TEST(LevelFile, MapRowChecks) {
    struct Case {
        std::string size;
        std::string rows;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"3x1", "@#\nend\n", {at(9, 1, "la fila mide 2 y 'size' dice 3")}},
        {"3x1", "@##z\nend\n", {at(9, 1, "la fila mide 4 y 'size' dice 3")}},
        {"3x2",
         "@##\n###\n###\nend\n",
         {at(11, 1, "sobran filas: 'size' dice 2"), at(12, 1, "el mapa tiene 3 filas y 'size' dice 2")}},
        {"3x2",
         "@##\n###\n###\n###\nend\n",
         {at(11, 1, "sobran filas: 'size' dice 2"), at(13, 1, "el mapa tiene 4 filas y 'size' dice 2")}},
        {"3x2", "@##\nend\n", {at(10, 1, "el mapa tiene 1 filas y 'size' dice 2")}},
        {"3x2", "@##\n\n   \n###\nend\n", {}}, // blank lines are no rows
        {"3x2", "@##\n###\nend \t\n", {}},     // trailing blanks are dropped
        {"3x2", "@##\n###   \nend\n", {}},
        {"3x2",
         "@##\n###\n  end\nend\n", // leading blanks make it a row
         {at(11, 1, "sobran filas: 'size' dice 2"), at(12, 1, "el mapa tiene 3 filas y 'size' dice 2")}},
        {"3x2",
         "@##\n###\nend // fin\nend\n",
         {at(11, 1, "sobran filas: 'size' dice 2"), at(12, 1, "el mapa tiene 3 filas y 'size' dice 2")}},
        {"3x1", "@q#\nend\n", {at(9, 2, "el símbolo 'q' no está en la leyenda")}},
        {"3x1", " @#\nend\n", {at(9, 1, "el símbolo ' ' no está en la leyenda")}},
        {"3x1", "@\t#\nend\n", {at(9, 2, "el símbolo '\t' no está en la leyenda")}},
        {"3x1",
         "@\xC3\xB1\nend\n",
         {at(9, 2, "el símbolo '\xC3' no está en la leyenda"),
          at(9, 3, "el símbolo '\xB1' no está en la leyenda")}},
        {"3x1", "@@#\nend\n", {at(9, 2, "el spawn 'inicio' aparece más de una vez")}},
        {"3x1", "@##\n", {at(8, 1, "falta 'end' para cerrar 'map'")}},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parseText(mapFile(c.size, c.rows));
        EXPECT_EQ(parsed.errors, c.errors) << c.rows;
        EXPECT_EQ(parsed.ok, c.errors.empty()) << c.rows;
    }
}

// A wrong length is an error, but the row is still used as far as it goes. "@#" leaves the third
// cell at 0, and "####" fills three cells instead of spilling into another row.
TEST(LevelFile, ShortRowsLeaveCellsEmptyAndLongRowsAreCut) {
    Parsed parsed = parseText(mapFile("3x2", "@#\n####\nend\n"));
    EXPECT_EQ(parsed.level.cells, (std::vector<std::uint8_t>{0, 1, 0, 1, 1, 1}));
    EXPECT_EQ(parsed.errors.size(), 2u);

    parsed = parseText(mapFile("3x1", "@##zz\nend\n"));
    // Both 'z' lie beyond the announced width, so no enemy may be placed outside the grid.
    EXPECT_TRUE(parsed.level.enemies.empty());
}

// The lists follow the map from top to bottom and left to right, not the order of the legend. The
// legend defines a, b, c but the map meets b at (2, 0), a at (3, 1) and c at (0, 2). Enemies of
// different kinds share one list and the same order.
TEST(LevelFile, MapElementsGrowInMapOrder) {
    const Parsed parsed =
        parseText("level t \"T\"\nsize 4x3\nlegend\n"
                  "a = spawn:a\nb = spawn:b\nc = spawn:c\nz = enemy:rata\ny = enemy:murcielago\n"
                  "end\nmap\n"
                  "z.b.\n"
                  ".y.a\n"
                  "cz..\n"
                  "end\n");
    ASSERT_TRUE(parsed.ok) << parsed.errors.front();
    ASSERT_EQ(parsed.level.spawns.size(), 3u);
    EXPECT_EQ(parsed.level.spawns[0].name, "b");
    EXPECT_EQ(parsed.level.spawns[1].name, "a");
    EXPECT_EQ(parsed.level.spawns[1].x, 3);
    EXPECT_EQ(parsed.level.spawns[1].y, 1);
    EXPECT_EQ(parsed.level.spawns[2].name, "c");
    ASSERT_EQ(parsed.level.enemies.size(), 3u);
    EXPECT_EQ(parsed.level.enemies[0].y, 0);
    EXPECT_EQ(parsed.level.enemies[1].sprite, "murcielago");
    EXPECT_EQ(parsed.level.enemies[2].x, 1);
    EXPECT_EQ(parsed.level.enemies[2].y, 2);
    // Only tiles write cells.
    EXPECT_EQ(parsed.level.cells, std::vector<std::uint8_t>(12, 0));
}

// Spawn names are unique and cauldrons share them. '@' comes first in the row and takes "inicio";
// the cauldron at column 2 is refused completely, leaving neither a cauldron nor a second spawn.
TEST(LevelFile, CauldronCellsAreSpawnsAndClashWithSpawnsOfTheirName) {
    Parsed parsed = parseText("level t \"T\"\nsize 3x1\nlegend\no = caldero:inicio\n@ = spawn:inicio\nend\n"
                              "map\n@o.\nend\n");
    EXPECT_EQ(parsed.errors,
              (std::vector<std::string>{at(8, 2, "el spawn 'inicio' aparece más de una vez")}));
    EXPECT_TRUE(parsed.level.cauldrons.empty());
    EXPECT_EQ(parsed.level.spawns.size(), 1u);

    // A cauldron alone gives the level its spawn.
    parsed = parseText("level t \"T\"\nsize 3x1\nlegend\no = caldero:olla\nend\nmap\n.o.\nend\n");
    EXPECT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.level.spawns.size(), 1u);
    EXPECT_EQ(parsed.level.spawns[0].name, "olla");
}

// In legend and header lines "//" starts a comment, but a map row is taken as it stands, so both
// slashes here are solid cells. Stripping comments before knowing the section would cut this row
// to one symbol.
TEST(LevelFile, SlashesInMapRowsAreSymbols) {
    const Parsed parsed =
        parseText("level t \"T\"\nsize 3x1\nlegend\n/ = tile:barra solido\n@ = spawn:a\nend\n"
                  "map\n@//\nend\n");
    ASSERT_TRUE(parsed.ok) << parsed.errors.front();
    EXPECT_EQ(parsed.level.cells, (std::vector<std::uint8_t>{0, 1, 1}));
}

TEST(LevelFile, MapBeforeSizeIsRefusedAndItsRowsReadAsHeaderLines) {
    const Parsed parsed = parseText("level t \"T\"\nmap\n#@ #\nend\n");
    EXPECT_EQ(parsed.errors, (std::vector<std::string>{
                                 at(2, 1, "'size' debe ir antes de 'map'"),
                                 at(3, 1, "instrucción desconocida '#@'"),
                                 at(4, 1, "instrucción desconocida 'end'"),
                                 at(1, 1, "falta la línea 'size <ancho>x<alto>'"),
                                 at(1, 1, "falta la sección 'map'"),
                             }));
}

TEST(LevelFile, LegendEndsAtEndAloneOrWithAComment) {
    // A comment after "end" is allowed in the legend. In the map the same text counts as a row, as
    // MapRowChecks shows.
    Parsed parsed = parseText("level t \"T\"\nsize 1x1\nlegend\n@ = spawn:a\nend // fin\nmap\n@\nend\n");
    EXPECT_TRUE(parsed.ok);
    // Legend entries defined in a later legend section serve later rows only.
    parsed = parseText("level t \"T\"\nsize 2x1\nlegend\n@ = spawn:a\nend\nlegend\n# = tile:p solido\nend\n"
                       "map\n@#\nend\n");
    EXPECT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.level.cells[1], 1);
}

// ---------------------------------------------------------------------------
// End checks

TEST(LevelFile, EndChecksReportMissingPieces) {
    struct Case {
        std::string text;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"level t \"T\"\n",
         {at(1, 1, "falta la línea 'size <ancho>x<alto>'"), at(1, 1, "falta la sección 'map'")}},
        {"",
         {at(1, 1, "falta la línea 'level <id> \"<título>\"'"),
          at(1, 1, "falta la línea 'size <ancho>x<alto>'"), at(1, 1, "falta la sección 'map'")}},
        {"level t \"T\"\nsize 1x1\nlegend\n@ = spawn:a\n",
         {at(3, 1, "falta 'end' para cerrar 'legend'"), at(1, 1, "falta la sección 'map'")}},
        {"size 1x1\nlegend\n@ = spawn:a\nend\nmap\n@\nend\n",
         {at(1, 1, "falta la línea 'level <id> \"<título>\"'")}},
        {"level t \"T\"\nsize 2x1\nlegend\n# = tile:p solido\nend\nmap\n##\nend\n",
         {at(6, 1, "el nivel no tiene ningún punto de aparición (spawn)")}},
        {"level t \"T\"\nsize 2x1\nlegend\n# = tile:p solido\n@ = spawn:a\nend\nlegend\nend\nmap\n#.\nend\n",
         {at(9, 1, "el nivel no tiene ningún punto de aparición (spawn)")}},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parseText(c.text);
        EXPECT_EQ(parsed.errors, c.errors) << c.text;
        EXPECT_FALSE(parsed.ok);
    }
}

TEST(LevelFile, ErrorLimitStopsReadingButNotTheEndChecks) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "ruido\n";
    Parsed parsed = parseText(text);
    ASSERT_EQ(parsed.errors.size(), 23u);
    EXPECT_EQ(parsed.errors[19], at(20, 1, "instrucción desconocida 'ruido'"));
    EXPECT_EQ(parsed.errors[20], at(1, 1, "falta la línea 'level <id> \"<título>\"'"));
    EXPECT_FALSE(parsed.ok);

    // Stopped inside the legend: it reads as never closed, though the file closes it.
    text = "level t \"T\"\nsize 1x1\nlegend\n";
    for (int i = 0; i < 25; ++i) text += "xy = spawn:a\n";
    text += "end\nmap\n.\nend\n";
    parsed = parseText(text);
    ASSERT_EQ(parsed.errors.size(), 22u);
    EXPECT_EQ(parsed.errors[20], at(3, 1, "falta 'end' para cerrar 'legend'"));
    EXPECT_EQ(parsed.errors[21], at(1, 1, "falta la sección 'map'"));

    // The limit is looked at before each line only: one line may pass it.
    text = "legend\n";
    for (int i = 0; i < 19; ++i) text += "xy = a\n";
    text += "x = tile:t solido a b c\nruido\n";
    parsed = parseText(text);
    ASSERT_EQ(parsed.errors.size(), 22u + 4u);
    EXPECT_EQ(parsed.errors[21], at(21, 23, "opción desconocida 'c" + kTileOptionHelp));
    EXPECT_EQ(parsed.errors[22], at(1, 1, "falta 'end' para cerrar 'legend'"));
}

// The caller's error list is added to and not cleared, while the level is reset: the old id is
// replaced and the old lift is gone. The result is true although the list is not empty, so it
// reflects this parse alone.
TEST(LevelFile, ExistingErrorLinesAreKeptAndNotCounted) {
    std::vector<std::string> errors = {"antes"};
    Level level;
    level.id = "viejo";
    level.lifts.push_back({});
    EXPECT_TRUE(parseLevel(splitLines(kValidFile), kName, SpriteLookup::any(), level, errors));
    EXPECT_EQ(errors, std::vector<std::string>{"antes"});
    EXPECT_EQ(level.id, "prueba");
    EXPECT_TRUE(level.lifts.empty());

    std::string text;
    for (int i = 0; i < 30; ++i) text += "ruido\n";
    // Puts 26 messages in the list before parsing, more than the limit of 20. If they counted,
    // nothing would be read; instead the parse adds its own 20 + 3.
    for (int i = 0; i < 25; ++i) errors.push_back("otro");
    EXPECT_FALSE(parseLevel(splitLines(text), kName, SpriteLookup::any(), level, errors));
    EXPECT_EQ(errors.size(), 26u + 23u);
}

// ---------------------------------------------------------------------------
// Water

// A legend of solid, two waters, a platform, a breakable and placements; the
// first map row holds the spawn, the rows under test start at line 18.
constexpr std::int32_t kFirstWaterRow = 18;
// Only tile entries take type numbers, in order: '#' is 1, '~' is 2 and 'w' is 3. The tests below
// compare cells with these numbers, so a tile entry must not be put in front of them. The width
// comes from the first row, and at() throws if no row is given.
std::string waterFile(const std::vector<std::string>& rows) {
    const std::size_t width = rows.at(0).size();
    std::string text = "level agua \"Agua\"\nsize " + std::to_string(width) + "x" +
                       std::to_string(rows.size() + 1) +
                       "\nlegend\n"
                       "# = tile:piedra solido\n"
                       "~ = tile:agua liquido\n"
                       "w = tile:otra liquido grupo=2\n"
                       "= = tile:tabla plataforma\n"
                       "B = tile:grieta rompible\n"
                       "z = enemy:rata\n"
                       "c = chest xp=1\n"
                       "d = deco:vela anim=base\n"
                       "n = nota:orden\n"
                       "t = trampa:prensa\n"
                       "@ = spawn:inicio\n"
                       "end\n";
    // One spawn keeps the missing-spawn error away, and the rest of the row is solid. The water
    // rules never look upwards, so this row does not affect the rows under test, but it does shift
    // them to y = 1 and below.
    text += "map\n@" + std::string(width - 1, '#') + "\n";
    for (const std::string& row : rows) text += row + "\n";
    return text + "end\n";
}

// Water that touches, of either type, forms one body, and a body gets at most one message, naming
// one open side. The left and right edges of the level hold water, but its lower edge does not.
TEST(LevelFile, WaterMustBeHeldLeftRightAndBelow) {
    const std::string tail =
        " no hay pared, suelo ni más agua (el agua necesita algo sólido a los lados y debajo)";
    const std::string below = "el agua no está contenida: debajo" + tail;
    const std::string right = "el agua no está contenida: a su derecha" + tail;
    const std::string left = "el agua no está contenida: a su izquierda" + tail;
    struct Case {
        std::vector<std::string> rows;
        std::vector<std::string> errors;
    };
    // In "~~~" over "#.#" the ends lean on the edges and only the middle cell leaks, at column 2.
    // In "#~c~#" the chest's empty cell splits the water into two bodies, so there are two
    // messages: to the right at column 2 and to the left at column 4.
    const Case cases[] = {
        {{"#~#", "###"}, {}},
        {{"~~~", "#.#"}, {at(kFirstWaterRow, 2, below)}},
        {{"~~~", "##."}, {at(kFirstWaterRow, 3, below)}},
        {{"~"}, {at(kFirstWaterRow, 1, below)}},
        {{"#~"}, {at(kFirstWaterRow, 2, below)}},
        {{"~~", "~~"}, {at(kFirstWaterRow + 1, 1, below)}}, // the bottom row never holds water
        {{"#~#", "#~#", "###"}, {}},
        {{"#~.", "###"}, {at(kFirstWaterRow, 2, right)}},
        {{".~#", "###"}, {at(kFirstWaterRow, 2, left)}},
        {{"#~=", "###"}, {at(kFirstWaterRow, 2, right)}}, // a platform holds nothing
        {{"#~B", "###"}, {at(kFirstWaterRow, 2, right)}}, // nor does a breakable wall
        {{"#~#", "#=#"}, {at(kFirstWaterRow, 2, below)}},
        {{"#~c~#", "#####"},
         {at(kFirstWaterRow, 2, right), at(kFirstWaterRow, 4, left)}}, // one line per body
        {{"#~~.~#", "######"}, {at(kFirstWaterRow, 3, right), at(kFirstWaterRow, 5, left)}},
        {{"#~w#", "####"}, {}},      // waters of two types hold each other
        {{"..#", "#~#", "###"}, {}}, // the side above is never looked at
        {{"#~#.", "#~~#", "####"}, {}},
        {{"#~#.", "#~~.", "####"}, {at(kFirstWaterRow + 1, 3, right)}}, // found while walking the body
        {{"#~~", "#.~", "###"}, {at(kFirstWaterRow, 2, below)}}, // one body, though it runs along the edge
    };
    for (const Case& c : cases) {
        const Parsed parsed = parseText(waterFile(c.rows));
        EXPECT_EQ(parsed.errors, c.errors) << c.rows[0];
    }
}

// A placement leaves its cell empty, which would be a hole in the water beside it. Enemies,
// decorations, traps and notes therefore take the water type of a neighbour to the side before the
// leak check. Chests do not, so "#~c~#" stays in error.
TEST(LevelFile, PlacementsBesideWaterTakeItIn) {
    struct Case {
        std::vector<std::string> rows;
        std::string
            waterRow; // kinds of the first row under test afterwards: '~' water type 2, 'w' type 3, '.' empty
        bool ok;
    };
    // The order of kinds decides which water wins. In "~dzw" the enemy goes first, finds 'd' still
    // empty on its left and takes 'w' from the right, giving "~~ww". In "~zdw" the enemy takes
    // '~', and the decoration then finds that on its left. "#zzz~" gains one cell per pass, from
    // the right.
    const Case cases[] = {
        {{"#~z~#", "#####"}, "#~~~#", true},
        {{"~z", "##"}, "~~", true},
        {{"z~", "##"}, "~~", true},
        {{"#zzz~", "#####"}, "#~~~~", true}, // filled from the right over several passes
        {{"~zzz#", "#####"}, "~~~~#", true},
        {{"#~t~n#", "######"}, "#~~~~#", true},
        {{"~dzw", "####"}, "~~ww", true}, // enemies are looked at before decorations
        {{"~zdw", "####"}, "~~~w", true},
        {{"#~c~#", "#####"}, "#~.~#", false}, // chests keep their empty cell
        {{"#.z.#", "#####"}, "#...#", true},
        {{"#z#", "#~#", "###"}, "#.#", true}, // water below never flows up into it
    };
    for (const Case& c : cases) {
        const Parsed parsed = parseText(waterFile(c.rows));
        EXPECT_EQ(parsed.ok, c.ok) << c.rows[0];
        const Level& level = parsed.level;
        std::string row;
        for (std::int32_t x = 0; x < level.width; ++x) {
            // The spawn row occupies the first width cells, so the first row under test starts at
            // index width.
            const std::uint8_t type = level.cells[static_cast<std::size_t>(level.width + x)];
            // Any type beyond the two waters, solid and empty becomes '?', which no expected row
            // contains.
            row += type == 0 ? '.' : type == 1 ? '#' : type == 2 ? '~' : type == 3 ? 'w' : '?';
        }
        EXPECT_EQ(row, c.waterRow) << c.rows[0];
    }
}

TEST(LevelFile, WaterFillMatchesRepeatedPassesOverThePlacements) {
    // The fill is the fixed point of passes over the placements (enemies,
    // decorations, traps, notes, in that order): an empty placement cell takes
    // its left neighbour's water, else its right one's. Compare with exactly
    // that on random rows.
    // Mostly placements, so long runs need several passes from both sides.
    const std::string symbols = "#~w.zzzdddttnnc";
    // A fixed seed gives the same 400 levels on every run, so a failing round can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits by definition. The upper half is returned because
        // the low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    for (int round = 0; round < 400; ++round) {
        // Gives widths of 2 to 17 and one or two random rows, and the solid row added below closes
        // the map. Leaks still occur, but they do not matter: the test compares the cells and does
        // not look at ok or the errors.
        const std::size_t width = 2 + next() % 16;
        std::vector<std::string> rows(1 + next() % 2);
        for (std::string& row : rows) {
            for (std::size_t x = 0; x < width; ++x) row += symbols[next() % symbols.size()];
        }
        rows.push_back(std::string(width, '#'));
        const Parsed parsed = parseText(waterFile(rows));
        const Level& level = parsed.level;

        // Cells as drawn: the top spawn row, then the rows.
        const std::int32_t w = static_cast<std::int32_t>(width);
        // Rebuilds the grid before any filling: the spawn's empty cell, solid cells for the rest
        // of the top row, then the random rows with each placement as 0.
        std::vector<std::uint8_t> cells(width, 1);
        cells[0] = 0;
        for (const std::string& row : rows) {
            for (char c : row) cells.push_back(c == '#' ? 1 : c == '~' ? 2 : c == 'w' ? 3 : 0);
        }
        auto isWater = [&](std::int32_t x, std::int32_t y) {
            // Must come before the index: x - 1 at the left edge would otherwise read the last
            // cell of the row above. y needs no check because it comes from a placed element.
            if (x < 0 || x >= w) return false;
            const std::uint8_t type = cells[static_cast<std::size_t>(y * w + x)];
            return type == 2 || type == 3;
        };
        // The order of the kinds is part of the rule, since it settles which water reaches a cell
        // first. Within a kind the level's lists already follow the map.
        std::vector<std::pair<std::int32_t, std::int32_t>> spots;
        for (const Placement& p : level.enemies) spots.emplace_back(p.x, p.y);
        for (const Placement& p : level.decos) spots.emplace_back(p.x, p.y);
        for (const Trap& t : level.traps) spots.emplace_back(t.x, t.y);
        for (const NotePlacement& n : level.notes) spots.emplace_back(n.x, n.y);
        // Ends after a pass without a change. It must get there, because a change only ever turns
        // an empty cell into water and never the other way round.
        for (bool changed = true; changed;) {
            changed = false;
            for (const auto& [x, y] : spots) {
                // A reference into cells is fine here because the vector does not grow during the
                // passes.
                std::uint8_t& cell = cells[static_cast<std::size_t>(y * w + x)];
                if (cell != 0) continue;
                // The left neighbour is asked first, so a cell between two waters takes the left
                // one. A cell filled earlier in this same pass already counts as water, which lets
                // water run rightwards along a row in one pass.
                if (isWater(x - 1, y)) {
                    cell = cells[static_cast<std::size_t>(y * w + x - 1)];
                } else if (isWater(x + 1, y)) {
                    cell = cells[static_cast<std::size_t>(y * w + x + 1)];
                } else {
                    continue;
                }
                changed = true;
            }
        }
        EXPECT_EQ(level.cells, cells) << rows[0];
    }
}

// With fewer rows than announced, neither the fill nor the leak check runs: the 'z' beside the
// water stays 0 and the water above "..." is not reported. Otherwise the rows that were never
// given would cause misleading errors.
TEST(LevelFile, WaterChecksNeedTheAnnouncedRowCount) {
    // The leak below would be reported if the map had its three rows.
    const Parsed parsed = parseText("level t \"T\"\nsize 3x3\nlegend\n~ = tile:agua liquido\nz = enemy:rata\n"
                                    "@ = spawn:a\nend\nmap\n@~z\n...\nend\n");
    EXPECT_EQ(parsed.errors, (std::vector<std::string>{at(11, 1, "el mapa tiene 2 filas y 'size' dice 3")}));
    EXPECT_EQ(parsed.level.cells[2], 0);

    // A map with all its rows but no "end" is still checked.
    const Parsed open = parseText("level t \"T\"\nsize 2x1\nlegend\n~ = tile:agua liquido\n@ = spawn:a\nend\n"
                                  "map\n@~\n");
    EXPECT_EQ(open.errors.size(), 2u);
    EXPECT_EQ(open.errors[0], at(7, 1, "falta 'end' para cerrar 'map'"));
}

// The largest size allowed. Passes from left to right fill just the rightmost free cell of the 998
// enemies each time, so repeating them plainly would take 998 passes over 998 cells, about a
// million looks. The body of nearly a million cells would also exhaust the stack if walked by
// recursion.
TEST(LevelFile, LargeLevelsOfWaterAndPlacementsStayCheap) {
    // A whole grid of water (one body, no recursion) and a 1000-wide row of
    // placements filled one cell per pass from the right.
    std::string text = "level t \"T\"\nsize 1000x1000\nlegend\n~ = tile:agua liquido\nz = enemy:rata\n"
                       "# = tile:p solido\n@ = spawn:a\nend\nmap\n";
    // The spawn, 998 enemies and one water cell make the 1000 columns.
    text += "@" + std::string(998, 'z') + "~\n";
    for (int y = 1; y < 999; ++y) text += std::string(1000, '~') + "\n";
    text += std::string(1000, '#') + "\nend\n";
    const Parsed parsed = parseText(text);
    // The spawn's empty cell is the only leak of the one body.
    EXPECT_EQ(parsed.errors, (std::vector<std::string>{at(10, 2,
                                                          "el agua no está contenida: a su izquierda no hay "
                                                          "pared, suelo ni más agua (el agua necesita algo "
                                                          "sólido a los lados y debajo)")}));
    // Water is type 1 here because '~' comes first in this legend. Cell 1 is the last one the fill
    // reaches, and the expected error at column 2 shows that the leak check runs after the fill.
    EXPECT_EQ(parsed.level.cells[1], 1);
    EXPECT_EQ(parsed.level.cells[998], 1);
}

// ---------------------------------------------------------------------------
// Sprite checks

TEST(LevelFile, SpriteChecksNameTheSpriteAnimationAndColumn) {
    // Holds just enough that some checks pass: "rata/idle" exists, so only "morir" is missing for
    // it, while for "murcielago" both are reported. The empty second part is the list of
    // questions.
    const FakeSprites sprites{{"tile_p/base", "rata/idle", "farol/base", "cofre/cerrado", "puerta/base"}, {}};
    const std::string text = "level t \"T\"\n"                                 // 1
                             "background cielo\n"                              // 2
                             "lejos montes\n"                                  // 3
                             "size 8x1\n"                                      // 4
                             "legend\n"                                        // 5
                             "# = tile:p solido superficie=musgo\n"            // 6
                             "z = enemy:rata\n"                                // 7
                             "f = deco:farol anim=base luz=50 farol clavo=2\n" // 8
                             "d = door:1-1:a jefe=b imagen=portal\n"           // 9
                             "c = chest xp=1\n"                                // 10
                             "o = caldero:olla\n"                              // 11
                             "n = nota:orden imagen=nota_grabado\n"            // 12
                             "t = trampa:estanteria recorrido=2\n"             // 13
                             "y = enemy:murcielago\n"                          // 14
                             "end\n"
                             "map\n"
                             "#zfdcont\n"
                             "end\n";
    const Parsed parsed = parseText(text, SpriteLookup::of(sprites));
    auto missing = [](std::int32_t line, std::int32_t column, std::string_view sprite,
                      std::string_view animation) {
        return at(line, column,
                  "no existe el sprite '" + std::string(sprite) + "' con la animación '" +
                      std::string(animation) + "'");
    };
    // Background and superficie names get the prefix "tile_", but lejos is looked up as written.
    // An option's sprite is reported at its value: superficie= fills columns 19 to 29, so "musgo"
    // is at 30. The lantern also needs "apagado" and its clavo=2 needs "roja"; a door with jefe=
    // needs "puerta_sellada", reported at that option.
    EXPECT_EQ(parsed.errors, (std::vector<std::string>{
                                 missing(2, 12, "tile_cielo", "base"),
                                 missing(3, 7, "montes", "base"),
                                 missing(6, 30, "tile_musgo", "base"),
                                 missing(7, 11, "rata", "morir"),
                                 missing(8, 10, "farol", "apagado"),
                                 missing(8, 10, "farol", "roja"),
                                 missing(9, 16, "puerta_sellada", "base"),
                                 missing(9, 30, "portal", "base"),
                                 missing(10, 5, "cofre", "abierto"),
                                 missing(11, 5, "caldero", "base"),
                                 missing(12, 5, "nota_grabado", "base"),
                                 missing(13, 5, "estanteria", "izq"),
                                 missing(13, 5, "estanteria", "centro"),
                                 missing(13, 5, "estanteria", "der"),
                                 missing(13, 5, "eslabon", "base"),
                                 missing(14, 11, "murcielago", "idle"),
                                 missing(14, 11, "murcielago", "morir"),
                             }));
    // A failed check does not undo the name or the symbol.
    EXPECT_EQ(parsed.level.background, "tile_cielo");
    EXPECT_EQ(parsed.level.enemies.size(), 1u);
    EXPECT_EQ(parsed.level.traps.size(), 1u);
    EXPECT_EQ(parsed.level.tileDefs.at(1).surface, "tile_musgo");
}

// Looks at the questions instead of the errors. A question is asked even after an earlier one for
// the same line found nothing, so both animations of an enemy appear although neither is known.
TEST(LevelFile, SpriteChecksAskEachKindsSpritesInOrder) {
    struct Case {
        std::string line;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"x = tile:roca solido superficie=musgo", {"tile_roca/base", "tile_musgo/base"}},
        {"x = enemy:rata", {"rata/idle", "rata/morir"}},
        {"x = deco:vela anim=arder", {"vela/arder"}},
        {"x = deco:vela anim=arder luz=9 apaga=b", {"vela/arder", "vela/apagado"}},
        {"x = door:1-1:a cierra=b", {"puerta/base", "puerta_sellada/base"}},
        {"x = chest xp=1", {"cofre/cerrado", "cofre/abierto"}},
        {"x = nota:orden", {"nota_restos/base"}},
        {"x = trampa:prensa", {"prensa/base", "prensa_vastago/base"}},
        {"x = trampa:fuelle", {"fuelle/reposo", "fuelle/soplar"}},
        {"x = trampa:rueda grupo=1", {"rueda/base", "rueda/girar"}},
        {"x = trampa:palanca grupo=1", {"palanca/cerrada", "palanca/abierta"}},
        {"x = trampa:cadena", {"eslabon/base", "argolla/base"}},
        {"x = trampa:engranaje", {"engranaje/base", "plataforma_engranaje/base", "radio_engranaje/base"}},
        {"x = spawn:a", {}},
    };
    for (const Case& c : cases) {
        // A new object for each case, so the recorded questions of one line do not run into the
        // next.
        FakeSprites sprites;
        sprites.known = {"tile_piedra/base"};
        parseText(placeOne(c.line), SpriteLookup::of(sprites));
        std::vector<std::string> asked = sprites.asked;
        // pop_back on an empty vector is undefined, so this has to end the test before that call.
        ASSERT_FALSE(asked.empty());
        // The question for '#' is the last one because its line follows the one under test and the
        // lines after it ask for no sprite. For a spawn nothing else remains.
        asked.pop_back(); // tile_piedra of line 5
        EXPECT_EQ(asked, c.asked) << c.line;
    }
}

// A default-made lookup refuses every sprite, unlike SpriteLookup::any(). The count of three also
// shows that the enemy's symbol stays defined; an undefined 'x' would add a fourth error.
TEST(LevelFile, UnsetSpriteLookupKnowsNoSprite) {
    const Parsed parsed = parseText(placeOne("x = enemy:rata"), SpriteLookup{});
    EXPECT_EQ(parsed.errors.size(), 3u); // rata idle, rata morir, tile_piedra base
    EXPECT_FALSE(parsed.ok);
}

} // namespace
} // namespace velmor
