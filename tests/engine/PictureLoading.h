// A fixture that builds picture collection files from pictures made in code and loads them
// as registered picture collections, all of which it shuts down when the test ends; and
// small pictures whose every pixel the tests know.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "MMPictureCollection.h"
#include "PictureTesting.h"
#include "ScopedResourceFileErrorHandler.h"

// Picture collection files built in memory and loaded from there; the bytes stay with it.
class PictureFiles {
public:
    // Builds the file under the collection id and loads it.
    MMPictureLoader* Load(std::vector<TestPicture> pictures, bool bigEndian, uint16_t id = 1,
                          std::vector<std::vector<uint8_t>> maps = {}) {
        for (TestPicture& picture : pictures)
            FinishTestPicture(&picture);
        CollectionBytes bytes = BuildPictureFile(pictures, maps, bigEndian);
        bytes.Patch(24, id, 2);
        bytes.SealCheckSum();
        mFiles.push_back(bytes.Bytes());
        return MMPictureLoader::CreateFromMemory(mFiles.back().data(),
                                                 int32_t(mFiles.back().size()));
    }
    std::vector<uint8_t>& Last() { return mFiles.back(); }
    const ScopedResourceFileErrorHandler& Handler() const { return mHandler; }

private:
    ScopedResourceFileErrorHandler mHandler;
    std::vector<std::vector<uint8_t>> mFiles;
};

class PictureLoadingTest : public testing::Test {
protected:
    void TearDown() override { MMPictureCollection::ShutDownCollections(); }

    MMPictureLoader* Load(std::vector<TestPicture> pictures, bool bigEndian, uint16_t id = 1,
                          std::vector<std::vector<uint8_t>> maps = {}) {
        return mPictureFiles.Load(std::move(pictures), bigEndian, id, std::move(maps));
    }

    PictureFiles mPictureFiles;
};

// A palette whose entry i is 0x00iiiiii, with entry 0 invisible (as the blitters read it)
// and entry 9 half transparent.
inline std::vector<uint8_t> GreyPaletteBytes() {
    std::vector<uint8_t> bytes(1024);
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t entry = i == 0 ? 0xFF000000u : i * 0x010101u | (i == 9 ? 0x80000000u : 0);
        std::memcpy(bytes.data() + 4 * i, &entry, 4);
    }
    return bytes;
}

// An 8-bit picture of the indices given row by row (0 invisible), with its own grey
// palette and opacity 1.
inline TestPicture IndexedPicture(std::vector<std::vector<uint8_t>> const& rows, bool encoded,
                                  bool packed) {
    TestPicture picture;
    picture.name = "indexed";
    picture.height = int32_t(rows.size());
    picture.width = int32_t(rows[0].size());
    picture.bytesPerPixel = 1;
    picture.opacity = 1;
    picture.encoded = encoded;
    picture.packed = packed;
    picture.colorMapByte = 1;
    picture.palette = GreyPaletteBytes();
    picture.bitmapRows.assign(size_t(picture.RowBytes() * picture.height), 0);
    for (size_t v = 0; v < rows.size(); ++v)
        std::memcpy(picture.bitmapRows.data() + v * size_t(picture.RowBytes()), rows[v].data(),
                    rows[v].size());
    return picture;
}

// A 32-bit picture of the XRGB words given row by row, with the opacity given.
inline TestPicture DirectPicture(std::vector<std::vector<uint32_t>> const& rows, int32_t opacity,
                                 bool encoded, bool packed) {
    TestPicture picture;
    picture.name = "direct";
    picture.height = int32_t(rows.size());
    picture.width = int32_t(rows[0].size());
    picture.bytesPerPixel = 4;
    picture.opacity = opacity;
    picture.encoded = encoded;
    picture.packed = packed;
    picture.bitmapRows.assign(size_t(picture.RowBytes() * picture.height), 0);
    for (size_t v = 0; v < rows.size(); ++v)
        std::memcpy(picture.bitmapRows.data() + v * size_t(picture.RowBytes()), rows[v].data(),
                    4 * rows[v].size());
    return picture;
}
