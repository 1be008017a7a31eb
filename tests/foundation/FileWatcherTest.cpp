/*
 * Tests a watcher that tells whether files with chosen extensions changed in a folder tree. The
 * fixture creates one watched and one ignored file, then calls watch(), which takes the first
 * snapshot. Tests alter the disk and call poll(), which must answer true once for a change and
 * false afterwards. The snapshot, keyed by path, is also read directly to see which files are
 * tracked.
 */
#include "foundation/FileWatcher.h"

#include "support/TestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using test::tempDir;
using test::writeFile;

// Moves a file's time forward, as a save would, without waiting for the clock.
void touchLater(const fs::path& path) {
    // Shifting the file's own time makes it differ even where timestamps are coarse and the file
    // was written a moment ago.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
}

class Watcher : public ::testing::Test {
protected:
    void SetUp() override {
        // Both files must exist before watch(), otherwise the first poll() would report them as
        // new.
        sprite = writeFile("assets/heroe.spr", "sprite");
        notes = writeFile("assets/notas.txt", "texto");
        watcher.watch(tempDir() / "assets", {".spr", ".lvl"});
    }
    fs::path sprite;
    fs::path notes;
    FileWatcher watcher;
};

TEST_F(Watcher, WatchTakesTheTreeAsUnchanged) {
    ASSERT_EQ(watcher.snapshot.size(), 1u);
    EXPECT_EQ(watcher.snapshot.begin()->first, sprite);
    EXPECT_FALSE(watcher.poll());
}

TEST_F(Watcher, ChangesToWatchedFilesAreSeenOnce) {
    struct Case {
        const char* name;
        void (*change)(const fs::path& root);
        bool seen;
    };
    // The rows share one tree and build on each other, so their order matters: jefe.spr is added
    // and later saved, and nivel.lvl is added, renamed to otro.lvl, then removed. Extensions match
    // by exact case, and a folder does not count even when it is called d.spr.
    const Case cases[] = {
        {"watched file saved", [](const fs::path& r) { touchLater(r / "heroe.spr"); }, true},
        {"other extension saved", [](const fs::path& r) { touchLater(r / "notas.txt"); }, false},
        {"other extension added", [](const fs::path&) { writeFile("assets/mas.txt", "x"); }, false},
        {"extension in capitals added", [](const fs::path&) { writeFile("assets/GRANDE.SPR", "x"); }, false},
        {"file without extension added", [](const fs::path&) { writeFile("assets/spr", "x"); }, false},
        {"watched file added", [](const fs::path&) { writeFile("assets/nivel.lvl", "x"); }, true},
        {"file in a nested folder added", [](const fs::path&) { writeFile("assets/a/b/c/jefe.spr", "x"); },
         true},
        {"nested file saved", [](const fs::path& r) { touchLater(r / "a/b/c/jefe.spr"); }, true},
        {"watched file renamed", [](const fs::path& r) { fs::rename(r / "nivel.lvl", r / "otro.lvl"); },
         true},
        {"watched file removed", [](const fs::path& r) { fs::remove(r / "otro.lvl"); }, true},
        {"empty folder added", [](const fs::path& r) { fs::create_directories(r / "vacia"); }, false},
        {"folder named like a watched file", [](const fs::path& r) { fs::create_directories(r / "d.spr"); },
         false},
        {"link to a watched file",
         [](const fs::path& r) { fs::create_symlink(r / "heroe.spr", r / "enlace.spr"); }, true},
    };
    const fs::path root = tempDir() / "assets";
    for (const Case& c : cases) {
        c.change(root);
        EXPECT_EQ(watcher.poll(), c.seen) << c.name;
        // The first poll must have taken in the new state, or the same change would be reported
        // again.
        EXPECT_FALSE(watcher.poll()) << c.name << ", second poll";
    }
    std::vector<fs::path> watched;
    for (const auto& [path, time] : watcher.snapshot) watched.push_back(path);
    // Compared in the snapshot's own iteration order, so this also expects the entries sorted by
    // path.
    EXPECT_EQ(watched,
              (std::vector<fs::path>{root / "a/b/c/jefe.spr", root / "enlace.spr", root / "heroe.spr"}));
}

TEST_F(Watcher, RemovingTheWholeFolderIsOneChange) {
    fs::remove_all(tempDir() / "assets");
    EXPECT_TRUE(watcher.poll());
    EXPECT_TRUE(watcher.snapshot.empty());
    // A folder that stays missing is a steady state, not a new change at each poll.
    EXPECT_FALSE(watcher.poll());
    EXPECT_FALSE(watcher.poll());
}

TEST(FileWatcher, MissingOrUnsetFolderGivesEmptySnapshots) {
    // watch() is not called on this one, so it has neither a folder nor extensions.
    FileWatcher unset;
    EXPECT_TRUE(unset.takeSnapshot().empty());
    EXPECT_FALSE(unset.poll());

    FileWatcher missing;
    missing.watch(tempDir() / "no-existe", {".spr"});
    EXPECT_TRUE(missing.snapshot.empty());
    EXPECT_FALSE(missing.poll());
}

} // namespace
} // namespace velmor
