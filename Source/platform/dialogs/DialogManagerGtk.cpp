// The GTK 3 dialog system over GTK windows and GtkFileChooserNative.
#include "DialogManagerGtk.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <string>
#include <vector>

#include "Clock.h"
#include "DialogManager.h"
#include "EventManagerGtk.h"
#include "TextUtilities.h"

namespace {

// Turns dialog records into GTK windows and passes the user's input back as queued events.
// DialogCreated builds the window and hangs a heap record on the dialog's systemData; later
// changes and the disposal find it there, so creation has to come first. Clicks and keys change
// nothing here: their handlers only queue events for the program to read. Panels and the replace
// question go round that queue, running a loop of their own and returning the answer directly.
struct Shown {
    DialogRef dialog;
    GtkWidget* window;
    std::vector<GtkWidget*> widgets; // by item, null for items that show nothing
};

// Dialog titles and item texts need this step because GTK takes UTF-8. The strings of panel
// requests go to GTK as they are.
std::string UTF8Of(const std::string& macRoman) {
    return MacRomanToUTF8(macRoman.data(), int32_t(macRoman.size()));
}

GtkWindow* ParentOf(WindowRef window) {
    return window ? static_cast<GtkWindow*>(TopLevelOfWindow(window)) : nullptr;
}

// Control stands for the Command key and Alt for Option. The value starts from btnState, the bit
// that is set while the mouse button is up, so Control with Shift gives btnState, cmdKey and
// shiftKey together.
uint16_t ModifiersOf(guint state) {
    uint16_t m = btnState;
    if (state & GDK_CONTROL_MASK)
        m |= cmdKey;
    if (state & GDK_MOD1_MASK)
        m |= optionKey;
    if (state & GDK_SHIFT_MASK)
        m |= shiftKey;
    return m;
}

// The message holds the key code in its second byte and the character in the lowest one: Escape,
// 0x35 and 27, makes 0x351B.
void PostKey(uint8_t keyCode, uint8_t character, uint16_t modifiers) {
    Point where;
    GetGlobalMouse(&where);
    PostEventRecord(
        EventRecord{keyDown, uintptr_t(keyCode) << 8 | character, TickCount(), where, modifiers});
}

// Every key goes to the program as a key event; Return, Enter and Escape are the program's
// alone, the others GTK also uses (Tab moves the focus, space presses the focused button).
gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer) {
    uint8_t keyCode = 0, character = 0;
    // A key without a Mac counterpart queues nothing and is left to GTK.
    if (!MacKeyForKeySymbol(event->keyval, &keyCode, &character))
        return FALSE;
    PostKey(keyCode, character, ModifiersOf(event->state));
    // TRUE ends GTK's own handling. If Return went on to GTK, the focused button could be pressed
    // too, and one stroke would queue both a key event and an item hit.
    return character == 13 || character == 3 || character == 27;
}

// The window manager's close acts as Escape.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
    PostKey(0x35, 27, btnState);
    // TRUE keeps GTK from destroying the window, which has to live until DialogDisposed takes it
    // down.
    return TRUE;
}

void OnClicked(GtkButton* button, gpointer data) {
    // The number was stored by DialogCreated and already counts from 1, as item hits do. Check
    // boxes and radio buttons arrive here as well, being GTK buttons.
    auto item = DialogItemIndex(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "item")));
    PostDialogItemHit(static_cast<Shown*>(data)->dialog, item);
}

// The alert icons: 0 stop, 1 note, 2 caution.
const char* IconNameOf(int16_t id) {
    // An id other than 0 and 2, so 1 too, shows the information icon.
    switch (id) {
    case 0:
        return "dialog-error";
    case 2:
        return "dialog-warning";
    default:
        return "dialog-information";
    }
}

int Width(const Rect& box) {
    return box.right - box.left;
}

int Height(const Rect& box) {
    return box.bottom - box.top;
}

