/*
 * Feeds Input with SDL events, keyboard states, simulated actions and a virtual gamepad, and
 * checks what each step exposes. Typed text and clicks gathered between steps appear with the next
 * update(), updateFrom() or simulate() and last for that step, while the mouse position stays
 * until it changes. Each step also moves held into previous, so that a press or release can be
 * told from a key kept down. The helpers at the top build flags, key states and events; the
 * InputGamepad fixture adds real SDL device handling.
 */
#include "foundation/Input.h"

#include <SDL3/SDL.h>
#include <climits>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace velmor {
namespace {

// Actions that are not listed stay false, so comparing with the result also proves that nothing
// else is held. An empty list gives all false.
ActionFlags flagsOf(std::initializer_list<Action> actions) {
    ActionFlags flags{};
    for (Action a : actions) flags[static_cast<std::size_t>(a)] = true;
    return flags;
}

// Lists the indices of the set flags, so a failed comparison shows which actions differ: flags 0
// and 3 give "0 3 ", and no flags give "none".
std::string describe(const ActionFlags& flags) {
    std::string text;
    for (std::size_t i = 0; i < kActionCount; ++i)
        if (flags[i]) text += std::to_string(i) + " ";
    return text.empty() ? "none" : text;
}

// A keyboard state with just these keys down.
struct Keyboard {
    // Indexed by scancode and sized for the whole range, so any real key fits.
    bool storage[SDL_SCANCODE_COUNT] = {};

    explicit Keyboard(std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode k : keys) storage[k] = true;
    }
    // The span points into this object. A temporary Keyboard lasts until the end of the full
    // expression, which covers the updateFrom() call it is passed to; do not keep the span beyond
    // that.
    std::span<const bool> span() const { return {storage, SDL_SCANCODE_COUNT}; }
};

// repeat marks the presses that a held key generates, which Input treats differently from the
// first one.
SDL_Event keyDown(SDL_Scancode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.scancode = key;
    e.key.down = true;
    e.key.repeat = repeat;
    return e;
}

SDL_Event keyUp(SDL_Scancode key) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_UP;
    e.key.scancode = key;
    return e;
}

// Stores just the pointer, so the text must outlive the handling of the event. The callers pass
// literals.
SDL_Event textInput(const char* text) {
    SDL_Event e{};
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.text = text;
    return e;
}

SDL_Event mouseMotion(float x, float y) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The type and the down flag are set from the same argument, so they cannot contradict each other.
SDL_Event mouseButton(Uint8 button, float x, float y, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.down = down;
    return e;
}

