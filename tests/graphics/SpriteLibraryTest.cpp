/*
 * Tests for SpriteLibrary, frameAtTime and cellVariant. Sprites are written as small texts, parsed
 * into an AssetSet and built into a library that draws through a software renderer; the picture is
 * then read back and compared pixel by pixel with the palette. The canvas is declared before the
 * library in each test, so the library is destroyed while its renderer still exists. The failure
 * tests also check the error list, the log and what the library holds afterwards, because a failed
 * build must leave the earlier content in place.
 */
#include "graphics/SpriteLibrary.h"

#include <SDL3/SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// Transparent sprite pixels show up as this colour, so no palette entry may equal it: a drawn
// pixel would then count as empty.
constexpr Rgba kBackground{0, 0, 0, 255};
// The expected colour of missing art. It matches no entry of makePalette, so it can't be mistaken
// for a sprite.
constexpr Rgba kMagenta{255, 0, 255, 255};

// 'W' is optional because it decides the flash colour. It is (250, 250, 240) and not pure white so
// that a test can tell the palette's own white from the (255, 255, 255) used when there is none.
Palette makePalette(bool withWhite = true) {
    Palette palette;
    auto define = [&](char id, Rgba colour) {
        // The cast matters where char is signed: an id above 127 would otherwise become a negative
        // index.
        palette.colors[static_cast<unsigned char>(id)] = colour;
        palette.defined[static_cast<unsigned char>(id)] = true;
        ++palette.count;
    };
    define('K', {200, 40, 20, 255});
    define('a', {20, 200, 40, 255});
    define('r', {20, 40, 200, 255});
    define('g', {120, 120, 120, 255});
    if (withWhite) define('W', {250, 250, 240, 255});
    return palette;
}

// Cuts a text at its newlines. Blank lines in the middle are kept as empty strings, but a final
// newline adds no extra line: "a\n\nb\n" gives "a", "" and "b". An empty text gives no lines.
Lines splitLines(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a newline. It then runs to the end of the text, and start becomes
        // size + 1, which ends the loop.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Parses the texts in order against one palette, which has to exist first because parseSprite
// takes it. A text that fails to parse marks the test as failed but is still pushed, so sprite i
// of the set comes from text i; FailedBuildKeepsThePreviousContent relies on that when it edits
// sprites[1].
AssetSet makeSet(const std::vector<std::string>& spriteTexts, bool withWhite = true) {
    AssetSet set;
    set.palette = makePalette(withWhite);
    for (const std::string& text : spriteTexts) {
        SpriteData sprite;
        Lines errors;
        const bool ok = parseSprite(splitLines(text), "t.spr", set.palette, sprite, errors);
        EXPECT_TRUE(ok) << (errors.empty() ? "" : errors[0]);
        set.sprites.push_back(sprite);
    }
    return set;
}

// A software renderer on a plain surface: no window, no GPU.
struct Canvas {
    // Both are owned by the canvas. The renderer stays null if the surface can't be created, and
    // the destructor and clear() allow for that.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    int width;

    explicit Canvas(int w = 32, int h = 16) : width(w) {
        surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        clear();
    }
    // The renderer draws into the surface, so it has to be destroyed before it.
    ~Canvas() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }
    // The draw colour is renderer state that other drawing may have changed, so it is set again
    // before the clear.
    void clear() {
        if (!renderer) return;
        SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
        SDL_RenderClear(renderer);
    }
    // Overwrites the limit that the renderer reports, so a small canvas can stand for a GPU with
    // small textures. Callers set it before they create the library, so the whole build runs under
    // the new limit.
    void limitTextures(int size) {
        SDL_SetNumberProperty(SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_MAX_TEXTURE_SIZE_NUMBER,
                              size);
    }
    // Pixels read back at the renderer's output resolution.
    std::vector<Rgba> read() const {
        // Filled row by row, so pixel (x, y) is at y * width + x. Empty if the readback fails.
        std::vector<Rgba> pixels;
        // A null rectangle asks for the whole output. The returned surface belongs to the caller,
        // hence the destroy below.
        SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
        if (!shot) return pixels;
        for (int y = 0; y < shot->h; ++y) {
            for (int x = 0; x < shot->w; ++x) {
                Rgba p;
                // Going through SDL instead of the raw bytes keeps the result the same whatever
                // pixel format the readback has.
                SDL_ReadSurfacePixel(shot, x, y, &p.r, &p.g, &p.b, &p.a);
                pixels.push_back(p);
            }
        }
        SDL_DestroySurface(shot);
        return pixels;
    }
    // Reads the whole canvas back for one pixel, which is fine for single checks; tests with many
    // checks keep one read() and index it. If the readback failed, the checked vector access
    // throws.
    Rgba at(int x, int y) const { return read().at(static_cast<std::size_t>(y * width + x)); }
};

