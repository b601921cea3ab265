// What a folder listing and a volume walk deliver, and the visitors they deliver it to:
// one entry of a folder, one mounted volume, and the processors that receive them.
#pragma once

#include <cstdint>

#include "UUDirectory.h"
#include "UUFixedSizeString.h"

// The Finder codes of a file; both '????' when unknown.
struct UUFileCreationInfo {
    static constexpr uint32_t cUnknownCode = 0x3F3F3F3F;

    uint32_t mCreator = cUnknownCode;
    uint32_t mType = cUnknownCode;
};

// One entry of a listing. Folders have size -1, time 0 and unknown codes.
struct UUDirectoryEntryInfo {
    UUDirectory mFolder; // the folder that was listed
    UUFileSystemString<256> mName;
    bool mIsFile = false;
    UUFileCreationInfo mCreationInfo;
    int64_t mDataSize = -1; // bytes of the data fork, whole (files pass 2 GiB)
    uint32_t mTime = 0;     // whole seconds since 1 January 2001, of the last status change
};

struct UUVolumeEntryInfo {
    UUDirectory mRootDirectory;
    UUFileSystemString<256> mName;
};

class UUDirectoryEntryProcessor {
public:
    // True goes on with the listing, false stops it.
    virtual bool ProcessEntry(const UUDirectoryEntryInfo& entry) = 0;
    virtual ~UUDirectoryEntryProcessor() = default;
};

// Hands every entry to a member function of an object it does not own.
template <class T> class UUClassDirectoryEntryProcessor : public UUDirectoryEntryProcessor {
public:
    using Member = bool (T::*)(const UUDirectoryEntryInfo&);

    UUClassDirectoryEntryProcessor(T* object, Member member) : mObject(object), mMember(member) {}
    bool ProcessEntry(const UUDirectoryEntryInfo& entry) override {
        return (mObject->*mMember)(entry);
    }

private:
    T* mObject; // borrowed for the processor's life
    Member mMember;
};

class UUVolumeEntryProcessor {
public:
    // False stops the walk.
    virtual bool ProcessEntry(const UUVolumeEntryInfo& volume) = 0;
    virtual ~UUVolumeEntryProcessor() = default;
};

// Finds the first volume whose name equals the wanted one without regard to case (accents
// count).
class UUMatchVolumeName : public UUVolumeEntryProcessor {
public:
    void Prepare(const UUFileSystemString<256>& name);
    bool ProcessEntry(const UUVolumeEntryInfo& volume) override;
    const UUDirectory& GetFoundDirectory() const { return mFoundDirectory; }

private:
    UUDirectory mFoundDirectory;
    UUFileSystemString<256> mWantedName;
};
