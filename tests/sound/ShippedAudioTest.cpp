// The shipped sound effects and music: everything loads, renders to sane
// samples and is long and loud enough to be heard as intended.
#include "LoudnessPlan.h"
#include "sound/Music.h"
#include "sound/Synth.h"
#include "support/AudioMeasures.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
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
// The boss piece plays under every guardian's fight, some of them minutes long.
constexpr double kBossMusicMinSeconds = 100.0;
// A piece whose sections after its opening all sit this close in loudness
// has no break: a quiet intro alone is not one.
constexpr double kMinSectionSpreadDb = 3.0;
// Above this share of energy under 200 Hz the bass buries the tune on small speakers.
constexpr double kMaxLowShare = 0.6;
constexpr double kLowSplitHz = 200.0;
// A pulse held off its centre leaves an offset; past this it eats headroom and thumps.
constexpr double kMaxDcOffset = 0.02;
constexpr float kLowestHeardHz = 20.0f;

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

// Every section, the layers alone too: no layer leans on another to carry
// its offset away.
TEST_F(ShippedSounds, EverySoundIsCentredOnZero) {
    ASSERT_TRUE(loaded);
    for (const auto& [id, def] : sounds) {
        SoundMap alone{{id, def}};
        alone[id].mezcla.clear();
        EXPECT_LE(test::largestDcOffset(renderSound(alone, id)), kMaxDcOffset) << id;
        EXPECT_LE(test::largestDcOffset(renderSound(sounds, id)), kMaxDcOffset) << id << " with its mixes";
    }
}

