#pragma once
// Sound effects: the definitions of "audio/efectos.cfg", the oscillator shared
// with the music renderer, and the offline rendering of one effect (with the
// chain of effects it mixes in) to mono float samples.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Every synthesised buffer is mono, 32-bit float, at this rate.
inline constexpr int kSampleRate = 22050;

// Longest sound effect the loader accepts: every note and pause of all its
// repetitions together. Longer values are typing mistakes, and would make the
// start-up render allocate without limit.
inline constexpr float kMaxSoundSeconds = 30.0f;
inline constexpr int kMaxSoundSamples = static_cast<int>(kMaxSoundSeconds) * kSampleRate;

// Most notes of one effect; larger "repetir" values are cut down to it.
inline constexpr int kMaxRepeats = 16;

enum class Wave : std::int32_t {
    Square = 0,   // "cuadrada"
    Triangle = 1, // "triangulo"
    Saw = 2,      // "sierra"
    Sine = 3,     // "seno"
    Noise = 4,    // "ruido"
};

// The word of each wave, indexed by its value.
inline constexpr std::array<std::string_view, 5> kWaveWords = {"cuadrada", "triangulo", "sierra", "seno",
                                                               "ruido"};

// Exact, case-sensitive match of a wave word; out is left alone on failure.
bool parseWave(const std::string& word, Wave& out);

struct SoundDef {
    std::string id;
    Wave wave = Wave::Square;
    float frecuencia = 440.0f;     // start frequency, Hz
    float frecuencia_final = 0.0f; // end of an exponential glide; not above 0 = no glide
    float duracion = 0.1f;         // one note, seconds
    float volumen = 0.5f;
    float ataque = 0.004f; // linear fade-in, seconds
    float curva = 1.0f;    // exponent of the fade-out over the note
    float ciclo = 0.5f;    // square duty cycle
    float vibrato = 0.0f;  // depth in semitones
    float vibrato_hz = 6.0f;
    std::vector<std::int32_t> arpegio; // semitone offsets, equal slices of each note
    std::int32_t repetir = 1;          // notes, 1 to kMaxRepeats
    float pausa = 0.0f;                // silence after each note, seconds
    std::string mezcla;                // another sound added into this one
    std::int32_t line = 0;             // header line, for messages
};

using SoundMap = std::map<std::string, SoundDef, std::less<>>;

// The sounds the game plays by name; the content is complete only with all of them.
inline constexpr std::array<std::string_view, 68> kRequiredSounds = {
    "salto",
    "aterrizaje",
    "espada1",
    "espada2",
    "espada3",
    "arco",
    "flecha_clavada",
    "herido",
    "muerte",
    "agua",
    "pocion",
    "subir_nivel",
    "xp",
    "rafaga",
    "impulso",
    "paso",
    "desmayo",
    "torbellino",
    "hechizo_fuego",
    "hechizo_agua",
    "hechizo_tierra",
    "hechizo_rayo",
    "golpe",
    "enemigo_muere",
    "cofre",
    "secreto",
    "muro_roto",
    "puerta",
    "puerta_sellada",
    "caldero",
    "control",
    "pinchos",
    "roca",
    "pisoton",
    "escupitajo",
    "esporas",
    "jefe_vencido",
    "espada4",
    "prensa",
    "prensa_aviso",
    "fuelle",
    "lanzar_hierro",
    "arpon",
    "rueda",
    "alarma",
    "farol_roto",
    "tomo",
    "hechizo_hielo",
    "hechizo_vapor",
    "bloqueo",
    "parada",
    "estandarte",
    "latido",
    "temblor",
    "hechizo_acido",
    "palanca",
    "reja",
    "cadena",
    "garfio",
    "campana",
    "llamarada",
    "raiz_brota",
    "clavo_hundido",
    "derrumbe",
    "menu_mover",
    "menu_aceptar",
    "menu_volver",
    "inventario",
};

// sin(x * 2 pi) for a phase x in [0, 1], the product rounded as a float, as
// sinf would give it to within 2e-7: a polynomial on the folded angle, which
// render loops can vectorise where a library call cannot be.
inline float sineOfTurn(float x) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kHalfPi = kPi / 2.0;
    // sin(y) = sin(pi - y), folded into [-pi/2, pi/2] where the series converges
    // fast. Selected offsets and signs rather than arms, which a vectorised loop
    // could not evaluate both of.
    const double a = kPi - static_cast<double>(x * 6.2831855f);
    const bool high = a > kHalfPi;
    const bool low = a < -kHalfPi;
    const double offset = high ? kPi : (low ? -kPi : 0.0);
    const double r = offset + (offset != 0.0 ? -a : a);
    const double r2 = r * r;
    // Taylor terms to r^13: the next one is below 7e-10 at pi/2.
    const double poly =
        1.0 +
        r2 * (-1.0 / 6.0 +
              r2 * (1.0 / 120.0 +
                    r2 * (-1.0 / 5040.0 +
                          r2 * (1.0 / 362880.0 + r2 * (-1.0 / 39916800.0 + r2 * (1.0 / 6227020800.0))))));
    return static_cast<float>(r * poly);
}

