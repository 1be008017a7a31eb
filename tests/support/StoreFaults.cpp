/*
 * Helps tests put a SQLite store under fault and print what its reads gave. The damage helpers ask
 * SQLite for the page size or a table's root page, close that connection, then overwrite the page
 * in the file directly. FileLock instead keeps its connection open inside a transaction until it
 * is released.
 */
#include "support/StoreFaults.h"

#include "foundation/TextFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>

namespace velmor {

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads stand in velmor and
// not in the nested test namespace.
void PrintTo(ReadStatus status, std::ostream* out) {
    switch (status) {
    case ReadStatus::Absent:
        *out << "absent";
        return;
    case ReadStatus::Found:
        *out << "found";
        return;
    case ReadStatus::Failed:
        *out << "failed";
        return;
    }
    *out << "status " << static_cast<int>(status);
}

void PrintTo(const SaveRead& read, std::ostream* out) {
    PrintTo(read.status, out);
    if (read.found()) *out << " \"" << read.value << "\"";
    if (!read.error.empty()) *out << " (" << read.error << ")";
    if (read.locked) *out << " locked";
}

void PrintTo(const AccountRead& read, std::ostream* out) {
    PrintTo(read.status, out);
    if (read.found()) *out << " " << read.value.id << " \"" << read.value.name << "\"";
    if (!read.error.empty()) *out << " (" << read.error << ")";
}

namespace test {
namespace {

sqlite3* openPlain(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    // SQLite usually hands back a handle even when opening fails, so callers close it either way.
    if (sqlite3_open(pathToUtf8(database).c_str(), &db) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db);
    return db;
}

long long integer(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    long long value = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    else
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return value;
}

} // namespace

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void damagePage(const std::filesystem::path& database, long long page) {
    sqlite3* db = openPlain(database);
    const long long pageSize = integer(db, "PRAGMA page_size;");
    sqlite3_close(db);
    ASSERT_GT(page, 1) << "page 1 holds the file's header";
    ASSERT_GT(pageSize, 0);

    // Opening for input as well as output keeps the existing contents; output alone would truncate
    // the file.
    std::fstream file(database, std::ios::binary | std::ios::in | std::ios::out);
    ASSERT_TRUE(file.is_open());
    std::string garbage(static_cast<std::size_t>(pageSize), '\0');
    // A fixed pattern, the same on every run: 11, 48, 85 and so on, wrapping at 256.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    // Pages count from 1: with 4096-byte pages, page 3 starts at byte 8192.
    file.seekp(static_cast<std::streamoff>((page - 1) * pageSize));
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    ASSERT_TRUE(file.good());
}

void damageTablePage(const std::filesystem::path& database, const std::string& table) {
    sqlite3* db = openPlain(database);
    // A name not in the schema yields no row and so 0, which damagePage refuses.
    const long long root = integer(db, "SELECT rootpage FROM sqlite_schema WHERE name = '" + table + "';");
    sqlite3_close(db);
    damagePage(database, root);
}

long long pageCount(const std::filesystem::path& database) {
    sqlite3* db = openPlain(database);
    const long long count = integer(db, "PRAGMA page_count;");
    sqlite3_close(db);
    return count;
}

FileLock::FileLock(const std::filesystem::path& database) : db(openPlain(database)) {
    char* message = nullptr;
    // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first read or write.
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, &message) != SQLITE_OK)
        ADD_FAILURE() << "no lock: " << (message ? message : "?");
    sqlite3_free(message);
}

FileLock::~FileLock() {
    // The thread uses this object, so it must finish first; destruction may therefore wait out the
    // delay.
    if (releaser.joinable()) releaser.join();
    release();
}

void FileLock::release() {
    if (db == nullptr) return;
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    db = nullptr;
}

// Call this once per lock: assigning over a thread that is still joinable terminates the program.
void FileLock::releaseAfter(std::chrono::milliseconds delay) {
    releaser = std::thread([this, delay] {
        std::this_thread::sleep_for(delay);
        release();
    });
}

} // namespace test
} // namespace velmor
