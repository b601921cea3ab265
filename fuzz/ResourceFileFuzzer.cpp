// Opens arbitrary bytes as a resource file, loads every resource it lists and reads each
// standard template, string and string list through the classes that the program uses.
#include <cstddef>
#include <cstdint>

#include "MacUUControlResource.h"
#include "MacUUDialogItemListResource.h"
#include "MacUUDialogResource.h"
#include "MacUUMenuBarResource.h"
#include "MacUUWindowResource.h"
#include "ResourceManager.h"
#include "UUFixedSizeString.h"
#include "UUResourceUtilities.h"

namespace {

// Building the object is what does the reading, so most results are dropped. The id need not exist
// in the file, which also exercises the classes on absent resources. Other types are ignored.
void ReadTemplate(ResType type, int16_t id) {
    if (type == MakeResType("WIND")) {
        MacUUWindowResource window(id);
    } else if (type == MakeResType("DLOG")) {
        MacUUDialogResource dialog(id);
        MacUUWindowResource window(dialog);
    } else if (type == MakeResType("CNTL")) {
        MacUUControlResource control(id);
    } else if (type == MakeResType("MBAR")) {
        MacUUMenuBarResource bar(id);
    } else if (type == MakeResType("DITL")) {
        MacUUDialogItemListResource items(id, UUDeltaBase<>());
        UUBoxBase<> box;
        UUFixedSizeString<256> text;
        int16_t value = 0;
        // The last pass asks for the index equal to the count: three items get four calls, 0 to 3,
        // and an empty list still gets one.
        for (int32_t i = 0; i <= items.GetItemCount(); ++i)
            items.GetControlInfo(&box, &text, &value, MacUUDialogItemListResource::cPushButton);
    } else if (type == MakeResType("STR ")) {
        UUFixedSizeString<256> text;
        UUResourceUtilities::GetString(id, &text);
    } else if (type == MakeResType("STR#")) {
        UUFixedSizeString<256> text;
        // Asks for four strings however many the list holds, so short lists are also asked past
        // their end.
        for (int32_t i = 0; i < 4; ++i)
            UUResourceUtilities::GetIndexedString(id, i, &text);
    }
}

// The ids the program reads, and a few more.
constexpr int16_t cIds[] = {0, 1, 128, 129, 131, 200, 201, 202, 225, 227, 230, 250, 300};

// The Resource Manager's index calls count from 1, hence both loops run from 1 up to and including
// the count.
void ReadEveryResource() {
    int16_t types = Count1Types();
    for (int16_t t = 1; t <= types; ++t) {
        ResType type = 0;
        Get1IndType(&type, t);
        int16_t count = Count1Resources(type);
        for (int16_t i = 1; i <= count; ++i) {
            Handle resource = Get1IndResource(type, i);
            // Released at once, so the loop does not hold all of the file's resources together.
            if (resource)
                ReleaseResource(resource);
        }
        // Tries the fixed ids for each type found, independently of the ids the file lists under
        // it.
        for (int16_t id : cIds)
            ReadTemplate(type, id);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int16_t file = OpenResFileFromMemory(data, size);
    if (file <= 0 || ResError() != noErr)
        return 0;
    ReadEveryResource();
    // The process runs many inputs, so the file is closed to keep its resources from being found
    // while a later input is read.
    CloseResFile(file);
    return 0;
}
