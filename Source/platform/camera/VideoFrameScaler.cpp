// Scaling of captured frames into the preview's display box.
#include "VideoFrameScaler.h"

#include <algorithm>

#include <linux/videodev2.h>

#include "JpegCodec.h"

namespace {

// Converts a captured MJPEG, JPEG or YUYV frame to XRGB pixels and fits it bilinearly to the
// target box. Scale checks the target and picks the path by pixel format. JPEG frames are decoded
// at a reduced size near the box, straight into it when the sizes agree, and otherwise through a
// buffer kept between frames; YUYV is converted pixel by pixel while scaling. Both paths share
// precomputed sample tables and fixed-point mixing with 8 fraction bits.
constexpr int cFractionBits = 8;
constexpr uint32_t cOne = 1u << cFractionBits;

// For each target position: the first source index and the weight of the next, in 1/256.
struct Sample {
    int32_t index;
    uint32_t weight;
};

// Positions are 16.16 fixed point. The target length must not be 0, as it divides; Scale refuses
// such targets beforehand.
std::vector<Sample> Samples(int32_t sourceLength, int32_t targetLength) {
    std::vector<Sample> samples(size_t(std::max(targetLength, 0)));
    int64_t step = (int64_t(sourceLength) << 16) / targetLength;
    // Aligns pixel centres rather than edges. Going from 4 to 2 the step is 2.0 and the first
    // position 1.0 - 0.5 = 0.5, so the samples are index 0 and index 2, each with weight 128, an
    // even mix with the next pixel.
    int64_t position = step / 2 - (1 << 15);
    for (Sample& sample : samples) {
        // When enlarging, the first position is negative; it is held at the first source pixel.
        int64_t clamped = std::max<int64_t>(position, 0);
        int32_t index = int32_t(clamped >> 16);
        uint32_t weight = uint32_t((clamped >> (16 - cFractionBits)) & (cOne - 1));
        // The last pixel has no successor, so it is used unmixed.
        if (index >= sourceLength - 1)
            index = sourceLength - 1, weight = 0;
        sample = {index, weight};
        position += step;
    }
    return samples;
}

// Mixes two XRGB pixels by weight/256 of the second, all channels at once.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
    // Red and blue lie 16 bits apart, so each has room for its 8-bit product and both fit one
    // multiplication. The weights sum to 256, so no channel overflows; the masks below drop
    // fraction bits that slid into a neighbour, and the top byte ends as 0.
    uint32_t rb = ((a & 0xFF00FF) * (cOne - weight) + (b & 0xFF00FF) * weight) >> cFractionBits;
    uint32_t g = ((a & 0x00FF00) * (cOne - weight) + (b & 0x00FF00) * weight) >> cFractionBits;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// Steps in bytes, because a row may be padded beyond its pixels.
const uint32_t* RowOf(const uint32_t* pixels, size_t rowBytes, int32_t v) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                             size_t(v) * rowBytes);
}

uint32_t* RowOf(uint32_t* pixels, size_t rowBytes, int32_t v) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(v) * rowBytes);
}

inline uint8_t Clamp(int value) {
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

inline uint32_t ToRGB(int y, int u, int v) {
    // Integer conversion from limited-range video, scaled by 256, with 128 added for rounding.
    // With neutral chroma, y 16 gives 0 and y 235 gives (219 * 298 + 128) >> 8 = 255.
    int c = (y - 16) * 298, d = u - 128, e = v - 128;
    return uint32_t(Clamp((c + 409 * e + 128) >> 8)) << 16 |
           uint32_t(Clamp((c - 100 * d - 208 * e + 128) >> 8)) << 8 |
           uint32_t(Clamp((c + 516 * d + 128) >> 8));
}

// The pixel at column x of a YUYV row.
inline uint32_t YUYVPixel(const uint8_t* row, int32_t x) {
    // Two pixels share four bytes: Y0 U Y1 V. Column 3 lies in the second group and takes its luma
    // from byte 6 and its chroma from bytes 5 and 7.
    const uint8_t* pair = row + size_t(x / 2) * 4;
    return ToRGB(pair[(x & 1) * 2], pair[1], pair[3]);
}

// The decoder leaves 255 in the skipped byte; the window's pixels keep it 0.
void ClearTopBytes(const VideoFrameTarget& target) {
    for (int32_t v = 0; v < target.height; ++v) {
        uint32_t* row = RowOf(target.pixels, target.rowBytes, v);
        for (int32_t h = 0; h < target.width; ++h)
            row[h] &= 0x00FFFFFF;
    }
}

bool Usable(const VideoFrameTarget& target) {
    return target.pixels != nullptr && target.width > 0 && target.height > 0 &&
           target.rowBytes >= size_t(target.width) * 4;
}

} // namespace

