// The player's weapons: sword combos and the downward strike, the bow with
// its wind arrow, the harpoon with its rings, and riding swinging chains.
#include "actors/Player.h"
#include "actors/SplitMove.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

constexpr int kMostSwings = 4;           // combos have 3 or 4 swings
constexpr float kPogoExtraWidth = 6.0f;  // the downward strike is wider than the body
constexpr float kPogoHeightShare = 0.6f; // of the weapon's reach
constexpr float kPogoLift = 2.0f;        // px the downward strike starts above the feet
constexpr float kShootPose = 0.25f;
constexpr float kArrowSideGap = 2.0f;   // px beside the body an arrow starts
constexpr float kArrowHeight = 5.0f;    // px below the top
constexpr float kHookTraceLift = 2.0f;  // px below the top the harpoon trace starts
constexpr float kHookArrival = 3.0f;    // px from the ring that count as there
constexpr float kHookSpeed = 260.0f;    // px/s of the pull
constexpr float kHangBelowRing = 2.0f;  // px the box top sits above the ring cell's bottom
constexpr float kChainTipLift = 2.0f;   // px the box top sits above the chain tip
constexpr float kChainGrabLock = 0.25f; // no chain can be grabbed again for this long

// Number of the combo's last swing, whatever the weapon record says.
int comboLength(const WeaponStats& weapon) {
    // A record of 0 swings gives 1 and a record of 9 gives 4, so swing stays within the animations
    // that updateAnimation has.
    return std::clamp(weapon.golpes, 1, kMostSwings);
}

} // namespace

// ------------------------------------------------------------------ the sword

void Player::startSwing(int n) {
    events |= PlayerEvent::Swing;
    swingCount += 1;
    swing = n;
    swingTime = 0;
    // A queued press pays for one swing, so each further link of the combo needs its own press.
    swingQueued = false;
    comboTimer = 0;
    shootTimer = 0;
    anim = {};
}

// A combo goes on in two ways: a press during a swing queues the next one, and a press within the
// window after it picks up from lastSwing. After the final swing a queued press is ignored and the
// recovery pause begins.
void Player::updateSword(float dt, bool attack, bool down) {
    if (swinging()) {
        swingTime += dt;
        if (attack) swingQueued = true;
        if (swingTime < melee.duracion) return;
        const int ended = swing;
        swing = 0;
        if (ended >= comboLength(melee)) {
            swingRecovery = melee.pausa_final;
        } else if (swingQueued) {
            // A queued swing keeps the downward form of the one before it, even if Down has been
            // released.
            const bool pogo = pogoSwing;
            startSwing(ended + 1);
            pogoSwing = pogo;
        } else {
            lastSwing = ended;
            comboTimer = melee.ventana_combo;
        }
        return;
    }
    if (!attack || climbing || swingRecovery > 0) return;
    if (!grounded && down && melee.pogo > 0) {
        startSwing(1);
        pogoSwing = true;
        return;
    }
    // With lastSwing 2 and the window open, a three-swing weapon strikes its third swing. Once the
    // window has closed it begins again at 1.
    startSwing(comboTimer > 0 ? std::min(lastSwing + 1, comboLength(melee)) : 1);
    pogoSwing = false;
}

bool Player::swordHitbox(Box& out) const {
    // The blade hits from activo_desde up to, but not including, activo_hasta. Outside that time
    // out is left untouched.
    if (!swinging() || swingTime < melee.activo_desde || swingTime >= melee.activo_hasta) return false;
    const float cx = centerX();
    const float cy = centerY();
    if (pogoSwing) {
        // For a reach of 20 the box is 12 high and starts 2 px above the feet, with 3 px to spare
        // on either side of the body.
        out.w = box.w + kPogoExtraWidth;
        out.h = kPogoHeightShare * melee.alcance;
        out.x = cx - out.w * 0.5f;
        out.y = box.y + box.h - kPogoLift;
    } else if (melee.circular) {
        // A circular weapon covers both sides, so its box is twice the reach and ignores facing.
        out.w = 2.0f * melee.alcance;
        out.h = melee.alto;
        out.x = cx - melee.alcance;
        out.y = cy - melee.alto * 0.5f;
    } else {
        out.w = melee.alcance;
        out.h = melee.alto;
        // The reach is measured from the body's centre, so half the body's width is part of it.
        out.x = facingLeft ? cx - melee.alcance : cx;
        out.y = cy - melee.alto * 0.5f;
    }
    return true;
}

