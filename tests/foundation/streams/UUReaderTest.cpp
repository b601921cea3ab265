// Typed reads in both byte orders, the byte-order marker, bools in chunks and the sticky
// error, over a reader of a byte vector that records what it is asked for.
#include "UUReader.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A sequential source over bytes: a short read delivers nothing and stores end of file.
class RecordingReader : public UUStandardReader {
public:
    explicit RecordingReader(std::vector<unsigned char> bytes) : mBytes(std::move(bytes)) {}

    // Shares the limits and the error of DoRead through Take, but is not listed in reads, which
    // counts only requests for data.
    bool Advance(uint32_t count) override { return Take(nullptr, count); }
    bool DoRead(void* buffer, uint32_t count) override {
        reads.push_back(count);
        return Take(buffer, count);
    }
    // Counts the change and passes it on, so a test can tell a real change of order from a request
    // for the order already set.
    void ChangeByteOrder(ByteOrder order) override {
        ++orderChanges;
        UUStandardReader::ChangeByteOrder(order);
    }

    std::vector<uint32_t> reads;
    int orderChanges = 0;

private:
    // All or nothing: a request that is too long stores the error and leaves both the buffer and
    // the position alone. Once the error is cleared, the same bytes can still be read.
    bool Take(void* buffer, uint32_t count) {
        if (GetError() != cNoError)
            return false;
        // The position never passes the size, so the subtraction cannot wrap, whereas adding a
        // huge count to the position might.
        if (mBytes.size() - mPosition < count) {
            SetError(cEndOfFile);
            return false;
        }
        // Advance passes no buffer, and an empty vector may have a null data pointer, which memcpy
        // must not be given.
        if (buffer && count)
            std::memcpy(buffer, mBytes.data() + mPosition, count);
        mPosition += count;
        return true;
    }

    std::vector<unsigned char> mBytes;
    size_t mPosition = 0;
};

// The bytes of value in the given order, worked out with shifts.
template <class Bits> void Append(std::vector<unsigned char>* bytes, Bits value, bool big) {
    for (size_t i = 0; i < sizeof(Bits); ++i) {
        // For the 32-bit value 258, big-endian shifts of 24, 16, 8, 0 give 0, 0, 1, 2;
        // little-endian shifts of 0, 8, 16, 24 give 2, 1, 0, 0.
        size_t shift = 8 * (big ? sizeof(Bits) - 1 - i : i);
        bytes->push_back(static_cast<unsigned char>(value >> shift));
    }
}

