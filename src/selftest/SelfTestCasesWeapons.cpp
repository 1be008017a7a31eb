// The rules of fighting: the sword combo, the bow and its arrows, contact
// damage, the gust and the wind arrow, the weapons of the data files,
// weakness and resistance, the shield, hit-stop and sparks.
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Rows = std::vector<std::string>;

const Keys kNone{};
// The wall stands at column 8 of the runner's row, with six open cells between it and the start at
// column 1. An arrow shot to the right must end in that wall, and the runner can then walk up to
// it.
const Rows kBowWall = {"..........", ".@......#.", "##########"};

constexpr const char* kDummyId = "prueba";
// Bounds of the drives that wait for something.
constexpr int kMaxSlimeFrames = 360;
// When a drive runs out of frames its loop simply ends, and the check after it reports what did
// not happen.
constexpr int kMaxTouchFrames = 180;
constexpr int kMaxBounceFrames = 30;
constexpr int kMaxComboFrames = 180;
constexpr int kMaxHitStopFrames = 30;

// Callers build the message before the outcome is known, so a passing case carries one too.
// Whatever goes into it must therefore be valid to read on success as well as on failure.
Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

float right(const Player& p) {
    return p.box.x + p.box.w;
}

// What a dummy placed with the runner's type has lost.
float dummyDamage(const RunnerData& d, const Room& room, std::size_t index) {
    // healthAt gives 0 for an index past the list, so a dummy that is no longer there counts as
    // having lost its whole vida.
    return d.dummyType.vida - healthAt(room, index);
}

// Damage comes from float sums and products, so an exact comparison could fail on rounding. A gap
// of up to 0.01 passes.
bool near(float a, float b) {
    return std::fabs(a - b) <= 0.01f;
}

// An enemy that is missing from the list counts as not disarmed, so a case that expects a bone
// pile fails if the blow removed the enemy instead.
bool disarmed(const Room& room, std::size_t index) {
    const Enemy* enemy = enemyAt(room, index);
    return enemy && enemy->bonePile;
}

// Looks in the global tables, not in the runner's own copy of the weapons. Null means either that
// no table is loaded or that the id is not in it, and callers treat both as a failure to equip.
const WeaponStats* loadedWeapon(const std::string& id) {
    if (!gTables.weapons) return nullptr;
    const auto found = gTables.weapons->find(id);
    return found == gTables.weapons->end() ? nullptr : &found->second;
}

// The weapon goes into the inventory first because equipping is expected to fail for one the
// player does not own, as ironSwordReachesFarther checks. The result is that of the equip step.
bool giveWeapon(World& w, const std::string& id) {
    w.player.inventory.addWeapon(id);
    return w.room.equipWeapon(id);
}

// The level a wind ability needs, with the stats filled again.
void reachAbility(World& w, const RunnerData& d, float level) {
    // The tuning keeps levels as floats while progress takes a whole number, hence the rounding.
    // Progress is restored before the stats, so the refill happens with the new level already in
    // place.
    w.player.restoreProgress(roundedInt(level), 0, 1, 1, 0, 0);
    w.player.restoreStats(d.combatTuning);
}

// ------------------------------------------------------------------ sword

Result comboOfThree(const RunnerData& d) {
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    int largest = 0;
    // The button is down on frames 0, 4, 8 and so on and up on the three between, so each is a new
    // press and not one long hold. The drive lasts four swings, which leaves time for a fourth
    // blow to show if the combo wrongly allowed one.
    for (int i = 0; i < 4 * d.swingFrames; ++i) {
        w.step(i % 4 == 0 ? keys({Action::Sword}) : kNone, 1);
        // The swing number falls back once the combo ends, so the highest value seen is kept
        // instead of the last one.
        largest = std::max(largest, w.player.swing);
    }
    return check(largest == 3, "llegó al golpe " + num(largest));
}

Result pauseAfterThird(const RunnerData& d) {
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    // Three taps spaced by a full swing take the combo to its end, and the single press after them
    // falls inside the final pause. Swing must still be 0 on that frame.
    for (int i = 0; i < 3; ++i) w.tap(keys({Action::Sword}), d.swingFrames);
    w.step(keys({Action::Sword}), 1);
    // A pausa_final of zero or less means there is no pause to test, so the case passes whatever
    // the swing is.
    return check(d.swordStats->pausa_final <= 0 || w.player.swing == 0,
                 "empezó otro golpe sin esperar espada_pausa_final");
}

Result oneHitPerSwing(const RunnerData& d) {
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.room.addEnemy(kDummyId, d.dummyType, 2, 1);
    w.step(kNone, 10);
    // Two frames beyond the swing let the whole active part go by. The loss must then equal one
    // danio_1: with a danio_1 of 2, a blade that hurt again on a later frame would leave 4 or
    // more.
    w.tap(keys({Action::Sword}), d.swingFrames + 2);
    const float damage = dummyDamage(d, w.room, 0);
    return check(near(damage, d.swordStats->danio_1),
                 "perdió " + fmt(damage) + " PV (esperado " + fmt(d.swordStats->danio_1) + ")");
}

