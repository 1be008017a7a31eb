#pragma once
// Settles every contact of one frame between the player's sword, the arrows
// in flight, the enemies' strikes and bodies and the player, after all of
// them have moved. Each landed hit becomes an Impact for the room's sparks,
// numbers, hit-stop and sounds.
#include "actors/Arrow.h"
#include "actors/Enemy.h"
#include "actors/Player.h"
#include "content/CombatTuning.h"
#include "content/Damage.h"

#include <cstdint>
#include <vector>

namespace velmor {

struct Impact {
    enum Kind : std::uint8_t {
        Sword = 0,
        ArrowHit = 1,
        OnPlayer = 2, // an enemy's strike landed on the player
    };
    float x = 0; // enemy centre (sword), tip centre (arrow) or player centre
    float y = 0;
    float factor = 1; // damage-type factor; 1 for neutral hits and hits on the player
    std::uint8_t kind = Sword;
    bool killed = false; // dead, or collapsed into a bone pile
    bool boss = false;   // the enemy's type names a "jefe"
};

// Sword, arrows, arrow pick-up, enemy strikes and body contact, in that
// order. Impacts are appended; the caller clears the list.
void resolveCombat(Player& player, std::vector<Enemy>& enemies, std::vector<Arrow>& arrows,
                   const CombatTuning& combat, std::vector<Impact>& impacts);

// Hits an enemy with a damage type, scaled by the type's weakness or
// resistance; returns the factor used. The shared way for gusts, spells,
// traps and the like.
float strike(Enemy& enemy, float amount, DamageType damageType, float fromX, float knockback,
             const CombatTuning& combat, bool breaksGuard);

} // namespace velmor
