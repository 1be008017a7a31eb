/*
 * Feeds short pieces of music, written as text, through the parser, the folder loader and the
 * renderer, and compares the results with values worked out by hand. Text goes through split into
 * parseMusic, which fills a MusicDef or appends error lines; renderMusic turns that record into
 * samples at 22050 per second. The helpers wrap the one part a test cares about in a fixed layout,
 * and the line and column numbers in the expected errors depend on that layout. A second, plain
 * renderer written here is the yardstick for the real one, on made-up pieces and on the shipped
 * ones.
 */
#include "sound/Music.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

Lines split(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Both rows come to 10 steps, as rows of one pattern must match: 2+1+1+4+2 for melodia and
// 1+1+1+1+4+1+1 for ruido, the bars counting for nothing. A step lasts 60 / 120 / 4 = 0.125 s, so
// the order A A gives 20 steps, or 2.5 s. Changing a note here changes the expected values of
// several tests.
const std::string kSample = "musica prueba\n"
                            "tempo 120\n"
                            "pasos 4\n"
                            "canal melodia onda=triangulo volumen=0.5\n"
                            "canal ruido onda=ruido\n"
                            "patron A\n"
                            "melodia: C3:2 - Eb3 | F#2:4 Bb1:2\n"
                            "ruido: x - x - | x:4 x x\n"
                            "end\n"
                            "orden A A\n";

// A piece with a seno channel "s" and a ruido channel "r" around one pattern
// body: the body starts at line 5.
std::string piece(const std::string& body, const std::string& tail = "orden A\n") {
    return "musica m\ncanal s onda=seno\ncanal r onda=ruido\npatron A\n" + body + "end\n" + tail;
}

// A piece with `count` sine channels and one empty pattern.
std::string manyChannels(int count) {
    std::string text = "musica m\n";
    for (int i = 0; i < count; ++i) text += "canal c" + std::to_string(i) + " onda=seno\n";
    return text + "patron A\nend\norden A\n";
}

// The check is an EXPECT because an ASSERT needs a function returning void. After a failed parse
// the caller therefore still gets a record and goes on, with the first error already in the test's
// output.
MusicDef parseOk(const std::string& text) {
    MusicDef def;
    Lines errors;
    EXPECT_TRUE(parseMusic(split(text), "m.mus", def, errors)) << (errors.empty() ? "" : errors.front());
    return def;
}

// Wraps one word in a one-channel piece and reads back the frequency of the first note. An empty
// row gives -1, which cannot be mistaken for a rest, since a rest is stored as 0.
float noteOf(const std::string& options, const std::string& word) {
    const MusicDef def =
        parseOk("musica m\ncanal c " + options + "\npatron A\nc: " + word + "\nend\norden A\n");
    const auto& row = def.patterns.at("A").tracks.at("c");
    return row.empty() ? -1.0f : row.front().frequency;
}

bool allFiniteWithinOne(const std::vector<float>& samples) {
    for (float s : samples) {
        // The isfinite test is needed beside the range test: each comparison with NaN is false, so
        // NaN would pass the two limits.
        if (!std::isfinite(s) || s < -1.0f || s > 1.0f) return false;
    }
    return true;
}

TEST(ParseMusic, ReadsTheSamplePiece) {
    MusicDef def;
    // The record starts with a stale id and order so that the test also shows parseMusic clears
    // them rather than adding to them.
    def.id = "basura";
    def.orden = {"Z"};
    Lines errors;
    ASSERT_TRUE(parseMusic(split(kSample), "prueba.mus", def, errors)) << errors.front();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(def.id, "prueba");
    // The id comes from the "musica" line and the source from the name passed in, so the two are
    // independent of each other.
    EXPECT_EQ(def.source, "prueba.mus");
    EXPECT_FLOAT_EQ(def.tempo, 120.0f);
    EXPECT_EQ(def.pasos, 4);
    ASSERT_EQ(def.channels.size(), 2u);
    EXPECT_EQ(def.channels[0].name, "melodia");
    EXPECT_EQ(def.channels[0].wave, Wave::Triangle);
    EXPECT_FLOAT_EQ(def.channels[0].volumen, 0.5f);
    EXPECT_EQ(def.channels[1].name, "ruido");
    EXPECT_EQ(def.channels[1].wave, Wave::Noise);
    // This channel's line gives nothing but its wave, so this value and the ones below are the
    // defaults of a channel.
    EXPECT_FLOAT_EQ(def.channels[1].volumen, 0.2f);
    EXPECT_FLOAT_EQ(def.channels[1].ciclo, 0.5f);
    EXPECT_FLOAT_EQ(def.channels[1].ataque, 0.01f);
    EXPECT_FLOAT_EQ(def.channels[1].caida, 0.25f);
    EXPECT_FLOAT_EQ(def.channels[1].sostener, 0.6f);
    EXPECT_FLOAT_EQ(def.channels[1].vibrato, 0.0f);
    EXPECT_EQ(def.orden, (Lines{"A", "A"}));

    ASSERT_EQ(def.patterns.size(), 1u);
    const MusicPattern& a = def.patterns.at("A");
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.steps, 10);
    const auto& melody = a.tracks.at("melodia");
    ASSERT_EQ(melody.size(), 5u);
    const std::vector<int> melodySteps = {2, 1, 1, 4, 2};
    // Equal temperament from A4 = 440 Hz: C3 lies 21 semitones lower, and 440 * 2^(-21/12) =
    // 130.81. The rest keeps its place in the row as a note of frequency 0.
    const std::vector<float> melodyHz = {130.81f, 0.0f, 155.56f, 92.50f, 58.27f};
    for (std::size_t i = 0; i < melody.size(); ++i) {
        EXPECT_EQ(melody[i].steps, melodySteps[i]) << i;
        EXPECT_NEAR(melody[i].frequency, melodyHz[i], 0.01) << i;
    }
    const auto& noise = a.tracks.at("ruido");
    ASSERT_EQ(noise.size(), 7u);
    const std::vector<int> noiseSteps = {1, 1, 1, 1, 4, 1, 1};
    // An "x" on a noise channel is a hit at the fixed frequency 7000, and its length is read like
    // that of a note, so x:4 is one entry of 4 steps and not four hits.
    const std::vector<float> noiseHz = {7000.0f, 0.0f, 7000.0f, 0.0f, 7000.0f, 7000.0f, 7000.0f};
    for (std::size_t i = 0; i < noise.size(); ++i) {
        EXPECT_EQ(noise[i].steps, noiseSteps[i]) << i;
        EXPECT_EQ(noise[i].frequency, noiseHz[i]) << i;
    }
}