::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 2) {
    // The 8-bit channels are promoted to int before the subtraction, so a difference can be
    // negative without wrapping. The tolerance is for blended colours, where the rounding can
    // differ by a step: 200 * 128 / 255 is 100.39, for instance.
    const int d[] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b,
                     actual.a - expected.a};
    for (int v : d) {
        if (std::abs(v) > tolerance) {
            return ::testing::AssertionFailure()
                   << "(" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
                   << int(actual.a) << ") instead of (" << int(expected.r) << "," << int(expected.g) << ","
                   << int(expected.b) << "," << int(expected.a) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Captures SDL_Log output for the life of the object.
struct LogCapture {
    // The previous function and its data are saved so that the destructor can put them back. SDL
    // holds a pointer to this object in the meantime, so it must not be moved or copied while it
    // captures.
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
    Lines messages;
    LogCapture() {
        SDL_GetLogOutputFunction(&previous, &previousData);
        SDL_SetLogOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* message) {
                // A lambda passed as a C callback can't capture anything, so the object comes in
                // through the user data pointer. Messages of any category or priority are kept.
                static_cast<LogCapture*>(self)->messages.emplace_back(message);
            },
            this);
    }
    ~LogCapture() { SDL_SetLogOutputFunction(previous, previousData); }
};

// Two animations and a variant. "idle" is K then a; "tras" is transparent then r. The variant
// turns K into g and a into transparent, so its idle frame shows one grey pixel and one hole.
const std::string kBlock = "sprite bloque 2x1\nanim idle 100ms\nframe\nKa\nend\n"
                           "anim tras 100ms\nframe\n.r\nend\n"
                           "palette-swap bloque_verde K=g a=.\n";

// Two texts give three entries, since the palette swap counts as a sprite of its own with the size
// and the animations of its base.
TEST(SpriteLibrary, BuildsOneEntryPerSpriteAndVariant) {
    Canvas canvas;
    ASSERT_NE(canvas.renderer, nullptr) << SDL_GetError();
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    // "fino" is 4x2 art pixels at density 2, so its logical size is 4 / 2 by 2 / 2, that is 2x1.
    ASSERT_TRUE(
        library.build(makeSet({kBlock, "sprite fino 4x2 x2\nanim a 1ms\nframe\nKKKK\nKKKK\nend\n"}), errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(library.spriteCount(), 3u);
    for (const char* name : {"bloque", "bloque_verde"}) {
        EXPECT_EQ(library.size(name), (std::pair<int, int>{2, 1})) << name;
        EXPECT_TRUE(library.hasAnim(name, "idle")) << name;
        EXPECT_TRUE(library.hasAnim(name, "tras")) << name;
        EXPECT_EQ(library.frameCount(name, "idle"), 1) << name;
    }
    EXPECT_EQ(library.size("fino"), (std::pair<int, int>{2, 1})) << "logical size is size / density";
    // Unknown names are ordinary input: the queries answer with zero or false, for an unknown
    // sprite as well as for an unknown animation of a known one.
    EXPECT_EQ(library.size("nube"), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(library.frameCount("nube", "idle"), 0);
    EXPECT_EQ(library.frameCount("bloque", "nada"), 0);
    EXPECT_FALSE(library.hasAnim("nube", "idle"));
    EXPECT_FALSE(library.hasAnim("bloque", "nada"));
    // Starts as null and must still be null after the failed lookup; the next lookup then has to
    // fill it.
    const SpriteLibrary::Sprite* entry = nullptr;
    EXPECT_EQ(library.findAnim("bloque", "nada", &entry), nullptr);
    EXPECT_EQ(entry, nullptr);
    ASSERT_NE(library.findAnim("fino", "a", &entry), nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->density, 2);

    const Palette palette = makePalette();
    // Drawn at x = 1 with a free column on both sides, so a frame that is too wide or shifted by
    // one pixel would hit a background check.
    library.drawFrame("bloque", "idle", 0, 1, 1);
    library.drawFrame("bloque_verde", "idle", 0, 1, 3);
    // One readback serves all the pixel checks below.
    const std::vector<Rgba> pixels = canvas.read();
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * canvas.width + x)]; };
    EXPECT_EQ(at(1, 1), palette.color('K'));
    EXPECT_EQ(at(2, 1), palette.color('a'));
    EXPECT_EQ(at(0, 1), kBackground);
    EXPECT_EQ(at(3, 1), kBackground);
    EXPECT_EQ(at(1, 3), palette.color('g')) << "the variant's pixels went through its map";
    EXPECT_EQ(at(2, 3), kBackground) << "a variant can map a colour to transparent";
}

