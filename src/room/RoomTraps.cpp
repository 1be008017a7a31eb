// The machinery of a level in play. Everything here lives for one visit and
// is rebuilt when the level is loaded; only the lever positions outlast it,
// in the world memory. Every trap cycle runs on the room's one trap clock, so
// two traps with the same period and phase move together.
#include "room/RoomTraps.h"

#include "content/StatusTuning.h"
#include "room/Room.h"
#include "room/RoomInternal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmor {

using namespace room_detail;

namespace {

// The setup methods read the freshly loaded grid and build tables of water, lifts and gates that
// keep the original tiles, so the update methods can clear cells and later put them back. Presses,
// bellows and chains store no position: their pose is worked out from the shared clock whenever it
// is asked for. Lifts differ, as each adds up its own time in liftPhases. updateTraps advances the
// clock and applies the presses and bellows, while the use methods answer a press of Up at a
// wheel, a lever or the staff. Setup must run before the grid is changed, or the tables would
// remember the wrong tiles.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kCell = static_cast<float>(kCellSize);

bool solidOrBreakable(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable;
}

// Fractional part of a cycle position; a period that is not positive (never
// from a level file) leaves the trap at the start of its cycle instead of
// turning every position into NaN.
double cycleOf(double clock, float period, float phase) {
    if (!(period > 0)) return 0;
    // With clock 7, period 4 and phase 0.5 the sum is 2.25 and the result 0.25. Subtracting the
    // floor also keeps negative sums in range: -0.25 becomes 0.75.
    const double u = clock / static_cast<double>(period) + static_cast<double>(phase);
    return u - std::floor(u);
}

// Writes a tile index back into a cell of the grid; outside it, nothing.
void putTile(Level& level, std::int32_t x, std::int32_t y, std::uint8_t tile) {
    if (!insideGrid(level, x, y)) return;
    level.cells[cellIndex(level, x, y)] = tile;
}

std::uint8_t tileAt(const Level& level, std::int32_t x, std::int32_t y) {
    return insideGrid(level, x, y) ? level.cells[cellIndex(level, x, y)] : 0;
}

// All four edges count as inside, so a point on the border between two boxes lies in both.
bool pointInside(float px, float py, const Box& box) {
    return px >= box.x && px <= box.x + box.w && py >= box.y && py <= box.y + box.h;
}

// Smoothstep v²(3 − 2v), the ease of a shelf between its two rests.
double ease(double v) {
    // For v from 0 to 1 the result starts and ends with no speed: 0.25 gives about 0.16 and 0.5
    // gives 0.5.
    return v * v * (3.0 - 2.0 * v);
}

// Whether any living enemy's box or the player's overlaps the cell.
bool cellOccupied(const Room& room, std::int32_t x, std::int32_t y) {
    const Box cell = cellBox(x, y);
    // The player's box counts even when he is dead, while dead enemies are ignored.
    if (overlaps(cell, room.player.box)) return true;
    return std::any_of(room.enemies.begin(), room.enemies.end(),
                       [&](const Enemy& enemy) { return !enemy.dead && overlaps(cell, enemy.box); });
}

} // namespace

// ------------------------------------------------------ free geometry

PressPhase pressPhaseAt(float cycle) {
    // Each limit belongs to the phase it starts, and the chain of tests works only while the
    // constants rise in this order.
    if (cycle < kPressWarnAt) return PressPhase::Rest;
    if (cycle < kPressFallAt) return PressPhase::Warning;
    if (cycle < kPressDownAt) return PressPhase::Falling;
    if (cycle < kPressRiseAt) return PressPhase::Down;
    return PressPhase::Rising;
}

// Share of the way down: 0 at rest and during the warning, 1 when fully down. pressHead uses it to
// place the head between its two heights.
float pressDrop(float cycle) {
    switch (pressPhaseAt(cycle)) {
    case PressPhase::Falling: {
        const float f = (cycle - kPressFallAt) / (kPressDownAt - kPressFallAt);
        // Squaring makes the head speed up as it falls: halfway through the fall it has covered
        // only a quarter of the way. The climb back is at an even speed.
        return f * f;
    }
    case PressPhase::Down:
        return 1.0f;
    case PressPhase::Rising:
        return 1.0f - (cycle - kPressRiseAt) / (1.0f - kPressRiseAt);
    case PressPhase::Rest:
    case PressPhase::Warning:
        break;
    }
    return 0.0f;
}

// One period splits into rest up to 0.15, rising to 0.5, standing at the top to 0.65, then sinking
// to 1. At u = 0.325 the shelf is halfway through its rise and the result is 0.5. The two moves
// each last kMove, so the constants must be changed together.
float shelfRise(const Trap& shelf, double t) {
    const double u = shelf.period > 0 ? std::fmod(t / static_cast<double>(shelf.period), 1.0) : 0.0;
    constexpr double kRiseStart = 0.15;
    constexpr double kTopStart = 0.5;
    constexpr double kSinkStart = 0.65;
    constexpr double kMove = 0.35;
    if (u < kRiseStart) return 0.0f;
    if (u < kTopStart) return static_cast<float>(ease((u - kRiseStart) / kMove));
    if (u < kSinkStart) return 1.0f;
    const double v = (u - kSinkStart) / kMove;
    // The test against 1 guards the end of the sinking against rounding, so the shelf finishes
    // exactly at its lower rest.
    return v >= 1.0 ? 0.0f : static_cast<float>(1.0 - ease(v));
}

