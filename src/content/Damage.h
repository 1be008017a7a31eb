#pragma once
// The two small vocabularies shared by the data files and the simulation:
// the kind of a hit and the timed effects a player can suffer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Kind of a hit. The values index tables and are stored, so their order is
// fixed; each comment gives the data-file keyword.
enum class DamageType : std::int32_t {
    Slash = 0,     // corte
    Blunt = 1,     // contundente
    Arrow = 2,     // flecha
    Wind = 3,      // viento
    Fire = 4,      // fuego
    Water = 5,     // agua
    Earth = 6,     // tierra
    Lightning = 7, // rayo
    Ice = 8,       // hielo
    Steam = 9,     // vapor
    Acid = 10,     // acido
};
inline constexpr int kDamageTypeCount = 11;

// Timed effect on the player; the player keeps one timer per value.
enum class Status : std::int32_t {
    Poison = 0, // veneno
    Acid = 1,   // acido
    Sleep = 2,  // sueno
    Slow = 3,   // lentitud
    Blind = 4,  // ceguera
    Hidden = 5, // oculto
    Fear = 6,   // miedo
};
inline constexpr int kStatusCount = 7;

// The data-file keyword of a damage type ("corte" ... "acido"); an empty text
// for a value outside the enumeration.
const char* damageTypeName(DamageType type);

// True and out set when word is exactly one of the eleven keywords (lower case,
// whole text); false and out unchanged otherwise.
bool parseDamageType(std::string_view word, DamageType& out);

// Parses whitespace-separated keywords in order (repeats kept). On the first
// word that is no keyword, writes a message quoting it into error, leaves out
// as it was and returns false. An empty or blank text gives an empty list.
bool parseDamageTypes(std::string_view text, std::vector<DamageType>& out, std::string& error);

// The data-file keyword of a status ("veneno" ... "miedo"), also the stem of
// its icon sprite; an empty text for a value outside the enumeration.
const char* statusKeyword(Status status);

// True and out set when word is exactly one of the seven status keywords.
bool parseStatus(std::string_view word, Status& out);

} // namespace velmor
