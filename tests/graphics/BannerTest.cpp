/*
 * Checks the level banner by drawing it with a software renderer into a 320x180 surface and
 * reading the pixels back. A Screen owns the renderer and holds a test palette, font and library;
 * its info() makes the record that drawLevelBanner takes, and read() returns the picture. Wording
 * is checked by drawing the expected texts with drawText on a second Screen and comparing whole
 * pictures. Band, rules and fades are checked at single pixels, where the palette keeps one layer
 * per colour channel. Drawings pile up on a Screen, so every banner drawn here gets a fresh one.
 */
#include "graphics/Hud.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextDrawing.h"

#include <SDL3/SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// The view right after a clear, alpha included, since blank pictures are compared with ==.
constexpr Rgba kBlack{0, 0, 0, 255};
// A std::string and not a literal, so that "Claro" + kDash in the tables below concatenates.
const std::string kDash = " \xE2\x80\x94 "; // blank, em dash, blank

// The band in pure red, the rules in pure green and grey text in pure blue,
// so each channel of a pixel tells one layer's alpha. Without `visibleBand`
// neither band nor rules are defined: they draw black over black.
Palette bannerPalette(bool visibleBand) {
    Palette palette;
    // The character code of the id is the index. char may be signed, so the cast keeps the index
    // from going below zero.
    auto define = [&](char id, Rgba colour) {
        palette.colors[static_cast<unsigned char>(id)] = colour;
        palette.defined[static_cast<unsigned char>(id)] = true;
        ++palette.count;
    };
    if (visibleBand) {
        define('K', {255, 0, 0, 255});
        define('Y', {0, 255, 0, 255});
    }
    // 'f' is what the glyphs are drawn in, and the font's swaps turn it into 'g', 'o' or 's'.
    // These four are defined in both modes, so the texts do not depend on the band.
    define('f', {255, 255, 255, 255});
    define('g', {0, 0, 255, 255});
    define('o', {0, 255, 255, 255});
    define('s', {60, 60, 60, 255});
    return palette;
}

// Glyph i is a block 1 + i % 7 columns wide and two rows high, so texts of
// other characters draw other patterns.
SpriteData fontSprite() {
    SpriteData sprite;
    sprite.name = "fuente";
    sprite.path = "sprites/hud/fuente.spr";
    sprite.width = 8;
    sprite.height = 2;
    AnimData base;
    base.name = "base";
    for (int i = 0; i < kGlyphCount; ++i) {
        std::string row(8, '.');
        // Glyph 0 stays blank. Glyph 1 fills 1 + 1 = 2 columns, glyph 6 fills 7 and glyph 7 is
        // back at 1, so a glyph fits its 8-character row. As many characters go in as come out,
        // which keeps the row at 8.
        if (i > 0)
            row.replace(0, static_cast<std::size_t>(1 + i % 7), static_cast<std::size_t>(1 + i % 7), 'f');
        base.frames.push_back(row + row);
    }
    sprite.anims.push_back(base);
    const std::pair<const char*, char> swaps[] = {
        {"fuente_oro", 'o'}, {"fuente_gris", 'g'}, {"fuente_sombra", 's'}};
    for (const auto& [name, colour] : swaps) {
        // Starting from the identity leaves the other ids as they are; the swap changes 'f' alone.
        PaletteSwap swap{name, identitySwap()};
        swap.map['f'] = colour;
        sprite.swaps.push_back(swap);
    }
    return sprite;
}

