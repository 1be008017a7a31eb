/*
 * Runs and draws the title screen: its menus, forms, settings and key rebinding, over a background
 * of drifting leaves and fireflies. Each update advances the animation, gives the input to one
 * handler, then plays the sound that handler chose and returns what App should do next. Both the
 * handlers and the drawing rebuild the entry list from the current state and find an entry by its
 * index, so the cursor, the list order and the rectangles have to agree. Mouse hits and drawing
 * share one layout function for that reason. Page changes go through goTo, which also drops a
 * running key capture and any message.
 */
#include "app/TitleScene.h"

#include "app/AudioEngine.h"
#include "app/TitleLayout.h"
#include "content/GameContent.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace velmor {
namespace {

using Page = TitleScene::Page;
using ItemAction = TitleScene::ItemAction;

// A key the settings file could not keep is refused with the game's refusal sound.
constexpr const char* kSoundRefused = "puerta_sellada";

// Eight rows in each of two columns, so entries 0 to 15 are keys and 16 is "Restablecer".
// kRebindable must therefore hold 16 actions: items() appends the two buttons right after them,
// while rectFor places entries by these constants.
constexpr int kControlsColumnRows = 8;
constexpr int kResetKeysEntry = 16;
// Position of "Controles" in the list items() builds for the settings page, where Back from the
// controls page puts the cursor. Inserting a settings entry before it means changing this number.
constexpr int kControlsEntryOfSettings = 5; // "Controles"
constexpr float kViewWidth = 320.0f;
constexpr float kViewHeight = 180.0f;

// Background placement ranges.
constexpr int kNearFireflies = 9; // the first ones drift over the meadow
constexpr float kLeafBottom = 122.0f;
constexpr float kTwoPi = 6.28f;

// Drawing.
constexpr double kFadeSeconds = 0.8;
constexpr std::uint8_t kVeilAlpha = 150;
constexpr std::uint8_t kPanelSelectedAlpha = 225;
constexpr std::uint8_t kPanelAlpha = 185;
constexpr int kVolumeBars = 10;
constexpr const char* kVersionLabel = "v" VELMORIA_VERSION;

// True only in the step where the action goes from released to held, so holding a key down moves
// the cursor once and does not repeat.
bool pressed(const Input& input, Action action) {
    const auto i = static_cast<std::size_t>(action);
    return input.held[i] && !input.previous[i];
}

// The right and bottom edges are outside, so a point on the border between two touching rectangles
// belongs to just one of them.
bool inside(const SDL_FRect& rect, float x, float y) {
    return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

// Layout of entry `index` among `count`, in the 320x180 view. On the controls page the place
// depends on the index alone: entry 10 is row 2 of the right column, at x 164 and y 32 + 2 * 14 =
// 60.
SDL_FRect rectFor(Page page, int index, int count) {
    if (page == Page::Controls) {
        if (index < kResetKeysEntry) {
            const float x = index < kControlsColumnRows ? 8.0f : 164.0f;
            const auto row = static_cast<float>(index % kControlsColumnRows);
            return {x, 32.0f + row * 14.0f, kControlsRowWidth, 12.0f};
        }
        if (index == kResetKeysEntry) return {84.0f, 150.0f, 72.0f, 12.0f};
        return {164.0f, 150.0f, 72.0f, 12.0f};
    }
    float x = 104.0f;
    float w = 112.0f;
    if (page == Page::SignIn || page == Page::CreateAccount) {
        x = 70.0f;
        w = 180.0f;
    } else if (page == Page::ConfirmNewGame || page == Page::Settings) {
        x = 82.0f;
        w = 156.0f;
    }
    // Menus are stacked upwards from the bottom: the last entry lands at y 158 whatever the count,
    // and a longer list starts higher. With 4 entries the first is at 172 - 56 = 116, with 7 at
    // 74.
    return {x, 172.0f - static_cast<float>(count - index) * 14.0f, w, 12.0f};
}

// Window size for the stored scale, 4 giving "1280x720". The products are 64-bit because the scale
// comes from the settings and a huge value would overflow an int.
std::string sizeLabel(const Settings& settings) {
    std::string label = "Tamaño: " + std::to_string(320 * std::int64_t{settings.escala}) + "x" +
                        std::to_string(180 * std::int64_t{settings.escala});
    if (settings.pantalla_completa) label += " (en ventana)";
    return label;
}

void setColor(SDL_Renderer* renderer, const Palette& palette, char id, std::uint8_t alpha) {
    const Rgba c = palette.color(id);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, alpha);
}

double fraction(double t) {
    return t - std::floor(t);
}

} // namespace

