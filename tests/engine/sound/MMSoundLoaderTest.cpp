// Sound loaders over collections built from WAV tones: every kind of item played to its
// end through a generic channel in both byte orders, sound ids, block layouts, sources of
// whole and streamed items, and lips data.
#include "MMSoundLoader.h"

#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"
#include "MMGenericSoundChannel.h"
#include "MMSoundResourceFile.h"
#include "ScopedResourceFileErrorHandler.h"
#include "SoundCollectionTesting.h"
#include "SoundTesting.h"
#include "UUSoundBytesUncompressor.h"

namespace {

// The values serve as item indices into the built collection, so their order must match the
// entries of Items().
enum Item : int16_t { cWhole, cStreamed, cCoded, cCodedWhole, cSmall, cLips, cItemCount };

// A tone gives rate, bits, channels and frames: 44100 frames of 16-bit mono make 88200 bytes. The
// strings after it choose how the item is loaded and compressed, and the last flag adds lips data.
std::vector<SoundItemSource> Items() {
    return {{"whole", Tone{22050, 16, 1, 44100}},
            {"streamed", Tone{22050, 16, 1, 44100}, "streamed"},
            {"coded", Tone{22050, 16, 1, 44100}, "streamed", "soundBytes"},
            {"codedWhole", Tone{44100, 16, 2, 22050}, "whole", "soundBytes"},
            {"small", Tone{11025, 8, 2, 1102}, "streamed"},
            {"lips", Tone{11025, 8, 1, 1000}, "whole", "none", true}};
}

// What playing the item delivers: its samples in the machine's order, decoded from the
// codec's bytes for coded items.
std::vector<uint8_t> ExpectedPCM(SoundItemSource const& item) {
    std::vector<uint8_t> samples = ToneSamples(item.tone);
    if (item.compression != "soundBytes")
        return samples;
    std::vector<int16_t> words(samples.size() / 2);
    // Joins each pair low byte first by shifting, which gives the right word whatever the
    // machine's byte order.
    for (size_t k = 0; k < words.size(); ++k)
        words[k] = int16_t(samples[2 * k] | samples[2 * k + 1] << 8);
    // The codec makes one byte of each 16-bit sample, so there are as many codes as words.
    std::vector<unsigned char> codes(words.size());
    // Sixteen bits squeezed into eight do not come back exactly. The expectation therefore goes
    // through the codec and back instead of using the tone itself.
    UUSoundBytesCompressor(item.tone.channels)
        .Compress(words.data(), int32_t(words.size()), codes.data());
    UUSoundBytesUncompressor(item.tone.channels)
        .Uncompress(codes.data(), int32_t(codes.size()), words.data());
    const auto* bytes = reinterpret_cast<const uint8_t*>(words.data());
    return std::vector<uint8_t>(bytes, bytes + words.size() * 2);
}

class MMSoundLoaderTest : public TemporaryVolumeTest {
protected:
    void SetUp() override {
        TemporaryVolumeTest::SetUp();
        ASSERT_TRUE(builder.IsValid());
    }
    // Collections are registered in static state that outlives a fixture. Most tests use id 7, and
    // an id left registered would make the next Load return null. This runs before the fixture's
    // members, the rig among them, are destroyed.
    void TearDown() override { MMSoundCollection::ShutDownCollections(); }
    // Returns null when the loader can't be created, for example because the collection id is
    // taken, so callers check the result first. The file name carries id and byte order, as in
    // "sounds7b", which keeps the two variants apart.
    MMSoundLoader* Load(bool bigEndian, int32_t collection = 7,
                        std::vector<SoundItemSource> const& items = Items()) {
        std::vector<uint8_t> bytes = BuildSoundFile(builder, items, bigEndian, collection);
        EXPECT_FALSE(bytes.empty()) << builder.Errors();
        std::string name = "sounds" + std::to_string(collection) + (bigEndian ? "b" : "l");
        WriteWholeFile(mFolder.PathOf(name), bytes);
        return MMSoundLoader::Create(mRoot, UUFileSystemString<256>(name.c_str()), false);
    }

