#pragma once
// Box moves over the tile grid split into pieces shorter than a cell. The
// grid moves test only the cell the leading edge reaches, so a long move in
// one piece could pass through a one-cell wall or floor.
#include "level/Collision.h"

namespace velmor {

// Longest piece of a split move, in pixels; well under one cell.
inline constexpr float kMoveStep = 8.0f;

// Like moveX, in pieces of at most kMoveStep; stops at the first piece that
// is blocked and returns true then. Non-finite moves are ignored (false).
bool moveXSplit(Box& box, float dx, const Level& level);

// Like moveY with the same platform flag, in pieces; true on contact.
bool moveYSplit(Box& box, float dy, const Level& level, bool landOnPlatforms);

} // namespace velmor
