#pragma once
// The fungal creatures: the spore-puffer, the spitting toad (whose record the
// eyed root shares) and the shambling zombie. The room makes their clouds and
// spit from the Puff and Shot events.
#include "actors/brains/Brain.h"

namespace velmor::brains {

BehaviorOps spore();  // esporero
BehaviorOps toad();   // sapo; raiz_ojos uses it unchanged
BehaviorOps zombie(); // zombi

} // namespace velmor::brains
