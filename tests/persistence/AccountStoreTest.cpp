/*
 * Drives AccountStore from opening a database through schema upgrades, saves, password hashing,
 * account creation and login, using SQLite files in the test's temporary folder and in-memory
 * databases. A typical test acts through the store and then reads the same file over a second,
 * plain SQLite connection, which can also plant old, foreign or damaged data beforehand. Two
 * fixtures open a store on a file before their tests run, and helpers create accounts and capture
 * log lines. Many expectations lean on SQLite numbering rows from 1, so the order in which
 * accounts are created matters. Refused operations are also checked for leaving the caller's
 * account and the stored rows as they were.
 */
#include "persistence/AccountStore.h"

#include "foundation/Settings.h"
#include "foundation/TextFile.h"
#include "support/StoreFaults.h"
#include "support/TestSupport.h"

#include <SDL3/SDL.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Result = AccountStore::Result;

// The cost the tools use; tests hash with it unless the cost is the point.
constexpr AccountStore::HashCost kCheap{8, 1};
// The expected digests in PasswordHashTest were made from this exact text, so changing it means
// making those anew. At 11 bytes it passes the length rule of 6 to 64.
const std::string kPassword = "gris molino";

// Binary mode keeps the bytes as they are on disk, so two results can be compared to show that a
// file did not change. A file that cannot be opened gives an empty string, just like an empty
// file.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes two lowercase digits for each byte, high half first, so the result fits inside an SQL
// x'...' literal as well as a comparison with a printed digest.
std::string hex(const std::string& bytes) {
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // The cast matters where char is signed: byte 0xC3 would be negative and index outside the
        // digits. As unsigned it is 195, giving 12 and 3, so "c3".
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// A second, plain connection to the same file, for building old or broken
// databases and for looking at what the store wrote.
struct RawDatabase {
    sqlite3* db = nullptr;

    // sqlite3_open creates a missing file, which is how tests build databases from nothing. A
    // failure is recorded without ending the test.
    explicit RawDatabase(const fs::path& path) {
        if (sqlite3_open(pathToUtf8(path).c_str(), &db) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db);
    }
    // The handle has to be closed even after a failed open. Closing works because column()
    // finalizes its statements first; an unfinished one would keep the connection open.
    ~RawDatabase() { sqlite3_close(db); }
    // A copy would close the same handle a second time.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Runs all the statements in the string in order and stops at the first that fails, leaving
    // the earlier ones in effect unless the SQL opened a transaction.
    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message != nullptr ? message : "?");
        // SQLite allocates the message, so it is freed here; on success it is still null, which
        // sqlite3_free accepts.
        sqlite3_free(message);
    }
    // The first column of each row, as bytes; "NULL" for a null.
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        // When preparing fails, the statement stays null, so the early return leaves nothing to
        // finalize.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            return values;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // The type is asked before the value is read as a blob, because that read may convert
            // it. A stored text "NULL" would look the same as a real null in the result.
            if (sqlite3_column_type(statement, 0) == SQLITE_NULL) {
                values.emplace_back("NULL");
                continue;
            }
            // Numbers are converted to their text here, so a count of 2 comes back as "2". The
            // pointer is fetched before the byte count so that the count belongs to the converted
            // form. A zero-length blob gives a null pointer, replaced below by "", and the
            // explicit length keeps embedded zero bytes.
            const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            values.emplace_back(data != nullptr ? data : "",
                                static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
        return values;
    }
    // No rows and an empty first value both give "", so queries that must find a row are better
    // compared with something non-empty.
    std::string value(const std::string& sql) {
        const auto values = column(sql);
        return values.empty() ? "" : values.front();
    }
};

// Tables without the anterior column. The version number is not set here: user_version stays at 0
// until the test writes one, which lets the same tables stand for several states.
const char* const kVersion1Schema =
    "CREATE TABLE cuentas (id INTEGER PRIMARY KEY, nombre TEXT NOT NULL UNIQUE COLLATE NOCASE, sal BLOB NOT "
    "NULL, "
    "hash BLOB NOT NULL, parametros TEXT NOT NULL, creada TEXT NOT NULL DEFAULT (datetime('now')));"
    "CREATE TABLE partidas (cuenta INTEGER PRIMARY KEY REFERENCES cuentas(id) ON DELETE CASCADE, datos TEXT "
    "NOT "
    "NULL, guardada TEXT NOT NULL DEFAULT (datetime('now')));";

// SDL log lines, captured while an instance lives.
struct LogCapture {
    // What was installed before, kept so that the destructor can put it back.
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
    std::vector<std::string> lines;

    // SDL has one output function for the whole process, so while an instance lives its lines are
    // collected here instead of reaching the earlier output. SDL holds the address of this object,
    // which therefore must stay in place until it is destroyed.
    LogCapture() {
        SDL_GetLogOutputFunction(&previous, &previousData);
        SDL_SetLogOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* message) {
                static_cast<LogCapture*>(self)->lines.emplace_back(message);
            },
            this);
    }
    ~LogCapture() { SDL_SetLogOutputFunction(previous, previousData); }
};

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. On
// failure the test goes on with whatever the store left in the account.
Account createdAccount(AccountStore& store, const std::string& name,
                       const std::string& password = kPassword) {
    Account account;
    EXPECT_EQ(store.createAccount(name, password, account), Result::Ok) << name;
    return account;
}

// ------------------------------------------------------------ opening and schema

TEST(AccountDatabaseTest, OpeningCreatesTheFoldersAndTheCurrentSchema) {
    // Two missing folder levels, so creating just the direct parent would not be enough.
    const fs::path path = test::tempDir() / "no" / "existe" / "partidas.db";
    AccountStore store(kCheap);
    std::string error;
    ASSERT_TRUE(store.open(path, error)) << error;
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(fs::is_regular_file(path));

    // Reads the file while the store still has it open, so the schema must already be committed.
    // The anterior column is expected last, where ALTER TABLE would append it in an upgraded file,
    // so new and upgraded files share one layout.
    RawDatabase raw(path);
    EXPECT_EQ(raw.value("PRAGMA user_version;"), "2");
    EXPECT_EQ(raw.column("SELECT name FROM pragma_table_info('partidas') ORDER BY cid;"),
              (std::vector<std::string>{"cuenta", "datos", "guardada", "anterior"}));
    EXPECT_EQ(raw.column("SELECT name FROM pragma_table_info('cuentas') ORDER BY cid;"),
              (std::vector<std::string>{"id", "nombre", "sal", "hash", "parametros", "creada"}));
}

TEST(AccountDatabaseTest, ReopeningAnUpToDateFileChangesNothing) {
    const fs::path path = test::tempDir() / "partidas.db";
    {
        AccountStore store(kCheap);
        std::string error;
        ASSERT_TRUE(store.open(path, error)) << error;
        const Account aren = createdAccount(store, "Aren");
        ASSERT_TRUE(store.saveGame(aren.id, "primera"));
    }
    // Taken after the first store is destroyed, so the bytes are those of a file at rest.
    const std::string before = readAll(path);
    {
        AccountStore store(kCheap);
        std::string error;
        ASSERT_TRUE(store.open(path, error)) << error;
        // A direct second call after open has already checked the schema: it has to succeed and,
        // by the byte comparison below, write nothing.
        EXPECT_TRUE(store.upgradeSchema());
        EXPECT_EQ(store.loadGame(1), test::foundSave("primera"));
    }
    EXPECT_EQ(readAll(path), before);
}

TEST(AccountDatabaseTest, OlderSchemasAreUpgradedKeepingAccountsAndSaves) {
    // Version 0 is what SQLite reports when no version was ever written, so tables that already
    // exist under 0 must be upgraded like those marked 1.
    for (const int oldVersion : {0, 1}) {
        SCOPED_TRACE(oldVersion);
        const fs::path path = test::tempDir() / ("v" + std::to_string(oldVersion) + ".db");
        // This store is never opened: hashing needs no database.
        AccountStore maker(kCheap);
        const std::string salt(16, 's');
        {
            RawDatabase raw(path);
            raw.exec(kVersion1Schema);
            raw.exec("PRAGMA user_version = " + std::to_string(oldVersion) + ";");
            // The cost passed to hashPassword and the one written in parametros must agree, since
            // login hashes again with the stored cost. The salt is the required 16 bytes.
            raw.exec("INSERT INTO cuentas (nombre, sal, hash, parametros) VALUES ('Aren', x'" + hex(salt) +
                     "', x'" + hex(maker.hashPassword(kPassword, salt, 8, 1)) + "', 'argon2id:8:1');");
            raw.exec("INSERT INTO partidas (cuenta, datos) VALUES (1, 'vieja');");
        }

        AccountStore store(kCheap);
        std::string error;
        ASSERT_TRUE(store.open(path, error)) << error;
        {
            RawDatabase raw(path);
            EXPECT_EQ(raw.value("PRAGMA user_version;"), "2");
            // Old rows get a null in the added column, which loadBackup must report as no backup
            // rather than as an empty text or a failure.
            EXPECT_EQ(raw.column("SELECT anterior FROM partidas;"), std::vector<std::string>{"NULL"});
        }
        Account account;
        EXPECT_EQ(store.login("aren", kPassword, account), Result::Ok);
        EXPECT_EQ(account.id, 1);
        EXPECT_EQ(store.loadGame(1), test::foundSave("vieja"));
        EXPECT_EQ(store.loadBackup(1), SaveRead{});
        // The first save after the upgrade has to move the old text into the new column, which
        // shows that the column is used and not just present.
        ASSERT_TRUE(store.saveGame(1, "nueva"));
        EXPECT_EQ(store.loadGame(1), test::foundSave("nueva"));
        EXPECT_EQ(store.loadBackup(1), test::foundSave("vieja"));
    }
}

TEST(AccountDatabaseTest, AnOldVersionWhoseBackupColumnIsAlreadyThereIsUpgradedToo) {
    const fs::path path = test::tempDir() / "partidas.db";
    {
        RawDatabase raw(path);
        raw.exec(kVersion1Schema);
        // Adding the column again would fail with a duplicate column error, so the upgrade must
        // notice it is there and still bring the version from 1 to 2.
        raw.exec("ALTER TABLE partidas ADD COLUMN anterior TEXT; PRAGMA user_version = 1;");
    }
    AccountStore store(kCheap);
    std::string error;
    ASSERT_TRUE(store.open(path, error)) << error;
    RawDatabase raw(path);
    EXPECT_EQ(raw.value("PRAGMA user_version;"), "2");
}

struct UnusableFile {
    const char* what;
    std::string sql;   // builds the file with a plain connection; empty: raw bytes instead
    std::string bytes; // the file's bytes when sql is empty
    std::string error; // what open reports
};

