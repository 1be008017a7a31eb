/*
 * Checks the parser that turns the lines of a cutscene script into panels, or into a list of
 * errors with line numbers. The parse helper hands it lines from memory and a cutscene that
 * already has an id and three panels, so a test can tell a replaced record from an untouched one.
 * One test reads two valid panels field by field, a table covers refused scripts, and the last
 * test covers a comment inside a text and the upper limit for rain.
 */
#include "content/Cutscene.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

struct CutsceneParse {
    bool ok = false;
    Cutscene cutscene;
    Lines errors;
};

// Lines come straight from the test, so no file is opened; the path only appears in front of the
// errors.
CutsceneParse parse(const Lines& lines) {
    CutsceneParse result;
    result.cutscene.id = "antes";
    result.cutscene.panels.resize(3); // must survive a failed parse
    result.ok = parseCutscene(lines, "cutscenes/prologo.cut", result.cutscene, result.errors);
    return result;
}

// Starts with the quote that closes the offending text, so unknownLine can append it directly.
const std::string kUnknown =
    "' (se admite imagen, texto, duracion <s>, paneo <x0> <y0> <x1> <y1>, lluvia <gotas>, "
    "relampagos <s>)";

// The expected column is 1 because the message concerns the whole statement, quoted as written,
// including a tab inside it.
std::string unknownLine(int line, const std::string& text) {
    return "cutscenes/prologo.cut:" + std::to_string(line) + ":1: clave desconocida o valor inválido: '" +
           text + kUnknown;
}

TEST(Cutscene, ReadsEveryKeywordOfEveryPanel) {
    const CutsceneParse r = parse({
        "# prólogo",
        "",
        "vineta",
        "  imagen   portada  ",
        "texto Era una  noche   # comentario",
        "duracion 4.5",
        "paneo -10 0 40 5.5",
        "lluvia 2.9",
        "relampagos 1.25",
        "end",
        "vineta\t",
        "imagen primera",
        "imagen segunda",
        "texto",
        "duracion 1e1",
        "relampagos 0",
        "end",
    });
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    // A successful parse fills a fresh record: 'antes' is gone, and the script has no statement
    // that sets an id.
    EXPECT_TRUE(r.cutscene.id.empty());
    // Must stop the test on failure, since panels[0] and panels[1] are indexed next.
    ASSERT_EQ(r.cutscene.panels.size(), 2u);

    const CutscenePanel& first = r.cutscene.panels[0];
    EXPECT_EQ(first.imagen, "portada");
    // Outer blanks and the comment are removed, but the double blank inside the text stays.
    EXPECT_EQ(first.texto, "Era una  noche");
    EXPECT_FLOAT_EQ(first.duracion, 4.5f);
    EXPECT_EQ(first.paneo, (std::array<float, 4>{-10.0f, 0.0f, 40.0f, 5.5f}));
    // 2.9 drops is cut to 2, not rounded.
    EXPECT_EQ(first.lluvia, 2);
    EXPECT_FLOAT_EQ(first.relampagos, 1.25f);
    EXPECT_EQ(first.line, 3);

    const CutscenePanel& second = r.cutscene.panels[1];
    EXPECT_EQ(second.imagen, "segunda"); // the last one counts
    EXPECT_EQ(second.texto, "");
    EXPECT_FLOAT_EQ(second.duracion, 10.0f);
    // The second panel sets neither paneo nor lluvia, so both stay at zero.
    EXPECT_EQ(second.paneo, (std::array<float, 4>{}));
    EXPECT_EQ(second.lluvia, 0);
    EXPECT_EQ(second.relampagos, 0.0f);
    EXPECT_EQ(second.line, 11);
}

struct CutsceneErrorCase {
    const char* label;
    Lines lines;
    Lines errors;
};

