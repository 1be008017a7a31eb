/*
 * Turns the lines of a level text into a Level and a list of messages with line and column. A
 * small state machine hands each line to the header, legend or map reader. Legend lines fill a
 * table indexed by ASCII symbol, and map rows look their symbols up there, so a symbol has to be
 * defined before the row that uses it, and the size has to be known before the map opens. After
 * the last line come the checks that need the whole level, then the water pass and its containment
 * test. Problems are collected rather than thrown, and success means that no message was added.
 */
#include "level/LevelFile.h"

#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <utility>

namespace velmor {
namespace {

constexpr std::size_t kErrorLimit = 20; // lines read no further once a parse has this many errors
// Limits each side separately, so a grid has at most 1000 * 1000 = 1,000,000 cells and the int32
// coordinates have ample room.
constexpr std::int32_t kMaxLevelSide = 1000;
constexpr int kLegendSize = 128; // one entry per ASCII byte

// Selects the reader for the next line. Header is the start state and the one both "end" lines
// return to, so header keywords may also stand between or after the sections.
enum class Section {
    Header,
    Legend,
    Map
};

// None marks a symbol that has no definition. A legend line that is refused leaves its entry at
// None, and that is how the map reader recognises an unknown symbol.
enum class LegendKind : std::int32_t {
    None,
    Tile,
    Spawn,
    Enemy,
    Deco,
    Door,
    Chest,
    Cauldron,
    Note,
    Trap
};

// The text is a view into the line it was cut from, so a token must not outlive that line. Columns
// count bytes from 1.
struct Token {
    std::string_view text;
    std::int32_t column = 0;
};

// Words of a header or legend line; the line ends at the first "//".
std::vector<Token> tokenize(std::string_view line) {
    if (const std::size_t comment = line.find("//"); comment != std::string_view::npos) {
        line = line.substr(0, comment);
    }
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // For "  a = tile:x" the tokens start at offsets 2, 4 and 6 and so get columns 3, 5 and 7.
        tokens.push_back({line.substr(start, i - start), static_cast<std::int32_t>(start + 1)});
    }
    return tokens;
}

// Empty parts are kept: "door:cueva:" gives "door", "cueva" and an empty third part, which
// partsCheck then refuses. A word without a colon gives one part, so the result has at least one
// element and parts[0] may be read without a test.
std::vector<std::string_view> splitParts(std::string_view word) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = word.find(':', start);
        if (colon == std::string_view::npos) {
            parts.push_back(word.substr(start));
            return parts;
        }
        parts.push_back(word.substr(start, colon - start));
        start = colon + 1;
    }
}

