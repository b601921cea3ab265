// Lips tracks: values by time, deep copies, and tracks computed from 8- and 16-bit samples.
#include "MMLipsData.h"

#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "UUMemory.h"

namespace {

using Info = MMSoundResourceInfo;

// Builds lips data holding the given values, one for each 40 ms of sound. The values are copied
// into a newly allocated array, so the caller may pass a temporary list. Tests of lookup and
// copying start from this helper; those of computed tracks use Generate instead.
MMLipsData Track(std::vector<char> const& values) {
    char* array =
        ALMemtoolsTemplateNewArray(static_cast<char*>(nullptr), uint32_t(values.size()),
                                   ALMemtools::defaultSafeAllocator, ALMemtools::cMayFail);
    std::copy(values.begin(), values.end(), array);
    return MMLipsData(array, int32_t(values.size()), true);
}

// Runs the volume computation over raw sample bytes and returns just the values it reports. There
// is room for 64 values, which limits the sounds a test can pass to 64 windows.
std::vector<uint8_t> Generate(std::vector<uint8_t> samples, Info::SampleRate rate,
                              Info::SampleSize size, Info::ChannelType channels) {
    UUReadOnlyMemory in(samples.data(), int32_t(samples.size()));
    // The 16-bit tests pass the bytes of int16_t arrays as they lie in memory, so they must be
    // read in the machine's own order.
    in.ChangeByteOrder(UUReader::cMachineByteOrder);
    // The filler makes a value that was counted but never written stand out, where zero would pass
    // for silence.
    std::vector<uint8_t> values(64, 0xEE);
    UUMemory out(values.data(), int32_t(values.size()));
    int32_t count = -1;
    EXPECT_TRUE(
        MMLipsByVolume::Generate(in, int32_t(samples.size()), rate, size, channels, out, &count));
    values.resize(size_t(count));
    return values;
}

TEST(MMLipsData, ValuesCoverFortyMillisecondsEach) {
    MMLipsData lips = Track({10, 20, 30});
    struct Case {
        int32_t time;
        // The index is the time divided by 40, rounded toward zero: -1 gives 0 and so the first
        // value, -40 gives -1 and lies outside. 119 gives 2, the last value, and 120 gives 3, past
        // the end. Outside the track the value is 0.
        uint8_t value;
    } const cases[] = {{0, 10}, {39, 10}, {40, 20}, {-1, 10}, {-40, 0}, {119, 30}, {120, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(c.value, lips.GetValue(c.time));
    }
    EXPECT_EQ(0, MMLipsData().GetValue(0));
}

TEST(MMLipsData, CopiesOwnTheirValues) {
    MMLipsData copy;
    {
        MMLipsData lips = Track({5, 6});
        copy = lips;
        // Assigning to itself must not release the values before they are copied.
        copy = copy;
        MMLipsData another(lips);
        EXPECT_EQ(6, another.GetValue(40));
    }
    // The track copied from is gone by now, so these reads succeed only if the copy has an array
    // of its own.
    EXPECT_EQ(2, copy.GetCount());
    EXPECT_EQ(6, copy.GetValue(40));
    copy = MMLipsData();
    EXPECT_EQ(0, copy.GetCount());
}

TEST(MMLipsByVolume, WindowsOfFortyMillisecondsGiveOneValueEach) {
    // 128 is the middle of unsigned 8-bit samples, hence silence; 882 samples make two windows of
    // 441.
    EXPECT_EQ(std::vector<uint8_t>({0, 0}), Generate(std::vector<uint8_t>(882, 128), Info::cRate11k,
                                                     Info::cSize8Bit, Info::cMono));
    // Samples 10 above the middle give 10, also in the last window of 118 samples. Dividing that
    // window's sum by a full 441 would give 2 instead.
    std::vector<uint8_t> bytes(1000, 128 + 10);
    EXPECT_EQ(std::vector<uint8_t>({10, 10, 10}),
              Generate(bytes, Info::cRate11k, Info::cSize8Bit, Info::cMono))
        << "441, 441 and 118 samples";
    std::vector<int16_t> full(2 * 441);
    // The two extremes nearly cancel when added with their signs, so 127 shows that the size of a
    // sample counts, not its sign. The size of -32768 is 32768, which does not fit 16 bits.
    for (size_t k = 0; k < full.size(); ++k)
        full[k] = k % 2 ? 32767 : -32768;
    const auto* raw = reinterpret_cast<const uint8_t*>(full.data());
    std::vector<uint8_t> words(raw, raw + full.size() * 2);
    EXPECT_EQ(std::vector<uint8_t>({127, 127}),
              Generate(words, Info::cRate11k, Info::cSize16Bit, Info::cMono));
}

TEST(MMLipsByVolume, RateCodeThreeCountsAsTheLowestRate) {
    // 1,764 samples are 882 stereo frames, or two windows of 441 frames at 11,025 Hz; at twice
    // that rate they would fill just one. A sample of 256 gives the value 1.
    std::vector<int16_t> samples(441 * 2 * 2, 256);
    const auto* raw = reinterpret_cast<const uint8_t*>(samples.data());
    std::vector<uint8_t> words(raw, raw + samples.size() * 2);
    EXPECT_EQ(std::vector<uint8_t>({1, 1}),
              Generate(words, Info::SampleRate(3), Info::cSize16Bit, Info::cStereo));
}

} // namespace
