/*
 * Draws a room's machinery: gears and the lifts they carry, hanging shelves, swinging chains,
 * presses, bellows, levers and wheels, then the great bells and the wardens' chains. Positions and
 * states come from the room, so the pictures follow the simulation and nothing here alters it.
 * Ropes, spokes and chains are rows of small link sprites, laid by the shared helper or stacked by
 * hand between two points. Parts that hide a joint, such as a gear's hub or a press head, are
 * drawn after the links that run into them.
 */
#include "app/WorldRender.h"
#include "app/WorldRenderInternal.h"
#include "graphics/SpriteLibrary.h"

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

constexpr float kPressTremble = 0.5f;
// The press is pushed left for the first half of each period and right for the second, so it
// changes side every 0.05 s.
constexpr double kPressTremblePeriod = 0.1;
constexpr float kPuffSpacing = 22.0f;
constexpr float kPuffMargin = 6.0f;
// Pixels per second that a puff travels for each unit of the trap's force: a force of 40 moves it
// 64.
constexpr float kPuffPhaseRate = 1.6f;
constexpr int kPuffRows = 3;
constexpr double kBellRingSeconds = 1.2;
constexpr std::uint8_t kShadowAlpha = 170;
constexpr int kShadowOverFloor = 2; // rows of the bell's shadow over the floor line; the rest lies on its top face
constexpr float kHandHeight = 0.35f; // of a warden's box, where it holds the hook

using world::cellPlacement;
using world::centred;

SDL_FPoint cellCentre(int x, int y) {
    return {(static_cast<float>(x) + 0.5f) * kCellSize, (static_cast<float>(y) + 0.5f) * kCellSize};
}

int floorInt(float v) {
    return static_cast<int>(std::floor(v));
}

// `liftTraps[j]` holds the index of the trap that lift j belongs to, so a gear finds its platforms
// by looking for its own index there.
void drawGears(const WorldFrame& frame, ViewOffset view) {
    const Room& room = frame.room;
    const Level& level = room.level;
    for (std::size_t i = 0; i < level.traps.size(); ++i) {
        const Trap& trap = level.traps[i];
        if (trap.kind != TrapKind::Gear) continue;
        const SDL_FPoint c = cellCentre(trap.x, trap.y);
        // The two lists are read in parallel, and the shorter one sets the bound so that neither
        // is overrun.
        const std::size_t lifts = std::min(level.lifts.size(), room.liftTraps.size());
        for (std::size_t j = 0; j < lifts; ++j) {
            if (room.liftTraps[j] != static_cast<std::int32_t>(i)) continue;
            const Lift& lift = level.lifts[j];
            const float ex = lift.x + lift.width / 2;
            const float ey = lift.y + 4;
            // The spoke ends at the middle of the platform, 4 pixels under its top, and has no sag
            // because its middle height is the average of the ends.
            world::drawLinks(frame.sprites, c.x, c.y, ex, ey, (c.y + ey) / 2, view, "radio_engranaje");
        }
        // Drawn after the spokes so that the wheel covers the point where they meet.
        const SDL_FPoint at = centred(frame.sprites, "engranaje", c.x, c.y, view, true);
        frame.sprites.draw("engranaje", "base", trap.dir * room.clock, at.x, at.y);
    }
}

// Draws the shelf at the lift's moving position, with two chains reaching up to the ceiling. The
// trap supplies only the width in pieces.
void drawShelf(const WorldFrame& frame, const Lift& lift, const Trap& shelf, ViewOffset view) {
    const SpriteLibrary& sprites = frame.sprites;
    const Level& level = frame.room.level;
    const float top = std::floor(lift.y - view.y);
    for (int i = 0; i < shelf.width; ++i) {
        // The left end is tested first, so a shelf one piece wide shows only "izq".
        const char* anim = i == 0 ? "izq" : (i == shelf.width - 1 ? "der" : "centro");
        sprites.draw("estanteria", anim, 0, lift.x + static_cast<float>(16 * i) - view.x, top);
    }
    const auto [lw, lh] = sprites.size("eslabon");
    // Without a link height the climbing loop below would never end.
    if (lh < 1) return;
    // The pixel just above the shelf picks the row where the search for a ceiling begins.
    const int anchor = floorInt((lift.y - 1) / kCellSize);
    // One column, near the left edge, decides the height for both chains.
    const int topRow = world::ceilingRowAbove(level, floorInt((lift.x + 4) / kCellSize), anchor);
    const float limit = static_cast<float>(topRow * kCellSize - lh);
    for (const float x : {lift.x + 3, lift.x + lift.width - 3 - static_cast<float>(lw)}) {
        // Links are stacked upwards from the shelf, so they move with it; the topmost may run into
        // the ceiling instead of stopping short.
        for (float y = lift.y - static_cast<float>(lh); y > limit; y -= static_cast<float>(lh)) {
            sprites.draw("eslabon", "base", 0, std::floor(x - view.x), std::floor(y - view.y));
        }
    }
}

