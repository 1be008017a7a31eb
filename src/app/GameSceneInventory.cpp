// The inventory overlay with its three tabs: weapons and staffs, potions
// (with the quick slots) and the diary of the notes taken, from which any
// note can be read again while the inventory stays open.
#include "app/GameScene.h"
#include "app/GameSceneOverlayParts.h"
#include "content/GameContent.h"
#include "foundation/Input.h"
#include "foundation/PlaceNames.h"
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

using overlay::pressed;
using overlay::pressedAny;
using overlay::say;
using overlay::voiceColor;

constexpr int kTabWeapons = 0;
constexpr int kTabPotions = 1;
constexpr int kTabDiary = 2;
constexpr int kTabCount = 3;

constexpr SDL_FRect kInventoryPanel{24, 10, 272, 160};
constexpr float kPanelCentre = kInventoryPanel.x + kInventoryPanel.w / 2;
constexpr float kTabTitleGap = 8;
constexpr float kTabTitleY = 14;
constexpr SDL_FRect kDivider{kPanelCentre, 30, 1, 72};
constexpr std::array<float, 2> kColumnX{kInventoryPanel.x + 8, kInventoryPanel.x + 8 + 136};
constexpr std::array<const char*, 2> kColumnTitles{"Armas", "Pociones"};
constexpr float kColumnTitleY = 28;
constexpr float kRowTop = kInventoryPanel.y + 32;
constexpr float kRowStride = 12;
// A row's box: its icon starts a pixel above the text and the row is one
// stride tall.
constexpr float kRowBoxAbove = 1;
constexpr float kIconX = 8;       // weapon and staff icons, from the column
constexpr float kPotionIconX = 10; // potion icons, from the column
constexpr float kLabelX = 22;
constexpr float kNoneX = 8;
constexpr float kItemsX = 32;
constexpr float kItemsY = 105; // the key items' last line; more lines stack above it
constexpr float kItemIconGap = 4;
constexpr float kItemNameX = 14;
constexpr float kItemGap = 8;
constexpr float kDescriptionX = 32;
constexpr float kDescriptionY = 120;
constexpr float kDescriptionLine = 11;
constexpr int kDescriptionWidth = static_cast<int>(kInventoryPanel.w) - 16;
// The key items wrap at the description's right edge.
constexpr float kItemsRight = kItemsX + static_cast<float>(kDescriptionWidth);
constexpr float kHintY = 157;
constexpr std::array<const char*, 2> kHints{"Espacio: equipar   Derecha: más   Tab: cerrar",
                                            "Espacio: usar   1, 2, 3: ranura   Derecha: Diario"};
constexpr std::array<Action, kQuickSlotCount> kSlotActions{Action::Potion1, Action::Potion2, Action::Potion3};

// The diary inside the panel, from the panel's corner.
constexpr float kDiaryTop = 20;
constexpr float kDiaryBottom = 16;
constexpr float kDiaryLine = 11;
constexpr float kDiaryHeadingX = 10;
constexpr float kDiaryMarkX = 12;
constexpr float kDiaryTitleX = 22;
constexpr float kDiaryEmptyY = 30;
constexpr float kDiaryHintFromBottom = 13;
constexpr const char* kDiaryEmpty = "Aún no has encontrado nada que leer.";
constexpr const char* kDiaryHint = "Espacio: leer   Izquierda: objetos   Tab: cerrar";
constexpr const char* kUnreadableTitle = "Una inscripción que no entiendes";

void fillRect(SDL_Renderer* renderer, const Palette& palette, char id, const SDL_FRect& rect) {
    const Rgba c = palette.color(id);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(renderer, &rect);
}

// The first row shown: the selected row stays at most on the second-to-last
// line, and the list never scrolls past its end.
int firstShownRow(int selected, int rows, int visible) {
    if (rows <= visible) return 0;
    return std::clamp(selected - visible + 2, 0, rows - visible);
}

// How many rows of a column fit between the first row and `bottom` (the top
// of whatever is drawn below the list); at least one.
int rowsAbove(float bottom) {
    const int fit = static_cast<int>((bottom - (kRowTop - kRowBoxAbove)) / kRowStride);
    return std::max(fit, 1);
}

// One key item of the "Objetos:" block: where its icon goes, on which line
// (0 is the line of the heading).
struct KeyItemPlace {
    const std::string* id = nullptr;
    std::string name;
    float x = 0;
    int line = 0;
};

