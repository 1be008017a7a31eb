#pragma once
// Text files as lines, paths as UTF-8 text, and the one error line every
// loader reports through.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// "name:line:column: message". Both numbers are always printed in plain
// decimal, whatever their value.
inline std::string formatError(std::string_view displayName, std::int32_t line, std::int32_t column,
                               std::string_view message) {
    std::string text;
    text.reserve(displayName.size() + message.size() + 24);
    text.append(displayName);
    text += ':';
    text += std::to_string(line);
    text += ':';
    text += std::to_string(column);
    text += ": ";
    text.append(message);
    return text;
}

// Reads the whole file as bytes and splits it at LF. A leading UTF-8
// byte-order mark is dropped, and so is one CR before each LF; nothing else
// is decoded. A final LF adds no empty line.
//
// Only a regular file (or a link to one) is read: a FIFO, a device or a
// folder is refused without waiting on it. On failure returns false, leaves
// lines untouched and sets error to the path followed by ": no se pudo abrir
// el archivo" (missing, unreadable, not a regular file, a read error part-way)
// or ": es demasiado grande (más de 64 MiB)". That text is already a whole
// message: callers append it to their error list as it is. On success error
// is not touched.
bool readLines(const std::filesystem::path& path, std::vector<std::string>& lines, std::string& error);

// The path in generic form: elements joined by single "/", a trailing
// separator kept, "." and ".." kept. Bytes are passed through unchecked.
std::string pathToUtf8(const std::filesystem::path& path);

// A path made of exactly these bytes; the text is not validated.
std::filesystem::path pathFromUtf8(std::string_view text);

} // namespace velmor
