/*
 * Drives a two-option scene with simulated key states at a fixed time step and checks when input
 * starts to count, which result comes back and what is drawn. Chooser passes one set of held
 * actions per step through Input into ChoiceScene::update, which returns 0 while undecided and 1
 * or 2 once an option is accepted. The drawing test skips the stepping: it sets clock and cursor
 * after start, which resets them, and reads pixels back from an in-memory surface.
 */
#include "app/ChoiceScene.h"

#include "content/GameContentTestAssets.h"
#include "foundation/Input.h"
#include "graphics/SpriteLibrary.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace velmor {
namespace {

constexpr double kDt = 1.0 / 64.0; // exact in binary: 1.6 s is passed at step 103

struct Chooser {
    ChoiceScene scene;
    Input input;

    // Actions left out count as released. The same action in two steps running is a hold, so a new
    // press needs a step without it first.
    int step(std::initializer_list<Action> actions = {}) {
        ActionFlags flags{};
        for (const Action a : actions) flags[static_cast<std::size_t>(a)] = true;
        input.simulate(flags);
        return scene.update(kDt, input);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) EXPECT_EQ(step(), 0);
    }
};

TEST(ChoiceScene, InputWaitsForTheDelayThenAcceptDecides) {
    Chooser c;
    c.scene.start(false);
    for (int i = 0; i < 50; ++i) { // 100 steps of pressing: 1.5625 s
        ASSERT_EQ(c.step({Action::Accept, Action::Down}), 0) << "step " << 2 * i;
        ASSERT_EQ(c.step(), 0);
    }
    EXPECT_EQ(c.scene.cursor, 0) << "no cursor move before 1.6 s";
    // Steps 101 to 103 hold Accept. The press falls on step 101, at 1.578 s, and is ignored; step
    // 103 reaches 1.609 s, past the delay, but sees only a held key.
    EXPECT_EQ(c.step({Action::Accept}), 0);
    EXPECT_EQ(c.step({Action::Accept}), 0);
    EXPECT_EQ(c.step({Action::Accept}), 0) << "held across 1.6 s, so not a press";
    EXPECT_GE(c.scene.clock, kChoiceInputDelay);
    EXPECT_EQ(c.step(), 0);
    EXPECT_EQ(c.step({Action::Accept}), 1) << "the first option is selected at the start";
}

TEST(ChoiceScene, TheCursorWrapsOverTheTwoOptions) {
    struct Case {
        std::vector<Action> moves;
        int result;
    };
    const std::vector<Case> cases = {
        {{}, 1},
        {{Action::Down}, 2},
        {{Action::Down, Action::Down}, 1}, // down from the second wraps to the first
        {{Action::Up}, 2},
        {{Action::Up, Action::Down}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.moves.size());
        Chooser c;
        c.scene.start(true);
        // 103 steps bring the clock to 1.609 s, so the next press is the first that can count.
        c.steps(103);
        for (const Action move : k.moves) {
            EXPECT_EQ(c.step({move}), 0);
            // Releases the key; without this step the second Down in a row would be a hold and the
            // cursor would stay on the second option.
            c.step();
        }
        EXPECT_EQ(c.step({Action::Accept}), k.result);
    }

    Chooser restarted;
    restarted.scene.start(false);
    restarted.steps(110);
    // Moves the cursor off the first option, so the checks after the restart show that start puts
    // it back.
    restarted.step({Action::Down});
    restarted.scene.start(true);
    EXPECT_EQ(restarted.scene.cursor, 0);
    EXPECT_EQ(restarted.scene.clock, 0);
    EXPECT_TRUE(restarted.scene.extraLines);
}

TEST(ChoiceScene, WithoutContentUpdateStillDecides) {
    Chooser c;
    c.scene.start(false);
    c.steps(110);
    EXPECT_EQ(c.step({Action::Accept}), 1);
}

TEST(ChoiceScene, PanelFadesInAfterTheDelay) {
    struct Case {
        double clock;
        ChoicePanelAlphas alphas;
    };
    // All three alphas rise together over 0.6 s, with fractions cut off: at 2.1 s the share is 0.5
    // / 0.6 = 0.833, giving 212 of 255, 70 of 85 and 180 of 216.
    const std::vector<Case> cases = {
        {0, {0, 0, 0}},        {1.59, {0, 0, 0}},      {1.6, {0, 0, 0}},     {1.9, {127, 42, 107}},
        {2.1, {212, 70, 180}}, {2.21, {255, 85, 216}}, {30, {255, 85, 216}},
    };
    for (const Case& c : cases) {
        const ChoicePanelAlphas got = choicePanelAlphas(c.clock);
        EXPECT_EQ(got.text, c.alphas.text) << c.clock;
        EXPECT_EQ(got.dim, c.alphas.dim) << c.clock;
        EXPECT_EQ(got.fill, c.alphas.fill) << c.clock;
    }
}

