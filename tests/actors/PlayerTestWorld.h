#pragma once
// A small world for driving one player: a level drawn as text, the shipped
// tunings, and an input that is stepped at 1/60 s.
#include "actors/Player.h"
#include "content/CombatTuning.h"
#include "content/Items.h"
#include "content/MagicTuning.h"
#include "content/PlayerTuning.h"
#include "content/ProgressionTuning.h"
#include "content/StatusTuning.h"
#include "foundation/Actions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::test {

inline constexpr double kFrame = 1.0 / 60.0;

// One character per cell: '.' empty, '#' solid, '=' one-way platform,
// '^' hazard, '~' liquid, 'H' ladder, 'B' breakable, 'O' ring,
// '>' '<' 'v' liquid with a current right, left or down.
inline Level drawLevel(const std::vector<std::string>& rows) {
    struct Symbol {
        char c;
        TileKind kind;
        int currentX, currentY;
    };
    const Symbol symbols[] = {
        {'#', TileKind::Solid, 0, 0},  {'=', TileKind::Platform, 0, 0},  {'^', TileKind::Hazard, 0, 0},
        {'~', TileKind::Liquid, 0, 0}, {'H', TileKind::Climbable, 0, 0}, {'B', TileKind::Breakable, 0, 0},
        {'O', TileKind::Ring, 0, 0},   {'>', TileKind::Liquid, 1, 0},    {'<', TileKind::Liquid, -1, 0},
        {'v', TileKind::Liquid, 0, 1},
    };
    Level level;
    level.height = static_cast<std::int32_t>(rows.size());
    level.width = static_cast<std::int32_t>(rows.at(0).size());
    level.tileDefs.emplace_back();
    for (const Symbol& s : symbols) {
        TileDef def;
        def.kind = s.kind;
        def.currentX = s.currentX;
        def.currentY = s.currentY;
        level.addTileDef(def);
    }
    for (const std::string& row : rows) {
        EXPECT_EQ(row.size(), rows[0].size());
        for (char c : row) {
            std::uint8_t index = 0;
            for (std::size_t i = 0; i < std::size(symbols); ++i)
                if (symbols[i].c == c) index = static_cast<std::uint8_t>(i + 1);
            level.cells.push_back(index);
        }
    }
    return level;
}

struct Tunings {
    PlayerTuning player;
    CombatTuning combat;
    ProgressionTuning progression;
    MagicTuning magic;
    StatusTuning status;
};

// The shipped tunings, loaded once.
inline const Tunings& shippedTunings() {
    static const Tunings tunings = [] {
        Tunings t;
        std::vector<std::string> errors;
        const auto data = assetsDir() / "data";
        loadPlayerTuning(data / "jugador.cfg", "data/jugador.cfg", t.player, errors);
        loadCombatTuning(data / "combate.cfg", "data/combate.cfg", t.combat, errors);
        loadProgressionTuning(data / "progresion.cfg", "data/progresion.cfg", t.progression, errors);
        loadMagicTuning(data / "magia.cfg", "data/magia.cfg", t.magic, errors);
        loadStatusTuning(data / "estados.cfg", "data/estados.cfg", t.status, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return t;
    }();
    return tunings;
}

// A weapon of the shipped "data/armas.cfg".
inline WeaponStats shippedWeapon(std::string_view id) {
    static const WeaponMap weapons = [] {
        WeaponMap map;
        std::vector<std::string> errors;
        loadWeapons(assetsDir() / "data" / "armas.cfg", "data/armas.cfg", map, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return map;
    }();
    const auto found = weapons.find(id);
    EXPECT_NE(found, weapons.end()) << id;
    return found == weapons.end() ? WeaponStats{} : found->second;
}

using Keys = std::initializer_list<Action>;

struct World {
    Level level;
    Tunings tunings = shippedTunings();
    Player player;
    ActionState input;

    explicit World(const std::vector<std::string>& rows) : level(drawLevel(rows)) {
        player.progression = tunings.progression;
        player.magic = tunings.magic;
        player.statusTuning = tunings.status;
        player.restoreStats(tunings.combat);
        player.equip(shippedWeapon("espada_corta"));
        player.equip(shippedWeapon("arco"));
    }

    // Sets the level and refills, as a level-up menu would have left it.
    void setLevel(int n) {
        player.level = n;
        player.restoreStats(tunings.combat);
    }

    void step(Keys held = {}, double dt = kFrame) {
        ActionFlags flags{};
        for (Action a : held) flags[static_cast<std::size_t>(a)] = true;
        input.advance(flags);
        player.update(dt, input, level, tunings.player, tunings.combat);
    }

    // Steps n times with the same keys held.
    void run(int n, Keys held = {}) {
        for (int i = 0; i < n; ++i) step(held);
    }

    // Steps until the player stands on ground (at most limit steps).
    bool settle(int limit = 240) {
        for (int i = 0; i < limit; ++i) {
            step();
            if (player.grounded) return true;
        }
        return false;
    }

    float feet() const { return player.box.y + player.box.h; }
};

} // namespace velmor::test
