// Notes in play: the notes file and how its faulty lines are named, the order
// in the old letters, and the diary entries the hero writes by himself.
#include "app/GameScene.h"
#include "content/Notes.h"
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

// Tests how notes are loaded from a file, read in a running scene and written into the hero's
// diary. The file case works on a temporary notes file; the others need the real content and
// return the guard result early when it is missing. Three of them build a GameScene on note
// fixtures and drive it with simulated input or direct calls, while the last uses a room of the
// real content. Results are read from the scene, its room and memory.notes.
const Keys kNone{};
constexpr int kSettleSteps = 30;
constexpr int kRestSteps = 39;
constexpr int kBossPasses = 20;
constexpr int kStepsPerBossPass = 20;
constexpr float kBossBlow = 1000.0f;

Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

// The stream is a temporary, so the file is closed when the statement ends and can be loaded at
// once. Old contents are replaced, which lets a case reuse one path.
void writeText(const std::filesystem::path& path, const char* text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

Result notesFileLines(const RunnerData&) {
    const TempPath file("notas.cfg");
    writeText(file.path, "[tablilla]\nvoz = cronista\ntitulo = Tablilla I\nzona = 2\npagina = Una.\npagina = Dos.\n"
                         "firma = A. Brask\n[jefe]\nvoz = aren\ntitulo = Cayó\nzona = 1\npagina = Uf.\n"
                         "al = jefe:amalgama\n");
    NoteBook good;
    std::vector<std::string> goodErrors;
    bool goodOk = loadNotes(file.path, "notas.cfg", good, goodErrors) && good.notes.size() == 2;
    // The lookup waits for a successful load, and a null result stops the chain below before any
    // page is read.
    const NoteDef* tablet = goodOk ? good.find("tablilla") : nullptr;
    goodOk = tablet && tablet->paginas.size() == 2 && tablet->paginas[1] == "Dos." &&
             good.triggeredBy("jefe:amalgama").size() == 1;

    writeText(file.path, "[a]\nvoz = cronista\ntitulo = A\nzona = 1\npagina = x\ncolor = rojo\n[b]\nvoz = bardo\n"
                         "titulo = B\nzona = 1\npagina = x\n[c]\nvoz = aren\ntitulo = C\nzona = 1\npagina = x\n");
    NoteBook bad;
    std::vector<std::string> errors;
    const bool badLoaded = loadNotes(file.path, "notas.cfg", bad, errors);
    const bool badOk = !badLoaded && errors.size() == 3 && errors[0].find("notas.cfg:6") != std::string::npos &&
                       errors[1].find("bardo") != std::string::npos &&
                       errors[2].find("'al = jefe") != std::string::npos;
    std::string message = goodOk ? "" : "no leyó el bueno; ";
    message += errors.empty() ? "el malo no dio errores" : errors.front();
    return check(goodOk && badOk, message);
}

// The scene on the note fixtures, at the spawn of the note level.
struct NotesScene {
    // Declared before scene, which is given its address: members are destroyed in reverse order,
    // so the content outlives the scene.
    GameContent content;
    GameScene scene;
    Input input;

    explicit NotesScene(const GameContent& real) : content(notesContent(real)) {
        scene.setContent(&content);
        scene.startAt("prueba_notas", "jugador");
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            input.simulate(toArray(kNone));
            scene.update(kFrame, input);
        }
    }
};

Result noteReadAndDiary(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    NotesScene s(d.realContent);
    GameScene& scene = s.scene;
    s.steps(kSettleSteps);
    const Level& level = scene.room.level;
    // Calling front on an empty list is undefined, so the move is skipped and the checks that
    // follow decide.
    if (!level.notes.empty()) scene.teleport(level.notes.front().x, level.notes.front().y);
    sceneSteps(scene, s.input, keys({Action::Up}));
    // Up opens the note at page 0, Right turns to page 1 and Jump closes it; each result is saved
    // before the next key changes it.
    const bool opened = scene.readingNote == "prueba_restos" && scene.readingPage == 0;
    sceneSteps(scene, s.input, keys({Action::Right}));
    const bool turned = scene.readingPage == 1;
    sceneSteps(scene, s.input, keys({Action::Jump}));
    const bool closed = scene.readingNote.empty();
    // Counted before the chest is opened, while just one of the room's 3 notes has been found.
    const bool inDiary =
        scene.diaryNotes().size() == 1 && scene.room.notesFound() == 1 && scene.room.notesTotal() == 3;
    if (!level.chests.empty()) scene.teleport(level.chests.front().x, level.chests.front().y);
    sceneSteps(scene, s.input, keys({Action::Up}));
    const bool chestRead = scene.readingNote == "prueba_cofre";
    std::string message;
    if (!opened) message += "no se abrió; ";
    if (!turned) message += "no pasó página; ";
    if (!closed) message += "no se cerró; ";
    if (!inDiary) message += "no quedó en el Diario; ";
    if (!chestRead) message += "el cofre no la abrió";
    return check(opened && turned && closed && inDiary && chestRead, message);
}

