/*
 * Checks the loader that turns the sections of an enemy file into EnemyType records, together with
 * the behaviour tables and the danger scaling. Small helpers build section texts from ordered key
 * lists, so the line and column of each expected error can be computed. A table lists the keys and
 * minimums of every behaviour; probeOf turns a row into a valid section, which the tests then
 * spoil one key at a time. Further tests cover the common keys, clouds, drops and references
 * between sections. A refused file must leave the seeded 'viejo' as the only type.
 */
#include "content/EnemyType.h"

#include "support/TestSupport.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;
using Keys = std::vector<std::pair<std::string, std::string>>;

// Name the loader prints in front of errors; the text itself is read from the file written by
// load.
const std::string kFile = "data/enemigos.cfg";

// Outcome of one load: after a success types holds the file's sections, after a failure still the
// seeded 'viejo'.
struct EnemyLoad {
    bool ok = false;
    EnemyTypeMap types;
    Lines errors;
};

EnemyLoad load(const std::string& text) {
    EnemyLoad result;
    result.types["viejo"] = EnemyType{}; // must survive a failed load
    const auto path = test::writeFile("enemigos.cfg", text);
    result.ok = loadEnemyTypes(path, kFile, result.types, result.errors);
    return result;
}

// Writes the header and then one key per line in the order given, so key number i, from 0, sits i
// + 1 lines below the header. Nothing is checked: a key listed twice is written twice.
std::string section(const std::string& id, const Keys& keys) {
    std::string text = "[" + id + "]\n";
    for (const auto& [key, value] : keys) text += key + " = " + value + "\n";
    return text;
}

Keys common(const std::string& behavior) {
    return {{"comportamiento", behavior},
            {"vida", "10"},
            {"danio_contacto", "2"},
            {"caja_ancho", "12"},
            {"caja_alto", "14"},
            {"retroceso", "1"},
            {"xp", "4"}};
}

// Appends and never replaces: a key present on both sides ends up in the section twice, which the
// loader refuses as repeated. Use baba() to change a value.
Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A plain crawler that the other types can name.
const std::string kBaba = section("baba", common("arrastrar") + Keys{{"velocidad", "20"}});
constexpr int kBabaLines = 9;

