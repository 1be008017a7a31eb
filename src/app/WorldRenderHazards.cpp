/*
 * Draws the hazards of a room from its current state: ground growth, acid rain, clouds, spat
 * projectiles, the Heart with its stalks, spikes and nails, and the rising rubble of a collapse.
 * Each public function reads the frame and changes nothing in the room, so what appears depends on
 * the ages and clocks stored there. World positions become screen positions by subtracting the
 * view offset, and most are then rounded down to whole pixels. Within a function, later sprites
 * cover earlier ones.
 */
#include "app/WorldRender.h"
#include "app/WorldRenderInternal.h"
#include "content/GameContent.h"
#include "graphics/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmor {

namespace {

constexpr double kRainFade = 0.3; // s the acid rain takes to fade in and out
constexpr double kRainAlpha = 220;
constexpr double kCloudAlpha = 190; // a cloud fades over its first and last half second
constexpr float kTetherHeight = 0.4f;
constexpr float kStalkSpacing = 14.0f;
constexpr float kStalkTopInset = 4.0f;
constexpr float kSpikeWarning = 0.75f;
constexpr float kNailRing = 0.46f; // of the Heart's box, the radius of the ring of nails
constexpr double kNailStep = 36.0; // degrees between two nails
// Screen y grows downwards, so -72 puts the first nail near the top, a little right of centre, and
// later ones follow clockwise.
constexpr double kNailFirst = -72.0;
// This is kNailFirst + 90, which keeps each nail turned along its own radius; change the two
// together.
constexpr double kNailTurn = 18.0;

using world::centred;

int floorInt(float v) {
    return static_cast<int>(std::floor(v));
}

// `share` may run outside 0..1, as it does in the middle of a long life; the clamp holds it at the
// peak there and at zero past either end.
std::uint8_t fadeAlpha(double peak, double share) {
    return static_cast<std::uint8_t>(std::trunc(peak * std::clamp(share, 0.0, 1.0)));
}

bool livingHeart(const Enemy& enemy) {
    return !enemy.dead && enemy.type.comportamiento == EnemyBehavior::Heart;
}

std::string_view cloudSprite(Status status) {
    switch (status) {
    case Status::Blind:
        return "nube_ceniza";
    case Status::Acid:
        return "nube_acido";
    case Status::Sleep:
        return "nube_sueno";
    case Status::Hidden:
        return "nube_vapor";
    default:
        return "nube_veneno";
    }
}

} // namespace

// Each sprite stands on the bottom edge of its cell, and the column shifts its animation time so
// that neighbours are out of step.
void drawMycelium(const WorldFrame& frame, ViewOffset view) {
    const int h = frame.sprites.size("micelio_suelo").second;
    for (const MyceliumCell& cell : frame.room.mycelium) {
        frame.sprites.draw("micelio_suelo", "base", cell.x * 0.3 + frame.clock,
                           static_cast<float>(cell.x * kCellSize) - view.x,
                           static_cast<float>((cell.y + 1) * kCellSize - h) - view.y);
    }
}

void drawSpores(const WorldFrame& frame, ViewOffset view) {
    const Room& room = frame.room;
    const SpriteLibrary& sprites = frame.sprites;

    const auto [rw, rh] = sprites.size("lluvia_acida");
    for (const Rain& rain : room.rains) {
        // A sprite without width would leave the column loop below stepping by zero for ever.
        if (rw < 1) break;
        DrawOptions options;
        // The nearer end of the rain's life decides: at age 0.15 the share is 0.5 and the alpha
        // 110. Rain shorter than 0.6 s never reaches the peak.
        options.alpha =
            fadeAlpha(kRainAlpha, std::min((rain.lifetime - rain.age) / kRainFade, rain.age / kRainFade));
        for (float m = rain.x; m < rain.x + rain.width; m += static_cast<float>(rw)) {
            sprites.draw("lluvia_acida", "base", m * 0.01 + rain.age, std::floor(m - view.x),
                         std::floor(rain.y + rain.height - static_cast<float>(rh) - view.y), options);
        }
    }

    for (const SporeCloud& cloud : room.clouds) {
        const std::string_view sprite = cloudSprite(cloud.status);
        DrawOptions options;
        // Doubling the seconds makes the share reach 1 after half a second: at age 0.25 it is 0.5,
        // giving alpha 95.
        options.alpha = fadeAlpha(kCloudAlpha, std::min(2 * cloud.age, 2 * (cloud.lifetime - cloud.age)));
        const SDL_FPoint at = centred(sprites, sprite, cloud.x, cloud.y, view, true);
        sprites.draw(sprite, "base", cloud.x * 0.01 + cloud.age, at.x, at.y, options);
    }

    for (const Spit& spit : room.spits) {
        // A spit with an owner is tied to it by links, but only while that enemy is found and
        // alive; the spit itself is drawn either way.
        if (spit.owner >= 0) {
            const Enemy* owner = room.enemyById(spit.owner);
            if (owner != nullptr && !owner->dead) {
                const Box& box = owner->box;
                const float hx = box.x + box.w / 2 + (owner->facing >= 0 ? box.w / 2 : -box.w / 2);
                const float hy = box.y + kTetherHeight * box.h;
                // A middle height halfway between the ends makes the parabola a straight line.
                world::drawLinks(sprites, hx, hy, spit.x, spit.y, (hy + spit.y) / 2, view, "eslabon");
            }
        }
        DrawOptions options;
        options.flip = spit.vx < 0 ? 1 : 0;
        const SDL_FPoint at = centred(sprites, spit.sprite, spit.x, spit.y, view, true);
        sprites.draw(spit.sprite, "base", frame.clock, at.x, at.y, options);
    }
}

