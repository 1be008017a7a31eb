// Content and its formats: level, trap, darkness and sprite texts, the zone
// facts the HUD shows, the note cross-checks of the content load, and how
// the shipped levels are wired (descents and the bosses they wait for,
// rewards, guarded chests, sealed doors, the ferry toll).
#include "app/GameScene.h"
#include "foundation/PlaceNames.h"
#include "graphics/SpriteData.h"
#include "graphics/SpriteLibrary.h"
#include "level/LevelFile.h"
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Lines = std::vector<std::string>;

// No action held. Cases use it for steps and frames in which the world advances without input, for
// instance just before a step that holds Up.
const Keys kNone{};

// The text travels with the result whether or not `ok` holds, so a case may build its message
// before it knows the outcome.
Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

// A level of the real content; a missing one has no doors, chests,
// cauldrons, placements or notes, and its flags are false.
const Level& realLevel(const RunnerData& d, std::string_view id) {
    // Static because the function returns a reference: a plain local would be gone by the time the
    // caller read it. All lookups that miss share this one default level, so a case on a missing
    // level fails its check instead of following a null pointer.
    static const Level kNoLevel;
    const Level* level = d.realContent.findLevel(id);
    return level ? *level : kNoLevel;
}

// Searches backwards, so if several doors lead to the target the last one in the level's list
// wins. The result points into `level.doors` and is valid only while that level keeps its list;
// null means no door leads there.
const Door* lastDoorTo(const Level& level, std::string_view target) {
    const auto found = std::find_if(level.doors.rbegin(), level.doors.rend(),
                                    [&](const Door& door) { return door.targetLevel == target; });
    // Dereferencing the reverse iterator gives the door it stands on, so taking the address
    // afterwards yields a plain pointer to the element.
    return found == level.doors.rend() ? nullptr : &*found;
}

// The descent from one level to the next zone waits for the boss.
bool descentWaits(const RunnerData& d, std::string_view from, std::string_view to, std::string_view boss) {
    // Target and boss must match on the same door. One such door is enough, and other doors to the
    // same level are not looked at. A missing level has no doors and gives false.
    const Level& level = realLevel(d, from);
    return std::any_of(level.doors.begin(), level.doors.end(),
                       [&](const Door& door) { return door.targetLevel == to && door.boss == boss; });
}

bool cauldronWaits(const RunnerData& d, std::string_view id, std::string_view boss) {
    const Level& level = realLevel(d, id);
    // Looks at the first cauldron of the level only. The empty test has to come first, since
    // front() on an empty vector is undefined.
    return !level.cauldrons.empty() && level.cauldrons.front().boss == boss;
}

// The checks of a real-content case, in order: the message of the first
// that fails, or a pass.
struct Fact {
    // Worked out while the list is being built, before firstFailed runs. All the conditions of a
    // list are therefore evaluated even when the first is false, and one that uses a pointer must
    // test it for null itself.
    bool holds;
    const char* message;
};

// List order sets priority: with several false facts only the earliest is reported, so the basic
// ones belong first.
Result firstFailed(std::initializer_list<Fact> facts) {
    for (const Fact& fact : facts) {
        if (!fact.holds) return check(false, fact.message);
    }
    return check(true, "");
}

// A zone's descent and its first cauldron both wait for the boss.
Result descentAndCauldron(const RunnerData& d, std::string_view from, std::string_view to, std::string_view boss,
                          const char* descentMessage, const char* cauldronMessage) {
    // Filled by realContentMissing with the result to return when the real content is not there.
    // The cases that read the real content begin this way or go through this helper.
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    // The two facts sit in different levels: the door is in `from`, the cauldron in `to`. For 5-5
    // to 6-1 with maestro_armero, 5-5 needs a door to 6-1 that names that boss, and the first
    // cauldron of 6-1 must name it too.
    return firstFailed({{descentWaits(d, from, to, boss), descentMessage}, {cauldronWaits(d, to, boss), cauldronMessage}});
}

// Whether a parse with the option in its legend (and the header line, when
// given) reported an error.
bool rejected(const std::string& header, const std::string& option) {
    // Builds a tiny level around the option under test. Any parse error counts as a rejection,
    // whatever its cause, so the fixed lines must stay valid or every option would seem to be
    // refused.
    Lines lines = {"level t \"t\""};
    // The extra header goes between the level line and the size line; an empty string adds no line
    // at all.
    if (!header.empty()) lines.push_back(header);
    // The map places the letter x once, so the option is both declared and used. Its two rows of
    // three cells agree with `size 3x2`; a mismatch could raise an error unrelated to the option.
    const Lines rest = {"size 3x2", "legend", "# = tile:t solido", "@ = spawn:jugador", "x = " + option,
                        "end",      "map",    "@x.",               "###",              "end"};
    lines.insert(lines.end(), rest.begin(), rest.end());
    Level level;
    std::vector<std::string> errors;
    parseLevel(lines, "prueba", SpriteLookup::any(), level, errors);
    return !errors.empty();
}

