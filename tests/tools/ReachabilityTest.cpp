// The reachability analysis over tiny levels drawn as text and over the
// shipped levels: the first zones whole, and the places of deeper ones that a
// later tool opens. The simulated player is the real one, so these cases hold
// with the shipped tunings.
#include "tools/Reachability.h"

#include "content/CombatTuning.h"
#include "content/GameContent.h"
#include "content/Items.h"
#include "content/MagicTuning.h"
#include "content/PlayerTuning.h"
#include "content/ProgressionTuning.h"
#include "foundation/TextFile.h"
#include "level/LevelFile.h"
#include "support/ShippedReach.h"
#include "support/TestSupport.h"
#include "tools/AssetToolsTestSupport.h"

#include <algorithm>
#include <array>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// The shipped data the analysis reads: the tunings and weapons, and the
// levels of the first three zones. The whole folder is used when it loads;
// while other parts of it are still being filled in, the data files and those
// levels are read on their own.
const GameContent& shipped() {
    static const GameContent content = [] {
        GameContent c;
        Lines errors;
        if (loadGameContent(test::assetsDir(), c, errors)) return c;
        errors.clear();
        const auto data = test::assetsDir() / "data";
        loadPlayerTuning(data / "jugador.cfg", "data/jugador.cfg", c.playerTuning, errors);
        loadCombatTuning(data / "combate.cfg", "data/combate.cfg", c.combatTuning, errors);
        loadProgressionTuning(data / "progresion.cfg", "data/progresion.cfg", c.progressionTuning, errors);
        loadMagicTuning(data / "magia.cfg", "data/magia.cfg", c.magicTuning, errors);
        loadWeapons(data / "armas.cfg", "data/armas.cfg", c.weapons, errors);
        for (const char* id : {"1-1", "1-2", "1-3", "2-1", "2-2", "2-3", "3-1", "3-2", "3-3", "3-4"}) {
            const std::string name = std::string("levels/") + id + ".lvl";
            Lines text;
            std::string error;
            if (!readLines(test::assetsDir() / name, text, error)) {
                errors.push_back(error);
                continue;
            }
            Level level;
            if (parseLevel(text, name, SpriteLookup::any(), level, errors)) c.levels.emplace(level.id, level);
        }
        for (const std::string& e : errors) ADD_FAILURE() << e;
        return c;
    }();
    return content;
}

// A level from a header and map rows, with a fixed legend:
// '#' solid, '^' spikes, '?' false wall, 'R' grate of group 1, 'L' lever of
// group 1, 'J' spawn "jugador", 'K' spawn "otro", 'c' chest, 'D' door to 1-2,
// 'n' note "naufrago_brask", 'B' breakable wall, 'S' one only the quake breaks,
// 'o' a harpoon ring.
Level makeLevel(const Lines& header, const Lines& rows) {
    Lines text{"level prueba \"Prueba\"", "zone 1"};
    text.insert(text.end(), header.begin(), header.end());
    text.push_back("size " + std::to_string(rows.at(0).size()) + "x" + std::to_string(rows.size()));
    for (const char* line :
         {"legend", "# = tile:raices_tierra solido", "^ = tile:raices_espinas danio",
          "? = tile:raices_tierra falso", "R = tile:celdas_reja solido reja=1",
          "B = tile:raices_rompible rompible", "S = tile:raices_rompible rompible sismo",
          "o = tile:anilla anilla", "L = trampa:palanca grupo=1", "J = spawn:jugador", "K = spawn:otro",
          "c = chest xp=5", "D = door:1-2:entrada", "n = nota:naufrago_brask", "end", "map"})
        text.push_back(line);
    text.insert(text.end(), rows.begin(), rows.end());
    text.push_back("end");
    Level level;
    Lines errors;
    EXPECT_TRUE(parseLevel(text, "prueba", SpriteLookup::any(), level, errors));
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return level;
}

// A ledge `rise` rows above the floor, with a chest on it.
Lines ledge(int rise) {
    Lines rows(12, "#..............#");
    rows[11] = "################";
    for (int r = 0; r < rise; ++r) rows[static_cast<std::size_t>(10 - r)] = "#..........#####";
    rows[static_cast<std::size_t>(10 - rise)] = "#...........c..#";
    rows[10][2] = 'J';
    return rows;
}

TEST(Reachability, CellText) {
    EXPECT_EQ(at(3, 7), "(3, 7)");
    EXPECT_EQ(at(-1, 0), "(-1, 0)");
}

