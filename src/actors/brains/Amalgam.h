#pragma once
// The amalgam: a boss of lesser creatures that jumps to land on the player
// and shakes the ground at each landing; the room splits it into its
// fragments when it dies. Factory: EnemyBrain::amalgam.
#include "actors/brains/Brain.h"

namespace velmor {

// Amalgam phases.
inline constexpr int kAmalgamResting = 0;
inline constexpr int kAmalgamCrouching = 1;
inline constexpr int kAmalgamAirborne = 2;

inline constexpr float kAmalgamMaxDy = 120.0f;
inline constexpr float kAmalgamAngryPause = 0.6f; // share of espera below half health

} // namespace velmor