// The save is read before goTo, and goTo clears the message, so only the save state carries over
// to the page. A non-empty firefly list marks the background as already seeded: opening the title
// again restarts the fade but keeps the leaves and fireflies where they are.
void TitleScene::open(bool openedFromGame) {
    fromGame = openedFromGame;
    if (account && accounts) readSave();
    goTo(account ? Page::MainMenu : Page::Welcome, 0);
    openTime = 0;
    if (!fireflies.empty()) return;
    for (int i = 0; i < kTitleFireflyCount; ++i) {
        const bool near = i < kNearFireflies;
        Firefly fly;
        fly.x = near ? random(40.0f, 280.0f) : random(70.0f, 240.0f);
        fly.y = near ? random(98.0f, 118.0f) : random(152.0f, 170.0f);
        fly.rangeX = random(8.0f, 26.0f);
        fly.rangeY = random(2.0f, 6.0f);
        fly.frequency = random(0.05f, 0.14f);
        fly.phase = random(0.0f, kTwoPi);
        fireflies.push_back(fly);
    }
    for (int i = 0; i < kTitleLeafCount; ++i) {
        Leaf leaf;
        // Spread over the whole fall at first, so the leaves do not all start together near the
        // top.
        resetLeaf(leaf, true);
        leaves.push_back(leaf);
    }
}

TitleResult TitleScene::update(double dt, const Input& input) {
    time += dt;
    openTime += dt;
    for (Leaf& leaf : leaves) {
        leaf.y += leaf.speed * static_cast<float>(dt);
        if (leaf.y > kLeafBottom) resetLeaf(leaf, false);
    }

    // Cleared before the handler runs, so a sound chosen in one step is not repeated in the next.
    // The page, cursor and entry count are also taken now, since the handler may change all three.
    pendingSound = nullptr;
    const Page pageBefore = page;
    const int cursorBefore = cursor;
    const int count = static_cast<int>(items().size());

    // While the save is being read no handler runs, so input is dropped but the leaves above keep
    // falling. Capture replaces the menu handler entirely; otherwise the key being assigned would
    // also move the cursor.
    const TitleResult result = readingSave ? TitleResult::None
                               : capturing ? updateKeyCapture(input)
                                           : updateMenu(input);

    // The move sound covers keys and mouse alike, but gives way to a sound the handler chose and
    // to a page change. The old cursor is clamped as updateMenu clamps it: if the list shrank from
    // 5 entries to 4, a cursor going from 4 to 3 on its own stays silent. The clamp needs at least
    // one entry, which every page provides.
    if (!pendingSound && page == pageBefore && cursor != std::clamp(cursorBefore, 0, count - 1))
        pendingSound = kSoundMove;
    if (pendingSound && sink) sink->play(pendingSound, 1.0f, 0.0f);
    return result;
}

