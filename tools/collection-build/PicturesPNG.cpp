// PNG decoding through libpng's simplified interface, which reports failures through its
// message instead of jumping out of the caller.
#include "PicturesPNG.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <png.h>

namespace CollectionBuild {

namespace {

// Pictures larger than this many pixels could not be placed by 32-bit item offsets.
constexpr uint64_t cLargestPixelCount = uint64_t(64) << 20;
constexpr int32_t cPaletteEntries = 256;

// Alpha is inverted so the top byte counts transparency: red 255, green 128, blue 0 with alpha 255
// gives 0x00FF8000.
uint32_t XRGBOfRGBA(const uint8_t* rgba) {
    return (uint32_t(255 - rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) |
           rgba[2];
}

// Copies the message before freeing libpng's reading state, and returns false so a caller can
// refuse in one return statement.
bool Refuse(png_image* image, std::string* error, const std::string& message) {
    *error = message;
    png_image_free(image);
    return false;
}

// The product is taken in 64 bits. The pixel limit is needed beside the side limits: 32767 by
// 32767 passes both sides but is far above 67,108,864 pixels.
bool HasUsableSize(const png_image& image) {
    return image.width > 0 && image.height > 0 && image.width <= uint32_t(cLargestPictureSide) &&
           image.height <= uint32_t(cLargestPictureSide) &&
           uint64_t(image.width) * image.height <= cLargestPixelCount;
}

bool FinishIndexed(png_image* image, PNGPicture* picture, std::string* error) {
    // The format must be set before PNG_IMAGE_SIZE, which computes from it; a color-mapped format
    // needs one byte per pixel.
    image->format = PNG_FORMAT_RGBA_COLORMAP;
    std::vector<uint8_t> colormap(4 * cPaletteEntries, 0);
    picture->pixels.assign(PNG_IMAGE_SIZE(*image), 0);
    // The entry count is checked before the read, because the color map buffer has room for only
    // 256 entries of 4 bytes.
    if (image->colormap_entries > uint32_t(cPaletteEntries) ||
        !png_image_finish_read(image, nullptr, picture->pixels.data(), 0, colormap.data()))
        return Refuse(image, error, image->message);
    picture->palette.assign(cPaletteEntries, 0);
    for (uint32_t k = 0; k < image->colormap_entries; ++k)
        picture->palette[k] = XRGBOfRGBA(colormap.data() + 4 * k);
    return true;
}

bool FinishDirect(png_image* image, PNGPicture* picture, std::string* error) {
    image->format = PNG_FORMAT_RGBA;
    picture->pixels.assign(PNG_IMAGE_SIZE(*image), 0);
    if (!png_image_finish_read(image, nullptr, picture->pixels.data(), 0, nullptr))
        return Refuse(image, error, image->message);
    return true;
}

} // namespace

bool DecodePNG(const void* bytes, size_t size, PNGPicture* picture, std::string* error) {
    *picture = PNGPicture();
    png_image image;
    // libpng expects a zeroed structure with its version set before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size))
        return Refuse(&image, error, image.message);
    if (!HasUsableSize(image))
        return Refuse(&image, error, "a picture is 1 to 32767 pixels each way");
    picture->width = int32_t(image.width);
    picture->height = int32_t(image.height);
    // Must be read here, while format still describes the file; both finishing functions overwrite
    // it with the format they ask for.
    picture->indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    bool read = picture->indexed ? FinishIndexed(&image, picture, error)
                                 : FinishDirect(&image, picture, error);
    // A failed read may leave sizes and partly filled pixels, so the caller gets an empty picture
    // instead.
    if (!read)
        *picture = PNGPicture();
    return read;
}

bool ReadPNGFile(const std::filesystem::path& path, PNGPicture* picture, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path.string();
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodePNG(bytes.data(), bytes.size(), picture, error);
}

} // namespace CollectionBuild
