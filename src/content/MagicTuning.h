#pragma once
// Energy and the five wind abilities, from "data/magia.cfg".
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Members are named after their keys. The unlock levels default to 1000 so
// that nothing unlocks before a file has been loaded.
struct MagicTuning {
    float regeneracion_espera = 0;
    float regeneracion_ritmo = 0; // seconds per energy point
    float agotamiento_velocidad = 1;
    float desmayo = 0;
    float rafaga_nivel = 1000;
    float rafaga_coste = 0;
    float rafaga_danio = 0;
    float rafaga_empuje = 0;
    float rafaga_velocidad = 0;
    float rafaga_duracion = 0;
    float rafaga_recarga = 0;
    float impulso_nivel = 1000;
    float impulso_coste = 0;
    float impulso_velocidad = 0;
    float flecha_viento_nivel = 1000;
    float flecha_viento_coste = 0;
    float flecha_viento_carga = 0;
    float flecha_viento_perfora = 0;
    float flecha_viento_velocidad = 1;
    float flecha_viento_danio = 1;
    float torbellino_nivel = 1000;
    float torbellino_coste = 0;
    float torbellino_danio = 0;
    float torbellino_radio = 0;
    float torbellino_duracion = 0;
    float torbellino_golpe_cada = 1;
    float torbellino_empuje = 0;
    float paso_nivel = 1000;
    float paso_coste = 0;
    float paso_velocidad = 0;
    float paso_duracion = 0;
    float paso_recarga = 0;
};

// Reads "data/magia.cfg"; out is replaced only when no error line was added.
bool loadMagicTuning(const std::filesystem::path& path, std::string_view displayName, MagicTuning& out,
                     std::vector<std::string>& errors);

} // namespace velmor
