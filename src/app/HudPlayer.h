#pragma once
// The HUD's record of the player, read off the live player: the one place
// that knows both the simulation's player and what the HUD shows.
#include "graphics/Hud.h"

namespace velmor {

struct Player;

HudPlayer hudPlayerOf(const Player& player);

} // namespace velmor
