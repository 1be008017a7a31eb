/*
 * Checks the toll overlay that opens when the player presses Up at a guarded door, first as game
 * logic and then as drawn text. The tests work through key presses and single steps, then read the
 * scene's state: tollDoor is non-null while the overlay is open, tollCursor holds the chosen
 * option, and fade and spawn follow the crossing. Sounds are read from the sink, which has to be
 * cleared before a list is compared exactly. The drawing tests open the overlay once in their
 * fixture, then change the scene's fields directly and look for lines in the next frame.
 */
#include "app/OverlayScene.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace velmor {
namespace {

// Level 1-3: the ferry door at column 3 (across to "orilla" at column 10)
// and the door to the ending at column 13, both asking the toll of "guardian".
constexpr int kFerryColumn = 3;
constexpr int kEndColumn = 13;

using test::Frame;

class TollTest : public test::OverlayScene {
protected:
    void SetUp() override {
        OverlayScene::SetUp();
        enter("1-3", "jugador");
    }
    // Up at the door in that column: the overlay opens.
    void askAt(int column) {
        // Teleporting first lets a test ask again after a crossing has moved the player. The
        // sounds of opening are dropped, and nothing here checks that the overlay opened, so
        // callers assert it where it matters.
        scene->teleport(column, 1);
        press({Action::Up});
        sink.plays.clear();
    }
    // Runs the fade-out; true when the level was entered again at that spawn.
    bool arrivedAt(const std::string& at) {
        // The limit of 20 steps turns a fade that never ends into a failed check instead of an
        // endless loop. Fade is 1 on the way out and 2 once the level has been entered again.
        for (int i = 0; i < 20 && scene->fade == 1; ++i) step();
        return scene->fade == 2 && scene->spawn == at;
    }
};

TEST_F(TollTest, UpAtTheDoorAsksTheTollAndFreezesTheWorld) {
    scene->teleport(kFerryColumn, 1);
    press({Action::Up});
    ASSERT_NE(scene->tollDoor, nullptr);
    EXPECT_EQ(scene->tollDoor->targetSpawn, "orilla");
    EXPECT_EQ(scene->tollCursor, 0);
    EXPECT_EQ(sink.plays, std::vector<std::string>{"menu_aceptar"});
    EXPECT_EQ(scene->fade, 0);
    // Exact equality on a double is fine here, because a frozen clock is not recomputed at all.
    const double bell = scene->room.bellClock;
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(scene->room.bellClock, bell) << "the world waits while the boatman asks";
    press({Action::ToggleInventory});
    EXPECT_FALSE(scene->inventoryOpen);
}

TEST_F(TollTest, PayingWithArrowsOrAPotion) {
    struct Case {
        const char* what;
        int arrows;
        // An ordered map, so "first by id" means its first key in string order, whatever order the
        // case lists them in.
        std::map<std::string, int, std::less<>> potions;
        int downs; // cursor moves from the first option
        Action key;
        bool passes;
        int arrowsAfter;
        std::map<std::string, int, std::less<>> potionsAfter;
    };
    // Jump, Accept, Sword and MenuSelect all confirm. Payment comes only from the option under the
    // cursor: 14 arrows leave 4, while 20 arrows do not help on the potion option when no potion
    // is held.
    const std::vector<Case> cases{
        {"9 arrows are not enough", 9, {}, 0, Action::Jump, false, 9, {}},
        {"exactly 10 arrows", 10, {}, 0, Action::Jump, true, 0, {}},
        {"10 of 14 arrows, with Accept", 14, {}, 0, Action::Accept, true, 4, {}},
        {"arrows with Sword", 10, {}, 0, Action::Sword, true, 0, {}},
        {"the first potion by id",
         0,
         {{"pocion_azul", 2}, {"pocion_roja", 1}},
         1,
         Action::MenuSelect,
         true,
         0,
         {{"pocion_azul", 1}, {"pocion_roja", 1}}},
        {"the last potion goes", 3, {{"pocion_roja", 1}}, 1, Action::Accept, true, 3, {}},
        {"no potion", 20, {}, 1, Action::Jump, false, 20, {}},
        {"a potion the content lacks is greyed and refused",
         0,
         {{"pocion_rara", 1}},
         1,
         Action::Jump,
         false,
         0,
         {{"pocion_rara", 1}}},
        {"an unknown potion first by id is refused though a known one is held",
         0,
         {{"pocion_amarga", 1}, {"pocion_azul", 1}},
         1,
         Action::Accept,
         false,
         0,
         {{"pocion_amarga", 1}, {"pocion_azul", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A passing case ends in a fade and a failing one with the overlay open, so each case
        // starts from a fresh entry.
        enter("1-3", "jugador");
        player().arrows = c.arrows;
        inventory().potions = c.potions;
        askAt(kFerryColumn);
        for (int i = 0; i < c.downs; ++i) press({Action::Down});
        // Clears the sounds of the cursor moves, leaving only the sound of the payment to compare.
        sink.plays.clear();
        press({c.key});
        EXPECT_EQ(player().arrows, c.arrowsAfter);
        EXPECT_EQ(inventory().potions, c.potionsAfter);
        if (c.passes) {
            EXPECT_EQ(scene->tollDoor, nullptr);
            EXPECT_EQ(sink.plays, std::vector<std::string>{"puerta"});
            // Paying only queues the door; the crossing itself happens after the fade-out that
            // arrivedAt runs.
            EXPECT_EQ(scene->pending, GameScene::Pending::Door);
            EXPECT_TRUE(arrivedAt("orilla"));
            // The ferry leads back into the same level, so the spawn, not the level id, proves the
            // crossing.
            EXPECT_EQ(scene->levelId, "1-3");
        } else {
            EXPECT_NE(scene->tollDoor, nullptr) << "a failed payment keeps the overlay open";
            EXPECT_EQ(scene->tollCursor, c.downs) << "on the same option";
            EXPECT_EQ(sink.plays, std::vector<std::string>{"puerta_sellada"});
            EXPECT_EQ(scene->fade, 0);
        }
    }
}

TEST_F(TollTest, RefusingClosesAndTheNextUpAsksAgainFromTheFirstOption) {
    struct Case {
        const char* what;
        // A count of Down presses; -1 stands for a single Up, which wraps from option 0 to option
        // 2.
        int downs;
        Action key;
    };
    const std::vector<Case> cases{
        {"No pagar", 2, Action::Jump},
        {"No pagar, reached upwards", -1, Action::Accept},
        {"Back on the potion option", 1, Action::Back},
        {"Leave", 0, Action::Leave},
    };
    // Set once for all cases: refusing must cost nothing, so the 20 arrows have to last through
    // the loop.
    player().arrows = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        askAt(kFerryColumn);
        for (int i = 0; i < c.downs; ++i) press({Action::Down});
        if (c.downs < 0) press({Action::Up});
        press({c.key});
        EXPECT_EQ(scene->tollDoor, nullptr);
        EXPECT_EQ(sink.plays.back(), "menu_volver");
        EXPECT_EQ(player().arrows, 20);
        EXPECT_EQ(scene->fade, 0);
        EXPECT_FALSE(scene->quitRequest) << "Leave refuses the toll, it does not quit";
        // The player still stands at the door, so Up asks again. The first case left the cursor on
        // 2, which shows that opening resets it to 0.
        press({Action::Up});
        ASSERT_NE(scene->tollDoor, nullptr);
        EXPECT_EQ(scene->tollCursor, 0);
        // Closes the overlay, otherwise the Up in the next askAt would move the cursor instead of
        // opening the door.
        press({Action::Back});
    }
}

TEST_F(TollTest, TheCursorWrapsOverTheThreeOptions) {
    askAt(kFerryColumn);
    press({Action::Up});
    EXPECT_EQ(scene->tollCursor, 2);
    press({Action::Down});
    EXPECT_EQ(scene->tollCursor, 0);
    // Up and Down in the same press cancel out, with no move and no sound, hence two sounds for
    // three presses.
    press({Action::Up, Action::Down});
    EXPECT_EQ(scene->tollCursor, 0);
    EXPECT_EQ(sink.plays, (std::vector<std::string>{"menu_mover", "menu_mover"}));
}

TEST_F(TollTest, EveryCrossingCostsAgainUntilTheBossFalls) {
    player().arrows = 20;
    askAt(kFerryColumn);
    press({Action::Jump});
    ASSERT_TRUE(arrivedAt("orilla"));
    settle();
    askAt(kFerryColumn);
    ASSERT_NE(scene->tollDoor, nullptr) << "the second crossing asks again";
    press({Action::Jump});
    EXPECT_EQ(player().arrows, 0);
    ASSERT_TRUE(arrivedAt("orilla"));
    settle();

    // The arrows are down to 0 after two crossings (20 - 10 - 10), so passing now can only come
    // from the defeated boss. The door is used without askAt, which would clear the "puerta" sound
    // checked below.
    scene->memory.bosses.insert("guardian");
    scene->teleport(kFerryColumn, 1);
    press({Action::Up});
    EXPECT_EQ(scene->tollDoor, nullptr) << "a defeated boss lets the player through";
    EXPECT_EQ(scene->fade, 1);
    EXPECT_EQ(sink.plays.back(), "puerta");
}

TEST_F(TollTest, APaidDoorToTheEndStartsTheEnding) {
    player().arrows = 10;
    askAt(kEndColumn);
    press({Action::Jump});
    // Steps by hand because this door ends in an ending, not at a spawn that arrivedAt could
    // check.
    for (int i = 0; i < 20 && scene->fade == 1; ++i) step();
    EXPECT_EQ(scene->endingName, "final_a");
    EXPECT_EQ(scene->levelId, "1-3");
}

TEST_F(TollTest, TheTollPotionIsTheFirstHeldById) {
    EXPECT_EQ(scene->tollPotion(), "");
    inventory().potions = {{"pocion_roja", 1}, {"pocion_azul", 3}, {"pocion_verde", 2}};
    EXPECT_EQ(scene->tollPotion(), "pocion_azul");
    inventory().potions = {{"pocion_azul", 0}, {"pocion_roja", 1}};
    EXPECT_EQ(scene->tollPotion(), "pocion_roja") << "an entry at 0 holds no potion";
}

TEST_F(TollTest, ANewLevelOrAReloadForgetsTheDoor) {
    askAt(kFerryColumn);
    ASSERT_NE(scene->tollDoor, nullptr);
    // Setting the same content again still counts as a reload and must drop the door pointer.
    scene->setContent(shared.get());
    EXPECT_EQ(scene->tollDoor, nullptr);
    askAt(kFerryColumn);
    scene->startAt("1-2", "jugador");
    EXPECT_EQ(scene->tollDoor, nullptr);
}

// ---------------------------------------------------------------- drawing

class TollDrawing : public test::OverlayScreen {
protected:
    void SetUp() override {
        OverlayScreen::SetUp();
        enter("1-3", "jugador");
        scene->levelClock = 100;
        scene->teleport(kFerryColumn, 1);
        press({Action::Up});
        // A fatal failure in SetUp keeps the test body from running, so the drawing tests can rely
        // on an open overlay.
        ASSERT_NE(scene->tollDoor, nullptr);
    }
    // Whether the frame shows a line of the toll panel, centred in it.
    bool line(const Frame& shot, std::string_view text, float y, TextColor colour) {
        return shows(shot, text, centred(text, 40, 240), y, colour);
    }
};

TEST_F(TollDrawing, ThePanelAsksAndColoursWhatThePlayerCanPay) {
    struct Case {
        const char* what;
        int arrows;
        std::map<std::string, int, std::less<>> potions;
        int cursor;
        std::vector<std::string> labels; // as drawn, the marker included
        // Matched to labels by index, so both lists need the same length.
        std::vector<TextColor> colours;
        const char* refusal; // nullptr: none
    };
    using TC = TextColor;
    // The option under the cursor is gold even when it cannot be paid; elsewhere an unpayable
    // option is gray. The red refusal appears only while the cursor is on the unpayable option:
    // with 9 arrows it shows at cursor 0 and is gone at cursor 1.
    const std::vector<Case> cases{
        {"all can be paid",
         10,
         {{"pocion_roja", 1}, {"pocion_azul", 2}},
         0,
         {"> Pagar 10 flechas", "Pagar una poción (Poción azul)", "No pagar"},
         {TC::Gold, TC::Normal, TC::Normal},
         nullptr},
        {"9 arrows",
         9,
         {{"pocion_verde", 1}},
         0,
         {"> Pagar 10 flechas", "Pagar una poción (Poción verde)", "No pagar"},
         {TC::Gold, TC::Normal, TC::Normal},
         "No tienes tantas flechas."},
        {"9 arrows, cursor on the potion",
         9,
         {{"pocion_verde", 1}},
         1,
         {"Pagar 10 flechas", "> Pagar una poción (Poción verde)", "No pagar"},
         {TC::Gray, TC::Gold, TC::Normal},
         nullptr},
        {"no potion",
         20,
         {},
         1,
         {"Pagar 10 flechas", "> Pagar una poción", "No pagar"},
         {TC::Normal, TC::Gold, TC::Normal},
         "No tienes ninguna poción."},
        {"an undefined potion is not named",
         0,
         {{"pocion_rara", 1}},
         2,
         {"Pagar 10 flechas", "Pagar una poción", "> No pagar"},
         {TC::Gray, TC::Gray, TC::Gold},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player().arrows = c.arrows;
        inventory().potions = c.potions;
        scene->tollCursor = c.cursor;
        const Frame shot = frame();
        EXPECT_TRUE(line(shot, "El Barquero tiende la mano", 40, TC::Gold));
        EXPECT_TRUE(line(shot, "Nadie cruza las aguas sin pagar.", 54, TC::Gray));
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            // The rows fall at y 76, 90 and 104.
            EXPECT_TRUE(line(shot, c.labels[i], 76.0f + 14.0f * static_cast<float>(i), c.colours[i]))
                << c.labels[i];
        }
        // Both refusals are looked for in every case, so showing the wrong one fails as well as
        // showing none.
        for (const char* refusal : {"No tienes tantas flechas.", "No tienes ninguna poción."}) {
            // The null test has to come first, since comparing a string_view with a null pointer
            // is undefined.
            const bool wanted = c.refusal != nullptr && std::string_view(refusal) == c.refusal;
            EXPECT_EQ(line(shot, refusal, 126, TC::Red), wanted) << refusal;
        }
    }
}

TEST_F(TollDrawing, TheTollCoversTheInventoryAndANoteCoversTheToll) {
    const Frame toll = frame();
    EXPECT_TRUE(line(toll, "No pagar", 104, TextColor::Normal));
    // Set directly, because the inventory key does nothing while the toll is open.
    scene->inventoryOpen = true;
    EXPECT_TRUE(line(frame(), "No pagar", 104, TextColor::Normal));
    scene->openReading("cronica", false);
    EXPECT_FALSE(line(frame(), "No pagar", 104, TextColor::Normal));
    // With the note gone and the door dropped, only the inventory remains open. The line's absence
    // then shows that the earlier match came from the toll panel.
    scene->readingNote.clear();
    scene->tollDoor = nullptr;
    EXPECT_FALSE(line(frame(), "No pagar", 104, TextColor::Normal));
}

} // namespace
} // namespace velmor
