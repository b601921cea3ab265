// MMPictureResourceFile, the picture collection file: after the named subfiles a section
// with a table per picture (pixel depth, opacity, encoding, dimensions, packing, colour
// map) and the shared 256-colour palettes; each picture's pixels are one item. Read by the
// picture loader, written by the collection builder. MMPictureResourceInfo names the
// enumerations of the table.
#pragma once

#include <cstdint>

#include "MMResourceFileWithNamedSubfiles.h"
#include "UUGeometry.h"
#include "UUPalette.h"
#include "UUVector.h"

class MMPictureResourceInfo {
public:
    enum PixelDepth : int32_t {
        cDepth32 = 0, // 32-bit XRGB pixels
        cDepth8 = 1,  // 8-bit palette indexes
    };
    // Handed on as the image's UUOpacity; 3 is treated as opaque.
    enum Opacity : int32_t {
        cOpacityOpaque = 0,
        cOpacityTransparent = 1,
        cOpacityAlpha = 2,
    };
    enum ColorMapMode : int32_t {
        cNoColorMap = 0,
        cOwnColorMap = 1,    // the item begins with its palette
        cSharedColorMap = 2, // one of the file's shared palettes
    };
    // Why the authoring tool packed or run-encoded a picture: 0 to 3 and 0 to 1, recorded
    // for the tools only.
    using FileCompressReason = int32_t;
    using ImageEncodeReason = int32_t;
};

class MMPictureResourceFile : public MMResourceFileWithNamedSubfiles, public MMPictureResourceInfo {
public:
    static constexpr int16_t cSectionVersion = 12;
    static constexpr int32_t cPaletteBytes = 1024;
    // Heights and widths are 16-bit signed values: 32768 and more are refused.
    static constexpr int32_t cLargestDimension = 32767;

    MMPictureResourceFile() : MMResourceFileWithNamedSubfiles(MMResourceFileErrors::cPictures) {}

    const char* GetTimeStampSignature() const override { return "MMP"; }
    const char* GetHeaderString() const override { return PICTURE_HEADER_STRING; }

    // Height (v) and width (h).
    const UUDeltaBase<>* GetDimensions(int16_t i) const { return &mDimensions[i]; }
    int32_t GetUnpackSize(int16_t i) const { return mUnpackSizes[i]; }
    int32_t GetPixelDepth(int16_t i) const { return mPictureFlags[i] & cDepthBit; }
    int32_t GetOpacity(int16_t i) const { return (mPictureFlags[i] >> cOpacityShift) & 3; }
    bool GetIsImageEncoded(int16_t i) const { return (mPictureFlags[i] & cEncodedBit) != 0; }
    int32_t GetColorMapMode(int16_t i) const;
    // The shared map's number, or -1 for a picture without one.
    int32_t GetColorMapIndex(int16_t i) const;
    int32_t GetColorMapCount() const { return mColorMaps.GetSize(); }
    // Null for a map past the count, so that a picture naming one has no colour map.
    const UUPalette* GetColorMap(int16_t k) const;

    // The editing fields; false or 0 when the names were not read.
    bool GetUsesFirst10Colors(int16_t i) const { return EditingBits(i, 0, 1) != 0; }
    bool GetUsesLast10Colors(int16_t i) const { return EditingBits(i, 1, 1) != 0; }
    bool GetUsesColor255(int16_t i) const { return EditingBits(i, 2, 1) != 0; }
    FileCompressReason GetFileCompressReason(int16_t i) const { return EditingBits(i, 3, 3); }
    ImageEncodeReason GetImageEncodeReason(int16_t i) const { return EditingBits(i, 5, 1); }

    bool SetDimensions(int16_t i, const UUDeltaBase<>& size);
    bool SetUnpackSize(int16_t i, int32_t size);
    bool SetPixelDepth(int16_t i, PixelDepth depth);
    bool SetOpacity(int16_t i, Opacity opacity);
    bool SetIsImageEncoded(int16_t i, bool encoded);
    bool SetColorMapModeAndIndex(int16_t i, ColorMapMode mode, int16_t index);
    // Adds count shared maps, all entries 0.
    bool SetColorMapCount(int16_t count);
    bool SetColorMap(int16_t k, const UUPalette& palette);
    bool SetUsesFirst10Colors(int16_t i, bool uses) { return SetEditingBits(i, 0, 1, uses); }
    bool SetUsesLast10Colors(int16_t i, bool uses) { return SetEditingBits(i, 1, 1, uses); }
    bool SetUsesColor255(int16_t i, bool uses) { return SetEditingBits(i, 2, 1, uses); }
    bool SetFileCompressReason(int16_t i, FileCompressReason reason) {
        return SetEditingBits(i, 3, 3, reason);
    }
    bool SetImageEncodeReason(int16_t i, ImageEncodeReason reason) {
        return SetEditingBits(i, 5, 1, reason);
    }

    // Sizes of a picture's (unpacked) item data: the palette at its start, 1024 bytes for
    // an own colour map; 1 or 4 bytes per pixel; the rows of a bitmap, rounded up to whole
    // 32-bit words; and the least an item of the picture can hold.
    int32_t GetPaletteBytes(int16_t i) const;
    int32_t GetBytesPerPixel(int16_t i) const { return GetPixelDepth(i) == cDepth8 ? 1 : 4; }
    static int32_t GetRowBytes(int32_t width, int32_t bytesPerPixel);
    int64_t GetLeastItemSize(int16_t i) const;
    // The bytes of the section for count pictures and mapCount shared maps.
    static int64_t GetSectionSize(int32_t count, int32_t mapCount);

    // Whether size bytes of picture i's unpacked data, in the machine's byte order, can be
    // lent out: they hold the palette and every row of a bitmap, or run-encoded data that
    // unpack inside them.
    bool IsItemDataUsable(int16_t i, const unsigned char* data, uint32_t size) const;
    // Converts picture i's unpacked data in place between the file's and the machine's
    // byte order (toMachine: from a file of the other order): palette words, 32-bit pixels,
    // the offsets and pixel words of run-encoded data. Touches nothing past size; false
    // when run-encoded offsets do not fit in it.
    bool SwapItemData(int16_t i, unsigned char* data, uint32_t size, bool toMachine) const;

protected:
    bool ReadData() override;
    bool WriteData() override;
    bool AllocateItems() override;
    bool CloseDown(bool deleteRequest, bool errorRequest) override;

private:
    static constexpr uint8_t cDepthBit = 1;
    static constexpr int32_t cOpacityShift = 2;
    static constexpr uint8_t cEncodedBit = 16;

    int32_t EditingBits(int16_t i, int32_t shift, int32_t mask) const;
    bool SetEditingBits(int16_t i, int32_t shift, int32_t mask, int32_t value);
    bool SetPictureBits(int16_t i, int32_t shift, int32_t mask, int32_t value);
    bool ReadPictureTable();
    bool ReadDimensions(int32_t count);
    bool ReadSharedColorMaps();
    bool IsPictureConsistent(int16_t i) const;
    void WritePalette(const UUPalette& palette);
    void EmptyTables();

    UUVector<unsigned char> mEditingFlags; // only while the names are read
    UUVector<unsigned char> mPictureFlags;
    UUVector<UUDeltaBase<>> mDimensions;
    UUVector<int32_t> mUnpackSizes;
    UUVector<unsigned char> mColorMapBytes;
    UUVector<UUPalette> mColorMaps;
};
