// The capture tool run on the shipped content: one picture and the summary of
// each mode, a repeatable room digest, and the errors.
#include "app/CutsceneScene.h"
#include "content/Cutscene.h"
#include "content/GameContent.h"
#include "tools/AssetToolsTestSupport.h"
#include "tools/Capture.h"
#include "tools/PngFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using test::assetsDir;
using test::CapturedStreams;
using test::lines;
using test::tempDir;
using test::writeFile;

// What one run of the tool leaves behind. The code starts at -1, which is neither the 0 of success
// nor the 1 of an error.
struct Shot {
    int code = -1;
    fs::path png;
    std::string out;
    std::string err;
    std::vector<std::string> summary;
    RgbaImage image; // empty when no PNG was written
};

// Runs the tool once and gathers its exit code, both streams and the picture. The image is read
// into memory before returning, so a later shot may reuse the same file name without changing an
// earlier Shot.
Shot capture(const std::string& level, const std::string& spawn, const std::string& script, int scale,
             const std::string& file = "captura.png", const fs::path& assets = assetsDir()) {
    CapturedStreams streams;
    Shot shot;
    shot.png = tempDir() / file;
    std::error_code ignored;
    // A picture left by an earlier shot would otherwise be read as this run's own when the tool
    // writes none. The error_code overload keeps a failed removal from throwing.
    fs::remove(shot.png, ignored);
    shot.code = runCapture(assets, shot.png, level, spawn, script, scale, streams.streams());
    shot.out = streams.out();
    shot.err = streams.err();
    shot.summary = lines(shot.out);
    std::string why;
    if (fs::exists(shot.png)) {
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and do
        // not compile in a function that returns a Shot.
        EXPECT_TRUE(readPng(shot.png, shot.image, why)) << why;
    }
    return shot;
}

// Pixels lie row by row, four bytes each: in a picture 640 wide, (14, 16) starts at (16 * 640 +
// 14) * 4 = 41016. Nothing checks the range, so callers assert the picture's size first.
Rgba pixel(const RgbaImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// How many different colours a rectangle of the picture holds.
std::size_t coloursIn(const RgbaImage& image, int x0, int y0, int x1, int y1) {
    // The right and bottom edges, x1 and y1, are not part of the rectangle.
    std::set<std::uint32_t> seen;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba p = pixel(image, x, y);
            // Red, green and blue packed into one number, so 255, 32, 16 becomes 0xFF2010. Alpha
            // is left out: two pixels that differ only in it count as one colour.
            seen.insert(std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b);
        }
    return seen.size();
}

// The content is loaded on the first call and shared by the later ones. A load that fails is
// reported in the test that made that first call.
const GameContent& shipped() {
    static const GameContent content = [] {
        GameContent loaded;
        std::vector<std::string> errors;
        // Calling front() on an empty vector is undefined, hence the check before the first error
        // is shown.
        EXPECT_TRUE(loadGameContent(assetsDir(), loaded, errors)) << (errors.empty() ? "" : errors.front());
        return loaded;
    }();
    return content;
}

std::string savedLine(const Shot& shot) {
    return "Captura guardada en " + shot.png.string();
}

// The whole number after `key` in the line, or -100000 when it is missing.
float numberAfter(const std::string& line, const std::string& key) {
    // The first match counts, and strtof stops at the first character that cannot continue the
    // number: with key "x=", the text "x=68 y=90" gives 68.
    const std::size_t at = line.find(key);
    return at == std::string::npos ? -100000.0f : std::strtof(line.c_str() + at + key.size(), nullptr);
}

// The graphics driver's shader cache of every run goes to the test program's
// temporary folder rather than the user's.
struct DriverCacheInTemp : ::testing::Environment {
    // The cache goes next to tempDir() and not inside it, so a test that lists its own folder does
    // not meet it. The final 1 replaces a value that is already set.
    void SetUp() override { setenv("XDG_CACHE_HOME", (tempDir().parent_path() / "cache").c_str(), 1); }
};
// The variable exists for its initialiser, which registers the environment before the tests are
// run. GoogleTest takes ownership of the object and deletes it, so nothing here may.
const auto* const gDriverCache = ::testing::AddGlobalTestEnvironment(new DriverCacheInTemp);