void drawLifts(const WorldFrame& frame, ViewOffset view) {
    const Room& room = frame.room;
    const Level& level = room.level;
    const std::size_t lifts = std::min(level.lifts.size(), room.liftTraps.size());
    for (std::size_t j = 0; j < lifts; ++j) {
        const std::int32_t index = room.liftTraps[j];
        // A lift may have no trap, marked by a negative index; checking that first keeps the cast
        // to an unsigned index valid.
        if (index < 0 || static_cast<std::size_t>(index) >= level.traps.size()) continue;
        const Trap& trap = level.traps[static_cast<std::size_t>(index)];
        const Lift& lift = level.lifts[j];
        if (trap.kind == TrapKind::Gear) {
            for (int i = 0; i < trap.width; ++i) {
                frame.sprites.draw("plataforma_engranaje", "base", 0,
                                   std::floor(lift.x + static_cast<float>(16 * i) - view.x),
                                   std::floor(lift.y - view.y));
            }
        } else if (trap.kind == TrapKind::Shelf) {
            drawShelf(frame, lift, trap, view);
        }
    }
}

// The pivot is the middle of the top edge of the trap's cell. Angle 0 hangs straight down, so sine
// moves a link sideways and cosine downwards: 20 pixels along at 30 degrees is 10 across and about
// 17 down.
void drawSwingingChain(const WorldFrame& frame, const Trap& trap, ViewOffset view) {
    const SpriteLibrary& sprites = frame.sprites;
    const float angle = frame.room.swingAngle(trap);
    const float ox = (static_cast<float>(trap.x) + 0.5f) * kCellSize;
    const float oy = static_cast<float>(trap.y * kCellSize);
    const float length = static_cast<float>(trap.length * kCellSize);
    const auto [lw, lh] = sprites.size("eslabon");
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    if (length > 0 && lh >= 1) {
        for (float d = 0; d < length; d += static_cast<float>(lh)) {
            sprites.draw("eslabon", "base", 0, std::floor(ox + s * d - static_cast<float>(lw) / 2 - view.x),
                         std::floor(oy + c * d - view.y));
        }
    }
    // With no positive length there are no links, and the ring sits on the pivot itself.
    const float reach = std::max(0.0f, length);
    const SDL_FPoint ring = centred(sprites, "argolla", ox + reach * s, oy + reach * c, view, true);
    sprites.draw("argolla", "base", 0, ring.x, ring.y);
}

void drawPress(const WorldFrame& frame, const Trap& trap, ViewOffset view) {
    const Room& room = frame.room;
    const SpriteLibrary& sprites = frame.sprites;
    // The head box, the warning and the ceiling all come from the room, so the drawn press stays
    // in step with its state there.
    const Box head = room.pressHead(trap);
    float dx = 0;
    if (room.pressWarning(trap)) {
        // These coordinates are not rounded down: flooring would turn the half-pixel tremble into
        // jumps of a whole pixel.
        dx = std::fmod(room.clock, kPressTremblePeriod) < kPressTremblePeriod / 2 ? -kPressTremble
                                                                                  : kPressTremble;
    }
    const auto [rw, rh] = sprites.size("prensa_vastago");
    if (rh >= 1) {
        // The shaft is stacked from the ceiling down, and its last piece may pass the top of the
        // head, which is drawn afterwards.
        for (float y = room.pressCeiling(trap); y < head.y; y += static_cast<float>(rh)) {
            sprites.draw("prensa_vastago", "base", 0,
                         head.x + head.w / 2 - static_cast<float>(rw) / 2 + dx - view.x, y - view.y);
        }
    }
    const auto [w, h] = sprites.size("prensa");
    // The sprite's bottom edge sits on the bottom of the head box, whatever the sprite's height.
    sprites.draw("prensa", "base", 0, head.x + head.w / 2 - static_cast<float>(w) / 2 + dx - view.x,
                 head.y + head.h - static_cast<float>(h) - view.y);
}

