/*
 * Drives the level-up menu, the note reader and the cauldron menu through key presses and checks
 * what each does to the scene, the player and the recorded sounds. A test puts the scene into a
 * state by setting fields or teleporting, presses keys, then reads the cursor, page and inventory
 * back. The drawing tests send no keys to the overlays: they set the state, take a frame and count
 * the pixels that differ from an earlier one. State carries over from one press to the next within
 * a test, so the order of the presses is part of what is checked.
 */
#include "app/OverlayScene.h"
#include "app/WorldRender.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace velmor {
namespace {

// Adds no members, so the scene, the sink and the key helpers all come from outside this class; it
// only gives these tests a suite name of their own.
class GameSceneOverlaysTest : public test::OverlayScene {};

// ------------------------------------------------------------ level-up menu

TEST_F(GameSceneOverlaysTest, TheLevelMenuSpendsOnePointPerPressAndFreezesTheWorld) {
    // Two points are the least that show both sides: after the first is spent the menu is still
    // open and blocks Escape, after the second it closes and Escape gets through.
    player().points = 2;
    const int fuerza = player().attribute(Attribute::fuerza);
    const int destreza = player().attribute(Attribute::destreza);
    const double bell = scene->room.bellClock;
    step({Action::Jump});
    step({Action::Jump}); // held: no second point
    EXPECT_EQ(player().points, 1);
    EXPECT_EQ(player().attribute(Attribute::fuerza), fuerza + 1);
    EXPECT_EQ(scene->room.bellClock, bell) << "the room waits while the menu is open";
    press({Action::Leave});
    EXPECT_FALSE(scene->quitRequest) << "Escape does nothing while points remain";
    // The cursor starts on fuerza, row 0, so one Down reaches destreza, row 1. Sword accepts here
    // just as Jump did above.
    press({Action::Down});
    press({Action::Sword});
    EXPECT_EQ(player().points, 0);
    EXPECT_EQ(player().attribute(Attribute::destreza), destreza + 1);
    EXPECT_FALSE(scene->levelMenuOpen());
    EXPECT_EQ(scene->levelMenuCursor, 1) << "kept for the next level-up";
    press({Action::Leave});
    EXPECT_TRUE(scene->quitRequest);
}

TEST_F(GameSceneOverlaysTest, TheLevelMenuCursorWrapsAndBothKeysCancel) {
    player().points = 1;
    struct Case {
        int from;
        std::vector<Action> keys;
        int to;
        bool sound;
    };
    // The menu has rows 0 to 2, so Up from 0 lands on 2 and Down from 2 lands on 0. Up and Down in
    // the same step leave the cursor at 1 without a sound, and the last row holds keys that mean
    // something in other overlays but nothing here.
    const std::vector<Case> cases{
        {0, {Action::Up}, 2, true},
        {2, {Action::Down}, 0, true},
        {1, {Action::Up, Action::Down}, 1, false},
        {1, {Action::MenuSelect, Action::ToggleInventory, Action::Back}, 1, false},
    };
    for (const Case& c : cases) {
        scene->levelMenuCursor = c.from;
        sink.plays.clear();
        press(c.keys);
        EXPECT_EQ(scene->levelMenuCursor, c.to) << "from " << c.from;
        EXPECT_EQ(!sink.plays.empty(), c.sound) << "from " << c.from;
        // The point must survive each case: without it the menu would close and the next case
        // would press keys into the running world.
        EXPECT_EQ(player().points, 1);
        EXPECT_FALSE(scene->inventoryOpen);
    }
}

TEST_F(GameSceneOverlaysTest, TheLevelMenuWaitsForTheFadeAndForALivingPlayer) {
    player().points = 1;
    // No step runs between these lines, so levelMenuOpen has to work its answer out from the fade,
    // the player and the points at the moment it is asked. A fade of 2 is the fade-in after
    // entering a level.
    scene->fade = 2;
    EXPECT_FALSE(scene->levelMenuOpen());
    scene->fade = 0;
    player().dead = true;
    EXPECT_FALSE(scene->levelMenuOpen());
    player().dead = false;
    EXPECT_TRUE(scene->levelMenuOpen());
}

// ------------------------------------------------------------ reading notes

TEST_F(GameSceneOverlaysTest, ReadingAFoundNoteTurnsItsPagesAndWritesTheDiary) {
    scene->teleport(4, 1);
    press({Action::Up});
    ASSERT_EQ(scene->readingNote, "cronica");
    EXPECT_TRUE(scene->memory.notes.contains("cronica"));
    EXPECT_TRUE(scene->memory.notes.contains("diario_cronica")) << "the diary entry it sets off";
    // Five pages mean readingPage runs from 0 to 4, which is where the page numbers below come
    // from.
    EXPECT_EQ(scene->readablePages(note("cronica")), 5);

    press({Action::Left}); // nothing before the first page
    EXPECT_EQ(scene->readingPage, 0);
    // Right, Down and Jump each turn one page forward, from 0 to 3; Up then goes back to 2.
    press({Action::Right});
    press({Action::Down});
    press({Action::Jump});
    EXPECT_EQ(scene->readingPage, 3);
    press({Action::Up});
    EXPECT_EQ(scene->readingPage, 2);
    press({Action::Right});
    press({Action::Right});
    press({Action::Right}); // next on the last page does nothing
    EXPECT_EQ(scene->readingPage, 4);
    EXPECT_EQ(scene->readingNote, "cronica");
    // An accept key closes the note on its last page, where Right did nothing. On earlier pages
    // accept turns the page instead, as Jump did above.
    press({Action::MenuSelect});
    EXPECT_TRUE(scene->readingNote.empty());
    EXPECT_EQ(sink.plays.back(), "inventario");
}

TEST_F(GameSceneOverlaysTest, ClosingKeysAndAcceptBeforeGoingBack) {
    // Leave is also the key that asks to quit, so the check after the loop shows that the reader
    // used the press up itself.
    for (Action close : {Action::Back, Action::Leave, Action::ToggleInventory}) {
        scene->openReading("cronica", false);
        press({close});
        EXPECT_TRUE(scene->readingNote.empty());
    }
    EXPECT_FALSE(scene->quitRequest);
    scene->openReading("cronica", false);
    // Both keys arrive in one step and the reader must choose. On page 0 the result is page 1; the
    // same pair on page 1 then leads back to page 0.
    press({Action::Left, Action::Jump});
    EXPECT_EQ(scene->readingPage, 1) << "back is impossible on page 0, so accept applies";
    press({Action::Left, Action::Jump});
    EXPECT_EQ(scene->readingPage, 0) << "back wins when it can go back";
}

TEST_F(GameSceneOverlaysTest, ScrapedNotesShowOnlyTheirFirstPages) {
    // readablePages takes its page limit from this flag of the scene, not from the note, so it has
    // to be set before the calls below.
    scene->readingScraped = true;
    NoteDef sized = note("cronica");
    struct Case {
        int pages;
        int shown;
    };
    // A scraped note shows half its pages rounded down, but never fewer than one: 7 pages give 3,
    // 5 give 2, and 1 gives 1 instead of 0.
    for (const Case c : {Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{5, 2}, Case{6, 3}, Case{7, 3}}) {
        sized.paginas.assign(static_cast<std::size_t>(c.pages), "x");
        EXPECT_EQ(scene->readablePages(sized), c.shown) << c.pages << " pages";
    }
    // Five pages scraped leave two, so page 1 is the last: the second Right is ignored and Jump
    // closes the note there.
    scene->openReading("cronica", true);
    press({Action::Right});
    press({Action::Right});
    EXPECT_EQ(scene->readingPage, 1);
    press({Action::Jump});
    EXPECT_TRUE(scene->readingNote.empty());
}

TEST_F(GameSceneOverlaysTest, AnOrderNoteNeedsTheNoteOrKeyItemItNames) {
    // A copy, so that changing requiere below leaves the shared content alone. As loaded, the note
    // is satisfied by the key item llave.
    NoteDef order = note("orden_maestra");
    EXPECT_FALSE(scene->noteReadable(order));
    player().inventory.addKeyItem("llave");
    EXPECT_TRUE(scene->noteReadable(order));
    // The same field may name a note as well as a key item. The held llave no longer counts, and
    // the condition is met only once nota_raiz is in the memory.
    order.requiere = "nota_raiz";
    EXPECT_FALSE(scene->noteReadable(order));
    scene->memory.notes.insert("nota_raiz");
    EXPECT_TRUE(scene->noteReadable(order));
    EXPECT_TRUE(scene->noteReadable(note("cronica")));
}

TEST_F(GameSceneOverlaysTest, AnUnknownNoteLeavesTheOverlayAsItWas) {
    scene->openReading("cronica", false);
    // Moving to page 1 first makes a reset visible: if the unknown id reopened anything, the page
    // would be 0 again.
    press({Action::Right});
    sink.plays.clear();
    scene->openReading("nadie", true);
    EXPECT_EQ(scene->readingNote, "cronica");
    EXPECT_EQ(scene->readingPage, 1);
    EXPECT_TRUE(sink.plays.empty());
}

TEST(WrapText, BreaksGreedilyAtSingleBlanks) {
    Font font;
    font.widths.assign(kGlyphCount, 4); // one width for every glyph
    // The two limits are measured instead of written as numbers, so the cases stay exact whatever
    // spacing textWidth adds between glyphs.
    const int a = textWidth(font, "a");
    const int ab = textWidth(font, "a b");
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    // A line may be exactly as wide as the limit: width a holds "a", while one pixel less than ab
    // forces the break. The blank at a break is dropped, but double and trailing blanks inside a
    // fitting line are kept, and an empty text gives no lines at all.
    const std::vector<Case> cases{
        {"", 100, {}},
        {"a b", 1000, {"a b"}},
        {"a b", ab - 1, {"a", "b"}},
        {std::string(40, 'w'), 228, {std::string(40, 'w')}},
        {"a  b", 1000, {"a  b"}},
        {"a b ", 1000, {"a b "}},
        {"a b", a, {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapText(font, c.text, c.width), c.lines) << '"' << c.text << '"';
}

// ----------------------------------------------------------------- cauldron

TEST_F(GameSceneOverlaysTest, TheCauldronBrewsWithSummedNeedsAndReturnsToItsMenu) {
    scene->teleport(10, 1);
    press({Action::Up});
    ASSERT_TRUE(scene->cauldronOpen);
    // The main page has Descansar, Alquimia and Salir as rows 0, 1 and 2. Leaving the recipe page
    // puts the cursor back on row 1, where it came from.
    press({Action::Down});
    press({Action::Jump}); // Alquimia
    EXPECT_EQ(scene->cauldronPage, 1);
    EXPECT_EQ(scene->cauldronCursor, 0) << "no recipe known: Volver";
    press({Action::Jump});
    EXPECT_EQ(scene->cauldronPage, 0);
    EXPECT_EQ(scene->cauldronCursor, 1);

    player().inventory.addKeyItem("receta_verde");
    player().inventory.addIngredient("musgo", 1);
    press({Action::Jump});
    sink.plays.clear();
    // A failed brew must take nothing: the one musgo is still there afterwards, and the only sound
    // is the refusal.
    press({Action::Sword}); // needs two musgo
    EXPECT_EQ(sink.plays, std::vector<std::string>{"puerta_sellada"});
    EXPECT_EQ(player().inventory.ingredientCount("musgo"), 1);

    // One musgo left over plus three makes four, which is exactly two brews of two each.
    player().inventory.addIngredient("musgo", 3);
    press({Action::Jump});
    press({Action::Jump});
    EXPECT_EQ(player().inventory.ingredientCount("musgo"), 0);
    EXPECT_EQ(player().inventory.potions.at("pocion_verde"), 2);
    EXPECT_EQ(scene->cauldronPage, 1) << "stays on the recipe to brew again";
    press({Action::Back});
    EXPECT_EQ(scene->cauldronPage, 0);
    EXPECT_EQ(scene->cauldronCursor, 1);
    press({Action::Leave});
    EXPECT_FALSE(scene->cauldronOpen);
    EXPECT_FALSE(scene->quitRequest);

    // The cursor stood on row 1 when the cauldron was closed, so a value of 0 here can only come
    // from the opening itself.
    press({Action::Up});
    EXPECT_TRUE(scene->cauldronOpen);
    EXPECT_EQ(scene->cauldronPage, 0);
    EXPECT_EQ(scene->cauldronCursor, 0) << "every opening starts on Descansar";
}

TEST_F(GameSceneOverlaysTest, RestingClosesAtOnceAndRestsWhenTheScreenIsBlack) {
    scene->teleport(10, 1);
    press({Action::Up});
    player().health = 1;
    sink.plays.clear();
    press({Action::MenuSelect});
    EXPECT_FALSE(scene->cauldronOpen);
    EXPECT_EQ(scene->fade, 1);
    EXPECT_EQ(scene->pending, GameScene::Pending::Rest);
    EXPECT_TRUE(sink.plays.empty());
    EXPECT_EQ(player().health, 1);
    // The rest is applied when the fade leaves 1, so the loop stops on that very step. The limit
    // of 20 keeps a fade that never ends from hanging the test.
    for (int i = 0; i < 20 && scene->fade == 1; ++i) step();
    EXPECT_EQ(player().health, player().maxHealth());
    EXPECT_EQ(scene->restSpawn, "olla");
    EXPECT_TRUE(scene->saveRequest);
}

// ---------------------------------------------------------------- drawing

class OverlayDrawing : public test::OverlayScreen {};

TEST_F(OverlayDrawing, EachOverlayDrawsItsPanelAndItsStateShows) {
    // The world with no overlay is the baseline. Each overlay is put away again before the next is
    // opened, or a difference could belong to the earlier one.
    const std::vector<Uint32> plain = frame();

    player().points = 2;
    const std::vector<Uint32> twoPoints = frame();
    EXPECT_GT(changed(plain, twoPoints, {80, 44, 160, 92}), 0);
    player().points = 1;
    EXPECT_GT(changed(twoPoints, frame(), {80, 122, 160, 12}), 0) << "the points line goes with one point";
    player().points = 0;

    scene->openReading("cronica", false);
    const std::vector<Uint32> first = frame();
    EXPECT_GT(changed(plain, first, {36, 16, 248, 148}), 0);
    scene->readingPage = 4;
    EXPECT_GT(changed(first, frame(), {36, 16, 248, 148}), 0) << "another page, the signature";
    // The id is set directly, without openReading, to draw a note the player may not read yet.
    // Adding llave then changes only the note's readability between the two frames.
    scene->readingNote = "orden_maestra";
    scene->readingPage = 0;
    const std::vector<Uint32> unreadable = frame();
    player().inventory.addKeyItem("llave");
    EXPECT_GT(changed(unreadable, frame(), {36, 16, 248, 148}), 0) << "readable once the key is held";
    scene->readingNote.clear();

    scene->cauldronOpen = true;
    const std::vector<Uint32> main = frame();
    EXPECT_GT(changed(plain, main, {40, 24, 240, 132}), 0);
    scene->cauldronCursor = 2;
    EXPECT_GT(changed(main, frame(), {40, 50, 240, 44}), 0) << "the marker moves to Salir";
    // Taken while the cursor is still on Salir, because the next comparison needs a frame without
    // a description.
    const std::vector<Uint32> leave = frame();
    scene->cauldronCursor = 1;
    EXPECT_GT(changed(leave, frame(), {40, 104, 240, 30}), 0)
        << "a description under Alquimia, none under Salir";
    scene->cauldronPage = 1;
    scene->cauldronCursor = 0;
    const std::vector<Uint32> none = frame();
    player().inventory.addKeyItem("receta_verde");
    const std::vector<Uint32> recipes = frame();
    EXPECT_GT(changed(none, recipes, {40, 40, 240, 40}), 0) << "the known recipe replaces the notice";
}

// A popup across the level's title card would print over it: the card ends
// at once and the popup keeps its time; one clear of the band leaves it.
TEST_F(OverlayDrawing, APopupAcrossTheTitleCardEndsTheCard) {
    const Level& here = *shared->findLevel("1-2");
    const SDL_FRect band = levelBannerBand(shared->zoneName(here.zone), here.title);
    const float tall = static_cast<float>(shared->font.height + 1); // with its shadow
    ASSERT_GT(tall, 1);
    const auto place = [&](float top) {
        const ViewOffset view = viewOffset(scene->camera, scene->clock, scene->shakeStrength);
        // Solves popupTop for the popup's y: the wanted row plus 10 plus the view's offset, with
        // half a pixel of slack. The check below confirms the row, so the cases can speak in
        // screen rows.
        Popup popup{"¡Suena!", Popup::Kind::Gold, player().centerX(), top + 10 + view.y + 0.5f, 0.0};
        EXPECT_EQ(popupTop(popup, view), top);
        scene->room.popups = {popup};
    };
    const struct {
        const char* what;
        float top;
        bool yields;
    } cases[] = {
        {"its shadow just above the band", band.y - tall, false},
        {"on the band's first row", band.y - tall + 1, true},
        {"across the title", band.y + 20, true},
        {"from the band's last row", band.y + band.h - 1, true},
        {"just below the band", band.y + band.h, false},
    };
    for (const auto& c : cases) {
        // One second is inside the card's time, so a clock at or past kBannerSeconds afterwards
        // means the card was ended early.
        scene->levelClock = 1.0;
        place(c.top);
        scene->yieldBannerToPopups();
        EXPECT_EQ(scene->levelClock >= kBannerSeconds, c.yields) << c.what;
    }

    // In play: the step that brings the popup there ends the card, and the
    // frame shows the popup over the world alone.
    scene->levelClock = 1.0;
    place(band.y + 20);
    step();
    ASSERT_EQ(scene->room.popups.size(), 1u);
    EXPECT_DOUBLE_EQ(scene->room.popups[0].age, test::kOverlayStep) << "the popup's time runs on as before";
    EXPECT_GE(scene->levelClock, kBannerSeconds);
    const test::Frame shot = frame();
    // kNoBannerClock gives a frame that surely has no card; equal pixels show that the card ended
    // by the popup leaves nothing behind either.
    scene->levelClock = kNoBannerClock;
    EXPECT_EQ(changed(shot, frame(), {0, 0, 320, 180}), 0) << "no card drawn under it";

    scene->levelClock = 1.0;
    scene->room.popups.clear();
    step();
    EXPECT_LT(scene->levelClock, kBannerSeconds) << "without a popup the card runs its time";
}

TEST_F(OverlayDrawing, AMissingNoteDrawsNothing) {
    const std::vector<Uint32> plain = frame();
    // Bypasses openReading, which would refuse the id, so that the drawing itself has to cope with
    // a note the content does not have.
    scene->readingNote = "nadie";
    EXPECT_EQ(changed(plain, frame(), {0, 0, 320, 180}), 0);
}

} // namespace
} // namespace velmor
