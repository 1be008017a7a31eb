/*
 * Tests the audio engine down to single samples by reading its voices, music slots, gains and
 * buffers directly. Many tests drive the mixing by hand through Mixer, so each frame mixed is
 * accounted for and positions and fade gains can be predicted exactly. Content goes in through
 * setContent(), which may leave work to background workers; finishMusic() and finishSounds() wait
 * for it before results are compared with renderMusic() and renderSound(). The last tests open
 * SDL's audio subsystem under withAudioDriver(), where a device thread pulls the mix and shared
 * state is read under the engine's mutex.
 */
#include "app/AudioEngine.h"

#include "content/GameContent.h"
#include "foundation/Settings.h"
#include "support/AudioMeasures.h"

#include <SDL3/SDL.h>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace velmor {
namespace {

// Gain change of one frame during a fade: 0.8 s at 22050 frames per second is 17640 frames from 0
// to 1.
constexpr float kFade = 1.0f / 17640.0f;
// Gain of each side for a centred sound, about 0.7071. The squares of both sides add up to 1,
// which is what equal power means.
const float kCentre = std::cos(std::numbers::pi_v<float> / 4.0f);

// An engine with a stream that no device pulls, so play() is live and the
// test itself calls mix() and the callback.
struct Mixer {
    AudioEngine engine;

    Mixer() {
        // Both ends of the stream share one format, so SDL converts nothing and the bytes put in
        // can be counted and read back unchanged.
        const SDL_AudioSpec spec{SDL_AUDIO_F32, 2, kSampleRate};
        engine.stream = SDL_CreateAudioStream(&spec, &spec);
        EXPECT_NE(engine.stream, nullptr) << SDL_GetError();
        // Unit gains replace the defaults of 0.5 and 0.6, so expected values need no extra factor
        // unless a test sets one.
        engine.musicGain = 1.0f;
        engine.effectsGain = 1.0f;
    }

    // Returns interleaved stereo: frame f is at out[2 * f] (left) and out[2 * f + 1] (right). Each
    // call moves voices, loops and fades forward, so the frame counts of successive calls add up
    // within a test.
    std::vector<float> mix(std::size_t frames) {
        std::vector<float> out(frames * 2, 0.0f);
        engine.mix(out.data(), frames);
        return out;
    }
};

// A level signal turns each output sample into a plain product of gains, so pans and fades can be
// read straight from the mix.
SampleBuffer constant(std::size_t length, float value) {
    return makeSampleBuffer(std::vector<float>(length, value));
}

// A square-wave piece of `steps` half-second steps: steps * 11025 + 1 samples.
MusicDef piece(const std::string& id, int steps, float frequency) {
    MusicDef def;
    def.id = id;
    // 60 beats a minute with two steps to the beat gives half-second steps, 11025 samples each at
    // 22050 Hz.
    def.tempo = 60.0f;
    def.pasos = 2;
    MusicChannel channel;
    channel.name = "c";
    def.channels = {channel};
    MusicPattern pattern;
    pattern.name = "A";
    pattern.steps = steps;
    // One note held over all the steps, so the pattern has no gaps.
    pattern.tracks["c"] = {MusicNote{frequency, steps}};
    def.patterns["A"] = pattern;
    def.orden = {"A"};
    return def;
}

// Fields not set here keep the defaults of SoundDef; expected samples come from renderSound() on
// the same definition, so those defaults need not be known.
SoundDef effect(const std::string& id, float frequency, float seconds) {
    SoundDef def;
    def.id = id;
    def.frecuencia = frequency;
    def.duracion = seconds;
    return def;
}

// ---------------------------------------------------------------------------
// Effects

TEST(AudioEngine, StartsSilentWithTheDefaultGains) {
    AudioEngine engine;
    EXPECT_EQ(engine.stream, nullptr);
    EXPECT_FLOAT_EQ(engine.musicGain, 0.5f);
    EXPECT_FLOAT_EQ(engine.effectsGain, 0.6f);
    EXPECT_TRUE(engine.sounds.empty());
    EXPECT_TRUE(engine.musics.empty());
    EXPECT_TRUE(engine.voices.empty());
    EXPECT_TRUE(engine.current.name.empty());
    EXPECT_FALSE(engine.current.samples);
}

TEST(AudioEngine, PlayPansWithEqualPower) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Pan -1..1 maps to an angle of 0..pi/2, with the cosine for the left and the sine for the
    // right. Pan 0.5 gives (0.5 + 1) * pi/4 = 3pi/8.
    const float c3 = std::cos(3.0f * std::numbers::pi_v<float> / 8.0f);
    const float s3 = std::sin(3.0f * std::numbers::pi_v<float> / 8.0f);
    // Pans beyond -1 and 1, infinity included, end at the nearest side: -5 gives the same gains as
    // -1.
    const struct {
        float volume, pan, left, right;
    } cases[] = {
        {0.8f, -1.0f, 0.8f, 0.0f},
        {0.8f, -5.0f, 0.8f, 0.0f},
        {0.8f, 0.0f, 0.8f * kCentre, 0.8f * kCentre},
        {0.8f, 1.0f, 0.0f, 0.8f},
        {0.8f, 7.0f, 0.0f, 0.8f},
        {1.0f, 0.5f, c3, s3},
        {1.0f, -inf, 1.0f, 0.0f},
        {1.0f, nan, kCentre, kCentre},                // a broken position plays centred
        {2.0f, 0.0f, 2.0f * kCentre, 2.0f * kCentre}, // the volume itself is not clamped
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // A new engine for each case, so voices[0] is the voice just played.
        Mixer m;
        m.engine.sounds["s"] = constant(4, 0.5f);
        m.engine.play("s", c.volume, c.pan);
        ASSERT_EQ(m.engine.voices.size(), 1u) << c.pan;
        const AudioEngine::Voice& voice = m.engine.voices[0];
        EXPECT_NEAR(voice.gainLeft, c.left, 1e-6f) << c.volume << " " << c.pan;
        EXPECT_NEAR(voice.gainRight, c.right, 1e-6f) << c.volume << " " << c.pan;
        EXPECT_EQ(voice.position, 0u);
        // Compares pointers: the voice shares the buffer of the map and does not copy the samples.
        EXPECT_EQ(voice.samples, m.engine.sounds["s"]);
    }
}

