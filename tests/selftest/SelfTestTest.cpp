/*
 * Checks the game's self-test from the outside: what its runner prints and returns, which files
 * its cases leave, and whether the cases notice damaged data. Tests that run cases on shipped data
 * take one loaded copy from shippedData(); tests of damage copy that, change the copy and collect
 * the numbers of the cases that fail. Worlds built by cases read weapons and spells through the
 * global gTables, so a test that aims it at a local copy has to aim it back before the copy dies.
 * The temporary folder and SDL's log output function are shared by the whole process in the same
 * way. The last tests check the small helpers the cases are built from.
 */
#include "selftest/SelfTest.h"

#include "app/TitleScene.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"
#include "sound/Music.h"
#include "support/TestSupport.h"

#include <SDL3/SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <span>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace velmor::selftest {
namespace {

// The cases' run folders go into a temporary folder of this program's own,
// so that a test sees exactly what the cases leave behind there.
struct PrivateTemporaryFolder : ::testing::Environment {
    // googletest calls this once before the first test, which is early enough because
    // temp_directory_path() reads TMPDIR at the time of the call. The folder is created before the
    // variable is set, as temp_directory_path() reports an error for a path that is not a
    // directory.
    void SetUp() override {
        const std::filesystem::path dir = test::tempDir() / "tmp";
        std::filesystem::create_directories(dir);
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
};
// Registered while globals are initialised, so it is in place before the tests start without a
// main() here. googletest takes ownership of the object; the pointer exists just to make the call
// happen and is read nowhere.
[[maybe_unused]] const ::testing::Environment* const kPrivateTemporaryFolder =
    ::testing::AddGlobalTestEnvironment(new PrivateTemporaryFolder);

// Collects what a FILE* received.
struct Capture {
    // tmpfile() gives an unnamed file that disappears when closed, so captured output adds nothing
    // to the temporary folder that other tests inspect. It can return null, which the destructor
    // allows for; text() needs an open file.
    std::FILE* file = std::tmpfile();
    ~Capture() {
        if (file) std::fclose(file);
    }
    // Reads from the start to the end of the file, so a second call returns the whole text again
    // and later writes are appended after it. The flush comes first because the writer's last
    // bytes may still sit in the stream's buffer.
    std::string text() const {
        std::fflush(file);
        std::rewind(file);
        std::string result;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) result.append(buffer, n);
        return result;
    }
};

// The final newline adds no empty entry: "a\nb\n" gives two lines and an empty text gives none.
// Tests rely on this when they compare the number of lines with the number of cases plus one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An assets folder holding a copy of the shipped data files.
std::filesystem::path copiedData() {
    // One copy per test folder: copy_file without options throws when the target exists. The copy
    // lets a test damage a data file while the shipped one stays as it is for the others.
    const std::filesystem::path root = test::tempDir() / "assets";
    std::filesystem::create_directories(root / "data");
    for (const auto& entry : std::filesystem::directory_iterator(test::assetsDir() / "data")) {
        std::filesystem::copy_file(entry.path(), root / "data" / entry.path().filename());
    }
    return root;
}

// Replaces the first occurrence only. It returns void because ASSERT_NE needs that; when the text
// is absent the test is marked failed, the file stays unchanged and the caller carries on. The
// output stream is a temporary, so the file is flushed and closed before the function returns.
void replaceInFile(const std::filesystem::path& path, const std::string& from, const std::string& to) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The closing line on the error stream for each refusal tested below, whichever data file is at
// fault: a missing magia.cfg or bow ends with this same text.
const char* const kDataMessage =
    "Las pruebas necesitan data/jugador.cfg, data/combate.cfg y los cuatro slimes y el "
    "murciélago en data/enemigos.cfg";

// ------------------------------------------------------------------ runner

Result passes(const RunnerData&) {
    // The message of a passing case must not reach the output; the expected text of the next test
    // has no "ignorado" in it.
    return {true, "ignorado"};
}
Result fails(const RunnerData&) {
    return {false, "vida=3 (esperada 5)"};
}

TEST(SelfTestRunner, PrintsOneLinePerCaseAndTotals) {
    // The failing case stands in the middle so that the test also shows the run going on after a
    // failure: "nada" is still run and counted, giving 3 cases and 1 failure.
    const Case cases[] = {{1, "cae y aterriza", passes}, {2, "salta", fails}, {3, "nada", passes}};
    RunnerData data;
    Capture out;
    Capture err;
    EXPECT_EQ(runCases(cases, data, out.file, err.file), 1);
    EXPECT_EQ(out.text(), "OK    cae y aterriza\n"
                          "FALLA salta — vida=3 (esperada 5)\n"
                          "OK    nada\n"
                          "3 pruebas, 1 fallidas\n");
    // A failed case's message belongs to the normal output. The error stream stays empty here
    // because none of these cases logs anything.
    EXPECT_EQ(err.text(), "");
}

TEST(SelfTestRunner, EmptyTablePrintsOnlyTotals) {
    RunnerData data;
    Capture out;
    Capture err;
    // No cases means no failures, so the status is 0 and the totals line is still printed.
    EXPECT_EQ(runCases({}, data, out.file, err.file), 0);
    EXPECT_EQ(out.text(), "0 pruebas, 0 fallidas\n");
}

Result logsAndPasses(const RunnerData&) {
    SDL_Log("Nivel 1-1");
    return {true, ""};
}
Result logsAndFails(const RunnerData&) {
    // Two calls, one of them with a format argument, show that the runner keeps the finished text
    // and puts the case name before each logged line, not once before the block.
    SDL_Log("Sesión abierta: %s", "Aren");
    SDL_Log("Nivel %s", "2-1");
    return {false, "no llegó"};
}

// Scenes log what they open; a passing case keeps that off the error stream,
// a failing one shows it there under its name.
TEST(SelfTestRunner, WhatACaseLogsIsShownOnlyWhenItFails) {
    // The counting function plays the part of whatever log output was installed before the run.
    // Its count shows two things below: that the runner passed nothing on to it during the run,
    // and that it was put back afterwards.
    int reached = 0;
    const auto counting = [](void* count, int, SDL_LogPriority, const char*) { ++*static_cast<int*>(count); };
    SDL_SetLogOutputFunction(counting, &reached);
    const Case cases[] = {{1, "entra", logsAndPasses}, {2, "sale", logsAndFails}, {3, "vuelve", logsAndPasses}};
    RunnerData data;
    Capture out;
    Capture err;
    EXPECT_EQ(runCases(cases, data, out.file, err.file), 1);
    EXPECT_EQ(err.text(), "sale: Sesión abierta: Aren\n"
                          "sale: Nivel 2-1\n");
    EXPECT_EQ(reached, 0) << "held back while the cases run";
    SDL_Log("después");
    EXPECT_EQ(reached, 1) << "the output in place before the run is back";
    // Has to be undone before the test ends: SDL would otherwise keep the address of the local
    // counter and later logging would write to a dead variable.
    SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
}

TEST(SelfTestRunner, CaseTableIsOrderedWithUniqueNumbersAndNames) {
    const std::vector<Case> cases = allCases();
    ASSERT_FALSE(cases.empty());
    std::set<int> numbers;
    std::set<std::string> names;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // insert().second is false for a value already in the set, so a duplicate is reported with
        // its own number or name. The strict comparison further down then demands rising order;
        // gaps between numbers are allowed.
        EXPECT_TRUE(numbers.insert(cases[i].number).second) << cases[i].number;
        EXPECT_TRUE(names.insert(cases[i].name).second) << cases[i].name;
        EXPECT_GE(cases[i].number, 1);
        EXPECT_LE(cases[i].number, 260);
        if (i > 0) {
            EXPECT_LT(cases[i - 1].number, cases[i].number);
        }
    }
    EXPECT_EQ(std::string(cases.front().name), "cae y aterriza en el suelo");
}

