// MMGenericResourceFile: the container that the engine's picture, script and sound
// collection files share (header text, byte-order mark, version, checksum, collection id,
// two time stamps and the table of item offsets), read from a file or from bytes in memory,
// and written by the authoring tools. The kind's own section is left to a subclass.
// MMDummyResourceFile is a container with no kind of its own.
#pragma once

#include <cstdint>

#include "MMResourceFileErrorHandler.h"
#include "UUDirectory.h"
#include "UUDirectoryEntryInfo.h"
#include "UUFile.h"
#include "UUFixedSizeString.h"
#include "UUMemory.h"
#include "UUVector.h"

#define PICTURE_HEADER_STRING "RAZE Pictures"
#define SCRIPT_HEADER_STRING "RAZE Scripts"
#define SOUND_HEADER_STRING "RAZE Sounds"

class MMGenericResourceFile {
public:
    static constexpr int32_t cHeaderTextSize = 16;
    static constexpr int16_t cContainerVersion = 3;
    static constexpr int32_t cCheckSumOffset = 20;
    static constexpr int32_t cCheckedDataOffset = 24;
    static constexpr int32_t cOffsetTableOffset = 36;
    static constexpr uint16_t cReadOnlyMark = 65535; // the change counter of a file being read
    static constexpr int32_t cUnsetOffset = -1;

    explicit MMGenericResourceFile(MMResourceFileErrors::ResourceType type);
    MMGenericResourceFile(const MMGenericResourceFile&) = delete;
    MMGenericResourceFile& operator=(const MMGenericResourceFile&) = delete;
    virtual ~MMGenericResourceFile();

    bool OpenForReading(const UUDirectory& directory, const UUFileSystemString<256>& name,
                        bool readNames, bool verifyChecksum);
    // The same over size bytes that the caller keeps alive and unchanged while the file is
    // open; the directory is invalid and the name empty in reports.
    bool OpenForReadingFromMemory(const void* bytes, int32_t size, bool readNames,
                                  bool verifyChecksum);
    bool OpenForWriting(const UUDirectory& directory, const UUFileSystemString<256>& name,
                        const UUFileCreationInfo& info, int16_t itemCount, uint16_t collectionId);
    // With update, a file opened for writing gets its header, offsets and checksum written
    // again; a file opened for reading is only closed.
    bool Close(bool update);
    virtual void Finalize();
    bool TemporarilyClose();
    bool Reopen();

    bool IsOpen() const { return mIsOpen; }
    int16_t GetItemCount() const { return mItemCount; }
    uint16_t GetCollectionId() const { return mCollectionId; }
    uint32_t GetCheckSum() const { return mCheckSum; }
    uint32_t GetPrimaryTimeStamp() const { return mPrimaryTimeStamp; }
    uint32_t GetSecondaryTimeStamp() const { return mSecondaryTimeStamp; }
    uint16_t GetChangeCounter() const { return mChangeCounter; }
    // The byte order of the data, from the file's mark (the machine's when writing).
    UUReader::ByteOrder GetByteOrder() const;
    // The size in bytes of the file being read.
    int32_t GetFileSize() const { return mFileSize; }

    int32_t GetSeekLocation(int16_t item) const { return mItemOffsets[item]; }
    // 0 for an item whose offsets are not set.
    int32_t GetDataSize(int16_t item) const;
    // Reads the item's GetDataSize bytes into buffer; an earlier failed read does not
    // stop this one. Nothing is reported: the caller decides what a missing item means.
    bool ReadItemData(int16_t item, void* buffer);
    bool SetSeekLocation(int16_t item, int32_t offset);
    bool SetPrimaryTimeStamp(uint32_t stamp);
    bool SetSecondaryTimeStamp(uint32_t stamp);
    bool SetEndOfResourceData();
    bool RewriteInitialHeader();
    bool VerifyTimeStamp();
    // Records a refusal that follows a successful open (a collection id already taken), as
    // a failure without a code of its own unless one is recorded already; false.
    bool ReportRefusal() { return AlreadyReported(); }

