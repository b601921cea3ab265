// Cut time-lapse movies found by the time-lapse writer, named as the capture state names a
// new series.
#include "VLCutTimeLapseRecovery.h"

#include "TimeLapseMovieWriter.h"
#include "UUFileSystem.h"
#include "VLDefaultNameUtilities.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"

// Turns each cut movie that the writer finds in the folder into the next numbered .mov there, one
// per pass, and stops early at the first empty name or failed recovery, keeping the count reached
// so far.
int32_t VLCutTimeLapseRecovery::Recover(const UUDirectory& folder,
                                        const UUFixedSizeString<256>& prefix) {
    int32_t recovered = 0;
    FSSpec cut{};
    // The bound ends the loop even if FindCutMovie goes on finding something after every recovery.
    for (int32_t tries = 0;
         tries < TimeLapseMovieWriter::cMaxTemporaryNames &&
         TimeLapseMovieWriter::FindCutMovie(folder.GetVolume(), folder.GetDirectoryID(), &cut);
         ++tries) {
        UUFileSystemString<256> name =
            VLDefaultNameUtilities::ComputeNextAvailableFilename(folder, prefix, "mov", true);
        if (name.GetString()[0] == '\0')
            break;
        if (TimeLapseMovieWriter::RecoverCutMovie(cut, UUFileSystem::BuildFSSpec(folder, name)) !=
            noErr)
            break;
        // A noErr result alone does not prove that a movie was made, so the target file itself is
        // looked for before it is counted.
        if (UUFileSystem::FileExists(folder, name)) // else it held no frame and went
            ++recovered;
    }
    return recovered;
}

int32_t VLCutTimeLapseRecovery::Recover(const VLPreferenceManager& preferences) {
    UUDirectory folder;
    UUFixedSizeString<256> prefix;
    if (!preferences.GetFolder(VLPreferenceKeys::cTimeLapseImageFolder,
                               preferences.mDefaultTimeLapseFolder.GetString(), folder))
        return 0;
    preferences.GetString(VLPreferenceKeys::cTimeLapseFilenamePrefix, prefix);
    return Recover(folder, prefix);
}
