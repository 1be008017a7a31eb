/*
 * Draws the dimmed backdrop and frame of a menu, builds its labels and turns Up and Down presses
 * into cursor moves. Nothing is kept between calls: the caller owns the cursor and supplies the
 * input snapshot.
 */
#include "graphics/Menu.h"

#include <cstddef>
#include <cstdint>

namespace velmor {
namespace {

constexpr float kViewWidth = 320.0f;
constexpr float kViewHeight = 180.0f;
constexpr std::string_view kSelectedMarker = "> ";

void setColor(SDL_Renderer* renderer, const Palette& palette, char id, std::uint8_t alpha) {
    const Rgba c = palette.color(id);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, alpha);
}

// Held now but not in the previous snapshot, so a key kept down counts once.
bool pressed(const Input& input, Action action) {
    const auto i = static_cast<std::size_t>(action);
    return input.held[i] && !input.previous[i];
}

} // namespace

void drawMenuPanel(SDL_Renderer* renderer, const Palette& palette, const SDL_FRect& rect,
                   std::uint8_t dimAlpha, std::uint8_t fillAlpha) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // The dimming also covers the panel's own area, so a translucent panel fill blends over the
    // darkened view.
    setColor(renderer, palette, 'K', dimAlpha);
    const SDL_FRect view{0.0f, 0.0f, kViewWidth, kViewHeight};
    SDL_RenderFillRect(renderer, &view);
    setColor(renderer, palette, 'j', fillAlpha);
    SDL_RenderFillRect(renderer, &rect);
    setColor(renderer, palette, 'L', 255);
    SDL_RenderRect(renderer, &rect);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

bool stepCursor(int& cursor, int n, const Input& input) {
    if (n < 1) return false;
    const bool up = pressed(input, Action::Up);
    const bool down = pressed(input, Action::Down);
    // Both keys together get past this with a step of 0 and still return true.
    if (!up && !down) return false;
    // A cursor outside 0..n-1 is brought back into it rather than kept out.
    const std::int64_t step = (down ? 1 : 0) - (up ? 1 : 0);
    const std::int64_t count = n;
    // With n = 3, Up at cursor 0 gives -1, then 2, the last entry. Adding count is needed because
    // % keeps the sign of a negative sum.
    cursor = static_cast<int>(((cursor % count + step) % count + count) % count);
    return true;
}

float centeredX(const Font& font, std::string_view text, const SDL_FRect& rect) {
    return rect.x + (rect.w - static_cast<float>(textWidth(font, text))) * 0.5f;
}

std::string menuOption(std::string_view text, bool selected) {
    if (!selected) return std::string(text);
    std::string label(kSelectedMarker);
    label += text;
    return label;
}

} // namespace velmor
