/*
 * Exercises the log file and the folder functions against a temporary folder and SDL's real log
 * output slot. The fixture redirects XDG_DATA_HOME and installs recordOutput first, so that
 * startLogFile hooks in on top of it and passes messages on. Most log tests then compare two ends:
 * the lines read back from registro.txt and the messages collected in gForwarded. Teardown stops
 * the log before it restores the earlier output, because stopping itself writes to that same slot.
 * The last test swaps in a counter and calls the hook from several threads while the log closes
 * and reopens.
 */
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "support/TestSupport.h"

#include <SDL3/SDL.h>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps a stray CR visible to the tests. A file that cannot be opened gives an empty
// vector, just like an empty file.
std::vector<std::string> readLinesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Forwarded {
    int category;
    SDL_LogPriority priority;
    std::string message;
};

// What reached the output that was in place before the log started.
std::mutex gForwardedMutex;
// Writes take the mutex. The tests read it without locking because they log from their own thread,
// so the calls have finished by then.
std::vector<Forwarded> gForwarded;
void SDLCALL recordOutput(void*, int category, SDL_LogPriority priority, const char* message) {
    std::lock_guard lock(gForwardedMutex);
    gForwarded.push_back({category, priority, message});
}

// Points the preferences folder at the test's temporary folder. SDL keeps its
// own copy of the environment, so both copies are set.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // savedHome stays empty when the variable was not set, which lets teardown unset it again
        // instead of leaving an empty value.
        if (const char* old = std::getenv("XDG_DATA_HOME")) savedHome = old;
        setHome(test::tempDir().c_str());
        SDL_GetLogOutputFunction(&savedOutput, &savedUserdata);
        SDL_SetLogOutputFunction(recordOutput, nullptr);
        // The vector is global and outlives each test, so records of the previous one would spoil
        // the size checks.
        gForwarded.clear();
        folder = test::tempDir() / "Velmoria" / "Velmoria";
    }
    void TearDown() override {
        // Must come before the next line: stopping puts recordOutput back, which would otherwise
        // overwrite the restored output.
        stopLogFile();
        SDL_SetLogOutputFunction(savedOutput, savedUserdata);
        if (savedHome) {
            setHome(savedHome->c_str());
        } else {
            unsetenv("XDG_DATA_HOME");
            SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME");
        }
    }
    static void setHome(const char* value) {
        setenv("XDG_DATA_HOME", value, 1);
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", value, true);
    }

    std::optional<std::string> savedHome;
    SDL_LogOutputFunction savedOutput = nullptr;
    void* savedUserdata = nullptr;
    fs::path folder;
};

// Groups 1 to 3 are hours, minutes and seconds; group 4 is the message.
const std::regex kStampedLine(R"((\d\d):(\d\d):(\d\d) (.*))");

TEST_F(LogFile, FoldersComeFromSdl) {
    // Appending an empty name adds a trailing separator, and path comparison tells "x/" from "x",
    // so the result must end in a slash.
    EXPECT_EQ(preferencesDirectory(), folder / "");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(settingsFile(), folder / "ajustes.cfg");
    EXPECT_EQ(assetsDirectory(), test::assetsDir());
}

TEST_F(LogFile, FirstRunCreatesTheFolderAndStartsWithTitleAndVersion) {
    // With no folder there is no earlier log either, so the start has to create the folder and has
    // nothing to move aside.
    fs::remove_all(folder);
    const fs::path path = startLogFile();
    EXPECT_EQ(path, folder / "registro.txt");
    stopLogFile();
    EXPECT_EQ(readLinesOf(path), std::vector<std::string>{"Velmoria 0.12.0-beta.1"});
    EXPECT_FALSE(fs::exists(folder / "registro-anterior.txt"));
}

TEST_F(LogFile, EachMessageIsOneStampedLineAndStillReachesSdlOutput) {
    const fs::path path = startLogFile();
    ASSERT_FALSE(path.empty());
    // The two clock readings bracket both messages, so each stamp must fall between them, ends
    // included.
    const std::time_t before = std::time(nullptr);
    SDL_Log("Mando conectado: %s", "uno");
    SDL_LogError(SDL_LOG_CATEGORY_AUDIO, "sin audio");
    const std::time_t after = std::time(nullptr);

    const auto lines = readLinesOf(path); // flushed per line, readable while open
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Velmoria 0.12.0-beta.1");
    const char* const messages[] = {"Mando conectado: uno", "sin audio"};
    for (int i = 0; i < 2; ++i) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(lines[i + 1], parts, kStampedLine)) << lines[i + 1];
        EXPECT_EQ(parts[4].str(), messages[i]);
        // Seconds since local midnight: 01:02:03 gives 3600 + 120 + 3 = 3723.
        const int seconds = std::stoi(parts[1]) * 3600 + std::stoi(parts[2]) * 60 + std::stoi(parts[3]);
        std::tm local{};
        localtime_r(&before, &local);
        const int from = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
        localtime_r(&after, &local);
        const int to = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
        if (from <= to) { // not across midnight
            EXPECT_GE(seconds, from);
            EXPECT_LE(seconds, to);
        }
    }

    // Two, while the file has three lines: the title line goes to the file only.
    ASSERT_EQ(gForwarded.size(), 2u);
    EXPECT_EQ(gForwarded[0].message, "Mando conectado: uno");
    EXPECT_EQ(gForwarded[0].category, SDL_LOG_CATEGORY_APPLICATION);
    EXPECT_EQ(gForwarded[1].message, "sin audio");
    EXPECT_EQ(gForwarded[1].category, SDL_LOG_CATEGORY_AUDIO);
    EXPECT_EQ(gForwarded[1].priority, SDL_LOG_PRIORITY_ERROR);
}