    ScopedResourceFileErrorHandler errors;
    CollectionBuilder builder;
    SoundRig rig;
};

// Items(), with few coded items and lips, keeps sparse size tables; these keep them dense.
std::vector<SoundItemSource> MostlyCodedItems() {
    return {{"coded", Tone{22050, 16, 1, 44100}, "streamed", "soundBytes", true},
            {"codedStereo", Tone{11025, 16, 2, 3000}, "whole", "soundBytes", true},
            {"codedLong", Tone{44100, 16, 2, 44100}, "streamed", "soundBytes"},
            {"plain", Tone{11025, 8, 1, 2000}, "streamed", "none", true}};
}

TEST_F(MMSoundLoaderTest, EveryKindOfItemPlaysToItsEndInBothByteOrders) {
    for (auto const& items : {Items(), MostlyCodedItems()})
        for (bool bigEndian : {false, true}) {
            MMSoundLoader* loader = Load(bigEndian, 7, items);
            ASSERT_NE(nullptr, loader) << errors.GetError();
            for (int16_t i = 0; i < int16_t(items.size()); ++i) {
                SCOPED_TRACE(testing::Message()
                             << (bigEndian ? "big " : "little ") << items[i].name);
                MMGenericSoundChannel channel(&rig.group);
                MMSound sound(loader, i);
                // The size is that of the decoded samples: 88200 for "coded", although its stored
                // data take 44100 bytes.
                EXPECT_EQ(int32_t(ExpectedPCM(items[i]).size()), sound.GetSoundDataSize());
                channel.Play(sound, false);
                // The fake gathers played bytes across all items, so the start of this item's
                // share is remembered and the tail compared.
                size_t before = rig.fake.GetPlayed().size();
                // PlayToEnd gives up at 1000 passes by default; a count below 100 shows that the
                // channel stopped by itself.
                EXPECT_LT(rig.PlayToEnd(channel), 100);
                EXPECT_FALSE(channel.IsPlaying());
                std::vector<uint8_t> played(rig.fake.GetPlayed().begin() + long(before),
                                            rig.fake.GetPlayed().end());
                EXPECT_EQ(ExpectedPCM(items[i]), played);
                EXPECT_FALSE(channel.HasSource()) << "the source goes when the sound ends";
            }
            // Each round registers id 7 again, so the loader must be gone before the next Load.
            // The channels and sounds that used it have already left their scope.
            delete loader;
        }
}

TEST_F(MMSoundLoaderTest, SoundIdsNameTheRegisteredCollectionAndItem) {
    MMSoundLoader* loader = Load(false, 3);
    ASSERT_NE(nullptr, loader);
    // The collection id fills the upper 16 bits and the item the lower: 3 * 65536 + 5 = 196613.
    EXPECT_EQ(196613, MMSoundCollection::GetSoundID(loader, 5));
    EXPECT_EQ(196613, MMSound(loader, 5).GetSoundID());
    EXPECT_EQ(loader, MMSoundCollection::GetCollection(196613));
    EXPECT_EQ(-1, MMSoundCollection::GetSoundID(nullptr, 5));
    EXPECT_TRUE(MMSound(cNoSoundID).IsEmpty());
    EXPECT_TRUE(MMSound(MMSoundID(4 << 16 | 1)).IsEmpty()) << "no collection 4";
    // Six items have the indices 0 to 5, so 6 is the first one out of range.
    EXPECT_TRUE(MMSound(MMSoundID(3 << 16 | 6)).IsEmpty()) << "no item 6";
    // Confirms that the lookups above recorded no error, so the one found below must come from the
    // refused load.
    ASSERT_TRUE(errors.IsOkay());
    EXPECT_EQ(nullptr, Load(false, 3)) << "the id is taken";
    EXPECT_FALSE(errors.IsOkay()) << "the refusal is recorded";
    EXPECT_EQ(cNoSoundID, MMSound().GetSoundID());
}

TEST_F(MMSoundLoaderTest, StreamedItemsKeepTheirBeginningEvenWithoutCompressionRatio) {
    MMSoundLoader* loader = Load(false);
    ASSERT_NE(nullptr, loader);
    struct Case {
        Item item;
        // Streamed items have a 4-byte header, the whole one none. The buffer for 16-bit mono at
        // 22 kHz is 65536 bytes, and half of that for coded data, which take one byte per sample.
        // The small item's 1102 stereo frames are 2204 bytes, less than a stream buffer, so its
        // buffer shrinks to the data.
        int32_t header, buffer, data;
    } const cases[] = {{cWhole, 0, 88200, 88200},
                       {cStreamed, 4, 65536, 88200},
                       {cCoded, 4, 32768, 44100},
                       {cSmall, 4, 2204, 2204}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.item);
        MMSoundLoader::BufferLayout layout = loader->CalculateBufferLayout(c.item);
        EXPECT_EQ(c.header, layout.headerSize);
        EXPECT_EQ(c.buffer, layout.soundBufferSize);
        EXPECT_EQ(c.data, layout.soundDataSize);
    }
}

