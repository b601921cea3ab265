// The File Manager stand-in's data forks: opening, reading, writing, positions, lengths
// and the asynchronous reads.
#include "FileManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "FileManagerInternal.h"

using namespace FileManagerInternal;

namespace {

constexpr int16_t cLastForkRefNum = 32767;

// Answers -1 for a number that isn't open, which the callers turn into rfNumErr. No valid
// descriptor is negative, so the two can't be confused.
int ForkDescriptor(int16_t refNum) {
    auto found = TheState().forks.find(refNum);
    return found == TheState().forks.end() ? -1 : found->second.descriptor;
}

// Faults are chosen by path, which is why each Fork remembers the path it was opened with.
OSErr InjectedSetEOFError(int16_t refNum) {
    FileManagerFaults* faults = TheState().faults;
    auto found = TheState().forks.find(refNum);
    if (!faults || found == TheState().forks.end())
        return noErr;
    return faults->SetEOFError(found->second.path.c_str());
}

// Hands out the lowest free number from 1 up: with 1 and 3 open, the next fork is 2. A closed
// number is soon reused, so callers must not keep one after FSClose. The descriptor belongs to
// this function from the call on; if no number is free it is closed here, and the caller must not
// close it again.
OSErr AddFork(int descriptor, const std::string& path, int16_t* refNum) {
    std::map<int16_t, Fork>& forks = TheState().forks;
    for (int16_t candidate = 1; candidate < cLastForkRefNum; ++candidate) {
        if (forks.find(candidate) == forks.end()) {
            forks[candidate] = {descriptor, path};
            *refNum = candidate;
            return noErr;
        }
    }
    close(descriptor);
    return tmfoErr;
}

// Asks the file system each time instead of keeping a length, so changes made through other
// descriptors are seen.
OSErr ForkLength(int descriptor, off_t* length) {
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return OSErrFromErrno(errno);
    *length = status.st_size;
    return noErr;
}

// Guards the narrowing to int32_t in GetFPos and GetEOF: 2147483647 passes, 2147483648 doesn't.
bool FitsIn32Bits(off_t value) {
    return value >= 0 && value <= off_t(INT32_MAX);
}

// Repeats readSome(done), a read of the bytes after the first done that answers as read(2)
// does, until wanted bytes are in, retrying interrupted reads; *count says how many came.
// A read that brings nothing has met the end of the fork.
template <typename ReadSome> OSErr ReadAll(int32_t wanted, int32_t* count, ReadSome readSome) {
    // *count must be 0 on entry, as it is both progress and result. With 100 wanted and 70 left,
    // reads of 60 and 10 are followed by one of 0, giving eofErr with *count at 70. A request for
    // 0 bytes succeeds without reading, even at the end.
    while (*count < wanted) {
        ssize_t got = readSome(*count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return OSErrFromErrno(errno);
        if (got == 0)
            return eofErr;
        *count += int32_t(got);
    }
    return noErr;
}

} // namespace

// Any permission but fsRdPerm opens for reading and writing. *refNum is 0 on failure, a number
// AddFork never gives out.
OSErr FSpOpenDF(const FSSpec* spec, int8_t permission, int16_t* refNum) {
    *refNum = 0;
    Item item;
    OSErr error = SpecItem(spec, &item);
    if (error != noErr)
        return error;
    // Without blocking, so that a pipe or a device never holds the program up; only
    // regular files have data forks.
    int flags = (permission == fsRdPerm ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
    int descriptor = open(item.path.c_str(), flags);
    if (descriptor < 0)
        return OSErrFromErrno(errno);
    struct stat status;
    // The check is made on the open descriptor, so it concerns the very object that will be read.
    // A folder opened for reading gets this far and is refused here.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return notAFileErr;
    }
    // Non-blocking mode was only wanted for the open; the other status flags are kept as they are.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return AddFork(descriptor, item.path, refNum);
}

// *count carries the request in and the bytes read out, so it is saved before being cleared. After
// eofErr or another read error it still tells how many bytes arrived, and the mark has moved by
// that many.
OSErr FSRead(int16_t refNum, int32_t* count, void* buffer) {
    int descriptor = ForkDescriptor(refNum);
    int32_t wanted = *count;
    *count = 0;
    if (descriptor < 0)
        return rfNumErr;
    if (wanted < 0)
        return paramErr;
    char* bytes = static_cast<char*>(buffer);
    return ReadAll(wanted, count, [&](int32_t done) {
        return read(descriptor, bytes + done, size_t(wanted - done));
    });
}

// Follows FSRead's use of *count. write may take only part of the data, so the loop goes on from
// the first byte not yet taken; after an error *count tells how much was written.
OSErr FSWrite(int16_t refNum, int32_t* count, const void* buffer) {
    int descriptor = ForkDescriptor(refNum);
    int32_t wanted = *count;
    *count = 0;
    if (descriptor < 0)
        return rfNumErr;
    if (wanted < 0)
        return paramErr;
    while (*count < wanted) {
        ssize_t put =
            write(descriptor, static_cast<const char*>(buffer) + *count, size_t(wanted - *count));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return OSErrFromErrno(errno);
        if (put == 0) // nothing moved: the device takes no more
            return ioErr;
        *count += int32_t(put);
    }
    return noErr;
}

// Finds the target from the start, the end or the present mark, then limits it to the fork. With a
// length of 100, fsFromLEOF and -10 give 90, while fsFromStart and 150 put the mark at 100 and
// return eofErr. A target before the start returns posErr and leaves the mark where it was.
OSErr SetFPos(int16_t refNum, int16_t posMode, int32_t offset) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    off_t length = 0;
    OSErr error = ForkLength(descriptor, &length);
    if (error != noErr)
        return error;
    off_t base = 0;
    if (posMode == fsFromLEOF)
        base = length;
    else if (posMode == fsFromMark)
        base = lseek(descriptor, 0, SEEK_CUR);
    else if (posMode != fsFromStart)
        return paramErr;
    // Only the lseek for fsFromMark can give a negative base, so errno is still its own.
    if (base < 0)
        return OSErrFromErrno(errno);
    off_t target = base + offset;
    if (target < 0)
        return posErr;
    // Moving to exactly the length is allowed; only a target beyond it is reported.
    bool pastEnd = target > length;
    if (lseek(descriptor, pastEnd ? length : target, SEEK_SET) < 0)
        return OSErrFromErrno(errno);
    return pastEnd ? eofErr : OSErr(noErr);
}

