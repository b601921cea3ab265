// The script section of script collection files: reading it with every count and pool
// checked against the file's size, writing it for the authoring tools, and the check of
// the texts' script system.
#include "MMScriptFile.h"

#include <cstring>

#include "ALMemtools.h"
#include "UULanguageUtilities.h"

using Errors = MMResourceFileErrors;

namespace {

// Version, script code, code page, the two item counts, base enum range and type count.
constexpr int64_t cFixedSectionSize = 2 + 2 + 2 + 4 + 4 + 2 + 2;
// The 2-byte name count and the 4-byte pool size that precede the offsets.
constexpr int64_t cNameArrayHeaderSize = 6;

// Widened before multiplying: 100,000 records of 30,000 bytes are 3,000,000,000, more than 32
// signed bits hold.
int64_t RecordAreaSize(int32_t recordCount, int16_t recordSize) {
    return int64_t(recordCount) * recordSize;
}

} // namespace

// Name arrays.

bool MMScriptFile::NameArray::Read(UUReader& reader, bool keep, int64_t available) {
    Clear();
    int16_t count = 0;
    int32_t poolSize = 0;
    reader.Read(&count, 1);
    reader.Read(&poolSize, 1);
    if (reader.GetError() != UUReader::cNoError || count < 0)
        return false;
    // Three names over a 20-byte pool take 12 + 20 = 32 bytes. A negative pool size turns into a
    // value above two billion here, so the size test below refuses it instead of allocating.
    int64_t rest = 4 * int64_t(count) + uint32_t(poolSize);
    // The caller measured the available bytes before the header was read, hence the subtraction.
    // An available count of -1, from a failed position query, fails here too.
    if (rest > available - cNameArrayHeaderSize)
        return false;
    // Unwanted names are stepped over, so that the next table is read from its right place. The
    // array stays empty and GetName answers an empty text.
    if (!keep)
        return reader.Advance(uint32_t(rest));
    Initialize(count, poolSize);
    if (!AllocateMemory())
        return false;
    if (count > 0)
        reader.Read(&mOffsets[0], uint32_t(count));
    reader.DoRead(mPool, mPoolSize);
    // A pool that was read counts as full, so SetName cannot write over its texts.
    mPoolFill = mPoolSize;
    return reader.GetError() == UUReader::cNoError && NamesLieInPool();
}

// Every name starts inside the pool, and the pool's last text is ended.
bool MMScriptFile::NameArray::NamesLieInPool() const {
    // With no pool the offsets are not looked at; GetName refuses them all, since no offset is
    // below a size of zero.
    if (mPoolSize == 0)
        return true;
    // A zero in the last byte stops a text that starts anywhere in the pool before its end.
    if (mPool[mPoolSize - 1] != 0)
        return false;
    for (int32_t i = 0; i < mCount; ++i) {
        if (mOffsets[i] < 0 || uint32_t(mOffsets[i]) >= mPoolSize)
            return false;
    }
    return true;
}

// Writes the layout that Read expects: count, pool size, offsets, pool. The numbers follow the
// given byte order, while the texts are plain bytes.
bool MMScriptFile::NameArray::Write(UUWriter& writer, UUReader::ByteOrder order) const {
    int32_t poolSize = int32_t(mPoolSize);
    WriteInOrder(writer, &mCount, 1, order);
    WriteInOrder(writer, &poolSize, 1, order);
    if (mCount > 0)
        WriteInOrder(writer, &mOffsets[0], uint32_t(mCount), order);
    if (mPoolSize > 0)
        writer.DoWrite(mPool, mPoolSize);
    return writer.GetError() == UUReader::cNoError;
}

const char* MMScriptFile::NameArray::GetName(int16_t index) const {
    // The unsigned cast makes a negative offset large, so one comparison covers both ends of the
    // pool.
    if (index < 0 || index >= mCount || uint32_t(mOffsets[index]) >= mPoolSize)
        return "";
    return mPool + mOffsets[index];
}

