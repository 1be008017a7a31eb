/*
 * Paints the play world as a stack of passes, where a later pass covers an earlier one. drawWorld
 * looks up the level, works out a single shaken view offset and hands it to the passes, so they
 * move from the same origin. Things standing in a grid cell get their place from cellPlacement,
 * tiles go through drawTile, and sprites set on a free point go through centred. Level data gives
 * the layout, while the room's state says what has changed in it, such as opened chests and
 * revealed walls. drawBossBar is separate from drawWorld's sequence and uses fixed screen
 * positions.
 */
#include "app/WorldRender.h"

#include "app/WorldRenderInternal.h"
#include "content/GameContent.h"
#include "graphics/Palette.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velmor {

namespace {

// The two background layers scroll at these shares of the view.
constexpr float kBaseParallax = 0.5f;
constexpr float kFarParallax = 0.25f;
// Out of 255, so about two thirds opaque: whatever was drawn behind a liquid shows through it.
constexpr std::uint8_t kLiquidAlpha = 170;
// These three rates are radians per second, since they multiply the clock inside sin or cos; 70 is
// about 11 swings a second.
constexpr double kCrumbleShakeRate = 70.0;
constexpr double kShakeRateX = 61.0;
constexpr double kShakeRateY = 47.0;
// Neighbouring decorations and seal effects do not animate in step.
constexpr double kDecorationPhase = 0.37;
constexpr double kSealPhase = 0.21;
// A note not yet taken sparkles once in this many seconds.
constexpr double kSparkleEvery = 1.6;
constexpr double kSparklePhase = 0.3;
// Popups blink in their last third and rise this far.
constexpr double kPopupBlinkFrom = 0.66;
constexpr double kPopupRise = 12.0;
constexpr int kLinkStep = 4;

// Rounds towards minus infinity, where a bare cast rounds towards zero: -0.5 gives -1, not 0. A
// view left of or above the level's origin needs this to find the right cell.
int floorInt(double v) {
    return static_cast<int>(std::floor(v));
}

// The % operator keeps the sign of its left side, so -3 % 10 is -3 and adding 10 gives 7. The
// result lies in 0 to m - 1 as long as m is positive.
int positiveMod(int v, int m) {
    const int r = v % m;
    return r < 0 ? r + m : r;
}

bool isSolidOrBreakable(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable;
}

TextColor popupColour(Popup::Kind kind) {
    switch (kind) {
    case Popup::Kind::Gold:
        return TextColor::Gold;
    case Popup::Kind::Red:
        return TextColor::Red;
    case Popup::Kind::Cyan:
        return TextColor::Cyan;
    default:
        return TextColor::Normal;
    }
}

} // namespace

// ----------------------------------------------------------------- helpers

