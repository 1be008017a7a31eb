#pragma once
// The colossus: an armoured giant whose strikes send shock waves along the
// ground. Damage knocks its armour off piece by piece; once bare, its flame
// takes more. Factory: EnemyBrain::colossus. It walks the brute's phases.
#include "actors/brains/Brain.h"

namespace velmor {

inline constexpr int kColossusApproach = 1;

} // namespace velmor