// The effects are levelled against the music as heard beside a centred
// effect at the default settings: the mix must be the one the measure assumes.
TEST(AudioEngine, TheDefaultMixIsTheOneTheEffectsAreLevelledFor) {
    const Settings defaults;
    Mixer m;
    // This must follow the constructor of Mixer, whose unit gains it replaces with those of the
    // default settings.
    m.engine.setVolumes(defaults.volumen_general, defaults.volumen_musica, defaults.volumen_efectos);
    m.engine.sounds["s"] = constant(4, 0.5f);
    m.engine.play("s", 1.0f, 0.0f);
    ASSERT_EQ(m.engine.voices.size(), 1u);
    // What reaches one channel from a centred effect at volume 1. The music is not panned, so only
    // the effect carries the factor of about 0.7071, some 3 dB.
    const double effectGain = m.engine.effectsGain * m.engine.voices[0].gainLeft;
    // The ratio in decibels contains that panning loss, so it is taken into account on the
    // expected side as well.
    EXPECT_NEAR(20.0 * std::log10(m.engine.musicGain / effectGain),
                test::musicUnderEffectsDb() - test::centredPanDb(), 1e-4);
}

TEST(AudioEngine, PlayIgnoresWhatCannotBeHeard) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    {
        Mixer m;
        m.engine.sounds["s"] = constant(4, 0.5f);
        // Neither name is in the map, and an unknown name must not leave a voice without a buffer.
        m.engine.play("otro", 1.0f, 0.0f);
        m.engine.play("", 1.0f, 0.0f);
        // A volume that is not finite drops the call, unlike a NaN pan, which plays centred. One
        // NaN gain would turn the whole sum into NaN.
        m.engine.play("s", nan, 0.0f);
        m.engine.play("s", inf, 0.0f);
        m.engine.play("s", -inf, 0.0f);
        EXPECT_TRUE(m.engine.voices.empty());
    }
    // The sound exists here, so the missing stream alone makes play() do nothing.
    AudioEngine noStream;
    noStream.sounds["s"] = constant(4, 0.5f);
    noStream.play("s", 1.0f, 0.0f);
    EXPECT_TRUE(noStream.voices.empty());
}

TEST(AudioEngine, A25thVoiceDropsTheOldest) {
    Mixer m;
    // Each name gets its own buffer, so comparing pointers shows which voice was dropped. 100
    // samples are enough that no voice ends in the 10 frames mixed below.
    for (int i = 0; i < 25; ++i) m.engine.sounds["s" + std::to_string(i)] = constant(100, 0.01f);
    for (int i = 0; i < 24; ++i) m.engine.play("s" + std::to_string(i), 1.0f, 0.0f);
    ASSERT_EQ(m.engine.voices.size(), 24u);
    m.mix(10); // the survivors keep their place in their buffers
    m.engine.play("s24", 1.0f, 0.0f);
    ASSERT_EQ(m.engine.voices.size(), 24u);
    // s0 was the oldest and made room; s1 moved to the front with its 10 frames already played,
    // and the new voice went to the back.
    EXPECT_EQ(m.engine.voices.front().samples, m.engine.sounds["s1"]);
    EXPECT_EQ(m.engine.voices.front().position, 10u);
    EXPECT_EQ(m.engine.voices.back().samples, m.engine.sounds["s24"]);
    EXPECT_EQ(m.engine.voices.back().position, 0u);
    // Playing a name that already sounds adds another voice instead of restarting the first, so
    // the limit has to hold here too.
    for (int i = 0; i < 30; ++i) m.engine.play("s0", 1.0f, 0.0f);
    EXPECT_EQ(m.engine.voices.size(), 24u);
}

TEST(AudioEngine, VoicesAddTheirSamplesAndEndPartwayThroughABlock) {
    Mixer m;
    // Not 1, so the test also shows that the effects' gain is applied to each voice.
    m.engine.effectsGain = 0.5f;
    m.engine.sounds["corto"] = makeSampleBuffer({0.2f, 0.4f, 0.6f});
    m.engine.sounds["largo"] = constant(6, 0.1f);
    m.engine.play("largo", 1.0f, -1.0f); // all left
    m.engine.play("corto", 1.0f, 1.0f);  // all right
    m.engine.play("largo", 2.0f, 0.0f);

    const std::vector<float> first = m.mix(4);
    // The third voice adds volume * pan * sample * gain to each side: 2 * 0.7071 * 0.1 * 0.5,
    // about 0.0707.
    const float centre = 2.0f * kCentre * 0.1f * 0.5f;
    const float left[] = {0.05f + centre, 0.05f + centre, 0.05f + centre, 0.05f + centre};
    // The short voice gives 0.2, 0.4 and 0.6 times 0.5, then nothing in the fourth frame, while
    // the centred voice goes on.
    const float right[] = {0.1f + centre, 0.2f + centre, 0.3f + centre, centre};
    for (int f = 0; f < 4; ++f) {
        EXPECT_NEAR(first[2 * f], std::tanh(left[f]), 1e-6f) << f;
        EXPECT_NEAR(first[2 * f + 1], std::tanh(right[f]), 1e-6f) << f;
    }
    // The short voice is gone and the others kept their order.
    ASSERT_EQ(m.engine.voices.size(), 2u);
    // Gain 1 on the left marks the voice played first, so removing the one between them did not
    // swap the other two.
    EXPECT_FLOAT_EQ(m.engine.voices[0].gainLeft, 1.0f);
    EXPECT_EQ(m.engine.voices[0].position, 4u);
    EXPECT_EQ(m.engine.voices[1].position, 4u);

    // Six samples less the four already heard leaves two: frames 0 and 1 still sound, and frames 2
    // and 3 are exactly zero.
    const std::vector<float> second = m.mix(4);
    EXPECT_NEAR(second[0], std::tanh(0.05f + centre), 1e-6f);
    EXPECT_NEAR(second[3], std::tanh(centre), 1e-6f);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(second[i], 0.0f) << i;
    EXPECT_TRUE(m.engine.voices.empty());
    for (float s : m.mix(3)) EXPECT_EQ(s, 0.0f);
}

