// ALMemCopyDisjoint against memcpy over the same sizes; compare the two rows of a size.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "ALMemCopy.h"

namespace {

void CopyDisjoint(benchmark::State& state) {
    size_t size = size_t(state.range(0));
    std::vector<unsigned char> source(size + 1, 1), destination(size + 1);
    for (auto _ : state) {
        ALMemCopyDisjoint(destination.data(), source.data() + state.range(1), uint32_t(size));
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void Memcpy(benchmark::State& state) {
    size_t size = size_t(state.range(0));
    std::vector<unsigned char> source(size + 1, 1), destination(size + 1);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data() + state.range(1), size);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {16, 64, 256, 4096, 65536, 1 << 20})
        for (int64_t misalign : {0, 1})
            b->Args({size, misalign});
}

BENCHMARK(CopyDisjoint)->Apply(Sizes);
BENCHMARK(Memcpy)->Apply(Sizes);

} // namespace
