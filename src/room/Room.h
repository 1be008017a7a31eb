#pragma once
// One level in play: its own copy of the Level and the Player, the live
// enemies, projectiles and effects, and the per-visit tables of its
// machinery. A plain class with public data, stepped by the game scene, the
// self test and the capture tool; it never touches SDL. Whatever must stay
// changed for good goes into the WorldMemory it points to.
//
// The member functions live in several files: Room.cpp (entry, the step,
// enemies, gusts, sound queue), RoomFeedback.cpp, RoomSpells.cpp,
// RoomPotions.cpp, RoomItems.cpp (chests, notes, secrets, walls,
// cauldrons), and the enemy-event and machinery files of room/.
#include "actors/Arrow.h"
#include "actors/Combat.h"
#include "actors/Enemy.h"
#include "actors/Gust.h"
#include "actors/Player.h"
#include "content/GameContent.h"
#include "level/Level.h"
#include "room/RoomRecords.h"
#include "room/WorldMemory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor {

struct ActionState;

// Seconds a popup floats before it is dropped.
inline constexpr double kPopupLifetime = 1.2;
// Seconds a lightning segment stays drawn.
inline constexpr double kBoltLifetime = 0.25;
// The seeds of the room's two generators, set once when a Room is built.
inline constexpr std::uint32_t kWorldSeed = 12345;
inline constexpr std::uint32_t kParticleSeed = 777;
// Gate groups are numbered 1 to 9; index 0 is unused.
inline constexpr std::size_t kGateGroups = 10;

// The 18 behaviours a guarded level (or a bell, or an alarm) puts on watch.
bool isGuardKind(EnemyBehavior behavior);

// One step of the shared generator: state × 1664525 + 1013904223, wrapping.
constexpr std::uint32_t lcgStep(std::uint32_t state) {
    return state * 1664525u + 1013904223u;
}

class Room {
public:
    struct SoundEvent {
        std::string name;
        float x = 0;
        float y = 0;
    };

    // ------------------------------------------------------------- record
    const GameContent* content = nullptr;
    WorldMemory* memory = nullptr;
    Level level;
    Player player;
    std::vector<Enemy> enemies;
    std::vector<Arrow> arrows;
    std::vector<Gust> gusts;
    std::int32_t nextGustId = 0; // never reset
    std::vector<Orb> orbs;
    std::vector<Effect> effects;
    std::vector<Popup> popups;
    std::vector<SoundEvent> sounds; // drained by the game scene; survives level entry
    std::vector<ChestState> chests;
    std::vector<ThrownPotion> thrownPotions;
    std::vector<Rock> rocks;
    std::vector<SporeCloud> clouds;
    std::vector<Spit> spits;
    std::vector<SpellShot> spellShots;
    std::vector<EarthWall> earthWalls;
    std::vector<Bolt> bolts;
    std::uint8_t earthWallTile = 0; // tile type "tile_muro_tierra" appended on load
    std::vector<WhirlwindHit> whirlwindHits;
    std::vector<MyceliumCell> mycelium;
    std::int32_t myceliumLeft = 0;
    std::int32_t myceliumRight = 0;
    float potionCooldown = 0; // may go below 0
    std::string bossId;       // boss group of this room
    bool bossAwoken = false;
    bool bossFallen = false;
    std::vector<std::int32_t> secretArea; // per cell: secret area, -1 for none
    std::vector<Cover> covers;            // per cell
    std::vector<std::string> secretKeys;  // per secret area: its memory key
    std::string pendingReading;           // note a chest gave; the game scene takes it
    std::uint32_t rng = kWorldSeed;
    double clock = 0; // seconds since the level was loaded
    std::vector<float> pressCeilings;
    std::vector<std::int32_t> trapCounters;
    std::vector<WaterGroup> waterGroups;
    std::vector<std::string> trapBosses;
    std::vector<std::uint64_t> liftAnchors;
    std::vector<double> liftPhases;
    std::vector<std::int32_t> liftTraps;
    std::vector<Crumble> crumbles;
    std::int32_t bellRings = 0;
    double bellClock = 1000.0;
    bool staffTaken = false; // the game scene opens the final choice
    std::vector<RootSpike> rootStrikes;
    std::vector<Particle> particles;
    float hitStop = 0; // pending request, seconds
    std::uint32_t particleRng = kParticleSeed;
    bool collapse = false;
    float collapseY = 0;
    float collapseTop = 0;
    float collapseDelay = 0;
    float debrisTimer = 0;
    std::int32_t nailsStruck = 0;
    bool nailHintShown = false;
    std::vector<bool> lanternsOut; // per decoration placement
    std::vector<IceCell> iceCells;
    std::uint8_t iceTile = 0; // tile type "tile_hielo" appended on load
    std::string scrapedNote;
    std::vector<GateCell> gates;
    std::array<bool, kGateGroups> gateFlags{};
    double wardenClock = 0;
    double wardenNextSweep = 0;
    float bossMaxHealth = 0;
    std::vector<Rain> rains;
    std::vector<Placement> sealDecos;
    float shakeSeconds = 0; // pending camera-shake request
    float shakeStrength = 0;
    // State the boss and lift handlers keep besides the above.
    bool bossJustDefeated = false; // the game scene takes it as a save request
    std::vector<std::int32_t> liftArms;