// The draws go side by side on one canvas, in columns that don't overlap. "alto" is drawn with
// half alpha, then with a tint, and at the end with no options, so a modulation left behind on its
// texture would show in the last draw.
TEST(SpriteLibrary, FlipAlphaTintAndFlashDrawAndArePutBack) {
    Canvas canvas;
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    ASSERT_TRUE(
        library.build(makeSet({kBlock, "sprite alto 1x2\nanim idle 100ms\nframe\nK\nW\nend\n"}), errors));
    const Palette palette = makePalette();
    const Rgba k = palette.color('K');
    const Rgba a = palette.color('a');
    const Rgba w = palette.color('W');

    DrawOptions flipX;
    flipX.flip = SDL_FLIP_HORIZONTAL;
    // The frame is "Ka", so mirrored it puts a in column 0 and K in column 1.
    library.drawFrame("bloque", "idle", 0, 0, 0, flipX);
    DrawOptions flipY;
    flipY.flip = SDL_FLIP_VERTICAL;
    library.drawFrame("alto", "idle", 0, 4, 0, flipY);
    DrawOptions flash;
    flash.flash = true;
    // The first pixel of "tras" is transparent and the second is r, so one draw covers both the
    // hole and the coloured pixel.
    library.drawFrame("bloque", "tras", 0, 6, 0, flash);
    DrawOptions half;
    // Over black, K becomes (200, 40, 20) * 128 / 255, about (100, 20, 10). The result's alpha
    // stays 255 because the background is opaque.
    half.alpha = 128;
    library.drawFrame("alto", "idle", 0, 9, 0, half);
    DrawOptions red;
    // Red is kept whole and green and blue are multiplied by zero: K gives (200, 0, 0) and W gives
    // (250, 0, 0).
    red.tint = 0xFF0000;
    library.drawFrame("alto", "idle", 0, 11, 0, red);
    DrawOptions scaled;
    // The 2x1 frame covers 4x2 pixels from column 13: K in columns 13 and 14, a in 15 and 16, and
    // background again at 17.
    scaled.scale = 2;
    library.drawFrame("bloque", "idle", 0, 13, 0, scaled);
    library.drawFrame("alto", "idle", 0, 18, 0); // plain again after the modulated draws

    const std::vector<Rgba> pixels = canvas.read();
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * canvas.width + x)]; };
    EXPECT_EQ(at(0, 0), a);
    EXPECT_EQ(at(1, 0), k);
    EXPECT_EQ(at(4, 0), w);
    EXPECT_EQ(at(4, 1), k);
    EXPECT_EQ(at(6, 0), kBackground) << "transparent stays transparent in the flash copy";
    EXPECT_EQ(at(7, 0), w) << "the flash colour is the palette's W";
    EXPECT_TRUE(near(at(9, 0), Rgba{100, 20, 10, 255}));
    EXPECT_TRUE(near(at(11, 0), Rgba{200, 0, 0, 255}));
    EXPECT_TRUE(near(at(11, 1), Rgba{250, 0, 0, 255}));
    for (int x = 13; x < 15; ++x) {
        for (int y = 0; y < 2; ++y) EXPECT_EQ(at(x, y), k) << x << "," << y;
    }
    EXPECT_EQ(at(15, 1), a);
    EXPECT_EQ(at(17, 0), kBackground);
    EXPECT_EQ(at(18, 0), k);
    EXPECT_EQ(at(18, 1), w);

    const SpriteLibrary::Anim* anim = library.findAnim("alto", "idle", nullptr);
    ASSERT_NE(anim, nullptr);
    // Starting from 0 means the checks also fail if SDL doesn't fill the values in.
    Uint8 alpha = 0;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureAlphaMod(anim->strips[0].texture, &alpha);
    SDL_GetTextureColorMod(anim->strips[0].texture, &r, &g, &b);
    EXPECT_EQ(alpha, 255);
    // A channel can't exceed 255, so the sum reaches 765 only if all three are at full strength.
    EXPECT_EQ(r + g + b, 3 * 255);
}

