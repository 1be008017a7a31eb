// The climb after the Heart in the shipped 14-1. At a third of its health the
// Heart rises up its root and the rubble rises from the bottom of the cavern;
// Aren must climb after it before the rubble swallows him. These cases time
// that climb with the real player physics and the room's own rubble numbers:
// from every cell of the cavern floor, with plain moves only (no double jump,
// no dash, no harpoon), the fastest way up keeps ahead of a rubble that starts
// at once instead of after its pause, and ends where Aren can drive the nails;
// and the end of the fight, played in the real room, is won from the high root.
#include "actors/Player.h"
#include "content/Damage.h"
#include "content/EnemyType.h"
#include "content/GameContent.h"
#include "level/Collision.h"
#include "room/Room.h"
#include "room/RoomEnemies.h"
#include "room/WorldMemory.h"
#include "support/TestSupport.h"
#include "tools/Reachability.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

namespace velmor {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kCellPx = 16.0f;
// The rubble is taken to rise at once, without the pause the room gives it:
// that pause is Aren's to see it begin and to dodge strikes and rocks.
constexpr double kHeadStart = kCollapseDelay;

const GameContent& shipped() {
    static const GameContent content = [] {
        GameContent c;
        std::vector<std::string> errors;
        loadGameContent(test::assetsDir(), c, errors);
        for (const std::string& line : errors) ADD_FAILURE() << line;
        return c;
    }();
    return content;
}

bool holdsUp(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable || kind == TileKind::Platform;
}

bool standsOn(const Level& level, int x, int y) {
    const TileKind here = level.kindAt(x, y);
    return here != TileKind::Solid && here != TileKind::Breakable && here != TileKind::Hazard &&
           holdsUp(level.kindAt(x, y + 1));
}

// One maneuver played from one cell: where the body's centre was each frame,
// and the first frame at which it stood (or climbed) in each cell.
struct Trace {
    std::vector<float> centerY;
    std::vector<std::pair<Cell, int>> stood;
};

// The cavern with the Heart risen: where the nails can be driven from, where
// the rubble stops, and the fastest climb from a floor cell under a rubble
// that starts `headStart` seconds early.
struct Climb {
    const GameContent& content;
    const Level& level;
    std::vector<Maneuver> maneuvers = buildManeuvers(false, false, false);
    Box reach;
    float rubbleTop = 0;
    std::map<Cell, std::vector<Trace>> traces;

    Climb(const GameContent& c, const Level& l, const Placement& heart, const EnemyType& type)
        : content(c), level(l) {
        const float risenY = static_cast<float>(heart.y) * kCellPx - kCellPx * type.subida;
        const float x = static_cast<float>(heart.x) * kCellPx + (kCellPx - type.caja_ancho) * 0.5f;
        reach = Box{x - kHeartReach, risenY - kHeartReach, type.caja_ancho + 2 * kHeartReach,
                    type.caja_alto + 2 * kHeartReach};
        rubbleTop = risenY + type.caja_alto + kRubbleBelowHeart;
    }

    // The rubble line (top of the rubble, in px) at t seconds after the Heart rose.
    float rubbleAt(double t, double headStart) const {
        const double moving = std::max(0.0, t - (static_cast<double>(kCollapseDelay) - headStart));
        const double line = static_cast<double>(level.height) * kCellPx - kRubbleSpeed * moving;
        return static_cast<float>(std::max(static_cast<double>(rubbleTop), line));
    }

    bool nailsFrom(Cell cell) const {
        const Box body{static_cast<float>(cell.first) * kCellPx + 4.0f,
                       static_cast<float>(cell.second + 1) * kCellPx - 14.0f, 8.0f, 14.0f};
        return standsOn(level, cell.first, cell.second) && overlaps(body, reach) &&
               body.y + body.h * 0.5f < rubbleTop;
    }