float shelfTop(const Trap& shelf, double t) {
    const float risen = static_cast<float>(static_cast<double>(shelf.travel) * shelfRise(shelf, t));
    // y grows downwards, so the rise is subtracted: a shelf at row 20 with travel 3 and a rise of
    // 0.5 has its top at 18.5 cells.
    return kCell * (static_cast<float>(shelf.y) - risen);
}

// Arms are spread evenly around the hub and turn together. With 4 arms, a period of 8 s and dir 1,
// arm 1 at t = 2 has a share of 0.25 and a turn of 0.25, half a circle in all, so it stands left
// of the hub. Because y grows downwards, dir 1 turns clockwise on screen.
Lift gearLift(const Trap& gear, int arm, double t) {
    const double share = gear.arms > 0 ? static_cast<double>(arm) / static_cast<double>(gear.arms) : 0.0;
    const double turn =
        gear.period > 0 ? static_cast<double>(gear.dir) * t / static_cast<double>(gear.period) : 0.0;
    const double theta = kTwoPi * (share + turn);
    const float w = static_cast<float>(gear.width) * kCell;
    const float r = kCell * static_cast<float>(gear.radius);
    Lift lift;
    // The platform is centred sideways on the end of its arm, while its y is the arm's end itself.
    lift.x = (static_cast<float>(gear.x) + 0.5f) * kCell + r * static_cast<float>(std::cos(theta)) - w * 0.5f;
    lift.y = (static_cast<float>(gear.y) + 0.5f) * kCell + r * static_cast<float>(std::sin(theta));
    lift.width = w;
    return lift;
}

// ------------------------------------------------------ trap queries

bool Room::trapRunning(const Trap& trap) const {
    // A trap without a boss runs at all times. A bound one runs only while its boss lives, is
    // awake and has passed its first stage, so it stops again when the boss dies.
    if (trap.boss.empty()) return true;
    for (const Enemy& enemy : enemies) {
        if (enemy.dead || enemy.id != trap.boss) continue;
        return enemy.awake && enemy.stage > 1; // only the first one decides
    }
    return false;
}

float Room::trapCycle(const Trap& trap) const {
    // A stopped trap is held at the start of its cycle, but the shared clock goes on. When its
    // boss sets it going it joins the cycle at the clock's current position, not at the beginning.
    if (!trapRunning(trap)) return 0.0f;
    return static_cast<float>(cycleOf(clock, trap.period, trap.phase));
}

float Room::pressCeiling(const Trap& trap) const {
    // The table is kept in trap-list order; a trap from elsewhere has no entry.
    const Trap* first = level.traps.data();
    // The index comes from the trap's address, so callers must pass a reference into level.traps;
    // a copy falls through to the default below.
    if (!level.traps.empty() && &trap >= first && &trap < first + level.traps.size()) {
        const auto index = static_cast<std::size_t>(&trap - first);
        if (index < pressCeilings.size()) return pressCeilings[index];
    }
    // Also used before the first updateTraps pass has filled the table. It is the top edge of the
    // row above the trap: for y = 10, the top of row 9.
    return static_cast<float>(trap.y) * kCell - kCell;
}

// The lowest position puts the bottom of the head on the bottom edge of the trap's cell. The
// resting position is kPressTravel higher, but stays below the ceiling by the gap; the larger
// value wins because y grows downwards. With down at 140, rest at 100 and a drop of 0.25 the top
// is at 110.
Box Room::pressHead(const Trap& trap) const {
    const float down = static_cast<float>(trap.y + 1) * kCell - kPressHeadHeight;
    const float rest = std::max(down - kPressTravel, pressCeiling(trap) + kPressCeilingGap);
    const float top = rest + (down - rest) * pressDrop(trapCycle(trap));
    const float left = (static_cast<float>(trap.x) + 0.5f) * kCell - kPressHeadWidth * 0.5f;
    return Box{left, top, kPressHeadWidth, kPressHeadHeight};
}

bool Room::pressWarning(const Trap& trap) const {
    return pressPhaseAt(trapCycle(trap)) == PressPhase::Warning;
}

bool Room::pressCrushing(const Trap& trap) const {
    const PressPhase phase = pressPhaseAt(trapCycle(trap));
    return phase == PressPhase::Falling || phase == PressPhase::Down;
}

bool Room::bellowsBlowing(const Trap& trap) const {
    // A bellows held back by its boss stands still rather than blowing for
    // good at the start of its cycle.
    if (!trapRunning(trap)) return false;
    // Turns the cycle back into seconds since it began: with a period of 4 and blow 1.5, a cycle
    // of 0.25 is 1 s and blows, while 0.5 is 2 s and does not.
    return trapCycle(trap) * trap.period < trap.blow;
}