// True when every option is rejected, trying each only while all before it were.
bool allRejected(std::initializer_list<std::pair<const char*, const char*>> headerAndOption) {
    // Each pair is a header, which may be empty, and a legend option. Each gets a parse of its
    // own, so an error in one cannot hide that another was accepted.
    for (const auto& [header, option] : headerAndOption) {
        if (!rejected(header, option)) return false;
    }
    return true;
}

Result zoneFactsPerLevel(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    const GameContent& c = d.realContent;
    // Problems pile up here and the loop goes on, so one run names all the levels that lack a zone
    // name, a valid place or a title.
    std::string message;
    for (const auto& [id, level] : c.levels) {
        if (c.zoneName(level.zone).empty()) message += id + " sin nombre de zona; ";
        // Rank counts from 1 within the zone, so zero or less means the level was not placed, and
        // a rank above the zone's count is impossible.
        const auto [rank, count] = c.levelPosition(id);
        if (rank <= 0 || count < rank) message += id + " en el puesto " + num(rank) + "; ";
        // The second half of the split title is the level's own name; a title without it leaves
        // the HUD with nothing to show there.
        if (splitLevelTitle(level.title).second.empty()) message += id + " sin nombre; ";
    }
    // The dash and the spaces around it must belong to neither half, which is why both halves are
    // compared exactly.
    const auto parts = splitLevelTitle("Grutas de piedra — La bajada");
    if (parts.first != "Grutas de piedra" || parts.second != "La bajada") message += "el título no se parte bien; ";
    // A fixed example beside the general loop: 1-3 has to be third in its zone, which in turn
    // needs at least three levels there.
    const auto [rank, count] = c.levelPosition("1-3");
    return check(message.empty() && rank == 3 && count >= 3, message);
}

Result dungeonGateLeadsToGalleries(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    const Level& level = realLevel(d, "2-3");
    // Both the target and the image must be on one door; a plain door to 3-1 elsewhere in the
    // level does not count as the gate.
    const bool gate = std::any_of(level.doors.begin(), level.doors.end(), [](const Door& door) {
        return door.targetLevel == "3-1" && door.image == "porton_mazmorra";
    });
    if (!gate) return check(false, "no hay puerta en el portón");
    // Uses findLevel and not the empty fallback because the level's existence is part of the
    // check. The null test comes before the zone is read.
    const Level* galleries = d.realContent.findLevel("3-1");
    return check(galleries && galleries->zone == 3, "el 3-1 no es de la Zona 3");
}

Result everyZoneHasACauldron(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    const GameContent& c = d.realContent;
    // Keyed by zone. The operator[] below creates an entry at 0 the first time a zone is seen, so
    // a zone whose levels hold no cauldron still appears, with a count of 0, and can be reported.
    std::map<int, std::size_t> cauldrons; // zones with levels
    for (const auto& [id, level] : c.levels) cauldrons[level.zone] += level.cauldrons.size();
    const auto zoneOf = [&](std::string_view id) {
        const Level* level = c.findLevel(id);
        // Zero stands for a missing level. Should 14-1 be absent, the final zone becomes 0, which
        // exempts nothing beyond the zones up to 1 that are already skipped below.
        return level ? level->zone : 0;
    };
    const int finalZone = zoneOf("14-1");
    const int epilogueZone = zoneOf("14-2");
    std::string list;
    for (const auto& [zone, count] : cauldrons) {
        // Zones up to 1, the zone of 14-1 and that of 14-2 may go without a cauldron. For the
        // others the total over all their levels must be above 0, so one cauldron anywhere in the
        // zone is enough.
        if (zone <= 1 || zone == finalZone || zone == epilogueZone || count > 0) continue;
        list += " " + num(zone);
    }
    // Tested before the list, so a wrong zone number on 2-1 is reported as such and not as a
    // puzzling list of zones.
    if (zoneOf("2-1") != 2) return check(false, "el 2-1 no es de la Zona 2");
    return check(list.empty(), "zonas sin caldero:" + list);
}

