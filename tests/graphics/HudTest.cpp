/*
 * Checks the HUD by drawing a Player's state into an off-screen 320x180 view and comparing pixels.
 * A Screen builds font, palette and one-colour sprites, info() turns a Player into the record for
 * drawHud, and draw() returns the picture. In the Full look colourOf tells which sprite stands at
 * a pixel and panelProblem checks a panel's frame; in the TextOnly look the drawing is compared
 * with texts placed by hand on a second Screen. The art table fixes ids and colours by position,
 * so Screen and colourOf must walk it in the same order. Drawing does not clear the view first.
 */
#include "graphics/Hud.h"

#include "actors/Player.h"
#include "app/HudPlayer.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextDrawing.h"

#include <SDL3/SDL.h>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;
using Pixels = std::vector<Rgba>;

// What the view is cleared to, and what at() reports beyond its edges.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kMagenta{255, 0, 255, 255}; // the missing-art stand-in

// Panels: fill 'K' in pure red, border 'S' in pure green, so a panel pixel
// over the black view reads as its alpha in one channel.
constexpr Rgba kPanelFill{255, 0, 0, 255};
constexpr Rgba kPanelBorder{0, 255, 0, 255};

// Every sprite of the HUD as one solid block in a colour of its own, so a
// pixel tells which sprite and animation was drawn there.
struct ArtPiece {
    // The order of the animations matters: a running count over the table picks both palette id
    // and colour.
    const char* sprite;
    int width, height;
    std::vector<const char*> anims;
};

const std::vector<ArtPiece>& hudArt() {
    // Built at the first call and shared from then on. An entry put in the middle moves the ids
    // and colours of those after it, which does no harm as long as tests ask colourOf and do not
    // write colours down.
    static const std::vector<ArtPiece> art = {
        {"corazon", 8, 8, {"lleno", "medio", "vacio"}},
        {"hud_energia", 4, 6, {"lleno", "vacio"}},
        {"hud_xp_barra", 1, 5, {"lleno", "vacio"}},
        {"hud_casilla", 14, 14, {"lista", "normal", "bloqueada", "elegida"}},
        {"hab_rafaga", 12, 12, {"base"}},
        {"hab_impulso", 12, 12, {"base"}},
        {"hab_flecha", 12, 12, {"base"}},
        {"hab_paso", 12, 12, {"base"}},
        {"hab_torbellino", 12, 12, {"base"}},
        {"hechizo_fuego", 12, 12, {"base"}},
        {"hechizo_hielo", 12, 12, {"base"}},
        {"arma_espada", 12, 12, {"base"}},
        {"arma_arco", 12, 12, {"base"}},
        {"pocion_roja", 8, 10, {"base"}},
        {"pocion_azul", 8, 10, {"base"}},
        {"estado_veneno", 9, 9, {"base"}},
        {"estado_sueno", 9, 9, {"base"}},
    };
    return art;
}

// Palette ids of the art blocks, in the order of hudArt's animations.
constexpr std::string_view kArtIds = "ABCDEFGHIJLMNOPQTUVXZ0123456789";

// Font colours: Normal, Gold, Cyan, Gray, Red and the shadow.
constexpr char kFontIds[] = {'f', 'o', 'c', 'g', 'r', 's'};
constexpr Rgba kFontColours[] = {
    {255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255},
    {0, 0, 255, 255},     {255, 0, 128, 255}, {60, 60, 60, 255},
};

Rgba artColour(std::size_t n) {
    // The last of the 24 animations, n = 23, gets (214, 62, 205). Red reaches 254 at n = 28 and
    // would wrap round at 29, so a table longer than 29 animations needs other steps.
    return {static_cast<std::uint8_t>(30 + 8 * n), static_cast<std::uint8_t>(200 - 6 * n),
            static_cast<std::uint8_t>(90 + 5 * n), 255};
}

// The solid colour of a sprite's animation in the full look.
Rgba colourOf(std::string_view sprite, std::string_view anim) {
    // Counts exactly as the Screen constructor does. "hud_casilla" with "lista" comes after 3
    // hearts, 2 energy and 2 experience animations, so n is 7 and the colour (86, 158, 125).
    std::size_t n = 0;
    for (const ArtPiece& piece : hudArt()) {
        for (const char* name : piece.anims) {
            if (piece.sprite == sprite && name == anim) return artColour(n);
            ++n;
        }
    }
    // A misspelt name fails the test at once and does not pass as an ordinary colour.
    ADD_FAILURE() << "no test art " << sprite << "/" << anim;
    return {};
}

// Glyph i is 3 or 4 pixels wide (odd glyphs 4, so "1" measures 3 and "2"
// measures 4) with a full top row and i's bits below, so every character
// draws its own pattern. The space stays blank.
SpriteData fontSprite() {
    SpriteData sprite;
    sprite.name = "fuente";
    sprite.path = "sprites/hud/fuente.spr";
    sprite.width = 5;
    sprite.height = 4;
    AnimData base;
    base.name = "base";
    for (int i = 0; i < kGlyphCount; ++i) {
        // One string of 5 columns by 4 rows, row after row, so column x of row y is character 5 *
        // y + x.
        std::string frame(20, '.');
        if (i > 0) {
            for (int x = 0; x < 3 + i % 2; ++x) frame[static_cast<std::size_t>(x)] = 'f';
            // Nine bits fill three rows of three. Glyph 5 has bits 0 and 2 set, which are
            // characters 5 and 7, the first and third column of row 1. Two glyphs with different
            // numbers below 512 therefore differ.
            for (int bit = 0; bit < 9; ++bit) {
                if ((i >> bit) & 1) frame[static_cast<std::size_t>(5 * (1 + bit / 3) + bit % 3)] = 'f';
            }
        }
        base.frames.push_back(frame);
    }
    sprite.anims.push_back(base);
    const std::pair<const char*, char> swaps[] = {{"fuente_oro", 'o'},
                                                  {"fuente_cian", 'c'},
                                                  {"fuente_gris", 'g'},
                                                  {"fuente_roja", 'r'},
                                                  {"fuente_sombra", 's'}};
    for (const auto& [name, colour] : swaps) {
        // The swap starts as the identity, so it recolours 'f' and leaves other ids alone.
        PaletteSwap swap{name, identitySwap()};
        swap.map['f'] = colour;
        sprite.swaps.push_back(swap);
    }
    return sprite;
}

// Full: panels and every sprite show. TextOnly: panels, shades and sprites
// draw transparent, so only the texts (and missing-art squares) show and a
// drawing can be compared with texts drawn by hand.
enum class Look {
    Full,
    TextOnly
};

