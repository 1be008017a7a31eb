#pragma once
// Whether the player can get to everything a level offers: every chest, note,
// door and secret area, checked level by level for the content check. It plays
// the real player code over private copies of each level, so the analysis and
// the game cannot disagree about what a jump reaches.
#include "foundation/Actions.h"
#include "level/Level.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmor {

struct GameContent;
struct WeaponStats;

// One level's result. Owns its strings, so it outlives the content.
struct ReachReport {
    std::string level; // the level's id
    int positions = 0; // distinct cells reached from at least one spawn
    int chestsTotal = 0;
    int chestsReached = 0;
    int doorsTotal = 0;
    int doorsReached = 0;
    int secretsTotal = 0;
    int secretsReached = 0;
    int notesTotal = 0;
    int notesReached = 0;
    // Copies of the level's ability flags.
    bool impulso = false;
    bool paso = false;
    bool arpon = false;
    // One line per thing that cannot be reached, each starting with the
    // level's display name and a colon.
    std::vector<std::string> problems;
};

// The report of one level. Never fails: problems are lines of the report.
ReachReport analyzeReachability(const GameContent& content, const Level& level);

// One report per level of the content, in the content's level order. Runs on
// the calling thread plus up to one worker per further CPU the process may use.
std::vector<ReachReport> analyzeAllLevels(const GameContent& content);

// A level's report, and the places of it that Aren can get to and never
// leave: from them no chain of maneuvers leads back to a door, nor to a
// hazard or a fall that sends him back to his checkpoint. One line per patch
// of touching cells, named by its first cell in map order:
// "<level>: desde (x, y) no se vuelve a ninguna puerta (n casillas sin salida)",
// or "<level>: sin el Arpón ni el Cetro, desde …" for a patch that only the
// harpoon or the quake lets him leave. A patch round a spawn, and a level
// without doors, give no line: the door lines of the report speak for them.
// The content check does not look for these places; the tests of the shipped
// levels keep the world free of them.
struct ReachAndStranded {
    ReachReport report;
    std::vector<std::string> stranded;
};
ReachAndStranded analyzeWithStranded(const GameContent& content, const Level& level);
// The same for every level, in the content's level order, on the same threads
// as analyzeAllLevels.
std::vector<ReachAndStranded> analyzeAllLevelsWithStranded(const GameContent& content);

// "(x, y)", the cell text of the problem lines.
std::string at(int x, int y);

// ------------------------------------------------------------ the search parts

// The actions held for a number of 1/60 s frames; steps of 0 frames are skipped.
struct Step {
    std::array<bool, kActionCount> actions{};
    int frames = 0;
};
using Maneuver = std::vector<Step>;

// The fixed input sequences tried from every standing cell.
std::vector<Maneuver> buildManeuvers(bool impulso, bool paso, bool hook);

// The maneuvers merged where their inputs agree frame by frame: a node's step
// runs after its parent's, so a start that many maneuvers share is played once
// and the player is copied where they part. Node 0 is the root and holds no step.
struct ManeuverTree {
    struct Node {
        Step step;
        std::vector<int> children;
    };
    std::vector<Node> nodes{Node{}};
};
ManeuverTree buildManeuverTree(const std::vector<Maneuver>& maneuvers);

// One search's result: 1 per reached cell, row after row.
struct ReachGrid {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> cells;
};

using Cell = std::pair<int, int>;

// A private copy of the level prepared for one set of open grate groups, with
// the cached result of simulating every maneuver from each cell.
struct Explorer {
    struct Outcome {
        bool done = false;
        bool escapes = false;       // some maneuver ends on a hazard or falls out: a way back by dying
        std::vector<Cell> touched;  // cells the body passed through
        std::vector<Cell> standing; // cells stood, climbed, swum or hung in
        std::vector<Cell> landings; // cells landed on too hard: reached, but hurt
    };

    const GameContent* content = nullptr;
    Level level;
    ManeuverTree maneuvers;
    const WeaponStats* hookWeapon = nullptr;
    int playerLevel = 1;
    std::vector<Outcome> outcomes;
    int serial = 0;
    std::vector<int> touchedStamp;
    std::vector<int> standingStamp;

    Explorer(const GameContent& content, const Level& level, std::uint32_t gateMask);

    // Plays every maneuver from the cell, appending what they reached to outcome.
    void simulate(Cell start, Outcome& outcome, bool hanging);
    // The cell's outcome, simulated standing and, under a ring, hanging, on first use.
    Outcome& outcomeAt(Cell c);
};

// Breadth-first search over standing cells, searching again with more grate
// groups open whenever it reaches levers of closed groups.
struct GatedExplorer {
    const GameContent* content = nullptr;
    const Level* level = nullptr;
    std::uint32_t initialMask = 0;
    std::map<std::uint32_t, std::unique_ptr<Explorer>> explorers;
    std::uint32_t lastMask = 0; // the grates open at the end of the last search

    ReachGrid explore(const SpawnPoint& spawn);
};

// The cells Aren can get to from those the explorer has simulated, hurt by
// hard landings or not, from which no chain of maneuvers leads back to a door,
// nor to a hazard or a fall that sends him back to his checkpoint: places a
// player could reach and never leave.
std::vector<Cell> strandedCells(Explorer& explorer);

} // namespace velmor