TEST(Reachability, ManeuverList) {
    const std::vector<Maneuver> plain = buildManeuvers(false, false, false);
    ASSERT_EQ(plain.size(), 47u);
    auto holds = [](const Step& s, std::initializer_list<Action> actions) {
        std::array<bool, kActionCount> expected{};
        for (Action a : actions) expected[static_cast<std::size_t>(a)] = true;
        return s.actions == expected;
    };
    ASSERT_EQ(plain[0].size(), 1u);
    EXPECT_TRUE(holds(plain[0][0], {Action::Left}));
    EXPECT_EQ(plain[0][0].frames, 90);
    ASSERT_EQ(plain[1].size(), 4u); // run-up of 0 frames is kept and skipped
    EXPECT_TRUE(holds(plain[1][1], {Action::Left, Action::Jump}));
    EXPECT_EQ(plain[1][1].frames, 8);
    EXPECT_TRUE(holds(plain[1][3], {Action::Left}));
    EXPECT_EQ(plain[1][3].frames, 60);
    EXPECT_TRUE(holds(plain[22][0], {Action::Right}));
    EXPECT_EQ(plain[22][0].frames, 90);

    struct Case {
        bool impulso, paso, hook;
        std::size_t count;
    };
    for (const Case& c :
         {Case{true, false, false, 101}, Case{false, false, true, 52}, Case{false, true, false, 73},
          Case{true, true, false, 151}, Case{true, true, true, 156}})
        EXPECT_EQ(buildManeuvers(c.impulso, c.paso, c.hook).size(), c.count) << c.impulso << c.paso << c.hook;

    const Maneuver last = buildManeuvers(true, true, true).back();
    ASSERT_EQ(last.size(), 6u);
    const int frames[] = {14, 30, 20, 20, 1, 60};
    for (std::size_t i = 0; i < last.size(); ++i) EXPECT_EQ(last[i].frames, frames[i]) << i;
    EXPECT_TRUE(holds(last[4], {Action::Right, Action::WindStep}));
    EXPECT_TRUE(holds(last[3], {Action::Right, Action::Jump}));
}

// The input of each frame, in order.
using Frames = std::vector<std::array<bool, kActionCount>>;

Frames framesOf(const Maneuver& maneuver) {
    Frames out;
    for (const Step& step : maneuver) out.insert(out.end(), static_cast<std::size_t>(step.frames), step.actions);
    return out;
}

// Every path from the root to a leaf, and whether two siblings ever begin alike.
void treePaths(const ManeuverTree& tree, int node, Frames path, std::vector<Frames>& paths, bool& twins) {
    const ManeuverTree::Node& here = tree.nodes[static_cast<std::size_t>(node)];
    path.insert(path.end(), static_cast<std::size_t>(here.step.frames), here.step.actions);
    if (here.children.empty()) paths.push_back(path);
    for (int a : here.children)
        for (int b : here.children)
            twins = twins || (a != b && tree.nodes[static_cast<std::size_t>(a)].step.actions ==
                                            tree.nodes[static_cast<std::size_t>(b)].step.actions);
    for (int child : here.children) treePaths(tree, child, path, paths, twins);
}

// The shared-prefix tree plays exactly the maneuvers: each one is a path from
// the root, each leaf ends one, and no two siblings start with the same input.
TEST(Reachability, ManeuverTreePlaysEveryManeuverOnce) {
    for (const auto& [impulso, paso, hook] : {std::tuple{false, false, false}, std::tuple{true, false, false},
                                              std::tuple{true, true, true}}) {
        const std::vector<Maneuver> list = buildManeuvers(impulso, paso, hook);
        const ManeuverTree tree = buildManeuverTree(list);
        std::vector<Frames> paths;
        bool twins = false;
        treePaths(tree, 0, {}, paths, twins);
        EXPECT_FALSE(twins);
        std::size_t frames = 0;
        for (const ManeuverTree::Node& node : tree.nodes) frames += static_cast<std::size_t>(node.step.frames);
        std::size_t listed = 0;
        for (const Maneuver& m : list) {
            const Frames want = framesOf(m);
            listed += want.size();
            const bool played = std::any_of(paths.begin(), paths.end(), [&](const Frames& path) {
                return path.size() >= want.size() && std::equal(want.begin(), want.end(), path.begin());
            });
            EXPECT_TRUE(played) << "a maneuver of " << want.size() << " frames is not in the tree";
        }
        for (const Frames& path : paths)
            EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const Maneuver& m) { return framesOf(m) == path; }))
                << "a leaf of " << path.size() << " frames ends no maneuver";
        EXPECT_LT(frames, listed) << "nothing is shared";
    }
}

