/*
 * Loads flat tuning files through tables of rows that tie a key to a float. loadTuningFields lets
 * loadNumberFields fill the targets, then applies an upper limit to the keys named as whole
 * numbers, which the rows themselves do not carry. loadPlayerTuning points its rows at a local
 * struct and copies that to the caller only on success, so a failed load leaves the old numbers in
 * force.
 */
#include "content/PlayerTuning.h"

#include "foundation/TextFile.h"

namespace velmor {

bool loadTuningFields(const std::filesystem::path& path, std::string_view displayName,
                      const std::vector<NumberField>& rows, const std::vector<std::string_view>& wholeKeys,
                      std::vector<std::string>& errors) {
    if (!loadNumberFields(path, displayName, rows, errors)) return false;

    std::vector<std::string_view> tooLarge;
    for (const std::string_view key : wholeKeys) {
        for (const NumberField& row : rows) {
            // The null tests come first because comparing with a null key or reading a null target
            // would be undefined. The limit itself passes: 10000 is accepted, 10001 is refused. A
            // key that matches no row is skipped without a line.
            if (row.key && key == row.key && row.target && *row.target > kMaxWholeTuning) {
                tooLarge.push_back(key);
                break;
            }
        }
    }
    if (tooLarge.empty()) return true;

    // The field table does not keep positions, so read the file again for
    // them; this only happens on the way to an error.
    std::vector<KeyValueSection> sections;
    // Errors of the second read go into a list that is thrown away, so the caller sees only the
    // bad-value lines.
    std::vector<std::string> rereadErrors;
    readKeyValueFile(path, displayName, sections, rereadErrors);
    for (const std::string_view key : tooLarge) {
        const KeyValueEntry* entry = sections.empty() ? nullptr : findEntry(sections.front(), key);
        if (entry) {
            errors.push_back(formatError(displayName, entry->line, entry->valueColumn,
                                         "valor numérico inválido '" + entry->value + "'"));
        } else {
            errors.push_back(
                formatError(displayName, 1, 1, "valor numérico inválido en '" + std::string(key) + "'"));
        }
    }
    return false;
}

bool loadPlayerTuning(const std::filesystem::path& path, std::string_view displayName, PlayerTuning& out,
                      std::vector<std::string>& errors) {
    PlayerTuning local;
    // The rows hold addresses inside local, so local must stay in place until loading is done.
    const std::vector<NumberField> rows = {
        {"velocidad_caminar", &local.velocidad_caminar, kNoMinimum, false},
        {"aceleracion_suelo", &local.aceleracion_suelo, kNoMinimum, false},
        {"frenado_suelo", &local.frenado_suelo, kNoMinimum, false},
        {"aceleracion_aire", &local.aceleracion_aire, kNoMinimum, false},
        {"gravedad", &local.gravedad, kNoMinimum, false},
        {"velocidad_salto", &local.velocidad_salto, kNoMinimum, false},
        {"corte_salto", &local.corte_salto, kNoMinimum, false},
        {"caida_maxima", &local.caida_maxima, kNoMinimum, false},
        {"coyote", &local.coyote, kNoMinimum, false},
        {"buffer_salto", &local.buffer_salto, kNoMinimum, false},
        {"atravesar_plataforma", &local.atravesar_plataforma, kNoMinimum, false},
        {"velocidad_trepar", &local.velocidad_trepar, kNoMinimum, false},
        {"agua_gravedad", &local.agua_gravedad, kNoMinimum, false},
        {"agua_velocidad", &local.agua_velocidad, kNoMinimum, false},
        {"agua_impulso", &local.agua_impulso, kNoMinimum, false},
        {"agua_caida_maxima", &local.agua_caida_maxima, kNoMinimum, false},
        {"corriente", &local.corriente, kNoMinimum, false},
    };
    // No key is passed as whole, so these numbers get no upper limit here.
    if (!loadTuningFields(path, displayName, rows, {}, errors)) return false;
    out = local;
    return true;
}

} // namespace velmor
