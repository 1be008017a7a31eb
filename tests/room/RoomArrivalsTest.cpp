// The shipped levels played at every place Aren arrives: through a door from
// the level beside, or rising again at a cauldron. Standing still there, with
// the level's own enemies awake around him, he takes no hurt: for a few
// seconds at a door, and for as long as brewing takes at a cauldron, the rest
// spot of its level.
#include "RoomTestWorld.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmor::test {
namespace {

constexpr int kDoorQuietFrames = 3 * 60;      // time to look round and choose where to go
constexpr int kCauldronQuietFrames = 12 * 60; // time to brew a few potions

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
        // Guardians wake by their own rules, and are down when Aren comes back past them.
        Level level = *shipped;
        std::erase_if(level.enemies, [&](const Placement& enemy) {
            const auto type = content.enemies.find(enemy.sprite);
            return type != content.enemies.end() && !type->second.jefe.empty();
        });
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
    }
}

} // namespace
} // namespace velmor::test
