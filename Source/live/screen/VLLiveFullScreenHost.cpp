// The program's application as the full-screen states' host. Kept apart because the
// shell's window headers and the camera's headers cannot meet in one file.
#include "VLLiveFullScreenHost.h"

#include "VLApplication.h"

namespace {

VLLiveFullScreenHost* gInstalled = nullptr;

class ApplicationHost : public VLLiveFullScreenHost {
public:
    void Serve(VLApplication* application) { mApplication = application; }
    void SetWindowModes(WindowMode mode) override {
        auto shellMode = PGApplication::WindowMode(mode);
        mApplication->SetForegroundWindowMode(shellMode);
        mApplication->SetBackgroundWindowMode(shellMode);
    }
    void SetStageSize(UUDeltaBase<> size) override { mApplication->mStageSize = size; }
    UUDeltaBase<> GetStageSize() const override { return mApplication->mStageSize; }
    void ChangeOffscreenSize(UUDeltaBase<> size) override {
        mApplication->ChangeOffscreenSize(size);
    }

private:
    VLApplication* mApplication = nullptr; // borrowed: the running application
};

} // namespace

VLLiveFullScreenHost* VLLiveFullScreenHost::Get() {
    if (gInstalled)
        return gInstalled;
    VLApplication* application = dynamic_cast<VLApplication*>(MFApplication::mApplication);
    if (!application)
        return nullptr;
    static ApplicationHost host;
    host.Serve(application);
    return &host;
}

VLLiveFullScreenHost* VLLiveFullScreenHost::Install(VLLiveFullScreenHost* host) {
    VLLiveFullScreenHost* previous = gInstalled;
    gInstalled = host;
    return previous;
}
