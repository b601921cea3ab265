// The save panel: a modal panel over a window that asks for the name and folder of a copy,
// starting in the user's home folder with a proposed name; a file type set is the only one
// offered and ends the chosen path. A cancelled panel, and a choice whose path cannot be
// reported whole (longer than 255 bytes, or without a colon-path form), report no path.
#pragma once

#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "WindowManager.h"

class RUSaveDialog {
public:
    // The panel is modal to window (borrowed; null for none).
    explicit RUSaveDialog(WindowRef window);

    void SetTitleString(const UUFixedSizeString<256>& title) { mTitle = title; }
    void SetDefaultFileName(const UUFileSystemString<256>& name) { mDefaultFileName = name; }
    // The extension without its dot; null or empty sets none.
    void SetFileType(const char* extension);
    // Does nothing: the panel starts in the home folder.
    void GetInitialDirectory(UUDirectory&) const {}
    void Show();
    // The chosen POSIX path after a confirmed Show; returns confirmed.
    bool GetResults(UUFileSystemString<256>& path) const;

private:
    WindowRef mWindow; // borrowed: the panel's parent
    UUFixedSizeString<256> mFileType;
    bool mHasFileType = false;
    UUFixedSizeString<256> mTitle;
    UUFileSystemString<256> mDefaultFileName;
    UUFileSystemString<256> mChosenPath;
    bool mConfirmed = false;
};
