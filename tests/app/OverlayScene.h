#pragma once
// The game scene on a small content made for its overlays, and a screen that
// tells which text was drawn where and in which colour.
#include "app/AudioEngine.h"
#include "app/GameScene.h"
#include "content/GameContentTestAssets.h"
#include "foundation/Input.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextDrawing.h"

#include <SDL3/SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::test {

inline constexpr double kOverlayStep = 1.0 / 60.0;

struct RecordingSink : SoundSink {
    std::vector<std::string> plays;
    void play(std::string_view name, float, float) override { plays.emplace_back(name); }
    void music(std::string_view) override {}
};

// The font: glyph i draws its own pattern (a top row 3 or 4 pixels wide and
// i's bits below it), and each text colour and the shadow have a palette
// colour of their own, so a pixel tells the character and the colour.
inline std::string patternFont() {
    std::string text = "sprite fuente 5x4\n"
                       "palette-swap fuente_oro f=o\npalette-swap fuente_cian f=c\n"
                       "palette-swap fuente_gris f=g\npalette-swap fuente_roja f=r\n"
                       "palette-swap fuente_sombra f=s\n"
                       "anim base 100ms once\n";
    for (int i = 0; i < kGlyphCount; ++i) {
        std::string rows(20, '.');
        if (i > 0) {
            for (int x = 0; x < 3 + i % 2; ++x) rows[static_cast<std::size_t>(x)] = 'f';
            for (int bit = 0; bit < 9; ++bit)
                if ((i >> bit) & 1) rows[static_cast<std::size_t>(5 * (1 + bit / 3) + bit % 3)] = 'f';
        }
        text += "frame\n";
        for (int y = 0; y < 4; ++y) text += rows.substr(static_cast<std::size_t>(5 * y), 5) + "\n";
    }
    return text + "end\n";
}

