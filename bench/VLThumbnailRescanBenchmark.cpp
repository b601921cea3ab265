// The still library's rescan after a capture, when nothing in the folder changed: a folder of
// 8,000 pictures already in the list, and a folder of 2,000 damaged ".jpg" files (camera
// pictures cut short, as an interrupted write leaves them), which a rescan tries again. Each
// is timed against listing the same folder with a processor that keeps nothing, in the same
// loop; the ratio counter is the listing's time over the rescan's (1 would mean the rescan
// costs nothing beyond the listing).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "JpegCodec.h"
#include "MacOSXUtils.h"
#include "UUFileSystem.h"
#include "VLThumbnailDataManager.h"

namespace {

constexpr int cUnchanged = 8000;
constexpr int cDamaged = 2000;

// A picture of smooth gradients with a little noise, encoded as the snapshots are written.
EncodedImage Picture(int width, int height) {
    ImagePixels pixels;
    AllocateImagePixels(&pixels, width, height, 0);
    uint32_t noise = 2463534242u;
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            unsigned char* p = pixels.Pixel(h, v);
            int grain = int(noise & 7) - 4;
            p[0] = uint8_t(std::clamp(h / 3 + v / 2 + grain, 0, 255));
            p[1] = uint8_t(std::clamp(v / 2 + grain, 0, 255));
            p[2] = uint8_t(std::clamp(h / 3 + 80 + grain, 0, 255));
            p[3] = 0;
        }
    EncodedImage encoded;
    EncodeJpeg(pixels, &encoded);
    return encoded;
}

// A folder of count copies of the first size bytes of a picture, made once for the run and
// removed at its end.
class Folder {
public:
    Folder(const char* name, int count, const EncodedImage& picture, size_t size) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base && base[0] ? base : "/tmp") + "/vistrel-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        mPath = pattern;
        for (int i = 0; i < count; ++i) {
            char file[64];
            std::snprintf(file, sizeof file, "/%s%05d.jpg", name, i + 1);
            std::ofstream(mPath + file, std::ios::binary)
                .write(reinterpret_cast<const char*>(picture.bytes.get()), std::streamsize(size));
        }
        int32_t id = 0;
        int16_t volume = 0;
        if (MacOSXUtils::GetDirIDAndVolumeID(mPath.c_str(), &id, &volume))
            mFolder = UUDirectory(id, volume);
    }
    ~Folder() {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }

    const UUDirectory& Get() const { return mFolder; }

private:
    std::string mPath;
    UUDirectory mFolder;
};

// Keeps nothing: the listing alone.
class CountingProcessor : public UUDirectoryEntryProcessor {
public:
    bool ProcessEntry(const UUDirectoryEntryInfo& entry) override {
        mCount += entry.mIsFile ? 1 : 0;
        return true;
    }
    int32_t mCount = 0;
};

double Seconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

// Lists the folder, then rescans it into a list that one scan has already filled.
void RescanAgainstListing(benchmark::State& state, const Folder& folder, int files,
                          int32_t entries) {
    if (!folder.Get().IsValid()) {
        state.SkipWithError("the files could not be made");
        return;
    }
    VLStillThumbnailDataManager list(UUDeltaBase<>(120, 160));
    auto start = std::chrono::steady_clock::now();
    int32_t first = list.UpdateThumbnails(folder.Get());
    double firstSeconds = Seconds(std::chrono::steady_clock::now() - start);
    double rescanSeconds = 0, listingSeconds = 0;
    for (auto _ : state) {
        CountingProcessor listing;
        auto begin = std::chrono::steady_clock::now();
        UUFileSystem::GetDirectoryEntries(folder.Get(), listing);
        auto middle = std::chrono::steady_clock::now();
        int32_t rescanned = list.UpdateThumbnails(folder.Get());
        auto end = std::chrono::steady_clock::now();
        if (first != entries || rescanned != entries || listing.mCount != files) {
            state.SkipWithError("a listing or a scan found other files");
            break;
        }
        listingSeconds += Seconds(middle - begin);
        rescanSeconds += Seconds(end - middle);
    }
    double iterations = double(state.iterations());
    state.counters["first_scan_ms"] = 1000 * firstSeconds;
    state.counters["listing_ms"] = 1000 * listingSeconds / iterations;
    state.counters["rescan_ms"] = 1000 * rescanSeconds / iterations;
    state.counters["ratio"] = listingSeconds / rescanSeconds;
}

void RescanOfUnchangedFiles(benchmark::State& state) {
    static const EncodedImage picture = Picture(160, 120);
    static const Folder folder("pic", cUnchanged, picture, picture.size);
    RescanAgainstListing(state, folder, cUnchanged, cUnchanged);
}

void RescanOfDamagedFiles(benchmark::State& state) {
    static const EncodedImage picture = Picture(640, 480);
    static const Folder folder("cut", cDamaged, picture, picture.size * 3 / 5);
    RescanAgainstListing(state, folder, cDamaged, 0);
}

BENCHMARK(RescanOfUnchangedFiles)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(RescanOfDamagedFiles)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace
