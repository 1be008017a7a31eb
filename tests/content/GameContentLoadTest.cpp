// Loading a whole assets folder: what lands where, the fixed order of the
// steps and their lines, the early returns, the folder walks, repeated ids,
// and what a failed load leaves behind.
#include "content/ContentChecks.h"
#include "content/GameContentTestAssets.h"
#include "foundation/PlaceNames.h"
#include "foundation/TextFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using test::AssetsFixture;
using test::linesWith;
using test::loadFixture;
using test::LoadResult;
using Lines = std::vector<std::string>;

// Open failures are reported with the full path, while errors found inside a file use the path
// relative to the assets folder. Expected lines built here therefore need the root the fixture was
// written to, and a literal such as "data/armas.cfg:3:1" would not match.
std::string missingFileLine(const fs::path& path) {
    return pathToUtf8(path) + ": no se pudo abrir el archivo";
}

// Takes one or two samples from each table of the unedited fixture. A loader whose result never
// reached the content would give no error line, so the empty error list alone would not reveal it.
TEST(GameContentLoad, FixtureFillsEveryTable) {
    const LoadResult r = loadFixture(AssetsFixture{});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.errors, Lines{});
    const GameContent& c = r.content;

    EXPECT_TRUE(c.assets.palette.contains('W'));
    EXPECT_EQ(c.font.widths.size(), 95u);
    EXPECT_EQ(c.playerTuning.velocidad_caminar, 90.0f);
    EXPECT_EQ(c.combatTuning.vida_maxima, 20.0f);
    EXPECT_EQ(c.progressionTuning.nivel_maximo, 20.0f);
    EXPECT_EQ(c.magicTuning.paso_nivel, 11.0f);
    EXPECT_EQ(c.statusTuning.miedo_retroceso, 90.0f);
    EXPECT_EQ(c.zoneName(14), "La Raíz Hueca");
    // Equal sizes mean the fixture holds the required sounds and nothing more. A sound added to
    // the required list must be added to the fixture too, or this load fails with a "falta el
    // sonido" line.
    EXPECT_EQ(c.sounds.size(), kRequiredSounds.size());
    EXPECT_EQ(c.music.size(), 3u);
    EXPECT_NE(c.findWeapon("espada_corta"), nullptr);
    EXPECT_NE(c.findPotion("pocion_verde"), nullptr);
    EXPECT_NE(c.findKeyItem("receta_verde"), nullptr);
    EXPECT_NE(c.findSpell("globus_ignis"), nullptr);
    EXPECT_NE(c.findStaff("baston_roble"), nullptr);
    EXPECT_EQ(c.ingredients.count("musgo"), 1u);
    EXPECT_EQ(c.recipes.count("pocion_verde"), 1u);
    EXPECT_TRUE(c.isBoss("guardian"));
    EXPECT_NE(c.notes.find("orden_maestra"), nullptr);

    // Levels are keyed by the id of their level line and keep their path.
    ASSERT_EQ(c.levels.size(), 3u);
    const Level* start = c.findLevel("1-1");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->source, "levels/1-1.lvl");
    EXPECT_EQ(splitLevelTitle(start->title).second, "La entrada");
    // The fixture has two levels in zone 14, "14-1" and "14-2", so the second one sits at position
    // 2 of 2.
    EXPECT_EQ(c.levelPosition("14-2"), (std::pair<int, int>{2, 2}));

    // Cutscenes are keyed by their file stem, which is also their id.
    ASSERT_EQ(c.cutscenes.size(), 6u);
    // The map key comes from the file name and the id from the record, so the two are compared for
    // each entry rather than trusting the key.
    for (const auto& [id, cutscene] : c.cutscenes) EXPECT_EQ(cutscene.id, id);
    EXPECT_EQ(c.cutscenes.count("prologo"), 1u);
}

// A length is the frame count times the frame time, in seconds, and is stored for variants as well
// as for the sprite they are made from.
TEST(GameContentLoad, AnimationLengthsCoverEveryAnimationAndVariant) {
    AssetsFixture fixture;
    // Each entry gives an animation's name, frame count and milliseconds per frame: "arder" is 4 x
    // 120 ms = 0.48 s and "vacia" is 1 x 1 ms = 0.001 s. The two palette-swap lines derive
    // variants that share those frames, so the loop below expects the same lengths under three
    // names.
    fixture.addSprite("farol", {{"base", 1, 100}, {"arder", 4, 120}, {"vacia", 1, 1}},
                      "palette-swap farol_rojo W=K\npalette-swap farol_azul W=.\n");
    // A cutscene drawn with a variant: the variant counts as a sprite of its own.
    fixture.files["cutscenes/prologo.cut"] = test::cutsceneText("farol_azul");
    const LoadResult r = loadFixture(fixture);
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);

    for (const char* name : {"farol", "farol_rojo", "farol_azul"}) {
        EXPECT_DOUBLE_EQ(r.content.animDuration(name, "base"), 0.1) << name;
        EXPECT_DOUBLE_EQ(r.content.animDuration(name, "arder"), 0.48) << name;
        EXPECT_DOUBLE_EQ(r.content.animDuration(name, "vacia"), 0.001) << name;
        // An animation the sprite lacks has length 0 and is not an error, so callers can't tell
        // from the number alone that a name is wrong.
        EXPECT_DOUBLE_EQ(r.content.animDuration(name, "apagado"), 0.0) << name;
    }
    // Shows the key format, sprite name and animation joined by a slash. The lookups above would
    // still pass if the separator changed on both sides.
    EXPECT_EQ(r.content.animDurations.count("farol_rojo/arder"), 1u);
    EXPECT_DOUBLE_EQ(r.content.animDuration("fuente", "base"), 9.5); // 95 frames of 100 ms
}

