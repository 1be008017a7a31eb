/*
 * Parses 'key = value' text with '[section]' headers and assigns the entries to typed targets
 * through field tables. readKeyValueFile splits the lines into sections and keeps values as text
 * with their positions; assignNumberFields then checks one section against the tables, and
 * loadNumberFields joins the two for files without sections. A bad line or value is appended to
 * the caller's error list and the work goes on, so one run can report several. Success is judged
 * by comparing the list's size before and after, since earlier calls may have left lines in it.
 */
#include "foundation/KeyValueFile.h"

#include "foundation/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_set>

namespace velmor {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks are only space and tab; CR, VT and FF stay. first receives the index
// of the first kept byte (0 when nothing is kept).
std::string_view trim(std::string_view text, std::size_t& first) {
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) ++begin;
    std::size_t end = text.size();
    while (end > begin && isBlank(text[end - 1])) --end;
    if (begin == end) {
        first = 0;
        return {};
    }
    first = begin;
    return text.substr(begin, end - begin);
}

// Columns count bytes from 1, so a letter that takes two bytes in UTF-8 moves later columns by
// two.
std::int32_t toColumn(std::size_t index) {
    return static_cast<std::int32_t>(index + 1);
}

// Blanks are refused even at the inner edges, so "[ a ]" is no valid header.
bool wellFormedName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (isBlank(c) || c == '[' || c == ']') return false;
    return true;
}

// Fixed with six decimals, then trailing zeros and a trailing point dropped.
std::string minimumText(float minimum) {
    char buffer[64]; // the longest float, -3.4e38, takes 47 bytes in this form
    const int length = std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(minimum));
    if (length <= 0) return {};
    std::string text(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1));
    // 0.05 prints as 0.050000 and becomes 0.05; 8 prints as 8.000000 and becomes 8. Without a
    // point, the zeros cut would belong to the whole number.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// Searches from the end, so of two rows with one key the later wins; rows with a null key are
// skipped. The returned pointer is into rows.
template <typename Row> const Row* lastRowFor(const std::vector<Row>& rows, std::string_view key) {
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (row->key && key == row->key) return &*row;
    return nullptr;
}

} // namespace

bool parseNumber(std::string_view text, float& out) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The whole text must be used up: "1.5x" stops early and fails, as do an empty text and one
    // with a leading plus sign.
    if (result.ec != std::errc{} || result.ptr != end) return false;
    if (!std::isfinite(value)) return false; // "inf", "nan" and "nan(...)" are words, not amounts
    out = value;
    return true;
}

bool parseInteger(std::string_view text, std::int32_t& out) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // "01" gives 1; "7.0" stops at the point and "2147483648" is out of range, so both fail.
    const auto result = std::from_chars(text.data(), end, value, 10);
    if (result.ec != std::errc{} || result.ptr != end) return false;
    out = value;
    return true;
}

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. The range test comes before the
// cast, which is undefined for a value that does not fit.
bool truncateToInt32(float value, std::int32_t& out) {
    if (!std::isfinite(value)) return false;
    const float whole = std::trunc(value);
    // Both bounds are exact in a float: -2^31 fits, 2^31 does not.
    if (whole < -2147483648.0f || whole >= 2147483648.0f) return false;
    out = static_cast<std::int32_t>(whole);
    return true;
}

bool readKeyValueFile(const std::filesystem::path& path, std::string_view displayName,
                      std::vector<KeyValueSection>& sections, std::vector<std::string>& errors) {
    std::vector<std::string> lines;
    std::string openError;
    if (!readLines(path, lines, openError)) {
        errors.push_back(std::move(openError));
        return false;
    }
    const std::size_t errorsBefore = errors.size();

    // Starts with a nameless section for entries above the first header, so the result is never
    // empty, even for an empty file.
    std::vector<KeyValueSection> result(1);
    // The views point into lines, which must stay unchanged while this set is in use.
    std::unordered_set<std::string_view> headerNames;
    KeyValueSection* current = &result.back();

    for (std::size_t index = 0; index < lines.size(); ++index) {
        const auto lineNumber = static_cast<std::int32_t>(index + 1);
        std::string_view cut = lines[index];
        if (const std::size_t hash = cut.find('#'); hash != std::string_view::npos) cut = cut.substr(0, hash);
        std::size_t start = 0;
        const std::string_view trimmed = trim(cut, start);
        if (trimmed.empty()) continue;

        if (trimmed.front() == '[') {
            std::string_view inner;
            const bool hasInner = trimmed.size() >= 3 && trimmed.back() == ']';
            if (hasInner) inner = trimmed.substr(1, trimmed.size() - 2);
            if (!hasInner || !wellFormedName(inner)) {
                errors.push_back(formatError(displayName, lineNumber, toColumn(start),
                                             "se esperaba una sección '[nombre]'"));
            } else if (!headerNames.insert(inner).second) {
                errors.push_back(formatError(displayName, lineNumber, toColumn(start),
                                             "la sección '" + std::string(inner) + "' está repetida"));
            }
            // A refused header still opens a section, so the entries below it do not end up in the
            // one before.
            KeyValueSection& section = result.emplace_back();
            section.name = std::string(inner);
            section.line = lineNumber;
            // emplace_back may have moved the sections, so the old pointer must not be used again.
            current = &section;
            continue;
        }

        // The first '=' splits, so "a = b = c" has the value "b = c".
        const std::size_t equals = cut.find('=');
        if (equals == std::string_view::npos) {
            errors.push_back(
                formatError(displayName, lineNumber, toColumn(start), "se esperaba 'clave = valor'"));
            continue;
        }
        std::size_t keyStart = 0;
        std::size_t valueStart = 0;
        const std::string_view key = trim(cut.substr(0, equals), keyStart);
        const std::string_view value = trim(cut.substr(equals + 1), valueStart);
        KeyValueEntry& entry = current->entries.emplace_back();
        entry.key = std::string(key);
        entry.value = std::string(value);
        entry.line = lineNumber;
        entry.column = toColumn(keyStart);
        // valueStart counts from the byte after '='. In "  vida = 5" the '=' has index 7 and
        // valueStart is 1, giving column 10.
        entry.valueColumn = static_cast<std::int32_t>(equals + valueStart + 2);
    }

    // Delivered even when lines were refused; only a file that could not be read leaves sections
    // as it was.
    sections = std::move(result);
    return errors.size() == errorsBefore;
}

