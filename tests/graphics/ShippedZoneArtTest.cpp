// The zones' shipped tiles as the levels use them. The Forge, the Barracks,
// the Cells and the Belfry were once drawn in one grey stone; each keeps a
// ground and a back wall of its own colour, and its ground a top edge that
// stands out from the stone under it.
#include "foundation/TextFile.h"
#include "graphics/SpriteData.h"
#include "level/LevelFile.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// La Forja, Los Cuarteles, Las Celdas, El Campanario.
constexpr std::array<int, 4> kZones = {5, 9, 11, 12};
// Euclidean distance between mean colours, in 0-255 RGB units.
constexpr double kSolidApart = 30.0;
constexpr double kBackgroundApart = 15.0;
// How many rows at the top of a surface sprite make its edge.
constexpr int kEdgeRows = 2;

struct Colour {
    double r = 0, g = 0, b = 0;
};

double distance(const Colour& a, const Colour& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

double luminance(const Colour& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

std::string describe(const Colour& c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", c.r, c.g, c.b);
    return text;
}

// What a zone's levels draw: the solid tile laid in the most cells, the
// surface it carries there, and the background.
struct ZoneLook {
    std::map<std::string, long> solidCells; // sprite -> cells
    std::set<std::string> surfaces;         // of the main solid, one per level that names it
    std::set<std::string> backgrounds;
    std::vector<std::string> levelsWithoutSurface;

    std::string mainSolid() const {
        auto best = std::max_element(solidCells.begin(), solidCells.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        return best == solidCells.end() ? std::string() : best->first;
    }
};

class ShippedZoneArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loaded_ = loadAssetSet(test::assetsDir(), set_, errors_);
        for (const SpriteData& sprite : set_.sprites) byName_[sprite.name] = &sprite;
        for (const fs::directory_entry& entry : fs::directory_iterator(test::assetsDir() / "levels")) {
            if (entry.path().extension() != ".lvl") continue;
            Lines lines;
            std::string error;
            if (!readLines(entry.path(), lines, error)) {
                errors_.push_back(error);
                continue;
            }
            Level level;
            if (parseLevel(lines, "levels/" + entry.path().filename().string(), SpriteLookup::any(), level,
                           errors_))
                levels_.push_back(std::move(level));
        }
        for (const Level& level : levels_) {
            ZoneLook& look = zones_[level.zone];
            look.backgrounds.insert(level.background);
            for (std::uint8_t cell : level.cells) {
                const TileDef& def = level.tileDefs[cell];
                if (def.kind == TileKind::Solid) ++look.solidCells[def.sprite];
            }
        }
        // The main solid's surface is read once every level has been counted.
        for (const Level& level : levels_) {
            ZoneLook& look = zones_[level.zone];
            const std::string main = look.mainSolid();
            bool named = false;
            bool surfaced = false;
            for (const TileDef& def : level.tileDefs) {
                if (def.kind != TileKind::Solid || def.sprite != main) continue;
                named = true;
                if (!def.surface.empty()) {
                    surfaced = true;
                    look.surfaces.insert(def.surface);
                }
            }
            if (named && !surfaced) look.levelsWithoutSurface.push_back(level.id);
        }
    }
    static void TearDownTestSuite() {
        byName_.clear();
        levels_.clear();
        zones_.clear();
        set_ = AssetSet{};
    }

    // The frames the world draws for a tile: its variants when it has them.
    static const AnimData* drawn(const SpriteData& sprite) {
        const AnimData* base = nullptr;
        for (const AnimData& a : sprite.anims) {
            if (a.name == "variantes") return &a;
            if (a.name == "base") base = &a;
        }
        return base;
    }

    // Mean colour of the opaque pixels of every drawn frame, over the rows
    // [firstRow, lastRow]; false when the sprite is missing or shows nothing.
    static bool meanColour(const std::string& name, Colour& out, int firstRow = 0, int lastRow = 1 << 20) {
        auto it = byName_.find(name);
        if (it == byName_.end()) return false;
        const SpriteData& sprite = *it->second;
        const AnimData* anim = drawn(sprite);
        if (anim == nullptr) return false;
        const std::vector<Rgba> strip = rasterizeStrip(sprite, *anim, set_.palette, identitySwap());
        const std::size_t stripWidth = static_cast<std::size_t>(sprite.width) * anim->frames.size();
        double r = 0, g = 0, b = 0;
        long count = 0;
        for (int y = std::max(0, firstRow); y <= std::min(sprite.height - 1, lastRow); ++y)
            for (std::size_t x = 0; x < stripWidth; ++x) {
                const Rgba& p = strip[static_cast<std::size_t>(y) * stripWidth + x];
                if (p.a == 0) continue;
                r += p.r;
                g += p.g;
                b += p.b;
                ++count;
            }
        if (count == 0) return false;
        out = {r / count, g / count, b / count};
        return true;
    }

    static const ZoneLook* zone(int number) {
        auto it = zones_.find(number);
        return it == zones_.end() ? nullptr : &it->second;
    }

    inline static AssetSet set_;
    inline static bool loaded_ = false;
    inline static Lines errors_;
    inline static std::map<std::string, const SpriteData*> byName_;
    inline static std::vector<Level> levels_;
    inline static std::map<int, ZoneLook> zones_;
};

// Pairs of the four zones closer in colour than `apart`, as readable lines.
Lines tooClose(const std::map<int, std::pair<std::string, Colour>>& looks, double apart) {
    Lines close;
    for (auto a = looks.begin(); a != looks.end(); ++a)
        for (auto b = std::next(a); b != looks.end(); ++b) {
            const double d = distance(a->second.second, b->second.second);
            if (d < apart)
                close.push_back(a->second.first + " " + describe(a->second.second) + " y " + b->second.first +
                                " " + describe(b->second.second) + ": " + std::to_string(d));
        }
    return close;
}

TEST_F(ShippedZoneArt, EachZoneDrawsOneGroundAndOneWall) {
    ASSERT_TRUE(loaded_) << errors_.size() << " error lines, the first: " << (errors_.empty() ? "" : errors_[0]);
    for (int number : kZones) {
        const ZoneLook* look = zone(number);
        ASSERT_NE(look, nullptr) << "zone " << number << " has no level";
        EXPECT_EQ(look->backgrounds.size(), 1u) << "zone " << number;
        Colour c;
        EXPECT_TRUE(meanColour(look->mainSolid(), c)) << look->mainSolid();
        EXPECT_TRUE(meanColour(*look->backgrounds.begin(), c)) << *look->backgrounds.begin();
    }
}

TEST_F(ShippedZoneArt, GroundsAndWallsOfTheFourZonesKeepApartInColour) {
    std::map<int, std::pair<std::string, Colour>> solids, backgrounds;
    for (int number : kZones) {
        const ZoneLook* look = zone(number);
        ASSERT_NE(look, nullptr) << "zone " << number;
        const std::string solid = look->mainSolid();
        const std::string background = *look->backgrounds.begin();
        ASSERT_TRUE(meanColour(solid, solids[number].second)) << solid;
        ASSERT_TRUE(meanColour(background, backgrounds[number].second)) << background;
        solids[number].first = solid;
        backgrounds[number].first = background;
    }
    EXPECT_EQ(tooClose(solids, kSolidApart), Lines{});
    EXPECT_EQ(tooClose(backgrounds, kBackgroundApart), Lines{});
}

// A floor reads as a floor where its top rows are lighter than the stone
// they cap: every level of the four zones lays its ground with a surface.
TEST_F(ShippedZoneArt, GroundsHaveALighterTopEdge) {
    for (int number : kZones) {
        const ZoneLook* look = zone(number);
        ASSERT_NE(look, nullptr) << "zone " << number;
        EXPECT_EQ(look->levelsWithoutSurface, Lines{}) << "zone " << number << " lays " << look->mainSolid()
                                                       << " without a surface";
        Colour stone;
        ASSERT_TRUE(meanColour(look->mainSolid(), stone)) << look->mainSolid();
        for (const std::string& surface : look->surfaces) {
            Colour edge;
            ASSERT_TRUE(meanColour(surface, edge, 0, kEdgeRows - 1)) << surface;
            EXPECT_GT(luminance(edge), luminance(stone) + 20.0)
                << surface << " edge " << describe(edge) << " over " << look->mainSolid() << " "
                << describe(stone);
        }
    }
}

} // namespace
} // namespace velmor
