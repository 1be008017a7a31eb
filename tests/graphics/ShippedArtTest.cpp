// The art that ships in assets/: it must load without a single error line,
// hold every sprite and animation the interface and the content rules draw,
// and fit the places the layout gives it.
#include "content/Alchemy.h"
#include "content/Damage.h"
#include "content/Items.h"
#include "content/Staffs.h"
#include "content/StatusTuning.h"
#include "graphics/SpriteData.h"
#include "graphics/Text.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// Room the HUD and the title leave for each kind of picture, in logical
// pixels (the HUD draws icons 1 px inside a 14 px box, potions 3 px in, the
// effects strip puts the label 10 px right of its icon, hearts stand 9 px
// apart and energy segments 5 px).
constexpr int kSlotBox = 14;
constexpr int kSlotIcon = 12;
constexpr int kPotionMaxWidth = 9;
constexpr int kPotionMaxHeight = 10;
constexpr int kEffectIconMaxWidth = 9;
constexpr int kEffectIconMaxHeight = 10;
constexpr int kHeartMax = 8;
constexpr int kEnergyMaxWidth = 4;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 180;
constexpr int kLogoTop = 5;
constexpr int kGreetingTop = 77; // highest text the main menu draws under the logo
constexpr std::size_t kGlyphA = 27;

// A sprite or palette-swap variant of the loaded set, by its name.
struct Entry {
    const SpriteData* sprite = nullptr;
    SwapMap swap{};
};

class ShippedArt : public ::testing::Test {
protected:
    // The shipped set is loaded once for the whole suite.
    static void SetUpTestSuite() {
        loaded_ = loadAssetSet(test::assetsDir(), set_, loadErrors_);
        for (const SpriteData& sprite : set_.sprites) {
            byName_[sprite.name] = {&sprite, identitySwap()};
            for (const PaletteSwap& swap : sprite.swaps) byName_[swap.name] = {&sprite, swap.map};
        }
    }
    static void TearDownTestSuite() {
        byName_.clear();
        set_ = AssetSet{};
        loadErrors_.clear();
    }

    static const Entry* find(const std::string& name) {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &it->second;
    }
    static const AnimData* anim(const std::string& name, const std::string& animName) {
        const Entry* entry = find(name);
        if (entry == nullptr) return nullptr;
        for (const AnimData& a : entry->sprite->anims)
            if (a.name == animName) return &a;
        return nullptr;
    }
    static int logicalWidth(const Entry& e) { return e.sprite->width / e.sprite->density; }
    static int logicalHeight(const Entry& e) { return e.sprite->height / e.sprite->density; }

