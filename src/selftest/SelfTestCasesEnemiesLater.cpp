// The foes of the later zones: forge, cistern, nest, archive, army, garden,
// prison and bell tower. Most cases place a copy of a type with the numbers
// that would get in the way switched off, so only the behaviour under test
// acts.
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Rows = std::vector<std::string>;

// Passed to a step when Aren should do nothing. Cases that move him without keys use spawnAt,
// which sets him on a tile directly.
const Keys kNone{};
const Rows kLongFloor = {"..............................", ".@............................",
                         "##############################"};
// Forty tiles of 16 px, 640 px in all, for cases that need a long charge or foes standing far
// apart.
const Rows kWideFloor = {"........................................", ".@......................................",
                         "########################################"};

// Callers often choose the message with a conditional, so it tells which of several joined
// conditions failed. On success the text is still stored in the result.
Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

// A missing foe gives an empty view, which equals none of the animation names it is compared with,
// so callers need no null check of their own.
std::string_view animOf(World& w, std::size_t index) {
    const Enemy* e = listedEnemy(w, index);
    return e ? e->anim() : std::string_view();
}

// Irons, webs, waves and hooks share the one list of spits, so the sprite name is what tells them
// apart.
bool hasMissile(const World& w, std::string_view sprite) {
    return std::any_of(w.room.spits.begin(), w.room.spits.end(),
                       [&](const Spit& s) { return s.sprite == sprite; });
}

// The whole text must match, accents and punctuation included; rewording a popup in the game
// breaks the cases that look for it.
bool hasPopup(const World& w, std::string_view text) {
    return std::any_of(w.room.popups.begin(), w.room.popups.end(),
                       [&](const Popup& p) { return p.text == text; });
}

// Accepts a null foe and then does nothing, so the result of a lookup can be passed straight in.
// Note the order: here the kind comes before the source and the knock, unlike in takeHit. With the
// default source at x=0 a hit comes from the left end of the room.
bool hitWith(Enemy* e, float amount, DamageType type, float sourceX = 0, float knock = 0) {
    return e != nullptr && e->takeHit(amount, sourceX, knock, type, false);
}

// Frames with nothing held until done() holds after a frame, at most limit.
template <typename Done>
bool stepUntil(World& w, int limit, Done done) {
    for (int i = 0; i < limit; ++i) {
        w.step(kNone, 1);
        // The condition is called once after each frame and may change captured variables. Several
        // cases rely on that to record a warning on the way to the event that ends the wait.
        if (done()) return true;
    }
    return false;
}

// --------------------------------------------------------------- the forge

Result armouredLosesPieces(const RunnerData& d) {
    FoeWorld f(d, "acorazado", {kDanioContacto, kVelocidad, kCarga, kDanioGolpe}, kLongFloor, 14, 1);
    if (!f.ok()) return missingFoe("acorazado");
    f.w().step(kNone, 1);
    Enemy* e = f.foe();
    if (!e) return check(false, "con armadura, el corte no se redujo a la cuarta parte");
    // The number of pieces is read from the type, so the case follows the data if the armour gets
    // thicker.
    const int pieces = static_cast<int>(f.type->armadura);
    const float start = e->hp;
    hitOf(*e, 4);
    // A cut of 4 should take a quarter, 1 point, and leave every piece in place. The tolerance of
    // 0.01 absorbs rounding in the floats.
    const bool resisted = std::fabs((start - e->hp) - 1.0f) < 0.01f && e->armor == pieces;
    // One blunt blow per piece, with 30 frames between blows. The damage of 0.5 is small because
    // the aim is to strip the armour and leave the foe alive for the last cut. The second limit
    // bounds the loop if the data holds an absurd count.
    for (int i = 0; i < pieces && i < kMaxCaseFrames; ++i) {
        hitWith(f.foe(), 0.5f, DamageType::Blunt);
        f.w().step(kNone, 30);
    }
    e = f.foe();
    const int left = e ? e->armor : 0;
    const float before = e ? e->hp : 0.0f;
    hitWith(e, 2, DamageType::Slash);
    const float after = e ? e->hp : 0.0f;
    if (!resisted) return check(false, "con armadura, el corte no se redujo a la cuarta parte");
    if (left > 0) return check(false, "los golpes contundentes no le quitaron la armadura");
    // The same kind of cut now has to take its full 2 points. If the foe were gone both readings
    // would be 0, and the difference of 0 would fail.
    return check(std::fabs((before - after) - 2.0f) < 0.01f, "sin armadura, el corte sigue reducido");
}

Result smithThrowsThenRaisesHammer(const RunnerData& d) {
    FoeWorld f(d, "herrero", {kDanioContacto, kVelocidad, kDanioHierro, kCarga, kDanioGolpe}, kWideFloor, 9, 1);
    if (!f.ok()) return missingFoe("herrero");
    // From 8 tiles away the smith should throw. The damage of the iron is switched off, so Aren is
    // not worn down while the case waits for the throw and the hammer.
    const bool threw = stepUntil(f.w(), 240, [&] { return hasMissile(f.w(), "hierro_rojo"); });
    // Aren is moved to the tile beside the smith. The second wait is for the raised hammer alone,
    // not for the blow.
    f.w().player.spawnAt(8, 1);
    const bool raised = stepUntil(f.w(), 240, [&] { return f.anim() == "preparar"; });
    return check(threw && raised, threw ? "de cerca no levantó el martillo" : "no lanzó ningún hierro");
}

