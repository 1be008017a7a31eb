// Deaths, dropped pieces, hatching, summons and the flame surge: what a
// dying enemy gives and leaves, the children it throws and where, and the
// enemies that other enemies call into the room.
#include "RoomEnemiesTestWorld.h"

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// The room's next draws, taken from a copy of its generator.
std::vector<float> nextDraws(const Room& room, const std::vector<std::pair<float, float>>& ranges) {
    // Drawing from a second Room holding the same generator state predicts what the next call will
    // draw without moving the tested room on. It has to run before that call, with the ranges in
    // the order the call uses them, since every draw changes the state behind the next one.
    Room probe;
    probe.rng = room.rng;
    std::vector<float> draws;
    for (const auto& [lo, hi] : ranges) draws.push_back(probe.random(lo, hi));
    return draws;
}

// Adding up the orbs' xp keeps the tests free of how a death splits its total into orbs.
int orbXp(const Room& room) {
    return std::accumulate(room.orbs.begin(), room.orbs.end(), 0,
                           [](int sum, const Orb& o) { return sum + o.xp; });
}

// This death goes through a whole step, while most of the tests below call onEnemyDied directly.
// It therefore also covers the step noticing the death and removing the body.
TEST(RoomEnemyDeaths, ADeathInTheStepGivesThePrizeTheIngredientTheSoundTheBurstAndTheOrbs) {
    EnemyWorld w;
    EnemyType type = enemyKind(EnemyBehavior::Crawler, 1);
    type.premio = "pocion_vida";
    type.dropIngredient = "musgo";
    type.dropChance = 1;
    type.xp = 2.5f; // rounds to 3
    // With 1 health, the hit of 50 below is certain to kill.
    const std::size_t i = w.spawn("rata", type, 12);
    w.enemy(i).takeHit(50, 0, 0, DamageType::Slash, false);
    // A copy, because the step takes the dead enemy out of the list and a reference into it would
    // no longer point at this body. It is taken after the hit, so it holds the position the death
    // will use.
    const Enemy body = w.enemy(i);
    w.step();

    const Inventory& inventory = w.room.player.inventory;
    EXPECT_EQ(inventory.count("pocion_vida"), 1);
    EXPECT_EQ(inventory.ingredientCount("musgo"), 1);
    const Popup* prize = w.popup("+Poción de vida");
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->kind, Popup::Kind::Gold);
    EXPECT_FLOAT_EQ(prize->x, body.centerX());
    // The prize's text starts 20 above the top of the body and the ingredient's 12 above it, so
    // the two lines stand 8 apart and do not cover each other.
    EXPECT_FLOAT_EQ(prize->y, body.box.y - 20);
    const Popup* ingredient = w.popup("+Musgo");
    ASSERT_NE(ingredient, nullptr);
    EXPECT_EQ(ingredient->kind, Popup::Kind::Plain);
    EXPECT_FLOAT_EQ(ingredient->y, body.box.y - 12);
    // The null check has to stop the test here, since the next lines read through the pointer.
    const Room::SoundEvent* died = w.sound("enemigo_muere");
    ASSERT_NE(died, nullptr);
    EXPECT_FLOAT_EQ(died->x, body.centerX());
    EXPECT_FLOAT_EQ(died->y, body.centerY());
    EXPECT_EQ(orbXp(w.room), 3);
    // The dead one with no death animation has left the list.
    EXPECT_EQ(w.countOf("rata"), 0u);
}

// An unknown prize id is skipped without a popup or an inventory entry, and the handler carries on
// to the sound and the orbs instead of returning early.
TEST(RoomEnemyDeaths, AMissingPrizeGivesNothingButTheRestStillHappens) {
    EnemyWorld w;
    EnemyType type = enemyKind(EnemyBehavior::Crawler);
    type.premio = "pocion_inexistente";
    type.xp = 1;
    const std::size_t i = w.spawn("rata", type, 12);
    // Children born of a death go into this list, which the caller hands in. This crawler has
    // none, so the list is just needed for the call.
    std::vector<Enemy> spawned;
    w.room.onEnemyDied(w.enemy(i), spawned);
    EXPECT_TRUE(w.room.popups.empty());
    EXPECT_TRUE(w.room.player.inventory.potions.empty());
    // Comparing the whole list of names, not looking for one, also shows that no second sound was
    // asked for.
    EXPECT_EQ(w.soundNames(), std::vector<std::string>{"enemigo_muere"});
    EXPECT_EQ(orbXp(w.room), 1);
}