TEST(AccountDatabaseTest, DamagedForeignAndNewerFilesAreRefusedAndLeftAsTheyWere) {
    // The cases stop open at different points. The first is no SQLite file, and the next two carry
    // versions outside the known 0 to 2. The last two have acceptable versions, 0 by default and
    // 2, but lack a column the store asks for, so the version number alone is not enough.
    const std::vector<UnusableFile> cases = {
        {"not a database", "",
         std::string("esto no es una base de datos, solo texto\n") + std::string(600, 'x'),
         "file is not a database"},
        {"newer schema", "CREATE TABLE otra (x);PRAGMA user_version = 3;", "",
         "versión de base de datos desconocida (3)"},
        {"negative version", "PRAGMA user_version = -1;", "", "versión de base de datos desconocida (-1)"},
        {"foreign accounts table", "CREATE TABLE cuentas (id INTEGER PRIMARY KEY, nombre TEXT);", "",
         "no such column: sal"},
        {"saves table says version 2 but lacks the backup",
         std::string(kVersion1Schema) + "PRAGMA user_version = 2;", "", "no such column: anterior"},
    };
    for (const UnusableFile& file : cases) {
        SCOPED_TRACE(file.what);
        const fs::path path = test::tempDir() / "partidas.db";
        // The cases share one path, and without this the SQL would run on top of the previous
        // case's file.
        fs::remove(path);
        if (file.sql.empty()) {
            std::ofstream(path, std::ios::binary) << file.bytes;
        } else {
            RawDatabase raw(path);
            raw.exec(file.sql);
        }
        // Taken once the raw connection or the stream has closed, so the whole content has been
        // written.
        const std::string before = readAll(path);

        AccountStore store(kCheap);
        std::string error;
        EXPECT_FALSE(store.open(path, error));
        EXPECT_EQ(error, file.error);
        EXPECT_FALSE(store.isOpen());
        // The foreign table has version 0, which open would otherwise upgrade, so this also
        // catches an upgrade that changed something before failing.
        EXPECT_EQ(readAll(path), before);
    }
}

TEST(AccountDatabaseTest, AFileThatCannotBeOpenedGivesSqlitesMessage) {
    // A folder is in the way of the file's parent.
    test::writeFile("ocupado", "un archivo, no una carpeta");
    AccountStore store(kCheap);
    std::string error;
    EXPECT_FALSE(store.open(test::tempDir() / "ocupado" / "partidas.db", error));
    // The parent is a regular file, so no folder can be made there. What is reported is SQLite's
    // own text for the database, not a message about the folder.
    EXPECT_EQ(error, "unable to open database file");
    EXPECT_FALSE(store.isOpen());
}

TEST(AccountDatabaseTest, AFifoInPlaceOfTheFileOrAJournalIsRefusedAtOnce) {
    // SQLite would wait forever reading a FIFO where a journal should be.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        // A folder for each case, such as "caso-wal", so one FIFO cannot affect the next case.
        const fs::path folder = test::tempDir() / (std::string("caso") + suffix);
        const fs::path path = folder / "partidas.db";
        // For a side file, a proper database is made first, leaving the FIFO next to it as the one
        // thing wrong. With the empty suffix the FIFO takes the place of the database itself.
        if (*suffix != '\0') {
            AccountStore maker(kCheap);
            std::string error;
            ASSERT_TRUE(maker.open(path, error)) << error;
        }
        fs::path fifo = path;
        fifo += suffix;
        test::makeFifo(fifo);
        AccountStore store(kCheap);
        std::string error;
        // Starts as true so that an open which never returns a result cannot pass the check below.
        bool opened = true;
        EXPECT_TRUE(test::endsWithoutBlocking({fifo}, [&] { opened = store.open(path, error); }));
        EXPECT_FALSE(opened);
        // The message names the FIFO, for example the path ending in "partidas.db-wal", even
        // though open was given the database's path.
        EXPECT_EQ(error, pathToUtf8(fifo) + ": no se pudo abrir el archivo");
        EXPECT_FALSE(store.isOpen());
    }
}

TEST(AccountDatabaseTest, MemoryDatabasesArePrivateAndFresh) {
    const fs::path before = fs::current_path();
    AccountStore store(kCheap);
    std::string error;
    ASSERT_TRUE(store.open(":memory:", error)) << error;
    const Account aren = createdAccount(store, "Aren");
    EXPECT_EQ(aren.id, 1);
    // Opening again on an open store drops the previous in-memory database. The new one has no row
    // 1, and "Aren" can be created once more with the same id.
    ASSERT_TRUE(store.open(":memory:", error)) << error;
    EXPECT_EQ(store.accountById(1), AccountRead{});
    EXPECT_EQ(createdAccount(store, "Aren").id, 1);
    // The name must reach SQLite as its special one and not become a file in the current folder.
    EXPECT_FALSE(fs::exists(before / ":memory:"));
}

