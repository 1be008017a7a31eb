/*
 * Runs a two-option screen on one clock: start zeroes it, update advances it, and render derives
 * the picture's slide, the panel's opacity and the opening black from it. For an opening stretch
 * update only counts time; after that it moves the cursor and turns an accept press into a result
 * code for the caller. Drawing changes no state, so a frame follows from the clock, the cursor,
 * the extra-lines flag and the content. Call start before each showing, because nothing else here
 * resets the clock and cursor.
 */
#include "app/ChoiceScene.h"

#include "content/GameContent.h"
#include "foundation/Input.h"
#include "graphics/Menu.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextDrawing.h"
#include "level/Camera.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace velmor {
namespace {

constexpr SDL_FRect kPanel{22.0f, 116.0f, 276.0f, 54.0f};
constexpr float kTextTop = kPanel.y + 6.0f;
constexpr float kExtraLineGap = 10.0f;
constexpr float kAfterExtraLines = 2.0f;
constexpr float kOptionGap = 12.0f;
constexpr double kPanStart = 0.15;
constexpr double kPanTravel = 0.7;
constexpr std::uint8_t kFullDim = 85;
constexpr std::uint8_t kFullFill = 216;
constexpr const char* kPicture = "vineta_eleccion";

bool pressed(const Input& input, Action action) {
    // Counts only the change from up to down, so a key held since before the delay ended does not
    // accept by itself.
    const auto i = static_cast<std::size_t>(action);
    return input.held[i] && !input.previous[i];
}

} // namespace

ChoicePanelAlphas choicePanelAlphas(double clock) {
    const double a = (clock - kChoiceInputDelay) / kChoicePanelFade;
    if (a < 0) return {};
    if (a > 1) return {255, kFullDim, kFullFill};
    // The other two alphas derive from the truncated text alpha. At clock 1.9, a is 0.5, giving
    // text 127, dim 42 and fill 107; at a = 1 the results are 255, 85 and 216, the same as the
    // constants for the finished fade, so nothing jumps.
    const auto text = static_cast<std::uint8_t>(a * 255);
    return {text, static_cast<std::uint8_t>(text / 3), static_cast<std::uint8_t>(text * 0.85)};
}

float choicePictureX(int width, double clock) {
    // The slide covers 15% to 85% of the overflow and then holds. With an overflow of 100 the left
    // edge goes from -14 to -84.
    const double f =
        clock < kChoicePanTime ? kPanStart + kPanTravel * clock / kChoicePanTime : kPanStart + kPanTravel;
    const double overflow = (2.0 * width - kViewWidth) * f;
    // A picture that is no wider than the view when doubled has nothing to slide over and stays at
    // the left edge.
    if (!(overflow > 0)) return 0;
    // Rounds to even offsets, since one picture pixel covers two view pixels; the picture thus
    // moves by whole pixels of its own.
    return static_cast<float>(-2.0 * std::floor(overflow / 2));
}

void ChoiceScene::start(bool withExtraLines) {
    extraLines = withExtraLines;
    cursor = 0;
    clock = 0;
}

int ChoiceScene::update(double dt, const Input& input) {
    clock += dt;
    // Cursor moves are dropped during the delay too, not just the accept press.
    if (clock < kChoiceInputDelay) return static_cast<int>(ChoiceResult::None);
    stepCursor(cursor, static_cast<int>(kOptions.size()), input);
    if (!pressed(input, Action::Accept)) return static_cast<int>(ChoiceResult::None);
    return static_cast<int>(cursor == 0 ? ChoiceResult::First : ChoiceResult::Second);
}

void ChoiceScene::render(const SpriteLibrary& sprites, SDL_Renderer* renderer) const {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (!content) return;
    const Font& font = content->font;
    const Palette& palette = content->assets.palette;

    DrawOptions doubled;
    doubled.scale = 2;
    sprites.draw(kPicture, "base", clock, choicePictureX(sprites.size(kPicture).first, clock), 0, doubled);

    const ChoicePanelAlphas alphas = choicePanelAlphas(clock);
    if (alphas.text > 0) {
        drawMenuPanel(renderer, palette, kPanel, alphas.dim, alphas.fill);
        float y = kTextTop;
        // With the extra lines at y 122 and 132 the options land on 144 and 156; without them, on
        // 134 and 146.
        if (extraLines) {
            for (const char* line : kChoiceExtraLines) {
                drawText(sprites, font, line, std::floor(centeredX(font, line, kPanel)), y, TextColor::Gray,
                         true, 1, alphas.text);
                y += kExtraLineGap;
            }
            y += kAfterExtraLines;
        } else {
            y += kOptionGap;
        }
        for (std::size_t i = 0; i < kOptions.size(); ++i) {
            const bool selected = static_cast<int>(i) == cursor;
            const std::string label = menuOption(kOptions[i], selected);
            drawText(sprites, font, label, std::floor(centeredX(font, label, kPanel)), y,
                     selected ? TextColor::Gold : TextColor::Normal, true, 1, alphas.text);
            y += kOptionGap;
        }
    }

    // Drawn last to cover everything. The bound keeps the factor from going negative, which would
    // not fit the byte; halfway, at 0.4 s, the alpha is 127.
    if (clock < kChoiceBlackFade) {
        const Rgba black = palette.color('K');
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, black.r, black.g, black.b,
                               static_cast<std::uint8_t>((1 - clock / kChoiceBlackFade) * 255));
        const SDL_FRect view{0.0f, 0.0f, kViewWidth, kViewHeight};
        SDL_RenderFillRect(renderer, &view);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    }
}

} // namespace velmor
