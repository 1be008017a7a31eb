#pragma once
// The creatures of the nest: the hanging spider, the egg that hatches at a
// passer-by, the burrowing worm, the charging beetle and the weaver, who
// hangs from the ceiling until fire brings her down. Their factories
// (spider, egg, worm, beetle, weaver) are EnemyBrain's; the phases are here
// for the room, the scene and the tests.
#include "actors/brains/Brain.h"

namespace velmor {

// Spider phases.
inline constexpr int kSpiderHanging = 0;
inline constexpr int kSpiderDropping = 1;
inline constexpr int kSpiderWaiting = 2;
inline constexpr int kSpiderClimbing = 3;

// Worm phases, from crawling through a full bite and back.
inline constexpr int kWormCrawling = 0;
inline constexpr int kWormEmerging = 1; // "asomar", the warning
inline constexpr int kWormBiting = 2;
inline constexpr int kWormOut = 3;
inline constexpr int kWormSinking = 4;

// Beetle phases.
inline constexpr int kBeetlePatrol = 0;
inline constexpr int kBeetleScraping = 1;
inline constexpr int kBeetleCharging = 2;
inline constexpr int kBeetleResting = 3;

// Weaver phases (stage 1 in the ceiling, stage 2 hunting).
inline constexpr int kWeaverCeiling = 0;
inline constexpr int kWeaverFallen = 2;
inline constexpr int kWeaverHunting = 3;
inline constexpr int kWeaverLunge = 4;
inline constexpr int kWeaverAfterLunge = 5;

// A lobbed shot (spider, weaver) reaches the player in this many seconds
// under the room's 520 px/s² spit gravity.
inline constexpr float kWebLobTime = 0.55f;
inline constexpr float kWebLobGravity = 520.0f;

} // namespace velmor
