// Start-up rendering of sound effects and music: samples per second and the
// multiple of real time (22050 samples per second) one core reaches.
#include "sound/Music.h"
#include "sound/Synth.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmor {
namespace {

// A spread of the shapes the game's effects use: noise hits with steep
// curves, glides, arpeggios, vibrato, repeats with pauses and mixes.
const char* const kEffects = R"(
[salto]
onda = cuadrada
frecuencia = 300
frecuencia_final = 600
duracion = 0.15
volumen = 0.5
ciclo = 0.25
[aterrizaje]
onda = ruido
frecuencia = 1200
duracion = 0.08
volumen = 0.6
curva = 3
[espada1]
onda = ruido
frecuencia = 6000
frecuencia_final = 2000
duracion = 0.12
volumen = 0.5
curva = 2
mezcla = espada_tono
[espada_tono]
onda = sierra
frecuencia = 900
frecuencia_final = 300
duracion = 0.1
volumen = 0.3
[subir_nivel]
onda = cuadrada
frecuencia = 440
duracion = 0.6
volumen = 0.5
arpegio = 0 4 7 12
vibrato = 0.2
vibrato_hz = 7
[pocion]
onda = seno
frecuencia = 500
frecuencia_final = 900
duracion = 0.25
volumen = 0.6
vibrato = 0.5
vibrato_hz = 9
[alarma]
onda = cuadrada
frecuencia = 880
duracion = 0.12
volumen = 0.4
repetir = 4
pausa = 0.06
[latido]
onda = seno
frecuencia = 60
frecuencia_final = 40
duracion = 0.2
volumen = 0.8
curva = 2
repetir = 2
pausa = 0.1
[derrumbe]
onda = ruido
frecuencia = 400
frecuencia_final = 80
duracion = 1.2
volumen = 0.9
ataque = 0.02
curva = 0.5
mezcla = temblor
[temblor]
onda = triangulo
frecuencia = 55
duracion = 1.0
volumen = 0.5
vibrato = 1
vibrato_hz = 12
[campana]
onda = seno
frecuencia = 1320
duracion = 1.5
volumen = 0.5
curva = 4
mezcla = campana_grave
[campana_grave]
onda = triangulo
frecuencia = 660
duracion = 1.5
volumen = 0.3
curva = 3
[menu_mover]
onda = cuadrada
frecuencia = 1000
duracion = 0.03
volumen = 0.3
[jefe_vencido]
onda = sierra
frecuencia = 220
duracion = 1.6
volumen = 0.5
arpegio = 0 3 7 12 15 19
repetir = 2
pausa = 0.1
)";

// Binary mode keeps the line ends as written. The stream is a temporary that closes at the end of
// its statement, so the text is on disk before the path is returned; an older file of that name is
// overwritten.
std::filesystem::path writeTemp(const std::string& name, const std::string& text) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// loadSoundDefs takes a path, so the text above goes through a temporary file, removed once it has
// been parsed. The result of the load isn't tested here: BM_SoundEffectsAll checks for an empty
// map instead.
SoundMap effects() {
    SoundMap sounds;
    std::vector<std::string> errors;
    const auto path = writeTemp("velmoria_bench_efectos.cfg", kEffects);
    loadSoundDefs(path, "efectos.cfg", sounds, errors);
    std::filesystem::remove(path);
    return sounds;
}

