/*
 * Merges the case groups, loads the data tables they need, runs the cases and turns the outcome
 * into a status of 0 or 1. runSelfTestTo drives it: loadRunnerData fills one heap-held RunnerData,
 * and runCases then hands that same object to each case in turn. The global gTables holds
 * addresses of members of that object, so the data has to outlive the last case, and the pointers
 * are cleared before it is destroyed. SDL's log output is diverted while the cases run and handed
 * back afterwards.
 */
#include "selftest/SelfTest.h"

#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <SDL3/SDL.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

namespace velmor {

namespace selftest {
std::span<const Case> progressionCases();
std::span<const Case> roomCases();

namespace {

// Foes the cases place by hand, looked up in this order.
const char* const kRequiredFoes[] = {"slime_verde", "slime_amarillo", "slime_azul", "slime_rojo",
                                     "murcielago"};

constexpr const char* kDataMissing =
    "Las pruebas necesitan data/jugador.cfg, data/combate.cfg y los cuatro slimes y "
    "el murciélago en data/enemigos.cfg";
constexpr const char* kWeaponsMissing = "Las pruebas necesitan data/armas.cfg con la espada corta y el arco";
constexpr const char* kRealContentMissing = "no se pudo cargar el contenido real";

constexpr float kDummyHealth = 1000.0f;
constexpr float kDummySize = 12.0f;

// The case groups; a new group file adds its list here.
using CaseGroup = std::span<const Case> (*)();
// The order here matters only for cases that share a number, because allCases sorts by number and
// keeps this order for ties.
const CaseGroup kGroups[] = {movementCases,        progressionCases, roomCases,        enemyCasesFirstZones,
                             enemyCasesLaterZones, spellCases,       weaponCases,      itemCases,
                             bossesFirstCases,     bossesLaterCases, endingCases,      saveCases,
                             contentCases,         noteCases,        sceneCases,       soundCases,
                             reachCases};

// While the cases run, what they log (scenes log the levels they open, the
// sessions they sign in) is held back and shown only under a failed case, so
// a passing run is quiet on its error stream.
class CaseLog {
public:
    // The current output function has to be read before it is replaced, or the destructor would
    // have nothing to restore. SDL keeps the address of this object, which is why copying is
    // disabled.
    CaseLog() {
        SDL_GetLogOutputFunction(&previous, &previousUserdata);
        SDL_SetLogOutputFunction(collect, this);
    }
    ~CaseLog() { SDL_SetLogOutputFunction(previous, previousUserdata); }
    CaseLog(const CaseLog&) = delete;
    CaseLog& operator=(const CaseLog&) = delete;

    // The lines logged since the last call.
    std::vector<std::string> take() {
        // Exchanging under the lock hands over the lines and leaves an empty list for the next
        // case, with no gap in which a worker's line could be lost.
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }

private:
    // Cases may log from worker threads too.
    static void SDLCALL collect(void* self, int, SDL_LogPriority, const char* message) {
        // SDL takes a plain function pointer, so the object comes back through the userdata given
        // in the constructor.
        auto* log = static_cast<CaseLog*>(self);
        std::lock_guard lock(log->mutex);
        log->lines.emplace_back(message ? message : "");
    }

