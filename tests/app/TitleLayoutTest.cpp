// The controls page laid out with the shipped font: every key name it can
// show fits beside its action's label, and the footer clears the version.
#include "ShippedContent.h"
#include "app/TitleLayout.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace velmor {
namespace {

class ShippedTitleLayout : public test::ShippedContentTest {
protected:
    void SetUp() override { ASSERT_TRUE(loaded); }
    const Font& font() const { return content->font; }
};

// Every key a player can bind: those the settings file keeps.
std::vector<SDL_Scancode> bindableKeys() {
    std::vector<SDL_Scancode> keys;
    // Starts at 1 because scancode 0 is SDL_SCANCODE_UNKNOWN, which is no key.
    for (int i = 1; i < SDL_SCANCODE_COUNT; ++i) {
        const auto key = static_cast<SDL_Scancode>(i);
        if (keyStorable(key)) keys.push_back(key);
    }
    return keys;
}

// The keys of an ordinary desktop keyboard, the keypad and the modifiers
// included (no media or calculator keys).
bool onAKeyboard(SDL_Scancode key) {
    // Relies on the order of SDL's scancodes: letters, digits, function keys, arrows and the main
    // keypad keys lie between A and APPLICATION, while the eight modifiers form a block of their
    // own further up.
    return (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_APPLICATION) ||
           (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI);
}

TEST_F(ShippedTitleLayout, EveryKeyNameFitsBesideEveryLabel) {
    const std::vector<SDL_Scancode> keys = bindableKeys();
    // Guards the loops below: with an empty or nearly empty list they would pass without checking
    // much.
    ASSERT_GT(keys.size(), 100u);
    for (Action action : kRebindable) {
        const char* label = actionLabel(action);
        // The room depends on the label, so the same key can fit beside one action and be cut
        // beside another.
        const int room = controlsKeyRoom(font(), label);
        for (SDL_Scancode key : keys) {
            const std::string name = keyLabel(key);
            const std::string shown = controlsKeysText(font(), {key}, room);
            EXPECT_LE(textWidth(font(), shown), room) << label << ": " << shown;
            // A desktop key must show its whole name beside every label, even if that name is
            // wider than the room, which then fails here. Other keys may be cut, but only when
            // their name does not fit, and the cut must end in dots.
            if (onAKeyboard(key) || textWidth(font(), name) <= room) {
                EXPECT_EQ(shown, name) << label << ": the name is cut";
            } else {
                EXPECT_TRUE(shown.ends_with("...")) << label << ": " << shown;
            }
        }
    }
}

// Two keyboard keys beside any label: the text fits, the first key leads,
// and a second key that is not shown is marked, never silently dropped.
TEST_F(ShippedTitleLayout, EveryPairOfKeysFitsBesideEveryLabel) {
    std::vector<SDL_Scancode> keys;
    for (SDL_Scancode key : bindableKeys())
        if (onAKeyboard(key)) keys.push_back(key);
    ASSERT_GT(keys.size(), 90u);
    // Labels of one width leave the same room.
    std::map<int, const char*> labelOfRoom;
    // emplace keeps the first label for each room and ignores later ones. This saves much work:
    // over 90 keys make more than 8000 ordered pairs for each room.
    for (Action action : kRebindable)
        labelOfRoom.emplace(controlsKeyRoom(font(), actionLabel(action)), actionLabel(action));
    for (const auto& [room, label] : labelOfRoom) {
        for (SDL_Scancode first : keys) {
            const std::string firstName = keyLabel(first);
            for (SDL_Scancode second : keys) {
                if (second == first) continue;
                const std::string shown = controlsKeysText(font(), {first, second}, room);
                ASSERT_LE(textWidth(font(), shown), room) << label << ": " << shown;
                // This case must come first, because a text ending in " / ..." also ends in "..."
                // and would otherwise be taken for a cut first name.
                if (shown.ends_with(" / ...")) {
                    ASSERT_EQ(shown, firstName + " / ...") << label;
                } else if (shown.ends_with("...")) {
                    // Drops the trailing dots to get what is left of the name: "Shift iz..." gives
                    // "Shift iz". For a bare "..." the search returns npos, npos + 1 wraps to 0,
                    // and the empty lead passes as a prefix of any name.
                    const std::string lead = shown.substr(0, shown.find_last_not_of('.') + 1);
                    ASSERT_TRUE(firstName.starts_with(lead)) << label << ": " << shown;
                } else {
                    ASSERT_TRUE(shown.starts_with(firstName + " / ")) << label << ": " << shown;
                    // Skips the first name and the three characters of " / ". The rest may be the
                    // whole second name or just its end: "Shift izq. / der." leaves "der.", which
                    // ends "Shift der.".
                    const std::string rest = shown.substr(firstName.size() + 3);
                    ASSERT_TRUE(keyLabel(second).ends_with(rest)) << label << ": " << shown;
                }
            }
        }
    }
}

TEST_F(ShippedTitleLayout, DefaultBindingsShowEveryKey) {
    const KeyBindings defaults = KeyBindings::defaults();
    for (Action action : kRebindable) {
        const char* label = actionLabel(action);
        const std::string shown = controlsKeysText(font(), defaults.of(action), controlsKeyRoom(font(), label));
        EXPECT_LE(textWidth(font(), shown), controlsKeyRoom(font(), label)) << label;
        // Looks for three dots in a row, so the single dots of abbreviations such as "izq." do not
        // count as a cut.
        EXPECT_EQ(shown.find("..."), std::string::npos) << label << ": " << shown;
    }
    // The longest label with both shifts: the shared word is said once.
    EXPECT_EQ(controlsKeysText(font(), defaults.of(Action::WindStep),
                               controlsKeyRoom(font(), actionLabel(Action::WindStep))),
              "Shift izq. / der.");
}

// Rooms are measured from texts in the shipped font instead of being fixed pixel counts. A room as
// wide as a text must show that text; one pixel less must give the next shorter form. For two
// shifts the forms are both full names, the shared word said once, the second key as a mark, then
// a cut first name.
TEST_F(ShippedTitleLayout, KeysTooLongForTheirRoomAreShortenedToFit) {
    const KeyList shift = {SDL_SCANCODE_LSHIFT};
    const KeyList shifts = {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
    // The shared word is dropped only from the key that repeats it: 6 loses "Keypad", while
    // "Espacio" stays whole. When that is still too wide, the last key gives way to the mark and
    // the first two remain.
    const KeyList keypad = {SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6, SDL_SCANCODE_SPACE};
    // These names share no word, so there is no shorter joined form and the second key goes
    // straight to the mark.
    const KeyList unrelated = {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_SPACE};
    const struct {
        KeyList keys;
        int room;
        std::string shown;
    } cases[] = {
        {shift, textWidth(font(), "Shift izq."), "Shift izq."},
        {shift, textWidth(font(), "Shift izq.") - 1, "Shift iz..."},
        {shift, textWidth(font(), "S..."), "S..."},
        {shift, textWidth(font(), "..."), "..."},
        {shift, 1, ""},
        {shifts, textWidth(font(), "Shift izq. / Shift der."), "Shift izq. / Shift der."},
        {shifts, textWidth(font(), "Shift izq. / Shift der.") - 1, "Shift izq. / der."},
        {shifts, textWidth(font(), "Shift izq. / der.") - 1, "Shift izq. / ..."},
        // Too narrow for a name and the mark: the cut itself says more follows.
        {shifts, textWidth(font(), "Shift izq. / ...") - 1, "Shift izq..."},
        {shifts, textWidth(font(), "Shift izq...") - 1, "Shift iz..."},
        {keypad, textWidth(font(), "Keypad 4 / Keypad 6 / Espacio") - 1, "Keypad 4 / 6 / Espacio"},
        {keypad, textWidth(font(), "Keypad 4 / 6 / Espacio") - 1, "Keypad 4 / 6 / ..."},
        {unrelated, textWidth(font(), "Shift izq. / Espacio") - 1, "Shift izq. / ..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(controlsKeysText(font(), c.keys, c.room), c.shown) << keysLabel(c.keys) << " in " << c.room;
        // Measures the expected text itself, so a case whose expectation is wider than its room
        // fails too.
        EXPECT_LE(textWidth(font(), c.shown), c.room);
    }
}

TEST_F(ShippedTitleLayout, TheFooterHintClearsTheVersionLabel) {
    // The two literals are joined at compile time, so the macro must expand to a string literal.
    const std::string version = "v" VELMORIA_VERSION;
    const SDL_FRect versionBox = titleVersionBox(font(), version);
    EXPECT_LE(versionBox.x + versionBox.w, kTitleViewWidth);
    EXPECT_LE(versionBox.y + versionBox.h, 180.0f);
    for (const char* hint : {"Aceptar: cambiar la tecla - El mando no cambia", "Esc cancela"}) {
        const SDL_FRect hintBox = controlsHintBox(font(), hint, version);
        EXPECT_FALSE(SDL_HasRectIntersectionFloat(&hintBox, &versionBox)) << hint;
        // Stricter than not overlapping: the hint must end left of the version, so boxes placed
        // one above the other would still fail.
        EXPECT_LT(hintBox.x + hintBox.w, versionBox.x) << hint;
        EXPECT_GE(hintBox.x, 0.0f) << hint;
        // The box is one pixel wider than the text. Exact comparison of floats works here because
        // both sides are small whole numbers.
        EXPECT_EQ(hintBox.w, static_cast<float>(textWidth(font(), hint)) + 1.0f) << "measured by the font";
    }
}

} // namespace
} // namespace velmor
