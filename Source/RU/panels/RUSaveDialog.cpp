// The save panel over the Dialog Manager's save panel.
#include "RUSaveDialog.h"

#include <cstring>
#include <string>

#include "DialogManager.h"
#include "RUPanelPath.h"
#include "TextUtilities.h"

namespace {

// Collects a title, a proposed name and an optional extension, hands them to one modal save panel
// with the Mac Roman texts turned into UTF-8, and keeps the path only after it passes the panel
// path check. The setters count only when called before Show.
std::string UTF8Of(const UUFixedSizeString<256>& text) {
    return MacRomanToUTF8(text.GetString(), int32_t(std::strlen(text.GetString())));
}

} // namespace

RUSaveDialog::RUSaveDialog(WindowRef window) : mWindow(window) {}

void RUSaveDialog::SetFileType(const char* extension) {
    mHasFileType = extension && *extension;
    mFileType = mHasFileType ? extension : "";
}

void RUSaveDialog::Show() {
    SavePanelRequest request;
    request.parent = mWindow;
    request.title = UTF8Of(mTitle);
    request.proposedName = UTF8Of(mDefaultFileName);
    // Without a type the request keeps its own default for the extension.
    if (mHasFileType)
        request.requiredExtension = mFileType.GetString();
    std::string chosen;
    mConfirmed = RunSavePanel(request, &chosen) && RUPanelPath::IsAcceptable(chosen, false);
    if (mConfirmed)
        mChosenPath = chosen.c_str();
}

bool RUSaveDialog::GetResults(UUFileSystemString<256>& path) const {
    path = mChosenPath;
    return mConfirmed;
}
