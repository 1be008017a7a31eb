// The world's shipped art: the player, the enemies, the tiles and the
// sprites the world drawing asks for. It must load without an error line,
// hold every animation the player and each drawn enemy type plays, and fit
// the boxes the simulation gives the actors.
#include "actors/Enemy.h"
#include "content/EnemyBehavior.h"
#include "content/EnemyType.h"
#include "graphics/SpriteData.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>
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

// Sprites the world drawing asks for by a fixed name, with the animations it
// plays.
const std::pair<const char*, const char*> kWorldSprites[] = {
    // effects the room adds, and what flies
    {"chispa", "base"},
    {"polvo", "base"},
    {"impulso", "base"},
    {"torbellino", "base"},
    {"latido_onda", "base"},
    {"rafaga", "base"},
    {"xp", "base"},
    {"burbuja", "llena"},
    {"burbuja", "rota"},
    {"flecha", "base"},
    {"hechizo_bola", "base"},
    {"hechizo_chorro", "base"},
    {"hechizo_hielo", "base"},
    {"onda_sismica", "base"},
    {"roca", "base"},
    {"escupitajo", "base"},
    // hazards left in the room
    {"micelio_suelo", "base"},
    {"lluvia_acida", "base"},
    {"nube_ceniza", "base"},
    {"nube_acido", "base"},
    {"nube_sueno", "base"},
    {"nube_vapor", "base"},
    {"nube_veneno", "base"},
    // placed objects
    {"puerta", "base"},
    {"puerta_sellada", "base"},
    {"porton_mazmorra", "base"},
    {"caldero", "base"},
    {"cofre", "cerrado"},
    {"cofre", "abrir"},
    {"cofre", "abierto"},
    {"nota_restos", "base"},
    {"farol", "base"},
    {"farol", "apagado"},
    {"ambar", "base"},
    {"ambar", "apagado"},
    {"cerradura", "base"},
    {"cerradura", "roja"},
    {"baston", "base"},
    // machinery
    {"engranaje", "base"},
    {"radio_engranaje", "base"},
    {"plataforma_engranaje", "base"},
    {"estanteria", "izq"},
    {"estanteria", "centro"},
    {"estanteria", "der"},
    {"rueda", "base"},
    {"rueda", "girar"},
    {"prensa", "base"},
    {"prensa_vastago", "base"},
    {"palanca", "cerrada"},
    {"palanca", "abierta"},
    {"fuelle", "reposo"},
    {"fuelle", "soplar"},
    {"soplo", "base"},
    {"argolla", "base"},
    // the Heart's end
    {"raiz_tallo", "base"},
    {"raiz_punta", "aviso"},
    {"raiz_punta", "brota"},
    {"clavo_hundido", "base"},
    {"aviso_arriba", "base"},
    {"derrumbe", "base"},
};

