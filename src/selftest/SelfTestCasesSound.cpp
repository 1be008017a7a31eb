// The sound path end to end: every shipped effect and piece renders sanely,
// the music format, the room's sound queue and the game scene's output.
#include "app/GameScene.h"
#include "selftest/SelfTest.h"
#include "selftest/SelfTestWorld.h"
#include "sound/Music.h"
#include "sound/Synth.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Events = std::vector<Room::SoundEvent>;

// Stepping with this set lets go of every key, so the next press is a fresh one.
const Keys kNone{};

// A render is sane when its peak lies between these (both accepted).
constexpr float kQuietestPeak = 0.01f;
// Peaks a little over 1 pass, so a loud mix alone fails nothing.
constexpr float kLoudestPeak = 1.5f;
// Samples a piece may be off its length.
constexpr unsigned long kLengthSlack = 2;

Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

// Whether the samples are all finite and their peak is within bounds.
bool saneSamples(const std::vector<float>& samples) {
    // No samples means no sound, which fails here without a peak to judge.
    if (samples.empty()) return false;
    float peak = 0;
    for (float sample : samples) {
        const float size = std::fabs(sample);
        // Written as a negated test so that NaN fails too: any comparison with NaN is false, while
        // infinity fails by exceeding FLT_MAX.
        if (!(size <= FLT_MAX)) return false;
        if (size > peak) peak = size;
    }
    return peak >= kQuietestPeak && peak <= kLoudestPeak;
}

// Gathers every problem into one message instead of stopping at the first, so a single run names
// all the bad sounds. An empty message is what makes the case pass.
Result everySoundRenders(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const GameContent& content = d.realContent;
    std::string problems;
    for (const auto& [id, def] : content.sounds) {
        if (!saneSamples(renderSound(content.sounds, id))) problems += "efecto " + id + "; ";
    }
    for (const auto& [id, def] : content.music) {
        const std::vector<float> samples = renderMusic(def);
        // The cast drops the fraction of a sample, so the renderer may round differently;
        // kLengthSlack absorbs that.
        const auto expected = static_cast<unsigned long>(def.seconds() * kSampleRate);
        const unsigned long count = samples.size();
        // The slack is added to each side because the counts are unsigned and a subtraction could
        // wrap. With 1000 expected, 998 to 1002 pass, while 997 fails since 997 + 2 is below 1000.
        if (!saneSamples(samples) || count + kLengthSlack < expected || expected + kLengthSlack < count) {
            problems += "música " + id + " (" + std::to_string(count) + " muestras, esperadas " +
                        std::to_string(expected) + "); ";
        }
    }
    // The loops above only visit sounds that exist, so a required name that is absent has to be
    // looked up separately.
    for (std::string_view name : kRequiredSounds) {
        if (!content.sounds.contains(name)) problems += "falta " + std::string(name) + "; ";
    }
    return check(problems.empty(), problems);
}

// The expected 2.5 s comes from the text: at tempo 120 a beat lasts 0.5 s, and with 4 steps to a
// beat a step lasts 0.125 s. Both channels fill 4 + 6 = 10 steps, and the order plays A twice: 20
// × 0.125 = 2.5.
Result musicFormat(const RunnerData&) {
    std::vector<std::string> lines = {"musica prueba",
                                      "tempo 120",
                                      "pasos 4",
                                      "canal bajo onda=triangulo volumen=0.5",
                                      "canal ruido onda=ruido",
                                      "patron A",
                                      "bajo: C3:2 - Eb3 | F#2:4 Bb1:2",
                                      "ruido: x - x - | x:4 x x",
                                      "end",
                                      "orden A A"};
    MusicDef music;
    std::vector<std::string> errors;
    const bool good = parseMusic(lines, "prueba.mus", music, errors) && errors.empty();
    if (!good) return check(false, errors.empty() ? "no se leyó" : errors.front());
    const double seconds = music.seconds();

    // Cuts the bajo line to 4 steps while ruido keeps 10. The index is tied to the order of the
    // list above.
    lines[6] = "bajo: C3:2 - Eb3";
    MusicDef broken;
    std::vector<std::string> brokenErrors;
    const bool brokenRead = parseMusic(lines, "mala.mus", broken, brokenErrors);
    // Refusing is not enough: the parser must also report at least one error.
    if (brokenRead || brokenErrors.empty()) return check(false, "aceptó canales de largo distinto");

    char text[64];
    std::snprintf(text, sizeof text, "dura %f s", seconds);
    return check(std::fabs(seconds - 2.5) < 0.01, text);
}