    // True when the frame shows at least one pixel once the variant's swap is applied.
    static bool frameShows(const std::string& name, const AnimData& a, std::size_t frame) {
        const Entry* entry = find(name);
        auto strip = rasterizeStrip(*entry->sprite, a, set_.palette, entry->swap);
        const int w = entry->sprite->width, h = entry->sprite->height;
        const int stripWidth = w * static_cast<int>(a.frames.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (strip[static_cast<std::size_t>(y * stripWidth) + frame * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(x)]
                        .a != 0)
                    return true;
        return false;
    }

    // Every missing (sprite, animation) pair, and every one whose first frame
    // (the one the HUD and the icons draw at time 0) shows nothing.
    static Lines missingOrBlank(const std::vector<std::pair<std::string, std::string>>& wanted) {
        Lines problems;
        for (const auto& [name, animName] : wanted) {
            const AnimData* a = anim(name, animName);
            if (a == nullptr)
                problems.push_back(name + "/" + animName + " falta");
            else if (!frameShows(name, *a, 0))
                problems.push_back(name + "/" + animName + " está vacío");
        }
        return problems;
    }

    inline static AssetSet set_;
    inline static bool loaded_ = false;
    inline static Lines loadErrors_;
    inline static std::map<std::string, Entry> byName_;
};

std::string joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(ShippedArt, PaletteAndEverySpriteLoadWithoutErrors) {
    EXPECT_TRUE(loaded_);
    EXPECT_EQ(loadErrors_, Lines{});
    EXPECT_LE(set_.palette.count, 127);
    EXPECT_GE(set_.sprites.size(), 2u);
    // The ids the code itself draws panels, fades, rules and bolts with.
    for (char id : std::string("KSWYLjaguGRrFE")) EXPECT_TRUE(set_.palette.contains(id)) << id;
}

TEST_F(ShippedArt, FontBuildsWithEveryColour) {
    Font font;
    Lines errors;
    ASSERT_TRUE(buildFont(set_, font, errors)) << joined(errors);
    EXPECT_EQ(font.widths.size(), 95u);
    for (const char* colour :
         {"fuente", "fuente_oro", "fuente_cian", "fuente_gris", "fuente_roja", "fuente_sombra"}) {
        const AnimData* base = anim(colour, "base");
        ASSERT_NE(base, nullptr) << colour;
        EXPECT_EQ(base->frames.size(), 95u) << colour;
        // A swap onto an id the palette lacks would make the whole colour invisible.
        EXPECT_TRUE(frameShows(colour, *base, kGlyphA)) << colour;
    }
    // Only the space (glyph 0) may be blank; any other blank glyph would draw as a gap.
    const AnimData* base = anim("fuente", "base");
    ASSERT_NE(base, nullptr);
    for (std::size_t glyph = 1; glyph < base->frames.size(); ++glyph)
        EXPECT_TRUE(frameShows("fuente", *base, glyph)) << "glyph " << glyph;
}

TEST_F(ShippedArt, HudSpritesExistAndFitTheirPlaces) {
    std::vector<std::pair<std::string, std::string>> wanted = {
        {"corazon", "lleno"},         {"corazon", "medio"},       {"corazon", "vacio"},
        {"hud_energia", "lleno"},     {"hud_energia", "vacio"},   {"hud_xp_barra", "lleno"},
        {"hud_xp_barra", "vacio"},    {"hud_casilla", "lista"},   {"hud_casilla", "normal"},
        {"hud_casilla", "bloqueada"}, {"hud_casilla", "elegida"},
    };
    const char* abilities[] = {"hab_rafaga", "hab_impulso", "hab_flecha", "hab_paso", "hab_torbellino"};
    for (const char* icon : abilities) wanted.push_back({icon, "base"});
    for (int s = 0; s < kStatusCount; ++s) wanted.push_back({statusIcon(static_cast<Status>(s)), "base"});
    EXPECT_EQ(missingOrBlank(wanted), Lines{});

    auto fits = [](const char* name, int maxWidth, int maxHeight) {
        const Entry* e = find(name);
        if (e == nullptr) return;
        EXPECT_LE(logicalWidth(*e), maxWidth) << name;
        EXPECT_LE(logicalHeight(*e), maxHeight) << name;
    };
    if (const Entry* box = find("hud_casilla")) {
        EXPECT_EQ(logicalWidth(*box), kSlotBox);
        EXPECT_EQ(logicalHeight(*box), kSlotBox);
    }
    fits("corazon", kHeartMax, kHeartMax);
    fits("hud_energia", kEnergyMaxWidth, kSlotBox);
    if (const Entry* bar = find("hud_xp_barra")) {
        EXPECT_EQ(logicalWidth(*bar), 1);
    }
    for (const char* icon : abilities) fits(icon, kSlotIcon, kSlotIcon);
    for (int s = 0; s < kStatusCount; ++s)
        fits(statusIcon(static_cast<Status>(s)), kEffectIconMaxWidth, kEffectIconMaxHeight);
}

TEST_F(ShippedArt, TitleSpritesExistAndFitTheScreen) {
    EXPECT_EQ(missingOrBlank(
                  {{"fondo_titulo", "base"}, {"hoja", "base"}, {"luciernaga", "base"}, {"logo", "base"}}),
              Lines{});
    if (const Entry* background = find("fondo_titulo")) {
        EXPECT_EQ(logicalWidth(*background), kScreenWidth);
        EXPECT_EQ(logicalHeight(*background), kScreenHeight);
        // Every frame covers the whole screen: no hole shows the cleared screen behind it.
        for (const AnimData& a : background->sprite->anims)
            for (const std::string& frame : a.frames) EXPECT_EQ(frame.find('.'), std::string::npos) << a.name;
    }
    if (const Entry* logo = find("logo")) {
        EXPECT_LE(logicalWidth(*logo), kScreenWidth);
        EXPECT_LE(kLogoTop + logicalHeight(*logo), kGreetingTop) << "the logo would cover the greeting";
    }
}

// The icons and effect sprites the content check asks for, from the shipped
// data files: every weapon, its slashes, the hook, potions, key items,
// spells, the earth wall and ingredients.
TEST_F(ShippedArt, EveryContentIconExists) {
    const std::filesystem::path data = test::assetsDir() / "data";
    Lines errors;
    WeaponMap weapons;
    PotionMap potions;
    KeyItemMap keyItems;
    SpellMap spells;
    IngredientMap ingredients;
    ASSERT_TRUE(loadWeapons(data / "armas.cfg", "data/armas.cfg", weapons, errors)) << joined(errors);
    ASSERT_TRUE(loadPotions(data / "pociones.cfg", "data/pociones.cfg", potions, errors)) << joined(errors);
    ASSERT_TRUE(loadKeyItems(data / "objetos.cfg", "data/objetos.cfg", keyItems, errors)) << joined(errors);
    ASSERT_TRUE(loadSpells(data / "hechizos.cfg", "data/hechizos.cfg", spells, errors)) << joined(errors);
    ASSERT_TRUE(loadIngredients(data / "ingredientes.cfg", "data/ingredientes.cfg", ingredients, errors))
        << joined(errors);

    std::vector<std::pair<std::string, std::string>> icons;
    std::vector<std::pair<std::string, std::string>> slashes;
    bool anyHook = false;
    for (const auto& [id, weapon] : weapons) {
        icons.push_back({"arma_" + id, "base"});
        anyHook = anyHook || weapon.gancho;
        if (weapon.tipo == WeaponKind::Melee)
            for (int i = 1; i <= weapon.golpes; ++i)
                slashes.push_back({weapon.tajo, "golpe" + std::to_string(i)});
    }
    for (const auto& [id, potion] : potions) icons.push_back({id, "base"});
    for (const auto& [id, item] : keyItems) icons.push_back({id, "base"});
    for (const auto& [id, spell] : spells) icons.push_back({"hechizo_" + id, "base"});
    for (const auto& [id, ingredient] : ingredients) icons.push_back({"ing_" + id, "base"});
    icons.push_back({"tile_muro_tierra", "base"});
    icons.push_back({"estallido", "base"});
    if (anyHook) {
        icons.push_back({"gancho", "base"});
        icons.push_back({"eslabon", "base"});
    }
    EXPECT_EQ(missingOrBlank(icons), Lines{});

    // A slash is drawn at the swing clock, so any frame may show; one that
    // never shows anything would be a silent swing.
    Lines silent;
    for (const auto& [name, animName] : slashes) {
        const AnimData* a = anim(name, animName);
        if (a == nullptr) {
            silent.push_back(name + "/" + animName + " falta");
            continue;
        }
        bool shows = false;
        for (std::size_t f = 0; f < a->frames.size() && !shows; ++f) shows = frameShows(name, *a, f);
        if (!shows) silent.push_back(name + "/" + animName + " está vacío");
    }
    EXPECT_EQ(silent, Lines{});

    // Weapon, spell and key-item icons sit in the 12 px well of a slot box;
    // potions in a quick slot and in the effects strip.
    for (const auto& [name, animName] : icons) {
        const Entry* e = find(name);
        if (e == nullptr) continue;
        const bool inSlot =
            name.rfind("arma_", 0) == 0 || name.rfind("hechizo_", 0) == 0 || keyItems.count(name) != 0;
        if (inSlot) {
            EXPECT_LE(logicalWidth(*e), kSlotIcon) << name;
            EXPECT_LE(logicalHeight(*e), kSlotIcon) << name;
        }
        if (potions.count(name) != 0) {
            EXPECT_LE(logicalWidth(*e), kPotionMaxWidth) << name;
            EXPECT_LE(logicalHeight(*e), kPotionMaxHeight) << name;
        }
    }
}

} // namespace
} // namespace velmor
