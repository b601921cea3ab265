// Picture collections: registration, ids, the release-and-load pass, locking in both byte
// orders, packed or not, and pictures whose data cannot be used.
#include "MMPictureCollection.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "MMEncodedImage.h"
#include "PictureLoading.h"

namespace {

// Index 0 is transparent. It stands at the start, in the middle and at the end of rows, so visible
// runs begin and end at different places.
std::vector<std::vector<uint8_t>> const cIndices = {
    {0, 1, 2, 3, 4}, {5, 0, 7, 8, 0}, {9, 10, 0, 12, 13}};
// The top byte of a word is its transparency: 0 is opaque, 0x80 about half, 0xFF fully
// transparent.
std::vector<std::vector<uint32_t>> const cWords = {{0x00112233, 0xFF000000, 0x80445566},
                                                   {0x00778899, 0x00AABBCC, 0xFF000000}};

// Item 0 is the indexed picture, item 1 the direct one with opacity 2. The tests address them by
// these numbers.
std::vector<TestPicture> TwoPictures(bool packed) {
    return {IndexedPicture(cIndices, false, packed), DirectPicture(cWords, 2, false, packed)};
}

class MMPictureCollectionTest : public PictureLoadingTest {};

// Expects collection 1 to hold the pictures of cIndices and cWords in this order, and compares
// what a lock lends with those tables. The byte order and packing of the file must make no
// difference, so they are not passed in.
void ExpectSamePixels(bool encoded) {
    std::vector<uint8_t> grey = GreyPaletteBytes();
    MMPicture indexed(1 << 16), direct(1 << 16 | 1);
    EXPECT_EQ(indexed.IsPictureDataBitmap(), !encoded);
    UUBitmap bitmap;
    MMEncodedImage image;
    UUPalette const* palette = nullptr;
    // Views both kinds of lock through their common base, so that the same checks serve for both.
    // A refused lock becomes null.
    auto lock = [&](MMPicture& p) -> UUImageDescription const* {
        if (encoded)
            return p.LockPictureDataAsEncodedImage(&image, &palette) ? &image : nullptr;
        return p.LockPictureDataAsBitmap(&bitmap, &palette) ? &bitmap : nullptr;
    };
    UUImageDescription const* locked = lock(indexed);
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(palette, nullptr);
    // 256 entries of 4 bytes each.
    EXPECT_EQ(std::memcmp(palette, grey.data(), 1024), 0);
    EXPECT_EQ(locked->GetFormat(), cFormat8Bit);
    EXPECT_EQ(locked->GetOpacity(), cTransparent);
    for (int32_t v = 0; v < 3; ++v)
        for (int32_t h = 0; h < 5; ++h)
            if (cIndices[size_t(v)][size_t(h)] != 0) {
                // Index 0 is passed over: those pixels are transparent, so only the visible ones
                // have to agree.
                EXPECT_EQ(locked->GetUnpackedRowPointer0(0, v)[h], cIndices[size_t(v)][size_t(h)]);
            }
    // The same bitmap, image and palette variables are filled again for the second picture, so the
    // first is given back before that.
    indexed.ReleasePictureData();
    locked = lock(direct);
    ASSERT_NE(locked, nullptr);
    // Until this lock, palette points to the colours of the first picture; null shows that the
    // lock sets it even when there are none.
    EXPECT_EQ(palette, nullptr) << "a 32-bit picture without a colour map";
    EXPECT_EQ(locked->GetFormat(), cFormatXRGB);
    for (int32_t v = 0; v < 2; ++v)
        for (int32_t h = 0; h < 3; ++h)
            if (cWords[size_t(v)][size_t(h)] >> 24 != 255) {
                // A pixel takes 4 bytes. The whole word is compared, so a transparency of 0x80 has
                // to survive as well.
                EXPECT_EQ(
                    UUPixelFormat_XRGB::Load(locked->GetUnpackedRowPointer0(0, v) + 4 * h).value,
                    cWords[size_t(v)][size_t(h)]);
            }
    direct.ReleasePictureData();
}

} // namespace

TEST_F(MMPictureCollectionTest, PicturesReferToItemsOfRegisteredCollectionsOnly) {
    MMPictureLoader* loader = Load(TwoPictures(false), false, 3);
    ASSERT_NE(loader, nullptr);
    // Only the collection part of the id counts in this lookup: there is no item 9.
    EXPECT_EQ(MMPictureCollection::GetCollection(3 << 16 | 9), loader);
    EXPECT_EQ(MMPictureCollection::GetPictureID(loader, 1), 3 << 16 | 1);
    EXPECT_EQ(MMPictureCollection::GetPictureID(nullptr, 1), cNoPictureID);

    MMPicture picture(3 << 16 | 1);
    EXPECT_EQ(picture.GetPictureID(), 3 << 16 | 1);
    // The vertical size comes first: two rows of three pixels.
    EXPECT_EQ(picture.GetSize(), UUDeltaBase<>(2, 3));
    EXPECT_EQ(picture.GetPixelDepth(), 32);
    EXPECT_EQ(picture.GetOpacity(), 2);
    EXPECT_EQ(MMPicture(3 << 16).GetPixelDepth(), 8);
    MMPicture copy = picture;
    EXPECT_TRUE(copy.IsSamePicture(picture));

    // In turn: no id, a collection that is not registered, the item after the last, and an item
    // number with its top bit set. The empty picture does not keep the id it was made from.
    for (MMPictureID id : {cNoPictureID, 4 << 16, 3 << 16 | 2, 3 << 16 | 0x8000}) {
        MMPicture empty(id);
        SCOPED_TRACE(id);
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_EQ(empty.GetPictureID(), cNoPictureID);
        EXPECT_EQ(empty.GetSize(), UUDeltaBase<>());
        UUBitmap bitmap;
        EXPECT_FALSE(empty.LockPictureDataAsBitmap(&bitmap, nullptr));
    }
    EXPECT_TRUE(MMPicture(loader, 2).IsEmpty());
    EXPECT_TRUE(MMPicture(loader, -1).IsEmpty());
    // Makes sure that the error found at the end comes from the second load and not from an
    // earlier step.
    ASSERT_TRUE(mPictureFiles.Handler().IsOkay());
    EXPECT_EQ(Load(TwoPictures(false), false, 3), nullptr) << "the id is taken";
    EXPECT_FALSE(mPictureFiles.Handler().IsOkay()) << "the refusal is recorded";
}

TEST_F(MMPictureCollectionTest, UsedPicturesAreLoadedByThePassAndFreedWhenUnused) {
    MMPictureLoader* loader = Load(TwoPictures(true), false);
    ASSERT_NE(loader, nullptr);
    {
        // The object itself is the use. While it exists, the pass loads item 1 and unloading
        // spares it; item 0 has no user and stays out. Once the scope ends, the next unloading
        // frees item 1.
        MMPicture used(1 << 16 | 1);
        ASSERT_TRUE(MMResourceCollection::LoadUsed());
        EXPECT_TRUE(loader->GetCache().IsAllocated(1));
        EXPECT_FALSE(loader->GetCache().IsAllocated(0));
        MMResourceCollection::UnloadUnused();
        EXPECT_TRUE(loader->GetCache().IsAllocated(1));
    }
    MMResourceCollection::UnloadUnused();
    EXPECT_FALSE(loader->GetCache().IsAllocated(1));
}

TEST_F(MMPictureCollectionTest, LockingTwiceNeedsTwoReleases) {
    MMPictureLoader* loader = Load(TwoPictures(false), false);
    ASSERT_NE(loader, nullptr);
    MMPicture picture(1 << 16);
    UUBitmap bitmap;
    ASSERT_TRUE(picture.LockPictureDataAsBitmap(&bitmap, nullptr));
    ASSERT_TRUE(picture.LockPictureDataAsBitmap(&bitmap, nullptr));
    // Locks are counted: two were taken, so one release leaves 1 and only the second brings the
    // count to 0.
    picture.ReleasePictureData();
    EXPECT_EQ(loader->GetCache().GetLockCount(0), 1);
    picture.ReleasePictureData();
    EXPECT_EQ(loader->GetCache().GetLockCount(0), 0);
    MMEncodedImage image;
    EXPECT_FALSE(picture.LockPictureDataAsEncodedImage(&image, nullptr))
        << "a bitmap is not lent as run-encoded data";
}

