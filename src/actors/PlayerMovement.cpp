// One fixed step of the player: timers, control, liquid, ladders, weapons,
// the shield, running, jumping and falling, the moves over the tile grid,
// fall damage, air and the animation.
#include "actors/Player.h"
#include "actors/SplitMove.h"
#include "foundation/Actions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velmor {
namespace {

// Jumps test for a buffer above 0, so this floor lets a press work in its own step even when the
// tuned buffer is 0.
constexpr float kLeastJumpBuffer = 0.0001f;
constexpr float kLadderSpeedFactor = 0.5f;
constexpr float kChainRunFactor = 0.5f;   // share of the run speed a chain jump keeps
constexpr float kChainJumpFactor = 0.85f; // share of the jump speed off a chain
constexpr float kGrabLockAfterLeaving = 0.25f;
constexpr float kLeastChainReach = 10.0f;
constexpr float kStrokeProbe = 8.0f;    // px above the centre tested for a full stroke
constexpr float kLiftTolerance = 0.01f; // feet this close to a lift's top stand on it
constexpr float kBelowLevelMargin = 32.0f;
constexpr float kRunAnimThreshold = 1.0f; // px/s
constexpr std::string_view kShieldItem = "rodela";

struct Controls {
    const ActionState& input;
    bool held(Action a) const { return input.isHeld(a); }
    bool pressed(Action a) const { return input.pressed(a); }
};

float countDown(float timer, float dt) {
    return std::max(0.0f, timer - dt);
}

// Moves value towards target without passing it: from 90 towards 100 with a maxDelta of 30 it
// stops at 100. A negative maxDelta counts as 0, so it cannot push the value away from the target.
float approach(float value, float target, float maxDelta) {
    maxDelta = std::max(0.0f, maxDelta);
    if (value < target) return std::min(target, value + maxDelta);
    return std::max(target, value - maxDelta);
}

} // namespace

