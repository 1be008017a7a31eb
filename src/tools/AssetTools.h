#pragma once
// The content check and the sprite export: tools the executable runs on the
// assets folder instead of the game. Each returns the process's exit code,
// 0 on success and 1 otherwise.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace velmor {

struct GameContent;
struct ReachReport;

// Where a tool writes: results to out, errors to err.
struct ToolStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// The two stages of the check: loading the folder (appending error lines,
// true when it added none) and the reachability pass over what loaded.
using ContentLoader = bool (*)(const std::filesystem::path& assets, GameContent& content,
                               std::vector<std::string>& errors);
using ReachAnalysis = std::vector<ReachReport> (*)(const GameContent& content);

// The game's loader and the full analysis unless replaced.
struct CheckStages {
    ContentLoader load;
    ReachAnalysis analyze;
};
CheckStages defaultCheckStages();

// Loads the whole folder as the game does, prints its counts and one line per
// level, and lists every load error or unreachable thing on err. 0 only when
// everything loaded and everything can be reached.
int runAssetCheck(const std::filesystem::path& assets);
int runAssetCheck(const std::filesystem::path& assets, const CheckStages& stages, ToolStreams streams);

// A level's line of the check, newline included: the id, the positions, the
// reached and total chests, secrets, notes and doors, and the abilities.
std::string reachLine(const ReachReport& report);

inline constexpr int kMinExportScale = 1;
inline constexpr int kMaxExportScale = 32;

// Writes every animation of every sprite and palette-swap variant into folder
// as "<name>__<animation>.png", a strip of its frames enlarged scale times.
// Reads only the palette and the sprites. Stops at the first strip it cannot
// write; strips written before stay.
int runPngExport(const std::filesystem::path& assets, const std::filesystem::path& folder, int scale);
int runPngExport(const std::filesystem::path& assets, const std::filesystem::path& folder, int scale,
                 ToolStreams streams);

} // namespace velmor