TEST(ChoiceScene, WidePicturesSlideOverTheirOverflowInTwoPixelSteps) {
    struct Case {
        int width;
        double clock;
        float x;
    };
    // Pictures are drawn doubled, so the overflow is 2 x width - 320: 482 px for 401, none for
    // 160. Half of 482 is 241, which goes down to the even 240.
    const std::vector<Case> cases = {
        {160, 0, 0},
        {160, 9, 0},
        {100, 5, 0}, // no overflow: never moves
        // 482 px of overflow: 15 % at the start, 50 % half-way, 85 % from 18 s on.
        {401, 0, -72},
        {401, 9, -240},
        {401, 18, -408},
        {401, 100, -408},
        {170, 0, -2}, // 20 px overflow x 0.15 = 3, down to the even 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(choicePictureX(c.width, c.clock), c.x) << c.width << " at " << c.clock;
}

// ---------------------------------------------------------------------------
// Drawing

constexpr Rgba kGold{255, 200, 0, 255};
constexpr Rgba kGrey{120, 120, 120, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kOutline{0, 255, 0, 255};

// Owns a surface and a software renderer that draws into it. The renderer is destroyed first
// because it refers to the surface, and it stays null if the surface could not be made.
struct Screen {
    SDL_Surface* surface = SDL_CreateSurface(320, 180, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;

    ~Screen() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }
    Rgba at(int x, int y) const {
        // SDL queues draw calls, so without the flush the surface could still lack the latest
        // ones.
        SDL_FlushRenderer(renderer);
        Rgba p;
        SDL_ReadSurfacePixel(surface, x, y, &p.r, &p.g, &p.b, &p.a);
        return p;
    }
    // The rows of the panel that hold a pixel of this colour.
    std::vector<int> rowsWith(Rgba colour) const {
        SDL_FlushRenderer(renderer);
        std::vector<int> rows;
        // Covers only the inside of the panel, whose outline runs through (22, 116) and (297,
        // 169). Each row is listed once, top to bottom.
        for (int y = 117; y < 169; ++y) {
            for (int x = 23; x < 297; ++x) {
                Rgba p;
                SDL_ReadSurfacePixel(surface, x, y, &p.r, &p.g, &p.b, &p.a);
                if (p == colour) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    }
};

// Builds sprite text with one 1x1 frame per glyph, all in the given palette key. A line of text
// then covers a single pixel row, which rowsWith can report.
std::string fontSprite(std::string_view name, char colour) {
    std::string text = "sprite " + std::string(name) + " 1x1\nanim base 100ms once\n";
    for (int i = 0; i < kGlyphCount; ++i) text += std::string("frame\n") + colour + "\n";
    return text + "end\n";
}

TEST(ChoiceScene, DrawsTheOptionsBelowTheExtraLinesOnlyWhenAsked) {
    test::AssetsFixture fixture;
    fixture.files["palette.pal"] = "K 000000\nW ffffff\nY ffc800\ng 787878\nk 010203\nj 202040\nL 00ff00\n";
    fixture.files["sprites/hud/fuente_oro.spr"] = fontSprite("fuente_oro", 'Y');
    fixture.files["sprites/hud/fuente_gris.spr"] = fontSprite("fuente_gris", 'g');
    fixture.files["sprites/hud/fuente_sombra.spr"] = fontSprite("fuente_sombra", 'k');
    test::LoadResult loaded = test::loadFixture(fixture);
    ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors.front());
    Screen screen;
    ASSERT_NE(screen.renderer, nullptr) << SDL_GetError();
    // Declared after screen, so it is destroyed while its renderer still exists.
    SpriteLibrary sprites(screen.renderer);
    std::vector<std::string> errors;
    ASSERT_TRUE(sprites.build(loaded.content.assets, errors));

    ChoiceScene scene;
    scene.content = &loaded.content;
    scene.start(true);
    scene.clock = 1.5;
    scene.render(sprites, screen.renderer);
    EXPECT_NE(screen.at(22, 116), kOutline) << "no panel before 1.6 s";
    EXPECT_TRUE(screen.rowsWith(kGold).empty());

    scene.clock = 3;
    scene.render(sprites, screen.renderer);
    EXPECT_EQ(screen.at(22, 116), kOutline);
    EXPECT_EQ(screen.at(297, 169), kOutline);
    EXPECT_EQ(screen.rowsWith(kGrey), (std::vector<int>{122, 132}));
    EXPECT_EQ(screen.rowsWith(kGold), (std::vector<int>{144})) << "the selected first option";
    EXPECT_EQ(screen.rowsWith(kWhite), (std::vector<int>{156}));

    // Without the extra lines both options move up by 10 rows, from 144 and 156 to 134 and 146;
    // cursor 1 swaps gold and white.
    scene.start(false);
    scene.clock = 3;
    scene.cursor = 1;
    scene.render(sprites, screen.renderer);
    EXPECT_TRUE(screen.rowsWith(kGrey).empty());
    EXPECT_EQ(screen.rowsWith(kWhite), (std::vector<int>{134}));
    EXPECT_EQ(screen.rowsWith(kGold), (std::vector<int>{146}));

    scene.clock = 0.4; // half-way through the fade from black
    scene.render(sprites, screen.renderer);
    const Rgba picture = screen.at(0, 0);
    EXPECT_NEAR(picture.r, 255 - 127, 2) << "the doubled picture at half strength";
    EXPECT_EQ(screen.at(100, 100), (Rgba{0, 0, 0, 255}));
}

} // namespace
} // namespace velmor
