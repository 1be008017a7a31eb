/*
 * Tests the loaders of four flat tuning files and the experience formula. One table per record
 * lists key, sample value and member; it produces the file text and also drives the check of the
 * loaded record, so the two cannot drift apart. Tests of refused files change single lines of that
 * text, run the loader on a record filled with a marker pattern and compare both the exact error
 * lines and the untouched bytes. Line numbers in those errors follow from the row order of the
 * tables, so moving a row means updating the expected positions.
 */
#include "content/CombatTuning.h"
#include "content/MagicTuning.h"
#include "content/PlayerTuning.h"
#include "content/ProgressionTuning.h"
#include "support/TestSupport.h"

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// One row of a tuning table. The value is kept as text, so the same characters go into the file
// and, through std::stof, into the expected number. The member pointer lets one template check
// records of different types.
template <class Record> struct Key {
    const char* key;
    const char* value;
    float Record::*member;
};

// Row n becomes line n, with the value at key length plus 4. caida_altura_segura, the 8th combat
// row with 19 letters, therefore has its value at 8:23.
template <class Record> std::string fileOf(const std::vector<Key<Record>>& keys) {
    std::string text;
    for (const Key<Record>& k : keys) text += std::string(k.key) + " = " + k.value + "\n";
    return text;
}

// The line of key replaced by line ("" drops it); the other lines keep their place.
std::string replaceLine(std::string text, const std::string& key, const std::string& line) {
    // Finds the first place where key is followed by " =", even at the end of a longer key.
    // gravedad works because its row comes before agua_gravedad.
    const std::size_t at = text.find(key + " =");
    EXPECT_NE(at, std::string::npos) << key;
    const std::size_t end = text.find('\n', at);
    // The + 1 takes the newline as well, so a replacement line has to bring its own, and an empty
    // one leaves no blank line behind.
    text.replace(at, end - at + 1, line);
    return text;
}

// Distinct values per key, so a row pointing at the wrong member shows.
const std::vector<Key<PlayerTuning>> kPlayerKeys = {
    {"velocidad_caminar", "96", &PlayerTuning::velocidad_caminar},
    {"aceleracion_suelo", "900", &PlayerTuning::aceleracion_suelo},
    {"frenado_suelo", "1200", &PlayerTuning::frenado_suelo},
    {"aceleracion_aire", "700", &PlayerTuning::aceleracion_aire},
    {"gravedad", "980", &PlayerTuning::gravedad},
    {"velocidad_salto", "310", &PlayerTuning::velocidad_salto},
    {"corte_salto", "0.45", &PlayerTuning::corte_salto},
    {"caida_maxima", "420", &PlayerTuning::caida_maxima},
    {"coyote", "0.1", &PlayerTuning::coyote},
    {"buffer_salto", "0.12", &PlayerTuning::buffer_salto},
    {"atravesar_plataforma", "0.25", &PlayerTuning::atravesar_plataforma},
    {"velocidad_trepar", "70", &PlayerTuning::velocidad_trepar},
    {"agua_gravedad", "0.35", &PlayerTuning::agua_gravedad},
    {"agua_velocidad", "0.6", &PlayerTuning::agua_velocidad},
    {"agua_impulso", "140", &PlayerTuning::agua_impulso},
    {"agua_caida_maxima", "80", &PlayerTuning::agua_caida_maxima},
    {"corriente", "-40", &PlayerTuning::corriente},
};

// In file order; enemigo_danio_pinchos sits before the two factors here but
// after them in the record.
const std::vector<Key<CombatTuning>> kCombatKeys = {
    {"vida_maxima", "5", &CombatTuning::vida_maxima},
    {"invulnerable", "1.2", &CombatTuning::invulnerable},
    {"aturdido", "0.3", &CombatTuning::aturdido},
    {"retroceso_x", "120", &CombatTuning::retroceso_x},
    {"retroceso_y", "150", &CombatTuning::retroceso_y},
    {"danio_pinchos", "1", &CombatTuning::danio_pinchos},
    {"danio_caida", "2", &CombatTuning::danio_caida},
    {"caida_altura_segura", "64", &CombatTuning::caida_altura_segura},
    {"caida_danio", "3", &CombatTuning::caida_danio},
    {"caida_altura_extra", "32", &CombatTuning::caida_altura_extra},
    {"aire", "8", &CombatTuning::aire},
    {"aire_recuperacion", "2.5", &CombatTuning::aire_recuperacion},
    {"ahogo_danio", "4", &CombatTuning::ahogo_danio},
    {"ahogo_intervalo", "1.1", &CombatTuning::ahogo_intervalo},
    {"flechas_maximas", "10", &CombatTuning::flechas_maximas},
    {"flecha_clavada", "4.5", &CombatTuning::flecha_clavada},
    {"enemigo_frenado", "600", &CombatTuning::enemigo_frenado},
    {"enemigo_danio_pinchos", "6", &CombatTuning::enemigo_danio_pinchos},
    {"debilidad_multiplica", "1.5", &CombatTuning::debilidad_multiplica},
    {"resistencia_multiplica", "0.5", &CombatTuning::resistencia_multiplica},
};

