/*
 * Tests for measuring and drawing text with a sprite font. Most fonts here are made by hand from
 * blocks whose width depends on the glyph number, so a width or a count of coloured columns tells
 * which glyph was used. The same AssetSet feeds buildFont, which measures the glyphs, and
 * SpriteLibrary::build, which makes the textures; drawText needs both results to come from the
 * same frames. The last test does the same with the real asset files.
 */
#include "graphics/TextDrawing.h"

#include "graphics/SpriteLibrary.h"
#include "support/TestSupport.h"

#include <SDL3/SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

constexpr Rgba kBackground{0, 0, 0, 255};

// 'K' is the ink of the glyphs and the other ids are what the palette swaps turn it into. 's' is
// dark, but still differs from the background, so shadow pixels can be told from empty ones.
Palette makePalette() {
    Palette palette;
    auto define = [&](char id, Rgba colour) {
        palette.colors[static_cast<unsigned char>(id)] = colour;
        palette.defined[static_cast<unsigned char>(id)] = true;
        ++palette.count;
    };
    define('K', {200, 40, 20, 255});
    define('a', {220, 180, 30, 255});
    define('c', {30, 200, 220, 255});
    define('g', {120, 120, 120, 255});
    define('r', {230, 20, 60, 255});
    define('s', {10, 10, 60, 255});
    return palette;
}

// A font sprite whose glyph i is a block `glyphWidth(i)` columns wide and
// `height` rows high (glyph 0, the space, is left empty).
SpriteData fontSprite(int width, int height, int frames, const std::function<int(int)>& glyphWidth) {
    // Built directly, without the sprite parser, so tests can make fonts with a wrong frame count
    // or name. "fuente" and "base" are the names that buildFont looks for.
    SpriteData sprite;
    sprite.name = "fuente";
    sprite.path = "sprites/hud/fuente.spr";
    sprite.width = width;
    sprite.height = height;
    AnimData base;
    base.name = "base";
    for (int i = 0; i < frames; ++i) {
        std::string row(static_cast<std::size_t>(width), '.');
        // Glyph 0 stays empty and glyphWidth isn't called for it. For the others the width must
        // not exceed the sprite's: replace() would then insert more characters than it removes and
        // make the row too long.
        if (i > 0)
            row.replace(0, static_cast<std::size_t>(glyphWidth(i)), static_cast<std::size_t>(glyphWidth(i)),
                        'K');
        std::string frame;
        // A frame is one string with its rows joined from top to bottom, width * height characters
        // with no separators.
        for (int y = 0; y < height; ++y) frame += row;
        base.frames.push_back(frame);
    }
    sprite.anims.push_back(base);
    return sprite;
}

// Takes its own copy and moves it into the set, so callers can go on using and changing theirs.
AssetSet setWith(SpriteData sprite) {
    AssetSet set;
    set.palette = makePalette();
    set.sprites.push_back(std::move(sprite));
    return set;
}

// Glyph i measures i + 1, so a one-character width names its glyph.
Font indexFont() {
    // The sprite is 96 wide because the last glyph, 94, needs 95 columns. If the build fails, the
    // test is marked as failed and the font comes back without widths.
    Font font;
    Lines errors;
    EXPECT_TRUE(
        buildFont(setWith(fontSprite(96, 1, kGlyphCount, [](int i) { return i + 1; })), font, errors));
    return font;
}

// Fixes the glyph number of characters at both ends of each group in the charset, since the frames
// of the font sprite must follow the same order.
TEST(Font, GlyphOrderOfTheCharset) {
    const Font font = indexFont();
    ASSERT_EQ(font.widths.size(), 95u);
    struct Case {
        const char* text;
        int glyph;
    };
    // The numbers are glyph indexes and the width is one more: "A" is glyph 27 and measures 28.
    // Characters outside the font and broken UTF-8 both measure as "?", glyph 25, so 26.
    const Case cases[] = {
        {"!", 1},
        {"\"", 2},
        {"'", 3},
        {"/", 10},
        {"0", 11},
        {"9", 20},
        {":", 21},
        {">", 24},
        {"?", 25},
        {"%", 26},
        {"A", 27},
        {"Z", 52},
        {"a", 53},
        {"z", 78},
        {"á", 79},
        {"ú", 83},
        {"ü", 84},
        {"ñ", 85},
        {"Á", 86},
        {"Ñ", 91},
        {"¡", 92},
        {"¿", 93},
        {"*", 94},
        // Not in the font: measured as "?".
        {"Ü", 25},
        {"#", 25},
        {"=", 25},
        {"&", 25},
        {"\n", 25},
        {"\x80", 25},
        {"€", 25},
        {"\xC3", 25},
    };
    for (const Case& c : cases) EXPECT_EQ(textWidth(font, c.text), c.glyph + 1) << c.text;
    EXPECT_EQ(textWidth(font, " "), kSpaceWidth) << "an empty frame is the space width";
}

