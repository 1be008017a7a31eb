#pragma once
// The line-based "key = value" files (data files, the sound effects, the
// settings), the typed field tables most loaders fill records with, and the
// one number reader that every value read from a file goes through.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// One "key = value" line. Columns are 1-based byte columns in the line as
// read (a tab counts as one). An empty key has column 1; an empty value has
// the column just after the "=".
struct KeyValueEntry {
    std::string key;
    std::string value;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int32_t valueColumn = 0;
};

// One section. The first section of a file is always the unnamed top one at
// line 1; every header line opens another, even a wrong or repeated one
// (whose name may then be "" or repeat). Entries stay in file order and a key
// may occur more than once.
struct KeyValueSection {
    std::string name;
    std::int32_t line = 1;
    std::vector<KeyValueEntry> entries;
};

// Reads the file into sections, appending one error line (formatError with
// displayName) per syntax problem and going on. A file that cannot be read
// adds the readLines message and leaves sections untouched. Returns true only
// when this call added no error line.
bool readKeyValueFile(const std::filesystem::path& path, std::string_view displayName,
                      std::vector<KeyValueSection>& sections, std::vector<std::string>& errors);

// The first entry whose key equals key byte for byte, or null. Valid while
// the section is not changed.
const KeyValueEntry* findEntry(const KeyValueSection& section, std::string_view key);

// ---------------------------------------------------------------------------
// The number reader. Every number taken from a file goes through these.
//
// parseNumber: a float in decimal or exponent form ("-1.5", ".5", "5.",
// "2e-3", "1E+3"), locale-independent, the whole text used. Refused, leaving
// out untouched: empty text, a leading "+" or blank, hexadecimal, a comma as
// decimal point, trailing bytes, a magnitude that does not fit a float, and
// every non-finite word ("inf", "infinity", "nan", "nan(...)", in any case,
// with or without "-"), so a value that passed can always be compared,
// scaled and converted safely. The field tables report a refusal as
// "valor numérico inválido '<value>'"; other readers use their own message.
bool parseNumber(std::string_view text, float& out);

// parseInteger: an optional "-" then at least one decimal digit (leading zeros
// allowed), nothing else, within the 32-bit signed range. Out untouched when
// refused.
bool parseInteger(std::string_view text, std::int32_t& out);

// Drops the fraction of an already-read float, refusing (out untouched) a
// non-finite value or one whose whole part does not fit 32 signed bits, so
// the conversion is never undefined.
bool truncateToInt32(float value, std::int32_t& out);

// ---------------------------------------------------------------------------
// Typed field tables: rows a loader builds per call, pointing into a record
// it has filled with defaults. When two rows share a key the later one is
// used; keys compare byte for byte.

struct NumberField {
    const char* key = nullptr;
    float* target = nullptr;
    float minimum = 0.0f; // inclusive; the lowest finite float for "no minimum"
    bool optional = false;
};

struct TextField {
    const char* key = nullptr;
    std::string* target = nullptr;
    std::vector<std::string> allowed; // empty: any non-empty value
    bool optional = false;
};

// Applies both tables to one section and reports every unknown, repeated,
// invalid and missing key (messages end with " en [<name>]" for a named
// section). Accepted values are written as they are met, so on false some
// targets may already be written: use the record only on true. Returns true
// only when this call added no error line.
bool assignNumberFields(const KeyValueSection& section, std::string_view displayName,
                        const std::vector<NumberField>& fields, std::vector<std::string>& errors,
                        const std::vector<TextField>& textFields = {});

// Reads a flat file (no sections) and applies the number table to it.
// Assigns nothing when the file cannot be read, has a syntax error or holds
// a section header.
bool loadNumberFields(const std::filesystem::path& path, std::string_view displayName,
                      const std::vector<NumberField>& fields, std::vector<std::string>& errors);

} // namespace velmor
