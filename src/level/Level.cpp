/*
 * Answers questions about the cells and placed things of a level and makes its two small edits,
 * emptying a cell and appending a tile type.
 */
#include "level/Level.h"

namespace velmor {
namespace {

// What the cells outside the grid stand for; never changed.
const TileDef kSolidTile = [] {
    TileDef def;
    def.kind = TileKind::Solid;
    return def;
}();
const TileDef kEmptyTile{};

} // namespace

const TileDef& Level::defAt(std::int32_t x, std::int32_t y) const {
    if (x < 0 || x >= width) return kSolidTile;
    if (y < 0 || y >= height) return kEmptyTile;
    // Row-major: cell (2, 1) of a grid 10 wide is byte 1 * 10 + 2 = 12, and that byte must index
    // an existing tileDefs entry.
    return tileDefs[cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)]];
}

void Level::clearCell(std::int32_t x, std::int32_t y) {
    if (x < 0 || x >= width || y < 0 || y >= height) return;
    cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = 0;
}

const SpawnPoint* Level::findSpawn(std::string_view name) const {
    for (const SpawnPoint& spawn : spawns) {
        if (spawn.name == name) return &spawn;
    }
    return nullptr;
}

const Door* Level::doorAt(std::int32_t x, std::int32_t y) const {
    for (const Door& door : doors) {
        if (door.x == x && door.y == y) return &door;
    }
    return nullptr;
}

std::optional<std::uint8_t> Level::addTileDef(const TileDef& def) {
    if (tileDefs.empty()) tileDefs.emplace_back();
    if (tileDefs.size() >= kMaxTileTypes) return std::nullopt;
    // With 254 types held, one more still fits and gets index 254; with 255 the call has already
    // returned.
    tileDefs.push_back(def);
    return static_cast<std::uint8_t>(tileDefs.size() - 1);
}

} // namespace velmor