TEST_F(MMPictureCollectionTest, EveryOrderAndPackingLendsTheSamePixelsAndPalette) {
    for (bool bigEndian : {false, true})
        for (bool packed : {false, true})
            for (bool encoded : {false, true}) {
                SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + (packed ? " packed" : "") +
                             (encoded ? " encoded" : ""));
                std::vector<TestPicture> pictures = {IndexedPicture(cIndices, encoded, packed),
                                                     DirectPicture(cWords, 2, encoded, packed)};
                ASSERT_NE(Load(pictures, bigEndian), nullptr);
                ExpectSamePixels(encoded);
                // Each round loads collection 1 anew, and a load is refused while its id is taken.
                MMPictureCollection::ShutDownCollections();
            }
}

TEST_F(MMPictureCollectionTest, SharedColorMapsAreLentAndMissingOnesGiveNone) {
    std::vector<TestPicture> pictures = {IndexedPicture(cIndices, false, false),
                                         IndexedPicture(cIndices, false, false)};
    // The byte is the number of the shared map plus 2: 3 means map 1 and 4 means map 2. The file
    // gets two maps, 0 and 1.
    pictures[0].colorMapByte = 3; // shared map 1
    // Without a palette of its own the picture has only the shared map to lend.
    pictures[0].palette.clear();
    pictures[1].colorMapByte = 4; // shared map 2, which the file lacks
    pictures[1].palette.clear();
    ASSERT_NE(Load(pictures, true, 1, {TestPaletteBytes(1), GreyPaletteBytes()}), nullptr);
    UUBitmap bitmap;
    UUPalette const* palette = nullptr;
    MMPicture shared(1 << 16);
    ASSERT_TRUE(shared.LockPictureDataAsBitmap(&bitmap, &palette));
    ASSERT_NE(palette, nullptr);
    // 200 is 0xC8, and this grey shows that map 1 was lent.
    EXPECT_EQ((*palette)[200].value, 0x00C8C8C8u);
    shared.ReleasePictureData();
    UUPalette copy;
    // Copying the colours works while no lock is held.
    EXPECT_TRUE(shared.CopyColorMap(&copy));
    EXPECT_EQ(copy, *palette);
    MMPicture missing(1 << 16 | 1);
    // A missing map does not stop the lock: the pixels are lent, and palette, which still pointed
    // to the shared map, becomes null.
    ASSERT_TRUE(missing.LockPictureDataAsBitmap(&bitmap, &palette));
    EXPECT_EQ(palette, nullptr);
    missing.ReleasePictureData();
    EXPECT_FALSE(missing.CopyColorMap(&copy));
}

