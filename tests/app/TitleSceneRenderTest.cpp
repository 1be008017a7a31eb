// The title's background animation and its drawing, read back from SDL's
// software renderer. Every piece of art is one solid colour of its own, and
// every glyph a solid 3x5 block, so a pixel tells what was drawn there.
#include "TitleSceneDriver.h"
#include "content/GameContent.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/Text.h"

#include <SDL3/SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Page = TitleScene::Page;

// The letter beside a colour is the id that stands for it in the sprite frames; TitleView enters
// the pairs in the palette. The colours lie further apart than the one step that near() allows, so
// a match on one cannot be mistaken for another. kClear belongs to no art: a pixel that still has
// it was not drawn on.
constexpr Rgba kClear{1, 2, 3, 255};
constexpr Rgba kBackground{255, 40, 60, 255}; // 'B'
constexpr Rgba kLogo{200, 100, 50, 255};      // 'L'
constexpr Rgba kLeaf{0, 200, 0, 255};         // 'H'
constexpr Rgba kFirefly{255, 128, 255, 255};  // 'F'
constexpr Rgba kPanel{0, 0, 200, 255};        // 'a'
constexpr Rgba kOutline{90, 90, 90, 255};     // 'g'
constexpr Rgba kSelected{250, 250, 10, 255};  // 'Y'
constexpr Rgba kBar{240, 240, 240, 255};      // 'W'
constexpr Rgba kWhite{255, 255, 255, 255};    // 'f', the default font
constexpr Rgba kGold{255, 190, 0, 255};       // 'o'
constexpr Rgba kGrey{128, 128, 255, 255};     // 'q'
constexpr Rgba kRed{255, 0, 0, 255};          // 'r'
constexpr Rgba kShadow{30, 30, 30, 255};      // 's'

constexpr int kLogoWidth = 41; // odd, so centring must round down

// A sprite with one animation, "base", of one frame. A frame is a string with one id for each
// pixel, so width * height copies of the same letter make a solid block.
SpriteData solid(const char* name, int width, int height, char id) {
    SpriteData sprite;
    sprite.name = name;
    sprite.path = std::string("sprites/titulo/") + name + ".spr";
    sprite.width = width;
    sprite.height = height;
    AnimData base;
    base.name = "base";
    base.frames.push_back(std::string(static_cast<std::size_t>(width * height), id));
    sprite.anims.push_back(base);
    return sprite;
}

// One frame for each glyph, 15 = 3 * 5 ids long. Frame 0 is filled with '.', which the palette
// below does not define, and the rest with 'f'. The coloured fonts are not sprites of their own
// but swaps that start from the identity and send only 'f' to another id, so the palette's 'o' is
// what turns "fuente_oro" gold.
SpriteData blockFont() {
    SpriteData sprite;
    sprite.name = "fuente";
    sprite.path = "sprites/hud/fuente.spr";
    sprite.width = 3;
    sprite.height = 5;
    AnimData base;
    base.name = "base";
    for (int i = 0; i < kGlyphCount; ++i) base.frames.push_back(std::string(15, i == 0 ? '.' : 'f'));
    sprite.anims.push_back(base);
    const std::pair<const char*, char> swaps[] = {{"fuente_oro", 'o'},
                                                  {"fuente_cian", 'c'},
                                                  {"fuente_gris", 'q'},
                                                  {"fuente_roja", 'r'},
                                                  {"fuente_sombra", 's'}};
    for (const auto& [name, colour] : swaps) {
        PaletteSwap swap{name, identitySwap()};
        swap.map['f'] = colour;
        sprite.swaps.push_back(swap);
    }
    return sprite;
}

