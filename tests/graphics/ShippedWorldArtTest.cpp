// The world's shipped art: the player, the enemies, the tiles and the
// sprites the world drawing asks for. It must load without an error line,
// hold every animation the player and each drawn enemy type plays, and fit
// the boxes the simulation gives the actors.
#include "content/EnemyBehavior.h"
#include "content/EnemyType.h"
#include "graphics/SpriteData.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// The player is drawn 4 px left of and 2 px above its 8 x 14 body box, so a
// 16 x 16 frame puts the feet on the box's bottom edge.
constexpr int kPlayerFrame = 16;

// Every name the player's animation choice can give.
const char* const kPlayerAnims[] = {"morir",    "desmayo", "herido",  "paso",    "lanzar",
                                    "bloquear", "atacar1", "atacar2", "atacar3", "disparar",
                                    "trepar",   "saltar",  "caer",    "caminar", "reposo"};

// The animations each behaviour plays besides "idle" and "morir".
const std::map<std::string, Lines> kBehaviourAnims = {
    {"saltar", {"saltar"}},
    {"murcielago", {"volar"}},
    {"trol", {"caminar", "preparar", "golpe"}},
    {"amalgama", {"saltar", "preparar"}},
    {"esqueleto", {"caminar", "preparar", "golpe"}},
    {"golem", {"caminar", "preparar", "golpe"}},
    {"preso", {"caminar", "preparar", "golpe"}},
    {"arquero", {"caminar", "disparar"}},
    {"ballestero", {"caminar", "disparar"}},
    {"escudero", {"caminar", "idle_roto", "caminar_roto"}},
    {"fatuo", {"brillo"}},
    {"mimico", {"morder", "saltar"}},
    {"coloso", {"caminar", "preparar", "golpe", "expuesto"}},
    {"huesos", {"caminar"}},
    {"portaestandarte", {"caminar"}},
    {"tamborilero", {"caminar"}},
    {"herrero", {"caminar", "preparar", "golpe", "lanzar"}},
    {"acorazado", {"caminar", "preparar", "golpe", "idle_sin", "caminar_sin", "preparar_sin", "golpe_sin"}},
    {"polilla", {"soltar"}},
    {"armero",
     {"caminar", "lanzar", "preparar_martillo", "golpe_martillo", "preparar_lanza", "golpe_lanza",
      "preparar_espada", "golpe_espada", "idle_dos", "caminar_dos", "preparar_martillo_dos",
      "golpe_martillo_dos", "preparar_espada_dos", "golpe_espada_dos"}},
    {"ahogado", {"caminar", "preparar", "golpe", "alcanzar", "agarrar"}},
    {"sanguijuela", {"chupar"}},
    {"anguila", {"saltar"}},
    {"devorador", {"saltar"}},
    {"barquero",
     {"preparar", "golpe", "hundido", "preparar_hundido", "golpe_hundido", "hundirse", "trepar", "columna",
      "lanzar", "derribado"}},
    {"arana", {"bajar", "escupir"}},
    {"gusano", {"caminar", "asomar", "morder", "fuera", "hundirse"}},
    {"escarabajo", {"caminar", "rascar", "embestir", "volcado"}},
    {"tejedora", {"escupir", "caida", "morder", "caer"}},
    {"escriba", {"alarma"}},
    {"farolero",
     {"caminar", "preparar", "golpe", "idle_apagado", "caminar_apagado", "preparar_apagado",
      "golpe_apagado"}},
    {"archivero", {"caminar", "lanzar", "raspar"}},
    {"lancero", {"caminar", "preparar", "embestir"}},
    {"general", {"caminar", "mandar", "preparar", "golpe", "bloquear"}},
    {"enredadera", {"caer", "atrapar"}},
    {"raiz_ojos", {"escupir"}},
    {"golem_ancestral", {"caminar", "preparar", "golpe", "enraizado", "expuesto"}},
    {"carcelero", {"caminar", "preparar", "golpe", "lanzar", "tirar"}},
    {"hinchado", {"caminar", "hincharse"}},
    {"carceleros",
     {"caminar", "preparar", "golpe", "lanzar", "tirar", "sujetar", "tensar", "comba", "arrastrar", "girar"}},
    {"vigia", {"caminar", "tocar"}},
    {"campanero",
     {"caminar", "preparar", "golpe", "tirar", "tocar", "alzar", "balancear", "idle_badajo", "caminar_badajo",
      "preparar_badajo", "golpe_badajo"}},
    {"primero",
     {"sentado", "caminar", "preparar", "golpe", "finta", "preparar_alto", "golpe_alto", "estocada", "huesos",
      "rearmar"}},
    {"corazon", {"abierto"}},
};

