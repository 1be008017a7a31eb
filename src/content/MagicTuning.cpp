/*
 * Reads the numbers that tune magic from one file into a flat record. A table ties each key to a
 * member and its lowest value, a second list names the keys that get a whole-number check, and a
 * shared helper does the reading and reports problems. The caller's record is replaced only when
 * that helper succeeds, so a failed load leaves the earlier tuning in force.
 */
#include "content/MagicTuning.h"

#include "content/PlayerTuning.h"
#include "foundation/KeyValueFile.h"

namespace velmor {

bool loadMagicTuning(const std::filesystem::path& path, std::string_view displayName, MagicTuning& out,
                     std::vector<std::string>& errors) {
    MagicTuning local;
    // The rows point into the local record, so the helper writes there and not into out. A new
    // member needs a row here to be read from the file, and also an entry in wholeKeys if the game
    // rounds it. The lowest values differ by use: levels start at 1, costs at 0, and durations at
    // a small positive number such as 0.01 or 0.05.
    const std::vector<NumberField> rows = {
        {"regeneracion_espera", &local.regeneracion_espera, 0.0f, false},
        {"regeneracion_ritmo", &local.regeneracion_ritmo, 0.01f, false},
        {"agotamiento_velocidad", &local.agotamiento_velocidad, 0.0f, false},
        {"desmayo", &local.desmayo, 0.0f, false},
        {"rafaga_nivel", &local.rafaga_nivel, 1.0f, false},
        {"rafaga_coste", &local.rafaga_coste, 0.0f, false},
        {"rafaga_danio", &local.rafaga_danio, 0.0f, false},
        {"rafaga_empuje", &local.rafaga_empuje, 0.0f, false},
        {"rafaga_velocidad", &local.rafaga_velocidad, 0.0f, false},
        {"rafaga_duracion", &local.rafaga_duracion, 0.01f, false},
        {"rafaga_recarga", &local.rafaga_recarga, 0.0f, false},
        {"impulso_nivel", &local.impulso_nivel, 1.0f, false},
        {"impulso_coste", &local.impulso_coste, 0.0f, false},
        {"impulso_velocidad", &local.impulso_velocidad, 0.0f, false},
        {"flecha_viento_nivel", &local.flecha_viento_nivel, 1.0f, false},
        {"flecha_viento_coste", &local.flecha_viento_coste, 0.0f, false},
        {"flecha_viento_carga", &local.flecha_viento_carga, 0.05f, false},
        {"flecha_viento_perfora", &local.flecha_viento_perfora, 0.0f, false},
        {"flecha_viento_velocidad", &local.flecha_viento_velocidad, 0.1f, false},
        {"flecha_viento_danio", &local.flecha_viento_danio, 0.1f, false},
        {"torbellino_nivel", &local.torbellino_nivel, 1.0f, false},
        {"torbellino_coste", &local.torbellino_coste, 0.0f, false},
        {"torbellino_danio", &local.torbellino_danio, 0.0f, false},
        {"torbellino_radio", &local.torbellino_radio, 1.0f, false},
        {"torbellino_duracion", &local.torbellino_duracion, 0.05f, false},
        {"torbellino_golpe_cada", &local.torbellino_golpe_cada, 0.05f, false},
        {"torbellino_empuje", &local.torbellino_empuje, 0.0f, false},
        {"paso_nivel", &local.paso_nivel, 1.0f, false},
        {"paso_coste", &local.paso_coste, 0.0f, false},
        {"paso_velocidad", &local.paso_velocidad, 0.0f, false},
        {"paso_duracion", &local.paso_duracion, 0.01f, false},
        {"paso_recarga", &local.paso_recarga, 0.0f, false},
    };
    // Unlock levels, costs and the extra pierce are rounded where they are used.
    const std::vector<std::string_view> wholeKeys = {
        "rafaga_nivel",
        "rafaga_coste",
        "impulso_nivel",
        "impulso_coste",
        "flecha_viento_nivel",
        "flecha_viento_coste",
        "flecha_viento_perfora",
        "torbellino_nivel",
        "torbellino_coste",
        "paso_nivel",
        "paso_coste",
    };
    // By this point local may be partly filled, so returning before the copy keeps half-read
    // values from reaching the caller.
    if (!loadTuningFields(path, displayName, rows, wholeKeys, errors)) return false;
    out = local;
    return true;
}

} // namespace velmor