const std::vector<Key<ProgressionTuning>> kProgressionKeys = {
    {"xp_base", "10", &ProgressionTuning::xp_base},
    {"xp_exponente", "1.5", &ProgressionTuning::xp_exponente},
    {"nivel_maximo", "20", &ProgressionTuning::nivel_maximo},
    {"vida_por_nivel", "1", &ProgressionTuning::vida_por_nivel},
    {"energia_inicial", "3", &ProgressionTuning::energia_inicial},
    {"energia_por_nivel", "2", &ProgressionTuning::energia_por_nivel},
    {"puntos_por_nivel", "4", &ProgressionTuning::puntos_por_nivel},
    {"fuerza_por_punto", "0.1", &ProgressionTuning::fuerza_por_punto},
    {"destreza_danio_por_punto", "0.2", &ProgressionTuning::destreza_danio_por_punto},
    {"destreza_recarga_por_punto", "0.05", &ProgressionTuning::destreza_recarga_por_punto},
    {"defensa_por_punto", "0.5", &ProgressionTuning::defensa_por_punto},
    {"xp_perdida_al_morir", "0.25", &ProgressionTuning::xp_perdida_al_morir},
};

const std::vector<Key<MagicTuning>> kMagicKeys = {
    {"regeneracion_espera", "1.5", &MagicTuning::regeneracion_espera},
    {"regeneracion_ritmo", "0.8", &MagicTuning::regeneracion_ritmo},
    {"agotamiento_velocidad", "0.6", &MagicTuning::agotamiento_velocidad},
    {"desmayo", "1.25", &MagicTuning::desmayo},
    {"rafaga_nivel", "2", &MagicTuning::rafaga_nivel},
    {"rafaga_coste", "1", &MagicTuning::rafaga_coste},
    {"rafaga_danio", "3", &MagicTuning::rafaga_danio},
    {"rafaga_empuje", "200", &MagicTuning::rafaga_empuje},
    {"rafaga_velocidad", "260", &MagicTuning::rafaga_velocidad},
    {"rafaga_duracion", "0.4", &MagicTuning::rafaga_duracion},
    {"rafaga_recarga", "0.7", &MagicTuning::rafaga_recarga},
    {"impulso_nivel", "3", &MagicTuning::impulso_nivel},
    {"impulso_coste", "2", &MagicTuning::impulso_coste},
    {"impulso_velocidad", "280", &MagicTuning::impulso_velocidad},
    {"flecha_viento_nivel", "4", &MagicTuning::flecha_viento_nivel},
    {"flecha_viento_coste", "5", &MagicTuning::flecha_viento_coste},
    {"flecha_viento_carga", "0.55", &MagicTuning::flecha_viento_carga},
    {"flecha_viento_perfora", "6", &MagicTuning::flecha_viento_perfora},
    {"flecha_viento_velocidad", "1.4", &MagicTuning::flecha_viento_velocidad},
    {"flecha_viento_danio", "1.9", &MagicTuning::flecha_viento_danio},
    {"torbellino_nivel", "7", &MagicTuning::torbellino_nivel},
    {"torbellino_coste", "8", &MagicTuning::torbellino_coste},
    {"torbellino_danio", "9", &MagicTuning::torbellino_danio},
    {"torbellino_radio", "40", &MagicTuning::torbellino_radio},
    {"torbellino_duracion", "1.75", &MagicTuning::torbellino_duracion},
    {"torbellino_golpe_cada", "0.15", &MagicTuning::torbellino_golpe_cada},
    {"torbellino_empuje", "170", &MagicTuning::torbellino_empuje},
    {"paso_nivel", "10", &MagicTuning::paso_nivel},
    {"paso_coste", "11", &MagicTuning::paso_coste},
    {"paso_velocidad", "420", &MagicTuning::paso_velocidad},
    {"paso_duracion", "0.18", &MagicTuning::paso_duracion},
    {"paso_recarga", "0.9", &MagicTuning::paso_recarga},
};