// Two messages split the bad statements. Words where numbers belong give 'necesita números', even
// for an unknown keyword such as 'colores tres'. Numbers of the wrong count or range, or under an
// unknown keyword as in 'colores 3', give the message built by unknownLine.
TEST(Cutscene, ReportsEveryProblemAndKeepsTheOldCutscene) {
    const std::string F = "cutscenes/prologo.cut:";
    const auto panel = [&](const std::string& statement) {
        return Lines{"vineta", "imagen algo", "duracion 2", statement, "end"};
    };
    // Only a blank ends a keyword, so "duracion\t2" is one unknown word. Missing imagen or
    // duracion is reported at the 'end' line, a missing last 'end' at the script's last line, even
    // when that is a comment. A 'vineta' inside an open panel gives one error and starts the next
    // panel; the first one's missing duracion is not reported as well.
    const std::vector<CutsceneErrorCase> cases = {
        {"empty file", {}, {"cutscenes/prologo.cut: la cinemática no tiene ninguna viñeta"}},
        {"comments and blanks only",
         {"# nada", "   ", "\t"},
         {"cutscenes/prologo.cut: la cinemática no tiene ninguna viñeta"}},
        {"unknown keyword with a number", panel("colores 3"), {unknownLine(4, "colores 3")}},
        {"unknown keyword with a word", panel("colores tres"), {F + "4:1: 'colores' necesita números"}},
        {"no duracion",
         {"vineta", "imagen algo", "texto Hola", "end"},
         {F + "4:1: la viñeta no tiene 'duracion'"}},
        {"no imagen", {"vineta", "duracion 1", "end"}, {F + "3:1: la viñeta no tiene 'imagen'"}},
        {"a later empty imagen takes it back",
         {"vineta", "imagen a", "imagen", "duracion 1", "end"},
         {F + "5:1: la viñeta no tiene 'imagen'"}},
        {"neither",
         {"vineta", "end"},
         {F + "2:1: la viñeta no tiene 'imagen'", F + "2:1: la viñeta no tiene 'duracion'"}},
        {"duracion 0", panel("duracion 0"), {unknownLine(4, "duracion 0")}},
        {"duracion -1", panel("duracion -1"), {unknownLine(4, "duracion -1")}},
        {"duracion dos", panel("duracion dos"), {F + "4:1: 'duracion' necesita números"}},
        {"duracion 2s", panel("duracion 2s"), {F + "4:1: 'duracion' necesita números"}},
        {"duracion +2", panel("duracion +2"), {F + "4:1: 'duracion' necesita números"}},
        {"duracion inf", panel("duracion inf"), {F + "4:1: 'duracion' necesita números"}},
        {"duracion nan", panel("duracion nan"), {F + "4:1: 'duracion' necesita números"}},
        {"bare duracion", panel("duracion"), {unknownLine(4, "duracion")}},
        {"duracion with two numbers", panel("duracion 1 2"), {unknownLine(4, "duracion 1 2")}},
        {"paneo with three numbers", panel("paneo 0 0 40"), {unknownLine(4, "paneo 0 0 40")}},
        {"paneo with a word", panel("paneo 0 0 40 x"), {F + "4:1: 'paneo' necesita números"}},
        {"lluvia -1", panel("lluvia -1"), {unknownLine(4, "lluvia -1")}},
        {"lluvia too large for an int", panel("lluvia 3e9"), {unknownLine(4, "lluvia 3e9")}},
        {"lluvia above the most streaks", panel("lluvia 10001"), {unknownLine(4, "lluvia 10001")}},
        {"relampagos -0.5", panel("relampagos -0.5"), {unknownLine(4, "relampagos -0.5")}},
        {"tab after the keyword", panel("duracion\t2"), {unknownLine(4, "duracion\t2")}},
        {"tab after imagen",
         {"vineta", "imagen\talgo", "duracion 1", "end"},
         {unknownLine(2, "imagen\talgo"), F + "4:1: la viñeta no tiene 'imagen'"}},
        {"tab after vineta",
         {"vineta\tuno", "imagen a", "duracion 1", "end"},
         {F + "1:1: 'vineta\tuno' fuera de una viñeta (empieza con 'vineta')",
          F + "2:1: 'imagen' fuera de una viñeta (empieza con 'vineta')",
          F + "3:1: 'duracion' fuera de una viñeta (empieza con 'vineta')",
          F + "4:1: 'end' fuera de una viñeta (empieza con 'vineta')"}},
        {"capital Vineta",
         {"Vineta", "imagen a", "duracion 1", "end"},
         {F + "1:1: 'Vineta' fuera de una viñeta (empieza con 'vineta')",
          F + "2:1: 'imagen' fuera de una viñeta (empieza con 'vineta')",
          F + "3:1: 'duracion' fuera de una viñeta (empieza con 'vineta')",
          F + "4:1: 'end' fuera de una viñeta (empieza con 'vineta')"}},
        {"end with no panel", {"end"}, {F + "1:1: 'end' fuera de una viñeta (empieza con 'vineta')"}},
        {"vineta before end",
         {"vineta", "imagen a", "vineta", "imagen b", "duracion 1", "end"},
         {F + "3:1: falta 'end' antes de otra 'vineta'"}},
        {"ends inside a panel, on a comment line",
         {"vineta", "imagen a", "duracion 1", "", "# fin"},
         {F + "5:1: falta 'end' al final"}},
        {"panel errors and a later good panel",
         {"vineta", "imagen a", "end", "vineta", "imagen b", "duracion 1", "end"},
         {F + "3:1: la viñeta no tiene 'duracion'"}},
    };
    for (const CutsceneErrorCase& c : cases) {
        const CutsceneParse r = parse(c.lines);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.errors, c.errors) << c.label;
        EXPECT_EQ(r.cutscene.id, "antes") << c.label;
        EXPECT_EQ(r.cutscene.panels.size(), 3u) << c.label;
    }
}

TEST(Cutscene, CommentCutsTheTextAndTheMostStreaksAreAccepted) {
    const CutsceneParse r =
        parse({"vineta", "imagen a", "texto Hola # adiós", "duracion 1", "lluvia 10000", "end"});
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.cutscene.panels[0].texto, "Hola");
    EXPECT_EQ(r.cutscene.panels[0].lluvia, 10000);
}

} // namespace
} // namespace velmor
