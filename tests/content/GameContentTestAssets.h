/*
 * Keeps a whole assets folder as text in memory, writes it to a temporary folder and runs the real
 * loader over it. Small functions build the shortest sprite, music and cutscene texts, and the
 * AssetsFixture constructor combines them with the data files into one map from path to text. A
 * test edits that map and only then calls write(), directly or through loadFixture or expectCases,
 * since later edits do not reach the disk by themselves. loadFixture hands back the content and
 * the error lines for closer checks, while expectCases starts from a new fixture for each case and
 * compares the complete list of lines.
 */
#pragma once
// A small assets folder that loads without a single error line: palette, a
// 95-glyph font, every required sound and piece of music, every data file,
// the icons they need, three levels (the start and the two of the ending),
// the six story cutscenes and the final choice's picture. A test changes or
// drops one file and expects the exact lines that brings.
#include "content/GameContent.h"
#include "foundation/TextFile.h"
#include "sound/Synth.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::test {

// One animation of a 1x1 sprite.
struct AnimSpec {
    std::string name;
    // With the defaults, {"base"} alone describes one frame of 100 ms.
    int frames = 1;
    int ms = 100; // per frame
};

// `extraLines` goes between the header and the first animation and must end with its own newline,
// or it would run into the "anim" line. With the name "slime" and {"idle"} the text is "sprite
// slime 1x1", "anim idle 100ms", "frame", "W", "end", one per line.
inline std::string spriteText(std::string_view name, std::initializer_list<AnimSpec> anims,
                              std::string_view extraLines = "") {
    std::string text = "sprite " + std::string(name) + " 1x1\n" + std::string(extraLines);
    for (const AnimSpec& anim : anims) {
        text += "anim " + anim.name + " " + std::to_string(anim.ms) + "ms\n";
        // Each frame is a single row of one pixel, to agree with the 1x1 in the header. A frame
        // count of 0 writes an animation with no frame at all.
        for (int i = 0; i < anim.frames; ++i) text += "frame\nW\n";
        text += "end\n";
    }
    return text;
}

// One channel, one pattern with a single note and an order that names that pattern. The channel
// letter s and the pattern letter A each appear twice and must be changed together.
inline std::string musicText(std::string_view id) {
    return "musica " + std::string(id) + "\ncanal s onda=seno\npatron A\ns: C4\nend\norden A\n";
}

// One panel showing `image`. The constructor passes "portada", which is among the sprites it adds.
inline std::string cutsceneText(std::string_view image) {
    return "vineta\nimagen " + std::string(image) + "\nduracion 2\nend\n";
}

// Each path has one entry, so assigning to it replaces that file and erasing it drops the file.
// The files refer to each other by id, so renaming something in one usually means changing the
// others that name it.
struct AssetsFixture {
    std::map<std::string, std::string> files; // path under the root -> text

