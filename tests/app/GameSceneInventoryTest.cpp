/*
 * Checks the in-game inventory, with its weapon, potion and diary tabs (0, 1 and 2), in two ways.
 * The first fixtures press keys and then read the scene's state and the sounds recorded in `sink`.
 * The drawing fixtures set that state directly, render a frame and look for text, sprites and
 * pixels at fixed places. One cursor serves whichever tab is current, and in the diary it counts
 * notes, not headings. Tests that need other content copy `shared`, hand the scene the copy's
 * address and point it back at `shared` at the end, because the copy dies with the test.
 */
#include "app/OverlayScene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using test::Frame;
using Ids = std::vector<std::string>;

// Opening keeps the last tab and puts the cursor back at the top, so a test that wants another tab
// sets `inventoryTab` before `open()` and moves the cursor after it.
class InventoryTest : public test::OverlayScene {
protected:
    // Opens the inventory on its current tab.
    void open() {
        press({Action::ToggleInventory});
        // A failed ASSERT leaves this helper, not the test that called it, so the test's later
        // checks still run.
        ASSERT_TRUE(scene->inventoryOpen);
        // Drops what was recorded so far, so that later checks list just the sounds of the test's
        // own keys.
        sink.plays.clear();
    }
    // The gear, a second staff and a potion the content does not define.
    void holdEverything() {
        // Afterwards tab 0 has six rows: 0 espada_corta, 1 arco, 2 espada_larga, 3 ballesta, 4
        // baston_fresno, 5 baston_roble. Tab 1 has two: 0 pocion_azul, 1 pocion_verde. The tests
        // below rely on these numbers.
        holdGear();
        // Staffs are held as key items, yet they are listed with the weapons.
        inventory().addKeyItem("baston_roble");
        inventory().potions["pocion_rara"] = 1;
    }
};

TEST_F(InventoryTest, TheRowsListWeaponsThenStaffsAndTheDefinedPotionsById) {
    EXPECT_EQ(scene->inventoryRows(0), (Ids{"espada_corta", "arco"}));
    EXPECT_TRUE(scene->inventoryRows(1).empty());
    holdEverything();
    // The weapons come neither by id nor grouped by melee and ranged; the staffs follow after the
    // last weapon.
    EXPECT_EQ(scene->inventoryRows(0),
              (Ids{"espada_corta", "arco", "espada_larga", "ballesta", "baston_fresno", "baston_roble"}));
    EXPECT_EQ(scene->inventoryRows(1), (Ids{"pocion_azul", "pocion_verde"})) << "no row for an undefined potion";
    // A tab number outside the range, such as 7, answers with the potion rows.
    EXPECT_EQ(scene->inventoryRows(7), scene->inventoryRows(1));
}

TEST_F(InventoryTest, TheInventoryKeyClosesItAndItReopensOnTheLastTabAtTheTop) {
    holdEverything();
    open();
    press({Action::Right});
    press({Action::Down});
    EXPECT_EQ(scene->inventoryCursor, 1);
    press({Action::ToggleInventory});
    EXPECT_FALSE(scene->inventoryOpen);
    EXPECT_EQ(sink.plays, (Ids{"menu_mover", "menu_mover", "inventario"}));
    // The room's bell clock shows whether the world is being stepped: it has to move on in the
    // first step after the overlay closes.
    const double bell = scene->room.bellClock;
    step();
    EXPECT_GT(scene->room.bellClock, bell) << "the world runs again";
    open();
    EXPECT_EQ(scene->inventoryTab, 1);
    EXPECT_EQ(scene->inventoryCursor, 0);
}

TEST_F(InventoryTest, LeftAndRightWalkTheThreeTabsAndResetTheCursor) {
    struct Case {
        int from;
        std::vector<Action> keys;
        int to;
    };
    // The third and fourth cases wrap around the ends, 2 to 0 and 0 to 2. In the last one both
    // keys arrive in the same press and Right wins: from 1 the tab becomes 2, with one sound.
    // Applying both would end on 1 again.
    const std::vector<Case> cases{
        {0, {Action::Right}, 1},
        {1, {Action::Right}, 2},
        {2, {Action::Right}, 0},
        {0, {Action::Left}, 2},
        {2, {Action::Left}, 1},
        {1, {Action::Left, Action::Right}, 2},
    };
    holdEverything();
    open();
    for (const Case& c : cases) {
        scene->inventoryTab = c.from;
        // Starts off the top, so that a tab change which forgot to reset the cursor would be
        // noticed.
        scene->inventoryCursor = 1;
        sink.plays.clear();
        press(c.keys);
        EXPECT_EQ(scene->inventoryTab, c.to) << "from " << c.from;
        EXPECT_EQ(scene->inventoryCursor, 0) << "from " << c.from;
        EXPECT_EQ(sink.plays, Ids{"menu_mover"}) << "from " << c.from;
    }
}