// Owns the surface, the software renderer that draws into it, and the content and textures a scene
// needs. Members are initialised in the order they are declared and the renderer is made from the
// surface, so surface has to stay before it. The library waits for the constructor, since it needs
// the renderer and the finished sprites.
struct TitleView {
    SDL_Surface* surface = SDL_CreateSurface(320, 180, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    GameContent content;
    std::unique_ptr<SpriteLibrary> library;

    TitleView() {
        // gtest's ASSERT macros cannot be used in a constructor, so a failure here does not stop
        // the test; the tests therefore have to check the renderer again before they draw.
        EXPECT_NE(renderer, nullptr) << SDL_GetError();
        Palette& palette = content.assets.palette;
        const std::pair<char, Rgba> colours[] = {
            {'B', kBackground},        {'L', kLogo},     {'H', kLeaf}, {'F', kFirefly}, {'a', kPanel},
            {'g', kOutline},           {'Y', kSelected}, {'W', kBar},  {'f', kWhite},   {'o', kGold},
            {'c', {0, 255, 255, 255}}, {'q', kGrey},     {'r', kRed},  {'s', kShadow},
        };
        for (const auto& [id, colour] : colours) {
            palette.colors[static_cast<unsigned char>(id)] = colour;
            palette.defined[static_cast<unsigned char>(id)] = true;
            ++palette.count;
        }
        content.assets.sprites = {blockFont(), solid("fondo_titulo", 320, 180, 'B'),
                                  solid("logo", kLogoWidth, 10, 'L'), solid("hoja", 4, 4, 'H'),
                                  solid("luciernaga", 3, 3, 'F')};
        std::vector<std::string> errors;
        EXPECT_TRUE(buildFont(content.assets, content.font, errors));
        library = std::make_unique<SpriteLibrary>(renderer);
        EXPECT_TRUE(library->build(content.assets, errors)) << (errors.empty() ? "" : errors[0]);
    }
    ~TitleView() {
        library.reset(); // textures before their renderer
        // The renderer goes before the surface, because it draws into that surface's pixels.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }

    // A scene on this content, opened, without the moving background and
    // past its fade, at a time when carets blink on.
    TitleScene scene() const {
        // The scene points at this view's content, so it must not outlive the view. The fireflies
        // and leaves are cleared after open(), which is what seeds them. An openTime of 1.0 is
        // past the 0.8 seconds of the fade, and 10.25 lies in the first half of a second, when
        // carets and the waiting dots show.
        TitleScene title;
        title.content = &content;
        title.open(false);
        title.fireflies.clear();
        title.leaves.clear();
        title.openTime = 1.0;
        title.time = 10.25;
        return title;
    }

    void draw(const TitleScene& title) {
        // Clearing first keeps the successive draws of one test apart. The flush at the end is
        // needed because SDL queues render commands, and at() reads the surface itself, not the
        // renderer.
        SDL_SetRenderDrawColor(renderer, kClear.r, kClear.g, kClear.b, 255);
        SDL_RenderClear(renderer);
        title.render(*library, renderer);
        SDL_FlushRenderer(renderer);
    }
    Rgba at(int x, int y) const {
        Rgba p;
        SDL_ReadSurfacePixel(surface, x, y, &p.r, &p.g, &p.b, &p.a);
        return p;
    }
    int width(const std::string& text) const { return textWidth(content.font, text); }
    // Where draw() puts a text centred on the view.
    int centred(const std::string& text) const {
        // Halves go down: "Mira" is four glyphs of 3 with three gaps, 15 wide, so it starts at
        // floor(152.5) = 152.
        return static_cast<int>(std::floor((320.0f - static_cast<float>(width(text))) / 2.0f));
    }
};

// Integer alpha blending that drops the fraction. A selected panel over the background, alpha 225,
// gives red 255 * 30 / 255 = 30, green 40 * 30 / 255 = 4 and blue (200 * 225 + 60 * 30) / 255 =
// 183. The renderer may round differently, which the tolerance in near() absorbs.
Rgba blend(Rgba top, Rgba under, int alpha) {
    auto mix = [&](int t, int u) { return static_cast<std::uint8_t>((t * alpha + u * (255 - alpha)) / 255); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

::testing::AssertionResult near(Rgba got, Rgba want) {
    const bool close =
        std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1;
    if (close) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want (" << int(want.r)
           << "," << int(want.g) << "," << int(want.b) << ")";
}

// Goes through EXPECT_TRUE with an AssertionResult so that a failure prints both colours, and
// leaves the stream open for a caller's own text. x and y appear twice in it, so pass expressions
// without side effects.
#define EXPECT_PIXEL(view, x, y, colour)                                                                     \
    EXPECT_TRUE(near((view).at(x, y), colour)) << "at " << (x) << "," << (y)

// The scene was just opened, so its fade would be fully black; even that has to be left out when
// there is no content. A grid of every seventh pixel stands for the whole view.
TEST(TitleSceneRender, WithoutContentNothingIsDrawn) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    TitleScene title;
    title.open(false);
    view.draw(title);
    for (int y = 0; y < 180; y += 7)
        for (int x = 0; x < 320; x += 7) ASSERT_EQ(view.at(x, y), kClear) << x << "," << y;
}

TEST(TitleSceneRender, TheFadeInCoversTheViewForItsFirstEightTenths) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    TitleScene title = view.scene();
    // The alpha falls in a straight line and is cut to a whole number: 255 * (1 - 0.4 / 0.8) =
    // 127.5 gives 127, and 0.79 gives 3.19, so 3. At 0.8 exactly nothing is left of it.
    const struct {
        double openTime;
        int alpha;
    } cases[] = {{0.0, 255}, {0.4, 127}, {0.79, 3}, {0.8, 0}};
    for (const auto& c : cases) {
        title.openTime = c.openTime;
        view.draw(title);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{319, 179}, std::pair{20, 100}})
            EXPECT_PIXEL(view, x, y, blend({0, 0, 0, 255}, kBackground, c.alpha)) << " fade " << c.openTime;
    }
}

TEST(TitleSceneRender, TheLogoShowsOnAllButTheSettingsPages) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    // (320 - 41) / 2 = 139.5 goes down to 139, so the logo covers columns 139 to 179 and rows 5 to
    // 14. The probes take two opposite corners and pixels just outside.
    const int logoX = (320 - kLogoWidth) / 2; // 139
    for (Page page : {Page::Welcome, Page::SignIn, Page::CreateAccount, Page::MainMenu, Page::ConfirmNewGame,
                      Page::Settings, Page::Controls}) {
        TitleScene title = view.scene();
        title.page = page;
        view.draw(title);
        // Relies on the order of the Page enumerators: the pages with a logo have the values 0 to
        // 4 and the settings pages come after them. A page inserted among them moves this limit.
        const bool shown = static_cast<int>(page) <= 4;
        SCOPED_TRACE(static_cast<int>(page));
        EXPECT_EQ(near(view.at(logoX, 5), kLogo), shown);
        EXPECT_EQ(near(view.at(logoX + kLogoWidth - 1, 14), kLogo), shown);
        EXPECT_FALSE(near(view.at(logoX - 1, 5), kLogo));
        EXPECT_FALSE(near(view.at(logoX, 4), kLogo));
        EXPECT_FALSE(near(view.at(logoX + kLogoWidth, 5), kLogo));
    }
}