Result guardedSpearWakesGuardians(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    RealRoom r(d.realContent, "4-3", "entrada");
    r.player.restoreStats(d.realContent.combatTuning);
    // Takes the last guarded chest of the room. The iterator points into the room's own chests, so
    // it is read for the position before the room is stepped.
    const auto chest = std::find_if(r.room.chests.rbegin(), r.room.chests.rend(),
                                    [](const ChestState& state) { return state.chest.guarded; });
    if (chest == r.room.chests.rend()) return check(false, "no hay cofre custodiado");
    r.player.spawnAt(chest->chest.x, chest->chest.y);
    // One step without keys, with the player already on the chest, so that Up goes from released
    // to held in the next step.
    r.step(kNone, 1);
    r.step(keys({Action::Up}), 1);
    // The popup is matched by its full text, so rewording that message in the game breaks this
    // case. It is looked for right after the single step with Up.
    const bool woke = std::any_of(r.room.popups.begin(), r.room.popups.end(),
                                  [](const Popup& popup) { return popup.text == "¡Los guardianes despiertan!"; });
    if (!woke) return check(false, "nadie despertó");
    // The same step must both raise the alarm and hand over the weapon; a chest that woke the
    // guardians but kept the spear fails here.
    return check(r.player.inventory.hasWeapon("lanza"), "no se llevó la lanza");
}

Result queenOpensTheOssuary(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    RealRoom r(d.realContent, "3-4", "control_reina");
    // Points into the level held by the room. It stays usable for both seal checks because the
    // room is not entered again in between.
    const Door* door = lastDoorTo(r.room.level, "4-1");
    if (!door) return check(false, "no hay puerta al 4-1");
    // The seal must be seen closed first. Without this, a door that was never sealed would pass
    // the check below.
    if (!r.room.doorSealed(*door)) return check(false, "no estaba sellada");
    // The only change between the two seal checks. The room must notice the new entry in the
    // memory while the player is still inside, without entering again.
    r.memory.bosses.insert("reina_esporal");
    return check(!r.room.doorSealed(*door), "vencida, sigue sellada");
}

Result farLayerHeader(const RunnerData& d) {
    // The small level is parsed before the guard, but its layer is compared after it, so without
    // the real content the guard's result is returned and neither half is judged.
    const Level level = parseTestLevel({"level n \"n\"", "size 2x2", "lejos capa_x", "legend", "# = tile:t solido",
                                        "@ = spawn:jugador", "end", "map", "@.", "##", "end"});
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    if (level.lejos != "capa_x") return check(false, "no leyó la capa lejana");
    return check(!realLevel(d, "1-1").lejos.empty(), "el 1-1 no tiene capa lejana");
}

Result notePlacementsAndChestNote(const RunnerData&) {
    // The row `@ngc` sets the order: n is notes[0] and g is notes[1]. The first gives no image,
    // the second names one, and the chest carries its note as an option.
    const Level level = parseTestLevel({"level n \"n\"", "size 4x2", "legend", "# = tile:t solido",
                                        "@ = spawn:jugador", "n = nota:restos", "g = nota:orden imagen=nota_grabado",
                                        "c = chest nota=carta", "end", "map", "@ngc", "####", "end"});
    const auto& notes = level.notes;
    // With no `imagen=`, the picture is expected to be `nota_` plus the id, so `restos` gives
    // `nota_restos`; an explicit image replaces it. The size tests come before the indexing so
    // that a bad parse fails instead of reading past the end.
    const bool ok = notes.size() == 2 && notes[0].noteId == "restos" && notes[0].image == "nota_restos" &&
                    notes[1].image == "nota_grabado" && level.chests.size() == 1 && level.chests[0].note == "carta";
    return check(ok, num(static_cast<int>(notes.size())) + " notas");
}

Result dungeonFloorsAndFlailNail(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    const GameContent& c = d.realContent;
    // The two floors checked fit zone minus 3: zone 4 is floor 1 and zone 13 is floor 10. Zone 1
    // gives 0, outside the count. The numerals 4 and 9 are chosen because they need the
    // subtractive forms IV and IX.
    const bool floors = c.zoneFloor(4) == 1 && c.zoneFloor(13) == 10 && c.zoneFloor(1) == 0 &&
                        romanNumeral(4) == "IV" && romanNumeral(9) == "IX" && romanNumeral(10) == "X";
    // The second list shows that neither espada_corta nor lanza counts as a nail, so the 1 of the
    // first list has to come from the other two weapons.
    const bool nails = nailsTaken({"espada_corta", "arco", "mangual"}, c.weapons) == 1 &&
                       nailsTaken({"espada_corta", "lanza"}, c.weapons) == 0;
    std::string message;
    if (!floors) message += "pisos mal; ";
    if (!nails) message += "clavos mal";
    return check(floors && nails, message);
}