void drawHeartStalks(const WorldFrame& frame, ViewOffset view) {
    const Room& room = frame.room;
    const SpriteLibrary& sprites = frame.sprites;
    const auto [rw, rh] = sprites.size("raiz_tallo");
    // The stacking loop climbs by rh, so a height of zero would never end it.
    if (rh < 1) return;
    for (const Enemy& heart : room.enemies) {
        if (!livingHeart(heart)) continue;
        const int h = sprites.size(heart.id).second;
        // The stalks start from the top of the sprite, centred on the box, and not from the top of
        // the box, as the two can differ in height.
        const float c = heart.box.y + heart.box.h / 2 - static_cast<float>(h) / 2 + kStalkTopInset;
        const int f = floorInt(c / kCellSize);
        for (int k = 0; k < 3; ++k) {
            const float m = heart.centerX() + static_cast<float>(k - 1) * kStalkSpacing;
            const int ceiling = world::ceilingRowAbove(room.level, floorInt(m / kCellSize), f - 1);
            // A piece is drawn as long as its bottom edge is below the ceiling's underside, so the
            // last one may reach into the ceiling but leaves no gap.
            const float limit = static_cast<float>(ceiling * kCellSize - rh);
            // Starting at k gives the three stalks different pieces at the same height. The count
            // also advances for pieces skipped off screen, so the pattern stays put while the view
            // scrolls.
            int n = k;
            for (float y = c - static_cast<float>(rh); y > limit; y -= static_cast<float>(rh), ++n) {
                if (y + static_cast<float>(rh) < view.y || y > view.y + kScreenHeight) continue;
                sprites.draw("raiz_tallo", "base", (n % 3) + 0.5,
                             std::floor(m - static_cast<float>(rw) / 2 - view.x), std::floor(y - view.y));
            }
        }
    }
}

void drawHeart(const WorldFrame& frame, ViewOffset view) {
    const Room& room = frame.room;
    const SpriteLibrary& sprites = frame.sprites;

    const auto [sw, sh] = sprites.size("raiz_punta");
    for (const RootSpike& spike : room.rootStrikes) {
        const bool warning = spike.age < kSpikeWarning;
        // The second animation starts from its own zero: at age 1.0 it is 0.25 s in.
        sprites.draw("raiz_punta", warning ? "aviso" : "brota",
                     warning ? spike.age : spike.age - kSpikeWarning,
                     std::floor(spike.x - static_cast<float>(sw) / 2 - view.x),
                     std::floor(spike.y + 2 - static_cast<float>(sh) - view.y));
    }

    if (room.nailsStruck > 0) {
        const auto [nw, nh] = sprites.size("clavo_hundido");
        for (const Enemy& heart : room.enemies) {
            if (!livingHeart(heart)) continue;
            for (int i = 0; i < room.nailsStruck; ++i) {
                // Width and height scale the ring separately below, so a box that is not square
                // gives an ellipse.
                const double theta = (kNailStep * i + kNailFirst) * std::numbers::pi / 180.0;
                DrawOptions options;
                options.angle = kNailStep * i + kNailTurn;
                const float x = heart.centerX() +
                                static_cast<float>(std::cos(theta)) * kNailRing * heart.box.w -
                                static_cast<float>(nw) / 2 - view.x;
                const float y = heart.centerY() +
                                static_cast<float>(std::sin(theta)) * kNailRing * heart.box.h -
                                static_cast<float>(nh) / 2 - view.y;
                sprites.draw("clavo_hundido", "base", 0, std::floor(x), std::floor(y), options);
            }
        }
    }

    if (room.nailReady()) {
        const auto [w, h] = sprites.size("aviso_arriba");
        const Player& player = room.player;
        sprites.draw("aviso_arriba", "base", frame.clock,
                     std::floor(player.centerX() - static_cast<float>(w) / 2 - view.x),
                     std::floor(player.box.y - static_cast<float>(h) - 3 - view.y));
    }
}

void drawCollapse(const WorldFrame& frame, ViewOffset view) {
    const Room& room = frame.room;
    // A negative collapseY draws nothing, even with the collapse flag set.
    if (!room.collapse || !(room.collapseY >= 0)) return;
    const float s = std::floor(room.collapseY - view.y);
    if (s < kScreenHeight) {
        world::setPaletteColour(frame.renderer, frame.content, 'K', 255);
        const SDL_FRect rubble{0, s, kScreenWidth, kScreenHeight - s};
        SDL_RenderFillRect(frame.renderer, &rubble);
    }
    const auto [w, h] = frame.sprites.size("derrumbe");
    if (w < 1) return;
    const float o = std::fmod(view.x, static_cast<float>(w));
    // Starting one sprite further left covers the edge for a negative view.x too. With view.x 50
    // and w 32 the sprites begin at -50, -18 and 14, so they move with the world.
    for (float x = std::floor(-o) - static_cast<float>(w); x < kScreenWidth; x += static_cast<float>(w)) {
        // The sprite's lower 6 pixels overlap the fill, hiding the seam; it is drawn even when the
        // fill is below the screen, as it stands above that line.
        frame.sprites.draw("derrumbe", "base", frame.clock, x, s - static_cast<float>(h) + 6);
    }
}

} // namespace velmor