// ---------------------------------------------------------------------------
// Early returns

TEST(GameContentLoad, BrokenArtStopsBeforeAnythingElse) {
    // Three files are missing but one line is expected. The palette is read first and its failure
    // ends the load, so the missing tuning file and level are not reached.
    AssetsFixture fixture;
    fixture.files.erase("palette.pal");
    fixture.files.erase("data/jugador.cfg"); // would be a line of its own
    fixture.files.erase("levels/1-1.lvl");
    const fs::path root = fixture.write();

    GameContent content;
    Lines errors;
    EXPECT_FALSE(loadGameContent(root, content, errors));
    // Compares the whole list, not just its first entry, because a second line would mean that a
    // later step had run.
    EXPECT_EQ(errors, Lines{missingFileLine(root / "palette.pal")});
    EXPECT_TRUE(content.animDurations.empty());
    EXPECT_TRUE(content.assets.sprites.empty());
}

TEST(GameContentLoad, BrokenSpriteStopsBeforeAnythingElse) {
    AssetsFixture fixture;
    // The bad pixel is on the fourth line: the sprite header, the anim line and "frame" come
    // before it. That gives position 4:1 in the expected error.
    fixture.files["sprites/roto.spr"] = "sprite roto 1x1\nanim base 100ms\nframe\nZ\nend\n";
    // Would add a line of its own if loading went on after the art had failed.
    fixture.files.erase("data/armas.cfg");
    const LoadResult r = loadFixture(fixture);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors, Lines{"sprites/roto.spr:4:1: el color 'Z' no está en la paleta"});
}

TEST(GameContentLoad, MissingLevelFolderStopsWithTheSystemMessage) {
    // The folders on disk exist only for the files written into them, so erasing the three levels
    // leaves no "levels" folder. The next test keeps the folder alive with a text file to show the
    // difference.
    AssetsFixture fixture;
    for (const char* level : {"levels/1-1.lvl", "levels/14-1.lvl", "levels/14-2.lvl"})
        fixture.files.erase(level);
    fixture.files.erase("cutscenes/prologo.cut");                   // an ending line, were it checked
    fixture.files["data/notas.cfg"] = "[suelta]\nvoz = cronista\n"; // a notes line, were it read
    fixture.files["data/armas.cfg"] += "[hacha]\n";                 // broken: reported, as it comes first
    const fs::path root = fixture.write();

    GameContent content;
    Lines errors;
    EXPECT_FALSE(loadGameContent(root, content, errors));
    // The text in brackets comes from the system's error category, so it is asked for here instead
    // of being written out, as its wording can vary by platform.
    const std::string message = std::make_error_code(std::errc::no_such_file_or_directory).message();
    ASSERT_FALSE(errors.empty());
    // The folder line must be the last one, because the load returns at that point. The missing
    // prologue and the bad note set up above would otherwise add lines after it.
    EXPECT_EQ(errors.back(), pathToUtf8(root / "levels") + ": no se pudo leer la carpeta (" + message + ")");
    EXPECT_EQ(linesWith(errors, "no se pudo leer la carpeta").size(), 1u);
    // The broken weapons file may give several lines. Counting them against the total less one
    // proves that there is nothing besides those and the folder line, without fixing their text
    // here.
    EXPECT_EQ(linesWith(errors, "data/armas.cfg").size(), errors.size() - 1);
}

TEST(GameContentLoad, EmptyLevelFolderIsNoError) {
    AssetsFixture fixture;
    for (const char* level : {"levels/1-1.lvl", "levels/14-1.lvl", "levels/14-2.lvl"})
        fixture.files.erase(level);
    // Keeps the folder in existence without giving it a level. Its extension is not one the walk
    // reads, so its content does not matter.
    fixture.files["levels/notas.txt"] = "not a level\n";
    const LoadResult r = loadFixture(fixture);
    // The walk itself adds nothing here. The lines come from the later checks for the levels the
    // game can't do without, first the two ending levels and then the starting one.
    EXPECT_EQ(r.errors, (Lines{"falta el nivel del final 14-1 (con el spawn 'caida')",
                               "falta el nivel del final 14-2 (con el spawn 'entrada')",
                               "falta el nivel inicial '1-1'"}));
}

// ---------------------------------------------------------------------------
// Folder walks

TEST(GameContentLoad, MissingCutsceneFolderIsOnlyReportedByTheEndingChecks) {
    // Erasing the six cutscenes removes their folder as well. Unlike the level folder this does
    // not end the load: the walk finds nothing, and the later checks name each required cutscene.
    AssetsFixture fixture;
    for (const char* id : {"prologo", "final_a", "final_b", "epilogo_a", "epilogo_b", "creditos"})
        fixture.files.erase("cutscenes/" + std::string(id) + ".cut");
    const LoadResult r = loadFixture(fixture);
    EXPECT_FALSE(r.ok);
    // The last line is a consequence, not a separate fault: the exit in 14-2 points to "final_a",
    // which was not loaded. The required cutscenes are listed before the exits are checked.
    EXPECT_EQ(r.errors,
              (Lines{
                  "falta la cinemática del prólogo: cutscenes/prologo.cut",
                  "falta la cinemática del final: cutscenes/final_a.cut",
                  "falta la cinemática del final: cutscenes/final_b.cut",
                  "falta la cinemática del final: cutscenes/epilogo_a.cut",
                  "falta la cinemática del final: cutscenes/epilogo_b.cut",
                  "falta la cinemática del final: cutscenes/creditos.cut",
                  "levels/14-2.lvl:6:1: la salida del final lleva a la cinemática 'final_a', que no existe",
              }));
}

