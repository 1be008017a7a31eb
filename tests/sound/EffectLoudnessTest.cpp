// The shipped effects against the loudness plan at the top of efectos.cfg:
// each one's measured loudness lies in its role's band, and no two effects of
// different roles (nor the pairs named below) sound alike.
#include "sound/Synth.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace velmor {
namespace {

// Loudness: RMS over the loudest 100 ms, after a gentle high-pass, as small
// speakers give nothing for the lowest octaves.
constexpr int kLoudnessWindow = kSampleRate / 10;
constexpr double kSpeakerCutHz = 150.0;

struct Band {
    const char* role;
    double lowDb;
    double highDb;
};

// The role bands, in dB of full scale, as the plan in efectos.cfg gives them.
constexpr Band kInterface{"interfaz", -24.0, -17.0};
constexpr Band kAction{"accion", -20.0, -12.0};
constexpr Band kEvent{"evento", -17.0, -9.0};
constexpr Band kWarning{"aviso", -17.0, -10.0};

// Effects outside the action role, by id; every other required effect is an action.
const std::map<std::string, const Band*, std::less<>> kRoles = {
    {"menu_mover", &kInterface}, {"menu_aceptar", &kInterface}, {"menu_volver", &kInterface},
    {"inventario", &kInterface}, {"prensa_aviso", &kWarning},   {"alarma", &kWarning},
    {"latido", &kWarning},       {"temblor", &kWarning},        {"herido", &kWarning},
    {"muerte", &kEvent},         {"subir_nivel", &kEvent},      {"secreto", &kEvent},
    {"control", &kEvent},        {"jefe_vencido", &kEvent},     {"campana", &kEvent},
    {"derrumbe", &kEvent},       {"clavo_hundido", &kEvent},    {"muro_roto", &kEvent},
};

const Band& roleOf(std::string_view id) {
    auto found = kRoles.find(id);
    return found == kRoles.end() ? kAction : *found->second;
}

std::vector<double> highPassed(const std::vector<float>& samples) {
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

// A sound shorter than the window counts its energy over the whole window:
// a click is heard as quieter than a held tone of the same level.
double loudnessDb(const std::vector<float>& samples) {
    const std::vector<double> filtered = highPassed(samples);
    std::vector<double> energy(filtered.size() + 1, 0.0);
    for (std::size_t i = 0; i < filtered.size(); ++i) energy[i + 1] = energy[i] + filtered[i] * filtered[i];
    double loudest = filtered.size() < kLoudnessWindow ? energy.back() : 0.0;
    for (std::size_t i = kLoudnessWindow; i < energy.size(); ++i) {
        loudest = std::max(loudest, energy[i] - energy[i - kLoudnessWindow]);
    }
    return 10.0 * std::log10(loudest / kLoudnessWindow + 1e-12);
}

// Coarse spectrum: the level of each octave band against the whole, in dB, over
// one stretch of a sound; a band this far under the rest counts as empty.
constexpr double kFloorDb = -40.0;
constexpr std::array<double, 8> kBandCentresHz = {100, 200, 400, 800, 1600, 3200, 6400, 10000};
constexpr int kFrame = 512;
using Shares = std::array<double, kBandCentresHz.size()>;

Shares octaveShares(const float* samples, std::size_t count) {
    Shares bands{};
    for (std::size_t start = 0; start + kFrame <= count || start == 0; start += kFrame) {
        for (std::size_t b = 0; b < bands.size(); ++b) {
            // Goertzel at the centre of each band, over a Hann window.
            const double w = 2.0 * std::numbers::pi * kBandCentresHz[b] / kSampleRate;
            const double c = 2.0 * std::cos(w);
            double s1 = 0.0;
            double s2 = 0.0;
            for (int i = 0; i < kFrame; ++i) {
                const std::size_t at = start + static_cast<std::size_t>(i);
                const double x = at < count ? samples[at] : 0.0;
                const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kFrame - 1));
                const double s0 = x * hann + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            bands[b] += s1 * s1 + s2 * s2 - c * s1 * s2;
        }
        if (start + kFrame > count) break;
    }
    double total = 0.0;
    for (double e : bands) total += e;
    for (double& e : bands) e = std::max(kFloorDb, 10.0 * std::log10(e / (total + 1e-30) + 1e-30));
    return bands;
}

// The coarse spectrum of each quarter of a sound, first to last: a sweep up and
// a sweep down over the same bands have the same whole spectrum, not the same
// quarters.
constexpr std::size_t kTimeSlices = 4;
using Spectrogram = std::array<Shares, kTimeSlices>;

Spectrogram slicedShares(const std::vector<float>& samples) {
    Spectrogram slices{};
    for (std::size_t i = 0; i < kTimeSlices; ++i) {
        const std::size_t from = samples.size() * i / kTimeSlices;
        const std::size_t to = samples.size() * (i + 1) / kTimeSlices;
        slices[i] = octaveShares(samples.data() + from, to - from);
    }
    return slices;
}

// Mean difference of the band levels over the matching quarters, in dB.
double spectralDistance(const std::vector<float>& a, const std::vector<float>& b) {
    const Spectrogram sa = slicedShares(a);
    const Spectrogram sb = slicedShares(b);
    double sum = 0.0;
    for (std::size_t t = 0; t < kTimeSlices; ++t) {
        for (std::size_t i = 0; i < kBandCentresHz.size(); ++i) sum += std::fabs(sa[t][i] - sb[t][i]);
    }
    return sum / static_cast<double>(kTimeSlices * kBandCentresHz.size());
}

// Closer than this (dB), with lengths this alike, two effects are one sound to a player.
constexpr double kNearIdentical = 1.0;
constexpr double kLengthRatio = 1.3;
// Effects that play in the same moments keep at least this far apart.
constexpr double kDistinctPair = 3.0;

// The measure itself: a glide up and the same glide down cover the same bands
// over the whole sound, and must still read as two sounds.
TEST(SpectralDistance, TellsAGlideUpFromTheSameGlideDown) {
    SoundMap sounds;
    const std::array<std::pair<const char*, std::pair<float, float>>, 2> glides = {{
        {"sube", {300.0f, 2400.0f}},
        {"baja", {2400.0f, 300.0f}},
    }};
    for (const auto& [id, range] : glides) {
        SoundDef def;
        def.id = id;
        def.wave = Wave::Sine;
        def.frecuencia = range.first;
        def.frecuencia_final = range.second;
        def.duracion = 0.4f;
        def.curva = 0.1f; // held nearly flat, so neither end outweighs the other
        sounds[id] = def;
    }
    const std::vector<float> up = renderSound(sounds, "sube");
    const std::vector<float> down = renderSound(sounds, "baja");
    EXPECT_GE(spectralDistance(up, down), kDistinctPair);
    EXPECT_LT(spectralDistance(up, up), 1e-9);
}

class EffectLoudness : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(
            loadSoundDefs(test::assetsDir() / "audio" / "efectos.cfg", "audio/efectos.cfg", sounds, errors));
        for (std::string_view id : kRequiredSounds) rendered[std::string(id)] = renderSound(sounds, std::string(id));
    }
    SoundMap sounds;
    std::map<std::string, std::vector<float>, std::less<>> rendered;
};