TEST(AccountDatabaseTest, FailedExecLogsSqlitesMessage) {
    AccountStore store(kCheap);
    std::string error;
    ASSERT_TRUE(store.open(":memory:", error)) << error;
    // Installed after open, so that whatever opening logs stays out of the comparison.
    LogCapture log;
    EXPECT_FALSE(store.exec("SELECT * FROM nada;"));
    // A statement that succeeds must log nothing: the list below holds just the line of the failed
    // one.
    EXPECT_TRUE(store.exec("SELECT 1;"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Base de datos: no such table: nada"});
}

TEST(AccountDatabaseTest, RefusedSchemaIsLogged) {
    const fs::path path = test::tempDir() / "partidas.db";
    {
        RawDatabase raw(path);
        raw.exec("PRAGMA user_version = 7;");
    }
    // Must exist before open, because the refusal is logged during that call. The line is the
    // error text with a prefix in front.
    LogCapture log;
    AccountStore store(kCheap);
    std::string error;
    EXPECT_FALSE(store.open(path, error));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Base de datos: versión de base de datos desconocida (7)"});
}

TEST(AccountDatabaseTest, TheFileLivesBesideTheSettings) {
    // SDL makes the preferences folder; keep it inside the test's own folder.
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the setenv below may invalidate the pointer from getenv. The
    // optional tells an unset variable from an empty one, so each can be restored as it was.
    const std::optional<std::string> savedHome =
        saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    const std::string home = test::tempDir().string();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // SDL keeps its own copy of the environment, so the variable is set both there and in the C
    // library's.
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", home.c_str(), true);

    const fs::path file = accountsDatabaseFile();
    EXPECT_EQ(file.filename(), "partidas.db");
    EXPECT_EQ(file.parent_path(), settingsFile().parent_path());
    // Two folder levels lie between the data home and the file, hence the three steps up.
    EXPECT_EQ(file.parent_path().parent_path().parent_path(), test::tempDir());

    // The checks above use EXPECT, so a failure among them still reaches this point and later
    // tests in the process get their environment back.
    if (savedHome) {
        setenv("XDG_DATA_HOME", savedHome->c_str(), 1);
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", savedHome->c_str(), true);
    } else {
        unsetenv("XDG_DATA_HOME");
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME");
    }
}

// ------------------------------------------------------------ saves

class SaveRows : public ::testing::Test {
protected:
    // Creation order fixes the ids in a new file: Aren gets 1 and Mira 2, so 3 is the first id
    // without an account.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(store.open(path, error)) << error;
        aren = createdAccount(store, "Aren");
        mira = createdAccount(store, "Mira");
    }

    // Tests open this same file with RawDatabase while the store holds it open.
    fs::path path = test::tempDir() / "partidas.db";
    AccountStore store{kCheap};
    Account aren;
    Account mira;
};

TEST_F(SaveRows, EachSaveKeepsThePreviousOneAsBackup) {
    EXPECT_EQ(store.hasSave(aren.id), ReadStatus::Absent);
    EXPECT_EQ(store.loadGame(aren.id), SaveRead{});
    ASSERT_TRUE(store.saveGame(aren.id, "primera"));
    EXPECT_EQ(store.hasSave(aren.id), ReadStatus::Found);
    EXPECT_EQ(store.loadGame(aren.id), test::foundSave("primera"));
    EXPECT_EQ(store.loadBackup(aren.id), SaveRead{});
    ASSERT_TRUE(store.saveGame(aren.id, "segunda"));
    EXPECT_EQ(store.loadGame(aren.id), test::foundSave("segunda"));
    EXPECT_EQ(store.loadBackup(aren.id), test::foundSave("primera"));
    // The third save pushes "primera" out: the history is one step deep.
    ASSERT_TRUE(store.saveGame(aren.id, "tercera"));
    EXPECT_EQ(store.loadGame(aren.id), test::foundSave("tercera"));
    EXPECT_EQ(store.loadBackup(aren.id), test::foundSave("segunda"));
}

TEST_F(SaveRows, AccountsKeepTheirOwnSaves) {
    ASSERT_TRUE(store.saveGame(aren.id, "uno"));
    ASSERT_TRUE(store.saveGame(mira.id, "dos"));
    // Mira's save lies between Aren's two, so a backup taken from the latest save overall would
    // give "dos" instead of "uno".
    ASSERT_TRUE(store.saveGame(aren.id, "tres"));
    EXPECT_EQ(store.loadGame(aren.id), test::foundSave("tres"));
    EXPECT_EQ(store.loadBackup(aren.id), test::foundSave("uno"));
    EXPECT_EQ(store.loadGame(mira.id), test::foundSave("dos"));
    EXPECT_EQ(store.loadBackup(mira.id), SaveRead{});

    ASSERT_TRUE(store.deleteSave(mira.id));
    EXPECT_EQ(store.hasSave(mira.id), ReadStatus::Absent);
    EXPECT_EQ(store.loadBackup(mira.id), SaveRead{});
    EXPECT_EQ(store.loadGame(aren.id), test::foundSave("tres"));
}

TEST_F(SaveRows, DeletingRemovesSaveAndBackupAndSucceedsWithoutOne) {
    // Mira has nothing stored, and the delete still reports success because there is no save
    // afterwards.
    EXPECT_TRUE(store.deleteSave(mira.id));
    ASSERT_TRUE(store.saveGame(aren.id, "a"));
    ASSERT_TRUE(store.saveGame(aren.id, "b"));
    ASSERT_TRUE(store.deleteSave(aren.id));
    EXPECT_EQ(store.hasSave(aren.id), ReadStatus::Absent);
    EXPECT_EQ(store.loadBackup(aren.id), SaveRead{});
    // The next save starts again without a backup.
    ASSERT_TRUE(store.saveGame(aren.id, "c"));
    EXPECT_EQ(store.loadBackup(aren.id), SaveRead{});
}

TEST_F(SaveRows, SavingForAnAccountThatDoesNotExistFailsAndStoresNothing) {
    // Ids 1 and 2 are taken, so 3 is just past the last account; 0 and -1 are values no account
    // here has.
    for (const int id : {3, 0, -1}) EXPECT_FALSE(store.saveGame(id, "huérfana")) << id;
    RawDatabase raw(path);
    EXPECT_EQ(raw.value("SELECT count(*) FROM partidas;"), "0");
}

TEST_F(SaveRows, TextsComeBackByteForByte) {
    // The empty text must come back as a found save, not as an absent one. The third has an
    // explicit length of 8, as it would otherwise end at its zero byte after "con".
    const std::string texts[] = {"", "línea 1\nlínea 2\r\n\ttab", std::string("con\0nulo", 8),
                                 std::string(200000, 'z') + "fin", "'); DROP TABLE cuentas; --"};
    for (const std::string& text : texts) {
        ASSERT_TRUE(store.saveGame(aren.id, text));
        EXPECT_EQ(store.loadGame(aren.id), test::foundSave(text));
    }
    // After five saves the backup is the fourth text, 200003 bytes long, so the long one survives
    // the move to the backup column as well.
    EXPECT_EQ(store.loadBackup(aren.id), test::foundSave(texts[3]));
    // The last text would drop the accounts table if it were pasted into the SQL; finding the
    // account shows it was treated as data.
    EXPECT_TRUE(store.accountById(aren.id).found());
}

TEST_F(SaveRows, RemovingAnAccountRemovesItsSave) {
    ASSERT_TRUE(store.saveGame(aren.id, "primera"));
    ASSERT_TRUE(store.saveGame(mira.id, "suya"));
    {
        RawDatabase raw(path);
        raw.exec("PRAGMA foreign_keys = ON; DELETE FROM cuentas WHERE nombre = 'Aren';");
    }
    EXPECT_EQ(store.hasSave(aren.id), ReadStatus::Absent);
    EXPECT_EQ(store.loadGame(mira.id), test::foundSave("suya"));
}

TEST_F(SaveRows, AccountsAreFoundByIdOnly) {
    EXPECT_EQ(store.accountById(aren.id), test::foundAccount(aren));
    EXPECT_EQ(store.accountById(mira.id), test::foundAccount(mira));
    // An id without a row is an absent account and not a failed read. The last value is 3.
    for (const int id : {0, -3, mira.id + 1}) EXPECT_EQ(store.accountById(id), AccountRead{}) << id;
}

TEST(ClosedStoreTest, EveryOperationAnswersWithoutADatabase) {
    AccountStore never(kCheap);
    // A store whose reopening failed is closed too.
    AccountStore reopened(kCheap);
    std::string error;
    ASSERT_TRUE(reopened.open(":memory:", error)) << error;
    createdAccount(reopened, "Aren");
    ASSERT_TRUE(reopened.saveGame(1, "x"));
    // Not a SQLite header, so the open below fails. By then the working in-memory database has
    // been given up, and the store must not fall back to it.
    std::ofstream(test::tempDir() / "roto.db", std::ios::binary) << std::string(2048, '?');
    EXPECT_FALSE(reopened.open(test::tempDir() / "roto.db", error));

    for (AccountStore* store : {&never, &reopened}) {
        EXPECT_FALSE(store->isOpen());
        EXPECT_FALSE(store->saveGame(1, "x"));
        // A closed store cannot tell whether a save exists: never "no save".
        EXPECT_TRUE(store->loadGame(1).failed());
        EXPECT_TRUE(store->loadBackup(1).failed());
        EXPECT_EQ(store->hasSave(1), ReadStatus::Failed);
        EXPECT_FALSE(store->deleteSave(1));
        EXPECT_TRUE(store->accountById(1).failed());
        // Id 0 is answered before the database is needed, so this one read is absent while the
        // same call with 1 fails.
        EXPECT_EQ(store->accountById(0), AccountRead{}) << "no row ever has id 0";
        EXPECT_FALSE(store->exec("SELECT 1;"));
        EXPECT_FALSE(store->upgradeSchema());
        Account account{9, "sin tocar"};
        // Both the name and the password break the rules, yet the result is DatabaseError: a
        // closed store answers before it looks at them.
        EXPECT_EQ(store->createAccount("no válido!", "x", account), Result::DatabaseError);
        EXPECT_EQ(store->login("Aren", kPassword, account), Result::DatabaseError);
        EXPECT_EQ(account.id, 9);
        EXPECT_EQ(account.name, "sin tocar");
    }
}

// ------------------------------------------------------------ names, passwords, messages

TEST(AccountRulesTest, EachResultHasItsMessage) {
    // The last two values are not among the listed results. They must give an empty string and not
    // a null pointer, which EXPECT_STREQ tells apart.
    const std::pair<Result, const char*> cases[] = {
        {Result::Ok, ""},
        {Result::BadName, "El nombre: de 3 a 16 letras, números o espacios"},
        {Result::BadPassword, "La contraseña: al menos 6 caracteres"},
        {Result::NameTaken, "Ese nombre ya tiene cuenta"},
        {Result::WrongLogin, "Nombre o contraseña incorrectos"},
        {Result::DatabaseError, "No se pudo usar la base de datos"},
        {static_cast<Result>(6), ""},
        {static_cast<Result>(-1), ""},
    };
    for (const auto& [result, text] : cases)
        EXPECT_STREQ(AccountStore::describe(result), text) << static_cast<int>(result);
}

TEST(AccountRulesTest, NameCharacters) {
    // The accented letters allowed are a fixed set, not whole ranges: ü is in it, while its
    // capital is refused below.
    const std::u32string allowed = U"AZaz09 ÁÉÍÑÓÚáéíñóúü";
    for (const char32_t c : allowed)
        EXPECT_TRUE(AccountStore::nameCharAllowed(c)) << std::hex << static_cast<std::uint32_t>(c);
    // Starts with the neighbours of the ASCII ranges: @ and [ around A to Z, ` and { around a to
    // z, / and : around 0 to 9. Off-by-one bounds would let one of them in. The accented letters
    // after them lie between allowed ones, so a range test would accept them.
    const std::u32string refused = U"@[`{/:_-.;'\t\n\x7F\xC0\xDC\xE0\xE4\xEB\xF6\xC7\xE7\x100\x20AC\x1F600";
    for (const char32_t c : refused)
        EXPECT_FALSE(AccountStore::nameCharAllowed(c)) << std::hex << static_cast<std::uint32_t>(c);
    EXPECT_FALSE(AccountStore::nameCharAllowed(0));
    // Far above the largest code point, 0x10FFFF.
    EXPECT_FALSE(AccountStore::nameCharAllowed(0xFFFFFFFFu));
    // Only the low byte of the allowed letters must not be enough.
    EXPECT_FALSE(AccountStore::nameCharAllowed(0x141));
}

TEST(AccountRulesTest, Names) {
    // Length counts code points, from 3 to 16, and spaces may be inside but not at the ends. The
    // malformed cases start with "ab" so that a lenient decoder would see a good three-letter
    // name: C1 81 gives 1 * 64 + 1 = 65, which is "A". The refusal must therefore come from
    // checking the encoding and not from the length.
    const std::pair<std::string, bool> cases[] = {
        {"Ana", true},
        {"ab", false},
        {"", false},
        {"abcdefghijklmnop", true},   // 16
        {"abcdefghijklmnopq", false}, // 17
        {"ññññññññññññññññ", true},   // 16 code points, 32 bytes
        {"Ñandú 7", true},
        {"José María", true},
        {"A  b", true},
        {" Aren", false},
        {"Aren ", false},
        {"   ", false},
        {"Zoë", false},
        {"a_b", false},
        {"Über", false},
        {"über", true},
        {"A;", false},
        {"Aren\t", false},
        {"\xC3", false},       // cut off
        {"ab\xC3", false},     // cut off at the end
        {"ab\xC3\x28", false}, // second byte not a continuation
        {"ab\xB1", false},     // a lone continuation byte
        {"ab\xF8\x88\x80\x80\x80", false},
        {"ab\xC1\x81", false},         // "A" in two bytes: an overlong form
        {"ab\xE0\x83\x91", false},     // "Ñ" in three bytes
        {"ab\xF0\x80\x83\xB1", false}, // "ñ" in four bytes
        {std::string("ab\0c", 4), false},
    };
    // Failures print the name as hex, since several names are not valid UTF-8 or contain a zero
    // byte.
    for (const auto& [name, valid] : cases) EXPECT_EQ(AccountStore::validName(name), valid) << hex(name);
}

TEST(AccountRulesTest, Passwords) {
    // Passwords are measured in bytes, 6 to 64, unlike names. "ñññ" is 3 letters but 6 bytes and
    // passes; "ññ" has 4 and does not. Zero bytes count like others.
    const std::pair<std::string, bool> cases[] = {
        {std::string(5, 'a'), false},
        {std::string(6, 'a'), true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"ñññ", true},
        {"ññ", false},
        {std::string(6, '\0'), true},
        {"", false},
    };
    for (const auto& [password, valid] : cases)
        EXPECT_EQ(AccountStore::validPassword(password), valid) << password.size() << " bytes";
}

// ------------------------------------------------------------ hashing

TEST(PasswordHashTest, DigestsMatchTheReferenceArgon2id) {
    // Made with the Argon2 authors' command-line tool: type id, one lane, 32 bytes.
    const AccountStore store;
    // Exactly 16 bytes, the one salt length hashPassword takes.
    const std::string salt = "saltsaltsaltsalt";
    // The last arguments are the memory in KiB and the number of passes. They are passed in, so
    // the store's default cost plays no part, and two different costs show that the arguments
    // really reach the hash.
    EXPECT_EQ(hex(store.hashPassword(kPassword, salt, 8, 1)),
              "478dea029a998213536df78eb42d70040fa040794dccd44ff22c638e2b51342b");
    EXPECT_EQ(hex(store.hashPassword(kPassword, salt, 64, 2)),
              "5c9b89db5db0479da52450f5dcee685f2d29281a38dcc006fa1d1a913aa37a7c");
}

TEST(PasswordHashTest, CostsAndSaltsItCannotRunGiveNoDigest) {
    const AccountStore store;
    const std::string salt(16, 'a');
    // Argon2 needs at least 8 KiB for one lane, so 7 is just below the limit. An empty digest
    // stands for failure, which callers must check before comparing or storing it.
    EXPECT_EQ(store.hashPassword(kPassword, salt, 7, 1), "");
    EXPECT_EQ(store.hashPassword(kPassword, salt, 8, 0), "");
    // One byte too few and, next, one too many: the salt length is exact, not a minimum.
    EXPECT_EQ(store.hashPassword(kPassword, std::string(15, 'a'), 8, 1), "");
    EXPECT_EQ(store.hashPassword(kPassword, std::string(17, 'a'), 8, 1), "");
    EXPECT_EQ(store.hashPassword(kPassword, salt, 8, 1).size(), 32u);
    EXPECT_NE(store.hashPassword(kPassword, salt, 8, 1), store.hashPassword(kPassword + ".", salt, 8, 1));
}

// ------------------------------------------------------------ creating and logging in

class Accounts : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(store.open(path, error)) << error;
    }

    // Opens a new connection for each query, so the answer is what has been committed to the file
    // and not a view private to the store. Gives the first column of the first row.
    std::string column(const std::string& sql) {
        RawDatabase raw(path);
        return raw.value(sql);
    }

    fs::path path = test::tempDir() / "partidas.db";
    AccountStore store{kCheap};
};

