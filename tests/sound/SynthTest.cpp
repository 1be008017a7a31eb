/*
 * Checks the sound effects from configuration text to finished samples: the wave words, the
 * section loader and its messages, the oscillator and the renderer. Loader cases write text to a
 * test file and pass it to loadSoundDefs, which appends messages to a list and fills a map of
 * SoundDef records. Most renderer cases build such records by hand and give renderSound a map and
 * a name. Expected samples come from closed formulas or from a plain sample-by-sample rendering
 * kept here, which steps the same Oscillator. The numbers rest on 22050 samples a second, with
 * lengths cut down to whole samples. Some comparisons are exact, so the order of the float
 * operations in that reference matters.
 */
#include "sound/Synth.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// The four keys every sound needs, for cases about the others.
const std::string kRequired = "onda = cuadrada\nfrecuencia = 440\nduracion = 0.1\nvolumen = 0.5\n";

// The second argument of loadSoundDefs is the name shown in messages. Passing a fixed one lets the
// expected texts begin with "efectos.cfg:" wherever the test file really lies.
bool load(const std::string& text, SoundMap& sounds, Lines& errors) {
    return loadSoundDefs(test::writeFile("audio/efectos.cfg", text), "efectos.cfg", sounds, errors);
}

SoundDef loadOne(const std::string& body) {
    SoundMap sounds;
    Lines errors;
    EXPECT_TRUE(load("[s]\n" + body, sounds, errors)) << (errors.empty() ? "" : errors.front());
    auto found = sounds.find("s");
    return found == sounds.end() ? SoundDef{} : found->second;
}

// The explicit finite test is needed for NaN, which is neither below -1 nor above 1 and would slip
// through the two comparisons.
bool allFiniteWithinOne(const std::vector<float>& samples) {
    for (float s : samples) {
        if (!std::isfinite(s) || s < -1.0f || s > 1.0f) return false;
    }
    return true;
}

TEST(ParseWave, AcceptsTheFiveWordsExactly) {
    const std::vector<std::pair<std::string, Wave>> good = {
        {"cuadrada", Wave::Square}, {"triangulo", Wave::Triangle}, {"sierra", Wave::Saw},
        {"seno", Wave::Sine},       {"ruido", Wave::Noise},
    };
    for (const auto& [word, wave] : good) {
        Wave out = Wave::Noise;
        // The starting value must differ from the expected one. Otherwise a parser that returned
        // true without writing its result would still pass for "ruido".
        if (wave == Wave::Noise) out = Wave::Square;
        EXPECT_TRUE(parseWave(word, out)) << word;
        EXPECT_EQ(out, wave) << word;
    }
    // Matching is exact: other capitals, a trailing space, an accent, an empty word and the
    // English name are all refused, and the output keeps the value it had.
    for (const std::string word : {"Seno", "SENO", "seno ", "", "triángulo", "sine"}) {
        Wave out = Wave::Saw;
        EXPECT_FALSE(parseWave(word, out)) << word;
        EXPECT_EQ(out, Wave::Saw) << word;
    }
}

// The set drops duplicates, so one repeated name in a list of 68 would bring the count down to 67.
// The first and last names also pin the two ends of the list.
TEST(RequiredSounds, HoldsSixtyEightDistinctNames) {
    std::set<std::string_view> names(kRequiredSounds.begin(), kRequiredSounds.end());
    EXPECT_EQ(names.size(), 68u);
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_EQ(kRequiredSounds.front(), "salto");
    EXPECT_EQ(kRequiredSounds.back(), "inventario");
}

TEST(LoadSoundDefs, MinimalSectionKeepsTheDefaults) {
    const SoundDef d = loadOne("onda = seno\nfrecuencia = 220\nduracion = 0.25\nvolumen = 0.75\n");
    EXPECT_EQ(d.id, "s");
    // A record keeps the line of its section header, not that of its first key. Messages about the
    // section as a whole use this line.
    EXPECT_EQ(d.line, 1);
    EXPECT_EQ(d.wave, Wave::Sine);
    EXPECT_FLOAT_EQ(d.frecuencia, 220.0f);
    EXPECT_FLOAT_EQ(d.duracion, 0.25f);
    EXPECT_FLOAT_EQ(d.volumen, 0.75f);
    EXPECT_FLOAT_EQ(d.frecuencia_final, 0.0f);
    EXPECT_FLOAT_EQ(d.ataque, 0.004f);
    EXPECT_FLOAT_EQ(d.curva, 1.0f);
    EXPECT_FLOAT_EQ(d.ciclo, 0.5f);
    EXPECT_FLOAT_EQ(d.vibrato, 0.0f);
    EXPECT_FLOAT_EQ(d.vibrato_hz, 6.0f);
    EXPECT_TRUE(d.arpegio.empty());
    EXPECT_EQ(d.repetir, 1);
    EXPECT_FLOAT_EQ(d.pausa, 0.0f);
    EXPECT_TRUE(d.mezcla.empty());
}

TEST(LoadSoundDefs, ReadsEveryKey) {
    SoundMap sounds;
    Lines errors;
    ASSERT_TRUE(load("# efectos\n[otro]\n" + kRequired +
                         "\n[s]\nonda = ruido\nfrecuencia = 100\nduracion = 0.2\nvolumen = 1\n"
                         "frecuencia_final = 50\nataque = 0\ncurva = 2.5\nciclo = 0.25\nvibrato = 0.5\n"
                         "vibrato_hz = 3\narpegio = 0, -12 ,7\nrepetir = 2.5\npausa = 0.05\nmezcla = otro\n",
                     sounds, errors))
        << errors.front();
    ASSERT_EQ(sounds.size(), 2u);
    const SoundDef& d = sounds.at("s");
    EXPECT_EQ(d.line, 8);
    EXPECT_EQ(d.wave, Wave::Noise);
    EXPECT_FLOAT_EQ(d.frecuencia, 100.0f);
    EXPECT_FLOAT_EQ(d.duracion, 0.2f);
    EXPECT_FLOAT_EQ(d.volumen, 1.0f);
    EXPECT_FLOAT_EQ(d.frecuencia_final, 50.0f);
    EXPECT_FLOAT_EQ(d.ataque, 0.0f);
    EXPECT_FLOAT_EQ(d.curva, 2.5f);
    EXPECT_FLOAT_EQ(d.ciclo, 0.25f);
    EXPECT_FLOAT_EQ(d.vibrato, 0.5f);
    EXPECT_FLOAT_EQ(d.vibrato_hz, 3.0f);
    EXPECT_EQ(d.arpegio, (std::vector<std::int32_t>{0, -12, 7}));
    // The text was 2.5. The count is a whole number and the half goes up, so three notes are
    // expected.
    EXPECT_EQ(d.repetir, 3);
    EXPECT_FLOAT_EQ(d.pausa, 0.05f);
    EXPECT_EQ(d.mezcla, "otro");
    EXPECT_EQ(sounds.at("otro").line, 2);
}

// Halves round up: 2.5 must give 3, where rounding to the nearest even number would give 2. The
// cap comes after the rounding, so 16.6 becomes 17 and then 16. A value such as 3e38 has no int
// equivalent and has to be limited before it is converted.
TEST(LoadSoundDefs, RoundsAndCapsTheRepeatCount) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"1", 1},     {"1.4", 1}, {"1.5", 2},  {"2.5", 3},   {"16", 16},
        {"16.6", 16}, {"40", 16}, {"1e9", 16}, {"3e38", 16},
    };
    for (const auto& [text, notes] : cases) {
        // Short notes, so that every count stays within the length limit.
        const SoundDef d = loadOne(
            "onda = seno\nfrecuencia = 440\nduracion = 0.01\nvolumen = 0.5\nrepetir = " + text + "\n");
        EXPECT_EQ(d.repetir, notes) << text;
    }
}

