/*
 * Turns the sections of an enemy file into a map of EnemyType values, then answers damage and
 * scaling questions about them. loadEnemyTypes sends each named section to readEnemy, which picks
 * the rows to read from the behaviour word, lets assignNumberFields fill a local EnemyType through
 * pointers, and then converts the texts that need more parsing. References between types wait for
 * crossCheck, because a section may name one that comes later. Problems are appended to a shared
 * error list, and its growth decides whether the finished map reaches the caller.
 */
#include "content/EnemyType.h"

#include "content/SectionFile.h"
#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace velmor {

namespace {

// The member each behaviour number key fills; several keys share one member.
struct NumberMember {
    std::string_view key;
    float EnemyType::*member;
};

// Member pointers let one table serve whichever EnemyType is being filled. Keys that share a
// member, such as "curacion" and "chupa", write to the same place, so one behaviour should not
// list two of them. A new number key in a behaviour's list needs a row here.
constexpr NumberMember kNumberMembers[] = {
    {"velocidad", &EnemyType::velocidad},
    {"salto", &EnemyType::salto},
    {"espera", &EnemyType::espera},
    {"vision", &EnemyType::vision},
    {"curacion", &EnemyType::curacion},
    {"chupa", &EnemyType::curacion},
    {"curar_grupo", &EnemyType::curar_grupo},
    {"curar_cada", &EnemyType::curar_cada},
    {"estado_duracion", &EnemyType::estado_duracion},
    {"escupitajo", &EnemyType::shotSpeed},
    {"flecha_velocidad", &EnemyType::shotSpeed},
    {"onda_velocidad", &EnemyType::shotSpeed},
    {"lanzamiento", &EnemyType::shotSpeed},
    {"danio_escupitajo", &EnemyType::shotDamage},
    {"danio_flecha", &EnemyType::shotDamage},
    {"danio_hierro", &EnemyType::shotDamage},
    {"danio_garfio", &EnemyType::shotDamage},
    {"danio_hilo", &EnemyType::shotDamage},
    {"danio_tomo", &EnemyType::shotDamage},
    {"danio_campanada", &EnemyType::shotDamage},
    {"abierta", &EnemyType::abierta},
    {"esporas_cada", &EnemyType::esporas_cada},
    {"invocar_cada", &EnemyType::invocar_cada},
    {"invocar_max", &EnemyType::invocar_max},
    {"micelio_cada", &EnemyType::micelio_cada},
    {"huida", &EnemyType::huida},
    {"brillo", &EnemyType::brillo},
    {"pieza", &EnemyType::pieza},
    {"energia", &EnemyType::energia},
    {"expuesto", &EnemyType::expuesto},
    {"llama_expuesta", &EnemyType::expuesto},
    {"derribado", &EnemyType::expuesto},
    {"raspar", &EnemyType::raspar},
    {"alcance_garfio", &EnemyType::alcance_garfio},
    {"tiron", &EnemyType::tiron},
    {"barrido_cada", &EnemyType::barrido_cada},
    {"danio_cadena", &EnemyType::danio_cadena},
    {"subida", &EnemyType::subida},
    {"armadura", &EnemyType::armadura},
    {"carga", &EnemyType::carga},
    {"alcance", &EnemyType::alcance},
    {"preparacion", &EnemyType::preparacion},
    {"danio_golpe", &EnemyType::danio_golpe},
    {"pisoton_cada", &EnemyType::pisoton_cada},
    {"rocas", &EnemyType::rocas},
    {"danio_roca", &EnemyType::danio_roca},
};

// Keys whose value becomes a whole number when used: damages, experience,
// heals and counts.
constexpr std::string_view kWholeKeys[] = {
    "danio_contacto", "xp",           "curacion",     "chupa",      "curar_grupo",  "danio_escupitajo",
    "danio_flecha",   "danio_hierro", "danio_garfio", "danio_hilo", "danio_tomo",   "danio_campanada",
    "pieza",          "energia",      "danio_golpe",  "danio_roca", "danio_cadena", "rocas",
    "invocar_max",    "rearmes",      "armadura",
};

// The four statuses a cloud may carry.
const std::vector<std::string>& cloudStatusWords() {
    static const std::vector<std::string> kWords = {"veneno", "acido", "sueno", "ceguera"};
    return kWords;
}

// Built once from behaviorKeyword, in enumeration order, so the accepted words cannot drift from
// the keywords. The loop stops at kBehaviorCount: a behaviour added without raising that constant
// would be missing from the list.
const std::vector<std::string>& behaviorWords() {
    static const std::vector<std::string> kWords = [] {
        std::vector<std::string> words;
        for (int i = 0; i < kBehaviorCount; ++i)
            words.emplace_back(behaviorKeyword(static_cast<EnemyBehavior>(i)));
        return words;
    }();
    return kWords;
}

// The pointer aims into the given type and is good only while that object stays in place. A key
// without a row gives nullptr.
float* numberTarget(EnemyType& type, std::string_view key) {
    for (const NumberMember& row : kNumberMembers)
        if (row.key == key) return &(type.*row.member);
    return nullptr;
}

// The pieces between blanks; only the blank (code 32) separates, tabs stay
// inside words.
std::vector<std::string> words(std::string_view text) {
    // "  hongo  0.25 " gives "hongo" and "0.25": runs of blanks count as one separator and add no
    // empty pieces. An empty or all-blank text gives an empty list.
    std::vector<std::string> out;
    std::size_t at = 0;
    while (true) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string_view::npos) return out;
        // The last word has no blank after it, so find returns npos, the largest size; min turns
        // that into the end of the text.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        out.emplace_back(text.substr(at, end - at));
        at = end;
    }
}