TEST(AudioEngine, TheSumIsSoftClipped) {
    Mixer m;
    // Sums far above 1 on purpose: three voices at full level give 3 on the left, and one at
    // volume 5 gives 5 on the right.
    m.engine.sounds["uno"] = constant(2, 1.0f);
    m.engine.play("uno", 1.0f, -1.0f);
    m.engine.play("uno", 1.0f, -1.0f);
    m.engine.play("uno", 1.0f, -1.0f);
    m.engine.play("uno", 5.0f, 1.0f);
    const std::vector<float> out = m.mix(2);
    EXPECT_FLOAT_EQ(out[0], std::tanh(3.0f));
    EXPECT_FLOAT_EQ(out[1], std::tanh(5.0f));
    // tanh(5) is about 0.99991, which a float still holds as less than 1, so the strict comparison
    // is valid for these sums.
    for (float s : out) EXPECT_LT(std::fabs(s), 1.0f);
}

TEST(AudioEngine, SetVolumesSquaresTheSettings) {
    // Each gain is (general / 10)^2 * (own / 10)^2. With 8, 6, 8 the music gets 0.64 * 0.36 =
    // 0.2304 and the effects get 0.64 * 0.64 = 0.4096.
    const struct {
        int general, musica, efectos;
        float music, effects;
    } cases[] = {
        {8, 6, 8, 0.64f * 0.36f, 0.64f * 0.64f},
        {10, 10, 10, 1.0f, 1.0f},
        {0, 10, 10, 0.0f, 0.0f},
        {10, 0, 5, 0.0f, 0.25f},
        {5, 5, 10, 0.0625f, 0.25f},
        {20, -3, 11, 0.0f, 1.0f}, // outside the settings' range: clamped to 0..10
    };
    for (const auto& c : cases) {
        // No stream is needed: setVolumes() only has to update the two gains.
        AudioEngine engine;
        engine.setVolumes(c.general, c.musica, c.efectos);
        EXPECT_FLOAT_EQ(engine.musicGain, c.music) << c.general << " " << c.musica << " " << c.efectos;
        EXPECT_FLOAT_EQ(engine.effectsGain, c.effects) << c.general << " " << c.musica << " " << c.efectos;
    }
}

TEST(AudioEngine, GeneralVolumeZeroSilencesEverything) {
    Mixer m;
    m.engine.sounds["s"] = constant(100, 0.9f);
    m.engine.musics["m"] = constant(100, 0.9f);
    m.engine.music("m");
    // Sets the gain by hand to skip the 17640 frames of fade-in; several tests below do the same.
    m.engine.current.gain = 1.0f;
    m.engine.play("s", 1.0f, 0.3f);
    // Called after play() and music(), so the silence shows that the gains act at mixing time,
    // also on what is already sounding.
    m.engine.setVolumes(0, 10, 10);
    for (float s : m.mix(50)) EXPECT_EQ(s, 0.0f);
    m.engine.setVolumes(10, 10, 10);
    // Muted frames still count as played: 50 of the voice's 100 samples remain, so raising the
    // volume brings back both the voice and the music.
    EXPECT_GT(m.mix(1)[0], 0.5f);
}

// ---------------------------------------------------------------------------
// Music

TEST(AudioEngine, MusicLoopsAtFullGain) {
    Mixer m;
    m.engine.musicGain = 0.5f;
    // Three different samples, so a wrong wrap would show as a wrong value and not only as a wrong
    // position.
    m.engine.musics["m"] = makeSampleBuffer({0.1f, 0.2f, 0.3f});
    m.engine.music("m");
    m.engine.current.gain = 1.0f;
    const std::vector<float> out = m.mix(7);
    for (int f = 0; f < 7; ++f) {
        // Frame 5, for example, plays sample 5 % 3 = 2: tanh(0.5 * 0.3). The music reaches both
        // sides without a panning factor.
        const float expected = std::tanh(0.5f * (0.1f + 0.1f * static_cast<float>(f % 3)));
        EXPECT_FLOAT_EQ(out[2 * f], expected) << f;
        EXPECT_FLOAT_EQ(out[2 * f + 1], expected) << f;
    }
    // Seven frames over three samples: two full rounds and one sample more.
    EXPECT_EQ(m.engine.current.position, 1u);
}