TEST(GameContentLoad, OnlyExactLowerCaseExtensionsAreRead) {
    AssetsFixture fixture;
    // The content is copied under the new name before the old one is erased. Both renamed files
    // are valid inside, so their extension is the one reason for them to be passed over.
    fixture.files["levels/14-2.LVL"] = fixture.files["levels/14-2.lvl"];
    fixture.files.erase("levels/14-2.lvl");
    fixture.files["cutscenes/creditos.CUT"] = fixture.files["cutscenes/creditos.cut"];
    fixture.files.erase("cutscenes/creditos.cut");
    // The extension of this name is ".bak", with ".lvl" just a part of the stem. Its content is no
    // level and would give an error line if it were read.
    fixture.files["levels/viejo.lvl.bak"] = "basura\n";
    const LoadResult r = loadFixture(fixture);
    EXPECT_EQ(r.errors, (Lines{"falta la cinemática del final: cutscenes/creditos.cut",
                               "falta el nivel del final 14-2 (con el spawn 'entrada')"}));
}

TEST(GameContentLoad, SubfoldersAreWalkedAndLinksToFilesCount) {
    AssetsFixture fixture;
    // Two folders deep and still found. The level's id comes from its level line, so moving the
    // file changes its source path but not the doors that lead to it.
    fixture.files["levels/zona14/fondo/14-1.lvl"] = fixture.files["levels/14-1.lvl"];
    fixture.files.erase("levels/14-1.lvl");
    fixture.files["otros/14-2.txt"] = fixture.files["levels/14-2.lvl"];
    fixture.files.erase("levels/14-2.lvl");
    fixture.files["otros/final_b.txt"] = fixture.files["cutscenes/final_b.cut"];
    fixture.files.erase("cutscenes/final_b.cut");
    const fs::path root = fixture.write();
    // The extension tested is that of the link, not of its target: "14-2.txt" counts as a level
    // because the link to it ends in ".lvl".
    fs::create_symlink(root / "otros" / "14-2.txt", root / "levels" / "14-2.lvl");
    fs::create_symlink(root / "otros" / "final_b.txt", root / "cutscenes" / "final_b.cut");
    fs::create_symlink(root / "nada.lvl", root / "levels" / "roto.lvl"); // broken: not a regular file

    GameContent content;
    Lines errors;
    // A full success also covers the broken link, which has a level's extension but must not give
    // a "could not open" line.
    EXPECT_TRUE(loadGameContent(root, content, errors)) << ::testing::PrintToString(errors);
    ASSERT_NE(content.findLevel("14-1"), nullptr);
    EXPECT_EQ(content.findLevel("14-1")->source, "levels/zona14/fondo/14-1.lvl");
    ASSERT_NE(content.findLevel("14-2"), nullptr);
    // The source is the path of the link inside the levels folder, not the file it leads to, so
    // error lines name the place where the walk found the level.
    EXPECT_EQ(content.findLevel("14-2")->source, "levels/14-2.lvl");
    EXPECT_EQ(content.cutscenes.count("final_b"), 1u);
}

TEST(GameContentLoad, LinkedFoldersAreNotEntered) {
    AssetsFixture fixture;
    // The one copy of 14-2 is now outside the levels folder and can be reached from it just
    // through the linked folder. If links to folders were entered, the level would load and the
    // expected line would be missing.
    fixture.files["otros/14-2.lvl"] = fixture.files["levels/14-2.lvl"];
    fixture.files.erase("levels/14-2.lvl");
    const fs::path root = fixture.write();
    fs::create_directory_symlink(root / "otros", root / "levels" / "enlace");
    fs::create_directory_symlink(root / "levels", root / "levels" / "bucle"); // would loop if followed

    GameContent content;
    Lines errors;
    EXPECT_FALSE(loadGameContent(root, content, errors));
    // One line and no repeated-id lines: had "bucle" been followed, the levels in it would have
    // been met again under a second path.
    EXPECT_EQ(errors, Lines{"falta el nivel del final 14-2 (con el spawn 'entrada')"});
}

TEST(GameContentLoad, UnreadableLevelFileIsReportedAndSkipped) {
    // The superuser can open a file whatever its permission bits say, so the load would succeed
    // and the test would fail for no fault of the loader.
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    AssetsFixture fixture;
    const fs::path root = fixture.write();
    const fs::path file = root / "levels" / "14-1.lvl";
    // Without permissions it is still a regular file with the right extension, so the walk lists
    // it and the failure comes at the moment of opening.
    fs::permissions(file, fs::perms::none);

    GameContent content;
    Lines errors;
    EXPECT_FALSE(loadGameContent(root, content, errors));
    // Restored before the comparison, so that the file is readable again whatever the comparison
    // finds.
    fs::permissions(file, fs::perms::owner_all);
    // One unreadable file gives three lines: its own, the door in 1-1 that leads to it, and the
    // ending level that is now missing. Loading goes on past the file, which is why the later
    // checks get to speak.
    EXPECT_EQ(errors, (Lines{missingFileLine(file),
                             "levels/1-1.lvl:8:1: la puerta lleva al nivel '14-1', que no existe",
                             "falta el nivel del final 14-1 (con el spawn 'caida')"}));
}

// ---------------------------------------------------------------------------
// Repeated ids and bad files