    SDL_LogOutputFunction previous = nullptr;
    void* previousUserdata = nullptr;
    std::mutex mutex;
    std::vector<std::string> lines;
};

} // namespace

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (CaseGroup group : kGroups) {
        const std::span<const Case> list = group();
        cases.insert(cases.end(), list.begin(), list.end());
    }
    // The stable sort makes the order repeatable even when two cases carry the same number;
    // duplicates are kept, not rejected.
    std::stable_sort(cases.begin(), cases.end(),
                     [](const Case& a, const Case& b) { return a.number < b.number; });
    return cases;
}

bool loadRunnerData(const std::filesystem::path& assets, RunnerData& data, std::FILE* err) {
    data.assets = assets;
    const std::filesystem::path dir = assets / "data";
    std::vector<std::string> errors;
    loadPlayerTuning(dir / "jugador.cfg", "data/jugador.cfg", data.playerTuning, errors);
    loadCombatTuning(dir / "combate.cfg", "data/combate.cfg", data.combatTuning, errors);
    loadEnemyTypes(dir / "enemigos.cfg", "data/enemigos.cfg", data.enemyTypes, errors);
    loadProgressionTuning(dir / "progresion.cfg", "data/progresion.cfg", data.progressionTuning, errors);
    // The tables are published by address, so data must stay where it is from here on. Moving or
    // copying it would leave gTables pointing at the old object.
    gTables.progression = &data.progressionTuning;
    loadMagicTuning(dir / "magia.cfg", "data/magia.cfg", data.magicTuning, errors);
    gTables.magic = &data.magicTuning;
    loadWeapons(dir / "armas.cfg", "data/armas.cfg", data.weapons, errors);
    loadPotions(dir / "pociones.cfg", "data/pociones.cfg", data.potions, errors);
    gTables.weapons = &data.weapons;
    gTables.potions = &data.potions;
    loadStatusTuning(dir / "estados.cfg", "data/estados.cfg", data.statusTuning, errors);
    gTables.status = &data.statusTuning;
    loadKeyItems(dir / "objetos.cfg", "data/objetos.cfg", data.keyItems, errors);
    loadSpells(dir / "hechizos.cfg", "data/hechizos.cfg", data.spells, errors);
    // The staffs are read with the spells as an input, so the spells have to be loaded first.
    loadStaffs(dir / "bastones.cfg", "data/bastones.cfg", data.spells, data.staffs, errors);
    gTables.spells = &data.spells;
    gTables.keyItems = &data.keyItems;
    gTables.staffs = &data.staffs;
    loadIngredients(dir / "ingredientes.cfg", "data/ingredientes.cfg", data.ingredients, errors);
    gTables.ingredients = &data.ingredients;

    bool foesPresent = true;
    for (const char* foe : kRequiredFoes) {
        if (!data.enemyTypes.contains(foe)) {
            foesPresent = false;
            break;
        }
    }
    // The loaders only collect their errors, so one run reports the problems of all the tables
    // together. A single error line from any of them is enough to stop here.
    if (!errors.empty() || !foesPresent) {
        for (const std::string& line : errors) std::fprintf(err, "%s\n", line.c_str());
        std::fprintf(err, "%s\n", kDataMissing);
        return false;
    }
    const auto sword = data.weapons.find("espada_corta");
    const auto bow = data.weapons.find("arco");
    if (sword == data.weapons.end() || bow == data.weapons.end()) {
        std::fprintf(err, "%s\n", kWeaponsMissing);
        return false;
    }

    // These point at values inside the weapons map, so those entries must not be erased or
    // replaced afterwards.
    data.swordStats = &sword->second;
    data.bowStats = &bow->second;
    data.maxHealth = roundedInt(data.combatTuning.vida_maxima);
    data.maxArrows = roundedInt(data.combatTuning.flechas_maximas);
    data.dummyType = EnemyType{};
    data.dummyType.vida = kDummyHealth;
    data.dummyType.caja_ancho = kDummySize;
    data.dummyType.caja_alto = kDummySize;
    // Rounded up so that the count covers the whole swing: 0.26 s at 60 frames per second is 15.6
    // frames and gives 16.
    data.swingFrames = static_cast<int>(std::ceil(static_cast<double>(data.swordStats->duracion) / kFrame));
    const float jumpSpeed = data.playerTuning.velocidad_salto;
    // The peak of a jump is v² / 2g: a speed of 200 with a gravity of 800 gives 40000 / 1600 = 25.
    data.jumpHeight = jumpSpeed * jumpSpeed / (data.playerTuning.gravedad + data.playerTuning.gravedad);

    // A failed load only fails the cases that need the real content.
    std::vector<std::string> contentErrors;
    // The content errors are not printed; a case learns of the failure through realContentMissing.
    data.realContentLoaded = loadGameContent(assets, data.realContent, contentErrors);
    return true;
}

void pointWorldTablesAt(const RunnerData& data) {
    // The values are positional, so their order has to match the members of TablePointers.
    gTables = {&data.progressionTuning, &data.magicTuning, &data.weapons, &data.potions,
               &data.statusTuning,      &data.keyItems,    &data.spells,  &data.staffs,
               &data.ingredients};
}

int runCases(std::span<const Case> cases, const RunnerData& data, std::FILE* out, std::FILE* err) {
    int failures = 0;
    CaseLog log;
    for (const Case& entry : cases) {
        const Result result = entry.run(data);
        // Taken after passing cases too; otherwise their lines would show up under the next case
        // that fails.
        const std::vector<std::string> logged = log.take();
        std::fprintf(out, "%s %s%s%s\n", result.ok ? "OK   " : "FALLA", entry.name, result.ok ? "" : " — ",
                     result.ok ? "" : result.message.c_str());
        // Flushing here keeps the finished lines visible if a later case crashes.
        std::fflush(out);
        if (result.ok) continue;
        ++failures;
        for (const std::string& line : logged) std::fprintf(err, "%s: %s\n", entry.name, line.c_str());
        std::fflush(err);
    }
    std::fprintf(out, "%zu pruebas, %d fallidas\n", cases.size(), failures);
    std::fflush(out);
    return failures;
}

int runSelfTestTo(const std::filesystem::path& assets, std::FILE* out, std::FILE* err) {
    const std::vector<Case> cases = allCases();
    return runSelfTestTo(assets, cases, out, err);
}

int runSelfTestTo(const std::filesystem::path& assets, std::span<const Case> cases, std::FILE* out,
                  std::FILE* err) {
    // Large: the real content and every table live until the last case ends.
    auto data = std::make_unique<RunnerData>();
    // Starts as a failure, so data that does not load gives 1 without running any case.
    int status = 1;
    if (loadRunnerData(assets, *data, err)) status = runCases(cases, *data, out, err) == 0 ? 0 : 1;
    // The tables die with data; no world may copy from them afterwards.
    gTables = TablePointers{};
    removeRunFolder();
    return status;
}

// Writes result only when it returns true, so the caller can hand that result straight back as its
// own.
bool realContentMissing(const RunnerData& data, Result& result) {
    if (data.realContentLoaded) return false;
    result = {false, kRealContentMissing};
    return true;
}

} // namespace selftest

int runSelfTest(const std::filesystem::path& assets) {
    return selftest::runSelfTestTo(assets, stdout, stderr);
}

} // namespace velmor
