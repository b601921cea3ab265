// Scaling of captured frames into the preview's display box.
#include "VideoFrameScaler.h"

#include <algorithm>

#include <climits>
#include <cstring>
#include <utility>

#include <linux/videodev2.h>
#include <turbojpeg.h>

#include "JpegCodec.h"
#include "JpegRowReader.h"

namespace {

constexpr int cFractionBits = 8;
constexpr uint32_t cOne = 1u << cFractionBits;

// For each target position: the first source index and the weight of the next, in 1/256.
struct Sample {
    int32_t index;
    uint32_t weight;
};

std::vector<Sample> Samples(int32_t sourceLength, int32_t targetLength) {
    std::vector<Sample> samples(size_t(std::max(targetLength, 0)));
    int64_t step = (int64_t(sourceLength) << 16) / targetLength;
    int64_t position = step / 2 - (1 << 15);
    for (Sample& sample : samples) {
        int64_t clamped = std::max<int64_t>(position, 0);
        int32_t index = int32_t(clamped >> 16);
        uint32_t weight = uint32_t((clamped >> (16 - cFractionBits)) & (cOne - 1));
        if (index >= sourceLength - 1)
            index = sourceLength - 1, weight = 0;
        sample = {index, weight};
        position += step;
    }
    return samples;
}

// Mixes two XRGB pixels by weight/256 of the second, all channels at once.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t rb = ((a & 0xFF00FF) * (cOne - weight) + (b & 0xFF00FF) * weight) >> cFractionBits;
    uint32_t g = ((a & 0x00FF00) * (cOne - weight) + (b & 0x00FF00) * weight) >> cFractionBits;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// Two rows mixed byte by byte, weight/256 of the lower one.
void MixRowsPortable(const uint8_t* upper, const uint8_t* lower, uint32_t weight, uint8_t* out,
                     size_t from, size_t bytes) {
    const uint32_t lowerWeight = weight, upperWeight = cOne - weight;
    for (size_t i = from; i < bytes; ++i)
        out[i] = uint8_t((upper[i] * upperWeight + lower[i] * lowerWeight) >> cFractionBits);
}

// One row of the mixed source's columns, one pixel at a time.
void MixColumnsPortable(const uint32_t* mixed, const Sample* columns, int32_t from, int32_t width,
                        uint32_t* out) {
    for (int32_t h = from; h < width; ++h) {
        const Sample& column = columns[h];
        out[h] = Mix(mixed[column.index], mixed[column.index + 1], column.weight);
    }
}

#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
// The same sums on the 128-bit integer unit that every x86-64 processor has, reached through
// GCC's vector types: bytes widened to 16 bits, weighted, added and narrowed again, each
// product truncated as the portable code truncates it, so that both write the same bytes.
using Bytes = char __attribute__((vector_size(16)));
using Halves = short __attribute__((vector_size(16)));
using UHalves = unsigned short __attribute__((vector_size(16)));
using Quads = long long __attribute__((vector_size(16)));

inline Bytes LoadBytes(const uint8_t* at) {
    Bytes bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

inline UHalves Low(Bytes bytes) {
    return (UHalves)__builtin_ia32_punpcklbw128(bytes, Bytes{});
}

inline UHalves High(Bytes bytes) {
    return (UHalves)__builtin_ia32_punpckhbw128(bytes, Bytes{});
}

inline Bytes Narrow(UHalves low, UHalves high) {
    return __builtin_ia32_packuswb128((Halves)low, (Halves)high);
}

void MixRowsSSE2(const uint8_t* upper, const uint8_t* lower, uint32_t weight, uint8_t* out,
                 size_t bytes) {
    const unsigned short l = uint16_t(weight), u = uint16_t(cOne - weight);
    const UHalves upperWeight = {u, u, u, u, u, u, u, u}, lowerWeight = {l, l, l, l, l, l, l, l};
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Bytes a = LoadBytes(upper + i), b = LoadBytes(lower + i);
        UHalves low = (Low(a) * upperWeight + Low(b) * lowerWeight) >> cFractionBits;
        UHalves high = (High(a) * upperWeight + High(b) * lowerWeight) >> cFractionBits;
        Bytes mixed = Narrow(low, high);
        std::memcpy(out + i, &mixed, sizeof mixed);
    }
    MixRowsPortable(upper, lower, weight, out, i, bytes);
}

// The left and right neighbours of two columns, weighted: each pixel's four channels as the
// sum of its left and right products.
inline UHalves TwoColumns(const uint32_t* mixed, const UHalves* weights, int32_t index0,
                          int32_t index1, int32_t h) {
    long long pair0, pair1;
    std::memcpy(&pair0, mixed + index0, sizeof pair0);
    std::memcpy(&pair1, mixed + index1, sizeof pair1);
    Bytes pairs = (Bytes)Quads{pair0, pair1};
    UHalves first = Low(pairs) * weights[h], second = High(pairs) * weights[h + 1];
    UHalves left = (UHalves)__builtin_ia32_punpcklqdq128((Quads)first, (Quads)second);
    UHalves right = (UHalves)__builtin_ia32_punpckhqdq128((Quads)first, (Quads)second);
    return (left + right) >> cFractionBits;
}

// Four columns at a time; the top byte of each pixel cleared, as Mix leaves it.
void MixColumnsSSE2(const uint32_t* mixed, const Sample* columns, const UHalves* weights,
                    int32_t width, uint32_t* out) {
    const Bytes colours = (Bytes)(Quads{0x00FFFFFF00FFFFFFll, 0x00FFFFFF00FFFFFFll});
    int32_t h = 0;
    for (; h + 4 <= width; h += 4) {
        UHalves first = TwoColumns(mixed, weights, columns[h].index, columns[h + 1].index, h);
        UHalves second =
            TwoColumns(mixed, weights, columns[h + 2].index, columns[h + 3].index, h + 2);
        Bytes pixels = Narrow(first, second) & colours;
        std::memcpy(out + h, &pixels, sizeof pixels);
    }
    MixColumnsPortable(mixed, columns, h, width, out);
}

// The same sums on the 256-bit unit, for processors that have it. Its byte unpacking and
// packing work within each 128-bit lane: the rows stay in order, and the columns' pairs are
// loaded so that each lane's widened halves meet their own columns' weights.
#define VISTREL_AVX2 __attribute__((target("avx2")))
#define VISTREL_AVX2_INLINE inline __attribute__((always_inline, target("avx2")))
namespace Wide {
using Bytes = char __attribute__((vector_size(32)));
using Halves = short __attribute__((vector_size(32)));
using UHalves = unsigned short __attribute__((vector_size(32)));
using Words = int __attribute__((vector_size(32)));
using Quads = long long __attribute__((vector_size(32)));

VISTREL_AVX2_INLINE UHalves Low(Bytes bytes) {
    return (UHalves)__builtin_ia32_punpcklbw256(bytes, Bytes{});
}

VISTREL_AVX2_INLINE UHalves High(Bytes bytes) {
    return (UHalves)__builtin_ia32_punpckhbw256(bytes, Bytes{});
}

VISTREL_AVX2_INLINE Bytes Narrow(UHalves low, UHalves high) {
    return __builtin_ia32_packuswb256((Halves)low, (Halves)high);
}

VISTREL_AVX2 void MixRows(const uint8_t* upper, const uint8_t* lower, uint32_t weight, uint8_t* out,
                          size_t bytes) {
    const unsigned short l = uint16_t(weight), u = uint16_t(cOne - weight);
    const UHalves upperWeight = {u, u, u, u, u, u, u, u, u, u, u, u, u, u, u, u};
    const UHalves lowerWeight = {l, l, l, l, l, l, l, l, l, l, l, l, l, l, l, l};
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        Bytes a, b;
        std::memcpy(&a, upper + i, sizeof a);
        std::memcpy(&b, lower + i, sizeof b);
        UHalves low = (Low(a) * upperWeight + Low(b) * lowerWeight) >> cFractionBits;
        UHalves high = (High(a) * upperWeight + High(b) * lowerWeight) >> cFractionBits;
        Bytes mixed = Narrow(low, high);
        std::memcpy(out + i, &mixed, sizeof mixed);
    }
    MixRowsSSE2(upper + i, lower + i, weight, out + i, bytes - i);
}

VISTREL_AVX2_INLINE long long Pair(const uint32_t* mixed, const Sample* columns, int32_t h) {
    long long pair;
    std::memcpy(&pair, mixed + columns[h].index, sizeof pair);
    return pair;
}

// Columns h to h + 3: the first lane holds h and h + 2, the second h + 1 and h + 3.
VISTREL_AVX2_INLINE UHalves FourColumns(const uint32_t* mixed, const Sample* columns,
                                        const ::UHalves* weights, int32_t h) {
    Bytes pairs = (Bytes)Quads{Pair(mixed, columns, h), Pair(mixed, columns, h + 2),
                               Pair(mixed, columns, h + 1), Pair(mixed, columns, h + 3)};
    UHalves near, far;
    std::memcpy(&near, weights + h, sizeof near);
    std::memcpy(&far, weights + h + 2, sizeof far);
    UHalves first = Low(pairs) * near, second = High(pairs) * far;
    UHalves left = (UHalves)__builtin_ia32_punpcklqdq256((Quads)first, (Quads)second);
    UHalves right = (UHalves)__builtin_ia32_punpckhqdq256((Quads)first, (Quads)second);
    return (left + right) >> cFractionBits;
}

// Eight columns at a time: packing leaves them in the order h, h + 2, h + 4, h + 6 in the
// first lane and the odd ones in the second, which one permutation undoes.
VISTREL_AVX2 void MixColumns(const uint32_t* mixed, const Sample* columns, const ::UHalves* weights,
                             int32_t width, uint32_t* out) {
    const Words colours = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                           0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    const Words order = {0, 4, 1, 5, 2, 6, 3, 7};
    int32_t h = 0;
    for (; h + 8 <= width; h += 8) {
        Bytes packed = Narrow(FourColumns(mixed, columns, weights, h),
                              FourColumns(mixed, columns, weights, h + 4));
        Words pixels = __builtin_ia32_permvarsi256((Words)packed, order) & colours;
        std::memcpy(out + h, &pixels, sizeof pixels);
    }
    MixColumnsSSE2(mixed, columns + h, weights + h, width - h, out + h);
}
} // namespace Wide
#undef VISTREL_AVX2
#undef VISTREL_AVX2_INLINE