TEST(Input, StartsWithTheDocumentedDefaults) {
    const Input input;
    EXPECT_EQ(input.held, ActionFlags{});
    EXPECT_EQ(input.previous, ActionFlags{});
    EXPECT_EQ(input.gamepad, nullptr);
    EXPECT_EQ(input.mouseX, -1.0f);
    EXPECT_EQ(input.mouseY, -1.0f);
    EXPECT_EQ(input.bindings, KeyBindings::defaults());
    EXPECT_EQ(input.lastKey, SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(input.backspaces, 0);
    EXPECT_TRUE(input.text.empty());
}

TEST(Input, KeyboardStateDrivesBoundAndFixedActions) {
    struct Case {
        // An initializer_list does not own its elements. The arrays behind these rows last as long
        // as cases because they are initialised in place; assigning a braced list to keys later
        // would leave it dangling.
        std::initializer_list<SDL_Scancode> keys;
        ActionFlags expected;
    };
    // One key may feed several actions: J is both Sword and Accept. The menu actions have keys of
    // their own, so the Up arrow gives Up and MenuUp while W gives Up alone. The last row holds
    // keys that no action uses.
    const Case cases[] = {
        {{}, flagsOf({})},
        {{SDL_SCANCODE_J}, flagsOf({Action::Sword, Action::Accept})},
        {{SDL_SCANCODE_SPACE}, flagsOf({Action::Jump, Action::Accept})},
        {{SDL_SCANCODE_RETURN}, flagsOf({Action::Accept, Action::MenuSelect})},
        {{SDL_SCANCODE_KP_ENTER}, flagsOf({Action::Accept, Action::MenuSelect})},
        {{SDL_SCANCODE_ESCAPE}, flagsOf({Action::Back, Action::Leave})},
        {{SDL_SCANCODE_UP}, flagsOf({Action::Up, Action::MenuUp})},
        {{SDL_SCANCODE_W}, flagsOf({Action::Up})},
        {{SDL_SCANCODE_DOWN}, flagsOf({Action::Down, Action::MenuDown})},
        {{SDL_SCANCODE_TAB}, flagsOf({Action::ToggleInventory, Action::MenuDown})},
        {{SDL_SCANCODE_A, SDL_SCANCODE_RIGHT}, flagsOf({Action::Left, Action::Right})},
        {{SDL_SCANCODE_RSHIFT}, flagsOf({Action::WindStep})},
        {{SDL_SCANCODE_K, SDL_SCANCODE_L}, flagsOf({Action::Bow, Action::Gust})},
        {{SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3},
         flagsOf({Action::Potion1, Action::Potion2, Action::Potion3})},
        {{SDL_SCANCODE_U, SDL_SCANCODE_I, SDL_SCANCODE_O},
         flagsOf({Action::Spell1, Action::Spell2, Action::Block})},
        {{SDL_SCANCODE_Z, SDL_SCANCODE_F1}, flagsOf({})},
    };
    for (const Case& c : cases) {
        // A fresh Input for each row, so no bindings or held keys carry over.
        Input input;
        const Keyboard keyboard(c.keys);
        input.updateFrom(keyboard.span());
        EXPECT_EQ(describe(input.held), describe(c.expected)) << "keys: " << c.keys.size();
    }
}

TEST(Input, AcceptFollowsTheCurrentJumpAndSwordKeys) {
    Input input;
    // Rebinding swaps when the key is taken: Bow had K and takes J from Sword, so Sword receives
    // K. Accept has to move along with it, which the next two steps check.
    input.bindings.rebind(Action::Bow, SDL_SCANCODE_J); // Sword gets K
    input.updateFrom(Keyboard({SDL_SCANCODE_J}).span());
    EXPECT_EQ(describe(input.held), describe(flagsOf({Action::Bow})));
    input.updateFrom(Keyboard({SDL_SCANCODE_K}).span());
    EXPECT_EQ(describe(input.held), describe(flagsOf({Action::Sword, Action::Accept})));

    input.bindings.of(Action::Gust).clear(); // an empty list is never held
    input.updateFrom(Keyboard({SDL_SCANCODE_L}).span());
    EXPECT_EQ(describe(input.held), "none");
}

TEST(Input, KeysBeyondAShortKeyboardStateReadAsUp) {
    Input input;
    // The state ends right after A, so the index of the Right arrow lies outside it. That key must
    // read as up instead of being read past the end, and the search must still go on to A, the
    // second key in the list.
    bool state[SDL_SCANCODE_A + 1] = {};
    state[SDL_SCANCODE_A] = true;
    input.bindings.of(Action::Right) = {SDL_SCANCODE_RIGHT, SDL_SCANCODE_A};
    input.updateFrom(std::span<const bool>(state));
    // Left shows too, because writing the list through of() does not take A away from its old
    // action as rebind() would.
    EXPECT_EQ(describe(input.held), describe(flagsOf({Action::Left, Action::Right})));
    input.updateFrom({});
    EXPECT_EQ(describe(input.held), "none");
}

TEST(Input, PreviousHoldsTheStepBeforeForEdgeDetection) {
    Input input;
    const std::size_t jump = static_cast<std::size_t>(Action::Jump);
    const std::initializer_list<SDL_Scancode> steps[] = {{SDL_SCANCODE_SPACE}, {SDL_SCANCODE_SPACE}, {}};
    // Step 0 is the press (held, not previous), step 1 is the key kept down, and step 2 is the
    // release (previous, not held).
    const std::pair<bool, bool> expected[] = {{true, false}, {true, true}, {false, true}}; // held, previous
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        input.updateFrom(Keyboard(steps[i]).span());
        EXPECT_EQ(input.held[jump], expected[i].first) << "step " << i;
        EXPECT_EQ(input.previous[jump], expected[i].second) << "step " << i;
    }
}

