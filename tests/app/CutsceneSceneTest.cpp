/*
 * Plays small hand-built cutscenes step by step and checks how panels, captions, changes, skipping
 * and drawing follow the scene's clocks. A panel runs on panelClock and textClock until its time
 * is up or an advance ends it. The changing flag then holds it while changeClock counts to 0.45 s,
 * after which the next panel starts with these clocks at 0 or the cutscene finishes. The functions
 * for picture placement, rain, lightning, fade and wrapping are checked directly with given
 * values.
 */
#include "app/CutsceneScene.h"

#include "content/GameContent.h"
#include "content/GameContentTestAssets.h"
#include "foundation/Input.h"
#include "graphics/SpriteLibrary.h"

#include <SDL3/SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace velmor {
namespace {

// A step that binary fractions hold exactly, so the boundaries land on known steps.
constexpr double kDt = 1.0 / 64.0;

CutscenePanel panel(std::string caption, float duration) {
    CutscenePanel p;
    p.imagen = "portada";
    p.texto = std::move(caption);
    p.duracion = duration;
    return p;
}

// The scene keeps a pointer to the content member, so a Player has to stay where it was built: a
// copy's scene would still point at the first one's content.
struct Player {
    GameContent content;
    CutsceneScene scene;
    Input input;

    explicit Player(std::vector<CutscenePanel> panels) {
        content.cutscenes["historia"] = Cutscene{"historia", std::move(panels)};
        scene.content = &content;
    }

