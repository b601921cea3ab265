// The viewer states' save-as type, copy notices and loading loop.
#include "VLViewerFileActions.h"

#include <cstring>
#include <set>
#include <string>

#include "MacOSXUtils.h"
#include "RUSaveDialog.h"
#include "UUFileSystem.h"
#include "UUResourceUtilities.h"
#include "VLFileUtilities.h"

// The comparison is case-sensitive, so "a.jpg" and "a.jpeg" both give "jpg" while "a.JPG" matches
// no case and gives null.
const char* VLViewerFileActions::SaveAsFileType(const UUFileSystemString<256>& name) {
    if (MacOSXUtils::FileHasExtension(name, "jpg") || MacOSXUtils::FileHasExtension(name, "jpeg"))
        return "jpg";
    if (MacOSXUtils::FileHasExtension(name, "pict"))
        return "pict";
    if (MacOSXUtils::FileHasExtension(name, "mov"))
        return "mov";
    return nullptr;
}

// The default case carries a failed write and also any result code added later, so an unknown
// result never passes for a finished copy.
int32_t VLViewerFileActions::CopyResultMessage(int32_t result) {
    switch (result) {
    case MacOSXUtils::cCopyDone:
        return 0;
    case MacOSXUtils::cCopyNoRoom:
        return cNoDiskSpaceMessage;
    case MacOSXUtils::cCopySourceUnreadable:
        return cFileMissingMessage;
    default:
        return cNotWrittenMessage;
    }
}

namespace {

// The first index from start on, wrapping once, whose name is not in failed; -1 for none.
int32_t NextUntried(const VLViewerLoadTarget& target, int32_t start,
                    const std::set<std::string>& failed) {
    int32_t count = target.GetEntryCount();
    for (int32_t step = 0; step < count; ++step) {
        // The modulo makes the search wrap: with 4 entries and a start of 2 the order is 2, 3, 0,
        // 1. The start must not be negative.
        int32_t index = (start + step) % count;
        if (!failed.count(target.GetEntryName(index).GetString()))
            return index;
    }
    return -1;
}

} // namespace

// A file that cannot be read gets one notice and one rescan; when its entry is still listed
// and still cannot be read, it is skipped for the rest of this load.
bool VLViewerFileActions::LoadSelection(VLViewerLoadTarget& target) {
    // Both sets hold names, not indices, because a rescan can renumber the list between two
    // rounds.
    std::set<std::string> noticed;
    std::set<std::string> skipped;
    for (;;) {
        int32_t selection = target.GetSelection();
        if (selection < 0 || target.GetEntryCount() <= 0)
            return false;
        // Ends the loop: a name fails at most twice before it is in skipped, and once every listed
        // name is there this gives -1.
        int32_t index = NextUntried(target, selection, skipped);
        if (index < 0)
            return false;
        if (index != selection)
            target.SetSelection(index);
        if (target.Load(index))
            return true;
        std::string name = target.GetEntryName(index).GetString();
        // The insert succeeds only on a name's first failure. For an unreadable "b.jpg" round one
        // shows the notice and rescans; if round two fails as well, the name goes to skipped and
        // the search moves on to the next entry.
        if (noticed.insert(name).second) {
            target.ShowNotice(cFileMissingMessage);
            target.SaveStateAndRefresh();
        } else {
            skipped.insert(name);
        }
    }
}

int32_t VLViewerFileActions::SaveAs(WindowRecord* window, const UUDirectoryEntryInfo& entry,
                                    bool* copied) {
    *copied = false;
    RUSaveDialog panel(window);
    UUFixedSizeString<256> title;
    UUResourceUtilities::GetString(cSaveAsTitle, &title);
    panel.SetTitleString(title);
    panel.SetFileType(SaveAsFileType(entry.mName));
    // The extension is removed from a copy of the name, since entry.mName is still needed whole to
    // build the source path below.
    UUFileSystemString<256> proposed = entry.mName;
    VLFileUtilities::RemoveExtensionFromFilename(proposed);
    panel.SetDefaultFileName(proposed);
    panel.Show();
    UUFileSystemString<256> target;
    if (!panel.GetResults(target))
        return 0;
    UUFileSystemString<256> path;
    UUFileSystemString<256> source;
    // The copy takes POSIX paths, so the entry's folder and name are first joined to a colon path
    // and then converted. A failure of either step is told as a missing file.
    if (!UUFileSystem::BuildPathName(&path, entry.mFolder, entry.mName) ||
        !MacOSXUtils::ConvertHFSPathToPOSIX(path, source, false))
        return cFileMissingMessage;
    int32_t message = CopyResultMessage(MacOSXUtils::CopyFile(source, target, false));
    *copied = message == 0;
    return message;
}
