#pragma once
// The bone-yard creatures: the will-o'-the-wisp, the chest mimic, the walking
// bones that carry themselves back to their summoner, the shield bearer and
// the archer (the crossbowman shares its record).
#include "actors/brains/Brain.h"

namespace velmor::brains {

BehaviorOps wisp();     // fatuo
BehaviorOps mimic();    // mimico
BehaviorOps bonePile(); // huesos
BehaviorOps shielded(); // escudero
BehaviorOps archer();   // arquero; ballestero uses it unchanged

} // namespace velmor::brains
