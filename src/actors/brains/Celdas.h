#pragma once
// The jail: the jailer who throws a grappling hook, the prisoner whose
// chains sweep low on both sides, the bloated one that bursts beside the
// player, and the wardens, a boss pair chained to each other. Their
// factories (jailer, prisoner, bloated, wardens) and the shared throwHook and
// hookAnim are EnemyBrain's; the room ties the two wardens together.
#include "actors/brains/Brain.h"

namespace velmor {

// Phases of the hook and of the wardens, beside the brute phases 0-5.
inline constexpr int kHookThrowing = 20;
inline constexpr int kHookPulling = 21;
inline constexpr int kBloatedSwelling = 22;
inline constexpr int kWardenHolding = 23;  // holds the chain for the other
inline constexpr int kWardenTaut = 24;     // "tensar", before a sweep
inline constexpr int kWardenSweep = 25;    // "comba"
inline constexpr int kWardenDragging = 26; // rebuilds the fallen partner
inline constexpr int kWardenSpinning = 27; // alone, the chain whirls

// Warden stages, following the partner.
inline constexpr int kWardensTogether = 1;
inline constexpr int kWardensPartnerDown = 2;
inline constexpr int kWardensAlone = 3;

// Values of Enemy::partnerState, written by the room.
inline constexpr int kPartnerNone = 0;
inline constexpr int kPartnerUp = 1;
inline constexpr int kPartnerBones = 2;

} // namespace velmor
