#pragma once
// The creatures of the forge: the armoured brute that sheds plates, the ash
// moth, the smith who throws red-hot iron between sword fights, and the
// armourer, a boss that cycles through hammer, lance and sword.
#include "actors/brains/Brain.h"

namespace velmor::brains {

BehaviorOps armored(); // acorazado
BehaviorOps moth();    // polilla
BehaviorOps smith();   // herrero
BehaviorOps armorer(); // armero

} // namespace velmor::brains
