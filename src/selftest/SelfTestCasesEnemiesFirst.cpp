// The foes of the first zones on small scripted floors: slimes, spikes and
// the experience they leave, the bat, the troll, the spore fungus, the acid
// toad, the zombies, the skeletons, the will-o'-wisp and the mimic stump.
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Rows = std::vector<std::string>;

// An empty key set: a step given this leaves Aren without input, so whatever moves during it is
// moved by the room and its foes.
const Keys kNone{};
// A tile is 16 px and row 0 is the top. The spike lies at column 4 of row 1, the same tile where
// both spike cases place their slime, so contact comes at once and does not depend on a patrol
// finding it.
const Rows kSpikeStrip = {"@.........", "....^.....", "##########"};
const Rows kShortFloor = {"..........", ".@........", "##########"};
// Thirty tiles make 480 px. A foe at column 28 is 27 tiles, or 432 px, away from Aren's start at
// column 1.
const Rows kLongFloor = {"..............................", ".@............................",
                         "##############################"};
// The ground under row 3 leaves three clear rows above the standing row, room for a tall foe or
// for a shot that flies in an arc.
const Rows kOpenFloor = {"....................", "....................", "....................",
                         ".@..................", "####################"};
const Rows kLowFloor = {"....................", ".@..................", "####################"};

// The message is built before the call, even when the case passes, so callers must be able to
// format it with the foe gone. That is why they read health and position through fallbacks such as
// 0 instead of straight from the pointer.
Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

// y grows downward, so a larger result means lower feet, and code that looks for the top of a
// bounce has to take the minimum.
float bottomOf(const Box& box) {
    return box.y + box.h;
}

// ------------------------------------------------------------------ slimes

Result greenSlimeStaysOnPlatform(const RunnerData& d) {
    // The platform fills columns 4 to 8 of row 3, so it spans x=64 to 144 and its top is at y=48.
    // The slime starts on it at column 6 with open air on both sides.
    FoeWorld f(d, "slime_verde", {},
               {"@.............", "..............", "..............", "....#####.....", "..............",
                "##############"},
               6, 2);
    if (!f.ok()) return missingFoe("slime_verde");
    // The extremes start at opposite infinities so that the first sampled position replaces both.
    // If no position were sampled, the missing foe would fail the check before these values
    // mattered.
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -lowest;
    for (int i = 0; i < 720 && f.foe(); ++i) {
        f.w().step(kNone, 1);
        if (const Enemy* e = f.foe()) {
            lowest = std::min(lowest, e->box.x);
            highest = std::max(highest, e->box.x);
        }
    }
    const Enemy* e = f.foe();
    const float width = e ? e->box.w : 0.0f;
    const float feet = e ? bottomOf(e->box) : 0.0f;
    // Feet at exactly 48 mean it still stands on the platform. The side limits are the platform's
    // edges with 1 px of slack, 63 and 145. The 40 px span is needed too, because a slime that
    // never moved would satisfy all the other conditions.
    return check(e && feet == 48.0f && lowest >= 63.0f && highest + width <= 145.0f && highest - lowest > 40.0f,
                 "recorrió de " + fmt(lowest) + " a " + fmt(highest + width) + ", pies en " + fmt(feet));
}

Result greenSlimeTurnsAtWall(const RunnerData& d) {
    // The walls stand in columns 0 and 9, so their inner faces are at x=16 and x=144. Reaching
    // within 1 px of both, in either order, takes at least one turn.
    FoeWorld f(d, "slime_verde", {}, {"@.........", "..........", "#........#", "##########"}, 5, 2);
    if (!f.ok()) return missingFoe("slime_verde");
    bool left = false;
    bool right = false;
    for (int i = 0; i < 900; ++i) {
        f.w().step(kNone, 1);
        if (const Enemy* e = f.foe()) {
            // Each flag stays set once its wall has been reached, so the two touches may be
            // hundreds of frames apart.
            left = left || e->box.x <= 17.0f;
            right = right || e->box.x + e->box.w >= 143.0f;
        }
    }
    return check(left && right, std::string("llegó a la izquierda: ") + (left ? "sí" : "no") +
                                    ", a la derecha: " + (right ? "sí" : "no"));
}