// The key items after the heading, wrapped like words (the heading being the
// first): one that would run past the right edge starts the next line at the
// heading's x, so one wider than a whole line keeps a line to itself.
std::vector<KeyItemPlace> placeKeyItems(const GameContent& content, const Font& font, std::string_view heading,
                                        const std::vector<const std::string*>& ids) {
    std::vector<KeyItemPlace> places;
    float x = kItemsX + static_cast<float>(textWidth(font, heading)) + kItemIconGap;
    int line = 0;
    for (const std::string* id : ids) {
        const KeyItemDef* item = content.findKeyItem(*id);
        KeyItemPlace place{id, item != nullptr ? item->nombre : *id, 0, 0};
        const float width = kItemNameX + static_cast<float>(textWidth(font, place.name));
        if (x + width > kItemsRight) {
            ++line;
            x = kItemsX;
        }
        place.x = x;
        place.line = line;
        places.push_back(std::move(place));
        x += width + kItemGap;
    }
    return places;
}

} // namespace

// --------------------------------------------------------------- inventory

std::vector<std::string> GameScene::inventoryRows(int tab) const {
    const Inventory& held = room.player.inventory;
    std::vector<std::string> rows;
    if (tab == kTabWeapons) {
        rows = held.weapons;
        if (content != nullptr) {
            for (const std::string& id : held.keyItems)
                if (content->findStaff(id) != nullptr) rows.push_back(id);
        }
        return rows;
    }
    if (content == nullptr) return rows;
    for (const auto& entry : content->potions)
        if (held.count(entry.first) > 0) rows.push_back(entry.first);
    return rows;
}

void GameScene::updateInventory(const Input& input) {
    if (pressed(input, Action::ToggleInventory)) {
        inventoryOpen = false;
        play("inventario");
        return;
    }
    const int tab = inventoryTab;
    if (pressed(input, Action::Right)) {
        inventoryTab = (inventoryTab + 1) % kTabCount;
    } else if (pressed(input, Action::Left)) {
        inventoryTab = (inventoryTab + kTabCount - 1) % kTabCount;
    }
    if (inventoryTab != tab) {
        play("menu_mover");
        inventoryCursor = 0;
    }
    if (inventoryTab == kTabDiary) {
        updateDiary(input);
        return;
    }
    const std::vector<std::string> rows = inventoryRows(inventoryTab);
    if (rows.empty()) return;
    const int count = static_cast<int>(rows.size());
    if (stepCursor(inventoryCursor, count, input)) play("menu_mover");
    inventoryCursor = std::clamp(inventoryCursor, 0, count - 1);
    // A copy: equipping or drinking may change the lists the rows came from.
    const std::string id = rows[static_cast<std::size_t>(inventoryCursor)];
    const bool use = pressedAny(input, {Action::Jump, Action::Sword});

    if (inventoryTab == kTabWeapons) {
        if (!use) return;
        if (room.equipWeapon(id)) {
            // The room equips the player only; the inventory's ids are what
            // the marks show, the save keeps and every level entry re-equips.
            Inventory& held = room.player.inventory;
            (content->findWeapon(id)->tipo == WeaponKind::Ranged ? held.ranged : held.melee) = id;
        } else {
            room.equipStaff(id);
        }
        return;
    }
    for (int slot = 0; slot < kQuickSlotCount; ++slot)
        if (pressed(input, kSlotActions[static_cast<std::size_t>(slot)])) room.player.inventory.assign(slot, id);
    if (use && room.drinkPotion(id)) inventoryOpen = false;
}

