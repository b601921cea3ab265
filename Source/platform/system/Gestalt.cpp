// The Gestalt answers of the layer: the movie toolbox's version, and nothing else.
#include "Gestalt.h"

#include "MovieToolbox.h"

OSErr Gestalt(OSType selector, int32_t* response) {
    if (response)
        *response = 0;
    if (selector != gestaltQuickTime)
        return gestaltUndefSelectorErr;
    if (response)
        *response = kMovieToolboxVersion;
    return noErr;
}
