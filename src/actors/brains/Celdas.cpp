/*
 * Four walker behaviours of the cell block, built on the shared brute routine and a hook attack.
 * The jailer and the paired wardens offer each step to throwHook first and fall back to bruteThink
 * when it declines. The prisoner is a plain brute with a wider strike box, and the bloated one
 * walks up to the player and ends itself. A warden takes its stage from partnerState on every
 * awake step, and the stage decides which of three routines runs; partnerX, counter and anchor are
 * its other inputs.
 */
#include "actors/brains/Celdas.h"

#include <cmath>

namespace velmor {
namespace {

constexpr float kJailMaxDy = 56.0f;

// ---- hook
constexpr float kHookMaxDy = 24.0f;      // it throws only at a player about level with it
// This minimum is measured between the boxes, while the maximum, alcance_garfio, is measured
// between the centres.
constexpr float kHookMinGapShare = 1.5f; // of its reach: closer, it fights hand to hand
constexpr float kHookPullTime = 0.5f;
constexpr float kHookRest = 2.6f;

// ---- prisoner
constexpr float kSweepLiveFrom = 0.11f; // the chains sweep while the strike has this much left
constexpr float kSweepHeight = 9.0f;

// ---- bloated
constexpr float kBloatedMaxDy = 56.0f;
constexpr float kBurstGap = 14.0f; // px between the boxes
constexpr float kBurstMaxDy = 20.0f;
constexpr float kBloatedPatrolShare = 0.5f;
constexpr float kBurstFlash = 0.1f;

// ---- wardens
constexpr float kWardenMaxDy = 112.0f;
constexpr float kTautTime = 0.8f;
// With an espera of 1 s the sweep lasts 3 s, after the 0.8 s in which the chain is drawn taut.
constexpr float kSweepShare = 3.0f;      // of "espera", the sweep's length
constexpr float kChainLength = 144.0f;   // px between centres the chain allows
constexpr float kPartnerReach = 12.0f;   // px from the fallen partner to start rebuilding
constexpr float kRebuildShare = 2.0f;    // of "espera"
constexpr float kSpinBase = 3.5f;        // rad/s when the spin starts ...
constexpr float kSpinGrowth = 0.25f;     // ... growing by this per second spun ...
constexpr float kSpinTop = 8.0f;         // ... up to this
constexpr float kSpinNear = 6.0f;        // px (|dx|) at which the lone warden stops walking
constexpr float kSpinStrikeSize = 10.0f; // the box round the chain's tip

int sideOf(float d) {
    return d < 0 ? -1 : 1;
}

std::string_view walkOrIdle(const Enemy& e) {
    return std::fabs(e.vx) > 1 ? "caminar" : "idle";
}

// Horizontal distance between the facing edges of the two boxes, negative when they overlap:
// centres 40 px apart with widths 16 and 12 leave 26 px.
float gapBetween(const Enemy& e, const EnemySenses& s, float dx) {
    return std::fabs(dx) - (e.box.w + s.player.w) * 0.5f;
}

// ---------------------------------------------------------------- jailer, prisoner

void jailerThink(Enemy& e, float dt, const EnemySenses& s) {
    if (!EnemyBrain::throwHook(e, dt, s)) EnemyBrain::bruteThink(e, dt, s, kJailMaxDy);
}

void prisonerThink(Enemy& e, float dt, const EnemySenses& s) {
    EnemyBrain::bruteThink(e, dt, s, kJailMaxDy);
}

// The chains sweep the floor on both sides at once.
bool prisonerSweep(const Enemy& e, Box& out) {
    // phaseTimer counts down, so the box is live at the start of the strike and gone for its last
    // 0.11 s; of a 0.32 s strike that leaves 0.21 s.
    if (e.phase != kBruteStrike || e.phaseTimer < kSweepLiveFrom) return false;
    // The reach is added on both sides of the body: a box 14 wide with an alcance of 20 sweeps 54
    // px. Only the lowest 9 px are covered, so a player whose feet are higher than that is missed.
    out.w = 2 * (e.box.w * 0.5f + e.type.alcance);
    out.h = kSweepHeight;
    out.x = e.centerX() - out.w * 0.5f;
    out.y = e.box.y + e.box.h - kSweepHeight;
    return true;
}

// ---------------------------------------------------------------- bloated

void bloatedThink(Enemy& e, float dt, const EnemySenses& s) {
    if (e.phase == kBloatedSwelling) {
        // Once it swells nothing stops the burst, not even the player leaving.
        e.vx = 0;
        e.phaseTimer -= dt;
        if (e.phaseTimer <= 0) {
            // The burst is its own death, set directly here instead of through damage; hp goes to
            // 0 along with dead so that the two agree.
            e.dead = true;
            e.deathClock = 0;
            e.flash = kBurstFlash;
            e.hp = 0;
        }
        return;
    }
    // In the air it keeps the speed it had and takes no decision. The swelling above is checked
    // earlier, so its countdown does not depend on standing on the ground.
    if (!e.grounded) return;
    const Level& level = *s.level;
    const float dx = EnemyBrain::dxTo(e, s);
    const float dy = EnemyBrain::dyTo(e, s);
    if (s.playerVisible && std::fabs(dx) <= e.type.vision && std::fabs(dy) <= kBloatedMaxDy) {
        e.awake = true;
        e.facing = sideOf(dx);
        if (gapBetween(e, s, dx) <= kBurstGap && std::fabs(dy) <= kBurstMaxDy) {
            e.vx = 0;
            EnemyBrain::setPhase(e, kBloatedSwelling, e.type.preparacion);
        } else {
            // Stops at ledges, walls and hazards but stays turned to the player, so it can still
            // swell if the player comes close.
            e.vx = EnemyBrain::pathClear(e, level) ? static_cast<float>(e.facing) * e.type.velocidad : 0.0f;
        }
    } else {
        EnemyBrain::patrol(e, level, kBloatedPatrolShare);
    }
}

std::string_view bloatedAnim(const Enemy& e) {
    return e.phase == kBloatedSwelling ? "hincharse" : walkOrIdle(e);
}

// ---------------------------------------------------------------- wardens

void wardensSpawn(Enemy& e) {
    // Matches the stage derived while the partner is up, so the first awake step of a normal pair
    // is not taken for a stage change.
    e.stage = kWardensTogether;
}

// The taut chain and its sweep; the same in every stage.
void runSweep(Enemy& e, float dt) {
    e.vx = 0;
    e.phaseTimer -= dt;
    if (e.phase == kWardenTaut) {
        if (e.phaseTimer <= 0) {
            EnemyBrain::setPhase(e, kWardenSweep, kSweepShare * e.type.espera);
            // Cleared as the sweep begins, so that during it actionClock is the time swept so far.
            e.actionClock = 0;
        }
        return;
    }
    e.actionClock += dt;
    if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kBruteRecover, kBruteRecoverTime);
}

bool inSweep(const Enemy& e) {
    return e.phase == kWardenTaut || e.phase == kWardenSweep;
}

void wardensTogether(Enemy& e, float dt, const EnemySenses& s) {
    // In the air the request stays in counter and is taken up on landing. It is tested before the
    // running phase, so it also breaks off a hook throw or a brute attack.
    if (e.counter != 0 && e.grounded) {
        // The room asks for a sweep; a new request restarts one in progress.
        e.counter = 0;
        e.vx = 0;
        e.facing = e.centerX() <= e.partnerX ? 1 : -1;
        EnemyBrain::setPhase(e, kWardenTaut, kTautTime);
        return;
    }
    if (inSweep(e)) {
        runSweep(e, dt);
        return;
    }
    const bool throwing = e.phase == kHookThrowing || e.phase == kHookPulling;
    // Holding waits until a hook already thrown has been pulled in, so that attack is not cut in
    // half.
    if (e.anchor == 1 && !throwing) {
        e.vx = 0;
        if (e.phase != kWardenHolding) EnemyBrain::setPhase(e, kWardenHolding, 0);
        e.facing = sideOf(EnemyBrain::dxTo(e, s));
        return;
    }
    // Holding is no brute phase; without this step back to chase, neither throwHook nor bruteThink
    // would find a phase to go on from.
    if (e.phase == kWardenHolding) EnemyBrain::setPhase(e, kBruteChase, 0);
    if (!EnemyBrain::throwHook(e, dt, s)) EnemyBrain::bruteThink(e, dt, s, kWardenMaxDy);
    // The chain holds it back from going further from its partner.
    const float fromPartner = e.centerX() - e.partnerX;
    // Must come after the calls above, which set vx. With the partner at 100 and this warden at
    // 250, a vx of 30 is cleared but -30 is kept, so it can always walk back.
    if (std::fabs(fromPartner) >= kChainLength && e.vx != 0 && (e.vx > 0) == (fromPartner > 0)) e.vx = 0;
}

// The player is ignored in this stage: the warden hurries to the bones at its carga speed, stands
// there for twice espera and raises Rebuild.
void wardensPartnerDown(Enemy& e, float dt, const EnemySenses& s) {
    if (inSweep(e)) {
        runSweep(e, dt);
        return;
    }
    if (e.phase == kWardenDragging) {
        e.vx = 0;
        e.phaseTimer -= dt;
        if (e.phaseTimer <= 0) {
            // The event is only a request. If partnerState still says bones on the next step, the
            // warden simply starts dragging again.
            e.raise(EnemyEvent::Rebuild);
            EnemyBrain::setPhase(e, kBruteRecover, kBruteRecoverTime);
        }
        return;
    }
    if (!e.grounded) return;
    const float toPartner = e.partnerX - e.centerX();
    if (std::fabs(toPartner) > kPartnerReach) {
        e.facing = sideOf(toPartner);
        e.vx = EnemyBrain::pathClear(e, *s.level) ? static_cast<float>(e.facing) * e.type.carga : 0.0f;
    } else {
        e.vx = 0;
        EnemyBrain::setPhase(e, kWardenDragging, kRebuildShare * e.type.espera);
    }
}

void wardensAlone(Enemy& e, float dt, const EnemySenses& s) {
    if (inSweep(e)) {
        runSweep(e, dt);
        return;
    }
    // In this stage cooldown counts upwards, which is why the stage change has to zero it. The
    // spin is 4.5 rad/s after 4 s and reaches its top of 8 after 18 s.
    e.cooldown += dt; // the time spent spinning
    e.chainAngle += std::fmin(e.cooldown * kSpinGrowth + kSpinBase, kSpinTop) * dt;
    // The chain goes on turning in the air; only facing and walking wait for the ground.
    if (!e.grounded) return;
    const float dx = EnemyBrain::dxTo(e, s);
    e.facing = sideOf(dx);
    const bool walk = std::fabs(dx) > kSpinNear && EnemyBrain::pathClear(e, *s.level);
    e.vx = walk ? static_cast<float>(e.facing) * e.type.velocidad : 0.0f;
}

void wardensThink(Enemy& e, float dt, const EnemySenses& s) {
    // Asleep it does not look for the player; awake has to be set from outside this function.
    if (!e.awake) {
        e.vx = 0;
        return;
    }
    // Any state other than up or bones counts as being alone.
    const int stage = e.partnerState == kPartnerUp      ? kWardensTogether
                      : e.partnerState == kPartnerBones ? kWardensPartnerDown
                                                        : kWardensAlone;
    if (stage != e.stage) {
        e.stage = stage;
        e.counter = 0;
        e.cooldown = 0;
        // The new stage starts clean, dropping a sweep, throw or drag in progress and any pending
        // request. With cooldown at 0, a warden whose partner is up again may throw its hook at
        // once.
        EnemyBrain::setPhase(e, stage == kWardensAlone ? kWardenSpinning : kBruteChase, 0);
    }
    if (e.stage == kWardensTogether) {
        wardensTogether(e, dt, s);
    } else if (e.stage == kWardensPartnerDown) {
        wardensPartnerDown(e, dt, s);
    } else {
        wardensAlone(e, dt, s);
    }
}

bool wardensStrike(const Enemy& e, Box& out) {
    float x = 0, y = 0;
    // While spinTip yields a point, a 10 px square centred on it replaces the melee box.
    if (e.spinTip(x, y)) {
        out = {x - kSpinStrikeSize * 0.5f, y - kSpinStrikeSize * 0.5f, kSpinStrikeSize, kSpinStrikeSize};
        return true;
    }
    return EnemyBrain::meleeBox(e, out);
}

std::string_view wardensAnim(const Enemy& e) {
    switch (e.phase) {
    case kHookThrowing:
        return "lanzar";
    case kHookPulling:
        return "tirar";
    case kWardenHolding:
        return "sujetar";
    case kWardenTaut:
        return "tensar";
    case kWardenSweep:
        return "comba";
    case kWardenDragging:
        return "arrastrar";
    case kWardenSpinning:
        return "girar";
    default:
        return EnemyBrain::bruteAnim(e);
    }
}

} // namespace

