// The climb after the Heart in the shipped 14-1. At a third of its health the
// Heart rises up its root and the rubble rises from the bottom of the cavern;
// Aren must climb after it before the rubble swallows him. These cases time
// that climb with the real player physics and the room's own rubble numbers:
// from every cell of the cavern floor, with plain moves only (no double jump,
// no dash, no harpoon), the fastest way up keeps ahead of a rubble that starts
// at once instead of after its pause, and ends where Aren can drive the nails.
#include "content/EnemyType.h"
#include "content/GameContent.h"
#include "actors/Player.h"
#include "level/Collision.h"
#include "room/RoomEnemies.h"
#include "support/TestSupport.h"
#include "tools/Reachability.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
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

} // namespace
} // namespace velmor
