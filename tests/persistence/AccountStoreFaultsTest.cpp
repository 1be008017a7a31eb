// The store on a real file that another program holds locked or whose pages
// are damaged: a read that fails is never "no save", and nothing is written.
#include "persistence/AccountStore.h"
#include "support/StoreFaults.h"
#include "support/TestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Result = AccountStore::Result;
using namespace std::chrono_literals;

// Every store in these tests is built with this one cost, so an account made by one store can sign
// in through another that hashes the password the same way.
constexpr AccountStore::HashCost kCheap{8, 1};
const std::string kPassword = "gris molino";
// Short, so a lock held past it fails quickly; the product waits seconds.
constexpr int kShortTimeoutMs = 50;

// Aren with two saves (so a backup too) and Mira without one, in a file the
// test's store then reopens.
struct StoredGames {
    // Declared before the accounts and set by its initializer, so it is ready when the constructor
    // body opens the file.
    fs::path path = test::tempDir() / "partidas.db";
    Account aren;
    Account mira;

    // The maker is local to the constructor, so it is gone before a test locks, damages or reopens
    // the file. The checks are EXPECT because googletest's fatal ASSERT macros cannot be used in a
    // constructor.
    StoredGames() {
        AccountStore maker(kCheap);
        std::string error;
        EXPECT_TRUE(maker.open(path, error)) << error;
        EXPECT_EQ(maker.createAccount("Aren", kPassword, aren), Result::Ok);
        EXPECT_EQ(maker.createAccount("Mira", kPassword, mira), Result::Ok);
        // The order of the two saves matters: the second moves "primera" into the backup and
        // leaves "segunda" as the current save, the two values the tests look for.
        EXPECT_TRUE(maker.saveGame(aren.id, "primera"));
        EXPECT_TRUE(maker.saveGame(aren.id, "segunda"));
    }
};

AccountStore& opened(AccountStore& store, const fs::path& path) {
    std::string error;
    EXPECT_TRUE(store.open(path, error)) << error;
    return store;
}

TEST(AccountStoreLock, AShortLockIsWaitedOut) {
    StoredGames games;
    AccountStore store(kCheap); // the store's own timeout, seconds long
    opened(store, games.path);
    {
        // Taken only after the store is open, so the read is what meets the lock. The release
        // comes after 150 ms, well within a timeout of seconds.
        test::FileLock lock(games.path);
        lock.releaseAfter(150ms);
        EXPECT_EQ(store.loadGame(games.aren.id), test::foundSave("segunda"));
    }
    {
        test::FileLock lock(games.path);
        lock.releaseAfter(150ms);
        // This save also pushes "segunda" into the backup, which the next block reads.
        EXPECT_TRUE(store.saveGame(games.aren.id, "tercera"));
    }
    {
        test::FileLock lock(games.path);
        lock.releaseAfter(150ms);
        AccountStore second(kCheap);
        // Here the open itself is the first call to meet the lock, so it has to wait as well.
        opened(second, games.path);
        EXPECT_EQ(second.loadBackup(games.aren.id), test::foundSave("segunda"));
    }
}

TEST(AccountStoreLock, ALockHeldPastTheTimeoutIsAReadErrorAndChangesNothing) {
    StoredGames games;
    AccountStore store(kCheap);
    store.busyTimeoutMs = kShortTimeoutMs;
    opened(store, games.path);
    // Taken before the lock, as the reference for showing that the refused calls below left no
    // trace in the file.
    const std::string before = test::fileBytes(games.path);
    {
        test::FileLock lock(games.path);
        // Never "no save", not even for the account that has none.
        for (const Account& account : {games.aren, games.mira}) {
            SCOPED_TRACE(account.name);
            const SaveRead current = store.loadGame(account.id);
            EXPECT_TRUE(current.failed()) << ::testing::PrintToString(current);
            EXPECT_EQ(current.error, "database is locked");
            EXPECT_TRUE(current.locked) << "a later try may read it";
            EXPECT_TRUE(store.loadBackup(account.id).failed());
            // hasSave has to tell Failed from Absent: for Mira the answer is Failed under the lock
            // and Absent once it is released.
            EXPECT_EQ(store.hasSave(account.id), ReadStatus::Failed);
            EXPECT_TRUE(store.accountById(account.id).failed());
        }
        EXPECT_FALSE(store.saveGame(games.aren.id, "encima"));
        EXPECT_FALSE(store.deleteSave(games.aren.id));
        // Neither a wrong password nor a taken name: the database could not be used.
        Account untouched{7, "sin tocar"};
        // The output account is filled with recognizable values first, so the comparison below
        // shows that a failed login or creation leaves the caller's object alone.
        EXPECT_EQ(store.login("Aren", kPassword, untouched), Result::DatabaseError);
        EXPECT_EQ(store.createAccount("Nadia", kPassword, untouched), Result::DatabaseError);
        EXPECT_EQ(untouched, (Account{7, "sin tocar"}));

        AccountStore late(kCheap);
        late.busyTimeoutMs = kShortTimeoutMs;
        std::string error;
        EXPECT_FALSE(late.open(games.path, error)) << "the check at open cannot run either";
        EXPECT_EQ(error, "database is locked");
    }
    EXPECT_EQ(test::fileBytes(games.path), before);
    EXPECT_EQ(store.loadGame(games.aren.id), test::foundSave("segunda")) << "once released, all is there";
    EXPECT_EQ(store.loadBackup(games.aren.id), test::foundSave("primera"));
    EXPECT_EQ(store.hasSave(games.mira.id), ReadStatus::Absent);
}

