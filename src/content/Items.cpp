/*
 * Turns the sections of three data files into weapon, potion and key item records, and carries out
 * the changes to the player's inventory. Each loader fills a local map through a per-section
 * reader, then makes the checks that need the whole map, and moves the map into the caller's only
 * at the end, so a failed load leaves the old records in place. The readers work the same way on
 * one record. The inventory operations work on ids alone and do not look them up in the loaded
 * tables; only the nail count at the end joins the two.
 */
#include "content/Items.h"

#include "content/SectionFile.h"
#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor {

namespace {

// Flags are read as plain numbers, so 1 turns one on, while 0 and exactly 0.5 leave it off.
constexpr float kFlagThreshold = 0.5f;
constexpr float kHighestNail = 10.0f;

// A per-section problem found after the field assignment: at the header line.
void reportSection(const KeyValueSection& section, std::string_view displayName, const std::string& message,
                   std::vector<std::string>& errors) {
    errors.push_back(formatError(displayName, section.line, 1, "[" + section.name + "]: " + message));
}

// 3.0 passes and 3.5 does not, since it truncates to 3. Infinity equals its own truncation and
// passes too, so callers pair this test with an upper bound before converting to int.
bool isWhole(float value) {
    return std::trunc(value) == value;
}

// One weapon section into out; false (with its lines) when it is dropped.
bool readWeapon(const KeyValueSection& section, std::string_view displayName, WeaponStats& out,
                std::vector<std::string>& errors) {
    WeaponStats weapon;
    weapon.id = section.name;

    // Number rows write through float pointers, so flags and whole numbers land in these locals
    // first and are converted after their checks. The starting values stand when an optional key
    // is missing: a combo of 3 hits, a harpoon reach of 7.
    std::string kindText;
    std::string damageTypeText;
    float circular = 0, desarma = 0, rompeEscudos = 0, gancho = 0;
    float golpes = 3, clavo = 0, alcanceGancho = 7;

    // The kind has to be known before the tables are built, because it decides which keys the
    // section may have. Any word other than "distancia", or no entry at all, selects the melee set
    // for the field pass.
    const KeyValueEntry* kindEntry = findEntry(section, "tipo");
    const bool ranged = kindEntry && kindEntry->value == "distancia";
    weapon.tipo = ranged ? WeaponKind::Ranged : WeaponKind::Melee;

    std::vector<TextField> texts = {
        {"tipo", &kindText, {"cuerpo", "distancia"}, false},
        {"nombre", &weapon.nombre, {}, false},
        {"descripcion", &weapon.descripcion, {}, false},
    };
    std::vector<NumberField> numbers;
    if (ranged) {
        numbers = {
            {"danio", &weapon.danio, 0.0f, false},
            {"velocidad", &weapon.velocidad, 1.0f, false},
            {"gravedad", &weapon.gravedad, 0.0f, false},
            {"recarga", &weapon.recarga, 0.0f, false},
            {"empuje", &weapon.shotKnockback, 0.0f, false},
            {"perfora", &weapon.perfora, 0.0f, false},
            {"gancho", &gancho, 0.0f, true},
            {"alcance_gancho", &alcanceGancho, 2.0f, true},
            {"ralentiza", &weapon.ralentiza, 0.0f, true},
        };
    } else {
        // danio_4 is optional here because only a combo of 4 hits needs it; that dependency is
        // checked once golpes is known.
        numbers = {
            {"danio_1", &weapon.danio_1, 0.0f, false},
            {"danio_2", &weapon.danio_2, 0.0f, false},
            {"danio_3", &weapon.danio_3, 0.0f, false},
            {"duracion", &weapon.duracion, 0.05f, false},
            {"activo_desde", &weapon.activo_desde, 0.0f, false},
            {"activo_hasta", &weapon.activo_hasta, 0.0f, false},
            {"ventana_combo", &weapon.ventana_combo, 0.0f, false},
            {"pausa_final", &weapon.pausa_final, 0.0f, false},
            {"alcance", &weapon.alcance, 1.0f, false},
            {"alto", &weapon.alto, 1.0f, false},
            {"empuje", &weapon.empuje, 0.0f, false},
            {"movimiento", &weapon.movimiento, 0.0f, false},
            {"pogo", &weapon.pogo, 0.0f, true},
            {"circular", &circular, 0.0f, true},
            {"desarma", &desarma, 0.0f, true},
            {"golpes", &golpes, 3.0f, true},
            {"danio_4", &weapon.danio_4, 0.0f, true},
            {"rompe_escudos", &rompeEscudos, 0.0f, true},
            {"onda", &weapon.onda, 0.0f, true},
        };
        texts.push_back({"tajo", &weapon.tajo, {}, false});
    }
    // These two keys belong to both kinds, so they are added after the split instead of being
    // repeated in each table.
    texts.push_back({"tipo_danio", &damageTypeText, {}, true});
    numbers.push_back({"clavo", &clavo, 0.0f, true});

    if (!assignNumberFields(section, displayName, numbers, errors, texts)) return false;

    weapon.circular = circular > kFlagThreshold;
    weapon.desarma = desarma > kFlagThreshold;
    weapon.rompe_escudos = rompeEscudos > kFlagThreshold;
    weapon.gancho = gancho > kFlagThreshold;
    if (ranged) {
        // The range check has to come before the cast below, since converting a float that does
        // not fit an int is undefined. The pierce count is checked here as well but stays a float
        // in the record.
        if (!withinWholeRange(section, displayName, "alcance_gancho", alcanceGancho, errors)) return false;
        if (!withinWholeRange(section, displayName, "perfora", weapon.perfora, errors)) return false;
        weapon.alcance_gancho = static_cast<int>(alcanceGancho);
    } else {
        // Compared as floats first, so a huge value is refused before any
        // conversion.
        if (golpes != 3.0f && golpes != 4.0f) {
            reportSection(section, displayName, "golpes = 3 o 4", errors);
            return false;
        }
        weapon.golpes = static_cast<int>(golpes);
        // Without this check a fourth swing could load with its default damage of 0, which
        // swingDamage would then return for the last hit.
        if (weapon.golpes == 4 && !findEntry(section, "danio_4")) {
            reportSection(section, displayName, "con golpes = 4 hace falta danio_4", errors);
            return false;
        }
    }
    // With the limit at 10, a value of 3 passes while 3.5 and 11 are refused. A missing key leaves
    // 0, which also passes and marks a weapon that is not a nail.
    if (!isWhole(clavo) || clavo > kHighestNail) {
        reportSection(section, displayName, "clavo = <piso de 1 a 10>", errors);
        return false;
    }
    weapon.clavo = static_cast<int>(clavo);

    // The kind supplies the default first, because the parser is not called when the optional text
    // is empty.
    weapon.tipo_danio = ranged ? DamageType::Arrow : DamageType::Slash;
    if (!damageTypeText.empty() && !parseDamageType(damageTypeText, weapon.tipo_danio)) {
        reportSection(section, displayName,
                      "tipo_danio '" + damageTypeText + "' no existe (corte, contundente, flecha…)", errors);
        return false;
    }
    // The hit window must have some length and end within the swing: with duracion 0.4, a window
    // from 0.1 to 0.2 passes, while 0.2 to 0.2 or 0.3 to 0.5 is refused. Negating the whole
    // condition also refuses NaN, for which every one of these comparisons is false.
    if (!ranged && !(weapon.activo_desde < weapon.activo_hasta && weapon.activo_hasta <= weapon.duracion)) {
        reportSection(section, displayName, "hace falta activo_desde < activo_hasta <= duracion", errors);
        return false;
    }
    out = std::move(weapon);
    return true;
}

// A pointer to member names a field without naming a potion, so one shared table can serve
// whichever record is being read.
struct EffectKey {
    const char* key;
    float PotionDef::*member;
    float minimum;
};

// The number keys of each effect, in value order of PotionEffect.
const std::vector<EffectKey>& effectKeys(PotionEffect effect) {
    // The row position is the enum value: Chance is 5, so the sixth row, with mala_danio, is its
    // own. A new or moved effect needs its row at the matching position; a row left out at the end
    // would become an empty key list without a compile error.
    static const std::array<std::vector<EffectKey>, kPotionEffects.size()> kKeys = {{
        {{"cantidad", &PotionDef::cantidad, 1.0f}, {"duracion", &PotionDef::duracion, 0.1f}},
        {{"duracion", &PotionDef::duracion, 0.1f},
         {"fuerza", &PotionDef::fuerza, 1.0f},
         {"defensa", &PotionDef::defensa, 0.0f}},
        {{"duracion", &PotionDef::duracion, 0.1f}},
        {{"cantidad", &PotionDef::cantidad, 1.0f}},
        {{"duracion", &PotionDef::duracion, 0.1f},
         {"radio", &PotionDef::radio, 1.0f},
         {"lanzamiento", &PotionDef::lanzamiento, 1.0f}},
        {{"mala_danio", &PotionDef::mala_danio, 0.0f}},
        {{"duracion", &PotionDef::duracion, 0.1f}},
        {{"duracion", &PotionDef::duracion, 0.1f}},
        {{"duracion", &PotionDef::duracion, 0.1f}},
        {{"duracion", &PotionDef::duracion, 0.1f}},
    }};
    return kKeys[static_cast<std::size_t>(effect)];
}

bool readPotion(const KeyValueSection& section, std::string_view displayName,
                const std::vector<std::string>& effectWords, PotionDef& out,
                std::vector<std::string>& errors) {
    PotionDef potion;
    potion.id = section.name;
    std::string effectText;
    const std::vector<TextField> texts = {
        {"efecto", &effectText, effectWords, false},
        {"nombre", &potion.nombre, {}, false},
        {"descripcion", &potion.descripcion, {}, false},
    };
    // The effect is settled before the field pass because it selects the number keys. If no
    // keyword matches, the record keeps its default effect and the pass runs with the keys of that
    // one.
    if (const KeyValueEntry* entry = findEntry(section, "efecto")) {
        for (const PotionEffectKeyword& pair : kPotionEffects)
            if (entry->value == pair.keyword) potion.efecto = pair.effect;
    }
    // Each row points into the local potion, which therefore must not be moved until the fields
    // are assigned. For "furia" the rows are duracion, fuerza and defensa.
    std::vector<NumberField> numbers;
    for (const EffectKey& key : effectKeys(potion.efecto))
        numbers.push_back({key.key, &(potion.*key.member), key.minimum, false});

    if (!assignNumberFields(section, displayName, numbers, errors, texts)) return false;
    // Amounts and damage are rounded to whole numbers when the potion acts.
    if (!withinWholeRange(section, displayName, "cantidad", potion.cantidad, errors)) return false;
    // Members outside the effect's keys still hold 0 at this point, so both range checks run for
    // every potion without a case per effect.
    if (!withinWholeRange(section, displayName, "mala_danio", potion.mala_danio, errors)) return false;
    out = std::move(potion);
    return true;
}

bool readKeyItem(const KeyValueSection& section, std::string_view displayName, KeyItemDef& out,
                 std::vector<std::string>& errors) {
    KeyItemDef item;
    item.id = section.name;
    float clavo = 0;
    const std::vector<TextField> texts = {
        {"nombre", &item.nombre, {}, false},
        {"descripcion", &item.descripcion, {}, false},
    };
    const std::vector<NumberField> numbers = {{"clavo", &clavo, 0.0f, true}};
    if (!assignNumberFields(section, displayName, numbers, errors, texts)) return false;
    // The same rule as for weapons: whole and at most 10, tested as a float before the conversion,
    // with 0 for an item that is not a nail.
    if (!isWhole(clavo) || clavo > kHighestNail) {
        reportSection(section, displayName, "clavo = <piso de 1 a 10>", errors);
        return false;
    }
    item.clavo = static_cast<int>(clavo);
    out = std::move(item);
    return true;
}

// count + n without passing the int range.
int addCapped(int count, int n) {
    // The limit is compared by subtraction because current + n could itself overflow: with current
    // at the maximum minus 2 and n = 5, the result is the maximum. n must not be negative; both
    // callers return early for n <= 0. A negative count is treated as 0.
    const int current = std::max(count, 0);
    if (current > std::numeric_limits<int>::max() - n) return std::numeric_limits<int>::max();
    return current + n;
}

} // namespace