namespace world {

// Centres the sprite across its cell and rests its bottom edge on the cell's lower edge, so taller
// art grows upwards. A sprite 4 px wider than the cell starts 2 px left of it and overhangs
// equally on both sides.
SDL_FPoint cellPlacement(const SpriteLibrary& sprites, std::string_view sprite, int cellX, int cellY,
                         ViewOffset view) {
    const auto [w, h] = sprites.size(sprite);
    return {static_cast<float>(cellX * kCellSize) + static_cast<float>(kCellSize - w) / 2.0f - view.x,
            static_cast<float>((cellY + 1) * kCellSize - h) - view.y};
}

// Turns a centre point into the top-left corner for drawing. The optional floor comes after the
// view is subtracted, so it snaps to screen pixels: x 10, width 5 and view 0.25 give 7.25, drawn
// at 7.
SDL_FPoint centred(const SpriteLibrary& sprites, std::string_view sprite, float x, float y, ViewOffset view,
                   bool floored) {
    const auto [w, h] = sprites.size(sprite);
    float px = x - static_cast<float>(w) / 2.0f - view.x;
    float py = y - static_cast<float>(h) / 2.0f - view.y;
    if (floored) {
        px = std::floor(px);
        py = std::floor(py);
    }
    return {px, py};
}

// x and y place the tile on screen, while the cell coordinates serve just to pick its variant, so
// the choice does not depend on the scroll position. Sprites with variants ignore `time`; the
// others play their base animation by it.
void drawTile(const SpriteLibrary& sprites, std::string_view sprite, int cellX, int cellY, float x, float y,
              double time, std::uint8_t alpha) {
    DrawOptions options;
    options.alpha = alpha;
    const int variants = sprites.frameCount(sprite, "variantes");
    if (variants > 0) {
        sprites.drawFrame(sprite, "variantes", cellVariant(cellX, cellY, variants), x, y, options);
    } else {
        sprites.draw(sprite, "base", time, x, y, options);
    }
}

// Lays links along a parabola that meets both end points and passes through sagY halfway. The term
// 4 * sag * u * (1 - u) is 0 at both ends and equals sag at u = 0.5: with ends at y 10 and 20 and
// sagY 25, sag is 10 and the middle link sits at 15 + 10 = 25.
void drawLinks(const SpriteLibrary& sprites, float x0, float y0, float x1, float y1, float sagY,
               ViewOffset view, std::string_view sprite) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float sag = sagY - (y0 + y1) / 2.0f;
    const float walked = std::fabs(sag) + length;
    if (!(walked >= 0)) return; // a NaN end point draws nothing
    // Both ends coincide and there is no sag, so d / walked would be 0 / 0; a single link is drawn
    // instead.
    if (walked == 0) {
        const SDL_FPoint at = centred(sprites, sprite, x0, y0, view, true);
        sprites.draw(sprite, "base", 0, at.x, at.y);
        return;
    }
    for (float d = 0; d <= walked; d += kLinkStep) {
        const float u = d / walked;
        const float px = x0 + u * dx;
        const float py = y0 + u * dy + 4.0f * sag * u * (1.0f - u);
        const SDL_FPoint at = centred(sprites, sprite, px, py, view, true);
        sprites.draw(sprite, "base", 0, at.x, at.y);
    }
}

// Runs a straight chain from the player, at the middle of the box and 5 px below its top, to the
// level point (ax, ay).
void drawChain(const SpriteLibrary& sprites, const Room& room, float ax, float ay, ViewOffset view) {
    const Box& box = room.player.box;
    const float hx = box.x + box.w / 2.0f;
    const float hy = box.y + 5.0f;
    const float dx = ax - hx;
    const float dy = ay - hy;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a NaN length leaves here as well as a zero one.
    if (!(length > 0)) return;
    // Starts one step out and stops short of the far end, leaving both ends free for what is drawn
    // there: a length of 10 gives links at 4 and 8.
    for (float d = kLinkStep; d < length; d += kLinkStep) {
        const float u = d / length;
        const SDL_FPoint at = centred(sprites, "eslabon", hx + u * dx, hy + u * dy, view, true);
        sprites.draw("eslabon", "base", 0, at.x, at.y);
    }
}

// Searches upwards from row `from` and returns the row just under the first solid or breakable
// tile: a ceiling in row 3 gives 4. If `from` itself is solid the answer is from + 1. Row 0 is not
// tested; when nothing is found the result is 1, as if row 0 were a ceiling.
int ceilingRowAbove(const Level& level, int column, int from) {
    if (from <= 0) return from + 1;
    for (int row = from; row >= 1; --row) {
        if (isSolidOrBreakable(level.kindAt(column, row))) return row + 1;
    }
    return 1;
}

// Sets the draw colour alone. The alpha has an effect only while the renderer's draw blend mode
// blends, which is left to the caller.
void setPaletteColour(SDL_Renderer* renderer, const GameContent& content, char id, std::uint8_t alpha) {
    const Rgba c = content.assets.palette.color(id);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, alpha);
}

} // namespace world

using world::cellPlacement;
using world::drawTile;

ViewOffset viewOffset(const Camera& camera, double clock, float shakeStrength) {
    float dx = 0;
    float dy = 0;
    // The two axes swing at different rates, so the jolt does not run along one fixed line.
    // Rounding makes the shake whole pixels: a strength of 3 moves the view by -3 to 3, and a
    // strength below 0.5 rounds to no movement.
    if (shakeStrength > 0) {
        dx = std::round(static_cast<float>(std::sin(clock * kShakeRateX)) * shakeStrength);
        dy = std::round(static_cast<float>(std::cos(clock * kShakeRateY)) * shakeStrength);
    }
    return {camera.x() + dx, camera.y() + dy};
}