struct DataFault {
    const char* name;
    const char* file; // in data/, edited or removed
    // When this is nullptr the replacement text is not looked at.
    const char* from; // text replaced; nullptr removes the file
    const char* to;
    const char* reason; // last line on standard error
    // Tells apart a file the loader itself complains about from one it accepts but the runner
    // cannot use.
    bool errorLines;    // loader lines come before the reason
};

class SelfTestDataFaults : public ::testing::TestWithParam<DataFault> {};

TEST_P(SelfTestDataFaults, RefusesToRunAndSaysWhy) {
    // The path is the same for each fault: copy the data, damage one file, run, then read both
    // streams. The run works on the copied folder, so the damage ends with this test's folder.
    const DataFault& fault = GetParam();
    const std::filesystem::path root = copiedData();
    const std::filesystem::path file = root / "data" / fault.file;
    if (fault.from == nullptr) {
        std::filesystem::remove(file);
    } else {
        replaceInFile(file, fault.from, fault.to);
    }
    Capture out;
    Capture err;
    EXPECT_EQ(runSelfTestTo(root, out.file, err.file), 1);
    // Nothing on the normal output, not even a totals line, means the run was refused before the
    // first case.
    EXPECT_EQ(out.text(), "");
    const std::vector<std::string> lines = linesOf(err.text());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), fault.reason);
    // With errorLines false the reason must be the only line. Renaming [slime_azul] is such a
    // fault: the enemy file still loads without complaint, and just the check for the needed
    // enemies notices.
    EXPECT_EQ(lines.size() > 1, fault.errorLines) << err.text();
}

// The lambda turns the name field into part of the test's name, where googletest accepts letters,
// digits and underscores only. Names must also differ within the list.
INSTANTIATE_TEST_SUITE_P(
    Faults, SelfTestDataFaults,
    ::testing::Values(DataFault{"missing_player", "jugador.cfg", nullptr, nullptr, kDataMessage, true},
                      DataFault{"missing_magic", "magia.cfg", nullptr, nullptr, kDataMessage, true},
                      DataFault{"missing_slime", "enemigos.cfg", "[slime_azul]", "[slime_celeste]",
                                kDataMessage, false},
                      DataFault{"missing_bow", "armas.cfg", "[arco]", "[arco_viejo]", kDataMessage, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelfTestRunner, EmptyAssetsFolderPrintsEveryLoaderError) {
    Capture out;
    Capture err;
    EXPECT_EQ(runSelfTestTo(test::tempDir() / "nada", out.file, err.file), 1);
    const std::vector<std::string> lines = linesOf(err.text());
    // At least twelve loader lines and the closing reason: loading goes on after the first file
    // that cannot be read, so that one run shows everything that is absent. The player file is
    // reported first.
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines.back(), kDataMessage);
    EXPECT_NE(lines.front().find("data/jugador.cfg"), std::string::npos) << lines.front();
    EXPECT_EQ(out.text(), "");
}

TEST(SelfTestRunner, RealContentGuard) {
    // A default RunnerData counts as having no real content. The guard then returns true and turns
    // the result into a failure with its own message; once the flag is set it returns false and a
    // passing result keeps passing.
    RunnerData data;
    Result result{true, ""};
    EXPECT_TRUE(realContentMissing(data, result));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "no se pudo cargar el contenido real");
    data.realContentLoaded = true;
    Result untouched{true, "x"};
    EXPECT_FALSE(realContentMissing(data, untouched));
    EXPECT_TRUE(untouched.ok);
}

// Loads the shipped data once for the tests that run real cases.
const RunnerData& shippedData() {
    // The data stays behind a unique_ptr, so it has one address for the life of the program and
    // pointers into it, such as swordStats and gTables.weapons, remain valid. Loading happens in
    // the first call, so a load error is charged to whichever test calls first.
    static const auto data = [] {
        auto loaded = std::make_unique<RunnerData>();
        Capture err;
        const bool ok = loadRunnerData(test::assetsDir(), *loaded, err.file);
        EXPECT_TRUE(ok) << err.text();
        return loaded;
    }();
    // A full run in another test clears the pointers when it returns.
    pointWorldTablesAt(*data);
    // Handed out as const because the tests share it. A test that wants to change something takes
    // a copy.
    return *data;
}

TEST(SelfTestRunner, DerivedValues) {
    const RunnerData& d = shippedData();
    ASSERT_NE(d.swordStats, nullptr);
    ASSERT_NE(d.bowStats, nullptr);
    // Compares addresses: the sword's stats are a pointer into the weapon table, not a copy.
    // Copying a RunnerData therefore leaves the new swordStats aimed at the old table, which
    // failuresWith() has to put right.
    EXPECT_EQ(d.swordStats, &d.weapons.at("espada_corta"));
    EXPECT_EQ(d.maxHealth, static_cast<int>(std::lround(d.combatTuning.vida_maxima)));
    // A swing lasts whole frames at 60 per second, rounded up: 0.26 s is 15.6 frames and becomes
    // 16. The tiny subtraction keeps a product that lands a hair above a whole number from costing
    // an extra frame.
    EXPECT_EQ(d.swingFrames, static_cast<int>(std::ceil(double(d.swordStats->duracion) * 60.0 - 1e-9)));
    // The height of a jump under constant gravity, v² / (2g): a speed of 10 with a gravity of 20
    // gives 100 / 40 = 2.5.
    EXPECT_FLOAT_EQ(d.jumpHeight, d.playerTuning.velocidad_salto * d.playerTuning.velocidad_salto /
                                      (2 * d.playerTuning.gravedad));
    EXPECT_EQ(d.dummyType.vida, 1000.0f);
    EXPECT_EQ(d.dummyType.caja_ancho, 12.0f);
    EXPECT_EQ(d.dummyType.danio_contacto, 0.0f);
    // World tables are held by address, so they follow later changes in the data they point at and
    // are valid only as long as it lives.
    EXPECT_EQ(gTables.weapons, &d.weapons);
    EXPECT_EQ(gTables.spells, &d.spells);
}

std::set<int> numbersOf(std::span<const Case> group) {
    std::set<int> numbers;
    for (const Case& entry : group) numbers.insert(entry.number);
    return numbers;
}

