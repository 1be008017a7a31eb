#include "sound/Music.h"

#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <system_error>

namespace velmor {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kNoiseHitHz = 7000.0f;
// Noise draws a new value once per period, so pitched noise needs far higher
// rates than a tone to sound like its note.
constexpr float kNoisePitchFactor = 16.0f;
constexpr float kReleaseSeconds = 0.015f;
constexpr float kVibratoHz = 5.5f;
constexpr std::uint32_t kFirstChannelSeed = 7;

// A piece written to last exactly the limit must not fail on the rounding of its step length.
bool withinLengthLimit(double seconds) {
    return seconds >= 0.0 && seconds <= kMaxMusicSeconds + 1e-6;
}

// Semitone of each note letter above C, indexed from 'A'.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

struct Token {
    std::string text;
    std::int32_t column = 0;
};

std::vector<Token> tokenize(std::string_view line) {
    const std::size_t comment = line.find("//");
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::size_t end = line.find_first_of(" \t", i);
        if (end == std::string_view::npos) end = line.size();
        tokens.push_back({std::string(line.substr(i, end - i)), static_cast<std::int32_t>(i + 1)});
        i = end;
    }
    return tokens;
}

// "C4", "F#3", "Bb2", letters in either case, octaves 0 to 8.
bool noteFrequency(std::string_view name, float& out) {
    if (name.size() < 2) return false;
    const char letter = static_cast<char>(name[0] & ~0x20);
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    std::size_t octaveAt = 1;
    if (name[1] == '#' || name[1] == 'b') {
        if (name.size() == 2) return false;
        semitone += name[1] == '#' ? 1 : -1;
        octaveAt = 2;
    }
    std::int32_t octave = 0;
    if (!parseInteger(name.substr(octaveAt), octave) || octave < 0 || octave > 8) return false;
    const int n = semitone + 12 * (octave + 1) - 69;
    out = std::pow(2.0f, static_cast<float>(n) / 12.0f) * 440.0f;
    return true;
}

struct MusicParser {
    const std::string& file;
    MusicDef& def;
    std::vector<std::string>& errors;
    std::size_t firstError = 0;
    std::int32_t line = 0;
    MusicPattern* pattern = nullptr;

    bool run(const std::vector<std::string>& lines);
    void error(std::int32_t column, const std::string& message) {
        errors.push_back(formatError(file, line, column, message));
    }
    void parseTopLine(const std::vector<Token>& tokens);
    void parseChannel(const std::vector<Token>& tokens);
    void parsePatternLine(const std::string& raw);
    void closePattern();
    void parseNote(const Token& word, const MusicChannel& channel, std::vector<MusicNote>& row,
                   long long& total);
};

bool MusicParser::run(const std::vector<std::string>& lines) {
    def = MusicDef{};
    def.source = file;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        line = static_cast<std::int32_t>(i + 1);
        if (pattern) {
            parsePatternLine(lines[i]);
            continue;
        }
        const std::vector<Token> tokens = tokenize(lines[i]);
        if (!tokens.empty()) parseTopLine(tokens);
    }

    if (pattern) error(1, "falta 'end' al final del patrón '" + pattern->name + "'");
    if (def.id.empty()) error(1, "falta la línea 'musica <id>'");
    if (def.channels.empty()) error(1, "la música no tiene ningún canal");
    if (def.channels.size() > kMaxMusicChannels)
        error(1, "la música tiene más de " + std::to_string(kMaxMusicChannels) + " canales");
    if (def.orden.empty()) error(1, "falta la línea 'orden <patrón> ...'");
    if (!withinLengthLimit(def.seconds())) {
        error(1, "la música dura más de " + std::to_string(static_cast<int>(kMaxMusicSeconds / 60.0)) +
                     " minutos");
    }
    return errors.size() == firstError;
}