// The generator state whose next draw is exactly 0.
std::uint32_t stateBeforeZero() {
    // Solves state * 1664525 + 1013904223 = 0 modulo 2^32, which gives state = -1013904223 *
    // inverse(1664525). Unsigned arithmetic wraps at 2^32, so no explicit modulo is needed.
    std::uint32_t inverse = 1664525u; // Newton's steps for the inverse of an odd multiplier
    // An odd number is its own inverse in the lowest 3 bits, and each round doubles the correct
    // bits: 3, 6, 12, 24, 48. Four rounds already cover the 32 bits and the fifth does no harm.
    for (int k = 0; k < 5; ++k) inverse *= 2u - 1664525u * inverse;
    return (0u - 1013904223u) * inverse;
}

TEST(RoomEnemyDeaths, AChanceOfNothingNeverDropsEvenOnTheLowestDraw) {
    // Guards the constants in stateBeforeZero: if the generator's multiplier or increment changes,
    // the test stops here instead of passing on some other draw.
    ASSERT_EQ(lcgStep(stateBeforeZero()), 0u);
    // On a draw of exactly 0, a chance of 0 must fail and 0.25 must succeed. That needs a strict
    // test, draw < chance; with <= the zero chance would drop here. The 0.25 case proves that the
    // low draw really reaches the drop.
    for (const float chance : {0.0f, 0.25f}) {
        EnemyWorld w;
        EnemyType type = enemyKind(EnemyBehavior::Crawler);
        type.dropIngredient = "musgo";
        type.dropChance = chance;
        const std::size_t i = w.spawn("rata", type, 12);
        // Set after the spawn and right before the death, so that nothing in between can use up
        // the prepared draw.
        w.room.rng = stateBeforeZero();
        std::vector<Enemy> spawned;
        w.room.onEnemyDied(w.enemy(i), spawned);
        EXPECT_EQ(w.room.player.inventory.ingredientCount("musgo"), chance > 0 ? 1 : 0) << chance;
    }
}

// The draw depends on the type naming an ingredient, not on the result. A failed chance or an
// unknown id still uses one, so the draws that follow in the room stay the same whichever way the
// drop goes.
TEST(RoomEnemyDeaths, TheIngredientDropsByItsChanceAndAlwaysTakesOneDraw) {
    struct Case {
        const char* ingredient;
        float chance;
        int draws;
        int gained;
    };
    const Case cases[] = {
        {"musgo", 1.0f, 1, 1},
        {"musgo", 0.0f, 1, 0},
        {"polvo_estelar", 1.0f, 1, 0}, // no such ingredient
        {"", 1.0f, 0, 0},              // nothing to drop: no draw either
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        EnemyType type = enemyKind(EnemyBehavior::Crawler);
        type.dropIngredient = c.ingredient;
        type.dropChance = c.chance;
        const std::size_t i = w.spawn("rata", type, 12);
        // Counting starts from the state after the spawn, so just the steps made by the death
        // itself are compared.
        std::uint32_t expected = w.room.rng;
        for (int k = 0; k < c.draws; ++k) expected = lcgStep(expected);
        std::vector<Enemy> spawned;
        w.room.onEnemyDied(w.enemy(i), spawned);
        SCOPED_TRACE(c.ingredient);
        // Equality of the whole state covers everything in the handler: if the particle burst drew
        // from the room's generator as well, this would fail.
        EXPECT_EQ(w.room.rng, expected);
        EXPECT_EQ(w.room.player.inventory.ingredientCount("musgo"), c.gained);
    }
}

