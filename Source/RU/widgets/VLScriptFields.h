// Guarded reads of the fields of a widget's script records: a field that lies outside the
// item's records (a missing item, a record too short) reads as the fallback given, so that
// a damaged script makes an inert widget instead of a read past the script's data.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "UUGeometry.h"

namespace VLScriptFields {

inline bool Holds(const MMGenericScript& script, int32_t record, int16_t offset, int16_t size) {
    return record >= 0 && record < script.GetRecordCount() && offset >= 0 &&
           offset + size <= script.GetRecordSize();
}

inline int32_t EnumAt(const MMGenericScript& script, int32_t record, int16_t offset,
                      int32_t fallback = -1) {
    return Holds(script, record, offset, 4) ? script.GetEnumAt(record, offset) : fallback;
}

inline MMScriptID ScriptIDAt(const MMGenericScript& script, int32_t record, int16_t offset) {
    return Holds(script, record, offset, 4) ? script.GetScriptIDAt(record, offset) : cNoScriptID;
}

inline UUPointBase<> PointAt(const MMGenericScript& script, int32_t record, int16_t offset) {
    return Holds(script, record, offset, 4) ? script.GetPointAt(record, offset) : UUPointBase<>();
}

} // namespace VLScriptFields
