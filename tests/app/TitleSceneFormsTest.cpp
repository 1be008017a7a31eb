// The title's text fields, sign-in, account creation, signing out and the
// saved game's summary, over a real accounts database.
#include "TitleSceneDriver.h"
#include "app/TitleForms.h"
#include "persistence/SaveData.h"
#include "support/StoreFaults.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using test::TestAccounts;
using test::TitleDriver;
using Page = TitleScene::Page;
using Labels = std::vector<std::string>;

// The first byte of a piece alone decides how many bytes it takes; the bytes after it are not
// checked. In "a\xE2\x82" the lead 0xE2 asks for three bytes and two are left, so the last piece
// has two. Joined again, the pieces give the whole text back, so a malformed one stays in one
// place for decodePiece to refuse.
TEST(TitleFieldPieces, SplitByLeadByteAlone) {
    const struct {
        std::string text;
        Labels pieces;
    } cases[] = {
        {"", {}},
        {"abc", {"a", "b", "c"}},
        {"ñu", {"ñ", "u"}},
        {"a€b", {"a", "€", "b"}},
        {"\xF0\x9F\x8C\xB2!", {"\xF0\x9F\x8C\xB2", "!"}},
        // A stray continuation byte or a byte from 0xF8 reads as a 4-byte lead.
        {"\x80"
         "abcd",
         {"\x80"
          "abc",
          "d"}},
        {"\xF8"
         "abcd",
         {"\xF8"
          "abc",
          "d"}},
        // Cut off at the end: a short last piece.
        {"a\xE2\x82", {"a", "\xE2\x82"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitCodepoints(c.text), c.pieces) << c.text;
}

// A piece is accepted only when it is exactly one well-formed character. "€" is E2 82 AC, whose
// payload bits 0x2, 0x02 and 0x2C join to 0x2000 + 0x80 + 0x2C = 0x20AC. A tab decodes too, so
// keeping control characters out of the fields is a separate check.
TEST(TitleFieldPieces, OnlyWellFormedPiecesDecode) {
    const struct {
        std::string piece;
        bool ok;
        std::uint32_t codePoint;
    } cases[] = {
        {"A", true, 'A'},
        {"\t", true, 9},
        {"ñ", true, 0xF1},
        {"€", true, 0x20AC},
        {"\xF0\x9F\x8C\xB2", true, 0x1F332},
        {"", false, 0},
        {"\xC3", false, 0},             // short
        {"\xC3\x31", false, 0},         // not a continuation: would read as ñ
        {"\xC1\xA1", false, 0},         // overlong "a"
        {"\xE0\x80\xA1", false, 0},     // overlong
        {"\xED\xA0\x80", false, 0},     // surrogate
        {"\xF4\x90\x80\x80", false, 0}, // beyond U+10FFFF
        {"\x80"
         "abc",
         false, 0},
        {"\xF8"
         "abc",
         false, 0},
    };
    for (const auto& c : cases) {
        std::uint32_t got = 0;
        EXPECT_EQ(decodePiece(c.piece, got), c.ok) << c.piece;
        if (c.ok) {
            EXPECT_EQ(got, c.codePoint) << c.piece;
        }
    }
}

// The sign-in form with the cursor on the given field.
TitleDriver atField(int field, AccountStore* store = nullptr) {
    // Entries 0 to 2 of the page reached here are the name, the password and its repetition, and
    // entry 3 is a button. Without a store the form can still be opened and typed in; only
    // submitting needs one.
    TitleDriver driver(store);
    driver.choose("Crear cuenta");
    EXPECT_EQ(driver.scene.page, Page::CreateAccount);
    driver.scene.cursor = field;
    return driver;
}

// A refused character is skipped and the typing goes on behind it: "aëb" leaves "ab". The limit
// counts characters, not bytes, so the run of ñ, two bytes each, is kept whole though it is longer
// than 16 bytes. Lower-case ü is allowed but Ü is not, and the piece C3 31 goes whole, its digit 1
// included.
TEST(TitleFields, TheNameTakesOnlyAllowedCharactersUpToSixteen) {
    const struct {
        std::string typed;
        std::string kept;
    } cases[] = {
        {"José Ñúñez", "José Ñúñez"},
        {"ÁÉÍÓÚáéíóúü 09", "ÁÉÍÓÚáéíóúü 09"},
        {"aëb", "ab"},
        {"Ü-_.,\t#é", "é"},
        {"abcdefghijklmnopq", "abcdefghijklmnop"},
        {"ññññññññññññññññ", "ññññññññññññññññ"},
        {"ab\xC3\x31"
         "c",
         "abc"}, // a malformed sequence is dropped, not stored
    };
    for (const auto& c : cases) {
        TitleDriver driver = atField(0);
        driver.type(c.typed);
        EXPECT_EQ(driver.scene.fields[0], c.kept) << c.typed;
        EXPECT_EQ(driver.scene.fieldText(0), c.kept);
    }

    // The limit holds across steps too.
    TitleDriver driver = atField(0);
    // Eight and eight letters fill the field exactly, so the q arrives in a step of its own at a
    // full field. A limit that looked only at the text of one step would let it in.
    driver.type("abcdefgh");
    driver.type("ijklmnop");
    driver.type("q");
    EXPECT_EQ(driver.scene.fields[0], "abcdefghijklmnop");
}

// Removal comes first: "ab" with one backspace and a typed c gives "ac", where the other order
// would give "ab". One backspace takes all three bytes of "€", a count beyond the text stops at
// empty, and a negative count removes nothing.
TEST(TitleFields, BackspaceRemovesWholeCharactersBeforeTheTextIsAdded) {
    const struct {
        std::string before;
        int backspaces;
        std::string typed;
        std::string after;
    } cases[] = {
        {"Añ", 1, "", "A"},   {"abc", 3, "", ""}, {"ab", 9, "", ""},    {"", 2, "", ""},
        {"ab", 1, "c", "ac"}, {"€€", 1, "", "€"}, {"ab", -3, "", "ab"},
    };
    for (const auto& c : cases) {
        TitleDriver driver = atField(0);
        driver.scene.fields[0] = c.before;
        driver.type(c.typed, c.backspaces);
        EXPECT_EQ(driver.scene.fields[0], c.after) << c.before << " less " << c.backspaces;
    }
}

// The limit counts bytes while the stars count characters: "ñ€abcd" is 2 + 3 + 4 = 9 bytes and
// shows six stars. The name's limit, by contrast, counts characters.
TEST(TitleFields, PasswordsShowOneStarPerCharacterAndStopAt64Bytes) {
    TitleDriver driver = atField(1);
    driver.type("ñ€a\tb\x7F"
                "c\x01"
                "d");
    EXPECT_EQ(driver.scene.fields[1], "ñ€abcd") << "control characters are not taken";
    EXPECT_EQ(driver.scene.fieldText(1), "******");

    driver.scene.fields[1].clear();
    driver.type(std::string(70, 'x'));
    EXPECT_EQ(driver.scene.fields[1], std::string(64, 'x'));
    driver.type("y");
    EXPECT_EQ(driver.scene.fields[1].size(), 64u) << "full stays full in later steps";
    driver.type("y", 1);
    EXPECT_EQ(driver.scene.fields[1], std::string(63, 'x') + "y");

    // A character that would cross the limit ends this step's typing.
    driver.scene.fields[1] = std::string(62, 'x');
    // 62 + 3 bytes would make 65, so "€" is refused. The a would fit by itself, yet it is dropped
    // as well; taking it would store a password with a gap in the middle.
    driver.type("€a");
    EXPECT_EQ(driver.scene.fields[1], std::string(62, 'x'));
    driver.type("ña");
    EXPECT_EQ(driver.scene.fields[1], std::string(62, 'x') + "ñ");

    // The repeated password follows the same rules; the name is shown plain.
    driver.scene.cursor = 2;
    driver.type("abc\t");
    EXPECT_EQ(driver.scene.fields[2], "abc");
    EXPECT_EQ(driver.scene.fieldText(2), "***");
}

TEST(TitleFields, TextTypedOnAButtonIsDropped) {
    TitleDriver driver = atField(3);
    driver.type("abc", 1);
    for (const std::string& field : driver.scene.fields) EXPECT_EQ(field, "");
    EXPECT_EQ(driver.scene.page, Page::CreateAccount);
}

// Enter on a field that has another below it only moves the cursor; on the last field it submits.
// The driver keeps the sounds of the latest step alone, so the last check speaks of the submit and
// not of the moves.
TEST(TitleFields, EnterMovesToTheNextFieldThenSubmits) {
    TitleDriver driver = atField(0);
    EXPECT_EQ(driver.step({Action::MenuSelect}), TitleResult::None);
    EXPECT_EQ(driver.scene.cursor, 1);
    EXPECT_EQ(driver.sounds(), (Labels{"menu_mover"}));
    driver.step({Action::MenuSelect});
    EXPECT_EQ(driver.scene.cursor, 2);
    // No store: the submit fails and says so, with no activation sound.
    EXPECT_EQ(driver.step({Action::MenuSelect}), TitleResult::None);
    EXPECT_EQ(driver.scene.message, "No se pudo usar la base de datos");
    EXPECT_EQ(driver.scene.cursor, 2);
    EXPECT_TRUE(driver.sounds().empty());
}

// A missing store and one that was not opened give the same message. The two passwords differ, yet
// the message is about the database: it is checked before the contents of the form, and no field
// is emptied.
TEST(TitleForms, WithoutAnOpenDatabaseEverySubmitSaysSo) {
    AccountStore closed{AccountStore::HashCost{8, 1}};
    for (AccountStore* store : {static_cast<AccountStore*>(nullptr), &closed}) {
        for (const char* form : {"Iniciar sesión", "Crear cuenta"}) {
            TitleDriver driver(store);
            driver.choose(form);
            driver.type("Mira");
            driver.scene.fields[1] = "secreto1";
            driver.scene.fields[2] = "otra cosa";
            driver.scene.cursor =
                driver.indexOf(form == std::string("Crear cuenta") ? "Crear cuenta" : "Entrar");
            EXPECT_EQ(driver.step({Action::MenuSelect}), TitleResult::None);
            EXPECT_EQ(driver.scene.message, "No se pudo usar la base de datos") << form;
            EXPECT_EQ(driver.scene.fields[0], "Mira") << "nothing is emptied";
            EXPECT_EQ(driver.scene.fields[1], "secreto1");
            EXPECT_EQ(driver.scene.fields[2], "otra cosa");
            EXPECT_EQ(driver.selected(), form == std::string("Crear cuenta") ? "Crear cuenta" : "Entrar");
        }
    }
}

// The text of a saved game with these endings seen.
std::string saveText(const SaveSet& endings) {
    SaveData save;
    save.mapLevel = "1-1";
    save.spawn = "inicio";
    save.endings = endings;
    return serializeSave(save);
}

// Fills the create-account form and presses Enter in "Repetirla".
TitleResult createVia(TitleDriver& driver, const std::string& name, const std::string& password,
                      const std::string& repeated) {
    // From the welcome page this opens the form with empty fields. A driver that is already on the
    // form would press the button of the same name instead, so call this only on a page that leads
    // to the form.
    driver.choose("Crear cuenta");
    driver.scene.cursor = 0;
    // Text and Enter arrive in one step, and the text goes into the current field before Enter
    // moves on; the other way round the name would land in the password. The third Enter, on the
    // last field, submits, so its result is the one returned.
    driver.type(name, 0, {Action::MenuSelect});
    driver.type(password, 0, {Action::MenuSelect});
    return driver.type(repeated, 0, {Action::MenuSelect});
}

TEST(TitleForms, CreatingAnAccountSignsItIn) {
    TestAccounts accounts;
    TitleDriver driver(&accounts.store);
    EXPECT_EQ(createVia(driver, "Aren Ñú", "contraseña", "contraseña"), TitleResult::SettingsChanged);
    ASSERT_TRUE(driver.scene.account.has_value());
    EXPECT_EQ(driver.scene.account->name, "Aren Ñú");
    // Ids have to be above 0 because settings.sesion uses 0 for nobody signed in.
    EXPECT_GT(driver.scene.account->id, 0);
    EXPECT_EQ(driver.scene.settings.sesion, driver.scene.account->id);
    EXPECT_EQ(driver.scene.page, Page::MainMenu);
    EXPECT_EQ(driver.scene.cursor, 0);
    EXPECT_EQ(driver.scene.message, "");
    for (const std::string& field : driver.scene.fields) EXPECT_EQ(field, "");
    EXPECT_EQ(driver.scene.labels()[0], "Jugar") << "a new account has no game";
    Account check;
    EXPECT_EQ(accounts.store.login("aREN Ñú", "contraseña", check), AccountStore::Result::Ok)
        << "the account really is in the database";
}

// Each row breaks one rule and pins where the cursor goes and what is emptied. A mismatch clears
// only the repeated password, a password that is too short clears both, and a bad or taken name
// clears nothing. "corta" has five characters, one short, and is repeated correctly so that the
// mismatch check does not answer first.
TEST(TitleForms, CreateAccountFailuresSayWhatToFix) {
    TestAccounts accounts;
    accounts.create("Mira", "secreto1");
    const struct {
        const char* name;
        const char* password;
        const char* repeated;
        const char* message;
        int cursor;
        Labels fields;
    } cases[] = {
        {"Nuevo", "secreto1", "secreto2", "Las contraseñas no coinciden", 2, {"Nuevo", "secreto1", ""}},
        {"mira",
         "otraclave",
         "otraclave",
         "Ese nombre ya tiene cuenta",
         0,
         {"mira", "otraclave", "otraclave"}},
        {"ab",
         "secreto1",
         "secreto1",
         "El nombre: de 3 a 16 letras, números o espacios",
         0,
         {"ab", "secreto1", "secreto1"}},
        {" Nuevo",
         "secreto1",
         "secreto1",
         "El nombre: de 3 a 16 letras, números o espacios",
         0,
         {" Nuevo", "secreto1", "secreto1"}},
        {"Nuevo", "corta", "corta", "La contraseña: al menos 6 caracteres", 1, {"Nuevo", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TitleDriver driver(&accounts.store);
        EXPECT_EQ(createVia(driver, c.name, c.password, c.repeated), TitleResult::None);
        EXPECT_EQ(driver.scene.page, Page::CreateAccount);
        EXPECT_EQ(driver.scene.message, c.message);
        EXPECT_EQ(driver.scene.cursor, c.cursor);
        EXPECT_EQ((Labels{driver.scene.fields[0], driver.scene.fields[1], driver.scene.fields[2]}), c.fields);
        EXPECT_FALSE(driver.scene.account.has_value());
        EXPECT_EQ(driver.scene.settings.sesion, 0);
        // The failure moved the cursor (or not); no activation sound.
        EXPECT_EQ(driver.sounds(), c.cursor == 2 ? Labels{} : Labels{"menu_mover"});
    }
}

// Pressing the button instead of Enter in a field plays the activation sound even though the form
// is refused, and the jump of the cursor to "Repetirla" adds no menu_mover to it.
TEST(TitleForms, MismatchedPasswordsFromTheButtonSelectTheRepeatedOne) {
    TestAccounts accounts;
    TitleDriver driver(&accounts.store);
    driver.choose("Crear cuenta");
    driver.scene.fields = {"Nuevo", "secreto1", "secreto9"};
    EXPECT_EQ(driver.choose("Crear cuenta"), TitleResult::None);
    EXPECT_EQ(driver.scene.message, "Las contraseñas no coinciden");
    EXPECT_EQ(driver.selected(), "Repetirla");
    EXPECT_EQ(driver.scene.fields[2], "");
    EXPECT_EQ(driver.sounds(), (Labels{"menu_aceptar"}));
    Account none;
    EXPECT_EQ(accounts.store.login("Nuevo", "secreto1", none), AccountStore::Result::WrongLogin)
        << "no account was made";
}

TEST(TitleForms, AWrongPasswordIsClearedAndTypingRemovesTheMessage) {
    TestAccounts accounts;
    accounts.create("Mira", "secreto1");
    TitleDriver driver(&accounts.store);
    driver.choose("Iniciar sesión");
    driver.type("Mira", 0, {Action::MenuSelect});
    EXPECT_EQ(driver.type("secreto2", 0, {Action::MenuSelect}), TitleResult::None);
    EXPECT_EQ(driver.scene.message, "Nombre o contraseña incorrectos");
    EXPECT_EQ(driver.scene.fields[0], "Mira");
    EXPECT_EQ(driver.scene.fields[1], "");
    EXPECT_EQ(driver.selected(), "Contraseña");

    // A character that is not taken still clears the message.
    driver.scene.cursor = 0;
    driver.type("ë");
    EXPECT_EQ(driver.scene.message, "");
    EXPECT_EQ(driver.scene.fields[0], "Mira");

    // "Entrar" submits as Enter does, matching the name in any case.
    driver.scene.cursor = 1;
    driver.type("secreto1");
    EXPECT_EQ(driver.choose("Entrar"), TitleResult::SettingsChanged);
    ASSERT_TRUE(driver.scene.account.has_value());
    EXPECT_EQ(driver.scene.account->name, "Mira");
    EXPECT_EQ(driver.sounds(), (Labels{"menu_aceptar"}));

    // An unknown name gets the same message as a wrong password, so the form does not tell which
    // names have an account.
    TitleDriver unknown(&accounts.store);
    unknown.choose("Iniciar sesión");
    unknown.type("Nadie", 0, {Action::MenuSelect});
    unknown.type("secreto1", 0, {Action::MenuSelect});
    EXPECT_EQ(unknown.scene.message, "Nombre o contraseña incorrectos");
}

// The account is taken as the store returns it, not as it was typed: "mIRA sOL" finds "Mira Sol",
// and that spelling is what the scene keeps. The id goes into settings.sesion, hence
// SettingsChanged.
TEST(TitleForms, SignInUsesTheStoredNameAndRemembersTheAccount) {
    TestAccounts accounts;
    const Account mira = accounts.create("Mira Sol", "secreto1");
    TitleDriver driver(&accounts.store);
    driver.choose("Iniciar sesión");
    driver.type("mIRA sOL", 0, {Action::MenuSelect});
    EXPECT_EQ(driver.type("secreto1", 0, {Action::MenuSelect}), TitleResult::SettingsChanged);
    ASSERT_TRUE(driver.scene.account.has_value());
    EXPECT_EQ(driver.scene.account->name, "Mira Sol");
    EXPECT_EQ(driver.scene.account->id, mira.id);
    EXPECT_EQ(driver.scene.settings.sesion, mira.id);
    EXPECT_EQ(driver.scene.page, Page::MainMenu);
    for (const std::string& field : driver.scene.fields) EXPECT_EQ(field, "");
}

TEST(TitleForms, SigningOutForgetsTheAccountAndTheNextOneShowsItsOwnGame) {
    TestAccounts accounts;
    const Account mira = accounts.create("Mira", "secreto1");
    const Account aren = accounts.create("Aren", "secreto2");
    // Only Aren has a game, so the "Continuar" at the end comes from the second account's own save
    // and not from anything left of the first.
    ASSERT_TRUE(accounts.store.saveGame(aren.id, saveText({})));

    TitleDriver driver(&accounts.store);
    // signIn() is called without the form, so the test fills in sesion and fromGame itself;
    // otherwise the checks after signing out could pass on values that had not changed.
    driver.scene.signIn(mira);
    driver.scene.settings.sesion = mira.id;
    driver.scene.fromGame = true;
    EXPECT_EQ(driver.choose("Cambiar de cuenta"), TitleResult::SignedOut);
    EXPECT_FALSE(driver.scene.account.has_value());
    EXPECT_EQ(driver.scene.settings.sesion, 0);
    EXPECT_FALSE(driver.scene.fromGame);
    EXPECT_FALSE(driver.scene.hasSave);
    EXPECT_EQ(driver.scene.page, Page::Welcome);
    EXPECT_EQ(driver.scene.cursor, 0);

    driver.choose("Iniciar sesión");
    driver.type("Aren", 0, {Action::MenuSelect});
    EXPECT_EQ(driver.type("secreto2", 0, {Action::MenuSelect}), TitleResult::SettingsChanged);
    EXPECT_TRUE(driver.scene.hasSave);
    EXPECT_EQ(driver.scene.labels()[0], "Continuar");
    EXPECT_EQ(driver.scene.settings.sesion, aren.id);
}

TEST(TitleForms, TheSummaryNamesTheEndingsOfTheSavedGame) {
    const struct {
        SaveSet endings;
        const char* summary;
    } cases[] = {
        {{}, ""},
        {{"a"}, "Partida terminada: Final A"},
        {{"b"}, "Partida terminada: Final B"},
        {{"a", "b"}, "Partida terminada: Finales A y B"},
    };
    TestAccounts accounts;
    char suffix = 'A';
    for (const auto& c : cases) {
        // Each row needs a name of its own, since a taken one is refused: suffix++ gives MiraA,
        // MiraB, MiraC and MiraD.
        const Account mira = accounts.create(std::string("Mira") + suffix++, "secreto1");
        ASSERT_TRUE(accounts.store.saveGame(mira.id, saveText(c.endings)));
        TitleDriver driver(&accounts.store);
        driver.scene.signIn(mira);
        EXPECT_TRUE(driver.scene.hasSave);
        EXPECT_EQ(driver.scene.saveSummary, c.summary);
    }
}

// The scene keeps hasSave and the summary from its last read. The saves here are written to the
// store directly, so open() is what has to fetch them, with either argument.
TEST(TitleForms, EveryOpenReadsTheLatestSave) {
    TestAccounts accounts;
    const Account mira = accounts.create("Mira", "secreto1");
    TitleDriver driver(&accounts.store);
    driver.scene.signIn(mira);
    EXPECT_FALSE(driver.scene.hasSave);
    EXPECT_EQ(driver.scene.labels()[0], "Jugar");

    ASSERT_TRUE(accounts.store.saveGame(mira.id, saveText({"a"})));
    driver.scene.open(true);
    EXPECT_TRUE(driver.scene.hasSave);
    EXPECT_EQ(driver.scene.saveSummary, "Partida terminada: Final A");

    // An unreadable save is still a game to continue, without a summary.
    ASSERT_TRUE(accounts.store.saveGame(mira.id, "esto no es una partida"));
    driver.scene.open(false);
    EXPECT_TRUE(driver.scene.hasSave);
    EXPECT_EQ(driver.scene.saveSummary, "");
    EXPECT_EQ(driver.scene.labels()[0], "Continuar");
    EXPECT_EQ(driver.choose("Nueva partida"), TitleResult::None);
    EXPECT_EQ(driver.scene.page, Page::ConfirmNewGame);
}

// Not being able to read is treated as there being a game: hasSave stays true, "Continuar" is
// offered and a new game still asks, so a passing lock does not lead to starting over unasked.
TEST(TitleForms, ASaveThatCannotBeReadIsOfferedAndSaidSoAndSignInSaysTheDatabaseFailed) {
    TestAccounts accounts(50);
    const Account mira = accounts.create("Mira", "secreto1");
    ASSERT_TRUE(accounts.store.saveGame(mira.id, saveText({"a"})));
    TitleDriver driver(&accounts.store);
    driver.scene.signIn(mira);
    {
        test::FileLock lock(test::tempDir() / "partidas.db");
        driver.scene.open(false);
        EXPECT_TRUE(driver.scene.saveUnreadable);
        EXPECT_TRUE(driver.scene.hasSave);
        EXPECT_EQ(driver.scene.saveSummary, "");
        EXPECT_EQ(driver.scene.labels(),
                  (Labels{"Continuar", "Nueva partida", "Configuración", "Cambiar de cuenta", "Salir"}));
        EXPECT_EQ(driver.choose("Nueva partida"), TitleResult::None);
        EXPECT_EQ(driver.scene.page, Page::ConfirmNewGame) << "starting over still asks";
        driver.step({Action::Back});
        EXPECT_EQ(driver.choose("Continuar"), TitleResult::Continue) << "App retries the read";

        EXPECT_EQ(driver.choose("Cambiar de cuenta"), TitleResult::SignedOut);
        EXPECT_FALSE(driver.scene.saveUnreadable);
        driver.choose("Iniciar sesión");
        driver.type("Mira", 0, {Action::MenuSelect});
        EXPECT_EQ(driver.type("secreto1", 0, {Action::MenuSelect}), TitleResult::None);
        EXPECT_EQ(driver.scene.message, "No se pudo usar la base de datos");
        // The store is open here and the login itself failed, which empties the password. When the
        // store cannot even be opened the form is kept, as the next test shows.
        EXPECT_EQ(driver.scene.fields[1], "");
        EXPECT_EQ(driver.selected(), "Contraseña");
    }
    driver.type("secreto1", 0, {Action::MenuSelect});
    ASSERT_TRUE(driver.scene.account.has_value()) << "once the lock is gone";
    EXPECT_FALSE(driver.scene.saveUnreadable);
    EXPECT_EQ(driver.scene.saveSummary, "Partida terminada: Final A");
}

// A database another program held locked when the game started: the store
// stayed closed, and signing in once the lock is gone opens it after all.
TEST(TitleForms, SignInOpensADatabaseThatWasLockedAtStartUp) {
    // The lambda makes its store go out of scope before the lock is taken and the second store
    // tries the same file.
    const Account mira = [] {
        TestAccounts first;
        return first.create("Mira", "secreto1");
    }();
    AccountStore store{AccountStore::HashCost{8, 1}};
    store.busyTimeoutMs = 50;
    TitleDriver driver(&store);
    {
        test::FileLock lock(test::tempDir() / "partidas.db");
        std::string error;
        // This failed open matters later: it gives the store the file that sign-in tries again, as
        // the scene is given no path of its own.
        ASSERT_FALSE(store.open(test::tempDir() / "partidas.db", error)) << "locked at start-up";
        ASSERT_FALSE(store.isOpen());
        driver.scene.open(false);
        driver.choose("Iniciar sesión");
        driver.type("Mira", 0, {Action::MenuSelect});
        EXPECT_EQ(driver.type("secreto1", 0, {Action::MenuSelect}), TitleResult::None);
        EXPECT_EQ(driver.scene.message, "No se pudo usar la base de datos") << "still locked";
        EXPECT_FALSE(store.isOpen());
    }
    EXPECT_EQ(driver.scene.fields[1], "secreto1") << "the form is kept for another try";
    // Enter alone, with nothing typed: name, password and cursor are as the failed try left them.
    EXPECT_EQ(driver.step({Action::MenuSelect}), TitleResult::SettingsChanged) << driver.scene.message;
    ASSERT_TRUE(driver.scene.account.has_value());
    EXPECT_EQ(driver.scene.account->id, mira.id);
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.saveGame(mira.id, saveText({"a"}))) << "and saves are written again";
}

// A store that was never opened has no file to retry.
TEST(TitleForms, ReopeningNeedsAFileThatWasTried) {
    AccountStore never;
    std::string error;
    EXPECT_FALSE(never.reopen(error));
    EXPECT_FALSE(error.empty());
}

// Both forms use the same strings, so without the emptying the name and password of the sign-in
// would show up in the new account's form.
TEST(TitleForms, OpeningAFormEmptiesItsFieldsAndMovingKeepsThem) {
    TitleDriver driver;
    driver.choose("Iniciar sesión");
    driver.type("Mira", 0, {Action::MenuSelect});
    driver.type("clave12");
    driver.step({Action::MenuUp});
    EXPECT_EQ(driver.scene.fields[0], "Mira");
    EXPECT_EQ(driver.scene.fields[1], "clave12");
    driver.step({Action::Back});
    driver.choose("Crear cuenta");
    for (const std::string& field : driver.scene.fields) EXPECT_EQ(field, "");
}

} // namespace
} // namespace velmor
