// Progression and the magic economy: experience and levels, attributes,
// energy regeneration, overexertion and fainting, the level-gated abilities
// and the gust cooldown the HUD shows.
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

// Stepping with no keys lets the room run on its own. The cases use it to let the player settle,
// to release a key between two presses and to wait out timers.
const Keys kNone{};
// The spawn is at column 1, row 1, standing on the solid row below it, so a foe placed at column 2
// is within reach of the sword.
const Rows kSmallRows = {"..........", ".@........", "##########"};
const Rows kWideRows = {"....................", ".@..................", "####################"};
const Rows kTallRows = {"..........", "..........", "..........", "..........",
                        "..........", "..........", ".@........", "##########"};
// Enough experience to reach any level cap.
constexpr int kHugeXp = 1000000;
// Bounds on loops that wait for the energy, so a strange tuning cannot hang.
constexpr int kMaxGusts = 1000;
// Counted in single frames, one per step of the loop that waits for the first point of energy to
// return.
constexpr int kMaxEnergyWait = 600;

// The message is built before the verdict is known, so callers evaluate its arguments on a pass
// too.
Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

// Starting from 0 xp this lands exactly on the next level with nothing left over, so repeated
// calls climb one level at a time. At the cap xpToNext() is 0 and the call adds nothing.
void levelUp(Player& p) {
    p.addXp(p.xpToNext());
}

// The cost of level n is the base times n to the exponent. At level 1 the power is 1, so the base
// alone must come out; with a base of 100 and an exponent of 2, level 2 would cost 400.
Result xpFormula(const RunnerData& d) {
    const ProgressionTuning& t = d.progressionTuning;
    const int first = xpToNextLevel(t, 1);
    const int second = xpToNextLevel(t, 2);
    const int expected = roundedInt(std::pow(2.0f, t.xp_exponente) * t.xp_base);
    return check(first == roundedInt(t.xp_base) && second == expected,
                 "nivel 1→2: " + num(first) + ", 2→3: " + num(second));
}

// The maxima are read before the level-up because the tuning holds gains, not totals. Current
// health must equal the new maximum, so raising the maximum without filling the player up fails
// the case.
Result levelUpGrants(const RunnerData& d) {
    World w(kSmallRows, d.playerTuning, d.combatTuning);
    const ProgressionTuning& t = d.progressionTuning;
    const int health0 = w.player.maxHealth();
    const int energy0 = w.player.maxEnergy();
    levelUp(w.player);
    const Player& p = w.player;
    return check(p.level == 2 && p.xp == 0 && p.maxHealth() == health0 + roundedInt(t.vida_por_nivel) &&
                     p.health == p.maxHealth() &&
                     p.maxEnergy() == energy0 + roundedInt(t.energia_por_nivel) &&
                     p.points == roundedInt(t.puntos_por_nivel),
                 "nivel " + num(p.level) + ", vida máx " + num(p.maxHealth()) + ", energía máx " +
                     num(p.maxEnergy()) + ", puntos " + num(p.points));
}

Result severalLevelsAtOnce(const RunnerData& d) {
    World w(kSmallRows, d.playerTuning, d.combatTuning);
    const ProgressionTuning& t = d.progressionTuning;
    // Paying both thresholds plus 3 must leave exactly 3 xp at level 3, which shows that the
    // surplus carries over from one level into the next.
    w.player.addXp(xpToNextLevel(t, 1) + xpToNextLevel(t, 2) + 3);
    return check(w.player.level == 3 && w.player.xp == 3,
                 "nivel " + num(w.player.level) + ", xp " + num(w.player.xp));
}

Result levelCap(const RunnerData& d) {
    World w(kSmallRows, d.playerTuning, d.combatTuning);
    w.player.addXp(kHugeXp);
    // This award arrives with the player already at the cap. It must be dropped, not stored, so xp
    // stays at 0.
    w.player.addXp(50);
    const Player& p = w.player;
    return check(p.level == roundedInt(d.progressionTuning.nivel_maximo) && p.xp == 0 && p.xpToNext() == 0,
                 "nivel " + num(p.level) + ", xp " + num(p.xp));
}

