// Measures the shipped music as the game renders it: for each piece its form
// (the play order), length, the loudness of every section of the order
// (K-weighted mean square, dB), the spread between the loudest and the
// quietest section, the share of energy below 200 Hz, the DC offset (the
// largest mean over any one second) and the peak. With a folder as second
// argument it also writes each piece as a 16-bit WAV there, for listening.
//
// Build and run with scripts/music_report.sh.
#include "sound/Music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace velmor;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the broadcast loudness weighting, designed for our rate.
Biquad highShelf() {
    const double gainDb = 3.99984385397;
    const double q = 0.7071752369554193;
    const double fc = 1681.9744509555319;
    const double k = std::tan(std::numbers::pi * fc / kSampleRate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.499666774155);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(double fc, double q) {
    const double k = std::tan(std::numbers::pi * fc / kSampleRate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0 / a0, -2.0 / a0, 1.0 / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad lowPass(double fc, double q) {
    const double k = std::tan(std::numbers::pi * fc / kSampleRate);
    const double a0 = 1.0 + k / q + k * k;
    const double b = k * k / a0;
    return {b, 2.0 * b, b, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

std::vector<double> weighted(const std::vector<float>& s) {
    Biquad shelf = highShelf();
    Biquad hp = highPass(38.13547087602444, 0.5003270373238773);
    std::vector<double> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = hp.run(shelf.run(s[i]));
    return out;
}

// Fourth-order Butterworth low-pass at 200 Hz: the part small speakers lose.
double lowShare(const std::vector<float>& s) {
    Biquad a = lowPass(200.0, 0.5411961);
    Biquad b = lowPass(200.0, 1.3065630);
    double low = 0.0;
    double all = 0.0;
    for (float x : s) {
        const double y = b.run(a.run(x));
        low += y * y;
        all += static_cast<double>(x) * x;
    }
    return all > 0 ? low / all : 0.0;
}

double db(double meanSquare) {
    return 10.0 * std::log10(meanSquare + 1e-12) - 0.691;
}

void writeWav(const std::filesystem::path& path, const std::vector<float>& s) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float x : s) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f))));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: music_report <carpeta de música> [carpeta para los wav]\n");
        return 2;
    }
    MusicMap music;
    std::vector<std::string> errors;
    if (!loadMusicDefs(argv[1], music, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    for (const auto& [id, def] : music) {
        const std::vector<float> samples = renderMusic(def);
        const std::vector<double> w = weighted(samples);
        const double stepSeconds = 60.0 / def.tempo / def.pasos;
        std::string form;
        std::string sections;
        double t = 0.0;
        double loudest = -200.0;
        double quietest = 200.0;
        double total = 0.0;
        for (const std::string& name : def.orden) {
            const MusicPattern& p = def.patterns.find(name)->second;
            const double length = p.steps * stepSeconds;
            const std::size_t from = static_cast<std::size_t>(t * kSampleRate);
            const std::size_t to = std::min(w.size(), static_cast<std::size_t>((t + length) * kSampleRate));
            double sum = 0.0;
            for (std::size_t i = from; i < to; ++i) sum += w[i] * w[i];
            total += sum;
            const double level = db(sum / std::max<std::size_t>(1, to - from));
            loudest = std::max(loudest, level);
            quietest = std::min(quietest, level);
            char bar[64];
            std::snprintf(bar, sizeof bar, " %s(%.0fs)%.1f", name.c_str(), length, level);
            sections += bar;
            form += (form.empty() ? "" : " ") + name;
            t += length;
        }
        double dc = 0.0;
        double peak = 0.0;
        long clipped = 0;
        for (std::size_t start = 0; start < samples.size(); start += kSampleRate / 4) {
            const std::size_t end = std::min(samples.size(), start + kSampleRate);
            double mean = 0.0;
            for (std::size_t i = start; i < end; ++i) mean += samples[i];
            dc = std::max(dc, std::fabs(mean / static_cast<double>(end - start)));
        }
        for (float x : samples) {
            peak = std::max(peak, static_cast<double>(std::fabs(x)));
            if (std::fabs(x) >= 1.0f) ++clipped;
        }
        std::printf("%s: %.1f s, %.1f LUFS, range %.1f dB, low %.0f %%, dc %.3f, peak %.2f%s, join %.3f\n  form: %s\n "
                    " sections:%s\n",
                    id.c_str(), def.seconds(), db(total / static_cast<double>(w.size())), loudest - quietest,
                    100.0 * lowShare(samples), dc, peak, clipped > 0 ? " CLIPS" : "",
                    std::fabs(samples.back() - samples.front()), form.c_str(), sections.c_str());
        if (argc > 2) writeWav(std::filesystem::path(argv[2]) / (id + ".wav"), samples);
    }
    return 0;
}
