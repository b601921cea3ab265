// The sound manager's shared settings: stream buffer sizes, levels for volume and pan,
// and the system output volume on the engine's scale.
#include "MMSoundManager.h"

#include <gtest/gtest.h>

#include "FakeSoundManager.h"

namespace {

TEST(MMSoundManager, StreamBufferSizesAre37WindowsRoundedToPages) {
    struct Case {
        MMSoundFormat format;
        // The size follows the data rate. 16-bit mono at 22 kHz carries four times the bytes of
        // 8-bit mono at 11 kHz, so 4 * 16384 = 65536, and 16-bit stereo at 44 kHz carries sixteen
        // times.
        int32_t size;
    } const cases[] = {{1, 16384},
                       {2 | cMMSoundFormat16Bit, 65536},
                       {2 | cMMSoundFormatStereo, 65536},
                       {4 | cMMSoundFormat16Bit | cMMSoundFormatStereo, 262144}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.size, MMSoundManager::GetStreamBufferSize(c.format));
    }
}

TEST(MMSoundManager, VolumeAndPanGiveEachSidesLevel) {
    struct Case {
        int32_t volume, pan;
        // Full volume 1024 gives 256. A positive pan scales that down, 256 * (1024 - 512) / 1024 =
        // 128, while a negative one leaves this side as it is.
        int16_t level;
    } const cases[] = {{1024, 0, 256}, {1024, 512, 128},   {1024, 1024, 0},
                       {0, 0, 0},      {1024, -1024, 256}, {512, -300, 128}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
        EXPECT_EQ(c.level, MMSoundManager::MacAdjustForVolumeAndPan(c.volume, c.pan));
    }
}

TEST(MMSoundManager, SystemVolumeReadsTheLouderSideOnTheEnginesScale) {
    FakeSoundManager fake;
    ScopedSoundBackend scope(&fake);
    struct Case {
        // A level packs two sides of 16 bits each; 128 and 12 read as 128. The scale is not a
        // plain factor of 4: 128 gives 514, not 512.
        int32_t level, volume;
    } const cases[] = {{255, 1023}, {128 << 16 | 12, 514}, {256, 1024}, {0, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.level);
        SetDefaultOutputVolume(c.level);
        EXPECT_EQ(c.volume, MMSoundManager::GetVolume());
    }
    MMSoundManager::SetVolume(512);
    int32_t level = 0;
    GetDefaultOutputVolume(&level);
    // Setting writes 512 / 4 = 128 to both sides. Reading that back would give 514, so the round
    // trip is not exact.
    EXPECT_EQ(128 << 16 | 128, level);
}

} // namespace
