// The memory, reader and random-access-stream inputs: the runs they lend, refills at the
// buffer's boundaries, seeking, the end of input and errors of the reader below.
#include "UUBufferedInput.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UUMemory.h"

namespace {

// Gives byte i the value (start + i) * 7 + 1 modulo 256, so a run begins 1, 8, 15 and wraps from
// 253 to 4 at index 37. As 7 is odd, 256 bytes in a row all differ, and a run delivered from a
// slightly wrong offset cannot pass for the right one.
std::vector<unsigned char> Counting(int32_t size, int32_t start = 0) {
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i)
        bytes[size_t(i)] = (unsigned char)((start + i) * 7 + 1);
    return bytes;
}

// Consumes the whole input in pieces of at most step bytes; every run must lie inside the
// buffer (when one is given).
std::vector<unsigned char> Drain(UUBufferedInput& input, int32_t step,
                                 const std::vector<unsigned char>* buffer = nullptr) {
    std::vector<unsigned char> got;
    while (!input.IsDone()) {
        const unsigned char* bytes = nullptr;
        // BeginRead only lends the run; the position moves in EndRead, by the count taken there.
        int32_t run = input.BeginRead(&bytes);
        // An input can stop without having delivered its total, so an empty run has to end the
        // loop too.
        if (run == 0)
            break;
        if (buffer) {
            EXPECT_GE(bytes, buffer->data());
            // A run may end exactly at the buffer's end, hence the inclusive comparison.
            EXPECT_LE(bytes + run, buffer->data() + buffer->size());
        }
        int32_t count = std::min(run, step);
        // The bytes are copied before EndRead, because a lent run may lie in a buffer that a later
        // refill overwrites.
        got.insert(got.end(), bytes, bytes + count);
        EXPECT_EQ(count, input.EndRead(count));
    }
    return got;
}

TEST(UUBufferedInputFromMemory, LendsTheRestAndClampsSeeks) {
    std::vector<unsigned char> data = Counting(10);
    UUBufferedInputFromMemory input(data.data(), 10, false);
    const unsigned char* bytes = nullptr;
    EXPECT_EQ(10, input.BeginRead(&bytes));
    // The memory input lends a pointer into the caller's own block and copies nothing.
    EXPECT_EQ(data.data(), bytes);
    input.EndRead(4);
    EXPECT_EQ(6, input.BeginRead(&bytes));
    EXPECT_EQ(data.data() + 4, bytes);
    EXPECT_EQ(4, input.GetPosition());
    // Seek answers with the position it reached, not the one asked for: -3 becomes 0 and 20
    // becomes 10, the size.
    EXPECT_EQ(0, input.Seek(-3));
    EXPECT_EQ(10, input.Seek(20));
    EXPECT_TRUE(input.IsDone());
    EXPECT_EQ(0, input.BeginRead(&bytes));
    EXPECT_FALSE(input.IsSwapped());
    EXPECT_TRUE(UUBufferedInputFromMemory(data.data(), 10, true).IsSwapped());
}

TEST(UUBufferedInputFromMemory, EndReadTakesNoMoreThanTheRun) {
    std::vector<unsigned char> data = Counting(10);
    UUBufferedInputFromMemory input(data.data(), 10, false);
    // With the position at 8 of 10, a count of 5 is cut to the 2 bytes left, and a negative count
    // takes nothing instead of moving back. No BeginRead is needed first.
    input.Seek(8);
    EXPECT_EQ(2, input.EndRead(5));
    EXPECT_EQ(0, input.EndRead(-1));
    EXPECT_EQ(10, input.GetPosition());
}

// The total is what the input is told to deliver, and step is the most that Drain takes from a run
// at once.
struct ReaderCase {
    const char* name;
    int32_t total;
    int32_t bufferSize;
    int32_t step;
};

class UUBufferedInputFromReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(UUBufferedInputFromReaderTest, DeliversTheTotalInBufferFulls) {
    const ReaderCase& c = GetParam();
    // The reader holds 50 bytes more than the total, so running past the total would show up as
    // extra bytes and not as a read error.
    std::vector<unsigned char> data = Counting(c.total + 50);
    UUReadOnlyMemory reader(data.data(), int32_t(data.size()));
    std::vector<unsigned char> buffer(static_cast<size_t>(c.bufferSize));
    UUBufferedInputFromReader input(reader, buffer.data(), c.bufferSize, c.total);
    std::vector<unsigned char> got = Drain(input, c.step, &buffer);
    EXPECT_EQ(std::vector<unsigned char>(data.begin(), data.begin() + c.total), got);
    EXPECT_TRUE(input.IsDone());
    EXPECT_EQ(c.total, input.GetPosition());
    EXPECT_EQ(0, input.GetError());
}

// A total of 250 through 100 bytes takes fills of 100, 100 and 50. Through 64 bytes it leaves 58
// for the last fill, and steps of 7 do not divide 64, so a step is cut short at a buffer's end.
INSTANTIATE_TEST_SUITE_P(Cases, UUBufferedInputFromReaderTest,
                         testing::Values(ReaderCase{"WholeBuffers", 300, 100, 100},
                                         ReaderCase{"ShortLastBuffer", 250, 100, 100},
                                         ReaderCase{"SmallSteps", 250, 64, 7},
                                         ReaderCase{"BufferLargerThanTotal", 30, 100, 11},
                                         ReaderCase{"Empty", 0, 16, 4}),
                         [](const testing::TestParamInfo<ReaderCase>& row) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(row.param.name);
                         });

