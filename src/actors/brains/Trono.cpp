/*
 * Drives a boss who sits on his throne until he sees the player or is hit, then fights in three
 * stages that change at two thirds and one third of his health. firstThink reads the player's
 * habits, checks the stage and runs the current phase; chaseOrAttack picks the next move from
 * those habits, and each attack returns to it through a recovery. firstOnHit shares the stage,
 * phase and timers: it never lets a blow take his last health, and in the last stage it knocks him
 * down instead.
 */
#include "actors/brains/Trono.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

constexpr float kWakeMaxDy = 112.0f;
constexpr float kStandUpTime = 0.55f; // the recovery after every attack, too
constexpr float kReadDecay = 0.3f;    // per second, of each score of the player's fighting
constexpr float kStage2Share = 2.0f / 3.0f;
constexpr float kStage3Share = 1.0f / 3.0f;
constexpr float kFlameInterval = 1.5f; // the flames answer hits at most this often
constexpr float kReachShare = 0.8f;    // of his reach
constexpr float kLungeGap = 80.0f;     // px: an archer this far away draws the lunge
// Two shots reach this if the second comes within about 1.6 s: after that time the first has faded
// from 1 to 0.52, and the second makes 1.52.
constexpr float kShotsForLunge = 1.5f;
constexpr float kLongLungeTime = 0.55f;
constexpr float kShortLungeTime = 0.3f;
constexpr float kLungeSpeed = 3.2f; // times his charge
constexpr float kBlockingForLunge = 0.6f;
// Two jumps in different steps always fall just short, because the first has already faded a
// little. Three jumps 1 s apart give 1, 1.7 and 2.4.
constexpr float kJumpsForHigh = 2.0f;
constexpr float kAboveForHigh = 24.0f; // px the player's centre is above his
constexpr int kFeintEvery = 3;
constexpr float kFeintTime = 0.28f;
constexpr float kAfterFeintWindUp = 0.16f;
constexpr float kStrikeTime = 0.32f;
constexpr float kThroneGuard = 64.0f;    // px from the throne's centre he defends
constexpr float kThroneLookAhead = 8.0f; // px ahead he checks before leaving it
constexpr float kThroneArrive = 6.0f;
constexpr float kDownTime = 0.9f;
constexpr float kDownSlide = 24.0f;  // px/s: faster than this he is still sliding
constexpr float kDownBrake = 600.0f; // px/s² while sliding
// Must not exceed kDownSlide, or the crawl itself would be taken for sliding and braked.
constexpr float kCrawlSpeed = 24.0f; // px/s
constexpr float kCrawlReach = 24.0f; // px from the throne at which he lies still
constexpr float kGetUpTime = 0.6f;
constexpr float kGetUpHealth = 0.3f; // share of his health he has at least once up
constexpr float kPushUp = 120.0f;    // a blunt blow or gust on him while down
constexpr float kPushSide = 230.0f;
constexpr float kKnockDownPush = 69.0f;
constexpr float kGuardedShare = 0.25f;
constexpr float kLungeBoxTop = 6.0f;
constexpr float kLungeBoxHeight = 0.4f; // of his height
constexpr float kHighBoxAbove = 26.0f;
constexpr float kHighBoxExtra = 14.0f;
constexpr float kBoxOverlap = 2.0f;

int sideOf(float d) {
    return d < 0 ? -1 : 1;
}

float towardZero(float v, float amount) {
    if (v > 0) return std::max(0.0f, v - amount);
    if (v < 0) return std::min(0.0f, v + amount);
    return 0;
}

// homeX is the left edge of his box at home, so half the width is added to compare centres.
float throneX(const Enemy& e) {
    return e.homeX + e.box.w * 0.5f;
}

bool striking(const Enemy& e) {
    return e.phase == kBruteStrike || e.phase == kFirstLunge || e.phase == kFirstHighStrike;
}