// The gap goes between glyphs and not after the last one: n glyphs have n - 1 gaps, and an empty
// text measures 0.
TEST(Font, TextWidthAddsOnePixelBetweenGlyphs) {
    const Font font = indexFont();
    struct Case {
        std::string text;
        int width;
    };
    // The literals are split after the hex escapes because A is a hex digit: "\xC3A" would be read
    // as one escape. A sequence cut short counts as one "?" however many bytes it has, while two
    // stray continuation bytes count as two.
    const Case cases[] = {
        {"", 0},
        {"A", 28},
        {"AB", 28 + 1 + 29},
        {"A B", 28 + 1 + 3 + 1 + 29},
        {"ñA", 86 + 1 + 28},
        {"\xC3"
         "A",
         26 + 1 + 28}, // the bad lead byte alone, then A
        {"\xE2\x82"
         "A",
         26 + 1 + 28},
        {"\x80\x80", 26 + 1 + 26},
        {"\xF0\x9F\x98\x80", 26}, // one four-byte character
    };
    for (const Case& c : cases) EXPECT_EQ(textWidth(font, c.text), c.width) << c.text;

    // Measuring uses nothing but the widths, so a font filled in by hand will do: 3 + 1 + 3 = 7.
    Font three;
    three.widths.assign(kGlyphCount, 3);
    EXPECT_EQ(textWidth(three, "AB"), 7);
    EXPECT_EQ(textWidth(three, "A"), 3);
}

TEST(Font, WidthIsTheRightmostUsedColumnOfAnyRow) {
    // Each glyph starts one column wide, then three are redrawn in a 6x3 cell. The width is the
    // last used column plus one, so the four empty columns to the left of the mark in A still
    // count and it measures 5.
    SpriteData sprite = fontSprite(6, 3, kGlyphCount, [](int) { return 1; });
    sprite.anims[0].frames[27] = "......"
                                 "....K."
                                 "......"; // A: column 4 -> 5
    sprite.anims[0].frames[28] = "K....."
                                 "K....."
                                 "......"; // B: column 0 -> 1
    sprite.anims[0].frames[29] = "......"
                                 "......"
                                 ".....K"; // C: full width
    Font font;
    Lines errors;
    ASSERT_TRUE(buildFont(setWith(sprite), font, errors));
    EXPECT_EQ(font.widths[27], 5);
    EXPECT_EQ(font.widths[28], 1);
    EXPECT_EQ(font.widths[29], 6);
    EXPECT_EQ(font.widths[0], kSpaceWidth);
    EXPECT_EQ(font.height, 3) << "every glyph is as tall as the sprite";
}

// Each failing case starts with a font and an error list that already hold something: the build
// must add exactly one error and leave the widths as they were.
TEST(Font, BuildFailuresLeaveTheFontAlone) {
    const std::string missing = "falta el sprite 'fuente' con la animación 'base' (sprites/hud/fuente.spr)";
    // Has a valid "base", but in second place. The build takes the first animation of the sprite
    // and doesn't search for the name.
    SpriteData idleFirst = fontSprite(4, 1, kGlyphCount, [](int) { return 1; });
    AnimData idle;
    idle.name = "idle";
    idle.frames = {"K..."};
    idleFirst.anims.insert(idleFirst.anims.begin(), idle);
    SpriteData otherName = fontSprite(4, 1, kGlyphCount, [](int) { return 1; });
    otherName.name = "fuente_oro";
    // Copied from the sprite with the wrong name, so the name is put back; the missing animation
    // is then the one thing wrong.
    SpriteData noAnims = otherName;
    noAnims.name = "fuente";
    noAnims.anims.clear();
    SpriteData fewer = fontSprite(4, 1, 94, [](int) { return 1; });
    // A path of its own shows that the message names the sprite's path; the "falta el sprite"
    // message has a fixed one.
    fewer.path = "sprites/otra.spr";
    SpriteData more = fontSprite(4, 1, 96, [](int) { return 1; });

    struct Case {
        const char* name;
        AssetSet set;
        std::string error;
    };
    const Case cases[] = {
        {"noSprites", AssetSet{}, missing},
        {"onlyAColour", setWith(otherName), missing},
        {"noAnimations", setWith(noAnims), missing},
        {"baseNotFirst", setWith(idleFirst), missing},
        {"94Frames", setWith(fewer),
         "sprites/otra.spr: la fuente tiene 94 frames y hacen falta 95, uno por carácter"},
        {"96Frames", setWith(more),
         "sprites/hud/fuente.spr: la fuente tiene 96 frames y hacen falta 95, uno por carácter"},
    };
    for (const Case& c : cases) {
        Font font;
        font.widths = {7, 7};
        Lines errors{"earlier"};
        EXPECT_FALSE(buildFont(c.set, font, errors)) << c.name;
        EXPECT_EQ(errors, (Lines{"earlier", c.error})) << c.name;
        EXPECT_EQ(font.widths, (std::vector<int>{7, 7})) << c.name;
    }

    // The first sprite of the name decides, wherever it comes from.
    AssetSet two = setWith(fewer);
    // This second sprite would build by itself, so the failure shows that the search stops at the
    // first match.
    two.sprites.push_back(fontSprite(4, 1, kGlyphCount, [](int) { return 1; }));
    Font font;
    Lines errors;
    EXPECT_FALSE(buildFont(two, font, errors));
    EXPECT_TRUE(font.widths.empty());
}