bool HasAVX2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

void MixRows(const uint8_t* upper, const uint8_t* lower, uint32_t weight, uint8_t* out,
             size_t bytes) {
    if (HasAVX2())
        Wide::MixRows(upper, lower, weight, out, bytes);
    else
        MixRowsSSE2(upper, lower, weight, out, bytes);
}

void MixColumns(const uint32_t* mixed, const Sample* columns, const UHalves* weights, int32_t width,
                uint32_t* out) {
    if (HasAVX2())
        Wide::MixColumns(mixed, columns, weights, width, out);
    else
        MixColumnsSSE2(mixed, columns, weights, width, out);
}

// Each column's weights as the vector loop multiplies its neighbours: the left one's four
// times, then the right one's.
std::vector<UHalves> ColumnWeights(const std::vector<Sample>& columns) {
    std::vector<UHalves> weights(columns.size());
    for (size_t h = 0; h < columns.size(); ++h) {
        unsigned short r = uint16_t(columns[h].weight), l = uint16_t(cOne - columns[h].weight);
        weights[h] = UHalves{l, l, l, l, r, r, r, r};
    }
    return weights;
}
#else
void MixRows(const uint8_t* upper, const uint8_t* lower, uint32_t weight, uint8_t* out,
             size_t bytes) {
    MixRowsPortable(upper, lower, weight, out, 0, bytes);
}
#endif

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
    int c = (y - 16) * 298, d = u - 128, e = v - 128;
    return uint32_t(Clamp((c + 409 * e + 128) >> 8)) << 16 |
           uint32_t(Clamp((c - 100 * d - 208 * e + 128) >> 8)) << 8 |
           uint32_t(Clamp((c + 516 * d + 128) >> 8));
}

