#include "app/AudioEngine.h"

#include "content/GameContent.h"
#include "foundation/CpuCount.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace velmor {
namespace {

constexpr float kFadeStep = 1.0f / kMusicFadeFrames;

// Square law of one 0..10 setting, so the sliders feel even to the ear.
float settingGain(int setting) {
    const float s = static_cast<float>(std::clamp(setting, 0, kMaxVolumeSetting));
    return s * s / 100.0f;
}

// Adds one music slot into the block, looping it, while its gain moves toward
// the target by at most one fade step per frame.
void mixMusic(AudioEngine::MusicSlot& slot, float* out, std::size_t frames, float musicGain) {
    if (!slot.samples || slot.samples->empty()) return;
    const std::vector<float>& samples = *slot.samples;
    const std::uint64_t length = samples.size();
    std::uint64_t position = slot.position % length;
    float gain = slot.gain;
    for (std::size_t f = 0; f < frames; ++f) {
        gain += std::clamp(slot.target - gain, -kFadeStep, kFadeStep);
        const float v = gain * samples[position] * musicGain;
        out[2 * f] += v;
        out[2 * f + 1] += v;
        if (++position == length) position = 0;
    }
    slot.gain = gain;
    slot.position = position;
}

// Points the current slot at a new rendering of its piece, at the same place.
// Called under the engine's lock.
void followNewRendering(AudioEngine::MusicSlot& current, const SampleBuffer& samples) {
    if (!samples) return;
    const std::uint64_t length = samples->size();
    current.position = length == 0 ? 0 : current.position % length;
    current.samples = samples;
    // A piece asked for before it existed starts once it does.
    current.target = 1.0f;
}

} // namespace

SampleBuffer makeSampleBuffer(std::vector<float> samples) {
    return std::make_shared<const std::vector<float>>(std::move(samples));
}

AudioEngine::AudioEngine() {
    // play() then never allocates while it holds the lock.
    voices.reserve(kMaxVoices);
}

AudioEngine::~AudioEngine() {
    shutdown();
}

bool AudioEngine::init() {
    if (stream) return true;
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        SDL_Log("Sin audio: %s", SDL_GetError());
        return false;
    }
    const SDL_AudioSpec spec{SDL_AUDIO_F32, kOutputChannels, kSampleRate};
    SDL_AudioStream* opened =
        SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, &AudioEngine::callback, this);
    if (!opened) {
        SDL_Log("No se pudo abrir la salida de sonido: %s", SDL_GetError());
        return false;
    }
    stream = opened;
    SDL_ResumeAudioStreamDevice(stream);
    return true;
}

void AudioEngine::shutdown() {
    stopMusicRendering();
    // Not under the lock: SDL holds the stream's own lock around the
    // callback, which waits for ours, so destroying while holding ours could
    // deadlock. Once this returns no callback runs.
    if (!stream) return;
    SDL_DestroyAudioStream(stream);
    stream = nullptr;
}

void AudioEngine::setVolumes(int general, int musica, int efectos) {
    const float master = settingGain(general);
    std::lock_guard<std::mutex> lock(mutex);
    musicGain = master * settingGain(musica);
    effectsGain = master * settingGain(efectos);
}

MusicDef musicOpening(const MusicDef& def) {
    MusicDef opening = def;
    opening.orden.clear();
    for (const std::string& name : def.orden) {
        opening.orden.push_back(name);
        if (opening.seconds() >= kMusicOpeningSeconds) break;
    }
    // Not worth a second rendering when the opening is most of the piece.
    if (opening.seconds() * 2.0 > def.seconds()) opening.orden.clear();
    return opening;
}

void AudioEngine::setContent(const GameContent& content, std::string_view firstMusic,
                             const std::vector<std::string>* firstSounds) {
    setContent(content.sounds, content.music, firstMusic, firstSounds);
}

