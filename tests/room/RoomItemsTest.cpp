// Chests and their rewards, notes and the diary, secret areas and covers,
// breakable walls, cauldrons and brewing, and the keys the memory keeps.
#include "RoomTestWorld.h"

#include <string>
#include <vector>

namespace velmor::test {
namespace {

// The key is the level id, the column and the row, joined by colons. Coordinates are written as
// they are, even a negative one. Only the level id is needed, so a bare room without content will
// do.
TEST(RoomItems, CellKeysNameTheLevelAndTheCell) {
    struct Case {
        std::string level;
        int x, y;
        std::string key;
    };
    for (const Case& c :
         {Case{"2-1", 3, 7, "2-1:3:7"}, Case{"1-3", 12, 40, "1-3:12:40"}, Case{"x", -1, 0, "x:-1:0"}}) {
        Room r;
        r.level.id = c.level;
        EXPECT_EQ(r.cellKey(c.x, c.y), c.key);
    }
}

TEST(RoomItems, OnePressOpensOneChestInLevelOrder) {
    RoomWorld w;
    w.addLevel("a", {".....", "@cd..", "#####"}, "c = chest xp=2\nd = chest xp=3\n");
    w.enter("a");
    Room& r = w.room;
    // The body is 8 px wide, so it spans 28 to 36 and touches the cells 16 to 32 and 32 to 48.
    // That lets one press choose between two chests.
    r.player.box.x = 28; // over both chests
    w.step({Action::Up});
    EXPECT_TRUE(r.chests[0].opened);
    EXPECT_FALSE(r.chests[1].opened);
    w.step({Action::Up}); // held is no new press
    EXPECT_FALSE(r.chests[1].opened);
    // The step without keys ends the first press. The next one passes over the open chest and
    // reaches the second.
    w.step();
    w.step({Action::Up});
    EXPECT_TRUE(r.chests[1].opened);
    EXPECT_TRUE(w.memory.chests.contains("a:1:1"));
    EXPECT_TRUE(w.memory.chests.contains("a:2:1"));
}

TEST(RoomItems, OpeningAChestShowsAndSoundsIt) {
    RoomWorld w;
    w.addLevel("a", {".....", "@c...", "#####"}, "c = chest xp=10 pocion=pocion_vida:3 arma=espada_hierro\n");
    w.enter("a");
    Room& r = w.room;
    r.player.box.x = 18;
    w.step({Action::Up});
    ASSERT_EQ(w.soundCount("cofre"), 1);
    // The assertion on the count above guarantees that find_if finds the sound, so the result can
    // be dereferenced.
    const Room::SoundEvent& chime = *std::find_if(
        r.sounds.begin(), r.sounds.end(), [](const Room::SoundEvent& e) { return e.name == "cofre"; });
    // The chest fills the cell from 16 to 32 on both axes, so its centre is 16 + 8 = 24. The sound
    // comes from there, not from the player at 18.
    EXPECT_FLOAT_EQ(chime.x, 24);
    EXPECT_FLOAT_EQ(chime.y, 24);
    EXPECT_EQ(r.particles.size(), 14u);
    ASSERT_EQ(r.orbs.size(), 8u);
    int xp = 0;
    for (const Orb& orb : r.orbs) xp += orb.xp;
    // Ten points do not divide evenly among eight orbs: one each would hand out only 8. The sum
    // shows that the remainder is shared out too.
    EXPECT_EQ(xp, 10);
    EXPECT_EQ(w.popupTexts(), (std::vector<std::string>{"Poción de vida x3", "¡Espada de hierro!"}));
    EXPECT_FLOAT_EQ(r.popups[0].x, 24);
    // The first text starts 6 px above the chest's centre and the next one 10 px higher, so
    // several rewards do not cover each other.
    EXPECT_FLOAT_EQ(r.popups[0].y, 18);
    EXPECT_FLOAT_EQ(r.popups[1].y, 8);
    EXPECT_EQ(r.popups[0].kind, Popup::Kind::Plain);
    EXPECT_EQ(r.popups[1].kind, Popup::Kind::Gold);
    EXPECT_EQ(r.player.inventory.count("pocion_vida"), 3);
    EXPECT_TRUE(r.player.inventory.hasWeapon("espada_hierro"));
}

// The quiver holds 20. The text names what was really gained, not what the chest held: 18 + 5
// stops at 20 and shows +2. A full quiver gets a message of its own, and a single arrow takes the
// singular.
TEST(RoomItems, ArrowsFillTheQuiverAsFarAsItGoes) {
    struct Case {
        int held;
        int inChest;
        std::string popup;
        int after;
    };
    const Case cases[] = {
        {18, 5, "+2 flechas", 20},
        {20, 5, "Aljaba llena", 20},
        {10, 1, "+1 flecha", 11},
        {0, 7, "+7 flechas", 7},
    };
    for (const Case& c : cases) {
        RoomWorld w;
        w.addLevel("a", {".....", "@c...", "#####"}, "c = chest flechas=" + std::to_string(c.inChest) + "\n");
        w.enter("a");
        // Set after enter, directly on the player in the room, so that the case does not depend on
        // how many arrows a new player carries.
        w.room.player.arrows = c.held;
        w.room.player.box.x = 18;
        w.step({Action::Up});
        EXPECT_EQ(w.popupTexts(), std::vector<std::string>{c.popup}) << c.held << "+" << c.inChest;
        EXPECT_EQ(w.room.player.arrows, c.after);
    }
}

TEST(RoomItems, APotionShowsItsCountOnlyAboveOne) {
    for (int count : {1, 3}) {
        RoomWorld w;
        // Without a number after the colon the option means one potion, and the text then leaves
        // out the count.
        const std::string option = count == 1 ? "pocion=pocion_vida" : "pocion=pocion_vida:3";
        w.addLevel("a", {".....", "@c...", "#####"}, "c = chest " + option + "\n");
        w.enter("a");
        w.room.player.box.x = 18;
        w.step({Action::Up});
        EXPECT_EQ(w.popupTexts(),
                  std::vector<std::string>{count == 1 ? "Poción de vida" : "Poción de vida x3"});
        EXPECT_EQ(w.room.player.inventory.count("pocion_vida"), count);
    }
}

// Four rewards fail in four ways: a weapon already owned, a note already taken, and a potion and
// an object that the content does not know. The chest still opens, but no text appears and nothing
// unknown enters the inventory.
TEST(RoomItems, HeldWeaponsTakenNotesAndUnknownRewardsGiveNothing) {
    RoomWorld w;
    w.addLevel("a", {".....", "@c...", "#####"},
               "c = chest arma=espada_corta nota=raices pocion=pocion_rara objeto=cosa\n");
    w.memory.notes.insert("raices");
    w.enter("a");
    // The weapon goes in after enter, while the note above is recorded in the memory before it:
    // the first belongs to the player in the room, the second to what lasts across levels.
    w.room.player.inventory.addWeapon("espada_corta");
    w.room.player.box.x = 18;
    w.step({Action::Up});
    EXPECT_TRUE(w.room.chests[0].opened);
    EXPECT_TRUE(w.room.popups.empty());
    EXPECT_EQ(w.room.pendingReading, "");
    EXPECT_FALSE(w.room.player.inventory.hasKeyItem("cosa"));
}

// Taking the note records it, shows its title and leaves its id in pendingReading as a request to
// open the page.
TEST(RoomItems, ANewNoteFromAChestAsksToBeRead) {
    RoomWorld w;
    w.addLevel("a", {".....", "@c...", "#####"}, "c = chest nota=orilla\n");
    w.enter("a");
    w.room.player.box.x = 18;
    w.step({Action::Up});
    EXPECT_EQ(w.room.pendingReading, "orilla");
    EXPECT_TRUE(w.memory.notes.contains("orilla"));
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"Nota: Orilla"});
}

