// A long, busy run: every shipped enemy type in one level with water,
// walls, secrets, chests and a cauldron, a player with a staff and potions
// and a scripted stream of input. It must stay finite and within bounds,
// and run the same way twice.
#include "RoomTestWorld.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// What two runs are compared by. The final generator states also reveal a difference in random
// draws that never reached the player's position or the sounds.
struct Trace {
    std::vector<float> playerX;
    std::size_t sounds = 0;
    std::uint32_t rng = 0;
    std::uint32_t particleRng = 0;
};

// Builds its world, input script and trace from nothing on each call, so two calls share no state
// and must give equal traces.
Trace soak() {
    RoomWorld w;
    std::vector<std::string> errors;
    loadEnemyTypes(assetsDir() / "data" / "enemigos.cfg", "data/enemigos.cfg", w.content.enemies, errors);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    w.content.spells["chorro"] = spellDef("chorro", SpellKind::Stream, DamageType::Ice);
    w.content.spells["rayo"] = spellDef("rayo", SpellKind::Lightning, DamageType::Lightning);
    w.content.spells["rayo"].alcance = 200;
    w.content.spells["rayo"].saltos = 3;
    w.content.spells["rayo"].salto_alcance = 80;
    w.content.staffs["baston_roble"] = StaffDef{"baston_roble", "chorro", "rayo"};

    // Every type along a wide floor, a few cells apart.
    std::string legend = "c = chest xp=40 flechas=3 pocion=pocion_vida:2 nota=raices\n"
                         "k = caldero:fuente\nn = nota:orilla\n";
    std::vector<std::string> rows(12, std::string(240, '.'));
    rows[11] = std::string(240, '#');
    rows[10][1] = '@';
    rows[10][3] = 'c';
    rows[10][5] = 'k';
    rows[10][8] = 'F';
    rows[9][8] = 'F';
    rows[10][9] = 'n';
    rows[10][12] = 'B';
    rows[10][13] = 'S';
    for (int x = 20; x < 26; ++x) rows[10][static_cast<std::size_t>(x)] = '~';
    // One solid cell on each side encloses the six cells of water, and the player has to get over
    // both to go on.
    rows[10][19] = rows[10][26] = '#';
    // The symbols already used in the map, such as c, k, n, F, B and S, are left out. A new one
    // placed above must be removed from here, or an enemy would share its legend entry.
    const char symbols[] = "abdefghijlmopqrstuvwxyzACDEHIJKLMNOPQRTUVWXYZ0123456789!$%&*+-/;<>?^|";
    std::size_t next = 0;
    int column = 30;
    for (const auto& [id, type] : w.content.enemies) {
        // sizeof counts the terminating null, so the + 1 stops before it is used as a symbol. The
        // column limit keeps enemies inside the 240 cells.
        if (next + 1 >= sizeof symbols || column >= 238) break;
        const char symbol = symbols[next++];
        legend += std::string(1, symbol) + " = enemy:" + id + "\n";
        rows[10][static_cast<std::size_t>(column)] = symbol;
        column += 3;
    }
    w.addLevel("soak", rows, legend, "zone 5\npeligro 1.5\n");

    Player& p = w.room.player;
    p.inventory.reset();
    p.inventory.addKeyItem("baston_roble");
    p.inventory.addKeyItem("receta_verde");
    p.inventory.addKeyItem("clavo_uno");
    p.inventory.staff = "baston_roble";
    p.inventory.addPotion("pocion_vida", 5);
    p.inventory.addIngredient("musgo", 3);
    p.inventory.addIngredient("seta", 1);
    w.enter("soak");
    p.level = 12; // every wind ability
    p.restoreStats(w.content.combatTuning);

    const Action actions[] = {Action::Left,       Action::Right,       Action::Up,     Action::Down,
                              Action::Jump,       Action::Sword,       Action::Bow,    Action::Gust,
                              Action::WindStep,   Action::Spell1,      Action::Spell2, Action::Potion1,
                              Action::NextPotion, Action::DrinkPotion, Action::Block};
    // The input has its own generator with a fixed seed, so the keys pressed do not depend on what
    // the room draws.
    std::uint32_t script = 2024;
    Trace trace;
    // 2400 frames, about 40 s of play, which gives 40 samples of the player's position.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        ActionFlags flags{};
        flags[static_cast<std::size_t>(Action::Right)] = frame % 240 < 200; // mostly walking on
        for (int k = 0; k < 2; ++k) {
            script = script * 1664525u + 1013904223u;
            // The high bits are used because the low bits of such a generator repeat after a short
            // cycle. The two picks may coincide or add to the walking key.
            flags[static_cast<std::size_t>(actions[(script >> 16) % std::size(actions)])] = true;
        }
        w.input.advance(flags);
        w.room.update(kFrame, w.input);
        // Brews at frames 300, 900, 1500 and 2100, wherever the player happens to be.
        if (frame % 600 == 300) w.room.brew("pocion_vida");
        if (p.dead) p.restoreStats(w.content.combatTuning); // keep the run going

        EXPECT_TRUE(std::isfinite(p.box.x) && std::isfinite(p.box.y)) << frame;
        for (const Enemy& e : w.room.enemies)
            EXPECT_TRUE(std::isfinite(e.box.x) && std::isfinite(e.box.y)) << e.id << " at " << frame;
        // Generous ceilings rather than exact sizes: they catch a list that keeps growing because
        // its entries do not expire.
        EXPECT_LT(w.room.particles.size(), 4000u);
        EXPECT_LT(w.room.effects.size(), 2000u);
        EXPECT_LT(w.room.popups.size(), 500u);
        trace.sounds += w.room.sounds.size();
        // Cleared after being counted, so that no sound is added to the total again in the next
        // frame.
        w.room.sounds.clear(); // as the game scene does
        if (frame % 60 == 0) trace.playerX.push_back(p.box.x);
        // Dropped each frame so that a pause or shake from one hit does not carry into the next
        // update.
        w.room.hitStop = w.room.shakeSeconds = w.room.shakeStrength = 0;
    }
    trace.rng = w.room.rng;
    trace.particleRng = w.room.particleRng;
    return trace;
}

TEST(RoomSoak, ABusyLevelRunsFiniteAndTheSameTwice) {
    const Trace first = soak();
    const Trace second = soak();
    // Two silent runs would also compare equal, so this shows that something happened.
    EXPECT_GT(first.sounds, 0u);
    // Exact float equality is intended: the same input must give the same positions to the last
    // bit.
    EXPECT_EQ(first.playerX, second.playerX);
    EXPECT_EQ(first.sounds, second.sounds);
    EXPECT_EQ(first.rng, second.rng);
    EXPECT_EQ(first.particleRng, second.particleRng);
}

} // namespace
} // namespace velmor::test