Result badNotesAreContentErrors(const RunnerData& d) {
    // The bad notes and the bad level are written into a copy, so the assets the other cases use
    // stay as they are.
    const AssetsCopy copy(d.assets);
    if (!copy.ok) return check(false, "no se pudieron copiar los assets: " + copy.error);
    {
        // Opened for appending so the existing notes remain. The surrounding braces matter: the
        // stream is closed and flushed at the end of the block, before the content is loaded.
        std::ofstream notes(copy.dir.path / "data" / "notas.cfg", std::ios::binary | std::ios::app);
        // The leading line break keeps the first section header on a line of its own even if the
        // file does not end with one. The long dash in the page is the character meant to be
        // refused; the second note is declared for zone 3.
        notes << "\n[prueba_rara]\nvoz = naufrago\ntitulo = Rara\nzona = 1\npagina = Una raya — larga.\n"
                 "[prueba_otra_zona]\nvoz = naufrago\ntitulo = Lejos\nzona = 3\npagina = Lejos.\n";
    }
    {
        std::ofstream level(copy.dir.path / "levels" / "prueba.lvl", std::ios::binary | std::ios::trunc);
        // One level with several mistakes: a names a note that does not exist, b and c place the
        // same note twice, and d places a zone 3 note in a zone 1 level.
        level << "level prueba \"Prueba\"\nzone 1\nsize 6x2\nlegend\n# = tile:tierra solido\n@ = spawn:jugador\n"
                 "a = nota:no_existe\nb = nota:prueba_rara\nc = nota:prueba_rara\nd = nota:prueba_otra_zona\nend\n"
                 "map\n@abcd.\n######\nend\n";
    }
    GameContent content;
    std::vector<std::string> errors;
    const bool loaded = loadGameContent(copy.dir.path, content, errors);
    std::string joined;
    for (const std::string& line : errors) joined += line + "\n";
    // All four messages must be present, so the loader has to keep going after its first error.
    // The texts are matched in part, which leaves file names and positions free to change.
    const bool found = joined.find("'no_existe' no está") != std::string::npos &&
                       joined.find("ya está en") != std::string::npos &&
                       joined.find("es de la zona 3") != std::string::npos &&
                       joined.find("no tiene el carácter") != std::string::npos;
    // On failure the message is the joined error list, which shows which of the four was missing
    // or worded differently.
    return check(!loaded && found, joined.empty() ? "no dio errores" : joined);
}

// Fills a square of `size` by `size` with the letter K, in one animation of one frame. The header
// has to declare the same size, because it is copied as given.
Lines spriteText(const std::string& header, int size) {
    Lines lines = {header, "anim base 100ms", "frame"};
    for (int row = 0; row < size; ++row) lines.push_back(std::string(static_cast<std::size_t>(size), 'K'));
    lines.push_back("end");
    return lines;
}

Result spriteDensity(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    const Palette& palette = d.realContent.assets.palette;
    std::vector<std::string> errors;
    SpriteData plain;
    SpriteData dense;
    bool parsed = parseSprite(spriteText("sprite viejo 4x4", 4), "prueba.spr", palette, plain, errors);
    // The second sprite is tried only if the first parsed, so errors.front() below belongs to the
    // earliest failure.
    parsed = parsed && parseSprite(spriteText("sprite nuevo 4x4 x2", 4), "prueba.spr", palette, dense, errors);
    std::vector<std::string> oddErrors;
    SpriteData odd;
    // The odd sprite keeps its errors in a separate list: it is expected to fail, and its text
    // must not turn up as the reason when another check breaks.
    const bool oddParsed = parseSprite(spriteText("sprite impar 3x3 x2", 3), "prueba.spr", palette, odd, oddErrors);
    // Width and height stay in stored pixels, and dividing by the density gives the size in the
    // world: 4 / 2 = 2 for the dense sprite, against 4 / 1 = 4 for the plain one. A side of 3
    // cannot be divided by 2, hence the refusal.
    const bool ok = parsed && plain.density == 1 && plain.width == 4 && dense.density == 2 &&
                    dense.width / dense.density == 2 && dense.height / dense.density == 2 && !oddParsed &&
                    !oddErrors.empty();
    return check(ok, errors.empty() ? "densidades o tamaños del mundo inesperados" : errors.front());
}

