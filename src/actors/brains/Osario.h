#pragma once
// The bone-yard creatures: the will-o'-the-wisp, the chest mimic, the walking
// bones that carry themselves back to their summoner, the shield bearer and
// the archer (the crossbowman shares its record). Factories: EnemyBrain's
// wisp, mimic, bonePile, shielded and archer.
#include "actors/brains/Brain.h"

namespace velmor {

inline constexpr float kWispSide = 34.0f;  // px beside the player's centre it hovers
inline constexpr float kWispAbove = 17.0f; // px above the player's centre
inline constexpr float kMimicMaxDy = 32.0f;
inline constexpr float kMimicFirstBite = 0.15f; // from opening to the first hop
inline constexpr float kGuardMaxDy = 56.0f;     // shield bearer and archer
inline constexpr float kArcherDrawTime = 0.4f;
inline constexpr float kArcherMaxRise = 60.0f; // px/s of vertical arrow speed at most

} // namespace velmor
