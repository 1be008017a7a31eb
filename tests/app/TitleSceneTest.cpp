// The title's pages, entries, navigation, settings and key capture.
#include "TitleSceneDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using test::TitleDriver;
using Page = TitleScene::Page;
using Labels = std::vector<std::string>;

// Turns a scoped enum value into its number, since an enum class neither converts to an integer by
// itself nor goes into std::to_string; the settings test uses it to name the key in its trace.
constexpr std::size_t index(Action action) {
    return static_cast<std::size_t>(action);
}

// A driver whose scene has an account signed in without a database, so the
// main menu shows; withGame makes it offer "Continuar".
TitleDriver signedIn(bool withGame) {
    TitleDriver driver;
    // The account has to be set before open(), because open() picks the page from it: with an
    // account it lands on the main menu, without one on the welcome page.
    driver.scene.account = Account{7, "Mira"};
    driver.scene.open(withGame);
    return driver;
}

// Pins the exact text and order of the entries per page. Other tests address entries by label or
// by index, so a renamed or moved entry shows up here first.
TEST(TitleScenePages, EveryPageListsItsEntries) {
    TitleScene scene;
    // The first two settings labels depend on this flag: with full screen on, the first would end
    // in "Sí" and the size would gain "(en ventana)".
    scene.settings.pantalla_completa = false;
    // Sixteen key entries at indices 0 to 15, then "Restablecer" at 16 and "Volver" at 17. The
    // rectangle, column and capture tests below rely on these positions, for example "Arriba" at
    // 2.
    const Labels controls = {"Izquierda", "Derecha",     "Arriba",   "Abajo",           "Saltar",
                             "Espada",    "Arco",        "Ráfaga",   "Paso del Viento", "Hechizo 1",
                             "Hechizo 2", "Poción 1",    "Poción 2", "Poción 3",        "Inventario",
                             "Bloquear",  "Restablecer", "Volver"};
    const struct {
        Page page;
        bool game;
        Labels labels;
    } cases[] = {
        {Page::Welcome, false, {"Iniciar sesión", "Crear cuenta", "Configuración", "Salir"}},
        {Page::SignIn, false, {"Nombre", "Contraseña", "Entrar", "Volver"}},
        {Page::CreateAccount, false, {"Nombre", "Contraseña", "Repetirla", "Crear cuenta", "Volver"}},
        {Page::MainMenu, false, {"Jugar", "Configuración", "Cambiar de cuenta", "Salir"}},
        {Page::MainMenu, true, {"Continuar", "Nueva partida", "Configuración", "Cambiar de cuenta", "Salir"}},
        {Page::ConfirmNewGame, false, {"Sí, empezar de cero", "No, volver"}},
        {Page::Settings,
         false,
         {"Pantalla completa: No", "Tamaño: 1280x720", "Volumen general", "Música", "Efectos", "Controles",
          "Volver"}},
        {Page::Controls, false, controls},
    };
    for (const auto& c : cases) {
        // The page is written directly instead of through goTo(), so the labels must follow from
        // the page, hasSave and the settings alone; one scene can serve all the cases.
        scene.page = c.page;
        scene.hasSave = c.game;
        EXPECT_EQ(scene.labels(), c.labels) << static_cast<int>(c.page) << " game " << c.game;
    }

    // Values and actions the labels do not show.
    scene.page = Page::SignIn;
    // For a text field the value is its index in scene.fields, so "Contraseña" carries 1. Entries
    // that need no number, such as "Entrar", carry -1.
    const auto form = scene.items();
    EXPECT_EQ(form[0].action, TitleScene::ItemAction::Field);
    EXPECT_EQ(form[1].value, 1);
    EXPECT_EQ(form[2].value, -1);
    scene.page = Page::Settings;
    const auto settings = scene.items();
    // The three volume entries share one kind of action and are told apart by value: 0 general, 1
    // music, 2 effects.
    EXPECT_EQ((std::vector<int>{settings[2].value, settings[3].value, settings[4].value}),
              (std::vector<int>{0, 1, 2}));
    scene.page = Page::Controls;
    // A rebind entry carries the number of the action it changes, which equals its position in the
    // list: "Hechizo 1" is entry 9 with value 9. "Volver" at 17 again has -1.
    const auto keys = scene.items();
    EXPECT_EQ(keys[9].action, TitleScene::ItemAction::Rebind);
    EXPECT_EQ(keys[9].value, 9);
    EXPECT_EQ(keys[16].action, TitleScene::ItemAction::ResetKeys);
    EXPECT_EQ(keys[17].value, -1);
}