TEST_F(InventoryTest, UseEquipsTheSelectedWeaponOrStaff) {
    holdEverything();
    open();
    struct Case {
        int row;
        Action key;
        std::string melee, ranged, staff;
    };
    // The cases build on each other: each expectation keeps the gear equipped by the earlier ones,
    // which shows that a weapon replaces just its own kind. Jump and Sword both count as the use
    // key.
    const std::vector<Case> cases{
        {2, Action::Jump, "espada_larga", "arco", ""},
        {3, Action::Sword, "espada_larga", "ballesta", ""},
        {4, Action::Jump, "espada_larga", "ballesta", "baston_fresno"},
        {5, Action::Jump, "espada_larga", "ballesta", "baston_roble"},
        {0, Action::Jump, "espada_corta", "ballesta", "baston_roble"},
    };
    // The cursor is moved with Down alone, so the last case gets from row 5 to row 0 by wrapping;
    // without the wrap the loop would never end.
    for (const Case& c : cases) {
        while (scene->inventoryCursor != c.row) press({Action::Down});
        press({c.key});
        EXPECT_EQ(inventory().melee, c.melee) << "row " << c.row;
        EXPECT_EQ(inventory().ranged, c.ranged) << "row " << c.row;
        EXPECT_EQ(inventory().staff, c.staff) << "row " << c.row;
        EXPECT_TRUE(scene->inventoryOpen);
    }
    EXPECT_EQ(player().melee.id, "espada_corta") << "the player's gear follows the inventory";
    // Two steps down from row 0 reach row 2, the long sword. The player held the short one until
    // now, so the next check sees the effect of this very press.
    press({Action::Down});
    press({Action::Down});
    press({Action::Jump});
    ASSERT_EQ(player().melee.id, "espada_larga");
    // The choice has to outlive the level change and also reach the snapshot, both of which take
    // it from more than the current player's state.
    scene->enterLevel("1-2", "jugador");
    EXPECT_EQ(player().melee.id, "espada_larga") << "still equipped after entering a level";
    EXPECT_EQ(scene->snapshot().inventory.melee, "espada_larga") << "and in the saved game";
}

TEST_F(InventoryTest, QuickSlotKeysMoveThePotionIntoTheirSlot) {
    holdEverything();
    scene->inventoryTab = 1;
    open();
    press({Action::Down}); // pocion_verde, in slot 2
    press({Action::Potion3});
    // A potion sits in one slot at a time: putting it in slot 3 empties slot 2, where it was
    // before.
    EXPECT_EQ(inventory().slots, (std::array<std::string, 3>{"", "", "pocion_verde"}));
    press({Action::Up}); // pocion_azul
    // The keys are handled in slot order: pocion_azul goes into slot 1, then into slot 2, which
    // empties slot 1 again. Slot 3 keeps pocion_verde.
    press({Action::Potion1, Action::Potion2});
    EXPECT_EQ(inventory().slots, (std::array<std::string, 3>{"", "pocion_azul", "pocion_verde"}))
        << "two slot keys at once: the last one keeps it";
    EXPECT_TRUE(scene->inventoryOpen);
    // With the overlay open the slot keys assign and do not drink, so the stock is still 1.
    EXPECT_EQ(inventory().count("pocion_azul"), 1);
}

TEST_F(InventoryTest, DrinkingClosesOnlyWhenThePotionWasDrunk) {
    holdEverything();
    scene->inventoryTab = 1;
    open();
    press({Action::Down});
    // A cooldown still running makes the room refuse the drink, so the stock stays at 2 and there
    // is no reason to close.
    scene->room.potionCooldown = 1;
    press({Action::Jump});
    EXPECT_TRUE(scene->inventoryOpen) << "a refused drink keeps the overlay open";
    EXPECT_EQ(inventory().count("pocion_verde"), 2);
    scene->room.potionCooldown = 0;
    // Removes the sound of the Down key, which would otherwise spoil the silence check at the end.
    sink.plays.clear();
    press({Action::Sword});
    EXPECT_FALSE(scene->inventoryOpen);
    EXPECT_EQ(inventory().count("pocion_verde"), 1);
    EXPECT_TRUE(sink.plays.empty()) << "the overlay itself is silent; the room plays the potion";
}

TEST_F(InventoryTest, AnEmptyTabIgnoresTheCursorAndUse) {
    // No potion is held here, so cursor 0 points at no row. The use and slot keys have no id to
    // work with and must leave the slots as three empty strings.
    scene->inventoryTab = 1;
    open();
    press({Action::Down});
    press({Action::Jump});
    press({Action::Potion1});
    EXPECT_EQ(scene->inventoryCursor, 0);
    EXPECT_TRUE(scene->inventoryOpen);
    EXPECT_TRUE(sink.plays.empty());
    EXPECT_EQ(inventory().slots, (std::array<std::string, 3>{}));
}

TEST_F(InventoryTest, AStaleCursorIsClampedToTheRows) {
    open();
    // With the two starting weapons the last row is 1, so the 9 is pulled back to 1 before the use
    // key looks up the row, which is arco. Looking up row 9 would read past the end of the list.
    scene->inventoryCursor = 9;
    press({Action::Jump});
    EXPECT_EQ(scene->inventoryCursor, 1);
    EXPECT_EQ(inventory().ranged, "arco");
}

// ------------------------------------------------------------------- diary

