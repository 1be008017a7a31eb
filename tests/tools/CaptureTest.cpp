// The capture script's grammar and the room digest.
#include "tools/Capture.h"

#include "room/Room.h"

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace velmor {
namespace {

// Starts from flags that are all false, so comparing a parsed step with the result also catches an
// action that is held but not listed.
ActionFlags held(std::initializer_list<Action> actions) {
    ActionFlags flags{};
    for (Action a : actions) flags[static_cast<std::size_t>(a)] = true;
    return flags;
}

// What one parsed step must hold. A text step expects no actions, one frame and its text; a key
// step expects an empty text.
struct Expected {
    ActionFlags actions;
    int frames;
    std::string text;
};

TEST(CaptureScript, ValidScripts) {
    struct Case {
        const char* script;
        std::vector<Expected> steps;
    };
    // Frames are seconds times 60, rounded: 1.2 gives 72, and 0.01 gives 0.6, which becomes 1. One
    // letter may hold several actions, as 's' does with Jump and Accept. A comma at the very end
    // adds no step.
    const Case cases[] = {
        {"", {}},
        {"d:1.2,ds:0.3",
         {{held({Action::Right}), 72, ""}, {held({Action::Right, Action::Jump, Action::Accept}), 18, ""}}},
        {"txt=Aren", {{{}, 1, "Aren"}}},
        {"txt=", {{{}, 1, ""}}},
        {"txt=a:b", {{{}, 1, "a:b"}}}, // a text step is tried first
        {"-:2", {{{}, 120, ""}}},
        {":1", {{{}, 60, ""}}},
        {"d:1,", {{held({Action::Right}), 60, ""}}},
        {"d:1.5s", {{held({Action::Right}), 90, ""}}},
        {"i:0.01", {{held({Action::Left}), 1, ""}}},
        {"a:0", {{held({Action::Up}), 0, ""}}},
        {"b:2e-1", {{held({Action::Down}), 12, ""}}},
        {"b:1e", {{held({Action::Down}), 60, ""}}}, // an exponent without digits is trailing text
        {"ss:.5", {{held({Action::Jump, Action::Accept}), 30, ""}}},
        {"ef:1", {{held({Action::Sword, Action::Accept, Action::Bow}), 60, ""}}},
        {"rp123:1",
         {{held({Action::Gust, Action::WindStep, Action::Potion1, Action::Potion2, Action::Potion3}), 60,
           ""}}},
        {"nxy:1",
         {{held({Action::ToggleInventory, Action::Back, Action::Leave, Action::MenuSelect}), 60, ""}}},
        {"tuko:1", {{held({Action::MenuDown, Action::Spell1, Action::Spell2, Action::Block}), 60, ""}}},
    };
    for (const Case& c : cases) {
        std::vector<ScriptStep> steps;
        ASSERT_TRUE(parseScript(c.script, steps)) << c.script;
        // The loop below indexes both lists with i, so unequal sizes must end the test here.
        ASSERT_EQ(steps.size(), c.steps.size()) << c.script;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].actions, c.steps[i].actions) << c.script << " step " << i;
            EXPECT_EQ(steps[i].frames, c.steps[i].frames) << c.script << " step " << i;
            EXPECT_EQ(steps[i].text, c.steps[i].text) << c.script << " step " << i;
        }
    }
}

// Only a final comma may leave a step empty; one at the start or in the middle is refused. Letters
// are case-sensitive, a sign before the duration is refused even in "-.5", and one bad step spoils
// a script whose other steps are good.
TEST(CaptureScript, InvalidScripts) {
    for (const char* script : {"tx", "d:-1", "d:", "d:x1", "D:1", "q:1", "d1", "d:1,,s:1", ",d:1", ",",
                               "d:inf", "d:nan", "d:.", "d:-.5", "d:1e30", "d:3601", "s:1,q:1"}) {
        std::vector<ScriptStep> steps;
        EXPECT_FALSE(parseScript(script, steps)) << script;
    }
}

// 3600 seconds at 60 frames each are 216000 frames. The list above refuses 3601, so the limit
// itself is still allowed.
TEST(CaptureScript, LongestAllowedStepIsAnHour) {
    std::vector<ScriptStep> steps;
    ASSERT_TRUE(parseScript("-:3600", steps));
    EXPECT_EQ(steps[0].frames, 216000);
}

