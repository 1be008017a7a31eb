#include "content/Zones.h"

#include "content/SectionFile.h"
#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

#include <set>

namespace velmor {

namespace {

// The floor as read; a value too large for a floor number gets the same
// bad-value line the field table gives any unreadable number.
bool readFloor(const KeyValueSection& section, std::string_view displayName, float value, std::int32_t& out,
               std::vector<std::string>& errors) {
    std::int32_t whole = 0;
    if (value <= kMaxZoneFloor && truncateToInt32(value, whole)) {
        out = whole;
        return true;
    }
    // The value came from the entry, so it is there.
    errors.push_back(badValueLine(displayName, *findEntry(section, "piso"), section.name));
    return false;
}

} // namespace

bool loadZoneNames(const std::filesystem::path& path, std::string_view displayName, ZoneMap& out,
                   std::vector<std::string>& errors) {
    std::vector<KeyValueSection> sections;
    if (!readKeyValueFile(path, displayName, sections, errors)) return false;

    const std::size_t errorsBefore = errors.size();
    ZoneMap local;
    std::set<int> seen;
    for (const KeyValueSection& section : sections) {
        if (section.name.empty()) {
            if (!section.entries.empty())
                errors.push_back(formatError(displayName, section.entries.front().line, 1,
                                             "cada clave va dentro de una sección '[número de zona]'"));
            continue;
        }
        std::int32_t zone = 0;
        if (!parseInteger(section.name, zone) || zone < 1) {
            errors.push_back(
                formatError(displayName, section.line, 1,
                            "la sección '[" + section.name + "]' tiene que ser un número de zona desde 1"));
            continue;
        }
        // "[1]" and "[01]" name one zone: the reader only sees two names, so
        // without this the later section would silently replace the earlier.
        if (!seen.insert(zone).second) {
            errors.push_back(
                formatError(displayName, section.line, 1, "la sección '" + section.name + "' está repetida"));
            continue;
        }
        std::string nombre;
        float piso = 0.0f;
        const std::vector<NumberField> numbers = {{"piso", &piso, 0.0f, true}};
        const std::vector<TextField> texts = {{"nombre", &nombre, {}, false}};
        if (!assignNumberFields(section, displayName, numbers, errors, texts)) continue;

        ZoneInfo info;
        info.nombre = std::move(nombre);
        if (!readFloor(section, displayName, piso, info.piso, errors)) continue;
        local.emplace(zone, std::move(info));
    }
    if (errors.size() != errorsBefore) return false;
    out = std::move(local);
    return true;
}

} // namespace velmor
