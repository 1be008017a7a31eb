#pragma once
// Small helpers shared by the room's source files; not part of its interface.
#include "foundation/Actions.h"
#include "level/Collision.h"
#include "room/Room.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace velmor::room_detail {

// Texts joined by appending; GCC 12 misreports "literal" + string at -O2.
inline std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

// The generator's mapping of a state to [lo, hi), in single precision and in
// exactly this order, so every caller draws the same values.
inline float mapDraw(std::uint32_t state, float lo, float hi) {
    const float r = static_cast<float>(state >> 8);
    return lo + (r * (hi - lo)) * 0x1p-24f;
}

inline float facingSign(const Player& player) {
    return player.facingLeft ? -1.0f : 1.0f;
}

inline Box cellBox(std::int32_t x, std::int32_t y) {
    return Box{static_cast<float>(x) * kCellSize, static_cast<float>(y) * kCellSize, kCellSize, kCellSize};
}

inline float cellCentre(std::int32_t c) {
    return (static_cast<float>(c) + 0.5f) * kCellSize;
}

// The cells a box covers: its right and bottom edges taken 0.01 px inside,
// so a box ending on a cell boundary does not reach the next cell.
struct CellSpan {
    std::int32_t left = 0;
    std::int32_t right = -1;
    std::int32_t top = 0;
    std::int32_t bottom = -1;
};

inline CellSpan cellsOf(const Box& box) {
    return {cellOf(box.x), cellOf(box.x + box.w - 0.01f), cellOf(box.y), cellOf(box.y + box.h - 0.01f)};
}

inline bool insideGrid(const Level& level, std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < level.width && y < level.height;
}

inline std::size_t cellIndex(const Level& level, std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) + static_cast<std::size_t>(x);
}

inline bool holds(const WorldMemory* memory, const MemorySet WorldMemory::*set, std::string_view key) {
    return memory != nullptr && (memory->*set).contains(key);
}

// Sets the memory entry; true when it was not there before.
inline bool remember(WorldMemory* memory, MemorySet WorldMemory::*set, const std::string& key) {
    return memory != nullptr && (memory->*set).insert(key).second;
}

} // namespace velmor::room_detail
