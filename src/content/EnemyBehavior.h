#pragma once
// The 54 enemy behaviours: their keywords in "data/enemigos.cfg", the fixed
// sets some of them belong to, and the keys each one adds to a section.
#include <cstdint>
#include <span>
#include <string_view>

namespace velmor {

// What drives an enemy. The values index the hook table and are stored, so
// their order is fixed; each comment gives the data-file keyword.
enum class EnemyBehavior : std::int32_t {
    Crawler = 0,         // arrastrar
    Hopper = 1,          // saltar
    Splitter = 2,        // dividir
    Drainer = 3,         // drenar
    Bat = 4,             // murcielago
    Troll = 5,           // trol
    Amalgam = 6,         // amalgama
    Healer = 7,          // sanador
    Sporer = 8,          // esporero
    Toad = 9,            // sapo
    Zombie = 10,         // zombi
    Queen = 11,          // reina
    Skeleton = 12,       // esqueleto
    Archer = 13,         // arquero
    ShieldBearer = 14,   // escudero
    Wisp = 15,           // fatuo
    Mimic = 16,          // mimico
    Colossus = 17,       // coloso
    Bones = 18,          // huesos
    Smith = 19,          // herrero
    Armoured = 20,       // acorazado
    Moth = 21,           // polilla
    Armourer = 22,       // armero
    Drowned = 23,        // ahogado
    Leech = 24,          // sanguijuela
    Eel = 25,            // anguila
    Ferryman = 26,       // barquero
    Spider = 27,         // arana
    Egg = 28,            // huevo
    Worm = 29,           // gusano
    Beetle = 30,         // escarabajo
    Weaver = 31,         // tejedora
    Scribe = 32,         // escriba
    Lamplighter = 33,    // farolero
    Archivist = 34,      // archivero
    Lancer = 35,         // lancero
    Crossbowman = 36,    // ballestero
    StandardBearer = 37, // portaestandarte
    Drummer = 38,        // tamborilero
    General = 39,        // general
    Golem = 40,          // golem
    Creeper = 41,        // enredadera
    EyedRoot = 42,       // raiz_ojos
    Devourer = 43,       // devorador
    Vein = 44,           // vena
    AncientGolem = 45,   // golem_ancestral
    Jailer = 46,         // carcelero
    Prisoner = 47,       // preso
    Bloater = 48,        // hinchado
    Wardens = 49,        // carceleros
    Lookout = 50,        // vigia
    BellRinger = 51,     // campanero
    TheFirst = 52,       // primero
    Heart = 53,          // corazon
};
inline constexpr int kBehaviorCount = 54;

// The keyword of a behaviour ("arrastrar" ... "corazon"); an empty text for a
// value outside the enumeration.
const char* behaviorKeyword(EnemyBehavior behavior);

// True and out set when word is exactly one of the 54 keywords; false and out
// unchanged otherwise.
bool parseBehavior(std::string_view word, EnemyBehavior& out);

// The 15 boss behaviours: never scaled by a level's danger, and treated as
// bosses when hit. A value outside the enumeration is in none of the sets.
bool isBossBehavior(EnemyBehavior behavior);
// Behaviours that summon their type's "invocar" (every one that raises the
// room's summons): it must name an existing enemy type.
bool isSummonerBehavior(EnemyBehavior behavior);
// Behaviours that always read the cloud keys.
bool isCloudMakerBehavior(EnemyBehavior behavior);

// One key a behaviour adds to its sections; every one is required.
struct BehaviorKey {
    const char* key;
    float minimum; // numbers only, inclusive
    bool text;     // a text key ("crias", "fragmentos", "invocar", "borra")
};

// The behaviour's own keys in the order the loader lists them; empty for a
// value outside the enumeration.
std::span<const BehaviorKey> behaviorKeys(EnemyBehavior behavior);

// Every animation the behaviour's code can ask its sprite for, besides the
// "idle" and "morir" of every enemy (and the "huesos" and "rearmar" of a type
// that rebuilds itself); empty for a value outside the enumeration. The
// content check requires them, so a name the code plays is never missing.
std::span<const std::string_view> behaviorAnimations(EnemyBehavior behavior);

} // namespace velmor