    // Input gets one full set of held actions per step, so a repeated action is a hold and a step
    // with no actions releases it.
    void step(std::initializer_list<Action> actions = {}) {
        ActionFlags flags{};
        for (const Action a : actions) flags[static_cast<std::size_t>(a)] = true;
        input.simulate(flags);
        scene.update(kDt, input);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }
};

TEST(CutsceneScene, StartPlaysAKnownCutsceneAndFinishesOtherwise) {
    Player p({panel("Hola", 2), panel("", 1)});
    EXPECT_TRUE(p.scene.finished) << "nothing plays before a start";
    EXPECT_EQ(p.scene.current(), nullptr);

    ASSERT_TRUE(p.scene.start("historia"));
    EXPECT_FALSE(p.scene.finished);
    EXPECT_EQ(p.scene.current(), &p.content.cutscenes["historia"].panels[0]);
    p.steps(10);
    p.scene.changing = true;

    EXPECT_FALSE(p.scene.start("no_existe"));
    EXPECT_TRUE(p.scene.finished);
    EXPECT_EQ(p.scene.cutscene, nullptr);
    EXPECT_EQ(p.scene.current(), nullptr);
    EXPECT_EQ(p.scene.textLength(), 0);

    p.content.cutscenes["vacia"] = Cutscene{"vacia", {}};
    EXPECT_FALSE(p.scene.start("vacia"));
    EXPECT_TRUE(p.scene.finished);

    ASSERT_TRUE(p.scene.start("historia"));
    EXPECT_EQ(p.scene.panelIndex, 0);
    EXPECT_EQ(p.scene.totalClock, 0);
    EXPECT_EQ(p.scene.panelClock, 0);
    EXPECT_FALSE(p.scene.changing);

    CutsceneScene withoutContent;
    EXPECT_FALSE(withoutContent.start("historia"));
    EXPECT_TRUE(withoutContent.finished);
}

TEST(CutsceneScene, CaptionTypesAfterADelayAtThirtyTwoCodePointsASecond) {
    Player p({panel("Hola", 0.5f)});
    ASSERT_TRUE(p.scene.start("historia"));
    EXPECT_EQ(p.scene.textLength(), 4);
    // (steps taken, code points shown): 0.35 s of nothing, then one every 1/32 s.
    const std::vector<std::pair<int, int>> expected = {{22, 0}, {23, 0}, {24, 0}, {25, 1}, {26, 1},
                                                       {28, 2}, {29, 3}, {30, 3}, {31, 4}, {80, 4}};
    // Step 24 is at 0.375 s: (0.375 - 0.35) x 32 = 0.8, so nothing shows yet; step 25 gives 1.3
    // and the first letter. At step 80, 1.25 s, the panel is still up despite its 0.5 s duration,
    // because a complete caption is held for one more second.
    int taken = 0;
    for (const auto& [at, shown] : expected) {
        p.steps(at - taken);
        taken = at;
        EXPECT_EQ(p.scene.visibleChars(), shown) << "after " << at << " steps";
    }

    Player accented({panel("año", 2)});
    ASSERT_TRUE(accented.scene.start("historia"));
    EXPECT_EQ(accented.scene.textLength(), 3) << "code points, not bytes";
}

TEST(CutsceneScene, APanelStaysItsDurationOrOneSecondPastItsCaptionThenChanges) {
    struct Case {
        const char* caption;
        float duration;
        int lastStillStep; // the change begins in the step after this one
    };
    // A panel lasts the longer of its duration and 0.35 s + typing time + 1 s. The empty caption
    // gives 1.35 x 64 = 86.4, so its change begins in step 87.
    const std::vector<Case> cases = {
        {"Hola", 0.5f, 94},  // 0.35 + 4/32 + 1 = 1.475 s, reached at step 95
        {"Hola", 3.0f, 191}, // the duration is longer: 3 s, step 192
        {"", 0.2f, 86},      // an empty caption still lasts 1.35 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        SCOPED_TRACE(c.duration);
        Player p({panel(c.caption, c.duration), panel("Dos", 1)});
        ASSERT_TRUE(p.scene.start("historia"));
        p.steps(c.lastStillStep);
        EXPECT_FALSE(p.scene.changing);
        p.step();
        EXPECT_TRUE(p.scene.changing);
        EXPECT_EQ(p.scene.changeClock, 0) << "the change counts from the next step";
        const double heldClock = p.scene.panelClock;
        p.steps(28); // 0.4375 s of the 0.45 s change
        EXPECT_EQ(p.scene.panelIndex, 0);
        EXPECT_EQ(p.scene.panelClock, heldClock) << "the panel's clock stops during the change";
        // Step 29 brings the change to 0.453 s, past 0.45 s. The new panel gets none of that step,
        // so its clocks read 0.
        p.step();
        EXPECT_EQ(p.scene.panelIndex, 1);
        EXPECT_FALSE(p.scene.changing);
        EXPECT_EQ(p.scene.panelClock, 0);
        EXPECT_EQ(p.scene.textClock, 0);
        EXPECT_EQ(p.scene.changeClock, 0);
        EXPECT_FALSE(p.scene.finished);
    }
}

TEST(CutsceneScene, OneAdvanceCompletesTheCaptionTheNextEndsThePanel) {
    for (const Action advance : {Action::Accept, Action::Jump}) {
        SCOPED_TRACE(static_cast<int>(advance));
        Player p({panel("Una frase larga", 10), panel("Dos", 10)});
        ASSERT_TRUE(p.scene.start("historia"));
        // Five steps are 0.078 s, before the first letter, and the panels last 10 s, so only the
        // presses can cause what follows.
        p.steps(5);
        p.step({advance});
        EXPECT_EQ(p.scene.visibleChars(), p.scene.textLength());
        EXPECT_FALSE(p.scene.changing);
        p.step({advance}); // still held: not a press
        EXPECT_FALSE(p.scene.changing);
        p.step();
        p.step({advance});
        EXPECT_TRUE(p.scene.changing);
        p.steps(29);
        EXPECT_EQ(p.scene.panelIndex, 1);
    }

    Player clicked({panel("", 10), panel("", 10)});
    ASSERT_TRUE(clicked.scene.start("historia"));
    clicked.steps(3);
    // The click is set before step calls simulate, and update still sees it. An empty caption has
    // nothing to complete, so this one click ends the panel.
    clicked.input.simulateClick(100, 100);
    clicked.step();
    EXPECT_TRUE(clicked.scene.changing) << "a click advances like Accept";
}

TEST(CutsceneScene, BackOrLeaveSkipsTheWholeCutsceneEvenDuringAChange) {
    for (const Action skip : {Action::Back, Action::Leave}) {
        Player p({panel("Hola", 1), panel("Dos", 1)});
        ASSERT_TRUE(p.scene.start("historia"));
        p.steps(3);
        p.step({skip});
        EXPECT_TRUE(p.scene.finished);

        ASSERT_TRUE(p.scene.start("historia"));
        // The skip action is still held from before the restart; this step releases it. The first
        // Accept then completes the caption, and after a release the second begins the change.
        p.step();
        p.step({Action::Accept});
        p.step();
        p.step({Action::Accept});
        ASSERT_TRUE(p.scene.changing);
        p.step();
        p.step({skip});
        EXPECT_TRUE(p.scene.finished);
        // Skipping ends the scene at once, without first completing the change to panel 1.
        EXPECT_EQ(p.scene.panelIndex, 0);
        const double total = p.scene.totalClock;
        p.steps(5);
        EXPECT_EQ(p.scene.totalClock, total) << "a finished scene does not run";
    }
}

TEST(CutsceneScene, TheLastPanelsChangeFinishesTheCutscene) {
    Player p({panel("", 0.5f)});
    ASSERT_TRUE(p.scene.start("historia"));
    p.step();
    p.step({Action::Accept});
    // Accept on an empty caption has started the change; 28 steps give 0.4375 s, and the 29th
    // passes 0.45 s. With no panel left, the end of the change finishes the cutscene.
    p.steps(28);
    EXPECT_FALSE(p.scene.finished);
    p.step();
    EXPECT_TRUE(p.scene.finished);
    EXPECT_EQ(p.scene.current(), nullptr);

    ASSERT_TRUE(p.scene.start("historia"));
    p.scene.next();
    EXPECT_TRUE(p.scene.finished);
    CutsceneScene none;
    // Set by hand, so the check shows that next itself finishes a scene without a cutscene.
    none.finished = false;
    none.next();
    EXPECT_TRUE(none.finished);
}

TEST(CutsceneScene, JumpToClampsAndResetsThePanelsClocksOnly) {
    Player p({panel("a", 5), panel("b", 5), panel("c", 5)});
    ASSERT_TRUE(p.scene.start("historia"));
    p.steps(20);
    // Puts the scene in the middle of a change, which a jump has to cancel.
    p.scene.changing = true;
    p.scene.changeClock = 0.2;
    const double total = p.scene.totalClock;
    const std::vector<std::pair<int, int>> cases = {{-3, 0}, {1, 1}, {2, 2}, {99, 2}};
    for (const auto& [asked, reached] : cases) {
        p.scene.jumpTo(asked);
        EXPECT_EQ(p.scene.panelIndex, reached) << asked;
        EXPECT_EQ(p.scene.panelClock, 0);
        EXPECT_EQ(p.scene.textClock, 0);
        EXPECT_EQ(p.scene.changeClock, 0);
        EXPECT_FALSE(p.scene.changing);
        EXPECT_EQ(p.scene.totalClock, total);
        EXPECT_FALSE(p.scene.finished);
    }
    CutsceneScene none;
    none.jumpTo(2);
    EXPECT_EQ(none.panelIndex, 0);
}

TEST(CutsceneScene, NewContentKeepsThePlayingCutsceneOrFinishesIt) {
    Player p({panel("a", 5), panel("b", 5)});
    ASSERT_TRUE(p.scene.start("historia"));
    p.scene.jumpTo(1);

    GameContent longer;
    longer.cutscenes["historia"] = Cutscene{"historia", {panel("x", 1), panel("y", 1), panel("z", 1)}};
    // The cutscene is looked up again by name and the panel index is kept, so the scene no longer
    // points into the old content: index 1 now shows y.
    p.scene.setContent(&longer);
    EXPECT_EQ(p.scene.content, &longer);
    EXPECT_EQ(p.scene.cutscene, &longer.cutscenes["historia"]);
    EXPECT_EQ(p.scene.current()->texto, "y");
    EXPECT_FALSE(p.scene.finished);

    GameContent shorter;
    shorter.cutscenes["historia"] = Cutscene{"historia", {panel("x", 1)}};
    p.scene.setContent(&shorter);
    EXPECT_TRUE(p.scene.finished) << "the panel being shown is gone";

    ASSERT_TRUE(p.scene.start("historia"));
    GameContent without;
    p.scene.setContent(&without);
    EXPECT_EQ(p.scene.cutscene, nullptr);
    EXPECT_TRUE(p.scene.finished);

    CutsceneScene idle;
    idle.setContent(&without);
    EXPECT_EQ(idle.content, &without);
    EXPECT_TRUE(idle.finished);
}

TEST(CutsceneScene, PicturesWideEnoughAreDoubledAndPannedSmoothly) {
    CutscenePanel pan = panel("", 2);
    // The pan goes from (0, 0) to (40, 10) in picture pixels, which is twice that on the screen.
    pan.paneo = {0, 0, 40, 10};
    struct Case {
        int width, height;
        float duration;
        double clock;
        PicturePlacement expected;
    };
    // A picture that is not doubled is centred: (320 - 159) / 2 = 80.5, down to 80. The share of
    // the pan follows 3p^2 - 2p^3; at half time it is 0.5, so 20 and 5 become -40 and -10. Time is
    // clamped, so a clock of 9 stays at the end and -1 at the start.
    const std::vector<Case> cases = {
        {100, 50, 2, 0, {110, 65, 1}}, // centred at its own size
        {100, 50, 2, 1.5, {110, 65, 1}},
        {159, 90, 2, 0, {80, 45, 1}},
        {200, 100, 2, 0, {0, 0, 2}}, // 2 x 200 >= 320: doubled, panned from (x0, y0)
        {200, 100, 2, 1, {-40, -10, 2}},
        {200, 100, 2, 0.5, {-12, -2, 2}}, // p = 0.25: s = 0.15625, (6.25, 1.5625) rounded down
        {200, 100, 2, 2, {-80, -20, 2}},
        {200, 100, 2, 9, {-80, -20, 2}},
        {200, 100, 0, 0.05, {-40, -10, 2}}, // a duration of 0 pans over 0.1 s
        {160, 90, 2, -1, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " wide at " + std::to_string(c.clock));
        pan.duracion = c.duration;
        const PicturePlacement got = placePicture(c.width, c.height, pan, c.clock);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.scale, c.expected.scale);
    }
}