TEST_F(EffectLoudness, EveryEffectSitsInItsRolesBandWithoutClipping) {
    for (const auto& [id, samples] : rendered) {
        const Band& band = roleOf(id);
        const double db = loudnessDb(samples);
        EXPECT_GE(db, band.lowDb) << id << " (" << band.role << ") too quiet";
        EXPECT_LE(db, band.highDb) << id << " (" << band.role << ") too loud";
        float peak = 0.0f;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        EXPECT_LT(peak, 1.0f) << id << " clips";
    }
    for (const auto& [id, band] : kRoles) EXPECT_EQ(rendered.count(id), 1u) << id << " is not an effect";
}

bool nearIdentical(const std::vector<float>& a, const std::vector<float>& b) {
    const double ratio = static_cast<double>(std::max(a.size(), b.size())) /
                         static_cast<double>(std::max<std::size_t>(1, std::min(a.size(), b.size())));
    return ratio < kLengthRatio && spectralDistance(a, b) < kNearIdentical;
}

TEST_F(EffectLoudness, EffectsOfDifferentRolesDoNotSoundAlike) {
    for (auto a = rendered.begin(); a != rendered.end(); ++a) {
        for (auto b = std::next(a); b != rendered.end(); ++b) {
            if (&roleOf(a->first) == &roleOf(b->first)) continue;
            EXPECT_FALSE(nearIdentical(a->second, b->second))
                << a->first << " / " << b->first << ": " << spectralDistance(a->second, b->second);
        }
    }
}

// Within one role, these pairs play in the same moments and must still be told apart.
TEST_F(EffectLoudness, TheHeavyStrokeAndTheDashAndTheSporesAndTheFireDiffer) {
    const std::array<std::pair<const char*, const char*>, 2> pairs = {{
        {"espada4", "paso"},
        {"esporas", "hechizo_fuego"},
    }};
    for (const auto& [a, b] : pairs) {
        const double distance = spectralDistance(rendered[a], rendered[b]);
        EXPECT_GE(distance, kDistinctPair) << a << " / " << b;
    }
}

} // namespace
} // namespace velmor
