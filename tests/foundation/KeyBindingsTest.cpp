/*
 * Checks how game actions map to keyboard keys: the factory keys, the names shown on screen, the
 * text form for settings, and what happens when an action gets a new key. A table of rows in enum
 * order is compared with the defaults and the name lookups. The rebinding tests start from those
 * defaults and look at other actions as well as the changed one, because a rebind can move keys
 * between two of them. The text tests cover labels, writing, parsing and the round trip from list
 * to text and back.
 */
#include "foundation/KeyBindings.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace velmor {
namespace {

// Expected data for one action. An empty label together with an empty settings key marks an action
// that is not rebindable, and such rows have no factory keys either.
struct ActionRow {
    Action action;
    const char* label;
    const char* settingsKey;
    KeyList factory;
};

// Rows must follow the numeric order of Action, because the first test uses a row's index both as
// the enum value and as the index into keys. An action added in the middle of the enum needs its
// row at the same place here.
const ActionRow kActionRows[] = {
    {Action::Left, "Izquierda", "tecla_izquierda", {SDL_SCANCODE_A, SDL_SCANCODE_LEFT}},
    {Action::Right, "Derecha", "tecla_derecha", {SDL_SCANCODE_D, SDL_SCANCODE_RIGHT}},
    {Action::Up, "Arriba", "tecla_arriba", {SDL_SCANCODE_W, SDL_SCANCODE_UP}},
    {Action::Down, "Abajo", "tecla_abajo", {SDL_SCANCODE_S, SDL_SCANCODE_DOWN}},
    {Action::Jump, "Saltar", "tecla_saltar", {SDL_SCANCODE_SPACE}},
    {Action::Sword, "Espada", "tecla_espada", {SDL_SCANCODE_J}},
    {Action::Bow, "Arco", "tecla_arco", {SDL_SCANCODE_K}},
    {Action::Gust, "Ráfaga", "tecla_rafaga", {SDL_SCANCODE_L}},
    {Action::WindStep, "Paso del Viento", "tecla_paso", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}},
    {Action::Potion1, "Poción 1", "tecla_pocion1", {SDL_SCANCODE_1}},
    {Action::Potion2, "Poción 2", "tecla_pocion2", {SDL_SCANCODE_2}},
    {Action::Potion3, "Poción 3", "tecla_pocion3", {SDL_SCANCODE_3}},
    {Action::NextPotion, "", "", {}},
    {Action::DrinkPotion, "", "", {}},
    {Action::ToggleInventory, "Inventario", "tecla_inventario", {SDL_SCANCODE_TAB}},
    {Action::Accept, "", "", {}},
    {Action::Back, "", "", {}},
    {Action::Leave, "", "", {}},
    {Action::MenuSelect, "", "", {}},
    {Action::MenuUp, "", "", {}},
    {Action::MenuDown, "", "", {}},
    {Action::Spell1, "Hechizo 1", "tecla_hechizo1", {SDL_SCANCODE_U}},
    {Action::Spell2, "Hechizo 2", "tecla_hechizo2", {SDL_SCANCODE_I}},
    {Action::Block, "Bloquear", "tecla_bloquear", {SDL_SCANCODE_O}},
};

TEST(KeyBindings, EveryActionHasItsNumberLabelSettingsKeyAndFactoryKeys) {
    const KeyBindings defaults = KeyBindings::defaults();
    // This has to stop the test on a mismatch: the loop below runs up to kActionCount and would
    // read past the table if it had fewer rows.
    ASSERT_EQ(std::size(kActionRows), kActionCount);
    for (std::size_t i = 0; i < kActionCount; ++i) {
        const ActionRow& row = kActionRows[i];
        SCOPED_TRACE(i);
        // Ties each enum value to its position, so Left must be 0 and Block 23, the last of the 24
        // rows.
        EXPECT_EQ(static_cast<std::size_t>(row.action), i);
        EXPECT_STREQ(actionLabel(row.action), row.label);
        EXPECT_STREQ(actionSettingsKey(row.action), row.settingsKey);
        EXPECT_EQ(defaults.keys[i], row.factory);
    }
    // Values outside the enum give empty text. 24 is the first one past the last row, and 1000 is
    // far beyond it.
    EXPECT_STREQ(actionLabel(static_cast<Action>(24)), "");
    EXPECT_STREQ(actionSettingsKey(static_cast<Action>(1000)), "");
}

