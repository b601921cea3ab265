// The program's user texts through the resource utilities.
#include "VLString.h"

#include "UUResourceUtilities.h"

UUVariableSizeString VLString::GetString(ID id) {
    UUVariableSizeString text;
    UUResourceUtilities::GetString(id, &text);
    return text;
}
