// The shipped sound effects and music: everything loads, renders to sane
// samples and is long and loud enough to be heard as intended.
#include "sound/Music.h"
#include "sound/Synth.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace velmor {
namespace {

// The loudest a sound may be, and the quietest that still counts as heard.
constexpr float kMinPeak = 0.01f;
constexpr float kMaxPeak = 1.5f;
// Every piece plays long enough not to wear thin when it loops.
constexpr double kMinMusicSeconds = 40.0;
// A pass may run this many samples past or short of seconds() without a fault.
constexpr long kSampleSlack = 2;
// Music that holds this close to silence for this long has lost a channel or a pattern.
constexpr float kSilence = 0.005f;
constexpr double kLongestSilenceSeconds = 2.0;
// Share of samples allowed at full scale: a few are a loud hit, more means the channels sum too high.
constexpr double kMaxClippedShare = 0.001;
// Largest step from the last sample to the first one, so the loop does not click.
constexpr float kMaxLoopJump = 0.05f;

// The pieces the game asks for by name, then one per zone as the levels play them
// (the last zone has two: the Heart's own and the stair down to it).
const std::vector<std::string> kNamedMusic = {
    "titulo", "jefe",    "corazon",   "raices", "grutas", "galerias",   "osario", "forja",   "aljibe",
    "nido",   "archivo", "cuarteles", "jardin", "celdas", "campanario", "trono",  "escalera"};

struct Levels {
    float peak = 0.0f;
    bool finite = true;
    long clipped = 0;
    long longestQuiet = 0; // samples in the longest run below kSilence
};

Levels measure(const std::vector<float>& samples) {
    Levels m;
    long quiet = 0;
    for (float s : samples) {
        if (!std::isfinite(s)) {
            m.finite = false;
            continue;
        }
        const float a = std::fabs(s);
        m.peak = std::max(m.peak, a);
        if (a >= 1.0f) ++m.clipped;
        quiet = a < kSilence ? quiet + 1 : 0;
        m.longestQuiet = std::max(m.longestQuiet, quiet);
    }
    return m;
}

class ShippedSounds : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        loaded =
            loadSoundDefs(test::assetsDir() / "audio" / "efectos.cfg", "audio/efectos.cfg", sounds, errors);
        for (const std::string& line : errors) ADD_FAILURE() << line;
    }
    bool loaded = false;
    SoundMap sounds;
};

TEST_F(ShippedSounds, LoadsWithEveryRequiredName) {
    ASSERT_TRUE(loaded);
    for (std::string_view name : kRequiredSounds) {
        EXPECT_EQ(sounds.count(name), 1u) << "audio/efectos.cfg: falta el sonido [" << name << "]";
    }
}

TEST_F(ShippedSounds, EverySoundRendersAudibleFiniteSamples) {
    ASSERT_TRUE(loaded);
    for (const auto& [id, def] : sounds) {
        const std::vector<float> samples = renderSound(sounds, id);
        ASSERT_FALSE(samples.empty()) << id;
        const Levels m = measure(samples);
        EXPECT_TRUE(m.finite) << id;
        EXPECT_GE(m.peak, kMinPeak) << id;
        EXPECT_LE(m.peak, kMaxPeak) << id;
        // Effects are single events; a held full-scale stretch is distortion.
        EXPECT_LE(static_cast<double>(m.clipped), kMaxClippedShare * samples.size()) << id;
    }
}

// A section that is neither played by the game nor mixed into another sound is
// a layer whose owner lost its "mezcla" line.
TEST_F(ShippedSounds, EveryExtraSectionIsMixedIntoAnotherSound) {
    ASSERT_TRUE(loaded);
    std::set<std::string, std::less<>> mixed;
    for (const auto& [id, def] : sounds) {
        if (!def.mezcla.empty() && def.mezcla != id) mixed.insert(def.mezcla);
    }
    const std::set<std::string_view> required(kRequiredSounds.begin(), kRequiredSounds.end());
    for (const auto& [id, def] : sounds) {
        EXPECT_TRUE(required.count(id) == 1 || mixed.count(id) == 1) << "[" << id << "] is never heard";
    }
}

class ShippedMusic : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        loaded = loadMusicDefs(test::assetsDir() / "audio" / "musica", music, errors);
        for (const std::string& line : errors) ADD_FAILURE() << line;
    }
    bool loaded = false;
    MusicMap music;
};

TEST_F(ShippedMusic, HoldsTheNamedPieces) {
    ASSERT_TRUE(loaded);
    for (const std::string& id : kNamedMusic) {
        EXPECT_EQ(music.count(id), 1u) << "audio/musica: falta la música '" << id << "'";
    }
}

// Melody and bass need pitched channels, percussion a noise channel with hits.
TEST_F(ShippedMusic, EveryPieceHasPitchedVoicesAndPercussion) {
    ASSERT_TRUE(loaded);
    for (const auto& [id, def] : music) {
        std::set<std::string> sounding;
        for (const auto& [name, pattern] : def.patterns) {
            for (const auto& [channel, notes] : pattern.tracks) {
                if (std::any_of(notes.begin(), notes.end(),
                                [](const MusicNote& n) { return n.frequency > 0.0f; })) {
                    sounding.insert(channel);
                }
            }
        }
        int pitched = 0;
        int noise = 0;
        for (const MusicChannel& channel : def.channels) {
            if (sounding.count(channel.name) == 0) continue;
            (channel.wave == Wave::Noise ? noise : pitched) += 1;
        }
        EXPECT_GE(pitched, 2) << id;
        EXPECT_GE(noise, 1) << id;
    }
}

TEST_F(ShippedMusic, EveryPieceRendersLongCleanLoops) {
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(music.empty());
    for (const auto& [id, def] : music) {
        const double seconds = def.seconds();
        EXPECT_GE(seconds, kMinMusicSeconds) << id;
        const std::vector<float> samples = renderMusic(def);
        ASSERT_FALSE(samples.empty()) << id;
        const long expected = static_cast<long>(seconds * kSampleRate);
        EXPECT_LE(std::labs(static_cast<long>(samples.size()) - expected), kSampleSlack) << id;

        const Levels m = measure(samples);
        EXPECT_TRUE(m.finite) << id;
        EXPECT_GE(m.peak, kMinPeak) << id;
        EXPECT_LE(m.peak, kMaxPeak) << id;
        EXPECT_LE(static_cast<double>(m.clipped), kMaxClippedShare * samples.size()) << id;
        EXPECT_LT(static_cast<double>(m.longestQuiet), kLongestSilenceSeconds * kSampleRate) << id;
        EXPECT_LE(std::fabs(samples.back() - samples.front()), kMaxLoopJump) << id;
    }
}

} // namespace
} // namespace velmor
