#pragma once
// Helpers shared by the unit tests.
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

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

// Makes a FIFO at path (folders on the way included), in place of whatever
// file was there.
void makeFifo(const std::filesystem::path& path);

// Runs work on a thread of its own and waits for it, for far longer than it
// should ever take. Work still running then is stuck on one of the FIFOs: a
// writer opens and closes each of them until the work ends, so the thread is
// always joined. True when the work ended without that help.
bool endsWithoutBlocking(const std::vector<std::filesystem::path>& fifos, const std::function<void()>& work);

} // namespace velmor::test
