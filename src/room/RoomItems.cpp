// What a level hides: chests and their rewards, notes and the diary,
// secret areas and the items behind them, breakable walls, cauldrons and
// brewing. Everything that must stay changed goes into the WorldMemory.
#include "room/Room.h"
#include "room/RoomInternal.h"

#include <algorithm>

namespace velmor {

using namespace room_detail;

namespace {

constexpr float kRewardStep = 10.0f; // px between the popups of one chest
constexpr float kNoteAbove = 12.0f;  // note title, px above the player's top
constexpr float kFoundAbove = 4.0f;

} // namespace

// Identifies a cell across levels, as in "cueva:3:7" for column 3, row 7 of a level called cueva.
// Opened chests and broken walls are remembered under this key, so a changed format would no
// longer match entries already in the memory.
std::string Room::cellKey(int x, int y) const {
    return joined({level.id, ":", std::to_string(x), ":", std::to_string(y)});
}

// A chest tied to a boss stays hidden, and cannot be opened, until that boss is defeated.
bool Room::chestVisible(const ChestState& chest) const {
    return chest.chest.boss.empty() || bossDefeated(chest.chest.boss);
}

bool Room::cauldronVisible(const Cauldron& cauldron) const {
    return cauldron.boss.empty() || bossDefeated(cauldron.boss);
}

// One press of Up opens at most one chest, the first in the list that is closed, visible and
// touched by the player. The chest is marked open and remembered before its rewards are handed
// out, so a reward that does not fit does not leave it closed.
void Room::openChests(const ActionState& input) {
    if (content == nullptr || player.dead || !input.pressed(Action::Up)) return;
    ChestState* found = nullptr;
    for (ChestState& state : chests) {
        if (!state.opened && chestVisible(state) &&
            overlaps(cellBox(state.chest.x, state.chest.y), player.box)) {
            found = &state;
            break;
        }
    }
    if (found == nullptr) return;
    ChestState& state = *found;
    const Chest& chest = state.chest;
    state.opened = true;
    state.openedFor = 0;

    if (chest.guarded) alertGuardians();
    if (!chest.wakes.empty()) {
        // Wakes the living enemies whose jefe matches the chest; dead ones are left alone.
        for (Enemy& enemy : enemies) {
            if (!enemy.dead && enemy.type.jefe == chest.wakes) enemy.awake = true;
        }
    }
    remember(memory, &WorldMemory::chests, cellKey(chest.x, chest.y));

    const float x = cellCentre(chest.x);
    const float top = static_cast<float>(chest.y) * kCellSize;
    sound("cofre", x, cellCentre(chest.y));
    burst(x, top + 8.0f, 14, 70.0f, "Y>W", 0.6f, 160.0f, 50.0f);
    spawnOrbs(x, top + 6.0f, chest.xp);

    float popupY = top + 2.0f;
    // Stacks the texts upwards so they do not cover each other: the first appears at top + 2, the
    // next at top - 8, then at top - 18. Only rewards really given move the position on.
    auto reward = [&](std::string text, Popup::Kind kind) {
        addPopup(std::move(text), kind, x, popupY);
        popupY -= kRewardStep;
    };

    if (chest.arrows > 0) {
        // Arrows go in one at a time until the quiver refuses one, and the text tells what fitted:
        // 5 arrows with room for 3 show "+3 flechas".
        int added = 0;
        while (added < chest.arrows && player.addArrow(content->combatTuning)) ++added;
        if (added > 0) {
            reward(joined({"+", std::to_string(added), added == 1 ? " flecha" : " flechas"}),
                   Popup::Kind::Plain);
        } else {
            reward("Aljaba llena", Popup::Kind::Plain);
        }
    }
    // An id without a definition gives nothing, so a chest may leave out any kind of reward.
    if (const PotionDef* potion = content->findPotion(chest.potion);
        potion != nullptr && chest.potionCount > 0) {
        player.inventory.addPotion(chest.potion, chest.potionCount);
        std::string text = potion->nombre;
        if (chest.potionCount > 1) text.append(" x").append(std::to_string(chest.potionCount));
        reward(std::move(text), Popup::Kind::Plain);
    }
    // A weapon the inventory does not accept is passed over without a text; key items below work
    // the same way.
    if (const WeaponStats* weapon = content->findWeapon(chest.weapon);
        weapon != nullptr && player.inventory.addWeapon(chest.weapon)) {
        reward(joined({"¡", weapon->nombre, "!"}), Popup::Kind::Gold);
    }
    // takeNote is false for a note already known, so only a new one is queued for reading.
    if (!chest.note.empty() && takeNote(chest.note)) pendingReading = chest.note;
    if (const KeyItemDef* item = content->findKeyItem(chest.keyItem);
        item != nullptr && player.inventory.addKeyItem(chest.keyItem)) {
        reward(joined({"¡", item->nombre, "!"}), Popup::Kind::Gold);
        // The first staff found is taken up at once.
        if (player.inventory.staff.empty() && content->findStaff(chest.keyItem) != nullptr)
            player.inventory.staff = chest.keyItem;
    }
}

// Returns the first note the player touches, or null. A note under an undiscovered secret's cover
// is skipped and the search goes on, since another note may be in reach. The grid test must come
// before covers is indexed.
const NotePlacement* Room::noteHere() const {
    for (const NotePlacement& note : level.notes) {
        if (!overlaps(cellBox(note.x, note.y), player.box)) continue;
        if (insideGrid(level, note.x, note.y)) {
            const Cover& cover = covers[cellIndex(level, note.x, note.y)];
            const bool hidden = cover.area >= 0 && !holds(memory, &WorldMemory::secrets,
                                                          secretKeys[static_cast<std::size_t>(cover.area)]);
            if (hidden) continue;
        }
        return &note;
    }
    return nullptr;
}

// Inserting into the memory is also the test for novelty: a known note, or a room without memory,
// returns false with no popup or sound. takeNote and writeDiary call each other, but only notes
// that are not diary entries trigger the diary, so the chain ends after one round.
bool Room::takeNote(const std::string& id) {
    if (content == nullptr) return false;
    const NoteDef* note = content->notes.find(id);
    if (note == nullptr || !remember(memory, &WorldMemory::notes, id)) return false;
    const bool diary = note->voice == NoteVoice::Aren;
    addPopup(joined({diary ? "Diario: " : "Nota: ", note->titulo}), Popup::Kind::Gold, player.centerX(),
             player.box.y - kNoteAbove);
    sound("secreto", player.centerX(), player.centerY());
    // Diary entries that this note sets off are written at once.
    if (!diary) writeDiary(joined({"nota:", id}));
    return true;
}

// Takes every diary entry waiting for this key and returns how many were new; entries already
// written do not count.
int Room::writeDiary(std::string_view key) {
    if (content == nullptr) return 0;
    int taken = 0;
    for (const NoteDef* note : content->notes.triggeredBy(key)) {
        if (takeNote(note->id)) ++taken;
    }
    return taken;
}

// Counts notes lying in the level and chests that hold one. Diary entries set off by events are
// not included, and notesFound goes through the same two lists, so its result cannot exceed this
// total.
int Room::notesTotal() const {
    const auto chestNotes = std::count_if(level.chests.begin(), level.chests.end(),
                                          [](const Chest& chest) { return !chest.note.empty(); });
    return static_cast<int>(level.notes.size()) + static_cast<int>(chestNotes);
}

int Room::notesFound() const {
    int found = 0;
    for (const NotePlacement& note : level.notes) {
        if (holds(memory, &WorldMemory::notes, note.noteId)) ++found;
    }
    for (const Chest& chest : level.chests) {
        if (!chest.note.empty() && holds(memory, &WorldMemory::notes, chest.note)) ++found;
    }
    return found;
}

// The note counts as scraped only while a living enemy that erases it is present; once that enemy
// is dead the note can be read again.
bool Room::noteScraped(std::string_view id) const {
    if (scrapedNote.empty() || scrapedNote != id) return false;
    return std::any_of(enemies.begin(), enemies.end(),
                       [&](const Enemy& enemy) { return !enemy.dead && enemy.type.borra == id; });
}

// Returns the sprite that hides this cell, or null when there is none or its secret has been
// found. The pointer leads into covers and must not outlive a change to it.
const std::string* Room::coverAt(int x, int y) const {
    if (!insideGrid(level, x, y)) return nullptr;
    const Cover& cover = covers[cellIndex(level, x, y)];
    if (cover.area < 0 ||
        holds(memory, &WorldMemory::secrets, secretKeys[static_cast<std::size_t>(cover.area)]))
        return nullptr;
    return &cover.sprite;
}

// True for a cell of a discovered secret area. It looks at secretArea, while coverAt looks at
// covers: a cell can have a cover without belonging to the area itself.
bool Room::revealed(int x, int y) const {
    if (!insideGrid(level, x, y)) return false;
    const std::int32_t area = secretArea[cellIndex(level, x, y)];
    return area >= 0 && holds(memory, &WorldMemory::secrets, secretKeys[static_cast<std::size_t>(area)]);
}

// Tests every cell under the player's box. remember succeeds only the first time for each area, so
// a box touching four cells of one secret still announces it once. Without a memory nothing is
// announced.
void Room::revealSecrets() {
    const CellSpan span = cellsOf(player.box);
    for (std::int32_t y = span.top; y <= span.bottom; ++y) {
        for (std::int32_t x = span.left; x <= span.right; ++x) {
            if (!insideGrid(level, x, y)) continue;
            const std::size_t index = cellIndex(level, x, y);
            std::int32_t area = secretArea[index];
            // Stepping on a cell that only carries the area's cover also discovers it.
            if (area < 0) area = covers[index].area;
            if (area < 0 ||
                !remember(memory, &WorldMemory::secrets, secretKeys[static_cast<std::size_t>(area)]))
                continue;
            addPopup("¡Secreto!", Popup::Kind::Gold, player.centerX(), player.box.y - kFoundAbove);
            sound("secreto", player.centerX(), player.centerY());
        }
    }
}

int Room::secretsFound() const {
    return static_cast<int>(std::count_if(secretKeys.begin(), secretKeys.end(), [&](const std::string& key) {
        return holds(memory, &WorldMemory::secrets, key);
    }));
}

// The cell is cleared in the loaded level and its key remembered, so the wall is open now and can
// be kept open later.
void Room::breakWall(int x, int y) {
    const float cx = cellCentre(x);
    const float cy = cellCentre(y);
    sound("muro_roto", cx, cy);
    level.clearCell(x, y);
    remember(memory, &WorldMemory::walls, cellKey(x, y));
    addEffect("polvo", "base", cx, cy);
}

// Opens breakable cells hit by the sword or by arrows. Cells marked sismo withstand both.
void Room::breakWalls() {
    auto weakWall = [&](std::int32_t x, std::int32_t y) {
        return level.kindAt(x, y) == TileKind::Breakable && !level.defAt(x, y).sismo;
    };
    Box hit;
    if (player.swordHitbox(hit)) {
        // One swing breaks every weak cell its hitbox covers, not just the nearest.
        const CellSpan span = cellsOf(hit);
        for (std::int32_t y = span.top; y <= span.bottom; ++y) {
            for (std::int32_t x = span.left; x <= span.right; ++x) {
                if (weakWall(x, y)) breakWall(x, y);
            }
        }
    }
    for (Arrow& arrow : arrows) {
        if (!arrow.hitWall) continue;
        if (weakWall(arrow.stuckX, arrow.stuckY)) {
            breakWall(arrow.stuckX, arrow.stuckY);
            // The arrow goes with its wall, as there is no longer a cell for it to stick in.
            arrow.done = true;
        } else {
            sound("flecha_clavada", arrow.x, arrow.y);
        }
    }
}

const Cauldron* Room::cauldronHere() const {
    for (const Cauldron& cauldron : level.cauldrons) {
        if (cauldronVisible(cauldron) && overlaps(cellBox(cauldron.x, cauldron.y), player.box))
            return &cauldron;
    }
    return nullptr;
}

// Only recipes whose receta the player holds as a key item. The pointers lead into the content's
// recipes, so they must not be kept longer than the content.
std::vector<const Recipe*> Room::knownRecipes() const {
    std::vector<const Recipe*> known;
    if (content == nullptr) return known;
    for (const auto& entry : content->recipes) {
        if (player.inventory.hasKeyItem(entry.second.receta)) known.push_back(&entry.second);
    }
    return known;
}

bool Room::canBrew(const Recipe& recipe) const {
    // Needs are summed per ingredient: a recipe may name one in several pairs.
    for (const auto& [ingredient, needed] : recipeNeeds(recipe)) {
        if (player.inventory.ingredientCount(ingredient) < needed) return false;
    }
    return true;
}

// Everything is checked before anything is taken, so a refused brew costs no ingredients. Check
// and removal use the same sums: a recipe naming an ingredient twice, with 2 and 1, requires 3 and
// removes 3.
bool Room::brew(const std::string& id) {
    if (content == nullptr) return false;
    const auto found = content->recipes.find(id);
    if (found == content->recipes.end()) return false;
    const Recipe& recipe = found->second;
    if (!player.inventory.hasKeyItem(recipe.receta) || !canBrew(recipe)) return false;
    for (const auto& [ingredient, needed] : recipeNeeds(recipe))
        player.inventory.removeIngredient(ingredient, needed);
    // The recipe's id is also the id of the potion it yields.
    player.inventory.addPotion(recipe.id, recipe.cantidad);
    const PotionDef* potion = content->findPotion(recipe.id);
    addPopup(joined({"+", potion != nullptr ? potion->nombre : recipe.id}), Popup::Kind::Gold,
             player.centerX(), player.box.y - kFoundAbove);
    sound("pocion", player.centerX(), player.centerY());
    return true;
}

int Room::nailsTaken() const {
    if (content == nullptr) return 0;
    // The qualifier is needed: inside this method the plain name finds the member and hides the
    // free function that counts weapons.
    int nails = velmor::nailsTaken(player.inventory.weapons, content->weapons);
    for (const std::string& id : player.inventory.keyItems) {
        const KeyItemDef* item = content->findKeyItem(id);
        // Each key item adds one nail if its clavo is positive, however large the value.
        if (item != nullptr && item->clavo > 0) ++nails;
    }
    return nails;
}

// An index past the end counts as a lantern that is not out, so callers need no range check.
bool Room::lanternOut(std::size_t i) const {
    return i < lanternsOut.size() && lanternsOut[i];
}

} // namespace velmor