// The size shown is the scale times 320x180, so 2 gives 640x360 and 6 gives 1920x1080. In full
// screen the label adds that the size applies to the window.
TEST(TitleScenePages, SettingsLabelsShowTheCurrentValues) {
    TitleScene scene;
    scene.page = Page::Settings;
    const struct {
        bool fullscreen;
        int scale;
        const char* first;
        const char* second;
    } cases[] = {
        {false, 2, "Pantalla completa: No", "Tamaño: 640x360"},
        {false, 4, "Pantalla completa: No", "Tamaño: 1280x720"},
        {true, 4, "Pantalla completa: Sí", "Tamaño: 1280x720 (en ventana)"},
        {true, 6, "Pantalla completa: Sí", "Tamaño: 1920x1080 (en ventana)"},
    };
    for (const auto& c : cases) {
        scene.settings.pantalla_completa = c.fullscreen;
        scene.settings.escala = c.scale;
        const Labels labels = scene.labels();
        EXPECT_EQ(labels[0], c.first);
        EXPECT_EQ(labels[1], c.second);
    }
}

// Single-column pages keep their last entry at y 158 and stack the others above it, 14 apart: five
// entries start at 158 - 4 * 14 = 102, the seven of the settings at 158 - 6 * 14 = 74. The
// controls page differs: two columns of eight run down from y 32, and its last two entries share a
// row at y 150.
TEST(TitleScenePages, EntryRectanglesGrowUpwardsFromTheBottom) {
    TitleScene scene;
    const struct {
        Page page;
        bool game;
        int entry;
        SDL_FRect rect;
    } cases[] = {
        {Page::Welcome, false, 0, {104, 116, 112, 12}},
        {Page::Welcome, false, 3, {104, 158, 112, 12}},
        {Page::SignIn, false, 0, {70, 116, 180, 12}},
        {Page::CreateAccount, false, 0, {70, 102, 180, 12}},
        {Page::MainMenu, true, 0, {104, 102, 112, 12}},
        {Page::MainMenu, false, 0, {104, 116, 112, 12}},
        {Page::ConfirmNewGame, false, 1, {82, 158, 156, 12}},
        {Page::Settings, false, 0, {82, 74, 156, 12}},
        {Page::Controls, false, 0, {8, 32, 148, 12}},
        {Page::Controls, false, 7, {8, 130, 148, 12}},
        {Page::Controls, false, 8, {164, 32, 148, 12}},
        {Page::Controls, false, 15, {164, 130, 148, 12}},
        {Page::Controls, false, 16, {84, 150, 72, 12}},
        {Page::Controls, false, 17, {164, 150, 72, 12}},
    };
    for (const auto& c : cases) {
        scene.page = c.page;
        // hasSave matters for the layout too: "Continuar" and "Nueva partida" replace "Jugar", and
        // that one extra entry lifts the first main menu rectangle from y 116 to 102.
        scene.hasSave = c.game;
        const SDL_FRect r = scene.itemRect(c.entry);
        // SDL_FRect is a plain C struct without operator==, so both rectangles are copied into
        // vectors, which GoogleTest can compare and print.
        EXPECT_EQ((std::vector<float>{r.x, r.y, r.w, r.h}),
                  (std::vector<float>{c.rect.x, c.rect.y, c.rect.w, c.rect.h}))
            << "page " << static_cast<int>(c.page) << " entry " << c.entry;
    }
}

TEST(TitleSceneOpen, ShowsTheWelcomePageOrTheMainMenuAndResets) {
    TitleDriver driver;
    TitleScene& scene = driver.scene;
    EXPECT_EQ(scene.page, Page::Welcome);
    EXPECT_FALSE(scene.fromGame);

    // Each piece of per-visit state gets a value that differs from its reset value, so a field
    // that open() forgets to clear fails its own check below.
    scene.cursor = 2;
    scene.message = "viejo";
    scene.capturing = true;
    scene.openTime = 5;
    scene.account = Account{3, "Aren"};
    scene.open(true);
    EXPECT_EQ(scene.page, Page::MainMenu);
    EXPECT_TRUE(scene.fromGame);
    EXPECT_EQ(scene.cursor, 0);
    EXPECT_EQ(scene.message, "");
    EXPECT_FALSE(scene.capturing);
    EXPECT_EQ(scene.openTime, 0);
    // hasSave was not set here: fromGame alone is enough to make the menu offer "Continuar".
    EXPECT_EQ(driver.selected(), "Continuar") << "coming from a game offers to continue it";
}