// The declaration order is the order of initialisation: surface, renderer on it, library with that
// renderer.
struct Screen {
    SDL_Surface* surface = SDL_CreateSurface(320, 180, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SpriteLibrary library{renderer};
    Palette palette;
    Font font;

    // leftOut names sprites that are not put into the library, for the cases where art is missing.
    explicit Screen(Look look = Look::Full, const std::vector<std::string>& leftOut = {}) {
        // Setup errors use EXPECT, since the ASSERT macros cannot return from a constructor.
        EXPECT_NE(renderer, nullptr) << SDL_GetError();
        auto define = [&](char id, Rgba colour) {
            palette.colors[static_cast<unsigned char>(id)] = colour;
            palette.defined[static_cast<unsigned char>(id)] = true;
            ++palette.count;
        };
        for (std::size_t i = 0; i < std::size(kFontIds); ++i) define(kFontIds[i], kFontColours[i]);
        AssetSet set;
        set.sprites.push_back(fontSprite());
        std::size_t n = 0;
        for (const ArtPiece& piece : hudArt()) {
            SpriteData sprite;
            sprite.name = piece.sprite;
            sprite.path = std::string("sprites/hud/") + piece.sprite + ".spr";
            sprite.width = piece.width;
            sprite.height = piece.height;
            for (const char* anim : piece.anims) {
                // Throws when the art table has outgrown the ids, so a missing id cannot go
                // unnoticed.
                const char id = kArtIds.at(n);
                // In the TextOnly look the id stays undefined in the palette, which is what hides
                // the sprite while the library still has it.
                if (look == Look::Full) define(id, artColour(n));
                ++n;
                AnimData data;
                data.name = anim;
                data.loop = false;
                data.frames.push_back(std::string(static_cast<std::size_t>(piece.width * piece.height), id));
                sprite.anims.push_back(data);
            }
            // Decided only after the sprite has used up its ids, so leaving one out does not
            // change the colours of the others and colourOf still holds.
            bool keep = true;
            for (const std::string& name : leftOut) keep = keep && name != piece.sprite;
            if (keep) set.sprites.push_back(sprite);
        }
        if (look == Look::Full) {
            define('K', kPanelFill);
            define('S', kPanelBorder);
        }
        // The set receives a copy, so the colours must be defined before this line.
        set.palette = palette;
        Lines errors;
        EXPECT_TRUE(buildFont(set, font, errors));
        EXPECT_TRUE(library.build(set, errors)) << (errors.empty() ? "" : errors[0]);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    ~Screen() {
        // This body runs before the members are destroyed; the sprites must go here, while the
        // renderer still exists.
        library.sprites.clear(); // textures before their renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }

    HudInfo info(const Player& player) const {
        // The record points to this Screen's library, font and palette, so it must not outlive the
        // Screen. Location and spells keep their empty defaults, so those panels appear only in
        // tests that fill them in.
        HudInfo hud;
        hud.library = &library;
        hud.renderer = renderer;
        hud.font = &font;
        hud.palette = &palette;
        hud.player = hudPlayerOf(player);
        return hud;
    }

    Pixels draw(const HudInfo& hud) const {
        // Draws over whatever the view holds. A test that draws twice on one Screen has to clear
        // it in between; another uses this to put a white level behind the HUD.
        drawHud(hud);
        return read();
    }
    Pixels draw(const Player& player) const { return draw(info(player)); }

    // Hand-drawn expectations.
    void text(const std::string& line, float x, float y, TextColor colour, bool shadow = true) const {
        // The expectation uses drawText itself, so a comparison checks wording, place, colour and
        // shadow, and not how a glyph is drawn.
        drawText(library, font, line, x, y, colour, shadow, 1, 255);
    }
    int width(const std::string& line) const { return textWidth(font, line); }

    Pixels read() const {
        Pixels pixels;
        // The surface belongs to the caller and is destroyed below. When the reading fails the
        // result is empty.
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

Rgba at(const Pixels& pixels, int x, int y) {
    // Probes one pixel outside a panel may leave the view; black there means that nothing was
    // drawn.
    if (x < 0 || y < 0 || x >= 320 || y >= 180) return kBlack;
    return pixels[static_cast<std::size_t>(y * 320 + x)];
}

std::string show(Rgba p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// The first pixel of the rectangle where the two drawings differ; empty when none.
std::string differenceIn(const Pixels& drawn, const Pixels& expected, int left, int top, int right,
                         int bottom) {
    // Row by row, so the topmost difference is reported and the leftmost within its row. right and
    // bottom are exclusive. Returning text and not a bool puts the place and both colours into the
    // failure message.
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!(at(drawn, x, y) == at(expected, x, y))) {
                return "at (" + std::to_string(x) + ", " + std::to_string(y) + ") drawn " +
                       show(at(drawn, x, y)) + ", expected " + show(at(expected, x, y));
            }
        }
    }
    return {};
}

bool near(Rgba a, Rgba b, int slack = 2) {
    // The channels are promoted to int before the subtraction, so a negative difference does not
    // wrap. Alpha is not compared.
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

// `top` at `alpha` over `under`, as the blender rounds it (within the slack of near()).
Rgba over(Rgba top, int alpha, Rgba under = kBlack) {
    // Both weights add up to 255, so the result stays within a byte. The red fill at 225 over
    // black gives 255 * 225 / 255 = 225.
    auto mix = [&](int t, int u) { return static_cast<std::uint8_t>((t * alpha + u * (255 - alpha)) / 255); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

// What the panel's inside looks like over the black view: (225, 0, 0).
const Rgba kFillPixel = over(kPanelFill, 225);
// (0, 200, 0), which also says that the fill does not lie under the border: over the fill some 48
// of red would remain, far beyond the slack of near().
const Rgba kBorderPixel = over(kPanelBorder, 200);

// The panel (x, y, w, h): border on the four edges but not their corners,
// nothing of it just outside. Its inside is not looked at: sprites cover it.
std::string panelProblem(const Pixels& p, int x, int y, int w, int h) {
    struct Probe {
        int x, y;
        bool border;
    };
    // Eight points on the edges next to the corners, the four corners, and four points one pixel
    // outside. Together they fix position and size: a panel one pixel too wide puts its right
    // border at x + w, where none may be.
    const Probe probes[] = {
        {x + 1, y, true},      {x + w - 2, y, true},  {x + 1, y + h - 1, true}, {x + w - 2, y + h - 1, true},
        {x, y + 1, true},      {x, y + h - 2, true},  {x + w - 1, y + 1, true}, {x + w - 1, y + h - 2, true},
        {x, y, false},         {x + w - 1, y, false}, {x, y + h - 1, false},    {x + w - 1, y + h - 1, false},
        {x + 1, y - 1, false}, {x + 1, y + h, false}, {x - 1, y + 1, false},    {x + w, y + 1, false},
    };
    for (const Probe& probe : probes) {
        const Rgba pixel = at(p, probe.x, probe.y);
        // The inequality covers both directions: a missing border where one is due, and a border
        // where none belongs.
        if (near(pixel, kBorderPixel) != probe.border) {
            return std::string(probe.border ? "no border" : "border") + " at (" + std::to_string(probe.x) +
                   ", " + std::to_string(probe.y) + "): " + show(pixel);
        }
    }
    // One of the two inner corners is enough, because contents may cover the other.
    if (!near(at(p, x + 1, y + 1), kFillPixel) && !near(at(p, x + w - 2, y + h - 2), kFillPixel))
        return "no fill inside";
    return {};
}

// A player with 10 health of 10, 4 energy of 4, 5 arrows, a sword and a bow,
// 8 experience per level up to level 20, and every ability still locked.
Player hudPlayer() {
    // Tests start from this player and change what they are about, so new defaults here reach
    // nearly all the expected numbers below.
    Player p;
    p.baseHealth = 10;
    p.health = 10;
    p.progression.energia_inicial = 4;
    p.progression.nivel_maximo = 20;
    p.progression.xp_base = 8;
    // With exponent 0 the level has no influence and each level up needs the base of 8.
    p.progression.xp_exponente = 0;
    p.energy = 4;
    p.arrows = 5;
    p.melee.id = "espada";
    p.ranged.id = "arco";
    return p;
}

// Which heart animation, if any, the pixel shows.
char heartAt(const Pixels& p, int x, int y) {
    // Compared exactly, since hearts are opaque. '-' stands for anything else, be it panel, text
    // or empty view.
    const Rgba pixel = at(p, x, y);
    if (pixel == colourOf("corazon", "lleno")) return 'L';
    if (pixel == colourOf("corazon", "medio")) return 'M';
    if (pixel == colourOf("corazon", "vacio")) return 'V';
    return '-';
}

// ---------------------------------------------------------------------------
// Vitals

TEST(HudVitals, HeartsFollowHealth) {
    // A heart stands for 2 health, and the number of hearts is half the maximum rounded up. Level
    // 3 with 2.5 per level gives 10 + 2 * 2.5 = 15, so 8 hearts, the last one half full. Health is
    // held between 0 and the maximum before it is shared out.
    const struct {
        const char* what;
        int baseHealth, level;
        float healthPerLevel;
        int health;
        std::string hearts; // L full, M half, V empty, in drawing order
    } cases[] = {
        {"7 of 10", 10, 1, 0, 7, "LLLMV"},
        {"full", 10, 1, 0, 10, "LLLLL"},
        {"none left", 10, 1, 0, 0, "VVVVV"},
        {"an odd maximum rounds the hearts up", 9, 1, 0, 9, "LLLLM"},
        {"more health than the maximum", 12, 1, 0, 15, "LLLLLL"},
        {"negative health", 10, 1, 0, -3, "VVVVV"},
        {"the maximum grows with the level", 10, 3, 2.5f, 15, "LLLLLLLM"},
        {"twenty in one row", 20, 1, 0, 20, "LLLLLLLLLL"},
        {"the eleventh heart opens a row", 21, 1, 0, 21, "LLLLLLLLLLM"},
        {"no maximum, no hearts", 0, 1, 0, 5, ""},
    };
    for (const auto& c : cases) {
        Player player = hudPlayer();
        player.baseHealth = c.baseHealth;
        player.level = c.level;
        player.progression.vida_por_nivel = c.healthPerLevel;
        player.health = c.health;
        Screen screen;
        const Pixels p = screen.draw(player);
        std::string drawn;
        // Looks at three rows of ten places, more than the cases need, so a heart too many is
        // found as well.
        for (int i = 0; i < 30; ++i) {
            const int x = 5 + 9 * (i % 10);
            const int y = 5 + 9 * (i / 10);
            const char top = heartAt(p, x, y);
            if (top == '-') continue;
            // The opposite corner proves the size of 8, and the column after it the gap: hearts
            // are 9 apart.
            EXPECT_EQ(heartAt(p, x + 7, y + 7), top) << c.what << " heart " << i << " is 8x8";
            EXPECT_EQ(heartAt(p, x + 8, y), '-') << c.what << " heart " << i << " then a gap";
            drawn += top;
        }
        EXPECT_EQ(drawn, c.hearts) << c.what;
    }
}

TEST(HudVitals, PanelFitsItsWidestRow) {
    // Text-row width = "Nv <level>" + 4 + 40 (+ "+<points>" + 3).
    const struct {
        const char* what;
        int baseHealth, maxEnergy, points;
        bool energyArt;
        int rows; // of hearts
    } cases[] = {
        {"the text row is widest", 4, 2, 0, true, 1},
        {"the points widen the text row", 4, 2, 2, true, 1},
        {"ten hearts", 20, 2, 0, true, 1},
        {"two rows of hearts keep 89", 40, 2, 0, true, 2},
        {"energy is widest", 10, 30, 0, true, 1},
        {"no energy art: the energy row has no height", 10, 4, 0, false, 1},
    };
    for (const auto& c : cases) {
        Player player = hudPlayer();
        // Health equals the maximum, so the number of hearts alone sets this row's width.
        player.baseHealth = c.baseHealth;
        player.health = c.baseHealth;
        player.progression.energia_inicial = static_cast<float>(c.maxEnergy);
        player.energy = c.maxEnergy;
        player.points = c.points;
        Screen screen(Look::Full, c.energyArt ? Lines{} : Lines{"hud_energia"});
        const Pixels p = screen.draw(player);

        // n things of 8 pixels set 9 apart take 9n - 1: 4 health is 2 hearts and 17 pixels, and a
        // full row of ten is 89, where the width stops growing.
        const int heartsWidth = c.baseHealth > 20 ? 89 : (c.baseHealth + 1) / 2 * 9 - 1;
        int textRow = screen.width("Nv 1") + 44;
        if (c.points > 0) textRow += screen.width("+" + std::to_string(c.points)) + 3;
        // Energy segments are 4 wide and 5 apart, so 30 of them take 149. The 6 are 3 pixels of
        // frame and padding on either side of the widest row.
        const int width = std::max({heartsWidth, c.maxEnergy * 5 - 1, textRow}) + 6;
        // One row of hearts gives 8 + 6 + 17 = 31. Without energy art the 6 drop out and the
        // spacing stays, which gives 25.
        const int height = c.rows * 9 - 1 + (c.energyArt ? 6 : 0) + 17;
        EXPECT_EQ(panelProblem(p, 2, 2, width, height), "") << c.what;
    }
}

// A bright level behind the vitals (spikes, sky) must not show between the
// hearts strongly enough to read as part of them.
TEST(HudVitals, ABrightLevelShowsOnlyFaintlyBetweenTheHearts) {
    Screen screen;
    SDL_SetRenderDrawColor(screen.renderer, 255, 255, 255, 255);
    SDL_RenderClear(screen.renderer);
    const Pixels p = screen.draw(hudPlayer());
    // Hearts 8 wide, 9 apart from x 5: x 13 and 22 are gaps, y 13 the row under them.
    for (const auto& [x, y] : {std::pair{13, 8}, std::pair{22, 8}, std::pair{8, 13}}) {
        const Rgba pixel = at(p, x, y);
        EXPECT_EQ(pixel.r, 255) << "(" << x << ", " << y << ") is no panel: " << show(pixel);
        // A fill of alpha 225 lets 30 of 255 through. The limit of 40 is met down to an alpha of
        // 215; a more transparent fill fails here.
        EXPECT_LE(pixel.g, 40) << "the level shows through at (" << x << ", " << y << "): " << show(pixel);
    }
}

TEST(HudVitals, EnergySegmentsAndTheBlinkOfAnEmptyBar) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bar blinks when energy is 0 or less, by whole sixths of a second: even ones show it, odd
    // ones hide it. 0.34 * 6 = 2.04 falls in sixth 2 and shows. The long game reaches sixth
    // 60000000001, which no 32-bit int holds, so the count must not be squeezed into one.
    const struct {
        const char* what;
        int maxEnergy, energy;
        double time;
        std::string segments; // L full, V empty; empty = the row is hidden
    } cases[] = {
        {"half full", 4, 2, 0.2, "LLVV"},
        {"full", 4, 4, 0.2, "LLLL"},
        {"more than the maximum", 4, 6, 0.0, "LLLL"},
        {"empty, first sixth of a second", 4, 0, 0.0, "VVVV"},
        {"empty, second sixth", 4, 0, 0.2, ""},
        {"empty, third sixth", 4, 0, 0.34, "VVVV"},
        {"empty, fourth sixth", 4, 0, 0.5, ""},
        {"empty, a long game later", 4, 0, 1e10 + 0.2, ""},
        {"below empty blinks too", 4, -1, 0.2, ""},
        {"one point never blinks", 4, 1, 0.2, "LVVV"},
        {"no clock reading: shown", 4, 0, nan, "VVVV"},
        {"a longer bar", 12, 7, 0.0, "LLLLLLLVVVVV"},
    };
    for (const auto& c : cases) {
        Player player = hudPlayer();
        player.progression.energia_inicial = static_cast<float>(c.maxEnergy);
        player.energy = c.energy;
        Screen screen;
        HudInfo hud = screen.info(player);
        hud.time = c.time;
        const Pixels p = screen.draw(hud);
        // Ten health is one row of hearts: the row stands at 8 + 7.
        std::string drawn;
        for (int i = 0; i < 20; ++i) {
            // Segments stand at x 5, 10, 15 and so on. Twenty places are looked at, more than the
            // longest bar of 12, so surplus segments are found.
            const Rgba pixel = at(p, 5 + 5 * i, 15);
            const bool full = pixel == colourOf("hud_energia", "lleno");
            if (!full && !(pixel == colourOf("hud_energia", "vacio"))) continue;
            EXPECT_EQ(at(p, 5 + 5 * i + 3, 20), pixel) << c.what << " segment " << i << " is 4x6";
            EXPECT_TRUE(near(at(p, 5 + 5 * i + 4, 15), kFillPixel)) << c.what << " gap after " << i;
            drawn += full ? 'L' : 'V';
        }
        // A hidden row keeps its space: the panel's fill is seen there and the rows below do not
        // move up.
        if (c.segments.empty()) {
            EXPECT_TRUE(near(at(p, 5, 15), kFillPixel)) << c.what << ": the panel shows through";
            EXPECT_TRUE(near(at(p, 8, 20), kFillPixel)) << c.what << ": the panel shows through";
        }
        EXPECT_EQ(drawn, c.segments) << c.what;
    }
}

TEST(HudVitals, ExperienceBarFillsItsShare) {
    // The filled columns are 40 * xp / needed, rounded down and held between 0 and 40: 1 of 3
    // gives 13.3 and so 13. INT_MAX times 40 does not fit an int. From the last level on, or when
    // nothing is needed, the bar is full and there is no share to work out.
    const struct {
        const char* what;
        int level, xp;
        float xpBase;
        int filled;
    } cases[] = {
        {"3 of 8", 1, 3, 8, 15},
        {"none", 1, 0, 8, 0},
        {"7 of 8", 1, 7, 8, 35},
        {"a third rounds down", 1, 1, 3, 13},
        {"more than needed", 1, 9, 8, 40},
        {"negative", 1, -5, 8, 0},
        {"the largest count", 1, INT_MAX, 8, 40},
        {"the last level is full", 20, 0, 8, 40},
        {"past the last level", 25, 3, 8, 40},
        {"a curve that needs nothing", 1, 0, 0, 40},
    };
    for (const auto& c : cases) {
        Player player = hudPlayer();
        player.level = c.level;
        player.xp = c.xp;
        player.progression.xp_base = c.xpBase;
        Screen screen;
        const Pixels p = screen.draw(player);
        // One heart row (8) and 6-pixel energy: the bar stands at 8 + 7 + 6 + 4.
        const int barX = 5 + screen.width("Nv " + std::to_string(c.level)) + 4;
        const int barY = 25;
        int filled = 0;
        for (int i = 0; i < 40; ++i) {
            const Rgba top = at(p, barX + i, barY);
            const bool full = top == colourOf("hud_xp_barra", "lleno");
            EXPECT_TRUE(full || top == colourOf("hud_xp_barra", "vacio")) << c.what << " column " << i;
            EXPECT_EQ(at(p, barX + i, barY + 4), top) << c.what << " column " << i << " is 5 high";
            if (full) {
                // The next full column must be number `filled`; a hole in the filled part makes
                // the two differ.
                EXPECT_EQ(filled, i) << c.what << ": filled from the left";
                ++filled;
            }
        }
        EXPECT_EQ(filled, c.filled) << c.what;
        EXPECT_TRUE(near(at(p, barX + 40, barY), kFillPixel)) << c.what << ": 40 columns only";
        EXPECT_TRUE(near(at(p, barX - 1, barY + 4), kFillPixel)) << c.what << ": starts after the text";
    }
}

TEST(HudVitals, LevelTextAndUnspentPoints) {
    // The points text appears only above zero, so 0 and -4 leave its place empty.
    const struct { int level, points; } cases[] = {{1, 0}, {3, 2}, {12, 1}, {7, -4}};
    for (const auto& c : cases) {
        Player player = hudPlayer();
        player.level = c.level;
        player.points = c.points;
        Screen screen(Look::TextOnly);
        const Pixels drawn = screen.draw(player);

        Screen expected(Look::TextOnly);
        const std::string level = "Nv " + std::to_string(c.level);
        // Text row at 8 + 7 + 6 + 1; the bar starts 4 px after the level text.
        expected.text(level, 5, 22, TextColor::Gold);
        if (c.points > 0) {
            // The 43 are the 40 columns of the bar and a gap of 3.
            expected.text("+" + std::to_string(c.points),
                          static_cast<float>(5 + expected.width(level) + 4 + 43), 22, TextColor::Cyan);
        }
        // The area goes beyond the vitals on purpose: with no effects and no location set, the
        // upper 120 rows may hold no other text.
        EXPECT_EQ(differenceIn(drawn, expected.read(), 0, 0, 320, 120), "")
            << "level " << c.level << " points " << c.points;
    }
}

TEST(HudVitals, AHugeMaximumStaysOnTheView) {
    // Health and energy no art could show: the view fills, nothing hangs or overflows.
    Player player = hudPlayer();
    player.baseHealth = INT_MAX;
    player.health = INT_MAX;
    // 3e9 lies above INT_MAX (2147483647), and converting such a float directly to int is
    // undefined.
    player.progression.energia_inicial = 3e9f;
    player.energy = INT_MAX;
    player.points = INT_MAX;
    Screen screen;
    const Pixels p = screen.draw(player);
    // Row index 15 starts at y 5 + 135 = 140, still above the gear panel at 158; column 9 is at x
    // 5 + 81 = 86.
    EXPECT_EQ(heartAt(p, 5 + 81, 5 + 9 * 15), 'L') << "row 16 of hearts, last column";
    // Row index 19 starts at y 176 and is cut off by the view's edge at 180. The gear panel covers
    // rows 158 to 177, so row 178 shows the heart again.
    EXPECT_EQ(heartAt(p, 5, 5 + 9 * 19 + 2), 'L') << "row 20 reaches the bottom edge, under the gear";
    EXPECT_EQ(at(p, 5, 161), colourOf("hud_casilla", "normal")) << "the gear panel is drawn over the hearts";
    // x 95 would be the eleventh heart of the first row.
    EXPECT_EQ(heartAt(p, 95, 5), '-') << "ten hearts a row";
}

// ---------------------------------------------------------------------------
// Active-effects strip

// One heart row and 6-pixel energy make the vitals panel 31 high, ending at
// y 33: the strip's panel starts at 35 and its icons at 38.
Player playerWithEffects() {
    Player player = hudPlayer();
    // Two effects of different kinds, a potion's regeneration and a status, whose labels round to
    // "1" and "3".
    player.regenerationTime = 0.2f;
    player.regenerationPotion = "pocion_roja";
    player.statusTime[static_cast<std::size_t>(Status::Poison)] = 3.0f;
    return player;
}

TEST(HudEffects, OneIconAndItsSecondsPerEffectInOrder) {
    const Player player = playerWithEffects();
    Screen screen;
    const Pixels p = screen.draw(player);
    // An entry takes 10 pixels for the icon and its gap, then the label, then 5 before the next
    // entry: 15 plus the label's width.
    const int second = 5 + screen.width("1") + 15;
    const int total = screen.width("1") + 15 + screen.width("3") + 15;
    // The total counts a gap of 5 after the last entry. Taking that off and adding 3 of frame and
    // padding per side gives total + 1.
    EXPECT_EQ(panelProblem(p, 2, 35, total + 1, 14), "");
    EXPECT_EQ(at(p, 5, 38), colourOf("pocion_roja", "base")) << "the potion that started the effect";
    EXPECT_EQ(at(p, second, 38), colourOf("estado_veneno", "base")) << "then the status";
    EXPECT_EQ(at(p, second + 8, 38 + 8), colourOf("estado_veneno", "base"));

    Screen texts(Look::TextOnly);
    const Pixels drawn = texts.draw(player);
    Screen expected(Look::TextOnly);
    expected.text("1", 15, 38, TextColor::Cyan);
    expected.text("3", static_cast<float>(second + 10), 38, TextColor::Cyan);
    // Rows 30 to 59 hold the strip and leave out the level text above it, which is not drawn by
    // hand here.
    EXPECT_EQ(differenceIn(drawn, expected.read(), 0, 30, 320, 60), "");
}

TEST(HudEffects, LabelsAreTheSecondsRoundedUp) {
    const float inf = std::numeric_limits<float>::infinity();
    // Whole seconds stay as they are and the smallest rest counts as one more: 3.01 gives 4.
    // Values beyond the int range, infinity among them, stop at 2147483647, because converting
    // them would be undefined.
    const struct {
        float seconds;
        const char* label;
    } cases[] = {
        {0.2f, "1"},   {1.0f, "1"},           {3.0f, "3"},         {3.01f, "4"},
        {59.5f, "60"}, {1e30f, "2147483647"}, {inf, "2147483647"},
    };
    for (const auto& c : cases) {
        Player player = hudPlayer();
        player.sightTime = c.seconds;
        player.sightPotion = "pocion_azul";
        Screen screen(Look::TextOnly);
        const Pixels drawn = screen.draw(player);
        Screen expected(Look::TextOnly);
        expected.text(c.label, 15, 38, TextColor::Cyan);
        EXPECT_EQ(differenceIn(drawn, expected.read(), 0, 30, 320, 60), "") << c.seconds;
    }
}

TEST(HudEffects, NoEffectsNoStrip) {
    Screen screen;
    const Pixels p = screen.draw(hudPlayer());
    // Top border, first inner row and bottom border of where the strip would be.
    for (int y : {35, 36, 48}) {
        for (int x = 2; x < 40; ++x) EXPECT_EQ(at(p, x, y), kBlack) << x << ", " << y;
    }
}

TEST(HudEffects, AnEffectWithoutArtShowsTheStandIn) {
    Player player = hudPlayer();
    // A ward names its own potion, and that one has no sprite. The status time of 0 means that
    // Sleep itself is not active, so the ward is the strip's only entry.
    player.wardTime[static_cast<std::size_t>(Status::Sleep)] = 5.0f;
    player.wardPotion[static_cast<std::size_t>(Status::Sleep)] = "pocion_desconocida";
    player.statusTime[static_cast<std::size_t>(Status::Sleep)] = 0;
    Screen screen;
    const Pixels p = screen.draw(player);
    EXPECT_EQ(at(p, 5, 38), kMagenta);
    EXPECT_EQ(at(p, 12, 45), kMagenta);
}

// ---------------------------------------------------------------------------
// Location

struct Place {
    // The tables fill this by position: show, name, floor, index, count, then found and total of
    // the secrets and of the notes. Moving a field would change the meaning of the rows without a
    // compile error.
    bool show = true;
    std::string zoneName = "Bosque";
    int floor = 0, index = 1, count = 1;
    int secretsFound = 0, secretsTotal = 0, notesFound = 0, notesTotal = 0;
};

HudInfo placed(const Screen& screen, const Player& player, const Place& place) {
    HudInfo hud = screen.info(player);
    hud.showLocation = place.show;
    hud.zoneName = place.zoneName;
    // The zone number is fixed because none of the location lines contains it.
    hud.zone = 4;
    hud.zoneFloor = place.floor;
    hud.levelIndex = place.index;
    hud.levelCount = place.count;
    hud.secretsFound = place.secretsFound;
    hud.secretsTotal = place.secretsTotal;
    hud.notesFound = place.notesFound;
    hud.notesTotal = place.notesTotal;
    return hud;
}

TEST(HudLocation, LinesRightAlignedWithTheirColours) {
    struct Line {
        std::string text;
        int y;
        TextColor colour;
    };
    const TextColor gold = TextColor::Gold;
    const TextColor gray = TextColor::Gray;
    // The lines are 10 rows apart. The floor part appears when the floor is above 0, in Roman
    // numerals. Secrets and notes get a line only when their total is above 0, and the notes move
    // up to y 24 when there are no secrets. A complete count turns gold. A false flag or an empty
    // name hides the whole block.
    const struct {
        const char* what;
        Place place;
        std::vector<Line> lines;
    } cases[] = {
        {"a dungeon floor",
         {true, "Hondo", 1, 2, 5},
         {{"Hondo", 4, gold}, {"Piso I - Nivel 2 de 5", 14, gray}}},
        {"floor 14", {true, "Hondo", 14, 1, 3}, {{"Hondo", 4, gold}, {"Piso XIV - Nivel 1 de 3", 14, gray}}},
        {"not a floor", {true, "Bosque", 0, 3, 4}, {{"Bosque", 4, gold}, {"Nivel 3 de 4", 14, gray}}},
        {"notes left, no secrets",
         {true, "Bosque", 0, 3, 4, 0, 0, 1, 3},
         {{"Bosque", 4, gold}, {"Nivel 3 de 4", 14, gray}, {"Notas 1/3", 24, gray}}},
        {"every note",
         {true, "Bosque", 0, 3, 4, 0, 0, 3, 3},
         {{"Bosque", 4, gold}, {"Nivel 3 de 4", 14, gray}, {"Notas 3/3", 24, gold}}},
        {"every secret",
         {true, "Bosque", 0, 3, 4, 2, 2},
         {{"Bosque", 4, gold}, {"Nivel 3 de 4", 14, gray}, {"Secretos 2/2", 24, gold}}},
        {"secrets left, then the notes",
         {true, "Bosque", 0, 3, 4, 1, 2, 0, 1},
         {{"Bosque", 4, gold},
          {"Nivel 3 de 4", 14, gray},
          {"Secretos 1/2", 24, gray},
          {"Notas 0/1", 34, gray}}},
        {"a boss bar hides it", {false, "Bosque", 0, 3, 4, 1, 2, 0, 1}, {}},
        {"a zone without a name", {true, "", 1, 3, 4, 1, 2, 0, 1}, {}},
    };
    for (const auto& c : cases) {
        const Player player = hudPlayer();
        Screen screen(Look::TextOnly);
        const Pixels drawn = screen.draw(placed(screen, player, c.place));
        Screen expected(Look::TextOnly);
        for (const Line& line : c.lines) {
            // Texts end at x 315, which is the panel's right end at 318 less 3 for border and
            // padding.
            expected.text(line.text, static_cast<float>(315 - expected.width(line.text)),
                          static_cast<float>(line.y), line.colour);
        }
        // Starts at x 120 so that the vitals on the left, which have texts of their own, stay out
        // of the comparison.
        EXPECT_EQ(differenceIn(drawn, expected.read(), 120, 0, 320, 60), "") << c.what;
    }
}

TEST(HudLocation, PanelHangsFromTheRightEdge) {
    const struct {
        const char* what;
        Place place;
        std::string widest;
        int lines;
    } cases[] = {
        {"two lines", {true, "Hondo", 1, 2, 5}, "Piso I - Nivel 2 de 5", 2},
        {"a long zone name", {true, "El Bosque de las Raices", 0, 2, 5}, "El Bosque de las Raices", 2},
        {"secrets and notes", {true, "Bosque", 0, 3, 4, 1, 2, 0, 1}, "Secretos 1/2", 4},
        {"notes only", {true, "Bosque", 0, 3, 4, 0, 0, 1, 3}, "Nivel 3 de 4", 3},
    };
    for (const auto& c : cases) {
        const Player player = hudPlayer();
        Screen screen;
        const Pixels p = screen.draw(placed(screen, player, c.place));
        const int width = screen.width(c.widest) + 6;
        // The panel grows to the left: its right end stays at 318 and the widest line sets where
        // it begins. Two lines give 23 rows, four give 43.
        EXPECT_EQ(panelProblem(p, 318 - width, 2, width, 10 * c.lines + 3), "") << c.what;
    }
    // "two lines" is the 23-pixel panel.
    const Player player = hudPlayer();
    Screen screen;
    const Pixels p = screen.draw(placed(screen, player, {true, "Hondo", 1, 2, 5}));
    // 23 rows from y 2 end at y 24. The last row and the first one after it are checked with
    // numbers that do not come from the formula above.
    EXPECT_TRUE(near(at(p, 300, 24), kBorderPixel));
    EXPECT_EQ(at(p, 300, 25), kBlack);
    EXPECT_EQ(at(p, 318, 10), kBlack);
}

// ---------------------------------------------------------------------------
// Gear: weapons, arrows, quick slots

TEST(HudGear, WeaponBoxesAndIcons) {
    const struct {
        const char* what;
        std::string melee, ranged;
        Rgba meleeIcon, rangedIcon; // at the icon's top-left, 1 px inside the box
    } cases[] = {
        {"both", "espada", "arco", colourOf("arma_espada", "base"), colourOf("arma_arco", "base")},
        {"no bow", "espada", "", colourOf("arma_espada", "base"), colourOf("hud_casilla", "normal")},
        {"nothing", "", "", colourOf("hud_casilla", "normal"), colourOf("hud_casilla", "normal")},
        {"a weapon without art", "hacha", "arco", kMagenta, colourOf("arma_arco", "base")},
    };
    for (const auto& c : cases) {
        Player player = hudPlayer();
        player.melee.id = c.melee;
        player.ranged.id = c.ranged;
        Screen screen;
        const Pixels p = screen.draw(player);
        // Boxes are 14x14 and 16 apart; the far corner at +13 confirms the size.
        for (int x : {5, 21}) {
            EXPECT_EQ(at(p, x, 161), colourOf("hud_casilla", "normal")) << c.what << " box at " << x;
            EXPECT_EQ(at(p, x + 13, 174), colourOf("hud_casilla", "normal")) << c.what << " box at " << x;
        }
        EXPECT_EQ(at(p, 6, 162), c.meleeIcon) << c.what;
        EXPECT_EQ(at(p, 22, 162), c.rangedIcon) << c.what;
        if (!(c.meleeIcon == kMagenta)) {
            EXPECT_EQ(at(p, 17, 173), c.meleeIcon) << c.what << " icon is 12x12";
        }
        EXPECT_EQ(at(p, 33, 173), c.rangedIcon) << c.what << " icon is 12x12";
    }
}

TEST(HudGear, PanelAndQuickSlotsFollowTheArrowCount) {
    // One, two and four digits, so that the slots really have to move with the number's width.
    for (int arrows : {0, 5, 12, 1234}) {
        Player player = hudPlayer();
        player.arrows = arrows;
        Screen screen;
        const Pixels p = screen.draw(player);
        const int aw = screen.width(std::to_string(arrows));
        // The count starts at x 37 and the slots 6 after it, at 43 + aw. Three boxes take 3 * 16 -
        // 2 = 46, and 3 more of padding and border end the panel at aw + 92, which is 2 + aw + 90.
        EXPECT_EQ(panelProblem(p, 2, 158, aw + 90, 20), "") << arrows;
        const int q = aw + 43;
        for (int s = 0; s < 3; ++s) {
            const int x = q + 16 * s;
            // hudPlayer leaves the selected slot at its default, which is the first one.
            const Rgba box = colourOf("hud_casilla", s == 0 ? "elegida" : "normal");
            EXPECT_EQ(at(p, x, 161), box) << arrows << " slot " << s;
            EXPECT_EQ(at(p, x + 13, 174), box) << arrows << " slot " << s;
            EXPECT_FALSE(at(p, x - 1, 161) == box) << arrows << " slot " << s;
        }
    }
}

TEST(HudGear, QuickSlotsShowHeldPotionsOrTheirNumber) {
    // A slot whose potion has run out looks like an unassigned one: the box shows and the slot
    // number stands in for the count. A choice of 5 matches none of the three slots, so none is
    // highlighted and nothing is read out of range.
    const struct {
        const char* what;
        std::array<std::string, 3> slots;
        std::vector<std::pair<std::string, int>> held;
        int chosen;
        std::array<Rgba, 3> potion; // what stands where a potion would, below the texts
    } cases[] = {
        {"two potions, the second chosen",
         {"pocion_roja", "", "pocion_azul"},
         {{"pocion_roja", 3}, {"pocion_azul", 12}},
         1,
         {colourOf("pocion_roja", "base"), colourOf("hud_casilla", "elegida"),
          colourOf("pocion_azul", "base")}},
        {"none of that potion left",
         {"pocion_roja", "pocion_azul", ""},
         {{"pocion_roja", 0}, {"pocion_azul", 1}},
         2,
         {colourOf("hud_casilla", "normal"), colourOf("pocion_azul", "base"),
          colourOf("hud_casilla", "elegida")}},
        {"a potion without art",
         {"", "pocion_rara", ""},
         {{"pocion_rara", 2}},
         0,
         {colourOf("hud_casilla", "elegida"), kMagenta, colourOf("hud_casilla", "normal")}},
        {"no slot chosen",
         {"", "", ""},
         {},
         5,
         {colourOf("hud_casilla", "normal"), colourOf("hud_casilla", "normal"),
          colourOf("hud_casilla", "normal")}},
    };
    for (const auto& c : cases) {
        Player player = hudPlayer();
        player.inventory.slots = c.slots;
        for (const auto& [id, n] : c.held) player.inventory.potions[id] = n;
        player.inventory.selectedSlot = c.chosen;
        Screen screen;
        const Pixels p = screen.draw(player);
        const int q = screen.width("5") + 43;
        for (int s = 0; s < 3; ++s) {
            const int x = q + 16 * s;
            const Rgba box = colourOf("hud_casilla", s == c.chosen ? "elegida" : "normal");
            EXPECT_EQ(at(p, x, 161), box) << c.what << " slot " << s;
            // Potions stand at (x + 3, 163), 8x10; the stand-in is 8x8.
            const Rgba potion = c.potion[static_cast<std::size_t>(s)];
            const bool standIn = potion == kMagenta;
            EXPECT_EQ(at(p, x + 3, standIn ? 170 : 172), potion) << c.what << " slot " << s;
            EXPECT_EQ(at(p, x + 11, 172), box) << c.what << " slot " << s << ": the potion is 8 wide";
        }

        // The texts: a held count right-aligned at the box's inner edge,
        // otherwise the slot number centred, grey and without shadow.
        Screen texts(Look::TextOnly);
        // The same player is drawn again in the other look, now to check the texts by themselves.
        const Pixels drawn = texts.draw(player);
        Screen expected(Look::TextOnly);
        expected.text("5", 37, 164, TextColor::Normal);
        for (int s = 0; s < 3; ++s) {
            const auto x = static_cast<float>(q + 16 * s);
            const std::string& id = c.slots[static_cast<std::size_t>(s)];
            // An unassigned slot must not be looked up in the inventory; it counts as 0.
            const int n = id.empty() ? 0 : player.inventory.count(id);
            if (n > 0) {
                expected.library.draw(id, "base", 0, x + 3, 163); // shows only when the art is missing
                const std::string count = std::to_string(n);
                expected.text(count, x + 14 - static_cast<float>(expected.width(count)), 167,
                              TextColor::Normal);
            } else {
                const std::string number = std::to_string(s + 1);
                expected.text(number, x + (14 - static_cast<float>(expected.width(number))) / 2, 163,
                              TextColor::Gray, false);
            }
        }
        // Ends at x 196, where the spell panel would begin, so the texts of the ability slots do
        // not take part.
        EXPECT_EQ(differenceIn(drawn, expected.read(), 0, 150, 196, 180), "") << c.what;
    }
}

TEST(HudGear, SlotNumbersCentreOnHalfPixels) {
    // "1" and "3" measure 3 (centred 5.5 px in, snapped to 6), "2" measures 4 (5 px in).
    Screen screen(Look::TextOnly);
    // The offsets below follow from these widths. If the font changes, the test stops here with
    // the real cause.
    ASSERT_EQ(screen.width("1"), 3);
    ASSERT_EQ(screen.width("2"), 4);
    const Pixels p = screen.draw(hudPlayer());
    const int q = screen.width("5") + 43;
    auto firstGray = [&](int x0) {
        for (int x = x0; x < x0 + 14; ++x) {
            // Index 3 is the grey of the font. The top row of a glyph is filled from its first
            // column, so the first hit is the number's left edge.
            if (at(p, x, 163) == kFontColours[3]) return x - x0;
        }
        return -1;
    };
    EXPECT_EQ(firstGray(q), 6);
    EXPECT_EQ(firstGray(q + 16), 5);
    EXPECT_EQ(firstGray(q + 32), 6);
}

TEST(HudGear, ArrowCountTurnsRedWhenEmpty) {
    for (int arrows : {0, 1, 30}) {
        Player player = hudPlayer();
        player.arrows = arrows;
        Screen screen(Look::TextOnly);
        const Pixels drawn = screen.draw(player);
        Screen expected(Look::TextOnly);
        // x 37 is the bow's box at 21, plus its 14 pixels and a gap of 2. Zero is the one value
        // that turns red.
        expected.text(std::to_string(arrows), 37, 164, arrows == 0 ? TextColor::Red : TextColor::Normal);
        // Left of the quick slots only.
        EXPECT_EQ(differenceIn(drawn, expected.read(), 0, 150,
                               37 + expected.width(std::to_string(arrows)) + 2, 180),
                  "")
            << arrows;
    }
}

// ---------------------------------------------------------------------------
// Magic: spells and abilities

// What one slot should show.
struct SlotLook {
    // The three fields are independent: a slot can be tinted and shaded at once, as in the case of
    // cooldowns with no energy.
    const char* box; // hud_casilla animation
    char icon;       // 'p' plain, 't' tinted red, 'f' faint (locked)
    int shade = 0;   // rows of cooldown shade from the top of the icon
};

// Checks the box and, down the icon's last column (no slot text reaches
// it), the icon with its tint or fading and the shade rows.
void expectSlot(const Pixels& p, int x, std::string_view iconSprite, const SlotLook& look,
                const std::string& what) {
    // Box and icon are nested: the box covers 14x14 from (x, 161) and the icon 12x12 from (x + 1,
    // 162).
    const Rgba box = colourOf("hud_casilla", look.box);
    EXPECT_EQ(at(p, x, 161), box) << what << ": box " << look.box;
    EXPECT_EQ(at(p, x + 13, 174), box) << what << ": box " << look.box;
    const Rgba plain = colourOf(iconSprite, "base");
    Rgba icon = plain;
    if (look.icon == 't')
        icon = {plain.r, static_cast<std::uint8_t>(plain.g * 0x60 / 255),
                static_cast<std::uint8_t>(plain.b * 0x60 / 255), 255};
    // A locked icon is blended over its box, so the expected colour depends on the box as well.
    if (look.icon == 'f') icon = over(plain, 40, box);
    for (int row = 0; row < 12; ++row) {
        const Rgba pixel = at(p, x + 12, 162 + row);
        const bool shaded = row < look.shade;
        // The shade is the panel's fill at alpha 170 over the icon, tinted or not. Over the plain
        // hab_rafaga it gives (209, 44, 48). With a shade of 6, rows 162 to 167 are dark and 168
        // to 173 clear.
        EXPECT_TRUE(near(pixel, shaded ? over(kPanelFill, 170, icon) : icon))
            << what << ": row " << row << (shaded ? " shaded " : " clear ") << show(pixel);
        if (shaded) {
            // The icon's first column must match the last one in the same row.
            EXPECT_TRUE(near(at(p, x + 1, 162 + row), pixel)) << what << ": the shade is 12 wide";
        }
    }
    EXPECT_EQ(at(p, x + 13, 162), box) << what << ": the shade stays inside the box";
}

constexpr const char* kAbilityIcons[] = {"hab_rafaga", "hab_impulso", "hab_flecha", "hab_paso",
                                         "hab_torbellino"};

// Unlock levels 1 to 5 in ability order, costs 2, 1, 2, 3, 2, and the
// cooldown lengths the shares are measured against.
Player magicPlayer(int level) {
    // The level decides what is learnt: with 3, the first three abilities are open and the other
    // two locked. The energy of 10 pays for any of them until a test lowers it.
    Player p = hudPlayer();
    p.level = level;
    p.progression.energia_inicial = 10;
    p.energy = 10;
    p.magic.rafaga_nivel = 1;
    p.magic.impulso_nivel = 2;
    p.magic.flecha_viento_nivel = 3;
    p.magic.paso_nivel = 4;
    p.magic.torbellino_nivel = 5;
    p.magic.rafaga_coste = 2;
    p.magic.impulso_coste = 1;
    p.magic.flecha_viento_coste = 2;
    p.magic.paso_coste = 3;
    p.magic.torbellino_coste = 2;
    p.magic.rafaga_recarga = 1;
    p.magic.flecha_viento_carga = 1;
    // Duration and recharge together make the length of 1 second that a dash's rest is measured
    // against.
    p.magic.paso_duracion = 0.5f;
    p.magic.paso_recarga = 0.5f;
    p.magic.torbellino_duracion = 1;
    return p;
}

TEST(HudMagic, AbilitySlotsShowReadinessCostAndCooldown) {
    // Highlighted box: usable now. Plain box with a tinted icon: too little energy. Plain box with
    // a plain icon: held up by something else, such as a cooldown or fainting. Locked has a box of
    // its own.
    const SlotLook ready{"lista", 'p'};
    const SlotLook locked{"bloqueada", 'f'};
    const SlotLook unaffordable{"normal", 't'};
    const SlotLook waiting{"normal", 'p'};
    struct Case {
        const char* what;
        Player player;
        std::array<SlotLook, 5> slots;
    };
    std::vector<Case> cases;
    // A case holds its own copy of the player, so changing p after a push does not alter the cases
    // already stored.
    cases.push_back({"level 3: three learnt", magicPlayer(3), {ready, ready, ready, locked, locked}});
    cases.push_back({"all learnt", magicPlayer(9), {ready, ready, ready, ready, ready}});
    {
        Player p = magicPlayer(9);
        // Energy equal to the cost is enough: the abilities that cost 2 stay ready with 2.
        p.energy = 2;
        cases.push_back({"two energy: the step costs three", p, {ready, ready, ready, unaffordable, ready}});
        p.energy = 0;
        cases.push_back(
            {"no energy", p, {unaffordable, unaffordable, unaffordable, unaffordable, unaffordable}});
    }
    {
        Player p = magicPlayer(9);
        // Energy is full here, so the icons are not tinted although no ability can be used.
        p.faintTimer = 0.5f;
        cases.push_back({"fainted: nothing is ready", p, {waiting, waiting, waiting, waiting, waiting}});
    }
    {
        Player p = magicPlayer(9);
        // Shade rows are the share left times 12, rounded up. 0.01 gives 0.12 and still one row,
        // so a slot that is not ready does not look finished.
        p.gustCooldown = 0.5f; // half of 1: 6 rows
        p.airJumpUsed = true;  // spent: the whole icon
        p.drawing = true;      // wind arrow charged 0.99 of 1: 0.01 left, still 1 row
        p.drawTime = 0.99f;
        p.dashCooldown = 0.25f;  // a quarter of 1: 3 rows
        p.whirlwindTimer = 0.7f; // 8.4 rows: 9
        cases.push_back({"cooldowns",
                         p,
                         {SlotLook{"normal", 'p', 6}, SlotLook{"normal", 'p', 12}, SlotLook{"normal", 'p', 1},
                          SlotLook{"normal", 'p', 3}, SlotLook{"normal", 'p', 9}}});
        // Same cooldowns: the rows must stay the same while the icons turn red.
        p.energy = 0;
        cases.push_back({"cooldowns with no energy",
                         p,
                         {SlotLook{"normal", 't', 6}, SlotLook{"normal", 't', 12}, SlotLook{"normal", 't', 1},
                          SlotLook{"normal", 't', 3}, SlotLook{"normal", 't', 9}}});
    }
    for (const Case& c : cases) {
        Screen screen;
        const Pixels p = screen.draw(c.player);
        // Five boxes take 5 * 16 - 2 = 78 pixels, and 3 on either side make 84, so the panel ends
        // at x 318 like the location panel.
        EXPECT_EQ(panelProblem(p, 234, 158, 84, 20), "") << c.what;
        for (int i = 0; i < 5; ++i) {
            expectSlot(p, 237 + 16 * i, kAbilityIcons[i], c.slots[static_cast<std::size_t>(i)],
                       std::string(c.what) + ", ability " + std::to_string(i));
        }
    }
}

TEST(HudMagic, LockedAbilitiesShowTheirUnlockLevel) {
    Player player = magicPlayer(2);
    // A number of two digits, to check that the centring follows the text's width.
    player.magic.torbellino_nivel = 12;
    Screen screen(Look::TextOnly);
    const Pixels drawn = screen.draw(player);
    Screen expected(Look::TextOnly);
    // Level 2 has learnt slots 0 and 1. They are missing from the list, so the comparison also
    // proves that learnt abilities show no number.
    const std::pair<int, std::string> locked[] = {{2, "3"}, {3, "4"}, {4, "12"}};
    for (const auto& [slot, level] : locked) {
        const float x = 237.0f + 16.0f * static_cast<float>(slot);
        expected.text(level, x + (14 - static_cast<float>(expected.width(level))) / 2, 163,
                      TextColor::Normal);
    }
    EXPECT_EQ(differenceIn(drawn, expected.read(), 196, 150, 320, 180), "");
}

TEST(HudMagic, SpellSlotsOnlyWithAStaff) {
    // Icons and costs belong to the HUD record, energy and recharge times to the player; a slot's
    // look comes from both.
    struct Case {
        const char* what;
        std::array<std::string, 2> icons;
        std::array<int, 2> costs;
        Player player;
        std::array<SlotLook, 2> slots;
    };
    std::vector<Case> cases;
    {
        Player p = magicPlayer(1);
        // Just enough for the second spell at a cost of 3 and too little at 4.
        p.energy = 3;
        cases.push_back({"both ready",
                         {"hechizo_fuego", "hechizo_hielo"},
                         {2, 3},
                         p,
                         {SlotLook{"lista", 'p'}, SlotLook{"lista", 'p'}}});
        cases.push_back({"the second costs more than the energy",
                         {"hechizo_fuego", "hechizo_hielo"},
                         {2, 4},
                         p,
                         {SlotLook{"lista", 'p'}, SlotLook{"normal", 't'}}});
        // 1 of 2 seconds left is half the icon, 6 rows. The second spell has a length of 5 and
        // nothing left, so it is ready.
        p.spellCooldownLeft = {1.0f, 0.0f};
        p.spellCooldownTotal = {2.0f, 5.0f};
        cases.push_back({"half the first recharge left",
                         {"hechizo_fuego", "hechizo_hielo"},
                         {2, 3},
                         p,
                         {SlotLook{"normal", 'p', 6}, SlotLook{"lista", 'p'}}});
        // 9 of 5 would be 21.6 rows; the share stops at the whole icon, so the shade cannot run
        // out of the box.
        p.spellCooldownLeft = {0.0f, 9.0f};
        cases.push_back({"more left than the recharge: the whole icon",
                         {"hechizo_fuego", "hechizo_hielo"},
                         {2, 3},
                         p,
                         {SlotLook{"lista", 'p'}, SlotLook{"normal", 'p', 12}}});
        p.spellCooldownLeft = {0.0f, 0.0f};
        // Both spells cost nothing here, which leaves fainting as the only thing that holds them
        // back.
        p.faintTimer = 1.0f;
        cases.push_back({"fainted",
                         {"hechizo_fuego", "hechizo_hielo"},
                         {0, 0},
                         p,
                         {SlotLook{"normal", 'p'}, SlotLook{"normal", 'p'}}});
    }
    for (const Case& c : cases) {
        Screen screen;
        HudInfo hud = screen.info(c.player);
        hud.spellIcons = c.icons;
        hud.spellCosts = c.costs;
        const Pixels p = screen.draw(hud);
        // Two boxes take 30 pixels and the frame 6. The panel ends at 232, a gap of 2 before the
        // abilities, which must not move when it appears.
        EXPECT_EQ(panelProblem(p, 196, 158, 36, 20), "") << c.what;
        EXPECT_EQ(panelProblem(p, 234, 158, 84, 20), "") << c.what;
        for (int s = 0; s < 2; ++s) {
            expectSlot(p, 199 + 16 * s, c.icons[static_cast<std::size_t>(s)],
                       c.slots[static_cast<std::size_t>(s)],
                       std::string(c.what) + ", spell " + std::to_string(s));
        }
    }

    // Without a staff the spell panel is not drawn at all.
    Screen screen;
    const Pixels p = screen.draw(magicPlayer(1));
    for (int x = 190; x < 234; ++x) {
        // ASSERT stops at the first wrong pixel; EXPECT could report up to 44 * 30 = 1320 of them.
        for (int y = 150; y < 180; ++y) ASSERT_EQ(at(p, x, y), kBlack) << x << ", " << y;
    }
    EXPECT_EQ(panelProblem(p, 234, 158, 84, 20), "");

    // A spell without art shows the stand-in.
    Screen missing;
    const Player player = magicPlayer(1);
    HudInfo hud = missing.info(player);
    hud.spellIcons = {"hechizo_fuego", "hechizo_perdido"};
    const Pixels q = missing.draw(hud);
    EXPECT_EQ(at(q, 216, 162), kMagenta);
    EXPECT_EQ(at(q, 223, 169), kMagenta);
}

// ---------------------------------------------------------------------------
// The whole HUD

TEST(Hud, LeavesBlendingOff) {
    // Effects, a cooldown shade, location and spells are all switched on, so the check covers the
    // record with its optional parts present.
    Player player = playerWithEffects();
    player.gustCooldown = 0.5f;
    player.magic.rafaga_nivel = 1;
    player.magic.rafaga_recarga = 1;
    Screen screen;
    HudInfo hud = placed(screen, player, {true, "Bosque", 0, 1, 2, 0, 1, 0, 1});
    hud.spellIcons = {"hechizo_fuego", "hechizo_hielo"};
    // ADD is neither the expected result nor something drawHud could leave by doing nothing about
    // the mode.
    SDL_SetRenderDrawBlendMode(screen.renderer, SDL_BLENDMODE_ADD);
    drawHud(hud);
    SDL_BlendMode mode = SDL_BLENDMODE_ADD;
    ASSERT_TRUE(SDL_GetRenderDrawBlendMode(screen.renderer, &mode));
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
}

TEST(Hud, AnIncompleteRecordDrawsNothing) {
    const Player player = hudPlayer();
    const Pixels blank(320 * 180, kBlack);
    for (int missing = 0; missing < 5; ++missing) {
        Screen screen;
        HudInfo hud = screen.info(player);
        if (missing == 0) hud.library = nullptr;
        if (missing == 1) hud.font = nullptr;
        if (missing == 2) hud.palette = nullptr;
        if (missing == 3) hud.renderer = nullptr;
        // The player is required too: without one even the panels stay away.
        if (missing == 4) hud.player.reset();
        // draw() reads through the Screen's own renderer, so the picture is available even when
        // the record has none.
        EXPECT_TRUE(screen.draw(hud) == blank) << missing;
    }
}

TEST(Hud, DrawsTheSameEveryFrame) {
    // Nothing is kept between frames: a second frame of the same record is
    // the same picture, and a changed record is drawn as it now is.
    Player player = playerWithEffects();
    Screen first;
    const Pixels once = first.draw(player);
    Screen second;
    // A different player first: whatever drawHud might keep from it, such as the narrower strip or
    // its missing effects, would show in the next picture.
    second.draw(hudPlayer());
    // draw() does not clear, so without this the first player's HUD would remain under the second
    // and the translucent panels would come out darker or brighter than on the fresh Screen.
    SDL_SetRenderDrawColor(second.renderer, 0, 0, 0, 255);
    SDL_RenderClear(second.renderer);
    EXPECT_TRUE(second.draw(player) == once);
}

} // namespace
} // namespace velmor
