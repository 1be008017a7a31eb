/*
 * Pins down three stages of the sprite pipeline: parsing sprite text, loading a folder of assets
 * and rasterising an animation into a strip of pixels. Parser tests split a string into lines,
 * parse them against a small in-memory palette and compare the exact Spanish messages with their
 * line and column; four case tables share one test body. Loader tests first write a palette and
 * sprite files under the temporary folder, then load that folder, so file order and name clashes
 * matter there. Rasteriser tests skip the parser and build their sprite records by hand.
 */
#include "graphics/SpriteData.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// Holds three opaque ids and leaves '.' undefined on purpose: rows and swaps accept '.' although
// no palette entry exists for it. An entry takes three writes, its colour, its defined flag and
// the count, which have to stay in step.
Palette testPalette() {
    Palette palette;
    const std::pair<char, Rgba> colours[] = {
        {'K', {20, 16, 28, 255}}, {'a', {58, 47, 85, 255}}, {'W', {250, 250, 240, 255}}};
    for (const auto& [id, colour] : colours) {
        // Plain char may be signed, so the cast keeps the table index from going negative for ids
        // above 127.
        palette.colors[static_cast<unsigned char>(id)] = colour;
        palette.defined[static_cast<unsigned char>(id)] = true;
        ++palette.count;
    }
    return palette;
}

