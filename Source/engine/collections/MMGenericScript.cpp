// Script views: the shared item data, the getters that read fields of either byte order,
// the key searches and the script ids of stored references.
#include "MMGenericScript.h"

#include <cstring>
#include <utility>

#include "ALMemtools.h"
#include "MMScriptCollection.h"
#include "UURefCountBase.h"

namespace {

// Item indices run from 0 to 32766, so each fits the int16_t that the collection takes.
constexpr int64_t cItemsPerCollection = 32767;

// The script id of item index counted from the base collection id: every 32767 items take
// the next collection id.
MMScriptID ScriptIDOfIndex(uint16_t baseEnumRange, int64_t index) {
    // With base 128, index 40000 gives collection 129 and item 40000 - 32767 = 7233, packed as
    // 0x00811C41.
    uint32_t collection = uint32_t(baseEnumRange + index / cItemsPerCollection);
    return (collection << 16) | uint32_t(index % cItemsPerCollection);
}

} // namespace

// Copies share one data block. The other's count is raised before the old share is released, so
// its data stays held throughout the switch.
MMGenericScriptInfo& MMGenericScriptInfo::operator=(const MMGenericScriptInfo& other) {
    if (this == &other)
        return *this;
    if (other.refCount)
        ++*other.refCount;
    Release();
    data = other.data;
    refCount = other.refCount;
    dataSize = other.dataSize;
    recordCount = other.recordCount;
    recordSize = other.recordSize;
    itemCount = other.itemCount;
    totalGlobalItemCount = other.totalGlobalItemCount;
    totalLocalItemCount = other.totalLocalItemCount;
    baseEnumRange = other.baseEnumRange;
    swapped = other.swapped;
    return *this;
}

// Gives up one share; the last one frees both the data and the counter. Without a counter nothing
// is freed. The view then has no records, so the searches find nothing.
void MMGenericScriptInfo::Release() {
    if (refCount && --*refCount == 0) {
        ALMemtoolsTemplateDeleteArray(data);
        UURefCountBase::Deallocate(refCount);
    }
    data = nullptr;
    refCount = nullptr;
    dataSize = recordCount = recordSize = 0;
    itemCount = 0;
    totalGlobalItemCount = totalLocalItemCount = 0;
    baseEnumRange = 65535;
    swapped = false;
}

// The low 16 bits of the id select the item. With no id or no collection found, mInfo stays as it
// was constructed.
MMGenericScript::MMGenericScript(MMScriptID scriptID) : mScriptID(scriptID) {
    if (scriptID == cNoScriptID)
        return;
    MMScriptCollection* collection = MMScriptCollection::GetCollection(scriptID);
    if (collection)
        collection->GetScriptInfo(&mInfo, int16_t(scriptID & 0xFFFF));
}

// Record 3 of size 20 with offset 6 is byte 66. Nothing is checked here, so the getters need
// loaded data and a record and offset within it.
const char* MMGenericScript::FieldAt(int32_t record, int16_t offset) const {
    return mInfo.data + int64_t(record) * mInfo.recordSize + offset;
}

uint16_t MMGenericScript::GetUnitAt(int32_t record, int16_t offset) const {
    uint16_t unit = 0;
    // Copied bytewise because a field need not be aligned. The unit is used as it stands even in a
    // swapped area, where 16-bit units are already converted.
    std::memcpy(&unit, FieldAt(record, offset), sizeof unit);
    return unit;
}

int16_t MMGenericScript::GetShortAt(int32_t record, int16_t offset) const {
    return int16_t(GetUnitAt(record, offset));
}

bool MMGenericScript::GetBoolAt(int32_t record, int16_t offset) const {
    return GetUnitAt(record, offset) != 0;
}

int8_t MMGenericScript::GetCharAt(int32_t record, int16_t offset) const {
    // A swapped area has the bytes of each 16-bit unit exchanged.
    int16_t at = mInfo.swapped ? int16_t(offset ^ 1) : offset;
    // In a swapped area offset 4 reads byte 5 and offset 5 reads byte 4. This relies on each
    // record starting at an even position in the data.
    return int8_t(*FieldAt(record, at));
}

int32_t MMGenericScript::GetLongAt(int32_t record, int16_t offset) const {
    uint32_t value = 0;
    std::memcpy(&value, FieldAt(record, offset), sizeof value);
    // Only the two halves are still in the wrong order. On a little-endian machine the big-endian
    // value 0x12345678 reads here as 0x56781234, and exchanging the halves restores it.
    if (mInfo.swapped)
        value = (value << 16) | (value >> 16);
    return int32_t(value);
}

