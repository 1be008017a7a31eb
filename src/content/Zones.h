#pragma once
// Zone numbers as the player sees them: a display name and, for the zones
// that are floors of the dungeon, the floor number.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// One section of "data/zonas.cfg".
struct ZoneInfo {
    std::string nombre;
    std::int32_t piso = 0; // 0 = the zone is no dungeon floor
};

using ZoneMap = std::map<int, ZoneInfo>;

// Highest floor number accepted; floors are written as repeated X, so this
// also keeps the numeral short.
inline constexpr float kMaxZoneFloor = 100.0f;

// Reads "data/zonas.cfg" (displayName starts every error line). Each section
// is a zone number from 1; "[1]" and "[01]" are the same zone, reported as a
// repeated section. Appends one line per problem and goes on; replaces out
// only when it appended none.
bool loadZoneNames(const std::filesystem::path& path, std::string_view displayName, ZoneMap& out,
                   std::vector<std::string>& errors);

} // namespace velmor
