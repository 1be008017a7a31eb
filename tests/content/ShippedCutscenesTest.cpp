// The cutscenes that ship in assets/cutscenes: each parses with the real
// loader, shows pictures the shipped art holds, fits its captions in the text
// band, and tells the story the endings and the self test rely on.
#include "content/Cutscene.h"
#include "foundation/TextFile.h"
#include "graphics/SpriteData.h"
#include "graphics/Text.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// Layout of the cutscene scene: the screen, the caption band under the
// pictures, the wrap width and line height of the captions.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 180;
constexpr int kBandTop = 150;
constexpr int kBandHeight = 30;
constexpr int kWrapWidth = 300;
constexpr int kLineHeight = 11;
// Typewriter of the scene: start delay and code points per second.
constexpr double kTypeDelay = 0.35;
constexpr double kTypeRate = 32;
// A panel left alone ends at the larger of its duration and this after its
// caption is typed; a panel whose own duration covers it reads at its pace.
constexpr double kReadAfterTyping = 1.0;
// Two thirds of a second into the prologue the first caption must still be typing.
constexpr double kStillTypingAt = 40.0 / 60.0;
// The choice picture slides between these fractions of its overflow.
constexpr double kChoiceSlideStart = 0.15;
constexpr double kChoiceSlideEnd = 0.85;

const char* const kEndingCutscenes[] = {"prologo",   "final_a",   "final_b",
                                        "epilogo_a", "epilogo_b", "creditos"};
constexpr const char* kEpilogueALastLine = "En la isla ya no arde ninguna llama azul.";
constexpr const char* kEpilogueBLastLine =
    "Bajo la isla, algo sigue latiendo. Y alguien, sin voluntad, lo sigue vigilando.";

std::string joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

int codePoints(const std::string& text) {
    return static_cast<int>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The caption split into lines the way the scene wraps it: by single spaces,
// a word going to a new line when it would widen the line past the wrap width.
Lines wrapCaption(const Font& font, const std::string& text) {
    Lines lines;
    std::string current;
    std::size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (first) {
            current = word;
            first = false;
        } else if (textWidth(font, current + " " + word) > kWrapWidth) {
            lines.push_back(current);
            current = word;
        } else {
            current += " " + word;
        }
        start = end + 1;
    }
    lines.push_back(current);
    return lines;
}

struct Picture {
    int width = 0; // logical size
    int height = 0;
    bool hasBase = false;
};

class ShippedCutscenes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        artLoaded_ = loadAssetSet(test::assetsDir(), set_, artErrors_);
        fontBuilt_ = buildFont(set_, font_, artErrors_);
        for (const SpriteData& sprite : set_.sprites) {
            Picture picture{sprite.width / sprite.density, sprite.height / sprite.density, false};
            for (const AnimData& anim : sprite.anims)
                if (anim.name == "base" && !anim.frames.empty()) picture.hasBase = true;
            pictures_[sprite.name] = picture;
            for (const PaletteSwap& swap : sprite.swaps) pictures_[swap.name] = picture;
        }
        const std::filesystem::path folder = test::assetsDir() / "cutscenes";
        std::vector<std::filesystem::path> paths;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_regular_file() && it->path().extension() == ".cut") paths.push_back(it->path());
        if (error) parseErrors_.push_back(folder.string() + ": " + error.message());
        std::sort(paths.begin(), paths.end());
        for (const std::filesystem::path& path : paths) {
            Lines lines;
            std::string message;
            if (!readLines(path, lines, message)) {
                parseErrors_.push_back(message);
                continue;
            }
            const std::string displayName = "cutscenes/" + path.filename().string();
            Cutscene cutscene;
            if (parseCutscene(lines, displayName, cutscene, parseErrors_)) {
                cutscene.id = path.stem().string();
                cutscenes_.emplace(cutscene.id, cutscene);
            }
        }
    }
    static void TearDownTestSuite() {
        set_ = AssetSet{};
        pictures_.clear();
        cutscenes_.clear();
        parseErrors_.clear();
        artErrors_.clear();
    }

    static const Cutscene* find(const std::string& id) {
        auto it = cutscenes_.find(id);
        return it == cutscenes_.end() ? nullptr : &it->second;
    }

    inline static AssetSet set_;
    inline static Font font_;
    inline static bool artLoaded_ = false;
    inline static bool fontBuilt_ = false;
    inline static Lines artErrors_;
    inline static Lines parseErrors_;
    inline static std::map<std::string, Picture> pictures_;
    inline static std::map<std::string, Cutscene> cutscenes_;
};

TEST_F(ShippedCutscenes, EveryFileParsesAndTheEndingsAreAllThere) {
    EXPECT_EQ(parseErrors_, Lines{});
    for (const char* id : kEndingCutscenes) EXPECT_NE(find(id), nullptr) << id;
}

