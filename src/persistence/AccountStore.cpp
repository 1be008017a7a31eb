#include "persistence/AccountStore.h"

#include "foundation/Settings.h"
#include "foundation/TextFile.h"

#include <SDL3/SDL.h>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <sodium.h>
#include <sqlite3.h>
#include <string_view>
#include <system_error>
#include <utility>

namespace velmor {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS cuentas ("
                                "  id         INTEGER PRIMARY KEY,"
                                "  nombre     TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                                "  sal        BLOB NOT NULL,"
                                "  hash       BLOB NOT NULL,"
                                "  parametros TEXT NOT NULL,"
                                "  creada     TEXT NOT NULL DEFAULT (datetime('now')));"
                                "CREATE TABLE IF NOT EXISTS partidas ("
                                "  cuenta   INTEGER PRIMARY KEY REFERENCES cuentas(id) ON DELETE CASCADE,"
                                "  datos    TEXT NOT NULL,"
                                "  guardada TEXT NOT NULL DEFAULT (datetime('now')));";

// Preparing these fails, with SQLite naming the missing column, when a table
// of ours has another layout (a damaged file, or another program's).
constexpr const char* kAccountsLayout =
    "SELECT id, nombre, sal, hash, parametros, creada FROM cuentas LIMIT 0;";
constexpr const char* kSavesLayout = "SELECT cuenta, datos, guardada, anterior FROM partidas LIMIT 0;";
constexpr const char* kBackupColumn = "SELECT anterior FROM partidas LIMIT 0;";

constexpr const char* kSelectAccountById = "SELECT id, nombre FROM cuentas WHERE id = ?1;";
constexpr const char* kSelectNameTaken = "SELECT 1 FROM cuentas WHERE nombre = ?1;";
constexpr const char* kInsertAccount =
    "INSERT INTO cuentas (nombre, sal, hash, parametros) VALUES (?1, ?2, ?3, ?4);";
constexpr const char* kDeleteAccount = "DELETE FROM cuentas WHERE id = ?1;";
constexpr const char* kSelectLogin =
    "SELECT id, nombre, sal, hash, parametros FROM cuentas WHERE nombre = ?1;";
constexpr const char* kUpsertSave =
    "INSERT INTO partidas (cuenta, datos, guardada) VALUES (?1, ?2, datetime('now')) "
    "ON CONFLICT(cuenta) DO UPDATE SET anterior = partidas.datos, datos = excluded.datos, "
    "guardada = excluded.guardada;";
constexpr const char* kSelectSave = "SELECT datos FROM partidas WHERE cuenta = ?1;";
constexpr const char* kSelectBackup =
    "SELECT anterior FROM partidas WHERE cuenta = ?1 AND anterior IS NOT NULL;";
constexpr const char* kDeleteSave = "DELETE FROM partidas WHERE cuenta = ?1;";

constexpr std::string_view kCostPrefix = "argon2id:";
constexpr std::uint32_t kMinMemoryKib = 8; // Argon2 with one lane
constexpr std::uint32_t kMinPasses = 1;

// One prepared statement, finalized however the operation leaves.
struct Statement {
    sqlite3_stmt* handle = nullptr;

    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) != SQLITE_OK) {
            sqlite3_finalize(handle);
            handle = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return handle != nullptr; }
    int step() { return sqlite3_step(handle); }