// The welcome page has four entries, so Up from 0 wraps to 3 ("Salir") and Down from 3 wraps back
// to 0.
TEST(TitleSceneNavigation, TheCursorWrapsAndOnlyFreshPressesMoveIt) {
    TitleDriver driver;
    driver.step({Action::Up});
    EXPECT_EQ(driver.selected(), "Salir");
    EXPECT_EQ(driver.sounds(), (Labels{"menu_mover"}));
    driver.step({Action::Down});
    EXPECT_EQ(driver.selected(), "Iniciar sesión");
    driver.step({Action::Down});
    EXPECT_EQ(driver.selected(), "Crear cuenta");

    // The Down before this played a sound that was not read, yet the list must be empty after the
    // hold: sounds() reports the latest step and not everything since the start.
    driver.hold({Action::Down});
    EXPECT_EQ(driver.selected(), "Crear cuenta") << "holding never repeats";
    EXPECT_TRUE(driver.sounds().empty());

    driver.step({Action::Up, Action::Down});
    EXPECT_EQ(driver.selected(), "Crear cuenta") << "both at once cancel out";
    EXPECT_TRUE(driver.sounds().empty());

    // The menu keys of the forms do not move the other pages.
    driver.step({Action::MenuDown});
    EXPECT_EQ(driver.selected(), "Crear cuenta");
}

TEST(TitleSceneNavigation, BackDoesNothingOnTheWelcomePageAndTheMainMenu) {
    TitleDriver driver;
    // A cursor away from 0 makes the check stronger: a Back that reopened the page would put it
    // back on the first entry.
    driver.scene.cursor = 2;
    EXPECT_EQ(driver.step({Action::Back}), TitleResult::None);
    EXPECT_EQ(driver.scene.page, Page::Welcome);
    EXPECT_EQ(driver.scene.cursor, 2);
    EXPECT_TRUE(driver.sounds().empty());

    TitleDriver menu = signedIn(false);
    EXPECT_EQ(menu.step({Action::Back}), TitleResult::None);
    EXPECT_EQ(menu.scene.page, Page::MainMenu);
}

// Leaving a page restores the cursor to the entry that led there, so a player does not lose the
// place. Settings appears twice because it can be opened from both home pages and must return to
// the right one.
TEST(TitleSceneNavigation, BackReturnsToTheEntryThatOpenedThePage) {
    const struct {
        bool account;
        const char* opener;
        Page page;
        Action back;
    } cases[] = {
        {false, "Iniciar sesión", Page::SignIn, Action::Back},
        {false, "Crear cuenta", Page::CreateAccount, Action::Back},
        {false, "Configuración", Page::Settings, Action::Back},
        {true, "Configuración", Page::Settings, Action::Back},
    };
    for (const auto& c : cases) {
        TitleDriver driver = c.account ? signedIn(false) : TitleDriver();
        // Read before choosing the entry, as the page that Back has to restore depends on whether
        // the case is signed in.
        const Page home = driver.scene.page;
        EXPECT_EQ(driver.choose(c.opener), TitleResult::None);
        // Fatal on purpose: if the page did not open, the Back checks after it would say nothing.
        ASSERT_EQ(driver.scene.page, c.page) << c.opener;
        EXPECT_EQ(driver.sounds(), (Labels{"menu_aceptar"})) << "a page change alone does not click twice";
        EXPECT_EQ(driver.step({c.back}), TitleResult::None);
        EXPECT_EQ(driver.scene.page, home) << c.opener;
        EXPECT_EQ(driver.selected(), c.opener);
        EXPECT_EQ(driver.sounds(), (Labels{"menu_volver"}));
    }

    // The "Volver" entries do the same as the key.
    TitleDriver driver;
    driver.choose("Crear cuenta");
    // The entry must also bring the cursor back to the opener, not just change the page; otherwise
    // "Iniciar sesión" at index 0 would be selected.
    driver.choose("Volver");
    EXPECT_EQ(driver.scene.page, Page::Welcome);
    EXPECT_EQ(driver.selected(), "Crear cuenta");
}