Box Room::bellowsWind(const Trap& trap) const {
    float length = 0;
    if (trap.reach > 0) {
        length = static_cast<float>(trap.reach) * kCell;
        for (std::int32_t i = 1; i <= trap.reach; ++i) {
            // The first solid or breakable cell cuts the wind short: with reach 5 and a wall in
            // the third cell it is two cells long. The grid is read on each call, so breaking that
            // wall lengthens the wind.
            if (solidOrBreakable(level.kindAt(trap.x + trap.dir * i, trap.y))) {
                length = static_cast<float>(i - 1) * kCell;
                break;
            }
        }
    }
    const float top = static_cast<float>(trap.y + 1) * kCell - kBellowsWindHeight;
    // Blowing right, the box starts at the right edge of the bellows' cell; blowing left, it ends
    // at the left edge, so its own cell is not part of the wind.
    const float left =
        trap.dir > 0 ? static_cast<float>(trap.x + 1) * kCell : static_cast<float>(trap.x) * kCell - length;
    return Box{left, top, length, kBellowsWindHeight};
}

// ------------------------------------------------------ the trap pass

void Room::updateTraps(double dt) {
    // 1. A boss entering its second stage brings its floor down once per visit.
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const Enemy& boss = enemies[i];
        if (boss.dead || !boss.awake || boss.stage <= 1) continue;
        if (std::find(trapBosses.begin(), trapBosses.end(), boss.id) != trapBosses.end()) continue;
        // The id and centre are copied so that the steps below do not depend on the reference into
        // enemies.
        const std::string id = boss.id;
        const float bossX = boss.centerX();
        const float bossY = boss.centerY();
        // Recorded even if no tile falls and no lantern goes out, so the whole grid is scanned
        // once for each boss id and not in each step.
        trapBosses.push_back(id);

        int emptied = 0;
        for (std::int32_t y = 0; y < level.height; ++y) {
            for (std::int32_t x = 0; x < level.width; ++x) {
                if (level.defAt(x, y).cae != id) continue;
                level.clearCell(x, y);
                ++emptied;
                // Dust appears on one cell in three along a row, such as x = 0, 3 and 6 on row 0.
                if ((x + y) % 3 == 0) addEffect("polvo", "base", cellCentre(x), cellCentre(y));
            }
        }
        if (emptied > 0) {
            sound("muro_roto", bossX, bossY);
            say("¡El suelo cede!");
        }

        int darkened = 0;
        for (std::size_t d = 0; d < level.decos.size(); ++d) {
            if (level.decos[d].extinguishedBy != id || lanternOut(d)) continue;
            putOutLantern(d);
            ++darkened;
        }
        if (darkened > 0) say("¡Se apagan las luces!");
    }

    // 2. Water groups move one row when their timer allows.
    const float step = static_cast<float>(dt);
    for (WaterGroup& group : waterGroups) {
        // A group at its target does not count its timer down. The first move from a timer of 0
        // comes at once, and a turn made just after a move waits out what is left of
        // kWaterRowSeconds.
        if (group.level == group.target) continue;
        group.timer -= step;
        if (group.timer > 0) continue;
        group.timer = kWaterRowSeconds;
        if (group.level < group.target) {
            // level is both the number of drained rows and the index of the next row to drain, as
            // rows runs from top to bottom. Clearing the row also removes ice standing in it,
            // which updateIce then leaves alone.
            const std::int32_t row = group.rows[static_cast<std::size_t>(group.level)];
            for (const WaterCell& cell : group.cells) {
                if (cell.y == row) level.clearCell(cell.x, cell.y);
            }
            group.level += 1;
        } else {
            // The count drops before it is used as an index: with three rows all drained, level
            // goes from 3 to 2 and rows[2], the lowest, fills first. Reading the row before that
            // would run past the end of the list.
            group.level -= 1;
            const std::int32_t row = group.rows[static_cast<std::size_t>(group.level)];
            for (const WaterCell& cell : group.cells) {
                if (cell.y == row) putTile(level, cell.x, cell.y, cell.tile);
            }
        }
    }

    // 3. The first pass after a load finds every ceiling.
    const std::size_t trapCount = level.traps.size();
    // Only a difference in size starts the scan, so a load must empty pressCeilings even when the
    // new level has as many traps as the old one. All kinds of trap get an entry, because
    // pressCeiling looks them up by their place in level.traps.
    if (pressCeilings.size() != trapCount) {
        pressCeilings.clear();
        pressCeilings.reserve(trapCount);
        for (const Trap& trap : level.traps) {
            // If the scan finds nothing, the ceiling is taken to be at the top of the highest row
            // it looks at.
            float ceiling = static_cast<float>(trap.y - kPressScanRows) * kCell;
            for (std::int32_t row = trap.y - 1; row >= trap.y - kPressScanRows; --row) {
                if (solidOrBreakable(level.kindAt(trap.x, row))) {
                    // The ceiling is the lower edge of the solid cell: for a block in row 4, the
                    // top of row 5.
                    ceiling = static_cast<float>(row + 1) * kCell;
                    break;
                }
            }
            pressCeilings.push_back(ceiling);
        }
        // -1 stands for no state seen yet, so a press that is already warning on the first pass
        // still sounds.
        trapCounters.assign(trapCount, -1);
    }
    if (trapCounters.size() != trapCount) trapCounters.assign(trapCount, -1);

    // 4. The shared clock.
    clock += dt;

    // 5. Presses and bellows; the other kinds are moved elsewhere.
    const CombatTuning* combat = content != nullptr ? &content->combatTuning : nullptr;
    for (std::size_t i = 0; i < trapCount; ++i) {
        const Trap& trap = level.traps[i];
        // Holds the last phase of a press, or 1 while a bellows blows and 0 while it is still.
        // Comparing it with the present state makes sounds and enemy hits happen once per change
        // instead of once per step.
        std::int32_t& state = trapCounters[i];
        if (trap.kind == TrapKind::Press) {
            const PressPhase phase = pressPhaseAt(trapCycle(trap));
            const Box head = pressHead(trap);
            const float headX = head.x + head.w * 0.5f;
            bool crushes = false;
            switch (phase) {
            case PressPhase::Rest:
                state = static_cast<std::int32_t>(PressPhase::Rest);
                break;
            case PressPhase::Warning:
                if (state != static_cast<std::int32_t>(PressPhase::Warning))
                    sound("prensa_aviso", headX, head.y);
                state = static_cast<std::int32_t>(PressPhase::Warning);
                break;
            case PressPhase::Falling:
                state = static_cast<std::int32_t>(PressPhase::Falling);
                crushes = true;
                break;
            case PressPhase::Down:
                // Enemies are struck only on the first step in which the head is down. The player
                // is tested below on each step of the fall and of the time it stays down.
                if (state != static_cast<std::int32_t>(PressPhase::Down)) {
                    sound("prensa", headX, head.y + head.h);
                    for (std::size_t e = 0; e < enemies.size(); ++e) {
                        if (enemies[e].dead || !overlaps(enemies[e].box, head)) continue;
                        hitEnemy(enemies[e], kPressEnemyFactor * static_cast<float>(trap.damage),
                                 DamageType::Blunt, headX, kPressKnockback);
                    }
                    state = static_cast<std::int32_t>(PressPhase::Down);
                }
                crushes = true;
                break;
            case PressPhase::Rising:
                state = static_cast<std::int32_t>(PressPhase::Rising);
                break;
            }
            // A raised shield does not stop a press.
            if (crushes && combat != nullptr && !player.dead && overlaps(player.box, head))
                player.hurt(trap.damage, headX, *combat, false);
        } else if (trap.kind == TrapKind::Bellows) {
            if (!bellowsBlowing(trap)) {
                // Resetting the state makes the next blow sound again.
                state = 0;
                continue;
            }
            const float t = trapCycle(trap) * trap.period;
            const Box wind = bellowsWind(trap);
            if (state != 1) sound("fuelle", wind.x + wind.w * 0.5f, wind.y + wind.h * 0.5f);
            state = 1;
            // The push grows evenly from nothing and reaches full force after kBellowsRamp
            // seconds; halfway there it is half the force.
            const float ramp = t / kBellowsRamp;
            const float push = static_cast<float>(trap.dir) * trap.force * (ramp < 1.0f ? ramp : 1.0f);
            if (overlaps(wind, player.box)) player.pushVx = push; // the last bellows wins
            for (Arrow& arrow : arrows) {
                if (arrow.stuck || arrow.done || !pointInside(arrow.x, arrow.y, wind)) continue;
                // Arrows gather speed for as long as they stay in the wind, hence the step time;
                // the player is instead given a push of fixed size in each step.
                arrow.vx += kWindArrowFactor * push * step;
            }
        }
    }
}