// ------------------------------------------------------------------ level

TEST(CaptureLevel, WalksRightAndDescribesTheRoom) {
    // The same start without input is the baseline for the comparisons at the end. The other
    // script walks for 60 frames and then holds jump for 6.
    const Shot idle = capture("1-1", "jugador", "", 1, "quieto.png");
    const Shot walked = capture("1-1", "jugador", "d:1.0,s:0.1", 2);
    ASSERT_EQ(walked.code, 0) << walked.err;
    ASSERT_EQ(idle.code, 0) << idle.err;

    // The logical screen is 320 x 180, and the scale multiplies both sides. These sizes are
    // asserted because pixel() below trusts them.
    ASSERT_EQ(walked.image.width, 640);
    ASSERT_EQ(walked.image.height, 360);
    EXPECT_EQ(idle.image.width, 320);
    EXPECT_EQ(idle.image.height, 180);
    // The first full heart of the HUD: its red inside, logical pixel (7, 8).
    const Rgba heart = shipped().assets.palette.color('r');
    // At scale 2 logical pixel (7, 8) covers x 14 to 15 and y 16 to 17. Checking two opposite
    // corners shows that the whole block has one colour.
    EXPECT_EQ(pixel(walked.image, 14, 16), heart);
    EXPECT_EQ(pixel(walked.image, 15, 17), heart);
    EXPECT_EQ(pixel(idle.image, 7, 8), heart);
    EXPECT_GT(coloursIn(walked.image, 0, 180, 640, 360), 20u) << "the world under the HUD was not drawn";

    // The lines below are read by index, so a summary of any other length has to stop the test.
    ASSERT_EQ(walked.summary.size(), 5u) << walked.out;
    EXPECT_EQ(walked.summary[0], savedLine(walked));
    EXPECT_TRUE(std::regex_match(walked.summary[1],
                                 std::regex("Aren: nivel 1, xp 0/10, vida 20/20, energía 10/10, flechas 20; "
                                            "enemigos vivos: [0-9]+")))
        << walked.summary[1];
    // The groups are x, y, column, row and the optional note that the player stands on the ground;
    // the last one stays unmatched in the air.
    const std::regex position(
        "Posición: x=(-?[0-9]+) y=(-?[0-9]+), celda (-?[0-9]+),(-?[0-9]+)( \\(en el suelo\\))?");
    std::smatch at;
    ASSERT_TRUE(std::regex_match(walked.summary[2], at, position)) << walked.summary[2];
    // The column is that of the box's centre (8 pixels wide), the row that of its last pixel row.
    const int x = std::stoi(at[1]);
    const int bottom = std::stoi(at[2]);
    // With x = 68 the centre is 72, and 72 / 16 gives column 4. One cell of tolerance is left
    // because x and y are printed without their fraction, which can matter next to a cell's edge.
    EXPECT_NEAR(std::stoi(at[3]), (x + 4) / 16, 1) << walked.summary[2];
    EXPECT_NEAR(std::stoi(at[4]), (bottom - 1) / 16, 1) << walked.summary[2];
    EXPECT_FALSE(at[5].matched) << "a tenth of a second into a jump: " << walked.summary[2];
    EXPECT_EQ(walked.summary[3], "Equipo: espada_corta y arco; pociones: ninguna");
    EXPECT_TRUE(std::regex_match(walked.summary[4], std::regex("Huella de la sala: [0-9a-f]{8}")))
        << walked.summary[4];

    ASSERT_EQ(idle.summary.size(), 5u) << idle.out;
    EXPECT_TRUE(idle.summary[2].ends_with(" (en el suelo)")) << idle.summary[2];
    // More than 60 pixels in the 60 frames of walking, that is, over one pixel a frame on average.
    // The fixed distance keeps a small drift from passing as a walk.
    EXPECT_GT(numberAfter(walked.summary[2], "x="), numberAfter(idle.summary[2], "x=") + 60)
        << "a second of walking right\n"
        << walked.summary[2] << "\n"
        << idle.summary[2];
    EXPECT_NE(walked.summary[4], idle.summary[4]);
}