TEST(TitleSceneNavigation, FormsMoveOnlyWithTheMenuKeysSoLettersType) {
    TitleDriver driver;
    driver.choose("Iniciar sesión");
    ASSERT_EQ(driver.scene.page, Page::SignIn);
    // The letter arrives as text in the same step as the movement action. The form has to take the
    // text and ignore the action, or typing a name with w or s in it would jump between fields.
    driver.type("w", 0, {Action::Up});
    driver.type("s", 0, {Action::Down});
    EXPECT_EQ(driver.selected(), "Nombre");
    EXPECT_EQ(driver.scene.fields[0], "ws");
    EXPECT_TRUE(driver.sounds().empty());

    driver.step({Action::MenuUp});
    EXPECT_EQ(driver.selected(), "Volver");
    EXPECT_EQ(driver.sounds(), (Labels{"menu_mover"}));
    driver.step({Action::MenuDown});
    EXPECT_EQ(driver.selected(), "Nombre");

    // Space and J are Accept elsewhere; on a form only Enter activates.
    driver.scene.cursor = driver.indexOf("Volver");
    EXPECT_EQ(driver.step({Action::Accept}), TitleResult::None);
    EXPECT_EQ(driver.scene.page, Page::SignIn);
    driver.step({Action::MenuSelect});
    EXPECT_EQ(driver.scene.page, Page::Welcome);
}

TEST(TitleSceneMainMenu, ANewGameOverASavedOneAsksFirst) {
    TitleDriver driver = signedIn(false);
    // Here the game exists only as a save: open(false) clears fromGame but keeps hasSave, and that
    // is enough for "Continuar" and for the question before a new game.
    driver.scene.hasSave = true;
    driver.scene.open(false);
    EXPECT_EQ(driver.scene.labels()[0], "Continuar");

    EXPECT_EQ(driver.choose("Nueva partida"), TitleResult::None);
    EXPECT_EQ(driver.scene.page, Page::ConfirmNewGame);
    // The question opens on its second entry, the refusal, so pressing Accept once more by
    // accident does not start over.
    EXPECT_EQ(driver.selected(), "No, volver");

    // Refusing goes back onto "Nueva partida"; Back does the same.
    EXPECT_EQ(driver.step({Action::Accept}), TitleResult::None);
    EXPECT_EQ(driver.scene.page, Page::MainMenu);
    EXPECT_EQ(driver.selected(), "Nueva partida");
    driver.choose("Nueva partida");
    driver.step({Action::Back});
    EXPECT_EQ(driver.selected(), "Nueva partida");

    driver.choose("Nueva partida");
    // Confirming clears both hasSave and fromGame and puts the page back to the main menu, so the
    // next look at the title offers "Jugar" and no longer "Continuar".
    EXPECT_EQ(driver.choose("Sí, empezar de cero"), TitleResult::NewGame);
    EXPECT_EQ(driver.scene.page, Page::MainMenu);
    EXPECT_EQ(driver.scene.cursor, 0);
    EXPECT_FALSE(driver.scene.hasSave);
    EXPECT_FALSE(driver.scene.fromGame);
    EXPECT_EQ(driver.scene.labels()[0], "Jugar");
}

TEST(TitleSceneMainMenu, EntriesReturnTheirResults) {
    TitleDriver fresh = signedIn(false);
    // With neither a save nor a running game there is nothing to lose, so the result comes at once
    // without the confirmation page.
    EXPECT_EQ(fresh.choose("Jugar"), TitleResult::NewGame);
    EXPECT_EQ(fresh.scene.page, Page::MainMenu) << "App switches the scene; the page stays";

    // fromGame is set and hasSave is not, the reverse of the test above; the confirmation must
    // appear for this case as well.
    TitleDriver playing = signedIn(true);
    EXPECT_EQ(playing.choose("Continuar"), TitleResult::Continue);
    EXPECT_EQ(playing.sounds(), (Labels{"menu_aceptar"}));
    EXPECT_EQ(playing.choose("Nueva partida"), TitleResult::None) << "a game in progress asks first";
    EXPECT_EQ(playing.scene.page, Page::ConfirmNewGame);

    TitleDriver welcome;
    EXPECT_EQ(welcome.choose("Salir"), TitleResult::Quit);
    EXPECT_EQ(signedIn(false).choose("Salir"), TitleResult::Quit);
}

