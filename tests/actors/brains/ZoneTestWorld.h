#pragma once
// A tiny world for stepping one enemy of a zone's behaviours: a level drawn
// from text, the senses the room would fill, a player box placed by hand,
// and a log of the event bits the enemy raised, read and cleared after every
// step as the room does.
#include "actors/DrawnLevel.h"
#include "actors/Enemy.h"
#include "actors/brains/Brain.h"
#include "level/Level.h"

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmor::test {

inline constexpr double kTick = 1.0 / 60.0;
inline constexpr float kTickF = static_cast<float>(kTick);

// A hall 40 cells wide: open air above a floor whose top is at y = 112
// (row 7), so a walker placed on row 6 stands on it.
inline std::vector<std::string> openHall() {
    std::vector<std::string> rows(7, std::string(40, '.'));
    rows.push_back(std::string(40, '#'));
    rows.push_back(std::string(40, '#'));
    return rows;
}
inline constexpr float kHallFloor = 112.0f;

// The common numbers every test type starts from; each test sets its own
// behaviour keys.
inline EnemyType baseType(EnemyBehavior behavior, float width, float height) {
    EnemyType t;
    t.comportamiento = behavior;
    t.vida = 100;
    t.danio_contacto = 2;
    t.caja_ancho = width;
    t.caja_alto = height;
    t.retroceso = 0;
    return t;
}

struct EventLog {
    std::array<int, 32> counts{};
    void record(std::uint32_t bits) {
        for (int i = 0; i < 32; ++i) {
            if (bits & (1u << i)) ++counts[static_cast<std::size_t>(i)];
        }
    }
    int count(std::uint32_t bit) const { return counts[static_cast<std::size_t>(std::countr_zero(bit))]; }
    int total() const {
        int sum = 0;
        for (int n : counts) sum += n;
        return sum;
    }
    void clear() { counts.fill(0); }
};

class Arena {
public:
    explicit Arena(const std::vector<std::string>& rows = openHall()) : level(drawnLevel(rows)) {
        senses.level = &level;
        senses.gravity = 600;
        senses.maxFall = 400;
        senses.friction = 400;
        senses.spikeDamage = 1;
        hidePlayer();
    }
    Arena(const Arena&) = delete; // the senses point at the level
    Arena& operator=(const Arena&) = delete;

    // The player's box, 10 × 20, with its bottom centre at (x, bottom).
    void placePlayer(float x, float bottom) {
        senses.player = {x - kPlayerW * 0.5f, bottom - kPlayerH, kPlayerW, kPlayerH};
        senses.playerVisible = true;
    }
    // Far away and out of sight.
    void hidePlayer() {
        senses.player = {-4000, -4000, kPlayerW, kPlayerH};
        senses.playerVisible = false;
    }
    float playerCenterX() const { return senses.player.x + senses.player.w * 0.5f; }
    float playerBottom() const { return senses.player.y + senses.player.h; }

    // One room step for the enemy; its events go to the log and are cleared.
    // The per-step player flags (jumped, shot) hold for this step only.
    void step(Enemy& e) {
        e.update(kTick, senses);
        log.record(e.events);
        e.events = 0;
        senses.playerJumped = false;
        senses.playerShot = false;
    }
    void steps(Enemy& e, int n) {
        for (int i = 0; i < n; ++i) step(e);
    }
    void seconds(Enemy& e, double s) { steps(e, static_cast<int>(s / kTick + 0.5)); }
    // Steps until the condition holds; the steps taken, or -1 after limit.
    int stepUntil(Enemy& e, const std::function<bool(const Enemy&)>& done, int limit = 6000) {
        for (int i = 1; i <= limit; ++i) {
            step(e);
            if (done(e)) return i;
        }
        return -1;
    }

    static constexpr float kPlayerW = 10;
    static constexpr float kPlayerH = 20;
    Level level;
    EnemySenses senses;
    EventLog log;
};

inline float seconds(int steps) {
    return static_cast<float>(steps * kTick);
}

} // namespace velmor::test