// Spaces and commas separate alike, and runs of them count as one separator, so ",0,, 5 ," holds
// just 0 and 5. Both ends of the 32-bit range are accepted; the lowest is written as a subtraction
// because 2147483648 does not fit an int.
TEST(LoadSoundDefs, ParsesArpeggioTexts) {
    const std::vector<std::pair<std::string, std::vector<std::int32_t>>> cases = {
        {"0 4 7", {0, 4, 7}}, {"0,4,7", {0, 4, 7}}, {"0, -12 ,7", {0, -12, 7}},
        {"-3", {-3}},         {",0,, 5 ,", {0, 5}}, {"2147483647 -2147483648", {2147483647, -2147483647 - 1}},
    };
    for (const auto& [text, values] : cases) {
        EXPECT_EQ(loadOne(kRequired + "arpegio = " + text + "\n").arpegio, values) << text;
    }
}

// One refused file: the label names the case in a failure, the text is the whole file, and the
// errors are the complete list expected, in order.
struct ErrorCase {
    const char* label;
    std::string text;
    Lines errors;
};

// Positions are line and column, both counted from 1. A bad value is reported where it starts: in
// "onda = Seno" the word begins at column 8. An unknown or repeated key is reported at column 1,
// as is a key outside a section, even an indented one. Missing keys and checks on the finished
// record point to the section header instead.
TEST(LoadSoundDefs, ReportsEveryProblemWithItsLine) {
    const std::string arpeggioError =
        "efectos.cfg:1:1: [s]: el arpegio son semitonos separados por espacios, "
        "p. ej. 0 4 7";
    const std::string tooLong = "efectos.cfg:1:1: [s]: el sonido no puede durar más de 30 segundos";
    const std::vector<ErrorCase> cases = {
        {"keys before the first section",
         "volumen = 1\nonda = seno\n[s]\n" + kRequired,
         {"efectos.cfg:1:1: cada clave va dentro de una sección '[nombre_del_sonido]'"}},
        {"key before the first section after a comment",
         "# nota\n\n  onda = seno\n[s]\n" + kRequired,
         {"efectos.cfg:3:1: cada clave va dentro de una sección '[nombre_del_sonido]'"}},
        {"wave is required though it has a default",
         "[s]\nfrecuencia = 440\nduracion = 0.1\nvolumen = 0.5\n",
         {"efectos.cfg:1:1: falta la clave 'onda' en [s]"}},
        {"all required keys missing",
         "[s]\nciclo = 0.5\n",
         {"efectos.cfg:1:1: falta la clave 'frecuencia' en [s]",
          "efectos.cfg:1:1: falta la clave 'duracion' en [s]",
          "efectos.cfg:1:1: falta la clave 'volumen' en [s]",
          "efectos.cfg:1:1: falta la clave 'onda' en [s]"}},
        {"wave words are case-sensitive",
         "[s]\nonda = Seno\nfrecuencia = 440\nduracion = 0.1\nvolumen = 0.5\n",
         {"efectos.cfg:2:8: valor inválido 'Seno' para 'onda' en [s] (se admite: cuadrada, triangulo, "
          "sierra, "
          "seno, ruido)"}},
        {"unknown key",
         "[s]\n" + kRequired + "tono = 3\n",
         {"efectos.cfg:6:1: clave desconocida 'tono' en [s]"}},
        {"frequency below 1",
         "[s]\nonda = seno\nfrecuencia = 0.5\nduracion = 0.1\nvolumen = 0.5\n",
         {"efectos.cfg:3:14: 'frecuencia' no puede ser menor que 1 en [s]"}},
        {"duration below its minimum",
         "[s]\nonda = seno\nfrecuencia = 440\nduracion = 0.0009\nvolumen = 0.5\n",
         {"efectos.cfg:4:12: 'duracion' no puede ser menor que 0.001 en [s]"}},
        {"repeat count below 1",
         "[s]\n" + kRequired + "repetir = 0.4\n",
         {"efectos.cfg:6:11: 'repetir' no puede ser menor que 1 en [s]"}},
        {"volume above 1",
         "[s]\nonda = seno\nfrecuencia = 440\nduracion = 0.1\nvolumen = 1.01\n",
         {"efectos.cfg:1:1: [s]: volumen y ciclo van de 0 a 1"}},
        {"duty cycle of 1",
         "[s]\n" + kRequired + "ciclo = 1\n",
         {"efectos.cfg:1:1: [s]: volumen y ciclo van de 0 a 1"}},
        {"arpeggio of separators only", "[s]\n" + kRequired + "arpegio = , ,\n", {arpeggioError}},
        {"arpeggio with junk after a number", "[s]\n" + kRequired + "arpegio = 0 4a\n", {arpeggioError}},
        {"arpeggio sign without digits", "[s]\n" + kRequired + "arpegio = 0 - 4\n", {arpeggioError}},
        {"arpeggio with a plus sign", "[s]\n" + kRequired + "arpegio = +4\n", {arpeggioError}},
        {"arpeggio with a tab", "[s]\n" + kRequired + "arpegio = 0\t4\n", {arpeggioError}},
        {"arpeggio beyond 32 bits", "[s]\n" + kRequired + "arpegio = 2147483648\n", {arpeggioError}},
        {"empty arpeggio",
         "[s]\n" + kRequired + "arpegio =\n",
         {"efectos.cfg:6:10: valor inválido '' para 'arpegio' en [s]"}},
        {"volume checked before the arpeggio",
         "[s]\nonda = seno\nfrecuencia = 440\nduracion = 0.1\nvolumen = 2\narpegio = x\n",
         {"efectos.cfg:1:1: [s]: volumen y ciclo van de 0 a 1"}},
        {"mix of a missing sound",
         "[s]\n" + kRequired + "mezcla = nada\n",
         {"efectos.cfg:1:1: [s] mezcla 'nada', que no existe"}},
        {"mix of a dropped sound",
         "[s]\n" + kRequired + "mezcla = t\n[t]\n" + kRequired + "volumen = 3\n",
         {"efectos.cfg:12:1: la clave 'volumen' está repetida en [t]",
          "efectos.cfg:1:1: [s] mezcla 't', que no existe"}},
        // Non-finite numbers are refused by the shared reader like any bad number.
        {"infinite duration",
         "[s]\nonda = seno\nfrecuencia = 440\nduracion = inf\nvolumen = 0.5\n",
         {"efectos.cfg:4:12: valor numérico inválido 'inf' en [s]"}},
        {"NaN duration",
         "[s]\nonda = seno\nfrecuencia = 440\nduracion = nan\nvolumen = 0.5\n",
         {"efectos.cfg:4:12: valor numérico inválido 'nan' en [s]"}},
        {"NaN pause",
         "[s]\n" + kRequired + "pausa = NaN\n",
         {"efectos.cfg:6:9: valor numérico inválido 'NaN' en [s]"}},
        {"infinite repeat count",
         "[s]\n" + kRequired + "repetir = Infinity\n",
         {"efectos.cfg:6:11: valor numérico inválido 'Infinity' en [s]"}},
        {"NaN frequency",
         "[s]\nonda = seno\nfrecuencia = nan\nduracion = 0.1\nvolumen = 0.5\n",
         {"efectos.cfg:3:14: valor numérico inválido 'nan' en [s]"}},
        {"infinite vibrato",
         "[s]\n" + kRequired + "vibrato = inf\n",
         {"efectos.cfg:6:11: valor numérico inválido 'inf' en [s]"}},
        {"NaN volume",
         "[s]\nonda = seno\nfrecuencia = 440\nduracion = 0.1\nvolumen = nan\n",
         {"efectos.cfg:5:11: valor numérico inválido 'nan' en [s]"}},
        // Lengths that would ask for gigabytes at start-up.
        {"duration of 100000 s",
         "[s]\nonda = seno\nfrecuencia = 440\nduracion = 100000\nvolumen = 0.5\n",
         {tooLong}},
        {"duration of 2e9 s",
         "[s]\nonda = seno\nfrecuencia = 440\nduracion = 2000000000\nvolumen = 0.5\n",
         {tooLong}},
        {"duration of 30.01 s",
         "[s]\nonda = seno\nfrecuencia = 440\nduracion = 30.01\nvolumen = 0.5\n",
         {tooLong}},
        {"pause of 100000 s", "[s]\n" + kRequired + "pausa = 100000\n", {tooLong}},
        {"pause of 3e38 s", "[s]\n" + kRequired + "pausa = 3e38\n", {tooLong}},
        {"repeats adding up past the limit", "[s]\n" + kRequired + "repetir = 16\npausa = 1.8\n", {tooLong}},
    };
    for (const ErrorCase& c : cases) {
        SoundMap sounds;
        // The list starts with an older message to show that the loader appends to it and does not
        // clear it.
        Lines errors{"anterior"};
        EXPECT_FALSE(load(c.text, sounds, errors)) << c.label;
        Lines expected{"anterior"};
        expected.insert(expected.end(), c.errors.begin(), c.errors.end());
        EXPECT_EQ(errors, expected) << c.label;
        EXPECT_TRUE(sounds.empty()) << c.label;
    }
}

