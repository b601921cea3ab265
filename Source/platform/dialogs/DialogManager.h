// Stands in for the Dialog Manager (dialogs made from 'DLOG' and 'DITL', their parameter
// texts, default and cancel items, the events that belong to them) and for the application
// kit's folder chooser and save panel. A dialog system shows them: the GTK 3 desktop
// (DialogManagerGtk.cpp: GTK windows, GtkFileChooserNative), without a desktop one that shows
// nothing and cancels every panel, and for tests a scripted fake (FakeDialogSystem.h).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "EventManager.h"
#include "ResourceManager.h"
#include "WindowManager.h"

using DialogItemIndex = int16_t;

// Item types of a 'DITL' entry; the disable bit marks an item that answers no click.
enum : uint8_t {
    userItem = 0,
    btnCtrlItem = 4,
    chkCtrlItem = 5,
    radCtrlItem = 6,
    resCtrlItem = 7,
    statText = 8,
    editText = 16,
    iconItem = 32,
    picItem = 64,
    itemDisable = 128,
};

struct DialogItem {
    uint8_t type; // without the disable bit
    bool enabled;
    Rect box;         // in the dialog's content
    std::string text; // Mac Roman, parameter texts (^0 to ^3) put in
    int16_t resourceID;
};

// What a dialog system shows of a dialog. Texts are Mac Roman.
struct DialogContents {
    int16_t dialogID;
    Rect bounds; // of the content, from the 'DLOG'
    std::string title;
    bool closeBox;
    std::vector<DialogItem> items;   // item n is items[n - 1]
    DialogItemIndex defaultItem = 0; // 0: none
    DialogItemIndex cancelItem = 0;
    WindowRef parent; // the window in front when the dialog was made; null for none
};

struct DialogRecord {
    DialogContents contents;
    std::deque<DialogItemIndex> hits; // clicked items, one for each queued mouse-down
    void* systemData = nullptr;       // kept by the dialog system that shows it
};
using DialogRef = DialogRecord*;

// A folder chooser: one folder, no files. Paths are POSIX paths in UTF-8.
struct FolderPanelRequest {
    WindowRef parent; // the panel is modal to it; null for none
    std::string title;
    std::string startFolder;
};

// A save panel. An empty start folder is the user's home folder; a required extension (no
// dot) is the only file type offered and is appended to a chosen name that lacks it; when a
// file of the name so made exists, the user is asked whether to replace it.
struct SavePanelRequest {
    WindowRef parent;
    std::string title;
    std::string startFolder;
    std::string proposedName;
    std::string requiredExtension;
};

// What shows dialogs and runs panels. The layer keeps each dialog's contents and tells the
// system of every change; the system reports clicks through PostDialogItemHit and keys as
// ordinary key events. The panels run modally inside the call, in a loop of their own.
class DialogSystem {
public:
    virtual ~DialogSystem() = default;
    virtual void DialogCreated(DialogRef dialog) = 0;
    virtual void DialogChanged(DialogRef dialog) = 0;
    virtual void DialogDisposed(DialogRef dialog) = 0;
    // True and the chosen path when the user confirms.
    virtual bool RunFolderPanel(const FolderPanelRequest& request, std::string* chosen) = 0;
    virtual bool RunSavePanel(const SavePanelRequest& request, std::string* chosen) = 0;
    // The panel's choice became the path only once the required extension was appended, and
    // a file of that path exists: the panel never asked about it. True when the user says
    // to replace it.
    virtual bool ConfirmReplace(const SavePanelRequest& request, const std::string& path) = 0;
};

// Installs a system and returns the previous one; null installs the one without a desktop.
DialogSystem* SetDialogSystem(DialogSystem* system);

// The four parameter texts (length-prefixed; null is empty) that replace ^0 to ^3 in the
// texts of dialogs made afterwards.
void ParamText(const unsigned char* text0, const unsigned char* text1, const unsigned char* text2,
               const unsigned char* text3);
// A dialog from 'DLOG' dialogID and its 'DITL', shown in front of every window; null, with
// ResError resNotFound, when the 'DLOG' is missing. storage and behind are not used.
DialogRef GetNewDialog(int16_t dialogID, void* storage, WindowRef behind);
void DisposeDialog(DialogRef dialog);
OSErr SetDialogDefaultItem(DialogRef dialog, DialogItemIndex item);
OSErr SetDialogCancelItem(DialogRef dialog, DialogItemIndex item);
// The dialog window's title, length-prefixed.
void SetWTitle(DialogRef dialog, const unsigned char* title);
void GetWTitle(DialogRef dialog, Str255 title);

// A mouse-down whose message names a dialog and every key event while a dialog is open
// belong to the dialog.
bool IsDialogEvent(const EventRecord* event);
// Hands an event of a dialog to it: true, with the dialog and the item, for a click on an
// enabled item.
bool DialogSelect(const EventRecord* event, DialogRef* dialog, DialogItemIndex* itemHit);
// The systems' report of a click on an item: queues a mouse-down naming the dialog.
void PostDialogItemHit(DialogRef dialog, DialogItemIndex item);

// The panels. True and the chosen POSIX path in UTF-8 when the user confirms; false, and
// the path untouched, otherwise. A save panel's path that names an existing file only with
// the appended extension counts as confirmed only when the user says to replace that file.
bool RunFolderPanel(const FolderPanelRequest& request, std::string* chosen);
bool RunSavePanel(const SavePanelRequest& request, std::string* chosen);