TEST(GameContentLoad, RepeatedLevelIdKeepsTheFirstInPathOrder) {
    AssetsFixture fixture;
    // "levels/1-1.lvl" sorts before "levels/a/...", which sorts before "levels/b.lvl".
    fixture.files["levels/a/copia.lvl"] = AssetsFixture::levelText("1-1", 1, "@ = spawn:jugador\n", "@..");
    // Has the spawn the ending needs, so the repeated id is the one thing wrong with it.
    fixture.files["levels/b.lvl"] = AssetsFixture::levelText("14-1", 14, "@ = spawn:caida\n", "@..");
    const LoadResult r = loadFixture(fixture);
    // Each line starts with the file that is turned away and ends with the one that keeps the id.
    // No door or spawn lines follow, because the kept levels are the complete ones of the fixture.
    EXPECT_EQ(r.errors, (Lines{"levels/a/copia.lvl: el id de nivel '1-1' ya lo usa levels/1-1.lvl",
                               "levels/b.lvl: el id de nivel '14-1' ya lo usa levels/14-1.lvl"}));
}

// The game would only ever play one file of a stem, so the others are
// errors; each is still checked, and the first in path order is the one kept.
TEST(GameContentLoad, RepeatedCutsceneStemIsAnErrorButStillChecked) {
    AssetsFixture fixture;
    fixture.addSprite("otra", {{"base"}});
    // First of the three in path order, since "a/" sorts before "prologo.cut" and that before
    // "z/". Being in a subfolder does not put it behind the file at the top.
    fixture.files["cutscenes/a/prologo.cut"] = test::cutsceneText("otra");
    // Uses an image that does not exist, so its line shows that a file turned away for its stem is
    // still checked. The copy under "z" uses a good image and gives just the repeated-stem line.
    fixture.files["cutscenes/prologo.cut"] = test::cutsceneText("no_existe");
    fixture.files["cutscenes/z/prologo.cut"] = test::cutsceneText("portada");
    const fs::path root = fixture.write();

    GameContent content;
    Lines errors;
    EXPECT_FALSE(loadGameContent(root, content, errors));
    // For one file the content line comes before the repeated-stem line, and both repeats name the
    // first file as the holder, not each other.
    EXPECT_EQ(errors, (Lines{"cutscenes/prologo.cut:1:1: no existe la imagen 'no_existe' con 'base'",
                             "cutscenes/prologo.cut: la cinemática 'prologo' ya está en cutscenes/a/prologo.cut",
                             "cutscenes/z/prologo.cut: la cinemática 'prologo' ya está en cutscenes/a/prologo.cut"}));

    // With the copies gone the folder loads, and the one left is the one played.
    fs::remove(root / "cutscenes" / "prologo.cut");
    fs::remove_all(root / "cutscenes" / "z");
    // The result does not depend on older lines, but the message printed on failure should hold
    // just those of the second load.
    errors.clear();
    ASSERT_TRUE(loadGameContent(root, content, errors)) << ::testing::PrintToString(errors);
    ASSERT_EQ(content.cutscenes.at("prologo").panels.size(), 1u);
    // The image tells the copies apart: "otra" is used by the one under "a" and by no other.
    EXPECT_EQ(content.cutscenes.at("prologo").panels[0].imagen, "otra");
}

TEST(GameContentLoad, BadLevelAndCutsceneFilesAreLeftOutAndLoadingGoesOn) {
    AssetsFixture fixture;
    // Lacks both its size and its map. Parsing does not stop at the first gap, so the one file
    // gives two lines, each placed at 1:1 because a missing line has no position of its own.
    fixture.files["levels/14-1.lvl"] = "level 14-1 \"Roto\"\nzone 14\n";
    // The panel has no duration, which can be known only when it closes, so the line points to
    // "end" at 3:1.
    fixture.files["cutscenes/final_a.cut"] = "vineta\nimagen portada\nend\n";
    const LoadResult r = loadFixture(fixture);
    // The order shows the passes: level files are parsed first, then doors are checked, then
    // cutscenes are read, then the ending is checked. A bad file is treated like a missing one
    // from then on, hence the knock-on lines.
    EXPECT_EQ(r.errors,
              (Lines{
                  "levels/14-1.lvl:1:1: falta la línea 'size <ancho>x<alto>'",
                  "levels/14-1.lvl:1:1: falta la sección 'map'",
                  "levels/1-1.lvl:8:1: la puerta lleva al nivel '14-1', que no existe",
                  "cutscenes/final_a.cut:3:1: la viñeta no tiene 'duracion'",
                  "falta la cinemática del final: cutscenes/final_a.cut",
                  "falta el nivel del final 14-1 (con el spawn 'caida')",
                  "levels/14-2.lvl:6:1: la salida del final lleva a la cinemática 'final_a', que no existe",
              }));
    EXPECT_EQ(r.content.findLevel("14-1"), nullptr);
    EXPECT_EQ(r.content.cutscenes.count("final_a"), 0u);
}

// ---------------------------------------------------------------------------
// Loaders that depend on others, and the flags kept for later checks