// Chest ids are names without "-".
bool isChestId(std::string_view id) {
    return isValidName(id) && id.find('-') == std::string_view::npos;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr shortens the count when the text is shorter than the prefix, so a short token just
    // compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// The value after a "key=" prefix, or nothing when the token has another key.
bool optionValue(std::string_view token, std::string_view prefix, std::string_view& value) {
    // On a mismatch value is left as it was, which lets callers try several prefixes in one
    // else-if chain. "cae=" with nothing behind it does match and yields an empty value, so each
    // caller tests the value as well.
    if (!startsWith(token, prefix)) return false;
    value = token.substr(prefix.size());
    return true;
}

std::string str(std::string_view text) {
    return std::string(text);
}

std::string number(std::int32_t value) {
    return std::to_string(value);
}

// One record for every kind of symbol, with fields reused: name and secondName are target level
// and spawn for a door, but sprite and animation for a decoration. Line is the legend line; placed
// things carry it along instead of the line of their map row.
struct LegendEntry {
    LegendKind kind = LegendKind::None;
    std::uint8_t tileIndex = 0;
    std::string name;
    std::string secondName;
    std::int32_t xp = 0;
    std::int32_t arrows = 0;
    std::string potion;
    std::string weapon;
    std::string keyItem;
    std::string boss;
    std::string image;
    std::string closedBy;
    std::string wakes;
    std::string note;
    std::string toll;
    float light = 0;
    bool lantern = false;
    std::string extinguishedBy;
    std::int32_t nail = 0;
    bool guarded = false;
    std::int32_t potionCount = 0;
    std::int32_t line = 0;
    // A template for each cell that uses the symbol; position and line are filled in on the copy
    // made by placeSymbol.
    Trap trap;
};

// ---------------------------------------------------------------------------
// Trap options. Numeric ones come from a table; the few word-valued ones
// (dir, inicio, sentido, jefe) are read in code.

constexpr unsigned bit(TrapKind kind) {
    // Gives each trap kind its own bit, so that one rule can name several kinds: Press (0) is 1,
    // Bellows (1) is 2 and Gear (6) is 64.
    return 1u << static_cast<unsigned>(kind);
}

// The kinds that accept "fase". Wheel and Lever are left out, so the option is refused for them.
constexpr unsigned kCycledTraps = bit(TrapKind::Press) | bit(TrapKind::Bellows) | bit(TrapKind::Shelf) |
                                  bit(TrapKind::Chain) | bit(TrapKind::Gear);

// Exactly one of floatField and intField must be set, because numberRuleAccepts writes through
// floatField whenever intField is null. A key may have several rows as long as their kinds do not
// overlap; "periodo" has four, each with its own lower limit.
struct TrapNumberRule {
    std::string_view key;
    unsigned kinds;
    float low;
    bool lowIncluded;
    float high;
    bool highIncluded;
    bool whole; // must equal its own floor
    float Trap::*floatField;
    std::int32_t Trap::*intField; // fraction dropped, range-checked first
};

constexpr float kNoUpperBound = FLT_MAX; // every accepted number is finite

// Rows with an int field but no whole flag drop the fraction: danio=2.9 is stored as 2, while
// grupo=2.5 is refused. The upper end of "fase" is excluded, so 0 is accepted and 1 is not.
const TrapNumberRule kTrapNumberRules[] = {
    {"periodo", bit(TrapKind::Press) | bit(TrapKind::Bellows), 0.5f, true, kNoUpperBound, true, false,
     &Trap::period, nullptr},
    {"periodo", bit(TrapKind::Shelf), 2, true, kNoUpperBound, true, false, &Trap::period, nullptr},
    {"periodo", bit(TrapKind::Chain), 1, true, kNoUpperBound, true, false, &Trap::period, nullptr},
    {"periodo", bit(TrapKind::Gear), 3, true, kNoUpperBound, true, false, &Trap::period, nullptr},
    {"fase", kCycledTraps, 0, true, 1, false, false, &Trap::phase, nullptr},
    {"danio", bit(TrapKind::Press), 1, true, kNoUpperBound, true, false, nullptr, &Trap::damage},
    {"alcance", bit(TrapKind::Bellows), 1, true, 30, true, false, nullptr, &Trap::reach},
    {"fuerza", bit(TrapKind::Bellows), 0, false, kNoUpperBound, true, false, &Trap::force, nullptr},
    {"soplo", bit(TrapKind::Bellows), 0, false, kNoUpperBound, true, false, &Trap::blow, nullptr},
    {"grupo", bit(TrapKind::Wheel) | bit(TrapKind::Lever), 1, true, 9, true, true, nullptr, &Trap::group},
    {"ancho", bit(TrapKind::Shelf), 2, true, 8, true, true, nullptr, &Trap::width},
    {"ancho", bit(TrapKind::Gear), 1, true, 4, true, true, nullptr, &Trap::width},
    {"recorrido", bit(TrapKind::Shelf), 1, true, 12, true, true, nullptr, &Trap::travel},
    {"largo", bit(TrapKind::Chain), 2, true, 10, true, true, nullptr, &Trap::length},
    {"amplitud", bit(TrapKind::Chain), 10, true, 80, true, false, &Trap::amplitude, nullptr},
    {"radio", bit(TrapKind::Gear), 2, true, 6, true, true, nullptr, &Trap::radius},
    {"brazos", bit(TrapKind::Gear), 2, true, 6, true, true, nullptr, &Trap::arms},
};

struct SpriteNeed {
    const char* sprite;
    const char* animation;
};

// Period and width replace the defaults of the Trap struct before the options are read, so an
// option still wins over them.
struct TrapKindInfo {
    std::string_view word;
    TrapKind kind;
    float period; // the kind's default cycle
    std::int32_t width;
    SpriteNeed sprites[4]; // unused slots have a null sprite
    std::string_view help; // appended to "opción inválida '<option>"
};

// Each help text begins with the quote that closes the option in the message: "opción inválida
// 'x=1" is followed by "' (prensa: periodo, ...". A new kind needs a row here and its bit in the
// number rules it accepts.
const TrapKindInfo kTrapKinds[] = {
    {"prensa",
     TrapKind::Press,
     2.4f,
     3,
     {{"prensa", "base"}, {"prensa_vastago", "base"}},
     "' (prensa: periodo, fase, danio, jefe)"},
    {"fuelle",
     TrapKind::Bellows,
     2.4f,
     3,
     {{"fuelle", "reposo"}, {"fuelle", "soplar"}},
     "' (fuelle: periodo, fase, dir=izq|der, alcance, fuerza, soplo)"},
    {"rueda",
     TrapKind::Wheel,
     2.4f,
     3,
     {{"rueda", "base"}, {"rueda", "girar"}},
     "' (rueda: grupo=<1-9>, inicio=alta|baja)"},
    {"estanteria",
     TrapKind::Shelf,
     6,
     3,
     {{"estanteria", "izq"}, {"estanteria", "centro"}, {"estanteria", "der"}, {"eslabon", "base"}},
     "' (estantería: ancho=<2-8>, recorrido=<1-12>, periodo, fase, jefe)"},
    {"palanca",
     TrapKind::Lever,
     2.4f,
     3,
     {{"palanca", "cerrada"}, {"palanca", "abierta"}},
     "' (palanca: grupo=<1-9>, inicio=abierta|cerrada)"},
    {"cadena",
     TrapKind::Chain,
     3.2f,
     3,
     {{"eslabon", "base"}, {"argolla", "base"}},
     "' (cadena: largo=<2-10>, amplitud=<10-80>, periodo, fase)"},
    {"engranaje",
     TrapKind::Gear,
     8,
     2,
     {{"engranaje", "base"}, {"plataforma_engranaje", "base"}, {"radio_engranaje", "base"}},
     "' (engranaje: radio=<2-6>, brazos=<2-6>, ancho=<1-4>, periodo=<s>, fase, sentido=izq|der)"},
};

// Tests first and writes last, so a refused option leaves the trap's earlier value in place.
bool numberRuleAccepts(const TrapNumberRule& rule, std::string_view value, Trap& trap) {
    float number = 0;
    if (value.empty() || !parseNumber(value, number)) return false;
    // The bounds can be open or closed: with low 0, "fase" accepts 0 because lowIncluded is set,
    // while "fuerza" and "soplo" refuse it and take only values above it.
    if (rule.lowIncluded ? number < rule.low : number <= rule.low) return false;
    if (rule.highIncluded ? number > rule.high : number >= rule.high) return false;
    if (rule.whole && number != std::floor(number)) return false;
    // A non-null intField decides that the value goes to an integer; the float branch relies on
    // its own pointer being set.
    if (rule.intField) {
        std::int32_t whole = 0;
        if (!truncateToInt32(number, whole)) return false; // e.g. danio=1e10
        trap.*rule.intField = whole;
    } else {
        trap.*rule.floatField = number;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Tile kinds and their legend words.

struct TileWord {
    std::string_view word;
    TileKind kind;
};

// Some kinds have an accented and a plain spelling. Words are compared byte by byte, so capitals
// do not match.
const TileWord kTileWords[] = {
    {"solido", TileKind::Solid},   {"sólido", TileKind::Solid},       {"plataforma", TileKind::Platform},
    {"danio", TileKind::Hazard},   {"daño", TileKind::Hazard},        {"liquido", TileKind::Liquid},
    {"líquido", TileKind::Liquid}, {"trepable", TileKind::Climbable}, {"decorado", TileKind::Decoration},
    {"falso", TileKind::False},    {"rompible", TileKind::Breakable}, {"anilla", TileKind::Ring},
    {"telarana", TileKind::Web},   {"telaraña", TileKind::Web},       {"grilletes", TileKind::Shackles},
};

// Used both when the kind word is absent and when it is not in the table.
constexpr std::string_view kMissingTileKind =
    "falta el tipo de tile: solido, plataforma, danio, liquido, "
    "trepable, decorado, falso, rompible, anilla, telarana o grilletes";

// ---------------------------------------------------------------------------

struct LevelParser {
    // Keeps references to the caller's objects, so the parser must not outlive them. The error
    // list may already hold messages from earlier work; firstError remembers its length so that
    // only new ones count.
    LevelParser(const std::string& displayName, const SpriteLookup& lookup, Level& target,
                std::vector<std::string>& errorList)
        : name(displayName), spriteExists(lookup), level(target), errors(errorList),
          firstError(errorList.size()) {}

    const std::string& name;
    const SpriteLookup& spriteExists;
    Level& level;
    std::vector<std::string>& errors;
    std::size_t firstError = 0;
    Section section = Section::Header;
    // Indexed by the symbol's byte value, 0 to 127. Entries stay across several legend sections,
    // so definitions add up.
    std::vector<LegendEntry> legend = std::vector<LegendEntry>(kLegendSize); // large: kept off the stack
    bool sawLevel = false;
    bool sawSize = false;
    bool sawMap = false;
    std::int32_t line = 0;
    std::int32_t sectionLine = 0; // last line that opened a legend or map section
    // Also counts rows beyond the declared height, so it can exceed level.height; the message at
    // "end" and the check before the water pass compare it with that height.
    std::int32_t mapRows = 0;
    // Needed because blank lines inside the map are skipped, so a row's file line cannot be worked
    // out from sectionLine. Surplus rows get no entry, which keeps the index equal to y.
    std::vector<std::int32_t> mapRowLines; // file line of each grid row

    void error(std::int32_t atLine, std::int32_t column, std::string_view message) {
        errors.push_back(formatError(name, atLine, column, message));
    }
    void error(std::int32_t column, std::string_view message) { error(line, column, message); }

    // Reports and lets the caller go on. The symbol is still defined, so one missing sprite does
    // not also turn each map cell that uses it into an unknown symbol.
    void requireSprite(std::string_view sprite, std::string_view animation, std::int32_t column) {
        if (spriteExists(sprite, animation)) return;
        error(column, "no existe el sprite '" + str(sprite) + "' con la animación '" + str(animation) + "'");
    }

    bool run(const std::vector<std::string>& lines);
    void parseHeaderLine(const std::string& raw);
    void parseMapLine(std::string_view raw);
    void placeSymbol(unsigned char symbol, std::int32_t x, std::int32_t y);
    void parseLegendLine(const std::string& raw);
    bool partsCheck(const std::vector<std::string_view>& parts, std::size_t count, std::string_view usage,
                    std::int32_t column);
    void parseTile(LegendEntry& entry, const std::vector<Token>& tokens,
                   const std::vector<std::string_view>& parts);
    void parseDeco(LegendEntry& entry, const std::vector<Token>& tokens,
                   const std::vector<std::string_view>& parts);
    void parseDoor(LegendEntry& entry, const std::vector<Token>& tokens,
                   const std::vector<std::string_view>& parts);
    void parseChest(LegendEntry& entry, const std::vector<Token>& tokens);
    void parseTrap(LegendEntry& entry, const std::vector<Token>& tokens,
                   const std::vector<std::string_view>& parts);
    void endChecks();
    void fillWaterUnderPlacements();
    void checkWaterContained();
};

bool LevelParser::run(const std::vector<std::string>& lines) {
    // Whatever the caller's level held is discarded, even if the parse then fails. The empty type
    // has to go in first: cells start as 0, and index 0 must mean empty before a legend line
    // appends its own type.
    level = Level{};
    level.source = name;
    level.tileDefs.emplace_back();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // Tested between lines, and only errors of this parse count. One line can add many: with
        // 19 errors so far, a row with 60 unknown symbols is still read to its end and brings the
        // total to at least 79. endChecks runs after the stop too.
        if (errors.size() - firstError >= kErrorLimit) break;
        line = static_cast<std::int32_t>(index + 1);
        switch (section) {
        case Section::Header:
            parseHeaderLine(lines[index]);
            break;
        case Section::Legend:
            parseLegendLine(lines[index]);
            break;
        case Section::Map:
            parseMapLine(lines[index]);
            break;
        }
    }
    endChecks();
    return errors.size() == firstError;
}

// ---------------------------------------------------------------------------
// Header

void LevelParser::parseHeaderLine(const std::string& raw) {
    // Blank lines and lines holding just a comment give no tokens and are skipped.
    const std::vector<Token> tokens = tokenize(raw);
    if (tokens.empty()) return;
    const std::string_view keyword = tokens[0].text;
    const std::int32_t keywordColumn = tokens[0].column;
    // Demands exactly one argument, so a stray extra word makes the line fail instead of being
    // dropped.
    const bool twoTokens = tokens.size() == 2;
    const std::string_view argument = tokens.size() > 1 ? tokens[1].text : std::string_view{};

    // A number argument within [low, high]; the reader already refuses inf and nan.
    auto numberArgument = [&](float low, float high, float& target) {
        // The target is written only when every test passes; after an error the level keeps its
        // previous value, such as 1.0 for peligro.
        float value = 0;
        if (!twoTokens || !parseNumber(argument, value) || value < low || value > high) return false;
        target = value;
        return true;
    };

    if (keyword == "level") {
        // A title with spaces splits into several tokens, so three is a minimum and not an exact
        // count.
        if (tokens.size() < 3) {
            error(keywordColumn, "uso: level <id> \"<título>\"");
            return;
        }
        if (!isValidName(argument)) {
            error(tokens[1].column, "id inválido '" + str(argument) + "' (minúsculas, dígitos, '_' y '-')");
            return;
        }
        // The title is cut from the raw line because the tokens have lost its spaces. In `level
        // cueva "La cueva"` the quotes are at offsets 12 and 21, so 21 - 12 - 1 = 8 characters are
        // taken from offset 13. Equal positions mean there is just one quote.
        const std::size_t open = raw.find('"');
        const std::size_t close = raw.rfind('"');
        if (open == std::string::npos || open == close) {
            error(tokens[2].column, "el título va entre comillas dobles");
            return;
        }
        level.id = str(argument);
        level.title = raw.substr(open + 1, close - open - 1);
        sawLevel = true;
    } else if (keyword == "zone") {
        std::int32_t zone = 0;
        if (!twoTokens || !parseInteger(argument, zone) || zone < 1) {
            error(keywordColumn, "uso: zone <número desde 1>");
            return;
        }
        level.zone = zone;
    } else if (keyword == "peligro") {
        if (!numberArgument(0.5f, 5.0f, level.peligro)) {
            error(keywordColumn, "uso: peligro <número de 0.5 a 5> (1 = los enemigos tal cual)");
        }
    } else if (keyword == "oscuridad") {
        if (!numberArgument(0.0f, 1.0f, level.oscuridad)) {
            error(keywordColumn, "uso: oscuridad <número de 0 a 1> (0, nada; 1, negro)");
        }
    } else if (keyword == "habilidades") {
        if (tokens.size() < 2) {
            error(keywordColumn, "uso: habilidades <impulso|paso|arpon|sismo> [...]");
            return;
        }
        // Flags are only switched on here, so several such lines add up. An unknown word ends the
        // line, but the words before it keep their effect.
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            const std::string_view word = tokens[i].text;
            if (word == "impulso") {
                level.impulso = true;
            } else if (word == "paso") {
                level.paso = true;
            } else if (word == "arpon") {
                level.arpon = true;
            } else if (word == "sismo") {
                level.sismo = true;
            } else {
                error(tokens[i].column,
                      "habilidad desconocida '" + str(word) + "' (impulso, paso, arpon o sismo)");
                return;
            }
        }
    } else if (keyword == "latido") {
        level.latido = true;
    } else if (keyword == "campana") {
        level.campana = true;
    } else if (keyword == "guardia") {
        if (!numberArgument(1.0f, 12.0f, level.guardia)) {
            error(keywordColumn,
                  "uso: guardia <celdas de 1 a 12> (a qué distancia se levantan los guardianes)");
        }
    } else if (keyword == "size") {
        if (!twoTokens) {
            error(keywordColumn, "uso: size <ancho>x<alto>");
            return;
        }
        // "60x12" splits at offset 2 into "60" and "12". Both sides are read into locals, so a
        // refused size changes nothing in the level.
        const std::size_t x = argument.find('x');
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (x == std::string_view::npos || !parseInteger(argument.substr(0, x), width) ||
            !parseInteger(argument.substr(x + 1), height) || width < 1 || width > kMaxLevelSide ||
            height < 1 || height > kMaxLevelSide) {
            error(tokens[1].column, "tamaño inválido '" + str(argument) + "' (p. ej. 60x12, máximo 1000)");
            return;
        }
        level.width = width;
        level.height = height;
        // Every cell starts as type 0, the empty one. The map reader writes into this vector by
        // index and does not grow it, which is why "map" is refused until a size has been
        // accepted.
        level.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        sawSize = true;
    } else if (keyword == "background" || keyword == "music" || keyword == "lejos") {
        if (!twoTokens || !isValidName(argument)) {
            error(keywordColumn, "uso: " + str(keyword) + " <nombre>");
            return;
        }
        // Only the background name gets the "tile_" prefix; music and lejos are stored as written.
        // The two images are looked up as sprites, the music name is not.
        if (keyword == "background") {
            level.background = "tile_" + str(argument);
            requireSprite(level.background, "base", tokens[1].column);
        } else if (keyword == "music") {
            level.music = str(argument);
        } else {
            level.lejos = str(argument);
            requireSprite(level.lejos, "base", tokens[1].column);
        }
    } else if (keyword == "legend") {
        // The table is not cleared, so a second legend section can add symbols but cannot redefine
        // those of the first.
        section = Section::Legend;
        sectionLine = line;
    } else if (keyword == "map") {
        if (!sawSize) {
            error(keywordColumn, "'size' debe ir antes de 'map'");
        } else if (sawMap) {
            error(keywordColumn, "solo puede haber una sección 'map'");
        } else {
            section = Section::Map;
            sawMap = true;
            sectionLine = line;
            mapRows = 0;
        }
    } else {
        error(keywordColumn, "instrucción desconocida '" + str(keyword) + "'");
    }
}

// ---------------------------------------------------------------------------
// Map

void LevelParser::parseMapLine(std::string_view raw) {
    // Only trailing blanks are removed. A leading blank must stay, since a byte's offset in the
    // row is its x. Rows do not pass through tokenize either, so "//" in a row is two cells and
    // not the start of a comment.
    std::size_t length = raw.size();
    while (length > 0 && (raw[length - 1] == ' ' || raw[length - 1] == '\t')) --length;
    const std::string_view row = raw.substr(0, length);
    if (row.empty()) return;
    // A row made of exactly these three letters closes the map, so it can never be read as three
    // cells, even in a level 3 wide.
    if (row == "end") {
        if (mapRows != level.height) {
            error(1, "el mapa tiene " + number(mapRows) + " filas y 'size' dice " + number(level.height));
        }
        section = Section::Header;
        return;
    }
    if (mapRows >= level.height) {
        // Surplus rows are counted but reported once. With a height of 12 and 15 rows, the
        // thirteenth gives this message, the last two are silent, and "end" reports the total of
        // 15.
        if (mapRows == level.height) error(1, "sobran filas: 'size' dice " + number(level.height));
        ++mapRows;
        return;
    }
    const auto rowLength = static_cast<std::int64_t>(row.size());
    // A row of the wrong length is still placed as far as it fits, so its symbols get checked in
    // the same run. At width 10, a row of 12 bytes places its first 10, and a row of 8 leaves two
    // cells empty.
    if (rowLength != level.width) {
        error(1, "la fila mide " + std::to_string(rowLength) + " y 'size' dice " + number(level.width));
    }
    const std::int32_t y = mapRows;
    ++mapRows;
    // Pushed together with the row count so that mapRowLines[y] belongs to grid row y.
    mapRowLines.push_back(line);
    const std::size_t placed = std::min(row.size(), static_cast<std::size_t>(level.width));
    for (std::size_t c = 0; c < placed; ++c) {
        // The cast matters where char is signed: a byte above 127 would become negative and slip
        // under the upper limit test in placeSymbol.
        placeSymbol(static_cast<unsigned char>(row[c]), static_cast<std::int32_t>(c), y);
    }
}

void LevelParser::placeSymbol(unsigned char symbol, std::int32_t x, std::int32_t y) {
    // The cell already holds 0, the empty type.
    if (symbol == '.') return;
    const std::int32_t column = x + 1;
    // The size test has to come first, as the table has just 128 entries and a larger byte would
    // index past its end.
    if (symbol >= kLegendSize || legend[symbol].kind == LegendKind::None) {
        error(column, "el símbolo '" + std::string(1, static_cast<char>(symbol)) + "' no está en la leyenda");
        return;
    }
    const LegendEntry& e = legend[symbol];
    switch (e.kind) {
    case LegendKind::None:
        break;
    case LegendKind::Tile:
        // Only tile symbols write to the grid. The cell under any other symbol stays empty, and
        // fillWaterUnderPlacements may flood some of those later.
        level.cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) +
                    static_cast<std::size_t>(x)] = e.tileIndex;
        break;
    case LegendKind::Spawn:
    case LegendKind::Cauldron:
        // Spawns and cauldrons share one set of names, because a cauldron also registers a spawn.
        // The first use stands; using the symbol in a second cell is therefore an error too.
        if (level.findSpawn(e.name)) {
            error(column, "el spawn '" + e.name + "' aparece más de una vez");
            break;
        }
        level.spawns.push_back({e.name, x, y});
        if (e.kind == LegendKind::Cauldron) level.cauldrons.push_back({e.name, x, y, e.boss, e.line});
        break;
    case LegendKind::Enemy: {
        Placement enemy;
        enemy.sprite = e.name;
        // The same animation whose existence the legend reader demanded for the enemy's sprite.
        enemy.anim = "idle";
        enemy.x = x;
        enemy.y = y;
        enemy.line = e.line;
        level.enemies.push_back(std::move(enemy));
        break;
    }
    case LegendKind::Deco:
        // Filled by position, so the values must follow the field order of Placement; doors,
        // chests and notes below depend on their structs in the same way. A field inserted in the
        // middle of a struct would shift those after it.
        level.decos.push_back(
            {e.name, e.secondName, x, y, e.line, e.light, e.lantern, e.extinguishedBy, e.nail});
        break;
    case LegendKind::Door:
        // The default image is filled in here and not in parseDoor, which uses an empty image to
        // tell that "imagen=" has not been given yet.
        level.doors.push_back({e.name, e.secondName, x, y, e.line, e.boss,
                               e.image.empty() ? "puerta" : e.image, e.closedBy, e.toll});
        break;
    case LegendKind::Chest:
        level.chests.push_back({x, y, e.xp, e.arrows, e.potion, e.potionCount, e.weapon, e.keyItem, e.boss,
                                e.guarded, e.wakes, e.note, e.line});
        break;
    case LegendKind::Note:
        level.notes.push_back({e.name, e.image, x, y, e.line});
        break;
    case LegendKind::Trap: {
        // Copied rather than moved from, since the same symbol may stand in many cells and each
        // needs its own position.
        Trap trap = e.trap;
        trap.x = x;
        trap.y = y;
        trap.line = e.line;
        level.traps.push_back(std::move(trap));
        break;
    }
    }
}

