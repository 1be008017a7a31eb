// Measures the shipped audio as the game renders it. For each piece: its
// form (the play order), length, the loudness of every section of the order
// (weighted, dB), the spread between the loudest and the quietest section,
// the share of energy below 200 Hz, the DC offset (the largest mean over any
// one second), the peak, the jump at the loop and how loud it is heard
// beside a centred effect at the default settings (the scale of the effects'
// loudness plan). With "--efectos" it lists each effect's heard loudness and
// how far it sits over the median piece, its share of energy above 300 Hz
// and below 200 Hz and its DC offset instead. A folder given last receives
// every piece (or effect) as a 16-bit WAV, for listening.
//
// Build and run with scripts/music_report.sh.
#include "sound/Music.h"
#include "support/AudioMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace velmor;
using test::Biquad;

void writeWav(const std::filesystem::path& path, const std::vector<float>& s) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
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
    for (float x : s) {
        const long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
}

bool loadMusic(const std::filesystem::path& folder, MusicMap& music) {
    std::vector<std::string> errors;
    if (loadMusicDefs(folder, music, errors)) return true;
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return false;
}

int reportEffects(const char* file, const char* wavFolder) {
    SoundMap sounds;
    std::vector<std::string> errors;
    if (!loadSoundDefs(file, "audio/efectos.cfg", sounds, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    // The music beside the effects file, as the game loads it.
    MusicMap music;
    if (!loadMusic(std::filesystem::path(file).parent_path() / "musica", music)) return 1;
    std::vector<double> heard;
    for (const auto& [id, def] : music) heard.push_back(test::musicHeardDb(renderMusic(def)));
    const double musicDb = test::median(heard);
    std::printf("the median piece is heard at %.1f dB\n", musicDb);
    for (std::string_view id : kRequiredSounds) {
        const std::vector<float> samples = renderSound(sounds, std::string(id));
        const double db = test::effectLoudnessDb(samples);
        std::printf("%-16s heard %6.1f dB, %+5.1f over the music, above 300 Hz %5.1f %%, below 200 Hz %5.1f %%, "
                    "dc %.3f\n",
                    std::string(id).c_str(), db, db - musicDb,
                    100.0 * test::energyShare(samples, Biquad::Kind::HighPass, 300.0),
                    100.0 * test::energyShare(samples, Biquad::Kind::LowPass, 200.0), test::largestDcOffset(samples));
        if (wavFolder != nullptr) writeWav(std::filesystem::path(wavFolder) / (std::string(id) + ".wav"), samples);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--efectos") return reportEffects(argv[2], argc > 3 ? argv[3] : nullptr);
    if (argc < 2) {
        std::fprintf(stderr, "uso: music_report <carpeta de música> [carpeta para los wav]\n"
                             "     music_report --efectos <efectos.cfg> [carpeta para los wav]\n");
        return 2;
    }
    MusicMap music;
    if (!loadMusic(argv[1], music)) return 1;
    std::vector<double> heard;
    for (const auto& [id, def] : music) {
        const std::vector<float> samples = renderMusic(def);
        const std::vector<double> weighted = test::loudnessWeighted(samples);
        const double stepSeconds = 60.0 / def.tempo / def.pasos;
        std::string form;
        std::string sections;
        double t = 0.0;
        double loudest = -200.0;
        double quietest = 200.0;
        for (const std::string& name : def.orden) {
            const double length = def.patterns.find(name)->second.steps * stepSeconds;
            const double level = test::loudnessDb(weighted, static_cast<std::size_t>(t * kSampleRate),
                                                  static_cast<std::size_t>((t + length) * kSampleRate));
            loudest = std::max(loudest, level);
            quietest = std::min(quietest, level);
            char part[64];
            std::snprintf(part, sizeof part, " %s(%.0fs)%.1f", name.c_str(), length, level);
            sections += part;
            form += (form.empty() ? "" : " ") + name;
            t += length;
        }
        double peak = 0.0;
        for (float x : samples) peak = std::max(peak, static_cast<double>(std::fabs(x)));
        heard.push_back(test::musicHeardDb(samples));
        std::printf("%s: %.1f s, %.1f LUFS, range %.1f dB, low %.0f %%, dc %.3f, peak %.2f, join %.3f, heard %.1f dB\n"
                    "  form: %s\n  sections:%s\n",
                    id.c_str(), def.seconds(), test::loudnessDb(weighted, 0, weighted.size()), loudest - quietest,
                    100.0 * test::energyShare(samples, Biquad::Kind::LowPass, 200.0), test::largestDcOffset(samples),
                    peak, std::fabs(samples.back() - samples.front()), heard.back(), form.c_str(), sections.c_str());
        if (argc > 2) writeWav(std::filesystem::path(argv[2]) / (id + ".wav"), samples);
    }
    std::printf("the median piece is heard at %.1f dB beside a centred effect\n", test::median(heard));
    return 0;
}