// Four channels (lead with vibrato, bass, pad, drums) over 32-step patterns,
// played for about three minutes.
MusicDef fourChannelPiece() {
    // The piece is written as text and parsed, so it takes the form a music file would have. At
    // tempo 128 with 4 steps to the beat, a step lasts 60 / 128 / 4 = 0.117 s and a 32-step
    // pattern 3.75 s.
    std::ostringstream text;
    text << "musica prueba\ntempo 128\npasos 4\n"
            "canal lead onda=cuadrada volumen=0.25 ciclo=0.25 vibrato=0.15 caida=0.2 sostener=0.5\n"
            "canal bajo onda=triangulo volumen=0.35 ataque=0.005 caida=0.1 sostener=0.8\n"
            "canal pad onda=seno volumen=0.2 ataque=0.2 caida=0.5 sostener=0.7\n"
            "canal bateria onda=ruido volumen=0.3 ataque=0 caida=0.08 sostener=0\n";
    // Each line must add up to 32 steps, counting a token without a length as one: the first is
    // 2+2+4+1+2+2+4+2+2+2+1+4+4. The bass, pad and drum lines below come to 32 as well.
    const char* leads[] = {"C5:2 E5:2 G5:4 - A5:2 G5:2 E5:4 C5:2 D5:2 E5:2 - D5:4 C5:4",
                           "A4:4 C5:2 E5:2 D5:4 -:2 B4:2 C5:4 E5:4 G5:4 G5:4"};
    for (int p = 0; p < 2; ++p) {
        text << "patron P" << p << "\n"
             << "lead: " << leads[p] << "\n"
             << "bajo: C2:4 C3:4 G2:4 G3:4 A2:4 A3:4 F2:4 F3:4\n"
             << "pad: C4:16 A3:16\n"
             << "bateria: x - C6 - x x C6 - x - C6 - x x C6 C6 x - C6 - x x C6 - x - C6 - x x C6 C6\n"
             << "end\n";
    }
    text << "orden";
    // P0 and P1 alternate, 24 times each: 48 patterns of 3.75 s make 180 s.
    for (int i = 0; i < 48; ++i) text << " P" << (i % 2);
    text << "\n";

    // parseMusic wants separate lines, so the text is split here; getline drops the line ends.
    std::vector<std::string> lines;
    std::istringstream in(text.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    MusicDef def;
    std::vector<std::string> errors;
    parseMusic(lines, "prueba.mus", def, errors);
    return def;
}

// Call it after the timed loop, when the iteration count is final. kIsRate makes the library
// divide each counter by the measured time. For example, 22050 samples a pass over 100 passes in 2
// s gives 1,102,500 samples per second, which is 50 times real time.
void report(benchmark::State& state, std::size_t samplesPerPass) {
    const double samples = static_cast<double>(samplesPerPass) * static_cast<double>(state.iterations());
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(samples / kSampleRate, benchmark::Counter::kIsRate);
}

void BM_SoundEffectsAll(benchmark::State& state) {
    const SoundMap sounds = effects();
    // Without this test an empty map would time a loop that renders nothing and report a rate of
    // zero.
    if (sounds.empty()) {
        state.SkipWithError("the effects did not load");
        return;
    }
    // One pass outside the timing counts the samples. report multiplies that by the iterations,
    // which relies on a sound rendering to the same length each time.
    std::size_t perPass = 0;
    for (const auto& [name, def] : sounds) perPass += renderSound(sounds, name).size();
    for (auto _ : state) {
        for (const auto& [name, def] : sounds) benchmark::DoNotOptimize(renderSound(sounds, name));
    }
    report(state, perPass);
}
BENCHMARK(BM_SoundEffectsAll)->Unit(benchmark::kMillisecond);

// One plain effect per wave, to show the cost of each shape.
void BM_SoundEffectWave(benchmark::State& state) {
    // The definition is built in code, with no file to parse. Fields not set here keep their
    // defaults, so the runs differ only in the wave.
    SoundDef d;
    d.id = "a";
    // The benchmark's argument is used both as the Wave value and as the index into kWaveWords for
    // the label, so the two must keep the same order.
    d.wave = static_cast<Wave>(state.range(0));
    d.duracion = 1.0f;
    d.frecuencia_final = 220.0f;
    const SoundMap sounds{{"a", d}};
    std::size_t perPass = renderSound(sounds, "a").size();
    for (auto _ : state) benchmark::DoNotOptimize(renderSound(sounds, "a"));
    report(state, perPass);
    state.SetLabel(std::string(kWaveWords[state.range(0)]));
}
// DenseRange includes both ends, giving five runs, 0 to 4. A wave added to the enum needs the
// upper end raised to be measured.
BENCHMARK(BM_SoundEffectWave)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_MusicFourChannels(benchmark::State& state) {
    const MusicDef def = fourChannelPiece();
    // Doubles as the check on the parse, since fourChannelPiece returns its MusicDef whether or
    // not parseMusic succeeded.
    if (def.channels.size() != 4) {
        state.SkipWithError("the piece did not parse");
        return;
    }
    const std::size_t perPass = renderMusic(def).size();
    for (auto _ : state) benchmark::DoNotOptimize(renderMusic(def));
    report(state, perPass);
    // The cast drops the fraction of a second.
    state.SetLabel(std::to_string(static_cast<int>(def.seconds())) + " s");
}
BENCHMARK(BM_MusicFourChannels)->Unit(benchmark::kMillisecond);

// The shipped content, when the assets folder sits beside the binary.
std::filesystem::path shippedAudio() {
    // The error_code overload doesn't throw for a failed lookup; the caller gets an empty path
    // instead.
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path() / "assets" / "audio";
}

void BM_SoundEffectsShipped(benchmark::State& state) {
    SoundMap sounds;
    std::vector<std::string> errors;
    // A build with no assets beside it marks just this benchmark as failed, and the others still
    // run.
    if (!loadSoundDefs(shippedAudio() / "efectos.cfg", "audio/efectos.cfg", sounds, errors)) {
        state.SkipWithError("no shipped effects file");
        return;
    }
    std::size_t perPass = 0;
    for (const auto& [name, def] : sounds) perPass += renderSound(sounds, name).size();
    for (auto _ : state) {
        for (const auto& [name, def] : sounds) benchmark::DoNotOptimize(renderSound(sounds, name));
    }
    report(state, perPass);
    state.SetLabel(std::to_string(sounds.size()) + " sounds");
}
BENCHMARK(BM_SoundEffectsShipped)->Unit(benchmark::kMillisecond);

void BM_MusicShipped(benchmark::State& state) {
    MusicMap music;
    std::vector<std::string> errors;
    // A folder that loads but holds no pieces is turned away too, as there would be nothing to
    // render.
    if (!loadMusicDefs(shippedAudio() / "musica", music, errors) || music.empty()) {
        state.SkipWithError("no shipped music");
        return;
    }
    std::size_t perPass = 0;
    // Only for the label; the channels of all the pieces are added up.
    std::size_t channels = 0;
    for (const auto& [id, def] : music) {
        perPass += renderMusic(def).size();
        channels += def.channels.size();
    }
    for (auto _ : state) {
        for (const auto& [id, def] : music) benchmark::DoNotOptimize(renderMusic(def));
    }
    report(state, perPass);
    state.SetLabel(std::to_string(music.size()) + " pieces, " + std::to_string(channels) + " channels");
}
BENCHMARK(BM_MusicShipped)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmor
