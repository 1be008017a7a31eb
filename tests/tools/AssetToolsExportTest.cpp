// The sprite export: one PNG strip per sprite or variant and animation, read
// back and compared pixel by pixel with the rasteriser, and its failures.
#include "AssetToolsTestSupport.h"
#include "foundation/TextFile.h"
#include "graphics/SpriteData.h"
#include "tools/AssetTools.h"
#include "tools/PngFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A set, because a directory is walked in no fixed order. Folders inside are listed by name like
// files, which the test with a blocked strip relies on. A missing folder throws.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(pathToUtf8(entry.path().filename()));
    return names;
}

// Every pixel of the PNG against the strip pixel it enlarges.
void expectStripAtScale(const fs::path& png, const SpriteData& sprite, const AnimData& anim,
                        const Palette& palette, const SwapMap& map, int scale) {
    SCOPED_TRACE(pathToUtf8(png));
    RgbaImage image;
    std::string error;
    // A failed ASSERT leaves only this helper, and the calling test goes on to its next strip.
    ASSERT_TRUE(readPng(png, image, error)) << error;
    // The frames stand side by side in one row, so only the width grows with their number.
    const int stripWidth = sprite.width * static_cast<int>(anim.frames.size());
    ASSERT_EQ(image.width, stripWidth * scale);
    ASSERT_EQ(image.height, sprite.height * scale);
    const std::vector<Rgba> strip = rasterizeStrip(sprite, anim, palette, map);
    // Wrong pixels are counted and reported once, so a bad picture gives one failure and not
    // thousands.
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Integer division maps each block of scale x scale pixels back to its source pixel:
            // at scale 3, x from 0 to 2 reads column 0 and x from 3 to 5 reads column 1.
            const Rgba& want = strip[static_cast<std::size_t>(y / scale) * stripWidth + x / scale];
            // Four bytes per pixel, red, green, blue and alpha, in rows without padding.
            const std::uint8_t* got = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            if (got[0] != want.r || got[1] != want.g || got[2] != want.b || got[3] != want.a) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Uses EXPECT because an ASSERT cannot be used in a function that returns a value; after a failure
// the caller gets whatever was loaded.
AssetSet loadArt(const fs::path& folder) {
    AssetSet art;
    std::vector<std::string> errors;
    EXPECT_TRUE(loadAssetSet(folder, art, errors)) << (errors.empty() ? "" : errors[0]);
    return art;
}

// Five strips: fuego and its one variant with two animations each make 4, and roca adds 1. Both
// scales run in the same tempDir(), so each has its own output folder.
TEST(SpriteExport, WritesEveryStripOfSpritesAndVariantsAtScale) {
    for (int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        const fs::path assets = test::writeSmallArt("arte");
        const fs::path out =
            test::tempDir() / ("salida x" + std::to_string(scale)) / "tiras"; // parents made too
        test::CapturedStreams captured;
        ASSERT_EQ(runPngExport(assets, out, scale, captured.streams()), 0) << captured.err();
        EXPECT_EQ(captured.err(), "");
        EXPECT_EQ(captured.out(), "Exportadas 5 tiras PNG (escala x" + std::to_string(scale) + ") en " +
                                      pathToUtf8(out) + "\n");
        // The whole set is compared, so a stray file fails as well as a missing one. The name
        // before the double underscore is the sprite's or the variant's, the one after it the
        // animation's.
        EXPECT_EQ(filesIn(out),
                  (std::set<std::string>{"fuego__base.png", "fuego__apagado.png", "fuego_azul__base.png",
                                         "fuego_azul__apagado.png", "roca__base.png"}));

        const AssetSet art = loadArt(assets);
        // The references below depend on there being two sprites, with fuego first.
        ASSERT_EQ(art.sprites.size(), 2u);
        const SpriteData& fuego = art.sprites[0];
        const SpriteData& roca = art.sprites[1];
        const SwapMap identity = identitySwap();
        expectStripAtScale(out / "fuego__base.png", fuego, fuego.anims[0], art.palette, identity, scale);
        expectStripAtScale(out / "fuego__apagado.png", fuego, fuego.anims[1], art.palette, identity, scale);
        // A variant has no frames of its own: it is drawn from the base sprite's frames through
        // its swap map.
        expectStripAtScale(out / "fuego_azul__base.png", fuego, fuego.anims[0], art.palette,
                           fuego.swaps[0].map, scale);
        expectStripAtScale(out / "fuego_azul__apagado.png", fuego, fuego.anims[1], art.palette,
                           fuego.swaps[0].map, scale);
        expectStripAtScale(out / "roca__base.png", roca, roca.anims[0], art.palette, identity, scale);

        // The variant really is another picture: its red became blue.
        RgbaImage base, blue;
        std::string error;
        ASSERT_TRUE(readPng(out / "fuego__base.png", base, error));
        ASSERT_TRUE(readPng(out / "fuego_azul__base.png", blue, error));
        EXPECT_NE(base.pixels, blue.pixels);
        EXPECT_EQ(blue.pixels[0], 0x10); // top-left pixel R (ff2010) drawn as B (1040ff)
        EXPECT_EQ(blue.pixels[2], 0xff);
        // '.' stays transparent.
        EXPECT_EQ(base.pixels[(1 * scale) * 4 + 3], 0);
    }
}

TEST(SpriteExport, StripSizeIsFramesTimesSpriteTimesScale) {
    // 16 x 16 with four frames.
    std::string text = "sprite rueda 16x16\nanim gira 50ms loop\n";
    // Frame f has only its row f filled in, so the four frames all differ.
    for (int f = 0; f < 4; ++f) {
        text += "frame\n";
        for (int row = 0; row < 16; ++row) text += std::string(16, row == f ? 'K' : '.') + "\n";
    }
    text += "end\n";
    // A palette and one sprite file are all the export needs of an asset folder.
    test::writeFile("rueda/palette.pal", "K 101010\n");
    test::writeFile("rueda/sprites/rueda.spr", text);
    struct Case {
        int scale, width, height;
    };
    // At scale 3 the width is 16 * 4 * 3 = 192 and the height 16 * 3 = 48. Scale 32 is the largest
    // one accepted.
    for (const Case& c : {Case{3, 192, 48}, Case{1, 64, 16}, Case{32, 2048, 512}}) {
        const fs::path out = test::tempDir() / ("x" + std::to_string(c.scale));
        test::CapturedStreams captured;
        ASSERT_EQ(runPngExport(test::tempDir() / "rueda", out, c.scale, captured.streams()), 0)
            << captured.err();
        RgbaImage image;
        std::string error;
        ASSERT_TRUE(readPng(out / "rueda__gira.png", image, error)) << error;
        EXPECT_EQ(image.width, c.width) << c.scale;
        EXPECT_EQ(image.height, c.height) << c.scale;
    }
}

TEST(SpriteExport, RunningTwiceOverwritesWithTheSameCount) {
    const fs::path assets = test::writeSmallArt("arte");
    const fs::path out = test::tempDir() / "salida";
    // Puts a file that is no PNG where a strip goes, which also makes the output folder exist
    // before the first run.
    test::writeFile("salida/roca__base.png", "no es un png");
    std::string first;
    for (int run = 0; run < 2; ++run) {
        test::CapturedStreams captured;
        ASSERT_EQ(runPngExport(assets, out, 2, captured.streams()), 0) << captured.err();
        // The first run sets the text that the second must repeat.
        if (run == 0) first = captured.out();
        EXPECT_EQ(captured.out(), first);
    }
    const AssetSet art = loadArt(assets);
    // Reading the strip back shows that the planted text was replaced by a real picture.
    expectStripAtScale(out / "roca__base.png", art.sprites[1], art.sprites[1].anims[0], art.palette,
                       identitySwap(), 2);
}

// The art is loaded in full before the output folder is touched, so a bad sprite leaves nothing
// behind.
TEST(SpriteExport, ArtErrorsStopBeforeTheFolderIsMade) {
    const fs::path assets = test::writeSmallArt("arte");
    test::writeFile("arte/sprites/vacio.spr", "sprite vacio 4x4\n"); // a sprite needs an animation
    const fs::path out = test::tempDir() / "salida";
    test::CapturedStreams captured;
    EXPECT_EQ(runPngExport(assets, out, 1, captured.streams()), 1);
    EXPECT_EQ(captured.out(), "");
    EXPECT_FALSE(fs::exists(out));

    AssetSet art;
    Lines expected;
    ASSERT_FALSE(loadAssetSet(assets, art, expected));
    expected.push_back(std::to_string(expected.size()) + " error(es) en " + pathToUtf8(assets));
    EXPECT_EQ(test::lines(captured.err()), expected);
    // Index 0 is there in any case, since the total was just appended.
    EXPECT_TRUE(expected[0].starts_with("sprites/vacio.spr")) << expected[0];
}

TEST(SpriteExport, FolderThatCannotBeMade) {
    const fs::path assets = test::writeSmallArt("arte");
    const fs::path blocker = test::writeFile("ocupado", "un archivo, no una carpeta");
    // Two ways to fail: the output path is itself a regular file, or it lies beneath one.
    for (const fs::path& out : {blocker, blocker / "dentro"}) {
        test::CapturedStreams captured;
        EXPECT_EQ(runPngExport(assets, out, 1, captured.streams()), 1) << pathToUtf8(out);
        EXPECT_EQ(captured.out(), "");
        const std::string err = captured.err();
        const std::string start = "No se pudo crear " + pathToUtf8(out) + ": ";
        EXPECT_TRUE(err.starts_with(start)) << err;
        // The system's wording is not fixed, so only its presence is checked. The + 1 allows for
        // the newline, which alone would not be a reason.
        EXPECT_GT(err.size(), start.size() + 1) << "the reason is missing: " << err;
        EXPECT_EQ(test::lines(err).size(), 1u) << err;
    }
}

// A sprite's own strips are written before its variant's, so fuego__base and fuego__apagado are
// done when the third one fails.
TEST(SpriteExport, StripThatCannotBeSavedStopsTheExport) {
    const fs::path assets = test::writeSmallArt("arte");
    const fs::path out = test::tempDir() / "salida";
    // A folder where the third strip should go.
    fs::create_directories(out / "fuego_azul__base.png");
    test::CapturedStreams captured;
    EXPECT_EQ(runPngExport(assets, out, 1, captured.streams()), 1);
    // The count line is printed only when every strip was saved.
    EXPECT_EQ(captured.out(), "");
    const std::string err = captured.err();
    const std::string start = "No se pudo guardar " + pathToUtf8(out / "fuego_azul__base.png") + ": ";
    EXPECT_TRUE(err.starts_with(start)) << err;
    EXPECT_EQ(test::lines(err).size(), 1u) << err;
    // The strips before it stay; none after it is written.
    EXPECT_EQ(filesIn(out),
              (std::set<std::string>{"fuego__base.png", "fuego__apagado.png", "fuego_azul__base.png"}));
}

// The picture would be 10240 x 8192 pixels of 4 bytes, 335544320 bytes in all. At scale 2 the same
// sprite needs 640 x 512 x 4, about 1.3 million.
TEST(SpriteExport, AbsurdStripIsRefusedNotAllocated) {
    // 320 x 256 at scale 32 would be 320 MiB of pixels.
    std::string text = "sprite mural 320x256\nanim base 100ms once\nframe\n";
    for (int row = 0; row < 256; ++row) text += std::string(320, '.') + "\n";
    text += "end\n";
    test::writeFile("mural/palette.pal", "K 101010\n");
    test::writeFile("mural/sprites/mural.spr", text);
    const fs::path out = test::tempDir() / "salida";
    test::CapturedStreams captured;
    EXPECT_EQ(runPngExport(test::tempDir() / "mural", out, 32, captured.streams()), 1);
    EXPECT_EQ(captured.err(), "No se pudo guardar " + pathToUtf8(out / "mural__base.png") +
                                  ": la imagen sería demasiado grande\n");
    // The size is refused before a file is created, so no partial one is left.
    EXPECT_FALSE(fs::exists(out / "mural__base.png"));
    // The same sprite at a sane scale exports.
    test::CapturedStreams small;
    EXPECT_EQ(runPngExport(test::tempDir() / "mural", out, 2, small.streams()), 0) << small.err();
}

TEST(SpriteExport, ScaleOutsideTheRangeIsRefused) {
    const fs::path assets = test::writeSmallArt("arte");
    // 0 and 33 lie just outside the two ends of the range. All three share one output path, so a
    // folder made by any of them would be noticed.
    for (int scale : {0, -1, 33}) {
        const fs::path out = test::tempDir() / "salida";
        test::CapturedStreams captured;
        EXPECT_EQ(runPngExport(assets, out, scale, captured.streams()), 1) << scale;
        EXPECT_EQ(captured.err(), "La escala debe estar entre 1 y 32\n") << scale;
        EXPECT_FALSE(fs::exists(out)) << scale;
    }
}

// The shipped art: when it loads, every sprite, variant and animation gives
// one strip and the count says so.
TEST(SpriteExportShipped, OneStripPerSpriteOrVariantAndAnimation) {
    const fs::path assets = fs::canonical(test::assetsDir());
    AssetSet art;
    Lines errors;
    // Loaded separately to know which result to expect: the export has to fail exactly when the
    // art does not load.
    const bool artLoads = loadAssetSet(assets, art, errors);
    const fs::path out = test::tempDir() / "export";
    test::CapturedStreams captured;
    const int code = runPngExport(assets, out, 1, captured.streams());
    std::cout << "[shipped export] exit code " << code << ": " << captured.out();
    if (!artLoads) {
        EXPECT_EQ(code, 1);
        std::cout << captured.err();
        return;
    }
    ASSERT_EQ(code, 0) << captured.err();
    std::size_t strips = 0;
    // Each sprite counts once for itself and once per variant, times its animations: one variant
    // and two animations give (1 + 1) * 2 = 4.
    for (const SpriteData& sprite : art.sprites) strips += (1 + sprite.swaps.size()) * sprite.anims.size();
    // Two strips with the same file name would overwrite each other and leave fewer files than
    // strips.
    EXPECT_EQ(filesIn(out).size(), strips);
    EXPECT_EQ(captured.out(),
              "Exportadas " + std::to_string(strips) + " tiras PNG (escala x1) en " + pathToUtf8(out) + "\n");
}

} // namespace
} // namespace velmor
