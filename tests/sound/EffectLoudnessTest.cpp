// The shipped effects against the loudness plan at the top of efectos.cfg:
// each one's heard loudness lies in its role's band, blows, blocks and hurts
// lead the action sounds, and no two effects of different roles (nor the
// pairs named below) sound alike.
#include "LoudnessPlan.h"
#include "sound/Synth.h"
#include "support/AudioMeasures.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace velmor {
namespace {

using test::Band;

// Effects outside the action role, by id; every other required effect is an action.
const std::map<std::string, const Band*, std::less<>> kRoles = {
    {"menu_mover", &test::kInterface},  {"menu_aceptar", &test::kInterface}, {"menu_volver", &test::kInterface},
    {"inventario", &test::kInterface},  {"golpe", &test::kImpact},           {"bloqueo", &test::kImpact},
    {"parada", &test::kImpact},         {"herido", &test::kImpact},          {"pinchos", &test::kImpact},
    {"prensa_aviso", &test::kWarning},  {"alarma", &test::kWarning},         {"latido", &test::kWarning},
    {"temblor", &test::kWarning},       {"muerte", &test::kEvent},           {"subir_nivel", &test::kEvent},
    {"secreto", &test::kEvent},         {"control", &test::kEvent},          {"jefe_vencido", &test::kEvent},
    {"campana", &test::kEvent},         {"derrumbe", &test::kEvent},         {"clavo_hundido", &test::kEvent},
    {"muro_roto", &test::kEvent},
};

const Band& roleOf(std::string_view id) {
    auto found = kRoles.find(id);
    return found == kRoles.end() ? test::kAction : *found->second;
}

// Closer than this (dB), with lengths this alike, two effects are one sound to a player.
constexpr double kNearIdentical = 1.0;
constexpr double kLengthRatio = 1.3;
// Effects that play in the same moments keep at least this far apart.
constexpr double kDistinctPair = 3.0;

bool toldApart(const std::vector<float>& a, const std::vector<float>& b) {
    return test::likenessDistance(a, b) >= kDistinctPair;
}

// The measure itself: a glide up and the same glide down cover the same bands
// over the whole sound, and must still read as two sounds.
TEST(Likeness, TellsAGlideUpFromTheSameGlideDown) {
    SoundMap sounds;
    const std::array<std::pair<const char*, std::pair<float, float>>, 2> glides = {{
        {"sube", {300.0f, 2400.0f}},
        {"baja", {2400.0f, 300.0f}},
    }};
    for (const auto& [id, range] : glides) {
        SoundDef def;
        def.id = id;
        def.wave = Wave::Sine;
        def.frecuencia = range.first;
        def.frecuencia_final = range.second;
        def.duracion = 0.4f;
        def.curva = 0.1f; // held nearly flat, so neither end outweighs the other
        sounds[id] = def;
    }
    const std::vector<float> up = renderSound(sounds, "sube");
    const std::vector<float> down = renderSound(sounds, "baja");
    EXPECT_TRUE(toldApart(up, down));
    EXPECT_LT(test::likenessDistance(up, up), 1e-9);
}

// The heavy stroke and the dash as they were before they were told apart (two
// falling noise sweeps over a low thump), and the spores and the fire spell
// while both were the same 0.55 s noise wash: the measure calls each pair one
// sound, or it could not catch them again.
const char* const kOldPairs = R"(
[espada4]
onda = ruido
frecuencia = 12000
frecuencia_final = 900
duracion = 0.22
volumen = 0.42
ataque = 0.03
curva = 1.3
mezcla = espada4_peso
[espada4_peso]
onda = seno
frecuencia = 170
frecuencia_final = 60
duracion = 0.2
volumen = 0.4
ataque = 0.05
curva = 1.5
[paso]
onda = ruido
frecuencia = 10000
frecuencia_final = 1400
duracion = 0.2
volumen = 0.34
ataque = 0.015
curva = 1.3
mezcla = paso_grave
[paso_grave]
onda = seno
frecuencia = 240
frecuencia_final = 110
duracion = 0.16
volumen = 0.14
ataque = 0.02
curva = 1.5
[esporas]
onda = ruido
frecuencia = 1100
frecuencia_final = 700
duracion = 0.55
volumen = 0.45
ataque = 0.12
curva = 1.3
mezcla = esporas_brillo
[esporas_brillo]
onda = seno
frecuencia = 2900
frecuencia_final = 3400
duracion = 0.5
volumen = 0.0865
ataque = 0.15
curva = 1.2
vibrato = 1
vibrato_hz = 11
[hechizo_fuego]
onda = ruido
frecuencia = 4000
frecuencia_final = 500
duracion = 0.55
volumen = 0.42
ataque = 0.03
curva = 1.3
mezcla = hechizo_fuego_nucleo
[hechizo_fuego_nucleo]
onda = sierra
frecuencia = 120
frecuencia_final = 60
duracion = 0.5
volumen = 0.2
ataque = 0.02
curva = 1.4
vibrato = 1.5
vibrato_hz = 17
mezcla = hechizo_fuego_chasquido
[hechizo_fuego_chasquido]
onda = ruido
frecuencia = 260
duracion = 0.045
pausa = 0.06
repetir = 5
volumen = 0.16
ataque = 0.001
curva = 3
)";

