/*
 * Loads the shipped content once and keeps one reachability result per level id for tests to
 * share. A request looks in the map first, and on a miss analyses the level against the loaded
 * content and stores the result.
 */
#include "support/ShippedReach.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>

namespace velmor::test {

const GameContent& shippedContent() {
    // A local static is initialised by one thread while others wait. A failed load is kept as it
    // stands and not tried again.
    static const GameContent content = [] {
        GameContent loaded;
        std::vector<std::string> errors;
        const bool ok = loadGameContent(assetsDir(), loaded, errors);
        EXPECT_TRUE(ok) << errors.size()
                        << " error lines, the first: " << (errors.empty() ? "" : errors.front());
        return loaded;
    }();
    return content;
}

std::vector<std::string> shippedLevelIds() {
    std::vector<std::string> ids;
    std::error_code error;
    // With an error code nothing throws here: a missing folder or a failed step ends the loop with
    // the ids found so far.
    for (std::filesystem::directory_iterator it(assetsDir() / "levels", error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() == ".lvl") ids.push_back(it->path().stem().string());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string levelTestName(const std::string& id) {
    std::string name = id;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

const ReachAndStranded& shippedReach(const std::string& id) {
    static std::mutex mutex;
    // Entries are never erased and each result has its own allocation, so a returned reference
    // outlives the lock.
    static std::map<std::string, std::unique_ptr<ReachAndStranded>> analysed;
    const GameContent& content = shippedContent();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = analysed.find(id);
        if (found != analysed.end()) return *found->second;
    }
    // Analysed outside the lock, so threads asking for different levels do not wait for each
    // other.
    auto result = std::make_unique<ReachAndStranded>();
    if (const Level* level = content.findLevel(id))
        *result = analyzeWithStranded(content, *level);
    else
        ADD_FAILURE() << "the shipped content has no level " << id;
    const std::lock_guard<std::mutex> lock(mutex);
    // Two threads that asked at once keep the first answer; they are equal.
    auto& slot = analysed[id];
    if (!slot) slot = std::move(result);
    return *slot;
}

void expectNoStrandedPlaces(const ReachAndStranded& analysis) {
    for (const std::string& line : analysis.stranded) ADD_FAILURE() << line;
}

} // namespace velmor::test