// What the explorer reaches depends on jump height and the granted abilities.
TEST(Reachability, ChestsOnLedgesAndAcrossPits) {
    const Lines pit = {
        "#..............#", "#..............#", "#..............#", "#..............#",
        "#.J.......c....#", "###.....########", "###^^^^^########", "################",
    };
    struct Case {
        const char* name;
        Lines header;
        Lines rows;
        int reached;
    };
    const Case cases[] = {
        {"3-row ledge", {}, ledge(3), 1},
        {"4-row ledge without air jump", {}, ledge(4), 0},
        {"4-row ledge with air jump", {"habilidades impulso"}, ledge(4), 1},
        {"5-cell pit without wind step", {}, pit, 0},
        {"5-cell pit with wind step", {"habilidades paso"}, pit, 1},
    };
    for (const Case& c : cases) {
        const Level level = makeLevel(c.header, c.rows);
        const ReachReport r = analyzeReachability(shipped(), level);
        EXPECT_EQ(r.chestsTotal, 1) << c.name;
        EXPECT_EQ(r.chestsReached, c.reached) << c.name;
        EXPECT_GT(r.positions, 0) << c.name;
        if (c.reached == 0) {
            EXPECT_EQ(r.problems, Lines{"prueba: el cofre de " + at(level.chests[0].x, level.chests[0].y) +
                                        " no se alcanza"})
                << c.name;
        } else {
            EXPECT_EQ(r.problems, Lines{}) << c.name;
        }
    }
}

TEST(Reachability, DoorsNotesAndSecrets) {
    // The door and the note sit on the floor; the secret lies behind a false
    // wall the player walks through; a second secret is sealed in rock.
    const Lines rows = {
        "################", "#..............#", "#..............#", "#..#####.......#",
        "#..#???#.......#", "#J.n..??D.....K#", "################",
    };
    const Level level = makeLevel({}, rows);
    const ReachReport r = analyzeReachability(shipped(), level);
    EXPECT_EQ(r.level, "prueba");
    EXPECT_EQ(r.doorsTotal, 1);
    EXPECT_EQ(r.doorsReached, 1);
    EXPECT_EQ(r.notesTotal, 1);
    EXPECT_EQ(r.notesReached, 1);
    EXPECT_EQ(r.secretsTotal, 1);
    EXPECT_EQ(r.secretsReached, 1);
    EXPECT_EQ(r.problems, Lines{});

    const Lines sealed = {
        "################", "#.......####...#", "#.......#??#...#",
        "#.......####...#", "#J.........D...#", "################",
    };
    const ReachReport s = analyzeReachability(shipped(), makeLevel({}, sealed));
    EXPECT_EQ(s.secretsTotal, 1);
    EXPECT_EQ(s.secretsReached, 0);
    EXPECT_EQ(s.doorsReached, 1);
    EXPECT_EQ(s.problems, Lines{"prueba: el secreto que empieza en (9, 2) no se alcanza"});
}

TEST(Reachability, SpawnsThatCannotReachADoor) {
    // "otro" is walled in; the door is only reachable from "jugador".
    const Lines rows = {
        "################",
        "#..............#",
        "#J...D....#.K..#",
        "################",
    };
    const Lines walled = {
        "################",
        "#.........#....#",
        "#J...D....#.K..#",
        "################",
    };
    const ReachReport r = analyzeReachability(shipped(), makeLevel({}, walled));
    EXPECT_EQ(r.doorsReached, 1);
    EXPECT_EQ(
        r.problems,
        Lines{"prueba: desde el spawn 'otro' no se llega a la puerta de (5, 2) (a 1-2) sin hacerse daño"});
    EXPECT_EQ(analyzeReachability(shipped(), makeLevel({}, rows)).problems, Lines{});

    // Without spawns nothing is reached and everything gets its line.
    Level empty = makeLevel({}, rows);
    empty.spawns.clear();
    empty.chests.push_back(Chest{});
    empty.chests.back().x = -1;
    const ReachReport e = analyzeReachability(shipped(), empty);
    EXPECT_EQ(e.positions, 0);
    EXPECT_EQ(e.problems, (Lines{"prueba: el cofre de (-1, 0) no se alcanza",
                                 "prueba: la puerta de (5, 2) (a 1-2) no se alcanza"}));
}

