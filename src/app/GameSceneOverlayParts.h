#pragma once
// Small pieces every overlay of the game scene shares: fresh presses, the
// overlay text style (shadow, scale 1, opaque), the voices' colours and the
// marks of a list that scrolls.
#include "content/Notes.h"
#include "foundation/Input.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextDrawing.h"

#include <SDL3/SDL.h>
#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace velmor::overlay {

inline bool pressed(const Input& input, Action action) {
    const auto i = static_cast<std::size_t>(action);
    return input.held[i] && !input.previous[i];
}

inline bool pressedAny(const Input& input, std::initializer_list<Action> actions) {
    return std::any_of(actions.begin(), actions.end(), [&](Action a) { return pressed(input, a); });
}

inline void say(const SpriteLibrary& sprites, const Font& font, std::string_view text, float x, float y,
                TextColor color) {
    drawText(sprites, font, text, x, y, color, true, 1, 255);
}

// Centred in the rectangle, the half pixel dropped.
inline float centredFloor(const Font& font, std::string_view text, const SDL_FRect& rect) {
    return static_cast<float>(static_cast<int>(rect.x) +
                              (static_cast<int>(rect.w) - textWidth(font, text)) / 2);
}

inline TextColor voiceColor(NoteVoice voice) {
    switch (voice) {
    case NoteVoice::Chronicler:
        return TextColor::Gold;
    case NoteVoice::Spiral:
        return TextColor::Red;
    case NoteVoice::Castaway:
        return TextColor::Cyan;
    case NoteVoice::Order:
        return TextColor::Gray;
    default:
        return TextColor::Normal;
    }
}

// The arrow that tells a list scrolls: pointing up on the list's first line
// while rows are hidden above it, turned over on its last line while rows are
// hidden below. It is the prompt drawn over Aren, so it bobs the same way.
inline constexpr const char* kScrollMark = "aviso_arriba";
// From the top of a line's text to the top of the arrow beside it.
inline constexpr float kScrollMarkDrop = 1;

inline float scrollMarkWidth(const SpriteLibrary& sprites) {
    return static_cast<float>(sprites.size(kScrollMark).first);
}

// firstY and lastY are the text tops of the list's first and last lines.
inline void drawScrollMarks(const SpriteLibrary& sprites, double clock, float x, float firstY, float lastY,
                            bool hiddenAbove, bool hiddenBelow) {
    if (hiddenAbove) sprites.draw(kScrollMark, "base", clock, x, firstY + kScrollMarkDrop);
    DrawOptions turned;
    turned.flip = SDL_FLIP_VERTICAL;
    if (hiddenBelow) sprites.draw(kScrollMark, "base", clock, x, lastY + kScrollMarkDrop, turned);
}

} // namespace velmor::overlay
