#pragma once
// Shared steps of the data files that hold one "[id]" section per record
// (weapons, potions, key items, ingredients, recipes, spells, staffs).
#include "foundation/KeyValueFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor {

// Values that become whole numbers (counts, damages, cells) stay at most
// this, so converting them is always defined and loops over them stay short.
constexpr float kMaxWholeValue = 10000.0f;

// Keys above the first section belong to no record. True for the top
// section, which the caller skips; its first key, if any, is reported once
// as "cada clave va dentro de una sección '[<placeholder>]'".
bool skipTopSection(const KeyValueSection& section, std::string_view displayName,
                    std::string_view placeholder, std::vector<std::string>& errors);

// The field table's bad-value line, "valor numérico inválido '<value>' en
// [<section>]", at the value of the entry.
std::string badValueLine(std::string_view displayName, const KeyValueEntry& entry, std::string_view section);

// Refuses a value above limit with badValueLine at the entry of key. A key
// the section does not hold passes (its default applies).
bool withinWholeRange(const KeyValueSection& section, std::string_view displayName, std::string_view key,
                      float value, std::vector<std::string>& errors, float limit = kMaxWholeValue);

// Reads a sectioned file and hands every named section to
// read(section, record); records it accepts go into records under their id
// (the first of a repeated id stays). Returns true only when this call added
// no error line, so the caller adopts records only then.
template <class Map, class Read>
bool readRecordSections(const std::filesystem::path& path, std::string_view displayName,
                        std::string_view placeholder, Map& records, std::vector<std::string>& errors,
                        Read&& read) {
    std::vector<KeyValueSection> sections;
    if (!readKeyValueFile(path, displayName, sections, errors)) return false;
    const std::size_t errorsBefore = errors.size();
    for (const KeyValueSection& section : sections) {
        if (skipTopSection(section, displayName, placeholder, errors)) continue;
        typename Map::mapped_type record;
        if (!read(section, record)) continue;
        std::string id = record.id;
        records.try_emplace(std::move(id), std::move(record));
    }
    return errors.size() == errorsBefore;
}

} // namespace velmor