// ---------------------------------------------------------------- loaders

bool loadWeapons(const std::filesystem::path& path, std::string_view displayName, WeaponMap& out,
                 std::vector<std::string>& errors) {
    // The list may already hold lines from elsewhere, so success is judged by whether it grew, not
    // by whether it is empty.
    const std::size_t errorsBefore = errors.size();
    WeaponMap local;
    if (!readRecordSections(path, displayName, "id_del_arma", local, errors,
                            [&](const KeyValueSection& section, WeaponStats& weapon) {
                                return readWeapon(section, displayName, weapon, errors);
                            }))
        return false;

    // Both ids are tested before giving up, so a file that lacks both weapons gets a line for
    // each.
    for (const std::string_view id : {kStartingMelee, kStartingRanged}) {
        if (local.find(id) == local.end())
            errors.push_back(std::string(displayName) + ": falta el arma inicial [" + std::string(id) + "]");
    }
    // This return also protects the lookups below, which dereference the result of find and need
    // both weapons to be present.
    if (errors.size() != errorsBefore) return false;

    if (local.find(kStartingMelee)->second.tipo != WeaponKind::Melee ||
        local.find(kStartingRanged)->second.tipo != WeaponKind::Ranged) {
        errors.push_back(std::string(displayName) +
                         ": [espada_corta] tiene que ser 'cuerpo' y [arco], 'distancia'");
        return false;
    }
    out = std::move(local);
    return true;
}

