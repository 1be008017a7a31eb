// Stand-ins for the room's traps, machinery, water, enemy events, deaths,
// bosses, the Heart and the staff, so the room links and runs before those
// handlers exist. RoomEnemies.cpp and RoomTraps.cpp replace this whole file.
//
// Most do nothing. The few whose answer the rest of the room depends on
// already behave as they will: the memory look-ups, the gate flags, waking
// the guards, burning webs, and clouds that drift, age and go away.
#include "room/Room.h"
#include "room/RoomInternal.h"

#include <algorithm>

namespace velmor {

using namespace room_detail;

// ---------------------------------------------------------------- bosses
bool Room::bossDefeated(std::string_view boss) const {
    return holds(memory, &WorldMemory::bosses, boss);
}
bool Room::bossAwake(std::string_view) const {
    return false;
}
bool Room::doorSealed(const Door&) const {
    return false;
}
std::optional<std::pair<std::string, float>> Room::bossBar() const {
    return std::nullopt;
}
void Room::checkBoss() {}
void Room::updateThrone() {}

// ------------------------------------------------------ the Heart, nails
void Room::strikeNail(const Input&) {}
bool Room::nailReady() const {
    return false;
}
bool Room::nailTaken(int) const {
    return false;
}
int Room::heartInReach() const {
    return -1;
}
int Room::returnNails() {
    return 0;
}
void Room::updateHeart(double) {}
void Room::startCollapse(const Enemy&) {}

// ---------------------------------------------------------- enemy events
void Room::updateAuras() {}
void Room::updateWardens(double) {}
WardenChain Room::wardenChain() const {
    return {};
}

void Room::resolveEnemyEvents() {
    // Every raised bit is taken once, even though nothing is done with it yet.
    for (Enemy& enemy : enemies) {
        float vx = 0;
        float vy = 0;
        enemy.consumeSpit(vx, vy);
        enemy.events = 0;
        enemy.piecesToDrop = 0;
    }
}

void Room::updateBonePiles() {}

void Room::addCloud(float x, float y, float radius, Status status, float statusSeconds, double lifetime) {
    SporeCloud cloud;
    cloud.x = x;
    cloud.y = y;
    cloud.radius = radius;
    cloud.status = status;
    cloud.statusSeconds = statusSeconds;
    cloud.lifetime = lifetime;
    clouds.push_back(cloud);
}

void Room::updateClouds(double dt) {
    for (SporeCloud& cloud : clouds) {
        cloud.x += cloud.vx * static_cast<float>(dt);
        cloud.age += dt;
    }
    std::erase_if(clouds, [](const SporeCloud& cloud) { return cloud.age >= cloud.lifetime; });
}

void Room::updateSpits(double) {}
void Room::updateMycelium() {}
void Room::updateRocks(double) {}

void Room::alertGuardians() {
    bool woke = false;
    for (Enemy& enemy : enemies) {
        if (enemy.dead || !isGuardKind(enemy.type.comportamiento)) continue;
        enemy.awake = true;
        enemy.alerted = true;
        enemy.dormant = false;
        woke = true;
    }
    if (woke) say("¡Los guardianes despiertan!");
}

void Room::raiseAlarm(const Enemy&) {}
void Room::flameSurge(const Enemy&) {}
void Room::healGroup(const Enemy&) {}

void Room::onEnemyDied(const Enemy&, std::vector<Enemy>&) {}

const Enemy* Room::enemyById(std::int32_t uid) const {
    for (const Enemy& enemy : enemies) {
        if (enemy.uid == uid) return &enemy;
    }
    return nullptr;
}

} // namespace velmor