// The longest leading decimal number of a word ("0.5kg" reads 0.5); a word
// that does not begin with one reads 0.
float leadingNumber(std::string_view word) {
    // Blanks and tabs before the number are skipped. A plus sign is not, so "+0.5" reads 0.
    std::size_t at = word.find_first_not_of(" \t");
    if (at == std::string_view::npos) return 0.0f;
    word.remove_prefix(at);
    // Tests the bound before the character, so the scans below can run up to the end of the word.
    // It captures word by reference and therefore sees it without the removed prefix.
    const auto isDigit = [&](std::size_t i) { return i < word.size() && word[i] >= '0' && word[i] <= '9'; };
    std::size_t end = 0;
    if (end < word.size() && word[end] == '-') ++end;
    // Counts digits on both sides of the point, so a lone "-", "." or "-." is told apart from a
    // number and reads 0.
    std::size_t digits = 0;
    while (isDigit(end)) ++end, ++digits;
    if (end < word.size() && word[end] == '.') {
        ++end;
        while (isDigit(end)) ++end, ++digits;
    }
    if (digits == 0) return 0.0f;
    // An exponent counts only when digits follow it.
    if (end < word.size() && (word[end] == 'e' || word[end] == 'E')) {
        // Looks ahead without moving end: "2e" and "2e+" keep end after the 2 and read as 2, while
        // "2e-1x" moves it past the 1 and reads as 0.2.
        std::size_t exponent = end + 1;
        if (exponent < word.size() && (word[exponent] == '+' || word[exponent] == '-')) ++exponent;
        if (isDigit(exponent)) {
            while (isDigit(exponent)) ++exponent;
            end = exponent;
        }
    }
    float value = 0.0f;
    // Only the measured prefix is handed over, and a prefix that parseNumber refuses also reads 0.
    return parseNumber(word.substr(0, end), value) ? value : 0.0f;
}

std::string sectionLine(std::string_view displayName, const std::string& id, const std::string& message) {
    return std::string(displayName) + ": [" + id + "] " + message;
}

