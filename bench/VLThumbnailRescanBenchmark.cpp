// The still library's rescan after a capture, when nothing in the folder changed: a folder of
// 8,000 pictures already in the list, and a folder of 2,000 damaged ".jpg" files (camera
// pictures cut short, as an interrupted write leaves them), which a rescan tries again. Each
// is timed against listing the same folder with a processor that keeps nothing, in the same
// loop; the ratio counter is the listing's time over the rescan's (1 would mean the rescan
// costs nothing beyond the listing).
#include <chrono>
#include <cstdint>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "LibraryPictures.h"
#include "UUFileSystem.h"
#include "VLThumbnailDataManager.h"

namespace {

constexpr int cUnchanged = 8000;
constexpr int cDamaged = 2000;

// A folder of count copies of the first size bytes of a picture, made once for the run and
// removed at its end.
class Folder {
public:
    Folder(const char* name, int count, const EncodedImage& picture, size_t size) {
        for (int i = 0; i < count; ++i) {
            char file[64];
            std::snprintf(file, sizeof file, "%s%05d.jpg", name, i + 1);
            mFiles.Write(file, picture, size);
        }
        mFolder = mFiles.Directory("");
    }

    const UUDirectory& Get() const { return mFolder; }

private:
    bench::PictureFolder mFiles;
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
    static const EncodedImage picture = bench::CameraPicture(160, 120, 0);
    static const Folder folder("pic", cUnchanged, picture, picture.size);
    RescanAgainstListing(state, folder, cUnchanged, cUnchanged);
}

void RescanOfDamagedFiles(benchmark::State& state) {
    static const EncodedImage picture = bench::CameraPicture(640, 480, 0);
    static const Folder folder("cut", cDamaged, picture, picture.size * 3 / 5);
    RescanAgainstListing(state, folder, cDamaged, 0);
}

BENCHMARK(RescanOfUnchangedFiles)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(RescanOfDamagedFiles)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace
