/*
 * Finds what a player can reach by running the game's own Player code from grid cells with a fixed
 * set of key sequences. The sequences are merged into a tree, an Explorer plays it on its own
 * altered copy of the level and keeps the outcome of each cell, and GatedExplorer floods outward
 * from a spawn, starting again whenever a touched lever opens more gates. The analysis turns the
 * grids into counts and problem lines, then walks the kept outcomes backwards from the doors to
 * find places with no way out. Levels are spread over threads that share only the constant
 * content.
 */
#include "tools/Reachability.h"

#include "actors/Player.h"
#include "content/GameContent.h"
#include "foundation/CpuCount.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <iterator>
#include <numbers>
#include <set>
#include <string_view>
#include <thread>

namespace velmor {
namespace {

// One sweep takes at most this many cells from its queue; larger maps are cut.
constexpr int kSweepCellLimit = 20000;
// A maneuver stops once the box's top is this far below the map's bottom.
constexpr float kFallOutMargin = 32.0f;
// Gear arm tips are sampled at this many angles round the circle.
constexpr int kGearSamples = 72;
constexpr double kFrameSeconds = 1.0 / 60.0;

using Flags = std::array<bool, kActionCount>;

Flags hold(std::initializer_list<Action> actions) {
    Flags flags{};
    for (Action a : actions) flags[static_cast<std::size_t>(a)] = true;
    return flags;
}

// Steps of a maneuver written as (actions, frames); "none" directions hold
// nothing, so a direction is optional everywhere.
struct Builder {
    Maneuver steps;
    Builder& add(Flags flags, int frames) {
        // A step of 0 frames may be added; buildManeuverTree drops it. That lets a run-up of 0 use
        // the same code as one of 14.
        steps.push_back(Step{flags, frames});
        return *this;
    }
};

Flags with(const Flags& base, std::initializer_list<Action> more) {
    Flags flags = base;
    for (Action a : more) flags[static_cast<std::size_t>(a)] = true;
    return flags;
}

bool inside(int x, int y, int width, int height) {
    return x >= 0 && y >= 0 && x < width && y < height;
}

// Row by row: (3, 2) in a map 10 wide is 23. The cell must be inside the grid, since a negative
// coordinate would wrap to a huge index.
std::size_t indexOf(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

int roundHalfAway(float value) {
    return static_cast<int>(std::lround(value));
}

// With several matching weapons the last in the container's order wins; null when there is none.
// The pointer leads into content, which must outlive its user.
const WeaponStats* lastHookWeapon(const GameContent& content) {
    const WeaponStats* found = nullptr;
    for (const auto& entry : content.weapons)
        if (entry.second.gancho) found = &entry.second;
    return found;
}

// Cells that moving machinery sweeps become fixed footholds for the search.
void freezeMachinery(Level& level) {
    // Shelves and gears share one new tile type, added at the first machine that needs it, so a
    // level without them uses up none.
    std::optional<std::uint8_t> platform;
    auto platformIndex = [&]() -> std::optional<std::uint8_t> {
        if (!platform) {
            TileDef def;
            def.kind = TileKind::Platform;
            platform = level.addTileDef(def);
        }
        return platform;
    };
    // Only empty cells change: walls, hazards and whatever else is drawn there stay. Cells outside
    // the map are ignored, so callers need not clip.
    auto setIfEmpty = [&](int x, int y, std::uint8_t index) {
        if (!inside(x, y, level.width, level.height)) return;
        std::uint8_t& cell = level.cells[indexOf(x, y, level.width)];
        if (level.tileDefs[cell].kind == TileKind::Empty) cell = index;
    };

    for (const Trap& trap : level.traps) {
        if (trap.kind != TrapKind::Shelf) continue;
        const auto index = platformIndex();
        if (!index) break; // no free tile type: the shelf stays as drawn
        // Fills the whole path, not one position: a shelf at row 10 with travel 3 and width 2
        // gives rows 7 to 10, eight cells at most.
        for (int y = std::max(0, trap.y - trap.travel); y <= trap.y; ++y)
            for (int x = trap.x; x < trap.x + trap.width; ++x) setIfEmpty(x, y, *index);
    }
    for (const Trap& trap : level.traps) {
        if (trap.kind != TrapKind::Gear) continue;
        const auto index = platformIndex();
        if (!index) break;
        const float cx = (static_cast<float>(trap.x) + 0.5f) * 16.0f;
        const float cy = (static_cast<float>(trap.y) + 0.5f) * 16.0f;
        const float arm = static_cast<float>(trap.radius) * 16.0f;
        // 72 samples put one every 5 degrees. Each lays a platform as wide as the gear's, centred
        // on the tip.
        for (int k = 0; k < kGearSamples; ++k) {
            const float angle = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / kGearSamples;
            const float tipX = cx + arm * std::cos(angle);
            const float tipY = cy + arm * std::sin(angle);
            const int row = static_cast<int>(std::floor(tipY / 16.0f));
            // The column of the platform's left edge: with the tip at x = 100 and width 2, (100 -
            // 16) / 16 = 5.25, so columns 5 and 6. The floor matters left of the map, where a
            // plain cast would turn -0.3 into column 0.
            const int first =
                static_cast<int>(std::floor((tipX - static_cast<float>(trap.width) * 16.0f / 2.0f) / 16.0f));
            for (int x = first; x < first + trap.width; ++x) setIfEmpty(x, row, *index);
        }
    }
    std::optional<std::uint8_t> ladder;
    // Remembers the attempt apart from its result, so a level with no free tile type is asked only
    // once.
    bool ladderTried = false;
    for (const Trap& trap : level.traps) {
        if (trap.kind != TrapKind::Chain) continue;
        if (!ladderTried) {
            TileDef def;
            def.kind = TileKind::Climbable;
            ladder = level.addTileDef(def);
            ladderTried = true;
        }
        if (!ladder) break; // a level at the tile-type maximum keeps its chains as drawn
        const float ax = (static_cast<float>(trap.x) + 0.5f) * 16.0f;
        const float ay = static_cast<float>(trap.y) * 16.0f;
        const float reach = static_cast<float>(trap.length) * 16.0f;
        const float maxAngle = trap.amplitude * std::numbers::pi_v<float> / 180.0f;
        // Marks the cells whose centre lies within the chain's length and swing. atan2(dx, dy)
        // measures the angle from straight down because y grows downwards. With length 3 and
        // amplitude 45, the cell one right and one down has dx 16 and dy 24: 28.8 pixels away at
        // about 34 degrees, so it becomes climbable. The one directly right has dy 8, about 63
        // degrees, and stays.
        for (int row = trap.y; row <= trap.y + trap.length; ++row) {
            if (row < 0 || row >= level.height) continue;
            for (int col = trap.x - trap.length; col <= trap.x + trap.length; ++col) {
                const float dx = (static_cast<float>(col) + 0.5f) * 16.0f - ax;
                const float dy = (static_cast<float>(row) + 0.5f) * 16.0f - ay;
                if (std::hypot(dx, dy) <= reach && std::fabs(std::atan2(dx, dy)) <= maxAngle)
                    setIfEmpty(col, row, *ladder);
            }
        }
    }
}

// The group is taken modulo 32 so that the shift stays defined: group 33 uses bit 1, the same as
// group 1.
std::uint32_t groupBit(std::int32_t group) {
    return 1u << (static_cast<std::uint32_t>(group) & 31u);
}

// The groups whose levers start open; the search begins with these gates already gone.
std::uint32_t initialGateMask(const Level& level) {
    std::uint32_t mask = 0;
    for (const Trap& trap : level.traps)
        if (trap.kind == TrapKind::Lever && trap.startOpen) mask |= groupBit(trap.group);
    return mask;
}

// A place outside the grid counts as not reached, so traps, doors and chests can be passed without
// a check.
bool reachedIn(const ReachGrid& grid, int x, int y) {
    return inside(x, y, grid.width, grid.height) && grid.cells[indexOf(x, y, grid.width)] != 0;
}

// Pieces joined into one problem line (appending keeps GCC's restrict
// analysis quiet, which long chains of operator+ do not).
std::string joined(std::initializer_list<std::string_view> pieces) {
    // Adds up the sizes first so that the text is allocated once. The pieces are views:
    // temporaries from std::to_string live until the end of the caller's full expression, which is
    // long enough here.
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::string_view piece : pieces) text.append(piece);
    return text;
}

} // namespace

std::string at(int x, int y) {
    return joined({"(", std::to_string(x), ", ", std::to_string(y), ")"});
}

// Lists fixed key sequences, timed in frames of 1/60 s, that stand for what a player could try
// from one cell. The three flags only add sequences. In the loops a is the run-up, b how long jump
// is held, and e the wait before the next action. A longer list finds more routes, but the tree is
// played once from each searched cell.
std::vector<Maneuver> buildManeuvers(bool impulso, bool paso, bool hook) {
    std::vector<Maneuver> list;
    const Flags nothing{};
    const Flags jump = hold({Action::Jump});
    const Flags up = hold({Action::Up});
    const Flags down = hold({Action::Down});

    for (Action dir : {Action::Left, Action::Right}) {
        const Flags d = hold({dir});
        const Flags back = hold({dir == Action::Left ? Action::Right : Action::Left});
        list.push_back(Builder{}.add(d, 90).steps);
        // Two run-ups, two jump lengths and three endings give 12 jumps for each direction. After
        // the jump the direction is kept, released for good, or released for 16 frames and then
        // reversed.
        for (int a : {0, 14}) {
            for (int b : {8, 30}) {
                for (int ending = 0; ending < 3; ++ending) {
                    Builder m;
                    m.add(d, a).add(with(d, {Action::Jump}), b);
                    m.add(ending == 0 ? d : nothing, 16);
                    m.add(ending == 0 ? d : ending == 1 ? nothing : back, 60);
                    list.push_back(m.steps);
                }
            }
            // Jumps straight up and steers later. It does not depend on a, so it is added in one
            // of the two rounds only.
            if (a == 0) list.push_back(Builder{}.add(jump, 20).add(d, 70).steps);
            for (int b : {8, 30})
                list.push_back(Builder{}
                                   .add(d, a)
                                   .add(with(d, {Action::Up, Action::Jump}), b)
                                   .add(with(d, {Action::Up}), 50)
                                   .steps);
        }
        for (int e : {12, 40})
            list.push_back(Builder{}.add(up, e).add(with(d, {Action::Jump}), 30).add(d, 60).steps);
        Builder hop;
        // Twelve taps, one every 10 frames. The 9 frames without jump release the key, so each tap
        // is a new press.
        for (int i = 0; i < 12; ++i) hop.add(with(d, {Action::Jump}), 1).add(d, 9);
        list.push_back(hop.steps);
        list.push_back(Builder{}.add(with(down, {Action::Jump}), 2).add(with(d, {Action::Down}), 60).steps);
    }
    list.push_back(Builder{}.add(up, 150).steps);
    list.push_back(Builder{}.add(down, 150).steps);
    Builder hopInPlace;
    for (int i = 0; i < 12; ++i) hopInPlace.add(jump, 1).add(nothing, 9);
    list.push_back(hopInPlace.steps);

    // Directions as flag sets; the empty set is "none".
    const Flags left = hold({Action::Left});
    const Flags right = hold({Action::Right});
    // Kept as pointers so that the empty direction can be recognised by its address, without
    // comparing flags.
    const std::array<const Flags*, 3> directions{&left, &nothing, &right};
    if (impulso) {
        for (const Flags* dp : directions) {
            const Flags& d = *dp;
            const bool none = dp == &nothing;
            for (int a : {0, 14}) {
                // With no direction a run-up is only waiting, and both endings hold nothing, so
                // these would be repeats. What remains is 24 sequences for each side and 6 without
                // direction, 54 in all.
                if (none && a != 0) continue;
                for (int b : {8, 30})
                    for (int e : {4, 14, 24})
                        for (int ending = 0; ending < (none ? 1 : 2); ++ending)
                            list.push_back(Builder{}
                                               .add(d, a)
                                               .add(with(d, {Action::Jump}), b)
                                               .add(d, e)
                                               .add(with(d, {Action::Jump}), 20)
                                               .add(ending == 0 ? d : nothing, 60)
                                               .steps);
            }
        }
    }
    if (hook) {
        for (const Flags* dp : directions) {
            const Flags& d = *dp;
            // Without a direction only the upward shot below is added. Each shot presses the bow
            // for one frame and then holds nothing for 70.
            if (dp != &nothing)
                list.push_back(Builder{}.add(d, 2).add(with(d, {Action::Bow}), 1).add(nothing, 70).steps);
            list.push_back(
                Builder{}.add(d, 2).add(with(d, {Action::Up, Action::Bow}), 1).add(nothing, 70).steps);
        }
    }
    if (paso) {
        // This ability is tried only to the left and to the right, from the ground and at three
        // moments after a jump.
        for (const Flags* dp : {&left, &right}) {
            const Flags& d = *dp;
            list.push_back(Builder{}.add(d, 2).add(with(d, {Action::WindStep}), 1).add(d, 60).steps);
            for (int a : {0, 14})
                for (int b : {8, 30})
                    for (int e : {2, 10, 20}) {
                        list.push_back(Builder{}
                                           .add(d, a)
                                           .add(with(d, {Action::Jump}), b)
                                           .add(d, e)
                                           .add(with(d, {Action::WindStep}), 1)
                                           .add(d, 60)
                                           .steps);
                        // With both abilities, a second jump comes before the wind step, giving 12
                        // more sequences for each side.
                        if (impulso)
                            list.push_back(Builder{}
                                               .add(d, a)
                                               .add(with(d, {Action::Jump}), b)
                                               .add(d, e)
                                               .add(with(d, {Action::Jump}), 20)
                                               .add(with(d, {Action::WindStep}), 1)
                                               .add(d, 60)
                                               .steps);
                    }
        }
    }
    return list;
}

// Merges sequences that begin alike so that the shared part is simulated once. Node 0 is the root,
// and each path down from it holds the steps of a maneuver. The children of a node differ in their
// actions, so at most one can match the next step.
ManeuverTree buildManeuverTree(const std::vector<Maneuver>& maneuvers) {
    ManeuverTree tree;
    for (const Maneuver& maneuver : maneuvers) {
        int at = 0;
        // Copied because its frame count is used up as the step is matched against nodes. A step
        // of 0 frames skips the loop and leaves no node.
        for (Step step : maneuver) {
            while (step.frames > 0) {
                int next = -1;
                for (int child : tree.nodes[static_cast<std::size_t>(at)].children)
                    if (tree.nodes[static_cast<std::size_t>(child)].step.actions == step.actions) next = child;
                if (next < 0) {
                    next = static_cast<int>(tree.nodes.size());
                    // push_back may move the nodes, so the code works with indexes and takes each
                    // reference anew.
                    tree.nodes.push_back(ManeuverTree::Node{step, {}});
                    tree.nodes[static_cast<std::size_t>(at)].children.push_back(next);
                    at = next;
                    break;
                }
                const int shared = tree.nodes[static_cast<std::size_t>(next)].step.frames;
                if (shared > step.frames) {
                    // The maneuver leaves the child part way: its first frames become a node of their own.
                    ManeuverTree::Node rest{Step{step.actions, shared - step.frames},
                                            std::move(tree.nodes[static_cast<std::size_t>(next)].children)};
                    // The rest is complete before it is added and head is looked up afterwards,
                    // since a reference taken earlier could dangle. Example: a child of 30 frames
                    // and a step of 8 leave a head of 8, whose only child is a rest of 22 with the
                    // old children.
                    tree.nodes.push_back(std::move(rest));
                    ManeuverTree::Node& head = tree.nodes[static_cast<std::size_t>(next)];
                    head.step.frames = step.frames;
                    head.children = {static_cast<int>(tree.nodes.size()) - 1};
                    at = next;
                    break;
                }
                // The child is used up whole: a step of 30 over a child of 8 goes on with 22
                // frames from there. Equal lengths leave 0 and end the loop.
                step.frames -= shared;
                at = next;
            }
        }
    }
    return tree;
}

// Works on its own copy of the level, so machinery, gates and walls can be altered for one gate
// mask without touching the original. The outcomes kept later depend on these changes, so the
// level must not change after construction.
Explorer::Explorer(const GameContent& source, const Level& original, std::uint32_t gateMask)
    : content(&source), level(original) {
    const std::size_t count = static_cast<std::size_t>(std::max(0, level.width)) *
                              static_cast<std::size_t>(std::max(0, level.height));
    outcomes.resize(count);
    // Stamps hold the serial of the last search that listed a cell; see record in simulate.
    touchedStamp.assign(count, 0);
    standingStamp.assign(count, 0);
    // Stays null if the level lacks the harpoon or the content has no such weapon, and then the
    // hook sequences are left out too.
    if (level.arpon) hookWeapon = lastHookWeapon(source);
    maneuvers = buildManeuverTree(buildManeuvers(level.impulso, level.paso, hookWeapon != nullptr));
    freezeMachinery(level);
    // Removes the gates whose group is open in the mask; cells with reja 0 or less are not gates.
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x) {
            const TileDef& def = level.defAt(x, y);
            if (def.reja > 0 && (gateMask & groupBit(def.reja)) != 0) level.clearCell(x, y);
        }
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x) {
            const TileDef& def = level.defAt(x, y);
            // Breakable walls count as already broken, apart from those marked sismo in a level
            // without it, which stay solid obstacles.
            if (def.kind == TileKind::Breakable && (!def.sismo || level.sismo)) level.clearCell(x, y);
        }
    // Raises the level to what each enabled ability asks for and never lowers it: needs of 3 and 5
    // give at least 5.
    if (level.impulso) playerLevel = std::max(playerLevel, roundHalfAway(source.magicTuning.impulso_nivel));
    if (level.paso) playerLevel = std::max(playerLevel, roundHalfAway(source.magicTuning.paso_nivel));
}

// Plays the whole tree from one cell and adds what happens to outcome. It does not clear outcome,
// so the normal start and the hanging start can be added to the same one. The start cell must be
// inside the grid.
void Explorer::simulate(Cell start, Outcome& outcome, bool hanging) {
    Player player;
    player.progression = content->progressionTuning;
    if (playerLevel > 1) {
        player.magic = content->magicTuning;
        player.restoreProgress(playerLevel, 0, 1, 1, 0, 0);
    }
    player.spawnAt(start.first, start.second);
    player.restoreStats(content->combatTuning);
    if (hookWeapon) player.equip(*hookWeapon);
    // The ring is in the cell above the start.
    if (hanging) player.hangFrom(start.first, start.second - 1);
    ActionState input;

    const float bottom = static_cast<float>(level.height) * 16.0f + kFallOutMargin;
    auto record = [&](int x, int y, std::vector<int>& stamps, std::vector<Cell>& list) {
        if (!inside(x, y, level.width, level.height)) return;
        // Lists a cell once per search. Comparing with serial makes old stamps invalid at once, so
        // the arrays need no clearing between cells. Both starts of one outcomeAt call share the
        // serial, so they do not repeat each other's cells.
        int& stamp = stamps[indexOf(x, y, level.width)];
        if (stamp == serial) return;
        stamp = serial;
        list.emplace_back(x, y);
    };
    // False once the maneuver is over: hurt, fallen out or landed too hard.
    auto play = [&](const Step& step, Player& body, ActionState& keys) {
        for (int frame = 0; frame < step.frames; ++frame) {
            keys.advance(step.actions);
            body.update(kFrameSeconds, keys, level, content->playerTuning, content->combatTuning);
            // Tested before the cell is recorded, so a place where the body gets hurt does not
            // count as reached. The flag serves strandedCells, where such an end counts as a way
            // out.
            if (body.onHazard || body.box.y > bottom) {
                outcome.escapes = true;
                return false;
            }
            const Box& box = body.box;
            const int cx = static_cast<int>(std::floor((box.x + box.w * 0.5f) / 16.0f));
            const int cy = static_cast<int>(std::floor((box.y + box.h * 0.5f) / 16.0f));
            // One pixel above the bottom edge, so a body standing on a boundary gets its own row:
            // a bottom of 160 gives 159 / 16, row 9.
            const int fy = static_cast<int>(std::floor((box.y + box.h - 1.0f) / 16.0f));
            if (body.hardLanding) {
                // A hard landing is kept apart from touched and standing: the flood in explore
                // does not go on from it, but strandedCells does. No stamp is used, so a cell can
                // appear here more than once.
                if (inside(cx, fy, level.width, level.height)) outcome.landings.emplace_back(cx, fy);
                return false;
            }
            // The middle and the feet both count as touched, which is enough to reach a chest or
            // lever. Only the feet cell of a supported body becomes a place to search from.
            record(cx, cy, touchedStamp, outcome.touched);
            record(cx, fy, touchedStamp, outcome.touched);
            if (body.grounded || body.climbing || body.inWater || body.hanging)
                record(cx, fy, standingStamp, outcome.standing);
        }
        return true;
    };
    // Depth first; the last child goes on with the body itself, the others with copies.
    auto walk = [&](auto& self, int node, Player& body, ActionState& keys) -> void {
        const ManeuverTree::Node& here = maneuvers.nodes[static_cast<std::size_t>(node)];
        // A maneuver that ends here ends for the whole branch, since the sequences below all begin
        // with these same frames.
        if (!play(here.step, body, keys)) return;
        for (std::size_t i = 0; i < here.children.size(); ++i) {
            if (i + 1 == here.children.size()) {
                self(self, here.children[i], body, keys);
            } else {
                // The body and the keys are copied together, because the next update depends on
                // both. The last child needs no copy, as nothing reads the originals afterwards.
                Player branch = body;
                ActionState branchKeys = keys;
                self(self, here.children[i], branch, branchKeys);
            }
        }
    };
    walk(walk, 0, player, input);
}