// The order of the sections matters: timers run before input is read, input and weapons decide the
// velocity, the box moves after that, and footing, falls and animation are judged from the final
// position.
void Player::update(double step, const ActionState& input, const Level& lvl, const PlayerTuning& tuning,
                    const CombatTuning& combat) {
    const float dt = static_cast<float>(step);
    const Controls keys{input};

    // 1. Timers.
    coyoteTimer -= dt;
    // Most timers may run below 0, so they are tested with > 0 or <= 0 and not for equality.
    jumpBuffer -= dt;
    dropTimer -= dt;
    grabLock -= dt;
    invulnerable = countDown(invulnerable, dt);
    stun -= dt;
    comboTimer -= dt;
    swingRecovery -= dt;
    reload -= dt;
    shootTimer -= dt;
    faintTimer -= dt;
    gustCooldown -= dt;
    whirlwindTimer = countDown(whirlwindTimer, dt);
    for (float& left : spellCooldownLeft) left = countDown(left, dt);
    castTimer -= dt;
    dashTimer -= dt;
    dashCooldown -= dt;

    // 2. Timed effects.
    updatePotionEffects(dt);
    updateStatuses(dt);

    // 3. This step's events.
    drowned = hardLanding = gustCast = airJumpCast = false;
    // Flags raised between steps, for instance by castSpell or grabSwing, are wiped here, so they
    // have to be read before the next update.
    events = 0;

    // 4. Control.
    bool control = false;
    int move = 0;
    int climb = 0;
    if (dead) {
        deathTime += step;
        regenerateEnergy(dt);
    } else {
        regenerateEnergy(dt);
        // Decided once per step. A faint or a stun that begins further down leaves this value
        // alone and takes control away from the next step on.
        control = stun <= 0 && faintTimer <= 0 && !asleep();
    }
    // The player flees from fearFromX. With the source at 100 and the centre at 60, flee is -1 and
    // holding right, a move of 1, is cancelled. A source exactly at the centre makes the player
    // flee right.
    const bool fearRight = fearFromX > centerX();
    const int flee = fearRight ? -1 : 1;
    if (control) {
        if (keys.pressed(Action::Jump)) jumpBuffer = std::max(kLeastJumpBuffer, tuning.buffer_salto);
        // Opposite keys cancel to 0. For climb, 1 means down, because y grows downwards.
        move = int{keys.held(Action::Right)} - int{keys.held(Action::Left)};
        if (afraid() && move == -flee) move = 0;
        climb = int{keys.held(Action::Down)} - int{keys.held(Action::Up)};
    }

    // 5. Liquid, and its current.
    const float cx = centerX();
    const float cy = centerY();
    const bool wasInWater = inWater;
    inWater = pointIsKind(cx, cy, lvl, TileKind::Liquid);
    if (inWater && !wasInWater) events |= PlayerEvent::Splash;
    if (inWater && !hanging && !hooked) {
        const TileDef& def = lvl.defAt(cellOf(cx), cellOf(cy));
        // Both current moves stop at walls like any other move, and a player who hangs or is being
        // pulled by the harpoon is not carried.
        if (def.currentX != 0) moveXSplit(box, static_cast<float>(def.currentX) * tuning.corriente * dt, lvl);
        if (def.currentY != 0)
            moveYSplit(box, static_cast<float>(def.currentY) * tuning.corriente * dt, lvl, false);
    }

    // 6. Ladders, tested at the centre from before the current.
    const bool onLadder = pointIsKind(cx, cy, lvl, TileKind::Climbable);
    if (climbing) {
        if (!onLadder || !control) climbing = false;
    } else if (control && onLadder && !onChain && grabLock <= 0 && !swinging() &&
               (keys.held(Action::Up) || (keys.held(Action::Down) && !grounded))) {
        // Up takes hold of a ladder from anywhere, Down only in the air. Climbing down onto the
        // floor ends the climb in section 14, and a held Down would otherwise grab the ladder
        // again on the next step.
        vx = vy = 0;
        jumping = false;
        climbing = true;
    }

    // 7. Weapons and magic.
    const bool down = keys.held(Action::Down);
    const bool dash = keys.pressed(Action::WindStep) && !onChain;
    const bool bowPressed = keys.pressed(Action::Bow) && !onChain;
    if (!control) {
        // The weapons are still updated without control so that a running swing can finish. A
        // drawn bow is told the key is not held, which looses the arrow unless the player is dead
        // or swinging. Fear has the same effect on the bow.
        updateSword(dt, false, false);
        // updateHarpoon only ever sets this flag, so it is cleared before each call and lasts one
        // step.
        harpoonThrown = false;
        if (ranged.gancho) {
            updateHarpoon(false, move, false, lvl);
        } else {
            updateBow(dt, false, false);
        }
        updateMagic(false, false, false);
    } else if (afraid()) {
        updateSword(dt, false, down);
        harpoonThrown = false;
        if (ranged.gancho) {
            updateHarpoon(false, move, keys.held(Action::Up), lvl);
        } else {
            updateBow(dt, false, false);
        }
        // Fear takes away the sword, the shots and the gust, but the dash stays available as a way
        // out.
        updateMagic(false, dash, down);
    } else {
        updateSword(dt, keys.pressed(Action::Sword) && !onChain, down);
        harpoonThrown = false;
        if (ranged.gancho) {
            updateHarpoon(bowPressed, move, keys.held(Action::Up), lvl);
        } else {
            updateBow(dt, bowPressed, keys.held(Action::Bow));
        }
        updateMagic(keys.pressed(Action::Gust) && !onChain, dash, down);
    }

    // 8. Shield.
    const bool wasBlocking = blocking;
    blocking = inventory.hasKeyItem(kShieldItem) && control && keys.held(Action::Block) && grounded &&
               !climbing && !inWater && !afraid() && !swinging() && dashTimer <= 0 && !hanging && !hooked;
    // The first step of a block counts as 0, and time adds up from the second. Letting go for one
    // step starts it over.
    blockTime = blocking && wasBlocking ? blockTime + dt : 0;

    // 9. Running; grounded still holds the previous step's result.
    float speed = tuning.velocidad_caminar;
    // The slowdowns multiply: a walk of 100 with 0.5 for water and 0.6 for exhaustion gives 30. A
    // swing slows the player on the ground but not in the air.
    if (inWater) speed *= tuning.agua_velocidad;
    if (climbing) speed *= kLadderSpeedFactor;
    if (swinging() && grounded) speed *= melee.movimiento;
    if (energy < 1) speed *= magic.agotamiento_velocidad;
    if (hasStatus(Status::Slow)) speed *= statusTuning.lentitud;
    if (blocking) speed = 0;
    float rate = tuning.aceleracion_aire;
    // On the ground or a ladder, holding a direction accelerates and letting go brakes at its own
    // rate. In the air one rate serves for both.
    if (climbing || grounded) rate = move != 0 ? tuning.aceleracion_suelo : tuning.frenado_suelo;
    vx = approach(vx, speed * static_cast<float>(move), rate * dt);

    // 10. Vertical motion and the special states.
    bool jumpStarted = false;
    // The chain's movement arrives through carrySwing, so the player's own velocity is held at 0
    // here, and climbing only changes how far down the chain the hands are.
    const auto chainRule = [&] {
        chainReach =
            std::max(kLeastChainReach, chainReach + static_cast<float>(climb) * tuning.velocidad_trepar * dt);
        vx = vy = 0;
        if (jumpBuffer > 0) {
            grabLock = kGrabLockAfterLeaving;
            onChain = false;
            vx = static_cast<float>(move) * tuning.velocidad_caminar * kChainRunFactor + chainVx;
            // Only an upward chain speed helps the leap. With a jump speed of 200, a chainVy of
            // -50 gives -50 - 170 = -220, while a chainVy of 50 gives -170.
            vy = std::min(chainVy, 0.0f) - kChainJumpFactor * tuning.velocidad_salto;
            jumping = true;
            jumpBuffer = 0;
            events |= PlayerEvent::Jump;
            jumpStarted = true;
        }
    };
    const auto ladderRule = [&] {
        vy = static_cast<float>(climb) * tuning.velocidad_trepar;
        // Climbing stops when the next position of the centre would leave the ladder, so the
        // player stays at the top instead of popping off it.
        if (vy < 0 && !pointIsKind(centerX(), centerY() + vy * dt, lvl, TileKind::Climbable)) vy = 0;
        if (jumpBuffer > 0) {
            // Without this lock, a held Up would catch the ladder again on the next step and
            // swallow the jump.
            grabLock = kGrabLockAfterLeaving;
            jumping = true;
            climbing = false;
            jumpBuffer = 0;
            vy = -tuning.velocidad_salto;
            events |= PlayerEvent::Jump;
            jumpStarted = true;
        }
    };
    // A dash replaces the running speed and flies level, without gravity. Outside chains and
    // ladders it does not consume jumpBuffer, so a jump pressed late in the dash can still fire
    // after it.
    if (dashTimer > 0) {
        vx = dashDir * magic.paso_velocidad;
        if (onChain) {
            chainRule();
        } else if (climbing) {
            ladderRule();
        } else {
            vy = 0;
        }
    } else if (onChain) {
        chainRule();
    } else if (climbing) {
        ladderRule();
    } else if (hanging) {
        // Nothing moves a hanging player until Jump or Down lets go. The jump takes its full
        // sideways speed at once, without accelerating.
        vx = vy = 0;
        if (jumpBuffer > 0) {
            vy = -tuning.velocidad_salto;
            hanging = false;
            jumping = true;
            jumpBuffer = 0;
            vx = static_cast<float>(move) * tuning.velocidad_caminar;
            events |= PlayerEvent::Jump;
            jumpStarted = true;
        } else if (control && keys.held(Action::Down)) {
            hanging = false;
        }
    } else if (hooked) {
        // No gravity while being drawn to a ring.
    } else {
        const float gravity = tuning.gravedad * (inWater ? tuning.agua_gravedad : 1.0f);
        const float fastest = inWater ? tuning.agua_caida_maxima : tuning.caida_maxima;
        // The limit caps falling speed alone; upward speed passes through the minimum unchanged.
        vy = std::min(vy + gravity * dt, fastest);
        if (jumpBuffer > 0) {
            if (inWater) {
                // With liquid still above the probe the stroke uses the swimming impulse. Near the
                // surface it uses the full jump speed, which can carry the player out.
                const bool deep = pointIsKind(centerX(), centerY() - kStrokeProbe, lvl, TileKind::Liquid);
                vy = deep ? -tuning.agua_impulso : -tuning.velocidad_salto;
                events |= PlayerEvent::Stroke;
                jumpBuffer = 0;
            } else if (grounded || coyoteTimer > 0) {
                if (control && keys.held(Action::Down) && standingOnPlatformOnly(box, lvl)) {
                    coyoteTimer = jumpBuffer = 0;
                    // While this timer runs, section 14 does not land on one-way platforms, so the
                    // body falls through the one it stood on.
                    dropTimer = tuning.atravesar_plataforma;
                } else {
                    vy = -tuning.velocidad_salto;
                    events |= PlayerEvent::Jump;
                    jumping = true;
                    // Both are spent together, so neither the buffer nor the grace time can give a
                    // second jump from the same ground.
                    coyoteTimer = jumpBuffer = 0;
                    jumpStarted = true;
                }
            } else if (control && keys.pressed(Action::Jump) && !airJumpUsed &&
                       level >= nearestWhole(magic.impulso_nivel) && !swinging()) {
                // The air jump needs a fresh press, not a buffered one. It is marked as used
                // before payment, so a failed payment spends it too.
                airJumpUsed = true;
                if (castMagic(magic.impulso_coste)) {
                    airJumpCast = true;
                    jumping = true;
                    vy = -magic.impulso_velocidad;
                    jumpStarted = true;
                }
                jumpBuffer = 0;
            }
        }
        if (jumping && vy < 0 && (!control || !keys.held(Action::Jump))) {
            // Letting go early shortens the jump: at a factor of 0.5, a vy of -300 becomes -150.
            // Clearing jumping makes the cut happen once instead of on every rising step.
            vy *= tuning.corte_salto;
            jumping = false;
        }
    }

    // 11. Riding a lift by its own displacement.
    if (lift >= 0 && static_cast<std::size_t>(lift) < lvl.lifts.size()) {
        // The index comes from the previous step's landing, so it is checked against the current
        // list. The ride is applied before the player's own move and keeps the feet with the lift.
        const Lift& ride = lvl.lifts[static_cast<std::size_t>(lift)];
        if (ride.dy != 0) moveYSplit(box, ride.dy, lvl, ride.dy > 0);
        if (ride.dx != 0) moveXSplit(box, ride.dx, lvl);
    }

    // 12. The push of fear, then the pull of the harpoon.
    if (afraid() && !onChain && !climbing && !hanging && !hooked)
        moveXSplit(box, static_cast<float>(flee) * statusTuning.miedo_retroceso * dt, lvl);
    if (hooked) {
        // updateHook moves the box itself, and the zero velocity keeps the moves below from adding
        // to it.
        updateHook(dt, lvl);
        vx = vy = 0;
    }

    // 13. Horizontal move.
    if (!onChain) {
        if (moveXSplit(box, vx * dt, lvl)) vx = 0;
        if (pushVx != 0 && !climbing) moveXSplit(box, pushVx * dt, lvl);
    }
    // A push lasts one step, so whoever sets pushVx has to set it again for each further step.
    pushVx = 0;

    // 14. Vertical move.
    const bool wasGrounded = grounded;
    // Ground contact is proven anew each step: gravity gives a standing player a small downward
    // speed, and the blocked move sets grounded again. A move of 0 never reports a hit, so a dash
    // along the floor counts as airborne.
    grounded = false;
    if (!onChain) {
        const bool platforms = !climbing && dropTimer <= 0;
        if (moveYSplit(box, vy * dt, lvl, platforms)) {
            // The same blocked result means floor when falling and ceiling when rising, so the
            // sign of vy has to be read before it is cleared.
            grounded = vy > 0;
            if (vy < 0) jumping = false;
            vy = 0;
        }
    }
    lift = -1;
    if (grounded) {
        const float feet = box.y + box.h;
        for (std::size_t i = 0; i < lvl.lifts.size(); ++i) {
            const Lift& l = lvl.lifts[i];
            if (std::fabs(l.y - feet) <= kLiftTolerance && box.x < l.x + l.width && l.x < box.x + box.w)
                lift = static_cast<int>(i);
        }
        airJumpUsed = false;
        jumping = false;
        if (climb == 1) climbing = false;
    } else {
        if (climbing || inWater || hanging || onChain) airJumpUsed = false;
        // Walking off an edge opens the grace time for a late jump. A jump that has just started
        // must not, or it could be repeated in mid-air.
        if (wasGrounded && !jumpStarted) coyoteTimer = tuning.coyote;
    }

    // 15. Facing.
    if (move != 0 && !swinging() && shootTimer <= 0) facingLeft = move < 0;

    // 16. Hazards and the bottom of the level.
    onHazard = touchesHazard(box, lvl);
    belowLevel = box.y > static_cast<float>(lvl.height) * kCellSize + kBelowLevelMargin;

    // 17. Safe footing.
    if (grounded && !onHazard && !inWater && fullySupported(box, lvl)) {
        // These keep the last position with full support, away from hazards and liquid.
        safeX = box.x;
        safeY = box.y;
    }

    // 18. Falls, air and the animation.
    updateFall(wasGrounded, combat);
    updateAir(dt, lvl, combat);
    // Runs last, so a hard landing or a death in this step already shows its own animation.
    updateAnimation(step, move);
}

