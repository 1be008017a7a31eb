#pragma once
// The plain records a Room keeps in its lists: what the game scene draws
// (effects, popups, particles, orbs), what flies or lingers in the level
// (spells, flasks, enemy shots, clouds, rocks) and the runtime tables of the
// level's machinery. Every one is default-constructible and copyable.
#include "content/Damage.h"
#include "content/Staffs.h"
#include "level/Level.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmor {

// ------------------------------------------------------------------ feedback

// A one-shot sprite animation, dropped once its age reaches its lifetime.
struct Effect {
    std::string sprite;
    std::string anim;
    float x = 0;
    float y = 0;
    double age = 0;
    double lifetime = 0; // one pass of the animation; 0 when the content lacks it
};

// A floating text, dropped at kPopupLifetime.
struct Popup {
    // Stored as a 32-bit integer; the game scene picks the font colour by it.
    enum class Kind : std::int32_t {
        Plain = 0, // default colour
        Gold = 1,  // messages, pickups, "¡Eficaz!"
        Red = 2,   // enemies healing or reassembling
        Cyan = 3,  // spells, nails, the Heart
    };
    std::string text;
    Kind kind = Kind::Plain;
    float x = 0;
    float y = 0;
    double age = 0;
};

struct Particle {
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    float life = 0; // seconds left
    float maxLife = 0;
    float gravity = 0;
    char colour = 'W'; // palette character
};

// An experience orb that falls, then flies to the player.
struct Orb {
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    float age = 0;
    std::int32_t xp = 0;
    bool collected = false;
};

// ------------------------------------------------------------ level things

// One chest of the level with its state in this visit.
struct ChestState {
    Chest chest;
    bool opened = false;
    double openedFor = 0; // seconds since opened; 1000 when it was open on entry
};

// What hides the item in a cell behind a secret wall.
struct Cover {
    std::int32_t area = -1; // secret area; -1 = nothing hidden
    std::string sprite;     // tile sprite of the wall beside the item
};

// ------------------------------------------------------------------ potions

// A flask of the freezing potion in flight.
struct ThrownPotion {
    std::string potion;
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    double spin = 0; // degrees, for drawing
    float radio = 0; // reach of the burst
    float duracion = 0;
    bool done = false;
};

// ------------------------------------------------------------------- spells

// A flying spell shot (proyectil, chorro, sismo) or a melee shock wave.
struct SpellShot {
    std::string spell; // the shock wave carries "badajo"
    SpellKind kind = SpellKind::Bolt;
    DamageType element = DamageType::Fire;
    float x = 0; // centre
    float y = 0;
    float vx = 0;
    float damage = 0;
    float knockback = 0;
    double age = 0;
    double lifetime = 0;
    std::vector<int> hitIds; // each enemy is hit once
    bool done = false;
    bool desarma = false; // knocks reassembling enemies down
};

// One cell of a raised earth wall.
struct EarthWall {
    std::int32_t x = 0;
    std::int32_t y = 0;
    float timeLeft = 0;
};

// A lightning segment kept for drawing.
struct Bolt {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    double age = 0;
};

struct Rain {
    float x = 0; // the rain's box
    float y = 0;
    float width = 0;
    float height = 0;
    double age = 0;
    double lifetime = 0;
    float damage = 0;        // per tick
    float tick = 0;          // seconds to the next tick
    std::vector<int> hitIds; // enemies corroded already
};

// A frozen water surface cell and the tile it held.
struct IceCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t tile = 0;
    float timeLeft = 0;
};

struct WhirlwindHit {
    int uid = 0;
    float cooldown = 0;
};

// ------------------------------------- hazards, shots and machinery tables

// A status cloud: spores, dust, or the hiding cloud of a spell.
struct SporeCloud {
    float x = 0; // centre
    float y = 0;
    float radius = 0;
    float vx = 0; // drift
    double age = 0;
    double lifetime = 0;
    Status status = Status::Poison;
    float statusSeconds = 0;
    bool fading = false; // blown away: it no longer touches the player
};

struct Rock {
    float x = 0; // centre
    float y = 0;
    float vy = 0;
    float delay = 0; // seconds before it falls
    float damage = 0;
    bool done = false;
};

struct RootSpike {
    float x = 0; // centre
    float y = 0; // top of the ground tile it bursts from
    float age = 0;
    float damage = 0;
    bool hit = false;
};

// Any projectile an enemy throws at the player.
struct Spit {
    float x = 0; // centre
    float y = 0;
    float vx = 0;
    float vy = 0;
    float damage = 0;
    float statusSeconds = 0;
    bool dead = false;
    float gravity = 0;
    std::string sprite;
    bool reflected = false;
    bool deflectable = false;
    Status status = Status::Poison;
    std::int32_t owner = -1; // enemy holding the other end of a hook
    float pull = 0;
    float range = 0; // 0 = no limit
    float travelled = 0;
};

struct MyceliumCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct WaterCell {
    std::uint8_t tile = 0;
    std::int32_t y = 0;
    std::int32_t x = 0;
};

struct WaterGroup {
    std::int32_t group = 0;
    std::vector<std::int32_t> rows;
    std::vector<WaterCell> cells;
    std::int32_t level = 0;  // rows drained from the top; 0 = full
    std::int32_t target = 0; // 0 or the row count
    float timer = 0;
};

struct Crumble {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t tile = 0; // 0 once restored
    float timer = 0;
    bool broken = false;
};

struct GateCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t group = 0;
    std::uint8_t tile = 0;
};

// The chain between the two wardens, for drawing and for its damage.
struct WardenChain {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    float low = 0;
    bool taut = false;
    bool present = false;
};

} // namespace velmor