Result deathCostsXpNotLevel(const RunnerData& d) {
    World w(kSmallRows, d.playerTuning, d.combatTuning);
    w.player.addXp(xpToNextLevel(d.progressionTuning, 1) + 10);
    w.player.loseXpOnDeath();
    // The cast truncates, so the xp kept is rounded down: with a loss of 0.25, 10 xp becomes 7.5
    // and then 7. The 10 is the surplus above level 2 granted two lines earlier.
    const int expected = static_cast<int>((1.0f - d.progressionTuning.xp_perdida_al_morir) * 10.0f);
    return check(w.player.level == 2 && w.player.xp == expected,
                 "nivel " + num(w.player.level) + ", xp " + num(w.player.xp));
}

Result strengthAddsDamage(const RunnerData& d) {
    World w(kSmallRows, d.playerTuning, d.combatTuning);
    // Spending a point needs one in hand, and the level-up provides it.
    levelUp(w.player);
    w.player.spendPoint(Attribute::fuerza);
    w.room.addEnemy("prueba", d.dummyType, 2, 1);
    // The list may grow while the room runs: read the foe back by position.
    const std::size_t index = w.room.enemies.size() - 1;
    w.step(kNone, 10);
    w.tap(keys({Action::Sword}), d.swingFrames + 2);
    // If the foe is no longer at that index, the fallback of 1000 makes the loss 0 and the case
    // fails instead of reading past the end of the list.
    const float health = index < w.room.enemies.size() ? w.room.enemies[index].hp : 1000.0f;
    const float loss = 1000.0f - health;
    // One point spent means one share added: a first hit of 10 with 0.05 per point gives 10.5. The
    // comparison allows 0.01 for float rounding.
    const float expected = d.swordStats->danio_1 * (1.0f + d.progressionTuning.fuerza_por_punto);
    return check(std::abs(loss - expected) < 0.01f,
                 "perdió " + fmt(loss) + " PV (esperado " + fmt(expected) + ")");
}

// Experience to the cap supplies the points to put into defence. The blow of 2 must then cost
// exactly 1: a loss of 0 would mean the floor is gone, a loss of 2 that defence took nothing off.
Result defenceFloorsAtOne(const RunnerData& d) {
    World w(kSmallRows, d.playerTuning, d.combatTuning);
    w.player.addXp(kHugeXp);
    for (int i = 0; i < 20; ++i) w.player.spendPoint(Attribute::defensa);
    const int before = w.player.health;
    w.player.hurt(2, 1000.0f, d.combatTuning, true);
    const int loss = before - w.player.health;
    return check(loss == 1, "perdió " + num(loss) + " PV");
}

// The frames the gust takes to cool down, plus a margin.
int gustRecoveryFrames(const RunnerData& d) {
    return framesIn(d.magicTuning.rafaga_recarga) + 2;
}

Result energyRegenerates(const RunnerData& d) {
    World w(kSmallRows, d.playerTuning, d.combatTuning);
    const MagicTuning& m = d.magicTuning;
    w.step(kNone, 10);
    w.step(keys({Action::Gust}), 1);
    w.step(kNone, 2);
    const int e0 = w.player.energy;
    // Covers the initial delay plus three regeneration intervals; with an interval of 2 s and a
    // delay of 1 s that is 7 s and 5 frames. Tuning that makes a gust cost more than returns in
    // that time fails the case.
    w.step(kNone, framesIn(3.0f * m.regeneracion_ritmo + m.regeneracion_espera) + 5);
    // Energy has to be below the maximum first, or a gust that never fired would pass as a full
    // recovery.
    return check(e0 < w.player.maxEnergy() && w.player.energy == w.player.maxEnergy(),
                 "energía " + num(e0) + " → " + num(w.player.energy));
}