// A row is picked by the first match, so the table includes ids that fit two rows. The group
// changes the number of particles, 40 with a boss name and 12 without, but not the colours: the
// grouped skeleton keeps HhW.
TEST(RoomEnemyDeaths, TheBurstTakesItsColoursByTheFirstMatchingRowAndItsSizeByTheGroup) {
    struct Case {
        const char* id;
        EnemyBehavior behavior;
        const char* boss;
        // Colours of the first three particles, in the order they were added.
        std::string colours;
        std::size_t count;
    };
    const Case cases[] = {
        {"slime_verde", EnemyBehavior::Crawler, "", "mM)", 12},
        {"slime_amarillo_grande", EnemyBehavior::Hopper, "", "y+=", 12},
        {"slime_azul", EnemyBehavior::Splitter, "", "uU^", 12},
        {"slime_rojo", EnemyBehavior::Drainer, "", "rR!", 12},
        {"slime_devorador", EnemyBehavior::Devourer, "", "rR!", 12},
        {"slime_verde_guardia", EnemyBehavior::Skeleton, "", "mM)", 12}, // the slime row comes first
        {"zombi_guardia", EnemyBehavior::Skeleton, "", "HhW", 12},       // the guard row before the zombie's
        {"esqueleto", EnemyBehavior::Skeleton, "rey", "HhW", 40},
        {"zombi_micotico", EnemyBehavior::Zombie, "", "M(=", 12},
        {"murcielago", EnemyBehavior::Bat, "", "Oo3", 12},
        {"hongo_esporero", EnemyBehavior::Sporer, "", "o56", 12},
        {"brote_micotico", EnemyBehavior::Crawler, "", "o56", 12},
        {"arana", EnemyBehavior::Spider, "", "[bH", 12},
        {"cria_gusano", EnemyBehavior::Crawler, "", "[bH", 12},
        {"trol", EnemyBehavior::Troll, "trol", "SLG", 40},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        // An empty boss name leaves the type outside any group, so one call serves both kinds of
        // row.
        const std::size_t i = w.spawn(c.id, grouped(enemyKind(c.behavior), c.boss), 12);
        std::vector<Enemy> spawned;
        w.room.onEnemyDied(w.enemy(i), spawned);
        SCOPED_TRACE(c.id);
        // Has to be an ASSERT, since the loop below reads the first three particles without
        // checking the size again.
        ASSERT_EQ(w.room.particles.size(), c.count);
        std::string seen;
        for (std::size_t k = 0; k < 3; ++k) seen += w.room.particles[k].colour;
        EXPECT_EQ(seen, c.colours);
    }
}

// The three types differ in behaviour alone and have the same cloud settings, so the missing cloud
// of the sporer and the queen comes from their behaviour.
TEST(RoomEnemyDeaths, ADeathCloudStaysAtTheBodyExceptForSporersAndQueens) {
    for (const EnemyBehavior behavior :
         {EnemyBehavior::Bloater, EnemyBehavior::Sporer, EnemyBehavior::Queen}) {
        EnemyWorld w;
        EnemyType type = enemyKind(behavior);
        type.hasCloud = true;
        type.nube = Status::Blind;
        type.nube_radio = 30;
        // The cloud's own life (2) and the time its status lasts (5) are kept different, so that
        // swapping the two fields would show below.
        type.nube_duracion = 2;
        type.estado_duracion = 5;
        const std::size_t i = w.spawn("nube_x", type, 12);
        std::vector<Enemy> spawned;
        w.room.onEnemyDied(w.enemy(i), spawned);
        if (behavior != EnemyBehavior::Bloater) {
            EXPECT_TRUE(w.room.clouds.empty());
            continue;
        }
        ASSERT_EQ(w.room.clouds.size(), 1u);
        const SporeCloud& cloud = w.room.clouds[0];
        EXPECT_FLOAT_EQ(cloud.x, w.enemy(i).centerX());
        EXPECT_FLOAT_EQ(cloud.y, w.enemy(i).centerY());
        EXPECT_FLOAT_EQ(cloud.radius, 30.0f);
        // No sideways speed: the cloud hangs where the body was.
        EXPECT_FLOAT_EQ(cloud.vx, 0.0f);
        EXPECT_DOUBLE_EQ(cloud.lifetime, 2.0);
        EXPECT_EQ(cloud.status, Status::Blind);
        EXPECT_FLOAT_EQ(cloud.statusSeconds, 5.0f);
    }
}