TEST_F(MMSoundLoaderTest, AStreamingItemHasOneSourceAndStartsAfreshAfterIt) {
    MMSoundLoader* loader = Load(false);
    ASSERT_NE(nullptr, loader);
    UUOwned<MMSoundSource> first = loader->CreateSoundSource(cStreamed);
    ASSERT_TRUE(first);
    // A count of -1 marks an item whose buffer is being streamed by one source. Positive counts
    // are for sources that share an item in memory.
    EXPECT_EQ(-1, loader->GetSourceCount(cStreamed));
    EXPECT_TRUE(loader->CreateSoundSource(cStreamed).IsEmpty());
    std::vector<unsigned char> head(100);
    unsigned char skip[4096];
    // 70000 lies beyond the 65536-byte buffer, so by then it has had to take in later data. The
    // assertion also ends the loop if a read delivers nothing.
    while (first->GetPosition() < 70000)
        ASSERT_GT(first->Read(skip, sizeof skip, true), 0);
    first = UUOwned<MMSoundSource>();
    // The used buffer is not kept, so the next source has to load the item's beginning again.
    EXPECT_FALSE(loader->GetCache().IsAllocated(cStreamed));
    UUOwned<MMSoundSource> second = loader->CreateSoundSource(cStreamed);
    ASSERT_TRUE(second);
    EXPECT_EQ(100, second->Read(head.data(), 100, true));
    std::vector<uint8_t> expected = ToneSamples(Items()[cStreamed].tone);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), expected.begin()));
}

TEST_F(MMSoundLoaderTest, ItemsInMemoryServeSeveralSourcesAtOnce) {
    MMSoundLoader* loader = Load(false);
    ASSERT_NE(nullptr, loader);
    // The item is marked "streamed" but fits its buffer whole. Nothing in the buffer gets
    // replaced, so sources can share it and the count goes up from 0.
    UUOwned<MMSoundSource> a = loader->CreateSoundSource(cSmall);
    EXPECT_EQ(1, loader->GetSourceCount(cSmall));
    UUOwned<MMSoundSource> b = loader->CreateSoundSource(cSmall);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(2, loader->GetSourceCount(cSmall));
    b = UUOwned<MMSoundSource>();
    EXPECT_EQ(1, loader->GetSourceCount(cSmall));
    a = UUOwned<MMSoundSource>();
    // Unlike a streamed buffer, the complete item stays in the cache after its last source, but
    // unlocked.
    EXPECT_TRUE(loader->GetCache().IsAllocated(cSmall)) << "kept for the next source";
    EXPECT_EQ(0, loader->GetCache().GetLockCount(cSmall));
    UUOwned<MMSoundSource> c = loader->CreateSoundSource(cWhole);
    UUOwned<MMSoundSource> d = loader->CreateSoundSource(cWhole);
    ASSERT_TRUE(c && d);
    // Each living source holds its own lock, so releasing one can't free the data under the other.
    EXPECT_EQ(2, loader->GetCache().GetLockCount(cWhole));
}

TEST_F(MMSoundLoaderTest, LipsDataComeFromTheItemsLoudnessTrack) {
    MMSoundLoader* loader = Load(false);
    ASSERT_NE(nullptr, loader);
    EXPECT_TRUE(loader->HasLipsData(cLips));
    EXPECT_FALSE(loader->HasLipsData(cWhole));
    // An item without lips data gives an empty result, not an error.
    EXPECT_EQ(0, loader->GetLipsData(cWhole).GetCount());
    // The first round asks before the test has loaded the item, the second after a forced load;
    // both must give the same values.
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded);
        if (loaded)
            loader->DoForceLoad(cLips);
        MMLipsData lips = loader->GetLipsData(cLips);
        ASSERT_EQ(3, lips.GetCount());
        // A sine of amplitude 100 around 128 averages about 64.
        EXPECT_NEAR(64, lips.GetValue(0), 2);
        // The argument is not an entry number, since 119 is accepted with three values present.
        // The average is that of the distance from 128, and the mean of a rectified sine is 0.637
        // of its amplitude.
        EXPECT_NEAR(64, lips.GetValue(119), 3);
    }
}

} // namespace