// Returns true when the hook has used up this step; the caller must then leave bruteThink out,
// which would otherwise act on the same phase and speed. The cooldown runs on every call, so call
// it once per step.
bool EnemyBrain::throwHook(Enemy& e, float dt, const EnemySenses& s) {
    e.cooldown -= dt;
    if (e.phase == kHookThrowing) {
        e.vx = 0;
        e.phaseTimer -= dt;
        if (e.phaseTimer <= 0) {
            // The shot's velocity must be in place before the event is raised. Facing was fixed
            // when the throw began, so a player who has since slipped past is not followed.
            e.shotVx = static_cast<float>(e.facing) * e.type.shotSpeed;
            e.shotVy = 0;
            e.raise(EnemyEvent::Shot);
            setPhase(e, kHookPulling, kHookPullTime);
        }
        return true;
    }
    if (e.phase == kHookPulling) {
        e.vx = 0;
        e.phaseTimer -= dt;
        if (e.phaseTimer <= 0) {
            setPhase(e, kBruteChase, 0);
            e.cooldown = kHookRest;
        }
        return true;
    }
    // Only patrol and chase may turn into a throw, so it never interrupts a brute attack or its
    // recovery.
    if (!e.grounded || e.cooldown > 0 || (e.phase != kBrutePatrol && e.phase != kBruteChase)) return false;
    const float dx = dxTo(e, s);
    if (!s.playerVisible || !notices(e, dx, dyTo(e, s), kHookMaxDy, s)) return false;
    if (gapBetween(e, s, dx) <= kHookMinGapShare * e.type.alcance || std::fabs(dx) > e.type.alcance_garfio)
        return false;
    e.awake = true;
    e.vx = 0;
    e.facing = sideOf(dx);
    setPhase(e, kHookThrowing, e.type.preparacion);
    return true;
}

std::string_view EnemyBrain::hookAnim(const Enemy& e) {
    if (e.phase == kHookThrowing) return "lanzar";
    if (e.phase == kHookPulling) return "tirar";
    return bruteAnim(e);
}

BehaviorOps EnemyBrain::jailer() {
    BehaviorOps ops;
    ops.think = &jailerThink;
    ops.anim = &EnemyBrain::hookAnim;
    ops.attackBox = &EnemyBrain::meleeBox;
    return ops;
}

BehaviorOps EnemyBrain::prisoner() {
    BehaviorOps ops;
    ops.think = &prisonerThink;
    ops.anim = &EnemyBrain::bruteAnim;
    ops.attackBox = &prisonerSweep;
    return ops;
}

BehaviorOps EnemyBrain::bloated() {
    BehaviorOps ops;
    ops.think = &bloatedThink;
    ops.anim = &bloatedAnim;
    return ops;
}

BehaviorOps EnemyBrain::wardens() {
    BehaviorOps ops;
    ops.onSpawn = &wardensSpawn;
    ops.think = &wardensThink;
    ops.anim = &wardensAnim;
    ops.attackBox = &wardensStrike;
    return ops;
}

} // namespace velmor
