// The screens around play: the prologue and the cutscene player, the title's
// account pages, main menu, settings and controls, and the key bindings.
#include "app/CutsceneScene.h"
#include "app/TitleScene.h"
#include "content/Cutscene.h"
#include "foundation/KeyBindings.h"
#include "persistence/AccountStore.h"
#include "selftest/SelfTest.h"
#include "selftest/SelfTestWorld.h"

#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Labels = std::vector<std::string>;

const Keys kNone{};

// The self test's hash cost: 8 KiB, one pass.
constexpr AccountStore::HashCost kTestHashCost{8, 1};

// Pages and results are kept as plain ints so they can be compared directly with what pageOf and
// titleStep return.
constexpr int kSignInPage = static_cast<int>(TitleScene::Page::SignIn);
constexpr int kCreatePage = static_cast<int>(TitleScene::Page::CreateAccount);
constexpr int kSettingsPage = static_cast<int>(TitleScene::Page::Settings);
constexpr int kControlsPage = static_cast<int>(TitleScene::Page::Controls);

// A title frame that settles nothing returns 0, which continueFirstNewGameAsks relies on, so these
// results must be told apart from zero.
constexpr int kNewGame = static_cast<int>(TitleResult::NewGame);
constexpr int kContinue = static_cast<int>(TitleResult::Continue);
constexpr int kSettingsChanged = static_cast<int>(TitleResult::SettingsChanged);
constexpr int kSignedOut = static_cast<int>(TitleResult::SignedOut);
constexpr int kQuit = static_cast<int>(TitleResult::Quit);

// Used both as the key in the content's cutscenes and as the name given to the scene's start.
constexpr const char* kPrologue = "prologo";

Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

int pageOf(const TitleScene& scene) {
    return static_cast<int>(scene.page);
}

// One title frame holding the action (or nothing).
int press(TitleScene& scene, Input& input, Action action) {
    // The action counts as held for this one frame. Pressing the same action again needs an idle
    // frame in between, or it looks like a key that is still down; a different action can follow
    // at once.
    return titleStep(scene, input, keys({action}));
}
int idle(TitleScene& scene, Input& input) {
    return titleStep(scene, input, kNone);
}

// An empty frame, then a frame holding the action; the second frame's result.
int tapAfterIdle(TitleScene& scene, Input& input, Action action) {
    // Releases whatever the previous frame held, so the press that follows is a new one even if it
    // repeats the same action.
    idle(scene, input);
    return press(scene, input, action);
}

// Down, empty, Down, empty, Accept: the settings entry of the welcome page.
void openSettings(TitleScene& scene, Input& input) {
    // Assumes the cursor is on the first of the welcome entries: two steps down go from 0 to 2,
    // Configuración. It returns with Accept still held, so the next Accept needs an empty frame
    // first.
    press(scene, input, Action::Down);
    idle(scene, input);
    press(scene, input, Action::Down);
    idle(scene, input);
    press(scene, input, Action::Accept);
}

// ------------------------------------------------------------ cutscenes

// The cutscene scene playing the real prologue; started is false when it
// cannot (a cutscene that never starts counts as finished at once).
struct PrologueScene {
    CutsceneScene scene;
    Input input;
    bool started = false;

    explicit PrologueScene(const GameContent& content) {
        // Set before start, which receives only a name and needs the content to look it up.
        scene.content = &content;
        started = scene.start(kPrologue);
    }
    // Advances the cutscene by one fixed step with the given keys held, so the cases measure time
    // in frames and not by the clock.
    void frame(Keys held) {
        input.simulate(toArray(held));
        scene.update(kFrame, input);
    }
    void idle(int frames) {
        for (int i = 0; i < frames; ++i) frame(kNone);
    }
};

// Returns a pointer into the content's own map, or null if there is no such cutscene; it is good
// only while that content lives.
const Cutscene* prologueOf(const GameContent& content) {
    const auto found = content.cutscenes.find(kPrologue);
    return found == content.cutscenes.end() ? nullptr : &found->second;
}

// Checks the real content, so adding or removing a panel in the prologue means changing the 7 and
// the 6 here.
Result prologuePanels(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const Cutscene* prologue = prologueOf(d.realContent);
    if (!prologue) return check(false, "no hay prólogo");
    int withText = 0;
    for (const CutscenePanel& panel : prologue->panels) withText += panel.texto.empty() ? 0 : 1;
    const int panels = static_cast<int>(prologue->panels.size());
    // The count is tested first because calling back() on an empty list is undefined.
    const bool logoLast = panels > 0 && prologue->panels.back().imagen == "logo";
    return check(panels == 7 && withText == 6 && logoLast, num(panels) + " viñetas, " + num(withText) + " con texto");
}