std::vector<TitleScene::Item> TitleScene::items() const {
    switch (page) {
    case Page::Welcome:
        return {{"Iniciar sesión", ItemAction::OpenSignIn},
                {"Crear cuenta", ItemAction::OpenCreateAccount},
                {"Configuración", ItemAction::Settings},
                {"Salir", ItemAction::Quit}};
    case Page::SignIn:
        return {{"Nombre", ItemAction::Field, 0},
                {"Contraseña", ItemAction::Field, 1},
                {"Entrar", ItemAction::SubmitSignIn},
                {"Volver", ItemAction::Back}};
    case Page::CreateAccount:
        return {{"Nombre", ItemAction::Field, 0},
                {"Contraseña", ItemAction::Field, 1},
                {"Repetirla", ItemAction::Field, 2},
                {"Crear cuenta", ItemAction::SubmitCreateAccount},
                {"Volver", ItemAction::Back}};
    case Page::MainMenu: {
        std::vector<Item> list;
        // The same condition decides in activate whether a new game asks for confirmation, so
        // "Nueva partida" leads to the question and "Jugar" starts at once.
        if (fromGame || hasSave) {
            list.push_back({"Continuar", ItemAction::Continue});
            list.push_back({"Nueva partida", ItemAction::NewGame});
        } else {
            list.push_back({"Jugar", ItemAction::NewGame});
        }
        list.push_back({"Configuración", ItemAction::Settings});
        list.push_back({"Cambiar de cuenta", ItemAction::SwitchAccount});
        list.push_back({"Salir", ItemAction::Quit});
        return list;
    }
    case Page::ConfirmNewGame:
        return {{"Sí, empezar de cero", ItemAction::ConfirmNewGame}, {"No, volver", ItemAction::Back}};
    case Page::Settings:
        return {{std::string("Pantalla completa: ") + (settings.pantalla_completa ? "Sí" : "No"),
                 ItemAction::Fullscreen},
                {sizeLabel(settings), ItemAction::WindowSize},
                {"Volumen general", ItemAction::Volume, 0},
                {"Música", ItemAction::Volume, 1},
                {"Efectos", ItemAction::Volume, 2},
                {"Controles", ItemAction::Controls},
                {"Volver", ItemAction::Back}};
    case Page::Controls: {
        std::vector<Item> list;
        // The key rows must come first and in kRebindable's order: updateKeyCapture uses the
        // cursor itself as the index into kRebindable, while drawing uses the entry's value.
        for (std::size_t i = 0; i < kRebindable.size(); ++i)
            list.push_back({actionLabel(kRebindable[i]), ItemAction::Rebind, static_cast<int>(i)});
        list.push_back({"Restablecer", ItemAction::ResetKeys});
        list.push_back({"Volver", ItemAction::Back});
        return list;
    }
    }
    return {};
}

std::vector<std::string> TitleScene::labels() const {
    std::vector<std::string> out;
    for (Item& item : items()) out.push_back(std::move(item.label));
    return out;
}

SDL_FRect TitleScene::itemRect(int index) const {
    return rectFor(page, index, static_cast<int>(items().size()));
}

// cursorAt is stored unchecked; updateMenu clamps it to the new page's list before using it.
void TitleScene::goTo(Page target, int cursorAt) {
    page = target;
    cursor = cursorAt;
    capturing = false;
    message.clear();
}

// The pointer refers into settings, so writing through it changes the setting directly. It is not
// null for any index: -1 gives the effects volume.
std::int32_t* TitleScene::volume(int which) {
    if (which == 0) return &settings.volumen_general;
    if (which == 1) return &settings.volumen_musica;
    return &settings.volumen_efectos;
}

const std::int32_t* TitleScene::volume(int which) const {
    if (which == 0) return &settings.volumen_general;
    if (which == 1) return &settings.volumen_musica;
    return &settings.volumen_efectos;
}