TEST(ParseMusic, ReadsCommentsOptionsAndRepeatedLines) {
    // Repeated lines follow two rules. A later "musica" line or channel option replaces the
    // earlier one, so the id ends as segundo, the wave as seno and the volume as 0. Pattern rows
    // and "orden" lines add up instead: C4 and D4:3 join into one row of 4 steps, and A followed
    // by A A gives three entries. Notes behind a comment mark do not count, so D4 and E4 on the
    // first row are dropped.
    const MusicDef def =
        parseOk("// cabecera\n"
                "musica primero\n"
                "  tempo\t90  // lento\n"
                "pasos 08\n"
                "canal v onda=sierra volumen=1 ciclo=0.99 ataque=0 caida=0 sostener=1 vibrato=0.3 "
                "onda=seno volumen=0\n"
                "patron A\n"
                "\n"
                "   // solo un comentario\n"
                "v: C4 // D4 E4\n"
                "v: | D4:3 |\n"
                "end\n"
                "musica segundo\n"
                "orden A\n"
                "orden A A\n");
    EXPECT_EQ(def.id, "segundo");
    EXPECT_FLOAT_EQ(def.tempo, 90.0f);
    EXPECT_EQ(def.pasos, 8);
    const MusicChannel& v = def.channels.at(0);
    EXPECT_EQ(v.wave, Wave::Sine);
    EXPECT_FLOAT_EQ(v.volumen, 0.0f);
    EXPECT_FLOAT_EQ(v.ciclo, 0.99f);
    EXPECT_FLOAT_EQ(v.ataque, 0.0f);
    EXPECT_FLOAT_EQ(v.caida, 0.0f);
    EXPECT_FLOAT_EQ(v.sostener, 1.0f);
    EXPECT_FLOAT_EQ(v.vibrato, 0.3f);
    const auto& row = def.patterns.at("A").tracks.at("v");
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[1].steps, 3);
    EXPECT_EQ(def.patterns.at("A").steps, 4);
    EXPECT_EQ(def.orden, (Lines{"A", "A", "A"}));
}

TEST(ParseMusic, NotePitches) {
    // The octave number belongs to the letter before the accidental is applied, so Cb4 falls just
    // under C4 and equals B3, while B#3 rises to C4. On a noise channel a named note is taken 16
    // times higher: A4 gives 16 * 440 = 7040.
    const std::vector<std::tuple<std::string, std::string, float>> cases = {
        {"onda=seno", "A4", 440.0f},       {"onda=seno", "C4", 261.6256f},
        {"onda=seno", "c4", 261.6256f},    {"onda=seno", "a4", 440.0f},
        {"onda=seno", "A0", 27.5f},        {"onda=seno", "C8", 4186.009f},
        {"onda=seno", "G8", 6271.927f},    {"onda=seno", "Cb4", 246.9417f}, // B3
        {"onda=seno", "B3", 246.9417f},    {"onda=seno", "B#3", 261.6256f}, // C4
        {"onda=seno", "F#3", 184.9972f},   {"onda=seno", "Bb2", 116.5409f},
        {"onda=seno", "A04", 440.0f}, // leading zero in the octave
        {"onda=seno", "-", 0.0f},          {"onda=ruido", "-", 0.0f},
        {"onda=ruido", "x", 7000.0f},      {"onda=ruido", "A4", 7040.0f}, // 16 times the tone
        {"onda=ruido", "C4:3", 4186.009f},
    };
    for (const auto& [options, word, hz] : cases) {
        // The tolerance is relative to the pitch, so it shrinks to nothing for a rest, which has
        // to be exactly 0.
        EXPECT_NEAR(noteOf(options, word), hz, hz * 1e-5) << options << " " << word;
    }
}

struct ErrorCase {
    const char* label;
    std::string text;
    // The complete list of lines the parser must add, in order; one line too many fails the case
    // just as a missing one does.
    Lines errors;
};