// ------------------------------------------------------------------ water

void Room::setupWater() {
    // Scans row by row from the top, so the rows of each group come out in descending order down
    // the level, which the draining in updateTraps relies on. It must see the grid with its water
    // still in place, as the tiles to restore are copied here.
    waterGroups.clear();
    for (std::int32_t y = 0; y < level.height; ++y) {
        for (std::int32_t x = 0; x < level.width; ++x) {
            const std::int32_t number = level.defAt(x, y).liquidGroup;
            if (number == 0) continue;
            auto found = std::find_if(waterGroups.begin(), waterGroups.end(),
                                      [&](const WaterGroup& g) { return g.group == number; });
            if (found == waterGroups.end()) {
                WaterGroup fresh;
                fresh.group = number;
                waterGroups.push_back(std::move(fresh));
                // Taken again because push_back may have moved the groups.
                found = waterGroups.end() - 1;
            }
            found->cells.push_back(WaterCell{tileAt(level, x, y), y, x});
            // Cells of one row come one after another, so comparing with the last entry is enough
            // to list each row once.
            if (found->rows.empty() || found->rows.back() != y) found->rows.push_back(y);
        }
    }
    for (WaterGroup& group : waterGroups) {
        const auto wheel = std::find_if(level.traps.begin(), level.traps.end(), [&](const Trap& trap) {
            return trap.kind == TrapKind::Wheel && trap.group == group.group;
        });
        // The first wheel of a group decides how it starts, and a group without a wheel stays
        // full. The rest are emptied at once, with level equal to target so that no movement
        // follows.
        if (wheel == level.traps.end() || wheel->startHigh) continue;
        group.level = group.target = static_cast<std::int32_t>(group.rows.size());
        for (const WaterCell& cell : group.cells) level.clearCell(cell.x, cell.y);
    }
}

// Answers where the water is heading, not where it stands: it is false as soon as the wheel is
// turned to drain, and true again once reversed. An unknown group counts as high.
bool Room::waterHigh(int group) const {
    for (const WaterGroup& water : waterGroups) {
        if (water.group == group) return water.target == 0;
    }
    return true;
}

// ------------------------------------------------------ lifts and wheels