// The type comes without the disable bit, so it can be compared directly. Types without a case,
// such as user items and pictures, give null, which the caller keeps as a placeholder.
GtkWidget* MakeItemWidget(const DialogItem& item) {
    std::string text = UTF8Of(item.text);
    switch (item.type) {
    case btnCtrlItem:
        return gtk_button_new_with_label(text.c_str());
    case chkCtrlItem:
        return gtk_check_button_new_with_label(text.c_str());
    case radCtrlItem:
        return gtk_radio_button_new_with_label(nullptr, text.c_str());
    case statText: {
        GtkWidget* label = gtk_label_new(text.c_str());
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        // Keeps the label's own wish for width small, so that the size request made from the
        // item's box decides where lines break.
        gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_label_set_yalign(GTK_LABEL(label), 0);
        return label;
    }
    case editText: {
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
        return entry;
    }
    case iconItem: {
        GtkWidget* image =
            gtk_image_new_from_icon_name(IconNameOf(item.resourceID), GTK_ICON_SIZE_DIALOG);
        // The shorter side is used so that the square icon fits: a box 40 wide and 32 high gives
        // 32 pixels.
        gtk_image_set_pixel_size(GTK_IMAGE(image), std::min(Width(item.box), Height(item.box)));
        return image;
    }
    default:
        return nullptr;
    }
}

bool IsControl(const DialogItem& item) {
    return item.type == btnCtrlItem || item.type == chkCtrlItem || item.type == radCtrlItem ||
           item.type == editText;
}

// The default button shows as the desktop's suggested action and holds the focus.
void ApplyDefaultItem(Shown* shown) {
    const char* const cSuggested = "suggested-action";
    DialogItemIndex item = shown->dialog->contents.defaultItem;
    for (std::size_t i = 0; i < shown->widgets.size(); ++i) {
        GtkWidget* widget = shown->widgets[i];
        if (!widget || !GTK_IS_BUTTON(widget))
            continue;
        GtkStyleContext* style = gtk_widget_get_style_context(widget);
        // Items count from 1 and widgets from 0, so default item 1 matches i = 0. With default
        // item 0 nothing matches and every button loses the mark, which also clears a former
        // default when it moves.
        if (std::size_t(item) != i + 1) {
            gtk_style_context_remove_class(style, cSuggested);
            continue;
        }
        gtk_style_context_add_class(style, cSuggested);
        // GTK accepts a widget as the default only when it has this flag and sits in a window, so
        // the flag comes before the grab.
        gtk_widget_set_can_default(widget, TRUE);
        gtk_widget_grab_default(widget);
        gtk_widget_grab_focus(widget);
    }
}

void ApplyTitle(Shown* shown) {
    gtk_window_set_title(GTK_WINDOW(shown->window), UTF8Of(shown->dialog->contents.title).c_str());
}

class GtkDialogSystem : public DialogSystem {
public:
    void DialogCreated(DialogRef dialog) override;
    void DialogChanged(DialogRef dialog) override;
    void DialogDisposed(DialogRef dialog) override;
    bool RunFolderPanel(const FolderPanelRequest& request, std::string* chosen) override;
    bool RunSavePanel(const SavePanelRequest& request, std::string* chosen) override;
    bool ConfirmReplace(const SavePanelRequest& request, const std::string& path) override;

private:
    // Valid only between DialogCreated and DialogDisposed; outside that span systemData holds no
    // record, and the callers use the result unchecked.
    static Shown* ShownOf(DialogRef dialog) { return static_cast<Shown*>(dialog->systemData); }
    static GtkWidget* MakeWindow(const DialogContents& contents);
    static bool Run(GtkFileChooserNative* chooser, std::string* chosen);
};

GtkWidget* GtkDialogSystem::MakeWindow(const DialogContents& contents) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    // Modal, so the program's other windows take no input while the dialog is up.
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
    gtk_window_set_deletable(GTK_WINDOW(window), contents.closeBox);
    if (GtkWindow* parent = ParentOf(contents.parent)) {
        gtk_window_set_transient_for(GTK_WINDOW(window), parent);
        gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ON_PARENT);
    } else {
        gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    }
    return window;
}