// Carries out an entry's action and returns what App has to do about it. The accept sound is the
// default, which a case replaces where another fits better. Volume and Rebind work on the row
// under the cursor, so the caller must move the cursor there first.
TitleResult TitleScene::activate(ItemAction action, int step) {
    pendingSound = kSoundAccept;
    switch (action) {
    case ItemAction::Continue:
        return TitleResult::Continue;
    case ItemAction::NewGame:
        if (fromGame || hasSave) {
            goTo(Page::ConfirmNewGame, 1); // starts on "No, volver"
            return TitleResult::None;
        }
        return TitleResult::NewGame;
    case ItemAction::Settings:
        goTo(Page::Settings, 0);
        return TitleResult::None;
    case ItemAction::Quit:
        return TitleResult::Quit;
    case ItemAction::Fullscreen:
        settings.pantalla_completa = !settings.pantalla_completa;
        return TitleResult::SettingsChanged;
    case ItemAction::WindowSize: {
        // 2, 4, 6 as a ring of three; wide arithmetic so no stored value can overflow.
        const std::int64_t s = step == 0 ? 1 : step;
        const std::int64_t k = (std::int64_t{settings.escala} - 2) / 2;
        // Adding 3 before the last % keeps the remainder from being negative. From 2 a step left
        // gives k = 0, then -1, which becomes 2 and so scale 6; from 6 a step right gives 3 % 3 =
        // 0 and scale 2. An odd 3 counts as 2 and goes on to 4.
        const std::int64_t next = ((k + s) % 3 + 3) % 3;
        settings.escala = static_cast<std::int32_t>(2 + 2 * next);
        return TitleResult::SettingsChanged;
    }
    case ItemAction::Back: {
        pendingSound = kSoundBack;
        if (page == Page::Controls) {
            goTo(Page::Settings, kControlsEntryOfSettings);
            return TitleResult::None;
        }
        // Remembered before goTo overwrites it. The cursor then returns to the entry that opened
        // the page, looked up by action because its position varies: "Configuración" is entry 2 of
        // the main menu with a save and entry 1 without. If nothing matches, the cursor stays on
        // the first entry.
        const Page left = page;
        goTo(account ? Page::MainMenu : Page::Welcome, 0);
        std::optional<ItemAction> opener;
        if (left == Page::Settings) opener = ItemAction::Settings;
        if (left == Page::SignIn) opener = ItemAction::OpenSignIn;
        if (left == Page::CreateAccount) opener = ItemAction::OpenCreateAccount;
        if (left == Page::ConfirmNewGame) opener = ItemAction::NewGame;
        if (opener) {
            const std::vector<Item> list = items();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].action == *opener) {
                    cursor = static_cast<int>(i);
                    break;
                }
            }
        }
        return TitleResult::None;
    }
    case ItemAction::OpenSignIn:
    case ItemAction::OpenCreateAccount:
        // Both forms share these strings, so without clearing them a name or password typed on one
        // would show up on the other.
        for (std::string& field : fields) field.clear();
        goTo(action == ItemAction::OpenSignIn ? Page::SignIn : Page::CreateAccount, 0);
        return TitleResult::None;
    case ItemAction::Field:
        return TitleResult::None;
    case ItemAction::SubmitSignIn:
    case ItemAction::SubmitCreateAccount:
        return submitForm();
    case ItemAction::SwitchAccount:
        return signOut();
    case ItemAction::ConfirmNewGame:
        // With these flags down, the main menu behind the new game offers "Jugar" and no longer
        // "Continuar".
        hasSave = false;
        saveUnreadable = false;
        fromGame = false;
        goTo(Page::MainMenu, 0);
        return TitleResult::NewGame;
    case ItemAction::Volume: {
        pendingSound = kSoundMove;
        const std::vector<Item> list = items();
        const int which = cursor >= 0 && cursor < static_cast<int>(list.size())
                              ? list[static_cast<std::size_t>(cursor)].value
                              : -1;
        // An activation (step 0) goes up by one and wraps from kMaxVolume to 0, so the mouse alone
        // can reach every level. Left and Right stop at the ends instead.
        std::int32_t* setting = volume(which);
        // A hand-edited value outside the range is first brought into it.
        const std::int32_t current = std::clamp(*setting, 0, kMaxVolume);
        *setting = step == 0 ? (current + 1) % (kMaxVolume + 1) : std::clamp(current + step, 0, kMaxVolume);
        return TitleResult::SettingsChanged;
    }
    case ItemAction::Controls:
        goTo(Page::Controls, 0);
        return TitleResult::None;
    case ItemAction::Rebind:
        // Only sets the flag: update has already picked updateMenu for this step, so capture
        // begins with the next one and does not take the key press that activated the row.
        capturing = true;
        return TitleResult::None;
    case ItemAction::ResetKeys:
        settings.teclas = KeyBindings::defaults();
        return TitleResult::SettingsChanged;
    }
    return TitleResult::None;
}

