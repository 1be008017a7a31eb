#pragma once
// A room for the enemy-side tests: the small room content plus hand-made
// enemy types (each test knows every number) or the shipped ones, a hall to
// stand them in, and enemies referred to by their place in the list, since
// appending may move it.
#include "RoomTestWorld.h"
#include "content/EnemyType.h"
#include "room/RoomEnemies.h"

#include <cstddef>
#include <string>
#include <vector>

namespace velmor::test {

// A hall 30 cells wide: open air over a floor at row 10 (its top at y 160).
inline const std::vector<std::string> kHall = {
    "..............................", "..............................", "..............................",
    "..............................", "..............................", "..............................",
    "..............................", "..............................", "..............................",
    "@.............................", "##############################",
};
inline constexpr float kHallFloorY = 160.0f;

inline EnemyType enemyKind(EnemyBehavior behavior, float health = 10, float width = 12, float height = 10) {
    EnemyType type;
    type.comportamiento = behavior;
    type.vida = health;
    type.caja_ancho = width;
    type.caja_alto = height;
    return type;
}

inline EnemyType grouped(EnemyType type, std::string boss) {
    type.jefe = std::move(boss);
    return type;
}

inline const EnemyTypeMap& shippedEnemies() {
    static const EnemyTypeMap types = [] {
        EnemyTypeMap map;
        std::vector<std::string> errors;
        loadEnemyTypes(assetsDir() / "data" / "enemigos.cfg", "data/enemigos.cfg", map, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return map;
    }();
    return types;
}

struct EnemyWorld : RoomWorld {
    explicit EnemyWorld(const std::vector<std::string>& rows = kHall, std::string_view legend = "",
                        std::string_view header = "") {
        addLevel("a", rows, legend, header);
        enter("a");
    }

    // Makes the type known to the content under id and places one enemy of
    // it at a cell; returns its place in the list.
    std::size_t spawn(const std::string& id, const EnemyType& type, int cellX, int cellY = 9) {
        content.enemies[id] = type;
        room.addEnemy(id, type, cellX, cellY);
        return room.enemies.size() - 1;
    }

    // The same with the shipped type of that id.
    std::size_t spawnShipped(const std::string& id, int cellX, int cellY = 9) {
        return spawn(id, shippedEnemies().at(id), cellX, cellY);
    }

    Enemy& enemy(std::size_t i) { return room.enemies.at(i); }

    // The first enemy of that type id, or null; for lists that shrink as the
    // dead are removed.
    Enemy* byId(std::string_view id) {
        for (Enemy& e : room.enemies) {
            if (e.id == id) return &e;
        }
        return nullptr;
    }

    std::size_t countOf(std::string_view id) const {
        std::size_t n = 0;
        for (const Enemy& e : room.enemies) n += e.id == id ? 1 : 0;
        return n;
    }

    const Popup* popup(std::string_view text) const {
        for (const Popup& p : room.popups) {
            if (p.text == text) return &p;
        }
        return nullptr;
    }

    const Room::SoundEvent* sound(std::string_view name) const {
        for (const Room::SoundEvent& s : room.sounds) {
            if (s.name == name) return &s;
        }
        return nullptr;
    }

    std::vector<const Effect*> effectsOf(std::string_view sprite) const {
        std::vector<const Effect*> found;
        for (const Effect& e : room.effects) {
            if (e.sprite == sprite) found.push_back(&e);
        }
        return found;
    }

    // Puts the player's box at a position, standing still.
    void putPlayer(float x, float y) {
        Player& p = room.player;
        p.box.x = x;
        p.box.y = y;
        p.vx = 0;
        p.vy = 0;
    }

    // The player standing on the hall's floor with its centre at x.
    void standPlayerAt(float centreX) {
        putPlayer(centreX - room.player.box.w * 0.5f, kHallFloorY - room.player.box.h);
        room.player.grounded = true;
    }
};

} // namespace velmor::test
