// Room machinery and what the world remembers of it: chests, false and
// breakable walls, traps, levers and grates, seal nails.
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Rows = std::vector<std::string>;

// Passed to step when the world should move and Aren should not be steered.
const Keys kNone{};
// The chest is right beside the spawn, one cell to its right, which is why openChest gets by with
// a walk of 8 frames.
const Rows kChestRows = {"..........", ".@c.......", "##########"};

// These five numbers are compared with kindAt() cast to int, so they must keep in step with the
// values of the tile kinds in the level code. Nothing here makes the compiler notice a mismatch.
constexpr int kEmpty = 0;
constexpr int kSolid = 1;
constexpr int kPlatform = 2;
constexpr int kLiquid = 4;
constexpr int kBreakable = 8;

Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

// Reads the room's own level, which changes while it runs, so a broken wall or risen water shows
// up here. w.level, by contrast, is what reenter builds the room from.
int kind(const World& w, int x, int y) {
    return static_cast<int>(w.room.level.kindAt(x, y));
}

// Leaves the room and comes back: only what the memory holds survives.
void reenter(World& w) {
    w.room.enter(w.content, w.level, "jugador", w.memory);
}

// The emptiness test has to come first, because front() on an empty list is undefined.
bool firstChestOpened(const World& w) {
    return !w.room.chests.empty() && w.room.chests.front().opened;
}

// Walks onto the chest beside the spawn and presses up.
void openChest(World& w) {
    w.step(keys({Action::Right}), 8);
    w.step(keys({Action::Up}), 1);
    // The wait gives the chest time to hand over its contents before a case reads arrows and xp.
    w.step(kNone, 180);
}

