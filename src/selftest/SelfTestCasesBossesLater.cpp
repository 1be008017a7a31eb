// Bosses of the later zones: the archivist, the general, the ancestral
// golem, the two wardens, the bell ringer, El Primero with his Guard and the
// staff, and the Hollow Heart with its roots, pulse, collapse and nails.
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace velmor::selftest {
namespace {

using Rows = std::vector<std::string>;

// Passed to step on frames where Aren presses nothing, so that whatever happens to him in those
// frames comes from the foes and the room.
const Keys kNone{};
const std::string kOpen40(40, '.');
// Two characters and 38 dots make 40 columns, the same width as the ceiling row that bellTower
// lays over its arena.
const std::string kPlayer40 = ".@" + std::string(38, '.');

// The first argument is also the row where the tests then put foes and player: row 6 here, row 2
// in the throne arena. Change one and the spawn cells in the tests must follow.
const Rows kPlainArena = openArena(6, kPlayer40);
const Rows kThroneArena = openArena(2, kPlayer40);

// The ceiling goes in at the front and pushes each row down by one, so the row given as 7 becomes
// row 8. That is why the ringer tests place everybody at row 8.
Rows bellTower() {
    Rows rows = openArena(7, kPlayer40);
    rows.insert(rows.begin(), std::string(40, '#'));
    return rows;
}

// Built like the bell tower but 30 columns wide: row 3 becomes row 4 under the ceiling, and the
// wardens and Aren are placed at row 4.
Rows wardenCell() {
    Rows rows = openArena(3, ".@" + std::string(28, '.'));
    rows.insert(rows.begin(), std::string(30, '#'));
    return rows;
}

// Pointers to members of EnemyType, handed to typeCopy as a list of numbers to deal with in the
// test's own copy. ringerCopy shows the sense of it: kInvocarMax is on the list just when the
// ringer is not to summon.
constexpr TypeNumber kInvocarMax = &EnemyType::invocar_max;
constexpr TypeNumber kShotDamage = &EnemyType::shotDamage; // danio_tomo, danio_garfio
constexpr TypeNumber kRearmar = &EnemyType::rearmar;
constexpr TypeNumber kDanioCadena = &EnemyType::danio_cadena;

// Looks the enemy up again at each use instead of keeping a reference, because a step can change
// the list. An index means the same foe only while no foe placed before it has left.
Enemy& at(World& w, std::size_t index) {
    return enemyOrStandIn(w.room, index);
}

float playerCentre(const Player& player) {
    return player.box.x + player.box.w * 0.5f;
}

// The place of the first enemy of that id; the list's end when none.
std::size_t placeOf(const Room& room, std::string_view id) {
    // The first match wins when several enemies share the id. With no match the result is one past
    // the last index, which callers pass on to enemyOrStandIn.
    for (std::size_t i = 0; i < room.enemies.size(); ++i) {
        if (room.enemies[i].id == id) return i;
    }
    return room.enemies.size();
}

// --------------------------------------------------------- the archivist

Result archivistScrapesTheOrder(const RunnerData& d) {
    auto type = typeCopy(d.enemyTypes, "archivero", {kDanioContacto, kShotDamage});
    if (!type) return missingFoe("archivero");
    // The copy gets an order id of the test's own, the same one that noteScraped is asked about
    // below, and a fixed scraping length, so the frame counts here do not hang on the game data.
    type->borra = "orden_prueba";
    type->raspar = 2;
    World w(openArena(4, ".@.................................n...."), d.playerTuning, d.combatTuning,
            &d.enemyTypes);
    w.room.addEnemy("archivero", *type, 20, 4).awake = true;
    bool tomes = false;
    // Steps one frame at a time and stops at the first tome seen, since a projectile may be gone
    // again by the end of a longer step.
    for (int i = 0; i < 240 && !tomes; ++i) {
        w.step(kNone, 1);
        tomes = spitNamed(w.room, "tomo");
    }
    // Of a full life of 1, a hit of 0.4 leaves 0.6, just under 2/3; the later 0.3 leaves 0.3, just
    // under 1/3. The stage is read between the two hits, before the second can change it.
    hitOf(at(w, 0), 0.4f * type->vida);
    w.step(kNone, 2);
    const int stage = at(w, 0).stage;
    hitOf(at(w, 0), 0.3f * type->vida);
    bool scraping = false;
    for (int i = 0; i < 360 && !scraping; ++i) {
        w.step(kNone, 1);
        scraping = at(w, 0).anim() == "raspar";
    }
    // Twelve light hits, 18 frames apart, make 216 frames. That is more than the 180 undisturbed
    // frames that must be enough to finish further down, so an order still whole here means the
    // hits held him off.
    for (int i = 0; i < 12; ++i) {
        hitOf(at(w, 0), 0.5f);
        w.step(kNone, 18);
    }
    // Two signs are needed: the order is not scraped, and the action clock is low, so his work has
    // started over rather than merely being slow.
    const bool heldOff = !w.room.noteScraped("orden_prueba") && at(w, 0).actionClock < 0.5f;
    w.step(kNone, 180);
    const bool done = w.room.noteScraped("orden_prueba");
    // The checks wait until the whole fight has been played and then go in its order, so the
    // message names the earliest step that failed. The text in the last result matters only when
    // its flag is false.
    if (!tomes) return {false, "no lanzó ningún tomo"};
    if (stage != 2) return {false, "a 2/3 no pasó a la fase 2"};
    if (!scraping) return {false, "a 1/3 no fue a raspar la Orden"};
    if (!heldOff) return {false, "los golpes no lo pararon"};
    return {done, "sin golpes no terminó de raspar"};
}

Result archiveLanternsGoOut(const RunnerData& d) {
    Result missing;
    // This test plays a room of the real content; when that is not there, the result filled in by
    // the helper is returned as it is.
    if (realContentMissing(d, missing)) return missing;
    RealRoom r(d.realContent, "8-5", "entrada");
    r.player.restoreStats(d.realContent.combatTuning);
    if (!openChestWaking(r, "archivero")) return {false, "no está el cofre del Bastón de hierro rúnico"};
    // Read before any hit, because the boss bar, the staff in the bag and the sealed door must all
    // follow from opening the chest alone.
    const bool woke =
        r.room.bossBar() && r.player.inventory.hasKeyItem("baston_hierro") && firstDoorSealed(r.room);
    std::vector<std::size_t> lanterns;
    for (std::size_t i = 0; i < r.room.level.decos.size(); ++i) {
        if (r.room.level.decos[i].extinguishedBy == "archivero") lanterns.push_back(i);
    }
    // Starting from the list not being empty matters: with no lanterns both loops would do
    // nothing, and the test would pass without having looked at one.
    bool lit = !lanterns.empty();
    for (std::size_t i : lanterns) lit = lit && !r.room.lanternOut(i);
    hitEveryId(r.room, "archivero", 0.4f);
    r.step(kNone, 2);
    bool out = true;
    for (std::size_t i : lanterns) out = out && r.room.lanternOut(i);
    if (!woke) return {false, "no despertó, no dio el bastón o no cerró la puerta"};
    if (!lit) return {false, "no hay faroles encendidos del Archivero"};
    return {out, "en la fase 2 no se apagaron los faroles"};
}

// ----------------------------------------------------- general and golem

Result generalBehindBanner(const RunnerData& d) {
    const auto general = typeCopy(d.enemyTypes, "general", {kDanioGolpe, kDanioContacto, kInvocarMax});
    const auto banner = typeCopy(d.enemyTypes, "portaestandarte", {kVision, kVelocidad, kRearmar});
    // With both types absent the general is the one named; the banner bearer is named only when
    // the general was found.
    if (!general || !banner) return missingFoe(general ? "portaestandarte" : "general");
    World w(kPlainArena, d.playerTuning, d.combatTuning, &d.enemyTypes);
    // The order of these two calls fixes the indices used below: 0 is the general, 1 the banner
    // bearer. The general comes first, so his index holds even if the bearer leaves the list on
    // dying.
    w.room.addEnemy("general", *general, 20, 6);
    w.room.addEnemy("portaestandarte", *banner, 26, 6);
    w.player.spawnAt(12, 6);
    w.step(kNone, 10);
    const float first = at(w, 0).hp;
    // The fourth argument is where the blow comes from: 20 to the left of his box, the side on
    // which Aren stands (column 12 against 20). A guarded hit must leave his life exactly as it
    // was and set him giving orders.
    hitOf(at(w, 0), 10, DamageType::Slash, at(w, 0).box.x - 20);
    const bool guarded = at(w, 0).hp == first && at(w, 0).anim() == "mandar";
    hitOf(at(w, 1), 1000, DamageType::Blunt);
    w.step(kNone, 10);
    const int stage = at(w, 0).stage;
    // Life is taken afresh here, after the bearer's death. Two equal hits follow, one from beyond
    // each edge of his box: the one from Aren's side must cost nothing, the one from behind must
    // cost something.
    const float before = at(w, 0).hp;
    hitOf(at(w, 0), 10, DamageType::Slash, at(w, 0).box.x - 20);
    const float front = at(w, 0).hp;
    hitOf(at(w, 0), 10, DamageType::Slash, at(w, 0).box.x + at(w, 0).box.w + 20);
    const float back = at(w, 0).hp;
    if (!guarded) return {false, "recibió daño con el estandarte en pie"};
    if (stage != 2) return {false, "no pasó a la fase 2"};
    if (front != before) return {false, "la Rodela no paró de frente"};
    return {back < before, "por detrás no recibió daño"};
}

// Damage of a hit of 10 on the enemy at that place.
float damageOfTen(World& w, std::size_t index) {
    // This is a real hit and not a forecast: each call lowers the enemy's life, so two calls in
    // one test add up.
    const float before = at(w, index).hp;
    hitOf(at(w, index), 10);
    return before - at(w, index).hp;
}

Result golemRootsAndVeins(const RunnerData& d) {
    const auto type = typeCopy(d.enemyTypes, "golem_ancestral", {kDanioGolpe, kDanioContacto});
    if (!type) return missingFoe("golem_ancestral");
    World w(kPlainArena, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("golem_ancestral", *type, 20, 6);
    w.player.spawnAt(8, 6);
    at(w, 0).awake = true;
    w.step(kNone, 10);
    // A hit of 0.4 leaves 0.6 of his life, under the 2/3 mark. The 30 frames after it give him
    // time to root himself and let the veins out.
    hitOf(at(w, 0), 0.4f * type->vida);
    w.step(kNone, 30);
    const int rootedStage = at(w, 0).stage;
    const int veins = countId(w.room, "vena");
    // Must be measured while the veins still live. A hit of 10 has to take less than 5 here, and
    // more than 12 once they are dead, so the same blow is weakened first and strengthened later.
    const float rooted = damageOfTen(w, 0);
    // The loop walks the live enemy list while hitting, so a hit must not add or remove enemies by
    // itself; that has to wait for the next step.
    for (Enemy& e : w.room.enemies) {
        if (e.id == "vena") hitOf(e, 1000);
    }
    w.step(kNone, 30);
    const int bareStage = at(w, 0).stage;
    const float bare = damageOfTen(w, 0);
    if (rootedStage != 2) return {false, "a 2/3 no se enraizó"};
    if (veins < 1) return {false, "no soltó venas"};
    if (!(rooted < 5)) return {false, "con venas recibió el daño entero"};
    if (bareStage != 3) return {false, "sin venas no quedó al aire"};
    return {bare > 12, "al aire no recibió más daño"};
}

// ------------------------------------------------------------ the wardens

void addWardens(World& w, const EnemyType& type) {
    // Both wardens share one set of type data and differ in id and place. Tests rely on this
    // order: index 0 stands at column 8, index 1 at column 18.
    w.room.addEnemy("carceleros", type, 8, 4);
    w.room.addEnemy("carceleros_oxido", type, 18, 4);
}

void wakeAll(World& w) {
    for (Enemy& e : w.room.enemies) e.awake = true;
}

Result wardensHoldAndSweep(const RunnerData& d) {
    auto type = typeCopy(d.enemyTypes, "carceleros", {kShotDamage, kDanioGolpe, kDanioContacto});
    if (!type) return missingFoe("carceleros");
    // A short interval brings the sweep well inside the 360 frames watched below. The chain's own
    // damage is not on the list above, so the sweep can still hurt.
    type->barrido_cada = 2;
    World w(wardenCell(), d.playerTuning, d.combatTuning, &d.enemyTypes);
    addWardens(w, *type);
    // Column 13 is halfway between the wardens at 8 and 18. Sleeping through 60 frames with Aren
    // between them is the proof that nearness alone does not wake them.
    w.player.spawnAt(13, 4);
    w.step(kNone, 60);
    const bool slept = !at(w, 0).awake && !at(w, 1).awake && w.player.health == w.player.maxHealth();
    wakeAll(w);
    const int health = w.player.health;
    bool held = false;
    bool swept = false;
    bool hit = false;
    // Runs its full length and latches each flag, as holding, sweeping and hurting need not fall
    // on the same frame. Either warden may be the one who holds, so both are looked at.
    for (int i = 0; i < 360; ++i) {
        w.step(kNone, 1);
        held = held || at(w, 0).anim() == "sujetar" || at(w, 1).anim() == "sujetar";
        const WardenChain chain = w.room.wardenChain();
        swept = swept || (chain.present && chain.taut);
        hit = hit || w.player.health < health;
    }
    if (!slept) return {false, "no dormían"};
    if (!held) return {false, "ninguno sujetó la cadena"};
    if (!swept) return {false, "no hicieron la comba"};
    return {hit, "la comba no dio a Aren en el suelo"};
}

Result wardensRebuildEachOther(const RunnerData& d) {
    auto type = typeCopy(d.enemyTypes, "carceleros", {kShotDamage, kDanioGolpe, kDanioContacto, kDanioCadena});
    if (!type) return missingFoe("carceleros");
    // Puts the sweep far beyond the 600 frames of this test, so that the surviving warden is free
    // to go for the bones.
    type->barrido_cada = 1000;
    World w(wardenCell(), d.playerTuning, d.combatTuning, &d.enemyTypes);
    addWardens(w, *type);
    w.player.spawnAt(2, 4);
    wakeAll(w);
    w.step(kNone, 10);
    // Twice the full life is sure to be enough for one that has not been hurt, and he must become
    // a pile of bones, not merely lose life.
    hitOf(at(w, 1), 2 * type->vida);
    w.step(kNone, 2);
    const bool bones = at(w, 1).bonePile;
    bool dragged = false;
    bool stopped = false;
    bool rebuilt = false;
    for (int i = 0; i < 600 && !stopped; ++i) {
        w.step(kNone, 1);
        dragged = dragged || at(w, 0).anim() == "arrastrar";
        // The pile can end in two ways, back on his feet or dead for good. Only the dead flag
        // tells them apart, so it is read on the very frame the pile is gone.
        if (!at(w, 1).bonePile) {
            stopped = true;
            rebuilt = !at(w, 1).dead;
        }
    }
    if (!stopped) rebuilt = !at(w, 1).bonePile && !at(w, 1).dead;
    // No step runs between these two hits: neither warden gets a frame in which to rebuild the
    // other, and both must be dead five frames later.
    hitOf(at(w, 0), 2 * type->vida);
    hitOf(at(w, 1), 2 * type->vida);
    w.step(kNone, 5);
    int living = 0;
    for (const Enemy& e : w.room.enemies) living += e.dead ? 0 : 1;

    // A fresh world with a single warden, since the first one now holds two dead ones. The chain
    // tip's position is not used; what counts is that spinTip reports one while he is in the
    // spinning pose.
    World lone(wardenCell(), d.playerTuning, d.combatTuning, &d.enemyTypes);
    lone.room.addEnemy("carceleros", *type, 10, 4).awake = true;
    lone.player.spawnAt(2, 4);
    lone.step(kNone, 30);
    float tipX = 0;
    float tipY = 0;
    const bool spins = at(lone, 0).anim() == "girar" && at(lone, 0).spinTip(tipX, tipY);
    if (!bones) return {false, "no se hizo huesos"};
    if (!dragged) return {false, "el otro no arrastró sus huesos"};
    if (!rebuilt) return {false, "no lo rearmó"};
    if (living != 0) return {false, "a la vez no cayeron los dos"};
    return {spins, "el que queda solo no gira la cadena"};
}

// ------------------------------------------------------------ the ringer

std::optional<EnemyType> ringerCopy(const RunnerData& d, float wait, bool summons) {
    // Summoning is left as it is in the data only when summons is true. An unknown id gives an
    // empty optional, which passes through untouched for the caller to report.
    auto type = summons ? typeCopy(d.enemyTypes, "campanero", {kDanioGolpe, kDanioContacto})
                        : typeCopy(d.enemyTypes, "campanero", {kDanioGolpe, kDanioContacto, kInvocarMax});
    if (type) type->espera = wait;
    return type;
}

// A bell-tower world with the ringer awake at (20, 8) and the player at
// cell (playerX, 8).
void placeRinger(World& w, const EnemyType& type, int playerX) {
    w.room.addEnemy("campanero", type, 20, 8).awake = true;
    w.player.spawnAt(playerX, 8);
}

Result ringerStunsOnTheGround(const RunnerData& d) {
    const auto type = ringerCopy(d, 1, false);
    if (!type) return missingFoe("campanero");
    World ground(bellTower(), d.playerTuning, d.combatTuning, &d.enemyTypes);
    placeRinger(ground, *type, 6);
    const int groundBefore = ground.player.health;
    bool pulled = false;
    // Ends on the first ring, so any pull of the rope seen inside the loop came no later than that
    // ring. One more frame is then run before Aren's life is read, to let the ring take effect.
    for (int i = 0; i < 240 && ground.room.bellRings == 0; ++i) {
        ground.step(kNone, 1);
        pulled = pulled || at(ground, 0).anim() == "tirar";
    }
    ground.step(kNone, 1);
    const int groundAfter = ground.player.health;

    World jumping(bellTower(), d.playerTuning, d.combatTuning, &d.enemyTypes);
    placeRinger(jumping, *type, 6);
    const int jumpBefore = jumping.player.health;
    for (int i = 0; i < 240 && jumping.room.bellRings == 0; ++i) {
        // Jumps only while the rope is being pulled and Aren is on the ground, so if he lands
        // before the bell rings he leaps again. His life must then be exactly what it was.
        const bool jump = at(jumping, 0).anim() == "tirar" && jumping.player.grounded;
        jumping.step(jump ? keys({Action::Jump}) : kNone, 1);
    }
    const int jumpAfter = jumping.player.health;

    World bell(bellTower(), d.playerTuning, d.combatTuning, &d.enemyTypes);
    bell.room.addEnemy("campanero", *type, 20, 8).awake = true;
    // He is still at full life, so 0.4 of his current life leaves 0.6, under 2/3, and the great
    // bell comes into play.
    hitOf(at(bell, 0), 0.4f * at(bell, 0).hp);
    bell.player.spawnAt(8, 8);
    bool carried = false;
    bool dropped = false;
    float bellX = 0;
    float bellY = 0;
    for (int i = 0; i < 480 && !dropped; ++i) {
        bell.step(kNone, 1);
        // greatBell fills in the bell's position and returns its state: this test takes 2 as
        // carried and 3 as dropped. The loop ends on state 3, so bellX holds the place of the
        // fall.
        const int state = at(bell, 0).greatBell(bellX, bellY);
        carried = carried || state == 2;
        dropped = state == 3;
    }
    // Checking dropped first keeps a bell that never fell from being judged by a leftover
    // position. Aren has not pressed a key, so 24 either side of his centre is close enough.
    const bool onPlayer = dropped && std::fabs(bellX - playerCentre(bell.player)) <= 24;
    if (!pulled) return {false, "no tiró de la cuerda antes"};
    if (!(groundAfter < groundBefore)) return {false, "la campanada no hizo nada a Aren en el suelo"};
    if (jumpAfter != jumpBefore) return {false, "saltando, la campanada lo alcanzó"};
    if (!carried) return {false, "a 2/3 no descolgó la campana"};
    return {onPlayer, "la campana no cayó donde estaba Aren"};
}

Result ringerClapperWaves(const RunnerData& d) {
    const auto type = ringerCopy(d, 0.5f, true);
    if (!type) return missingFoe("campanero");
    World w(bellTower(), d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("campanero", *type, 20, 8).awake = true;
    // The hits are split, 0.4 and then 0.35, with five frames between, so that he goes through his
    // second phase first. Together they leave 0.25 of his life, under 1/3.
    hitOf(at(w, 0), 0.4f * type->vida);
    w.step(kNone, 5);
    hitOf(at(w, 0), 0.35f * type->vida);
    w.player.spawnAt(14, 8);
    bool broken = false;
    bool waves = false;
    float x = 0;
    float y = 0;
    // Goes on until both the broken bell (state 5) and a wave have been seen, each remembered once
    // it shows, or until 720 frames are up.
    for (int i = 0; i < 720 && !(broken && waves); ++i) {
        w.step(kNone, 1);
        broken = broken || at(w, 0).greatBell(x, y) == 5;
        waves = waves || spitNamed(w.room, "onda");
    }
    if (!broken) return {false, "la campana no se rompió"};
    if (at(w, 0).stage != 3) return {false, "no pasó a la fase 3"};
    return {waves, "el badajo no lanzó ondas"};
}

// ----------------------------------------------------------- El Primero

Result firstLungesThroughShield(const RunnerData& d) {
    const auto type = typeCopy(d.enemyTypes, "primero", {kDanioContacto});
    if (!type) return missingFoe("primero");
    World w(kThroneArena, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("primero", *type, 30, 2);
    w.player.spawnAt(2, 2);
    // Aren starts 28 columns away, and El Primero must stay seated. Moved to column 24 he is only
    // 6 columns off, and that alone must make him rise.
    w.step(kNone, 30);
    const bool sat = at(w, 0).anim() == "sentado";
    w.player.spawnAt(24, 2);
    w.step(kNone, 20);
    const bool rose = at(w, 0).awake && at(w, 0).anim() != "sentado";
    w.player.inventory.addKeyItem("rodela");
    const int health = w.player.health;
    bool lunge = false;
    for (int i = 0; i < 360 && w.player.health == health; ++i) {
        // Block is held on every frame. Right is added on one frame in 30, towards El Primero, who
        // starts on that side, so that the shield is turned his way.
        w.step(i % 30 == 0 ? keys({Action::Block, Action::Right}) : keys({Action::Block}), 1);
        lunge = lunge || at(w, 0).anim() == "estocada";
    }
    // The loop ends at the first wound, but a wound alone proves nothing: the lunge must have been
    // seen by then too.
    const bool pierced = lunge && w.player.health < health;

    World second(kThroneArena, d.playerTuning, d.combatTuning, &d.enemyTypes);
    second.room.addEnemy("primero", *type, 30, 2).awake = true;
    second.player.spawnAt(26, 2);
    second.step(kNone, 40);
    const float before = at(second, 0).hp;
    // The arrow is given Aren's centre as its origin, so it comes from the front. His life must
    // not change at all, not even by part of the 5.
    hitOf(at(second, 0), 5, DamageType::Arrow, playerCentre(second.player));
    const float after = at(second, 0).hp;
    if (!sat) return {false, "no esperaba sentado"};
    if (!rose) return {false, "no se levantó"};
    if (!pierced) return {false, "la estocada no atravesó la Rodela"};
    return {after == before, "no paró la flecha de frente"};
}

// Used where a test brings El Primero down by hits of its own and Aren only has to stay near him.
std::optional<EnemyType> calmFirst(const RunnerData& d) {
    return typeCopy(d.enemyTypes, "primero", {kDanioGolpe, kDanioContacto, kInvocarMax});
}

// Anim of a fallen El Primero that is not yet back on his feet.
bool inBones(const Enemy& e) {
    return e.anim() == "huesos" || e.anim() == "rearmar";
}

Result firstGuardAndBones(const RunnerData& d) {
    const auto type = calmFirst(d);
    if (!type) return missingFoe("primero");
    World w(kThroneArena, d.playerTuning, d.combatTuning, &d.enemyTypes);
    // Set before the room is entered, so that the elite skeleton is placed with the Guard already
    // called for.
    w.level.guardia = 1;
    placeFoesAndEnter(w, "esqueleto_elite", {{4, 2}});
    w.room.addEnemy("primero", *type, 30, 2);
    // Only El Primero is woken, by his id. The guard, at index 0, must stay dormant until the hit
    // of 0.4 brings on the second phase.
    for (Enemy& e : w.room.enemies) {
        if (e.id == "primero") e.awake = true;
    }
    w.player.spawnAt(20, 2);
    // The guard dies and leaves the list: El Primero is found by his id.
    const auto first = [&w]() -> Enemy& { return enemyOrStandIn(w.room, placeOf(w.room, "primero")); };
    w.step(kNone, 5);
    const bool waiting = at(w, 0).dormant;
    hitOf(first(), 0.4f * type->vida);
    w.step(kNone, 5);
    const bool stillWaiting = at(w, 0).dormant;
    w.step(kNone, 120);
    const float before = first().hp;
    hitOf(first(), 20);
    // With the guard up, a hit of 20 must take less than 10, under half of it. It has to be
    // measured before the guard is felled.
    const float guardedHit = before - first().hp;
    // Both hits fall before the next step, while index 0 is still the guard. After the 60 frames
    // that index may belong to El Primero.
    hitOf(at(w, 0), 1000);
    hitOf(at(w, 0), 1000, DamageType::Blunt);
    w.step(kNone, 60);
    hitOf(first(), type->vida);
    w.step(kNone, 2);
    hitOf(first(), type->vida);
    w.step(kNone, 2);
    const bool bones = !first().dead && first().anim() == "huesos";
    bool rebuilt = false;
    for (int i = 0; i < 240 && !rebuilt; ++i) {
        w.step(kNone, 1);
        // Had he never fallen, this would be true on the first frame. The result for the bones is
        // therefore checked before this one.
        rebuilt = !inBones(first());
    }
    if (!waiting) return {false, "la Guardia no esperaba de pie"};
    if (stillWaiting) return {false, "las llamas no despertaron a la Guardia"};
    if (!(guardedHit < 10)) return {false, "con la Guardia en pie le entró el golpe entero"};
    if (!bones) return {false, "a 1/3 no cayó en huesos"};
    return {rebuilt, "junto al Bastón no se rearmó"};
}

// Up beside the staff: the frames of one touch.
void touchStaff(World& w) {
    w.step(kNone, 2);
    w.step(keys({Action::Up}), 1);
    w.step(kNone, 2);
}

Result staffOnlyWhenFirstIsAway(const RunnerData& d) {
    const auto type = calmFirst(d);
    if (!type) return missingFoe("primero");
    World w(openArena(2, ".@..........................b..........."), d.playerTuning, d.combatTuning,
            &d.enemyTypes);
    w.room.addEnemy("primero", *type, 30, 2).awake = true;
    w.player.spawnAt(28, 2);
    w.step(kNone, 5);
    w.step(keys({Action::Up}), 1);
    w.step(kNone, 2);
    const bool early = w.room.staffTaken;
    // Cleared so that the later reading speaks for the second touch alone, whatever the first one
    // did.
    w.room.staffTaken = false;
    // A hit of 0.7 leaves 0.3 of his life, under 1/3; the full life's worth that follows then
    // brings him down to bones.
    hitOf(at(w, 0), 0.7f * type->vida);
    w.step(kNone, 5);
    hitOf(at(w, 0), type->vida);
    w.step(kNone, 2);
    // One point of damage is enough, for it is the blunt kind that must drive the bones away from
    // the staff. They get 40 frames to move before it is checked.
    hitOf(at(w, 0), 1, DamageType::Blunt);
    w.step(kNone, 40);
    const bool apart = at(w, 0).fallenAway();
    w.player.spawnAt(28, 2);
    touchStaff(w);
    const bool late = w.room.staffTaken;
    if (early) return {false, "con El Primero en pie dejó tocar el Bastón"};
    if (!apart) return {false, "el golpe contundente no lo apartó del Bastón"};
    return {late, "apartado, el Bastón no pidió la elección"};
}

// ------------------------------------------------------- the Hollow Heart

constexpr float kRootStrikeFrom = 0.75f;
constexpr float kRootStrikeUntil = 1.3f;

// The window takes in its start and leaves out its end: a root aged 0.75 strikes, one aged 1.3 no
// longer does, and one aged 0.5 is still a warning. Both limits are set here by hand, so they must
// keep pace with the roots' own timing.
bool striking(const RootSpike& root) {
    return root.age >= kRootStrikeFrom && root.age < kRootStrikeUntil;
}

Result heartRootsAndPulse(const RunnerData& d) {
    const auto type = typeCopy(d.enemyTypes, "corazon_hueco", {kDanioContacto, kInvocarMax});
    if (!type) return missingFoe("corazon_hueco");
    World w(openArena(5, kPlayer40), d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("corazon_hueco", *type, 24, 0);
    w.player.spawnAt(10, 5);
    w.player.inventory.addKeyItem("rodela");
    const int health = w.player.health;
    bool warned = false;
    // Stops on the frame of the first wound, with the shield held up throughout. The root that
    // struck can then still be found in the list just after the loop.
    for (int i = 0; i < 240 && w.player.health == health; ++i) {
        w.step(keys({Action::Block}), 1);
        for (const RootSpike& root : w.room.rootStrikes) {
            // Counts as a warning only if the root is outside its striking window, within 2 of
            // Aren's centre, and Aren is still unhurt.
            warned = warned || (!striking(root) && std::fabs(root.x - playerCentre(w.player)) <= 2 &&
                                w.player.health == health);
        }
    }
    bool strikeHeld = false;
    for (const RootSpike& root : w.room.rootStrikes) strikeHeld = strikeHeld || striking(root);
    const bool rootsWorked = warned && strikeHeld && w.player.health < health;
    hitOf(at(w, 0), 0.4f * type->vida);
    // Aren was wounded by the root, so his stats are restored before his energy is noted; a drop
    // after this can be put down to the pulse.
    w.player.restoreStats(d.combatTuning);
    const int energy = w.player.energy;
    w.step(kNone, 45);
    const bool opened = at(w, 0).stage == 2 && at(w, 0).anim() == "abierto";
    const float fear = w.player.statusTime[static_cast<std::size_t>(Status::Fear)];
    const bool pulsed = w.player.energy < energy && fear > 0;
    w.player.startWard(Status::Fear, 30, "valor");
    // Waits 1.6 times the heart's own wait and 5 frames more, so the ward is tried over more than
    // one whole wait instead of being judged at once.
    w.step(kNone, framesIn(1.6f * type->espera) + 5);
    if (!rootsWorked) return {false, "la raíz no avisó bajo Aren antes de herirlo"};
    if (!opened) return {false, "a 2/3 no se abrió"};
    if (!pulsed) return {false, "el latido no absorbió energía ni dio miedo"};
    return {!(w.player.statusTime[static_cast<std::size_t>(Status::Fear)] > 0),
            "la pócima blanca no protegió del miedo"};
}

std::optional<EnemyType> calmHeart(const RunnerData& d, float rise) {
    auto type = typeCopy(d.enemyTypes, "corazon_hueco", {kDanioGolpe, kDanioContacto, kInvocarMax});
    // The rise is set by each test: 10 where the climb itself is watched, 1 where the heart should
    // be at the top soon. An empty optional is passed on as it is.
    if (type) type->subida = rise;
    return type;
}

// Without a collapse the answer is -1, below the lowest line the test accepts, which is 0. If it
// never starts, both readings are -1 and the line does not count as having risen.
float collapseLine(const Room& room) {
    return room.collapse ? room.collapseY : -1.0f;
}

Result heartRisesAndCollapses(const RunnerData& d) {
    const auto type = calmHeart(d, 10);
    if (!type) return missingFoe("corazon_hueco");
    World small({"....", ".@..", "####"}, d.playerTuning, d.combatTuning, &d.enemyTypes);
    small.room.addEnemy("corazon_hueco", *type, 2, 0);
    // Five times its full life in one hit, straight from the first phase: it must come out alive
    // with at least 1 point left.
    hitOf(at(small, 0), 5 * type->vida);
    const bool survived = !at(small, 0).dead && at(small, 0).hp >= 1;

    World w(openArena(26, ".@" + std::string(18, '.')), d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("corazon_hueco", *type, 10, 20).awake = true;
    w.player.spawnAt(3, 26);
    // A single hit of 0.75 leaves 0.25, past both the 2/3 and the 1/3 marks, so the heart must go
    // to its third phase within two frames.
    hitOf(at(w, 0), 0.75f * type->vida);
    w.step(kNone, 2);
    const float top = at(w, 0).box.y;
    // The phase must also be noted in memory under the type's jefe value; heartResumesItsLastPhase
    // starts from such an entry.
    const bool began = at(w, 0).stage == 3 && w.room.collapse && w.room.collapseY >= 0 &&
                       w.memory.lastPhase.contains(type->jefe);
    const float before = at(w, 0).hp;
    hitOf(at(w, 0), 20);
    // In the third phase a hit of 20 may take 6 at most, three tenths of it.
    const float taken = before - at(w, 0).hp;
    const float line = collapseLine(w.room);
    w.step(kNone, 240);
    // Heights are counted downwards, so rising means smaller numbers: the heart must be more than
    // 16 higher than before, and the collapse line must have come up as well.
    const bool rose = at(w, 0).box.y < top - 16 && collapseLine(w.room) < line;
    for (int i = 0; i < 360 && !w.player.dead; ++i) w.step(kNone, 1);
    if (!survived) return {false, "cayó de un golpe en su fase 1"};
    if (!began) return {false, "a 1/3 no empezó el derrumbe (o no lo recordó)"};
    if (!(taken <= 6)) return {false, "en la fase 3 le entró el golpe entero"};
    if (!rose) return {false, "no subió (o el derrumbe no subió)"};
    return {w.player.dead, "el derrumbe no tragó a Aren"};
}

Result heartTakesTheNails(const RunnerData& d) {
    const auto type = calmHeart(d, 1);
    if (!type) return missingFoe("corazon_hueco");
    World w(openArena(6, ".@" + std::string(22, '.')), d.playerTuning, d.combatTuning, &d.enemyTypes);
    int given = 0;
    // Nails are found by their clavo number among weapons and key items alike, not by a list of
    // ids. Only those the bag accepted are counted, so given is the number of presses to come.
    for (const auto& [id, weapon] : w.content.weapons) {
        if (weapon.clavo > 0 && w.player.inventory.addWeapon(id)) ++given;
    }
    for (const auto& [id, item] : w.content.keyItems) {
        if (item.clavo > 0 && w.player.inventory.addKeyItem(id)) ++given;
    }
    w.room.addEnemy("corazon_hueco", *type, 10, 4).awake = true;
    w.player.spawnAt(8, 6);
    const bool early = w.room.nailReady();
    hitOf(at(w, 0), 0.7f * type->vida);
    w.step(kNone, 2);
    // Arrival is polled for up to 180 frames, because the nails are struck only once the heart is
    // at the top.
    for (int i = 0; i < 180 && !at(w, 0).heartArrived(); ++i) w.step(kNone, 1);
    const bool arrived = at(w, 0).heartArrived();
    bool oneAtATime = true;
    // After the third press, for instance, exactly 3 nails must be in: one that failed would leave
    // 2, and a double one would make 4. Each must hurt, and none of these may kill.
    for (int press = 1; press <= given; ++press) {
        const float before = at(w, 0).hp;
        w.tap(keys({Action::Up}), 2);
        oneAtATime = oneAtATime && w.room.nailsStruck == press && at(w, 0).hp < before && !at(w, 0).dead;
    }
    // One press more than the nails in the bag: with nine given, this must be the tenth, and the
    // one that kills.
    w.tap(keys({Action::Up}), 2);
    const bool finished = at(w, 0).dead && w.room.nailsStruck == given + 1;
    if (early) return {false, "se podía clavar antes de su fase 3"};
    if (!arrived) return {false, "no llegó arriba"};
    // The message follows the likeliest cause in order: too few nails in the content, then a
    // carried nail that went wrong, and otherwise the last one.
    const char* message = given < 9      ? "no hay nueve clavos en el juego"
                          : oneAtATime ? "el décimo clavo no lo acabó"
                                       : "un clavo no entró (o entraron varios)";
    return {w.room.nailsTaken() == given && given > 8 && oneAtATime && finished, message};
}

Result heartResumesItsLastPhase(const RunnerData& d) {
    World w(openArena(22, ".@" + std::string(18, '.')), d.playerTuning, d.combatTuning, &d.enemyTypes);
    // Put in memory before the room is entered, since it is on placing the heart that its old
    // phase has to be taken up.
    w.memory.lastPhase.insert("corazon_hueco");
    placeFoesAndEnter(w, "corazon_hueco", {{10, 12}});
    w.step(kNone, 10);
    // Found by behaviour rather than by id. The pointer is good only until the list changes, and
    // no step is run after it is set.
    const Enemy* found = nullptr;
    for (const Enemy& e : w.room.enemies) {
        if (e.type.comportamiento == EnemyBehavior::Heart) found = &e;
    }
    if (!found) return {false, "no está el Corazón"};
    // No hit is dealt in this test, so the third phase, a life of at most a third and the running
    // collapse can only come from what was remembered.
    return {found->stage == 3 && found->hp <= found->maxHp / 3 && w.room.collapse && w.room.collapseY >= 0,
            "no retomó la subida"};
}

// Each row joins a case number, the Spanish description of what is expected, and the function that
// checks it. The functions are reached only through this table, so a new one needs its row here to
// be run.
const Case kCases[] = {
    {195, "archivero: lanza tomos; a 1/3 corre a raspar la Orden, cada golpe lo para, y si termina la Orden "
          "queda a medias",
     archivistScrapesTheOrder},
    {197, "archivo: la cámara del Archivero: despierta al tomar el bastón y en su fase 2 apaga los faroles",
     archiveLanternsGoOut},
    {205, "general: en su balcón no recibe daño mientras queden estandarte o tambores; luego baja; la Rodela "
          "para de frente",
     generalBehindBanner},
    {213, "Gólem Ancestral: a 2/3 se enraíza y suelta sus venas (casi no recibe daño); sin venas, el núcleo al "
          "aire",
     golemRootsAndVeins},
    {225, "los Carceleros: duermen; despiertos, uno sujeta y el otro ataca; tensan la cadena y la comba barre el "
          "suelo",
     wardensHoldAndSweep},
    {226, "los Carceleros: si cae uno, el otro arrastra sus huesos y lo rearma; si caen los dos a la vez, caen; "
          "solo, gira",
     wardensRebuildEachOther},
    {234, "Campanero: la campanada aturde a Aren en el suelo (saltando, no); a 2/3 descuelga la campana y la deja "
          "caer",
     ringerStunsOnTheGround},
    {235, "Campanero: con poca vida, la campana se rompe al caer y pelea con el badajo, que lanza ondas",
     ringerClapperWaves},
    {241, "El Primero: sentado hasta que Aren se acerca; a quien se cubre, estocada (atraviesa la Rodela); para "
          "las flechas",
     firstLungesThroughShield},
    {242, "El Primero: a 2/3 arden las llamas y acude la Guardia; a 1/3 cae en huesos y junto al Bastón se rearma",
     firstGuardAndBones},
    {243, "el Bastón: con El Primero en pie no se toca; apartado en huesos (la Ráfaga, un golpe contundente), sí: "
          "la elección",
     staffOnlyWhenFirstIsAway},
    {246, "el Corazón Hueco: raíces bajo Aren (avisan, luego hieren y la Rodela no las para); a 2/3 se abre y su "
          "latido le absorbe energía y le da miedo",
     heartRootsAndPulse},
    {247, "el Corazón Hueco: no cae de un golpe antes de su fase 3; a 1/3 sube por la raíz y el derrumbe sube "
          "desde abajo y traga a quien se queda",
     heartRisesAndCollapses},
    {248, "el Corazón Hueco: los clavos que lleva Aren se le hunden con arriba, uno por vez; el décimo, el del "
          "nudo, solo arriba y lo acaba",
     heartTakesTheNails},
    {249, "el Corazón Hueco: si Aren muere en la subida, al volver la pelea sigue ahí (su última fase)",
     heartResumesItsLastPhase},
};

} // namespace

// The span refers to the table itself and copies nothing. The table lives as long as the program,
// so callers may keep the span.
std::span<const Case> bossesLaterCases() {
    return kCases;
}

} // namespace velmor::selftest