// Blank lines inside the text are kept, since the expected messages depend on line numbers, but a
// final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b". Empty text gives no lines at
// all.
Lines splitLines(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Without a final newline the last line runs to the end of the text; start then lands past
        // the size and the loop ends.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// One row of a case table. The name becomes part of the test's name, so it must be made of letters
// and digits and be unique within its table; "valid" can appear in two tables because their
// prefixes differ. An empty error list means the parse must succeed.
struct ParseCase {
    const char* name;
    std::string text;
    Lines errors; // each prefixed with "t.spr:"
};

class SpriteParseErrors : public ::testing::TestWithParam<ParseCase> {};

// The list starts with a foreign entry to prove that the parser appends instead of clearing. It
// also shows that the result depends on this parse's own errors: with no new error it must be true
// even though the list isn't empty.
TEST_P(SpriteParseErrors, ReportsExactLines) {
    const ParseCase& c = GetParam();
    SpriteData sprite;
    Lines errors{"earlier"};
    const bool ok = parseSprite(splitLines(c.text), "t.spr", testPalette(), sprite, errors);
    Lines expected{"earlier"};
    for (const std::string& line : c.errors) expected.push_back("t.spr:" + line);
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(ok, c.errors.empty());
}

// This message carries its full position because it is expected at 1:1 wherever the faulty header
// stands, even for an empty file. The next constant starts at the colon instead, since its line
// varies from case to case.
const std::string kNoSprite = "1:1: falta la línea 'sprite <nombre> <ancho>x<alto>'";
const std::string kFirstSprite = ": la primera instrucción debe ser 'sprite <nombre> <ancho>x<alto>'";
const std::string kBody = "anim idle 100ms\nframe\nKK\nend\n"; // for a 2x1 sprite

// Columns count from 1: "sprite caja " is 12 characters, so the size is reported at 13, and after
// "4x4 " the density at 17. A rejected header leaves no sprite, so the missing-sprite error
// follows at the end, and each body line in between, pixel rows included, gets its own error.
// Numbers that can't be read are format errors ("+2x1", 99999999999), while readable ones outside
// 1 to 1024 are range errors (0, 2000, -8). A repeated header is reported once and the first stays
// in force. A sprite without animations is reported at its header's line.
INSTANTIATE_TEST_SUITE_P(
    Header, SpriteParseErrors,
    ::testing::Values(
        ParseCase{"valid", "# caja\nsprite caja 2x1   # comentario\n" + kBody, {}},
        ParseCase{"emptyFile", "", {kNoSprite}}, ParseCase{"onlyComments", "# nada\n\n  \t\n", {kNoSprite}},
        ParseCase{
            "capitalX", "sprite caja 16X16\n", {"1:13: tamaño inválido '16X16' (formato: 16x16)", kNoSprite}},
        ParseCase{"noCross", "sprite caja 16\n", {"1:13: tamaño inválido '16' (formato: 16x16)", kNoSprite}},
        ParseCase{
            "plusSign", "sprite caja +2x1\n", {"1:13: tamaño inválido '+2x1' (formato: 16x16)", kNoSprite}},
        ParseCase{"tooBigForInt",
                  "sprite caja 99999999999x1\n",
                  {"1:13: tamaño inválido '99999999999x1' (formato: 16x16)", kNoSprite}},
        ParseCase{"zeroWidth", "sprite caja 0x8\n", {"1:13: el tamaño debe estar entre 1 y 1024", kNoSprite}},
        ParseCase{
            "tooWide", "sprite caja 2000x8\n", {"1:13: el tamaño debe estar entre 1 y 1024", kNoSprite}},
        ParseCase{
            "negativeHeight", "sprite caja 8x-8\n", {"1:13: el tamaño debe estar entre 1 y 1024", kNoSprite}},
        ParseCase{"twoWords", "sprite caja\n", {"1:1: uso: sprite <nombre> <ancho>x<alto> [x2]", kNoSprite}},
        ParseCase{"fiveWords",
                  "sprite caja 8x8 x2 mas\n",
                  {"1:1: uso: sprite <nombre> <ancho>x<alto> [x2]", kNoSprite}},
        ParseCase{"upperName",
                  "sprite Caja 8x8\n",
                  {"1:8: nombre inválido 'Caja' (solo minúsculas, dígitos y '_')", kNoSprite}},
        ParseCase{"dashName",
                  "  sprite caja-1 8x8\n",
                  {"1:10: nombre inválido 'caja-1' (solo minúsculas, dígitos y '_')", kNoSprite}},
        ParseCase{"densityNotMultiple",
                  "sprite caja 3x3 x2\n",
                  {"1:13: con densidad x2, el ancho y el alto tienen que ser múltiplos de 2", kNoSprite}},
        ParseCase{
            "densityFive", "sprite caja 4x4 x5\n", {"1:17: densidad inválida 'x5' (x1 a x4)", kNoSprite}},
        ParseCase{
            "densityZero", "sprite caja 4x4 x0\n", {"1:17: densidad inválida 'x0' (x1 a x4)", kNoSprite}},
        ParseCase{"densityBare", "sprite caja 4x4 x\n", {"1:17: densidad inválida 'x' (x1 a x4)", kNoSprite}},
        ParseCase{"densityNoX", "sprite caja 4x4 2\n", {"1:17: densidad inválida '2' (x1 a x4)", kNoSprite}},
        ParseCase{"secondSprite",
                  "sprite caja 2x1\nsprite otra 2x1\n" + kBody,
                  {"2:1: 'sprite' solo puede aparecer una vez por archivo"}},
        ParseCase{
            "instructionBeforeSprite", "anim idle 100ms\nsprite caja 2x1\n" + kBody, {"1:1" + kFirstSprite}},
        ParseCase{"badHeaderThenBody",
                  "sprite caja 0x1\n" + kBody,
                  {"1:13: el tamaño debe estar entre 1 y 1024", "2:1" + kFirstSprite, "3:1" + kFirstSprite,
                   "4:1" + kFirstSprite, "5:1" + kFirstSprite, kNoSprite}},
        ParseCase{
            "noAnimation", "# sin nada\nsprite caja 2x1\n", {"2:1: el sprite no tiene ninguna animación"}},
        ParseCase{"unknownInstruction",
                  "sprite caja 2x1\n  fotograma\n" + kBody,
                  {"2:3: instrucción desconocida 'fotograma'"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Animations, SpriteParseErrors,
    ::testing::Values(
        ParseCase{"missingEnd",
                  "sprite caja 2x1\nanim idle 100ms\nframe\nKK\n",
                  {"2:1: falta 'end' para cerrar la animación 'idle'"}},
        ParseCase{"endsInsideFrame",
                  "sprite caja 2x2\nanim idle 100ms\nframe\nKK\n",
                  {"2:1: el archivo termina a mitad de un frame de 'idle'"}},
        ParseCase{"missingEndWithoutFrames",
                  "sprite caja 2x1\n\nanim idle 100ms\n",
                  {"3:1: falta 'end' para cerrar la animación 'idle'"}},
        ParseCase{
            "zeroDuration",
            "sprite caja 2x1\nanim idle 0ms\n",
            {"2:11: duración inválida '0ms' (formato: 120ms)", "1:1: el sprite no tiene ninguna animación"}},
        ParseCase{
            "negativeDuration",
            "sprite caja 2x1\nanim idle -5ms\n",
            {"2:11: duración inválida '-5ms' (formato: 120ms)", "1:1: el sprite no tiene ninguna animación"}},
        ParseCase{
            "durationWithoutMs",
            "sprite caja 2x1\nanim idle 100\n",
            {"2:11: duración inválida '100' (formato: 120ms)", "1:1: el sprite no tiene ninguna animación"}},
        ParseCase{
            "onlyMs",
            "sprite caja 2x1\nanim idle ms\n",
            {"2:11: duración inválida 'ms' (formato: 120ms)", "1:1: el sprite no tiene ninguna animación"}},
        ParseCase{"infiniteDuration",
                  "sprite caja 2x1\nanim idle infms\n",
                  {"2:11: duración inválida 'infms' (formato: 120ms)",
                   "1:1: el sprite no tiene ninguna animación"}},
        ParseCase{"fractionDuration",
                  "sprite caja 2x1\nanim idle 1.5ms\n",
                  {"2:11: duración inválida '1.5ms' (formato: 120ms)",
                   "1:1: el sprite no tiene ninguna animación"}},
        ParseCase{"durationOverflow",
                  "sprite caja 2x1\nanim idle 2147483648ms\n",
                  {"2:11: duración inválida '2147483648ms' (formato: 120ms)",
                   "1:1: el sprite no tiene ninguna animación"}},
        ParseCase{"capitalLoop",
                  "sprite caja 2x1\nanim idle 100ms Loop\n",
                  {"2:17: se esperaba 'loop' u 'once'", "1:1: el sprite no tiene ninguna animación"}},
        ParseCase{"animUsage",
                  "sprite caja 2x1\nanim idle\n",
                  {"2:1: uso: anim <nombre> <duración>ms [loop|once]",
                   "1:1: el sprite no tiene ninguna animación"}},
        ParseCase{"animName",
                  "sprite caja 2x1\nanim Idle 100ms\n",
                  {"2:6: nombre de animación inválido 'Idle'", "1:1: el sprite no tiene ninguna animación"}},
        ParseCase{"duplicateAnim",
                  "sprite caja 2x1\n" + kBody + "anim idle 50ms once\nframe\nKK\nend\n",
                  {"6:6: la animación 'idle' ya existe en este sprite",
                   "7:1: 'frame' solo puede ir dentro de una animación", "8:1: instrucción desconocida 'KK'",
                   "9:1: 'end' sin animación abierta"}},
        ParseCase{"animInsideAnim",
                  "sprite caja 2x1\nanim idle 100ms\nframe\nKK\nanim otra 100ms\nend\n",
                  {"5:1: falta 'end' antes de empezar otra animación"}},
        ParseCase{"noFrames",
                  "sprite caja 2x1\nanim idle 100ms\nend\n",
                  {"3:1: la animación 'idle' no tiene frames"}},
        ParseCase{"frameOutside",
                  "sprite caja 2x1\nframe\n" + kBody,
                  {"2:1: 'frame' solo puede ir dentro de una animación"}},
        ParseCase{"endOutside", "sprite caja 2x1\n" + kBody + " end\n", {"6:2: 'end' sin animación abierta"}},
        ParseCase{
            "wordsAfterFrameAndEnd", "sprite caja 2x1\nanim idle 100ms loop\nframe uno\nKK\nend ya\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Length is checked before colours, so "ZZ" in a 3-wide sprite gives one error, not three. Outer
// blanks are trimmed but still count for columns: after a tab, the first pixel is column 2. Pixels
// are bytes, so the two-byte UTF-8 letter fills two of three places. '#' starts a comment only at
// the beginning of a line; in "KK # borde" it is part of a 10-character row. Inside an unfinished
// frame only whole first words 'frame', 'end' and 'anim' cut it short here; "endKa" and "sprite x"
// are read as rows. After animCutsFrame, 'idle' is still open at the end.
INSTANTIATE_TEST_SUITE_P(
    Rows, SpriteParseErrors,
    ::testing::Values(
        ParseCase{"shortRowWithUnknownIds",
                  "sprite caja 3x1\nanim idle 100ms\nframe\n  ZZ\nend\n",
                  {"4:3: la fila mide 2 y se esperaban 3"}},
        ParseCase{"threeUnknownIds",
                  "sprite caja 5x1\nanim idle 100ms\nframe\n\tZK?.#\nend\n",
                  {"4:2: el color 'Z' no está en la paleta", "4:4: el color '?' no está en la paleta",
                   "4:6: el color '#' no está en la paleta"}},
        ParseCase{"nonAsciiIds",
                  "sprite caja 3x1\nanim idle 100ms\nframe\n\xc3\xb1K\nend\n",
                  {"4:1: el color un carácter no ASCII no está en la paleta",
                   "4:2: el color un carácter no ASCII no está en la paleta"}},
        ParseCase{"commentAfterRowIsPixels",
                  "sprite caja 2x1\nanim idle 100ms\nframe\nKK # borde\nend\n",
                  {"4:1: la fila mide 10 y se esperaban 2"}},
        ParseCase{"commentLineBetweenRows",
                  "sprite caja 2x2\nanim idle 100ms\nframe\nKK\n  # medio\n\naa\nend\n",
                  {}},
        ParseCase{"innerBlankCounts",
                  "sprite caja 3x1\nanim idle 100ms\nframe\nK K\nend\n",
                  {"4:2: el color ' ' no está en la paleta"}},
        ParseCase{"frameCutShort",
                  "sprite caja 2x3\nanim idle 100ms\nframe\nKK\nframe\nKK\naa\nKK\nend\n",
                  {"5:1: el frame tiene 1 filas y se esperaban 3"}},
        ParseCase{"endCutsFrame",
                  "sprite caja 2x3\nanim idle 100ms\nframe\nKK\naa\n  end\n",
                  {"6:3: el frame tiene 2 filas y se esperaban 3"}},
        ParseCase{"animCutsFrame",
                  "sprite caja 2x3\nanim idle 100ms\nframe\nKK\nanim otra 1ms\n",
                  {"5:1: el frame tiene 1 filas y se esperaban 3",
                   "5:1: falta 'end' antes de empezar otra animación",
                   "2:1: falta 'end' para cerrar la animación 'idle'"}},
        ParseCase{"keywordPrefixIsARow",
                  "sprite caja 5x1\nanim idle 100ms\nframe\nendKa\nend\n",
                  {"4:1: el color 'e' no está en la paleta", "4:2: el color 'n' no está en la paleta",
                   "4:3: el color 'd' no está en la paleta"}},
        ParseCase{"spriteWordIsARow",
                  "sprite caja 2x1\nanim idle 100ms\nframe\nsprite x\nend\n",
                  {"4:1: la fila mide 8 y se esperaban 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// "palette-swap " is 13 characters, so the variant name is at column 14 and, after "roja ", the
// first rule at 19. An unknown source id is reported at the rule's start and an unknown target two
// columns later, at 21. Reading stops at the first malformed rule: in badRule, "KK=a" at 23 is
// reported but the "Z=Z" behind it is not. '.' is accepted as a source although the palette
// doesn't define it, and the same source may appear twice. A swap inside an animation is refused
// without closing that animation.
INSTANTIATE_TEST_SUITE_P(
    Swaps, SpriteParseErrors,
    ::testing::Values(
        ParseCase{"valid", "sprite caja 2x1\n" + kBody + "palette-swap caja_roja K=a .=W a=K K=W\n", {}},
        ParseCase{"insideAnim",
                  "sprite caja 2x1\nanim idle 100ms\npalette-swap roja K=a\nframe\nKK\nend\n",
                  {"3:1: 'palette-swap' no puede ir dentro de una animación"}},
        ParseCase{"twoWords",
                  "sprite caja 2x1\n" + kBody + "palette-swap roja\n",
                  {"6:1: uso: palette-swap <variante> X=Y [X=Y ...]"}},
        ParseCase{"badName",
                  "sprite caja 2x1\n" + kBody + "palette-swap Roja K=a\n",
                  {"6:14: nombre de variante inválido 'Roja'"}},
        ParseCase{"badRule",
                  "sprite caja 2x1\n" + kBody + "palette-swap roja K=a KK=a Z=Z\n",
                  {"6:23: sustitución inválida 'KK=a' (formato: X=Y)"}},
        ParseCase{"ruleWithoutEquals",
                  "sprite caja 2x1\n" + kBody + "palette-swap roja K-a\n",
                  {"6:19: sustitución inválida 'K-a' (formato: X=Y)"}},
        ParseCase{"unknownFrom",
                  "sprite caja 2x1\n" + kBody + "palette-swap roja Z=a\n",
                  {"6:19: el color 'Z' no está en la paleta"}},
        ParseCase{"unknownTo",
                  "sprite caja 2x1\n" + kBody + "palette-swap roja K=Z\n",
                  {"6:21: el color 'Z' no está en la paleta"}},
        ParseCase{"nonAsciiTo",
                  "sprite caja 2x1\n" + kBody + "palette-swap roja K=\xc3\n",
                  {"6:21: el color un carácter no ASCII no está en la paleta"}},
        ParseCase{
            "beforeSprite", "palette-swap roja K=a\nsprite caja 2x1\n" + kBody, {"1:1" + kFirstSprite}}),
    [](const auto& info) { return std::string(info.param.name); });

// An error makes the parse return false but doesn't stop it filling the record, so one faulty row
// can be used here to check the padding together with everything else.
TEST(SpriteParse, FillsTheRecord) {
    const std::string text = "sprite heroe_2 4x2 x2\n"
                             "anim idle 120ms\nframe\n KKaa \n.WW.\nframe\nKKKK\nK\nend\n"
                             "anim golpe 40ms once\nframe\naaaa\naaaa\nend\n"
                             "palette-swap heroe_sombra K=a K=W .=K\npalette-swap heroe_igual .=.\n";
    SpriteData sprite;
    sprite.swaps.resize(3); // an earlier use must not leak into the result
    Lines errors;
    EXPECT_FALSE(parseSprite(splitLines(text), "sprites/heroe.spr", testPalette(), sprite, errors));
    ASSERT_EQ(errors, Lines{"sprites/heroe.spr:8:1: la fila mide 1 y se esperaban 4"});
    EXPECT_EQ(sprite.name, "heroe_2");
    EXPECT_EQ(sprite.path, "sprites/heroe.spr");
    // Width and height stay as written in the header, 4x2; the density of 2 is stored beside them
    // and doesn't divide them.
    EXPECT_EQ(sprite.width, 4);
    EXPECT_EQ(sprite.height, 2);
    EXPECT_EQ(sprite.density, 2);
    // Stops the test here if the count is wrong, since the lines below index into the vector.
    ASSERT_EQ(sprite.anims.size(), 2u);
    EXPECT_EQ(sprite.anims[0].name, "idle");
    EXPECT_EQ(sprite.anims[0].durationMs, 120);
    // 'idle' names no mode in its header, so looping is the default; 'golpe' says 'once'.
    EXPECT_TRUE(sprite.anims[0].loop);
    // A frame is one string of width * height characters with its rows joined: "KKaa" and ".WW."
    // make 8. The short row "K" becomes "K...", which keeps later rows at the right offset.
    EXPECT_EQ(sprite.anims[0].frames, (Lines{"KKaa.WW.", "KKKKK..."})) << "a short row is padded";
    EXPECT_EQ(sprite.anims[1].name, "golpe");
    EXPECT_EQ(sprite.anims[1].durationMs, 40);
    EXPECT_FALSE(sprite.anims[1].loop);
    ASSERT_EQ(sprite.swaps.size(), 2u);
    EXPECT_EQ(sprite.swaps[0].name, "heroe_sombra");
    // Ids without a rule must map to themselves, so the expected map starts from the identity and
    // changes just the two substituted entries.
    SwapMap expected = identitySwap();
    expected['K'] = 'W'; // the later substitution of the same id wins
    expected['.'] = 'K';
    EXPECT_EQ(sprite.swaps[0].map, expected);
    // The rule ".=." is legal and leaves the map as it was.
    EXPECT_EQ(sprite.swaps[1].map, identitySwap());

    // Parses into the same record again: the five-character row has to shrink to the width of 2,
    // and the two swaps of the previous parse must be gone.
    const std::string cut = "sprite a 2x1\nanim x 1ms\nframe\nKKKKK\nend\n";
    EXPECT_FALSE(parseSprite(splitLines(cut), "a.spr", testPalette(), sprite, errors));
    EXPECT_EQ(sprite.anims.at(0).frames, Lines{"KK"}) << "a long row is cut";
    EXPECT_TRUE(sprite.swaps.empty());
}

TEST(SpriteParse, StopsReadingAfterTwentyErrorsButRunsTheEndChecks) {
    std::string text = "sprite caja 2x1\n";
    for (int i = 0; i < 25; ++i) text += "nada\n";
    text += "anim idle 100ms\nframe\nKK\nend\n";
    SpriteData sprite;
    Lines errors{"earlier"};
    EXPECT_FALSE(parseSprite(splitLines(text), "t.spr", testPalette(), sprite, errors));
    ASSERT_EQ(errors.size(), 22u);
    EXPECT_EQ(errors[1], "t.spr:2:1: instrucción desconocida 'nada'");
    EXPECT_EQ(errors[20], "t.spr:21:1: instrucción desconocida 'nada'");
    EXPECT_EQ(errors[21], "t.spr:1:1: el sprite no tiene ninguna animación")
        << "the animation was never read";
}

TEST(SpriteParse, TheLimitCountsOnlyThisParsesErrors) {
    // A pre-filled error list must not shorten the next file's report.
    Lines errors(30, "earlier");
    // The list already holds more than 20 entries, so a limit compared with its total size would
    // end this parse before its first error.
    SpriteData sprite;
    EXPECT_FALSE(
        parseSprite(splitLines("sprite caja 2x1\nuno\ndos\n"), "t.spr", testPalette(), sprite, errors));
    // 30 earlier entries plus three new ones: two unknown instructions and the missing animation.
    EXPECT_EQ(errors.size(), 33u);
}

// ---------------------------------------------------------------------------
// The asset set

const char* const kPaletteText = "K 14101c\na 3a2f55\nW f0f0e8\n";

std::string spriteText(const std::string& name, const std::string& extra = "") {
    return "sprite " + name + " 2x1\nanim idle 100ms\nframe\nKa\nend\n" + extra;
}

// Keeps the set's order and its duplicates, so a single comparison checks both which sprites were
// loaded and in what sequence.
std::vector<std::string> names(const AssetSet& set) {
    std::vector<std::string> out;
    for (const SpriteData& sprite : set.sprites) out.push_back(sprite.name);
    return out;
}

// Sorting goes by path component, not by plain text: "a/x.spr" comes before "a-b.spr" because "a"
// is shorter than "a-b.spr", whereas as strings '-' would sort before '/'. The extension match is
// case sensitive and looks at the last extension only, so "mayus.SPR" and "texto.spr.txt" are left
// out.
TEST(AssetSet, LoadsEveryRegularSprFileInPathOrder) {
    test::writeFile("palette.pal", kPaletteText);
    test::writeFile("sprites/a-b.spr", spriteText("guion"));
    test::writeFile("sprites/a/x.spr", spriteText("barra"));
    test::writeFile("sprites/b/z/y.spr", spriteText("hondo"));
    test::writeFile("sprites/0.spr", spriteText("cero"));
    test::writeFile("sprites/mayus.SPR", spriteText("mayus"));
    test::writeFile("sprites/texto.spr.txt", spriteText("texto"));
    // A folder and a dangling link both end in ".spr" but are not regular files, so they are
    // passed over without an error.
    std::filesystem::create_directories(test::tempDir() / "sprites/carpeta.spr");
    std::filesystem::create_symlink("no-existe.spr", test::tempDir() / "sprites/roto.spr");
    // A relative link target is resolved from the link's own folder, so this one points to
    // sprites/a/x.spr.
    std::filesystem::create_symlink("a/x.spr", test::tempDir() / "sprites/enlace.spr");

    AssetSet set;
    set.sprites.resize(2); // emptied first
    Lines errors;
    // Fails just because of the clash; all five files are still in the set.
    EXPECT_FALSE(loadAssetSet(test::tempDir(), set, errors));
    // The link to a file is loaded, so its sprite name clashes with its target.
    EXPECT_EQ(errors, Lines{"sprites/enlace.spr: el nombre 'barra' ya lo usa otro sprite o variante"});
    EXPECT_EQ(names(set), (Lines{"cero", "barra", "guion", "hondo", "barra"}));
    // Stored paths are relative to the asset root, which keeps them independent of where the
    // temporary folder is.
    EXPECT_EQ(set.sprites[0].path, "sprites/0.spr");
    EXPECT_EQ(set.sprites[1].path, "sprites/a/x.spr");
    EXPECT_EQ(set.sprites[3].path, "sprites/b/z/y.spr");
    EXPECT_EQ(set.palette.count, 3);
}

// Sprites and variants share one set of names across all files, and the first in path order keeps
// the name. So a/y.spr owns "roca" and b/x.spr clashes. The variant "musgo" of that clashing file
// is registered all the same, which is why the sprite in c.spr fails. Clashes inside one file
// count too: "c" is used by two variants, and "d" by a sprite and its own variant.
TEST(AssetSet, NameClashesAcrossFilesAndVariants) {
    test::writeFile("palette.pal", kPaletteText);
    test::writeFile("sprites/b/x.spr", spriteText("roca", "palette-swap musgo K=a\n"));
    test::writeFile("sprites/a/y.spr", spriteText("roca", "palette-swap roca_oscura a=K\n"));
    test::writeFile("sprites/c.spr", spriteText("musgo", "palette-swap c K=a\npalette-swap c a=K\n"));
    test::writeFile("sprites/d.spr", spriteText("d", "palette-swap d K=a\n"));
    AssetSet set;
    Lines errors;
    EXPECT_FALSE(loadAssetSet(test::tempDir(), set, errors));
    EXPECT_EQ(errors, (Lines{"sprites/b/x.spr: el nombre 'roca' ya lo usa otro sprite o variante",
                             "sprites/c.spr: el nombre 'musgo' ya lo usa otro sprite o variante",
                             "sprites/c.spr: el nombre 'c' ya lo usa otro sprite o variante",
                             "sprites/d.spr: el nombre 'd' ya lo usa otro sprite o variante"}));
    EXPECT_EQ(names(set), (Lines{"roca", "roca", "musgo", "d"})) << "clashing sprites stay in the set";
}

// Unlike a clashing sprite, one that fails to parse is dropped from the set, and neither its name
// nor its variant is taken. The second file can therefore use both again, and the parse error is
// the only line reported.
TEST(AssetSet, AFileWithErrorsRegistersNoName) {
    test::writeFile("palette.pal", kPaletteText);
    test::writeFile("sprites/a.spr", spriteText("roca", "palette-swap musgo K=a\nbasura\n"));
    test::writeFile("sprites/b.spr", spriteText("roca", "palette-swap musgo K=a\n"));
    AssetSet set;
    Lines errors;
    EXPECT_FALSE(loadAssetSet(test::tempDir(), set, errors));
    EXPECT_EQ(errors, Lines{"sprites/a.spr:7:1: instrucción desconocida 'basura'"});
    EXPECT_EQ(names(set), Lines{"roca"});
    EXPECT_EQ(set.sprites[0].path, "sprites/b.spr");
}

// The palette comes first because rows can't be checked without it. A file that can't be opened is
// reported with its full path, while errors in a file's content use the path relative to the root.
TEST(AssetSet, MissingPaletteStopsBeforeAnySprite) {
    test::writeFile("sprites/a.spr", spriteText("roca"));
    AssetSet set;
    Lines errors;
    EXPECT_FALSE(loadAssetSet(test::tempDir(), set, errors));
    EXPECT_EQ(errors,
              Lines{(test::tempDir() / "palette.pal").generic_string() + ": no se pudo abrir el archivo"});
    EXPECT_TRUE(set.sprites.empty());
}

TEST(AssetSet, BadPaletteStopsBeforeAnySprite) {
    test::writeFile("palette.pal", "K 14101c\n. 000000\n");
    test::writeFile("sprites/a.spr", spriteText("roca"));
    AssetSet set;
    Lines errors;
    EXPECT_FALSE(loadAssetSet(test::tempDir(), set, errors));
    EXPECT_EQ(errors, Lines{"palette.pal:2:1: '.' está reservado para transparente"});
    EXPECT_TRUE(set.sprites.empty());
}

TEST(AssetSet, MissingSpritesFolderIsOneLine) {
    test::writeFile("palette.pal", kPaletteText);
    AssetSet set;
    Lines errors;
    EXPECT_FALSE(loadAssetSet(test::tempDir(), set, errors));
    // The wording of system errors differs between platforms, so the expected text is taken from
    // the standard library instead of being written out.
    const std::string reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
    EXPECT_EQ(errors, Lines{(test::tempDir() / "sprites").generic_string() +
                            ": no se pudo leer la carpeta (" + reason + ")"});
}

// The counterpart of the missing folder: a folder that exists but has no sprites is a successful
// load of an empty set.
TEST(AssetSet, EmptySpritesFolderLoads) {
    test::writeFile("palette.pal", kPaletteText);
    std::filesystem::create_directories(test::tempDir() / "sprites");
    AssetSet set;
    Lines errors;
    EXPECT_TRUE(loadAssetSet(test::tempDir(), set, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(set.sprites.empty());
}

// Covers two failures with different reach: an unreadable file costs just that file, while an
// unreadable folder ends the whole load.
TEST(AssetSet, UnreadableFileAndFolderAreReported) {
    test::writeFile("palette.pal", kPaletteText);
    const auto file = test::writeFile("sprites/a.spr", spriteText("roca"));
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // Some users, such as root, can open files whatever their permission bits say. Opening the
    // file is the direct way to find out, and the test is skipped when it succeeds, since the
    // loader would then see no failure.
    if (std::FILE* probe = std::fopen(file.c_str(), "rb")) {
        std::fclose(probe);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    // Sorts after the unreadable file, so finding it in the set proves that loading went on.
    test::writeFile("sprites/b.spr", spriteText("musgo"));
    AssetSet set;
    Lines errors;
    EXPECT_FALSE(loadAssetSet(test::tempDir(), set, errors));
    EXPECT_EQ(errors, Lines{file.generic_string() + ": no se pudo abrir el archivo"});
    EXPECT_EQ(names(set), Lines{"musgo"});

    const auto folder = test::tempDir() / "sprites/cerrada";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::none);
    errors.clear();
    EXPECT_FALSE(loadAssetSet(test::tempDir(), set, errors));
    // a.spr is still unreadable at this point, yet one error is expected: when the folder walk
    // fails, no file error is added to it.
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test. The reason in brackets is left unchecked, and the message names the sprites
    // folder, not the closed one inside it.
    EXPECT_EQ(
        errors[0].rfind((test::tempDir() / "sprites").generic_string() + ": no se pudo leer la carpeta (", 0),
        0u)
        << errors[0];
    // A folder without permissions can't be listed, which would get in the way of removing the
    // temporary tree recursively.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

// ---------------------------------------------------------------------------
// Rasterising

SpriteData twoFrameSprite() {
    SpriteData sprite;
    sprite.name = "par";
    sprite.width = 2;
    sprite.height = 1;
    AnimData anim;
    anim.name = "idle";
    // Each string holds width * height = 2 characters, so the two frames make a strip of four
    // pixels. They mirror each other, so swapped or reversed frames would show up in the result.
    anim.frames = {"K.", ".K"};
    sprite.anims.push_back(anim);
    return sprite;
}

TEST(RasterizeStrip, FramesSideBySideWithSwapAndTransparency) {
    const Palette palette = testPalette();
    const SpriteData sprite = twoFrameSprite();
    const Rgba k = palette.color('K');
    const Rgba a = palette.color('a');
    const Rgba w = palette.color('W');
    // A default Rgba stands for transparency and is the expected result for '.' and for undefined
    // ids alike.
    const Rgba clear{};

    EXPECT_EQ(rasterizeStrip(sprite, sprite.anims[0], palette, identitySwap()),
              (std::vector<Rgba>{k, clear, clear, k}));

    // The swap is applied to the id before the palette lookup, so the strip gets the colour of 'a'
    // with no change to the sprite itself.
    SwapMap toA = identitySwap();
    toA['K'] = 'a';
    EXPECT_EQ(rasterizeStrip(sprite, sprite.anims[0], palette, toA), (std::vector<Rgba>{a, clear, clear, a}));

    // '.' goes through the swap like other ids, so a variant can fill transparent pixels. Skipping
    // '.' before the swap would break this case.
    SwapMap fillClear = identitySwap();
    fillClear['.'] = 'W';
    EXPECT_EQ(rasterizeStrip(sprite, sprite.anims[0], palette, fillClear), (std::vector<Rgba>{k, w, w, k}));

    // 'Z' has no colour in the palette, so its pixels come out transparent, the same as the
    // untouched ones: four default values.
    SwapMap toUndefined = identitySwap();
    toUndefined['K'] = 'Z';
    EXPECT_EQ(rasterizeStrip(sprite, sprite.anims[0], palette, toUndefined), std::vector<Rgba>(4));
}

TEST(RasterizeStrip, RowsOfTheStripInterleaveFrames) {
    // 2x2, three frames: element y * (width * frames) + i * width + x.
    SpriteData sprite;
    sprite.width = 2;
    sprite.height = 2;
    AnimData anim;
    // With a strip row of 2 * 3 = 6 pixels, the 'W' of frame 2 (y = 1, x = 0) lands at 1 * 6 + 2 *
    // 2 + 0 = 10, its index in the expected string. The animation is never added to the sprite:
    // the frames come from the argument, the size from the sprite.
    anim.frames = {"K..a", "aK..", "..WK"};
    const Palette palette = testPalette();
    const std::vector<Rgba> strip = rasterizeStrip(sprite, anim, palette, identitySwap());
    // Must stop the test on a wrong size, since the loop below indexes the strip by the expected
    // string.
    ASSERT_EQ(strip.size(), 12u);
    const std::string expected = "K.aK...a..WK"; // row 0 of frames 0, 1, 2, then row 1
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(strip[i], palette.color(expected[i])) << i;
}

// Frames built without the parser can hold bytes it would reject or be too short. Both must give
// transparent pixels instead of reading outside the swap map or the string.
TEST(RasterizeStrip, HighBytesAndShortHandMadeFramesAreTransparent) {
    SpriteData sprite;
    sprite.width = 2;
    sprite.height = 2;
    AnimData anim;
    // Both frames are shorter than the four characters a 2x2 frame needs. The first gives clear, K
    // in row 0 and the second K, clear; row 1 is missing from both, so the last four pixels are
    // clear. The hex escape ends before 'K' because 'K' is not a hex digit.
    anim.frames = {"\xc3K", "K"};
    const Palette palette = testPalette();
    const Rgba k = palette.color('K');
    const Rgba clear{};
    EXPECT_EQ(rasterizeStrip(sprite, anim, palette, identitySwap()),
              (std::vector<Rgba>{clear, k, k, clear, clear, clear, clear, clear}));
}

TEST(RasterizeStrip, IdentitySwapMapsEveryIdToItself) {
    const SwapMap map = identitySwap();
    // Counts in int, so the end of the loop doesn't depend on the range or sign of char; the cast
    // on the right yields the same char value the map stores.
    for (int c = 0; c < kPaletteSize; ++c) EXPECT_EQ(map[static_cast<std::size_t>(c)], static_cast<char>(c));
    // 46 is the ASCII code of '.', which ties the numeric index to the transparent id.
    EXPECT_EQ(map[46], '.');
}

} // namespace
} // namespace velmor