TEST(Input, KeyEventsBetweenStepsGiveLastKeyButNotHeld) {
    Input input;
    // A tap that starts and ends between two steps is missing from the keyboard state, so held
    // cannot show it; lastKey comes from the event and still does.
    input.handleEvent(keyDown(SDL_SCANCODE_J));
    input.handleEvent(keyUp(SDL_SCANCODE_J));
    input.updateFrom({});
    EXPECT_EQ(describe(input.held), "none");
    EXPECT_EQ(input.lastKey, SDL_SCANCODE_J);
    input.updateFrom({});
    EXPECT_EQ(input.lastKey, SDL_SCANCODE_UNKNOWN);

    // The last non-repeated press wins; repeats of an earlier key do not count.
    input.handleEvent(keyDown(SDL_SCANCODE_A));
    input.handleEvent(keyDown(SDL_SCANCODE_B));
    input.handleEvent(keyDown(SDL_SCANCODE_A, true));
    input.updateFrom({});
    EXPECT_EQ(input.lastKey, SDL_SCANCODE_B);
}

TEST(Input, BackspaceCountsRepeatsButLastKeyOnlyTheFirstPress) {
    Input input;
    input.handleEvent(keyDown(SDL_SCANCODE_BACKSPACE));
    for (int i = 0; i < 3; ++i) input.handleEvent(keyDown(SDL_SCANCODE_BACKSPACE, true));
    input.update();
    // One press plus three repeats make 4.
    EXPECT_EQ(input.backspaces, 4);
    EXPECT_EQ(input.lastKey, SDL_SCANCODE_BACKSPACE);

    for (int i = 0; i < 2; ++i) input.handleEvent(keyDown(SDL_SCANCODE_BACKSPACE, true));
    input.update();
    EXPECT_EQ(input.backspaces, 2);
    // This step had repeats only: they count as backspaces but do not name a last key.
    EXPECT_EQ(input.lastKey, SDL_SCANCODE_UNKNOWN);
    input.update();
    EXPECT_EQ(input.backspaces, 0);
}

TEST(Input, TypedTextShowsForExactlyOneStep) {
    Input input;
    input.handleEvent(textInput("ñ"));
    // Text events are joined in order of arrival, so "ñ" and "a1" become "ña1".
    input.handleEvent(textInput("a1"));
    EXPECT_TRUE(input.text.empty());
    input.update();
    EXPECT_EQ(input.text, "ña1");
    // If the pending text were not emptied here, the next step would deliver it a second time.
    EXPECT_TRUE(input.pendingText.empty());
    input.update();
    EXPECT_TRUE(input.text.empty());
}

TEST(Input, MouseKeepsPositionAndReportsMotionAndLeftClicksOnce) {
    Input input;
    input.handleEvent(mouseMotion(10.5f, 20.0f));
    input.update();
    EXPECT_TRUE(input.mouseMoved);
    EXPECT_FALSE(input.mouseClicked);
    EXPECT_EQ(input.mouseX, 10.5f);
    EXPECT_EQ(input.mouseY, 20.0f);

    // Other buttons and releases are ignored, position included.
    input.handleEvent(mouseButton(SDL_BUTTON_RIGHT, 50, 60));
    input.handleEvent(mouseButton(SDL_BUTTON_LEFT, 70, 80, false));
    input.update();
    EXPECT_FALSE(input.mouseMoved);
    EXPECT_FALSE(input.mouseClicked);
    EXPECT_EQ(input.mouseX, 10.5f);
    EXPECT_EQ(input.mouseY, 20.0f);

    input.handleEvent(mouseButton(SDL_BUTTON_LEFT, 300, 170));
    input.update();
    EXPECT_TRUE(input.mouseClicked);
    // A click takes the position from its own event but is not reported as motion.
    EXPECT_FALSE(input.mouseMoved);
    EXPECT_EQ(input.mouseX, 300.0f);
    EXPECT_EQ(input.mouseY, 170.0f);
    input.update();
    EXPECT_FALSE(input.mouseClicked);
    EXPECT_EQ(input.mouseX, 300.0f);
}

TEST(Input, SimulateSetsExactlyTheGivenActions) {
    Input input;
    input.bindings.of(Action::Jump).clear(); // bindings play no part
    const ActionFlags first = flagsOf({Action::Jump, Action::Leave});
    input.simulate(first);
    EXPECT_EQ(input.held, first);
    // previous receives what was held before the call, so the first step still shows nothing
    // there.
    EXPECT_EQ(input.previous, ActionFlags{});
    input.simulate(first);
    EXPECT_EQ(input.held, input.previous);
    input.simulate(ActionFlags{});
    EXPECT_EQ(input.previous, first);
    EXPECT_EQ(input.held, ActionFlags{});
}