// A font with fewer widths than glyphs is treated like one that was never built. Here "¿" is glyph
// 93, far past the three widths.
TEST(Font, UnbuiltOrShortFontMeasuresZero) {
    Font never;
    EXPECT_EQ(textWidth(never, "Hola"), 0);
    Font shortFont;
    shortFont.widths = {4, 4, 4};
    EXPECT_EQ(textWidth(shortFont, "¿Qué?"), 0) << "never indexes past the widths";
}

// Returns the bytes of the first character that the font lacks, or an empty string if it can draw
// the whole text. Broken UTF-8 is returned as the bytes that belong together: "\xE2\x82" comes
// back whole, just as textWidth counts it as one character.
TEST(Font, FirstUndrawableGivesTheBytesOfTheCharacter) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // As above, the literals are split where the next letter is a hex digit, such as the c after
    // "\x80".
    const Case cases[] = {
        {"", ""},
        {"¡Hola, señor! ¿Qué tal? 100% (sí) <ok> *", ""},
        {"áéíóúüñÁÉÍÓÚÑ", ""},
        {"a#b", "#"},
        {"uno\ndos", "\n"},
        {"Über", "\xC3\x9C"},
        {"ab\x80"
         "cd",
         "\x80"},
        {"ab\xC3", "\xC3"},
        {"\xC3"
         "A",
         "\xC3"},
        {"\xE2\x82", "\xE2\x82"},
        {"\xE2\x82"
         "A",
         "\xE2\x82"},
        {"coste 5€", "€"},
        {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80"},
        {"x=1", "="},
    };
    for (const Case& c : cases) EXPECT_EQ(firstUndrawable(c.text), c.expected) << c.text;
}

// ---------------------------------------------------------------------------
// Drawing

struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Has its value before the constructor body runs, so the surface and the pixel indexes of the
    // tests use the same number.
    int width = 40;

    Canvas() {
        surface = SDL_CreateSurface(width, 16, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        clear();
    }
    // The renderer goes first because it draws into the surface.
    ~Canvas() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }
    void clear() {
        if (!renderer) return;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // Returns the pixels row by row, so an index below width is simply a column of row 0. Empty if
    // the readback fails.
    std::vector<Rgba> read() const {
        std::vector<Rgba> pixels;
        SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
        if (!shot) return pixels;
        for (int y = 0; y < shot->h; ++y) {
            for (int x = 0; x < shot->w; ++x) {
                Rgba p;
                SDL_ReadSurfacePixel(shot, x, y, &p.r, &p.g, &p.b, &p.a);
                pixels.push_back(p);
            }
        }
        SDL_DestroySurface(shot);
        return pixels;
    }
};

// Glyph i is a block 1 + i % 7 columns wide and two rows high, in 'K', with
// the five colours and the shadow as palette swaps of it.
struct DrawnFont {
    // The order of the members matters. The library is created from canvas.renderer, so the canvas
    // comes first, and members are destroyed in reverse, so the library goes before the renderer.
    Canvas canvas;
    SpriteLibrary library{canvas.renderer};
    Font font;
    Palette palette = makePalette();