// pushDir points away from the attacker: a push to the left while he faces right means the blow
// came from in front. Zero counts as a push to the right.
bool frontal(const Enemy& e, float pushDir) {
    return (pushDir < 0 && e.facing > 0) || (pushDir >= 0 && e.facing < 0);
}

void firstSpawn(Enemy& e) {
    e.stage = 1;
    e.phase = kFirstSeated;
}

// What the player has been doing lately.
void readThePlayer(Enemy& e, float dt, const EnemySenses& s) {
    // Scores fade before the new event is added, and stop at zero. Blocking gains 1 per second but
    // fades at only 0.3, so 0.6 s of it is remembered for up to 2 s.
    const float decay = kReadDecay * dt;
    e.jumpScore = std::max(e.jumpScore - decay, 0.0f) + (s.playerJumped ? 1.0f : 0.0f);
    e.shotScore = std::max(e.shotScore - decay, 0.0f) + (s.playerShot ? 1.0f : 0.0f);
    e.blockTime = s.playerBlocking ? e.blockTime + dt : std::max(e.blockTime - decay, 0.0f);
}

void chaseOrAttack(Enemy& e, const EnemySenses& s) {
    if (!s.playerVisible) {
        e.vx = 0;
        return;
    }
    const Level& level = *s.level;
    const float dx = EnemyBrain::dxTo(e, s);
    const float dy = EnemyBrain::dyTo(e, s);
    e.facing = sideOf(dx);
    // The gap is measured between the edges of the boxes: centres 60 px apart with widths 20 and
    // 12 leave 44.
    const float gap = std::fabs(dx) - (e.box.w + s.player.w) * 0.5f;
    const auto chase = [&] {
        e.vx = EnemyBrain::pathClear(e, level) ? static_cast<float>(e.facing) * e.type.carga : 0.0f;
    };
    if (gap > kReachShare * e.type.alcance) {
        if (e.stage == 1) {
            if (gap > kLungeGap && e.shotScore >= kShotsForLunge && e.grounded) {
                EnemyBrain::setPhase(e, kFirstLunge, kLongLungeTime);
            } else {
                chase();
            }
        } else {
            // From his second stage on he keeps to his throne.
            const float ahead = e.centerX() + kThroneLookAhead * static_cast<float>(e.facing);
            // Looking ahead stops him before the limit: 56 px from the throne's centre he may
            // still step outward, since 56 + 8 is 64, but at 57 he stands.
            if (std::fabs(ahead - throneX(e)) <= kThroneGuard) {
                chase();
            } else {
                e.vx = 0;
            }
        }
        return;
    }
    e.vx = 0;
    // Blocking is tested before jumping, so a player who does both draws the short lunge.
    if (e.blockTime >= kBlockingForLunge) {
        EnemyBrain::setPhase(e, kFirstLunge, kShortLungeTime);
    } else if (e.jumpScore >= kJumpsForHigh || dy < -kAboveForHigh) {
        EnemyBrain::setPhase(e, kFirstHighWindUp, e.type.preparacion);
    } else {
        e.counter += 1;
        // Only plain blows advance the counter, so the first, fourth and seventh of them start
        // with a feint. The feint leads straight into the wind-up, without coming back here to be
        // counted again.
        if (e.counter % kFeintEvery == 1) {
            EnemyBrain::setPhase(e, kFirstFeint, kFeintTime);
        } else {
            EnemyBrain::setPhase(e, kBruteWindUp, e.type.preparacion);
        }
    }
}