    // Only the map is filled here, so the order of these blocks does not matter; what matters is
    // that the ids agree across them.
    AssetsFixture() {
        files["palette.pal"] = "K 000000\nW ffffff\n";
        // The font is put together by hand because it lives in its own subfolder and its animation
        // line ends in "once", which spriteText does not write.
        std::string font = "sprite fuente 1x1\nanim base 100ms once\n";
        for (int i = 0; i < 95; ++i) font += "frame\nW\n";
        files["sprites/hud/fuente.spr"] = font + "end\n";

        // Many of these names are a prefix joined to an id used further down: arma_ with the
        // weapon arco, hechizo_ with globus_ignis, ing_ with musgo. The potion, the key item, the
        // staff and the recipe use their id as it is.
        for (const char* icon :
             {"arma_espada_corta", "arma_arco", "pocion_verde", "llave", "baston_roble", "receta_verde",
              "hechizo_globus_ignis", "tile_muro_tierra", "ing_musgo", "tile_piedra", "puerta", "caldero",
              "nota_restos", "vineta_eleccion", "portada"})
            addSprite(icon, {{"base"}});
        // The sword names this sprite in its last line, "tajo = tajo", and has three damage values
        // to go with the three animations.
        addSprite("tajo", {{"golpe1"}, {"golpe2"}, {"golpe3"}});
        addSprite("cofre", {{"cerrado"}, {"abierto"}});
        // The two enemies of enemigos.cfg, under the same ids.
        addSprite("slime", {{"idle"}, {"morir"}});
        addSprite("guardian", {{"idle"}, {"morir"}});

        // Neighbouring string literals join into one text with nothing between them, so each
        // setting must carry its own newline.
        files["data/jugador.cfg"] =
            "velocidad_caminar = 90\naceleracion_suelo = 900\nfrenado_suelo = 1100\n"
            "aceleracion_aire = 650\ngravedad = 900\nvelocidad_salto = 320\n"
            "corte_salto = 0.4\ncaida_maxima = 420\ncoyote = 0.1\nbuffer_salto = 0.12\n"
            "atravesar_plataforma = 0.25\nvelocidad_trepar = 70\nagua_gravedad = 0.35\n"
            "agua_velocidad = 0.6\nagua_impulso = 180\nagua_caida_maxima = 60\n"
            "corriente = 40\n";
        // The two factors here, 1.5 and 0.5, and the health of 20 differ from what a fresh
        // GameContent holds (1, 1 and 0), so a test can tell loaded values from defaults.
        files["data/combate.cfg"] =
            "vida_maxima = 20\ninvulnerable = 1.0\naturdido = 0.25\nretroceso_x = 120\n"
            "retroceso_y = 140\ndanio_pinchos = 2\ndanio_caida = 3\n"
            "caida_altura_segura = 112\ncaida_danio = 1\ncaida_altura_extra = 32\n"
            "aire = 8\naire_recuperacion = 4\nahogo_danio = 1\nahogo_intervalo = 1.0\n"
            "flechas_maximas = 20\nflecha_clavada = 8\nenemigo_frenado = 600\n"
            "enemigo_danio_pinchos = 2\ndebilidad_multiplica = 1.5\n"
            "resistencia_multiplica = 0.5\n";
        files["data/progresion.cfg"] =
            "xp_base = 10\nxp_exponente = 1.5\nnivel_maximo = 20\nvida_por_nivel = 2\n"
            "energia_inicial = 10\nenergia_por_nivel = 1\npuntos_por_nivel = 1\n"
            "fuerza_por_punto = 0.15\ndestreza_danio_por_punto = 0.15\n"
            "destreza_recarga_por_punto = 0.05\ndefensa_por_punto = 0.5\n"
            "xp_perdida_al_morir = 0.25\n";
        // Some settings are split over two literals: "desmayo = " and "1.2" join into one line of
        // the file.
        files["data/magia.cfg"] =
            "regeneracion_espera = 1.5\nregeneracion_ritmo = 0.5\nagotamiento_velocidad = 0.5\ndesmayo = "
            "1.2\n"
            "rafaga_nivel = 1\nrafaga_coste = 2\nrafaga_danio = 2\nrafaga_empuje = 260\nrafaga_velocidad = "
            "220\n"
            "rafaga_duracion = 0.35\nrafaga_recarga = 0.6\nimpulso_nivel = 4\nimpulso_coste = 1\n"
            "impulso_velocidad = 260\nflecha_viento_nivel = 6\nflecha_viento_coste = 2\n"
            "flecha_viento_carga = 0.5\nflecha_viento_perfora = 2\nflecha_viento_velocidad = 1.4\n"
            "flecha_viento_danio = 1.5\ntorbellino_nivel = 9\ntorbellino_coste = 3\ntorbellino_danio = 2\n"
            "torbellino_radio = 44\ntorbellino_duracion = 0.6\ntorbellino_golpe_cada = 0.2\n"
            "torbellino_empuje = 180\npaso_nivel = 11\npaso_coste = 2\npaso_velocidad = 300\n"
            "paso_duracion = 0.3\npaso_recarga = 0.5\n";
        // veneno_cada and ceguera_radio equal the defaults of a fresh GameContent. To see that
        // this file was read, look at lentitud, acido_cada or miedo_retroceso instead.
        files["data/estados.cfg"] =
            "veneno_danio = 1\nveneno_cada = 1\nacido_danio = 1\nacido_cada = 1.5\n"
            "acido_defensa = 1\nlentitud = 0.5\nceguera_radio = 40\nmiedo_retroceso = 90\n";
        // The zones named by the three levels below: 1 for the start and 14 for the two of the
        // ending.
        files["data/zonas.cfg"] = "[1]\nnombre = Las Raíces\n\n[14]\nnombre = La Raíz Hueca\n";
        // The ids are those a default Inventory names as its weapons in use. The sword's times are
        // nested: it is active from 0.06 to 0.2 within a duration of 0.28.
        files["data/armas.cfg"] =
            "[espada_corta]\ntipo = cuerpo\nnombre = Espada corta\ndescripcion = Corta.\n"
            "danio_1 = 2\ndanio_2 = 2\ndanio_3 = 3\nduracion = 0.28\nactivo_desde = 0.06\n"
            "activo_hasta = 0.2\nventana_combo = 0.25\npausa_final = 0.35\nalcance = 18\n"
            "alto = 14\nempuje = 120\nmovimiento = 0.4\ntajo = tajo\n\n"
            "[arco]\ntipo = distancia\nnombre = Arco\ndescripcion = Lo hiciste tú.\n"
            "danio = 2\nvelocidad = 300\ngravedad = 120\nrecarga = 0.35\nempuje = 60\n"
            "perfora = 0\n";
        files["data/pociones.cfg"] = "[pocion_verde]\nefecto = regenerar\nnombre = Poción verde\n"
                                     "descripcion = Cura.\ncantidad = 8\nduracion = 4\n";
        // The staff and the recipe are listed here as objects too, under the ids that bastones.cfg
        // and recetas.cfg use for them.
        files["data/objetos.cfg"] =
            "[llave]\nnombre = Llave\ndescripcion = Abre.\n\n"
            "[baston_roble]\nnombre = Bastón de roble\ndescripcion = De un novicio.\n\n"
            "[receta_verde]\nnombre = Receta verde\ndescripcion = Enseña.\n";
        files["data/hechizos.cfg"] =
            "[globus_ignis]\nconjuro = Globus ignis\ndescripcion = Fuego.\n"
            "tipo = proyectil\nelemento = fuego\ncoste = 3\nrecarga = 0.8\ndanio = 6\n"
            "velocidad = 220\nduracion = 1.2\nempuje = 80\n";
        // Both entries name the one spell there is, so a single spell record is enough.
        files["data/bastones.cfg"] = "[baston_roble]\nhechizo_1 = globus_ignis\nhechizo_2 = globus_ignis\n";
        files["data/ingredientes.cfg"] = "[musgo]\nnombre = Musgo\ndescripcion = Vivo.\n";
        // This links four other records: the potion by its section name, the recipe object, and
        // the ingredient with its amount after the colon, here two of musgo, besides the icons
        // that go with them.
        files["data/recetas.cfg"] =
            "[pocion_verde]\nreceta = receta_verde\ningredientes = musgo:2\ncantidad = 1\n";
        // Only the guardian has a nombre_jefe, so it is the boss and the slime is an ordinary
        // enemy.
        files["data/enemigos.cfg"] =
            "[slime]\ncomportamiento = arrastrar\nvida = 6\ndanio_contacto = 1\n"
            "caja_ancho = 12\ncaja_alto = 10\nretroceso = 1\nxp = 2\nvelocidad = 22\n\n"
            "[guardian]\ncomportamiento = arrastrar\nvida = 40\ndanio_contacto = 2\n"
            "caja_ancho = 20\ncaja_alto = 20\nretroceso = 0\nxp = 30\nvelocidad = 30\n"
            "jefe = guardian\nnombre_jefe = El Guardián\n";
        // The notes are tied to the rest in different ways: nota_raiz by the legend of level 1-1,
        // diario_guardian by the boss it names after "jefe:", and orden_maestra by the key it
        // requires. Removing any of those three targets also affects its note.
        files["data/notas.cfg"] =
            "[nota_raiz]\nvoz = cronista\ntitulo = Tablilla\nzona = 1\npagina = Una.\n\n"
            "[diario_guardian]\nvoz = aren\ntitulo = Diario\nzona = 1\npagina = Cayó.\n"
            "al = jefe:guardian\n\n"
            "[orden_maestra]\nvoz = orden\ntitulo = La Orden\nzona = 13\npagina = MANDO.\n"
            "requiere = llave\n";

        std::string sounds;
        // The list comes from kRequiredSounds itself, so a sound added there gets an entry here
        // without any edit.
        for (const std::string_view name : kRequiredSounds)
            sounds += "[" + std::string(name) +
                      "]\nonda = seno\nfrecuencia = 440\nduracion = 0.01\nvolumen = 0.1\n";
        files["audio/efectos.cfg"] = sounds;
        for (const char* id : {"titulo", "jefe", "corazon"})
            files["audio/musica/" + std::string(id) + ".mus"] = musicText(id);

        // Lines 1-12; the legend is lines 5-9 (note at 7, door at 8).
        files["levels/1-1.lvl"] = "level 1-1 \"Las Raíces — La entrada\"\n"
                                  "zone 1\n"
                                  "music titulo\n"
                                  "size 4x2\n"
                                  "legend\n"
                                  "# = tile:piedra solido\n"
                                  "n = nota:nota_raiz\n"
                                  "D = door:14-1:caida\n"
                                  "@ = spawn:jugador\n"
                                  "end\n"
                                  "map\n"
                                  "@nD.\n"
                                  "####\n"
                                  "end\n";
        // The spawn must be called "caida" because the door in level 1-1 leads to "14-1:caida".
        files["levels/14-1.lvl"] = levelText("14-1", 14, "@ = spawn:caida\n", "@..");
        // The door leads to "fin:final_a", and final_a is one of the cutscenes written just below.
        files["levels/14-2.lvl"] = levelText("14-2", 14, "@ = spawn:entrada\nF = door:fin:final_a\n", "@F.");
        for (const char* id : {"prologo", "final_a", "final_b", "epilogo_a", "epilogo_b", "creditos"})
            files["cutscenes/" + std::string(id) + ".cut"] = cutsceneText("portada");
    }