Result overexertionCostsHealth(const RunnerData& d) {
    World w(kSmallRows, d.playerTuning, d.combatTuning);
    const int cost = roundedInt(d.magicTuning.rafaga_coste);
    const int r = gustRecoveryFrames(d);
    w.step(kNone, 10);
    // Casts while the full cost can still be paid, waiting out the cooldown each time so that the
    // next press is not swallowed. It ends with less energy than one gust costs.
    for (int i = 0; i < kMaxGusts && w.player.energy >= cost; ++i) {
        w.step(keys({Action::Gust}), 1);
        w.step(kNone, r);
    }
    // At 0 energy a cast belongs to the fainting case, so this waits for a point to return and
    // keeps the shortfall partial.
    for (int i = 0; i < kMaxEnergyWait && w.player.energy == 0; ++i) w.step(kNone, 1);
    const int e = w.player.energy;
    const int before = w.player.health;
    w.tap(keys({Action::Gust}), r);
    const int paid = before - w.player.health;
    // Health pays just the missing part: with a cost of 3 and 1 energy left, the player loses 2
    // health and ends at 0 energy.
    return check(w.player.energy == 0 && paid == cost - e,
                 "pagó " + num(paid) + " PV con " + num(e) + " de energía");
}

Result exhaustionSlowsAndFaints(const RunnerData& d) {
    World w(kWideRows, d.playerTuning, d.combatTuning);
    const int r = gustRecoveryFrames(d);
    w.step(kNone, 10);
    // Unlike the overexertion case, this goes on casting below the full cost until energy is
    // exactly 0, the state that slows the walk.
    for (int i = 0; i < kMaxGusts && w.player.energy > 0; ++i) {
        w.step(keys({Action::Gust}), 1);
        w.step(kNone, r);
    }
    const float start = w.player.box.x;
    w.step(keys({Action::Right}), 30);
    const float walk = w.player.box.x - start;
    w.step(keys({Action::Gust}), 1);
    w.step(kNone, 2);
    const float faint = w.player.faintTimer;
    const float fainted = w.player.box.x;
    // The player is already down when Right is held, so the position must stay exactly equal to
    // the one stored, with no tolerance.
    w.step(keys({Action::Right}), 30);
    const bool moved = w.player.box.x != fainted;
    // The factor 0.5 is the 30 frames of walking in seconds, and 10 px is slack. At 100 px/s and a
    // slowdown of 0.6 the limit is 40 px, below the 50 px of a normal walk.
    const float limit = 0.5f * d.playerTuning.velocidad_caminar * d.magicTuning.agotamiento_velocidad + 10.0f;
    std::string message = "avanzó " + fmt(walk) + " px agotado; desmayado: " + (faint > 0 ? "sí" : "no");
    if (moved) message += ", pero se movió";
    return check(walk < limit && faint > 0 && !moved, message);
}

// How high a jump, a pause and a second press take the player after the
// given number of level-ups.
float riseAfterLevels(const RunnerData& d, int levelUps) {
    World w(kTallRows, d.playerTuning, d.combatTuning);
    for (int i = 0; i < levelUps; ++i) levelUp(w.player);
    w.step(kNone, 10);
    const float start = w.player.box.y;
    float top = start;
    const auto track = [&](Keys held, int frames) {
        for (int i = 0; i < frames; ++i) {
            w.step(held, 1);
            // y grows downwards, so the smallest value is the highest point and start - top is a
            // positive rise.
            top = std::min(top, w.player.box.y);
        }
    };
    track(keys({Action::Jump}), 14);
    // Releasing the key for two frames makes the following press a new one, not a continued hold
    // of the first jump.
    track(kNone, 2);
    track(keys({Action::Jump}), 20);
    track(kNone, 60);
    return start - top;
}

Result airJumpFromItsLevel(const RunnerData& d) {
    const float a = riseAfterLevels(d, 0);
    // The player starts at level 1, so one level-up fewer than the target level reaches it: level
    // 5 takes 4.
    const float b = riseAfterLevels(d, roundedInt(d.magicTuning.impulso_nivel) - 1);
    // Without the ability the second press may add no more than 3 px of slack to a plain jump;
    // with it the rise must grow by more than 16 px, a whole tile.
    return check(a < d.jumpHeight + 3.0f && b > a + 16.0f,
                 "sin Impulso sube " + fmt(a) + " px; con Impulso, " + fmt(b));
}

