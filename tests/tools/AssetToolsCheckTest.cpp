// The content check: its summary and level lines, the problems gathered from
// every level, the loader's errors, and the shipped folder.
#include "AssetToolsTestSupport.h"
#include "content/GameContent.h"
#include "foundation/TextFile.h"
#include "tools/AssetTools.h"
#include "tools/Reachability.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Canned results for the analysis stage, and how often it ran.
std::vector<ReachReport> gCannedReports;
// File-wide because cannedAnalysis is a free function; SetUp zeroes it for each fixture test, and
// a test that makes several runs has to zero it again before each one.
int gAnalysisRuns = 0;

// Ignores the content, so what a test puts in gCannedReports alone decides the problems found. The
// loader still decides the sprite and enemy counts. The list is returned as a copy and stays in
// place for another run.
std::vector<ReachReport> cannedAnalysis(const GameContent&) {
    ++gAnalysisRuns;
    return gCannedReports;
}

// The art of a small folder plus a few tables the check counts, standing in
// for the whole loader, which needs a complete game.
bool smallLoader(const fs::path& root, GameContent& content, std::vector<std::string>& errors) {
    // A failed art load leaves its messages in errors and adds no tables.
    if (!loadAssetSet(root, content.assets, errors)) return false;
    content.enemies.emplace("babosa", EnemyType{});
    content.enemies.emplace("murcielago", EnemyType{});
    // Only the id is filled in: the analysis is canned, so the levels merely have to be there to
    // be counted.
    for (const char* id : {"1-1", "1-2", "10-1"}) {
        Level level;
        level.id = id;
        content.levels.emplace(id, level);
    }
    return true;
}

// Fields not set here keep ReachReport's defaults, and the expected "0/0" lines without abilities
// rely on those. With no problems given, the level counts as fully reachable.
ReachReport reportOf(std::string id, Lines problems = {}) {
    ReachReport r;
    r.level = std::move(id);
    r.problems = std::move(problems);
    return r;
}

// Runs the real check with its two stages swapped for test ones. GoogleTest builds a new fixture
// object per test, so captured starts anew by itself, while the globals outlive a test and must be
// reset in SetUp.
class AssetCheck : public ::testing::Test {
protected:
    void SetUp() override {
        gCannedReports.clear();
        gAnalysisRuns = 0;
    }
    // Returns the check's exit code; what it prints ends up in captured.
    int check(const fs::path& folder, ContentLoader load) {
        return runAssetCheck(folder, CheckStages{load, cannedAnalysis}, captured.streams());
    }
    test::CapturedStreams captured;
};

// The first report has a different total for each kind (2, 1, 3 and 4), so a count printed under
// the wrong label shows.
TEST_F(AssetCheck, CleanContentPrintsCountsLevelLinesAndOk) {
    const fs::path folder = test::writeSmallArt("arte");
    ReachReport first = reportOf("1-1");
    first.positions = 312;
    first.chestsReached = 2;
    first.chestsTotal = 2;
    first.secretsReached = 1;
    first.secretsTotal = 1;
    first.notesReached = 3;
    first.notesTotal = 3;
    first.doorsReached = 4;
    first.doorsTotal = 4;
    first.paso = true;
    gCannedReports = {first, reportOf("1-2"), reportOf("10-1")};

    EXPECT_EQ(check(folder, smallLoader), 0);
    // 3 colours; sprites fuego and roca; one variant; 3 animations (the
    // variant adds none); 2 enemy types; 3 levels.
    EXPECT_EQ(captured.out(),
              "Contenido: 3 colores, 2 sprites, 1 variantes, 3 animaciones, 2 tipos de enemigo, 3 niveles\n"
              "  1-1     312 posiciones; cofres 2/2, secretos 1/1, notas 3/3, puertas 4/4 (con Paso)\n"
              "  1-2       0 posiciones; cofres 0/0, secretos 0/0, notas 0/0, puertas 0/0\n"
              "  10-1      0 posiciones; cofres 0/0, secretos 0/0, notas 0/0, puertas 0/0\n"
              "OK: todo el contenido es válido y todo se puede alcanzar\n");
    EXPECT_EQ(captured.err(), "");
    // One call analyses the whole content; it is not repeated per level.
    EXPECT_EQ(gAnalysisRuns, 1);
}