// Tile sprites that level files name; a level author relies on each one.
const char* const kTileSets[] = {
    "tile_raices_tierra",
    "tile_raices_cesped",
    "tile_raices_raiz",
    "tile_raices_espinas",
    "tile_raices_enredadera",
    "tile_raices_rompible",
    "tile_raices_fondo",
    "tile_raices_hierba",
    "tile_raices_hongos",
    "tile_grutas_roca",
    "tile_grutas_musgo",
    "tile_grutas_repisa",
    "tile_grutas_estalagmitas",
    "tile_grutas_raices",
    "tile_grutas_rompible",
    "tile_grutas_fondo",
    "tile_agua",
    "tile_agua_superficie",
    "tile_grutas_goteo",
    "tile_grutas_cristales",
    "tile_galerias_piedra",
    "tile_galerias_micelio",
    "tile_galerias_viga",
    "tile_galerias_pinchos",
    "tile_galerias_escalera",
    "tile_galerias_rompible",
    "tile_galerias_fondo",
    "tile_acido",
    "tile_acido_superficie",
    "tile_galerias_setas",
    "tile_galerias_cadenas",
    "tile_anilla",
    "tile_telarana",
    "tile_grilletes",
    "tile_savia",
    "tile_savia_superficie",
    "tile_osario_muro",
    "tile_osario_polvo",
    "tile_osario_losa",
    "tile_osario_huesos",
    "tile_osario_escalera",
    "tile_osario_rompible",
    "tile_osario_fondo",
    "tile_osario_vela",
    "tile_forja_hierro",
    "tile_forja_hollin",
    "tile_forja_rejilla",
    "tile_forja_brasas",
    "tile_forja_cadena",
    "tile_forja_rompible",
    "tile_forja_fondo",
    "tile_forja_yunque",
    "tile_aljibe_piedra",
    "tile_aljibe_musgo",
    "tile_aljibe_pasarela",
    "tile_aljibe_pinchos",
    "tile_aljibe_escalera",
    "tile_aljibe_rompible",
    "tile_aljibe_fondo",
    "tile_nido_tierra",
    "tile_nido_seda",
    "tile_nido_capullo",
    "tile_nido_hebras",
    "tile_nido_raiz",
    "tile_nido_espinas",
    "tile_nido_rompible",
    "tile_nido_fondo",
    "tile_archivo_piedra",
    "tile_archivo_libros",
    "tile_archivo_tablas",
    "tile_archivo_escalera",
    "tile_archivo_plumas",
    "tile_archivo_rompible",
    "tile_archivo_fondo",
    "tile_cuarteles_sillar",
    "tile_cuarteles_losas",
    "tile_cuarteles_estandarte",
    "tile_cuarteles_andamio",
    "tile_cuarteles_picas",
    "tile_cuarteles_escalera",
    "tile_cuarteles_rompible",
    "tile_cuarteles_fondo",
    "tile_jardin_tierra",
    "tile_jardin_hierba",
    "tile_jardin_rama",
    "tile_jardin_espinas",
    "tile_jardin_hiedra",
    "tile_jardin_rompible",
    "tile_jardin_fondo",
    "tile_jardin_flores",
    "tile_celdas_piedra",
    "tile_celdas_verdin",
    "tile_celdas_reja",
    "tile_celdas_pasarela",
    "tile_celdas_pinchos",
    "tile_celdas_cadena",
    "tile_celdas_rompible",
    "tile_celdas_fondo",
    "tile_campanario_piedra",
    "tile_campanario_cornisa",
    "tile_campanario_viga",
    "tile_campanario_cuerda",
    "tile_campanario_pinchos",
    "tile_campanario_rompible",
    "tile_campanario_fondo",
    "tile_campanario_ventana",
    "tile_campanario_ventana_arco",
    "tile_campanario_ventana_poyo",
    "tile_trono_piedra",
    "tile_trono_alfombra",
    "tile_trono_cornisa",
    "tile_trono_pinchos",
    "tile_trono_rompible",
    "tile_trono_fondo",
    "tile_trono_columna",
    "tile_corazon_carne",
    "tile_corazon_raices",
    "tile_corazon_espinas",
    "tile_corazon_tallo",
    "tile_corazon_fondo",
    "tile_escalera_piedra",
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
    // The opaque pixels of one frame, stood on the feet (y counts rows up from the
    // lowest opaque one) and about the middle of the ink's bounding box. x is in half
    // pixels, 2x - left - right, so that ink of odd and of even width centres exactly.
    using Silhouette = std::set<std::pair<int, int>>;
    static Silhouette silhouette(const std::string& name, const AnimData& a, std::size_t frame) {
        const Entry* entry = find(name);
        const Ink box = ink(name, a, frame);
        auto strip = rasterizeStrip(*entry->sprite, a, set_.palette, entry->swap);
        const int w = entry->sprite->width, h = entry->sprite->height;
        const int stripWidth = w * static_cast<int>(a.frames.size());
        Silhouette pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (strip[static_cast<std::size_t>(y * stripWidth) + frame * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(x)]
                        .a != 0)
                    pixels.insert({2 * x - box.left - box.right, box.bottom - y});
        return pixels;
    }
    // Intersection over union of two silhouettes. When their widths differ in
    // parity the middles are half a pixel apart: the closer of the two fits counts.
    static double overlap(const Silhouette& a, const Silhouette& b) {
        double most = 0;
        for (int shift = -1; shift <= 1; ++shift) {
            std::size_t shared = 0;
            for (const auto& [x, y] : b) shared += a.count({x + shift, y});
            const std::size_t either = a.size() + b.size() - shared;
            if (either > 0) most = std::max(most, static_cast<double>(shared) / static_cast<double>(either));
        }
        return most;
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

// The content check refuses to start the game while any enemy type lacks a
// sprite, an animation its behaviour plays or a shot it fires.
TEST_F(ShippedWorldArt, EveryEnemyTypeHasWhatItsBehaviourPlays) {
    ASSERT_FALSE(enemies_.empty());
    Lines problems;
    for (const auto& [id, type] : enemies_) {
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

// A walker's sprite is drawn with its bottom row on the bottom of its box,
// the floor it stands on: standing and walking, some foot or hem must touch
// that row, or the enemy hovers over the floor (or was cut off at the feet).
// The eel lies in the water and undulates there instead.
TEST_F(ShippedWorldArt, WalkersStandOnTheFloor) {
    Lines floating;
    for (const auto& [id, type] : enemies_) {
        const Entry* e = find(id);
        if (e == nullptr || type.comportamiento == EnemyBehavior::Eel || Enemy(id, type, 0.0).flies())
            continue;
        for (const char* name : {"idle", "caminar"}) {
            const AnimData* a = anim(id, name);
            if (a == nullptr) continue;
            for (std::size_t f = 0; f < a->frames.size(); ++f) {
                const Ink body = ink(id, *a, f);
                if (!body.empty() && body.bottom != e->sprite->height - 1)
                    floating.push_back(id + "/" + name + " frame " + std::to_string(f) + ": bottom row " +
                                       std::to_string(body.bottom));
            }
        }
    }
    EXPECT_EQ(floating, Lines{}) << joined(floating);
}

// The bosses are what a zone builds up to: each stands in a body of its own, not
// the plain skeleton's in another colour nor another boss's. Their first idle
// frames, on the same floor and centred on each other, share at most this much of
// their outline. The two jailers are twins and are only held apart from the rest.
TEST_F(ShippedWorldArt, BossesStandInBodiesOfTheirOwn) {
    constexpr double kMostShared = 0.6;
    struct Figure {
        const char* sprite;
        int body; // figures of the same body are not compared
    };
    const Figure figures[] = {
        {"esqueleto", 0}, {"general", 1}, {"carceleros", 2}, {"carceleros_oxido", 2}, {"primero", 3},
    };
    std::vector<Silhouette> shapes;
    for (const Figure& figure : figures) {
        const AnimData* idle = anim(figure.sprite, "idle");
        ASSERT_NE(idle, nullptr) << figure.sprite;
        shapes.push_back(silhouette(figure.sprite, *idle, 0));
        ASSERT_FALSE(shapes.back().empty()) << figure.sprite;
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            if (figures[i].body == figures[j].body) continue;
            EXPECT_LE(overlap(shapes[i], shapes[j]), kMostShared) << figures[i].sprite << " / " << figures[j].sprite;
        }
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
// when the sprite has it, else "base"; level files name tiles by their "base"
// animation, so every tile has one. A solid-looking tile that leaves holes
// would show the background through the ground.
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
        if (base == nullptr) problems.push_back(sprite.name + " sin base");
        for (const AnimData* a : {base, variants})
            if (a != nullptr && !anyFrameShows(sprite.name, *a)) problems.push_back(sprite.name + " vacío");
    }
    EXPECT_EQ(problems, Lines{});
    // Ground, rock, wall, background and deep-liquid tiles are opaque in
    // every frame: a hole would show the background (or the cleared screen)
    // through the ground.
    auto endsWith = [](const std::string& name, const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    const char* const kOpaque[] = {"_tierra",   "_roca",      "_piedra",   "_muro",    "_hierro",
                                   "_sillar",   "_carne",     "_libros",   "_capullo", "_fondo",
                                   "tile_agua", "tile_acido", "tile_savia"};
    int opaqueTiles = 0;
    for (const SpriteData& sprite : set_.sprites) {
        if (sprite.name.rfind("tile_", 0) != 0) continue;
        bool opaque = false;
        for (const char* tail : kOpaque) opaque = opaque || endsWith(sprite.name, tail);
        if (!opaque) continue;
        ++opaqueTiles;
        for (const AnimData& a : sprite.anims)
            for (std::size_t f = 0; f < a.frames.size(); ++f)
                EXPECT_EQ(a.frames[f].find('.'), std::string::npos)
                    << sprite.name << "/" << a.name << " frame " << f;
    }
    EXPECT_GE(opaqueTiles, 14); // ground and background of every zone
}

// Shelf and gear-platform pieces are laid side by side every 16 px, so their
// widths must match the step.
TEST_F(ShippedWorldArt, PiecesLaidEdgeToEdgeFitTheirStep) {
    for (const char* name : {"estanteria", "plataforma_engranaje"}) {
        const Entry* e = find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->sprite->width / e->sprite->density, 16) << name;
    }
    // The far layers are drawn over the background tiles: each leaves gaps
    // for the background and has something of its own to show.
    for (const char* name : {"lejos_raices", "lejos_grutas"}) {
        const AnimData* a = anim(name, "base");
        ASSERT_NE(a, nullptr) << name;
        for (const std::string& frame : a->frames) {
            const auto clear = std::count(frame.begin(), frame.end(), '.');
            EXPECT_GT(clear, 0) << name << " would hide the background";
            EXPECT_LT(clear, static_cast<long>(frame.size())) << name;
        }
    }
}

} // namespace
} // namespace velmor
