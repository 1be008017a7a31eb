#pragma once
// The command line: the first argument picks the game or one of the content
// tools, and the process's exit code is the result of whatever ran. main is
// only runMain with the real runners; tests pass runners that record.
#include <filesystem>
#include <string>

namespace velmor {

// What each form hands over to; the default table runs the real game and tools.
struct CommandRunners {
    int (*game)(bool finalMode);
    int (*check)(const std::filesystem::path& assets);
    int (*selfTest)(const std::filesystem::path& assets);
    int (*exportPng)(const std::filesystem::path& assets, const std::filesystem::path& folder, int scale);
    int (*capture)(const std::filesystem::path& assets, const std::filesystem::path& png,
                   const std::string& level, const std::string& spawn, const std::string& script, int scale);
};

const CommandRunners& defaultCommandRunners();

// The ten lines of the usage text, each ending in a line feed.
std::string usageText();

// The scale at argv[index], or fallback when there is no such argument, read
// as a decimal integer (leading blanks, a sign, digits up to the first other
// character); 1 to 32, or 0 for anything else.
int readScale(int argc, const char* const* argv, int index, const char* fallback);

// The whole of main.
int runMain(int argc, const char* const* argv, const CommandRunners& runners = defaultCommandRunners());

// Makes the App, runs it when init succeeds, and destroys it: 1 when init failed, else 0.
int runGame(bool finalMode);

} // namespace velmor