// A staff is taken up only while none is in use. The second one joins the key items without
// replacing the first, so opening a chest never changes the player's choice.
TEST(RoomItems, TheFirstStaffFoundIsTakenUpTheSecondOnlyKept) {
    RoomWorld w;
    w.addLevel("a", {".....", "@cd..", "#####"},
               "c = chest objeto=baston_roble\nd = chest objeto=baston_fresno\n");
    w.enter("a");
    Room& r = w.room;
    r.player.box.x = 18;
    w.step({Action::Up});
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡Bastón de roble!"});
    EXPECT_EQ(r.player.inventory.staff, "baston_roble");
    // From 36 to 44 the body lies wholly inside the second chest's cell, 32 to 48. The idle step
    // that follows ends the earlier press.
    r.player.box.x = 36;
    w.step();
    w.step({Action::Up});
    EXPECT_TRUE(r.player.inventory.hasKeyItem("baston_fresno"));
    EXPECT_EQ(r.player.inventory.staff, "baston_roble");
}

// Every object joins the key items, but only one known as a staff may fill the staff slot.
TEST(RoomItems, AKeyItemThatIsNoStaffIsOnlyKept) {
    RoomWorld w;
    w.addLevel("a", {".....", "@c...", "#####"}, "c = chest objeto=llave\n");
    w.enter("a");
    w.room.player.box.x = 18;
    w.step({Action::Up});
    EXPECT_TRUE(w.room.player.inventory.hasKeyItem("llave"));
    EXPECT_EQ(w.room.player.inventory.staff, "");
}