// Walks one panel through its two uses of Accept: the first completes the text and stays on panel
// 0, the second moves on to panel 1.
Result acceptCompletesThenAdvances(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    PrologueScene p(d.realContent);
    if (!p.started) return check(false, "no hay prólogo");
    // A reference, not a copy, so every check below sees the scene as the latest frame left it.
    const CutsceneScene& scene = p.scene;
    // Forty frames are about two thirds of a second: long enough for some letters to appear and
    // short enough that the text is not complete. A faster typing speed or a much shorter first
    // text would break this.
    p.idle(40);
    const bool typing = scene.visibleChars() > 0 && scene.visibleChars() < scene.textLength();
    p.frame(keys({Action::Accept}));
    const bool completed = scene.visibleChars() == scene.textLength() && scene.panelIndex == 0;
    // Releases Accept, so the next one counts as a second press and not as the first still held.
    p.idle(1);
    p.frame(keys({Action::Accept}));
    // The change of panel may take a moment, so the case allows about half a second, counting the
    // press. The index must then be exactly 1, which also rules out skipping two panels.
    p.idle(29);
    // The tests below run from the last step to the first and overwrite the message, so it ends up
    // naming the earliest step that failed.
    std::string message = "no pasó a la siguiente viñeta";
    if (!completed) message = "aceptar no completó el texto";
    if (!typing) message = "el texto no se escribía letra a letra";
    return check(typing && completed && scene.panelIndex == 1, message);
}

Result escapeSkipsAndItEndsAlone(const RunnerData& d) {
    Result missing;
    if (realContentMissing(d, missing)) return missing;
    const Cutscene* prologue = prologueOf(d.realContent);
    PrologueScene p(d.realContent);
    if (!prologue || !p.started) return check(false, "no hay prólogo");
    p.idle(1);
    p.frame(keys({Action::Back}));
    // Kept now, because the same scene is started again below and its finished flag then belongs
    // to the second run.
    const bool skipped = p.scene.finished;

    p.scene.start(kPrologue);
    // The time allowed is every panel's duration plus 0.9 s each, and 5 s over. For seven panels
    // that makes 7 × 0.9 + 5 = 11.3 s on top of the durations.
    double allowed = 5.0;
    for (const CutscenePanel& panel : prologue->panels) allowed += static_cast<double>(panel.duracion) + 0.9;
    const double budgetFrames = allowed / kFrame;
    // Compared as a double before the cast, so a huge duration in the content cannot overflow the
    // int; kMaxCaseFrames is the ceiling.
    const int budget = budgetFrames < kMaxCaseFrames ? static_cast<int>(budgetFrames) : kMaxCaseFrames;
    for (int frame = 0; frame < budget && !p.scene.finished; ++frame) p.idle(1);
    return check(skipped && p.scene.finished, skipped ? "no terminó sola" : "Esc no la saltó");
}

// One text lacks its duration and the other has an unknown key. Both must be refused, and the
// second must also report where it went wrong.
Result badCutsceneNamesTheLine(const RunnerData&) {
    const std::vector<std::string> noDuration = {"vineta", "imagen algo", "texto Hola", "end"};
    // The unknown key is the fourth entry and the error must say "prueba.cut:4", so lines are
    // counted from 1.
    const std::vector<std::string> badKey = {"vineta", "imagen algo", "duracion 2", "colores 3", "end"};
    Cutscene cutscene;
    std::vector<std::string> firstErrors;
    std::vector<std::string> secondErrors;
    const bool first = parseCutscene(noDuration, "prueba.cut", cutscene, firstErrors);
    const bool second = parseCutscene(badKey, "prueba.cut", cutscene, secondErrors);
    if (secondErrors.empty()) return check(false, "no dio error");
    const std::string& line = secondErrors.front();
    return check(line.find("prueba.cut:4") != std::string::npos && !first && !second, line);
}

// ------------------------------------------------------------ title

