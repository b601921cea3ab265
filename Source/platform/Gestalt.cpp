// The Gestalt answers of the layer: none of the selectors the system asks about applies.
#include "Gestalt.h"

OSErr Gestalt(OSType, int32_t* response) {
    if (response)
        *response = 0;
    return gestaltUndefSelectorErr;
}