void drawBellows(const WorldFrame& frame, const Trap& trap, ViewOffset view) {
    const Room& room = frame.room;
    const SpriteLibrary& sprites = frame.sprites;
    const bool blowing = room.bellowsBlowing(trap);
    DrawOptions options;
    options.flip = trap.dir < 0 ? 1 : 0;
    const SDL_FPoint at = cellPlacement(sprites, "fuelle", trap.x, trap.y, view);
    // The animation time comes from the trap's own cycle, not from the room clock, so it keeps to
    // the phase of each bellows.
    sprites.draw("fuelle", blowing ? "soplar" : "reposo", room.trapCycle(trap) * trap.period, at.x, at.y,
                 options);
    if (!blowing) return;
    const Box wind = room.bellowsWind(trap);
    if (!(wind.w > 0)) return;
    const auto [pw, ph] = sprites.size("soplo");
    const auto phase = static_cast<float>(trap.force * room.clock * kPuffPhaseRate);
    // Keeps the divisor of fmod at 1 or more when the wind is very narrow.
    const float span = std::max(1.0f, wind.w);
    for (int k = 0; k < kPuffRows; ++k) {
        for (float s = 0; s < wind.w; s += kPuffSpacing) {
            // Puffs drift with the phase and wrap at the end of the wind. Each row is shifted 7
            // pixels from the one before, so the three do not line up.
            const float u = std::fmod(phase + s + static_cast<float>(7 * k), span);
            // Leaves out a puff that would stick out past the end of the wind until it wraps.
            if (u > wind.w - static_cast<float>(pw)) continue;
            // For the other direction the distance is measured from the right edge, and the puff's
            // own width is taken off to mirror it exactly.
            const float x =
                trap.dir > 0 ? wind.x + u - view.x : wind.x + wind.w - u - static_cast<float>(pw) - view.x;
            // k / 2 spreads the rows over the height inside the margins: a wind 32 high has them
            // centred at 6, 16 and 26.
            const float y = wind.y + kPuffMargin + (wind.h - 2 * kPuffMargin) * static_cast<float>(k) / 2 -
                            static_cast<float>(ph) / 2 - view.y;
            sprites.draw("soplo", "base", 0.1 * k + room.clock, x, y, options);
        }
    }
}

} // namespace

// Gears and lifts go first, in passes of their own, so the other traps are drawn over them.
void drawTraps(const WorldFrame& frame, ViewOffset view) {
    drawGears(frame, view);
    drawLifts(frame, view);
    const Room& room = frame.room;
    for (const Trap& trap : room.level.traps) {
        switch (trap.kind) {
        case TrapKind::Chain:
            drawSwingingChain(frame, trap, view);
            break;
        case TrapKind::Wheel: {
            const SDL_FPoint at = cellPlacement(frame.sprites, "rueda", trap.x, trap.y, view);
            frame.sprites.draw("rueda", room.wheelTurning(trap) ? "girar" : "base", room.clock, at.x, at.y);
            break;
        }
        case TrapKind::Press:
            drawPress(frame, trap, view);
            break;
        case TrapKind::Lever: {
            const SDL_FPoint at = cellPlacement(frame.sprites, "palanca", trap.x, trap.y, view);
            frame.sprites.draw("palanca", room.gateOpen(trap.group) ? "abierta" : "cerrada", 0, at.x, at.y);
            break;
        }
        case TrapKind::Bellows:
            drawBellows(frame, trap, view);
            break;
        // Already drawn by drawGears and drawLifts; drawing them here would repeat them over other
        // traps.
        case TrapKind::Shelf:
        case TrapKind::Gear:
            break;
        }
    }
}

