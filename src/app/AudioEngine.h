#pragma once
// Sound output. Scenes talk to an abstract SoundSink; the AudioEngine is the
// real one: it holds every effect and music piece already rendered and mixes
// the playing ones into one SDL audio stream, pulled by SDL's audio thread.
#include "sound/Music.h"
#include "sound/Synth.h"

#include <SDL3/SDL.h>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace velmor {

struct GameContent;

// Where the scenes send sound. The self test records the calls instead, so
// nothing outside App may depend on the AudioEngine itself.
struct SoundSink {
    virtual ~SoundSink() = default;
    // One shot of the named effect; pan -1 is full left, +1 full right.
    virtual void play(std::string_view name, float volume, float pan) = 0;
    // Switches the background music with a crossfade; "" fades it out.
    virtual void music(std::string_view name) = 0;
};

// Mono float samples at kSampleRate, shared and never changed once made. The
// maps, the voices and the music slots each hold a reference, so replacing
// the content never frees a buffer that is still being played.
using SampleBuffer = std::shared_ptr<const std::vector<float>>;
using SampleMap = std::map<std::string, SampleBuffer, std::less<>>;

// Most effects heard at once; a burst drops the oldest instead of growing.
inline constexpr std::size_t kMaxVoices = 24;
// A full music fade, in output frames (0.8 s).
inline constexpr float kMusicFadeFrames = 17640.0f;
inline constexpr int kMaxVolumeSetting = 10;
// Gains before the settings are first applied.
inline constexpr float kDefaultMusicGain = 0.5f;
inline constexpr float kDefaultEffectsGain = 0.6f;
// One output frame: a left and a right 32-bit float.
inline constexpr int kOutputChannels = 2;
inline constexpr int kBytesPerFrame = kOutputChannels * static_cast<int>(sizeof(float));

struct AudioEngine : SoundSink {
    // One sound effect being played.
    struct Voice {
        SampleBuffer samples;
        std::uint64_t position = 0; // next sample
        float gainLeft = 0.0f;
        float gainRight = 0.0f;
    };

    // A music piece playing, fading in or fading out.
    struct MusicSlot {
        std::string name;     // the id last asked for in this slot
        SampleBuffer samples; // null when no piece of that name was found
        std::uint64_t position = 0;
        float gain = 0.0f;   // present loudness, 0 to 1
        float target = 0.0f; // 1 while fading in or playing, 0 while fading out
    };

    SDL_AudioStream* stream = nullptr; // null until init succeeds and after shutdown
    // Guards everything below except scratch; shared with the audio thread.
    std::mutex mutex;
    SampleMap sounds;
    SampleMap musics;
    std::vector<Voice> voices; // oldest first
    MusicSlot current;
    MusicSlot previous;
    float musicGain = kDefaultMusicGain;
    float effectsGain = kDefaultEffectsGain;
    std::vector<float> scratch; // interleaved stereo; audio thread only

    // Music still being rendered in the background for the latest content.
    // Set before the workers start and left alone until they are joined.
    std::vector<std::pair<std::string, MusicDef>> pendingMusic;
    // Effects still to render in the background, the first job of the workers;
    // soundsPending stays true until they are in (or the rendering is abandoned).
    SoundMap pendingSoundDefs;
    std::vector<std::string> pendingSounds;
    std::atomic<bool> soundsPending{false};
    std::condition_variable soundsDone;
    // Jobs taken by the workers: 0 is the effects, then the pieces in order.
    std::atomic<std::size_t> nextPending{0};
    // Tells the workers to stop after their present piece and to hand in nothing.
    std::atomic<bool> stopRendering{false};
    std::vector<std::thread> renderers;

    AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
    ~AudioEngine() override;

    // Starts SDL's audio and opens the default playback device with the pull
    // callback. False (with a log line) leaves the game silent but running.
    bool init();
    // Stops the callbacks and the background rendering for good; harmless
    // when already stopped.
    void shutdown();

    // The three volume settings, 0 to 10 each; each gain is the square law of
    // the general setting times that of its own.
    void setVolumes(int general, int musica, int efectos);

    // Renders the effects (only those of `firstSounds` when it is given), the
    // playing piece and `firstMusic`, then swaps them in under the lock. The
    // other effects and pieces render on worker threads of low priority and
    // are swapped in the same way when done (until then a reload keeps the old
    // rendering, and a piece asked for before it exists starts once it does).
    // Of a playing or first piece that has no rendering yet and lasts long,
    // only the opening is rendered here, and the whole piece first in the
    // background. The playing music follows its new rendering at the same
    // place; voices and a fading music keep the buffers they were started with.
    void setContent(const GameContent& content, std::string_view firstMusic = {},
                    const std::vector<std::string>* firstSounds = nullptr);
    // The same from the two definition maps alone.
    void setContent(const SoundMap& soundDefs, const MusicMap& musicDefs, std::string_view firstMusic = {},
                    const std::vector<std::string>* firstSounds = nullptr);
    // Waits until the effects of the latest content are all in; at once when they are.
    void finishSounds();
    // Waits until the background rendering of the latest content is done.
    void finishMusic();
    // Abandons the background rendering: waits for the pieces under way and
    // swaps in no more.
    void stopMusicRendering();

    void play(std::string_view name, float volume, float pan) override;
    void music(std::string_view name) override;

    // SDL's pull callback; userdata is the engine.
    static void SDLCALL callback(void* userdata, SDL_AudioStream* stream, int additionalAmount,
                                 int totalAmount);
    // Adds the music and the voices into `out`, 2 * frames floats that are
    // zero on entry, and soft-clips the sum. Allocates nothing.
    void mix(float* out, std::size_t frames);
};

// A piece longer than this, with no rendering yet, has only its opening of at
// least this long rendered before setContent returns.
inline constexpr double kMusicOpeningSeconds = 6.0;

// The piece cut to its opening: the first names of its order that last at
// least kMusicOpeningSeconds. Empty (no names) when the whole piece is hardly longer.
MusicDef musicOpening(const MusicDef& def);

// Wraps rendered samples as a shared, immutable buffer.
SampleBuffer makeSampleBuffer(std::vector<float> samples);

} // namespace velmor
