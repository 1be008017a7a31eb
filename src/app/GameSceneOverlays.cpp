// The overlays that freeze the world: the level-up menu, the reading of a
// note, the cauldron (rest and alchemy) and the toll doors. Each takes the
// whole step while it is open and draws its own panel over the world.
#include "app/GameScene.h"
#include "app/GameSceneOverlayParts.h"
#include "content/Alchemy.h"
#include "content/GameContent.h"
#include "foundation/Input.h"
#include "graphics/Menu.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/Text.h"

#include <SDL3/SDL.h>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace velmor {

namespace {

using overlay::centredFloor;
using overlay::pressedAny;
using overlay::say;
using overlay::voiceColor;

// Gives the x at which the text has to start for its last pixel column to end at `right`: with
// right 274 and a text 20 wide it returns 254.
float rightAligned(const Font& font, std::string_view text, float right) {
    return right - static_cast<float>(textWidth(font, text));
}

// ----------------------------------------------------------- level-up menu

struct AttributeOption {
    // The value handed to Player::spendPoint on accept and to Player::attribute for the number
    // shown on the row, so what a row displays and what it raises cannot drift apart.
    Attribute attribute;
    // Shown on the row and also written to the log when the point is spent.
    const char* label;
    const char* description;
};

// The position in this table is the menu row: levelMenuCursor indexes it directly, and drawing
// walks it from top to bottom. Reordering the entries reorders the menu and needs no other change.
constexpr std::array<AttributeOption, 3> kAttributeOptions{{
    {Attribute::fuerza, "Fuerza", "Más daño con la espada"},
    {Attribute::destreza, "Destreza", "Más daño y recarga con el arco"},
    {Attribute::defensa, "Defensa", "Los golpes quitan menos vida"},
}};
constexpr int kAttributeRows = static_cast<int>(kAttributeOptions.size());

constexpr SDL_FRect kLevelPanel{80, 44, 160, 92};
// With a stride of 12 the three rows fall at y 76, 88 and 100. The description at 114 and the
// points line at 124 are fixed in drawLevelMenu, so a fourth row at 112 would run into the
// description.
constexpr float kLevelRowTop = 76;
constexpr float kLevelRowStride = 12;
constexpr float kLevelMarkerX = 102;
constexpr float kLevelLabelX = 112;
constexpr float kLevelValueX = 200;
// Each announcement gets its own line below the panel, so two abilities
// opening at one level do not overprint each other.
constexpr float kAbilityLineTop = 140;
constexpr float kAbilityLineStride = 10;

// ------------------------------------------------------------ reading notes

constexpr SDL_FRect kNotePanel{36, 16, 248, 148};
constexpr float kNoteLeft = 46;
// The distance from kNoteLeft to kNoteRight (274 - 46), so wrapped text ends where the signature
// and the page counter end. Change the three together.
constexpr int kNoteWrap = 228;
constexpr float kNoteRight = 274;
constexpr float kNoteLine = 11;
constexpr float kNoticeY = 138;
constexpr float kFooterY = 151;
// Above the scraped notice when a note is both scraped and unreadable.
constexpr float kSecondNoticeY = kNoticeY - kNoteLine;

// ----------------------------------------------------------------- cauldron

constexpr SDL_FRect kCauldronPanel{40, 24, 240, 132};

// One row of the cauldron's first page. A ';' in the description is where drawCauldron breaks it
// into two lines; without one it stays on a single line, and it is not wrapped to the panel.
struct CauldronEntry {
    const char* label;
    const char* description;
};

// The order has to match kCauldronRest, kCauldronAlchemy and kCauldronLeave below: the table
// decides what a row says, the constants decide what it does.
constexpr std::array<CauldronEntry, 3> kCauldronEntries{{
    {"Descansar", "Vida, energía y flechas al máximo; los enemigos vuelven. Aquí reapareces."},
    {"Alquimia", "Haz pociones con tus recetas y lo que sueltan los enemigos."},
    {"Salir", ""},
}};
constexpr int kCauldronRest = 0;
constexpr int kCauldronAlchemy = 1;
constexpr int kCauldronLeave = 2;

// --------------------------------------------------------------- toll doors

constexpr SDL_FRect kTollPanel{40, 34, 240, 112};
constexpr int kTollArrows = 10; // the fee in arrows, in the label and in the payment
// These row numbers also fix the order of the `labels` and `available` arrays in drawToll, and
// kTollOptions is the size of both.
constexpr int kTollPayArrows = 0;
constexpr int kTollPayPotion = 1;
constexpr int kTollRefuse = 2;
constexpr int kTollOptions = 3;
constexpr float kTollRowTop = 76;
constexpr float kTollRowStride = 14;

} // namespace

