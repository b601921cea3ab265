// Run-encoded images: the row walker that every reader shares, unpacking into the two row
// buffers, the encoder with its size estimate, the byte-order conversion and the checks.
#include "MMEncodedImage.h"

#include <algorithm>
#include <cstring>

#include "ALMemCopy.h"

namespace {

// Reads, writes and checks pictures stored as run lengths per row. Unpacking, pixel lookup and
// both checks go through one walker, so they agree on where a row ends; Encode and FindEncodedSize
// likewise share EmitRuns, one storing the bytes and the other counting them. Unpacked rows land
// in two buffers shared by every image, so a returned address holds good only until the next
// unpack into the same buffer. Outside data go through SwapEncodedDataBytes if their byte order
// differs, then IsSafeToUnpack, since the readers take the offsets as they stand.
alignas(16) unsigned char decodeBuffers[2][MMEncodedImage::cRowBufferSize];

constexpr int32_t cLongestRun = 255;

// Copying through memcpy lets the data start at an odd address, where reading a uint16_t directly
// could fault.
uint16_t LoadWord(const unsigned char* at) {
    uint16_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Keeps the low 16 bits only. Encode loses nothing by this, because its positions never pass a
// 16-bit buffer size.
void StoreWord(unsigned char* at, uint32_t word) {
    uint16_t value = uint16_t(word);
    std::memcpy(at, &value, sizeof value);
}

uint32_t RunListOffset(const unsigned char* data, int32_t v) {
    return LoadWord(data + 2 * v);
}

uint32_t PixelOffset(const unsigned char* data, int32_t height, int32_t v) {
    return LoadWord(data + 2 * (height + v));
}

// The total follows two tables of H words. With 3 rows the run offsets lie at 0, 2 and 4, the
// pixel offsets at 6, 8 and 10, the total at 12, and the first run list can start at 14.
uint32_t TotalSize(const unsigned char* data, int32_t height) {
    return LoadWord(data + 4 * height);
}

// A row of width pixels has at most one run per pixel, a leading run of 0 and the runs of
// 0 that join pieces of 255; anything longer is not a row.
uint32_t MostRunBytesOfRow(int32_t width) {
    return 2u * uint32_t(width) + 2u;
}

// Must agree with IsTransparentPixel: index 0 for 8-bit, and for XRGB all bits set, which gives
// the T of 255 that counts as transparent there.
uint8_t FillByte(int32_t bytesPerPixel) {
    return bytesPerPixel == 1 ? 0 : 0xFF;
}

// An answer of 0 means the format cannot be encoded, and both callers then return 0.
int32_t BytesPerPixelToEncode(UUBitmapFormat format) {
    if (format == cFormat8Bit)
        return 1;
    return format == cFormatXRGB ? 4 : 0;
}

bool FitsRowBuffer(int32_t width, int32_t bytesPerPixel) {
    return int64_t(width) * bytesPerPixel <= MMEncodedImage::cRowBufferSize;
}

// Position 13 needs (4 - 1) % 4 = 3 bytes; position 16 gives 4 % 4 = 0, which is what the outer
// remainder is for.
uint32_t PaddingToWord(uint32_t position, int32_t bytesPerPixel) {
    return bytesPerPixel == 4 ? (4u - position % 4u) % 4u : 0u;
}

// Walks one row's runs, transparent first; the run that reaches past the width is cut at
// it, and no more than `available` run bytes are read.
class RowRunWalker {
public:
    RowRunWalker(const unsigned char* runs, uint32_t available, int32_t width)
        : mRuns(runs), mAvailable(std::min(available, MostRunBytesOfRow(width))),
          mRemaining(std::max(width, 0)) {}

    // The next run; false once the row is covered or the run bytes have run out.
    bool Next(int32_t* length, bool* opaque) {
        // Stops as soon as the width is covered, so bytes after a row's last needed run are never
        // looked at.
        if (mRemaining == 0 || mAvailable == 0)
            return false;
        --mAvailable;
        int32_t stored = *mRuns++;
        // Must be noted before the cut below hides it: a stored 9 with 6 pixels left is returned
        // as 6, and only this flag tells IsSane that the row was too long.
        mOvershot = mOvershot || stored > mRemaining;
        *length = std::min(stored, mRemaining);
        *opaque = mOpaque;
        mRemaining -= *length;
        if (mOpaque)
            mOpaqueCount += *length;
        // The kind changes after a run of 0 as well. That is how 255, 0, 255 reads as 510 pixels
        // of one kind.
        mOpaque = !mOpaque;
        return true;
    }
    // Goes through the runs just for the totals, which the getters below then report.
    void WalkToEnd() {
        int32_t length;
        bool opaque;
        while (Next(&length, &opaque)) {
        }
    }

    bool IsCovered() const { return mRemaining == 0; }
    bool HasOvershot() const { return mOvershot; }
    int32_t GetOpaqueCount() const { return mOpaqueCount; }

private:
    const unsigned char* mRuns;
    uint32_t mAvailable;
    int32_t mRemaining;
    int32_t mOpaqueCount = 0;
    bool mOpaque = false;
    bool mOvershot = false;
};

// Writes the part of a run that falls inside columns low to high of a row buffer that
// holds column low first.
struct SpanWriter {
    // Address for column low, not for column 0; At subtracts low to allow for it.
    unsigned char* out;
    int32_t low;
    int32_t high;
    int32_t bytes;
    unsigned char fill;

    unsigned char* At(int32_t column) const { return out + (column - low) * bytes; }
    // A run of length pixels from column x: stored ones from pixels, or the fill.
    void Put(int32_t x, int32_t length, const unsigned char* pixels) const {
        int32_t from = std::max(x, low);
        // high is inclusive while to is exclusive, hence the + 1. A run wholly outside the span
        // gives to <= from and writes nothing.
        int32_t to = std::min(x + length, high + 1);
        if (to <= from)
            return;
        if (pixels)
            std::memcpy(At(from), pixels + (from - x) * bytes, size_t(to - from) * bytes);
        else
            std::memset(At(from), fill, size_t(to - from) * bytes);
    }
};

// For XRGB only a T of exactly 255 is left out; partly transparent pixels are stored like opaque
// ones and keep their T.
bool IsTransparentPixel(const unsigned char* pixel, int32_t bytesPerPixel) {
    if (bytesPerPixel == 1)
        return *pixel == 0;
    return UUPixelFormat_XRGB::Load(pixel).T() == 255;
}

// Returns 0 when the pixel at x is of the other kind, which yields the leading 0 of a row that
// starts opaque.
int32_t RunLength(const unsigned char* row, int32_t x, int32_t width, int32_t bytesPerPixel,
                  bool opaque) {
    int32_t end = x;
    while (end < width && IsTransparentPixel(row + end * bytesPerPixel, bytesPerPixel) != opaque)
        ++end;
    return end - x;
}

// Hands the run bytes of one row to sink(byte), which answers false to stop.
template <class Sink>
bool EmitRuns(const unsigned char* row, int32_t width, int32_t bytesPerPixel, Sink& sink) {
    bool opaque = false;
    for (int32_t x = 0; x < width; opaque = !opaque) {
        int32_t length = RunLength(row, x, width, bytesPerPixel, opaque);
        x += length;
        // The joining 0 stands for an empty run of the other kind. An opaque row of 600 pixels
        // becomes 0, 255, 0, 255, 0, 90. A run of exactly 255 fits one byte and is not split.
        for (; length > cLongestRun; length -= cLongestRun) {
            if (!sink(cLongestRun) || !sink(0))
                return false;
        }
        if (!sink(length))
            return false;
    }
    return true;
}

int32_t OpaqueCount(const unsigned char* row, int32_t width, int32_t bytesPerPixel) {
    int32_t count = 0;
    for (int32_t x = 0; x < width; ++x)
        count += IsTransparentPixel(row + x * bytesPerPixel, bytesPerPixel) ? 0 : 1;
    return count;
}

// Takes v from 0 at the bitmap's top, so a bitmap whose box starts elsewhere is encoded from its
// own first row and column.
const unsigned char* RowOf(UUBitmap const& bitmap, int32_t v) {
    return bitmap.GetUnpackedRowPointer0(bitmap.GetLeft(), bitmap.GetTop() + v);
}

// Writes into buffer[position, size), failing once the room has run out.
struct EncodedWriter {
    unsigned char* buffer;
    uint32_t size;
    uint32_t position;

    bool operator()(int32_t byte) {
        if (position >= size)
            return false;
        buffer[position++] = uint8_t(byte);
        return true;
    }
    bool CopyOpaque(const unsigned char* row, int32_t width, int32_t bytesPerPixel) {
        for (int32_t x = 0; x < width; ++x) {
            const unsigned char* pixel = row + x * bytesPerPixel;
            if (IsTransparentPixel(pixel, bytesPerPixel))
                continue;
            // Cannot wrap: position starts no higher than size, and both writing paths advance it
            // only when there is room.
            if (size - position < uint32_t(bytesPerPixel))
                return false;
            std::memcpy(buffer + position, pixel, bytesPerPixel);
            position += bytesPerPixel;
        }
        return true;
    }
};

// Never refuses a byte, so EmitRuns runs to the end of the row and count is its full number of run
// bytes.
struct RunByteCounter {
    uint32_t count = 0;
    bool operator()(int32_t) {
        ++count;
        return true;
    }
};

// Whether row v's runs lie inside the first `total` bytes, cover the width and its pixels
// end inside them too.
bool IsRowSafe(const unsigned char* data, uint32_t total, int32_t height, int32_t width,
               int32_t bytesPerPixel, int32_t v) {
    uint32_t runs = RunListOffset(data, v);
    // A row of width 0 needs no runs, so its offset may point anywhere; for other widths the list
    // must start after the offset table and before the total.
    if (runs < MMEncodedImage::GetHeaderSize(height) || runs >= total)
        return width == 0;
    RowRunWalker walker(data + runs, total - runs, width);
    walker.WalkToEnd();
    if (!walker.IsCovered())
        return false;
    uint64_t pixelsEnd =
        uint64_t(PixelOffset(data, height, v)) + uint64_t(walker.GetOpaqueCount()) * bytesPerPixel;
    return pixelsEnd <= total;
}

// Run offsets must rise strictly, as each row has at least one run byte, while pixel offsets may
// repeat, since a fully transparent row stores nothing. The first pixels must come after the start
// of the last run list.
bool AreOffsetsOrdered(const unsigned char* data, int32_t height) {
    if (height <= 0)
        return true;
    for (int32_t v = 1; v < height; ++v) {
        if (RunListOffset(data, v) <= RunListOffset(data, v - 1))
            return false;
        if (PixelOffset(data, height, v) < PixelOffset(data, height, v - 1))
            return false;
    }
    return PixelOffset(data, height, 0) > RunListOffset(data, height - 1);
}

} // namespace

bool MMEncodedImage::IsSane() const {
    if (!UUImageDescription::IsSane() || !mData || GetTop() != 0 || GetLeft() != 0)
        return false;
    int32_t height = GetHeight();
    int32_t width = GetWidth();
    if (!FitsRowBuffer(width, mBytesPerPixel) || !AreOffsetsOrdered(mData, height))
        return false;
    uint32_t total = TotalSize(mData, height);
    for (int32_t v = 0; v < height; ++v) {
        uint32_t runs = RunListOffset(mData, v);
        // A run offset at or beyond the total leaves the walker 0 bytes, so a row with any width
        // fails as uncovered without being read.
        RowRunWalker walker(mData + runs, runs < total ? total - runs : 0, width);
        walker.WalkToEnd();
        if (!walker.IsCovered() || walker.HasOvershot())
            return false;
        // The ordering test above makes the unsigned difference below safe from wrapping. At 4
        // bytes per pixel, 5 stored pixels require the next row's offset to be exactly 20 higher.
        uint32_t stored = uint32_t(walker.GetOpaqueCount()) * mBytesPerPixel;
        if (v + 1 < height &&
            PixelOffset(mData, height, v + 1) - PixelOffset(mData, height, v) != stored)
            return false;
    }
    return true;
}

// Fills only the wanted columns of one row. For runs 3, 4, 3 at one byte per pixel and columns 5
// to 8, the first run falls outside, the second copies its third and fourth pixels to the buffer's
// start, and the third fills the two bytes after them.
const unsigned char* MMEncodedImage::Unpack(int32_t first, int32_t last, int32_t v,
                                            int32_t which) const {
    int32_t bytes = mBytesPerPixel > 0 ? mBytesPerPixel : 1;
    int32_t width = std::min(GetWidth(), cRowBufferSize / bytes);
    SpanWriter span{decodeBuffers[which], std::max(std::min(first, last), 0),
                    std::min(std::max(first, last), width - 1), bytes, FillByte(bytes)};
    // For a row outside the image or an empty range of columns nothing is written, so the buffer
    // keeps what it held.
    if (!mData || v < 0 || v >= GetHeight() || span.low > span.high)
        return span.At(first);
    const unsigned char* pixels = mData + PixelOffset(mData, GetHeight(), v);
    // The limit comes from the width, not from the size of the data, which this class does not
    // hold; the data must have passed IsSafeToUnpack beforehand.
    RowRunWalker walker(mData + RunListOffset(mData, v), MostRunBytesOfRow(width), width);
    int32_t x = 0;
    int32_t length;
    bool opaque;
    while (x <= span.high && walker.Next(&length, &opaque)) {
        span.Put(x, length, opaque ? pixels : nullptr);
        // Moves on by the whole run even when Put copied part or none of it, since stored pixels
        // are packed without gaps.
        pixels += opaque ? length * bytes : 0;
        x += length;
    }
    span.Put(x, span.high + 1 - x, nullptr); // rows whose runs end early
    return span.At(first);
}

const unsigned char* MMEncodedImage::GetUnpackedRowPointer0(int32_t h, int32_t v) const {
    return Unpack(0, GetWidth() - 1, v, 0) + h * mBytesPerPixel;
}

const unsigned char* MMEncodedImage::GetUnpackedRowPointer1(int32_t h, int32_t v) const {
    return Unpack(0, GetWidth() - 1, v, 1) + h * mBytesPerPixel;
}

const unsigned char* MMEncodedImage::GetUnpackedSpanPointer0(int32_t h1, int32_t h2,
                                                             int32_t v) const {
    return Unpack(h1, h2, v, 0);
}

const unsigned char* MMEncodedImage::GetUnpackedSpanPointer1(int32_t h1, int32_t h2,
                                                             int32_t v) const {
    return Unpack(h1, h2, v, 1);
}

const unsigned char* MMEncodedImage::GetPixelPointer(UUPointBase<> const& point) const {
    int32_t width = GetWidth();
    if (!mData || point.v < 0 || point.v >= GetHeight() || point.h < 0 || point.h >= width)
        return nullptr;
    // Walks the runs without touching the row buffers, so rows unpacked earlier stay intact.
    RowRunWalker walker(mData + RunListOffset(mData, point.v), MostRunBytesOfRow(width), width);
    int32_t x = 0;
    int32_t storedBefore = 0;
    int32_t length;
    bool opaque;
    while (walker.Next(&length, &opaque)) {
        if (point.h < x + length) {
            if (!opaque)
                return nullptr;
            uint32_t pixels = PixelOffset(mData, GetHeight(), point.v);
            // Counts stored pixels only. With runs 3, 4, 2, 1, column 9 is reached at x = 9 with
            // storedBefore = 4, so it is the fifth stored pixel.
            return mData + pixels + (storedBefore + point.h - x) * mBytesPerPixel;
        }
        storedBefore += opaque ? length : 0;
        x += length;
    }
    return nullptr;
}

bool MMEncodedImage::SwapEncodedDataBytes(unsigned char* data, int32_t height,
                                          int32_t bytesPerPixel, uint32_t dataSize) {
    if (height < 0 || GetHeaderSize(height) > dataSize)
        return false;
    // The offsets must be turned first, because the pixel area is then read from them in machine
    // order. If that area proves wrong, the table stays converted.
    ALMemSwapWords(data, 2u * uint32_t(height) + 1u);
    if (bytesPerPixel != 4)
        return true;
    uint32_t first = LoadWord(data + 2 * height);
    uint32_t total = TotalSize(data, height);
    if (first > total || total > dataSize)
        return false;
    ALMemSwapDWords(data + first, (total - first) / 4u);
    return true;
}

bool MMEncodedImage::ConvertEncodedDataToOtherOrder(unsigned char* data, int32_t height,
                                                    int32_t bytesPerPixel, uint32_t dataSize) {
    if (height < 0 || GetHeaderSize(height) > dataSize)
        return false;
    // Here the offsets are read while still in machine order, so they are swapped last, and a
    // refusal leaves the data unchanged.
    uint32_t first = LoadWord(data + 2 * height);
    uint32_t total = TotalSize(data, height);
    if (bytesPerPixel == 4 && (first > total || total > dataSize))
        return false;
    if (bytesPerPixel == 4)
        ALMemSwapDWords(data + first, (total - first) / 4u);
    ALMemSwapWords(data, 2u * uint32_t(height) + 1u);
    return true;
}

bool MMEncodedImage::IsSafeToUnpack(const unsigned char* data, uint32_t dataSize, int32_t height,
                                    int32_t width, int32_t bytesPerPixel) {
    if (height < 0 || width < 0 || (bytesPerPixel != 1 && bytesPerPixel != 4))
        return false;
    if (!FitsRowBuffer(width, bytesPerPixel) || GetHeaderSize(height) > dataSize || !data)
        return false;
    // Read only once the table is known to fit. From here on the stored total, not dataSize, is
    // the limit for every row.
    uint32_t total = TotalSize(data, height);
    if (total > dataSize || total < GetHeaderSize(height))
        return false;
    for (int32_t v = 0; v < height; ++v) {
        if (!IsRowSafe(data, total, height, width, bytesPerPixel, v))
            return false;
    }
    return true;
}

uint16_t MMEncodedImage::Encode(UUBitmap const& bitmap, unsigned char* buffer,
                                uint16_t bufferSize) {
    int32_t bytes = BytesPerPixelToEncode(bitmap.GetFormat());
    int32_t height = bitmap.GetHeight();
    int32_t width = bitmap.GetWidth();
    if (bytes == 0 || bitmap.GetBytesPerPixel() != bytes || !bitmap.IsSane() ||
        !FitsRowBuffer(width, bytes) || GetHeaderSize(height) > bufferSize)
        return 0;
    // Writing starts behind the offset table, whose words are filled in directly as each row's
    // position becomes known.
    EncodedWriter writer{buffer, bufferSize, GetHeaderSize(height)};
    for (int32_t v = 0; v < height; ++v) {
        StoreWord(buffer + 2 * v, writer.position);
        if (!EmitRuns(RowOf(bitmap, v), width, bytes, writer))
            return 0;
    }
    // Padding goes once between the last run list and the first pixels; 4-byte pixels then stay
    // aligned by themselves.
    for (uint32_t pad = PaddingToWord(writer.position, bytes); pad > 0; --pad) {
        if (!writer(0))
            return 0;
    }
    for (int32_t v = 0; v < height; ++v) {
        StoreWord(buffer + 2 * (height + v), writer.position);
        if (!writer.CopyOpaque(RowOf(bitmap, v), width, bytes))
            return 0;
    }
    StoreWord(buffer + 4 * height, writer.position);
    // The description changes only after everything fitted, so a failed Encode leaves the image as
    // it was, though the buffer may be partly written. The image borrows the buffer from here on.
    mBitsPerPixel = 8 * bytes;
    mBytesPerPixel = bytes;
    mFormat = bitmap.GetFormat();
    mOpacity = bitmap.GetOpacity();
    mBox = UUBox(0, 0, int16_t(height), int16_t(width));
    mData = buffer;
    return uint16_t(writer.position);
}

uint16_t MMEncodedImage::FindEncodedSize(UUBitmap const& bitmap) {
    int32_t bytes = BytesPerPixelToEncode(bitmap.GetFormat());
    int32_t height = bitmap.GetHeight();
    int32_t width = bitmap.GetWidth();
    if (bytes == 0 || bitmap.GetBytesPerPixel() != bytes || !bitmap.IsSane())
        return 0;
    uint64_t runBytes = 0;
    uint64_t pixelBytes = 0;
    for (int32_t v = 0; v < height; ++v) {
        RunByteCounter counter;
        EmitRuns(RowOf(bitmap, v), width, bytes, counter);
        uint32_t stored = uint32_t(OpaqueCount(RowOf(bitmap, v), width, bytes)) * bytes;
        if (counter.count + stored > uint32_t(cRowRoom))
            return 0;
        runBytes += counter.count;
        pixelBytes += stored;
    }
    // One XRGB row of 4 pixels with the middle two opaque: 6 bytes of table and 3 runs make 9,
    // padding brings 12, and 8 bytes of pixels give 20.
    uint64_t runsEnd = GetHeaderSize(height) + runBytes;
    uint64_t total = runsEnd + PaddingToWord(uint32_t(runsEnd), bytes) + pixelBytes;
    return total >= 65536u ? 0 : uint16_t(total);
}