// ---------------------------------------------------------------------------
// Legend

bool LevelParser::partsCheck(const std::vector<std::string_view>& parts, std::size_t count,
                             std::string_view usage, std::int32_t column) {
    // Index 0 is the kind word, already matched by the caller, so names are checked from index 1.
    // With a count of 3, "door:cueva:entrada" passes, while "door:cueva" fails on the count and
    // "door:cueva:" on its empty last part. The error is reported here; callers just return.
    bool ok = parts.size() == count;
    for (std::size_t i = 1; ok && i < parts.size(); ++i) ok = isValidName(parts[i]);
    if (!ok) error(column, "uso: " + str(usage));
    return ok;
}

void LevelParser::parseLegendLine(const std::string& raw) {
    const std::vector<Token> tokens = tokenize(raw);
    if (tokens.empty()) return;
    // Only a line with nothing else on it closes the section. "end" followed by more words is
    // taken for a definition and refused for its long symbol.
    if (tokens.size() == 1 && tokens[0].text == "end") {
        section = Section::Header;
        return;
    }
    const Token& symbolToken = tokens[0];
    // Guarantees an index from 0 to 127 for the table access below.
    if (symbolToken.text.size() != 1 || static_cast<unsigned char>(symbolToken.text[0]) >= kLegendSize) {
        error(symbolToken.column, "el símbolo debe ser un solo carácter ASCII");
        return;
    }
    const char symbol = symbolToken.text[0];
    // placeSymbol returns on '.' before it looks at the table, so a definition for it would have
    // no effect.
    if (symbol == '.') {
        error(symbolToken.column, "'.' está reservado para el vacío");
        return;
    }
    LegendEntry& target = legend[static_cast<unsigned char>(symbol)];
    // The first definition stands, and the rest of the second line is not examined.
    if (target.kind != LegendKind::None) {
        error(symbolToken.column, "el símbolo '" + std::string(1, symbol) + "' ya está definido");
        return;
    }
    // The type readers take tokens[2] without testing, so this check must stay ahead of them. It
    // also means that the "=" needs blanks around it.
    if (tokens.size() < 3 || tokens[1].text != "=") {
        error(symbolToken.column, "uso: <símbolo> = <tipo>:<nombre> [opciones]");
        return;
    }

    const std::vector<std::string_view> parts = splitParts(tokens[2].text);
    const std::int32_t typeColumn = tokens[2].column;
    // Filled aside and copied in only when the line defines the symbol.
    LegendEntry entry;
    entry.line = line;
    const std::string_view kindWord = parts[0];

    if (kindWord == "tile") {
        parseTile(entry, tokens, parts);
    } else if (kindWord == "caldero") {
        if (!partsCheck(parts, 2, "caldero:<nombre> [jefe=<id>]", typeColumn)) return;
        requireSprite("caldero", "base", typeColumn);
        entry.kind = LegendKind::Cauldron;
        entry.name = str(parts[1]);
        for (std::size_t i = 3; i < tokens.size(); ++i) {
            std::string_view value;
            // Requiring an empty field makes a repeated option fall through to the error, so the
            // first value is kept. The other readers use the same pattern for most of their
            // options.
            if (optionValue(tokens[i].text, "jefe=", value) && isValidName(value) && entry.boss.empty()) {
                entry.boss = str(value);
            } else {
                error(tokens[i].column,
                      "opción desconocida '" + str(tokens[i].text) + "' (se admite jefe=<id>)");
            }
        }
    } else if (kindWord == "nota") {
        if (!partsCheck(parts, 2, "nota:<id> [imagen=<sprite>]", typeColumn)) return;
        entry.kind = LegendKind::Note;
        entry.name = str(parts[1]);
        entry.image = "nota_restos";
        for (std::size_t i = 3; i < tokens.size(); ++i) {
            std::string_view value;
            // The image starts with a default, so an empty field cannot show that the option is
            // new; its position as the first option does that instead.
            if (i == 3 && optionValue(tokens[i].text, "imagen=", value) && isValidName(value)) {
                entry.image = str(value);
            } else {
                error(tokens[i].column,
                      "opción desconocida '" + str(tokens[i].text) + "' (se admite imagen=<sprite>)");
            }
        }
        // Checked after the loop so that just the image finally chosen is looked up.
        requireSprite(entry.image, "base", typeColumn);
    } else if (kindWord == "trampa") {
        parseTrap(entry, tokens, parts);
    } else if (kindWord == "spawn" || kindWord == "enemy") {
        const bool spawn = kindWord == "spawn";
        if (!partsCheck(parts, 2, spawn ? "spawn:<nombre>" : "enemy:<sprite>", typeColumn)) return;
        if (!spawn) {
            // "enemy:" is six bytes long, so the column points at the name: a type word at column
            // 5 has its name at 11. Similar offsets elsewhere skip "tile:", "deco:", "trampa:",
            // "superficie=" and "imagen=".
            requireSprite(parts[1], "idle", typeColumn + 6);
            requireSprite(parts[1], "morir", typeColumn + 6);
        }
        entry.kind = spawn ? LegendKind::Spawn : LegendKind::Enemy;
        entry.name = str(parts[1]);
        if (tokens.size() > 3) error(tokens[3].column, "sobra '" + str(tokens[3].text) + "'");
    } else if (kindWord == "deco") {
        parseDeco(entry, tokens, parts);
    } else if (kindWord == "door") {
        parseDoor(entry, tokens, parts);
    } else if (kindWord == "chest") {
        parseChest(entry, tokens);
    } else {
        error(typeColumn, "tipo desconocido '" + str(kindWord) +
                              "' (tile, spawn, enemy, deco, door, chest, caldero, nota o trampa)");
        return;
    }
    // The type readers signal refusal by leaving the kind at None. In that case the table entry
    // stays undefined, and the symbol may be defined by a later line.
    if (entry.kind != LegendKind::None) target = std::move(entry);
}

