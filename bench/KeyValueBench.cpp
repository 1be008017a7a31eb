// The key-value reader and the field tables on a generated data file of
// about 1 MB, shaped like the game's data files: sections of typed entries
// with comments, blank lines and indentation.
#include "foundation/KeyValueFile.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// Both benchmarks read one generated file, written when the first of them asks for it and shared
// until the program ends. The first times the reader alone; the second repeats that read and then
// assigns the fields, so the difference between the two is the cost of the tables. Either one
// stops with an error if the file is not accepted, so a failed read is never reported as a speed.
constexpr std::size_t kTargetBytes = std::size_t{1} << 20;

// The same names write the file and bind the fields, so the two cannot drift apart. The loops and
// the values array count on there being eight.
const char* const kNumberKeys[] = {"vida", "danio", "velocidad", "salto", "alcance", "recarga", "peso", "xp"};

// The size is checked only between sections, so the text runs a little past the target and its
// last section is whole.
std::string generatedText() {
    std::string text = "# Datos generados para medir el lector\n\n";
    for (int section = 0; text.size() < kTargetBytes; ++section) {
        text += "[criatura_" + std::to_string(section) + "]  # sección " + std::to_string(section) + "\n";
        text += "nombre = Criatura número " + std::to_string(section) + "\n";
        text += "tipo = " + std::string(section % 2 ? "fuego" : "agua") + "\n";
        for (int k = 0; k < 8; ++k) {
            // Keys 0, 3 and 6 are indented, and only these number lines end in CR LF, so the
            // reader meets both line endings. In section 3, key 2 becomes "velocidad = 133.2",
            // from 3 * 37 + 2 * 11 = 133.
            text += (k % 3 == 0 ? "  " : "") + std::string(kNumberKeys[k]) + " = " +
                    std::to_string((section * 37 + k * 11) % 1000) + "." + std::to_string(k) + "\r\n";
        }
        text += "\n";
    }
    return text;
}

struct BenchFile {
    std::filesystem::path path;
    std::size_t bytes = 0;
    BenchFile() {
        path = std::filesystem::temp_directory_path() /
               ("velmoria-kv-bench-" + std::to_string(static_cast<long>(getpid())) + ".cfg");
        const std::string text = generatedText();
        // Binary mode keeps the line endings as generated. The stream is a temporary, so the file
        // is flushed and closed at the end of this statement, before anything reads it.
        std::ofstream(path, std::ios::binary) << text;
        bytes = text.size();
    }
    // This runs after main has returned, when its scratch folder has already been removed. The
    // error code overload keeps a failure here from throwing out of a destructor.
    ~BenchFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const BenchFile& benchFile() {
    static const BenchFile file;
    return file;
}

void BM_KeyValueRead(benchmark::State& state) {
    const BenchFile& file = benchFile();
    std::vector<velmor::KeyValueSection> sections;
    std::vector<std::string> errors;
    for (auto _ : state) {
        errors.clear();
        if (!velmor::readKeyValueFile(file.path, "datos.cfg", sections, errors)) {
            state.SkipWithError("the generated file did not read cleanly");
            break;
        }
        benchmark::DoNotOptimize(sections.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
    state.counters["sections"] = static_cast<double>(sections.size());
}
BENCHMARK(BM_KeyValueRead)->Unit(benchmark::kMillisecond);

// Reading plus the typed tables on every section, as a data loader does.
void BM_KeyValueReadAndAssign(benchmark::State& state) {
    const BenchFile& file = benchFile();
    std::vector<velmor::KeyValueSection> sections;
    std::vector<std::string> errors;
    float values[8] = {};
    std::string name;
    std::string kind;
    std::vector<velmor::NumberField> numbers;
    // Each field keeps a pointer into values, so that array has to outlive the table.
    for (int k = 0; k < 8; ++k) numbers.push_back({kNumberKeys[k], &values[k], 0.0f, false});
    const std::vector<velmor::TextField> texts = {{"nombre", &name, {}, false},
                                                  {"tipo", &kind, {"fuego", "agua"}, false}};
    for (auto _ : state) {
        errors.clear();
        bool ok = velmor::readKeyValueFile(file.path, "datos.cfg", sections, errors);
        // Assignment starts at index 1, leaving the first entry out. The call stands before "&&
        // ok" so that it still runs after an earlier failure. Every section writes to the same
        // variables, and only the last one's values remain.
        for (std::size_t i = 1; i < sections.size(); ++i)
            ok = velmor::assignNumberFields(sections[i], "datos.cfg", numbers, errors, texts) && ok;
        if (!ok) {
            state.SkipWithError("the generated file did not assign cleanly");
            break;
        }
        benchmark::DoNotOptimize(values);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(BM_KeyValueReadAndAssign)->Unit(benchmark::kMillisecond);

} // namespace