TEST_F(Accounts, NamesAreUniqueWhateverTheLetterCase) {
    const Account aren = createdAccount(store, "Aren");
    EXPECT_EQ(aren.id, 1);
    EXPECT_EQ(aren.name, "Aren");
    for (const char* name : {"AREN", "aren", "aReN"}) {
        // Filled with recognisable values, so a refused call that writes to its output is noticed.
        Account account{7, "antes"};
        const Result result = store.createAccount(name, "otra clave", account);
        EXPECT_EQ(result, Result::NameTaken) << name;
        EXPECT_STREQ(AccountStore::describe(result), "Ese nombre ya tiene cuenta");
        EXPECT_EQ(account.id, 7);
    }
    // The refused attempts left no rows, so the next id is 2.
    EXPECT_EQ(createdAccount(store, "Mira").id, 2);
    EXPECT_EQ(column("SELECT count(*) FROM cuentas;"), "2");
}

TEST_F(Accounts, RulesAreCheckedInOrderAndARefusalStoresNothing) {
    struct Case {
        std::string name;
        std::string password;
        Result result;
    };
    // "corta" has 5 bytes, one too few, so the first case breaks both rules and shows which is
    // reported. The password of 65 bytes is one over the limit.
    const Case cases[] = {
        {"ab", "corta", Result::BadName}, // the name is checked first
        {"A;", "mide fulo", Result::BadName},   {"  ", "mide fulo", Result::BadName},
        {"Aren", "corta", Result::BadPassword}, {"Aren", std::string(65, 'x'), Result::BadPassword},
    };
    for (const Case& c : cases) {
        Account account{7, "antes"};
        EXPECT_EQ(store.createAccount(c.name, c.password, account), c.result) << c.name;
        EXPECT_EQ(account.id, 7);
    }
    EXPECT_EQ(column("SELECT count(*) FROM cuentas;"), "0");
}