void VideoFrameScaler::ScaleBilinear(const uint32_t* source, size_t sourceRowBytes,
                                     int32_t sourceWidth, int32_t sourceHeight,
                                     const VideoFrameTarget& target) {
    // The column samples are the same for every row, so they are worked out once.
    std::vector<Sample> columns = Samples(sourceWidth, target.width);
    std::vector<Sample> rows = Samples(sourceHeight, target.height);
    for (int32_t v = 0; v < target.height; ++v) {
        const Sample& row = rows[size_t(v)];
        const uint32_t* upper = RowOf(source, sourceRowBytes, row.index);
        // Keeps the second row inside the image; on the last row both pointers are equal and the
        // weight is 0.
        const uint32_t* lower =
            RowOf(source, sourceRowBytes, std::min(row.index + 1, sourceHeight - 1));
        uint32_t* out = RowOf(target.pixels, target.rowBytes, v);
        for (int32_t h = 0; h < target.width; ++h) {
            const Sample& column = columns[size_t(h)];
            int32_t next = std::min(column.index + 1, sourceWidth - 1);
            uint32_t top = Mix(upper[column.index], upper[next], column.weight);
            uint32_t bottom = Mix(lower[column.index], lower[next], column.weight);
            out[h] = Mix(top, bottom, row.weight);
        }
    }
}

bool VideoFrameScaler::ScaleJpeg(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                                 const VideoFrameTarget& target) {
    int32_t streamWidth = 0, streamHeight = 0;
    // The product is formed in 64 bits so that large dimensions cannot wrap.
    if (!ReadJpegSize(bytes, size, uint64_t(width) * height, &streamWidth, &streamHeight))
        return false;
    int32_t reducedWidth = 0, reducedHeight = 0;
    ReducedJpegSize(streamWidth, streamHeight, target.width, target.height, &reducedWidth,
                    &reducedHeight);
    if (reducedWidth == target.width && reducedHeight == target.height) {
        if (!DecodeJpegInto(bytes, size, reducedWidth, reducedHeight,
                            reinterpret_cast<unsigned char*>(target.pixels), target.rowBytes))
            return false;
        // Needed on this path only, since the scaled one clears the top byte in Mix.
        ClearTopBytes(target);
        return true;
    }
    // Reusing the member's storage avoids an allocation for each frame once it has grown large
    // enough.
    mDecoded.resize(size_t(reducedWidth) * size_t(reducedHeight));
    if (!DecodeJpegInto(bytes, size, reducedWidth, reducedHeight,
                        reinterpret_cast<unsigned char*>(mDecoded.data()),
                        size_t(reducedWidth) * 4))
        return false;
    ScaleBilinear(mDecoded.data(), size_t(reducedWidth) * 4, reducedWidth, reducedHeight, target);
    return true;
}

bool VideoFrameScaler::ScaleYUYV(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                                 const VideoFrameTarget& target) {
    // Pixels come in pairs, so the width must be even, and a short buffer is refused before any
    // read: 640 by 480 needs 614400 bytes.
    if (width < 2 || width % 2 != 0 || height == 0 || size < size_t(width) * height * 2)
        return false;
    std::vector<Sample> columns = Samples(int32_t(width), target.width);
    std::vector<Sample> rows = Samples(int32_t(height), target.height);
    size_t sourceRowBytes = size_t(width) * 2;
    for (int32_t v = 0; v < target.height; ++v) {
        const Sample& row = rows[size_t(v)];
        const uint8_t* upper = bytes + size_t(row.index) * sourceRowBytes;
        const uint8_t* lower =
            bytes + size_t(std::min<int32_t>(row.index + 1, int32_t(height) - 1)) * sourceRowBytes;
        uint32_t* out = RowOf(target.pixels, target.rowBytes, v);
        for (int32_t h = 0; h < target.width; ++h) {
            const Sample& column = columns[size_t(h)];
            int32_t next = std::min<int32_t>(column.index + 1, int32_t(width) - 1);
            // Pixels are converted before mixing, so neighbours from different pairs each keep
            // their own chroma.
            uint32_t top =
                Mix(YUYVPixel(upper, column.index), YUYVPixel(upper, next), column.weight);
            uint32_t bottom =
                Mix(YUYVPixel(lower, column.index), YUYVPixel(lower, next), column.weight);
            out[h] = Mix(top, bottom, row.weight);
        }
    }
    return true;
}

// Returns false for an unusable target, null data or another pixel format, leaving the target
// untouched. A failed JPEG decode also gives false.
bool VideoFrameScaler::Scale(const uint8_t* bytes, size_t size, uint32_t fourcc, uint32_t width,
                             uint32_t height, const VideoFrameTarget& target) {
    if (!Usable(target) || bytes == nullptr)
        return false;
    if (fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG)
        return ScaleJpeg(bytes, size, width, height, target);
    if (fourcc == V4L2_PIX_FMT_YUYV)
        return ScaleYUYV(bytes, size, width, height, target);
    return false;
}