// Groups whose every case passes on the shipped assets.
std::set<int> mustPass() {
    std::set<int> numbers;
    // The list holds the functions that return the groups, not the groups themselves. The two
    // enemy groups are absent because the full run checks them by name in a loop of its own.
    for (auto group : {movementCases, spellCases, weaponCases, itemCases, bossesFirstCases, bossesLaterCases,
                        endingCases, saveCases, contentCases, noteCases, sceneCases, soundCases, reachCases}) {
        numbers.merge(numbersOf(group()));
    }
    return numbers;
}

// Every case of the table, but with a stand-in of the same number and name
// for case 260: it analyses every shipped level, which the tests of the
// shipped levels do one level per test so that no test runs for minutes.
// Its own code is tested on small levels below.
std::vector<Case> casesButTheWholeAnalysis() {
    // allCases() returns its own vector, so swapping the function of one entry here leaves the
    // real table as it is for other tests.
    std::vector<Case> cases = allCases();
    for (Case& entry : cases) {
        if (entry.number == 260) entry.run = [](const RunnerData&) { return Result{true, ""}; };
    }
    return cases;
}

// The one test that runs the table through the real entry point, from loading to cleaning up. A
// case outside the required groups may fail, but its line must have the right form and be counted
// in the totals and the status.
TEST(SelfTestRunner, FullRunOnShippedAssetsReportsEveryCase) {
    Capture out;
    Capture err;
    const std::vector<Case> cases = casesButTheWholeAnalysis();
    const int status = runSelfTestTo(test::assetsDir(), cases, out.file, err.file);
    const std::vector<std::string> lines = linesOf(out.text());
    const std::set<int> passing = mustPass();
    // Has to stop the test on a mismatch: the loop below reads lines[i] for each case and depends
    // on the output being in table order.
    ASSERT_EQ(lines.size(), cases.size() + 1) << err.text();
    int failures = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const bool ok = lines[i] == std::string("OK    ") + cases[i].name;
        // rfind with position 0 looks only at the start of the line, so this is a prefix test: the
        // name and dash must match while the message after them is free.
        const bool failed = lines[i].rfind(std::string("FALLA ") + cases[i].name + " — ", 0) == 0;
        EXPECT_TRUE(ok || failed) << lines[i];
        if (passing.contains(cases[i].number)) {
            EXPECT_TRUE(ok) << lines[i];
        }
        failures += failed ? 1 : 0;
    }
    EXPECT_EQ(lines.back(),
              std::to_string(cases.size()) + " pruebas, " + std::to_string(failures) + " fallidas");
    // The status is a flag and not a count: three failures also give 1.
    EXPECT_EQ(status, failures == 0 ? 0 : 1);
    if (failures == 0) {
        // Checked only when nothing failed, since the log lines of failing cases are shown on this
        // stream by design.
        EXPECT_EQ(err.text(), "") << "a passing run is quiet on its error stream";
    }
    // The run loaded its own data and that is gone now, so the global pointers must not outlive
    // it. This is why shippedData() sets them again in each call.
    EXPECT_EQ(gTables.weapons, nullptr);
    // The run's temporary folder went with it.
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::temp_directory_path()));
    // The enemy groups hold the shipped data to its behaviours: each of their
    // cases must pass on it.
    for (const auto group : {enemyCasesFirstZones, enemyCasesLaterZones}) {
        for (const Case& entry : group()) {
            // Looked up by name anywhere in the output, because the position of a group within the
            // whole table is not known here.
            const std::string okLine = std::string("OK    ") + entry.name;
            EXPECT_NE(std::find(lines.begin(), lines.end(), okLine), lines.end()) << entry.number;
        }
    }
}

TEST(SelfTestCases, MovementCasesPassOnShippedData) {
    const RunnerData& d = shippedData();
    for (const Case& entry : movementCases()) {
        const Result result = entry.run(d);
        EXPECT_TRUE(result.ok) << entry.number << " " << entry.name << ": " << result.message;
    }
}

TEST(SelfTestCases, MovementCasesFailOnBrokenPhysics) {
    // Without gravity nothing falls, lands or sinks: those cases must notice.
    RunnerData d = shippedData();
    // Both values are needed, as water has a gravity of its own. The change is made on a copy and
    // ends with this test.
    d.playerTuning.gravedad = 0;
    d.playerTuning.agua_gravedad = 0;
    std::set<int> failed;
    for (const Case& entry : movementCases()) {
        if (!entry.run(d).ok) failed.insert(entry.number);
    }
    // Lists the cases that must fail; other movement cases may fail as well without harm to the
    // test.
    for (int number : {1, 9, 26}) EXPECT_TRUE(failed.contains(number)) << number;
}

// The numbers of the cases of a group that fail on the given data.
std::set<int> failingCases(std::span<const Case> group, const RunnerData& d) {
    std::set<int> failed;
    for (const Case& entry : group) {
        if (!entry.run(d).ok) failed.insert(entry.number);
    }
    return failed;
}

// A deliberately broken enemy table and the cases that must notice it.
struct EnemyTableFault {
    const char* name;
    // Called for each type in the table. A plain function pointer is enough because the lambdas
    // below capture nothing.
    void (*breakType)(EnemyType&);
    std::vector<int> mustFail;
};

// Starts from a fresh copy for each fault, so that one fault cannot hide or cause the failures
// expected of the next.
std::set<int> failedOn(const EnemyTableFault& fault, std::span<const Case> cases) {
    RunnerData d = shippedData();
    for (auto& [id, type] : d.enemyTypes) fault.breakType(type);
    return failingCases(cases, d);
}

TEST(SelfTestCases, FirstZoneEnemyCasesFailOnBrokenTable) {
    const EnemyTableFault faults[] = {
        // Every behaviour replaced by the first one: foes that only crawl.
        {"solo arrastrarse", [](EnemyType& t) { t.comportamiento = EnemyBehavior::Crawler; },
         {33, 39, 40, 41, 42, 74, 75, 76, 79, 80, 94, 95, 96, 97}},
        // Skeletons that never reassemble: the bone pile is gone at once.
        {"sin rearmarse", [](EnemyType& t) { t.rearmar = 0; }, {91, 92}},
        // No foe leaves a cloud.
        {"sin nubes", [](EnemyType& t) { t.hasCloud = false; }, {82}},
    };
    // Only the listed numbers are demanded. A fault may upset further cases, and a new case that
    // also fails on it needs no change here.
    for (const EnemyTableFault& fault : faults) {
        const std::set<int> failed = failedOn(fault, enemyCasesFirstZones());
        for (int number : fault.mustFail) EXPECT_TRUE(failed.contains(number)) << fault.name << ": " << number;
    }
}