TEST_F(Accounts, LoginFindsTheNameWhateverTheCaseAndGivesItAsStored) {
    const Account aren = createdAccount(store, "Aren");
    createdAccount(store, "Mira", "otra clave");
    Account account;
    ASSERT_EQ(store.login("aren", kPassword, account), Result::Ok);
    EXPECT_EQ(account.id, aren.id);
    EXPECT_EQ(account.name, "Aren");

    struct Case {
        const char* name;
        std::string password;
    };
    // A wrong password, an unknown name and a name that breaks the rules all give the same result
    // and message, so the answer does not tell whether an account exists. "Aren " shows the name
    // is not trimmed, and Mira's row shows a password is checked against its own account.
    const Case wrong[] = {
        {"Aren", "gris molinO"}, {"Aren", "otra clave"}, {"Aren", ""},    {"Aren", kPassword + " "},
        {"Nadie", kPassword},    {"Aren ", kPassword},   {"", kPassword}, {"Mira", kPassword},
    };
    for (const Case& c : wrong) {
        Account untouched{7, "antes"};
        const Result result = store.login(c.name, c.password, untouched);
        EXPECT_EQ(result, Result::WrongLogin) << c.name << " / " << c.password;
        EXPECT_STREQ(AccountStore::describe(result), "Nombre o contraseña incorrectos");
        EXPECT_EQ(untouched.id, 7);
        EXPECT_EQ(untouched.name, "antes");
    }
}