// One enemy section into out; false (with its lines) when it is dropped.
bool readEnemy(const KeyValueSection& section, std::string_view displayName, EnemyType& out,
               std::vector<std::string>& errors) {
    const std::string& id = section.name;
    // Filled locally and moved to out at the very end, so a dropped section leaves out alone. The
    // rows below hold pointers into this object, so it must not be moved before assignNumberFields
    // has run.
    EnemyType type;
    // The key set follows the behaviour word; a bad or missing word falls
    // back to arrastrar and is reported by the text row below.
    if (const KeyValueEntry* entry = findEntry(section, "comportamiento"))
        parseBehavior(entry->value, type.comportamiento);

    // Raw texts that are parsed after the fields are assigned. Texts stored as they stand, such as
    // "crias" or "premio", go straight to their member instead.
    std::string behaviorText, fragmentText, cloudText, weakText, dropText, resistText;
    // Each row gives a key, the member it fills, its lowest value and whether it may be left out.
    // These apply to every behaviour.
    std::vector<NumberField> numbers = {
        {"vida", &type.vida, 1.0f, false},
        {"danio_contacto", &type.danio_contacto, 0.0f, false},
        {"caja_ancho", &type.caja_ancho, 1.0f, false},
        {"caja_alto", &type.caja_alto, 1.0f, false},
        {"retroceso", &type.retroceso, 0.0f, false},
        {"xp", &type.xp, 0.0f, false},
        {"luz", &type.luz, 0.0f, true},
    };
    std::vector<TextField> texts = {{"comportamiento", &behaviorText, behaviorWords(), false}};

    // Set when the behaviour already lists "estado_duracion", so that the cloud rows below do not
    // add the same key a second time.
    bool ownStatusDuration = false;
    for (const BehaviorKey& key : behaviorKeys(type.comportamiento)) {
        const std::string_view name = key.key;
        if (key.text) {
            // Text keys are told apart by name, and one that is none of the three named here lands
            // in fragmentText. A new text key needs its own branch, or its value would be split up
            // as fragments.
            std::string* target = name == "crias"     ? &type.crias
                                  : name == "invocar" ? &type.invocar
                                  : name == "borra"   ? &type.borra
                                                      : &fragmentText;
            texts.push_back({key.key, target, {}, false});
        } else {
            numbers.push_back({key.key, numberTarget(type, name), key.minimum, false});
            ownStatusDuration = ownStatusDuration || name == "estado_duracion";
        }
    }
    // Cloud makers must have the cloud keys. Another behaviour opts in by writing "nube", and from
    // then on the radius and duration are required of it too.
    if (isCloudMakerBehavior(type.comportamiento) || findEntry(section, "nube")) {
        texts.push_back({"nube", &cloudText, cloudStatusWords(), false});
        numbers.push_back({"nube_radio", &type.nube_radio, 2.0f, false});
        numbers.push_back({"nube_duracion", &type.nube_duracion, 0.1f, false});
        if (!ownStatusDuration) numbers.push_back({"estado_duracion", &type.estado_duracion, 0.0f, false});
        type.hasCloud = true;
    }
    texts.push_back({"debilidad", &weakText, {}, true});
    texts.push_back({"suelta", &dropText, {}, true});
    texts.push_back({"premio", &type.premio, {}, true});
    numbers.push_back({"rearmar", &type.rearmar, 0.0f, true});
    numbers.push_back({"rearmes", &type.rearmes, 1.0f, true});
    texts.push_back({"resistencia", &resistText, {}, true});
    if (findEntry(section, "jefe")) texts.push_back({"jefe", &type.jefe, {}, true});
    if (findEntry(section, "nombre_jefe")) texts.push_back({"nombre_jefe", &type.nombre_jefe, {}, true});

    // The rows are complete only here, since the behaviour, the cloud and the boss keys each add
    // some. The parsing below relies on the texts this call fills.
    if (!assignNumberFields(section, displayName, numbers, errors, texts)) return false;

    // Range-checked while still floats, so rounding them later is defined.
    for (const KeyValueEntry& entry : section.entries) {
        // Goes through the entries as written rather than the members, so the error line can point
        // at the offending entry. With the limit at 10000, "xp = 10000" passes and "xp = 10001"
        // drops the section.
        if (std::find(std::begin(kWholeKeys), std::end(kWholeKeys), entry.key) == std::end(kWholeKeys))
            continue;
        float value = 0.0f;
        if (parseNumber(entry.value, value) && value <= kMaxEnemyWholeValue) continue;
        errors.push_back(badValueLine(displayName, entry, id));
        return false;
    }

    type.fragmentos = words(fragmentText);

    if (!dropText.empty()) {
        const std::vector<std::string> drop = words(dropText);
        // Exactly two pieces are needed: "hongo 0.25" gives 0.25, while "hongo" alone or a third
        // word gives 0, which the range test refuses. Zero thus stands for both a malformed line
        // and a useless chance.
        const float chance = drop.size() == 2 ? leadingNumber(drop[1]) : 0.0f;
        if (!(chance > 0.0f && chance <= 1.0f)) {
            errors.push_back(sectionLine(displayName, id, "suelta = <ingrediente> <probabilidad de 0 a 1>"));
            return false;
        }
        type.dropIngredient = drop[0];
        type.dropChance = chance;
    }

    std::string problem;
    // The two lists share one problem text, and || stops at the first failure, so a section with
    // two bad lists reports the weakness first.
    if (!parseDamageTypes(weakText, type.debilidad, problem) ||
        !parseDamageTypes(resistText, type.resistencia, problem)) {
        errors.push_back(sectionLine(displayName, id, problem));
        return false;
    }
    // The "nube" row was given cloudStatusWords as its accepted words, so the result of
    // parseStatus is not consulted here.
    if (type.hasCloud) parseStatus(cloudText, type.nube);

    out = std::move(type);
    return true;
}