TEST_F(MMPictureCollectionTest, TransparencyOfPixelsFollowsTheOpacity) {
    std::vector<TestPicture> pictures = TwoPictures(false);
    // Item 2 has the words of item 1 with opacity 0. Item 3 has the indices of item 0, but
    // run-encoded and with opacity 2, so that its palette entries decide.
    pictures.push_back(DirectPicture(cWords, 0, false, false));
    pictures.push_back(IndexedPicture(cIndices, true, false));
    pictures.back().opacity = 2;
    ASSERT_NE(Load(pictures, false), nullptr);
    MMPicture indexed(1 << 16), direct(1 << 16 | 1), opaque(1 << 16 | 2), alpha(1 << 16 | 3);
    struct Case {
        MMPicture* picture;
        UUPointBase<> point;
        int32_t alpha;
        int32_t opacity;
    };
    // Alpha means transparency here: 0 gives opacity 0, 255 gives 1 and a value between gives 2.
    // Points are row, then column. In direct, 0x80445566 has the top byte 128. opaque gives 0 for
    // the word 0xFF000000, because with opacity 0 the top byte is not looked at. A point outside
    // gives 255, even in the opaque picture.
    const Case cases[] = {
        {&indexed, {0, 0}, 255, 1}, // index 0
        {&indexed, {1, 2}, 0, 0},   // index 7
        {&indexed, {2, 0}, 0, 0},   // index 9: its palette entry is not asked for
        {&indexed, {3, 0}, 255, 1}, // outside
        {&direct, {0, 2}, 128, 2},  {&direct, {0, 1}, 255, 1}, {&direct, {1, 0}, 0, 0},
        {&direct, {-1, 0}, 255, 1}, {&opaque, {0, 1}, 0, 0},   {&opaque, {5, 5}, 255, 1},
        {&alpha, {2, 0}, 128, 2}, // index 9 with the palette: half transparent
        {&alpha, {2, 2}, 255, 1}, // a transparent run
        {&alpha, {2, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.v) + ", " + std::to_string(c.point.h));
        EXPECT_EQ(c.picture->GetPixelAlphaValue(c.point), c.alpha);
        EXPECT_EQ(c.picture->GetPixelOpacity(c.point), c.opacity);
    }
}

TEST_F(MMPictureCollectionTest, DataThatCannotBeUnpackedOrUsedLeavesThePictureUnloaded) {
    std::vector<TestPicture> pictures = TwoPictures(true);
    MMPictureLoader* loader = Load(pictures, false);
    ASSERT_NE(loader, nullptr);
    // The last item is the end of the file: garble its packed stream.
    std::vector<uint8_t>& file = mPictureFiles.Last();
    // The load has already succeeded. Item data is read from these bytes only when it is first
    // needed, so the damage is met by the lock below.
    for (size_t i = file.size() - 24; i < file.size(); ++i)
        file[i] = 0xFF;
    MMPicture broken(1 << 16 | 1);
    UUBitmap bitmap;
    EXPECT_FALSE(broken.LockPictureDataAsBitmap(&bitmap, nullptr));
    EXPECT_FALSE(loader->GetCache().IsAllocated(1));
    // The word at this point is 0x00112233, which would give 0 if it could be read. Without data
    // the answer falls back to fully transparent.
    EXPECT_EQ(broken.GetPixelAlphaValue(UUPointBase<>(0, 0)), 255);
    {
        MMPicture used(1 << 16 | 1);
        // The pass tries the broken item again, since used refers to it. Its result is not looked
        // at; what counts is that the cache stays empty for the item.
        MMResourceCollection::LoadUsed();
    }
    EXPECT_FALSE(loader->GetCache().IsAllocated(1)) << "nothing half-read stays";
    // One broken item must not keep its neighbour from loading.
    MMPicture fine(1 << 16);
    EXPECT_TRUE(fine.LockPictureDataAsBitmap(&bitmap, nullptr));
    fine.ReleasePictureData();
}

