/*
 * Checks the menu helpers: the dimmed and outlined panel, the cursor step, label centring and the
 * selection mark. The panel tests draw into a surface in memory, then read back single pixels to
 * compare with a computed blend, or query the state left in the renderer. The cursor and label
 * tests need no renderer; they run mostly on tables of inputs and expected results.
 */
#include "graphics/Menu.h"

#include <SDL3/SDL.h>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

// The panel tests see K as the dim, j as the fill and L as the outline. With withFill false, j
// stays undefined, which is how the fallback to black is reached.
Palette panelPalette(bool withFill = true) {
    Palette palette;
    auto define = [&](char id, Rgba colour) {
        palette.colors[static_cast<unsigned char>(id)] = colour;
        palette.defined[static_cast<unsigned char>(id)] = true;
        ++palette.count;
    };
    define('K', {0, 0, 255, 17}); // the palette's own alpha must not matter
    if (withFill) define('j', {255, 0, 0, 255});
    define('L', {0, 255, 0, 3});
    return palette;
}

// The 320x180 view drawn by the software renderer into a surface.
struct View {
    SDL_Surface* surface = SDL_CreateSurface(320, 180, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;

    // EXPECT, because a fatal ASSERT returns from its function and does not compile in a
    // constructor. The test carries on after a failure here, so each one asserts renderer itself.
    View() {
        EXPECT_NE(renderer, nullptr) << SDL_GetError();
        SDL_SetRenderDrawColor(renderer, 200, 200, 200, 255);
        SDL_RenderClear(renderer);
    }
    // The renderer goes first because it draws into the surface, which must outlive it.
    ~View() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }
    Rgba at(int x, int y) const {
        SDL_FlushRenderer(renderer); // the software renderer batches its draws
        Rgba p;
        SDL_ReadSurfacePixel(surface, x, y, &p.r, &p.g, &p.b, &p.a);
        return p;
    }
};

// a over b at alpha, as the blender rounds it: within one step.
void expectBlend(const Rgba& got, Rgba top, Rgba under, int alpha, const std::string& where) {
    // Integer division rounds down: blue 255 over grey 200 at alpha 160 gives (255 * 160 + 200 *
    // 95) / 255 = 59800 / 255 = 234, where the exact value is about 234.5. The tolerance of one
    // allows either rounding.
    auto mixed = [&](int t, int u) { return (t * alpha + u * (255 - alpha)) / 255; };
    EXPECT_NEAR(got.r, mixed(top.r, under.r), 1) << where;
    EXPECT_NEAR(got.g, mixed(top.g, under.g), 1) << where;
    EXPECT_NEAR(got.b, mixed(top.b, under.b), 1) << where;
}

TEST(DrawMenuPanel, DimsTheViewFillsAndOutlinesThePanel) {
    View view;
    ASSERT_NE(view.renderer, nullptr);
    const Rgba grey{200, 200, 200, 255};
    const Rgba dimColour{0, 0, 255, 255};
    const Rgba fillColour{255, 0, 0, 255};
    // The rectangle covers x 40 to 139 and y 30 to 79, so the samples at x 39, x 140 and y 80 lie
    // one pixel outside it.
    drawMenuPanel(view.renderer, panelPalette(), SDL_FRect{40, 30, 100, 50}, 160, 250);

    // Dimmed once everywhere, the panel then filled over the dimmed view.
    expectBlend(view.at(0, 0), dimColour, grey, 160, "corner of the view");
    expectBlend(view.at(319, 179), dimColour, grey, 160, "far corner of the view");
    expectBlend(view.at(39, 50), dimColour, grey, 160, "left of the panel");
    expectBlend(view.at(140, 50), dimColour, grey, 160, "right of the panel");
    expectBlend(view.at(90, 80), dimColour, grey, 160, "below the panel");
    // The dimmed pixel as really drawn is the base for the fill, so rounding in the first blend
    // does not add to the second.
    const Rgba under = view.at(0, 0);
    expectBlend(view.at(41, 31), fillColour, under, 250, "inside the panel");
    expectBlend(view.at(138, 78), fillColour, under, 250, "inside the far corner");

    // A one-pixel opaque outline on the rectangle's own edge pixels.
    const struct {
        int x, y;
    } edges[] = {{40, 30}, {139, 30}, {40, 79}, {139, 79}, {90, 30}, {90, 79}, {40, 55}, {139, 55}};
    // The four corners and one point on each side. They must be pure green although L has alpha 3,
    // so the outline takes no alpha from the palette.
    for (const auto& e : edges) {
        const Rgba p = view.at(e.x, e.y);
        EXPECT_EQ((std::vector<int>{p.r, p.g, p.b}), (std::vector<int>{0, 255, 0})) << e.x << "," << e.y;
    }
}