TEST(KeyBindings, RebindableOrderPutsSpellsBeforePotions) {
    // The order differs from the enum: Spell1 and Spell2 have the values 21 and 22 but stand ahead
    // of Potion1, which is 9. The 16 actions here are the ones with a label in kActionRows.
    const std::vector<Action> expected = {
        Action::Left,   Action::Right,   Action::Up,      Action::Down,     Action::Jump,
        Action::Sword,  Action::Bow,     Action::Gust,    Action::WindStep, Action::Spell1,
        Action::Spell2, Action::Potion1, Action::Potion2, Action::Potion3,  Action::ToggleInventory,
        Action::Block};
    EXPECT_EQ(std::vector<Action>(kRebindable.begin(), kRebindable.end()), expected);
    for (Action action : kRebindable) EXPECT_STRNE(actionLabel(action), "");
}

// No key may drive two rebindable actions, and none may be left without a key.
void expectSoundBindings(const KeyBindings& bindings) {
    // One set spans all the actions, so a key listed twice inside a single action fails just like
    // a key shared by two: insert returns false in second for a key it already holds.
    std::set<SDL_Scancode> seen;
    for (Action action : kRebindable) {
        const KeyList& keys = bindings.of(action);
        EXPECT_FALSE(keys.empty()) << actionLabel(action);
        for (SDL_Scancode key : keys) EXPECT_TRUE(seen.insert(key).second) << SDL_GetScancodeName(key);
    }
}

TEST(KeyBindings, RebindingKeepsEveryActionBoundAndNoKeyShared) {
    KeyBindings bindings = KeyBindings::defaults();
    expectSoundBindings(bindings);
    // Keys already bound as well as free ones, so swaps and plain replacements mix.
    const SDL_Scancode pool[] = {SDL_SCANCODE_A,    SDL_SCANCODE_D,      SDL_SCANCODE_SPACE,
                                 SDL_SCANCODE_J,    SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT,
                                 SDL_SCANCODE_TAB,  SDL_SCANCODE_Z,      SDL_SCANCODE_X,
                                 SDL_SCANCODE_LEFT, SDL_SCANCODE_O,      SDL_SCANCODE_1};
    // A fixed start value makes the sequence identical on each run, so a reported step number can
    // be reproduced.
    std::uint32_t seed = 12345;
    for (int step = 0; step < 500; ++step) {
        // Unsigned arithmetic wraps at 2^32 by definition. The first step yields 87628868: shifted
        // by 8, modulo 16, it picks entry 12, Potion2; shifted by 20, modulo 12, it picks pool
        // entry 11, the 1 key. Potion1 holds that key, so the walk opens with a swap.
        seed = seed * 1664525u + 1013904223u;
        // Action and key come from the higher bits because the lowest bits of this kind of
        // generator repeat in very short cycles.
        const Action action = kRebindable[(seed >> 8) % kRebindable.size()];
        const SDL_Scancode key = pool[(seed >> 20) % std::size(pool)];
        bindings.rebind(action, key);
        // However many keys the action had, a rebind leaves it with exactly the chosen one.
        ASSERT_EQ(bindings.of(action), KeyList{key});
        expectSoundBindings(bindings);
        // Expectation failures do not stop a test by themselves, so this ends the walk at the
        // first bad step and names it, instead of letting the damage repeat in later steps.
        if (::testing::Test::HasFailure()) FAIL() << "after step " << step;
    }
    // Actions without a label start empty and must not pick up keys that a swap hands over.
    for (std::size_t i = 0; i < kActionCount; ++i)
        if (actionLabel(static_cast<Action>(i))[0] == '\0') {
            EXPECT_TRUE(bindings.keys[i].empty());
        }
}