TEST(Input, SimulatedClickAndTypingArriveWithTheNextStep) {
    Input input;
    input.simulateClick(160, 165);
    input.simulateTyping("hola", 2);
    EXPECT_FALSE(input.mouseClicked);
    input.simulate(ActionFlags{});
    EXPECT_TRUE(input.mouseClicked);
    // Unlike a real button event, a simulated click counts as motion too.
    EXPECT_TRUE(input.mouseMoved);
    EXPECT_EQ(input.mouseX, 160.0f);
    EXPECT_EQ(input.mouseY, 165.0f);
    EXPECT_EQ(input.text, "hola");
    EXPECT_EQ(input.backspaces, 2);
    input.simulate(ActionFlags{});
    EXPECT_FALSE(input.mouseClicked);
    EXPECT_FALSE(input.mouseMoved);
    EXPECT_TRUE(input.text.empty());
    EXPECT_EQ(input.backspaces, 0);
    EXPECT_EQ(input.mouseX, 160.0f);

    // A script's huge counts saturate instead of overflowing.
    input.simulateTyping("", INT_MAX);
    // The counts add up until a step takes them, so it needs this second call to go past INT_MAX.
    input.simulateTyping("", INT_MAX);
    input.simulate(ActionFlags{});
    EXPECT_EQ(input.backspaces, INT_MAX);
}

// Messages logged while a test runs, through SDL's log.
std::vector<std::string> gLogged;
// Has SDL's calling convention and signature so that it can be installed as the log output. Each
// message is copied into gLogged, which SetUp empties before every gamepad test.
void SDLCALL recordLog(void*, int, SDL_LogPriority, const char* message) {
    gLogged.emplace_back(message);
}

// A virtual gamepad whose buttons and axes the test sets; the events SDL
// raises for it are fed to the Input as the shell would.
class InputGamepad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError();
        // The current log output has to be read before it is replaced, because TearDown puts it
        // back.
        SDL_GetLogOutputFunction(&savedOutput, &savedUserdata);
        SDL_SetLogOutputFunction(recordLog, nullptr);
        // Cleared last, so the tests compare only messages logged from here on.
        gLogged.clear();
    }
    void TearDown() override {
        // Order matters: Input closes its gamepad while the device and SDL still exist, then the
        // devices go, and SDL_Quit comes last.
        input.shutdown();
        for (SDL_JoystickID id : attached) SDL_DetachVirtualJoystick(id);
        SDL_SetLogOutputFunction(savedOutput, savedUserdata);
        SDL_Quit();
    }

    // Creates a virtual gamepad and opens it as a joystick too, since setting its buttons and axes
    // needs that handle. Input learns of the pad through the event SDL queues, so call
    // pumpEvents() afterwards.
    SDL_JoystickID attach(const char* name) {
        SDL_VirtualJoystickDesc desc;
        // Fills in the version and zeroes the rest, so it must come before the fields are set.
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        // With the full set of axes and buttons, the tests can use SDL's gamepad constants
        // directly as joystick indices.
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = name;
        const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
        EXPECT_NE(id, 0u) << SDL_GetError();
        attached.push_back(id);
        SDL_Joystick* joystick = SDL_OpenJoystick(id);
        // Triggers mapped from a full-range axis rest at its bottom.
        SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, SDL_JOYSTICK_AXIS_MIN);
        SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, SDL_JOYSTICK_AXIS_MIN);
        joysticks.push_back(joystick);
        return id;
    }

    // Closes the test's own handle before removing the device, then erases the same index from
    // both vectors. An id that is not attached changes nothing. Input sees the removal once
    // pumpEvents() runs.
    void detach(SDL_JoystickID id) {
        for (std::size_t i = 0; i < attached.size(); ++i) {
            if (attached[i] != id) continue;
            SDL_CloseJoystick(joysticks[i]);
            SDL_DetachVirtualJoystick(id);
            attached.erase(attached.begin() + static_cast<std::ptrdiff_t>(i));
            joysticks.erase(joysticks.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }

    void pumpEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) input.handleEvent(event);
    }

    // Virtual buttons and axes take effect only when SDL updates its devices, so the update must
    // come before Input reads them. Without arguments no key is down, which leaves the pad as the
    // only source.
    void step(std::initializer_list<SDL_Scancode> keys = {}) {
        SDL_UpdateGamepads();
        input.updateFrom(Keyboard(keys).span());
    }

    // The pad attached first among those still present; at least one must be attached.
    SDL_Joystick* pad() { return joysticks.front(); }

    Input input;
    // attached[i] and joysticks[i] belong to the same device, so both must grow and shrink
    // together.
    std::vector<SDL_JoystickID> attached;
    std::vector<SDL_Joystick*> joysticks;
    SDL_LogOutputFunction savedOutput = nullptr;
    void* savedUserdata = nullptr;
};