TEST(CutsceneScene, RainAndLightningFollowTheirClocks) {
    EXPECT_FLOAT_EQ(rainDrop(0, 0).x, -20);
    EXPECT_FLOAT_EQ(rainDrop(0, 0).y, -10);
    EXPECT_FLOAT_EQ(rainDrop(1, 0).x, 53);
    EXPECT_FLOAT_EQ(rainDrop(1, 0).y, 141);
    // Drop 1 falls at 1.25 x (300, -90) px/s and wraps over 360 by 200 px.
    EXPECT_NEAR(rainDrop(1, 0.1f).x, 53 - 11.25f, 1e-3);
    EXPECT_NEAR(rainDrop(1, 0.1f).y, 141 + 37.5f, 1e-3);
    // Drop 1 loses 112.5 px of x in a second: 73 - 112.5 = -39.5 wraps to 320.5, and the -20
    // offset gives 300.5. For y, 526 mod 200 is 126, and the -10 offset gives 116.
    EXPECT_NEAR(rainDrop(1, 1.0f).x, 360 + 73 - 112.5f - 20, 1e-3);
    EXPECT_NEAR(rainDrop(1, 1.0f).y, std::fmod(375.0f + 151.0f, 200.0f) - 10, 1e-3);
    // The wrap ranges reach 20 px past the sides and 10 px past top and bottom, so a drop's
    // position jumps back only outside the 320 x 180 screen.
    for (int i = 0; i < 50; ++i) {
        const RainDrop drop = rainDrop(i, 7.3f);
        EXPECT_GE(drop.x, -20);
        EXPECT_LT(drop.x, 340);
        EXPECT_GE(drop.y, -10);
        EXPECT_LT(drop.y, 190);
    }

    struct Case {
        float period;
        double clock;
        int alpha;
    };
    const std::vector<Case> flashes = {
        // The bright flash 0.4 P into the panel for 0.07 s, the faint one 0.19 s to 0.29 s after it.
        {2, 0.0, 0},   {2, 0.79, 0},    {2, 0.801, 200}, {2, 0.869, 200}, {2, 0.875, 0}, {2, 0.985, 0},
        {2, 1.0, 120}, {2, 1.085, 120}, {2, 1.095, 0},   {2, 2.81, 200},  {0, 0.8, 0},   {-1, 0.8, 0},
    };
    // With a period of 2 s the bright flash spans 0.8 to 0.87 s and the faint one 0.99 to 1.09 s;
    // 2.81 s is 0.81 s into the second period. A period of 0 or less gives no lightning.
    for (const Case& c : flashes)
        EXPECT_EQ(lightningAlpha(c.period, c.clock), c.alpha) << c.period << " s at " << c.clock;
}