void LevelParser::parseTile(LegendEntry& entry, const std::vector<Token>& tokens,
                            const std::vector<std::string_view>& parts) {
    const std::int32_t typeColumn = tokens[2].column;
    if (!partsCheck(parts, 2,
                    "tile:<nombre> <solido|plataforma|danio|liquido|trepable|decorado|falso|rompible> "
                    "[superficie=<nombre>]",
                    typeColumn)) {
        return;
    }
    TileDef def;
    def.sprite = "tile_" + str(parts[1]);
    // Looked up before the kind word is read, so a line with both a missing sprite and a bad kind
    // reports both.
    requireSprite(def.sprite, "base", typeColumn + 5);
    if (tokens.size() < 4) {
        error(typeColumn, kMissingTileKind);
        return;
    }
    bool known = false;
    for (const TileWord& word : kTileWords) {
        if (tokens[3].text == word.word) {
            def.kind = word.kind;
            known = true;
            break;
        }
    }
    if (!known) {
        error(tokens[3].column, kMissingTileKind);
        return;
    }

    // These two decide which options the tile may take; an option meant for another kind ends in
    // the same error as an unknown one.
    const bool solid = def.kind == TileKind::Solid;
    const bool liquid = def.kind == TileKind::Liquid;
    for (std::size_t i = 4; i < tokens.size(); ++i) {
        const std::string_view option = tokens[i].text;
        const std::int32_t column = tokens[i].column;
        std::string_view value;
        std::int32_t group = 0;
        // Each condition tests key, kind and value together, so a bad value is not caught by its
        // own branch but falls through to the last one. For a liquid, "grupo=12" matches the key,
        // fails the limit of 9 and is reported there as unknown.
        if (optionValue(option, "superficie=", value) && isValidName(value)) {
            def.surface = "tile_" + str(value);
            requireSprite(def.surface, "base", column + 11);
        } else if (liquid && optionValue(option, "grupo=", value) && parseInteger(value, group) &&
                   group >= 1 && group <= 9) {
            def.liquidGroup = group;
        } else if (def.kind == TileKind::Breakable && option == "sismo" && !def.sismo) {
            def.sismo = true;
        } else if (liquid && option == "cura" && !def.cura) {
            def.cura = true;
        } else if (solid && def.reja == 0 && optionValue(option, "reja=", value) &&
                   parseInteger(value, group) && group >= 1 && group <= 9) {
            // Zero means that no group was given, and since 1 to 9 are the accepted values it also
            // serves to refuse a second "reja=".
            def.reja = group;
        } else if (def.cae.empty() && optionValue(option, "cae=", value) && isValidName(value)) {
            def.cae = str(value);
        } else if ((solid || def.kind == TileKind::Platform) && option == "quebradizo" && !def.quebradizo) {
            def.quebradizo = true;
        } else if (liquid && (option == "corriente=izq" || option == "corriente=der")) {
            // The two axes are stored separately, so a tile can have both: corriente=izq with
            // corriente=arriba gives (-1, -1). y grows downwards, hence -1 for up.
            def.currentX = option == "corriente=izq" ? -1 : 1;
        } else if (liquid && (option == "corriente=arriba" || option == "corriente=abajo")) {
            def.currentY = option == "corriente=arriba" ? -1 : 1;
        } else {
            error(column,
                  "opción desconocida '" + str(option) +
                      "' (se admite superficie=<nombre> y cae=<jefe>; lo rompible, sismo; lo sólido, "
                      "reja=<1-9>; lo sólido y las plataformas, quebradizo; el agua, además, grupo=<1-9>, "
                      "corriente=izq|der|arriba|abajo y cura)");
        }
    }

    // Reached even after option errors, so the symbol still gets a type. As run put the empty type
    // at index 0, the first tile line receives index 1.
    const std::optional<std::uint8_t> index = level.addTileDef(def);
    if (!index) {
        error(tokens[0].column, "demasiados tipos de tile en un nivel");
        return;
    }
    entry.kind = LegendKind::Tile;
    entry.tileIndex = *index;
}