Result tileVariantsStable(const RunnerData&) {
    constexpr int kSide = 40;
    constexpr int kVariants = 4;
    std::array<int, kVariants> counts{};
    bool steady = true;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int variant = cellVariant(x, y, kVariants);
            // The range test protects the array: a variant outside 0 to 3 would index past it.
            // Such a value is not counted here and makes `steady` false on the next line.
            if (variant >= 0 && variant < kVariants) ++counts[static_cast<std::size_t>(variant)];
            // Asks again for the same cell, since a tile must not change its look between calls.
            // Once false it stays false for the rest of the grid.
            if (steady) steady = cellVariant(x, y, kVariants) == variant && variant >= 0 && variant < kVariants;
        }
    }
    // The grid has 40 x 40 = 1600 cells, so an even split gives 400 per variant. Counts from 201
    // to 799 pass, which allows an uneven spread but not a variant that hardly appears.
    const bool spread = std::all_of(counts.begin(), counts.end(), [](int n) { return n > 200 && n < 800; });
    return check(steady && spread && cellVariant(7, 3, 1) == 0, "variantes: " + num(counts[0]) + " " +
                                                                    num(counts[1]) + " " + num(counts[2]) + " " +
                                                                    num(counts[3]));
}

Result pressesAndBellows(const RunnerData&) {
    const Level level = parseTestLevel({"level t \"t\"", "size 6x2", "legend", "# = tile:t solido", "@ = spawn:jugador",
                                        "p = trampa:prensa periodo=2 fase=0.25 danio=4",
                                        "f = trampa:fuelle dir=izq alcance=5 fuerza=80 periodo=3 soplo=1", "end",
                                        "map", "@p..f.", "######", "end"});
    const auto& traps = level.traps;
    // The floats are compared exactly, which works because 0.25 and 1.0 have exact binary forms; a
    // value such as 0.1 would need care. `dir=izq` must come out as -1.
    const bool read = traps.size() == 2 && traps[0].kind == TrapKind::Press && traps[0].phase == 0.25f &&
                      traps[0].damage == 4 && traps[1].kind == TrapKind::Bellows && traps[1].dir == -1 &&
                      traps[1].reach == 5 && traps[1].blow == 1.0f;
    // Refused entries: bellows that blow for their whole period, a press with a direction, an
    // unknown kind of trap and a phase of 1.5. The level above shows the accepted side, with a
    // blow of 1 in a period of 3 and a phase of 0.25.
    const bool refused = allRejected({{"", "trampa:fuelle periodo=2 soplo=2"},
                                      {"", "trampa:prensa dir=der"},
                                      {"", "trampa:sierra"},
                                      {"", "trampa:prensa fase=1.5"}});
    // If the reading went well, a failure can only come from the refusals, so `read` is enough to
    // choose the message.
    return check(read && refused, read ? "aceptó una trampa mal escrita" : "no leyó bien las trampas");
}

Result forgeColossusAndGlossary(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    RealRoom r(d.realContent, "4-5", "entrada");
    const Door* door = lastDoorTo(r.room.level, "5-1");
    if (!door) return check(false, "no hay puerta al 5-1");
    // Taken before the boss is added, since the memory is changed on the next line.
    const bool sealedBefore = r.room.doorSealed(*door);
    r.memory.bosses.insert("coloso");
    // A second room entered with the same memory covers coming back after the victory, where the
    // boss is already recorded on entry.
    Room again;
    again.enter(d.realContent, realLevel(d, "4-5"), "entrada", r.memory);
    // Looked up again because the earlier pointer belongs to the first room's level, not to this
    // one.
    const Door* doorAgain = lastDoorTo(again.level, "5-1");
    const bool openAfter = doorAgain && !again.doorSealed(*doorAgain);
    const Level& store = realLevel(d, "5-4");
    const bool glossary = std::any_of(store.notes.begin(), store.notes.end(),
                                      [](const NotePlacement& note) { return note.noteId == "glosario_cronista"; });
    return firstFailed({{sealedBefore, "la bajada estaba abierta antes de vencer al Coloso"},
                        {openAfter, "vencido el Coloso, la bajada sigue sellada"},
                        {glossary, "el glosario no está en el 5-4"},
                        {cauldronWaits(d, "5-1", "coloso"), "el caldero del 5-1 no espera al Coloso"}});
}

Result waterUnderAnEel(const RunnerData&) {
    // The letter z replaces a water cell in the middle row, at column 3 and row 1. Its legend
    // entry describes an enemy and no tile, so the parser has to take the cell's kind from
    // elsewhere for the water to stay whole.
    const Level level = parseTestLevel({"level t \"t\"", "size 8x3", "legend", "# = tile:t solido",
                                        "~ = tile:t liquido", "@ = spawn:jugador", "z = enemy:anguila", "end", "map",
                                        "@.......", "#~~z~~~#", "########", "end"});
    return check(level.kindAt(3, 1) == TileKind::Liquid && level.enemies.size() == 1,
                 "la celda de la anguila no es agua");
}

