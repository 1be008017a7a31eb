/*
 * Darkens whatever the renderer already holds, except inside a set of circular lights, by blending
 * black strips one pixel high over it. Level darkness gathers its circles from the player, lamps
 * and enemies, while blindness uses one circle round the player; both then go through the same two
 * fills. Circles are in screen pixels, with the view offset already taken off. Anything meant to
 * be hidden has to be drawn before these calls, since later drawing lands on top of the dark.
 */
#include "app/WorldRender.h"
#include "content/GameContent.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmor {

namespace {

// The player's own light, and how far a light potion widens it.
constexpr float kPlayerLight = 34.0f;
constexpr float kPlayerLightWide = 150.0f;
// With more sight time left than this the wide light holds; below it the radius shrinks in
// proportion.
constexpr float kLightFadeSeconds = 3.0f;
// Lamps flicker by this many pixels, each at its own phase.
constexpr float kFlicker = 1.5f;
constexpr double kFlickerRate = 7.0;
constexpr double kFlickerPhase = 1.3;
// Blindness opens up over its last seconds.
constexpr float kBlindEnding = 0.6f;
// The two passes: a dark rim round every light, then the full dark beyond it.
constexpr float kRimExtra = 7.0f;
constexpr float kRimStrength = 150.0f;
constexpr float kOuterStrength = 95.0f;

// `strength` is the alpha at factor 1. The clamp keeps a large factor within a Uint8: 150 at
// factor 2 gives 255, not 300.
void fillPass(SDL_Renderer* renderer, const std::vector<Light>& lights, float extra, float strength,
              float factor) {
    const float alpha = std::clamp(std::trunc(strength * factor), 0.0f, 255.0f);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, static_cast<Uint8>(alpha));
    const std::vector<SDL_FRect> runs = darknessRuns(lights, extra);
    if (!runs.empty()) SDL_RenderFillRects(renderer, runs.data(), static_cast<int>(runs.size()));
}

} // namespace

// Runs of one row must not overlap, because the fill is blended and a pixel covered twice would
// come out darker.
std::vector<SDL_FRect> darknessRuns(const std::vector<Light>& lights, float extra) {
    std::vector<SDL_FRect> runs;
    std::vector<std::pair<float, float>> spans;
    const auto dark = [&runs](float x, float y, float w) {
        if (w > 0) runs.push_back({x, y, w, 1});
    };
    for (int row = 0; row < kScreenHeight; ++row) {
        const float y = static_cast<float>(row);
        const float yc = y + 0.5f;
        spans.clear();
        for (const Light& light : lights) {
            const float reach = light.radius + extra;
            const float dy = yc - light.y;
            // The strict test keeps the root's argument positive and also drops a circle whose
            // reach is zero or negative.
            if (std::fabs(dy) < reach) {
                const float half = std::sqrt(reach * reach - dy * dy);
                spans.emplace_back(light.x - half, light.x + half);
            }
        }
        if (spans.empty()) {
            dark(0, y, kScreenWidth);
            continue;
        }
        // Sorted by left edge, one sweep finds the gaps. Spans 10..40 and 30..60 leave 0..10 and
        // 60 to the right edge dark; a span inside an earlier one changes nothing.
        std::sort(spans.begin(), spans.end());
        float covered = 0;
        bool finished = false;
        for (const auto& [a, b] : spans) {
            if (covered < a) dark(covered, y, std::min(a, static_cast<float>(kScreenWidth)) - covered);
            if (covered < b) {
                if (b >= kScreenWidth) {
                    finished = true;
                    break;
                }
                covered = b;
            }
        }
        if (!finished && covered < kScreenWidth) dark(covered, y, kScreenWidth - covered);
    }
    return runs;
}

void drawDarkness(SDL_Renderer* renderer, const std::vector<Light>& lights, float factor) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // At factor 1 the rim gets alpha 150 alone; beyond it both passes stack, and 105/255 times
    // 160/255 leaves about 26% of the picture.
    fillPass(renderer, lights, 0, kRimStrength, factor);
    fillPass(renderer, lights, kRimExtra, kOuterStrength, factor);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

std::vector<Light> levelLights(const WorldFrame& frame, const Level& level, ViewOffset view) {
    const Room& room = frame.room;
    const Player& player = room.player;
    std::vector<Light> lights;

    const float left = player.sightTime;
    float radius = kPlayerLight;
    if (left > 0) {
        const float share = left / kLightFadeSeconds;
        // With 1.5 s left the share is 0.5 and the radius 34 + 116 * 0.5 = 92.
        radius = share < 1 ? kPlayerLight + (kPlayerLightWide - kPlayerLight) * share : kPlayerLightWide;
    }
    lights.push_back({player.centerX() - view.x, player.centerY() - view.y, radius});

    for (std::size_t i = 0; i < level.decos.size(); ++i) {
        const Placement& deco = level.decos[i];
        const float r = deco.light;
        if (!(r > 0) || room.lanternOut(i)) continue;
        const float cx = (static_cast<float>(deco.x) + 0.5f) * kCellSize - view.x;
        const float cy = (static_cast<float>(deco.y) + 0.5f) * kCellSize - view.y;
        if (cx < -r || cy < -r || cx > kScreenWidth + r || cy > kScreenHeight + r) continue;
        // The phase comes from the column, so lamps in one column flicker together and neighbours
        // do not.
        const double flicker = std::sin(kFlickerRate * frame.clock + kFlickerPhase * deco.x);
        lights.push_back({cx, cy, r + kFlicker * static_cast<float>(flicker)});
    }

    for (const Enemy& enemy : room.enemies) {
        if (enemy.dead || !(enemy.type.luz > 0) || enemy.lampOut) continue;
        lights.push_back({enemy.centerX() - view.x, enemy.centerY() - view.y, enemy.type.luz});
    }
    return lights;
}

void drawLevelDarkness(const WorldFrame& frame, const Level& level, ViewOffset view) {
    if (!(level.oscuridad > 0)) return;
    drawDarkness(frame.renderer, levelLights(frame, level, view), level.oscuridad);
}

void drawBlindness(const WorldFrame& frame, ViewOffset view) {
    const Player& player = frame.room.player;
    const float blind = player.statusTime[static_cast<std::size_t>(Status::Blind)];
    if (!(blind > 0)) return;
    const float f = blind / kBlindEnding;
    float radius = frame.content.statusTuning.ceguera_radio;
    float factor = 1;
    if (f < 1) {
        // With 0.3 s left f is 0.5: the circle has grown by half the screen width and the dark is
        // down to 0.75.
        radius += kScreenWidth * (1 - f);
        factor = 1 - (1 - f) * 0.5f;
    }
    drawDarkness(frame.renderer, {{player.centerX() - view.x, player.centerY() - view.y, radius}}, factor);
}

} // namespace velmor
