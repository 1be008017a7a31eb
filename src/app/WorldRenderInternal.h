#pragma once
// Helpers shared by the world-drawing files.
#include "app/WorldRender.h"
#include "graphics/SpriteLibrary.h"

#include <string_view>

namespace velmor::world {

// Top-left corner of a sprite centred across a cell and standing on its floor.
SDL_FPoint cellPlacement(const SpriteLibrary& sprites, std::string_view sprite, int cellX, int cellY,
                         ViewOffset view);

// Top-left corner of a sprite centred on a world point; `floored` rounds
// both coordinates down.
SDL_FPoint centred(const SpriteLibrary& sprites, std::string_view sprite, float x, float y, ViewOffset view,
                   bool floored);

// A tile sprite at a screen position: its per-cell variant when it has
// "variantes", otherwise "base" at the time.
void drawTile(const SpriteLibrary& sprites, std::string_view sprite, int cellX, int cellY, float x, float y,
              double time, std::uint8_t alpha);

// A line of link sprites between two world points, sagging to sagY at its
// middle along a parabola through both ends.
void drawLinks(const SpriteLibrary& sprites, float x0, float y0, float x1, float y1, float sagY,
               ViewOffset view, std::string_view sprite);

// A straight chain of "eslabon" links from the player's hand to a world point.
void drawChain(const SpriteLibrary& sprites, const Room& room, float ax, float ay, ViewOffset view);

// The first row below a solid or breakable cell found scanning up a column
// from row `from` to row 1; 1 when there is none. Where a hanging thing is
// anchored.
int ceilingRowAbove(const Level& level, int column, int from);

// An opaque palette colour as the renderer's draw colour, with this alpha.
void setPaletteColour(SDL_Renderer* renderer, const GameContent& content, char id, std::uint8_t alpha);

} // namespace velmor::world
