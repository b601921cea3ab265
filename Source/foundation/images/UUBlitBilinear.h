// The arithmetic of the bilinear blitters: fixed-point positions, the four weights of a
// sample and the filter of one pixel, the columns of a blit worked out once per blit, and
// row loops that filter several pixels at a time on the processor's vector unit, chosen
// once from what the processor offers.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "UUBlitRequest.h"
#include "UUCopyMethod.h"
#include "UUImageDescription.h"

#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
#define UU_BILINEAR_SSE2 1
#else
#define UU_BILINEAR_SSE2 0
#endif

inline int32_t UUBlitWhole(int32_t position) {
    return position >> cBlitFractionBits;
}

inline int32_t UUBlitFraction(int32_t position) {
    return position & cBlitFractionMask;
}

// The four weights of a bilinear sample, each product shifted on its own.
struct UUBilinearWeights {
    UUBilinearWeights(uint32_t fx, uint32_t fy)
        : w00(((16384u - fy) * (16384u - fx)) >> 14), w01(((16384u - fy) * fx) >> 14),
          w10(((16384u - fx) * fy) >> 14), w11((fx * fy) >> 14) {}

    uint32_t w00, w01, w10, w11;
};

// The four neighbours of one destination pixel, as XRGB.
struct UUBilinearSamples {
    UUPixelFormat_XRGB p00, p01, p10, p11;
};

// Each byte filtered on its own; two bytes travel together in the 32-bit halves of a 64-bit
// word, since a weighted byte sum stays below 2^23.
inline uint64_t UUSpreadAlternateBytes(uint32_t value) {
    uint64_t v = value & 0x00FF00FFu;
    return (v | (v << 16)) & 0x000000FF000000FFull;
}

inline uint32_t UUFilterAlternateBytes(UUBilinearSamples const& p, UUBilinearWeights const& w,
                                       uint32_t shift) {
    uint64_t sum = UUSpreadAlternateBytes(p.p00.value >> shift) * w.w00 +
                   UUSpreadAlternateBytes(p.p01.value >> shift) * w.w01 +
                   UUSpreadAlternateBytes(p.p10.value >> shift) * w.w10 +
                   UUSpreadAlternateBytes(p.p11.value >> shift) * w.w11 + 0x0000200000002000ull;
    sum = (sum >> 14) & 0x000000FF000000FFull;
    return uint32_t((sum | (sum >> 16)) & 0x00FF00FFu) << shift;
}

inline UUPixelFormat_XRGB UUFilterBilinearPortable(UUBilinearSamples const& p,
                                                   UUBilinearWeights const& w) {
    return {UUFilterAlternateBytes(p, w, 0) | UUFilterAlternateBytes(p, w, 8)};
}

#if UU_BILINEAR_SSE2
// The same sums with the processor's 128-bit integer unit, which every x86-64 processor
// has: the bytes of each row's two samples are paired channel by channel and multiplied
// and added with their weights in one step.
namespace UUBilinearSSE2 {
using Bytes = char __attribute__((vector_size(16)));
using Halves = short __attribute__((vector_size(16)));
using Words = int __attribute__((vector_size(16)));
using UWords = unsigned int __attribute__((vector_size(16)));
using Quads = long long __attribute__((vector_size(16)));

// Channel by channel: first's and second's blue, then green, red and T, each 16 bits.
inline Halves Pairs(Words samples, bool lower) {
    Bytes zero = {};
    Halves both = lower ? (Halves)__builtin_ia32_punpckhbw128((Bytes)samples, zero)
                        : (Halves)__builtin_ia32_punpcklbw128((Bytes)samples, zero);
    Halves second = (Halves)__builtin_ia32_punpckhqdq128((Quads)both, (Quads)both);
    return __builtin_ia32_punpcklwd128(both, second);
}

inline Halves WeightPairs(uint32_t first, uint32_t second) {
    int pair = int(first | (second << 16));
    return (Halves)(Words{pair, pair, pair, pair});
}

inline UUPixelFormat_XRGB Filter(UUBilinearSamples const& p, UUBilinearWeights const& w) {
    Words samples = {int(p.p00.value), int(p.p01.value), int(p.p10.value), int(p.p11.value)};
    Words sum = __builtin_ia32_pmaddwd128(Pairs(samples, false), WeightPairs(w.w00, w.w01)) +
                __builtin_ia32_pmaddwd128(Pairs(samples, true), WeightPairs(w.w10, w.w11)) + 8192;
    sum >>= 14;
    Halves narrow = __builtin_ia32_packssdw128(sum, sum);
    Words bytes = (Words)__builtin_ia32_packuswb128(narrow, narrow);
    return {uint32_t(bytes[0])};
}
} // namespace UUBilinearSSE2
#endif