void Player::pogoBounce() {
    vy = -melee.pogo;
    // Clearing jumping keeps a released Jump key from cutting the bounce short, and the air jump
    // becomes available again. Ending the swing here skips its recovery and its combo window.
    jumping = airJumpUsed = pogoSwing = false;
    swing = 0;
}

// -------------------------------------------------------------------- the bow

namespace {

// Spends an arrow without checking the quiver, so callers test arrows first.
void shoot(Player& p, bool wind) {
    p.arrows -= 1;
    p.arrowFired = true;
    p.windArrow = wind;
    p.anim = {};
    // Dexterity 1 leaves the reload as tuned. At 0.1 per point, dexterity 6 gives 1.5, and a
    // reload of 0.9 becomes 0.6. A factor of 0 or less falls back to the tuned time.
    const float speedUp =
        1.0f + static_cast<float>(p.destreza - 1) * p.progression.destreza_recarga_por_punto;
    p.reload = speedUp > 0 ? p.ranged.recarga / speedUp : p.ranged.recarga;
}

} // namespace

void Player::fireArrow(bool wind) {
    // An empty quiver has nothing to shoot.
    if (arrows <= 0) return;
    shoot(*this, wind);
    shootTimer = kShootPose;
}

// Below the wind arrow's level a press shoots at once. From that level on, a press starts a draw
// and the release shoots, so a press let go within the same step still looses a plain arrow unless
// the charge time is that short.
void Player::updateBow(float dt, bool pressed, bool held) {
    arrowFired = windArrow = false;
    const bool ready = reload <= 0 && arrows > 0 && !swinging();
    const bool fire = ready && pressed && !climbing;
    if (level < nearestWhole(magic.flecha_viento_nivel)) {
        if (fire) fireArrow(false);
        return;
    }
    if (fire) {
        drawing = true;
        drawTime = 0;
    } else if (!drawing) {
        return;
    } else if (climbing) {
        // Climbing or swinging gives up the draw without spending an arrow.
        drawing = false;
        return;
    }
    if (swinging() || dead) {
        drawing = false;
        return;
    }
    // Renewed for as long as the bow is drawn, which also keeps update from turning the player
    // around.
    shootTimer = kShootPose;
    drawTime += dt;
    if (held) return;

    drawing = false;
    bool wind = false;
    if (drawTime >= magic.flecha_viento_carga) {
        // A short draw costs no energy. If the payment fails in a faint, the arrow still flies,
        // but as a plain one.
        wind = castMagic(magic.flecha_viento_coste);
        if (dead) return;
    }
    if (arrows > 0) shoot(*this, wind);
}

float Player::drawCharge() const {
    // The reverse of abilityCooldown for the bow: a quarter of the charge gives 0.25 here and 0.75
    // there.
    if (!drawing || magic.flecha_viento_carga <= 0) return 0;
    return std::clamp(drawTime / magic.flecha_viento_carga, 0.0f, 1.0f);
}

float Player::arrowOriginX() const {
    return facingLeft ? box.x - kArrowSideGap : box.x + box.w + kArrowSideGap;
}

float Player::arrowOriginY() const {
    return box.y + kArrowHeight;
}

bool Player::addArrow(const CombatTuning& combat) {
    // False means the quiver was full and nothing was added.
    if (arrows >= nearestWhole(combat.flechas_maximas)) return false;
    arrows += 1;
    return true;
}

// ------------------------------------------------------- harpoon and rings

