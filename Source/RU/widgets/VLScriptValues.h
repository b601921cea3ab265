// More guarded reads of widget script fields, beside those of VLScriptFields.h: 32-bit and
// 16-bit numbers, deltas, and the script colour record (red, green and blue bytes at
// offsets 0, 2 and 4 of record 0, the opaque 0x00RRGGBB). A field outside the item's
// records reads as 0 (black for a colour).
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "UUGeometry.h"
#include "UUImageDescription.h"
#include "VLScriptFields.h"

namespace VLScriptFields {

inline int32_t LongAt(const MMGenericScript& script, int32_t record, int16_t offset) {
    return Holds(script, record, offset, 4) ? script.GetLongAt(record, offset) : 0;
}

inline int16_t ShortAt(const MMGenericScript& script, int32_t record, int16_t offset) {
    return Holds(script, record, offset, 2) ? script.GetShortAt(record, offset) : 0;
}

inline UUDeltaBase<> DeltaAt(const MMGenericScript& script, int32_t record, int16_t offset) {
    return Holds(script, record, offset, 4) ? script.GetDeltaAt(record, offset) : UUDeltaBase<>();
}

inline UUPixelFormat_XRGB ColourOf(MMScriptID colourRecord) {
    MMGenericScript record(colourRecord);
    if (!Holds(record, 0, 4, 1))
        return UUPixelFormat_XRGB{0};
    auto component = [&](int16_t offset) { return uint32_t(uint8_t(record.GetCharAt(0, offset))); };
    return UUPixelFormat_XRGB{component(0) << 16 | component(2) << 8 | component(4)};
}

} // namespace VLScriptFields