    // ---------------------------------------------- entry and equipment
    void enter(const GameContent& content, const Level& level, const std::string& spawn, WorldMemory& memory);
    void refresh(const GameContent& content, const Level& level);
    void loadLevel(const Level& level);
    void syncEquipment();
    bool equipWeapon(const std::string& id);
    void equipKeepingIds(const WeaponStats& weapon);
    bool equipStaff(const std::string& id);
    float random(float lo, float hi);      // world generator, [lo, hi)
    float sparkRandom(float lo, float hi); // particle generator, [lo, hi)

    // ------------------------------------------------------------ the step
    void update(double dt, const ActionState& input);
    void spawnEnemies();
    Enemy& addEnemy(const std::string& id, const EnemyType& type, int x, int y);
    void hitEnemy(Enemy& enemy, float amount, DamageType type, float sourceX, float knockback);
    void updateGusts(double dt);
    void sound(std::string name, float x, float y);

    // ------------------------------------------------------------ feedback
    void addEffect(const std::string& sprite, const std::string& anim, float x, float y);
    void addPopup(std::string text, Popup::Kind kind, float x, float y);
    void say(const std::string& text);
    void announceFactor(const Enemy& enemy, float factor);
    void burst(float x, float y, int count, float speed, std::string_view colours, float life, float gravity,
               float lift);
    void celebrate();
    void feelImpacts(const std::vector<Impact>& impacts);
    void updateParticles(double dt);
    void spawnOrbs(float x, float y, int xp);
    void updateOrbs(double dt);
    void playerSounds();
    void addSealEffects();

    // -------------------------------------------------------------- spells
    bool castSpell(int slot);
    void performSpell(const SpellDef& spell);
    void raiseEarthWall(const SpellDef& spell);
    void strikeLightning(const SpellDef& spell);
    void updateSpellShots(double dt);
    void updateEarthWalls(double dt);
    void updateIce(double dt);
    void updateRains(double dt);
    void freezeWater(int x, int y);
    void updateWhirlwind(double dt);
    void updateVeins(double dt);

    // ------------------------------------------------------------- potions
    void usePotions(const ActionState& input);
    bool drinkPotion(const std::string& id);
    void applyPotion(const PotionDef& potion, float x, float y);
    void updateThrown(double dt);

