// Typed writes go out as they lie in memory, bools in chunks, and the sticky error stops
// everything, over a writer that collects what it is given.
#include "UUWriter.h"

#include <vector>

#include <gtest/gtest.h>

#include "UUReader.h"

namespace {

// Collects the bytes and the size of every write; can be told to fail after some bytes.
class CollectingWriter : public UUStandardWriter {
public:
    bool DoWrite(const void* buffer, uint32_t count) override {
        if (GetError() != UUReader::cNoError)
            return false;
        writes.push_back(count);
        if (bytes.size() + count > capacity) {
            SetError(-34); // disk full
            return false;
        }
        auto* from = static_cast<const unsigned char*>(buffer);
        bytes.insert(bytes.end(), from, from + count);
        return true;
    }

    std::vector<unsigned char> bytes;
    std::vector<uint32_t> writes;
    size_t capacity = SIZE_MAX;
};

using Bytes = std::vector<unsigned char>;

TEST(UUWriter, WritesValuesInTheMachinesOrder) {
    CollectingWriter writer;
    const int32_t longValue = 258;
    const int16_t shortValue = -2;
    const double doubleValue = 1.0;
    const float floatValue = 1.0f;
    ASSERT_TRUE(writer.WriteOrder());
    ASSERT_TRUE(writer.Write(&longValue, 1));
    ASSERT_TRUE(writer.Write(&shortValue, 1));
    ASSERT_TRUE(writer.Write(&doubleValue, 1));
    ASSERT_TRUE(writer.Write(&floatValue, 1));
    EXPECT_EQ((Bytes{0x49, 0x49, 0x02, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0,    0,
                     0,    0,    0,    0,    0xF0, 0x3F, 0x00, 0x00, 0x80, 0x3F}),
              writer.bytes);
}

TEST(UUWriter, BoolsAreOneByteEachInChunksOfAHundred) {
    CollectingWriter writer;
    bool flags[250];
    for (size_t i = 0; i < 250; ++i)
        flags[i] = i % 2 == 1;
    ASSERT_TRUE(writer.Write(flags, 250));
    EXPECT_EQ((std::vector<uint32_t>{100, 100, 50}), writer.writes);
    ASSERT_EQ(250u, writer.bytes.size());
    for (size_t i = 0; i < 250; ++i)
        ASSERT_EQ(i % 2, writer.bytes[i]) << "bool " << i;
}

TEST(UUWriter, FailureIsStickyAndCountZeroWritesNothing) {
    CollectingWriter writer;
    const int16_t values[3] = {1, 2, 3};
    EXPECT_TRUE(writer.Write(values, 0));
    EXPECT_TRUE(writer.Flush());
    writer.capacity = 4;
    EXPECT_FALSE(writer.Write(values, 3));
    EXPECT_EQ(-34, writer.GetError());
    writer.capacity = SIZE_MAX;
    EXPECT_FALSE(writer.Write(values, 1));
    EXPECT_FALSE(writer.WriteOrder());
    EXPECT_FALSE(writer.Write(values, 0));
    EXPECT_FALSE(writer.Flush());
    EXPECT_TRUE(writer.bytes.empty());
    // Nothing after the failure reached the sink.
    EXPECT_EQ((std::vector<uint32_t>{0, 6}), writer.writes);
}

TEST(UUWriter, RunLongerThanAnyStreamFailsWithoutWriting) {
    CollectingWriter writer;
    const int32_t value = 1;
    EXPECT_FALSE(writer.Write(&value, 0x40000001u));
    EXPECT_EQ(UUReader::cOutsideBlock, writer.GetError());
    EXPECT_TRUE(writer.writes.empty());
}

} // namespace