// Selection shows twice, in the border colour and in a more opaque fill, 225 against 185. The fill
// is read near the lower left corner, where no label reaches.
TEST(TitleSceneRender, PanelsMarkTheSelectedEntry) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    TitleScene title = view.scene(); // welcome page, entry 0 selected
    view.draw(title);
    // Entry 0 at (104, 116, 112, 12), entry 1 at (104, 130, ...).
    EXPECT_PIXEL(view, 106, 126, blend(kPanel, kBackground, 225));
    EXPECT_PIXEL(view, 106, 140, blend(kPanel, kBackground, 185));
    // The frame is one pixel thick: for entry 0 the top row runs from x 105 to 214 and the left
    // column from y 117 to 126, which leaves the four corners open. Entries are 14 apart and 12
    // high, so two rows lie between them.
    const struct {
        int x, y;
        Rgba colour;
    } edges[] = {
        {105, 116, kSelected},
        {214, 116, kSelected},
        {105, 127, kSelected},
        {214, 127, kSelected},
        {104, 117, kSelected},
        {104, 126, kSelected},
        {215, 117, kSelected},
        {215, 126, kSelected},
        {105, 130, kOutline},
        {215, 131, kOutline},
        {160, 141, kOutline},
        // The corner pixels are left out.
        {104, 116, kBackground},
        {215, 116, kBackground},
        {104, 127, kBackground},
        {215, 127, kBackground},
        {104, 130, kBackground},
    };
    for (const auto& e : edges) EXPECT_PIXEL(view, e.x, e.y, e.colour);
}

