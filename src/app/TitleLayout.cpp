#include "app/TitleLayout.h"

#include "app/TitleForms.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace velmor {
namespace {

constexpr std::string_view kMoreKeys = " / ...";
constexpr std::string_view kCut = "...";
constexpr float kShadowOffset = 1.0f;
constexpr float kFooterGap = 4.0f; // between the hint and the version label

bool fits(const Font& font, std::string_view text, int room) {
    return textWidth(font, text) <= room;
}

// The longest start of the name that fits with "..." after it; "..." alone
// (or nothing) when not even one character does.
std::string cutName(const Font& font, const std::string& name, int room) {
    const std::vector<std::string> pieces = splitCodepoints(name);
    std::string best = fits(font, kCut, room) ? std::string(kCut) : std::string();
    std::string start;
    for (const std::string& piece : pieces) {
        start += piece;
        std::string candidate = start;
        while (candidate.ends_with('.')) candidate.pop_back();
        candidate += kCut;
        if (!fits(font, candidate, room)) break;
        best = candidate;
    }
    return best;
}

// The words a name starts with that the previous name starts with too, so
// "Shift der." after "Shift izq." can be shown as "der.". A name always keeps
// its last word.
std::size_t sharedLeadingWords(std::string_view previous, std::string_view name) {
    std::size_t shared = 0;
    for (std::size_t i = 0; i < name.size() && i < previous.size() && name[i] == previous[i]; ++i) {
        if (name[i] == ' ' && name.find_first_not_of(' ', i) != std::string_view::npos) shared = i + 1;
    }
    return shared;
}

// The list with each name after the first written without the leading words
// it shares with the name before it: "Shift izq. / der.", "Keypad 4 / 6".
std::string compactKeysLabel(const KeyList& keys) {
    std::string text;
    std::string previous;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string name = keyLabel(keys[i]);
        if (i > 0) text += " / ";
        text += i > 0 ? name.substr(sharedLeadingWords(previous, name)) : name;
        previous = name;
    }
    return text;
}

} // namespace

int controlsKeyRoom(const Font& font, std::string_view label) {
    return static_cast<int>(kControlsRowWidth - 2.0f * kControlsTextInset) - kControlsKeyGap -
           textWidth(font, label);
}

std::string controlsKeysText(const Font& font, const KeyList& keys, int room) {
    const std::string all = keysLabel(keys);
    if (keys.empty() || fits(font, all, room)) return all;
    const std::string compact = compactKeysLabel(keys);
    if (fits(font, compact, room)) return compact;
    for (std::size_t count = keys.size() - 1; count > 0; --count) {
        KeyList first(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(count));
        const std::string shown = compactKeysLabel(first) + std::string(kMoreKeys);
        if (fits(font, shown, room)) return shown;
    }
    // Not even one name and the mark fit: the first name cut short, its dots
    // saying that more follows, rather than a whole name hiding the others.
    return cutName(font, keyLabel(keys.front()), room);
}

SDL_FRect titleTextBox(const Font& font, std::string_view text, float x, float y) {
    return {x, y, static_cast<float>(textWidth(font, text)) + kShadowOffset,
            static_cast<float>(kTitleTextHeight) + kShadowOffset};
}

SDL_FRect titleVersionBox(const Font& font, std::string_view version) {
    const float x = kTitleViewWidth - static_cast<float>(textWidth(font, version)) - kTitleVersionMargin;
    return titleTextBox(font, version, x, kTitleVersionY);
}

SDL_FRect controlsHintBox(const Font& font, std::string_view hint, std::string_view version) {
    const float room = titleVersionBox(font, version).x - kFooterGap;
    const float x = std::floor((room - static_cast<float>(textWidth(font, hint))) / 2.0f);
    return titleTextBox(font, hint, std::max(0.0f, x), kTitleFooterY);
}

} // namespace velmor
