// PGApplication: the stage host's start-up and shut-down, and the making of its stage, sound
// manager, offscreen and services. Stage passes, windows and the stage's services are in
// PGApplicationStagePasses.cpp, PGApplicationWindows.cpp and PGApplicationServices.cpp.

#include "PGApplication.h"

#include <cstdint>

#include "MM2DOffscreen.h"
#include "MMActFactory.h"
#include "MMSoundManager.h"
#include "MMStage.h"
#include "MMStageDirector.h"
#include "MMStageManager.h"
#include "PG2DDisplayServices.h"
#include "PGApplicationInternal.h"
#include "PGStageServices.h"
#include "PGStageWindow.h"
#include "ResourceManager.h"
#include "UUPulseTask.h"
#include "UUResourceUtilities.h"

using namespace PGApplicationInternal;

namespace {

// Builds and takes apart the objects around one stage and hooks the application into the event
// layer's waiting. UUOwned members hold the parts, while the stage is handed a plain pointer to
// the stage services and the display services one to the offscreen, so the order of creation
// matters. StartUpStage reports failure by returning false, and makes a window only if the program
// is in front. StopStage empties the stage before releasing it and closes the window last.
constexpr int32_t kColourTable8 = -1;

// The application whose due work the event layer's polling waits ask for; borrowed while its
// global resources are up.
const PGApplication* gDueWorkApplication = nullptr;

uint32_t MicrosecondsUntilDueWork() {
    // Zero without an application means no waiting. Otherwise the wait is scaled by 1000, so 20
    // becomes 20000, and the sentinel for no further turn maps to the largest value.
    int32_t wait = gDueWorkApplication ? gDueWorkApplication->TimeUntilDueWork() : 0;
    return wait == UUPulseTask::cNoFurtherTurn ? UINT32_MAX : uint32_t(wait) * 1000u;
}

} // namespace

PGApplication::PGApplication(ALAllocator* allocator, UUFileSystemString<256> resourceFileName,
                             const UUDeltaBase<>& stageSize, WindowMode foreground,
                             WindowMode background)
    : MFApplication(allocator, kColourTable8), mStageSize(stageSize),
      mForegroundWindowMode(foreground), mBackgroundWindowMode(background) {
    mApplicationResourceFile = UUResourceUtilities::OpenApplicationResource(resourceFileName);
    if (mApplicationResourceFile != -1)
        UseResFile(mApplicationResourceFile);
}

PGApplication::~PGApplication() {
    // Both windows are normally gone after StopStage; these tests cover an application destroyed
    // while one is still up. The display services must still exist here.
    if (mBlankingWindow)
        DestroyBlankingWindow();
    if (mStageWindow)
        DestroyStageWindow();
    if (mStageResourceFile != -1)
        UUResourceUtilities::CloseApplicationResource(mStageResourceFile);
    if (mApplicationResourceFile != -1)
        UUResourceUtilities::CloseApplicationResource(mApplicationResourceFile);
    m2DOffscreen = UUOwned<MM2DOffscreen>();
    m2DDisplayServices = UUOwned<PG2DDisplayServices>();
    mStageDirector = UUOwned<MMStageDirector>();
    mStageServices = UUOwned<MMStageServices>();
    mSoundManager = UUOwned<MMSoundManager>();
}

MMStage* PGApplication::GetStage() const {
    return mStageDirector.Get() ? mStageDirector.Get()->GetStage() : nullptr;
}

bool PGApplication::StartUpGlobalResources() {
    if (!MFApplication::StartUpGlobalResources())
        return false;
    gDueWorkApplication = this;
    SetDueWorkFinder(MicrosecondsUntilDueWork);
    return MMStageManager::StartUpResources();
}

void PGApplication::ShutDownGlobalResources() {
    // Leaves the finder alone when another application has been recorded since.
    if (gDueWorkApplication == this) {
        SetDueWorkFinder(nullptr);
        gDueWorkApplication = nullptr;
    }
    MMStageManager::ShutDownResources();
    MFApplication::ShutDownGlobalResources();
}

