/*
 * Drives the creatures of the nest through phases kept in the Enemy record. Their think functions
 * move them and raise events such as Shot, Hatch and Poison, and the hit functions decide by
 * phase, side and damage type whether a blow counts. The spider and the weaver move by flyTowards
 * and share lobWeb for their shots, while the worm and the beetle walk the ground. A hit can also
 * leave a mark for think to act on: flipped for the beetle, knockDown for the weaver.
 */
#include "actors/brains/Nido.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

// ---- spider
constexpr float kSpiderBelowX = 26.0f; // px between centres that count as right below
constexpr float kSpiderDropSpeed = 150.0f;
constexpr float kSpiderClimbSpeed = 70.0f;
constexpr float kSpiderWaitTime = 1.4f;
constexpr float kSpitAimTime = 0.35f;    // the "escupir" pose
constexpr float kSpiderRestShare = 0.5f; // of its wait, after climbing back

// ---- worm
constexpr float kWormFeetTolerance = 16.0f; // the player's feet within this of its own
constexpr float kWormUnderX = 14.0f;        // px between centres to come up under the player
constexpr float kWormPatrolShare = 0.5f;
constexpr float kWormEmergeTime = 0.4f;
constexpr float kWormBiteTime = 0.35f;
constexpr float kWormOutTime = 1.1f;
constexpr float kWormSinkTime = 0.35f;
constexpr float kWormBuriedPause = 1.2f; // crawling before it may come up again
constexpr float kWormBiteExtraWidth = 6.0f;
constexpr float kWormBiteHeight = 30.0f;

// ---- beetle
constexpr float kBeetleMaxDy = 56.0f;
constexpr float kBeetlePatrolShare = 0.6f;
constexpr float kBeetleScrapeTime = 0.55f;
constexpr float kBeetleChargeTime = 1.6f;
constexpr float kBeetleRestTime = 0.8f;
constexpr float kBeetleFlipTime = 3.0f;
constexpr float kBlockedFlash = 0.05f;

// ---- weaver
constexpr int kWeaverCeilingStage = 1;
constexpr int kWeaverHuntStage = 2;
constexpr float kWeaverHuntShare = 0.5f;   // of her health, where she leaves the ceiling
constexpr float kWeaverRoam = 200.0f;      // px either side of home she follows the player
constexpr float kWeaverShotPause = 1.8f;   // between shots or lunges
constexpr float kWeaverHatchPause = 7.0f;  // between hatchings in the ceiling
constexpr float kWeaverDownTime = 3.0f;    // brought down by fire
constexpr float kWeaverFallSpeed = 150.0f; // coming down to the player's level
constexpr float kWeaverHuntOffset = 46.0f; // px beside the player she hovers at
constexpr float kWeaverHuntSpeed = 1.4f;   // times her speed
constexpr float kWeaverLungeSpeed = 3.0f;  // times her speed
constexpr float kWeaverLungeDy = 30.0f;    // the player this close in height draws a lunge
constexpr float kWeaverLungeTime = 0.45f;
constexpr float kWeaverAfterLungeTime = 0.5f;

int sideOf(float d) {
    return d < 0 ? -1 : 1;
}

float playerCenterX(const EnemySenses& s) {
    return s.player.x + s.player.w * 0.5f;
}

float playerCenterY(const EnemySenses& s) {
    return s.player.y + s.player.h * 0.5f;
}

float playerBottom(const EnemySenses& s) {
    return s.player.y + s.player.h;
}

// A web ball lobbed so as to reach the player's centre in kWebLobTime.
void lobWeb(Enemy& e, float dx, float dy) {
    // With the header's values the ball drops 0.5 * 520 * 0.55² = 78.65 px on its way. For a
    // player at the same height it must leave at -78.65 / 0.55 = -143 px/s, which is upwards.
    const float drop = 0.5f * kWebLobGravity * kWebLobTime * kWebLobTime;
    // The cap makes shots fall short when the player is further off sideways than shotSpeed * 0.55
    // px. shotSpeed must not be negative, as std::clamp needs ordered bounds.
    e.shotVx = std::clamp(dx / kWebLobTime, -e.type.shotSpeed, e.type.shotSpeed);
    e.shotVy = (dy - drop) / kWebLobTime;
    e.raise(EnemyEvent::Shot);
}

std::string_view walkOrIdle(const Enemy& e) {
    return std::fabs(e.vx) > 1 ? "caminar" : "idle";
}

// ---------------------------------------------------------------- spider

