#pragma once
// Drives a TitleScene step by step as App does, through Input's simulation
// calls, and records the menu sounds it plays.
#include "app/AudioEngine.h"
#include "app/TitleScene.h"
#include "foundation/Input.h"
#include "persistence/AccountStore.h"
#include "support/TestSupport.h"

#include <SDL3/SDL.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::test {

inline constexpr double kTitleStep = 1.0 / 60.0;

struct RecordingSink : SoundSink {
    std::vector<std::string> played;
    void play(std::string_view name, float volume, float pan) override {
        played.emplace_back(name);
        EXPECT_EQ(volume, 1.0f);
        EXPECT_EQ(pan, 0.0f);
    }
    void music(std::string_view) override {}
};

// A store on a fresh database in the test's folder, hashing cheaply.
struct TestAccounts {
    AccountStore store{AccountStore::HashCost{8, 1}};

    explicit TestAccounts(int busyTimeoutMs = kBusyTimeoutMs) {
        store.busyTimeoutMs = busyTimeoutMs;
        std::string error;
        EXPECT_TRUE(store.open(tempDir() / "partidas.db", error)) << error;
    }
    Account create(const std::string& name, const std::string& password) {
        Account account;
        EXPECT_EQ(store.createAccount(name, password, account), AccountStore::Result::Ok) << name;
        return account;
    }
};

struct TitleDriver {
    TitleScene scene;
    Input input;
    RecordingSink sink;

    explicit TitleDriver(AccountStore* accounts = nullptr) {
        scene.sink = &sink;
        scene.accounts = accounts;
        scene.open(false);
    }
    // A copy plays into its own sink.
    TitleDriver(const TitleDriver& other) : scene(other.scene), input(other.input), sink(other.sink) {
        if (other.scene.sink == &other.sink) scene.sink = &sink;
    }
    TitleDriver& operator=(const TitleDriver&) = delete;

    // One step with these actions held and none held the step before, so
    // each of them is a fresh press. The sounds of that step alone are kept.
    TitleResult step(std::initializer_list<Action> actions = {}) {
        ActionFlags flags{};
        for (Action action : actions) flags[static_cast<std::size_t>(action)] = true;
        input.held = {};
        input.simulate(flags);
        sink.played.clear();
        return scene.update(kTitleStep, input);
    }
    // The same actions again, now held since the step before: no press.
    TitleResult hold(std::initializer_list<Action> actions) {
        ActionFlags flags{};
        for (Action action : actions) flags[static_cast<std::size_t>(action)] = true;
        input.held = flags;
        input.simulate(flags);
        sink.played.clear();
        return scene.update(kTitleStep, input);
    }
    TitleResult type(std::string_view text, int backspaces = 0, std::initializer_list<Action> actions = {}) {
        input.simulateTyping(text, backspaces);
        return step(actions);
    }
    TitleResult key(SDL_Scancode scancode, std::initializer_list<Action> actions = {}) {
        input.pendingKey = scancode;
        return step(actions);
    }
    TitleResult hover(float x, float y) {
        input.mouseX = x;
        input.mouseY = y;
        input.pendingMouseMoved = true;
        return step();
    }
    TitleResult click(float x, float y) {
        input.simulateClick(x, y);
        return step();
    }
    // Clicks the middle of entry i of the current page.
    TitleResult clickEntry(int i) {
        const SDL_FRect r = scene.itemRect(i);
        return click(r.x + r.w / 2, r.y + r.h / 2);
    }

    int indexOf(std::string_view label) const {
        const std::vector<std::string> labels = scene.labels();
        const auto it = std::find(labels.begin(), labels.end(), label);
        EXPECT_NE(it, labels.end()) << "no entry " << label;
        return it == labels.end() ? -1 : static_cast<int>(it - labels.begin());
    }
    std::string selected() const {
        const std::vector<std::string> labels = scene.labels();
        if (scene.cursor < 0 || scene.cursor >= static_cast<int>(labels.size())) return "(none)";
        return labels[static_cast<std::size_t>(scene.cursor)];
    }
    // Puts the cursor on the entry and activates it as the page does: Enter
    // on the forms, Accept elsewhere.
    TitleResult choose(std::string_view label) {
        scene.cursor = indexOf(label);
        const bool form =
            scene.page == TitleScene::Page::SignIn || scene.page == TitleScene::Page::CreateAccount;
        return step({form ? Action::MenuSelect : Action::Accept});
    }
    std::vector<std::string> sounds() const { return sink.played; }
};

} // namespace velmor::test