TEST(CutsceneScene, FadeInOverEachPanelAndOutDuringTheChange) {
    CutsceneScene s;
    struct Case {
        double panelClock;
        bool changing;
        double changeClock;
        int alpha;
    };
    // The larger of two alphas counts: one falls from 255 over 0.45 s of panelClock, the other
    // rises over 0.45 s of changeClock. At 0.2 s and 0.1 s they are 141 and 56, so the result is
    // 141; at 0.1 s and 0.4 s they are 198 and 226, so it is 226.
    const std::vector<Case> cases = {
        {0, false, 0, 255},    {0.225, false, 0, 127}, {0.45, false, 0, 0},
        {2, false, 0, 0},      {2, true, 0, 0},        {2, true, 0.225, 127},
        {0.2, true, 0.1, 141}, {0.1, true, 0.4, 226},  {2, true, 0.5, 255},
    };
    for (const Case& c : cases) {
        s.panelClock = c.panelClock;
        s.changing = c.changing;
        s.changeClock = c.changeClock;
        EXPECT_EQ(s.fadeAlpha(), c.alpha) << c.panelClock << " " << c.changing << " " << c.changeClock;
    }
}

TEST(CutsceneScene, CaptionsWrapAtSingleBlanksWithinTheWidth) {
    Font font;
    font.widths.assign(kGlyphCount, 4); // "abc" is 3 x 4 + 2 = 14 px wide
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // Glyphs are 4 px wide with 1 px between them: "uno dos" is 7 x 4 + 6 = 34 px, so a limit of
    // 33 breaks it. A word wider than the limit stays whole, and empty text still gives one line.
    const std::vector<Case> cases = {
        {"", 300, {""}},
        {"uno dos tres", 300, {"uno dos tres"}},
        {"uno dos tres", 34, {"uno dos", "tres"}}, // "uno dos" is exactly 34 px
        {"uno dos tres", 33, {"uno", "dos", "tres"}},
        {"larguisima a", 10, {"larguisima", "a"}}, // a first word is never refused
        {"a  b", 300, {"a  b"}},                   // two blanks keep an empty word between them
        {" a", 300, {" a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapCaption(font, c.text, c.width), c.lines) << c.text;

    EXPECT_EQ(codePointCount("año"), 3);
    // The ñ takes two bytes in UTF-8, so a cut counted in bytes would end in the middle of it.
    EXPECT_EQ(codePointPrefix("año y", 2), "añ");
    EXPECT_EQ(codePointPrefix("año", 0), "");
    EXPECT_EQ(codePointPrefix("año", 9), "año");
}

// ---------------------------------------------------------------------------
// Drawing

struct Screen {
    SDL_Surface* surface = SDL_CreateSurface(320, 180, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;

    // The renderer goes before the surface it draws into; either may be null if its creation
    // failed.
    ~Screen() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }
    Rgba at(int x, int y) const {
        SDL_FlushRenderer(renderer);
        Rgba p;
        SDL_ReadSurfacePixel(surface, x, y, &p.r, &p.g, &p.b, &p.a);
        return p;
    }
};

TEST(CutsceneScene, DrawsTheFadeTheBandTheRainAndTheFlash) {
    test::AssetsFixture fixture;
    // 'K' is blue and not black, so the caption band can be told from the black background.
    fixture.files["palette.pal"] = "K 0000c8\nW ffffff\nu 00ff00\n";
    test::LoadResult loaded = test::loadFixture(fixture);
    ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors.front());
    Screen screen;
    ASSERT_NE(screen.renderer, nullptr) << SDL_GetError();
    SpriteLibrary sprites(screen.renderer);
    std::vector<std::string> errors;
    ASSERT_TRUE(sprites.build(loaded.content.assets, errors));

    CutscenePanel shown = panel("Hola", 5);
    shown.lluvia = 3;
    shown.relampagos = 2;
    loaded.content.cutscenes["prueba"] = Cutscene{"prueba", {shown}};
    CutsceneScene scene;
    scene.content = &loaded.content;
    ASSERT_TRUE(scene.start("prueba"));

    scene.render(sprites, screen.renderer);
    EXPECT_EQ(screen.at(5, 170), (Rgba{0, 0, 0, 255})) << "fully faded at the start";

    // Past 0.45 s the fade-in is over, and 1.5 s lies after both flashes. totalClock is set apart
    // from the two panel clocks, whose value the expected drop positions use.
    scene.panelClock = 1.5; // no fade, between flashes
    scene.textClock = 1.5;
    scene.totalClock = 9;
    scene.render(sprites, screen.renderer);
    const Rgba band = screen.at(2, 178);
    EXPECT_EQ(band.r, 0);
    EXPECT_NEAR(band.b, 200 * 190 / 255, 1) << "the caption band is 'K' at 190";
    EXPECT_EQ(screen.at(2, 100), (Rgba{0, 0, 0, 255}));
    for (int i = 0; i < 3; ++i) {
        const RainDrop drop = rainDrop(i, 1.5f);
        const int x = static_cast<int>(drop.x);
        const int y = static_cast<int>(drop.y) + 1;
        // Only drops inside the side edges and above row 150 are checked, and green in one of four
        // neighbouring columns is enough.
        if (x < 1 || x > 318 || y < 0 || y > 149) continue;
        bool seen = false;
        for (int dx = -2; dx <= 1; ++dx) seen = seen || screen.at(x + dx, y).g > 0;
        EXPECT_TRUE(seen) << "drop " << i << " near " << x << "," << y;
    }

    scene.panelClock = 0.82; // the bright flash of a 2 s period
    scene.render(sprites, screen.renderer);
    const Rgba flash = screen.at(300, 100);
    EXPECT_NEAR(flash.r, 200, 1);
    EXPECT_NEAR(flash.g, 200, 1);
}

} // namespace
} // namespace velmor