TEST(AudioEngine, MusicFadesInOverEightTenthsOfASecond) {
    Mixer m;
    m.engine.musics["m"] = constant(1000, 1.0f);
    m.engine.music("m");
    EXPECT_EQ(m.engine.current.name, "m");
    EXPECT_FLOAT_EQ(m.engine.current.gain, 0.0f);
    EXPECT_FLOAT_EQ(m.engine.current.target, 1.0f);
    const std::vector<float> first = m.mix(2);
    // The gain rises before it scales the sample, so the first frame already sounds at one step
    // and not at 0.
    EXPECT_FLOAT_EQ(first[0], std::tanh(kFade));
    EXPECT_FLOAT_EQ(first[2], std::tanh(2.0f * kFade));
    // 17002 frames in all, which gives a gain of about 0.964: still short of the target.
    m.mix(17000);
    EXPECT_LT(m.engine.current.gain, 1.0f);
    EXPECT_GT(m.engine.current.gain, 0.95f);
    // 17702 frames are more than the fade needs, so the gain has to stop at the target of 1 and
    // not run past it.
    m.mix(700);
    EXPECT_FLOAT_EQ(m.engine.current.gain, 1.0f);
    // The position advances throughout the fade: 17702 % 1000 = 702.
    EXPECT_EQ(m.engine.current.position, (2u + 17000u + 700u) % 1000u);
}

TEST(AudioEngine, MusicIgnoresTheNameAlreadyAskedFor) {
    Mixer m;
    m.engine.musics["m"] = constant(10, 0.5f);
    m.engine.music(""); // nothing asked yet: no change at all
    EXPECT_TRUE(m.engine.previous.name.empty());
    EXPECT_FLOAT_EQ(m.engine.previous.target, 0.0f);

    m.engine.music("m");
    m.mix(5);
    // A repeated request must neither restart the piece nor begin its fade again, so position and
    // gain stay at five frames.
    m.engine.music("m");
    EXPECT_EQ(m.engine.current.position, 5u);
    EXPECT_FLOAT_EQ(m.engine.current.gain, 5.0f * kFade);
    EXPECT_TRUE(m.engine.previous.name.empty());

    // A name that found nothing is still the current name.
    m.engine.music("nada");
    // A marker: a real switch would overwrite the previous slot, so finding the name intact proves
    // that the second call returned early.
    m.engine.previous.name = "marcado";
    m.engine.music("nada");
    EXPECT_EQ(m.engine.previous.name, "marcado");
    EXPECT_FALSE(m.engine.current.samples);
}

TEST(AudioEngine, SwitchingCrossfadesAndCutsAnOlderFade) {
    Mixer m;
    m.engine.musics["x"] = constant(50, 0.1f);
    m.engine.musics["a"] = constant(50, 0.2f);
    m.engine.musics["b"] = constant(50, 0.3f);
    m.engine.music("x");
    m.mix(100);
    m.engine.music("a");
    m.mix(30); // x fading out, a fading in
    EXPECT_EQ(m.engine.previous.name, "x");
    // 100 steps up and 30 down leave 70. The fade-out starts from the gain reached, not from 1, so
    // there is no jump in level.
    EXPECT_NEAR(m.engine.previous.gain, 70.0f * kFade, 1e-6f);

    // There are only two slots: a moves to the previous one, still at 30 steps of gain, and
    // replaces x there.
    m.engine.music("b"); // before a's fade-in ends
    EXPECT_EQ(m.engine.previous.name, "a") << "x is cut at once";
    EXPECT_EQ(m.engine.previous.samples, m.engine.musics["a"]);
    EXPECT_NEAR(m.engine.previous.gain, 30.0f * kFade, 1e-6f);
    EXPECT_FLOAT_EQ(m.engine.previous.target, 0.0f);
    EXPECT_EQ(m.engine.previous.position, 30u);
    EXPECT_EQ(m.engine.current.name, "b");
    EXPECT_FLOAT_EQ(m.engine.current.gain, 0.0f);
    EXPECT_EQ(m.engine.current.position, 0u);

    const std::vector<float> out = m.mix(1);
    // After one frame b has risen to one step and a has fallen from 30 steps to 29; both are
    // summed before the tanh.
    EXPECT_FLOAT_EQ(out[0], std::tanh(kFade * 0.3f + 29.0f * kFade * 0.2f));

    // Once faded out, the old piece lets go of its buffer but keeps its name.
    m.mix(28);
    // 29 of a's 30 steps are gone, so it is still just audible and must keep its buffer.
    EXPECT_TRUE(m.engine.previous.samples);
    m.mix(3);
    EXPECT_FALSE(m.engine.previous.samples);
    EXPECT_EQ(m.engine.previous.name, "a");
    // 1 + 28 + 3 = 32 frames since b was asked for; the end of a's fade does not disturb b's.
    EXPECT_NEAR(m.engine.current.gain, 32.0f * kFade, 1e-6f);
}

TEST(AudioEngine, UnknownOrEmptyMusicIsSilentAfterTheFadeOut) {
    Mixer m;
    m.engine.musics["m"] = constant(20, 0.5f);
    // A buffer with no samples is not the same as no buffer: the slot holds it, but a position
    // modulo its length would divide by zero.
    m.engine.musics["vacia"] = makeSampleBuffer({});
    m.engine.music("m");
    m.engine.current.gain = 1.0f;
    m.engine.music("nada");
    EXPECT_EQ(m.engine.current.name, "nada");
    EXPECT_FALSE(m.engine.current.samples);
    EXPECT_FLOAT_EQ(m.engine.current.target, 0.0f);
    // The old piece goes on sounding from the previous slot. Its gain falls before the sample is
    // scaled, so the first frame is already one step below 1.
    EXPECT_FLOAT_EQ(m.mix(1)[0], std::tanh(0.5f * (1.0f - kFade)));

    m.engine.music("vacia");
    // More than the 17640 frames of a full fade, so whatever was fading out has ended.
    m.mix(20000);
    EXPECT_FALSE(m.engine.previous.samples);
    ASSERT_TRUE(m.engine.current.samples);
    EXPECT_EQ(m.engine.current.position, 0u) << "an empty piece does not loop";
    EXPECT_FLOAT_EQ(m.engine.current.gain, 0.0f);
    for (float s : m.mix(10)) EXPECT_EQ(s, 0.0f);

    m.engine.music(""); // the empty name fades out too
    EXPECT_TRUE(m.engine.current.name.empty());
    EXPECT_EQ(m.engine.previous.name, "vacia");
}

