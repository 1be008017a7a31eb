// The shipped levels played at every place Aren arrives: through a door from
// the level beside, or rising again at a cauldron. Standing still there, with
// the level's own enemies awake around him, he takes no hurt: for a few
// seconds at a door, and for as long as brewing takes at a cauldron, the rest
// spot of its level.
#include "RoomTestWorld.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmor::test {
namespace {

constexpr int kDoorQuietFrames = 3 * 60;      // time to look round and choose where to go
constexpr int kCauldronQuietFrames = 12 * 60; // time to brew a few potions
constexpr int kBesideDoor = 3;                // cells: an arrival stands this close to its door

const GameContent& shippedContent() {
    static const GameContent content = [] {
        GameContent c;
        std::vector<std::string> errors;
        loadGameContent(assetsDir(), c, errors);
        return c;
    }();
    return content;
}

TEST(RoomArrivals, NothingHurtsAnArrivalStandingStill) {
    const GameContent& content = shippedContent();
    ASSERT_FALSE(content.levels.empty());
    std::map<std::pair<std::string, std::string>, int> arrivals; // (level, spawn) -> frames
    for (const auto& [id, level] : content.levels) {
        for (const Door& door : level.doors)
            arrivals.emplace(std::pair{door.targetLevel, door.targetSpawn}, kDoorQuietFrames);
        for (const Cauldron& cauldron : level.cauldrons) arrivals[{id, cauldron.name}] = kCauldronQuietFrames;
    }
    for (const auto& [arrival, quietFrames] : arrivals) {
        const auto& [id, spawn] = arrival;
        const Level* shipped = content.findLevel(id);
        if (shipped == nullptr || shipped->findSpawn(spawn) == nullptr) continue; // the loader reports these
        // Coming into a guardian's chamber by the door it closes, Aren gets his
        // moment before the fight too: the guardian is still asleep. Anywhere
        // else the guardians are down when he comes back past them.
        const SpawnPoint& at = *shipped->findSpawn(spawn);
        const bool chamberEntry = std::any_of(shipped->doors.begin(), shipped->doors.end(), [&](const Door& door) {
            return !door.closedBy.empty() && door.y == at.y && std::abs(door.x - at.x) <= kBesideDoor;
        });
        const auto guardian = [&](const std::string& sprite) {
            const auto type = content.enemies.find(sprite);
            return type != content.enemies.end() && !type->second.jefe.empty();
        };
        Level level = *shipped;
        if (!chamberEntry)
            std::erase_if(level.enemies, [&](const Placement& enemy) { return guardian(enemy.sprite); });
        WorldMemory memory;
        Room room;
        ActionState input;
        room.enter(content, level, spawn, memory);
        room.player.restoreStats(content.combatTuning);
        const int health = room.player.health;
        int frame = 0;
        for (; frame < quietFrames && room.player.health >= health; ++frame) {
            input.advance(ActionFlags{});
            room.update(kFrame, input);
            room.sounds.clear();
        }
        EXPECT_GE(room.player.health, health)
            << id << " '" << spawn << "': hurt after " << frame << " frames standing there";
        for (const Enemy& enemy : room.enemies)
            EXPECT_FALSE(guardian(enemy.id) && enemy.awake) << id << " '" << spawn << "': " << enemy.id << " woke";
    }
}

} // namespace
} // namespace velmor::test