inline UUPixelFormat_XRGB UUFilterBilinear(UUBilinearSamples const& p, UUBilinearWeights const& w) {
#if UU_BILINEAR_SSE2
    return UUBilinearSSE2::Filter(p, w);
#else
    return UUFilterBilinearPortable(p, w);
#endif
}

// The ways of filtering a row: one pixel at a time in plain integers, or several at a time
// with the 128-bit (SSE2, every x86-64 processor; SSSE3, which adds a byte shuffle) or
// 256-bit (AVX2) integer unit.
enum UUBilinearKernel : int32_t {
    cBilinearPortable = 0,
    cBilinearSSE2 = 1,
    cBilinearSSSE3 = 2,
    cBilinearAVX2 = 3,
};

bool UUBilinearKernelAvailable(UUBilinearKernel kernel);
// The fastest available kernel, asked of the processor once.
UUBilinearKernel UUBilinearBestKernel();

// Where each destination column of a bilinear blit samples: the byte offset of its left
// sample from pixel 0 of the row pointers, its fraction fx, and for the vector loops its
// horizontal weights doubled, L = 2 (16384 - fx) and R = 2 fx, laid out as the kernel reads
// them: for SSE2 32 bytes per column, eight times L then eight times R; for SSSE3 and AVX2
// 16 bytes per column, L R four times. The columns whose right sample is the next source column are
// the run from paired begin to paired end; the others lie on the last source column, which is its
// own right neighbour. A plain value, so that the row loops keep it in registers while they
// store pixels.
struct UUBilinearColumnView {
    const int32_t* offsets;
    const uint16_t* fractions;
    const unsigned char* weights;
    int32_t pairedBegin;
    int32_t pairedEnd;
};

// The columns of a blit worked out once, before its first row.
class UUBilinearColumnTable {
public:
    UUBilinearColumnTable() = default;
    UUBilinearColumnTable(UUBilinearColumnTable const&) = delete;
    UUBilinearColumnTable& operator=(UUBilinearColumnTable const&) = delete;
    ~UUBilinearColumnTable();

    // Columns k = 0 to width - 1 at x = fraction + k × step; lastOffset is the last source
    // column less the column of pixel 0. False when the memory for the table cannot be had.
    bool Prepare(int32_t fraction, int32_t step, int32_t lastOffset, int32_t width,
                 int32_t bytesPerPixel, UUBilinearKernel kernel);

    UUBilinearColumnView const& View() const { return mView; }

private:
    static constexpr int32_t cInlineColumns = 64;
    static constexpr int32_t cBytesPerColumn = 32 + 4 + 2;

    bool Allocate(int32_t width);
    void FillWeights(int32_t k, uint32_t fx, UUBilinearKernel kernel);

    UUBilinearColumnView mView = {};
    int32_t* mOffsets = nullptr;
    uint16_t* mFractions = nullptr;
    unsigned char* mWeights = nullptr;
    unsigned char* mBlock = nullptr; // owned; null while the inline storage serves
    alignas(16) unsigned char mInline[cInlineColumns * cBytesPerColumn];
};

// The upper and lower source rows of one destination row, advanced to pixel 0, and the
// row's vertical fraction fy.
struct UUBilinearRowSources {
    const unsigned char* upper;
    const unsigned char* lower;
    uint32_t fy;
};