TEST(GameContentLoad, SoundAndMusicLines) {
    // Each case is a label, an edit made to a fixture of its own, and the complete list of lines
    // expected. "<root>" stands for the folder the fixture is written to, which appears in lines
    // about files and folders that can't be opened.
    test::expectCases({
        {"a required sound is missing",
         [](AssetsFixture& f) {
             std::string& sounds = f.files["audio/efectos.cfg"];
             for (const char* name : {"[salto]", "[inventario]"}) {
                 const std::size_t at = sounds.find(name);
                 // Renames the section and leaves its keys valid. "name + 1" skips the opening
                 // bracket, so "[salto]" becomes "[otro_salto]" and the file still parses, with
                 // just the required name gone.
                 sounds.replace(at, std::string(name).size(), std::string("[otro_") + (name + 1));
             }
         },
         {"audio/efectos.cfg: falta el sonido [salto]", "audio/efectos.cfg: falta el sonido [inventario]"}},
        {"a broken sound file gives only its own lines",
         [](AssetsFixture& f) { f.files["audio/efectos.cfg"] = "[salto]\nonda = seno\nfrecuencia = 440\n"; },
         {"audio/efectos.cfg:1:1: falta la clave 'duracion' en [salto]",
          "audio/efectos.cfg:1:1: falta la clave 'volumen' en [salto]"}},
        {"required music is missing",
         [](AssetsFixture& f) {
             // Erased in the opposite order to the one expected, so the lines must follow the
             // loader's own list of required music. Level 1-1 plays "titulo" and so gets a line of
             // its own, after those for the folder.
             f.files.erase("audio/musica/corazon.mus");
             f.files.erase("audio/musica/titulo.mus");
         },
         {"audio/musica: falta la música 'titulo'", "audio/musica: falta la música 'corazon'",
          "levels/1-1.lvl: la música 'titulo' no existe en audio/musica"}},
        {"a broken music folder hides the required-music and level-music lines",
         [](AssetsFixture& f) {
             // With the folder otherwise good this would give both a required-music line and a
             // level line. The broken file beside it makes the music table unusable for checks, so
             // neither appears.
             f.files.erase("audio/musica/titulo.mus");
             f.files["audio/musica/roto.mus"] = "musica roto\n";
         },
         {"audio/musica/roto.mus:1:1: la música no tiene ningún canal",
          "audio/musica/roto.mus:1:1: falta la línea 'orden <patrón> ...'"}},
        {"a missing music folder",
         [](AssetsFixture& f) {
             // These are the fixture's three music files, so the folder goes with them. A missing
             // music folder has its own line and does not end the load, unlike a missing level
             // folder.
             for (const char* id : {"titulo", "jefe", "corazon"})
                 f.files.erase("audio/musica/" + std::string(id) + ".mus");
         },
         {"<root>/audio/musica: no se pudo leer la carpeta de música"}},
        {"a broken font is reported and loading goes on",
         [](AssetsFixture& f) {
             // A sprite that is valid as art but short as a font, with 3 frames where 95 are
             // needed. The fault is found when the font is built from it, too late for the early
             // return on broken art.
             f.files["sprites/hud/fuente.spr"] = test::spriteText("fuente", {{"base", 3}});
         },
         {"sprites/hud/fuente.spr: la fuente tiene 3 frames y hacen falta 95, uno por carácter"}},
        {"broken tunings are reported one after the other",
         [](AssetsFixture& f) {
             // Erased as magic, player, statuses but expected as player, magic, statuses, so the
             // lines follow the loader's order. One failed tuning does not keep the next from
             // being read.
             f.files.erase("data/magia.cfg");
             f.files.erase("data/jugador.cfg");
             f.files.erase("data/estados.cfg");
         },
         {"<root>/data/jugador.cfg: no se pudo abrir el archivo",
          "<root>/data/magia.cfg: no se pudo abrir el archivo",
          "<root>/data/estados.cfg: no se pudo abrir el archivo"}},
    });
}

TEST(GameContentLoad, DependentLoadersAreSkippedWhenWhatTheyNeedFailed) {
    test::expectCases({
        {"broken spells: the staff file is not even read",
         [](AssetsFixture& f) {
             // The staff file and the tile that Murus terrae needs are gone too, but neither is
             // mentioned: staffs are read and spells are checked only once the spells themselves
             // have loaded.
             f.files.erase("data/hechizos.cfg");
             f.files.erase("data/bastones.cfg");
             f.removeSprite("tile_muro_tierra");
         },
         {"<root>/data/hechizos.cfg: no se pudo abrir el archivo"}},
        {"broken staffs: no spell checks",
         [](AssetsFixture& f) {
             // The spells load here, yet the missing spell sprite gives no line, because the spell
             // checks wait for the staffs as well.
             f.files.erase("data/bastones.cfg");
             f.removeSprite("hechizo_globus_ignis");
         },
         {"<root>/data/bastones.cfg: no se pudo abrir el archivo"}},
        {"broken ingredients: recipes are not read and no icon is checked",
         [](AssetsFixture& f) {
             // The missing recipe file must stay unmentioned: recipes are read only with good
             // ingredients to look up.
             f.files.erase("data/ingredientes.cfg");
             f.files.erase("data/recetas.cfg");
         },
         {"<root>/data/ingredientes.cfg: no se pudo abrir el archivo"}},
        {"broken recipes after good ingredients: icons are still checked",
         [](AssetsFixture& f) {
             // The icon line comes before the recipe line, so icons are checked as soon as the
             // ingredients are read and do not depend on the recipes.
             f.files.erase("data/recetas.cfg");
             f.removeSprite("ing_musgo");
         },
         {"data/ingredientes.cfg: [musgo] necesita el sprite 'ing_musgo' (icono) con 'base'",
          "<root>/data/recetas.cfg: no se pudo abrir el archivo"}},
        {"broken weapons, potions and key items skip only their own checks",
         [](AssetsFixture& f) {
             // Recipes still load here although the potions they make are unknown. No line
             // complains about them, since a failed potion table would make every recipe look
             // wrong.
             f.files.erase("data/armas.cfg");
             f.files.erase("data/pociones.cfg");
             f.removeSprite("llave");
         },
         {"<root>/data/armas.cfg: no se pudo abrir el archivo",
          "<root>/data/pociones.cfg: no se pudo abrir el archivo",
          "data/objetos.cfg: [llave] necesita el sprite 'llave' (icono) con 'base'"}},
        {"broken zones: no zone lines for the levels",
         [](AssetsFixture& f) { f.files.erase("data/zonas.cfg"); },
         {"<root>/data/zonas.cfg: no se pudo abrir el archivo"}},
        {"zones that load but are empty: every level gets a line",
         [](AssetsFixture& f) { f.files["data/zonas.cfg"] = "# ninguna\n"; },
         {"levels/1-1.lvl: la zona 1 no tiene nombre en data/zonas.cfg",
          "levels/14-1.lvl: la zona 14 no tiene nombre en data/zonas.cfg",
          "levels/14-2.lvl: la zona 14 no tiene nombre en data/zonas.cfg"}},
        {"broken notes: no note checks",
         [](AssetsFixture& f) {
             f.files.erase("data/notas.cfg");
             // Both names are 9 characters long. The level now points to a note that does not
             // exist, which goes unreported because the note table failed and can't be told from
             // an incomplete one.
             f.files["levels/1-1.lvl"].replace(f.files["levels/1-1.lvl"].find("nota_raiz"), 9, "nota_nada");
         },
         {"<root>/data/notas.cfg: no se pudo abrir el archivo"}},
    });
}