// The mark is the descriptor's own file offset; there is no second copy to keep in step. A mark
// too large for the result gives posErr and leaves *position unset.
OSErr GetFPos(int16_t refNum, int32_t* position) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    off_t mark = lseek(descriptor, 0, SEEK_CUR);
    if (mark < 0)
        return OSErrFromErrno(errno);
    if (!FitsIn32Bits(mark))
        return posErr;
    *position = int32_t(mark);
    return noErr;
}

OSErr GetEOF(int16_t refNum, int32_t* length) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    off_t size = 0;
    OSErr error = ForkLength(descriptor, &size);
    if (error != noErr)
        return error;
    if (!FitsIn32Bits(size))
        return posErr;
    *length = int32_t(size);
    return noErr;
}

// Refusals come before ftruncate, so a negative length or an injected fault leaves the file
// unchanged. Growing a fork fills the new part with zeros.
OSErr SetEOF(int16_t refNum, int32_t length) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    if (length < 0)
        return posErr;
    OSErr fault = InjectedSetEOFError(refNum);
    if (fault != noErr)
        return fault;
    if (ftruncate(descriptor, length) != 0)
        return OSErrFromErrno(errno);
    // ftruncate doesn't move the offset. A mark at 70 in a fork cut to 40 is drawn back to 40, or
    // the next write would leave a gap of zeros; a mark at or below the new length stays.
    if (lseek(descriptor, 0, SEEK_CUR) > off_t(length))
        lseek(descriptor, length, SEEK_SET);
    return noErr;
}

// Returns once fsync has passed the file's data to the storage device, so it can take long.
OSErr FSFlushFork(int16_t refNum) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    return fsync(descriptor) == 0 ? OSErr(noErr) : OSErrFromErrno(errno);
}

OSErr FSClose(int16_t refNum) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    // The entry goes first, so the number is free even when close reports an error. The descriptor
    // was fetched beforehand, as it can't be found afterwards.
    TheState().forks.erase(refNum);
    return close(descriptor) == 0 ? OSErr(noErr) : OSErrFromErrno(errno);
}

// ---- Asynchronous reads ----

namespace {

// pread takes its position as an argument, so the fork's mark neither matters nor moves. The
// offset grows with done, so that a short read is continued where it stopped.
OSErr ReadAt(int descriptor, char* buffer, int32_t wanted, off_t offset, int32_t* count) {
    return ReadAll(wanted, count, [&](int32_t done) {
        return pread(descriptor, buffer + done, size_t(wanted - done), offset + done);
    });
}

// Accepts only positions counted from the start and blocks without a completion routine. The
// noCacheMask bits are masked out, so they may be set but have no effect; any other mode gives
// paramErr.
OSErr CheckReadBlock(const ParamBlockRec& block, int descriptor) {
    if (descriptor < 0)
        return rfNumErr;
    if (block.ioCompletion || (block.ioPosMode & ~noCacheMask) != fsFromStart)
        return paramErr;
    if (block.ioReqCount < 0 || block.ioPosOffset < 0)
        return paramErr;
    return noErr;
}

} // namespace

// The read is carried out before the call returns, so ioResult and ioActCount are final by then
// and the buffer is no longer in use. The same code is stored in the block and returned;
// ioActCount is cleared first, so a refused block reports 0 bytes.
OSErr PBReadAsync(ParamBlockRec* block) {
    int descriptor = ForkDescriptor(block->ioRefNum);
    block->ioActCount = 0;
    block->ioResult = CheckReadBlock(*block, descriptor);
    if (block->ioResult == noErr)
        block->ioResult = ReadAt(descriptor, static_cast<char*>(block->ioBuffer), block->ioReqCount,
                                 off_t(block->ioPosOffset), &block->ioActCount);
    return block->ioResult;
}
