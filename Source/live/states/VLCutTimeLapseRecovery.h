// Time-lapse series cut off by a crash or a kill leave their temporary movie in the
// time-lapse folder; each becomes the next numbered movie there, so that the frames taken
// play and show in the library.
#pragma once

#include <cstdint>

#include "UUDirectory.h"
#include "UUFixedSizeString.h"

class VLPreferenceManager;

class VLCutTimeLapseRecovery {
public:
    VLCutTimeLapseRecovery() = delete;

    // The cut movies of the folder named with the prefix ("tlm0002.mov", ...); how many
    // became movies.
    static int32_t Recover(const UUDirectory& folder, const UUFixedSizeString<256>& prefix);
    // In the time-lapse folder and with the prefix that the preferences name.
    static int32_t Recover(const VLPreferenceManager& preferences);
};