// How a bilinear loop reads its samples as XRGB. Sources whose two neighbouring pixels
// are one 8-byte word (XRGB, and RGBX with its bytes in another order) are read a pair at a
// time by the vector loops; every other source goes through its copy method's sampler.
template <class Method> struct UUBilinearSampledReader {
    using S = typename Method::SourcePixel;
    static constexpr bool cReadsPairs = false;
    static constexpr bool cReadsRGBX = false;

    explicit UUBilinearSampledReader(UUBlitRequest const& request) : sample(request) {}
    UUPixelFormat_XRGB Sample(const unsigned char* at) const { return sample(S::Load(at)); }

    typename Method::Sampler sample;
};

// XRGB words as they are.
struct UUBilinearXRGBReader {
    using S = UUPixelFormat_XRGB;
    static constexpr bool cReadsPairs = true;
    static constexpr bool cReadsRGBX = false;

    explicit UUBilinearXRGBReader(UUBlitRequest const&) {}
    UUPixelFormat_XRGB Sample(const unsigned char* at) const { return S::Load(at); }
};

// RGBX words, whose bytes are A, blue, green, red; the vector loops turn A into T = 255 - A
// before filtering.
struct UUBilinearRGBXReader {
    using S = UUPixelFormat_RGBX;
    static constexpr bool cReadsPairs = true;
    static constexpr bool cReadsRGBX = true;

    explicit UUBilinearRGBXReader(UUBlitRequest const&) {}
    UUPixelFormat_XRGB Sample(const unsigned char* at) const { return S::ToXRGB(S::Load(at)); }
};

template <class Method> struct UUBilinearReaderFor {
    using Type = UUBilinearSampledReader<Method>;
};
template <> struct UUBilinearReaderFor<UUCopyMethodOpaque<UUPixelFormat_XRGB, UUPixelFormat_XRGB>> {
    using Type = UUBilinearXRGBReader;
};
template <> struct UUBilinearReaderFor<UUCopyMethodOpaque<UUPixelFormat_RGBX, UUPixelFormat_XRGB>> {
    using Type = UUBilinearRGBXReader;
};

// The four samples of a column of a row through any reader, the right one being the left
// one itself on the last source column.
template <bool paired, class Reader>
inline UUBilinearSamples UUBilinearSamplesAt(Reader const& read, UUBilinearRowSources row,
                                             int32_t at) {
    constexpr int32_t bytes = Reader::S::cBytes;
    int32_t next = paired ? at + bytes : at;
    return {read.Sample(row.upper + at), read.Sample(row.upper + next), read.Sample(row.lower + at),
            read.Sample(row.lower + next)};
}

// Runs one(k, paired) for every column of a row, the paired run in the middle.
template <class One>
inline void UUBilinearEachColumn(UUBilinearColumnView columns, int32_t width, One const& one) {
    int32_t k = 0;
    for (; k < columns.pairedBegin; ++k)
        one(k, std::false_type());
    for (; k < columns.pairedEnd; ++k)
        one(k, std::true_type());
    for (; k < width; ++k)
        one(k, std::false_type());
}

// One opaque row one pixel at a time in plain integers.
template <class Reader, class D>
void UUBilinearPortableRow(Reader read, UUBilinearRowSources row, UUBilinearColumnView columns,
                           int32_t width, unsigned char* out) {
    UUBilinearEachColumn(columns, width, [&](int32_t k, auto paired) {
        UUBilinearSamples p =
            UUBilinearSamplesAt<decltype(paired)::value>(read, row, columns.offsets[k]);
        UUBilinearWeights w(columns.fractions[k], row.fy);
        D::Store(out + intptr_t(k) * D::cBytes, D::FromXRGB(UUFilterBilinearPortable(p, w)));
    });
}

// A column on the last source column, through the one-pixel filter.
template <class Reader, class D>
inline void UUBilinearRepeatedPixel(Reader const& read, UUBilinearRowSources row,
                                    UUBilinearColumnView columns, int32_t k, unsigned char* out) {
    UUBilinearSamples p = UUBilinearSamplesAt<false>(read, row, columns.offsets[k]);
    UUPixelFormat_XRGB xrgb = UUFilterBilinear(p, UUBilinearWeights(columns.fractions[k], row.fy));
    D::Store(out + intptr_t(k) * D::cBytes, D::FromXRGB(xrgb));
}

