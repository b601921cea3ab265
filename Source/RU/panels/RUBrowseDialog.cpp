// The folder chooser over the Dialog Manager's folder panel.
#include "RUBrowseDialog.h"

#include <cstring>
#include <string>

#include "DialogManager.h"
#include "RUPanelPath.h"
#include "TextUtilities.h"

// Lends one modal folder panel a title and a starting folder. The same path is the start before
// Show and the result after it, so a second Show starts from the last confirmed folder.
RUBrowseDialog::RUBrowseDialog(WindowRef window) : mWindow(window) {}

void RUBrowseDialog::Show() {
    FolderPanelRequest request;
    request.parent = mWindow;
    request.title = MacRomanToUTF8(mTitle.GetString(), int32_t(std::strlen(mTitle.GetString())));
    request.startFolder = mDirectory.GetString();
    std::string chosen;
    // Checked as the full std::string, before any copy into the 256-byte path.
    mConfirmed = RunFolderPanel(request, &chosen) && RUPanelPath::IsAcceptable(chosen, true);
    if (mConfirmed)
        mDirectory = chosen.c_str();
}

bool RUBrowseDialog::GetResults(UUFileSystemString<256>& path) const {
    path = mDirectory;
    return mConfirmed;
}