// Floods from a spawn with the gates known to be open, looks at which levers were touched, and
// repeats with their gates open until no new one appears. Bits are only added to the mask, so the
// rounds must end.
ReachGrid GatedExplorer::explore(const SpawnPoint& spawn) {
    const int width = level->width;
    const int height = level->height;
    const std::size_t count =
        static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
    std::uint32_t mask = initialMask;
    for (;;) {
        // One explorer per gate mask, kept between calls, so several spawns of a level share the
        // outcomes already simulated.
        std::unique_ptr<Explorer>& slot = explorers[mask];
        if (!slot) slot = std::make_unique<Explorer>(*content, *level, mask);
        Explorer& explorer = *slot;

        // Each round starts from an empty grid. The new map may lead elsewhere, and only the final
        // round's grid is returned.
        ReachGrid grid{width, height, std::vector<std::uint8_t>(count, 0)};
        std::vector<std::uint8_t> queued(count, 0);
        std::deque<Cell> queue;
        queue.emplace_back(spawn.x, spawn.y);
        if (inside(spawn.x, spawn.y, width, height)) queued[indexOf(spawn.x, spawn.y, width)] = 1;

        for (int taken = 0; taken < kSweepCellLimit && !queue.empty(); ++taken) {
            const Cell c = queue.front();
            queue.pop_front();
            // A spawn outside the map is dropped here, which leaves an empty grid.
            if (!inside(c.first, c.second, width, height)) continue;
            grid.cells[indexOf(c.first, c.second, width)] = 1;
            const Explorer::Outcome& outcome = explorer.outcomeAt(c);
            for (const Cell& t : outcome.touched)
                if (inside(t.first, t.second, width, height))
                    grid.cells[indexOf(t.first, t.second, width)] = 1;
            for (const Cell& s : outcome.standing) {
                if (!inside(s.first, s.second, width, height)) continue;
                // Marked when queued and not when taken, so a cell enters the queue once even if
                // many others lead to it.
                std::uint8_t& q = queued[indexOf(s.first, s.second, width)];
                if (q) continue;
                q = 1;
                queue.push_back(s);
            }
        }

        // Example: with mask 0, touching a lever of group 2 gives 4. The next round runs without
        // that group's gates and may reach a lever of group 3, giving 12.
        std::uint32_t next = mask;
        for (const Trap& trap : level->traps)
            if (trap.kind == TrapKind::Lever && reachedIn(grid, trap.x, trap.y)) next |= groupBit(trap.group);
        if (next == mask) {
            // Tells analyze which explorer holds the outcomes of the finished search.
            lastMask = mask;
            return grid;
        }
        mask = next;
    }
}