// The left and right samples of one row of a paired column as one 64-bit word, as XRGB
// (RGBX read pairs keep their own byte order).
template <class Reader>
inline long long UUBilinearPairWord(Reader const& read, const unsigned char* at) {
    if constexpr (Reader::cReadsPairs) {
        long long pair;
        std::memcpy(&pair, at, sizeof pair);
        return pair;
    } else {
        uint64_t left = read.Sample(at).value, right = read.Sample(at + Reader::S::cBytes).value;
        return (long long)(left | (right << 32));
    }
}

#if UU_BILINEAR_SSE2
#define UU_SSE2_INLINE inline __attribute__((always_inline))
namespace UUBilinearSSE2 {
using UHalves = unsigned short __attribute__((vector_size(16)));

// The four shifted sums of one pixel from its upper and lower pairs of samples, in the
// source's byte order (blue, green, red, T; for RGBX T, blue, green, red): bytes interleaved
// as upper and lower of each channel, multiplied by w00 and w10 for the left samples and by
// w01 and w11 for the right ones. Each weight is the high half of the product of two
// doubled weights, which is the product shifted right by 14.
template <class Reader>
UU_SSE2_INLINE Words FilterPairs(long long upper, long long lower, Halves vertical,
                                 const unsigned char* weights) {
    Bytes zero = {};
    Bytes mixed = __builtin_ia32_punpcklbw128((Bytes)Quads{upper, 0}, (Bytes)Quads{lower, 0});
    if constexpr (Reader::cReadsRGBX)
        mixed ^= Bytes{-1, -1, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0};
    Halves left = (Halves)__builtin_ia32_punpcklbw128(mixed, zero);
    Halves right = (Halves)__builtin_ia32_punpckhbw128(mixed, zero);
    Halves horizontalLeft, horizontalRight;
    std::memcpy(&horizontalLeft, weights, 16);
    std::memcpy(&horizontalRight, weights + 16, 16);
    Halves w0 = __builtin_ia32_pmulhuw128(horizontalLeft, vertical);
    Halves w1 = __builtin_ia32_pmulhuw128(horizontalRight, vertical);
    Words sum = __builtin_ia32_pmaddwd128(left, w0) + __builtin_ia32_pmaddwd128(right, w1);
    return (sum + 8192) >> 14;
}

// Four results as XRGB words.
template <class Reader> UU_SSE2_INLINE UWords ToXRGB(UWords pixels) {
    if constexpr (Reader::cReadsRGBX)
        return (pixels >> 8) | (pixels << 24);
    else
        return pixels;
}

template <class D> UU_SSE2_INLINE void StoreFour(unsigned char* out, UWords xrgb) {
    if constexpr (std::is_same<D, UUPixelFormat_XRGB>::value) {
        std::memcpy(out, &xrgb, 16);
    } else if constexpr (std::is_same<D, UUPixelFormat_RGBX>::value) {
        UWords rgbx = (xrgb << 8) | ((xrgb >> 24) ^ 255u);
        std::memcpy(out, &rgbx, 16);
    } else {
        for (int32_t n = 0; n < 4; ++n)
            D::Store(out + n * D::cBytes, D::FromXRGB({xrgb[n]}));
    }
}

template <class Reader>
UU_SSE2_INLINE Words PairedPixel(Reader const& read, UUBilinearRowSources row, Halves vertical,
                                 UUBilinearColumnView columns, int32_t k) {
    int32_t at = columns.offsets[k];
    return FilterPairs<Reader>(UUBilinearPairWord(read, row.upper + at),
                               UUBilinearPairWord(read, row.lower + at), vertical,
                               columns.weights + intptr_t(k) * 32);
}

template <class Reader> UU_SSE2_INLINE uint32_t FirstPixel(Words sums) {
    Halves narrow = __builtin_ia32_packssdw128(sums, sums);
    UWords bytes = (UWords)__builtin_ia32_packuswb128(narrow, narrow);
    return ToXRGB<Reader>(bytes)[0];
}

// One opaque row, four paired columns at a time.
template <class Reader, class D>
void OpaqueRow(Reader read, UUBilinearRowSources row, UUBilinearColumnView columns, int32_t width,
               unsigned char* out) {
    short a = short(uint16_t(2 * (16384u - row.fy))), b = short(2 * row.fy);
    Halves vertical = {a, b, a, b, a, b, a, b};
    int32_t k = 0;
    for (; k < columns.pairedBegin; ++k)
        UUBilinearRepeatedPixel<Reader, D>(read, row, columns, k, out);
    for (; k + 4 <= columns.pairedEnd; k += 4) {
        Words p0 = PairedPixel(read, row, vertical, columns, k);
        Words p1 = PairedPixel(read, row, vertical, columns, k + 1);
        Words p2 = PairedPixel(read, row, vertical, columns, k + 2);
        Words p3 = PairedPixel(read, row, vertical, columns, k + 3);
        Bytes bytes = __builtin_ia32_packuswb128(__builtin_ia32_packssdw128(p0, p1),
                                                 __builtin_ia32_packssdw128(p2, p3));
        StoreFour<D>(out + intptr_t(k) * D::cBytes, ToXRGB<Reader>((UWords)bytes));
    }
    for (; k < columns.pairedEnd; ++k) {
        uint32_t xrgb = FirstPixel<Reader>(PairedPixel(read, row, vertical, columns, k));
        D::Store(out + intptr_t(k) * D::cBytes, D::FromXRGB({xrgb}));
    }
    for (; k < width; ++k)
        UUBilinearRepeatedPixel<Reader, D>(read, row, columns, k, out);
}
} // namespace UUBilinearSSE2

