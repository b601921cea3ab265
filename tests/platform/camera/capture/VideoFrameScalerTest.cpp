// The preview's scaling of camera frames into a display box: Motion JPEG at a reduced DCT
// scale and bilinear, YUYV in one pass, and damaged frames refused.
#include "VideoFrameScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "JpegCodec.h"
#include "SimulatedCamera.h"

namespace {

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
    VideoFrameScaler::ScaleBilinear(source, 8, 2, 1, {out.data(), 16, 4, 1});
    EXPECT_EQ(out[0], 0x000000u);
    EXPECT_TRUE(Near(out[1], 0x404040, 2)) << std::hex << out[1];
    EXPECT_TRUE(Near(out[2], 0xBFBFBF, 2)) << std::hex << out[2];
    EXPECT_EQ(out[3], 0xFFFFFFu);
}

// The largest difference of any channel between two pictures; 256 when a top byte is set.
int LargestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if ((a[i] >> 24) != 0 || (b[i] >> 24) != 0)
            return 256;
        for (int shift : {0, 8, 16})
            largest =
                std::max(largest, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
    }
    return largest;
}

// The mean difference of the channels of two pictures.
double MeanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF));
    return sum / double(3 * a.size());
}

// Bilinear in floating point: the same sample positions (pixel centres, clamped at the
// edges), without the fixed point's 1/256 weights and truncations, which stay within 3.
std::vector<uint32_t> ExactBilinear(const std::vector<uint32_t>& source, int sourceWidth,
                                    int sourceHeight, int width, int height) {
    auto position = [](int i, int from, int to, int* index, double* weight) {
        double at = std::max(0.0, (i + 0.5) * from / to - 0.5);
        *index = std::min(int(at), from - 1);
        *weight = *index >= from - 1 ? 0 : at - *index;
    };
    std::vector<uint32_t> out(size_t(width) * size_t(height));
    for (int v = 0; v < height; ++v) {
        int y = 0;
        double fy = 0;
        position(v, sourceHeight, height, &y, &fy);
        int y1 = std::min(y + 1, sourceHeight - 1);
        for (int h = 0; h < width; ++h) {
            int x = 0;
            double fx = 0;
            position(h, sourceWidth, width, &x, &fx);
            int x1 = std::min(x + 1, sourceWidth - 1);
            uint32_t pixel = 0;
            for (int shift : {0, 8, 16}) {
                auto at = [&](int row, int column) {
                    return double(
                        source[size_t(row) * size_t(sourceWidth) + size_t(column)] >> shift & 0xFF);
                };
                double top = at(y, x) * (1 - fx) + at(y, x1) * fx;
                double bottom = at(y1, x) * (1 - fx) + at(y1, x1) * fx;
                pixel |= uint32_t(std::lround(top * (1 - fy) + bottom * fy)) << shift;
            }
            out[size_t(v) * size_t(width) + size_t(h)] = pixel;
        }
    }
    return out;
}

struct SizeCase {
    const char* name;
    int sourceWidth, sourceHeight, width, height;
};

// Noise, so that a pixel taken from a wrong column or row, or a channel from a wrong pixel,
// is far from the reference; widths that leave every vector loop a remainder.
TEST(VideoFrameScaler, BilinearMatchesTheExactFilter) {
    for (const SizeCase& row :
         {SizeCase{"PreviewBox", 640, 512, 600, 480}, SizeCase{"OddSizes", 37, 29, 23, 17},
          SizeCase{"Enlarged", 5, 4, 13, 9}, SizeCase{"OneColumn", 1, 6, 7, 3}}) {
        SCOPED_TRACE(row.name);
        std::vector<uint32_t> source(size_t(row.sourceWidth) * size_t(row.sourceHeight));
        uint32_t seed = 12345;
        for (uint32_t& pixel : source) {
            seed = seed * 1103515245u + 12345u;
            pixel = (seed >> 8) & 0xFFFFFF;
        }
        std::vector<uint32_t> out(size_t(row.width) * size_t(row.height), 0xAB000000);
        VideoFrameScaler::ScaleBilinear(source.data(), size_t(row.sourceWidth) * 4, row.sourceWidth,
                                        row.sourceHeight,
                                        {out.data(), size_t(row.width) * 4, row.width, row.height});
        EXPECT_LE(LargestDifference(out, ExactBilinear(source, row.sourceWidth, row.sourceHeight,
                                                       row.width, row.height)),
                  3);
    }
}

