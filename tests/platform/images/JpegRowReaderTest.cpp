// Tests of the row reader: one reader decodes TurboJPEG's pixels stream after stream, through
// damaged, truncated and abandoned decodes, and warnings stop it or fail only its end.
#include "JpegRowReader.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include "JpegCodec.h"
#include "PictTesting.h"

namespace {

uint32_t Noisy(int h, int v) {
    uint32_t x = uint32_t(h * 7919 + v * 104729) * 2654435761u;
    return x >> 8 & 0x7F7F7F;
}

Bytes Encode(int width, int height) {
    EncodedImage encoded;
    EXPECT_TRUE(EncodeJpeg(MakePixels(width, height, Noisy), &encoded));
    return ToBytes(encoded);
}

// TurboJPEG's pixels of the whole stream, 32-bit BGRX.
Bytes TurboPixels(const Bytes& jpeg, int width, int height) {
    Bytes pixels(size_t(width) * height * 4);
    tjhandle handle = tjInitDecompress();
    EXPECT_EQ(0, tjDecompress2(handle, jpeg.data(), jpeg.size(), pixels.data(), width, width * 4,
                               height, TJPF_BGRX, 0));
    tjDestroy(handle);
    return pixels;
}

// Reads every row, a band at a time; false at the first step that fails.
bool ReadAll(JpegRowReader* reader, const Bytes& jpeg, bool stopOnWarning, Bytes* pixels) {
    if (!reader->Open(jpeg.data(), jpeg.size(), stopOnWarning) || !reader->Start({}))
        return false;
    for (int32_t i = 0; i < reader->BandRows(); ++i)
        EXPECT_EQ(4u, reinterpret_cast<uintptr_t>(reader->Row(i)) & 15) << i;
    size_t rowBytes = size_t(reader->Width()) * 4;
    pixels->assign(rowBytes * size_t(reader->Height()), 0);
    for (int32_t first = 0; first < reader->Height(); first += reader->BandRows()) {
        int32_t count = std::min(reader->BandRows(), reader->Height() - first);
        if (!reader->ReadRows(0, count))
            return false;
        for (int32_t i = 0; i < count; ++i)
            std::memcpy(pixels->data() + size_t(first + i) * rowBytes, reader->Row(i), rowBytes);
    }
    return reader->Finish();
}

} // namespace

TEST(JpegRowReader, ServesStreamAfterStreamWhateverTheLastOneMet) {
    // Tall enough for several bands, so that a cut stream fails partway.
    const int width = 200, height = 600;
    Bytes whole = Encode(width, height);
    Bytes expected = TurboPixels(whole, width, height);
    Bytes truncated(whole.begin(), whole.begin() + ptrdiff_t(whole.size() / 2));
    Bytes notJpeg(whole.size(), 0x42);
    JpegRowReader reader;
    Bytes pixels;
    ASSERT_TRUE(ReadAll(&reader, whole, true, &pixels));
    EXPECT_TRUE(pixels == expected);
    EXPECT_FALSE(ReadAll(&reader, notJpeg, true, &pixels));
    ASSERT_TRUE(ReadAll(&reader, whole, true, &pixels));
    EXPECT_TRUE(pixels == expected);
    EXPECT_FALSE(ReadAll(&reader, truncated, true, &pixels));
    ASSERT_TRUE(ReadAll(&reader, whole, true, &pixels));
    EXPECT_TRUE(pixels == expected);
    // Abandoned after its first rows, and opened again without an end.
    ASSERT_TRUE(reader.Open(whole.data(), whole.size(), true));
    ASSERT_TRUE(reader.Start({}));
    ASSERT_TRUE(reader.ReadRows(0, 1));
    reader.Abort();
    ASSERT_TRUE(reader.Open(whole.data(), whole.size(), true));
    ASSERT_TRUE(ReadAll(&reader, whole, true, &pixels));
    EXPECT_TRUE(pixels == expected);
}

TEST(JpegRowReader, AWarningStopsTheDecodeOrFailsOnlyItsEnd) {
    const int width = 64, height = 64;
    Bytes whole = Encode(width, height);
    Bytes truncated(whole.begin(), whole.begin() + ptrdiff_t(whole.size() / 2));
    JpegRowReader reader;
    ASSERT_TRUE(reader.Open(truncated.data(), truncated.size(), true));
    ASSERT_TRUE(reader.Start({}));
    EXPECT_FALSE(reader.ReadRows(0, height));
    EXPECT_FALSE(reader.Finish());

    ASSERT_TRUE(reader.Open(truncated.data(), truncated.size(), false));
    ASSERT_TRUE(reader.Start({}));
    EXPECT_TRUE(reader.ReadRows(0, height));
    EXPECT_FALSE(reader.Finish());
}