TEST(DrawMenuPanel, AnUndefinedColourIsBlack) {
    View view;
    ASSERT_NE(view.renderer, nullptr);
    const Rgba grey{200, 200, 200, 255};
    drawMenuPanel(view.renderer, panelPalette(false), SDL_FRect{10, 10, 20, 20}, 0, 255);
    EXPECT_EQ(view.at(0, 0), grey) << "a dim alpha of 0 leaves the view";
    const Rgba inside = view.at(15, 15);
    EXPECT_EQ((std::vector<int>{inside.r, inside.g, inside.b}), (std::vector<int>{0, 0, 0}));
}

TEST(DrawMenuPanel, LeavesBlendingOffAndTheOutlineColour) {
    // The final state must be the same whatever mode the caller had set; that mode is not
    // restored.
    for (SDL_BlendMode before :
         {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_MOD}) {
        View view;
        ASSERT_NE(view.renderer, nullptr);
        SDL_SetRenderDrawBlendMode(view.renderer, before);
        drawMenuPanel(view.renderer, panelPalette(), SDL_FRect{10, 10, 20, 20}, 150, 250);
        SDL_BlendMode after = SDL_BLENDMODE_ADD;
        ASSERT_TRUE(SDL_GetRenderDrawBlendMode(view.renderer, &after));
        EXPECT_EQ(after, SDL_BLENDMODE_NONE) << before;
        Uint8 r = 0, g = 0, b = 0, a = 0;
        ASSERT_TRUE(SDL_GetRenderDrawColor(view.renderer, &r, &g, &b, &a));
        EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{0, 255, 0, 255}));
    }
}

// ---------------------------------------------------------------------------
// Cursor

Input keys(bool upNow, bool downNow, bool upBefore, bool downBefore) {
    Input input;
    input.held[static_cast<std::size_t>(Action::Up)] = upNow;
    input.held[static_cast<std::size_t>(Action::Down)] = downNow;
    input.previous[static_cast<std::size_t>(Action::Up)] = upBefore;
    input.previous[static_cast<std::size_t>(Action::Down)] = downBefore;
    return input;
}

