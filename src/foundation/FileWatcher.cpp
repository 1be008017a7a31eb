/*
 * Detects changes in a folder tree by mapping watched files to their write times and comparing
 * that map with the previous one, which watch must have taken before the first poll.
 */
#include "foundation/FileWatcher.h"

#include <algorithm>
#include <system_error>

namespace velmor {

void FileWatcher::watch(std::filesystem::path root, std::vector<std::string> watched) {
    folder = std::move(root);
    extensions = std::move(watched);
    snapshot = takeSnapshot();
}

FileWatcher::Snapshot FileWatcher::takeSnapshot() const {
    namespace fs = std::filesystem;
    Snapshot result;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, error);
    if (error) return result;
    const fs::recursive_directory_iterator end;
    while (walk != end) {
        const fs::directory_entry& entry = *walk;
        std::error_code ignored;
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file(ignored) &&
            std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            const auto time = entry.last_write_time(ignored);
            // A file whose time cannot be read, such as one deleted during the walk, is left out
            // without ending the walk.
            if (!ignored) result.emplace(entry.path(), time);
        }
        walk.increment(error);
        if (error) break;
    }
    return result;
}

bool FileWatcher::poll() {
    Snapshot fresh = takeSnapshot();
    // Added, removed and rewritten files all make the maps differ.
    const bool changed = fresh != snapshot;
    snapshot = std::move(fresh);
    return changed;
}

} // namespace velmor
