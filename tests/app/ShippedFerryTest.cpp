// The shipped ferry of the cistern, played through the real game scene: the
// boatman takes arrows one way and a potion the other, every crossing.
#include "ShippedContent.h"
#include "app/OverlayScene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

class ShippedFerry : public test::ShippedContentTest {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp keeps the test body from running, so content is not played
        // after a failed load.
        ASSERT_TRUE(loaded);
        scene.sink = &sink;
        scene.setContent(content.get());
        scene.startAt("6-5", "embarcadero");
        runFade();
    }

    void step(const std::vector<Action>& actions = {}) {
        ActionFlags flags{};
        for (Action a : actions) flags[static_cast<std::size_t>(a)] = true;
        input.simulate(flags);
        scene.update(test::kOverlayStep, input);
    }
    void press(const std::vector<Action>& actions) {
        // The step without actions releases the keys, so the same action pressed twice in a row
        // counts as two presses.
        step();
        step(actions);
    }
    void runFade() {
        // At most 60 steps, one second of game time, so a fade that never ends cannot hang the
        // test; running out is not reported here.
        for (int i = 0; i < 60 && scene.fade != 0; ++i) step();
    }
    // Up at the door that leads to that spawn.
    void upAtDoorTo(const std::string& at) {
        const Door* door = nullptr;
        for (const Door& d : scene.room.level.doors)
            if (d.targetSpawn == at && door == nullptr) door = &d;
        // This returns from the helper only: the calling test goes on, without the teleport or the
        // press.
        ASSERT_NE(door, nullptr) << "no door to " << at;
        scene.teleport(door->x, door->y);
        press({Action::Up});
    }

    GameScene scene;
    test::RecordingSink sink;
    Input input;
};

TEST_F(ShippedFerry, TheBoatmanTakesArrowsOrAPotionForEachCrossing) {
    Player& player = scene.room.player;
    ASSERT_FALSE(content->potions.empty());
    const std::string potion = content->potions.begin()->first;
    player.inventory.addPotion(potion, 2);
    // Twelve arrows pay one crossing: the toll of ten leaves 2, too few for the way back, which
    // forces the potion.
    player.arrows = 12;

    upAtDoorTo("otra_orilla");
    ASSERT_NE(scene.tollDoor, nullptr) << "the jetty asks the toll";
    EXPECT_EQ(scene.tollDoor->toll, "barquero");
    press({Action::Accept});
    EXPECT_EQ(player.arrows, 2);
    runFade();
    EXPECT_EQ(scene.levelId, "6-5");
    EXPECT_EQ(scene.spawn, "otra_orilla");

    upAtDoorTo("embarcadero");
    ASSERT_NE(scene.tollDoor, nullptr) << "the way back costs as well";
    // The arrows are the choice selected first; a refused payment leaves the toll open, so Down
    // can then move to the potion.
    press({Action::Jump});
    EXPECT_NE(scene.tollDoor, nullptr) << "two arrows are not enough";
    press({Action::Down});
    press({Action::Jump});
    EXPECT_EQ(scene.tollDoor, nullptr);
    EXPECT_EQ(player.inventory.count(potion), 1);
    runFade();
    EXPECT_EQ(scene.spawn, "embarcadero");

    // With the boss recorded as defeated, the same press starts the fade at once, with no toll in
    // between.
    scene.memory.bosses.insert("barquero");
    upAtDoorTo("otra_orilla");
    EXPECT_EQ(scene.tollDoor, nullptr) << "with the boatman defeated the door is free";
    EXPECT_EQ(scene.fade, 1);
}

} // namespace
} // namespace velmor