// A packed stream that ends before it fills the picture: what it unpacked is kept and the
// rest of the block is cleared, never left as it was.
TEST_F(MMPictureCollectionTest, AStreamThatUnpacksShortLeavesTheRestCleared) {
    std::vector<std::vector<uint32_t>> rows(8, std::vector<uint32_t>(8));
    for (size_t v = 0; v < 8; ++v)
        for (size_t h = 0; h < 8; ++h)
            rows[v][h] = uint32_t(0x00010203u * (v * 8 + h + 1));
    TestPicture direct = DirectPicture(rows, 0, false, true);
    ASSERT_NE(Load({IndexedPicture(cIndices, false, false), direct}, false), nullptr);
    // Load was given a copy, so the local picture has to be finished too before its machineData
    // can tell which bytes the file holds.
    FinishTestPicture(&direct);
    // The packed item ends the file; in its place goes a stream of its first row only, and
    // the bytes after that stream's end are never read.
    std::vector<uint8_t> full = PackWithLZO(direct.machineData);
    std::vector<uint8_t> firstRow(direct.machineData.begin(),
                                  direct.machineData.begin() + direct.RowBytes());
    std::vector<uint8_t> shortStream = PackWithLZO(firstRow);
    // The new stream is laid over the old one and has to fit inside it.
    ASSERT_LT(shortStream.size(), full.size());
    std::vector<uint8_t>& file = mPictureFiles.Last();
    // The old stream takes the last full.size() bytes of the file, so the copy begins exactly
    // where the item does. The file keeps its size and its offsets stay right.
    std::copy(shortStream.begin(), shortStream.end(), file.end() - std::ptrdiff_t(full.size()));

    MMPicture picture(1 << 16 | 1);
    UUBitmap bitmap;
    ASSERT_TRUE(picture.LockPictureDataAsBitmap(&bitmap, nullptr));
    for (int32_t v = 0; v < 8; ++v)
        for (int32_t h = 0; h < 8; ++h) {
            // Only row 0 was in the stream; the other seven rows have to read as 0.
            uint32_t expected = v == 0 ? rows[0][size_t(h)] : 0;
            ASSERT_EQ(UUPixelFormat_XRGB::Load(bitmap.GetUnpackedRowPointer0(0, v) + 4 * h).value,
                      expected)
                << h << ", " << v;
        }
    picture.ReleasePictureData();
}

TEST_F(MMPictureCollectionTest, RunEncodedDataWhoseOffsetsLeaveTheBlockIsNotLent) {
    TestPicture encoded = DirectPicture(cWords, 2, true, false);
    MMPictureLoader* loader = Load({IndexedPicture(cIndices, false, false), encoded}, false);
    ASSERT_NE(loader, nullptr);
    FinishTestPicture(&encoded);
    // The encoded item ends the file; its row offsets come first.
    std::vector<uint8_t>& file = mPictureFiles.Last();
    // The item is not packed, so the file holds machineData as it is, and its size leads back from
    // the end of the file to the start of the item.
    size_t start = file.size() - encoded.machineData.size();
    for (size_t i = start; i < start + 8; ++i)
        file[i] = 0xFF;
    MMPicture broken(1 << 16 | 1);
    MMEncodedImage image;
    // The lock has to refuse the data before anyone follows an offset, and the block must not stay
    // in the cache.
    EXPECT_FALSE(broken.LockPictureDataAsEncodedImage(&image, nullptr));
    EXPECT_FALSE(loader->GetCache().IsAllocated(1));
    // The word at this point is 0x00AABBCC, which would give 0 if the picture had loaded.
    EXPECT_EQ(broken.GetPixelAlphaValue(UUPointBase<>(1, 1)), 255);
}

TEST_F(MMPictureCollectionTest, ForcedLoadsKeepThePictureUntilForcedOut) {
    MMPictureLoader* loader = Load(TwoPictures(false), false, 2);
    ASSERT_NE(loader, nullptr);
    // No MMPicture refers to the item, so the forced load alone brings it in and keeps it until it
    // is forced out.
    MMPictureCollection::ForceLoad(2 << 16 | 1);
    EXPECT_TRUE(loader->GetCache().IsAllocated(1));
    MMPictureCollection::ForceUnload(2 << 16 | 1);
    EXPECT_FALSE(loader->GetCache().IsAllocated(1));
    MMPictureCollection::ForceLoad(2 << 16 | 7); // no such picture
    // Counts a use without an MMPicture object. The matching decrement is needed to bring the
    // count back to 0.
    MMPictureCollection::IncrementUsage(2 << 16);
    EXPECT_EQ(loader->GetReferenceManager()->GetUseCount(0), 1);
    MMPictureCollection::DecrementUsage(2 << 16);
    EXPECT_EQ(loader->GetReferenceManager()->GetUseCount(0), 0);
    // After the shutdown the collection is no longer registered, so looking up its id gives null.
    MMPictureCollection::ShutDownCollections();
    EXPECT_EQ(MMPictureCollection::GetCollection(2 << 16), nullptr);
}