Result yellowSlimeHopsTowardAren(const RunnerData& d) {
    // Aren stands at column 1 and the slime at column 6, which puts 80 px between them, near
    // enough for this kind to go after him.
    FoeWorld f(d, "slime_amarillo", {},
               {"...............", "...............", "...............", ".@.............", "###############"}, 6,
               3);
    if (!f.ok()) return missingFoe("slime_amarillo");
    const float start = f.foe()->centerX();
    bool jumped = false;
    for (int i = 0; i < 180; ++i) {
        f.w().step(kNone, 1);
        // A hop is recognised by a frame in which the slime has no ground under it. The check runs
        // after every single step because one long step could begin and end on the floor and hide
        // the hop.
        if (const Enemy* e = f.foe()) jumped = jumped || !e->grounded;
    }
    // A vanished slime reports its starting point, which counts as no progress and fails the 16 px
    // requirement below.
    const float end = f.foe() ? f.foe()->centerX() : start;
    return check(jumped && start - 16.0f > end, std::string(jumped ? "saltó" : "no saltó") + " y se movió " +
                                                    fmt(start - end) + " px hacia Aren");
}

Result yellowSlimeIgnoresFarAren(const RunnerData& d) {
    FoeWorld f(d, "slime_amarillo", {}, kLongFloor, 28, 1);
    if (!f.ok()) return missingFoe("slime_amarillo");
    const float start = f.foe()->box.x;
    f.w().step(kNone, 180);
    // The comparison below is exact, since an idle slime should not drift at all. A missing one is
    // given a position 1000 px away, so that its absence cannot pass for standing still.
    const float end = f.foe() ? f.foe()->box.x : start - 1000.0f;
    return check(end == start, "se movió " + fmt(start - end) + " px");
}

Result greenSlimeTurnsAtSpikes(const RunnerData& d) {
    // The spike at column 6 covers x=96 to 112, and the slime starts to its right at column 9. Its
    // left edge must therefore stay at 112 or more for the whole walk.
    FoeWorld f(d, "slime_verde", {}, {"@...................", "....................", "......^.............",
                                  "####################"},
               9, 2);
    if (!f.ok()) return missingFoe("slime_verde");
    float lowest = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 1200; ++i) {
        f.w().step(kNone, 1);
        if (const Enemy* e = f.foe()) lowest = std::min(lowest, e->box.x);
    }
    // Untouched health backs up the position check. A slime that died reads as 0 here and fails,
    // even if its last sampled x was within the limit.
    const float health = f.foe() ? f.foe()->hp : 0.0f;
    return check(lowest >= 112.0f && health == f.type->vida,
                 "llegó hasta x=" + fmt(lowest) + " con vida " + fmt(health));
}

Result yellowSlimeAvoidsSpikes(const RunnerData& d) {
    // The spikes at columns 6 and 7 cover x=96 to 128, right between Aren at column 4 and the
    // slime at column 9. Aren acts as the lure: the straight way to him leads over the spikes.
    FoeWorld f(d, "slime_amarillo", {},
               {"...............", "...............", "...............", "....@.^^.......", "###############"}, 9,
               3);
    if (!f.ok()) return missingFoe("slime_amarillo");
    f.w().step(kNone, 300);
    const Enemy* e = f.foe();
    const float health = e ? e->hp : 0.0f;
    const float x = e ? e->box.x : 0.0f;
    // The slime has to end on its own side, with its left edge at 128 or beyond, and at full
    // health. Position alone would miss one that landed on the spikes and bounced back.
    return check(health == f.type->vida && x >= 128.0f, "vida " + fmt(health) + ", x=" + fmt(x));
}

