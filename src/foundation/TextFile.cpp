#include "foundation/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

// No asset comes anywhere near this; it stops a file that keeps growing
// from eating all memory.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
constexpr std::size_t kReadChunk = std::size_t{64} << 10;

enum class ReadFailure {
    None,
    CannotOpen, // missing, unreadable, not a regular file, or a read error
    TooLarge,
};

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Only regular files are read. The file is opened without blocking and its
// type checked on the open descriptor, so a FIFO (whose open or read would
// wait for a writer forever), a device or a folder is refused before a
// single byte is read. The read loop keeps the cap too, for a file that grows
// while it is read.
ReadFailure readAllBytes(const std::filesystem::path& path, std::string& content) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) return ReadFailure::CannotOpen;
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return ReadFailure::CannotOpen;
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxFileBytes) return ReadFailure::TooLarge;
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);

    std::string bytes;
    std::size_t used = 0;
    for (;;) {
        if (bytes.size() - used < kReadChunk) bytes.resize(std::max(bytes.size() * 2, used + kReadChunk));
        const ssize_t got = ::read(file.fd, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadFailure::CannotOpen;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
        if (used > kMaxFileBytes) return ReadFailure::TooLarge;
    }
    bytes.resize(used);
    content = std::move(bytes);
    return ReadFailure::None;
}

} // namespace

bool readLines(const std::filesystem::path& path, std::vector<std::string>& lines, std::string& error) {
    std::string content;
    switch (readAllBytes(path, content)) {
    case ReadFailure::None:
        break;
    case ReadFailure::CannotOpen:
        error = pathToUtf8(path) + ": no se pudo abrir el archivo";
        return false;
    case ReadFailure::TooLarge:
        error = pathToUtf8(path) + ": es demasiado grande (más de " + std::to_string(kMaxFileBytes >> 20) +
                " MiB)";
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