    virtual const char* GetTimeStampSignature() const = 0;
    // Null: the header text is read but not compared.
    virtual const char* GetHeaderString() const = 0;

    static bool IsOkay();
    // Null installs the default handler again.
    static void SetErrorHandler(MMResourceFileErrorHandler* handler);
    static MMSimpleResourceFileErrorHandler defaultErrorHandler;

    // The stream of a file opened for writing, where the authoring tools put item data
    // after the sections.
    UUFile& Output() { return mFile; }
    // The byte order that the authoring half writes numbers and the mark in: the
    // machine's, unless another is set before OpenForWriting (for test files of the
    // other order).
    void SetWritingByteOrder(UUReader::ByteOrder order) { mWritingOrder = order; }
    // Writes count numbers in the order given, swapping a copy when it is not the machine's.
    static bool WriteInOrder(UUWriter& writer, const int16_t* values, uint32_t count,
                             UUReader::ByteOrder order);
    static bool WriteInOrder(UUWriter& writer, const int32_t* values, uint32_t count,
                             UUReader::ByteOrder order);

protected:
    virtual bool ReadData();
    virtual bool WriteData();
    virtual bool AllocateItems();
    virtual bool CloseDown(bool deleteRequest, bool errorRequest);

    bool Report(MMResourceFileErrors::ResourceError error);
    bool AlreadyReported();

    // The stream that reads the open file (or the bytes in memory).
    UURandomAccessReader& Input() { return *mInput; }
    // True when count more bytes lie between the reading position and the end of the
    // file; a negative count never fits.
    bool FitsInFile(int64_t count);
    bool GetReadNames() const { return mReadNames; }
    // Numbers to Output() in the writing order.
    bool WriteNumbers(const int16_t* values, uint32_t count) {
        return WriteInOrder(mFile, values, count, mWritingOrder);
    }
    bool WriteNumbers(const int32_t* values, uint32_t count) {
        return WriteInOrder(mFile, values, count, mWritingOrder);
    }
    UUReader::ByteOrder GetWritingByteOrder() const { return mWritingOrder; }

private:
    bool BeginReading(bool readNames, bool verifyChecksum);
    bool ReadFixedFields();
    bool ReadOffsetTable();
    bool OffsetsLieInFile() const;
    bool VerifyCheckSum();
    bool WriteCheckSum();
    bool RewriteAndClose();

    static MMResourceFileErrorHandler* mErrorHandler; // not owned

    UUDirectory mDirectory;
    UUFileSystemString<256> mFileName;
    UURecoverableCDFile mFile;
    UUReadOnlyMemory* mMemory = nullptr;   // owned; the reader of a file in memory
    UURandomAccessReader* mInput = &mFile; // mFile or mMemory
    UUFileCreationInfo mCreationInfo;
    UUReader::ByteOrder mWritingOrder = UUReader::cMachineByteOrder;
    bool mIsOpen = false;
    bool mIsWritable = false; // opened for writing, so Close(true) may rewrite it
    bool mReadNames = false;
    bool mVerifyCheckSum = false;
    uint16_t mChangeCounter = 0;
    MMResourceFileErrors::ResourceType mResourceType;
    uint32_t mCheckSum = 0;
    uint16_t mCollectionId = 0;
    uint32_t mPrimaryTimeStamp = 0;
    uint32_t mSecondaryTimeStamp = 0;
    int16_t mItemCount = 0;
    int32_t mFileSize = 0;
    UUVector<int32_t> mItemOffsets;
};

class MMDummyResourceFile : public MMGenericResourceFile {
public:
    MMDummyResourceFile() : MMGenericResourceFile(MMResourceFileErrors::cPictures) {}

    const char* GetTimeStampSignature() const override { return "???"; }
    const char* GetHeaderString() const override { return nullptr; }

protected:
    bool WriteData() override { return true; }
};