// Within one role, these pairs play in the same moments and must be told apart.
const std::array<std::pair<const char*, const char*>, 2> kPairs = {{
    {"espada4", "paso"},
    {"esporas", "hechizo_fuego"},
}};

TEST(Likeness, CallsTheOldHeavyStrokeAndDashAndSporesAndFireAlike) {
    SoundMap old;
    std::vector<std::string> errors;
    ASSERT_TRUE(loadSoundDefs(test::writeFile("efectos.cfg", kOldPairs), "efectos.cfg", old, errors));
    for (const auto& [a, b] : kPairs) {
        EXPECT_FALSE(toldApart(renderSound(old, a), renderSound(old, b)))
            << a << " / " << b << ": " << test::likenessDistance(renderSound(old, a), renderSound(old, b));
    }
}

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
        const double db = test::effectLoudnessDb(samples);
        EXPECT_GE(db, band.lowDb) << id << " (" << band.role << ") too quiet";
        EXPECT_LE(db, band.highDb) << id << " (" << band.role << ") too loud";
        float peak = 0.0f;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        EXPECT_LT(peak, 1.0f) << id << " clips";
    }
    for (const auto& [id, band] : kRoles) EXPECT_EQ(rendered.count(id), 1u) << id << " is not an effect";
}

// What a player must hear first in a fight: every blow, block and hurt is
// louder than every stroke, whoosh and other action sound.
TEST_F(EffectLoudness, BlowsBlocksAndHurtsLeadTheActionSounds) {
    double quietestImpact = 0.0;
    double loudestAction = -200.0;
    std::string impact;
    std::string action;
    for (const auto& [id, samples] : rendered) {
        const double db = test::effectLoudnessDb(samples);
        if (&roleOf(id) == &test::kImpact && (impact.empty() || db < quietestImpact)) {
            quietestImpact = db;
            impact = id;
        } else if (&roleOf(id) == &test::kAction && db > loudestAction) {
            loudestAction = db;
            action = id;
        }
    }
    EXPECT_GT(quietestImpact, loudestAction) << impact << " is not louder than " << action;
}

bool nearIdentical(const std::vector<float>& a, const std::vector<float>& b, const test::Likeness& la,
                   const test::Likeness& lb) {
    const double ratio = static_cast<double>(std::max(a.size(), b.size())) /
                         static_cast<double>(std::max<std::size_t>(1, std::min(a.size(), b.size())));
    return ratio < kLengthRatio && test::likenessDistance(la, lb) < kNearIdentical;
}

TEST_F(EffectLoudness, EffectsOfDifferentRolesDoNotSoundAlike) {
    std::map<std::string, test::Likeness, std::less<>> likeness;
    for (const auto& [id, samples] : rendered) likeness[id] = test::likenessOf(samples);
    for (auto a = rendered.begin(); a != rendered.end(); ++a) {
        for (auto b = std::next(a); b != rendered.end(); ++b) {
            if (&roleOf(a->first) == &roleOf(b->first)) continue;
            const test::Likeness& la = likeness[a->first];
            const test::Likeness& lb = likeness[b->first];
            EXPECT_FALSE(nearIdentical(a->second, b->second, la, lb))
                << a->first << " / " << b->first << ": " << test::likenessDistance(la, lb);
        }
    }
}

TEST_F(EffectLoudness, TheHeavyStrokeAndTheDashAndTheSporesAndTheFireDiffer) {
    for (const auto& [a, b] : kPairs) {
        EXPECT_TRUE(toldApart(rendered[a], rendered[b]))
            << a << " / " << b << ": " << test::likenessDistance(rendered[a], rendered[b]);
    }
}

} // namespace
} // namespace velmor
