/*
 * Resolves a frame's hits by testing boxes against each other and passing each damage amount to
 * Enemy::takeHit or Player::hurt. resolveCombat runs its phases over the same player, enemies and
 * arrows, and later phases see what earlier ones changed: an enemy killed by the sword is skipped
 * by the arrows and can neither strike nor hurt by contact in that frame. strike() gives other
 * callers the same damage-type scaling outside these phases.
 */
#include "actors/Combat.h"

#include <algorithm>
#include <cstddef>

namespace velmor {
namespace {

float factorFor(const Enemy& enemy, DamageType damageType, const CombatTuning& combat) {
    return enemy.type.damageFactor(damageType, combat.debilidad_multiplica, combat.resistencia_multiplica);
}

bool downOrCollapsed(const Enemy& enemy) {
    return enemy.dead || enemy.bonePile;
}

// Asks for the type's "jefe" text, whereas the stun rule in Enemy::takeHit asks isBossBehavior; a
// change to one does not carry over to the other.
bool belongsToBoss(const Enemy& enemy) {
    return !enemy.type.jefe.empty();
}

// An enemy's strike: its "danio_golpe" rounded half up, as a whole number.
int strikeDamage(const EnemyType& type) {
    // 2.5 becomes 3 and 2.4 becomes 2. The negated test also sends NaN to 0, and the upper bound
    // keeps the cast inside int.
    const float value = type.danio_golpe + 0.5f;
    if (!(value > 0)) return 0;
    if (value >= 2147483648.0f) return 2147483647;
    return static_cast<int>(value);
}

void swordPhase(Player& player, std::vector<Enemy>& enemies, const CombatTuning& combat,
                std::vector<Impact>& impacts) {
    Box hit;
    if (!player.swordHitbox(hit)) return;
    const WeaponStats& weapon = player.melee;
    const float damage = swingDamage(weapon, player.swing) * player.meleeMultiplier();
    const float fromX = player.centerX();

    for (Enemy& enemy : enemies) {
        // registerSwing comes last because it records the swing: called before the overlap test,
        // it would use up the swing on an enemy the blade has not reached yet.
        if (enemy.dead || !overlaps(enemy.box, hit) || !enemy.registerSwing(player.swingCount)) continue;
        if (weapon.desarma && enemy.type.rearmar > 0 && !enemy.bonePile && !belongsToBoss(enemy)) {
            // A disarming blow takes more than the health left: the enemy
            // falls into its bone pile (or dies when it has no rebuild left).
            enemy.takeHit(enemy.hp + 1, fromX, weapon.empuje, weapon.tipo_danio, false);
            impacts.push_back(
                {enemy.centerX(), enemy.centerY(), 1.0f, Impact::Sword, downOrCollapsed(enemy), false});
        } else {
            // With golpes 3 the third swing can break guards; the test for a positive swing keeps
            // a golpes of 0 from matching swing 0.
            const bool lastOfCombo = player.swing > 0 && player.swing == weapon.golpes;
            const bool breaksGuard = weapon.rompe_escudos && lastOfCombo;
            const float factor = factorFor(enemy, weapon.tipo_danio, combat);
            enemy.takeHit(damage * factor, fromX, weapon.empuje, weapon.tipo_danio, breaksGuard);
            impacts.push_back({enemy.centerX(), enemy.centerY(), factor, Impact::Sword,
                               downOrCollapsed(enemy), belongsToBoss(enemy)});
        }
        if (player.swing > 0 && player.pogoSwing) {
            player.pogoBounce(); // a downward strike hits one enemy per bounce
            return;
        }
    }
}

void arrowPhase(const Player& player, std::vector<Enemy>& enemies, std::vector<Arrow>& arrows,
                const CombatTuning& combat, std::vector<Impact>& impacts) {
    const float bow = player.bowMultiplier();
    for (Arrow& arrow : arrows) {
        if (arrow.stuck || arrow.done) continue;
        const Box tip = arrow.tipBox();
        for (Enemy& enemy : enemies) {
            // registerHit also comes last, so hitIds holds just the enemies really struck and its
            // size can serve as the pierce count below.
            if (enemy.dead || !overlaps(enemy.box, tip) || !arrow.registerHit(enemy.uid)) continue;
            const ArrowShot& shot = arrow.shot;
            const float factor = factorFor(enemy, shot.damageType, combat);
            enemy.takeHit(shot.damage * bow * factor, arrow.x, shot.knockback, shot.damageType, false);
            impacts.push_back({tip.x + tip.w * 0.5f, tip.y + tip.h * 0.5f, factor, Impact::ArrowHit,
                               downOrCollapsed(enemy), belongsToBoss(enemy)});
            // The longer slowness wins, so a weak shot does not shorten one already running.
            if (shot.slow > 0) enemy.slowed = std::max(enemy.slowed, shot.slow);
            if (shot.harpoon) {
                // Done after takeHit, so that the pull's velocity replaces the knockback just
                // given.
                enemy.pull(player.centerX());
                arrow.done = true;
                break;
            }
            // With pierce 2 the sizes 1 and 2 let the arrow fly on and the third enemy ends it. A
            // negative pierce is raised to 0 first, since the cast would turn it into a huge
            // count.
            if (arrow.hitIds.size() > static_cast<std::size_t>(std::max(shot.pierce, 0))) {
                arrow.done = true;
                break;
            }
        }
    }
}

void pickupPhase(Player& player, std::vector<Arrow>& arrows, const CombatTuning& combat) {
    if (player.dead) return;
    for (Arrow& arrow : arrows) {
        if (!arrow.stuck || arrow.done || !overlaps(arrow.pickupBox(), player.box)) continue;
        if (player.addArrow(combat)) arrow.done = true; // a full quiver leaves it lying
    }
}

void strikePhase(Player& player, std::vector<Enemy>& enemies, const CombatTuning& combat,
                 std::vector<Impact>& impacts) {
    for (Enemy& enemy : enemies) {
        Box strikeBox;
        // attackBox must come first: it is what fills strikeBox.
        if (!enemy.attackBox(strikeBox) || !overlaps(strikeBox, player.box)) continue;
        const bool blockable = !enemy.unblockableStrike();
        if (player.hurt(strikeDamage(enemy.type), enemy.centerX(), combat, blockable)) {
            impacts.push_back({player.centerX(), player.centerY(), 1.0f, Impact::OnPlayer, false, false});
            return; // blocked or ignored strikes let the next one be tried
        }
    }
}

void contactPhase(Player& player, std::vector<Enemy>& enemies, const CombatTuning& combat) {
    for (Enemy& enemy : enemies) {
        if (enemy.dead || enemy.frozen > 0) continue;
        const int damage = enemy.contactDamage();
        if (damage <= 0 || !overlaps(enemy.box, player.box)) continue;
        // Contact leaves no Impact; the enemy's own hook hears of the damage instead, and one
        // successful hurt ends the phase.
        if (player.hurt(damage, enemy.centerX(), combat, true)) {
            enemy.onDamagedPlayer();
            return;
        }
    }
}

} // namespace

void resolveCombat(Player& player, std::vector<Enemy>& enemies, std::vector<Arrow>& arrows,
                   const CombatTuning& combat, std::vector<Impact>& impacts) {
    swordPhase(player, enemies, combat, impacts);
    arrowPhase(player, enemies, arrows, combat, impacts);
    pickupPhase(player, arrows, combat);
    strikePhase(player, enemies, combat, impacts);
    contactPhase(player, enemies, combat);
}

// Appends no Impact, so the factor is returned for the caller's use. A dead enemy takes no damage,
// yet its factor is still returned.
float strike(Enemy& enemy, float amount, DamageType damageType, float fromX, float knockback,
             const CombatTuning& combat, bool breaksGuard) {
    const float factor = factorFor(enemy, damageType, combat);
    enemy.takeHit(amount * factor, fromX, knockback, damageType, breaksGuard);
    return factor;
}

} // namespace velmor
