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
// the whole sound; a band this far under the rest counts as empty.
constexpr double kFloorDb = -40.0;
constexpr std::array<double, 8> kBandCentresHz = {100, 200, 400, 800, 1600, 3200, 6400, 10000};
constexpr int kFrame = 512;

std::array<double, kBandCentresHz.size()> octaveShares(const std::vector<float>& samples) {
    std::array<double, kBandCentresHz.size()> bands{};
    for (std::size_t start = 0; start + kFrame <= samples.size() || start == 0; start += kFrame) {
        for (std::size_t b = 0; b < bands.size(); ++b) {
            // Goertzel at the centre of each band, over a Hann window.
            const double w = 2.0 * std::numbers::pi * kBandCentresHz[b] / kSampleRate;
            const double c = 2.0 * std::cos(w);
            double s1 = 0.0;
            double s2 = 0.0;
            for (int i = 0; i < kFrame; ++i) {
                const std::size_t at = start + static_cast<std::size_t>(i);
                const double x = at < samples.size() ? samples[at] : 0.0;
                const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kFrame - 1));
                const double s0 = x * hann + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            bands[b] += s1 * s1 + s2 * s2 - c * s1 * s2;
        }
        if (start + kFrame > samples.size()) break;
    }
    double total = 0.0;
    for (double e : bands) total += e;
    for (double& e : bands) e = std::max(kFloorDb, 10.0 * std::log10(e / (total + 1e-30) + 1e-30));
    return bands;
}

// Mean difference of the band levels, in dB.
double spectralDistance(const std::array<double, kBandCentresHz.size()>& a,
                        const std::array<double, kBandCentresHz.size()>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::fabs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

// Closer than this (dB), with lengths this alike, two effects are one sound to a player.
constexpr double kNearIdentical = 1.0;
constexpr double kLengthRatio = 1.3;
// Effects that play in the same moments keep at least this far apart.
constexpr double kDistinctPair = 3.0;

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
    return ratio < kLengthRatio && spectralDistance(octaveShares(a), octaveShares(b)) < kNearIdentical;
}

TEST_F(EffectLoudness, EffectsOfDifferentRolesDoNotSoundAlike) {
    for (auto a = rendered.begin(); a != rendered.end(); ++a) {
        for (auto b = std::next(a); b != rendered.end(); ++b) {
            if (&roleOf(a->first) == &roleOf(b->first)) continue;
            EXPECT_FALSE(nearIdentical(a->second, b->second))
                << a->first << " / " << b->first << ": "
                << spectralDistance(octaveShares(a->second), octaveShares(b->second));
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
        const double distance = spectralDistance(octaveShares(rendered[a]), octaveShares(rendered[b]));
        EXPECT_GE(distance, kDistinctPair) << a << " / " << b;
    }
}

} // namespace
} // namespace velmor