TEST(Reachability, GratesOpenWhenTheirLeverIsReached) {
    // The chest is behind a grate; the lever is either on the open side or
    // locked behind the grate itself.
    const Lines reachable = {
        "################", "#........R.....#", "#........R.....#", "#J.L.....R..c..#", "################",
    };
    const Lines locked = {
        "################", "#........R.....#", "#........R.....#", "#J.......R.Lc..#", "################",
    };
    const ReachReport open = analyzeReachability(shipped(), makeLevel({}, reachable));
    EXPECT_EQ(open.chestsReached, 1);
    EXPECT_EQ(open.problems, Lines{});
    const ReachReport shut = analyzeReachability(shipped(), makeLevel({}, locked));
    EXPECT_EQ(shut.chestsReached, 0);
    EXPECT_EQ(shut.problems, Lines{"prueba: el cofre de (12, 3) no se alcanza"});
}

// A door behind a wall: plain breakable walls never block the search; a
// quake-only one blocks it unless the level grants the quake, and even then
// the pass without optional equipment reports the door. Rock blocks it in
// every pass, and without rings or quake walls there is no pass without.
TEST(Reachability, BreakableWallsAndTheQuake) {
    const std::string bare =
        "prueba: sin el Arpón, desde 'jugador' no se llega a la puerta de (12, 3) (el Arpón y el "
        "Cetro son opcionales: se ganan en su propio piso)";
    struct Case {
        const char* name;
        Lines header;
        char wall;
        int doorsReached;
        Lines problems;
    };
    const Case cases[] = {
        {"plain wall", {}, 'B', 1, {}},
        {"plain wall, quake granted", {"habilidades sismo"}, 'B', 1, {}},
        {"quake wall",
         {},
         'S',
         0,
         {"prueba: desde el spawn 'jugador' no se llega a la puerta de (12, 3) (a 1-2) sin hacerse daño",
          "prueba: la puerta de (12, 3) (a 1-2) no se alcanza"}},
        {"quake wall, quake granted", {"habilidades sismo"}, 'S', 1, {bare}},
        // No ring and no quake wall: the harpoon changes nothing, so only the main pass speaks.
        {"rock, harpoon granted",
         {"habilidades arpon"},
         '#',
         0,
         {"prueba: desde el spawn 'jugador' no se llega a la puerta de (12, 3) (a 1-2) sin hacerse daño",
          "prueba: la puerta de (12, 3) (a 1-2) no se alcanza"}},
    };
    for (const Case& c : cases) {
        Lines rows = {"################", "#.........W....#", "#.........W....#", "#J........W.D..#",
                      "################"};
        for (std::string& row : rows) std::replace(row.begin(), row.end(), 'W', c.wall);
        const ReachReport r = analyzeReachability(shipped(), makeLevel(c.header, rows));
        EXPECT_EQ(r.doorsReached, c.doorsReached) << c.name;
        EXPECT_EQ(r.problems, c.problems) << c.name;
    }
}

void expectSameReport(const ReachReport& a, const ReachReport& b) {
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.positions, b.positions) << a.level;
    EXPECT_EQ(std::tie(a.chestsTotal, a.chestsReached, a.doorsTotal, a.doorsReached, a.secretsTotal,
                       a.secretsReached, a.notesTotal, a.notesReached),
              std::tie(b.chestsTotal, b.chestsReached, b.doorsTotal, b.doorsReached, b.secretsTotal,
                       b.secretsReached, b.notesTotal, b.notesReached))
        << a.level;
    EXPECT_EQ(std::tie(a.impulso, a.paso, a.arpon), std::tie(b.impulso, b.paso, b.arpon)) << a.level;
    EXPECT_EQ(a.problems, b.problems) << a.level;
}

// The fixture of the pits: a room with a door, and beside it a pit `depth`
// rows deep over `bottom`, under a harpoon ring when `ring`.
Lines pit(int depth, char bottom, bool ring) {
    Lines rows = {"################", "#..............#", "#..............#", "#..............#",
                  "#J...D.........#"};
    if (ring) rows[4][9] = 'o';
    for (int r = 0; r < depth; ++r) rows.push_back("#######......###");
    rows.back() = std::string("#######") + std::string(6, bottom) + "###";
    rows.push_back("################");
    return rows;
}