// The last step on the accepted side of the limits. Sixteen notes of 0.1 s with pauses of 1.775 s
// come to 16 * 1.875 = 30 s exactly. Mixes that form a loop also load; the renderer is what stops
// them from running on.
TEST(LoadSoundDefs, AcceptsValuesAtTheirLimits) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"volume of 1", "[s]\nonda = seno\nfrecuencia = 440\nduracion = 0.1\nvolumen = 1\n"},
        {"duty cycle of 0.99", "[s]\n" + kRequired + "ciclo = 0.99\n"},
        {"duty cycle of 0.01", "[s]\n" + kRequired + "ciclo = 0.01\n"},
        {"mix of itself", "[s]\n" + kRequired + "mezcla = s\n"},
        {"mixes of each other", "[s]\n" + kRequired + "mezcla = t\n[t]\n" + kRequired + "mezcla = s\n"},
        {"one note of 30 s", "[s]\nonda = seno\nfrecuencia = 440\nduracion = 30\nvolumen = 0.5\n"},
        {"16 notes and pauses of 30 s in all", "[s]\n" + kRequired + "repetir = 16\npausa = 1.775\n"},
        {"a long attack", "[s]\n" + kRequired + "ataque = 3e38\n"},
        {"a huge frequency and vibrato", "[s]\n" + kRequired + "frecuencia_final = 3e38\nvibrato = 1e30\n"},
    };
    for (const auto& [label, text] : cases) {
        SoundMap sounds;
        Lines errors;
        EXPECT_TRUE(load(text, sounds, errors)) << label << ": " << (errors.empty() ? "" : errors.front());
    }
}

// Loading is all or nothing. Sections [a] and [c] are well formed, but the bad curve in [b] keeps
// them out of the map too, and the entry from the earlier load stays.
TEST(LoadSoundDefs, OneBadSectionKeepsTheMapAsItWas) {
    SoundMap sounds;
    Lines errors;
    ASSERT_TRUE(load("[viejo]\n" + kRequired, sounds, errors));
    EXPECT_FALSE(
        load("[a]\n" + kRequired + "[b]\n" + kRequired + "curva = 0\n[c]\n" + kRequired, sounds, errors));
    EXPECT_EQ(errors, Lines{"efectos.cfg:11:9: 'curva' no puede ser menor que 0.1 en [b]"});
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.begin()->first, "viejo");
}

TEST(LoadSoundDefs, SyntaxErrorsAndMissingFilesStopBeforeAnyDefinition) {
    SoundMap sounds;
    Lines errors;
    ASSERT_TRUE(load("[viejo]\n" + kRequired, sounds, errors));
    EXPECT_FALSE(load("[a]\n" + kRequired + "[a]\n" + kRequired, sounds, errors));
    EXPECT_EQ(errors, Lines{"efectos.cfg:6:1: la sección 'a' está repetida"});
    // The loader adds to the list, so it is emptied here for the count of one below to mean the
    // missing file alone.
    errors.clear();
    const auto missing = test::tempDir() / "no_existe.cfg";
    EXPECT_FALSE(loadSoundDefs(missing, "efectos.cfg", sounds, errors));
    ASSERT_EQ(errors.size(), 1u);
    // The search covers the end of the message only, which spares the test from spelling out what
    // stands before the colon.
    EXPECT_NE(errors[0].find(": no se pudo abrir el archivo"), std::string::npos);
    EXPECT_EQ(sounds.count("viejo"), 1u);
}

// --- Oscillator ---------------------------------------------------------

std::vector<float> run(Oscillator osc, float frequency, int count) {
    // The oscillator came in by value, so the caller's copy keeps its phase and seed, and two runs
    // from equal states can be compared.
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(osc.next(frequency));
    return out;
}

TEST(Oscillator, SquareFollowsTheDutyCycle) {
    // 441 Hz is a fiftieth of a period per sample.
    const std::vector<float> half = run({Wave::Square, 0.5f, 0.0, 12345, 0.0f}, 441.0f, 60);
    // The phase moves before the sample is taken, so sample i sits at (i + 1) / 50. Sample 23 is
    // at 0.48, still under the duty of 0.5; sample 24 is at 0.5 and already low, so the edge
    // itself belongs to the low part.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(half[i], 1.0f) << i;
    for (int i = 24; i < 49; ++i) EXPECT_EQ(half[i], -1.0f) << i;
    // The fiftieth step completes the period: the phase wraps to 0 and the square is high again.
    EXPECT_EQ(half[49], 1.0f);

    // With a duty of 0.25 the last high sample is number 11, at phase 0.24. The next one is at
    // 0.26.
    const std::vector<float> quarter = run({Wave::Square, 0.25f, 0.0, 12345, 0.0f}, 441.0f, 50);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(quarter[i], 1.0f) << i;
    for (int i = 12; i < 49; ++i) EXPECT_EQ(quarter[i], -1.0f) << i;
}

