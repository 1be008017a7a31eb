// Every animation an enemy's behaviour code can ask for must be in that
// enemy's shipped sprite (or the base sprite of its palette-swap variant):
// a missing one is drawn as the magenta stand-in in the middle of a fight.
// The table below is read off the behaviours' anim hooks; a second test
// drives those hooks through their states, so a name added to the code but
// not to the table fails here as well.
#include "actors/Enemy.h"
#include "content/EnemyBehavior.h"
#include "content/EnemyType.h"
#include "graphics/SpriteData.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {
namespace {

using Names = std::vector<std::string>;

// What Enemy::anim gives before any hook: "idle" when there is no hook,
// "morir" once dead; "huesos" and "rearmar" only for types that rebuild.
const Names kEveryEnemy = {"idle", "morir"};
const Names kRebuilders = {"huesos", "rearmar"};

// EnemyBrain::bruteAnim (brains/Brain.cpp), shared by many hooks, and more.
Names brute(Names more) {
    Names names = {"idle", "caminar", "preparar", "golpe"};
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// Behaviour keyword -> the names its anim hook returns, and where they come from.
const std::map<std::string, Names> kPlayed = {
    {"arrastrar", {}},                                 // crawl: no hook (Raices.cpp)
    {"saltar", {"idle", "saltar"}},                    // hopAnim (Raices.cpp)
    {"dividir", {}},                                   // shares crawl's record (Brain.cpp kFactories)
    {"drenar", {}},                                    // drain: no hook (Raices.cpp)
    {"murcielago", {"idle", "volar"}},                 // batAnim (Raices.cpp)
    {"trol", brute({})},                               // troll (Brain.cpp)
    {"amalgama", {"idle", "saltar", "preparar"}},      // amalgamAnim (Amalgam.cpp)
    {"sanador", {}},                                   // healer: no hook (Raices.cpp)
    {"esporero", {"idle", "soltar"}},                  // sporeAnim (Micelio.cpp)
    {"sapo", {"idle", "escupir"}},                     // toadAnim (Micelio.cpp)
    {"zombi", {"idle", "caminar"}},                    // zombieAnim (Micelio.cpp)
    {"reina", {"idle", "abrir", "abierta", "cerrar"}}, // queenAnim (Queen.cpp)
    {"esqueleto", brute({})},                          // swordsman (Brain.cpp)
    {"arquero", {"idle", "caminar", "disparar"}},      // archerAnim (Osario.cpp)
    {"escudero", {"idle", "caminar", "idle_roto", "caminar_roto"}}, // shieldedAnim (Osario.cpp)
    {"fatuo", {"idle", "brillo"}},                                  // wispAnim (Osario.cpp)
    {"mimico", {"idle", "morder", "saltar"}},                       // mimicAnim (Osario.cpp)
    {"coloso", brute({"expuesto"})},                                // colossusAnim (Colossus.cpp)
    {"huesos", {"caminar"}},                                        // bonesAnim (Osario.cpp)
    {"herrero", brute({"lanzar"})},                                 // smithAnim (Forja.cpp)
    {"acorazado", brute({"idle_sin", "caminar_sin", "preparar_sin", "golpe_sin"})}, // armoredAnim (Forja.cpp)
    {"polilla", {"idle", "soltar"}},                                                // mothAnim (Forja.cpp)
    // armorerAnim and its kStrike table (Forja.cpp)
    {"armero",
     {"idle", "caminar", "lanzar", "idle_dos", "caminar_dos", "preparar_martillo", "golpe_martillo",
      "preparar_martillo_dos", "golpe_martillo_dos", "preparar_lanza", "golpe_lanza", "preparar_espada",
      "golpe_espada", "preparar_espada_dos", "golpe_espada_dos"}},
    {"ahogado", brute({"alcanzar", "agarrar"})}, // drownedAnim (Aljibe.cpp)
    {"sanguijuela", {"idle", "chupar"}},         // leechAnim (Aljibe.cpp)
    {"anguila", {"idle", "saltar"}},             // eelAnim (Aljibe.cpp)
    // ferrymanAnim (Aljibe.cpp)
    {"barquero",
     {"idle", "hundido", "preparar", "preparar_hundido", "golpe", "golpe_hundido", "hundirse", "trepar",
      "lanzar", "columna", "derribado"}},
    {"arana", {"idle", "bajar", "escupir"}},                                  // spiderAnim (Nido.cpp)
    {"huevo", {}},                                                            // egg: no hook (Nido.cpp)
    {"gusano", {"idle", "caminar", "asomar", "morder", "fuera", "hundirse"}}, // wormAnim (Nido.cpp)
    {"escarabajo", {"idle", "caminar", "rascar", "embestir", "volcado"}},     // beetleAnim (Nido.cpp)
    {"tejedora", {"idle", "escupir", "morder", "caer", "caida"}},             // weaverAnim (Nido.cpp)
    {"escriba", {"idle", "alarma"}},                                          // scribeAnim (Archivo.cpp)
    // lamplighterAnim (Archivo.cpp): the brute's names, and with the lamp out
    {"farolero", brute({"idle_apagado", "caminar_apagado", "preparar_apagado", "golpe_apagado"})},
    {"archivero", {"idle", "caminar", "raspar", "lanzar"}},   // archivistAnim (Archivo.cpp)
    {"lancero", {"idle", "caminar", "preparar", "embestir"}}, // lancerAnim (Legion.cpp)
    {"ballestero", {"idle", "caminar", "disparar"}},          // crossbowman = archer (Legion.cpp)
    {"portaestandarte", {"idle", "caminar"}},                 // auraKeeperAnim (Legion.cpp)
    {"tamborilero", {"idle", "caminar"}},                     // drummer takes the bearer's hook (Legion.cpp)
    {"general", brute({"mandar", "bloquear"})},               // generalAnim (Legion.cpp)
    {"golem", brute({})},                                     // mossGolem (Jardin.cpp)
    {"enredadera", {"idle", "caer", "atrapar"}},              // stranglerAnim (Jardin.cpp)
    {"raiz_ojos", {"idle", "escupir"}},                       // rootEye = toad (Jardin.cpp)
    {"devorador", {"idle", "saltar"}},                        // devourer = hop (Jardin.cpp)
    {"vena", {}},                                             // vein: no hook (Jardin.cpp)
    {"golem_ancestral", brute({"enraizado", "expuesto"})},    // ancientGolemAnim (Jardin.cpp)
    {"carcelero", brute({"lanzar", "tirar"})},                // hookAnim (Celdas.cpp)
    {"preso", brute({})},                                     // prisoner (Celdas.cpp)
    {"hinchado", {"idle", "caminar", "hincharse"}},           // bloatedAnim (Celdas.cpp)
    // wardensAnim (Celdas.cpp)
    {"carceleros", brute({"lanzar", "tirar", "sujetar", "tensar", "comba", "arrastrar", "girar"})},
    {"vigia", {"idle", "caminar", "tocar"}}, // lookoutAnim (Campanario.cpp)
    // ringerAnim (Campanario.cpp): three stages, the last with the clapper
    {"campanero", brute({"tirar", "tocar", "alzar", "balancear", "idle_badajo", "caminar_badajo",
                         "preparar_badajo", "golpe_badajo"})},
    // firstAnim (Trono.cpp): it plays its own fall and rise
    {"primero", brute({"sentado", "finta", "estocada", "preparar_alto", "golpe_alto", "huesos", "rearmar"})},
    {"corazon", {"idle", "abierto"}}, // heartAnim (Corazon.cpp)
};

std::string joined(const Names& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class ShippedAnimations : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        artLoaded_ = loadAssetSet(test::assetsDir(), set_, artErrors_);
        for (const SpriteData& sprite : set_.sprites) {
            sprites_[sprite.name] = &sprite;
            for (const PaletteSwap& swap : sprite.swaps) sprites_[swap.name] = &sprite;
        }
        typesLoaded_ = loadEnemyTypes(test::assetsDir() / "data" / "enemigos.cfg", "data/enemigos.cfg",
                                      types_, typeErrors_);
    }
    static void TearDownTestSuite() {
        sprites_.clear();
        set_ = AssetSet{};
        types_.clear();
    }

    // The sprite a type is drawn with (its own or a variant's base), or null.
    static const SpriteData* spriteOf(const std::string& id) {
        auto it = sprites_.find(id);
        return it == sprites_.end() ? nullptr : it->second;
    }
    static bool has(const SpriteData& sprite, const std::string& anim) {
        for (const AnimData& a : sprite.anims)
            if (a.name == anim) return true;
        return false;
    }
    static Names required(const EnemyType& type) {
        Names names = kEveryEnemy;
        auto row = kPlayed.find(behaviorKeyword(type.comportamiento));
        if (row != kPlayed.end()) names.insert(names.end(), row->second.begin(), row->second.end());
        if (type.rearmar > 0) names.insert(names.end(), kRebuilders.begin(), kRebuilders.end());
        return names;
    }

    inline static AssetSet set_;
    inline static bool artLoaded_ = false;
    inline static Names artErrors_;
    inline static std::map<std::string, const SpriteData*> sprites_;
    inline static EnemyTypeMap types_;
    inline static bool typesLoaded_ = false;
    inline static Names typeErrors_;
};

TEST_F(ShippedAnimations, EveryEnemySpriteHoldsWhatItsBehaviourPlays) {
    ASSERT_TRUE(artLoaded_) << joined(artErrors_);
    ASSERT_TRUE(typesLoaded_) << joined(typeErrors_);
    ASSERT_FALSE(types_.empty());
    Names problems;
    for (const auto& [id, type] : types_) {
        const SpriteData* sprite = spriteOf(id);
        if (sprite == nullptr) {
            problems.push_back(id + ": sin sprite");
            continue;
        }
        if (kPlayed.find(behaviorKeyword(type.comportamiento)) == kPlayed.end())
            problems.push_back(id + ": comportamiento sin fila en la tabla");
        for (const std::string& anim : required(type))
            if (!has(*sprite, anim)) problems.push_back(id + " (" + sprite->name + "): falta " + anim);
    }
    EXPECT_EQ(problems, Names{}) << joined(problems);
}

// The table has a row for every behaviour, so a new one cannot slip by.
TEST_F(ShippedAnimations, TableCoversEveryBehaviour) {
    for (int i = 0; i < kBehaviorCount; ++i) {
        const std::string keyword = behaviorKeyword(static_cast<EnemyBehavior>(i));
        EXPECT_TRUE(kPlayed.count(keyword) == 1) << keyword;
    }
    EXPECT_EQ(kPlayed.size(), static_cast<std::size_t>(kBehaviorCount));
}

// Drives each behaviour's anim hook through the states it reads (phase,
// stage, weapon, bell, aim, speed and the flags) and checks every name it
// gives is in the table, then in the sprite of every type using it.
TEST_F(ShippedAnimations, HooksGiveOnlyTabledNames) {
    ASSERT_TRUE(typesLoaded_) << joined(typeErrors_);
    constexpr int kPhases = 64; // above every phase constant of the brains
    constexpr int kFlags = 10;  // one flag set at a time; beyond it, the great bell's states
    constexpr int kBellStates = 4;
    Names problems;
    for (const auto& [id, type] : types_) {
        auto row = kPlayed.find(behaviorKeyword(type.comportamiento));
        if (row == kPlayed.end()) continue; // reported by the tests above
        // Hook names are string literals, so the views stay valid.
        std::set<std::string_view> given;
        Enemy e(id, type, 1.0);
        for (int phase = 0; phase < kPhases; ++phase)
            for (int stage = 1; stage <= 3; ++stage)
                for (int variant = 0; variant <= 2; ++variant)
                    for (int moving = 0; moving <= 1; ++moving)
                        for (int aiming = 0; aiming <= 1; ++aiming)
                            for (int awake = 0; awake <= 1; ++awake)
                                for (int flag = 0; flag <= kFlags + kBellStates; ++flag) {
                                    e.phase = phase;
                                    e.stage = stage;
                                    e.variant = variant;
                                    e.bellState = flag > kFlags ? flag - kFlags : 0;
                                    e.vx = moving ? 60.0f : 0.0f;
                                    e.aim = aiming ? 0.2f : 0.0f;
                                    e.awake = awake == 1;
                                    e.grounded = flag != 1;
                                    e.latched = flag == 2;
                                    e.lampOut = flag == 3;
                                    e.shieldBroken = flag == 4;
                                    e.glowing = flag == 5;
                                    e.closed = flag != 6;
                                    e.armor = flag == 7 ? 0 : 1;
                                    e.flipped = flag == 8 ? 1.0f : 0.0f;
                                    e.energy = flag == 9 ? 0.0f : 1.0f;
                                    given.insert(e.anim());
                                }
        const Names& tabled = row->second;
        const SpriteData* sprite = spriteOf(id);
        for (std::string_view name : given) {
            const std::string text(name);
            if (text != "idle" && std::find(tabled.begin(), tabled.end(), text) == tabled.end())
                problems.push_back(id + ": " + text + " no está en la tabla");
            else if (sprite != nullptr && !has(*sprite, text))
                problems.push_back(id + ": el sprite no tiene " + text);
        }
    }
    EXPECT_EQ(problems, Names{}) << joined(problems);
}

} // namespace
} // namespace velmor