TEST(RoomEnemyDeaths, AnAmalgamThrowsItsFragmentsAcrossItsWidthIntoTheSpawnedList) {
    struct Case {
        std::vector<std::string> fragments;
        std::vector<float> vx; // of those thrown, in order
    };
    // Places run from -1 at the left to 1 at the right, and the sideways speed is 110 times the
    // place. Three names give -1, 0 and 1; a single name gets the middle, 0. Places come from the
    // list as written, so with the second name unknown the others still fly at -110 and 110
    // instead of closing up.
    const Case cases[] = {
        {{"trozo_a", "trozo_b", "trozo_c"}, {-110, 0, 110}},
        {{"trozo_a", "falta", "trozo_c"}, {-110, 110}}, // the missing one keeps its place
        {{"trozo_b"}, {0}},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        for (const char* id : {"trozo_a", "trozo_b", "trozo_c"})
            w.content.enemies[id] = enemyKind(EnemyBehavior::Crawler, 4, 8, 6);
        EnemyType amalgam = enemyKind(EnemyBehavior::Amalgam, 40, 30, 20);
        amalgam.fragmentos = c.fragments;
        const std::size_t i = w.spawn("amalgama_x", amalgam, 12);
        const Enemy body = w.enemy(i);
        std::vector<Enemy> spawned;
        w.room.onEnemyDied(body, spawned);
        // A death can be handled while the room is looping over its enemies, and adding to that
        // list there could move its elements. The pieces therefore go into the separate list.
        EXPECT_EQ(w.room.enemies.size(), 1u); // the room's list is left alone
        ASSERT_EQ(spawned.size(), c.vx.size());
        for (std::size_t k = 0; k < spawned.size(); ++k) {
            const Enemy& piece = spawned[k];
            // Turns the speed back into the place, so that the starting position can be checked
            // from the same table.
            const float s = c.vx[k] / 110.0f;
            EXPECT_FLOAT_EQ(piece.vx, c.vx[k]);
            EXPECT_FLOAT_EQ(piece.vy, -200.0f);
            // The start is shifted by the place times 0.3 of the body's width of 30: the outer
            // pieces begin 9 to either side of the centre and a middle one exactly on it.
            EXPECT_FLOAT_EQ(piece.centerX(), body.centerX() + s * 30 * 0.3f);
            // Pieces share the body's bottom edge, not its top or centre, so a piece of another
            // height does not start sunk into the floor.
            EXPECT_FLOAT_EQ(piece.box.y + piece.box.h, body.box.y + body.box.h);
            // Fragments begin stunned for as long as an enemy that was just hit.
            EXPECT_FLOAT_EQ(piece.stun, kEnemyHitStun);
        }
        const Popup* split = w.popup("¡Se divide!");
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(split->kind, Popup::Kind::Gold);
        EXPECT_FLOAT_EQ(split->y, body.box.y - 4);
    }
}

