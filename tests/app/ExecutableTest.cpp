// Runs the real executable, headless, as a user would.
#include "app/CommandLine.h"
#include "content/GameContentTestAssets.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace velmor {
namespace {

namespace fs = std::filesystem;

fs::path executable() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "velmoria";
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    bool exited = false; // on its own or after the stop signal, within the time allowed
    int code = -1;
    bool stopped = false; // the stop signal was sent
    std::string out;
    std::string err;
};

// Starts the program with these arguments in a headless environment whose
// preferences folder is `home`. While it runs, `ready` is asked every 50 ms;
// once it says yes the program gets SIGTERM, which SDL turns into a quit.
template <typename Ready>
Outcome launch(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& home,
               Ready ready, std::chrono::seconds allowed = std::chrono::seconds(120)) {
    std::map<std::string, std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::size_t eq = text.find('=');
        if (eq != std::string::npos) env[text.substr(0, eq)] = text.substr(eq + 1);
    }
    env["XDG_DATA_HOME"] = home.string();
    // The GL driver's shader cache stays in the test's folder too.
    env["XDG_CACHE_HOME"] = (test::tempDir() / "cache").string();
    env["SDL_VIDEO_DRIVER"] = "offscreen";
    env["SDL_AUDIO_DRIVER"] = "dummy";
    // The offscreen driver's GL libraries are unloaded at exit, so the leak
    // checker could not even name their allocations; the tests own leak runs cover ours.
    env["ASAN_OPTIONS"] = (env.count("ASAN_OPTIONS") ? env["ASAN_OPTIONS"] + ":" : "") + "detect_leaks=0";
    std::vector<std::string> envText;
    for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& line : envText) envp.push_back(line.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText = {program.string()};
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    const fs::path outFile = test::tempDir() / "salida.txt";
    const fs::path errFile = test::tempDir() / "errores.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    Outcome outcome;
    EXPECT_EQ(spawned, 0) << "could not start " << argv[0];
    if (spawned != 0) return outcome;

    const auto deadline = std::chrono::steady_clock::now() + allowed;
    int status = 0;
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            outcome.exited = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        if (!outcome.stopped && ready()) {
            kill(pid, SIGTERM);
            outcome.stopped = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (outcome.exited && WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
    outcome.out = readAll(outFile);
    outcome.err = readAll(errFile);
    return outcome;
}

TEST(Executable, RefusesBadCallsWithTheirMessages) {
    ASSERT_TRUE(fs::exists(executable())) << executable();
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--nonsense"}, "Opción desconocida: --nonsense\n" + usageText()},
        {{"--export-png", "fuera", "0"}, "La escala debe estar entre 1 y 32\n"},
        {{"--captura"}, usageText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const Outcome run = launch(executable(), c.arguments, test::tempDir() / "home", [] { return false; });
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(test::tempDir() / "home")) << "the tools' refusals touch no preferences";
}

// The capture of the shipped 1-1 after a second of walking right: the PNG
// at scale 2 and the five summary lines, nothing in the preferences folder.
TEST(Executable, CapturesALevel) {
    const fs::path png = test::tempDir() / "captura.png";
    const fs::path home = test::tempDir() / "home";
    const Outcome run =
        launch(executable(), {"--captura", png.string(), "1-1", "jugador", "d:1.0,s:0.1", "2"}, home,
               [] { return false; });
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.code, 0) << run.err;
    ASSERT_TRUE(run.out.starts_with("Captura guardada en " + png.string() + "\nAren: nivel 1, ")) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 5) << run.out;
    EXPECT_NE(run.out.find("\nHuella de la sala: "), std::string::npos) << run.out;
    const std::string bytes = readAll(png);
    // The PNG signature, then the header chunk with width 640 and height 360.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\x68", 8));
    EXPECT_FALSE(fs::exists(home)) << "the capture touches no preferences";
}

// With the shipped assets the game either stops at its content errors (a box
// cannot show headless, so it must not wait for one) or starts and then ends
// cleanly when asked to quit.
TEST(Executable, TheGameEndsCleanlyHeadless) {
    ASSERT_TRUE(fs::exists(executable())) << executable();
    const fs::path home = test::tempDir() / "home";
    const fs::path log = home / "Velmoria" / "Velmoria" / "registro.txt";
    // A sanitized start renders every sound and music; beside the suite's
    // other heavy programs that can take minutes.
    const Outcome run = launch(
        executable(), {}, home, [&] { return readAll(log).find(" niveles desde ") != std::string::npos; },
        std::chrono::seconds(300));
    ASSERT_TRUE(run.exited) << "the game neither quit nor finished in time\n" << run.err;
    const std::string text = readAll(log);
    EXPECT_EQ(text.rfind("Velmoria 0.12.0-beta.1\n", 0), 0u);
    if (run.stopped) {
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(text.find("Cuentas en "), std::string::npos);
    } else {
        EXPECT_EQ(run.code, 1) << "only content errors end the start on their own\n" << run.err;
        EXPECT_NE(text.find(": "), std::string::npos) << "the errors are in the log";
        // Every logged error also reached standard error through SDL's own output.
        std::istringstream lines(text);
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            const std::string message = line.substr(line.find(' ') + 1);
            EXPECT_NE(run.err.find(message), std::string::npos) << message;
        }
    }
}

// A copy of the program beside a content folder that loads: it starts, runs
// its loop, and a quit from the desktop ends it with exit code 0.
TEST(Executable, AStartedGameQuitsCleanlyOnAQuitEvent) {
    ASSERT_TRUE(fs::exists(executable())) << executable();
    const fs::path folder = test::tempDir() / "juego";
    fs::create_directories(folder);
    fs::copy_file(executable(), folder / "velmoria");
    test::AssetsFixture fixture;
    for (const auto& [path, text] : fixture.files) test::writeFile(fs::path("juego") / "assets" / path, text);

    const fs::path home = test::tempDir() / "home";
    const fs::path log = home / "Velmoria" / "Velmoria" / "registro.txt";
    const Outcome run = launch(folder / "velmoria", {}, home,
                               [&] { return readAll(log).find(" niveles desde ") != std::string::npos; });
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_TRUE(run.stopped) << "it should have started\n" << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string text = readAll(log);
    EXPECT_NE(text.find("3 niveles desde " + (folder / "assets").string()), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(home / "Velmoria" / "Velmoria" / "partidas.db"));
}

} // namespace
} // namespace velmor
