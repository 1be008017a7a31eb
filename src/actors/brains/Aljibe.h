#pragma once
// The water creatures of the cistern: the drowned that grabs swimmers from
// below, the leech that latches on and bites, the eel that leaps at a player
// on the bank, and the ferryman, a boss fought in three stages from the
// water.
#include "actors/brains/Brain.h"

namespace velmor::brains {

BehaviorOps drowned();  // ahogado
BehaviorOps leech();    // sanguijuela
BehaviorOps eel();      // anguila
BehaviorOps ferryman(); // barquero

} // namespace velmor::brains
