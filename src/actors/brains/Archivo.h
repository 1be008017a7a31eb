#pragma once
// The keepers of the archive: the scribe who rings for help, the lamplighter
// (a skeleton swordsman whose lamp a gust puts out) and the archivist, a
// boss who throws books and, late in his fight, scrapes a note off the
// wall. Their factories (scribe, lamplighter, archivist) are EnemyBrain's.
#include "actors/brains/Brain.h"

namespace velmor {

// Archivist phases.
inline constexpr int kArchivistFighting = 0;
inline constexpr int kArchivistThrowing = 1;
inline constexpr int kArchivistToTheNote = 2;
inline constexpr int kArchivistScraping = 3;

// A thrown book reaches the player in this many seconds under the room's
// 420 px/s² book gravity.
inline constexpr float kBookFlightTime = 0.75f;
inline constexpr float kBookGravity = 420.0f;

} // namespace velmor
