// Camera pictures made in code for the library benchmarks, and a folder for them under
// $TMPDIR (else /tmp) that is removed with everything in it at the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "JpegCodec.h"
#include "MacOSXUtils.h"
#include "UUDirectory.h"

namespace bench {

// A picture of smooth gradients with a little sensor noise, as the camera's are, encoded as
// the snapshots are written; each variant shifts the gradients.
inline EncodedImage CameraPicture(int width, int height, int variant) {
    ImagePixels pixels;
    AllocateImagePixels(&pixels, width, height, 0);
    uint32_t noise = 2463534242u + uint32_t(variant);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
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

class PictureFolder {
public:
    PictureFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base && base[0] ? base : "/tmp") + "/vistrel-bench-XXXXXX";
        if (mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~PictureFolder() {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    // The path of a file or folder inside; the folder itself for an empty name.
    std::string PathOf(const std::string& relative) const {
        return relative.empty() ? mPath : mPath + "/" + relative;
    }
    void MakeFolder(const std::string& relative) const {
        std::error_code ignored;
        std::filesystem::create_directories(PathOf(relative), ignored);
    }
    // Writes the first size bytes of the picture as the file.
    void Write(const std::string& relative, const EncodedImage& picture, size_t size) const {
        std::ofstream(PathOf(relative), std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.bytes.get()), std::streamsize(size));
    }
    // The folder inside as the file system's directory; invalid when it is not there.
    UUDirectory Directory(const std::string& relative) const {
        int32_t id = 0;
        int16_t volume = 0;
        if (mPath.empty() ||
            !MacOSXUtils::GetDirIDAndVolumeID(PathOf(relative).c_str(), &id, &volume))
            return UUDirectory();
        return UUDirectory(id, volume);
    }

private:
    std::string mPath;
};

} // namespace bench