// Simulates a cell at the first request and returns the kept result afterwards. The cell must be
// inside the grid, since the index is not checked.
Explorer::Outcome& Explorer::outcomeAt(Cell c) {
    Outcome& outcome = outcomes[indexOf(c.first, c.second, level.width)];
    if (!outcome.done) {
        // Raised before the simulation so that the stamps of earlier cells no longer match.
        ++serial;
        simulate(c, outcome, false);
        // A ring above the cell allows a second start, hanging from it, whose results join those
        // of the normal start.
        if (hookWeapon && level.kindAt(c.first, c.second - 1) == TileKind::Ring) simulate(c, outcome, true);
        outcome.done = true;
    }
    return outcome;
}

// Returns searched cells from which no sequence of maneuvers leads to a door or out of the map. It
// may simulate more cells in the explorer, so it should run after the spawns' searches. The result
// comes in map order.
std::vector<Cell> strandedCells(Explorer& explorer) {
    const Level& level = explorer.level;
    const int width = level.width;
    const std::size_t count = explorer.outcomes.size();
    // First everything the searched cells lead to, hard landings included.
    std::vector<Cell> pending;
    // Turns an index back into a cell: 23 in a map 10 wide is (3, 2).
    for (std::size_t i = 0; i < count; ++i)
        if (explorer.outcomes[i].done)
            pending.emplace_back(static_cast<int>(i % static_cast<std::size_t>(width)),
                                 static_cast<int>(i / static_cast<std::size_t>(width)));
    while (!pending.empty()) {
        const Cell c = pending.back();
        pending.pop_back();
        // The reference survives the outcomeAt call below: the vector keeps its size, and the call
        // fills another cell, since this one is done.
        const Explorer::Outcome& outcome = explorer.outcomes[indexOf(c.first, c.second, width)];
        for (const std::vector<Cell>* ends : {&outcome.standing, &outcome.landings})
            for (const Cell& s : *ends) {
                if (!inside(s.first, s.second, width, level.height)) continue;
                if (explorer.outcomes[indexOf(s.first, s.second, width)].done) continue;
                explorer.outcomeAt(s);
                pending.push_back(s);
            }
    }
    // Walked backwards: from each cell to the cells whose maneuvers end on it.
    std::vector<std::vector<std::uint32_t>> from(count);
    // Marks the cells with a way out. It begins with those that have an escape and with the doors,
    // then spreads backwards.
    std::vector<std::uint8_t> out(count, 0);
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < count; ++i) {
        const Explorer::Outcome& outcome = explorer.outcomes[i];
        if (!outcome.done) continue;
        for (const std::vector<Cell>* ends : {&outcome.standing, &outcome.landings})
            for (const Cell& s : *ends)
                if (inside(s.first, s.second, width, level.height))
                    from[indexOf(s.first, s.second, width)].push_back(static_cast<std::uint32_t>(i));
        if (outcome.escapes) {
            out[i] = 1;
            queue.push_back(i);
        }
    }
    // A door is a start even if its own cell was never searched, because other cells may still
    // have maneuvers that end on it.
    for (const Door& door : level.doors) {
        if (!inside(door.x, door.y, width, level.height)) continue;
        const std::size_t i = indexOf(door.x, door.y, width);
        if (out[i]) continue;
        out[i] = 1;
        queue.push_back(i);
    }
    while (!queue.empty()) {
        const std::size_t i = queue.front();
        queue.pop_front();
        // If A leads to B and B to a door, the door marks B and B then marks A. Cells left
        // unmarked cannot get out.
        for (const std::uint32_t j : from[i]) {
            if (out[j]) continue;
            out[j] = 1;
            queue.push_back(j);
        }
    }
    // A cell counts where Aren is held in it. One over the lip of a drop is
    // only stood in with the body still on the edge, and a search started
    // there falls at once, which a player standing there would not.
    const auto held = [&level](int x, int y) {
        const TileKind below = level.kindAt(x, y + 1);
        const TileKind here = level.kindAt(x, y);
        return below == TileKind::Solid || below == TileKind::Platform || below == TileKind::Breakable ||
               here == TileKind::Liquid || here == TileKind::Climbable ||
               level.kindAt(x, y - 1) == TileKind::Ring;
    };
    std::vector<Cell> stranded;
    for (std::size_t i = 0; i < count; ++i) {
        const int x = static_cast<int>(i % static_cast<std::size_t>(width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(width));
        if (explorer.outcomes[i].done && !out[i] && held(x, y)) stranded.emplace_back(x, y);
    }
    return stranded;
}