// The palette is made without 'W', so the flash has to fall back to (255, 255, 255). The variant
// is used because its second pixel was mapped to transparent and must stay so in the flash copy
// too.
TEST(SpriteLibrary, FlashIsPureWhiteWithoutAPaletteWhite) {
    Canvas canvas;
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    ASSERT_TRUE(library.build(makeSet({kBlock}, false), errors));
    DrawOptions flash;
    flash.flash = true;
    library.drawFrame("bloque_verde", "idle", 0, 0, 0, flash);
    EXPECT_EQ(canvas.at(0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(canvas.at(1, 0), kBackground);
}

// Four frames at 100 ms, frame i marked by one pixel at column i.
const std::string kFourFrames =
    "sprite paso 4x1\nanim anda 100ms\nframe\nK...\nframe\n.K..\nframe\n..K.\nframe\n...K\nend\n"
    "anim cae 100ms once\nframe\nK...\nframe\n.K..\nframe\n..K.\nframe\n...K\nend\n";

// Returns the column of the single drawn pixel in row y, which is the frame number for
// kFourFrames. Gives -1 if nothing is drawn and -2 if there is more than one pixel: marks at
// columns 1 and 3 take shown from -1 to 1 and then to -2.
int shownFrame(const Canvas& canvas, int y = 0) {
    const std::vector<Rgba> pixels = canvas.read();
    int shown = -1;
    for (int x = 0; x < 4; ++x) {
        if (pixels[static_cast<std::size_t>(y * canvas.width + x)] != kBackground)
            shown = shown == -1 ? x : -2;
    }
    return shown;
}

// "anda" loops and "cae" plays once; both have four frames of 100 ms, so a loop lasts 400 ms. The
// times are checked first through frameAtTime, then two of them through draw().
TEST(SpriteLibrary, TimeSelectsTheFrame) {
    Canvas canvas;
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    ASSERT_TRUE(library.build(makeSet({kFourFrames}), errors));
    struct Case {
        const char* anim;
        double seconds;
        int frame;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // At 0.45 s the loop is 50 ms into its second round, so frame 0. A looping animation gives 0
    // for infinity, while a once animation holds its last frame, 3. Negative times and NaN give 0.
    // The huge values would overflow an integer frame count. 1e12 + 0.2 is stored as about 1e12 +
    // 0.19995, and frame 2 comes out when the product with 1000 is rounded in double to a full 200
    // ms, so changing the order of the arithmetic can change this case.
    const Case cases[] = {
        {"anda", 0.0, 0},  {"anda", -3.0, 0}, {"anda", 0.099, 0},        {"anda", 0.1, 1},
        {"anda", 0.25, 2}, {"anda", 0.45, 0}, {"anda", 1e7, 0},          {"anda", 1e12 + 0.2, 2},
        {"anda", inf, 0},  {"anda", -inf, 0}, {"anda", std::nan(""), 0}, {"cae", 0.0, 0},
        {"cae", 0.35, 3},  {"cae", 10.0, 3},  {"cae", 1e300, 3},         {"cae", inf, 3},
        {"cae", -1.0, 0},
    };
    for (const Case& c : cases) {
        const SpriteLibrary::Anim* anim = library.findAnim("paso", c.anim, nullptr);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(frameAtTime(*anim, c.seconds), c.frame) << c.anim << " at " << c.seconds;
    }
    library.draw("paso", "anda", 0.25, 0, 0);
    EXPECT_EQ(shownFrame(canvas), 2);
    // Without the clear, the pixel of the first draw would stay and shownFrame would return -2.
    canvas.clear();
    library.draw("paso", "cae", 10.0, 0, 0);
    EXPECT_EQ(shownFrame(canvas), 3);
}

// A frame number below 0 shows the first frame and one past the end shows the last, even for a
// looping animation: 99 gives frame 3, not 99 % 4. The two happen to agree at 99, but -3 must give
// 0.
TEST(SpriteLibrary, DrawFrameClampsTheFrame) {
    Canvas canvas;
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    ASSERT_TRUE(library.build(makeSet({kFourFrames}), errors));
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {2, 2}, {3, 3}, {99, 3}};
    for (const auto& [asked, shown] : cases) {
        canvas.clear();
        library.drawFrame("paso", "anda", asked, 0, 0);
        EXPECT_EQ(shownFrame(canvas), shown) << asked;
    }
}

// A position is rounded to the sprite's own art pixels: steps of 1 / density logical pixels. At
// density 2, 10.3 becomes 20.6 half steps, then 21, which is 10.5. At density 1, 10.5 rounds up to
// 11 and 10.4 down to 10.
TEST(SpriteLibrary, PositionsSnapToTheSpritesOwnGrid) {
    Canvas canvas(64, 16);
    // Two output pixels per logical pixel, as the game presents its view.
    SDL_SetRenderScale(canvas.renderer, 2, 2);
    // The render scale changes the drawing coordinates but not the output size, so the readback is
    // still canvas.width pixels wide and the checks below are in output pixels.
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    ASSERT_TRUE(library.build(makeSet({"sprite fino 2x2 x2\nanim a 1ms\nframe\nKa\naa\nend\n",
                                       "sprite grueso 1x1\nanim a 1ms\nframe\nK\nend\n"}),
                              errors));
    library.drawFrame("fino", "a", 0, 10.3f, 0);   // lands at 10.5: output column 21
    library.drawFrame("grueso", "a", 0, 10.5f, 2); // lands at 11: output columns 22, 23
    library.drawFrame("grueso", "a", 0, 10.4f, 4); // lands at 10: output columns 20, 21
    // The scale applies on top of the density: 2 art pixels / 2 * 2 is 2 logical pixels, so each
    // art pixel covers 2x2 output pixels.
    DrawOptions twice;
    twice.scale = 2;
    library.drawFrame("fino", "a", 0, 0, 3, twice); // 2x2 logical: 4x4 output pixels from (0, 6)
    const Palette palette = makePalette();
    const std::vector<Rgba> pixels = canvas.read();
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * canvas.width + x)]; };
    EXPECT_EQ(at(20, 0), kBackground);
    EXPECT_EQ(at(21, 0), palette.color('K'));
    EXPECT_EQ(at(22, 0), palette.color('a'));
    EXPECT_EQ(at(23, 0), kBackground);
    EXPECT_EQ(at(21, 4), kBackground);
    EXPECT_EQ(at(22, 4), palette.color('K'));
    EXPECT_EQ(at(23, 5), palette.color('K'));
    EXPECT_EQ(at(20, 8), palette.color('K'));
    EXPECT_EQ(at(22, 8), kBackground);
    EXPECT_EQ(at(1, 7), palette.color('K'));
    EXPECT_EQ(at(2, 7), palette.color('a'));
    EXPECT_EQ(at(3, 9), palette.color('a'));
    EXPECT_EQ(at(4, 6), kBackground);
}