void sceneFrames(GameScene& scene, Input& input, int frames) {
    for (int i = 0; i < frames; ++i) {
        // The input is set before each update, so the scene sees a frame with no key held and not
        // what an earlier step left pressed.
        input.simulate(toArray(kNone));
        scene.update(kFrame, input);
    }
}

Result ferryTollCrosses(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    // A whole scene, not just a room, because the question about the toll is kept in the scene's
    // `tollDoor`.
    GameScene scene;
    scene.setContent(&d.realContent);
    scene.startAt("6-5", "entrada");
    Input input;
    const auto& doors = scene.room.level.doors;
    const auto ferry =
        std::find_if(doors.rbegin(), doors.rend(), [](const Door& door) { return !door.toll.empty(); });
    if (ferry == doors.rend()) return check(false, "el 6-5 no tiene embarcadero");
    // The position is copied out while the iterator is known to be good; it points into the
    // scene's live level, and from here on the scene is run and moved.
    const int x = ferry->x;
    const int y = ferry->y;
    sceneFrames(scene, input, 30);
    scene.teleport(x, y);
    // Counted before the toll is asked for, as the base for the exact difference checked at the
    // end.
    const int arrows = scene.room.player.arrows;
    sceneSteps(scene, input, kNone);
    sceneSteps(scene, input, keys({Action::Up}));
    // Read between the two key presses: Up must only open the question, and Accept answers it.
    const bool asked = scene.tollDoor != nullptr;
    sceneSteps(scene, input, keys({Action::Accept}));
    sceneFrames(scene, input, 90);
    // Both halves of the deal are needed: the spawn on the far shore and exactly 10 arrows fewer.
    // With 30 arrows at the start, only 20 would pass.
    const bool crossed = scene.snapshot().spawn == "otra_orilla" && scene.room.player.arrows == arrows - 10;
    return check(asked && crossed, asked ? "no cobró o no cruzó" : "no pidió el peaje");
}

Result forgeDescentWaitsForSmith(const RunnerData& d) {
    // No guard is needed here, because the shared helper makes that check before it looks at
    // either level.
    return descentAndCauldron(d, "5-5", "6-1", "maestro_armero", "la bajada al 6-1 no espera al Maestro",
                              "el caldero del 6-1 no espera al Maestro");
}

Result darknessAndLights(const RunnerData&) {
    const Level level = parseTestLevel({"level t \"t\"", "oscuridad 0.8", "size 4x2", "legend", "# = tile:t solido",
                                        "@ = spawn:jugador", "a = deco:ambar anim=base luz=40", "end", "map", "@a..",
                                        "####", "end"});
    // 0.8 has no exact binary form, so it is compared within 0.001. The size test stands before
    // decos[0] is read.
    const bool read = std::fabs(level.oscuridad - 0.8f) < 0.001f && level.decos.size() == 1 &&
                      std::fabs(level.decos[0].light - 40.0f) < 0.001f;
    // Each entry is meant to be wrong in one place only: darkness above 1 with a plain decoration,
    // then a light of 900 and an unknown option, both under the valid darkness of 0.5.
    const bool refused = allRejected({{"oscuridad 1.5", "deco:ambar anim=base"},
                                      {"oscuridad 0.5", "deco:ambar anim=base luz=900"},
                                      {"oscuridad 0.5", "deco:ambar anim=base brillo=3"}});
    return check(read && refused,
                 read ? "aceptó una oscuridad o una luz mal escrita" : "no leyó la oscuridad o la luz");
}

Result nestOpenDescentAndDarkness(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    const Level& cistern = realLevel(d, "6-5");
    // Here the boss must be absent, the reverse of the other descents: the way down is open from
    // the start, while the cauldron below still waits for the barquero.
    const bool openDescent = std::any_of(cistern.doors.begin(), cistern.doors.end(), [](const Door& door) {
        return door.targetLevel == "7-1" && door.boss.empty();
    });
    bool dark = true;
    for (const char* id : {"7-1", "7-2", "7-3", "7-4", "7-5"}) {
        const Level* level = d.realContent.findLevel(id);
        // A missing level counts as not dark, and one failure keeps the flag false for the rest of
        // the list.
        dark = dark && level && level->oscuridad > 0;
    }
    return firstFailed({{openDescent, "la bajada al 7-1 no está o espera al Barquero"},
                        {cauldronWaits(d, "7-1", "barquero"), "el caldero del 7-1 no espera al Barquero"},
                        {dark, "algún nivel del Nido no está a oscuras"}});
}