TEST(TitleSceneRender, LabelsAreCentredGoldWhenSelectedWithTwoFireflies) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    TitleScene title = view.scene();
    view.draw(title);
    const int first = static_cast<int>(std::floor(104 + (112 - view.width("Iniciar sesión")) / 2.0));
    EXPECT_PIXEL(view, first, 117, kGold);
    EXPECT_PIXEL(view, first + 1, 122, kShadow) << "with a shadow one pixel down";
    EXPECT_FALSE(near(view.at(first - 1, 117), kGold));
    // The markers, 3 pixels wide here, start exactly 8 before and 5 after the label.
    const int after = first + view.width("Iniciar sesión") + 5;
    for (int x : {first - 8, after}) {
        EXPECT_PIXEL(view, x, 120, kFirefly);
        EXPECT_FALSE(near(view.at(x - 1, 120), kFirefly)) << x;
        EXPECT_FALSE(near(view.at(x, 119), kFirefly)) << x;
    }

    const int second = static_cast<int>(std::floor(104 + (112 - view.width("Crear cuenta")) / 2.0));
    EXPECT_PIXEL(view, second, 131, kWhite);
    EXPECT_FALSE(near(view.at(second - 8, 134), kFirefly)) << "no marker beside unselected entries";

    // The version in the corner.
    const int version = 320 - view.width("v0.12.0-beta.1") - 3;
    EXPECT_PIXEL(view, version, 169, kGrey);
    EXPECT_PIXEL(view, version - 1, 169, kBackground);
}

TEST(TitleSceneRender, FirefliesPassUnderMessagesAndLabels) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    TitleScene title = view.scene();
    title.message = "Algo pasó";
    // Still fireflies (3x3 around their centre) over the left edge of the red
    // message at y 103 and of the selected label at y 117.
    const int message = view.centred("Algo pasó");
    const int label = static_cast<int>(std::floor(104 + (112 - view.width("Iniciar sesión")) / 2.0));
    // The values are x, y, rangeX, rangeY, frequency and phase. With both ranges zero a firefly
    // stays at its x and y at any time. The sprite is drawn from one pixel up and left of that
    // point, so the first covers rows 103 to 105 and reaches the column just left of the text.
    title.fireflies = {{static_cast<float>(message), 104.0f, 0, 0, 0, 0},
                       {static_cast<float>(label), 118.0f, 0, 0, 0, 0}};
    view.draw(title);
    for (int y : {103, 104}) EXPECT_PIXEL(view, message, y, kRed);
    for (int y : {117, 118}) EXPECT_PIXEL(view, label, y, kGold);
    EXPECT_PIXEL(view, message - 1, 103, kFirefly) << "the firefly is there, beside the text";
}