Result spikesHurtAndBounce(const RunnerData& d) {
    FoeWorld f(d, "slime_rojo", {}, kSpikeStrip, 4, 1);
    if (!f.ok()) return missingFoe("slime_rojo");
    const float start = bottomOf(f.foe()->box);
    // Starts at the resting height, so a slime that never rises leaves a difference of zero and
    // does not count as bounced.
    float highest = start;
    for (int i = 0; i < 20; ++i) {
        f.w().step(kNone, 1);
        if (const Enemy* e = f.foe()) highest = std::min(highest, bottomOf(e->box));
    }
    const bool bounced = highest < start - 4.0f;
    const float expected = f.type->vida - d.combatTuning.enemigo_danio_pinchos;
    const float health = f.foe() ? f.foe()->hp : 0.0f;
    // Equality with the full health minus one spike hit checks two things: that the spikes hurt,
    // and that touching them again within these 20 frames takes nothing more.
    return check(bounced && health == expected, "vida " + fmt(health) + " (esperada " + fmt(expected) + ")" +
                                                    (bounced ? "" : ", no rebotó"));
}

Result spikeKillGivesXp(const RunnerData& d) {
    FoeWorld f(d, "slime_verde", {}, kSpikeStrip, 4, 1);
    if (!f.ok()) return missingFoe("slime_verde");
    // The run must be long enough for the slime to die on the spikes and for the experience it
    // leaves to travel from column 4 to Aren, who gives no input.
    f.w().step(kNone, 240);
    const int xp = f.w().player.xp;
    const std::string message = "xp de Aren: " + num(xp);
    // One spike hit that cannot kill it leaves nothing to check.
    if (f.type->vida > d.combatTuning.enemigo_danio_pinchos) return check(true, message);
    // Aren never strikes here, so the experience must be credited although the spikes did the
    // killing.
    return check(xp == roundedInt(f.type->xp), message);
}

Result blueSlimeSplits(const RunnerData& d) {
    FoeWorld f(d, "slime_azul", {}, {"@.........", "..........", "##########"}, 6, 1);
    if (!f.ok()) return missingFoe("slime_azul");
    hitOf(*f.foe(), 1000);
    f.w().step(kNone, 1);
    // The young are recognised by the id that the parent's type names in crias, and dead entries
    // are left out. One step after the fatal hit is enough for both to be in the list.
    const auto young = std::count_if(f.w().room.enemies.begin(), f.w().room.enemies.end(),
                                     [&](const Enemy& e) { return !e.dead && e.id == f.type->crias; });
    return check(young == 2, "crías vivas: " + num(static_cast<int>(young)));
}

Result redSlimeHealsOnHit(const RunnerData& d) {
    FoeWorld f(d, "slime_rojo", {}, kShortFloor, 4, 1);
    if (!f.ok()) return missingFoe("slime_rojo");
    // The slime is wounded first because one at full health would have no lost health to regain.
    // Its health is read after the wound, so that start is the level the healing must exceed.
    hitOf(*f.foe(), 3, DamageType::Slash, 1000);
    const float start = f.foe()->hp;
    // The loop stops on the very frame Aren loses health. The slime is read right after it, so the
    // healing has to arrive in the same step as the blow.
    for (int i = 0; i < 300 && f.w().player.health == d.maxHealth; ++i) f.w().step(kNone, 1);
    const float health = f.foe() ? f.foe()->hp : 0.0f;
    return check(f.w().player.health < d.maxHealth && health > start,
                 "vida del slime: " + fmt(start) + " → " + fmt(health));
}

// -------------------------------------------------------------------- bats

Result batSleepsWhileArenStill(const RunnerData& d) {
    // The bat hangs under the ceiling at column 4 with Aren directly below it. Distance cannot
    // explain its sleep, which leaves his stillness as the reason.
    FoeWorld f(d, "murcielago", {}, {"##########", "..........", "..........", "..........", "....@.....", "##########"},
               4, 1);
    if (!f.ok()) return missingFoe("murcielago");
    const float top = f.foe()->box.y;
    f.w().step(kNone, 180);
    // The height is compared exactly and the animation must still be idle, so neither a short drop
    // nor a changed state would pass.
    return check(f.foe() && f.foe()->box.y == top && f.anim() == "idle", "se movió estando Aren quieto");
}