Result mothBlindsAren(const RunnerData& d) {
    FoeWorld f(d, "polilla_ceniza", {kDanioContacto},
               {"..............................", "..............................", "..............................",
                ".@............................", "##############################"},
               7, 1);
    if (!f.ok()) return missingFoe("polilla_ceniza");
    // Blindness is polled on every frame, so even a short spell counts. Aren stands two rows below
    // the moth's starting height and does not move, so the moth has to come to him.
    const bool blind = stepUntil(f.w(), 480, [&] { return statusSecondsLeft(f.w().player, Status::Blind) > 0.0f; });
    return check(blind, "no cegó a Aren");
}

// ------------------------------------------------------------- the cistern

Result leechLatchesAndJumpShakesOff(const RunnerData& d) {
    FoeWorld f(d, "sanguijuela", {kDanioContacto},
               {"@.....................", "#~~~~~~~~~~~~~~~~~~~~#", "#~~~~~~~~~~~~~~~~~~~~#",
                "#~~~~~~~~~~~~~~~~~~~~#", "######################"},
               7, 2);
    if (!f.ok()) return missingFoe("sanguijuela");
    World& w = f.w();
    // Aren starts out on dry ground, so he is placed in the water, one row below the leech and
    // three columns from it.
    w.player.spawnAt(4, 3);
    const int start = w.player.health;
    const bool latched = stepUntil(w, 240, [&] { return f.foe() && f.foe()->latched; });
    // The wait between two sucks is turned into frames at 60 per second, then 10 more are added:
    // an espera of 2 gives 120 and a run of 130. The tests for finite, positive and bounded come
    // before the cast, which would be undefined for a value int cannot hold.
    const float suck = 60.0f * f.type->espera;
    w.step(kNone, (std::isfinite(suck) && suck > 0.0f && suck < kMaxCaseFrames ? static_cast<int>(suck) : 0) + 10);
    // Health is read before the jump, so the loss is measured while the leech is attached.
    const int drained = w.player.health;
    w.step(keys({Action::Jump}), 2);
    w.step(kNone, 2);
    if (!latched) return check(false, "no se le pegó");
    // A leech that has left the list counts as shaken off too, since there is nothing left
    // clinging to Aren.
    const bool off = !(f.foe() && f.foe()->latched);
    return check(drained < start && off, drained < start ? "el salto no se la sacudió" : "no le chupó vida");
}

Result eelLeapsAtFootsteps(const RunnerData& d) {
    FoeWorld f(d, "anguila", {},
               {"......................", "......................", ".@....................",
                "#####~~~~~~###########", "#####~~~~~~###########", "######################"},
               7, 4);
    if (!f.ok()) return missingFoe("anguila");
    World& w = f.w();
    // The pool covers columns 5 to 10, and Aren is put at column 3 on its left bank. Standing
    // still for 30 frames makes no footsteps, so the eel stays lurking.
    w.player.spawnAt(3, 2);
    w.step(kNone, 30);
    Enemy* e = f.foe();
    const float before = e ? e->hp : 0.0f;
    hitWith(e, 1, DamageType::Slash);
    // Lurking works both ways: a hit takes no health from the eel, and touching it would do no
    // damage.
    const bool untouchable = e && e->hp == before && e->contactDamage() == 0;
    bool leapt = false;
    for (int i = 0; i < 180 && !leapt; ++i) {
        // Left and Right alternate every 10 frames: frames 0 to 9 go left, 10 to 19 right. Aren
        // keeps making steps but stays near the same spot on the bank. The loop is written out
        // because stepUntil presses no keys.
        w.step(keys({(i / 10) % 2 == 0 ? Action::Left : Action::Right}), 1);
        leapt = f.anim() == "saltar";
    }
    return check(untouchable && leapt, untouchable ? "no saltó al oír pasos" : "acechando se la podía tocar");
}

Result drownedGrabsFromBelow(const RunnerData& d) {
    const std::string water = "#~~~~~~~~~~~~~~~~~~~~~~~~#";
    FoeWorld f(d, "ahogado", {kDanioContacto, kVelocidad, kCarga},
               {"@.........................", water, water, water, water, "##########################"}, 10, 4);
    if (!f.ok()) return missingFoe("ahogado");
    World& w = f.w();
    // Aren is in the top row of water, directly above the drowned one and three tiles over it.
    // With its speed off it cannot swim up to him, and with contact damage off a mere touch would
    // cost nothing.
    w.player.spawnAt(10, 1);
    const int start = w.player.health;
    const bool grabbed = stepUntil(w, 240, [&] { return w.player.health < start; });
    return check(grabbed, "no agarró a Aren desde abajo");
}

// ----------------------------------------------------------------- the nest

Result spiderDropsAndSpits(const RunnerData& d) {
    const std::string air(30, '.');
    FoeWorld f(d, "arana", {},
               {std::string(30, '#'), air, air, air, air, ".@............................", std::string(30, '#')},
               12, 1);
    if (!f.ok()) return missingFoe("arana");
    World& w = f.w();
    // Six tiles to the side is far enough for the web and not under the thread. The web has to be
    // tried first, before Aren is moved below the spider.
    w.player.spawnAt(6, 5);
    const bool webbed = stepUntil(w, 300, [&] {
        // The sprite alone is not enough: the web must also carry the slowing status it is meant
        // to apply.
        return std::any_of(w.room.spits.begin(), w.room.spits.end(),
                           [](const Spit& s) { return s.sprite == "bola_telarana" && s.status == Status::Slow; });
    });
    w.player.spawnAt(12, 5);
    bool dropped = false;
    const bool poisoned = stepUntil(w, 240, [&] {
        // The descent is recorded before the poison is tested, so a bite that lands on the same
        // frame the descent is first seen does not hide it.
        dropped = dropped || f.anim() == "bajar";
        return statusSecondsLeft(w.player, Status::Poison) > 0.0f;
    });
    if (!webbed) return check(false, "de lejos no escupió telaraña");
    if (!dropped) return check(false, "no bajó por su hilo");
    return check(poisoned, "su mordisco no envenenó");
}

