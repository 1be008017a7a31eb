#pragma once
// What the world remembers for good, across rooms and saved games: seven
// sorted sets of texts. Cell keys read "<level id>:<x>:<y>"; boss entries are
// the boss group id ("jefe"), note entries the note id. The sets only grow
// during a game, except the levers, whose entries come and go as they flip.
#include <functional>
#include <set>
#include <string>

namespace velmor {

using MemorySet = std::set<std::string, std::less<>>;

struct WorldMemory {
    MemorySet chests;    // opened chests, by cell key (save key "cofre")
    MemorySet walls;     // broken breakable walls, by cell key ("muro")
    MemorySet secrets;   // found secret areas, by the key of their first cell ("secreto")
    MemorySet bosses;    // defeated boss groups ("jefe")
    MemorySet notes;     // taken notes ("nota")
    MemorySet levers;    // levers standing off their level-file position ("palanca")
    MemorySet lastPhase; // Heart fights that reached their last phase ("ultima_fase")

    bool operator==(const WorldMemory&) const = default;
};

} // namespace velmor