// Until the boss is recorded as defeated the chest is neither visible nor open to a press. The
// memory is read each time, so the chest appears without entering the level again.
TEST(RoomItems, ABossGatedChestWaitsForTheBoss) {
    RoomWorld w;
    w.addLevel("a", {".....", "@c...", "#####"}, "c = chest xp=1 jefe=rey\n");
    w.enter("a");
    Room& r = w.room;
    r.player.box.x = 18;
    EXPECT_FALSE(r.chestVisible(r.chests[0]));
    w.step({Action::Up});
    EXPECT_FALSE(r.chests[0].opened);
    w.memory.bosses.insert("rey");
    EXPECT_TRUE(r.chestVisible(r.chests[0]));
    // The button has to be let go first, otherwise the second press would count as held and prove
    // nothing about the chest.
    w.step();
    w.step({Action::Up});
    EXPECT_TRUE(r.chests[0].opened);
}

TEST(RoomItems, TheDeadOpenNothing) {
    RoomWorld w;
    w.addLevel("a", {".....", "@c...", "#####"}, "c = chest xp=1\n");
    w.enter("a");
    w.room.player.box.x = 18;
    w.room.player.dead = true;
    w.step({Action::Up});
    EXPECT_FALSE(w.room.chests[0].opened);
}

// The roster follows the map from left to right: two escorts, then the babosa. The second escort
// is marked dead and must stay as it is, and the babosa belongs to no group.
TEST(RoomItems, AWakingChestWakesOnlyTheLivingOfItsGroup) {
    RoomWorld w;
    EnemyType escort = crawlerType();
    escort.jefe = "rey";
    w.content.enemies["escolta"] = escort;
    w.content.animDurations["escolta/morir"] = 10; // the dead one stays in the roster
    w.addLevel("a", {"..........", "@c..y.y.x.", "##########"},
               "c = chest xp=1 despierta=rey\ny = enemy:escolta\nx = enemy:babosa\n");
    w.enter("a");
    Room& r = w.room;
    r.enemies[1].dead = true;
    r.player.box.x = 18;
    w.step({Action::Up});
    EXPECT_TRUE(r.enemies[0].awake);
    EXPECT_FALSE(r.enemies[1].awake);
    EXPECT_FALSE(r.enemies.back().awake);
}

// The guard stands 17 tiles from the chest, 272 px, far outside its own range of 2 tiles or 32 px.
// Only the chest can have woken it, not the player's nearness.
TEST(RoomItems, AGuardedChestWakesTheGuards) {
    RoomWorld w;
    EnemyType guard = crawlerType();
    guard.comportamiento = EnemyBehavior::Skeleton;
    w.content.enemies["guardia"] = guard;
    w.addLevel("a", {"....................", "@c................gx", "####################"},
               "c = chest xp=1 custodia\ng = enemy:guardia\nx = enemy:babosa\n", "guardia 2\n");
    w.enter("a");
    Room& r = w.room;
    ASSERT_TRUE(r.enemies[0].dormant);
    r.player.box.x = 18;
    w.step({Action::Up});
    EXPECT_TRUE(r.enemies[0].awake);
    EXPECT_TRUE(r.enemies[0].alerted);
    EXPECT_FALSE(r.enemies[0].dormant);
    // The babosa right beside the guard is not on watch, so the alarm passes it by.
    EXPECT_FALSE(r.enemies[1].alerted);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡Los guardianes despiertan!"});
}