    // ------------------------------ chests, notes, secrets and cauldrons
    std::string cellKey(int x, int y) const;
    bool chestVisible(const ChestState& chest) const;
    void openChests(const ActionState& input);
    const NotePlacement* noteHere() const;
    bool takeNote(const std::string& id);
    int writeDiary(std::string_view key);
    int notesFound() const;
    int notesTotal() const;
    bool noteScraped(std::string_view id) const;
    const std::string* coverAt(int x, int y) const;
    bool revealed(int x, int y) const;
    void revealSecrets();
    int secretsFound() const;
    void breakWall(int x, int y);
    void breakWalls();
    bool cauldronVisible(const Cauldron& cauldron) const;
    const Cauldron* cauldronHere() const;
    std::vector<const Recipe*> knownRecipes() const;
    bool canBrew(const Recipe& recipe) const;
    bool brew(const std::string& id);
    int nailsTaken() const;
    bool lanternOut(std::size_t i) const;

    // ------------------------------------------------------------------
    // Traps, machinery, water, enemy events, deaths, bosses, the Heart, the
    // staff. The step calls these at fixed places; they are defined by the
    // enemy-event and machinery files of room/.
    void setupWater();
    void setupLifts();
    void setupGates();
    bool bossDefeated(std::string_view boss) const;
    bool bossAwake(std::string_view group) const;
    bool doorSealed(const Door& door) const;
    std::optional<std::pair<std::string, float>> bossBar() const;
    // Trap queries, for the drawing and the tests; a trap is known by its
    // place in the level's trap list.
    bool trapRunning(const Trap& trap) const;
    float trapCycle(const Trap& trap) const;
    float pressCeiling(const Trap& trap) const;
    Box pressHead(const Trap& trap) const;
    bool pressWarning(const Trap& trap) const;
    bool pressCrushing(const Trap& trap) const;
    bool bellowsBlowing(const Trap& trap) const;
    Box bellowsWind(const Trap& trap) const;
    void updateTraps(double dt);
    void updateWebs();
    void updateCrumbles(double dt);
    void updateLifts(double dt);
    void updateSwings(double dt, const ActionState& input);
    float swingAngle(const Trap& trap) const;
    void useStaff(const ActionState& input);
    void strikeNail(const ActionState& input);
    bool nailReady() const;
    bool nailTaken(int floor) const;
    int heartInReach() const;
    int returnNails();
    void updateAuras();
    void updateWardens(double dt);
    WardenChain wardenChain() const;
    void updateThrone();
    void resolveEnemyEvents();
    void updateBonePiles();
    void addCloud(float x, float y, float radius, Status status, float statusSeconds, double lifetime);
    void updateClouds(double dt);
    void updateSpits(double dt);
    void updateMycelium();
    void updateRocks(double dt);
    void updateHeart(double dt);
    void startCollapse(const Enemy& heart);
    void breakLanterns();
    void putOutLantern(std::size_t index);
    void useWheels(const ActionState& input);
    bool waterHigh(int group) const;
    bool wheelTurning(const Trap& wheel) const;
    void useLevers(const ActionState& input);
    void setGate(int group, bool open);
    bool gateOpen(int group) const;
    bool crumbling(int x, int y) const;
    void alertGuardians();
    void raiseAlarm(const Enemy& enemy);
    void ringBell(const Enemy& enemy);
    void flameSurge(const Enemy& enemy);
    void healGroup(const Enemy& enemy);
    void burnWebs(float x, float y);
    void onEnemyDied(const Enemy& enemy, std::vector<Enemy>& spawned);
    void checkBoss();
    const Enemy* enemyById(std::int32_t uid) const;

    // Handlers that resolveEnemyEvents calls for one acting enemy; declared
    // here for the enemy-event files, which alone define and call them.
    void dropPieces(const Enemy& enemy, std::int32_t count);
    void hatch(const Enemy& egg);
    void summonFrom(const Enemy& summoner);
    void puff(const Enemy& enemy);
    void dropRocks(const Enemy& enemy);
    void slam(const Enemy& enemy);
    void rootStrike(const Enemy& enemy);
    void growMycelium(const Enemy& enemy);
    void colossusWaves(const Enemy& enemy);
    void heartPulse(const Enemy& enemy);
};

} // namespace velmor
