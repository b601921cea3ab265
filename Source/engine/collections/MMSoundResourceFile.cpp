// The sound section: reading it with every size checked against its item, writing it,
// the per-item getters and setters, and the playing-time arithmetic.
#include "MMSoundResourceFile.h"

using Errors = MMResourceFileErrors;

namespace {

// Users of a table at least two thirds of the items: one entry per item.
bool IsDense(int32_t users, int32_t count) {
    // An indexed entry takes 6 bytes, a 2-byte item number and a 4-byte size, against 4 per item
    // without an index. Of 10 items, 7 users give 42 against 40 and are dense; 6 give 36 and get
    // an index.
    return users * 6 >= count * 4;
}

int32_t BytesPerFrame(MMSoundResourceInfo::SampleSize size,
                      MMSoundResourceInfo::ChannelType channels) {
    // One byte for 8-bit mono, two for 16-bit mono or 8-bit stereo, four for 16-bit stereo.
    int32_t bytes = size == MMSoundResourceInfo::cSize16Bit ? 2 : 1;
    return channels == MMSoundResourceInfo::cStereo ? bytes * 2 : bytes;
}

} // namespace

MMSoundResourceFile::SampleRate MMSoundResourceFile::GetSampleRate(int16_t i) const {
    // The rate sits in the low two bits; the value 3 is read as 11k too.
    int32_t rate = mFormatA[i] & 3;
    return rate == 3 ? cRate11k : SampleRate(rate);
}

// An empty index marks the dense form, where the item number is the position. Otherwise the index
// is searched by halves, which needs it in ascending order. An item without an entry has size 0.
int32_t MMSoundResourceFile::SizeTable::Lookup(int16_t i) const {
    if (index.GetSize() == 0)
        return i < sizes.GetSize() ? sizes[i] : 0;
    int32_t low = 0;
    int32_t high = index.GetSize() - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        if (index[middle] == i)
            return sizes[middle];
        if (index[middle] < i)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}

void MMSoundResourceFile::SizeTable::Empty() {
    index.Erase(0, index.GetSize());
    sizes.Erase(0, sizes.GetSize());
}

int32_t MMSoundResourceFile::GetLipsDataSize(int16_t i) const {
    // A dense table keeps the stored numbers of items that do not use it as well, so the use is
    // tested before the lookup.
    return UsesLips(i) ? mLips.Lookup(i) : 0;
}

int32_t MMSoundResourceFile::GetUncompressedSize(int16_t i) const {
    // An uncompressed item holds its lips bytes and its sound together: 1000 bytes with 200 of
    // lips leave 800 of sound.
    if (!IsCompressed(i))
        return GetDataSize(i) - GetLipsDataSize(i);
    return mUncompressed.Lookup(i);
}

int32_t MMSoundResourceFile::GetPlayingTime(int16_t i) const {
    return CalculateAnyPlayingTime(GetUncompressedSize(i), GetSampleRate(i), GetSampleSize(i),
                                   GetChannelType(i));
}

int32_t MMSoundResourceFile::FramesPer40ms(SampleRate rate) {
    // 40 ms is a span in which all three rates give whole frames: 11025, 22050 and 44100 per
    // second make 441, 882 and 1764.
    return rate == cRate22k ? 882 : rate == cRate44k ? 1764 : 441;
}

int32_t MMSoundResourceFile::CalculateAnyPlayingTime(int32_t bytes, SampleRate rate,
                                                     SampleSize size, ChannelType channels) {
    int32_t frames = bytes;
    if (size == cSize16Bit)
        frames /= 2;
    if (channels == cStereo)
        frames /= 2;
    // 88,200 bytes of 16-bit stereo at 22k are 22,050 frames, and 22,050 * 40 / 882 = 1000 ms. The
    // product is taken in 64 bits because long sounds would overflow 32.
    return int32_t(int64_t(frames) * 40 / FramesPer40ms(rate));
}

int32_t MMSoundResourceFile::CalculateAnyBufferSize(int32_t milliseconds, SampleRate rate,
                                                    SampleSize size, ChannelType channels) {
    int32_t b = BytesPerFrame(size, channels);
    // Frame sizes of 1, 2 and 4 divide 40 evenly, so dividing by 40 / b multiplies by the frame
    // size without loss.
    int32_t x = int32_t(int64_t(milliseconds) * FramesPer40ms(rate) / (40 / b));
    // Rounds up to a whole frame: 25 ms of 16-bit stereo at 22k give 25 * 882 / 10 = 2205, which
    // becomes 2208.
    return x % b == 0 ? x : (x / b + 1) * b;
}

bool MMSoundResourceFile::ReadItemBytes(int16_t i, int32_t skip, void* buffer, int32_t size) {
    if (!IsOpen() || i < 0 || i >= GetItemCount() || size < 0)
        return false;
    // Clears an error left by an earlier read, so that one failure does not spoil later ones.
    Input().SetError(UUReader::cNoError);
    return Input().DoSetPosition(GetSeekLocation(i) + skip, UUSeeker::cFromStart, nullptr) &&
           Input().DoRead(buffer, uint32_t(size));
}

bool MMSoundResourceFile::SetBitsA(int16_t i, int32_t shift, int32_t mask, int32_t value) {
    // Empties the field, then puts in the value cut to the mask, leaving the other bits alone:
    // 0x0F with shift 2, mask 3 and value 1 becomes 0x07.
    mFormatA[i] = uint8_t((mFormatA[i] & ~(mask << shift)) | ((value & mask) << shift));
    return IsOkay();
}

