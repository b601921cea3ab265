// A folder as the system names it: a directory id on a volume, with a valid flag. Directory
// id 2 is a volume's root folder and 1 the parent of every root.
#pragma once

#include <cstdint>

class UUDirectory {
public:
    static constexpr int32_t cRootDirectoryID = 2;
    static constexpr int32_t cRootParentID = 1;

    UUDirectory() = default;
    UUDirectory(int32_t directoryID, int16_t volume) { SetDirectory(directoryID, volume); }

    void SetDirectory(int32_t directoryID, int16_t volume) {
        mDirectoryID = directoryID;
        mVolume = volume;
        mIsValid = true;
    }
    void SetInvalid() { *this = UUDirectory(); }

    bool IsValid() const { return mIsValid; }
    int32_t GetDirectoryID() const { return mDirectoryID; }
    int16_t GetVolume() const { return mVolume; }

    // Two invalid folders are equal; an invalid one never equals a valid one.
    bool operator==(const UUDirectory& other) const {
        return mIsValid == other.mIsValid && mDirectoryID == other.mDirectoryID &&
               mVolume == other.mVolume;
    }
    bool operator!=(const UUDirectory& other) const { return !(*this == other); }

private:
    int32_t mDirectoryID = 0;
    int16_t mVolume = 0;
    bool mIsValid = false;
};