void AudioEngine::setContent(const SoundMap& soundDefs, const MusicMap& musicDefs, std::string_view firstMusic,
                             const std::vector<std::string>* firstSounds) {
    // The workers of an older content must neither run on nor hand in.
    stopMusicRendering();
    std::string playing;
    {
        std::lock_guard<std::mutex> lock(mutex);
        playing = current.name;
    }

    // The slow part, unlocked: the audio thread keeps mixing the old content.
    // Only what can be heard at once is rendered here.
    SampleMap newSounds;
    for (const auto& [id, def] : soundDefs) {
        const bool now =
            !firstSounds || std::find(firstSounds->begin(), firstSounds->end(), id) != firstSounds->end();
        if (now)
            newSounds.emplace(id, makeSampleBuffer(renderSound(soundDefs, id)));
        else
            pendingSounds.push_back(id);
    }
    if (!pendingSounds.empty()) {
        pendingSoundDefs = soundDefs;
        soundsPending = true;
    }
    SampleMap newMusics;
    std::vector<std::pair<std::string, MusicDef>> wholeFirst;
    for (const auto& [id, def] : musicDefs) {
        if (id != playing && id != firstMusic) {
            pendingMusic.emplace_back(id, def);
            continue;
        }
        MusicDef opening;
        {
            std::lock_guard<std::mutex> lock(mutex);
            const auto old = musics.find(id);
            if (old == musics.end() || !old->second) opening = musicOpening(def);
        }
        if (opening.orden.empty()) {
            newMusics.emplace(id, makeSampleBuffer(renderMusic(def)));
        } else {
            newMusics.emplace(id, makeSampleBuffer(renderMusic(opening)));
            wholeFirst.emplace_back(id, def);
        }
    }
    pendingMusic.insert(pendingMusic.begin(), wholeFirst.begin(), wholeFirst.end());

    {
        std::lock_guard<std::mutex> lock(mutex);
        // An effect still to render keeps its old rendering until the new one
        // is in; effects the new content lacks go.
        for (const std::string& id : pendingSounds) {
            const auto old = sounds.find(id);
            newSounds.emplace(id, old != sounds.end() ? old->second : SampleBuffer());
        }
        sounds.swap(newSounds);
        // The same for the pieces; an opening already in stays.
        for (auto& [id, def] : pendingMusic) {
            const auto old = musics.find(id);
            newMusics.emplace(id, old != musics.end() ? old->second : SampleBuffer());
        }
        musics.swap(newMusics);
        const auto found = musics.find(current.name);
        if (found != musics.end()) followNewRendering(current, found->second);
    }
    // The old maps go here, outside the lock; a buffer that a voice or the
    // fading music still holds lives on until that holder lets go.

    if (pendingMusic.empty() && pendingSounds.empty()) return;
    // Job 0 is the effects, whether or not there are any.
    const std::size_t jobs = pendingMusic.size() + 1;
    const std::size_t workers =
        std::min(pendingMusic.size() + (pendingSounds.empty() ? 0 : 1), std::max<std::size_t>(1, usableCpuCount() - 1));
    renderers.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) {
        renderers.emplace_back([this, jobs] {
            // Behind the game's own threads: on a single core the start-up and
            // the frames must not wait for what is not heard yet.
            SDL_SetCurrentThreadPriority(SDL_THREAD_PRIORITY_LOW);
            for (std::size_t job = nextPending.fetch_add(1); job < jobs && !stopRendering;
                 job = nextPending.fetch_add(1)) {
                if (job == 0) {
                    if (pendingSounds.empty()) continue;
                    SampleMap rendered;
                    for (const std::string& id : pendingSounds)
                        rendered.emplace(id, makeSampleBuffer(renderSound(pendingSoundDefs, id)));
                    std::lock_guard<std::mutex> lock(mutex);
                    if (stopRendering) return;
                    for (auto& [id, samples] : rendered) sounds[id] = std::move(samples);
                    soundsPending = false;
                    soundsDone.notify_all();
                    continue;
                }
                const auto& [id, def] = pendingMusic[job - 1];
                SampleBuffer samples = makeSampleBuffer(renderMusic(def));
                std::lock_guard<std::mutex> lock(mutex);
                if (stopRendering) return;
                musics[id] = samples;
                if (current.name == id) followNewRendering(current, samples);
            }
        });
    }
}