TEST(StepCursor, FreshPressesMoveAndWrap) {
    // moved reports a fresh press, not a changed position: both keys at once, or a single entry,
    // give true with the cursor where it was. A cursor out of range counts as wrapped before the
    // step: 7 of 3 becomes 1 and down gives 2, while -1 becomes 2 and up gives 1. With no entries
    // or a negative count the cursor is left alone, even at 2.
    const struct {
        const char* what;
        int cursor, n;
        Input input;
        int expected;
        bool moved;
    } cases[] = {
        {"up wraps to the last", 0, 3, keys(true, false, false, false), 2, true},
        {"up", 2, 3, keys(true, false, false, false), 1, true},
        {"down wraps to the first", 2, 3, keys(false, true, false, false), 0, true},
        {"down", 0, 3, keys(false, true, false, false), 1, true},
        {"up held since the last step", 1, 3, keys(true, false, true, false), 1, false},
        {"down held since the last step", 1, 3, keys(false, true, false, true), 1, false},
        {"nothing held", 1, 3, keys(false, false, false, false), 1, false},
        {"released", 1, 3, keys(false, false, true, true), 1, false},
        {"both fresh cancel out", 1, 3, keys(true, true, false, false), 1, true},
        {"both fresh at the first entry", 0, 3, keys(true, true, false, false), 0, true},
        {"fresh up, down still held", 1, 3, keys(true, true, false, true), 0, true},
        {"fresh down, up still held", 1, 3, keys(true, true, true, false), 2, true},
        {"one entry, up", 0, 1, keys(true, false, false, false), 0, true},
        {"one entry, down", 0, 1, keys(false, true, false, false), 0, true},
        {"a cursor past the end comes back", 7, 3, keys(false, true, false, false), 2, true},
        {"a negative cursor comes back", -1, 3, keys(true, false, false, false), 1, true},
        {"no overflow at the top of int", INT_MAX, INT_MAX, keys(true, false, false, false), INT_MAX - 1,
         true},
        {"no entries", 0, 0, keys(true, false, false, false), 0, false},
        {"negative count", 2, -4, keys(false, true, false, false), 2, false},
    };
    for (const auto& c : cases) {
        int cursor = c.cursor;
        EXPECT_EQ(stepCursor(cursor, c.n, c.input), c.moved) << c.what;
        EXPECT_EQ(cursor, c.expected) << c.what;
    }
}

TEST(StepCursor, ListensToMovementUpAndDownNotTheMenuActions) {
    Input input;
    input.held[static_cast<std::size_t>(Action::MenuUp)] = true;
    input.held[static_cast<std::size_t>(Action::MenuDown)] = true;
    input.held[static_cast<std::size_t>(Action::Left)] = true;
    int cursor = 1;
    EXPECT_FALSE(stepCursor(cursor, 3, input));
    EXPECT_EQ(cursor, 1);
}

// ---------------------------------------------------------------------------
// Labels

// Every glyph 6 pixels wide: n characters measure 7n - 1.
Font sixWide() {
    Font font;
    font.widths.assign(kGlyphCount, 6);
    return font;
}

TEST(CenteredX, CentresOnTheRectangleWithoutRounding) {
    const Font font = sixWide();
    // x is rect.x + (rect.w - width) / 2: "abc" is 20 wide, so 10 + (100 - 20) / 2 = 50. Empty
    // text must measure 0, not the -1 that 7n - 1 gives, or x would be 60.5. Text wider than the
    // rectangle is not clamped: 10 + (100 - 111) / 2 = 4.5.
    const struct {
        const char* text;
        SDL_FRect rect;
        float x;
    } cases[] = {
        {"abc", {10, 0, 100, 20}, 50.0f},             // 20 wide
        {"ab", {10, 0, 100, 20}, 53.5f},              // 13 wide: half a pixel kept
        {"", {10, 5, 100, 20}, 60.0f},                // nothing to draw: the middle
        {"abcdefghijklmnop", {10, 0, 100, 20}, 4.5f}, // 111 wide: starts left of the rectangle
        {"abc", {2.5f, 0, 0, 0}, -7.5f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(centeredX(font, c.text, c.rect), c.x) << c.text;
}

TEST(MenuOption, MarksTheSelectedLabel) {
    // The mark is added even to an empty text; an unselected text gets no padding in its place.
    const struct {
        const char* text;
        bool selected;
        const char* label;
    } cases[] = {
        {"Continuar", true, "> Continuar"},
        {"Continuar", false, "Continuar"},
        {"", true, "> "},
        {"", false, ""},
        {"Poción", true, "> Poción"},
    };
    for (const auto& c : cases) EXPECT_EQ(menuOption(c.text, c.selected), c.label) << c.text;
}

} // namespace
} // namespace velmor
