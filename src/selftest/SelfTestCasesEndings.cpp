// The end of the game: the nails returned before ending B, the two ending
// levels and their exits, the final choice, what a saved game keeps of it,
// the epilogues and the title's line for a finished game.
#include "app/ChoiceScene.h"
#include "app/GameScene.h"
#include "app/TitleScene.h"
#include "persistence/AccountStore.h"
#include "persistence/SaveData.h"
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <set>
#include <string>

namespace velmor::selftest {
namespace {

// Lives in the unnamed namespace, so another source file may define the same name without a clash.
const Keys kNone{};

// The accounts of the self test hash cheaply: only the flow is under test.
constexpr AccountStore::HashCost kTestHashCost{8, 1};

Result nailsReturnedLeaveOwnThings(const RunnerData& d) {
    World w({"..........", ".@........", "##########"}, d.playerTuning, d.combatTuning, &d.enemyTypes);
    std::string plain;
    std::string nail;
    // The two sample weapons are picked by their data, not by id: the first melee weapon with
    // `clavo` 0 and the first above 0. The short sword is left out so that the plain one is a
    // weapon the case adds itself.
    for (const auto& [id, weapon] : w.content.weapons) {
        if (weapon.tipo != WeaponKind::Melee || id == "espada_corta") continue;
        if (plain.empty() && weapon.clavo == 0) plain = id;
        if (nail.empty() && weapon.clavo > 0) nail = id;
    }
    Inventory& inventory = w.player.inventory;
    inventory.addWeapon(plain);
    inventory.addWeapon(nail);
    // The nail is put in hand, and later the iron staff too, so that returning them has to fill
    // both slots with something else.
    w.room.equipWeapon(nail);
    inventory.addKeyItem("rodela");
    inventory.addKeyItem("baston_roble");
    inventory.addKeyItem("baston_hierro");
    w.room.equipStaff("baston_hierro");
    // Three things should go: the nail weapon, the rodela and the iron staff. The plain weapon and
    // the oak staff are not nails and must stay.
    const int n = w.room.returnNails();
    const bool keptOwn = inventory.hasWeapon(plain) && inventory.hasKeyItem("baston_roble");
    const bool nailsGone = !inventory.hasWeapon(nail) && !inventory.hasKeyItem("rodela") &&
                           !inventory.hasKeyItem("baston_hierro") && w.room.nailsTaken() == 0;
    // Owning the old things is not enough: both slots must hold them again, or the player would be
    // left with an id that is no longer in the inventory.
    const bool ownEquipped = inventory.melee == plain && inventory.staff == "baston_roble";
    if (n != 3) return {false, "devolvió " + std::to_string(n) + " clavos, no 3"};
    if (!keptOwn) return {false, "se llevó lo que no era un clavo"};
    if (!nailsGone) return {false, "se quedó con algún clavo"};
    return {ownEquipped, "no volvió a lo suyo equipado"};
}

// Walks the doors in order and stops at the first match. The pointer belongs to the level passed
// in; null means no door has that target.
const Door* firstDoorTo(const Level& level, std::string_view target) {
    for (const Door& door : level.doors) {
        if (door.targetLevel == target) return &door;
    }
    return nullptr;
}

Result endingLevelsAndExits(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const GameContent& content = d.realContent;
    const Level* levelA = content.findLevel("14-1");
    const Level* levelB = content.findLevel("14-2");
    if (!levelA || !levelB) return {false, "falta un nivel de los finales"};
    bool heart = false;
    for (const Placement& p : levelA->enemies) heart = heart || p.sprite == "corazon_hueco";
    // `fin` stands where a level id would, and the epilogue to play travels in the door's
    // `targetSpawn`.
    const Door* doorA = firstDoorTo(*levelA, "fin");
    const Door* doorB = firstDoorTo(*levelB, "fin");
    // The two exits differ on purpose: that of 14-1 waits for corazon_hueco, while that of 14-2
    // must name no boss, since its level has no enemies to defeat.
    const bool exits = doorA && doorA->targetSpawn == "epilogo_a" && doorA->boss == "corazon_hueco" && doorB &&
                       doorB->targetSpawn == "epilogo_b" && doorB->boss.empty();
    const bool calm = levelB->enemies.empty() && levelB->notes.size() >= 2;

    GameScene scene;
    Input input;
    scene.setContent(&content);
    scene.startNewGame();
    // Hands over every weapon that is a nail, so that the count of 0 after the ending starts
    // proves they were taken away.
    for (const auto& [id, weapon] : content.weapons) {
        if (weapon.clavo > 0) scene.room.player.inventory.addWeapon(id);
    }
    scene.atChoice = true;
    scene.startEnding("14-2", "entrada", true);
    const bool startedB = scene.endingMode && scene.room.level.id == "14-2" && scene.room.nailsTaken() == 0;
    gameFrames(scene, input, kNone, 40);
    // Without a door there is nothing to walk to. The run is skipped, and the exits check below
    // reports the cause before the empty request is looked at.
    if (doorB) {
        scene.teleport(doorB->x, doorB->y);
        // A few frames without keys after the teleport, so that Up is a new press when it comes.
        // It is then held for 60 frames.
        gameFrames(scene, input, kNone, 3);
        gameFrames(scene, input, keys({Action::Up}), 60);
    }
    // Copied before the field is cleared on the next line, because the verdict is given only at
    // the end.
    const std::string requested = scene.endingName;
    scene.endingName.clear();
    GameScene loaded;
    loaded.setContent(&content);
    // The snapshot is taken while the first scene is still in its ending. Loading it into a fresh
    // scene must give a normal game, so ending mode is not carried over by a save.
    loaded.loadSave(scene.snapshot());
    if (!heart) return {false, "no está el Corazón Hueco en la Raíz Hueca"};
    if (!exits) return {false, "las salidas no llevan a sus epílogos"};
    if (!calm) return {false, "la escalera no está en calma (o sin notas)"};
    if (!startedB) return {false, "no empezó el final B sin clavos"};
    if (requested != "epilogo_b") return {false, "la salida pidió '" + requested + "'"};
    return {!loaded.endingMode, "una partida cargada sigue en el final"};
}

// Sets only the level and the spawn. What is left at its default also serves as the game that has
// neither reached the choice nor seen an ending.
SaveData freshSave() {
    SaveData save;
    save.mapLevel = "1-1";
    save.spawn = "jugador";
    return save;
}

Result saveKeepsChoiceAndEndings(const RunnerData&) {
    SaveData s = freshSave();
    s.atChoice = true;
    s.endings = {"a"};
    std::string error;
    SaveData read1;
    const bool ok1 = parseSave(serializeSave(s), read1, error);
    SaveData read2;
    const bool ok2 = parseSave(serializeSave(freshSave()), read2, error);
    SaveData read3;
    // Adds a line with an ending that does not exist. The parse result is ignored on purpose: what
    // matters is that the set still has one entry, the `a` written before.
    parseSave(serializeSave(s) + "final = c\n", read3, error);
    if (!ok1) return {false, error};
    if (!read1.atChoice) return {false, "no recordó la elección"};
    // The plain save must read back with no choice and no endings, so the two fields cannot leak
    // in as set by default.
    const bool readWell = read1.endings == SaveSet{"a"} && ok2 && !read2.atChoice && read2.endings.empty() &&
                          read3.endings.size() == 1;
    return {readWell, ok2 ? "finales mal leídos" : error};
}

Result choiceWaitsAndAnswers(const RunnerData&) {
    ChoiceScene choice;
    Input input;
    choice.start(false);
    // Accept right after the start has to give 0: the choice is not open yet.
    const int r1 = choiceStep(choice, input, keys({Action::Accept}));
    choiceFrames(choice, input, 98);
    // Tried after the wait, when the scene does take answers, so the 0 shows that these keys are
    // ignored and not merely early.
    const int r2 = choiceStep(choice, input, keys({Action::Back, Action::Leave}));
    // A frame with nothing held separates the presses, so the next key counts as a new one.
    choiceFrames(choice, input, 1);
    // On the first option the answer is 1. The second run moves the cursor down to 1 and expects
    // 2, so 0 is left to mean no answer yet.
    const int r3 = choiceStep(choice, input, keys({Action::Accept}));
    choice.start(true);
    choiceFrames(choice, input, 98);
    choiceStep(choice, input, keys({Action::Down}));
    choiceFrames(choice, input, 1);
    const int cursor = choice.cursor;
    const int r4 = choiceStep(choice, input, keys({Action::Accept}));
    if (r1 != 0) return {false, "se pudo elegir antes de ver la sala"};
    if (r2 != 0) return {false, "Esc sacó de la elección"};
    // Chosen in the order of the steps, so the earliest one that went wrong is named. When all is
    // well the text is still set, but it goes with a passing result.
    const char* message = r3 != 1       ? "aceptar no rompió el Bastón"
                          : cursor != 1 ? "abajo no cambió de opción"
                                        : "aceptar no dejó el Bastón";
    return {r3 == 1 && cursor == 1 && r4 == 2, message};
}

Result newGameForgetsTheEnd(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    GameScene first;
    first.setContent(&d.realContent);
    first.startNewGame();
    first.atChoice = true;
    first.endings.insert("b");
    GameScene second;
    second.setContent(&d.realContent);
    // Goes through a snapshot into another scene, so the values must have been saved and not just
    // remembered by the first one.
    const bool loaded = second.loadSave(first.snapshot());
    const bool kept = loaded && second.atChoice && second.endings == std::set<std::string>{"b"};
    // Starts over in the very scene that has just loaded the finished game, where leftovers would
    // show.
    second.startNewGame();
    if (!kept) return {false, "no se guardó o no se cargó la elección"};
    return {!second.atChoice && second.endings.empty(), "la partida nueva heredó el final"};
}

// Compares the whole text of the last panel, accents and full stops included. A missing cutscene
// or one without panels gives false, and the empty test must precede back().
bool lastPanelSays(const GameContent& content, const std::string& id, std::string_view text) {
    const auto found = content.cutscenes.find(id);
    return found != content.cutscenes.end() && !found->second.panels.empty() &&
           found->second.panels.back().texto == text;
}

Result epiloguesAndCredits(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const GameContent& content = d.realContent;
    // All five cutscenes are checked for presence first, so a missing one is not reported as a
    // wrong text.
    for (const char* id : {"epilogo_a", "epilogo_b", "creditos", "final_a", "final_b"}) {
        if (!content.cutscenes.contains(id)) return {false, "falta un final o los créditos"};
    }
    const bool epilogues =
        lastPanelSays(content, "epilogo_a", "En la isla ya no arde ninguna llama azul.") &&
        lastPanelSays(content, "epilogo_b",
                      "Bajo la isla, algo sigue latiendo. Y alguien, sin voluntad, lo sigue vigilando.");
    const NoteDef* note = content.notes.find("orden_maestra");
    // The note has to exist, be in the Order voice and require the glossary; the null test
    // protects the other two.
    const bool order = note && note->voice == NoteVoice::Order && note->requiere == "glosario_cronista";
    return {epilogues && order, epilogues ? "falta la Orden Maestra" : "un epílogo no es el de HISTORIA"};
}

Result titleTellsAFinishedGame(const RunnerData&) {
    AccountStore store(kTestHashCost);
    std::string error;
    // `:memory:` is the name SQLite uses for a database that lives in memory, so the case leaves
    // no file behind and starts empty.
    if (!store.open(":memory:", error)) return {false, error};
    Account account;
    store.createAccount("Aren", "gris molino", account);
    TitleScene title;
    title.accounts = &store;
    SaveData save = freshSave();
    // Saved before signing in, so the first summary is read with a game present that has no
    // ending, and not with no game at all.
    store.saveGame(account.id, serializeSave(save));
    title.signIn(account);
    const std::string line0 = title.saveSummary;
    save.atChoice = true;
    save.endings = {"a"};
    store.saveGame(account.id, serializeSave(save));
    // Opened again after each save, because the summary is a stored text that must be brought up
    // to date from the account's game.
    title.open(false);
    const bool checkA = title.saveSummary == "Partida terminada: Final A";
    save.endings = {"a", "b"};
    store.saveGame(account.id, serializeSave(save));
    title.open(false);
    // With two endings the wording turns plural and joins the letters, so both forms are compared
    // in full.
    const bool checkB = title.saveSummary == "Partida terminada: Finales A y B";
    if (!line0.empty()) return {false, "una partida sin final dice que terminó"};
    return {checkA && checkB, "rótulo inesperado: " + title.saveSummary};
}

// Number, description and function of each case; a function that is not listed here is never run
// as one.
const Case kCases[] = {
    {250, "final B: devolver los clavos deja a Aren sin las armas y los objetos que eran clavos, con lo suyo "
          "equipado",
     nailsReturnedLeaveOwnThings},
    {251, "finales: la Raíz Hueca y la escalera existen; tras la viñeta se juega su nivel, sin clavos en el B, y "
          "su salida pide el epílogo",
     endingLevelsAndExits},
    {252, "final: la partida guarda la elección y los finales vistos; una de antes se lee sin ellos",
     saveKeepsChoiceAndEndings},
    {253, "final: la elección no se toma hasta ver la sala; abajo cambia; aceptar rompe o deja el Bastón; Esc no "
          "sale",
     choiceWaitsAndAnswers},
    {254, "final: la partida recuerda que está en la elección y sus finales; una partida nueva empieza sin ellos",
     newGameForgetsTheEnd},
    {255, "final: los dos finales, sus epílogos y los créditos existen, y los epílogos son los de HISTORIA "
          "§11.3-11.4",
     epiloguesAndCredits},
    {256, "título: una partida que ya vio un final lo dice bajo el saludo (HISTORIA §11.5)", titleTellsAFinishedGame},
};

} // namespace

// A view of the static table above, valid for the whole run; callers must not expect a copy.
std::span<const Case> endingCases() {
    return kCases;
}

} // namespace velmor::selftest