// The pixel at column x of a YUYV row.
inline uint32_t YUYVPixel(const uint8_t* row, int32_t x) {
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

// The eighths of the stream's size that ReducedJpegSize's reduction is; 0 when none is.
int ScaleOf(int32_t width, int32_t height, int32_t reducedWidth, int32_t reducedHeight) {
    for (int scale = 1; scale <= 8; ++scale)
        if ((int64_t(width) * scale + 7) / 8 == reducedWidth &&
            (int64_t(height) * scale + 7) / 8 == reducedHeight)
            return scale;
    return 0;
}

// The columns of one output row from a mixed source row that has its last pixel repeated
// once past its end.
class ColumnMixer {
public:
    ColumnMixer() = default;
    explicit ColumnMixer(std::vector<Sample> columns) : mColumns(std::move(columns)) {
#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
        mWeights = ColumnWeights(mColumns);
#endif
    }
    void Row(const uint32_t* padded, uint32_t* out) const {
#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
        MixColumns(padded, mColumns.data(), mWeights.data(), int32_t(mColumns.size()), out);
#else
        MixColumnsPortable(padded, mColumns.data(), 0, int32_t(mColumns.size()), out);
#endif
    }

private:
    std::vector<Sample> mColumns;
#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
    std::vector<UHalves> mWeights;
#endif
};

// Mixes the output row's two source rows into mixed (width + 1 pixels, the last repeated),
// or, when the lower row has no weight, answers the upper row itself if it is padded.
const uint32_t* MixedRow(const uint32_t* upper, const uint32_t* lower, uint32_t weight,
                         int32_t width, bool padded, uint32_t* mixed) {
    if (weight == 0 && padded)
        return upper;
    MixRows(reinterpret_cast<const uint8_t*>(upper), reinterpret_cast<const uint8_t*>(lower),
            weight, reinterpret_cast<uint8_t*>(mixed), size_t(width) * 4);
    mixed[width] = mixed[width - 1];
    return mixed;
}

} // namespace

