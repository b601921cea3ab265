// The file stream over the platform's data forks.
#include "UUFile.h"

#include "FileManager.h"
#include "UUFileSystem.h"

namespace {

// Counts past this do not fit the platform's 32-bit counts.
constexpr uint32_t cLargestCount = 0x7FFFFFFF;
// DoWrite stores this code itself for a file opened for reading, before the platform is asked.
constexpr int32_t wrPermErr = -61;

} // namespace

UUFile::UUFile(const UUDirectory& folder, const UUFileSystemString<256>& name) {
    Open(folder, name, cReadExisting, UUFileCreationInfo());
}

UUFile::UUFile(const UUDirectory& folder, const UUFileSystemString<256>& name, OpenMode mode,
               const UUFileCreationInfo& info) {
    Open(folder, name, mode, info);
}

UUFile::~UUFile() {
    if (mIsOpen)
        Close();
}

// A success leaves the stored error untouched, so a chain of checked calls cannot wipe an earlier
// failure. A new failure does overwrite it, which is why callers test GetError() first.
bool UUFile::Check(int32_t result) {
    if (result == noErr)
        return true;
    SetError(result);
    return false;
}

bool UUFile::Open(const UUDirectory& folder, const UUFileSystemString<256>& name, OpenMode mode,
                  const UUFileCreationInfo& info) {
    if (mIsOpen)
        Close();
    // An error left from an earlier use, or from the Close above, would otherwise make the final
    // test report a good open as failed.
    SetError(noErr);
    mIsReadOnly = mode == cReadExisting;
    if (mIsReadOnly) {
        FSSpec spec = UUFileSystem::BuildFSSpec(folder, name);
        Check(FSpOpenDF(&spec, fsRdPerm, &mFileReference));
    } else {
        Check(OpenForWriting(folder, name, mode, info));
    }
    mIsOpen = GetError() == noErr;
    return mIsOpen;
}

// Creates the file or takes the existing one, stamps its codes and opens its data. An
// existing file opened to be emptied is emptied, or the open fails: a shorter new content
// must never keep the old one's tail.
int32_t UUFile::OpenForWriting(const UUDirectory& folder, const UUFileSystemString<256>& name,
                               OpenMode mode, const UUFileCreationInfo& info) {
    FSSpec spec = UUFileSystem::BuildFSSpec(folder, name);
    // Only the already-exists answer is kept here; after another creation failure, the next call
    // reports that the file's information cannot be read.
    bool existed = FSpCreate(&spec, info.mCreator, info.mType) == dupFNErr;
    FInfo finderInfo;
    OSErr error = FSpGetFInfo(&spec, &finderInfo);
    if (error != noErr)
        return error;
    finderInfo.fdType = info.mType;
    finderInfo.fdCreator = info.mCreator;
    error = FSpSetFInfo(&spec, &finderInfo);
    if (error == noErr)
        error = FSpOpenDF(&spec, fsRdWrPerm, &mFileReference);
    // A file just created is empty already, so the length is cut only for one that existed and was
    // opened with cWriteEmptied.
    if (error != noErr || !existed || mode != cWriteEmptied)
        return error;
    error = SetEOF(mFileReference, 0);
    // Open leaves mIsOpen false on this error, so neither Close nor the destructor would release
    // the fork later.
    if (error != noErr)
        FSClose(mFileReference);
    return error;
}

bool UUFile::Close() {
    if (!mIsOpen)
        return GetError() == noErr;
    // With an earlier error stored, the file is only released and that error stays the reported
    // one.
    if (mIsReadOnly || GetError() != noErr) {
        FSClose(mFileReference);
    } else {
        int32_t end = 0;
        if (Check(SetFPos(mFileReference, fsFromLEOF, 0)) && Check(GetFPos(mFileReference, &end)))
            Check(SetEOF(mFileReference, end));
        // Both calls run even when a step above failed, so the reference is given back either way.
        // Their results are held until then so that the first failure wins, flush before close.
        OSErr flushed = FSFlushFork(mFileReference);
        OSErr closed = FSClose(mFileReference);
        if (GetError() == noErr)
            Check(flushed != noErr ? flushed : closed);
    }
    mFileReference = 0;
    mIsOpen = false;
    return GetError() == noErr;
}

bool UUFile::Truncate() {
    int32_t position = 0;
    // At position 300 of a 1000-byte file, the length becomes 300.
    if (GetError() == noErr && Check(GetFPos(mFileReference, &position)))
        Check(SetEOF(mFileReference, position));
    return GetError() == noErr;
}

bool UUFile::Flush() {
    return GetError() == noErr;
}

bool UUFile::DoRead(void* buffer, uint32_t count) {
    if (GetError() != noErr || count == 0)
        return GetError() == noErr;
    if (count > cLargestCount)
        return Check(paramErr);
    // On entry done holds the wanted count, on return the count moved. A read of 100 bytes with 40
    // left gives 40, and eofErr is stored even if the platform call reported success.
    int32_t done = int32_t(count);
    if (Check(FSRead(mFileReference, &done, buffer)) && uint32_t(done) < count)
        SetError(eofErr);
    return GetError() == noErr;
}

bool UUFile::DoWrite(const void* buffer, uint32_t count) {
    // A stored error blocks writing until it is cleared. Zero bytes succeed even on a read-only
    // file, because this test comes before the permission test.
    if (GetError() != noErr || count == 0)
        return GetError() == noErr;
    if (mIsReadOnly)
        return Check(wrPermErr);
    if (count > cLargestCount)
        return Check(paramErr);
    int32_t done = int32_t(count);
    return Check(FSWrite(mFileReference, &done, buffer));
}

bool UUFile::DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) {
    if (newPosition)
        *newPosition = -1;
    // The location's value is passed on as the platform's positioning mode, so the two numberings
    // must agree.
    if (GetError() != noErr || !Check(SetFPos(mFileReference, int16_t(location), offset)))
        return false;
    if (newPosition && !Check(GetFPos(mFileReference, newPosition)))
        *newPosition = -1;
    return GetError() == noErr;
}

bool UUFile::DoGetPosition(int32_t* position) {
    int32_t value = -1;
    if (GetError() == noErr)
        Check(GetFPos(mFileReference, &value));
    *position = GetError() == noErr ? value : -1;
    return GetError() == noErr;
}

bool UUFile::DoGetEndPosition(int32_t* end) {
    int32_t value = -1;
    if (GetError() == noErr)
        Check(GetEOF(mFileReference, &value));
    *end = GetError() == noErr ? value : -1;
    return GetError() == noErr;
}

bool UURecoverableCDFile::DoRead(void* buffer, uint32_t count) {
    if (GetError() != noErr)
        return false;
    while (!UUFile::DoRead(buffer, count)) {
        if (!PromptForDisk())
            return false;
        // UUFile::DoRead refuses to work while an error is set, so without this the retry would
        // fail at once.
        SetError(noErr);
    }
    return true;
}
