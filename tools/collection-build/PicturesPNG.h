// PNG decoding for the collection builder's pictures, through libpng's simplified reading
// interface: palette images keep their indexes and palette, every other image becomes
// 8-bit red, green, blue and alpha. Decoding works on bytes in memory, so a fuzzer can
// drive it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CollectionBuild {

struct PNGPicture {
    int32_t width = 0;
    int32_t height = 0;
    bool indexed = false;
    // Indexed: one palette index per pixel; otherwise 4 bytes per pixel, red, green, blue
    // and alpha (255 opaque). Rows follow each other without padding.
    std::vector<uint8_t> pixels;
    // Indexed only: the file's palette as XRGB words, T = 255 - alpha; 256 entries, those
    // past the file's palette 0.
    std::vector<uint32_t> palette;
};

// The largest width and height a picture may have: sizes are 16-bit signed values.
constexpr int32_t cLargestPictureSide = 32767;

// False, with the reason in error, for anything that is not a PNG of at most
// cLargestPictureSide pixels each way.
bool DecodePNG(const void* bytes, size_t size, PNGPicture* picture, std::string* error);
bool ReadPNGFile(const std::filesystem::path& path, PNGPicture* picture, std::string* error);

} // namespace CollectionBuild