// Members are initialised in the order of their declaration: the renderer needs the surface and
// the library needs the renderer, so these three must keep their order.
struct Screen {
    SDL_Surface* surface = SDL_CreateSurface(320, 180, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SpriteLibrary library{renderer};
    Palette palette;
    Font font;

    explicit Screen(bool visibleBand = true) : palette(bannerPalette(visibleBand)) {
        // ASSERT macros return from the function and do not compile in a constructor, so a failed
        // setup is reported with EXPECT and construction goes on.
        EXPECT_NE(renderer, nullptr) << SDL_GetError();
        AssetSet set;
        set.palette = palette;
        set.sprites.push_back(fontSprite());
        Lines errors;
        EXPECT_TRUE(buildFont(set, font, errors));
        EXPECT_TRUE(library.build(set, errors));
        // On opaque black a pure colour drawn with some alpha reads back as that alpha in its
        // channel.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    ~Screen() {
        // Members are destroyed after this body has run. Without the clear the library would let
        // go of its sprites when the renderer is already gone.
        library.sprites.clear(); // textures before their renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }

    // The record points into this Screen and must not outlive it. Its player stays unset: unlike
    // the HUD, the banner is drawn without one.
    HudInfo info(int zone, int floor, const std::string& zoneName) const {
        HudInfo hud;
        hud.library = &library;
        hud.renderer = renderer;
        hud.font = &font;
        hud.palette = &palette;
        hud.zone = zone;
        hud.zoneFloor = floor;
        hud.zoneName = zoneName;
        return hud;
    }

    std::vector<Rgba> read() const {
        std::vector<Rgba> pixels;
        // SDL hands over a new surface that the caller must destroy. A failed reading gives an
        // empty vector, which equals no full picture.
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

Rgba at(const std::vector<Rgba>& pixels, int x, int y) {
    // Rows follow one another, so (2, 43) is index 43 * 320 + 2 = 13762. There is no range check:
    // x must be 0 to 319, y 0 to 179, and the reading complete.
    return pixels[static_cast<std::size_t>(y * 320 + x)];
}

int centred(const Font& font, const std::string& text, int scale) {
    // A width of 5 leaves 315 / 2 = 157.5 and so starts at 157. floor also rounds down for a text
    // wider than the view, where integer division would round towards zero.
    return static_cast<int>(std::floor((320.0 - scale * textWidth(font, text)) / 2.0));
}

// ---------------------------------------------------------------------------
// Texts

TEST(LevelBanner, BuildsTheHeadTitleAndSubtitle) {
    // The first separator splits the level title: what stands before it is the subtitle, the rest
    // is the title, so "A", "B", "C" joined by two separators gives the subtitle "A". An empty
    // subtitle, or one equal to the zone name, is dropped. With a floor above 0 the head names the
    // floor in Roman numerals and leaves out the zone number.
    const struct {
        const char* what;
        int zone, floor;
        std::string zoneName, levelTitle;
        std::string head, title, subtitle;
    } cases[] = {
        {"a subtitle that is not the zone", 3, 0, "Bosque", "Claro" + kDash + "El Pozo", "Zona 3: Bosque",
         "El Pozo", "Claro"},
        {"a subtitle equal to the zone name", 3, 0, "Claro", "Claro" + kDash + "El Pozo", "Zona 3: Claro",
         "El Pozo", ""},
        {"a dungeon floor", 7, 4, "Hondo", "Sala" + kDash + "Fin", "La Mazmorra - Piso IV: Hondo", "Fin",
         "Sala"},
        {"floor 19", 12, 19, "Hondo", "Fin", "La Mazmorra - Piso XIX: Hondo", "Fin", ""},
        {"no separator", 2, 0, "Bosque", "El Pozo", "Zona 2: Bosque", "El Pozo", ""},
        {"an empty zone name", 2, 0, "", "El Pozo", "Zona 2: ", "El Pozo", ""},
        {"a separator first", 1, 0, "Bosque", kDash + "El Pozo", "Zona 1: Bosque", "El Pozo", ""},
        {"two separators", 1, 0, "Bosque", "A" + kDash + "B" + kDash + "C", "Zona 1: Bosque",
         "B" + kDash + "C", "A"},
        {"an en dash is no separator", 1, 0, "Bosque", "A \xE2\x80\x93 B", "Zona 1: Bosque",
         "A \xE2\x80\x93 B", ""},
        {"a hyphen is no separator", 1, 0, "Bosque", "A - B", "Zona 1: Bosque", "A - B", ""},
        {"a zone without a number", 0, 0, "Bosque", "Pozo", "Zona 0: Bosque", "Pozo", ""},
        {"an empty title", 5, 0, "Bosque", "", "Zona 5: Bosque", "", ""},
    };
    for (const auto& c : cases) {
        // The band and rules draw black over black here: only the texts show.
        Screen banner(false);
        // At 1.0 seconds the banner is between its fades, so its texts have the full alpha of 255
        // used below.
        drawLevelBanner(banner.info(c.zone, c.floor, c.zoneName), c.levelTitle, 1.0);

        Screen expected(false);
        const SpriteLibrary& lib = expected.library;
        drawText(lib, expected.font, c.head, static_cast<float>(centred(expected.font, c.head, 1)), 48,
                 TextColor::Gray, true, 1, 255);
        drawText(lib, expected.font, c.title, static_cast<float>(centred(expected.font, c.title, 2)), 59,
                 TextColor::Gold, true, 2, 255);
        // The head stands at y 48, the title in double size at 59 and the subtitle at 78. Without
        // a subtitle nothing may appear there, which the whole-picture comparison also covers.
        if (!c.subtitle.empty()) {
            drawText(lib, expected.font, c.subtitle,
                     static_cast<float>(centred(expected.font, c.subtitle, 1)), 78, TextColor::Gray, true, 1,
                     255);
        }
        EXPECT_TRUE(banner.read() == expected.read()) << c.what;
    }
}

TEST(LevelBanner, TextsAreCentredOnWholePixels) {
    // "!" is glyph 1, two columns wide: one, two, three of them measure 2, 5, 8.
    const struct {
        std::string zoneName;
        std::string title;
        int titleLeft; // drawn at scale 2
    } cases[] = {{"!", "!", 158}, {"!!", "!!", 155}, {"!!!", "!!!", 152}};
    // One more "!" adds 2 columns and a gap of 1, so the head's width changes between odd and even
    // from case to case. The flag proves that the rounding of half pixels was really put to the
    // test.
    bool oddHead = false;
    for (const auto& c : cases) {
        Screen screen(false);
        drawLevelBanner(screen.info(1, 0, c.zoneName), c.title, 1.0);
        const std::vector<Rgba> pixels = screen.read();
        // Finds the leftmost pixel of a colour in one row, or -1. The exact match works because
        // the texts are fully opaque here; glyphs other than the blank fill their first column, so
        // the hit is the text's left edge.
        auto firstOf = [&](char colour, int y) {
            for (int x = 0; x < 320; ++x) {
                if (at(pixels, x, y) == screen.palette.color(colour)) return x;
            }
            return -1;
        };
        EXPECT_EQ(firstOf('o', 59), c.titleLeft) << c.title;
        // Half a pixel of slack goes to the right: the head starts on floor((320 - w) / 2).
        const int width = textWidth(screen.font, "Zona 1: " + c.zoneName);
        oddHead = oddHead || width % 2 == 1;
        EXPECT_EQ(firstOf('g', 48), (320 - width) / 2) << c.zoneName;
    }
    EXPECT_TRUE(oddHead) << "some head must leave half a pixel";
}

// ---------------------------------------------------------------------------
// Band, rules and fades

struct Alphas {
    // Peak values are 255, 160 and 200. A fade scales the three by the same share and rounds down:
    // halfway gives 127, 80 and 100.
    int text, band, rule;
};

// a over a black view, as the blender rounds it.
int over(int alpha, int under = 0) {
    // Over black the result is the alpha itself: over(160) is 255 * 160 / 255 = 160.
    return (255 * alpha + under * (255 - alpha)) / 255;
}

TEST(LevelBanner, FadesInHoldsAndFadesOut) {
    // The fade in takes half a second and the fade out the last half before 3.4. At 3.3 there is
    // 0.1 of 0.5 left, a fifth: 51, 32 and 40, the same as at 0.1 on the way in.
    const struct {
        double t;
        Alphas alphas;
    } cases[] = {
        {0.0, {0, 0, 0}},       {0.25, {127, 80, 100}}, {0.5, {255, 160, 200}}, {1.0, {255, 160, 200}},
        {2.9, {255, 160, 200}}, {3.15, {127, 80, 100}}, {3.3, {51, 32, 40}},    {0.1, {51, 32, 40}},
    };
    const std::string head = "Zona 3: Bosque";
    for (const auto& c : cases) {
        Screen screen;
        drawLevelBanner(screen.info(3, 0, "Bosque"), "Pozo", c.t);
        const std::vector<Rgba> p = screen.read();
        const int band = over(c.alphas.band);

        // Row 43 is inside the band but above the upper rule, and x 2 is left of rules and texts,
        // so the band is seen alone.
        const Rgba bandPixel = at(p, 2, 43);
        EXPECT_NEAR(bandPixel.r, band, 1) << c.t;
        EXPECT_EQ(bandPixel.g + bandPixel.b, 0) << c.t;

        const Rgba rule = at(p, 100, 45);
        EXPECT_NEAR(rule.g, c.alphas.rule, 1) << c.t;
        // The rule dims the band beneath it: at full strength 160 * (255 - 200) / 255 leaves 34 of
        // red. This shows that the rule is blended over the band and does not replace it.
        EXPECT_NEAR(rule.r, band * (255 - c.alphas.rule) / 255, 1) << c.t;

        // The head's first column, over the band.
        const Rgba text = at(p, centred(screen.font, head, 1), 48);
        EXPECT_NEAR(text.b, c.alphas.text, 1) << c.t;
        EXPECT_NEAR(text.r, band * (255 - c.alphas.text) / 255, 1) << c.t;
    }
}

TEST(LevelBanner, DrawsNothingOutsideItsTime) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Rgba> blank(320 * 180, kBlack);
    // The end is exclusive, so 3.4 itself is blank. NaN compares false with every number, so a
    // check such as t < 0 || t >= end would let it through.
    for (double t : {3.4, 3.4000001, 5.0, 1e9, -0.0001, -1.0, nan, inf, -inf}) {
        Screen screen;
        drawLevelBanner(screen.info(3, 0, "Bosque"), "Claro" + kDash + "Pozo", t);
        EXPECT_TRUE(screen.read() == blank) << t;
    }
    Screen screen;
    // With 0.01 of the 0.5 seconds left the share is a fiftieth: about 5 for the texts and 3 for
    // the band, faint but not blank.
    drawLevelBanner(screen.info(3, 0, "Bosque"), "Pozo", 3.39);
    EXPECT_FALSE(screen.read() == blank) << "still shown just before the end";
}

TEST(LevelBanner, ASubtitleMakesTheBandOneLineTaller) {
    const struct {
        const char* what;
        std::string zoneName, title;
        // Last row of the band and row of the lower rule. The subtitle moves both down by 12, and
        // the rule stays 2 rows above the bottom.
        int bandBottom, lowerRule;
    } cases[] = {
        {"subtitle", "Bosque", "Claro" + kDash + "Pozo", 93, 91},
        {"no separator", "Bosque", "Pozo", 81, 79},
        {"subtitle is the zone", "Claro", "Claro" + kDash + "Pozo", 81, 79},
    };
    for (const auto& c : cases) {
        Screen screen;
        drawLevelBanner(screen.info(3, 0, c.zoneName), c.title, 1.0);
        const std::vector<Rgba> p = screen.read();
        // Band alone reads as red 160 and green 0. Under a rule red falls to 34 and green rises to
        // 200, so a pixel cannot pass both tests.
        auto isBand = [&](int x, int y) { return at(p, x, y).r > 100 && at(p, x, y).g == 0; };
        auto isRule = [&](int x, int y) { return at(p, x, y).g > 150; };
        // Both edges of the view are probed because the band spans its full width.
        for (int x : {0, 2, 319}) {
            EXPECT_FALSE(isBand(x, 41)) << c.what << " x " << x;
            EXPECT_TRUE(isBand(x, 42)) << c.what << " x " << x;
            EXPECT_TRUE(isBand(x, c.bandBottom)) << c.what << " x " << x;
            EXPECT_EQ(at(p, x, c.bandBottom + 1), kBlack) << c.what << " x " << x;
        }
        // A rule is 120 pixels wide, x 100 to 219, which leaves 100 on either side, and one pixel
        // high.
        for (int y : {45, c.lowerRule}) {
            EXPECT_TRUE(isRule(100, y)) << c.what << " y " << y;
            EXPECT_TRUE(isRule(219, y)) << c.what << " y " << y;
            EXPECT_FALSE(isRule(99, y)) << c.what << " y " << y;
            EXPECT_FALSE(isRule(220, y)) << c.what << " y " << y;
            EXPECT_FALSE(isRule(100, y + 1)) << c.what << " y " << y;
        }
        // The lower rule must not also stand where the other layout has it.
        EXPECT_FALSE(isRule(100, c.lowerRule == 91 ? 79 : 91)) << c.what;

        // The rectangle must agree with the drawing. Rows 42 to 93 make a height of 52, hence the
        // - 1 to get from the height to the last row.
        const SDL_FRect band = levelBannerBand(c.zoneName, c.title);
        EXPECT_EQ(band.x, 0.0f) << c.what;
        EXPECT_EQ(band.w, 320.0f) << c.what;
        EXPECT_EQ(band.y, 42.0f) << c.what;
        EXPECT_EQ(band.y + band.h - 1, static_cast<float>(c.bandBottom)) << c.what << ": the band as drawn";
    }
}

TEST(LevelBanner, LeavesBlendingOff) {
    Screen screen;
    // Starting from ADD makes the check count: a banner that left the mode alone, or put the old
    // one back, would leave ADD.
    SDL_SetRenderDrawBlendMode(screen.renderer, SDL_BLENDMODE_ADD);
    drawLevelBanner(screen.info(3, 0, "Bosque"), "Pozo", 1.0);
    SDL_BlendMode mode = SDL_BLENDMODE_ADD;
    ASSERT_TRUE(SDL_GetRenderDrawBlendMode(screen.renderer, &mode));
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
}

TEST(LevelBanner, AnIncompleteRecordDrawsNothing) {
    const std::vector<Rgba> blank(320 * 180, kBlack);
    for (int missing = 0; missing < 4; ++missing) {
        Screen screen;
        HudInfo info = screen.info(3, 0, "Bosque");
        if (missing == 0) info.library = nullptr;
        if (missing == 1) info.font = nullptr;
        if (missing == 2) info.palette = nullptr;
        // Only the record loses its renderer; the Screen keeps its own, so the picture can still
        // be read.
        if (missing == 3) info.renderer = nullptr;
        drawLevelBanner(info, "Pozo", 1.0);
        EXPECT_TRUE(screen.read() == blank) << missing;
    }
}

TEST(HudInfo, StartsEmpty) {
    // Tests and callers fill in just the fields they need and rely on these values for the rest.
    const HudInfo info;
    EXPECT_EQ(info.library, nullptr);
    EXPECT_EQ(info.renderer, nullptr);
    EXPECT_EQ(info.font, nullptr);
    EXPECT_EQ(info.palette, nullptr);
    EXPECT_FALSE(info.player.has_value());
    EXPECT_EQ(info.time, 0.0);
    EXPECT_FALSE(info.showLocation);
    EXPECT_TRUE(info.zoneName.empty());
    EXPECT_EQ(info.zone + info.levelIndex + info.levelCount + info.secretsFound + info.secretsTotal +
                  info.zoneFloor + info.notesFound + info.notesTotal,
              0);
    EXPECT_TRUE(info.spellIcons[0].empty() && info.spellIcons[1].empty());
    EXPECT_EQ(info.spellCosts[0] + info.spellCosts[1], 0);
}

} // namespace
} // namespace velmor