// The sums of the SSE2 loop with a byte shuffle, for processors that have one: it widens a
// row's pair of samples to 16 bits and puts each channel's left and right sample side by side
// in one step, so that the weight pairs (16384 - fx, fx) of a column serve both rows.
#define UU_SSSE3 __attribute__((target("ssse3")))
#define UU_SSSE3_INLINE inline __attribute__((always_inline, target("ssse3")))
namespace UUBilinearSSSE3 {
using UUBilinearSSE2::Bytes;
using UUBilinearSSE2::Halves;
using UUBilinearSSE2::Quads;
using UUBilinearSSE2::UWords;
using UUBilinearSSE2::Words;

// Picks blue, green, red and T of the left and the right sample, widened to 16 bits (an
// index of -128 gives zero); RGBX keeps A in its first byte.
template <class Reader> UU_SSE2_INLINE Bytes Spread() {
    constexpr char z = -128;
    if constexpr (Reader::cReadsRGBX)
        return Bytes{1, z, 5, z, 2, z, 6, z, 3, z, 7, z, 0, z, 4, z};
    else
        return Bytes{0, z, 4, z, 1, z, 5, z, 2, z, 6, z, 3, z, 7, z};
}

template <class Reader> UU_SSSE3_INLINE Halves Widen(long long pair) {
    Halves spread = (Halves)__builtin_ia32_pshufb128((Bytes)Quads{pair, 0}, Spread<Reader>());
    if constexpr (Reader::cReadsRGBX)
        spread ^= Halves{0, 0, 0, 0, 0, 0, 255, 255};
    return spread;
}

// The shifted sums of paired column k, blue, green, red and T; the products of its weight
// pairs with the doubled vertical weights give w00 w01 and w10 w11.
template <class Reader>
UU_SSSE3_INLINE Words PairedPixel(Reader const& read, UUBilinearRowSources row, Halves upperWeight,
                                  Halves lowerWeight, UUBilinearColumnView columns, int32_t k) {
    int32_t at = columns.offsets[k];
    Halves upper = Widen<Reader>(UUBilinearPairWord(read, row.upper + at));
    Halves lower = Widen<Reader>(UUBilinearPairWord(read, row.lower + at));
    Halves horizontal;
    std::memcpy(&horizontal, columns.weights + intptr_t(k) * 16, sizeof horizontal);
    Words sum =
        __builtin_ia32_pmaddwd128(upper, __builtin_ia32_pmulhuw128(horizontal, upperWeight)) +
        __builtin_ia32_pmaddwd128(lower, __builtin_ia32_pmulhuw128(horizontal, lowerWeight));
    return (sum + 8192) >> 14;
}

inline Halves Broadcast(uint32_t weight) {
    short w = short(uint16_t(weight));
    return Halves{w, w, w, w, w, w, w, w};
}

template <class Reader, class D>
UU_SSSE3_INLINE void OnePixel(Reader const& read, UUBilinearRowSources row,
                              UUBilinearColumnView columns, int32_t k, unsigned char* out) {
    Words sums =
        PairedPixel(read, row, Broadcast(2 * (16384u - row.fy)), Broadcast(2 * row.fy), columns, k);
    uint32_t xrgb = UUBilinearSSE2::FirstPixel<UUBilinearXRGBReader>(sums);
    D::Store(out + intptr_t(k) * D::cBytes, D::FromXRGB({xrgb}));
}

// One opaque row, four paired columns at a time.
template <class Reader, class D>
UU_SSSE3 void OpaqueRow(Reader read, UUBilinearRowSources row, UUBilinearColumnView columns,
                        int32_t width, unsigned char* out) {
    Halves upperWeight = Broadcast(2 * (16384u - row.fy)), lowerWeight = Broadcast(2 * row.fy);
    int32_t k = 0;
    for (; k < columns.pairedBegin; ++k)
        UUBilinearRepeatedPixel<Reader, D>(read, row, columns, k, out);
    for (; k + 4 <= columns.pairedEnd; k += 4) {
        Words p0 = PairedPixel(read, row, upperWeight, lowerWeight, columns, k);
        Words p1 = PairedPixel(read, row, upperWeight, lowerWeight, columns, k + 1);
        Words p2 = PairedPixel(read, row, upperWeight, lowerWeight, columns, k + 2);
        Words p3 = PairedPixel(read, row, upperWeight, lowerWeight, columns, k + 3);
        Bytes bytes = __builtin_ia32_packuswb128(__builtin_ia32_packssdw128(p0, p1),
                                                 __builtin_ia32_packssdw128(p2, p3));
        UUBilinearSSE2::StoreFour<D>(out + intptr_t(k) * D::cBytes, (UWords)bytes);
    }
    for (; k < columns.pairedEnd; ++k)
        OnePixel<Reader, D>(read, row, columns, k, out);
    for (; k < width; ++k)
        UUBilinearRepeatedPixel<Reader, D>(read, row, columns, k, out);
}
} // namespace UUBilinearSSSE3

