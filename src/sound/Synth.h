#pragma once
// Sound effects: the definitions of "audio/efectos.cfg", the oscillator shared
// with the music renderer, and the offline rendering of one effect (with the
// chain of effects it mixes in) to mono float samples.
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
    template <Wave W> float nextAs(float frequency);
};

template <Wave W> inline float Oscillator::nextAs(float frequency) {
    const double previous = phase;
    double step = static_cast<double>(frequency) / kSampleRate;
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
    const float x = static_cast<float>(p);
    if constexpr (W == Wave::Square) {
        return duty > x ? 1.0f : -1.0f;
    } else if constexpr (W == Wave::Triangle) {
        return x < 0.5f ? 4.0f * x - 1.0f : 3.0f - 4.0f * x;
    } else if constexpr (W == Wave::Saw) {
        return 2.0f * x - 1.0f;
    } else if constexpr (W == Wave::Sine) {
        return std::sin(x * 6.2831855f);
    } else if constexpr (W == Wave::Noise) {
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
        return 0.0f;
    }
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

// Clamps one summed sample to [-1, 1]; NaN becomes silence.
inline float clampSample(float s) {
    if (s > 1.0f) return 1.0f;
    if (s >= -1.0f) return s;
    return s < -1.0f ? -1.0f : 0.0f;
}

// Reads the effects file into sounds (replaced whole, only when no error line was added).
bool loadSoundDefs(const std::filesystem::path& file, const std::string& displayName, SoundMap& sounds,
                   std::vector<std::string>& errors);

// The samples of the named sound with its chain of mixes, clamped; empty for an unknown name.
std::vector<float> renderSound(const SoundMap& sounds, const std::string& name);

} // namespace velmor