    const std::vector<Trace>& tracesFrom(Cell start) {
        const auto found = traces.find(start);
        if (found != traces.end()) return found->second;
        std::vector<Trace>& list = traces[start];
        const float bottom = static_cast<float>(level.height) * kCellPx;
        for (const Maneuver& maneuver : maneuvers) {
            Trace trace;
            Player body;
            body.progression = content.progressionTuning;
            body.spawnAt(start.first, start.second);
            body.restoreStats(content.combatTuning);
            ActionState keys;
            std::map<Cell, int> first;
            bool going = true;
            for (const Step& step : maneuver) {
                for (int f = 0; going && f < step.frames; ++f) {
                    keys.advance(step.actions);
                    body.update(kFrame, keys, level, content.playerTuning, content.combatTuning);
                    going = !body.onHazard && !body.hardLanding && body.box.y <= bottom;
                    if (!going) break;
                    trace.centerY.push_back(body.centerY());
                    const int frame = static_cast<int>(trace.centerY.size());
                    if (!body.grounded && !body.climbing) continue;
                    const Cell cell{static_cast<int>(std::floor(body.centerX() / kCellPx)),
                                    static_cast<int>(std::floor((body.box.y + body.box.h - 1.0f) / kCellPx))};
                    if (first.emplace(cell, frame).second) trace.stood.emplace_back(cell, frame);
                }
            }
            list.push_back(std::move(trace));
        }
        return list;
    }

    // Seconds from the rise to the first cell the nails are driven from, or
    // nothing when the rubble always wins.
    std::optional<double> fastest(Cell start, double headStart) {
        using Entry = std::pair<double, Cell>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        std::map<Cell, double> best;
        const auto offer = [&](Cell cell, double t) {
            const auto known = best.find(cell);
            if (known != best.end() && known->second <= t) return;
            best[cell] = t;
            open.emplace(t, cell);
        };
        offer(start, 0.0);
        while (!open.empty()) {
            const auto [t, cell] = open.top();
            open.pop();
            if (best[cell] < t) continue;
            if (nailsFrom(cell)) return t;
            for (const Trace& trace : tracesFrom(cell)) {
                // Rubble only rises, so the first frame it covers him ends the move.
                std::size_t alive = 0;
                while (alive < trace.centerY.size() &&
                       trace.centerY[alive] < rubbleAt(t + static_cast<double>(alive + 1) * kFrame, headStart))
                    ++alive;
                for (const auto& [next, frame] : trace.stood)
                    if (static_cast<std::size_t>(frame) <= alive) offer(next, t + frame * kFrame);
            }
        }
        return std::nullopt;
    }
};

struct Cavern {
    const Level* level = nullptr;
    const Placement* heart = nullptr;
    const EnemyType* type = nullptr;
};

Cavern heartCavern() {
    Cavern cavern;
    cavern.level = shipped().findLevel("14-1");
    if (cavern.level == nullptr) return cavern;
    for (const Placement& enemy : cavern.level->enemies)
        if (enemy.sprite == "corazon_hueco") cavern.heart = &enemy;
    cavern.type = shipped().findEnemy("corazon_hueco");
    return cavern;
}

// The floor where the Heart is fought: every cell to stand on at the height
// of its lower half or below.
std::vector<Cell> floorCells(const Level& level, const Placement& heart) {
    std::vector<Cell> cells;
    for (int y = heart.y + 1; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x)
            if (standsOn(level, x, y)) cells.emplace_back(x, y);
    return cells;
}

TEST(HeartClimb, FromAnywhereOnTheFloorArenKeepsAheadOfTheRubble) {
    const Cavern cavern = heartCavern();
    ASSERT_NE(cavern.level, nullptr);
    ASSERT_NE(cavern.heart, nullptr);
    ASSERT_NE(cavern.type, nullptr);
    Climb climb(shipped(), *cavern.level, *cavern.heart, *cavern.type);
    const std::vector<Cell> floor = floorCells(*cavern.level, *cavern.heart);
    ASSERT_GE(floor.size(), 20u) << "the Heart is fought on a floor";
    for (const Cell& start : floor) {
        const std::optional<double> t = climb.fastest(start, kHeadStart);
        EXPECT_TRUE(t.has_value()) << "from " << at(start.first, start.second)
                                   << " the rubble, rising at once, wins";
    }
}

// The same search sees the rubble win where it should: with no time at all
// (the rubble already at its top) nobody below it climbs, and a cavern whose
// stalks and roots are cut cannot be climbed.
TEST(HeartClimb, TheSearchSeesTheRubbleWin) {
    const Cavern cavern = heartCavern();
    ASSERT_NE(cavern.level, nullptr);
    ASSERT_NE(cavern.heart, nullptr);
    ASSERT_NE(cavern.type, nullptr);
    const Cell start = floorCells(*cavern.level, *cavern.heart).front();
    {
        Climb climb(shipped(), *cavern.level, *cavern.heart, *cavern.type);
        EXPECT_TRUE(climb.fastest(start, 0.0).has_value());
        EXPECT_FALSE(climb.fastest(start, 1000.0).has_value()) << "the rubble is already at its top";
    }
    Level cut = *cavern.level;
    for (int y = cavern.heart->y - 12; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) {
            const TileKind kind = cut.kindAt(x, y);
            if (kind == TileKind::Platform || kind == TileKind::Climbable) cut.clearCell(x, y);
        }
    Climb bare(shipped(), cut, *cavern.heart, *cavern.type);
    EXPECT_FALSE(bare.fastest(start, 0.0).has_value()) << "climbed a cavern with no roots";
}

// The end of the fight played in the real room on the shipped cavern. Aren,
// with every seal nail and the health of a late level, stands on the floor
// beside the Heart when it falls to a third. He walks to the stalk that comes
// down to the floor, climbs it, jumps onto the high root, walks along it into
// the Heart's reach and drives his nails as it rises, the last one once it has
// arrived, with root strikes and falling rocks going on all the while. He
// lives, the Heart dies and the way out is no longer sealed.
struct Fight {
    const GameContent& content = shipped();
    WorldMemory memory;
    Room room;
    ActionState input;
    bool died = false;

    explicit Fight(const Level& level) { room.enter(content, level, "caida", memory); }

    Enemy* heart() {
        for (Enemy& e : room.enemies)
            if (e.type.comportamiento == EnemyBehavior::Heart) return &e;
        return nullptr;
    }
    void step(std::initializer_list<Action> held) {
        ActionFlags flags{};
        for (Action a : held) flags[static_cast<std::size_t>(a)] = true;
        input.advance(flags);
        room.update(kFrame, input);
        died = died || room.player.dead;
    }
    // Holds the actions until `done` holds, at most `limit` frames.
    template <typename Done>
    bool hold(std::initializer_list<Action> held, Done done, int limit) {
        for (int i = 0; i < limit && !died && !done(); ++i) step(held);
        return !died && done();
    }
};

TEST(HeartClimb, TheFightEndsOnTheHighRootAndOpensTheWayOut) {
    const Cavern cavern = heartCavern();
    ASSERT_NE(cavern.level, nullptr);
    ASSERT_NE(cavern.heart, nullptr);
    const Level& level = *cavern.level;
    // The stalk that comes down to the floor, and its top.
    int stalk = -1;
    int stalkTop = 0;
    int floorRow = 0;
    for (int x = 0; x < level.width && stalk < 0; ++x)
        for (int y = cavern.heart->y; y < level.height - 1; ++y)
            if (level.kindAt(x, y) == TileKind::Climbable && level.kindAt(x, y + 1) == TileKind::Solid) {
                stalk = x;
                floorRow = y;
                for (stalkTop = y; level.kindAt(x, stalkTop - 1) == TileKind::Climbable;) --stalkTop;
                break;
            }
    ASSERT_GE(stalk, 0) << "no stalk comes down to the floor";

    Fight fight(level);
    Room& room = fight.room;
    Player& aren = room.player;
    aren.restoreProgress(12, 0, 1, 1, 1, 0);
    aren.restoreStats(shipped().combatTuning);
    int nails = 0;
    for (const auto& [id, weapon] : shipped().weapons)
        if (weapon.clavo > 0 && aren.inventory.addWeapon(id)) ++nails;
    for (const auto& [id, item] : shipped().keyItems)
        if (item.clavo > 0 && aren.inventory.addKeyItem(id)) ++nails;
    ASSERT_EQ(room.nailsTaken(), nails);

    const int heartCell = cavern.heart->x;
    const int towardStalk = stalk > heartCell ? 1 : -1;
    const Action toStalk = towardStalk > 0 ? Action::Right : Action::Left;
    const Action toHeart = towardStalk > 0 ? Action::Left : Action::Right;
    aren.spawnAt(heartCell + 2 * towardStalk, floorRow);
    Enemy* heart = fight.heart();
    ASSERT_NE(heart, nullptr);
    heart->awake = true;
    // Just under a third, so that only the last nail finishes it.
    heart->takeHit(0.7f * heart->maxHp, heart->centerX(), 0.0f, DamageType::Slash, true);
    ASSERT_TRUE(fight.hold({}, [&] { return room.collapse; }, 10)) << "the rubble does not start";

    const float stalkMiddle = (static_cast<float>(stalk) + 0.5f) * kCellPx;
    ASSERT_TRUE(fight.hold({toStalk}, [&] { return std::fabs(aren.centerX() - stalkMiddle) < 3.0f; }, 120));
    EXPECT_TRUE(fight.hold({Action::Up}, [&] { return aren.climbing; }, 30)) << "does not take the stalk";
    const float topY = static_cast<float>(stalkTop) * kCellPx;
    ASSERT_TRUE(fight.hold({Action::Up}, [&] { return aren.box.y <= topY; }, 400)) << "stuck on the stalk";
    // On up to where the stalk lets go of him.
    float last = aren.box.y + 1.0f;
    fight.hold({Action::Up}, [&] {
        const bool still = aren.box.y >= last;
        last = aren.box.y;
        return still;
    }, 60);
    for (int i = 0; i < 16; ++i) fight.step({toHeart, Action::Jump});
    ASSERT_TRUE(fight.hold({toHeart}, [&] { return aren.grounded; }, 90)) << "missed the high root";
    EXPECT_LT(aren.centerY(), room.collapseY);
    // Beside the Heart's column, inside its reach without touching it.
    const float besideX = heart->centerX() + static_cast<float>(towardStalk) * (heart->box.w * 0.5f + 14.0f);
    for (int i = 0; i < 180 && std::fabs(aren.centerX() - besideX) >= 3.0f; ++i)
        fight.step({aren.centerX() < besideX ? Action::Right : Action::Left});
    ASSERT_LT(std::fabs(aren.centerX() - besideX), 3.0f) << "the root ends too soon";
    EXPECT_TRUE(aren.grounded);

    // A nail a press while the Heart is in reach; a strike that knocks him
    // aside is walked back.
    bool pressed = false;
    for (int i = 0; i < 1800 && room.nailsStruck <= nails && !fight.died; ++i) {
        if (std::fabs(aren.centerX() - besideX) >= 3.0f && aren.grounded) {
            fight.step({aren.centerX() < besideX ? Action::Right : Action::Left});
            pressed = false;
        } else if (room.nailReady() && !pressed) {
            fight.step({Action::Up});
            pressed = true;
        } else {
            fight.step({});
            pressed = false;
        }
    }
    EXPECT_FALSE(fight.died) << "Aren died on the high root";
    EXPECT_EQ(room.nailsStruck, nails + 1);
    heart = fight.heart();
    ASSERT_NE(heart, nullptr);
    EXPECT_TRUE(heart->dead);
    ASSERT_EQ(room.level.doors.size(), 1u);
    for (int i = 0; i < 120; ++i) fight.step({});
    EXPECT_FALSE(room.doorSealed(room.level.doors.front()));
    EXPECT_FALSE(fight.died) << "the rubble went on after the Heart died";
}

} // namespace
} // namespace velmor
