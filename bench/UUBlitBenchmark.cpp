// The blits against their references in one run: the opaque 32-bit 1:1 blit against memcpy
// of the same bytes, and the bilinear scaled blit of a 1600 × 1200 picture to 640 × 480 and
// to 160 × 120 against pixman's bilinear scale of the same pixels, and the second of these from
// a 400 × 300 picture, which stays in the processor's cache, so that the filtering itself is
// compared rather than the speed of memory; the XRGB member also runs with each of its row
// kernels. Prints each ratio as the reference's time over the blit's (above 1: the blit is
// faster).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pixman.h>

#include "UUBitmapBlitRequest.h"
#include "UUBlitScalar.h"

namespace {

// The 1600 × 1200 picture holds 7,680,000 bytes at four bytes a pixel, the 400 × 300 one 480,000.
// Reducing the small one to 160 × 120 takes 2.5 source pixels per destination pixel each way, the
// same step as 1600 × 1200 to 640 × 480; the large one to 160 × 120 takes 10.
constexpr int32_t cSourceWidth = 1600;
constexpr int32_t cSourceHeight = 1200;
constexpr int32_t cCachedSourceWidth = 400;
constexpr int32_t cCachedSourceHeight = 300;

// Owns the pixels as one block of rows without padding. Bitmap() and Image() both hand out the
// address of words, so the object must stay alive and words must not be resized while either is in
// use.
struct Pixels {
    Pixels(int32_t w, int32_t h) : width(w), height(h), words(size_t(w) * size_t(h)) {}

    UUBitmap Bitmap() {
        // The box takes the height before the width, and its 16-bit sides limit a picture to 32767
        // pixels each way.
        return UUBitmap(UUBox(0, 0, int16_t(height), int16_t(width)), 4, cFormatXRGB, cOpaque,
                        reinterpret_cast<unsigned char*>(words.data()), width * 4);
    }
    // The caller must unref the image. Pixman does not take over pixel memory that it is given, so
    // the words stay with this object.
    pixman_image_t* Image() {
        return pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, words.data(), width * 4);
    }

    int32_t width;
    int32_t height;
    std::vector<uint32_t> words;
};

Pixels RandomPicture(int32_t width, int32_t height) {
    Pixels p(width, height);
    // The fixed seed gives the same pixels in each run, so timings from separate runs compare like
    // with like.
    std::mt19937 random(7);
    // The mask clears the unused top byte and keeps the 24 colour bits: 0xAB123456 becomes
    // 0x00123456.
    for (uint32_t& word : p.words)
        word = random() & 0x00FFFFFF;
    return p;
}

Pixels& Picture() {
    // Built at the first call and then shared by the benchmarks, which only read from it.
    static Pixels picture = RandomPicture(cSourceWidth, cSourceHeight);
    return picture;
}

// Arguments: destination width and height, and 1 to scale the cached picture.
Pixels& SourceFor(benchmark::State const& state) {
    static Pixels cached = RandomPicture(cCachedSourceWidth, cCachedSourceHeight);
    return state.range(2) ? cached : Picture();
}

void CopyBlit(benchmark::State& state) {
    Pixels& source = Picture();
    Pixels destination(cSourceWidth, cSourceHeight);
    UUBitmap from = source.Bitmap(), to = destination.Bitmap();
    UUBitmapBlitRequest request;
    // Source and destination have the same size, so this sets up a 1:1 copy. Setup runs once,
    // before the loop, which leaves only Draw in the measured time.
    if (!request.Setup(&to, to.GetBox(), &from)) {
        state.SkipWithError("no blitter");
        return;
    }
    for (auto _ : state) {
        request.Draw();
        benchmark::DoNotOptimize(destination.words.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.words.size() * 4));
}

void CopyMemcpy(benchmark::State& state) {
    Pixels& source = Picture();
    Pixels destination(cSourceWidth, cSourceHeight);
    for (auto _ : state) {
        // One call can copy the whole picture because neither side has padding between its rows.
        std::memcpy(destination.words.data(), source.words.data(), source.words.size() * 4);
        benchmark::DoNotOptimize(destination.words.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.words.size() * 4));
}

void BilinearBlit(benchmark::State& state) {
    Pixels& source = SourceFor(state);
    Pixels destination(int32_t(state.range(0)), int32_t(state.range(1)));
    UUBitmap from = source.Bitmap(), to = destination.Bitmap();
    UUBitmapBlitRequest request;
    // The destination box is smaller than the source, and this difference in size is what asks for
    // scaling.
    if (!request.Setup(&to, to.GetBox(), &from)) {
        state.SkipWithError("no blitter");
        return;
    }
    for (auto _ : state) {
        request.Draw();
        benchmark::DoNotOptimize(destination.words.data());
    }
    // Items are destination pixels, 307,200 per iteration at 640 × 480, whatever the size of the
    // source.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(destination.words.size()));
}