// Texts are appended with their closing zero and never reclaimed. In an 8-byte pool "cat" goes to
// offset 0 and "dog" to offset 4, and then nothing more fits; renaming an entry uses new space as
// well.
bool MMScriptFile::NameArray::SetName(int16_t index, const char* text) {
    uint32_t length = uint32_t(std::strlen(text)) + 1;
    if (index < 0 || index >= mCount || length > mPoolSize - mPoolFill)
        return false;
    std::memcpy(mPool + mPoolFill, text, length);
    mOffsets[index] = int32_t(mPoolFill);
    mPoolFill += length;
    return true;
}

// Only records the sizes. AllocateMemory must follow before a name can be set, as it makes the
// offsets and the pool.
void MMScriptFile::NameArray::Initialize(int16_t count, int32_t poolSize) {
    Clear();
    mCount = count < 0 ? 0 : count;
    mPoolSize = poolSize < 0 ? 0 : uint32_t(poolSize);
}

bool MMScriptFile::NameArray::AllocateMemory() {
    mOffsets.Insert(0, mCount, 0);
    if (mPoolSize == 0)
        return true;
    mPool = ALMemtoolsTemplateNewArray(mPool, mPoolSize, ALMemtools::defaultSafeAllocator,
                                       ALMemtools::cMayFail);
    if (!mPool)
        return false;
    // With zeroed bytes and closed texts the last pool byte is zero whether the pool is partly or
    // wholly filled, as NamesLieInPool demands when the file is read back.
    std::memset(mPool, 0, mPoolSize);
    return true;
}

void MMScriptFile::NameArray::Clear() {
    mOffsets.Erase(0, mOffsets.GetSize());
    mOffsets.TrimExcessCapacity();
    ALMemtoolsTemplateDeleteArray(mPool);
    mPool = nullptr;
    mCount = 0;
    mPoolSize = mPoolFill = 0;
}

// Reading.

bool MMScriptFile::ReadData() {
    // The container's part comes first in the file and gives the item count that the section's
    // tables depend on.
    if (!MMGenericResourceFile::ReadData())
        return AlreadyReported();
    int16_t version = 0;
    if (!Input().Read(&version, 1))
        return Report(Errors::cRead);
    if (version != cSectionVersion)
        return Report(Errors::cBadVersion);
    // The calls follow the order of the fields in the file, and each starts where the one before
    // stopped. The consistency check comes last because it needs the record sizes, the record
    // counts and the item types together.
    if (!ReadSectionFields() || !ReadRecordSizes() ||
        !mTypeNames.Read(Input(), GetReadNames(), Available()) || !ReadItemTables() ||
        !mItemNames.Read(Input(), GetReadNames(), Available()) || !ItemsAreConsistent())
        return Report(Errors::cRead);
    return true;
}

int64_t MMScriptFile::Available() {
    int32_t position = -1;
    if (!Input().DoGetPosition(&position))
        return -1;
    return int64_t(GetFileSize()) - position;
}

bool MMScriptFile::ReadSectionFields() {
    int16_t codes[2] = {0, 0};
    int32_t counts[2] = {0, 0};
    int16_t range = 0;
    int16_t typeCount = 0;
    Input().Read(codes, 2);
    Input().Read(counts, 2);
    Input().Read(&range, 1);
    Input().Read(&typeCount, 1);
    // One test after the four reads; the members keep their old values when it fails.
    if (Input().GetError() != UUReader::cNoError)
        return false;
    mMacScriptCode = uint16_t(codes[0]);
    mWindowsCodePage = uint16_t(codes[1]);
    mTotalGlobalItemCount = uint32_t(counts[0]);
    mTotalLocalItemCount = uint32_t(counts[1]);
    mBaseEnumRange = uint16_t(range);
    mTypeCount = typeCount;
    return typeCount >= 0;
}