const char* const kDeepPit = "desde (7, 11) no se vuelve a ninguna puerta (6 casillas sin salida)";

// A pit beside the door: Aren walks in, and must be able to get out again or
// at least die there; a pit left only by the harpoon is a trap for whoever
// comes before it, so the pass without it names the pit. None of this is a
// problem line of the report: the check reports what cannot be reached.
TEST(Reachability, PitsAPlayerCannotLeave) {
    struct Case {
        const char* name;
        Lines header;
        Lines rows;
        Lines stranded;
    };
    const Case cases[] = {
        {"shallow pit, climbed out of", {}, pit(3, '.', false), {}},
        {"deep pit", {}, pit(7, '.', false), {std::string("prueba: ") + kDeepPit}},
        {"deep pit, impulse granted: still too deep",
         {"habilidades impulso"},
         pit(9, '.', false),
         {"prueba: desde (7, 13) no se vuelve a ninguna puerta (6 casillas sin salida)"}},
        {"deep pit over spikes: dying sends Aren back", {}, pit(7, '^', false), {}},
        {"deep pit under a ring, harpoon granted",
         {"habilidades arpon"},
         pit(7, '.', true),
         {std::string("prueba: sin el Arpón ni el Cetro, ") + kDeepPit}},
    };
    for (const Case& c : cases) {
        const Level level = makeLevel(c.header, c.rows);
        const ReachAndStranded r = analyzeWithStranded(shipped(), level);
        EXPECT_EQ(r.report.doorsReached, 1) << c.name;
        EXPECT_EQ(r.report.problems, Lines{}) << c.name;
        EXPECT_EQ(r.stranded, c.stranded) << c.name;
        expectSameReport(analyzeReachability(shipped(), level), r.report);
    }
}

// The content check over a level with a pit no one leaves: the level line
// and OK, nothing on the error stream, exit code 0.
GameContent gPitContent;

bool loadPitContent(const std::filesystem::path&, GameContent& content, Lines&) {
    content = gPitContent;
    return true;
}

TEST(Reachability, TheCheckSaysNothingOfAPit) {
    gPitContent = shipped();
    gPitContent.levels.clear();
    Level level = makeLevel({}, pit(7, '.', false));
    level.id = "1-1";
    gPitContent.levels.emplace(level.id, level);
    const ReachAndStranded analysed = analyzeAllLevelsWithStranded(gPitContent).at(0);
    ASSERT_EQ(analysed.stranded, Lines{std::string("prueba: ") + kDeepPit});

    test::CapturedStreams streams;
    const int code =
        runAssetCheck(test::tempDir(), CheckStages{loadPitContent, analyzeAllLevels}, streams.streams());
    EXPECT_EQ(streams.err(), "");
    EXPECT_EQ(code, 0);
    const Lines out = test::lines(streams.out());
    ASSERT_EQ(out.size(), 3u) << streams.out();
    EXPECT_EQ(out[1] + "\n", reachLine(analysed.report));
    EXPECT_TRUE(out[1].ends_with(" posiciones; cofres 0/0, secretos 0/0, notas 0/0, puertas 1/1")) << out[1];
    EXPECT_EQ(out[2], "OK: todo el contenido es válido y todo se puede alcanzar");
    gPitContent = GameContent{};
}

// Small levels with different outcomes, analysed on the worker threads and
// one by one: every slot holds its own level's report.
TEST(Reachability, SameReportsOnOneAndManyThreads) {
    GameContent content = shipped();
    content.levels.clear();
    const std::vector<std::pair<Lines, Lines>> levels = {
        {{}, ledge(3)},
        {{}, ledge(4)},
        {{"habilidades impulso"}, ledge(4)},
        {{"habilidades paso"}, ledge(5)},
        {{}, ledge(1)},
        {{}, ledge(2)},
        {{"habilidades impulso paso"}, ledge(6)},
    };
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Level level = makeLevel(levels[i].first, levels[i].second);
        level.id = "p" + std::to_string(i);
        content.levels.emplace(level.id, level);
    }
    const std::vector<ReachReport> many = analyzeAllLevels(content);
    ASSERT_EQ(many.size(), content.levels.size());
    std::size_t i = 0;
    for (const auto& entry : content.levels)
        expectSameReport(many[i++], analyzeReachability(content, entry.second));

    GameContent single = content;
    single.levels.erase(std::next(single.levels.begin()), single.levels.end());
    const std::vector<ReachReport> one = analyzeAllLevels(single);
    ASSERT_EQ(one.size(), 1u);
    expectSameReport(one[0], many[0]);

    single.levels.clear();
    EXPECT_TRUE(analyzeAllLevels(single).empty());
}