void MusicParser::parseTopLine(const std::vector<Token>& tokens) {
    const std::string& word = tokens[0].text;
    const std::size_t count = tokens.size();
    if (word == "musica" && count == 2) {
        def.id = tokens[1].text;
    } else if (word == "tempo" && count == 2) {
        float tempo = 0.0f;
        if (parseNumber(tokens[1].text, tempo) && tempo >= 20.0f && tempo <= 300.0f) {
            def.tempo = tempo;
        } else {
            error(tokens[1].column, "el tempo va de 20 a 300 negras por minuto");
        }
    } else if (word == "pasos" && count == 2) {
        std::int32_t pasos = 0;
        if (parseInteger(tokens[1].text, pasos) && pasos >= 1 && pasos <= 8) {
            def.pasos = pasos;
        } else {
            error(tokens[1].column, "los pasos por negra van de 1 a 8");
        }
    } else if (word == "canal" && count >= 2) {
        parseChannel(tokens);
    } else if (word == "patron" && count == 2) {
        const std::string& name = tokens[1].text;
        if (def.patterns.count(name) != 0) {
            error(tokens[1].column, "el patrón '" + name + "' ya existe");
        } else {
            MusicPattern& added = def.patterns[name];
            added.name = name;
            pattern = &added;
        }
    } else if (word == "orden" && count >= 2) {
        for (std::size_t i = 1; i < count; ++i) {
            if (def.patterns.count(tokens[i].text) == 0) {
                error(tokens[i].column, "no existe el patrón '" + tokens[i].text + "'");
            }
            def.orden.push_back(tokens[i].text);
        }
    } else {
        error(tokens[0].column, "instrucción desconocida o incompleta '" + word + "'");
    }
}

void MusicParser::parseChannel(const std::vector<Token>& tokens) {
    MusicChannel channel;
    channel.name = tokens[1].text;
    for (const MusicChannel& existing : def.channels) {
        if (existing.name == channel.name) {
            error(tokens[1].column, "el canal '" + channel.name + "' ya existe");
            return;
        }
    }

    bool hasWave = false;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        const std::string& option = tokens[i].text;
        const std::size_t equals = option.find('=');
        const std::string name = option.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : option.substr(equals + 1);
        float number = 0.0f;
        const bool isNumber = parseNumber(value, number);
        bool accepted = false;
        if (name == "onda") {
            accepted = parseWave(value, channel.wave);
            hasWave = hasWave || accepted;
        } else if (name == "volumen" || name == "sostener") {
            accepted = isNumber && number >= 0.0f && number <= 1.0f;
            if (accepted) (name == "volumen" ? channel.volumen : channel.sostener) = number;
        } else if (name == "ciclo") {
            accepted = isNumber && number > 0.0f && number < 1.0f;
            if (accepted) channel.ciclo = number;
        } else if (name == "ataque" || name == "caida" || name == "vibrato") {
            accepted = isNumber && number >= 0.0f;
            if (accepted) {
                float& target = name == "ataque"  ? channel.ataque
                                : name == "caida" ? channel.caida
                                                  : channel.vibrato;
                target = number;
            }
        }
        if (!accepted) error(tokens[i].column, "opción de canal inválida '" + option + "'");
    }
    if (!hasWave) {
        error(tokens[1].column,
              "el canal '" + channel.name + "' necesita onda=cuadrada|triangulo|sierra|seno|ruido");
    }
    // Kept even after errors, so its rows add no further ones.
    def.channels.push_back(std::move(channel));
}

void MusicParser::closePattern() {
    for (const auto& [channel, row] : pattern->tracks) {
        long long total = 0;
        for (const MusicNote& note : row) total += note.steps;
        if (total != pattern->steps) {
            error(1, "en el patrón '" + pattern->name + "', el canal '" + channel + "' mide " +
                         std::to_string(total) + " pasos y el más largo " + std::to_string(pattern->steps));
        }
    }
    pattern = nullptr;
}

void MusicParser::parsePatternLine(const std::string& raw) {
    const std::vector<Token> tokens = tokenize(raw);
    if (tokens.empty()) return;
    if (tokens.size() == 1 && tokens[0].text == "end") {
        closePattern();
        return;
    }
    const Token& head = tokens[0];
    if (head.text.back() != ':') {
        error(head.column, "cada línea del patrón empieza por '<canal>:'");
        return;
    }
    const std::string name = head.text.substr(0, head.text.size() - 1);
    const MusicChannel* channel = nullptr;
    for (const MusicChannel& candidate : def.channels) {
        if (candidate.name == name) {
            channel = &candidate;
            break;
        }
    }
    if (!channel) {
        error(head.column, "no existe el canal '" + name + "'");
        return;
    }

    std::vector<MusicNote>& row = pattern->tracks[name];
    long long total = 0;
    for (const MusicNote& note : row) total += note.steps;
    for (std::size_t i = 1; i < tokens.size(); ++i) parseNote(tokens[i], *channel, row, total);
    pattern->steps = static_cast<std::int32_t>(std::max<long long>(pattern->steps, total));
}

