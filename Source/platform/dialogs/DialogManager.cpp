// The Dialog Manager's dialogs read from 'DLOG' and 'DITL', their events, and the panels'
// entry points; a dialog system shows them.
#include "DialogManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Clock.h"

namespace {

// Shows nothing, and cancels every panel: a program without a desktop.
class HeadlessDialogSystem : public DialogSystem {
public:
    void DialogCreated(DialogRef) override {}
    void DialogChanged(DialogRef) override {}
    void DialogDisposed(DialogRef) override {}
    // False reads as a cancelled panel, so the caller's chosen path stays as it was.
    bool RunFolderPanel(const FolderPanelRequest&, std::string*) override { return false; }
    bool RunSavePanel(const SavePanelRequest&, std::string*) override { return false; }
    bool ConfirmReplace(const SavePanelRequest&, const std::string&) override { return false; }
};

HeadlessDialogSystem gHeadless;
// Never null, because SetDialogSystem puts the headless system in place of null; calls through it
// need no check.
DialogSystem* gSystem = &gHeadless;
std::string gParameters[4];
// The dialogs created and not yet disposed of. References are checked against this list before
// they are followed, since a queued event can outlive its dialog.
std::vector<DialogRef> gDialogs;

// A reader of a resource in machine byte order that answers 0 past its end.
class TemplateReader {
public:
    // Reads straight from the resource's memory, so the resource must not be released before the
    // last read. A null handle acts as an empty resource.
    explicit TemplateReader(Handle resource)
        : mData(resource ? *resource : nullptr), mSize(resource ? GetHandleSize(resource) : 0) {}
    bool AtEnd() const { return mPosition >= mSize; }
    // The last read went past the end (a pad byte aside).
    bool Overran() const { return mPosition > mSize + (mSize & 1); }
    int16_t Word() {
        int16_t value = 0;
        if (Fits(2))
            std::memcpy(&value, mData + mPosition, 2);
        // The position moves on even when nothing was read, which is how Overran can tell later
        // that data was missing.
        mPosition += 2;
        return value;
    }
    uint8_t Byte() {
        uint8_t value = Fits(1) ? uint8_t(mData[mPosition]) : 0;
        mPosition += 1;
        return value;
    }
    Rect Box() {
        Rect box;
        box.top = Word();
        box.left = Word();
        box.bottom = Word();
        box.right = Word();
        return box;
    }
    // length bytes as text; what lies past the end is left out.
    std::string Text(uint8_t length) {
        // With 10 bytes, position 8 and length 5, the text is the 2 bytes left and the position
        // becomes 13, so Overran reports the cut.
        int32_t start = std::min(mPosition, int32_t(mSize));
        int32_t count = std::max(0, std::min(int32_t(length), int32_t(mSize) - start));
        mPosition += length;
        return std::string(mData + start, std::size_t(count));
    }
    void Skip(int32_t count) { mPosition += count; }
    void Even() { mPosition += mPosition & 1; }

private:
    bool Fits(int32_t count) const { return mPosition >= 0 && mPosition + count <= mSize; }

