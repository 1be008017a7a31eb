/*
 * Drives the garden's enemies: a strangler that drops on the player's legs, a draining hopper, a
 * motionless vein and two golems built on the shared brute step. The strangler cycles through
 * hanging, dropping and climbing, with latched as a state laid over the drop. The ancient golem
 * passes through brute, rooted and exposed stages, and its hit and animation functions read the
 * stage its think step sets. All state sits in the Enemy, and effects on the world go out as
 * raised events.
 */
#include "actors/brains/Jardin.h"

#include <cmath>

namespace velmor {
namespace {

// ---- strangler
constexpr float kStranglerBelowX = 22.0f; // px between centres that count as right below
constexpr float kStranglerDropSpeed = 190.0f;
constexpr float kStranglerClimbSpeed = 60.0f;
constexpr float kStranglerRest = 2.5f;      // after letting go or missing
constexpr float kStranglerFeetSlack = 1.0f; // px: down at the player's feet

// ---- golems
constexpr float kMossGolemMaxDy = 56.0f;
constexpr float kAncientGolemMaxDy = 112.0f;
constexpr float kAncientGolemRootShare = 2.0f / 3.0f; // of his health
constexpr float kRootedWavePause = 3.2f;
constexpr float kGuardedDamageShare = 0.25f;

float playerBottom(const EnemySenses& s) {
    return s.player.y + s.player.h;
}

// ---------------------------------------------------------------- strangler

void letGo(Enemy& e) {
    // Used for a jump, a lost player and a hit alike, so the latch, the rest and the climb are
    // always set together.
    e.latched = false;
    e.cooldown = kStranglerRest;
    EnemyBrain::setPhase(e, kStranglerClimbing, 0);
}

void stranglerThink(Enemy& e, float dt, const EnemySenses& s) {
    if (e.dead || e.frozen > 0) return;
    const Level& level = *s.level;
    // The rest runs in every phase, so time spent climbing counts towards it: a climb of 2 s
    // leaves 0.5 s of hanging before the next drop.
    e.cooldown -= dt;
    if (e.latched) {
        // Wrapped round the player's legs.
        e.box.x = s.player.x + s.player.w * 0.5f - e.box.w * 0.5f;
        // Placed afresh each step, feet level with the player's, without asking the tiles.
        e.box.y = playerBottom(s) - e.box.h;
        e.aux -= dt;
        if (e.aux <= 0) {
            e.raise(EnemyEvent::Bite);
            e.aux = e.type.espera;
        }
        // Tested after the bite, so a jump on the very step a bite falls due does not avoid it.
        if (s.playerJumped || !s.playerVisible) letGo(e);
        return;
    }
    const float feetY = playerBottom(s) - e.box.h;
    bool blocked = false;
    switch (e.phase) {
    case kStranglerHanging: {
        const float dx = EnemyBrain::dxTo(e, s);
        const float dy = EnemyBrain::dyTo(e, s);
        // Drops only on a player below it, within 22 px to either side and no deeper than its
        // vision.
        if (s.playerVisible && e.cooldown <= 0 && std::fabs(dx) <= kStranglerBelowX && dy > 0 &&
            dy <= e.type.vision) {
            e.awake = true;
            EnemyBrain::setPhase(e, kStranglerDropping, 0);
        }
        break;
    }
    case kStranglerDropping: {
        // Falls along its home column while the target height follows the player's feet, so
        // stepping aside makes it miss.
        const bool arrived =
            EnemyBrain::flyTowards(e, e.homeX, feetY, kStranglerDropSpeed, dt, level, blocked);
        // Contact is tested before the miss, because reaching the feet can also count as arrival.
        // The first bite comes one full wait after latching.
        if (s.playerVisible && overlaps(e.box, s.player)) {
            e.latched = true;
            e.aux = e.type.espera;
        } else if (blocked || arrived || std::fabs(e.box.y - feetY) <= kStranglerFeetSlack) {
            // Missed. Arrival counts too: a target that moved by a pixel or
            // two would otherwise hold it in the drop for good.
            e.cooldown = kStranglerRest;
            EnemyBrain::setPhase(e, kStranglerClimbing, 0);
        }
        break;
    }
    case kStranglerClimbing: {
        const bool arrived =
            EnemyBrain::flyTowards(e, e.homeX, e.homeY, kStranglerClimbSpeed, dt, level, blocked);
        if (arrived || blocked) EnemyBrain::setPhase(e, kStranglerHanging, 0);
        break;
    }
    default:
        EnemyBrain::setPhase(e, kStranglerHanging, 0);
        break;
    }
}

// Any hit sends it climbing and restarts the rest, even if it was only hanging; the damage itself
// is unchanged.
bool stranglerOnHit(Enemy& e, float&, DamageType, float) {
    letGo(e);
    return true;
}

// Latched, it overlaps the player all the time, so it reports itself harmless and works through
// its timed bites.
bool stranglerHarmless(const Enemy& e) {
    return e.latched;
}

std::string_view stranglerAnim(const Enemy& e) {
    // Comes first because the phase is still dropping while it is latched.
    if (e.latched) return "atrapar";
    if (e.phase != kStranglerHanging) return "caer";
    return "idle";
}

// ---------------------------------------------------------------- devourer, vein

void drainOnTouch(Enemy& e) {
    e.raise(EnemyEvent::Drain);
}

void veinThink(Enemy& e, float, const EnemySenses&) {
    e.vx = 0;
}

bool alwaysHarmless(const Enemy&) {
    return true;
}

// ---------------------------------------------------------------- golems

// The brute's step, with shock waves sent along the ground as each blow
// falls.
void bruteWithWaves(Enemy& e, float dt, const EnemySenses& s, float maxDy) {
    // Comparing the phase before and after sends the waves once, on the step the strike begins,
    // not throughout it.
    const int before = e.phase;
    EnemyBrain::bruteThink(e, dt, s, maxDy);
    if (e.phase == kBruteStrike && before != kBruteStrike) e.raise(EnemyEvent::Waves);
}

void mossGolemThink(Enemy& e, float dt, const EnemySenses& s) {
    bruteWithWaves(e, dt, s, kMossGolemMaxDy);
}

void ancientGolemSpawn(Enemy& e) {
    e.stage = kAncientGolemBrute;
}

// The stages run one way. With 300 health he roots below 200, calls his veins once, and stands
// sending waves every 3.2 s until his guardians are gone; then he fights on as a brute, taking
// altered damage.
void ancientGolemThink(Enemy& e, float dt, const EnemySenses& s) {
    if (!e.awake) {
        e.vx = 0;
        const float dx = EnemyBrain::dxTo(e, s);
        const float dy = EnemyBrain::dyTo(e, s);
        if (s.playerVisible && std::fabs(dx) <= e.type.vision && std::fabs(dy) <= e.type.vision)
            e.awake = true;
        return;
    }
    if (e.stage == kAncientGolemBrute && e.hp < e.maxHp * kAncientGolemRootShare) {
        e.raise(EnemyEvent::Hatch); // his veins
        e.stage = kAncientGolemRooted;
        e.vx = 0;
        e.cooldown = kRootedWavePause;
        // Records that guardians have been seen. Without it, a step on which none stood by him yet
        // would expose him at once.
        e.phaseFlag = false;
        return;
    }
    if (e.stage == kAncientGolemRooted) {
        e.vx = 0;
        // He leaves his roots only once guardians stood by him and are gone.
        if (e.guarded) {
            e.phaseFlag = true;
        } else if (e.phaseFlag) {
            e.stage = kAncientGolemExposed;
            EnemyBrain::setPhase(e, kBruteChase, 0);
            return;
        }
        e.cooldown -= dt;
        if (e.cooldown <= 0) {
            e.raise(EnemyEvent::Waves);
            e.cooldown = kRootedWavePause;
        }
        return;
    }
    bruteWithWaves(e, dt, s, kAncientGolemMaxDy);
}

// Rooted with guardians he takes a quarter, so 40 becomes 10; rooted without them, the full hit.
bool ancientGolemOnHit(Enemy& e, float& damage, DamageType, float) {
    if (e.stage == kAncientGolemRooted && e.guarded) damage *= kGuardedDamageShare;
    if (e.stage == kAncientGolemExposed) damage *= e.type.expuesto;
    return true;
}

std::string_view ancientGolemAnim(const Enemy& e) {
    if (e.stage == kAncientGolemRooted) return "enraizado";
    // Wind-up and strike keep the brute's pictures, so his blows can still be read while exposed.
    if (e.stage == kAncientGolemExposed && e.phase != kBruteWindUp && e.phase != kBruteStrike)
        return "expuesto";
    return EnemyBrain::bruteAnim(e);
}

} // namespace

BehaviorOps EnemyBrain::strangler() {
    BehaviorOps ops;
    ops.mode = kFlyerMode;
    ops.think = &stranglerThink;
    ops.anim = &stranglerAnim;
    ops.onHit = &stranglerOnHit;
    ops.harmless = &stranglerHarmless;
    return ops;
}

BehaviorOps EnemyBrain::rootEye() {
    // Shares the toad's whole table, so a change there changes this one too.
    return toad();
}

BehaviorOps EnemyBrain::devourer() {
    BehaviorOps ops = hop();
    ops.onDamagedPlayer = &drainOnTouch;
    return ops;
}

BehaviorOps EnemyBrain::vein() {
    BehaviorOps ops;
    ops.think = &veinThink;
    ops.harmless = &alwaysHarmless;
    return ops;
}

BehaviorOps EnemyBrain::mossGolem() {
    BehaviorOps ops;
    ops.think = &mossGolemThink;
    ops.anim = &EnemyBrain::bruteAnim;
    ops.attackBox = &EnemyBrain::meleeBox;
    return ops;
}

BehaviorOps EnemyBrain::ancientGolem() {
    BehaviorOps ops;
    ops.onSpawn = &ancientGolemSpawn;
    ops.think = &ancientGolemThink;
    ops.anim = &ancientGolemAnim;
    ops.onHit = &ancientGolemOnHit;
    ops.attackBox = &EnemyBrain::meleeBox;
    return ops;
}

} // namespace velmor