    DrawnFont() {
        // The widest glyph is 7 columns, so one column of the 8-wide frame stays empty in each
        // glyph.
        SpriteData sprite = fontSprite(8, 2, kGlyphCount, [](int i) { return 1 + i % 7; });
        const std::pair<const char*, char> swaps[] = {{"fuente_oro", 'a'},
                                                      {"fuente_cian", 'c'},
                                                      {"fuente_gris", 'g'},
                                                      {"fuente_roja", 'r'},
                                                      {"fuente_sombra", 's'}};
        for (const auto& [name, colour] : swaps) {
            // The map starts as the identity and changes one entry. The glyphs are drawn in K
            // alone, so that recolours all their ink.
            PaletteSwap swap{name, identitySwap()};
            swap.map['K'] = colour;
            sprite.swaps.push_back(swap);
        }
        const AssetSet set = setWith(sprite);
        Lines errors;
        EXPECT_TRUE(buildFont(set, font, errors));
        EXPECT_TRUE(library.build(set, errors));
    }
};

// The first glyph covers columns 2 and 3 in rows 1 and 2, and its shadow is the same block moved
// by (1, 1). They overlap at (3, 2), which must be K. The second glyph starts at 2 + 2 + 1 = 5, so
// column 4 has shadow in rows 2 and 3 but is empty in row 1.
TEST(DrawText, ShadowSitsUnderEachGlyphAndTheGlyphOverItsOwnShadow) {
    DrawnFont f;
    ASSERT_NE(f.canvas.renderer, nullptr);
    // "!" is glyph 1: two columns wide, so the pen advances three.
    drawText(f.library, f.font, "!!", 2, 1, TextColor::Normal, true, 1, 255);
    const std::vector<Rgba> pixels = f.canvas.read();
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * f.canvas.width + x)]; };
    const Rgba k = f.palette.color('K');
    const Rgba s = f.palette.color('s');
    const struct {
        int x, y;
        Rgba expected;
    } cases[] = {
        {2, 1, k},           {3, 2, k},           {4, 2, s},           {4, 3, s}, {3, 3, s},
        {2, 3, kBackground}, {4, 1, kBackground}, {5, 1, k},           {6, 2, k}, {7, 2, s},
        {7, 3, s},           {8, 2, kBackground}, {1, 1, kBackground},
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// At scale 2 the glyph is 4x4, the shadow moves by (2, 2) and the pen by (2 + 1) * 2 = 6. So the
// glyphs start at columns 0 and 6 and their shadows at 2 and 8, two rows lower; (6, 12) lies
// between the shadows and must be empty.
TEST(DrawText, ScaleGrowsGlyphsAdvanceAndShadowOffset) {
    DrawnFont f;
    drawText(f.library, f.font, "!!", 0, 8, TextColor::Normal, true, 2, 255);
    const std::vector<Rgba> pixels = f.canvas.read();
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * f.canvas.width + x)]; };
    const Rgba k = f.palette.color('K');
    const Rgba s = f.palette.color('s');
    const struct {
        int x, y;
        Rgba expected;
    } cases[] = {
        {0, 8, k},
        {3, 11, k},
        {4, 8, kBackground},
        {4, 10, s},
        {5, 13, s},
        {1, 12, kBackground},
        {6, 8, k},
        {9, 11, k},
        {10, 10, s},
        {11, 13, s},
        {12, 10, kBackground},
        {6, 12, kBackground},
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// The last case is a value outside the five colours, which must draw like Normal.
TEST(DrawText, EachColourUsesItsSprite) {
    DrawnFont f;
    const struct {
        TextColor color;
        char id;
    } cases[] = {{TextColor::Normal, 'K'}, {TextColor::Gold, 'a'}, {TextColor::Cyan, 'c'},
                 {TextColor::Gray, 'g'},   {TextColor::Red, 'r'},  {static_cast<TextColor>(9), 'K'}};
    float x = 0;
    for (const auto& c : cases) {
        drawText(f.library, f.font, "!", x, 0, c.color, false, 1, 255);
        // "!" is two columns wide, so a step of 4 leaves two empty columns after it. The checks
        // look at the first column and the first empty one of each.
        x += 4;
    }
    const std::vector<Rgba> pixels = f.canvas.read();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(pixels[i * 4], f.palette.color(cases[i].id)) << i;
        EXPECT_EQ(pixels[i * 4 + 2], kBackground) << i;
    }
}

