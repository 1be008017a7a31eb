/*
 * Converts a SaveData to "key = value" text and back. The writer and the reader walk the same two
 * constant tables, so a plain integer or string set added to a table is both written and read,
 * while the remaining keys are spelled out in each function and must be kept in step by hand.
 * Reading fills a local SaveData line by line, renames the levels of version 1 data once the last
 * line is in, supplies starting weapons if none were listed, and only then moves the result to the
 * caller.
 */
#include "persistence/SaveData.h"

#include "foundation/KeyValueFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace velmor {
namespace {

// ------------------------------------------------------------ text helpers

// Only blanks, tabs and carriage returns: a value may keep any other byte.
std::string_view trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r";
    const std::size_t first = text.find_first_not_of(kSpace);
    // Text of blanks alone must leave here: substr would throw if it were given npos as its start.
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// A whole signed 32-bit decimal: optional "-", digits, nothing else.
bool toInt(std::string_view text, std::int32_t& out) {
    return parseInteger(text, out);
}

// The play time reads like the C library's strtod: the longest number at the
// front, 0 when there is none. Non-finite and out-of-range values also give 0,
// so a hand-edited "inf" never reaches the clock.
double leadingNumber(std::string_view text) {
    // The sign is taken off by hand because std::from_chars accepts no leading "+". A second sign
    // is then refused, since from_chars would still take a "-" and read "--5" as 5.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return 0.0;
    double value = 0.0;
    const auto [end, failure] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    (void)end;
    // Parsing stops at the first character that does not fit, so "12.5abc" gives 12.5 and the end
    // pointer is not needed. from_chars reads "inf" and "nan" without an error, which is why the
    // finite test is separate.
    if (failure != std::errc{} || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

// "%.1f" without the locale: fixed notation, one decimal, correctly rounded.
std::string oneDecimal(double value) {
    if (!std::isfinite(value)) return "0.0";
    // Fixed notation writes out every digit: the largest double needs 309 before the point, so
    // with sign, point and one decimal it takes 312 characters.
    std::array<char, 400> buffer{};
    const auto [end, failure] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    if (failure != std::errc{}) return "0.0";
    return std::string(buffer.data(), end);
}

// Splits at the first blank: the part before it, and the trimmed rest.
// False when the value has no blank.
bool splitPair(std::string_view value, std::string_view& first, std::string_view& rest) {
    // parseSave passes values that are already trimmed, so a blank found here has text on both
    // sides and neither part comes out empty. Extra blanks between the parts are dropped, while
    // later ones stay in the rest.
    const std::size_t blank = value.find(' ');
    if (blank == std::string_view::npos) return false;
    first = value.substr(0, blank);
    rest = trim(value.substr(blank + 1));
    return true;
}

// ------------------------------------------------------------ key tables

struct IntegerKey {
    std::string_view key;
    std::int32_t SaveData::*member;
};

// The member pointer lets one loop reach each field as data.*member. Table order is the order of
// the lines in the file; the reader looks keys up by name and accepts them in any order.
constexpr std::array<IntegerKey, 9> kIntegerKeys = {{
    {"nivel", &SaveData::level},
    {"xp", &SaveData::xp},
    {"fuerza", &SaveData::strength},
    {"destreza", &SaveData::dexterity},
    {"defensa", &SaveData::defense},
    {"puntos", &SaveData::points},
    {"vida", &SaveData::health},
    {"energia", &SaveData::energy},
    {"flechas", &SaveData::arrows},
}};

// A set takes one line per element under the same key, so the reader inserts each value instead of
// replacing what came before.
struct SetKey {
    std::string_view key;
    SaveSet SaveData::*member;
};

// In the world memory's order, which is also the order they are written in.
constexpr std::array<SetKey, 7> kSetKeys = {{
    {"cofre", &SaveData::chests},
    {"muro", &SaveData::walls},
    {"secreto", &SaveData::secrets},
    {"jefe", &SaveData::bosses},
    {"nota", &SaveData::notes},
    {"palanca", &SaveData::levers},
    {"ultima_fase", &SaveData::lastPhase},
}};

// ------------------------------------------------------------ version 1

struct LevelRename {
    std::string_view oldId;
    std::string_view newId;
};

// The levels that moved when the second zone was split off the first.
constexpr std::array<LevelRename, 7> kRenamedV1 = {{
    {"1-4", "2-1"},
    {"1-5", "2-2"},
    {"1-6", "2-3"},
    {"2-1", "3-1"},
    {"2-2", "3-2"},
    {"2-3", "3-3"},
    {"2-4", "3-4"},
}};

// Mapped once only, so "1-4" ends at "2-1" and not at "3-1".
std::string renamedLevel(const std::string& id) {
    // The first match returns at once, which is what keeps the mapping to a single step. Ids
    // outside the table, such as "1-1", come back unchanged.
    for (const LevelRename& rename : kRenamedV1)
        if (id == rename.oldId) return std::string(rename.newId);
    return id;
}

// Cell keys are "<level>:<rest>"; only the level part is renamed.
SaveSet renamedCellKeys(const SaveSet& keys) {
    // A new set is built because old and new ids overlap: "1-4:x" becomes "2-1:x" while an old
    // "2-1:x" may still be waiting to become "3-1:x". Renaming in place could mix the two.
    SaveSet renamed;
    for (const std::string& key : keys) {
        const std::size_t colon = key.find(':');
        if (key.empty() || colon == std::string::npos) {
            renamed.insert(key);
            continue;
        }
        // The second substr keeps the colon, so "1-5:7" becomes "2-2" plus ":7".
        renamed.insert(renamedLevel(key.substr(0, colon)) + key.substr(colon));
    }
    return renamed;
}

// Must run once, and only on version 1 data, because "2-1" to "2-3" are valid ids both before and
// after. The boss test has to come before the renaming: afterwards an old "1-4" reads "2-1" and
// would be credited with a win it may not have.
void migrateFromV1(SaveData& data) {
    // Every old zone-2 level lay past the troll, so a save made there had beaten it.
    if (data.mapLevel.size() >= 2 && data.mapLevel.compare(0, 2, "2-") == 0) data.bosses.insert("trol");
    data.mapLevel = renamedLevel(data.mapLevel);
    if (!data.restLevel.empty()) data.restLevel = renamedLevel(data.restLevel);
    // Only these three sets are renamed; bosses, notes, levers and last phases keep their version
    // 1 values.
    data.chests = renamedCellKeys(data.chests);
    data.walls = renamedCellKeys(data.walls);
    data.secrets = renamedCellKeys(data.secrets);
}

// ------------------------------------------------------------ writing

void addLine(std::string& text, std::string_view key, std::string_view value) {
    // The value goes out unescaped, so it must hold no newline, and blanks at its ends are lost
    // when parseSave trims it.
    text.append(key);
    text.append(" = ");
    text.append(value);
    text += '\n';
}

// Ids must hold no blank and counts must be at least 1, because parseSave splits at the first
// blank and refuses lower counts.
void addCountLines(std::string& text, std::string_view key,
                   const std::map<std::string, int, std::less<>>& counts) {
    for (const auto& [id, count] : counts) addLine(text, key, id + ' ' + std::to_string(count));
}

} // namespace

// The current version is written whatever the data was loaded from, which holds because parseSave
// has already migrated older data. The heading starts with "#", so the reader skips it.
std::string serializeSave(const SaveData& data) {
    const Inventory& inventory = data.inventory;
    std::string text = "# Partida de Velmoria\n";
    addLine(text, "version", std::to_string(kSaveVersion));
    addLine(text, "nivel_mapa", data.mapLevel);
    addLine(text, "spawn", data.spawn);
    addLine(text, "tiempo", oneDecimal(data.playTime));
    for (const IntegerKey& entry : kIntegerKeys) addLine(text, entry.key, std::to_string(data.*entry.member));
    addLine(text, "equipada_cuerpo", inventory.melee);
    addLine(text, "equipada_distancia", inventory.ranged);
    addLine(text, "ranura_elegida", std::to_string(inventory.selectedSlot));
    for (const std::string& weapon : inventory.weapons) addLine(text, "arma", weapon);
    for (const std::string& item : inventory.keyItems) addLine(text, "objeto", item);
    if (!inventory.staff.empty()) addLine(text, "baston", inventory.staff);
    addCountLines(text, "ingrediente", inventory.ingredients);
    addCountLines(text, "pocion", inventory.potions);
    // Empty slots are left out, so each line carries its slot number: with only the middle slot
    // filled, the single line is "ranura = 1 " and the item.
    for (std::size_t slot = 0; slot < inventory.slots.size(); ++slot)
        if (!inventory.slots[slot].empty())
            addLine(text, "ranura", std::to_string(slot) + ' ' + inventory.slots[slot]);
    for (const SetKey& entry : kSetKeys)
        for (const std::string& value : data.*entry.member) addLine(text, entry.key, value);
    if (!data.restLevel.empty()) addLine(text, "caldero", data.restLevel + ' ' + data.restSpawn);
    if (data.atChoice) addLine(text, "eleccion", "1");
    for (const std::string& ending : data.endings) addLine(text, "final", ending);
    return text;
}

// On failure out is untouched and error is set; on success error is left as it was. When a
// single-value key is repeated, the last line wins.
bool parseSave(std::string_view text, SaveData& out, std::string& error) {
    SaveData data;
    Inventory& inventory = data.inventory;
    std::int32_t version = 0;
    bool versionSeen = false;
    bool levelPresent = false;

    std::int32_t lineNumber = 0;
    std::size_t start = 0;
    // With "<=" a last line without a newline is still read, and start then becomes size + 1 and
    // ends the loop. Text ending in a newline gives one extra empty line, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;

        // Returns false so that a caller can report and leave in one statement. Blank and comment
        // lines are counted too, so the number matches what a text editor shows.
        const auto fail = [&](std::string_view message) {
            error = "línea " + std::to_string(lineNumber) + ": ";
            error.append(message);
            return false;
        };

        // Only the first "=" separates, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return fail("se esperaba 'clave = valor'");
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));

