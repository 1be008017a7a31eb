#pragma once
// Levels, experience and attributes, from "data/progresion.cfg", and the
// experience curve.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct ProgressionTuning {
    float xp_base = 0;      // scale of the experience curve
    float xp_exponente = 0; // exponent of the experience curve
    float nivel_maximo = 0; // highest level (rounded)
    float vida_por_nivel = 0;
    float energia_inicial = 0;
    float energia_por_nivel = 0;
    float puntos_por_nivel = 0; // attribute points per level (rounded)
    float fuerza_por_punto = 0;
    float destreza_danio_por_punto = 0;
    float destreza_recarga_por_punto = 0;
    float defensa_por_punto = 0;
    float xp_perdida_al_morir = 0; // share of experience lost on death, 0 to 1
};

// Reads "data/progresion.cfg"; out is replaced only when no error line was added.
bool loadProgressionTuning(const std::filesystem::path& path, std::string_view displayName,
                           ProgressionTuning& out, std::vector<std::string>& errors);

// Experience needed to leave `level`: nearest(level ^ xp_exponente × xp_base),
// halves away from zero, held inside the int range. Ignores nivel_maximo.
int xpToNextLevel(const ProgressionTuning& tuning, int level);

} // namespace velmor