void GtkDialogSystem::DialogCreated(DialogRef dialog) {
    const DialogContents& contents = dialog->contents;
    // The signal handlers receive this address as their data, so the record lives on the heap and
    // stays put until DialogDisposed frees it.
    auto* shown = new Shown{dialog, MakeWindow(contents), {}};
    dialog->systemData = shown;
    GtkWidget* fixed = gtk_fixed_new();
    // Only the size of the bounds counts here: left 100 and right 400 ask for a width of 300.
    // MakeWindow chooses the position.
    gtk_widget_set_size_request(fixed, Width(contents.bounds), Height(contents.bounds));
    gtk_container_add(GTK_CONTAINER(shown->window), fixed);
    for (std::size_t i = 0; i < contents.items.size(); ++i) {
        const DialogItem& item = contents.items[i];
        GtkWidget* widget = MakeItemWidget(item);
        // Null is stored too, so that widgets[i] stays the widget of items[i]; ApplyDefaultItem
        // relies on this.
        shown->widgets.push_back(widget);
        if (!widget)
            continue;
        gtk_widget_set_size_request(widget, Width(item.box), Height(item.box));
        // Texts and icons of a dialog are disabled so that clicks pass them by; they show
        // as usual.
        if (IsControl(item))
            gtk_widget_set_sensitive(widget, item.enabled);
        gtk_fixed_put(GTK_FIXED(fixed), widget, item.box.left, item.box.top);
        if (GTK_IS_BUTTON(widget)) {
            g_object_set_data(G_OBJECT(widget), "item", GINT_TO_POINTER(int(i + 1)));
            g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), shown);
        }
    }
    // OnKey and OnDelete ignore their data, but DialogDisposed finds the handlers to disconnect by
    // it.
    g_signal_connect(shown->window, "key-press-event", G_CALLBACK(OnKey), shown);
    g_signal_connect(shown->window, "delete-event", G_CALLBACK(OnDelete), shown);
    ApplyTitle(shown);
    gtk_widget_show_all(shown->window);
    // Comes after the widgets are in the window, since grabbing the default and the focus needs a
    // window around the button.
    ApplyDefaultItem(shown);
    gtk_window_present(GTK_WINDOW(shown->window));
}

// Only the title and the default button are renewed. Item texts, boxes and enabled states stay as
// DialogCreated laid them out.
void GtkDialogSystem::DialogChanged(DialogRef dialog) {
    Shown* shown = ShownOf(dialog);
    ApplyTitle(shown);
    ApplyDefaultItem(shown);
}

void GtkDialogSystem::DialogDisposed(DialogRef dialog) {
    Shown* shown = ShownOf(dialog);
    // Handlers go first, so that none can run with the record while the window is torn down or
    // after it is freed. Each button has its own connection and is disconnected separately.
    g_signal_handlers_disconnect_by_data(shown->window, shown);
    for (GtkWidget* widget : shown->widgets)
        if (widget)
            g_signal_handlers_disconnect_by_data(widget, shown);
    // Takes the child widgets with it, so the pointers in the record must not be used afterwards.
    gtk_widget_destroy(shown->window);
    dialog->systemData = nullptr;
    delete shown;
}

// Runs the chooser in its own loop; the chosen file as UTF-8 when the user accepts.
bool GtkDialogSystem::Run(GtkFileChooserNative* chooser, std::string* chosen) {
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    bool accepted = gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT;
    bool converted = false;
    if (accepted) {
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
            // File names may be in another encoding than UTF-8. If the conversion fails, chosen
            // stays untouched and the result is false, as for a cancelled panel.
            if (gchar* text = g_filename_to_utf8(name, -1, nullptr, nullptr, nullptr)) {
                *chosen = text;
                converted = true;
                g_free(text);
            }
            g_free(name);
        }
    }
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(chooser));
    // Destroying only closes the native dialog; the reference gained when it was made is released
    // here, so callers must not use the chooser after Run.
    g_object_unref(chooser);
    // Sends the pending requests to the display at once, so that the panel disappears even if the
    // program works on without returning to its event loop.
    gdk_display_flush(gdk_display_get_default());
    return converted;
}

