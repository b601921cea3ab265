// The collection-file container: opening, the header and offset table, the checksum,
// the authoring rewrite, and the process-wide recording of the first failure.
#include "MMGenericResourceFile.h"

#include <cstring>

#include "ALMemtools.h"
#include "MMTimeStamp.h"
#include "UUCheckSum.h"
#include "UUFileSystem.h"

using Errors = MMResourceFileErrors;

// The handler object and the pointer to it are static, so all containers in the process report to
// one place, and an open call is refused when a failure from another container is still recorded
// there.
MMSimpleResourceFileErrorHandler MMGenericResourceFile::defaultErrorHandler;
MMResourceFileErrorHandler* MMGenericResourceFile::mErrorHandler =
    &MMGenericResourceFile::defaultErrorHandler;

namespace {

// Bytes from the start of the file to the end of an offset table of count items.
int64_t OffsetTableEnd(int32_t count) {
    // The table has one entry more than there are items, the last holding the end of the last
    // item's data. For 10 items it ends at 36 + 4 * 11 = 80; the 64-bit sum keeps a large count
    // from overflowing.
    return MMGenericResourceFile::cOffsetTableOffset + 4 * (int64_t(count) + 1);
}

// Numbers in the machine's order go out in one call. Others are copied in chunks and swapped
// there, because the caller's array is const: 150 values go out as 64, 64 and 22. The results of
// the single writes are not looked at; the writer's error state decides the result at the end.
template <class T>
bool WriteSwapped(UUWriter& writer, const T* values, uint32_t count, UUReader::ByteOrder order) {
    if (order == UUReader::cMachineByteOrder)
        return writer.Write(values, count);
    constexpr uint32_t cChunk = 64;
    T swapped[cChunk];
    for (uint32_t done = 0; done < count; done += cChunk) {
        uint32_t n = count - done < cChunk ? count - done : cChunk;
        for (uint32_t i = 0; i < n; ++i)
            swapped[i] = values[done + i];
        UUReader::SwapBytes(swapped, n);
        writer.Write(swapped, n);
    }
    return writer.GetError() == UUReader::cNoError;
}

// Built on the first call and shared by reading and writing, so both sides compute the sum with
// the same object.
const UUCheckSum& CheckSummer() {
    static const UUCheckSum checkSum;
    return checkSum;
}

} // namespace

MMGenericResourceFile::MMGenericResourceFile(Errors::ResourceType type) : mResourceType(type) {}

// Only the stream and the memory reader are released here. Header, offsets and checksum are not
// written again, so an authored file must go through Close(true) before its container is
// destroyed.
MMGenericResourceFile::~MMGenericResourceFile() {
    if (mFile.IsOpen())
        mFile.Close();
    delete mMemory;
}

UUReader::ByteOrder MMGenericResourceFile::GetByteOrder() const {
    return mIsWritable ? mWritingOrder : mInput->GetByteOrder();
}

bool MMGenericResourceFile::OpenForReading(const UUDirectory& directory,
                                           const UUFileSystemString<256>& name, bool readNames,
                                           bool verifyChecksum) {
    if (!IsOkay())
        return AlreadyReported();
    // Directory and name are set before the open because Report passes them on if it fails.
    mDirectory = directory;
    mFileName = name;
    mFile.SetError(UUReader::cNoError);
    mInput = &mFile;
    if (!mFile.Open(directory, name, UUFile::cReadExisting, UUFileCreationInfo())) {
        // The report must come before CloseDown, which clears the stream error, the directory and
        // the name that the report carries. The same order holds at the other failures in this
        // class.
        Report(Errors::cOpenForReading);
        CloseDown(false, true);
        return false;
    }
    return BeginReading(readNames, verifyChecksum);
}

bool MMGenericResourceFile::OpenForReadingFromMemory(const void* bytes, int32_t size,
                                                     bool readNames, bool verifyChecksum) {
    if (!IsOkay())
        return AlreadyReported();
    mDirectory.SetInvalid();
    mFileName = "";
    // A reader left from an earlier open is replaced; a negative size becomes an empty stream.
    delete mMemory;
    mMemory = ALNewMustSucceed<UUReadOnlyMemory>(bytes, size < 0 ? 0 : size);
    mInput = mMemory;
    return BeginReading(readNames, verifyChecksum);
}

// Shared by both ways of opening once mInput is set. The file size is taken before ReadData, since
// the checksum range and the offset checks depend on it. A failure closes the container but leaves
// the file on disk, as CloseDown gets no delete request.
bool MMGenericResourceFile::BeginReading(bool readNames, bool verifyChecksum) {
    mReadNames = readNames;
    mVerifyCheckSum = verifyChecksum;
    mIsOpen = true;
    mIsWritable = false;
    if (!Input().DoGetEndPosition(&mFileSize) ||
        !Input().DoSetPosition(0, UUSeeker::cFromStart, nullptr)) {
        Report(Errors::cSeek);
        CloseDown(false, true);
        return false;
    }
    if (!ReadData()) {
        CloseDown(false, true);
        return false;
    }
    return true;
}

// Reads strictly in file order: text at 0, order mark at 16, version at 18, checksum at 20, then
// the checked data from 24. A subclass that overrides this gets its own version called from
// BeginReading.
bool MMGenericResourceFile::ReadData() {
    char header[cHeaderTextSize];
    if (!Input().DoRead(header, cHeaderTextSize))
        return Report(Errors::cBadHeader);
    const char* expected = GetHeaderString();
    // The comparison stops at the terminating zero, so bytes after a shorter text do not matter.
    if (expected && std::strncmp(header, expected, cHeaderTextSize) != 0)
        return Report(Errors::cBadHeader);
    int16_t version = 0;
    // The mark has to be read before the version, because it settles the byte order in which this
    // and the later numbers are read.
    if (!Input().ReadOrder() || !Input().Read(&version, 1) || version != cContainerVersion)
        return Report(Errors::cBadHeader);
    int32_t checkSum = 0;
    Input().Read(&checkSum, 1);
    mCheckSum = uint32_t(checkSum);
    if (Input().GetError() != UUReader::cNoError)
        return Report(Errors::cRead);
    if (mVerifyCheckSum && !VerifyCheckSum())
        return false;
    if (!ReadFixedFields())
        return false;
    // The offset vector must have its full size before ReadOffsetTable reads straight into it. The
    // call is virtual, so a subclass can fail here without having reported anything;
    // AlreadyReported then records a failure.
    if (!AllocateItems())
        return AlreadyReported();
    return ReadOffsetTable();
}

bool MMGenericResourceFile::VerifyCheckSum() {
    if (!Input().DoSetPosition(cCheckedDataOffset, UUSeeker::cFromStart, nullptr))
        return Report(Errors::cSeek);
    // The sum covers everything from byte 24 to the end, which leaves out the stored checksum
    // itself: 56 bytes in a file of 80. The 24 bytes in front have been read by now, so the
    // difference is not negative.
    uint32_t sum =
        CheckSummer().CheckBytesFromStream(Input(), uint32_t(mFileSize - cCheckedDataOffset), 0);
    if (Input().GetError() != UUReader::cNoError)
        return Report(Errors::cRead);
    if (sum != mCheckSum)
        return Report(Errors::cBadCheckSum);
    // Goes back to where the reading stood, so ReadFixedFields finds the same position whether or
    // not the sum was checked.
    if (!Input().DoSetPosition(cCheckedDataOffset, UUSeeker::cFromStart, nullptr))
        return Report(Errors::cSeek);
    return true;
}

// Reads the 12 bytes from 24 to 35: id, two stamps and item count, which leaves the stream at the
// offset table. The error is tested once after the three reads, before the values are stored.
bool MMGenericResourceFile::ReadFixedFields() {
    int16_t id = 0;
    int32_t stamps[2] = {0, 0};
    int16_t count = 0;
    Input().Read(&id, 1);
    Input().Read(stamps, 2);
    Input().Read(&count, 1);
    // Puts the counter at its ceiling, where SetSeekLocation no longer raises it.
    mChangeCounter = cReadOnlyMark;
    if (Input().GetError() != UUReader::cNoError)
        return Report(Errors::cRead);
    mCollectionId = uint16_t(id);
    mPrimaryTimeStamp = uint32_t(stamps[0]);
    mSecondaryTimeStamp = uint32_t(stamps[1]);
    mItemCount = count;
    // The table must be in the file before it is made.
    if (count < 0 || OffsetTableEnd(count) > mFileSize)
        return Report(Errors::cRead);
    return true;
}