void firstThink(Enemy& e, float dt, const EnemySenses& s) {
    const float dx = EnemyBrain::dxTo(e, s);
    if (e.phase == kFirstSeated) {
        e.vx = 0;
        if (s.playerVisible && std::fabs(dx) <= e.type.vision &&
            std::fabs(EnemyBrain::dyTo(e, s)) <= kWakeMaxDy) {
            e.awake = true;
            EnemyBrain::setPhase(e, kBruteRecover, kStandUpTime);
        }
        return;
    }
    // Habits are read only once he has left the seat, so what the player did before that does not
    // count.
    readThePlayer(e, dt, s);
    e.aux -= dt;

    // One stage at most changes per step. With maxHp 240 the limits are 160 and 80: a blow from
    // 170 to 70 starts stage 2 now and stage 3 on the next step, which replaces the walk to the
    // throne with a recovery.
    if (e.stage == 1 && e.hp <= e.maxHp * kStage2Share) {
        e.raise(EnemyEvent::FlameSurge);
        e.stage = 2;
        // Starts the interval here, so the next hit does not set off a second surge on top of this
        // one.
        e.aux = kFlameInterval;
        EnemyBrain::setPhase(e, kFirstToThrone, 0);
    } else if (e.stage == 2 && e.hp <= e.maxHp * kStage3Share) {
        e.stage = 3;
        EnemyBrain::setPhase(e, kBruteRecover, kStandUpTime);
    }

    // Timed phases: each moves on when its timer ends, standing still.
    const auto after = [&](int next, float timer) {
        e.vx = 0;
        e.phaseTimer -= dt;
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, next, timer);
    };
    switch (e.phase) {
    case kBruteWindUp:
        after(kBruteStrike, kStrikeTime);
        break;
    case kBruteStrike:
    case kFirstHighStrike:
        after(kBruteRecover, kStandUpTime);
        break;
    case kBruteRecover:
        after(kBruteChase, 0);
        break;
    case kFirstFeint:
        after(kBruteWindUp, kAfterFeintWindUp);
        break;
    case kFirstHighWindUp:
        after(kFirstHighStrike, kFirstHighStrikeTime);
        break;
    case kFirstLunge:
        e.phaseTimer -= dt;
        // The lunge ends early when the way is not clear. With carga 100 he moves at 320 px/s, so
        // the long one covers at most about 176 px and the short one 96.
        if (e.phaseTimer > 0 && EnemyBrain::pathClear(e, *s.level)) {
            e.vx = static_cast<float>(e.facing) * e.type.carga * kLungeSpeed;
        } else {
            e.vx = 0;
            EnemyBrain::setPhase(e, kBruteRecover, kStandUpTime);
        }
        break;
    case kFirstToThrone: {
        // This walk has no timer; it ends on arrival, or when the third stage or a knock-down
        // replaces the phase.
        const float toThrone = throneX(e) - e.centerX();
        if (std::fabs(toThrone) > kThroneArrive) {
            e.facing = sideOf(toThrone);
            e.vx = static_cast<float>(e.facing) * e.type.carga;
        } else {
            e.vx = 0;
            EnemyBrain::setPhase(e, kBruteRecover, kStandUpTime);
        }
        break;
    }
    case kFirstDown: {
        // In the air his speed is left alone, so a push carries him along its full arc before the
        // braking starts.
        if (!e.grounded) break;
        if (std::fabs(e.vx) > kDownSlide) {
            e.vx = towardZero(e.vx, kDownBrake * dt);
            break;
        }
        const float toThrone = throneX(e) - e.centerX();
        if (std::fabs(toThrone) > kCrawlReach) {
            e.vx = static_cast<float>(sideOf(toThrone)) * kCrawlSpeed;
            // Refilled on every crawling step, so the full 0.9 s of lying still begins only beside
            // the throne. Driving him away again starts the wait over.
            e.phaseTimer = kDownTime;
        } else {
            after(kFirstGettingUp, kGetUpTime);
        }
        break;
    }
    case kFirstGettingUp:
        e.vx = 0;
        e.phaseTimer -= dt;
        if (e.phaseTimer <= 0) {
            // A knock-down can leave him at 1 hp, so he is topped up to 30 percent; health already
            // above that is kept.
            e.hp = std::max(e.hp, kGetUpHealth * e.maxHp);
            EnemyBrain::setPhase(e, kBruteRecover, kStandUpTime);
        }
        break;
    default:
        chaseOrAttack(e, s);
        break;
    }
}

