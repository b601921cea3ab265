// MMScriptFile: the script collection file, a container whose section gives every item's
// type and record count, every type's record size, optional names of types and items,
// and the numbers that turn references between items into script ids. It is read by the
// script loader and written by the authoring tools.
#pragma once

#include <cstdint>

#include "MMGenericResourceFile.h"
#include "UUReader.h"
#include "UUVector.h"
#include "UUWriter.h"

class MMScriptFile : public MMGenericResourceFile {
public:
    static constexpr int16_t cSectionVersion = 12;
    static constexpr uint16_t cAnyCode = 65535;
    static constexpr int16_t cUnsetType = -1;
    static constexpr int32_t cUnsetRecordCount = -1;

    // A count of names over a pool of zero-terminated texts.
    class NameArray {
    public:
        NameArray() = default;
        NameArray(const NameArray&) = delete;
        NameArray& operator=(const NameArray&) = delete;
        ~NameArray() { Clear(); }

        // Reads the array, keeping it only with keep; false when the stream fails or the
        // array does not lie within the available bytes, or a name falls outside the pool.
        bool Read(UUReader& reader, bool keep, int64_t available);
        bool Write(UUWriter& writer, UUReader::ByteOrder order = UUReader::cMachineByteOrder) const;
        // The name, or an empty text when it lies outside the pool.
        const char* GetName(int16_t index) const;
        // Appends the text to the pool; false, storing nothing, when it does not fit.
        bool SetName(int16_t index, const char* text);
        // count names at offset 0 over a pool of poolSize zero bytes.
        void Initialize(int16_t count, int32_t poolSize);
        bool AllocateMemory();
        void Clear();

        int16_t GetCount() const { return mCount; }
        uint32_t GetPoolSize() const { return mPoolSize; }
        // The bytes the array takes in the file.
        int64_t GetStoredSize() const { return 6 + 4 * int64_t(mCount) + mPoolSize; }

    private:
        bool NamesLieInPool() const;

        int16_t mCount = 0;
        uint32_t mPoolSize = 0;
        uint32_t mPoolFill = 0;
        UUVector<int32_t> mOffsets;
        char* mPool = nullptr; // owned
    };

    MMScriptFile() : MMGenericResourceFile(MMResourceFileErrors::cScripts) {}

    const char* GetTimeStampSignature() const override { return "MMS"; }
    const char* GetHeaderString() const override { return SCRIPT_HEADER_STRING; }

    int16_t GetItemType(int16_t item) const { return mItemTypes[item]; }
    int32_t GetItemRecordCount(int16_t item) const { return mRecordCounts[item]; }
    int16_t GetTypeRecordSize(int16_t type) const { return mRecordSizes[type]; }
    // Valid only when the names were read.
    const char* GetItemName(int16_t item) const { return mItemNames.GetName(item); }
    const char* GetTypeName(int16_t type) const { return mTypeNames.GetName(type); }
    int16_t GetTypeCount() const { return mTypeCount; }
    uint16_t GetMacScriptCode() const { return mMacScriptCode; }
    uint16_t GetWindowsCodePage() const { return mWindowsCodePage; }
    uint32_t GetTotalGlobalItemCount() const { return mTotalGlobalItemCount; }
    uint32_t GetTotalLocalItemCount() const { return mTotalLocalItemCount; }
    uint16_t GetBaseEnumRange() const { return mBaseEnumRange; }
    bool VerifyLanguageCode();

    bool SetMacScriptCode(uint16_t code);
    bool SetWindowsCodePage(uint16_t codePage);
    bool SetTotalGlobalItemCount(uint32_t count);
    bool SetTotalLocalItemCount(uint32_t count);
    bool SetBaseEnumRange(uint16_t range);
    bool SetTypeRecordSize(int16_t type, int16_t size);
    bool SetItemType(int16_t item, int16_t type);
    bool SetItemRecordCount(int16_t item, int32_t count);
    bool SetTypeName(int16_t type, const char* name);
    bool SetItemName(int16_t item, const char* name);
    // These change the section's size and so rewrite the header at once.
    bool SetTypeCount(int16_t count);
    bool SetTypeNameInfo(int32_t poolSize);
    bool SetItemNameInfo(int32_t poolSize);

    // The offset of the section for count items.
    static int64_t GetSectionOffset(int32_t count) { return cOffsetTableOffset + 4 * (count + 1); }

protected:
    bool ReadData() override;
    bool WriteData() override;
    bool AllocateItems() override;
    bool CloseDown(bool deleteRequest, bool errorRequest) override;

private:
    bool ReadSectionFields();
    bool ReadRecordSizes();
    bool ReadItemTables();
    bool ItemsAreConsistent() const;
    bool ItemIsConsistent(int16_t item) const;
    // The bytes between the reading position and the end of the file, or -1.
    int64_t Available();

    uint16_t mMacScriptCode = cAnyCode;
    uint16_t mWindowsCodePage = cAnyCode;
    uint32_t mTotalGlobalItemCount = 0;
    uint32_t mTotalLocalItemCount = 0;
    uint16_t mBaseEnumRange = 65535;
    int16_t mTypeCount = 0;
    UUVector<int16_t> mRecordSizes;
    NameArray mTypeNames;
    UUVector<int32_t> mRecordCounts;
    UUVector<int16_t> mItemTypes;
    NameArray mItemNames;
};