// Positions count from 1. A bad value is reported at the value, an unknown or incomplete
// instruction at its keyword, and something the whole piece lacks or exceeds at column 1 of the
// last line. The parser goes on after an error, so one bad text can yield several lines, and each
// case is chosen to show which follow-up errors appear and which do not: a channel without a wave
// is still known to its rows, for instance, and draws no second complaint there.
TEST(ParseMusic, ReportsEveryProblemWithItsLineAndColumn) {
    const std::string seno = ")";
    // The length limits work together. At tempo 300 with 8 steps per quarter a step lasts 0.025 s,
    // so 36000 steps are exactly 15 minutes; at tempo 20 with 1 step it lasts 3 s, so 301 steps
    // are 903 s and too long. A length of 2147483648 is one more than a signed 32-bit integer
    // holds and is refused as a number, while 2147483647 can be read and is refused by the step
    // limit.
    const std::vector<ErrorCase> cases = {
        {"row shorter than the longest",
         "musica prueba\ntempo 120\npasos 4\ncanal melodia onda=triangulo volumen=0.5\ncanal ruido "
         "onda=ruido\n"
         "patron A\nmelodia: C3:2 - Eb3\nruido: x - x - | x:4 x x\nend\norden A A\n",
         {"m.mus:9:1: en el patrón 'A', el canal 'melodia' mide 4 pasos y el más largo 10"}},
        {"empty text",
         "",
         {"m.mus:0:1: falta la línea 'musica <id>'", "m.mus:0:1: la música no tiene ningún canal",
          "m.mus:0:1: falta la línea 'orden <patrón> ...'"}},
        {"only comments",
         "// nada\n\n",
         {"m.mus:2:1: falta la línea 'musica <id>'", "m.mus:2:1: la música no tiene ningún canal",
          "m.mus:2:1: falta la línea 'orden <patrón> ...'"}},
        {"tempo too slow",
         "tempo 19.5\n" + piece("s: C4\n"),
         {"m.mus:1:7: el tempo va de 20 a 300 negras por minuto"}},
        {"tempo too fast",
         "tempo 301\n" + piece("s: C4\n"),
         {"m.mus:1:7: el tempo va de 20 a 300 negras por minuto"}},
        {"tempo not a number",
         "tempo 12O\n" + piece("s: C4\n"),
         {"m.mus:1:7: el tempo va de 20 a 300 negras por minuto"}},
        {"tempo NaN",
         "tempo nan\n" + piece("s: C4\n"),
         {"m.mus:1:7: el tempo va de 20 a 300 negras por minuto"}},
        {"tempo infinite",
         "tempo inf\n" + piece("s: C4\n"),
         {"m.mus:1:7: el tempo va de 20 a 300 negras por minuto"}},
        {"tempo with a second word",
         "tempo 120 rapido\n" + piece("s: C4\n"),
         {"m.mus:1:1: instrucción desconocida o incompleta 'tempo'"}},
        {"steps of 0", "pasos 0\n" + piece("s: C4\n"), {"m.mus:1:7: los pasos por negra van de 1 a 8"}},
        {"steps of 9", "pasos 9\n" + piece("s: C4\n"), {"m.mus:1:7: los pasos por negra van de 1 a 8"}},
        {"steps with a plus",
         "pasos +4\n" + piece("s: C4\n"),
         {"m.mus:1:7: los pasos por negra van de 1 a 8"}},
        {"steps as a decimal",
         "pasos 2.0\n" + piece("s: C4\n"),
         {"m.mus:1:7: los pasos por negra van de 1 a 8"}},
        {"unknown keyword",
         "  bpm 120\n" + piece("s: C4\n"),
         {"m.mus:1:3: instrucción desconocida o incompleta 'bpm'"}},
        {"keyword in upper case",
         "Musica m\n" + piece("s: C4\n"),
         {"m.mus:1:1: instrucción desconocida o incompleta 'Musica'"}},
        {"musica without an id",
         "musica\ncanal s onda=seno\npatron A\ns: C4\nend\norden A\n",
         {"m.mus:1:1: instrucción desconocida o incompleta 'musica'",
          "m.mus:6:1: falta la línea 'musica <id>'"}},
        {"channel without a wave, its rows still read",
         "musica m\ncanal melodia\npatron A\nmelodia: C4 D4\nend\norden A\n",
         {"m.mus:2:7: el canal 'melodia' necesita onda=cuadrada|triangulo|sierra|seno|ruido"}},
        {"channel options out of range",
         "musica m\ncanal s onda=seno ciclo=1 volumen=1.5 sostener=-0.1 ataque=-1 caida=nan vibrato=inf\n"
         "patron A\ns: C4\nend\norden A\n",
         {"m.mus:2:19: opción de canal inválida 'ciclo=1'",
          "m.mus:2:27: opción de canal inválida 'volumen=1.5'",
          "m.mus:2:39: opción de canal inválida 'sostener=-0.1'",
          "m.mus:2:53: opción de canal inválida 'ataque=-1'",
          "m.mus:2:63: opción de canal inválida 'caida=nan'",
          "m.mus:2:73: opción de canal inválida 'vibrato=inf'"}},
        {"channel options not understood",
         "musica m\ncanal s onda=Seno volumen tono=3 ciclo= ciclo=0\npatron A\ns: C4\nend\norden A\n",
         {"m.mus:2:9: opción de canal inválida 'onda=Seno'", "m.mus:2:19: opción de canal inválida 'volumen'",
          "m.mus:2:27: opción de canal inválida 'tono=3'", "m.mus:2:34: opción de canal inválida 'ciclo='",
          "m.mus:2:41: opción de canal inválida 'ciclo=0'",
          "m.mus:2:7: el canal 's' necesita onda=cuadrada|triangulo|sierra|seno|ruido"}},
        {"repeated channel, its options unread",
         "musica m\ncanal s onda=seno\ncanal s onda=nada\npatron A\ns: C4\nend\norden A\n",
         {"m.mus:3:7: el canal 's' ya existe"}},
        {"repeated pattern: its lines are read at top level",
         piece("s: C4\n", "patron A\ns: D4\nend\norden A\n"),
         {"m.mus:7:8: el patrón 'A' ya existe", "m.mus:8:1: instrucción desconocida o incompleta 's:'",
          "m.mus:9:1: instrucción desconocida o incompleta 'end'"}},
        {"order before its pattern",
         "musica m\ncanal s onda=seno\norden A B\npatron B\ns: C4\nend\n",
         {"m.mus:3:7: no existe el patrón 'A'", "m.mus:3:9: no existe el patrón 'B'"}},
        {"order naming no pattern",
         piece("s: C4\n", "orden A Z A\n"),
         {"m.mus:7:9: no existe el patrón 'Z'"}},
        {"row without its colon",
         piece("s C4\n"),
         {"m.mus:5:1: cada línea del patrón empieza por '<canal>:'"}},
        {"keyword inside a pattern",
         piece("  tempo 100\ns: C4\n"),
         {"m.mus:5:3: cada línea del patrón empieza por '<canal>:'"}},
        {"end with more words",
         piece("s: C4\nend ya\n"),
         {"m.mus:6:1: cada línea del patrón empieza por '<canal>:'"}},
        {"row of an unknown channel", piece("s: C4\nbajo: C2\n"), {"m.mus:6:1: no existe el canal 'bajo'"}},
        {"lower-case x on a tone channel",
         piece("s: x C4\n"),
         {"m.mus:5:4: nota inválida 'x' (C4, F#3, Bb2, - para silencio)"}},
        {"capital X on a noise channel",
         piece("r: X x\n"),
         {"m.mus:5:4: nota inválida 'X' (C4, F#3, Bb2, - para silencio, x para un golpe)"}},
        {"invalid note names",
         piece("s: C9 C-1 D# H4 C Cb Z4 C4x C4 :2\n"),
         {"m.mus:5:4: nota inválida 'C9' (C4, F#3, Bb2, - para silencio)",
          "m.mus:5:7: nota inválida 'C-1' (C4, F#3, Bb2, - para silencio)",
          "m.mus:5:11: nota inválida 'D#' (C4, F#3, Bb2, - para silencio)",
          "m.mus:5:14: nota inválida 'H4' (C4, F#3, Bb2, - para silencio)",
          "m.mus:5:17: nota inválida 'C' (C4, F#3, Bb2, - para silencio)",
          "m.mus:5:19: nota inválida 'Cb' (C4, F#3, Bb2, - para silencio)",
          "m.mus:5:22: nota inválida 'Z4' (C4, F#3, Bb2, - para silencio)",
          "m.mus:5:25: nota inválida 'C4x' (C4, F#3, Bb2, - para silencio)",
          "m.mus:5:32: nota inválida ':2' (C4, F#3, Bb2, - para silencio)"}},
        {"invalid lengths, tested before the name",
         piece("s: C4:0 C4: C4:2:1 C4:-2 H9:x C4:+2 C4\n"),
         {"m.mus:5:4: duración inválida en 'C4:0' (p. ej. C4:2)",
          "m.mus:5:9: duración inválida en 'C4:' (p. ej. C4:2)",
          "m.mus:5:13: duración inválida en 'C4:2:1' (p. ej. C4:2)",
          "m.mus:5:20: duración inválida en 'C4:-2' (p. ej. C4:2)",
          "m.mus:5:26: duración inválida en 'H9:x' (p. ej. C4:2)",
          "m.mus:5:31: duración inválida en 'C4:+2' (p. ej. C4:2)"}},
        {"pattern left open",
         "musica m\ncanal s onda=seno\npatron A\ns: C4\norden A\n",
         {"m.mus:5:1: cada línea del patrón empieza por '<canal>:'",
          "m.mus:5:1: falta 'end' al final del patrón 'A'",
          "m.mus:5:1: falta la línea 'orden <patrón> ...'"}},
        {"row totals checked in channel-name order",
         "musica m\ncanal s onda=seno\ncanal b onda=seno\ncanal r onda=ruido\npatron A\ns: C4\nr: x:3\nb: "
         "C4:2\n"
         "end\norden A\n",
         {"m.mus:9:1: en el patrón 'A', el canal 'b' mide 2 pasos y el más largo 3",
          "m.mus:9:1: en el patrón 'A', el canal 's' mide 1 pasos y el más largo 3"}},
        // Lengths that would overflow the step counts or ask for gigabytes.
        {"note beyond 32 bits",
         piece("s: C4:2147483648\n"),
         {"m.mus:5:4: duración inválida en 'C4:2147483648' (p. ej. C4:2)"}},
        {"row total past 32 bits",
         piece("s: C4:2147483647 C4:2147483647\n"),
         {"m.mus:5:4: en el patrón 'A', el canal 's' pasa de 36000 pasos",
          "m.mus:5:18: en el patrón 'A', el canal 's' pasa de 36000 pasos"}},
        {"row over several lines past the limit",
         "tempo 300\npasos 8\n" + piece("s: C4:30000\ns: C4:6000\ns: C4\n"),
         {"m.mus:9:4: en el patrón 'A', el canal 's' pasa de 36000 pasos"}},
        {"piece longer than 15 minutes",
         "tempo 20\npasos 1\n" + piece("s: C4:301\n"),
         {"m.mus:9:1: la música dura más de 15 minutos"}},
        {"order repeated past 15 minutes",
         "tempo 20\npasos 1\n" + piece("s: C4:100\n", "orden A A A\norden A\n"),
         {"m.mus:10:1: la música dura más de 15 minutos"}},
        {"more than 16 channels", manyChannels(17), {"m.mus:21:1: la música tiene más de 16 canales"}},
    };
    for (const ErrorCase& c : cases) {
        MusicDef def;
        // The line already in the list must survive, since parseMusic appends its errors and
        // leaves earlier ones in place.
        Lines errors{"anterior"};
        EXPECT_FALSE(parseMusic(split(c.text), "m.mus", def, errors)) << c.label;
        Lines expected{"anterior"};
        expected.insert(expected.end(), c.errors.begin(), c.errors.end());
        EXPECT_EQ(errors, expected) << c.label;
    }
}