bool MMGenericResourceFile::ReadOffsetTable() {
    if (!Input().Read(&mItemOffsets[0], uint32_t(mItemCount) + 1))
        return Report(Errors::cRead);
    if (!OffsetsLieInFile())
        return Report(Errors::cRead);
    return true;
}

// Every set offset lies in the file, and no item ends before it starts.
bool MMGenericResourceFile::OffsetsLieInFile() const {
    // The loop includes the end entry after the last item. An offset equal to the file size is
    // accepted, as that entry or an empty last item may stand there.
    for (int32_t i = 0; i <= mItemCount; ++i) {
        int32_t offset = mItemOffsets[i];
        if (offset == cUnsetOffset)
            continue;
        if (offset < 0 || offset > mFileSize)
            return false;
        // Only neighbours that are both set are compared. With 100, -1, 50 nothing is refused, but
        // GetDataSize gives 0 for both items that touch the unset entry.
        if (i < mItemCount && mItemOffsets[i + 1] != cUnsetOffset && mItemOffsets[i + 1] < offset)
            return false;
    }
    return true;
}

// Drops the offsets of an earlier open and fills the table with unset entries. Even with no items
// one entry remains, so taking the address of entry 0 stays valid in the reading and writing code.
bool MMGenericResourceFile::AllocateItems() {
    mItemOffsets.Erase(0, mItemOffsets.GetSize());
    mItemOffsets.Insert(0, int32_t(mItemCount) + 1, cUnsetOffset);
    return true;
}

bool MMGenericResourceFile::OpenForWriting(const UUDirectory& directory,
                                           const UUFileSystemString<256>& name,
                                           const UUFileCreationInfo& info, int16_t itemCount,
                                           uint16_t collectionId) {
    if (!IsOkay())
        return AlreadyReported();
    mFile.SetError(UUReader::cNoError);
    mDirectory = directory;
    mFileName = name;
    // Kept for Reopen, which opens the file again with the same creation info.
    mCreationInfo = info;
    mInput = &mFile;
    if (itemCount < 0 || !mFile.Open(directory, name, UUFile::cWriteEmptied, info)) {
        Report(Errors::cOpenForWriting);
        CloseDown(true, true);
        return false;
    }
    mIsOpen = true;
    mIsWritable = true;
    mCheckSum = 0;
    mCollectionId = collectionId;
    mItemCount = itemCount;
    mPrimaryTimeStamp = mSecondaryTimeStamp = 0;
    mChangeCounter = 0;
    mReadNames = true;
    // This first WriteData puts out a provisional header with unset offsets and a zero checksum.
    // It reserves the space in front of the item data; Close(true) fills in the final values.
    if (!AllocateItems() || !WriteData()) {
        AlreadyReported();
        // Asks for deletion, so a file whose header could not be written does not stay behind.
        CloseDown(true, true);
        return false;
    }
    return true;
}

// Runs at opening and again at closing. The size of what it writes here depends only on the item
// count, so the second pass covers the first exactly and leaves the data behind it in place.
bool MMGenericResourceFile::WriteData() {
    UUFile& out = Output();
    if (!out.DoSetPosition(0, UUSeeker::cFromStart, nullptr))
        return Report(Errors::cWrite);
    char header[cHeaderTextSize] = {};
    // Pads the text with zeros to 16 bytes, which keeps the later fields at their fixed offsets.
    std::strncpy(header, GetHeaderString() ? GetHeaderString() : "", cHeaderTextSize);
    int16_t version = cContainerVersion;
    int32_t checkSum = int32_t(mCheckSum);
    int16_t id = int16_t(mCollectionId);
    int32_t stamps[2] = {int32_t(mPrimaryTimeStamp), int32_t(mSecondaryTimeStamp)};
    // Both marks read the same in either order.
    int16_t mark =
        int16_t(mWritingOrder == UUReader::cBigEndian ? cBigEndianMarker : cLittleEndianMarker);
    out.DoWrite(header, cHeaderTextSize);
    // The order and widths of these writes fix the layout: mark at 16, version 18, checksum 20, id
    // 24, stamps 26, count 34, offsets 36. They must agree with the offset constants and with the
    // reads in ReadData and ReadFixedFields.
    WriteNumbers(&mark, 1);
    WriteNumbers(&version, 1);
    WriteNumbers(&checkSum, 1);
    WriteNumbers(&id, 1);
    WriteNumbers(stamps, 2);
    WriteNumbers(&mItemCount, 1);
    WriteNumbers(&mItemOffsets[0], uint32_t(mItemCount) + 1);
    if (out.GetError() != UUReader::cNoError)
        return Report(Errors::cWrite);
    return true;
}

