/*
 * Checks how settings travel between the Settings struct and ajustes.cfg, in both directions and
 * through failures. Loading is tested with tables of text: a bad line costs only itself and the
 * first problem is reported, while a file that cannot be read or split into entries gives plain
 * defaults. Saving is tested for exact text, for reading back equal, and for leaving the old file
 * and no temporary behind when it fails. The tests work on real files in a temporary folder, and
 * some change process-wide limits or signals that they must put back or confine to a child.
 */
#include "foundation/Settings.h"

#include "foundation/TextFile.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using test::tempDir;
using test::writeFile;

// Binary mode makes comparisons exact to the byte. A missing file reads as an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Directory order is unspecified, so the names are sorted to be comparable. Subfolders are listed
// but not entered.
std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The full text expected for default settings, comments and blank lines included. A change to a
// default, to the order of keys or to the wording has to be made here as well.
const char* const kDefaultText =
    "# Ajustes de Velmoria. Los escribe el juego; se pueden editar a mano.\n"
    "pantalla_completa = 0\n"
    "escala = 4   # tamaño de la ventana: 320x180 por esto (2, 4 o 6)\n"
    "\n"
    "# Volúmenes de 0 a 10 (el general multiplica a los otros dos)\n"
    "volumen_general = 8\n"
    "volumen_musica = 6\n"
    "volumen_efectos = 8\n"
    "\n"
    "# Teclas (nombres de SDL, separados por comas)\n"
    "tecla_izquierda = A, Left\n"
    "tecla_derecha = D, Right\n"
    "tecla_arriba = W, Up\n"
    "tecla_abajo = S, Down\n"
    "tecla_saltar = Space\n"
    "tecla_espada = J\n"
    "tecla_arco = K\n"
    "tecla_rafaga = L\n"
    "tecla_paso = Left Shift, Right Shift\n"
    "tecla_hechizo1 = U\n"
    "tecla_hechizo2 = I\n"
    "tecla_pocion1 = 1\n"
    "tecla_pocion2 = 2\n"
    "tecla_pocion3 = 3\n"
    "tecla_inventario = Tab\n"
    "tecla_bloquear = O\n"
    "\n"
    "# Cuenta con la sesión abierta (0 = ninguna): se entra en ella al abrir el juego\n"
    "sesion = 0\n";

TEST(Settings, MissingFileGivesDefaultsAndNoMessage) {
    Settings settings;
    // Values other than the defaults go in first, so the test shows that loading resets the struct
    // instead of leaving it alone.
    settings.escala = 2;
    settings.teclas.of(Action::Jump) = {SDL_SCANCODE_Z};
    std::string message;
    EXPECT_TRUE(loadSettings(tempDir() / "ajustes.cfg", settings, message));
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(settings, Settings{});
}