bool loadPotions(const std::filesystem::path& path, std::string_view displayName, PotionMap& out,
                 std::vector<std::string>& errors) {
    std::vector<std::string> effectWords;
    for (const PotionEffectKeyword& pair : kPotionEffects) effectWords.emplace_back(pair.keyword);

    PotionMap local;
    if (!readRecordSections(path, displayName, "pocion_color", local, errors,
                            [&](const KeyValueSection& section, PotionDef& potion) {
                                return readPotion(section, displayName, effectWords, potion, errors);
                            }))
        return false;

    // A chance potion needs something drinkable to turn into.
    const PotionDef* firstChance = nullptr;
    // The map iterates in key order, so the potion named in the error is the chance potion with
    // the lowest id, wherever it stands in the file.
    bool anyDrinkable = false;
    for (const auto& [id, potion] : local) {
        if (isDrinkable(potion.efecto)) anyDrinkable = true;
        if (potion.efecto == PotionEffect::Chance && !firstChance) firstChance = &potion;
    }
    // A set with only "azar" and "inmovilizar" potions fails here. One with no chance potion
    // passes even if nothing in it is drinkable.
    if (!anyDrinkable && firstChance) {
        errors.push_back(std::string(displayName) + ": [" + firstChance->id +
                         "] es de azar, pero no hay otras pociones que se beban");
        return false;
    }
    out = std::move(local);
    return true;
}

