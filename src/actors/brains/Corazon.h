#pragma once
// The heart, the last boss: it stays at one spot, beats roots out of the
// ground, summons, pulses when opened, and in its last stage rises through
// the collapsing room to where the seal nails can finish it. Factory `heart`
// of EnemyBrain; Enemy::heartArrived and Enemy::resumeRising answer for it.
#include "actors/brains/Brain.h"

namespace velmor {

inline constexpr int kHeartClosed = 1;
inline constexpr int kHeartOpen = 2;   // exposed, pulsing
inline constexpr int kHeartRising = 3; // collapsing, rising to its target height

} // namespace velmor
