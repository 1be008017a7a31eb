/*
 * Supplies the checks that loaders of sectioned files share: refusing keys outside a section,
 * wording a bad-value line and limiting numbers that become whole. Each check appends to the
 * caller's error list, and its bool tells the caller whether to skip or drop the section.
 */
#include "content/SectionFile.h"

#include "foundation/TextFile.h"

namespace velmor {

bool skipTopSection(const KeyValueSection& section, std::string_view displayName,
                    std::string_view placeholder, std::vector<std::string>& errors) {
    if (!section.name.empty()) return false;
    if (!section.entries.empty()) {
        const KeyValueEntry& first = section.entries.front();
        errors.push_back(
            formatError(displayName, first.line, first.column,
                        "cada clave va dentro de una sección '[" + std::string(placeholder) + "]'"));
    }
    return true;
}

std::string badValueLine(std::string_view displayName, const KeyValueEntry& entry, std::string_view section) {
    return formatError(displayName, entry.line, entry.valueColumn,
                       "valor numérico inválido '" + entry.value + "' en [" + std::string(section) + "]");
}

bool withinWholeRange(const KeyValueSection& section, std::string_view displayName, std::string_view key,
                      float value, std::vector<std::string>& errors, float limit) {
    // The value is tested before the key is looked up, so the search runs only for a number above
    // the limit; a value equal to it passes.
    if (value <= limit) return true;
    const KeyValueEntry* entry = findEntry(section, key);
    if (!entry) return true;
    errors.push_back(badValueLine(displayName, *entry, section.name));
    return false;
}

} // namespace velmor