bool GtkDialogSystem::RunFolderPanel(const FolderPanelRequest& request, std::string* chosen) {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        request.title.empty() ? nullptr : request.title.c_str(), ParentOf(request.parent),
        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    // An empty start folder leaves the choice to GTK, unlike in the save panel, which then opens
    // the home folder.
    if (!request.startFolder.empty())
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), request.startFolder.c_str());
    return Run(chooser, chosen);
}

bool GtkDialogSystem::RunSavePanel(const SavePanelRequest& request, std::string* chosen) {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        request.title.empty() ? nullptr : request.title.c_str(), ParentOf(request.parent),
        GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    // This covers the name as it stands in the chooser. A name completed with the extension
    // afterwards is ConfirmReplace's matter.
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    gtk_file_chooser_set_current_folder(
        files, request.startFolder.empty() ? g_get_home_dir() : request.startFolder.c_str());
    std::string name = request.proposedName;
    if (!request.requiredExtension.empty()) {
        // Added without looking for it first, so the proposed name comes without its extension:
        // "Report" with "txt" is offered as "Report.txt", under the filter "*.txt".
        name += "." + request.requiredExtension;
        GtkFileFilter* filter = gtk_file_filter_new();
        std::string pattern = "*." + request.requiredExtension;
        gtk_file_filter_set_name(filter, pattern.c_str());
        gtk_file_filter_add_pattern(filter, pattern.c_str());
        gtk_file_chooser_add_filter(files, filter);
        gtk_file_chooser_set_filter(files, filter);
    }
    gtk_file_chooser_set_current_name(files, name.c_str());
    return Run(chooser, chosen);
}

// The chooser's own question for a name typed in full, asked of the name that will be
// written; Cancel is the default, Escape and closing the window answer no.
bool GtkDialogSystem::ConfirmReplace(const SavePanelRequest& request, const std::string& path) {
    // For "/data/Reports/a.txt" the name is "a.txt" and the folder shown is "Reports". GLib
    // allocates all three strings, which are freed once the texts hold copies.
    gchar* name = g_path_get_basename(path.c_str());
    gchar* folder = g_path_get_dirname(path.c_str());
    gchar* folderName = g_path_get_basename(folder);
    std::string question = std::string("A file named \u201C") + name +
                           "\u201D already exists. Do you want to replace it?";
    std::string detail = std::string("The file already exists in \u201C") + folderName +
                         "\u201D. Replacing it will overwrite its contents.";
    g_free(folderName);
    g_free(folder);
    g_free(name);
    // The text goes in through "%s", so that a percent sign in a file name is not read as a
    // format.
    GtkWidget* dialog = gtk_message_dialog_new(
        ParentOf(request.parent), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_Replace", GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    if (!request.title.empty())
        gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
    // Only Replace gives ACCEPT; every other response, closing included, counts as no.
    bool replace = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    gtk_widget_destroy(dialog);
    gdk_display_flush(gdk_display_get_default());
    return replace;
}

// Owned here; null while the desktop dialogs are not started, which makes repeated starts and
// stops harmless.
GtkDialogSystem* gGtkDialogs = nullptr;

} // namespace

void StartDesktopDialogs() {
    if (gGtkDialogs)
        return;
    gGtkDialogs = new GtkDialogSystem;
    SetDialogSystem(gGtkDialogs);
}

void StopDesktopDialogs() {
    if (!gGtkDialogs)
        return;
    // Uninstalled before it is deleted, so that the dialog layer is not left with a pointer to a
    // dead system.
    SetDialogSystem(nullptr);
    delete gGtkDialogs;
    gGtkDialogs = nullptr;
}