TEST_F(ShippedCutscenes, EveryPanelShowsAPictureOfTheShippedArt) {
    ASSERT_TRUE(artLoaded_) << joined(artErrors_);
    ASSERT_FALSE(cutscenes_.empty());
    Lines problems;
    for (const auto& [id, cutscene] : cutscenes_) {
        for (const CutscenePanel& panel : cutscene.panels) {
            const std::string where = id + ":" + std::to_string(panel.line) + " " + panel.imagen;
            auto it = pictures_.find(panel.imagen);
            if (it == pictures_.end() || !it->second.hasBase) {
                problems.push_back(where + ": no hay sprite con 'base'");
                continue;
            }
            if (panel.texto.empty()) continue; // a title card stands alone on black
            // A captioned picture must fill the screen above the band at every
            // point of its pan; the scene draws pictures 160 or more wide at scale 2.
            const Picture& p = it->second;
            if (2 * p.width < kScreenWidth) {
                problems.push_back(where + ": más estrecha que la pantalla");
                continue;
            }
            for (double s : {0.0, 0.5, 1.0}) {
                const double ox = panel.paneo[0] + (panel.paneo[2] - panel.paneo[0]) * s;
                const double oy = panel.paneo[1] + (panel.paneo[3] - panel.paneo[1]) * s;
                const double left = -2 * std::floor(ox), top = -2 * std::floor(oy);
                if (left > 0 || top > 0 || left + 2 * p.width < kScreenWidth || top + 2 * p.height < kBandTop)
                    problems.push_back(where + ": el paneo deja ver el fondo negro");
            }
        }
    }
    EXPECT_EQ(problems, Lines{});
}

TEST_F(ShippedCutscenes, CaptionsAreDrawableFitTheBandAndCanBeRead) {
    ASSERT_TRUE(fontBuilt_) << joined(artErrors_);
    const int maxLines = kBandHeight / kLineHeight;
    Lines problems;
    for (const auto& [id, cutscene] : cutscenes_) {
        for (const CutscenePanel& panel : cutscene.panels) {
            const std::string where = id + ":" + std::to_string(panel.line);
            const std::string bad = firstUndrawable(panel.texto);
            if (!bad.empty()) problems.push_back(where + ": la fuente no dibuja '" + bad + "'");
            if (panel.texto.empty()) continue;
            const Lines lines = wrapCaption(font_, panel.texto);
            if (static_cast<int>(lines.size()) > maxLines)
                problems.push_back(where + ": " + std::to_string(lines.size()) +
                                   " líneas no caben en la banda");
            for (const std::string& line : lines)
                if (textWidth(font_, line) > kScreenWidth)
                    problems.push_back(where + ": una palabra no cabe");
            // The panel's own time covers the typing and a moment to read, so a
            // cutscene left alone lasts what its durations say.
            const double typed = codePoints(panel.texto) / kTypeRate + kTypeDelay;
            if (panel.duracion < typed + kReadAfterTyping)
                problems.push_back(where + ": dura menos que escribir el texto y leerlo");
        }
    }
    EXPECT_EQ(problems, Lines{});
}

TEST_F(ShippedCutscenes, PrologueHasSixCaptionedPanelsThenTheTitle) {
    const Cutscene* prologue = find("prologo");
    ASSERT_NE(prologue, nullptr);
    ASSERT_EQ(prologue->panels.size(), 7u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FALSE(prologue->panels[i].texto.empty()) << i;
    EXPECT_TRUE(prologue->panels[6].texto.empty());
    EXPECT_EQ(prologue->panels[6].imagen, "logo");
    // The title card shows the whole logo: narrower than half the screen it is
    // drawn at scale 1, centred, where a pan would mean nothing.
    auto logo = pictures_.find("logo");
    ASSERT_NE(logo, pictures_.end());
    EXPECT_LT(2 * logo->second.width, kScreenWidth);
    EXPECT_LE(logo->second.height, kScreenHeight);
    const auto& pan = prologue->panels[6].paneo;
    EXPECT_TRUE(pan[0] == 0 && pan[1] == 0 && pan[2] == 0 && pan[3] == 0);
    // Accept pressed this early must still find the first caption half typed.
    const double typedAt = (kStillTypingAt - kTypeDelay) * kTypeRate;
    EXPECT_GT(codePoints(prologue->panels[0].texto), static_cast<int>(typedAt));
}

TEST_F(ShippedCutscenes, EpiloguesCloseOnTheirFixedLines) {
    const Cutscene* a = find("epilogo_a");
    const Cutscene* b = find("epilogo_b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_FALSE(a->panels.empty());
    ASSERT_FALSE(b->panels.empty());
    EXPECT_EQ(a->panels.back().texto, kEpilogueALastLine);
    EXPECT_EQ(b->panels.back().texto, kEpilogueBLastLine);
    // The credits follow both epilogues, so none of their pictures may belong
    // to only one ending.
    const Cutscene* credits = find("creditos");
    ASSERT_NE(credits, nullptr);
    for (const CutscenePanel& panel : credits->panels) {
        for (const Cutscene* epilogue : {a, b})
            for (const CutscenePanel& shown : epilogue->panels) EXPECT_NE(panel.imagen, shown.imagen);
    }
}

TEST_F(ShippedCutscenes, ChoicePictureFillsTheScreenThroughItsSlide) {
    auto it = pictures_.find("vineta_eleccion");
    ASSERT_NE(it, pictures_.end());
    const Picture& p = it->second;
    EXPECT_TRUE(p.hasBase);
    // Drawn at scale 2 from the top, sliding left over part of its overflow.
    EXPECT_GE(2 * p.height, kScreenHeight);
    EXPECT_GE(2 * p.width, kScreenWidth);
    for (double f : {kChoiceSlideStart, kChoiceSlideEnd}) {
        const double travel = (2 * p.width - kScreenWidth) * f;
        const double left = travel > 0 ? -2 * std::floor(travel / 2) : 0;
        EXPECT_GE(left + 2 * p.width, kScreenWidth) << f;
    }
}

} // namespace
} // namespace velmor