        const auto integerKey = std::find_if(kIntegerKeys.begin(), kIntegerKeys.end(),
                                             [&](const IntegerKey& entry) { return entry.key == key; });
        if (integerKey != kIntegerKeys.end() || key == "ranura_elegida") {
            std::int32_t number = 0;
            // A malformed number rejects the whole save, unlike "tiempo", which falls back to 0.
            if (!toInt(value, number)) return fail("'" + std::string(key) + "' no es un número");
            if (integerKey != kIntegerKeys.end()) {
                data.*integerKey->member = number;
            } else {
                // The room indexes the three quick slots with it.
                inventory.selectedSlot = std::clamp(number, 0, kQuickSlotCount - 1);
            }
            continue;
        }
        const auto setKey = std::find_if(kSetKeys.begin(), kSetKeys.end(),
                                         [&](const SetKey& entry) { return entry.key == key; });
        if (setKey != kSetKeys.end()) {
            (data.*setKey->member).insert(std::string(value));
            continue;
        }

        if (key == "version") {
            std::int32_t number = 0;
            if (!toInt(value, number) || number < kOldestSaveVersion || number > kSaveVersion)
                return fail("versión de partida desconocida");
            version = number;
            versionSeen = true;
        } else if (key == "nivel_mapa") {
            data.mapLevel = value;
            // An empty value counts as no level, and the check after the loop then refuses the
            // save.
            levelPresent = !value.empty();
        } else if (key == "spawn") {
            data.spawn = value;
        } else if (key == "tiempo") {
            data.playTime = leadingNumber(value);
        } else if (key == "equipada_cuerpo") {
            inventory.melee = value;
        } else if (key == "equipada_distancia") {
            inventory.ranged = value;
        } else if (key == "baston") {
            inventory.staff = value;
        } else if (key == "arma") {
            // A weapon is held once; a repeated line must not count a seal nail twice.
            inventory.addWeapon(std::string(value));
        } else if (key == "objeto") {
            inventory.addKeyItem(std::string(value));
        } else if (key == "ingrediente") {
            std::string_view id;
            std::string_view countText;
            std::int32_t count = 0;
            if (!splitPair(value, id, countText) || !toInt(countText, count) || count < 1)
                return fail("'ingrediente' necesita el id y cuántos");
            inventory.ingredients[std::string(id)] = count;
        } else if (key == "pocion" || key == "ranura") {
            // The two keys order their parts differently: "pocion" has the id and then the count,
            // "ranura" the slot number and then the id.
            std::string_view first;
            std::string_view second;
            if (!splitPair(value, first, second))
                return fail("'" + std::string(key) + "' necesita dos valores");
            std::int32_t number = 0;
            if (key == "pocion") {
                if (!toInt(second, number) || number < 1) return fail("cantidad de poción inválida");
                inventory.potions[std::string(first)] = number;
            } else {
                // The range is checked before the cast below, where a negative number would turn
                // into a huge index. A bad slot here is an error, while "ranura_elegida" is
                // clamped.
                if (!toInt(first, number) || number < 0 || number >= kQuickSlotCount)
                    return fail("ranura inválida");
                inventory.slots[static_cast<std::size_t>(number)] = second;
            }
        } else if (key == "caldero") {
            std::string_view level;
            std::string_view spawn;
            if (!splitPair(value, level, spawn)) return fail("'caldero' necesita el nivel y el spawn");
            data.restLevel = level;
            data.restSpawn = spawn;
        } else if (key == "eleccion") {
            data.atChoice = value == "1";
        } else if (key == "final") {
            // Other endings are dropped without failing the load.
            if (value == "a" || value == "b") data.endings.insert(std::string(value));
        }
        // Any other key belongs to nothing we keep and is passed over.
    }

    // Migration waits for the end of the loop because the version line may stand anywhere in the
    // text, even after the levels and cells it affects.
    if (versionSeen && version == 1) migrateFromV1(data);
    if (!versionSeen || !levelPresent) {
        error = "falta la versión o el nivel";
        return false;
    }
    if (inventory.weapons.empty())
        inventory.weapons = {std::string(kStartingMelee), std::string(kStartingRanged)};
    out = std::move(data);
    return true;
}

} // namespace velmor
