#pragma once
// The amalgam: a boss of lesser creatures that jumps to land on the player
// and shakes the ground at each landing; the room splits it into its
// fragments when it dies.
#include "actors/brains/Brain.h"

namespace velmor::brains {

BehaviorOps amalgam(); // amalgama

} // namespace velmor::brains
