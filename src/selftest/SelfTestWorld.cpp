/*
 * Steps rooms and scenes by hand: every simulated frame first feeds the held actions to an Input
 * and then updates the room or scene by kFrame, so the update sees that frame's keys. Map rows
 * become a full level text, which goes through parseLevel like a real one, and a World then runs
 * the result in its own Room. gTables is shared by all Worlds and must be set before one is built,
 * because the constructor reads it once. The note fixtures at the end add a level and a note book
 * that refer to each other by id.
 */
#include "selftest/SelfTestWorld.h"

#include "app/ChoiceScene.h"
#include "app/GameScene.h"
#include "app/TitleScene.h"
#include "level/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace velmor::selftest {

// The pointers are borrowed and the tables must be alive while a World is being built, but not
// after. A null one leaves that part of the World's content at its default.
TablePointers gTables;

namespace {

// Every test level declares these, so test rows may use any of them.
const char* const kTestLegend[] = {
    "# = tile:t solido",
    "= = tile:t plataforma",
    "^ = tile:t danio",
    "~ = tile:t liquido",
    "| = tile:t trepable",
    "% = tile:t falso",
    "& = tile:t rompible",
    "c = chest xp=6 flechas=4",
    "p = chest pocion=pocion_verde:2 arma=espada_hierro",
    "@ = spawn:jugador",
    "T = trampa:prensa periodo=2",
    "0 = tile:t anilla",
    ": = tile:t liquido grupo=1",
    "> = tile:t liquido corriente=der",
    "r = trampa:rueda grupo=1 inicio=baja",
    "w = trampa:fuelle dir=der alcance=6 fuerza=90 periodo=3 soplo=1.2",
    "W = tile:t telarana",
    "X = tile:t solido cae=tejedora",
    "S = trampa:estanteria recorrido=4 periodo=4",
    "L = deco:farol anim=base luz=50 farol",
    "n = nota:orden_prueba imagen=nota_grabado",
    "_ = tile:t rompible sismo",
    "s = tile:t liquido cura",
    "R = tile:t solido reja=1",
    "l = trampa:palanca grupo=1",
    "G = tile:t grilletes",
    "C = trampa:cadena largo=4 amplitud=30 periodo=3",
    "Q = tile:t plataforma quebradizo",
    "O = trampa:engranaje radio=3 brazos=4 periodo=6",
    "b = deco:baston anim=base",
};

// The ids here must match those in notesContent: three notes are placed directly or in the chest,
// and the cauldron's id is the one in the trigger of "prueba_diario_caldero".
const char* const kNoteLevel[] = {
    "level prueba_notas \"Prueba - Notas\"",
    "zone 1",
    "size 24x3",
    "legend",
    "# = tile:t solido",
    "@ = spawn:jugador",
    "n = nota:prueba_restos",
    "o = nota:prueba_orden imagen=nota_grabado",
    "c = chest xp=1 nota=prueba_cofre",
    "K = caldero:caldero_prueba",
    "end",
    "map",
    "........................",
    ".@...n.....o.....c...K..",
    "########################",
    "end",
};

constexpr const char* kChroniclerSignature = "A. Brask, cronista";

} // namespace

// An action named twice counts once, and an empty list means nothing held.
Keys keys(std::initializer_list<Action> actions) {
    Keys result;
    for (Action action : actions) result.held[static_cast<std::size_t>(action)] = true;
    return result;
}

ActionFlags toArray(const Keys& held) {
    return held.held;
}