void MusicParser::parseNote(const Token& word, const MusicChannel& channel, std::vector<MusicNote>& row,
                            long long& total) {
    const std::string& text = word.text;
    if (text == "|") return;
    const std::size_t colon = text.find(':');
    const std::string_view name = std::string_view(text).substr(0, colon);
    MusicNote note;
    if (colon != std::string::npos) {
        std::int32_t steps = 0;
        if (!parseInteger(std::string_view(text).substr(colon + 1), steps) || steps < 1) {
            error(word.column, "duración inválida en '" + text + "' (p. ej. C4:2)");
            return;
        }
        note.steps = steps;
    }

    const bool noise = channel.wave == Wave::Noise;
    if (name == "-") {
        note.frequency = 0.0f;
    } else if (name == "x" && noise) {
        note.frequency = kNoiseHitHz;
    } else if (noteFrequency(name, note.frequency)) {
        if (noise) note.frequency *= kNoisePitchFactor;
    } else {
        error(word.column, "nota inválida '" + text + "' (C4, F#3, Bb2, - para silencio" +
                               (noise ? ", x para un golpe)" : ")"));
        return;
    }

    if (total + note.steps > kMaxPatternSteps) {
        error(word.column, "en el patrón '" + pattern->name + "', el canal '" + channel.name + "' pasa de " +
                               std::to_string(kMaxPatternSteps) + " pasos");
        return;
    }
    total += note.steps;
    row.push_back(note);
}

// What shapes one note of a channel.
struct NoteShape {
    float frequency;
    float length; // seconds
    float attack;
    float decay;
    float sustain;
    float volume;
    float vibrato;
    // vibratoFactors[i] is the pitch factor of sample i of any note of the channel.
    const std::vector<float>* vibratoFactors;
};

// The envelope has three stages; the release of the last 15 ms may overlap any of them.
enum class Stage {
    Attack,
    Decay,
    Sustain
};

float tauAt(std::size_t i) {
    return static_cast<float>(i) / static_cast<float>(kSampleRate);
}

// The per-sample tests of the envelope, written as the render loop evaluates
// them. Each turns from false to true at most once along a note, so the stage
// bounds can be found by bisection and every sample still gets exactly the
// formula of its stage.
bool pastAttack(const NoteShape& s, std::size_t i) {
    return !(s.attack > 0.0f && tauAt(i) < s.attack);
}
bool decayDone(const NoteShape& s, std::size_t i) {
    return !(s.decay > 0.0f) || (tauAt(i) - s.attack) / s.decay >= 1.0f;
}
float releaseAt(const NoteShape& s, std::size_t i) {
    return (s.length - tauAt(i)) / kReleaseSeconds;
}
bool releasing(const NoteShape& s, std::size_t i) {
    return releaseAt(s, i) <= 1.0f;
}
bool silenced(const NoteShape& s, std::size_t i) {
    return releaseAt(s, i) < 0.0f;
}

