#include "tools/Reachability.h"

#include "content/GameContent.h"

namespace velmor {

// STAND-IN until the player-simulating analysis lands: it counts what the
// level holds, reaches nothing and says so in one problem line, so that the
// content check never passes a level nobody has analysed. The real analysis
// replaces both functions of this file; their callers stay as they are.
ReachReport analyzeReachability(const GameContent&, const Level& level) {
    ReachReport report;
    report.level = level.id;
    report.impulso = level.impulso;
    report.paso = level.paso;
    report.arpon = level.arpon;
    report.chestsTotal = static_cast<int>(level.chests.size());
    report.doorsTotal = static_cast<int>(level.doors.size());
    report.notesTotal = static_cast<int>(level.notes.size());
    report.problems.push_back(level.source +
                              ": el análisis de alcance aún no existe; el nivel queda sin comprobar");
    return report;
}

std::vector<ReachReport> analyzeAllLevels(const GameContent& content) {
    std::vector<ReachReport> reports;
    reports.reserve(content.levels.size());
    for (const auto& entry : content.levels) reports.push_back(analyzeReachability(content, entry.second));
    return reports;
}

} // namespace velmor