void Player::updateHarpoon(bool fire, int move, bool up, const Level& lvl) {
    if (!fire || reload > 0 || swinging() || climbing || dead) return;
    move = std::clamp(move, -1, 1);
    // Up with a direction aims diagonally, Up alone aims straight up, and no keys aim the way the
    // player faces. The aim is never 0, 0, which would keep the trace in one cell.
    int dx = move;
    int dy = 0;
    if (up) {
        dy = -1;
    } else if (move == 0) {
        dx = facingLeft ? -1 : 1;
    }
    if (dx != 0) facingLeft = dx < 0;
    aimX = dx;
    aimY = dy;
    shootTimer = kShootPose;
    anim = {};
    // A throw that catches nothing costs the reload too.
    reload = ranged.recarga;

    int cellX = cellOf(centerX());
    int cellY = cellOf(box.y + kHookTraceLift);
    for (int i = 0; i < ranged.alcance_gancho; ++i) {
        // The trace advances before testing, so the player's own cell is skipped and a reach of 3
        // tests the next three cells.
        cellX += dx;
        cellY += dy;
        // Above the grid every cell is empty and the trace only climbs on.
        if (dy < 0 && cellY < 0) break;
        const TileKind kind = lvl.kindAt(cellX, cellY);
        if (kind == TileKind::Solid || kind == TileKind::Breakable) break;
        if (kind != TileKind::Ring) continue;
        if (hanging && cellX == hookX && cellY == hookY) continue; // swing on past the ring held
        events |= PlayerEvent::Latch;
        hookX = cellX;
        hookY = cellY;
        jumping = climbing = false;
        // The pull begins in this same step, when update calls updateHook further down.
        hooked = true;
        hanging = false;
        return;
    }
    harpoonThrown = true;
}

// Pulls the box in a straight line to the hanging position and hangs it there on arrival. Any
// distance that gets past the arrival test is above 3 px, so the divisions below cannot meet 0.
void Player::updateHook(float dt, const Level& lvl) {
    const float targetX = hangX(hookX);
    const float targetY = hangY(hookY);
    const float dx = targetX - box.x;
    const float dy = targetY - box.y;
    const float distance = std::hypot(dx, dy);
    if (distance <= kHookArrival) {
        box.x = targetX;
        box.y = targetY;
        grounded = false;
        vx = vy = 0;
        jumping = climbing = hooked = false;
        hanging = true;
        return;
    }
    // With dt 0.02 the pull covers 5.2 px. Towards a target 30 across and 40 down that is 3.12 and
    // 4.16, and the minimum keeps it from overshooting.
    const float travel = std::min(distance, kHookSpeed * dt);
    const bool blockedX = moveXSplit(box, dx / distance * travel, lvl);
    const bool blockedY = moveYSplit(box, dy / distance * travel, lvl, false);
    // Blocked on one axis, the body slides along the obstacle. Blocked on both, it lets go and
    // gravity takes over from the next step.
    if (blockedX && blockedY) hooked = false;
}

float Player::hangX(int tx) const {
    return (static_cast<float>(tx) + 0.5f) * kCellSize - box.w * 0.5f;
}

float Player::hangY(int ty) const {
    return static_cast<float>(ty + 1) * kCellSize - kHangBelowRing;
}

// Hangs the player at once, without a pull, and leaves the same state that updateHook reaches on
// arrival.
void Player::hangFrom(int tx, int ty) {
    hookX = tx;
    hookY = ty;
    box.x = hangX(tx);
    box.y = hangY(ty);
    vx = vy = 0;
    grounded = hooked = jumping = climbing = false;
    hanging = true;
}

// --------------------------------------------------------------------- chains

bool Player::canGrab() const {
    // grabSwing does not repeat these tests, so they have to be asked before it is called.
    return !dead && stun <= 0 && faintTimer <= 0 && !asleep() && grabLock <= 0 && !onChain && !hooked &&
           !hanging && dashTimer <= 0 && !swinging();
}

void Player::grabSwing(int index, float reach) {
    events |= PlayerEvent::Grabbed;
    onChain = true;
    chainIndex = index;
    chainReach = reach;
    // The other ways of holding on are cleared, so that update follows the chain's rule alone.
    grounded = hooked = hanging = jumping = climbing = false;
    vx = vy = 0;
}

void Player::carrySwing(float tipX, float tipY, float tipVx, float tipVy, float reach) {
    // The box is placed at the tip without any collision test. The tip's velocity is stored for a
    // later jump or release.
    box.x = tipX - box.w * 0.5f;
    box.y = tipY - kChainTipLift;
    chainVx = tipVx;
    chainVy = tipVy;
    chainReach = reach;
}

void Player::releaseSwing() {
    if (!onChain) return;
    onChain = false;
    grabLock = kChainGrabLock;
    // Letting go keeps the tip's whole velocity, downward speed included, unlike the jump off a
    // chain.
    vx = chainVx;
    vy = chainVy;
}

} // namespace velmor
