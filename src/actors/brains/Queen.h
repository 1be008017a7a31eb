#pragma once
// The queen of the mycelium: a rooted boss that opens and closes its
// carapace and can be hurt only while open. It puffs spores and, from half
// health on, summons its brood and grows mycelium, all through events.
#include "actors/brains/Brain.h"

namespace velmor::brains {

BehaviorOps queen(); // reina

} // namespace velmor::brains