// Calls reachLine directly. The id is padded on the right to six characters, then come a space and
// the count right-aligned to four: "2-1" and 7 stand seven spaces apart (3 + 1 + 3). Longer values
// are never cut, they push the rest of the line to the right.
TEST(AssetCheckLine, AbilitiesAndWidths) {
    struct Case {
        const char* name;
        const char* id;
        int positions;
        bool impulso, paso, arpon;
        const char* expected;
    };
    const Case cases[] = {
        {"no ability: ends at the doors", "2-1", 7, false, false, false,
         "  2-1       7 posiciones; cofres 1/2, secretos 0/3, notas 4/5, puertas 6/6\n"},
        {"one", "2-1", 7, true, false, false,
         "  2-1       7 posiciones; cofres 1/2, secretos 0/3, notas 4/5, puertas 6/6 (con Impulso)\n"},
        {"two joined by y", "2-1", 7, true, false, true,
         "  2-1       7 posiciones; cofres 1/2, secretos 0/3, notas 4/5, puertas 6/6 (con Impulso y "
         "Arpón)\n"},
        {"paso and arpon", "2-1", 7, false, true, true,
         "  2-1       7 posiciones; cofres 1/2, secretos 0/3, notas 4/5, puertas 6/6 (con Paso y Arpón)\n"},
        {"three: comma then y", "2-1", 7, true, true, true,
         "  2-1       7 posiciones; cofres 1/2, secretos 0/3, notas 4/5, puertas 6/6 (con Impulso, Paso y "
         "Arpón)\n"},
        {"a long id widens the line", "prueba-larga", 7, false, false, false,
         "  prueba-larga    7 posiciones; cofres 1/2, secretos 0/3, notas 4/5, puertas 6/6\n"},
        {"a count past four digits widens it too", "9-9", 123456, false, false, false,
         "  9-9    123456 posiciones; cofres 1/2, secretos 0/3, notas 4/5, puertas 6/6\n"},
    };
    for (const Case& c : cases) {
        ReachReport r = reportOf(c.id);
        r.positions = c.positions;
        // Reached and total differ for chests, secrets and notes, so swapping the two numbers of a
        // pair would change the line.
        r.chestsReached = 1;
        r.chestsTotal = 2;
        r.secretsReached = 0;
        r.secretsTotal = 3;
        r.notesReached = 4;
        r.notesTotal = 5;
        r.doorsReached = 6;
        r.doorsTotal = 6;
        r.impulso = c.impulso;
        r.paso = c.paso;
        r.arpon = c.arpon;
        EXPECT_EQ(reachLine(r), c.expected) << c.name;
    }
}

// The content loads here, so the exit code of 1 comes from the reports' problems alone.
TEST_F(AssetCheck, ProblemsOfEveryLevelFollowAllLevelLines) {
    const fs::path folder = test::writeSmallArt("arte");
    // Two problems, none, then one: the closing total must be 3, the number of problems, and not
    // 2, the number of levels that have some.
    gCannedReports = {reportOf("1-1", {"levels/1-1.lvl: el cofre de (3, 7) no se alcanza",
                                       "levels/1-1.lvl: la nota 'n1' de (-1, 0) no se alcanza"}),
                      reportOf("1-2"),
                      reportOf("10-1", {"levels/10-1.lvl: el secreto que empieza en (5, 5) no se alcanza"})};

    EXPECT_EQ(check(folder, smallLoader), 1);
    const Lines out = test::lines(captured.out());
    // An ASSERT because the lines below index up to out[3]; a shorter output has to end the test
    // here.
    ASSERT_EQ(out.size(), 4u) << captured.out(); // counts and three level lines, no OK
    EXPECT_TRUE(out[0].starts_with("Contenido: "));
    EXPECT_TRUE(out[1].starts_with("  1-1 "));
    EXPECT_TRUE(out[3].starts_with("  10-1 "));
    // Problems go to the error stream in the order of the reports, with the total after the last
    // one.
    EXPECT_EQ(captured.err(), "levels/1-1.lvl: el cofre de (3, 7) no se alcanza\n"
                              "levels/1-1.lvl: la nota 'n1' de (-1, 0) no se alcanza\n"
                              "levels/10-1.lvl: el secreto que empieza en (5, 5) no se alcanza\n"
                              "3 error(es) en " +
                                  pathToUtf8(folder) + "\n");
}

// SetUp left gCannedReports empty, so the analysis returns no reports, and that must not be taken
// for a failure.
TEST_F(AssetCheck, NoLevelsIsStillClean) {
    const fs::path folder = test::writeSmallArt("arte");
    // Fills in the art only, which leaves the enemy and level tables empty and their counts at 0.
    auto artOnly = [](const fs::path& root, GameContent& content, std::vector<std::string>& errors) {
        return loadAssetSet(root, content.assets, errors);
    };
    EXPECT_EQ(check(folder, artOnly), 0);
    EXPECT_EQ(captured.out(),
              "Contenido: 3 colores, 2 sprites, 1 variantes, 3 animaciones, 0 tipos de enemigo, 0 niveles\n"
              "OK: todo el contenido es válido y todo se puede alcanzar\n");
}

