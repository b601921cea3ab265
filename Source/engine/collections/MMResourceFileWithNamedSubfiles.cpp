// The subfile section of the picture and sound files: its version, the item names and
// the per-item time stamps.
#include "MMResourceFileWithNamedSubfiles.h"

#include <cstring>

using Errors = MMResourceFileErrors;

namespace {

// A 32-byte name and a 4-byte time stamp, 36 bytes in all.
constexpr int32_t cBytesPerItem = MMResourceFileWithNamedSubfiles::cNameSize + 4;

} // namespace

bool MMResourceFileWithNamedSubfiles::NameInfo::Read(UUReader& reader, NameInfo* names,
                                                     uint32_t count) {
    return reader.DoRead(names, count * cNameSize);
}

bool MMResourceFileWithNamedSubfiles::NameInfo::Write(UUWriter& writer, const NameInfo* names,
                                                      uint32_t count) {
    return writer.DoWrite(names, count * cNameSize);
}

// The offset table has one entry more than there are items, and the 2 is the version. For 10 items
// the result is cOffsetTableOffset + 44 + 2 + 360. It must match the layout that WriteData
// produces.
int64_t MMResourceFileWithNamedSubfiles::GetSectionOffset(int32_t count) {
    return cOffsetTableOffset + 4 * (int64_t(count) + 1) + 2 + int64_t(cBytesPerItem) * count;
}

bool MMResourceFileWithNamedSubfiles::ReadData() {
    if (!MMGenericResourceFile::ReadData())
        return AlreadyReported();
    int16_t version = -1;
    if (!Input().Read(&version, 1))
        return Report(Errors::cRead);
    if (version != cSubfileVersion)
        return Report(Errors::cBadVersion);
    // Checked whether or not the names are wanted, since the branch that skips them seeks past the
    // same bytes.
    if (!FitsInFile(int64_t(cBytesPerItem) * GetItemCount()))
        return Report(Errors::cRead);
    if (GetReadNames())
        return ReadNamesAndStamps();
    if (!Input().DoSetPosition(int32_t(GetSectionOffset(GetItemCount())), UUSeeker::cFromStart,
                               nullptr))
        return Report(Errors::cRead);
    return true;
}

bool MMResourceFileWithNamedSubfiles::ReadNamesAndStamps() {
    uint32_t count = uint32_t(GetItemCount());
    // Without items the vectors are empty, and &mNames[0] below would have no element to refer to.
    if (count == 0)
        return true;
    // Neither read's own result is looked at; the reader's error state after both decides.
    NameInfo::Read(Input(), &mNames[0], count);
    Input().Read(reinterpret_cast<int32_t*>(&mTimeStamps[0]), count);
    if (Input().GetError() != UUReader::cNoError)
        return Report(Errors::cRead);
    return true;
}

bool MMResourceFileWithNamedSubfiles::WriteData() {
    if (!MMGenericResourceFile::WriteData())
        return false;
    int16_t version = cSubfileVersion;
    uint32_t count = uint32_t(GetItemCount());
    WriteNumbers(&version, 1);
    // Needs the names and stamps in memory, which AllocateItems provides only when GetReadNames()
    // is true.
    if (count > 0) {
        NameInfo::Write(Output(), &mNames[0], count);
        WriteNumbers(reinterpret_cast<const int32_t*>(&mTimeStamps[0]), count);
    }
    if (Output().GetError() != UUReader::cNoError)
        return Report(Errors::cWrite);
    return true;
}

bool MMResourceFileWithNamedSubfiles::AllocateItems() {
    if (!MMGenericResourceFile::AllocateItems())
        return false;
    // Emptied first, so a repeated call leaves either one fresh element per item or none.
    mTimeStamps.Erase(0, mTimeStamps.GetSize());
    mNames.Erase(0, mNames.GetSize());
    if (GetReadNames()) {
        mTimeStamps.Insert(0, GetItemCount(), 0);
        mNames.Insert(0, GetItemCount(), NameInfo{});
    }
    return true;
}

bool MMResourceFileWithNamedSubfiles::SetName(int16_t item, const char* name) {
    NameInfo& info = mNames[item];
    // Clearing all 32 bytes keeps remains of a longer earlier name out of the file, and copying at
    // most 31 leaves the last byte zero. The item index is not checked here, unlike in GetName.
    std::memset(info.text, 0, cNameSize);
    std::strncpy(info.text, name, cNameSize - 1);
    return IsOkay();
}

bool MMResourceFileWithNamedSubfiles::SetTimeStamp(int16_t item, uint32_t stamp) {
    mTimeStamps[item] = stamp;
    return IsOkay();
}

bool MMResourceFileWithNamedSubfiles::CloseDown(bool deleteRequest, bool errorRequest) {
    // Erase drops the elements and the trim lets go of their storage; from here GetName answers an
    // empty text and GetTimeStamp 0.
    mTimeStamps.Erase(0, mTimeStamps.GetSize());
    mTimeStamps.TrimExcessCapacity();
    mNames.Erase(0, mNames.GetSize());
    mNames.TrimExcessCapacity();
    return MMGenericResourceFile::CloseDown(deleteRequest, errorRequest);
}