void AudioEngine::finishSounds() {
    if (!soundsPending) return;
    std::unique_lock<std::mutex> lock(mutex);
    soundsDone.wait(lock, [this] { return !soundsPending; });
}

void AudioEngine::finishMusic() {
    for (std::thread& worker : renderers) worker.join();
    renderers.clear();
    pendingMusic.clear();
    pendingSounds.clear();
    pendingSoundDefs.clear();
    nextPending = 0;
    // Abandoned effects are not coming: nobody may wait for them.
    {
        std::lock_guard<std::mutex> lock(mutex);
        soundsPending = false;
    }
    soundsDone.notify_all();
}

void AudioEngine::stopMusicRendering() {
    stopRendering = true;
    finishMusic();
    stopRendering = false;
}

void AudioEngine::play(std::string_view name, float volume, float pan) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = sounds.find(name);
    if (found == sounds.end() || !found->second) return;
    if (!stream) return;
    // A non-finite gain would turn the whole mix into NaN for as long as the
    // voice lasts; a pan from a broken position plays centred.
    if (!std::isfinite(volume)) return;
    if (std::isnan(pan)) pan = 0.0f;
    const float theta = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    if (voices.size() >= kMaxVoices) voices.erase(voices.begin(), voices.end() - (kMaxVoices - 1));
    voices.push_back(Voice{found->second, 0, volume * std::cos(theta), volume * std::sin(theta)});
}

void AudioEngine::music(std::string_view name) {
    std::lock_guard<std::mutex> lock(mutex);
    if (name == current.name) return;
    previous = std::move(current);
    previous.target = 0.0f;
    current = MusicSlot{};
    current.name = std::string(name);
    const auto found = musics.find(name);
    if (found != musics.end() && found->second) {
        current.samples = found->second;
        current.target = 1.0f;
    }
}

void SDLCALL AudioEngine::callback(void* userdata, SDL_AudioStream* stream, int additionalAmount,
                                   int /*totalAmount*/) {
    auto* engine = static_cast<AudioEngine*>(userdata);
    if (!engine || additionalAmount < kBytesPerFrame) return;
    const auto frames = static_cast<std::size_t>(additionalAmount / kBytesPerFrame);
    // assign() reuses the capacity, so only a larger request than ever before allocates.
    engine->scratch.assign(frames * kOutputChannels, 0.0f);
    engine->mix(engine->scratch.data(), frames);
    SDL_PutAudioStreamData(stream, engine->scratch.data(), static_cast<int>(frames) * kBytesPerFrame);
}

void AudioEngine::mix(float* out, std::size_t frames) {
    std::lock_guard<std::mutex> lock(mutex);
    mixMusic(current, out, frames, musicGain);
    mixMusic(previous, out, frames, musicGain);
    if (previous.gain <= 0.0f) previous.samples.reset();

    for (Voice& voice : voices) {
        if (!voice.samples) continue;
        const std::vector<float>& samples = *voice.samples;
        const std::uint64_t length = samples.size();
        for (std::size_t f = 0; f < frames && voice.position < length; ++f, ++voice.position) {
            const float v = samples[voice.position] * effectsGain;
            out[2 * f] += voice.gainLeft * v;
            out[2 * f + 1] += voice.gainRight * v;
        }
    }
    std::erase_if(
        voices, [](const Voice& voice) { return !voice.samples || voice.position >= voice.samples->size(); });

    for (std::size_t i = 0; i < frames * kOutputChannels; ++i) out[i] = std::tanh(out[i]);
}

} // namespace velmor
