#pragma once
// Enemy kinds as read from "data/enemigos.cfg": one section per type, whose
// behaviour decides which keys it holds.
#include "content/Damage.h"
#include "content/EnemyBehavior.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// One enemy kind. Members named after a key are filled from it; a member the
// behaviour reads no key for keeps its default. Pixels, seconds, pixels per
// second.
struct EnemyType {
    EnemyBehavior comportamiento = EnemyBehavior::Crawler;
    float vida = 0;
    float danio_contacto = 0; // rounded when it hurts the player
    float caja_ancho = 0;
    float caja_alto = 0;
    float retroceso = 0; // factor on a hit's push; 0 = never pushed
    float xp = 0;
    float luz = 0; // light radius in dark levels; 0 = none
    float velocidad = 0;
    float salto = 0;
    float espera = 0;
    float vision = 0;
    float curacion = 0;                  // "curacion" or "chupa"
    std::string crias;                   // the type a dividir enemy splits into
    std::vector<std::string> fragmentos; // the types an amalgama breaks into
    float curar_grupo = 0;
    float curar_cada = 0;
    bool hasCloud = false; // leaves a status cloud
    Status nube = Status::Poison;
    float nube_radio = 0;
    float nube_duracion = 0;
    float estado_duracion = 0;
    float shotSpeed = 0;  // "escupitajo", "flecha_velocidad", "onda_velocidad" or "lanzamiento"
    float shotDamage = 0; // "danio_escupitajo", "danio_flecha", "danio_hierro", "danio_garfio", ...
    float abierta = 0;
    float esporas_cada = 0;
    std::string invocar; // the type it summons
    float invocar_cada = 0;
    float invocar_max = 0;
    float micelio_cada = 0;
    float rearmar = 0; // seconds as a bone pile before reassembling; 0 = never
    float rearmes = 1; // times it reassembles
    float huida = 0;
    float brillo = 0;
    std::string premio; // potion given when it dies
    float pieza = 0;
    float energia = 0;
    float expuesto = 1; // "expuesto", "llama_expuesta" or "derribado"
    std::string borra;
    float raspar = 0;
    float alcance_garfio = 0;
    float tiron = 0;
    float barrido_cada = 0;
    float danio_cadena = 0;
    float subida = 0;
    float armadura = 0;
    float carga = 0;
    float alcance = 0;
    float preparacion = 0;
    float danio_golpe = 0;
    float pisoton_cada = 0;
    float rocas = 0;
    float danio_roca = 0;
    std::vector<DamageType> debilidad;
    std::vector<DamageType> resistencia;
    std::string dropIngredient; // "suelta": the ingredient ...
    float dropChance = 0;       // ... and its probability, above 0 and at most 1
    std::string jefe;           // the boss whose fight it belongs to
    std::string nombre_jefe;    // non-empty only on the boss itself

    // weak when the type is in `debilidad` (even if also resisted), else
    // resist when it is in `resistencia`, else 1.
    float damageFactor(DamageType type, float weak, float resist) const;

    bool operator==(const EnemyType&) const = default;
};

using EnemyTypeMap = std::map<std::string, EnemyType, std::less<>>;

// Largest value of a key that becomes a whole number (damages, experience,
// heals, counts), so rounding it is always defined and loops over counts stay
// short.
inline constexpr float kMaxEnemyWholeValue = 10000.0f;

// Reads "data/enemigos.cfg" (displayName starts every error line), then
// checks the references between types. Appends one line per problem and goes
// on; replaces out only when it appended none.
bool loadEnemyTypes(const std::filesystem::path& path, std::string_view displayName, EnemyTypeMap& out,
                    std::vector<std::string>& errors);

// A copy with health, touch damage and experience multiplied by factor;
// unscaled for a boss behaviour, a member of a boss fight, or a factor of 1.
EnemyType scaledForDanger(const EnemyType& type, float factor);

} // namespace velmor