Result archiveDescentWaitsForWeaver(const RunnerData& d) {
    return descentAndCauldron(d, "7-5", "8-1", "tejedora", "la bajada al 8-1 no espera a la Tejedora",
                              "el caldero del 8-1 no espera a la Tejedora");
}

Result barracksDescentAndBlockKey(const RunnerData& d) {
    const Result first = descentAndCauldron(d, "8-5", "9-1", "archivero", "la bajada al 9-1 no espera al Archivero",
                                            "el caldero del 9-1 no espera al Archivero");
    if (!first.ok) return first;
    const KeyBindings defaults = KeyBindings::defaults();
    // Defaults are indexed by the action's number. Exactly one key is expected for Block, so both
    // none and a second one fail.
    return check(defaults.keys[static_cast<std::size_t>(Action::Block)].size() == 1,
                 "bloquear no tiene tecla o no se puede cambiar");
}

Result gardenDescentHeartbeatAndSceptre(const RunnerData& d) {
    const Result first = descentAndCauldron(d, "9-5", "10-1", "general", "la bajada al 10-1 no espera al General",
                                            "el caldero del 10-1 no espera al General");
    if (!first.ok) return first;
    const KeyItemDef* sceptre = d.realContent.findKeyItem("cetro_ambar");
    // The null test inside the second fact is required, because it is evaluated even when the
    // first fact is already false.
    return firstFailed({{realLevel(d, "10-5").latido, "en el corazón del jardín no se oye el latido"},
                        {sceptre && sceptre->clavo == 7, "el Cetro no es el clavo 7"}});
}

// Takes a plain function pointer, so only lambdas without captures can be passed; one that
// captured a variable would not compile.
bool hasChest(const Level& level, bool (*matches)(const Chest&)) {
    return std::any_of(level.chests.begin(), level.chests.end(), matches);
}

Result cellsDescentChainAndWhites(const RunnerData& d) {
    const Result first = descentAndCauldron(d, "10-5", "11-1", "golem_ancestral",
                                            "la bajada al 11-1 no espera al Gólem",
                                            "el caldero del 11-1 no espera al Gólem");
    if (!first.ok) return first;
    const Level& cells = realLevel(d, "11-5");
    // Two chests tell the story in order: the one with the chain wakes the carceleros, and the one
    // with three white potions waits for them. Each set of conditions must hold on a single chest,
    // not be spread over several.
    return firstFailed(
        {{hasChest(cells, [](const Chest& c) { return c.weapon == "cadena" && c.wakes == "carceleros"; }),
          "la Cadena no despierta a los Carceleros"},
         {hasChest(cells,
                   [](const Chest& c) {
                       return c.potion == "pocion_blanca" && c.potionCount == 3 && c.boss == "carceleros";
                   }),
          "la guardia no guarda las tres blancas"}});
}

Result belfryDescentAndClapper(const RunnerData& d) {
    const Result first = descentAndCauldron(d, "11-5", "12-1", "carceleros",
                                            "la bajada al 12-1 no espera a los Carceleros",
                                            "el caldero del 12-1 no espera");
    if (!first.ok) return first;
    // The weapon chest must name campanero as its boss, which ties the reward to the fight. The
    // bell header is checked at both ends of the zone, 12-1 and 12-5, not in between.
    return firstFailed(
        {{hasChest(realLevel(d, "12-5"), [](const Chest& c) { return c.weapon == "badajo" && c.boss == "campanero"; }),
          "el Badajo no es la recompensa del Campanero"},
         {realLevel(d, "12-1").campana && realLevel(d, "12-5").campana, "falta la cabecera campana"}});
}

Result throneDescentStaffAndLocks(const RunnerData& d) {
    const Result first = descentAndCauldron(d, "12-5", "13-1", "campanero", "la bajada al 13-1 no espera al Campanero",
                                            "el caldero del 13-1 no espera");
    if (!first.ok) return first;
    const Level& throne = realLevel(d, "13-5");
    // The staff is looked for among the decorations and the boss among the enemies, since the
    // level keeps them in separate lists. Moving either to another kind of placement fails the
    // case.
    const bool staff = std::any_of(throne.decos.begin(), throne.decos.end(),
                                   [](const Placement& p) { return p.sprite == "baston"; });
    const bool first_ = std::any_of(throne.enemies.begin(), throne.enemies.end(),
                                    [](const Placement& p) { return p.sprite == "primero"; });
    const Level& locks = realLevel(d, "13-4");
    // Counted and compared with exactly 10, so a lock too many fails as much as a missing one.
    // Decorations with a nail of 0 or less are not locks.
    const auto nails = std::count_if(locks.decos.begin(), locks.decos.end(), [](const Placement& p) { return p.nail > 0; });
    return firstFailed({{staff && first_, "falta el Bastón o El Primero en el trono"},
                        {nails == 10, "no hay diez cerraduras"},
                        {realLevel(d, "13-1").guardia > 0, "la calzada no tiene la cabecera guardia"}});
}