Result welcomeButtonsAndClick(const RunnerData&) {
    TitleScene scene;
    Input input;
    // The argument says whether there is a saved game: with true, a signed-in menu gains Continuar
    // as its first entry.
    scene.open(false);
    idle(scene, input);
    if (scene.labels() != Labels{"Iniciar sesión", "Crear cuenta", "Configuración", "Salir"}) {
        return check(false, "botones distintos");
    }
    // The point must fall on the fourth button, Salir, so moving the title's layout means changing
    // these coordinates. The click has to move the cursor there as well as give the result.
    input.simulateClick(160, 165);
    const int result = idle(scene, input);
    return check(result == kQuit && scene.cursor == 3, "el clic no llegó a Salir");
}

// Drives the form with keys and typed text alone, through a short password, a mismatched
// repetition and finally a valid pair. Outcomes are stored along the way and reported at the end
// in the order of the steps.
Result createAccountByTyping(const RunnerData&) {
    AccountStore store(kTestHashCost);
    std::string error;
    if (!store.open(":memory:", error)) return check(false, error);
    TitleScene scene;
    // The scene works on this store through a pointer. The store is declared first, so it is
    // destroyed after the scene.
    scene.accounts = &store;
    Input input;
    scene.open(false);

    press(scene, input, Action::Down);
    idle(scene, input);
    press(scene, input, Action::Accept);
    const int page = pageOf(scene);
    const bool formOpened = (page == kSignInPage || page == kCreatePage) && scene.labels().size() == 5;

    // The three texts go to name, password and repetition in turn, and the form is judged after
    // the third.
    titleType(scene, input, "Aren js");
    titleType(scene, input, "qjw");
    titleType(scene, input, "qjw");
    // A refused password puts the cursor back on entry 1, which is why the next two texts are
    // again password and repetition, with the name left as typed.
    const bool shortRefused = scene.message == AccountStore::describe(AccountStore::Result::BadPassword) &&
                              !scene.account && scene.cursor == 1;
    // Copied here because later attempts replace scene.message before the failure is reported.
    const std::string shortMessage = scene.message;

    titleType(scene, input, "tuvelo 1");
    titleType(scene, input, "tuvelo 2");
    // A mismatch returns to the repetition, entry 2, so a single text is enough to finish the form
    // afterwards.
    const bool mismatch = scene.message == "Las contraseñas no coinciden" && scene.cursor == 2;

    titleType(scene, input, "tuvelo 1");
    const int after = pageOf(scene);
    // Signing in must leave the form for the main menu. With no saved game it has four entries and
    // starts with Jugar instead of Continuar.
    const bool signedIn = scene.account && scene.account->name == "Aren js" && after != kSignInPage &&
                          after != kCreatePage &&
                          scene.labels() == Labels{"Jugar", "Configuración", "Cambiar de cuenta", "Salir"};
    const bool remembered = scene.account && scene.settings.sesion == scene.account->id;

    if (!formOpened) return check(false, "no abrió el formulario");
    if (!shortRefused) return check(false, "aceptó una contraseña corta: " + shortMessage);
    if (!mismatch) return check(false, "no avisó de que no coinciden");
    if (!signedIn) return check(false, "no abrió la sesión: " + scene.message);
    return check(remembered, "no recordó la sesión");
}

Result signInWithBackspace(const RunnerData&) {
    AccountStore store(kTestHashCost);
    std::string error;
    Account created;
    if (!store.open(":memory:", error) ||
        store.createAccount("Aren", "gris molino", created) != AccountStore::Result::Ok) {
        return check(false, "no se pudo preparar la cuenta");
    }
    TitleScene scene;
    scene.accounts = &store;
    Input input;
    scene.open(false);

    press(scene, input, Action::Accept);
    // Typed in lower case on purpose: the account must still be found, and its name must come back
    // as "Aren", the way it was created.
    titleType(scene, input, "aren");
    titleType(scene, input, "gris nubes");
    const bool wrongRefused = !scene.account && scene.message == "Nombre o contraseña incorrectos";

    idle(scene, input);
    // Types two letters too many, 13 characters where the password has 11, and the next typed
    // frame sends two erasures and no text, which leaves "gris molino". The 2 in this first call
    // must not shorten the new text, or the second would cut into the word.
    input.simulateTyping("gris molinoXX", 2);
    idle(scene, input);
    input.simulateTyping("", 2);
    idle(scene, input);
    press(scene, input, Action::MenuSelect);
    const bool rightAccepted = scene.account && scene.account->name == "Aren" && scene.account->id == created.id;
    return check(wrongRefused && rightAccepted,
                 wrongRefused ? "no entró con la contraseña buena" : "entró con la contraseña mala");
}

