// The picture half of the collection builder without its source format: one decoded PNG
// becomes one picture's table entry and item data (palette, plain rows or run-encoded
// data, in the machine's byte order), ready to be converted and packed as it is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MMPictureResourceFile.h"
#include "PicturesPNG.h"

namespace CollectionBuild {

struct PictureRequest {
    MMPictureResourceInfo::PixelDepth depth = MMPictureResourceInfo::cDepth32;
    bool encoded = false;
    bool packed = false;
    MMPictureResourceInfo::ColorMapMode colorMapMode = MMPictureResourceInfo::cNoColorMap;
    int16_t sharedMap = 0; // with cSharedColorMap
    int32_t opacity = -1;  // 0 to 2, or -1 to take it from the pixels
};

struct PictureItem {
    int16_t height = 0;
    int16_t width = 0;
    PictureRequest request;
    int32_t opacity = 0;
    bool usesFirst10Colors = false;
    bool usesLast10Colors = false;
    bool usesColor255 = false;
    std::vector<uint8_t> data; // machine order, unpacked
};

// False, with the reason, when the picture cannot be stored as asked: 8-bit pixels or an
// own palette from a PNG without a palette, rows too wide or data too large to run-encode.
// sharedPalette is the map that 8-bit pixels of a shared-map picture are judged by (null
// for none).
bool MakePictureItem(const PNGPicture& png, const PictureRequest& request,
                     const UUPalette* sharedPalette, PictureItem* item, std::string* error);

// Enters the item's table fields as picture i of the file.
bool EnterPictureTable(MMPictureResourceFile& file, int16_t i, const PictureItem& item);

// The bytes to store for picture i, already entered in the file's table: the data in the
// byte order asked for, packed with LZO1X when asked (the unpacked size is entered then).
bool MakeStoredBytes(MMPictureResourceFile& file, int16_t i, const PictureItem& item,
                     bool otherOrder, std::vector<uint8_t>* stored, std::string* error);

// A palette from an indexed PNG.
bool PaletteOfPNG(const PNGPicture& png, UUPalette* palette, std::string* error);

} // namespace CollectionBuild
