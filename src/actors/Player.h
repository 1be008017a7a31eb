#pragma once
// The character the user controls: a plain record stepped once per frame by
// the room (and, on private copies, by the reachability analysis). The step
// keeps no state outside the record, reads the level and tunings only and
// never calls into SDL, so many players may be simulated at once.
#include "content/CombatTuning.h"
#include "content/Damage.h"
#include "content/Items.h"
#include "content/MagicTuning.h"
#include "content/PlayerTuning.h"
#include "content/ProgressionTuning.h"
#include "content/StatusTuning.h"
#include "level/Collision.h"
#include "level/Level.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct ActionState;

// The five wind abilities, in the order of their keys in "data/magia.cfg".
enum class Ability : std::int32_t {
    rafaga = 0,        // gust
    impulso = 1,       // air jump
    flecha_viento = 2, // wind arrow
    paso = 3,          // wind step
    torbellino = 4,    // whirlwind
};
inline constexpr int kAbilityCount = 5;

enum class Attribute : std::int32_t {
    fuerza = 0,
    destreza = 1,
    defensa = 2,
};

// Bits of Player::events: what happened during the last step. Cleared at the
// start of every step; the room turns them into sounds and feedback.
struct PlayerEvent {
    enum : std::uint32_t {
        Jump = 0x1,       // from ground, coyote time, ladder, ring or chain
        Swing = 0x2,      // a sword swing started
        Hurt = 0x4,       // damage step, fall, drowning or a bad potion
        Died = 0x8,       // health reached 0
        Splash = 0x10,    // the body centre entered liquid
        Dash = 0x20,      // a wind step started
        Faint = 0x40,     // an ability or spell was tried with no energy
        Whirlwind = 0x80, // a whirlwind started
        Cast = 0x100,     // a staff spell was cast
        Latch = 0x200,    // the harpoon caught a ring
        Stroke = 0x400,   // a swim stroke
        Blocked = 0x800,  // the shield stopped a hit or a pull
        Grabbed = 0x1000, // a chain was grabbed
        Yanked = 0x2000,  // an enemy's hook pulled the player
    };
};

// One entry of the HUD's list of running effects.
struct ActiveEffect {
    std::string icon; // potion id, or the status's icon sprite
    float seconds = 0;
};

inline constexpr int kSpellSlotCount = 2;

// Members in this order; timers are float seconds counting down, "running"
// while above 0. Pixels with y downwards.
struct Player {
    Box box{0, 0, 8, 14}; // only x and y change
    float vx = 0;
    float vy = 0;
    bool grounded = false; // the last vertical move ended on ground
    int lift = -1;         // index of the level's lift stood on, -1 for none
    bool jumping = false;  // a rising jump that may still be cut short
    bool climbing = false;
    bool inWater = false; // the body centre is in liquid
    float coyoteTimer = 0;
    float jumpBuffer = 0;
    float dropTimer = 0; // falling through one-way platforms
    float grabLock = 0;  // no ladder or chain can be grabbed
    bool facingLeft = false;
    std::string_view anim = "reposo"; // empty after an action cleared it
    double animTime = 0;
    bool onHazard = false;
    bool belowLevel = false; // more than 32 px below the level's bottom
    float safeX = 0;         // last safe footing
    float safeY = 0;
    int health = 0;
    int arrows = 0;
    int energy = 0;
    int baseHealth = 0; // vida_maxima rounded
    ProgressionTuning progression{};
    int level = 1;
    int xp = 0; // towards the next level
    int fuerza = 1;
    int destreza = 1;
    int defensa = 0;
    int points = 0; // unspent attribute points
    MagicTuning magic{};
    float energyDelay = 0; // wait before energy regenerates
    float energyCarry = 0;
    float faintTimer = 0;
    float gustCooldown = 0;
    float castTimer = 0;      // the "lanzar" pose
    bool gustCast = false;    // event: a gust was cast
    bool airJumpCast = false; // event: an air jump was made
    bool airJumpUsed = false; // tried since the last landing
    float dashTimer = 0;
    float dashCooldown = 0;
    float dashDir = 1;
    bool dead = false;
    double deathTime = 0;
    float invulnerable = 0;
    float stun = 0;
    int swing = 0;     // 1 to 4 while a swing runs
    int lastSwing = 0; // the swing that ended, for the combo window
    double swingTime = 0;
    float pushVx = 0; // set by traps before the step, used up by it
    bool onChain = false;
    int chainIndex = -1; // the chain's trap index
    float chainReach = 0;
    float chainVx = 0; // the chain tip's velocity, given by the room
    float chainVy = 0;
    float fearFromX = 0;
    bool hooked = false;        // drawn towards a ring
    bool hanging = false;       // hanging from a ring
    bool harpoonThrown = false; // event: the harpoon flies as a projectile
    int hookX = 0;              // cell of the ring
    int hookY = 0;
    int aimX = 1; // direction of the last harpoon throw
    int aimY = 0;
    bool swingQueued = false;
    int swingCount = 0;     // swings started; combat hits each enemy once per value
    bool pogoSwing = false; // the current swing strikes downwards
    float comboTimer = 0;
    float swingRecovery = 0; // pause after the last hit of a combo
    float reload = 0;
    float shootTimer = 0;    // the "disparar" pose
    bool arrowFired = false; // event: the room must create an arrow
    bool windArrow = false;  // that arrow is a wind arrow
    bool drawing = false;    // the bow is drawn for a wind arrow
    float drawTime = 0;
    float whirlwindTimer = 0;
    std::array<float, kSpellSlotCount> spellCooldownLeft{};
    std::array<float, kSpellSlotCount> spellCooldownTotal{};
    float fallStartY = 0;     // highest point (smallest y) since the last footing
    bool hardLanding = false; // event: fall damage was taken
    std::uint32_t events = 0; // PlayerEvent bits of this step
    float air = 0;
    float maxAir = 0;
    float drownTimer = 0;
    bool headUnderwater = false;
    bool drowned = false; // event: a drowning tick hit
    Inventory inventory{};
    WeaponStats melee{};  // copy of the equipped melee weapon
    WeaponStats ranged{}; // copy of the equipped ranged weapon
    float regenerationTime = 0;
    float regenerationRate = 0; // health per second
    float regenerationCarry = 0;
    std::string regenerationPotion;
    float furyTime = 0;
    float furyFactor = 1; // sword damage factor
    float furyDefense = 0;
    std::string furyPotion;
    float breathingTime = 0;
    std::string breathingPotion;
    float sightTime = 0;
    bool blocking = false; // the shield is up this step
    float blockTime = 0;
    std::string sightPotion;
    StatusTuning statusTuning{};
    std::array<float, kStatusCount> statusTime{};
    float poisonTick = 0;
    float acidTick = 0;
    std::array<float, kStatusCount> wardTime{};
    std::array<std::string, kStatusCount> wardPotion{};

