// Picture collection files built byte by byte in either byte order from pictures made in
// code: plain and run-encoded, 8- and 32-bit, with own, shared or no colour maps, stored
// as they are or packed with LZO1X.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ALMemCopy.h"
#include "ALMemtools.h"
#include "CollectionBytes.h"
#include "MMEncodedImage.h"
#include "MMGenericResourceFile.h"
#include "MMPictureResourceFile.h"
#include "MMTimeStamp.h"
#include "UULZOCompression.h"

// Turns pictures described in code into the bytes of a picture collection file. FinishTestPicture
// joins a picture's palette and its plain or run-encoded rows into machineData, which
// BuildPictureFile then swaps and packs as asked and writes behind the tables. FinishTestPicture
// must therefore run first, and again after a change to the palette or rows. PictureFileLayout
// computes the positions of the tables that BuildPictureFile writes, so the two must change
// together.
struct TestPicture {
    std::string name;
    int32_t height = 0;
    int32_t width = 0;
    int32_t bytesPerPixel = 1;
    int32_t opacity = 0;
    bool encoded = false;
    bool packed = false;
    uint8_t colorMapByte = 0;
    uint8_t editing = 0;
    std::vector<uint8_t> palette;     // 1024 bytes when colorMapByte is 1, machine order
    std::vector<uint8_t> bitmapRows;  // the source pixels, rows of GetRowBytes, machine order
    std::vector<uint8_t> machineData; // the item's unpacked data in the machine's order

    int32_t RowBytes() const { return MMPictureResourceFile::GetRowBytes(width, bytesPerPixel); }
    // The bitmap is handed the address of bitmapRows, so the rows must be filled before the call
    // and not resized while it is in use. The 16-bit box limits height and width to 32767.
    UUBitmap Bitmap() {
        return UUBitmap(UUBox(0, 0, int16_t(height), int16_t(width)), bytesPerPixel,
                        bytesPerPixel == 1 ? cFormat8Bit : cFormatXRGB, UUOpacity(opacity & 3),
                        bitmapRows.data(), RowBytes());
    }
};

