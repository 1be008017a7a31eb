/*
 * Calls runMain with recording runners in place of the real ones and checks how each argument list
 * is routed. run builds the argument vector, clears gCall, captures stderr and returns the exit
 * code, the error text and the Call that a runner stored, if one ran. The expected Calls come from
 * the same small builders the recording runners use, so a table row compares all handed-over
 * values at once. The usage text and the scale reader are also checked directly.
 */
#include "app/CommandLine.h"

#include "foundation/Paths.h"
#include "foundation/TextFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;

// What a runner was handed; fields a runner does not take stay at their defaults.
struct Call {
    std::string runner;
    bool finalMode = false;
    fs::path assets;
    fs::path path; // export folder or capture file
    std::string level;
    std::string spawn;
    std::string script;
    int scale = 0;

    // Compares every field, so a value that lands in the wrong argument, or in a field the form
    // does not take, makes the test fail.
    bool operator==(const Call&) const = default;
};

Call gameCall(bool finalMode) {
    Call c;
    c.runner = "game";
    c.finalMode = finalMode;
    return c;
}

Call toolCall(std::string runner, fs::path assets) {
    Call c;
    c.runner = std::move(runner);
    c.assets = std::move(assets);
    return c;
}

Call exportCall(fs::path assets, fs::path folder, int scale) {
    Call c = toolCall("export", std::move(assets));
    c.path = std::move(folder);
    c.scale = scale;
    return c;
}

Call captureCall(fs::path assets, fs::path png, std::string level, std::string spawn, std::string script,
                 int scale) {
    Call c = toolCall("capture", std::move(assets));
    c.path = std::move(png);
    c.level = std::move(level);
    c.spawn = std::move(spawn);
    c.script = std::move(script);
    c.scale = scale;
    return c;
}

// At namespace scope because the runner lambdas capture nothing. It must be cleared before each
// call, or a refused call would show the runner of the one before.
std::optional<Call> gCall;

// Distinct results, so the exit code shows which runner's result came back.
constexpr int kGameResult = 0;
// None of the results is 1, the code expected for a refused call.
constexpr int kCheckResult = 7;
constexpr int kSelfTestResult = 8;
constexpr int kExportResult = 9;
constexpr int kCaptureResult = 10;

const CommandRunners kRecording = {
    [](bool finalMode) {
        gCall = gameCall(finalMode);
        return kGameResult;
    },
    [](const fs::path& assets) {
        gCall = toolCall("check", assets);
        return kCheckResult;
    },
    [](const fs::path& assets) {
        gCall = toolCall("test", assets);
        return kSelfTestResult;
    },
    [](const fs::path& assets, const fs::path& folder, int scale) {
        gCall = exportCall(assets, folder, scale);
        return kExportResult;
    },
    [](const fs::path& assets, const fs::path& png, const std::string& level, const std::string& spawn,
       const std::string& script, int scale) {
        gCall = captureCall(assets, png, level, spawn, script, scale);
        return kCaptureResult;
    },
};

struct Outcome {
    int code = 0;
    std::string err;
    std::optional<Call> call;
};

Outcome run(const std::vector<std::string>& arguments) {
    // The first entry stands for the program name, so the arguments start at index 1. The pointers
    // borrow from arguments, which outlives the call. No null pointer closes the list: the count
    // is its only end.
    std::vector<const char*> argv = {"velmoria"};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    gCall.reset();
    ::testing::internal::CaptureStderr();
    Outcome out;
    // This has to run between the two capture calls, as the second one ends the capture that the
    // first one starts.
    out.code = runMain(static_cast<int>(argv.size()), argv.data(), kRecording);
    out.err = ::testing::internal::GetCapturedStderr();
    out.call = gCall;
    return out;
}

const std::string kUsage = "Uso:\n"
                           "  Velmoria                                        juega\n"
                           "  Velmoria --final                                va directo a la elección del "
                           "final (no guarda)\n"
                           "  Velmoria --check                                valida todo el contenido\n"
                           "  Velmoria --test                                 pruebas automáticas de física "
                           "y combate\n"
                           "  Velmoria --export-png [carpeta] [escala]        exporta los sprites como PNG\n"
                           "  Velmoria --captura <png> [nivel] [spawn] [guion] [escala]\n"
                           "                                                  guarda una imagen del juego\n"
                           "      (nivel \"menu\": el título; spawn cuenta, partida, entrar o registro;\n"
                           "       en el guion, txt=Texto escribe, y = Intro, t = Tab)\n";

TEST(CommandLine, UsageTextIsTenLinesWithDescriptionsInColumn51) {
    EXPECT_EQ(usageText(), kUsage);
    std::vector<std::string> lines;
    std::string text = usageText();
    for (std::size_t at; (at = text.find('\n')) != std::string::npos; text.erase(0, at + 1))
        lines.push_back(text.substr(0, at));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_TRUE(text.empty()) << "the last line ends in a line feed too";
    // Descriptions begin in column 51 (index 50), right after a blank.
    for (const std::size_t index : {1u, 2u, 3u, 4u, 5u, 7u}) {
        SCOPED_TRACE(lines[index]);
        // The indices count bytes. They equal columns here because accented letters appear only
        // after the descriptions have begun.
        ASSERT_GT(lines[index].size(), 50u);
        EXPECT_EQ(lines[index][49], ' ');
        EXPECT_NE(lines[index][50], ' ');
    }
    EXPECT_GT(lines[6].size(), 50u) << "the capture form is longer than the description column";
}