TEST(ParseMusic, AcceptsValuesAtTheirLimits) {
    // These are the near side of the limits refused above: 300 steps of 3 s are exactly 900 s, and
    // 35999 steps plus a rest are exactly 36000. The long pattern B is accepted because the 15
    // minutes count what the order plays, and B is not in it. Vibrato and attack have no upper
    // limit short of infinity, so the renderer has to cope with huge values.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"tempo 300", "tempo 300\n" + piece("s: C4\n")},
        {"tempo 20", "tempo 20\n" + piece("s: C4\n")},
        {"tempo in exponent form", "tempo 1.2e2\n" + piece("s: C4\n")},
        {"pasos 1 and 8", "pasos 1\npasos 8\n" + piece("s: C4\n")},
        {"ciclo 0.99", "musica m\ncanal s onda=seno ciclo=0.99\npatron A\ns: C4\nend\norden A\n"},
        {"a pattern of 36000 steps", "tempo 300\npasos 8\n" + piece("s: C4:35999 -\n")},
        {"exactly 15 minutes", "tempo 20\npasos 1\n" + piece("s: C4:300\n")},
        {"16 channels", manyChannels(16)},
        {"a pattern with no rows", "musica m\ncanal s onda=seno\npatron A\nend\norden A\n"},
        {"an unused long pattern", "tempo 20\n" + piece("s: C4\n", "patron B\ns: C4:36000\nend\norden A\n")},
        {"a huge vibrato",
         "musica m\ncanal s onda=seno vibrato=1e30 ataque=3e38\npatron A\ns: C4\nend\norden A\n"},
    };
    for (const auto& [label, text] : cases) {
        MusicDef def;
        Lines errors;
        EXPECT_TRUE(parseMusic(split(text), "m.mus", def, errors))
            << label << ": " << (errors.empty() ? "" : errors.front());
    }
}

