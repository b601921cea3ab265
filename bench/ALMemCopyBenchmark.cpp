// ALMemCopyDisjoint against memcpy, its anchor, over the same sizes and alignments in the
// same run: each iteration times a batch of copies of each, and the ratio counter is
// memcpy's time over ours (1: as fast as memcpy; below 1: slower).
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "ALMemCopy.h"

namespace {

constexpr int cBatch = 256;

template <class Copy>
double TimeBatch(Copy copy, unsigned char* to, const unsigned char* from, size_t size) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < cBatch; ++i) {
        copy(to, from, size);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CopyDisjointAgainstMemcpy(benchmark::State& state) {
    size_t size = size_t(state.range(0));
    std::vector<unsigned char> source(size + 1, 1), destination(size + 1);
    const unsigned char* from = source.data() + state.range(1);
    unsigned char* to = destination.data();
    double ours = 0;
    double anchor = 0;
    for (auto _ : state) {
        ours += TimeBatch([](unsigned char* t, const unsigned char* f,
                             size_t n) { ALMemCopyDisjoint(t, f, uint32_t(n)); },
                          to, from, size);
        anchor += TimeBatch(
            [](unsigned char* t, const unsigned char* f, size_t n) { std::memcpy(t, f, n); }, to,
            from, size);
        benchmark::DoNotOptimize(to);
    }
    double copies = double(state.iterations()) * cBatch;
    state.counters["ours_ns"] = 1e9 * ours / copies;
    state.counters["memcpy_ns"] = 1e9 * anchor / copies;
    state.counters["ratio"] = anchor / ours;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {16, 64, 256, 4096, 65536, 1 << 20})
        for (int64_t misalign : {0, 1})
            b->Args({size, misalign});
}

BENCHMARK(CopyDisjointAgainstMemcpy)->Apply(Sizes);

} // namespace
