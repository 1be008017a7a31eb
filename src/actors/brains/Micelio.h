#pragma once
// The fungal creatures: the spore-puffer, the spitting toad (whose record the
// eyed root shares) and the shambling zombie. The room makes their clouds and
// spit from the Puff and Shot events. Factories: EnemyBrain's spore, toad and
// zombie.
#include "actors/brains/Brain.h"

namespace velmor {

inline constexpr float kSporeMaxDy = 64.0f;
inline constexpr float kSporeReleaseTime = 0.45f; // from the start of a puff to its cloud
inline constexpr float kToadMaxDy = 64.0f;
inline constexpr float kToadAimTime = 0.35f;
// The spit falls at kToadSpitGravity and should reach the player's centre
// after kToadFlight seconds: vy = (dy - g t² / 2) / t.
inline constexpr float kToadSpitGravity = 520.0f;
inline constexpr float kToadFlight = 0.75f;
inline constexpr float kZombieMaxDy = 40.0f;
inline constexpr float kZombieStopGap = 4.0f; // px between centres where it stops walking
inline constexpr float kZombiePatrolShare = 0.6f;

} // namespace velmor