    // A level of three columns: the legend starts at line 4 with `legend`
    // (each line of it one symbol), then "# = tile:piedra solido"; the map's
    // first row is `row`, the second solid.
    static std::string levelText(std::string_view id, int zone, std::string_view legend,
                                 std::string_view row) {
        // The width is the row's length in bytes, so the row should be plain ASCII. The row "@.."
        // gives "size 3x2" and a second row of "###". `legend` needs a newline after each symbol,
        // or the tile line would be glued to the last one.
        return "level " + std::string(id) + " \"Nivel\"\nzone " + std::to_string(zone) + "\nsize " +
               std::to_string(row.size()) + "x2\nlegend\n" + std::string(legend) +
               "# = tile:piedra solido\nend\nmap\n" + std::string(row) + "\n" + std::string(row.size(), '#') +
               "\nend\n";
    }

    // A name already present is replaced, so this also serves to give an existing sprite other
    // animations. The name goes into both the path and the header, which keeps the two in
    // agreement.
    void addSprite(std::string_view name, std::initializer_list<AnimSpec> anims,
                   std::string_view extraLines = "") {
        files["sprites/" + std::string(name) + ".spr"] = spriteText(name, anims, extraLines);
    }
    // Erasing a name that is not there does nothing, so a misspelt one passes without notice.
    void removeSprite(std::string_view name) { files.erase("sprites/" + std::string(name) + ".spr"); }

