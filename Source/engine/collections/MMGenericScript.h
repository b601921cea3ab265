// MMGenericScript: the read-only view of one script item through which screens, dialogs
// and widgets read their layouts: typed getters by record index and byte offset, searches
// by a 16-bit key, and the rule that turns a stored item reference into a script id.
// Copies share the item's data. MMGenericScriptInfo is what a collection fills for a view.
#pragma once

#include <cstdint>

#include "UUGeometry.h"

typedef uint32_t MMScriptID; // collection id in the high 16 bits, item in the low 16
constexpr MMScriptID cNoScriptID = 0xFFFFFFFF;

struct MMGenericScriptInfo {
    MMGenericScriptInfo() = default;
    MMGenericScriptInfo(const MMGenericScriptInfo& other) { *this = other; }
    // Shares the other's data.
    MMGenericScriptInfo& operator=(const MMGenericScriptInfo& other);
    ~MMGenericScriptInfo() { Release(); }

    // Drops this view's count of the data (freeing it with the last) and empties it.
    void Release();

    char* data = nullptr;        // owned with the other holders of refCount
    int32_t* refCount = nullptr; // a cell of UURefCountBase
    uint32_t dataSize = 0;
    uint32_t recordCount = 0;
    uint32_t recordSize = 0;
    uint16_t itemCount = 0;
    uint32_t totalGlobalItemCount = 0;
    uint32_t totalLocalItemCount = 0;
    uint16_t baseEnumRange = 65535;
    bool swapped = false; // the record area was converted from a big-endian file
};

class MMGenericScript {
public:
    // -1, or an id whose collection is not registered, gives an empty view.
    explicit MMGenericScript(MMScriptID scriptID);
    MMGenericScript(const MMGenericScript& other) = default;
    MMGenericScript& operator=(const MMGenericScript& other) = default;

    MMScriptID GetScriptID() const { return mScriptID; }
    bool IsEmpty() const { return mInfo.data == nullptr; }
    int32_t GetRecordCount() const { return int32_t(mInfo.recordCount); }
    int32_t GetRecordSize() const { return int32_t(mInfo.recordSize); }
    const MMGenericScriptInfo& GetInfo() const { return mInfo; }

    // Callers address records below the record count and fields inside the record.
    int16_t GetShortAt(int32_t record, int16_t offset) const;
    bool GetBoolAt(int32_t record, int16_t offset) const;
    int8_t GetCharAt(int32_t record, int16_t offset) const;
    int32_t GetLongAt(int32_t record, int16_t offset) const;
    int32_t GetEnumAt(int32_t record, int16_t offset) const { return GetLongAt(record, offset); }
    // The text in the string area at the field's offset; an empty text for an offset
    // outside the area.
    const char* GetStringAt(int32_t record, int16_t offset) const;
    UUPointBase<> GetPointAt(int32_t record, int16_t offset) const;
    UUDeltaBase<> GetDeltaAt(int32_t record, int16_t offset) const;
    UUBoxBase<> GetBoxAt(int32_t record, int16_t offset) const;
    float GetFloatAt(int32_t record, int16_t offset) const;
    double GetDoubleAt(int32_t record, int16_t offset) const;
    // A stored 0 is none; n > 0 the global item n - 1, n < 0 the local item -n - 1.
    MMScriptID GetScriptIDAt(int32_t record, int16_t offset) const;

    // The record from start whose field equals value, after passing skip others; skip -1
    // gives start itself; -1 when there is none.
    int32_t FindShort(int32_t start, int16_t offset, int32_t skip, uint16_t value) const;
    // The records from start on whose field equals value.
    int32_t CountShort(int32_t start, int16_t offset, uint16_t value) const;

private:
    const char* FieldAt(int32_t record, int16_t offset) const;
    uint16_t GetUnitAt(int32_t record, int16_t offset) const;
    // The 8 raw bytes of a size-byte field as the file stored them, in the file's order.
    void GetFileBytesAt(int32_t record, int16_t offset, unsigned char* bytes, int size) const;

    MMScriptID mScriptID;
    MMGenericScriptInfo mInfo;
};
