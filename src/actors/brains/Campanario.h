#pragma once
// The bell tower: the lookout who rings the alarm bell when it sees the
// player and then keeps away, and the bell ringer, a boss who tolls from his
// rope, then fights with the great bell and at last with its clapper. Their
// factories (watchman, bellRinger) are EnemyBrain's; Enemy::greatBell tells
// the scene where the bell is.
#include "actors/brains/Brain.h"

namespace velmor {

// Phases beside the brute phases 0-5.
inline constexpr int kBellPulling = 30; // pulling the rope
inline constexpr int kBellTolling = 31;
inline constexpr int kBellRaising = 32; // the great bell held overhead
inline constexpr int kBellDown = 33;    // falling, then lying

// Values of Enemy::bellState.
inline constexpr int kGreatBellHanging = 1;
inline constexpr int kGreatBellHeld = 2;
inline constexpr int kGreatBellFalling = 3;
inline constexpr int kGreatBellLying = 4;
inline constexpr int kGreatBellBroken = 5;

// The great bell's size; its position is its centre.
inline constexpr float kGreatBellWidth = 32.0f;
inline constexpr float kGreatBellHeight = 28.0f;
// It drops from this far above the player's feet, or from under a lower ceiling.
inline constexpr float kGreatBellDropHeight = 112.0f;

} // namespace velmor