// Two runs with separate files, so that the second cannot pass by reading the picture of the
// first.
TEST(CaptureLevel, SameScriptGivesTheSameDigestAndPicture) {
    const Shot first = capture("1-1", "jugador", "d:0.5,e:0.2,f:0.3", 1, "uno.png");
    const Shot second = capture("1-1", "jugador", "d:0.5,e:0.2,f:0.3", 1, "dos.png");
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    ASSERT_EQ(first.summary.size(), 5u);
    ASSERT_EQ(second.summary.size(), 5u);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(first.summary[i], second.summary[i]);
    EXPECT_EQ(first.image.pixels, second.image.pixels);
}

// Only the column is checked, since the fall changes the row. The space after "x=68" and the comma
// after "celda 4" keep longer numbers such as 680 or 41 from matching.
TEST(CaptureLevel, CellSpawnTeleportsAfterTheJugadorSpawn) {
    const Shot shot = capture("1-1", "celda:4:7", "", 1);
    ASSERT_EQ(shot.code, 0) << shot.err;
    ASSERT_EQ(shot.summary.size(), 5u) << shot.out;
    // Column 4 is x = 4 * 16 + 4; 36 frames of falling move it down only.
    EXPECT_TRUE(shot.summary[2].starts_with("Posición: x=68 ")) << shot.summary[2];
    EXPECT_NE(shot.summary[2].find(", celda 4,"), std::string::npos) << shot.summary[2];
}

TEST(CaptureLevel, MalformedCellSpawnsAreSpawnNames) {
    // A spawn the level lacks puts the player at the level's first spawn.
    const Shot unknown = capture("1-1", "no_existe", "", 1, "desconocido.png");
    ASSERT_EQ(unknown.code, 0) << unknown.err;
    ASSERT_EQ(unknown.summary.size(), 5u);
    // In turn: no row, text after the row, a plus sign, and a row too large for a 32-bit integer.
    // Each must end exactly where a name the level lacks does.
    for (const char* spawn : {"celda:4", "celda:4:7x", "celda:+4:7", "celda:4:99999999999"}) {
        const Shot shot = capture("1-1", spawn, "", 1);
        ASSERT_EQ(shot.code, 0) << spawn << ": " << shot.err;
        ASSERT_EQ(shot.summary.size(), 5u) << spawn;
        EXPECT_EQ(shot.summary[2], unknown.summary[2]) << spawn;
    }
}

// One case of a mode whose summary is the saved line and one more line.
struct ModeCase {
    std::string spawn;
    std::string script;
    std::string line;
};

// Runs each case at scale 1 and checks both summary lines and the picture's
// size; `drawn` then checks the picture itself.
template <class Drawn>
void expectSummaries(const char* level, const std::vector<ModeCase>& cases, Drawn drawn) {
    for (const ModeCase& c : cases) {
        // Adds the level, spawn and script to each failure message, since all cases fail on the
        // same lines of this function.
        SCOPED_TRACE(std::string(level) + " " + c.spawn + " " + c.script);
        const Shot shot = capture(level, c.spawn, c.script, 1);
        // A failed ASSERT leaves this function only: the remaining cases are skipped, while the
        // calling test carries on after the call.
        ASSERT_EQ(shot.code, 0) << shot.err;
        ASSERT_EQ(shot.summary.size(), 2u) << shot.out;
        EXPECT_EQ(shot.summary[0], savedLine(shot));
        EXPECT_EQ(shot.summary[1], c.line);
        ASSERT_EQ(shot.image.width, 320);
        ASSERT_EQ(shot.image.height, 180);
        // Called last, once the size is known to be 320 x 180, because the checks read fixed
        // rectangles without testing their range.
        drawn(shot.image);
    }
}

// ------------------------------------------------------------------ title

// The night sky, the logo and the menu, not the bare clear colour.
void expectTitleDrawn(const RgbaImage& image) {
    // The halves are counted apart, so that a rich upper half cannot hide an empty lower one.
    EXPECT_GT(coloursIn(image, 0, 0, 320, 90), 20u);
    EXPECT_GT(coloursIn(image, 0, 90, 320, 180), 20u);
}