class DiaryTest : public InventoryTest {
protected:
    // Puts the ids straight into the memory of notes found, without going through the world. Ids
    // the content does not define are accepted here too; it is the listing that drops them.
    void take(const Ids& ids) {
        for (const std::string& id : ids) scene->memory.notes.insert(id);
    }
    Ids listed() {
        Ids ids;
        for (const NoteDef* n : scene->diaryNotes()) ids.push_back(n->id);
        return ids;
    }
    // A comparable copy of a diary row. `note` is the position in `diaryNotes()`, the same number
    // the cursor uses, or -1 for a heading.
    struct Row {
        std::string text;
        TextColor colour;
        int note;
        // Lets whole lists of rows be compared at once, by text, colour and note number.
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows() {
        std::vector<Row> out;
        for (const DiaryRow& r : scene->diaryRows()) out.push_back({r.text, r.colour, r.note});
        return out;
    }
};

TEST_F(DiaryTest, NotesAreListedByZoneUnderHeadingsThatCountTheOthers) {
    EXPECT_TRUE(scene->diaryNotes().empty());
    EXPECT_TRUE(scene->diaryRows().empty());
    // Taken out of order, and with an id, "nadie", that must not appear: the order of the list
    // comes from the zones, not from the order of finding.
    take({"forja_a", "raiz_b", "forja_b", "hueca_diario", "diario_cronica", "nadie"});
    EXPECT_EQ(listed(), (Ids{"diario_cronica", "raiz_b", "forja_a", "forja_b", "hueca_diario"}));
    using TC = TextColor;
    // Las Raíces lists two notes but counts 1/3, because the diary entry "Leí" is left out of the
    // count. La Raíz Hueca, whose one listed note is such an entry, has no count at all. The note
    // numbers run on from zone to zone and skip the headings.
    const std::vector<Row> expected{
        {"Las Raíces   Notas 1/3", TC::Gray, -1},
        {"Leí", TC::Normal, 0},
        {"Espiral", TC::Red, 1},
        {"Piso II - La Forja   Notas 2/2", TC::Gray, -1},
        {"Yunque", TC::Cyan, 2},
        {"Fuelle", TC::Gold, 3},
        {"La Raíz Hueca", TC::Gray, -1},
        {"Hueco", TC::Normal, 4},
    };
    EXPECT_EQ(rows(), expected);
}

TEST_F(DiaryTest, AnOrderNotYetUnderstoodIsListedUnderItsPlaceholderTitle) {
    take({"orden_maestra"});
    // Two rows: the zone's heading and the note itself, which is therefore row 1 but note 0.
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[1], (Row{"Una inscripción que no entiendes", TextColor::Gray, 0}));
    // Whether the order is understood is worked out from the key items held at the moment of
    // asking, not stored when the note is found. The key changes the title at once, and taking it
    // away below makes the note unreadable again.
    inventory().addKeyItem("llave");
    EXPECT_EQ(rows()[1].text, "La Orden");

    inventory().keyItems.clear();
    scene->inventoryTab = 2;
    open();
    press({Action::Jump});
    EXPECT_EQ(scene->readingNote, "orden_maestra");
    EXPECT_FALSE(scene->readingScraped);
    EXPECT_FALSE(scene->noteReadable(note("orden_maestra"))) << "it opens in its unreadable form";
}

TEST_F(DiaryTest, ReadingFromTheDiaryComesBackToTheSameNote) {
    take({"forja_a", "raiz_b", "forja_b"});
    scene->inventoryTab = 2;
    open();
    press({Action::Up}); // wraps to the last note
    EXPECT_EQ(scene->inventoryCursor, 2);
    // The notes are listed as raiz_b, forja_a, forja_b. From the last one, Down wraps to 0 and the
    // second Down reaches 1, forja_a; the headings in between take no step.
    press({Action::Down});
    press({Action::Down});
    EXPECT_EQ(scene->inventoryCursor, 1);
    press({Action::Sword});
    EXPECT_EQ(scene->readingNote, "forja_a");
    EXPECT_TRUE(scene->inventoryOpen) << "the inventory stays open under the note";
    // The note lies on top and takes the key for itself. If the same press also reached the
    // inventory, both would close at once.
    press({Action::Back});
    EXPECT_TRUE(scene->readingNote.empty());
    EXPECT_TRUE(scene->inventoryOpen) << "Back closed the note only";
    EXPECT_EQ(scene->inventoryTab, 2);
    EXPECT_EQ(scene->inventoryCursor, 1);
    // The keys reach the inventory again once the note is closed: Left goes from the diary to the
    // potions.
    press({Action::Left});
    EXPECT_EQ(scene->inventoryTab, 1);
}

// Without notes there is nothing to move to or open, so the cursor stays at 0 and no movement
// sound is played.
TEST_F(DiaryTest, AnEmptyDiaryDoesNothing) {
    scene->inventoryTab = 2;
    open();
    press({Action::Down});
    press({Action::Jump});
    EXPECT_TRUE(scene->readingNote.empty());
    EXPECT_EQ(scene->inventoryCursor, 0);
    EXPECT_TRUE(sink.plays.empty());
}

// ---------------------------------------------------------------- drawing