void spiderThink(Enemy& e, float dt, const EnemySenses& s) {
    // All its movement comes from the flyTowards calls below, so returning here holds a frozen
    // spider in place and stops its three timers as well.
    if (e.dead || e.frozen > 0) return;
    const Level& level = *s.level;
    e.cooldown -= dt;
    e.aim -= dt;
    e.phaseTimer -= dt;
    const float dx = EnemyBrain::dxTo(e, s);
    const float dy = EnemyBrain::dyTo(e, s);
    bool blocked = false;
    switch (e.phase) {
    case kSpiderHanging:
        if (!s.playerVisible) break;
        // The drop is tested before the spit and ignores the cooldown. It needs the player
        // strictly lower and within 26 px sideways; a player above, or further to the side, can
        // only draw a web.
        if (std::fabs(dx) <= kSpiderBelowX && dy > 0 && dy <= e.type.vision) {
            e.awake = true;
            EnemyBrain::setPhase(e, kSpiderDropping, 0);
        } else if (std::hypot(dx, dy) <= e.type.vision && e.cooldown <= 0) {
            e.awake = true;
            e.facing = sideOf(dx);
            lobWeb(e, dx, dy);
            e.aim = kSpitAimTime;
            e.cooldown = e.type.espera;
        }
        break;
    case kSpiderDropping: {
        // The target puts its underside level with the player's feet and is worked out anew on
        // each call, so the drop follows a player who changes height. The x stays at home, so it
        // never swings sideways after the player.
        const bool arrived = EnemyBrain::flyTowards(e, e.homeX, playerBottom(s) - e.box.h, kSpiderDropSpeed,
                                                    dt, level, blocked);
        if (arrived || blocked) EnemyBrain::setPhase(e, kSpiderWaiting, kSpiderWaitTime);
        break;
    }
    case kSpiderWaiting:
        e.facing = sideOf(dx);
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kSpiderClimbing, 0);
        break;
    case kSpiderClimbing: {
        const bool arrived =
            EnemyBrain::flyTowards(e, e.homeX, e.homeY, kSpiderClimbSpeed, dt, level, blocked);
        // Being blocked counts as arriving, here as in the drop, so an obstacle cannot hold it in
        // a phase for good. After a blocked climb it hangs where it stopped.
        if (arrived || blocked) {
            EnemyBrain::setPhase(e, kSpiderHanging, 0);
            // This delays only the next web: an espera of 2 s gives 1 s. A player passing right
            // below can still bring it down at once.
            e.cooldown = e.type.espera * kSpiderRestShare;
        }
        break;
    }
    default:
        EnemyBrain::setPhase(e, kSpiderHanging, 0);
        break;
    }
}

// The spitting pose comes first, so a spider that begins to drop right after a shot keeps it until
// aim runs out.
std::string_view spiderAnim(const Enemy& e) {
    if (e.aim > 0) return "escupir";
    if (e.phase != kSpiderHanging) return "bajar";
    return "idle";
}

void poisonOnBite(Enemy& e) {
    e.raise(EnemyEvent::Poison);
}

// ---------------------------------------------------------------- egg

void eggThink(Enemy& e, float, const EnemySenses& s) {
    e.vx = 0;
    if (!s.playerVisible || e.dead) return;
    // The distance is measured as a circle around the egg, so height counts as much as width.
    if (std::hypot(EnemyBrain::dxTo(e, s), EnemyBrain::dyTo(e, s)) > e.type.vision) return;
    e.raise(EnemyEvent::Hatch);
    // Hatched, not killed: no experience and no drop.
    e.dead = true;
    // Setting deathHandled along with dead marks this death as already dealt with. The dead flag
    // also makes later calls return early, so Hatch is raised once.
    e.deathHandled = true;
    e.deathClock = 0;
}

bool alwaysHarmless(const Enemy&) {
    return true;
}

// ---------------------------------------------------------------- worm