Result eggHatchesNearAren(const RunnerData& d) {
    FoeWorld f(d, "huevo", {}, kLongFloor, 15, 1);
    if (!f.ok()) return missingFoe("huevo");
    World& w = f.w();
    w.step(kNone, 30);
    // With Aren 14 tiles away the egg must still be alone and alive after 30 frames. Without this
    // reading, an egg that hatched on a timer would pass.
    const bool waited = w.room.enemies.size() == 1 && !w.room.enemies[0].dead;
    w.player.spawnAt(13, 1);
    w.step(kNone, 3);
    // The young are counted 3 frames after Aren arrives two tiles away, soon enough that the
    // hatching must follow closely on his approach.
    const auto young = std::count_if(w.room.enemies.begin(), w.room.enemies.end(),
                                     [](const Enemy& e) { return e.id == "cria_arana"; });
    w.step(kNone, 60);
    if (!waited) return check(false, "eclosionó sin nadie cerca");
    // The expected number comes from the egg's own type, not from a constant here.
    if (young != static_cast<int>(f.type->invocar_max))
        return check(false, "salieron " + num(static_cast<int>(young)) + " crías");
    // The egg goes away by hatching and not by being defeated, so it must leave no orbs behind.
    return check(w.room.orbs.empty(), "el huevo soltó XP");
}

Result wormPeeksAndBites(const RunnerData& d) {
    FoeWorld f(d, "gusano", {},
               {"..............................", "..............................",
                ".@............................", "##############################"},
               20, 2);
    if (!f.ok()) return missingFoe("gusano");
    World& w = f.w();
    w.step(kNone, 10);
    Enemy* e = f.foe();
    const float before = e ? e->hp : 0.0f;
    hitWith(e, 3, DamageType::Slash);
    // Any change of health counts as a hit, and the verdict waits until the end so that the rest
    // of the sequence can run first.
    const bool hurtUnderground = e && e->hp != before;
    w.player.spawnAt(19, 2);
    const int start = w.player.health;
    bool peeked = false;
    bool bit = false;
    bool out = false;
    // The result is ignored because the flags say more: they tell apart a worm that gave no
    // warning, one that did not bite and one that stayed below. The wait ends once it has both
    // bitten and come out, whichever happens first.
    stepUntil(w, 360, [&] {
        peeked = peeked || f.anim() == "asomar";
        bit = bit || w.player.health < start;
        out = out || f.anim() == "fuera";
        return bit && out;
    });
    e = f.foe();
    const float outBefore = e ? e->hp : 0.0f;
    hitWith(e, 3, DamageType::Slash);
    // The same cut of 3 that did nothing underground must now take health, which ties the
    // protection to being buried.
    const bool hurtOut = e && e->hp < outBefore;
    if (hurtUnderground) return check(false, "bajo tierra recibió el golpe");
    if (!peeked) return check(false, "no asomó (el aviso)");
    if (!bit) return check(false, "no mordió a Aren");
    return check(hurtOut, "fuera no recibió el golpe");
}

Result beetleBlocksFrontAndFlips(const RunnerData& d) {
    // Vision and speed are switched off, so the beetle neither follows Aren nor walks. The case
    // does not assume which way it faces; it finds that out by hitting both sides.
    FoeWorld f(d, "escarabajo", {kDanioContacto, kVelocidad, kVision, kCarga}, kLongFloor, 15, 1);
    if (!f.ok()) return missingFoe("escarabajo");
    World& w = f.w();
    w.step(kNone, 5);
    Enemy* e = f.foe();
    if (!e) return check(false, "no paró los golpes de un solo lado");
    const float c = e->centerX();
    const float h0 = e->hp;
    // The health after each hit is kept separately, so the effect of each side can be told. No
    // frame passes between the two cuts.
    hitWith(e, 2, DamageType::Slash, c - 20);
    const float h1 = e->hp;
    hitWith(e, 2, DamageType::Slash, c + 20);
    const float h2 = e->hp;
    const bool fromLeft = h1 < h0;
    const bool fromRight = h2 < h1;
    // The front is the side whose cut took nothing. If health goes from 10 to 10 on the left cut
    // and to 8 on the right one, the front is c - 20.
    const float front = !(h1 < h0) ? c - 20 : c + 20;
    hitWith(e, 2, DamageType::Blunt, front);
    // Flipping costs the beetle no health: the shell takes the blunt blow, and only the following
    // cut should hurt.
    const bool flipped = e->flipped > 0.0f && e->hp == h2;
    w.step(kNone, 2);
    e = f.foe();
    // This cut comes from the side that was protected before, so damage now proves that the flip
    // exposed the beetle.
    hitWith(e, 2, DamageType::Slash, front);
    const float h3 = e ? e->hp : h2;
    // Equal results mean that both cuts hurt or both were stopped. Either way there is no single
    // front, and the blows after it would prove nothing.
    if (fromLeft == fromRight) return check(false, "no paró los golpes de un solo lado");
    if (!flipped) return check(false, "el contundente no lo volteó");
    return check(h3 < h2, "patas arriba no recibió el golpe");
}

// -------------------------------------------------------------- the archive

