// Entry point of velmoria_bench; each topic adds its benchmarks in a file of its own here.
//
// Before anything can start SDL, which takes its own copy of the environment
// at its first call, the home, the per-user folders and the temporary folder
// point into one scratch folder of this run, removed when it ends: a benchmark
// never reads or writes a player's settings, accounts, log or driver caches,
// and two runs at once never share a file.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct ScratchHome {
    fs::path root; // empty when it could not be made

    ScratchHome() {
        std::error_code error;
        fs::path base = fs::temp_directory_path(error);
        if (error) base = "/tmp";
        std::string pattern = (base / "velmoria-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        const std::pair<const char*, const char*> folders[] = {
            {"HOME", "casa"},
            {"XDG_DATA_HOME", "datos"},
            {"XDG_CONFIG_HOME", "config"},
            {"XDG_CACHE_HOME", "cache"},
            {"XDG_STATE_HOME", "estado"},
            {"TMPDIR", "tmp"},
        };
        for (const auto& [variable, folder] : folders) {
            fs::create_directories(root / folder, error);
            setenv(variable, (root / folder).c_str(), 1);
        }
    }
    ~ScratchHome() {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;
};

} // namespace

int main(int argc, char** argv) {
    const ScratchHome scratch;
    if (scratch.root.empty()) {
        std::fprintf(stderr, "No se pudo crear la carpeta temporal de los benchmarks\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