// Sprites a behaviour throws, fires or rings, each (sprite, animation).
const std::multimap<std::string, std::pair<std::string, std::string>> kBehaviourSprites = {
    {"trol", {"roca", "base"}},
    {"campanero", {"campana_mayor", "quieta"}},
    {"campanero", {"campana_mayor", "sonar"}},
    {"campanero", {"campana_rota", "base"}},
    {"campanero", {"cuerda", "base"}},
    {"campanero", {"sombra", "base"}},
    {"campanero", {"onda", "base"}},
    {"corazon", {"raiz_punta", "aviso"}},
    {"corazon", {"raiz_punta", "brota"}},
    {"corazon", {"clavo_hundido", "base"}},
    {"corazon", {"aviso_arriba", "base"}},
    {"corazon", {"derrumbe", "base"}},
    {"corazon", {"latido_onda", "base"}},
    {"corazon", {"raiz_tallo", "base"}},
    {"arquero", {"flecha_hueso", "base"}},
    {"coloso", {"onda", "base"}},
    {"herrero", {"hierro_rojo", "base"}},
    {"armero", {"hierro_rojo", "base"}},
    {"acorazado", {"pieza_armadura", "base"}},
    {"barquero", {"garfio", "base"}},
    {"arana", {"bola_telarana", "base"}},
    {"tejedora", {"bola_telarana", "base"}},
    {"arana", {"hebra", "base"}},
    {"archivero", {"tomo", "base"}},
    {"ballestero", {"virote", "base"}},
    {"raiz_ojos", {"bola_savia", "base"}},
    {"golem", {"onda", "base"}},
    {"golem_ancestral", {"onda", "base"}},
    {"carcelero", {"garfio_hierro", "base"}},
    {"carceleros", {"garfio_hierro", "base"}},
    {"carcelero", {"eslabon", "base"}},
    {"carceleros", {"eslabon", "base"}},
    // spitters without a shot of their own
    {"sapo", {"escupitajo", "base"}},
};

// Enemy types whose art has been drawn; each must keep every animation its
// behaviour needs. Types not listed are checked too once a sprite of their
// name exists.
const char* const kDrawnEnemies[] = {
    "slime_verde", "slime_amarillo", "slime_azul",        "slime_cria",    "slime_rojo",     "murcielago",
    "amalgama",    "amalgama_verde", "amalgama_amarilla", "amalgama_azul", "amalgama_gota",  "amalgama_roja",
    "trol",        "hongo_esporero", "sapo_acido",        "zombi",         "zombi_micotico", "reina_esporal",
};

// Sprites the world drawing asks for by a fixed name, with the animations it
// plays.
const std::pair<const char*, const char*> kWorldSprites[] = {
    {"escupitajo", "base"},
    {"roca", "base"},
};

// Tile sprites that level files name; a level author relies on each one.
const char* const kTileSets[] = {
    "tile_raices_tierra",       "tile_raices_cesped",
    "tile_raices_raiz",         "tile_raices_espinas",
    "tile_raices_enredadera",   "tile_raices_rompible",
    "tile_raices_fondo",        "tile_raices_hierba",
    "tile_raices_hongos",       "tile_grutas_roca",
    "tile_grutas_musgo",        "tile_grutas_repisa",
    "tile_grutas_estalagmitas", "tile_grutas_raices",
    "tile_grutas_rompible",     "tile_grutas_fondo",
    "tile_grutas_goteo",        "tile_grutas_cristales",
    "tile_galerias_piedra",     "tile_galerias_micelio",
    "tile_galerias_viga",       "tile_galerias_pinchos",
    "tile_galerias_escalera",   "tile_galerias_rompible",
    "tile_galerias_fondo",      "tile_galerias_setas",
    "tile_galerias_cadenas",    "tile_agua",
    "tile_agua_superficie",     "tile_acido",
    "tile_acido_superficie",
};

struct Entry {
    const SpriteData* sprite = nullptr;
    SwapMap swap{};
};