std::string fmt(float value) {
    char buffer[32];
    // snprintf stops at 31 characters and still ends the text, so a float of 1e30 or more loses
    // its tail instead of overrunning the buffer.
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

int roundedInt(float value) {
    // Tested before the clamp, which would let a NaN through. The limits of the clamp fit a 32-bit
    // int, so the cast below cannot overflow; 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::lround(std::clamp(value, -1.0e9f, 1.0e9f)));
}

int framesIn(float seconds) {
    const double frames = static_cast<double>(seconds) / kFrame;
    if (!std::isfinite(frames) || frames <= 0) return 0;
    // Compared as a double before the cast, which would be undefined for a value beyond int.
    // Truncation can cost a frame: 0.7f is slightly below 0.7, so it gives 41.9999993 and thus 41,
    // not 42.
    return frames >= kMaxCaseFrames ? kMaxCaseFrames : static_cast<int>(frames);
}

std::vector<std::string> testLevelLines(const std::vector<std::string>& rows) {
    std::vector<std::string> lines;
    lines.emplace_back("level prueba \"prueba\"");
    // The width is the byte count of the first row alone, so rows should be ASCII and equally
    // long. Three rows of ten give "size 10x3", and no rows give "size 0x0".
    const std::size_t width = rows.empty() ? 0 : rows.front().size();
    lines.push_back("size " + std::to_string(width) + "x" + std::to_string(rows.size()));
    lines.emplace_back("legend");
    for (const char* entry : kTestLegend) lines.emplace_back(entry);
    lines.emplace_back("end");
    lines.emplace_back("map");
    lines.insert(lines.end(), rows.begin(), rows.end());
    lines.emplace_back("end");
    return lines;
}

Level parseTestLevel(const std::vector<std::string>& lines) {
    Level level;
    std::vector<std::string> errors;
    if (!parseLevel(lines, "prueba", SpriteLookup::any(), level, errors)) {
        for (const std::string& error : errors) std::fprintf(stderr, "  %s\n", error.c_str());
    }
    return level;
}

Level makeLevel(const std::vector<std::string>& rows) {
    return parseTestLevel(testLevelLines(rows));
}

// player refers into this World's own room, which is why a World cannot be copied. With types
// null, content.enemies keeps its default.
World::World(const std::vector<std::string>& rows, const PlayerTuning& playerTuning,
             const CombatTuning& combatTuning, const EnemyTypeMap* types)
    : level(makeLevel(rows)), player(room.player) {
    content.playerTuning = playerTuning;
    content.combatTuning = combatTuning;
    if (gTables.progression) content.progressionTuning = *gTables.progression;
    if (gTables.magic) content.magicTuning = *gTables.magic;
    if (types) content.enemies = *types;
    if (gTables.weapons) content.weapons = *gTables.weapons;
    if (gTables.potions) content.potions = *gTables.potions;
    if (gTables.status) content.statusTuning = *gTables.status;
    if (gTables.keyItems) content.keyItems = *gTables.keyItems;
    if (gTables.spells) content.spells = *gTables.spells;
    if (gTables.staffs) content.staffs = *gTables.staffs;
    if (gTables.ingredients) content.ingredients = *gTables.ingredients;
    // Rows without "@" have no spawn: the room then keeps the player where
    // it was built instead of failing.
    const std::string spawn = level.spawns.empty() ? std::string() : level.spawns.front().name;
    // Comes after all the tables are in place, since the room receives content here. Content,
    // level and memory are members, so they last as long as the World does.
    room.enter(content, level, spawn, memory);
    player.restoreStats(combatTuning);
}

// No release is added at the end, so two calls in a row with the same keys make one unbroken hold.
void World::step(Keys held, int frames) {
    for (int i = 0; i < frames; ++i) {
        input.simulate(toArray(held));
        room.update(kFrame, input);
    }
}

// Runs frames + 1 frames in all; with frames at 0 the keys are never released here.
void World::tap(Keys held, int frames) {
    step(held, 1);
    step(Keys{}, frames);
}

// Stores its own copy of the name, so the caller's text may go away before a case looks at the
// record.
void RecordingSink::play(std::string_view name, float volume, float pan) {
    plays.push_back({std::string(name), volume, pan});
}

void RecordingSink::music(std::string_view name) {
    lastMusic = std::string(name);
}

bool contains(const std::vector<Room::SoundEvent>& events, std::string_view name) {
    for (const Room::SoundEvent& event : events) {
        if (event.name == name) return true;
    }
    return false;
}

// The closing frame releases the keys, so the next call with the same ones starts from nothing
// held. gameFrames adds no such frame.
void sceneSteps(GameScene& scene, Input& input, Keys held) {
    input.simulate(toArray(held));
    scene.update(kFrame, input);
    input.simulate(toArray(Keys{}));
    scene.update(kFrame, input);
}

void gameFrames(GameScene& scene, Input& input, Keys held, int frames) {
    for (int i = 0; i < frames; ++i) {
        input.simulate(toArray(held));
        scene.update(kFrame, input);
    }
}

int choiceStep(ChoiceScene& scene, Input& input, Keys held) {
    input.simulate(toArray(held));
    return scene.update(kFrame, input);
}

// The result codes are dropped; a case that needs the one from a given frame must call choiceStep
// itself.
void choiceFrames(ChoiceScene& scene, Input& input, int frames) {
    for (int i = 0; i < frames; ++i) choiceStep(scene, input, Keys{});
}

int titleStep(TitleScene& scene, Input& input, Keys held) {
    input.simulate(toArray(held));
    return static_cast<int>(scene.update(kFrame, input));
}

// The idle frame at the start releases whatever the caller held, and the middle one runs the scene
// with the text before MenuSelect goes down. Only the code of the confirming frame is returned.
int titleType(TitleScene& scene, Input& input, const std::string& text) {
    titleStep(scene, input, Keys{});
    input.simulateTyping(text, 0);
    titleStep(scene, input, Keys{});
    return titleStep(scene, input, keys({Action::MenuSelect}));
}

// Fills the fields that cases rarely care about: the zone is the 1 that kNoteLevel declares, and
// the signature is set for the Chronicler voice and left empty for the others.
NoteDef testNote(const std::string& id, NoteVoice voice, const std::vector<std::string>& pages,
                 const std::string& trigger, const std::string& requirement) {
    NoteDef note;
    note.id = id;
    note.voice = voice;
    note.titulo = "Título de " + id;
    note.zona = 1;
    note.paginas = pages;
    note.firma = voice == NoteVoice::Chronicler ? kChroniclerSignature : "";
    note.requiere = requirement;
    note.al = trigger;
    note.line = 0;
    return note;
}

GameContent notesContent(const GameContent& content) {
    GameContent copy = content;
    copy.notes = NoteBook{};
    // "prueba_orden" names "prueba_glosario" as its requirement, and the level places no such
    // note. The two Aren notes are not placed either; they carry a trigger instead.
    const NoteDef notes[] = {
        testNote("prueba_restos", NoteVoice::Chronicler, {"Primera página.", "Segunda página."}, "", ""),
        testNote("prueba_cofre", NoteVoice::Spiral, {"Del cofre."}, "", ""),
        testNote("prueba_orden", NoteVoice::Order, {"QUE NADIE SALGA."}, "", "prueba_glosario"),
        testNote("prueba_glosario", NoteVoice::Chronicler, {"Las letras antiguas."}, "", ""),
        testNote("prueba_diario_jefe", NoteVoice::Aren, {"Cayó."}, "jefe:amalgama", ""),
        testNote("prueba_diario_caldero", NoteVoice::Aren, {"Descanso."}, "caldero:caldero_prueba", ""),
    };
    for (const NoteDef& note : notes) {
        // Must run before the push_back: size() is then the position the note is about to take, 0
        // for "prueba_restos" and 5 for "prueba_diario_caldero".
        copy.notes.index.emplace(note.id, copy.notes.notes.size());
        copy.notes.notes.push_back(note);
    }
    Level level = parseTestLevel(std::vector<std::string>(std::begin(kNoteLevel), std::end(kNoteLevel)));
    // emplace does not replace, so a level already stored under this name would stay and the new
    // one be dropped.
    copy.levels.emplace("prueba_notas", std::move(level));
    return copy;
}

} // namespace velmor::selftest
