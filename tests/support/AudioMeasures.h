#pragma once
// Measures of rendered audio shared by the shipped-audio tests and the music
// report script: the broadcast loudness weighting, the loudness of an effect
// as heard beside the music, the share of energy on either side of a
// frequency, the DC offset and how alike two effects sound. Header only, so
// the script builds it without the test library.
#include "sound/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace velmor::test {

// One second-order filter section, run sample by sample.
struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    enum class Kind { LowPass, HighPass };

    static Biquad pass(Kind kind, double hz, double q) {
        const double k = std::tan(std::numbers::pi * hz / kSampleRate);
        const double a0 = 1.0 + k / q + k * k;
        Biquad f;
        if (kind == Kind::LowPass) {
            f.b0 = k * k / a0;
            f.b1 = 2.0 * f.b0;
        } else {
            f.b0 = 1.0 / a0;
            f.b1 = -2.0 / a0;
        }
        f.b2 = f.b0;
        f.a1 = 2.0 * (k * k - 1.0) / a0;
        f.a2 = (1.0 - k / q + k * k) / a0;
        return f;
    }
};

// The samples through the loudness weighting (a +4 dB shelf above 1.7 kHz
// and a high-pass at 38 Hz), designed for our sample rate.
inline std::vector<double> loudnessWeighted(const std::vector<float>& samples) {
    const double k = std::tan(std::numbers::pi * 1681.974450955533 / kSampleRate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad shelf;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2.0 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2.0 * (k * k - 1.0) / a0;
    shelf.a2 = (1.0 - k / q + k * k) / a0;
    Biquad rumble = Biquad::pass(Biquad::Kind::HighPass, 38.13547087602444, 0.5003270373238773);
    std::vector<double> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) out[i] = rumble.run(shelf.run(samples[i]));
    return out;
}

// Loudness in dB of weighted samples [from, to).
inline double loudnessDb(const std::vector<double>& weighted, std::size_t from, std::size_t to) {
    to = std::min(to, weighted.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += weighted[i] * weighted[i];
    return 10.0 * std::log10(sum / static_cast<double>(std::max<std::size_t>(1, to - from)) + 1e-12) - 0.691;
}

// Share of the energy below (kind LowPass) or above (HighPass) a frequency,
// through a fourth-order Butterworth split.
inline double energyShare(const std::vector<float>& samples, Biquad::Kind kind, double hz) {
    Biquad first = Biquad::pass(kind, hz, 0.5411961);
    Biquad second = Biquad::pass(kind, hz, 1.3065630);
    double part = 0.0;
    double all = 0.0;
    for (float s : samples) {
        const double y = second.run(first.run(s));
        part += y * y;
        all += static_cast<double>(s) * s;
    }
    return all > 0.0 ? part / all : 0.0;
}

// The largest mean over any one second (taken every quarter second): the
// offset a pulse wave leaves while it holds its notes.
inline double largestDcOffset(const std::vector<float>& samples) {
    double largest = 0.0;
    for (std::size_t start = 0; start < samples.size(); start += kSampleRate / 4) {
        const std::size_t end = std::min(samples.size(), start + kSampleRate);
        double sum = 0.0;
        for (std::size_t i = start; i < end; ++i) sum += samples[i];
        largest = std::max(largest, std::fabs(sum / static_cast<double>(end - start)));
    }
    return largest;
}

// Heard loudness, the scale of the loudness plan in efectos.cfg: the RMS in
// dB of full scale after a gentle high-pass, as small speakers give nothing
// for the lowest octaves. An effect is measured over its loudest 100 ms (a
// sound shorter than that counts its energy over the whole 100 ms: a click is
// heard as quieter than a held tone of the same level), a piece of music over
// its whole pass.
inline constexpr int kLoudnessWindow = kSampleRate / 10;
inline constexpr double kSpeakerCutHz = 150.0;

inline std::vector<double> speakerPassed(const std::vector<float>& samples) {
    const double a = 1.0 / (1.0 + 2.0 * std::numbers::pi * kSpeakerCutHz / kSampleRate);
    std::vector<double> out(samples.size());
    double y = 0.0;
    double previous = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        y = a * (y + samples[i] - previous);
        previous = samples[i];
        out[i] = y;
    }
    return out;
}

inline double effectLoudnessDb(const std::vector<float>& samples) {
    const std::vector<double> filtered = speakerPassed(samples);
    std::vector<double> energy(filtered.size() + 1, 0.0);
    for (std::size_t i = 0; i < filtered.size(); ++i) energy[i + 1] = energy[i] + filtered[i] * filtered[i];
    double loudest = filtered.size() < kLoudnessWindow ? energy.back() : 0.0;
    for (std::size_t i = kLoudnessWindow; i < energy.size(); ++i) {
        loudest = std::max(loudest, energy[i] - energy[i - kLoudnessWindow]);
    }
    return 10.0 * std::log10(loudest / kLoudnessWindow + 1e-12);
}