TEST_F(Accounts, OnlySaltDigestAndCostAreStored) {
    const std::string secret = "PalabraOcultaFija";
    createdAccount(store, "Aren", secret);
    // The same password twice makes a reused salt visible. The distinct counts queried below are 2
    // and 2, joined by || into "22".
    createdAccount(store, "Mira", secret);
    {
        RawDatabase raw(path);
        EXPECT_EQ(raw.column("SELECT length(sal) FROM cuentas;"), (std::vector<std::string>{"16", "16"}));
        EXPECT_EQ(raw.column("SELECT length(hash) FROM cuentas;"), (std::vector<std::string>{"32", "32"}));
        EXPECT_EQ(raw.column("SELECT typeof(sal) || typeof(hash) FROM cuentas;"),
                  (std::vector<std::string>{"blobblob", "blobblob"}));
        EXPECT_EQ(raw.column("SELECT parametros FROM cuentas;"),
                  (std::vector<std::string>{"argon2id:8:1", "argon2id:8:1"}));
        // Fresh salts, so the same password gives different digests.
        EXPECT_EQ(raw.value("SELECT count(DISTINCT sal) || count(DISTINCT hash) FROM cuentas;"), "22");
        // Checks the shape of the date and time, not its value; a match gives 1.
        EXPECT_EQ(raw.value("SELECT creada GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
                            "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' FROM cuentas LIMIT 1;"),
                  "1");
    }
    std::string error;
    ASSERT_TRUE(store.open(":memory:", error)) << error; // lets go of the file
    // Searches the raw bytes of the whole file, so a copy of the password outside the columns
    // would be found too.
    EXPECT_EQ(readAll(path).find(secret), std::string::npos);
}

TEST(AccountCostTest, TheGamesCostIsStoredAndAnAccountLogsInWithItsOwnCost) {
    const fs::path path = test::tempDir() / "partidas.db";
    std::string error;
    {
        AccountStore game; // the default cost, one real hash
        // These defaults end up in the stored text "argon2id:19456:2", checked further down.
        EXPECT_EQ(game.cost.memoryKib, 19456u);
        EXPECT_EQ(game.cost.passes, 2u);
        ASSERT_TRUE(game.open(path, error)) << error;
        createdAccount(game, "Aren");
    }
    {
        AccountStore tool(kCheap);
        ASSERT_TRUE(tool.open(path, error)) << error;
        createdAccount(tool, "Mira");
        Account account;
        // The store was built with the cheap cost, but Aren's digest was made with 19456 and 2.
        // Login succeeds because it takes the cost from the row, and hashing with the store's own
        // would not match.
        EXPECT_EQ(tool.login("Aren", kPassword, account), Result::Ok);
    }
    RawDatabase raw(path);
    EXPECT_EQ(raw.column("SELECT parametros FROM cuentas ORDER BY id;"),
              (std::vector<std::string>{"argon2id:19456:2", "argon2id:8:1"}));
    // The game's store logs the cheap account in with the cost it was made with.
    AccountStore game;
    ASSERT_TRUE(game.open(path, error)) << error;
    Account account;
    EXPECT_EQ(game.login("mira", kPassword, account), Result::Ok);
    EXPECT_EQ(account.name, "Mira");
}