// A missing sprite and a missing animation of a known sprite are treated alike: an 8x8 square in
// place of the art and one log line for each "sprite/animation" label, whether the call was draw()
// or drawFrame().
TEST(SpriteLibrary, MissingArtDrawsAMagentaSquareAndLogsOncePerLabel) {
    Canvas canvas;
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    const AssetSet set = makeSet({kBlock});
    ASSERT_TRUE(library.build(set, errors));
    LogCapture log;
    // The corner rounds to (2, 2), so the square covers columns and rows 2 to 9; the checks at
    // column 10 and row 10 must see background.
    library.draw("nube", "idle", 0.0, 2.4f, 1.6f);
    library.drawFrame("nube", "idle", 0, 20, 5);
    library.draw("bloque", "salto", 0.0, 12, 0);
    const std::vector<Rgba> pixels = canvas.read();
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * canvas.width + x)]; };
    EXPECT_EQ(at(2, 2), kMagenta);
    EXPECT_EQ(at(9, 9), kMagenta);
    EXPECT_EQ(at(1, 2), kBackground);
    EXPECT_EQ(at(10, 9), kBackground) << "8x8 from the rounded corner";
    EXPECT_EQ(at(2, 10), kBackground);
    EXPECT_EQ(at(27, 12), kMagenta);
    EXPECT_EQ(at(12, 0), kMagenta);
    EXPECT_EQ(log.messages, (Lines{"Sprite inexistente: nube/idle", "Sprite inexistente: bloque/salto"}));

    // A successful build forgets which labels were reported, so the two draws below add one
    // message to the two already there.
    ASSERT_TRUE(library.build(set, errors));
    library.draw("nube", "idle", 0.0, 0, 0);
    library.draw("nube", "idle", 0.0, 0, 0);
    EXPECT_EQ(log.messages.size(), 3u) << "logged again once after a rebuild";
    EXPECT_EQ(log.messages.back(), "Sprite inexistente: nube/idle");
}