// The sample of each wave at phase x, [0, 1). Noise takes its held value as x
// and passes it through.
template <Wave W> inline float waveShape(float x, float duty) {
    if constexpr (W == Wave::Square) {
        return duty > x ? 1.0f : -1.0f;
    } else if constexpr (W == Wave::Triangle) {
        // 4x - 1 or 3 - 4x, as a selected offset and sign.
        const bool rising = x < 0.5f;
        return (rising ? -1.0f : 3.0f) + (rising ? 4.0f : -4.0f) * x;
    } else if constexpr (W == Wave::Saw) {
        return 2.0f * x - 1.0f;
    } else if constexpr (W == Wave::Sine) {
        return sineOfTurn(x);
    } else if constexpr (W == Wave::Noise) {
        return x;
    } else {
        return 0.0f;
    }
}

// Phase advance of one sample at a frequency in Hz.
inline double phaseStep(float frequency) {
    return static_cast<double>(frequency) / kSampleRate;
}

// Phase-accumulating oscillator. Callers set every field before the first sample.
struct Oscillator {
    Wave wave = Wave::Square;
    float duty = 0.5f;
    double phase = 0.0; // position in the period, [0, 1)
    std::uint32_t seed = 12345;
    float held = 0.0f; // noise value held until the phase wraps

    // Advances one sample at the given frequency (Hz) and returns it, in [-1, 1].
    // A non-finite frequency restarts the period rather than poisoning the phase.
    float next(float frequency);

    // The same for a wave known at compile time, so render loops inline it.
    template <Wave W> float nextAs(float frequency) { return waveShape<W>(advance<W>(phaseStep(frequency)), duty); }

    // Advances one sample by a phase step and returns what waveShape<W> takes:
    // the phase, or for noise the held value.
    template <Wave W> float advance(double step);

    // n samples of advance<W>, by one step or by steps[i], into inputs. The
    // phase chain alone runs sample to sample, so the shaping and the envelope
    // of the samples can be done afterwards in loops that vectorise. bound is
    // stepBound of the steps, worked out once for steps used more than once.
    template <Wave W> void run(double step, float* inputs, int n);
    template <Wave W> void run(const double* steps, double bound, float* inputs, int n);

  private:
    template <Wave W, typename Steps> void runSteps(Steps steps, double largest, float* inputs, int n);
};

template <Wave W> inline float Oscillator::advance(double step) {
    const double previous = phase;
    // Checked on the step, off the sample-to-sample chain: with a finite step
    // the phase stays finite.
    if (!std::isfinite(step)) [[unlikely]] {
        step = 0.0;
        phase = 0.0;
    }
    double p = phase + step;
    // p - floor(p) once a period is complete. Below two periods that is p - 1,
    // taken without a branch: high notes and noise wrap every few samples.
    if (p >= 2.0) [[unlikely]] {
        p -= std::floor(p);
    } else {
        p -= static_cast<double>(p >= 1.0);
    }
    phase = p;
    if constexpr (W == Wave::Noise) {
        // Sample and hold: a new value only when the phase wrapped in this step.
        // Worked out every sample and selected, as a wrap every few samples
        // defeats branch prediction.
        const bool wrapped = previous > p;
        const std::uint32_t drawn = seed * 1103515245u + 12345u;
        const float value = static_cast<float>((drawn >> 16) & 0x7FFFu) / 16383.5f - 1.0f;
        seed = wrapped ? drawn : seed;
        held = wrapped ? value : held;
        return held;
    } else {
        return static_cast<float>(p);
    }
}

// Steps below this wrap seldom enough for a predicted branch, which keeps the
// compare and subtraction off the phase chain; above it a select is cheaper
// than the mispredictions.
inline constexpr double kPredictableWrapStep = 1.0 / 16.0;

template <Wave W, typename Steps>
inline void Oscillator::runSteps(Steps steps, double largest, float* inputs, int n) {
    // Outside these bounds p + step may pass two periods or be non-finite:
    // the general per-sample step handles it.
    if (!(largest < 1.0 && phase >= 0.0 && phase < 1.0)) {
        for (int i = 0; i < n; ++i) inputs[i] = advance<W>(steps(i));
        return;
    }
    double p = phase;
    if constexpr (W == Wave::Noise) {
        std::uint32_t s = seed;
        float h = held;
        for (int i = 0; i < n; ++i) {
            const double previous = p;
            p += steps(i);
            p = p >= 1.0 ? p - 1.0 : p;
            const bool wrapped = previous > p;
            const std::uint32_t drawn = s * 1103515245u + 12345u;
            const float value = static_cast<float>((drawn >> 16) & 0x7FFFu) / 16383.5f - 1.0f;
            s = wrapped ? drawn : s;
            h = wrapped ? value : h;
            inputs[i] = h;
        }
        seed = s;
        held = h;
    } else if (largest < kPredictableWrapStep) {
        for (int i = 0; i < n; ++i) {
            p += steps(i);
            if (__builtin_expect(p >= 1.0, 0)) p -= 1.0;
            inputs[i] = static_cast<float>(p);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            p += steps(i);
            p -= static_cast<double>(p >= 1.0);
            inputs[i] = static_cast<float>(p);
        }
    }
    phase = p;
}