// Checks the links between types and only appends lines, without changing a type. A section that
// readEnemy dropped is absent from the map, so types that name it are reported as well. Each pass
// follows the order of the ids, which keeps the lines grouped by kind of problem.
void crossCheck(const EnemyTypeMap& types, std::string_view displayName, std::vector<std::string>& errors) {
    const auto find = [&](const std::string& id) -> const EnemyType* {
        const auto found = types.find(id);
        return found == types.end() ? nullptr : &found->second;
    };
    for (const auto& [id, type] : types) {
        if (type.comportamiento != EnemyBehavior::Splitter) continue;
        // The young may not split in turn, which rules out endless chains; a type that names
        // itself as its young fails the same test.
        const EnemyType* young = find(type.crias);
        if (!young) {
            errors.push_back(
                sectionLine(displayName, id, "se divide en '" + type.crias + "', que no tiene sección"));
        } else if (young->comportamiento == EnemyBehavior::Splitter) {
            errors.push_back(
                sectionLine(displayName, id, "no puede dividirse en otro enemigo que también se divide"));
        }
    }
    for (const auto& [id, type] : types) {
        if (isSummonerBehavior(type.comportamiento) && !find(type.invocar))
            errors.push_back(
                sectionLine(displayName, id, "invoca '" + type.invocar + "', que no tiene sección"));
    }
    for (const auto& [id, type] : types) {
        if (type.comportamiento == EnemyBehavior::Amalgam && type.fragmentos.empty())
            errors.push_back(sectionLine(displayName, id, "necesita al menos un fragmento"));
        // Runs for every type, but the list is empty unless the behaviour reads "fragmentos". The
        // tests go from missing, to another amalgam, to a different boss, and each fragment gets
        // at most one line.
        for (const std::string& fragment : type.fragmentos) {
            const EnemyType* piece = find(fragment);
            if (!piece) {
                errors.push_back(
                    sectionLine(displayName, id, "se parte en '" + fragment + "', que no tiene sección"));
            } else if (piece->comportamiento == EnemyBehavior::Amalgam) {
                errors.push_back(sectionLine(displayName, id, "no puede partirse en otra amalgama"));
            } else if (piece->jefe != type.jefe) {
                errors.push_back(std::string(displayName) + ": el fragmento [" + fragment +
                                 "] tiene que ser del mismo jefe que [" + id + "]");
            }
        }
        if (!type.jefe.empty()) {
            // The named section must exist and carry 'nombre_jefe'; a boss that names itself
            // passes.
            const EnemyType* boss = find(type.jefe);
            if (!boss || boss->nombre_jefe.empty())
                errors.push_back(
                    sectionLine(displayName, id,
                                "es del jefe '" + type.jefe +
                                    "', pero no hay una sección con ese nombre y 'nombre_jefe'"));
        }
        // Makes a boss a member of its own fight. Code that tests only jefe, as scaledForDanger
        // does, therefore covers the boss along with its helpers.
        if (!type.nombre_jefe.empty() && type.jefe != id)
            errors.push_back(
                sectionLine(displayName, id, "tiene 'nombre_jefe': necesita también 'jefe = " + id + "'"));
    }
}

} // namespace

float EnemyType::damageFactor(DamageType type, float weak, float resist) const {
    if (std::find(debilidad.begin(), debilidad.end(), type) != debilidad.end()) return weak;
    if (std::find(resistencia.begin(), resistencia.end(), type) != resistencia.end()) return resist;
    return 1.0f;
}

bool loadEnemyTypes(const std::filesystem::path& path, std::string_view displayName, EnemyTypeMap& out,
                    std::vector<std::string>& errors) {
    std::vector<KeyValueSection> sections;
    if (!readKeyValueFile(path, displayName, sections, errors)) return false;

    // The list may already hold lines from other files, so success is judged by growth and not by
    // emptiness.
    const std::size_t errorsBefore = errors.size();
    EnemyTypeMap local;
    for (const KeyValueSection& section : sections) {
        // Entries written before the first section header end up under an empty name. Only the
        // first of them is reported, and an empty nameless section is passed over.
        if (section.name.empty()) {
            if (!section.entries.empty()) {
                const KeyValueEntry& first = section.entries.front();
                errors.push_back(formatError(displayName, first.line, first.column,
                                             "cada clave va dentro de una sección '[sprite_del_enemigo]'"));
            }
            continue;
        }
        EnemyType type;
        // A bad section is skipped and the rest are still read, so one run can report problems
        // from several sections.
        if (!readEnemy(section, displayName, type, errors)) continue;
        // try_emplace keeps the type already stored if the same name comes again.
        local.try_emplace(section.name, std::move(type));
    }
    crossCheck(local, displayName, errors);
    if (errors.size() != errorsBefore) return false;
    out = std::move(local);
    return true;
}

// With a factor of 1.5, vida 40 becomes 60 and danio_contacto 7 becomes 10.5; the fraction is kept
// here. The other damages, such as shotDamage and danio_golpe, stay as read.
EnemyType scaledForDanger(const EnemyType& type, float factor) {
    EnemyType copy = type;
    if (isBossBehavior(type.comportamiento) || !type.jefe.empty() || factor == 1.0f) return copy;
    copy.vida *= factor;
    copy.danio_contacto *= factor;
    copy.xp *= factor;
    return copy;
}

} // namespace velmor