// What loadGameContent itself reports for the folder, to hold the check to.
Lines loaderLines(const fs::path& folder) {
    // The EXPECT does not stop the test: should the folder load after all, the list comes back
    // empty and the caller's ASSERT catches it.
    GameContent content;
    Lines errors;
    EXPECT_FALSE(loadGameContent(folder, content, errors));
    return errors;
}

// The check must pass on the loader's own messages unchanged, add the total, and leave without
// running the analysis.
TEST_F(AssetCheck, LoadErrorsStopBeforeAnythingIsPrinted) {
    struct Case {
        const char* name;
        const char* brokenFile; // relative to a copy of the shipped folder; empty: an empty folder
        const char* text;
        const char* expectedPiece; // some line must hold it
    };
    const Case cases[] = {
        {"an empty folder", "", "", "palette.pal: no se pudo abrir el archivo"},
        {"a data file with a line that is no entry", "data/jugador.cfg", "esto no es una entrada\n",
         "data/jugador.cfg:1:"},
        {"a palette line that is no colour", "palette.pal", "K 14101c\nQ verde\n", "palette.pal:2:"},
    };
    for (const Case& c : cases) {
        // tempDir() gives the same folder throughout one test, so each case needs a subfolder of
        // its own.
        const fs::path folder = test::tempDir() / c.name;
        fs::create_directories(folder);
        // An empty name leaves the folder empty. Otherwise the shipped files are copied first, so
        // that the damage is done to the copy.
        if (*c.brokenFile) {
            fs::copy(fs::canonical(test::assetsDir()), folder, fs::copy_options::recursive);
            test::writeFile(fs::path(c.name) / c.brokenFile, c.text);
        }
        test::CapturedStreams streams;
        // SetUp runs once per test, not once per case.
        gAnalysisRuns = 0;
        EXPECT_EQ(runAssetCheck(folder, CheckStages{loadGameContent, cannedAnalysis}, streams.streams()), 1)
            << c.name;
        EXPECT_EQ(streams.out(), "") << c.name;
        EXPECT_EQ(gAnalysisRuns, 0) << c.name;

        Lines expected = loaderLines(folder);
        ASSERT_FALSE(expected.empty()) << c.name;
        bool named = false;
        // The damage may cause further errors, so the piece may be in any line.
        for (const std::string& line : expected) named = named || line.find(c.expectedPiece) != std::string::npos;
        EXPECT_TRUE(named) << c.name << ": no line holds " << c.expectedPiece;
        // The total is worked out before the line is appended, so it counts the loader's lines
        // only.
        expected.push_back(std::to_string(expected.size()) + " error(es) en " + pathToUtf8(folder));
        EXPECT_EQ(test::lines(streams.err()), expected) << c.name;
    }
}

// Reports for every level with nothing to say, standing in for the analysis
// of the shipped folder: the tests of the shipped levels analyse each level
// on its own, one test per level, so that none of them runs for minutes.
std::vector<ReachReport> cleanReports(const GameContent& content) {
    std::vector<ReachReport> reports;
    // Keeps the order of content.levels, which the test below follows when it matches lines to
    // ids.
    for (const auto& [id, level] : content.levels) reports.push_back(reportOf(id));
    return reports;
}

// The shipped folder through the check's real loader: it loads whole, the
// counts line names what it holds, and every level gets its line.
TEST(AssetCheckShipped, ShippedContentLoadsWholeForTheCheck) {
    test::CapturedStreams captured;
    const fs::path folder = fs::canonical(test::assetsDir());
    const int code = runAssetCheck(folder, CheckStages{loadGameContent, cleanReports}, captured.streams());
    const Lines out = test::lines(captured.out());
    EXPECT_EQ(test::lines(captured.err()), Lines{});
    EXPECT_EQ(code, 0);

    // A second load gives the ids and the count to compare with, independent of what the check
    // printed.
    GameContent content;
    std::vector<std::string> errors;
    ASSERT_TRUE(loadGameContent(folder, content, errors));
    // One line per level plus the counts line and the closing OK: 3 levels would make 5 lines. The
    // ASSERT also guards the indexing below.
    ASSERT_EQ(out.size(), content.levels.size() + 2) << captured.out();
    EXPECT_TRUE(out[0].starts_with("Contenido: ")) << out[0];
    // The space in front of the number keeps "12 niveles" from passing for "2 niveles".
    EXPECT_TRUE(out[0].ends_with(" " + std::to_string(content.levels.size()) + " niveles")) << out[0];
    std::size_t i = 1;
    for (const auto& [id, level] : content.levels) {
        // The space after the id keeps a line for "1-10" from passing for "1-1".
        EXPECT_TRUE(out[i].starts_with("  " + id + " ")) << out[i];
        ++i;
    }
    EXPECT_EQ(out.back(), "OK: todo el contenido es válido y todo se puede alcanzar");
}

} // namespace
} // namespace velmor