template <Wave W> inline void Oscillator::run(double step, float* inputs, int n) {
    // A negative step counts as out of bounds, as a NaN does.
    runSteps<W>([step](int) { return step; }, step >= 0.0 ? step : 2.0, inputs, n);
}

template <Wave W> inline void Oscillator::run(const double* steps, double bound, float* inputs, int n) {
    runSteps<W>([steps](int i) { return steps[i]; }, bound, inputs, n);
}

// The bound run and runSteps take from n values that rise with the steps
// (the steps themselves, or their pitches): 0 when every one lies in
// [0, predictable), 0.5 when all lie in [0, period), 2 when any is outside,
// negative or NaN. Counted rather than compared for a maximum, so that the
// loop over floats vectorises.
template <typename T> inline double boundOf(const T* values, int n, T predictable, T period) {
    int large = 0;
    int outside = 0;
    for (int i = 0; i < n; ++i) {
        const T value = values[i];
        const int positive = value >= T(0) ? 1 : 0; // 0 for NaN too
        large += value < predictable ? 1 - positive : 1;
        outside += value < period ? 1 - positive : 1;
    }
    return outside > 0 ? 2.0 : large > 0 ? 0.5 : 0.0;
}

// A bound on n phase steps as run and runSteps take it: below the predictable
// wrap step, below a period, or 2 when any is a period or more, negative or NaN.
inline double stepBound(const double* steps, int n) {
    return boundOf(steps, n, kPredictableWrapStep, 1.0);
}

// The same bound from the pitches of the steps, in Hz: a step is below a
// sixteenth of a period exactly when its pitch is below a sixteenth of the
// rate, and below a period when the pitch is below the rate.
inline double pitchBound(const float* pitches, int n) {
    return boundOf(pitches, n, static_cast<float>(kPredictableWrapStep * kSampleRate),
                   static_cast<float>(kSampleRate));
}

inline float Oscillator::next(float frequency) {
    switch (wave) {
    case Wave::Square:
        return nextAs<Wave::Square>(frequency);
    case Wave::Triangle:
        return nextAs<Wave::Triangle>(frequency);
    case Wave::Saw:
        return nextAs<Wave::Saw>(frequency);
    case Wave::Sine:
        return nextAs<Wave::Sine>(frequency);
    case Wave::Noise:
        return nextAs<Wave::Noise>(frequency);
    }
    // An unknown shape is silent, but time still passes for it.
    nextAs<static_cast<Wave>(-1)>(frequency);
    return 0.0f;
}

// Calls f.template operator()<W>() for the given wave, so that a whole render
// loop is compiled once per shape; false (nothing called) for an unknown shape.
template <typename F> bool dispatchWave(Wave wave, F&& f) {
    switch (wave) {
    case Wave::Square:
        f.template operator()<Wave::Square>();
        return true;
    case Wave::Triangle:
        f.template operator()<Wave::Triangle>();
        return true;
    case Wave::Saw:
        f.template operator()<Wave::Saw>();
        return true;
    case Wave::Sine:
        f.template operator()<Wave::Sine>();
        return true;
    case Wave::Noise:
        f.template operator()<Wave::Noise>();
        return true;
    }
    return false;
}

// Clamps one summed sample to [-1, 1]; NaN becomes silence. Only selects, so a
// loop over a whole buffer vectorises.
inline float clampSample(float s) {
    const float limited = std::min(std::max(s, -1.0f), 1.0f); // NaN stays NaN here
    return s == s ? limited : 0.0f;
}

// Reads the effects file into sounds (replaced whole, only when no error line was added).
bool loadSoundDefs(const std::filesystem::path& file, const std::string& displayName, SoundMap& sounds,
                   std::vector<std::string>& errors);

// The samples of the named sound with its chain of mixes, clamped; empty for an unknown name.
std::vector<float> renderSound(const SoundMap& sounds, const std::string& name);

// Whether effects may render through loops built for the processor's wider
// vectors, where it has them (the default). The samples are the same either
// way; tests turn it off to check the portable loops against them.
void allowWideEffectLoops(bool allowed);

} // namespace velmor
