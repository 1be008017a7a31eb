/*
 * Binds the keys of the status settings to the members of a StatusTuning and maps a Status to its
 * icon and shown text. Loading fills a local struct through loadTuningFields and copies it out
 * only on success, so a failed load leaves the caller's numbers as they were. Both display getters
 * go through lookUp, which does the range check for them.
 */
#include "content/StatusTuning.h"

#include "content/PlayerTuning.h"
#include "foundation/KeyValueFile.h"

#include <array>

namespace velmor {

namespace {

// The Status value is the index, so the order here and in kShownNames must follow the enumeration.
constexpr std::array<const char*, kStatusCount> kIcons = {
    "estado_veneno",  "estado_acido",  "estado_sueno", "estado_lentitud",
    "estado_ceguera", "estado_oculto", "estado_miedo",
};

constexpr std::array<const char*, kStatusCount> kShownNames = {
    "¡Envenenado!", "¡Ácido!", "Zzz...", "Enredado", "¡Cegado!", "Oculto en el vapor", "¡Miedo!",
};

const char* lookUp(const std::array<const char*, kStatusCount>& table, Status status) {
    const auto index = static_cast<std::int32_t>(status);
    if (index < 0 || index >= kStatusCount) return "";
    return table[static_cast<std::size_t>(index)];
}

} // namespace

bool loadStatusTuning(const std::filesystem::path& path, std::string_view displayName, StatusTuning& out,
                      std::vector<std::string>& errors) {
    StatusTuning local;
    // The rows point into local, which must outlive the load call.
    const std::vector<NumberField> rows = {
        {"veneno_danio", &local.veneno_danio, 0.0f, false},
        {"veneno_cada", &local.veneno_cada, 0.1f, false},
        {"acido_danio", &local.acido_danio, 0.0f, false},
        {"acido_cada", &local.acido_cada, 0.1f, false},
        {"acido_defensa", &local.acido_defensa, 0.0f, false},
        {"lentitud", &local.lentitud, 0.05f, false},
        {"ceguera_radio", &local.ceguera_radio, 8.0f, false},
        {"miedo_retroceso", &local.miedo_retroceso, 0.0f, false},
    };
    if (!loadTuningFields(path, displayName, rows, {"veneno_danio", "acido_danio"}, errors)) return false;
    out = local;
    return true;
}

const char* statusIcon(Status status) {
    return lookUp(kIcons, status);
}

const char* statusName(Status status) {
    return lookUp(kShownNames, status);
}

} // namespace velmor
