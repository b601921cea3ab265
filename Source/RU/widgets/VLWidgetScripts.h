// Guarded reads of the widgets' script records: a field that a missing item or a record
// too short for it cannot hold reads as "none" (-1) or 0, so a damaged script leaves a
// widget incomplete instead of reading outside the item; and the script colour record.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "UUGeometry.h"
#include "UUImageDescription.h"

namespace VLWidgetScripts {

inline bool HasField(const MMGenericScript& script, int16_t offset, int16_t size,
                     int32_t record = 0) {
    return record >= 0 && record < script.GetRecordCount() &&
           int32_t(offset) + size <= script.GetRecordSize();
}

inline MMScriptID ScriptIDAt(const MMGenericScript& script, int16_t offset, int32_t record = 0) {
    return HasField(script, offset, 4, record) ? script.GetScriptIDAt(record, offset) : cNoScriptID;
}

// A missing enum reads as -1: no picture, no sound, no item.
inline int32_t EnumAt(const MMGenericScript& script, int16_t offset, int32_t record = 0) {
    return HasField(script, offset, 4, record) ? script.GetEnumAt(record, offset) : -1;
}

inline int32_t LongAt(const MMGenericScript& script, int16_t offset, int32_t record = 0) {
    return HasField(script, offset, 4, record) ? script.GetLongAt(record, offset) : 0;
}

inline int16_t ShortAt(const MMGenericScript& script, int16_t offset, int32_t record = 0) {
    return HasField(script, offset, 2, record) ? script.GetShortAt(record, offset) : 0;
}

inline UUPointBase<> PointAt(const MMGenericScript& script, int16_t offset, int32_t record = 0) {
    return HasField(script, offset, 4, record) ? script.GetPointAt(record, offset)
                                               : UUPointBase<>();
}

inline UUDeltaBase<> DeltaAt(const MMGenericScript& script, int16_t offset, int32_t record = 0) {
    return HasField(script, offset, 4, record) ? script.GetDeltaAt(record, offset)
                                               : UUDeltaBase<>();
}

// The colour record: red, green and blue bytes at offsets 0, 2 and 4 of record 0, as the
// opaque 0x00RRGGBB; black when the record is missing.
inline UUPixelFormat_XRGB ColourOf(MMScriptID colourID) {
    MMGenericScript record(colourID);
    if (!HasField(record, 4, 1))
        return UUPixelFormat_XRGB{0};
    auto component = [&](int16_t offset) { return uint32_t(uint8_t(record.GetCharAt(0, offset))); };
    return UUPixelFormat_XRGB{component(0) << 16 | component(2) << 8 | component(4)};
}

} // namespace VLWidgetScripts
