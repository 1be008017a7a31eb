#pragma once
// Helpers shared by the unit tests.
#include <filesystem>
#include <string_view>

namespace velmor::test {

// A fresh, empty folder for the running test, under the system temporary
// folder and unique per process, so parallel ctest runs never collide.
// Calling it again within the same test returns the same folder.
std::filesystem::path tempDir();

// Writes text (bytes as given) to a file relative to tempDir(), creating
// folders on the way, and returns the file's full path.
std::filesystem::path writeFile(const std::filesystem::path& relative, std::string_view text);

// The shipped "assets" folder beside the test binary.
std::filesystem::path assetsDir();

} // namespace velmor::test