TEST(ParseMusic, ReparsingStartsFromADefaultPiece) {
    MusicDef def = parseOk(kSample);
    Lines errors;
    EXPECT_TRUE(parseMusic(split("musica otra\ncanal s onda=seno\npatron B\ns: C4\nend\norden B\n"),
                           "otra.mus", def, errors));
    EXPECT_EQ(def.id, "otra");
    // The new text sets neither tempo nor steps, so 100 and 2 are the defaults and not the 120 and
    // 4 of the sample parsed into the same record before.
    EXPECT_FLOAT_EQ(def.tempo, 100.0f);
    EXPECT_EQ(def.pasos, 2);
    EXPECT_EQ(def.channels.size(), 1u);
    EXPECT_EQ(def.patterns.count("A"), 0u);
    EXPECT_EQ(def.orden, Lines{"B"});
}

// --- loadMusicDefs ------------------------------------------------------

TEST(LoadMusicDefs, LoadsEveryPieceOfTheFolderByItsOwnId) {
    test::writeFile("musica/b.mus", "musica segunda\ncanal s onda=seno\npatron A\ns: C4\nend\norden A\n");
    test::writeFile("musica/a.mus", "musica primera\ncanal s onda=seno\npatron A\ns: C4\nend\norden A\n");
    // None of these three would parse, so reading any of them would make the load fail. The
    // extension is matched in lower case, and folders inside the folder are not entered.
    test::writeFile("musica/c.MUS", "no es música\n");
    test::writeFile("musica/notas.txt", "tampoco\n");
    test::writeFile("musica/sub/d.mus", "ni esta\n");
    MusicMap music{{"vieja", MusicDef{}}};
    Lines errors;
    ASSERT_TRUE(loadMusicDefs(test::tempDir() / "musica", music, errors)) << errors.front();
    // Two entries, not three: a successful load replaces the whole map, so "vieja" is gone.
    ASSERT_EQ(music.size(), 2u);
    // The source is the file's name behind a fixed "audio/musica/", whatever folder was really
    // read, and error lines use the same form.
    EXPECT_EQ(music.at("primera").source, "audio/musica/a.mus");
    EXPECT_EQ(music.at("segunda").source, "audio/musica/b.mus");
}

TEST(LoadMusicDefs, AnyErrorKeepsTheMapAsItWas) {
    const std::string good = "musica una\ncanal s onda=seno\npatron A\ns: C4\nend\norden A\n";
    test::writeFile("musica/1.mus", good);
    test::writeFile("musica/2.mus", good);
    test::writeFile("musica/3.mus", "musica mala\ncanal s onda=seno\npatron A\ns: Q4\nend\norden A\n");
    // Turns the first line into "musica unax", which makes the fourth file valid with an id of its
    // own. It causes no error and still must not reach the map, because a load takes effect as a
    // whole or not at all.
    test::writeFile("musica/4.mus", good.substr(0, good.find('\n')) + "x" + good.substr(good.find('\n')));
    MusicMap music{{"vieja", MusicDef{}}};
    Lines errors;
    EXPECT_FALSE(loadMusicDefs(test::tempDir() / "musica", music, errors));
    // Files are taken in name order, so 1.mus claims the id and 2.mus is the one reported. The
    // clash concerns the file as a whole and carries no line number, and reading goes on to 3.mus
    // after it.
    EXPECT_EQ(errors, (Lines{"audio/musica/2.mus: ya hay otra música llamada 'una'",
                             "audio/musica/3.mus:4:4: nota inválida 'Q4' (C4, F#3, Bb2, - para silencio)"}));
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music.count("vieja"), 1u);
}

TEST(LoadMusicDefs, MissingFolderIsOneLine) {
    MusicMap music{{"vieja", MusicDef{}}};
    Lines errors;
    const auto folder = test::tempDir() / "no_existe";
    EXPECT_FALSE(loadMusicDefs(folder, music, errors));
    // A folder that cannot be read is named by the path given, not by the "audio/musica/" form
    // used for files.
    EXPECT_EQ(errors, Lines{folder.generic_string() + ": no se pudo leer la carpeta de música"});
    EXPECT_EQ(music.size(), 1u);
}

// --- seconds and renderMusic --------------------------------------------

TEST(RenderMusic, SamplePieceLengthMatchesItsSeconds) {
    const MusicDef def = parseOk(kSample);
    EXPECT_DOUBLE_EQ(def.seconds(), 2.5);
    const std::vector<float> out = renderMusic(def);
    // 2.5 s * 22050 = 55125, plus the one extra sample that renderMusic adds to a piece's length.
    EXPECT_EQ(out.size(), 55126u);
    EXPECT_LE(std::fabs(static_cast<double>(out.size()) - def.seconds() * 22050.0), 2.0);
    EXPECT_TRUE(allFiniteWithinOne(out));
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.2f);
    // Rendering the same record twice must give the same samples, noise included, so the noise has
    // to start from fixed seeds on each call.
    EXPECT_EQ(renderMusic(def), out);
}

TEST(RenderMusic, LengthsOfOtherPieces) {
    struct Case {
        const char* label;
        std::string text;
        double seconds;
        std::size_t samples;
    };
    // Each count is seconds * 22050 rounded down, plus 1: 0.5 s gives 11025 + 1, and 900 s gives
    // 19845000 + 1. In the third case the channel "s" has no row at all, which must not shorten
    // the piece.
    const std::vector<Case> cases = {
        {"no rows", "musica m\ncanal s onda=seno\npatron A\nend\norden A\n", 0.0, 1},
        {"tempo 120, 4 steps of 1/4", "tempo 120\npasos 4\n" + piece("s: C4:4\n"), 0.5, 11026},
        {"one pattern without a row for a channel", "tempo 60\npasos 1\n" + piece("r: x\n", "orden A A A\n"),
         3.0, 66151},
        {"15 minutes", "tempo 20\npasos 1\n" + piece("s: -:300\n"), 900.0, 19845001},
    };
    for (const Case& c : cases) {
        const MusicDef def = parseOk(c.text);
        EXPECT_NEAR(def.seconds(), c.seconds, 1e-9) << c.label;
        const std::vector<float> out = renderMusic(def);
        EXPECT_EQ(out.size(), c.samples) << c.label;
        EXPECT_TRUE(allFiniteWithinOne(out)) << c.label;
    }
    // A piece that lasts no time still renders one silent sample; an empty result is kept for
    // records that are refused.
    EXPECT_EQ(renderMusic(parseOk(cases[0].text)), std::vector<float>{0.0f});
}