// ------------------------------------------------------------------- notes

TEST(RoomItems, TakingANoteWritesTheDiaryEntriesItSetsOff) {
    // One note sets off two diary entries, and each is shown, sounded and stored like a note of
    // its own, which makes three texts and three sounds. Taking the note again, or one that does
    // not exist, returns false and adds nothing.
    RoomWorld w;
    w.addLevel("a", {".....", "@....", "#####"});
    w.enter("a");
    Room& r = w.room;
    EXPECT_TRUE(r.takeNote("raices"));
    EXPECT_EQ(w.popupTexts(),
              (std::vector<std::string>{"Nota: Raíces", "Diario: Primer día", "Diario: Segundo día"}));
    EXPECT_EQ(w.soundCount("secreto"), 3);
    // Unlike the rewards of a chest, the text of a note starts from the player, 12 px above the
    // top of the body.
    EXPECT_FLOAT_EQ(r.popups[0].y, r.player.box.y - 12);
    EXPECT_FALSE(r.takeNote("raices"));
    EXPECT_FALSE(r.takeNote("no_existe"));
    EXPECT_EQ(w.memory.notes, (MemorySet{"diario_dos", "diario_uno", "raices"}));
    EXPECT_EQ(r.popups.size(), 3u);
}

// The return value is the number of entries newly written. The same event a second time gives 0,
// and so does one that no entry waits for.
TEST(RoomItems, TheDiaryAnswersEventKeysOnce) {
    RoomWorld w;
    w.addLevel("a", {".....", "@....", "#####"});
    w.enter("a");
    EXPECT_EQ(w.room.writeDiary("jefe:rey"), 1);
    EXPECT_EQ(w.room.writeDiary("jefe:rey"), 0);
    EXPECT_EQ(w.room.writeDiary("caldero:nada"), 0);
    EXPECT_EQ(w.room.writeDiary(""), 0);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"Diario: Tras la pelea"});
}

// The note in column 3 shares the hidden area with the secret tile in column 2. Until that is
// found, noteHere answers null and coverAt names the tile drawn over the note. Afterwards the two
// swap: the note answers and the cover is gone.
TEST(RoomItems, ANoteBesideAnUnfoundSecretIsHiddenUntilItIsFound) {
    RoomWorld w;
    w.addLevel("a", {"......", "@.Fn..", "######"}, "n = nota:raices\n");
    w.enter("a");
    Room& r = w.room;
    r.player.box.x = 50; // over the note's cell (3, 1) only
    EXPECT_EQ(r.noteHere(), nullptr);
    EXPECT_NE(r.coverAt(3, 1), nullptr);
    EXPECT_EQ(*r.coverAt(3, 1), "tile_falso");
    w.step(); // standing on the hidden item finds the secret
    // The key names the secret tile at column 2, not the cell of the note that was stepped on.
    EXPECT_TRUE(w.memory.secrets.contains("a:2:1"));
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"¡Secreto!"});
    EXPECT_EQ(w.soundCount("secreto"), 1);
    ASSERT_NE(r.noteHere(), nullptr);
    EXPECT_EQ(r.noteHere()->noteId, "raices");
    EXPECT_EQ(r.coverAt(3, 1), nullptr);
    EXPECT_TRUE(r.revealed(2, 1));
    w.step();
    EXPECT_EQ(w.soundCount("secreto"), 1); // found once
}