    const char* mData;
    int32_t mSize;
    int32_t mPosition = 0;
};

// For these types the item's data is a resource number instead of text.
bool CarriesResourceID(uint8_t type) {
    return type == resCtrlItem || type == iconItem || type == picItem;
}

// ^0 to ^3 become the parameter texts.
std::string WithParameters(const std::string& text) {
    // The text is walked once and inserted parameters are not scanned again, so a parameter that
    // itself contains "^1" appears as written. A caret before any other character is copied
    // unchanged.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
            out += gParameters[text[i + 1] - '0'];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Item data end at the resource's end; a list that ends early keeps the items read whole.
std::vector<DialogItem> ReadItems(int16_t listID) {
    std::vector<DialogItem> items;
    Handle resource = GetResource(MakeResType("DITL"), listID);
    TemplateReader reader(resource);
    // The list stores its count less one, so -1 means no items. A missing list reads as 0, giving
    // a count of 1, but AtEnd stops the loop before the first item.
    int32_t count = int32_t(reader.Word()) + 1;
    for (int32_t i = 0; i < count && !reader.AtEnd(); ++i) {
        // Room for the item's handle, which means nothing in the stored form.
        reader.Skip(4);
        DialogItem item{};
        item.box = reader.Box();
        uint8_t type = reader.Byte();
        // The top-level type and the disabled flag share one byte; the flag is taken out so that
        // the type can be compared directly.
        item.type = uint8_t(type & ~itemDisable);
        item.enabled = !(type & itemDisable);
        uint8_t length = reader.Byte();
        if (CarriesResourceID(item.type) && length >= 2) {
            item.resourceID = reader.Word();
            // Data after the number is passed over, so the next item starts at the right place
            // whatever the length.
            reader.Skip(length - 2);
        } else {
            item.text = WithParameters(reader.Text(length));
        }
        // Items start on even offsets. A text ending at 11 moves the position to 12, which Overran
        // accepts in an 11-byte resource.
        reader.Even();
        // Checked before the item is added, so one that was cut short is dropped along with the
        // rest of the list.
        if (reader.Overran())
            break;
        items.push_back(item);
    }
    if (resource)
        ReleaseResource(resource);
    return items;
}

// Fails only if the 'DLOG' is missing; without its 'DITL' the dialog is still read, with no items.
bool ReadDialog(int16_t dialogID, DialogContents* contents) {
    Handle resource = GetResource(MakeResType("DLOG"), dialogID);
    if (!resource)
        return false;
    TemplateReader reader(resource);
    contents->dialogID = dialogID;
    contents->bounds = reader.Box();
    reader.Word();  // the definition id
    reader.Skip(2); // visible and filler: a dialog is always shown
    contents->closeBox = reader.Byte() != 0;
    reader.Skip(1 + 4); // filler, reference constant
    int16_t listID = reader.Word();
    contents->title = reader.Text(reader.Byte());
    ReleaseResource(resource);
    contents->items = ReadItems(listID);
    return true;
}

// Compares pointers without following them, so it can be asked about a dialog that has already
// been deleted.
bool IsLive(DialogRef dialog) {
    return dialog && std::find(gDialogs.begin(), gDialogs.end(), dialog) != gDialogs.end();
}

std::string FromPascal(const unsigned char* text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// Anything at the path: a file, a folder, a link.
bool Exists(const std::string& path) {
    // lstat does not follow links, so a link whose target is missing counts as well.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

DialogSystem* SetDialogSystem(DialogSystem* system) {
    // The headless system is reported as null, so the result can be passed back here later to
    // restore what was there.
    DialogSystem* previous = gSystem == &gHeadless ? nullptr : gSystem;
    gSystem = system ? system : &gHeadless;
    return previous;
}

// Replaces all four texts, with null giving an empty one. They are filled in as a dialog's items
// are read, so dialogs already open do not change.
void ParamText(const unsigned char* text0, const unsigned char* text1, const unsigned char* text2,
               const unsigned char* text3) {
    gParameters[0] = FromPascal(text0);
    gParameters[1] = FromPascal(text1);
    gParameters[2] = FromPascal(text2);
    gParameters[3] = FromPascal(text3);
}

DialogRef GetNewDialog(int16_t dialogID, void*, WindowRef) {
    DialogContents contents{};
    contents.parent = FrontWindow();
    if (!ReadDialog(dialogID, &contents))
        return nullptr;
    auto* dialog = new DialogRecord{contents, {}, nullptr};
    // Listed before the system is told, so that calls it makes on the new dialog find it live.
    gDialogs.push_back(dialog);
    gSystem->DialogCreated(dialog);
    return dialog;
}

void DisposeDialog(DialogRef dialog) {
    if (!IsLive(dialog))
        return;
    // The system hears of it while the dialog is still listed and its record intact.
    gSystem->DialogDisposed(dialog);
    gDialogs.erase(std::find(gDialogs.begin(), gDialogs.end(), dialog));
    // Clicks after the one that closed the dialog must not reach the windows behind it.
    if (!dialog->hits.empty())
        FlushEvents(mDownMask, 0);
    delete dialog;
}

OSErr SetDialogDefaultItem(DialogRef dialog, DialogItemIndex item) {
    if (!IsLive(dialog))
        return paramErr;
    dialog->contents.defaultItem = item;
    gSystem->DialogChanged(dialog);
    return noErr;
}

OSErr SetDialogCancelItem(DialogRef dialog, DialogItemIndex item) {
    if (!IsLive(dialog))
        return paramErr;
    dialog->contents.cancelItem = item;
    gSystem->DialogChanged(dialog);
    return noErr;
}

void SetWTitle(DialogRef dialog, const unsigned char* title) {
    if (!IsLive(dialog))
        return;
    dialog->contents.title = FromPascal(title);
    gSystem->DialogChanged(dialog);
}

void GetWTitle(DialogRef dialog, Str255 title) {
    title[0] = 0;
    if (!IsLive(dialog))
        return;
    const std::string& text = dialog->contents.title;
    // A Pascal string's length is a single byte, so a title of 300 bytes is cut to its first 255.
    title[0] = uint8_t(std::min<std::size_t>(text.size(), 255));
    std::memcpy(title + 1, text.data(), title[0]);
}

bool IsDialogEvent(const EventRecord* event) {
    // A dialog's mouse-down carries its reference in the message, as PostDialogItemHit sets it;
    // any other value is not in the list.
    if (event->what == mouseDown)
        return IsLive(reinterpret_cast<DialogRef>(event->message));
    // Key events name no dialog, so they count as dialog events whenever one is open.
    if (event->what == keyDown || event->what == autoKey || event->what == keyUp)
        return !gDialogs.empty();
    return false;
}

bool DialogSelect(const EventRecord* event, DialogRef* dialog, DialogItemIndex* itemHit) {
    if (event->what != mouseDown)
        return false;
    auto* hit = reinterpret_cast<DialogRef>(event->message);
    if (!IsLive(hit) || hit->hits.empty())
        return false;
    DialogItemIndex item = hit->hits.front();
    // Taken off the queue even if the item is then refused, so that hits and their events stay in
    // step.
    hit->hits.pop_front();
    const std::vector<DialogItem>& items = hit->contents.items;
    // Items are numbered from 1, so item 3 is items[2]. Hits on disabled items are swallowed here.
    if (item < 1 || std::size_t(item) > items.size() || !items[std::size_t(item) - 1].enabled)
        return false;
    *dialog = hit;
    *itemHit = item;
    return true;
}

void PostDialogItemHit(DialogRef dialog, DialogItemIndex item) {
    if (!IsLive(dialog))
        return;
    // The event only says which dialog was hit; the item waits in this queue for DialogSelect, so
    // it has to be there before the event is posted.
    dialog->hits.push_back(item);
    Point where;
    GetGlobalMouse(&where);
    // In event modifiers btnState set means that the button is up, hence the apparent reversal.
    uint16_t modifiers = Button() ? 0 : btnState;
    PostEventRecord(EventRecord{mouseDown, uintptr_t(dialog), TickCount(), where, modifiers});
}

bool RunFolderPanel(const FolderPanelRequest& request, std::string* chosen) {
    // A local path keeps the caller's string unchanged when the panel is cancelled.
    std::string path;
    if (!gSystem->RunFolderPanel(request, &path))
        return false;
    *chosen = path;
    return true;
}

bool RunSavePanel(const SavePanelRequest& request, std::string* chosen) {
    std::string path;
    if (!gSystem->RunSavePanel(request, &path))
        return false;
    const std::string& extension = request.requiredExtension;
    // The dot is part of the comparison: with "txt", "notes.txt" stays, while "notes" and "mytxt"
    // become "notes.txt" and "mytxt.txt".
    if (!extension.empty() && !EndsWith(path, "." + extension)) {
        path += "." + extension;
        // The panel returned the path without the extension, so a file at the longer path needs a
        // question of its own. Declining counts as cancelling.
        if (Exists(path) && !gSystem->ConfirmReplace(request, path))
            return false;
    }
    *chosen = path;
    return true;
}