// One channel, one pattern, a note row; tempo 60 with 1 step per quarter
// makes every step a whole second (22050 samples).
MusicDef oneChannel(const std::string& options, const std::string& row) {
    // The channel options and the row are inserted as they stand, so callers can use any option or
    // note the parser knows. Each step being one second, the note at step n starts at sample n *
    // 22050.
    return parseOk("tempo 60\npasos 1\nmusica m\ncanal c " + options + "\npatron A\nc: " + row +
                   "\nend\norden A\n");
}

TEST(RenderMusic, EnvelopeAttackDecayAndRelease) {
    // A square of low pitch keeps its sign long enough to read the envelope off |sample|.
    const std::vector<float> flat =
        renderMusic(oneChannel("onda=cuadrada volumen=0.5 ataque=0 sostener=1", "A0 -"));
    ASSERT_EQ(flat.size(), 44101u);
    EXPECT_FLOAT_EQ(std::fabs(flat[0]), 0.5f); // full level at once with no attack
    EXPECT_FLOAT_EQ(std::fabs(flat[11025]), 0.5f);
    // The last 15 ms fade out linearly; the rest that follows is silent.
    const double r = (1.0 - 21999.0 / 22050.0) / 0.015;
    // Sample 21999 has 51 samples of its note left, which is 0.00231 s or about 0.154 of the 15 ms
    // release, so the level is about 0.077.
    EXPECT_NEAR(std::fabs(flat[21999]), 0.5 * r, 1e-4);
    EXPECT_LT(std::fabs(flat[22049]), 0.5f * 0.01f);
    for (std::size_t j = 22050; j < flat.size(); ++j) ASSERT_EQ(flat[j], 0.0f) << j;

    // The attack of 0.1 s ends at sample 2205 and the decay of 0.2 s, 4410 samples more, at 6615.
    // Sample 4410 is halfway through the decay from 1 to 0.5, hence 0.75.
    const std::vector<float> shaped =
        renderMusic(oneChannel("onda=cuadrada volumen=1 ataque=0.1 caida=0.2 sostener=0.5", "A0"));
    EXPECT_EQ(shaped[0], 0.0f);
    EXPECT_NEAR(std::fabs(shaped[1102]), 1102.0 / 2205.0, 1e-4); // halfway up the attack
    EXPECT_NEAR(std::fabs(shaped[2205]), 1.0, 1e-4);             // top of the attack
    EXPECT_NEAR(std::fabs(shaped[4410]), 0.75, 1e-4);            // halfway down the decay
    EXPECT_NEAR(std::fabs(shaped[6615]), 0.5, 1e-4);             // sustain reached, then held
    EXPECT_NEAR(std::fabs(shaped[15000]), 0.5, 1e-4);

    // With no attack and no decay the note starts straight at its sustain level, without one
    // sample at full volume.
    const std::vector<float> noDecay =
        renderMusic(oneChannel("onda=cuadrada volumen=1 ataque=0 caida=0 sostener=0.3", "A0"));
    EXPECT_NEAR(std::fabs(noDecay[0]), 0.3, 1e-6);
    EXPECT_NEAR(std::fabs(noDecay[5000]), 0.3, 1e-6);
}

TEST(RenderMusic, PhaseRunsOnAcrossRestsAndNotes) {
    // An eighth of a period per sample; one step of 22050 samples leaves the
    // oscillator at phase 0.25 (22050 / 8 = 2756.25 periods).
    MusicDef def;
    // The record is built by hand because 2756.25 Hz is not the pitch of any note name. It is
    // 22050 / 8, and both it and the eighth it gives are exact in binary, so no rounding blurs the
    // phase.
    def.id = "m";
    def.tempo = 60.0f;
    def.pasos = 1;
    MusicChannel saw;
    saw.name = "c";
    saw.wave = Wave::Saw;
    saw.volumen = 1.0f;
    saw.ataque = 0.0f;
    saw.sostener = 1.0f;
    def.channels = {saw};
    MusicPattern a;
    a.name = "A";
    a.steps = 3;
    a.tracks["c"] = {{2756.25f, 1}, {0.0f, 1}, {2756.25f, 1}};
    def.patterns["A"] = a;
    def.orden = {"A"};
    const std::vector<float> out = renderMusic(def);
    ASSERT_EQ(out.size(), 66151u);
    // The oscillator moves on before it gives a value, so the first sample is already at 0.125,
    // and a saw gives 2 * 0.125 - 1 = -0.75. The rest does not move it, so the second note goes on
    // from 0.25 to 0.375, which gives -0.25.
    EXPECT_FLOAT_EQ(out[0], -0.75f);     // phase 0.125
    EXPECT_FLOAT_EQ(out[44100], -0.25f); // phase 0.25 + 0.125, not a fresh 0.125
    EXPECT_EQ(out[30000], 0.0f);
}

TEST(RenderMusic, ChannelsKeepTheirOwnTimingAndNoise) {
    // The volumes add up to 0.6, so the mix cannot reach the clip at 1 and must equal the plain
    // sum of the two channels.
    const MusicDef def = parseOk("tempo 60\npasos 1\nmusica m\n"
                                 "canal a onda=ruido volumen=0.3 ataque=0 sostener=1\n"
                                 "canal b onda=ruido volumen=0.3 ataque=0 sostener=1\n"
                                 "patron A\na: x\nb: x\nend\n"
                                 "patron B\nb: x\nend\n"
                                 "patron C\na: x\nend\n"
                                 "orden A B C\n");
    const std::vector<float> both = renderMusic(def);
    ASSERT_EQ(both.size(), 66151u);

    // Each channel alone, from a copy without the other's rows.
    MusicDef onlyA = def;
    // Just the rows go. The channel stays in the list, so each channel keeps its place and with it
    // its noise seed, and the patterns keep their step counts, so the silent seconds still pass.
    onlyA.patterns.at("A").tracks.erase("b");
    onlyA.patterns.at("B").tracks.erase("b");
    MusicDef onlyB = def;
    onlyB.patterns.at("A").tracks.erase("a");
    onlyB.patterns.at("C").tracks.erase("a");
    const std::vector<float> a = renderMusic(onlyA);
    const std::vector<float> b = renderMusic(onlyB);
    for (std::size_t j = 0; j < both.size(); ++j) ASSERT_FLOAT_EQ(both[j], a[j] + b[j]) << j;
    // The same hits give different noise: the seeds follow the channel order.
    int differing = 0;
    // With a shared seed the two seconds would be identical and the count 0. The threshold stays
    // under 22050 to leave room for samples that agree by chance or in the fade at the end.
    for (std::size_t j = 0; j < 22050; ++j) differing += a[j] != b[j];
    EXPECT_GT(differing, 20000);

    auto peak = [](const std::vector<float>& v, std::size_t from, std::size_t to) {
        float p = 0.0f;
        for (std::size_t j = from; j < to; ++j) p = std::max(p, std::fabs(v[j]));
        return p;
    };
    // Channel a has no row in B: silent there, and its next note still starts with C.
    EXPECT_EQ(peak(a, 22050, 44100), 0.0f);
    EXPECT_GT(peak(a, 44100, 44200), 0.25f);
    EXPECT_GT(peak(b, 22050, 22150), 0.25f);
    EXPECT_EQ(peak(b, 44100, 66151), 0.0f);
}

// The rendering written out sample by sample, as plainly as possible, to
// check the stage-by-stage renderer against.
std::vector<float> referenceRender(const MusicDef& def) {
    // Seconds per step: tempo counts quarters per minute and pasos the steps in a quarter. It
    // stays a double because start times are summed from it over the whole piece.
    const double stepSeconds = 60.0 / def.tempo / def.pasos;
    std::vector<float> out(static_cast<std::size_t>(def.seconds() * 22050.0) + 1, 0.0f);
    for (std::size_t k = 0; k < def.channels.size(); ++k) {
        const MusicChannel& c = def.channels[k];
        // One oscillator lives through a channel's whole order, so phase and noise carry on from
        // note to note and from pattern to pattern. The seed is 7 plus the channel's place in the
        // list, so reordering the channels changes their noise.
        Oscillator osc{c.wave, c.ciclo, 0.0, static_cast<std::uint32_t>(7 + k), 0.0f};
        double t = 0.0;
        for (const std::string& name : def.orden) {
            const MusicPattern& pattern = def.patterns.at(name);
            auto row = pattern.tracks.find(c.name);
            if (row == pattern.tracks.end()) {
                // A channel without a row in this pattern is silent but must still let the
                // pattern's time pass, or its next notes would come too early.
                t += pattern.steps * stepSeconds;
                continue;
            }
            for (const MusicNote& note : row->second) {
                const double d = note.steps * stepSeconds;
                // The oscillator is not run during a rest, so its phase waits there for the next
                // note.
                if (note.frequency > 0.0f) {
                    // Length and start are rounded down separately, and the start comes from the
                    // exact time each time, so rounding does not pile up along a row. With steps
                    // of 25 ms, or 551.25 samples, single-step notes have 551 samples each and the
                    // first three start at 0, 551 and 1102.
                    const long count = static_cast<long>(22050.0 * d);
                    const long first = static_cast<long>(22050.0 * t);
                    for (long i = 0; i < count && first + i < static_cast<long>(out.size()); ++i) {
                        const float tau = static_cast<float>(i) / 22050.0f;
                        float e;
                        // Testing ataque first avoids a division by zero and sends a note without
                        // attack straight to the decay.
                        if (c.ataque > 0.0f && tau < c.ataque) {
                            e = tau / c.ataque;
                        } else {
                            // How far the decay has gone, from 0 to 1, held at 1 afterwards so the
                            // level rests on sostener. A caida of 0 counts as finished. With
                            // sostener 0.5 and x = 0.5 the level is -0.5 * 0.5 + 1 = 0.75.
                            const float x =
                                c.caida > 0.0f ? std::min((tau - c.ataque) / c.caida, 1.0f) : 1.0f;
                            e = (c.sostener - 1.0f) * x + 1.0f;
                        }
                        // Time left in the note, measured in releases of 15 ms: above 1 the level
                        // is untouched, below it the level is scaled down towards 0. It multiplies
                        // whatever level the note has reached, so a note that ends during its
                        // attack fades from there.
                        const float r = (static_cast<float>(d) - tau) / 0.015f;
                        if (r < 0.0f)
                            e = 0.0f;
                        else if (r <= 1.0f)
                            e *= r;
                        float f = note.frequency;
                        // The depth is in semitones and the swing runs at 5.5 Hz, beginning anew
                        // with each note because tau does. A depth of 0.5 takes 440 Hz up to 440 *
                        // 2^(0.5/12), about 452.9 Hz.
                        if (c.vibrato > 0.0f) {
                            f = note.frequency *
                                std::pow(2.0f, c.vibrato * std::sin(tau * 5.5f * 6.2831855f) / 12.0f);
                        }
                        out[first + i] += osc.next(f) * c.volumen * e;
                    }
                }
                // Rests pass here too, so time advances by the full length whether or not anything
                // sounded.
                t += d;
            }
        }
    }
    // Clipping has to wait until all channels are summed: 0.8 + 0.8 - 0.8 is 0.8, but clipping
    // after the second channel would leave 0.2.
    for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
    return out;
}

void expectMatchesReference(const MusicDef& def, const std::string& label) {
    const std::vector<float> out = renderMusic(def);
    const std::vector<float> expected = referenceRender(def);
    // Stops before the loop when the lengths differ, since it indexes both vectors with one
    // counter. An ASSERT leaves just this helper, so the calling test goes on to its next piece.
    ASSERT_EQ(out.size(), expected.size()) << label;
    float worst = 0.0f;
    for (std::size_t j = 0; j < out.size(); ++j) worst = std::max(worst, std::fabs(out[j] - expected[j]));
    EXPECT_LT(worst, 1e-6f) << label;
}

TEST(RenderMusic, MatchesThePlainSampleBySampleRendering) {
    // The first piece has steps of 2362.5 samples, so starts and lengths really are rounded, and
    // its pattern B leaves out three channels that must keep time in silence. In the second,
    // channel a has an attack of 50 ms but notes as short as 25 ms, so some enter the release
    // while still rising. The last holds one note for 11 steps of 3 s, or 33 s.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"every stage and wave",
         "musica m\ntempo 140\npasos 4\n"
         "canal a onda=cuadrada volumen=0.3 ciclo=0.3 ataque=0.05 caida=0.1 sostener=0.4 vibrato=0.5\n"
         "canal b onda=triangulo volumen=0.3 ataque=0 caida=0.3 sostener=0.2\n"
         "canal c onda=seno volumen=0.3 ataque=0.2 caida=0 sostener=0.9\n"
         "canal d onda=ruido volumen=0.2 ataque=0 caida=0 sostener=1\n"
         "canal e onda=sierra volumen=0.2 ataque=0.5 caida=0.5 sostener=0 vibrato=2\n"
         "patron A\na: C4 E4:2 - G4:4 | C5:8\nb: C2:4 G2:4 - C2:7\nc: E4:16\nd: x - x x:3 - C6 x:8\n"
         "e: G3:3 A3:13\nend\n"
         "patron B\na: D4:16\nd: x:16\nend\n"
         "orden A B A\n"},
        // Steps of 25 ms: notes shorter than their attack and than the 15 ms release.
        {"notes shorter than attack and release",
         "musica m\ntempo 300\npasos 8\n"
         "canal a onda=cuadrada volumen=0.5 ataque=0.05 caida=0.01 sostener=0.5\n"
         "canal b onda=sierra volumen=0.5 ataque=0.001 caida=0.001 sostener=0.3 vibrato=1\n"
         "patron A\na: C4 D4 - E4 F4:2 G4:3\nb: C3 - C3 C3:3 - C3:2\nend\norden A A\n"},
        {"a long note past the vibrato table",
         "musica m\ntempo 20\npasos 1\ncanal a onda=seno volumen=0.5 vibrato=0.3\npatron A\na: A4:11\nend\n"
         "orden A\n"},
    };
    for (const auto& [label, text] : cases) {
        const MusicDef def = parseOk(text);
        expectMatchesReference(def, label);
    }
}

// The real channels and notes, one pass of each piece's first pattern, against the reference.
TEST(RenderMusic, ShippedPiecesMatchThePlainRendering) {
    MusicMap music;
    std::vector<std::string> errors;
    ASSERT_TRUE(loadMusicDefs(test::assetsDir() / "audio" / "musica", music, errors));
    ASSERT_FALSE(music.empty());
    for (const auto& [id, piece] : music) {
        MusicDef opening = piece;
        // Cuts the order to its first name. The patterns stay in the record, but the length and
        // the sound follow the order alone.
        opening.orden.resize(1);
        expectMatchesReference(opening, id);
    }
}

TEST(RenderMusic, LoudChannelsClipAtOne) {
    const MusicDef def =
        parseOk("tempo 60\npasos 1\nmusica m\n"
                "canal a onda=cuadrada volumen=1 sostener=1\ncanal b onda=cuadrada volumen=1 "
                "sostener=1\ncanal c onda=cuadrada volumen=1 sostener=1\n"
                "patron A\na: A0\nb: A0\nc: A0\nend\norden A\n");
    const std::vector<float> out = renderMusic(def);
    // Three equal squares in step add up to 3 or -3, so the sample must sit on the limit itself.
    // Sample 5000 is well past the default attack of 0.01 s, about 220 samples.
    EXPECT_EQ(std::fabs(out[5000]), 1.0f);
    EXPECT_TRUE(allFiniteWithinOne(out));
}

TEST(RenderMusic, ExtremeVibratoAndPitchesStayFinite) {
    // A vibrato of 1e30 pushes the pitch factor to infinity on one half of the swing and to 0 on
    // the other, so each wave has to stay in range when its frequency does the same.
    for (const std::string wave : {"cuadrada", "triangulo", "sierra", "seno", "ruido"}) {
        const std::vector<float> out =
            renderMusic(oneChannel("onda=" + wave + " volumen=1 vibrato=1e30 caida=1e-30", "G8 A0"));
        EXPECT_EQ(out.size(), 44101u);
        EXPECT_TRUE(allFiniteWithinOne(out)) << wave;
    }
    for (const float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        MusicDef bad = oneChannel("onda=sierra volumen=1", "A4");
        // Written into the record directly, since a note name cannot produce these frequencies and
        // the parser refuses an infinite vibrato.
        bad.patterns.at("A").tracks.at("c").front().frequency = f;
        bad.channels.front().vibrato = std::numeric_limits<float>::infinity();
        EXPECT_TRUE(allFiniteWithinOne(renderMusic(bad))) << f;
    }
}

TEST(RenderMusic, RecordsOutsideTheParsersLimitsRenderNothing) {
    MusicDef tooLong = oneChannel("onda=seno", "A4");
    // At one second per step this asks for 2000000000 * 22050 samples, far more than can be held,
    // so the length has to be refused before the buffer is made. The rows are cleared to show that
    // the pattern's step count alone decides this.
    tooLong.patterns.at("A").steps = 2000000000;
    tooLong.patterns.at("A").tracks.clear();
    EXPECT_TRUE(renderMusic(tooLong).empty());

    MusicDef noTempo = oneChannel("onda=seno", "A4");
    // Step length is a division by the tempo, so 0 would give an infinite length and a negative
    // tempo a negative one. Both must return no samples at all, unlike a valid piece of no length,
    // which has one.
    noTempo.tempo = 0.0f;
    EXPECT_TRUE(renderMusic(noTempo).empty());
    noTempo.tempo = -60.0f;
    EXPECT_TRUE(renderMusic(noTempo).empty());

    // A name without a pattern is skipped, as seconds() skips it.
    MusicDef unknown = oneChannel("onda=seno", "A4");
    // The missing name stands on both sides of A, so a skipped entry must neither delay the note
    // nor add time after it.
    unknown.orden = {"Z", "A", "Z"};
    EXPECT_DOUBLE_EQ(unknown.seconds(), 1.0);
    EXPECT_EQ(renderMusic(unknown), renderMusic(oneChannel("onda=seno", "A4")));
}

} // namespace
} // namespace velmor