void wormThink(Enemy& e, float dt, const EnemySenses& s) {
    if (!e.grounded) return;
    const Level& level = *s.level;
    e.phaseTimer -= dt;
    switch (e.phase) {
    case kWormCrawling: {
        const float dx = EnemyBrain::dxTo(e, s);
        // Feet are compared rather than centres, so the differing heights of worm and player do
        // not matter. A player more than 16 px off its ground level is ignored.
        const float feetGap = std::fabs(playerBottom(s) - (e.box.y + e.box.h));
        if (s.playerVisible && std::fabs(dx) <= e.type.vision && feetGap <= kWormFeetTolerance) {
            // In this phase the timer is the pause after sinking. While it runs, the worm keeps
            // following even right under the player. Once it is spent, a dx of 10 makes the worm
            // surface and a dx of 20 keeps it crawling.
            if (e.phaseTimer > 0 || std::fabs(dx) > kWormUnderX) {
                e.awake = true;
                e.facing = sideOf(dx);
                e.vx =
                    EnemyBrain::pathClear(e, level) ? static_cast<float>(e.facing) * e.type.velocidad : 0.0f;
            } else {
                e.vx = 0;
                EnemyBrain::setPhase(e, kWormEmerging, kWormEmergeTime);
            }
        } else {
            EnemyBrain::patrol(e, level, kWormPatrolShare);
        }
        break;
    }
    // These four phases differ only in length and successor. A full bite takes 0.4 + 0.35 + 1.1 +
    // 0.35 = 2.2 s, and the buried pause adds 1.2 s before it can surface again.
    case kWormEmerging:
    case kWormBiting:
    case kWormOut:
    case kWormSinking:
        e.vx = 0;
        if (e.phaseTimer > 0) break;
        if (e.phase == kWormEmerging) {
            EnemyBrain::setPhase(e, kWormBiting, kWormBiteTime);
        } else if (e.phase == kWormBiting) {
            EnemyBrain::setPhase(e, kWormOut, kWormOutTime);
        } else if (e.phase == kWormOut) {
            EnemyBrain::setPhase(e, kWormSinking, kWormSinkTime);
        } else {
            EnemyBrain::setPhase(e, kWormCrawling, kWormBuriedPause);
        }
        break;
    default:
        EnemyBrain::setPhase(e, kWormCrawling, 0);
        break;
    }
}

bool wormOnHit(Enemy& e, float&, DamageType type, float) {
    // The range test relies on the phase numbers being in order, from emerging (1) to out (3).
    // Crawling and sinking fall outside it, and there only Earth damage reaches the worm.
    const bool outOfTheGround = e.phase >= kWormEmerging && e.phase <= kWormOut;
    return outOfTheGround || type == DamageType::Earth;
}

// The box is centred on the worm and rises 30 px from its feet whatever the body's height. A body
// 20 px wide bites over 26 px, 3 px beyond each side.
bool wormBiteBox(const Enemy& e, Box& out) {
    if (e.phase != kWormBiting) return false;
    out.w = e.box.w + kWormBiteExtraWidth;
    out.h = kWormBiteHeight;
    out.x = e.centerX() - out.w * 0.5f;
    out.y = e.box.y + e.box.h - out.h;
    return true;
}

// Emerging is left out, so the worm already counts as harmful during its warning.
bool wormHarmless(const Enemy& e) {
    return e.phase == kWormCrawling || e.phase == kWormSinking;
}

std::string_view wormAnim(const Enemy& e) {
    switch (e.phase) {
    case kWormEmerging:
        return "asomar";
    case kWormBiting:
        return "morder";
    case kWormOut:
        return "fuera";
    case kWormSinking:
        return "hundirse";
    default:
        return walkOrIdle(e);
    }
}

// ---------------------------------------------------------------- beetle

void beetleThink(Enemy& e, float dt, const EnemySenses& s) {
    // The phase clock runs on while the beetle lies on its back, and its phase is kept. The 3 s of
    // a flip outlast each timed phase, so one flipped while scraping charges as soon as it is
    // upright on the ground, and one flipped in mid-charge goes on to rest.
    e.phaseTimer -= dt;
    if (e.flipped > 0) {
        e.vx = 0;
        e.flipped -= dt;
        return;
    }
    if (!e.grounded) return;
    const Level& level = *s.level;
    switch (e.phase) {
    case kBeetlePatrol: {
        const float dx = EnemyBrain::dxTo(e, s);
        if (EnemyBrain::notices(e, dx, EnemyBrain::dyTo(e, s), kBeetleMaxDy, s)) {
            e.awake = true;
            e.vx = 0;
            // The charge keeps this facing, as neither scraping nor charging turns it. Stepping
            // over to the other side during the 0.55 s of scraping avoids the rush.
            e.facing = sideOf(dx);
            EnemyBrain::setPhase(e, kBeetleScraping, kBeetleScrapeTime);
        } else {
            EnemyBrain::patrol(e, level, kBeetlePatrolShare);
        }
        break;
    }
    case kBeetleScraping:
        e.vx = 0;
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kBeetleCharging, kBeetleChargeTime);
        break;
    case kBeetleCharging:
        // Running out of clear path ends the charge early and leads to the same rest as running
        // out of time.
        if (e.phaseTimer > 0 && EnemyBrain::pathClear(e, level)) {
            e.vx = static_cast<float>(e.facing) * e.type.carga;
        } else {
            e.vx = 0;
            EnemyBrain::setPhase(e, kBeetleResting, kBeetleRestTime);
        }
        break;
    case kBeetleResting:
        e.vx = 0;
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kBeetlePatrol, 0);
        break;
    default:
        EnemyBrain::setPhase(e, kBeetlePatrol, 0);
        break;
    }
}

