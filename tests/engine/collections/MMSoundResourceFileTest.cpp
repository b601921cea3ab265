// Sound collection files built from WAV tones: the per-item format fields in both byte
// orders, dense and sparse size tables, refused sections and lips sizes, and the
// playing-time arithmetic.
#include "MMSoundResourceFile.h"

#include <vector>

#include <gtest/gtest.h>

#include "ScopedResourceFileErrorHandler.h"
#include "SoundCollectionTesting.h"

namespace {

using Info = MMSoundResourceInfo;

// Each test but the last has the builder write a collection into a byte vector, opens those bytes
// from memory and reads item fields back through the one file object. Some tests overwrite a
// single number in the built bytes first, either to make the open fail or to plant a value that
// must not show up in the answers. A loop that opens several collections closes the file at the
// end of each round. The last test opens nothing and calls the static time and size arithmetic
// alone.
class MMSoundResourceFileTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a builder
    // that is not valid.
    void SetUp() override { ASSERT_TRUE(builder.IsValid()); }
    bool Open(std::vector<uint8_t> const& bytes) {
        return file.OpenForReadingFromMemory(bytes.data(), int32_t(bytes.size()), true, false);
    }
    // Six 8-bit items of 441 frames, those listed with lips data.
    std::vector<uint8_t> SixItems(std::vector<int> const& withLips) {
        std::vector<SoundItemSource> items;
        for (int i = 0; i < 6; ++i) {
            SoundItemSource item{"s" + std::to_string(i), Tone{11025, 8, 1, 441}};
            // One match in the list is enough to set the flag: {1, 2, 4} marks those three items,
            // and an empty list marks none.
            for (int k : withLips)
                item.lips = item.lips || k == i;
            items.push_back(item);
        }
        return BuildSoundFile(builder, items, false);
    }

    ScopedResourceFileErrorHandler errors;
    CollectionBuilder builder;
    MMSoundResourceFile file;
};

TEST_F(MMSoundResourceFileTest, BuiltItemsReadBackInBothByteOrders) {
    // The items differ in rate, sample size, channels, loading, coding and lips data, so a field
    // read from the wrong place or item gives a wrong value below.
    std::vector<SoundItemSource> items = {
        {"plain", Tone{22050, 16, 1, 2205}},
        {"coded", Tone{44100, 16, 2, 4410}, "streamed", "soundBytes"},
        {"lips", Tone{11025, 8, 1, 1000}, "whole", "none", true}};
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::vector<uint8_t> bytes = BuildSoundFile(builder, items, bigEndian);
        ASSERT_FALSE(bytes.empty()) << builder.Errors();
        ASSERT_TRUE(Open(bytes));
        EXPECT_TRUE(file.VerifyTimeStamp());
        EXPECT_STREQ("coded", file.GetName(1));
        EXPECT_EQ(Info::cRate22k, file.GetSampleRate(0));
        EXPECT_EQ(Info::cSize16Bit, file.GetSampleSize(0));
        EXPECT_EQ(Info::cMono, file.GetChannelType(0));
        // 2205 frames of 2 bytes make 4410 bytes, and 2205 frames at 22050 per second last 100 ms.
        EXPECT_EQ(4410, file.GetUncompressedSize(0));
        EXPECT_EQ(100, file.GetPlayingTime(0));
        EXPECT_EQ(Info::cRate44k, file.GetSampleRate(1));
        EXPECT_EQ(Info::cStereo, file.GetChannelType(1));
        EXPECT_NE(Info::cLoadWhole, file.GetSoundLoad(1));
        EXPECT_EQ(Info::cSoundBytes, file.GetCompressionType(1));
        EXPECT_EQ(2, file.GetCompressionRatio(1));
        // A stereo 16-bit frame takes 4 bytes, so 4410 frames make 17640 bytes. At ratio 2 the
        // stored data is half of that, 8820, while the playing time still follows the full size.
        EXPECT_EQ(4410 * 4, file.GetUncompressedSize(1));
        EXPECT_EQ(8820, file.GetDataSize(1));
        EXPECT_EQ(100, file.GetPlayingTime(1));
        EXPECT_EQ(Info::cLipsByVolume, file.GetLipsType(2));
        // Lips data takes one byte for each started run of 441 samples, so the last 118 samples
        // get a byte too.
        EXPECT_EQ(3, file.GetLipsDataSize(2)) << "441, 441 and 118 samples";
        // The 3 lips bytes are not counted as sound: 1000 frames of 1 byte stay 1000.
        EXPECT_EQ(1000, file.GetUncompressedSize(2));
        // 1000 frames at 11025 per second last 90.7 ms, and the fraction is dropped.
        EXPECT_EQ(90, file.GetPlayingTime(2));
        file.Close(false);
    }
}