Result continueFirstNewGameAsks(const RunnerData&) {
    TitleScene scene;
    Input input;
    // Signs in with a made-up account and no store attached, since this case is only about the
    // menu.
    scene.signIn(Account{1, "Aren"});
    scene.open(true);
    idle(scene, input);
    const Labels first = scene.labels();
    if (first.empty() || first.front() != "Continuar" || first.size() != 5) {
        return check(false, "primero: " + (first.empty() ? std::string() : first.front()));
    }
    const int continued = press(scene, input, Action::Accept);
    press(scene, input, Action::Down);
    idle(scene, input);
    // With a save present, Nueva partida must return 0 and show its question instead of starting
    // at once.
    const int asked = press(scene, input, Action::Accept);
    // The question opens on its second entry, the one that goes back, so a hurried Accept does not
    // wipe the saved game.
    const bool question = scene.labels().size() == 2 && scene.cursor == 1;
    // Takes that default answer: the five menu entries must return with the cursor still on Nueva
    // partida, entry 1.
    tapAfterIdle(scene, input, Action::Accept);
    const bool menuBack = scene.labels().size() == 5 && scene.cursor == 1;
    tapAfterIdle(scene, input, Action::Accept);
    // Asked a second time, the cursor is again on entry 1. Up moves it to 0, the entry that
    // confirms, and the next Accept must give NewGame.
    press(scene, input, Action::Up);
    const int started = tapAfterIdle(scene, input, Action::Accept);
    return check(continued == kContinue && asked == 0 && question && started == kNewGame && menuBack,
                 question ? "no empezó de cero" : "no preguntó");
}

Result switchAccountForgetsSession(const RunnerData&) {
    TitleScene scene;
    Input input;
    scene.signIn(Account{1, "Aren"});
    // Given a value other than 0 beforehand, so finding 0 at the end proves that the session was
    // cleared.
    scene.settings.sesion = 1;
    scene.open(false);
    // Without a save the menu has four entries. Up from 0 wraps to 3, Salir, and Up again reaches
    // 2, Cambiar de cuenta.
    press(scene, input, Action::Up);
    idle(scene, input);
    press(scene, input, Action::Up);
    const int result = tapAfterIdle(scene, input, Action::Accept);
    const Labels labels = scene.labels();
    const bool welcome = !labels.empty() && labels.front() == "Iniciar sesión";
    return check(result == kSignedOut && !scene.account && welcome && scene.settings.sesion == 0,
                 scene.account ? "sigue la sesión abierta" : "sigue recordando la sesión");
}

// The default title on its settings page, with factory settings.
struct SettingsTitle {
    TitleScene scene;
    Input input;

    SettingsTitle() {
        scene.open(false);
        // Replaced before the settings page opens, so each case counts its changes from known
        // values.
        scene.settings = Settings{};
        openSettings(scene, input);
    }
    int tap(Action action) { return tapAfterIdle(scene, input, action); }
};

Result fullscreenAndSizeStayInBounds(const RunnerData&) {
    SettingsTitle t;
    const bool opened = pageOf(t.scene) == kSettingsPage;
    const bool toggled = t.tap(Action::Accept) == kSettingsChanged;
    press(t.scene, t.input, Action::Down);
    bool everyRightApplied = true;
    // The tap stands to the left of &&, so all ten happen even after one has failed. Each must
    // report a change, whatever the size does at its largest.
    for (int i = 0; i < 10; ++i) everyRightApplied = t.tap(Action::Right) == kSettingsChanged && everyRightApplied;
    const int scale = t.scene.settings.escala;
    // The numbers the case promises, not the settings' limits: a case that
    // followed those would move with them.
    const bool scaleOk = scale >= 2 && scale <= 6 && scale % 2 == 0;
    t.tap(Action::Back);
    // Back must land on the welcome page with the cursor on entry 2, Configuración, where the page
    // was opened from.
    const bool returned = pageOf(t.scene) != kSettingsPage && t.scene.cursor == 2;
    return check(opened && toggled && everyRightApplied && scaleOk && returned && t.scene.settings.pantalla_completa,
                 "tamaño final x" + num(scale) + (pageOf(t.scene) == kSettingsPage ? ", no volvió" : ""));
}