class InventoryDrawing : public test::OverlayScreen {
protected:
    // The base sets up the scene, so it has to run before the flag is set. No key is pressed,
    // which leaves the tests free to choose tab, cursor and gear before the first frame.
    void SetUp() override {
        OverlayScreen::SetUp();
        scene->inventoryOpen = true;
    }
    // Unlike the helper of the same name above, this adds no second staff: the left column has
    // five rows, with baston_fresno at 4, and "llave" and "amuleto" share the key items' line.
    void holdEverything() {
        holdGear();
        inventory().addKeyItem("amuleto");
    }
    // Pixels of the scroll mark's colour anywhere on the screen.
    int markPixels(const Frame& shot) {
        // Takes the colour from the sprite itself, drawn alone in the corner, so new art needs no
        // new number here. The result is a count of pixels, not of marks; what the tests rely on
        // is 0, which means no mark at all.
        cleared();
        library->draw("aviso_arriba", "base", 0, 0, 0);
        const Uint32 mark = pixel(read(), 1, 0);
        return static_cast<int>(std::count(shot.begin(), shot.end(), mark));
    }
    bool hint(const Frame& shot, std::string_view text, float y = 157) {
        // Centred in the panel, which is 272 pixels wide and starts at x 24: a text 72 pixels wide
        // begins at 24 + 200 / 2 = 124.
        return shows(shot, text, 24 + (272 - static_cast<float>(width(text))) / 2, y, TextColor::Gray);
    }
    // The description of the selected row, wrapped at 256 pixels from (32, 120).
    bool description(const Frame& shot, std::string_view text) {
        const std::vector<std::string> lines = wrapText(shared->font, text, 256);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!shows(shot, lines[i], 32, 120 + 11 * static_cast<float>(i), TextColor::Cyan)) return false;
        // A text that wraps to no lines would pass the loop without one check, so it counts as not
        // shown.
        return !lines.empty();
    }
};

TEST_F(InventoryDrawing, TwoColumnsWithTheirIconsMarksAndColours) {
    holdEverything();
    inventory().melee = "espada_larga";
    inventory().staff = "baston_fresno";
    scene->inventoryCursor = 1; // the bow, not equipped any more
    inventory().ranged = "ballesta";
    const Frame shot = frame();
    using TC = TextColor;
    // The two tab titles stand on either side of x 160: "Inventario" ends at 152, whatever its
    // width, and "Diario" begins at 168.
    EXPECT_TRUE(shows(shot, "Inventario", 152 - static_cast<float>(width("Inventario")), 14, TC::Gold));
    EXPECT_TRUE(shows(shot, "Diario", 168, 14, TC::Gray));
    EXPECT_TRUE(shows(shot, "Armas", 32, 28, TC::Gray));
    EXPECT_TRUE(shows(shot, "Pociones", 168, 28, TC::Gray));
    struct Line {
        const char* text;
        float x, y;
        TextColor colour;
    };
    // Equipped rows are gold, the selected row is normal if it is not equipped, and the rest are
    // gray. Rows are 12 pixels apart from y 42, and the number in brackets is the potion's quick
    // slot, counted from 1.
    const std::vector<Line> lines{
        {"Espada corta", 54, 42, TC::Gray},   {">", 32, 54, TC::Gold},
        {"Arco", 54, 54, TC::Normal},         {"Espada larga", 54, 66, TC::Gold},
        {"Ballesta", 54, 78, TC::Gold},       {"Bastón de fresno", 54, 90, TC::Gold},
        {"Poción azul x1", 190, 42, TC::Gray}, {"Poción verde x2 (2)", 190, 54, TC::Gray},
    };
    for (const Line& l : lines) EXPECT_TRUE(shows(shot, l.text, l.x, l.y, l.colour)) << l.text;
    EXPECT_FALSE(shows(shot, ">", 168, 42, TC::Gold)) << "no mark in the other column";
    // The icons start a pixel above their text: y 41 for the row at 42, 89 for the one at 90.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{40, 41}, {40, 89}, {178, 41}, {178, 53}})
        EXPECT_TRUE(spriteAt(shot, x, y)) << x << "," << y;
    EXPECT_TRUE(description(shot, "Lo hiciste tú."));
    EXPECT_TRUE(hint(shot, "Espacio: equipar   Derecha: más   Tab: cerrar"));
    // The same colour at two heights of x 160, and another one right beside it, prove a vertical
    // line without fixing its colour.
    EXPECT_EQ(pixel(shot, 160, 60), pixel(shot, 160, 31)) << "the divider";
    EXPECT_NE(pixel(shot, 160, 60), pixel(shot, 161, 60));
}

TEST_F(InventoryDrawing, KeyItemsThatAreNotStaffsShareOneLine) {
    holdEverything();
    const Frame shot = frame();
    // After the label come 4 pixels, then for each item 14 for its icon, the name and a gap of 8.
    // With a label 40 wide and a name 25 wide, the first item starts at 76 and the second at 76 +
    // 14 + 25 + 8 = 123.
    const float first = 32 + static_cast<float>(width("Objetos:")) + 4;
    const float second = first + 14 + static_cast<float>(width("Llave")) + 8;
    EXPECT_TRUE(shows(shot, "Objetos:", 32, 105, TextColor::Gray));
    EXPECT_TRUE(shows(shot, "Llave", first + 14, 105, TextColor::Normal));
    EXPECT_TRUE(shows(shot, "Amuleto", second + 14, 105, TextColor::Normal));
    EXPECT_TRUE(spriteAt(shot, static_cast<int>(first), 104));
    EXPECT_TRUE(spriteAt(shot, static_cast<int>(second), 104));

    // With a staff as the one key item the line has nothing to show, so its label must go too.
    inventory().keyItems = {"baston_fresno"};
    EXPECT_FALSE(shows(frame(), "Objetos:", 32, 105, TextColor::Gray)) << "a staff has its row instead";
}