// Copying the bytes gets at the bits without breaking the aliasing rules. Bits and T must have the
// same size, as the length is taken from Bits.
template <class Bits, class T> Bits BitsOf(T value) {
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A byte order together with the two marker bytes that must select it.
struct OrderCase {
    const char* name;
    UUReader::ByteOrder order;
    std::vector<unsigned char> marker;
};

class UUReaderByteOrder : public testing::TestWithParam<OrderCase> {};

// The input is built with shifts, independently of the reader's own swapping: marker, then 4
// shorts, 4 longs, 2 floats and 2 doubles. That makes raw reads of 2, 8, 16, 8 and 16 bytes, so a
// whole array has to be fetched at once and not element by element.
TEST_P(UUReaderByteOrder, ReadsEveryTypeAfterTheMarker) {
    const bool big = GetParam().order == UUReader::cBigEndian;
    const int16_t shorts[] = {1, -2, 0x1234, INT16_MIN};
    const int32_t longs[] = {258, -1, 0x12345678, INT32_MIN};
    const float floats[] = {1.5f, -0.25f};
    const double doubles[] = {3.141592653589793, -1e300};
    std::vector<unsigned char> bytes = GetParam().marker;
    for (int16_t v : shorts)
        Append(&bytes, uint16_t(v), big);
    for (int32_t v : longs)
        Append(&bytes, uint32_t(v), big);
    for (float v : floats)
        Append(&bytes, BitsOf<uint32_t>(v), big);
    for (double v : doubles)
        Append(&bytes, BitsOf<uint64_t>(v), big);

    RecordingReader reader(bytes);
    int16_t readShorts[4];
    int32_t readLongs[4];
    float readFloats[2];
    double readDoubles[2];
    ASSERT_TRUE(reader.ReadOrder());
    EXPECT_EQ(GetParam().order, reader.GetByteOrder());
    ASSERT_TRUE(reader.Read(readShorts, 4));
    ASSERT_TRUE(reader.Read(readLongs, 4));
    ASSERT_TRUE(reader.Read(readFloats, 2));
    ASSERT_TRUE(reader.Read(readDoubles, 2));
    // Comparing memory demands identical bits, which for floats and doubles is stricter than
    // comparing values.
    EXPECT_EQ(0, std::memcmp(shorts, readShorts, sizeof shorts));
    EXPECT_EQ(0, std::memcmp(longs, readLongs, sizeof longs));
    EXPECT_EQ(0, std::memcmp(floats, readFloats, sizeof floats));
    EXPECT_EQ(0, std::memcmp(doubles, readDoubles, sizeof doubles));
    // One raw read per typed run.
    EXPECT_EQ((std::vector<uint32_t>{2, 8, 16, 8, 16}), reader.reads);
}

INSTANTIATE_TEST_SUITE_P(Orders, UUReaderByteOrder,
                         testing::Values(OrderCase{"Little", UUReader::cLittleEndian, {0x49, 0x49}},
                                         OrderCase{"Big", UUReader::cBigEndian, {0x4D, 0x4D}}),
                         [](const testing::TestParamInfo<OrderCase>& paramInfo) {
                             return std::string(paramInfo.param.name);
                         });

// After the marker the bytes 0, 0, 1, 2 are taken as 0x00000102, which is 258; in little-endian
// order they would give 0x02010000.
TEST(UUReader, BigEndianMarkerSwitchesLaterReads) {
    RecordingReader reader({0x4D, 0x4D, 0x00, 0x00, 0x01, 0x02});
    int32_t value = 0;
    ASSERT_TRUE(reader.ReadOrder());
    EXPECT_EQ(UUReader::cBigEndian, reader.GetByteOrder());
    ASSERT_TRUE(reader.Read(&value, 1));
    EXPECT_EQ(258, value);
}

TEST(UUReader, UnknownMarkerKillsTheStreamAndKeepsTheOrder) {
    RecordingReader reader({0x49, 0x4D, 0x01, 0x02});
    // Moves away from the little-endian order a reader starts with, so that keeping the order can
    // be told from falling back to the default.
    reader.ChangeByteOrder(UUReader::cBigEndian);
    EXPECT_FALSE(reader.ReadOrder());
    EXPECT_EQ(UUReader::cBadByteOrderMarker, reader.GetError());
    EXPECT_EQ(UUReader::cBigEndian, reader.GetByteOrder());
    int16_t untouched = 77;
    EXPECT_FALSE(reader.Read(&untouched, 1));
    // A failed read leaves the caller's variable as it was, so callers must test the result and
    // not the value.
    EXPECT_EQ(77, untouched);
    EXPECT_EQ(1u, reader.reads.size()); // only the marker was read
}

// Four bytes are wanted and three exist. The stored error then stops every kind of call tried
// here, even a read of zero elements, which would succeed on a healthy stream.
TEST(UUReader, ShortReadIsEndOfFileAndEveryLaterOperationFails) {
    RecordingReader reader({1, 2, 3});
    int32_t value = 0;
    EXPECT_FALSE(reader.Read(&value, 1));
    EXPECT_EQ(UUReader::cEndOfFile, reader.GetError());

    int16_t shortValue = 5;
    bool flag = false;
    char byte = 0;
    EXPECT_FALSE(reader.Read(&shortValue, 1));
    EXPECT_FALSE(reader.Read(&flag, 1));
    EXPECT_FALSE(reader.Read(&shortValue, 0));
    EXPECT_FALSE(reader.DoRead(&byte, 1));
    EXPECT_FALSE(reader.ReadOrder());
    EXPECT_EQ(5, shortValue);
    EXPECT_EQ(UUReader::cEndOfFile, reader.GetError());

    // Storing 0 revives it.
    reader.SetError(UUReader::cNoError);
    // The short read consumed nothing, so reading resumes at the first byte: 1, 2 in little-endian
    // order is 0x0201.
    EXPECT_TRUE(reader.Read(&shortValue, 1));
    EXPECT_EQ(0x0201, shortValue);
}

// The variables can stay uninitialized because a count of zero stores nothing in them. Even an
// empty stream has enough bytes for it, so no end of file is raised.
TEST(UUReader, CountOfZeroSucceedsOnAHealthyStream) {
    RecordingReader reader({});
    int16_t s;
    int32_t l;
    double d;
    bool b;
    EXPECT_TRUE(reader.Read(&s, 0));
    EXPECT_TRUE(reader.Read(&l, 0));
    EXPECT_TRUE(reader.Read(&d, 0));
    EXPECT_TRUE(reader.Read(&b, 0));
    EXPECT_EQ(UUReader::cNoError, reader.GetError());
}

TEST(UUReader, RunLongerThanAnyStreamFailsWithoutReading) {
    // Exactly 8 bytes are supplied so that a byte count wrapped to 8 would succeed and be noticed.
    // The size has to be checked before the raw read, which is why no read is recorded.
    RecordingReader reader({1, 2, 3, 4, 5, 6, 7, 8});
    double value = 0;
    // 0x20000001 doubles are 8 bytes more than 32 bits can count: no wrap to one double.
    EXPECT_FALSE(reader.Read(&value, 0x20000001u));
    EXPECT_EQ(UUReader::cEndOfFile, reader.GetError());
    EXPECT_TRUE(reader.reads.empty());
}

TEST(UUReader, BoolsAreAnyNonZeroByteAndGoInChunksOfAHundred) {
    RecordingReader small({0x00, 0x01, 0xFF});
    // Each flag starts as the opposite of what is expected, so an element that was never written
    // fails the check.
    bool flags[3] = {true, false, false};
    ASSERT_TRUE(small.Read(flags, 3));
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[1]);
    EXPECT_TRUE(flags[2]);

    // The pattern repeats every 3 bytes and a chunk holds 100, so the chunks start at different
    // points of the pattern. A chunk stored in the wrong place would therefore not match.
    std::vector<unsigned char> bytes(250);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i % 3);
    RecordingReader large(bytes);
    bool many[250];
    ASSERT_TRUE(large.Read(many, 250));
    EXPECT_EQ((std::vector<uint32_t>{100, 100, 50}), large.reads);
    for (size_t i = 0; i < 250; ++i)
        ASSERT_EQ(i % 3 != 0, many[i]) << "bool " << i;
}