Result volumesStayInBounds(const RunnerData&) {
    SettingsTitle t;
    // Three steps down pass fullscreen, size and general volume, and stop at the music volume.
    for (int i = 0; i < 3; ++i) t.tap(Action::Down);
    int applied = 0;
    // Fourteen presses are more than the ten steps from 0 to 10, so the end is reached from any
    // starting value. All 14 must ask for the settings to be applied, including those pressed at
    // the limit.
    for (int i = 0; i < 14; ++i) applied += t.tap(Action::Right) == kSettingsChanged ? 1 : 0;
    const int high = t.scene.settings.volumen_musica;
    for (int i = 0; i < 14; ++i) t.tap(Action::Left);
    const int low = t.scene.settings.volumen_musica;
    const Settings defaults;
    // Shows that Left and Right touched only the chosen volume; the other two must still have
    // their default values.
    const bool othersKept = t.scene.settings.volumen_general == defaults.volumen_general &&
                            t.scene.settings.volumen_efectos == defaults.volumen_efectos;
    return check(pageOf(t.scene) == kSettingsPage && applied == 14 && high == 10 && low == 0 && othersKept,
                 "música " + num(high) + " → " + num(low) + (othersKept ? "" : "; cambió otro volumen"));
}

// Changes a key, cancels a second change and restores the defaults in one visit to the page. The
// steps build on each other, so each failure returns at once.
Result rebindCancelAndReset(const RunnerData&) {
    SettingsTitle t;
    TitleScene& scene = t.scene;
    Input& input = t.input;
    // Fullscreen, size and three volumes take entries 0 to 4, so five steps down reach Controles.
    for (int i = 0; i < 5; ++i) t.tap(Action::Down);
    t.tap(Action::Accept);
    if (pageOf(scene) != kControlsPage || scene.labels().size() != 18) return check(false, "no abrió Controles");

    for (int i = 0; i < 4; ++i) {
        press(scene, input, Action::Down);
        idle(scene, input);
    }
    // Right and then Left must cancel out and leave the cursor on entry 4, which is the jump key.
    press(scene, input, Action::Right);
    idle(scene, input);
    press(scene, input, Action::Left);
    idle(scene, input);
    if (scene.cursor != 4) return check(false, "elegido " + num(scene.cursor));

    press(scene, input, Action::Accept);
    if (!scene.capturing) return check(false, "no esperó la tecla");
    idle(scene, input);

    const KeyBindings defaults = KeyBindings::defaults();
    KeyBindings& bindings = scene.settings.teclas;
    // Tested before front(), which is undefined on an empty list.
    if (bindings.of(Action::Sword).empty()) return check(false, "no se intercambiaron");
    // Copied by value, since the exchange is about to change the list it comes from.
    const SDL_Scancode swordKey = bindings.of(Action::Sword).front();
    input.pendingKey = swordKey;
    const int captured = idle(scene, input);
    // The chosen key belonged to Sword, so the two actions trade: Jump gets that one key and Sword
    // gets the whole list Jump had by default. No key is left on two actions.
    if (captured != kSettingsChanged || scene.capturing || bindings.of(Action::Jump) != KeyList{swordKey} ||
        bindings.of(Action::Sword) != defaults.of(Action::Jump)) {
        return check(false, "no se intercambiaron");
    }

    press(scene, input, Action::Accept);
    idle(scene, input);
    // Escape arrives both as the captured key and as Back in the same frame. It must end the wait
    // only, leaving the page open and Jump with its earlier key.
    input.pendingKey = SDL_SCANCODE_ESCAPE;
    press(scene, input, Action::Back);
    if (scene.capturing || pageOf(scene) != kControlsPage || bindings.of(Action::Jump) != KeyList{swordKey}) {
        return check(false, "Esc no canceló");
    }

    // Changes one more action, so the reset has to restore something besides the pair exchanged
    // above.
    bindings.rebind(Action::Gust, static_cast<SDL_Scancode>(16));
    constexpr int kResetEntry = 16;
    // Walks down until the cursor is on the reset entry. The limit of 20 ends the loop if it never
    // gets there, and the comparison with the defaults then fails.
    for (int i = 0; i < 20 && scene.cursor != kResetEntry; ++i) t.tap(Action::Down);
    t.tap(Action::Accept);
    for (Action action : kRebindable) {
        if (bindings.of(action) != defaults.of(action)) return check(false, "Restablecer no restableció");
    }

    t.tap(Action::Back);
    const Labels labels = scene.labels();
    // The cursor is checked against both ends before it is used as an index. It must be on
    // Controles again, the entry the page was opened from.
    const bool onControls = scene.cursor >= 0 && scene.cursor < static_cast<int>(labels.size()) &&
                            labels[static_cast<std::size_t>(scene.cursor)] == "Controles";
    return check(pageOf(scene) == kSettingsPage && onControls, "no volvió a Configuración");
}

