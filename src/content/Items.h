#pragma once
// Weapons, potions and key items as read from their data files, and the
// player's inventory, which holds them by id.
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

// ---------------------------------------------------------------- weapons

enum class WeaponKind : std::int32_t {
    Melee = 0,  // cuerpo
    Ranged = 1, // distancia
};

// One section of "data/armas.cfg". Members 5 to 26 serve melee weapons,
// 27 to 35 ranged ones; a member outside its kind's key set keeps its default.
struct WeaponStats {
    std::string id;
    std::string nombre;
    std::string descripcion;
    WeaponKind tipo = WeaponKind::Melee;
    // Melee.
    int golpes = 3; // hits in the combo, 3 or 4
    float danio_1 = 0;
    float danio_2 = 0;
    float danio_3 = 0;
    float danio_4 = 0;
    bool rompe_escudos = false; // the combo's last hit breaks shields
    float duracion = 0;         // length of one swing
    float activo_desde = 0;     // hit box live from ...
    float activo_hasta = 0;     // ... until this time into the swing
    float ventana_combo = 0;
    float pausa_final = 0;
    float alcance = 0; // reach (half the width for a circular weapon)
    float alto = 0;
    float empuje = 0;     // knockback of a swing
    float movimiento = 0; // walking-speed factor during a swing
    std::string tajo;     // sprite of the slash effect
    DamageType tipo_danio = DamageType::Slash;
    float pogo = 0; // bounce speed of the downward strike; 0 = none
    bool circular = false;
    bool desarma = false;
    float onda = 0; // speed of the wave of the last hit; 0 = none
    int clavo = 0;  // seal-nail floor 1 to 10; 0 = not a nail
    // Ranged.
    float danio = 0;
    float velocidad = 0;
    float gravedad = 0;
    float recarga = 0;
    float shotKnockback = 0; // "empuje" of a ranged weapon
    float perfora = 0;       // pierce count, rounded when the arrow is made
    bool gancho = false;     // a harpoon rather than a bow
    int alcance_gancho = 7;  // harpoon reach in cells
    float ralentiza = 0;     // slowing carried by a shot; 0 = none
};

// Damage of one swing of a melee combo by its number (1 to 4); 0 for any other.
float swingDamage(const WeaponStats& weapon, int swing);

using WeaponMap = std::map<std::string, WeaponStats, std::less<>>;

// The two weapons every content must have; a new inventory equips them.
inline constexpr std::string_view kStartingMelee = "espada_corta";
inline constexpr std::string_view kStartingRanged = "arco";

// Reads "data/armas.cfg" (displayName starts every error line). Appends one
// line per problem and goes on; replaces out only when it appended none.
bool loadWeapons(const std::filesystem::path& path, std::string_view displayName, WeaponMap& out,
                 std::vector<std::string>& errors);

// ---------------------------------------------------------------- potions

enum class PotionEffect : std::int32_t {
    Regenerate = 0, // regenerar
    Fury = 1,       // furia
    Breathe = 2,    // respirar
    Energy = 3,     // energia
    Immobilize = 4, // inmovilizar (thrown, not drunk)
    Chance = 5,     // azar
    Cure = 6,       // curar
    Awaken = 7,     // despertar
    Sight = 8,      // ver
    Courage = 9,    // valor
};

struct PotionEffectKeyword {
    std::string_view keyword;
    PotionEffect effect;
};

// The "efecto" keywords in value order.
inline constexpr std::array<PotionEffectKeyword, 10> kPotionEffects = {{
    {"regenerar", PotionEffect::Regenerate},
    {"furia", PotionEffect::Fury},
    {"respirar", PotionEffect::Breathe},
    {"energia", PotionEffect::Energy},
    {"inmovilizar", PotionEffect::Immobilize},
    {"azar", PotionEffect::Chance},
    {"curar", PotionEffect::Cure},
    {"despertar", PotionEffect::Awaken},
    {"ver", PotionEffect::Sight},
    {"valor", PotionEffect::Courage},
}};

// A potion the chance potion may turn into: anything but the thrown flask and
// the chance potion itself.
constexpr bool isDrinkable(PotionEffect effect) {
    return effect != PotionEffect::Immobilize && effect != PotionEffect::Chance;
}

// One section of "data/pociones.cfg"; members outside the effect's keys stay 0.
struct PotionDef {
    std::string id;
    std::string nombre;
    std::string descripcion;
    PotionEffect efecto = PotionEffect::Regenerate;
    float cantidad = 0;
    float duracion = 0;
    float fuerza = 0;
    float defensa = 0;
    float radio = 0;
    float lanzamiento = 0;
    float mala_danio = 0;
};

using PotionMap = std::map<std::string, PotionDef, std::less<>>;

bool loadPotions(const std::filesystem::path& path, std::string_view displayName, PotionMap& out,
                 std::vector<std::string>& errors);

// -------------------------------------------------------------- key items

// One section of "data/objetos.cfg".
struct KeyItemDef {
    std::string id;
    std::string nombre;
    std::string descripcion;
    int clavo = 0; // seal-nail floor 1 to 10; 0 = not a nail
};

using KeyItemMap = std::map<std::string, KeyItemDef, std::less<>>;

bool loadKeyItems(const std::filesystem::path& path, std::string_view displayName, KeyItemMap& out,
                  std::vector<std::string>& errors);

// -------------------------------------------------------------- inventory

inline constexpr int kQuickSlotCount = 3;

// What the player holds, by id; what an id means is looked up in the content.
// The count operations never leave an entry at 0 or below.
struct Inventory {
    std::map<std::string, int, std::less<>> potions;
    std::vector<std::string> weapons; // in the order gained, no id twice
    std::string melee{kStartingMelee};
    std::string ranged{kStartingRanged};
    std::vector<std::string> keyItems; // staffs included; order gained, no id twice
    std::string staff;                 // empty = none equipped
    std::map<std::string, int, std::less<>> ingredients;
    std::array<std::string, kQuickSlotCount> slots; // potion ids, empty = free
    int selectedSlot = 0;                           // the gamepad's drink slot

    bool operator==(const Inventory&) const = default;

    // A fresh start: the defaults, holding the two starting weapons.
    void reset();

    int count(std::string_view id) const;
    // Takes one potion; false (and nothing changes) when none is held.
    bool takePotion(const std::string& id);
    // Adds n potions (nothing when n <= 0) and gives the potion the first free
    // quick slot unless one already holds it.
    void addPotion(const std::string& id, int n);
    // Puts id into quick slot `slot` (0 to 2), moving it out of any other slot.
    void assign(int slot, const std::string& id);

    bool hasWeapon(std::string_view id) const;
    bool addWeapon(const std::string& id);
    bool hasKeyItem(std::string_view id) const;
    bool addKeyItem(const std::string& id);

    int ingredientCount(std::string_view id) const;
    // Adds n of an ingredient; nothing when n <= 0.
    void addIngredient(const std::string& id, int n);
    // Uses up n of an ingredient (nothing when n <= 0); the entry goes when
    // the count reaches 0 or less.
    void removeIngredient(const std::string& id, int n);
};

// How many of ids name a weapon of the content that is a seal nail.
int nailsTaken(const std::vector<std::string>& ids, const WeaponMap& weapons);

} // namespace velmor
