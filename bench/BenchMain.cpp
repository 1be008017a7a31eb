// Entry point of velmoria_bench; each topic adds its benchmarks in a file of its own here.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
