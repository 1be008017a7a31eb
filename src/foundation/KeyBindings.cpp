/*
 * Holds the default key lists, swaps keys on rebinding, and converts lists to menu text and to
 * settings text and back. keyLabel and keysLabel give the Spanish display form, which is not meant
 * to be parsed; keysToText and keysFromText use SDL's own names, so that SDL_GetScancodeFromName
 * can resolve them. keyStorable tests one key against that round trip and belongs before rebind,
 * which accepts whatever key it is given.
 */
#include "foundation/KeyBindings.h"

#include <algorithm>

namespace velmor {
namespace {

struct ActionText {
    const char* label;
    const char* settingsKey;
};

// Indexed by Action; fixed actions have neither label nor key.
constexpr std::array<ActionText, kActionCount> kActionTexts = {{
    {"Izquierda", "tecla_izquierda"},
    {"Derecha", "tecla_derecha"},
    {"Arriba", "tecla_arriba"},
    {"Abajo", "tecla_abajo"},
    {"Saltar", "tecla_saltar"},
    {"Espada", "tecla_espada"},
    {"Arco", "tecla_arco"},
    {"Ráfaga", "tecla_rafaga"},
    {"Paso del Viento", "tecla_paso"},
    {"Poción 1", "tecla_pocion1"},
    {"Poción 2", "tecla_pocion2"},
    {"Poción 3", "tecla_pocion3"},
    {"", ""},
    {"", ""},
    {"Inventario", "tecla_inventario"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"Hechizo 1", "tecla_hechizo1"},
    {"Hechizo 2", "tecla_hechizo2"},
    {"Bloquear", "tecla_bloquear"},
}};

struct KeyName {
    SDL_Scancode key;
    const char* name;
};

// Keys whose SDL name is English or unclear to a Spanish player.
constexpr KeyName kSpanishKeyNames[] = {
    {SDL_SCANCODE_RETURN, "Intro"},    {SDL_SCANCODE_BACKSPACE, "Retroceso"}, {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_SPACE, "Espacio"},   {SDL_SCANCODE_CAPSLOCK, "Bloq Mayús"}, {SDL_SCANCODE_RIGHT, "Derecha"},
    {SDL_SCANCODE_LEFT, "Izquierda"},  {SDL_SCANCODE_DOWN, "Abajo"},          {SDL_SCANCODE_UP, "Arriba"},
    {SDL_SCANCODE_LCTRL, "Ctrl izq."}, {SDL_SCANCODE_LSHIFT, "Shift izq."},   {SDL_SCANCODE_LALT, "Alt"},
    {SDL_SCANCODE_RCTRL, "Ctrl der."}, {SDL_SCANCODE_RSHIFT, "Shift der."},   {SDL_SCANCODE_RALT, "Alt Gr"},
};

// Gives an empty string in place of null, so callers can test the first character or build a
// string from it.
const char* sdlName(SDL_Scancode key) {
    const char* name = SDL_GetScancodeName(key);
    return name ? name : "";
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool contains(const KeyList& keys, SDL_Scancode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

// Two keys in one list are alternatives: either of them holds the action.
KeyBindings KeyBindings::defaults() {
    KeyBindings b;
    b.of(Action::Left) = {SDL_SCANCODE_A, SDL_SCANCODE_LEFT};
    b.of(Action::Right) = {SDL_SCANCODE_D, SDL_SCANCODE_RIGHT};
    b.of(Action::Up) = {SDL_SCANCODE_W, SDL_SCANCODE_UP};
    b.of(Action::Down) = {SDL_SCANCODE_S, SDL_SCANCODE_DOWN};
    b.of(Action::Jump) = {SDL_SCANCODE_SPACE};
    b.of(Action::Sword) = {SDL_SCANCODE_J};
    b.of(Action::Bow) = {SDL_SCANCODE_K};
    b.of(Action::Gust) = {SDL_SCANCODE_L};
    b.of(Action::WindStep) = {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
    b.of(Action::Potion1) = {SDL_SCANCODE_1};
    b.of(Action::Potion2) = {SDL_SCANCODE_2};
    b.of(Action::Potion3) = {SDL_SCANCODE_3};
    b.of(Action::ToggleInventory) = {SDL_SCANCODE_TAB};
    b.of(Action::Spell1) = {SDL_SCANCODE_U};
    b.of(Action::Spell2) = {SDL_SCANCODE_I};
    b.of(Action::Block) = {SDL_SCANCODE_O};
    return b;
}

// Binding Left to D with the defaults: Right loses D and keeps its arrow, then receives A and the
// left arrow, and Left ends with D alone. Binding an action to a key that it alone already has
// just drops its other keys.
void KeyBindings::rebind(Action action, SDL_Scancode key) {
    const KeyList old = of(action);
    for (Action other : kRebindable) {
        if (other == action) continue;
        KeyList& list = of(other);
        const auto found = std::find(list.begin(), list.end(), key);
        if (found == list.end()) continue;
        list.erase(found);
        // The key itself is not handed back, and keys the list already has are not doubled.
        for (SDL_Scancode given : old)
            if (given != key && !contains(list, given)) list.push_back(given);
    }
    of(action) = {key};
}

// A value outside the enumeration gets the empty text as well.
const char* actionLabel(Action action) {
    const auto index = static_cast<std::size_t>(action);
    return index < kActionCount ? kActionTexts[index].label : "";
}

const char* actionSettingsKey(Action action) {
    const auto index = static_cast<std::size_t>(action);
    return index < kActionCount ? kActionTexts[index].settingsKey : "";
}

std::string keyLabel(SDL_Scancode key) {
    for (const KeyName& entry : kSpanishKeyNames)
        if (entry.key == key) return entry.name;
    const char* name = sdlName(key);
    // A key without an SDL name still needs something visible in the menu.
    return *name ? name : "?";
}

std::string keysLabel(const KeyList& keys) {
    if (keys.empty()) return "-";
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) text += " / ";
        text += keyLabel(keys[i]);
    }
    return text;
}

std::string keysToText(const KeyList& keys) {
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) text += ", ";
        text += sdlName(keys[i]);
    }
    return text;
}

// Splits at commas and skips blank pieces, so "A,,B" reads as two keys. The list is built aside
// and moved out at the end, which keeps out unchanged when a later name is unknown.
bool keysFromText(std::string_view text, KeyList& out) {
    KeyList keys;
    while (true) {
        const auto comma = text.find(',');
        // With no comma left, substr(0, npos) takes the rest; SDL needs the terminated copy.
        const std::string piece(trimBlanks(text.substr(0, comma)));
        if (!piece.empty()) {
            const SDL_Scancode key = SDL_GetScancodeFromName(piece.c_str());
            if (key == SDL_SCANCODE_UNKNOWN) return false;
            keys.push_back(key);
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (keys.empty()) return false;
    out = std::move(keys);
    return true;
}

bool keyStorable(SDL_Scancode key) {
    const std::string_view name = sdlName(key);
    if (name.empty() || name.find_first_of(",#") != std::string_view::npos) return false;
    // keysFromText trims each piece, so a name with outer blanks would come back altered.
    if (trimBlanks(name) != name) return false;
    // Some keys share a name with another and would read back as that one.
    return SDL_GetScancodeFromName(name.data()) == key;
}

} // namespace velmor
