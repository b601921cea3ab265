// The checksum's own table rule against a carry-less product worked out here, its known
// vectors, split folds, and the reads that stream sums make with a granting, a grudging
// and a refusing buffer source.
#include "UUCheckSum.h"

#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "UUMemory.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The usual CRC-32 polynomial, most significant bit first, with its x^32 term left out.
constexpr uint32_t cGenerator = 0x04C11DB7;

// The low 32 bits of the carry-less product of index and the generator, taken over the
// generator's bits: the table rule without any reduction.
uint32_t CarrylessEntry(uint32_t index) {
    // Needs 64 bits: the generator's highest set bit is 26, so an index of 64 or more reaches bit
    // 32 and above. Those bits must drop out at the final cast, not disturb the shifts.
    uint64_t product = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (cGenerator & (1u << bit))
            product ^= uint64_t(index) << bit;
    return uint32_t(product);
}

// Folds one byte at a time: the sum's top byte xored with the new byte picks the entry, which is
// xored into the sum shifted left by 8. An empty block returns the start value.
uint32_t ReferenceSum(const Bytes& bytes, uint32_t sum) {
    for (unsigned char byte : bytes)
        sum = (sum << 8) ^ CarrylessEntry((sum >> 24) ^ byte);
    return sum;
}

// The standard most-significant-bit-first CRC, one bit at a time.
uint32_t StandardCrc(const Bytes& bytes, uint32_t crc) {
    for (unsigned char byte : bytes) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ cGenerator : crc << 1;
    }
    return crc;
}

// The standard fixes the output of mt19937 for a given seed, so each seed names one unchanging
// block.
Bytes RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(random());
    return bytes;
}

// Both rules agree while the product stays within 32 bits. Index 63 reaches bit 31 at most; index
// 64 gives 0x130476DC0, whose top bit this table simply drops, leaving 0x30476DC0, while the
// standard rule also xors the generator in. The comparison with i < 64 pins both sides: equal
// below, different from 64 on.
TEST(UUCheckSum, TableFollowsItsOwnRuleAndTheStandardOneOnlyBelow64) {
    UUCheckSum checksum;
    for (uint32_t i = 0; i < 256; ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        EXPECT_EQ(CarrylessEntry(i), checksum.GetTableEntry(i));
        const uint32_t standard = StandardCrc({static_cast<unsigned char>(i)}, 0);
        EXPECT_EQ(i < 64, standard == checksum.GetTableEntry(i));
    }
    // Literal values guard against a mistake shared by the table and CarrylessEntry. Entry 32 is
    // the generator shifted left by 5, and 64 is the first to lose a bit.
    const struct {
        uint32_t index;
        uint32_t entry;
    } telling[] = {{1, 0x04C11DB7},  {2, 0x09823B6E},   {32, 0x9823B6E0},
                   {64, 0x30476DC0}, {128, 0x608EDB80}, {255, 0xBCB4666D}};
    for (const auto& t : telling)
        EXPECT_EQ(t.entry, checksum.GetTableEntry(t.index)) << "entry " << t.index;
}

// Each sum is checked against the class and against ReferenceSum, so the reference used by the
// other tests is tied to literals too. The empty case shows that the start value comes back
// unchanged.
TEST(UUCheckSum, KnownSums) {
    UUCheckSum checksum;
    const struct {
        const char* name;
        Bytes bytes;
        uint32_t start;
        uint32_t sum;
    } cases[] = {
        {"abc", {'a', 'b', 'c'}, 0, 0x56A6F1B6},
        {"0x40", {0x40}, 0, 0x30476DC0},
        {"0x01", {0x01}, 0, 0x04C11DB7},
        {"nothing", {}, 0x12345678, 0x12345678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sum,
                  checksum.CheckBytesFromArray(c.bytes.data(), uint32_t(c.bytes.size()), c.start));
        EXPECT_EQ(c.sum, ReferenceSum(c.bytes, c.start));
    }
    // The standard table would have given another sum for abc.
    EXPECT_EQ(0x2C17398Cu, StandardCrc({'a', 'b', 'c'}, 0));
}

// The sum of the first part is the start value for the second, with nothing else carried over.
// Splits at 0 and 1000 make one part empty.
TEST(UUCheckSum, SplitFoldsEqualOneFold) {
    UUCheckSum checksum;
    const Bytes block = RandomBytes(1000, 1);
    const uint32_t whole = checksum.DoCheckSum(block.data(), 1000, 0);
    EXPECT_EQ(ReferenceSum(block, 0), whole);
    for (uint32_t split : {0u, 1u, 63u, 64u, 500u, 999u, 1000u}) {
        uint32_t first = checksum.DoCheckSum(block.data(), split, 0);
        EXPECT_EQ(whole, checksum.DoCheckSum(block.data() + split, 1000 - split, first))
            << "split at " << split;
    }
}

// A memory reader that records the size of every read.
class RecordingReader : public UUReadOnlyMemory {
public:
    using UUReadOnlyMemory::UUReadOnlyMemory;
    // The size is noted before the read is tried, so failed reads are listed too.
    bool DoRead(void* buffer, uint32_t count) override {
        reads.push_back(count);
        return UUReadOnlyMemory::DoRead(buffer, count);
    }
    std::vector<uint32_t> reads;
};