Result orderNeedsItsTranslation(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    NotesScene notes(d.realContent);
    GameScene& scene = notes.scene;
    const NoteDef* order = notes.content.notes.find("prueba_orden");
    const bool hidden = order && !scene.noteReadable(*order);
    // Only this note is added between the two readings, so it has to be what makes the order
    // readable. If the order isn't in the content, both flags stay false and the case fails.
    scene.room.takeNote("prueba_glosario");
    const bool readable = order && scene.noteReadable(*order);
    const std::string plain = "QUE NADIE SALGA.";
    const std::string shown = untranslated(plain);
    // Spaces and the full stop must keep their places: index 3 is the gap after QUE in a text of
    // 16 characters. The size is compared first, so the indexing can't run past a shorter result.
    bool shape = shown.size() == plain.size() && !shown.empty() && shown != plain && shown[3] == ' ' &&
                 shown.back() == '.';
    shape = shape && untranslated(plain) == shown;
    return check(hidden && readable && shape, std::string("antes ") + (hidden ? "1" : "0") + ", después " +
                                                  (readable ? "1" : "0") + ", '" + shown + "'");
}

Result diaryWrittenOnce(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    NotesScene first(d.realContent);
    first.steps(kSettleSteps);
    const auto& cauldrons = first.scene.room.level.cauldrons;
    if (!cauldrons.empty()) first.scene.teleport(cauldrons.front().x, cauldrons.front().y);
    sceneSteps(first.scene, first.input, keys({Action::Up}));
    first.input.simulate(toArray(keys({Action::Sword})));
    first.scene.update(kFrame, first.input);
    first.steps(kRestSteps);
    const bool rested = first.scene.memory.notes.contains("prueba_diario_caldero");
    // Repeats the trigger by hand after the rest; anything but 0 counts as a second entry and
    // fails the case.
    const int writtenAgain = first.scene.room.writeDiary("caldero:caldero_prueba");

    GameScene second;
    // Borrows the content and later the input of first, which is declared earlier and so is
    // destroyed after second.
    second.setContent(&first.content);
    second.startAt("1-3", "control_jefe");
    // Blows and simulation alternate, giving the scene 20 frames after each blow. The loop ends
    // once memory lists the boss and gives up after 20 passes, or 400 frames, leaving the verdict
    // to afterBoss.
    for (int pass = 0; pass < kBossPasses && !second.memory.bosses.contains("amalgama"); ++pass) {
        for (std::size_t i = 0; i < second.room.enemies.size(); ++i) {
            Enemy& enemy = second.room.enemies[i];
            if (!enemy.dead && enemy.type.jefe == "amalgama") hitOf(enemy, kBossBlow);
        }
        for (int step = 0; step < kStepsPerBossPass; ++step) {
            first.input.simulate(toArray(kNone));
            second.update(kFrame, first.input);
        }
    }
    const bool afterBoss = second.memory.notes.contains("prueba_diario_jefe");
    std::string message;
    if (!rested) message += "no escribió al descansar; ";
    if (writtenAgain != 0) message += "escribió dos veces; ";
    if (!afterBoss) message += "no escribió tras el jefe";
    return check(rested && writtenAgain == 0 && afterBoss, message);
}

Result masterOrderWritesDiary(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    RealRoom r(d.realContent, "8-5", "entrada");
    if (!r.entered) return check(false, "no existe el nivel 8-5");
    r.room.takeNote("orden_maestra");
    // No frame runs after takeNote, so the entry has to be written within that call.
    return check(r.memory.notes.contains("diario_orden_maestra"), "no escribió el diario al leer la Orden");
}

const Case kCases[] = {
    {144, "notas: notas.cfg se lee en orden; una clave desconocida, una voz inválida o un diario sin 'al' dicen la "
          "línea",
     notesFileLines},
    {147, "notas: arriba delante de una nota la lee y pasa páginas; queda en el Diario; un cofre con nota la abre",
     noteReadAndDiary},
    {148, "notas: una orden sin lo que la traduce no se lee; con ello, sí (el texto cambia de letras, no de forma)",
     orderNeedsItsTranslation},
    {149, "diario: Aren escribe al vencer a un jefe y al descansar en un caldero, una sola vez", diaryWrittenOnce},
    {198, "archivo: leer la Orden Maestra escribe en el diario de Aren (cinco clavos)", masterOrderWritesDiary},
};

} // namespace

std::span<const Case> noteCases() {
    return kCases;
}

} // namespace velmor::selftest