TEST(SelfTestCases, LaterZoneEnemyCasesFailOnBrokenTable) {
    // Reads like the table for the first zones. Case 204 is listed only under the skeletons that
    // stay down, not under the crawling foes.
    const EnemyTableFault faults[] = {
        {"solo arrastrarse", [](EnemyType& t) { t.comportamiento = EnemyBehavior::Crawler; },
         {158, 159, 160, 172, 173, 174, 181, 182, 183, 184, 192, 201, 202, 203, 207, 208, 209, 210, 220, 221, 222,
          230, 231, 239}},
        // Elite skeletons that never reassemble.
        {"sin rearmarse", [](EnemyType& t) { t.rearmar = 0; }, {204}},
    };
    for (const EnemyTableFault& fault : faults) {
        const std::set<int> failed = failedOn(fault, enemyCasesLaterZones());
        for (int number : fault.mustFail) EXPECT_TRUE(failed.contains(number)) << fault.name << ": " << number;
    }
}

// Compares whole sets, so adding, removing or moving a case in one of these five groups means
// changing its list here too. The order of cases within a group does not matter.
TEST(SelfTestCases, GroupsHoldTheirCaseNumbers) {
    const std::pair<std::span<const Case> (*)(), std::set<int>> table[] = {
        {spellCases, {110, 111, 112, 113, 193, 194, 211, 212}},
        {weaponCases, {15, 16, 17, 18, 19, 20, 21, 22, 23, 56, 72, 73, 93, 98, 106, 107, 108, 109, 157, 169, 170,
                       199, 200, 224, 236, 245}},
        {itemCases, {63, 64, 65, 66, 67, 68, 69, 70, 71, 77, 78, 104, 105, 119, 186, 223}},
        {saveCases, {90, 129, 138, 139, 140, 141, 142, 143, 150, 151, 152, 229}},
        {contentCases, {85,  88,  89,  99,  103, 145, 146, 153, 154, 155, 156, 163,
                        166, 171, 177, 178, 179, 187, 196, 206, 216, 227, 237, 244}},
    };
    for (const auto& [group, numbers] : table) EXPECT_EQ(numbersOf(group()), numbers);
}

// Runs a group on a changed copy of the shipped data; the numbers of the
// cases that failed.
std::set<int> failuresWith(std::span<const Case> group, void (*change)(RunnerData&)) {
    RunnerData d = shippedData();
    // The copied pointers still lead to the shipped weapons, so a change to the copy's weapons
    // would go unseen by cases that read the stats through them. They are taken before the change,
    // which may therefore edit these two weapons but must not erase them.
    d.swordStats = &d.weapons.at("espada_corta");
    d.bowStats = &d.weapons.at("arco");
    change(d);
    // From here gTables holds addresses inside a local variable. Returning without the
    // shippedData() call below would leave them dangling for the next test that builds a world.
    pointWorldTablesAt(d);
    std::set<int> failed;
    for (const Case& entry : group) {
        if (!entry.run(d).ok) failed.insert(entry.number);
    }
    shippedData(); // the worlds of later tests copy the shipped tables again
    return failed;
}

TEST(SelfTestCases, SpellCasesFailOnSpellsThatDoNothing) {
    // Spells that hurt nobody and end at once: no wall, ice, push or rain.
    const std::set<int> failed = failuresWith(spellCases(), [](RunnerData& d) {
        for (auto& [id, spell] : d.spells) {
            spell.danio = 0;
            spell.duracion = 0;
        }
    });
    // Five of the group's eight cases. Numbers 110, 194 and 211 are not required to notice spells
    // of no damage and no duration.
    for (int number : {111, 112, 113, 193, 212}) EXPECT_TRUE(failed.contains(number)) << number;
}

TEST(SelfTestCases, WeaponCasesFailOnWeaponsWithoutReach) {
    // A sword of no reach hits nothing, so nothing is hurt or disarmed.
    const std::set<int> failed = failuresWith(weaponCases(), [](RunnerData& d) {
        // Applies to the bow as well as the swords, since the loop takes the whole table.
        for (auto& [id, weapon] : d.weapons) weapon.alcance = 0;
    });
    for (int number : {17, 72, 93, 157, 224, 245}) EXPECT_TRUE(failed.contains(number)) << number;
}

TEST(SelfTestCases, ItemCasesFailOnPotionsThatWearOffAtOnce) {
    const std::set<int> failed = failuresWith(itemCases(), [](RunnerData& d) {
        for (auto& [id, potion] : d.potions) potion.duracion = 0;
    });
    for (int number : {66, 68, 70, 186}) EXPECT_TRUE(failed.contains(number)) << number;
}

// Strips every enemy of its boss group, in the runner's table and in the
// real content: the boss machinery of the room no longer knows the fights.
void forgetBossGroups(RunnerData& d) {
    // Both tables have to be changed because they are separate copies of the enemy types. The ids
    // stay, so a boss can still be looked up and placed.
    for (auto& [id, type] : d.enemyTypes) type.jefe.clear();
    for (auto& [id, type] : d.realContent.enemies) type.jefe.clear();
}

TEST(SelfTestCases, FirstBossCasesFailOnBrokenBosses) {
    // Enemy types and levels are handed to the cases in this copy, so gTables can stay on the
    // shipped data and needs no restoring at the end.
    RunnerData d = shippedData();
    forgetBossGroups(d);
    d.enemyTypes.at("tejedora").expuesto = 1; // a downed weaver takes no more than usual
    const std::set<int> failed = failingCases(bossesFirstCases(), d);
    for (int number : {87, 100, 116, 117, 185}) EXPECT_TRUE(failed.contains(number)) << number;
}

TEST(SelfTestCases, LaterBossCasesFailOnBrokenBosses) {
    RunnerData d = shippedData();
    forgetBossGroups(d);
    // at() throws for an unknown id, so renaming an enemy in the data shows up here, where
    // operator[] would quietly add an empty type.
    for (const char* id : {"carceleros", "carceleros_oxido"}) d.enemyTypes.at(id).rearmar = 0; // no bone piles
    const std::set<int> failed = failingCases(bossesLaterCases(), d);
    for (int number : {197, 226, 247}) EXPECT_TRUE(failed.contains(number)) << number;
}

TEST(SelfTestCases, EndingCasesFailOnBrokenEndings) {
    // Three separate faults are combined in one copy, so a listed case may fail because of any of
    // them.
    RunnerData d = shippedData();
    for (auto& [id, weapon] : d.weapons) weapon.clavo = 0; // no weapon is a nail any more
    // Needed because the weapons changed: worlds read them through gTables and would otherwise
    // still find the shipped ones.
    pointWorldTablesAt(d);
    for (Door& door : d.realContent.levels.at("14-2").doors) door.targetSpawn = "epilogo_a";
    d.realContent.cutscenes.at("epilogo_b").panels.clear();
    const std::set<int> failed = failingCases(endingCases(), d);
    // Undone before the copy goes out of scope, as the global pointers lead into it until this
    // line.
    pointWorldTablesAt(shippedData());
    for (int number : {250, 251, 255}) EXPECT_TRUE(failed.contains(number)) << number;
}