// A late game holds more key items than one line takes: they wrap like
// words, the lines stacking up from the line's own place, all inside the
// panel; the columns and their divider end above them.
TEST_F(InventoryDrawing, ManyKeyItemsWrapInsideThePanelAndTheColumnsGiveWay) {
    holdGear(); // five rows in the left column, and the key "llave"
    const Frame oneLine = frame();
    for (const char* id : {"receta_verde", "amuleto", "campana", "candil", "brujula"}) inventory().addKeyItem(id);
    const Frame shot = frame();

    // In the order held, as the words after "Objetos:" wrap at x 288.
    const std::vector<std::vector<std::string>> lines{
        {"Llave", "Receta verde", "Amuleto"}, {"Campana de bronce", "Candil sin aceite"}, {"Brújula rota"}};
    // The last line keeps its place at 105 and the others stack above it: three lines start at 105
    // - 24 = 81.
    const float top = 105 - 12 * static_cast<float>(lines.size() - 1);
    EXPECT_TRUE(shows(shot, "Objetos:", 32, top, TextColor::Gray));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const float y = top + 12 * static_cast<float>(k);
        // The first line starts after the label, the following ones at the panel's left edge for
        // text.
        float x = k == 0 ? 32 + static_cast<float>(width("Objetos:")) + 4 : 32;
        for (const std::string& name : lines[k]) {
            EXPECT_TRUE(spriteAt(shot, static_cast<int>(x), static_cast<int>(y) - 1)) << name;
            EXPECT_TRUE(shows(shot, name, x + 14, y, TextColor::Normal)) << name;
            x += 14 + static_cast<float>(width(name));
            EXPECT_LE(x, 288) << name << " ends inside the panel";
            x += 8;
        }
        if (k + 1 < lines.size()) {
            // `x` already includes the gap after the last name, so this is where the next item
            // would have ended. Going past 288 shows that the line did not wrap too early.
            EXPECT_GT(x + 14 + static_cast<float>(width(lines[k + 1].front())), 288) << "line " << k << " was full";
        }
    }
    // The frame with a single line serves as the reference: outside the area the extra lines may
    // use, not one pixel may differ.
    EXPECT_EQ(changed(oneLine, shot, {288, 0, 32, 180}), 0) << "nothing in the right margin or past the panel";
    EXPECT_EQ(changed(oneLine, shot, {0, 116, 320, 64}), 0) << "the description and the hint stay";

    // Three rows fit above the top line (boxes 41 to 77): the rest scroll.
    EXPECT_TRUE(shows(shot, "Espada larga", 54, 66, TextColor::Gray));
    EXPECT_FALSE(shows(shot, "Ballesta", 54, 78, TextColor::Gray));
    EXPECT_TRUE(downMark(shot, 32, 66)) << "and the list says so";
    const Uint32 divider = pixel(shot, 160, 31);
    EXPECT_NE(divider, pixel(shot, 161, 31));
    // The three rows end at 41 + 3 * 12 = 77 and the top line's icons start at 80, so the
    // divider's last pixel is at 77.
    EXPECT_EQ(pixel(shot, 160, 77), divider);
    EXPECT_EQ(pixel(shot, 160, 78), pixel(shot, 161, 78)) << "the divider ends above the top line's icons";
    EXPECT_EQ(pixel(oneLine, 160, 101), divider) << "with one line it runs its whole length";
}

TEST_F(InventoryDrawing, ThePotionTabShowsSlotsAndItsOwnHint) {
    holdEverything();
    scene->inventoryTab = 1;
    scene->inventoryCursor = 1;
    Frame shot = frame();
    EXPECT_TRUE(shows(shot, ">", 168, 54, TextColor::Gold));
    EXPECT_TRUE(shows(shot, "Poción verde x2 (2)", 190, 54, TextColor::Normal));
    EXPECT_TRUE(shows(shot, "Espada corta", 54, 42, TextColor::Gold)) << "equipped, and no cursor on it";
    EXPECT_TRUE(description(shot, "Cura."));
    EXPECT_TRUE(hint(shot, "Espacio: usar   1, 2, 3: ranura   Derecha: Diario"));

    // `assign` counts the slots from 0 while the screen counts from 1, so 2 is shown as "(3)". The
    // potion also loses its old "(2)".
    inventory().assign(2, "pocion_verde");
    inventory().assign(0, "pocion_azul");
    shot = frame();
    EXPECT_TRUE(shows(shot, "Poción verde x2 (3)", 190, 54, TextColor::Normal));
    EXPECT_TRUE(shows(shot, "Poción azul x1 (1)", 190, 42, TextColor::Gray));

    // The cursor is still 1 and the slots still name potions, so drawing has to cope with a cursor
    // past the end of an empty list.
    inventory().potions.clear();
    shot = frame();
    EXPECT_TRUE(shows(shot, "(ninguna)", 176, 42, TextColor::Gray));
    EXPECT_FALSE(shows(shot, "Cura.", 32, 120, TextColor::Cyan));
}