TEST(CaptureTitle, NobodySignedIn) {
    // The spawn picks the screen and '>' marks the cursor. Holding down for 0.05 seconds, 3
    // frames, moves it by exactly one entry, and typing a text leaves it where it was.
    expectSummaries("menu",
                    {
                        {"jugador", "", "Menú: >Iniciar sesión Crear cuenta Configuración Salir"},
                        {"jugador", "b:0.05", "Menú: Iniciar sesión >Crear cuenta Configuración Salir"},
                        {"entrar", "", "Menú: >Nombre Contraseña Entrar Volver"},
                        {"registro", "txt=Aren", "Menú: >Nombre Contraseña Repetirla Crear cuenta Volver"},
                    },
                    expectTitleDrawn);
}

TEST(CaptureTitle, AccountSignedIn) {
    // The two spawns differ in the saved game: "cuenta" offers Jugar, while "terminada" offers
    // Continuar and Nueva partida in its place.
    expectSummaries(
        "menu",
        {
            {"cuenta", "", "Menú: >Jugar Configuración Cambiar de cuenta Salir"},
            {"terminada", "", "Menú: >Continuar Nueva partida Configuración Cambiar de cuenta Salir"},
        },
        expectTitleDrawn);
}

TEST(CaptureTitle, TypedTextReachesTheForm) {
    const Shot empty = capture("menu", "registro", "", 1, "vacio.png");
    const Shot typed = capture("menu", "registro", "txt=Aren", 1, "escrito.png");
    ASSERT_EQ(empty.code, 0) << empty.err;
    ASSERT_EQ(typed.code, 0) << typed.err;
    // Pictures of different sizes would also be unequal, and the check below would then pass
    // without any text having been drawn.
    ASSERT_EQ(empty.image.pixels.size(), typed.image.pixels.size());
    EXPECT_NE(empty.image.pixels, typed.image.pixels) << "the typed name is drawn in its field";
}

// ----------------------------------------------------------------- choice

TEST(CaptureChoice, CursorAndChoice) {
    // Accept takes the option under the cursor, so the same "s:0.1" ends in romper or in dejar
    // depending on whether a step down came before it. Until then the line has no "(elegido: ...)"
    // part.
    expectSummaries("eleccion",
                    {
                        {"jugador", "", "Elección: Romper el Bastón"},
                        {"orden", "", "Elección: Romper el Bastón"},
                        {"jugador", "s:0.1", "Elección: Romper el Bastón (elegido: romper)"},
                        {"jugador", "b:0.05", "Elección: Dejarlo en su sitio"},
                        {"jugador", "b:0.05,s:0.1", "Elección: Dejarlo en su sitio (elegido: dejar)"},
                    },
                    [](const RgbaImage& image) {
                        EXPECT_GT(coloursIn(image, 0, 0, 320, 110), 20u) << "the throne room";
                        EXPECT_GT(coloursIn(image, 20, 115, 300, 170), 4u) << "the panel with the options";
                    });
}

// --------------------------------------------------------------- cutscene

TEST(CaptureCutscene, SpawnChoosesThePanel) {
    // The expected lengths come from the shipped cutscene, so rewriting a caption does not break
    // the test.
    const auto found = shipped().cutscenes.find("prologo");
    ASSERT_NE(found, shipped().cutscenes.end());
    const std::vector<CutscenePanel>& panels = found->second.panels;
    // The cases below use panels[2], which needs at least three panels.
    ASSERT_GE(panels.size(), 3u);
    // A panel just jumped to has typed nothing yet.
    const auto line = [&](std::size_t panel) {
        // Panels are indexed from 0 but shown from 1, so line(2) begins with "Viñeta 3". Letters
        // are counted as code points: an 'ñ' takes two bytes in UTF-8 and counts once.
        return "Viñeta " + std::to_string(panel + 1) + ", 0 de " +
               std::to_string(codePointCount(panels[panel].texto)) + " letras";
    };
    const std::size_t last = panels.size() - 1;
    // The spawn is read as a number counted from 1, and text after its digits is ignored, so "2x"
    // is the second panel. Numbers past the end stop at the last panel; zero and negative ones,
    // even those too large for 32 bits, stop at the first.
    expectSummaries("prologo",
                    {
                        {"3", "", line(2)},
                        {"2x", "", line(1)},
                        {"99", "", line(last)},
                        {"0", "", line(0)},
                        {"-99999999999", "", line(0)},
                    },
                    [](const RgbaImage&) {});
}