bool beetleOnHit(Enemy& e, float&, DamageType type, float pushDir) {
    if (e.flipped > 0) return true;
    // The push points away from the blow, so a blow from behind pushes it the
    // way it faces.
    const bool fromBehind = (pushDir < 0 && e.facing < 0) || (pushDir >= 0 && e.facing > 0);
    if (fromBehind) return true;
    // The blow that topples it does no harm itself, since false is returned. The gain comes after:
    // for 3 s hits from either side land, and beetleHarmless reports true.
    if (type == DamageType::Blunt || type == DamageType::Lightning) {
        e.flipped = kBeetleFlipTime;
        e.vx = 0;
        return false;
    }
    e.raise(EnemyEvent::BlockHint);
    e.flash = kBlockedFlash;
    return false;
}

bool beetleHarmless(const Enemy& e) {
    return e.flipped > 0;
}

std::string_view beetleAnim(const Enemy& e) {
    if (e.flipped > 0) return "volcado";
    if (e.phase == kBeetleScraping) return "rascar";
    if (e.phase == kBeetleCharging) return "embestir";
    return walkOrIdle(e);
}

// ---------------------------------------------------------------- weaver

void weaverSpawn(Enemy& e) {
    e.stage = kWeaverCeilingStage;
}

void weaverShoot(Enemy& e, float dx, float dy) {
    e.aim = kSpitAimTime;
    e.cooldown = kWeaverShotPause;
    lobWeb(e, dx, dy);
}

void weaverThink(Enemy& e, float dt, const EnemySenses& s) {
    if (e.dead) return;
    // She does not wake by sight: awake has to be set from outside this function, and until then
    // none of her timers run.
    if (!e.awake) {
        e.vx = 0;
        return;
    }
    const Level& level = *s.level;
    // This comes before the knock-down test, so losing half her health wins over a fire hit still
    // waiting, and it also cuts short a fall in progress. The stage never goes back, so fire
    // cannot bring her down afterwards.
    if (e.stage == kWeaverCeilingStage && e.hp < e.maxHp * kWeaverHuntShare) {
        e.stage = kWeaverHuntStage;
        EnemyBrain::setPhase(e, kWeaverHunting, 0);
    }
    e.phaseTimer -= dt;
    e.cooldown -= dt;
    // For the weaver, aux is the hatching clock. It runs while she is down too, so a hatching that
    // falls due then happens once she is back in the ceiling phase.
    e.aux -= dt;
    e.aim -= dt;
    if (e.stage == kWeaverCeilingStage && e.phase != kWeaverFallen) {
        // weaverOnHit only leaves a request, which is taken and cleared here. The phase thus
        // changes after the hit is over, and the fire blow that fells her does not get the extra
        // damage of the fallen phase.
        const bool down = e.knockDown;
        e.knockDown = false;
        if (down) EnemyBrain::setPhase(e, kWeaverFallen, kWeaverDownTime);
    }

    const float dx = EnemyBrain::dxTo(e, s);
    const float dy = EnemyBrain::dyTo(e, s);
    const float halfW = e.box.w * 0.5f;
    const float halfH = e.box.h * 0.5f;
    bool blocked = false;
    switch (e.phase) {
    case kWeaverCeiling: {
        // Both the target and homeX are left edges, hence the halfW. With home at 500, a half
        // width of 20 and the player's centre at 800, the target 780 is held to 700.
        const float x = std::clamp(playerCenterX(s) - halfW, e.homeX - kWeaverRoam, e.homeX + kWeaverRoam);
        EnemyBrain::flyTowards(e, x, e.homeY, e.type.velocidad, dt, level, blocked);
        e.facing = sideOf(dx);
        if (e.cooldown <= 0 && s.playerVisible) weaverShoot(e, dx, dy);
        // Hatching, unlike shooting, does not need the player to be visible.
        if (e.aux <= 0) {
            e.raise(EnemyEvent::Hatch);
            e.aux = kWeaverHatchPause;
        }
        break;
    }
    case kWeaverFallen: {
        // y grows downwards, so the larger value keeps her from rising: at 100, with a target of
        // 80 because the player stands higher, she stays at 100.
        const float y = std::max(e.box.y, playerBottom(s) - e.box.h);
        EnemyBrain::flyTowards(e, e.box.x, y, kWeaverFallSpeed, dt, level, blocked);
        // Only the phase changes here. The ceiling phase then flies her back up to homeY at her
        // normal speed.
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kWeaverCeiling, 0);
        break;
    }
    case kWeaverHunting: {
        // She keeps to the side she is already on instead of crossing over the player. With the
        // player's centre at 300 and hers at 340, she hovers at 346.
        const float side = e.centerX() > playerCenterX(s) ? kWeaverHuntOffset : -kWeaverHuntOffset;
        EnemyBrain::flyTowards(e, playerCenterX(s) + side - halfW, playerCenterY(s) - halfH,
                               kWeaverHuntSpeed * e.type.velocidad, dt, level, blocked);
        e.facing = sideOf(dx);
        if (e.cooldown <= 0 && s.playerVisible) {
            // A player within 30 px of her height is lunged at, otherwise she spits. Either way
            // the next attack waits 1.8 s from here.
            if (std::fabs(dy) < kWeaverLungeDy) {
                EnemyBrain::setPhase(e, kWeaverLunge, kWeaverLungeTime);
            } else {
                weaverShoot(e, dx, dy);
            }
            e.cooldown = kWeaverShotPause;
        }
        break;
    }
    case kWeaverLunge:
        // The target is taken anew on each call, so the lunge bends after a player who moves. It
        // lasts its full 0.45 s even if she reaches the player sooner.
        EnemyBrain::flyTowards(e, playerCenterX(s) - halfW, playerCenterY(s) - halfH,
                               kWeaverLungeSpeed * e.type.velocidad, dt, level, blocked);
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kWeaverAfterLunge, kWeaverAfterLungeTime);
        break;
    case kWeaverAfterLunge:
        // With no flyTowards call she hangs in place for this half second, an opening for the
        // player. Cooldown keeps running: after lunge and pause about 1.8 - 0.45 - 0.5 = 0.85 s
        // remain before her next attack.
        if (e.phaseTimer <= 0) EnemyBrain::setPhase(e, kWeaverHunting, 0);
        break;
    default:
        EnemyBrain::setPhase(e, kWeaverCeiling, 0);
        break;
    }
}