    // ------------------------------------------------ placement and refills
    void spawnAt(int tx, int ty);
    void returnToSafeGround();
    void restoreStats(const CombatTuning& combat);
    void clampStats(const CombatTuning& combat);
    void setVitals(int health, int energy, int arrows, const CombatTuning& combat);

    // ------------------------------------------------------------ progression
    int maxHealth() const;
    int maxEnergy() const;
    int xpToNext() const;
    void addXp(int n);
    void loseXpOnDeath();
    void resetProgress();
    void restoreProgress(int level, int xp, int fuerza, int destreza, int defensa, int points);
    bool spendPoint(Attribute attribute);
    int attribute(Attribute attribute) const;
    float meleeMultiplier() const;
    float bowMultiplier() const;

    // -------------------------------------------------------------- equipment
    void equip(const WeaponStats& weapon);

    // -------------------------------------------------------- incoming damage
    bool hurt(int amount, float fromX, const CombatTuning& combat, bool blockable);
    bool yank(float fromX, float speed);
    void hazardDamage(int amount, const CombatTuning& combat);
    void takeDamage(int amount, const CombatTuning& combat);
    void potionDamage(int amount, const CombatTuning& combat);
    void statusDamage(int amount);

    // ------------------------------------------------------------------- step
    void update(double step, const ActionState& input, const Level& level, const PlayerTuning& tuning,
                const CombatTuning& combat);
    void updateFall(bool wasGrounded, const CombatTuning& combat);
    void updateAir(float dt, const Level& level, const CombatTuning& combat);
    void updateAnimation(double step, int move);

    // ------------------------------------------------------------------ sword
    void updateSword(float dt, bool attack, bool down);
    void startSwing(int n);
    bool swordHitbox(Box& out) const;
    void pogoBounce();

    // -------------------------------------------------------------------- bow
    void updateBow(float dt, bool pressed, bool held);
    void fireArrow(bool wind);
    float drawCharge() const;
    float arrowOriginX() const;
    float arrowOriginY() const;
    bool addArrow(const CombatTuning& combat);

    // ------------------------------------------------ harpoon, rings, chains
    void updateHarpoon(bool fire, int move, bool up, const Level& level);
    void updateHook(float dt, const Level& level);
    float hangX(int tx) const;
    float hangY(int ty) const;
    void hangFrom(int tx, int ty);
    bool canGrab() const;
    void grabSwing(int chainIndex, float reach);
    void carrySwing(float tipX, float tipY, float tipVx, float tipVy, float reach);
    void releaseSwing();

    // ---------------------------------------------- abilities, energy, spells
    bool hasAbility(Ability ability) const;
    int abilityLevel(Ability ability) const;
    int abilityCost(Ability ability) const;
    float abilityCooldown(Ability ability) const;
    bool castMagic(float cost);
    bool castSpell(int slot, float cost, float cooldown);
    float spellCooldown(int slot) const;
    void updateMagic(bool gust, bool dash, bool down);
    void regenerateEnergy(float dt);
    void addEnergy(int n);
    bool canAct() const;

    // ------------------------------------------- statuses and potion effects
    bool afflict(Status status, float seconds);
    bool frighten(float seconds, float fromX);
    void cure(Status status);
    void startWard(Status status, float seconds, const std::string& potion);
    void startRegeneration(float amount, float seconds, const std::string& potion);
    void startFury(float seconds, float factor, float defense, const std::string& potion);
    void startBreathing(float seconds, const std::string& potion);
    void startSight(float seconds, const std::string& potion);
    void updateStatuses(float dt);
    void updatePotionEffects(float dt);
    std::vector<ActiveEffect> activeEffects() const;

    // ------------------------------------------------------- small questions
    bool hasStatus(Status status) const;
    bool asleep() const { return hasStatus(Status::Sleep); }
    bool afraid() const { return hasStatus(Status::Fear); }
    bool swinging() const { return swing > 0; }
    bool hasEvent(std::uint32_t bit) const { return (events & bit) != 0; }
    float centerX() const { return box.x + box.w * 0.5f; }
    float centerY() const { return box.y + box.h * 0.5f; }
};

// x rounded to the nearest integer, halves away from zero, held inside the
// int range (NaN gives 0): how the player reads whole numbers from tunings.
int nearestWhole(float x);

} // namespace velmor