void GameScene::drawInventory(const SpriteLibrary& sprites, SDL_Renderer* renderer) const {
    if (content == nullptr) return;
    const Font& font = content->font;
    const Palette& palette = content->assets.palette;
    const Inventory& held = room.player.inventory;
    drawMenuPanel(renderer, palette, kInventoryPanel, 160, 255);
    const bool diary = inventoryTab == kTabDiary;
    const char* items = "Inventario";
    say(sprites, font, items, kPanelCentre - kTabTitleGap - static_cast<float>(textWidth(font, items)), kTabTitleY,
        diary ? TextColor::Gray : TextColor::Gold);
    say(sprites, font, "Diario", kPanelCentre + kTabTitleGap, kTabTitleY, diary ? TextColor::Gold : TextColor::Gray);
    if (diary) {
        drawDiary(sprites, kInventoryPanel.x, kInventoryPanel.y, kInventoryPanel.w, kInventoryPanel.h);
        return;
    }

    std::vector<const std::string*> keyItems;
    for (const std::string& id : held.keyItems)
        if (content->findStaff(id) == nullptr) keyItems.push_back(&id);
    const char* heading = "Objetos:";
    const std::vector<KeyItemPlace> places = placeKeyItems(*content, font, heading, keyItems);
    // More key items than one line holds take lines above it; the columns
    // and their divider give way.
    const int itemLines = places.empty() ? 0 : places.back().line + 1;
    const float itemsTop = kItemsY - kRowStride * static_cast<float>(std::max(itemLines - 1, 0));
    SDL_FRect divider = kDivider;
    divider.h = std::max(kDivider.h - (kItemsY - itemsTop), 0.0f);
    fillRect(renderer, palette, 'G', divider);
    // A long list scrolls around the cursor instead of running into the
    // key items' lines or the description.
    const int visible = rowsAbove(keyItems.empty() ? kDescriptionY : itemsTop - kRowBoxAbove);

    std::string description;
    for (int column = 0; column < 2; ++column) {
        const float x = kColumnX[static_cast<std::size_t>(column)];
        say(sprites, font, kColumnTitles[static_cast<std::size_t>(column)], x, kColumnTitleY, TextColor::Gray);
        const std::vector<std::string> rows = inventoryRows(column);
        if (rows.empty()) say(sprites, font, "(ninguna)", x + kNoneX, kRowTop, TextColor::Gray);
        const int count = static_cast<int>(rows.size());
        const bool current = column == inventoryTab;
        const int first = current ? firstShownRow(inventoryCursor, count, visible) : 0;
        const int shown = std::min(visible, count - first);
        const auto lineY = [](int line) { return kRowTop + kRowStride * static_cast<float>(line); };
        // The marks sit where the cursor's ">" goes, on a line it is not on.
        const int cursorLine = current ? inventoryCursor - first : -1;
        overlay::drawScrollMarks(sprites, clock, x, lineY(0), lineY(shown - 1), first > 0 && cursorLine != 0,
                                 first + visible < count && cursorLine != shown - 1);
        for (int i = first; i < count && i < first + visible; ++i) {
            const std::string& id = rows[static_cast<std::size_t>(i)];
            const float y = lineY(i - first);
            const bool selected = current && i == inventoryCursor;
            if (selected) say(sprites, font, ">", x, y, TextColor::Gold);
            TextColor color = selected ? TextColor::Normal : TextColor::Gray;
            std::string label;
            if (column == kTabPotions) {
                sprites.draw(id, "base", 0, x + kPotionIconX, y - 1);
                const PotionDef* potion = content->findPotion(id);
                label = (potion != nullptr ? potion->nombre : id) + " x" + std::to_string(held.count(id));
                for (std::size_t slot = 0; slot < held.slots.size(); ++slot)
                    if (held.slots[slot] == id) label += " (" + std::to_string(slot + 1) + ")";
                if (selected && potion != nullptr) description = potion->descripcion;
            } else if (const StaffDef* staff = content->findStaff(id)) {
                sprites.draw(id, "base", 0, x + kIconX, y - 1);
                const KeyItemDef* item = content->findKeyItem(id);
                label = item != nullptr ? item->nombre : id;
                if (held.staff == id) color = TextColor::Gold;
                if (selected) {
                    description = item != nullptr ? item->descripcion : "";
                    if (const SpellDef* spell = content->findSpell(staff->hechizo_1))
                        description += " U: " + spell->conjuro + ".";
                    if (const SpellDef* spell = content->findSpell(staff->hechizo_2))
                        description += " I: " + spell->conjuro + ".";
                }
            } else {
                sprites.draw("arma_" + id, "base", 0, x + kIconX, y - 1);
                const WeaponStats* weapon = content->findWeapon(id);
                label = weapon != nullptr ? weapon->nombre : id;
                if (held.melee == id || held.ranged == id) color = TextColor::Gold;
                if (selected && weapon != nullptr) description = weapon->descripcion;
            }
            say(sprites, font, label, x + kLabelX, y, color);
        }
    }

    if (!keyItems.empty()) {
        say(sprites, font, heading, kItemsX, itemsTop, TextColor::Gray);
        for (const KeyItemPlace& place : places) {
            const float y = itemsTop + kRowStride * static_cast<float>(place.line);
            sprites.draw(*place.id, "base", 0, place.x, y - 1);
            say(sprites, font, place.name, place.x + kItemNameX, y, TextColor::Normal);
        }
    }

    float y = kDescriptionY;
    for (const std::string& line : wrapText(font, description, kDescriptionWidth)) {
        say(sprites, font, line, kDescriptionX, y, TextColor::Cyan);
        y += kDescriptionLine;
    }
    const char* hint = kHints[inventoryTab == kTabWeapons ? 0 : 1];
    say(sprites, font, hint, centeredX(font, hint, kInventoryPanel), kHintY, TextColor::Gray);
}

