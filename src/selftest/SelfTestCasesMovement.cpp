// Movement and hazards: falls and landings, jumps, walls, platforms,
// climbing, water, spikes, death, fall damage and drowning.
#include "selftest/SelfTest.h"
#include "selftest/SelfTestWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Rows = std::vector<std::string>;

// Checks the player's movement and hazards by running small hand-drawn levels frame by frame and
// reading the player afterwards. Each case builds its own World from rows of text and the tuning
// in RunnerData, steps it with chosen keys, then returns a pass flag and a message with the
// measured values. Cells are 16 px and y grows downward, so a floor drawn in row 5 has its top at
// y=80 and a rising player has a negative vy.
const Keys kNone{};
const Rows kJumpRows = {"..........", "..........", "..........", "..........",
                        "..........", ".@........", "##########"};
// The ledge's edge is at x=64. Columns 4 to 9 are empty down to the last row, so a player who
// walks off keeps falling instead of landing and regaining a jump.
const Rows kLedgeRows = {"..........", "..........", "..........", ".@........",
                         "####......", "##........", "##........"};
// Most rows a fall case builds, whatever the safe height says.
constexpr int kMaxFallRows = 200;

float bottom(const Player& p) {
    return p.box.y + p.box.h;
}
float right(const Player& p) {
    return p.box.x + p.box.w;
}

Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

// The player starts in row 0 and the floor is row emptyRows + 1, so 6 empty rows make a 96 px
// drop.
Rows fallRows(int emptyRows) {
    Rows rows = {"@........."};
    rows.insert(rows.end(), static_cast<std::size_t>(std::clamp(emptyRows, 0, kMaxFallRows)), "..........");
    rows.emplace_back("##########");
    return rows;
}

// Counts the whole rows that fit in the safe height: 100 px gives 6.25, hence 6 rows or 96 px.
// Zero, negative and NaN heights give 0. The range is tested before the cast, because converting a
// float too big for an int is undefined.
int safeFallRows(const CombatTuning& combat) {
    const float rows = combat.caida_altura_segura / 16.0f;
    return rows > 0 && rows < kMaxFallRows ? static_cast<int>(rows)
                                           : (rows >= kMaxFallRows ? kMaxFallRows : 0);
}

// Steps with the keys held until the condition holds, at most limit frames.
template <typename Condition> void stepUntil(World& w, Keys held, int limit, Condition done) {
    // The condition is tested before each step, so no frame runs if it already holds. Reaching the
    // limit isn't reported; the caller's final check has to notice.
    for (int i = 0; i < limit && !done(); ++i) w.step(held, 1);
}

Result fallsAndLands(const RunnerData& d) {
    World w({"..........", ".@........", "..........", "..........", "..........", "##########"},
            d.playerTuning, d.combatTuning);
    w.step(kNone, 60);
    return check(w.player.grounded && bottom(w.player) == 80.0f,
                 "abajo=" + fmt(bottom(w.player)) + " (esperado 80)");
}

