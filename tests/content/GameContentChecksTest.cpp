// The cross-checks between content files: each case breaks one thing in the
// small complete assets folder and expects the exact lines, in order. The
// enemy sprite table and two corners no file can reach are checked on
// content built in memory.
#include "content/ContentChecks.h"
#include "content/GameContentTestAssets.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {
namespace {

using test::AssetsFixture;
using test::expectCases;
using Lines = std::vector<std::string>;

// A level of zone 1 beside the fixture's 1-1: its legend lines begin at
// line 5 with "@ = spawn:a", so the first line of `legend` is line 6.
std::string zoneOneLevel(std::string_view id, std::string_view legend, std::string_view row) {
    return AssetsFixture::levelText(id, 1, "@ = spawn:a\n" + std::string(legend), "@" + std::string(row));
}

// Appends a note section; returns its header line.
int appendNote(AssetsFixture& f, std::string_view section) {
    // Works on the fixture's text directly, so several calls in one case stack up, and each return
    // value is right only until something else is inserted above that section.
    std::string& notes = f.files["data/notas.cfg"];
    // Counting starts at 1, so after the loop this is the line on which the next appended
    // character would land.
    int line = 1;
    for (const char c : notes) line += c == '\n';
    notes += "\n" + std::string(section);
    return line + 1;
}

// Builds a complete ranged weapon section to append to data/armas.cfg. The icon is looked up as
// 'arma_' plus this id, so a case that wants no icon line has to add that sprite too.
std::string ranged(std::string_view id, std::string_view extra) {
    // The newline in front keeps the section header on a line of its own, whatever the file ended
    // with. `extra` goes last and so still belongs to this section.
    return "\n[" + std::string(id) +
           "]\ntipo = distancia\nnombre = X\ndescripcion = X.\ndanio = 2\nvelocidad = 300\n" +
           "gravedad = 0\nrecarga = 0.5\nempuje = 10\nperfora = 0\n" + std::string(extra);
}

// Builds a complete melee weapon section with damage for three hits. `tajo` names the slash
// sprite, which must hold one 'golpeN' animation per hit. A weapon with another number of hits
// passes 'golpes' and the further 'danio_N' through `extra`.
std::string melee(std::string_view id, std::string_view tajo, std::string_view extra) {
    // There is no 'golpes' key here, and such a weapon is checked for three hits: the maza case
    // below expects lines for 'golpe1', 'golpe2' and 'golpe3' and no more.
    return "\n[" + std::string(id) +
           "]\ntipo = cuerpo\nnombre = X\ndescripcion = X.\ndanio_1 = 2\ndanio_2 = 2\ndanio_3 = 3\n"
           "duracion = 0.3\nactivo_desde = 0.05\nactivo_hasta = 0.2\nventana_combo = 0.25\npausa_final = "
           "0.3\n"
           "alcance = 18\nalto = 14\nempuje = 100\nmovimiento = 0.4\ntajo = " +
           std::string(tajo) + "\n" + std::string(extra);
}

// ---------------------------------------------------------------------------
// Items, spells and alchemy

TEST(GameContentChecks, WeaponIconsHooksAndSlashes) {
    // Each entry is a name, a change to the assets folder and the lines expected after it. An
    // empty list means the changed folder must still pass without any line, so those entries guard
    // against checks that are too strict.
    expectCases({
        {"icon sprite missing",
         [](AssetsFixture& f) { f.removeSprite("arma_arco"); },
         {"data/armas.cfg: [arco] necesita el sprite 'arma_arco' (icono) con 'base'"}},
        {"icon sprite without 'base'",
         [](AssetsFixture& f) { f.addSprite("arma_arco", {{"brillo"}}); },
         {"data/armas.cfg: [arco] necesita el sprite 'arma_arco' (icono) con 'base'"}},
        {"a 1 ms icon still counts as present",
         [](AssetsFixture& f) {
             // Replaces the icon with one whose 'base' is as short as it can be. What counts is
             // that the animation exists, not how long it lasts.
             f.addSprite("arma_arco", {{"base", 1, 1}});
         },
         {}},
        {"two hook weapons without their chain sprites",
         [](AssetsFixture& f) {
             // Both weapons lack the same two sprites and each gets its own pair of lines, so a
             // missing shared sprite is repeated for every weapon that needs it. The lines are
             // grouped by weapon, not by sprite.
             f.files["data/armas.cfg"] += ranged("arpon", "gancho = 1\n") + ranged("arpon_b", "gancho = 1\n");
             // The icons are supplied so that the icon check stays silent and the expected lines
             // hold only the hook and chain messages.
             f.addSprite("arma_arpon", {{"base"}});
             f.addSprite("arma_arpon_b", {{"base"}});
         },
         {"data/armas.cfg: [arpon] tiene gancho y necesita el sprite 'gancho' con 'base'",
          "data/armas.cfg: [arpon] tiene gancho y necesita el sprite 'eslabon' con 'base'",
          "data/armas.cfg: [arpon_b] tiene gancho y necesita el sprite 'gancho' con 'base'",
          "data/armas.cfg: [arpon_b] tiene gancho y necesita el sprite 'eslabon' con 'base'"}},
        {"a hook weapon with only the hook sprite",
         [](AssetsFixture& f) {
             f.files["data/armas.cfg"] += ranged("arpon", "gancho = 1\n");
             f.addSprite("arma_arpon", {{"base"}});
             // With the hook present, only 'eslabon' is left to report: the two sprites are looked
             // up separately, and finding one doesn't vouch for the other.
             f.addSprite("gancho", {{"base"}});
         },
         {"data/armas.cfg: [arpon] tiene gancho y necesita el sprite 'eslabon' con 'base'"}},
        {"a four-hit weapon whose slash has three hits",
         [](AssetsFixture& f) {
             // The weapon shares the fixture's 'tajo' slash, which covers hits 1 to 3. Raising
             // 'golpes' to 4 makes the check ask for 'golpe4' as well, and only that one is
             // missing. 'danio_4' goes with the fourth hit to keep the section complete.
             f.files["data/armas.cfg"] += melee("hacha", "tajo", "golpes = 4\ndanio_4 = 5\n");
             f.addSprite("arma_hacha", {{"base"}});
         },
         {"data/armas.cfg: [hacha] usa el tajo 'tajo', que necesita la animación 'golpe4'"}},
        {"a slash sprite that is missing, after the icon line",
         [](AssetsFixture& f) { f.files["data/armas.cfg"] += melee("maza", "tajo_maza", ""); },
         {"data/armas.cfg: [maza] necesita el sprite 'arma_maza' (icono) con 'base'",
          "data/armas.cfg: [maza] usa el tajo 'tajo_maza', que necesita la animación 'golpe1'",
          "data/armas.cfg: [maza] usa el tajo 'tajo_maza', que necesita la animación 'golpe2'",
          "data/armas.cfg: [maza] usa el tajo 'tajo_maza', que necesita la animación 'golpe3'"}},
    });
}

// One kind of icon is taken away at a time. The three tables of potions, key items and ingredients
// use the id itself as the sprite name, while a spell's icon has the prefix 'hechizo_'.
TEST(GameContentChecks, PotionKeyItemSpellAndIngredientIcons) {
    expectCases({
        {"potion icon",
         [](AssetsFixture& f) { f.removeSprite("pocion_verde"); },
         {"data/pociones.cfg: [pocion_verde] necesita el sprite 'pocion_verde' (icono) con 'base'"}},
        {"thrown potions need the burst, one line each",
         [](AssetsFixture& f) {
             // Two potions are used to show that the burst, a sprite they share, is reported once
             // per potion rather than once for the whole file.
             for (const char* id : {"pocion_naranja", "pocion_ocre"}) {
                 // 'lanzamiento' is what makes the potion a thrown one here. The rest of the
                 // section is filled in so that it loads and the missing burst is the only
                 // complaint.
                 f.files["data/pociones.cfg"] += "\n[" + std::string(id) +
                                                 "]\nefecto = inmovilizar\nnombre = N\ndescripcion = D.\n"
                                                 "duracion = 3\nradio = 30\nlanzamiento = 200\n";
                 // Gives each new potion its own icon; otherwise an icon line would join the
                 // expected ones.
                 f.addSprite(id, {{"base"}});
             }
         },
         {"data/pociones.cfg: [pocion_naranja] se lanza y necesita el sprite 'estallido' con 'base'",
          "data/pociones.cfg: [pocion_ocre] se lanza y necesita el sprite 'estallido' con 'base'"}},
        {"key item icon",
         [](AssetsFixture& f) { f.removeSprite("llave"); },
         {"data/objetos.cfg: [llave] necesita el sprite 'llave' (icono) con 'base'"}},
        {"a staff that is no key item",
         [](AssetsFixture& f) {
             // Both spells are known ones, so the staff itself is sound. What it lacks is a
             // section of the same id among the key items, because a staff has to exist in both
             // files.
             f.files["data/bastones.cfg"] +=
                 "\n[baston_sauce]\nhechizo_1 = globus_ignis\nhechizo_2 = globus_ignis\n";
         },
         {"data/bastones.cfg: [baston_sauce] tiene que ser también un objeto de data/objetos.cfg"}},
        {"spell icon, then the earth-wall tile",
         [](AssetsFixture& f) {
             // Two sprites are removed at once to fix the order: the line of the spell table comes
             // before the line about the tile, which belongs to no file and so has no path in
             // front.
             f.removeSprite("hechizo_globus_ignis");
             f.removeSprite("tile_muro_tierra");
         },
         {"data/hechizos.cfg: [globus_ignis] necesita el sprite 'hechizo_globus_ignis' (icono) con 'base'",
          "Murus terrae necesita el sprite 'tile_muro_tierra'"}},
        {"the earth-wall tile is needed even without spells",
         [](AssetsFixture& f) {
             // A file holding just a comment loads as an empty table, which is different from a
             // file that can't be opened.
             f.files["data/hechizos.cfg"] = "# ninguno\n";
             // The staffs are emptied along with the spells because a staff names spells by id,
             // and a staff left behind would point at nothing.
             f.files["data/bastones.cfg"] = "";
             f.removeSprite("tile_muro_tierra");
         },
         {"Murus terrae necesita el sprite 'tile_muro_tierra'"}},
        {"ingredient icon",
         [](AssetsFixture& f) { f.removeSprite("ing_musgo"); },
         {"data/ingredientes.cfg: [musgo] necesita el sprite 'ing_musgo' (icono) con 'base'"}},
    });
}

// A recipe's section id is the potion it brews, and its 'receta' is the key item that teaches it,
// so each recipe is checked against two other tables. The cases also show what happens when one of
// those tables couldn't be loaded.
TEST(GameContentChecks, RecipesBrewKnownPotionsAndAreTaughtByKeyItems) {
    expectCases({
        {"unknown potion, unknown teacher",
         [](AssetsFixture& f) {
             // The new recipe fails on both sides. The potion line comes first and the teacher
             // line second, both under the recipe's own id.
             f.files["data/recetas.cfg"] +=
                 "\n[pocion_roja]\nreceta = receta_roja\ningredientes = musgo\ncantidad = 1\n";
         },
         {"data/recetas.cfg: [pocion_roja] no es una poción de data/pociones.cfg",
          "data/recetas.cfg: [pocion_roja] se aprende con 'receta_roja', que no está en data/objetos.cfg"}},
        {"a potion file that loads empty still has every recipe checked against it",
         [](AssetsFixture& f) { f.files["data/pociones.cfg"] = "# pronto\n"; },
         {"data/recetas.cfg: [pocion_verde] no es una poción de data/pociones.cfg"}},
        {"with the potion file broken, only the teacher is checked",
         [](AssetsFixture& f) {
             // Erasing the file makes loading fail, unlike the case above where it loads empty.
             // The potion ids can't be relied on then, so 'pocion_roja' draws no line although no
             // such potion exists. Otherwise one unreadable file would bury its own message under
             // a complaint per recipe.
             f.files.erase("data/pociones.cfg");
             // The teacher is a key item that exists, so the check that still runs finds nothing,
             // and the line about the unopened file stands alone.
             f.files["data/recetas.cfg"] +=
                 "\n[pocion_roja]\nreceta = llave\ningredientes = musgo\ncantidad = 1\n";
         },
         {"<root>/data/pociones.cfg: no se pudo abrir el archivo"}},
        {"with the key item file broken every recipe, staff and requirement is reported",
         [](AssetsFixture& f) {
             // Key items are handled differently from potions: the lookups still run after the
             // file has failed, against a table without entries. That is why even the fixture's
             // own staff, recipe and master order are reported here.
             f.files.erase("data/objetos.cfg");
             // This recipe is appended after the one for 'pocion_verde', yet its lines are
             // expected before it. Recipes are gone through in order of id, not in the order of
             // the file.
             f.files["data/recetas.cfg"] +=
                 "\n[pocion_roja]\nreceta = llave\ningredientes = musgo\ncantidad = 1\n";
         },
         {"<root>/data/objetos.cfg: no se pudo abrir el archivo",
          "data/bastones.cfg: [baston_roble] tiene que ser también un objeto de data/objetos.cfg",
          "data/recetas.cfg: [pocion_roja] no es una poción de data/pociones.cfg",
          "data/recetas.cfg: [pocion_roja] se aprende con 'llave', que no está en data/objetos.cfg",
          "data/recetas.cfg: [pocion_verde] se aprende con 'receta_verde', que no está en data/objetos.cfg",
          "data/notas.cfg:14: [orden_maestra] requiere = llave: no es una nota ni un objeto de "
          "data/objetos.cfg"}},
    });
}

// ---------------------------------------------------------------------------
// Enemy sprites

struct FakeSprites {
    // One string per sprite and animation pair, so a sprite can have some animations and lack
    // others. A sprite without a single entry simply doesn't exist for the checks.
    std::set<std::string> known; // "sprite/animation"
    // Answers the question the checks ask of the real sprites: does this sprite have this
    // animation? Only the exact pair counts, so knowing "campana_mayor/quieta" says nothing about
    // "campana_mayor/sonar".
    bool operator()(std::string_view sprite, std::string_view animation) const {
        return known.count(std::string(sprite) + "/" + std::string(animation)) > 0;
    }
};

// Runs the enemy sprite check alone, without the loader or any file. The list starts empty on each
// call, so what comes back is the output of this one run.
Lines enemySpriteLines(const GameContent& content, const FakeSprites& sprites) {
    Lines errors;
    checkEnemySprites(content, SpriteLookup::of(sprites), errors);
    return errors;
}

// The wording for an enemy's own animations, where the sprite has the enemy's id; hence `id` is
// used twice. Extra sprites such as projectiles are reported with other words, built by
// needsSprite.
std::string needsAnimation(std::string_view id, std::string_view animation) {
    return "data/enemigos.cfg: el enemigo [" + std::string(id) + "] necesita el sprite '" + std::string(id) +
           "' con la animación '" + std::string(animation) + "'";
}

// The wording for a sprite that an enemy uses besides its own. Most of these need 'base', the
// default; the great bell and the root tip are asked for two named animations each, and no 'base'.
std::string needsSprite(std::string_view id, std::string_view sprite, std::string_view animation = "base") {
    return "data/enemigos.cfg: [" + std::string(id) + "] necesita el sprite '" + std::string(sprite) +
           "' con '" + std::string(animation) + "'";
}

// Keeps the order given, because the tests compare whole lists: the same lines in another order
// would fail.
Lines animationLines(std::string_view id, std::initializer_list<std::string_view> animations) {
    Lines lines;
    for (const std::string_view animation : animations) lines.push_back(needsAnimation(id, animation));
    return lines;
}

// Puts the extra-sprite lines and the enemy's own animation lines into one list. Callers pass the
// extra sprites first, as the check reports them first for each enemy.
Lines joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// With no sprite known at all, the check has to report everything a behavior asks for, so each
// entry below is the full list of needs of that behavior. Changing what a behavior draws means
// changing its entry here, in the same order.
TEST(GameContentChecks, EnemyWithoutAnySpriteGetsEveryLineInOrder) {
    using B = EnemyBehavior;
    // Each expected animation list opens with 'idle' and 'morir', goes on with what the behavior
    // adds, and ends with 'huesos' and 'rearmar' when the type rebuilds itself.
    const struct {
        B behavior;
        // Anything above zero marks a type that rebuilds itself: 2 for the zombie and 0.5 for the
        // archer both add the two animations, while 0 adds none.
        float rearmar;
        Lines expected;
    } cases[] = {
        {B::Crawler, 0, animationLines("e", {"idle", "morir"})},
        {B::Zombie, 2, animationLines("e", {"idle", "morir", "caminar", "huesos", "rearmar"})},
        {B::Queen, 0, animationLines("e", {"idle", "morir", "abrir", "abierta", "cerrar"})},
        {B::Sporer, 0, animationLines("e", {"idle", "morir", "soltar"})},
        {B::Toad, 0,
         joined({{needsSprite("e", "escupitajo")}, animationLines("e", {"idle", "morir", "escupir"})})},
        {B::Bat, 0, animationLines("e", {"idle", "morir", "volar"})},
        {B::Troll, 0,
         joined({{"data/enemigos.cfg: el trol [e] hace caer rocas: falta el sprite 'roca' con 'base'"},
                 animationLines("e", {"idle", "morir", "caminar", "preparar", "golpe"})})},
        {B::Spider, 0,
         joined({{needsSprite("e", "bola_telarana"), needsSprite("e", "hebra")},
                 animationLines("e", {"idle", "morir", "bajar", "escupir"})})},
        {B::Archer, 0.5f,
         joined({{needsSprite("e", "flecha_hueso")},
                 animationLines("e", {"idle", "morir", "caminar", "disparar", "huesos", "rearmar"})})},
        {B::Jailer, 0,
         joined({{needsSprite("e", "garfio_hierro"), needsSprite("e", "eslabon")},
                 animationLines("e", {"idle", "morir", "caminar", "preparar", "golpe", "lanzar", "tirar"})})},
        {B::Armoured, 0,
         joined({{needsSprite("e", "pieza_armadura")},
                 animationLines("e", {"idle", "morir", "caminar", "preparar", "golpe", "idle_sin",
                                      "caminar_sin", "preparar_sin", "golpe_sin"})})},
        {B::Armourer, 0,
         joined({{needsSprite("e", "hierro_rojo")},
                 animationLines("e", {"idle", "morir", "caminar", "lanzar", "preparar_martillo",
                                      "golpe_martillo", "preparar_lanza", "golpe_lanza", "preparar_espada",
                                      "golpe_espada", "idle_dos", "caminar_dos", "preparar_martillo_dos",
                                      "golpe_martillo_dos", "preparar_espada_dos", "golpe_espada_dos"})})},
        {B::Ferryman, 0,
         joined({{needsSprite("e", "garfio")},
                 animationLines("e",
                                {"idle", "morir", "preparar", "golpe", "hundido", "preparar_hundido",
                                 "golpe_hundido", "hundirse", "trepar", "columna", "lanzar", "derribado"})})},
        {B::Wardens, 0,
         joined({{needsSprite("e", "garfio_hierro"), needsSprite("e", "eslabon")},
                 animationLines("e", {"idle", "morir", "caminar", "preparar", "golpe", "lanzar", "tirar",
                                      "sujetar", "tensar", "comba", "arrastrar", "girar"})})},
        {B::BellRinger, 0,
         joined({{needsSprite("e", "campana_mayor", "quieta"), needsSprite("e", "campana_mayor", "sonar"),
                  needsSprite("e", "campana_rota"), needsSprite("e", "cuerda"), needsSprite("e", "sombra"),
                  needsSprite("e", "onda")},
                 animationLines("e", {"idle", "morir", "caminar", "preparar", "golpe", "tirar", "tocar",
                                      "alzar", "balancear", "idle_badajo", "caminar_badajo",
                                      "preparar_badajo", "golpe_badajo"})})},
        {B::Heart, 0,
         joined(
             {{needsSprite("e", "raiz_punta", "aviso"), needsSprite("e", "raiz_punta", "brota"),
               needsSprite("e", "clavo_hundido"), needsSprite("e", "aviso_arriba"),
               needsSprite("e", "derrumbe"), needsSprite("e", "latido_onda"), needsSprite("e", "raiz_tallo")},
              animationLines("e", {"idle", "morir", "abierto"})})},
        // The First plays "huesos" and "rearmar" of its own, and rebuilding adds them again.
        {B::TheFirst, 3,
         animationLines("e",
                        {"idle", "morir", "sentado", "caminar", "preparar", "golpe", "finta", "preparar_alto",
                         "golpe_alto", "estocada", "huesos", "rearmar", "huesos", "rearmar"})},
        {B::Colossus, 0,
         joined({{needsSprite("e", "onda")},
                 animationLines("e", {"idle", "morir", "caminar", "preparar", "golpe", "expuesto"})})},
        {B::AncientGolem, 0,
         joined({{needsSprite("e", "onda")},
                 animationLines(
                     "e", {"idle", "morir", "caminar", "preparar", "golpe", "enraizado", "expuesto"})})},
    };
    for (const auto& c : cases) {
        // The id is "e" in each round and appears in all the messages, so without the keyword a
        // failure wouldn't show which behavior it belongs to.
        SCOPED_TRACE(behaviorKeyword(c.behavior));
        GameContent content;
        // Creates the only enemy type of this round. Its content is new each time, so no type from
        // an earlier round can add lines.
        EnemyType& type = content.enemies["e"];
        // Just the behavior and the rebuild value are set. The rest keeps its defaults, which
        // shows that these two decide the lines.
        type.comportamiento = c.behavior;
        type.rearmar = c.rearmar;
        // An empty FakeSprites knows no pair, so not a single lookup succeeds.
        EXPECT_EQ(enemySpriteLines(content, FakeSprites{}), c.expected);
    }
}

// The counterpart of the test above: most sprites exist, and just the gaps may be named. It also
// fixes the order between several enemies, which the single-enemy rounds can't show.
TEST(GameContentChecks, EnemySpriteLinesNameOnlyWhatIsMissing) {
    GameContent content;
    // Two archers share the arrow sprite, so its absence must appear once for each of them.
    content.enemies["arquero_a"].comportamiento = EnemyBehavior::Archer;
    content.enemies["arquero_b"].comportamiento = EnemyBehavior::Archer;
    content.enemies["campanero"].comportamiento = EnemyBehavior::BellRinger;
    content.enemies["trol"].comportamiento = EnemyBehavior::Troll;
    // Added after the troll but expected before it: the enemies are reported in order of id, so
    // 'slime' comes ahead of 'trol'.
    content.enemies["slime"].comportamiento = EnemyBehavior::Crawler;

    FakeSprites sprites;
    // The gaps are chosen to mislead a loose check. The great bell has 'quieta' but not 'sonar',
    // the slime has 'idle' but not 'morir', and the rock exists with 'caer' but without the 'base'
    // it needs. The arrow is absent altogether, and everything else is there.
    for (const char* key : {"arquero_a/idle",
                            "arquero_a/morir",
                            "arquero_a/caminar",
                            "arquero_a/disparar",
                            "arquero_b/idle",
                            "arquero_b/morir",
                            "arquero_b/caminar",
                            "arquero_b/disparar",
                            "campanero/idle",
                            "campanero/morir",
                            "campanero/caminar",
                            "campanero/preparar",
                            "campanero/golpe",
                            "campanero/tirar",
                            "campanero/tocar",
                            "campanero/alzar",
                            "campanero/balancear",
                            "campanero/idle_badajo",
                            "campanero/caminar_badajo",
                            "campanero/preparar_badajo",
                            "campanero/golpe_badajo",
                            "campana_mayor/quieta",
                            "campana_rota/base",
                            "cuerda/base",
                            "sombra/base",
                            "onda/base",
                            "trol/idle",
                            "trol/morir",
                            "trol/caminar",
                            "trol/preparar",
                            "trol/golpe",
                            "roca/caer",
                            "slime/idle"})
        sprites.known.insert(key);

    // Five lines for four missing pairs, since the arrow counts for both archers. The rock has a
    // sprite and is still called missing, because the lookup asks for the pair and not for the
    // sprite.
    EXPECT_EQ(
        enemySpriteLines(content, sprites),
        (Lines{needsSprite("arquero_a", "flecha_hueso"), needsSprite("arquero_b", "flecha_hueso"),
               needsSprite("campanero", "campana_mayor", "sonar"), needsAnimation("slime", "morir"),
               "data/enemigos.cfg: el trol [trol] hace caer rocas: falta el sprite 'roca' con 'base'"}));

    // Adds exactly the four missing pairs. If the check asked for anything beyond what was
    // reported, the next comparison would show it.
    sprites.known.insert({"flecha_hueso/base", "campana_mayor/sonar", "slime/morir", "roca/base"});
    EXPECT_EQ(enemySpriteLines(content, sprites), Lines{});
}

// The tests above feed the check by hand. These go through the assets folder, so the answers come
// from the sprites as the loader reads them, variants included.
TEST(GameContentChecks, EnemySpritesThroughTheLoader) {
    expectCases({
        {"a type whose sprite lacks 'morir'",
         [](AssetsFixture& f) {
             // Replaces the slime's sprite with one that has a death animation under another name.
             // Names must match exactly, so 'muerte' doesn't stand in for 'morir'.
             f.addSprite("slime", {{"idle"}, {"muerte"}});
         },
         {"data/enemigos.cfg: el enemigo [slime] necesita el sprite 'slime' con la animación 'morir'"}},
        {"a palette-swap variant draws a type of its own",
         [](AssetsFixture& f) {
             // Removing the plain sprite first leaves the variant as the only thing that can
             // answer to the name 'slime'.
             f.removeSprite("slime");
             // The sprite on file is 'slime_base'; its palette-swap line defines 'slime' from it.
             // The enemy finds both 'idle' and 'morir' under the variant's name, so a variant has
             // the animations of the sprite it recolours.
             f.addSprite("slime_base", {{"idle"}, {"morir"}}, "palette-swap slime W=K\n");
         },
         {}},
    });
}

// ---------------------------------------------------------------------------
// Levels

TEST(GameContentChecks, EnemyPlacementsAndChests) {
    expectCases({
        {"a missing enemy type: one line per level, at its legend line",
         [](AssetsFixture& f) {
             // The sprite is there, so the one thing wrong with 'fantasma' is its missing section
             // in data/enemigos.cfg.
             f.addSprite("fantasma", {{"idle"}, {"morir"}});
             f.files["levels/1-2.lvl"] =
                 zoneOneLevel("1-2", "e = enemy:fantasma\nf = enemy:fantasma\n", "eef");
             // Here the unknown type is on the second legend line, so the position is 7:1. The
             // level is reported although 1-2 already named the same type: repeats are dropped
             // within a level, not across levels.
             f.files["levels/1-3.lvl"] = zoneOneLevel("1-3", "x = enemy:slime\ne = enemy:fantasma\n", "xe");
         },
         {"levels/1-2.lvl:6:1: el enemigo 'fantasma' no tiene sección en data/enemigos.cfg",
          "levels/1-3.lvl:7:1: el enemigo 'fantasma' no tiene sección en data/enemigos.cfg"}},
        {"every chest test, in order",
         [](AssetsFixture& f) {
             // All four references of one chest are wrong, and all four lines share the chest's
             // legend line. 'slime' is an enemy that exists, but a chest waits for a boss, so an
             // ordinary enemy is reported like an unknown one.
             f.files["levels/1-2.lvl"] =
                 zoneOneLevel("1-2", "c = chest pocion=pocion_roja objeto=mapa jefe=slime arma=maza\n", "c");
         },
         {"levels/1-2.lvl:6:1: el cofre trae la poción 'pocion_roja', que no tiene sección en "
          "data/pociones.cfg",
          "levels/1-2.lvl:6:1: el cofre trae el objeto 'mapa', que no tiene sección en data/objetos.cfg",
          "levels/1-2.lvl:6:1: el cofre espera al jefe 'slime', que no existe en data/enemigos.cfg",
          "levels/1-2.lvl:6:1: el cofre trae el arma 'maza', que no tiene sección en data/armas.cfg"}},
        {"a chest of known things and a real boss",
         [](AssetsFixture& f) {
             // The ':2' after the potion is not part of its id, and 'xp' refers to no table, so
             // neither may cause a line.
             f.files["levels/1-2.lvl"] = zoneOneLevel(
                 "1-2", "c = chest pocion=pocion_verde:2 objeto=llave jefe=guardian arma=arco xp=3\n", "c");
         },
         {}},
        {"a chest's potion is checked against a potion file that loaded empty",
         [](AssetsFixture& f) {
             // An empty file still loads, so its table can be relied on and the chest's potion is
             // rightly unknown.
             f.files["data/pociones.cfg"] = "";
             // The fixture's recipe brews 'pocion_verde' too. Left in place, it would add a line
             // of its own.
             f.files["data/recetas.cfg"] = "";
             f.files["levels/1-2.lvl"] = zoneOneLevel("1-2", "c = chest pocion=pocion_verde\n", "c");
         },
         {"levels/1-2.lvl:6:1: el cofre trae la poción 'pocion_verde', que no tiene sección en "
          "data/pociones.cfg"}},
        {"a chest's potion and weapon are not checked against tables whose file failed",
         [](AssetsFixture& f) {
             // With both files gone, neither table can tell a known id from an unknown one, so the
             // chest's made-up potion and weapon go unreported. The two load errors come first to
             // last in loading order, weapons before potions.
             f.files.erase("data/pociones.cfg");
             f.files.erase("data/armas.cfg");
             f.files["levels/1-2.lvl"] = zoneOneLevel("1-2", "c = chest pocion=pocion_roja arma=maza\n", "c");
         },
         {"<root>/data/armas.cfg: no se pudo abrir el archivo",
          "<root>/data/pociones.cfg: no se pudo abrir el archivo"}},
    });
}

// What an enemy drops is looked up among the ingredients and its prize among the potions, under
// the same rule as the chests: a table whose file failed isn't used to judge others.
TEST(GameContentChecks, EnemyDropsAndPrizes) {
    expectCases({
        {"an unknown dropped ingredient and an unknown prize potion",
         [](AssetsFixture& f) {
             // Text added at the end of the file falls into its last section, which is the
             // guardian's; the expected lines name [guardian] for that reason. A new enemy
             // appended to the fixture would take these keys over.
             f.files["data/enemigos.cfg"] += "suelta = hongo 0.5\npremio = pocion_roja\n";
         },
         {"data/enemigos.cfg: [guardian] suelta el ingrediente 'hongo', que no está en data/ingredientes.cfg",
          "data/enemigos.cfg: [guardian] da de premio la poción 'pocion_roja', que no está en "
          "data/pociones.cfg"}},
        {"known ones",
         [](AssetsFixture& f) { f.files["data/enemigos.cfg"] += "suelta = musgo 0.5\npremio = pocion_verde\n"; },
         {}},
        {"against tables whose files failed nothing more is said",
         [](AssetsFixture& f) {
             // The ingredients are erased first but their line is expected second, so the order of
             // the errors follows the loader and not the case.
             f.files.erase("data/ingredientes.cfg");
             f.files.erase("data/pociones.cfg");
             f.files["data/enemigos.cfg"] += "suelta = hongo 0.5\npremio = pocion_roja\n";
         },
         {"<root>/data/pociones.cfg: no se pudo abrir el archivo",
          "<root>/data/ingredientes.cfg: no se pudo abrir el archivo"}},
    });
}

// Supplies the pictures of the wheel, the press and the water tile. The machine cases use these in
// a level, and without the pictures, lines about sprites could mix with those on groups and
// bosses.
void addMachineSprites(AssetsFixture& f) {
    f.addSprite("rueda", {{"base"}, {"girar"}});
    f.addSprite("prensa", {{"base"}});
    f.addSprite("prensa_vastago", {{"base"}});
    f.addSprite("tile_agua", {{"base"}});
}

// Wheels and presses refer to something in the same level, a water group or a boss, so these
// checks look inside one level rather than at the data tables.
TEST(GameContentChecks, WheelsAndPressBosses) {
    expectCases({
        {"a wheel of a water group no tile type has",
         [](AssetsFixture& f) {
             addMachineSprites(f);
             // The water tile is of group 2 and the wheel turns group 3. The wheel is on the
             // second legend line, hence 7:1.
             f.files["levels/1-2.lvl"] =
                 zoneOneLevel("1-2", "~ = tile:agua liquido grupo=2\nr = trampa:rueda grupo=3\n", "r");
         },
         {"levels/1-2.lvl:7:1: la rueda mueve el grupo de agua 3, que no está en este nivel"}},
        {"a wheel whose group has a tile type, even one never painted",
         [](AssetsFixture& f) {
             addMachineSprites(f);
             // The row holds the wheel and no "~" at all. A tile type in the legend is enough to
             // make the group known.
             f.files["levels/1-2.lvl"] =
                 zoneOneLevel("1-2", "~ = tile:agua liquido grupo=2\nr = trampa:rueda grupo=2\n", "r");
         },
         {}},
        {"a press waiting for a boss not placed here, and for a placed enemy that is no boss",
         [](AssetsFixture& f) {
             addMachineSprites(f);
             f.files["levels/1-2.lvl"] = zoneOneLevel(
                 "1-2", "p = trampa:prensa jefe=guardian\ns = enemy:slime\nq = trampa:prensa jefe=slime\n",
                 "psq");
         },
         {"levels/1-2.lvl:6:1: la prensa espera al jefe 'guardian', que no está en este nivel",
          "levels/1-2.lvl:8:1: la prensa espera al jefe 'slime', que no está en este nivel"}},
        {"a press waiting for its placed boss",
         [](AssetsFixture& f) {
             addMachineSprites(f);
             // The press comes before the guardian in both the legend and the row, so the boss is
             // looked for in the whole level and not just among what was read earlier.
             f.files["levels/1-2.lvl"] =
                 zoneOneLevel("1-2", "p = trampa:prensa jefe=guardian\ng = enemy:guardian\n", "pg");
         },
         {}},
    });
}

// A door can refer to two bosses, one for its toll and one it waits for, and to a spawn in a
// level. Each reference is judged separately, so one door can give three lines.
TEST(GameContentChecks, Doors) {
    expectCases({
        {"toll, boss and target, in that order",
         [](AssetsFixture& f) {
             f.addSprite("puerta_sellada", {{"base"}});
             // The first door is wrong in everything, and its target, though written first, is
             // reported last. Since level 'nada' doesn't exist, nothing is said about the spawn
             // 'x' in it. The second door reaches a real level without that spawn. The third is
             // right throughout, and the last leads to the ending, which isn't a level.
             f.files["levels/1-2.lvl"] = zoneOneLevel("1-2",
                                                      "d = door:nada:x peaje=slime jefe=nadie\n"
                                                      "e = door:14-1:cima\n"
                                                      "g = door:1-1:jugador jefe=guardian peaje=guardian\n"
                                                      "h = door:fin:creditos\n",
                                                      "degh");
         },
         {"levels/1-2.lvl:6:1: el peaje es del jefe 'slime', que no existe en data/enemigos.cfg",
          "levels/1-2.lvl:6:1: la puerta espera al jefe 'nadie', que no existe en data/enemigos.cfg",
          "levels/1-2.lvl:6:1: la puerta lleva al nivel 'nada', que no existe",
          "levels/1-2.lvl:7:1: el nivel '14-1' no tiene el spawn 'cima'"}},
        {"an exit to the ending is left to the ending checks, even with no level called fin",
         [](AssetsFixture& f) {
             // 'prologo' is a cutscene that exists, so the ending checks have no complaint either,
             // and the door check must not look for a level with the id 'fin'.
             f.files["levels/1-2.lvl"] = zoneOneLevel("1-2", "h = door:fin:prologo\n", "h");
         },
         {}},
    });
}

// These lines concern a level as a whole, so they carry the file's path without a line number, or
// no path at all when the start level isn't there.
TEST(GameContentChecks, LevelMusicZonesAndTheStartLevel) {
    // In the case without a start level, the note placed in 1-1 loses its place as well. It isn't
    // reported, because zone 1 then has no level in which it could lie.
    expectCases({
        {"unknown music and an unnamed zone",
         [](AssetsFixture& f) {
             // The 12 is the length of "music titulo". If the fixture's text changed so that the
             // search found nothing, replace would throw std::out_of_range rather than quietly
             // test an unchanged level.
             f.files["levels/1-1.lvl"].replace(f.files["levels/1-1.lvl"].find("music titulo"), 12,
                                               "music silencio");
             // Zone 5 appears in no other place, so this level alone brings in a zone without a
             // name. A zone is checked only because a level uses it.
             f.files["levels/5-1.lvl"] = AssetsFixture::levelText("5-1", 5, "@ = spawn:a\n", "@");
         },
         {"levels/1-1.lvl: la música 'silencio' no existe en audio/musica",
          "levels/5-1.lvl: la zona 5 no tiene nombre en data/zonas.cfg"}},
        {"a level without music is fine",
         [](AssetsFixture& f) {
             // The 13 characters include the newline, so the whole line disappears and no blank
             // one stays behind.
             f.files["levels/1-1.lvl"].replace(f.files["levels/1-1.lvl"].find("music titulo\n"), 13, "");
         },
         {}},
        {"no start level: only that line",
         [](AssetsFixture& f) { f.files.erase("levels/1-1.lvl"); },
         {"falta el nivel inicial '1-1'"}},
        {"a start level without the player's spawn",
         [](AssetsFixture& f) {
             // The spawn is renamed rather than removed, so the level still has one and what fails
             // is just the name the start requires.
             f.files["levels/1-1.lvl"].replace(f.files["levels/1-1.lvl"].find("spawn:jugador"), 13,
                                               "spawn:otro");
         },
         {"levels/1-1.lvl: el nivel inicial necesita el spawn 'jugador'"}},
        {"the start level is found by its id, not its file name",
         [](AssetsFixture& f) {
             // The copy has to be made before the original is erased; afterwards there would be no
             // text left to copy. The level text still gives its id as 1-1, and that is all the
             // search for the start level uses.
             f.files["levels/raices/entrada.lvl"] = f.files["levels/1-1.lvl"];
             f.files.erase("levels/1-1.lvl");
         },
         {}},
    });
}

// ---------------------------------------------------------------------------
// Cutscenes and the ending

TEST(GameContentChecks, CutscenesAndTheEnding) {
    // Covers the pictures of single panels, the cutscenes the game needs by name, the two ending
    // levels with their spawns, and the doors that lead to 'fin'.
    expectCases({
        {"two panels with the same missing picture",
         [](AssetsFixture& f) {
             f.files["cutscenes/final_b.cut"] = test::cutsceneText("nada") + "\n" +
                                                test::cutsceneText("portada") + test::cutsceneText("nada");
         },
         {"cutscenes/final_b.cut:1:1: no existe la imagen 'nada' con 'base'",
          "cutscenes/final_b.cut:10:1: no existe la imagen 'nada' con 'base'"}},
        {"a picture sprite without 'base'",
         [](AssetsFixture& f) { f.addSprite("portada", {{"quieta"}}); },
         {"cutscenes/creditos.cut:1:1: no existe la imagen 'portada' con 'base'",
          "cutscenes/epilogo_a.cut:1:1: no existe la imagen 'portada' con 'base'",
          "cutscenes/epilogo_b.cut:1:1: no existe la imagen 'portada' con 'base'",
          "cutscenes/final_a.cut:1:1: no existe la imagen 'portada' con 'base'",
          "cutscenes/final_b.cut:1:1: no existe la imagen 'portada' con 'base'",
          "cutscenes/prologo.cut:1:1: no existe la imagen 'portada' con 'base'"}},
        {"an empty cutscene folder",
         [](AssetsFixture& f) {
             for (const char* id : {"prologo", "final_a", "final_b", "epilogo_a", "epilogo_b", "creditos"})
                 f.files.erase("cutscenes/" + std::string(id) + ".cut");
             // Keeps a file in the folder, so the folder is there and merely holds no cutscene. A
             // file that isn't a .cut must not be read as one.
             f.files["cutscenes/LEEME.txt"] = "pronto\n";
             // The level is rewritten with its spawn and nothing more. An exit to the ending would
             // name a cutscene that has just been erased and add a line to the six expected.
             f.files["levels/14-2.lvl"] = AssetsFixture::levelText("14-2", 14, "@ = spawn:entrada\n", "@");
         },
         {"falta la cinemática del prólogo: cutscenes/prologo.cut",
          "falta la cinemática del final: cutscenes/final_a.cut",
          "falta la cinemática del final: cutscenes/final_b.cut",
          "falta la cinemática del final: cutscenes/epilogo_a.cut",
          "falta la cinemática del final: cutscenes/epilogo_b.cut",
          "falta la cinemática del final: cutscenes/creditos.cut"}},
        {"an ending level without its spawn reads like a missing one",
         [](AssetsFixture& f) {
             // The level stays but its spawn is now called 'salida'. The message is worded the
             // same as for the level that is erased next, since the ending needs the level and the
             // spawn together.
             f.files["levels/14-2.lvl"] =
                 AssetsFixture::levelText("14-2", 14, "@ = spawn:salida\nF = door:fin:final_a\n", "@F");
             f.files.erase("levels/14-1.lvl");
             // The start level's door led to the level just erased. Pointing it at the spawn that
             // does exist in 14-2 keeps the door check quiet, leaving the two ending lines alone.
             // The 15 is the length of the text replaced.
             f.files["levels/1-1.lvl"].replace(f.files["levels/1-1.lvl"].find("door:14-1:caida"), 15,
                                               "door:14-2:salida");
         },
         {"falta el nivel del final 14-1 (con el spawn 'caida')",
          "falta el nivel del final 14-2 (con el spawn 'entrada')"}},
        {"exits to the ending that play a missing cutscene",
         [](AssetsFixture& f) {
             f.files["levels/14-2.lvl"] = AssetsFixture::levelText(
                 "14-2", 14, "@ = spawn:entrada\nF = door:fin:final_c\nG = door:fin:final_b\n", "@FG");
             // An ordinary level can have an exit to the ending too, and it is checked in the same
             // way. The level 1-2 is reported ahead of 14-2.
             f.files["levels/1-2.lvl"] = zoneOneLevel("1-2", "h = door:fin:final_d\n", "h");
         },
         {"levels/1-2.lvl:6:1: la salida del final lleva a la cinemática 'final_d', que no existe",
          "levels/14-2.lvl:6:1: la salida del final lleva a la cinemática 'final_c', que no existe"}},
        {"two cutscene files of one stem: the second is never played",
         [](AssetsFixture& f) { f.files["cutscenes/viejas/prologo.cut"] = test::cutsceneText("portada"); },
         {"cutscenes/viejas/prologo.cut: la cinemática 'prologo' ya está en cutscenes/prologo.cut"}},
        {"the choice picture without 'base'",
         [](AssetsFixture& f) { f.addSprite("vineta_eleccion", {{"quieta"}}); },
         {"falta la imagen de la elección del final: 'vineta_eleccion' con 'base'"}},
    });
}

TEST(GameContentChecks, AnExitToTheEndingWithNoCutsceneNameGivesEmptyQuotes) {
    // The level parser never lets an empty spawn through; a level built in code can.
    GameContent content;
    Level& level = content.levels["14-2"];
    level.id = "14-2";
    // Messages print this text where a path would stand, so the expected line begins with it.
    level.source = "hecho/a_mano";
    // The spawn the ending asks for in 14-2. Without it there would be a second line, about the
    // level.
    level.spawns.push_back({"entrada", 0, 0});
    // The target is 'fin' and the spawn, which for such a door is the name of the cutscene, is
    // empty. The 9 is the legend line, and it comes back as ":9:1" in the message.
    level.doors.push_back({"fin", "", 0, 0, 9, "", "puerta", "", ""});
    Level& start = content.levels["14-1"];
    start.id = "14-1";
    // The other ending level needs its own spawn as well, for the same reason as above.
    start.spawns.push_back({"caida", 0, 0});
    // The six cutscenes that have to exist, here with an id and no panels. They are present so
    // that the door's empty name is the only one not found.
    for (const std::string_view id :
         {kPrologueCutscene, std::string_view("final_a"), std::string_view("final_b"),
          std::string_view("epilogo_a"), std::string_view("epilogo_b"), std::string_view("creditos")})
        content.cutscenes[std::string(id)].id = id;
    FakeSprites sprites;
    // The picture of the final choice is also required, so it is the one sprite this check must
    // find.
    sprites.known.insert("vineta_eleccion/base");

    Lines errors;
    // Calls the ending check directly, which keeps the other checks from commenting on levels that
    // are barely filled in.
    checkEnding(content, SpriteLookup::of(sprites), errors);
    EXPECT_EQ(errors, Lines{"hecho/a_mano:9:1: la salida del final lleva a la cinemática '', que no existe"});
}

// ---------------------------------------------------------------------------
// Notes

TEST(GameContentChecks, NotePlacements) {
    // A note can be placed by a legend symbol or inside a chest, and both count as the same kind
    // of placement: known id, right zone, and one place only.
    expectCases({
        {"an unknown note in the legend and in a chest",
         [](AssetsFixture& f) {
             f.files["levels/1-2.lvl"] =
                 zoneOneLevel("1-2", "n = nota:nota_nada\nc = chest nota=nota_otra\n", "nc");
         },
         {"levels/1-2.lvl:6:1: la nota 'nota_nada' no está en data/notas.cfg",
          "levels/1-2.lvl:7:1: la nota 'nota_otra' no está en data/notas.cfg"}},
        {"a note placed in two levels: reported at the second, naming the first",
         [](AssetsFixture& f) {
             // The fixture already places this note in 1-1. Levels are visited in order of id, so
             // the later level gets the blame and the message names the earlier one.
             f.files["levels/1-2.lvl"] = zoneOneLevel("1-2", "n = nota:nota_raiz\n", "n");
         },
         {"levels/1-2.lvl:6:1: la nota 'nota_raiz' ya está en levels/1-1.lvl"}},
        {"legend placements come before chests within a level",
         [](AssetsFixture& f) {
             appendNote(f, "[nota_dos]\nvoz = cronista\ntitulo = T\nzona = 1\npagina = P.\n");
             f.files["levels/1-2.lvl"] =
                 zoneOneLevel("1-2", "c = chest nota=nota_dos\nn = nota:nota_dos\n", "cn");
         },
         {"levels/1-2.lvl:6:1: la nota 'nota_dos' ya está en levels/1-2.lvl"}},
        {"a diary note placed twice",
         [](AssetsFixture& f) {
             // A diary note may not be placed at all, but the placement is still recorded. That is
             // why the second level gets two lines, one for placing a diary note and one for the
             // repeat.
             f.files["levels/1-2.lvl"] = zoneOneLevel("1-2", "n = nota:diario_guardian\n", "n");
             f.files["levels/1-3.lvl"] = zoneOneLevel("1-3", "c = chest nota=diario_guardian\n", "c");
         },
         {"levels/1-2.lvl:6:1: la nota 'diario_guardian' es del diario de Aren: se escribe sola",
          "levels/1-3.lvl:6:1: la nota 'diario_guardian' es del diario de Aren: se escribe sola",
          "levels/1-3.lvl:6:1: la nota 'diario_guardian' ya está en levels/1-2.lvl"}},
        {"a note of the wrong zone still counts as placed",
         [](AssetsFixture& f) {
             // Zone 2 gets a name here, or the new level of that zone would be reported for
             // lacking one.
             f.files["data/zonas.cfg"] += "\n[2]\nnombre = Las Grutas\n";
             appendNote(f, "[nota_gruta]\nvoz = naufrago\ntitulo = T\nzona = 2\npagina = P.\n");
             // Gives zone 2 a level, so the note would be required somewhere. No line about a
             // missing placement is expected, which proves that the wrong place was counted.
             f.files["levels/2-1.lvl"] = AssetsFixture::levelText("2-1", 2, "@ = spawn:a\n", "@");
             f.files["levels/1-2.lvl"] = zoneOneLevel("1-2", "n = nota:nota_gruta\n", "n");
         },
         {"levels/1-2.lvl:6:1: la nota 'nota_gruta' es de la zona 2 y está en la 1"}},
        {"unplaced notes: needed where a level lies in their zone, not elsewhere",
         [](AssetsFixture& f) {
             const int line =
                 appendNote(f, "[nota_sola]\nvoz = espiral\ntitulo = T\nzona = 1\npagina = P.\n");
             // Ties the line numbers written in these cases to the length of the fixture's notes
             // file: 19 lines, a blank one, then the header. If that file grows, this fails too
             // and shows why the 21, 28 and 35 elsewhere no longer fit.
             EXPECT_EQ(line, 21);
             // No level lies in zone 9, so the note can wait for its levels to be made without
             // being reported.
             appendNote(f, "[nota_lejana]\nvoz = espiral\ntitulo = T\nzona = 9\npagina = P.\n");
             // A diary note of zone 1, where there are levels, with a trigger that exists. It
             // needs no placement, unlike the note above with the same zone.
             appendNote(
                 f, "[diario_suelto]\nvoz = aren\ntitulo = T\nzona = 1\npagina = P.\nal = nota:nota_raiz\n");
         },
         {"data/notas.cfg:21: [nota_sola] no está en ningún nivel (nota:<id> en la leyenda o nota=<id> en un "
          "cofre)"}},
    });
}

// Checks what a note says about other things: the event that writes a diary page, the item or note
// an order requires, and the characters the font can draw.
TEST(GameContentChecks, NoteTriggersRequirementsAndCharacters) {
    // In the character case, some literals are cut in two after an escape. A hex escape takes in
    // all the hex digits that follow, so without the cut the "B" of "Bien" or the "a" of "ana"
    // would become part of the byte. Within a note the search stops at the first character it
    // can't draw, so the closing quote marks aren't reported.
    expectCases({
        {"triggers naming nothing real",
         [](AssetsFixture& f) {
             appendNote(f, "[diario_a]\nvoz = aren\ntitulo = T\nzona = 1\npagina = P.\nal = jefe:slime\n");
             appendNote(f,
                        "[diario_b]\nvoz = aren\ntitulo = T\nzona = 1\npagina = P.\nal = nota:nota_nada\n");
             appendNote(f, "[diario_c]\nvoz = aren\ntitulo = T\nzona = 1\npagina = P.\nal = caldero:pozo\n");
         },
         {"data/notas.cfg:21: [diario_a] al = jefe:slime: no hay un jefe con ese id",
          "data/notas.cfg:28: [diario_b] al = nota:nota_nada: no hay una nota con ese id",
          "data/notas.cfg:35: [diario_c] al = caldero:pozo: no hay un caldero con ese nombre"}},
        {"triggers that resolve, a cauldron among them",
         [](AssetsFixture& f) {
             // The trigger names a note from the fixture. Any known note will do, not just one
             // placed in a level.
             appendNote(
                 f, "[diario_b]\nvoz = aren\ntitulo = T\nzona = 1\npagina = P.\nal = nota:orden_maestra\n");
             appendNote(f, "[diario_c]\nvoz = aren\ntitulo = T\nzona = 1\npagina = P.\nal = caldero:pozo\n");
             // Cauldrons have no table of their own: a name exists because a level's legend holds
             // it. Without this level the trigger 'caldero:pozo' would be reported, as in the case
             // before.
             f.files["levels/1-2.lvl"] = zoneOneLevel("1-2", "k = caldero:pozo\n", "k");
         },
         {}},
        {"requirements: a note or a key item, nothing else",
         [](AssetsFixture& f) {
             // Zone 9 has no levels, so these orders aren't also reported as unplaced. The first
             // requires a note that exists, so the only line is for the second, at 28.
             appendNote(f,
                        "[orden_b]\nvoz = orden\ntitulo = T\nzona = 9\npagina = P.\nrequiere = nota_raiz\n");
             appendNote(
                 f, "[orden_c]\nvoz = orden\ntitulo = T\nzona = 9\npagina = P.\nrequiere = espada_corta\n");
         },
         {"data/notas.cfg:28: [orden_c] requiere = espada_corta: no es una nota ni un objeto de "
          "data/objetos.cfg"}},
        {"one character line per note: pages first, then title, then signature",
         [](AssetsFixture& f) {
             // Pages: the second page's quote, not the title's em dash.
             appendNote(
                 f, "[nota_a]\nvoz = cronista\ntitulo = Dijo \xE2\x80\x94 algo\nzona = 9\npagina = Bien.\n"
                    "pagina = \xE2\x80\x9CHola\xE2\x80\x9D\n");
             // Title before signature.
             appendNote(f, "[nota_b]\nvoz = cronista\ntitulo = \xC2\xAB"
                           "Bien\xC2\xBB\nzona = 9\npagina = Bien.\n"
                           "firma = Yo \xE2\x80\xA6\n");
             // Signature alone.
             appendNote(f, "[nota_c]\nvoz = cronista\ntitulo = Bien\nzona = 9\npagina = Bien.\n"
                           "firma = Ma\xC3\xB1"
                           "ana \xE2\x80\xA6\n");
             // Everything the font has: accents, inverted marks, the asterisk.
             appendNote(f,
                        "[nota_d]\nvoz = cronista\ntitulo = \xC2\xBF"
                        "D\xC3\xB3nde? \xC2\xA1"
                        "Aqu\xC3\xAD!\n"
                        "zona = 9\npagina = \xC3\x91u, \xC3\xBC \xC3\x81\xC3\x89.\nfirma = -- U. Maren *\n");
         },
         {"data/notas.cfg:21: [nota_a] la fuente no tiene el carácter '\xE2\x80\x9C' (usa '...' y '-')",
          "data/notas.cfg:28: [nota_b] la fuente no tiene el carácter '\xC2\xAB' (usa '...' y '-')",
          "data/notas.cfg:35: [nota_c] la fuente no tiene el carácter '\xE2\x80\xA6' (usa '...' y '-')"}},
        {"no master order: the last line",
         [](AssetsFixture& f) {
             std::string& notes = f.files["data/notas.cfg"];
             notes.replace(notes.find("[orden_maestra]"), 15, "[orden_menor]");
             // An unplaced note gives a line with a number, which shows that the missing master
             // order is reported after the checks of single notes and not at the top.
             appendNote(f, "[nota_sola]\nvoz = espiral\ntitulo = T\nzona = 1\npagina = P.\n");
         },
         {"data/notas.cfg:21: [nota_sola] no está en ningún nivel (nota:<id> en la leyenda o nota=<id> en un "
          "cofre)",
          "data/notas.cfg: falta [orden_maestra], la Orden Maestra que lee la elección del final"}},
    });
}

// Some triggers can't be judged unless other tables are there. The check is called directly
// because the caller decides, through the second argument, whether the enemy table may be used.
TEST(GameContentChecks, NoteChecksThatDependOnOtherTables) {
    GameContent content;
    NoteDef diary;
    diary.id = "diario";
    // The voice makes this a diary note, so it needs no placement and only its trigger is left to
    // check.
    diary.voice = NoteVoice::Aren;
    diary.titulo = "T";
    diary.paginas = {"P."};
    diary.line = 3;
    diary.al = "caldero:pozo";
    // Copies the first note and changes the id, trigger and line, so the two differ just in what
    // is being tested.
    NoteDef boss = diary;
    boss.id = "diario_jefe";
    boss.al = "jefe:reina";
    boss.line = 9;
    content.notes.notes = {diary, boss};
    // Maps each id to its position in the list above. Built by hand, it has to agree with that
    // order.
    content.notes.index = {{"diario", 0}, {"diario_jefe", 1}};
    // Makes the master order known by letting its id point at the first note. Otherwise the line
    // about the missing order would end up in both results.
    content.notes.index.emplace(std::string(kMasterOrderNote), 0);

    // Without levels there is no cauldron to look up; with the enemy table
    // unreliable, no boss either.
    Lines errors;
    // False says the enemy table can't be relied on, so the boss trigger is passed over.
    checkNotes(content, false, errors);
    EXPECT_EQ(errors, Lines{});

    // Adds to the same list, which the comparison above has just shown to be empty. Now the boss
    // 'reina' is looked up and not found, while the cauldron is still left alone because there are
    // no levels.
    checkNotes(content, true, errors);
    EXPECT_EQ(errors, Lines{"data/notas.cfg:9: [diario_jefe] al = jefe:reina: no hay un jefe con ese id"});
}

} // namespace
} // namespace velmor