template <typename Test>
std::size_t firstWhere(std::size_t lo, std::size_t hi, const NoteShape& s, Test test) {
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (test(s, mid)) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

// The vibrato's pitch factor at sample i of a note: the same for every note of a
// channel, since its phase starts at 0 with each note.
float vibratoFactor(float depth, std::size_t i) {
    return std::exp2(depth * std::sin(tauAt(i) * kVibratoHz * kTwoPi) / 12.0f);
}

// Notes up to this long take their vibrato factors from a table made once per
// channel; the samples of longer notes past it compute theirs as they go.
constexpr std::size_t kVibratoTableSamples = 30 * kSampleRate;

// Notes are rendered in chunks of this many samples: the oscillator's inputs
// for a chunk, then its shaping and envelope, while both stay in the cache.
constexpr int kChunkSamples = 2048;

struct NoteScratch {
    float inputs[kChunkSamples];
    double steps[kChunkSamples];
};

// Adds samples [from, to) of a note in one envelope stage; inputs[i - first]
// is the oscillator's input for sample i. Within a stage every test of the
// envelope has a known outcome, so the loop has no branch and vectorises.
template <Wave W, Stage S, bool kRelease>
void addSpan(const NoteShape& s, float duty, const float* inputs, int first, float* samples, int from, int to) {
    const float sustainLevel = (s.sustain - 1.0f) * 1.0f + 1.0f;
    for (int i = from; i < to; ++i) {
        float tau = 0.0f;
        if constexpr (S != Stage::Sustain || kRelease) tau = static_cast<float>(i) / static_cast<float>(kSampleRate);
        float e;
        if constexpr (S == Stage::Attack) {
            e = tau / s.attack;
        } else if constexpr (S == Stage::Decay) {
            // Below 1 throughout the stage, so no limit is needed.
            e = (s.sustain - 1.0f) * ((tau - s.attack) / s.decay) + 1.0f;
        } else {
            e = sustainLevel;
        }
        // In the release the factor is within [0, 1].
        if constexpr (kRelease) e *= (s.length - tau) / kReleaseSeconds;
        samples[i] += waveShape<W>(inputs[i - first], duty) * s.volume * e;
    }
}

// Where each part of a note's envelope begins, as sample indices.
struct NoteBounds {
    int attackEnd;
    int decayEnd;
    int releaseFrom;
    int silentFrom; // past the note's end in single precision: the envelope is 0
};

// The part of one stage that falls in the chunk [first, last), split where the
// release begins; silent samples add nothing and are skipped.
template <Wave W, Stage S>
void addStage(const NoteShape& s, float duty, const float* inputs, int first, int last, float* samples,
              int stageFrom, int stageTo, const NoteBounds& b) {
    const int from = std::max(stageFrom, first);
    const int to = std::min({stageTo, last, b.silentFrom});
    if (from >= to) return;
    const int split = std::clamp(b.releaseFrom, from, to);
    addSpan<W, S, false>(s, duty, inputs, first, samples, from, split);
    addSpan<W, S, true>(s, duty, inputs, first, samples, split, to);
}

template <Wave W, bool kVibrato>
void renderNoteAs(Oscillator& osc, const NoteShape& s, float* samples, int n, NoteScratch& scratch) {
    const std::size_t length = static_cast<std::size_t>(n);
    const std::size_t attackEnd = firstWhere(0, length, s, pastAttack);
    const std::size_t releaseFrom = firstWhere(0, length, s, releasing);
    const NoteBounds b{static_cast<int>(attackEnd), static_cast<int>(firstWhere(attackEnd, length, s, decayDone)),
                       static_cast<int>(releaseFrom), static_cast<int>(firstWhere(releaseFrom, length, s, silenced))};
    const double step = phaseStep(s.frequency);
    for (int first = 0; first < n; first += kChunkSamples) {
        const int count = std::min(kChunkSamples, n - first);
        const int last = first + count;
        if constexpr (kVibrato) {
            const std::vector<float>& factors = *s.vibratoFactors;
            for (int i = 0; i < count; ++i) {
                const std::size_t at = static_cast<std::size_t>(first + i);
                const float factor = at < factors.size() ? factors[at] : vibratoFactor(s.vibrato, at);
                scratch.steps[i] = phaseStep(s.frequency * factor);
            }
            osc.run<W>(scratch.steps, stepBound(scratch.steps, count), scratch.inputs, count);
        } else {
            osc.run<W>(step, scratch.inputs, count);
        }
        addStage<W, Stage::Attack>(s, osc.duty, scratch.inputs, first, last, samples, 0, b.attackEnd, b);
        addStage<W, Stage::Decay>(s, osc.duty, scratch.inputs, first, last, samples, b.attackEnd, b.decayEnd, b);
        addStage<W, Stage::Sustain>(s, osc.duty, scratch.inputs, first, last, samples, b.decayEnd, n, b);
    }
}

// Adds one note of a channel, starting t seconds into the piece, into out.
void renderNote(const MusicChannel& channel, const std::vector<float>& vibratoFactors, Oscillator& osc,
                float frequency, double duration, double start, std::vector<float>& out, NoteScratch& scratch) {
    const double count = std::floor(kSampleRate * duration);
    if (count < 1.0) return;
    const double firstIndex = std::floor(kSampleRate * start);
    if (!(firstIndex >= 0.0 && firstIndex < static_cast<double>(out.size()))) return;
    const std::size_t first = static_cast<std::size_t>(firstIndex);
    // The buffer holds at most 15 minutes of samples, far inside an int.
    const int n = static_cast<int>(std::min(count, static_cast<double>(out.size() - first)));

    const NoteShape shape{frequency,        static_cast<float>(duration),
                          channel.ataque,   channel.caida,
                          channel.sostener, channel.volumen,
                          channel.vibrato,  &vibratoFactors};
    float* samples = out.data() + first;
    // The sine and power of the vibrato only for the channels that have one.
    dispatchWave(channel.wave, [&]<Wave W>() {
        if (channel.vibrato > 0.0f) {
            renderNoteAs<W, true>(osc, shape, samples, n, scratch);
        } else {
            renderNoteAs<W, false>(osc, shape, samples, n, scratch);
        }
    });
}

} // namespace