// Expected text of an error that has a position; line and column both count from 1.
std::string at(int line, int column, const std::string& message) {
    return kFile + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

// Expected text of an error without a position, as given by the checks on list contents, drops and
// references between sections.
std::string whole(const std::string& message) {
    return kFile + ": " + message;
}

// ---------------------------------------------------------------- key sets

struct KeySpec {
    // Key name as written in the file; its length also gives the column of its value.
    std::string key;
    std::string minimum; // as the error line prints it
    // For a text key, minimum holds the literal "(text)" and must not be read as a number.
    bool text = false;
};

// "velocidad 0, crias (text)" -> its keys.
std::vector<KeySpec> parseKeySet(const std::string& spec) {
    // Works on text such as "velocidad 0, crias (text)": the first item ends at 11, so the next
    // starts at 13, after the comma and blank.
    std::vector<KeySpec> keys;
    std::size_t at = 0;
    while (at < spec.size()) {
        std::size_t end = spec.find(", ", at);
        // The last item has no separator after it and runs to the end; adding 2 then puts at past
        // the size, which ends the loop.
        if (end == std::string::npos) end = spec.size();
        const std::string item = spec.substr(at, end - at);
        // Every item needs a blank between key and value. Without one, find gives npos, npos + 1
        // wraps to 0, and the whole item becomes both key and value.
        const std::size_t blank = item.find(' ');
        const std::string value = item.substr(blank + 1);
        keys.push_back({item.substr(0, blank), value, value == "(text)"});
        at = end + 2;
    }
    return keys;
}

// One row of kKeySets. The minimum is kept as text because it is copied into the expected error,
// so 0.05 must be written just as the loader prints it.
struct BehaviorSpec {
    const char* keyword;
    const char* keys;
};

// Every behaviour in value order with the keys its sections hold.
const std::vector<BehaviorSpec> kKeySets = {
    {"arrastrar", "velocidad 0"},
    {"saltar", "velocidad 0, salto 0, espera 0, vision 0"},
    {"dividir", "velocidad 0, crias (text)"},
    {"drenar", "velocidad 0, curacion 0"},
    {"murcielago", "velocidad 1, espera 0, vision 0"},
    {"trol", "velocidad 0, carga 0, vision 0, alcance 1, preparacion 0.05, danio_golpe 0, pisoton_cada 0.5, "
             "rocas 0, danio_roca 0"},
    {"amalgama", "velocidad 0, salto 1, espera 0.1, vision 1, preparacion 0.05, danio_golpe 0, alcance 0, "
                 "fragmentos (text)"},
    {"sanador", "velocidad 0, curacion 0, curar_grupo 0, curar_cada 0.5"},
    {"esporero", "vision 1, espera 0.2"},
    {"sapo", "vision 1, espera 0.2, escupitajo 1, danio_escupitajo 0, estado_duracion 0"},
    {"zombi", "velocidad 0, vision 1"},
    {"reina", "vision 1, espera 0.2, abierta 0.2, esporas_cada 0.5, invocar_cada 0.5, invocar_max 0, "
              "micelio_cada 0.1, invocar (text)"},
    {"esqueleto", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0"},
    {"arquero", "velocidad 0, vision 1, espera 0.2, huida 0, flecha_velocidad 1, danio_flecha 0"},
    {"escudero", "velocidad 0, vision 1"},
    {"fatuo", "velocidad 1, vision 1, espera 0.2, brillo 0.2"},
    {"mimico", "velocidad 0, salto 0, espera 0.1, vision 1"},
    {"coloso", "velocidad 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0, onda_velocidad 1, pieza "
               "1, energia 0, llama_expuesta 1, invocar (text)"},
    {"huesos", "velocidad 0"},
    {"herrero", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0, espera 0.2, "
                "lanzamiento 1, danio_hierro 0"},
    {"acorazado", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0, armadura 1"},
    {"polilla", "velocidad 1, vision 1, espera 0.3"},
    {"armero", "velocidad 0, danio_golpe 0, lanzamiento 1, danio_hierro 0, pieza 1, invocar (text)"},
    {"ahogado", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0"},
    {"sanguijuela", "velocidad 1, vision 1, espera 0.2, chupa 0"},
    {"anguila", "vision 1"},
    {"barquero", "velocidad 1, danio_golpe 0, lanzamiento 1, danio_garfio 0, derribado 1"},
    {"arana", "vision 1, espera 0.3, lanzamiento 1, danio_hilo 0, estado_duracion 0"},
    {"huevo", "vision 1, invocar_max 1, invocar (text)"},
    {"gusano", "velocidad 0, vision 1, danio_golpe 0"},
    {"escarabajo", "velocidad 0, carga 1, vision 1"},
    {"tejedora", "velocidad 1, lanzamiento 1, danio_hilo 0, estado_duracion 0, invocar_max 1, derribado 1, "
                 "invocar (text)"},
    {"escriba", "vision 1, espera 0.5"},
    {"farolero", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0"},
    {"archivero", "velocidad 1, espera 0.3, lanzamiento 1, danio_tomo 0, raspar 1, borra (text)"},
    {"lancero", "velocidad 0, carga 1, vision 1"},
    {"ballestero", "velocidad 0, vision 1, espera 0.2, huida 0, flecha_velocidad 1, danio_flecha 0"},
    {"portaestandarte", "velocidad 0, vision 1"},
    {"tamborilero", "velocidad 0, vision 1"},
    {"general", "velocidad 1, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0, espera 0.5, "
                "invocar_max 1, invocar (text)"},
    {"golem", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0, onda_velocidad 1"},
    {"enredadera", "vision 1, espera 0.3, chupa 0"},
    {"raiz_ojos", "vision 1, espera 0.2, escupitajo 1, danio_escupitajo 0"},
    {"devorador", "velocidad 0, salto 0, espera 0, vision 0, energia 0"},
    {"vena", "curacion 0"},
    {"golem_ancestral", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0, "
                        "onda_velocidad 1, invocar_max 1, expuesto 1, invocar (text)"},
    {"carcelero", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0, lanzamiento "
                  "1, danio_garfio 0, alcance_garfio 16, tiron 0, espera 0.3"},
    {"preso", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0"},
    {"hinchado", "velocidad 0, vision 1, preparacion 0.05"},
    {"carceleros",
     "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0, lanzamiento 1, "
     "danio_garfio 0, alcance_garfio 16, tiron 0, espera 0.3, barrido_cada 1, danio_cadena 0"},
    {"vigia", "velocidad 0, vision 1, preparacion 0.05, espera 0.5"},
    {"campanero", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0, "
                  "danio_campanada 0, onda_velocidad 1, espera 1, invocar_max 0, invocar (text)"},
    {"primero", "velocidad 0, carga 0, vision 1, alcance 1, preparacion 0.05, danio_golpe 0, invocar_max 0, "
                "invocar (text)"},
    {"corazon", "velocidad 1, vision 1, espera 0.5, danio_golpe 0, energia 0, estado_duracion 0, expuesto 1, "
                "subida 1, invocar_max 0, invocar (text)"},
};

// Does not ask isCloudMakerBehavior, so a new cloud maker must be added here as well or the
// hasCloud check fails.
bool isCloudMaker(const std::string& keyword) {
    return keyword == "esporero" || keyword == "reina" || keyword == "hinchado";
}

// A text value that passes the cross-checks.
std::string textValue(const std::string& key) {
    // crias, invocar and fragmentos must name a section of the same file, so texts that use this
    // value have to include kBaba. borra is different: 'nota_raspada' is accepted although no
    // section has that name.
    return key == "borra" ? "nota_raspada" : "baba";
}

// Gives a number just under the minimum as the file would spell it: 1 becomes 0.99, 0 becomes
// -0.01 and 0.05 becomes 0.04. The %g format drops trailing zeros.
std::string below(const std::string& minimum) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::stod(minimum) - 0.01);
    return text;
}

// A section's own keys for one behaviour, each at its minimum, and the cloud
// keys a cloud maker must hold besides.
struct Probe {
    // Same order and length as own, so one index serves both: specs[i] describes the key in
    // own[i].
    std::vector<KeySpec> specs;
    Keys own;
    // Stays empty for behaviours that may live without a cloud.
    Keys cloud;
};

Probe probeOf(const std::string& keyword) {
    Probe probe;
    // The comparison is by characters, as keyword is a std::string. A keyword that is not in the
    // table leaves specs empty, and the section then lacks its own keys.
    for (const BehaviorSpec& set : kKeySets)
        if (set.keyword == keyword) probe.specs = parseKeySet(set.keys);
    // Notes whether the behaviour lists estado_duracion itself. Written a second time as a cloud
    // key, it would be refused as repeated.
    bool ownStatus = false;
    for (const KeySpec& spec : probe.specs) {
        probe.own.push_back({spec.key, spec.text ? textValue(spec.key) : spec.minimum});
        ownStatus = ownStatus || spec.key == "estado_duracion";
    }
    if (isCloudMaker(keyword)) {
        // Radius 2, duration 0.1 and status time 0 are all accepted values, so the cloud adds no
        // error of its own. None of the three present cloud makers lists estado_duracion, so each
        // gets four cloud keys.
        probe.cloud = {{"nube", "veneno"}, {"nube_radio", "2"}, {"nube_duracion", "0.1"}};
        if (!ownStatus) probe.cloud.push_back({"estado_duracion", "0"});
    }
    return probe;
}

// For each behaviour: a section with exactly its keys, each at its minimum,
// loads; each key missing, each number below its minimum and a key of
// another behaviour are refused with their lines.
TEST(EnemyTypes, EveryBehaviorHoldsExactlyItsKeys) {
    // Catches a behaviour added to the enum without a row in the table, before the index is used
    // as the enum value.
    ASSERT_EQ(kKeySets.size(), static_cast<std::size_t>(kBehaviorCount));
    for (std::size_t b = 0; b < kKeySets.size(); ++b) {
        const std::string keyword = kKeySets[b].keyword;
        SCOPED_TRACE(keyword);
        EXPECT_EQ(behaviorKeyword(static_cast<EnemyBehavior>(b)), keyword);

        // A copy for this round of the loop; the steps below change further copies of own, so each
        // starts from the valid section.
        const auto [specs, own, cloud] = probeOf(keyword);
        const Keys base = common(keyword);
        const int header = kBabaLines + 1;
        const int firstOwnLine = header + 1 + static_cast<int>(base.size());

        // At the minima.
        {
            // kBaba goes first so that crias, invocar and fragmentos find the section they name.
            const EnemyLoad r = load(kBaba + section("probe", base + own + cloud));
            ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
            const EnemyType& t = r.types.at("probe");
            EXPECT_EQ(t.comportamiento, static_cast<EnemyBehavior>(b));
            EXPECT_EQ(t.hasCloud, isCloudMaker(keyword));
        }
        // Each key missing.
        for (std::size_t i = 0; i < own.size(); ++i) {
            Keys without = own;
            without.erase(without.begin() + static_cast<long>(i));
            const EnemyLoad r = load(kBaba + section("probe", base + without + cloud));
            EXPECT_FALSE(r.ok) << own[i].first;
            EXPECT_EQ(r.errors, Lines{at(header, 1, "falta la clave '" + own[i].first + "' en [probe]")});
        }
        // Each number just below its minimum.
        for (std::size_t i = 0; i < specs.size(); ++i) {
            // A text has no minimum to go below.
            if (specs[i].text) continue;
            Keys low = own;
            low[i].second = below(specs[i].minimum);
            const EnemyLoad r = load(kBaba + section("probe", base + low + cloud));
            // The column is the key length plus 4, past " = ": for velocidad, 9 + 4 = 13.
            // Comparing the whole list also proves that one low value causes no second error.
            EXPECT_EQ(r.errors,
                      Lines{at(firstOwnLine + static_cast<int>(i), static_cast<int>(specs[i].key.size()) + 4,
                               "'" + specs[i].key + "' no puede ser menor que " + specs[i].minimum +
                                   " en [probe]")});
        }
        // A key of another behaviour.
        const std::string foreign =
            keyword == "saltar" || keyword == "amalgama" || keyword == "mimico" || keyword == "devorador"
                ? "crias"
                : "salto";
        // 'salto' is foreign to most behaviours; the four that hold it, saltar, amalgama, mimico
        // and devorador, get 'crias' instead, which none of them has.
        const Keys extra = {{foreign, "1"}};
        const EnemyLoad r = load(kBaba + section("probe", base + own + cloud + extra));
        const int foreignLine = firstOwnLine + static_cast<int>(own.size() + cloud.size());
        EXPECT_EQ(r.errors, Lines{at(foreignLine, 1, "clave desconocida '" + foreign + "' en [probe]")});
    }
}

// One data file per behaviour key: a section of a behaviour that holds the
// key, the key set apart from its minimum, and the member that behaviour's
// hooks (or the room, for it) read. Several keys fill one member.
struct NumberKeyCase {
    // Must be a behaviour whose row in kKeySets holds the key, or probeWith reports a failure.
    const char* behavior;
    const char* key;
    // Pointer to the member that must receive the value. Counts such as invocar_max and rocas are
    // floats too, so one pointer type covers the whole table.
    float EnemyType::*read;
};

// A new key name in kKeySets needs an entry here or in textCases, because the test ends by
// requiring each listed key to be covered. One entry per name is enough, even if many behaviours
// share it; curacion and chupa, or the damage keys of different shots, still need their own.
const NumberKeyCase kNumberKeyCases[] = {
    {"arrastrar", "velocidad", &EnemyType::velocidad},
    {"saltar", "salto", &EnemyType::salto},
    {"saltar", "espera", &EnemyType::espera},
    {"saltar", "vision", &EnemyType::vision},
    {"vena", "curacion", &EnemyType::curacion},     // what a vein heals its neighbours by
    {"sanguijuela", "chupa", &EnemyType::curacion}, // what a leech drains
    {"enredadera", "chupa", &EnemyType::curacion},  // what a strangler drains
    {"sanador", "curar_grupo", &EnemyType::curar_grupo},
    {"sanador", "curar_cada", &EnemyType::curar_cada},
    {"sapo", "estado_duracion", &EnemyType::estado_duracion},
    {"sapo", "escupitajo", &EnemyType::shotSpeed}, // the toad's spit
    {"arquero", "flecha_velocidad", &EnemyType::shotSpeed},
    {"golem", "onda_velocidad", &EnemyType::shotSpeed}, // the golem's shock wave
    {"herrero", "lanzamiento", &EnemyType::shotSpeed},  // the smith's thrown iron
    {"sapo", "danio_escupitajo", &EnemyType::shotDamage},
    {"arquero", "danio_flecha", &EnemyType::shotDamage},
    {"herrero", "danio_hierro", &EnemyType::shotDamage},
    {"carcelero", "danio_garfio", &EnemyType::shotDamage},
    {"arana", "danio_hilo", &EnemyType::shotDamage},
    {"archivero", "danio_tomo", &EnemyType::shotDamage},
    {"campanero", "danio_campanada", &EnemyType::shotDamage}, // the great bell's toll
    {"reina", "abierta", &EnemyType::abierta},
    {"reina", "esporas_cada", &EnemyType::esporas_cada},
    {"reina", "invocar_cada", &EnemyType::invocar_cada},
    {"reina", "invocar_max", &EnemyType::invocar_max},
    {"reina", "micelio_cada", &EnemyType::micelio_cada},
    {"arquero", "huida", &EnemyType::huida},
    {"fatuo", "brillo", &EnemyType::brillo},
    {"coloso", "pieza", &EnemyType::pieza},
    {"coloso", "energia", &EnemyType::energia},
    {"golem_ancestral", "expuesto", &EnemyType::expuesto}, // damage factor on the bare core
    {"coloso", "llama_expuesta", &EnemyType::expuesto},    // on the bare flame
    {"barquero", "derribado", &EnemyType::expuesto},       // on the knocked-down ferryman
    {"archivero", "raspar", &EnemyType::raspar},
    {"carcelero", "alcance_garfio", &EnemyType::alcance_garfio},
    {"carcelero", "tiron", &EnemyType::tiron},
    {"carceleros", "barrido_cada", &EnemyType::barrido_cada},
    {"carceleros", "danio_cadena", &EnemyType::danio_cadena},
    {"corazon", "subida", &EnemyType::subida},
    {"acorazado", "armadura", &EnemyType::armadura},
    {"esqueleto", "carga", &EnemyType::carga},
    {"esqueleto", "alcance", &EnemyType::alcance},
    {"esqueleto", "preparacion", &EnemyType::preparacion},
    {"esqueleto", "danio_golpe", &EnemyType::danio_golpe},
    {"trol", "pisoton_cada", &EnemyType::pisoton_cada},
    {"trol", "rocas", &EnemyType::rocas},
    {"trol", "danio_roca", &EnemyType::danio_roca},
};

// The section of a behaviour with one of its keys at another value.
std::string probeWith(const std::string& behavior, const std::string& key, const std::string& value) {
    // Starts from the valid section, so the changed key is the only difference between this text
    // and one that loads.
    auto [specs, own, cloud] = probeOf(behavior);
    bool found = false;
    // Taken by reference so that the new value reaches own, from which the section is built below.
    for (auto& [name, text] : own) {
        if (name != key) continue;
        text = value;
        found = true;
    }
    // Does not stop the test: the unchanged section is still returned, and a wrong table row is
    // named in the output.
    EXPECT_TRUE(found) << behavior << " holds no '" << key << "'";
    return section("probe", common(behavior) + own + cloud);
}

// Each section is loaded with one key changed and the others at their minimum. A value that ended
// up in the wrong member shows, since nothing else in the section equals it.
TEST(EnemyTypes, EachBehaviorKeyFillsTheMemberItsBehaviorReads) {
    std::set<std::string> covered;
    for (const NumberKeyCase& c : kNumberKeyCases) {
        SCOPED_TRACE(std::string(c.behavior) + " " + c.key);
        // 37.5 has an exact float value, so it can be compared with EXPECT_EQ. It is above the
        // highest minimum in the table, 16, and its fraction shows that the loader does not cut
        // counts to whole numbers.
        const EnemyLoad r = load(kBaba + probeWith(c.behavior, c.key, "37.5"));
        ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
        EXPECT_EQ(r.types.at("probe").*c.read, 37.5f);
        covered.insert(c.key);
    }

    // Text members are strings or a list, so each case brings its own check instead of a member
    // pointer. The extra blanks around the fragment names must vanish, while the repeated name
    // counts twice.
    const struct {
        const char* behavior;
        const char* key;
        const char* value;
        std::function<bool(const EnemyType&)> holds;
    } textCases[] = {
        {"dividir", "crias", "baba", [](const EnemyType& t) { return t.crias == "baba"; }},
        {"huevo", "invocar", "baba", [](const EnemyType& t) { return t.invocar == "baba"; }},
        {"archivero", "borra", "nota_raspada", [](const EnemyType& t) { return t.borra == "nota_raspada"; }},
        {"amalgama", "fragmentos", " baba  baba",
         [](const EnemyType& t) {
             return t.fragmentos == Lines{"baba", "baba"};
         }},
    };
    for (const auto& c : textCases) {
        SCOPED_TRACE(std::string(c.behavior) + " " + c.key);
        const EnemyLoad r = load(kBaba + probeWith(c.behavior, c.key, c.value));
        ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
        EXPECT_TRUE(c.holds(r.types.at("probe")));
        covered.insert(c.key);
    }

    // No key of any behaviour goes without its case.
    for (const BehaviorSpec& set : kKeySets)
        for (const KeySpec& spec : parseKeySet(set.keys))
            EXPECT_EQ(covered.count(spec.key), 1u) << spec.key << " of " << set.keyword;
}

// ------------------------------------------------------------- common keys

TEST(EnemyTypes, SmallestSectionLoadsWithTheDefaults) {
    // The leading comment line must be skipped. kBaba holds just the required keys, so everything
    // else read below is a default.
    const EnemyLoad r = load("# enemigos\n" + kBaba);
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.types.size(), 1u); // replaced whole
    const EnemyType& t = r.types.at("baba");
    EXPECT_EQ(t.comportamiento, EnemyBehavior::Crawler);
    EXPECT_EQ(t.vida, 10.0f);
    EXPECT_EQ(t.danio_contacto, 2.0f);
    EXPECT_EQ(t.caja_ancho, 12.0f);
    EXPECT_EQ(t.caja_alto, 14.0f);
    EXPECT_EQ(t.retroceso, 1.0f);
    EXPECT_EQ(t.xp, 4.0f);
    EXPECT_EQ(t.velocidad, 20.0f);
    EXPECT_EQ(t.luz, 0.0f);
    EXPECT_EQ(t.rearmar, 0.0f);
    // Counts and factors default to 1, unlike luz and rearmar, which default to 0.
    EXPECT_EQ(t.rearmes, 1.0f);
    EXPECT_EQ(t.expuesto, 1.0f);
    EXPECT_FALSE(t.hasCloud);
    EXPECT_TRUE(t.debilidad.empty());
    EXPECT_TRUE(t.resistencia.empty());
    EXPECT_TRUE(t.dropIngredient.empty());
    EXPECT_TRUE(t.jefe.empty());
}

// The optional keys are not tied to the behaviour's key set. Here they are added to a zombie, and
// the type lists must keep the order in which they were written.
TEST(EnemyTypes, OptionalCommonKeysAreRead) {
    const EnemyLoad r = load(kBaba + section("probe", common("zombi") + Keys{{"velocidad", "5"},
                                                                             {"vision", "40"},
                                                                             {"luz", "24"},
                                                                             {"rearmar", "2"},
                                                                             {"rearmes", "3"},
                                                                             {"premio", "pocion_roja"},
                                                                             {"debilidad", "fuego  hielo"},
                                                                             {"resistencia", "corte"}}));
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    const EnemyType& t = r.types.at("probe");
    EXPECT_EQ(t.comportamiento, EnemyBehavior::Zombie);
    EXPECT_EQ(t.luz, 24.0f);
    EXPECT_EQ(t.rearmar, 2.0f);
    EXPECT_EQ(t.rearmes, 3.0f);
    EXPECT_EQ(t.premio, "pocion_roja");
    EXPECT_EQ(t.debilidad, (std::vector<DamageType>{DamageType::Fire, DamageType::Ice}));
    EXPECT_EQ(t.resistencia, std::vector<DamageType>{DamageType::Slash});

    // The second argument is the factor returned for a weakness, the third the one for a
    // resistance; a type in neither list gives 1. Fire is a weakness here, hence 2, and slash a
    // resistance, hence 0.5.
    EXPECT_EQ(t.damageFactor(DamageType::Fire, 2.0f, 0.5f), 2.0f);
    EXPECT_EQ(t.damageFactor(DamageType::Slash, 2.0f, 0.5f), 0.5f);
    EXPECT_EQ(t.damageFactor(DamageType::Lightning, 2.0f, 0.5f), 1.0f);
    // Changed on a copy because t refers to the record inside the loaded map. Fire is now in both
    // lists.
    EnemyType both = t;
    both.resistencia.push_back(DamageType::Fire);
    EXPECT_EQ(both.damageFactor(DamageType::Fire, 2.0f, 0.5f), 2.0f); // weakness wins
}

// A text that must be refused, with its complete error list in the order the loader reports it.
struct ErrorCase {
    const char* label;
    std::string text;
    Lines errors;
};

// Compares whole lists, so an extra, absent or reordered error fails as well. The helper must
// return void because ASSERT_EQ leaves it on failure; the cases after that one are then not run.
void expectErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        const EnemyLoad r = load(c.text);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.errors, c.errors) << c.label;
        ASSERT_EQ(r.types.size(), 1u) << c.label;
        EXPECT_EQ(r.types.count("viejo"), 1u) << c.label;
    }
}

Keys baba(const Keys& changes) {
    Keys keys = common("arrastrar") + Keys{{"velocidad", "20"}};
    for (const auto& [key, value] : changes) {
        bool replaced = false;
        for (auto& entry : keys) {
            if (entry.first == key) {
                entry.second = value;
                replaced = true;
            }
        }
        if (!replaced) keys.push_back({key, value});
    }
    return keys;
}

// Later keys move up one line when an earlier one is removed. A key that is not in the list
// changes nothing.
Keys without(Keys keys, const std::string& key) {
    std::erase_if(keys, [&](const auto& entry) { return entry.first == key; });
    return keys;
}

// Builds the list that the loader prints after an unknown behaviour: keywords in value order, with
// a comma and blank between them. It is taken from behaviorKeyword, so a new behaviour needs no
// change here.
std::string allKeywords() {
    std::string list;
    for (int i = 0; i < kBehaviorCount; ++i) {
        if (i) list += ", ";
        list += behaviorKeyword(static_cast<EnemyBehavior>(i));
    }
    return list;
}

TEST(EnemyTypes, CommonKeyErrors) {
    // An unknown behaviour does not stop the section: its keys are then checked as a crawler's, so
    // 'dragon' with velocidad gives one error and 'Zombi' without it gives two. Missing keys are
    // reported at the header, after the errors in values. An empty value is placed right after the
    // '=': "debilidad =" has 11 characters, hence column 12.
    expectErrors({
        {"health below 1",
         section("b", baba({{"vida", "0.5"}})),
         {at(3, 8, "'vida' no puede ser menor que 1 en [b]")}},
        {"box width 0",
         section("b", baba({{"caja_ancho", "0"}})),
         {at(5, 14, "'caja_ancho' no puede ser menor que 1 en [b]")}},
        {"negative knock-back",
         section("b", baba({{"retroceso", "-1"}})),
         {at(7, 13, "'retroceso' no puede ser menor que 0 en [b]")}},
        {"missing experience",
         section("b", without(baba({}), "xp")),
         {at(1, 1, "falta la clave 'xp' en [b]")}},
        {"missing behaviour",
         section("b", without(baba({}), "comportamiento")),
         {at(1, 1, "falta la clave 'comportamiento' en [b]")}},
        {"unknown behaviour, with the crawler's keys",
         section("b", baba({{"comportamiento", "dragon"}})),
         {at(2, 18,
             "valor inválido 'dragon' para 'comportamiento' en [b] (se admite: " + allKeywords() + ")")}},
        {"unknown behaviour falls back to the crawler's keys",
         section("b", without(baba({{"comportamiento", "Zombi"}}), "velocidad")),
         {at(2, 18, "valor inválido 'Zombi' para 'comportamiento' en [b] (se admite: " + allKeywords() + ")"),
          at(1, 1, "falta la clave 'velocidad' en [b]")}},
        {"a hopper's key in a crawler",
         section("b", baba({{"salto", "3"}})),
         {at(10, 1, "clave desconocida 'salto' en [b]")}},
        {"negative light",
         section("b", baba({{"luz", "-2"}})),
         {at(10, 7, "'luz' no puede ser menor que 0 en [b]")}},
        {"rebuilds below 1",
         section("b", baba({{"rearmes", "0.5"}})),
         {at(10, 11, "'rearmes' no puede ser menor que 1 en [b]")}},
        {"negative rebuild time",
         section("b", baba({{"rearmar", "-1"}})),
         {at(10, 11, "'rearmar' no puede ser menor que 0 en [b]")}},
        {"empty optional text",
         section("b", baba({{"debilidad", ""}})),
         {at(10, 12, "valor inválido '' para 'debilidad' en [b]")}},
        {"empty premio",
         section("b", baba({{"premio", ""}})),
         {at(10, 9, "valor inválido '' para 'premio' en [b]")}},
        {"repeated key",
         section("b", baba({})) + "vida = 3\n",
         {at(10, 1, "la clave 'vida' está repetida en [b]")}},
        {"not a number",
         section("b", baba({{"vida", "diez"}})),
         {at(3, 8, "valor numérico inválido 'diez' en [b]")}},
        {"not finite",
         section("b", baba({{"vida", "inf"}})),
         {at(3, 8, "valor numérico inválido 'inf' en [b]")}},
        {"loose keys, once",
         "vida = 3\nxp = 1\n" + section("b", baba({})),
         {at(1, 1, "cada clave va dentro de una sección '[sprite_del_enemigo]'")}},
        {"repeated section refuses the file", kBaba + kBaba, {at(10, 1, "la sección 'baba' está repetida")}},
    });
}

TEST(EnemyTypes, WholeNumbersAreRangeCheckedBeforeUse) {
    const Keys troll =
        common("trol") + Keys{{"velocidad", "1"},    {"carga", "1"},       {"vision", "1"},
                              {"alcance", "1"},      {"preparacion", "1"}, {"danio_golpe", "1"},
                              {"pisoton_cada", "1"}, {"rocas", "1e9"},     {"danio_roca", "1"}};
    // Too large a number gives the same message as a text that is no number, unlike one below the
    // minimum. 10000 is accepted further down, 10001 is not.
    expectErrors({
        {"touch damage beyond an int",
         section("b", baba({{"danio_contacto", "3e9"}})),
         {at(4, 18, "valor numérico inválido '3e9' en [b]")}},
        {"experience above the largest",
         section("b", baba({{"xp", "10001"}})),
         {at(8, 6, "valor numérico inválido '10001' en [b]")}},
        {"rebuilds",
         section("b", baba({{"rearmes", "1e12"}})),
         {at(10, 11, "valor numérico inválido '1e12' en [b]")}},
        {"rocks a stomp brings down",
         section("t", troll),
         {at(16, 9, "valor numérico inválido '1e9' en [t]")}},
    });
    // Health and lengths stay floats, so they need no such bound.
    const EnemyLoad r = load(section("b", baba({{"vida", "1e9"}, {"xp", "10000"}, {"velocidad", "1e6"}})));
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    // 1e9 has an exact float value, so the comparison needs no tolerance.
    EXPECT_EQ(r.types.at("b").vida, 1e9f);
}

// ------------------------------------------------------------------ clouds

TEST(EnemyTypes, CloudKeys) {
    const Keys sporer = common("esporero") + Keys{{"vision", "10"}, {"espera", "1"}};
    const Keys cloud = {
        {"nube", "sueno"}, {"nube_radio", "6"}, {"nube_duracion", "2"}, {"estado_duracion", "3"}};
    // Missing cloud keys are reported as radius, duration and status time, with 'nube' last. For a
    // zombie, writing 'nube' makes the other three required. The arana already needs
    // estado_duracion as its own key, and still gets a single error for it. Of the status
    // keywords, only the four in the message can fill a cloud; lentitud is a valid status but
    // refused here.
    expectErrors({
        {"cloud maker without its cloud",
         section("e", sporer),
         {at(1, 1, "falta la clave 'nube_radio' en [e]"), at(1, 1, "falta la clave 'nube_duracion' en [e]"),
          at(1, 1, "falta la clave 'estado_duracion' en [e]"), at(1, 1, "falta la clave 'nube' en [e]")}},
        {"a zombie's cloud needs every cloud key",
         section("z", baba({{"comportamiento", "zombi"}, {"vision", "1"}, {"nube", "sueno"}})),
         {at(1, 1, "falta la clave 'nube_radio' en [z]"), at(1, 1, "falta la clave 'nube_duracion' en [z]"),
          at(1, 1, "falta la clave 'estado_duracion' en [z]")}},
        {"slowness is no cloud",
         section("e", sporer + without(cloud, "nube") + Keys{{"nube", "lentitud"}}),
         {at(14, 8,
             "valor inválido 'lentitud' para 'nube' en [e] (se admite: veneno, acido, sueno, ceguera)")}},
        {"radius below 2",
         section("e", sporer + Keys{{"nube", "acido"},
                                    {"nube_radio", "1.5"},
                                    {"nube_duracion", "2"},
                                    {"estado_duracion", "1"}}),
         {at(12, 14, "'nube_radio' no puede ser menor que 2 en [e]")}},
        {"a spider's cloud needs its status time once",
         section("a", common("arana") + Keys{{"vision", "1"},
                                             {"espera", "1"},
                                             {"lanzamiento", "1"},
                                             {"danio_hilo", "1"},
                                             {"nube", "veneno"},
                                             {"nube_radio", "3"},
                                             {"nube_duracion", "1"}}),
         {at(1, 1, "falta la clave 'estado_duracion' en [a]")}},
    });

    // Three behaviours in one file: e must have a cloud, z and c choose to. The values in c are
    // the lowest allowed, radius 2, duration 0.1 and status time 0.
    const EnemyLoad r = load(section("e", sporer + cloud) +
                             section("z", baba({{"comportamiento", "zombi"}, {"vision", "1"}}) + cloud) +
                             section("c", baba({{"nube", "ceguera"},
                                                {"nube_radio", "2"},
                                                {"nube_duracion", "0.1"},
                                                {"estado_duracion", "0"}})));
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    const EnemyType& z = r.types.at("z");
    EXPECT_TRUE(z.hasCloud);
    EXPECT_EQ(z.nube, Status::Sleep);
    EXPECT_EQ(z.nube_radio, 6.0f);
    EXPECT_EQ(z.nube_duracion, 2.0f);
    EXPECT_EQ(z.estado_duracion, 3.0f);
    EXPECT_TRUE(r.types.at("e").hasCloud);
    EXPECT_EQ(r.types.at("c").nube, Status::Blind);

    // Together with sueno and ceguera above and the veneno used by probeOf, each status allowed in
    // a cloud has loaded once.
    const EnemyLoad acid = load(section("e", sporer + Keys{{"nube", "acido"},
                                                           {"nube_radio", "2"},
                                                           {"nube_duracion", "1"},
                                                           {"estado_duracion", "1"}}));
    ASSERT_TRUE(acid.ok) << ::testing::PrintToString(acid.errors);
    EXPECT_EQ(acid.types.at("e").nube, Status::Acid);
}

// ------------------------------------------- weaknesses, resistances, drops

TEST(EnemyTypes, DamageTypeListsAreReportedWithTheSection) {
    Lines unused;
    std::string badWeak, badResist;
    std::vector<DamageType> scratch;
    // The expected wording comes from parseDamageTypes itself, so a change to that text needs no
    // edit here. What is tested is the section name put in front and the lack of a line number.
    ASSERT_FALSE(parseDamageTypes("fuego hielx agua", scratch, badWeak));
    ASSERT_FALSE(parseDamageTypes("Corte", scratch, badResist));
    // Weaknesses are checked before resistances, and the second list stays unreported until the
    // first is right.
    expectErrors({
        {"bad weakness", section("b", baba({{"debilidad", "fuego hielx agua"}})), {whole("[b] " + badWeak)}},
        {"bad resistance", section("b", baba({{"resistencia", "Corte"}})), {whole("[b] " + badResist)}},
        {"only the first bad list is reported",
         section("b", baba({{"debilidad", "fuego hielx agua"}, {"resistencia", "Corte"}})),
         {whole("[b] " + badWeak)}},
    });
}

TEST(EnemyTypes, DropNeedsAnIngredientAndAProbability) {
    // The chance is the number at the start of the second word, and letters after it are ignored:
    // "0.5kg" and "0.5e" both give 0.5. Several blanks may separate the two words. The id is not
    // looked up, as no ingredient list is passed to the loader.
    const std::vector<std::pair<std::string, float>> accepted = {
        {"hongo 0.25", 0.25f}, {"hongo 1", 1.0f},  {"hongo   0.5", 0.5f}, {"hongo 0.5kg", 0.5f},
        {"hongo 1e-1", 0.1f},  {"hongo .5", 0.5f}, {"hongo 5e-1x", 0.5f}, {"hongo 0.5e", 0.5f},
    };
    for (const auto& [drop, chance] : accepted) {
        const EnemyLoad r = load(section("b", baba({{"suelta", drop}})));
        ASSERT_TRUE(r.ok) << drop << ::testing::PrintToString(r.errors);
        EXPECT_EQ(r.types.at("b").dropIngredient, "hongo") << drop;
        // 0.1 has no exact binary value, so the chances are compared with a small tolerance.
        EXPECT_FLOAT_EQ(r.types.at("b").dropChance, chance) << drop;
    }
    // One message covers a bad number, a wrong number of words and a chance out of range, without
    // a position.
    const std::string message = whole("[b] suelta = <ingrediente> <probabilidad de 0 a 1>");
    // The chance must be above 0 and at most 1, so "hongo 0" is refused while "hongo 1" loads. A
    // tab does not separate the words, a plus sign is not accepted, and a third word is an error
    // even after a good number.
    std::vector<ErrorCase> refused;
    for (const char* drop : {"hongo 0", "hongo 1.5", "hongo", "hongo 0.5 extra", "hongo x", "hongo -0.5",
                             "hongo +0.5", "hongo inf", "hongo nan", "hongo 1e99", "hongo\t0.5", "hongo 0x1"})
        refused.push_back({drop, section("b", baba({{"suelta", drop}})), {message}});
    expectErrors(refused);
}

// ------------------------------------------------------------ cross-checks

TEST(EnemyTypes, ReferencesBetweenTypes) {
    // Builds a section whose only doubtful part is the id of its young, so an error can only come
    // from that reference.
    const auto splitter = [](const std::string& id, const std::string& young) {
        return section(id, common("dividir") + Keys{{"velocidad", "1"}, {"crias", young}});
    };
    // The same for a summoner: huevo needs few keys, which keeps the text short.
    const auto egg = [](const std::string& id, const std::string& hatch) {
        return section(id, common("huevo") + Keys{{"vision", "1"}, {"invocar_max", "1"}, {"invocar", hatch}});
    };
    // pieces is a list of ids separated by blanks. extra is for keys such as jefe, placed after
    // the others; their line does not matter, since the reference errors have no position.
    const auto amalgam = [](const std::string& id, const std::string& pieces, const Keys& extra = {}) {
        return section(id, common("amalgama") +
                               Keys{{"velocidad", "1"},
                                    {"salto", "1"},
                                    {"espera", "1"},
                                    {"vision", "1"},
                                    {"preparacion", "1"},
                                    {"danio_golpe", "1"},
                                    {"alcance", "1"},
                                    {"fragmentos", pieces}} +
                               extra);
    };
    // References are checked once the sections are read, pass by pass: splitting, summoning, then
    // fights, and by id inside a pass. That is why a file ordered z, y, x reports y, z, x. A
    // section with an error counts as absent, so 'roto' gives its own error and a second one in
    // [s]. Fragments are split at blanks only, so a tab stays part of the name.
    expectErrors({
        {"splits into nothing",
         splitter("s", "nadie"),
         {whole("[s] se divide en 'nadie', que no tiene sección")}},
        {"splits into a splitter",
         splitter("s", "t") + splitter("t", "baba") + kBaba,
         {whole("[s] no puede dividirse en otro enemigo que también se divide")}},
        {"splits into a dropped section",
         splitter("s", "roto") + section("roto", baba({{"vida", "0"}})),
         {at(13, 8, "'vida' no puede ser menor que 1 en [roto]"),
          whole("[s] se divide en 'roto', que no tiene sección")}},
        {"summons nothing", egg("h", "nadie"), {whole("[h] invoca 'nadie', que no tiene sección")}},
        {"breaks into nothing, then into an amalgam",
         amalgam("a", "nadie b") + amalgam("b", "baba") + kBaba,
         {whole("[a] se parte en 'nadie', que no tiene sección"),
          whole("[a] no puede partirse en otra amalgama")}},
        {"tabs stay inside a fragment's name",
         amalgam("a", "baba\tbaba") + kBaba,
         {whole("[a] se parte en 'baba\tbaba', que no tiene sección")}},
        {"fragment of another fight",
         amalgam("a", "baba", {{"jefe", "a"}, {"nombre_jefe", "La Amalgama"}}) + kBaba,
         {whole("el fragmento [baba] tiene que ser del mismo jefe que [a]")}},
        {"boss name without its own fight",
         section("rey", baba({{"nombre_jefe", "El Rey"}})),
         {whole("[rey] tiene 'nombre_jefe': necesita también 'jefe = rey'")}},
        {"fight of a missing boss",
         section("b", baba({{"jefe", "nadie"}})),
         {whole("[b] es del jefe 'nadie', pero no hay una sección con ese nombre y 'nombre_jefe'")}},
        {"fight of a type that is no boss",
         kBaba + section("b", baba({{"jefe", "baba"}})),
         {whole("[b] es del jefe 'baba', pero no hay una sección con ese nombre y 'nombre_jefe'")}},
        {"boss name naming another fight",
         section("rey", baba({{"jefe", "reina"}, {"nombre_jefe", "El Rey"}})) +
             section("reina", baba({{"jefe", "reina"}, {"nombre_jefe", "La Reina"}})),
         {whole("[rey] tiene 'nombre_jefe': necesita también 'jefe = rey'")}},
        {"empty jefe is refused",
         section("b", baba({{"jefe", ""}})),
         {at(10, 7, "valor inválido '' para 'jefe' en [b]")}},
        {"checks go in id order, every pass in turn",
         egg("z", "nadie") + splitter("y", "nadie") + section("x", baba({{"jefe", "nadie"}})),
         {whole("[y] se divide en 'nadie', que no tiene sección"),
          whole("[z] invoca 'nadie', que no tiene sección"),
          whole("[x] es del jefe 'nadie', pero no hay una sección con ese nombre y 'nombre_jefe'")}},
    });

    // Accepted references of each kind. A boss names itself in jefe and also has nombre_jefe;
    // guardia, a and pieza join its fight, and the fragment shares the fight of its amalgam. 'a'
    // comes before 'pieza' in the file, so a reference may point forward.
    const EnemyLoad r =
        load(section("rey", baba({{"jefe", "rey"}, {"nombre_jefe", "El Rey"}})) +
             section("guardia", baba({{"jefe", "rey"}})) + amalgam("a", "pieza  pieza ", {{"jefe", "rey"}}) +
             section("pieza", baba({{"jefe", "rey"}})) + splitter("s", "baba") + egg("h", "baba") + kBaba);
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.types.at("rey").nombre_jefe, "El Rey");
    EXPECT_EQ(r.types.at("guardia").jefe, "rey");
    EXPECT_EQ(r.types.at("a").fragmentos, (Lines{"pieza", "pieza"}));
    EXPECT_EQ(r.types.at("s").crias, "baba");
    EXPECT_EQ(r.types.at("h").invocar, "baba");
}

