// Opens arbitrary bytes as a script collection file and reads every item through the
// generic script view: each record's fields by every getter at every offset of the record.
// Each input gets a fresh error handler, since the handler keeps the first failure.
#include <cstddef>
#include <cstdint>

#include "MMGenericResourceFile.h"
#include "MMGenericScript.h"
#include "MMResourceFileErrorHandler.h"
#include "MMScriptCollection.h"

namespace {

// Record sizes and counts come from the file; the walk is bounded to keep inputs fast.
constexpr int32_t cMaxRecords = 64;
constexpr int32_t cMaxItems = 64;

// Touches every byte of a text, so that a text without its end is caught.
size_t Checksum(const char* text) {
    size_t sum = 0;
    while (*text)
        sum += size_t(*text++);
    return sum;
}

void ReadRecord(const MMGenericScript& script, int32_t record) {
    int32_t size = script.GetRecordSize();
    for (int32_t offset = 0; offset + 8 <= size && offset < 512; offset += 2) {
        int16_t at = int16_t(offset);
        script.GetShortAt(record, at);
        script.GetCharAt(record, at);
        script.GetLongAt(record, at);
        if (const char* text = script.GetStringAt(record, at))
            Checksum(text);
        script.GetPointAt(record, at);
        script.GetDeltaAt(record, at);
        script.GetBoxAt(record, at);
        script.GetScriptIDAt(record, at);
        script.GetDoubleAt(record, at);
        script.GetFloatAt(record, at);
    }
}

void ReadItems(MMScriptLoader& loader) {
    for (int32_t item = 0; item < cMaxItems; ++item) {
        MMGenericScript script(MMScriptCollection::GetScriptID(&loader, int16_t(item)));
        if (script.IsEmpty())
            continue;
        int32_t records = script.GetRecordCount();
        for (int32_t record = 0; record < records && record < cMaxRecords; ++record)
            ReadRecord(script, record);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX)
        return 0;
    MMSimpleResourceFileErrorHandler handler;
    MMGenericResourceFile::SetErrorHandler(&handler);
    if (MMScriptLoader* loader = MMScriptLoader::CreateFromMemory(data, int32_t(size)))
        ReadItems(*loader);
    MMScriptCollection::ShutDownCollections();
    MMGenericResourceFile::SetErrorHandler(nullptr);
    return 0;
}
