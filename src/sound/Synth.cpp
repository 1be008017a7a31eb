#include "sound/Synth.h"

#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <set>

namespace velmor {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr std::uint32_t kNoiseSeed = 12345;

// Sample counts of one definition.
struct SoundSizes {
    int noteLen = 1;
    int pauseLen = 0;
    int stride = 1;
    int total = 1;
};

// False when the definition is longer than any accepted effect: the loader
// refuses it, and the renderer skips a record built that way by hand.
bool soundSizes(const SoundDef& d, SoundSizes& sizes) {
    // Compared as floats first so that no huge or NaN value is converted to int.
    if (!(d.duracion <= kMaxSoundSeconds) || !(d.pausa >= 0.0f && d.pausa <= kMaxSoundSeconds)) return false;
    if (d.repetir < 1 || d.repetir > kMaxRepeats) return false;
    const float rate = static_cast<float>(kSampleRate);
    sizes.noteLen = std::max(1, static_cast<int>(rate * d.duracion));
    sizes.pauseLen = static_cast<int>(rate * d.pausa);
    sizes.stride = sizes.noteLen + sizes.pauseLen;
    const long long total = static_cast<long long>(d.repetir) * sizes.stride;
    if (total > kMaxSoundSamples) return false;
    sizes.total = static_cast<int>(total);
    return true;
}

// The fade of a note, (1 - frac)^curve for each of its n samples, in place of
// the fractions j / n that fade holds on entry. A power per
// sample is the costliest part of an effect, so it is taken exactly only once
// per block of samples; within a block y^c = y0^c (1 + r)^c with r = y / y0 - 1,
// and the binomial series of (1 + r)^c to r^4 is within 1e-8 of it while |r|
// stays below the bound worked out for the curve. Blocks shrink as y nears 0
// and r grows; the last few samples take the power themselves.
constexpr int kLongestFadeBlock = 256;
constexpr int kShortestFadeBlock = 4;

[[gnu::always_inline]] inline void curvedFade(float* fade, int n, float curve) {
    // Each sample's fraction is read before its fade is written over it.
    auto base = [fade](int j) { return 1.0f - fade[j]; };
    const double c = curve;
    const double b2 = c * (c - 1.0) / 2.0;
    const double b3 = b2 * (c - 2.0) / 3.0;
    const double b4 = b3 * (c - 3.0) / 4.0;
    const double b5 = std::fabs(b4 * (c - 4.0) / 5.0);
    // The first left-out term, b5 r^5, stays below 1e-8 (whole curves up to 4 have none).
    const double rLimit = b5 > 0.0 ? std::min(0.1, std::pow(1e-8 / b5, 0.2)) : 0.1;
    int j = 0;
    while (j < n) {
        // y falls by about 1/n a sample, so a block of L samples has |r| near L / (n - j).
        const double room = rLimit * 0.9 * static_cast<double>(n - j);
        const int length = static_cast<int>(std::min(room, static_cast<double>(std::min(kLongestFadeBlock, n - j))));
        const double y0 = base(j);
        // The last sample of the block has the largest |r|: checked exactly.
        if (length < kShortestFadeBlock || !((y0 - static_cast<double>(base(j + length - 1))) / y0 <= rLimit)) break;
        const double p0 = std::pow(y0, c);
        const double inverse = 1.0 / y0;
        for (int k = 0; k < length; ++k) {
            const double r = static_cast<double>(base(j + k)) * inverse - 1.0;
            fade[j + k] = static_cast<float>(p0 * (1.0 + r * (c + r * (b2 + r * (b3 + r * b4)))));
        }
        j += length;
    }
    for (; j < n; ++j) fade[j] = std::pow(base(j), curve);
}

// Pitches are worked out in double precision by cheaper means than the float
// library calls, and then must round to exactly the floats those calls give,
// or the phases would drift from a sample-by-sample rendering. The library is
// within half a unit in the last place plus a small margin of the exact
// value, so it rounds as the exact value does unless that lies within the
// margin of a halfway point between two floats. surelyRounded gives y rounded
// when y lies farther than margin units from every halfway point, and NaN for
// the few it cannot be sure of, which the caller takes from the library.
constexpr float kUnsure = std::numeric_limits<float>::quiet_NaN();
// Over the documented bounds, exp2f within 0.502 units and sinf within 0.5607,
// and the error of the double values (a few parts in 10^16, which near 0
// is why values under 2^-20 are left to the library).
constexpr double kExp2Margin = 1.0 / 128.0;
constexpr double kSineMargin = 0.08;

[[gnu::always_inline]] inline float surelyRounded(double y, double margin) {
    const float rounded = static_cast<float>(y);
    const double error = std::fabs(y - static_cast<double>(rounded));
    // Floats are spaced 2^-23 of the power of two at or below y (within the
    // range below): half of that is the largest rounding error.
    const double binade = std::bit_cast<double>(std::bit_cast<std::uint64_t>(y) & 0x7FF0000000000000ull);
    const double size = std::fabs(y);
    const bool sure = (error < binade * (0x1p-24 * (1.0 - 2.0 * margin))) & (size >= 0x1p-20) & (size <= 0x1p100);
    return sure ? rounded : kUnsure;
}

// Takes the values surelyRounded was not sure of from the library, exact(j).
template <typename Exact> [[gnu::always_inline]] inline void takeUnsure(float* out, int n, Exact exact) {
    for (int j = 0; j < n; ++j) {
        if (std::isnan(out[j])) [[unlikely]] out[j] = exact(j);
    }
}

// 2^(frac[j] * octaves) for the n samples of a glide, each exactly as exp2f
// gives it. The exponent grows by delta = octaves / n a sample, so the power
// is built up rather than taken anew: 2^(j delta) is a block's anchor times a
// note's table of 2^(k delta), and the float exponent's rounding away from
// j delta (a few millionths at most) is a correction to its second order.
constexpr int kBlock = 64;

[[gnu::always_inline]] inline void glideFactors(const float* frac, float octaves, int n, float* out) {
    const double delta = static_cast<double>(octaves) / n;
    double table[kBlock];
    for (int k = 0; k < std::min(kBlock, n); ++k) table[k] = std::exp2(k * delta);
    for (int start = 0; start < n; start += kBlock) {
        const double anchor = std::exp2(start * delta);
        const int length = std::min(kBlock, n - start);
        for (int k = 0; k < length; ++k) {
            const float exponent = frac[start + k] * octaves;
            const double off =
                (static_cast<double>(exponent) - static_cast<double>(start + k) * delta) * std::numbers::ln2;
            out[start + k] = surelyRounded(anchor * table[k] * (1.0 + off * (1.0 + 0.5 * off)), kExp2Margin);
        }
    }
    takeUnsure(out, n, [frac, octaves](int j) { return std::exp2(frac[j] * octaves); });
}

// 2^x for exponents within an octave either way (a vibrato's bend), each
// exactly as exp2f gives it: e^(x ln 2 / 8) by its series to the seventh power
// (off by under 1e-13 of the value), raised to the eighth by three squarings.
constexpr float kLargestSmallExponent = 1.0f;

[[gnu::always_inline]] inline void smallPowersOfTwo(const float* exponents, int n, float* out) {
    constexpr double kScale = std::numbers::ln2 / 8.0;
    constexpr double c2 = 1.0 / 2.0, c3 = c2 / 3.0, c4 = c3 / 4.0, c5 = c4 / 5.0, c6 = c5 / 6.0, c7 = c6 / 7.0;
    for (int j = 0; j < n; ++j) {
        const double u = static_cast<double>(exponents[j]) * kScale;
        double p = 1.0 + u * (1.0 + u * (c2 + u * (c3 + u * (c4 + u * (c5 + u * (c6 + u * c7))))));
        p *= p;
        p *= p;
        p *= p;
        out[j] = surelyRounded(p, kExp2Margin);
    }
    takeUnsure(out, n, [exponents](int j) { return std::exp2(exponents[j]); });
}

// The angle of a vibrato at sample j, as a float.
[[gnu::always_inline]] inline float vibratoAngle(float rate, int j) {
    return rate * static_cast<float>(j) / static_cast<float>(kSampleRate);
}

// sin of the vibrato's angle for the n samples of a note, each exactly as
// sinf gives it. The angle grows by omega = rate / 22050 a sample, so the
// sine is built up by rotation: a block's anchor turned by a note's table of
// the sine and cosine of k omega, and the float angle's rounding away from
// that (a ten-thousandth of a radian at most, below the largest angle taken
// this way) a correction to its third order.
constexpr float kLargestRotatedAngle = 1000.0f;

[[gnu::always_inline]] inline void vibratoSines(float rate, int n, float* out) {
    const double omega = static_cast<double>(rate) / kSampleRate;
    double turns[kBlock];
    double sines[kBlock];
    double cosines[kBlock];
    for (int k = 0; k < std::min(kBlock, n); ++k) {
        turns[k] = k * omega;
        sines[k] = std::sin(turns[k]);
        cosines[k] = std::cos(turns[k]);
    }
    for (int start = 0; start < n; start += kBlock) {
        const double at = start * omega;
        const double sa = std::sin(at);
        const double ca = std::cos(at);
        const int length = std::min(kBlock, n - start);
        for (int k = 0; k < length; ++k) {
            const double e = (static_cast<double>(vibratoAngle(rate, start + k)) - at) - turns[k];
            const double sine = sa * cosines[k] + ca * sines[k];
            const double cosine = ca * cosines[k] - sa * sines[k];
            const double e2 = e * e;
            const double y = sine * (1.0 - 0.5 * e2) + cosine * (e * (1.0 - e2 * (1.0 / 6.0)));
            out[start + k] = surelyRounded(y, kSineMargin);
        }
    }
    takeUnsure(out, n, [rate](int j) { return std::sin(vibratoAngle(rate, j)); });
}

// Working buffers of one note, kept per thread: fresh pages for every effect
// cost more in faults than the rendering of a short effect.
struct EffectScratch {
    std::vector<double> steps;
    std::vector<float> fade;
    std::vector<float> inputs;
    std::vector<float> bends;
    std::vector<float> powers;
};

// Notes longer than this use the caller's own buffers, so a thread keeps at
// most a few megabytes after a long effect.
constexpr int kKeptScratchSamples = 10 * kSampleRate;

EffectScratch& noteScratch(int samples, EffectScratch& local) {
    thread_local EffectScratch kept;
    EffectScratch& scratch = samples <= kKeptScratchSamples ? kept : local;
    const std::size_t n = static_cast<std::size_t>(samples);
    if (scratch.steps.size() < n) {
        scratch.steps.resize(n);
        scratch.fade.resize(n);
        scratch.inputs.resize(n);
        scratch.bends.resize(n);
        scratch.powers.resize(n);
    }
    return scratch;
}

// The notes of one definition, its wave fixed at compile time.
template <Wave W>
[[gnu::always_inline]] inline void renderNotes(const SoundDef& d, const SoundSizes& sizes, float* out) {
    Oscillator osc{d.wave, d.ciclo, 0.0, kNoiseSeed, 0.0f};
    const float endF = d.frecuencia_final > 0.0f ? d.frecuencia_final : d.frecuencia;
    const bool glide = endF != d.frecuencia;
    // ratio^frac as 2^(frac * log2 ratio).
    const float glideOctaves = static_cast<float>(std::log2(static_cast<double>(endF / d.frecuencia)));
    // Kept as a float so that a long attack never overflows an int; the result is
    // the same whole number of samples.
    const float attackLen = std::max(1.0f, std::trunc(static_cast<float>(kSampleRate) * d.ataque));
    const int noteLen = sizes.noteLen;
    // Past this sample j / attackLen >= 1, and the attack factor is 1.
    const int attackStop = attackLen >= static_cast<float>(noteLen) ? noteLen : static_cast<int>(attackLen) + 1;
    const bool linearFade = d.curva == 1.0f;

    // One multiplier per arpeggio step, as each sample would compute it.
    std::vector<float> arpeggio;
    arpeggio.reserve(d.arpegio.size());
    for (std::int32_t semitones : d.arpegio) {
        arpeggio.push_back(std::pow(2.0f, static_cast<float>(semitones) / 12.0f));
    }
    const int steps = static_cast<int>(arpeggio.size());
    const float stepsF = static_cast<float>(steps);
    const float vibratoRate = kTwoPi * d.vibrato_hz;
    const bool vibrato = d.vibrato > 0.0f;
    const float noteLenF = static_cast<float>(noteLen);

    // Every note of a sound has the same pitches and fade, since all of them
    // restart with the note: work them out once. The phase steps feed the
    // oscillator's chain; everything else is done in loops without it, the
    // library calls apart from the steps that vectorise.
    EffectScratch local;
    EffectScratch& scratch = noteScratch(noteLen, local);
    double* phaseSteps = scratch.steps.data();
    float* fade = scratch.fade.data();
    float* inputs = scratch.inputs.data();
    // The fraction of the note at each sample, kept in fade until the fade replaces it.
    float* frac = fade;
    float* pitch = inputs;
    for (int j = 0; j < noteLen; ++j) frac[j] = static_cast<float>(j) / noteLenF;
    if (glide) {
        glideFactors(frac, glideOctaves, noteLen, pitch);
        for (int j = 0; j < noteLen; ++j) pitch[j] = d.frecuencia * pitch[j];
    } else {
        std::fill(pitch, pitch + noteLen, d.frecuencia);
    }
    if (steps > 0) {
        // A sample's step never falls as the note goes on, so each step is one
        // run of samples: its end is found by halving, and the run multiplied at once.
        auto stepOf = [&](int j) { return std::min(static_cast<int>(stepsF * frac[j]), steps - 1); };
        int from = 0;
        for (int step = 0; step < steps; ++step) {
            int to = noteLen;
            for (int low = from; low < to;) {
                const int middle = low + (to - low) / 2;
                if (stepOf(middle) > step) {
                    to = middle;
                } else {
                    low = middle + 1;
                }
            }
            for (int j = from; j < to; ++j) pitch[j] = arpeggio[step] * pitch[j];
            from = to;
        }
    }
    if (vibrato) {
        // The bend of each sample in octaves, then its power of two.
        float* bend = scratch.bends.data();
        const float largestAngle = vibratoAngle(vibratoRate, noteLen);
        if (largestAngle >= 0.0f && largestAngle <= kLargestRotatedAngle) {
            vibratoSines(vibratoRate, noteLen, bend);
        } else {
            for (int j = 0; j < noteLen; ++j) bend[j] = std::sin(vibratoAngle(vibratoRate, j));
        }
        for (int j = 0; j < noteLen; ++j) bend[j] = d.vibrato * bend[j] / 12.0f;
        float* power = scratch.powers.data();
        if (d.vibrato / 12.0f <= kLargestSmallExponent) {
            smallPowersOfTwo(bend, noteLen, power);
        } else {
            for (int j = 0; j < noteLen; ++j) power[j] = std::exp2(bend[j]);
        }
        for (int j = 0; j < noteLen; ++j) pitch[j] = pitch[j] * power[j];
    }
    for (int j = 0; j < noteLen; ++j) phaseSteps[j] = phaseStep(pitch[j]);
    const double bound = pitchBound(pitch, noteLen);
    if (linearFade) {
        for (int j = 0; j < noteLen; ++j) fade[j] = 1.0f - frac[j];
    } else {
        curvedFade(fade, noteLen, d.curva);
    }

    for (int r = 0; r < d.repetir; ++r) {
        float* note = out + static_cast<std::size_t>(r) * sizes.stride;
        osc.run<W>(phaseSteps, bound, inputs, noteLen);
        for (int j = 0; j < attackStop; ++j) {
            const float attack = std::min(static_cast<float>(j) / attackLen, 1.0f);
            note[j] += ((waveShape<W>(inputs[j], osc.duty) * d.volumen) * attack) * fade[j];
        }
        for (int j = attackStop; j < noteLen; ++j) {
            note[j] += (waveShape<W>(inputs[j], osc.duty) * d.volumen) * fade[j];
        }
    }
}

// The notes' loops are compiled twice: for any x86-64 processor, and with
// AVX2, whose vectors hold four doubles instead of two, for the processors
// that have it. Neither uses fused multiply-adds, which would round
// otherwise, so both give the same samples.
template <Wave W> void renderNotesPortable(const SoundDef& d, const SoundSizes& sizes, float* out) {
    renderNotes<W>(d, sizes, out);
}

std::atomic<bool> wideLoopsAllowed{true};

#if defined(__x86_64__)
template <Wave W>
[[gnu::target("avx2")]] void renderNotesWide(const SoundDef& d, const SoundSizes& sizes, float* out) {
    renderNotes<W>(d, sizes, out);
}

bool useWideLoops() {
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available && wideLoopsAllowed.load(std::memory_order_relaxed);
}
#endif

// Adds one definition, from sample 0, into out.
void renderOne(const SoundDef& d, std::vector<float>& out) {
    SoundSizes sizes;
    if (!soundSizes(d, sizes)) return;
    if (out.size() < static_cast<std::size_t>(sizes.total)) out.resize(sizes.total, 0.0f);
    // An unknown wave is silent and adds nothing.
    dispatchWave(d.wave, [&]<Wave W>() {
#if defined(__x86_64__)
        if (useWideLoops()) {
            renderNotesWide<W>(d, sizes, out.data());
            return;
        }
#endif
        renderNotesPortable<W>(d, sizes, out.data());
    });
}

// Integers separated by any run of blanks and commas; at least one.
bool parseArpeggio(const std::string& text, std::vector<std::int32_t>& out) {
    std::vector<std::int32_t> values;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == ',') {
            ++i;
            continue;
        }
        const std::size_t end = text.find_first_of(" ,", i);
        const std::size_t len = (end == std::string::npos ? text.size() : end) - i;
        std::int32_t value = 0;
        if (!parseInteger(std::string_view(text).substr(i, len), value)) return false;
        values.push_back(value);
        i += len;
    }
    if (values.empty()) return false;
    out = std::move(values);
    return true;
}

