#pragma once
// The overgrown creatures of the garden: the strangler vine that drops on
// the player and holds on, the devourer (a hopper that drains energy), the
// vein, the root with eyes (the toad's record), the moss golem and the
// ancient golem, a boss who roots himself behind his veins. Their factories
// (strangler, devourer, vein, rootEye, mossGolem, ancientGolem) are
// EnemyBrain's.
#include "actors/brains/Brain.h"

namespace velmor {

// Strangler phases; holding on is the `latched` flag.
inline constexpr int kStranglerHanging = 0;
inline constexpr int kStranglerDropping = 1;
inline constexpr int kStranglerClimbing = 2;

// Ancient golem stages.
inline constexpr int kAncientGolemBrute = 1;
inline constexpr int kAncientGolemRooted = 2;
inline constexpr int kAncientGolemExposed = 3;

} // namespace velmor