TEST_F(InputGamepad, AddedEventOpensThePadAndButtonsFeedTheirActions) {
    attach("Mando de prueba");
    pumpEvents();
    ASSERT_NE(input.gamepad, nullptr);
    // Comparing the whole list also proves that the pad was announced just once.
    EXPECT_EQ(gLogged, std::vector<std::string>{"Mando conectado: Mando de prueba"});

    struct Case {
        SDL_GamepadButton button;
        ActionFlags expected;
    };
    const Case cases[] = {
        {SDL_GAMEPAD_BUTTON_DPAD_LEFT, flagsOf({Action::Left})},
        {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, flagsOf({Action::Right})},
        {SDL_GAMEPAD_BUTTON_DPAD_UP, flagsOf({Action::Up, Action::MenuUp})},
        {SDL_GAMEPAD_BUTTON_DPAD_DOWN, flagsOf({Action::Down, Action::MenuDown})},
        {SDL_GAMEPAD_BUTTON_SOUTH, flagsOf({Action::Jump, Action::Accept})},
        {SDL_GAMEPAD_BUTTON_WEST, flagsOf({Action::Sword})},
        {SDL_GAMEPAD_BUTTON_NORTH, flagsOf({Action::Bow})},
        {SDL_GAMEPAD_BUTTON_EAST, flagsOf({Action::Gust, Action::Back})},
        {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, flagsOf({Action::NextPotion})},
        {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, flagsOf({Action::DrinkPotion})},
        {SDL_GAMEPAD_BUTTON_BACK, flagsOf({Action::ToggleInventory})},
        {SDL_GAMEPAD_BUTTON_START, flagsOf({Action::Leave, Action::MenuSelect})},
        {SDL_GAMEPAD_BUTTON_LEFT_STICK, flagsOf({Action::Spell2})},
        {SDL_GAMEPAD_BUTTON_RIGHT_STICK, flagsOf({Action::Block})},
        {SDL_GAMEPAD_BUTTON_GUIDE, flagsOf({})},
    };
    for (const Case& c : cases) {
        SDL_SetJoystickVirtualButton(pad(), c.button, true);
        step();
        EXPECT_EQ(describe(input.held), describe(c.expected)) << "button " << c.button;
        SDL_SetJoystickVirtualButton(pad(), c.button, false);
        // The step after the release shows that the action ends with the button, and leaves
        // nothing held for the next row.
        step();
        EXPECT_EQ(describe(input.held), "none") << "button " << c.button;
    }
}

