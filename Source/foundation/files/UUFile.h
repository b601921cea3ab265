// The random-access stream over one file's data, named by a folder and a name. Reads,
// writes and positions go straight to the platform's file service; the stream keeps no
// position of its own. UURecoverableCDFile is a file whose failed reads may be retried after
// asking for a disc.
#pragma once

#include <cstdint>

#include "UUDirectory.h"
#include "UUDirectoryEntryInfo.h"
#include "UUFixedSizeString.h"
#include "UURandomAccessStream.h"

class UUFile : public UUStandardRandomAccessStream {
public:
    enum OpenMode : int32_t {
        cReadExisting = 0,     // open an existing file for reading
        cWriteEmptied = 1,     // create, or empty an existing file, for writing
        cWriteKeepingData = 2, // create, or keep an existing file's data, for writing
    };

    UUFile() = default;
    // Open for reading; the outcome is GetError().
    UUFile(const UUDirectory& folder, const UUFileSystemString<256>& name);
    UUFile(const UUDirectory& folder, const UUFileSystemString<256>& name, OpenMode mode,
           const UUFileCreationInfo& info);
    ~UUFile() override;
    UUFile(const UUFile&) = delete;
    UUFile& operator=(const UUFile&) = delete;

    // Called on a file that is not open; clears any error first. Files opened for writing
    // are stamped with the codes of info.
    bool Open(const UUDirectory& folder, const UUFileSystemString<256>& name, OpenMode mode,
              const UUFileCreationInfo& info);
    // Always releases the file; reports the first failure.
    bool Close();
    // The file's length becomes the current position.
    bool Truncate();
    // Data reach the file at every write: this only reports whether no error is set.
    bool Flush() override;

    bool IsOpen() const { return mIsOpen; }
    // For readers that issue their own reads at absolute positions; they move the position.
    int16_t GetFileReference() const { return mFileReference; }

    bool DoRead(void* buffer, uint32_t count) override;
    bool DoWrite(const void* buffer, uint32_t count) override;
    bool DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) override;
    bool DoGetPosition(int32_t* position) override;
    bool DoGetEndPosition(int32_t* end) override;

private:
    int32_t OpenForWriting(const UUDirectory& folder, const UUFileSystemString<256>& name,
                           OpenMode mode, const UUFileCreationInfo& info);
    // Stores a platform failure; false when there was one.
    bool Check(int32_t result);

    int16_t mFileReference = 0;
    bool mIsOpen = false;
    bool mIsReadOnly = true;
};

class UURecoverableCDFile : public UUFile {
public:
    UURecoverableCDFile() = default;
    UURecoverableCDFile(const UUDirectory& folder, const UUFileSystemString<256>& name)
        : UUFile(folder, name) {}

    // Retries a failed read for as long as PromptForDisk answers true.
    bool DoRead(void* buffer, uint32_t count) override;
    // No disc is ever asked for.
    bool PromptForDisk() { return false; }
};
