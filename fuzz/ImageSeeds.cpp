// Writes the image fuzzer's seeds into the folder given: small JPEG and PICT files made by
// our own encoders from a gradient.
#include <cstdio>
#include <string>

#include "ImagePixels.h"
#include "JpegCodec.h"
#include "PictCodec.h"

namespace {

// True only when every byte was written and the close succeeded. Buffered bytes may reach the disk
// only in fclose, so its result counts too, and it comes first in the expression so that a short
// write still closes the file.
bool Write(const std::string& path, const EncodedImage& image) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(image.bytes.get(), 1, image.size, file) == image.size;
    return std::fclose(file) == 0 && written;
}

bool MakeSeeds(const std::string& folder, int32_t width, int32_t height) {
    ImagePixels pixels;
    if (!AllocateImagePixels(&pixels, width, height, 0))
        return false;
    for (int32_t v = 0; v < height; ++v)
        for (int32_t h = 0; h < width; ++h) {
            unsigned char* p = pixels.Pixel(h, v);
            // The narrowing wraps: column 15 gives 240 and column 16 gives 0 again, so the 33-wide
            // seed has sharp edges as well as a slope.
            p[0] = (unsigned char)(h * 16);
            p[1] = (unsigned char)(v * 16);
            p[2] = (unsigned char)((h + v) * 8);
            p[3] = 0;
        }
    std::string stem = folder + "/" + std::to_string(width) + "x" + std::to_string(height);
    EncodedImage jpeg, pict;
    return EncodeJpeg(pixels, &jpeg) && Write(stem + ".jpg", jpeg) && EncodePict(pixels, &pict) &&
           Write(stem + ".pict", pict);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    // JPEG codes blocks of 8 x 8: 7x3 does not fill one, 16x16 fills its blocks exactly, and 33x9
    // runs one pixel past a block boundary both ways.
    const int32_t sizes[][2] = {{1, 1}, {7, 3}, {16, 16}, {33, 9}};
    for (const auto& size : sizes)
        if (!MakeSeeds(argv[1], size[0], size[1])) {
            std::fprintf(stderr, "cannot write the %dx%d seeds\n", size[0], size[1]);
            return 1;
        }
    return 0;
}