// The two neighbouring F tiles form one secret, so walking into the first also reveals the second
// and counts once. Cells without a secret, or outside the map, answer false.
TEST(RoomItems, SecretsAreFoundByWalkingIntoThem) {
    RoomWorld w;
    w.addLevel("a", {"........", "@.FF..G.", "########"});
    w.enter("a");
    Room& r = w.room;
    EXPECT_EQ(r.secretsFound(), 0);
    EXPECT_FALSE(r.revealed(2, 1));
    EXPECT_FALSE(r.revealed(0, 1)); // no secret there
    EXPECT_FALSE(r.revealed(-1, 1));
    r.player.box.x = 36; // inside (2, 1), right edge 44
    w.step();
    EXPECT_EQ(r.secretsFound(), 1);
    EXPECT_TRUE(r.revealed(3, 1));
    EXPECT_FALSE(r.revealed(6, 1));
    // The body is 8 px wide: 88 + 8 = 96, exactly where column 6 begins (6 * 16). Touching edges
    // are no overlap. One pixel further, at 97, it is inside.
    r.player.box.x = 88; // ends exactly on the boundary of (6, 1): not inside it
    w.step();
    EXPECT_EQ(r.secretsFound(), 1);
    r.player.box.x = 89;
    w.step();
    EXPECT_EQ(r.secretsFound(), 2);
}

// The total comes from the level, one placed note and one in a chest. The chest with experience
// adds nothing.
TEST(RoomItems, NotesAreCountedFromPlacementsAndChests) {
    RoomWorld w;
    w.addLevel("a", {"........", "@.n.c.d.", "########"},
               "n = nota:raices\nc = chest nota=orilla\nd = chest xp=1\n");
    w.enter("a");
    EXPECT_EQ(w.room.notesTotal(), 2);
    EXPECT_EQ(w.room.notesFound(), 0);
    w.memory.notes.insert("orilla");
    EXPECT_EQ(w.room.notesFound(), 1);
    w.room.takeNote("raices");
    // Taking this note also writes diary entries into the same memory set, yet the count rises by
    // one only, because just the notes of this level are looked up.
    EXPECT_EQ(w.room.notesFound(), 2);
}

// Three things must hold for a note to be unreadable: the room has it as the scraped one, the id
// asked for is the same, and the enemy that scrapes it lives. Before scrapedNote is set, the
// scraper's mere presence changes nothing.
TEST(RoomItems, AScrapedNoteReadsAgainOnceTheScraperIsDead) {
    RoomWorld w;
    EnemyType scraper = crawlerType();
    scraper.borra = "raices";
    w.content.enemies["archivero"] = scraper;
    w.addLevel("a", {"........", "@....x..", "########"}, "x = enemy:archivero\n");
    w.enter("a");
    Room& r = w.room;
    EXPECT_FALSE(r.noteScraped("raices"));
    r.scrapedNote = "raices";
    EXPECT_TRUE(r.noteScraped("raices"));
    EXPECT_FALSE(r.noteScraped("orilla"));
    // scrapedNote keeps its value here. The answer changes only because no living scraper is left.
    r.enemies[0].dead = true;
    EXPECT_FALSE(r.noteScraped("raices"));
    w.enter("a");
    EXPECT_EQ(r.scrapedNote, ""); // a new visit forgets it
}

// ------------------------------------------------------------------- walls

TEST(RoomItems, TheSwordBreaksWallsButNotThoseOnlyAQuakeBreaks) {
    struct Case {
        char wall;
        bool broken;
    };
    for (const Case& c : {Case{'B', true}, Case{'S', false}}) {
        RoomWorld w;
        w.addLevel("a", {".....", std::string("@") + c.wall + "...", "#####"});
        w.enter("a");
        w.step({Action::Sword});
        w.steps(20);
        EXPECT_EQ(w.room.level.kindAt(1, 1) == TileKind::Empty, c.broken) << c.wall;
        EXPECT_EQ(w.memory.walls.contains("a:1:1"), c.broken);
        // The dust lasts 0.5 s, or 30 steps, so it is still in the list after the 21 steps of the
        // swing and can be counted.
        EXPECT_EQ(w.effectCount("polvo"), c.broken ? 1 : 0);
    }
}

