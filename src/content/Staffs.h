#pragma once
// Spells ("data/hechizos.cfg") and the staffs that give two of them
// ("data/bastones.cfg").
#include "content/Damage.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// What a spell is in the world; each comment gives the "tipo" keyword.
enum class SpellKind : std::int32_t {
    Bolt = 0,      // proyectil: flies ahead, bursts on the first enemy or wall
    Wall = 1,      // muro: an earth wall in the column ahead
    Stream = 2,    // chorro: flies ahead through enemies, each hit once
    Lightning = 3, // rayo: jumps from enemy to enemy
    Cloud = 4,     // nube: hides the caster
    Quake = 5,     // sismo: a ground wave that breaks weak floor
    Rain = 6,      // lluvia: acid rain ahead of the caster
};

// The "tipo" keywords in value order.
inline constexpr std::array<std::string_view, 7> kKinds = {"proyectil", "muro",  "chorro", "rayo",
                                                           "nube",      "sismo", "lluvia"};

// One section of "data/hechizos.cfg". Members the kind has no key for keep
// their defaults.
struct SpellDef {
    std::string id;
    std::string conjuro; // incantation shown above the caster
    std::string descripcion;
    SpellKind tipo = SpellKind::Bolt;
    DamageType elemento = DamageType::Fire;
    float coste = 0;   // energy
    float recarga = 0; // cooldown of the spell action
    float danio = 0;
    float velocidad = 0;
    float alcance = 0; // rayo: first jump; nube: radius; lluvia: width
    float empuje = 0;
    float duracion = 0;
    float alto = 0;          // wall height in cells, rounded when cast
    float saltos = 0;        // further lightning jumps, rounded when cast
    float salto_alcance = 0; // range of each further jump
    float agua_multiplica = 1;
};

// One section of "data/bastones.cfg": the spells of the two spell actions.
struct StaffDef {
    std::string id;
    std::string hechizo_1;
    std::string hechizo_2;
};

using SpellMap = std::map<std::string, SpellDef, std::less<>>;
using StaffMap = std::map<std::string, StaffDef, std::less<>>;

// Largest value of a spell number that becomes a whole number (cost, damage,
// wall height, jumps).
inline constexpr float kMaxSpellWholeValue = 10000.0f;

// Reads "data/hechizos.cfg" (displayName starts every error line). Appends
// one line per problem and goes on; replaces out only when it appended none.
bool loadSpells(const std::filesystem::path& path, std::string_view displayName, SpellMap& out,
                std::vector<std::string>& errors);

// Reads "data/bastones.cfg"; both spells of a staff must be in spells. Same
// error and output rules as loadSpells.
bool loadStaffs(const std::filesystem::path& path, std::string_view displayName, const SpellMap& spells,
                StaffMap& out, std::vector<std::string>& errors);

} // namespace velmor