void Player::updateFall(bool wasGrounded, const CombatTuning& combat) {
    if (!grounded) {
        // These states break a fall, so the height starts over at the current position. Otherwise
        // the smallest y, the highest point reached, is kept.
        if (climbing || inWater || dashTimer > 0 || hanging || hooked || onChain) {
            fallStartY = box.y;
        } else {
            fallStartY = std::min(fallStartY, box.y);
        }
        return;
    }
    const float start = fallStartY;
    // Reset before the early returns, so the next fall is measured from this landing.
    fallStartY = box.y;
    if (wasGrounded || dead) return;
    const float drop = box.y - start;
    if (!(drop > combat.caida_altura_segura)) return;
    int extra = 0;
    // With a safe height of 64, an extra height of 16 and a drop of 100, 36 / 16 = 2.25 is cut to
    // 2 extra points. An extra height of 0 adds none and avoids the division.
    if (combat.caida_altura_extra > 0)
        extra = nearestWhole(std::trunc((drop - combat.caida_altura_segura) / combat.caida_altura_extra));
    const std::int64_t damage = std::int64_t{nearestWhole(combat.caida_danio)} + extra;
    if (damage <= 0) return;
    hardLanding = true;
    takeDamage(static_cast<int>(std::min<std::int64_t>(damage, std::numeric_limits<int>::max())), combat);
    // Set after takeDamage, so the landing decides the final speed and stun whatever that call
    // leaves behind.
    vx = 0;
    stun = combat.aturdido;
}