TitleResult TitleScene::updateMenu(const Input& input) {
    const std::vector<Item> list = items();
    const int n = static_cast<int>(list.size());
    if (n == 0) return TitleResult::None;
    // The list depends on the state and may have become shorter since the last step; everything
    // below indexes it with the cursor.
    cursor = std::clamp(cursor, 0, n - 1);

    const bool form = page == Page::SignIn || page == Page::CreateAccount;
    // Letter keys type on a form, so only the arrow keys move there.
    const bool up = pressed(input, form ? Action::MenuUp : Action::Up);
    const bool down = pressed(input, form ? Action::MenuDown : Action::Down);
    // Adding n - 1 instead of subtracting 1 keeps the value from going negative: with 4 entries,
    // up from 0 gives 3 % 4 = 3.
    if (up) cursor = (cursor + n - 1) % n;
    if (down) cursor = (cursor + 1) % n;
    // Left and Right do the same here, as there are only two columns: row 3 and row 11 swap, and
    // so do "Restablecer" (16) and "Volver" (n - 1 = 17).
    if (page == Page::Controls && (pressed(input, Action::Left) || pressed(input, Action::Right))) {
        if (cursor < kControlsColumnRows)
            cursor += kControlsColumnRows;
        else if (cursor < kResetKeysEntry)
            cursor -= kControlsColumnRows;
        else
            cursor = cursor == kResetKeysEntry ? n - 1 : kResetKeysEntry;
    }

    // The pointer selects only when it has moved, so one resting on an entry does not undo the
    // arrow keys. A click counts even without movement, sets the cursor first because activate may
    // read it, and returns at once, since the page and this list may no longer match afterwards.
    for (int i = 0; i < n; ++i) {
        if (!inside(rectFor(page, i, n), input.mouseX, input.mouseY)) continue;
        if (input.mouseMoved) cursor = i;
        if (input.mouseClicked) {
            cursor = i;
            return activate(list[static_cast<std::size_t>(i)].action, 0);
        }
    }

    const Item& entry = list[static_cast<std::size_t>(cursor)];
    if (form) {
        if (pressed(input, Action::Back)) return activate(ItemAction::Back, 0);
        if (entry.action == ItemAction::Field) {
            // Typing is applied before the select key is looked at, so text arriving in the same
            // step is part of what gets submitted. Select moves on to the next field, and on the
            // last one submits the form: on sign-in from 0 to 1, then submit.
            editField(entry.value, input);
            if (pressed(input, Action::MenuSelect)) {
                if (cursor + 1 < n &&
                    list[static_cast<std::size_t>(cursor + 1)].action == ItemAction::Field) {
                    ++cursor;
                    return TitleResult::None;
                }
                return submitForm();
            }
        } else if (pressed(input, Action::MenuSelect)) {
            return activate(entry.action, 0);
        }
        // Forms end here, so the game actions below, which may sit on letter keys, cannot trigger
        // anything while someone types.
        return TitleResult::None;
    }

    const bool left = pressed(input, Action::Left);
    const bool right = pressed(input, Action::Right);
    if (entry.action == ItemAction::WindowSize || entry.action == ItemAction::Volume) {
        if (left) return activate(entry.action, -1);
        if (right) return activate(entry.action, +1);
    } else if (entry.action == ItemAction::Fullscreen && (left || right)) {
        return activate(ItemAction::Fullscreen, 0);
    }
    if (pressed(input, Action::Accept)) return activate(entry.action, 0);
    // Back works only on pages that have one to return to; on the welcome page and the main menu
    // it does nothing.
    if (pressed(input, Action::Back) &&
        (page == Page::ConfirmNewGame || page == Page::Settings || page == Page::Controls))
        return activate(ItemAction::Back, 0);
    return TitleResult::None;
}