TEST(AccountStoreLock, AReadThatMustNotWaitFailsAtOnceAndTheStoresWaitComesBack) {
    StoredGames games;
    AccountStore store(kCheap);
    // Far longer than the test may take: a read that waited would hang it.
    store.busyTimeoutMs = 10 * 60 * 1000;
    opened(store, games.path);
    {
        test::FileLock lock(games.path);
        // The list is built in full before the loop body runs, so all three reads happen while the
        // lock is held. With a wait of 600000 ms, only a read that skips it can return promptly.
        for (const SaveRead& read : {store.loadGame(games.aren.id, ReadWait::NoWait),
                                     store.loadBackup(games.aren.id, ReadWait::NoWait),
                                     store.loadGame(games.mira.id, ReadWait::NoWait)}) {
            EXPECT_TRUE(read.failed()) << ::testing::PrintToString(read);
            EXPECT_TRUE(read.locked);
            EXPECT_EQ(read.error, "database is locked");
        }
        lock.releaseAfter(150ms);
        // NoWait must apply to its own call only. If it stayed in force, this read would fail at
        // once, since the lock is still held for about 150 ms.
        EXPECT_EQ(store.loadGame(games.aren.id), test::foundSave("segunda")) << "the usual read waits again";
    }
    EXPECT_EQ(store.loadGame(games.aren.id, ReadWait::NoWait), test::foundSave("segunda"));
    // A default SaveRead is the "no save" result, so with the lock gone NoWait gives the ordinary
    // answer for Mira.
    EXPECT_EQ(store.loadBackup(games.mira.id, ReadWait::NoWait), SaveRead{});
}

