// The modal panels the preference dialogs open: the folder chooser and the notices. The
// program's come from the message-box and folder-chooser classes; tests install their own.
#pragma once

#include <cstdint>

#include "UUFixedSizeString.h"

class VLDialogPanels {
public:
    static constexpr int32_t cMessageTitle = 252;
    static constexpr int32_t cNoticeType = 0;
    static constexpr int32_t cNoticeContext = 4;

    virtual ~VLDialogPanels() = default;
    // The folder chooser starting at the POSIX path; the chosen folder's POSIX path, or the
    // start when cancelled.
    virtual UUFileSystemString<256> ChooseFolder(const UUFileSystemString<256>& start) = 0;
    // A notice of 'STR ' text under the program's title; returns when it is dismissed.
    virtual void ShowNotice(int32_t text) = 0;

    // The panels in use: the program's unless a test installed others.
    static VLDialogPanels* Get();
    // Null puts the program's back.
    static void Install(VLDialogPanels* panels);
};