void Room::setupLifts() {
    // level.lifts and the four lists beside it share one index, so they must be cleared and filled
    // together.
    level.lifts.clear();
    liftAnchors.clear();
    liftPhases.clear();
    liftTraps.clear();
    liftArms.clear();
    for (std::size_t i = 0; i < level.traps.size(); ++i) {
        const Trap& trap = level.traps[i];
        // The starting point in seconds: phase 0.25 with period 8 gives 2. Despite its name,
        // liftPhases holds such times and not fractions of a cycle.
        const double start = static_cast<double>(trap.phase * trap.period);
        auto add = [&](const Lift& lift, std::int32_t arm) {
            level.lifts.push_back(lift);
            liftTraps.push_back(static_cast<std::int32_t>(i));
            liftPhases.push_back(start);
            liftArms.push_back(arm);
        };
        if (trap.kind == TrapKind::Shelf) {
            Lift lift;
            lift.x = static_cast<float>(trap.x) * kCell;
            lift.y = shelfTop(trap, start);
            lift.width = static_cast<float>(trap.width) * kCell;
            add(lift, 0);
        } else if (trap.kind == TrapKind::Gear) {
            // Each arm of a gear becomes a lift of its own, all starting from the same time and
            // told apart by their arm number.
            for (std::int32_t arm = 0; arm < trap.arms; ++arm) add(gearLift(trap, arm, start), arm);
        }
    }
}

void Room::updateLifts(double dt) {
    const std::size_t count =
        std::min({level.lifts.size(), liftTraps.size(), liftPhases.size(), liftArms.size()});
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(liftTraps[i]);
        if (liftTraps[i] < 0 || index >= level.traps.size()) continue;
        const Trap& trap = level.traps[index];
        // A boss-bound lift waits, where it stopped, while its group sleeps.
        if (trap.boss.empty() || bossAwake(trap.boss)) liftPhases[i] += dt;
        const double t = liftPhases[i];
        Lift& lift = level.lifts[i];
        if (trap.kind == TrapKind::Gear) {
            const Lift moved = gearLift(trap, liftArms[i], t);
            // dx and dy are this step's movement, so they must be taken before the old position is
            // overwritten. A shelf moves only up and down and leaves dx as it was.
            lift.dx = moved.x - lift.x;
            lift.dy = moved.y - lift.y;
            lift.x = moved.x;
            lift.y = moved.y;
        } else {
            const float top = shelfTop(trap, t);
            lift.dy = top - lift.y;
            lift.y = top;
        }
    }
}

void Room::useWheels(const ActionState& input) {
    if (player.dead || !input.pressed(Action::Up)) return;
    const auto wheel = std::find_if(level.traps.begin(), level.traps.end(), [&](const Trap& trap) {
        return trap.kind == TrapKind::Wheel && overlaps(cellBox(trap.x, trap.y), player.box);
    });
    if (wheel == level.traps.end()) return;
    // Only the first wheel the player touches is used. The press changes just the target;
    // updateTraps then moves the rows from whatever level the water has, so with 2 of 4 rows
    // drained a reversal refills those two.
    for (WaterGroup& group : waterGroups) {
        if (group.group != wheel->group) continue;
        // Turning it again reverses the water, also halfway.
        group.target = group.target != 0 ? 0 : static_cast<std::int32_t>(group.rows.size());
        sound("rueda", cellCentre(wheel->x), cellCentre(wheel->y));
        say(group.target != 0 ? "El agua baja" : "El agua sube");
        return;
    }
}

bool Room::wheelTurning(const Trap& wheel) const {
    for (const WaterGroup& group : waterGroups) {
        if (group.group == wheel.group) return group.level != group.target;
    }
    return false;
}

// ------------------------------------------------------ gates and levers

void Room::setupGates() {
    gates.clear();
    gateFlags.fill(false);
    for (std::int32_t y = 0; y < level.height; ++y) {
        for (std::int32_t x = 0; x < level.width; ++x) {
            const std::int32_t group = level.defAt(x, y).reja;
            // The tile is copied while the gate is still shut. This loop must finish before the
            // levers below open anything, or setGate would have no bars to put back.
            if (group > 0) gates.push_back(GateCell{x, y, group, tileAt(level, x, y)});
        }
    }
    for (const Trap& lever : level.traps) {
        if (lever.kind != TrapKind::Lever) continue;
        // Memory holds the levers that differ from their starting position, so a gate is open when
        // exactly one of the two is true: a startOpen lever that is remembered means shut. If
        // levers of one group disagree, one that says open is enough.
        const bool remembered = holds(memory, &WorldMemory::levers, cellKey(lever.x, lever.y));
        if (remembered != lever.startOpen && lever.group >= 1 && lever.group < static_cast<int>(kGateGroups))
            setGate(lever.group, true);
    }
}

void Room::setGate(int group, bool open) {
    // Valid groups run from 1 to kGateGroups - 1; other numbers change nothing, and gateOpen
    // answers false for them.
    if (group < 1 || group >= static_cast<int>(kGateGroups)) return;
    gateFlags[static_cast<std::size_t>(group)] = open;
    for (const GateCell& cell : gates) {
        if (cell.group != group) continue;
        if (open) {
            level.clearCell(cell.x, cell.y);
        } else {
            putTile(level, cell.x, cell.y, cell.tile);
        }
    }
}

bool Room::gateOpen(int group) const {
    return group >= 1 && group < static_cast<int>(kGateGroups) && gateFlags[static_cast<std::size_t>(group)];
}

