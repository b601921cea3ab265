// A still library's scan of a folder of 1,000 camera pictures (1600 x 1200 JPEGs) into
// 160 x 120 thumbnails, against vipsthumbnail making thumbnails of the same size from the
// same files, both timed in the same loop on one processor core (vips with one worker
// thread). The ratio counter is vipsthumbnail's time over ours: above 1 the scan has the
// higher throughput.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sched.h>

#include "JpegCodec.h"
#include "MacOSXUtils.h"
#include "VLThumbnailDataManager.h"

namespace {

constexpr int cPictures = 1000;
constexpr int cVariants = 8;
constexpr int cWidth = 1600, cHeight = 1200;

// A picture of smooth gradients with a little sensor noise, as the camera's are, encoded as
// the snapshots are written.
EncodedImage CameraPicture(int variant) {
    ImagePixels pixels;
    AllocateImagePixels(&pixels, cWidth, cHeight, 0);
    uint32_t noise = 2463534242u + uint32_t(variant);
    for (int v = 0; v < cHeight; ++v)
        for (int h = 0; h < cWidth; ++h) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            unsigned char* p = pixels.Pixel(h, v);
            int grain = int(noise & 7) - 4;
            p[0] = uint8_t(std::clamp(h / 7 + v / 5 + variant * 20 + grain, 0, 255));
            p[1] = uint8_t(std::clamp(v / 5 + grain, 0, 255));
            p[2] = uint8_t(std::clamp(h / 7 - variant * 10 + 80 + grain, 0, 255));
            p[3] = 0;
        }
    EncodedImage encoded;
    EncodeJpeg(pixels, &encoded);
    return encoded;
}

// The folder of pictures, made once for the run and removed at its end.
class PictureFolder {
public:
    PictureFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base && base[0] ? base : "/tmp") + "/vistrel-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        mPath = pattern;
        std::filesystem::create_directory(mPath + "/pictures");
        std::filesystem::create_directory(mPath + "/vips");
        for (int variant = 0; variant < cVariants; ++variant) {
            EncodedImage picture = CameraPicture(variant);
            mBytes += picture.size * size_t((cPictures - variant + cVariants - 1) / cVariants);
            for (int i = variant; i < cPictures; i += cVariants) {
                char name[32];
                std::snprintf(name, sizeof name, "/pic%04d.jpg", i + 1);
                mFiles.push_back(mPath + "/pictures" + name);
                std::ofstream(mFiles.back(), std::ios::binary)
                    .write(reinterpret_cast<const char*>(picture.bytes.get()),
                           std::streamsize(picture.size));
            }
        }
    }
    ~PictureFolder() {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }

    std::string Pictures() const { return mPath + "/pictures"; }
    std::string VipsOutput() const { return mPath + "/vips"; }
    const std::vector<std::string>& Files() const { return mFiles; }
    size_t Bytes() const { return mBytes; }

private:
    std::string mPath;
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

std::string VipsCommand(const PictureFolder& folder) {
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
    static const PictureFolder folder;
    int32_t id = 0;
    int16_t volume = 0;
    if (folder.Files().size() != size_t(cPictures) ||
        !MacOSXUtils::GetDirIDAndVolumeID(folder.Pictures().c_str(), &id, &volume)) {
        state.SkipWithError("the pictures could not be made");
        return;
    }
    UUDirectory pictures(id, volume);
    PinToOneProcessor();
    std::string vips = VipsCommand(folder);
    double oursSeconds = 0, vipsSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        VLStillThumbnailDataManager list(UUDeltaBase<>(120, 160));
        int32_t entries = list.UpdateThumbnails(pictures);
        auto middle = std::chrono::steady_clock::now();
        int result = std::system(vips.c_str());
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