TEST_F(InventoryDrawing, DescriptionsWrapAndAStaffNamesItsSpells) {
    holdEverything();
    scene->inventoryCursor = 2;
    const WeaponStats& sword = *shared->findWeapon("espada_larga");
    // Guards the check below: if the text fitted on one line, it would say nothing about wrapping.
    ASSERT_GT(wrapText(shared->font, sword.descripcion, 256).size(), 1u) << "long enough to wrap";
    EXPECT_TRUE(description(frame(), sword.descripcion));

    // A staff whose first spell the content lost names only the second.
    GameContent changed = *shared;
    // An id with no spell behind it. The remaining spell keeps its own key, I, and does not move
    // up to U.
    changed.staffs.at("baston_fresno").hechizo_1 = "nada";
    scene->setContent(&changed);
    scene->inventoryCursor = 4;
    const Frame shot = frame();
    EXPECT_TRUE(description(shot, "Ligero. I: Globus ignis."));
    EXPECT_FALSE(description(shot, "Ligero. U: Globus ignis. I: Globus ignis."));
    // Besides releasing the local copy, this shows that the description is put together from the
    // current content on each frame.
    scene->setContent(shared.get());
    EXPECT_TRUE(description(frame(), "Ligero. U: Globus ignis. I: Globus ignis."));
}

// The game's content defines 12 weapons and 4 staffs; every one held must
// leave the key items' line and the description clear, with the selected
// row on screen wherever the cursor is.
TEST_F(InventoryDrawing, ALongListScrollsAboveTheKeyItemsAndTheDescription) {
    constexpr int kWeapons = 12;
    GameContent many = *shared;
    Ids rows;
    for (int i = 0; i < kWeapons; ++i) {
        const std::string id = "arma_" + std::to_string(i);
        WeaponStats weapon = many.weapons.at("espada_larga");
        // Each weapon gets its own name and description, so the checks can tell which row is
        // really on screen.
        weapon.nombre = "Arma " + std::to_string(i);
        weapon.descripcion = "Hoja " + std::to_string(i) + ".";
        many.weapons[id] = weapon;
        rows.push_back(id);
    }
    many.staffs["baston_tres"] = many.staffs.at("baston_fresno");
    many.staffs["baston_cuatro"] = many.staffs.at("baston_fresno");
    scene->setContent(&many);

    struct Case {
        const char* what;
        Ids keyItems;
        int listBottom; // the top of what is drawn below the list
    };
    const std::vector<Case> cases{
        {"staffs only: down to the description",
         {"baston_fresno", "baston_roble", "baston_tres", "baston_cuatro"},
         120},
        {"with a key item: down to its line",
         {"baston_fresno", "baston_roble", "baston_tres", "baston_cuatro", "llave"},
         104},
        {"with six key items: down to the top one of their three lines",
         {"baston_fresno", "baston_roble", "baston_tres", "baston_cuatro", "llave", "receta_verde", "amuleto",
          "campana", "candil", "brujula"},
         80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inventory().keyItems = c.keyItems;
        inventory().weapons.clear();
        // The same key items without weapons: a reference for the strip between the list and
        // whatever is drawn below it. From the second case on the cursor is still at 15 from the
        // previous loop, well past the four staffs left.
        const Frame bare = frame();
        inventory().weapons = rows;
        const Ids shown = scene->inventoryRows(0);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(kWeapons + 4));
        // A row's box runs from its icon, a pixel above the text, one 12-pixel stride down.
        const int visible = (c.listBottom - 41) / 12;
        // The bottoms 120, 104 and 80 leave room for 79 / 12 = 6, 63 / 12 = 5 and 39 / 12 = 3
        // rows. Every one of the 16 cursor positions has to keep its row among them.
        for (int cursor = 0; cursor < static_cast<int>(shown.size()); ++cursor) {
            SCOPED_TRACE(cursor);
            scene->inventoryCursor = cursor;
            const Frame shot = frame();
            // Finds the line the selection was scrolled to instead of assuming it, so this holds
            // for any way of scrolling that keeps the row visible.
            int markRow = -1;
            for (int k = 0; k < visible; ++k)
                if (shows(shot, ">", 32, 42 + 12 * static_cast<float>(k), TextColor::Gold)) markRow = k;
            ASSERT_GE(markRow, 0) << "the selected row is on screen";
            const std::string& id = shown[static_cast<std::size_t>(cursor)];
            const WeaponStats* weapon = many.findWeapon(id);
            const KeyItemDef* item = many.findKeyItem(id);
            const std::string label = weapon != nullptr ? weapon->nombre
                                      : item != nullptr ? item->nombre
                                                        : id;
            // None of these rows is equipped, so the selected one is in the normal colour and not
            // in gold.
            EXPECT_TRUE(shows(shot, label, 54, 42 + 12 * static_cast<float>(markRow), TextColor::Normal));
            const int boxEnd = 41 + 12 * visible;
            ASSERT_LE(boxEnd, c.listBottom);
            // Six rows end at 41 + 72 = 113, which leaves 7 pixels above the description. A
            // half-drawn seventh row would show up in that strip.
            EXPECT_EQ(changed(bare, shot, {24, boxEnd, 272, c.listBottom - boxEnd}), 0)
                << "nothing drawn between the last row and the line below";
            if (weapon != nullptr) {
                EXPECT_TRUE(description(shot, weapon->descripcion));
            }
        }
    }
    scene->setContent(shared.get());
}

