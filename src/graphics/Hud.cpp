#include "graphics/Hud.h"

#include "foundation/PlaceNames.h"
#include "graphics/Palette.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextDrawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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

// The title's large part and the subtitle, which is dropped when it only
// repeats the zone's name.
std::pair<std::string, std::string> bannerLines(const std::string& zoneName, const std::string& title) {
    auto [subtitle, large] = splitLevelTitle(title);
    if (subtitle == zoneName) subtitle.clear();
    return {subtitle, large};
}

float bandHeight(bool twoLines) {
    return twoLines ? kBandHeightWithSubtitle : kBandHeight;
}

} // namespace

SDL_FRect levelBannerBand(const std::string& zoneName, const std::string& title) {
    return {0.0f, kBandTop, kViewWidth, bandHeight(!bannerLines(zoneName, title).first.empty())};
}

void drawLevelBanner(const HudInfo& info, const std::string& title, double seconds) {
    if (!(seconds >= 0.0 && seconds < kBannerSeconds)) return;
    if (!info.renderer || !info.palette || !info.font || !info.library) return;
    const double fade = bannerFade(seconds);
    const std::uint8_t textAlpha = faded(kTextAlpha, fade);

    std::string head = info.zoneFloor > 0 ? "La Mazmorra - Piso " + romanNumeral(info.zoneFloor)
                                          : "Zona " + std::to_string(info.zone);
    head += ": ";
    head += info.zoneName;
    const auto [subtitle, large] = bannerLines(info.zoneName, title);
    const bool twoLines = !subtitle.empty();

    SDL_Renderer* renderer = info.renderer;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    fill(renderer, info.palette->color('K'), faded(kBandAlpha, fade), 0.0f, kBandTop, kViewWidth,
         bandHeight(twoLines));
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

// ---------------------------------------------------------------------------
// HUD panels

namespace {

constexpr std::uint8_t kPanelFillAlpha = 225;
constexpr std::uint8_t kPanelBorderAlpha = 200;
constexpr std::uint8_t kShadeAlpha = 170;
constexpr std::uint8_t kLockedIconAlpha = 40;
constexpr int kUnaffordableTint = 0xFF6060;
constexpr std::uint8_t kOpaqueText = 255;

// Vitals: ten hearts of two health each per row, energy segments, and a bar
// of one-pixel experience columns.
constexpr int kHealthPerHeart = 2;
constexpr int kHeartsPerRow = 10;
constexpr int kHeartStep = 9;
constexpr int kFullRowHeartsWidth = kHeartsPerRow * kHeartStep - 1;
constexpr int kEnergyStep = 5;
constexpr int kXpColumns = 40;
constexpr float kVitalsLeft = 5.0f;
constexpr float kVitalsPanelEdge = 2.0f;
constexpr int kVitalsPadding = 6;
constexpr int kBarGap = 4;               // between the level text and the bar
constexpr int kPointsGap = 3;            // between the bar and the points text
constexpr double kBlinksPerSecond = 6.0; // half-periods of an empty energy row
// Rows under the hearts, from the hearts' height and the energy art's height.
constexpr int kEnergyRowBelowHearts = 7;
constexpr int kTextRowBelowEnergy = 1;
constexpr int kBarBelowEnergy = 4;
constexpr int kVitalsExtraHeight = 17; // borders, margins and the text row

// Nothing past these can show (heart row 20 would start at y 185, energy
// segment 64 at x 325); they keep a huge maximum from costing a draw per
// heart every frame and from overflowing the layout sums.
constexpr std::int64_t kMaxHeartRows = 20;
constexpr std::int64_t kMaxEnergySegments = 64;

// Effects strip: icon, label 10 px right of it, next effect 15 px past the label.
constexpr float kEffectLabelOffset = 10.0f;
constexpr int kEffectSpacing = 15;
constexpr float kEffectStripHeight = 14.0f;

// Location panel, right-aligned to the view.
constexpr float kLocationRightEdge = 318.0f;
constexpr float kLocationTextRight = 315.0f;
constexpr float kLocationLineStep = 10.0f;
constexpr float kLocationFirstLine = 4.0f;

// Bottom row of slot boxes: 14 px boxes 16 px apart, icons 1 px inside.
constexpr float kBottomPanelTop = 158.0f;
constexpr float kBottomPanelHeight = 20.0f;
constexpr float kSlotTop = 161.0f;
constexpr float kSlotStep = 16.0f;
constexpr float kIconInset = 1.0f;
constexpr float kSlotInner = 14.0f; // width slot texts are centred or aligned on
constexpr float kShadeWidth = 12.0f;
constexpr float kShadeHeight = 12.0f;

constexpr float kGearLeft = 5.0f;
constexpr float kArrowTextX = 37.0f;
constexpr float kArrowTextY = 164.0f;
constexpr int kQuickSlotsAfterArrows = 43;
constexpr int kGearPanelExtra = 90;
constexpr float kPotionInsetX = 3.0f;
constexpr float kPotionInsetY = 2.0f;
constexpr float kPotionCountY = 167.0f;
constexpr float kSlotNumberY = 163.0f;

constexpr float kSpellPanelLeft = 196.0f;
constexpr float kSpellPanelWidth = 36.0f;
constexpr float kAbilityPanelLeft = 234.0f;
constexpr float kAbilityPanelWidth = 84.0f;
constexpr float kPanelInset = 3.0f; // first slot box from its panel's left edge

constexpr const char* kAbilityIcons[kHudAbilities] = {"hab_rafaga", "hab_impulso", "hab_flecha", "hab_paso",
                                                      "hab_torbellino"};

// What every panel of one frame draws with.
struct HudContext {
    const HudInfo& info;
    const HudPlayer& player;
    const SpriteLibrary& sprites;
    const Font& font;
};

void sprite(const HudContext& hud, std::string_view name, std::string_view anim, float x, float y,
            const DrawOptions& options = {}) {
    hud.sprites.draw(name, anim, 0.0, x, y, options);
}

void text(const HudContext& hud, const std::string& line, float x, float y, TextColor color,
          bool shadow = true) {
    drawText(hud.sprites, hud.font, line, x, y, color, shadow, 1, kOpaqueText);
}

// A nearly opaque box, so a bright level does not show through the hearts,
// with a 1-pixel border whose four corner pixels stay undrawn.
void panel(const HudInfo& info, float x, float y, float w, float h) {
    SDL_Renderer* renderer = info.renderer;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    fill(renderer, info.palette->color('K'), kPanelFillAlpha, x + 1, y + 1, w - 2, h - 2);
    const Rgba border = info.palette->color('S');
    fill(renderer, border, kPanelBorderAlpha, x + 1, y, w - 2, 1);
    fill(renderer, border, kPanelBorderAlpha, x + 1, y + h - 1, w - 2, 1);
    fill(renderer, border, kPanelBorderAlpha, x, y + 1, 1, h - 2);
    fill(renderer, border, kPanelBorderAlpha, x + w - 1, y + 1, 1, h - 2);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

// Seconds left of an effect as the whole seconds still to start, held in
// the int range so an endless effect still gets a label.
std::string secondsLabel(float seconds) {
    const double up = std::ceil(static_cast<double>(seconds));
    if (!(up == up)) return "0";
    return std::to_string(static_cast<long long>(std::clamp(up, double{INT_MIN}, double{INT_MAX})));
}

// An empty energy row is hidden on the odd sixths of every second.
bool blinkedOut(double time) {
    return std::fabs(std::fmod(std::trunc(kBlinksPerSecond * time), 2.0)) == 1.0;
}

int filledXpColumns(const HudPlayer& player) {
    const int toNext = player.xpToNext;
    if (toNext <= 0) return kXpColumns; // the last level
    const float share = std::trunc(static_cast<float>(player.xp) * static_cast<float>(kXpColumns) /
                                   static_cast<float>(toNext));
    return static_cast<int>(std::clamp(share, 0.0f, static_cast<float>(kXpColumns)));
}

// Hearts, energy, then the level, experience bar and unspent points.
// Returns the y just below the panel.
float drawVitals(const HudContext& hud) {
    const HudPlayer& player = hud.player;
    const std::int64_t maxHealth = std::max(0, player.maxHealth);
    const std::int64_t hearts = (maxHealth + 1) / kHealthPerHeart;
    const std::int64_t rows = std::min((hearts + kHeartsPerRow - 1) / kHeartsPerRow, kMaxHeartRows);
    const std::int64_t drawnHearts = std::min(hearts, rows * kHeartsPerRow);
    const std::int64_t maxEnergy = std::clamp<std::int64_t>(player.maxEnergy, 0, kMaxEnergySegments);

    const int heartsWidth = maxHealth > kHealthPerHeart * kHeartsPerRow
                                ? kFullRowHeartsWidth
                                : static_cast<int>(hearts) * kHeartStep - 1;
    const int energyWidth = static_cast<int>(maxEnergy) * kEnergyStep - 1;
    const std::string levelText = "Nv " + std::to_string(player.level);
    const int levelWidth = textWidth(hud.font, levelText);
    const std::string pointsText = player.points > 0 ? "+" + std::to_string(player.points) : std::string();
    int textRowWidth = levelWidth + kBarGap + kXpColumns;
    if (!pointsText.empty()) textRowWidth += textWidth(hud.font, pointsText) + kPointsGap;

    const int width = std::max({textRowWidth, energyWidth, heartsWidth}) + kVitalsPadding;
    const int heartsHeight = static_cast<int>(rows) * kHeartStep - 1;
    const int energyHeight = hud.sprites.size("hud_energia").second;
    const int height = heartsHeight + energyHeight + kVitalsExtraHeight;
    panel(hud.info, kVitalsPanelEdge, kVitalsPanelEdge, static_cast<float>(width),
          static_cast<float>(height));

    for (std::int64_t i = 0; i < drawnHearts; ++i) {
        const std::int64_t rest = std::int64_t{player.health} - kHealthPerHeart * i;
        const char* anim = rest >= 2 ? "lleno" : rest == 1 ? "medio" : "vacio";
        sprite(hud, "corazon", anim, kVitalsLeft + static_cast<float>(kHeartStep * (i % kHeartsPerRow)),
               kVitalsLeft + static_cast<float>(kHeartStep * (i / kHeartsPerRow)));
    }

    const int energyY = heartsHeight + kEnergyRowBelowHearts;
    if (player.energy > 0 || !blinkedOut(hud.info.time)) {
        for (std::int64_t i = 0; i < maxEnergy; ++i) {
            sprite(hud, "hud_energia", i < player.energy ? "lleno" : "vacio",
                   kVitalsLeft + static_cast<float>(kEnergyStep * i), static_cast<float>(energyY));
        }
    }

    const auto textY = static_cast<float>(energyY + energyHeight + kTextRowBelowEnergy);
    text(hud, levelText, kVitalsLeft, textY, TextColor::Gold);
    const float barX = kVitalsLeft + static_cast<float>(levelWidth + kBarGap);
    const auto barY = static_cast<float>(energyY + energyHeight + kBarBelowEnergy);
    const int filled = filledXpColumns(player);
    for (int i = 0; i < kXpColumns; ++i) {
        sprite(hud, "hud_xp_barra", i < filled ? "lleno" : "vacio", barX + static_cast<float>(i), barY);
    }
    if (!pointsText.empty()) {
        text(hud, pointsText, barX + static_cast<float>(kXpColumns + kPointsGap), textY, TextColor::Cyan);
    }
    return kVitalsPanelEdge + static_cast<float>(height);
}

// One icon and the whole seconds left per running effect, in one row.
void drawEffects(const HudContext& hud, float bottom) {
    const std::vector<HudEffect>& effects = hud.player.effects;
    if (effects.empty()) return;
    std::vector<std::string> labels;
    labels.reserve(effects.size());
    int total = 0;
    for (const HudEffect& effect : effects) {
        labels.push_back(secondsLabel(effect.seconds));
        total += textWidth(hud.font, labels.back()) + kEffectSpacing;
    }
    panel(hud.info, kVitalsPanelEdge, bottom + 2, static_cast<float>(total + 1), kEffectStripHeight);
    float x = kVitalsLeft;
    const float y = bottom + 5;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        sprite(hud, effects[i].icon, "base", x, y);
        text(hud, labels[i], x + kEffectLabelOffset, y, TextColor::Cyan);
        x += static_cast<float>(textWidth(hud.font, labels[i]) + kEffectSpacing);
    }
}

// Zone, floor and level, then secret areas and notes when the level has any.
void drawLocation(const HudContext& hud) {
    const HudInfo& info = hud.info;
    if (!info.showLocation || info.zoneName.empty()) return;
    std::string levelLine =
        info.zoneFloor > 0 ? "Piso " + romanNumeral(info.zoneFloor) + " - " : std::string();
    levelLine += "Nivel " + std::to_string(info.levelIndex) + " de " + std::to_string(info.levelCount);

    struct Line {
        std::string text;
        TextColor color;
    };
    std::vector<Line> lines{{info.zoneName, TextColor::Gold}, {levelLine, TextColor::Gray}};
    if (info.secretsTotal > 0) {
        lines.push_back(
            {"Secretos " + std::to_string(info.secretsFound) + "/" + std::to_string(info.secretsTotal),
             info.secretsFound == info.secretsTotal ? TextColor::Gold : TextColor::Gray});
    }
    if (info.notesTotal > 0) {
        lines.push_back({"Notas " + std::to_string(info.notesFound) + "/" + std::to_string(info.notesTotal),
                         info.notesFound == info.notesTotal ? TextColor::Gold : TextColor::Gray});
    }
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, textWidth(hud.font, line.text));
    const auto width = static_cast<float>(widest + 6);
    panel(info, kLocationRightEdge - width, 2, width,
          kLocationLineStep * static_cast<float>(lines.size()) + 3);
    float y = kLocationFirstLine;
    for (const Line& line : lines) {
        text(hud, line.text, kLocationTextRight - static_cast<float>(textWidth(hud.font, line.text)), y,
             line.color);
        y += kLocationLineStep;
    }
}

// Slot texts are centred on the box's inner width; not rounded here, the
// glyphs snap to their own pixel grid.
float centredInSlot(const HudContext& hud, float x, const std::string& line) {
    return x + (kSlotInner - static_cast<float>(textWidth(hud.font, line))) / 2;
}

// The two equipped weapons, the arrow count and the three potion quick slots.
void drawGear(const HudContext& hud) {
    const HudPlayer& player = hud.player;
    const std::string arrows = std::to_string(player.arrows);
    const int arrowsWidth = textWidth(hud.font, arrows);
    const auto quickSlots = static_cast<float>(arrowsWidth + kQuickSlotsAfterArrows);
    panel(hud.info, kVitalsPanelEdge, kBottomPanelTop, static_cast<float>(arrowsWidth + kGearPanelExtra),
          kBottomPanelHeight);

    const std::string* weapons[] = {&player.meleeWeapon, &player.rangedWeapon};
    for (int k = 0; k < 2; ++k) {
        const float x = kGearLeft + kSlotStep * static_cast<float>(k);
        sprite(hud, "hud_casilla", "normal", x, kSlotTop);
        if (!weapons[k]->empty())
            sprite(hud, "arma_" + *weapons[k], "base", x + kIconInset, kSlotTop + kIconInset);
    }
    text(hud, arrows, kArrowTextX, kArrowTextY, player.arrows == 0 ? TextColor::Red : TextColor::Normal);

    for (int s = 0; s < kHudQuickSlots; ++s) {
        const float x = quickSlots + kSlotStep * static_cast<float>(s);
        sprite(hud, "hud_casilla", s == player.selectedSlot ? "elegida" : "normal", x, kSlotTop);
        const HudQuickSlot& slot = player.quickSlots[static_cast<std::size_t>(s)];
        const std::string& id = slot.item;
        const int held = id.empty() ? 0 : slot.count;
        if (held > 0) {
            sprite(hud, id, "base", x + kPotionInsetX, kSlotTop + kPotionInsetY);
            const std::string count = std::to_string(held);
            text(hud, count, x + kSlotInner - static_cast<float>(textWidth(hud.font, count)), kPotionCountY,
                 TextColor::Normal);
        } else {
            const std::string number = std::to_string(s + 1);
            text(hud, number, centredInSlot(hud, x, number), kSlotNumberY, TextColor::Gray, false);
        }
    }
}

// A spell or learnt ability: ready or not, its icon reddened when the energy
// cannot pay for it, and the cooldown still to run as a shade from the top.
void drawAvailableSlot(const HudContext& hud, float x, int cost, float cooldown, std::string_view icon) {
    const HudPlayer& player = hud.player;
    const bool ready = cost <= player.energy && cooldown <= 0 && !player.fainted;
    sprite(hud, "hud_casilla", ready ? "lista" : "normal", x, kSlotTop);
    DrawOptions options;
    if (cost > player.energy) options.tint = kUnaffordableTint;
    sprite(hud, icon, "base", x + kIconInset, kSlotTop + kIconInset, options);
    if (cooldown > 0) {
        SDL_Renderer* renderer = hud.info.renderer;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        fill(renderer, hud.info.palette->color('K'), kShadeAlpha, x + kIconInset, kSlotTop + kIconInset,
             kShadeWidth, std::ceil(kShadeHeight * std::min(cooldown, 1.0f)));
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    }
}

// The staff's two spells (only with a staff) and the five abilities.
void drawMagic(const HudContext& hud) {
    const HudInfo& info = hud.info;
    const HudPlayer& player = hud.player;
    if (!info.spellIcons[0].empty()) {
        panel(info, kSpellPanelLeft, kBottomPanelTop, kSpellPanelWidth, kBottomPanelHeight);
        for (int s = 0; s < kHudSpellSlots; ++s) {
            const auto index = static_cast<std::size_t>(s);
            drawAvailableSlot(hud, kSpellPanelLeft + kPanelInset + kSlotStep * static_cast<float>(s),
                              info.spellCosts[index], player.spellCooldowns[index], info.spellIcons[index]);
        }
    }
    panel(info, kAbilityPanelLeft, kBottomPanelTop, kAbilityPanelWidth, kBottomPanelHeight);
    for (int i = 0; i < kHudAbilities; ++i) {
        const HudAbility& ability = player.abilities[static_cast<std::size_t>(i)];
        const float x = kAbilityPanelLeft + kPanelInset + kSlotStep * static_cast<float>(i);
        if (ability.learnt) {
            drawAvailableSlot(hud, x, ability.cost, ability.cooldown, kAbilityIcons[i]);
            continue;
        }
        sprite(hud, "hud_casilla", "bloqueada", x, kSlotTop);
        DrawOptions faint;
        faint.alpha = kLockedIconAlpha;
        sprite(hud, kAbilityIcons[i], "base", x + kIconInset, kSlotTop + kIconInset, faint);
        const std::string unlock = std::to_string(ability.unlockLevel);
        text(hud, unlock, centredInSlot(hud, x, unlock), kSlotNumberY, TextColor::Normal);
    }
}

} // namespace

void drawHud(const HudInfo& info) {
    if (!info.renderer || !info.library || !info.font || !info.palette || !info.player) return;
    const HudContext hud{info, *info.player, *info.library, *info.font};
    const float bottom = drawVitals(hud);
    drawEffects(hud, bottom);
    drawLocation(hud);
    drawGear(hud);
    drawMagic(hud);
}

} // namespace velmor