// A voice below hearing adds nothing a player hears, only a slow swing or an
// offset: every voice starts and ends its glide at 20 Hz or more.
TEST_F(ShippedSounds, EveryVoiceIsWithinHearing) {
    ASSERT_TRUE(loaded);
    for (const auto& [id, def] : sounds) {
        const float end = def.frecuencia_final > 0.0f ? def.frecuencia_final : def.frecuencia;
        EXPECT_GE(std::min(def.frecuencia, end), kLowestHeardHz) << id;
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
    // One pass of each piece, rendered once for all the tests (rendering
    // every piece takes seconds under the sanitizers).
    const std::vector<float>& rendered(const std::string& id) {
        static std::map<std::string, std::vector<float>> cache;
        auto found = cache.find(id);
        if (found == cache.end()) found = cache.emplace(id, renderMusic(music.find(id)->second)).first;
        return found->second;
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
        const std::vector<float>& samples = rendered(id);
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

// Loudness of every section of the play order, in play order.
std::vector<double> sectionLoudness(const MusicDef& def, const std::vector<float>& samples) {
    const std::vector<double> weighted = test::loudnessWeighted(samples);
    const double stepSeconds = 60.0 / def.tempo / def.pasos;
    std::vector<double> levels;
    double t = 0.0;
    for (const std::string& name : def.orden) {
        const double length = def.patterns.find(name)->second.steps * stepSeconds;
        levels.push_back(test::loudnessDb(weighted, static_cast<std::size_t>(t * kSampleRate),
                                          static_cast<std::size_t>((t + length) * kSampleRate)));
        t += length;
    }
    return levels;
}

// The spread of loudness over the body of a piece: every section but the
// opening one, which is written as the quiet part the loop comes back to.
double bodySpreadDb(const MusicDef& def, const std::vector<float>& samples) {
    const std::vector<double> levels = sectionLoudness(def, samples);
    if (levels.size() < 2) return 0.0;
    const auto [quietest, loudest] = std::minmax_element(levels.begin() + 1, levels.end());
    return *loudest - *quietest;
}

MusicDef parsed(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        lines.push_back(text.substr(from, end - from));
    }
    MusicDef def;
    std::vector<std::string> errors;
    EXPECT_TRUE(parseMusic(lines, "prueba.mus", def, errors)) << (errors.empty() ? "" : errors.front());
    return def;
}

// A quiet intro (the bass alone) before a body that never changes level:
// the spread of every section is wide, the body's is not.
TEST(SectionSpread, LeavesTheQuietOpeningOut) {
    const MusicDef flat = parsed("musica plana\ntempo 120\npasos 4\n"
                                 "canal tono onda=triangulo volumen=0.3 caida=0 sostener=1\n"
                                 "canal bajo onda=seno volumen=0.2 caida=0 sostener=1\n"
                                 "canal golpe onda=ruido volumen=0.1 caida=0.05 sostener=0\n"
                                 "patron INTRO\nbajo: C3:16\nend\n"
                                 "patron A\ntono: C5:4 E5:4 G5:4 E5:4\nbajo: C3:16\ngolpe: x:4 x:4 x:4 x:4\nend\n"
                                 "patron B\ntono: D5:4 F5:4 A5:4 F5:4\nbajo: D3:16\ngolpe: x:4 x:4 x:4 x:4\nend\n"
                                 "orden INTRO A B A B A B\n");
    const std::vector<float> samples = renderMusic(flat);
    const std::vector<double> levels = sectionLoudness(flat, samples);
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_GE(*loudest - *quietest, kMinSectionSpreadDb);
    EXPECT_LT(bodySpreadDb(flat, samples), kMinSectionSpreadDb);
}

TEST_F(ShippedMusic, EveryPieceBreaksAfterItsOpeningAndCarriesOnSmallSpeakers) {
    ASSERT_TRUE(loaded);
    for (const auto& [id, def] : music) {
        const std::vector<float>& samples = rendered(id);
        ASSERT_FALSE(samples.empty()) << id;
        EXPECT_GE(bodySpreadDb(def, samples), kMinSectionSpreadDb) << id << ": its sections are one level";
        EXPECT_LE(test::energyShare(samples, test::Biquad::Kind::LowPass, kLowSplitHz), kMaxLowShare)
            << id << ": the bass buries the tune";
        EXPECT_LE(test::largestDcOffset(samples), kMaxDcOffset) << id;
    }
    ASSERT_EQ(music.count("jefe"), 1u);
    EXPECT_GE(music.find("jefe")->second.seconds(), kBossMusicMinSeconds);
}

// The effects are planned against the music as a player hears it beside
// them, at the default settings: the median piece may not be louder than
// the plan puts it.
TEST_F(ShippedMusic, TheMedianPieceIsHeardWhereTheEffectsPlanPutsIt) {
    ASSERT_TRUE(loaded);
    std::vector<double> heard;
    for (const auto& [id, def] : music) heard.push_back(test::musicHeardDb(rendered(id)));
    EXPECT_LE(test::median(heard), test::kPlannedMusicDb);
}

// The shape of a piece: each section's length against its longest section's,
// to the nearest eighth, and which earlier section it repeats. Two pieces
// with one shape are one template with other notes, whatever their tempo and
// section lengths.
std::vector<std::pair<int, std::size_t>> formOf(const MusicDef& def) {
    std::int32_t longest = 1;
    for (const std::string& name : def.orden) longest = std::max(longest, def.patterns.find(name)->second.steps);
    std::vector<std::pair<int, std::size_t>> form;
    std::map<std::string, std::size_t> first;
    for (const std::string& name : def.orden) {
        const std::size_t at = first.emplace(name, first.size()).first->second;
        const double share = static_cast<double>(def.patterns.find(name)->second.steps) / longest;
        form.emplace_back(static_cast<int>(std::lround(8.0 * share)), at);
    }
    return form;
}

// Eight bars of four and a short break, at 8 s and at 12 s a section.
TEST(MusicForm, IsTheSameForTheSameFormWithOtherSectionLengths) {
    auto piece = [](int barSteps) {
        MusicDef def;
        def.tempo = 120.0f;
        def.pasos = 4;
        for (const char* name : {"INTRO", "A1", "A2", "B1", "B2", "A3", "CALMA", "C1"}) {
            def.patterns[name].steps = std::string(name) == "CALMA" ? barSteps / 2 : barSteps;
            def.orden.push_back(name);
        }
        return def;
    };
    const MusicDef eight = piece(64);
    const MusicDef twelve = piece(96);
    EXPECT_DOUBLE_EQ(eight.seconds(), 60.0);
    EXPECT_DOUBLE_EQ(twelve.seconds(), 90.0);
    EXPECT_EQ(formOf(eight), formOf(twelve));
    MusicDef moved = twelve;
    std::swap(moved.orden[5], moved.orden[6]);
    EXPECT_NE(formOf(moved), formOf(twelve));
}

TEST_F(ShippedMusic, NoTwoPiecesShareOneForm) {
    ASSERT_TRUE(loaded);
    std::map<std::vector<std::pair<int, std::size_t>>, std::string> seen;
    for (const auto& [id, def] : music) {
        const auto [other, isNew] = seen.emplace(formOf(def), id);
        EXPECT_TRUE(isNew) << id << " has the form of " << other->second;
    }
}

} // namespace
} // namespace velmor