Result fullJumpHeight(const RunnerData& d) {
    World w(kJumpRows, d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    const float start = w.player.box.y;
    float top = start;
    // Jump stays held for all 60 frames because releasing it shortens the jump. The smallest y
    // seen is the peak, which the final position would miss once the player falls back.
    for (int i = 0; i < 60; ++i) {
        w.step(keys({Action::Jump}), 1);
        top = std::min(top, w.player.box.y);
    }
    const float rise = start - top;
    return check(std::abs(rise - d.jumpHeight) <= 3.0f,
                 "subió " + fmt(rise) + " px (esperado ≈ " + fmt(d.jumpHeight) + ")");
}

Result jumpsWithoutGraceTimes(const RunnerData& d) {
    // With both grace times at 0 in this copy, only a press made while grounded can start the
    // jump.
    PlayerTuning tuning = d.playerTuning;
    tuning.coyote = 0;
    tuning.buffer_salto = 0;
    World w(kJumpRows, tuning, d.combatTuning);
    w.step(kNone, 5);
    w.step(keys({Action::Jump}), 1);
    return check(w.player.vy < 0, "vy=" + fmt(w.player.vy) + " (debe subir)");
}

Result releasingCutsJump(const RunnerData& d) {
    World w(kJumpRows, d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    const float start = w.player.box.y;
    w.step(keys({Action::Jump}), 3);
    float top = start;
    for (int i = 0; i < 60; ++i) {
        w.step(kNone, 1);
        top = std::min(top, w.player.box.y);
    }
    const float rise = start - top;
    // With a full jump of 50 px, the shortened one must stay under 30 px.
    const float limit = 0.6f * d.jumpHeight;
    return check(rise < limit, "subió " + fmt(rise) + " px (debe ser < " + fmt(limit) + ")");
}

Result wallsStop(const RunnerData& d) {
    World w({"..........", ".@...#....", "##########"}, d.playerTuning, d.combatTuning);
    w.step(keys({Action::Right}), 180);
    return check(right(w.player) <= 80.0f, "borde derecho=" + fmt(right(w.player)) + " (pared en 80)");
}

// Walks off the ledge, waits extra frames in the air, then presses jump.
float vyAfterLedgeJump(const RunnerData& d, int airFrames) {
    World w(kLedgeRows, d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    // Stops on the first airborne frame, so airFrames counts from the edge whatever the walking
    // speed, provided the edge is reached within 120 frames.
    stepUntil(w, keys({Action::Right}), 120, [&] { return !w.player.grounded; });
    w.step(keys({Action::Right}), airFrames);
    // Jump was up until this frame, and vy is read right after it: negative if the jump was
    // granted, positive if the fall goes on.
    w.step(keys({Action::Right, Action::Jump}), 1);
    return w.player.vy;
}

Result coyoteJumps(const RunnerData& d) {
    const float vy = vyAfterLedgeJump(d, 3);
    return check(vy < 0, "vy=" + fmt(vy) + " (debe subir)");
}

// The 12 extra frames must outlast the coyote time, while the 3 in coyoteJumps must fit inside it,
// so a change to that tuning can fail either case.
Result coyoteExpires(const RunnerData& d) {
    const float vy = vyAfterLedgeJump(d, 12);
    return check(vy > 0, "vy=" + fmt(vy) + " (debe seguir cayendo)");
}

Result bufferedJump(const RunnerData& d) {
    const Rows rows = {".@........", "..........", "..........", "..........", "..........", "##########"};
    // Counts the frames to touchdown in a first world, then replays the same fall in a second one;
    // this needs stepping to be deterministic.
    int landing = 0;
    {
        World first(rows, d.playerTuning, d.combatTuning);
        for (; landing < 200 && !first.player.grounded; ++landing) first.step(kNone, 1);
    }
    World w(rows, d.playerTuning, d.combatTuning);
    // If touchdown is on step 40, 36 steps run idle and jump is held through steps 37 to 42. The
    // press comes in the air, and the frames after landing let the buffered jump show as a
    // negative vy.
    w.step(kNone, landing - 4);
    w.step(keys({Action::Jump}), 6);
    return check(w.player.vy < 0, "vy=" + fmt(w.player.vy) + " tras aterrizar (debe subir)");
}

Result platformFromBelow(const RunnerData& d) {
    World w({"..........", "..........", "..........", "..........", "..........", ".====.....", ".@........",
             "##########"},
            d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    // Holding jump carries the player up through the platform, and the idle frames let the fall
    // end on it. The feet must then be at 80, not on the floor at 112.
    w.step(keys({Action::Jump}), 30);
    w.step(kNone, 60);
    return check(w.player.grounded && bottom(w.player) == 80.0f,
                 "abajo=" + fmt(bottom(w.player)) + " (plataforma en 80)");
}

Result platformDropThrough(const RunnerData& d) {
    World w({"..........", ".@........", ".====.....", "..........", "..........", "##########"},
            d.playerTuning, d.combatTuning);
    w.step(kNone, 30);
    // Recorded before the drop, because a player who had fallen straight through would also end on
    // the floor at 80.
    const bool onPlatform = w.player.grounded && bottom(w.player) == 32.0f;
    w.step(keys({Action::Down, Action::Jump}), 1);
    w.step(keys({Action::Down}), 40);
    return check(onPlatform && bottom(w.player) == 80.0f,
                 "abajo=" + fmt(bottom(w.player)) + " (esperado 80, en el suelo)");
}

Result spikesDetected(const RunnerData& d) {
    World w({".@........", "..........", ".^^^......", "##########"}, d.playerTuning, d.combatTuning);
    for (int i = 0; i < 60; ++i) {
        w.step(kNone, 1);
        if (w.player.onHazard) break;
    }
    return check(w.player.onHazard, "no se detectó el contacto con los pinchos");
}

Result climbsVine(const RunnerData& d) {
    World w({"..........", ".|........", ".|........", ".|........", ".|@.......", "##########"},
            d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    w.step(keys({Action::Left}), 12);
    const float start = w.player.box.y;
    w.step(keys({Action::Up}), 30);
    const float climbed = start - w.player.box.y;
    return check(w.player.climbing && climbed > 20.0f, "subió " + fmt(climbed) + " px trepando");
}

Result vineEnds(const RunnerData& d) {
    World w({"..........", "..........", ".|........", ".|........", ".|@.......", "##########"},
            d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    w.step(keys({Action::Left}), 12);
    // The vine's top cell is row 2, so it ends at y=32. Up stays held to push against that end,
    // and it is the body's centre, not the head, that may not pass it.
    w.step(keys({Action::Up}), 180);
    const float centre = w.player.box.y + 0.5f * w.player.box.h;
    return check(w.player.climbing && centre >= 32.0f,
                 "centro=" + fmt(centre) + " (la enredadera empieza en 32)");
}

Result sinksSlowly(const RunnerData& d) {
    Rows rows = {".@........", ".........."};
    rows.insert(rows.end(), 5, "~~~~~~~~~~");
    rows.emplace_back("##########");
    World w(rows, d.playerTuning, d.combatTuning);
    w.step(kNone, 90);
    const float limit = d.playerTuning.agua_caida_maxima;
    return check(w.player.inWater && w.player.vy <= limit + 0.01f,
                 "vy=" + fmt(w.player.vy) + " (límite " + fmt(limit) + ")");
}

Result spikesHurtAndReturn(const RunnerData& d) {
    World w({"..........", ".@........", "####^^^###", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    stepUntil(w, keys({Action::Right}), 300, [&] { return w.player.onHazard; });
    const int damage = roundedInt(d.combatTuning.danio_pinchos);
    // The case applies the damage and the return itself once contact is seen. Health must have
    // dropped by exactly one dose, so a second hit in the frames after the return would fail it.
    w.player.hazardDamage(damage, d.combatTuning);
    w.player.returnToSafeGround();
    w.step(kNone, 5);
    return check(w.player.health == d.maxHealth - damage && right(w.player) <= 64.0f && !w.player.onHazard,
                 "vida=" + std::to_string(w.player.health) + ", borde derecho=" + fmt(right(w.player)) +
                     " (el foso empieza en 64)");
}

Result deadDoesNotObey(const RunnerData& d) {
    World w({"..........", ".@........", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 10);
    w.player.hurt(d.maxHealth, 1000.0f, d.combatTuning, true);
    // These idle frames let any push from the blow die out, so that left is a resting position and
    // the exact comparison below reacts only to the keys.
    w.step(kNone, 60);
    const float left = w.player.box.x;
    w.step(keys({Action::Left, Action::Jump}), 30);
    return check(w.player.dead && w.player.box.x == left && w.player.grounded,
                 w.player.dead ? "se movió tras morir" : "no murió");
}

Result safeFallHarmless(const RunnerData& d) {
    const int n = safeFallRows(d.combatTuning);
    World w(fallRows(n), d.playerTuning, d.combatTuning);
    w.step(kNone, 150);
    return check(w.player.grounded && w.player.health == d.maxHealth && !w.player.hardLanding,
                 "cayó " + std::to_string(n * 16) +
                     " px y quedó con vida=" + std::to_string(w.player.health));
}

Result highFallHurts(const RunnerData& d) {
    // Below the row cap, two more rows than the rounded-down count pass the safe height by over
    // one row: with 100 px safe, 6 + 2 rows make 128 px.
    const int n = safeFallRows(d.combatTuning) + 2;
    World w(fallRows(n), d.playerTuning, d.combatTuning);
    bool hardLanding = false;
    for (int i = 0; i < 180; ++i) {
        w.step(kNone, 1);
        hardLanding = hardLanding || w.player.hardLanding;
    }
    const CombatTuning& c = d.combatTuning;
    const float extraPerPoint = c.caida_altura_extra;
    const float extra =
        extraPerPoint > 0 ? (static_cast<float>(n * 16) - c.caida_altura_segura) / extraPerPoint : 0;
    // The base damage is rounded, but the extra is cut to whole points. For 128 px, a safe height
    // of 100 and 10 px per point, 2.8 becomes 2. The clamp keeps the value within what an int can
    // hold.
    const int loss = roundedInt(c.caida_danio) + static_cast<int>(std::clamp(extra, 0.0f, 1.0e6f));
    const int expected = d.maxHealth - loss;
    return check(hardLanding && w.player.health == expected,
                 "cayó " + fmt(static_cast<float>(n * 16)) + " px: vida=" + std::to_string(w.player.health) +
                     " (esperada " + std::to_string(expected) + ")");
}

Result fallIntoWaterHarmless(const RunnerData& d) {
    Rows rows = fallRows(20);
    rows.insert(rows.end() - 1, 4, "~~~~~~~~~~");
    World w(rows, d.playerTuning, d.combatTuning);
    w.step(kNone, 240);
    std::string message = "vida=" + std::to_string(w.player.health);
    if (!w.player.inWater) message += ", no está en el agua";
    // Being in the water is required too, so that full health from a fall that never got there
    // doesn't pass.
    return check(w.player.health == d.maxHealth && w.player.inWater, message);
}

Result drowning(const RunnerData& d) {
    Rows rows = {"@........."};
    rows.insert(rows.end(), 5, "~~~~~~~~~~");
    rows.emplace_back("##########");
    World w(rows, d.playerTuning, d.combatTuning);
    const CombatTuning& c = d.combatTuning;
    stepUntil(w, kNone, 120, [&] { return w.player.headUnderwater; });
    // Stops 0.3 s before the air should run out, when health must still be full. The next 30
    // frames must cross that moment and end before a second dose is due; one interval plus 2
    // frames then brings exactly one more. With 5 health and a dose of 1, the readings are 5, 4
    // and 3.
    w.step(kNone, framesIn(c.aire - 0.3f));
    const int h0 = w.player.health;
    w.step(kNone, 30);
    const int h1 = w.player.health;
    w.step(kNone, framesIn(c.ahogo_intervalo) + 2);
    const int h2 = w.player.health;
    const int damage = roundedInt(c.ahogo_danio);
    return check(h0 == d.maxHealth && h0 - damage == h1 && h1 - damage == h2,
                 "vida: con aire " + std::to_string(h0) + ", al acabarse " + std::to_string(h1) +
                     ", un intervalo después " + std::to_string(h2));
}

float airShare(const Player& p) {
    return p.maxAir > 0 ? p.air / p.maxAir : 1.0f;
}

Result airRecovers(const RunnerData& d) {
    World w({"@.........", "~~~~~#####", "~~~~~#####", "~~~~~#####", "##########"}, d.playerTuning,
            d.combatTuning);
    const CombatTuning& c = d.combatTuning;
    stepUntil(w, kNone, 120, [&] { return w.player.headUnderwater; });
    w.step(kNone, framesIn(0.5f * c.aire));
    const float first = airShare(w.player);
    // Column 7 of row 0 is dry, above solid ground, so the player leaves the water without having
    // to swim.
    w.player.spawnAt(7, 0);
    // Waits for a complete refill plus 0.2 s: with aire at 10 and aire_recuperacion at 4, that is
    // 2.7 s. The share must then be exactly 1.
    w.step(kNone, framesIn(c.aire / c.aire_recuperacion + 0.2f));
    const float second = airShare(w.player);
    return check(first < 0.6f && (second == 1.0f || w.player.maxAir <= 0) && w.player.health == d.maxHealth,
                 "aire a mitad: " + fmt(first) + ", después: " + fmt(second));
}

const Case kCases[] = {
    {1, "cae y aterriza en el suelo", fallsAndLands},
    {2, "salto completo ≈ velocidad² / (2·gravedad)", fullJumpHeight},
    {3, "salta aunque coyote y buffer_salto valgan 0", jumpsWithoutGraceTimes},
    {4, "soltar el salto lo acorta", releasingCutsJump},
    {5, "no atraviesa paredes", wallsStop},
    {6, "coyote time: salta justo después de dejar el borde", coyoteJumps},
    {7, "coyote time: fuera del margen ya no salta", coyoteExpires},
    {8, "buffer de salto: pulsado justo antes de aterrizar", bufferedJump},
    {9, "plataforma: se atraviesa desde abajo y se pisa", platformFromBelow},
    {10, "plataforma: abajo + salto la atraviesa", platformDropThrough},
    {11, "pinchos: tocarlos se detecta", spikesDetected},
    {12, "enredadera: se trepa hacia arriba", climbsVine},
    {13, "enredadera: no se sube más allá de su final", vineEnds},
    {14, "agua: se hunde despacio", sinksSlowly},
    {24, "pinchos: quitan vida y devuelven al último suelo firme", spikesHurtAndReturn},
    {25, "muerte: sin vida, Aren deja de obedecer", deadDoesNotObey},
    {26, "caída: desde la altura segura no hace daño", safeFallHarmless},
    {27, "caída: más alta que la segura quita vida", highFallHurts},
    {28, "caída: al agua nunca hace daño", fallIntoWaterHarmless},
    {29, "ahogo: el aire dura lo que dice aire y después quita vida poco a poco", drowning},
    {30, "ahogo: fuera del agua el aire se recupera", airRecovers},
};

} // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const Case> movementCases() {
    return kCases;
}

} // namespace velmor::selftest