// Toggles the gate of the first lever touched, then records the result and gives the feedback. An
// obstructed gate returns before any of that, so neither the grid nor the memory changes.
void Room::useLevers(const ActionState& input) {
    if (player.dead || !input.pressed(Action::Up)) return;
    const auto lever = std::find_if(level.traps.begin(), level.traps.end(), [&](const Trap& trap) {
        return trap.kind == TrapKind::Lever && overlaps(cellBox(trap.x, trap.y), player.box);
    });
    if (lever == level.traps.end()) return;
    const int group = lever->group;

    bool open = true;
    if (group >= 1 && group < static_cast<int>(kGateGroups)) {
        if (!gateOpen(group)) {
            setGate(group, true);
        } else {
            // A gate will not close on anyone.
            for (const GateCell& cell : gates) {
                // All cells are tested before setGate runs, so a gate closes whole or not at all.
                if (cell.group != group || !cellOccupied(*this, cell.x, cell.y)) continue;
                say("Algo traba la reja");
                sound("puerta_sellada", player.centerX(), player.centerY());
                return;
            }
            setGate(group, false);
            open = false;
        }
    }

    // Every lever of the group turns with it and is remembered with it.
    if (memory != nullptr) {
        for (const Trap& other : level.traps) {
            if (other.kind != TrapKind::Lever || other.group != group) continue;
            const std::string key = cellKey(other.x, other.y);
            // Keeps the rule setupGates reads back: a lever that is where it started is taken out
            // of memory, and any other is put in. With startOpen false, opening inserts the key
            // and closing erases it.
            if (other.startOpen == open) {
                memory->levers.erase(key);
            } else {
                memory->levers.insert(key);
            }
        }
    }

    sound("palanca", cellCentre(lever->x), cellCentre(lever->y));
    bool first = true;
    for (const GateCell& cell : gates) {
        if (cell.group != group) continue;
        // One sound for the whole gate, from its first cell, while dust rises from every other
        // cell in a chequered pattern.
        if (first) sound("reja", cellCentre(cell.x), cellCentre(cell.y));
        first = false;
        if ((cell.x + cell.y) % 2 == 0) addEffect("polvo", "base", cellCentre(cell.x), cellCentre(cell.y));
    }
    say(open ? "Se abre una reja" : "Se cierra una reja");
}

// ------------------------------------------------- crumbles, webs, shackles

void Room::updateCrumbles(double dt) {
    auto crumbleAt = [&](std::int32_t x, std::int32_t y) {
        return std::find_if(crumbles.begin(), crumbles.end(),
                            [&](const Crumble& c) { return c.x == x && c.y == y; });
    };

    // Stepping on: only the player sets tiles crumbling.
    if (player.grounded) {
        const Box& box = player.box;
        // One pixel below the feet lies the tile being stood on.
        const std::int32_t row = cellOf(box.y + box.h + 1.0f);
        const std::int32_t left = cellOf(box.x);
        const std::int32_t right = cellOf(box.x + box.w - 0.01f);
        for (std::int32_t column = left; column <= right; ++column) {
            // Tiles already in the list are passed over, so standing on one does not restart its
            // shaking. The tile index is saved now because the cell is cleared later.
            if (!level.defAt(column, row).quebradizo || crumbleAt(column, row) != crumbles.end()) continue;
            crumbles.push_back(Crumble{column, row, tileAt(level, column, row), kCrumbleShake, false});
            addEffect("polvo", "base", cellCentre(column), static_cast<float>(row) * kCell + 2.0f);
        }
    }

    const float step = static_cast<float>(dt);
    for (Crumble& crumble : crumbles) {
        crumble.timer -= step;
        if (crumble.timer > 0) continue;
        // The one timer serves in turn for the shaking, the time the tile is gone and the waits
        // before a new attempt to return.
        if (!crumble.broken) {
            crumble.broken = true;
            crumble.timer = kCrumbleGone;
            level.clearCell(crumble.x, crumble.y);
            addEffect("polvo", "base", cellCentre(crumble.x), cellCentre(crumble.y));
            sound("roca", cellCentre(crumble.x), cellCentre(crumble.y));
        } else if (cellOccupied(*this, crumble.x, crumble.y)) {
            crumble.timer = kCrumbleRetry;
        } else {
            putTile(level, crumble.x, crumble.y, crumble.tile);
            // A tile of 0 marks the record as finished for the erase below, after which the same
            // cell can crumble again.
            crumble.tile = 0;
        }
    }
    std::erase_if(crumbles, [](const Crumble& c) { return c.broken && c.tile == 0; });
}

// True only while the tile shakes; once it has fallen the answer is false, though the record is
// still there.
bool Room::crumbling(int x, int y) const {
    return std::any_of(crumbles.begin(), crumbles.end(),
                       [&](const Crumble& c) { return c.x == x && c.y == y && !c.broken; });
}