TitleResult TitleScene::updateKeyCapture(const Input& input) {
    const SDL_Scancode key = input.lastKey;
    // Back cancels only when no key came with it, as from a gamepad. With a key present, it is a
    // candidate for the new binding even if it is currently bound to Back; Escape is the exception
    // and cannot be assigned.
    const bool cancel =
        key == SDL_SCANCODE_ESCAPE || (key == SDL_SCANCODE_UNKNOWN && pressed(input, Action::Back));
    if (cancel) {
        capturing = false;
        pendingSound = kSoundBack;
        return TitleResult::None;
    }
    // No key yet, or F11, which is passed over without a sound: capture stays on and waits.
    if (key == SDL_SCANCODE_UNKNOWN || key == SDL_SCANCODE_F11) return TitleResult::None;
    if (cursor < 0 || cursor >= static_cast<int>(kRebindable.size())) {
        capturing = false; // only the action rows capture
        return TitleResult::None;
    }
    if (!keyStorable(key)) {
        // It would be lost on the next start (or read back as another key):
        // refuse it and keep waiting.
        pendingSound = kSoundRefused;
        return TitleResult::None;
    }
    settings.teclas.rebind(kRebindable[static_cast<std::size_t>(cursor)], key);
    capturing = false;
    pendingSound = kSoundAccept;
    return TitleResult::SettingsChanged;
}

// Steps a 32-bit linear congruential generator, whose overflow wraps as intended for unsigned
// values. The top 24 bits are used because the low bits of such a generator repeat quickly, and 24
// bits fit a float exactly. A draw of 0x800000 is one half, so random(40, 280) gives 160. Results
// follow from the state and the order of calls, so reordering draws changes the background.
float TitleScene::random(float lo, float hi) {
    randomState = randomState * 1664525u + 1013904223u;
    return lo + static_cast<float>(randomState >> 8) * (hi - lo) * 0x1p-24f;
}

// Both height ranges end above kLeafBottom, so a leaf that has just been reset always has some way
// to fall.
void TitleScene::resetLeaf(Leaf& leaf, bool anywhere) {
    leaf.x = random(84.0f, 220.0f);
    leaf.y = anywhere ? random(20.0f, 110.0f) : random(24.0f, 70.0f);
    leaf.speed = random(7.0f, 13.0f);
    leaf.sway = random(4.0f, 9.0f);
    leaf.phase = random(0.0f, kTwoPi);
}