bool MMScriptFile::ReadRecordSizes() {
    // Checked before the table grows, so a damaged count cannot ask for more entries than the file
    // has bytes for.
    if (!FitsInFile(2 * int64_t(mTypeCount)))
        return false;
    mRecordSizes.Insert(0, mTypeCount, -1);
    // An empty table has no element 0 to take the address of.
    return mTypeCount == 0 || Input().Read(&mRecordSizes[0], uint32_t(mTypeCount));
}

bool MMScriptFile::ReadItemTables() {
    int16_t count = GetItemCount();
    if (count == 0)
        return true;
    // Four bytes of record count and two of type for each item: 10 items need 60 bytes.
    if (!FitsInFile(6 * int64_t(count)))
        return false;
    // AllocateItems has to have sized both tables to the item count by now. All record counts are
    // stored before all types.
    Input().Read(&mRecordCounts[0], uint32_t(count));
    Input().Read(&mItemTypes[0], uint32_t(count));
    return Input().GetError() == UUReader::cNoError;
}

bool MMScriptFile::ItemsAreConsistent() const {
    for (int16_t i = 0; i < GetItemCount(); ++i) {
        if (!ItemIsConsistent(i))
            return false;
    }
    return true;
}

// An item is never set (type -1), or of a known type whose records fit in its data.
bool MMScriptFile::ItemIsConsistent(int16_t item) const {
    int16_t type = mItemTypes[item];
    // The record count is not looked at here and may still be -1; the loader's GetItemShape
    // refuses such an item by its negative type.
    if (type == cUnsetType)
        return true;
    if (type < 0 || type >= mTypeCount)
        return false;
    int16_t size = mRecordSizes[type];
    int32_t count = mRecordCounts[item];
    // 10 records of 12 bytes need 120 bytes, so an item of 200 passes with 80 left after the
    // records, and one of 100 fails. The loader relies on this when it swaps the record area.
    return size >= 0 && count >= 0 && RecordAreaSize(count, size) <= GetDataSize(item);
}

bool MMScriptFile::AllocateItems() {
    // The base goes first, since the tables below are sized by its item count.
    if (!MMGenericResourceFile::AllocateItems())
        return false;
    mTypeCount = 0;
    mRecordSizes.Erase(0, mRecordSizes.GetSize());
    mItemTypes.Erase(0, mItemTypes.GetSize());
    mRecordCounts.Erase(0, mRecordCounts.GetSize());
    // Every item starts unset, so one that the tools never fill still passes ItemIsConsistent on
    // reading.
    mItemTypes.Insert(0, GetItemCount(), cUnsetType);
    mRecordCounts.Insert(0, GetItemCount(), cUnsetRecordCount);
    return true;
}

bool MMScriptFile::VerifyLanguageCode() {
    // A file marked with cAnyCode fits every system; otherwise its script code must equal the
    // system's. The code page plays no part.
    if (mMacScriptCode != cAnyCode &&
        int32_t(mMacScriptCode) != UULanguageUtilities::GetSystemCode())
        return Report(Errors::cWrongScriptCode);
    return IsOkay();
}

bool MMScriptFile::CloseDown(bool deleteRequest, bool errorRequest) {
    // The tables go before the base closes the file, so the item and type getters must not be used
    // afterwards.
    mRecordSizes.Erase(0, mRecordSizes.GetSize());
    mRecordSizes.TrimExcessCapacity();
    mTypeNames.Clear();
    mRecordCounts.Erase(0, mRecordCounts.GetSize());
    mRecordCounts.TrimExcessCapacity();
    mItemTypes.Erase(0, mItemTypes.GetSize());
    mItemTypes.TrimExcessCapacity();
    mItemNames.Clear();
    return MMGenericResourceFile::CloseDown(deleteRequest, errorRequest);
}

// Writing.

