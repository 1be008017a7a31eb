/*
 * Reads the combat numbers through a table that ties each key to a member of a local record.
 * loadTuningFields fills that record and also gets the list of keys to handle as whole numbers.
 * The caller's record is assigned only after it reports success.
 */
#include "content/CombatTuning.h"

#include "content/PlayerTuning.h"
#include "foundation/KeyValueFile.h"

namespace velmor {

bool loadCombatTuning(const std::filesystem::path& path, std::string_view displayName, CombatTuning& out,
                      std::vector<std::string>& errors) {
    // The rows below hold addresses of its members, so it has to be declared before them and stay
    // in place until loadTuningFields returns.
    CombatTuning local;
    // In the file's key order, which decides the order of missing-key lines.
    const std::vector<NumberField> rows = {
        {"vida_maxima", &local.vida_maxima, 1.0f, false},
        {"invulnerable", &local.invulnerable, 0.0f, false},
        {"aturdido", &local.aturdido, 0.0f, false},
        {"retroceso_x", &local.retroceso_x, 0.0f, false},
        {"retroceso_y", &local.retroceso_y, 0.0f, false},
        {"danio_pinchos", &local.danio_pinchos, 0.0f, false},
        {"danio_caida", &local.danio_caida, 0.0f, false},
        {"caida_altura_segura", &local.caida_altura_segura, 16.0f, false},
        {"caida_danio", &local.caida_danio, 0.0f, false},
        {"caida_altura_extra", &local.caida_altura_extra, 1.0f, false},
        {"aire", &local.aire, 0.5f, false},
        {"aire_recuperacion", &local.aire_recuperacion, 0.1f, false},
        {"ahogo_danio", &local.ahogo_danio, 0.0f, false},
        {"ahogo_intervalo", &local.ahogo_intervalo, 0.1f, false},
        {"flechas_maximas", &local.flechas_maximas, 0.0f, false},
        {"flecha_clavada", &local.flecha_clavada, 0.0f, false},
        {"enemigo_frenado", &local.enemigo_frenado, 0.0f, false},
        {"enemigo_danio_pinchos", &local.enemigo_danio_pinchos, 0.0f, false},
        {"debilidad_multiplica", &local.debilidad_multiplica, 0.0f, false},
        {"resistencia_multiplica", &local.resistencia_multiplica, 0.0f, false},
    };
    // These are the members the header marks as rounded, though they stay floats. A name here must
    // match its key in rows letter for letter, so renaming a key means changing both lists.
    const std::vector<std::string_view> wholeKeys = {
        "vida_maxima", "danio_pinchos", "danio_caida", "caida_danio", "ahogo_danio", "flechas_maximas",
    };
    if (!loadTuningFields(path, displayName, rows, wholeKeys, errors)) return false;
    out = local;
    return true;
}

} // namespace velmor