TEST_F(Accounts, UnreadableStoredRowsAreADatabaseError) {
    createdAccount(store, "Aren");
    // Kept as hex to rebuild the row later. The digest is 64 digits and the salt 32, so substr(0,
    // 62) and substr(0, 30) below each cut off one byte.
    const std::string salt = column("SELECT hex(sal) FROM cuentas;");
    const std::string digest = column("SELECT hex(hash) FROM cuentas;");

    struct Case {
        std::string assignment; // for UPDATE cuentas SET ...
        Result result;
    };
    // The cases change one row in turn, so their order matters: a value stays until a later case
    // replaces it, and the Ok cases prove the row is whole again. 4294967296 is 2^32 and would
    // wrap to 0 in 32 bits. The id 4294967297 would become 1, the true id, so a narrowing store
    // would wrongly accept it.
    const std::vector<Case> cases = {
        {"parametros = 'argon2id:8:1'", Result::Ok},
        {"parametros = 'argon2id:7:2'", Result::DatabaseError},
        {"parametros = 'argon2id:19456:0'", Result::DatabaseError},
        {"parametros = 'argon2i:19456:2'", Result::DatabaseError},
        {"parametros = 'argon2id:19456'", Result::DatabaseError},
        {"parametros = 'argon2id::2'", Result::DatabaseError},
        {"parametros = 'argon2id:19456:2:'", Result::DatabaseError},
        {"parametros = 'argon2id:+8:1'", Result::DatabaseError},
        {"parametros = 'argon2id:8:-1'", Result::DatabaseError},
        {"parametros = 'argon2id: 8:1'", Result::DatabaseError},
        {"parametros = ' argon2id:8:1'", Result::DatabaseError},
        {"parametros = 'argon2id:4294967296:2'", Result::DatabaseError},
        {"parametros = 'argon2id:8:4294967296'", Result::DatabaseError},
        {"parametros = 'argon2id:'", Result::DatabaseError},
        {"parametros = ''", Result::DatabaseError},
        // Costs no account of the game is made with, which would stall the login.
        {"parametros = 'argon2id:262145:1'", Result::DatabaseError},
        {"parametros = 'argon2id:8:11'", Result::DatabaseError},
        {"parametros = 'argon2id:4294967295:4294967295'", Result::DatabaseError},
        // The digest and salt must have their sizes.
        {"parametros = 'argon2id:8:1', hash = x'" + digest.substr(0, 62) + "'", Result::DatabaseError},
        {"hash = x'" + digest + "00'", Result::DatabaseError},
        {"hash = x'" + digest + "', sal = x'" + salt.substr(0, 30) + "'", Result::DatabaseError},
        {"sal = x'" + salt + "'", Result::Ok},
        // A row id the store cannot address.
        {"id = 4294967297", Result::DatabaseError},
        {"id = 1", Result::Ok},
    };
    for (const Case& c : cases) {
        {
            RawDatabase raw(path);
            // No WHERE is needed, as Aren's is the one row.
            raw.exec("UPDATE cuentas SET " + c.assignment + ";");
        }
        Account account{7, "antes"};
        // The password is right in each case, so a refusal comes from the stored row. It must be
        // DatabaseError and not WrongLogin, which would blame the player's typing.
        EXPECT_EQ(store.login("Aren", kPassword, account), c.result) << c.assignment;
        if (c.result != Result::Ok) {
            EXPECT_EQ(account.id, 7) << c.assignment;
        }
    }
}

TEST_F(Accounts, ANameTakenBetweenTheCheckAndTheInsertIsReportedAsTaken) {
    {
        // Stands in for another game instance that takes the name at the last moment.
        RawDatabase raw(path);
        // The trigger fires inside the store's own INSERT, after any earlier look for the name has
        // found nothing. The added "AREN" then collides with "Aren", because the column is unique
        // without regard to case.
        raw.exec(
            "CREATE TRIGGER otra_instancia BEFORE INSERT ON cuentas WHEN NEW.nombre = 'Aren' BEGIN "
            "INSERT INTO cuentas (nombre, sal, hash, parametros) VALUES ('AREN', x'00', x'00', 'x'); END;");
    }
    Account account{7, "antes"};
    EXPECT_EQ(store.createAccount("Aren", kPassword, account), Result::NameTaken);
    EXPECT_EQ(account.id, 7);
    // The failed INSERT also undoes the trigger's row. Looking the name up again would find
    // nothing, so NameTaken has to come from the constraint error itself.
    EXPECT_EQ(column("SELECT count(*) FROM cuentas;"), "0");
}

TEST_F(Accounts, AnAccountWhoseIdWouldNotFitIsTakenBack) {
    {
        RawDatabase raw(path);
        // 2147483647 is the largest 32-bit signed value. SQLite numbers the next row one higher,
        // 2147483648, which it can store but a 32-bit id cannot hold.
        raw.exec(
            "INSERT INTO cuentas (id, nombre, sal, hash, parametros) VALUES (2147483647, 'Ultimo', x'00', "
            "x'00', 'x');");
    }
    Account account{7, "antes"};
    EXPECT_EQ(store.createAccount("Aren", kPassword, account), Result::DatabaseError);
    EXPECT_EQ(account.id, 7);
    // The insert itself works in SQLite, so the store has to remove the new row again; just
    // "Ultimo" may remain.
    EXPECT_EQ(column("SELECT count(*) FROM cuentas;"), "1");
}

} // namespace
} // namespace velmor