TEST(CaptureCutscene, ScriptTypesAndSkips) {
    const auto found = shipped().cutscenes.find("prologo");
    ASSERT_NE(found, shipped().cutscenes.end());
    ASSERT_GE(found->second.panels.size(), 3u);
    const std::string first = std::to_string(codePointCount(found->second.panels[0].texto));
    const std::string third = std::to_string(codePointCount(found->second.panels[2].texto));
    // Both keys are held for 3 frames. Skipping marks the cutscene as finished but does not fill
    // in the caption, so its count stays at 0.
    expectSummaries("prologo",
                    {
                        // Accept completes the caption at once.
                        {"3", "s:0.05", "Viñeta 3, " + third + " de " + third + " letras"},
                        // The default spawn is the first panel; Back skips the whole cutscene.
                        {"jugador", "x:0.05", "Viñeta 1, 0 de " + first + " letras (terminada)"},
                    },
                    [](const RgbaImage&) {});
}

TEST(CaptureCutscene, PictureAndCaptionAreDrawn) {
    // Accept completes the caption first; a panel just jumped to would have no letters to find. At
    // scale 2, the rows from 300 to 360 are logical rows 150 to 180.
    const Shot shot = capture("prologo", "3", "s:0.05", 2);
    ASSERT_EQ(shot.code, 0) << shot.err;
    ASSERT_EQ(shot.image.width, 640);
    EXPECT_GT(coloursIn(shot.image, 0, 0, 640, 290), 20u) << "the panel's picture";
    // The caption band from y 150 holds the whole caption's letters.
    EXPECT_GT(coloursIn(shot.image, 0, 300, 640, 360), 2u) << "the caption";
}

// ----------------------------------------------------------------- errors

TEST(CaptureErrors, MessagesAndExitCodes) {
    // Makes a folder that exists but holds no game content, so that loading it fails.
    writeFile("vacio/LEEME", "no assets here\n");
    struct Case {
        const char* name;
        fs::path assets;
        std::string level;
        std::string script;
        int scale;
        std::string png;
        std::string err; // exact; empty: see below
    };
    // The system's messages come from strerror, because their wording belongs to the platform. The
    // folder "no/existe" is deliberately not created: the tool must report it missing instead of
    // making it.
    const Case cases[] = {
        {"bad script", assetsDir(), "1-1", "q:1", 1, "a.png",
         "Guion inválido 'q:1' (ejemplo: d:1.2,ds:0.3)\n"},
        {"empty step", assetsDir(), "1-1", "d:1,,s:1", 1, "a.png",
         "Guion inválido 'd:1,,s:1' (ejemplo: d:1.2,ds:0.3)\n"},
        // The script is read before the content, so a broken folder still names it.
        {"bad script, broken content", tempDir() / "vacio", "1-1", "d1", 1, "a.png",
         "Guion inválido 'd1' (ejemplo: d:1.2,ds:0.3)\n"},
        {"unknown level", assetsDir(), "9-9", "", 1, "a.png", "No existe el nivel '9-9'\n"},
        {"empty level", assetsDir(), "", "", 1, "a.png", "No existe el nivel ''\n"},
        {"scale 0", assetsDir(), "1-1", "", 0, "a.png", "La escala debe estar entre 1 y 32\n"},
        {"scale 33", assetsDir(), "1-1", "", 33, "a.png", "La escala debe estar entre 1 y 32\n"},
        {"missing folder", assetsDir(), "1-1", "", 1, "no/existe/a.png",
         std::string("No se pudo guardar la captura: ") + std::strerror(ENOENT) + "\n"},
        {"folder in the way", assetsDir(), "menu", "", 1, "carpeta",
         std::string("No se pudo guardar la captura: ") + std::strerror(EISDIR) + "\n"},
    };
    // A directory already bearing the picture's name makes the write fail with EISDIR. It has to
    // exist before the last case runs.
    fs::create_directories(tempDir() / "carpeta");
    for (const Case& c : cases) {
        // New streams for each case, since the text of earlier ones would otherwise add up and
        // break the exact comparison.
        CapturedStreams streams;
        const fs::path png = tempDir() / c.png;
        const int code = runCapture(c.assets, png, c.level, "jugador", c.script, c.scale, streams.streams());
        EXPECT_EQ(code, 1) << c.name;
        EXPECT_EQ(streams.err(), c.err) << c.name;
        EXPECT_EQ(streams.out(), "") << c.name;
        // In the last case the path exists as a directory, so exists() would be true there. What
        // must be missing is a file.
        EXPECT_FALSE(fs::is_regular_file(png)) << c.name;
    }
}

