/*
 * Loads the progression numbers and computes the experience curve from them. Loading goes through
 * loadTuningFields into a local struct, adds a check on the death penalty and then replaces the
 * caller's tuning. xpToNextLevel works on whatever tuning it is given and guards its own
 * conversion to int.
 */
#include "content/ProgressionTuning.h"

#include "content/PlayerTuning.h"
#include "foundation/KeyValueFile.h"

#include <cmath>
#include <limits>

namespace velmor {

bool loadProgressionTuning(const std::filesystem::path& path, std::string_view displayName,
                           ProgressionTuning& out, std::vector<std::string>& errors) {
    ProgressionTuning local;
    const std::vector<NumberField> rows = {
        {"xp_base", &local.xp_base, 1.0f, false},
        {"xp_exponente", &local.xp_exponente, 0.0f, false},
        {"nivel_maximo", &local.nivel_maximo, 1.0f, false},
        {"vida_por_nivel", &local.vida_por_nivel, 0.0f, false},
        {"energia_inicial", &local.energia_inicial, 0.0f, false},
        {"energia_por_nivel", &local.energia_por_nivel, 0.0f, false},
        {"puntos_por_nivel", &local.puntos_por_nivel, 0.0f, false},
        {"fuerza_por_punto", &local.fuerza_por_punto, 0.0f, false},
        {"destreza_danio_por_punto", &local.destreza_danio_por_punto, 0.0f, false},
        {"destreza_recarga_por_punto", &local.destreza_recarga_por_punto, 0.0f, false},
        {"defensa_por_punto", &local.defensa_por_punto, 0.0f, false},
        {"xp_perdida_al_morir", &local.xp_perdida_al_morir, 0.0f, false},
    };
    // These must be spelled as in the rows above, since loadTuningFields matches them by text to
    // apply its upper limit.
    const std::vector<std::string_view> wholeKeys = {
        "nivel_maximo", "vida_por_nivel", "energia_inicial", "energia_por_nivel", "puntos_por_nivel",
    };
    if (!loadTuningFields(path, displayName, rows, wholeKeys, errors)) return false;
    // A row carries only a minimum, so the upper end of the fraction is checked here; exactly 1 is
    // accepted.
    if (local.xp_perdida_al_morir > 1.0f) {
        errors.push_back(std::string(displayName) + ": xp_perdida_al_morir es una fracción entre 0 y 1");
        return false;
    }
    out = local;
    return true;
}

// With xp_base 50 and xp_exponente 1.5, level 4 needs 4^1.5 × 50 = 8 × 50 = 400. With exponent 0
// each level needs xp_base.
int xpToNextLevel(const ProgressionTuning& tuning, int level) {
    const float needed =
        std::round(std::pow(static_cast<float>(level), tuning.xp_exponente) * tuning.xp_base);
    // A steep curve must not overflow the conversion: past the int range the
    // level simply cannot be left.
    constexpr float kBeyondHighest = 2147483648.0f; // 2^31
    // The tests must precede the cast, which is undefined for NaN or out-of-range values. The
    // highest int, 2^31 - 1, has no exact float, so the comparison uses 2^31 with >=; the lowest,
    // -2^31, is exact and may be converted. Infinity from pow is caught here too.
    if (std::isnan(needed) || needed >= kBeyondHighest) return std::numeric_limits<int>::max();
    if (needed < -kBeyondHighest) return std::numeric_limits<int>::min();
    return static_cast<int>(needed);
}

} // namespace velmor