// The widths follow from 1 + i % 7: 85 % 7 is 1, so ñ has 2 columns. The characters chosen have
// different widths from the "?", so a wrong glyph can't pass.
TEST(DrawText, AccentsAndEnyeDrawTheirGlyphsAndOthersDrawQuestionMarks) {
    DrawnFont f;
    // Glyph widths: ñ (85) 2, á (79) 3, ? (25) 5, A (27) 7.
    const struct {
        const char* text;
        int columns; // opaque columns from x = 0 on row 0
    } cases[] = {{"ñ", 2}, {"á", 3}, {"Ü", 5}, {"\n", 5}, {"\xC3", 5}, {"A", 7}};
    for (const auto& c : cases) {
        // Ink left over from a wider glyph would otherwise count for the next one.
        f.canvas.clear();
        drawText(f.library, f.font, c.text, 0, 0, TextColor::Normal, false, 1, 255);
        const std::vector<Rgba> pixels = f.canvas.read();
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(pixels[static_cast<std::size_t>(x)] != kBackground, x < c.columns)
                << c.text << " column " << x;
        }
    }
    // "ñá": the second glyph starts after 2 + 1 columns.
    f.canvas.clear();
    drawText(f.library, f.font, "ñá", 0, 0, TextColor::Normal, false, 1, 255);
    const std::vector<Rgba> pixels = f.canvas.read();
    // Two columns of ñ, one of gap, three of á, and then nothing.
    const bool expected[] = {true, true, false, true, true, true, false};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(pixels[static_cast<std::size_t>(x)] != kBackground, expected[x]) << x;
}

TEST(DrawText, AlphaAppliesToGlyphAndShadow) {
    DrawnFont f;
    // With alpha 0 nothing may appear. The pixel checked for the shadow is (2, 1), which the
    // glyph, in columns 0 and 1, doesn't cover.
    drawText(f.library, f.font, "!", 0, 0, TextColor::Normal, true, 1, 0);
    drawText(f.library, f.font, "!", 10, 0, TextColor::Gold, false, 1, 128);
    const std::vector<Rgba> pixels = f.canvas.read();
    EXPECT_EQ(pixels[0], kBackground);
    EXPECT_EQ(pixels[static_cast<std::size_t>(f.canvas.width + 2)], kBackground) << "the shadow too";
    // Gold is (220, 180, 30); at 128 / 255 over black that is about (110, 90, 15).
    const Rgba half = pixels[10];
    EXPECT_NEAR(half.r, 110, 2);
    EXPECT_NEAR(half.g, 90, 2);
    EXPECT_NEAR(half.b, 15, 2);
}

// Three ways to draw nothing: a font without widths, one with too few, and an empty text with a
// good font. An unbuilt font must not draw missing-art squares either.
TEST(DrawText, NothingWithAnUnbuiltFont) {
    DrawnFont f;
    for (const Font& font : {Font{}, Font{{3, 3, 3}}}) {
        drawText(f.library, font, "Hola", 0, 0, TextColor::Normal, true, 1, 255);
    }
    drawText(f.library, f.font, "", 0, 0, TextColor::Normal, true, 1, 255);
    for (const Rgba& pixel : f.canvas.read()) ASSERT_EQ(pixel, kBackground);
}

// Needs the asset folder. Each step is asserted because the next uses its result, and errors.at(0)
// is evaluated only when a step fails.
TEST(DrawText, TheShippedFontLoadsAndDrawsInEveryColour) {
    AssetSet set;
    Lines errors;
    ASSERT_TRUE(loadAssetSet(test::assetsDir(), set, errors)) << errors.at(0);
    Font font;
    ASSERT_TRUE(buildFont(set, font, errors)) << errors.at(0);
    ASSERT_EQ(font.widths.size(), 95u);
    EXPECT_EQ(font.widths[0], kSpaceWidth);
    Canvas canvas;
    SpriteLibrary library(canvas.renderer);
    ASSERT_TRUE(library.build(set, errors)) << errors.at(0);
    for (const char* sprite :
         {"fuente", "fuente_oro", "fuente_cian", "fuente_gris", "fuente_roja", "fuente_sombra"}) {
        EXPECT_EQ(library.frameCount(sprite, "base"), kGlyphCount) << sprite;
    }
    // Goes through the five colours by number, with the shadow on, so a wrong name for any of the
    // six font sprites would come into use.
    for (int color = 0; color < 5; ++color) {
        canvas.clear();
        drawText(library, font, "¡Añ!", 1, 1, static_cast<TextColor>(color), true, 1, 255);
        int inked = 0;
        for (const Rgba& pixel : canvas.read()) inked += pixel != kBackground;
        EXPECT_GT(inked, 10) << color;
    }
    // The ink count can't tell text from missing-art squares, which are ink as well. This check
    // does: a sprite or animation that wasn't found would be listed here.
    EXPECT_TRUE(library.reportedMissing.empty());
}

} // namespace
} // namespace velmor