TEST(SelfTestCases, ContentAndNoteCasesPassOnShippedData) {
    const RunnerData& d = shippedData();
    for (const auto group : {contentCases, noteCases}) {
        for (const Case& entry : group()) {
            const Result result = entry.run(d);
            EXPECT_TRUE(result.ok) << entry.number << " " << entry.name << ": " << result.message;
        }
    }
    // These two groups write a copy of the assets and a notes file. Neither may turn up directly
    // in the temporary folder, where another run would use the same name.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "velmor_prueba_assets"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "velmor_prueba_notas.cfg"));
}

// Real content changed in one way, and the cases of a group that must notice.
struct ContentFault {
    const char* name;
    void (*breakContent)(RunnerData&);
    // How this is read depends on the test: expectFailures() asks that at least these cases fail,
    // while the test of the save cases asks for exactly these.
    std::vector<int> mustFail;
};

// Each fault runs the whole group again on a new copy of the data. The fault's name goes into the
// message, because the same case number can stand under several faults.
void expectFailures(std::span<const Case> group, std::initializer_list<ContentFault> faults) {
    for (const ContentFault& fault : faults) {
        const std::set<int> failed = failuresWith(group, fault.breakContent);
        for (int number : fault.mustFail) EXPECT_TRUE(failed.contains(number)) << fault.name << ": " << number;
    }
}

// A template rather than a function pointer, so any callable taking a Level& will do. It changes
// the levels already loaded in memory, not the files on disk.
template <class Change> void forEveryLevel(RunnerData& d, Change change) {
    for (auto& [id, level] : d.realContent.levels) change(level);
}

TEST(SelfTestCases, ContentCasesFailOnMiswiredContent) {
    // The first two lists share eight numbers, from 166 to 244, so those cases depend on both
    // doors and cauldrons. Case 103 is tied to the doors alone, 89 and 187 to the cauldrons alone.
    expectFailures(
        contentCases(),
        {
            // Doors that wait for nobody: every descent is open from the start.
            {"puertas sin jefe",
             [](RunnerData& d) {
                 forEveryLevel(d, [](Level& level) {
                     for (Door& door : level.doors) door.boss.clear();
                 });
             },
             {103, 166, 178, 196, 206, 216, 227, 237, 244}},
            {"sin calderos", [](RunnerData& d) { forEveryLevel(d, [](Level& level) { level.cauldrons.clear(); }); },
             {89, 166, 178, 187, 196, 206, 216, 227, 237, 244}},
            {"sin peajes",
             [](RunnerData& d) {
                 forEveryLevel(d, [](Level& level) {
                     for (Door& door : level.doors) door.toll.clear();
                 });
             },
             {177}},
            {"cofres sin custodia",
             [](RunnerData& d) {
                 forEveryLevel(d, [](Level& level) {
                     // The chests themselves stay, so the case has to look at the guarding and
                     // cannot be content with finding a chest.
                     for (Chest& chest : level.chests) chest.guarded = false;
                 });
             },
             {99}},
            {"sin contenido", [](RunnerData& d) { d.realContentLoaded = false; }, {85, 88, 145, 153, 155, 177}},
        });
}

TEST(SelfTestCases, NoteCasesFailOnBrokenContent) {
    expectFailures(noteCases(), {
                                    // Diary notes that nothing triggers.
                                    {"diarios sin disparo",
                                     [](RunnerData& d) {
                                         for (NoteDef& note : d.realContent.notes.notes) note.al.clear();
                                     },
                                     {198}},
                                    // No amalgam to defeat.
                                    {"sin 1-3", [](RunnerData& d) { d.realContent.levels.erase("1-3"); }, {149}},
                                    {"sin contenido", [](RunnerData& d) { d.realContentLoaded = false; },
                                     {147, 148, 149, 198}},
                                });
}

// The names of the files that the cases write, as another run at the same
// time holds them: in the temporary folder itself and in a run folder.
const char* const kCaseFiles[] = {"velmor_prueba_cuentas.db", "velmor_prueba_ajustes.cfg",
                                  "velmor_prueba_respaldo.db", "velmor_prueba_notas.cfg"};

TEST(SelfTestCases, SaveCasesPassOnShippedDataAndLeaveNoFiles) {
    const RunnerData& d = shippedData();
    for (const Case& entry : saveCases()) {
        const Result result = entry.run(d);
        EXPECT_TRUE(result.ok) << entry.number << " " << entry.name << ": " << result.message;
    }
    // Looks in both places where a file could remain: the run's own folder, for cases that do not
    // clean up, and the temporary folder above it, for cases that write outside their run folder.
    for (const char* name : kCaseFiles) {
        EXPECT_FALSE(std::filesystem::exists(runFolder() / name)) << name;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / name)) << name;
    }
}

TEST(SelfTestCases, FilesOfARunStayInAFolderOfItsOwn) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    // Carries the same prefix as a real run folder, so cleaning up by prefix instead of by exact
    // folder would delete it and be noticed.
    const std::filesystem::path other = temp / "velmor_prueba_otra";
    std::filesystem::create_directories(other);
    std::set<std::filesystem::path> foreign;
    for (const char* name : kCaseFiles) {
        for (const std::filesystem::path& folder : {temp, other}) {
            std::ofstream(folder / name, std::ios::binary) << "de otra pasada";
            foreign.insert(folder / name);
        }
    }
    // The folder itself belongs in the set because the recursive listing at the end names folders
    // as well as files. With the eight files and the entry below, the set has ten paths.
    foreign.insert(other);
    // A plain file with the name of the assets copy: a case that used this fixed path in the
    // shared folder would collide with it or overwrite it.
    std::ofstream(temp / "velmor_prueba_assets", std::ios::binary) << "de otra pasada";
    foreign.insert(temp / "velmor_prueba_assets");

    const std::filesystem::path mine = runFolder();
    EXPECT_EQ(mine.parent_path(), temp);
    EXPECT_TRUE(mine.filename().string().starts_with("velmor_prueba_")) << mine;
    EXPECT_FALSE(foreign.contains(mine)) << mine;
    // Cases ask for the folder separately, so repeated calls must agree until removeRunFolder()
    // ends the run.
    EXPECT_EQ(runFolder(), mine) << "one folder for the whole run";

    // The cases that write files: accounts, settings, the backup, notes and
    // the copy of the assets.
    const std::set<int> writers = {138, 143, 144, 151, 154};
    const RunnerData& d = shippedData();
    int ran = 0;
    for (const auto group : {saveCases, noteCases, contentCases}) {
        for (const Case& entry : group()) {
            if (!writers.contains(entry.number)) continue;
            ++ran;
            const Result result = entry.run(d);
            EXPECT_TRUE(result.ok) << entry.number << " " << entry.name << ": " << result.message;
        }
    }
    // Guards against a renumbered case: without this count a number found in no group would be
    // skipped and the test would still pass.
    EXPECT_EQ(ran, static_cast<int>(writers.size()));
    for (const std::filesystem::path& path : foreign) {
        if (std::filesystem::is_directory(path)) continue;
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The full text is compared, so a case that overwrote, truncated or added to another run's
        // file is caught, not just one that deleted it.
        EXPECT_EQ(text, "de otra pasada") << path;
    }

    // The end of the run takes its folder and nothing else.
    removeRunFolder();
    std::set<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp)) left.insert(entry.path());
    // Equality works in both directions: nothing foreign was removed and nothing of this run
    // remains. It also needs the temporary folder to hold no other entries when the test begins.
    EXPECT_EQ(left, foreign);
    EXPECT_NE(runFolder(), mine) << "a new run, a new folder";
    // The comparison just above asked for a new run folder, so that one has to be removed too.
    removeRunFolder();
    // The set is sorted, so the folder goes before the files inside it. Their turn then does
    // nothing, since remove_all() accepts a path that no longer exists.
    for (const std::filesystem::path& path : foreign) std::filesystem::remove_all(path);
}