bool PGApplication::StartUpStage(const MMActFactory* factory) {
    mSoundManager = UUOwned<MMSoundManager>(CreateSoundManager());
    mStageServices = UUOwned<MMStageServices>(CreateStageServices());
    m2DOffscreen = Create2DOffscreen();
    if (!m2DOffscreen.Get())
        return false;
    m2DDisplayServices = UUOwned<PG2DDisplayServices>(Create2DDisplayServices());
    mDisplayServices = m2DDisplayServices.Get();
    MMStage* created = CreateStage();
    // Reached only when CreateStage returns null. The parts are released in reverse order of
    // creation, and mDisplayServices is cleared because it merely points at the released object.
    if (!created) {
        // A host whose stage cannot be made starts none, and stays as before.
        m2DDisplayServices = UUOwned<PG2DDisplayServices>();
        mDisplayServices = nullptr;
        m2DOffscreen = UUOwned<MM2DOffscreen>();
        mStageServices = UUOwned<MMStageServices>();
        mSoundManager = UUOwned<MMSoundManager>();
        return false;
    }
    // The director takes over the stage here; from now on GetStage reaches it only through the
    // director.
    mStageDirector = UUOwned<MMStageDirector>(CreateStageDirector(created));
    SynchronizeApplicationTimeAndStageTime();
    mStageState = cStartedWithoutWindow;
    MMStage* stage = GetStage();
    stage->Start();
    stage->OnGainFocus();
    stage->SetDisplayServices(mDisplayServices);
    stage->ChangeAct(*factory);
    // Uses the task clock's own value, so the first act's due tasks run before any stage time has
    // passed.
    stage->RunTasks(GetTaskClock());
    if (mIsInFront)
        CreateStageWindowAndFinishFirstStageLoop(mForegroundWindowMode);
    return true;
}

void PGApplication::StopStage() {
    if (MMStage* stage = GetStage()) {
        m2DDisplayServices.Get()->SetStageControl(nullptr);
        if (stage->IsStarted()) {
            MMNoActFactory noAct;
            // The old act is ended while display services and focus are still in place; only then
            // are these withdrawn and the stage stopped.
            stage->ChangeAct(noAct);
            stage->SetDisplayServices(nullptr);
            if (stage->HasFocus())
                stage->OnLoseFocus();
            stage->Stop();
        }
        // Releasing the director destroys the stage with it, so the pointer taken above must not
        // be used after this line.
        mStageDirector = UUOwned<MMStageDirector>();
        mStageServices = UUOwned<MMStageServices>();
        mSoundManager = UUOwned<MMSoundManager>();
        m2DOffscreen = UUOwned<MM2DOffscreen>();
        m2DDisplayServices = UUOwned<PG2DDisplayServices>();
        mDisplayServices = nullptr;
        mStageState = cStopped;
        mClock.ResetPauseCount();
    }
    DestroyStageWindowAndRestoreDesktop();
}

void PGApplication::DestroyAllWindows() {
    StopStage();
    MFApplication::DestroyAllWindows();
}

void PGApplication::ChangeAct(const MMActFactory* factory) {
    MMStage* stage = GetStage();
    if (!stage || !factory)
        return;
    stage->ChangeAct(*factory);
    stage->RunTasks(GetTaskClock());
    stage->UpdateOffscreen();
    stage->UpdateScreen();
    // Without this, the time spent on loading and drawing the new act would count as stage time in
    // the next pass.
    SynchronizeApplicationTimeAndStageTime();
    RunBackgroundStuff();
}

MMSoundManager* PGApplication::CreateSoundManager() {
    return Make<MMSoundManager>();
}

MMStageServices* PGApplication::CreateStageServices() {
    return Make<PGStageServices>(this);
}

UUOwned<MM2DOffscreen> PGApplication::Create2DOffscreen() {
    UUBoxBase<> box(UUPointBase<>(0, 0), mStageSize);
    return MM2DOffscreen::Create(kDisplayDepth, box, box, mPalette);
}

PG2DDisplayServices* PGApplication::Create2DDisplayServices() {
    // The control may be null, as it is at a first start; it is handed over once a window exists.
    PGStageControl* control = mStageWindow ? mStageWindow->mStageControl : nullptr;
    return Make<PG2DDisplayServices>(control, m2DOffscreen.Get());
}

MMStage* PGApplication::CreateStage() {
    // The stage receives a plain pointer, so mStageServices must be set before this call and
    // released after the stage.
    return Make<MMStage>(mStageServices.Get());
}

MMStageDirector* PGApplication::CreateStageDirector(MMStage* stage) {
    return Make<MMStageDirector>(UUOwned<MMStage>(stage));
}