// The signature shared by the four loaders: the path to read, the name to print in errors, the
// record to fill and the list that receives error lines. Thanks to it the helpers below can take a
// loader as an argument.
template <class Record>
using Loader = bool (*)(const std::filesystem::path&, std::string_view, Record&, Lines&);

// Loads the table's own text and reads the record back through the member pointers. It returns
// void because ASSERT_TRUE leaves the function with a plain return.
template <class Record>
void expectLoadsEveryMember(Loader<Record> load, const std::vector<Key<Record>>& keys, const char* name) {
    Record out;
    Lines errors;
    ASSERT_TRUE(load(test::writeFile(name, fileOf(keys)), name, out, errors)) << name;
    EXPECT_TRUE(errors.empty());
    // Compared exactly, not approximately: the loader must arrive at the same float as std::stof
    // for the same text.
    for (const Key<Record>& k : keys) EXPECT_EQ(out.*k.member, std::stof(k.value)) << name << " " << k.key;
}

TEST(TuningFiles, EveryKeyFillsItsOwnMember) {
    expectLoadsEveryMember<PlayerTuning>(loadPlayerTuning, kPlayerKeys, "data/jugador.cfg");
    expectLoadsEveryMember<CombatTuning>(loadCombatTuning, kCombatKeys, "data/combate.cfg");
    expectLoadsEveryMember<ProgressionTuning>(loadProgressionTuning, kProgressionKeys, "data/progresion.cfg");
    expectLoadsEveryMember<MagicTuning>(loadMagicTuning, kMagicKeys, "data/magia.cfg");
}

TEST(TuningFiles, RecordLayoutsAndDefaults) {
    // The combat record keeps the enemy spike damage after the two factors.
    EXPECT_LT(offsetof(CombatTuning, resistencia_multiplica), offsetof(CombatTuning, enemigo_danio_pinchos));
    // One float per table row and no padding: 17, 20, 12 and 32. A member added without a key
    // changes the size and fails here. refusedLines also depends on this, because it compares
    // records byte by byte.
    EXPECT_EQ(sizeof(PlayerTuning), 17 * sizeof(float));
    EXPECT_EQ(sizeof(CombatTuning), 20 * sizeof(float));
    EXPECT_EQ(sizeof(ProgressionTuning), 12 * sizeof(float));
    EXPECT_EQ(sizeof(MagicTuning), 32 * sizeof(float));

    // Before any load the two factors are 1, which leaves a product unchanged, while vida_maxima
    // is 0.
    const CombatTuning combat;
    EXPECT_EQ(combat.debilidad_multiplica, 1.0f);
    EXPECT_EQ(combat.resistencia_multiplica, 1.0f);
    EXPECT_EQ(combat.vida_maxima, 0.0f);
    // No ability may unlock before a magic file has been loaded.
    const MagicTuning magic;
    for (const float level : {magic.rafaga_nivel, magic.impulso_nivel, magic.flecha_viento_nivel,
                              magic.torbellino_nivel, magic.paso_nivel})
        EXPECT_EQ(level, 1000.0f);
    // These four start at 1 and regeneracion_ritmo at 0, so a default-built record has defined
    // contents rather than leftover memory.
    EXPECT_EQ(magic.agotamiento_velocidad, 1.0f);
    EXPECT_EQ(magic.flecha_viento_velocidad, 1.0f);
    EXPECT_EQ(magic.flecha_viento_danio, 1.0f);
    EXPECT_EQ(magic.torbellino_golpe_cada, 1.0f);
    EXPECT_EQ(magic.regeneracion_ritmo, 0.0f);
    const PlayerTuning player;
    EXPECT_EQ(player.velocidad_caminar, 0.0f);
    const ProgressionTuning progression;
    EXPECT_EQ(progression.xp_base, 0.0f);
}

