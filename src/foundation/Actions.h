#pragma once
// The 24 actions the game reads, and one step's record of them. The
// simulation sees input only through this record; where the flags come from
// (keyboard, gamepad, a script, a test) is decided above it.
#include <array>
#include <cstddef>

namespace velmor {

enum class Action : std::size_t {
    Left,
    Right,
    Up,
    Down,
    Jump,
    Sword,
    Bow,
    Gust,
    WindStep,
    Potion1,
    Potion2,
    Potion3,
    NextPotion,
    DrinkPotion,
    ToggleInventory,
    Accept,
    Back,
    Leave,
    MenuSelect,
    MenuUp,
    MenuDown,
    Spell1,
    Spell2,
    Block,
};

inline constexpr std::size_t kActionCount = 24;

using ActionFlags = std::array<bool, kActionCount>;

// The actions held in this step and in the one before. A press is an action
// held now and not in the previous step.
struct ActionState {
    ActionFlags held{};
    ActionFlags previous{};

    bool isHeld(Action action) const { return held[static_cast<std::size_t>(action)]; }
    bool pressed(Action action) const {
        const auto index = static_cast<std::size_t>(action);
        return held[index] && !previous[index];
    }

    // Starts a step with exactly these actions held.
    void advance(const ActionFlags& now) {
        previous = held;
        held = now;
    }
};

} // namespace velmor