void VideoFrameScaler::ScaleBilinear(const uint32_t* source, size_t sourceRowBytes,
                                     int32_t sourceWidth, int32_t sourceHeight,
                                     const VideoFrameTarget& target) {
    ColumnMixer columns(Samples(sourceWidth, target.width));
    std::vector<Sample> rows = Samples(sourceHeight, target.height);
    // Each output row: the two source rows mixed once, then the columns of that mix.
    std::vector<uint32_t> mixed(size_t(sourceWidth) + 1);
    for (int32_t v = 0; v < target.height; ++v) {
        const Sample& row = rows[size_t(v)];
        const uint32_t* upper = RowOf(source, sourceRowBytes, row.index);
        const uint32_t* lower =
            RowOf(source, sourceRowBytes, std::min(row.index + 1, sourceHeight - 1));
        columns.Row(MixedRow(upper, lower, row.weight, sourceWidth, false, mixed.data()),
                    RowOf(target.pixels, target.rowBytes, v));
    }
}

// The scaling of a JpegRowReader's rows, two at a time, straight into the target as they
// come, so that no whole decoded frame is written and read again; the reader is reused from
// frame to frame, and a warning (damaged data) fails the frame, as it would stop TurboJPEG.
struct VideoFrameScaler::JpegRows {
    JpegRowReader reader;
    // The scaling of the current frame size into the current box.
    int32_t sourceWidth = 0, sourceHeight = 0, targetWidth = 0, targetHeight = 0;
    ColumnMixer columns;
    std::vector<Sample> rows;
    std::vector<uint32_t> mixed;

    void Prepare(int32_t width, int32_t height, const VideoFrameTarget& target) {
        if (width == sourceWidth && height == sourceHeight && target.width == targetWidth &&
            target.height == targetHeight)
            return;
        sourceWidth = width, sourceHeight = height;
        targetWidth = target.width, targetHeight = target.height;
        columns = ColumnMixer(Samples(width, target.width));
        rows = Samples(height, target.height);
        mixed.assign(size_t(width) + 1, 0);
    }

    // Rows r and r + 1 in the reader's scratch rows by r's parity, each padded by a pixel.
    uint32_t* Decoded(int32_t r) { return reinterpret_cast<uint32_t*>(reader.Row(r & 1)); }