bool MMScriptFile::WriteData() {
    // Mirrors ReadData field by field; a change of order or width here needs the same change there
    // and in the size checks.
    if (!MMGenericResourceFile::WriteData())
        return false;
    UUFile& out = Output();
    int16_t version = cSectionVersion;
    int16_t codes[2] = {int16_t(mMacScriptCode), int16_t(mWindowsCodePage)};
    int32_t counts[2] = {int32_t(mTotalGlobalItemCount), int32_t(mTotalLocalItemCount)};
    int16_t range = int16_t(mBaseEnumRange);
    int16_t itemCount = GetItemCount();
    WriteNumbers(&version, 1);
    WriteNumbers(codes, 2);
    WriteNumbers(counts, 2);
    WriteNumbers(&range, 1);
    WriteNumbers(&mTypeCount, 1);
    if (mTypeCount > 0)
        WriteNumbers(&mRecordSizes[0], uint32_t(mTypeCount));
    mTypeNames.Write(out, GetWritingByteOrder());
    if (itemCount > 0) {
        WriteNumbers(&mRecordCounts[0], uint32_t(itemCount));
        WriteNumbers(&mItemTypes[0], uint32_t(itemCount));
    }
    mItemNames.Write(out, GetWritingByteOrder());
    // The writes above go unchecked one by one, and the stream's error state is tested once for
    // all of them.
    if (out.GetError() != UUReader::cNoError)
        return Report(Errors::cWrite);
    return true;
}

bool MMScriptFile::SetMacScriptCode(uint16_t code) {
    mMacScriptCode = code;
    return IsOkay();
}

bool MMScriptFile::SetWindowsCodePage(uint16_t codePage) {
    mWindowsCodePage = codePage;
    return IsOkay();
}

bool MMScriptFile::SetTotalGlobalItemCount(uint32_t count) {
    mTotalGlobalItemCount = count;
    return IsOkay();
}

bool MMScriptFile::SetTotalLocalItemCount(uint32_t count) {
    mTotalLocalItemCount = count;
    return IsOkay();
}

bool MMScriptFile::SetBaseEnumRange(uint16_t range) {
    mBaseEnumRange = range;
    return IsOkay();
}

bool MMScriptFile::SetTypeRecordSize(int16_t type, int16_t size) {
    // The type must be below the count given to SetTypeCount, which makes the entries.
    mRecordSizes[type] = size;
    return IsOkay();
}

bool MMScriptFile::SetItemType(int16_t item, int16_t type) {
    mItemTypes[item] = type;
    return IsOkay();
}

bool MMScriptFile::SetItemRecordCount(int16_t item, int32_t count) {
    mRecordCounts[item] = count;
    return IsOkay();
}

bool MMScriptFile::SetTypeName(int16_t type, const char* name) {
    mTypeNames.SetName(type, name);
    return IsOkay();
}

bool MMScriptFile::SetItemName(int16_t item, const char* name) {
    mItemNames.SetName(item, name);
    return IsOkay();
}

bool MMScriptFile::SetTypeCount(int16_t count) {
    mTypeCount = count < 0 ? 0 : count;
    mRecordSizes.Erase(0, mRecordSizes.GetSize());
    // Sizes set earlier are lost and every type is back at -1, which ItemIsConsistent refuses for
    // a used type, so record sizes are set after this call.
    mRecordSizes.Insert(0, mTypeCount, -1);
    return RewriteInitialHeader();
}

bool MMScriptFile::SetTypeNameInfo(int32_t poolSize) {
    // Takes the type count as it is now, so SetTypeCount comes first. Names set before this call
    // are dropped.
    mTypeNames.Initialize(mTypeCount, poolSize);
    if (!mTypeNames.AllocateMemory())
        return Report(Errors::cWrite);
    return RewriteInitialHeader();
}

bool MMScriptFile::SetItemNameInfo(int32_t poolSize) {
    mItemNames.Initialize(GetItemCount(), poolSize);
    if (!mItemNames.AllocateMemory())
        return Report(Errors::cWrite);
    return RewriteInitialHeader();
}
