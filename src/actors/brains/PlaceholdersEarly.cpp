// Stand-ins for the behaviours of the roots, mycelium, cistern, ossuary and forge zones, the queen, the
// colossus and the amalgam, until their zone files exist. Each gives its behaviour the movement mode and hop
// flag of its record and no hooks, so its enemies stand, fall and take hits by the common rules. Whoever
// writes a zone's file deletes that zone's factories from here (and this file once it is empty).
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

BehaviorOps EnemyBrain::crawl() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::hop() {
    return withMode(kWalkerMode, true);
}
BehaviorOps EnemyBrain::drain() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::bat() {
    return withMode(kFlyerMode);
}
BehaviorOps EnemyBrain::amalgam() {
    return withMode(kWalkerMode, true);
}
BehaviorOps EnemyBrain::healer() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::spore() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::toad() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::zombie() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::queen() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::archer() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::shielded() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::wisp() {
    return withMode(kAnchoredMode);
}
BehaviorOps EnemyBrain::mimic() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::colossus() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::bonePile() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::smith() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::armored() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::moth() {
    return withMode(kFlyerMode);
}
BehaviorOps EnemyBrain::armorer() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::drowned() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::leech() {
    return withMode(kFlyerMode);
}
BehaviorOps EnemyBrain::eel() {
    return withMode(kWalkerMode);
}
BehaviorOps EnemyBrain::ferryman() {
    return withMode(kFlyerMode);
}

} // namespace velmor
