#pragma once
// The room's traps and machinery: presses and bellows on the shared trap
// clock, water groups drained and refilled by wheels, shelves and gears that
// carry the player, gates opened by levers, crumbling tiles, webs and
// shackles, lanterns, the alarm bell, the staff and swinging chains. The
// member functions are Room's (RoomTraps.cpp); this header holds what the
// drawing and the tests share with them: the timings and the pure geometry.
#include "level/Level.h"

#include <cstdint>

namespace velmor {

// ---------------------------------------------------------------- presses
// Cycle fractions at which a press changes phase.
inline constexpr float kPressWarnAt = 0.55f;
inline constexpr float kPressFallAt = 0.70f;
inline constexpr float kPressDownAt = 0.76f;
inline constexpr float kPressRiseAt = 0.88f;
inline constexpr float kPressHeadWidth = 24.0f;
inline constexpr float kPressHeadHeight = 12.0f;
inline constexpr float kPressTravel = 48.0f;       // most the head rests above its down position
inline constexpr float kPressCeilingGap = 2.0f;    // px the resting head keeps under the ceiling
inline constexpr std::int32_t kPressScanRows = 11; // rows looked up for a ceiling
inline constexpr float kPressEnemyFactor = 2.0f;   // enemies take twice the press damage
inline constexpr float kPressKnockback = 120.0f;

// What trapStates holds for a press.
enum class PressPhase : std::int32_t {
    Rest = 0,
    Warning = 1,
    Falling = 2,
    Down = 3,
    Rising = 4,
};

// The phase of a press at a cycle fraction in [0, 1).
PressPhase pressPhaseAt(float cycle);

// How far down the head is (0 rest, 1 down) at a cycle fraction.
float pressDrop(float cycle);

// ---------------------------------------------------------------- bellows
inline constexpr float kBellowsRamp = 0.15f;       // s for a blow to reach full force
inline constexpr float kBellowsWindHeight = 48.0f; // px, bottom on the trap cell's bottom
inline constexpr float kWindArrowFactor = 5.0f;    // arrows feel five times the push

// ------------------------------------------------------------------ water
inline constexpr float kWaterRowSeconds = 0.18f; // between two rows of a moving group

// ------------------------------------------------------- shelves and gears
// The rise fraction of a shelf (0 bottom, 1 top) at a lift clock t.
float shelfRise(const Trap& shelf, double t);

// The top of a shelf's platform in pixels at a lift clock t.
float shelfTop(const Trap& shelf, double t);

// The platform of one gear arm at time t, with dx and dy 0.
Lift gearLift(const Trap& gear, int arm, double t);

// ------------------------------------------------------ crumbles and webs
inline constexpr float kCrumbleShake = 0.45f; // s a stepped-on tile shakes before it falls
inline constexpr float kCrumbleGone = 4.0f;   // s the cell stays empty
inline constexpr float kCrumbleRetry = 0.5f;  // s between tries while the cell is occupied
inline constexpr float kWebSlow = 0.35f;      // s of slowness a web or shackles keep giving

// ------------------------------------------------------------------- bell
inline constexpr float kGreatBellReach = 240.0f; // px between centres
inline constexpr float kGreatBellStun = 0.8f;
inline constexpr float kGreatBellShakeSeconds = 0.6f;
inline constexpr float kGreatBellShakeStrength = 3.0f;
inline constexpr float kBellShakeSeconds = 0.25f;
inline constexpr float kBellShakeStrength = 1.0f;

// ----------------------------------------------------------------- chains
inline constexpr float kChainShortestRope = 10.0f; // px from the anchor
inline constexpr float kChainGrabReach = 7.0f;     // px from the chain to the top of the player's box
inline constexpr float kChainTipAbove = 2.0f;      // the box top hangs this far above the tip

} // namespace velmor