// ---------------------------------------------------------------------------
// Content

TEST(AudioEngine, SetContentRendersEverySoundAndPiece) {
    AudioEngine engine;
    SoundMap sounds{{"a", effect("a", 440.0f, 0.05f)}, {"b", effect("b", 220.0f, 0.02f)}};
    // b needs the definition of a to be rendered, which is why renderSound() takes the whole map
    // and an id.
    sounds["b"].mezcla = "a";
    MusicMap music{{"m", piece("m", 1, 330.0f)}};
    engine.setContent(sounds, music);
    // Waits for pieces still being rendered; the map must not be compared before this.
    engine.finishMusic();
    ASSERT_EQ(engine.sounds.size(), 2u);
    ASSERT_EQ(engine.musics.size(), 1u);
    // Compares the samples, not the pointers, with a rendering made here from the same
    // definitions.
    EXPECT_EQ(*engine.sounds["a"], renderSound(sounds, "a"));
    EXPECT_EQ(*engine.sounds["b"], renderSound(sounds, "b")) << "with the sound it mixes in";
    EXPECT_EQ(*engine.musics["m"], renderMusic(music["m"]));
    EXPECT_EQ(engine.musics["m"]->size(), 11026u);

    // New content replaces the old whole.
    GameContent content;
    content.sounds = {{"c", effect("c", 500.0f, 0.01f)}};
    engine.setContent(content);
    ASSERT_EQ(engine.sounds.size(), 1u);
    // No finishSounds() first: without a list of first effects, the sounds are ready when
    // setContent() returns.
    EXPECT_EQ(*engine.sounds["c"], renderSound(content.sounds, "c"));
    EXPECT_TRUE(engine.musics.empty());
    content.music = {{"m", piece("m", 2, 110.0f)}};
    engine.setContent(content);
    engine.finishMusic();
    ASSERT_EQ(engine.musics.size(), 1u);
    EXPECT_EQ(*engine.musics["m"], renderMusic(content.music["m"]));
}

TEST(AudioEngine, VoicesAndTheFadingMusicKeepTheirBuffersAcrossAContentSwap) {
    Mixer m;
    const SoundMap first{{"s", effect("s", 440.0f, 0.1f)}};
    const MusicMap firstMusic{{"a", piece("a", 2, 220.0f)}, {"b", piece("b", 2, 330.0f)}};
    m.engine.setContent(first, firstMusic);
    m.engine.finishMusic();
    m.engine.play("s", 1.0f, 0.0f);
    m.engine.music("a");
    m.mix(500);
    m.engine.music("b");
    // Piece a is now at 400 steps of gain in the previous slot, and the 0.1 s effect is still
    // sounding after 600 frames.
    m.mix(100);
    // Weak pointers watch the buffers without keeping them alive, so expired() tells when the
    // engine has let go of the last reference.
    const std::weak_ptr<const std::vector<float>> voiceBuffer = m.engine.voices.at(0).samples;
    const std::weak_ptr<const std::vector<float>> fadingBuffer = m.engine.previous.samples;
    // A copy of the samples, because the buffer itself is freed before the test is done comparing.
    const std::vector<float> oldVoice = *m.engine.voices[0].samples;

    // Same names, other sounds. The maps drop the old buffers here, which leaves the voice and the
    // fading slot as their owners.
    m.engine.setContent(SoundMap{{"s", effect("s", 880.0f, 0.01f)}},
                        MusicMap{{"a", piece("a", 1, 110.0f)}, {"b", piece("b", 1, 440.0f)}});
    m.engine.finishMusic();
    ASSERT_FALSE(voiceBuffer.expired());
    ASSERT_FALSE(fadingBuffer.expired());
    EXPECT_NE(m.engine.voices[0].samples, m.engine.sounds["s"]);
    EXPECT_NE(m.engine.previous.samples, m.engine.musics["a"]);

    // Play the old voice to its end: the samples heard are the old ones.
    const std::size_t left = oldVoice.size() - m.engine.voices[0].position;
    // Mutes the music so that the output holds the voice alone.
    m.engine.musicGain = 0.0f;
    const std::size_t start = m.engine.voices[0].position;
    const std::vector<float> out = m.mix(left);
    for (std::size_t f = 0; f < left; f += 97)
        EXPECT_FLOAT_EQ(out[2 * f], std::tanh(kCentre * oldVoice[start + f])) << f;
    EXPECT_TRUE(m.engine.voices.empty());
    EXPECT_TRUE(voiceBuffer.expired()) << "freed by the mix once the voice ended";

    m.mix(20000);
    EXPECT_TRUE(fadingBuffer.expired());
}

