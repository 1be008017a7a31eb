#pragma once
// The local accounts and their saved games, in one SQLite database
// ("partidas.db" beside the settings). A password is never stored: each
// account keeps a random salt, the Argon2id digest and the cost it was made
// with. Each account has at most one save and the save before it as backup.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;

namespace velmor {

struct Account {
    std::int32_t id = 0; // row id, 1 and up
    std::string name;    // as stored, whatever case was typed at login

    bool operator==(const Account&) const = default;
};

// What one read of the store found. Failed is a read that could not be made
// (the file locked by another program past the busy timeout, damaged pages,
// a closed store): it never means that nothing is stored, so a caller must
// not write over, or clear, what it could not read.
enum class ReadStatus : std::int32_t {
    Absent = 0, // there is truly no such row
    Found = 1,
    Failed = 2,
};

template <typename T> struct StoreRead {
    ReadStatus status = ReadStatus::Absent;
    T value{};           // meaningful when found
    std::string error;   // why, when failed
    bool locked = false; // failed only because another program holds the file: a later try may read it

    bool found() const { return status == ReadStatus::Found; }
    bool absent() const { return status == ReadStatus::Absent; }
    bool failed() const { return status == ReadStatus::Failed; }
    bool operator==(const StoreRead&) const = default;
};

using SaveRead = StoreRead<std::string>;
using AccountRead = StoreRead<Account>;

// Name and password limits, shared with the title's input fields.
inline constexpr std::size_t kMinNameCodePoints = 3;
inline constexpr std::size_t kMaxNameCodePoints = 16;
inline constexpr std::size_t kMinPasswordBytes = 6;
inline constexpr std::size_t kMaxPasswordBytes = 64;

inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kDigestBytes = 32;

// The schema version kept in the database's user_version.
inline constexpr int kAccountsSchemaVersion = 2;

// How long a statement waits for another program's lock on the file (a
// second copy of the game, a backup or sync tool) before it fails.
inline constexpr int kBusyTimeoutMs = 5000;

// Whether a read waits out another program's lock (up to the busy timeout)
// or fails at once as locked, for a caller that tries again on later frames
// and keeps the window answering meanwhile.
enum class ReadWait : std::int32_t {
    UpToTimeout = 0,
    NoWait = 1,
};

// Bounds on a cost read back from a database row, so a damaged or foreign
// file cannot make one login take minutes or exhaust memory.
inline constexpr std::uint32_t kMaxStoredMemoryKib = 256u * 1024u;
inline constexpr std::uint32_t kMaxStoredPasses = 10;

class AccountStore {
public:
    // Argon2id cost of one hash, one lane. Memory at least 8 KiB, passes at least 1.
    struct HashCost {
        std::uint32_t memoryKib = 19456;
        std::uint32_t passes = 2;
    };

    enum class Result : std::int32_t {
        Ok = 0,
        BadName = 1,
        BadPassword = 2,
        NameTaken = 3,
        WrongLogin = 4,
        DatabaseError = 5,
    };

    // A closed store; open() connects it.
    AccountStore();
    explicit AccountStore(HashCost cost);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Opens (creating when missing) the database at path, or a fresh private
    // one for ":memory:", creating missing folders; switches foreign keys on,
    // checks the file's pages, creates the tables and upgrades an older
    // schema. A connection already open is closed first. On failure the store
    // stays closed and error gets one message; the file is left as it was.
    //
    // A file whose pages fail SQLite's quick check still opens, but is never
    // written: reads of a damaged table fail (Result::DatabaseError for the
    // accounts, ReadStatus::Failed for the saves), and every write is refused,
    // so the file stays exactly as it was found.
    bool open(const std::filesystem::path& path, std::string& error);
    bool isOpen() const { return db != nullptr; }
    // Tries the last path open() was given again while the store is closed:
    // a file another program held locked past the busy timeout at start-up
    // becomes usable once it lets go. True when the store is open afterwards;
    // false with error set when it still fails or open() was never called.
    bool reopen(std::string& error);
    // The quick check's finding when it failed; empty for a sound file.
    const std::string& damage() const { return damageFound; }

    // Runs fixed SQL (never text from outside); logs SQLite's message on failure.
    bool exec(const char* sql);
    // Brings an older schema up to the current version; refuses a newer one.
    bool upgradeSchema();

    // Absent only for an id with truly no row (0 and below included).
    AccountRead accountById(int id) const;

    // Stores text as the account's save; the save it replaces becomes the
    // backup. False when nothing was stored.
    bool saveGame(int accountId, const std::string& text);
    // The current save and the one before it. Absent means no such save;
    // Failed means it could not be read and may well exist.
    SaveRead loadGame(int accountId, ReadWait wait = ReadWait::UpToTimeout) const;
    SaveRead loadBackup(int accountId, ReadWait wait = ReadWait::UpToTimeout) const;
    ReadStatus hasSave(int accountId) const;
    // Removes the save and its backup; true also when there was none.
    bool deleteSave(int accountId);

    // Letters, digits, the blank and the Spanish accented letters (not "Ü").
    static bool nameCharAllowed(std::uint32_t codePoint);
    // Well-formed UTF-8 of 3 to 16 allowed code points, no blank at either end.
    static bool validName(const std::string& name);
    // 6 to 64 bytes, any bytes.
    static bool validPassword(const std::string& password);
    // The fixed Spanish message of a result; "" for Ok and unknown values.
    static const char* describe(Result result);

    // The 32-byte Argon2id digest, or "" when the salt is not 16 bytes or the
    // cost cannot be run (out of range, out of memory).
    std::string hashPassword(const std::string& password, const std::string& salt, std::uint32_t memoryKib,
                             std::uint32_t passes) const;

    // Both fill out only when they return Result::Ok.
    Result createAccount(const std::string& name, const std::string& password, Account& out);
    Result login(const std::string& name, const std::string& password, Account& out);

    HashCost cost;                      // used for new accounts
    int busyTimeoutMs = kBusyTimeoutMs; // applies from the next open

private:
    void close();
    // Runs the quick check; false when it could not run at all (locked, not a
    // database). Damage found fills damageFound and the two flags.
    bool checkPages();
    // The version and layout checks; an older file is upgraded only when
    // allowed (never a damaged one).
    bool checkSchema(bool mayUpgrade);
    SaveRead readSaveText(const char* sql, int accountId, ReadWait wait) const;

    sqlite3* db = nullptr;
    int openedTimeoutMs = 0;        // the busy timeout the connection was opened with
    std::filesystem::path lastPath; // what open() was last given; empty before the first open
    std::string schemaProblem;      // set by upgradeSchema when SQLite has no message for it
    std::string damageFound;
    bool accountsDamaged = false;
    bool savesDamaged = false;
};

// "partidas.db" in the folder of the settings file.
std::filesystem::path accountsDatabaseFile();

} // namespace velmor