void LevelParser::parseDeco(LegendEntry& entry, const std::vector<Token>& tokens,
                            const std::vector<std::string_view>& parts) {
    constexpr std::string_view usage =
        "deco:<sprite> anim=<animación> [luz=<radio>] [farol] [apaga=<jefe>] [clavo=<1-10>]";
    constexpr float kMaxLight = 400;
    const std::int32_t typeColumn = tokens[2].column;
    if (!partsCheck(parts, 2, usage, typeColumn)) return;
    std::string_view animation;
    // The animation must be the first word after the type; the other options may follow in any
    // order.
    if (tokens.size() < 4 || !optionValue(tokens[3].text, "anim=", animation) || !isValidName(animation)) {
        error(typeColumn, "uso: " + str(usage));
        return;
    }
    for (std::size_t i = 4; i < tokens.size(); ++i) {
        const std::string_view option = tokens[i].text;
        std::string_view value;
        float light = 0;
        std::int32_t nail = 0;
        // The light is 0 until given and must be above 0 to be accepted, so 0 can stand for "not
        // given yet". luz=0 is therefore refused, and luz=400 is the largest value taken.
        if (entry.light == 0 && optionValue(option, "luz=", value) && parseNumber(value, light) &&
            light > 0 && light <= kMaxLight) {
            entry.light = light;
        } else if (option == "farol" && !entry.lantern) {
            entry.lantern = true;
        } else if (entry.extinguishedBy.empty() && optionValue(option, "apaga=", value) &&
                   isValidName(value)) {
            entry.extinguishedBy = str(value);
        } else if (entry.nail == 0 && optionValue(option, "clavo=", value) && parseInteger(value, nail) &&
                   nail >= 1 && nail <= 10) {
            entry.nail = nail;
        } else {
            error(tokens[i].column,
                  "opción inválida '" + str(option) +
                      "' (luz=<radio en unidades, hasta 400>, farol, apaga=<jefe>, clavo=<1-10>)");
            // Unlike a tile, a decoration is dropped at its first bad option. The kind is still
            // None here, so the symbol remains undefined.
            return;
        }
    }
    // Whatever can go out needs a light to lose and an "apagado" animation to show afterwards.
    // This waits until the options have all been read, because luz= may come after farol or
    // apaga=.
    const bool goesOut = entry.lantern || !entry.extinguishedBy.empty();
    if (goesOut && !(entry.light > 0)) {
        error(typeColumn, "un farol (o lo que apaga un jefe) necesita su luz=<radio>");
        return;
    }
    requireSprite(parts[1], animation, typeColumn + 5);
    if (goesOut) requireSprite(parts[1], "apagado", typeColumn + 5);
    // A nailed decoration needs a further animation besides the one named in the line.
    if (entry.nail > 0) requireSprite(parts[1], "roja", typeColumn + 5);
    entry.kind = LegendKind::Deco;
    entry.name = str(parts[1]);
    entry.secondName = str(animation);
}

