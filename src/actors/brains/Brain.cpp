/*
 * Looks up the functions of a behaviour and provides the movement, sight and attack tools that the
 * brains share. The lookup table is filled once from the factories, in enumeration order. The
 * largest tool, bruteThink, is a phase machine for walking fighters: it sets speed, facing and
 * timers in the Enemy, while meleeBox and bruteAnim derive the strike box and the animation from
 * the resulting phase. flyTowards differs from the walking tools in that it moves the box itself.
 */
#include "actors/brains/Brain.h"

#include "actors/SplitMove.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmor {
namespace {

constexpr float kTrollMaxDy = 64.0f;
constexpr float kSwordsmanMaxDy = 56.0f;
constexpr float kStrikeReachShare = 0.8f; // a brute strikes within this share of its reach
constexpr float kStompGapShare = 2.0f;    // ... and stomps beyond this many reaches
constexpr float kStompCooldownShare = 0.5f;
constexpr float kMeleeInset = 4.0f; // the strike box overlaps the body by this much
constexpr float kLandingTolerance = 0.01f;

// A platform carries a walker but, as the next test shows, does not block one sideways. Hazards
// are neither floor nor wall.
bool walkable(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Platform || kind == TileKind::Breakable;
}

bool wall(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable;
}

// ---- the two brutes

void trollThink(Enemy& e, float dt, const EnemySenses& senses) {
    // The two brutes differ in thinking only by the height difference at which they notice the
    // player.
    EnemyBrain::bruteThink(e, dt, senses, kTrollMaxDy);
}

void swordsmanThink(Enemy& e, float dt, const EnemySenses& senses) {
    EnemyBrain::bruteThink(e, dt, senses, kSwordsmanMaxDy);
}

using Factory = BehaviorOps (*)();

// Enumeration order; "dividir" shares the crawler's record.
constexpr std::array<Factory, kBehaviorCount> kFactories = {
    &EnemyBrain::crawl,       &EnemyBrain::hop,
    &EnemyBrain::crawl,       &EnemyBrain::drain,
    &EnemyBrain::bat,         &EnemyBrain::troll,
    &EnemyBrain::amalgam,     &EnemyBrain::healer,
    &EnemyBrain::spore,       &EnemyBrain::toad,
    &EnemyBrain::zombie,      &EnemyBrain::queen,
    &EnemyBrain::swordsman,   &EnemyBrain::archer,
    &EnemyBrain::shielded,    &EnemyBrain::wisp,
    &EnemyBrain::mimic,       &EnemyBrain::colossus,
    &EnemyBrain::bonePile,    &EnemyBrain::smith,
    &EnemyBrain::armored,     &EnemyBrain::moth,
    &EnemyBrain::armorer,     &EnemyBrain::drowned,
    &EnemyBrain::leech,       &EnemyBrain::eel,
    &EnemyBrain::ferryman,    &EnemyBrain::spider,
    &EnemyBrain::egg,         &EnemyBrain::worm,
    &EnemyBrain::beetle,      &EnemyBrain::weaver,
    &EnemyBrain::scribe,      &EnemyBrain::lamplighter,
    &EnemyBrain::archivist,   &EnemyBrain::lancer,
    &EnemyBrain::crossbowman, &EnemyBrain::standardBearer,
    &EnemyBrain::drummer,     &EnemyBrain::general,
    &EnemyBrain::mossGolem,   &EnemyBrain::strangler,
    &EnemyBrain::rootEye,     &EnemyBrain::devourer,
    &EnemyBrain::vein,        &EnemyBrain::ancientGolem,
    &EnemyBrain::jailer,      &EnemyBrain::prisoner,
    &EnemyBrain::bloated,     &EnemyBrain::wardens,
    &EnemyBrain::watchman,    &EnemyBrain::bellRinger,
    &EnemyBrain::first,       &EnemyBrain::heart,
};

// Each entry must stand at its behaviour's enumeration value. A list that is too short still
// compiles and leaves null pointers at the end, which this loop would call.
std::array<BehaviorOps, kBehaviorCount> buildTable() {
    std::array<BehaviorOps, kBehaviorCount> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = kFactories[i]();
    return table;
}

} // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. A value outside the enumeration gets the default record.
const BehaviorOps& behaviorOps(EnemyBehavior behavior) {
    static const std::array<BehaviorOps, kBehaviorCount> table = buildTable();
    static const BehaviorOps defaults{};
    const int index = static_cast<int>(behavior);
    if (index < 0 || index >= kBehaviorCount) return defaults;
    return table[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- toolkit

float EnemyBrain::dxTo(const Enemy& e, const EnemySenses& senses) {
    return senses.player.x + senses.player.w * 0.5f - e.centerX();
}

float EnemyBrain::dyTo(const Enemy& e, const EnemySenses& senses) {
    return senses.player.y + senses.player.h * 0.5f - e.centerY();
}

// Probes the column one pixel past the leading edge, so a box at x 100, 20 wide and facing right,
// looks at x 121. There must be floor under the feet, no wall at mid-height and no hazard at the
// feet. Only these three cells are read.
bool EnemyBrain::pathClear(const Enemy& e, const Level& level) {
    const Box& b = e.box;
    const float bottom = b.y + b.h;
    const std::int32_t probe = e.facing > 0 ? cellOf(b.x + b.w + 1) : cellOf(b.x - 1);
    const std::int32_t middle = cellOf(b.y + b.h * 0.5f);
    // One pixel up, because the bottom of a standing box lies on the border and would read as the
    // row below.
    const std::int32_t feet = cellOf(bottom - 1);
    const std::int32_t below = cellOf(bottom + 1);
    return walkable(level.kindAt(probe, below)) && !wall(level.kindAt(probe, middle)) &&
           level.kindAt(probe, feet) != TileKind::Hazard;
}

void EnemyBrain::patrol(Enemy& e, const Level& level, float factor) {
    // After a turn it walks the new way in this same step; that side is first probed in the next
    // one.
    if (!pathClear(e, level)) e.facing = -e.facing;
    e.vx = static_cast<float>(e.facing) * e.type.velocidad * factor;
}

bool EnemyBrain::notices(const Enemy& e, float dx, float dy, float maxDy, const EnemySenses& senses) {
    // Sight comes first: an alerted enemy skips the range tests but still does not notice a hidden
    // player.
    if (!senses.playerVisible) return false;
    if (e.alerted) return true;
    return std::fabs(dx) <= e.type.vision && std::fabs(dy) <= maxDy;
}

bool EnemyBrain::jumpLandsOnSpikes(const Enemy& e, int dir, const EnemySenses& senses) {
    if (!senses.level) return false;
    const Level& level = *senses.level;
    // Time until a jump is back at its starting height: salto 300 under gravity 600 gives 1 s, and
    // velocidad 80 then lands 80 px away. Walls and changes of floor on the way are not
    // considered. Without gravity the present spot is tested.
    const float t = senses.gravity > 0 ? 2.0f * e.type.salto / senses.gravity : 0.0f;
    const float left = e.box.x + static_cast<float>(dir) * e.type.velocidad * t;
    const std::int32_t row = cellOf(e.box.y + e.box.h - 1);
    // Columns beyond the grid read as solid, so a range clamped one past each
    // edge answers the same and stays short.
    const std::int32_t first = std::clamp(cellOf(left), -1, level.width);
    // The tolerance keeps a box that ends exactly on a cell border from counting the next column.
    const std::int32_t last = std::clamp(cellOf(left + e.box.w - kLandingTolerance), -1, level.width);
    for (std::int32_t column = first; column <= last; ++column) {
        if (level.kindAt(column, row) == TileKind::Hazard ||
            level.kindAt(column, row + 1) == TileKind::Hazard)
            return true;
    }
    return false;
}

// x and y are the target for the box's top left corner, not its centre. Arrival is tested before
// moving, so the step that reaches the target still returns false and the next call returns true.
// blocked is reset on each call.
bool EnemyBrain::flyTowards(Enemy& e, float x, float y, float speed, float dt, const Level& level,
                            bool& blocked) {
    const float dx = x - e.box.x;
    const float dy = y - e.box.y;
    const float distance = std::hypot(dx, dy);
    blocked = false;
    if (distance <= kArrivalDistance) {
        e.vx = 0;
        e.vy = 0;
        return true;
    }
    e.vx = dx / distance * speed;
    e.vy = dy / distance * speed;
    // The step is cut to the distance left, so it cannot overshoot: 3 px to go with 5 px of travel
    // gives a fraction of 1.
    const float fraction = std::min(distance, speed * dt) / distance;
    // The axes move one after the other, so a wall on one side still lets it slide along the
    // other. With the last argument false, platforms do not catch it.
    const bool stoppedX = moveXSplit(e.box, dx * fraction, level);
    const bool stoppedY = moveYSplit(e.box, dy * fraction, level, false);
    blocked = stoppedX || stoppedY;
    // A nearly vertical flight keeps the old facing instead of flickering.
    if (std::fabs(e.vx) > 1) e.facing = e.vx < 0 ? -1 : 1;
    return false;
}

// Setting the current phase again restarts its animation and timer too. Phases that end by a
// condition rather than by time are given 0.
void EnemyBrain::setPhase(Enemy& e, int phase, float timer) {
    e.phase = phase;
    e.animClock = 0;
    e.phaseTimer = timer;
}

// The box starts kMeleeInset inside the body: with alcance 30 it is 34 wide, 30 of them in front.
// The timer counts down, so it is live from the start of the strike until less than
// kStrikeLiveFrom is left.
bool EnemyBrain::meleeBox(const Enemy& e, Box& out) {
    if (e.phase != kBruteStrike || e.phaseTimer < kStrikeLiveFrom) return false;
    const float reach = e.type.alcance;
    out.w = reach + kMeleeInset;
    out.h = e.box.h - kMeleeInset;
    out.y = e.box.y + kMeleeInset;
    out.x = e.facing > 0 ? e.box.x + e.box.w - kMeleeInset : e.box.x - reach;
    return true;
}

void EnemyBrain::bruteThink(Enemy& e, float dt, const EnemySenses& senses, float maxDy) {
    // The stomp cooldown runs in the air as well, while the phase timer below waits for the
    // ground.
    e.attackCooldown -= dt;
    if (!e.grounded || !senses.level) return;
    const Level& level = *senses.level;
    const EnemyType& t = e.type;
    const float dx = dxTo(e, senses);
    const float dy = dyTo(e, senses);
    const bool noticed = senses.playerVisible && notices(e, dx, dy, maxDy, senses);
    e.phaseTimer -= dt;

    // At an edge or a wall a chaser stops instead of turning round as a patrol does.
    const auto chase = [&] { e.vx = pathClear(e, level) ? static_cast<float>(e.facing) * t.carga : 0.0f; };

    switch (e.phase) {
    case kBrutePatrol:
        if (noticed) {
            e.awake = true;
            setPhase(e, kBruteChase, 0);
            // Keeps a stomp from following at once on noticing the player: with pisoton_cada 6 at
            // least 3 s must pass. A longer wait already running is kept.
            e.attackCooldown = std::max(e.attackCooldown, t.pisoton_cada * kStompCooldownShare);
        } else {
            patrol(e, level, 1.0f);
        }
        break;
    case kBruteChase:
        if (noticed) {
            e.lostTimer = 0;
            e.facing = dx < 0 ? -1 : 1;
            const float gap = std::fabs(dx) - (e.box.w + senses.player.w) * 0.5f;
            // With alcance 30 it strikes at a gap of 24 or less. Beyond 60 it may stomp instead,
            // if the cooldown has run out and the type has rocks; otherwise it closes in.
            if (gap <= kStrikeReachShare * t.alcance) {
                e.vx = 0;
                setPhase(e, kBruteWindUp, t.preparacion);
            } else if (e.attackCooldown <= 0 && gap > kStompGapShare * t.alcance && t.rocas > 0) {
                e.vx = 0;
                setPhase(e, kBruteStompWindUp, t.preparacion);
            } else {
                chase();
            }
        } else {
            // Counts only unbroken time out of notice, since each sighting resets it. Until it
            // passes kBruteLoseSight the chase goes on.
            e.lostTimer += dt;
            if (e.lostTimer > kBruteLoseSight) {
                setPhase(e, kBrutePatrol, 0);
            } else {
                // The room fills the player's box even while it hides.
                e.facing = dx >= 0 ? 1 : -1;
                chase();
            }
        }
        break;
    case kBruteWindUp:
    case kBruteStrike:
    case kBruteRecover:
    case kBruteStompWindUp:
        e.vx = 0;
        // These four phases share one countdown and stand still until it ends, then the branch
        // below picks the successor.
        if (e.phaseTimer > 0) break;
        if (e.phase == kBruteWindUp) {
            setPhase(e, kBruteStrike, kBruteStrikeTime);
        } else if (e.phase == kBruteStrike) {
            setPhase(e, kBruteRecover, kBruteRecoverTime);
        } else if (e.phase == kBruteRecover) {
            // Back to the chase, not the patrol, so a player still in reach is met with a new
            // wind-up in the next step on the ground.
            setPhase(e, kBruteChase, 0);
        } else {
            // The rocks come at the end of the wind-up. There is no strike phase after a stomp, so
            // meleeBox gives no box for it.
            e.raise(EnemyEvent::Rocks);
            e.attackCooldown = t.pisoton_cada;
            setPhase(e, kBruteRecover, kBruteRecoverTime);
        }
        break;
    default:
        break; // phases of a behaviour's own, which it runs itself
    }
}

// Recovery has no name of its own: bruteThink keeps vx at 0 there, so it shows as idle.
std::string_view EnemyBrain::bruteAnim(const Enemy& e) {
    if (e.phase == kBruteStrike) return "golpe";
    if (e.phase == kBruteWindUp || e.phase == kBruteStompWindUp) return "preparar";
    return std::fabs(e.vx) > 1 ? "caminar" : "idle";
}

// ---------------------------------------------------------------- brutes

BehaviorOps EnemyBrain::troll() {
    BehaviorOps ops;
    ops.think = &trollThink;
    ops.anim = &EnemyBrain::bruteAnim;
    ops.attackBox = &EnemyBrain::meleeBox;
    return ops;
}

BehaviorOps EnemyBrain::swordsman() {
    BehaviorOps ops;
    ops.think = &swordsmanThink;
    ops.anim = &EnemyBrain::bruteAnim;
    ops.attackBox = &EnemyBrain::meleeBox;
    return ops;
}

} // namespace velmor
