#pragma once
// The water creatures of the cistern: the drowned that grabs swimmers from
// below, the leech that latches on and bites, the eel that leaps at a player
// on the bank, and the ferryman, a boss fought from the water in three
// stages. Factories: EnemyBrain's drowned, leech, eel and ferryman.
#include "actors/brains/Brain.h"

namespace velmor {

// Drowned phases beside the brute's.
inline constexpr int kDrownedReach = 10; // reaching up at a swimmer
inline constexpr int kDrownedGrab = 11;
inline constexpr float kDrownedGrabTime = 0.32f;

// Eel phases.
inline constexpr int kEelLurking = 0;
inline constexpr int kEelLeaping = 1;
inline constexpr float kEelRest = 1.2f; // under water after a leap

inline constexpr float kLeechLetGoPause = 1.5f; // before it may latch again

// Ferryman phases.
inline constexpr int kFerrymanCruise = 0;
inline constexpr int kFerrymanWindUp = 1;
inline constexpr int kFerrymanStrike = 2;
inline constexpr int kFerrymanRecover = 3;
inline constexpr int kFerrymanSinking = 4;
inline constexpr int kFerrymanReposition = 5;
inline constexpr int kFerrymanThrowing = 6;
inline constexpr int kFerrymanKnockedDown = 7;

inline constexpr float kFerrymanRoamX = 150.0f; // cruising stays within this of home
inline constexpr float kFerrymanStrikeGap = 40.0f;
inline constexpr float kFerrymanWindUpTime = 0.65f;
inline constexpr float kFerrymanThrowStageTime = 4.5f;
inline constexpr float kFerrymanFirstThrow = 0.8f;
inline constexpr float kFerrymanThrowPause = 1.6f;
inline constexpr float kFerrymanKnockDownTime = 3.5f;

} // namespace velmor
