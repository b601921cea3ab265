// The program's panels: the folder chooser and the message box.
#include "VLDialogPanels.h"

#include "RUBrowseDialog.h"
#include "RUMessage.h"

namespace {

// Supplies the two modal panels by wrapping the folder-chooser and message-box classes, and hands
// callers either this implementation or the one registered through Install.
class ProgramPanels : public VLDialogPanels {
public:
    UUFileSystemString<256> ChooseFolder(const UUFileSystemString<256>& start) override {
        RUBrowseDialog panel(nullptr);
        panel.SetDefaultDirectory(start);
        panel.Show();
        UUFileSystemString<256> chosen;
        panel.GetResults(chosen);
        return chosen;
    }
    void ShowNotice(int32_t text) override {
        RUMessage::Activate(cNoticeType, cNoticeContext, text, cMessageTitle);
    }
};

// Borrowed and never deleted here, so an installed object must outlive its registration.
VLDialogPanels* gInstalled = nullptr;

} // namespace

VLDialogPanels* VLDialogPanels::Get() {
    static ProgramPanels program;
    // Checked on each call, so Install takes effect at the next Get.
    return gInstalled ? gInstalled : &program;
}

void VLDialogPanels::Install(VLDialogPanels* panels) {
    gInstalled = panels;
}
