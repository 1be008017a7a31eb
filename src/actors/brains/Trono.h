#pragma once
// The swordsman on the throne: he sits until the player comes near, then
// fights in three stages, answers the way the player fights, and in his
// last stage is knocked down rather than killed. Factory `first` of
// EnemyBrain; Enemy::fallenAway and Enemy::unblockableStrike answer for him.
#include "actors/brains/Brain.h"

namespace velmor {

// Phases beside the brute ones he shares (1 chase, 2 wind-up, 3 strike,
// 4 recover).
inline constexpr int kFirstSeated = 40;
inline constexpr int kFirstFeint = 41;
inline constexpr int kFirstLunge = 42; // cannot be blocked
inline constexpr int kFirstHighWindUp = 43;
inline constexpr int kFirstHighStrike = 44;
inline constexpr int kFirstToThrone = 45;
inline constexpr int kFirstDown = 46;
inline constexpr int kFirstGettingUp = 47;

// How long his high attack winds up and strikes: like the plain attack, so
// the player reads both the same way.
inline constexpr float kFirstHighStrikeTime = 0.32f;

} // namespace velmor