TEST(Settings, LinesAreReadLenientlyAndOnlyTheFirstProblemIsReported) {
    struct Case {
        const char* text;
        std::function<void(Settings&)> change; // applied to the defaults
        const char* problem;                   // after "<path>:"; empty for none
    };
    // Window scales go to the nearest of 2, 4 and 6, and ties go up: 3 becomes 4, 5 becomes 6,
    // while -4 becomes 2 and 7 becomes 6. Volumes are clamped to 0 to 10. Neither adjustment
    // counts as a problem. Text that is no whole number, such as '4.0' or '+6', is one, and the
    // scale read from an earlier line then stays. For sesion, 2147483647 is a readable number out
    // of range and resets the earlier 7 to 0, whereas 2147483648 does not fit in 32 bits and
    // leaves the 7.
    const Case cases[] = {
        {"pantalla_completa = 0\nescala = 3\n", [](Settings&) {}, ""},
        {"escala = 1", [](Settings& s) { s.escala = 2; }, ""},
        {"escala = 5", [](Settings& s) { s.escala = 6; }, ""},
        {"escala = 7", [](Settings& s) { s.escala = 6; }, ""},
        {"escala = -4", [](Settings& s) { s.escala = 2; }, ""},
        {"escala = 2\nescala = 6 # grande", [](Settings& s) { s.escala = 6; }, ""},
        {"escala = 2\nescala = 4.0", [](Settings& s) { s.escala = 2; }, "2: valor inválido '4.0'"},
        {"escala = +6", [](Settings&) {}, "1: valor inválido '+6'"},
        {"escala = 6 6", [](Settings&) {}, "1: valor inválido '6 6'"},
        {"volumen_musica = 11", [](Settings& s) { s.volumen_musica = 10; }, ""},
        {"volumen_general = -3", [](Settings& s) { s.volumen_general = 0; }, ""},
        {"volumen_efectos =", [](Settings&) {}, "1: valor inválido ''"},
        {"volumen_efectos = nan", [](Settings&) {}, "1: valor inválido 'nan'"},
        {"sesion = 1073741824", [](Settings& s) { s.sesion = 1073741824; }, ""},
        // An id out of range is no account at all, never the nearest bound.
        {"sesion = 7\nsesion = 2147483647", [](Settings&) {}, "2: valor inválido '2147483647'"},
        {"sesion = 7\nsesion = 1073741825", [](Settings&) {}, "2: valor inválido '1073741825'"},
        {"sesion = 7\nsesion = -5", [](Settings&) {}, "2: valor inválido '-5'"},
        {"sesion = 7\nsesion = 2147483648", [](Settings& s) { s.sesion = 7; },
         "2: valor inválido '2147483648'"},
        {"pantalla_completa = 7", [](Settings& s) { s.pantalla_completa = true; }, ""},
        {"pantalla_completa = 1\npantalla_completa = -1", [](Settings&) {}, ""},
        {"pantalla_completa = 1\npantalla_completa = si", [](Settings&) {}, "2: valor inválido 'si'"},
        {"tecla_saltar = X, Z",
         [](Settings& s) {
             // The listed keys replace the default Space instead of being added to it, in the
             // order of the file.
             s.teclas.of(Action::Jump) = {SDL_SCANCODE_X, SDL_SCANCODE_Z};
         },
         ""},
        {"tecla_saltar = Space, ningunatecla", [](Settings&) {}, "1: valor inválido 'Space, ningunatecla'"},
        {"tecla_nada = X", [](Settings&) {}, "1: clave desconocida 'tecla_nada'"},
        // Later lines still apply after a problem; only the first is named.
        {"escala = x\nbrillo = 3\nvolumen_general = 2", [](Settings& s) { s.volumen_general = 2; },
         "1: valor inválido 'x'"},
        {"\n\nbrillo = 3\nescala = x", [](Settings&) {}, "3: clave desconocida 'brillo'"},
        // Only the top part of the file holds settings.
        {"escala = 2\n[otros]\nescala = 6\nbrillo = 1", [](Settings& s) { s.escala = 2; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const fs::path path = writeFile("ajustes.cfg", c.text);
        Settings expected;
        c.change(expected);
        Settings settings;
        std::string message;
        // The return value is true exactly when no problem is expected, so an adjusted value still
        // counts as success.
        const bool clean = *c.problem == '\0';
        EXPECT_EQ(loadSettings(path, settings, message), clean);
        // The problem text starts with its line number, so the full message reads like "<path>:2:
        // valor inválido 'si'".
        EXPECT_EQ(message, clean ? "" : pathToUtf8(path) + ":" + c.problem);
        EXPECT_EQ(settings, expected);
    }
}

TEST(Settings, FileTheReaderRejectsGivesItsFirstErrorAndAllDefaults) {
    const fs::path path = writeFile("ajustes.cfg", "escala = 6\nsin igual\n[mal\n");
    Settings settings;
    std::string message;
    EXPECT_FALSE(loadSettings(path, settings, message));
    EXPECT_EQ(message, formatError(pathToUtf8(path), 2, 1, "se esperaba 'clave = valor'"));
    EXPECT_EQ(settings, Settings{});
}

TEST(Settings, UnreadableFileGivesDefaultsAndOneMessage) {
    // A folder where the file should be, and a FIFO, whose read would wait
    // for a writer forever.
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        const fs::path path = tempDir() / (fifo ? "fifo" : "folder") / "ajustes.cfg";
        if (fifo)
            test::makeFifo(path);
        else
            fs::create_directories(path);
        Settings settings;
        settings.volumen_musica = 1;
        std::string message;
        // Starts as true so that the later check can pass only if the call really returned false.
        bool loaded = true;
        EXPECT_TRUE(
            test::endsWithoutBlocking({path}, [&] { loaded = loadSettings(path, settings, message); }));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(message, pathToUtf8(path) + ": no se pudo abrir el archivo");
        EXPECT_EQ(settings, Settings{});
    }
}

TEST(Settings, WritesExactlyTheDocumentedText) {
    EXPECT_EQ(settingsText(Settings{}), kDefaultText);
    // Neither folder is created by the test, so saving has to make both levels.
    const fs::path path = tempDir() / "nuevo" / "carpeta" / "ajustes.cfg";
    ASSERT_TRUE(saveSettings(path, Settings{}));
    EXPECT_EQ(readAll(path), kDefaultText);
}

TEST(Settings, SavedSettingsLoadBackEqual) {
    Settings changed;
    changed.pantalla_completa = true;
    changed.escala = 2;
    changed.volumen_general = 0;
    changed.volumen_musica = 10;
    changed.volumen_efectos = 3;
    changed.sesion = kMaxSessionId;
    // Space is the default key for Jump, so this rebinding involves a key already in use; whatever
    // bindings result must survive the file.
    changed.teclas.rebind(Action::Sword, SDL_SCANCODE_SPACE);
    // The name SDL gives this key is "=", the same character that separates key and value on a
    // line.
    changed.teclas.rebind(Action::Block, SDL_SCANCODE_EQUALS);
    // A name with a blank in it and a repeated key: order and duplicates must both come back
    // unchanged.
    changed.teclas.of(Action::Bow) = {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_K, SDL_SCANCODE_K};

    const fs::path path = writeFile("ajustes.cfg", "basura que no es de ajustes\n");
    // The defaults are saved second, over the changed settings, so anything left from the first
    // save would show.
    for (const Settings& record : {changed, Settings{}}) {
        ASSERT_TRUE(saveSettings(path, record));
        Settings back;
        std::string message;
        EXPECT_TRUE(loadSettings(path, back, message)) << message;
        EXPECT_EQ(back, record);
        EXPECT_EQ(readAll(path), settingsText(record)); // rewritten whole
    }
    EXPECT_EQ(folderNames(tempDir()), std::vector<std::string>{"ajustes.cfg"}); // no temporary left
}

// Each key the rebinding screen may accept must come back from the file as itself.
TEST(Settings, EveryStorableKeyReadsBackFromTheFile) {
    // Starts at 1 because code 0 is SDL_SCANCODE_UNKNOWN, which is no key.
    for (int code = 1; code < SDL_SCANCODE_COUNT; ++code) {
        const auto key = static_cast<SDL_Scancode>(code);
        Settings record;
        // A second key follows, so a name that clashes with the list's comma shows up as a wrong
        // or rejected list.
        record.teclas.of(Action::Jump) = {key, SDL_SCANCODE_J};
        const fs::path path = writeFile("ajustes.cfg", settingsText(record));
        Settings back;
        std::string message;
        const bool same = loadSettings(path, back, message) && back == record;
        // Checked in both directions: keyStorable must refuse each key that fails to come back and
        // accept each one that does.
        EXPECT_EQ(same, keyStorable(key)) << code << " '" << SDL_GetScancodeName(key) << "' " << message;
    }
}

TEST(Settings, FailedSaveLeavesTheOldFileAndReportsFalse) {
    // The target taken by a folder defeats the final rename.
    const fs::path folder = tempDir() / "ajustes.cfg";
    fs::create_directories(folder);
    EXPECT_FALSE(saveSettings(folder, Settings{}));
    EXPECT_TRUE(fs::is_directory(folder));
    // The single name left is the folder itself, so the temporary was cleaned up after the failed
    // rename.
    EXPECT_EQ(folderNames(tempDir()), std::vector<std::string>{"ajustes.cfg"});

    // A file where the folder should be.
    const fs::path blocker = writeFile("bloqueo", "x");
    // The parent is a regular file, so the folder cannot be created and nothing can be written
    // below it.
    EXPECT_FALSE(saveSettings(blocker / "ajustes.cfg", Settings{}));
    EXPECT_EQ(readAll(blocker), "x");
}

TEST(Settings, SaveThatRunsOutOfSpaceKeepsTheOldFile) {
    Settings old;
    old.escala = 6;
    const fs::path path = tempDir() / "ajustes.cfg";
    ASSERT_TRUE(saveSettings(path, old));
    const std::string before = readAll(path);

    // A file-size limit makes writes fail part-way as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal kills the process when a write passes the limit. Ignored, the write
    // fails with an error that saveSettings can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // Only the soft limit is lowered, to less than the length of the settings text. The hard limit
    // stays, so the old value can be restored afterwards.
    tight.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool savedOk = saveSettings(path, Settings{});
    // Limit and handler are restored before anything is checked, as they affect the whole test
    // process, including what the checks themselves may write.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(savedOk);
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(folderNames(tempDir()), std::vector<std::string>{"ajustes.cfg"});
    Settings back;
    std::string message;
    EXPECT_TRUE(loadSettings(path, back, message));
    EXPECT_EQ(back, old);
}

// Here ignoreFileSizeSignal does the ignoring instead of the test. If it failed to, the signal
// would kill the child and the expected exit code 0 would not appear. The child exits with 0 only
// when the save reported failure and the old text is intact, and it leaves through _Exit, which
// skips destructors and exit handlers.
TEST(Settings, AFileSizeLimitFailsTheWriteOnceTheGameIgnoresItsSignal) {
    const fs::path path = tempDir() / "ajustes.cfg";
    Settings old;
    old.escala = 2;
    ASSERT_TRUE(saveSettings(path, old));
    const std::string before = readAll(path);
    // The signal's disposition and the limit are the process's: a child takes them.
    EXPECT_EXIT(
        {
            ignoreFileSizeSignal();
            rlimit tight{};
            getrlimit(RLIMIT_FSIZE, &tight);
            tight.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &tight);
            const bool saved = saveSettings(path, Settings{});
            std::_Exit(!saved && readAll(path) == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The child worked in the same folder, so a temporary it left would be visible here.
    EXPECT_EQ(folderNames(tempDir()), std::vector<std::string>{"ajustes.cfg"}) << "no temporary is left";
}

TEST(Settings, StartUpRemovesOnlyTheTemporariesOfInterruptedWrites) {
    const fs::path path = tempDir() / "ajustes.cfg";
    ASSERT_TRUE(saveSettings(path, Settings{}));
    const std::string before = readAll(path);
    for (const char* stale : {"ajustes.cfg.a1B2c3", "ajustes.cfg.ZZZZZZ"}) writeFile(stale, "escala = 6\n");
    // A leftover is the full file name, a dot and exactly six letters or digits. These miss by
    // length, by other symbols, by the missing dot or by the base name.
    const std::vector<std::string> kept = {
        "ajustes.cfg.abc",     // not what mkstemp makes
        "ajustes.cfg.abcdefg", //
        "ajustes.cfg.ab-c_d",  //
        "ajustes.cfgXabcdef",  //
        "otro.cfg.abcdef",     // another file's
    };
    for (const std::string& name : kept) writeFile(name, "x");
    // The name does fit the pattern, so only its being a folder keeps it.
    fs::create_directories(tempDir() / "ajustes.cfg.Q1w2E3"); // a folder is never removed

    EXPECT_EQ(removeStaleSettingsTemporaries(path), 2);
    std::vector<std::string> expected = kept;
    expected.push_back("ajustes.cfg");
    expected.push_back("ajustes.cfg.Q1w2E3");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderNames(tempDir()), expected);
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(removeStaleSettingsTemporaries(tempDir() / "no" / "ajustes.cfg"), 0) << "a missing folder";
}

TEST(Settings, RewriteKeepsTheFilePermissions) {
    const fs::path path = writeFile("ajustes.cfg", "escala = 2\n");
    // Saving puts a new file in place of the old one, so the mode has to be carried over. 0640
    // differs from the 0600 that mkstemp gives.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(saveSettings(path, Settings{}));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits: 0100640 becomes 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

} // namespace
} // namespace velmor