const KeyValueEntry* findEntry(const KeyValueSection& section, std::string_view key) {
    for (const KeyValueEntry& entry : section.entries)
        if (entry.key == key) return &entry;
    return nullptr;
}

// Targets are written entry by entry, so some may already have changed when this returns false; a
// caller that needs all or nothing passes locals and copies them on success.
bool assignNumberFields(const KeyValueSection& section, std::string_view displayName,
                        const std::vector<NumberField>& fields, std::vector<std::string>& errors,
                        const std::vector<TextField>& textFields) {
    const std::size_t errorsBefore = errors.size();
    const std::string suffix = section.name.empty() ? std::string() : " en [" + section.name + "]";
    std::unordered_set<std::string_view> seen;

    auto report = [&](std::int32_t line, std::int32_t column, std::string message) {
        errors.push_back(formatError(displayName, line, column, message));
    };
    // A key counts as seen at its first occurrence, even when its value is
    // then refused; later lines with it replace nothing.
    auto firstTime = [&](const KeyValueEntry& entry) {
        if (seen.insert(entry.key).second) return true;
        report(entry.line, entry.column, "la clave '" + entry.key + "' está repetida" + suffix);
        return false;
    };

    for (const KeyValueEntry& entry : section.entries) {
        // Text rows are looked up first, so a key in both tables is treated as text.
        if (const TextField* row = textFields.empty() ? nullptr : lastRowFor(textFields, entry.key)) {
            if (!firstTime(entry)) continue;
            bool allowed = !entry.value.empty();
            if (allowed && !row->allowed.empty()) {
                allowed = false;
                for (const std::string& word : row->allowed)
                    if (word == entry.value) allowed = true;
            }
            if (!allowed) {
                std::string message =
                    "valor inválido '" + entry.value + "' para '" + entry.key + "'" + suffix;
                if (!row->allowed.empty()) {
                    message += " (se admite: ";
                    for (std::size_t i = 0; i < row->allowed.size(); ++i) {
                        if (i > 0) message += ", ";
                        message += row->allowed[i];
                    }
                    message += ")";
                }
                report(entry.line, entry.valueColumn, std::move(message));
                continue;
            }
            if (row->target) *row->target = entry.value;
            continue;
        }

        const NumberField* row = lastRowFor(fields, entry.key);
        if (!row) {
            report(entry.line, entry.column, "clave desconocida '" + entry.key + "'" + suffix);
            continue;
        }
        // Asked only once the key is known, so an unknown key is reported as unknown each time and
        // not as repeated.
        if (!firstTime(entry)) continue;
        float value = 0.0f;
        if (!parseNumber(entry.value, value)) {
            report(entry.line, entry.valueColumn, "valor numérico inválido '" + entry.value + "'" + suffix);
            continue;
        }
        // The minimum itself is accepted: with 0.1 as minimum, 0.1 passes and 0.05 is refused.
        if (row->minimum > value) {
            report(entry.line, entry.valueColumn,
                   "'" + entry.key + "' no puede ser menor que " + minimumText(row->minimum) + suffix);
            continue;
        }
        if (row->target) *row->target = value;
    }

    // A key whose value was refused is in seen, so it is not also reported as missing.
    auto reportMissing = [&](const auto& rows) {
        for (const auto& row : rows) {
            if (row.optional || !row.key || seen.count(row.key)) continue;
            report(section.line, 1, "falta la clave '" + std::string(row.key) + "'" + suffix);
        }
    };
    reportMissing(fields);
    reportMissing(textFields);
    return errors.size() == errorsBefore;
}

bool loadNumberFields(const std::filesystem::path& path, std::string_view displayName,
                      const std::vector<NumberField>& fields, std::vector<std::string>& errors) {
    std::vector<KeyValueSection> sections;
    if (!readKeyValueFile(path, displayName, sections, errors)) return false;
    // The nameless section is always first, so a second one means that the file has a header.
    if (sections.size() > 1) {
        errors.push_back(formatError(displayName, sections[1].line, 1, "este archivo no admite secciones"));
        return false;
    }
    return assignNumberFields(sections.front(), displayName, fields, errors, {});
}

} // namespace velmor
