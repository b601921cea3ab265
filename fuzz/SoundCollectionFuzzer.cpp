// Opens arbitrary bytes as a sound collection file and decodes every item through its sound
// source, and reads its lips data. The sound loader reads from a file, so each input is
// written to one file in a folder of its own first. Each input gets a fresh error handler,
// since the handler keeps the first failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "MMGenericResourceFile.h"
#include "MMReferenceManager.h"
#include "MMResourceFileErrorHandler.h"
#include "MMSoundLoader.h"
#include "MacOSXUtils.h"
#include "UUDirectory.h"

namespace {

constexpr int16_t cMaxItems = 32;
constexpr int32_t cMaxBytes = 1 << 20;

std::string gFolder;

void RemoveFolder() {
    unlink((gFolder + "/sounds").c_str());
    rmdir(gFolder.c_str());
}

// The folder the inputs are written to, made once per process and removed at its exit.
const std::string& Folder() {
    if (gFolder.empty()) {
        char pattern[] = "/tmp/vistrel-fuzz-sounds-XXXXXX";
        if (mkdtemp(pattern)) {
            gFolder = pattern;
            std::atexit(RemoveFolder);
        }
    }
    return gFolder;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void DecodeItem(MMSoundLoader& loader, int16_t index) {
    MMSoundID id = MMSoundCollection::GetSoundID(&loader, index);
    MMSoundCollection::ForceLoad(id);
    UUOwned<MMSoundSource> source = loader.CreateSoundSource(index);
    unsigned char buffer[4096];
    for (int32_t total = 0; source && !source->IsDone() && total < cMaxBytes;) {
        int32_t read = source->Read(buffer, int32_t(sizeof buffer), true);
        if (read <= 0)
            break;
        total += read;
    }
    if (loader.HasLipsData(index))
        loader.GetLipsData(index);
    MMSoundCollection::ForceUnload(id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (Folder().empty())
        return 0;
    const std::string path = Folder() + "/sounds";
    int32_t directoryID = 0;
    int16_t volume = 0;
    if (!WriteInput(path, data, size) ||
        !MacOSXUtils::GetDirIDAndVolumeID(Folder().c_str(), &directoryID, &volume))
        return 0;
    MMSimpleResourceFileErrorHandler handler;
    MMGenericResourceFile::SetErrorHandler(&handler);
    MMSoundLoader* loader = MMSoundLoader::Create(UUDirectory(directoryID, volume),
                                                  UUFileSystemString<256>("sounds"), false);
    if (loader) {
        int32_t count = loader->GetReferenceManager()->GetCount();
        for (int16_t index = 0; index < count && index < cMaxItems; ++index)
            DecodeItem(*loader, index);
    }
    MMSoundCollection::ShutDownCollections();
    MMGenericResourceFile::SetErrorHandler(nullptr);
    return 0;
}