TEST(AudioEngine, SetContentMovesThePlayingMusicToItsNewRendering) {
    Mixer m;
    m.engine.setContent({}, MusicMap{{"m", piece("m", 2, 220.0f)}, {"otra", piece("otra", 2, 110.0f)}});
    m.engine.finishMusic();
    m.engine.music("m");
    // Within the 22051 samples of the two-step piece, so the position is 15000 without any loop.
    m.mix(15000);
    const float gain = m.engine.current.gain;

    // A shorter rendering: the same place modulo the new length, no new fade.
    m.engine.setContent({}, MusicMap{{"m", piece("m", 1, 330.0f)}, {"otra", piece("otra", 2, 110.0f)}});
    EXPECT_EQ(m.engine.current.samples, m.engine.musics["m"]);
    // 15000 % 11026 = 3974. Without the modulo the position would lie beyond the end of the
    // shorter buffer.
    EXPECT_EQ(m.engine.current.position, 15000u % 11026u);
    EXPECT_FLOAT_EQ(m.engine.current.gain, gain);

    // Content without the piece leaves the slot on its old buffer.
    const SampleBuffer kept = m.engine.current.samples;
    m.engine.setContent({}, MusicMap{{"otra", piece("otra", 2, 110.0f)}});
    EXPECT_EQ(m.engine.current.samples, kept);
    EXPECT_EQ(m.engine.current.position, 15000u % 11026u);
    m.engine.setContent(SoundMap{}, MusicMap{});
    EXPECT_EQ(m.engine.current.samples, kept);

    // A rendering without samples (a piece over the length limit) restarts at 0 and adds nothing.
    const MusicDef tooLong = piece("m", 2000, 220.0f);
    ASSERT_TRUE(renderMusic(tooLong).empty());
    m.engine.setContent({}, MusicMap{{"m", tooLong}});
    ASSERT_TRUE(m.engine.current.samples);
    EXPECT_TRUE(m.engine.current.samples->empty());
    EXPECT_EQ(m.engine.current.position, 0u);
    // Empties the other slot, so the silence below is that of the current one.
    m.engine.previous = {};
    for (float s : m.mix(10)) EXPECT_EQ(s, 0.0f);
}

TEST(AudioEngine, MusicAskedForBeforeItExistedStartsWithTheContent) {
    Mixer m;
    // The slot remembers the name without a buffer, and setContent() fills it by that name.
    m.engine.music("m"); // before any content, as App does at start-up
    EXPECT_FALSE(m.engine.current.samples);
    m.engine.setContent({}, MusicMap{{"m", piece("m", 1, 220.0f)}});
    EXPECT_EQ(m.engine.current.samples, m.engine.musics["m"]);
    EXPECT_FLOAT_EQ(m.engine.current.target, 1.0f);
    m.mix(100);
    // The fade counts from the moment the content arrives, so the piece does not start at full
    // level.
    EXPECT_NEAR(m.engine.current.gain, 100.0f * kFade, 1e-6f);
}

TEST(AudioEngine, OnlyThePlayingAndTheFirstPieceAreReadyWhenSetContentReturns) {
    Mixer m;
    // Asked for first, so that setContent() finds it as the current name and has it ready on
    // return.
    m.engine.music("sonando");
    // The last two last 20 s against 1 s for the others, which gives the workers more to do.
    const MusicMap music{{"sonando", piece("sonando", 2, 220.0f)},
                         {"titulo", piece("titulo", 2, 330.0f)},
                         {"luego", piece("luego", 40, 110.0f)},
                         {"tarde", piece("tarde", 40, 440.0f)}};
    // The third argument names the piece that must be ready on return even though it is not
    // playing.
    m.engine.setContent({}, music, "titulo");
    ASSERT_TRUE(m.engine.musics.at("titulo"));
    EXPECT_EQ(*m.engine.musics.at("titulo"), renderMusic(music.at("titulo")));
    EXPECT_EQ(m.engine.current.samples, m.engine.musics.at("sonando"));

    // Asked for while it may still be rendering: it starts once it is in.
    m.engine.music("tarde");
    m.engine.finishMusic();
    ASSERT_TRUE(m.engine.musics.at("tarde"));
    EXPECT_EQ(*m.engine.musics.at("tarde"), renderMusic(music.at("tarde")));
    EXPECT_EQ(*m.engine.musics.at("luego"), renderMusic(music.at("luego")));
    EXPECT_EQ(m.engine.current.samples, m.engine.musics.at("tarde"));
    EXPECT_FLOAT_EQ(m.engine.current.target, 1.0f);
}

TEST(AudioEngine, OnlyTheFirstEffectsAreReadyAtOnceAndTheOthersFollow) {
    AudioEngine engine;
    SoundMap sounds{{"menu", effect("menu", 440.0f, 0.05f)},
                    {"salto", effect("salto", 220.0f, 0.2f)},
                    {"golpe", effect("golpe", 110.0f, 0.3f)}};
    // golpe mixes in salto, and neither is in the first list, so the mixing is also covered for
    // effects rendered later.
    sounds["golpe"].mezcla = "salto";
    const std::vector<std::string> first{"menu"};
    // The last argument points to the ids that must be ready on return; finishSounds() waits for
    // the others.
    engine.setContent(sounds, {}, "", &first);
    ASSERT_TRUE(engine.sounds.at("menu"));
    EXPECT_EQ(*engine.sounds.at("menu"), renderSound(sounds, "menu"));
    engine.finishSounds();
    EXPECT_FALSE(engine.soundsPending);
    for (const char* id : {"menu", "salto", "golpe"}) {
        ASSERT_TRUE(engine.sounds.at(id)) << id;
        EXPECT_EQ(*engine.sounds.at(id), renderSound(sounds, id)) << id;
    }

    // A reload keeps the old renderings until the new ones are in; an
    // abandoned rendering leaves nobody waiting.
    SoundMap louder = sounds;
    louder["salto"].volumen = 0.9f;
    engine.setContent(louder, {}, "", &first);
    EXPECT_TRUE(engine.sounds.at("salto"));
    engine.shutdown();
    EXPECT_FALSE(engine.soundsPending);
    // Returning at all is the check: a wait on work that was given up would hang the test.
    engine.finishSounds();
}

