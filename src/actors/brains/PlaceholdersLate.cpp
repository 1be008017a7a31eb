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

BehaviorOps EnemyBrain::mossGolem() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::strangler() {
    return withMode(kFlyerMode);
}
BehaviorOps EnemyBrain::rootEye() {
    return toad();
}
BehaviorOps EnemyBrain::devourer() {
    return hop();
} // with its own onDamagedPlayer to come
BehaviorOps EnemyBrain::vein() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::ancientGolem() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::jailer() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::prisoner() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::bloated() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::wardens() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::watchman() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::bellRinger() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::first() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::heart() {
    return withMode(kAnchoredMode);
}

} // namespace velmor
