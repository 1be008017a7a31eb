#pragma once
// One saved game and its text form: "key = value" lines, stored per account
// by the AccountStore. Version 3 is written; versions 1 to 3 are read, and a
// version-1 text is moved to the current level ids as it is read.
#include "content/Items.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace velmor {

inline constexpr std::int32_t kSaveVersion = 3;
inline constexpr std::int32_t kOldestSaveVersion = 1;

// Ordered byte by byte, as std::string compares.
using SaveSet = std::set<std::string>;

// Writers keep these so the text reads back the same: potion and ingredient
// ids and restLevel hold no blank; counts are at least 1; restSpawn is set
// whenever restLevel is; no value holds a line break or starts or ends with
// a blank or tab.
struct SaveData {
    std::string mapLevel; // level where play continues
    std::string spawn;
    double playTime = 0.0; // seconds
    std::string restLevel; // cauldron rest point; empty = none
    std::string restSpawn;
    std::int32_t level = 1;
    std::int32_t xp = 0;
    std::int32_t strength = 1;  // fuerza
    std::int32_t dexterity = 1; // destreza
    std::int32_t defense = 0;   // defensa
    std::int32_t points = 0;    // unspent attribute points
    std::int32_t health = 0;
    std::int32_t energy = 0;
    std::int32_t arrows = 0;
    Inventory inventory;
    // The world memory's seven sets, in its order.
    SaveSet chests;
    SaveSet walls;
    SaveSet secrets;
    SaveSet bosses;
    SaveSet notes;
    SaveSet levers;
    SaveSet lastPhase;
    bool atChoice = false; // saved at the final choice, which continuing reopens
    SaveSet endings;       // "a" and/or "b"

    // Member by member, so a member added later is compared too.
    bool operator==(const SaveData&) const = default;
};

// The record as save text, always the current version. Cannot fail.
std::string serializeSave(const SaveData& data);

// Reads a save text of any known version. On success replaces out whole and
// leaves error alone; on failure leaves out exactly as it was and sets error
// to one message, "línea N: ..." for a bad line.
bool parseSave(std::string_view text, SaveData& out, std::string& error);

} // namespace velmor