// A build either replaces the whole content or changes nothing, and that includes the list of
// labels already reported as missing.
TEST(SpriteLibrary, FailedBuildKeepsThePreviousContent) {
    Canvas canvas;
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    ASSERT_TRUE(library.build(makeSet({kBlock}), errors));
    {
        // Reports "nube/idle" before the failing build, so that the second capture below can show
        // that it isn't reported again.
        LogCapture log;
        library.draw("nube", "idle", 0.0, 20, 0);
        EXPECT_EQ(log.messages.size(), 1u);
    }

    // A hand-made set whose middle sprite has an animation without frames:
    // SDL refuses its empty texture.
    errors = {"earlier"};
    // The bad sprite sits between two good ones, so one of them comes before the failure and one
    // after it, and neither may be installed.
    AssetSet broken = makeSet({"sprite a 1x1\nanim x 1ms\nframe\nK\nend\n",
                               "sprite vacio 8x1\nanim idle 100ms\nframe\nKKKKKKKK\nend\n",
                               "sprite z 1x1\nanim x 1ms\nframe\nK\nend\n"});
    broken.sprites[1].path = "sprites/vacio.spr";
    // Emptied after parsing, so the set reaches build() with a state made by hand and not by a
    // sprite text.
    broken.sprites[1].anims[0].frames.clear();
    EXPECT_FALSE(library.build(broken, errors));
    // One entry was there before the call and must stay first: errors are appended, not replaced.
    ASSERT_EQ(errors.size(), 3u) << "the strip and its flash copy are both tried";
    // rfind with position 0 can match only at the start, so this is a "starts with" check. The
    // rest of the message is SDL's own text and isn't compared.
    EXPECT_EQ(errors[1].rfind("sprites/vacio.spr: no se pudo crear la textura de 'vacio/idle': ", 0), 0u)
        << errors[1];
    EXPECT_GT(errors[1].size(),
              std::string("sprites/vacio.spr: no se pudo crear la textura de 'vacio/idle': ").size())
        << "SDL's reason follows";
    EXPECT_EQ(errors[2], errors[1]);

    EXPECT_TRUE(library.hasAnim("bloque", "idle"));
    EXPECT_FALSE(library.hasAnim("a", "x")) << "nothing of the failed build is installed";
    // "bloque" and its variant, as before the failed build.
    EXPECT_EQ(library.spriteCount(), 2u);
    LogCapture log;
    library.draw("nube", "idle", 0.0, 20, 0);
    EXPECT_TRUE(log.messages.empty()) << "the missing-art memory survives a failed build";
    library.drawFrame("bloque", "idle", 0, 0, 0);
    EXPECT_EQ(canvas.at(0, 0), makePalette().color('K'));
}

