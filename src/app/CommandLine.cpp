/*
 * Turns the process arguments into one call through a table of function pointers and returns that
 * call's result as the exit code. The first argument selects the entry; scales and required
 * arguments are checked before a tool is called, and a bad one ends with a message on stderr and
 * code 1. Optional arguments fall back to defaults by position, so a later one can be given only
 * after those before it. The default table leads to the real game and tools, while a caller may
 * pass its own.
 */
#include "app/CommandLine.h"

#include "app/App.h"
#include "foundation/Paths.h"
#include "foundation/TextFile.h"
#include "selftest/SelfTest.h"
#include "tools/AssetTools.h"
#include "tools/Capture.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace velmor {
namespace {

constexpr int kMinScale = 1;
constexpr int kMaxScale = 32;
// Descriptions start in this column of the usage text, counted from 1.
constexpr std::size_t kDescriptionColumn = 51;

// A usage line: two blanks, the form, and the description from column 51.
std::string usageLine(std::string_view form, std::string_view description) {
    std::string line = "  ";
    line += form;
    if (!description.empty()) {
        // Pads to 50 characters, so the description begins in column 51. A form already that long
        // gets no padding and the description would touch it, which is why the capture form is
        // given an empty one and its text goes on the next line.
        if (line.size() < kDescriptionColumn - 1) line.resize(kDescriptionColumn - 1, ' ');
        line += description;
    }
    return line + "\n";
}

const char* argumentOr(int argc, const char* const* argv, int index, const char* fallback) {
    // The bound is tested before the element is read. A null entry counts as absent, but an empty
    // string is a present argument and is returned as it is.
    return index < argc && argv[index] ? argv[index] : fallback;
}

bool isBlank(char c) {
    // Compares characters directly, so the result does not depend on the locale and a negative
    // char from UTF-8 text is no problem, as it would be for std::isspace.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The entries follow the field order of CommandRunners. The lambdas capture nothing, which lets
// them convert to plain function pointers.
const CommandRunners kRunners = {
    runGame,
    [](const std::filesystem::path& assets) { return runAssetCheck(assets); },
    [](const std::filesystem::path& assets) { return runSelfTest(assets); },
    [](const std::filesystem::path& assets, const std::filesystem::path& folder, int scale) {
        return runPngExport(assets, folder, scale);
    },
    [](const std::filesystem::path& assets, const std::filesystem::path& png, const std::string& level,
       const std::string& spawn, const std::string& script,
       int scale) { return runCapture(assets, png, level, spawn, script, scale); },
};

} // namespace

const CommandRunners& defaultCommandRunners() {
    return kRunners;
}

std::string usageText() {
    std::string text = "Uso:\n";
    text += usageLine("Velmoria", "juega");
    text += usageLine("Velmoria --final", "va directo a la elección del final (no guarda)");
    text += usageLine("Velmoria --check", "valida todo el contenido");
    text += usageLine("Velmoria --test", "pruebas automáticas de física y combate");
    text += usageLine("Velmoria --export-png [carpeta] [escala]", "exporta los sprites como PNG");
    text += usageLine("Velmoria --captura <png> [nivel] [spawn] [guion] [escala]", "");
    text += std::string(kDescriptionColumn - 1, ' ') + "guarda una imagen del juego\n";
    text += std::string(6, ' ') + "(nivel \"menu\": el título; spawn cuenta, partida, entrar o registro;\n";
    text += std::string(7, ' ') + "en el guion, txt=Texto escribe, y = Intro, t = Tab)\n";
    return text;
}

int readScale(int argc, const char* const* argv, int index, const char* fallback) {
    // The fallback goes through the same parsing as a real argument, so it must be a non-null
    // string holding a valid scale.
    const char* text = argumentOr(argc, argv, index, fallback);
    while (isBlank(*text)) ++text;
    bool negative = false;
    // Takes one sign at most: "+4" reads as 4, while "--4" stops at the second sign with value 0
    // and is refused.
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // Anything past two digits' worth is out of range already; stop counting
    // there so a long run of digits cannot overflow.
    long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= kMaxScale) value = value * 10 + (*text - '0');
    if (negative) value = -value;
    // Zero can stand for failure because it lies below the smallest scale. "8x" gives 8, "abc"
    // gives 0, and "4000" stops growing at 40, which is out of range.
    return value >= kMinScale && value <= kMaxScale ? static_cast<int>(value) : 0;
}

int runMain(int argc, const char* const* argv, const CommandRunners& runners) {
    const std::string_view first = argumentOr(argc, argv, 1, "");
    // No argument, a null one and an empty one all start the normal game.
    if (first.empty()) return runners.game(false);
    if (first == "--final") return runners.game(true);
    if (first == "--check") return runners.check(assetsDirectory());
    if (first == "--test") return runners.selfTest(assetsDirectory());
    if (first == "--export-png") {
        // The scale is the second optional argument, so choosing one means naming the folder as
        // well; with neither, the export goes to "export" at scale 1.
        const int scale = readScale(argc, argv, 3, "1");
        if (scale == 0) {
            std::fputs("La escala debe estar entre 1 y 32\n", stderr);
            return 1;
        }
        return runners.exportPng(assetsDirectory(), pathFromUtf8(argumentOr(argc, argv, 2, "export")), scale);
    }
    if (first == "--captura") {
        const int scale = readScale(argc, argv, 6, "3");
        // The picture's path is the one argument without a default. The argc test comes first so
        // that argv[2] is read only when it is in range.
        if (argc <= 2 || !argv[2] || scale == 0) {
            std::fprintf(stderr, "%s", usageText().c_str());
            return 1;
        }
        return runners.capture(assetsDirectory(), pathFromUtf8(argv[2]), argumentOr(argc, argv, 3, "1-1"),
                               argumentOr(argc, argv, 4, "jugador"), argumentOr(argc, argv, 5, ""), scale);
    }
    std::fprintf(stderr, "Opción desconocida: %s\n%s", std::string(first).c_str(), usageText().c_str());
    return 1;
}

int runGame(bool finalMode) {
    auto app = std::make_unique<App>();
    // Set before init, so that both init and run find the mode already chosen.
    app->finalMode = finalMode;
    if (!app->init()) return 1; // the App is destroyed on the way out either way
    app->run();
    return 0;
}

} // namespace velmor