// The arrow sits where the cursor's ">" goes: on the first line while rows
// are hidden above, turned over on the last line while rows are hidden
// below, in both columns; a list that fits has none.
TEST_F(InventoryDrawing, ScrollMarksShowExactlyWhenRowsAreHidden) {
    holdGear(); // five rows beside four potions at most: all fit
    EXPECT_EQ(markPixels(frame()), 0);

    GameContent many = *shared;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        WeaponStats weapon = many.weapons.at("espada_larga");
        weapon.nombre = "Arma " + n;
        many.weapons["arma_" + n] = weapon;
        inventory().addWeapon("arma_" + n);
        PotionDef potion = many.potions.at("pocion_azul");
        potion.nombre = "Poción " + n;
        many.potions["pocion_" + n] = potion;
        inventory().potions["pocion_" + n] = 1;
    }
    scene->setContent(&many);
    constexpr int kVisible = 5; // above the key item's line
    const auto lineY = [](int line) { return 42 + 12 * static_cast<float>(line); };
    for (int tab = 0; tab < 2; ++tab) {
        SCOPED_TRACE(tab);
        scene->inventoryTab = tab;
        const float x = tab == 0 ? 32 : 168;
        const float otherX = tab == 0 ? 168 : 32;
        const int count = static_cast<int>(scene->inventoryRows(tab).size());
        // The other column must overflow as well, or the check for its lower mark below would be
        // wrong.
        ASSERT_GT(scene->inventoryRows(1 - tab).size(), static_cast<std::size_t>(kVisible));
        for (int cursor = 0; cursor < count; ++cursor) {
            SCOPED_TRACE(cursor);
            scene->inventoryCursor = cursor;
            const Frame shot = frame();
            int markLine = -1;
            for (int k = 0; k < kVisible; ++k)
                if (shows(shot, ">", x, lineY(k), TextColor::Gold)) markLine = k;
            ASSERT_GE(markLine, 0);
            const int first = cursor - markLine; // the row on the first line
            EXPECT_EQ(upMark(shot, x, lineY(0)), first > 0);
            EXPECT_EQ(downMark(shot, x, lineY(kVisible - 1)), first + kVisible < count);
            EXPECT_FALSE(upMark(shot, otherX, lineY(0))) << "the other column shows its first rows";
            EXPECT_TRUE(downMark(shot, otherX, lineY(kVisible - 1)));
        }
    }
    scene->setContent(shared.get());
}

TEST_F(InventoryDrawing, TheCauldronCoversTheInventory) {
    const Frame open = frame();
    EXPECT_TRUE(shows(open, "Armas", 32, 28, TextColor::Gray));
    // Both flags are set for this frame, so the text disappears because of the drawing order and
    // not because the inventory closed.
    scene->cauldronOpen = true;
    EXPECT_FALSE(shows(frame(), "Armas", 32, 28, TextColor::Gray)) << "the cauldron's panel covers it";
    scene->cauldronOpen = false;
    scene->inventoryOpen = false;
    EXPECT_FALSE(shows(frame(), "Armas", 32, 28, TextColor::Gray));
}

// ------------------------------------------------------------ diary drawing

class DiaryDrawing : public InventoryDrawing {
protected:
    void SetUp() override {
        InventoryDrawing::SetUp();
        scene->inventoryTab = 2;
    }
};

TEST_F(DiaryDrawing, AnEmptyDiarySaysSoUnderTheTabs) {
    const Frame shot = frame();
    EXPECT_TRUE(shows(shot, "Aún no has encontrado nada que leer.", 34, 40, TextColor::Gray));
    EXPECT_TRUE(shows(shot, "Inventario", 152 - static_cast<float>(width("Inventario")), 14, TextColor::Gray));
    EXPECT_TRUE(shows(shot, "Diario", 168, 14, TextColor::Gold));
    EXPECT_TRUE(hint(shot, "Espacio: leer   Izquierda: objetos   Tab: cerrar"));
    EXPECT_FALSE(shows(shot, "Armas", 32, 28, TextColor::Gray));
    EXPECT_EQ(pixel(shot, 160, 60), pixel(shot, 161, 60)) << "no divider";
}