// A child gets its health through the level's danger like an enemy placed by the map: 3 in the
// type becomes 6 at danger 2.
TEST(RoomEnemyDeaths, ADividingSlimeThrowsTwoChildrenScaledForTheLevelsDanger) {
    // The small map has its floor in the third row, which is why the slimes here are spawned in
    // row 1 and not in the default one.
    EnemyWorld w({"..........", "@.........", "##########"}, "", "peligro 2\n");
    w.content.enemies["gota"] = enemyKind(EnemyBehavior::Crawler, 3, 8, 6);
    EnemyType slime = enemyKind(EnemyBehavior::Splitter, 8, 14, 11);
    slime.crias = "gota";
    const std::size_t i = w.spawn("slime_x", slime, 5, 1);
    std::vector<Enemy> spawned;
    w.room.onEnemyDied(w.enemy(i), spawned);
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_FLOAT_EQ(spawned[0].vx, -60.0f);
    EXPECT_FLOAT_EQ(spawned[1].vx, 60.0f);
    for (const Enemy& child : spawned) {
        EXPECT_EQ(child.id, "gota");
        EXPECT_FLOAT_EQ(child.vy, -140.0f);
        EXPECT_FLOAT_EQ(child.maxHp, 6.0f);
        // Both children start on the parent's centre and part through their opposite speeds of -60
        // and 60, unlike the amalgam's fragments, which start apart.
        EXPECT_FLOAT_EQ(child.centerX(), w.enemy(i).centerX());
    }

    // Without a child type, none.
    EnemyType barren = slime;
    // The id is set but is not in the content, so the lookup fails and the death adds no child.
    barren.crias = "nadie";
    const std::size_t j = w.spawn("slime_y", barren, 7, 1);
    // The two children from the first death are still in the list and would hide the result.
    spawned.clear();
    w.room.onEnemyDied(w.enemy(j), spawned);
    EXPECT_TRUE(spawned.empty());
}

TEST(RoomEnemyDeaths, ChildrenOfADeathJoinAfterTheLoopAndDoNotDieInTheirBirthStep) {
    EnemyWorld w;
    // A death looks the child type up in the room's content, so it has to be there before the
    // parent dies.
    w.content.enemies["slime_cria"] = shippedEnemies().at("slime_cria");
    const std::size_t i = w.spawnShipped("slime_azul", 12);
    w.enemy(i).takeHit(100, 0, 0, DamageType::Slash, false);
    w.step();
    ASSERT_EQ(w.countOf("slime_cria"), 2u);
    // The loop runs over the whole list, so it also fails if the dead parent is still in it.
    for (const Enemy& child : w.room.enemies) EXPECT_FALSE(child.dead);
}

TEST(RoomEnemyDeaths, ArmourPlatesFallWithTheirMessage) {
    // The message depends on the armour left when the plates fall: with 2 remaining it is the
    // clang, with 0 the notice that the armour is gone. Sound and plates are the same in both
    // cases.
    for (const int armour : {2, 0}) {
        EnemyWorld w;
        const std::size_t i = w.spawn("acorazado_x", enemyKind(EnemyBehavior::Armoured, 30, 16, 22), 12);
        w.enemy(i).armor = armour;
        w.room.dropPieces(w.enemy(i), 3);
        const Enemy& e = w.enemy(i);
        const auto plates = w.effectsOf("pieza_armadura");
        ASSERT_EQ(plates.size(), 3u);
        // Plates go to alternating sides by their index, 6 left, 6 right, then 6 left again,
        // without using the generator's draws.
        EXPECT_FLOAT_EQ(plates[0]->x, e.centerX() - 6);
        EXPECT_FLOAT_EQ(plates[1]->x, e.centerX() + 6);
        EXPECT_FLOAT_EQ(plates[2]->x, e.centerX() - 6);
        EXPECT_FLOAT_EQ(plates[0]->y, e.box.y + 10);
        EXPECT_EQ(w.popupTexts(), std::vector<std::string>{armour > 0 ? "¡Clanc!" : "¡Sin armadura!"});
        EXPECT_EQ(w.soundNames(), std::vector<std::string>{"muro_roto"});
        // Armour plates are effects and not enemies, so the list still holds one entry.
        EXPECT_EQ(w.room.enemies.size(), 1u);
    }
}

