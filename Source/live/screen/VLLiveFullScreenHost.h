// What the full-screen states ask of the application that hosts the stage: both window
// modes, the stage size a full-screen switch gives the main display, and the size of the
// stage window and of the offscreen the stage draws into. The application serves unless a
// test installs its own host.
#pragma once

#include <cstdint>

#include "UUGeometry.h"

class VLLiveFullScreenHost {
public:
    enum WindowMode : int32_t { cFullScreen = 2, cWindowed = 3 };

    virtual ~VLLiveFullScreenHost() = default;

    // The mode while the application is in front and while it is behind.
    virtual void SetWindowModes(WindowMode mode) = 0;
    virtual void SetStageSize(UUDeltaBase<> size) = 0;
    virtual UUDeltaBase<> GetStageSize() const = 0;
    virtual void ChangeOffscreenSize(UUDeltaBase<> size) = 0;

    // The installed host, else the application's; null without either.
    static VLLiveFullScreenHost* Get();
    // Returns the host installed before; null puts the application's back.
    static VLLiveFullScreenHost* Install(VLLiveFullScreenHost* host);
};