TEST_F(MMSoundResourceFileTest, ASectionOfAnotherVersionIsRefused) {
    std::vector<uint8_t> bytes = BuildSoundFile(builder, {{"a", Tone{}}}, false);
    // Only the 2-byte version number changes, written in the byte order of the build, so it is the
    // one thing the open can object to.
    PutNumber(bytes, size_t(SoundSectionOffsets(1).version), 7, 2, false);
    EXPECT_FALSE(Open(bytes));
    EXPECT_EQ(MMResourceFileErrors::cBadVersion, errors.GetError());
}

TEST_F(MMSoundResourceFileTest, SizeTablesAreDenseForTwoThirdsOfTheItemsAndSparseBelow) {
    // Four of six items is exactly two thirds and still gives a dense table, while three of six
    // gives a sparse one. No lips data at all also counts as dense.
    struct Case {
        std::vector<int> withLips;
        bool dense;
    } const cases[] = {{{0, 2, 3, 5}, true}, {{1, 2, 4}, false}, {{}, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.withLips.size());
        std::vector<uint8_t> bytes = SixItems(c.withLips);
        // Stops before the overwrite below, which needs the bytes of a finished build.
        ASSERT_FALSE(bytes.empty()) << builder.Errors();
        // Item 0's entry says 9 even where it has no lips data.
        if (c.withLips.empty() || c.withLips[0] != 0)
            PutNumber(bytes, size_t(SoundSectionOffsets(6).lips), 9, 4, false);
        ASSERT_TRUE(Open(bytes));
        EXPECT_EQ(c.dense, file.HasDenseLipsSizes());
        EXPECT_TRUE(file.HasDenseUncompressedSizes()) << "no item is compressed";
        for (int16_t i = 0; i < 6; ++i) {
            bool lips = false;
            for (int k : c.withLips)
                lips = lips || k == i;
            // 441 samples fill exactly one lips step, so the size is 1 and not 2. Item 0 must give
            // 0 when it is not listed, although its entry was set to 9.
            EXPECT_EQ(lips ? 1 : 0, file.GetLipsDataSize(i)) << i;
            EXPECT_EQ(441, file.GetUncompressedSize(i)) << i;
            EXPECT_EQ(40, file.GetPlayingTime(i));
        }
        file.Close(false);
    }
}

TEST_F(MMSoundResourceFileTest, LipsDataLargerThanTheItemIsRefused) {
    std::vector<uint8_t> bytes =
        BuildSoundFile(builder, {{"a", Tone{11025, 8, 1, 441}, "whole", "none", true}}, false);
    // The item has only 441 bytes of samples, so a lips size of 500 cannot fit in it.
    PutNumber(bytes, size_t(SoundSectionOffsets(1).lips), 500, 4, false);
    EXPECT_FALSE(Open(bytes));
    EXPECT_EQ(MMResourceFileErrors::cRead, errors.GetError());
}

TEST(MMSoundResourceFile, PlayingTimesAndBufferSizesFollowTheFormat) {
    // The time is the bytes divided by bytes per second, cut to whole milliseconds: 440 bytes at
    // 11025 per second are 39.9 ms and give 39, while 441 give exactly 40. The rate value 3 is
    // computed like cRate11k.
    struct Case {
        int32_t bytes;
        Info::SampleRate rate;
        Info::SampleSize size;
        Info::ChannelType channels;
        int32_t milliseconds;
    } const cases[] = {
        {44100, Info::cRate11k, Info::cSize16Bit, Info::cStereo, 1000},
        {441, Info::cRate11k, Info::cSize8Bit, Info::cMono, 40},
        {440, Info::cRate11k, Info::cSize8Bit, Info::cMono, 39},
        {441, Info::SampleRate(3), Info::cSize8Bit, Info::cMono, 40},
        {7056, Info::cRate44k, Info::cSize16Bit, Info::cStereo, 40},
        {1764, Info::cRate22k, Info::cSize16Bit, Info::cMono, 40},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.milliseconds, MMSoundResourceFile::CalculateAnyPlayingTime(c.bytes, c.rate,
                                                                               c.size, c.channels));
    }
    // The reverse of the 7056-byte case above: 44100 frames of 4 bytes are 176400 bytes per
    // second, and 40 ms of that is 7056.
    EXPECT_EQ(7056, MMSoundResourceFile::CalculateAnyBufferSize(40, Info::cRate44k,
                                                                Info::cSize16Bit, Info::cStereo));
    EXPECT_EQ(444, MMSoundResourceFile::CalculateAnyBufferSize(10, Info::cRate11k, Info::cSize16Bit,
                                                               Info::cStereo))
        << "441 bytes round up to whole frames of 4";
}

} // namespace
