#pragma once
// The keyboard keys bound to the 16 actions that the player may rebind.
// Keys are scancodes, so a binding names a key position whatever the
// keyboard layout.
#include "foundation/Actions.h"

#include <SDL3/SDL.h>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// The rebindable actions in the order of the settings file and the controls page.
inline constexpr std::array<Action, 16> kRebindable = {
    Action::Left,   Action::Right,   Action::Up,      Action::Down,     Action::Jump,
    Action::Sword,  Action::Bow,     Action::Gust,    Action::WindStep, Action::Spell1,
    Action::Spell2, Action::Potion1, Action::Potion2, Action::Potion3,  Action::ToggleInventory,
    Action::Block,
};

using KeyList = std::vector<SDL_Scancode>;

struct KeyBindings {
    // Indexed by Action; the lists of the eight fixed actions stay empty.
    std::array<KeyList, kActionCount> keys;

    static KeyBindings defaults();

    // Gives the action exactly this key. An action that held the key loses it
    // and receives the action's previous keys instead, so binding a taken key swaps.
    void rebind(Action action, SDL_Scancode key);

    const KeyList& of(Action action) const { return keys[static_cast<std::size_t>(action)]; }
    KeyList& of(Action action) { return keys[static_cast<std::size_t>(action)]; }

    bool operator==(const KeyBindings&) const = default;
};

// Spanish menu label and settings key of a rebindable action; "" for the others.
const char* actionLabel(Action action);
const char* actionSettingsKey(Action action);

// Display name of one key, and of a list (" / " between keys, "-" when empty).
std::string keyLabel(SDL_Scancode key);
std::string keysLabel(const KeyList& keys);

// The settings-file form of a list: SDL key names joined by ", ".
std::string keysToText(const KeyList& keys);

// Reads the settings-file form. On failure (an unknown name, or no name at all)
// returns false and leaves out untouched.
bool keysFromText(std::string_view text, KeyList& out);

// Whether a key, once bound, survives the settings file: written with
// keysToText, read back by the key-value reader and keysFromText. Keys
// without an SDL name, those whose name holds the list separator "," or the
// comment mark "#", and those whose name resolves to another key do not; the
// rebinding screen should not accept them.
bool keyStorable(SDL_Scancode key);

} // namespace velmor