TEST(UUBufferedInputFromReader, AFailingReaderEndsTheInputWithItsError) {
    std::vector<unsigned char> data = Counting(150);
    UUReadOnlyMemory reader(data.data(), 150);
    std::vector<unsigned char> buffer(100);
    // The input is promised 400 bytes but the reader has 150. The first fill of 100 succeeds; the
    // second asks for more than the 50 left and fails as a whole, so those 50 are not delivered.
    UUBufferedInputFromReader input(reader, buffer.data(), 100, 400);
    // A step above the buffer size takes every run whole.
    std::vector<unsigned char> got = Drain(input, 1000);
    EXPECT_EQ(std::vector<unsigned char>(data.begin(), data.begin() + 100), got);
    EXPECT_TRUE(input.IsDone());
    EXPECT_EQ(UUReader::cOutsideBlock, input.GetError());
    EXPECT_EQ(100, input.GetPosition());
}

TEST(UUBufferedInputFromReader, TakesTheOrderOfTheReaderAndCannotSeek) {
    std::vector<unsigned char> data = Counting(20);
    UUReadOnlyMemory reader(data.data(), 20);
    unsigned char buffer[8];
    UUBufferedInputFromReader input(reader, buffer, 8, 20);
    EXPECT_FALSE(input.IsSwapped());
    reader.SetByteOrder(UUReader::cBigEndian);
    // The order is asked of the reader at each call, so a change made after construction still
    // counts.
    EXPECT_TRUE(input.IsSwapped());
    const unsigned char* bytes = nullptr;
    // The first run is the full 8 bytes; taking 3 fewer leaves the position at 5, in the middle of
    // the buffer.
    input.EndRead(input.BeginRead(&bytes) - 3);
    // This input only goes forward by reading, so Seek moves nothing and returns the current
    // position.
    EXPECT_EQ(5, input.Seek(12));
    EXPECT_EQ(5, input.GetPosition());
}

// The target is passed to Seek, and taken is the position it must settle on after clamping to the
// range.
struct SeekCase {
    const char* name;
    int32_t target;
    int32_t taken;
};

class UUBufferedInputFromRandomAccessStreamTest : public testing::TestWithParam<SeekCase> {};

TEST_P(UUBufferedInputFromRandomAccessStreamTest, SeeksAndDeliversTheRestOfTheRange) {
    // The range starts at an offset that is no multiple of the buffer size, so mixing up stream
    // offsets and input positions gives wrong bytes.
    const int32_t start = 37;
    const int32_t total = 500;
    // Twenty bytes follow the range, which makes its end differ from the end of the stream.
    std::vector<unsigned char> data = Counting(start + total + 20);
    UUMemory stream(data.data(), int32_t(data.size()));
    std::vector<unsigned char> buffer(64);
    UUBufferedInputFromRandomAccessStream input(stream, buffer.data(), 64, start, total);
    Drain(input, 10); // seeks go back from the end
    EXPECT_EQ(GetParam().taken, input.Seek(GetParam().target));
    EXPECT_EQ(GetParam().taken, input.GetPosition());
    std::vector<unsigned char> got = Drain(input, 13, &buffer);
    // Positions count from the start of the range: after a seek to 100, the 400 bytes at stream
    // offsets 137 to 536 must follow.
    EXPECT_EQ(std::vector<unsigned char>(data.begin() + start + GetParam().taken,
                                         data.begin() + start + total),
              got);
    EXPECT_TRUE(input.IsDone());
}

// Counted from the range's start in buffers of 64, 128 is the start of the third block and 490
// lies in the last one, which runs from 448 and holds only 52 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, UUBufferedInputFromRandomAccessStreamTest,
    testing::Values(SeekCase{"Start", 0, 0}, SeekCase{"Before", -5, 0},
                    SeekCase{"InsideABlock", 100, 100}, SeekCase{"OnABlockBoundary", 128, 128},
                    SeekCase{"InTheLastShortBlock", 490, 490}, SeekCase{"AtTheEnd", 500, 500},
                    SeekCase{"PastTheEnd", 900, 500}),
    [](const testing::TestParamInfo<SeekCase>& row) { return std::string(row.param.name); });

TEST(UUBufferedInputFromRandomAccessStream, StartsAtItsOffset) {
    std::vector<unsigned char> data = Counting(100);
    UUMemory stream(data.data(), 100);
    unsigned char buffer[16];
    // The stream itself still stands at 0, so the input has to go to offset 90 on its own before
    // its first fill. The buffer is larger than the range of 10.
    UUBufferedInputFromRandomAccessStream input(stream, buffer, 16, 90, 10);
    std::vector<unsigned char> got = Drain(input, 100);
    EXPECT_EQ(std::vector<unsigned char>(data.begin() + 90, data.end()), got);
}

} // namespace
