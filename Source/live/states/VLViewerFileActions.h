// What the viewer states do with the selected library file, apart from the screen: the file
// type the save panel offers, the notice for each result of the copy, and the loading loop
// that shows the selection, tells the user once about a file that cannot be read, rescans,
// and skips an entry that stays listed but still cannot be read.
#pragma once

#include <cstdint>

#include "UUDirectoryEntryInfo.h"
#include "UUFixedSizeString.h"

struct WindowRecord;

// The library and viewer the loading loop works on: the live screen's, or a test's fake.
class VLViewerLoadTarget {
public:
    virtual ~VLViewerLoadTarget() = default;
    // The selected list index, below 0 when the list is empty.
    virtual int32_t GetSelection() const = 0;
    virtual int32_t GetEntryCount() const = 0;
    virtual void SetSelection(int32_t index) = 0;
    virtual UUFileSystemString<256> GetEntryName(int32_t index) const = 0;
    // Shows the entry in the viewer or player; false when it cannot be read.
    virtual bool Load(int32_t index) = 0;
    virtual void ShowNotice(int32_t textId) = 0;
    // Rescans the folder, keeping the selected file selected while it is listed.
    virtual void SaveStateAndRefresh() = 0;
};

class VLViewerFileActions {
public:
    static constexpr int32_t cFileMissingMessage = 264;
    static constexpr int32_t cNoDiskSpaceMessage = 269;
    static constexpr int32_t cNotWrittenMessage = 267;
    static constexpr int32_t cSaveAsTitle = 270;
    static constexpr int32_t cDeleteConfirmationMessage = 265;

    VLViewerFileActions() = delete;

    // "jpg" for names ending ".jpg" or ".jpeg", "pict" and "mov" for their own; null (no
    // type) for any other name. Extensions compare byte for byte.
    static const char* SaveAsFileType(const UUFileSystemString<256>& name);
    // The notice for a copy's result: 0 for a finished copy, 269 no room, 264 source
    // unreadable, 267 for a target not written (and any other failure).
    static int32_t CopyResultMessage(int32_t result);
    // Shows the selection: true when an entry is shown, false when none can be (the list is
    // empty, or every listed entry failed after its notice and rescan).
    static bool LoadSelection(VLViewerLoadTarget& target);
    // Offers a copy of the entry in the save panel, modal to window, titled by text 270,
    // with the entry's type and its name without extension; copies it through the file
    // service to the chosen path. The notice for the copy's result, 0 when it was copied or
    // the panel cancelled; copied tells whether a copy was made.
    static int32_t SaveAs(WindowRecord* window, const UUDirectoryEntryInfo& entry, bool* copied);
};
