// The controls page laid out with the shipped font: every key name it can
// show fits beside its action's label, and the footer clears the version.
#include "ShippedContent.h"
#include "app/TitleLayout.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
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
    for (int i = 1; i < SDL_SCANCODE_COUNT; ++i) {
        const auto key = static_cast<SDL_Scancode>(i);
        if (keyStorable(key)) keys.push_back(key);
    }
    return keys;
}

// The keys of an ordinary desktop keyboard, the keypad and the modifiers
// included (no media or calculator keys).
bool onAKeyboard(SDL_Scancode key) {
    return (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_APPLICATION) ||
           (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI);
}

TEST_F(ShippedTitleLayout, EveryKeyNameFitsBesideEveryLabel) {
    const std::vector<SDL_Scancode> keys = bindableKeys();
    ASSERT_GT(keys.size(), 100u);
    for (Action action : kRebindable) {
        const char* label = actionLabel(action);
        const int room = controlsKeyRoom(font(), label);
        for (SDL_Scancode key : keys) {
            const std::string name = keyLabel(key);
            const std::string shown = controlsKeysText(font(), {key}, room);
            EXPECT_LE(textWidth(font(), shown), room) << label << ": " << shown;
            if (onAKeyboard(key) || textWidth(font(), name) <= room) {
                EXPECT_EQ(shown, name) << label << ": the name is cut";
            } else {
                EXPECT_TRUE(shown.ends_with("...")) << label << ": " << shown;
            }
        }
    }
}

TEST_F(ShippedTitleLayout, DefaultBindingsShowTheirFirstKeyWhole) {
    const KeyBindings defaults = KeyBindings::defaults();
    for (Action action : kRebindable) {
        const char* label = actionLabel(action);
        const int room = controlsKeyRoom(font(), label);
        const KeyList& keys = defaults.of(action);
        const std::string shown = controlsKeysText(font(), keys, room);
        EXPECT_LE(textWidth(font(), shown), room) << label << ": " << shown;
        if (!keys.empty()) {
            EXPECT_TRUE(shown == keysLabel(keys) || shown == keyLabel(keys.front()) + " / ..." ||
                        shown.starts_with(keyLabel(keys.front()) + " / "))
                << label << ": " << shown;
        }
    }
    // The longest label with both shifts: the first whole, a mark for the other.
    EXPECT_EQ(controlsKeysText(font(), defaults.of(Action::WindStep),
                               controlsKeyRoom(font(), actionLabel(Action::WindStep))),
              "Shift izq. / ...");
}

TEST_F(ShippedTitleLayout, ANameTooLongForItsRoomIsCutToFit) {
    const KeyList key = {SDL_SCANCODE_LSHIFT};
    const struct {
        int room;
        std::string shown;
    } cases[] = {
        {textWidth(font(), "Shift izq."), "Shift izq."},
        {textWidth(font(), "Shift izq.") - 1, "Shift iz..."},
        {textWidth(font(), "S..."), "S..."},
        {textWidth(font(), "..."), "..."},
        {1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(controlsKeysText(font(), key, c.room), c.shown) << c.room;
        EXPECT_LE(textWidth(font(), c.shown), c.room);
    }
}

TEST_F(ShippedTitleLayout, TheFooterHintClearsTheVersionLabel) {
    const std::string version = "v" VELMORIA_VERSION;
    const SDL_FRect versionBox = titleVersionBox(font(), version);
    EXPECT_LE(versionBox.x + versionBox.w, kTitleViewWidth);
    EXPECT_LE(versionBox.y + versionBox.h, 180.0f);
    for (const char* hint : {"Aceptar: cambiar la tecla - El mando no cambia", "Esc cancela"}) {
        const SDL_FRect hintBox = controlsHintBox(font(), hint, version);
        EXPECT_FALSE(SDL_HasRectIntersectionFloat(&hintBox, &versionBox)) << hint;
        EXPECT_LT(hintBox.x + hintBox.w, versionBox.x) << hint;
        EXPECT_GE(hintBox.x, 0.0f) << hint;
        EXPECT_EQ(hintBox.w, static_cast<float>(textWidth(font(), hint)) + 1.0f) << "measured by the font";
    }
}

} // namespace
} // namespace velmor