// The XRGB member with each of its kernels (argument 3: 0 portable, 1 SSE2, 2 SSSE3, 3 AVX2).
void BilinearKernel(benchmark::State& state) {
    UUBilinearKernel kernel = UUBilinearKernel(state.range(3));
    // Checked before any drawing, so a kernel that is not available here is reported as skipped
    // and the remaining ones still run.
    if (!UUBilinearKernelAvailable(kernel)) {
        state.SkipWithError("kernel not available");
        return;
    }
    Pixels& source = SourceFor(state);
    Pixels destination(int32_t(state.range(0)), int32_t(state.range(1)));
    UUBitmap from = source.Bitmap(), to = destination.Bitmap();
    UUBitmapBlitRequest request;
    // Needed even though Draw is not called: BlitWith below takes its destination and its scaling
    // request from what Setup fills in.
    request.Setup(&to, to.GetBox(), &from);
    using Member = UUBlitScalar_Scaled_LinearFiltered_Opaque<
        UUCopyMethodOpaque<UUPixelFormat_XRGB, UUPixelFormat_XRGB>, UUPixelFormat_XRGB>;
    for (auto _ : state) {
        // Calls the member directly, since Draw has no argument through which to choose the
        // kernel.
        Member::BlitWith(kernel, from, request.GetDestination(), request);
        benchmark::DoNotOptimize(destination.words.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(destination.words.size()));
}

void BilinearPixman(benchmark::State& state) {
    Pixels& source = SourceFor(state);
    Pixels destination(int32_t(state.range(0)), int32_t(state.range(1)));
    pixman_image_t* from = source.Image();
    pixman_image_t* to = destination.Image();
    pixman_transform_t transform;
    // Pixman's transform leads from destination to source coordinates, so the factor is source
    // over destination: 1600 / 640 gives 2.5, not 0.4.
    pixman_transform_init_scale(&transform,
                                pixman_double_to_fixed(double(source.width) / destination.width),
                                pixman_double_to_fixed(double(source.height) / destination.height));
    pixman_image_set_transform(from, &transform);
    pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Samples beyond the border repeat the edge pixel instead of blending with transparent black.
    pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        // SRC with no mask overwrites the destination without blending, as the opaque blit does.
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0,
                                 destination.width, destination.height);
        benchmark::DoNotOptimize(destination.words.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(destination.words.size()));
    pixman_image_unref(from);
    pixman_image_unref(to);
}

BENCHMARK(CopyBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyMemcpy)->Unit(benchmark::kMicrosecond);
// These argument sets must match those of BilinearPixman, and both need the same time unit,
// because the ratios pair the runs by name and divide their times as they stand.
BENCHMARK(BilinearBlit)
    ->Args({640, 480, 0})
    ->Args({160, 120, 0})
    ->Args({160, 120, 1})
    ->Unit(benchmark::kMicrosecond);
// The first product gives four runs and the second eight, one for each kernel with each source.
BENCHMARK(BilinearKernel)
    ->ArgsProduct({{640}, {480}, {0}, {0, 1, 2, 3}})
    ->ArgsProduct({{160}, {120}, {0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BilinearPixman)
    ->Args({640, 480, 0})
    ->Args({160, 120, 0})
    ->Args({160, 120, 1})
    ->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration for the ratios.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // The base class still prints the usual table; the times are noted afterwards. A later run of
    // the same name replaces the earlier time.
    void ReportRuns(std::vector<Run> const& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (Run const& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    std::map<std::string, double> times;
};

void PrintRatio(RecordingReporter const& r, const char* what, std::string const& blit,
                std::string const& reference) {
    auto b = r.times.find(blit), ref = r.times.find(reference);
    // A benchmark left out by a filter has no entry, so its ratio line is dropped; the test for
    // zero also keeps the division valid.
    if (b == r.times.end() || ref == r.times.end() || b->second <= 0)
        return;
    // With 300 µs for the reference and 200 µs for the blit this prints 1.50.
    std::printf("%-36s %.2f\n", what, ref->second / b->second);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    // Passing the reporter here puts it in place of the default console one, so its map is filled
    // by the time the ratios are printed.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nreference time / blit time (above 1: the blit is faster)\n");
    // The names must equal the registered ones, with the arguments joined by slashes in order; a
    // name that differs loses its line without a message.
    PrintRatio(reporter, "copy blit vs memcpy", "CopyBlit", "CopyMemcpy");
    PrintRatio(reporter, "bilinear 640x480 vs pixman", "BilinearBlit/640/480/0",
               "BilinearPixman/640/480/0");
    PrintRatio(reporter, "bilinear 160x120 vs pixman", "BilinearBlit/160/120/0",
               "BilinearPixman/160/120/0");
    PrintRatio(reporter, "bilinear 160x120, cached, vs pixman", "BilinearBlit/160/120/1",
               "BilinearPixman/160/120/1");
    benchmark::Shutdown();
    return 0;
}
