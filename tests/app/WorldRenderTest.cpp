// The world drawn on SDL's software renderer with solid-colour test art, so
// a pixel tells which sprite, animation or frame landed there.
#include "app/WorldRender.h"

#include "graphics/SpriteLibrary.h"
#include "room/RoomTestWorld.h"

#include <SDL3/SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using test::RoomWorld;

// A distinct opaque colour per palette id.
Rgba idColour(char id) {
    // Going through unsigned char keeps an id above 127 from turning into a huge value. The
    // remainders keep red in 40 to 239, green in 30 to 239 and blue in 20 to 239, so no channel
    // overflows a byte and no id comes out black. 'A' is 65: 65 * 37 = 2405, remainder 5, red 45;
    // green is 65 and blue 165. As 37 and 200 share no factor, ids below 200 all differ in red.
    const auto c = static_cast<unsigned>(static_cast<unsigned char>(id));
    return {static_cast<std::uint8_t>(40 + (c * 37) % 200), static_cast<std::uint8_t>(30 + (c * 91) % 210),
            static_cast<std::uint8_t>(20 + (c * 53) % 220), 255};
}

// A frame may use only ids listed here, because the constructor defines palette entries for these
// alone. '.' is left out on purpose of the art: it marks the clear pixels of a sprite.
constexpr std::string_view kIds = "ABCDEFGHIJLMNOPQSTUVXYZabcdefghijlmnopqstuvxyz0123456789KRrWE";
// The colour clear() leaves behind, so in the tests below it means that nothing was drawn at that
// pixel.
constexpr Rgba kBlack{0, 0, 0, 255};

// Short form of AnimData for the test art; add() expands it and gives it a fixed frame time.
struct Anim {
    std::string name;
    std::vector<std::string> frames; // each frame: one id per pixel, or a single id for a solid frame
};

// Off-screen 320 by 180 view plus the room it shows. The members are initialised in this order,
// and the renderer needs the surface and the sprite library needs the renderer, so they can't be
// reordered. A test calls add() for its art, then build(), then adds and enters a level, and only
// then draws and reads pixels.
struct WorldScreen {
    SDL_Surface* surface = SDL_CreateSurface(320, 180, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SpriteLibrary sprites{renderer};
    AssetSet art;
    RoomWorld world;
    Camera camera;
    double clock = 0;
    float shake = 0;

    WorldScreen() {
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function and can't
        // be used in a constructor. The setup therefore goes on even after a failure here.
        EXPECT_NE(renderer, nullptr) << SDL_GetError();
        for (char id : kIds) {
            art.palette.colors[static_cast<unsigned char>(id)] = idColour(id);
            art.palette.defined[static_cast<unsigned char>(id)] = true;
            ++art.palette.count;
        }
    }
    ~WorldScreen() {
        // Members are destroyed only after this body has run, so the sprites are dropped by hand
        // while their renderer still exists. The renderer goes next, and the surface it draws on
        // last.
        sprites.sprites.clear();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }
    // A copy would hold the same raw pointers, and both destructors would then free the same
    // renderer and surface.
    WorldScreen(const WorldScreen&) = delete;
    WorldScreen& operator=(const WorldScreen&) = delete;

    // Only queues the sprite in art; nothing can be drawn from it until build() runs. The
    // animation names must be those the drawing code looks up, such as "base" for tiles or
    // "reposo" for the player.
    void add(const std::string& name, int w, int h, const std::vector<Anim>& anims) {
        SpriteData sprite;
        sprite.name = name;
        sprite.path = "sprites/" + name + ".spr";
        sprite.width = w;
        sprite.height = h;
        for (const Anim& anim : anims) {
            AnimData data;
            data.name = anim.name;
            data.durationMs = 100;
            for (const std::string& frame : anim.frames) {
                // A one-character frame is repeated to fill the sprite: "A" at 16 by 16 becomes
                // 256 of them. Longer strings are taken as they are, row after row, and so must
                // hold w * h ids.
                data.frames.push_back(
                    frame.size() == 1 ? std::string(static_cast<std::size_t>(w * h), frame[0]) : frame);
            }
            sprite.anims.push_back(data);
        }
        art.sprites.push_back(sprite);
    }

    // May be called again after more add() calls, as art keeps the earlier sprites. A failed
    // ASSERT leaves only this function, not the test that called it.
    void build() {
        std::vector<std::string> errors;
        ASSERT_TRUE(sprites.build(art, errors)) << errors.front();
        // The world's content gets the same palette as the sprites, so a colour taken from the
        // content by id matches idColour() too.
        world.content.assets.palette = art.palette;
    }

    // Made from the current members at each call, so changes to the camera, clock or shake count
    // from the next draw on.
    WorldFrame frame() const {
        return {world.content, world.room, camera, sprites, renderer, clock, shake, world.room.level.id};
    }
    // For tests that call a single drawing pass: gives that pass the same offset inputs that
    // frame() carries.
    ViewOffset view() const { return viewOffset(camera, clock, shake); }

    void clear() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    void draw() {
        clear();
        drawWorld(frame());
    }

    Rgba pixel(int x, int y) const {
        // Reads back the whole target for a single pixel, which is slow but keeps the tests
        // simple. SDL hands over a new surface each time, and it has to be destroyed here.
        SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
        Rgba p;
        SDL_ReadSurfacePixel(shot, x, y, &p.r, &p.g, &p.b, &p.a);
        SDL_DestroySurface(shot);
        return p;
    }
};

// A pixel of a colour drawn at some alpha over black.
Rgba overBlack(Rgba c, int alpha) {
    // Blending a colour at some alpha over black just scales it: 82 at alpha 170 gives 82 * 170 /
    // 255 = 54. The same sum serves for black laid over a colour, by passing 255 minus the alpha
    // of the black, which is how the darkness tests use it.
    const auto mix = [alpha](std::uint8_t v) { return static_cast<std::uint8_t>(v * alpha / 255); };
    return {mix(c.r), mix(c.g), mix(c.b), 255};
}

// The slack takes up rounding differences between this integer arithmetic and the renderer's
// blending. Alpha is not compared.
bool near(Rgba a, Rgba b, int slack = 2) {
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

::testing::AssertionResult colourIs(const WorldScreen& s, int x, int y, Rgba want, int slack = 2) {
    // Returns an assertion result instead of a bool so that a failure prints the position and both
    // colours.
    const Rgba got = s.pixel(x, y);
    if (near(got, want, slack)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g) << "," << int(got.b)
           << " not " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

// ------------------------------------------------------------------ tiles

// Water under rock at (0, 1) and under air at (2, 1), ground under them;
// ground under air at (1, 1) over the same ground; the gap in the bottom row
// at column 5; a false wall at (6, 0).
const std::vector<std::string> kTileRows = {"#.....F...", "wdwdd.....", "dddvd.@...", "vvvvv.vvvv"};
// Only the three letters special to this map are declared; '#', 'F', '.' and '@' work without a
// legend. "superficie" names the sprite used where the tile is open to the air above.
constexpr std::string_view kTileLegend = "w = tile:mar liquido superficie=ola\n"
                                         "d = tile:tierra solido superficie=cesped\n"
                                         "v = tile:roca solido\n";

// One id per sprite, so the colour found names the sprite. The rock's own base 'F' is never
// expected in a test: seeing it would mean the variants were passed over.
void tileArt(WorldScreen& s) {
    s.add("tile_piedra", 16, 16, {{"base", {"A"}}});
    s.add("tile_mar", 16, 16, {{"base", {"B"}}});
    s.add("tile_ola", 16, 16, {{"base", {"C"}}});
    s.add("tile_tierra", 16, 16, {{"base", {"D"}}});
    s.add("tile_cesped", 16, 16, {{"base", {"E"}}});
    s.add("tile_roca", 16, 16, {{"base", {"F"}}, {"variantes", {"G", "H", "I"}}});
    s.add("tile_falso", 16, 16, {{"base", {"J"}}});
    s.add("aren", 16, 16, {{"reposo", {"L"}}});
    s.build();
}

TEST(WorldRenderTiles, SurfacesLiquidsVariantsAndTheGroundBelowTheLevel) {
    WorldScreen s;
    tileArt(s);
    s.world.addLevel("t", kTileRows, kTileLegend);
    s.world.enter("t");
    s.draw();

    // Liquids are drawn at alpha 170 over a black screen, for the body and the surface alike.
    const Rgba sea = overBlack(idColour('B'), 170);
    const Rgba wave = overBlack(idColour('C'), 170);
    const char variants[] = {'G', 'H', 'I'};
    // Asks cellVariant() itself, with the 3 variants of the art, so the test ties drawing to that
    // function without fixing which variant a cell gets. Below the level the real row counts: (4,
    // 6) is looked up with y = 6, not with the last row, 3.
    const auto rock = [&](int x, int y) { return idColour(variants[cellVariant(x, y, 3)]); };
    const struct {
        int cx, cy;
        Rgba want;
        const char* what;
    } cases[] = {
        {0, 0, idColour('A'), "plain solid"},
        {0, 1, sea, "water under rock: no surface"},
        {2, 1, wave, "water under air: its surface"},
        {0, 2, idColour('D'), "ground under water: no grass"},
        {2, 2, idColour('D'), "ground under water: no grass"},
        {1, 1, idColour('E'), "ground under air: grass"},
        {1, 2, idColour('D'), "ground under the same ground: no grass"},
        {1, 3, rock(1, 3), "per-cell variant"},
        {3, 3, rock(3, 3), "per-cell variant"},
        {5, 1, kBlack, "empty cell"},
        {4, 6, rock(4, 6), "bottom row continues below the level"},
        {5, 6, kBlack, "a gap in the bottom row stays open below"},
        {6, 0, idColour('J'), "unfound false wall"},
    };
    // Probes the middle of the 16 px cell, away from its edges: cell (5, 6) is read at (88, 104).
    // The level is only 64 px high, so row 6 lies well below it.
    for (const auto& c : cases) EXPECT_TRUE(colourIs(s, c.cx * 16 + 8, c.cy * 16 + 8, c.want)) << c.what;
    // The three variants really differ, so the per-cell test means something.
    EXPECT_FALSE(near(idColour('G'), idColour('H')));
}

TEST(WorldRenderTiles, FalseWallsAndLiquidsBelongToTheFrontLayer) {
    WorldScreen s;
    tileArt(s);
    s.world.addLevel("t", kTileRows, kTileLegend);
    s.world.enter("t");
    s.clear();
    // Each layer is drawn alone on a cleared screen, so a black pixel proves that the tile was
    // left to the other layer.
    drawTiles(s.frame(), TileLayer::Back, s.view());
    EXPECT_TRUE(colourIs(s, 6 * 16 + 8, 8, kBlack));
    EXPECT_TRUE(colourIs(s, 2 * 16 + 8, 16 + 8, kBlack));
    EXPECT_TRUE(colourIs(s, 8, 8, idColour('A')));
    // Without this clear the stone from the back layer would still be at (8, 8) and the last check
    // would fail.
    s.clear();
    drawTiles(s.frame(), TileLayer::Front, s.view());
    EXPECT_TRUE(colourIs(s, 6 * 16 + 8, 8, idColour('J')));
    EXPECT_TRUE(colourIs(s, 2 * 16 + 8, 16 + 8, overBlack(idColour('C'), 170)));
    EXPECT_TRUE(colourIs(s, 8, 8, kBlack));
}

TEST(WorldRenderTiles, CameraOffsetIsFlooredAndShakeMovesTheView) {
    WorldScreen s;
    tileArt(s);
    s.world.addLevel("t", kTileRows, kTileLegend);
    s.world.enter("t");
    // Both values must floor to 5, and 3.2 to 3. Cell (0, 0) then ends at screen column 15 - 5 =
    // 10 and row 15 - 3 = 12, so the checks sit on the last stone pixel, the empty cell right of
    // it and the water beneath it.
    for (float x : {5.0f, 5.7f}) {
        s.camera.posX = x;
        s.camera.posY = 3.2f;
        s.draw();
        EXPECT_TRUE(colourIs(s, 10, 12, idColour('A'))) << x;
        EXPECT_TRUE(colourIs(s, 11, 12, kBlack)) << x;
        EXPECT_TRUE(colourIs(s, 10, 13, overBlack(idColour('B'), 170))) << x;
    }
    s.camera = Camera{};
    // With no shake the offset must be exactly zero, whatever the clock says.
    const ViewOffset still = viewOffset(s.camera, 1.234, 0);
    EXPECT_EQ(still.x, 0);
    EXPECT_EQ(still.y, 0);
    // The expected shake is worked out here from sine and cosine of the clock at two different
    // rates, times the strength, rounded to whole pixels. At strength 3 it stays within 3 px
    // either way.
    const ViewOffset shaken = viewOffset(s.camera, 1.234, 3);
    EXPECT_FLOAT_EQ(shaken.x, std::round(static_cast<float>(std::sin(1.234 * 61)) * 3));
    EXPECT_FLOAT_EQ(shaken.y, std::round(static_cast<float>(std::cos(1.234 * 47)) * 3));
}

// ------------------------------------------------------------- background

TEST(WorldRenderBackground, BaseAndFarLayersScrollAtHalfAndQuarterSpeed) {
    WorldScreen s;
    // The base tile marks its left column, the far layer (20 wide) its own.
    std::string base(256, 'M');
    // A single marked column makes the scroll offset readable from the pixels; the tile's other 15
    // columns stay 'M'.
    for (int y = 0; y < 16; ++y) base[static_cast<std::size_t>(y * 16)] = 'N';
    std::string far(200, '.');
    for (int y = 0; y < 10; ++y) far[static_cast<std::size_t>(y * 20)] = 'O';
    s.add("tile_fondo", 16, 16, {{"base", {base}}});
    s.add("montes", 20, 10, {{"base", {far}}});
    s.add("aren", 16, 16, {{"reposo", {"L"}}});
    s.build();
    // 60 by 20 cells make 960 by 320 px, larger than the view in both directions.
    std::vector<std::string> rows(20, std::string(60, '.'));
    rows[10][30] = '@';
    s.world.addLevel("t", rows, "", "background fondo\nlejos montes\n");
    s.world.enter("t");
    s.world.room.player.box.y = 1000; // off the view
    s.camera.posX = 10;
    s.camera.posY = 0;
    s.draw();
    // sx = 5: base columns at -5 + 16k; fx = floor(2.5) = 2: far columns at -2 + 20k.
    EXPECT_TRUE(colourIs(s, 11, 50, idColour('N')));
    // The pixel right after the marked column pins the offset to exactly 5, together with the
    // check at 11.
    EXPECT_TRUE(colourIs(s, 12, 50, idColour('M')));
    EXPECT_TRUE(colourIs(s, 18, 5, idColour('O')));
    EXPECT_TRUE(colourIs(s, 38, 5, idColour('O')));
    EXPECT_TRUE(colourIs(s, 19, 5, idColour('M'))) << "the far layer's clear pixels show the base";
}

TEST(WorldRenderBackground, NoBackgroundSpriteDrawsNeitherLayer) {
    WorldScreen s;
    s.add("montes", 20, 10, {{"base", {"O"}}});
    s.add("aren", 16, 16, {{"reposo", {"L"}}});
    s.build();
    std::vector<std::string> rows(20, std::string(60, '.'));
    rows[10][30] = '@';
    // The far layer is named and its sprite is built, in solid 'O', so it would cover (5, 5) if it
    // were drawn without a base background.
    s.world.addLevel("t", rows, "", "lejos montes\n");
    s.world.enter("t");
    s.world.room.player.box.y = 1000;
    s.draw();
    EXPECT_TRUE(colourIs(s, 5, 5, kBlack));
}

// --------------------------------------------------------------- darkness

TEST(WorldRenderDarkness, RunsLeaveHolesWhereLightsCover) {
    // No light: every row is one full run.
    const auto none = darknessRuns({}, 0);
    // Fatal, because the next line reads the first run.
    ASSERT_EQ(none.size(), 180u);
    EXPECT_EQ(none[0].w, 320);

    // A row is measured at its middle, so row 90 lies at 90.5, half a pixel from a light at y =
    // 90. With radius 10 the hole reaches sqrt(100 - 0.25) = sqrt(99.75), about 9.99, to each
    // side: 90.01 to 109.99 for a light at x = 100. In the last case the distance is exactly 10,
    // so the half width is zero and the row stays whole.
    const struct {
        const char* what;
        std::vector<Light> lights;
        float extra;
        int row;
        std::vector<std::pair<float, float>> runs; // start, end
    } cases[] = {
        {"one light splits its row",
         {{100, 90, 10}},
         0,
         90,
         {{0, 100 - std::sqrt(99.75f)}, {100 + std::sqrt(99.75f), 320}}},
        {"the extra widens the hole",
         {{100, 90, 3}},
         7,
         90,
         {{0, 100 - std::sqrt(99.75f)}, {100 + std::sqrt(99.75f), 320}}},
        {"overlapping lights leave nothing between",
         {{100, 90, 10}, {110, 90, 10}},
         0,
         90,
         {{0, 100 - std::sqrt(99.75f)}, {110 + std::sqrt(99.75f), 320}}},
        {"a light past the right edge ends the row", {{315, 90, 10}}, 0, 90, {{0, 315 - std::sqrt(99.75f)}}},
        {"a light that only touches the row covers nothing", {{100, 100.5f, 10}}, 0, 90, {{0, 320}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<float, float>> got;
        for (const SDL_FRect& r : darknessRuns(c.lights, c.extra)) {
            // Keeps only the runs of the row under test, turned from start and width into start
            // and end. They must come in order from left to right.
            if (r.y == static_cast<float>(c.row)) got.emplace_back(r.x, r.x + r.w);
        }
        // The counts must agree before the loop indexes both lists.
        ASSERT_EQ(got.size(), c.runs.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.runs[i].first, 1e-3) << c.what;
            EXPECT_NEAR(got[i].second, c.runs[i].second, 1e-3) << c.what;
        }
    }
}

// A level of solid stone with one corridor, dark by default through its header. It is 320 by 192
// px and fills the view, so light and darkness show on stone nearly everywhere.
struct DarkRoom : WorldScreen {
    DarkRoom(std::string_view header = "oscuridad 1\n") {
        s().add("tile_piedra", 16, 16, {{"base", {"W"}}});
        s().add("farol", 16, 16, {{"base", {"A"}}, {"apagado", {"B"}}});
        s().add("aren", 8, 14, {{"reposo", {"L"}}});
        build();
        // A wall of stone to light up, a lamp at (15, 2), the player at (3, 8).
        std::vector<std::string> rows(12, std::string(20, '#'));
        // Opens columns 1 to 18 of row 8 and leaves a wall at either end. The player's mark goes
        // in afterwards, or this would overwrite it.
        rows[8].replace(1, 18, std::string(18, '.'));
        rows[8][3] = '@';
        rows[2][15] = 'f';
        world.addLevel("t", rows, "f = deco:farol anim=base luz=30\n", header);
        world.enter("t");
    }
    WorldScreen& s() { return *this; }
};

TEST(WorldRenderDarkness, DarkLevelsHoleThePlayerAndLitLampsWithASoftRim) {
    DarkRoom s;
    s.draw();
    const Rgba stone = idColour('W');
    const Player& p = s.world.room.player;
    const int px = static_cast<int>(p.centerX());
    const int py = static_cast<int>(p.centerY());
    // Darkness is laid in two black passes, alpha 150 and then 95. The second leaves a hole 7 px
    // wider, so between 34 and 41 px from the player only the first applies. The rim keeps 105 /
    // 255 of the stone's colour, and beyond it 160 / 255 of that remains.
    const Rgba rim = overBlack(stone, 255 - 150);
    const Rgba full = overBlack(rim, 255 - 95);
    EXPECT_TRUE(colourIs(s, px, py - 30, stone)) << "inside the player's 34 px";
    EXPECT_TRUE(colourIs(s, px, py - 38, rim)) << "in the 7 px rim only the first pass darkens";
    EXPECT_TRUE(colourIs(s, px + 120, py - 60, full)) << "far off both passes darken";
    EXPECT_TRUE(colourIs(s, 15 * 16 + 8, 2 * 16 + 8, idColour('A'))) << "the lamp, in its own light";
    // This point is 16 px below the middle of the lamp's cell, inside its light of 30.
    EXPECT_TRUE(colourIs(s, 15 * 16 + 8, 3 * 16 + 8, stone)) << "the stone under the lamp";

    // One entry is enough for the level's only lamp. Putting it out changes two things at once:
    // the sprite switches to "apagado", and its hole closes, so both passes darken it.
    s.world.room.lanternsOut.assign(1, true);
    s.draw();
    EXPECT_TRUE(colourIs(s, 15 * 16 + 8, 2 * 16 + 8, overBlack(overBlack(idColour('B'), 105), 160)))
        << "a lamp put out gives no light";
}

TEST(WorldRenderDarkness, LightLevelsStayUndarkenedAndBlindnessOpensAtItsEnd) {
    DarkRoom lit("");
    lit.draw();
    EXPECT_TRUE(colourIs(lit, 300, 10, idColour('W')));

    DarkRoom s("");
    Player& p = s.world.room.player;
    const float radius = s.world.content.statusTuning.ceguera_radio;
    const int px = static_cast<int>(p.centerX());
    const int py = static_cast<int>(p.centerY());
    const int probe = static_cast<int>(radius) + 60; // beyond the blind circle, within radius + 160
    // The remaining time is written straight into the player and no update runs, so each draw sees
    // exactly this value. With 2 s left the circle is still at its normal radius.
    p.statusTime[static_cast<std::size_t>(Status::Blind)] = 2.0f;
    s.draw();
    // Only asks that the stone has changed, not for an exact shade.
    EXPECT_FALSE(near(s.pixel(px + probe, py - 10), idColour('W'))) << "blind: dark beyond ceguera_radio";
    EXPECT_TRUE(colourIs(s, px, py - 10, idColour('W')));
    p.statusTime[static_cast<std::size_t>(Status::Blind)] = 0.3f;
    s.draw();
    EXPECT_TRUE(colourIs(s, px + probe, py - 10, idColour('W'))) << "0.3 s left: the circle is 160 px wider";
    // Darkness at factor 0.75 far outside it: alpha trunc(150 * 0.75) then trunc(95 * 0.75).
    const struct {
        float factor;
        int first, second;
    } factors[] = {{1.0f, 150, 95}, {0.75f, 112, 71}};
    // An empty light list darkens the whole screen, so any pixel will do. Grey 200 goes to 82 and
    // then 51 at full factor, and to 112 and then 80 at 0.75, which is far enough apart for the
    // slack.
    for (const auto& f : factors) {
        s.clear();
        SDL_SetRenderDrawColor(s.renderer, 200, 200, 200, 255);
        SDL_RenderClear(s.renderer);
        drawDarkness(s.renderer, {}, f.factor);
        const Rgba grey{200, 200, 200, 255};
        EXPECT_TRUE(colourIs(s, 5, 5, overBlack(overBlack(grey, 255 - f.first), 255 - f.second))) << f.factor;
    }
}

// ------------------------------------------------- actors and hazards

struct ActorRoom : WorldScreen {
    // The slug is 'H' in its left 6 columns and 'I' in its right 6, so a mirrored sprite shows by
    // colour. Row 11 is floor, at y = 176, with the player standing on it in row 10.
    ActorRoom() {
        std::string halves;
        for (int y = 0; y < 10; ++y) halves += "HHHHHHIIIIII";
        add("babosa", 12, 10, {{"idle", {halves}}, {"morir", {halves}}});
        add("aren", 16, 16, {{"reposo", {"L"}}});
        add("flecha", 10, 3, {{"base", {"M"}}});
        add("nube_veneno", 10, 10, {{"base", {"N"}}});
        add("nube_sueno", 10, 10, {{"base", {"O"}}});
        build();
        std::vector<std::string> rows(12, std::string(20, '.'));
        rows[11] = std::string(20, '#');
        rows[10][2] = '@';
        world.addLevel("t", rows);
        world.enter("t");
    }
};

TEST(WorldRenderActors, EnemiesFlipFlashAndFreeze) {
    ActorRoom s;
    Enemy& enemy = s.world.room.addEnemy("babosa", *s.world.content.findEnemy("babosa"), 10, 10);
    // The sprite is 12 by 10 and is centred on the enemy's box with its feet on the bottom edge,
    // so its corner follows from the box without knowing the box's size. One pixel in from the
    // left is within the half that changes when flipped.
    const float left = enemy.box.x + enemy.box.w / 2 - 6;
    const float top = enemy.box.y + enemy.box.h - 10;
    const int lx = static_cast<int>(left) + 1;
    const int ty = static_cast<int>(top) + 5;
    const Rgba h = idColour('H');
    const Rgba i = idColour('I');
    // The flash copy takes the palette's 'W', which in this art is (59, 177, 231) and not white.
    // Frost multiplies the colours: 'H' is (104, 72, 96) and becomes (104, 49, 42), red untouched.
    const struct {
        const char* what;
        int facing;
        float flash, frozen;
        Rgba leftColour;
    } cases[] = {
        {"facing right", 1, 0, 0, h},
        {"facing left is flipped", -1, 0, 0, i},
        {"flashing draws the white copy", 1, 0.05f, 0, idColour('W')},
        {"frozen is tinted", 1, 0, 1,
         Rgba{h.r, static_cast<std::uint8_t>(h.g * 0xB0 / 255), static_cast<std::uint8_t>(h.b * 0x70 / 255),
              255}},
    };
    for (const auto& c : cases) {
        // The same enemy serves all the cases, so all three fields are set each time and nothing
        // carries over.
        enemy.facing = c.facing;
        enemy.flash = c.flash;
        enemy.frozen = c.frozen;
        s.clear();
        drawEnemies(s.frame(), s.view());
        EXPECT_TRUE(colourIs(s, lx, ty, c.leftColour)) << c.what;
    }
}

TEST(WorldRenderActors, PlayerBlinksWhileInvulnerable) {
    ActorRoom s;
    Player& p = s.world.room.player;
    // The 16 px sprite starts 4 px left of the box and 2 px above it; adding 8 reaches its middle.
    const int x = static_cast<int>(p.box.x - 4) + 8;
    const int y = static_cast<int>(p.box.y - 2) + 8;
    const struct {
        float invulnerable;
        bool dead;
        bool drawn;
    } cases[] = {{0, false, true}, {0.05f, false, false}, {0.07f, false, true}, {0.05f, true, true}};
    // The player is hidden at 0.05 and shown at 0.07, so the blink follows the remaining time. A
    // dead player is drawn even at 0.05.
    for (const auto& c : cases) {
        p.invulnerable = c.invulnerable;
        p.dead = c.dead;
        s.clear();
        drawPlayer(s.frame(), s.view());
        EXPECT_TRUE(colourIs(s, x, y, c.drawn ? idColour('L') : kBlack)) << c.invulnerable << " " << c.dead;
    }
}

TEST(WorldRenderActors, StuckArrowsAreDrawnInTheirOwnPass) {
    ActorRoom s;
    s.world.room.arrows.emplace_back(100.0f, 50.0f, 0.0f, 0.0f, ArrowShot{});
    Arrow& arrow = s.world.room.arrows.back();
    // A level arrow keeps the 10 by 3 sprite lying across (100, 50).
    arrow.angle = 0;
    arrow.stuck = true;
    // The flag selects which arrows the pass draws: a stuck one must be missing from the false
    // pass and present in the true one.
    for (bool pass : {false, true}) {
        s.clear();
        drawArrows(s.frame(), s.view(), pass);
        EXPECT_TRUE(colourIs(s, 100, 50, pass ? idColour('M') : kBlack)) << pass;
    }
    arrow.done = true;
    s.clear();
    drawArrows(s.frame(), s.view(), true);
    EXPECT_TRUE(colourIs(s, 100, 50, kBlack)) << "a spent arrow is not drawn";
}

TEST(WorldRenderHazards, CloudsPickTheirSpriteByStatusAndFadeAtBothEnds) {
    ActorRoom s;
    // Fear uses the "nube_veneno" art and Sleep "nube_sueno". Full alpha is 190; it is 0 at birth
    // and again at the 2 s lifetime, and a quarter second in it has reached half, 95.
    const struct {
        Status status;
        double age;
        char id;
        int alpha;
    } cases[] = {
        {Status::Fear, 1.0, 'N', 190}, {Status::Sleep, 1.0, 'O', 190}, {Status::Fear, 0.0, 'N', 0},
        {Status::Fear, 2.0, 'N', 0},   {Status::Fear, 0.25, 'N', 95},
    };
    for (const auto& c : cases) {
        SporeCloud cloud;
        cloud.x = 100;
        cloud.y = 60;
        cloud.status = c.status;
        cloud.age = c.age;
        cloud.lifetime = 2.0;
        // Replaces the whole list, so the cloud of the case before can't show through.
        s.world.room.clouds = {cloud};
        s.clear();
        drawSpores(s.frame(), s.view());
        EXPECT_TRUE(colourIs(s, 100, 60, overBlack(idColour(c.id), c.alpha))) << c.age;
    }
}

// While the great bell falls its shadow waits where it will land: over the
// floor's top face below it (two rows over the floor line, the rest on the
// floor), not in the air above, and only while the bell is falling.
TEST(WorldRenderHazards, TheFallingBellsShadowLiesOnTheFloorBelowIt) {
    ActorRoom s;
    s.add("campana_mayor", 32, 28, {{"quieta", {"P"}}, {"sonar", {"P"}}});
    s.add("cuerda", 2, 2, {{"base", {"Q"}}});
    s.add("sombra", 32, 6, {{"base", {"S"}}});
    // The room has already built its own art, so a second build is needed for the three sprites
    // just added.
    s.build();
    EnemyType ringer = test::crawlerType();
    ringer.comportamiento = EnemyBehavior::BellRinger;
    Enemy& enemy = s.world.room.addEnemy("campanero", ringer, 18, 10);
    enemy.bellX = 100;
    enemy.bellY = 60;
    constexpr int kFloorLine = 11 * 16; // the level's bottom row is floor
    const Rgba shadow = overBlack(idColour('S'), 170);
    // State 3 is the fall, and state 2 stands for a bell that isn't falling. The shadow is 6 px
    // high and begins 2 px above the floor line at 176, so it covers y = 174 to 179: 174 and 177
    // are inside and 173 is just above. No tiles are drawn, so it blends with black.
    for (const int state : {3, 2}) {
        enemy.bellState = state;
        s.clear();
        drawGreatBells(s.frame(), s.view());
        const bool falling = state == 3;
        EXPECT_TRUE(colourIs(s, 88, kFloorLine + 1, falling ? shadow : kBlack)) << state;
        EXPECT_TRUE(colourIs(s, 88, kFloorLine - 2, falling ? shadow : kBlack)) << state;
        EXPECT_TRUE(colourIs(s, 88, kFloorLine - 3, kBlack)) << state;
    }
}

TEST(WorldRenderHazards, TheCollapseHidesEverythingBelowTheRubble) {
    ActorRoom s;
    Room& room = s.world.room;
    room.collapse = true;
    room.collapseY = 100;
    // Grey instead of the usual black, so pixels the collapse leaves alone can be told from those
    // it fills.
    SDL_SetRenderDrawColor(s.renderer, 200, 200, 200, 255);
    SDL_RenderClear(s.renderer);
    drawCollapse(s.frame(), s.view());
    EXPECT_TRUE(colourIs(s, 5, 99, Rgba{200, 200, 200, 255}));
    // Row 100 itself is already filled, and the fill reaches the far corner of the view.
    EXPECT_TRUE(colourIs(s, 5, 100, idColour('K')));
    EXPECT_TRUE(colourIs(s, 315, 179, idColour('K')));
    // A negative height means the rubble has no line yet; nothing is drawn even though the
    // collapse has begun.
    room.collapseY = -1;
    SDL_SetRenderDrawColor(s.renderer, 200, 200, 200, 255);
    SDL_RenderClear(s.renderer);
    drawCollapse(s.frame(), s.view());
    EXPECT_TRUE(colourIs(s, 5, 150, Rgba{200, 200, 200, 255})) << "no rubble line yet";
}

} // namespace
} // namespace velmor