TEST(CommandLine, FormsHandOverToTheirRunners) {
    const fs::path assets = assetsDirectory();
    struct Case {
        std::vector<std::string> arguments;
        int code;
        Call call;
    };
    // The first argument picks the form and surplus ones are ignored, so --final --check starts
    // the game. An empty first argument counts as none. A scale is read from its leading number:
    // 7x gives 7, and blanks and a plus sign may come before it. Left-out values become folder
    // export and scale 1, or level 1-1, spawn jugador, an empty script and scale 3. The folder
    // with ñ goes through pathFromUtf8 because on Windows a plain fs::path from char text may
    // assume another encoding.
    const std::vector<Case> cases = {
        {{}, kGameResult, gameCall(false)},
        {{""}, kGameResult, gameCall(false)},
        {{"--final"}, kGameResult, gameCall(true)},
        {{"--final", "--check"}, kGameResult, gameCall(true)},
        {{"--check"}, kCheckResult, toolCall("check", assets)},
        {{"--test", "más", "cosas"}, kSelfTestResult, toolCall("test", assets)},
        {{"--export-png"}, kExportResult, exportCall(assets, "export", 1)},
        {{"--export-png", "fuera"}, kExportResult, exportCall(assets, "fuera", 1)},
        {{"--export-png", "fuera", "7x"}, kExportResult, exportCall(assets, "fuera", 7)},
        {{"--export-png", "fuera", " \t+32"}, kExportResult, exportCall(assets, "fuera", 32)},
        {{"--export-png", "carpeta ñ", "1"}, kExportResult, exportCall(assets, pathFromUtf8("carpeta ñ"), 1)},
        {{"--captura", "a.png"}, kCaptureResult, captureCall(assets, "a.png", "1-1", "jugador", "", 3)},
        {{"--captura", "b.png", "2-1", "puerta", "txt=Aren y", "4", "sobra"},
         kCaptureResult,
         captureCall(assets, "b.png", "2-1", "puerta", "txt=Aren y", 4)},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments) label += "[" + a + "]";
        SCOPED_TRACE(label);
        const Outcome out = run(c.arguments);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.err, "");
        ASSERT_TRUE(out.call.has_value());
        EXPECT_EQ(out.call->runner, c.call.runner);
        EXPECT_EQ(*out.call, c.call);
    }
}

TEST(CommandLine, BadCallsPrintTheirMessageAndFailWithoutRunningAnything) {
    const std::string unknown = "Opción desconocida: ";
    const std::string badScale = "La escala debe estar entre 1 y 32\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // Forms match exactly, in case and length, and a blank is not an empty argument. 0 and 33 lie
    // just outside the scale range. An empty scale was still given, so it is refused and not
    // replaced by the default. A bad capture scale prints the usage text, where a bad export scale
    // prints the short message.
    const std::vector<Case> cases = {
        {{"--CHECK"}, unknown + "--CHECK\n" + kUsage},
        {{"--checkx"}, unknown + "--checkx\n" + kUsage},
        {{"-check"}, unknown + "-check\n" + kUsage},
        {{"--Final"}, unknown + "--Final\n" + kUsage},
        {{"--export"}, unknown + "--export\n" + kUsage},
        {{" "}, unknown + " \n" + kUsage},
        {{"--export-png", "fuera", "0"}, badScale},
        {{"--export-png", "fuera", "33"}, badScale},
        {{"--export-png", "fuera", "-5"}, badScale},
        {{"--export-png", "fuera", "escala"}, badScale},
        {{"--export-png", "fuera", ""}, badScale},
        {{"--export-png", "fuera", "99999999999999999999999"}, badScale},
        {{"--captura"}, kUsage},
        {{"--captura", "a.png", "1-1", "jugador", "", "0"}, kUsage},
        {{"--captura", "a.png", "1-1", "jugador", "", "40"}, kUsage},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments) label += "[" + a + "]";
        SCOPED_TRACE(label);
        const Outcome out = run(c.arguments);
        EXPECT_EQ(out.code, 1);
        EXPECT_EQ(out.err, c.err);
        // The runner name is read only when the check fails, which is when call holds a value.
        EXPECT_FALSE(out.call.has_value()) << out.call->runner;
    }
}

TEST(CommandLine, ScaleReaderTakesTheDefaultOnlyWhenTheArgumentIsMissing) {
    const char* argv[] = {"velmoria", "--export-png", "fuera", "5"};
    // The parameters are count, list, index and default text. With count 3, index 3 is missing
    // although the array has a fourth entry. The default goes through the same range check, so 33
    // gives 0, the value for an unusable scale.
    EXPECT_EQ(readScale(4, argv, 3, "1"), 5);
    EXPECT_EQ(readScale(3, argv, 3, "1"), 1);
    EXPECT_EQ(readScale(3, argv, 3, "33"), 0);
    EXPECT_EQ(readScale(4, argv, 9, "3"), 3);
}

} // namespace
} // namespace velmor