double MusicDef::seconds() const {
    const double stepSeconds = 60.0 / static_cast<double>(tempo) / static_cast<double>(pasos);
    double total = 0.0;
    for (const std::string& name : orden) {
        auto found = patterns.find(name);
        if (found != patterns.end()) total += found->second.steps * stepSeconds;
    }
    return total;
}

bool parseMusic(const std::vector<std::string>& lines, const std::string& file, MusicDef& def,
                std::vector<std::string>& errors) {
    MusicParser parser{file, def, errors, errors.size()};
    return parser.run(lines);
}

bool loadMusicDefs(const std::filesystem::path& folder, MusicMap& music, std::vector<std::string>& errors) {
    const std::string folderError = pathToUtf8(folder) + ": no se pudo leer la carpeta de música";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        errors.push_back(folderError);
        return false;
    }
    // Every entry named *.mus is read: readLines takes only a regular file
    // and reports anything else (a folder, a FIFO) by its name.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".mus") files.push_back(it->path());
    }
    if (ec) {
        errors.push_back(folderError);
        return false;
    }
    std::sort(files.begin(), files.end());

    const std::size_t before = errors.size();
    MusicMap loaded;
    for (const std::filesystem::path& path : files) {
        std::vector<std::string> lines;
        std::string readError;
        if (!readLines(path, lines, readError)) {
            errors.push_back(readError);
            continue;
        }
        const std::string displayName = "audio/musica/" + pathToUtf8(path.filename());
        MusicDef def;
        if (!parseMusic(lines, displayName, def, errors)) continue;
        if (loaded.count(def.id) != 0) {
            errors.push_back(displayName + ": ya hay otra música llamada '" + def.id + "'");
            continue;
        }
        std::string id = def.id;
        loaded.emplace(std::move(id), std::move(def));
    }
    if (errors.size() != before) return false;
    music = std::move(loaded);
    return true;
}

std::vector<float> renderMusic(const MusicDef& def) {
    // Only a record built by hand, never a parsed one, can fail these.
    const double stepSeconds = 60.0 / static_cast<double>(def.tempo) / static_cast<double>(def.pasos);
    const double seconds = def.seconds();
    if (!(stepSeconds > 0.0 && std::isfinite(stepSeconds)) || !withinLengthLimit(seconds)) {
        return {};
    }
    std::vector<float> out(static_cast<std::size_t>(seconds * kSampleRate) + 1, 0.0f);
    const auto scratch = std::make_unique_for_overwrite<NoteScratch>();

    for (std::size_t k = 0; k < def.channels.size(); ++k) {
        const MusicChannel& channel = def.channels[k];
        // Never reset between notes: a note after a rest goes on from the phase where the last one stopped.
        Oscillator osc{channel.wave, channel.ciclo, 0.0, kFirstChannelSeed + static_cast<std::uint32_t>(k),
                       0.0f};
        std::vector<float> vibratoFactors;
        if (channel.vibrato > 0.0f) {
            // As long as the channel's longest note, within the table's limit.
            std::size_t longest = 0;
            for (const auto& [patternName, pattern] : def.patterns) {
                auto row = pattern.tracks.find(channel.name);
                if (row == pattern.tracks.end()) continue;
                for (const MusicNote& note : row->second) {
                    const double samples = std::floor(kSampleRate * (note.steps * stepSeconds));
                    if (samples > static_cast<double>(longest)) {
                        longest = samples >= kVibratoTableSamples ? kVibratoTableSamples
                                                                  : static_cast<std::size_t>(samples);
                    }
                }
            }
            vibratoFactors.resize(longest);
            for (std::size_t i = 0; i < longest; ++i) vibratoFactors[i] = vibratoFactor(channel.vibrato, i);
        }
        double t = 0.0;
        for (const std::string& name : def.orden) {
            auto found = def.patterns.find(name);
            if (found == def.patterns.end()) continue; // as seconds() counts it
            const MusicPattern& pattern = found->second;
            auto row = pattern.tracks.find(channel.name);
            if (row == pattern.tracks.end()) {
                t += pattern.steps * stepSeconds;
                continue;
            }
            for (const MusicNote& note : row->second) {
                const double duration = note.steps * stepSeconds;
                if (note.frequency > 0.0f)
                    renderNote(channel, vibratoFactors, osc, note.frequency, duration, t, out, *scratch);
                t += duration;
            }
        }
    }
    for (float& s : out) s = clampSample(s);
    return out;
}

} // namespace velmor