// Greedy wrapping at blanks, shared with the inventory's description. A word wider than `width` is
// not split but gets a line to itself, an empty text gives no lines at all, and only ' ' separates
// words, so a newline character would stay inside its word.
std::vector<std::string> wrapText(const Font& font, std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    // The test is <= because a text ending in a blank leaves start equal to size(); substr accepts
    // that position and yields an empty last word.
    while (start <= text.size()) {
        const std::size_t blank = text.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? text.size() : blank;
        const std::string_view word = text.substr(start, end - start);
        // The first word of a line is taken without measuring it, which is what lets an overlong
        // word through instead of looping on it. Blanks at the very start of the text vanish here,
        // since an empty word leaves `current` empty.
        if (current.empty()) {
            current = word;
        } else {
            std::string candidate = current + " " + std::string(word);
            // The whole candidate line is measured, blank included, and a line exactly `width`
            // wide still fits.
            if (textWidth(font, candidate) > width) {
                // Moving from `current` is fine because the next line assigns it anew.
                lines.push_back(std::move(current));
                current = word;
            } else {
                current = std::move(candidate);
            }
        }
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    // The loop only stores a line when the next word overflows it, so the last line is still
    // pending here.
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

// ------------------------------------------------------------ level-up menu

bool GameScene::levelMenuOpen() const {
    // No flag is kept: the menu is open exactly while there are points left, the player is alive
    // and no fade is running. That is why updateLevelMenu has no way to close it; spending the
    // points does.
    return fade == 0 && !room.player.dead && room.player.points > 0;
}

void GameScene::updateLevelMenu(const Input& input) {
    const int before = levelMenuCursor;
    stepCursor(levelMenuCursor, kAttributeRows, input);
    if (levelMenuCursor != before) play("menu_mover");
    if (!pressedAny(input, {Action::Jump, Action::Sword})) return;
    // The cursor is used as an index without a clamp, so it must lie between 0 and kAttributeRows
    // - 1 after stepCursor.
    const AttributeOption& option = kAttributeOptions[static_cast<std::size_t>(levelMenuCursor)];
    // A refused point leaves the menu as it was, with neither sound nor log entry.
    if (!room.player.spendPoint(option.attribute)) return;
    play("menu_aceptar");
    SDL_Log("Punto de atributo en %s", option.label);
}

void GameScene::drawLevelMenu(const SpriteLibrary& sprites, SDL_Renderer* renderer) const {
    if (content == nullptr) return;
    const Font& font = content->font;
    const Player& player = room.player;
    drawMenuPanel(renderer, content->assets.palette, kLevelPanel, 150, 255);

    const std::string title = "¡Nivel " + std::to_string(player.level) + "!";
    say(sprites, font, title, centeredX(font, title, kLevelPanel), 50, TextColor::Gold);
    say(sprites, font, "Elige un atributo", centeredX(font, "Elige un atributo", kLevelPanel), 62,
        TextColor::Normal);
    for (int i = 0; i < kAttributeRows; ++i) {
        const AttributeOption& option = kAttributeOptions[static_cast<std::size_t>(i)];
        const bool selected = i == levelMenuCursor;
        const float y = kLevelRowTop + kLevelRowStride * static_cast<float>(i);
        const TextColor color = selected ? TextColor::Gold : TextColor::Gray;
        if (selected) say(sprites, font, ">", kLevelMarkerX, y, TextColor::Gold);
        say(sprites, font, option.label, kLevelLabelX, y, color);
        say(sprites, font, std::to_string(player.attribute(option.attribute)), kLevelValueX, y, color);
    }
    // Drawing is const and cannot correct the cursor, so it clamps a copy before indexing.
    const int row = std::clamp(levelMenuCursor, 0, kAttributeRows - 1);
    const char* description = kAttributeOptions[static_cast<std::size_t>(row)].description;
    say(sprites, font, description, centeredX(font, description, kLevelPanel), 114, TextColor::Cyan);

    // Indexed by the numeric value of Ability, so the names must follow the enum's order. A new
    // ability needs its name here as well: a slot without one would be a null pointer, which must
    // not be appended to a std::string.
    static constexpr std::array<const char*, kAbilityCount> kAbilityNames{
        "Ráfaga", "Impulso", "Flecha de viento", "Paso del Viento", "Torbellino"};
    float announceY = kAbilityLineTop;
    for (int i = 0; i < kAbilityCount; ++i) {
        // Only abilities that open at exactly the current level are announced; skipped ones take
        // no line, because announceY advances only after a line is drawn.
        if (player.abilityLevel(static_cast<Ability>(i)) != player.level) continue;
        const std::string line =
            std::string("Nueva habilidad: ") + kAbilityNames[static_cast<std::size_t>(i)];
        say(sprites, font, line, static_cast<float>(160 - textWidth(font, line) / 2), announceY,
            TextColor::Cyan);
        announceY += kAbilityLineStride;
    }
    // A single remaining point is implied by the menu being open, so the count appears from two
    // upwards.
    if (player.points > 1) {
        const std::string points = "Puntos: " + std::to_string(player.points);
        say(sprites, font, points, centeredX(font, points, kLevelPanel), 124, TextColor::Gray);
    }
}

// ------------------------------------------------------------ reading notes

void GameScene::openReading(const std::string& note, bool scraped) {
    // An unknown id is dropped before any state changes, so a note that is already open stays as
    // it is.
    if (content == nullptr || content->notes.find(note) == nullptr) return;
    // A non-empty readingNote that the content knows is what the other reading methods work from;
    // the scraped flag and the page belong to it and are set along with it.
    readingNote = note;
    readingScraped = scraped;
    readingPage = 0;
    play("inventario");
}

// The number of pages that can be turned to, for the note being read: it depends on
// readingScraped, so asking about some other note would apply the wrong flag.
int GameScene::readablePages(const NoteDef& note) const {
    const int pages = static_cast<int>(note.paginas.size());
    if (!readingScraped) return pages;
    // A scraped note keeps the first half of its pages, rounded down, once it has more than three:
    // 4 and 5 pages leave 2, 7 leave 3. Shorter ones keep just the first page.
    return pages > 3 ? pages / 2 : 1;
}

bool GameScene::noteReadable(const NoteDef& note) const {
    // `requiere` holds a single id that may name either a note or a key item. Having taken that
    // note or holding that item is enough, and an empty id means the text can be read from the
    // start. The diary uses the same test to choose the title it lists.
    if (note.requiere.empty()) return true;
    if (memory.notes.contains(note.requiere)) return true;
    return room.player.inventory.hasKeyItem(note.requiere);
}

void GameScene::updateReading(const Input& input) {
    const NoteDef* note = content != nullptr ? content->notes.find(readingNote) : nullptr;
    // A note that can no longer be found closes the overlay as well, so the player is not left in
    // a reading that draws nothing. Only readingNote is cleared: an inventory from which the note
    // was opened remains open, even when the inventory key closes the note.
    if (note == nullptr || pressedAny(input, {Action::Back, Action::Leave, Action::ToggleInventory})) {
        readingNote.clear();
        play("inventario");
        return;
    }
    const int pages = readablePages(*note);
    const bool previous = pressedAny(input, {Action::Left, Action::Up});
    const bool next = pressedAny(input, {Action::Right, Action::Down});
    const bool accept = pressedAny(input, {Action::Jump, Action::Sword, Action::MenuSelect});
    // Going back returns at once, so an accept pressed in the same step cannot turn the page
    // forward again. On the first page a back press does nothing and the accept is still handled
    // below.
    if (previous && readingPage > 0) {
        --readingPage;
        play("menu_mover");
        return;
    }
    if (!accept && !next) return;
    // Accept pages forward and then closes, while the direction keys stop at the end. With two
    // pages, the first accept shows page 2 and the second closes the note; Right on page 2 has no
    // effect.
    if (readingPage < pages - 1) {
        ++readingPage;
        play("menu_mover");
    } else if (accept) {
        readingNote.clear();
        play("inventario");
    }
}

void GameScene::drawReading(const SpriteLibrary& sprites, SDL_Renderer* renderer) const {
    if (content == nullptr) return;
    const NoteDef* note = content->notes.find(readingNote);
    if (note == nullptr) return;
    const Font& font = content->font;
    drawMenuPanel(renderer, content->assets.palette, kNotePanel, 170, 250);
    // Decides the title, the body text with its colour, the signature and the notice below, so an
    // inscription that is not understood never shows its real title or signature.
    const bool readable = noteReadable(*note);

    say(sprites, font, noteVoiceName(note->voice), kNoteLeft, 21, voiceColor(note->voice));
    float y = 34;
    const std::string title = readable ? note->titulo : "Una inscripción en una lengua antigua";
    // The title may take several lines; y carries on from it, so the body starts below however
    // many there were.
    for (const std::string& line : wrapText(font, title, kNoteWrap)) {
        say(sprites, font, line, kNoteLeft, y, TextColor::Gold);
        y += kNoteLine;
    }
    y += 5;
    // A page index past the note's pages (content reloaded under it) shows no text.
    const std::size_t page = static_cast<std::size_t>(std::max(readingPage, 0));
    if (page < note->paginas.size()) {
        const std::string text = readable ? note->paginas[page] : untranslated(note->paginas[page]);
        for (const std::string& line : wrapText(font, text, kNoteWrap)) {
            say(sprites, font, line, kNoteLeft, y, readable ? TextColor::Normal : TextColor::Gray);
            y += kNoteLine;
        }
    }
    const int pages = readablePages(*note);
    // Measured against the readable pages, so in a scraped note of 5 pages the second one is
    // already the last, and the notice and the closing hint appear there.
    const bool last = readingPage == pages - 1;
    if (readable && last && !note->firma.empty()) {
        const std::string signature = "- " + note->firma;
        say(sprites, font, signature, rightAligned(font, signature, kNoteRight), y + 3, TextColor::Gray);
    }
    const bool scrapedNotice = readingScraped && last;
    // When the other notice is needed too, this one keeps its place at 138 and the other moves up
    // to 127.
    if (scrapedNotice) say(sprites, font, "El resto está raspado.", kNoteLeft, kNoticeY, TextColor::Cyan);
    if (!readable) {
        say(sprites, font, "Aren no entiende esta lengua.", kNoteLeft,
            scrapedNotice ? kSecondNoticeY : kNoticeY, TextColor::Cyan);
    }
    // readingPage counts from 0 and the counter from 1. The total leaves out scraped pages, so the
    // scraped note of 5 pages starts at 1/2.
    const std::string counter = std::to_string(readingPage + 1) + "/" + std::to_string(pages);
    say(sprites, font, counter, rightAligned(font, counter, kNoteRight), kFooterY, TextColor::Gray);
    say(sprites, font, last ? "Espacio: cerrar" : "Derecha: pasar página", kNoteLeft, kFooterY,
        TextColor::Gray);
}

// ----------------------------------------------------------------- cauldron

void GameScene::updateCauldron(const Input& input) {
    const bool back = pressedAny(input, {Action::Back, Action::Leave});
    const bool accept = pressedAny(input, {Action::Jump, Action::Sword, Action::MenuSelect});
    const std::vector<const Recipe*> recipes = room.knownRecipes();
    // The highest cursor value. In the alchemy page the row after the recipes is the way back:
    // three recipes take rows 0 to 2 and "Volver" is row 3. With no recipes it is row 0, the only
    // one.
    const int last = cauldronPage == 0 ? kCauldronLeave : static_cast<int>(recipes.size());
    const int before = cauldronCursor;
    stepCursor(cauldronCursor, last + 1, input);
    if (cauldronCursor != before) play("menu_mover");
    // The recipe list is fetched anew each step, so a cursor left over from a longer list is
    // brought back before it is compared or used as an index.
    cauldronCursor = std::clamp(cauldronCursor, 0, last);

    if (cauldronPage == 0) {
        // Both ways of closing the overlay lie inside this first page, so cauldronPage is still 0
        // when it closes. From the alchemy page, back only returns here.
        if (back || (accept && cauldronCursor == kCauldronLeave)) {
            cauldronOpen = false;
            play("menu_volver");
        } else if (accept && cauldronCursor == kCauldronRest) {
            cauldronOpen = false;
            // Resting reloads through a transition to the same level, at the cauldron's own spawn
            // point; the overlay is closed first so that it does not stay open across it.
            beginTransition(Pending::Rest, levelId, cauldronSpawn);
        } else if (accept && cauldronCursor == kCauldronAlchemy) {
            cauldronPage = 1;
            // The cursor is shared by both pages and its rows mean different things in each, so it
            // is set on every change of page: to the first row here, and to the alchemy entry on
            // the way back.
            cauldronCursor = 0;
            play("menu_aceptar");
        }
        return;
    }
    // Taking the "Volver" row out here is what keeps the recipe index in the next branch below
    // recipes.size().
    if (back || (accept && cauldronCursor == last)) {
        cauldronPage = 0;
        cauldronCursor = kCauldronAlchemy;
        play("menu_volver");
    } else if (accept && !room.brew(recipes[static_cast<std::size_t>(cauldronCursor)]->id)) {
        // Reached only when the brewing is refused; a successful one plays nothing here. Either
        // way the page stays open, so several potions can be made in a row.
        play("puerta_sellada");
    }
}

void GameScene::drawCauldron(const SpriteLibrary& sprites, SDL_Renderer* renderer) const {
    if (content == nullptr) return;
    const Font& font = content->font;
    drawMenuPanel(renderer, content->assets.palette, kCauldronPanel, 150, 250);
    sprites.draw("caldero", "base", clock, 48, 28);
    const char* title = cauldronPage == 0 ? "El caldero" : "Alquimia";
    say(sprites, font, title, centredFloor(font, title, kCauldronPanel), 29, TextColor::Gold);

    if (cauldronPage == 0) {
        for (int i = 0; i < static_cast<int>(kCauldronEntries.size()); ++i) {
            const bool selected = i == cauldronCursor;
            const std::string label =
                menuOption(kCauldronEntries[static_cast<std::size_t>(i)].label, selected);
            say(sprites, font, label, centredFloor(font, label, kCauldronPanel),
                54.0f + 14.0f * static_cast<float>(i), selected ? TextColor::Gold : TextColor::Normal);
        }
        const int row = std::clamp(cauldronCursor, 0, kCauldronLeave);
        const std::string_view description = kCauldronEntries[static_cast<std::size_t>(row)].description;
        const std::size_t cut = description.find(';');
        if (cut == std::string_view::npos) {
            say(sprites, font, description, centredFloor(font, description, kCauldronPanel), 108,
                TextColor::Cyan);
        } else {
            const std::string_view first = description.substr(0, cut + 1);
            // cut + 2 skips the ';' and the blank after it. The min covers a description that ends
            // in ';', where cut + 2 would be one past size() and substr would throw.
            const std::string_view second = description.substr(std::min(cut + 2, description.size()));
            say(sprites, font, first, centredFloor(font, first, kCauldronPanel), 108, TextColor::Cyan);
            say(sprites, font, second, centredFloor(font, second, kCauldronPanel), 119, TextColor::Cyan);
        }
        return;
    }

    const std::vector<const Recipe*> recipes = room.knownRecipes();
    if (recipes.empty()) {
        const char* none = "Aún no conoces ninguna receta.";
        say(sprites, font, none, centredFloor(font, none, kCauldronPanel), 54, TextColor::Gray);
    }
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const Recipe& recipe = *recipes[i];
        const bool selected = static_cast<int>(i) == cauldronCursor;
        // Each recipe takes two lines, its name and its ingredients 11 below. Four of them start
        // at 48, 72, 96 and 120, and the last ingredient line at 131 still clears "Volver" at 142.
        const float y = 48.0f + 24.0f * static_cast<float>(i);
        sprites.draw(recipe.id, "base", 0, 54, y);
        const PotionDef* potion = content->findPotion(recipe.id);
        const std::string label = menuOption(potion != nullptr ? potion->nombre : recipe.id, selected);
        // Selection wins over availability, so a selected recipe is gold even when it cannot be
        // brewed; the red counts then tell what is lacking.
        const TextColor color = selected               ? TextColor::Gold
                                : room.canBrew(recipe) ? TextColor::Normal
                                                       : TextColor::Gray;
        say(sprites, font, label, 66, y, color);
        // One entry per ingredient, its needs summed, so held/needed is the real check.
        float x = 66;
        const auto needs = recipeNeeds(recipe);
        std::vector<std::string> shown;
        // Walks the recipe's own list to keep its order, with `shown` skipping repeats: an
        // ingredient listed once for 1 and again for 2 appears a single time, as held/3.
        for (const auto& pair : recipe.ingredientes) {
            const std::string& ingredient = pair.first;
            if (std::find(shown.begin(), shown.end(), ingredient) != shown.end()) continue;
            shown.push_back(ingredient);
            // Dereferenced without a check: recipeNeeds has to return an entry for each ingredient
            // the recipe lists.
            const int needed = needs.find(ingredient)->second;
            const int held = room.player.inventory.ingredientCount(ingredient);
            sprites.draw("ing_" + ingredient, "base", 0, x, y + 11);
            const std::string count = std::to_string(held) + "/" + std::to_string(needed);
            say(sprites, font, count, x + 11, y + 11, needed > held ? TextColor::Red : TextColor::Cyan);
            // 11 for the icon, then the count, then a gap of 8: a count 15 wide moves the next
            // ingredient from 66 to 100.
            x += 11.0f + static_cast<float>(textWidth(font, count)) + 8.0f;
        }
    }
    const bool backSelected = cauldronCursor == static_cast<int>(recipes.size());
    const std::string back = menuOption("Volver", backSelected);
    say(sprites, font, back, centredFloor(font, back, kCauldronPanel), 142,
        backSelected ? TextColor::Gold : TextColor::Normal);
}

// --------------------------------------------------------------- toll doors

std::string GameScene::tollPotion() const {
    // The first potion in the container's order with any left; entries that have dropped to zero
    // are passed over, and an empty id means there is none. Both the label and the payment ask
    // here, so the potion named is the one taken.
    for (const auto& [id, count] : room.player.inventory.potions)
        if (count > 0) return id;
    return "";
}

void GameScene::updateToll(const Input& input) {
    const bool back = pressedAny(input, {Action::Back, Action::Leave});
    const bool accept = pressedAny(input, {Action::Jump, Action::Sword, Action::MenuSelect, Action::Accept});
    const int before = tollCursor;
    stepCursor(tollCursor, kTollOptions, input);
    if (tollCursor != before) play("menu_mover");
    tollCursor = std::clamp(tollCursor, 0, kTollOptions - 1);
    // A null tollDoor is the closed state. Refusing is handled before any payment, so further down
    // the cursor can only be on one of the two paying rows.
    if (back || (accept && tollCursor == kTollRefuse)) {
        tollDoor = nullptr;
        play("menu_volver");
        return;
    }
    // Past this point tollDoor is dereferenced.
    if (!accept || tollDoor == nullptr) return;
    Player& player = room.player;
    bool paid = false;
    if (tollCursor == kTollPayArrows) {
        paid = player.arrows >= kTollArrows;
        // Taken only when the full fee is there, so the count cannot go negative: 12 arrows leave
        // 2, and 9 are refused untouched.
        if (paid) player.arrows -= kTollArrows;
    } else {
        // Only a potion the content knows pays: an unknown one is offered
        // greyed out, and greyed options are refused.
        const std::string potion = tollPotion();
        // The order matters: takePotion changes the inventory, so it comes last and runs only once
        // the other conditions hold.
        paid = !potion.empty() && content != nullptr && content->findPotion(potion) != nullptr &&
               player.inventory.takePotion(potion);
    }
    if (!paid) {
        // A refused payment keeps the overlay open, so the player can choose the other way to pay
        // or leave.
        play("puerta_sellada");
        return;
    }
    // Copies: the pointer goes, and the level may be replaced under it.
    const std::string target = tollDoor->targetLevel;
    const std::string at = tollDoor->targetSpawn;
    tollDoor = nullptr;
    play("puerta");
    beginTransition(Pending::Door, target, at);
}

void GameScene::drawToll(const SpriteLibrary& sprites, SDL_Renderer* renderer) const {
    if (content == nullptr) return;
    const Font& font = content->font;
    drawMenuPanel(renderer, content->assets.palette, kTollPanel, 150, 250);
    const char* title = "El Barquero tiende la mano";
    say(sprites, font, title, centredFloor(font, title, kTollPanel), 40, TextColor::Gold);
    const char* plea = "Nadie cruza las aguas sin pagar.";
    say(sprites, font, plea, centredFloor(font, plea, kTollPanel), 54, TextColor::Gray);

    const std::string potionId = tollPotion();
    const PotionDef* potion = potionId.empty() ? nullptr : content->findPotion(potionId);
    const std::array<std::string, kTollOptions> labels{
        "Pagar " + std::to_string(kTollArrows) + " flechas",
        potion != nullptr ? "Pagar una poción (" + potion->nombre + ")" : std::string("Pagar una poción"),
        "No pagar",
    };
    // Must agree with the conditions in updateToll, otherwise an option would look payable and be
    // refused, or the reverse.
    const std::array<bool, kTollOptions> available{room.player.arrows >= kTollArrows, potion != nullptr, true};
    for (int i = 0; i < kTollOptions; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool selected = i == tollCursor;
        const std::string label = menuOption(labels[at], selected);
        const TextColor color = selected       ? TextColor::Gold
                                : available[at] ? TextColor::Normal
                                                : TextColor::Gray;
        say(sprites, font, label, centredFloor(font, label, kTollPanel),
            kTollRowTop + kTollRowStride * static_cast<float>(i), color);
    }
    // The selected row is gold even when it cannot be paid, so this line is what tells the player
    // about it. It follows the cursor, and the last row never has one.
    const char* refusal = tollCursor == kTollPayArrows && !available[0]   ? "No tienes tantas flechas."
                          : tollCursor == kTollPayPotion && !available[1] ? "No tienes ninguna poción."
                                                                          : nullptr;
    if (refusal != nullptr) say(sprites, font, refusal, centredFloor(font, refusal, kTollPanel), 126, TextColor::Red);
}

} // namespace velmor