// ------------------------------------------------------------------ danger

TEST(EnemyTypes, DangerScalesHealthTouchDamageAndExperienceOnly) {
    // Built in code, so no loader rule applies. The last three fields are set to show that speed,
    // blow and shot damage are left alone.
    EnemyType zombie;
    zombie.comportamiento = EnemyBehavior::Zombie;
    zombie.vida = 10;
    zombie.danio_contacto = 2;
    zombie.xp = 4;
    zombie.velocidad = 30;
    zombie.danio_golpe = 5;
    zombie.shotDamage = 6;

    // A factor of 1.5 turns 10, 2 and 4 into 15, 3 and 6. Comparing whole records proves that no
    // other field moved, and a factor of 1 must change nothing.
    EnemyType expected = zombie;
    expected.vida = 15;
    expected.danio_contacto = 3;
    expected.xp = 6;
    EXPECT_EQ(scaledForDanger(zombie, 1.5f), expected);
    EXPECT_EQ(scaledForDanger(zombie, 1.0f), zombie);

    // Taking part in a boss fight is enough to stay unscaled, even for an ordinary zombie.
    EnemyType inFight = zombie;
    inFight.jefe = "rey";
    EXPECT_EQ(scaledForDanger(inFight, 1.5f), inFight);

    // These behaviours are never scaled, even with jefe left empty as here.
    for (const EnemyBehavior boss :
         {EnemyBehavior::Troll, EnemyBehavior::Amalgam, EnemyBehavior::Queen, EnemyBehavior::Colossus,
          EnemyBehavior::Armourer, EnemyBehavior::Ferryman, EnemyBehavior::Weaver, EnemyBehavior::Archivist,
          EnemyBehavior::General, EnemyBehavior::Golem, EnemyBehavior::AncientGolem, EnemyBehavior::Wardens,
          EnemyBehavior::BellRinger, EnemyBehavior::TheFirst, EnemyBehavior::Heart}) {
        EnemyType type = zombie;
        type.comportamiento = boss;
        EXPECT_TRUE(isBossBehavior(boss)) << behaviorKeyword(boss);
        EXPECT_EQ(scaledForDanger(type, 1.5f), type) << behaviorKeyword(boss);
    }
    // Each true adds 1. The loop above only proves that the listed behaviours are bosses; a total
    // of 15 proves that no other one is.
    int bosses = 0;
    for (int i = 0; i < kBehaviorCount; ++i) bosses += isBossBehavior(static_cast<EnemyBehavior>(i));
    EXPECT_EQ(bosses, 15);
    // The enum runs from 0 to 53, so 54 is the first value outside it.
    EXPECT_FALSE(isBossBehavior(static_cast<EnemyBehavior>(54)));
}