Result batDivesAndReturns(const RunnerData& d) {
    FoeWorld f(d, "murcielago", {}, {"##########", "..........", "..........", "..........", "..@.......", "##########"},
               4, 1);
    if (!f.ok()) return missingFoe("murcielago");
    const float perch = f.foe()->box.y;
    // Holding Right for 20 frames is what wakes the bat. After that Aren stands still, which gives
    // it the chance to go back to its perch.
    f.w().step(keys({Action::Right}), 20);
    float lowest = perch;
    for (int i = 0; i < 360; ++i) {
        f.w().step(kNone, 1);
        // Despite its name, this keeps the largest y, the deepest point of the dive, because y
        // grows downward.
        if (const Enemy* e = f.foe()) lowest = std::max(lowest, e->box.y);
    }
    const float end = f.foe() ? f.foe()->box.y : perch + 1000.0f;
    // Both halves of the trip are required: a dive of more than 24 px, then a return to exactly
    // the starting height in the idle state. A bat that is gone ends 1000 px off and fails.
    return check(lowest > perch + 24.0f && end == perch && f.anim() == "idle",
                 "bajó " + fmt(lowest - perch) + " px y acabó a " + fmt(end - perch) + " de su percha");
}

Result deathXpReachesAren(const RunnerData& d) {
    FoeWorld f(d, "slime_verde", {}, kShortFloor, 6, 1);
    if (!f.ok()) return missingFoe("slime_verde");
    hitOf(*f.foe(), 1000);
    f.w().step(kNone, 180);
    const int expected = roundedInt(f.type->xp);
    // The list of orbs must be empty as well as the total right: that shows that the experience
    // has been collected and none is still on its way.
    return check(f.w().player.xp == expected && f.w().room.orbs.empty(),
                 "xp=" + num(f.w().player.xp) + " (esperado " + num(expected) + ")");
}

// ------------------------------------------------------------------- troll

Result trollWarnsThenStrikes(const RunnerData& d) {
    FoeWorld f(d, "trol", {}, kOpenFloor, 7, 3);
    if (!f.ok()) return missingFoe("trol");
    bool warned = false;
    int healthAtWarning = 0;
    // Leaving the loop at the first loss of health isolates a single blow; further frames could
    // add a second one and spoil the exact sum below.
    for (int i = 0; i < 300 && f.w().player.health == d.maxHealth; ++i) {
        f.w().step(kNone, 1);
        if (!warned && f.anim() == "preparar") {
            warned = true;
            // Aren's health is noted on the first frame of the wind-up. If he were hurt in that
            // same frame this value would already be below the maximum, and the warning would not
            // count as coming before the blow.
            healthAtWarning = f.w().player.health;
        }
    }
    // The loss must equal the damage of the blow itself, so being hurt merely by touching the
    // troll would not pass unless the two amounts were the same.
    const int expected = d.maxHealth - roundedInt(f.type->danio_golpe);
    const int health = f.w().player.health;
    return check(warned && healthAtWarning == d.maxHealth && health == expected,
                 std::string(warned ? "avisó" : "no avisó") + "; vida " + num(health) + " (esperada " +
                     num(expected) + ")");
}

Result trollUnflinching(const RunnerData& d) {
    FoeWorld f(d, "trol", {}, kOpenFloor, 7, 3);
    if (!f.ok()) return missingFoe("trol");
    for (int i = 0; i < 300 && f.anim() != "preparar"; ++i) f.w().step(kNone, 1);
    // The hit lands during the wind-up and carries a knock of 200, the kind of blow meant to
    // stagger a foe. Landing it earlier would say nothing about interrupting the attack.
    if (Enemy* e = f.foe()) e->takeHit(3, 0, 200, DamageType::Slash, false);
    const double windUp = std::ceil(static_cast<double>(f.type->preparacion) / kFrame);
    // The wind-up becomes a number of frames, rounded up, with two to spare: a quotient of 29.4
    // gives 30 and then 32. The range test comes before the cast because converting a huge or NaN
    // value to int is undefined; such values give 0 and fail the case.
    const int frames = windUp > 0 && windUp < kMaxCaseFrames ? static_cast<int>(windUp) + 2 : 0;
    bool struck = false;
    for (int i = 0; i < frames && !struck; ++i) {
        f.w().step(kNone, 1);
        // The strike has to show inside that window. A troll that restarted its wind-up after the
        // hit would get there too late.
        struck = f.anim() == "golpe";
    }
    if (frames <= 0 || !struck) return check(false, "el golpe lo retrasó o lo interrumpió");
    // The troll ignores the stagger but not the damage: exactly the 3 points must be gone.
    return check(f.foe() && f.foe()->hp == f.type->vida - 3.0f, "");
}