// Motion JPEG scaled as it decodes gives the picture of the whole reduced decode scaled
// afterwards: every row, in order, at the reduced size.
TEST(VideoFrameScaler, MotionJpegRowByRowMatchesTheWholeDecodeScaled) {
    for (const SizeCase& row :
         {SizeCase{"PreviewBox", 1280, 1024, 600, 480},
          SizeCase{"FourThirdsInFiveFourths", 1600, 1200, 600, 480},
          SizeCase{"RowsSkipped", 1280, 1024, 100, 70}, SizeCase{"OddBox", 640, 480, 301, 203}}) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> jpeg;
        SimulatedCamera::DrawFrame(uint32_t(row.sourceWidth), uint32_t(row.sourceHeight), 3, jpeg);
        int32_t reducedWidth = 0, reducedHeight = 0;
        ReducedJpegSize(row.sourceWidth, row.sourceHeight, row.width, row.height, &reducedWidth,
                        &reducedHeight);
        std::vector<uint32_t> decoded(size_t(reducedWidth) * size_t(reducedHeight));
        ASSERT_TRUE(DecodeJpegInto(jpeg.data(), jpeg.size(), reducedWidth, reducedHeight,
                                   reinterpret_cast<unsigned char*>(decoded.data()),
                                   size_t(reducedWidth) * 4));
        std::vector<uint32_t> expected(size_t(row.width) * size_t(row.height));
        VideoFrameScaler::ScaleBilinear(
            decoded.data(), size_t(reducedWidth) * 4, reducedWidth, reducedHeight,
            {expected.data(), size_t(row.width) * 4, row.width, row.height});
        // The still's exact decode is the same decode; the preview's fast one (its integer DCT,
        // its chroma repeated rather than interpolated) is close to it but for colour edges.
        for (bool fast : {false, true}) {
            VideoFrameScaler scaler(fast);
            std::vector<uint32_t> out(expected.size(), 0xAB000000);
            ASSERT_TRUE(scaler.Scale(jpeg.data(), jpeg.size(), V4L2_PIX_FMT_MJPEG,
                                     uint32_t(row.sourceWidth), uint32_t(row.sourceHeight),
                                     {out.data(), size_t(row.width) * 4, row.width, row.height}));
            if (fast)
                EXPECT_LE(MeanDifference(out, expected), 1.5) << MeanDifference(out, expected);
            else
                EXPECT_EQ(LargestDifference(out, expected), 0);
        }
    }
}

struct JpegCase {
    const char* name;
    uint32_t width, height;
    int32_t boxWidth, boxHeight;
};

// The simulated camera's first bar (columns 0 to width / 8) is white, the last black.
TEST(VideoFrameScaler, MotionJpegFillsTheBox) {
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
        size_t bottom = size_t(row.boxHeight - 2) * size_t(row.boxWidth);
        EXPECT_TRUE(Near(out[bottom + size_t(row.boxWidth / 16)], 0xFFFFFF, 24));
        EXPECT_TRUE(Near(out[bottom + size_t(row.boxWidth) - 4], 0x000000, 24));
    }
}

TEST(VideoFrameScaler, YUYVConvertsWhileScaling) {
    // Mid grey (Y 126, no colour): 4 × 2 into 8 × 4.
    std::vector<uint8_t> yuyv(4 * 2 * 2);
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
    int32_t boxWidth = 160, boxHeight = 120; // half the frame: decoded straight into the box
};

TEST(VideoFrameScaler, RefusesDamagedFrames) {
    std::vector<uint8_t> jpeg;
    SimulatedCamera::DrawFrame(320, 240, 0, jpeg);
    std::vector<uint8_t> truncated(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 3));
    for (const RefusedCase& row :
         {RefusedCase{"Garbage", std::vector<uint8_t>(4096, 0x55), V4L2_PIX_FMT_MJPEG},
          RefusedCase{"TruncatedJpeg", truncated, V4L2_PIX_FMT_MJPEG},
          RefusedCase{"TruncatedJpegScaled", truncated, V4L2_PIX_FMT_MJPEG, 150, 100},
          RefusedCase{"GarbageScaled", std::vector<uint8_t>(4096, 0x55), V4L2_PIX_FMT_MJPEG, 150,
                      100},
          RefusedCase{"ShortYUYV", std::vector<uint8_t>(100), V4L2_PIX_FMT_YUYV},
          RefusedCase{"OtherFormat", jpeg, V4L2_PIX_FMT_RGB24}}) {
        SCOPED_TRACE(row.name);
        std::vector<uint32_t> out(size_t(row.boxWidth) * size_t(row.boxHeight));
        VideoFrameScaler scaler;
        VideoFrameTarget target{out.data(), size_t(row.boxWidth) * 4, row.boxWidth, row.boxHeight};
        EXPECT_FALSE(
            scaler.Scale(row.bytes.data(), row.bytes.size(), row.fourcc, 320, 240, target));
        // The same scaler shows the next whole frame.
        EXPECT_TRUE(scaler.Scale(jpeg.data(), jpeg.size(), V4L2_PIX_FMT_MJPEG, 320, 240, target));
    }
}

} // namespace
