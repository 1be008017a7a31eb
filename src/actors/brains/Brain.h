#pragma once
// Enemy behaviours as records of function pointers, one per EnemyBehavior,
// and the toolkit the behaviours share. A null hook means the Enemy's
// default for it; there are no subclasses.
#include "actors/Enemy.h"
#include "content/Damage.h"
#include "content/EnemyBehavior.h"
#include "level/Collision.h"
#include "level/Level.h"

#include <string_view>

namespace velmor {

// Movement modes of BehaviorOps::mode. Any mode but a walker skips gravity
// and walker physics, thinks every step and is drawn centred on its box.
inline constexpr int kWalkerMode = 0;
inline constexpr int kFlyerMode = 1;
inline constexpr int kAnchoredMode = 2;

struct BehaviorOps {
    int mode = kWalkerMode;
    bool hop = false; // a walker slowed by ground friction even when not stunned
    void (*onSpawn)(Enemy&) = nullptr;
    // A walker thinks only when able to act, inside its physics and before
    // the move; any other mode thinks every step, dead or frozen included.
    void (*think)(Enemy&, float dt, const EnemySenses&) = nullptr;
    std::string_view (*anim)(const Enemy&) = nullptr; // default "idle"
    void (*onLand)(Enemy&) = nullptr;
    // May change the damage in place; false cancels the hit.
    bool (*onHit)(Enemy&, float& damage, DamageType, float pushDir) = nullptr;
    bool (*attackBox)(const Enemy&, Box&) = nullptr; // false: no strike now
    bool (*harmless)(const Enemy&) = nullptr;        // true: no touch damage now
    bool (*armored)(const Enemy&) = nullptr;
    void (*onDamagedPlayer)(Enemy&) = nullptr;
};

// The record of a behaviour. The table is built once, on the first call, from
// the factories in enumeration order. A value outside the enumeration gets a
// record of defaults.
const BehaviorOps& behaviorOps(EnemyBehavior behavior);

// Brute phases (bruteThink).
inline constexpr int kBrutePatrol = 0;
inline constexpr int kBruteChase = 1;
inline constexpr int kBruteWindUp = 2;
inline constexpr int kBruteStrike = 3;
inline constexpr int kBruteRecover = 4;
inline constexpr int kBruteStompWindUp = 5;

inline constexpr float kBruteStrikeTime = 0.32f;
inline constexpr float kBruteRecoverTime = 0.7f;
inline constexpr float kBruteLoseSight = 2.5f;  // seconds a brute chases blind
inline constexpr float kStrikeLiveFrom = 0.18f; // meleeBox: live while phaseTimer is at least this
inline constexpr float kArrivalDistance = 2.0f; // flyTowards

struct EnemyBrain {
    // ---- shared toolkit; dx and dy are the player's centre minus the enemy's
    // Whether a walker may keep walking in its facing direction: ground
    // ahead, no wall and no hazard at its feet.
    static bool pathClear(const Enemy& e, const Level& level);
    // Walk back and forth, turning where the path is not clear.
    static void patrol(Enemy& e, const Level& level, float factor);
    static bool notices(const Enemy& e, float dx, float dy, float maxDy, const EnemySenses& senses);
    static bool jumpLandsOnSpikes(const Enemy& e, int dir, const EnemySenses& senses);
    // Moves the box's top-left corner towards (x, y); true when it arrived.
    static bool flyTowards(Enemy& e, float x, float y, float speed, float dt, const Level& level,
                           bool& blocked);
    static void setPhase(Enemy& e, int phase, float timer);
    static bool meleeBox(const Enemy& e, Box& out);
    static void bruteThink(Enemy& e, float dt, const EnemySenses& senses, float maxDy);
    static std::string_view bruteAnim(const Enemy& e);
    static float dxTo(const Enemy& e, const EnemySenses& senses);
    static float dyTo(const Enemy& e, const EnemySenses& senses);

    // ---- factories, in table order; each returns its record by value
    static BehaviorOps crawl(); // arrastrar, dividir
    static BehaviorOps hop();   // saltar
    static BehaviorOps drain(); // drenar
    static BehaviorOps bat();   // murcielago
    static BehaviorOps troll(); // trol
    static BehaviorOps amalgam();
    static BehaviorOps healer(); // sanador
    static BehaviorOps spore();  // esporero
    static BehaviorOps toad();   // sapo
    static BehaviorOps zombie();
    static BehaviorOps queen();     // reina
    static BehaviorOps swordsman(); // esqueleto
    static BehaviorOps archer();    // arquero
    static BehaviorOps shielded();  // escudero
    static BehaviorOps wisp();      // fatuo
    static BehaviorOps mimic();
    static BehaviorOps colossus();
    static BehaviorOps bonePile();       // huesos
    static BehaviorOps smith();          // herrero
    static BehaviorOps armored();        // acorazado
    static BehaviorOps moth();           // polilla
    static BehaviorOps armorer();        // armero
    static BehaviorOps drowned();        // ahogado
    static BehaviorOps leech();          // sanguijuela
    static BehaviorOps eel();            // anguila
    static BehaviorOps ferryman();       // barquero
    static BehaviorOps spider();         // arana
    static BehaviorOps egg();            // huevo
    static BehaviorOps worm();           // gusano
    static BehaviorOps beetle();         // escarabajo
    static BehaviorOps weaver();         // tejedora
    static BehaviorOps scribe();         // escriba
    static BehaviorOps lamplighter();    // farolero
    static BehaviorOps archivist();      // archivero
    static BehaviorOps lancer();         // lancero
    static BehaviorOps crossbowman();    // ballestero
    static BehaviorOps standardBearer(); // portaestandarte
    static BehaviorOps drummer();        // tamborilero
    static BehaviorOps general();
    static BehaviorOps mossGolem();    // golem
    static BehaviorOps strangler();    // enredadera
    static BehaviorOps rootEye();      // raiz_ojos
    static BehaviorOps devourer();     // devorador
    static BehaviorOps vein();         // vena
    static BehaviorOps ancientGolem(); // golem_ancestral
    static BehaviorOps jailer();       // carcelero
    static BehaviorOps prisoner();     // preso
    static BehaviorOps bloated();      // hinchado
    static BehaviorOps wardens();      // carceleros
    static BehaviorOps watchman();     // vigia
    static BehaviorOps bellRinger();   // campanero
    static BehaviorOps first();        // primero
    static BehaviorOps heart();        // corazon

    // ---- shared by the cell-block behaviours
    static bool throwHook(Enemy& e, float dt, const EnemySenses& senses);
    static std::string_view hookAnim(const Enemy& e);
};

} // namespace velmor