// The small content with:
// - level 1-2, a strip holding a five-page note (which sets off a diary
//   entry), a cauldron and a second note;
// - level 3-1 with the two notes of zone 3;
// - level 1-3, a ferry: two toll doors of the boss "guardian", one across
//   the level to the spawn "orilla" and one to the ending;
// - more weapons, potions, a second staff, six key items that are not
//   staffs, notes of zones 3 and 14;
// - the pattern font, the panel colours and a scroll mark that tells which
//   way up it is drawn.
inline AssetsFixture overlayFixture() {
    AssetsFixture fixture;
    fixture.files["palette.pal"] += "f ffffff\no ffd700\nc 00ffff\ng 0000ff\nr ff0080\ns 3c3c3c\n"
                                    "j 102030\nL 00ff00\nG 808000\nY ffff40\n";
    fixture.files["sprites/hud/fuente.spr"] = patternFont();
    fixture.files["sprites/aviso_arriba.spr"] = "sprite aviso_arriba 3x3\nanim base 200ms loop\n"
                                                "frame\n.Y.\nYYY\n...\nend\n";
    for (const char* icon : {"arma_espada_larga", "arma_ballesta", "pocion_azul", "pocion_roja", "baston_fresno",
                             "amuleto", "campana", "candil", "brujula"})
        fixture.addSprite(icon, {{"base"}});
    fixture.files["levels/1-2.lvl"] = "level 1-2 \"Pruebas — Caldero\"\n"
                                      "zone 1\n"
                                      "size 24x3\n"
                                      "legend\n"
                                      "@ = spawn:jugador\n"
                                      "n = nota:cronica\n"
                                      "r = nota:raiz_b\n"
                                      "K = caldero:olla\n"
                                      "# = tile:piedra solido\n"
                                      "end\n"
                                      "map\n"
                                      "........................\n"
                                      "@...n.....K.......r.....\n"
                                      "########################\n"
                                      "end\n";
    fixture.files["levels/1-3.lvl"] = "level 1-3 \"Pruebas — Peaje\"\n"
                                      "zone 1\n"
                                      "size 16x3\n"
                                      "legend\n"
                                      "@ = spawn:jugador\n"
                                      "o = spawn:orilla\n"
                                      "c = door:1-3:orilla peaje=guardian\n"
                                      "f = door:fin:final_a peaje=guardian\n"
                                      "# = tile:piedra solido\n"
                                      "end\n"
                                      "map\n"
                                      "................\n"
                                      "@..c......o..f..\n"
                                      "################\n"
                                      "end\n";
    fixture.files["levels/3-1.lvl"] = AssetsFixture::levelText(
        "3-1", 3, "@ = spawn:jugador\na = nota:forja_a\nb = nota:forja_b\n", "@ab");
    fixture.files["data/armas.cfg"] +=
        "\n[espada_larga]\ntipo = cuerpo\nnombre = Espada larga\n"
        "descripcion = Pesada y lenta, pero llega lejos y corta hondo; la forjaron en la vieja fragua del "
        "tercer piso para los guardianes que nunca volvieron.\n"
        "danio_1 = 3\ndanio_2 = 3\ndanio_3 = 4\nduracion = 0.4\nactivo_desde = 0.1\n"
        "activo_hasta = 0.3\nventana_combo = 0.25\npausa_final = 0.4\nalcance = 24\n"
        "alto = 14\nempuje = 140\nmovimiento = 0.3\ntajo = tajo\n\n"
        "[ballesta]\ntipo = distancia\nnombre = Ballesta\ndescripcion = Dispara lejos.\n"
        "danio = 3\nvelocidad = 360\ngravedad = 60\nrecarga = 0.8\nempuje = 80\nperfora = 0\n";
    fixture.files["data/pociones.cfg"] += "\n[pocion_azul]\nefecto = energia\nnombre = Poción azul\n"
                                          "descripcion = Da energía.\ncantidad = 4\n\n"
                                          "[pocion_roja]\nefecto = regenerar\nnombre = Poción roja\n"
                                          "descripcion = Cura mucho.\ncantidad = 12\nduracion = 4\n";
    fixture.files["data/objetos.cfg"] += "\n[baston_fresno]\nnombre = Bastón de fresno\ndescripcion = Ligero.\n\n"
                                         "[amuleto]\nnombre = Amuleto\ndescripcion = Brilla.\n\n"
                                         "[campana]\nnombre = Campana de bronce\ndescripcion = Suena.\n\n"
                                         "[candil]\nnombre = Candil sin aceite\ndescripcion = Apagado.\n\n"
                                         "[brujula]\nnombre = Brújula rota\ndescripcion = Gira.\n";
    fixture.files["data/bastones.cfg"] += "\n[baston_fresno]\nhechizo_1 = globus_ignis\nhechizo_2 = globus_ignis\n";
    fixture.files["data/zonas.cfg"] += "\n[3]\nnombre = La Forja\npiso = 2\n";
    fixture.files["data/notas.cfg"] +=
        "\n[cronica]\nvoz = cronista\ntitulo = Crónica\nzona = 1\n"
        "pagina = Uno.\npagina = Dos.\npagina = Tres.\npagina = Cuatro.\n"
        "pagina = Cinco.\nfirma = El Cronista\n\n"
        "[diario_cronica]\nvoz = aren\ntitulo = Leí\nzona = 1\npagina = Leído.\n"
        "al = nota:cronica\n\n"
        "[forja_a]\nvoz = naufrago\ntitulo = Yunque\nzona = 3\npagina = Frío.\n\n"
        "[raiz_b]\nvoz = espiral\ntitulo = Espiral\nzona = 1\npagina = Vuelta.\n\n"
        "[forja_b]\nvoz = cronista\ntitulo = Fuelle\nzona = 3\npagina = Aire.\n\n"
        "[forja_diario]\nvoz = aren\ntitulo = Calor\nzona = 3\npagina = Sudé.\nal = nota:forja_b\n\n"
        "[hueca_diario]\nvoz = aren\ntitulo = Hueco\nzona = 14\npagina = Nada.\nal = nota:forja_a\n";
    return fixture;
}

// The scene on that content, settled in level 1-2 with no sound heard yet.
class OverlayScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shared = std::make_unique<GameContent>();
        // Outside a test the temporary folder is shared with other suites:
        // nothing of theirs may be read, nothing of this one left behind.
        std::filesystem::remove_all(tempDir() / "assets");
        const std::filesystem::path root = overlayFixture().write();
        std::vector<std::string> errors;
        loaded = loadGameContent(root, *shared, errors);
        for (const std::string& line : errors) ADD_FAILURE() << line;
        std::filesystem::remove_all(root);
    }
    static void TearDownTestSuite() { shared.reset(); }

    void SetUp() override {
        ASSERT_TRUE(loaded);
        scene = std::make_unique<GameScene>();
        scene->sink = &sink;
        scene->setContent(shared.get());
        enter("1-2", "jugador");
    }

    // Starts a run there and waits for the fade-in; forgets the sounds.
    void enter(const std::string& level, const std::string& at) {
        scene->startAt(level, at);
        settle();
        sink.plays.clear();
    }
    void settle() {
        for (int i = 0; i < 60 && scene->fade != 0; ++i) step();
        ASSERT_EQ(scene->fade, 0);
    }

    Player& player() { return scene->room.player; }
    Inventory& inventory() { return scene->room.player.inventory; }
    const NoteDef& note(const std::string& id) { return *shared->notes.find(id); }
    // A second sword, a crossbow, a staff, a key, two potions of one kind in
    // quick slot 2 and one of another.
    void holdGear() {
        inventory().addWeapon("espada_larga");
        inventory().addWeapon("ballesta");
        inventory().addKeyItem("baston_fresno");
        inventory().addKeyItem("llave");
        inventory().potions = {{"pocion_verde", 2}, {"pocion_azul", 1}};
        inventory().slots = {"", "pocion_verde", ""};
    }

    void step(const std::vector<Action>& actions = {}) {
        ActionFlags flags{};
        for (Action a : actions) flags[static_cast<std::size_t>(a)] = true;
        input.simulate(flags);
        scene->update(kOverlayStep, input);
    }
    // A fresh press: one step without, then one with the actions.
    void press(const std::vector<Action>& actions) {
        step();
        step(actions);
    }

    inline static std::unique_ptr<GameContent> shared;
    inline static bool loaded = false;
    std::unique_ptr<GameScene> scene;
    RecordingSink sink;
    Input input;
};