TEST_F(InputGamepad, SticksAndTriggersCountOnlyStrictlyBeyondTheThreshold) {
    attach("Mando");
    pumpEvents();
    ASSERT_NE(input.gamepad, nullptr);

    struct Case {
        SDL_GamepadAxis axis;
        Sint16 value;
        ActionFlags expected;
    };
    // 16000 is still at rest and 16001 counts, on either side of zero. The right stick feeds no
    // action even at its extremes.
    const Case cases[] = {
        {SDL_GAMEPAD_AXIS_LEFTX, -16000, flagsOf({})},
        {SDL_GAMEPAD_AXIS_LEFTX, -16001, flagsOf({Action::Left})},
        {SDL_GAMEPAD_AXIS_LEFTX, 16000, flagsOf({})},
        {SDL_GAMEPAD_AXIS_LEFTX, 16001, flagsOf({Action::Right})},
        {SDL_GAMEPAD_AXIS_LEFTY, -16001, flagsOf({Action::Up})}, // stick up does not move menus
        {SDL_GAMEPAD_AXIS_LEFTY, 32767, flagsOf({Action::Down})},
        {SDL_GAMEPAD_AXIS_RIGHTX, 32767, flagsOf({})},
        {SDL_GAMEPAD_AXIS_RIGHTY, -32768, flagsOf({})},
    };
    for (const Case& c : cases) {
        SDL_SetJoystickVirtualAxis(pad(), c.axis, c.value);
        step();
        EXPECT_EQ(describe(input.held), describe(c.expected)) << "axis " << c.axis << " = " << c.value;
        // Takes effect with the step of the next row, so an axis moved here does not add its
        // action there.
        SDL_SetJoystickVirtualAxis(pad(), c.axis, 0);
    }

    // Triggers: find the raw positions that the pad reports as 16000 and 16001.
    const std::pair<SDL_GamepadAxis, Action> triggers[] = {{SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, Action::WindStep},
                                                           {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, Action::Spell1}};
    for (const auto& [axis, action] : triggers) {
        bool sawAt = false, sawAbove = false;
        // A trigger's full raw range is squeezed into 0 to 32767, so the reported value is roughly
        // (raw + 32768) / 2 and 16000 lies near raw -768. Scanning a range around it avoids
        // relying on SDL's exact rounding.
        for (int raw = -2000; raw <= 2000; ++raw) {
            SDL_SetJoystickVirtualAxis(pad(), axis, static_cast<Sint16>(raw));
            step();
            // Read after step(), so it is the same value that Input has just seen.
            const Sint16 reported = SDL_GetGamepadAxis(input.gamepad, axis);
            if (reported == 16000) {
                sawAt = true;
                EXPECT_EQ(describe(input.held), "none") << "trigger " << axis;
            } else if (reported == 16001) {
                sawAbove = true;
                EXPECT_EQ(describe(input.held), describe(flagsOf({action}))) << "trigger " << axis;
            }
        }
        // Without this check the test would pass without comparing anything if the scan missed
        // either value.
        EXPECT_TRUE(sawAt && sawAbove) << "trigger " << axis;
        // The scan ends at raw 2000, well beyond the threshold; left there, this trigger's action
        // would also be held during the next scan.
        SDL_SetJoystickVirtualAxis(pad(), axis, SDL_JOYSTICK_AXIS_MIN);
    }
}

TEST_F(InputGamepad, PadOnlyAddsToTheKeyboard) {
    attach("Mando");
    pumpEvents();
    SDL_SetJoystickVirtualButton(pad(), SDL_GAMEPAD_BUTTON_WEST, true);
    step({SDL_SCANCODE_A});
    // West feeds Sword only; Accept comes from South or from the Sword keys.
    EXPECT_EQ(describe(input.held), describe(flagsOf({Action::Left, Action::Sword})));
    // West is released first, so that Sword and Accept can come only from the J key.
    SDL_SetJoystickVirtualButton(pad(), SDL_GAMEPAD_BUTTON_WEST, false);
    step({SDL_SCANCODE_J});
    EXPECT_EQ(describe(input.held), describe(flagsOf({Action::Sword, Action::Accept})));
}

TEST_F(InputGamepad, OnlyTheFirstPadIsOpenedAndOnlyItsRemovalClosesIt) {
    const SDL_JoystickID first = attach("Primero");
    pumpEvents();
    ASSERT_NE(input.gamepad, nullptr);
    // Kept for comparing, as a pad that was closed and replaced by another would also be non-null.
    SDL_Gamepad* opened = input.gamepad;
    const SDL_JoystickID second = attach("Segundo");
    pumpEvents();
    EXPECT_EQ(input.gamepad, opened);

    // The second pad goes while the first is open: a removal event has to be matched by id, or it
    // would close the wrong pad.
    detach(second);
    pumpEvents();
    EXPECT_EQ(input.gamepad, opened);

    detach(first);
    pumpEvents();
    EXPECT_EQ(input.gamepad, nullptr);
    // The second pad leaves no trace in the log, neither when it arrives nor when it goes.
    EXPECT_EQ(gLogged, (std::vector<std::string>{"Mando conectado: Primero", "Mando desconectado"}));

    // With no pad open, reading a step touches no gamepad.
    step({SDL_SCANCODE_SPACE});
    EXPECT_EQ(describe(input.held), describe(flagsOf({Action::Jump, Action::Accept})));
}

TEST_F(InputGamepad, ShutdownClosesThePadAndIsHarmlessTwice) {
    attach("Mando");
    pumpEvents();
    ASSERT_NE(input.gamepad, nullptr);
    input.shutdown();
    EXPECT_EQ(input.gamepad, nullptr);
    // TearDown calls shutdown() once more, so every gamepad test relies on repeated calls doing
    // nothing.
    input.shutdown();
    EXPECT_EQ(input.gamepad, nullptr);
}

} // namespace
} // namespace velmor