TEST_F(LogFile, AfterStoppingMessagesReachOnlySdlOutput) {
    const fs::path path = startLogFile();
    SDL_Log("dentro");
    stopLogFile();
    SDL_Log("fuera");
    // A second stop with the log already closed must do nothing, and above all must not disturb
    // the restored output.
    stopLogFile();
    SDL_Log("fuera otra vez");

    const auto lines = readLinesOf(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d\d:\d\d:\d\d dentro)"))) << lines[1];
    ASSERT_EQ(gForwarded.size(), 3u);
    EXPECT_EQ(gForwarded[2].message, "fuera otra vez");
    SDL_LogOutputFunction current = nullptr;
    void* userdata = nullptr;
    SDL_GetLogOutputFunction(&current, &userdata);
    EXPECT_EQ(current, &recordOutput);
}

TEST_F(LogFile, EachStartMovesTheLastRunsLogAside) {
    // Run 2 moves the log of run 1 aside, and run 3 replaces that copy with the log of run 2, so
    // run 1 is gone at the end.
    for (int run = 1; run <= 3; ++run) {
        ASSERT_FALSE(startLogFile().empty());
        SDL_Log("ejecución %d", run);
        stopLogFile();
    }
    const auto current = readLinesOf(folder / "registro.txt");
    const auto previous = readLinesOf(folder / "registro-anterior.txt");
    ASSERT_EQ(current.size(), 2u);
    ASSERT_EQ(previous.size(), 2u);
    // Skips the eight characters of the stamp and the blank after it.
    EXPECT_EQ(current[1].substr(9), "ejecución 3");
    EXPECT_EQ(previous[0], "Velmoria 0.12.0-beta.1");
    EXPECT_EQ(previous[1].substr(9), "ejecución 2");
}

TEST_F(LogFile, StartingTwiceRestartsInsteadOfLoggingInCircles) {
    startLogFile();
    // If this start took the first start's hook for the earlier output, the hook would forward to
    // itself without end. One file line and one forwarded message show that it does not.
    const fs::path path = startLogFile();
    SDL_Log("una vez");
    stopLogFile();
    EXPECT_EQ(readLinesOf(path).size(), 2u);
    ASSERT_EQ(gForwarded.size(), 1u);
    EXPECT_EQ(gForwarded[0].message, "una vez");
    SDL_LogOutputFunction current = nullptr;
    void* userdata = nullptr;
    SDL_GetLogOutputFunction(&current, &userdata);
    EXPECT_EQ(current, &recordOutput);
}

TEST_F(LogFile, LogThatCannotBeOpenedHooksNothing) {
    // A folder cannot be opened as the log, but it could still be renamed out of the way, so the
    // next line is needed too.
    fs::create_directories(folder / "registro.txt");
    fs::create_directories(folder / "registro-anterior.txt" / "lleno"); // defeats the rename
    EXPECT_EQ(startLogFile(), fs::path());
    SDL_LogOutputFunction current = nullptr;
    void* userdata = nullptr;
    SDL_GetLogOutputFunction(&current, &userdata);
    EXPECT_EQ(current, &recordOutput);
    SDL_Log("solo a SDL");
    EXPECT_EQ(gForwarded.size(), 1u);
}

std::atomic<long> gCounted{0};
void SDLCALL countOutput(void*, int, SDL_LogPriority, const char*) {
    ++gCounted;
}

// Other threads log while the main thread closes and reopens the log; no
// line may use a closed file, and every line that lands is whole. The
// threads call the installed hook directly, as a thread racing the unhooking
// would, so no lock inside SDL hides the race.
TEST_F(LogFile, LinesFromOtherThreadsNeverUseAClosedFile) {
    SDL_SetLogOutputFunction(countOutput, nullptr);
    ASSERT_FALSE(startLogFile().empty());
    SDL_LogOutputFunction hook = nullptr;
    void* hookUserdata = nullptr;
    // Read once and kept: the threads go on calling this pointer even in the gaps where the log is
    // stopped.
    SDL_GetLogOutputFunction(&hook, &hookUserdata);
    ASSERT_NE(hook, &countOutput);

    std::atomic<bool> running{true};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&running, hook, hookUserdata, t] {
            const std::string message = "hilo " + std::to_string(t);
            while (running.load())
                hook(hookUserdata, SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, message.c_str());
        });
    // Each cycle ends with the log open again, hence the extra stop after the threads are joined.
    for (int cycle = 0; cycle < 200; ++cycle) {
        stopLogFile();
        std::this_thread::yield();
        startLogFile();
    }
    running = false;
    // Joining comes before the files are read, so no line is still being written, and before the
    // vector is destroyed, since destroying a joinable thread ends the process.
    for (auto& writer : writers) writer.join();
    stopLogFile();

    EXPECT_GT(gCounted.load(), 0); // every call is forwarded, open log or not
    for (const char* name : {"registro.txt", "registro-anterior.txt"}) {
        const auto lines = readLinesOf(folder / name);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "Velmoria 0.12.0-beta.1");
        // The pattern must match the entire line, so two lines run together or a cut one fail.
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_TRUE(std::regex_match(lines[i], std::regex(R"(\d\d:\d\d:\d\d hilo [0-3])"))) << lines[i];
    }
}

} // namespace
} // namespace velmor