void addSectionError(std::vector<std::string>& errors, const std::string& displayName, const SoundDef& d,
                     const std::string& message) {
    errors.push_back(formatError(displayName, d.line, 1, "[" + d.id + "]" + message));
}

} // namespace

bool loadSoundDefs(const std::filesystem::path& file, const std::string& displayName, SoundMap& sounds,
                   std::vector<std::string>& errors) {
    std::vector<KeyValueSection> sections;
    if (!readKeyValueFile(file, displayName, sections, errors)) return false;

    SoundMap local;
    const std::size_t before = errors.size();
    for (std::size_t index = 0; index < sections.size(); ++index) {
        const KeyValueSection& section = sections[index];
        if (index == 0) {
            if (!section.entries.empty()) {
                errors.push_back(formatError(displayName, section.entries.front().line, 1,
                                             "cada clave va dentro de una sección '[nombre_del_sonido]'"));
            }
            continue;
        }

        SoundDef d;
        d.id = section.name;
        d.line = section.line;
        std::string waveWord;
        std::string arpeggioText;
        float repeat = 1.0f;
        const std::vector<NumberField> numbers = {
            {"frecuencia", &d.frecuencia, 1.0f, false},
            {"duracion", &d.duracion, 0.001f, false},
            {"volumen", &d.volumen, 0.0f, false},
            {"frecuencia_final", &d.frecuencia_final, 0.0f, true},
            {"ataque", &d.ataque, 0.0f, true},
            {"curva", &d.curva, 0.1f, true},
            {"ciclo", &d.ciclo, 0.01f, true},
            {"vibrato", &d.vibrato, 0.0f, true},
            {"vibrato_hz", &d.vibrato_hz, 0.0f, true},
            {"repetir", &repeat, 1.0f, true},
            {"pausa", &d.pausa, 0.0f, true},
        };
        const std::vector<TextField> texts = {
            {"onda", &waveWord, {kWaveWords.begin(), kWaveWords.end()}, false},
            {"arpegio", &arpeggioText, {}, true},
            {"mezcla", &d.mezcla, {}, true},
        };
        if (!assignNumberFields(section, displayName, numbers, errors, texts)) continue;

        parseWave(waveWord, d.wave);
        // Rounded half away from zero, then capped before the conversion so that a
        // huge count never reaches an int.
        d.repetir = static_cast<std::int32_t>(std::min(std::round(repeat), static_cast<float>(kMaxRepeats)));

        SoundSizes sizes;
        if (!(d.volumen <= 1.0f && d.ciclo < 1.0f)) {
            addSectionError(errors, displayName, d, ": volumen y ciclo van de 0 a 1");
        } else if (!arpeggioText.empty() && !parseArpeggio(arpeggioText, d.arpegio)) {
            addSectionError(errors, displayName, d,
                            ": el arpegio son semitonos separados por espacios, p. ej. 0 4 7");
        } else if (!soundSizes(d, sizes)) {
            addSectionError(errors, displayName, d,
                            ": el sonido no puede durar más de " +
                                std::to_string(static_cast<int>(kMaxSoundSeconds)) + " segundos");
        } else {
            std::string id = d.id;
            local.emplace(std::move(id), std::move(d));
        }
    }

    for (const auto& [id, d] : local) {
        if (!d.mezcla.empty() && local.find(d.mezcla) == local.end()) {
            addSectionError(errors, displayName, d, " mezcla '" + d.mezcla + "', que no existe");
        }
    }

    if (errors.size() != before) return false;
    sounds = std::move(local);
    return true;
}

bool parseWave(const std::string& word, Wave& out) {
    for (std::size_t i = 0; i < kWaveWords.size(); ++i) {
        if (word == kWaveWords[i]) {
            out = static_cast<Wave>(i);
            return true;
        }
    }
    return false;
}

void allowWideEffectLoops(bool allowed) {
    wideLoopsAllowed.store(allowed, std::memory_order_relaxed);
}

std::vector<float> renderSound(const SoundMap& sounds, const std::string& name) {
    std::vector<float> out;
    auto found = sounds.find(name);
    if (found == sounds.end()) return out;
    // Each sound of a chain of mixes is added once; a chain that comes back ends there.
    std::set<std::string, std::less<>> used{name};
    const SoundDef* d = &found->second;
    while (true) {
        renderOne(*d, out);
        if (d->mezcla.empty() || !used.insert(d->mezcla).second) break;
        auto mixed = sounds.find(d->mezcla);
        if (mixed == sounds.end()) break;
        d = &mixed->second;
    }
    for (float& s : out) s = clampSample(s);
    return out;
}

} // namespace velmor
