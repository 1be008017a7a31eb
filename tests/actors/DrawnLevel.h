#pragma once
// Levels for the actor tests, drawn as text rows instead of parsed from files.
#include "level/Level.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::test {

// '.' empty, '#' solid, '=' one-way platform, '^' hazard, '~' liquid, 'B' breakable.
inline Level drawnLevel(const std::vector<std::string>& rows) {
    const std::string symbols = ".#=^~B";
    const TileKind kinds[] = {TileKind::Empty,  TileKind::Solid,  TileKind::Platform,
                              TileKind::Hazard, TileKind::Liquid, TileKind::Breakable};
    Level level;
    level.height = static_cast<std::int32_t>(rows.size());
    level.width = static_cast<std::int32_t>(rows.at(0).size());
    level.tileDefs.emplace_back();
    for (std::size_t i = 1; i < symbols.size(); ++i) {
        TileDef def;
        def.kind = kinds[i];
        level.addTileDef(def);
    }
    for (const std::string& row : rows) {
        for (char c : row) level.cells.push_back(static_cast<std::uint8_t>(symbols.find(c)));
    }
    return level;
}

} // namespace velmor::test
