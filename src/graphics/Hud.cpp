#include "graphics/Hud.h"

#include "content/GameContent.h"
#include "content/Zones.h"
#include "graphics/Palette.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/Text.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

namespace velmor {
namespace {

constexpr float kViewWidth = 320.0f;

// Band and rule geometry; a subtitle makes the band one line taller.
constexpr float kBandTop = 42.0f;
constexpr float kBandHeight = 40.0f;
constexpr float kBandHeightWithSubtitle = 52.0f;
constexpr float kRuleX = 100.0f;
constexpr float kRuleWidth = 120.0f;
constexpr float kUpperRuleY = 45.0f;
constexpr float kLowerRuleY = 79.0f;
constexpr float kLowerRuleYWithSubtitle = 91.0f;
constexpr float kHeadY = 48.0f;
constexpr float kTitleY = 59.0f;
constexpr float kSubtitleY = 78.0f;
constexpr int kTitleScale = 2;

constexpr double kBandAlpha = 160.0;
constexpr double kRuleAlpha = 200.0;
constexpr double kTextAlpha = 255.0;

// 0 to 1: up over the first half second, down over the last.
double bannerFade(double seconds) {
    const double in = seconds / kBannerFadeSeconds;
    if (in < 1.0) return in;
    const double out = (kBannerSeconds - seconds) / kBannerFadeSeconds;
    if (out < 1.0) return out;
    return 1.0;
}

std::uint8_t faded(double full, double fade) {
    return static_cast<std::uint8_t>(full * fade);
}

void fill(SDL_Renderer* renderer, const Rgba& color, std::uint8_t alpha, float x, float y, float w, float h) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, alpha);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRect(renderer, &rect);
}

// Left edge that centres a text of this drawn width on the view, on a whole pixel.
float centredOnView(int width) {
    return std::floor((kViewWidth - static_cast<float>(width)) / 2.0f);
}

} // namespace

void drawLevelBanner(const HudInfo& info, const std::string& title, double seconds) {
    if (!(seconds >= 0.0 && seconds < kBannerSeconds)) return;
    if (!info.renderer || !info.palette || !info.font || !info.library) return;
    const double fade = bannerFade(seconds);
    const std::uint8_t textAlpha = faded(kTextAlpha, fade);

    std::string head = info.zoneFloor > 0 ? "La Mazmorra - Piso " + romanNumeral(info.zoneFloor)
                                          : "Zona " + std::to_string(info.zone);
    head += ": ";
    head += info.zoneName;
    auto [subtitle, large] = splitLevelTitle(title);
    if (subtitle == info.zoneName) subtitle.clear();
    const bool twoLines = !subtitle.empty();

    SDL_Renderer* renderer = info.renderer;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    fill(renderer, info.palette->color('K'), faded(kBandAlpha, fade), 0.0f, kBandTop, kViewWidth,
         twoLines ? kBandHeightWithSubtitle : kBandHeight);
    const Rgba rule = info.palette->color('Y');
    const std::uint8_t ruleAlpha = faded(kRuleAlpha, fade);
    fill(renderer, rule, ruleAlpha, kRuleX, kUpperRuleY, kRuleWidth, 1.0f);
    fill(renderer, rule, ruleAlpha, kRuleX, twoLines ? kLowerRuleYWithSubtitle : kLowerRuleY, kRuleWidth,
         1.0f);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);

    const Font& font = *info.font;
    const SpriteLibrary& sprites = *info.library;
    drawText(sprites, font, head, centredOnView(textWidth(font, head)), kHeadY, TextColor::Gray, true, 1,
             textAlpha);
    drawText(sprites, font, large, centredOnView(kTitleScale * textWidth(font, large)), kTitleY,
             TextColor::Gold, true, kTitleScale, textAlpha);
    if (twoLines) {
        drawText(sprites, font, subtitle, centredOnView(textWidth(font, subtitle)), kSubtitleY,
                 TextColor::Gray, true, 1, textAlpha);
    }
}

} // namespace velmor