// FNV-1a over bytes, written out for the test.
struct Bytes {
    std::vector<std::uint8_t> data;
    // Lowest byte first whatever the machine's own byte order: 17 becomes 11 00 00 00 in
    // hexadecimal.
    void word(std::uint32_t w) {
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    // The float's bit pattern is added, not its rounded value: 40.5f is 0x42220000 and goes in as
    // 00 00 22 42.
    void f(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        word(bits);
    }
    // The closing zero byte marks where a string ends, so its last letters cannot run into the
    // next value.
    void text(const std::string& t) {
        data.insert(data.end(), t.begin(), t.end());
        data.push_back(0);
    }
    // The product wraps modulo 2^32 because h is unsigned and 32 bits wide. Without data the
    // result is the starting value.
    std::uint32_t fnv() const {
        std::uint32_t h = 2166136261u;
        for (std::uint8_t b : data) h = (h ^ b) * 16777619u;
        return h;
    }
};

// Empty lists must add nothing, not even a count, or the four values would not match. The negative
// energy goes in as its two's complement, 0xFFFFFFFE.
TEST(RoomDigest, PlayerAloneIsItsFourValues) {
    Room room;
    room.player.box.x = 40.5f;
    room.player.box.y = -3.25f;
    room.player.health = 17;
    room.player.energy = -2;
    Bytes expected;
    expected.f(40.5f);
    expected.f(-3.25f);
    expected.word(17);
    expected.word(static_cast<std::uint32_t>(-2));
    EXPECT_EQ(roomDigest(room), expected.fnv());
}

// Fixes the byte order: the player, then per enemy the id, position, health, animation name and
// flags, then spits, rocks, clouds and orbs.
TEST(RoomDigest, EnemiesAndProjectilesAreFoldedInOrder) {
    Room room;
    room.player.health = 5;
    EnemyType type;
    Enemy e("", type, 0.5);
    e.box.x = 10;
    e.box.y = 20;
    e.hp = 3.5f;
    e.dead = false;
    e.awake = true;
    e.facing = 1;
    room.enemies.push_back(e);
    Spit spit;
    spit.x = 1;
    spit.y = 2;
    room.spits.push_back(spit);
    Rock rock;
    rock.x = 3;
    rock.y = 4;
    room.rocks.push_back(rock);
    SporeCloud cloud;
    cloud.x = 5;
    cloud.y = 6;
    room.clouds.push_back(cloud);
    Orb orb;
    orb.x = 7;
    orb.y = 8;
    room.orbs.push_back(orb);

    Bytes expected;
    expected.f(room.player.box.x);
    expected.f(room.player.box.y);
    expected.word(5);
    expected.word(static_cast<std::uint32_t>(room.player.energy));
    expected.text(""); // an empty id still adds its zero byte
    expected.f(10);
    expected.f(20);
    expected.f(3.5f);
    expected.text(std::string(room.enemies[0].anim()));
    expected.word(1 | 2); // alive, awake, facing right
    // Eight different values, so that two lists or an x and a y changing places would alter the
    // bytes.
    for (float v : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f}) expected.f(v);
    EXPECT_EQ(roomDigest(room), expected.fnv());

    // Each flag bit and the list order count.
    const std::uint32_t before = roomDigest(room);
    room.enemies[0].facing = -1;
    const std::uint32_t facingLeft = roomDigest(room);
    EXPECT_NE(facingLeft, before);
    // Each change is undone before the next, so that every comparison with `before` measures one
    // difference.
    room.enemies[0].facing = 1;
    room.enemies[0].dead = true;
    EXPECT_NE(roomDigest(room), before);
    room.enemies[0].dead = false;
    EXPECT_EQ(roomDigest(room), before); // restored, the same again
    std::swap(room.orbs[0].x, room.orbs[0].y);
    EXPECT_NE(roomDigest(room), before);
}

// Even with an empty id an enemy adds its other fields, so the digest tells a room with one enemy
// from a room with none.
TEST(RoomDigest, EmptyEnemyStillChangesTheValue) {
    Room room;
    const std::uint32_t alone = roomDigest(room);
    EnemyType type;
    room.enemies.emplace_back("", type, 0.5);
    EXPECT_NE(roomDigest(room), alone);
}

} // namespace
} // namespace velmor