    // Writes every file under tempDir()/assets and returns that root.
    std::filesystem::path write() const {
        // The folder is not emptied first: a file left by an earlier write to the same place stays
        // unless the caller removes it.
        for (const auto& [path, text] : files) writeFile(std::filesystem::path("assets") / path, text);
        return tempDir() / "assets";
    }
};

struct LoadResult {
    bool ok = false;
    GameContent content;
    std::vector<std::string> errors;
};

// The written folder is left on disk, unlike in expectCases, so a test may still look at it.
inline LoadResult loadFixture(const AssetsFixture& fixture) {
    LoadResult result;
    result.ok = loadGameContent(fixture.write(), result.content, result.errors);
    return result;
}

// One way of breaking the fixture and the exact lines it must bring.
struct FixtureCase {
    const char* name;
    // A plain function pointer, so a lambda given here cannot capture anything; all it needs must
    // come from the fixture.
    void (*change)(AssetsFixture&);
    std::vector<std::string> expected; // "<root>" stands for the assets folder
};

// Loads the fixture changed by each case in turn and compares every line; the
// result must be true exactly when a case expects no line.
inline void expectCases(const std::vector<FixtureCase>& cases) {
    for (const FixtureCase& c : cases) {
        // Adds the case's name to any failure reported inside the loop, which would otherwise show
        // only the shared line.
        SCOPED_TRACE(c.name);
        // A new fixture each time, so the changes of one case never add up with those of the next.
        AssetsFixture fixture;
        c.change(fixture);
        const std::filesystem::path root = fixture.write();
        GameContent content;
        std::vector<std::string> errors;
        const bool ok = loadGameContent(root, content, errors);
        // Copied because the cases are const and the placeholder has to be replaced by a path
        // known only after write().
        std::vector<std::string> expected = c.expected;
        for (std::string& line : expected) {
            // Only the first "<root>" of a line is replaced; 6 is the length of that placeholder.
            if (const std::size_t at = line.find("<root>"); at != std::string::npos)
                line.replace(at, 6, pathToUtf8(root));
        }
        // Whole lists are compared, so a missing line, an extra one or another order fails.
        EXPECT_EQ(errors, expected);
        EXPECT_EQ(ok, expected.empty());
        // Without this, a file that one case added would still lie there when the next case loads.
        // The checks above are EXPECT, not ASSERT, so a mismatch does not skip the removal.
        std::filesystem::remove_all(root);
    }
}

// The lines of `errors` that contain `part`, in order.
inline std::vector<std::string> linesWith(const std::vector<std::string>& errors, std::string_view part) {
    // The lines are copied, so the result stays valid after `errors` is gone. An empty `part`
    // matches every line.
    std::vector<std::string> found;
    for (const std::string& line : errors)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

} // namespace velmor::test
