// The shipped assets folder through the whole loader. Levels, cutscenes and
// most enemy art are still being written, so the lines about them are only
// printed; every other check covers content that is complete and must stay
// clean.
#include "content/ContentChecks.h"
#include "content/GameContent.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// What a line is about, when it is about content still being written.
const char* pendingTopic(std::string_view line) {
    if (line.starts_with("data/enemigos.cfg: el enemigo [") ||
        line.starts_with("data/enemigos.cfg: el trol [") || line.starts_with("data/enemigos.cfg: ["))
        return "enemy art";
    if (line.starts_with("levels/")) return "levels";
    if (line.starts_with("cutscenes/")) return "cutscenes";
    if (line.starts_with("falta la cinemática") || line.starts_with("falta el nivel") ||
        line.starts_with("falta la imagen de la elección"))
        return "story and ending";
    // Notes wait for the levels that will hold them and their cauldrons.
    if (line.starts_with("data/notas.cfg:") &&
        (line.find("] no está en ningún nivel") != std::string_view::npos ||
         line.find(": no hay un caldero con ese nombre") != std::string_view::npos))
        return "note placements";
    return nullptr;
}

struct ShippedLoad {
    bool ok = false;
    bool levelFolderShipped = false;
    GameContent content;
    Lines errors;
};

// A copy of the shipped folder, given an empty "levels" folder while none is
// shipped, so that the checks after the level walk run too.
const ShippedLoad& shipped() {
    static const ShippedLoad load = [] {
        ShippedLoad result;
        const fs::path copy = fs::temp_directory_path() / ("velmoria-shipped-" + std::to_string(::getpid()));
        fs::remove_all(copy);
        fs::copy(fs::canonical(test::assetsDir()), copy, fs::copy_options::recursive);
        result.levelFolderShipped = fs::is_directory(copy / "levels");
        fs::create_directories(copy / "levels");
        result.ok = loadGameContent(copy, result.content, result.errors);
        fs::remove_all(copy);
        return result;
    }();
    return load;
}

TEST(GameContentShipped, CompleteContentHasNoErrorLines) {
    const ShippedLoad& load = shipped();
    std::map<std::string, Lines> pending;
    Lines wrong;
    for (const std::string& line : load.errors) {
        if (const char* topic = pendingTopic(line)) {
            pending[topic].push_back(line);
        } else {
            wrong.push_back(line);
        }
    }
    EXPECT_EQ(wrong, Lines{})
        << "the data files, sounds, music, icons and notes are complete and must load clean";

    if (!load.levelFolderShipped)
        std::cout << "[shipped] no levels folder is shipped yet; checked with an empty one\n";
    for (const auto& [topic, lines] : pending) {
        std::cout << "[shipped] still missing, " << topic << " (" << lines.size() << " lines):\n";
        for (const std::string& line : lines) std::cout << "  " << line << "\n";
    }
}

TEST(GameContentShipped, TablesTheGameNeedsAreFilled) {
    const GameContent& c = shipped().content;
    if (!shipped().ok) {
        // Loading failed, so the caller's content stays as it was: empty.
        EXPECT_TRUE(c.weapons.empty());
        GTEST_SKIP() << "the shipped content does not load whole yet (see CompleteContentHasNoErrorLines)";
    }
    EXPECT_NE(c.findWeapon(kStartingMelee), nullptr);
    EXPECT_NE(c.findWeapon(kStartingRanged), nullptr);
    EXPECT_NE(c.findLevel(kStartLevel), nullptr);
    EXPECT_EQ(c.font.widths.size(), 95u);
    EXPECT_NE(c.notes.find(kMasterOrderNote), nullptr);
}

} // namespace
} // namespace velmor
