// VLApplication: the program's one application object, the stage host made for it. It names
// the application's resource file, the stage size and the window modes, owns the makers of
// the program's acts, shows the About box, makes the program's stage and stage window and
// gives the stage a full-screen size and back.
#pragma once

#include <cstdint>

#include "MM2DOffscreen.h"
#include "PGApplication.h"
#include "UUGeometry.h"
#include "UUOwned.h"
#include "VLActFactory.h"
#include "VLIntroAct.h"
#include "VLLiveAct.h"

// The stage's size in the window: 980 wide, 537 high.
extern const UUDeltaBase<> cAppSize;

class VLApplication : public PGApplication {
public:
    // The About box's texts.
    static constexpr const char* cAboutMessage = "Vistrel ZR";
    static constexpr const char* cAboutInformation =
        "Version 1.2.1\nLive picture, stills, video and time-lapse capture for USB "
        "microscope cameras.";
    static constexpr int16_t cAboutItem = 1;
    static constexpr int16_t cCloseWindowItem = 1;

    explicit VLApplication(ALAllocator* allocator);
    ~VLApplication() override;

    // Shows the failed start-up message when the resources cannot be brought up.
    bool StartUpGlobalResources() override;
    void ShutDownGlobalResources() override;
    // Starts the stage with the intro act.
    bool InitializeStartingWindows() override;
    // About on the application menu; Quit (its last item) and Close Window (the first
    // menu's first item) end the program; every other hit is not handled.
    bool ExecuteMenuHit(int32_t result) override;
    PGStageWindow* CreateStageWindow(const PGStageWindowStyleAndLocation& style) override;
    MMStage* CreateStage() override;

    // The maker of the live act for the intro's change.
    const MMActFactory* GetLiveActFactory() const { return &mLiveActFactory; }
    const MMActFactory* GetIntroActFactory() const { return &mIntroActFactory; }

    // The failed start-up message: 'STR ' 254 titled 'STR ' 251, also on standard error.
    void ShowFailedToLoadResourcesDialog();
    // Gives the stage a new size: the window moves to the screen's top left at that size and
    // the display services draw from the offscreen of that size (the window's own at
    // cAppSize, else one kept for full screen). The same size changes nothing.
    void ChangeOffscreenSize(UUDeltaBase<> size);
    MM2DOffscreen* GetFullScreenOffscreen() const { return mFullScreenOffscreen.Get(); }

private:
    void ShowAboutBox();
    void CloseStageWindow();

    VLActFactory<VLIntroAct> mIntroActFactory;
    VLActFactory<VLLiveAct> mLiveActFactory;
    // Made at the first stage size other than cAppSize, kept until the application goes.
    UUOwned<MM2DOffscreen> mFullScreenOffscreen;
};