// A wall marked B gives way and the arrow is used up with it. One marked S behaves like solid rock
// for an arrow, which stays in the list, stuck. The two sounds exclude each other.
TEST(RoomItems, AnArrowBreaksAWeakWallAndSticksInAStrongOne) {
    struct Case {
        char wall;
        bool broken;
    };
    for (const Case& c : {Case{'B', true}, Case{'S', false}, Case{'#', false}}) {
        RoomWorld w;
        w.addLevel("a", {"..........", std::string("@....") + c.wall + "....", "##########"});
        w.enter("a");
        w.step({Action::Bow});
        // Stops at whichever sound comes first, so the arrow list is checked in the step of impact
        // and a stuck arrow has no time to expire.
        for (int i = 0; i < 30 && w.soundCount("muro_roto") + w.soundCount("flecha_clavada") == 0; ++i)
            w.step();
        EXPECT_EQ(w.room.level.kindAt(5, 1) == TileKind::Empty, c.broken) << c.wall;
        EXPECT_EQ(w.soundCount("muro_roto"), c.broken ? 1 : 0) << c.wall;
        EXPECT_EQ(w.soundCount("flecha_clavada"), c.broken ? 0 : 1) << c.wall;
        EXPECT_EQ(w.room.arrows.size(), c.broken ? 0u : 1u) << c.wall;
    }
}

// ---------------------------------------------------------------- cauldrons

struct CauldronWorld : RoomWorld {
    // Adds two recipes to the one the content already has, then builds a level with a free
    // cauldron and one that waits for a boss. The recipes go in before the room is entered.
    CauldronWorld() {
        Recipe second;
        second.id = "pocion_energia";
        second.receta = "receta_azul";
        second.ingredientes = {{"seta", 1}};
        content.recipes[second.id] = second;
        Recipe third = second;
        third.id = "pocion_ajo";
        // The recipe item of pocion_vida, used again on purpose: holding one item then unlocks two
        // recipes, while the blue one stays locked.
        third.receta = "receta_verde";
        content.recipes[third.id] = third;
        addLevel("a", {"......", "@k..l.", "######"}, "k = caldero:fuente\nl = caldero:pozo jefe=rey\n");
        enter("a");
    }
    Inventory& inventory() { return room.player.inventory; }
};

// A cauldron answers when the body overlaps its cell: 18 lies in column 1 and 66 in column 4,
// while 40 to 48 touches neither. The second stays silent until its boss is in the memory.
TEST(RoomItems, CauldronsAnswerWhereTheyStandOnceTheirBossIsGone) {
    CauldronWorld w;
    Room& r = w.room;
    r.player.box.x = 18;
    ASSERT_NE(r.cauldronHere(), nullptr);
    EXPECT_EQ(r.cauldronHere()->name, "fuente");
    r.player.box.x = 66;
    EXPECT_EQ(r.cauldronHere(), nullptr);
    w.memory.bosses.insert("rey");
    ASSERT_NE(r.cauldronHere(), nullptr);
    EXPECT_EQ(r.cauldronHere()->name, "pozo");
    r.player.box.x = 40;
    EXPECT_EQ(r.cauldronHere(), nullptr);
}

TEST(RoomItems, KnownRecipesFollowTheHeldRecipeItemsInIdOrder) {
    CauldronWorld w;
    EXPECT_TRUE(w.room.knownRecipes().empty());
    // One item brings two recipes. pocion_ajo was added to the content last and still comes first,
    // so the list goes by id and not by the order of adding.
    w.inventory().addKeyItem("receta_verde");
    std::vector<std::string> ids;
    for (const Recipe* recipe : w.room.knownRecipes()) ids.push_back(recipe->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"pocion_ajo", "pocion_vida"}));
}

