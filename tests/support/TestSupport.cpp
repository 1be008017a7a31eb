#include "support/TestSupport.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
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
//
// Its software rasteriser would also start a thread per core for drawing, a
// pool as large for compute and a low-priority shader-cache writer in every
// test that opens a window, some thirty threads per window, and write a shader
// cache into the user's folder. The tests draw a few small frames: Mesa draws
// them on the calling thread and keeps no cache. Set before anything loads the
// driver; the programs the tests start inherit it. A value set by hand is kept.
const bool gPinnedGraphicsLibraries = [] {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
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

void makeFifo(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::filesystem::remove(path, ignored);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << "no FIFO at " << path;
}

bool endsWithoutBlocking(const std::vector<std::filesystem::path>& fifos, const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread worker([&] {
        work();
        const std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });
    bool unaided = true;
    {
        std::unique_lock lock(mutex);
        if (!ended.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
            unaided = false;
            while (!done) {
                lock.unlock();
                // A reader waiting on the FIFO gets its writer and then the end of the file.
                for (const std::filesystem::path& fifo : fifos) {
                    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) ::close(fd);
                }
                lock.lock();
                ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
            }
        }
    }
    worker.join();
    return unaided;
}

} // namespace velmor::test