// Checks the default keys by comparing every pair of actions, then the exchange of keys and the
// reading and writing of key names. Problems add up in one message; a clash appears twice, once
// from each side.
Result factoryKeysSound(const RunnerData&) {
    const KeyBindings defaults = KeyBindings::defaults();
    std::string problems;
    for (Action action : kRebindable) {
        const KeyList& list = defaults.of(action);
        if (list.empty()) problems += std::string(actionLabel(action)) + " sin tecla; ";
        for (Action other : kRebindable) {
            if (other == action) continue;
            for (SDL_Scancode key : list) {
                for (SDL_Scancode otherKey : defaults.of(other)) {
                    if (key == otherKey) {
                        problems += std::string(actionLabel(action)) + " y " + actionLabel(other) +
                                    " comparten tecla; ";
                    }
                }
            }
        }
        KeyList reread;
        // Each default list must survive being written as text and read back, as a list that
        // changed on the way would differ after saving the settings.
        if (!keysFromText(keysToText(list), reread) || reread != list) {
            problems += std::string("no se releyó ") + actionSettingsKey(action) + "; ";
        }
    }
    KeyBindings swapped = defaults;
    constexpr auto kKeyQ = static_cast<SDL_Scancode>(20);
    // Left takes the key first and Right then asks for the same one. Right must end up with it
    // alone, and Left with the keys Right had by default.
    swapped.rebind(Action::Left, kKeyQ);
    swapped.rebind(Action::Right, kKeyQ);
    if (swapped.of(Action::Right) != KeyList{kKeyQ} || swapped.of(Action::Left) != defaults.of(Action::Right)) {
        problems += "el intercambio salió mal; ";
    }
    KeyList invented;
    // The text mixes one real name with an invented one: a single bad name must make the whole
    // list be refused.
    if (keysFromText("A, NoEsUnaTecla", invented)) problems += "aceptó una tecla inventada; ";
    const std::string space = keyLabel(static_cast<SDL_Scancode>(44));
    if (space != "Espacio") problems += "Espacio se llama " + space + "; ";
    return check(problems.empty(), problems);
}

const Case kCases[] = {
    {120, "prólogo: seis viñetas con su texto y el título al final", prologuePanels},
    {121, "cinemática: aceptar completa el texto y, con el texto entero, pasa a la siguiente",
     acceptCompletesThenAdvances},
    {122, "cinemática: Esc la salta entera; sin tocar nada, termina sola", escapeSkipsAndItEndsAlone},
    {123, "cinemática: un archivo mal escrito dice la línea del error", badCutsceneNamesTheLine},
    {124, "título sin sesión: Iniciar sesión, Crear cuenta, Configuración y Salir (también con el ratón)",
     welcomeButtonsAndClick},
    {125, "título: crear cuenta escribiendo; los errores se explican y al final se abre la sesión",
     createAccountByTyping},
    {126, "título: iniciar sesión; con la contraseña mala no se entra, y Retroceso borra", signInWithBackspace},
    {127, "título: con partida, Continuar va primero; Nueva partida pregunta antes de borrarla",
     continueFirstNewGameAsks},
    {128, "título: Cambiar de cuenta vuelve a la bienvenida y olvida la sesión", switchAccountForgetsSession},
    {130, "título: Configuración cambia pantalla completa y tamaño, sin salirse de sus límites",
     fullscreenAndSizeStayInBounds},
    {131, "título: los volúmenes suben y bajan de 0 a 10, y cada cambio pide aplicar los ajustes",
     volumesStayInBounds},
    {132, "controles: se cambia una tecla desde el título; Esc cancela; Restablecer vuelve a las de fábrica",
     rebindCancelAndReset},
    {133, "teclas: nunca dos acciones en la misma; las de fábrica no se pisan; los nombres se leen y escriben",
     factoryKeysSound},
};

} // namespace

std::span<const Case> sceneCases() {
    return kCases;
}

} // namespace velmor::selftest