// Lines are 12 apart and stack upwards: the greeting moves from y 103 to 91 when a summary takes
// 103. A message stands on the line where the heading or greeting would be, and the page that
// confirms a new game keeps its own two lines even with a message set.
TEST(TitleSceneRender, HeadingsMessagesAndGreeting) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    const struct {
        Page page;
        bool account;
        const char* message;
        const char* summary;
        std::vector<std::pair<std::string, std::pair<int, Rgba>>> texts; // text, (y, colour)
    } cases[] = {
        {Page::SignIn, false, "", "", {{"Iniciar sesión", {103, kGold}}}},
        {Page::SignIn,
         false,
         "Nombre o contraseña incorrectos",
         "",
         {{"Nombre o contraseña incorrectos", {103, kRed}}}},
        {Page::CreateAccount, false, "", "", {{"Crear cuenta", {89, kGold}}}},
        {Page::Welcome, false, "Algo pasó", "", {{"Algo pasó", {103, kRed}}}},
        {Page::MainMenu, true, "", "", {{"Hola, Mira", {103, kGold}}}},
        {Page::MainMenu,
         true,
         "",
         "Partida terminada: Final A",
         {{"Hola, Mira", {91, kGold}}, {"Partida terminada: Final A", {103, kWhite}}}},
        {Page::MainMenu,
         true,
         "No se puede leer la partida: queda guardada sin tocar",
         "",
         {{"No se puede leer la partida: queda guardada sin tocar", {103, kRed}}}},
        {Page::ConfirmNewGame,
         false,
         "ignorado",
         "",
         {{"¿Empezar de cero?", {119, kGold}}, {"Se borrará la partida guardada", {131, kRed}}}},
        {Page::Settings, false, "", "", {{"Configuración", {61, kGold}}}},
    };
    for (const auto& c : cases) {
        TitleScene title = view.scene();
        if (c.account) title.account = Account{1, "Mira"};
        title.page = c.page;
        title.message = c.message;
        title.saveSummary = c.summary;
        view.draw(title);
        for (const auto& [text, where] : c.texts) {
            const int x = view.centred(text);
            EXPECT_PIXEL(view, x, where.first, where.second) << text;
            for (int before : {x - 1, x - 2})
                EXPECT_FALSE(near(view.at(before, where.first), where.second))
                    << text << " starts where it should";
        }
    }
}

TEST(TitleSceneRender, AnUnreadableOrAwaitedSaveIsSaidUnderTheGreeting) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    struct Case {
        bool reading; // "Continuar" waiting for the file
        const char* line;
        Rgba colour;
    };
    for (const Case& c : {Case{false, "No se pudo leer la partida guardada", kRed},
                          Case{true, "Leyendo la partida guardada...", kWhite}}) {
        SCOPED_TRACE(c.line);
        TitleScene title = view.scene();
        title.account = Account{1, "Mira"};
        title.hasSave = true;
        title.saveUnreadable = true;
        title.goTo(Page::MainMenu, 0);
        // saveUnreadable is true in both cases, so the second shows that the waiting line takes
        // the place of the red one.
        title.readingSave = c.reading;
        view.draw(title);
        // Five entries ("Continuar" first), so the top one is at 102.
        const std::pair<std::string, std::pair<int, Rgba>> texts[] = {{"Hola, Mira", {77, kGold}},
                                                                      {c.line, {89, c.colour}}};
        // The lower line stands 13 above the top entry, 102 - 13 = 89, and the greeting 12 above
        // that, at 77.
        for (const auto& [text, where] : texts) {
            const int x = view.centred(text);
            EXPECT_PIXEL(view, x, where.first, where.second) << text;
            EXPECT_FALSE(near(view.at(x - 1, where.first), where.second))
                << text << " starts where it should";
        }
    }
}

TEST(TitleSceneRender, VolumeBarsShowTheLevel) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    TitleScene title = view.scene();
    title.goTo(Page::Settings, 2);
    title.settings.volumen_general = 10;
    title.settings.volumen_musica = 0;
    title.settings.volumen_efectos = 3;
    view.draw(title);
    // Entries 2, 3, 4 at y 102, 116, 130; bars from x 82 + 156 - 46 = 192, 4 apart.
    for (int j = 0; j < 10; ++j) {
        // A bar is three pixels wide and the fourth column is the gap: bar 3 starts at 204, and
        // 207 is empty. The selected volume is filled in the highlight colour, level 0 leaves the
        // whole row in the outline colour, and level 3 fills j 0 to 2.
        const int x = 192 + 4 * j;
        SCOPED_TRACE(j);
        EXPECT_PIXEL(view, x, 105, kSelected);
        EXPECT_PIXEL(view, x + 2, 110, kSelected);
        EXPECT_PIXEL(view, x + 1, 119, kOutline);
        EXPECT_PIXEL(view, x + 1, 135, j < 3 ? kBar : kOutline);
        EXPECT_FALSE(near(view.at(x + 3, 107), kSelected)) << "a gap between bars";
    }
    EXPECT_PIXEL(view, 87, 103, kGold) << "the selected volume's label";
    EXPECT_PIXEL(view, 87, 117, kWhite);
}

