#pragma once
// The loudness plan at the top of efectos.cfg, in dB on the heard scale of
// test::effectLoudnessDb: where the music sits as a player hears it beside a
// centred effect at the default settings, and the band of each role of effect.
namespace velmor::test {

// The median piece of music, heard beside a centred effect, sits at or under this.
inline constexpr double kPlannedMusicDb = -20.5;
// Every effect is heard at least this far over it.
inline constexpr double kOverMusicDb = 3.0;

struct Band {
    const char* role;
    double lowDb;
    double highDb;
};

inline constexpr double kLowestEffectDb = kPlannedMusicDb + kOverMusicDb;

inline constexpr Band kInterface{"interfaz", kLowestEffectDb, -13.0};
inline constexpr Band kAction{"accion", kLowestEffectDb, -13.5};
// A blow landing, a block and being hurt lead the action sounds.
inline constexpr Band kImpact{"impacto", -13.0, -9.0};
inline constexpr Band kWarning{"aviso", kLowestEffectDb, -10.0};
inline constexpr Band kEvent{"evento", kLowestEffectDb, -9.0};

} // namespace velmor::test