TEST_F(DiaryDrawing, HeadingsNotesAndTheMark) {
    for (const char* id : {"forja_a", "raiz_b", "forja_b"}) scene->memory.notes.insert(id);
    // Note 1 is "Yunque". With the two headings above it, it stands on the fourth line, y 30 + 3 *
    // 11 = 63. It keeps its own colour when selected; the mark alone shows the selection.
    scene->inventoryCursor = 1;
    const Frame shot = frame();
    using TC = TextColor;
    EXPECT_TRUE(shows(shot, "Las Raíces   Notas 1/3", 34, 30, TC::Gray));
    EXPECT_TRUE(shows(shot, "Espiral", 46, 41, TC::Red));
    EXPECT_TRUE(shows(shot, "Piso II - La Forja   Notas 2/2", 34, 52, TC::Gray));
    EXPECT_TRUE(shows(shot, ">", 36, 63, TC::Gold));
    EXPECT_TRUE(shows(shot, "Yunque", 46, 63, TC::Cyan));
    EXPECT_TRUE(shows(shot, "Fuelle", 46, 74, TC::Gold));
    EXPECT_FALSE(shows(shot, ">", 36, 41, TC::Gold));
    EXPECT_EQ(markPixels(shot), 0) << "five rows fit: no scroll marks";
}

// From the diary a note takes the screen as a note read in the world does:
// nothing of the diary shows around it or through it.
TEST_F(DiaryDrawing, ANoteReadFromTheDiaryCoversItAsANoteReadInTheWorld) {
    for (const char* id : {"forja_a", "raiz_b", "forja_b"}) scene->memory.notes.insert(id);
    const char* diaryHint = "Espacio: leer   Izquierda: objetos   Tab: cerrar";
    ASSERT_TRUE(hint(frame(), diaryHint));
    scene->inventoryCursor = 1;
    scene->openReading("forja_a", false);
    const Frame fromDiary = frame();
    // In the list the same words stand at y 63, so finding them at 34 in gold means the page and
    // not the diary's row.
    EXPECT_TRUE(shows(fromDiary, "Yunque", 46, 34, TextColor::Gold)) << "the note's title";
    EXPECT_FALSE(hint(fromDiary, diaryHint));
    scene->inventoryOpen = false;
    // Compares the whole 320 by 180 screen with the same note open and the inventory closed, so
    // any trace of the diary would count.
    EXPECT_EQ(changed(fromDiary, frame(), {0, 0, 320, 180}), 0) << "the same screen as in the world";
    scene->inventoryOpen = true;
    scene->readingNote.clear();
    EXPECT_TRUE(hint(frame(), diaryHint)) << "the diary again once the note closes";
}

TEST_F(DiaryDrawing, ALongDiaryScrollsToKeepTheSelectionAboveTheLastLine) {
    // One zone of 29 notes: 30 rows, 11 of them visible.
    GameContent many = *shared;
    for (int i = 0; i < 29; ++i) {
        NoteDef n;
        n.id = "extra_" + std::to_string(i);
        n.voice = NoteVoice::Castaway;
        n.titulo = "Nota " + std::to_string(i);
        // Zone 3 is the Forge, which already has two notes. They are not taken here, hence the
        // heading's 29/31.
        n.zona = 3;
        n.paginas = {"."};
        // The index is written before the note is added, while the size is still the position the
        // note is about to get. In the other order it would point one past it.
        many.notes.index[n.id] = many.notes.notes.size();
        many.notes.notes.push_back(n);
        scene->memory.notes.insert(n.id);
    }
    scene->setContent(&many);
    struct Case {
        int cursor;
        int topRow; // row shown on the first line; 0 is the heading
    };
    // Cursor c is row c + 1, because of the heading. The view moves so that the selection stays on
    // the tenth of 11 lines: cursor 20 is row 21, so row 12 is on top. It stops at 30 - 11 = 19,
    // which is why 27 and 28 share the same view and the last note reaches the last line.
    for (const Case c : {Case{0, 0}, Case{8, 0}, Case{9, 1}, Case{20, 12}, Case{27, 19}, Case{28, 19}}) {
        scene->inventoryCursor = c.cursor;
        const Frame shot = frame();
        const auto title = [](int row) { return "Nota " + std::to_string(row - 1); };
        if (c.topRow == 0) {
            EXPECT_TRUE(shows(shot, "Piso II - La Forja   Notas 29/31", 34, 30, TextColor::Gray)) << c.cursor;
        } else {
            EXPECT_TRUE(shows(shot, title(c.topRow), 46, 30, TextColor::Cyan)) << c.cursor;
        }
        // For cursor 9 with row 1 on top the mark is nine lines down, at 30 + 99 = 129.
        const float markY = 30 + 11 * static_cast<float>(c.cursor + 1 - c.topRow);
        EXPECT_TRUE(shows(shot, ">", 36, markY, TextColor::Gold)) << c.cursor;
        EXPECT_TRUE(shows(shot, title(c.topRow + 10), 46, 140, TextColor::Cyan)) << c.cursor;
        EXPECT_FALSE(shows(shot, title(c.topRow + 11), 46, 151, TextColor::Cyan)) << "only 11 lines";
        // The marks at the right end of the first and last lines, as far in as the headings.
        const float markX = 296 - 10 - 3;
        EXPECT_EQ(upMark(shot, markX, 30), c.topRow > 0) << c.cursor;
        // Row 12 on top leaves rows 23 to 29 hidden below, so the mark shows; with 19 on top the
        // sum is exactly 30 and it goes away.
        EXPECT_EQ(downMark(shot, markX, 140), c.topRow + 11 < 30) << c.cursor;
    }
    scene->setContent(shared.get());
}

} // namespace
} // namespace velmor