TEST(GameContentLoad, BrokenEnemyFileHidesEveryEnemyAndBossCheckButTheSpriteCheckStillRuns) {
    AssetsFixture fixture;
    // Added at the end, so the fixture's good enemies are still in the file. One bad section is
    // enough for the whole table to count as failed.
    fixture.files["data/enemigos.cfg"] += "\n[roto]\ncomportamiento = volar\n";
    fixture.removeSprite("slime"); // a good section of the broken file: no sprite line, the table stays empty
    // A sprite with the animations an enemy needs but no section in the enemy file. The level
    // below places it, so the unknown type is what would be reported if the enemy table had
    // loaded.
    fixture.addSprite("fantasma", {{"idle"}, {"morir"}});
    fixture.addSprite("puerta_sellada", {{"base"}});
    fixture.addSprite("prensa", {{"base"}});
    fixture.addSprite("prensa_vastago", {{"base"}});
    // Names enemies and bosses in each way the checks know here: a placed enemy, a chest, a door
    // with a boss and a toll, and a trap. The door X is different, as its target has nothing to do
    // with enemies; its legend entry is the tenth line, hence 10:1.
    fixture.files["levels/1-1.lvl"] = "level 1-1 \"Inicio\"\nzone 1\nsize 7x2\nlegend\n"
                                      "# = tile:piedra solido\n@ = spawn:jugador\ne = enemy:fantasma\n"
                                      "c = chest pocion=pocion_verde jefe=slime\n"
                                      "D = door:14-1:caida jefe=slime peaje=slime\n"
                                      "X = door:nada:caida\nn = nota:nota_raiz\n"
                                      "p = trampa:prensa jefe=guardian\nend\nmap\n@ecDXnp\n#######\nend\n";
    // A note unlocked by a boss, so the note checks have an enemy reference to keep quiet about as
    // well.
    fixture.files["data/notas.cfg"] += "\n[diario_slime]\nvoz = aren\ntitulo = Diario\nzona = 1\n"
                                       "pagina = Nada.\nal = jefe:slime\n";
    const fs::path root = fixture.write();

    Lines expected;
    // Filled by the direct call below and then ignored. That call is made for its error lines,
    // which become the expected ones, so this test does not fix the wording of the enemy parser.
    EnemyTypeMap unused;
    ASSERT_FALSE(loadEnemyTypes(root / "data" / "enemigos.cfg", "data/enemigos.cfg", unused, expected));
    ASSERT_FALSE(expected.empty());
    // The dead door is the one level fault still reported, after the enemy lines, which shows that
    // the level checks run without the enemy table.
    expected.push_back("levels/1-1.lvl:10:1: la puerta lleva al nivel 'nada', que no existe");

    GameContent content;
    Lines errors;
    EXPECT_FALSE(loadGameContent(root, content, errors));
    EXPECT_EQ(errors, expected);
}

// ---------------------------------------------------------------------------
// Order of the steps

