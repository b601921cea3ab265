// The capture device's settings dialog over GTK 3.
#include "CameraSettingsDialog.h"

#include <gtk/gtk.h>
#include <linux/videodev2.h>

#include "GtkDialogQuitWatch.h"
#include "SequenceGrabber.h"

namespace {

// Turns each usable device control into a model setting and a grid row, with a Binding on the
// widget's signal leading back to the model. The row number, the binding's index and the setting's
// index are one number, so the settings must not be reordered while the dialog is up. A widget's
// signal reaches the device through CameraSettingsModel::Change during gtk_dialog_run; an answer
// other than OK then goes to Restore, which compares each setting with the value it started from.
CameraSettingsModel::Kind KindOf(uint32_t type, const std::vector<VDMenuItem>& items) {
    if (type == V4L2_CTRL_TYPE_BOOLEAN)
        return CameraSettingsModel::Kind::checkBox;
    // A menu whose items could not be read becomes a slider over the control's range, because an
    // empty list would offer nothing to choose.
    if ((type == V4L2_CTRL_TYPE_MENU || type == V4L2_CTRL_TYPE_INTEGER_MENU) && !items.empty())
        return CameraSettingsModel::Kind::list;
    return CameraSettingsModel::Kind::slider;
}

// The data pointer of a signal handler. GTK keeps the bare address, so these must neither move nor
// die while their widget is alive.
struct Binding {
    CameraSettingsModel* model;
    size_t index;
};

void SliderMoved(GtkRange* range, gpointer data) {
    auto* binding = static_cast<Binding*>(data);
    binding->model->Change(binding->index, int32_t(gtk_range_get_value(range)));
}

void BoxToggled(GtkToggleButton* button, gpointer data) {
    auto* binding = static_cast<Binding*>(data);
    binding->model->Change(binding->index, gtk_toggle_button_get_active(button) ? 1 : 0);
}

void ListChosen(GtkComboBox* box, gpointer data) {
    auto* binding = static_cast<Binding*>(data);
    // The list row is only a position; the device takes the item's value. With items valued 0, 1
    // and 3, choosing row 2 sends 3. GTK answers -1 when no row is active, and then nothing is
    // sent.
    const auto& setting = binding->model->GetSettings()[binding->index];
    int chosen = gtk_combo_box_get_active(box);
    if (chosen >= 0 && size_t(chosen) < setting.items.size())
        binding->model->Change(binding->index, setting.items[size_t(chosen)].value);
}

GtkWidget* MakeSlider(const CameraSettingsModel::Setting& setting, Binding* binding) {
    const VDControlInfo& control = setting.control;
    // gtk_scale_new_with_range refuses a step of zero, so a control that reports none moves by 1.
    double step = control.step > 0 ? control.step : 1;
    GtkWidget* slider = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, control.minimum,
                                                 control.maximum, step);
    gtk_scale_set_digits(GTK_SCALE(slider), 0);
    gtk_widget_set_size_request(slider, 260, -1);
    // Set before the handler is connected; the other way round, showing the current value would
    // already write it to the device.
    gtk_range_set_value(GTK_RANGE(slider), control.value);
    g_signal_connect(slider, "value-changed", G_CALLBACK(SliderMoved), binding);
    return slider;
}

GtkWidget* MakeCheckBox(const CameraSettingsModel::Setting& setting, Binding* binding) {
    GtkWidget* box = gtk_check_button_new();
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), setting.control.value != 0);
    g_signal_connect(box, "toggled", G_CALLBACK(BoxToggled), binding);
    return box;
}

GtkWidget* MakeList(const CameraSettingsModel::Setting& setting, Binding* binding) {
    GtkWidget* list = gtk_combo_box_text_new();
    for (size_t i = 0; i < setting.items.size(); ++i) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list), setting.items[i].name.c_str());
        // If no item has the current value, the list opens with no row chosen. The "changed"
        // handler is connected after the loop, so this first choice is not sent to the device.
        if (setting.items[i].value == setting.control.value)
            gtk_combo_box_set_active(GTK_COMBO_BOX(list), gint(i));
    }
    g_signal_connect(list, "changed", G_CALLBACK(ListChosen), binding);
    return list;
}

GtkWidget* MakeControl(const CameraSettingsModel::Setting& setting, Binding* binding) {
    switch (setting.kind) {
    case CameraSettingsModel::Kind::checkBox:
        return MakeCheckBox(setting, binding);
    case CameraSettingsModel::Kind::list:
        return MakeList(setting, binding);
    default:
        return MakeSlider(setting, binding);
    }
}

// The bindings must already have one entry for each setting: the loop assigns by index and hands
// out the entries' addresses.
GtkWidget* MakeGrid(CameraSettingsModel& model, std::vector<Binding>& bindings) {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    const auto& settings = model.GetSettings();
    for (size_t i = 0; i < settings.size(); ++i) {
        bindings[i] = {&model, i};
        GtkWidget* label = gtk_label_new(settings[i].control.name.c_str());
        gtk_widget_set_halign(label, GTK_ALIGN_START);
        gtk_grid_attach(GTK_GRID(grid), label, 0, gint(i), 1, 1);
        gtk_grid_attach(GTK_GRID(grid), MakeControl(settings[i], &bindings[i]), 1, gint(i), 1, 1);
    }
    return grid;
}

} // namespace

