#pragma once
// Measures of rendered audio shared by the shipped-audio tests and the music
// report script: the broadcast loudness weighting, the share of energy on
// either side of a frequency, and the DC offset. Header only, so the script
// builds it without the test library.
#include "sound/Synth.h"

#include <algorithm>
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

} // namespace velmor::test