// ------------------------------------------------------------------- diary

std::vector<const NoteDef*> GameScene::diaryNotes() const {
    std::vector<const NoteDef*> notes;
    if (content == nullptr) return notes;
    for (const NoteDef& note : content->notes.notes)
        if (memory.notes.contains(note.id)) notes.push_back(&note);
    std::stable_sort(notes.begin(), notes.end(),
                     [](const NoteDef* a, const NoteDef* b) { return a->zona < b->zona; });
    return notes;
}

std::vector<DiaryRow> GameScene::diaryRows() const {
    std::vector<DiaryRow> rows;
    const std::vector<const NoteDef*> notes = diaryNotes();
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const NoteDef& note = *notes[i];
        if (i == 0 || notes[i - 1]->zona != note.zona) {
            // Aren's own notes are listed but never counted.
            int total = 0;
            int found = 0;
            for (const NoteDef& other : content->notes.notes) {
                if (other.zona != note.zona || other.voice == NoteVoice::Aren) continue;
                ++total;
                found += memory.notes.contains(other.id) ? 1 : 0;
            }
            const int floor = content->zoneFloor(note.zona);
            std::string heading = content->zoneName(note.zona);
            if (floor >= 1) heading = "Piso " + romanNumeral(floor) + " - " + heading;
            if (total > 0) heading += "   Notas " + std::to_string(found) + "/" + std::to_string(total);
            rows.push_back({std::move(heading), TextColor::Gray, -1});
        }
        rows.push_back({noteReadable(note) ? note.titulo : kUnreadableTitle, voiceColor(note.voice),
                        static_cast<int>(i)});
    }
    return rows;
}

void GameScene::updateDiary(const Input& input) {
    const std::vector<const NoteDef*> notes = diaryNotes();
    if (notes.empty()) return;
    const int count = static_cast<int>(notes.size());
    if (stepCursor(inventoryCursor, count, input)) play("menu_mover");
    inventoryCursor = std::clamp(inventoryCursor, 0, count - 1);
    if (pressedAny(input, {Action::Jump, Action::Sword}))
        openReading(notes[static_cast<std::size_t>(inventoryCursor)]->id, false);
}

void GameScene::drawDiary(const SpriteLibrary& sprites, float x, float y, float w, float h) const {
    if (content == nullptr) return;
    const Font& font = content->font;
    const std::vector<DiaryRow> rows = diaryRows();
    if (rows.empty()) say(sprites, font, kDiaryEmpty, x + kDiaryHeadingX, y + kDiaryEmptyY, TextColor::Gray);
    const int visible = static_cast<int>((h - kDiaryTop - kDiaryBottom) / kDiaryLine);
    int selected = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].note == inventoryCursor) selected = static_cast<int>(i);
    const int count = static_cast<int>(rows.size());
    const int first = firstShownRow(selected, count, visible);
    const auto lineY = [&](int line) { return y + kDiaryTop + kDiaryLine * static_cast<float>(line); };
    // The titles leave the panel's right side free: the marks go there, as
    // far in from the edge as the headings are.
    const float markX = x + w - kDiaryHeadingX - overlay::scrollMarkWidth(sprites);
    overlay::drawScrollMarks(sprites, clock, markX, lineY(0), lineY(std::min(visible, count - first) - 1), first > 0,
                             first + visible < count);
    for (int k = 0; k < visible && first + k < count; ++k) {
        const DiaryRow& row = rows[static_cast<std::size_t>(first + k)];
        const float rowY = lineY(k);
        if (row.note < 0) {
            say(sprites, font, row.text, x + kDiaryHeadingX, rowY, row.colour);
            continue;
        }
        if (row.note == inventoryCursor) say(sprites, font, ">", x + kDiaryMarkX, rowY, TextColor::Gold);
        say(sprites, font, row.text, x + kDiaryTitleX, rowY, row.colour);
    }
    const float hintX = x + (w - static_cast<float>(textWidth(font, kDiaryHint))) / 2;
    say(sprites, font, kDiaryHint, hintX, y + h - kDiaryHintFromBottom, TextColor::Gray);
}

} // namespace velmor