std::string joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class ShippedWorldArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loaded_ = loadAssetSet(test::assetsDir(), set_, loadErrors_);
        for (const SpriteData& sprite : set_.sprites) {
            byName_[sprite.name] = {&sprite, identitySwap()};
            for (const PaletteSwap& swap : sprite.swaps) byName_[swap.name] = {&sprite, swap.map};
        }
        enemiesLoaded_ = loadEnemyTypes(test::assetsDir() / "data" / "enemigos.cfg", "data/enemigos.cfg",
                                        enemies_, enemyErrors_);
    }
    static void TearDownTestSuite() {
        byName_.clear();
        set_ = AssetSet{};
        enemies_.clear();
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

    // Bounding box of the opaque pixels of one frame, after the variant's swap:
    // {left, top, right, bottom}, or all -1 for an empty frame.
    struct Ink {
        int left = -1, top = -1, right = -1, bottom = -1;
        bool empty() const { return left < 0; }
    };
    static Ink ink(const std::string& name, const AnimData& a, std::size_t frame) {
        const Entry* entry = find(name);
        auto strip = rasterizeStrip(*entry->sprite, a, set_.palette, entry->swap);
        const int w = entry->sprite->width, h = entry->sprite->height;
        const int stripWidth = w * static_cast<int>(a.frames.size());
        Ink box;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto i = static_cast<std::size_t>(y * stripWidth) +
                               frame * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
                if (strip[i].a == 0) continue;
                if (box.empty()) box = {x, y, x, y};
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        return box;
    }
    static bool anyFrameShows(const std::string& name, const AnimData& a) {
        for (std::size_t f = 0; f < a.frames.size(); ++f)
            if (!ink(name, a, f).empty()) return true;
        return false;
    }

    // The animations an enemy type plays, in the order the content check asks
    // for them, and the other sprites its behaviour draws.
    static Lines requiredAnims(const EnemyType& type) {
        Lines list = {"idle", "morir"};
        auto it = kBehaviourAnims.find(behaviorKeyword(type.comportamiento));
        if (it != kBehaviourAnims.end()) list.insert(list.end(), it->second.begin(), it->second.end());
        if (type.rearmar > 0) {
            list.push_back("huesos");
            list.push_back("rearmar");
        }
        return list;
    }
    static Lines missingFor(const std::string& id, const EnemyType& type) {
        Lines missing;
        auto [first, last] = kBehaviourSprites.equal_range(behaviorKeyword(type.comportamiento));
        for (auto it = first; it != last; ++it)
            if (anim(it->second.first, it->second.second) == nullptr)
                missing.push_back(id + ": " + it->second.first + "/" + it->second.second);
        for (const std::string& a : requiredAnims(type)) {
            const AnimData* data = anim(id, a);
            if (data == nullptr)
                missing.push_back(id + ": " + id + "/" + a);
            else if (a != "morir" && !anyFrameShows(id, *data))
                missing.push_back(id + ": " + id + "/" + a + " no muestra nada");
        }
        return missing;
    }

    inline static AssetSet set_;
    inline static bool loaded_ = false;
    inline static Lines loadErrors_;
    inline static std::map<std::string, Entry> byName_;
    inline static EnemyTypeMap enemies_;
    inline static bool enemiesLoaded_ = false;
    inline static Lines enemyErrors_;
};

TEST_F(ShippedWorldArt, LoadsWithoutErrors) {
    EXPECT_TRUE(loaded_);
    EXPECT_EQ(loadErrors_, Lines{});
    EXPECT_LE(set_.palette.count, 127);
    ASSERT_TRUE(enemiesLoaded_) << joined(enemyErrors_);
}

TEST_F(ShippedWorldArt, PlayerHasEveryAnimationAndStandsOnItsFeet) {
    const Entry* aren = find("aren");
    ASSERT_NE(aren, nullptr);
    EXPECT_EQ(aren->sprite->width / aren->sprite->density, kPlayerFrame);
    EXPECT_EQ(aren->sprite->height / aren->sprite->density, kPlayerFrame);
    Lines problems;
    for (const char* name : kPlayerAnims) {
        const AnimData* a = anim("aren", name);
        if (a == nullptr) {
            problems.push_back(std::string(name) + " falta");
            continue;
        }
        // Every frame of the player shows him: a blank frame would blink him out.
        for (std::size_t f = 0; f < a->frames.size(); ++f)
            if (ink("aren", *a, f).empty()) problems.push_back(std::string(name) + " frame vacío");
    }
    EXPECT_EQ(problems, Lines{});
    // Standing and running, the feet touch the bottom row: he neither floats
    // nor sinks into the floor.
    for (const char* name : {"reposo", "caminar", "bloquear", "disparar"}) {
        const AnimData* a = anim("aren", name);
        if (a == nullptr) continue;
        for (std::size_t f = 0; f < a->frames.size(); ++f)
            EXPECT_EQ(ink("aren", *a, f).bottom, kPlayerFrame - 1) << name << " frame " << f;
    }
    // Facing right, the body keeps to the box's columns give or take the
    // cloak and hands, so a flip about the frame's middle keeps it in place.
    const AnimData* idle = anim("aren", "reposo");
    ASSERT_NE(idle, nullptr);
    Ink body = ink("aren", *idle, 0);
    EXPECT_GE(body.left, 1);
    EXPECT_LE(body.right, kPlayerFrame - 2);
    EXPECT_LE(std::abs((body.left + body.right) - (kPlayerFrame - 1)), 3);
}

