/*
 * Turns device events and key states into one step's record of held actions. handleEvent runs as
 * events arrive and stores clicks, text and keys in the pending members; update, or simulate for
 * scripted input, then starts a step, moves held into previous and hands over what is pending.
 * simulateTyping and simulateClick feed the same pending members, so they take effect at the next
 * step start. The gamepad is opened and closed by events, and shutdown closes one that is still
 * open.
 */
#include "foundation/Input.h"

#include <algorithm>
#include <cstdint>

namespace velmor {
namespace {

// Stick and trigger positions must lie strictly beyond this to count.
constexpr Sint16 kAxisThreshold = 16000;

// Hands over the collected input and empties the collectors, so a click or typed letter is seen in
// exactly one step. Both ways of starting a step call it; without the resets one click would
// repeat in every later step.
void takeOverPending(Input& input) {
    input.mouseMoved = input.pendingMouseMoved;
    input.mouseClicked = input.pendingMouseClicked;
    input.pendingMouseMoved = false;
    input.pendingMouseClicked = false;
    input.text = std::move(input.pendingText);
    // A moved-from string has unspecified content, so it is cleared explicitly.
    input.pendingText.clear();
    input.backspaces = input.pendingBackspaces;
    input.pendingBackspaces = 0;
    input.lastKey = input.pendingKey;
    input.pendingKey = SDL_SCANCODE_UNKNOWN;
}

bool& flag(ActionFlags& flags, Action action) {
    return flags[static_cast<std::size_t>(action)];
}

struct PadButton {
    Action action;
    SDL_GamepadButton button;
};

// Buttons ORed into the actions; one button may feed several actions.
constexpr PadButton kPadButtons[] = {
    {Action::Left, SDL_GAMEPAD_BUTTON_DPAD_LEFT},
    {Action::Right, SDL_GAMEPAD_BUTTON_DPAD_RIGHT},
    {Action::Up, SDL_GAMEPAD_BUTTON_DPAD_UP},
    {Action::Down, SDL_GAMEPAD_BUTTON_DPAD_DOWN},
    {Action::Jump, SDL_GAMEPAD_BUTTON_SOUTH},
    {Action::Accept, SDL_GAMEPAD_BUTTON_SOUTH},
    {Action::Sword, SDL_GAMEPAD_BUTTON_WEST},
    {Action::Bow, SDL_GAMEPAD_BUTTON_NORTH},
    {Action::Gust, SDL_GAMEPAD_BUTTON_EAST},
    {Action::Back, SDL_GAMEPAD_BUTTON_EAST},
    {Action::NextPotion, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER},
    {Action::DrinkPotion, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER},
    {Action::ToggleInventory, SDL_GAMEPAD_BUTTON_BACK},
    {Action::Leave, SDL_GAMEPAD_BUTTON_START},
    {Action::MenuSelect, SDL_GAMEPAD_BUTTON_START},
    {Action::Spell2, SDL_GAMEPAD_BUTTON_LEFT_STICK},
    {Action::Block, SDL_GAMEPAD_BUTTON_RIGHT_STICK},
    {Action::MenuUp, SDL_GAMEPAD_BUTTON_DPAD_UP},
    {Action::MenuDown, SDL_GAMEPAD_BUTTON_DPAD_DOWN},
};

// Only sets flags and never clears them, so a key held on the keyboard survives an idle pad. It
// must therefore run after the keyboard has written every flag.
void addGamepad(SDL_Gamepad* pad, ActionFlags& held) {
    for (const PadButton& entry : kPadButtons)
        if (SDL_GetGamepadButton(pad, entry.button)) flag(held, entry.action) = true;
    const Sint16 x = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTX);
    const Sint16 y = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTY);
    // -16000 is still neutral and -16001 counts as left; SDL's vertical axis is negative upwards.
    if (x < -kAxisThreshold) flag(held, Action::Left) = true;
    if (x > kAxisThreshold) flag(held, Action::Right) = true;
    if (y < -kAxisThreshold) flag(held, Action::Up) = true;
    if (y > kAxisThreshold) flag(held, Action::Down) = true;
    if (SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) > kAxisThreshold)
        flag(held, Action::WindStep) = true;
    if (SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER) > kAxisThreshold)
        flag(held, Action::Spell1) = true;
}

} // namespace