using Frame = std::vector<Uint32>;

// The scene drawn on the software renderer, read back pixel by pixel.
class OverlayScreen : public OverlayScene {
protected:
    void SetUp() override {
        OverlayScene::SetUp();
        surface = SDL_CreateSurface(320, 180, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        library = std::make_unique<SpriteLibrary>(renderer);
        std::vector<std::string> errors;
        ASSERT_TRUE(library->build(shared->assets, errors));
        scene->levelClock = 100; // no banner
    }
    void TearDown() override {
        library.reset();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_DestroySurface(surface);
    }

    Frame read() {
        SDL_FlushRenderer(renderer);
        const auto* pixels = static_cast<const Uint32*>(surface->pixels);
        Frame out;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x) out.push_back(pixels[y * surface->pitch / 4 + x]);
        return out;
    }
    Frame cleared() {
        SDL_SetRenderDrawColor(renderer, 1, 2, 3, 255);
        SDL_RenderClear(renderer);
        return read();
    }
    Frame frame() {
        cleared();
        scene->render(*library, renderer);
        return read();
    }
    // Pixels inside the rectangle that differ between the two frames.
    static int changed(const Frame& a, const Frame& b, SDL_Rect r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                n += a[static_cast<std::size_t>(y * 320 + x)] != b[static_cast<std::size_t>(y * 320 + x)];
        return n;
    }

    // Whether every pixel that `draw` alone puts on a cleared screen is in
    // the frame, and it puts at least one.
    template <class Draw> bool inFrame(const Frame& shot, Draw draw) {
        const Frame blank = cleared();
        draw();
        const Frame alone = read();
        int inked = 0;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            if (alone[i] == blank[i]) continue;
            ++inked;
            if (shot[i] != alone[i]) return false;
        }
        return inked > 0;
    }
    // Whether the frame shows the text with its top-left at (x, y) in that
    // colour: every pixel the text alone draws (glyphs and shadow) is there.
    bool shows(const Frame& shot, std::string_view text, float x, float y, TextColor colour) {
        return inFrame(shot, [&] { drawText(*library, shared->font, text, x, y, colour, true, 1, 255); });
    }
    // The same for the first frame of a sprite drawn with these options.
    bool showsSprite(const Frame& shot, std::string_view sprite, float x, float y, const DrawOptions& options = {}) {
        return inFrame(shot, [&] { library->draw(sprite, "base", 0, x, y, options); });
    }
    // The scroll marks of a list, by the text top of the line they sit on.
    bool upMark(const Frame& shot, float x, float lineY) { return showsSprite(shot, "aviso_arriba", x, lineY + 1); }
    bool downMark(const Frame& shot, float x, float lineY) {
        DrawOptions turned;
        turned.flip = SDL_FLIP_VERTICAL;
        return showsSprite(shot, "aviso_arriba", x, lineY + 1, turned);
    }

    // The colour of one pixel of a frame, as the renderer wrote it.
    Uint32 pixel(const Frame& shot, int x, int y) const { return shot[static_cast<std::size_t>(y * 320 + x)]; }
    // A 1x1 sprite of the content (all of them are palette 'W') drawn there.
    bool spriteAt(const Frame& shot, int x, int y) {
        cleared();
        library->draw("llave", "base", 0, 0, 0);
        return pixel(shot, x, y) == pixel(read(), 0, 0);
    }

    int width(std::string_view text) const { return textWidth(shared->font, text); }
    // x of a text centred in a panel, the half pixel dropped.
    float centred(std::string_view text, int panelX, int panelWidth) const {
        return static_cast<float>(panelX + (panelWidth - width(text)) / 2);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SpriteLibrary> library;
};

} // namespace velmor::test
