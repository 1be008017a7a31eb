// Accounts, saved games and settings: unique names and unstored passwords,
// one save per account with its backup, old saves and old databases, the
// game scene's record of a run, autosave and the settings file. Files live in
// the system's temporary folder; stores use the cheap test hash.
#include "app/GameScene.h"
#include "foundation/Input.h"
#include "foundation/Settings.h"
#include "foundation/TextFile.h"
#include "persistence/AccountStore.h"
#include "persistence/SaveData.h"
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace velmor::selftest {
namespace {

constexpr AccountStore::HashCost kTestCost{8, 1};
// At 60 frames a second this is 7260 / 60 = 121 s. The extra second lets a save due at 120 s fall
// inside the loop, while a third one at 180 s stays well outside it.
constexpr int kAutosaveCaseFrames = 7260; // 121 s
// Written into the scene's savingTime each time the autosave case takes a request.
constexpr double kSavingIndicatorSeconds = 1.5;

// The message is handed over whether or not the case passed, so callers can build it before they
// know the outcome.
Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

// A store with the test cost, opened on path.
struct TestStore {
    // Gets its cost here, before the constructor body opens it, so the accounts a case creates are
    // hashed at the test cost.
    AccountStore store{kTestCost};
    std::string error;
    // The constructor reports failure through this flag and error, so a case has to look at it
    // before it uses the store.
    bool opened = false;

    explicit TestStore(const std::filesystem::path& path) { opened = store.open(path, error); }
};

// Asks found() before comparing, so an absent or failed read counts as a mismatch whatever its
// value holds.
bool saveIs(const SaveRead& read, const std::string& text) {
    return read.found() && read.value == text;
}

// The one new-game scene the scene cases start from.
struct RealScene {
    GameScene scene;
    // Hands over the address of the runner's content, so two scenes in one case share it. No game
    // is started here: each case calls startNewGame, startAt or loadSave itself.
    explicit RealScene(const GameContent& content) { scene.setContent(&content); }
};

// Feeds a version 1 text through parseSave and expects the new level names in the position, the
// discoveries and the resting place. It then writes the result out and reads it back.
Result oldSaveTranslated(const RunnerData&) {
    const std::string text = "version = 1\n"
                             "nivel_mapa = 2-2\n"
                             "spawn = entrada\n"
                             "cofre = 1-4:3:7\n"
                             "muro = 2-3:10:4\n"
                             "secreto = 1-1:2:2\n"
                             "caldero = 2-4 caldero_reina\n";
    SaveData save;
    std::string error;
    if (!parseSave(text, save, error)) return check(false, error);
    // The renames expected here are 2-2 to 3-2, 1-4 to 2-1, 2-3 to 3-3 and 2-4 to 3-4, while 1-1
    // keeps its name. The coordinates after the level stay as they were. The text has no boss
    // line, so "trol" has to be worked out by the parser from the rest.
    const bool translated = save.mapLevel == "3-2" && save.chests.contains("2-1:3:7") &&
                            save.walls.contains("3-3:10:4") && save.secrets.contains("1-1:2:2") &&
                            save.restLevel == "3-4" && save.bosses.contains("trol");
    // Guards against translating twice: the rewritten save already says 3-2, and reading it again
    // must leave that name alone.
    SaveData again;
    const bool reread = parseSave(serializeSave(save), again, error) && again.mapLevel == "3-2";
    return check(translated && reread, translated ? "la partida nueva no se relee igual" : "no se tradujo bien");
}

// Uses a fresh in-memory database with a single account, so the numbers looked up besides its own
// cannot belong to anyone.
Result sessionAccountById(const RunnerData&) {
    TestStore t(":memory:");
    Account aren;
    if (!t.opened || t.store.createAccount("Aren", "gris molino", aren) != AccountStore::Result::Ok)
        return check(false, "no se pudo preparar la cuenta");
    const AccountRead first = t.store.accountById(aren.id);
    // "Nothing" is a read that found no row; one that failed is not.
    const bool nextAbsent = t.store.accountById(aren.id + 1).absent();
    // Zero is what settings.sesion holds once the player has switched account, so looking it up
    // must find no row rather than fail or return somebody.
    const bool zeroAbsent = nextAbsent && t.store.accountById(0).absent();
    const bool foundAren = first.found() && first.value.name == "Aren";
    return check(foundAren && nextAbsent && zeroAbsent,
                 first.found() ? "encontró una cuenta que no existe" : "no la encontró");
}

// Needs a real file, unlike the in-memory cases, because it reopens the database and then searches
// its raw bytes. Apart from a failed setup, problems are gathered in message, so one run can
// report several.
Result accountsUniqueAndHashed(const RunnerData&) {
    const TempPath file("cuentas.db");
    // One long, unusual word, so that finding it in the file means the password itself was written
    // there and not a chance match.
    const std::string password = "PalabraOcultaFija";
    std::string message;
    {
        // The enclosing block destroys this store before the next one opens the same file, so the
        // login below depends on what reached the disk.
        TestStore t(file.path);
        Account aren;
        if (!t.opened || t.store.createAccount("Aren", password, aren) != AccountStore::Result::Ok)
            return check(false, "");
        Account other;
        // The name differs from the existing one only in its capitals, and that must be enough to
        // count as taken.
        if (t.store.createAccount("AREN", "mide fulo", other) != AccountStore::Result::NameTaken)
            message += "repitió el nombre; ";
        bool refused = t.store.createAccount("A;", "mide fulo", other) == AccountStore::Result::BadName;
        // Runs only if the first bad name was refused, so refused ends up true only when both the
        // forbidden character and the blank name gave BadName.
        if (refused) refused = t.store.createAccount("  ", "mide fulo", other) == AccountStore::Result::BadName;
        if (!refused) message += "aceptó un nombre inválido; ";
    }
    {
        TestStore t(file.path);
        Account again;
        if (!t.opened || t.store.login("Aren", password, again) != AccountStore::Result::Ok)
            message += "no se pudo entrar tras reabrir; ";
    }
    // Read after both stores are gone, and in binary mode so the bytes arrive exactly as stored.
    std::ifstream in(file.path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty read fails too. Otherwise a file that could not be opened would pass, since a
    // password is never found in no bytes.
    if (bytes.empty() || bytes.find(password) != std::string::npos) message += "la contraseña está en claro; ";
    return check(message.empty(), message);
}

// Writes a filled save, reads it and writes it again, then compares the two texts. This avoids
// comparing the fields one by one, but relies on equal saves giving equal text.
Result saveRoundTrip(const RunnerData&) {
    SaveData save;
    save.mapLevel = "2-1";
    save.spawn = "arriba";
    save.playTime = 754.5;
    save.restLevel = "3-4";
    save.restSpawn = "caldero_reina";
    save.level = 6;
    save.xp = 17;
    save.strength = 3;
    save.dexterity = 2;
    save.defense = 1;
    save.points = 1;
    save.health = 9;
    save.energy = 4;
    save.arrows = 7;
    save.inventory.addWeapon("hacha");
    save.inventory.melee = "hacha";
    save.inventory.addPotion("pocion_roja", 3);
    save.inventory.addPotion("pocion_azul", 1);
    save.inventory.addIngredient("esporas", 3);
    save.inventory.addKeyItem("baston_roble");
    save.inventory.staff = "baston_roble";
    save.chests = {"1-2:4:7", "1-3:30:12"};
    save.walls = {"1-2:10:3"};
    save.secrets = {"1-1:2:2"};
    save.bosses = {"amalgama"};

    const std::string first = serializeSave(save);
    SaveData read;
    std::string error;
    const bool readOk = parseSave(first, read, error);
    const bool same = readOk && serializeSave(read) == first;
    SaveData broken;
    // The first text has a good line followed by one with no key and value. The second is a
    // well-formed line on its own, with neither version nor level. Both must be refused.
    bool refused = !parseSave("nivel = 3\nesto no es una partida\n", broken, error);
    if (refused) refused = !parseSave("fuerza = 2\n", broken, error);
    if (!readOk) return check(false, error);
    return check(same && refused, same ? "aceptó un texto roto" : "no se lee igual");
}

// Each step is joined with &&, so the first failure stops the later ones and the final message
// covers them all. Both accounts share a password, which leaves the account id as the thing that
// tells their saves apart.
Result savesPerAccount(const RunnerData&) {
    TestStore t(":memory:");
    Account aren;
    Account mira;
    bool ok = t.opened && t.store.createAccount("Aren", "904817", aren) == AccountStore::Result::Ok &&
              t.store.createAccount("Mira", "904817", mira) == AccountStore::Result::Ok &&
              t.store.hasSave(aren.id) == ReadStatus::Absent;
    // Aren saves twice with Mira's save in between: "tres" must replace "uno", and "dos" must
    // survive the overwrite.
    ok = ok && t.store.saveGame(aren.id, "uno") && t.store.saveGame(mira.id, "dos") &&
         t.store.saveGame(aren.id, "tres");
    ok = ok && saveIs(t.store.loadGame(aren.id), "tres") && saveIs(t.store.loadGame(mira.id), "dos");
    // Expects Absent exactly, so a lookup that failed after the deletion does not pass for a
    // deleted save.
    ok = ok && t.store.deleteSave(mira.id) && t.store.hasSave(mira.id) == ReadStatus::Absent;
    return check(ok, "las partidas se mezclan");
}

// Takes a snapshot from one scene, edits it, passes it through text and loads it into a second
// scene. Nothing but the text and the shared content links the two.
Result sceneSavesAndRestores(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    RealScene first(d.realContent);
    const Level* level = d.realContent.findLevel("1-2");
    // Takes the first spawn the level declares instead of fixing a name here; the string stays
    // empty if the level is missing or has none.
    const std::string spawn = level && !level->spawns.empty() ? level->spawns.front().name : std::string();
    first.scene.startAt("1-2", spawn);
    SaveData save = first.scene.snapshot();
    // These edits stand for progress made in play, so the second scene has something to restore
    // that a new game would not show.
    save.level = 4;
    save.xp = 5;
    save.strength = 3;
    save.health = 3;
    save.inventory.addPotion("pocion_roja", 2);
    save.chests.insert("1-2:1:1");
    const std::string text = serializeSave(save);

    RealScene second(d.realContent);
    // A new game is started first, so loadSave has to replace a running state and not merely fill
    // an untouched scene.
    second.scene.startNewGame();
    SaveData read;
    std::string error;
    if (!parseSave(text, read, error) || !second.scene.loadSave(read)) return check(false, "no se cargó: " + error);
    const std::string again = serializeSave(second.scene.snapshot());
    const Player& p = second.scene.room.player;
    // The level is checked in a fresh snapshot, which also shows that the restored scene can be
    // saved again. The rest is read straight from the player and the memory.
    const bool same = again.find("nivel_mapa = 1-2") != std::string::npos && p.level == 4 && p.xp == 5 &&
                      p.attribute(Attribute::fuerza) == 3 && p.health == 3 &&
                      p.inventory.count("pocion_roja") == 2 && second.scene.memory.chests.contains("1-2:1:1");
    return check(same, "no volvió igual (nivel " + num(p.level) + ")");
}

// The scene only raises saveRequest. This loop plays the part of its owner: it clears the flag,
// counts the request and sets savingTime.
Result autosaveEveryMinute(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    RealScene game(d.realContent);
    game.scene.startNewGame();
    Input input;
    int requests = 0;
    for (int frame = 0; frame < kAutosaveCaseFrames; ++frame) {
        input.simulate(toArray(Keys{}));
        game.scene.update(kFrame, input);
        if (!game.scene.saveRequest) continue;
        // Left set, the flag would be counted again on the next frame and the total would run far
        // past two.
        game.scene.saveRequest = false;
        ++requests;
        game.scene.savingTime = kSavingIndicatorSeconds;
    }
    return check(requests == 2, num(requests) + " guardados en dos minutos (esperados 2)");
}

bool sameKeys(const Settings& a, const KeyBindings& b) {
    for (std::size_t i = 0; i < a.teclas.keys.size(); ++i) {
        if (a.teclas.keys[i] != b.keys[i]) return false;
    }
    return true;
}

// Goes through three stages on one path: no file yet, a full file, and a short older one. The
// order matters, since the first stage needs the path to be still unused.
Result settingsRoundTrip(const RunnerData&) {
    const TempPath file("ajustes.cfg");
    const Settings defaults;
    std::string message;

    Settings missing;
    std::string error;
    // A missing file is not an error: loadSettings must return true and leave the defaults,
    // windowed and at size 4.
    if (!loadSettings(file.path, missing, error) || missing.pantalla_completa || missing.escala != 4)
        message += "sin archivo no dio los de por defecto; ";

    // Size 6 and fullscreen differ from the defaults checked above, and 0 and 10 are the two ends
    // of the volume range, so a value dropped or cut at an end would show.
    Settings written;
    written.pantalla_completa = true;
    written.escala = 6;
    written.volumen_general = 3;
    written.volumen_musica = 0;
    written.volumen_efectos = 10;
    written.sesion = 7;
    written.teclas.rebind(Action::Jump, SDL_SCANCODE_K);
    Settings read;
    error.clear();
    const bool readOk = saveSettings(file.path, written) && loadSettings(file.path, read, error);
    if (!readOk || !read.pantalla_completa || read.escala != 6 || read.volumen_general != 3 ||
        read.volumen_musica != 0 || read.volumen_efectos != 10 || read.sesion != 7 || !sameKeys(read, written.teclas))
        message += "no se leyó lo guardado; ";

    { std::ofstream(file.path, std::ios::binary | std::ios::trunc) << "pantalla_completa = 0\nescala = 3\n"; }
    // The older file gives only two settings and a size of 3, which must load as 4. Volumes,
    // session and keys are not mentioned in it and must fall back to the defaults.
    Settings old;
    error.clear();
    if (!loadSettings(file.path, old, error) || old.escala != 4 || old.volumen_musica != defaults.volumen_musica ||
        old.sesion != defaults.sesion || !sameKeys(old, KeyBindings::defaults()))
        message += "un archivo viejo falló: " + error;
    return check(message.empty(), message);
}

Result notesInSaves(const RunnerData&) {
    SaveData save;
    save.mapLevel = "1-1";
    save.spawn = "jugador";
    save.notes = {"tablilla_1", "diario_amalgama"};
    SaveData read;
    std::string error;
    const bool notesKept = parseSave(serializeSave(save), read, error) && read.notes == save.notes;
    // A version 2 text has no notes and must still load, with an empty set. Its level 2-2 stays
    // 2-2, whereas the version 1 text in oldSaveTranslated turns the same name into 3-2: the
    // renaming depends on the version.
    SaveData old;
    const bool oldRead = parseSave("version = 2\nnivel_mapa = 2-2\nspawn = entrada\njefe = amalgama\n", old, error) &&
                         old.notes.empty() && old.mapLevel == "2-2";
    return check(notesKept && oldRead, error);
}

constexpr const char* kSchemaOneSql =
    "CREATE TABLE cuentas (id INTEGER PRIMARY KEY, nombre TEXT NOT NULL UNIQUE COLLATE NOCASE, sal BLOB NOT NULL, "
    "hash BLOB NOT NULL, parametros TEXT NOT NULL, creada TEXT NOT NULL DEFAULT (datetime('now')));"
    "CREATE TABLE partidas (cuenta INTEGER PRIMARY KEY REFERENCES cuentas(id) ON DELETE CASCADE, datos TEXT NOT "
    "NULL, guardada TEXT NOT NULL DEFAULT (datetime('now')));PRAGMA user_version = 1;";

// Uses SQLite directly, because the case needs version 1 tables in place before AccountStore first
// opens the file.
bool makeSchemaOneDatabase(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    // sqlite3_open expects its file name in UTF-8, hence the conversion from the path.
    const bool opened = sqlite3_open(pathToUtf8(path).c_str(), &db) == SQLITE_OK;
    const bool made = opened && sqlite3_exec(db, kSchemaOneSql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on failure as well, since SQLite usually hands back a handle even when opening fails;
    // closing a null one does nothing.
    sqlite3_close(db);
    return made;
}

// Every step ends the rest on failure; a read that failed adds its reason.
bool backupSteps(AccountStore& store, std::string& message) {
    Account aren;
    if (store.createAccount("Aren", "gris molino", aren) != AccountStore::Result::Ok) return false;
    if (!store.saveGame(aren.id, "primera")) return false;
    // After a single save there is no earlier one to keep, so the backup must be absent, which is
    // not the same as a failed read.
    const SaveRead none = store.loadBackup(aren.id);
    message += none.error;
    // The second save is the step under test: it must move "primera" into the backup while
    // "segunda" becomes the current save.
    if (!none.absent() || !store.saveGame(aren.id, "segunda")) return false;
    const SaveRead current = store.loadGame(aren.id);
    message += current.error;
    if (!saveIs(current, "segunda")) return false;
    const SaveRead backup = store.loadBackup(aren.id);
    message += backup.error;
    return saveIs(backup, "primera");
}

Result backupOnOldDatabase(const RunnerData&) {
    const TempPath file("respaldo.db");
    bool ok = makeSchemaOneDatabase(file.path);
    std::string message;
    {
        TestStore t(file.path);
        message = t.error;
        ok = ok && t.opened && backupSteps(t.store, message);
    }
    if (ok) {
        // Opens the file once more after the upgrade, since a store must also accept a database
        // that has already been brought up to date.
        TestStore again(file.path);
        message += again.error;
        ok = again.opened;
    }
    return check(ok, message.empty() ? "el respaldo no guardó la partida anterior" : message);
}

// Loads a save whose level 9-9 is not in the content and expects the scene to come up at the
// resting place, 3-1, with level 4 and the beaten bosses kept.
Result lostLevelResumesAtCauldron(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    SaveData save;
    save.mapLevel = "9-9";
    save.spawn = "entrada";
    save.restLevel = "3-1";
    save.restSpawn = "caldero_umbral";
    save.level = 4;
    save.xp = 3;
    save.bosses = {"amalgama", "trol"};
    RealScene game(d.realContent);
    // False is the wanted answer here: it says the saved place was not used, even though the scene
    // did load the rest of the save.
    const bool usedSaved = game.scene.loadSave(save);
    const Room& room = game.scene.room;
    return check(!usedSaved && room.level.id == "3-1" && room.player.level == 4 &&
                     game.scene.memory.bosses.contains("trol"),
                 "está en " + room.level.id + ", nivel " + num(room.player.level));
}

Result leversInSaves(const RunnerData&) {
    SaveData save;
    save.mapLevel = "11-2";
    save.spawn = "entrada";
    // One lever belongs to the saved level and one to another, so keeping just those of the
    // current level would not be enough.
    save.levers = {"11-2:15:10", "11-3:24:22"};
    SaveData read;
    std::string error;
    if (!parseSave(serializeSave(save), read, error)) return check(false, error);
    return check(read.levers == save.levers, "no recordó las palancas");
}

// Each entry pairs a case number and its description with the function that runs it. The numbers
// interleave with those of sceneCases, where 129 is the gap between 128 and 130, so look at both
// lists before choosing a new one.
const Case kCases[] = {
    {90, "partidas de antes: los niveles renombrados y lo recordado se traducen solos", oldSaveTranslated},
    {129, "sesión recordada: la cuenta se encuentra por su número; una que no existe, no", sessionAccountById},
    {138, "cuentas: nombres únicos sin distinguir mayúsculas; la contraseña nunca se guarda en claro",
     accountsUniqueAndHashed},
    {139, "partida: se escribe y se vuelve a leer igual; un texto roto no se acepta", saveRoundTrip},
    {140, "partida: cada cuenta guarda la suya, y se sobrescribe", savesPerAccount},
    {141, "partida: la escena guarda y retoma el nivel, el progreso, el inventario y lo descubierto",
     sceneSavesAndRestores},
    {142, "autoguardado: la partida pide guardarse cada minuto de juego", autosaveEveryMinute},
    {143, "ajustes: se guardan y se vuelven a leer (volúmenes, teclas, sesión); sin archivo, los de por defecto",
     settingsRoundTrip},
    {150, "partida: las notas se guardan y se cargan (versión 3); una partida 2 se lee sin notas", notesInSaves},
    {151, "partida: cada guardado conserva el anterior, también en una base de datos de antes (se pone al día)",
     backupOnOldDatabase},
    {152, "partida: si su nivel ya no existe, sigue en su último caldero con todo lo que tenía",
     lostLevelResumesAtCauldron},
    {229, "partida: las palancas movidas se guardan y se leen (clave palanca)", leversInSaves},
};

} // namespace

// The span points into kCases, which lives as long as the program, so callers may keep it.
std::span<const Case> saveCases() {
    return kCases;
}

} // namespace velmor::selftest