namespace {

// One problem line per patch of touching stranded cells, named by its first
// cell. A patch round a spawn has its line already: that spawn reaches no door.
void reportStranded(const Level& level, const std::vector<Cell>& cells, std::string_view without,
                    std::vector<std::string>& problems) {
    std::vector<std::uint8_t> taken(cells.size(), 0);
    for (std::size_t first = 0; first < cells.size(); ++first) {
        if (taken[first]) continue;
        taken[first] = 1;
        std::vector<std::size_t> patch{first};
        // The patch grows while it is walked, so it is read by index. Corners count as touching:
        // (3, 5), (4, 5) and (5, 6) form one patch, and (9, 6) another.
        for (std::size_t k = 0; k < patch.size(); ++k)
            for (std::size_t other = 0; other < cells.size(); ++other)
                if (!taken[other] && std::abs(cells[other].first - cells[patch[k]].first) <= 1 &&
                    std::abs(cells[other].second - cells[patch[k]].second) <= 1) {
                    taken[other] = 1;
                    patch.push_back(other);
                }
        const bool holdsSpawn = std::any_of(patch.begin(), patch.end(), [&](std::size_t k) {
            return std::any_of(level.spawns.begin(), level.spawns.end(), [&](const SpawnPoint& spawn) {
                return spawn.x == cells[k].first && spawn.y == cells[k].second;
            });
        });
        if (holdsSpawn) continue;
        problems.push_back(
            joined({level.source, ": ", without, "desde ", at(cells[first].first, cells[first].second),
                    " no se vuelve a ninguna puerta (", std::to_string(patch.size()),
                    patch.size() == 1 ? " casilla" : " casillas", " sin salida)"}));
    }
}

// Cells in map order: row by row from the top, each row from the left.
bool inMapOrder(const Cell& a, const Cell& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
}

// The stranded cells of the explorers the spawns' searches ended with, each cell once.
std::vector<Cell> strandedIn(GatedExplorer& gated, const std::set<std::uint32_t>& finalMasks) {
    // Each mask in finalMasks must come from a finished explore of this same GatedExplorer, since
    // at() throws for an unknown one.
    std::vector<Cell> all;
    for (const std::uint32_t mask : finalMasks)
        for (const Cell& c : strandedCells(*gated.explorers.at(mask))) all.push_back(c);
    // Sorted first because std::unique removes only neighbours that are equal. The same order is
    // needed later by std::set_difference, and it makes the first cell of a patch the topmost.
    std::sort(all.begin(), all.end(), inMapOrder);
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// The analysis of one level; the stranded places' lines go to `stranded`
// when it is given, and are not looked for otherwise.
ReachReport analyze(const GameContent& content, const Level& level, std::vector<std::string>* stranded) {
    ReachReport report;
    report.level = level.id;
    report.impulso = level.impulso;
    report.paso = level.paso;
    report.arpon = level.arpon;
    const std::string& name = level.source;
    const std::uint32_t initialMask = initialGateMask(level);

    // Without rings or quake-only walls the harpoon and the sceptre open
    // nothing (the harpoon only moves Aren when it catches a ring), so the
    // pass without them would only repeat the main one.
    bool optional = false;
    // Stops at the first cell that makes the extra pass worthwhile.
    for (int y = 0; y < level.height && !optional; ++y)
        for (int x = 0; x < level.width && !optional; ++x) {
            const TileDef& def = level.defAt(x, y);
            optional = def.kind == TileKind::Ring || (def.kind == TileKind::Breakable && def.sismo);
        }
    std::vector<Cell> bareStranded;
    if ((level.arpon || level.sismo) && optional) {
        // The explorer keeps a pointer to this copy, so both stay within the block and only the
        // stranded cells leave it.
        Level bare = level;
        bare.arpon = false;
        bare.sismo = false;
        GatedExplorer explorer{&content, &bare, initialGateMask(bare), {}};
        std::set<std::uint32_t> finalMasks;
        for (const SpawnPoint& spawn : level.spawns) {
            const ReachGrid grid = explorer.explore(spawn);
            finalMasks.insert(explorer.lastMask);
            // Doors are checked per spawn here, so a door can be reported once for each spawn that
            // fails to reach it.
            for (const Door& door : level.doors)
                if (!reachedIn(grid, door.x, door.y))
                    report.problems.push_back(
                        joined({name, ": sin el Arpón, desde '", spawn.name, "' no se llega a la puerta de ",
                                at(door.x, door.y),
                                " (el Arpón y el Cetro son opcionales: se ganan en su propio piso)"}));
        }
        if (stranded && !level.doors.empty()) bareStranded = strandedIn(explorer, finalMasks);
    }

    // The union of the grids of all spawns. Chests, notes, doors and secrets are judged by it, so
    // one spawn reaching them is enough.
    ReachGrid all{level.width, level.height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(0, level.width)) *
                                                static_cast<std::size_t>(std::max(0, level.height)),
                                            0)};
    GatedExplorer explorer{&content, &level, initialMask, {}};
    std::set<std::uint32_t> finalMasks;
    for (const SpawnPoint& spawn : level.spawns) {
        const ReachGrid grid = explorer.explore(spawn);
        finalMasks.insert(explorer.lastMask);
        for (std::size_t i = 0; i < all.cells.size(); ++i) {
            // Counts a cell only the first time it appears, so positions is the number of distinct
            // cells and not a sum over the spawns.
            if (grid.cells[i] != 0 && all.cells[i] == 0) {
                all.cells[i] = 1;
                ++report.positions;
            }
        }
        for (const Door& door : level.doors)
            if (!reachedIn(grid, door.x, door.y))
                report.problems.push_back(
                    joined({name, ": desde el spawn '", spawn.name, "' no se llega a la puerta de ",
                            at(door.x, door.y), " (a ", door.targetLevel, ") sin hacerse daño"}));
    }
    // Without a door there is nowhere to go back to; the door lines say so.
    if (stranded && !level.doors.empty()) {
        const std::vector<Cell> cells = strandedIn(explorer, finalMasks);
        reportStranded(level, cells, "", *stranded);
        std::vector<Cell> onlyBare;
        // Keeps the cells stranded only without the optional gear, so no place is reported twice.
        // Both lists are already in map order, which the algorithm requires.
        std::set_difference(bareStranded.begin(), bareStranded.end(), cells.begin(), cells.end(),
                            std::back_inserter(onlyBare), inMapOrder);
        reportStranded(level, onlyBare, "sin el Arpón ni el Cetro, ", *stranded);
    }