// ------------------------------------------------------------ background

void drawBackground(const WorldFrame& frame, const Level& level, ViewOffset view) {
    const SpriteLibrary& sprites = frame.sprites;
    const std::string& base = level.background;
    // The layer's scroll is cut to whole pixels, then split into an offset within a cell and a
    // cell number. A view x of -10 gives sx = -5 and ox = kCellSize - 5, so the first column still
    // starts at or left of the screen edge and leaves no gap.
    const int sx = floorInt(view.x * kBaseParallax);
    const int sy = floorInt(view.y * kBaseParallax);
    const int ox = positiveMod(sx, kCellSize);
    const int oy = positiveMod(sy, kCellSize);
    // Numbers the first visible cell in the layer's own grid, so that variants scroll with the
    // layer rather than stick to the screen. The division is done in double because integer
    // division would put small negative and positive offsets both in cell 0.
    const int firstX = floorInt(sx / static_cast<double>(kCellSize));
    const int firstY = floorInt(sy / static_cast<double>(kCellSize));
    const int variants = sprites.frameCount(base, "variantes");
    int j = 0;
    for (int y = -oy; y < kScreenHeight; y += kCellSize, ++j) {
        int i = 0;
        for (int x = -ox; x < kScreenWidth; x += kCellSize, ++i) {
            if (variants > 0) {
                sprites.drawFrame(base, "variantes", cellVariant(firstX + i, firstY + j, variants),
                                  static_cast<float>(x), static_cast<float>(y));
            } else {
                sprites.draw(base, "base", frame.clock, static_cast<float>(x), static_cast<float>(y));
            }
        }
    }

    // The second layer is optional, goes over the first and repeats at its own sprite's size.
    if (level.lejos.empty()) return;
    const auto [w, h] = sprites.size(level.lejos);
    // A size of 0 would make the remainder below divide by zero and the loops stop advancing.
    if (w < 1 || h < 1) return;
    const int fx = positiveMod(floorInt(view.x * kFarParallax), w);
    const int fy = positiveMod(floorInt(view.y * kFarParallax), h);
    for (int y = -fy; y < kScreenHeight; y += h) {
        for (int x = -fx; x < kScreenWidth; x += w) {
            sprites.draw(level.lejos, "base", frame.clock, static_cast<float>(x), static_cast<float>(y));
        }
    }
}

// ----------------------------------------------------------------- tiles

void drawTiles(const WorldFrame& frame, TileLayer layer, ViewOffset view) {
    const Room& room = frame.room;
    const Level& level = room.level;
    // Limits the work to cells the view touches, clamped to the level's bounds. bottomRow stays
    // unclamped because the ground drawn below the level needs the real last row on screen.
    const int firstX = std::max(0, floorInt(view.x / kCellSize));
    const int lastX = std::min(level.width - 1, floorInt((view.x + kScreenWidth) / kCellSize));
    const int firstY = std::max(0, floorInt(view.y / kCellSize));
    const int bottomRow = floorInt((view.y + kScreenHeight) / kCellSize);
    const int lastY = std::min(level.height - 1, bottomRow);
    const bool front = layer == TileLayer::Front;

    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const TileDef& def = level.defAt(x, y);
            const TileKind kind = def.kind;
            if (kind == TileKind::Empty) continue;
            // A false wall appears in the front pass until it is revealed, then in neither. Of the
            // other kinds, liquids belong to the front pass and the rest to the back, so no tile
            // is drawn in both.
            if (kind == TileKind::False) {
                if (room.revealed(x, y) || !front) continue;
            } else if ((kind == TileKind::Liquid) != front) {
                continue;
            }
            // For row 0 this asks for row -1, so defAt has to accept a row outside the level.
            const TileDef& above = level.defAt(x, y - 1);
            // Decides whether the top edge is hidden: for a liquid by solid ground above it, for
            // other tiles by liquid above them. Of two stacked tiles sharing a sprite, the upper
            // one alone can show its surface art.
            const bool covered =
                kind == TileKind::Liquid ? isSolidOrBreakable(above.kind) : above.kind == TileKind::Liquid;
            const bool surface = !def.surface.empty() && above.sprite != def.sprite && !covered;
            float dx = 0;
            if (def.quebradizo && room.crumbling(x, y)) {
                // The sine rounds to -1, 0 or 1, so a crumbling tile jitters sideways by one pixel
                // at most.
                dx = std::round(static_cast<float>(std::sin(frame.clock * kCrumbleShakeRate)));
            }
            const std::uint8_t alpha = kind == TileKind::Liquid ? kLiquidAlpha : 255;
            drawTile(frame.sprites, surface ? def.surface : def.sprite, x, y,
                     static_cast<float>(x * kCellSize) - view.x + dx,
                     static_cast<float>(y * kCellSize) - view.y, frame.clock, alpha);
        }
    }

    // Below the level the ground goes on wherever the bottom row is solid.
    if (front || level.height <= 0 || level.height > bottomRow) return;
    // Repeats the plain sprite of the bottom row, not its surface art. With a height of 12 and a
    // bottomRow of 14, rows 12, 13 and 14 are filled, each passing its own row number on for the
    // variant.
    for (int x = firstX; x <= lastX; ++x) {
        if (!isSolidOrBreakable(level.kindAt(x, level.height - 1))) continue;
        const std::string& sprite = level.defAt(x, level.height - 1).sprite;
        for (int row = level.height; row <= bottomRow; ++row) {
            drawTile(frame.sprites, sprite, x, row, static_cast<float>(x * kCellSize) - view.x,
                     static_cast<float>(row * kCellSize) - view.y, frame.clock, 255);
        }
    }
}

