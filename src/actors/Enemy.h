#pragma once
// One live enemy of a room: a copy of its type, its body on the tile grid,
// vitals, timers and the state its behaviour keeps. Behaviours differ only
// through the hook record of their EnemyBehavior (actors/brains/Brain.h);
// they ask the room for effects by raising EnemyEvent bits, which the room
// reads and clears once per step.
#include "content/Damage.h"
#include "content/EnemyType.h"
#include "level/Collision.h"
#include "level/Level.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

struct BehaviorOps;

// Requests of a behaviour to the room: the bits of Enemy::events. The room
// reads and clears them once per step, after the enemies have thought.
struct EnemyEvent {
    enum : std::uint32_t {
        Rocks = 1u << 0,            // rocks fall from the ceiling
        Slam = 1u << 1,             // shock of a heavy landing
        HealGroup = 1u << 2,        // heal nearby enemies
        Puff = 1u << 3,             // a cloud of spores or dust
        Shot = 1u << 4,             // a projectile with shotVx, shotVy (taken by consumeSpit)
        Summon = 1u << 5,           // summon the type's "invocar"
        Mycelium = 1u << 6,         // grow mycelium
        Waves = 1u << 7,            // shock waves along the ground
        BlockHint = 1u << 8,        // show that the hit was blocked
        Bite = 1u << 9,             // take health from the player
        Hatch = 1u << 10,           // hatch the type's brood
        Poison = 1u << 11,          // poison the player for "estado_duracion"
        Alarm = 1u << 12,           // raise the alarm
        Scrape = 1u << 13,          // the note named by "borra" is scraped off
        Drain = 1u << 14,           // take energy from the player
        Rebuild = 1u << 15,         // rebuild the fallen partner
        RingBell = 1u << 16,        // ring the alarm bell
        GreatBellBreaks = 1u << 17, // the great bell breaks
        FlameSurge = 1u << 18,      // the throne's flames surge
        RootStrike = 1u << 19,      // roots strike from the ground
        HeartPulse = 1u << 20,      // the heart pulses
        Collapse = 1u << 21,        // the final collapse begins
    };
};

// What the room tells every enemy each step; the same record for all of them.
struct EnemySenses {
    const Level* level = nullptr; // an enemy neither moves nor thinks without one
    float gravity = 0;            // player tuning "gravedad"
    float maxFall = 0;            // player tuning "caida_maxima"
    float friction = 0;           // combat tuning "enemigo_frenado", px/s²
    float spikeDamage = 0;        // combat tuning "enemigo_danio_pinchos"
    Box player;
    bool playerMoving = false;  // faster than 1 px/s sideways, or off the ground
    bool playerVisible = false; // alive and not hidden
    bool playerInWater = false;
    bool playerJumped = false; // jumped or swam up this step
    bool playerBlocking = false;
    bool playerShot = false; // released an arrow this step
};

// Tunings of the common enemy rules.
inline constexpr float kEnemyHitStun = 0.35f;
inline constexpr float kEnemyHitFlash = 0.1f;
inline constexpr float kEnemyBoneFlash = 0.05f; // a hit on a bone pile that does not break it
inline constexpr float kReassembleTime = 0.6f;
inline constexpr float kSpikeCooldown = 0.5f;
inline constexpr float kSpikeBounceX = 70.0f;
inline constexpr float kSpikeBounceY = 190.0f;
inline constexpr float kBelowLevelLimit = 32.0f; // px below the bottom at which a walker is lost
inline constexpr float kPullSpeedX = 220.0f;
inline constexpr float kPullSpeedY = 90.0f;
inline constexpr float kSlowFactor = 0.5f;
inline constexpr float kHasteFactor = 1.35f;
inline constexpr float kFlipTime = 3.0f; // a beetle on its back after acid or a quake

