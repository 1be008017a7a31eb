/*
 * Translates between the data files' keywords and the two enumerations through tables whose
 * position is the enumeration value. Writing a name is a checked index; reading one is a scan for
 * an exact match whose position is cast back. The list parser applies the single-word parser to
 * each word.
 */
#include "content/Damage.h"

#include <array>
#include <utility>

namespace velmor {

namespace {

// Keywords in enumeration order.
constexpr std::array<const char*, kDamageTypeCount> kNames = {
    "corte", "contundente", "flecha", "viento", "fuego", "agua", "tierra", "rayo", "hielo", "vapor", "acido",
};

// In Status order. "acido" is in both tables, as damage type 10 and status 1, so the caller must
// choose the right parser.
constexpr std::array<const char*, kStatusCount> kStatusKeywords = {
    "veneno", "acido", "sueno", "lentitud", "ceguera", "oculto", "miedo",
};

constexpr std::string_view kWhitespace = " \t\r\n\v\f";

} // namespace

const char* damageTypeName(DamageType type) {
    const auto index = static_cast<std::int32_t>(type);
    // The value is signed, so both ends are checked before it becomes an index.
    if (index < 0 || index >= kDamageTypeCount) return "";
    return kNames[static_cast<std::size_t>(index)];
}

bool parseDamageType(std::string_view word, DamageType& out) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (word == kNames[i]) {
            out = static_cast<DamageType>(i);
            return true;
        }
    }
    return false;
}

bool parseDamageTypes(std::string_view text, std::vector<DamageType>& out, std::string& error) {
    // Collected apart so that a bad later word leaves out untouched.
    std::vector<DamageType> parsed;
    std::size_t pos = text.find_first_not_of(kWhitespace);
    while (pos != std::string_view::npos) {
        std::size_t end = text.find_first_of(kWhitespace, pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(pos, end - pos);
        DamageType type{};
        // For "fuego frio" the first word is accepted, then the message quotes 'frio' and lists
        // the eleven keywords.
        if (!parseDamageType(word, type)) {
            // Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + std::string(...).
            error.clear();
            error += '\'';
            error.append(word);
            error += "' no es un tipo de daño (";
            for (std::size_t i = 0; i < kNames.size(); ++i) {
                if (i > 0) error += ", ";
                error += kNames[i];
            }
            error += ")";
            return false;
        }
        parsed.push_back(type);
        pos = text.find_first_not_of(kWhitespace, end);
    }
    // Replaces the old contents, so blank text empties out.
    out = std::move(parsed);
    return true;
}

const char* statusKeyword(Status status) {
    const auto index = static_cast<std::int32_t>(status);
    if (index < 0 || index >= kStatusCount) return "";
    return kStatusKeywords[static_cast<std::size_t>(index)];
}

bool parseStatus(std::string_view word, Status& out) {
    for (std::size_t i = 0; i < kStatusKeywords.size(); ++i) {
        if (word == kStatusKeywords[i]) {
            out = static_cast<Status>(i);
            return true;
        }
    }
    return false;
}

} // namespace velmor
