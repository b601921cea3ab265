// Stands in for the Gestalt Manager: answers the selectors the system asks about. This
// machine has no PowerPC processor, so 'ppcf' is unknown; 'qtim' answers the movie
// toolbox's version; every other selector is unknown.
// No library behind it.
#pragma once

#include <cstdint>

#include "PlatformTypes.h"

using OSType = uint32_t;

enum : OSType {
    gestaltPowerPCProcessorFeatures = 0x70706366, // 'ppcf'
    gestaltQuickTime = 0x7174696D,                // 'qtim'
};

enum : OSErr {
    gestaltUndefSelectorErr = -5551,
};

// noErr and the selector's answer in *response, or gestaltUndefSelectorErr.
OSErr Gestalt(OSType selector, int32_t* response);
