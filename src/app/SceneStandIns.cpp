// STAND-INS, to be deleted once the real pieces exist; see SceneStandIns.h.
#include "app/SceneStandIns.h"

#include <cstdio>

namespace velmor {

#if !__has_include("tools/AssetTools.h")
// Compiled under the same header test as its declaration, so this definition drops out once the
// real header exists and cannot clash with it. The arguments are ignored, and 1 reports failure to
// the caller.
int runAssetCheck(const std::filesystem::path&) {
    std::fputs("--check no disponible todavía\n", stderr);
    return 1;
}

int runPngExport(const std::filesystem::path&, const std::filesystem::path&, int) {
    std::fputs("--export-png no disponible todavía\n", stderr);
    return 1;
}
#endif

#if !__has_include("tools/Capture.h")
int runCapture(const std::filesystem::path&, const std::filesystem::path&, const std::string&,
               const std::string&, const std::string&, int) {
    std::fputs("--captura no disponible todavía\n", stderr);
    return 1;
}
#endif

#if !__has_include("selftest/SelfTest.h")
// Fails rather than returning 0, so an absent self-test cannot pass for a successful one.
int runSelfTest(const std::filesystem::path&) {
    std::fputs("--test no disponible todavía\n", stderr);
    return 1;
}
#endif

} // namespace velmor