// --------------------------------------------------------- placed objects

void drawDecorations(const WorldFrame& frame, const Level& level, ViewOffset view) {
    const Room& room = frame.room;
    for (std::size_t i = 0; i < level.decos.size(); ++i) {
        const Placement& deco = level.decos[i];
        std::string_view anim = deco.anim;
        // The decoration's index is its identity here, so the room and this list must agree on the
        // order. A lantern that is out takes precedence over a taken nail, and a nail number of 0
        // or less means there is none.
        if (room.lanternOut(i)) {
            anim = "apagado";
        } else if (deco.nail > 0 && room.nailTaken(deco.nail)) {
            anim = "roja";
        }
        const SDL_FPoint at = cellPlacement(frame.sprites, deco.sprite, deco.x, deco.y, view);
        frame.sprites.draw(deco.sprite, anim, deco.x * kDecorationPhase + frame.clock, at.x, at.y);
    }
}

void drawSealEffects(const WorldFrame& frame, ViewOffset view) {
    // The phase comes from the row, unlike the decorations' column: seals stacked one cell apart
    // run 0.21 s apart, while those in the same row with the same art run together.
    for (const Placement& seal : frame.room.sealDecos) {
        const SDL_FPoint at = cellPlacement(frame.sprites, seal.sprite, seal.x, seal.y, view);
        frame.sprites.draw(seal.sprite, seal.anim, seal.y * kSealPhase + frame.clock, at.x, at.y);
    }
}

void drawDoors(const WorldFrame& frame, const Level& level, ViewOffset view) {
    for (const Door& door : level.doors) {
        // Both arms are made views on purpose: mixing a literal with a std::string would create a
        // temporary string and leave the view dangling.
        std::string_view sprite =
            door.image.empty() ? std::string_view("puerta") : std::string_view(door.image);
        // A seal overrides the door's own image. The sprite must be settled before cellPlacement,
        // which reads its size.
        if (frame.room.doorSealed(door)) sprite = "puerta_sellada";
        const SDL_FPoint at = cellPlacement(frame.sprites, sprite, door.x, door.y, view);
        frame.sprites.draw(sprite, "base", frame.clock, at.x, at.y);
    }
}

void drawCauldrons(const WorldFrame& frame, const Level& level, ViewOffset view) {
    for (const Cauldron& cauldron : level.cauldrons) {
        if (!frame.room.cauldronVisible(cauldron)) continue;
        const SDL_FPoint at = cellPlacement(frame.sprites, "caldero", cauldron.x, cauldron.y, view);
        frame.sprites.draw("caldero", "base", frame.clock, at.x, at.y);
    }
}

