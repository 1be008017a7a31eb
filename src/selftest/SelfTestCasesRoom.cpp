// Room machinery and what the world remembers of it: chests, false and
// breakable walls, traps, levers and grates, seal nails.
#include "selftest/SelfTest.h"
#include "selftest/SelfTestWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Rows = std::vector<std::string>;

const Keys kNone{};
const Rows kChestRows = {"..........", ".@c.......", "##########"};

constexpr int kEmpty = 0;
constexpr int kSolid = 1;
constexpr int kBreakable = 8;

Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

int kind(const World& w, int x, int y) {
    return static_cast<int>(w.room.level.kindAt(x, y));
}

// Leaves the room and comes back: only what the memory holds survives.
void reenter(World& w) {
    w.room.enter(w.content, w.level, "jugador", w.memory);
}

bool firstChestOpened(const World& w) {
    return !w.room.chests.empty() && w.room.chests.front().opened;
}

// Walks onto the chest beside the spawn and presses up.
void openChest(World& w) {
    w.step(keys({Action::Right}), 8);
    w.step(keys({Action::Up}), 1);
    w.step(kNone, 180);
}

Result chestGivesXpAndArrows(const RunnerData& d) {
    World w(kChestRows, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    for (int i = 0; i < 4; ++i) {
        w.step(keys({Action::Left, Action::Bow}), 1);
        w.step(kNone, framesIn(d.bowStats->recarga) + 2);
    }
    const int a0 = w.player.arrows;
    openChest(w);
    return check(d.maxArrows == a0 + 4 && w.player.arrows == d.maxArrows && w.player.xp == 6 &&
                     firstChestOpened(w),
                 "flechas " + num(a0) + " → " + num(w.player.arrows) + ", xp " + num(w.player.xp));
}

Result chestOpensOnce(const RunnerData& d) {
    World w(kChestRows, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    openChest(w);
    reenter(w);
    w.step(kNone, 10);
    openChest(w);
    return check(w.player.xp == 6 && firstChestOpened(w), "xp " + num(w.player.xp));
}

Result falseWallRemembered(const RunnerData& d) {
    World w({"##########", ".@..%%%...", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    const bool early = w.room.secretsFound() != 0 || w.room.revealed(5, 1);
    w.step(keys({Action::Right}), 90);
    const bool found = w.room.secretsFound() == 1 && w.room.revealed(5, 1) && w.player.box.x > 112.0f;
    reenter(w);
    std::string message;
    if (early) message += "se veía antes de tiempo; ";
    if (!found) message += "no se descubrió o no se pudo atravesar";
    return check(found && !early && w.room.revealed(5, 1) && w.room.secretKeys.size() == 1, message);
}

Result swordBreaksWall(const RunnerData& d) {
    World w({"##########", ".@&&......", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    const int k = kind(w, 2, 1);
    w.tap(keys({Action::Right, Action::Sword}), d.swingFrames + 2);
    w.step(keys({Action::Right}), 12);
    w.tap(keys({Action::Sword}), d.swingFrames + 2);
    w.step(keys({Action::Right}), 60);
    const float x = w.player.box.x;
    reenter(w);
    if (!(x > 64.0f)) return check(false, "no se pudo pasar");
    return check((k == kSolid || k == kBreakable) && kind(w, 2, 1) == kEmpty, "no sigue roto al volver");
}

Result arrowBreaksWall(const RunnerData& d) {
    World w({"##########", ".@.....&..", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    w.tap(keys({Action::Bow}), 60);
    return check(kind(w, 7, 1) == kEmpty && w.player.arrows == d.maxArrows - 1, "el muro sigue en pie");
}

Result gustBreaksCrackedEarth(const RunnerData& d) {
    World w({"##########", ".@...&....", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    w.tap(keys({Action::Gust}), 40);
    return check(kind(w, 5, 1) == kEmpty, "el muro sigue en pie");
}

const Case kCases[] = {
    {51, "cofre: arriba lo abre y da su XP y sus flechas", chestGivesXpAndArrows},
    {52, "cofre: solo se abre una vez, también al volver a la sala", chestOpensOnce},
    {53, "secreto: atravesar un muro falso lo descubre y se recuerda", falseWallRemembered},
    {54, "muro rompible: la espada lo rompe y sigue roto al volver", swordBreaksWall},
    {55, "muro rompible: una flecha lo rompe", arrowBreaksWall},
    {57, "ráfaga: la tierra agrietada cede al Viento", gustBreaksCrackedEarth},
};

} // namespace

std::span<const Case> roomCases() {
    return kCases;
}

} // namespace velmor::selftest