inline double musicLoudnessDb(const std::vector<float>& samples) {
    double sum = 0.0;
    for (double x : speakerPassed(samples)) sum += x * x;
    return 10.0 * std::log10(sum / static_cast<double>(std::max<std::size_t>(1, samples.size())) + 1e-12);
}

// What a player hears at the default settings (general 8, music 6, effects
// 8, each setting's gain its square): the music comes out 20 log10(0.36 /
// 0.64) under an effect of the same level, on both channels, while a centred
// effect goes to each channel at cos(pi / 4) of its gain, 3 dB down.
inline constexpr double kDefaultMusicSetting = 6.0;
inline constexpr double kDefaultEffectsSetting = 8.0;
inline double musicUnderEffectsDb() {
    return 40.0 * std::log10(kDefaultMusicSetting / kDefaultEffectsSetting);
}
inline double centredPanDb() {
    return 20.0 * std::log10(std::cos(std::numbers::pi / 4.0));
}

// A piece's loudness on the effects' scale as it is heard beside them: an
// effect of this loudness, played centred, is as loud as the music.
inline double musicHeardDb(const std::vector<float>& samples) {
    return musicLoudnessDb(samples) + musicUnderEffectsDb() - centredPanDb();
}

// The middle value of a list (the mean of the two middle ones for an even count).
inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2.0;
}

// How alike two effects sound. Each is cut into eighths of its length, and
// each eighth measured as the level of every half-octave band from 200 Hz
// (what small speakers give) to 10 kHz against the eighth's whole, with the
// eighth's own level against the loudest eighth: the colour of the sound and
// its shape in time, so that a sweep up and a sweep down over the same bands
// differ, and so do one long breath and a few short puffs. Levels more than
// 30 dB down count as that, as nobody hears what they hide. Band filters,
// not single frequencies, so a noise's spectrum measures the same from one
// stretch to the next.
inline constexpr double kLikenessFloorDb = -30.0;
inline constexpr double kLikenessLowestHz = 200.0;
inline constexpr std::size_t kLikenessBands = 12; // centres 200 Hz times 2^(b / 2), up to 9 kHz
inline constexpr std::size_t kLikenessSlices = 8;
using Likeness = std::array<std::array<double, kLikenessBands + 1>, kLikenessSlices>;

// A band-pass section of constant peak gain, at a centre and a quality.
inline Biquad bandPass(double hz, double q) {
    const double w = 2.0 * std::numbers::pi * hz / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f.b0 = alpha / a0;
    f.b1 = 0.0;
    f.b2 = -alpha / a0;
    f.a1 = -2.0 * std::cos(w) / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

inline Likeness likenessOf(const std::vector<float>& samples) {
    // Half an octave wide: the quality of a band whose edges are 2^(1/4) either side.
    const double q = std::sqrt(std::numbers::sqrt2) / (std::numbers::sqrt2 - 1.0);
    std::array<std::array<double, kLikenessSlices>, kLikenessBands> energy{};
    for (std::size_t b = 0; b < kLikenessBands; ++b) {
        const double centre = kLikenessLowestHz * std::pow(std::numbers::sqrt2, static_cast<double>(b));
        Biquad first = bandPass(centre, q);
        Biquad second = bandPass(centre, q);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double y = second.run(first.run(samples[i]));
            energy[b][i * kLikenessSlices / samples.size()] += y * y;
        }
    }
    std::array<double, kLikenessSlices> totals{};
    double loudest = 1e-30;
    for (std::size_t t = 0; t < kLikenessSlices; ++t) {
        for (const auto& band : energy) totals[t] += band[t];
        loudest = std::max(loudest, totals[t]);
    }
    auto db = [](double ratio) { return std::max(kLikenessFloorDb, 10.0 * std::log10(ratio + 1e-30)); };
    Likeness levels{};
    for (std::size_t t = 0; t < kLikenessSlices; ++t) {
        for (std::size_t b = 0; b < kLikenessBands; ++b) levels[t][b] = db(energy[b][t] / (totals[t] + 1e-30));
        levels[t][kLikenessBands] = db(totals[t] / loudest);
    }
    return levels;
}

// Mean difference of the levels, in dB.
inline double likenessDistance(const Likeness& a, const Likeness& b) {
    double sum = 0.0;
    for (std::size_t t = 0; t < kLikenessSlices; ++t) {
        for (std::size_t i = 0; i < a[t].size(); ++i) sum += std::fabs(a[t][i] - b[t][i]);
    }
    return sum / static_cast<double>(kLikenessSlices * a[0].size());
}

inline double likenessDistance(const std::vector<float>& a, const std::vector<float>& b) {
    return likenessDistance(likenessOf(a), likenessOf(b));
}

} // namespace velmor::test