TEST(GameContentLoad, LinesComeOutInStepOrder) {
    // One fault or more for many of the steps, planted out of step order so that the order of the
    // list can come only from the loader. A new step or a moved one must change the list below at
    // the matching place.
    AssetsFixture fixture;
    fixture.files.erase("data/combate.cfg");                    // step 5
    // Replaces the whole file with a valid one that names zone 1 alone. Both zone 14 levels then
    // get a line, while 1-1 gets none.
    fixture.files["data/zonas.cfg"] = "[1]\nnombre = Raíces\n"; // step 23, zone 14 unnamed
    fixture.files.erase("audio/musica/jefe.mus");               // step 10
    fixture.files["audio/efectos.cfg"].replace(fixture.files["audio/efectos.cfg"].find("[xp]"), 4,
                                               "[xq]"); // 9
    fixture.files.erase("data/estados.cfg");            // step 11
    fixture.removeSprite("arma_arco");                  // step 13
    fixture.removeSprite("pocion_verde");               // step 14
    fixture.removeSprite("receta_verde");               // step 15
    fixture.removeSprite("tile_muro_tierra");           // step 16
    fixture.removeSprite("ing_musgo");                  // step 17
    // The key item and the ingredient both exist, so the unknown potion is the single fault. Its
    // line comes after the missing icon of "musgo", as recipes follow ingredients.
    fixture.files["data/recetas.cfg"] +=
        "\n[pocion_roja]\nreceta = llave\ningredientes = musgo\ncantidad = 1\n";
    // A complete section whose sprite does not exist, so it gives one line per animation needed:
    // "idle", "morir" and "volar".
    fixture.files["data/enemigos.cfg"] +=
        "\n[murcielago]\ncomportamiento = murcielago\nvida = 1\n"
        "danio_contacto = 1\ncaja_ancho = 8\ncaja_alto = 8\nretroceso = 1\nxp = 1\n"
        "velocidad = 40\nespera = 1\nvision = 80\n"; // step 18
    // The count passed is the length of the text found, 15 for "door:14-1:caida". The level it
    // leads to still exists, so the line is about the spawn and not the door's target.
    fixture.files["levels/1-1.lvl"].replace(fixture.files["levels/1-1.lvl"].find("door:14-1:caida"), 15,
                                            "door:14-1:cima"); // step 20
    fixture.files.erase("cutscenes/creditos.cut");             // step 22
    fixture.files["data/notas.cfg"].replace(fixture.files["data/notas.cfg"].find("[orden_maestra]"), 15,
                                            "[orden_menor]"); // step 24
    // The level keeps a spawn, but not by the name the start needs. This is the last check, so its
    // line closes the list.
    fixture.files["levels/1-1.lvl"].replace(fixture.files["levels/1-1.lvl"].find("spawn:jugador"), 13,
                                            "spawn:otro"); // step 25

    const LoadResult r = loadFixture(fixture);
    // The fixture is written to "assets" in the test's temporary folder. The path is rebuilt here
    // because the two lines about files that can't be opened carry it in full.
    const std::string root = pathToUtf8(test::tempDir() / "assets");
    EXPECT_EQ(r.errors,
              (Lines{
                  root + "/data/combate.cfg: no se pudo abrir el archivo",
                  "audio/efectos.cfg: falta el sonido [xp]",
                  "audio/musica: falta la música 'jefe'",
                  root + "/data/estados.cfg: no se pudo abrir el archivo",
                  "data/armas.cfg: [arco] necesita el sprite 'arma_arco' (icono) con 'base'",
                  "data/pociones.cfg: [pocion_verde] necesita el sprite 'pocion_verde' (icono) con 'base'",
                  "data/objetos.cfg: [receta_verde] necesita el sprite 'receta_verde' (icono) con 'base'",
                  "Murus terrae necesita el sprite 'tile_muro_tierra'",
                  "data/ingredientes.cfg: [musgo] necesita el sprite 'ing_musgo' (icono) con 'base'",
                  "data/recetas.cfg: [pocion_roja] no es una poción de data/pociones.cfg",
                  "data/enemigos.cfg: el enemigo [murcielago] necesita el sprite 'murcielago' con la "
                  "animación 'idle'",
                  "data/enemigos.cfg: el enemigo [murcielago] necesita el sprite 'murcielago' con la "
                  "animación 'morir'",
                  "data/enemigos.cfg: el enemigo [murcielago] necesita el sprite 'murcielago' con la "
                  "animación 'volar'",
                  "levels/1-1.lvl:8:1: el nivel '14-1' no tiene el spawn 'cima'",
                  "falta la cinemática del final: cutscenes/creditos.cut",
                  "levels/14-1.lvl: la zona 14 no tiene nombre en data/zonas.cfg",
                  "levels/14-2.lvl: la zona 14 no tiene nombre en data/zonas.cfg",
                  "data/notas.cfg: falta [orden_maestra], la Orden Maestra que lee la elección del final",
                  "levels/1-1.lvl: el nivel inicial necesita el spawn 'jugador'",
              }));
}

// ---------------------------------------------------------------------------
// What the caller's content and error list hold afterwards

TEST(GameContentLoad, ResultCountsOnlyTheLinesOfThisCall) {
    const fs::path root = AssetsFixture{}.write();
    GameContent content;
    // A line left by an earlier caller. The loader adds to the list and does not clear it, so
    // success has to be judged by the lines added in this call, not by whether the list is empty.
    Lines errors = {"una línea de antes"};
    EXPECT_TRUE(loadGameContent(root, content, errors));
    EXPECT_EQ(errors, Lines{"una línea de antes"});
}

TEST(GameContentLoad, ReloadingReplacesEverythingTheOldContentHeld) {
    AssetsFixture bigger;
    // One extra level, sprite, music file and key item, so that each of those tables has something
    // to lose on the second load.
    bigger.files["levels/1-2.lvl"] = AssetsFixture::levelText("1-2", 1, "@ = spawn:a\n", "@..");
    bigger.addSprite("extra", {{"base"}});
    bigger.files["audio/musica/extra.mus"] = test::musicText("extra");
    bigger.files["data/objetos.cfg"] += "\n[extra]\nnombre = Extra\ndescripcion = Más.\n";
    GameContent content;
    Lines errors;
    ASSERT_TRUE(loadGameContent(bigger.write(), content, errors)) << ::testing::PrintToString(errors);
    ASSERT_NE(content.findLevel("1-2"), nullptr);

    // Both fixtures are written to the same folder. A "1-2.lvl" left on disk would be loaded
    // again, and the test could not tell it from a record kept in memory.
    fs::remove_all(test::tempDir() / "assets");
    // Loads the plain fixture into new content to serve as the yardstick, and leaves its folder on
    // disk for the reload into the old content.
    const LoadResult fresh = loadFixture(AssetsFixture{});
    ASSERT_TRUE(fresh.ok);
    ASSERT_TRUE(loadGameContent(test::tempDir() / "assets", content, errors));
    EXPECT_EQ(content.findLevel("1-2"), nullptr);
    EXPECT_EQ(content.levels.size(), fresh.content.levels.size());
    EXPECT_EQ(content.findKeyItem("extra"), nullptr);
    EXPECT_EQ(content.music.size(), fresh.content.music.size());
    EXPECT_EQ(content.assets.sprites.size(), fresh.content.assets.sprites.size());
    // Compares the whole map, since lengths are keyed by sprite and animation: a leftover
    // "extra/base" would show here even if the sprite itself were gone.
    EXPECT_EQ(content.animDurations, fresh.content.animDurations);
    EXPECT_EQ(content.notes.notes.size(), fresh.content.notes.notes.size());
}