void LevelParser::parseDoor(LegendEntry& entry, const std::vector<Token>& tokens,
                            const std::vector<std::string_view>& parts) {
    const std::int32_t typeColumn = tokens[2].column;
    // Only the spelling of the two names is tested here; the target level is not looked up.
    if (!partsCheck(parts, 3, "door:<nivel>:<spawn>", typeColumn)) return;
    requireSprite("puerta", "base", typeColumn);
    // Set before the options are read, so a bad option is reported but the symbol still places a
    // door.
    entry.kind = LegendKind::Door;
    entry.name = str(parts[1]);
    entry.secondName = str(parts[2]);
    for (std::size_t i = 3; i < tokens.size(); ++i) {
        const std::string_view option = tokens[i].text;
        const std::int32_t column = tokens[i].column;
        std::string_view value;
        if (entry.boss.empty() && optionValue(option, "jefe=", value) && isValidName(value)) {
            entry.boss = str(value);
            // Both "jefe=" and "cierra=" can leave the door sealed, so either one requires the
            // sealed sprite.
            requireSprite("puerta_sellada", "base", column);
        } else if (entry.closedBy.empty() && optionValue(option, "cierra=", value) && isValidName(value)) {
            entry.closedBy = str(value);
            requireSprite("puerta_sellada", "base", column);
        } else if (entry.image.empty() && optionValue(option, "imagen=", value) && isValidName(value)) {
            entry.image = str(value);
            requireSprite(entry.image, "base", column + 7);
        } else if (entry.toll.empty() && optionValue(option, "peaje=", value) && isValidName(value)) {
            entry.toll = str(value);
        } else {
            error(column, "opción desconocida '" + str(option) +
                              "' (se admite jefe=<id>, cierra=<id>, peaje=<id> e imagen=<sprite>)");
        }
    }
}

void LevelParser::parseChest(LegendEntry& entry, const std::vector<Token>& tokens) {
    const std::int32_t typeColumn = tokens[2].column;
    // The kind was matched on the part before any colon, so "chest:oro" also gets here and is
    // refused: a chest takes its contents from options and has no name.
    if (tokens[2].text != "chest") {
        error(typeColumn, "uso: chest xp=<n> flechas=<n> pocion=<id>[:<n>] arma=<id> objeto=<id> jefe=<id>");
        return;
    }
    requireSprite("cofre", "cerrado", typeColumn);
    requireSprite("cofre", "abierto", typeColumn);
    // xp=0 is accepted and leaves the field at 0, the same as if it were absent. These flags tell
    // the two apart, so that a chest with just xp=0 does not count as empty.
    bool gaveXp = false;
    bool gaveArrows = false;
    for (std::size_t i = 3; i < tokens.size(); ++i) {
        const std::string_view option = tokens[i].text;
        const std::int32_t column = tokens[i].column;
        const std::size_t equals = option.find('=');
        const bool hasValue = equals != std::string_view::npos;
        // Without "=", equals is npos and the key becomes the whole option, which is how the bare
        // word custodia is told from a key with a value.
        const std::string_view key = option.substr(0, equals);
        const std::string_view value = hasValue ? option.substr(equals + 1) : std::string_view{};
        std::int32_t amount = 0;
        // A text option taken the first time it comes, when its value is a chest id.
        auto idOption = [&](std::string_view name, std::string& field) {
            // Has no effect when it returns false, so the chain below can try one name after
            // another. When it returns true the value is already stored, which is why those
            // branches have empty bodies.
            if (!hasValue || key != name || !field.empty() || !isChestId(value)) return false;
            field = str(value);
            return true;
        };
        if (hasValue && key == "xp" && entry.xp == 0 && parseInteger(value, amount) && amount >= 0) {
            entry.xp = amount;
            gaveXp = true;
        } else if (hasValue && key == "flechas" && entry.arrows == 0 && parseInteger(value, amount) &&
                   amount >= 0) {
            entry.arrows = amount;
            gaveArrows = true;
        } else if (hasValue && key == "pocion" && entry.potion.empty()) {
            const std::size_t colon = value.find(':');
            const std::string_view id = value.substr(0, colon);
            // The count is optional: "vida:3" gives 3, while "vida" and "vida:" keep 1. "vida:0"
            // is refused.
            std::int32_t count = 1;
            bool countOk = true;
            if (colon != std::string_view::npos && colon + 1 < value.size()) {
                countOk = parseInteger(value.substr(colon + 1), count) && count >= 1;
            }
            if (!isChestId(id) || !countOk) {
                error(column, "poción inválida '" + str(option) + "' (pocion=<id> o pocion=<id>:<cuántas>)");
                // The message has been written, so the loop moves on with the potion still unset,
                // and a later correct one can be taken.
                continue;
            }
            entry.potion = str(id);
            entry.potionCount = count;
        } else if (idOption("arma", entry.weapon) || idOption("objeto", entry.keyItem) ||
                   idOption("jefe", entry.boss)) {
        } else if (option == "custodia" && !entry.guarded) {
            entry.guarded = true;
        } else if (idOption("despierta", entry.wakes) || idOption("nota", entry.note)) {
        } else {
            error(column, "opción inválida '" + str(option) +
                              "' (se admite xp=<n>, flechas=<n>, pocion=<id>[:<n>], arma=<id>, objeto=<id>, "
                              "nota=<id> y jefe=<id>, una vez cada una)");
        }
    }
    // Boss, guard and wake options do not count as contents. The chest is defined even when this
    // reports it, so its map cells cause no further errors.
    if (!gaveXp && !gaveArrows && entry.potion.empty() && entry.weapon.empty() && entry.keyItem.empty() &&
        entry.note.empty()) {
        error(typeColumn, "el cofre está vacío: indica xp=, flechas=, pocion=, arma=, objeto= o nota=");
    }
    entry.kind = LegendKind::Chest;
}