TEST(AudioEngine, ALongFirstPieceStartsFromItsOpeningAndMovesToTheWholePiece) {
    MusicDef longPiece = piece("titulo", 2, 220.0f); // a second per pattern
    // Twenty patterns of one second each, long enough for the engine to begin with an opening.
    longPiece.orden.assign(20, "A");
    const MusicDef opening = musicOpening(longPiece);
    ASSERT_EQ(opening.orden.size(), 6u);
    EXPECT_TRUE(musicOpening(piece("corta", 2, 220.0f)).orden.empty()) << "a short piece is rendered whole";
    const std::vector<float> whole = renderMusic(longPiece);

    Mixer m;
    m.engine.music("titulo");
    m.engine.setContent({}, MusicMap{{"titulo", longPiece}}, "titulo");
    ASSERT_TRUE(m.engine.current.samples);
    const std::vector<float>& start = *m.engine.current.samples;
    // Six patterns of 22050 samples and the closing one: 132301.
    ASSERT_EQ(start.size(), 6u * 22050u + 1u);
    // The opening is the piece's own beginning (its last sample ends the cut).
    for (std::size_t i = 0; i + 1 < start.size(); ++i) ASSERT_EQ(start[i], whole[i]) << i;
    // Far inside the opening, so it does not loop and the position means the same place in the
    // whole piece.
    m.mix(30000);
    m.engine.finishMusic();
    EXPECT_EQ(*m.engine.current.samples, whole);
    EXPECT_EQ(m.engine.current.position, 30000u) << "the same place, not a restart";

    // With a rendering in place a reload renders the piece whole at once.
    longPiece.channels[0].volumen = 0.5f;
    m.engine.setContent({}, MusicMap{{"titulo", longPiece}}, "titulo");
    // Read without finishMusic(), as the whole piece has to be in place already.
    EXPECT_EQ(*m.engine.current.samples, renderMusic(longPiece));
}

TEST(AudioEngine, AReloadWhileRenderingKeepsOnlyTheNewContent) {
    Mixer m;
    MusicMap first;
    // Six pieces of 20 s, so that rendering can still be under way when the second content
    // arrives.
    for (int i = 0; i < 6; ++i) first["p" + std::to_string(i)] = piece("p" + std::to_string(i), 40, 220.0f);
    m.engine.setContent({}, first);
    // p3 is in both contents under different definitions, so a late result of the first would be
    // caught by its samples.
    m.engine.music("p3");
    const MusicMap second{{"p3", piece("p3", 3, 330.0f)}, {"nueva", piece("nueva", 3, 110.0f)}};
    m.engine.setContent({}, second);
    // The audio thread mixes while the workers hand in.
    std::thread mixer([&m] {
        for (int i = 0; i < 50; ++i) m.mix(256);
    });
    m.engine.finishMusic();
    mixer.join();
    ASSERT_EQ(m.engine.musics.size(), 2u) << "nothing of the first content comes back late";
    EXPECT_EQ(*m.engine.musics.at("p3"), renderMusic(second.at("p3")));
    EXPECT_EQ(*m.engine.musics.at("nueva"), renderMusic(second.at("nueva")));
    EXPECT_EQ(m.engine.current.samples, m.engine.musics.at("p3"));
}

TEST(AudioEngine, ShuttingDownOrDestroyingWhileRenderingIsSafe) {
    MusicMap music;
    for (int i = 0; i < 6; ++i) music["p" + std::to_string(i)] = piece("p" + std::to_string(i), 40, 220.0f);
    {
        Mixer m;
        m.engine.setContent({}, music);
        // Has to end the workers and empty their list; the second call checks that shutting down
        // twice does no harm.
        m.engine.shutdown();
        EXPECT_TRUE(m.engine.renderers.empty());
        m.engine.shutdown();
    }
    {
        AudioEngine engine;
        engine.setContent({}, music);
    } // the destructor waits for the workers
}

// ---------------------------------------------------------------------------
// The pull callback

TEST(AudioEngine, CallbackPutsWholeFramesOnly) {
    // A frame is 8 bytes, two floats. A request for 20 bytes gives 20 / 8 = 2 whole frames, so 16
    // bytes; 7 gives none, and neither does a negative amount.
    const struct {
        int additional;
        int bytesPut;
    } cases[] = {{0, 0}, {-8, 0}, {7, 0}, {8, 8}, {20, 16}, {4096, 4096}};
    for (const auto& c : cases) {
        Mixer m;
        m.engine.sounds["s"] = constant(1000, 0.5f);
        m.engine.play("s", 1.0f, -1.0f);
        // The total differs from the additional amount in every case, so the bytes put show that
        // the additional amount decides.
        AudioEngine::callback(&m.engine, m.engine.stream, c.additional, 100000);
        EXPECT_EQ(SDL_GetAudioStreamAvailable(m.engine.stream), c.bytesPut) << c.additional;
        if (c.bytesPut == 0) {
            // A request below one frame must not consume samples, or they would be lost unheard.
            EXPECT_EQ(m.engine.voices[0].position, 0u) << c.additional;
            continue;
        }
        // scratch holds floats, two to a frame: 4096 bytes are 1024 floats and 512 frames.
        EXPECT_EQ(m.engine.scratch.size(), static_cast<std::size_t>(c.bytesPut / 4)) << c.additional;
        EXPECT_EQ(m.engine.voices[0].position, static_cast<std::uint64_t>(c.bytesPut / 8));
        std::vector<float> back(static_cast<std::size_t>(c.bytesPut / 4));
        ASSERT_EQ(SDL_GetAudioStreamData(m.engine.stream, back.data(), c.bytesPut), c.bytesPut);
        EXPECT_FLOAT_EQ(back[0], std::tanh(0.5f));
        EXPECT_FLOAT_EQ(back[1], 0.0f);
    }
}