TEST_F(ShippedWorldArt, DrawnEnemiesHaveWhatTheirBehaviourPlays) {
    Lines problems;
    for (const char* id : kDrawnEnemies) {
        auto it = enemies_.find(id);
        if (it == enemies_.end()) {
            problems.push_back(std::string(id) + " no es un tipo de data/enemigos.cfg");
            continue;
        }
        Lines missing = missingFor(id, it->second);
        problems.insert(problems.end(), missing.begin(), missing.end());
    }
    // Any other type that has a sprite must be complete as well.
    for (const auto& [id, type] : enemies_) {
        if (std::find(std::begin(kDrawnEnemies), std::end(kDrawnEnemies), id) != std::end(kDrawnEnemies))
            continue;
        if (find(id) == nullptr) continue;
        Lines missing = missingFor(id, type);
        problems.insert(problems.end(), missing.begin(), missing.end());
    }
    EXPECT_EQ(problems, Lines{}) << joined(problems);
}

// The sprite is centred on the body box and stands on its bottom (or centres
// on it for fliers), so a body drawn much smaller than the box would take hits
// on empty air. A folded pose may be narrow (a hanging bat), so the widest
// and tallest poses count.
TEST_F(ShippedWorldArt, EnemyBodiesCoverTheirBoxes) {
    constexpr double kCover = 0.75;
    for (const auto& [id, type] : enemies_) {
        const Entry* e = find(id);
        if (e == nullptr) continue;
        int widest = 0, tallest = 0;
        for (const AnimData& a : e->sprite->anims) {
            if (a.name == "morir") continue;
            for (std::size_t f = 0; f < a.frames.size(); ++f) {
                Ink body = ink(id, a, f);
                if (body.empty()) continue;
                widest = std::max(widest, body.right - body.left + 1);
                tallest = std::max(tallest, body.bottom - body.top + 1);
            }
        }
        EXPECT_GE(widest, kCover * type.caja_ancho) << id;
        EXPECT_GE(tallest, kCover * type.caja_alto) << id;
    }
}

// "morir" plays once and the enemy is erased when it ends, so it must not
// loop; "huesos" holds while the pile waits, so it may.
TEST_F(ShippedWorldArt, DeathsPlayOnce) {
    for (const auto& [id, type] : enemies_) {
        const AnimData* a = anim(id, "morir");
        if (a == nullptr) continue;
        EXPECT_FALSE(a->loop) << id;
        EXPECT_GE(a->frames.size(), 2u) << id;
    }
    const AnimData* player = anim("aren", "morir");
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->loop);
}

TEST_F(ShippedWorldArt, WorldSpritesExist) {
    Lines missing;
    for (const auto& [name, animName] : kWorldSprites) {
        const AnimData* a = anim(name, animName);
        if (a == nullptr || !anyFrameShows(name, *a)) missing.push_back(std::string(name) + "/" + animName);
    }
    EXPECT_EQ(missing, Lines{});
}

// Tiles fill a 16 x 16 cell: the level draws "variantes" (one frame per cell)
// when the sprite has it, else "base". A tile without either draws the
// missing-sprite square; a solid-looking tile that leaves holes would show
// the background through the ground.
TEST_F(ShippedWorldArt, TilesFitTheirCells) {
    Lines problems;
    for (const char* name : kTileSets)
        if (find(name) == nullptr) problems.push_back(std::string(name) + " falta");
    for (const SpriteData& sprite : set_.sprites) {
        if (sprite.name.rfind("tile_", 0) != 0) continue;
        if (sprite.width / sprite.density != 16 || sprite.height / sprite.density != 16)
            problems.push_back(sprite.name + " no mide 16x16");
        const AnimData* base = anim(sprite.name, "base");
        const AnimData* variants = anim(sprite.name, "variantes");
        if (base == nullptr && variants == nullptr)
            problems.push_back(sprite.name + " sin base ni variantes");
        for (const AnimData* a : {base, variants})
            if (a != nullptr && !anyFrameShows(sprite.name, *a)) problems.push_back(sprite.name + " vacío");
    }
    EXPECT_EQ(problems, Lines{});
    // Ground, rock and wall tiles are opaque in every frame.
    for (const char* name :
         {"tile_raices_tierra", "tile_raices_fondo", "tile_grutas_roca", "tile_grutas_fondo",
          "tile_galerias_piedra", "tile_galerias_fondo", "tile_agua", "tile_acido"}) {
        const Entry* e = find(name);
        if (e == nullptr) continue;
        for (const AnimData& a : e->sprite->anims)
            for (std::size_t f = 0; f < a.frames.size(); ++f)
                EXPECT_EQ(a.frames[f].find('.'), std::string::npos)
                    << name << "/" << a.name << " frame " << f;
    }
}

} // namespace
} // namespace velmor