void LevelParser::parseTrap(LegendEntry& entry, const std::vector<Token>& tokens,
                            const std::vector<std::string_view>& parts) {
    const std::int32_t typeColumn = tokens[2].column;
    if (!partsCheck(parts, 2,
                    "trampa:<prensa|fuelle|rueda|estanteria|palanca|cadena|engranaje> [periodo=<s>] "
                    "[fase=<0-1>] ...",
                    typeColumn)) {
        return;
    }
    const TrapKindInfo* info = nullptr;
    for (const TrapKindInfo& candidate : kTrapKinds) {
        if (parts[1] == candidate.word) info = &candidate;
    }
    if (!info) {
        error(typeColumn + 7, "trampa desconocida '" + str(parts[1]) +
                                  "' (prensa, fuelle, rueda, estanteria, palanca, cadena o engranaje)");
        return;
    }
    Trap& trap = entry.trap;
    // Values specific to the kind go in before the options, which may then replace them. An
    // estanteria starts with a period of 6 and a width of 3; the remaining fields keep the
    // defaults of Trap.
    trap.kind = info->kind;
    trap.period = info->period;
    trap.width = info->width;
    for (const SpriteNeed& need : info->sprites) {
        // Kinds with fewer than four sprites leave the last slots null.
        if (need.sprite) requireSprite(need.sprite, need.animation, typeColumn);
    }

    const TrapKind kind = info->kind;
    for (std::size_t i = 3; i < tokens.size(); ++i) {
        const std::string_view option = tokens[i].text;
        const std::size_t equals = option.find('=');
        const std::string_view key = option.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : option.substr(equals + 1);
        bool accepted = false;
        // A row has to match in key, kind and value. "periodo=2" is accepted for a prensa (from
        // 0.5), an estanteria (from 2) and a cadena (from 1), but not for an engranaje, which
        // starts at 3.
        for (const TrapNumberRule& rule : kTrapNumberRules) {
            if (key == rule.key && (rule.kinds & bit(kind)) && numberRuleAccepts(rule, value, trap)) {
                accepted = true;
                break;
            }
        }
        // Word-valued options come second. A number that was out of range also passes through
        // here, matches none of these keys and ends in the error below.
        if (!accepted) {
            const bool leftOrRight = value == "izq" || value == "der";
            if (key == "jefe" && (kind == TrapKind::Press || kind == TrapKind::Shelf) && isValidName(value) &&
                trap.boss.empty()) {
                trap.boss = str(value);
                accepted = true;
            } else if (((key == "dir" && kind == TrapKind::Bellows) ||
                        (key == "sentido" && kind == TrapKind::Gear)) &&
                       leftOrRight) {
                // Left is -1 and right is +1, both for the push of a bellows and for the turn of a
                // gear.
                trap.dir = value == "izq" ? -1 : 1;
                accepted = true;
            } else if (key == "inicio" && kind == TrapKind::Wheel && (value == "alta" || value == "baja")) {
                trap.startHigh = value == "alta";
                accepted = true;
            } else if (key == "inicio" && kind == TrapKind::Lever &&
                       (value == "abierta" || value == "cerrada")) {
                trap.startOpen = value == "abierta";
                accepted = true;
            }
        }
        if (!accepted) error(tokens[i].column, "opción inválida '" + str(option) + str(info->help));
    }

    // These wait for the end of the loop because options come in any order. Travel and group
    // default to 0, which their rules cannot store since both start at 1, so 0 proves that the
    // option is absent. For a bellows the two times are compared: the defaults 2.4 and 1.2 pass,
    // but periodo=1 alone fails against the default 1.2.
    if (kind == TrapKind::Shelf && trap.travel == 0) {
        error(typeColumn, "la estantería necesita cuántas filas sube: recorrido=<1-12>");
    } else if (kind == TrapKind::Wheel && trap.group == 0) {
        error(typeColumn, "la rueda necesita su grupo de agua: grupo=<1-9>");
    } else if (kind == TrapKind::Lever && trap.group == 0) {
        error(typeColumn, "la palanca necesita el grupo de sus rejas: grupo=<1-9>");
    } else if (kind == TrapKind::Bellows && !(trap.period > trap.blow)) {
        error(typeColumn, "el soplo tiene que ser más corto que el periodo: si no, nunca se puede pasar");
    }
    // Set even after errors, so the map can still use the symbol without a message for each cell.
    entry.kind = LegendKind::Trap;
}

// ---------------------------------------------------------------------------
// End checks and water

void LevelParser::endChecks() {
    if (section == Section::Legend) error(sectionLine, 1, "falta 'end' para cerrar 'legend'");
    if (section == Section::Map) error(sectionLine, 1, "falta 'end' para cerrar 'map'");
    if (!sawLevel) error(1, 1, "falta la línea 'level <id> \"<título>\"'");
    if (!sawSize) error(1, 1, "falta la línea 'size <ancho>x<alto>'");
    // Without a map there are neither spawns nor cells to judge, so the remaining checks would
    // just repeat this error in other words.
    if (!sawMap) {
        error(1, 1, "falta la sección 'map'");
        return;
    }
    if (level.spawns.empty()) error(sectionLine, 1, "el nivel no tiene ningún punto de aparición (spawn)");
    // Rows that never came are still empty cells and would look like holes beside or under the
    // water. The order of the two calls matters: an enemy standing in water leaves an empty cell
    // that has to be filled before the containment test sees it.
    if (mapRows == level.height) {
        fillWaterUnderPlacements();
        checkWaterContained();
    }
}