    report.chestsTotal = static_cast<int>(level.chests.size());
    for (const Chest& chest : level.chests) {
        if (reachedIn(all, chest.x, chest.y))
            ++report.chestsReached;
        else
            report.problems.push_back(
                joined({name, ": el cofre de ", at(chest.x, chest.y), " no se alcanza"}));
    }
    report.notesTotal = static_cast<int>(level.notes.size());
    for (const NotePlacement& note : level.notes) {
        if (reachedIn(all, note.x, note.y))
            ++report.notesReached;
        else
            report.problems.push_back(
                joined({name, ": la nota '", note.noteId, "' de ", at(note.x, note.y), " no se alcanza"}));
    }
    report.doorsTotal = static_cast<int>(level.doors.size());
    for (const Door& door : level.doors) {
        // Uses the union, so a door can count as reached here although a line above says that one
        // of the spawns does not get to it.
        if (reachedIn(all, door.x, door.y))
            ++report.doorsReached;
        else
            report.problems.push_back(joined(
                {name, ": la puerta de ", at(door.x, door.y), " (a ", door.targetLevel, ") no se alcanza"}));
    }

    // Secret areas: false-wall cells joined through their sides.
    std::vector<std::uint8_t> visited(all.cells.size(), 0);
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            if (level.kindAt(x, y) != TileKind::False || visited[indexOf(x, y, level.width)]) continue;
            ++report.secretsTotal;
            visited[indexOf(x, y, level.width)] = 1;
            std::vector<Cell> area{{x, y}};
            bool found = false;
            // The list grows while it is walked and so serves as the queue of the fill. One
            // reached cell is enough for the whole area.
            for (std::size_t i = 0; i < area.size(); ++i) {
                const Cell c = area[i];
                if (!found) found = reachedIn(all, c.first, c.second);
                const Cell neighbours[] = {{c.first + 1, c.second},
                                           {c.first - 1, c.second},
                                           {c.first, c.second + 1},
                                           {c.first, c.second - 1}};
                for (const Cell& n : neighbours) {
                    if (level.kindAt(n.first, n.second) != TileKind::False) continue;
                    // False walls only exist inside the grid; the outside reads solid or empty.
                    std::uint8_t& mark = visited[indexOf(n.first, n.second, level.width)];
                    if (mark) continue;
                    // Marked when added, so a cell with several neighbours in the area is listed
                    // once and starts no second secret.
                    mark = 1;
                    area.push_back(n);
                }
            }
            if (found)
                ++report.secretsReached;
            else
                report.problems.push_back(
                    joined({name, ": el secreto que empieza en ", at(x, y), " no se alcanza"}));
        }
    }
    return report;
}