// A new reader is little-endian, so setting that order or reading the 0x49 0x49 marker must not
// reach ChangeByteOrder. Only the move to big-endian does, and asking for big-endian again adds
// nothing.
TEST(UUReader, SetByteOrderChangesOnlyADifferentOrder) {
    RecordingReader reader({0x49, 0x49, 0x4D, 0x4D});
    reader.SetByteOrder(UUReader::cLittleEndian);
    EXPECT_EQ(0, reader.orderChanges);
    ASSERT_TRUE(reader.ReadOrder()); // II again: no change
    EXPECT_EQ(0, reader.orderChanges);
    ASSERT_TRUE(reader.ReadOrder()); // MM
    EXPECT_EQ(1, reader.orderChanges);
    reader.SetByteOrder(UUReader::cBigEndian);
    EXPECT_EQ(1, reader.orderChanges);
}

// Swapping works in place and per element: the two shorts keep their places while the bytes within
// each are reversed.
TEST(UUReader, SwapBytesReversesEachElementWhole) {
    int16_t s[] = {0x1234, 0x0001};
    UUReader::SwapBytes(s, 2);
    EXPECT_EQ(0x3412, s[0]);
    EXPECT_EQ(0x0100, s[1]);

    int32_t l = 0x01020304;
    UUReader::SwapBytes(&l, 1);
    EXPECT_EQ(0x04030201, l);

    // A double is one 64-bit element, not two 32-bit halves.
    const double value = 1.0;
    double swapped = value;
    UUReader::SwapBytes(&swapped, 1);
    EXPECT_EQ(0x000000000000F03Full, BitsOf<uint64_t>(swapped));

    float f = 1.0f; // 0x3F800000
    UUReader::SwapBytes(&f, 1);
    EXPECT_EQ(0x0000803Fu, BitsOf<uint32_t>(f));
}

} // namespace