// Shackles slow a grounded player and are looked for only in the cells under his two lower
// corners, while a web counts anywhere his box reaches, also in the air. A message appears only
// when afflict returns true.
void Room::updateWebs() {
    const Box& box = player.box;
    const std::int32_t left = cellOf(box.x);
    const std::int32_t right = cellOf(box.x + box.w - 0.01f);
    if (player.grounded) {
        const std::int32_t feet = cellOf(box.y + box.h - 1.0f);
        if (level.kindAt(left, feet) == TileKind::Shackles ||
            level.kindAt(right, feet) == TileKind::Shackles) {
            if (player.afflict(Status::Slow, kWebSlow)) say("Los grilletes te frenan");
        }
    }
    const std::int32_t top = cellOf(box.y);
    const std::int32_t bottom = cellOf(box.y + box.h - 0.01f);
    for (std::int32_t row = top; row <= bottom; ++row) {
        for (std::int32_t column = left; column <= right; ++column) {
            if (level.kindAt(column, row) != TileKind::Web) continue;
            if (player.afflict(Status::Slow, kWebSlow)) say(statusName(Status::Slow));
            return; // only the first web
        }
    }
}

// Clears the three by three cells around the point. updateSpellShots calls it in each step of a
// fire shot, so the shot burns a path three cells high.
void Room::burnWebs(float x, float y) {
    const std::int32_t cx = cellOf(x);
    const std::int32_t cy = cellOf(y);
    for (std::int32_t row = cy - 1; row <= cy + 1; ++row) {
        for (std::int32_t column = cx - 1; column <= cx + 1; ++column) {
            if (level.kindAt(column, row) != TileKind::Web) continue;
            level.clearCell(column, row);
            addEffect("estallido", "base", cellCentre(column), cellCentre(row));
        }
    }
}

// ------------------------------------------------- lanterns, bell and staff

void Room::putOutLantern(std::size_t index) {
    // Calling it twice for one lantern does nothing the second time. lanternsOut uses the same
    // index as level.decos.
    if (index >= lanternsOut.size() || index >= level.decos.size() || lanternsOut[index]) return;
    lanternsOut[index] = true;
    const Placement& deco = level.decos[index];
    addEffect("chispa", "base", cellCentre(deco.x), cellCentre(deco.y));
    sound("farol_roto", cellCentre(deco.x), cellCentre(deco.y));
}

void Room::breakLanterns() {
    Box sword;
    // sword is only looked at when this is true. One slash can put out several lanterns, as can
    // one arrow or gust, since nothing here stops them.
    const bool slashing = player.swordHitbox(sword);
    for (std::size_t i = 0; i < level.decos.size(); ++i) {
        const Placement& deco = level.decos[i];
        if (!deco.lantern || lanternOut(i)) continue;
        const Box cell = cellBox(deco.x, deco.y);
        bool hit = slashing && overlaps(sword, cell);
        if (!hit) {
            hit = std::any_of(arrows.begin(), arrows.end(), [&](const Arrow& arrow) {
                return !arrow.stuck && !arrow.done && pointInside(arrow.x, arrow.y, cell);
            });
        }
        if (!hit) {
            // A gust is taken as a box one cell wide and high around its point, unlike an arrow,
            // which is tested as a single point.
            hit = std::any_of(gusts.begin(), gusts.end(), [&](const Gust& gust) {
                return overlaps(Box{gust.x - kCell * 0.5f, gust.y - kCell * 0.5f, kCell, kCell}, cell);
            });
        }
        if (hit) putOutLantern(i);
    }
}

// Wakes every living guard except the ringer and the enemies of boss fights, at any distance. Then
// the kind of the ringer decides: an ordinary bell only shakes the view and reports, while the
// great bell can also hurt and stun the player.
void Room::ringBell(const Enemy& ringer) {
    for (Enemy& enemy : enemies) {
        // By unique id: the ringer may be handed in as a copy.
        if (enemy.uid == ringer.uid || enemy.dead || !enemy.type.jefe.empty() ||
            !isGuardKind(enemy.type.comportamiento))
            continue;
        enemy.awake = true;
        enemy.alerted = true;
        enemy.dormant = false;
    }
    bellRings += 1;
    bellClock = 0;
    const float ringerX = ringer.centerX();
    sound("campana", ringerX, ringer.box.y);

    if (ringer.type.comportamiento != EnemyBehavior::BellRinger) {
        shakeSeconds = std::max(shakeSeconds, kBellShakeSeconds);
        shakeStrength = std::max(shakeStrength, kBellShakeStrength);
        say("¡Suena la campana!");
        return;
    }
    // The great bell.
    shakeSeconds = std::max(shakeSeconds, kGreatBellShakeSeconds);
    shakeStrength = std::max(shakeStrength, kGreatBellShakeStrength);
    // The blow travels along the ground: a player in the air, or further away sideways than the
    // reach, gets only the shake and the sound. Height is not compared.
    if (player.dead || !player.grounded || std::fabs(player.centerX() - ringerX) > kGreatBellReach) return;
    if (content != nullptr)
        player.hurt(nearestInt(ringer.type.shotDamage), ringerX, content->combatTuning, false);
    // Tested again because the damage may have killed the player. The larger value keeps a longer
    // stun already running.
    if (!player.dead) player.stun = std::max(player.stun, kGreatBellStun);
    say("¡La campanada te aturde!");
}

// Only the first decoration with this sprite is looked at. The staff is refused while TheFirst is
// alive and has not fallen away; otherwise just the flag is set here.
void Room::useStaff(const ActionState& input) {
    if (player.dead || !input.pressed(Action::Up)) return;
    const auto staff = std::find_if(level.decos.begin(), level.decos.end(),
                                    [](const Placement& deco) { return deco.sprite == "baston"; });
    if (staff == level.decos.end() || !overlaps(player.box, cellBox(staff->x, staff->y))) return;
    const bool guarded = std::any_of(enemies.begin(), enemies.end(), [](const Enemy& enemy) {
        return !enemy.dead && enemy.type.comportamiento == EnemyBehavior::TheFirst && !enemy.fallenAway();
    });
    if (guarded) {
        say("El Primero no te deja tocar el Bastón");
        return;
    }
    staffTaken = true;
}

