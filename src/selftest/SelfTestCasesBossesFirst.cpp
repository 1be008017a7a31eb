// Bosses of the first zones and the rooms built around them: the spore
// queen and her mycelium, the colossus, the amalgam, the master armourer,
// the ferryman and the weaver.
#include "app/GameScene.h"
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

const Keys kNone{};

// The number matches the row on which the cases stand their ground foes: 4 in this arena, 5 in the
// tall one. The player starts at column 1, marked by the @.
const Rows kSmallArena = openArena(4, ".@............................");
const Rows kTallArena = openArena(5, ".@............................");

// The enemy a world's case added first, looked up again after frames.
Enemy& first(World& w) {
    // Fetched by index at each use because a frame may add enemies and move the list's storage,
    // which would leave a reference kept across frames dangling.
    return enemyOrStandIn(w.room, 0);
}

// ------------------------------------------------------------ the queen

Result queenOpensAndSpreads(const RunnerData& d) {
    const auto type = typeCopy(d.enemyTypes, "reina_esporal", {});
    if (!type) return missingFoe("reina_esporal");
    World w(kSmallArena, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("reina_esporal", *type, 16, 4);
    w.step(kNone, 5);
    const float before = first(w).hp;
    // She starts closed, so this hit must leave her health exactly as it was.
    hitOf(first(w), 5);
    const float closed = first(w).hp;
    bool opened = false;
    // Allows up to 480 frames, 8 seconds, and stops on the very frame she opens, so the next hit
    // lands before she can close again.
    for (int i = 0; i < 480 && !opened; ++i) {
        w.step(kNone, 1);
        opened = first(w).anim() == "abierta";
    }
    // Taking 0.6 of the maximum from a full bar leaves 0.4. The check below asks for less than
    // half, so a hit that was only partly absorbed fails as well.
    hitOf(first(w), 0.6f * first(w).maxHp);
    const float hurt = first(w).hp;
    const float maxHp = first(w).maxHp;
    bool zombie = false;
    for (int i = 0; i < 600; ++i) {
        w.step(kNone, 1);
        // The flag stays set once a living zombie has been seen, so one that dies before the 600
        // frames are over still counts.
        for (const Enemy& e : w.room.enemies) zombie = zombie || (!e.dead && e.id == "zombi_micotico");
    }
    // The checks follow the order of events, so the message names the first step that went wrong
    // and not one of its consequences.
    if (closed != before) return {false, "cerrada recibió daño"};
    if (!opened) return {false, "no se abrió"};
    if (!(hurt < before && hurt < maxHp * 0.5f)) return {false, "abierta no recibió daño"};
    if (!zombie) return {false, "no invocó zombis"};
    return {w.room.mycelium.size() > 2, "no extendió el micelio"};
}

Result myceliumSlows(const RunnerData& d) {
    auto type = typeCopy(d.enemyTypes, "reina_esporal", {kDanioContacto, &EnemyType::invocar_max});
    if (!type) return missingFoe("reina_esporal");
    // This changes a copy; the shared enemy table that other cases read keeps its values.
    type->esporas_cada = 1000;
    World w(kSmallArena, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("reina_esporal", *type, 20, 4);
    w.step(kNone, 5);
    hitOf(first(w), 0);
    // Waits until she is open, because a closed queen would shrug off the hit that follows.
    for (int i = 0; i < 480 && first(w).anim() != "abierta"; ++i) w.step(kNone, 1);
    // Leaves her at 0.45 of her health, under the half at which the spreading is expected.
    hitOf(first(w), 0.55f * first(w).maxHp);
    // Goes on until there are at least 12 cells or 1500 frames, 25 seconds, have passed.
    for (int i = 0; i < 1500 && w.room.mycelium.size() <= 11; ++i) w.step(kNone, 1);
    // Starts beyond the arena's columns so that any cell replaces it. Cells at 15, 18 and 22 give
    // 15, and the player is put on that leftmost one.
    int column = 1000;
    for (const MyceliumCell& cell : w.room.mycelium) column = std::min(column, static_cast<int>(cell.x));
    w.player.spawnAt(column, 4);
    w.step(kNone, 3);
    // The cell count in the message tells a queen that never spread from mycelium that did not
    // slow.
    return {w.player.statusTime[static_cast<std::size_t>(Status::Slow)] > 0,
            "no lo ralentizó (" + std::to_string(w.room.mycelium.size()) + " celdas)"};
}

Result defeatedQueenRoom(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const GameContent& content = d.realContent;
    GameScene scene;
    Input input;
    scene.setContent(&content);
    scene.startAt("3-4", "control_reina");
    // Each round strikes the living members of the boss group and then runs one scene frame, so
    // the scene can react to the deaths and anything that appears is struck in the next round.
    for (int round = 0; round < 12; ++round) {
        for (std::size_t i = 0; i < scene.room.enemies.size(); ++i) {
            if (scene.room.enemies[i].dead || scene.room.enemies[i].type.jefe != "reina_esporal") continue;
            // Her armour would absorb the blow, so the room runs for up to 480 frames until it
            // drops. She is looked up by index each time because these updates can change the
            // enemy list.
            for (int f = 0; f < 480 && enemyOrStandIn(scene.room, i).armored(); ++f) scene.room.update(kFrame, input);
            hitOf(enemyOrStandIn(scene.room, i), 1000);
        }
        gameFrames(scene, input, kNone, 1);
    }
    const Level* level = content.findLevel("3-4");
    // Null when the level is unknown or has no cauldron; the uses below depend on that.
    const Cauldron* cauldron = level && !level->cauldrons.empty() ? &level->cauldrons.front() : nullptr;
    const bool cauldronShows = cauldron && scene.room.cauldronVisible(*cauldron);
    bool chestShows = false;
    for (const ChestState& chest : scene.room.chests) {
        if (chest.chest.boss != "reina_esporal") continue;
        chestShows = scene.room.chestVisible(chest);
        break;
    }
    gameFrames(scene, input, kNone, 30);
    if (cauldron) scene.teleport(cauldron->x, cauldron->y);
    // Hurts the player first, since a rest at full health would prove nothing.
    scene.room.player.hazardDamage(3, content.combatTuning);
    gameFrames(scene, input, kNone, 1);
    // Up is held for a single frame between two idle ones, so it reads as a fresh press. It should
    // open the cauldron's overlay, where Sword then chooses the rest.
    gameFrames(scene, input, keys({Action::Up}), 1);
    gameFrames(scene, input, kNone, 1);
    const bool overlayOpen = scene.cauldronOpen;
    gameFrames(scene, input, keys({Action::Sword}), 1);
    // One second for the rest to finish before health is compared.
    gameFrames(scene, input, kNone, 60);
    const bool rested = overlayOpen && scene.room.player.health == scene.room.player.maxHealth();
    // Has to come after the rest, because the rest is what sets the level and spawn compared
    // below.
    const SaveData save = scene.snapshot();
    if (!cauldronShows) return {false, "no apareció el caldero"};
    if (!chestShows) return {false, "no apareció el cofre"};
    if (!rested) return {false, "descansar no curó"};
    // The cauldron cannot be null here: a null one leaves cauldronShows false, which has already
    // returned. The comparison reads the rest spot from the snapshot; no death is played.
    return {save.restLevel == "3-4" && save.restSpawn == cauldron->name, "no recuerda el caldero"};
}

// --------------------------------------------------------- the colossus

Result colossusSleepsUntilFlail(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    RealRoom r(d.realContent, "4-5", "entrada");
    r.player.restoreStats(d.realContent.combatTuning);
    // Read before the chest is opened. Without it, a door that was sealed from the start would
    // look like one closed by the awakening.
    const bool asleep = !firstDoorSealed(r.room) && !r.room.bossBar();
    if (!openChestWaking(r, "")) return {false, "no está el cofre del mangual"};
    // All three have to hold at once: the door sealed, the boss bar showing and the flail in the
    // inventory.
    const bool fights = firstDoorSealed(r.room) && r.room.bossBar() && r.player.inventory.hasWeapon("mangual");
    if (!asleep) return {false, "la puerta ya estaba cerrada"};
    return {fights, "no despertó o no cerró la puerta"};
}

Result colossusStaysAwake(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const GameContent& content = d.realContent;
    const Level* level = content.findLevel("4-5");
    // The search does not stop at a match, so the last chest that wakes something is used.
    const Chest* chest = nullptr;
    if (level) {
        for (const Chest& c : level->chests) {
            if (!c.wakes.empty()) chest = &c;
        }
    }
    if (!chest) return {false, "no está el cofre del mangual"};
    WorldMemory memory;
    // Marks the chest as already taken, as after a death that followed the pickup. The key is
    // level, column and row: a chest at 12, 7 gives "4-5:12:7".
    memory.chests.insert("4-5:" + std::to_string(chest->x) + ":" + std::to_string(chest->y));
    Input input;
    input.simulate(toArray(kNone));
    // With the chest taken and the boss not yet beaten, entering must find him awake and the door
    // sealed.
    Room first;
    first.enter(content, *level, "entrada", memory);
    first.player.restoreStats(content.combatTuning);
    first.update(kFrame, input);
    const bool awake = first.bossAwake("coloso") && first.bossBar() && firstDoorSealed(first);
    // Recorded before the second room is entered, since the memory is what tells a room that the
    // boss is beaten. A new Room is used because the first still holds him alive.
    memory.bosses.insert("coloso");
    Room second;
    second.enter(content, *level, "entrada", memory);
    second.player.restoreStats(content.combatTuning);
    second.update(kFrame, input);
    const bool freed = !second.bossBar() && !firstDoorSealed(second);
    if (!awake) return {false, "el Coloso se volvió a dormir"};
    return {freed, "vencido, la puerta sigue cerrada"};
}

Result colossusPiecesHeal(const RunnerData& d) {
    const auto type = typeCopy(d.enemyTypes, "coloso", {kVelocidad, kDanioContacto, kDanioGolpe});
    if (!type) return missingFoe("coloso");
    World w(openArena(5, ".@...................................."), d.playerTuning, d.combatTuning, &d.enemyTypes);
    // Woken by hand, as this arena has no chest to do it. He starts 29 columns from the player.
    w.room.addEnemy("coloso", *type, 30, 5).awake = true;
    w.step(kNone, 1);
    // A hit of exactly pieza is the amount expected to knock one piece loose.
    hitOf(first(w), type->pieza);
    const float rightAfter = first(w).hp;
    const bool deadAfter = first(w).dead;
    w.step(kNone, 1);
    bool piece = false;
    // Pieces are recognised by their behaviour, not by an id.
    for (const Enemy& e : w.room.enemies) piece = piece || e.type.comportamiento == EnemyBehavior::Bones;
    const float afterFrame = first(w).hp;
    // Nothing strikes him during these 6 seconds, so a higher health afterwards can only come from
    // healing.
    w.step(kNone, 360);
    const float later = first(w).hp;
    // One hit more than the whole part of his energy: 3.7 gives 3 + 1 = 4. A negative energy gives
    // no hits.
    const int hits = type->energia >= 0 ? static_cast<int>(type->energia) + 1 : 0;
    for (int i = 0; i < hits; ++i) {
        hitOf(first(w), type->pieza);
        // A frame after each hit lets the room deal with that loss before the next one.
        w.step(kNone, 1);
    }
    if (!piece) {
        return {false, "no soltó un pedazo (" + std::to_string(w.room.enemies.size()) + " enemigos, vida " +
                           fmt(afterFrame) + ", justo tras el golpe " + fmt(rightAfter) +
                           (deadAfter ? ", muerto" : "") + ")"};
    }
    if (!(later > afterFrame)) return {false, "el pedazo no lo curó"};
    // Looked up after the last frame, so the reference is current. He must still be the colossus,
    // with his energy used up.
    const Enemy& colossus = first(w);
    return {colossus.type.comportamiento == EnemyBehavior::Colossus && colossus.energy <= 0,
            "la llama no quedó expuesta"};
}

// ---------------------------------------------------------- the amalgam

Result amalgamWarnsThenLeaps(const RunnerData& d) {
    const auto type = typeCopy(d.enemyTypes, "amalgama", {});
    if (!type) return missingFoe("amalgama");
    World w(kTallArena, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("amalgama", *type, 25, 5);
    // With the player 24 columns away, one second must pass without waking it.
    w.step(kNone, 60);
    const bool asleep = !first(w).awake && first(w).grounded;
    // Eight columns away, near enough to be noticed, and to its left, which fixes the direction
    // the leap must take.
    w.player.spawnAt(17, 5);
    const float start = first(w).centerX();
    bool crouched = false;
    bool jumped = false;
    for (int i = 0; i < 240 && !jumped; ++i) {
        w.step(kNone, 1);
        // Remembered across frames, because the crouch may be over by the time it leaves the
        // ground.
        crouched = crouched || first(w).anim() == "preparar";
        jumped = !first(w).grounded;
    }
    w.step(kNone, 60);
    const float end = first(w).centerX();
    if (!asleep) return {false, "ya estaba despierta"};
    if (!jumped) return {false, "no saltó"};
    if (!crouched) return {false, "saltó sin avisar"};
    // It must end more than 8 units to the left, so a hop on the spot fails: from 400 it has to
    // finish below 392.
    return {end < start - 8, "no saltó hacia Aren"};
}

// One landing of the amalgam beside the player; whether it hurt.
bool landingHurts(const RunnerData& d, const EnemyType& type, bool jumping) {
    World w(openArena(5, ".............@................"), d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("amalgama", type, 15, 5);
    w.step(kNone, 5);
    // Waits up to 4 seconds for the take-off; the next loop follows the flight. Both are bounded,
    // so a foe that never jumps or never lands cannot hang the run.
    for (int i = 0; i < 240 && first(w).grounded; ++i) w.step(kNone, 1);
    for (int i = 0; i < kMaxCaseFrames && !first(w).grounded; ++i) {
        const Box& box = first(w).box;
        // y grows downwards, so this presses Jump once the foe's lower edge passes 84: a box at y
        // 70 with height 20 reaches 90 and triggers it. Jumping near the landing keeps the player
        // airborne when it hits.
        w.step(jumping && box.y + box.h > 84 ? keys({Action::Jump}) : kNone, 1);
    }
    // Two more frames give the landing time to do its damage before health is read.
    w.step(kNone, 2);
    return w.player.health < d.maxHealth;
}

Result amalgamLandingHitsGround(const RunnerData& d) {
    const auto type = typeCopy(d.enemyTypes, "amalgama", {kVelocidad, kDanioContacto});
    if (!type) return missingFoe("amalgama");
    // Both runs use the same type and arena and differ only in the jump, so the second result can
    // be put down to being in the air. The grounded run comes first: if it did no harm, the other
    // would prove nothing.
    if (!landingHurts(d, *type, false)) return {false, "la onda no hizo daño en el suelo"};
    return {!landingHurts(d, *type, true), "la onda alcanzó a Aren en el aire"};
}

// Adds up the group, so healing shows whichever member receives it; the dead are left out.
float livingHealth(const Room& room) {
    float sum = 0;
    for (const Enemy& e : room.enemies) {
        if (!e.dead) sum += e.hp;
    }
    return sum;
}

Result amalgamSplits(const RunnerData& d) {
    const auto type = typeCopy(d.enemyTypes, "amalgama", {});
    const auto red = typeCopy(d.enemyTypes, "amalgama_roja", {});
    // Names the type that is absent. When both are, the message names the amalgam.
    if (!type || !red) return missingFoe(type ? "amalgama_roja" : "amalgama");
    World w(kTallArena, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("amalgama", *type, 20, 5);
    // Enough to kill it outright; the frame that follows lets the fragments appear.
    hitOf(first(w), 1000);
    w.step(kNone, 1);
    int count = 0;
    for (Enemy& e : w.room.enemies) {
        // The fragments carry the same boss group as the whole, so the dead original has to be
        // skipped to reach a count of four.
        if (e.dead || e.type.jefe != "amalgama") continue;
        ++count;
    }
    for (Enemy& e : w.room.enemies) {
        // Wounds the others so that the red one has something to heal; at full health the sum
        // could not rise.
        if (!e.dead && e.id != "amalgama_roja") hitOf(e, 3);
    }
    const float before = livingHealth(w.room);
    // Waits one healing interval plus a second of margin: a curar_cada of 4 gives framesIn(5).
    w.step(kNone, framesIn(1 + red->curar_cada));
    const float after = livingHealth(w.room);
    return {count == 4 && after > before,
            std::to_string(count) + " fragmentos; vida " + fmt(before) + " → " + fmt(after)};
}

bool anyOfGroup(const Room& room, std::string_view group, bool livingOnly) {
    // With livingOnly false, a dead member still in the list counts as well.
    for (const Enemy& e : room.enemies) {
        if (e.type.jefe == group && (!livingOnly || !e.dead)) return true;
    }
    return false;
}

// Null when the room has no such chest. The pointer leads into the room's own list, so look it up
// again after frames or a new entry.
const ChestState* firstBossChest(const Room& room, std::string_view boss) {
    for (const ChestState& chest : room.chests) {
        if (chest.chest.boss == boss) return &chest;
    }
    return nullptr;
}

// Kills the whole group in the real room, checks what that opens, then enters again with the same
// memory to see that the boss stays away.
Result amalgamDefeatedOpensRoom(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const GameContent& content = d.realContent;
    RealRoom r(content, "1-3", "control_jefe");
    r.player.restoreStats(content.combatTuning);
    const Level* level = content.findLevel("1-3");
    // Points into the loaded content and not into the room, so it is still valid after the room is
    // entered again.
    const Door* door = nullptr;
    if (level) {
        for (const Door& candidate : level->doors) {
            if (candidate.boss == "amalgama") door = &candidate;
        }
    }
    const bool sealedAtStart = door && r.room.doorSealed(*door);
    const ChestState* chest = firstBossChest(r.room, "amalgama");
    const bool hiddenAtStart = chest && !r.room.chestVisible(*chest);
    bool barSeen = false;
    // Fragments appear in the frame after the whole dies, so they can only be struck in a later
    // round; ten rounds leave ample room for that.
    for (int round = 0; round < 10; ++round) {
        for (Enemy& e : r.room.enemies) {
            if (!e.dead && e.type.jefe == "amalgama") hitOf(e, 1000);
        }
        r.step(kNone, 1);
        // Sampled every round and then kept, because the bar is gone once the last fragment falls.
        if (!barSeen) barSeen = r.room.bossBar().has_value();
    }
    const bool defeated = r.memory.bosses.contains("amalgama") && !r.room.bossBar();
    chest = firstBossChest(r.room, "amalgama");
    const bool chestShows = chest && r.room.chestVisible(*chest);
    const bool doorOpen = door && !r.room.doorSealed(*door);
    bool cameBack = false;
    if (level) {
        r.room.enter(content, *level, "control_jefe", r.memory);
        // Even a dead member would count here: a beaten boss must leave nothing of its group
        // behind.
        cameBack = anyOfGroup(r.room, "amalgama", false);
    }
    if (!sealedAtStart) return {false, "la puerta no estaba sellada"};
    if (!hiddenAtStart) return {false, "el cofre se veía antes"};
    if (!barSeen) return {false, "no se vio su barra"};
    if (!defeated) return {false, "no contó como vencida"};
    if (!chestShows) return {false, "no apareció el cofre"};
    if (!doorOpen) return {false, "la puerta sigue sellada"};
    return {!cameBack, "volvió a aparecer"};
}

// No bar gives -1, which lies outside the range of a real share and so fails the comparisons made
// with it.
float barShare(const Room& room) {
    const auto bar = room.bossBar();
    return bar ? bar->second : -1.0f;
}

// The bar covers the whole fight: the amalgam's own health is the upper half and its fragments the
// lower. At half health it should show 0.5 + 0.5 × 0.5 = 0.75, and after the split no more than
// 0.5.
Result amalgamBarNeverRefills(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    RealRoom r(d.realContent, "1-3", "control_jefe");
    r.player.restoreStats(d.realContent.combatTuning);
    int index = -1;
    for (std::size_t i = 0; i < r.room.enemies.size(); ++i) {
        if (r.room.enemies[i].type.comportamiento == EnemyBehavior::Amalgam) index = static_cast<int>(i);
    }
    if (index < 0) return {false, "no está en el 1-3"};
    // Kept as an index, since the frames between the readings can add fragments and move the list.
    const auto at = static_cast<std::size_t>(index);
    hitOf(enemyOrStandIn(r.room, at), enemyOrStandIn(r.room, at).maxHp * 0.5f);
    r.step(kNone, 1);
    const float half = barShare(r.room);
    hitOf(enemyOrStandIn(r.room, at), 1000);
    r.step(kNone, 2);
    const float split = barShare(r.room);
    // The upper limit of 0.5 has no tolerance, because anything above it would mean the fragments
    // had refilled the bar. The lower one allows a small loss.
    return {std::fabs(half - 0.75f) < 0.02f && split > 0.45f && split <= 0.5f,
            "a media vida " + fmt(half) + " (esperado 0,75); partida " + fmt(split) + " (esperado 0,5)"};
}

// ---------------------------------------------------------- the armourer

Result armourerForgeAndArms(const RunnerData& d) {
    auto type = typeCopy(d.enemyTypes, "maestro_armero", {kVelocidad, kDanioContacto, kDanioGolpe});
    if (!type) return missingFoe("maestro_armero");
    type->shotDamage = 0; // danio_hierro
    World w(openArena(4, ".@......................................"), d.playerTuning, d.combatTuning,
            &d.enemyTypes);
    w.room.addEnemy("maestro_armero", *type, 26, 4).awake = true;
    w.step(kNone, 1);
    // Leaves 0.6 of his health, just under the 2/3 that starts phase 2.
    hitOf(first(w), 0.4f * type->vida);
    bool irons = false;
    for (int i = 0; i < 240 && !irons; ++i) {
        w.step(kNone, 1);
        irons = spitNamed(w.room, "hierro_rojo");
    }
    // Read before the next hit, which is meant to move him on to phase 3.
    const int stage = first(w).stage;
    // A further 0.35 leaves 0.25, under the 1/3 at which the arms come off.
    hitOf(first(w), 0.35f * type->vida);
    w.step(kNone, 3);
    const int arms = countId(w.room, "brazo_armero");
    // Taken after the arms are loose, so a rise over the next 10 seconds shows that they got back
    // to him.
    const float before = first(w).hp;
    w.step(kNone, 600);
    if (stage != 2) return {false, "a 2/3 no pasó a la fase 2"};
    if (!irons) return {false, "en la fase 2 no lanzó hierros"};
    if (arms != 2) return {false, "a 1/3 soltó " + std::to_string(arms) + " brazos"};
    if (!(first(w).hp > before)) return {false, "los brazos no volvieron a curarlo"};
    // The healing can lift him above a third again, yet the phase must not go back.
    return {first(w).stage == 3, "no se quedó en la fase 3"};
}

Result forgeWakesAndPresses(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    RealRoom r(d.realContent, "5-5", "entrada");
    r.player.restoreStats(d.realContent.combatTuning);
    if (!lastChestWaking(r.room, "maestro_armero")) return {false, "no está el cofre de La Sin Mella"};
    // Points into the room's own level, so the room must not be entered again while it is in use.
    // With several presses, the last one is tested.
    const Trap* press = nullptr;
    for (const Trap& trap : r.room.level.traps) {
        if (trap.boss == "maestro_armero") press = &trap;
    }
    if (!press) return {false, "la sala no tiene prensas del Maestro"};
    openChestWaking(r, "maestro_armero");
    const bool woke = r.room.bossBar() && r.player.inventory.hasWeapon("sin_mella") && firstDoorSealed(r.room);
    // Read once he is awake but still unhurt: waking alone must not start the presses.
    const bool early = r.room.trapRunning(*press);
    // A loss of 0.4 leaves him at 0.6, under the 2/3 of phase 2; one frame later the presses must
    // be running.
    hitEveryId(r.room, "maestro_armero", 0.4f);
    r.step(kNone, 1);
    const bool late = r.room.trapRunning(*press);
    if (!woke) return {false, "no despertó o no cerró la puerta"};
    if (early) return {false, "las prensas se movían antes de la fase 2"};
    return {late, "las prensas no arrancaron en la fase 2"};
}

// ------------------------------------------------- ferryman and weaver

Result ferrymanWakesInWater(const RunnerData& d) {
    auto type = typeCopy(d.enemyTypes, "barquero", {kDanioContacto, kDanioGolpe});
    if (!type) return missingFoe("barquero");
    type->shotDamage = 0; // danio_garfio
    const std::string open(40, '.');
    // A wall at each end with 38 columns of water between. The player starts above column 0, so
    // the left wall keeps him dry until the case moves him.
    const std::string water = "#" + std::string(38, '~') + "#";
    World w({"@" + std::string(39, '.'), open, open, open, open, water, water, std::string(40, '#')},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("barquero", *type, 20, 1);
    w.step(kNone, 5);
    const bool early = first(w).awake;
    // Column 26 of row 6, the lower of the two rows of water.
    w.player.spawnAt(26, 6);
    w.step(kNone, 3);
    const bool inWater = first(w).awake;
    // 0.4 leaves 0.6, under 2/3, for the sinking; the later 0.35 leaves 0.25, under 1/3, for the
    // columns.
    hitOf(first(w), 0.4f * type->vida);
    w.step(kNone, 5);
    const int stage = first(w).stage;
    hitOf(first(w), 0.35f * type->vida);
    bool onColumn = false;
    for (int i = 0; i < 360 && !onColumn; ++i) {
        w.step(kNone, 1);
        const std::string_view anim = first(w).anim();
        // Either animation counts as being on a column, so the wait also ends if he is first seen
        // throwing.
        onColumn = anim == "columna" || anim == "lanzar";
    }
    const float before = first(w).hp;
    // On the column this must change nothing, so the two readings are compared for exact equality.
    hitOf(first(w), 5);
    const float after = first(w).hp;
    // The pull is aimed at the middle of the player's box. The same hit of 5 is then repeated, and
    // now it has to hurt.
    first(w).pull(w.player.box.x + w.player.box.w * 0.5f);
    w.step(kNone, 2);
    hitOf(first(w), 5);
    const bool knocked = first(w).anim() == "derribado" && first(w).hp < before;
    if (early) return {false, "no esperaba dormido"};
    if (!inWater) return {false, "no despertó al meterse Aren en el agua"};
    if (stage != 2) return {false, "a 2/3 no se hundió"};
    if (!onColumn) return {false, "a 1/3 no subió a las columnas"};
    if (after != before) return {false, "en la columna se le podía herir"};
    return {knocked, "el gancho no lo derribó"};
}

// Asks the room's own level, so a floor that has given way reads as empty.
TileKind kindAt(const Room& room, int x, int y) {
    return room.level.kindAt(x, y);
}

Result weaverFireAndSilkFloor(const RunnerData& d) {
    auto type = typeCopy(d.enemyTypes, "tejedora", {kDanioContacto, &EnemyType::invocar_max});
    if (!type) return missingFoe("tejedora");
    type->shotDamage = 0; // danio_hilo
    const std::string open(40, '.');
    // Row 6 has five wall tiles, thirty X tiles and five more wall tiles, so the part that can
    // fall spans columns 5 to 34.
    World w({open, open, open, open, open, ".@" + std::string(38, '.'),
             "#####" + std::string(30, 'X') + "#####", open, std::string(40, '#')},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("tejedora", *type, 20, 1);
    w.step(kNone, 30);
    // Still high up after half a second means she hangs in place and has not dropped to the floor.
    const bool slept = !first(w).awake && first(w).box.y < 40;
    first(w).awake = true;
    // Just 1 point, so it is the fire and not the damage that has to bring her down.
    hitOf(first(w), 1, DamageType::Fire);
    w.step(kNone, 3);
    const bool down = first(w).anim() == "caida";
    const float before = first(w).hp;
    hitOf(first(w), 5);
    const float taken = before - first(w).hp;
    // The expected loss comes from her own type: with an expuesto of 2, a hit of 5 must take 10.
    // The comparison below leaves a little room for float rounding.
    const float off = std::fabs(taken - 5 * type->expuesto); // derribado
    const TileKind floorBefore = kindAt(w.room, 20, 6);
    // No frame has passed since she was found down, so this hit is multiplied too: with an
    // expuesto of 2 it takes 0.9 of her maximum. Without that, 0.45 alone would not reach half.
    hitOf(first(w), 0.45f * first(w).maxHp);
    w.step(kNone, 2);
    // Tests the middle and the first column of the silk, and also column 4, the wall beside it,
    // which must stay solid so that only the silk falls.
    const bool fell = floorBefore == TileKind::Solid && kindAt(w.room, 20, 6) == TileKind::Empty &&
                      kindAt(w.room, 5, 6) == TileKind::Empty && kindAt(w.room, 4, 6) == TileKind::Solid;
    if (!slept) return {false, "no esperaba dormida en su red"};
    if (!down) return {false, "el fuego no la derribó"};
    if (!(off < 0.01f)) return {false, "derribada no recibió el doble"};
    if (!fell) return {false, "su suelo de seda no cayó"};
    return {first(w).stage == 2, "no pasó a la fase 2"};
}

Result nestWakesAndFloorGives(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    RealRoom r(d.realContent, "7-5", "entrada");
    r.player.restoreStats(d.realContent.combatTuning);
    const ChestState* chest = openChestWaking(r, "tejedora");
    if (!chest) return {false, "no está el cofre de la Ballesta de Seda"};
    // The tile directly beneath the chest is the one watched; its position is copied before any
    // frame can disturb the pointer.
    const int x = chest->chest.x;
    const int y = chest->chest.y + 1;
    const bool woke =
        r.room.bossBar() && r.player.inventory.hasWeapon("ballesta_seda") && firstDoorSealed(r.room);
    // Read after she wakes, so a floor that fell on waking is not mistaken for one that gives way
    // at half health.
    const TileKind before = kindAt(r.room, x, y);
    // Leaves her at 0.45, under the half at which the floor must go.
    hitEveryId(r.room, "tejedora", 0.55f);
    r.step(kNone, 2);
    const TileKind after = kindAt(r.room, x, y);
    if (!woke) return {false, "no despertó o no cerró la puerta"};
    if (before != TileKind::Solid) return {false, "no hay suelo de seda bajo el cofre"};
    return {after == TileKind::Empty, "el suelo no cedió en la fase 2"};
}

// The numbers place these cases among those of the other groups, so gaps are normal. A repeated
// number is not rejected; it only falls back to the order of the groups.
const Case kCases[] = {
    {83, "reina esporal: cerrada no recibe daño; abierta sí; herida invoca zombis y extiende micelio",
     queenOpensAndSpreads},
    {84, "micelio: pisarlo ralentiza a Aren", myceliumSlows},
    {87, "reina vencida: aparecen su caldero y su cofre; descansar cura y morir lleva al caldero",
     defeatedQueenRoom},
    {100, "coloso: duerme hasta tomar el mangual; entonces pelea y la puerta se cierra",
     colossusSleepsUntilFlail},
    {101, "coloso: si Aren muere con el mangual, al volver a su cámara sigue despierto y la puerta se cierra",
     colossusStaysAwake},
    {102, "coloso: sus pedazos vuelven a él y lo curan; agotada la energía, la llama queda expuesta",
     colossusPiecesHeal},
    {114, "amalgama: duerme hasta ver a Aren; después se agacha (el aviso) y salta hacia él",
     amalgamWarnsThenLeaps},
    {115, "amalgama: su aterrizaje daña a Aren en el suelo cerca, pero no si está en el aire",
     amalgamLandingHitsGround},
    {116, "amalgama: al morir se parte en sus cuatro fragmentos; el rojo cura a los demás", amalgamSplits},
    {117, "amalgama: vencida, la puerta se abre, aparece su cofre con el Bastón de roble y no vuelve",
     amalgamDefeatedOpensRoom},
    {118, "amalgama: su barra baja de 1 a 0 sin volver a llenarse al partirse", amalgamBarNeverRefills},
    {164, "maestro armero: a 2/3 vuelve a su forja y lanza hierros; a 1/3 pierde dos brazos que, si llegan, lo "
          "curan",
     armourerForgeAndArms},
    {165, "forja: la sala del Maestro: despierta al tomar La Sin Mella y sus prensas esperan a la fase 2",
     forgeWakesAndPresses},
    {175, "barquero: despierta si Aren se mete en sus aguas sin pagar; en las columnas solo lo baja el gancho",
     ferrymanWakesInWater},
    {185, "tejedora: duerme; el fuego la derriba (y derribada sufre el doble); a la mitad, cae su suelo de seda",
     weaverFireAndSilkFloor},
    {188, "nido: la caverna de la Tejedora: despierta al tomar la Ballesta de Seda y a la mitad cede el suelo",
     nestWakesAndFloorGives},
};

} // namespace

std::span<const Case> bossesFirstCases() {
    // The array lasts for the whole program, so the returned span never outlives it.
    return kCases;
}

} // namespace velmor::selftest