// Draws back to front: background, logo, heading, all entry panels, all entry contents, version
// label and last the fade. It changes no state; motion comes from `time` and the stored phases.
void TitleScene::render(const SpriteLibrary& sprites, SDL_Renderer* renderer) const {
    if (!content || !renderer) return;
    const Palette& palette = content->assets.palette;
    const Font& font = content->font;
    const double t = time;

    const auto text = [&](const std::string& line, float x, float y, TextColor color) {
        drawText(sprites, font, line, x, y, color, true, 1, 255);
    };
    const auto centred = [&](const std::string& line, float y, TextColor color) {
        text(line, std::floor((kViewWidth - static_cast<float>(textWidth(font, line))) / 2.0f), y, color);
    };

    sprites.draw("fondo_titulo", "base", t, 0.0f, 0.0f);
    for (const Leaf& leaf : leaves) {
        const float sway = leaf.sway * std::sin(1.3f * static_cast<float>(t) + leaf.phase);
        sprites.draw("hoja", "base", leaf.phase + t, std::floor(leaf.x + sway), std::floor(leaf.y));
    }
    for (const Firefly& fly : fireflies) {
        // The angle grows by one full turn per cycle, so at 0.1 cycles per second a sway takes 10
        // seconds. The vertical swing runs 1.7 times as fast, so the firefly wanders and retraces
        // its path only after ten sways.
        const double a = 2.0 * std::numbers::pi * fly.frequency * t + fly.phase;
        const double px = fly.x + fly.rangeX * std::sin(a);
        const double py = fly.y + fly.rangeY * std::sin(1.7 * a + fly.phase);
        sprites.draw("luciernaga", "base", fly.phase + t, static_cast<float>(std::floor(px) - 1.0),
                     static_cast<float>(std::floor(py) - 1.0));
    }
    if (page != Page::Settings && page != Page::Controls) {
        const int logoWidth = sprites.size("logo").first;
        sprites.draw("logo", "base", 0.0, std::floor((kViewWidth - static_cast<float>(logoWidth)) / 2.0f),
                     5.0f);
    }

    const std::vector<Item> list = items();
    const int n = static_cast<int>(list.size());
    // The heading hangs from the first entry, so it rises with longer lists: a main menu of 5
    // entries starts at y 102, with text lines at 89 and, when there are two, 77.
    const float top = rectFor(page, 0, n).y;
    const auto headingOrMessage = [&](const char* heading) {
        if (!message.empty())
            centred(message, top - 13.0f, TextColor::Red);
        else if (heading)
            centred(heading, top - 13.0f, TextColor::Gold);
    };
    switch (page) {
    case Page::Welcome:
        headingOrMessage(nullptr);
        break;
    case Page::SignIn:
        headingOrMessage("Iniciar sesión");
        break;
    case Page::CreateAccount:
        headingOrMessage("Crear cuenta");
        break;
    case Page::MainMenu:
        if (!message.empty()) {
            centred(message, top - 13.0f, TextColor::Red);
        } else if (account) {
            // One state wins, in this order: reading, unreadable, summary. With none of them, the
            // greeting takes the lower line itself so no gap is left above the menu.
            const std::string greeting = "Hola, " + account->name;
            if (readingSave) {
                centred(greeting, top - 25.0f, TextColor::Gold);
                centred(kSaveWaitingText, top - 13.0f, TextColor::Normal);
            } else if (saveUnreadable) {
                centred(greeting, top - 25.0f, TextColor::Gold);
                centred(kSaveUnreadableText, top - 13.0f, TextColor::Red);
            } else if (!saveSummary.empty()) {
                centred(greeting, top - 25.0f, TextColor::Gold);
                centred(saveSummary, top - 13.0f, TextColor::Normal);
            } else {
                centred(greeting, top - 13.0f, TextColor::Gold);
            }
        }
        break;
    case Page::ConfirmNewGame:
        centred("¿Empezar de cero?", top - 25.0f, TextColor::Gold);
        centred("Se borrará la partida guardada", top - 13.0f, TextColor::Red);
        break;
    case Page::Settings:
        headingOrMessage("Configuración");
        break;
    case Page::Controls: {
        // The veil needs blending for its alpha to count; without it the fill would cover the
        // background completely. Blending is switched off again after use here and further down.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        setColor(renderer, palette, 'a', kVeilAlpha);
        const SDL_FRect view{0.0f, 0.0f, kViewWidth, kViewHeight};
        SDL_RenderFillRect(renderer, &view);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        const bool capturingRow = capturing && cursor >= 0 && cursor < static_cast<int>(kRebindable.size());
        centred(capturingRow ? std::string("Pulsa una tecla para: ") +
                                   actionLabel(kRebindable[static_cast<std::size_t>(cursor)])
                             : std::string("Controles"),
                12.0f, TextColor::Gold);
        const char* hint = capturing ? "Esc cancela" : "Aceptar: cambiar la tecla - El mando no cambia";
        const SDL_FRect hintBox = controlsHintBox(font, hint, kVersionLabel);
        text(hint, hintBox.x, hintBox.y, TextColor::Gray);
        break;
    }
    }

    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < n; ++i) {
        const SDL_FRect r = rectFor(page, i, n);
        const bool selected = i == cursor;
        setColor(renderer, palette, 'a', selected ? kPanelSelectedAlpha : kPanelAlpha);
        // The fill is inset by one pixel and the border lines stop short of the corners, leaving
        // the four corner pixels open. For x 104 and width 112 the top line runs from 105 to 214,
        // and the sides stand at 104 and 215.
        const SDL_FRect fill{r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h - 2.0f};
        SDL_RenderFillRect(renderer, &fill);
        setColor(renderer, palette, selected ? 'Y' : 'g', 255);
        SDL_RenderLine(renderer, r.x + 1.0f, r.y, r.x + r.w - 2.0f, r.y);
        SDL_RenderLine(renderer, r.x + 1.0f, r.y + r.h - 1.0f, r.x + r.w - 2.0f, r.y + r.h - 1.0f);
        SDL_RenderLine(renderer, r.x, r.y + 1.0f, r.x, r.y + r.h - 2.0f);
        SDL_RenderLine(renderer, r.x + r.w - 1.0f, r.y + 1.0f, r.x + r.w - 1.0f, r.y + r.h - 2.0f);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);

    // On for the first half of each second of `time`; the caret and the capture dots share it.
    const bool blinkOn = fraction(t) < 0.5;
    for (int i = 0; i < n; ++i) {
        const Item& entry = list[static_cast<std::size_t>(i)];
        const SDL_FRect r = rectFor(page, i, n);
        const bool selected = i == cursor;
        switch (entry.action) {
        case ItemAction::Field: {
            text(entry.label, r.x + 5.0f, r.y + 1.0f, selected ? TextColor::Gold : TextColor::Gray);
            const std::string shown = fieldText(entry.value);
            text(shown, r.x + 72.0f, r.y + 1.0f, TextColor::Normal);
            if (selected && blinkOn) {
                setColor(renderer, palette, 'Y', 255);
                const SDL_FRect caret{r.x + 73.0f + static_cast<float>(textWidth(font, shown)), r.y + 2.0f,
                                      1.0f, 8.0f};
                SDL_RenderFillRect(renderer, &caret);
            }
            break;
        }
        case ItemAction::Rebind: {
            text(entry.label, r.x + kControlsTextInset, r.y + 1.0f, selected ? TextColor::Gold : TextColor::Gray);
            const float right = r.x + r.w - kControlsTextInset;
            // While a key is awaited the row shows blinking dots. The break is outside the blink
            // test, so the old keys do not appear in the off half.
            if (selected && capturing) {
                if (blinkOn)
                    text("...", right - static_cast<float>(textWidth(font, "...")), r.y + 1.0f,
                         TextColor::Gold);
                break;
            }
            const KeyList& keys = settings.teclas.of(kRebindable[static_cast<std::size_t>(entry.value)]);
            const std::string shown = controlsKeysText(font, keys, controlsKeyRoom(font, entry.label));
            text(shown, right - static_cast<float>(textWidth(font, shown)), r.y + 1.0f, TextColor::Normal);
            break;
        }
        // The bars are 3 pixels wide and 4 apart, the last ending 7 pixels from the right edge.
        // Level 4 fills bars 0 to 3; a stored value out of range simply fills none or all of them.
        case ItemAction::Volume: {
            text(entry.label, r.x + 5.0f, r.y + 1.0f, selected ? TextColor::Gold : TextColor::Normal);
            const std::int32_t level = *volume(entry.value);
            for (int j = 0; j < kVolumeBars; ++j) {
                const bool filled = j < level;
                setColor(renderer, palette, filled ? (selected ? 'Y' : 'W') : 'g', 255);
                const SDL_FRect bar{r.x + r.w - 46.0f + 4.0f * static_cast<float>(j), r.y + 3.0f, 3.0f, 6.0f};
                SDL_RenderFillRect(renderer, &bar);
            }
            break;
        }
        default: {
            const int width = textWidth(font, entry.label);
            const float x = std::floor(r.x + (r.w - static_cast<float>(width)) / 2.0f);
            // The markers go under the label, so a long one stays readable.
            if (selected) {
                sprites.draw("luciernaga", "base", t, x - 8.0f, r.y + 4.0f);
                // The 0.3 second offset keeps the two markers from animating in step.
                sprites.draw("luciernaga", "base", t + 0.3, x + static_cast<float>(width) + 5.0f, r.y + 4.0f);
            }
            text(entry.label, x, r.y + 1.0f, selected ? TextColor::Gold : TextColor::Normal);
            break;
        }
        }
    }

    const SDL_FRect versionBox = titleVersionBox(font, kVersionLabel);
    text(kVersionLabel, versionBox.x, versionBox.y, TextColor::Gray);

    // A black cover thins out over the first 0.8 seconds: at 0.2 the share is 0.75 and the alpha
    // 191. It is drawn last so that it covers the entries too, while input already works
    // underneath.
    if (openTime < kFadeSeconds) {
        const double share = std::clamp(1.0 - openTime / kFadeSeconds, 0.0, 1.0);
        const auto alpha = static_cast<std::uint8_t>(share * 255.0);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, alpha);
        const SDL_FRect view{0.0f, 0.0f, kViewWidth, kViewHeight};
        SDL_RenderFillRect(renderer, &view);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    }
}

} // namespace velmor
