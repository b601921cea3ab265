// The folder chooser: a modal panel over a window that picks one folder, starting in a
// preset one. A cancelled panel, and a choice whose path cannot be reported whole (longer
// than 255 bytes, or without a colon-path form), leave the preset.
#pragma once

#include "UUFixedSizeString.h"
#include "WindowManager.h"

class RUBrowseDialog {
public:
    // The panel is modal to window (borrowed; null for none).
    explicit RUBrowseDialog(WindowRef window);

    void SetTitleString(const UUFixedSizeString<256>& title) { mTitle = title; }
    // A POSIX path.
    void SetDefaultDirectory(const UUFileSystemString<256>& directory) { mDirectory = directory; }
    void Show();
    // The chosen folder after a confirmed Show, else the preset; returns confirmed.
    bool GetResults(UUFileSystemString<256>& path) const;

private:
    WindowRef mWindow; // borrowed: the panel's parent
    UUFixedSizeString<256> mTitle;
    UUFileSystemString<256> mDirectory;
    bool mConfirmed = false;
};
