#pragma once
// Real faults on a real accounts database, for the store's and the app's
// tests: another connection holding the file locked, and pages overwritten.
#include "persistence/AccountStore.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

struct sqlite3;

namespace velmor {

// Readable test failures for the store's results.
void PrintTo(ReadStatus status, std::ostream* out);
void PrintTo(const SaveRead& read, std::ostream* out);
void PrintTo(const AccountRead& read, std::ostream* out);

namespace test {

inline SaveRead foundSave(std::string text) {
    return {ReadStatus::Found, std::move(text), {}};
}
inline AccountRead foundAccount(Account account) {
    return {ReadStatus::Found, std::move(account), {}};
}

// The file's bytes, to show that nothing was written.
std::string fileBytes(const std::filesystem::path& path);

// Overwrites the whole page that holds the table's root (its only page for
// a small table) with bytes no b-tree page has; the page is found through a
// plain connection and PRAGMA page_size.
void damageTablePage(const std::filesystem::path& database, const std::string& table);
// The same for one page by its number (1 and up), and how many pages there are.
void damagePage(const std::filesystem::path& database, long long page);
long long pageCount(const std::filesystem::path& database);

// A second connection holding an exclusive lock, as another program
// writing to the file would: nobody else can read or write until release.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& database);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void release();
    // Releases from another thread after the delay; the destructor waits for it.
    void releaseAfter(std::chrono::milliseconds delay);

private:
    sqlite3* db = nullptr;
    std::thread releaser;
};

} // namespace test
} // namespace velmor