// When the controls cannot be read the model stays empty, which RunCameraSettingsDialog reports as
// noDeviceForChannel.
CameraSettingsModel::CameraSettingsModel(VideoDigitizerComponent digitizer)
    : mDigitizer(digitizer) {
    std::vector<VDControlInfo> controls;
    if (VDGetControls(digitizer, &controls) != noErr)
        return;
    for (const VDControlInfo& control : controls) {
        std::vector<VDMenuItem> items;
        if (control.type == V4L2_CTRL_TYPE_MENU || control.type == V4L2_CTRL_TYPE_INTEGER_MENU)
            VDGetControlMenu(digitizer, control, &items);
        // Leaves out what an int32_t value cannot set from a widget: buttons, 64-bit integers,
        // strings, and the compound types, which V4L2 numbers above the integer menu.
        if (control.type > V4L2_CTRL_TYPE_INTEGER_MENU || control.type == V4L2_CTRL_TYPE_BUTTON ||
            control.type == V4L2_CTRL_TYPE_INTEGER64 || control.type == V4L2_CTRL_TYPE_STRING)
            continue;
        // The value is stored twice: the one inside control follows later changes, while found
        // stays as Restore's target.
        mSettings.push_back({control, KindOf(control.type, items), items, control.value});
    }
}

// The device is written first and the record follows only on success, so after a refusal the
// record still holds the last value the device took.
ComponentResult CameraSettingsModel::Change(size_t index, int32_t value) {
    if (index >= mSettings.size())
        return qtParamErr;
    ComponentResult result = VDSetControl(mDigitizer, mSettings[index].control.id, value);
    if (result == noErr)
        mSettings[index].control.value = value;
    return result;
}

// Continues past a failure so that one refusing control does not keep the others from going back.
// A control that fails keeps its changed value in the record, so another call would try it again.
ComponentResult CameraSettingsModel::Restore() {
    ComponentResult first = noErr;
    for (Setting& setting : mSettings) {
        // Compares values, not whether a change was made: a slider moved from 10 to 40 is written
        // back to 10, one moved to 40 and back to 10 is skipped.
        if (setting.control.value == setting.found)
            continue;
        ComponentResult result = VDSetControl(mDigitizer, setting.control.id, setting.found);
        if (result == noErr)
            setting.control.value = setting.found;
        else if (first == noErr)
            first = result;
    }
    return first;
}

int32_t RunCameraSettingsDialog(VideoDigitizerComponent digitizer, const std::string& title) {
    CameraSettingsModel model(digitizer);
    // The settings are tested first, so a device without controls is answered without starting
    // GTK. gtk_init_check returns false without a display, where gtk_init would end the program.
    if (model.GetSettings().empty() || !gtk_init_check(nullptr, nullptr))
        return noDeviceForChannel;
    // Given its full size once, because growing it after MakeGrid would move the entries the
    // signal handlers point at. It outlives the widgets, which are destroyed before the function
    // returns.
    std::vector<Binding> bindings(model.GetSettings().size());
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons(title.c_str(), nullptr, GTK_DIALOG_MODAL, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_add(GTK_CONTAINER(content), MakeGrid(model, bindings));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_widget_show_all(dialog);
    gint response = GTK_RESPONSE_CANCEL;
    {
        GtkDialogQuitWatch quit(GTK_DIALOG(dialog)); // a quit cancels it
        response = gtk_dialog_run(GTK_DIALOG(dialog));
    }
    gtk_widget_destroy(dialog);
    // Closing the window gives GTK_RESPONSE_DELETE_EVENT, not the Cancel response, so the test is
    // for OK and everything else restores.
    if (response == GTK_RESPONSE_OK)
        return noErr;
    model.Restore();
    return userCanceledErr;
}

namespace {

// Null stands for RunCameraSettingsDialog; SGSettingsDialog makes that choice at each call.
CameraSettingsDialogRunner gRunner = nullptr;

} // namespace

CameraSettingsDialogRunner SetCameraSettingsDialogRunner(CameraSettingsDialogRunner runner) {
    CameraSettingsDialogRunner previous = gRunner;
    gRunner = runner;
    return previous;
}

ComponentResult SGSettingsDialog(SeqGrabComponent grabber, SGChannel channel, int16_t, Component*,
                                 int32_t, SGModalFilterProcPtr, intptr_t) {
    // Answers null for a null channel or one that is not a video channel, so the check below
    // covers those cases too.
    VideoDigitizerComponent digitizer = SGGetVideoDigitizerComponent(channel);
    if (grabber == nullptr || digitizer == nullptr)
        return badSGChannel;
    return (gRunner != nullptr ? gRunner : RunCameraSettingsDialog)(digitizer, "Camera Settings");
}
