// Stand-ins for the behaviours of the nest, archive, legion, garden, cell-block and belfry zones, the throne
// boss and the heart, until their zone files exist. Each gives its behaviour the movement mode and hop flag
// of its record and no hooks, so its enemies stand, fall and take hits by the common rules. Whoever writes a
// zone's file deletes that zone's factories from here (and this file once it is empty).
#include "actors/brains/Brain.h"

namespace velmor {
namespace {

BehaviorOps withMode(int mode, bool hop = false) {
    BehaviorOps ops;
    ops.mode = mode;
    ops.hop = hop;
    return ops;
}

} // namespace

BehaviorOps EnemyBrain::heart() {
    return withMode(kAnchoredMode);
}

} // namespace velmor