TEST(AudioEngine, CallbackStartsEveryBlockFromSilence) {
    Mixer m;
    m.engine.scratch.assign(64, 0.75f); // left over from a larger block
    m.engine.sounds["s"] = makeSampleBuffer({0.25f});
    m.engine.play("s", 1.0f, 1.0f);
    // 16 bytes are two frames, but the sound has one sample. The second frame would repeat the old
    // 0.75 if scratch were not zeroed first.
    AudioEngine::callback(&m.engine, m.engine.stream, 16, 16);
    float back[4] = {};
    ASSERT_EQ(SDL_GetAudioStreamData(m.engine.stream, back, 16), 16);
    EXPECT_NEAR(back[0], 0.0f, 1e-7f); // cos(pi/2) in float
    EXPECT_FLOAT_EQ(back[1], std::tanh(0.25f));
    EXPECT_FLOAT_EQ(back[2], 0.0f);
    EXPECT_FLOAT_EQ(back[3], 0.0f);
}

// ---------------------------------------------------------------------------
// A real device

std::vector<std::string> gLogged;

// Has the signature SDL asks of a log output function; only the text is kept, not the category or
// priority.
void recordLog(void*, int, SDL_LogPriority, const char* message) {
    gLogged.emplace_back(message);
}

// Runs the body with SDL's log captured and SDL's audio stopped before and after.
template <typename F> void withAudioDriver(const char* driver, F&& body) {
    while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL's log output is global, so the former function and its data are saved here and put back
    // after the body.
    SDL_LogOutputFunction oldOutput = nullptr;
    void* oldData = nullptr;
    SDL_GetLogOutputFunction(&oldOutput, &oldData);
    gLogged.clear();
    SDL_SetLogOutputFunction(recordLog, nullptr);
    // Over the environment's choice, which a plain hint would not override.
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, driver, SDL_HINT_OVERRIDE);
    // The body starts the audio itself, as SDL picks the driver at that moment, after the hint is
    // set. A failed ASSERT inside it returns only from the lambda, so the clean-up below still
    // runs.
    body();
    SDL_SetLogOutputFunction(oldOutput, oldData);
    SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Polls every 5 ms for up to 5 s and returns false when the time is up. The condition takes
// whatever lock it needs, so none is held while sleeping.
template <typename F> bool waitFor(F&& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(AudioEngine, DummyDevicePullsTheMixWhileContentChanges) {
    // SDL's dummy driver consumes audio on its own thread without any sound hardware.
    withAudioDriver("dummy", [] {
        AudioEngine engine;
        ASSERT_TRUE(engine.init()) << SDL_GetError();
        ASSERT_NE(engine.stream, nullptr);
        EXPECT_TRUE(gLogged.empty());

        const SoundMap soundsA{{"s", effect("s", 440.0f, 0.05f)}};
        const SoundMap soundsB{{"s", effect("s", 660.0f, 0.03f)}};
        const MusicMap musicA{{"m", piece("m", 1, 220.0f)}};
        const MusicMap musicB{{"m", piece("m", 2, 330.0f)}};
        engine.setContent(soundsA, musicA);
        engine.music("m");
        engine.play("s", 1.0f, 0.0f);
        const bool consumed = waitFor([&] {
            // The device thread changes voices and positions, so both are read under the engine's
            // mutex.
            std::lock_guard<std::mutex> lock(engine.mutex);
            return engine.voices.empty() && engine.current.position > 0;
        });
        EXPECT_TRUE(consumed) << "the device thread never mixed the voice to its end";

        // Swaps and plays from this thread while the audio thread mixes.
        for (int i = 0; i < 40; ++i) {
            engine.setContent(i % 2 ? soundsA : soundsB, i % 2 ? musicA : musicB);
            // 30 plays a round go past the limit of 24, and k % 3 - 1 gives the pans -1, 0 and 1
            // in turn.
            for (int k = 0; k < 30; ++k) engine.play("s", 0.5f, k % 3 - 1.0f);
            // Every third round asks for silence, so fades and switches overlap with the content
            // swaps.
            engine.music(i % 3 ? "m" : "");
            engine.setVolumes(8, i % 11, 8);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        {
            std::lock_guard<std::mutex> lock(engine.mutex);
            EXPECT_LE(engine.voices.size(), 24u);
        }
        engine.shutdown();
        EXPECT_EQ(engine.stream, nullptr);
        engine.shutdown();
        // Stopped for good: nothing mixes any more.
        engine.music("m");
        // Read without the mutex: after shutdown() no device thread is left to change it.
        const std::uint64_t position = engine.current.position;
        const std::size_t voices = engine.voices.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(engine.current.position, position);
        engine.play("s", 1.0f, 0.0f);
        EXPECT_EQ(engine.voices.size(), voices) << "no stream, no new voice";
    });
}

TEST(AudioEngine, InitWithoutAudioLogsAndStaysSilent) {
    // SDL has no driver of this name, so opening the audio fails on any machine.
    withAudioDriver("ninguno", [] {
        AudioEngine engine;
        EXPECT_FALSE(engine.init());
        EXPECT_EQ(engine.stream, nullptr);
        ASSERT_EQ(gLogged.size(), 1u);
        // rfind() with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(gLogged[0].rfind("Sin audio: ", 0), 0u) << gLogged[0];
        EXPECT_GT(gLogged[0].size(), std::string("Sin audio: ").size()) << "SDL's reason follows";

        // Silent, but the state still follows the calls.
        engine.sounds["s"] = constant(10, 1.0f);
        engine.play("s", 1.0f, 0.0f);
        EXPECT_TRUE(engine.voices.empty());
        engine.setVolumes(10, 10, 10);
        EXPECT_FLOAT_EQ(engine.musicGain, 1.0f);
        // No piece of this name exists and there is no stream, yet the request is remembered.
        engine.music("m");
        EXPECT_EQ(engine.current.name, "m");
        engine.shutdown();
    });
}

} // namespace
} // namespace velmor
