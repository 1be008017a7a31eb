#pragma once
// The queen of the mycelium: a rooted boss that opens and closes its carapace
// and can be hurt only while open. It puffs spores and, from half health on,
// summons its brood and grows mycelium, all through events. Factory:
// EnemyBrain::queen.
#include "actors/brains/Brain.h"

namespace velmor {

// Carapace phases.
inline constexpr int kQueenClosed = 0;
inline constexpr int kQueenOpening = 1;
inline constexpr int kQueenOpen = 2;
inline constexpr int kQueenClosing = 3;

inline constexpr float kQueenMaxDy = 140.0f;
inline constexpr float kQueenOpeningTime = 0.5f;
inline constexpr float kQueenClosingTime = 0.4f;
inline constexpr float kQueenFirstSporesShare = 0.4f; // of esporas_cada, from waking to the first puff
inline constexpr float kQueenFirstSummonShare = 0.5f; // of invocar_cada
inline constexpr float kQueenAngrySporesShare = 0.7f; // spores come faster below half health
inline constexpr float kQueenShellFlash = 0.05f;      // a hit on the closed shell

} // namespace velmor
