/*
 * Loads spells and the staffs that refer to them, both through readRecordSections into a local map
 * that replaces the caller's only after a load without errors. A spell's kind is found first,
 * because it decides which number keys its section is read with; the whole-number limits and the
 * element follow. Staffs are checked against a spell map passed in by the caller, so spells have
 * to be loaded before staffs.
 */
#include "content/Staffs.h"

#include "content/SectionFile.h"
#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

namespace velmor {

namespace {

// The member pointer names a field without naming an object, so one static table can serve every
// spell being read.
struct SpellKey {
    const char* key;
    float SpellDef::*member;
    float minimum;
};

// The number keys of each kind after "coste" and "recarga", in value order
// of SpellKind.
const std::vector<SpellKey>& kindKeys(SpellKind kind) {
    // Built on the first call and shared afterwards. Rows are found by position alone, so a new or
    // moved SpellKind needs its row in the same place here and its keyword in the same place in
    // kKinds.
    static const std::array<std::vector<SpellKey>, kKinds.size()> kKeys = {{
        {{"danio", &SpellDef::danio, 0.0f},
         {"velocidad", &SpellDef::velocidad, 1.0f},
         {"duracion", &SpellDef::duracion, 0.05f},
         {"empuje", &SpellDef::empuje, 0.0f}},
        {{"duracion", &SpellDef::duracion, 0.1f}, {"alto", &SpellDef::alto, 1.0f}},
        {{"danio", &SpellDef::danio, 0.0f},
         {"velocidad", &SpellDef::velocidad, 1.0f},
         {"duracion", &SpellDef::duracion, 0.05f},
         {"empuje", &SpellDef::empuje, 0.0f}},
        {{"danio", &SpellDef::danio, 0.0f},
         {"alcance", &SpellDef::alcance, 1.0f},
         {"saltos", &SpellDef::saltos, 0.0f},
         {"salto_alcance", &SpellDef::salto_alcance, 0.0f},
         {"agua_multiplica", &SpellDef::agua_multiplica, 0.0f}},
        {{"duracion", &SpellDef::duracion, 0.5f}, {"alcance", &SpellDef::alcance, 8.0f}},
        {{"danio", &SpellDef::danio, 0.0f},
         {"velocidad", &SpellDef::velocidad, 1.0f},
         {"duracion", &SpellDef::duracion, 0.1f},
         {"empuje", &SpellDef::empuje, 0.0f}},
        {{"danio", &SpellDef::danio, 0.0f},
         {"duracion", &SpellDef::duracion, 0.5f},
         {"alcance", &SpellDef::alcance, 16.0f}},
    }};
    // There is no bounds check; readSpell passes either the default kind or an index taken from
    // kKinds.
    return kKeys[static_cast<std::size_t>(kind)];
}

// The eight damage types a spell may be made of, in the order the error
// line lists them.
const std::vector<std::string>& elementWords() {
    static const std::vector<std::string> kElements = {"fuego",  "agua",  "tierra", "rayo",
                                                       "viento", "hielo", "vapor",  "acido"};
    return kElements;
}

// The spell numbers that become whole numbers when a spell is cast.
struct WholeKey {
    const char* key;
    float SpellDef::*member;
};
// The list covers all kinds at once. A nube section has no danio, alto or saltos, so those members
// keep their default 0 and pass the limit.
constexpr std::array<WholeKey, 4> kWholeKeys = {{
    {"coste", &SpellDef::coste},
    {"danio", &SpellDef::danio},
    {"alto", &SpellDef::alto},
    {"saltos", &SpellDef::saltos},
}};

// One spell section into out; false (with its lines) when it is dropped.
bool readSpell(const KeyValueSection& section, std::string_view displayName,
               const std::vector<std::string>& kindWords, SpellDef& out, std::vector<std::string>& errors) {
    // Filled locally and moved to out at the end, so out is not touched when the section is
    // refused.
    SpellDef spell;
    spell.id = section.name;
    // tipo is looked up ahead of the other fields because the number table below depends on it. A
    // missing or unmatched word leaves Bolt, so the table is then built with the keys of a
    // proyectil.
    if (const KeyValueEntry* entry = findEntry(section, "tipo")) {
        for (std::size_t i = 0; i < kKinds.size(); ++i)
            if (entry->value == kKinds[i]) spell.tipo = static_cast<SpellKind>(i);
    }
    std::vector<NumberField> numbers = {
        {"coste", &spell.coste, 0.0f, false},
        {"recarga", &spell.recarga, 0.0f, false},
    };
    // A nube ends up with four number rows: coste and recarga from above, then duracion from 0.5
    // and alcance from 8. The rows point into spell, which must not move before assignNumberFields
    // has written through them.
    for (const SpellKey& key : kindKeys(spell.tipo))
        numbers.push_back({key.key, &(spell.*key.member), key.minimum, false});

    std::string kindText, elementText;
    // The text fields go into the same call as the numbers, so one pass over the section knows
    // both sets of keys. kindText only receives the word for checking against kindWords; the kind
    // was already set above.
    const std::vector<TextField> texts = {
        {"tipo", &kindText, kindWords, false},
        {"elemento", &elementText, elementWords(), false},
        {"conjuro", &spell.conjuro, {}, false},
        {"descripcion", &spell.descripcion, {}, false},
    };
    if (!assignNumberFields(section, displayName, numbers, errors, texts)) return false;

    // Range-checked here, so rounding them when the spell is cast is always
    // defined and the wall and the lightning stay small.
    for (const WholeKey& whole : kWholeKeys) {
        // Stops at the first number above the limit, so a spell with both coste and danio too
        // large gets a line for coste only.
        if (!withinWholeRange(section, displayName, whole.key, spell.*whole.member, errors,
                              kMaxSpellWholeValue))
            return false;
    }
    // The element is converted only after assignNumberFields has accepted the section with
    // elementWords as the list of choices.
    parseDamageType(elementText, spell.elemento);
    out = std::move(spell);
    return true;
}

} // namespace

bool loadSpells(const std::filesystem::path& path, std::string_view displayName, SpellMap& out,
                std::vector<std::string>& errors) {
    // Owned strings are made once per load and passed to each readSpell call, because the text
    // fields take their choices as strings while kKinds holds views.
    const std::vector<std::string> kindWords(kKinds.begin(), kKinds.end());
    SpellMap local;
    if (!readRecordSections(path, displayName, "id_del_hechizo", local, errors,
                            [&](const KeyValueSection& section, SpellDef& spell) {
                                return readSpell(section, displayName, kindWords, spell, errors);
                            }))
        return false;
    out = std::move(local);
    return true;
}

bool loadStaffs(const std::filesystem::path& path, std::string_view displayName, const SpellMap& spells,
                StaffMap& out, std::vector<std::string>& errors) {
    StaffMap local;
    if (!readRecordSections(path, displayName, "id_del_baston", local, errors,
                            [&](const KeyValueSection& section, StaffDef& staff) {
                                staff.id = section.name;
                                const std::vector<TextField> texts = {
                                    {"hechizo_1", &staff.hechizo_1, {}, false},
                                    {"hechizo_2", &staff.hechizo_2, {}, false},
                                };
                                // A staff has no number keys, so the number table is empty and
                                // only the two spell names are read.
                                if (!assignNumberFields(section, displayName, {}, errors, texts))
                                    return false;
                                // Both names are checked before the staff is dropped, so two
                                // unknown spells give two lines in one run. The same spell may
                                // fill both places, as nothing compares the names with each other.
                                bool known = true;
                                for (const std::string* spell : {&staff.hechizo_1, &staff.hechizo_2}) {
                                    if (spells.find(*spell) != spells.end()) continue;
                                    // The line points at the section header, since the text fields
                                    // keep the names but not their positions.
                                    errors.push_back(formatError(displayName, section.line, 1,
                                                                 "[" + staff.id + "] da el hechizo '" +
                                                                     *spell +
                                                                     "', que no está en hechizos.cfg"));
                                    known = false;
                                }
                                return known;
                            }))
        return false;
    out = std::move(local);
    return true;
}

} // namespace velmor