void Player::updateAir(float dt, const Level& lvl, const CombatTuning& combat) {
    headUnderwater = pointIsKind(centerX(), box.y + 1.0f, lvl, TileKind::Liquid);
    if (!headUnderwater || dead || breathingTime > 0) {
        // With the timer at 0, the first damage comes in the very step the air runs out; later
        // hits follow at the tuned interval.
        drownTimer = 0;
        air = std::min(maxAir, air + dt * combat.aire_recuperacion);
        return;
    }
    if (air - dt > 0) {
        air -= dt;
        return;
    }
    air = 0;
    drownTimer -= dt;
    if (drownTimer > 0) return;
    drownTimer = combat.ahogo_intervalo;
    const int damage = nearestWhole(combat.ahogo_danio);
    if (damage > 0) {
        drowned = true;
        takeDamage(damage, combat);
    }
}

void Player::updateAnimation(double step, int move) {
    std::string_view name;
    // The first match wins, so the order is a ranking: a stunned player shows the hurt pose even
    // during a dash or a cast.
    if (dead) {
        name = "morir";
    } else if (faintTimer > 0 || asleep()) {
        name = "desmayo";
    } else if (stun > 0) {
        name = "herido";
    } else if (dashTimer > 0) {
        name = "paso";
    } else if (castTimer > 0) {
        name = "lanzar";
    } else if (blocking) {
        name = "bloquear";
    } else if (swing >= 1 && swing <= 4) {
        // The fourth swing reuses the second clip. The range test above keeps swing - 1 inside
        // this table.
        constexpr std::string_view kSwingAnims[] = {"atacar1", "atacar2", "atacar3", "atacar2"};
        name = kSwingAnims[swing - 1];
    } else if (shootTimer > 0) {
        name = "disparar";
    } else if (climbing || hanging || onChain) {
        name = "trepar";
    } else if (!grounded) {
        name = vy < 0 ? "saltar" : "caer";
    } else {
        name = move != 0 && std::fabs(vx) > kRunAnimThreshold ? "caminar" : "reposo";
    }
    if (name != anim) {
        anim = name;
        animTime = 0;
    }
    // A player holding still on a ladder keeps the current frame.
    if (!(climbing && vx == 0 && vy == 0)) animTime += step;
}

} // namespace velmor