Result swordKillsSlime(const RunnerData& d) {
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.room.addEnemy("slime_verde", d.enemyTypes.at("slime_verde"), 2, 1);
    w.step(kNone, 10);
    // A slime that has left the list and one still listed but flagged dead both count as finished.
    // Testing for an empty list first also keeps index 0 valid, here and in the loop body that
    // runs only while this is false.
    const auto over = [&] { return w.room.enemies.empty() || w.room.enemies[0].dead; };
    for (int i = 0; i < kMaxSlimeFrames && !over(); ++i) {
        Keys held;
        const Enemy& slime = w.room.enemies[0];
        // The gap runs from the runner's right edge to the slime's left edge. The runner walks
        // while it is more than half the sword's reach, so with an alcance of 20 it stops
        // advancing at 10 px, near enough to strike.
        if (slime.box.x - right(w.player) > 0.5f * d.swordStats->alcance) {
            held.held[static_cast<std::size_t>(Action::Right)] = true;
        }
        // One pressed frame in six leaves five released ones, so the sword gets a new press each
        // time while walking goes on independently.
        if (i % 6 == 0) held.held[static_cast<std::size_t>(Action::Sword)] = true;
        w.step(held, 1);
    }
    if (over()) return check(true, "");
    return check(false, "sigue vivo con " + fmt(w.room.enemies[0].hp) + " PV");
}

// -------------------------------------------------------------------- bow

Result arrowSticksInWall(const RunnerData& d) {
    World w(kBowWall, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    w.tap(keys({Action::Bow}), 60);
    // Exactly one arrow must remain, fixed in the wall and not yet finished. An arrow that
    // vanished on impact or is still flying fails here, even when the count of arrows left is
    // right.
    const bool stuck = w.room.arrows.size() == 1 && w.room.arrows[0].stuck && !w.room.arrows[0].done;
    return check(stuck && w.player.arrows == d.maxArrows - 1,
                 "flechas=" + num(w.player.arrows) + (stuck ? "" : ", la flecha no quedó clavada"));
}

Result stuckArrowPickedUp(const RunnerData& d) {
    World w(kBowWall, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    // The 30 frames give the arrow time to reach the wall before the walk begins. Picking it up
    // must do two things: bring the count back to the maximum and take the arrow out of the room.
    w.tap(keys({Action::Bow}), 30);
    w.step(keys({Action::Right}), 90);
    return check(w.player.arrows == d.maxArrows && w.room.arrows.empty(),
                 "flechas=" + num(w.player.arrows) + " (esperado " + num(d.maxArrows) + ")");
}

Result noArrowsNoShot(const RunnerData& d) {
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    // The reload time in seconds becomes frames, rounded up so that the wait is never short. A
    // recarga worth 12.3 frames gives 13, and the loop waits 14.
    const int reload = static_cast<int>(std::ceil(static_cast<double>(d.bowStats->recarga) / kFrame));
    w.step(kNone, 10);
    int shots = 0;
    // There is one press more than there are arrows. With 5 arrows the sixth press must fire
    // nothing, which leaves 5 shots and a count of 0. A shot that fired without an arrow would
    // show in shots, not in the count.
    for (int i = 0; i < d.maxArrows + 1; ++i) {
        w.step(keys({Action::Bow}), 1);
        // Read straight after the frame of the press, before the reload steps can change it.
        shots += w.player.arrowFired ? 1 : 0;
        w.step(kNone, reload + 1);
    }
    return check(w.player.arrows == 0 && shots == d.maxArrows,
                 "flechas=" + num(w.player.arrows) + ", disparos=" + num(shots));
}

Result arrowHurts(const RunnerData& d) {
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.room.addEnemy(kDummyId, d.dummyType, 6, 1);
    w.step(kNone, 10);
    w.tap(keys({Action::Bow}), 60);
    const float damage = dummyDamage(d, w.room, 0);
    // The arrow must also be gone from the room: one that hit and stayed, or flew on, fails even
    // if the damage is right.
    return check(near(damage, d.bowStats->danio) && w.room.arrows.empty(),
                 "perdió " + fmt(damage) + " PV (esperado " + fmt(d.bowStats->danio) + ")");
}

Result contactHurtsOnce(const RunnerData& d) {
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    EnemyType toucher = d.dummyType;
    // With contact damage 1 a single touch costs exactly one point, so a final health of maxHealth
    // - 1 proves that there was one hit and no more.
    toucher.danio_contacto = 1;
    w.room.addEnemy(kDummyId, toucher, 3, 1);
    w.step(kNone, 10);
    for (int i = 0; i < kMaxTouchFrames && w.player.health == d.maxHealth; ++i) {
        w.step(keys({Action::Right}), 1);
    }
    // Health is noted before the direct hit below. That lets the result tell a runner who never
    // reached the enemy from one who was hurt twice.
    const int touched = w.player.health;
    // This hit comes right after the touch, so the invulnerable time must refuse it and hurt must
    // return false.
    const bool hurtAgain = w.player.hurt(1, 1000, d.combatTuning, true);
    // Keeps pushing against the enemy for two frames less than the invulnerable time, but at least
    // 20. If that time is worth 60 frames, the push lasts 58 and ends before a second touch would
    // be allowed.
    w.step(keys({Action::Right}), std::max(20, framesIn(d.combatTuning.invulnerable) - 2));
    if (touched != d.maxHealth - 1) return check(false, "no llegó a tocar al enemigo");
    return check(!hurtAgain && w.player.health == d.maxHealth - 1,
                 "vida=" + num(w.player.health) + " (le golpeó más de una vez)");
}

// ------------------------------------------------------------------- wind

Result gustSpendsHurtsPushes(const RunnerData& d) {
    World w({"............", ".@..........", "############"}, d.playerTuning, d.combatTuning);
    EnemyType pushable = d.dummyType;
    // Set here so that the push does not depend on whatever retroceso the dummy's own type has.
    pushable.retroceso = 1;
    w.room.addEnemy(kDummyId, pushable, 4, 1);
    w.step(kNone, 10);
    const int e0 = w.player.energy;
    const float x0 = w.room.enemies[0].box.x;
    w.tap(keys({Action::Gust}), 40);
    const float damage = dummyDamage(d, w.room, 0);
    const Enemy* foe = enemyAt(w.room, 0);
    // If the dummy is gone, its old position stands in for the new one. The push then measures 0
    // and the case fails instead of reading a missing enemy.
    const float x1 = foe ? foe->box.x : x0;
    const MagicTuning& m = d.magicTuning;
    return check(w.player.energy == e0 - roundedInt(m.rafaga_coste) && near(damage, m.rafaga_danio) &&
                     x1 > x0 + 8,
                 "energía " + num(e0) + " → " + num(w.player.energy) + ", daño " + fmt(damage) + ", empuje " +
                     fmt(x1 - x0) + " px");
}

Result windArrowByCharging(const RunnerData& d) {
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    reachAbility(w, d, d.magicTuning.flecha_viento_nivel);
    w.step(kNone, 10);
    const int e0 = w.player.energy;
    // Holding for 3 frames and letting go must give a plain arrow and leave the energy as it was.
    // The shot leaves on release, so the arrow is looked for after the idle frames.
    w.step(keys({Action::Bow}), 3);
    w.step(kNone, 2);
    const bool quick = !w.room.arrows.empty() && !w.room.arrows.back().shot.wind && w.player.energy == e0;
    // Separates the two shots, so that the second press is not held back by the first shot's
    // reload.
    w.step(kNone, 60);
    // The hold goes three frames past the charge time, and the release on the next step looses the
    // arrow.
    w.step(keys({Action::Bow}), framesIn(d.magicTuning.flecha_viento_carga) + 3);
    w.step(kNone, 1);
    // The last arrow in the list is the newest. If the second shot never left, this finds either
    // nothing or the plain arrow from before, and both fail. The energy is compared with the value
    // from before the two shots, so it also shows that the quick one was free.
    const bool charged = !w.room.arrows.empty() && w.room.arrows.back().shot.wind &&
                         w.player.energy == e0 - roundedInt(d.magicTuning.flecha_viento_coste);
    return check(quick && charged,
                 quick ? "tensar no dio la Flecha de viento" : "soltar rápido no dio una flecha normal");
}

Result windArrowPierces(const RunnerData& d) {
    // With no speed and no knockback the zombies stay lined up in the arrow's path, and without
    // contact damage they cannot disturb the runner.
    auto zombie = typeCopy(d.enemyTypes, "zombi", {kDanioContacto, kRetroceso, kVelocidad});
    if (!zombie) return missingData("zombi");
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    reachAbility(w, d, d.magicTuning.flecha_viento_nivel);
    for (int x : {8, 12, 16}) w.room.addEnemy("zombi", *zombie, x, 1);
    w.step(kNone, 10);
    w.step(keys({Action::Bow}), framesIn(d.magicTuning.flecha_viento_carga) + 3);
    w.step(kNone, 60);
    int hit = 0;
    // Counts the zombies still in the list whose health is below the starting value, so they must
    // survive the arrow to be counted.
    for (const Enemy& e : w.room.enemies) hit += e.hp < zombie->vida ? 1 : 0;
    return check(hit == 3, num(hit) + " de 3 alcanzados");
}

Result whirlwindLifts(const RunnerData& d) {
    auto slime = typeCopy(d.enemyTypes, "slime_verde", {kDanioContacto});
    if (!slime) return missingData("slime_verde");
    slime->vida = 100;
    // The runner stands at column 9 with the slimes at 7 and 11, two cells away on each side, so a
    // whirlwind that worked in one direction would hit just one of them.
    World w({"....................", "....................", ".........@..........", "####################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    reachAbility(w, d, d.magicTuning.torbellino_nivel);
    w.room.addEnemy("slime_verde", *slime, 7, 2);
    w.room.addEnemy("slime_verde", *slime, 11, 2);
    w.step(kNone, 10);
    w.step(keys({Action::Down, Action::Gust}), 1);
    bool lifted = false;
    for (int i = 0; i < 20; ++i) {
        w.step(keys({Action::Down}), 1);
        // The slimes come down again, so being off the ground is looked for on each of the 20
        // frames and remembered. One slime in the air on one frame is enough.
        for (const Enemy& e : w.room.enemies) lifted = lifted || !e.grounded;
    }
    w.step(kNone, 40);
    int hit = 0;
    // The slimes were given 100 health so that they outlast the whirlwind and are still in the
    // list to be counted.
    for (const Enemy& e : w.room.enemies) hit += e.hp < 100.0f ? 1 : 0;
    return check(hit == 2 && lifted, num(hit) + " de 2 dañados" + (lifted ? "" : ", no los levantó"));
}

// ---------------------------------------------------- weapons of the data

Result ironSwordReachesFarther(const RunnerData& d) {
    const auto iron = d.weapons.find("espada_hierro");
    if (iron == d.weapons.end()) return missingData("espada_hierro");
    const WeaponStats& sword = iron->second;
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.room.addEnemy(kDummyId, d.dummyType, 2, 1);
    w.step(kNone, 10);
    // The weapon is not in the inventory yet, so this must return false. It has to come before
    // giveWeapon, which adds it.
    const bool early = w.room.equipWeapon("espada_hierro");
    giveWeapon(w, "espada_hierro");
    w.step(keys({Action::Sword}), 1);
    // Waits until just after the moment the blade becomes active. Earlier than activo_desde there
    // would be no hitbox to measure.
    w.step(kNone, framesIn(sword.activo_desde) + 1);
    Box hit;
    const bool active = w.player.swordHitbox(hit);
    w.step(kNone, d.swingFrames + 10);
    const float damage = dummyDamage(d, w.room, 0);
    // The width of the hitbox must be exactly the alcance of the data. The damage is read after
    // the swing is over and must be one danio_1, so a weapon that was equipped but kept other
    // numbers fails.
    const bool ok = !early && w.player.melee.id == "espada_hierro" && active && hit.w == sword.alcance &&
                    near(damage, sword.danio_1);
    return check(ok, "alcance " + fmt(hit.w) + " (esperado " + fmt(sword.alcance) + "), daño " + fmt(damage) +
                         " (esperado " + fmt(sword.danio_1) + ")" + (early ? "; se equipó sin tenerla" : ""));
}

Result crossbowPierces(const RunnerData& d) {
    const auto found = d.weapons.find("ballesta");
    if (found == d.weapons.end()) return missingData("ballesta");
    const WeaponStats& crossbow = found->second;
    World w(kWideWorld20, d.playerTuning, d.combatTuning);
    for (int x : {4, 6, 8, 10}) w.room.addEnemy(kDummyId, d.dummyType, x, 1);
    w.step(kNone, 10);
    giveWeapon(w, "ballesta");
    w.tap(keys({Action::Bow}), 60);
    int hit = 0;
    for (std::size_t i = 0; i < 4; ++i) hit += healthAt(w.room, i) < d.dummyType.vida ? 1 : 0;
    // A bolt hits the first enemy and then as many more as perfora says, up to the four dummies
    // present. A perfora of 2 gives 3 hits, and one of 5 gives 6, cut to 4.
    const int expected = std::min(roundedInt(crossbow.perfora) + 1, 4);
    // The first dummy must have lost one danio exactly, so a bolt that hurts it again while
    // passing through is caught too.
    return check(hit == expected && near(dummyDamage(d, w.room, 0), crossbow.danio),
                 "dio a " + num(hit) + " (esperado " + num(expected) + ")");
}

Result flailDisarmsBothSides(const RunnerData& d) {
    auto skeleton = typeCopy(d.enemyTypes, "esqueleto", {kDanioContacto, kVelocidad, kCarga});
    if (!skeleton) return missingData("esqueleto");
    // The runner is at column 10 and the skeletons take the cells on both sides, 9 and 11. Without
    // speed or charge they stay there, so one swing has to reach both.
    World w({"..............................", "..........@...................",
             "##############################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    giveWeapon(w, "mangual");
    w.room.addEnemy("esqueleto", *skeleton, 9, 1);
    w.room.addEnemy("esqueleto", *skeleton, 11, 1);
    w.step(kNone, 5);
    w.tap(keys({Action::Sword}), 30);
    return check(disarmed(w.room, 0) && disarmed(w.room, 1), "no desarmó a los dos");
}

Result spearPogo(const RunnerData& d) {
    auto zombie = typeCopy(d.enemyTypes, "zombi", {kDanioContacto, kVelocidad});
    if (!zombie) return missingData("zombi");
    zombie->vida = 100;
    // The runner starts in the air at row 3, column 5, straight above the zombie in row 4. After
    // two frames of falling, Down and Sword together start the downward thrust.
    World w({"....................", "....................", "....................", ".....@..............",
             "....................", "####################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    giveWeapon(w, "lanza");
    w.room.addEnemy("zombi", *zombie, 5, 4);
    w.step(kNone, 2);
    w.step(keys({Action::Down, Action::Sword}), 1);
    bool bounced = false;
    for (int i = 0; i < kMaxBounceFrames && !bounced; ++i) {
        w.step(keys({Action::Down}), 1);
        // Upward speed is negative, and a bounce must exceed 100. Gravity soon wears it down, so
        // each frame is checked and the loop stops at the first one that qualifies.
        bounced = w.player.vy < -100.0f;
    }
    if (!bounced) return check(false, "no rebotó");
    return check(healthAt(w.room, 0) < 100.0f, "no le hizo daño");
}

Result weaknessAndResistance(const RunnerData& d) {
    const auto slime = d.enemyTypes.find("slime_amarillo");
    const auto toad = d.enemyTypes.find("sapo_acido");
    if (toad == d.enemyTypes.end()) return missingData("sapo_acido");
    World w(kWideWorld20, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("slime_amarillo", slime->second, 8, 1);
    w.room.addEnemy("sapo_acido", toad->second, 14, 1);
    // These references stay valid because both enemies are already placed and nothing is added,
    // removed or stepped afterwards. The health lost below therefore comes from the three strikes
    // alone.
    Enemy& s = w.room.enemies[0];
    Enemy& t = w.room.enemies[1];
    const float slime0 = s.hp;
    const float toad0 = t.hp;
    const CombatTuning& c = d.combatTuning;
    const float m1 = strike(s, 2, DamageType::Lightning, 0, 0, c, false);
    const float m2 = strike(t, 2, DamageType::Water, 0, 0, c, false);
    const float m3 = strike(t, 1, DamageType::Slash, 0, 0, c, false);
    // strike returns the multiplier it used, so that is compared directly and the health
    // separately. With multipliers of 1.5 and 0.5, lightning takes 3 from the slime, or all it has
    // if that is less. The toad loses 1 to water and 1 to the plain slash, 2 in all.
    const bool ok = m1 == c.debilidad_multiplica && m2 == c.resistencia_multiplica && m3 == 1.0f &&
                    near(slime0 - s.hp, std::min(2 * c.debilidad_multiplica, slime0)) &&
                    near(toad0 - t.hp, 2 * c.resistencia_multiplica + 1);
    return check(ok, "multiplicadores " + fmt(m1) + ", " + fmt(m2) + ", " + fmt(m3));
}

Result noDentFourthBreaksShield(const RunnerData& d) {
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    if (!giveWeapon(w, "sin_mella")) return check(false, "no se pudo equipar La Sin Mella");
    auto bearer = typeCopy(d.enemyTypes, "esqueleto_escudero", {kDanioContacto, kRetroceso, kVelocidad});
    if (!bearer) return missingData("esqueleto_escudero");
    // Enough health to outlast the drive, and a round value against which any loss shows.
    bearer->vida = 100;
    w.room.addEnemy("esqueleto_escudero", *bearer, 3, 1);
    w.step(kNone, 5);
    std::optional<float> fourth;
    int largest = 0;
    for (int i = 1; i <= kMaxComboFrames; ++i) {
        // Odd frames press and even frames release, the fastest way to give the combo new presses.
        w.step(i % 2 == 1 ? keys({Action::Sword}) : kNone, 1);
        // Records the bearer's health on the first frame of the fourth blow, and just once. If it
        // is still 100 there, the three earlier blows did not get through the shield. The loss is
        // then looked for when the drive is over.
        if (w.player.swing == 4 && !fourth) fourth = healthAt(w.room, 0);
        largest = std::max(largest, w.player.swing);
    }
    if (largest != 4) return check(false, "el combo llegó a " + num(largest) + " golpes");
    if (!fourth || *fourth != 100.0f) return check(false, "los tres primeros golpes atravesaron el escudo");
    return check(healthAt(w.room, 0) < 100.0f, "el cuarto golpe no atravesó el escudo");
}

Result harpoonHangsFromRing(const RunnerData& d) {
    // The ring is the 0 at column 4, row 1, and the runner starts at column 1, row 4. That is
    // three cells across and three up, so Right and Up together aim straight at it.
    World w({"......................", "....0.................", "......................",
             "......................", ".@....................", "###...################",
             "######################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    if (!giveWeapon(w, "arpon")) return check(false, "no se pudo equipar el Arpón");
    const int a0 = w.player.arrows;
    w.step(keys({Action::Right}), 1);
    w.step(kNone, 1);
    w.step(keys({Action::Right, Action::Up, Action::Bow}), 1);
    w.step(kNone, 60);
    // Hanging alone is not enough: the hook must hold the very cell of the ring.
    const bool hangs = w.player.hanging && w.player.hookX == 4 && w.player.hookY == 1;
    const int a1 = w.player.arrows;
    w.step(keys({Action::Jump}), 3);
    // Letting go means both that the runner no longer hangs and that the jump carries him up,
    // which is a negative vy. The count of arrows was taken before this, so the jump has no part
    // in it.
    const bool letGo = !w.player.hanging && w.player.vy < 0;
    if (!hangs) return check(false, "no llegó a la anilla");
    if (a1 != a0) return check(false, "el Arpón gastó flechas");
    return check(letGo, "el salto no lo soltó");
}

Result harpoonPullsEnemy(const RunnerData& d) {
    // Without speed of its own the slime cannot walk towards the runner, so the movement measured
    // below is the harpoon's work.
    auto slime = typeCopy(d.enemyTypes, "slime_verde", {kVelocidad, kDanioContacto});
    if (!slime) return missingData("slime_verde");
    slime->vida = 100;
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    giveWeapon(w, "arpon");
    w.room.addEnemy("slime_verde", *slime, 6, 1);
    w.step(kNone, 10);
    const float start = w.room.enemies[0].centerX();
    w.step(keys({Action::Bow}), 1);
    w.step(kNone, 40);
    const Enemy* foe = enemyAt(w.room, 0);
    // The runner is on the left, so a pull lowers the slime's x and gives a positive result. A
    // slime that has vanished gives 0 and fails.
    const float pull = foe ? start - foe->centerX() : 0.0f;
    return check(pull > 8.0f && healthAt(w.room, 0) < 100.0f, "lo movió " + fmt(pull) + " px hacia Aren");
}

// ------------------------------------------------------------------ shield

Result shieldBlocksFront(const RunnerData& d) {
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.player.inventory.addKeyItem("rodela");
    w.player.spawnAt(10, 1);
    w.step(kNone, 5);
    w.step(keys({Action::Right}), 1);
    w.step(keys({Action::Block}), 3);
    const bool up = w.player.blocking && w.player.anim == "bloquear";
    int before = w.player.health;
    // The frontal blow comes first on purpose. One that lands starts the invulnerable time, and if
    // the blow from behind went first, the frontal one would be refused for that reason and not by
    // the shield.
    const bool frontHurt = w.player.hurt(3, right(w.player) + 10, d.combatTuning, true);
    const bool blocked = !frontHurt && w.player.health == before;
    before = w.player.health;
    const bool backHurt = w.player.hurt(3, w.player.box.x - 10, d.combatTuning, true);
    const bool hurts = backHurt && w.player.health < before;
    // A second world where the runner presses Block without owning the shield, to show that the
    // item and not the button gives the protection.
    World bare(kWideWorld20, d.playerTuning, d.combatTuning, &d.enemyTypes);
    bare.step(keys({Action::Block}), 3);
    if (!up) return check(false, "no levantó la Rodela");
    if (!blocked) return check(false, "no paró el golpe de frente");
    if (!hurts) return check(false, "paró uno de espaldas");
    return check(!bare.player.blocking, "bloqueó sin tener la Rodela");
}

// The two flags are never both true: unhurt is set only for a bolt that was not returned, so it
// means that the shield stopped it.
struct ParryTrial {
    bool returned = false;
    bool unhurt = false;
};

// A bolt flies at a shield raised hold frames before it arrives.
std::optional<ParryTrial> parryTrial(const RunnerData& d, int hold) {
    auto shooter = typeCopy(d.enemyTypes, "ballestero", {kVelocidad});
    if (!shooter) return std::nullopt;
    shooter->espera = 100;
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.player.inventory.addKeyItem("rodela");
    w.room.addEnemy("ballestero", *shooter, 20, 1);
    w.player.spawnAt(4, 1);
    w.step(kNone, 5);
    w.step(keys({Action::Right}), 1);
    w.step(keys({Action::Block}), hold);
    const int health = w.player.health;
    Spit bolt;
    // The bolt is put in by hand so that its start is known: 30 px ahead, at half the runner's
    // height, flying left without falling. It therefore meets the shield head on, and the hold
    // chosen by the caller decides how long the shield has been up.
    bolt.x = right(w.player) + 30;
    bolt.y = w.player.box.y + w.player.box.h * 0.5f;
    bolt.vx = -230;
    bolt.vy = 0;
    bolt.damage = 3;
    bolt.gravity = 0;
    bolt.sprite = "virote";
    bolt.deflectable = true;
    w.room.spits.push_back(bolt);
    ParryTrial trial;
    for (int i = 0; i < 20; ++i) {
        w.step(keys({Action::Block}), 1);
        // A returned bolt may leave the room before the drive ends, so the flag is remembered once
        // seen.
        for (const Spit& spit : w.room.spits) trial.returned = trial.returned || spit.reflected;
    }
    trial.unhurt = !trial.returned && w.player.health == health;
    return trial;
}

Result shieldParriesBolt(const RunnerData& d) {
    // The same bolt meets a shield raised 1 frame and then 40 frames before it is launched. The
    // first must send it back. The second must not, but must still keep the runner's health whole.
    const auto justInTime = parryTrial(d, 1);
    const auto early = parryTrial(d, 40);
    if (!justInTime || !early) return missingData("ballestero");
    if (!justInTime->returned) return check(false, "en el instante justo no lo devolvió");
    if (early->returned) return check(false, "levantada de antes también lo devolvió");
    return check(early->unhurt, "levantada de antes no lo paró");
}

// ------------------------------------------------------- nails of the data

std::optional<EnemyType> stillCopy(const RunnerData& d, const char* id) {
    return typeCopy(d.enemyTypes, id, {kVision, kCarga, kVelocidad, kDanioGolpe, kDanioContacto});
}

Result chainDisarmsNotBosses(const RunnerData& d) {
    auto skeleton = stillCopy(d, "esqueleto");
    auto jailers = stillCopy(d, "carceleros");
    if (!skeleton) return missingData("esqueleto");
    if (!jailers) return missingData("carceleros");
    // The runner is at column 10, the skeleton at 12 and the boss right behind it at 13, both in
    // front of the same swing. One blow thus shows that the first is disarmed while the second is
    // not.
    World w({"........................................", "..........@.............................",
             "########################################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    const bool equipped = giveWeapon(w, "cadena");
    w.room.addEnemy("esqueleto", *skeleton, 12, 1);
    w.room.addEnemy("carceleros", *jailers, 13, 1);
    w.step(kNone, 5);
    w.step(keys({Action::Right}), 1);
    w.tap(keys({Action::Sword}), 30);
    const WeaponStats* chain = loadedWeapon("cadena");
    if (!equipped || !chain) return check(false, "no se equipó");
    const bool skeletonDown = disarmed(w.room, 0);
    const bool bossDown = disarmed(w.room, 1);
    // The text follows the order of the tests and the last one covers the weapon's own numbers. It
    // is filled in even when all is well, and then the first argument of check decides.
    const char* message = !skeletonDown ? "no desarmó al esqueleto"
                          : bossDown    ? "desarmó a un jefe de un golpe"
                                        : "no es el clavo 8 de alcance 40";
    return check(skeletonDown && !bossDown && chain->alcance >= 40 && chain->clavo == 8, message);
}

Result clapperWaveDisarms(const RunnerData& d) {
    auto skeleton = stillCopy(d, "esqueleto");
    if (!skeleton) return missingData("esqueleto");
    skeleton->vida = 100;
    World w({"........................................", ".@......................................",
             "########################################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    const bool equipped = giveWeapon(w, "badajo");
    w.room.addEnemy("esqueleto", *skeleton, 14, 1);
    // Moves the runner from column 1 to column 4, which leaves ten cells to the skeleton at 14.
    // The distance is there for the wave to cross after the third blow.
    w.player.spawnAt(4, 1);
    const WeaponStats* clapper = loadedWeapon("badajo");
    if (!equipped || !clapper) return check(false, "no se equipó");
    w.step(kNone, 5);
    w.step(keys({Action::Right}), 1);
    // Each tap is two frames shorter than the swing, so the next press arrives before the swing
    // has ended and the combo goes on to its third blow.
    for (int i = 0; i < 3; ++i) w.tap(keys({Action::Sword}), framesIn(clapper->duracion) - 2);
    w.step(kNone, 60);
    const bool down = disarmed(w.room, 0);
    return check(down && clapper->clavo == 9 && clapper->onda > 0,
                 down ? "no es el clavo 9 con onda" : "la onda no desarmó al esqueleto");
}

// ---------------------------------------------------------- hit feedback

struct HitFeel {
    float pause = 0;
    bool sparks = false;
    bool greenRemains = false;
    bool particlesGone = false;
};

HitFeel swordHitOn(const RunnerData& d, const EnemyType& slime) {
    World w(kShortWorld, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("slime_verde", slime, 3, 1);
    w.player.spawnAt(2, 1);
    w.step(kNone, 5);
    HitFeel feel;
    for (int i = 0; i < kMaxHitStopFrames; ++i) {
        w.step(i == 0 ? keys({Action::Sword}) : kNone, 1);
        // The request is read after each frame and then cleared, so the steps that follow do not
        // start with it pending. The first non-zero value marks the hit. If 30 frames pass without
        // one, pause stays 0 and the caller reports it.
        feel.pause = w.room.hitStop;
        w.room.hitStop = 0;
        if (feel.pause != 0) break;
    }
    feel.sparks = !w.room.particles.empty();
    w.step(kNone, 2);
    for (const Particle& p : w.room.particles) {
        // Colours are letters whose case may vary, so both m and M count. The cast matters because
        // toupper is undefined for a negative char.
        feel.greenRemains = feel.greenRemains || std::toupper(static_cast<unsigned char>(p.colour)) == 'M';
    }
    w.step(kNone, 90);
    feel.particlesGone = w.room.particles.empty();
    return feel;
}

Result hitStopAndSparks(const RunnerData& d) {
    auto sturdy = typeCopy(d.enemyTypes, "slime_verde", {kDanioContacto});
    if (!sturdy) return missingData("slime_verde");
    // Two slimes that differ in nothing but health: one with 1000 survives the blow and one with
    // 0.5 dies of it. A longer pause for the second must therefore come from the kill.
    EnemyType weak = *sturdy;
    sturdy->vida = 1000;
    weak.vida = 0.5f;
    const HitFeel first = swordHitOn(d, *sturdy);
    const HitFeel second = swordHitOn(d, weak);
    if (!(first.pause > 0 && first.sparks)) return check(false, "el golpe no pidió pausa o no soltó chispas");
    if (first.pause >= second.pause) return check(false, "rematar no pidió más pausa");
    return check(second.greenRemains && second.particlesGone,
                 second.greenRemains ? "las partículas no se apagaron" : "el slime verde no dejó restos verdes");
}

// Each row joins a case number and its title to the function that proves it. A new case in this
// group needs a row here, since weaponCases hands out nothing else.
const Case kCases[] = {
    {15, "espada: machacar el botón encadena el combo de 3 golpes", comboOfThree},
    {16, "espada: tras el tercer golpe hay una pausa", pauseAfterThird},
    {17, "espada: cada golpe daña una sola vez", oneHitPerSwing},
    {18, "espada: acaba con un slime verde", swordKillsSlime},
    {19, "arco: gasta una flecha y la clava en la pared", arrowSticksInWall},
    {20, "arco: la flecha clavada se recoge", stuckArrowPickedUp},
    {21, "arco: sin flechas no dispara", noArrowsNoShot},
    {22, "arco: la flecha daña al enemigo", arrowHurts},
    {23, "daño: tocar un enemigo quita vida una sola vez", contactHurtsOnce},
    {56, "ráfaga: gasta energía, daña y empuja lejos", gustSpendsHurtsPushes},
    {72, "armas: la espada de hierro llega más lejos y daña más", ironSwordReachesFarther},
    {73, "ballesta: el virote atraviesa a los enemigos que dice perfora", crossbowPierces},
    {93, "mangual: desarma a un esqueleto de un impacto (y golpea a los dos lados)", flailDisarmsBothSides},
    {98, "lanza: abajo + golpe en el aire pica hacia abajo y rebota en el enemigo", spearPogo},
    {106, "debilidades: el rayo hace ×1,5 al slime amarillo y el agua ×0,5 al sapo ácido",
     weaknessAndResistance},
    {107,
     "flecha de viento: tensar lo bastante la saca con Viento (atraviesa y cuesta energía); soltar rápido, "
     "normal",
     windArrowByCharging},
    {108, "flecha de viento: atraviesa a varios enemigos en fila", windArrowPierces},
    {109, "torbellino: abajo + Ráfaga en el suelo daña y levanta a los enemigos de alrededor", whirlwindLifts},
    {157, "la Sin Mella: cuatro golpes seguidos y solo el cuarto atraviesa el escudo", noDentFourthBreaksShield},
    {169, "arpón: apuntado a una anilla, Aren vuela hasta ella y se queda colgado; con salto se suelta",
     harpoonHangsFromRing},
    {170, "arpón: sin anilla, el gancho alcanza a un enemigo y lo atrae hacia Aren", harpoonPullsEnemy},
    {199, "Rodela: bloquear para lo que llega de frente (de espaldas, no) y deja quieto a Aren",
     shieldBlocksFront},
    {200, "Rodela: en el instante justo devuelve un virote; levantada de antes, solo lo para", shieldParriesBolt},
    {224,
     "la Cadena: un látigo de alcance 40 que desarma a los esqueletos de un golpe, no a los jefes; es el clavo 8",
     chainDisarmsNotBosses},
    {236,
     "el Badajo: el tercer golpe da en el suelo y lanza una onda que desarma a los esqueletos; es el clavo 9",
     clapperWaveDisarms},
    {245,
     "golpes: la espada que entra pide una pausa breve y suelta chispas; el que remata, más pausa y los restos "
     "del enemigo",
     hitStopAndSparks},
};

} // namespace

// The span refers to an array that lives as long as the program, so callers may keep it.
std::span<const Case> weaponCases() {
    return kCases;
}

} // namespace velmor::selftest
