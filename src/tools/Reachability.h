#pragma once
// Whether the player can get to everything a level offers: every chest, note,
// door and secret area, checked level by level for the content check.
#include <string>
#include <vector>

namespace velmor {

struct GameContent;
struct Level;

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

// One report per level of the content, in the content's level order.
std::vector<ReachReport> analyzeAllLevels(const GameContent& content);

} // namespace velmor