Result trollStompDropsRocks(const RunnerData& d) {
    // Columns 7 to 9 of the floor are missing, which parts the troll at column 3 from Aren at
    // column 12. At 9 tiles its fists cannot reach him, so harm has to come from above.
    FoeWorld f(d, "trol", {}, {"####################", "....................", "....................",
                           "............@.......", "#######...##########"},
               3, 3);
    if (!f.ok()) return missingFoe("trol");
    bool rocks = false;
    for (int i = 0; i < 360 && f.w().player.health == d.maxHealth; ++i) {
        f.w().step(kNone, 1);
        // Rocks are noted as soon as they appear, since the one that hits Aren may have left the
        // list by the time the loop ends.
        rocks = rocks || !f.w().room.rocks.empty();
    }
    const int expected = d.maxHealth - roundedInt(f.type->danio_roca);
    const int health = f.w().player.health;
    return check(rocks && health == expected, std::string(rocks ? "cayeron rocas" : "no cayó ninguna roca") +
                                                  "; vida " + num(health) + " (esperada " + num(expected) + ")");
}

// ------------------------------------------------- fungus, toad and zombies

Result fungusCloudPoisonsAndGustDisperses(const RunnerData& d) {
    // Two worlds share this map. The first holds the fungus; the second has no foe, only a cloud
    // placed by hand, so the gust is tried without new spores getting in the way.
    const Rows rows = {"....................", "....................", ".@..................",
                       "####################"};
    FoeWorld f(d, "hongo_esporero", {}, rows, 4, 2);
    if (!f.ok()) return missingFoe("hongo_esporero");
    World& first = f.w();
    first.player.progression = d.progressionTuning;
    // Aren waits three tiles away until the first cloud appears. He is then moved next to the
    // fungus and given 30 frames inside or beside the spores to catch the poison.
    for (int i = 0; i < 240 && first.room.clouds.empty(); ++i) first.step(kNone, 1);
    const bool puffed = !first.room.clouds.empty();
    first.player.spawnAt(3, 2);
    first.step(kNone, 30);
    const float poison = statusSecondsLeft(first.player, Status::Poison);

    World second(rows, d.playerTuning, d.combatTuning, &d.enemyTypes);
    second.player.addXp(1000);
    const Box& box = second.player.box;
    // The cloud hangs at mid-body height, 40 px to the right of Aren's centre, within reach of the
    // gust tapped next.
    second.room.addCloud(second.player.centerX() + 40.0f, box.y + box.h * 0.5f, 16, Status::Poison, 5, 6);
    second.tap(keys({Action::Gust}), 20);

    if (!puffed) return check(false, "no soltó esporas");
    if (poison <= 0.0f) return check(false, "la nube no envenenó");
    // The cloud must still be listed and already fading. Having vanished altogether would fail,
    // which is why no more than 20 frames are given to the tap. The verdicts follow the chain from
    // spores to poison to gust, so the first broken link is the one reported.
    return check(!second.room.clouds.empty() && second.room.clouds.front().fading, "la Ráfaga no dispersó la nube");
}

Result toadSpitsAcid(const RunnerData& d) {
    // Seven tiles, or 112 px, separate the toad from Aren, so the harm must come from what it
    // spits.
    FoeWorld f(d, "sapo_acido", {}, kOpenFloor, 8, 3);
    if (!f.ok()) return missingFoe("sapo_acido");
    bool spat = false;
    for (int i = 0; i < 240 && f.w().player.health == d.maxHealth; ++i) {
        f.w().step(kNone, 1);
        spat = spat || !f.w().room.spits.empty();
    }
    const Player& p = f.w().player;
    if (!spat) return check(false, "no escupió");
    if (p.health == d.maxHealth) return check(false, "no le dio");
    // The acid is read on the frame of the hit, before it can wear off. The earlier returns have
    // already told apart a toad that did not spit from one that missed.
    return check(p.health < d.maxHealth && statusSecondsLeft(p, Status::Acid) > 0.0f, "no dejó el ácido");
}

