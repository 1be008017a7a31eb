#include "foundation/TextFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace velmor {
namespace {

// No asset comes anywhere near this; it stops a path to a device or an
// endless pipe from eating all memory.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
constexpr std::size_t kReadChunk = std::size_t{64} << 10;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// std::ifstream would report a folder as an empty file and a failed read as
// an early end of file, so the C stream is used: fread on a folder fails, and
// ferror tells a read error from the end of the file.
bool readAllBytes(const std::filesystem::path& path, std::string& content) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    std::string bytes;
    std::size_t used = 0;
    for (;;) {
        if (bytes.size() - used < kReadChunk) bytes.resize(std::max(bytes.size() * 2, used + kReadChunk));
        const std::size_t wanted = bytes.size() - used;
        const std::size_t got = std::fread(bytes.data() + used, 1, wanted, file.get());
        used += got;
        if (used > kMaxFileBytes) return false;
        if (got < wanted) break; // end of file or a read error; ferror tells which
    }
    if (std::ferror(file.get())) return false;
    bytes.resize(used);
    content = std::move(bytes);
    return true;
}

} // namespace

bool readLines(const std::filesystem::path& path, std::vector<std::string>& lines, std::string& error) {
    std::string content;
    if (!readAllBytes(path, content)) {
        error = pathToUtf8(path) + ": no se pudo abrir el archivo";
        return false;
    }
    std::string_view rest(content);
    if (rest.size() >= 3 && rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);

    std::vector<std::string> result;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        result.emplace_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    lines = std::move(result);
    return true;
}

std::string pathToUtf8(const std::filesystem::path& path) {
    return path.generic_string();
}

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::string(text));
}

} // namespace velmor
