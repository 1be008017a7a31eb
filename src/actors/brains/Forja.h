#pragma once
// The creatures of the forge: the armoured brute that sheds plates, the ash
// moth, the smith who throws red-hot iron between sword fights, and the
// armourer, a boss that cycles through hammer, lance and sword. Factories:
// EnemyBrain's armored, moth, smith and armorer.
#include "actors/brains/Brain.h"

#include <array>

namespace velmor {

inline constexpr float kPlateGlance = 0.25f;   // share of a cut, arrow or gust that gets through plates
inline constexpr float kMothDropRange = 27.0f; // px between centres, horizontally
inline constexpr float kSmithThrowGap = 40.0f; // the smith throws only at a player further than this
inline constexpr float kSmithAimTime = 0.5f;
// Thrown iron falls at kIronGravity and should reach the player in
// kIronFlight seconds.
inline constexpr float kIronGravity = 420.0f;
inline constexpr float kIronFlight = 0.75f;

// The armourer's weapons (its variant) with their reach and wind-up.
inline constexpr int kArmorerHammer = 0;
inline constexpr int kArmorerLance = 1;
inline constexpr int kArmorerSword = 2;
inline constexpr std::array<float, 3> kArmorerReach = {26.0f, 52.0f, 30.0f};
inline constexpr std::array<float, 3> kArmorerWindups = {0.75f, 0.6f, 0.5f};

// Armourer phases.
inline constexpr int kArmorerApproach = 1;
inline constexpr int kArmorerWindUp = 2;
inline constexpr int kArmorerStrike = 3;
inline constexpr int kArmorerRecover = 4;
inline constexpr int kArmorerToAnvil = 5;
inline constexpr int kArmorerThrowing = 6;

inline constexpr float kArmorerLastWindUp = 0.7f; // share of the wind-ups in the last stage
inline constexpr float kArmorerVolleyGap = 0.22f;
inline constexpr float kArmorerVolleyRest = 2.0f;
inline constexpr float kArmorerVolleySpread = 18.0f; // px further beyond the player for each iron

} // namespace velmor