void drawChests(const WorldFrame& frame, ViewOffset view) {
    // The length of the opening animation decides when a chest changes to its open picture. If it
    // is 0.4 s, openedFor = 0.3 shows that moment of the opening, and 0.4 shows the open chest.
    const double opening = frame.content.animDuration("cofre", "abrir");
    for (const ChestState& state : frame.room.chests) {
        if (!frame.room.chestVisible(state)) continue;
        const SDL_FPoint at = cellPlacement(frame.sprites, "cofre", state.chest.x, state.chest.y, view);
        if (!state.opened) {
            frame.sprites.draw("cofre", "cerrado", frame.clock, at.x, at.y);
        } else if (state.openedFor < opening) {
            frame.sprites.draw("cofre", "abrir", state.openedFor, at.x, at.y);
        } else {
            frame.sprites.draw("cofre", "abierto", 0, at.x, at.y);
        }
    }
}

void drawNotes(const WorldFrame& frame, ViewOffset view) {
    const Room& room = frame.room;
    const double sparkle = frame.content.animDuration("chispa", "base");
    for (const NotePlacement& note : room.level.notes) {
        const SDL_FPoint at = cellPlacement(frame.sprites, note.image, note.x, note.y, view);
        frame.sprites.draw(note.image, "base", frame.clock, at.x, at.y);
        // Without a memory no note counts as taken, so all of them sparkle.
        const bool taken = room.memory != nullptr && room.memory->notes.count(note.noteId) > 0;
        if (taken) continue;
        // s is both the test and the animation time, so each sparkle starts from its beginning. A
        // note in column 4 at clock 1.0 gives 2.2 mod 1.6 = 0.6, and sparkles if the animation is
        // longer than that. The column shifts the moment from note to note.
        const double s = std::fmod(note.x * kSparklePhase + frame.clock, kSparkleEvery);
        if (s < sparkle) {
            const float w = static_cast<float>(frame.sprites.size(note.image).first);
            const auto [sparkW, sparkH] = frame.sprites.size("chispa");
            // Centres the spark across the note, with its middle 2 px above the note's top edge.
            frame.sprites.draw("chispa", "base", s, at.x + (w - static_cast<float>(sparkW)) / 2.0f,
                               at.y - 2.0f - static_cast<float>(sparkH) / 2.0f);
        }
    }
}

// Paints a cell's cover again over the chest, decoration or note standing there. It has to run
// after those objects are drawn; cells with no cover return null and are skipped.
void drawCovers(const WorldFrame& frame, ViewOffset view) {
    const Room& room = frame.room;
    const auto cover = [&](int x, int y) {
        if (const std::string* sprite = room.coverAt(x, y)) {
            drawTile(frame.sprites, *sprite, x, y, static_cast<float>(x * kCellSize) - view.x,
                     static_cast<float>(y * kCellSize) - view.y, frame.clock, 255);
        }
    };
    for (const ChestState& state : room.chests) cover(state.chest.x, state.chest.y);
    for (const Placement& deco : room.level.decos) cover(deco.x, deco.y);
    for (const NotePlacement& note : room.level.notes) cover(note.x, note.y);
}

// ------------------------------------------------------ popups, boss bar

float popupTop(const Popup& popup, ViewOffset view) {
    // The rise grows evenly with age: halfway through its life a popup at y 100 with the view at 0
    // has risen 6 px, so its top is at 100 - 10 - 6 = 84.
    const double rise = popup.age / kPopupLifetime * kPopupRise;
    return static_cast<float>(std::floor(popup.y - 10.0 - rise - view.y));
}

void drawPopups(const WorldFrame& frame, ViewOffset view) {
    const Font& font = frame.content.font;
    for (const Popup& popup : frame.room.popups) {
        const double f = popup.age / kPopupLifetime;
        // Splits time into twelfths of a second and hides the odd ones: an age of 1.0 gives 12 and
        // would be shown, 1.1 gives 13 and would be hidden.
        if (f > kPopupBlinkFrom && floorInt(popup.age * 12.0) % 2 != 0) continue;
        const int w = textWidth(font, popup.text);
        // Keeps the text 2 px from both screen edges. The right limit is applied last, so text too
        // wide for the screen runs off the left: a width of 330 starts at -12.
        const float x = std::min(static_cast<float>(kScreenWidth - w - 2),
                                 std::max(2.0f, std::floor(popup.x - static_cast<float>(w) / 2.0f - view.x)));
        drawText(frame.sprites, font, popup.text, x, popupTop(popup, view), popupColour(popup.kind), true, 1, 255);
    }
}

