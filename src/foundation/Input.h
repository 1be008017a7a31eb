#pragma once
// The per-step state of the 24 actions, built from SDL events, the keyboard
// state and one gamepad, plus what text-entry screens need. Each pending
// member collects events as they arrive; its plain twin holds exactly one
// step's worth, taken over when the step starts.
#include "foundation/KeyBindings.h"

#include <SDL3/SDL.h>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmor {

// The action record plus what the devices and the text-entry screens add.
struct Input : ActionState {
    SDL_Gamepad* gamepad = nullptr;
    float mouseX = -1.0f;
    float mouseY = -1.0f;
    bool pendingMouseMoved = false;
    bool pendingMouseClicked = false;
    bool mouseMoved = false;
    bool mouseClicked = false;
    std::string pendingText;
    std::string text;
    KeyBindings bindings = KeyBindings::defaults();
    SDL_Scancode pendingKey = SDL_SCANCODE_UNKNOWN;
    SDL_Scancode lastKey = SDL_SCANCODE_UNKNOWN;
    std::int32_t pendingBackspaces = 0;
    std::int32_t backspaces = 0;

    Input() = default;

    // Mouse events must already be in render (logical) coordinates.
    void handleEvent(const SDL_Event& event);

    // Starts a step from SDL's keyboard state and the open gamepad.
    void update();
    // The same from a given keyboard state indexed by scancode; keys beyond
    // its end read as up. update() is this with SDL_GetKeyboardState.
    void updateFrom(std::span<const bool> keyboard);

    // Starts a step with exactly these actions held; no device is read.
    void simulate(const ActionFlags& actions);
    void simulateTyping(std::string_view typed, std::int32_t count);
    void simulateClick(float x, float y);

    void shutdown();
};

} // namespace velmor
