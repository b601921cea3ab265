// JPEG import as the libraries do it (image source, decoded image, XRGB bitmap) against a
// plain TurboJPEG decode of the same stream into a buffer, timed in the same loop; the
// ratio counter is the reference's time over ours (1 would mean the import costs nothing
// beyond the decode).
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include "MacOSXUtils.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A camera-sized picture of smooth gradients, encoded as the export writes it.
Bytes CameraJpeg(int width, int height) {
    Bytes pixels(size_t(width) * size_t(height) * 4);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            unsigned char* p = &pixels[(size_t(v) * size_t(width) + size_t(h)) * 4];
            p[0] = uint8_t(h / 7 + v / 5);
            p[1] = uint8_t(v / 4);
            p[2] = uint8_t(h / 6);
        }
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjhandle handle = tjInitCompress();
    tjCompress2(handle, pixels.data(), width, width * 4, height, TJPF_BGRX, &jpeg, &size,
                TJSAMP_444, 95, 0);
    Bytes stream(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return stream;
}

double Seconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

bool Import(const Bytes& jpeg) {
    CGImageSourceRef source = CGImageSourceCreateWithData(jpeg.data(), jpeg.size());
    CGImageRef image = CGImageSourceCreateImageAtIndex(source, 0);
    UUOwned<UUBitmapWithPixels> bitmap = MacOSXUtils::CreateBitmapFromCGImage(image);
    CGImageRelease(image);
    CGImageSourceRelease(source);
    benchmark::DoNotOptimize(bitmap.Get());
    return !bitmap.IsEmpty();
}

void JpegImportAgainstTurboJpeg(benchmark::State& state) {
    const int width = 2592, height = 1944;
    static const Bytes jpeg = CameraJpeg(width, height);
    Bytes reference(size_t(width) * size_t(height) * 4);
    tjhandle handle = tjInitDecompress();
    // Once each before timing: the reference's buffer is already in memory, and the import's
    // first bitmaps are the first to take the heap's memory of that size from the system.
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        Import(jpeg);
        tjDecompress2(handle, jpeg.data(), jpeg.size(), reference.data(), width, width * 4, height,
                      TJPF_BGRX, 0);
    }
    double oursSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool imported = Import(jpeg);
        auto middle = std::chrono::steady_clock::now();
        int result = tjDecompress2(handle, jpeg.data(), jpeg.size(), reference.data(), width,
                                   width * 4, height, TJPF_BGRX, 0);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(reference.data());
        if (!imported || result != 0) {
            state.SkipWithError("decoding failed");
            break;
        }
        oursSeconds += Seconds(middle - start);
        referenceSeconds += Seconds(end - middle);
    }
    tjDestroy(handle);
    state.counters["ours_ms"] = 1000 * oursSeconds / double(state.iterations());
    state.counters["turbojpeg_ms"] = 1000 * referenceSeconds / double(state.iterations());
    state.counters["ratio"] = referenceSeconds / oursSeconds;
}

BENCHMARK(JpegImportAgainstTurboJpeg)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