bool weaverOnHit(Enemy& e, float& damage, DamageType type, float) {
    if (e.stage == kWeaverCeilingStage && e.phase != kWeaverFallen && type == DamageType::Fire)
        e.knockDown = true;
    // The damage is changed through the reference before it is applied. With an expuesto of 1.5, a
    // blow of 10 becomes 15.
    if (e.phase == kWeaverFallen) damage *= e.type.expuesto;
    return true;
}

std::string_view weaverAnim(const Enemy& e) {
    if (e.aim > 0) return "escupir";
    switch (e.phase) {
    case kWeaverLunge:
        return "morder";
    case kWeaverHunting:
    case kWeaverAfterLunge:
        return "caer";
    case kWeaverFallen:
        return "caida";
    default:
        return "idle";
    }
}

} // namespace

BehaviorOps EnemyBrain::spider() {
    BehaviorOps ops;
    ops.mode = kFlyerMode;
    ops.think = &spiderThink;
    ops.anim = &spiderAnim;
    ops.onDamagedPlayer = &poisonOnBite;
    return ops;
}

// No anim hook is set, so the egg keeps whatever BehaviorOps has by default.
BehaviorOps EnemyBrain::egg() {
    BehaviorOps ops;
    ops.think = &eggThink;
    ops.harmless = &alwaysHarmless;
    return ops;
}

BehaviorOps EnemyBrain::worm() {
    BehaviorOps ops;
    ops.think = &wormThink;
    ops.anim = &wormAnim;
    ops.onHit = &wormOnHit;
    ops.attackBox = &wormBiteBox;
    ops.harmless = &wormHarmless;
    return ops;
}

BehaviorOps EnemyBrain::beetle() {
    BehaviorOps ops;
    ops.think = &beetleThink;
    ops.anim = &beetleAnim;
    ops.onHit = &beetleOnHit;
    ops.harmless = &beetleHarmless;
    return ops;
}

BehaviorOps EnemyBrain::weaver() {
    BehaviorOps ops;
    ops.mode = kFlyerMode;
    ops.onSpawn = &weaverSpawn;
    ops.think = &weaverThink;
    ops.anim = &weaverAnim;
    ops.onHit = &weaverOnHit;
    ops.onDamagedPlayer = &poisonOnBite;
    return ops;
}

} // namespace velmor