TEST(TuningFiles, AcceptedEdgeValues) {
    // Shared by the five loads below and checked once at the end, which works because an accepted
    // file must add no line.
    Lines errors;
    // The player file has no minimums: zero and negative values load.
    std::string player;
    // Keys that begin with 'a' get 0 and the rest -2.5, so a single file covers both cases:
    // velocidad_caminar reads back as -2.5 and agua_impulso as 0.
    for (const auto& k : kPlayerKeys)
        player += std::string(k.key) + " = " + (k.key[0] == 'a' ? "0" : "-2.5") + "\n";
    PlayerTuning p;
    EXPECT_TRUE(loadPlayerTuning(test::writeFile("jugador.cfg", player), "data/jugador.cfg", p, errors));
    EXPECT_EQ(p.velocidad_caminar, -2.5f);
    EXPECT_EQ(p.agua_impulso, 0.0f);

    CombatTuning c;
    // 16 is the minimum itself and must load; the test of refused files uses 15 for the same key.
    const std::string safe16 =
        replaceLine(fileOf(kCombatKeys), "caida_altura_segura", "caida_altura_segura = 16\n");
    EXPECT_TRUE(loadCombatTuning(test::writeFile("c16.cfg", safe16), "data/combate.cfg", c, errors));
    EXPECT_EQ(c.caida_altura_segura, 16.0f);
    // Whole-number tunings may reach the ceiling itself.
    const std::string most = replaceLine(fileOf(kCombatKeys), "flechas_maximas", "flechas_maximas = 10000\n");
    EXPECT_TRUE(loadCombatTuning(test::writeFile("cmax.cfg", most), "data/combate.cfg", c, errors));
    EXPECT_EQ(c.flechas_maximas, 10000.0f);

    ProgressionTuning g;
    // A share of exactly 1 is still a valid fraction, whereas 1.01 is refused further down.
    const std::string whole =
        replaceLine(fileOf(kProgressionKeys), "xp_perdida_al_morir", "xp_perdida_al_morir = 1\n");
    EXPECT_TRUE(loadProgressionTuning(test::writeFile("p1.cfg", whole), "data/progresion.cfg", g, errors));
    EXPECT_EQ(g.xp_perdida_al_morir, 1.0f);

    // Keys may come in any order.
    std::string reversed;
    // Walks the table backwards, so paso_recarga is on the first line and regeneracion_espera on
    // the last.
    for (auto k = kMagicKeys.rbegin(); k != kMagicKeys.rend(); ++k)
        reversed += std::string(k->key) + " = " + k->value + "\n";
    MagicTuning m;
    EXPECT_TRUE(loadMagicTuning(test::writeFile("rev.cfg", reversed), "data/magia.cfg", m, errors));
    EXPECT_EQ(m.rafaga_nivel, 2.0f);
    EXPECT_EQ(m.paso_recarga, 0.9f);
    // front() is evaluated only when the check fails, and then the list has an element; on success
    // the streamed part is not run.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Runs a loader that must refuse text; the record must come back untouched.
template <class Record> Lines refusedLines(Loader<Record> load, const std::string& text, const char* name) {
    Record out;
    // Fills the record with a pattern that differs from its defaults. On a freshly built record, a
    // loader that reset the members before refusing the file would go unnoticed. The cast to void*
    // marks the raw byte write over a class object as intended.
    std::memset(static_cast<void*>(&out), 0x5a, sizeof out);
    const Record before = out;
    Lines errors;
    EXPECT_FALSE(load(test::writeFile("tuning.cfg", text), name, out, errors)) << text;
    // Comparing bytes is valid because the record is floats without padding, as the size checks
    // above establish. It also covers members that the case does not mention.
    EXPECT_EQ(std::memcmp(&before, &out, sizeof out), 0) << "a refused file wrote the record";
    return errors;
}

// std::function hides the record type, so cases for all four loaders fit in one list. An empty
// expected list has a special meaning: the test replaces it with a missing-key line for each
// player key.
struct RefusedCase {
    std::function<Lines()> run;
    Lines expected;
};

TEST(TuningFiles, RefusedFilesGiveExactLines) {
    const std::string player = fileOf(kPlayerKeys);
    const std::string combat = fileOf(kCombatKeys);
    const std::string progression = fileOf(kProgressionKeys);
    const std::string magic = fileOf(kMagicKeys);
    // Returns a closure that holds its own copy of the text, since the parameter is gone by the
    // time the case runs. The loader and the printed name are fixed here, which leaves only the
    // text to vary. The three lambdas below work the same way.
    auto playerRun = [](std::string text) {
        return [text] { return refusedLines<PlayerTuning>(loadPlayerTuning, text, "data/jugador.cfg"); };
    };
    auto combatRun = [](std::string text) {
        return [text] { return refusedLines<CombatTuning>(loadCombatTuning, text, "data/combate.cfg"); };
    };
    auto progressionRun = [](std::string text) {
        return [text] {
            return refusedLines<ProgressionTuning>(loadProgressionTuning, text, "data/progresion.cfg");
        };
    };
    auto magicRun = [](std::string text) {
        return [text] { return refusedLines<MagicTuning>(loadMagicTuning, text, "data/magia.cfg"); };
    };

    // Errors come in table or file order, not in the order of the edits: aire is removed first,
    // yet vida_maxima is reported first. Flat files have no section, so the messages lack the 'en
    // [..]' ending. The fraction check has no line or column and is expected only when nothing
    // else is wrong: with xp_perdida_al_morir = 2 and xp_base = 0, just the xp_base line appears.
    const std::vector<RefusedCase> cases = {
        // Missing keys, in row order, at line 1.
        {playerRun(replaceLine(player, "corriente", "")),
         {"data/jugador.cfg:1:1: falta la clave 'corriente'"}},
        {combatRun(replaceLine(replaceLine(combat, "aire", ""), "vida_maxima", "")),
         {"data/combate.cfg:1:1: falta la clave 'vida_maxima'",
          "data/combate.cfg:1:1: falta la clave 'aire'"}},
        {playerRun(""), {}}, // filled below: every key missing
        // Unknown and repeated keys.
        {playerRun(player + "salto = 1\n"), {"data/jugador.cfg:18:1: clave desconocida 'salto'"}},
        {magicRun(magic + "rafaga_nivel = 3\n"),
         {"data/magia.cfg:33:1: la clave 'rafaga_nivel' está repetida"}},
        // Below the minimum.
        {combatRun(replaceLine(combat, "caida_altura_segura", "caida_altura_segura = 15\n")),
         {"data/combate.cfg:8:23: 'caida_altura_segura' no puede ser menor que 16"}},
        {combatRun(replaceLine(combat, "aire", "aire = 0.4\n")),
         {"data/combate.cfg:11:8: 'aire' no puede ser menor que 0.5"}},
        {combatRun(replaceLine(combat, "vida_maxima", "vida_maxima = 0\n")),
         {"data/combate.cfg:1:15: 'vida_maxima' no puede ser menor que 1"}},
        {progressionRun(replaceLine(progression, "xp_base", "xp_base = 0.5\n")),
         {"data/progresion.cfg:1:11: 'xp_base' no puede ser menor que 1"}},
        {magicRun(replaceLine(magic, "regeneracion_ritmo", "regeneracion_ritmo = 0.001\n")),
         {"data/magia.cfg:2:22: 'regeneracion_ritmo' no puede ser menor que 0.01"}},
        {magicRun(replaceLine(magic, "flecha_viento_carga", "flecha_viento_carga = 0.04\n")),
         {"data/magia.cfg:17:23: 'flecha_viento_carga' no puede ser menor que 0.05"}},
        // Not numbers, and the non-finite words.
        {playerRun(replaceLine(player, "gravedad", "gravedad = mucha\n")),
         {"data/jugador.cfg:5:12: valor numérico inválido 'mucha'"}},
        {playerRun(replaceLine(player, "gravedad", "gravedad = inf\n")),
         {"data/jugador.cfg:5:12: valor numérico inválido 'inf'"}},
        {combatRun(replaceLine(combat, "aire", "aire = nan\n")),
         {"data/combate.cfg:11:8: valor numérico inválido 'nan'"}},
        // Flat files hold no sections.
        {progressionRun(progression + "[mas]\nxp_base = 3\n"),
         {"data/progresion.cfg:13:1: este archivo no admite secciones"}},
        // Counts, levels and costs become whole numbers where used: huge values are refused.
        {combatRun(replaceLine(combat, "flechas_maximas", "flechas_maximas = 1e20\n")),
         {"data/combate.cfg:15:19: valor numérico inválido '1e20'"}},
        {combatRun(replaceLine(replaceLine(combat, "vida_maxima", "vida_maxima = 3e9\n"), "ahogo_danio",
                               "ahogo_danio = 10000.5\n")),
         {"data/combate.cfg:1:15: valor numérico inválido '3e9'",
          "data/combate.cfg:13:15: valor numérico inválido '10000.5'"}},
        {progressionRun(replaceLine(progression, "nivel_maximo", "nivel_maximo = 1e20\n")),
         {"data/progresion.cfg:3:16: valor numérico inválido '1e20'"}},
        {magicRun(replaceLine(magic, "paso_coste", "paso_coste = 2e10\n")),
         {"data/magia.cfg:29:14: valor numérico inválido '2e10'"}},
        {magicRun(replaceLine(magic, "flecha_viento_perfora", "flecha_viento_perfora = 99999\n")),
         {"data/magia.cfg:18:25: valor numérico inválido '99999'"}},
        // The share lost on death is a fraction, checked once all else is valid.
        {progressionRun(replaceLine(progression, "xp_perdida_al_morir", "xp_perdida_al_morir = 1.01\n")),
         {"data/progresion.cfg: xp_perdida_al_morir es una fracción entre 0 y 1"}},
        {progressionRun(
             replaceLine(replaceLine(progression, "xp_perdida_al_morir", "xp_perdida_al_morir = 2\n"),
                         "xp_base", "xp_base = 0\n")),
         {"data/progresion.cfg:1:11: 'xp_base' no puede ser menor que 1"}},
        {progressionRun(
             replaceLine(replaceLine(progression, "xp_perdida_al_morir", "xp_perdida_al_morir = 2\n"),
                         "nivel_maximo", "nivel_maximo = 1e20\n")),
         {"data/progresion.cfg:3:16: valor numérico inválido '1e20'"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Lines expected = cases[i].expected;
        // Only the empty player file has no expected lines in the list. Its 17 lines are built
        // from the table, in row order and all at 1:1. A new case with an empty list would be
        // compared with these same lines.
        if (expected.empty()) {
            for (const auto& k : kPlayerKeys)
                expected.push_back("data/jugador.cfg:1:1: falta la clave '" + std::string(k.key) + "'");
        }
        // The loader runs here, not while the list is built. The index in the message is the
        // position in cases, as the cases carry no label.
        EXPECT_EQ(cases[i].run(), expected) << "case " << i;
    }
}

TEST(TuningFiles, MissingFileIsOneLineAndWritesNothing) {
    CombatTuning out;
    Lines errors;
    // Relies on no test writing a file of this name to the temporary directory.
    const auto path = test::tempDir() / "no_existe.cfg";
    EXPECT_FALSE(loadCombatTuning(path, "data/combate.cfg", out, errors));
    // Stops the test before errors[0] is read from an empty list.
    ASSERT_EQ(errors.size(), 1u);
    // Looks for the message alone, so the test leaves open what is printed before the colon.
    EXPECT_NE(errors[0].find(": no se pudo abrir el archivo"), std::string::npos) << errors[0];
    // The default factor of 1 is still there, so the failed load did not zero the record.
    EXPECT_EQ(out.debilidad_multiplica, 1.0f);
}

// The expected value is base times level to the power of exponent, rounded to the nearest whole
// number with halves going up for these positive results, and limited to the largest int.
TEST(ExperienceCurve, LevelPowerTimesBaseRoundedHalfAway) {
    struct Case {
        float base;
        float exponent;
        int level;
        int expected;
    };
    // Level 2 gives 10 x 2^1.5 = 28.28, so 28, and level 3 gives 51.96, so 52. The row for 2.5 at
    // level 1 settles the rounding: it expects 3, where rounding halves to even would give 2.
    // Level 0 with exponent 0 gives 1, because 0 to the power 0 counts as 1. The last row lands on
    // the int limit itself, while the two before it go far past it.
    const std::vector<Case> cases = {
        {10, 1.5f, 1, 10},
        {10, 1.5f, 2, 28},
        {10, 1.5f, 3, 52},
        {10, 1.5f, 4, 80},
        {10, 1.5f, 10, 316},
        {25, 0, 1, 25},
        {25, 0, 40, 25},
        {2.5f, 1, 1, 3},
        {2.5f, 1, 3, 8},
        {1, 2, 12, 144},
        {1, 0, 0, 1},
        // Past the int range the level can never be left, instead of overflowing.
        {1e30f, 1, 5, std::numeric_limits<int>::max()},
        {10, 100, 100, std::numeric_limits<int>::max()},
        {1, 1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        // A fresh record per case, with only the members set below differing from the defaults.
        // With nivel_maximo at 1, levels such as 40 lie above the maximum and must still follow
        // the formula, so limiting the level is left to the caller.
        ProgressionTuning tuning;
        tuning.xp_base = c.base;
        tuning.xp_exponente = c.exponent;
        tuning.nivel_maximo = 1; // not looked at
        EXPECT_EQ(xpToNextLevel(tuning, c.level), c.expected)
            << c.base << " x " << c.level << " ^ " << c.exponent;
    }
}

} // namespace
} // namespace velmor