TEST(TitleSceneRender, TheSelectedFieldBlinksACaretAfterItsText) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    TitleScene title = view.scene();
    title.goTo(Page::SignIn, 0);
    title.fields = {"Mira", "clave", ""};
    // Entry 0 at (70, 116, 180, 12): label at 75, text at 142, caret after it.
    const int caretX = 70 + 73 + view.width("Mira");
    // The caret is on in the first half of each second, by the fraction of title.time: 10.49 shows
    // it and 10.5 does not.
    for (double t : {10.0, 10.49, 10.5, 10.99}) {
        title.time = t;
        view.draw(title);
        const bool on = t - std::floor(t) < 0.5;
        EXPECT_EQ(near(view.at(caretX, 118), kSelected), on) << t;
        EXPECT_EQ(near(view.at(caretX, 125), kSelected), on) << t;
        EXPECT_FALSE(near(view.at(caretX, 126), kSelected));
    }
    EXPECT_PIXEL(view, 75, 117, kGold);
    EXPECT_PIXEL(view, 75, 131, kGrey) << "an unselected field's label";
    EXPECT_PIXEL(view, 142, 117, kWhite);
    // The password as stars: five glyphs, nothing after them.
    EXPECT_PIXEL(view, 142 + view.width("*****") - 1, 131, kWhite);
    EXPECT_FALSE(near(view.at(142 + view.width("*****") + 2, 131), kWhite));
    EXPECT_FALSE(near(view.at(70 + 73 + view.width("*****"), 132), kSelected)) << "no caret when unselected";
}

TEST(TitleSceneRender, KeysAreRightAlignedAndListedWholeAsFarAsTheyFit) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    // Entry 0 ("Izquierda") at (8, 32, 148, 12): the keys end at x 151.
    const KeyList many = {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D, SDL_SCANCODE_E,
                          SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_I, SDL_SCANCODE_J,
                          SDL_SCANCODE_K, SDL_SCANCODE_L, SDL_SCANCODE_M, SDL_SCANCODE_N, SDL_SCANCODE_O};
    // Here the first key's own label is a dot, which must be kept apart from the three dots that
    // mark a shortened list.
    KeyList dotted = many;
    dotted.front() = SDL_SCANCODE_PERIOD;
    ASSERT_TRUE(keyLabel(SDL_SCANCODE_PERIOD).ends_with('.'));
    const struct {
        KeyList keys;
        std::string shown;
    } cases[] = {
        {{SDL_SCANCODE_A, SDL_SCANCODE_B}, keysLabel({SDL_SCANCODE_A, SDL_SCANCODE_B})},
        {{}, "-"},
        // Glyphs are 3 wide here: 99 pixels after the label hold 25 characters,
        // as many whole names as fit and a mark that more follow.
        {many, "A / B / C / D / E / ..."},
        {dotted, ". / B / C / D / E / ..."},
    };
    ASSERT_EQ(keyLabel(SDL_SCANCODE_A), "A");
    // The expected texts rest on this room: 25 glyphs with 24 gaps take 75 + 24 = 99. The
    // shortened list has 23 characters; with "F / " it would have 27, so F is left out whole.
    ASSERT_EQ(148 - 10 - 4 - view.width("Izquierda"), 99);
    for (const auto& c : cases) {
        TitleScene title = view.scene();
        title.goTo(Page::Controls, 1);
        title.settings.teclas.of(Action::Left) = c.keys;
        view.draw(title);
        const int x = 151 - view.width(c.shown);
        EXPECT_PIXEL(view, x, 33, kWhite) << c.shown;
        // Glyphs stand one pixel apart: nothing in the two columns before.
        EXPECT_FALSE(near(view.at(x - 1, 33), kWhite)) << c.shown << " is all there is";
        EXPECT_FALSE(near(view.at(x - 2, 33), kWhite)) << c.shown << " is all there is";
        EXPECT_PIXEL(view, 13, 33, kGrey) << "the unselected action's label";
    }
}