// A strip can be divided between frames but a frame is not cut, so an 8-pixel frame can't be built
// under a limit of 4. With no earlier content, the library stays empty.
TEST(SpriteLibrary, AFrameBeyondTheTextureLimitFailsTheBuildCleanly) {
    Canvas canvas;
    canvas.limitTextures(4);
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    EXPECT_FALSE(
        library.build(makeSet({"sprite ancho 8x1\nanim idle 100ms\nframe\nKKKKKKKK\nend\n"}), errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("t.spr: no se pudo crear la textura de 'ancho/idle': ", 0), 0u) << errors[0];
    EXPECT_EQ(library.spriteCount(), 0u);
}

// Frame i of `frames` frames, `width` wide, marks column (i * step) % width.
std::string markedStrip(const std::string& name, int width, int frames, int step) {
    std::string text = "sprite " + name + " " + std::to_string(width) + "x1\nanim idle 10ms\n";
    for (int i = 0; i < frames; ++i) {
        std::string row(static_cast<std::size_t>(width), '.');
        // Even frames use K and odd ones a, so a neighbour drawn by mistake has the wrong colour
        // as well as the wrong column.
        row[static_cast<std::size_t>((i * step) % width)] = i % 2 ? 'a' : 'K';
        text += "frame\n" + row + "\n";
    }
    return text + "end\n";
}

void expectEveryFrameDraws(Canvas& canvas, const SpriteLibrary& library, const std::string& name, int width,
                           int frames, int step) {
    // Draws every frame plain and as a flash. The one mark must be at its own column in its own
    // colour, and the count of opaque pixels must be 1, which also catches a column that leaks in
    // from the next frame of the strip. The library is const here, so a first flash draw must be
    // able to make its copies through a const reference.
    const Palette palette = makePalette();
    for (int i = 0; i < frames; ++i) {
        for (bool flash : {false, true}) {
            canvas.clear();
            DrawOptions options;
            options.flash = flash;
            library.drawFrame(name, "idle", i, 0, 0, options);
            const std::vector<Rgba> pixels = canvas.read();
            const int marked = (i * step) % width;
            const Rgba colour = flash ? palette.color('W') : palette.color(i % 2 ? 'a' : 'K');
            int opaque = 0;
            // The first `width` pixels are row 0, which is enough for sprites one pixel high. The
            // canvas has to be at least as wide as the frame.
            for (int x = 0; x < width; ++x) opaque += pixels[static_cast<std::size_t>(x)] != kBackground;
            EXPECT_EQ(pixels[static_cast<std::size_t>(marked)], colour)
                << "frame " << i << " flash " << flash;
            EXPECT_EQ(opaque, 1) << "frame " << i << " flash " << flash;
        }
    }
}

// Few animations ever flash, so their copies are made at the first flash draw,
// for every piece of a split strip, and stay for the later ones.
TEST(SpriteLibrary, AStripWiderThanTheTextureLimitIsSplit) {
    // Frames of 16 pixels under a limit of 64 give 64 / 16 = 4 frames per texture, so ten frames
    // need three textures holding 4, 4 and 2.
    Canvas canvas(16, 1);
    canvas.limitTextures(64);
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    // The part after << runs only when the check fails, so errors.at(0) is not reached after a
    // good build.
    ASSERT_TRUE(library.build(makeSet({markedStrip("tira", 16, 10, 1)}), errors)) << errors.at(0);
    const SpriteLibrary::Anim* anim = library.findAnim("tira", "idle", nullptr);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->frameCount, 10);
    EXPECT_EQ(anim->framesPerTexture, 4);
    ASSERT_EQ(anim->strips.size(), 3u);
    for (const SpriteLibrary::StripTexture& strip : anim->strips) {
        float w = 0, h = 0;
        SDL_GetTextureSize(strip.texture, &w, &h);
        EXPECT_LE(w, 64);
        EXPECT_EQ(strip.flashTexture, nullptr) << "no flash copy before the first flash";
    }

    DrawOptions flash;
    flash.flash = true;
    // Frame 9 is in the third texture (9 / 4 = 2), yet this one draw must make the copies for all
    // three.
    library.drawFrame("tira", "idle", 9, 0, 0, flash);
    EXPECT_EQ(canvas.at(9, 0), makePalette().color('W'));
    // Remembered so that the last line can show that later flash draws use the same copies instead
    // of making new ones.
    std::vector<SDL_Texture*> made;
    for (const SpriteLibrary::StripTexture& strip : anim->strips) {
        ASSERT_NE(strip.flashTexture, nullptr);
        float w = 0, h = 0;
        SDL_GetTextureSize(strip.flashTexture, &w, &h);
        EXPECT_LE(w, 64);
        made.push_back(strip.flashTexture);
    }
    EXPECT_TRUE(anim->opaque.empty()) << "the mask goes once the copies exist";
    expectEveryFrameDraws(canvas, library, "tira", 16, 10, 1);
    for (std::size_t t = 0; t < made.size(); ++t) EXPECT_EQ(anim->strips[t].flashTexture, made[t]);
}

