#pragma once
// The room's enemy side: the events behaviours raise, deaths and what they
// leave, hatching and summons, spore clouds, falling rocks, slams, root
// spikes and the mycelium carpet, enemy shots, auras, the warden pair,
// alarms, group healing, bone pieces, boss groups and the Heart with its
// seal nails. The member functions are Room's (RoomEnemies.cpp); this header
// holds the tunings that the drawing and the tests share with them.
//
// Enemy members the room writes for the behaviours, by the role they play:
// steadfast (standard aura), hasted (drum aura), guarded (a general's
// support, the throne king's guard), bannerRaised (a standard-bearer's
// standard is up), anchor (the warden whose turn it is to lead), counter (a
// warden's sweep request), targetX (where a bone piece crawls), latched (a
// creeper holds the player) and gone (left the room without dying).
#include <array>
#include <string_view>

namespace velmor {

// ------------------------------------------------------------------ events
inline constexpr float kBlockHintAbove = 2.0f;    // px above the enemy's top
inline constexpr float kPlayerNumberAbove = 4.0f; // damage and energy numbers over the player
inline constexpr float kCreeperSlowSeconds = 0.25f;
inline constexpr float kGreatBellDustSide = 12.0f;
inline constexpr float kGreatBellDustBelow = 8.0f;
inline constexpr float kGreatBellShakeBreakSeconds = 0.8f;
inline constexpr float kGreatBellShakeBreakStrength = 4.0f;

// ------------------------------------------------------ deaths and births
inline constexpr float kPrizeAbove = 20.0f;      // potion popup, px above the top
inline constexpr float kIngredientAbove = 12.0f; // ingredient popup
inline constexpr float kSplitAbove = 4.0f;       // "¡Se divide!", piece popups
inline constexpr int kGroupBurstCount = 40;
inline constexpr float kGroupBurstSpeed = 140.0f;
inline constexpr int kBurstCount = 12;
inline constexpr float kBurstSpeed = 90.0f;
inline constexpr float kBurstLife = 0.55f;
inline constexpr float kBurstGravity = 260.0f;
inline constexpr float kBurstLift = 40.0f;
inline constexpr float kFragmentSpread = 0.3f; // share of the width between outer fragments
inline constexpr float kFragmentVx = 110.0f;
inline constexpr float kFragmentVy = -200.0f;
inline constexpr float kChildVx = 60.0f;
inline constexpr float kChildVy = -140.0f;
inline constexpr float kPlateSide = 6.0f; // armour plates fall this far either side
inline constexpr float kPlateBelowTop = 10.0f;
inline constexpr float kPieceGap = 10.0f; // dropped pieces land this far beyond the side
inline constexpr float kHatchSpread = 4.0f;
inline constexpr float kHatchVx = 70.0f;
inline constexpr float kSummonGap = 6.0f;
inline constexpr float kSummonVx = 50.0f;
inline constexpr float kSummonVy = -140.0f;
inline constexpr float kSummonRise = 4.0f; // summoned a little above the summoner's feet
inline constexpr float kSummonDustRise = 6.0f;
inline constexpr float kSurgeShakeSeconds = 0.4f;
inline constexpr float kSurgeShakeStrength = 2.0f;

// ----------------------------------------------------------------- hazards
inline constexpr float kQueenCloudSide = 0.25f; // share of the width
inline constexpr float kQueenCloudDrift = 22.0f;
inline constexpr float kCloudAboveShare = 0.2f; // of the radius, above the top
inline constexpr float kCloudHalfShare = 0.5f;
inline constexpr double kCloudGrace = 0.25;       // s before a new cloud touches the player
inline constexpr double kCloudFadeSeconds = 0.35; // a blown cloud lives this much longer at most
inline constexpr float kCloudBlownSpeed = 120.0f;
inline constexpr float kCloudReachShare = 0.8f; // of the radius, to the player's box
inline constexpr float kGustHalf = 8.0f;        // a gust's box is 16 px square
inline constexpr float kRockSpacing = 22.0f;
inline constexpr float kRockJitter = 6.0f;
inline constexpr int kCeilingRows = 14;   // rows looked up for a ceiling
inline constexpr float kOpenSky = 224.0f; // px above the player's top without one
inline constexpr float kRockBelowCeiling = 4.0f;
inline constexpr float kRockDustBelowCeiling = 2.0f;
inline constexpr float kRockDelay = 0.35f;
inline constexpr float kRockDelayStep = 0.18f;
inline constexpr float kRockGravity = 620.0f;
inline constexpr float kRockHalf = 4.0f; // an 8 px square
inline constexpr float kSlamDustSide = 2.0f;
inline constexpr float kSlamDustRise = 4.0f;
inline constexpr float kSlamFeetTolerance = 10.0f;
inline constexpr float kRootSecondSpike = 40.0f;
inline constexpr int kRootRows = 12; // rows looked down for ground
inline constexpr float kRootDustRise = 3.0f;
inline constexpr float kMyceliumSlowSeconds = 0.4f;
inline constexpr float kMyceliumDustRise = 2.0f;

// ------------------------------------------------------------------- shots
inline constexpr float kShotStartBelowTop = 3.0f;
inline constexpr float kShotGravity = 520.0f;
inline constexpr float kShotHalf = 2.5f; // a 5 px square
inline constexpr float kReflectSpeedup = 1.2f;
inline constexpr float kReflectedDamageFactor = 2.0f;
inline constexpr float kReflectedKnockback = 80.0f;
inline constexpr float kShotSourceBeyond = 8.0f; // px beyond the player's box
inline constexpr float kParryWindow = 0.25f;     // s the shield has been up
inline constexpr float kParryAbove = 4.0f;

// ------------------------------------------------- auras, wardens, alarms
inline constexpr float kAuraReach = 96.0f;
inline constexpr float kStandardFallStun = 1.5f;
inline constexpr float kSupportReachX = 480.0f;
inline constexpr float kSupportReachY = 192.0f;
inline constexpr double kWardenLeadSeconds = 5.0;
inline constexpr float kChainEndAhead = 6.0f;
inline constexpr float kChainHoldShare = 0.45f; // of the height, below the top
inline constexpr float kChainPileRise = 3.0f;   // a pile holds it this far above its bottom
inline constexpr float kChainSlowestPeriod = 0.3f;
inline constexpr float kChainSagMost = 40.0f;
inline constexpr float kChainSagLeast = 4.0f;
inline constexpr float kChainSagPerPixel = 0.15f;
inline constexpr float kChainAboveGround = 2.0f;
inline constexpr float kChainCatchMargin = 6.0f;
inline constexpr float kChainCatchFeet = 8.0f; // px above the wardens' feet
inline constexpr float kAlarmReachX = 320.0f;
inline constexpr float kAlarmReachY = 192.0f;
inline constexpr float kHealAbove = 2.0f;

// ------------------------------------------------------------------ bosses
inline constexpr float kBossFallenAbove = 14.0f;
inline constexpr float kWaveStartShare = 0.4f; // of the width, from the centre
inline constexpr float kWaveAboveFeet = 5.0f;
inline constexpr float kWaveDustSide = 4.0f;
inline constexpr float kStompShakeSeconds = 0.35f;
inline constexpr float kBossStompShakeStrength = 2.5f;
inline constexpr float kStompShakeStrength = 1.2f;
inline constexpr float kPulseShakeSeconds = 0.35f;
inline constexpr float kPulseShakeStrength = 2.5f;

// ---------------------------------------------------------- Heart and nails
inline constexpr int kNailFloors = 10;
inline constexpr std::array<std::string_view, kNailFloors> kRoman = {"I",  "II",  "III",  "IV", "V",
                                                                     "VI", "VII", "VIII", "IX", "X"};
inline constexpr float kHeartReach = 24.0f; // px the Heart's box grows on every side
inline constexpr float kNailShare = 0.03f;  // of the Heart's maximum health per nail
inline constexpr float kNailAbove = 6.0f;
inline constexpr float kNailShakeSeconds = 0.35f;
inline constexpr float kNailShakeStrength = 2.5f;
inline constexpr float kLastNailShakeSeconds = 0.9f;
inline constexpr float kLastNailShakeStrength = 5.0f;
inline constexpr float kSpikeBreaksAt = 0.75f; // s of age
inline constexpr float kSpikeSinksAt = 1.3f;
inline constexpr float kSpikeGoneAt = 1.5f;
inline constexpr float kSpikeHalfWidth = 6.0f;
inline constexpr float kSpikeHeight = 44.0f;
inline constexpr float kSpikeDustSide = 5.0f;
inline constexpr float kSpikeDustRise = 3.0f;
inline constexpr float kRubbleSpeed = 15.0f; // px/s
inline constexpr float kRubbleBelowHeart = 32.0f;
inline constexpr float kCollapseDelay = 2.0f;
inline constexpr float kCollapseRockEvery = 1.1f;
inline constexpr float kCollapseRockSpread = 70.0f;
inline constexpr float kCollapseShakeSeconds = 1.0f;
inline constexpr float kCollapseShakeStrength = 4.0f;

} // namespace velmor