// Placements standing beside water let it in: each empty placement cell takes
// the water type of its left neighbour, else of its right one, in passes over
// the placements in list order until a pass changes nothing. Only cells next
// to a change can change in a later pass, so instead of re-running whole
// passes this keeps, per pass, the placements still to look at, in list
// order; the result is the same, without the quadratic cost of a long row of
// placements filled from one side.
void LevelParser::fillWaterUnderPlacements() {
    // A spot's index is its place in the list order: enemies, decorations, traps, notes. Doors,
    // chests, spawns and cauldrons are not included, so their cells stay empty beside water.
    std::vector<std::pair<std::int32_t, std::int32_t>> spots;
    spots.reserve(level.enemies.size() + level.decos.size() + level.traps.size() + level.notes.size());
    for (const Placement& p : level.enemies) spots.emplace_back(p.x, p.y);
    for (const Placement& p : level.decos) spots.emplace_back(p.x, p.y);
    for (const Trap& t : level.traps) spots.emplace_back(t.x, t.y);
    for (const NotePlacement& n : level.notes) spots.emplace_back(n.x, n.y);
    if (spots.empty()) return;

    auto inside = [&](std::int32_t x, std::int32_t y) {
        return x >= 0 && x < level.width && y >= 0 && y < level.height;
    };
    auto cellIndex = [&](std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) +
               static_cast<std::size_t>(x);
    };
    constexpr std::int32_t kNoSpot = -1;
    // Finds the spot on a neighbouring cell directly instead of searching the list for it.
    std::vector<std::int32_t> spotAt(level.cells.size(), kNoSpot);
    using SpotQueue = std::priority_queue<std::int32_t, std::vector<std::int32_t>, std::greater<>>;
    // std::greater makes this a min-heap, so the smallest index comes out first and a pass runs in
    // list order even when spots are added to it midway.
    SpotQueue pass;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const auto [x, y] = spots[i];
        if (!inside(x, y)) continue;
        std::int32_t& owner = spotAt[cellIndex(x, y)];
        if (owner == kNoSpot) owner = static_cast<std::int32_t>(i);
        pass.push(static_cast<std::int32_t>(i));
    }

    std::vector<std::uint8_t> queuedNext(spots.size(), 0);
    std::vector<std::int32_t> next;
    while (!pass.empty()) {
        // Remembering one index is enough to skip duplicates: while spot i is handled only larger
        // indices are pushed, so equal ones come out directly after each other.
        std::int32_t lastSeen = -1;
        while (!pass.empty()) {
            const std::int32_t i = pass.top();
            pass.pop();
            if (i == lastSeen) continue; // queued twice in this pass
            lastSeen = i;
            const auto [x, y] = spots[static_cast<std::size_t>(i)];
            // No longer empty means that water has already arrived, so a spot is filled at most
            // once. As only a fill queues more work, the loop must end.
            if (level.kindAt(x, y) != TileKind::Empty) continue;
            // The left side is asked first, so between two different waters the left one wins.
            std::int32_t from = x - 1;
            if (level.kindAt(from, y) != TileKind::Liquid) {
                from = x + 1;
                if (level.kindAt(from, y) != TileKind::Liquid) continue;
            }
            // kindAt reads outside columns as solid, so from is inside the grid.
            level.cells[cellIndex(x, y)] = level.cells[cellIndex(from, y)];
            // Only the left and right neighbours read this cell when they are examined, so no
            // others need another look.
            for (const std::int32_t nx : {x - 1, x + 1}) {
                if (!inside(nx, y)) continue;
                const std::int32_t j = spotAt[cellIndex(nx, y)];
                if (j == kNoSpot) continue;
                // Take three enemies in cells 1 to 3, spots 0 to 2. With water in cell 0, each
                // fill pushes the next spot and one pass does them all. With water in cell 4, spot
                // 2 fills first, spot 1 has already been passed and waits for the second pass, and
                // spot 0 for the third.
                if (j > i) {
                    pass.push(j); // still ahead in this pass
                } else if (!queuedNext[static_cast<std::size_t>(j)]) {
                    queuedNext[static_cast<std::size_t>(j)] = 1;
                    next.push_back(j);
                }
            }
        }
        for (const std::int32_t j : next) {
            // Cleared so that the spot can be put off again during a later pass.
            queuedNext[static_cast<std::size_t>(j)] = 0;
            pass.push(j);
        }
        next.clear();
    }
}

void LevelParser::checkWaterContained() {
    const std::int32_t width = level.width;
    const std::int32_t height = level.height;
    // One mark per cell, shared by all the fills below, so a body of water is walked once and
    // gives at most one error.
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    auto mark = [&](std::int32_t x, std::int32_t y) -> std::uint8_t& {
        return visited[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    };
    // Only solid tiles and other water hold water; platforms, false walls and breakable tiles do
    // not. Outside the grid the side columns read as solid, but the row below reads as empty, so
    // water in the bottom row counts as open underneath.
    auto holds = [&](std::int32_t x, std::int32_t y) {
        const TileKind kind = level.kindAt(x, y);
        return kind == TileKind::Solid || kind == TileKind::Liquid;
    };
    // Explicit stack: a body of water may cover the whole grid.
    std::vector<std::pair<std::int32_t, std::int32_t>> stack;

    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if (mark(x, y) || level.kindAt(x, y) != TileKind::Liquid) continue;
            // Marked when pushed and not when popped, so a cell enters the stack once and the
            // stack cannot outgrow the grid.
            mark(x, y) = 1;
            stack.assign(1, {x, y});
            const char* failure = nullptr;
            std::int32_t failX = 0;
            std::int32_t failY = 0;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                // Only the first open side is kept, yet the walk goes on: the rest of the body
                // must be marked, or the outer loops would start on it again and report it twice.
                // The cell above is not tested, since a water surface may be open.
                if (!failure) {
                    if (!holds(cx - 1, cy)) {
                        failure = "a su izquierda";
                    } else if (!holds(cx + 1, cy)) {
                        failure = "a su derecha";
                    } else if (!holds(cx, cy + 1)) {
                        failure = "debajo";
                    }
                    if (failure) {
                        failX = cx;
                        failY = cy;
                    }
                }
                const std::pair<std::int32_t, std::int32_t> next[] = {
                    {cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
                for (const auto& [nx, ny] : next) {
                    // Has to precede the mark, which indexes the vector without any bounds test.
                    if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
                    if (mark(nx, ny) || level.kindAt(nx, ny) != TileKind::Liquid) continue;
                    mark(nx, ny) = 1;
                    stack.emplace_back(nx, ny);
                }
            }
            if (failure) {
                // Translates the grid row into its line in the text, so the message points at the
                // symbol on the map.
                const std::int32_t rowLine =
                    static_cast<std::size_t>(failY) < mapRowLines.size() ? mapRowLines[failY] : sectionLine;
                error(rowLine, failX + 1,
                      "el agua no está contenida: " + std::string(failure) +
                          " no hay pared, suelo ni más agua (el agua necesita algo sólido a los lados y "
                          "debajo)");
            }
        }
    }
}

} // namespace

// Accepts ASCII lower case, digits, "_" and "-". Since ":" and "=" are excluded, a name cannot be
// confused with the separators of legend words and options, and an empty name is refused.
bool isValidName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The level is overwritten and may be partly filled when this returns false. New messages go
// behind those already in errors, and earlier ones do not affect the result.
bool parseLevel(const std::vector<std::string>& lines, const std::string& displayName,
                const SpriteLookup& spriteExists, Level& level, std::vector<std::string>& errors) {
    LevelParser parser(displayName, spriteExists, level, errors);
    return parser.run(lines);
}

} // namespace velmor