Result scribeRaisesAlarm(const RunnerData& d) {
    // The skeleton's vision is off, so it cannot notice Aren by itself. If it becomes alerted, the
    // alarm did it.
    const auto skeleton = typeCopy(d.enemyTypes, "esqueleto", {kDanioContacto, kVision, kDanioGolpe});
    const auto scribe = typeCopy(d.enemyTypes, "escriba", {});
    if (!skeleton || !scribe) return missingFoe(skeleton ? "escriba" : "esqueleto");
    World w(kLongFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    // The order of placing matters: the skeleton goes in first and is looked up at index 0 below.
    // It stands 18 tiles from the scribe, so the alarm has to carry across the room.
    w.room.addEnemy("esqueleto", *skeleton, 25, 1);
    w.room.addEnemy("escriba", *scribe, 7, 1);
    w.step(kNone, 5);
    if (!hasPopup(w, "¡La alarma!")) return check(false, "no dio la alarma");
    const Enemy* e = listedEnemy(w, 0);
    return check(e && e->alerted, "el esqueleto de su sala no acudió");
}

// ----------------------------------------------------------------- the army

Result lancerChargesStraight(const RunnerData& d) {
    FoeWorld f(d, "lancero", {kDanioContacto}, kWideFloor, 24, 1);
    if (!f.ok()) return missingFoe("lancero");
    World& w = f.w();
    // Aren is placed six tiles to the left of the lancer, which sets the direction of the charge.
    w.player.spawnAt(18, 1);
    bool warned = false;
    const bool charged = stepUntil(w, 180, [&] {
        warned = warned || f.anim() == "preparar";
        return f.anim() == "embestir";
    });
    const float start = f.foe() ? f.foe()->box.x : 0.0f;
    // Once the charge has begun, Aren is moved to the other side. A lancer able to turn would now
    // come back toward him.
    w.player.spawnAt(30, 1);
    w.step(kNone, 20);
    if (!warned) return check(false, "no avisó (bajar la lanza)");
    if (!charged) return check(false, "no cargó");
    const Enemy* e = f.foe();
    // It must have gone on more than 10 px to the left in those 20 frames and still be charging,
    // so stopping short fails just as turning does.
    return check(e && e->box.x < start - 10.0f && f.anim() == "embestir", "giró en mitad de la carga");
}

Result standardSteadiesUntilItFalls(const RunnerData& d) {
    const auto skeleton = typeCopy(d.enemyTypes, "esqueleto",
                                   {kDanioContacto, kVelocidad, kVision, kRearmar, kCarga, kDanioGolpe});
    const auto bearer = typeCopy(d.enemyTypes, "portaestandarte", {kVelocidad, kVision, kRearmar});
    if (!skeleton || !bearer) return missingFoe(skeleton ? "portaestandarte" : "esqueleto");
    World w(kLongFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("esqueleto", *skeleton, 12, 1);
    w.room.addEnemy("portaestandarte", *bearer, 15, 1);
    w.step(kNone, 10);
    Enemy* e = listedEnemy(w, 0);
    const float startX = e ? e->box.x : 0.0f;
    // Struck from 10 px to its left with a knock of 200, the skeleton would slide right if the
    // standard did not hold it.
    hitWith(e, 1, DamageType::Slash, startX - 10, 200);
    w.step(kNone, 60);
    e = listedEnemy(w, 0);
    // After 60 frames a shift below 1 px counts as standing firm. This is judged before the bearer
    // is struck, because its fall ends the protection.
    const bool held = e && e->steadfast && std::fabs(e->box.x - startX) < 1.0f;
    hitWith(listedEnemy(w, 1), 1000, DamageType::Blunt);
    w.step(kNone, 2);
    if (!held) return check(false, "retrocedió con el estandarte en pie");
    if (!hasPopup(w, "¡Se desordenan!")) return check(false, "no avisó al caer el estandarte");
    e = listedEnemy(w, 0);
    // Losing the standard has to leave the skeleton stunned, beyond showing the popup. The 2
    // frames are kept short so that the stun is still running when it is read.
    return check(e && e->stun > 0.0f, "no se desordenaron");
}

Result drumHastesNeighbours(const RunnerData& d) {
    const auto skeleton = typeCopy(d.enemyTypes, "esqueleto", {});
    const auto drummer = typeCopy(d.enemyTypes, "tamborilero", {kVelocidad, kVision});
    if (!skeleton || !drummer) return missingFoe(skeleton ? "tamborilero" : "esqueleto");
    World w(kLongFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    // The skeletons stand 3 and 13 tiles from the drummer, at indices 0 and 2. The far one is the
    // control: without it, a drum that hurried the entire room would pass.
    w.room.addEnemy("esqueleto", *skeleton, 12, 1);
    w.room.addEnemy("tamborilero", *drummer, 15, 1);
    w.room.addEnemy("esqueleto", *skeleton, 28, 1);
    w.step(kNone, 2);
    const Enemy* nearOne = listedEnemy(w, 0);
    const Enemy* farOne = listedEnemy(w, 2);
    const bool nearHasted = nearOne && nearOne->hasted;
    return check(nearHasted && farOne && !farOne->hasted,
                 nearHasted ? "se aceleró uno lejano" : "el de al lado no se aceleró");
}

Result elitesRebuildTwice(const RunnerData& d) {
    FoeWorld f(d, "esqueleto_elite", {kDanioContacto, kVelocidad, kVision, kCarga, kDanioGolpe}, kLongFloor, 15, 1);
    if (!f.ok()) return missingFoe("esqueleto_elite");
    World& w = f.w();
    int rebuilds = 0;
    // Three deaths for two expected rebuilds: the first two rounds add one each, and the third
    // must add none. With just two rounds, an elite that rebuilt forever would give the same
    // count.
    for (int round = 0; round < 3; ++round) {
        if (w.room.enemies.empty()) break;
        hitOf(w.room.enemies[0], 1000);
        // The wait covers the rebuilding time and 1.5 seconds more, so that a slow start does not
        // count as a failure to rise.
        w.step(kNone, framesIn(1.5f + f.type->rearmar));
        const Enemy* e = f.foe();
        if (e && !e->dead && e->hp > 0.0f) ++rebuilds;
    }
    // The data must say two as well, so changing rearmes in the type calls for a change in this
    // case and its title.
    return check(rebuilds == 2 && f.type->rearmes == 2.0f, "se rearmó " + num(rebuilds) + " veces");
}

// --------------------------------------------------------------- the garden

Result mossGolemSendsWaves(const RunnerData& d) {
    const auto golem = typeCopy(d.enemyTypes, "golem_musgo", {kDanioContacto, kDanioGolpe});
    // The blow and contact do no damage here, so Aren can stand three tiles away while the golem
    // pounds the ground.
    if (!golem) return missingFoe("golem_musgo");
    World w({"..............................", "..............................", ".@............................",
             "##############################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.player.spawnAt(10, 2);
    w.room.addEnemy("golem_musgo", *golem, 13, 2);
    bool shook = false;
    int waves = 0;
    stepUntil(w, 480, [&] {
        // The waves are recounted from the list on each frame and not added up. Both must
        // therefore be in flight at the same time, as they are when one blow sends them to
        // opposite sides.
        waves = static_cast<int>(std::count_if(w.room.spits.begin(), w.room.spits.end(),
                                               [](const Spit& s) { return s.sprite == "onda"; }));
        if (!shook && w.room.shakeSeconds > 0.0f) {
            shook = true;
            // The shaking is noted once and then cleared, so the flag rests on the first tremor
            // and not on what remains of it.
            w.room.shakeSeconds = 0;
            w.room.shakeStrength = 0;
        }
        return waves >= 2;
    });
    // Ending with more than two waves fails as well, and the message gives the number seen.
    if (waves == 2) return check(shook, "el suelo no tembló");
    return check(false, "mandó " + num(waves) + " ondas");
}

Result vineDropsAndJumpFrees(const RunnerData& d) {
    const std::string air(30, '.');
    const auto vine = typeCopy(d.enemyTypes, "enredadera", {});
    if (!vine) return missingFoe("enredadera");
    World w({std::string(30, '#'), air, air, air, ".@............................", std::string(30, '#')},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.player.spawnAt(10, 4);
    w.room.addEnemy("enredadera", *vine, 10, 1);
    // Looks the vine up again on each call, so it holds no pointer across steps; a vine that has
    // left the list counts as not attached.
    const auto attached = [&] { return listedEnemy(w, 0) && listedEnemy(w, 0)->latched; };
    const bool caught = stepUntil(w, 180, attached);
    w.step(kNone, 2);
    // The slowing is read before the jump, since shaking off the vine could also end it.
    const float slow = statusSecondsLeft(w.player, Status::Slow);
    w.step(keys({Action::Jump}), 1);
    w.step(kNone, 5);
    if (!caught) return check(false, "no atrapó a Aren");
    if (slow <= 0.0f) return check(false, "no lo frenó");
    return check(!attached(), "el salto no se la quitó");
}

Result devourerDrainsEnergy(const RunnerData& d) {
    const auto type = typeCopy(d.enemyTypes, "slime_devorador", {});
    if (!type) return missingFoe("slime_devorador");
    World w(kLongFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.player.spawnAt(10, 1);
    w.step(kNone, 5);
    // The energy is read after 5 quiet frames and before the slime exists, so the level it is
    // compared with owes nothing to the slime.
    const int start = w.player.energy;
    w.room.addEnemy("slime_devorador", *type, 13, 1);
    stepUntil(w, 300, [&] { return w.player.energy < start; });
    const int end = std::max(w.player.energy, 0);
    // With no energy at the start there is nothing to take and the case fails, with a message that
    // names that cause instead of blaming the slime.
    return check(start > end, start <= 0 ? "Aren no tenía energía" : "no le quitó energía");
}

// The skeletons of the vein case: 50 health, standing still.
EnemyType veinSkeleton(const EnemyType& skeleton) {
    EnemyType copy = skeleton;
    // With 50 health a cut of 20 leaves 30: the skeleton stands, and there are 20 points for the
    // healing to give back. The copy leaves the shared type as it was.
    copy.vida = 50;
    copy.velocidad = 0;
    copy.vision = 0;
    copy.carga = 0;
    copy.danio_golpe = 0;
    return copy;
}

// The skeleton of the list nearest to (smallest) or farthest from the left.
Enemy* skeletonAtEnd(World& w, bool farthest) {
    Enemy* pick = nullptr;
    for (Enemy& e : w.room.enemies) {
        // The vein shares this list, so it is skipped by id. Searching by position spares the
        // caller from tracking indices; the pointer is good until the next step.
        if (e.id != "esqueleto") continue;
        if (!pick || (farthest ? e.box.x > pick->box.x : e.box.x < pick->box.x)) pick = &e;
    }
    return pick;
}

// A missing skeleton reads as 0, which can never look like a gain over an earlier reading.
float healthOf(const Enemy* e) {
    return e ? e->hp : 0.0f;
}

Result veinsAndSapHeal(const RunnerData& d) {
    const auto skeletonType = typeCopy(d.enemyTypes, "esqueleto", {});
    const auto veinType = typeCopy(d.enemyTypes, "vena", {});
    if (!skeletonType || !veinType) return missingFoe(skeletonType ? "vena" : "esqueleto");
    const EnemyType skeleton = veinSkeleton(*skeletonType);

    World w(kWideFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    // The vein stands two tiles from the first skeleton and twenty from the second, so the range
    // of its healing is tested along with the healing.
    w.room.addEnemy("esqueleto", skeleton, 12, 1);
    w.room.addEnemy("vena", *veinType, 14, 1);
    w.room.addEnemy("esqueleto", skeleton, 34, 1);
    w.step(kNone, 5);
    hitWith(skeletonAtEnd(w, false), 20, DamageType::Slash);
    hitWith(skeletonAtEnd(w, true), 20, DamageType::Slash);
    const float nearA = healthOf(skeletonAtEnd(w, false));
    const float farA = healthOf(skeletonAtEnd(w, true));
    // In 60 frames the near one must gain more than 1 point, while the far one must stay exactly
    // at its reading after the cut.
    w.step(kNone, 60);
    const float nearB = healthOf(skeletonAtEnd(w, false));
    const float farB = healthOf(skeletonAtEnd(w, true));
    for (Enemy& e : w.room.enemies) {
        if (e.id == "vena") hitOf(e, 1000);
    }
    // A first stretch of 60 frames lets whatever was under way when the vein was cut run out. The
    // health must then stay the same over a second stretch of equal length.
    w.step(kNone, 60);
    const float nearC = healthOf(skeletonAtEnd(w, false));
    w.step(kNone, 60);
    const float nearD = healthOf(skeletonAtEnd(w, false));

    // The sap fills columns 5 to 7 of the floor, and the skeleton stands on the middle one. This
    // world has no vein, so a gain here can come from the sap alone.
    World sap({"..............", ".@............", "#####sss######", "##############"}, d.playerTuning,
              d.combatTuning, &d.enemyTypes);
    sap.room.addEnemy("esqueleto", skeleton, 6, 1);
    sap.step(kNone, 30);
    hitWith(listedEnemy(sap, 0), 20, DamageType::Slash);
    const float sapA = healthOf(listedEnemy(sap, 0));
    sap.step(kNone, 60);
    const float sapB = healthOf(listedEnemy(sap, 0));

    if (!(nearB > nearA + 1.0f)) return check(false, "la vena no curó al de al lado");
    if (farB != farA) return check(false, "curó a uno lejano");
    if (nearD != nearC) return check(false, "cortada, siguió curando");
    return check(sapB > sapA + 1.0f, "la savia no curó al que la tocaba");
}

// --------------------------------------------------------------- the prison

struct HookTrial {
    // Stays set once a hook has been seen in flight, even if the hook is gone later.
    bool thrown = false;
    // The farthest Aren was drawn to the right of his starting point, in pixels. It cannot be
    // negative, because the maximum begins at the start itself.
    float pull = 0;
};

HookTrial hookTrial(const RunnerData& d, const EnemyType& jailer, bool shield) {
    World w(kLongFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("carcelero", jailer, 20, 1);
    // Blocking needs something to block with, so the shield goes into the inventory before any key
    // is pressed.
    if (shield) w.player.inventory.addKeyItem("rodela");
    w.player.spawnAt(14, 1);
    // Left and then Right leaves Aren facing the jailer, six tiles to his right, so a raised
    // shield is turned toward the hook. The starting point is measured afterwards, so these small
    // steps do not count as pull.
    w.step(keys({Action::Left}), 2);
    w.step(keys({Action::Right}), 2);
    const float start = w.player.centerX();
    HookTrial trial;
    float farthest = start;
    const Keys held = shield ? keys({Action::Block}) : kNone;
    for (int i = 0; i < 240; ++i) {
        w.step(held, 1);
        trial.thrown = trial.thrown || std::any_of(w.room.spits.begin(), w.room.spits.end(), [](const Spit& s) {
                           return s.sprite == "garfio_hierro" && s.owner >= 0;
                       });
        // The maximum is kept instead of the final position, so a pull still shows if Aren is
        // moved back later.
        farthest = std::max(farthest, w.player.centerX());
    }
    trial.pull = farthest - start;
    return trial;
}

Result jailerHookPullsUnlessShielded(const RunnerData& d) {
    const auto jailer = typeCopy(d.enemyTypes, "carcelero", {kDanioContacto, kVelocidad, kCarga, kDanioGolpe});
    if (!jailer) return missingFoe("carcelero");
    // Each trial builds its own world, so nothing from the bare run carries over into the shielded
    // one.
    const HookTrial bare = hookTrial(d, *jailer, false);
    const HookTrial shielded = hookTrial(d, *jailer, true);
    if (!bare.thrown) return check(false, "no lanzó el garfio");
    if (bare.pull <= 12.0f) return check(false, "el garfio no tiró de Aren");
    // The hook must have been thrown in the shielded trial too; otherwise a jailer that did
    // nothing would look like a good block. Up to 4 px of movement is tolerated, against the 12 px
    // that a real pull must exceed.
    return check(shielded.thrown && shielded.pull < 4.0f, "con la Rodela de frente, tiró igual");
}

Result prisonerSweepsLow(const RunnerData& d) {
    FoeWorld f(d, "preso", {kDanioContacto, kVelocidad, kCarga, kDanioGolpe}, kLongFloor, 12, 1);
    if (!f.ok()) return missingFoe("preso");
    World& w = f.w();
    w.player.spawnAt(13, 1);
    bool warned = false;
    Box strike;
    const bool swept = stepUntil(w, 240, [&] {
        warned = warned || f.anim() == "preparar";
        // attackBox fills the box it is given and reports whether a strike is active. The wait
        // ends on the first active frame, and strike is read only after that succeeded.
        return f.foe() && f.foe()->attackBox(strike);
    });
    if (!swept) return check(false, warned ? "el barrido no va a ras de suelo" : "no alzó la bola antes");
    if (!warned) return check(false, "no alzó la bola antes");
    // The foe was present in the last frame of the wait and no step has followed, so it can be
    // dereferenced.
    const Enemy& e = *f.foe();
    // The top of the sweep must lie within the lowest 10 px of the body. With feet on the floor at
    // y=32, that means y=22 or below.
    if (strike.y < e.box.y + e.box.h - 10.0f) return check(false, "el barrido no va a ras de suelo");
    // The box has to stick out past both edges of the body, so jumping to the prisoner's other
    // side is no escape from it.
    return check(strike.x < e.box.x && strike.x + strike.w > e.box.x + e.box.w, "no barre a los dos lados");
}

Result bloatedBurstsInAcid(const RunnerData& d) {
    const auto type = typeCopy(d.enemyTypes, "zombi_hinchado", {kDanioContacto});
    if (!type) return missingFoe("zombi_hinchado");
    World near(kLongFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    near.room.addEnemy("zombi_hinchado", *type, 14, 1);
    near.player.spawnAt(10, 1);
    bool swelled = false;
    stepUntil(near, 360, [&] {
        // Swelling is recorded before the cloud is looked for, because the zombie may be gone by
        // the frame in which it bursts.
        swelled = swelled || animOf(near, 0) == "hincharse";
        return !near.room.clouds.empty();
    });
    const bool acid = !near.room.clouds.empty() && near.room.clouds.front().status == Status::Acid;

    World far(kLongFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    far.room.addEnemy("zombi_hinchado", *type, 20, 1);
    // Eighteen tiles away, Aren cannot be what sets it off; the burst has to follow from the death
    // alone.
    far.player.spawnAt(2, 1);
    far.step(kNone, 5);
    hitWith(listedEnemy(far, 0), 1000, DamageType::Arrow);
    far.step(kNone, 30);

    if (!swelled) return check(false, "no se hinchó antes");
    if (!acid) return check(false, "no reventó en ácido");
    return check(!far.room.clouds.empty(), "muerto de lejos, no reventó");
}

// ---------------------------------------------------------- the bell tower

Result constructsSleepUntilBell(const RunnerData& d) {
    const auto watchman = typeCopy(d.enemyTypes, "vigia", {});
    if (!watchman) return missingFoe("vigia");
    World w(kWideFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    // The bell flag is set before the foes are placed and the room is entered, so that it already
    // holds when they come in.
    w.level.campana = true;
    placeFoesAndEnter(w, "esqueleto", {{8, 1}, {20, 1}, {32, 1}});
    w.player.spawnAt(2, 1);
    w.step(kNone, 60);
    const auto& enemies = w.room.enemies;
    // An empty list is ruled out first, because all_of is true for no elements. A drift of up to
    // half a pixel from the home position still counts as standing still.
    const bool still = !enemies.empty() && std::all_of(enemies.begin(), enemies.end(), [](const Enemy& e) {
        return e.dormant && std::fabs(e.box.x - e.homeX) < 0.5f;
    });
    Enemy* third = listedEnemy(w, 2);
    hitWith(third, 1, DamageType::Slash);
    // Read without a step in between: the hit itself must wake the statue. A missing third foe
    // counts as a failure.
    const bool hitStillAsleep = third == nullptr || third->dormant;
    // Aren goes to the tile beside the first statue. The second, at column 20, is neither struck
    // nor approached, so it is the one that shows the bell at work.
    w.player.spawnAt(7, 1);
    w.step(kNone, 10);
    const bool firstStillAsleep = listedEnemy(w, 0) == nullptr || listedEnemy(w, 0)->dormant;
    // The watchman joins the list just before the bell is rung with it. Adding to a list can move
    // its elements, so the pointers taken earlier are not used beyond this point.
    w.room.ringBell(w.room.addEnemy("vigia", *watchman, 38, 1));
    const bool allAwake =
        std::none_of(enemies.begin(), enemies.end(), [](const Enemy& e) { return e.dormant; });
    if (!still) return check(false, "no dormían quietos");
    if (hitStillAsleep) return check(false, "un golpe no despertó al estatua");
    if (firstStillAsleep) return check(false, "Aren encima no lo despertó");
    // Since enemies refers to the live list, this also covers the watchman. Exactly one ring must
    // have been counted.
    return check(allAwake && w.room.bellRings == 1, "la campana no despertó a todos");
}

struct WatchTrial {
    bool warned = false;
    int rings = 0;
};

WatchTrial watchTrial(const RunnerData& d, const EnemyType& watchman, bool behind, bool kill) {
    World w(kWideFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("vigia", watchman, 20, 1);
    // Both places are six tiles from the watchman, so the two trials differ in side and not in
    // distance. It looks to the left at first, which makes column 26 its back.
    w.player.spawnAt(behind ? 26 : 14, 1);
    w.step(kNone, 2);
    WatchTrial trial;
    // Stops at the first ring. A trial that should stay silent runs for the full 180 frames.
    for (int i = 0; i < 180 && w.room.bellRings == 0; ++i) {
        w.step(kNone, 1);
        trial.warned = trial.warned || animOf(w, 0) == "tocar";
        Enemy* e = listedEnemy(w, 0);
        // The arrow falls on the same frame the warning is first seen, before the bell can follow
        // from it. The test for dead avoids striking a fallen watchman again.
        if (kill && trial.warned && e && !e->dead) hitWith(e, 1000, DamageType::Arrow);
    }
    trial.rings = w.room.bellRings;
    return trial;
}

Result watchmanRingsOnlyWhenSeeing(const RunnerData& d) {
    auto watchman = typeCopy(d.enemyTypes, "vigia", {kDanioContacto, kVelocidad});
    if (!watchman) return missingFoe("vigia");
    watchman->espera = 100;
    const WatchTrial front = watchTrial(d, *watchman, false, false);
    const WatchTrial back = watchTrial(d, *watchman, true, false);
    const WatchTrial killed = watchTrial(d, *watchman, false, true);
    if (!front.warned || front.rings != 1) return check(false, "viendo a Aren no tocó la campana");
    // The killed trial must have shown the warning. Without it the silence would say nothing about
    // whether death cancels the ring.
    return check(!back.warned && killed.warned && back.rings == 0 && killed.rings == 0,
                 back.rings != 0 ? "vio a Aren a su espalda" : "muerto durante el aviso, sonó igual");
}

Result guardsRiseBesideAren(const RunnerData& d) {
    const std::string air(40, '.');
    World w({air, air, air, air, air, std::string(40, '='), air, ".@......................................",
             std::string(40, '#')},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    // As with the bell, the level is set up before the guards enter it.
    w.level.guardia = 3;
    placeFoesAndEnter(w, "esqueleto", {{12, 7}, {30, 7}});
    // Aren stands on the platform, three columns left of the first guard and three rows above it.
    // Later he is again three columns from the second guard, but on its own row, so height is what
    // separates the two trials.
    w.player.spawnAt(9, 4);
    w.step(kNone, 30);
    const bool firstAsleep = listedEnemy(w, 0) && listedEnemy(w, 0)->dormant;
    // The first guard's state has been stored by now, so walking the lower road cannot change that
    // verdict.
    w.player.spawnAt(27, 7);
    w.step(kNone, 10);
    const bool secondAwake = listedEnemy(w, 1) && !listedEnemy(w, 1)->dormant;
    return check(firstAsleep && secondAwake,
                 firstAsleep ? "a su lado no se levantó" : "lo despertó pasando por arriba");
}

// The numbers are in rising order with gaps, as from 160 to 172, and serve as labels and not as
// indices. The titles state the behaviour expected of each foe, so a changed rule needs its row
// changed along with its function.
const Case kCases[] = {
    {158, "acorazado: cada golpe contundente le arranca una pieza; con armadura, el corte apenas le hace nada",
     armouredLosesPieces},
    {159, "herrero: de lejos lanza hierros al rojo; de cerca levanta el martillo", smithThrowsThenRaisesHammer},
    {160, "polilla de ceniza: revolotea sobre Aren y lo ciega con su ceniza", mothBlindsAren},
    {172, "sanguijuela: en el agua se pega a Aren y le chupa la vida; un salto se la sacude",
     leechLatchesAndJumpShakesOff},
    {173, "anguila ciega: acecha sin dejarse tocar y salta al oír pasos en la orilla", eelLeapsAtFootsteps},
    {174, "ahogado: agarra desde el fondo a quien nada encima", drownedGrabsFromBelow},
    {181, "araña: si Aren pasa por debajo baja por su hilo y su mordisco envenena; de lejos escupe telaraña",
     spiderDropsAndSpits},
    {182, "huevo: eclosiona cuando Aren se acerca y salen sus crías (el huevo no suelta XP)", eggHatchesNearAren},
    {183, "gusano: bajo tierra no se le puede golpear; asoma bajo Aren, muerde hacia arriba y fuera se le hiere",
     wormPeeksAndBites},
    {184, "escarabajo: de frente para los golpes; uno contundente lo voltea y patas arriba se le hiere",
     beetleBlocksFrontAndFlips},
    {192, "escriba: si ve a Aren toca la campanilla y los de su sala lo persiguen", scribeRaisesAlarm},
    {201, "lancero: baja la lanza y carga recto sin poder girar", lancerChargesStraight},
    {202, "portaestandarte: los de su alrededor no retroceden; si cae, se desordenan", standardSteadiesUntilItFalls},
    {203, "tamborilero: su tambor acelera a los de alrededor", drumHastesNeighbours},
    {204, "élites: se rearman dos veces", elitesRebuildTwice},
    {207, "gólem de musgo: al golpear el suelo manda una onda a cada lado y la sala tiembla", mossGolemSendsWaves},
    {208, "enredadera: cae del techo sobre Aren, se le enrosca (lo frena) y un salto se la quita",
     vineDropsAndJumpFrees},
    {209, "slime devorador: al tocar a Aren le quita energía", devourerDrainsEnergy},
    {210, "venas: curan a los de alrededor hasta que se cortan; la savia cura a los que la tocan", veinsAndSapHeal},
    {220,
     "carcelero: de lejos lanza el garfio y, si engancha, tira de Aren hacia él; la Rodela de frente lo para",
     jailerHookPullsUnlessShielded},
    {221, "preso: alza la bola (el aviso) y barre el suelo bajo, a los dos lados de su cuerpo", prisonerSweepsLow},
    {222, "zombi hinchado: junto a Aren se hincha y revienta en ácido; muerto de lejos, revienta igual",
     bloatedBurstsInAcid},
    {230, "campana: los constructos duermen de pie; un golpe o Aren encima despierta a uno, y la campana a todos",
     constructsSleepUntilBell},
    {231,
     "vigía: solo ve hacia donde mira; si ve a Aren, toca la campanilla (el aviso) y suena; si cae antes, no",
     watchmanRingsOnlyWhenSeeing},
    {239,
     "calzada: los guardianes de pie se levantan cuando Aren pasa a su lado (cabecera guardia); por arriba, no",
     guardsRiseBesideAren},
};

} // namespace

// Hands out a view of the static table. The table is private to its own namespace, so this
// function is the way for other code to reach these cases.
std::span<const Case> enemyCasesLaterZones() {
    return kCases;
}

} // namespace velmor::selftest