bool MMGenericResourceFile::WriteInOrder(UUWriter& writer, const int16_t* values, uint32_t count,
                                         UUReader::ByteOrder order) {
    return WriteSwapped(writer, values, count, order);
}

bool MMGenericResourceFile::WriteInOrder(UUWriter& writer, const int32_t* values, uint32_t count,
                                         UUReader::ByteOrder order) {
    return WriteSwapped(writer, values, count, order);
}

bool MMGenericResourceFile::Close(bool update) {
    if (!mIsOpen)
        return true;
    // Without update, a file being written keeps the header and offsets last put out by WriteData.
    if (!update || !mIsWritable)
        return CloseDown(false, false);
    // A counter stuck at the read-only mark can no longer tell whether the file changed.
    if (mChangeCounter == cReadOnlyMark) {
        Report(Errors::cWrite);
        return CloseDown(true, true);
    }
    return RewriteAndClose();
}

// The order matters: the checksum covers id, stamps, count and offsets, so WriteData must finish
// first. A failure at any step deletes the file.
bool MMGenericResourceFile::RewriteAndClose() {
    if (!WriteData()) {
        AlreadyReported();
        return CloseDown(true, true);
    }
    if (!WriteCheckSum()) {
        Report(Errors::cWrite);
        return CloseDown(true, true);
    }
    // Closed here and not left to CloseDown, which ignores the result of closing; this way a
    // failed close is reported.
    if (!mFile.Close()) {
        Report(Errors::cClose);
        return CloseDown(true, true);
    }
    return CloseDown(false, false);
}

// Sums the same range, with the same start value 0, as VerifyCheckSum. Storing the result at 20
// does not disturb the sum, as the checked data starts at 24. Nothing is reported here;
// RewriteAndClose does that.
bool MMGenericResourceFile::WriteCheckSum() {
    int32_t size = -1;
    if (!mFile.DoGetEndPosition(&size) ||
        !mFile.DoSetPosition(cCheckedDataOffset, UUSeeker::cFromStart, nullptr))
        return false;
    mCheckSum = CheckSummer().CheckBytesFromStream(mFile, uint32_t(size - cCheckedDataOffset), 0);
    int32_t stored = int32_t(mCheckSum);
    if (mFile.GetError() != UUReader::cNoError ||
        !mFile.DoSetPosition(cCheckSumOffset, UUSeeker::cFromStart, nullptr))
        return false;
    return WriteNumbers(&stored, 1);
}

void MMGenericResourceFile::Finalize() {
    if (mIsOpen)
        Close(false);
}

// Closes only the stream. mIsOpen, the offsets, the directory and the name stay, so Reopen can
// carry on with the same file.
bool MMGenericResourceFile::TemporarilyClose() {
    if (!mFile.IsOpen())
        return true;
    if (!mFile.Close())
        return Report(Errors::cClose);
    return true;
}

bool MMGenericResourceFile::Reopen() {
    mFile.SetError(UUReader::cNoError);
    // Opens without emptying the file and moves to its end, so further item data is appended.
    if (!mFile.Open(mDirectory, mFileName, UUFile::cWriteKeepingData, mCreationInfo) ||
        !mFile.DoSetPosition(0, UUSeeker::cFromEnd, nullptr))
        return Report(Errors::cOpenForWriting);
    return true;
}

// An item ends where the next one starts: offsets 100 and 160 give 60 bytes. The index is not
// checked and must lie between 0 and the item count less one.
int32_t MMGenericResourceFile::GetDataSize(int16_t item) const {
    int32_t start = mItemOffsets[item];
    int32_t end = mItemOffsets[item + 1];
    if (start == cUnsetOffset || end == cUnsetOffset || end < start)
        return 0;
    return end - start;
}

