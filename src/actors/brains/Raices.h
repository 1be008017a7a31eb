#pragma once
// The common creatures of the roots: crawlers that patrol (a splitting one
// shares their record), the slime that heals on the player, the healer of
// its group, the hopper and the bat. The behaviour table takes their records
// from these factories.
#include "actors/brains/Brain.h"

namespace velmor::brains {

BehaviorOps crawl();  // arrastrar, dividir
BehaviorOps hop();    // saltar; the devourer builds on it
BehaviorOps drain();  // drenar
BehaviorOps bat();    // murcielago
BehaviorOps healer(); // sanador

} // namespace velmor::brains
