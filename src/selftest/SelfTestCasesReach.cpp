// The reachability analysis on small levels drawn for it, in variants that
// differ in one cell or one header line, and over every shipped level.
#include "level/LevelFile.h"
#include "selftest/SelfTest.h"
#include "selftest/SelfTestWorld.h"
#include "tools/Reachability.h"

#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Lines = std::vector<std::string>;

// Both parts of a verdict travel together; several cases below choose the text by which condition
// failed first, so its order of tests matters when adding one.
Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

// Matches a piece of a problem line, so the wording around it may change. A report without
// problems gives false.
bool anyProblemHas(const ReachReport& report, const std::string& text) {
    for (const std::string& line : report.problems) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// The level text, parsed as a test level, analysed on the real content.
ReachReport analyze(const RunnerData& d, const Lines& lines) {
    // Reads the real content, so each case that calls this first returns early if
    // realContentMissing says there is none.
    return analyzeReachability(d.realContent, parseTestLevel(lines));
}

// The two vectors must be different objects, since inserting a vector's own range into itself is
// undefined.
void append(Lines& lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// "habilidades " + words, or nothing for no words.
Lines abilitiesLine(const std::string& words) {
    // An empty result adds no header line at all, so the level without abilities differs from its
    // twin by that one line and not by an empty list of words.
    if (words.empty()) return {};
    return {"habilidades " + words};
}

// A pillar too high to jump onto; X on top of it, a ring above to hook.
Lines hookLevel(char x) {
    Lines lines = {"level t \"t\"",     "habilidades arpon", "size 20x10",
                   "legend",            "# = tile:t solido", "0 = tile:t anilla",
                   "@ = spawn:jugador", "c = chest xp=1",    "D = door:1-1:jugador",
                   "end",               "map"};
    append(lines, {"....................", "....................", "..........0........."});
    // X sits at column 15 on row 3, five rows above the spawn on row 8. The width must stay 20: 15
    // dots, X and 4 dots.
    lines.push_back("..............." + std::string(1, x) + "....");
    for (int i = 0; i < 4; ++i) lines.emplace_back(".............###....");
    append(lines, {".@..................", "####################", "end"});
    return lines;
}

// The same drawing is analysed twice, with a chest and with a door in the same cell. The chest
// counts as reached with no complaint, while the door must be reported, because a way onward may
// not depend on the hook.
Result hookOptional(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const ReachReport chest = analyze(d, hookLevel('c'));
    const ReachReport door = analyze(d, hookLevel('D'));
    const bool chestOk = chest.chestsReached == 1 && chest.problems.empty();
    // The chest is judged first in the message, since a hook that reaches nothing would make the
    // complaint about the door meaningless.
    return check(chestOk && anyProblemHas(door, "sin el Arpón"),
                 chestOk ? "no avisó de una puerta que solo se alcanza con el Arpón"
                         : "no alcanzó el cofre con el Arpón");
}

// A chest on a block too high for a jump; X beside the spawn.
Lines shelfLevel(char x) {
    Lines lines = {"level t \"t\"",       "size 20x10",     "legend", "# = tile:t solido",
                   "S = trampa:estanteria recorrido=6", "@ = spawn:jugador", "c = chest xp=1",
                   "end",                 "map"};
    append(lines, {"....................", "....................", "...........c........",
                   "..........####......"});
    // These four empty rows put the chest on row 2, six rows above the spawn on row 8, which is
    // the number given as recorrido in the legend.
    for (int i = 0; i < 4; ++i) lines.emplace_back("....................");
    lines.push_back(".@....." + std::string(1, x) + "............");
    append(lines, {"####################", "end"});
    return lines;
}

// The second analysis replaces the shelf with an empty cell. Without that control, a chest that a
// plain jump could reach would pass the case for the wrong reason.
Result shelfReaches(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const ReachReport shelf = analyze(d, shelfLevel('S'));
    const ReachReport bare = analyze(d, shelfLevel('.'));
    return check(shelf.chestsReached == 1 && bare.chestsReached == 0,
                 shelf.chestsReached != 1 ? "con la estantería no llegó al cofre"
                                          : "sin ella llegó (el cofre está demasiado alto)");
}

// A chest under a floor that only the quake breaks.
Lines crackLevel(const std::string& abilities) {
    Lines lines = {"level grieta \"Grieta\"", "size 12x9", "latido"};
    // The optional line goes into the header, between the size and the legend, where the parser
    // reads abilities.
    append(lines, abilitiesLine(abilities));
    append(lines, {"legend", "# = tile:t solido", "_ = tile:t rompible sismo", "@ = spawn:entrada",
                   "c = chest xp=1", "end", "map"});
    lines.emplace_back("############");
    for (int i = 0; i < 3; ++i) lines.emplace_back("#..........#");
    // The breakable cells fill columns 4 to 7 of the floor and are the sole way into the closed
    // chamber below, so the chest at column 5 tells whether the floor gave way.
    append(lines, {"#.@........#", "####____####", "####....####", "####.c..####", "############", "end"});
    return lines;
}

Result quakeOpensCrack(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    // Parsed here instead of inside analyze because the case also needs the level itself, to check
    // that the 'latido' header was read.
    const Level plain = parseTestLevel(crackLevel(""));
    const ReachReport without = analyzeReachability(d.realContent, plain);
    const ReachReport with = analyze(d, crackLevel("impulso sismo"));
    // Being stuck above the floor and getting through it are both required; a chest reached in the
    // first level would mean the analyser treats the cracked floor as open.
    return check(plain.latido && without.chestsReached == 0 && with.chestsReached == 1 && with.problems.empty(),
                 plain.latido ? "sin el Cetro " + num(without.chestsReached) + "/1, con el Cetro " +
                                    num(with.chestsReached) + "/1"
                              : "no leyó 'latido'");
}

// The size line is computed from the drawing, so it can't disagree with it: the grate level's 5
// rows of 14 characters give "size 14x5". Rows must not be empty, because front() is read, and the
// width is taken from the first row alone.
Lines cellsLevel(const Lines& rows, const Lines& legend) {
    Lines lines = {"level celdas \"Celdas\"",
                   "size " + num(static_cast<int>(rows.front().size())) + "x" + num(static_cast<int>(rows.size())),
                   "legend",
                   "# = tile:t solido",
                   "^ = tile:t danio",
                   "@ = spawn:entrada",
                   "c = chest xp=1"};
    // Extra symbols have to enter before the "end" that closes the legend; each character used in
    // the rows needs its entry here or in the shared list above.
    append(lines, legend);
    append(lines, {"end", "map"});
    append(lines, rows);
    lines.emplace_back("end");
    return lines;
}

// Rows are taken by value, so the caller's drawing stays intact for the next variant. Coordinates
// start at 0, column first, and are not checked: withCell(grate, 5, 3, '.') wipes the lever.
Lines withCell(Lines rows, int x, int y, char c) {
    rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    return rows;
}

Result leversAndChains(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    // The grate closes column 9 from ceiling to floor, leaving no way round. The lever at column 5
    // is on the spawn's side, the chest at column 11 on the other.
    const Lines grate = {"##############", "#........R...#", "#........R...#", "#.@..l...R.c.#", "##############"};
    // The lever acts on the grate because reja and grupo carry the same number.
    const Lines grateLegend = {"R = tile:t solido reja=1", "l = trampa:palanca grupo=1"};
    Lines chain = {"######################", "#.........C..........#"};
    for (int i = 0; i < 5; ++i) chain.emplace_back("#....................#");
    // Twelve spike cells, columns 4 to 15, separate the spawn from the chest at column 17. The
    // chain hangs from column 10, near the middle, and has to carry the player over.
    append(chain, {"#.@..............c...#", "####^^^^^^^^^^^^######", "######################"});
    const Lines chainLegend = {"C = trampa:cadena largo=6 amplitud=45 periodo=3.4"};
    const int lever = analyze(d, cellsLevel(grate, grateLegend)).chestsReached;
    const int noLever = analyze(d, cellsLevel(withCell(grate, 5, 3, '.'), grateLegend)).chestsReached;
    const int swing = analyze(d, cellsLevel(chain, chainLegend)).chestsReached;
    // Removing one cell is the whole difference from the level before it, so any change in the
    // result comes from the chain. The lever pair works the same way.
    const int noSwing = analyze(d, cellsLevel(withCell(chain, 10, 1, '.'), chainLegend)).chestsReached;
    return check(lever == 1 && noLever == 0 && swing == 1 && noSwing == 0,
                 "reja con palanca " + num(lever) + "/1, sin ella " + num(noLever) + "/0; foso con cadena " +
                     num(swing) + "/1, sin ella " + num(noSwing) + "/0");
}

// A spike pit with the legend line `gear` for the cell above its middle.
Lines clockLevel(const std::string& gear) {
    Lines lines = {"level reloj \"Reloj\"", "size 22x10", "legend", "# = tile:t solido", "^ = tile:t danio",
                   "@ = spawn:entrada", "c = chest xp=1", gear, "end", "map"};
    lines.emplace_back("######################");
    for (int i = 0; i < 3; ++i) lines.emplace_back("#....................#");
    // The cell is at column 11, above a pit that runs from column 4 to 15. Its symbol is 'o', so
    // the gear argument must define 'o'.
    lines.emplace_back("#..........o.........#");
    for (int i = 0; i < 2; ++i) lines.emplace_back("#....................#");
    append(lines, {"#.@...............c..#", "####^^^^^^^^^^^^######", "######################", "end"});
    return lines;
}

Result gearsCrossPit(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const int gear = analyze(d, clockLevel("o = trampa:engranaje radio=3 brazos=4 periodo=8")).chestsReached;
    // Decoration takes the place of the wheel, which keeps the symbol defined and the drawing
    // identical while leaving nothing to ride.
    const int bare = analyze(d, clockLevel("o = tile:t decorado")).chestsReached;
    return check(gear == 1 && bare == 0, "con la rueda " + num(gear) + "/1, sin ella " + num(bare) + "/0");
}

// The header goes in as the third line, and the case below expects the error to name that line.
Lines abilityHeaderLevel(const std::string& header) {
    return {"level n \"n\"", "size 2x2", header, "legend", "# = tile:t solido", "@ = spawn:jugador",
            "end",           "map",      "@.",   "##",     "end"};
}

// The one case here that needs no real content, because it checks the parser and not the analyser.
Result abilityHeader(const RunnerData&) {
    const Level known = parseTestLevel(abilityHeaderLevel("habilidades impulso paso"));
    Level unknown;
    std::vector<std::string> errors;
    // Calls the parser directly, since a refusal is the expected result and the collected errors
    // are what the case examines.
    const bool parsed = parseLevel(abilityHeaderLevel("habilidades vuelo"), "prueba", SpriteLookup::any(), unknown, errors);
    // The test for an empty list comes before front(), which may not be called on one.
    const bool rejected = !parsed && !errors.empty() &&
                          errors.front().find("habilidad desconocida 'vuelo'") != std::string::npos &&
                          errors.front().find("prueba:3:") != std::string::npos;
    const bool both = known.impulso && known.paso;
    std::string message = "no leyó las dos";
    // With both abilities read, the text is the parser's first error, or a note that 'vuelo' was
    // accepted if there is none.
    if (both) message = errors.empty() ? "no rechazó 'vuelo'" : errors.front();
    return check(both && rejected, message);
}

// A chest on a ledge four rows above the floor.
Lines ledgeLevel(const std::string& abilities) {
    Lines lines = {"level cornisa \"Cornisa\"", "size 12x10"};
    append(lines, abilitiesLine(abilities));
    append(lines, {"legend", "# = tile:t solido", "@ = spawn:entrada", "c = chest xp=1", "end", "map"});
    lines.emplace_back("############");
    for (int i = 0; i < 3; ++i) lines.emplace_back("#..........#");
    // The chest is on row 4 and the spawn on row 8. The ledge covers columns 6 to 9 and leaves
    // open cells at its left to jump through.
    append(lines, {"#......c...#", "#.....####.#", "#..........#", "#..........#", "#.@........#", "############",
                   "end"});
    return lines;
}

Result ledgeNeedsImpulse(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const ReachReport without = analyze(d, ledgeLevel(""));
    const ReachReport with = analyze(d, ledgeLevel("impulso"));
    // Without the ability the report must also carry a problem: an unreached chest that goes
    // unmentioned fails the case.
    return check(without.chestsReached == 0 && !without.problems.empty() && with.chestsReached == 1 &&
                     with.problems.empty(),
                 "sin Impulso " + num(without.chestsReached) + "/1, con Impulso " + num(with.chestsReached) + "/1");
}

// Five spike cells in the floor between the spawn and a chest.
Lines pitLevel(const std::string& abilities) {
    Lines lines = {"level foso \"Foso\"", "size 20x8"};
    append(lines, abilitiesLine(abilities));
    append(lines, {"legend", "# = tile:t solido", "^ = tile:p danio", "@ = spawn:entrada", "c = chest xp=1", "end",
                   "map"});
    lines.emplace_back("####################");
    for (int i = 0; i < 5; ++i) lines.emplace_back("#..................#");
    // The spikes take columns 6 to 10 and are flush with the floor, so crossing means clearing
    // five tiles in one go; the chest waits at column 12.
    append(lines, {"#.@.........c......#", "######^^^^^#########", "end"});
    return lines;
}

// The two levels differ by the abilities line alone, so the step is what makes the pit passable.
Result pitNeedsWindStep(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const ReachReport without = analyze(d, pitLevel(""));
    const ReachReport with = analyze(d, pitLevel("paso"));
    return check(without.chestsReached == 0 && with.chestsReached == 1 && with.problems.empty(),
                 "sin Paso " + num(without.chestsReached) + "/1, con Paso " + num(with.chestsReached) + "/1");
}

Result realLevelsReachable(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    std::string message;
    for (const ReachReport& report : analyzeAllLevels(d.realContent)) {
        // The text doubles as the verdict. Every problem of every level is joined into it, so one
        // run lists them all, and an empty text is a pass.
        for (const std::string& line : report.problems) message += line + "; ";
    }
    return check(message.empty(), message);
}

// Analyser cases and the header parser case share this table; the numbers rise but leave gaps, so
// a row can't be found by its index.
const Case kCases[] = {
    {176, "analizador: el Arpón es opcional: alcanza cofres por las anillas, pero las puertas tienen que alcanzarse sin él",
     hookOptional},
    {190, "analizador: lo que solo se alcanza subido a una estantería, se alcanza", shelfReaches},
    {215, "alcance: un cofre bajo un suelo agrietado solo se alcanza con el Cetro ('habilidades sismo'); 'latido' en la cabecera",
     quakeOpensCrack},
    {228, "alcance: las palancas abren sus rejas para el analizador y las cadenas que se balancean cruzan fosos",
     leversAndChains},
    {238, "alcance: las ruedas del reloj de huesos cruzan un foso para el analizador", gearsCrossPit},
    {257, "alcance: 'habilidades impulso paso' en la cabecera del nivel; una habilidad desconocida es un error",
     abilityHeader},
    {258, "alcance: una cornisa a 4 casillas solo se alcanza con el Impulso", ledgeNeedsImpulse},
    {259, "alcance: un foso de púas de 5 casillas solo se cruza con el Paso del Viento", pitNeedsWindStep},
    {260, "niveles reales: todo lo que tienen se puede alcanzar", realLevelsReachable},
};

} // namespace

// Refers to the static table and copies nothing, so callers may keep the span.
std::span<const Case> reachCases() {
    return kCases;
}

} // namespace velmor::selftest