// The buffer must have room for GetDataSize(item) bytes.
bool MMGenericResourceFile::ReadItemData(int16_t item, void* buffer) {
    if (!mIsOpen || item < 0 || item >= mItemCount)
        return false;
    Input().SetError(UUReader::cNoError);
    return Input().DoSetPosition(mItemOffsets[item], UUSeeker::cFromStart, nullptr) &&
           Input().DoRead(buffer, uint32_t(GetDataSize(item)));
}

// Changes the table in memory only; WriteData brings it to the file. The counter stops at 65535
// and does not wrap to 0, so Close can recognise that it ran full. The result tells the handler's
// state, not whether the offset was stored.
bool MMGenericResourceFile::SetSeekLocation(int16_t item, int32_t offset) {
    mItemOffsets[item] = offset;
    if (mChangeCounter < cReadOnlyMark)
        ++mChangeCounter;
    return IsOkay();
}

bool MMGenericResourceFile::SetPrimaryTimeStamp(uint32_t stamp) {
    mPrimaryTimeStamp = stamp;
    return IsOkay();
}

bool MMGenericResourceFile::SetSecondaryTimeStamp(uint32_t stamp) {
    mSecondaryTimeStamp = stamp;
    return IsOkay();
}

// To be called once the last item's data is written: the file's end becomes the extra entry, from
// which GetDataSize works out the last item's size.
bool MMGenericResourceFile::SetEndOfResourceData() {
    if (!IsOkay())
        return AlreadyReported();
    int32_t end = -1;
    if (!mFile.DoGetEndPosition(&end))
        return Report(Errors::cSeek);
    mItemOffsets[mItemCount] = end;
    return true;
}

bool MMGenericResourceFile::RewriteInitialHeader() {
    // WriteData leaves the stream just behind what it wrote, and the truncation follows from
    // there.
    if (!WriteData())
        return AlreadyReported();
    if (!mFile.Truncate())
        return Report(Errors::cWrite);
    return true;
}

bool MMGenericResourceFile::VerifyTimeStamp() {
    if (!MMTimeStamp::VerifyTimeStamp(GetTimeStampSignature(), mCollectionId, mPrimaryTimeStamp,
                                      mSecondaryTimeStamp))
        return Report(Errors::cBadTimeStamp);
    return true;
}

// The common end of closing and of failed opens. The second argument is not used. Item count, id
// and stamps keep their values, but the offsets are gone. The result is false whenever a failure
// is recorded.
bool MMGenericResourceFile::CloseDown(bool deleteRequest, bool) {
    mItemOffsets.Erase(0, mItemOffsets.GetSize());
    mItemOffsets.TrimExcessCapacity();
    if (mFile.IsOpen())
        mFile.Close();
    mFile.SetError(UUReader::cNoError);
    delete mMemory;
    mMemory = nullptr;
    // The memory reader has just been deleted, so Input() must point at the file object again.
    mInput = &mFile;
    mIsOpen = false;
    // Deletion has to wait until the stream is closed and must come before the directory and name
    // are cleared. Data read from memory has an invalid directory, so nothing is deleted for it.
    if (deleteRequest && mDirectory.IsValid())
        UUFileSystem::Delete(mDirectory, mFileName);
    mIsWritable = false;
    mDirectory.SetInvalid();
    mFileName = "";
    return IsOkay();
}

bool MMGenericResourceFile::FitsInFile(int64_t count) {
    int32_t position = -1;
    if (count < 0 || !Input().DoGetPosition(&position))
        return false;
    // Added in 64 bits so that a huge count cannot wrap. At position 60 of an 80-byte file, 20
    // bytes fit and 21 do not.
    return int64_t(position) + count <= mFileSize;
}

bool MMGenericResourceFile::IsOkay() {
    return mErrorHandler->IsOkay();
}

void MMGenericResourceFile::SetErrorHandler(MMResourceFileErrorHandler* handler) {
    // The handler is not owned and must live as long as it is installed. The pointer is never
    // null, so IsOkay and Report use it unchecked.
    mErrorHandler = handler ? handler : &defaultErrorHandler;
}

bool MMGenericResourceFile::Report(Errors::ResourceError error) {
    return mErrorHandler->Report(mResourceType, error, Input().GetError(), mDirectory, mFileName);
}

// Keeps a failure that is already recorded and adds a general one only when there is none, so a
// failing step cannot pass without a record.
bool MMGenericResourceFile::AlreadyReported() {
    if (!IsOkay())
        return false;
    return Report(Errors::cAlreadyReported);
}