// ------------------------------------------------------------------ chains

float Room::swingAngle(const Trap& trap) const {
    // The amplitude is in degrees to each side. With 60 and a quarter turn the sine is 1 and the
    // chain stands at 60 degrees, about 1.047 radians; at turn 0 it hangs straight down.
    const double most = std::numbers::pi * static_cast<double>(trap.amplitude) / 180.0;
    const double turn =
        trap.period > 0 ? clock / static_cast<double>(trap.period) + static_cast<double>(trap.phase) : 0.0;
    return static_cast<float>(most * std::sin(kTwoPi * turn));
}

// Has two halves: a free player holding Up may catch a chain, and one already on a chain is
// carried to its present place. The position comes from the trap clock, which is why the step time
// is not needed.
void Room::updateSwings(double, const ActionState& input) {
    if (!player.onChain) {
        if (!input.isHeld(Action::Up) || !player.canGrab()) return;
        const float gx = player.box.x + player.box.w * 0.5f;
        // The grip lies kChainTipAbove below the top of the player's box. The carrying half
        // subtracts the same distance, so the body does not jump when it catches the chain.
        const float gy = player.box.y + kChainTipAbove;
        for (std::size_t i = 0; i < level.traps.size(); ++i) {
            const Trap& chain = level.traps[i];
            if (chain.kind != TrapKind::Chain) continue;
            const float a = swingAngle(chain);
            const float sa = std::sin(a);
            const float ca = std::cos(a);
            const float ox = (static_cast<float>(chain.x) + 0.5f) * kCell;
            const float oy = static_cast<float>(chain.y) * kCell;
            // Projects the grip onto the line of the chain, whose direction is (sin a, cos a), to
            // find the nearest point on it. For a chain hanging straight from (100, 40) and a grip
            // at (106, 90), u is 50 and the distance 6. The clamp then keeps the point on the part
            // that can be held.
            float u = (gx - ox) * sa + (gy - oy) * ca;
            u = std::min(std::max(u, kChainShortestRope), static_cast<float>(chain.length) * kCell);
            const float px = ox + u * sa;
            const float py = oy + u * ca;
            if (std::hypot(px - gx, py - gy) > kChainGrabReach) continue;
            player.grabSwing(static_cast<int>(i), u);
            sound("cadena", gx, gy);
            return; // only the first chain found
        }
        return;
    }

    const int index = player.chainIndex;
    // The negative index must be ruled out before the cast, which would turn it into a huge
    // number. A player who has died, or whose index no longer names a chain, is let go.
    if (player.dead || index < 0 || static_cast<std::size_t>(index) >= level.traps.size() ||
        level.traps[static_cast<std::size_t>(index)].kind != TrapKind::Chain) {
        player.releaseSwing();
        return;
    }
    const Trap& chain = level.traps[static_cast<std::size_t>(index)];
    const float longest = static_cast<float>(chain.length) * kCell;
    const float rope = std::min(longest, std::max(kChainShortestRope, player.chainReach));
    const double most = std::numbers::pi * static_cast<double>(chain.amplitude) / 180.0;
    // Worked out here instead of through swingAngle because the speed below needs the cosine of
    // the same theta.
    const double theta =
        chain.period > 0
            ? kTwoPi * (clock / static_cast<double>(chain.period) + static_cast<double>(chain.phase))
            : 0.0;
    const float a = static_cast<float>(most * std::sin(theta));
    const float ox = (static_cast<float>(chain.x) + 0.5f) * kCell;
    const float oy = static_cast<float>(chain.y) * kCell;
    const float tx = ox + rope * std::sin(a);
    const float ty = oy + rope * std::cos(a);

    // The swing lets go rather than carry the rider into a wall.
    const Box& box = player.box;
    // The box is tested where the swing would put it, before the player is moved, so letting go
    // leaves him at his last free place.
    const Box hung{tx - box.w * 0.5f, ty - kChainTipAbove, box.w, box.h};
    const CellSpan span = cellsOf(hung);
    for (std::int32_t row = span.top; row <= span.bottom; ++row) {
        for (std::int32_t column = span.left; column <= span.right; ++column) {
            if (!solidOrBreakable(level.kindAt(column, row))) continue;
            player.releaseSwing();
            return;
        }
    }
    // The rate of change of the angle, fastest at the bottom and 0 at either end. With 60 degrees,
    // a period of 4 s and a rope of 50 px it is about 1.64 radians per second at the bottom, or
    // about 82 px per second.
    const double omega =
        chain.period > 0 ? most * kTwoPi / static_cast<double>(chain.period) * std::cos(theta) : 0.0;
    const float speed = rope * static_cast<float>(omega);
    // The speed is split along the tangent of the arc, (cos a, -sin a); the minus is there because
    // y grows downwards and the rider climbs as the angle widens.
    player.carrySwing(tx, ty, speed * std::cos(a), -speed * std::sin(a), rope);
}

} // namespace velmor