Result windStepFromItsLevel(const RunnerData& d) {
    World w(kWideRows, d.playerTuning, d.combatTuning);
    const MagicTuning& m = d.magicTuning;
    w.step(kNone, 10);
    // Pressed at level 1, where it must do nothing: the player spawns near x 16 and has to stay
    // under 30.
    w.tap(keys({Action::WindStep}), 20);
    const float lowLevelX = w.player.box.x;
    w.player.addXp(kHugeXp);
    w.step(kNone, 5);
    const float start = w.player.box.x;
    w.step(keys({Action::WindStep}), 1);
    // Read straight after the press, because this is a timer that may have run out by the time the
    // dash is measured.
    const float invulnerable = w.player.invulnerable;
    w.step(kNone, framesIn(m.paso_duracion));
    const float dash = w.player.box.x - start;
    std::string message = "recorrió " + fmt(dash) + " px";
    if (!(invulnerable > 0)) message += ", sin invulnerabilidad";
    // The dash must cover over 80% of speed times duration, which leaves room for frame rounding:
    // 300 px/s for 0.2 s is 60 px, so more than 48 is needed.
    return check(lowLevelX < 30.0f && dash > m.paso_velocidad * m.paso_duracion * 0.8f && invulnerable > 0,
                 message);
}

Result gustCooldownShare(const RunnerData& d) {
    World w(kSmallRows, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    const float c0 = w.player.abilityCooldown(Ability::rafaga);
    w.step(keys({Action::Gust}), 1);
    const float c1 = w.player.abilityCooldown(Ability::rafaga);
    w.step(kNone, gustRecoveryFrames(d));
    const float c2 = w.player.abilityCooldown(Ability::rafaga);
    // The cooldown is a share from 1 down to 0. One frame has already run when c1 is read, hence
    // above 0.9 and not exactly 1.
    return check(c0 == 0 && c1 > 0.9f && c2 == 0 &&
                     w.player.abilityCost(Ability::rafaga) == roundedInt(d.magicTuning.rafaga_coste),
                 "recarga " + fmt(c1) + " → " + fmt(c2));
}

// The first value is the case's own number, not its position: it jumps from 50 to 58 and from 62
// to 86.
const Case kCases[] = {
    {44, "progresión: la XP para subir sigue la fórmula del documento", xpFormula},
    {45, "progresión: subir de nivel da vida, energía y puntos", levelUpGrants},
    {46, "progresión: mucha XP de golpe sube varios niveles", severalLevelsAtOnce},
    {47, "progresión: el nivel máximo es el límite elemental", levelCap},
    {48, "progresión: morir quita XP pero nunca un nivel", deathCostsXpNotLevel},
    {49, "fuerza: cada punto aumenta el daño de la espada", strengthAddsDamage},
    {50, "defensa: resta daño, pero un golpe quita al menos 1 PV", defenceFloorsAtOne},
    {58, "energía: se recupera sola tras un rato sin usar magia", energyRegenerates},
    {59, "sobreesfuerzo: la energía que falta se paga con vida", overexertionCostsHealth},
    {60, "agotamiento: sin energía va más lento, y forzar la magia desmaya", exhaustionSlowsAndFaints},
    {61, "impulso: hasta su nivel no hay doble salto; después sí", airJumpFromItsLevel},
    {62, "paso del viento: desde su nivel, avanza deprisa y es invulnerable", windStepFromItsLevel},
    {86, "hud: la recarga de la Ráfaga empieza llena y baja hasta 0", gustCooldownShare},
};
} // namespace

// The span views an array with static storage, so it stays valid after the return, and its length
// follows the table when a row is added.
std::span<const Case> progressionCases() {
    return kCases;
}

} // namespace velmor::selftest
