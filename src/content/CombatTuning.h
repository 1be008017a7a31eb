#pragma once
// Health, hurting, air and arrows of the player, and a few enemy numbers,
// from "data/combate.cfg".
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Members are named after their keys. The file lists enemigo_danio_pinchos
// before the two factors; the record keeps it last.
struct CombatTuning {
    float vida_maxima = 0; // health at level 1 (rounded)
    float invulnerable = 0;
    float aturdido = 0;
    float retroceso_x = 0;
    float retroceso_y = 0;
    float danio_pinchos = 0; // rounded
    float danio_caida = 0;   // falling out of the level (rounded)
    float caida_altura_segura = 0;
    float caida_danio = 0; // rounded
    float caida_altura_extra = 0;
    float aire = 0;
    float aire_recuperacion = 0;
    float ahogo_danio = 0; // rounded
    float ahogo_intervalo = 0;
    float flechas_maximas = 0; // rounded
    float flecha_clavada = 0;
    float enemigo_frenado = 0;
    float debilidad_multiplica = 1;
    float resistencia_multiplica = 1;
    float enemigo_danio_pinchos = 0;
};

// Reads "data/combate.cfg"; out is replaced only when no error line was added.
bool loadCombatTuning(const std::filesystem::path& path, std::string_view displayName, CombatTuning& out,
                      std::vector<std::string>& errors);

} // namespace velmor