Result chestGivesXpAndArrows(const RunnerData& d) {
    World w(kChestRows, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    // Four arrows make room in the quiver for those of the chest. They fly left, away from it, and
    // each shot waits out the bow's reload plus two frames so that the next one is not refused.
    for (int i = 0; i < 4; ++i) {
        w.step(keys({Action::Left, Action::Bow}), 1);
        w.step(kNone, framesIn(d.bowStats->recarga) + 2);
    }
    const int a0 = w.player.arrows;
    openChest(w);
    // The first comparison proves that all four shots were fired; without it a full quiver would
    // say nothing about the chest.
    return check(d.maxArrows == a0 + 4 && w.player.arrows == d.maxArrows && w.player.xp == 6 &&
                     firstChestOpened(w),
                 "flechas " + num(a0) + " → " + num(w.player.arrows) + ", xp " + num(w.player.xp));
}

Result chestOpensOnce(const RunnerData& d) {
    World w(kChestRows, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    openChest(w);
    // The second visit repeats the same walk and press. A chest that forgot being opened would pay
    // again and xp would go past 6.
    reenter(w);
    w.step(kNone, 10);
    openChest(w);
    return check(w.player.xp == 6 && firstChestOpened(w), "xp " + num(w.player.xp));
}

Result falseWallRemembered(const RunnerData& d) {
    World w({"##########", ".@..%%%...", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    // Looked at before walking, since a wall that shows itself from the start would also pass the
    // later test for having been found.
    const bool early = w.room.secretsFound() != 0 || w.room.revealed(5, 1);
    w.step(keys({Action::Right}), 90);
    // Column 7 begins at 7 * 16 = 112 px, just past the false cells in columns 4 to 6, so a larger
    // x means he went through.
    const bool found = w.room.secretsFound() == 1 && w.room.revealed(5, 1) && w.player.box.x > 112.0f;
    reenter(w);
    std::string message;
    if (early) message += "se veía antes de tiempo; ";
    if (!found) message += "no se descubrió o no se pudo atravesar";
    // The three cells must count as one secret, hence a single key. The wall is asked about again
    // after the return, when the answer has to come from the memory.
    return check(found && !early && w.room.revealed(5, 1) && w.room.secretKeys.size() == 1, message);
}

Result swordBreaksWall(const RunnerData& d) {
    World w({"##########", ".@&&......", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    // Confirms that there was a wall to break; otherwise the empty cell found at the end would
    // prove nothing.
    const int k = kind(w, 2, 1);
    // The wall is two cells thick, so there are two swings with a short walk between them to bring
    // the second cell within reach.
    w.tap(keys({Action::Right, Action::Sword}), d.swingFrames + 2);
    w.step(keys({Action::Right}), 12);
    w.tap(keys({Action::Sword}), d.swingFrames + 2);
    w.step(keys({Action::Right}), 60);
    const float x = w.player.box.x;
    reenter(w);
    // Position is judged first: 64 px is the far side of columns 2 and 3. The cell is then read in
    // the room entered anew, where the gap exists because it was remembered.
    if (!(x > 64.0f)) return check(false, "no se pudo pasar");
    return check((k == kSolid || k == kBreakable) && kind(w, 2, 1) == kEmpty, "no sigue roto al volver");
}

Result arrowBreaksWall(const RunnerData& d) {
    World w({"##########", ".@.....&..", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    w.tap(keys({Action::Bow}), 60);
    // The count must drop by exactly one, so the wall at column 7 has to fall to a single arrow.
    return check(kind(w, 7, 1) == kEmpty && w.player.arrows == d.maxArrows - 1, "el muro sigue en pie");
}

Result gustBreaksCrackedEarth(const RunnerData& d) {
    World w({"##########", ".@...&....", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    w.tap(keys({Action::Gust}), 40);
    // The wall is four columns from the spawn, so the gust has to travel over three open cells
    // before it hits.
    return check(kind(w, 5, 1) == kEmpty, "el muro sigue en pie");
}

// The height of the feet in pixels. y grows downwards, so a larger value is lower; standing on row
// 6 gives 6 * 16 = 96.
float bottom(const Player& p) {
    return p.box.y + p.box.h;
}
// Time left of the slowing status; above 0 means that Aren is slowed at this moment.
float slowTime(const Player& p) {
    return p.statusTime[static_cast<std::size_t>(Status::Slow)];
}
// Bounds on waits for a trap's phase, so a strange level cannot hang a case.
constexpr int kMaxWaitFrames = 600;

// Puts blank rows above the drawn ones, so the first drawn row gets the index emptyRows: 6 blanks
// and a tail of 2 make 8 rows with the action on row 6.
Rows rowsWith(int emptyRows, const std::string& empty, Rows tail) {
    Rows rows(static_cast<std::size_t>(emptyRows), empty);
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

Result pressCrushes(const RunnerData& d) {
    const std::string empty(20, '.');
    World w(rowsWith(6, empty, {".@........T.....T...", std::string(20, '#')}), d.playerTuning,
            d.combatTuning, &d.enemyTypes);
    // The foe gets a type of its own so that its health can be set without touching the shared
    // types. With vida at 100, any hp below 100 later means the press hit it.
    auto zombie = typeCopy(d.enemyTypes, "zombi", {kDanioContacto, kVelocidad});
    if (w.room.level.traps.size() != 2 || !zombie) {
        return check(false, "el nivel no tiene sus dos prensas");
    }
    zombie->vida = 100;
    w.room.addEnemy("zombi", *zombie, 16, 6);
    const std::size_t foe = w.room.enemies.size() - 1;
    // Aren goes under the press at column 10 while the zombie stands under the one at column 16,
    // so one cycle tests both victims.
    w.player.spawnAt(10, 6);
    const int h0 = w.player.health;
    const float period = w.room.level.traps[0].period;
    w.step(kNone, framesIn(0.5f * period));
    const bool quiet = w.player.health == h0 && !w.room.pressCrushing(w.room.level.traps[0]);
    // Together with the half cycle already run this reaches 0.95 of the period. With a period of 4
    // s, nothing may happen up to 2 s and the blow must have landed by 3.8 s.
    w.step(kNone, framesIn(0.45f * period));
    if (!quiet) return check(false, "hizo daño estando arriba");
    if (w.player.health < h0) {
        // A foe that is no longer in the list counts as crushed. The size is tested first so that
        // the index can't run past the end.
        const bool crushed = foe >= w.room.enemies.size() || w.room.enemies[foe].hp < 100.0f;
        return check(crushed, "no aplastó al enemigo");
    }
    return check(false, "no aplastó a Aren");
}

Result bellowsPushWhileBlowing(const RunnerData& d) {
    const std::string empty(30, '.');
    World w(rowsWith(2, empty, {".@.w" + std::string(26, '.'), std::string(30, '#')}), d.playerTuning,
            d.combatTuning, &d.enemyTypes);
    if (w.room.level.traps.size() != 1) return check(false, "el nivel no tiene su fuelle");
    w.player.spawnAt(5, 2);
    w.step(kNone, 2);
    const float start = w.player.box.x;
    w.step(kNone, 30);
    const float push = w.player.box.x - start;
    // Waits for the bellows to pause instead of assuming how long they blow; the bound ends the
    // loop if they never stop.
    for (int i = 0; i < kMaxWaitFrames && w.room.bellowsBlowing(w.room.level.traps[0]); ++i) w.step(kNone, 1);
    // Ten more frames let the remaining speed die away, so that what follows measures the pause
    // and not the tail of the push.
    w.step(kNone, 10);
    const float rest = w.player.box.x;
    w.step(kNone, 30);
    if (!(push > 20.0f)) return check(false, "no empujó a Aren (" + fmt(push) + " px)");
    return check(std::abs(w.player.box.x - rest) < 0.5f, "siguió empujando sin soplar");
}

Result currentCarriesSwimmer(const RunnerData& d) {
    const std::string water = "#" + std::string(20, '>') + "#";
    World w({"@.....................", water, water, std::string(22, '#')}, d.playerTuning, d.combatTuning,
            &d.enemyTypes);
    w.player.spawnAt(4, 2);
    w.step(kNone, 2);
    const float start = w.player.box.x;
    w.step(kNone, 60);
    const float moved = w.player.box.x - start;
    // Being in the water is part of the condition, so drifting 20 px for some other reason does
    // not count. Aren starts submerged in the lower of the two rows, and no key is held.
    return check(w.player.inWater && moved > 20.0f, "la corriente movió a Aren " + fmt(moved) + " px");
}

Result wheelRaisesAndLowersWater(const RunnerData& d) {
    World w({"..................", "#::::::::#........", "#::::::::#........", "#::::r:::#..@.....",
             "##################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    // The basin has to start dry, or finding water there after turning the wheel would show
    // nothing.
    const bool dry = kind(w, 3, 1) == kEmpty && !w.room.waterHigh(1);
    w.player.spawnAt(5, 3);
    w.step(kNone, 2);
    w.tap(keys({Action::Up}), 60);
    // Row 1 is the top of the basin, the last to fill when water climbs from the bottom, so liquid
    // there means the rise is complete.
    const bool high = kind(w, 3, 1) == kLiquid && w.room.waterHigh(1);
    w.tap(keys({Action::Up}), 60);
    // The checks follow the order of events. Whether the water went down again matters once it is
    // known to have risen, since a basin that stayed dry would look the same at the end.
    if (!dry) return check(false, "no empezó seca (inicio=baja)");
    if (high) return check(kind(w, 3, 1) == kEmpty, "no volvió a bajar");
    return check(false, "la rueda no subió el agua");
}

Result webHoldsAndBurns(const RunnerData& d) {
    const std::string empty(30, '.');
    World w({empty, ".@.......WW" + std::string(19, '.'), std::string(30, '#')}, d.playerTuning,
            d.combatTuning, &d.enemyTypes);
    w.player.spawnAt(9, 1);
    w.step(kNone, 3);
    // Read while Aren is still inside the web at column 9; the next line takes him out.
    const bool held = slowTime(w.player) > 0;
    w.player.spawnAt(3, 1);
    w.step(kNone, 60);
    // The staff goes into the inventory before it is equipped, so that Aren owns what he is asked
    // to hold.
    w.player.inventory.addKeyItem("baston_roble");
    w.room.equipStaff("baston_roble");
    // One frame to the right turns him towards the web, and the spell is cast in that direction.
    w.step(keys({Action::Right}), 1);
    w.step(keys({Action::Spell1}), 1);
    w.step(kNone, 60);
    // Both cells must be gone, so a fire that consumes the first and stops at its neighbour fails.
    return check(held && kind(w, 9, 1) == kEmpty && kind(w, 10, 1) == kEmpty,
                 held ? "el fuego no quemó la telaraña" : "dentro de la telaraña no quedó enredado");
}

Result shelfCarriesAren(const RunnerData& d) {
    const std::string empty(20, '.');
    World w(rowsWith(6, empty, {".@......S...........", std::string(20, '#')}), d.playerTuning,
            d.combatTuning, &d.enemyTypes);
    if (w.room.level.lifts.size() != 1) return check(false, "el nivel no tiene su estantería");
    w.player.spawnAt(9, 5);
    w.step(kNone, 5);
    // 96 px is the top of row 6, where the shelf rests at the bottom of its travel.
    const bool stood = w.player.grounded && std::abs(bottom(w.player) - 96.0f) <= 0.5f;
    float highest = bottom(w.player);
    for (int i = 0; i < 132; ++i) {
        w.step(kNone, 1);
        // Keeps the smallest y seen, since the shelf may already be on its way down when the loop
        // ends.
        highest = std::min(highest, bottom(w.player));
    }
    // Going from 96 to under 40 px is a climb of more than three tiles. Being on the ground at the
    // end separates riding the shelf from being thrown off it.
    const bool rode = highest < 40.0f && w.player.grounded;
    w.step(kNone, 120);
    if (!stood) return check(false, "no se quedó sobre la tapa");
    // The allowance is 2 px here against 0.5 at the start, because the shelf is moving and the
    // frame count need not hit its lowest point exactly.
    if (rode) return check(std::abs(bottom(w.player) - 96.0f) <= 2.0f, "no bajó con ella");
    return check(false, "no subió con ella (lo más alto: " + fmt(highest) + ")");
}

Result blowPutsOutLantern(const RunnerData& d) {
    World w({"....................", ".@..L...............", "####################"}, d.playerTuning,
            d.combatTuning, &d.enemyTypes);
    const bool early = w.room.lanternOut(0);
    w.player.spawnAt(3, 1);
    w.step(kNone, 3);
    // Two frames to the right make Aren face the lantern at column 4 before he swings.
    w.step(keys({Action::Right}), 2);
    w.tap(keys({Action::Sword}), 20);
    if (early) return check(false, "empezó apagado");
    return check(!w.room.lanternsOut.empty() && w.room.lanternOut(0), "el golpe no lo apagó");
}

// Horizontal middle of the body, in pixels, used to measure how far something has carried Aren
// sideways.
float centre(const Player& p) {
    return p.box.x + 0.5f * p.box.w;
}

Result sealNailsAddFoes(const RunnerData& d) {
    const std::string open = "#" + std::string(39, '.');
    World w({open, open, open, "#@" + std::string(38, '.'), std::string(40, '#')}, d.playerTuning,
            d.combatTuning, &d.enemyTypes);
    // Each of these two items counts as one nail, which is where the expected total of 2 comes
    // from.
    w.player.inventory.addKeyItem("rodela");
    w.player.inventory.addKeyItem("cetro_ambar");
    const int nails = w.room.nailsTaken();
    // Zone and danger are set on w.level because that is the copy the room is built from on
    // entering; they take effect with the reenter below.
    w.level.zone = 9;
    w.level.peligro = 2;
    reenter(w);
    // Counts every id that begins with "slime_", whatever its variant: rfind from position 0 can
    // match at the start alone.
    const int slimes =
        static_cast<int>(std::count_if(w.room.enemies.begin(), w.room.enemies.end(),
                                       [](const Enemy& e) { return e.id.rfind("slime_", 0) == 0; }));
    const int roots = static_cast<int>(w.room.sealDecos.size());
    // The control run: same nails and zone, lower danger. No foe and no root may remain, which
    // also shows that those of the first visit were not kept.
    w.level.peligro = 1;
    reenter(w);
    const bool calm = w.room.enemies.empty() && w.room.sealDecos.empty();
    std::string message = "clavos " + num(nails) + ", slimes " + num(slimes) + ", raíces " + num(roots);
    if (!calm) message += ", y con peligro 1 también";
    // Two nails give two slimes and four roots, that is, one slime and two roots for each.
    return check(nails == 2 && slimes == 2 && roots == 4 && calm, message);
}

Result shacklesSlow(const RunnerData& d) {
    // Builds a fresh world per call, so no slowing is left over from one walk to the next. Both
    // walks use the same start and the same 30 frames, and the floor is all that differs.
    const auto slowAfterWalk = [&](const Rows& rows) {
        World w(rows, d.playerTuning, d.combatTuning, &d.enemyTypes);
        w.player.spawnAt(6, 1);
        w.step(keys({Action::Right}), 30);
        return slowTime(w.player);
    };
    const float withShackles =
        slowAfterWalk({"....................", ".@......GGGG........", "####################"});
    const float without =
        slowAfterWalk({"....................", ".@..................", "####################"});
    if (!(withShackles > 0)) return check(false, "no lo frenaron");
    return check(!(without > 0), "sin grilletes también se frenó");
}

Result chainSwings(const RunnerData& d) {
    const std::string empty(20, '.');
    World w({std::string(20, '#'), "..........C.........", empty, empty, empty, ".@" + std::string(18, '.'),
             std::string(20, '#')},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.player.spawnAt(10, 5);
    w.step(kNone, 5);
    // Up is held frame by frame because the chain swings and may be out of reach at first. The
    // loop stops at the grab, so the key is not held once he hangs.
    for (int i = 0; i < 180 && !w.player.onChain; ++i) w.step(keys({Action::Up}), 1);
    const bool grabbed = w.player.onChain;
    float low = centre(w.player);
    float high = low;
    for (int i = 0; i < 180; ++i) {
        w.step(kNone, 1);
        low = std::min(low, centre(w.player));
        high = std::max(high, centre(w.player));
    }
    w.tap(keys({Action::Jump}), 3);
    // While he hangs without any key held, his centre must sweep more than 16 px, one tile. The
    // jump made just before must then have taken him off the chain.
    if (grabbed && high - low > 16.0f) return check(!w.player.onChain, "saltando no se soltó");
    if (grabbed) return check(false, "no se balanceó con ella");
    return check(false, "no se agarró a la cadena");
}

Result crumblingStair(const RunnerData& d) {
    const std::string empty(14, '.');
    World w({empty, empty, ".@" + std::string(12, '.'), "....QQQQ......", empty, std::string(14, '#')},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.player.spawnAt(5, 2);
    w.step(kNone, 4);
    const bool stood = w.player.grounded;
    w.step(kNone, 40);
    // The stair is on row 3, whose lower edge is at 4 * 16 = 64 px. Feet below that mean Aren fell
    // through the gap, not just that the tile vanished.
    const bool fell = kind(w, 5, 3) == kEmpty && bottom(w.player) > 64.0f;
    // Puts Aren off to the side, at column 10, so he is not in the way when the stair comes back.
    w.player.spawnAt(10, 4);
    w.step(kNone, 300);
    if (!stood) return check(false, "no se tenía en pie sobre ella");
    if (fell) return check(kind(w, 5, 3) == kPlatform, "no volvió");
    return check(false, "no se desmoronó");
}

Result gearCarriesAren(const RunnerData& d) {
    const std::string empty(30, '.');
    World w(rowsWith(4, empty,
                     {"..............O...............", empty, empty, empty, ".@" + std::string(28, '.'),
                      std::string(30, '#')}),
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    const std::vector<Lift>& lifts = w.room.level.lifts;
    if (lifts.size() != 4) return check(false, "no puso cuatro plataformas");
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < lifts.size(); ++i) {
        // The greatest y is the lowest platform; on a tie the earlier one stays chosen.
        if (lifts[i].y > lifts[lowest].y) lowest = i;
    }
    // Turns the middle of the platform from pixels into a tile column, rounding down: 232 px gives
    // column 14.
    w.player.spawnAt(static_cast<int>((lifts[lowest].x + 0.5f * lifts[lowest].width) / 16.0f), 3);
    const float startCentre = centre(w.player);
    const float startTop = w.player.box.y;
    bool carried = false;
    for (int i = 0; i < 90; ++i) {
        w.step(kNone, 1);
        // Stays true once set, so Aren may step or slide off later. He must be on the ground in
        // the very frame in which he is over 8 px from his start, and with no key held the
        // platform has to be what moved him.
        carried = carried || (w.player.grounded && std::abs(centre(w.player) - startCentre) > 8.0f);
    }
    return check(carried && w.player.box.y != startTop, "no llevó a Aren");
}

Result sealLocksKnowNails(const RunnerData& d) {
    // This level is parsed to see that clavo= in the legend reaches each lock. What Aren carries
    // is checked in a separate world, so the two halves don't depend on each other.
    const Level sealed =
        parseTestLevel({"level sello \"Sello\"", "size 4x3", "legend", "# = tile:t solido", "@ = spawn:e",
                        "q = deco:cerradura anim=base clavo=1", "r = deco:cerradura anim=base clavo=2", "end",
                        "map", "....", "@qr.", "####", "end"});
    World w({"..........", ".@........", "##########"}, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.player.inventory.addWeapon("mangual");
    const std::vector<Placement>& locks = sealed.decos;
    // The size is tested first, which makes the two index reads valid.
    if (locks.size() != 2 || locks[0].nail != 1 || locks[1].nail != 2) {
        return check(false, "no leyó clavo= en las cerraduras");
    }
    // The mangual stands for nail 1, so nail 2 must still be reported as missing; a room that
    // answers yes to everything fails.
    return check(w.room.nailTaken(1) && !w.room.nailTaken(2), "no sabe qué clavos lleva Aren");
}

// Stands at the lever and pulls it (up).
void pullLever(World& w) {
    w.player.spawnAt(5, 1);
    w.step(kNone, 5);
    // Aren is placed on the lever's own column and given five frames to land before this press.
    w.tap(keys({Action::Up}), 5);
}

Result leverRaisesGrate(const RunnerData& d) {
    World w({"....................", ".@...l...R..........", "####################"}, d.playerTuning,
            d.combatTuning, &d.enemyTypes);
    w.player.spawnAt(2, 1);
    w.step(keys({Action::Right}), 90);
    // The right edge is what meets the closed grate at column 9, whose left side is at 144 px; the
    // test further down allows half a pixel beyond it.
    const float blocked = w.player.box.x + w.player.box.w;
    pullLever(w);
    const bool opened = w.room.gateOpen(1) && kind(w, 9, 1) == kEmpty;
    w.step(keys({Action::Right}), 60);
    const float passed = w.player.box.x;
    // Stored before leaving the room, so it shows that the pull itself wrote to the memory and not
    // the return.
    const std::size_t levers = w.memory.levers.size();
    reenter(w);
    // Nobody has touched the lever since entering again, so an open grate here comes from the
    // memory.
    const bool reopened = w.room.gateOpen(1) && kind(w, 9, 1) == kEmpty;
    const auto skeleton = harmlessCopy(d.enemyTypes, "esqueleto");
    // The skeleton stands in the grate's own column. The next pull asks for the grate to close,
    // and it has to stay open while someone is under it.
    if (skeleton) w.room.addEnemy("esqueleto", *skeleton, 9, 1);
    pullLever(w);
    // If the type could not be copied there was no skeleton to protect, so this is false and the
    // case fails.
    const bool still = skeleton && w.room.gateOpen(1);
    // Failures are reported in the order of the events, because an early one spoils the later
    // checks: a grate that never blocked would also let Aren pass the 160 px mark.
    if (blocked > 144.5f) return check(false, "la reja cerrada no paró a Aren");
    if (!opened) return check(false, "la palanca no subió la reja");
    if (!(passed > 160.0f)) return check(false, "no pasó por la reja abierta");
    if (levers == 1) {
        return check(reopened && still, reopened ? "la reja bajó sobre un esqueleto"
                                                 : "al volver, la reja estaba otra vez cerrada");
    }
    return check(false, "la partida no recordó la palanca");
}

// The rows are not in the order of the functions above; each case builds its own world, so none
// relies on another having run before it.
const Case kCases[] = {
    {51, "cofre: arriba lo abre y da su XP y sus flechas", chestGivesXpAndArrows},
    {52, "cofre: solo se abre una vez, también al volver a la sala", chestOpensOnce},
    {53, "secreto: atravesar un muro falso lo descubre y se recuerda", falseWallRemembered},
    {54, "muro rompible: la espada lo rompe y sigue roto al volver", swordBreaksWall},
    {55, "muro rompible: una flecha lo rompe", arrowBreaksWall},
    {57, "ráfaga: la tierra agrietada cede al Viento", gustBreaksCrackedEarth},
    {161, "prensa: arriba no hace nada; al caer aplasta a quien está debajo, también a los enemigos",
     pressCrushes},
    {162, "fuelle: mientras sopla empuja a Aren hacia su lado; entre soplo y soplo, nada",
     bellowsPushWhileBlowing},
    {167, "aljibe: el agua con corriente arrastra a quien nada", currentCarriesSwimmer},
    {168, "aljibe: la rueda del fondo sube el agua de su grupo, fila a fila; otra vez, la baja",
     wheelRaisesAndLowersWater},
    {180, "nido: la telaraña enreda a Aren mientras está dentro y Globus ignis la quema", webHoldsAndBurns},
    {189, "estantería: sube y baja a su ritmo y lleva a Aren encima", shelfCarriesAren},
    {191, "farol: un golpe lo apaga y deja de alumbrar", blowPutsOutLantern},
    {214,
     "sello: cada clavo pone un slime más y raíces que laten en la Mazmorra; con peligro 1 (las salas de "
     "jefes), no",
     sealNailsAddFoes},
    {217,
     "palanca: arriba junto a ella sube las rejas de su grupo, la partida lo recuerda y no las baja sobre "
     "nadie",
     leverRaisesGrate},
    {218, "grilletes: frenan a Aren mientras los pisa", shacklesSlow},
    {219, "cadena que se balancea: arriba la agarra, va y viene con ella y, saltando, Aren se suelta",
     chainSwings},
    {232, "escalera rota: se desmorona poco después de pisarla y vuelve al rato", crumblingStair},
    {233, "engranaje: sus plataformas giran alrededor del eje y llevan a Aren con ellas", gearCarriesAren},
    {240, "puertas del sello: las cerraduras de los clavos que Aren lleva brillan en rojo",
     sealLocksKnowNails},
};

} // namespace

// The table outlives the call, so the returned view does not dangle.
std::span<const Case> roomCases() {
    return kCases;
}

} // namespace velmor::selftest