// The previous holder loses only the taken key and gets the old list of the rebound action
// appended. When Left {A, Left} takes D from Right {D, Right}, Right keeps its arrow and then
// receives A and Left, in that order.
TEST(KeyBindings, RebindingATakenKeyHandsOverThePreviousKeys) {
    struct Case {
        const char* name;
        Action action;
        SDL_Scancode key;
        // Lists only the actions that change; the others are expected to keep their factory keys.
        std::vector<std::pair<Action, KeyList>> expected;
    };
    const Case cases[] = {
        {"sword takes space",
         Action::Sword,
         SDL_SCANCODE_SPACE,
         {{Action::Sword, {SDL_SCANCODE_SPACE}}, {Action::Jump, {SDL_SCANCODE_J}}}},
        {"left takes d",
         Action::Left,
         SDL_SCANCODE_D,
         {{Action::Left, {SDL_SCANCODE_D}},
          {Action::Right, {SDL_SCANCODE_RIGHT, SDL_SCANCODE_A, SDL_SCANCODE_LEFT}}}},
        {"free key replaces the list",
         Action::WindStep,
         SDL_SCANCODE_Z,
         {{Action::WindStep, {SDL_SCANCODE_Z}}}},
        {"own key only changes the list",
         Action::Left,
         SDL_SCANCODE_LEFT,
         {{Action::Left, {SDL_SCANCODE_LEFT}}}},
        // Block held O alone; Up gets it and loses W, which Block receives with nothing doubled.
        {"block takes w",
         Action::Block,
         SDL_SCANCODE_W,
         {{Action::Block, {SDL_SCANCODE_W}}, {Action::Up, {SDL_SCANCODE_UP, SDL_SCANCODE_O}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyBindings bindings = KeyBindings::defaults();
        KeyBindings expected = KeyBindings::defaults();
        for (const auto& [action, keys] : c.expected) expected.of(action) = keys;
        bindings.rebind(c.action, c.key);
        // Comparing complete bindings also catches a change to an action the case does not
        // mention.
        EXPECT_EQ(bindings, expected);
    }
}

TEST(KeyBindings, RebindingToTheOnlyKeyChangesNothing) {
    KeyBindings bindings = KeyBindings::defaults();
    // Jump is both the holder of Space and the action being rebound, so no hand-over may take
    // place.
    bindings.rebind(Action::Jump, SDL_SCANCODE_SPACE);
    EXPECT_EQ(bindings, KeyBindings::defaults());
}

TEST(KeyBindings, HandEditedDuplicateLosesOneOccurrencePerRebind) {
    KeyBindings bindings = KeyBindings::defaults();
    // Bow starts with Q twice. The rebind removes the first Q, leaving K and Q, and then appends
    // Sword's old J. Q now belongs to both actions, so the no-shared-key rule depends on starting
    // from lists without duplicates.
    bindings.of(Action::Bow) = {SDL_SCANCODE_Q, SDL_SCANCODE_K, SDL_SCANCODE_Q};
    bindings.rebind(Action::Sword, SDL_SCANCODE_Q);
    EXPECT_EQ(bindings.of(Action::Sword), KeyList{SDL_SCANCODE_Q});
    EXPECT_EQ(bindings.of(Action::Bow), (KeyList{SDL_SCANCODE_K, SDL_SCANCODE_Q, SDL_SCANCODE_J}));
}

TEST(KeyBindings, KeyLabelsAreSpanishWhereFixedAndSdlNamesOtherwise) {
    const std::pair<SDL_Scancode, const char*> cases[] = {
        {SDL_SCANCODE_RETURN, "Intro"},
        {SDL_SCANCODE_BACKSPACE, "Retroceso"},
        {SDL_SCANCODE_TAB, "Tab"},
        {SDL_SCANCODE_SPACE, "Espacio"},
        {SDL_SCANCODE_CAPSLOCK, "Bloq Mayús"},
        {SDL_SCANCODE_RIGHT, "Derecha"},
        {SDL_SCANCODE_LEFT, "Izquierda"},
        {SDL_SCANCODE_DOWN, "Abajo"},
        {SDL_SCANCODE_UP, "Arriba"},
        {SDL_SCANCODE_LCTRL, "Ctrl izq."},
        {SDL_SCANCODE_LSHIFT, "Shift izq."},
        {SDL_SCANCODE_LALT, "Alt"},
        {SDL_SCANCODE_RCTRL, "Ctrl der."},
        {SDL_SCANCODE_RSHIFT, "Shift der."},
        {SDL_SCANCODE_RALT, "Alt Gr"},
        {SDL_SCANCODE_ESCAPE, "Escape"},
        {SDL_SCANCODE_LGUI, "Left GUI"},
        {SDL_SCANCODE_KP_ENTER, "Keypad Enter"},
        {SDL_SCANCODE_J, "J"},
        {SDL_SCANCODE_UNKNOWN, "?"},
        {static_cast<SDL_Scancode>(SDL_SCANCODE_COUNT - 1), "?"},
    };
    // Keys without a usable name show as a question mark, so a label is not blank. The scancode is
    // printed on failure to tell the rows apart.
    for (const auto& [key, label] : cases) EXPECT_EQ(keyLabel(key), label) << key;
}

TEST(KeyBindings, ListTextsForScreenAndFile) {
    // Two keys with different names in each form: the screen text uses the Spanish labels joined
    // by a slash, the file text uses SDL names joined by a comma.
    const KeyList windStep = KeyBindings::defaults().of(Action::WindStep);
    EXPECT_EQ(keysLabel(windStep), "Shift izq. / Shift der.");
    EXPECT_EQ(keysToText(windStep), "Left Shift, Right Shift");
    EXPECT_EQ(keysLabel({}), "-");
    EXPECT_EQ(keysToText({}), "");
    EXPECT_EQ(keysLabel({SDL_SCANCODE_SPACE}), "Espacio");
    EXPECT_EQ(keysToText({SDL_SCANCODE_SPACE}), "Space");
}

TEST(KeyBindings, ParsingSettingsTextAcceptsOrRefusesWholeLists) {
    struct Case {
        const char* text;
        bool ok;
        KeyList keys; // expected list on success
    };
    // Text is split at commas, pieces are trimmed and empty ones skipped: ",,Z," leaves just Z.
    // Names match in either case and repeats are kept. One unknown name refuses the whole list,
    // and so does text that yields no key at all.
    const Case cases[] = {
        {"  Space ,\tJ ", true, {SDL_SCANCODE_SPACE, SDL_SCANCODE_J}},
        {"Left Shift, Right Shift", true, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}},
        {",,Z,", true, {SDL_SCANCODE_Z}},
        {"z, Z", true, {SDL_SCANCODE_Z, SDL_SCANCODE_Z}},
        {"space", true, {SDL_SCANCODE_SPACE}},
        {"A, ningunatecla", false, {}},
        {"", false, {}},
        {" \t, ,\t", false, {}},
        {"Space;J", false, {}},
        {"\rJ", false, {}}, // only blanks and tabs are trimmed
    };
    // A non-empty start value shows both outcomes: success replaces the old keys instead of adding
    // to them, and failure leaves them as they were.
    const KeyList before = {SDL_SCANCODE_Q, SDL_SCANCODE_E};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KeyList out = before;
        EXPECT_EQ(keysFromText(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.keys : before);
    }
}

TEST(KeyBindings, FactoryListsRoundTripThroughSettingsText) {
    const KeyBindings defaults = KeyBindings::defaults();
    for (Action action : kRebindable) {
        KeyList back;
        ASSERT_TRUE(keysFromText(keysToText(defaults.of(action)), back)) << actionLabel(action);
        EXPECT_EQ(back, defaults.of(action));
    }
}

// A key can be stored only if its name can be read back. A comma inside a name would be taken as
// the separator by keysFromText, which rules out both comma keys.
TEST(KeyBindings, UnstorableKeysAreRefusedByName) {
    const std::pair<SDL_Scancode, bool> cases[] = {
        {SDL_SCANCODE_LSHIFT, true},    {SDL_SCANCODE_EQUALS, true},
        {SDL_SCANCODE_KP_ENTER, true},  {SDL_SCANCODE_COMMA, false},
        {SDL_SCANCODE_KP_COMMA, false}, {SDL_SCANCODE_NONUSHASH, false},
        {SDL_SCANCODE_KP_HASH, false},  {SDL_SCANCODE_UNKNOWN, false},
        {SDL_SCANCODE_RETURN2, false},  {static_cast<SDL_Scancode>(SDL_SCANCODE_COUNT - 1), false},
    };
    for (const auto& [key, storable] : cases) EXPECT_EQ(keyStorable(key), storable) << key;
}

} // namespace
} // namespace velmor
