// Every animation an enemy's behaviour code can ask for must be in that
// enemy's shipped sprite (or the base sprite of its palette-swap variant):
// a missing one is drawn as the magenta stand-in in the middle of a fight.
// The table beside the behaviours says what they play; the tests below
// drive the anim hooks through their states, so a name added to the code but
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

// What a type's behaviour plays: the table beside the behaviours, which the
// content check reads too.
Names played(EnemyBehavior behavior) {
    Names names;
    for (std::string_view name : behaviorAnimations(behavior)) names.emplace_back(name);
    return names;
}

// Every name a behaviour's anim hook gives, driven through the states it
// reads (phase, stage, weapon, bell, aim, speed and the flags).
std::set<std::string_view> hookNames(const std::string& id, const EnemyType& type) {
    constexpr int kPhases = 64; // above every phase constant of the brains
    constexpr int kFlags = 10;  // one flag set at a time; beyond it, the great bell's states
    constexpr int kBellStates = 4;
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
    return given;
}

bool tabled(const EnemyType& type, std::string_view name) {
    const Names own = played(type.comportamiento);
    const auto in = [name](const Names& names) { return std::find(names.begin(), names.end(), name) != names.end(); };
    return in(kEveryEnemy) || in(own) || (type.rearmar > 0 && in(kRebuilders));
}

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
        const Names own = played(type.comportamiento);
        names.insert(names.end(), own.begin(), own.end());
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
        for (const std::string& anim : required(type))
            if (!has(*sprite, anim)) problems.push_back(id + " (" + sprite->name + "): falta " + anim);
    }
    EXPECT_EQ(problems, Names{}) << joined(problems);
}

// Every behaviour's hook, on a type of its own with default numbers, gives
// only names of the table, so a name added to the code but not to the table
// fails here even before any shipped type uses the behaviour.
TEST(BehaviorAnimations, EveryBehaviourHookGivesOnlyTabledNames) {
    Names problems;
    for (int i = 0; i < kBehaviorCount; ++i) {
        EnemyType type;
        type.comportamiento = static_cast<EnemyBehavior>(i);
        type.vida = 10;
        type.caja_ancho = 12;
        type.caja_alto = 12;
        for (std::string_view name : hookNames("prueba", type))
            if (!tabled(type, name))
                problems.push_back(std::string(behaviorKeyword(type.comportamiento)) + ": " + std::string(name));
    }
    EXPECT_EQ(problems, Names{}) << joined(problems);
}

// The shipped types' hooks give only tabled names, and their sprites hold them.
TEST_F(ShippedAnimations, HooksGiveOnlyTabledNames) {
    ASSERT_TRUE(typesLoaded_) << joined(typeErrors_);
    Names problems;
    for (const auto& [id, type] : types_) {
        const SpriteData* sprite = spriteOf(id);
        for (std::string_view name : hookNames(id, type)) {
            const std::string text(name);
            if (!tabled(type, name))
                problems.push_back(id + ": " + text + " no está en la tabla");
            else if (sprite != nullptr && !has(*sprite, text))
                problems.push_back(id + ": el sprite no tiene " + text);
        }
    }
    EXPECT_EQ(problems, Names{}) << joined(problems);
}

} // namespace
} // namespace velmor
