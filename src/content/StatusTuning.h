#pragma once
// The numbers of the timed effects on the player, from "data/estados.cfg",
// and how each status is shown.
#include "content/Damage.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Members are named after their keys; times in seconds, lengths in pixels.
struct StatusTuning {
    float veneno_danio = 0; // health per poison tick (rounded)
    float veneno_cada = 1;  // seconds between poison ticks
    float acido_danio = 0;  // health per acid tick (rounded)
    float acido_cada = 1;
    float acido_defensa = 0; // defence taken off while acid lasts
    float lentitud = 1;      // walking-speed factor while slowed
    float ceguera_radio = 40;
    float miedo_retroceso = 40; // speed of the push of fear
};

// Reads "data/estados.cfg"; out is replaced only when no error line was added.
bool loadStatusTuning(const std::filesystem::path& path, std::string_view displayName, StatusTuning& out,
                      std::vector<std::string>& errors);

// Sprite of the status's HUD icon ("estado_veneno" ...); empty for a value
// outside the enumeration.
const char* statusIcon(Status status);

// Text the room shows when the status strikes ("¡Envenenado!" ...); empty for
// a value outside the enumeration.
const char* statusName(Status status);

} // namespace velmor