// Goes through the behaviours in value order, so the collected lists come out in that order and
// can be compared directly. Each keyword must also parse back to its own value.
TEST(EnemyTypes, BehaviourSetsAndKeywords) {
    std::vector<std::string> summoners, cloudMakers;
    for (int i = 0; i < kBehaviorCount; ++i) {
        const auto b = static_cast<EnemyBehavior>(i);
        if (isSummonerBehavior(b)) summoners.push_back(behaviorKeyword(b));
        if (isCloudMakerBehavior(b)) cloudMakers.push_back(behaviorKeyword(b));
        EnemyBehavior parsed = EnemyBehavior::Heart;
        EXPECT_TRUE(parseBehavior(behaviorKeyword(b), parsed));
        EXPECT_EQ(parsed, b);
    }
    // The same ten behaviours that hold 'invocar (text)' in kKeySets; a new summoner has to be
    // entered in both places.
    EXPECT_EQ(summoners,
              (Lines{"reina", "coloso", "armero", "huevo", "tejedora", "general", "golem_ancestral", "campanero",
                     "primero", "corazon"}));
    EXPECT_EQ(cloudMakers, (Lines{"esporero", "reina", "hinchado"}));

    // Behaviour keywords are exact as well: 'Trol' fails for its capital, and a failed parse must
    // not write to its output.
    EnemyBehavior untouched = EnemyBehavior::Bat;
    EXPECT_FALSE(parseBehavior("Trol", untouched));
    EXPECT_FALSE(parseBehavior("", untouched));
    EXPECT_EQ(untouched, EnemyBehavior::Bat);
    EXPECT_STREQ(behaviorKeyword(static_cast<EnemyBehavior>(54)), "");
    // Values outside the enum, on either side, give an empty key list and belong to no set.
    EXPECT_TRUE(behaviorKeys(static_cast<EnemyBehavior>(-1)).empty());
    EXPECT_FALSE(isSummonerBehavior(static_cast<EnemyBehavior>(-1)));
    EXPECT_FALSE(isCloudMakerBehavior(static_cast<EnemyBehavior>(99)));
}

} // namespace
} // namespace velmor