bool loadKeyItems(const std::filesystem::path& path, std::string_view displayName, KeyItemMap& out,
                  std::vector<std::string>& errors) {
    KeyItemMap local;
    if (!readRecordSections(path, displayName, "id_del_objeto", local, errors,
                            [&](const KeyValueSection& section, KeyItemDef& item) {
                                return readKeyItem(section, displayName, item, errors);
                            }))
        return false;
    out = std::move(local);
    return true;
}

// The weapon's golpes is not consulted, so swing 4 of a weapon with 3 hits returns whatever
// danio_4 holds, which is 0 unless the data set it.
float swingDamage(const WeaponStats& weapon, int swing) {
    switch (swing) {
    case 1:
        return weapon.danio_1;
    case 2:
        return weapon.danio_2;
    case 3:
        return weapon.danio_3;
    case 4:
        return weapon.danio_4;
    default:
        return 0;
    }
}

// -------------------------------------------------------------- inventory

void Inventory::reset() {
    *this = Inventory{};
    // The defaults already name these two as equipped but leave the list of held weapons empty;
    // filling it keeps the equipped weapons among the held ones.
    weapons = {std::string(kStartingMelee), std::string(kStartingRanged)};
}

int Inventory::count(std::string_view id) const {
    const auto found = potions.find(id);
    return found == potions.end() ? 0 : found->second;
}

