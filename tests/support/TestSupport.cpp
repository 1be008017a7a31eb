#include "support/TestSupport.h"

#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace velmor::test {
namespace {

std::filesystem::path processRoot() {
    static const std::filesystem::path root = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("velmoria-tests-" + std::to_string(static_cast<long>(getpid())));
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directories(path);
        return path;
    }();
    return root;
}

// Removes the process's folder when the test program ends.
struct Cleanup : ::testing::Environment {
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(processRoot(), ignored);
    }
};
const auto* const gCleanup = ::testing::AddGlobalTestEnvironment(new Cleanup);

// SDL's offscreen video driver loads Mesa's EGL and unloads it at SDL_Quit.
// Mesa keeps a few allocations for the life of the process, and once its
// libraries are unloaded LeakSanitizer can no longer tell whose they are.
// Pinning them keeps their frames named, so tests/lsan.supp can ignore them.
const bool gPinnedGraphicsLibraries = [] {
    for (const char* name :
         {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libgbm.so.1", "libglapi.so.0",
          "libGLdispatch.so.0", "libwayland-client.so.0", "libwayland-server.so.0", "libX11.so.6",
          "libxcb.so.1", "libdrm.so.2", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(name, RTLD_NOW | RTLD_NODELETE);
    return true;
}();

} // namespace

std::filesystem::path tempDir() {
    static std::string lastTest;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-test";
    for (char& c : name)
        if (c == '/') c = '_';
    auto path = processRoot() / name;
    if (name != lastTest) {
        lastTest = name;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directories(path);
    }
    return path;
}

std::filesystem::path writeFile(const std::filesystem::path& relative, std::string_view text) {
    auto path = tempDir() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    EXPECT_TRUE(out.good()) << "could not write " << path;
    return path;
}

std::filesystem::path assetsDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
}

} // namespace velmor::test