struct Enemy {
    std::string id; // the type's section name
    EnemyType type;
    int uid = 0; // unique for the run, never reused
    float frozen = 0;
    Box box;
    float vx = 0;
    float vy = 0;
    int facing = -1;
    bool grounded = false;
    float hp = 0;
    float maxHp = 0;
    int lastSwing = -1;
    int lastGust = -1;
    float flash = 0;
    float stun = 0;
    float spikeCooldown = 0;
    float cooldown = 0; // the behaviour's main timer
    double animClock = 0;
    double deathClock = 0;
    double deathDuration = 0; // length of its "morir" animation
    bool dead = false;
    bool deathHandled = false;
    bool gone = false; // removed without any death handling
    int phase = 0;
    float phaseTimer = 0;
    float attackCooldown = 0;
    float lostTimer = 0;
    std::uint32_t events = 0; // EnemyEvent bits
    bool awake = false;
    float aux = 0;
    DamageType lastDamage = DamageType::Slash;
    bool lastHitBreaksGuard = false;
    bool knockDown = false;
    float slowed = 0;
    float shotVx = 0;
    float shotVy = 0;
    float aim = 0;
    float sporeTimer = 0;
    float summonTimer = 0;
    float myceliumTimer = 0;
    bool bonePile = false;
    bool shieldBroken = false;
    bool alerted = false;
    bool glowing = false;
    bool closed = true;
    bool dormant = false;
    float wakeRange = 10;
    float boneTimer = 0;
    float reassembling = 0;
    int piecesToDrop = 0;
    float energy = 0;
    float damageStock = 0;
    float targetX = 0;
    int armor = 0;
    bool latched = false;
    float flipped = 0;
    bool lampOut = false;
    bool steadfast = false;
    bool hasted = false;
    bool guarded = false;
    bool bannerRaised = false;
    int rebuilds = 0;
    float actionClock = 0;
    bool phaseFlag = false;
    int stage = 1;
    int variant = 0;
    int shotsLeft = 0;
    float homeX = 0;
    float homeY = 0;
    float diveX = 0;
    float diveY = 0;
    int counter = 0;
    int anchor = 0;
    int partnerState = 0;
    float partnerX = 0;
    float chainAngle = 0;
    int bellState = 0;
    float bellX = 0;
    float bellY = 0;
    float bellVy = 0;
    float bellFloor = 0;
    float jumpScore = 0;
    float shotScore = 0;
    float blockTime = 0;

    // Fills every member from the type with the next uid, then runs the
    // behaviour's onSpawn hook. The box stands at (0, 0).
    Enemy(std::string id, const EnemyType& type, double deathDuration);
    // Placed at a level cell: centred in it, standing on its floor (walkers)
    // or at its top (every other mode).
    Enemy(std::string id, const EnemyType& type, int cellX, int cellY, double deathDuration);
    // Launched by another enemy, its bottom centre at (x, y).
    static Enemy thrown(std::string id, const EnemyType& type, float x, float y, float vx, float vy,
                        double deathDuration);

    const BehaviorOps& ops() const;
    float centerX() const { return box.x + box.w * 0.5f; }
    float centerY() const { return box.y + box.h * 0.5f; }

    void raise(std::uint32_t bits) { events |= bits; }
    bool hasEvent(std::uint32_t bit) const { return (events & bit) != 0; }
    // Clears the bit and tells whether it was set.
    bool takeEvent(std::uint32_t bit);

    void update(double dt, const EnemySenses& senses);
    void updateWalker(float dt, const EnemySenses& senses);
    void hitBySpikes(float damage);
    // True when this hit killed it (a collapse into a bone pile is no kill).
    bool takeHit(float amount, float sourceX, float knock, DamageType damageType, bool breaksGuard);
    void freeze(float seconds);
    void quake(float seconds);
    void corrode();
    void pull(float x);
    float heal(float amount); // the health actually added
    bool consumeSpit(float& outVx, float& outVy);
    bool consumeDeath();
    bool registerSwing(int swingId);
    bool registerGust(int gustId);
    int contactDamage() const;
    bool attackBox(Box& out) const;
    std::string_view anim() const;
    bool flies() const;
    bool armored() const;
    void onDamagedPlayer();

    // Queries that one behaviour answers; every other enemy gives the
    // neutral answer.
    int greatBell(float& x, float& y) const; // campanero: bell state, 0 for anyone else
    void bellHand(float& x, float& y) const;
    bool sweeping() const;                  // carceleros
    float sweepClock() const;               // carceleros
    bool spinTip(float& x, float& y) const; // carceleros alone
    void resumeRising();                    // corazon re-entered in its last phase
    bool heartArrived() const;              // corazon
    bool unblockableStrike() const;         // primero
    bool fallenAway() const;                // primero
};

// x rounded to the nearest integer, halves away from zero, held inside the
// int range (NaN gives 0).
int nearestInt(float x);

} // namespace velmor