// These two live outside the fixture because RecordingSource receives only a size. SetUp resets
// both before each stream case.
std::vector<uint32_t> asked;
uint32_t refuseAbove = UINT32_MAX;

// A refused request is recorded as well, which lets a test see the whole sequence of sizes tried.
// Sizes above the limit get null without touching the allocator.
unsigned char* RecordingSource(uint32_t size) {
    asked.push_back(size);
    if (size > refuseAbove)
        return nullptr;
    return ALMemtoolsTemplateNewArray(static_cast<unsigned char*>(nullptr), size,
                                      ALMemtools::defaultUnsafeAllocator, ALMemtools::cMayFail);
}

// One run of the stream sum: refuseAbove is the largest buffer the source grants, asked the
// requests expected from the checksum, and reads the sizes expected at the reader.
struct StreamCase {
    const char* name;
    uint32_t count;
    uint32_t refuseAbove;
    std::vector<uint32_t> asked;
    std::vector<uint32_t> reads;
};

// The buffer source belongs to the class, not to one checksum object, so the previous one is kept
// and put back after each case. Otherwise later tests would allocate through RecordingSource.
class UUCheckSumStream : public testing::TestWithParam<StreamCase> {
protected:
    void SetUp() override {
        asked.clear();
        refuseAbove = GetParam().refuseAbove;
        mPrevious = UUCheckSum::SetBufferSource(RecordingSource);
    }
    void TearDown() override { UUCheckSum::SetBufferSource(mPrevious); }

private:
    UUCheckSum::BufferSource mPrevious = nullptr;
};

// Reads of size bytes and a last one of the rest: 20000 in 512s is 39 of 512 and one of 32.
std::vector<uint32_t> Reads(uint32_t count, uint32_t size) {
    std::vector<uint32_t> reads;
    // The comparison is strict, so an exact multiple ends with a full block and not with an empty
    // read: 1024 in 512s gives 512 and 512.
    for (; count > size; count -= size)
        reads.push_back(size);
    reads.push_back(count);
    return reads;
}

// The start value 7 is non-zero, so a stream sum that ignored it would differ from the array sum.
TEST_P(UUCheckSumStream, ReadsInBlocksOfTheBufferItGot) {
    const StreamCase& c = GetParam();
    const Bytes block = RandomBytes(c.count, 2);
    RecordingReader reader(block.data(), int32_t(block.size()));
    UUCheckSum checksum;
    EXPECT_EQ(checksum.DoCheckSum(block.data(), c.count, 7),
              checksum.CheckBytesFromStream(reader, c.count, 7));
    EXPECT_EQ(c.asked, asked);
    EXPECT_EQ(c.reads, reader.reads);
    EXPECT_EQ(0, reader.GetError());
}

// Up to 512 bytes no buffer is requested. From 513 on the first request is 10240, whatever the
// count, and each refusal halves it: a limit of 2560 grants the third request. When 640 is refused
// too, the reads fall back to blocks of 512.
INSTANTIATE_TEST_SUITE_P(
    Buffers, UUCheckSumStream,
    testing::Values(
        StreamCase{"StackFor512", 512, UINT32_MAX, {}, {512}},
        StreamCase{"BlockFor513", 513, UINT32_MAX, {10240}, {513}},
        StreamCase{"TwoBlocksFor20000", 20000, UINT32_MAX, {10240}, {10240, 9760}},
        StreamCase{"HalvedTwice", 20000, 2560, {10240, 5120, 2560}, Reads(20000, 2560)},
        StreamCase{
            "StackWhenAllRefused", 20000, 0, {10240, 5120, 2560, 1280, 640}, Reads(20000, 512)}),
    [](const testing::TestParamInfo<StreamCase>& paramInfo) {
        return std::string(paramInfo.param.name);
    });

// With nothing to sum the start value returns as it is, and the reader is not even asked for zero
// bytes.
TEST(UUCheckSumStreamReads, ZeroCountReadsNothing) {
    const unsigned char byte = 1;
    RecordingReader reader(&byte, 1);
    UUCheckSum checksum;
    EXPECT_EQ(99u, checksum.CheckBytesFromStream(reader, 0, 99));
    EXPECT_TRUE(reader.reads.empty());
}

// The reader has 300 bytes and 600 are asked for. None of the 300 enters the sum, which equals
// that of 600 zeros, so the result alone does not reveal the failure: a caller has to look at the
// reader's error.
TEST(UUCheckSumStreamReads, FailedReadStillGivesASumOfZerosAndLeavesTheError) {
    const Bytes block = RandomBytes(300, 3);
    RecordingReader reader(block.data(), 300);
    UUCheckSum checksum;
    const Bytes zeros(600, 0);
    EXPECT_EQ(checksum.CheckBytesFromArray(zeros.data(), 600, 5),
              checksum.CheckBytesFromStream(reader, 600, 5));
    EXPECT_EQ(UUReader::cOutsideBlock, reader.GetError());
}

} // namespace