bool MMSoundResourceFile::SetCompressionType(int16_t i, CompressionType type, int16_t ratio) {
    // The type takes bits 0 and 1, the ratio bits 2 to 6, and the top bit is kept. Ratio 4 with
    // type 1 gives 17; a ratio above 31 loses its higher bits.
    mFormatB[i] = uint8_t((mFormatB[i] & 0x80) | ((ratio & 31) << 2) | (type & 3));
    return IsOkay();
}

bool MMSoundResourceFile::SetLipsDataSize(int16_t i, int32_t size) {
    // The setters work on the dense form with an empty index, as AllocateItems leaves it. The
    // first call grows the table to one zero entry per item.
    if (mLips.sizes.GetSize() < GetItemCount())
        mLips.sizes.Insert(mLips.sizes.GetSize(), GetItemCount() - mLips.sizes.GetSize(), 0);
    mLips.sizes[i] = size;
    return IsOkay();
}

bool MMSoundResourceFile::SetUncompressedSize(int16_t i, int32_t size) {
    SizeTable& table = mUncompressed;
    if (table.sizes.GetSize() < GetItemCount())
        table.sizes.Insert(table.sizes.GetSize(), GetItemCount() - table.sizes.GetSize(), 0);
    table.sizes[i] = size;
    return IsOkay();
}

bool MMSoundResourceFile::ReadData() {
    if (!MMResourceFileWithNamedSubfiles::ReadData())
        return AlreadyReported();
    int16_t version = -1;
    if (!Input().Read(&version, 1))
        return Report(Errors::cRead);
    if (version != cSectionVersion)
        return Report(Errors::cBadVersion);
    int32_t count = GetItemCount();
    // Each item takes two format bytes and two 4-byte sizes, so 100 items need 1000 bytes.
    if (!FitsInFile(int64_t(count) * 10))
        return Report(Errors::cRead);
    if (count > 0) {
        Input().DoRead(&mFormatA[0], uint32_t(count));
        Input().DoRead(&mFormatB[0], uint32_t(count));
    }
    if (!ReadSizeTable(mLips, &MMSoundResourceFile::UsesLips) ||
        !ReadSizeTable(mUncompressed, &MMSoundResourceFile::IsCompressed))
        return Report(Errors::cRead);
    // Also catches a failure of the format reads above, whose results are not tested there.
    if (Input().GetError() != UUReader::cNoError || !AreItemsConsistent())
        return Report(Errors::cRead);
    return true;
}

bool MMSoundResourceFile::ReadSizeTable(SizeTable& table, UsesTable uses) {
    int32_t count = GetItemCount();
    int32_t users = 0;
    for (int16_t i = 0; i < count; ++i)
        users += (this->*uses)(i) ? 1 : 0;
    // The file stores a size for every item even when none uses it, so the table is stepped over
    // to reach what follows.
    if (users == 0)
        return count == 0 || Input().Advance(uint32_t(count) * 4);
    UUVector<int32_t> all;
    all.Insert(0, count, 0);
    if (!Input().Read(&all[0], uint32_t(count)))
        return false;
    if (IsDense(users, count)) {
        table.sizes = all;
        return true;
    }
    // Going up through the items leaves the index sorted, as Lookup's search requires.
    for (int16_t i = 0; i < count; ++i)
        if ((this->*uses)(i)) {
            table.index.Append(i);
            table.sizes.Append(all[i]);
        }
    return true;
}

// Lips bytes lie inside their item, so that the sound data's size is never negative, and
// no decoded size is negative.
bool MMSoundResourceFile::AreItemsConsistent() const {
    for (int16_t i = 0; i < GetItemCount(); ++i) {
        int32_t lips = GetLipsDataSize(i);
        if (lips < 0 || lips > GetDataSize(i) || GetUncompressedSize(i) < 0)
            return false;
    }
    return true;
}

bool MMSoundResourceFile::WriteSizeTable(SizeTable& table) {
    int32_t count = GetItemCount();
    // The file needs an entry for every item, so sizes that were never set are written as zeros.
    if (table.sizes.GetSize() < count)
        table.sizes.Insert(table.sizes.GetSize(), count - table.sizes.GetSize(), 0);
    return count == 0 || WriteNumbers(&table.sizes[0], uint32_t(count));
}

bool MMSoundResourceFile::WriteData() {
    if (!MMResourceFileWithNamedSubfiles::WriteData())
        return AlreadyReported();
    int16_t version = cSectionVersion;
    WriteNumbers(&version, 1);
    uint32_t count = uint32_t(GetItemCount());
    if (count > 0) {
        Output().DoWrite(&mFormatA[0], count);
        Output().DoWrite(&mFormatB[0], count);
    }
    WriteSizeTable(mLips);
    WriteSizeTable(mUncompressed);
    if (Output().GetError() != UUReader::cNoError)
        return Report(Errors::cWrite);
    return true;
}

bool MMSoundResourceFile::AllocateItems() {
    if (!MMResourceFileWithNamedSubfiles::AllocateItems())
        return false;
    // Tables of an earlier use go first, as the inserts below would otherwise add to them.
    EmptyTables();
    mFormatA.Insert(0, GetItemCount(), 0);
    mFormatB.Insert(0, GetItemCount(), 0);
    return true;
}

void MMSoundResourceFile::EmptyTables() {
    mFormatA.Erase(0, mFormatA.GetSize());
    mFormatB.Erase(0, mFormatB.GetSize());
    mLips.Empty();
    mUncompressed.Empty();
}

bool MMSoundResourceFile::CloseDown(bool deleteRequest, bool errorRequest) {
    // The base's close comes last and its result is the answer.
    EmptyTables();
    return MMResourceFileWithNamedSubfiles::CloseDown(deleteRequest, errorRequest);
}
