#pragma once
// Movement numbers of the player, from "data/jugador.cfg", and the loading
// steps every flat tuning file shares.
#include "foundation/KeyValueFile.h"

#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Every member is named after its key; none has a minimum. Speeds in px/s,
// accelerations in px/s², times in seconds.
struct PlayerTuning {
    float velocidad_caminar = 0;
    float aceleracion_suelo = 0;
    float frenado_suelo = 0;
    float aceleracion_aire = 0;
    float gravedad = 0;
    float velocidad_salto = 0;
    float corte_salto = 0; // rising-speed factor when jump is released early
    float caida_maxima = 0;
    float coyote = 0;
    float buffer_salto = 0;
    float atravesar_plataforma = 0;
    float velocidad_trepar = 0;
    float agua_gravedad = 0;
    float agua_velocidad = 0;
    float agua_impulso = 0;
    float agua_caida_maxima = 0;
    float corriente = 0;
};

// Reads "data/jugador.cfg"; out is replaced only when no error line was added.
bool loadPlayerTuning(const std::filesystem::path& path, std::string_view displayName, PlayerTuning& out,
                      std::vector<std::string>& errors);

// ------------------------------------------------- shared by the flat tunings

// Tunings that are rounded to whole numbers where used (health, damage,
// counts, levels, costs) stay at most this, so the rounding and the sums made
// from them (level × gain per level) stay far inside a 32-bit int.
inline constexpr float kMaxWholeTuning = 10000.0f;

// The lowest float: "no minimum" for a number row.
inline constexpr float kNoMinimum = std::numeric_limits<float>::lowest();

// loadNumberFields, then refuses every key of wholeKeys whose value lies above
// kMaxWholeTuning with the bad-value line at that entry. The targets are only
// trustworthy when it returns true.
bool loadTuningFields(const std::filesystem::path& path, std::string_view displayName,
                      const std::vector<NumberField>& rows, const std::vector<std::string_view>& wholeKeys,
                      std::vector<std::string>& errors);

} // namespace velmor