TEST(TitleSceneRender, TheControlsPageVeilsTheViewAndPromptsWhileCapturing) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    TitleScene title = view.scene();
    // Entry 8 opens the right column at x 164, so entry 9 is one row of 14 down, at y 46; its
    // label starts 5 in and 1 down, at (169, 47).
    title.goTo(Page::Controls, 9);
    view.draw(title);
    EXPECT_PIXEL(view, 0, 0, blend(kPanel, kBackground, 150));
    EXPECT_PIXEL(view, view.centred("Controles"), 12, kGold);
    const std::string hint = "Aceptar: cambiar la tecla - El mando no cambia";
    // Centred in the room the version label leaves, four pixels clear of it.
    const auto hintX = [&](const std::string& text) {
        return (320 - 3 - view.width("v0.12.0-beta.1") - 4 - view.width(text)) / 2;
    };
    EXPECT_PIXEL(view, hintX(hint), 168, kGrey);
    EXPECT_FALSE(near(view.at(hintX(hint) - 1, 168), kGrey));
    // Entry 9 ("Hechizo 1") is in the right column, row 1.
    EXPECT_PIXEL(view, 169, 47, kGold);

    // Setting the flag is enough for the drawing: the heading gives way to a prompt that names the
    // action under the cursor, and the hint at the bottom changes to how to cancel.
    title.capturing = true;
    view.draw(title);
    const std::string prompt = "Pulsa una tecla para: Hechizo 1";
    EXPECT_PIXEL(view, view.centred(prompt), 12, kGold);
    EXPECT_FALSE(near(view.at(view.centred(prompt) - 2, 12), kGold));
    EXPECT_PIXEL(view, hintX("Esc cancela"), 168, kGrey);
    const int dots = 164 + 148 - 5 - view.width("...");
    EXPECT_PIXEL(view, dots, 47, kGold) << "the waiting row blinks dots";
    title.time = 10.75;
    view.draw(title);
    EXPECT_FALSE(near(view.at(dots, 47), kGold));
    EXPECT_FALSE(near(view.at(dots, 47), kWhite)) << "and shows no keys meanwhile";
}

TEST(TitleSceneRender, LeavesSwayAndFirefliesDrift) {
    TitleView view;
    ASSERT_NE(view.renderer, nullptr);
    TitleScene title = view.scene();
    title.goTo(Page::Settings, 6); // no logo; panels stay right of x 82
    title.time = 0.0;
    // The values are x, y, speed, sway and phase. draw() does not call update(), so the leaf keeps
    // its y and only the sway shifts it, by 4.5 * sin(phase) at time 0.
    title.leaves = {{20.0f, 40.0f, 10.0f, 4.5f, static_cast<float>(std::numbers::pi / 2)}};
    title.fireflies = {{30.0f, 150.0f, 10.5f, 4.0f, 0.25f, 0.0f}};
    view.draw(title);
    // Leaf at floor(20 + 4.5 sin(pi/2)) = 24, 40.
    EXPECT_PIXEL(view, 24, 40, kLeaf);
    EXPECT_PIXEL(view, 23, 40, kBackground);
    EXPECT_PIXEL(view, 24, 39, kBackground);
    // Firefly at t = 0: a = 0, so (floor(30) - 1, floor(150 + 4 sin 0) - 1).
    EXPECT_PIXEL(view, 29, 149, kFirefly);
    EXPECT_PIXEL(view, 28, 149, kBackground);

    // One second later: a = pi/2, px = 40.5, py = 150 + 4 sin(1.7 pi/2) = 151.8.
    title.time = 1.0;
    title.leaves.clear();
    view.draw(title);
    EXPECT_PIXEL(view, 39, 150, kFirefly);
    EXPECT_PIXEL(view, 38, 150, kBackground);
    EXPECT_PIXEL(view, 39, 149, kBackground);
}

// ---------------------------------------------------------------------------
// Animation