// Each entry ties a case number and its description to the function that decides it. A new
// function in this namespace does not run as a case until it is listed here.
const Case kCases[] = {
    {85, "hud: cada nivel sabe su zona, su nombre y su puesto dentro de la zona", zoneFactsPerLevel},
    {88, "el portón de la mazmorra (2-3, al final de las Grutas) lleva a las Galerías (Zona 3)",
     dungeonGateLeadsToGalleries},
    {89, "zonas: las Grutas son la Zona 2 y cada zona con niveles tiene al menos un caldero", everyZoneHasACauldron},
    {99, "sala de las armas: llevarse la lanza custodiada alerta a los guardianes", guardedSpearWakesGuardians},
    {103, "la Reina vencida abre la bajada al Osario", queenOpensTheOssuary},
    {145, "niveles: la cabecera lejos pone la capa lejana; las zonas vestidas la tienen", farLayerHeader},
    {146, "niveles: 'nota:<id> [imagen=]' en la leyenda y 'nota=<id>' en un cofre", notePlacementsAndChestNote},
    {153, "hud: en la Mazmorra se cuenta por pisos (el Osario es el Piso I); el mangual es un clavo del sello",
     dungeonFloorsAndFlailNail},
    {154, "--check: una nota que no existe, repetida, de otra zona o con un carácter que la fuente no tiene es un error",
     badNotesAreContentErrors},
    {155, "sprites: la densidad x2 dibuja el doble de píxeles en el mismo espacio; un tamaño impar es un error",
     spriteDensity},
    {156, "casillas: cada celda conserva su variante y todas las variantes salen", tileVariantsStable},
    {163, "trampas: el nivel lee prensas y fuelles y rechaza las opciones que no valen", pressesAndBellows},
    {166,
     "forja: el Coloso vencido abre la bajada; el glosario está en el almacén de filos y el caldero del piso espera "
     "al Coloso",
     forgeColossusAndGlossary},
    {171, "aljibe: lo que se coloca dentro del agua no la corta (el agua sigue bajo una anguila)", waterUnderAnEel},
    {177, "aljibe: el embarcadero cobra 10 flechas y el Barquero cruza a Aren a la otra orilla", ferryTollCrosses},
    {178, "aljibe: la bajada desde la forja espera al Maestro Armero; el caldero del Aljibe, también",
     forgeDescentWaitsForSmith},
    {179, "nido: el nivel lee la oscuridad y las luces de los decorados, y rechaza las que no valen",
     darknessAndLights},
    {187, "nido: la bajada desde el Aljibe está abierta; el caldero del Nido espera al Barquero; todo el piso, a oscuras",
     nestOpenDescentAndDarkness},
    {196, "archivo: la bajada desde el Nido espera a la Tejedora; el caldero del Archivo, también",
     archiveDescentWaitsForWeaver},
    {206, "cuarteles: la bajada desde el Archivo espera al Archivero; el caldero de los Cuarteles, también",
     barracksDescentAndBlockKey},
    {216, "jardín: la bajada desde los Cuarteles espera al General; el caldero del Jardín, también; el Cetro es un clavo",
     gardenDescentHeartbeatAndSceptre},
    {227,
     "celdas: la bajada desde el Jardín espera al Gólem (y el caldero); la Cadena despierta a los Carceleros; la "
     "guardia guarda las blancas",
     cellsDescentChainAndWhites},
    {237,
     "campanario: la bajada desde las Celdas espera a los Carceleros (y el caldero); el Badajo, recompensa del "
     "Campanero",
     belfryDescentAndClapper},
    {244,
     "trono: la bajada desde el Campanario espera al Campanero (y el caldero); el Bastón y El Primero, en el trono",
     throneDescentStaffAndLocks},
};

} // namespace

// The span only views the table and owns nothing. That is sound because the array has static
// storage and lives as long as the program.
std::span<const Case> contentCases() {
    return kCases;
}

} // namespace velmor::selftest
