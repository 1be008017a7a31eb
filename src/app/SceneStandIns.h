// STAND-INS, to be deleted once the real pieces exist: the command-line tools
// that main hands over to, each declared here only while its own header is
// missing, so the command line builds and runs before the tools land. (The
// title and game scenes had stand-ins here too until their own files came.)
#pragma once
#include <filesystem>
#include <string>

namespace velmor {
// Each prints that it is not there yet and fails.
#if !__has_include("tools/AssetTools.h")
int runAssetCheck(const std::filesystem::path& assets);
int runPngExport(const std::filesystem::path& assets, const std::filesystem::path& folder, int scale);
#endif
#if !__has_include("tools/Capture.h")
int runCapture(const std::filesystem::path& assets, const std::filesystem::path& png,
               const std::string& level, const std::string& spawn, const std::string& script, int scale);
#endif
#if !__has_include("selftest/SelfTest.h")
int runSelfTest(const std::filesystem::path& assets);
#endif
} // namespace velmor
