#pragma once
// The soldiers of the barracks: the lancer who charges, the crossbowman (the
// archer's record), the standard bearer and the drummer, who keep their
// distance while the room spreads their auras, and the general, a boss who
// commands from behind his escort. Their factories (lancer, crossbowman,
// standardBearer, drummer, general) are EnemyBrain's.
#include "actors/brains/Brain.h"

namespace velmor {

// Lancer phases.
inline constexpr int kLancerWatch = 0;
inline constexpr int kLancerWindUp = 1; // lowers the lance, the warning
inline constexpr int kLancerCharge = 2;
inline constexpr int kLancerRest = 3;

// General stages.
inline constexpr int kGeneralCommanding = 1; // behind his escort
inline constexpr int kGeneralFighting = 2;
inline constexpr int kGeneralEnraged = 3; // from a third of his health

} // namespace velmor