bool firstOnHit(Enemy& e, float& damage, DamageType type, float pushDir) {
    // The blow that wakes him is not used up by it: it goes on through the stage 1 rules below.
    if (e.phase == kFirstSeated) {
        e.awake = true;
        EnemyBrain::setPhase(e, kBruteRecover, kStandUpTime);
    }
    if (e.phase == kFirstDown || e.phase == kFirstGettingUp) {
        // While he is down no blow takes health, but these two throw him again and restart the
        // phase, even when he is already getting up.
        if (type == DamageType::Blunt || type == DamageType::Wind) {
            e.vy = -kPushUp;
            e.vx = pushDir * kPushSide;
            EnemyBrain::setPhase(e, kFirstDown, kDownTime);
        }
        return false;
    }
    // Arrows get through from behind, or from the front while a strike or lunge is under way.
    if (e.stage == 1 && type == DamageType::Arrow && frontal(e, pushDir) && !striking(e)) {
        e.raise(EnemyEvent::BlockHint);
        return false;
    }
    if (e.stage == 2) {
        // The caller's damage is changed in place: a guarded blow of 20 becomes 5.
        if (e.guarded) damage *= kGuardedShare;
        if (e.aux <= 0) {
            e.raise(EnemyEvent::FlameSurge);
            e.aux = kFlameInterval;
        }
    }
    if (e.stage >= 3) {
        if (e.hp - damage <= 0) {
            // Not killed: knocked down, where he can be driven off his throne.
            damage = e.hp > 1 ? e.hp - 1 : 0;
            e.vx = pushDir * kKnockDownPush;
            EnemyBrain::setPhase(e, kFirstDown, kDownTime);
        }
        return true;
    }
    // The first two stages cannot end in death: at 5 hp a blow of 20 is cut to 4. The 1 hp left is
    // enough for firstThink to move him on to the next stage.
    if (e.hp - damage < 1) damage = std::max(e.hp - 1, 0.0f);
    return true;
}

bool firstHarmless(const Enemy& e) {
    return e.phase == kFirstSeated || e.phase == kFirstDown || e.phase == kFirstGettingUp;
}

bool firstStrike(const Enemy& e, Box& out) {
    const float reach = e.type.alcance;
    if (e.phase == kFirstLunge) {
        out.w = kReachShare * reach;
        out.h = kLungeBoxHeight * e.box.h;
        out.y = e.box.y + kLungeBoxTop;
        out.x = e.facing > 0 ? e.box.x + e.box.w - kBoxOverlap : e.box.x - out.w;
        return true;
    }
    // The box starts 26 px above his head and ends 12 px above his feet: for a body 40 high at y
    // 100 it spans 74 to 128.
    if (e.phase == kFirstHighStrike) {
        out.w = reach;
        out.h = e.box.h + kHighBoxExtra;
        out.y = e.box.y - kHighBoxAbove;
        out.x = e.facing > 0 ? e.box.x + e.box.w - kBoxOverlap : e.box.x - reach + kBoxOverlap;
        return true;
    }
    return EnemyBrain::meleeBox(e, out);
}

std::string_view firstAnim(const Enemy& e) {
    switch (e.phase) {
    case kBruteWindUp:
        return "preparar";
    case kBruteStrike:
        return "golpe";
    case kFirstSeated:
        return "sentado";
    case kFirstFeint:
        return "finta";
    case kFirstLunge:
        return "estocada";
    case kFirstHighWindUp:
        return "preparar_alto";
    case kFirstHighStrike:
        return "golpe_alto";
    case kFirstDown:
        return "huesos";
    case kFirstGettingUp:
        return "rearmar";
    default:
        return std::fabs(e.vx) > 1 ? "caminar" : "idle";
    }
}

} // namespace

BehaviorOps EnemyBrain::first() {
    BehaviorOps ops;
    ops.onSpawn = &firstSpawn;
    ops.think = &firstThink;
    ops.anim = &firstAnim;
    ops.onHit = &firstOnHit;
    ops.attackBox = &firstStrike;
    ops.harmless = &firstHarmless;
    return ops;
}

} // namespace velmor