TEST(CaptureErrors, BrokenContentListsEveryErrorLine) {
    // Written again here so that this test does not depend on the one above having run.
    writeFile("vacio/LEEME", "no assets here\n");
    CapturedStreams streams;
    const fs::path png = tempDir() / "a.png";
    EXPECT_EQ(runCapture(tempDir() / "vacio", png, "1-1", "jugador", "", 1, streams.streams()), 1);
    GameContent probe;
    std::vector<std::string> expected;
    // The same folder is loaded directly to learn which lines to expect, so the test follows the
    // loader's wording. Were the load to succeed, there would be nothing to compare.
    ASSERT_FALSE(loadGameContent(tempDir() / "vacio", probe, expected));
    std::string text;
    for (const std::string& line : expected) text += line + "\n";
    EXPECT_EQ(streams.err(), text);
    EXPECT_EQ(streams.out(), "");
    EXPECT_FALSE(fs::exists(png));
}

// The per-user folders moved into the test's folder for one run, and back.
class UserFoldersIn {
public:
    // All the old values are saved before the first one is changed. Each is copied into a string
    // at once, because the pointer from getenv may stop being valid after a later setenv.
    explicit UserFoldersIn(const fs::path& home) {
        for (const char* name : kNames) {
            const char* was = std::getenv(name);
            // Whether the variable existed is kept apart from its text, since an unset variable
            // and an empty one both end up as "".
            saved_.emplace_back(was != nullptr, was != nullptr ? was : "");
        }
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "datos").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    }
    // Puts back the variables that were set and removes those that were not. As a destructor it
    // also runs when a failed ASSERT leaves the test early.
    ~UserFoldersIn() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i].first)
                setenv(kNames[i], saved_[i].second.c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // A copy would restore the variables a second time, possibly over values set in between.
    UserFoldersIn(const UserFoldersIn&) = delete;
    UserFoldersIn& operator=(const UserFoldersIn&) = delete;

private:
    // saved_ is filled in this order and read back by the same index, so both loops have to walk
    // this one list.
    static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};
    std::vector<std::pair<bool, std::string>> saved_;
};

TEST(CaptureErrors, WritesNothingButThePicture) {
    const fs::path home = tempDir() / "casa";
    const fs::path folder = tempDir() / "salida";
    fs::create_directories(home);
    // Both folders are made beforehand, so anything else found later was written during the runs.
    fs::create_directories(folder);
    {
        const UserFoldersIn moved(home);
        // One level and one menu run, both writing the same a.png, so a single picture is expected
        // at the end.
        for (const char* level : {"1-1", "menu"}) {
            CapturedStreams streams;
            ASSERT_EQ(runCapture(assetsDir(), folder / "a.png", level, "terminada", "", 1, streams.streams()),
                      0)
                << streams.err();
        }
    }
    // The graphics driver may keep compiled shaders in the cache folder; that
    // is its own doing, not the tool's.
    std::set<fs::path> written;
    for (auto it = fs::recursive_directory_iterator(tempDir()); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->path() == home / "cache") {
            // Must come before the loop's ++it, which would otherwise enter the folder. With the
            // continue, neither the cache folder nor its contents are listed.
            it.disable_recursion_pending();
            continue;
        }
        written.insert(it->path());
    }
    // The whole set is compared, so one extra file or folder fails the test. That requires
    // tempDir() to be empty at the start, and it also shows that no data or configuration folder
    // appeared under home.
    EXPECT_EQ(written, (std::set<fs::path>{home, folder, folder / "a.png"}));
}

} // namespace
} // namespace velmor