TEST(Oscillator, ShapesAtKnownPhases) {
    // 2756.25 Hz is an eighth of a period per sample, so sample k sits at phase (k + 1) / 8.
    struct Case {
        Wave wave;
        std::vector<float> expected;
    };
    // A saw is twice the phase minus 1, so phase 1/8 gives -0.75. The triangle starts at -1, peaks
    // at half a period and comes back. Sample 7 is the eighth step, where the phase wraps to 0,
    // and sample 8 repeats sample 0.
    const std::vector<Case> cases = {
        {Wave::Saw, {-0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f, -1.0f, -0.75f}},
        {Wave::Triangle, {-0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f}},
        {Wave::Sine, {0.70711f, 1.0f, 0.70711f, 0.0f, -0.70711f, -1.0f, -0.70711f, 0.0f, 0.70711f}},
        {Wave::Square, {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const std::vector<float> out = run({c.wave, 0.5f, 0.0, 12345, 0.0f}, 2756.25f, 9);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 1e-5) << static_cast<int>(c.wave) << " sample " << i;
        }
    }
    // A value outside the named waves must give silence, not a stray sample.
    Oscillator unknown{static_cast<Wave>(7), 0.5f, 0.0, 12345, 0.0f};
    EXPECT_EQ(unknown.next(440.0f), 0.0f);
}

TEST(Oscillator, NoiseDrawsFromItsSeedOncePerPeriod) {
    // An eighth of a period per sample: a new value every 8 samples.
    Oscillator osc{Wave::Noise, 0.5f, 0.0, 12345, 0.0f};
    // The lambda steps osc itself by reference and runs at once, which lets the collected samples
    // be const.
    const std::vector<float> out = [&] {
        std::vector<float> v;
        for (int i = 0; i < 24; ++i) v.push_back(osc.next(2756.25f));
        return v;
    }();
    // Until the first wrap the oscillator gives the held value it was built with, here 0. The
    // eighth step, sample 7, completes the period and makes the first draw.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    // Dividing by 16383.5 and taking away 1 maps 0 to -1 and 32767 to 1. The draw of 21468 becomes
    // about 0.3103.
    const float first = 21468.0f / 16383.5f - 1.0f;
    for (int i = 7; i < 15; ++i) EXPECT_FLOAT_EQ(out[i], first) << i;
    EXPECT_NEAR(first, 0.3103f, 1e-4);
    for (int i = 15; i < 23; ++i) EXPECT_NEAR(out[i], -0.3904f, 1e-4) << i;
    EXPECT_NE(out[23], out[22]);

    // The same seed always gives the same values; another seed does not.
    EXPECT_EQ(run({Wave::Noise, 0.5f, 0.0, 12345, 0.0f}, 2756.25f, 24), out);
    EXPECT_NE(run({Wave::Noise, 0.5f, 0.0, 8, 0.0f}, 2756.25f, 24), out);
    Oscillator once{Wave::Noise, 0.5f, 0.0, 12345, 0.0f};
    for (int i = 0; i < 8; ++i) once.next(2756.25f);
    // Eight steps complete one period and so make a single draw. The exact seed pins the generator
    // itself, and with it the sound of the noise effects.
    EXPECT_EQ(once.seed, 3554416254u);
}

TEST(Oscillator, NonFiniteFrequencyNeverPoisonsThePhase) {
    for (const Wave wave : {Wave::Square, Wave::Triangle, Wave::Saw, Wave::Sine, Wave::Noise}) {
        Oscillator osc{wave, 0.5f, 0.0, 12345, 0.0f};
        // One oscillator takes the whole list in turn, so a phase spoiled by NaN or infinity would
        // also show in the steps after it. The ordinary 440 Hz at the end checks that it carries
        // on.
        for (const float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 3e38f, 440.0f}) {
            const float s = osc.next(f);
            EXPECT_TRUE(std::isfinite(s) && s >= -1.0f && s <= 1.0f) << static_cast<int>(wave) << " at " << f;
            EXPECT_TRUE(std::isfinite(osc.phase));
        }
    }
}

// The render loops run the phase chain on its own; it must give exactly what
// the oscillator gives one sample at a time, wraps, noise and odd steps included.
TEST(Oscillator, RunGivesWhatSampleBySampleStepsGive) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The values are steps in periods per sample, not pitches. The lists cover small steps, steps
    // of one period or more, backward steps, and bad ones placed between good ones.
    std::vector<std::pair<const char*, std::vector<double>>> cases = {
        {"low", std::vector<double>(3000, 220.0 / 22050.0)},
        {"high", std::vector<double>(3000, 9000.0 / 22050.0)},
        {"a whole period", std::vector<double>(50, 1.0)},
        {"past one period", std::vector<double>(50, 1.7)},
        {"negative", std::vector<double>(50, -0.01)},
        {"not finite", {0.1, nan, 0.2, inf, 0.3, -inf, 0.4}},
    };
    std::vector<double> glide;
    // The pitch starts at 3000 Hz and halves every 600 samples, so no two neighbouring steps are
    // equal.
    for (int i = 0; i < 3000; ++i) glide.push_back(3000.0 * std::exp2(-i / 600.0) / 22050.0);
    cases.push_back({"glide", glide});
    for (const Wave wave : {Wave::Square, Wave::Triangle, Wave::Saw, Wave::Sine, Wave::Noise}) {
        for (const auto& [label, stepList] : cases) {
            const std::vector<double>& steps = stepList; // a lambda below reads it
            const int n = static_cast<int>(steps.size());
            // The state is deliberately not that of a fresh oscillator: a bulk run has to pick up
            // the phase, seed and held value it is given. For noise the held 0.5 is what comes out
            // until the first wrap.
            Oscillator expected{wave, 0.3f, 0.25, 99, 0.5f};
            std::vector<float> want(n);
            std::vector<float> got(n);
            std::vector<float> constant(n);
            // Both copies must be taken before expected is advanced, so that the three start from
            // the same state.
            Oscillator byArray = expected;
            Oscillator byStep = expected;
            // dispatchWave turns the run-time wave into the template argument W, which advance and
            // run need at compile time.
            dispatchWave(wave, [&]<Wave W>() {
                for (int i = 0; i < n; ++i) want[i] = expected.advance<W>(steps[i]);
                // The bound is taken from the same steps that run receives. Handing it a bound
                // worked out from other steps would break what this case relies on.
                byArray.run<W>(steps.data(), stepBound(steps.data(), n), got.data(), n);
                // Equal ends stand for a constant list, which holds for the lists above. A new
                // list with equal ends but a different middle would wrongly be sent to the
                // constant-step run.
                if (steps.front() == steps.back()) byStep.run<W>(steps.front(), constant.data(), n);
            });
            // The vectors are compared exactly, without a tolerance. NaN is not equal to itself,
            // so this also fails if a NaN sample comes out.
            EXPECT_EQ(got, want) << static_cast<int>(wave) << " " << label;
            EXPECT_EQ(byArray.phase, expected.phase) << static_cast<int>(wave) << " " << label;
            EXPECT_EQ(byArray.seed, expected.seed) << static_cast<int>(wave) << " " << label;
            EXPECT_EQ(byArray.held, expected.held) << static_cast<int>(wave) << " " << label;
            if (steps.front() == steps.back()) {
                EXPECT_EQ(constant, want) << static_cast<int>(wave) << " " << label;
                EXPECT_EQ(byStep.phase, expected.phase) << static_cast<int>(wave) << " " << label;
            }
        }
    }
}