// Full screen toggles with either arrow or Accept. The size cycles through 2, 4 and 6 and wraps at
// both ends. A volume stops at 0 and 10 with the arrows, while Accept steps up and wraps from 10
// to 0, so one key or a click can reach every value.
TEST(TitleSceneSettings, EntriesChangeTheSettingsWithArrowsAndAccept) {
    using S = Settings;
    const struct {
        // The label as it reads after before() has run, since the entry is looked up by its
        // current text: with escala set to 6 it must be "Tamaño: 1920x1080".
        const char* entry;
        Action key;
        // Lambdas without captures convert to plain function pointers, which lets each row carry
        // its own setup and check.
        void (*before)(S&);
        void (*check)(const S&);
        const char* sound;
    } cases[] = {
        {"Pantalla completa: No", Action::Accept, [](S&) {},
         [](const S& s) { EXPECT_TRUE(s.pantalla_completa); }, "menu_aceptar"},
        {"Pantalla completa: No", Action::Left, [](S&) {},
         [](const S& s) { EXPECT_TRUE(s.pantalla_completa); }, "menu_aceptar"},
        {"Pantalla completa: Sí", Action::Right, [](S& s) { s.pantalla_completa = true; },
         [](const S& s) { EXPECT_FALSE(s.pantalla_completa); }, "menu_aceptar"},
        {"Tamaño: 1920x1080", Action::Right, [](S& s) { s.escala = 6; },
         [](const S& s) { EXPECT_EQ(s.escala, 2); }, "menu_aceptar"},
        {"Tamaño: 640x360", Action::Left, [](S& s) { s.escala = 2; },
         [](const S& s) { EXPECT_EQ(s.escala, 6); }, "menu_aceptar"},
        {"Tamaño: 1280x720", Action::Left, [](S&) {}, [](const S& s) { EXPECT_EQ(s.escala, 2); },
         "menu_aceptar"},
        {"Tamaño: 1280x720", Action::Accept, [](S&) {}, [](const S& s) { EXPECT_EQ(s.escala, 6); },
         "menu_aceptar"},
        {"Volumen general", Action::Right, [](S& s) { s.volumen_general = 10; },
         [](const S& s) { EXPECT_EQ(s.volumen_general, 10); }, "menu_mover"},
        {"Volumen general", Action::Accept, [](S& s) { s.volumen_general = 10; },
         [](const S& s) { EXPECT_EQ(s.volumen_general, 0); }, "menu_mover"},
        {"Música", Action::Left, [](S& s) { s.volumen_musica = 0; },
         [](const S& s) { EXPECT_EQ(s.volumen_musica, 0); }, "menu_mover"},
        {"Música", Action::Right, [](S&) {},
         [](const S& s) {
             EXPECT_EQ(s.volumen_musica, 7);
             // The volumes start at 8 general, 6 music and 8 effects, so one step right on music
             // gives 7 and must leave the two eights untouched.
             EXPECT_EQ(s.volumen_general, 8) << "only the entry's own volume moves";
             EXPECT_EQ(s.volumen_efectos, 8);
         },
         "menu_mover"},
        {"Efectos", Action::Left, [](S&) {}, [](const S& s) { EXPECT_EQ(s.volumen_efectos, 7); },
         "menu_mover"},
        // A hand-edited value out of range is brought back into it.
        {"Efectos", Action::Accept, [](S& s) { s.volumen_efectos = -4; },
         [](const S& s) { EXPECT_EQ(s.volumen_efectos, 1); }, "menu_mover"},
        {"Restablecer", Action::Accept, [](S& s) { s.teclas.rebind(Action::Jump, SDL_SCANCODE_Q); },
         [](const S& s) { EXPECT_EQ(s.teclas, KeyBindings::defaults()); }, "menu_aceptar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " key " + std::to_string(index(c.key)));
        TitleDriver driver;
        driver.choose("Configuración");
        // Runs after the page is open and before the entry is looked up, so both the label and the
        // step see the changed settings.
        c.before(driver.scene.settings);
        // "Restablecer" is on the controls page, one level below the settings, so that row needs
        // another page change.
        if (std::string(c.entry) == "Restablecer") driver.choose("Controles");
        driver.scene.cursor = driver.indexOf(c.entry);
        // SettingsChanged is returned even when the value stays put, as with a volume already at
        // 10 and Right; callers cannot take it as proof of a difference.
        EXPECT_EQ(driver.step({c.key}), TitleResult::SettingsChanged);
        c.check(driver.scene.settings);
        // Volumes answer with the movement sound, the other entries with the accept sound.
        EXPECT_EQ(driver.sounds(), (Labels{c.sound}));
    }
}

TEST(TitleSceneSettings, ArrowsOnOtherEntriesChangeNothing) {
    TitleDriver driver;
    driver.choose("Configuración");
    // A full copy, so the comparison at the end covers all the settings and not just those shown
    // on this page.
    const Settings before = driver.scene.settings;
    for (const char* entry : {"Controles", "Volver"}) {
        driver.scene.cursor = driver.indexOf(entry);
        EXPECT_EQ(driver.step({Action::Left}), TitleResult::None);
        EXPECT_EQ(driver.step({Action::Right}), TitleResult::None);
        EXPECT_EQ(driver.scene.page, Page::Settings);
    }
    EXPECT_EQ(driver.scene.settings, before);
}

// Covers values below, between and above the valid 2, 4 and 6. The two integer limits matter
// because adding a step to them before bringing them into range would overflow, which is undefined
// for signed integers.
TEST(TitleSceneSettings, TheWindowSizeAlwaysLandsOnAValidScale) {
    TitleScene scene;
    scene.page = Page::Settings;
    for (int scale : {INT32_MIN, -7, 0, 1, 3, 5, 7, 100, INT32_MAX}) {
        for (int step : {-1, 0, 1}) {
            scene.settings.escala = scale;
            // Calls activate() directly, which tries each step without building input for it.
            EXPECT_EQ(scene.activate(TitleScene::ItemAction::WindowSize, step), TitleResult::SettingsChanged);
            const int got = scene.settings.escala;
            EXPECT_TRUE(got == 2 || got == 4 || got == 6) << scale << " step " << step << " gave " << got;
        }
    }
}

// The columns hold eight entries each, so the partner of an entry is 8 away: 2 and 10, 7 and 15.
// The bottom pair 16 and 17 swap with each other. With two columns, Left and Right both land on
// the other one, so each case runs with both keys.
TEST(TitleSceneControls, LeftAndRightSwitchColumns) {
    const struct {
        int from;
        int to;
    } cases[] = {{2, 10}, {10, 2}, {0, 8}, {15, 7}, {16, 17}, {17, 16}};
    for (const auto& c : cases) {
        for (Action key : {Action::Left, Action::Right}) {
            TitleDriver driver;
            driver.scene.goTo(Page::Controls, c.from);
            EXPECT_EQ(driver.step({key}), TitleResult::None);
            EXPECT_EQ(driver.scene.cursor, c.to) << c.from;
            EXPECT_EQ(driver.sounds(), (Labels{"menu_mover"}));
        }
    }
}

// The controls page goes back one level, to the settings and not to the welcome page, whether by
// key or by entry.
TEST(TitleSceneControls, BackReturnsToTheControlsEntryOfTheSettings) {
    for (bool byEntry : {false, true}) {
        TitleDriver driver;
        driver.choose("Configuración");
        driver.choose("Controles");
        ASSERT_EQ(driver.scene.page, Page::Controls);
        if (byEntry)
            driver.choose("Volver");
        else
            driver.step({Action::Back});
        EXPECT_EQ(driver.scene.page, Page::Settings);
        EXPECT_EQ(driver.selected(), "Controles");
        EXPECT_EQ(driver.sounds(), (Labels{"menu_volver"}));
    }
}

// On the controls page with "Arriba" waiting for a key.
TitleDriver capturingUp() {
    TitleDriver driver;
    driver.scene.goTo(Page::Controls, 0);
    driver.choose("Arriba");
    // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(driver.scene.capturing);
    EXPECT_EQ(driver.sounds(), (Labels{"menu_aceptar"}));
    return driver;
}

TEST(TitleSceneKeyCapture, ALetterBindsTheSelectedAction) {
    TitleDriver driver = capturingUp();
    // An empty step must not end the capture; it lasts over as many steps as the player needs.
    EXPECT_EQ(driver.step(), TitleResult::None) << "waits for a key";
    EXPECT_TRUE(driver.scene.capturing);
    EXPECT_EQ(driver.key(SDL_SCANCODE_K), TitleResult::SettingsChanged);
    EXPECT_FALSE(driver.scene.capturing);
    // The new key replaces the action's whole list of keys; it is not added to the old ones.
    EXPECT_EQ(driver.scene.settings.teclas.of(Action::Up), (KeyList{SDL_SCANCODE_K}));
    EXPECT_EQ(driver.sounds(), (Labels{"menu_aceptar"}));
    EXPECT_EQ(driver.scene.cursor, 2);

    // Taking another action's key swaps them, as the bindings do.
    driver.choose("Arriba");
    // The expected result comes from running rebind() on a copy, so this checks that the scene
    // passes the key on to the bindings and leaves the swap rule to them.
    KeyBindings expected = driver.scene.settings.teclas;
    expected.rebind(Action::Up, SDL_SCANCODE_SPACE);
    EXPECT_EQ(driver.key(SDL_SCANCODE_SPACE), TitleResult::SettingsChanged);
    EXPECT_EQ(driver.scene.settings.teclas, expected);
}

TEST(TitleSceneKeyCapture, EscapeAndTheGamepadBackCancelWithoutAChange) {
    for (bool gamepad : {false, true}) {
        TitleDriver driver = capturingUp();
        const KeyBindings before = driver.scene.settings.teclas;
        // The two paths differ in input: the gamepad gives only the Back action, while Escape
        // arrives as a raw key and as Back in the same step. The capture has to use up both, or
        // the cancel would also close the page.
        const TitleResult result =
            gamepad ? driver.step({Action::Back}) : driver.key(SDL_SCANCODE_ESCAPE, {Action::Back});
        EXPECT_EQ(result, TitleResult::None);
        EXPECT_FALSE(driver.scene.capturing);
        EXPECT_EQ(driver.scene.page, Page::Controls) << "the same Back does not also leave the page";
        EXPECT_EQ(driver.scene.settings.teclas, before);
        EXPECT_EQ(driver.sounds(), (Labels{"menu_volver"}));
    }
}

TEST(TitleSceneKeyCapture, F11IsNeitherBoundNorAnEnd) {
    TitleDriver driver = capturingUp();
    const KeyBindings before = driver.scene.settings.teclas;
    // F11 is passed over without a sound, unlike the refused keys in the next test, which play
    // "puerta_sellada".
    EXPECT_EQ(driver.key(SDL_SCANCODE_F11), TitleResult::None);
    EXPECT_TRUE(driver.scene.capturing);
    EXPECT_EQ(driver.scene.settings.teclas, before);
    EXPECT_TRUE(driver.sounds().empty());

    // Menu keys held while capturing do not move the cursor.
    driver.step({Action::Down, Action::Right});
    EXPECT_EQ(driver.scene.cursor, 2);
    EXPECT_TRUE(driver.scene.capturing);
}

TEST(TitleSceneKeyCapture, KeysTheSettingsFileCannotKeepAreRefused) {
    // Comma and "#" break the file's list syntax; a key without an SDL name
    // could never be read back.
    const SDL_Scancode refused[] = {SDL_SCANCODE_COMMA, SDL_SCANCODE_KP_COMMA, SDL_SCANCODE_NONUSHASH,
                                    SDL_SCANCODE_KP_HASH, static_cast<SDL_Scancode>(SDL_SCANCODE_COUNT - 1)};
    for (SDL_Scancode key : refused) {
        SCOPED_TRACE(static_cast<int>(key));
        // Checks the premise first: the scene is expected to refuse exactly because keyStorable()
        // says no, so a change of that rule fails here with a clear cause.
        ASSERT_FALSE(keyStorable(key));
        TitleDriver driver = capturingUp();
        const KeyBindings before = driver.scene.settings.teclas;
        EXPECT_EQ(driver.key(key), TitleResult::None);
        EXPECT_TRUE(driver.scene.capturing) << "still waiting for a key it can keep";
        EXPECT_EQ(driver.scene.settings.teclas, before);
        EXPECT_EQ(driver.sounds(), (Labels{"puerta_sellada"}));

        // The same capture then accepts a good key, which shows that a refusal leaves it fully
        // working and not merely flagged as active.
        EXPECT_EQ(driver.key(SDL_SCANCODE_PERIOD), TitleResult::SettingsChanged);
        EXPECT_EQ(driver.scene.settings.teclas.of(Action::Up), (KeyList{SDL_SCANCODE_PERIOD}));
    }
}

TEST(TitleSceneKeyCapture, PageChangesEndTheCapture) {
    TitleDriver driver = capturingUp();
    driver.scene.goTo(Page::Settings, 0);
    EXPECT_FALSE(driver.scene.capturing);

    TitleDriver reopened = capturingUp();
    // No account is set, so this reopens the welcome page. The K that follows must not reach
    // "Arriba", and the bindings must still equal the defaults.
    reopened.scene.open(false);
    EXPECT_FALSE(reopened.scene.capturing);
    EXPECT_EQ(reopened.key(SDL_SCANCODE_K), TitleResult::None);
    EXPECT_EQ(reopened.scene.settings.teclas, KeyBindings::defaults());
}

TEST(TitleSceneMouse, HoverSelectsOnceAndAClickActivatesTheEntryUnderIt) {
    TitleDriver driver;
    // Entry 3 of the welcome page, at (104, 158), so the two hovers fall on (107, 161) and (113,
    // 163), both inside the same rectangle.
    const SDL_FRect salir = driver.scene.itemRect(3);
    driver.hover(salir.x + 3, salir.y + 3);
    EXPECT_EQ(driver.selected(), "Salir");
    EXPECT_EQ(driver.sounds(), (Labels{"menu_mover"}));
    driver.hover(salir.x + 9, salir.y + 5);
    EXPECT_TRUE(driver.sounds().empty()) << "moving within the entry is silent";

    // A click acts on the entry under the pointer, not the selected one.
    EXPECT_EQ(driver.clickEntry(1), TitleResult::None);
    EXPECT_EQ(driver.scene.page, Page::CreateAccount);
    EXPECT_EQ(driver.sounds(), (Labels{"menu_aceptar"}));

    // Without motion the pointer resting on an entry does not select it.
    TitleDriver still;
    still.input.mouseX = salir.x + 3;
    still.input.mouseY = salir.y + 3;
    still.step();
    EXPECT_EQ(still.selected(), "Iniciar sesión");
}

// The hit area is half open: x from 104 up to but not including 216, y from 158 up to but not
// including 170. The 0.01 offsets test just inside and just outside each edge.
TEST(TitleSceneMouse, TheLeftAndTopEdgesAreInsideTheRightAndBottomOutside) {
    TitleScene scene;
    const SDL_FRect r = scene.itemRect(3); // "Salir" at (104, 158, 112, 12)
    const struct {
        float x, y;
        bool hit;
    } cases[] = {
        {r.x, r.y, true},
        {r.x + r.w - 0.01f, r.y + r.h - 0.01f, true},
        {r.x + r.w, r.y + 5, false},
        {r.x + 5, r.y + r.h, false},
        {r.x - 0.01f, r.y + 5, false},
        {r.x + 5, r.y - 0.01f, false},
    };
    for (const auto& c : cases) {
        // A new driver per case starts on the welcome page again. There "Salir" is the entry that
        // returns Quit, so the result alone tells whether the click hit.
        TitleDriver driver;
        EXPECT_EQ(driver.click(c.x, c.y), c.hit ? TitleResult::Quit : TitleResult::None) << c.x << "," << c.y;
    }
}

TEST(TitleSceneMouse, AClickOnAVolumeChangesThatVolume) {
    TitleDriver driver;
    driver.choose("Configuración");
    driver.scene.cursor = driver.indexOf("Volumen general");
    // A click acts like Accept, one step up: music goes from 6 to 7. General stays at 8 although
    // it was selected, and the selection moves to the clicked entry.
    EXPECT_EQ(driver.clickEntry(driver.indexOf("Música")), TitleResult::SettingsChanged);
    EXPECT_EQ(driver.scene.settings.volumen_musica, 7);
    EXPECT_EQ(driver.scene.settings.volumen_general, 8);
    EXPECT_EQ(driver.selected(), "Música");
}

TEST(TitleSceneSound, WithoutASinkEverythingWorksSilently) {
    TitleDriver driver;
    // Only the scene's pointer is cleared. The driver's own sink still exists, so its empty list
    // at the end shows that nothing was sent to it.
    driver.scene.sink = nullptr;
    driver.step({Action::Down});
    driver.choose("Configuración");
    driver.choose("Volumen general");
    driver.step({Action::Back});
    EXPECT_EQ(driver.scene.page, Page::Welcome);
    // The general volume went from 8 to 9, so the entries kept their effect and not just the page
    // changes.
    EXPECT_EQ(driver.scene.settings.volumen_general, 9);
    EXPECT_TRUE(driver.sink.played.empty());
}

} // namespace
} // namespace velmor
