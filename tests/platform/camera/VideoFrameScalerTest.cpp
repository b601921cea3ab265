// The preview's scaling of camera frames into a display box: Motion JPEG at a reduced DCT
// scale and bilinear, YUYV in one pass, and damaged frames refused.
#include "VideoFrameScaler.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "SimulatedCamera.h"

namespace {

// The top byte must be zero as well as the three colours close, so a pixel left at a test's
// 0xAB000000 filler fails whatever its colour.
bool Near(uint32_t pixel, uint32_t rgb, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance)
            return false;
    return (pixel >> 24) == 0;
}

TEST(VideoFrameScaler, BilinearMixesNeighbours) {
    // Black and white columns, scaled to twice the width: the halfway pixels are grey.
    const uint32_t source[2] = {0x000000, 0xFFFFFF};
    std::vector<uint32_t> out(4);
    // Pixel centres map back as (i + 0.5) × 2 / 4 - 0.5: pixel 1 falls at 0.25, a quarter of 255
    // or about 0x40, and pixel 2 at 0.75, about 0xBF. The outer two fall outside the source
    // centres and take the edge colours unmixed. The 8 and 16 are row strides in bytes.
    VideoFrameScaler::ScaleBilinear(source, 8, 2, 1, {out.data(), 16, 4, 1});
    EXPECT_EQ(out[0], 0x000000u);
    EXPECT_TRUE(Near(out[1], 0x404040, 2)) << std::hex << out[1];
    EXPECT_TRUE(Near(out[2], 0xBFBFBF, 2)) << std::hex << out[2];
    EXPECT_EQ(out[3], 0xFFFFFFu);
}

struct JpegCase {
    const char* name;
    uint32_t width, height;
    int32_t boxWidth, boxHeight;
};

// The simulated camera's first bar (columns 0 to width / 8) is white, the last black.
TEST(VideoFrameScaler, MotionJpegFillsTheBox) {
    // The scales are two fifths, exactly one half, and an enlargement by unequal factors: 320 ×
    // 240 into 500 × 300 fills the box rather than keeping its shape.
    for (const JpegCase& row :
         {JpegCase{"Reduced", 1600, 1200, 640, 480}, JpegCase{"ExactScale", 1280, 1024, 640, 512},
          JpegCase{"Enlarged", 320, 240, 500, 300}}) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> jpeg;
        SimulatedCamera::DrawFrame(row.width, row.height, 0, jpeg);
        std::vector<uint32_t> out(size_t(row.boxWidth) * size_t(row.boxHeight), 0xAB000000);
        VideoFrameScaler scaler;
        ASSERT_TRUE(
            scaler.Scale(jpeg.data(), jpeg.size(), V4L2_PIX_FMT_MJPEG, row.width, row.height,
                         {out.data(), size_t(row.boxWidth) * 4, row.boxWidth, row.boxHeight}));
        // The second row from the bottom is reached only if scaling ran nearly to the end. In a
        // box 640 wide the samples are column 40, the middle of the white bar's 80 columns, and
        // column 636, inside the black one.
        size_t bottom = size_t(row.boxHeight - 2) * size_t(row.boxWidth);
        EXPECT_TRUE(Near(out[bottom + size_t(row.boxWidth / 16)], 0xFFFFFF, 24));
        EXPECT_TRUE(Near(out[bottom + size_t(row.boxWidth) - 4], 0x000000, 24));
    }
}

TEST(VideoFrameScaler, YUYVConvertsWhileScaling) {
    // Mid grey (Y 126, no colour): 4 × 2 into 8 × 4.
    std::vector<uint8_t> yuyv(4 * 2 * 2);
    // Luma sits at the even bytes and chroma at the odd ones. Video range expands 126 to (126 -
    // 16) × 255 / 219, about 128, which is 0x80.
    for (size_t i = 0; i < yuyv.size(); i += 2)
        yuyv[i] = 126, yuyv[i + 1] = 128;
    std::vector<uint32_t> out(8 * 4);
    VideoFrameScaler scaler;
    ASSERT_TRUE(
        scaler.Scale(yuyv.data(), yuyv.size(), V4L2_PIX_FMT_YUYV, 4, 2, {out.data(), 32, 8, 4}));
    for (uint32_t pixel : out)
        EXPECT_TRUE(Near(pixel, 0x808080, 2)) << std::hex << pixel;
}

struct RefusedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t fourcc;
};

TEST(VideoFrameScaler, RefusesDamagedFrames) {
    std::vector<uint8_t> jpeg;
    SimulatedCamera::DrawFrame(320, 240, 0, jpeg);
    std::vector<uint8_t> truncated(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 3));
    // The short YUYV frame has 100 bytes where 320 × 240 needs 153600. The last row passes an
    // undamaged JPEG, so only its format code can cause the refusal.
    for (const RefusedCase& row :
         {RefusedCase{"Garbage", std::vector<uint8_t>(4096, 0x55), V4L2_PIX_FMT_MJPEG},
          RefusedCase{"TruncatedJpeg", truncated, V4L2_PIX_FMT_MJPEG},
          RefusedCase{"ShortYUYV", std::vector<uint8_t>(100), V4L2_PIX_FMT_YUYV},
          RefusedCase{"OtherFormat", jpeg, V4L2_PIX_FMT_RGB24}}) {
        SCOPED_TRACE(row.name);
        std::vector<uint32_t> out(160 * 120);
        VideoFrameScaler scaler;
        EXPECT_FALSE(scaler.Scale(row.bytes.data(), row.bytes.size(), row.fourcc, 320, 240,
                                  {out.data(), 160 * 4, 160, 120}));
    }
}

} // namespace
