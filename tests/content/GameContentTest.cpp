// The look-ups of GameContent on content built in memory, the defaults a
// fresh one carries, and the split of a level title for the banner.
#include "content/GameContent.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor {
namespace {

// The id goes in twice, as the map key and inside the record, so look-ups by key and code that
// reads Level::id agree. emplace keeps an entry that is already there, so adding the same id again
// would change nothing.
void addLevel(GameContent& content, const std::string& id, int zone) {
    Level level;
    level.id = id;
    level.zone = zone;
    content.levels.emplace(id, std::move(level));
}

// levelPosition gives a pair: the rank of the level within its zone, counted from 1, and the
// number of levels in that zone. Ids compare as text, character by character, so "1-10" comes
// before "1-2" because '1' sorts below '2'.
TEST(GameContent, LevelPositionRanksLevelsOfOneZoneInByteOrder) {
    GameContent content;
    for (const char* id : {"1-2", "1-10", "1-3"}) addLevel(content, id, 1);
    addLevel(content, "2-1", 2);
    addLevel(content, "0-9", 3); // sorts first overall, but is alone in its zone

    // Zone 1 holds three levels, hence {1, 3}, {2, 3} and {3, 3} in byte order. An id that is not
    // stored gives {0, 0}, which no real level can have since ranks start at 1. "1-1" looks like a
    // zone 1 id but was not added, so the id's text alone earns no position.
    const struct {
        std::string_view id;
        std::pair<int, int> expected;
    } cases[] = {
        {"1-10", {1, 3}}, {"1-2", {2, 3}}, {"1-3", {3, 3}}, {"2-1", {1, 1}},
        {"0-9", {1, 1}},  {"9-9", {0, 0}}, {"", {0, 0}},    {"1-1", {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(content.levelPosition(c.id), c.expected) << c.id;
}

// Both types carry the same jefe value and differ only in nombre_jefe, so that field alone must
// decide the answer.
TEST(GameContent, BossesAreTypesWithABossName) {
    GameContent content;
    EnemyType member;
    member.jefe = "reina";
    EnemyType boss;
    boss.jefe = "reina";
    boss.nombre_jefe = "La Reina";
    content.enemies.emplace("obrera", member);
    content.enemies.emplace("reina", boss);

    EXPECT_TRUE(content.isBoss("reina"));
    EXPECT_FALSE(content.isBoss("obrera")) << "its jefe alone does not make it a boss";
    // Ids without a record, the empty one included, are simply not bosses.
    EXPECT_FALSE(content.isBoss("nadie"));
    EXPECT_FALSE(content.isBoss(""));
}

TEST(GameContent, ZoneLookUpsGiveNeutralValuesForUnknownZones) {
    GameContent content;
    // The floor of 1 differs from the neutral 0, so this zone shows that the stored value is
    // really read. Zone 1 has a stored floor of 0, which the floor alone cannot tell from an
    // unknown zone; the name does.
    content.zones[4] = {"El Osario", 1};
    content.zones[1] = {"Las Raíces", 0};

    EXPECT_EQ(content.zoneName(4), "El Osario");
    EXPECT_EQ(content.zoneFloor(4), 1);
    EXPECT_EQ(content.zoneName(1), "Las Raíces");
    EXPECT_EQ(content.zoneFloor(1), 0);
    EXPECT_EQ(content.zoneName(99), "");
    EXPECT_EQ(content.zoneFloor(99), 0);
    EXPECT_EQ(content.zoneName(-1), "");
}

// The addresses are compared, not the values: a finder must point into the content's own table, so
// a pointer to some copy would fail here.
TEST(GameContent, FindersReturnTheStoredRecordOrNull) {
    GameContent content;
    addLevel(content, "1-1", 1);
    content.enemies.emplace("slime", EnemyType{});
    // operator[] creates the record under the key, and the id is then written into it to match.
    content.weapons["arco"].id = "arco";
    content.potions["pocion_verde"].id = "pocion_verde";
    content.keyItems["llave"].id = "llave";
    content.spells["globus_ignis"].id = "globus_ignis";
    content.staffs["baston_roble"].id = "baston_roble";

    EXPECT_EQ(content.findLevel("1-1"), &content.levels.at("1-1"));
    EXPECT_EQ(content.findEnemy("slime"), &content.enemies.at("slime"));
    EXPECT_EQ(content.findWeapon("arco"), &content.weapons.at("arco"));
    EXPECT_EQ(content.findPotion("pocion_verde"), &content.potions.at("pocion_verde"));
    EXPECT_EQ(content.findKeyItem("llave"), &content.keyItems.at("llave"));
    EXPECT_EQ(content.findSpell("globus_ignis"), &content.spells.at("globus_ignis"));
    EXPECT_EQ(content.findStaff("baston_roble"), &content.staffs.at("baston_roble"));

    // Each finder searches its own table only.
    EXPECT_EQ(content.findLevel("slime"), nullptr);
    // These ids, apart from the empty one, exist in another table, so a finder that looked in the
    // wrong place would return something here.
    EXPECT_EQ(content.findEnemy("1-1"), nullptr);
    EXPECT_EQ(content.findWeapon("llave"), nullptr);
    EXPECT_EQ(content.findPotion("arco"), nullptr);
    EXPECT_EQ(content.findKeyItem("baston_roble"), nullptr);
    EXPECT_EQ(content.findSpell(""), nullptr);
    EXPECT_EQ(content.findStaff("globus_ignis"), nullptr);
}

// The key is sprite, slash, animation. "a" with "b/c" and "a/b" with "c" therefore both become
// "a/b/c" and find the same entry.
TEST(GameContent, AnimDurationJoinsSpriteAndAnimationWithASlash) {
    GameContent content;
    content.animDurations["slime/idle"] = 0.48;
    content.animDurations["slime_rojo/idle"] = 0.48;
    content.animDurations["a/b/c"] = 1.0; // never made by the loader; still one key

    EXPECT_DOUBLE_EQ(content.animDuration("slime", "idle"), 0.48);
    EXPECT_DOUBLE_EQ(content.animDuration("slime_rojo", "idle"), 0.48);
    EXPECT_DOUBLE_EQ(content.animDuration("a", "b/c"), 1.0);
    EXPECT_DOUBLE_EQ(content.animDuration("a/b", "c"), 1.0);
    EXPECT_DOUBLE_EQ(content.animDuration("slime", "morir"), 0.0);
    // The slash is added even when the animation is empty: this looks for "slime/idle/", which is
    // not the stored "slime/idle". A missing key gives 0.
    EXPECT_DOUBLE_EQ(content.animDuration("slime/idle", ""), 0.0);
    EXPECT_DOUBLE_EQ(content.animDuration("", ""), 0.0);
}

TEST(GameContent, FreshContentCarriesTheTuningDefaults) {
    const GameContent content;
    // A factor of 1 leaves what it multiplies unchanged. Comparing floats for equality works here
    // because 1, 0, 40 and 1000 are exactly representable.
    EXPECT_EQ(content.combatTuning.debilidad_multiplica, 1.0f);
    EXPECT_EQ(content.combatTuning.resistencia_multiplica, 1.0f);
    EXPECT_EQ(content.combatTuning.vida_maxima, 0.0f);
    EXPECT_EQ(content.magicTuning.agotamiento_velocidad, 1.0f);
    EXPECT_EQ(content.magicTuning.flecha_viento_velocidad, 1.0f);
    EXPECT_EQ(content.magicTuning.flecha_viento_danio, 1.0f);
    EXPECT_EQ(content.magicTuning.torbellino_golpe_cada, 1.0f);
    for (const float level : {content.magicTuning.rafaga_nivel, content.magicTuning.impulso_nivel,
                              content.magicTuning.flecha_viento_nivel, content.magicTuning.torbellino_nivel,
                              content.magicTuning.paso_nivel})
        EXPECT_EQ(level, 1000.0f);
    EXPECT_EQ(content.statusTuning.veneno_cada, 1.0f);
    EXPECT_EQ(content.statusTuning.acido_cada, 1.0f);
    EXPECT_EQ(content.statusTuning.lentitud, 1.0f);
    EXPECT_EQ(content.statusTuning.ceguera_radio, 40.0f);
    EXPECT_EQ(content.statusTuning.miedo_retroceso, 40.0f);
    EXPECT_EQ(content.playerTuning.gravedad, 0.0f);
    EXPECT_TRUE(content.levels.empty());
    EXPECT_TRUE(content.animDurations.empty());
    EXPECT_TRUE(content.font.widths.empty());
}

TEST(GameContent, CopiesAreIndependent) {
    GameContent original;
    addLevel(original, "1-1", 1);
    GameContent copy = original;
    // Moving the copy's "1-1" to zone 7 leaves "1-2" alone in zone 1, which is why its position
    // below is {1, 1}. Had the change not taken effect in the copy, the answer would be {2, 2}.
    copy.levels.at("1-1").zone = 7;
    addLevel(copy, "1-2", 1);

    EXPECT_EQ(original.findLevel("1-1")->zone, 1);
    EXPECT_EQ(original.findLevel("1-2"), nullptr);
    EXPECT_EQ(copy.levelPosition("1-2"), (std::pair<int, int>{1, 1}));
}

} // namespace
} // namespace velmor