    bool bindText(int index, std::string_view text) {
        if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
        return sqlite3_bind_text(handle, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool bindBlob(int index, std::string_view bytes) {
        if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
        return sqlite3_bind_blob(handle, index, bytes.data(), static_cast<int>(bytes.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool bindInt(int index, int value) { return sqlite3_bind_int(handle, index, value) == SQLITE_OK; }

    // NULL reads as empty.
    std::string text(int column) {
        const unsigned char* data = sqlite3_column_text(handle, column);
        const int size = sqlite3_column_bytes(handle, column);
        if (data == nullptr || size <= 0) return {};
        return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    std::string blob(int column) {
        const void* data = sqlite3_column_blob(handle, column);
        const int size = sqlite3_column_bytes(handle, column);
        if (data == nullptr || size <= 0) return {};
        return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
};

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void wipe(std::string& secret) {
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
}

// Salts come from the system's non-deterministic source.
std::string randomBytes(std::size_t count) {
    if (!sodiumReady()) return {};
    std::string bytes(count, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

// One or more ASCII digits, nothing else, within 32 unsigned bits.
bool parseUnsigned(std::string_view text, std::uint32_t& out) {
    if (text.empty()) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX) return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

// "argon2id:<memory KiB>:<passes>", exactly.
bool parseCost(std::string_view text, AccountStore::HashCost& out) {
    if (text.substr(0, kCostPrefix.size()) != kCostPrefix) return false;
    const std::string_view numbers = text.substr(kCostPrefix.size());
    const std::size_t colon = numbers.find(':');
    if (colon == std::string_view::npos) return false;
    AccountStore::HashCost cost;
    if (!parseUnsigned(numbers.substr(0, colon), cost.memoryKib)) return false;
    if (!parseUnsigned(numbers.substr(colon + 1), cost.passes)) return false;
    out = cost;
    return true;
}

std::string costText(const AccountStore::HashCost& cost) {
    std::string text(kCostPrefix);
    text += std::to_string(cost.memoryKib);
    text += ':';
    text += std::to_string(cost.passes);
    return text;
}

} // namespace

// ------------------------------------------------------------ connection

namespace {

// SQLite opens its journal without looking at what it is, so a FIFO (or a
// device) in its place would hang the game on the first read. The name of
// the first file of the database, journals included, that is neither a
// regular file nor a folder (SQLite refuses a folder by itself); "" if none.
std::string specialFileInTheWay(const fs::path& database) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        fs::path file = database;
        file += suffix;
        std::error_code ignored; // a broken link or a missing file is none
        const fs::file_status status = fs::status(file, ignored);
        if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status))
            return pathToUtf8(file);
    }
    return {};
}

} // namespace

AccountStore::AccountStore() = default;

AccountStore::AccountStore(HashCost hashCost) : cost(hashCost) {}

AccountStore::~AccountStore() {
    close();
}

void AccountStore::close() {
    if (db != nullptr) sqlite3_close(db);
    db = nullptr;
}

bool AccountStore::open(const std::filesystem::path& path, std::string& error) {
    close();
    lastPath = path;
    const bool inMemory = path.native() == ":memory:";
    const std::string name = inMemory ? std::string(":memory:") : pathToUtf8(path);
    if (name.find('\0') != std::string::npos) {
        error = "no se pudo abrir la base de datos";
        return false;
    }
    if (!inMemory) {
        if (const std::string special = specialFileInTheWay(path); !special.empty()) {
            error = special + ": no se pudo abrir el archivo";
            return false;
        }
    }
    if (!inMemory && path.has_parent_path()) {
        // A folder that cannot be made shows up as a failed open just below.
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
    }

    sqlite3* connection = nullptr;
    if (sqlite3_open(name.c_str(), &connection) != SQLITE_OK) {
        error = connection != nullptr ? sqlite3_errmsg(connection) : "no se pudo abrir la base de datos";
        sqlite3_close(connection);
        return false;
    }
    db = connection;
    schemaProblem.clear();
    damageFound.clear();
    accountsDamaged = false;
    savesDamaged = false;
    openedTimeoutMs = std::max(0, busyTimeoutMs);
    sqlite3_busy_timeout(db, openedTimeoutMs);
    const auto fail = [&] {
        error = schemaProblem.empty() ? std::string(sqlite3_errmsg(db)) : schemaProblem;
        close();
        return false;
    };
    if (!exec("PRAGMA foreign_keys = ON;") || !checkPages()) return fail();
    // A damaged file is only read: no table is created and nothing upgraded.
    if (!damageFound.empty()) return checkSchema(false) ? true : fail();
    // Tables and upgrade form one transaction, so a file found foreign or too
    // new is left exactly as it was: closing rolls it back.
    if (exec("SAVEPOINT abrir;") && exec(kSchema) && upgradeSchema() && exec("RELEASE abrir;")) return true;
    return fail();
}

bool AccountStore::reopen(std::string& error) {
    if (isOpen()) return true;
    // A private in-memory database has nothing to come back to.
    if (lastPath.empty() || lastPath.native() == ":memory:") {
        error = "no se pudo abrir la base de datos";
        return false;
    }
    const std::filesystem::path path = lastPath;
    return open(path, error);
}

namespace {

enum class PageCheck {
    Sound,
    Damaged,
    NotRun
};

// One quick check of the file or of one table (with its indexes). SQLite
// reports bad pages either as rows of findings or as a corruption error.
PageCheck quickCheck(sqlite3* db, const char* sql, std::string& finding) {
    Statement check(db, sql);
    int code = check ? SQLITE_OK : sqlite3_errcode(db);
    std::string first;
    int rows = 0;
    if (check) {
        while ((code = check.step()) == SQLITE_ROW)
            if (rows++ == 0) first = check.text(0);
    }
    if (code == SQLITE_DONE && rows == 1 && first == "ok") return PageCheck::Sound;
    if (code == SQLITE_DONE) {
        finding = first.empty() ? std::string("comprobación sin resultado") : first;
        return PageCheck::Damaged;
    }
    finding = sqlite3_errmsg(db);
    return (code & 0xFF) == SQLITE_CORRUPT ? PageCheck::Damaged : PageCheck::NotRun;
}

} // namespace

bool AccountStore::checkPages() {
    std::string finding;
    const PageCheck whole = quickCheck(db, "PRAGMA quick_check;", finding);
    if (whole == PageCheck::NotRun) {
        // Locked past the timeout, not a database, unreadable: the open fails.
        SDL_Log("Base de datos: %s", finding.c_str());
        schemaProblem = finding;
        return false;
    }
    if (whole == PageCheck::Sound) return true;
    damageFound = finding;
    // Where the damage is, so the sound table can still be read; damage
    // elsewhere (the free list, an unknown table) trusts neither.
    std::string ignored;
    accountsDamaged = quickCheck(db, "PRAGMA quick_check(cuentas);", ignored) != PageCheck::Sound;
    savesDamaged = quickCheck(db, "PRAGMA quick_check(partidas);", ignored) != PageCheck::Sound;
    if (!accountsDamaged && !savesDamaged) accountsDamaged = savesDamaged = true;
    SDL_Log("Base de datos dañada (%s%s%s); no se escribirá en ella: %s", accountsDamaged ? "cuentas" : "",
            accountsDamaged && savesDamaged ? ", " : "", savesDamaged ? "partidas" : "", finding.c_str());
    return true;
}

bool AccountStore::exec(const char* sql) {
    if (db == nullptr) return false;
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK) SDL_Log("Base de datos: %s", message != nullptr ? message : "error");
    sqlite3_free(message);
    return result == SQLITE_OK;
}

bool AccountStore::upgradeSchema() {
    return checkSchema(true);
}

bool AccountStore::checkSchema(bool mayUpgrade) {
    if (db == nullptr) return false;
    schemaProblem.clear();
    const auto fail = [this](std::string message) {
        SDL_Log("Base de datos: %s", message.c_str());
        schemaProblem = std::move(message);
        return false;
    };

    int version = 0;
    {
        Statement query(db, "PRAGMA user_version;");
        if (!query) return fail(sqlite3_errmsg(db));
        const int step = query.step();
        if (step == SQLITE_ROW) {
            version = sqlite3_column_int(query.handle, 0);
        } else if (step != SQLITE_DONE) {
            return fail(sqlite3_errmsg(db));
        }
    }
    // A newer game may have changed the layout; writing to it could break that game's data.
    if (version < 0 || version > kAccountsSchemaVersion)
        return fail("versión de base de datos desconocida (" + std::to_string(version) + ")");

    if (version < kAccountsSchemaVersion) {
        if (!mayUpgrade) return fail("base de datos dañada y de una versión antigua: " + damageFound);
        // All or nothing, so the column is never added while the version stays old.
        if (!exec("SAVEPOINT mejora;")) {
            schemaProblem = sqlite3_errmsg(db);
            return false;
        }
        const bool hasBackupColumn = static_cast<bool>(Statement(db, kBackupColumn));
        const bool upgraded = (hasBackupColumn || exec("ALTER TABLE partidas ADD COLUMN anterior TEXT;")) &&
                              exec("PRAGMA user_version = 2;") && exec("RELEASE mejora;");
        if (!upgraded) {
            schemaProblem = sqlite3_errmsg(db);
            sqlite3_exec(db, "ROLLBACK TO mejora; RELEASE mejora;", nullptr, nullptr, nullptr);
            return false;
        }
    }

    for (const char* layout : {kAccountsLayout, kSavesLayout})
        if (!Statement(db, layout)) return fail(sqlite3_errmsg(db));
    return true;
}

// ------------------------------------------------------------ saves

namespace {

constexpr const char* kClosedStore = "la base de datos no está abierta";

template <typename T> StoreRead<T> failedRead(std::string error) {
    StoreRead<T> read;
    read.status = ReadStatus::Failed;
    read.error = std::move(error);
    return read;
}

// Binds the id and steps once: a row, truly none, or a failed read.
int stepForId(Statement& query, int id) {
    if (!query || !query.bindInt(1, id)) return SQLITE_ERROR;
    return query.step();
}

bool lockedOut(sqlite3* db) {
    const int code = sqlite3_errcode(db) & 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

SaveRead loadText(sqlite3* db, const char* sql, int accountId, bool damaged, const std::string& damage) {
    if (db == nullptr) return failedRead<std::string>(kClosedStore);
    if (damaged) return failedRead<std::string>("base de datos dañada: " + damage);
    Statement query(db, sql);
    const int step = stepForId(query, accountId);
    if (step == SQLITE_DONE) return {};
    if (step != SQLITE_ROW) {
        SaveRead failed = failedRead<std::string>(sqlite3_errmsg(db));
        failed.locked = lockedOut(db);
        return failed;
    }
    return {ReadStatus::Found, query.text(0), {}};
}

} // namespace

AccountRead AccountStore::accountById(int id) const {
    if (id <= 0) return {}; // no row ever has such an id
    if (db == nullptr) return failedRead<Account>(kClosedStore);
    if (accountsDamaged) return failedRead<Account>("base de datos dañada: " + damageFound);
    Statement query(db, kSelectAccountById);
    const int step = stepForId(query, id);
    if (step == SQLITE_DONE) return {};
    if (step != SQLITE_ROW) return failedRead<Account>(sqlite3_errmsg(db));
    return {ReadStatus::Found, Account{sqlite3_column_int(query.handle, 0), query.text(1)}, {}};
}

bool AccountStore::saveGame(int accountId, const std::string& text) {
    if (db == nullptr || !damageFound.empty()) return false;
    Statement upsert(db, kUpsertSave);
    if (!upsert || !upsert.bindInt(1, accountId) || !upsert.bindText(2, text)) return false;
    return upsert.step() == SQLITE_DONE;
}

SaveRead AccountStore::readSaveText(const char* sql, int accountId, ReadWait wait) const {
    // The wait belongs to the connection, so a read that must not wait turns
    // it off for its own statement only.
    const bool noWait = db != nullptr && wait == ReadWait::NoWait;
    if (noWait) sqlite3_busy_timeout(db, 0);
    SaveRead read = loadText(db, sql, accountId, savesDamaged, damageFound);
    if (noWait) sqlite3_busy_timeout(db, openedTimeoutMs);
    return read;
}

SaveRead AccountStore::loadGame(int accountId, ReadWait wait) const {
    return readSaveText(kSelectSave, accountId, wait);
}

SaveRead AccountStore::loadBackup(int accountId, ReadWait wait) const {
    return readSaveText(kSelectBackup, accountId, wait);
}

ReadStatus AccountStore::hasSave(int accountId) const {
    return loadGame(accountId).status;
}

bool AccountStore::deleteSave(int accountId) {
    if (db == nullptr || !damageFound.empty()) return false;
    Statement remove(db, kDeleteSave);
    if (!remove || !remove.bindInt(1, accountId)) return false;
    return remove.step() == SQLITE_DONE;
}

// ------------------------------------------------------------ names and passwords

bool AccountStore::nameCharAllowed(std::uint32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ') return true;
    switch (c) {
    case 0xC1: // Á
    case 0xC9: // É
    case 0xCD: // Í
    case 0xD1: // Ñ
    case 0xD3: // Ó
    case 0xDA: // Ú
    case 0xE1: // á
    case 0xE9: // é
    case 0xED: // í
    case 0xF1: // ñ
    case 0xF3: // ó
    case 0xFA: // ú
    case 0xFC: // ü
        return true;
    default:
        return false;
    }
}

bool AccountStore::validName(const std::string& name) {
    // The smallest code point each sequence length may carry: anything lower
    // is an overlong form, which would let two names that read the same differ.
    constexpr std::uint32_t kSmallestForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    std::size_t codePoints = 0;
    std::size_t i = 0;
    while (i < name.size()) {
        const auto lead = static_cast<unsigned char>(name[i]);
        std::uint32_t c = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            c = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1Fu;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0Fu;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            c = lead & 0x07u;
            length = 4;
        } else {
            return false;
        }
        if (length > name.size() - i) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3Fu);
        }
        if (c < kSmallestForLength[length] || !nameCharAllowed(c)) return false;
        ++codePoints;
        i += length;
    }
    return codePoints >= kMinNameCodePoints && codePoints <= kMaxNameCodePoints && name.front() != ' ' &&
           name.back() != ' ';
}

bool AccountStore::validPassword(const std::string& password) {
    return password.size() >= kMinPasswordBytes && password.size() <= kMaxPasswordBytes;
}

const char* AccountStore::describe(Result result) {
    switch (result) {
    case Result::Ok:
        return "";
    case Result::BadName:
        return "El nombre: de 3 a 16 letras, números o espacios";
    case Result::BadPassword:
        return "La contraseña: al menos 6 caracteres";
    case Result::NameTaken:
        return "Ese nombre ya tiene cuenta";
    case Result::WrongLogin:
        return "Nombre o contraseña incorrectos";
    case Result::DatabaseError:
        return "No se pudo usar la base de datos";
    }
    return "";
}

std::string AccountStore::hashPassword(const std::string& password, const std::string& salt,
                                       std::uint32_t memoryKib, std::uint32_t passes) const {
    if (salt.size() != crypto_pwhash_SALTBYTES || memoryKib < kMinMemoryKib || passes < kMinPasses ||
        !sodiumReady())
        return {};
    // libsodium allocates, wipes and frees the work area of memoryKib blocks itself.
    unsigned char digest[kDigestBytes];
    const int result =
        crypto_pwhash(digest, sizeof digest, password.data(), password.size(),
                      reinterpret_cast<const unsigned char*>(salt.data()), passes,
                      static_cast<std::size_t>(memoryKib) * 1024u, crypto_pwhash_ALG_ARGON2ID13);
    std::string out;
    if (result == 0) out.assign(reinterpret_cast<const char*>(digest), sizeof digest);
    sodium_memzero(digest, sizeof digest);
    return out;
}

AccountStore::Result AccountStore::createAccount(const std::string& name, const std::string& password,
                                                 Account& out) {
    if (db == nullptr || !damageFound.empty())
        return Result::DatabaseError; // a damaged file is never written
    if (!validName(name)) return Result::BadName;
    if (!validPassword(password)) return Result::BadPassword;
    {
        // NOCASE makes "AREN" find "Aren".
        Statement taken(db, kSelectNameTaken);
        if (!taken || !taken.bindText(1, name)) return Result::DatabaseError;
        const int step = taken.step();
        if (step == SQLITE_ROW) return Result::NameTaken;
        if (step != SQLITE_DONE) return Result::DatabaseError;
    }

    const std::string salt = randomBytes(kSaltBytes);
    std::string digest = hashPassword(password, salt, cost.memoryKib, cost.passes);
    if (salt.size() != kSaltBytes || digest.size() != kDigestBytes) {
        wipe(digest);
        return Result::DatabaseError;
    }
    Statement insert(db, kInsertAccount);
    const bool bound = insert && insert.bindText(1, name) && insert.bindBlob(2, salt) &&
                       insert.bindBlob(3, digest) && insert.bindText(4, costText(cost));
    wipe(digest);
    if (!bound) return Result::DatabaseError;
    const int step = insert.step();
    if ((step & 0xFF) == SQLITE_CONSTRAINT) return Result::NameTaken; // taken in between
    if (step != SQLITE_DONE) return Result::DatabaseError;

    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
    if (id <= 0 || id > INT32_MAX) {
        // Only a hand-edited file has such ids; an id that does not fit would
        // address some other account's save, so the row is taken back.
        Statement undo(db, kDeleteAccount);
        if (undo) {
            sqlite3_bind_int64(undo.handle, 1, id);
            undo.step();
        }
        return Result::DatabaseError;
    }
    out = Account{static_cast<std::int32_t>(id), name};
    return Result::Ok;
}

AccountStore::Result AccountStore::login(const std::string& name, const std::string& password, Account& out) {
    if (db == nullptr || accountsDamaged) return Result::DatabaseError;
    Statement query(db, kSelectLogin);
    const int step = query && query.bindText(1, name) ? query.step() : SQLITE_ERROR;
    // A query that failed says nothing about the password.
    if (step != SQLITE_ROW && step != SQLITE_DONE) return Result::DatabaseError;
    if (step == SQLITE_DONE) {
        // Hash anyway, so an unknown name takes as long as a wrong password.
        std::string unused =
            hashPassword(password, std::string(kSaltBytes, '\0'), cost.memoryKib, cost.passes);
        wipe(unused);
        return Result::WrongLogin;
    }

    const sqlite3_int64 id = sqlite3_column_int64(query.handle, 0);
    const std::string storedName = query.text(1);
    const std::string salt = query.blob(2);
    std::string stored = query.blob(3);
    HashCost storedCost;
    // Bounds on the stored cost keep a damaged row from hanging the game; the
    // salt must be the 16 bytes every account is made with.
    if (!parseCost(query.text(4), storedCost) || storedCost.memoryKib < kMinMemoryKib ||
        storedCost.passes < kMinPasses || storedCost.memoryKib > kMaxStoredMemoryKib ||
        storedCost.passes > kMaxStoredPasses || stored.size() != kDigestBytes || salt.size() != kSaltBytes ||
        id <= 0 || id > INT32_MAX) {
        wipe(stored);
        return Result::DatabaseError;
    }

    std::string digest = hashPassword(password, salt, storedCost.memoryKib, storedCost.passes);
    const bool computed = digest.size() == kDigestBytes;
    const bool equal = computed && sodium_memcmp(digest.data(), stored.data(), kDigestBytes) == 0;
    wipe(digest);
    wipe(stored);
    if (!computed) return Result::DatabaseError;
    if (!equal) return Result::WrongLogin;
    out = Account{static_cast<std::int32_t>(id), storedName};
    return Result::Ok;
}

std::filesystem::path accountsDatabaseFile() {
    return settingsFile().parent_path() / "partidas.db";
}

} // namespace velmor