// Takes what the room has queued so far. The clear is needed because a moved-from vector is only
// guaranteed to be valid, not empty.
Events drain(Room& room) {
    Events events = std::move(room.sounds);
    room.sounds.clear();
    return events;
}

// Each drain returns everything since the previous one, idle frames included, so the checks look
// for a name among the events and never for an exact list.
Result roomQueuesSounds(const RunnerData& d) {
    World w({"..........", ".@c.......", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    drain(w.room);
    w.step(keys({Action::Jump}), 1);
    const Events jump = drain(w.room);
    w.step(kNone, 60);
    w.step(keys({Action::Sword}), 1);
    const Events sword = drain(w.room);
    w.step(kNone, 60);
    w.step(keys({Action::Left, Action::Bow}), 1);
    const Events bow = drain(w.room);
    w.step(kNone, 60);
    drain(w.room);
    w.step(keys({Action::Right}), 8);
    w.step(keys({Action::Up}), 1);
    w.step(kNone, 30);
    const Events chest = drain(w.room);
    // No step runs between the two drains, so anything found here means the first left events
    // behind.
    const Events after = drain(w.room);

    // Later tests overwrite earlier ones, so the message names the first action that went wrong:
    // if nothing sounded at all, it reads "sin salto".
    std::string message = "sin cofre";
    if (contains(chest, "cofre")) message = "la cola no se vació";
    if (!contains(bow, "arco")) message = "sin arco";
    if (!contains(sword, "espada1")) message = "sin espada";
    if (!contains(jump, "salto")) message = "sin salto";
    return check(contains(jump, "salto") && contains(sword, "espada1") && contains(bow, "arco") &&
                     contains(chest, "cofre") && after.empty(),
                 message);
}

Result sceneMusicAndCentredJump(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    GameScene scene;
    Input input;
    RecordingSink sink;
    scene.setContent(&d.realContent);
    scene.sink = &sink;
    // Content and sink are set before the start, so the level can be found and its music request
    // is recorded.
    scene.startAt("1-1", "jugador");
    for (int i = 0; i < 90; ++i) {
        input.simulate(toArray(kNone));
        scene.update(kFrame, input);
    }
    input.simulate(toArray(keys({Action::Jump})));
    scene.update(kFrame, input);

    const Level* level = d.realContent.findLevel("1-1");
    // An unknown level gives an empty name here instead of a null dereference.
    const std::string expected = level ? level->music : std::string();
    bool centredJump = false;
    for (const RecordingSink::Play& play : sink.plays) {
        // One matching play is enough; other sounds, or quieter and off-centre copies, do not
        // spoil the result.
        if (play.name == "salto" && play.volume > 0.99f && std::fabs(play.pan) < 0.5f) centredJump = true;
    }
    const bool musicRight = sink.lastMusic == expected;
    return check(centredJump && musicRight,
                 musicRight ? "el salto no sonó (o no en el centro)"
                            : "música \"" + sink.lastMusic + "\" en lugar de \"" + expected + "\"");
}

const Case kCases[] = {
    {134, "sonido: todos los efectos y músicas suenan, sin silencios de más ni valores rotos", everySoundRenders},
    {135, "música: el formato se lee; un patrón con canales de largo distinto es un error", musicFormat},
    {136, "sonido: la sala pide salto, espada, flecha y cofre cuando pasan", roomQueuesSounds},
    {137, "sonido: la escena pone la música del nivel y hace sonar lo de Aren en el centro", sceneMusicAndCentredJump},
};

} // namespace

// The span points at a static array, so it stays valid after the call.
std::span<const Case> soundCases() {
    return kCases;
}

} // namespace velmor::selftest