// The bound the effects take from their pitches is the one their steps give,
// at and on either side of each edge.
TEST(Oscillator, PitchBoundIsTheBoundOfThePitchesSteps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 1378.125 Hz is a step of exactly 1/16 of a period and is exact as a float. Its neighbours
    // from nextafter are the closest pitches on either side, as they are around 22050 Hz, a step
    // of one whole period.
    const float sixteenth = 22050.0f / 16.0f;
    const std::vector<float> pitches = {0.0f,
                                        -0.0f,
                                        -1e-30f,
                                        -3.0f,
                                        440.0f,
                                        std::nextafter(sixteenth, 0.0f),
                                        sixteenth,
                                        std::nextafter(sixteenth, inf),
                                        std::nextafter(22050.0f, 0.0f),
                                        22050.0f,
                                        std::nextafter(22050.0f, inf),
                                        40000.0f,
                                        inf,
                                        nan};
    for (const float pitch : pitches) {
        // Each pitch is tried next to an ordinary 100 Hz and next to itself, so it is seen both
        // mixed with another value and on its own.
        for (const float other : {100.0f, pitch}) {
            const std::vector<float> both = {other, pitch};
            const std::vector<double> steps = {phaseStep(other), phaseStep(pitch)};
            EXPECT_EQ(pitchBound(both.data(), 2), stepBound(steps.data(), 2)) << pitch;
        }
    }
}

TEST(Oscillator, SineStaysWithinTwoTenthsOfAMillionthOfTheLibrary) {
    float worst = 0.0f;
    constexpr int kPoints = 1 << 20;
    for (int i = 0; i <= kPoints; ++i) {
        // Dividing by a power of two is exact here, so the points are spaced evenly from 0 to 1
        // with both ends included. Any difference comes from the sines, not from the argument.
        const float x = static_cast<float>(i) / kPoints;
        worst = std::max(worst, std::fabs(sineOfTurn(x) - std::sin(x * 6.2831855f)));
    }
    // The quarter turns, the last float below 1 and a tiny value are checked by name, as the
    // places where an approximation made of pieces is likeliest to slip.
    for (const float x : {0.0f, 0.25f, 0.5f, 0.75f, std::nextafter(1.0f, 0.0f), 1e-30f}) {
        worst = std::max(worst, std::fabs(sineOfTurn(x) - std::sin(x * 6.2831855f)));
    }
    EXPECT_LT(worst, 2e-7f);
    EXPECT_EQ(sineOfTurn(0.0f), 0.0f);
}

