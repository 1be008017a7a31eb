#pragma once
// Notices changes in a folder tree by comparing modification times, so the
// content can be reloaded when an asset is saved. No operating-system
// notification is used: each poll walks the tree, so callers poll on a timer.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velmor {

struct FileWatcher {
    using Snapshot = std::map<std::filesystem::path, std::filesystem::file_time_type>;

    std::filesystem::path folder;
    // With the leading dot (".spr"); compared byte for byte, so case matters.
    std::vector<std::string> extensions;
    Snapshot snapshot;

    // Starts watching; the tree as it is now counts as unchanged.
    void watch(std::filesystem::path root, std::vector<std::string> watched);

    // Write times of every watched regular file under folder. A walk that
    // cannot start gives an empty map; one that fails midway keeps what it saw.
    Snapshot takeSnapshot() const;

    // True if the tree differs from the last snapshot, which it then replaces.
    bool poll();
};

} // namespace velmor