// Each piece takes three draws in a fixed order: side, upward speed, sideways speed. Changing that
// order, or adding a draw between them, changes the throws and breaks the prediction.
TEST(RoomEnemyDeaths, DroppedPiecesAreThrownToSidesDrawnFromTheGenerator) {
    struct Case {
        EnemyBehavior behavior;
        const char* message;
    };
    for (const Case c : {Case{EnemyBehavior::Armourer, "¡Pierde dos brazos!"},
                         Case{EnemyBehavior::Colossus, "¡Se le caen los huesos!"}}) {
        EnemyWorld w;
        w.content.enemies["pedazo"] = enemyKind(EnemyBehavior::Bones, 4, 10, 8);
        EnemyType type = enemyKind(c.behavior, 60, 30, 30);
        type.invocar = "pedazo";
        const std::size_t i = w.spawn("grande", type, 12);
        // Copied first, because dropPieces adds to the same list and may move its elements.
        const Enemy body = w.enemy(i);
        const std::vector<float> draws =
            nextDraws(w.room, {{0, 2}, {120, 200}, {90, 150}, {0, 2}, {120, 200}, {90, 150}});
        w.room.dropPieces(w.enemy(i), 2);
        // Here the pieces join the room's list at once, behind the enemy that dropped them, so
        // they are found at 1 and 2.
        ASSERT_EQ(w.room.enemies.size(), 3u);
        for (int k = 0; k < 2; ++k) {
            const float r = draws[static_cast<std::size_t>(3 * k)];
            // The draw is cut to a whole number and the piece's index added; odd goes right, even
            // goes left. A draw of 1.4 sends piece 0 right (1 + 0) and the same draw would send
            // piece 1 left (1 + 1 = 2).
            const float t = (static_cast<int>(r) + k) % 2 != 0 ? 1.0f : -1.0f;
            const Enemy& piece = w.enemy(static_cast<std::size_t>(1 + k));
            EXPECT_EQ(piece.id, "pedazo");
            EXPECT_FLOAT_EQ(piece.vy, -draws[static_cast<std::size_t>(3 * k + 1)]);
            EXPECT_FLOAT_EQ(piece.vx, t * draws[static_cast<std::size_t>(3 * k + 2)]);
            EXPECT_FLOAT_EQ(piece.centerX(), body.centerX() + t * (15 + 10));
            EXPECT_FLOAT_EQ(piece.box.y + piece.box.h, body.box.y + body.box.h);
        }
        EXPECT_EQ(w.popupTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(w.soundNames(), std::vector<std::string>{"muro_roto"});
    }

    // A piece type the content lacks: nothing at all.
    EnemyWorld w;
    EnemyType type = enemyKind(EnemyBehavior::Colossus);
    type.invocar = "falta";
    const std::size_t i = w.spawn("grande", type, 12);
    // Saved to show that the type is looked up before the first draw: a failed lookup leaves the
    // generator where it was.
    const std::uint32_t rng = w.room.rng;
    w.room.dropPieces(w.enemy(i), 2);
    EXPECT_EQ(w.room.enemies.size(), 1u);
    EXPECT_TRUE(w.room.popups.empty());
    EXPECT_TRUE(w.room.sounds.empty());
    EXPECT_EQ(w.room.rng, rng);
}

TEST(RoomEnemyDeaths, AnEggHatchesItsBroodSpreadAcrossIt) {
    struct Case {
        float most;
        std::vector<float> spreads;
    };
    // The count is at least one, so a maximum of 0 still hatches a single child. Spreads run from
    // -1 to 1 across the brood: one child gets 0, two get -1 and 1, three get -1, 0 and 1.
    for (const Case& c : {Case{1, {0}}, Case{3, {-1, 0, 1}}, Case{0, {0}}, Case{2, {-1, 1}}}) {
        EnemyWorld w;
        w.content.enemies["cria"] = enemyKind(EnemyBehavior::Hopper, 2, 8, 6);
        EnemyType egg = enemyKind(EnemyBehavior::Egg, 3, 12, 12);
        egg.invocar = "cria";
        egg.invocar_max = c.most;
        const std::size_t i = w.spawn("huevo_x", egg, 12);
        const Enemy body = w.enemy(i);
        // One range for each child, since the upward speed is the single draw a child takes.
        std::vector<std::pair<float, float>> ranges(c.spreads.size(), {80.0f, 140.0f});
        const std::vector<float> draws = nextDraws(w.room, ranges);
        w.room.hatch(w.enemy(i));
        SCOPED_TRACE(c.most);
        ASSERT_EQ(w.countOf("cria"), c.spreads.size());
        for (std::size_t k = 0; k < c.spreads.size(); ++k) {
            const Enemy& child = w.enemy(1 + k);
            EXPECT_FLOAT_EQ(child.vx, 70 * c.spreads[k]);
            EXPECT_FLOAT_EQ(child.vy, -draws[k]);
            // With a spread of -1 the child starts 4 left of the egg's centre and moves left at
            // 70, so brothers move apart from the start.
            EXPECT_FLOAT_EQ(child.centerX(), body.centerX() + 4 * c.spreads[k]);
        }
        const auto dust = w.effectsOf("polvo");
        // One puff of dust serves the whole brood, however many hatch.
        ASSERT_EQ(dust.size(), 1u);
        EXPECT_FLOAT_EQ(dust[0]->y, body.centerY());
        const Room::SoundEvent* spores = w.sound("esporas");
        ASSERT_NE(spores, nullptr);
        EXPECT_FLOAT_EQ(spores->x, body.centerX());
    }
}

TEST(RoomEnemyDeaths, AGroupedEggWhoseBroodIsAlreadyTwiceItsCountHatchesNothing) {
    for (const bool inGroup : {true, false}) {
        EnemyWorld w;
        w.content.enemies["cria"] = enemyKind(EnemyBehavior::Hopper, 2, 8, 6);
        EnemyType egg = enemyKind(EnemyBehavior::Egg, 3, 12, 12);
        egg.invocar = "cria";
        egg.invocar_max = 2;
        // Membership of a group is the one difference between the two rounds, and it alone
        // switches the limit on.
        if (inGroup) egg.jefe = "tejedora";
        for (int k = 0; k < 4; ++k) w.spawn("cria", w.content.enemies["cria"], 2 + k);
        const std::size_t dead = w.spawn("cria", w.content.enemies["cria"], 8);
        w.enemy(dead).dead = true; // only the living count
        const std::size_t i = w.spawn("huevo_x", egg, 12);
        w.room.hatch(w.enemy(i));
        // With a count of 2 the limit is 4 and four are alive, so the grouped egg adds none and
        // the list keeps its five, the dead one included. The egg without a group ignores the
        // limit and adds two, making seven.
        EXPECT_EQ(w.countOf("cria"), inGroup ? 5u : 7u);
        EXPECT_EQ(w.room.effects.empty(), inGroup);
        EXPECT_EQ(w.room.sounds.empty(), inGroup);
    }
    // One short of twice the count: it hatches.
    EnemyWorld w;
    w.content.enemies["cria"] = enemyKind(EnemyBehavior::Hopper, 2, 8, 6);
    EnemyType egg = grouped(enemyKind(EnemyBehavior::Egg, 3, 12, 12), "tejedora");
    egg.invocar = "cria";
    egg.invocar_max = 2;
    for (int k = 0; k < 3; ++k) w.spawn("cria", w.content.enemies["cria"], 2 + k);
    w.room.hatch(w.enemy(w.spawn("huevo_x", egg, 12)));
    // Three living is below the limit of 4, so the full brood of two hatches and the total reaches
    // five. The limit decides whether to hatch; it does not cut the brood down to fit.
    EXPECT_EQ(w.countOf("cria"), 5u);
}

TEST(RoomEnemyDeaths, ASummonerCallsItsKindOnThePlayersSideUpToItsCap) {
    struct Case {
        float playerCentre; // relative to the summoner's centre
        float side;
    };
    // A player exactly on the summoner's centre counts as being on the right, so the side is never
    // 0 and the newcomer does not start inside its caller.
    for (const Case c : {Case{100, 1}, Case{0, 1}, Case{-100, -1}}) {
        EnemyWorld w;
        w.content.enemies["esbirro"] = enemyKind(EnemyBehavior::Crawler, 4, 10, 8);
        EnemyType caller = enemyKind(EnemyBehavior::Healer, 10, 14, 12);
        caller.invocar = "esbirro";
        caller.invocar_max = 2;
        const std::size_t i = w.spawn("llamador", caller, 12);
        const Enemy body = w.enemy(i);
        w.standPlayerAt(body.centerX() + c.playerCentre);
        w.room.summonFrom(w.enemy(i));
        SCOPED_TRACE(c.playerCentre);
        ASSERT_EQ(w.room.enemies.size(), 2u);
        const Enemy& called = w.enemy(1);
        // Half the summoner's width of 14, plus a gap of 6, on the player's side.
        const float x = body.centerX() + c.side * (7 + 6);
        EXPECT_FLOAT_EQ(called.centerX(), x);
        EXPECT_FLOAT_EQ(called.box.y + called.box.h, body.box.y + body.box.h - 4);
        EXPECT_FLOAT_EQ(called.vx, 50 * c.side);
        EXPECT_FLOAT_EQ(called.vy, -140.0f);
        const auto dust = w.effectsOf("polvo");
        ASSERT_EQ(dust.size(), 1u);
        EXPECT_FLOAT_EQ(dust[0]->x, x);
        EXPECT_FLOAT_EQ(dust[0]->y, body.box.y + body.box.h - 6);

        // The cap counts the living of that kind.
        w.room.summonFrom(w.enemy(i));
        // The second call fills the cap of 2 and the third is refused. After one is marked dead a
        // place is free again, and the count reaches 3 because countOf includes the dead one still
        // in the list.
        w.room.summonFrom(w.enemy(i));
        EXPECT_EQ(w.countOf("esbirro"), 2u);
        w.enemy(1).dead = true;
        w.room.summonFrom(w.enemy(i));
        EXPECT_EQ(w.countOf("esbirro"), 3u);
    }
}

// Each sleeper but the guard fails one condition for waking: the escort belongs to a group, the
// beast is no skeleton, the fallen one is dead and the raiser is the caller itself.
TEST(RoomEnemyDeaths, TheFlameSurgeWakesTheLooseGuardsAndSummonsAtOnce) {
    EnemyWorld w;
    w.content.enemies["llama"] = enemyKind(EnemyBehavior::Wisp, 4, 8, 8);
    EnemyType king = grouped(enemyKind(EnemyBehavior::TheFirst, 80, 16, 28), "primero");
    king.invocar = "llama";
    king.invocar_max = 3;
    const std::size_t raiser = w.spawn("primero_x", king, 15);
    const std::size_t guard = w.spawn("esqueleto_x", enemyKind(EnemyBehavior::Skeleton), 3);
    const std::size_t escort =
        w.spawn("escolta_x", grouped(enemyKind(EnemyBehavior::Skeleton), "primero"), 5);
    const std::size_t beast = w.spawn("rata", enemyKind(EnemyBehavior::Crawler), 7);
    const std::size_t fallen = w.spawn("esqueleto_x", enemyKind(EnemyBehavior::Skeleton), 9);
    // All five start dormant, so a changed flag afterwards can come from the surge alone.
    for (std::size_t i : {guard, escort, beast, fallen, raiser}) w.enemy(i).dormant = true;
    w.enemy(fallen).dead = true;
    w.enemy(raiser).raise(EnemyEvent::FlameSurge);
    w.room.resolveEnemyEvents();

    EXPECT_TRUE(w.enemy(guard).awake && w.enemy(guard).alerted && !w.enemy(guard).dormant);
    for (std::size_t i : {escort, beast, fallen, raiser}) {
        EXPECT_FALSE(w.enemy(i).alerted) << i;
        EXPECT_TRUE(w.enemy(i).dormant) << i;
    }
    // The surge makes one summons, not enough to fill the maximum of 3.
    EXPECT_EQ(w.countOf("llama"), 1u);
    EXPECT_FLOAT_EQ(w.room.shakeSeconds, 0.4f);
    EXPECT_FLOAT_EQ(w.room.shakeStrength, 2.0f);
    const Room::SoundEvent* flame = w.sound("llamarada");
    ASSERT_NE(flame, nullptr);
    EXPECT_FLOAT_EQ(flame->x, w.enemy(raiser).centerX());
    EXPECT_FLOAT_EQ(flame->y, w.enemy(raiser).box.y);
    EXPECT_NE(w.popup("¡Todas las llamas azules arden!"), nullptr);
}

} // namespace
} // namespace velmor::test
