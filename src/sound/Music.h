#pragma once
// Music pieces: the ".mus" text format (channels, patterns, play order), the
// folder loader, and the offline rendering of one pass to mono float samples.
#include "sound/Synth.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velmor {

// Longest piece the parser accepts, one pass of its order. Longer pieces are
// typing mistakes and would make the start-up render allocate without limit.
inline constexpr double kMaxMusicSeconds = 15.0 * 60.0;

// Most channels a piece may have. Rendering time grows with channels times
// length, so without a cap one file could hold the start-up for many seconds.
inline constexpr std::size_t kMaxMusicChannels = 16;

// Most steps a channel's row may hold in one pattern: 15 minutes at the
// fastest tempo (300) and the finest step (8 per quarter). No longer pattern
// can fit in a piece, and row totals stay far from the 32-bit range.
inline constexpr std::int32_t kMaxPatternSteps = 300 * 8 * 15;

struct MusicNote {
    float frequency = 0.0f; // Hz; 0 is a rest
    std::int32_t steps = 1;
};

struct MusicPattern {
    std::string name;
    std::int32_t steps = 0;                               // the longest row's total
    std::map<std::string, std::vector<MusicNote>> tracks; // by channel name
};

struct MusicChannel {
    std::string name;
    Wave wave = Wave::Square;
    float volumen = 0.2f;
    float ciclo = 0.5f;
    float ataque = 0.01f;  // seconds
    float caida = 0.25f;   // seconds
    float sostener = 0.6f; // level after the decay
    float vibrato = 0.0f;  // semitones; 0 is none
};

struct MusicDef {
    std::string id;
    float tempo = 100.0f;   // quarter notes per minute
    std::int32_t pasos = 2; // steps per quarter note
    std::vector<MusicChannel> channels;
    std::map<std::string, MusicPattern, std::less<>> patterns;
    std::vector<std::string> orden;
    std::string source; // display name it was parsed under

    // Length of one pass of orden, in seconds; names without a pattern count nothing.
    double seconds() const;
};

using MusicMap = std::map<std::string, MusicDef, std::less<>>;

// Parses the lines of one piece into def (reset first), appending one error
// line per problem and going on. True iff no error line was added.
bool parseMusic(const std::vector<std::string>& lines, const std::string& file, MusicDef& def,
                std::vector<std::string>& errors);

// Parses every ".mus" file of the folder in file-name order. The map is
// replaced whole, and only when no error line was added.
bool loadMusicDefs(const std::filesystem::path& folder, MusicMap& music, std::vector<std::string>& errors);

// One pass of the piece: whole part of seconds() * 22050 plus one samples,
// clamped to [-1, 1]. A record longer than kMaxMusicSeconds (which the parser
// refuses) renders as no samples at all.
std::vector<float> renderMusic(const MusicDef& def);

} // namespace velmor
