#pragma once
// The built-in self test ("--test"): loads the data tables, runs every case
// in number order, prints one line per case and a totals line.
#include "content/GameContent.h"

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace velmor {

// The "--test" command: 0 when every case passed, 1 when any failed or the
// data the cases need are missing. Prints to standard output and error.
int runSelfTest(const std::filesystem::path& assets);

namespace selftest {

// The answer of one case; message is printed only when ok is false.
struct Result {
    bool ok = false;
    std::string message;
};

// What the runner loads once and every case reads; filled before the first
// case runs and never changed afterwards.
struct RunnerData {
    std::filesystem::path assets;
    PlayerTuning playerTuning;
    CombatTuning combatTuning;
    EnemyTypeMap enemyTypes;
    ProgressionTuning progressionTuning;
    MagicTuning magicTuning;
    WeaponMap weapons;
    PotionMap potions;
    StatusTuning statusTuning;
    KeyItemMap keyItems;
    SpellMap spells;
    StaffMap staffs;
    IngredientMap ingredients;
    const WeaponStats* swordStats = nullptr; // "espada_corta" of weapons
    const WeaponStats* bowStats = nullptr;   // "arco" of weapons
    int maxHealth = 0;
    int maxArrows = 0;
    int swingFrames = 0; // 1/60 s frames of one short-sword swing
    float jumpHeight = 0;
    EnemyType dummyType; // the hand-placed foe: 1000 health, 12 × 12 box
    GameContent realContent;
    bool realContentLoaded = false;
};

using CaseFunction = Result (*)(const RunnerData&);

// One row of the case table.
struct Case {
    int number;
    const char* name; // printed exactly
    CaseFunction run;
};

// The case groups, one per file; the runner merges them by number.
std::span<const Case> movementCases();
std::span<const Case> enemyCasesFirstZones();
std::span<const Case> enemyCasesLaterZones();
std::span<const Case> spellCases();
std::span<const Case> weaponCases();
std::span<const Case> itemCases();
std::span<const Case> bossesFirstCases();
std::span<const Case> bossesLaterCases();
std::span<const Case> endingCases();
std::span<const Case> saveCases();
std::span<const Case> contentCases();
std::span<const Case> noteCases();
std::span<const Case> sceneCases();
std::span<const Case> soundCases();
std::span<const Case> reachCases();

// Every case of every group, sorted by number.
std::vector<Case> allCases();

// Loads the twelve data files and the real content into data. On missing or
// broken data it writes the error lines and the reason to err and returns
// false. Points the world's table pointers at data's tables.
bool loadRunnerData(const std::filesystem::path& assets, RunnerData& data, std::FILE* err);

// Points the world's table pointers at data's tables (loadRunnerData does
// this while it loads; the runner clears them when it returns).
void pointWorldTablesAt(const RunnerData& data);

// Runs the cases in the given order, one line each and a totals line on out
// (flushed after every line); returns the number of failed cases. What a case
// logs through SDL is written to err, each line after the case's name, only
// when the case fails.
int runCases(std::span<const Case> cases, const RunnerData& data, std::FILE* out, std::FILE* err);

// runSelfTest with its own streams.
int runSelfTestTo(const std::filesystem::path& assets, std::FILE* out, std::FILE* err);
// The same with the cases given, in their order, in place of allCases().
int runSelfTestTo(const std::filesystem::path& assets, std::span<const Case> cases, std::FILE* out,
                  std::FILE* err);

// The guard of every case that reads the real content: a failed Result when
// it did not load, nothing otherwise.
bool realContentMissing(const RunnerData& data, Result& result);

} // namespace selftest
} // namespace velmor