    // Every output row whose lower source row is r, now that r is decoded.
    int32_t Emit(int32_t r, int32_t v, const VideoFrameTarget& target) {
        for (; v < target.height; ++v) {
            const Sample& row = rows[size_t(v)];
            int32_t lower = std::min(row.index + 1, sourceHeight - 1);
            if (lower > r)
                break;
            columns.Row(MixedRow(Decoded(row.index), Decoded(lower), row.weight, sourceWidth, true,
                                 mixed.data()),
                        RowOf(target.pixels, target.rowBytes, v));
        }
        return v;
    }

    // Decodes at scale/8 of the stream's size, which must give width × height.
    bool Scale(const uint8_t* bytes, size_t size, int scale, bool fast, int32_t width,
               int32_t height, const VideoFrameTarget& target) {
        Prepare(width, height, target);
        JpegRowSettings settings;
        settings.scaleNum = unsigned(scale);
        settings.scaleDenom = 8;
        settings.fast = fast;
        if (!reader.Open(bytes, size, true) || !reader.Start(settings))
            return false;
        if (reader.Width() != width || reader.Height() != height) {
            reader.Abort();
            return false;
        }
        int32_t v = 0;
        for (int32_t r = 0; r < height; ++r) {
            if (!reader.ReadRows(r & 1, 1))
                return false;
            uint32_t* row = Decoded(r);
            row[width] = row[width - 1];
            v = Emit(r, v, target);
        }
        return reader.Finish();
    }
};

VideoFrameScaler::VideoFrameScaler(bool fast) : mFast(fast) {}

VideoFrameScaler::~VideoFrameScaler() {
    if (mDecoder != nullptr)
        tjDestroy(static_cast<tjhandle>(mDecoder));
}

// A preview frame needs no exact DCT: the fast integer transform and upsampling serve it;
// a still is decoded exactly. A warning (damaged data) fails the frame.
bool VideoFrameScaler::Decode(const uint8_t* bytes, size_t size, int32_t width, int32_t height,
                              uint32_t* pixels, size_t rowBytes) {
    if (mDecoder == nullptr)
        mDecoder = tjInitDecompress();
    if (mDecoder == nullptr || size > ULONG_MAX || rowBytes > size_t(INT_MAX))
        return false;
    return tjDecompress2(
               static_cast<tjhandle>(mDecoder), bytes, static_cast<unsigned long>(size),
               reinterpret_cast<unsigned char*>(pixels), width, int(rowBytes), height, TJPF_BGRX,
               (mFast ? TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE : 0) | TJFLAG_STOPONWARNING) == 0;
}

bool VideoFrameScaler::ScaleJpeg(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                                 const VideoFrameTarget& target) {
    int32_t streamWidth = 0, streamHeight = 0;
    if (!ReadJpegSize(bytes, size, uint64_t(width) * height, &streamWidth, &streamHeight))
        return false;
    int32_t reducedWidth = 0, reducedHeight = 0;
    ReducedJpegSize(streamWidth, streamHeight, target.width, target.height, &reducedWidth,
                    &reducedHeight);
    if (reducedWidth == target.width && reducedHeight == target.height) {
        if (!Decode(bytes, size, reducedWidth, reducedHeight, target.pixels, target.rowBytes))
            return false;
        ClearTopBytes(target);
        return true;
    }
    int scale = ScaleOf(streamWidth, streamHeight, reducedWidth, reducedHeight);
    if (scale == 0 || size > ULONG_MAX)
        return false;
    if (!mRows)
        mRows = std::make_unique<JpegRows>();
    return mRows->Scale(bytes, size, scale, mFast, reducedWidth, reducedHeight, target);
}

bool VideoFrameScaler::ScaleYUYV(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                                 const VideoFrameTarget& target) {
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
            uint32_t top =
                Mix(YUYVPixel(upper, column.index), YUYVPixel(upper, next), column.weight);
            uint32_t bottom =
                Mix(YUYVPixel(lower, column.index), YUYVPixel(lower, next), column.weight);
            out[h] = Mix(top, bottom, row.weight);
        }
    }
    return true;
}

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