TEST(SelfTestCases, SaveCasesFailOnBrokenContent) {
    const ContentFault faults[] = {
        // Without the real content the scene cases fail at their guard.
        {"sin contenido", [](RunnerData& d) { d.realContentLoaded = false; }, {141, 142, 152}},
        // A save of level 1-2 cannot come back there, and the rest point of a
        // lost level is gone too.
        {"sin niveles 1-2 y 3-1",
         [](RunnerData& d) {
             d.realContent.levels.erase("1-2");
             d.realContent.levels.erase("3-1");
         },
         {141, 152}},
    };
    for (const ContentFault& fault : faults) {
        const std::set<int> expected(fault.mustFail.begin(), fault.mustFail.end());
        // An exact comparison, unlike expectFailures(): the other save cases must go on passing.
        // Case 142, for example, needs real content but must not depend on levels 1-2 and 3-1.
        EXPECT_EQ(failuresWith(saveCases(), fault.breakContent), expected) << fault.name;
    }
}

// The numbers of the listed cases of a group that fail on d.
std::set<int> failingAmong(std::span<const Case> group, const RunnerData& d, const std::set<int>& numbers) {
    std::set<int> failed;
    for (const Case& entry : group) {
        // The number is tested first, so unlisted cases are not run at all. A listed number that
        // the group lacks is simply absent from the result, which callers notice by comparing with
        // the full set.
        if (numbers.contains(entry.number) && !entry.run(d).ok) failed.insert(entry.number);
    }
    return failed;
}

// The message of case `number` of a group run on d.
Result runCase(std::span<const Case> group, const RunnerData& d, int number) {
    for (const Case& entry : group) {
        if (entry.number == number) return entry.run(d);
    }
    // Marks the test as failed but lets it go on with an empty result, so a wrong number does not
    // pass unnoticed.
    ADD_FAILURE() << "no case " << number;
    return {};
}

TEST(SelfTestCases, RealContentCasesNeedTheRealContent) {
    RunnerData d;
    for (const auto group : {sceneCases, soundCases, reachCases}) {
        for (const Case& entry : group()) {
            // Run even for the cases exempted below: on an empty RunnerData they must at least
            // come to an end, though their verdict is not examined.
            const Result result = entry.run(d);
            // The rest build everything they use.
            const bool ownFixtures = entry.number == 257 || (entry.number >= 123 && entry.number <= 133) ||
                                     entry.number == 135 || entry.number == 136;
            if (ownFixtures) continue;
            EXPECT_FALSE(result.ok) << entry.number;
            EXPECT_EQ(result.message, "no se pudo cargar el contenido real") << entry.number;
        }
    }
}

// Case 260 over a real content of two small levels: it passes while every
// level is reachable, and lists every problem line of every level otherwise.
TEST(SelfTestCases, RealLevelsCaseListsEveryProblemLine) {
    RunnerData d = shippedData();
    // Builds a level of five rows, with solid rows at 0, 2 and 4. The sealed row is row 1, closed
    // in from above and below; the floor row is row 3, where the player starts.
    const auto level = [](const char* id, const char* sealedRow, const char* floorRow) {
        Level parsed =
            parseTestLevel({std::string("level ") + id + " \"t\"", "size 12x5", "legend", "# = tile:t solido",
                            "@ = spawn:jugador", "c = chest xp=1", "end", "map", "############", sealedRow,
                            "############", floorRow, "############", "end"});
        parsed.id = id;
        return parsed;
    };
    d.realContent.levels.clear();
    d.realContent.levels.emplace("1-1", level("1-1", "############", "#.@.....c..#"));
    // Row 3 has its chest at column 8 with open space between it and the player at column 2, so
    // the single level has no problem to report.
    const Result clean = runCase(reachCases(), d, 260);
    EXPECT_TRUE(clean.ok) << clean.message;

    // Chests sealed in the rock above the floor.
    d.realContent.levels.emplace("1-2", level("1-2", "#c########c#", "#.@........#"));
    const Result sealed = runCase(reachCases(), d, 260);
    EXPECT_FALSE(sealed.ok);
    // The chests stand at columns 1 and 10 of row 1, which are the coordinates printed. Both lines
    // appear, so the analysis does not stop at the first problem, and each ends in "; ", the last
    // one too. They begin with "prueba", not with the level's id.
    EXPECT_EQ(sealed.message,
              "prueba: el cofre de (1, 1) no se alcanza; prueba: el cofre de (10, 1) no se alcanza; ");
}

TEST(SelfTestCases, ReachCasesFailWhenJumpsReachTooFar) {
    // A jump four times as high needs neither the shelf nor the Impulse.
    RunnerData d = shippedData();
    // Jump height grows with the square of the speed: (2v)² / (2g) is four times v² / (2g). The
    // value changed is the one inside the real content, apart from the tuning that the movement
    // cases were given.
    d.realContent.playerTuning.velocidad_salto *= 2;
    const std::set<int> failed = failingAmong(reachCases(), d, {190, 258});
    EXPECT_EQ(failed, (std::set<int>{190, 258}));
}

TEST(SelfTestCases, ReachCasesFailWhenNothingCanJump) {
    RunnerData d = shippedData();
    d.realContent.playerTuning.velocidad_salto = 0;
    const std::set<int> failed = failingAmong(reachCases(), d, {176, 190, 228, 238, 258});
    // With equality on both sides, each of the five listed cases has to fail. Other cases of the
    // group are not run.
    EXPECT_EQ(failed, (std::set<int>{176, 190, 228, 238, 258}));
}

struct PrologueFault {
    const char* name;
    void (*breakIt)(Cutscene&);
    // The scene case that has to fail on this fault; the others are not run for it.
    int number;
    // Compared in full, so it shows that the case failed for the intended reason and not through
    // some other effect of the change.
    const char* message;
};

class SceneCasesOnBrokenPrologue : public ::testing::TestWithParam<PrologueFault> {};