void drawGreatBells(const WorldFrame& frame, ViewOffset view) {
    const Room& room = frame.room;
    const Level& level = room.level;
    const SpriteLibrary& sprites = frame.sprites;
    for (const Enemy& enemy : room.enemies) {
        float bx = 0;
        float by = 0;
        // greatBell fills in the bell's centre and returns its state: 0 draws nothing, 5 the
        // broken bell, and 1 to 4 the whole one with ropes that depend on the state.
        const int state = enemy.greatBell(bx, by);
        if (state == 0) continue;
        if (state == 5) {
            const SDL_FPoint at = centred(sprites, "campana_rota", bx, by, view, true);
            sprites.draw("campana_rota", "base", room.bellClock, at.x, at.y);
            continue;
        }
        if (state < 1 || state > 4) continue;
        const auto [w, h] = sprites.size("campana_mayor");
        const float top = by - static_cast<float>(h) / 2;
        const float bottom = by + static_cast<float>(h) / 2;
        float hx = 0;
        float hy = 0;
        enemy.bellHand(hx, hy);
        const int column = floorInt(bx / kCellSize);
        // State 1 hangs the bell from the ceiling, with a second rope from its mouth to the
        // enemy's hand; in states 2 to 4 the hand holds the bell by its top.
        if (state == 1) {
            const int ceiling = world::ceilingRowAbove(level, column, floorInt(top / kCellSize) - 1);
            const float cy = static_cast<float>(ceiling * kCellSize);
            world::drawLinks(sprites, bx, cy, bx, top, (cy + top) / 2, view, "cuerda");
            // The middle of this rope lies 6 pixels below the lower of the hand and the bell's
            // bottom, so it looks slack.
            world::drawLinks(sprites, bx, bottom - 4, hx, hy, std::max(hy, bottom) + 6, view, "cuerda");
        } else {
            world::drawLinks(sprites, hx, hy, bx, top + 2, (top + hy) / 2 + 4, view, "cuerda");
            if (state == 3) {
                // Looks down from the bell's lower edge for the first row that can carry the
                // shadow. The maximum keeps the row valid when the bell is above the level; with
                // no floor, row ends at level.height.
                int row = std::max(0, floorInt(bottom / kCellSize));
                for (; row < level.height; ++row) {
                    const TileKind kind = level.kindAt(column, row);
                    if (kind == TileKind::Solid || kind == TileKind::Breakable || kind == TileKind::Platform)
                        break;
                }
                const int sw = sprites.size("sombra").first;
                DrawOptions shadow;
                shadow.alpha = kShadowAlpha;
                sprites.draw("sombra", "base", 0, std::floor(bx - static_cast<float>(sw) / 2 - view.x),
                             std::floor(static_cast<float>(row * kCellSize - kShadowOverFloor) - view.y), shadow);
            }
        }
        // The ringing animation plays while the room's bellClock is under 1.2 s. That clock
        // belongs to the room, so several bells would ring together.
        sprites.draw("campana_mayor", room.bellClock < kBellRingSeconds ? "sonar" : "quieta", room.bellClock,
                     std::floor(bx - static_cast<float>(w) / 2 - view.x), std::floor(top - view.y));
    }
}

void drawWardenChains(const WorldFrame& frame, ViewOffset view) {
    const Room& room = frame.room;
    const SpriteLibrary& sprites = frame.sprites;
    const WardenChain chain = room.wardenChain();
    if (chain.present)
        world::drawLinks(sprites, chain.x1, chain.y1, chain.x2, chain.y2, chain.low, view, "eslabon");
    for (const Enemy& enemy : room.enemies) {
        float tx = 0;
        float ty = 0;
        // Enemies without a spinning hook are passed over; for the others this call supplies the
        // position of its tip.
        if (!enemy.spinTip(tx, ty)) continue;
        const float hx = enemy.box.x + enemy.box.w / 2;
        const float hy = enemy.box.y + kHandHeight * enemy.box.h;
        world::drawLinks(sprites, hx, hy, tx, ty, (hy + ty) / 2, view, "eslabon");
        DrawOptions options;
        // The hook is mirrored when its tip is left of the hand, so it turns over as it swings
        // round.
        options.flip = hx > tx ? 1 : 0;
        const SDL_FPoint at = centred(sprites, "garfio_hierro", tx, ty, view, true);
        sprites.draw("garfio_hierro", "base", 0, at.x, at.y, options);
    }
}

} // namespace velmor
