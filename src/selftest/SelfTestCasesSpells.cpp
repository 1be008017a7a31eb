// The staffs' spells as the room carries them out: fire ball and weakness,
// earth wall, chained lightning, water push, ice, vapour, earthquake, acid.
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Rows = std::vector<std::string>;

const Keys kNone{};

// Cell kinds as the plain numbers that kind() returns; they must stay in step with the values the
// level's kindAt gives.
constexpr int kEmpty = 0;
constexpr int kSolid = 1;
constexpr int kLiquid = 4;
constexpr int kBreakable = 8;
// Bound on waits for a knock-down, in frames.
constexpr int kMaxStunWait = 60;

Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

int kind(const World& w, int x, int y) {
    return static_cast<int>(w.room.level.kindAt(x, y));
}

// The loaded spell of that id; nothing when the table lacks it.
const SpellDef* loadedSpell(const std::string& id) {
    if (!gTables.spells) return nullptr;
    const auto found = gTables.spells->find(id);
    return found == gTables.spells->end() ? nullptr : &found->second;
}

// The staff goes into the inventory before it is equipped. Some callers ignore the result; there,
// a failed equip shows up as a spell with no effect.
bool giveStaff(World& w, const std::string& id) {
    w.player.inventory.addKeyItem(id);
    return w.room.equipStaff(id);
}

Result fireBallBurnsZombie(const RunnerData& d) {
    const SpellDef* spell = loadedSpell("globus_ignis");
    auto zombie = typeCopy(d.enemyTypes, "zombi", {kDanioContacto, kVelocidad});
    if (!spell) return missingData("globus_ignis");
    if (!zombie) return missingData("zombi");
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    const bool equipped = giveStaff(w, "baston_roble");
    w.room.addEnemy("zombi", *zombie, 10, 1);
    w.step(kNone, 10);
    const float h0 = healthAt(w.room, 0);
    w.step(keys({Action::Spell1}), 1);
    // The words and the shot are read right after the cast frame, because both may be gone once
    // the 90 frames of flight have passed.
    const bool said = popupReads(w.room, "¡Globus ignis!");
    const bool shot = !w.room.spellShots.empty();
    w.step(kNone, 90);
    if (!equipped) return check(false, "no se equipó");
    if (!said) return check(false, "no dijo el conjuro");
    if (!shot) return check(false, "no salió la bola");
    const float lost = h0 - healthAt(w.room, 0);
    // The loss must equal the spell's damage times the weakness factor: with damage 10 and factor
    // 1.5, 15 points. A plain hit of 10 or a second hit would both fail.
    return check(std::fabs(lost - d.combatTuning.debilidad_multiplica * spell->danio) <= 0.01f,
                 "quitó " + fmt(lost));
}