TEST(SpriteLibrary, ALongStripOfWideFramesDrawsOnTheSoftwareRenderer) {
    // The software renderer reports no limit; 40 frames of 1024 pixels still
    // must not become one 40960-pixel texture.
    constexpr int kFrames = 40;
    // One frame wide. The marks step by 25 columns, so the last is at 39 * 25 = 975 and no two
    // frames share a column.
    Canvas canvas(1024, 1);
    SpriteLibrary library(canvas.renderer);
    Lines errors;
    ASSERT_TRUE(library.build(makeSet({markedStrip("larga", 1024, kFrames, 25)}), errors)) << errors.at(0);
    const SpriteLibrary::Anim* anim = library.findAnim("larga", "idle", nullptr);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->frameCount, kFrames);
    // The exact number of textures isn't fixed here, just that the strip was divided.
    EXPECT_GT(anim->strips.size(), 1u);
    expectEveryFrameDraws(canvas, library, "larga", 1024, kFrames, 25);
}

// The result lies in 0 to n - 1, and is 0 when n is 1, zero or negative. Negative coordinates are
// valid input.
TEST(CellVariant, IsAFixedWellSpreadHash) {
    struct Case {
        int x, y, n, expected;
    };
    // Exact values, so any change to the hash fails here even if the new one spreads just as well.
    const Case cases[] = {{5, 7, 1, 0},     {5, 7, 0, 0},     {5, 7, -4, 0},
                          {0, 0, 1000, 0},  {0, 0, 2, 0},     {1, 0, 1000, 942},
                          {0, 1, 1000, 85}, {1, 1, 1000, 80}, {-1, 0, 1000, 717}};
    for (const Case& c : cases)
        EXPECT_EQ(cellVariant(c.x, c.y, c.n), c.expected) << c.x << "," << c.y << "," << c.n;
    int counts[4] = {};
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 40; ++y) {
            const int v = cellVariant(x, y, 4);
            // The range is asserted before v is used as an index into counts.
            ASSERT_GE(v, 0);
            ASSERT_LT(v, 4);
            ASSERT_EQ(v, cellVariant(x, y, 4));
            ++counts[v];
        }
    }
    // The 1600 cells would give 400 for each variant if spread evenly; these counts stay within 15
    // of that and add up to 1600.
    EXPECT_EQ(counts[0], 406);
    EXPECT_EQ(counts[1], 387);
    EXPECT_EQ(counts[2], 415);
    EXPECT_EQ(counts[3], 392);
}

} // namespace
} // namespace velmor