void Input::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_EVENT_MOUSE_MOTION:
        mouseX = event.motion.x;
        mouseY = event.motion.y;
        pendingMouseMoved = true;
        break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        mouseX = event.button.x;
        mouseY = event.button.y;
        pendingMouseClicked = true;
        break;
    case SDL_EVENT_TEXT_INPUT:
        if (event.text.text) pendingText += event.text.text;
        break;
    case SDL_EVENT_KEY_DOWN:
        // Auto-repeat counts here, so holding the key goes on adding backspaces, while pendingKey
        // below takes only fresh presses and keeps the last one of the step.
        if (event.key.scancode == SDL_SCANCODE_BACKSPACE && pendingBackspaces < INT32_MAX)
            ++pendingBackspaces;
        if (!event.key.repeat) pendingKey = event.key.scancode;
        break;
    case SDL_EVENT_GAMEPAD_ADDED:
        // One pad at a time: while one is open, further ones are ignored.
        if (gamepad) break;
        gamepad = SDL_OpenGamepad(event.gdevice.which);
        if (gamepad) {
            const char* name = SDL_GetGamepadName(gamepad);
            SDL_Log("Mando conectado: %s", name ? name : "");
        }
        break;
    case SDL_EVENT_GAMEPAD_REMOVED:
        if (gamepad && SDL_GetGamepadID(gamepad) == event.gdevice.which) {
            SDL_CloseGamepad(gamepad);
            gamepad = nullptr;
            SDL_Log("Mando desconectado");
        }
        break;
    default:
        break;
    }
}

void Input::update() {
    int count = 0;
    const bool* state = SDL_GetKeyboardState(&count);
    updateFrom(state ? std::span<const bool>(state, static_cast<std::size_t>(count))
                     : std::span<const bool>());
}

void Input::updateFrom(std::span<const bool> keyboard) {
    // Must come before held is rewritten, or pressed() would compare the step with itself.
    previous = held;
    takeOverPending(*this);

    const auto down = [&](SDL_Scancode key) {
        const auto index = static_cast<std::size_t>(key);
        return index < keyboard.size() && keyboard[index];
    };
    const auto anyDown = [&](const KeyList& keys) {
        for (SDL_Scancode key : keys)
            if (down(key)) return true;
        return false;
    };

    for (Action action : kRebindable) flag(held, action) = anyDown(bindings.of(action));

    const bool enter = down(SDL_SCANCODE_RETURN) || down(SDL_SCANCODE_KP_ENTER);
    const bool escape = down(SDL_SCANCODE_ESCAPE);
    // These two have no key; they are cleared so that a pad button from the last step does not
    // stay held.
    flag(held, Action::NextPotion) = false;
    flag(held, Action::DrinkPotion) = false;
    // Accept follows the bindings of Jump and Sword, so rebinding either also changes which keys
    // accept.
    flag(held, Action::Accept) =
        enter || anyDown(bindings.of(Action::Jump)) || anyDown(bindings.of(Action::Sword));
    flag(held, Action::Back) = escape;
    flag(held, Action::Leave) = escape;
    flag(held, Action::MenuSelect) = enter;
    flag(held, Action::MenuUp) = down(SDL_SCANCODE_UP);
    flag(held, Action::MenuDown) = down(SDL_SCANCODE_DOWN) || down(SDL_SCANCODE_TAB);

    if (gamepad) addGamepad(gamepad, held);
}

void Input::simulate(const ActionFlags& actions) {
    advance(actions);
    takeOverPending(*this);
}

void Input::simulateTyping(std::string_view typed, std::int32_t count) {
    pendingText += typed;
    // Saturate: a script's count must not overflow the sum.
    const std::int64_t sum = std::int64_t{pendingBackspaces} + count;
    // With 2147483647 pending, a count of 5 leaves 2147483647.
    pendingBackspaces = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

void Input::simulateClick(float x, float y) {
    mouseX = x;
    mouseY = y;
    pendingMouseMoved = true;
    pendingMouseClicked = true;
}

void Input::shutdown() {
    if (!gamepad) return;
    SDL_CloseGamepad(gamepad);
    // With the pointer nulled, a second call does nothing.
    gamepad = nullptr;
}

} // namespace velmor