Result zombieStopsAtEdge(const RunnerData& d) {
    FoeWorld f(d, "zombi", {},
               {"..............................", "..............................",
                ".@............................", "#########.....################"},
               20, 2);
    if (!f.ok()) return missingFoe("zombi");
    f.w().step(kNone, 360);
    const Enemy* e = f.foe();
    const float x = e ? e->box.x : 0.0f;
    // At least 222 allows 2 px of overhang at the edge. Less than 300 demands real progress from
    // the starting tile at x=320, so a zombie that stayed where it was fails as well.
    return check(e && x >= 222.0f && x < 300.0f && !e->dead, "x=" + fmt(x));
}

Result mycoticZombieBursts(const RunnerData& d) {
    FoeWorld f(d, "zombi_micotico", {}, kLowFloor, 12, 1);
    if (!f.ok()) return missingFoe("zombi_micotico");
    f.w().step(kNone, 1);
    if (Enemy* e = f.foe()) hitOf(*e, 1000);
    // The cloud is looked for after a step, which lets the room deal with the death first.
    f.w().step(kNone, 1);
    const auto& clouds = f.w().room.clouds;
    return check(!clouds.empty() && clouds.front().status == Status::Poison, "no dejó nube");
}

// --------------------------------------------------------------- skeletons

// A foe that left the list has fallen for good.
bool deadOrGone(const Enemy* e) {
    return e == nullptr || e->dead;
}

Result skeletonRebuildsOnce(const RunnerData& d) {
    FoeWorld f(d, "esqueleto", {}, kLongFloor, 20, 1);
    if (!f.ok()) return missingFoe("esqueleto");
    hitOf(*f.foe(), 1000);
    f.w().step(kNone, 1);
    const Enemy* e = f.foe();
    // The pile is an in-between state: the skeleton stays in the list, is not marked dead and does
    // no harm on contact.
    const bool fellApart = e && e->bonePile && !e->dead && e->contactDamage() == 0;
    f.w().step(kNone, framesIn(f.type->rearmar) + 60);
    // The pointer is fetched again after every step, because a step can remove foes from the list
    // and leave an old pointer dangling.
    e = f.foe();
    // It must come back at full health, not just stand up.
    const bool rebuilt = e && !e->bonePile && e->hp == f.type->vida;
    if (Enemy* again = f.foe()) hitOf(*again, 1000);
    f.w().step(kNone, 1);
    e = f.foe();
    // Death alone is not enough the second time: a foe still marked as a bone pile would mean
    // another rebuild was under way.
    const bool fellForGood = deadOrGone(e) && !(e && e->bonePile);
    if (!fellApart) return check(false, "no quedó en huesos");
    if (!rebuilt) return check(false, "no se rearmó");
    return check(fellForGood, "se volvió a rearmar");
}

Result bluntScattersBones(const RunnerData& d) {
    FoeWorld f(d, "esqueleto", {}, kLongFloor, 20, 1);
    if (!f.ok()) return missingFoe("esqueleto");
    hitOf(*f.foe(), 1000);
    f.w().step(kNone, 1);
    Enemy* e = f.foe();
    // An ordinary hit of 5 must leave the pile as it is, while the blunt one after it needs a
    // single point. The kind of damage decides, not the amount.
    if (e) hitOf(*e, 5);
    const bool pile = e && e->bonePile;
    if (e) hitOf(*e, 1, DamageType::Blunt);
    if (!pile) return check(false, "la espada lo dispersó");
    // Reading through the pointer is fine here: a null one makes pile false and has already
    // returned.
    return check(e->dead, "el golpe contundente no lo dispersó");
}