// NaN has to become 0, which a plain std::clamp does not do: it compares false with both limits
// and would pass through.
TEST(ClampSample, HoldsEveryValueWithinOne) {
    const std::vector<std::pair<float, float>> cases = {
        {0.5f, 0.5f},
        {-0.25f, -0.25f},
        {1.0f, 1.0f},
        {-1.0f, -1.0f},
        {1.5f, 1.0f},
        {-3.0f, -1.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {-std::numeric_limits<float>::infinity(), -1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(clampSample(in), out) << in;
}

// --- renderSound --------------------------------------------------------

SoundDef sound(const std::string& id, Wave wave, float frequency, float seconds) {
    // Fields not set here keep their defaults, among them an attack of 0.004 s, a straight fade
    // and one repeat. Cases that need a known height or an immediate start set volumen and ataque
    // themselves.
    SoundDef d;
    d.id = id;
    d.wave = wave;
    d.frecuencia = frequency;
    d.duracion = seconds;
    return d;
}

// A square of 1 Hz with a duty near 1 stays at +1 over a short note, so the
// samples show the envelope alone.
SoundDef flat(const std::string& id, float seconds) {
    // The square stays high until phase 0.99, about 21829 samples. Whatever is rendered from this
    // record must be shorter than that, pauses aside, or the wave drops to -1 and the samples no
    // longer show the envelope.
    SoundDef d = sound(id, Wave::Square, 1.0f, seconds);
    d.ciclo = 0.99f;
    d.volumen = 1.0f;
    return d;
}

TEST(RenderSound, UnknownNameGivesNoSamples) {
    SoundMap sounds{{"a", sound("a", Wave::Sine, 440.0f, 0.1f)}};
    EXPECT_TRUE(renderSound(sounds, "b").empty());
    EXPECT_TRUE(renderSound({}, "a").empty());
}

// Note and pause are cut to whole samples separately and then multiplied, and the pause after the
// last note counts. For 0.1 s and 0.05 s that is 2205 + 1102 = 3307, times 3 repeats = 9921. A
// note has at least one sample: 0.00001 s gives 1, and with a 22-sample pause four repeats make
// 92.
TEST(RenderSound, LengthIsRepeatsTimesNoteAndPause) {
    struct Case {
        float duracion;
        float pausa;
        int repetir;
        std::size_t samples;
    };
    const std::vector<Case> cases = {
        {0.1f, 0.0f, 1, 2205},     {0.1f, 0.05f, 3, 9921},      {0.00001f, 0.0f, 1, 1},
        {0.00001f, 0.001f, 4, 92}, {0.001f, 0.0f, 16, 16 * 22}, {30.0f, 0.0f, 1, 661500},
    };
    for (const Case& c : cases) {
        SoundDef d = sound("a", Wave::Saw, 440.0f, c.duracion);
        d.pausa = c.pausa;
        d.repetir = c.repetir;
        const std::vector<float> out = renderSound({{"a", d}}, "a");
        EXPECT_EQ(out.size(), c.samples) << c.duracion << " " << c.pausa << " " << c.repetir;
    }
}

TEST(RenderSound, RefusesToAllocateForAnOverlongRecord) {
    // Only a record built by hand can be this long; the loader refuses it.
    for (const float seconds :
         {31.0f, 1e9f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SoundDef d = sound("a", Wave::Saw, 440.0f, seconds);
        EXPECT_TRUE(renderSound({{"a", d}}, "a").empty()) << seconds;
    }
}

TEST(RenderSound, RepeatsRestartTheEnvelopeAndLeaveThePausesSilent) {
    // All three notes and pauses take 0.45 s, within the 0.99 s for which the square stays high.
    // The phase is not reset between notes, so the repeats match just because the wave is constant
    // here.
    SoundDef d = flat("a", 0.1f);
    d.repetir = 3;
    d.pausa = 0.05f;
    const std::vector<float> out = renderSound({{"a", d}}, "a");
    ASSERT_EQ(out.size(), 9921u);
    for (int r = 0; r < 3; ++r) {
        const int start = r * 3307;
        EXPECT_EQ(out[start], 0.0f) << r;
        // The default attack lasts 88 samples. Samples 1 and 50 lie on the rise, 1000 and 2204 on
        // the fade, the latter being the last of its note.
        for (int j : {1, 50, 1000, 2204}) EXPECT_FLOAT_EQ(out[start + j], out[j]) << r << " " << j;
        for (int j = 2205; j < 3307; ++j) ASSERT_EQ(out[start + j], 0.0f) << r << " " << j;
    }
}

TEST(RenderSound, AttackAndCurveShapeEveryNote) {
    struct Case {
        float ataque;
        float curva;
    };
    for (const Case& c : std::vector<Case>{{0.0f, 1.0f}, {0.01f, 1.0f}, {0.01f, 2.0f}, {0.05f, 0.5f}}) {
        SoundDef d = flat("a", 0.1f);
        d.ataque = c.ataque;
        d.curva = c.curva;
        d.volumen = 0.8f;
        const std::vector<float> out = renderSound({{"a", d}}, "a");
        ASSERT_EQ(out.size(), 2205u);
        // An attack shorter than one sample counts as one. Sample 0 is therefore silent even with
        // an attack of 0, and there is no division by zero.
        const double attackLen = std::max(1.0, std::trunc(22050.0 * c.ataque));
        // The indexes straddle the end of the 220-sample attack. With a curve of 2, sample 110 is
        // halfway up the attack: 0.8 * 0.5 * (1 - 110/2205)^2, about 0.361.
        for (int j : {0, 1, 2, 100, 110, 219, 220, 500, 1102, 2000, 2204}) {
            const double expected =
                0.8 * std::min(j / attackLen, 1.0) * std::pow(1.0 - j / 2205.0, static_cast<double>(c.curva));
            EXPECT_NEAR(out[j], expected, 1e-5) << c.ataque << " " << c.curva << " sample " << j;
        }
    }
}

// The oscillator step of sample j of a saw, in Hz, read back from two samples
// whose envelope factors are known.
double sawFrequency(const std::vector<float>& out, int j, double envelopeBefore, double envelopeAt) {
    // A saw rises by twice its step, so half the difference of two samples with the envelope
    // divided out is the step in periods. Both envelope factors must be nonzero and the step below
    // one period.
    double step = (out[j] / envelopeAt - out[j - 1] / envelopeBefore) / 2.0;
    // A negative difference means the saw wrapped in between. From 0.75 to -1 the half difference
    // is -0.875, and adding 1 gives the true step of 0.125.
    if (step < 0) step += 1.0;
    return step * 22050.0;
}

TEST(RenderSound, ArpeggioStepsAreEqualSlicesOfTheNote) {
    SoundDef d = sound("a", Wave::Saw, 100.0f, 0.01361f); // 300 samples
    d.volumen = 1.0f;
    d.ataque = 0.0f;
    d.arpegio = {0, 12, 24};
    const std::vector<float> out = renderSound({{"a", d}}, "a");
    ASSERT_EQ(out.size(), 300u);
    auto fade = [](int j) { return 1.0 - j / 300.0; };
    // The loop starts at 2 because sample 0 is silenced by the attack, so the step from 0 to 1
    // cannot be read back from the fade alone.
    for (int j = 2; j < 300; ++j) {
        const double f = sawFrequency(out, j, fade(j - 1), fade(j));
        // Three entries over 300 samples give slices of 100. Offsets of 12 and 24 semitones are
        // one and two octaves, so 100 Hz becomes 200 and then 400.
        const double expected = j < 100 ? 100.0 : j < 200 ? 200.0 : 400.0;
        // Sample 100 and 200 are the first of their step.
        EXPECT_NEAR(f, expected, expected * 0.02) << "sample " << j;
    }
}

TEST(RenderSound, GlideIsExponentialAndVibratoBendsThePitch) {
    SoundDef glide = sound("a", Wave::Saw, 1000.0f, 0.1f);
    glide.volumen = 1.0f;
    glide.ataque = 0.0f;
    glide.frecuencia_final = 250.0f;
    std::vector<float> out = renderSound({{"a", glide}}, "a");
    auto fade = [](int j) { return 1.0 - j / 2205.0; };
    EXPECT_NEAR(sawFrequency(out, 2, fade(1), fade(2)), 1000.0, 5.0);
    EXPECT_NEAR(sawFrequency(out, 1103, fade(1102), fade(1103)), 500.0, 5.0); // not the 625 of a linear glide
    EXPECT_NEAR(sawFrequency(out, 2000, fade(1999), fade(2000)), 1000.0 * std::pow(0.25, 2000 / 2205.0), 5.0);

    SoundDef vibrato = sound("a", Wave::Saw, 500.0f, 0.1f);
    vibrato.volumen = 1.0f;
    vibrato.ataque = 0.0f;
    // Twelve semitones of depth swing the pitch a full octave either way.
    vibrato.vibrato = 12.0f;
    vibrato.vibrato_hz = 10.0f; // a quarter of its period is 551.25 samples
    out = renderSound({{"a", vibrato}}, "a");
    EXPECT_NEAR(sawFrequency(out, 2, fade(1), fade(2)), 500.0, 10.0);
    // At a quarter of the vibrato's period the sine is 1 and 500 Hz doubles. Three quarters
    // through, near sample 1654, it is -1 and the pitch halves to 250.
    EXPECT_NEAR(sawFrequency(out, 551, fade(550), fade(551)), 1000.0, 10.0);
    EXPECT_NEAR(sawFrequency(out, 1654, fade(1653), fade(1654)), 250.0, 10.0);
}

TEST(RenderSound, OscillatorPhaseRunsOnAcrossRepetitions) {
    // An eighth of a period per sample and 11-sample notes: the second note's
    // second sample is the oscillator's 13th, at phase 13/8 = 0.625.
    SoundDef d = sound("a", Wave::Saw, 2756.25f, 0.0005f);
    d.volumen = 1.0f;
    d.ataque = 0.0f;
    d.repetir = 2;
    const std::vector<float> out = renderSound({{"a", d}}, "a");
    ASSERT_EQ(out.size(), 22u);
    // Phase 0.625 is a saw value of 0.25, scaled by the fade of the note's second sample, 10/11. A
    // phase restarted with the note would give -0.5 here, the same as sample 1.
    EXPECT_NEAR(out[12], 0.25 * 10.0 / 11.0, 1e-6);
    EXPECT_NEAR(out[1], -0.5 * 10.0 / 11.0, 1e-6);
}

// One sound rendered sample by sample straight from the definition, to check
// the renderer's loop against.
std::vector<float> referenceSound(const SoundDef& d, bool clamp = true) {
    // Lengths use float arithmetic and truncation, and a note keeps at least one sample. The pause
    // has no such minimum and may be 0.
    const int noteLen = std::max(1, static_cast<int>(22050.0f * d.duracion));
    const int stride = noteLen + static_cast<int>(22050.0f * d.pausa);
    std::vector<float> out(static_cast<std::size_t>(d.repetir) * stride, 0.0f);
    // One oscillator serves all repeats, so its phase and noise run on from note to note, while
    // the pitch, attack and fade below start again with each note.
    Oscillator osc{d.wave, d.ciclo, 0.0, 12345, 0.0f};
    // A final frequency of 0, the default, means no glide: the end equals the start, the logarithm
    // is 0 and the factor stays 1.
    const float endF = d.frecuencia_final > 0.0f ? d.frecuencia_final : d.frecuencia;
    const float attackLen = std::max(1.0f, std::trunc(22050.0f * d.ataque));
    const int n = static_cast<int>(d.arpegio.size());
    for (int r = 0; r < d.repetir; ++r) {
        for (int j = 0; j < noteLen; ++j) {
            const float t = static_cast<float>(j);
            const float frac = t / static_cast<float>(noteLen);
            // The logarithm is taken in double and then narrowed to float before it is multiplied.
            // This rounding is part of the expected result, since some cases compare pitches bit
            // for bit. For 880 to 110 Hz the logarithm is -3, so halfway the factor is 2^-1.5 and
            // the pitch about 311 Hz.
            float f = d.frecuencia *
                      std::exp2(frac * static_cast<float>(std::log2(static_cast<double>(endF / d.frecuencia))));
            // The note's fraction picks the entry: with four of them, 0.6 gives index 2. The
            // minimum keeps the index inside the list near the end of the note. The offset
            // multiplies the glided pitch, so both act together.
            if (n > 0) f = std::pow(2.0f, d.arpegio[std::min(static_cast<int>(n * frac), n - 1)] / 12.0f) * f;
            // The sine runs on the time within the note, so the vibrato restarts with every
            // repeat. A depth of 0 or less skips it.
            if (d.vibrato > 0.0f) {
                f = f *
                    std::pow(2.0f, d.vibrato * std::sin(6.2831855f * d.vibrato_hz * t / 22050.0f) / 12.0f);
            }
            const float attack = std::min(t / attackLen, 1.0f);
            const float fade = std::pow(1.0f - frac, d.curva);
            // The brackets fix the order of the float products: volume, then attack, then fade.
            // Another order can round differently and break the exact comparisons.
            out[r * stride + j] += ((osc.next(f) * d.volumen) * attack) * fade;
        }
    }
    // A chain of mixes needs the raw parts, because limiting each one before the sum would change
    // the result.
    if (clamp) {
        for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    }
    return out;
}

// The whole chain of mixes, each sound once, rendered by the reference.
std::vector<float> referenceChain(const SoundMap& sounds, const std::string& name) {
    std::vector<float> out;
    // The starting name counts as used from the outset, so a sound that mixes itself stops after
    // one rendering.
    std::set<std::string> used{name};
    for (auto d = sounds.find(name); d != sounds.end();) {
        SoundDef plain = d->second;
        std::vector<float> part = referenceSound(plain, false);
        // The longest part sets the length. Shorter parts add nothing beyond their own end.
        if (part.size() > out.size()) out.resize(part.size(), 0.0f);
        for (std::size_t j = 0; j < part.size(); ++j) out[j] += part[j];
        // The insertion fails for a name already rendered, which ends a loop of mixes. A name that
        // is not in the map ends the chain through the loop condition instead.
        if (plain.mezcla.empty() || !used.insert(plain.mezcla).second) break;
        d = sounds.find(plain.mezcla);
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

// Only the common length is compared, so callers check that the sizes match first.
float worstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float worst = 0.0f;
    for (std::size_t j = 0; j < a.size() && j < b.size(); ++j) worst = std::max(worst, std::fabs(a[j] - b[j]));
    return worst;
}

TEST(RenderSound, MatchesThePlainSampleBySampleRendering) {
    std::vector<SoundDef> cases;
    for (const Wave wave : {Wave::Square, Wave::Triangle, Wave::Saw, Wave::Sine, Wave::Noise}) {
        // This record turns everything on at once: a falling glide, arpeggio, vibrato, a long
        // attack, a steep curve and repeats with pauses.
        SoundDef d = sound("a", wave, 880.0f, 0.2f);
        d.frecuencia_final = 110.0f;
        d.arpegio = {0, 7, -5, 12};
        d.vibrato = 0.7f;
        d.vibrato_hz = 9.0f;
        d.ataque = 0.03f;
        d.curva = 2.5f;
        d.ciclo = 0.3f;
        d.repetir = 3;
        d.pausa = 0.01f;
        d.volumen = 0.9f;
        cases.push_back(d);
        // The second record covers the other side: a rising glide, a curve below 1, and a single
        // note without arpeggio or vibrato.
        SoundDef up = sound("a", wave, 100.0f, 0.05f);
        up.frecuencia_final = 3000.0f;
        up.curva = 0.3f;
        cases.push_back(up);
    }
    for (const SoundDef& d : cases) {
        const std::vector<float> out = renderSound({{"a", d}}, "a");
        const std::vector<float> expected = referenceSound(d);
        ASSERT_EQ(out.size(), expected.size());
        EXPECT_LT(worstDifference(out, expected), 1e-6f) << static_cast<int>(d.wave) << " " << d.frecuencia;
    }
}

// Glides and vibratos are not worked out by a library call per sample, yet
// every pitch is the float that call gives: a saw with a straight fade shows
// any drift of its phase, so the samples are compared exactly. Long notes,
// glides over many octaves either way, vibratos deep and shallow, slow and
// fast, and past the depth and the angle that the renderer takes its own way.
TEST(RenderSound, GlidesAndVibratosKeepThePitchesOfTheLibrary) {
    struct Case {
        float from, to, seconds, depth, rate;
    };
    const std::vector<Case> cases = {
        {440.0f, 0.0f, 3.0f, 0.0f, 6.0f},    {1.0f, 20000.0f, 3.0f, 0.0f, 6.0f},
        {20000.0f, 20.0f, 2.5f, 0.0f, 6.0f}, {300.0f, 301.0f, 1.0f, 0.0f, 6.0f},
        {880.0f, 110.0f, 0.013f, 0.0f, 6.0f}, {523.25f, 0.0f, 3.0f, 0.1f, 0.5f},
        {196.0f, 147.0f, 2.0f, 6.0f, 30.0f}, {2200.0f, 5000.0f, 1.5f, 12.0f, 9.0f},
        {2200.0f, 5000.0f, 1.5f, 12.5f, 9.0f}, {700.0f, 90.0f, 3.0f, 40.0f, 3.0f},
        {400.0f, 0.0f, 4.0f, 1.0f, 300.0f},
    };
    // Noise joins the saw because its value changes only when the phase wraps: a wrap that falls
    // one sample early or late moves a whole step of the output.
    for (const Wave wave : {Wave::Saw, Wave::Noise}) {
        for (const Case& c : cases) {
            SoundDef d = sound("a", wave, c.from, c.seconds);
            d.frecuencia_final = c.to;
            d.vibrato = c.depth;
            d.vibrato_hz = c.rate;
            d.volumen = 1.0f;
            const std::vector<float> out = renderSound({{"a", d}}, "a");
            EXPECT_EQ(out, referenceSound(d)) << static_cast<int>(wave) << " " << c.from << " to " << c.to
                                              << ", vibrato " << c.depth << " at " << c.rate;
        }
    }
}

// The real effects: their glides, curves, arpeggios, vibratos and mixes.
TEST(RenderSound, ShippedEffectsMatchThePlainRendering) {
    SoundMap sounds;
    Lines errors;
    ASSERT_TRUE(loadSoundDefs(test::assetsDir() / "audio" / "efectos.cfg", "audio/efectos.cfg", sounds, errors));
    // The loop takes whatever the file holds, so a new effect is covered without a change here.
    // The expected samples follow the chain of mixes, since these sounds may name one another.
    for (const auto& [name, d] : sounds) {
        const std::vector<float> out = renderSound(sounds, name);
        const std::vector<float> expected = referenceChain(sounds, name);
        ASSERT_EQ(out.size(), expected.size()) << name;
        EXPECT_LT(worstDifference(out, expected), 1e-6f) << name;
    }
}

// Where the processor has wider vectors the effects render through loops
// built for them; the portable loops must give the very same samples.
TEST(RenderSound, WideAndPortableLoopsGiveTheSameSamples) {
    SoundMap sounds;
    Lines errors;
    ASSERT_TRUE(loadSoundDefs(test::assetsDir() / "audio" / "efectos.cfg", "audio/efectos.cfg", sounds, errors));
    // This record combines a deep, fast vibrato, a glide over many octaves, a steep curve and an
    // arpeggio, so the comparison does not depend on what the shipped effects happen to use.
    SoundDef odd = sound("raro", Wave::Noise, 20000.0f, 2.0f);
    odd.frecuencia_final = 15.0f;
    odd.vibrato = 30.0f;
    odd.vibrato_hz = 90.0f;
    odd.curva = 7.0f;
    odd.arpegio = {0, 19, -7};
    sounds["raro"] = odd;
    for (const auto& [name, d] : sounds) {
        allowWideEffectLoops(true);
        const std::vector<float> wide = renderSound(sounds, name);
        allowWideEffectLoops(false);
        const std::vector<float> portable = renderSound(sounds, name);
        // The setting outlives the call, so it is put back before the comparison. Tests that run
        // later then start with the wide loops allowed.
        allowWideEffectLoops(true);
        EXPECT_EQ(wide, portable) << name;
    }
}

// Fades are worked out in blocks, with the power taken exactly near the end of
// the note: every curve, at every sample of notes shorter and longer than a block.
TEST(RenderSound, CurvedFadeFollowsThePowerAtEverySample) {
    for (const float curve : {0.1f, 0.3f, 0.5f, 1.2f, 1.5f, 2.0f, 2.5f, 3.7f, 4.0f, 7.0f, 40.0f}) {
        // The lengths run from 6 samples (22050 * 0.0003 = 6.6) to 0.9 s, which is still short
        // enough for the flat square to stay high.
        for (const float seconds : {0.0003f, 0.001f, 0.0136f, 0.9f}) {
            SoundDef d = flat("a", seconds);
            d.ataque = 0.0f;
            d.curva = curve;
            const std::vector<float> out = renderSound({{"a", d}}, "a");
            const int n = static_cast<int>(out.size());
            ASSERT_EQ(n, static_cast<int>(22050.0f * seconds));
            float worst = 0.0f;
            // Sample 0 is left out: even with an attack of 0 it is silent, while the power alone
            // would give 1.
            for (int j = 1; j < n; ++j) {
                const float expected = std::pow(1.0f - static_cast<float>(j) / static_cast<float>(n), curve);
                worst = std::max(worst, std::fabs(out[j] - expected));
            }
            EXPECT_LT(worst, 2e-7f) << "curve " << curve << ", " << n << " samples";
        }
    }
}

TEST(RenderSound, MixesAddEachSoundOnceFromTheStart) {
    SoundDef a = sound("a", Wave::Saw, 300.0f, 0.05f);
    // Both volumes are 0.3, so the sum cannot reach 1. The limiter stays idle and the mix can be
    // checked as a plain sum of the two separate renderings.
    a.volumen = 0.3f;
    SoundDef b = sound("b", Wave::Triangle, 500.0f, 0.1f);
    b.volumen = 0.3f;
    b.repetir = 2;
    const std::vector<float> aAlone = renderSound({{"a", a}}, "a");
    const std::vector<float> bAlone = renderSound({{"b", b}}, "b");

    SoundDef aMixing = a;
    aMixing.mezcla = "b";
    const std::vector<float> mixed = renderSound({{"a", aMixing}, {"b", b}}, "a");
    // Sound b has two notes of 2205 samples against the 1102 of a, so the longer one sets the
    // length and a counts as 0 after its end.
    ASSERT_EQ(mixed.size(), bAlone.size());
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        const float expected = (i < aAlone.size() ? aAlone[i] : 0.0f) + bAlone[i];
        ASSERT_FLOAT_EQ(mixed[i], expected) << i;
    }

    // Each other's mixes: each sound still counts once, whichever is asked for.
    SoundDef bMixing = b;
    bMixing.mezcla = "a";
    const SoundMap loop{{"a", aMixing}, {"b", bMixing}};
    // Exact equality holds from either side because adding two floats gives the same result in
    // either order. With three or more sounds the rounding could depend on which comes first.
    EXPECT_EQ(renderSound(loop, "a"), mixed);
    EXPECT_EQ(renderSound(loop, "b"), mixed);

    // A sound that mixes itself is rendered once; a missing mix adds nothing.
    SoundDef self = a;
    self.mezcla = "a";
    EXPECT_EQ(renderSound({{"a", self}}, "a"), aAlone);
    SoundDef dangling = a;
    dangling.mezcla = "zz";
    EXPECT_EQ(renderSound({{"a", dangling}}, "a"), aAlone);
}

TEST(RenderSound, FullScaleMixesClipAtOne) {
    SoundDef a = flat("a", 0.1f);
    a.ataque = 0.0f;
    // A curve of 0.1 keeps the note loud for most of its length. At sample 1000 the fade is still
    // about 0.94, so the two equal sounds add up to about 1.88 and must be cut to 1.
    a.curva = 0.1f;
    a.mezcla = "b";
    SoundDef b = a;
    b.id = "b";
    b.mezcla.clear();
    const std::vector<float> out = renderSound({{"a", a}, {"b", b}}, "a");
    ASSERT_EQ(out.size(), 2205u);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[1000], 1.0f);
    EXPECT_TRUE(allFiniteWithinOne(out));
}

TEST(RenderSound, ExtremeValuesNeverGiveNonFiniteSamples) {
    std::vector<SoundDef> cases;
    for (const Wave wave : {Wave::Square, Wave::Triangle, Wave::Saw, Wave::Sine, Wave::Noise}) {
        SoundDef huge = sound("a", wave, 3e38f, 0.05f);
        huge.frecuencia_final = 1.0f;
        // Offsets this large overflow the pitch factor to infinity or shrink it to 0, on top of a
        // start frequency close to the largest float.
        huge.arpegio = {2147483647, -2147483647 - 1, 0};
        cases.push_back(huge);
        SoundDef vib = sound("a", wave, 440.0f, 0.05f);
        vib.vibrato = 1e30f;
        vib.vibrato_hz = 3e38f;
        // At 22050 samples a second this attack overflows a float to infinity, so the rise stays
        // at 0. The samples must still be numbers and the note must keep its length.
        vib.ataque = 3e38f;
        vib.curva = 1e30f;
        cases.push_back(vib);
        SoundDef nan = sound("a", wave, 440.0f, 0.05f);
        nan.frecuencia_final = std::numeric_limits<float>::quiet_NaN();
        nan.vibrato = std::numeric_limits<float>::infinity();
        cases.push_back(nan);
    }
    for (const SoundDef& d : cases) {
        const std::vector<float> out = renderSound({{"a", d}}, "a");
        // A note of 0.05 s is 1102.5 samples, cut to 1102, whatever the other values are.
        EXPECT_EQ(out.size(), 1102u);
        EXPECT_TRUE(allFiniteWithinOne(out)) << static_cast<int>(d.wave);
    }
}

TEST(RenderSound, LoadedFileRendersEverySoundWithinRange) {
    SoundMap sounds;
    Lines errors;
    ASSERT_TRUE(load("[golpe]\nonda = ruido\nfrecuencia = 3000\nduracion = 0.08\nvolumen = 0.9\ncurva = 3\n"
                     "mezcla = tono\n"
                     "[tono]\nonda = cuadrada\nfrecuencia = 220\nfrecuencia_final = 110\nduracion = 0.12\n"
                     "volumen = 1\nciclo = 0.25\narpegio = 0 7 12\nrepetir = 2\npausa = 0.02\n"
                     "[canto]\nonda = seno\nfrecuencia = 660\nduracion = 0.3\nvolumen = 0.7\nvibrato = 0.5\n"
                     "vibrato_hz = 8\nataque = 0.05\n",
                     sounds, errors))
        << errors.front();
    // On its own golpe would have 1764 samples, but it mixes the longer tono and takes its length:
    // two repeats of 2646 samples of note and 441 of pause.
    const std::vector<std::pair<std::string, std::size_t>> lengths = {
        {"golpe", 2 * (2646 + 441)}, {"tono", 2 * (2646 + 441)}, {"canto", 6615}};
    for (const auto& [name, length] : lengths) {
        const std::vector<float> out = renderSound(sounds, name);
        EXPECT_EQ(out.size(), length) << name;
        EXPECT_TRUE(allFiniteWithinOne(out)) << name;
        float peak = 0.0f;
        for (float s : out) peak = std::max(peak, std::fabs(s));
        // Silence would pass the range check above, so a minimum peak shows that something was
        // rendered.
        EXPECT_GT(peak, 0.3f) << name;
    }
}

} // namespace
} // namespace velmor
