// A still library's scan of a folder of 1,000 camera pictures (1600 x 1200 JPEGs) into
// 160 x 120 thumbnails, against vipsthumbnail making thumbnails of the same size from the
// same files, both timed in the same loop on one processor core (vips with one worker
// thread). The ratio counter is vipsthumbnail's time over ours: above 1 the scan has the
// higher throughput.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sched.h>

#include "LibraryPictures.h"
#include "ShellCommand.h"
#include "VLThumbnailDataManager.h"

namespace {

constexpr int cPictures = 1000;
constexpr int cVariants = 8;
constexpr int cWidth = 1600, cHeight = 1200;

// The folder of pictures, made once for the run and removed at its end.
class CameraPictures {
public:
    CameraPictures() {
        mFolder.MakeFolder("pictures");
        mFolder.MakeFolder("vips");
        for (int variant = 0; variant < cVariants; ++variant) {
            EncodedImage picture = bench::CameraPicture(cWidth, cHeight, variant);
            mBytes += picture.size * size_t((cPictures - variant + cVariants - 1) / cVariants);
            for (int i = variant; i < cPictures; i += cVariants) {
                char name[32];
                std::snprintf(name, sizeof name, "pictures/pic%04d.jpg", i + 1);
                mFolder.Write(name, picture, picture.size);
                mFiles.push_back(mFolder.PathOf(name));
            }
        }
    }

    UUDirectory Pictures() const { return mFolder.Directory("pictures"); }
    std::string VipsOutput() const { return mFolder.PathOf("vips"); }
    const std::vector<std::string>& Files() const { return mFiles; }
    size_t Bytes() const { return mBytes; }

private:
    bench::PictureFolder mFolder;
    size_t mBytes = 0;
    std::vector<std::string> mFiles;
};

// The processor the process runs on from here on: the first it may run on.
int PinToOneProcessor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int processor = 0;
    while (processor < CPU_SETSIZE && !CPU_ISSET(processor, &allowed))
        ++processor;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    sched_setaffinity(0, sizeof one, &one);
    return processor;
}

std::string VipsCommand(const CameraPictures& folder) {
    // The child inherits the single-processor affinity; one worker thread as well.
    std::string command = std::string("VIPS_CONCURRENCY=1 '") + VISTREL_VIPSTHUMBNAIL +
                          "' -s 160x120 -o '" + folder.VipsOutput() + "/%s.jpg'";
    for (const std::string& file : folder.Files())
        command += " '" + file + "'";
    return command;
}

double Seconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

void LibraryScanAgainstVipsThumbnail(benchmark::State& state) {
    static const CameraPictures folder;
    UUDirectory pictures = folder.Pictures();
    if (folder.Files().size() != size_t(cPictures) || !pictures.IsValid()) {
        state.SkipWithError("the pictures could not be made");
        return;
    }
    PinToOneProcessor();
    std::string vips = VipsCommand(folder);
    double oursSeconds = 0, vipsSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        VLStillThumbnailDataManager list(UUDeltaBase<>(120, 160));
        int32_t entries = list.UpdateThumbnails(pictures);
        auto middle = std::chrono::steady_clock::now();
        int result = test_support::RunCommand(vips);
        auto end = std::chrono::steady_clock::now();
        if (entries != cPictures || result != 0) {
            state.SkipWithError("a scan or vipsthumbnail failed");
            break;
        }
        oursSeconds += Seconds(middle - start);
        vipsSeconds += Seconds(end - middle);
    }
    double iterations = double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursSeconds / iterations;
    state.counters["vips_ms"] = 1000 * vipsSeconds / iterations;
    state.counters["ours_per_s"] = cPictures * iterations / oursSeconds;
    state.counters["vips_per_s"] = cPictures * iterations / vipsSeconds;
    state.counters["file_kb"] = double(folder.Bytes()) / 1024 / cPictures;
    state.counters["ratio"] = vipsSeconds / oursSeconds;
}

BENCHMARK(LibraryScanAgainstVipsThumbnail)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