// Places of the shipped levels that only a tool won later opens. The header
// grants the tool, so the check proves the chest reached with it and every
// door reached without it; the same level with that grant taken away leaves
// exactly that chest behind, or the place would be no reason to come back.
struct Nook {
    const char* level;
    bool Level::*grant;
    int x;
    int y;
};

class ShippedNooks : public ::testing::TestWithParam<Nook> {};

TEST_P(ShippedNooks, OpenOnlyWithTheirTool) {
    const Nook& c = GetParam();
    const Level* level = test::shippedContent().findLevel(c.level);
    ASSERT_NE(level, nullptr) << c.level;
    ASSERT_TRUE(level->*c.grant) << c.level << " does not grant its tool";
    const ReachReport& granted = test::shippedReach(c.level).report;
    EXPECT_EQ(granted.problems, Lines{}) << c.level;
    EXPECT_EQ(granted.chestsReached, granted.chestsTotal) << c.level;

    Level without = *level;
    without.*c.grant = false;
    const ReachReport withheld = analyzeReachability(test::shippedContent(), without);
    EXPECT_EQ(withheld.problems, Lines{level->source + ": el cofre de " + at(c.x, c.y) + " no se alcanza"})
        << c.level;
    EXPECT_EQ(withheld.doorsReached, withheld.doorsTotal) << c.level;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedNooks,
    ::testing::Values(
        Nook{"4-3", &Level::arpon, 89, 2},   // attic over the weapons hall, from the archer's slab
        Nook{"5-1", &Level::arpon, 101, 3},  // chimney over the exit room, from the hanging grate
        Nook{"7-4", &Level::sismo, 91, 18}), // sealed brood under the antechamber; its ring chest stays
    [](const ::testing::TestParamInfo<Nook>& info) { return test::levelTestName(info.param.level); });

// What the content check asks of one level, and more: every chest, note,
// door and secret is reached, every door from every spawn; a level where no
// boss fights hides at least one secret; and no place Aren can get to is one
// he can never leave, which the check does not look for.
void expectReachableAndLeadingBack(const GameContent& content, const Level& level,
                                   const ReachAndStranded& analysed) {
    const ReachReport& r = analysed.report;
    EXPECT_EQ(r.problems, Lines{});
    EXPECT_EQ(r.chestsReached, r.chestsTotal);
    EXPECT_EQ(r.doorsReached, r.doorsTotal);
    EXPECT_EQ(r.notesReached, r.notesTotal);
    EXPECT_EQ(r.secretsReached, r.secretsTotal);
    EXPECT_GT(r.positions, 0);
    const bool bossLevel = std::any_of(level.enemies.begin(), level.enemies.end(), [&](const Placement& p) {
        const auto type = content.enemies.find(p.sprite);
        return type != content.enemies.end() && !type->second.nombre_jefe.empty();
    });
    if (!bossLevel) {
        EXPECT_GT(r.secretsTotal, 0) << "a level without a boss hides a secret";
    }
    test::expectNoStrandedPlaces(analysed);
}

class ShippedLevelReach : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevelReach, EverythingIsReachedAndEveryPlaceLeadsBack) {
    const Level* level = test::shippedContent().findLevel(GetParam());
    ASSERT_NE(level, nullptr) << GetParam();
    expectReachableAndLeadingBack(test::shippedContent(), *level, test::shippedReach(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelReach, ::testing::ValuesIn(test::shippedLevelIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return test::levelTestName(info.param);
                         });

// The same test over a small level with a pit no one leaves fails, naming
// the pit as the analysis does.
TEST(ShippedLevelReachFixture, APitNoOneLeavesFailsWithItsLine) {
    Lines rows = pit(7, '.', false);
    rows[4][3] = '?'; // a secret on the way to the door, so that the pit is all the test finds
    const Level level = makeLevel({}, rows);
    const ReachAndStranded analysed = analyzeWithStranded(shipped(), level);
    ASSERT_EQ(analysed.report.problems, Lines{});
    EXPECT_NONFATAL_FAILURE(expectReachableAndLeadingBack(shipped(), level, analysed),
                            std::string("prueba: ") + kDeepPit);
}

} // namespace
} // namespace velmor