bool Inventory::takePotion(const std::string& id) {
    const auto found = potions.find(id);
    if (found == potions.end() || found->second <= 0) return false;
    // Erasing at 0 keeps the rule that a stored count is positive. The quick slots are not
    // touched, so a potion that runs out keeps its slot for when more are added.
    if (--found->second == 0) potions.erase(found);
    return true;
}

void Inventory::addPotion(const std::string& id, int n) {
    if (n <= 0) return;
    // Indexing creates a missing entry with 0, which is why n is tested first: otherwise a call
    // with n = 0 would leave an empty entry behind.
    int& held = potions[id];
    held = addCapped(held, n);
    // All slots are searched for the id before a free one is taken. In a single pass, a free slot
    // ahead of the one that holds the potion would be filled and the id would appear twice. When
    // no slot is free, the potion is just held.
    for (const std::string& slot : slots)
        if (slot == id) return;
    for (std::string& slot : slots) {
        if (slot.empty()) {
            slot = id;
            return;
        }
    }
}

void Inventory::assign(int slot, const std::string& id) {
    if (slot < 0 || slot >= kQuickSlotCount) return;
    // Clearing comes before setting, or a potion assigned to the slot it already has would be
    // wiped. With slots a, b, c, assigning c to slot 0 gives c, b and a free slot; a is displaced,
    // not moved.
    for (std::string& other : slots)
        if (other == id) other.clear();
    slots[static_cast<std::size_t>(slot)] = id;
}

bool Inventory::hasWeapon(std::string_view id) const {
    return std::find(weapons.begin(), weapons.end(), id) != weapons.end();
}

// Refusing a held id keeps the list free of duplicates and in the order gained. The new weapon is
// not equipped here.
bool Inventory::addWeapon(const std::string& id) {
    if (hasWeapon(id)) return false;
    weapons.push_back(id);
    return true;
}

bool Inventory::hasKeyItem(std::string_view id) const {
    return std::find(keyItems.begin(), keyItems.end(), id) != keyItems.end();
}

bool Inventory::addKeyItem(const std::string& id) {
    if (hasKeyItem(id)) return false;
    keyItems.push_back(id);
    return true;
}

int Inventory::ingredientCount(std::string_view id) const {
    const auto found = ingredients.find(id);
    return found == ingredients.end() ? 0 : found->second;
}

void Inventory::addIngredient(const std::string& id, int n) {
    if (n <= 0) return;
    int& held = ingredients[id];
    held = addCapped(held, n);
}

void Inventory::removeIngredient(const std::string& id, int n) {
    if (n <= 0) return;
    const auto found = ingredients.find(id);
    if (found == ingredients.end()) return;
    // Asking for more than is held removes the entry without reporting the shortfall: 3 held minus
    // 5 leaves none. A caller that needs the full amount has to check ingredientCount first.
    if (found->second <= n) {
        ingredients.erase(found);
    } else {
        found->second -= n;
    }
}

// Counts ids, not distinct floors: three weapons with clavo 0, 3 and 3 give 2. Ids missing from
// the table are skipped, and an id listed twice counts twice.
int nailsTaken(const std::vector<std::string>& ids, const WeaponMap& weapons) {
    int nails = 0;
    for (const std::string& id : ids) {
        const auto found = weapons.find(id);
        if (found != weapons.end() && found->second.clavo > 0) ++nails;
    }
    return nails;
}

} // namespace velmor