TEST(RoomItems, BrewingNeedsEveryIngredientSummedOverItsPairs) {
    // The recipe lists musgo twice (1 and 2): three are needed, not two.
    struct Case {
        int musgo, seta;
        bool brewable;
    };
    // With 2 musgo each pair on its own would be satisfied, 1 and then 2, but together they ask
    // for 3. The check has to add up the pairs of one ingredient before comparing.
    for (const Case& c : {Case{2, 1, false}, Case{3, 1, true}, Case{3, 0, false}, Case{5, 2, true}}) {
        CauldronWorld w;
        w.inventory().addKeyItem("receta_verde");
        w.inventory().addIngredient("musgo", c.musgo);
        w.inventory().addIngredient("seta", c.seta);
        const Recipe& recipe = w.content.recipes.at("pocion_vida");
        EXPECT_EQ(w.room.canBrew(recipe), c.brewable) << c.musgo << " " << c.seta;
        EXPECT_EQ(w.room.brew("pocion_vida"), c.brewable);
        if (c.brewable) {
            EXPECT_EQ(w.inventory().ingredientCount("musgo"), c.musgo - 3);
            EXPECT_EQ(w.inventory().ingredientCount("seta"), c.seta - 1);
            // One brewing yields two potions, although the text shows no number.
            EXPECT_EQ(w.inventory().count("pocion_vida"), 2);
            EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"+Poción de vida"});
            EXPECT_EQ(w.soundCount("pocion"), 1);
        } else {
            // A refused brewing takes nothing at all. With 3 musgo and no seta the musgo must
            // still be there, so the whole recipe has to be checked before anything is removed.
            EXPECT_EQ(w.inventory().ingredientCount("musgo"), c.musgo);
            EXPECT_EQ(w.inventory().ingredientCount("seta"), c.seta);
            EXPECT_EQ(w.inventory().count("pocion_vida"), 0);
            EXPECT_TRUE(w.room.popups.empty());
        }
    }
}

// Ingredients alone are not enough: without the recipe item brew refuses, as it does for an id
// without a recipe, and the 4 seta stay untouched. Once the item is held, a single seta is spent.
TEST(RoomItems, BrewingNeedsTheRecipeAndAKnownId) {
    CauldronWorld w;
    w.inventory().addIngredient("seta", 4);
    w.inventory().addIngredient("musgo", 4);
    EXPECT_FALSE(w.room.brew("pocion_vida")); // the recipe item is not held
    EXPECT_FALSE(w.room.brew("no_existe"));
    EXPECT_EQ(w.inventory().ingredientCount("seta"), 4);
    w.inventory().addKeyItem("receta_verde");
    ASSERT_TRUE(w.room.brew("pocion_ajo")); // no such potion: the id is shown
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"+pocion_ajo"});
    EXPECT_EQ(w.inventory().ingredientCount("seta"), 3);
}

// With no pairs there is nothing to fall short of, so the check passes even though this world
// hands out no ingredients.
TEST(RoomItems, ARecipeWithoutIngredientsIsAlwaysBrewable) {
    CauldronWorld w;
    Recipe free;
    free.id = "pocion_vida";
    EXPECT_TRUE(w.room.canBrew(free));
}

// Only entries that the content knows as nails count: here the badajo among the weapons and
// clavo_uno among the key items. Held things unknown to the content are passed over without
// failing, whatever their names suggest.
TEST(RoomItems, NailsCountHeldNailWeaponsAndNailKeyItems) {
    RoomWorld w;
    w.addLevel("a", {".....", "@....", "#####"});
    w.enter("a");
    Inventory& inventory = w.room.player.inventory;
    EXPECT_EQ(w.room.nailsTaken(), 0);
    inventory.addWeapon("badajo");
    inventory.addKeyItem("clavo_uno");
    inventory.addKeyItem("llave");
    inventory.addKeyItem("clavo_perdido"); // unknown to the content
    inventory.addWeapon("hoja_perdida");
    EXPECT_EQ(w.room.nailsTaken(), 2);
}

// The single decoration carrying the farol flag gets one entry, so index 0 is valid and 1 is
// already past the end and reads as not out.
TEST(RoomItems, LanternFlagsAreReadWithinTheirBounds) {
    RoomWorld w;
    w.addLevel("a", {".....", "@.d..", "#####"}, "d = deco:farol anim=base luz=40 farol\n");
    w.enter("a");
    ASSERT_EQ(w.room.lanternsOut.size(), 1u);
    EXPECT_FALSE(w.room.lanternOut(0));
    w.room.lanternsOut[0] = true;
    EXPECT_TRUE(w.room.lanternOut(0));
    EXPECT_FALSE(w.room.lanternOut(1));
    // The cast gives the largest possible index. A bounds check written as index + 1 <= size would
    // wrap round to 0 and let it through, so the index itself has to be compared with the size.
    EXPECT_FALSE(w.room.lanternOut(static_cast<std::size_t>(-1)));
}

} // namespace
} // namespace velmor::test
