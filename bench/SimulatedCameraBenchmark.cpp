// The simulated camera's frames at each of its sizes, timed against TurboJPEG compressing a
// plain frame of the same size in the same loop. Counters: frame_ms, the ratio of the
// reference's time over ours (our drawing's cost: 1 means none), and headroom, the frame
// period at 30 frames a second over our time (above 1: the camera keeps up).
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include "SimulatedCamera.h"

namespace {

double Seconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

void Frames(benchmark::State& state) {
    uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    std::vector<uint8_t> jpeg, plain(size_t(width) * height * 3, 128);
    tjhandle compressor = tjInitCompress();
    double oursSeconds = 0, referenceSeconds = 0;
    uint32_t sequence = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        SimulatedCamera::DrawFrame(width, height, sequence++, jpeg);
        auto middle = std::chrono::steady_clock::now();
        unsigned char* out = nullptr;
        unsigned long size = 0;
        int result = tjCompress2(compressor, plain.data(), int(width), 0, int(height), TJPF_RGB,
                                 &out, &size, TJSAMP_422, 80, TJFLAG_FASTDCT);
        auto end = std::chrono::steady_clock::now();
        tjFree(out);
        if (jpeg.empty() || result != 0) {
            state.SkipWithError("compression failed");
            break;
        }
        oursSeconds += Seconds(middle - start);
        referenceSeconds += Seconds(end - middle);
    }
    tjDestroy(compressor);
    double frames = double(state.iterations());
    state.counters["frame_ms"] = 1000 * oursSeconds / frames;
    state.counters["ratio"] = referenceSeconds / oursSeconds;
    state.counters["headroom"] = (frames / 30.0) / oursSeconds;
}

BENCHMARK(Frames)
    ->Args({320, 240})
    ->Args({640, 480})
    ->Args({1280, 1024})
    ->Args({1600, 1200})
    ->Unit(benchmark::kMillisecond);

} // namespace