void drawBossBar(const WorldFrame& frame) {
    const auto bar = frame.room.bossBar();
    if (!bar) return;
    const auto& [name, share] = *bar;
    const int width = textWidth(frame.content.font, name);
    // Centres the name over the 150 px bar that begins at x 85: a width of 50 starts at 135.
    const float nameX = std::floor(static_cast<float>(150 - width) / 2.0f + 85.0f);
    drawText(frame.sprites, frame.content.font, name, nameX, 4, TextColor::Gold, true, 1, 255);
    SDL_Renderer* renderer = frame.renderer;
    // The share is not clamped here, so it is expected to lie in 0 to 1. One half fills 75 px, and
    // anything under 1/150 shows no fill.
    const float filled = std::floor(150.0f * share);
    const struct {
        char colour;
        SDL_FRect rect;
    } parts[] = {
        {'K', {84, 15, 152, 7}},
        {'R', {85, 16, 150, 5}},
        {'r', {85, 16, filled, 5}},
        {'F', {85, 16, filled, 1}},
    };
    // The order matters: the first rectangle is the largest and would cover the others, and the
    // one-pixel strip must come after the fill it lies on.
    for (const auto& part : parts) {
        world::setPaletteColour(renderer, frame.content, part.colour, 255);
        SDL_RenderFillRect(renderer, &part.rect);
    }
    world::setPaletteColour(renderer, frame.content, 'K', 255);
    // Marks half health, as 85 + 75 = 160, across the bar's five rows. It goes last so the fill
    // cannot hide it.
    SDL_RenderLine(renderer, 160, 16, 160, 20);
}

// ------------------------------------------------------------ frame order

void drawWorld(const WorldFrame& frame) {
    const Level* level = frame.content.findLevel(frame.levelId);
    if (level == nullptr) return;
    const Room& room = frame.room;
    const ViewOffset view = viewOffset(frame.camera, frame.clock, frame.shakeStrength);

    // With no background sprite the far layer is skipped too, since drawBackground draws both.
    if (!level->background.empty()) drawBackground(frame, *level, view);
    drawDecorations(frame, *level, view);
    drawSealEffects(frame, view);
    drawDoors(frame, *level, view);
    drawTiles(frame, TileLayer::Back, view);
    drawTraps(frame, view);
    drawCauldrons(frame, *level, view);
    drawChests(frame, view);
    drawNotes(frame, view);
    drawMycelium(frame, view);
    // Stuck arrows go behind the actors; those still in flight are drawn after the player.
    drawArrows(frame, view, true);
    drawWardenChains(frame, view);
    drawGreatBells(frame, view);
    drawHeartStalks(frame, view);
    drawEnemies(frame, view);
    drawHeart(frame, view);
    // The hook position is in cells, so adding 0.5 aims at the middle of the cell. The chain comes
    // before the player, whose sprite then covers its near end.
    if (room.player.hooked || room.player.hanging) {
        world::drawChain(frame.sprites, room, (static_cast<float>(room.player.hookX) + 0.5f) * kCellSize,
                         (static_cast<float>(room.player.hookY) + 0.5f) * kCellSize, view);
    }
    drawPlayer(frame, view);
    drawArrows(frame, view, false);
    drawThrown(frame, view);
    drawSpells(frame, view);
    drawRocks(frame, view);
    drawGusts(frame, view);
    drawOrbs(frame, view);
    drawParticles(frame, view);
    drawEffects(frame, view);
    // Liquids and false walls must follow the actors and projectiles, so that they tint or hide
    // what is inside them.
    drawTiles(frame, TileLayer::Front, view);
    drawSpores(frame, view);
    drawCovers(frame, view);
    drawCollapse(frame, view);
    // Blindness replaces the level's own darkness instead of adding to it.
    if (room.player.statusTime[static_cast<std::size_t>(Status::Blind)] > 0) {
        drawBlindness(frame, view);
    } else {
        drawLevelDarkness(frame, *level, view);
    }
    // Air and popups come after the darkness so that it does not dim them.
    drawAir(frame, view);
    drawPopups(frame, view);
}

} // namespace velmor