void MMGenericScript::GetFileBytesAt(int32_t record, int16_t offset, unsigned char* bytes,
                                     int size) const {
    std::memcpy(bytes, FieldAt(record, offset), size_t(size));
    if (!mInfo.swapped)
        return;
    // Undo the 16-bit conversion, then turn the big-endian value around.
    for (int i = 0; i + 1 < size; i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    // For four file bytes A B C D the area holds B A D C; the first loop gives A B C D and this
    // one D C B A.
    for (int i = 0; i < size / 2; ++i)
        std::swap(bytes[i], bytes[size - 1 - i]);
}

float MMGenericScript::GetFloatAt(int32_t record, int16_t offset) const {
    unsigned char bytes[sizeof(float)];
    GetFileBytesAt(record, offset, bytes, int(sizeof bytes));
    float value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

double MMGenericScript::GetDoubleAt(int32_t record, int16_t offset) const {
    unsigned char bytes[sizeof(double)];
    GetFileBytesAt(record, offset, bytes, int(sizeof bytes));
    double value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The field holds an offset into the text area behind the records. With 10 records of 20 bytes,
// offset 15 means byte 215 of the data. An offset that is negative or beyond the data gives an
// empty text.
const char* MMGenericScript::GetStringAt(int32_t record, int16_t offset) const {
    int64_t textOffset = GetLongAt(record, offset);
    int64_t areaStart = int64_t(mInfo.recordCount) * mInfo.recordSize;
    if (textOffset < 0 || areaStart + textOffset >= int64_t(mInfo.dataSize))
        return "";
    // The buffer holds a zero after the item's data, so every text ends inside it.
    return mInfo.data + areaStart + textOffset;
}

// The horizontal value is stored first, but the constructor takes the vertical one first;
// GetDeltaAt and GetBoxAt reorder their fields likewise.
UUPointBase<> MMGenericScript::GetPointAt(int32_t record, int16_t offset) const {
    int16_t h = GetShortAt(record, offset);
    int16_t v = GetShortAt(record, int16_t(offset + 2));
    return UUPointBase<>(v, h);
}

UUDeltaBase<> MMGenericScript::GetDeltaAt(int32_t record, int16_t offset) const {
    int16_t width = GetShortAt(record, offset);
    int16_t height = GetShortAt(record, int16_t(offset + 2));
    return UUDeltaBase<>(height, width);
}

UUBoxBase<> MMGenericScript::GetBoxAt(int32_t record, int16_t offset) const {
    int16_t left = GetShortAt(record, offset);
    int16_t top = GetShortAt(record, int16_t(offset + 2));
    int16_t right = GetShortAt(record, int16_t(offset + 4));
    int16_t bottom = GetShortAt(record, int16_t(offset + 6));
    return UUBoxBase<>(top, left, bottom, right);
}

// Positive references count the global items from 1, negative ones the items after them. With 100
// global items, 5 gives index 4 and -1 gives index 100. The 64-bit value lets the lowest negative
// number be negated.
MMScriptID MMGenericScript::GetScriptIDAt(int32_t record, int16_t offset) const {
    int64_t stored = GetLongAt(record, offset);
    if (stored == 0)
        return cNoScriptID;
    int64_t index = stored > 0 ? stored - 1 : int64_t(mInfo.totalGlobalItemCount) - stored - 1;
    return ScriptIDOfIndex(mInfo.baseEnumRange, index);
}

// Returns the record of the match that follows skip earlier ones, or -1 when there are too few.
// With matches in records 2, 5 and 9, start 0 and skip 1 give 5. A skip of -1 returns start
// without looking at any record.
int32_t MMGenericScript::FindShort(int32_t start, int16_t offset, int32_t skip,
                                   uint16_t value) const {
    if (skip == -1)
        return start;
    for (int32_t r = start < 0 ? 0 : start; r < GetRecordCount(); ++r) {
        if (GetUnitAt(r, offset) != value)
            continue;
        if (skip == 0)
            return r;
        --skip;
    }
    return -1;
}

// Counts from start on, that record included. A result of 3 means that FindShort with the same
// arguments succeeds for skip 0 to 2.
int32_t MMGenericScript::CountShort(int32_t start, int16_t offset, uint16_t value) const {
    int32_t count = 0;
    for (int32_t r = start < 0 ? 0 : start; r < GetRecordCount(); ++r) {
        if (GetUnitAt(r, offset) == value)
            ++count;
    }
    return count;
}