// Every level of the content through `one`, on the calling thread and the
// workers, each result in its level's slot.
template <class Result, class One> std::vector<Result> acrossLevels(const GameContent& content, One one) {
    std::vector<const Level*> levels;
    levels.reserve(content.levels.size());
    for (const auto& entry : content.levels) levels.push_back(&entry.second);
    // Sized before the threads start: each writes only to the slots it has drawn, so no lock is
    // needed and the order of the levels is kept.
    std::vector<Result> results(levels.size());
    const std::size_t n = levels.size();
    // Returns before the subtraction below, which would wrap around with zero levels.
    if (n == 0) return results;

    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // fetch_add gives each index to one thread only, and a thread that finishes a short level
        // takes the next one at once.
        for (std::size_t i = next.fetch_add(1); i < n; i = next.fetch_add(1)) results[i] = one(*levels[i]);
    };
    const std::size_t usable = usableCpuCount();
    std::vector<std::thread> workers;
    // The calling thread works too, hence one less: 5 levels on 8 processors start 4 workers, and
    // a single level starts none. This relies on usableCpuCount returning at least 1.
    const std::size_t extra = std::min(n, usable) - 1;
    workers.reserve(extra);
    for (std::size_t i = 0; i < extra; ++i) workers.emplace_back(work);
    work();
    // The workers use next, levels and results by reference, so they have to end before this
    // function returns.
    for (std::thread& worker : workers) worker.join();
    return results;
}

} // namespace

ReachReport analyzeReachability(const GameContent& content, const Level& level) {
    // The null pointer skips the search for stranded places, which may simulate many more cells.
    return analyze(content, level, nullptr);
}

std::vector<ReachReport> analyzeAllLevels(const GameContent& content) {
    return acrossLevels<ReachReport>(
        content, [&content](const Level& level) { return analyzeReachability(content, level); });
}

ReachAndStranded analyzeWithStranded(const GameContent& content, const Level& level) {
    ReachAndStranded result;
    result.report = analyze(content, level, &result.stranded);
    return result;
}

std::vector<ReachAndStranded> analyzeAllLevelsWithStranded(const GameContent& content) {
    return acrossLevels<ReachAndStranded>(
        content, [&content](const Level& level) { return analyzeWithStranded(content, level); });
}

} // namespace velmor
