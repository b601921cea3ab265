// Turning decoded PNGs into picture items: rows in the stored depth, the opacity and the
// colour usage read from the pixels, run-encoding, byte order and LZO1X packing.
#include "PicturesItem.h"

#include <cstring>

#include "ALMemtools.h"
#include "MMEncodedImage.h"
#include "UULZOCompression.h"

namespace CollectionBuild {

namespace {

using Info = MMPictureResourceInfo;

// Turns a decoded PNG into a picture's table fields and its stored bytes. MakePictureItem checks
// the request, settles the opacity and lays out the data in machine order: the palette first if
// the picture has its own, then plain or run-encoded rows. EnterPictureTable copies the fields
// into the file's table. MakeStoredBytes comes after that, converts the byte order and packs the
// result. Pixel words carry transparency, not alpha, in their top byte: 0 is opaque and 255
// invisible.
constexpr int32_t cLZOLevel = 9;

// Sets the reason and returns false in one step; printing it is left to the caller, which knows
// the picture's name.
bool Refuse(std::string* error, const char* message) {
    *error = message;
    return false;
}

// PNG alpha is turned around to give transparency: the bytes 255, 128, 0 with alpha 255 become
// 0x00FF8000, and with alpha 0 they become 0xFFFF8000.
uint32_t XRGBOfRGBA(const uint8_t* rgba) {
    return (uint32_t(255 - rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) |
           rgba[2];
}

// An indexed PNG has one byte per pixel, looked up in a palette of ready-made words; otherwise a
// pixel takes four bytes, hence the factor 4.
uint32_t PixelXRGB(const PNGPicture& png, size_t pixel) {
    if (png.indexed)
        return png.palette[png.pixels[pixel]];
    return XRGBOfRGBA(png.pixels.data() + 4 * pixel);
}

// One byte per pixel means that the palette index is stored as it is, so the PNG must be indexed
// then; MakePictureItem checks this before calling.
std::vector<uint8_t> Rows(const PNGPicture& png, int32_t bytesPerPixel) {
    int32_t rowBytes = MMPictureResourceFile::GetRowBytes(png.width, bytesPerPixel);
    // Rows may be longer than their pixels, and the zero fill gives the padding a fixed value.
    std::vector<uint8_t> rows(size_t(rowBytes) * png.height, 0);
    for (int32_t v = 0; v < png.height; ++v) {
        for (int32_t h = 0; h < png.width; ++h) {
            size_t pixel = size_t(v) * png.width + h;
            // Source pixels are packed without gaps while rows are rowBytes apart. With width 3,
            // one byte per pixel and rowBytes 4, the pixel at v = 2, h = 1 is read from index 7
            // and written to byte 9.
            uint8_t* to = rows.data() + size_t(v) * rowBytes + size_t(h) * bytesPerPixel;
            uint32_t word = PixelXRGB(png, pixel);
            if (bytesPerPixel == 1)
                *to = png.pixels[pixel];
            else
                std::memcpy(to, &word, 4);
        }
    }
    return rows;
}

// The transparency byte of an 8-bit pixel: index 0 is never drawn.
uint32_t IndexT(uint8_t index, const std::vector<uint32_t>* palette) {
    if (index == 0)
        return 255;
    return palette ? (*palette)[index] >> 24 : 0;
}

// Opaque when every pixel is, transparent when each is opaque or invisible, else alpha.
int32_t OpacityOf(const PNGPicture& png, bool eightBit, const std::vector<uint32_t>* palette) {
    int32_t opacity = Info::cOpacityOpaque;
    for (size_t pixel = 0; pixel < size_t(png.width) * png.height; ++pixel) {
        // Index 0 is special only for 8-bit pictures. A 32-bit picture made from an indexed PNG
        // takes the transparency of index 0 from the PNG's palette, as for the other indices.
        uint32_t t = eightBit ? IndexT(png.pixels[pixel], palette) : PixelXRGB(png, pixel) >> 24;
        // A partly transparent pixel settles the answer, so the scan can end here.
        if (t != 0 && t != 255)
            return Info::cOpacityAlpha;
        if (t == 255)
            opacity = Info::cOpacityTransparent;
    }
    return opacity;
}

// The ranges are 0 to 9 and 246 to 255, ten entries each. Index 255 sets both usesLast10Colors and
// usesColor255.
void NoteColorUsage(const PNGPicture& png, PictureItem* item) {
    for (uint8_t index : png.pixels) {
        item->usesFirst10Colors = item->usesFirst10Colors || index < 10;
        item->usesLast10Colors = item->usesLast10Colors || index >= 246;
        item->usesColor255 = item->usesColor255 || index == 255;
    }
}

// Copies the words as they lie in memory, so the bytes are in machine order. The palette must hold
// at least cPaletteBytes bytes.
std::vector<uint8_t> PaletteBytes(const std::vector<uint32_t>& palette) {
    std::vector<uint8_t> bytes(MMPictureResourceFile::cPaletteBytes);
    std::memcpy(bytes.data(), palette.data(), bytes.size());
    return bytes;
}

std::vector<uint32_t> PaletteWords(const UUPalette& palette) {
    std::vector<uint32_t> words(UUPalette::cEntryCount);
    for (int32_t k = 0; k < UUPalette::cEntryCount; ++k)
        words[size_t(k)] = palette[k].value;
    return words;
}

// Needs the item's width, height and opacity already set, because the bitmap to encode is
// described with them.
bool AppendEncoded(std::vector<uint8_t>& rows, int32_t bytesPerPixel, PictureItem* item,
                   std::string* error) {
    int32_t rowBytes = MMPictureResourceFile::GetRowBytes(item->width, bytesPerPixel);
    UUBitmap bitmap(UUBox(0, 0, item->height, item->width), bytesPerPixel,
                    bytesPerPixel == 1 ? cFormat8Bit : cFormatXRGB, UUOpacity(item->opacity),
                    rows.data(), rowBytes);
    // Encode takes the buffer's size as a uint16_t, and 65535 is the largest that fits.
    std::vector<uint8_t> buffer(65535);
    MMEncodedImage image;
    uint16_t size = image.Encode(bitmap, buffer.data(), uint16_t(buffer.size()));
    if (size == 0)
        return Refuse(error, "the picture is too wide (over 4096 bytes a row) or its run-encoded "
                             "data too large (64 KB) to run-encode");
    // Only the bytes that were produced are added, after a palette that may already be in the
    // data.
    item->data.insert(item->data.end(), buffer.begin(), buffer.begin() + size);
    return true;
}

} // namespace

bool PaletteOfPNG(const PNGPicture& png, UUPalette* palette, std::string* error) {
    if (!png.indexed)
        return Refuse(error, "a colour map comes from a PNG with a palette");
    for (int32_t k = 0; k < UUPalette::cEntryCount; ++k)
        (*palette)[k] = UUPixelFormat_XRGB{png.palette[size_t(k)]};
    return true;
}

bool MakePictureItem(const PNGPicture& png, const PictureRequest& request,
                     const UUPalette* sharedPalette, PictureItem* item, std::string* error) {
    *item = PictureItem();
    item->request = request;
    item->height = int16_t(png.height);
    item->width = int16_t(png.width);
    bool eightBit = request.depth == Info::cDepth8;
    bool ownMap = request.colorMapMode == Info::cOwnColorMap;
    // Index bytes and a palette exist only in an indexed PNG. Both Rows and PaletteBytes depend on
    // this check.
    if ((eightBit || ownMap) && !png.indexed)
        return Refuse(error, "8-bit pixels and own colour maps need a PNG with a palette");
    // Declared outside the branch below because judging may point to it until the opacity is
    // settled.
    std::vector<uint32_t> shared;
    const std::vector<uint32_t>* judging = ownMap ? &png.palette : nullptr;
    if (request.colorMapMode == Info::cSharedColorMap && sharedPalette) {
        shared = PaletteWords(*sharedPalette);
        judging = &shared;
    }
    // An opacity given in the source wins over the pixels, even when they differ. Judging is null
    // when the picture has no map, and then just index 0 counts as invisible.
    item->opacity = request.opacity >= 0 ? request.opacity : OpacityOf(png, eightBit, judging);
    if (eightBit)
        NoteColorUsage(png, item);
    // The palette must go in before the pixels, which are appended behind it. This applies to a
    // 32-bit picture with its own map too.
    if (ownMap)
        item->data = PaletteBytes(png.palette);
    int32_t bytesPerPixel = eightBit ? 1 : 4;
    std::vector<uint8_t> rows = Rows(png, bytesPerPixel);
    if (request.encoded)
        return AppendEncoded(rows, bytesPerPixel, item, error);
    item->data.insert(item->data.end(), rows.begin(), rows.end());
    return true;
}

// Stops at the first setter that fails. The opacity comes from the item, not the request, whose
// value may still be -1.
bool EnterPictureTable(MMPictureResourceFile& file, int16_t i, const PictureItem& item) {
    const PictureRequest& request = item.request;
    return file.SetDimensions(i, UUDeltaBase<>(item.height, item.width)) &&
           file.SetPixelDepth(i, request.depth) &&
           file.SetOpacity(i, Info::Opacity(item.opacity)) &&
           file.SetIsImageEncoded(i, request.encoded) &&
           file.SetColorMapModeAndIndex(i, request.colorMapMode, request.sharedMap) &&
           file.SetUsesFirst10Colors(i, item.usesFirst10Colors) &&
           file.SetUsesLast10Colors(i, item.usesLast10Colors) &&
           file.SetUsesColor255(i, item.usesColor255) &&
           file.SetFileCompressReason(i, request.packed ? 1 : 0) &&
           file.SetImageEncodeReason(i, request.encoded ? 1 : 0);
}

bool MakeStoredBytes(MMPictureResourceFile& file, int16_t i, const PictureItem& item,
                     bool otherOrder, std::vector<uint8_t>* stored, std::string* error) {
    // Works on a copy so that the item itself stays in machine order.
    std::vector<uint8_t> data = item.data;
    // Conversion has to come before packing, since the multi-byte values can no longer be found in
    // packed data.
    if (otherOrder && !file.SwapItemData(i, data.data(), uint32_t(data.size()), false))
        return Refuse(error, "the picture's data cannot be converted");
    if (!item.request.packed) {
        *stored = std::move(data);
        // An unpacked size of 0 is entered for data that is stored unpacked.
        return file.SetUnpackSize(i, 0);
    }
    // Room for LZO1X's worst case, as data that does not compress grows a little: 16000 bytes get
    // 16000 + 1000 + 64 + 3 = 17067.
    stored->assign(data.size() + data.size() / 16 + 64 + 3, 0);
    uint32_t length = 0;
    if (UULZOCompression::Compress(
            data.data(), uint32_t(data.size()), stored->data(), uint32_t(stored->size()), &length,
            ALMemtools::defaultUnsafeAllocator, cLZOLevel) != UULZOCompression::cCompressed)
        return Refuse(error, "packing with LZO1X failed");
    // Drops the unused rest of the buffer, so that only the packed bytes are appended to the file.
    stored->resize(length);
    // This is the size before packing. It reaches the file only when the caller writes the picture
    // section again.
    return file.SetUnpackSize(i, int32_t(data.size()));
}

} // namespace CollectionBuild