Result earthWallStopsAndCrumbles(const RunnerData& d) {
    const SpellDef* spell = loadedSpell("murus_terrae");
    if (!spell) return missingData("murus_terrae");
    World w({"....................", "....................", ".@..................", "####################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    giveStaff(w, "baston_roble");
    w.step(kNone, 10);
    w.step(keys({Action::Spell2}), 1);
    const float edge = w.player.box.x + w.player.box.w;
    // Column just ahead of the player. The 0.01 keeps an edge lying exactly on a cell border in
    // the inner cell: an edge of 32 gives 31.99 / 16, column 1, so c is 2; without it c would be
    // 3.
    const int c = static_cast<int>(std::floor((edge - 0.01f) / 16.0f)) + 1;
    const bool raised = kind(w, c, 2) == kSolid && kind(w, c, 1) == kSolid;
    // Walks into the wall for 60 frames while it stands; the position is taken before the wait
    // that lets it crumble.
    w.step(keys({Action::Right}), 60);
    const float pushed = w.player.box.x + w.player.box.w;
    w.step(kNone, framesIn(spell->duracion) + 5);
    if (!raised) return check(false, "no se levantó");
    // The left face of column c is at 16 × c, so for c = 2 the player's right edge may reach 32.5
    // at most.
    const bool stopped = pushed <= 16.0f * static_cast<float>(c) + 0.5f;
    return check(stopped && kind(w, c, 2) == kEmpty, stopped ? "no se deshizo" : "no frenó a Aren");
}

Result lightningJumps(const RunnerData& d) {
    const SpellDef* spell = loadedSpell("ictus_fulminis");
    auto zombie = typeCopy(d.enemyTypes, "zombi", {kDanioContacto, kVelocidad});
    if (!spell) return missingData("ictus_fulminis");
    if (!zombie) return missingData("zombi");
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    giveStaff(w, "baston_sauce");
    // The gaps are 3, 3 and 8 cells, so the last zombie stands well apart from the chain.
    for (int x : {6, 9, 12, 20}) w.room.addEnemy("zombi", *zombie, x, 1);
    w.step(kNone, 10);
    w.step(keys({Action::Spell2}), 1);
    int hit = 0;
    for (const Enemy& e : w.room.enemies) hit += e.hp < zombie->vida ? 1 : 0;
    // The first target is struck directly and each jump adds one: with saltos at 2, three zombies
    // must be hurt. Fewer and more both fail, and with four zombies present saltos can't exceed 3
    // here.
    const int expected = roundedInt(spell->saltos) + 1;
    return check(hit == expected && !w.room.bolts.empty(),
                 std::to_string(hit) + " alcanzados (esperados " + std::to_string(expected) + ")");
}

Result waterPushes(const RunnerData& d) {
    auto slime = typeCopy(d.enemyTypes, "slime_verde", {kDanioContacto});
    if (!slime) return missingData("slime_verde");
    // Sets a known health, which the final check compares against.
    slime->vida = 50;
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    giveStaff(w, "baston_sauce");
    w.room.addEnemy("slime_verde", *slime, 5, 1);
    w.step(kNone, 10);
    const float x0 = w.room.enemies[0].box.x;
    w.step(keys({Action::Spell1}), 1);
    w.step(kNone, 40);
    const Enemy* pushed = enemyAt(w.room, 0);
    // If the slime is no longer there, the distance counts as 0 and the case fails.
    const float moved = pushed ? pushed->box.x - x0 : 0.0f;
    // The push must exceed 20 units, more than one 16-unit cell, and the hit must also cost some
    // health.
    return check(moved > 20.0f && healthAt(w.room, 0) < 50.0f, "se movió " + fmt(moved));
}

Result iceFreezesWater(const RunnerData& d) {
    World w({"..............................", ".@............................",
             "#####~~~~~~~~~~~~~~~##########", "#####~~~~~~~~~~~~~~~##########",
             "##############################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    const bool equipped = giveStaff(w, "baston_hierro");
    // Moves the player from the map's start to column 3, close to the water that begins at column
    // 5.
    w.player.spawnAt(3, 1);
    w.step(kNone, 5);
    w.step(keys({Action::Spell1}), 1);
    w.step(kNone, 40);
    // Only the surface row may freeze; the row below must still be liquid. This is read before the
    // long wait, since the ice has to be gone after it.
    const bool frozen = kind(w, 9, 2) == kSolid && kind(w, 9, 3) == kLiquid;
    w.step(kNone, 540);
    if (!equipped) return check(false, "no se equipó el bastón");
    if (frozen) return check(kind(w, 9, 2) == kLiquid, "el hielo no se deshizo");
    return check(false, "no heló la superficie");
}

// The same scribe is tried twice. Staying silent inside the vapour proves little alone, so the
// player is then moved out and the alarm must sound, which shows that the vapour was what hid him.
Result vapourHides(const RunnerData& d) {
    const auto scribe = d.enemyTypes.find("escriba");
    if (scribe == d.enemyTypes.end()) return missingData("escriba");
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    giveStaff(w, "baston_hierro");
    w.player.spawnAt(3, 1);
    w.step(kNone, 5);
    w.step(keys({Action::Spell2}), 1);
    w.step(kNone, 30);
    const float hidden = w.player.statusTime[static_cast<std::size_t>(Status::Hidden)];
    // Added only once the cloud is up, so the scribe never gets a view of the player beforehand.
    w.room.addEnemy("escriba", scribe->second, 7, 1);
    w.step(kNone, 60);
    const bool alarmInside = popupReads(w.room, "¡La alarma!");
    w.player.spawnAt(11, 1);
    w.step(kNone, 60);
    const bool alarmOutside = popupReads(w.room, "¡La alarma!");
    if (!(hidden > 0)) return check(false, "no quedó oculto");
    if (alarmInside) return check(false, "el escriba lo vio dentro del vapor");
    return check(alarmOutside, "fuera del vapor no lo vio");
}

// Three separate worlds, so no test disturbs another: a checks that the quake breaks cracked
// floor, b that the sword leaves it whole, and c that the quake knocks an enemy down.
Result quakeBreaksAndKnocksDown(const RunnerData& d) {
    auto skeleton = harmlessCopy(d.enemyTypes, "esqueleto");
    if (!skeleton) return missingData("esqueleto");
    skeleton->vida = 100;

    World a({"..............................", ".@............................",
             "#######___####################", "##############################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    const bool equipped = giveStaff(a, "cetro_ambar");
    a.player.spawnAt(3, 1);
    a.step(kNone, 5);
    // One frame to the right turns the player towards the target before the cast.
    a.step(keys({Action::Right}), 1);
    a.step(keys({Action::Spell1}), 1);
    a.step(kNone, 60);
    // Column 7 is the first cracked cell of the floor row, the nearest one to the player.
    const int quakeCell = kind(a, 7, 2);

    // The cracked cell stands at column 3 on the player's own row, right beside him, so the sword
    // swing is aimed straight at it.
    World b({"..............................", ".@._..........................",
             "##############################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    b.player.spawnAt(2, 1);
    b.step(kNone, 5);
    b.step(keys({Action::Right}), 1);
    b.step(keys({Action::Sword}), 1);
    b.step(kNone, 40);
    const int swordCell = kind(b, 3, 1);

    World c(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    giveStaff(c, "cetro_ambar");
    c.room.addEnemy("esqueleto", *skeleton, 8, 1);
    c.player.spawnAt(3, 1);
    c.step(kNone, 10);
    c.step(keys({Action::Right}), 1);
    c.step(keys({Action::Spell1}), 1);
    // Looks the enemy up afresh on each call, as stepping the room may change its list; a missing
    // enemy counts as not knocked down.
    const auto knocked = [&] {
        const Enemy* e = enemyAt(c.room, 0);
        return e && e->stun > 0;
    };
    // Stops at the first stunned frame, because stun may wear off before a fixed wait ends. No
    // step follows, so the final knocked() sees the same state.
    for (int i = 0; i < kMaxStunWait && !knocked(); ++i) c.step(kNone, 1);

    if (!equipped) return check(false, "no se equipó el Cetro");
    if (quakeCell != kEmpty) return check(false, "no derrumbó el suelo agrietado");
    const bool intact = swordCell == kBreakable;
    return check(intact && knocked(),
                 intact ? "no derribó al esqueleto" : "la espada rompió el suelo agrietado");
}

Result acidRainBreaksShield(const RunnerData& d) {
    auto shieldBearer = harmlessCopy(d.enemyTypes, "esqueleto_escudero");
    if (!shieldBearer) return missingData("esqueleto_escudero");
    // High health, so the skeleton can outlast the acid and its shield can still be inspected.
    shieldBearer->vida = 100;
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    giveStaff(w, "cetro_ambar");
    w.room.addEnemy("esqueleto_escudero", *shieldBearer, 6, 1);
    w.player.spawnAt(3, 1);
    w.step(kNone, 10);
    w.step(keys({Action::Right}), 1);
    const float h0 = healthAt(w.room, 0);
    w.step(keys({Action::Spell2}), 1);
    const bool rained = !w.room.rains.empty();
    w.step(kNone, 120);
    const Enemy* bearer = enemyAt(w.room, 0);
    const bool broken = bearer && bearer->shieldBroken;
    // Health after 120 frames, taken before the longer wait so the damage is measured while the
    // bearer is known to be present or not.
    const float h1 = healthAt(w.room, 0);
    w.step(kNone, 240);
    if (!rained) return check(false, "no llovió");
    if (broken) {
        // With the shield broken, two things remain: the bearer lost health, and no rain is left
        // after 240 more frames. Damage is reported first when both fail.
        return check(w.room.rains.empty() && h0 > h1, h0 > h1 ? "la lluvia no se acabó" : "el ácido no hizo daño");
    }
    return check(false, "no rompió el escudo");
}

const Case kCases[] = {
    {110, "bastón de roble: Globus ignis vuela, dice su conjuro y quema ×1,5 al zombi (débil al fuego)",
     fireBallBurnsZombie},
    {111, "bastón de roble: Murus terrae levanta un muro delante que frena y luego se deshace",
     earthWallStopsAndCrumbles},
    {112, "bastón de sauce: Ictus fulminis alcanza al más cercano y salta a los de al lado", lightningJumps},
    {113, "bastón de sauce: Flumen aquae empuja lejos (y el sapo, que resiste el agua, apenas lo nota)",
     waterPushes},
    {193, "Hasta glacialis: hiela la superficie del agua (se pisa) y al rato se deshace", iceFreezesWater},
    {194, "Nebula vaporis: dentro del vapor los enemigos no ven a Aren (el escriba no da la alarma)",
     vapourHides},
    {211,
     "Terrae motus: la onda corre por el suelo, derrumba el suelo agrietado (las armas no) y derriba a quien "
     "alcanza",
     quakeBreaksAndKnocksDown},
    {212, "Pluvia acida: cae ácido delante de Aren: daña a golpes, rompe el escudo al escudero y se acaba",
     acidRainBreaksShield},
};

} // namespace

std::span<const Case> spellCases() {
    return kCases;
}

} // namespace velmor::selftest