TEST(GameContentLoad, FailedLoadLeavesThePreviousContentUntouched) {
    GameContent content;
    Lines errors;
    ASSERT_TRUE(loadGameContent(AssetsFixture{}.write(), content, errors));
    // Taken before the failing loads and compared after each one. Equal names or values would not
    // be enough, as a scene holds the pointers themselves.
    const Level* start = content.findLevel("1-1");
    const WeaponStats* sword = content.findWeapon("espada_corta");
    ASSERT_NE(start, nullptr);

    // The files fail at different depths: the palette ends the load at once, the weapons fail
    // among the tables, and the level fails after those tables have been read. Content must stay
    // whole in each case, however much had already been loaded.
    for (const char* broken : {"palette.pal", "data/armas.cfg", "levels/14-1.lvl"}) {
        SCOPED_TRACE(broken);
        AssetsFixture fixture;
        // An unclosed section header, which is not valid in any of the three formats.
        fixture.files[broken] = "[roto\n";
        fs::remove_all(test::tempDir() / "assets");
        errors.clear();
        EXPECT_FALSE(loadGameContent(fixture.write(), content, errors));
        EXPECT_FALSE(errors.empty());
        // Same records at the same addresses: a live scene's pointers stay good.
        EXPECT_EQ(content.findLevel("1-1"), start);
        EXPECT_EQ(content.findWeapon("espada_corta"), sword);
        EXPECT_EQ(content.levels.size(), 3u);
        EXPECT_EQ(content.font.widths.size(), 95u);
    }
}

// A FIFO (whose open or read would wait for a writer forever) in a copy of
// the shipped folder: a file the loader reads by name, or a music file it
// lists, is an error line naming it; the sprite, level and cutscene walks
// take regular files only and pass it over.
TEST(GameContentLoad, FifosInTheAssetsFailFastOrArePassedOver) {
    const fs::path copy = test::tempDir() / "assets";
    fs::copy(fs::canonical(test::assetsDir()), copy, fs::copy_options::recursive);
    GameContent baseline;
    Lines cleanErrors;
    // The shipped folder is loaded once without a FIFO, and its result and lines are kept. The
    // passed-over cases are compared with these, so this test does not need the folder to load
    // without errors.
    const bool cleanOk = loadGameContent(copy, baseline, cleanErrors);

    struct Case {
        const char* file;
        bool reported; // else passed over
    };
    for (const Case& c :
         {Case{"palette.pal", true}, Case{"data/jugador.cfg", true}, Case{"audio/efectos.cfg", true},
          Case{"audio/musica/zz_tuberia.mus", true}, Case{"sprites/zz_tuberia.spr", false},
          Case{"levels/zz_tuberia.lvl", false}, Case{"cutscenes/zz_tuberia.cut", false}}) {
        SCOPED_TRACE(c.file);
        const fs::path fifo = copy / c.file;
        const fs::path aside = test::tempDir() / "aparte";
        // Some cases take the place of an existing file and others add a new name. A replaced file
        // is moved out of the copy, where no walk can find it, and put back at the end of the
        // round.
        const bool replaces = fs::exists(fifo);
        if (replaces) fs::rename(fifo, aside);
        test::makeFifo(fifo);

        GameContent content;
        Lines errors;
        bool ok = true;
        // The load runs inside a helper that is given the FIFO and reports whether the call came
        // back. The results are written through references, so they are read only after it
        // returns.
        EXPECT_TRUE(test::endsWithoutBlocking({fifo}, [&] { ok = loadGameContent(copy, content, errors); }));
        const std::string line = pathToUtf8(fifo) + ": no se pudo abrir el archivo";
        if (c.reported) {
            EXPECT_FALSE(ok);
            // Asks for exactly one line about the FIFO and allows others, because a lost file can
            // bring further lines from the checks that depend on it.
            EXPECT_EQ(linesWith(errors, line).size(), 1u) << ::testing::PrintToString(errors);
        } else {
            EXPECT_EQ(ok, cleanOk);
            EXPECT_EQ(errors, cleanErrors);
        }

        // The copy is shared by the cases, so each round must leave it as it was. A FIFO left
        // behind would add its line to the next round's list.
        fs::remove(fifo);
        if (replaces) fs::rename(aside, fifo);
    }
}

TEST(GameContentLoad, MissingFolderOfAssetsFailsCleanly) {
    GameContent content;
    Lines errors;
    EXPECT_FALSE(loadGameContent(test::tempDir() / "no_existe", content, errors));
    // With no folder at all the palette is the first file to fail, and its early return keeps the
    // list to one line instead of one for each missing file.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("palette.pal: no se pudo abrir el archivo"), std::string::npos) << errors[0];
}

} // namespace
} // namespace velmor
