// What saving, continuing and signing in cost: one Argon2id hash at the
// game's and at the tools' cost, a late-game save written and read as text,
// and one save stored in a database file with its backup.
#include "persistence/AccountStore.h"
#include "persistence/SaveData.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using velmor::AccountStore;
using velmor::SaveData;

// Hashing is timed through one shared helper at two costs, on a store that never opens a database.
// The other three use the same large save: it is turned into text, read back from text, and stored
// as text for a new account. Only the operation itself is inside each timed loop; building the
// save, opening the database and creating the account come before it.
void hashAt(benchmark::State& state, AccountStore::HashCost cost) {
    const AccountStore store(cost);
    // A fixed salt of 16 bytes, so that every pass hashes exactly the same input.
    const std::string salt(16, 's');
    for (auto _ : state)
        benchmark::DoNotOptimize(store.hashPassword("gris molino", salt, cost.memoryKib, cost.passes));
}

void BM_PersistenceHashGameCost(benchmark::State& state) {
    // The default cost is the one a store gets when nothing else is asked for.
    hashAt(state, AccountStore::HashCost{});
}
BENCHMARK(BM_PersistenceHashGameCost)->Unit(benchmark::kMillisecond);

void BM_PersistenceHashToolCost(benchmark::State& state) {
    // 8 KiB is the least memory Argon2 accepts for one lane, and with a single pass the result is
    // better read in microseconds.
    hashAt(state, AccountStore::HashCost{8, 1});
}
BENCHMARK(BM_PersistenceHashToolCost)->Unit(benchmark::kMicrosecond);

// Roughly a finished game: every level's chests, walls and secrets remembered.
SaveData lateGameSave() {
    SaveData data;
    data.mapLevel = "14-2";
    data.spawn = "entrada";
    data.playTime = 36125.5;
    data.restLevel = "13-1";
    data.restSpawn = "caldero";
    data.level = 30;
    data.inventory.weapons = {"espada_corta", "arco", "hacha", "lanza", "arpon", "maza"};
    for (int i = 0; i < 12; ++i) data.inventory.keyItems.push_back("objeto_" + std::to_string(i));
    // Amounts start at 1, so no entry is an empty stack.
    for (int i = 0; i < 10; ++i) data.inventory.potions["pocion_" + std::to_string(i)] = i + 1;
    for (int i = 0; i < 15; ++i) data.inventory.ingredients["ingrediente_" + std::to_string(i)] = i + 1;
    // 14 zones of 4 rooms make 56 levels, which gives 224 chests, 224 walls, 56 secrets and 56
    // notes. Zone 3, room 2, cell 2 adds the chest "3-2:14:5" and the wall "3-2:10:9"; no key is
    // made twice, so the sets really reach those sizes.
    for (int zone = 1; zone <= 14; ++zone) {
        for (int room = 1; room <= 4; ++room) {
            const std::string level = std::to_string(zone) + "-" + std::to_string(room);
            for (int cell = 0; cell < 4; ++cell) {
                data.chests.insert(level + ":" + std::to_string(cell * 7) + ":" + std::to_string(cell + 3));
                data.walls.insert(level + ":" + std::to_string(cell * 5) + ":9");
            }
            data.secrets.insert(level + ":2:2");
            data.notes.insert("nota_" + level);
        }
    }
    return data;
}

void BM_PersistenceSerializeSave(benchmark::State& state) {
    const SaveData data = lateGameSave();
    for (auto _ : state) benchmark::DoNotOptimize(velmor::serializeSave(data));
}
BENCHMARK(BM_PersistenceSerializeSave);

void BM_PersistenceParseSave(benchmark::State& state) {
    const std::string text = velmor::serializeSave(lateGameSave());
    for (auto _ : state) {
        // A new target in each pass, so nothing is read over the containers of the last one.
        // Creating and freeing it is part of the time.
        SaveData data;
        std::string error;
        benchmark::DoNotOptimize(velmor::parseSave(text, data, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PersistenceParseSave);

void BM_PersistenceStoreSave(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("velmoria-persist-bench-" + std::to_string(static_cast<long>(getpid())) + ".db");
    // The library may call this function several times in one process while it settles the number
    // of iterations, and the path is the same each time. A database left there would already hold
    // the account. A file that does not exist is not an error here.
    std::filesystem::remove(path);
    {
        // The store lives in an inner scope so that it is closed before its file is removed below.
        // Creating the account hashes a password, so the low cost keeps the setup short.
        AccountStore store(AccountStore::HashCost{8, 1});
        std::string error;
        velmor::Account account;
        if (!store.open(path, error) ||
            store.createAccount("Aren", "gris molino", account) != AccountStore::Result::Ok) {
            state.SkipWithError("no se pudo preparar la base de datos");
            return;
        }
        const std::string text = velmor::serializeSave(lateGameSave());
        // Every pass saves the same text to the same account, so the save itself does not grow
        // during the run.
        for (auto _ : state) benchmark::DoNotOptimize(store.saveGame(account.id, text));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_PersistenceStoreSave)->Unit(benchmark::kMillisecond);

} // namespace