TEST_P(SceneCasesOnBrokenPrologue, Fail) {
    const PrologueFault& fault = GetParam();
    RunnerData d = shippedData();
    // Checked with find() and an ASSERT, as the next step dereferences the result. Only the copy's
    // cutscene is changed.
    auto prologue = d.realContent.cutscenes.find("prologo");
    ASSERT_NE(prologue, d.realContent.cutscenes.end());
    fault.breakIt(prologue->second);
    const Result result = runCase(sceneCases(), d, fault.number);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, fault.message);
}

// The shipped prologue has 7 panels, 6 of them with text. Dropping the last, which has none, gives
// 6 and 6; clearing the text of the second gives 7 and 5. A wrong last image leaves the counts at
// 7 and 6, so that message looks healthy although the case fails.
INSTANTIATE_TEST_SUITE_P(
    Faults, SceneCasesOnBrokenPrologue,
    ::testing::Values(
        PrologueFault{"panel_lost", [](Cutscene& c) { c.panels.pop_back(); }, 120, "6 viñetas, 6 con texto"},
        PrologueFault{"text_lost", [](Cutscene& c) { c.panels[1].texto.clear(); }, 120, "7 viñetas, 5 con texto"},
        PrologueFault{"no_logo", [](Cutscene& c) { c.panels.back().imagen = "otra"; }, 120,
                      "7 viñetas, 6 con texto"},
        PrologueFault{"silent_first", [](Cutscene& c) { c.panels[0].texto.clear(); }, 121,
                      "el texto no se escribía letra a letra"},
        // A caption that types for a minute outlasts the time its panel is given.
        PrologueFault{"long_caption", [](Cutscene& c) { c.panels[2].texto = std::string(2000, 'a'); }, 122,
                      "no terminó sola"},
        PrologueFault{"gone", [](Cutscene& c) { c.panels.clear(); }, 122, "no hay prólogo"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelfTestCases, SoundCasesFailOnBrokenSounds) {
    // A silent sound, a piece that renders nothing and a missing required
    // name, each reported; the other pieces are left out to keep the run short.
    RunnerData d = shippedData();
    d.realContent.sounds.at("cofre_premio").volumen = 0;
    d.realContent.sounds.erase("salto");
    // The next line dereferences begin(), which is not allowed on an empty map.
    ASSERT_FALSE(d.realContent.music.empty());
    // A copy, because the map it comes from is replaced two steps further on while the piece is
    // still needed for the expected message.
    MusicDef piece = d.realContent.music.begin()->second;
    piece.channels.clear();
    d.realContent.music = {{piece.id, piece}};
    // The cast drops any fraction of a sample: 2 seconds at 22050 per second are 44100 samples.
    const auto expected = static_cast<unsigned long>(piece.seconds() * 22050);
    // The rendered length goes into the expected message as it is, so the test does not depend on
    // how rendering rounds. Having samples is not enough for the case: they are all silent here.
    const std::size_t count = renderMusic(piece).size(); // silence of the right length
    const Result result = runCase(soundCases(), d, 134);
    EXPECT_FALSE(result.ok);
    // The order is part of the expectation: faulty effects first, then music, then missing names,
    // each ending in "; ".
    EXPECT_EQ(result.message, "efecto cofre_premio; música " + piece.id + " (" + std::to_string(count) +
                                  " muestras, esperadas " + std::to_string(expected) + "); falta salto; ");
}

// ------------------------------------------------------------------ harness

TEST(SelfTestWorld, MakeLevelBuildsTheRows) {
    const std::vector<std::string> rows = {".@........", "..........", "##########"};
    const std::vector<std::string> lines = testLevelLines(rows);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "level prueba \"prueba\"");
    EXPECT_EQ(lines[1], "size 10x3");
    // Three opening lines (level, size, legend), 30 legend entries, the lines that close the
    // legend and open the map, the three rows and the final end: 39. A character added to the test
    // legend changes the 30.
    EXPECT_EQ(lines.size(), 3u + 30u + 2u + 3u + 1u);
    const Level level = makeLevel(rows);
    EXPECT_EQ(level.id, "prueba");
    EXPECT_EQ(level.width, 10);
    EXPECT_EQ(level.height, 3);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(level.kindAt(x, 2), TileKind::Solid) << x;
    ASSERT_EQ(level.spawns.size(), 1u);
    EXPECT_EQ(level.spawns[0].name, "jugador");
    // The @ stands in the second column of the top row; columns and rows both count from 0.
    EXPECT_EQ(level.spawns[0].x, 1);
    EXPECT_EQ(level.spawns[0].y, 0);
}

TEST(SelfTestWorld, EveryLegendCharacterParses) {
    // Each character of the test legend in one level, liquids walled in:
    // none may be refused.
    const std::string row = "=^#~#|%&cp@T0#:#>#rwWXSLn_#s#RlGCQOb";
    testing::internal::CaptureStderr();
    // The second row is solid and made to the same width, because rows of unequal length are
    // reported, as the next test shows.
    const Level level = makeLevel({row, std::string(row.size(), '#')});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(level.width, static_cast<int>(row.size()));
}

TEST(SelfTestWorld, BrokenRowsAreReportedAndStillReturned) {
    testing::internal::CaptureStderr();
    // Rows of 4 and 3 characters. The problem is printed on the error stream and a level still
    // comes back, so a caller that needs a correct level cannot rely on the return alone.
    const Level level = makeLevel({".@..", "###"});
    const std::string err = testing::internal::GetCapturedStderr();
    // A prefix test: the line must start with two spaces and the level's name, and what follows is
    // free.
    EXPECT_EQ(err.rfind("  prueba:", 0), 0u) << err;
    EXPECT_EQ(level.id, "prueba");
}

TEST(SelfTestWorld, StepAndTapCountFrames) {
    const RunnerData& d = shippedData();
    World w({"..........", ".@........", "##########"}, d.playerTuning, d.combatTuning);
    w.step(keys({Action::Right}), 0);
    // Holding a key for zero frames does not advance the room at all.
    EXPECT_EQ(w.room.clock, 0.0);
    w.tap(keys({Action::Right}), 0);
    // A tap has one frame with the key down and then the given number with nothing held. With 0
    // following frames the clock moves by one, and the key still counts as held afterwards.
    EXPECT_NEAR(w.room.clock, kFrame, 1e-9);
    EXPECT_TRUE(w.input.held[static_cast<std::size_t>(Action::Right)]);
    w.tap(keys({Action::Jump}), 3);
    // One frame from the first tap plus 1 + 3 from this one makes 5. The three later frames
    // release the key, so Jump is no longer held.
    EXPECT_NEAR(w.room.clock, 5 * kFrame, 1e-9);
    EXPECT_FALSE(w.input.held[static_cast<std::size_t>(Action::Jump)]);
    EXPECT_EQ(w.player.health, d.maxHealth);
}

TEST(SelfTestWorld, WorldWithoutTypesHoldsHandPlacedFoes) {
    const RunnerData& d = shippedData();
    World w({"..........", ".@........", "##########"}, d.playerTuning, d.combatTuning);
    // No enemy table was passed, yet the weapons are there: they come from gTables, which
    // shippedData() has just set.
    EXPECT_TRUE(w.content.enemies.empty());
    EXPECT_FALSE(w.content.weapons.empty());
    w.room.addEnemy("muneco", d.dummyType, 5, 1);
    // Ten frames on, the foe must still be there and alive although its type is not in the world's
    // own table.
    w.step(Keys{}, 10);
    ASSERT_EQ(w.room.enemies.size(), 1u);
    EXPECT_FALSE(w.room.enemies[0].dead);
}

TEST(SelfTestWorld, FmtPrintsOneDecimal) {
    // The value -2.25 is exactly halfway between two results and goes to the even digit, -2.2,
    // while 0.06 rounds up to 0.1. Large numbers are written out in full and not with an exponent.
    const std::pair<float, const char*> table[] = {
        {80.0f, "80.0"}, {-2.25f, "-2.2"}, {0.06f, "0.1"}, {1e9f, "1000000000.0"}};
    for (const auto& [value, text] : table) EXPECT_EQ(fmt(value), text);
}

TEST(SelfTestWorld, FramesInTruncatesAndRefusesNonsense) {
    // Seconds become frames at 60 per second. Zero, negative values, NaN and infinity give 0,
    // whereas a huge finite value is cut to kMaxCaseFrames, so infinity and 1e30 are treated
    // differently.
    const std::pair<float, int> table[] = {{1.0f, 60},
                                           {0.5f, 30},
                                           {-1.0f, 0},
                                           {0.0f, 0},
                                           {1e30f, kMaxCaseFrames},
                                           {std::numeric_limits<float>::infinity(), 0},
                                           {std::nanf(""), 0}};
    for (const auto& [seconds, frames] : table) EXPECT_EQ(framesIn(seconds), frames) << seconds;
}

TEST(SelfTestSink, ContainsMatchesWholeNamesOnly) {
    EXPECT_FALSE(contains({}, "salto"));
    const std::vector<Room::SoundEvent> events = {{"salto2", 0, 0}, {"golpe", 1, 2}};
    // A longer name that begins with the one asked for is no match, and neither is a shorter one,
    // as the fourth check shows.
    EXPECT_FALSE(contains(events, "salto"));
    EXPECT_TRUE(contains(events, "golpe"));
    EXPECT_FALSE(contains({{"salto", 0, 0}}, "salto2"));
    EXPECT_TRUE(contains({{"salto", 0, 0}}, "salto"));
}

TEST(SelfTestSink, RecordsEveryPlayAndTheLastMusic) {
    RecordingSink sink;
    // Called through the base type, as a user of the interface would, so the test covers the
    // overridden methods and not merely members of the same name.
    SoundSink& output = sink;
    EXPECT_EQ(sink.lastMusic, "");
    output.play("salto", 0.5f, -1.0f);
    output.music("zona1");
    output.play("golpe", 1.0f, 0.25f);
    output.music("jefe");
    ASSERT_EQ(sink.plays.size(), 2u);
    EXPECT_EQ(sink.plays[0].name, "salto");
    EXPECT_EQ(sink.plays[0].volume, 0.5f);
    EXPECT_EQ(sink.plays[0].pan, -1.0f);
    EXPECT_EQ(sink.plays[1].name, "golpe");
    EXPECT_EQ(sink.plays[1].pan, 0.25f);
    // Plays are kept in order with volume and pan, while for music each call replaces the last
    // name: "zona1" is gone.
    EXPECT_EQ(sink.lastMusic, "jefe");
}

TEST(SelfTestTitleDrivers, TitleTypeHandsTheTextOnceAndConfirmsOnce) {
    TitleScene scene;
    Input input;
    scene.open(false);
    // The first step accepts the entry under the cursor and leads to the sign-in page; titleType()
    // needs a page with text fields.
    EXPECT_EQ(titleStep(scene, input, keys({Action::Accept})), 0);
    ASSERT_EQ(scene.page, TitleScene::Page::SignIn);
    const double before = scene.time;
    titleType(scene, input, "Aren");
    // Typing and confirming take exactly three frames of scene time. More would risk repeating the
    // text or the confirmation.
    EXPECT_NEAR(scene.time - before, 3 * kFrame, 1e-9);
    EXPECT_EQ(scene.fields[0], "Aren"); // typed once, nothing rubbed out
    EXPECT_EQ(scene.cursor, 1);         // one confirmation moves one field on
    EXPECT_TRUE(input.held[static_cast<std::size_t>(Action::MenuSelect)]);
    // Held now but not in the frame before, so the confirmation is a fresh press in the last of
    // the three frames and counts once.
    EXPECT_FALSE(input.previous[static_cast<std::size_t>(Action::MenuSelect)]);
}

TEST(SelfTestNotes, NotesContentReplacesTheBookAndAddsTheLevel) {
    GameContent content;
    NoteDef real;
    real.id = "real";
    // The index maps an id to its position in the vector, so the 0 must match the place where the
    // note is added on the next line.
    content.notes.index.emplace("real", 0);
    content.notes.notes.push_back(real);
    testing::internal::CaptureStderr();
    const GameContent copy = notesContent(content);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The notes are replaced, not extended: the note put in above must no longer be found in the
    // copy.
    EXPECT_EQ(copy.notes.find("real"), nullptr);
    ASSERT_EQ(copy.notes.notes.size(), 6u);
    // Position 3 is the fourth of the six test notes; cases that depend on the order of the book
    // build on this.
    EXPECT_EQ(copy.notes.index.at("prueba_glosario"), 3u);
    const NoteDef* order = copy.notes.find("prueba_orden");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->voice, NoteVoice::Order);
    EXPECT_EQ(order->requiere, "prueba_glosario");
    EXPECT_EQ(order->titulo, "Título de prueba_orden");
    EXPECT_EQ(order->firma, "");
    EXPECT_EQ(copy.notes.find("prueba_restos")->firma, "A. Brask, cronista");
    EXPECT_EQ(copy.notes.find("prueba_restos")->paginas.size(), 2u);
    ASSERT_EQ(copy.notes.triggeredBy("caldero:caldero_prueba").size(), 1u);
    const Level* level = copy.findLevel("prueba_notas");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->width, 24);
    ASSERT_EQ(level->notes.size(), 2u);
    // Positions are fixed because the note cases are written for this level: the second note lies
    // at column 11 and the only chest at column 17 of a row 24 wide.
    EXPECT_EQ(level->notes[1].x, 11);
    ASSERT_EQ(level->chests.size(), 1u);
    EXPECT_EQ(level->chests[0].x, 17);
    EXPECT_EQ(content.notes.notes.size(), 1u); // the original is untouched
}

TEST(SelfTestNotes, ExistingNoteLevelIsKept) {
    GameContent content;
    // operator[] creates an otherwise empty level under the id that notesContent() would add. The
    // title shows which of the two survives: the one already there.
    content.levels["prueba_notas"].title = "mía";
    const GameContent copy = notesContent(content);
    EXPECT_EQ(copy.findLevel("prueba_notas")->title, "mía");
}

} // namespace
} // namespace velmor::selftest
