#pragma once
// The colossus: an armoured giant whose strikes send shock waves along the
// ground. Damage knocks its armour off piece by piece; once bare, its flame
// takes more.
#include "actors/brains/Brain.h"

namespace velmor::brains {

BehaviorOps colossus(); // coloso

} // namespace velmor::brains