// The same sums with the 256-bit integer unit, for processors that have it: two pixels per
// vector, each in one 128-bit lane, whose samples are widened to 16 bits with one byte
// shuffle per row that also puts each channel's left and right sample side by side.
#define UU_AVX2 __attribute__((target("avx2")))
#define UU_AVX2_INLINE inline __attribute__((always_inline, target("avx2")))
namespace UUBilinearAVX2 {
using Bytes = char __attribute__((vector_size(32)));
using Halves = short __attribute__((vector_size(32)));
using Words = int __attribute__((vector_size(32)));
using UWords = unsigned int __attribute__((vector_size(32)));
using Quads = long long __attribute__((vector_size(32)));

// The pair of each of two pixels in the low half of a 128-bit lane.
UU_AVX2_INLINE Bytes Join(long long first, long long second) {
    Quads low = {first, 0, 0, 0};
    return (Bytes)__builtin_ia32_insert128i256(low, UUBilinearSSE2::Quads{second, 0}, 1);
}

template <class Reader> UU_AVX2_INLINE Bytes Spread() {
    UUBilinearSSE2::Bytes lane = UUBilinearSSSE3::Spread<Reader>();
    return __builtin_shufflevector(lane, lane, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                   0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

template <class Reader> UU_AVX2_INLINE Halves Widen(Bytes pairs) {
    Halves spread = (Halves)__builtin_ia32_pshufb256(pairs, Spread<Reader>());
    if constexpr (Reader::cReadsRGBX)
        spread ^= Halves{0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255};
    return spread;
}

// The shifted sums of columns k and k + 1, blue, green, red and T in each lane. The weight
// pairs of both columns are one 32-byte load; their products with the doubled vertical
// weights give w00 w01 and w10 w11.
template <class Reader>
UU_AVX2_INLINE Words TwoPixels(Reader const& read, UUBilinearRowSources row, Halves upperWeight,
                               Halves lowerWeight, UUBilinearColumnView columns, int32_t k) {
    int32_t a = columns.offsets[k], b = columns.offsets[k + 1];
    Halves upper = Widen<Reader>(
        Join(UUBilinearPairWord(read, row.upper + a), UUBilinearPairWord(read, row.upper + b)));
    Halves lower = Widen<Reader>(
        Join(UUBilinearPairWord(read, row.lower + a), UUBilinearPairWord(read, row.lower + b)));
    Halves horizontal;
    std::memcpy(&horizontal, columns.weights + intptr_t(k) * 16, sizeof horizontal);
    Words sum =
        __builtin_ia32_pmaddwd256(upper, __builtin_ia32_pmulhuw256(horizontal, upperWeight)) +
        __builtin_ia32_pmaddwd256(lower, __builtin_ia32_pmulhuw256(horizontal, lowerWeight));
    return (sum + 8192) >> 14;
}

template <class D> UU_AVX2_INLINE void StoreEight(unsigned char* out, UWords xrgb) {
    if constexpr (std::is_same<D, UUPixelFormat_XRGB>::value) {
        std::memcpy(out, &xrgb, sizeof xrgb);
    } else if constexpr (std::is_same<D, UUPixelFormat_RGBX>::value) {
        UWords rgbx = (xrgb << 8) | ((xrgb >> 24) ^ 255u);
        std::memcpy(out, &rgbx, sizeof rgbx);
    } else {
        for (int32_t n = 0; n < 8; ++n)
            D::Store(out + n * D::cBytes, D::FromXRGB({xrgb[n]}));
    }
}

// One opaque row, eight paired columns at a time: packing leaves them in the order k,
// k + 2, k + 4, k + 6 in the first lane and the odd ones in the second, which one
// permutation undoes.
template <class Reader, class D>
UU_AVX2 void OpaqueRow(Reader read, UUBilinearRowSources row, UUBilinearColumnView columns,
                       int32_t width, unsigned char* out) {
    short a = short(uint16_t(2 * (16384u - row.fy))), b = short(2 * row.fy);
    Halves upperWeight = {a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a};
    Halves lowerWeight = {b, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b};
    Words order = {0, 4, 1, 5, 2, 6, 3, 7};
    int32_t k = 0;
    for (; k < columns.pairedBegin; ++k)
        UUBilinearRepeatedPixel<Reader, D>(read, row, columns, k, out);
    for (; k + 8 <= columns.pairedEnd; k += 8) {
        Words p01 = TwoPixels(read, row, upperWeight, lowerWeight, columns, k);
        Words p23 = TwoPixels(read, row, upperWeight, lowerWeight, columns, k + 2);
        Words p45 = TwoPixels(read, row, upperWeight, lowerWeight, columns, k + 4);
        Words p67 = TwoPixels(read, row, upperWeight, lowerWeight, columns, k + 6);
        Bytes bytes = __builtin_ia32_packuswb256(__builtin_ia32_packssdw256(p01, p23),
                                                 __builtin_ia32_packssdw256(p45, p67));
        StoreEight<D>(out + intptr_t(k) * D::cBytes,
                      (UWords)__builtin_ia32_permvarsi256((Words)bytes, order));
    }
    for (; k < columns.pairedEnd; ++k)
        UUBilinearSSSE3::OnePixel<Reader, D>(read, row, columns, k, out);
    for (; k < width; ++k)
        UUBilinearRepeatedPixel<Reader, D>(read, row, columns, k, out);
}
} // namespace UUBilinearAVX2
#undef UU_AVX2
#undef UU_AVX2_INLINE
#undef UU_SSSE3
#undef UU_SSSE3_INLINE
#undef UU_SSE2_INLINE
#endif