TEST(TitleSceneAnimation, TheBackgroundIsSeededTheSameEveryRun) {
    TitleScene a;
    TitleScene b;
    a.open(false);
    b.open(true);
    ASSERT_EQ(a.fireflies.size(), 16u);
    ASSERT_EQ(a.leaves.size(), 6u);
    for (std::size_t i = 0; i < a.fireflies.size(); ++i) {
        EXPECT_EQ(a.fireflies[i].x, b.fireflies[i].x);
        EXPECT_EQ(a.fireflies[i].phase, b.fireflies[i].phase);
    }
    for (std::size_t i = 0; i < a.leaves.size(); ++i) EXPECT_EQ(a.leaves[i].y, b.leaves[i].y);

    // The first firefly takes the first six draws of the generator from 2026.
    std::uint32_t state = 2026;
    // The same generator written out again. state wraps modulo 2^32, and its upper 24 bits, which
    // a float holds exactly, become a fraction below 1. The comparisons below are exact, so the
    // order of these float operations and the order of the draws are both part of what is tested.
    auto draw = [&](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + static_cast<float>(state >> 8) * (hi - lo) * 0x1p-24f;
    };
    const TitleScene::Firefly& first = a.fireflies[0];
    EXPECT_EQ(first.x, draw(40, 280));
    EXPECT_EQ(first.y, draw(98, 118));
    EXPECT_EQ(first.rangeX, draw(8, 26));
    EXPECT_EQ(first.rangeY, draw(2, 6));
    EXPECT_EQ(first.frequency, draw(0.05f, 0.14f));
    EXPECT_EQ(first.phase, draw(0, 6.28f));

    // Every value within its range: near and far fireflies, leaves anywhere.
    for (std::size_t i = 0; i < a.fireflies.size(); ++i) {
        const TitleScene::Firefly& f = a.fireflies[i];
        const bool meadow = i < 9;
        SCOPED_TRACE(i);
        EXPECT_GE(f.x, meadow ? 40 : 70);
        EXPECT_LT(f.x, meadow ? 280 : 240);
        EXPECT_GE(f.y, meadow ? 98 : 152);
        EXPECT_LT(f.y, meadow ? 118 : 170);
        EXPECT_TRUE(f.rangeX >= 8 && f.rangeX < 26 && f.rangeY >= 2 && f.rangeY < 6);
        EXPECT_TRUE(f.frequency >= 0.05f && f.frequency < 0.14f && f.phase >= 0 && f.phase < 6.28f);
    }
    for (const TitleScene::Leaf& leaf : a.leaves) {
        EXPECT_TRUE(leaf.x >= 84 && leaf.x < 220 && leaf.y >= 20 && leaf.y < 110);
        EXPECT_TRUE(leaf.speed >= 7 && leaf.speed < 13 && leaf.sway >= 4 && leaf.sway < 9);
        EXPECT_TRUE(leaf.phase >= 0 && leaf.phase < 6.28f);
    }

    // Opening again keeps the background and its generator.
    const std::uint32_t before = a.randomState;
    const float x = a.fireflies[5].x;
    a.open(true);
    EXPECT_EQ(a.randomState, before);
    EXPECT_EQ(a.fireflies.size(), 16u);
    EXPECT_EQ(a.fireflies[5].x, x);
}

TEST(TitleSceneAnimation, LeavesFallAndRestartNearTheTopOncePast122) {
    TitleScene title;
    title.open(false);
    // In half a second the first leaf falls 12 * 0.5 = 6, from 50 to 56. The other two have speed
    // 0, so their height is tested as given: 122 is still allowed, and 122.01 is past the limit.
    title.leaves = {{100, 50, 12, 5, 1}, {100, 122, 0, 5, 1}, {100, 122.01f, 0, 5, 1}};
    Input input;
    const double timeBefore = title.time;
    title.update(0.5, input);
    EXPECT_EQ(title.leaves[0].y, 56.0f);
    EXPECT_EQ(title.leaves[1].y, 122.0f) << "at 122 exactly it is not yet replaced";
    const TitleScene::Leaf& restarted = title.leaves[2];
    EXPECT_TRUE(restarted.y >= 24 && restarted.y < 70) << restarted.y;
    EXPECT_TRUE(restarted.x >= 84 && restarted.x < 220);
    EXPECT_TRUE(restarted.speed >= 7 && restarted.speed < 13);
    EXPECT_EQ(title.time, timeBefore + 0.5);
    EXPECT_EQ(title.openTime, 0.5);
}

} // namespace
} // namespace velmor
