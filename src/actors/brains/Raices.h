#pragma once
// The common creatures of the roots: crawlers that patrol (the splitting one
// shares their record), the slime that heals on the player, the healer of its
// group, the hopper and the bat. Their factories are EnemyBrain's crawl,
// drain, healer, hop and bat.
#include "actors/brains/Brain.h"

namespace velmor {

inline constexpr float kHopMaxDy = 48.0f; // a hopper ignores a player further above or below

// Bat phases.
inline constexpr int kBatHanging = 0;
inline constexpr int kBatDiving = 1;
inline constexpr int kBatReturning = 2;

inline constexpr float kBatDiveLimit = 2.0f;   // seconds a dive may last
inline constexpr float kBatReturnShare = 0.6f; // of its speed, flying back to its perch

} // namespace velmor