inline std::vector<uint8_t> TestPaletteBytes(uint32_t seed) {
    std::vector<uint8_t> bytes(1024);
    std::mt19937 random(seed);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

// A picture of runs of transparent and opaque pixels of random lengths.
inline TestPicture MakeTestPicture(std::string name, int32_t height, int32_t width, int32_t bytes,
                                   bool encoded, uint32_t seed) {
    TestPicture picture;
    picture.name = std::move(name);
    picture.height = height;
    picture.width = width;
    picture.bytesPerPixel = bytes;
    picture.encoded = encoded;
    picture.opacity = bytes == 1 ? 1 : 2;
    // Row bytes beyond the width's pixels keep this zero, so equal seeds give equal rows, padding
    // included.
    picture.bitmapRows.assign(size_t(picture.RowBytes()) * height, 0);
    std::mt19937 random(seed);
    for (int32_t v = 0; v < height; ++v) {
        bool opaque = false;
        int32_t left = 0;
        for (int32_t h = 0; h < width; ++h) {
            // The pixel that switches the run counts too, so a drawn 3 gives a run of 4 pixels,
            // and runs are 1 to 12 long unless the row ends first. Since left starts at 0, the
            // first pixel of a row switches at once and is opaque.
            if (left-- <= 0) {
                opaque = !opaque;
                left = int32_t(random() % 12);
            }
            uint8_t* pixel = picture.bitmapRows.data() + v * picture.RowBytes() + h * bytes;
            // An opaque word has its top bit clear, so its top byte can't be 0xFF, the mark of a
            // transparent one. The draw happens for 8-bit pictures as well; skipping it there
            // would change the picture a seed gives.
            uint32_t colour = opaque ? (random() & 0x7FFFFFFFu) : (0xFF000000u | random());
            if (bytes == 1)
                *pixel = opaque ? uint8_t(1 + random() % 255) : 0;
            else
                std::memcpy(pixel, &colour, 4);
        }
    }
    return picture;
}

// Fills machineData from the palette and the rows, run-encoding them when asked.
inline void FinishTestPicture(TestPicture* picture) {
    // Assigning rather than appending drops the result of an earlier call, so finishing a picture
    // twice does no harm. Without a palette the data starts directly with the pixels.
    picture->machineData = picture->palette;
    if (!picture->encoded) {
        picture->machineData.insert(picture->machineData.end(), picture->bitmapRows.begin(),
                                    picture->bitmapRows.end());
        return;
    }
    // Encode reports its size in 16 bits, so 65535 is the largest result it can report. Only the
    // bytes it reports are kept.
    std::vector<uint8_t> buffer(65535);
    MMEncodedImage image;
    uint16_t size = image.Encode(picture->Bitmap(), buffer.data(), 65535);
    picture->machineData.insert(picture->machineData.end(), buffer.begin(), buffer.begin() + size);
}

// The item data in the other byte order.
inline std::vector<uint8_t> InOtherByteOrder(const TestPicture& picture) {
    std::vector<uint8_t> data = picture.machineData;
    size_t palette = picture.palette.size();
    ALMemSwapDWords(data.data(), uint32_t(palette / 4));
    uint8_t* pixels = data.data() + palette;
    uint32_t left = uint32_t(data.size() - palette);
    // Encoded data needs the converter, which is told the height and pixel size, because it isn't
    // a plain array of words. Plain 8-bit rows match neither branch: single bytes have no order to
    // change.
    if (picture.encoded)
        MMEncodedImage::ConvertEncodedDataToOtherOrder(pixels, picture.height,
                                                       picture.bytesPerPixel, left);
    else if (picture.bytesPerPixel == 4)
        ALMemSwapDWords(pixels, left / 4);
    return data;
}

inline std::vector<uint8_t> PackWithLZO(const std::vector<uint8_t>& data) {
    // This is the usual worst-case bound for LZO1X, whose output grows when the input doesn't
    // compress: 1024 bytes get 1024 + 64 + 64 + 3 = 1155.
    std::vector<uint8_t> packed(data.size() + data.size() / 16 + 64 + 3);
    uint32_t length = 0;
    UULZOCompression::Compress(data.data(), uint32_t(data.size()), packed.data(),
                               uint32_t(packed.size()), &length, ALMemtools::defaultUnsafeAllocator,
                               9);
    packed.resize(length);
    return packed;
}

// Where the fields of a built file lie.
struct PictureFileLayout {
    size_t count;
    size_t Offsets() const { return 36; }
    // Before the section come count + 1 offsets of 4 bytes, a 2-byte number, and a 32-byte name
    // and 4-byte stamp per item. With 2 items that is 36 + 12 + 2 + 72 = 122, and the colour maps
    // then start at 148.
    size_t Section() const { return 36 + 4 * (count + 1) + 2 + 36 * count; }
    size_t Editing() const { return Section() + 2; }
    size_t Flags() const { return Editing() + count; }
    size_t Dimensions() const { return Flags() + count; }
    size_t UnpackSizes() const { return Dimensions() + 4 * count; }
    size_t ColorMapBytes() const { return UnpackSizes() + 4 * count; }
    size_t MapCount() const { return ColorMapBytes() + count; }
    size_t Maps() const { return MapCount() + 2; }
};

inline CollectionBytes BuildPictureFile(const std::vector<TestPicture>& pictures,
                                        const std::vector<std::vector<uint8_t>>& maps,
                                        bool bigEndian) {
    // True when the file's order differs from the machine's, as for a big-endian file on a
    // little-endian machine.
    bool swap = bigEndian != (UUReader::cMachineByteOrder == UUReader::cBigEndian);
    std::vector<std::vector<uint8_t>> stored;
    std::vector<uint32_t> unpackSizes;
    for (const TestPicture& picture : pictures) {
        std::vector<uint8_t> data = swap ? InOtherByteOrder(picture) : picture.machineData;
        // The swap comes before the packing, since packed bytes can't be swapped. The size
        // recorded is that of the unpacked data, and 0 marks an item stored as it is.
        unpackSizes.push_back(picture.packed ? uint32_t(data.size()) : 0);
        stored.push_back(picture.packed ? PackWithLZO(data) : data);
    }
    size_t count = pictures.size();
    PictureFileLayout layout{count};
    CollectionBytes bytes(bigEndian);
    bytes.Header(PICTURE_HEADER_STRING, 0, MMTimeStamp::cBuiltInStamp, 0, int16_t(count));
    // Items follow the colour maps: with 2 items and one map the first lies at 148 + 1024 = 1172.
    uint32_t offset = uint32_t(layout.Maps() + 1024 * maps.size());
    for (const std::vector<uint8_t>& item : stored) {
        bytes.U32(offset);
        offset += uint32_t(item.size());
    }
    // One more offset marks the end of the last item, so an item's stored length is the next
    // offset less its own. Items of 100 and 50 bytes from 1172 give 1172, 1272 and 1322.
    bytes.U32(offset).U16(0);
    for (const TestPicture& picture : pictures)
        bytes.Text(picture.name.c_str(), 32);
    for (size_t i = 0; i < count; ++i)
        bytes.U32(MMTimeStamp::cBuiltInStamp + uint32_t(i));
    bytes.U16(12);
    for (const TestPicture& picture : pictures)
        bytes.Raw({picture.editing});
    // Bit 0 marks 8-bit pixels, bits 2 and 3 hold the opacity and bit 4 marks run-encoding: an
    // encoded 8-bit picture of opacity 1 gives 1 + 4 + 16 = 21. An opacity above 3 would spill
    // into the encoding bit.
    for (const TestPicture& picture : pictures)
        bytes.Raw({uint8_t((picture.bytesPerPixel == 1 ? 1 : 0) | (picture.opacity << 2) |
                           (picture.encoded ? 16 : 0))});
    for (const TestPicture& picture : pictures)
        bytes.U32(uint32_t(picture.height) << 16 | uint32_t(picture.width));
    for (uint32_t size : unpackSizes)
        bytes.U32(size);
    for (const TestPicture& picture : pictures)
        bytes.Raw({picture.colorMapByte});
    bytes.U16(uint32_t(maps.size()));
    for (const std::vector<uint8_t>& map : maps) {
        // Shared maps are in machine order and go out as words through U32, unlike a picture's own
        // palette, which InOtherByteOrder has already swapped. A map must hold 1024 bytes, the
        // size the item offsets assume.
        for (size_t k = 0; k < 1024; k += 4) {
            uint32_t entry;
            std::memcpy(&entry, map.data() + k, 4);
            bytes.U32(entry);
        }
    }
    for (const std::vector<uint8_t>& item : stored)
        bytes.Raw(item);
    return bytes;
}