Result shieldBlocksFrontOnly(const RunnerData& d) {
    // Speed is switched off in a private copy of the type, so the squire keeps its place while it
    // is struck from both sides.
    auto type = typeCopy(d.enemyTypes, "esqueleto_escudero", {kVelocidad});
    if (!type) return missingFoe("esqueleto_escudero");
    World w(kLongFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("esqueleto_escudero", *type, 10, 1);
    w.step(kNone, 5);
    Enemy* e = listedEnemy(w, 0);
    if (!e) return check(false, "no bloqueó de frente");
    const float start = e->hp;
    hitOf(*e, 2);
    const bool blocked = e->hp == start && !e->shieldBroken;
    // The source at x=1000 lies beyond the 480 px room, to the right. The squire faces Aren on the
    // left, so this hit comes from behind.
    hitOf(*e, 2, DamageType::Slash, 1000);
    const float back = e->hp;
    hitOf(*e, 1, DamageType::Blunt);
    if (!blocked) return check(false, "no bloqueó de frente");
    if (!(back < start)) return check(false, "bloqueó por la espalda");
    // The blunt hit comes from the front again, where the shield has just stopped a cut. It must
    // both break the shield and hurt the bearer in one go. No frame passes between the three hits,
    // so the squire cannot turn around.
    return check(e->shieldBroken && e->hp < back, "el hacha no rompió el escudo");
}

Result archerArrowsReturnOnGust(const RunnerData& d) {
    auto type = typeCopy(d.enemyTypes, "esqueleto_arquero", {kVelocidad});
    if (!type) return missingFoe("esqueleto_arquero");
    World w(kLongFloor, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("esqueleto_arquero", *type, 9, 1);
    // Stops on the frame the arrow appears, while it is still in flight and there is something for
    // the gust to send back.
    for (int i = 0; i < 240 && w.room.spits.empty(); ++i) w.step(kNone, 1);
    const bool shot = !w.room.spits.empty();
    w.player.restoreProgress(1, 0, 1, 1, 0, 0);
    w.tap(keys({Action::Gust}), 90);
    if (!shot) return check(false, "no disparó");
    const Enemy* e = listedEnemy(w, 0);
    // A returned arrow can show in three ways: the archer has left the list, has lost health or
    // has collapsed into bones. Accepting all three keeps the case independent of how hard the
    // arrow hits.
    return check(e == nullptr || e->hp < type->vida || e->bonePile, "la flecha devuelta no le dio");
}

// ------------------------------------------------------- wisp and mimic

Result wispHurtOnlyWhileLit(const RunnerData& d) {
    FoeWorld f(d, "fuego_fatuo", {}, kLowFloor, 12, 0);
    if (!f.ok()) return missingFoe("fuego_fatuo");
    f.w().step(kNone, 1);
    Enemy* e = f.foe();
    if (!e) return check(false, "brillando no recibió daño");
    const bool litAtStart = e->glowing;
    const float start = e->hp;
    // While it is dark the hit must take nothing. The health is stored at once, since the same
    // wisp is struck again later once it glows.
    hitOf(*e, 1);
    const float first = e->hp;
    for (int i = 0; i < 240 && f.foe() && !f.foe()->glowing; ++i) f.w().step(kNone, 1);
    e = f.foe();
    if (e) hitOf(*e, 1);
    // If the wisp has disappeared its health falls back to the starting value, which reads as
    // unhurt and fails the case.
    const float second = e ? e->hp : start;
    if (first != start) return check(false, "apagado recibió daño");
    return check(!litAtStart && second < start, "brillando no recibió daño");
}

Result mimicWakesAndDropsPrize(const RunnerData& d) {
    FoeWorld f(d, "tocon_mimico", {}, kLongFloor, 12, 1);
    if (!f.ok()) return missingFoe("tocon_mimico");
    f.w().step(kNone, 10);
    const bool asleep = f.foe() && f.foe()->contactDamage() == 0 && f.anim() == "idle";
    // Aren is set down one tile from the stump, which is what should wake it. The harmless state
    // was recorded before this move.
    f.w().player.spawnAt(11, 1);
    f.w().step(kNone, 20);
    // Contact damage above zero is taken as the sign that it woke; Aren does not need to be
    // bitten.
    const int bite = f.foe() ? f.foe()->contactDamage() : 0;
    if (Enemy* e = f.foe()) hitOf(*e, 1000);
    f.w().step(kNone, 1);
    // The prize is counted in Aren's inventory one step after the death, while he stands right
    // beside the stump. The item's id is read from the type, so changing the prize in the data
    // does not break the case.
    const int prize = f.w().player.inventory.count(f.type->premio);
    if (!asleep) return check(false, "dormido mordía");
    if (bite <= 0) return check(false, "no despertó");
    return check(prize == 1, "no soltó su premio");
}

// The numbers rise but leave gaps, as from 43 to 74, so they identify a case and are not positions
// in the array. A new function does not run through this table until it has a row here.
const Case kCases[] = {
    {31, "slime verde: patrulla sin caerse de su plataforma", greenSlimeStaysOnPlatform},
    {32, "slime verde: se da la vuelta en la pared", greenSlimeTurnsAtWall},
    {33, "slime amarillo: salta hacia Aren", yellowSlimeHopsTowardAren},
    {34, "slime amarillo: no ve a Aren lejos", yellowSlimeIgnoresFarAren},
    {35, "slime verde: se da la vuelta ante las púas", greenSlimeTurnsAtSpikes},
    {36, "slime amarillo: no salta a las púas", yellowSlimeAvoidsSpikes},
    {37, "enemigo: caer en las púas le quita vida y lo hace rebotar", spikesHurtAndBounce},
    {38, "enemigo: si muere en las púas, su XP llega a Aren", spikeKillGivesXp},
    {39, "slime azul: al morir se divide en dos", blueSlimeSplits},
    {40, "slime rojo: se cura al golpear a Aren", redSlimeHealsOnHit},
    {41, "murciélago: duerme si Aren no se mueve", batSleepsWhileArenStill},
    {42, "murciélago: se lanza si Aren se mueve cerca y vuelve a su percha", batDivesAndReturns},
    {43, "xp: al morir, el enemigo suelta su experiencia y llega a Aren", deathXpReachesAren},
    {74, "trol: si ve a Aren cerca, levanta los puños y golpea fuerte", trollWarnsThenStrikes},
    {75, "trol: los golpes no lo aturden ni interrumpen su ataque", trollUnflinching},
    {76, "trol: si Aren está lejos, su pisotón hace caer rocas sobre él", trollStompDropsRocks},
    {79, "hongo esporero: si Aren se acerca suelta una nube que envenena; la Ráfaga la dispersa",
     fungusCloudPoisonsAndGustDisperses},
    {80, "sapo ácido: escupe en arco a Aren; le quita vida y lo deja con ácido", toadSpitsAcid},
    {81, "zombi: va derecho a por Aren, pero no se tira por un borde", zombieStopsAtEdge},
    {82, "zombi micótico: al morir revienta en una nube de esporas", mycoticZombieBursts},
    {91, "esqueleto: se desarma en sus huesos, se rearma una vez y a la segunda cae de verdad",
     skeletonRebuildsOnce},
    {92, "esqueleto: un golpe contundente sobre el montón lo dispersa; uno de corte, no", bluntScattersBones},
    {94, "escudero: su escudo para la espada de frente, no por la espalda; el hacha lo rompe",
     shieldBlocksFrontOnly},
    {95, "arquero: dispara flechas de hueso; la Ráfaga se las devuelve", archerArrowsReturnOnGust},
    {96, "fuego fatuo: apagado nada lo toca; brillando, sí; el Viento lo disipa siempre", wispHurtOnlyWhileLit},
    {97, "tocón mímico: dormido no hace daño; despierta cerca y, al morir, suelta su poción",
     mimicWakesAndDropsPrize},
};

} // namespace

// The span refers to the static array without copying it, so it stays valid for as long as the
// program runs.
std::span<const Case> enemyCasesFirstZones() {
    return kCases;
}

} // namespace velmor::selftest