TEST(AccountStoreDamage, ADamagedTableIsReadAsAnErrorAndTheFileIsNeverWritten) {
    // Names the table to damage and which reads must still work: damage in one table must not hide
    // what the other holds.
    struct Case {
        const char* table;
        bool accountsReadable;
        bool savesReadable;
    };
    for (const Case& c : {Case{"partidas", true, false}, Case{"cuentas", false, true}}) {
        SCOPED_TRACE(c.table);
        // Both rounds use the same path, so the directory is emptied first; otherwise the second
        // would start from the file damaged in the first.
        fs::remove_all(test::tempDir());
        fs::create_directories(test::tempDir());
        StoredGames games;
        test::damageTablePage(games.path, c.table);
        // Read after the damage, so a later difference can only come from the stores opened below.
        const std::string before = test::fileBytes(games.path);

        AccountStore store(kCheap);
        // Damage does not make the open fail, unlike a lock; it is reported through damage() and
        // the readable table stays usable.
        opened(store, games.path);
        EXPECT_FALSE(store.damage().empty()) << "the quick check finds it";

        const SaveRead current = store.loadGame(games.aren.id);
        if (c.savesReadable) {
            EXPECT_EQ(current, test::foundSave("segunda"));
            EXPECT_EQ(store.loadBackup(games.aren.id), test::foundSave("primera"));
            EXPECT_EQ(store.hasSave(games.mira.id), ReadStatus::Absent);
        } else {
            EXPECT_TRUE(current.failed()) << ::testing::PrintToString(current);
            // The locked flag separates a failure worth retrying from a lasting one.
            EXPECT_FALSE(current.locked) << "no try will read damaged pages";
            EXPECT_TRUE(store.loadBackup(games.aren.id).failed());
            EXPECT_EQ(store.hasSave(games.mira.id), ReadStatus::Failed);
        }

        Account signedIn;
        const Result login = store.login("Aren", kPassword, signedIn);
        const AccountRead remembered = store.accountById(games.aren.id);
        if (c.accountsReadable) {
            EXPECT_EQ(login, Result::Ok);
            EXPECT_EQ(remembered, test::foundAccount(games.aren));
        } else {
            EXPECT_EQ(login, Result::DatabaseError) << "the right password is not a wrong login";
            EXPECT_TRUE(remembered.failed()) << "not a missing account";
        }

        // Nothing is written to a damaged file, whichever table the damage is in.
        EXPECT_FALSE(store.saveGame(games.aren.id, "encima"));
        // With "cuentas" damaged the saves table still reads well, yet saving is refused: the
        // refusal depends on the file's state, not on the table being written.
        EXPECT_FALSE(store.saveGame(games.mira.id, "nueva"));
        EXPECT_FALSE(store.deleteSave(games.aren.id));
        Account created;
        EXPECT_EQ(store.createAccount("Nadia", kPassword, created), Result::DatabaseError);
        // A second open repeats the check on the damaged file, and that must not alter it either.
        AccountStore reopened(kCheap);
        opened(reopened, games.path);
        EXPECT_EQ(test::fileBytes(games.path), before);
    }
}

TEST(AccountStoreDamage, APageInsideALongSaveIsFoundBeforeTheTextIsTrusted) {
    const fs::path path = test::tempDir() / "partidas.db";
    Account aren;
    {
        AccountStore maker(kCheap);
        opened(maker, path);
        ASSERT_EQ(maker.createAccount("Aren", kPassword, aren), Result::Ok);
        // Long enough to run over several pages; the file's last page is its last.
        std::string text;
        // The first line is 14 bytes and later ones grow with the number, so the loop stops at
        // 40013 bytes, after i = 2418. At 4096 bytes a page that is about ten pages.
        for (int i = 0; text.size() < 40000; ++i) text += "cofre = 1-1:" + std::to_string(i) + "\n";
        ASSERT_TRUE(maker.saveGame(aren.id, text));
    }
    const long long last = test::pageCount(path);
    // Fatal, because in a smaller file the last page might not belong to the text and the damage
    // would test something else.
    ASSERT_GT(last, 5);
    test::damagePage(path, last);
    const std::string before = test::fileBytes(path);

    AccountStore store(kCheap);
    opened(store, path);
    EXPECT_FALSE(store.damage().empty());
    const SaveRead current = store.loadGame(aren.id);
    EXPECT_TRUE(current.failed()) << "never a text with a page of garbage in it";
    // A failed read hands back no partial text, even though the pages before the damaged one are
    // intact.
    EXPECT_EQ(current.value, "");
    EXPECT_FALSE(store.saveGame(aren.id, "encima"));
    EXPECT_EQ(test::fileBytes(path), before);
}

TEST(AccountStoreDamage, ASoundFileHasNoDamageAndAnOldDamagedOneIsNotUpgraded) {
    StoredGames games;
    {
        AccountStore store(kCheap);
        opened(store, games.path);
        EXPECT_EQ(store.damage(), "");
    }

    // A damaged file of the old version cannot be upgraded without writing to it.
    {
        AccountStore maker(kCheap);
        opened(maker, games.path);
        // Marks the file as an old version while it is still sound; the next open reads this
        // number. Without it, the file would open as a damaged one of the current version does.
        ASSERT_TRUE(maker.exec("PRAGMA user_version = 1;"));
    }
    test::damageTablePage(games.path, "partidas");
    const std::string before = test::fileBytes(games.path);
    AccountStore old(kCheap);
    std::string error;
    EXPECT_FALSE(old.open(games.path, error));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // error begins with this text; what follows it is left free.
    EXPECT_EQ(error.rfind("base de datos dañada y de una versión antigua: ", 0), 0u) << error;
    EXPECT_EQ(test::fileBytes(games.path), before);
}

} // namespace
} // namespace velmor
