// The program's application object: resources, the stage, menus and the stage's size.
#include "VLApplication.h"

#include <cstdio>

#include "AlertPanel.h"
#include "MM2DPictureVisual.h"
#include "MenuManager.h"
#include "PG2DDisplayServices.h"
#include "PGStageWindow.h"
#include "RUMessage.h"
#include "UUFixedSizeString.h"
#include "VLStage.h"
#include "VLString.h"

const UUDeltaBase<> cAppSize(cAppHeight, cAppWidth);

namespace {

constexpr int32_t cWindowTitleString = 250;
constexpr int32_t cFailedStartTitleString = 251;
constexpr int32_t cFailedStartTextString = 254;
constexpr int32_t cPictureHitThreshold = 127;
constexpr RUMessage::MessageType cNoticeMessage = 0;
constexpr RUMessage::MessageContext cApplicationContext = 4;
constexpr int16_t cFullScreenDepth = 32;

int16_t MenuOf(int32_t result) {
    return int16_t(result >> 16);
}

int16_t ItemOf(int32_t result) {
    return int16_t(result & 0xFFFF);
}

// The menu bar's first menu, 0 when the bar is empty.
int16_t FirstMenuID() {
    MenuRef menu = GetIndMenuInMenuBar(1);
    return menu ? int16_t(GetMenuID(menu)) : int16_t(0);
}

UUBoxBase<> BoxOfSize(UUDeltaBase<> size) {
    return UUBoxBase<>(UUPointBase<>(0, 0), size);
}

} // namespace

VLApplication::VLApplication(ALAllocator* allocator)
    : PGApplication(allocator, "MacVistrelZRBasic.rsrc", cAppSize,
                    PGWindowModeTransition::cWindowed, PGWindowModeTransition::cWindowed) {
    MM2DPictureBasedVisual::SetDefaultMouseHitThreshold(cPictureHitThreshold);
    UUFixedSizeString<256> title(VLString::GetString(cWindowTitleString).GetString());
    SetStageWindowTitle(title);
}

VLApplication::~VLApplication() {
    // The display services may still draw from the full-screen offscreen until the stage
    // goes; they never outlive this.
    if (m2DDisplayServices.Get() &&
        m2DDisplayServices.Get()->Get2DOffscreen() == mFullScreenOffscreen.Get())
        m2DDisplayServices.Get()->SetOffscreen(m2DOffscreen.Get());
    mFullScreenOffscreen = UUOwned<MM2DOffscreen>();
}

bool VLApplication::StartUpGlobalResources() {
    if (PGApplication::StartUpGlobalResources())
        return true;
    ShowFailedToLoadResourcesDialog();
    return false;
}

void VLApplication::ShutDownGlobalResources() {
    PGApplication::ShutDownGlobalResources();
}

bool VLApplication::InitializeStartingWindows() {
    PGApplication::InitializeStartingWindows();
    if (StartUpStage(&mIntroActFactory))
        return true;
    // Data that let no stage start are data missing or damaged: the user is told, and the
    // program ends instead of running without a window.
    ShowFailedToLoadResourcesDialog();
    return false;
}

bool VLApplication::ExecuteMenuHit(int32_t result) {
    int16_t menu = MenuOf(result);
    if (menu != 0 && menu == mApplicationMenuID && ItemOf(result) == cAboutItem) {
        ShowAboutBox();
        return true;
    }
    if (menu != 0 && menu != mApplicationMenuID && menu == FirstMenuID() &&
        ItemOf(result) == cCloseWindowItem) {
        CloseStageWindow();
        return true;
    }
    // Quit, the application menu's last item.
    return PGApplication::ExecuteMenuHit(result);
}

void VLApplication::ShowAboutBox() {
    AlertRequest request{mStageWindow ? mStageWindow->mWindowRef : nullptr, cAboutMessage,
                         cAboutInformation, cInformationalAlertStyle};
    RunAlert(request);
}

// Closing the stage window ends the program, from its close box as from the menu.
void VLApplication::CloseStageWindow() {
    if (!mStageWindow || mStageWindow->IsOkayToDestroyWindow())
        SetExitFlag();
}

PGStageWindow* VLApplication::CreateStageWindow(const PGStageWindowStyleAndLocation& style) {
    PGStageWindow* window =
        new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) VLStageWindow(this, style);
    window->SetTitle(mStageWindowTitle);
    return window;
}

// Null when the data hold no stage script fit for the program (the reason is on standard
// error); the stage host then starts no stage.
MMStage* VLApplication::CreateStage() {
    return VLStage::Create(mStageServices.Get(), this).Take();
}

void VLApplication::ShowFailedToLoadResourcesDialog() {
    std::fprintf(stderr, "vistrel-zr: %s\n",
                 VLString::GetString(cFailedStartTextString).GetString());
    RUMessage::Activate(this, cNoticeMessage, cApplicationContext, cFailedStartTextString,
                        cFailedStartTitleString);
}

void VLApplication::ChangeOffscreenSize(UUDeltaBase<> size) {
    PG2DDisplayServices* display = m2DDisplayServices.Get();
    UUBoxBase<> box = BoxOfSize(size);
    if (!display || (display->Get2DOffscreen() && display->Get2DOffscreen()->GetBounds() == box))
        return;
    if (mStageWindow)
        mStageWindow->SetBounds(box);
    mStageSize = size;
    if (size == cAppSize) {
        display->SetOffscreen(m2DOffscreen.Get());
        return;
    }
    if (!mFullScreenOffscreen.Get() || mFullScreenOffscreen.Get()->GetBounds() != box) {
        // The display services never draw from an offscreen that is gone.
        display->SetOffscreen(nullptr);
        mFullScreenOffscreen = MM2DOffscreen::Create(cFullScreenDepth, box, box, mPalette);
    }
    display->SetOffscreen(mFullScreenOffscreen.Get());
}
