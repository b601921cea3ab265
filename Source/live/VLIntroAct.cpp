// The intro act and its scene: the splash, the scan of the libraries and the change to the
// live act.
#include "VLIntroAct.h"

#include "ALApplicationClock.h"
#include "ALMemtools.h"
#include "MMCursorManager.h"
#include "MMPicture.h"
#include "MMStage.h"
#include "MMTaskGroup.h"
#include "PGStageServices.h"
#include "VLApplication.h"
#include "VLLiveTimingLog.h"
#include "VLStage.h"

// Runs the intro as a chain of callbacks on the task group's clock. The constructor makes the
// splash and books the scan; the scan step times itself and then books or directly calls the
// change; the change posts the live act's factory to the stage services. The act only looks up the
// scene's script and hands the finished scene over.
VLIntroScene::VLIntroScene(MMSceneServices* services, MMEnclosure* enclosure,
                           const MMScriptedVLStaticPictureID& sceneID)
    : VLScene(services, enclosure) {
    MMGenericScript script(sceneID);
    // Without its script the intro shows no splash and still scans and changes.
    MMPicture picture(script.IsEmpty() ? cNoPictureID : script.GetEnumAt(0, cPictureOffset));
    mSplash = UUOwned<MM2DPictureMolecule>(ALNewMustSucceed<MM2DPictureMolecule>(
        this, picture, script.GetPointAt(0, cLocationOffset), script.GetEnumAt(0, cLayerOffset)));
    // Times are absolute: a scene built at 2000 scans at 2050.
    Schedule(&VLIntroScene::UpdateThumbnailManagers, GetTaskGroup()->GetTime() + cScanDelay);
}

VLIntroScene::~VLIntroScene() {
    mPendingCallback = UURefCount<UUCallback>();
    mSplash = UUOwned<MM2DPictureMolecule>();
}

void VLIntroScene::Schedule(void (VLIntroScene::*step)(), int32_t time) {
    // When the scan step books the change, it is running from the callback held here, and this
    // assignment replaces the scene's share in it.
    mPendingCallback =
        UURefCount<UUCallback>(ALNewMustSucceed<UUClassCallback<VLIntroScene>>(this, step));
    GetTaskGroup()->ScheduleByTime(mPendingCallback, time);
}

void VLIntroScene::UpdateThumbnailManagers() {
    MMCursorManager* cursors = MMScene::GetStage()->GetCursorManager();
    cursors->IncrementWaitCount();
    int32_t start = ALGetApplicationTime();
    ScanLibraries();
    int32_t elapsed = ALGetApplicationTime() - start;
    // Only a difference is taken from the application clock, so it need not agree with the task
    // group's. A 300 ms scan ending at T books the change for T + 700; one of exactly 1000 ms
    // changes at once.
    if (elapsed < cShortestSplash)
        Schedule(&VLIntroScene::ChangeScene, GetTaskGroup()->GetTime() - elapsed + cShortestSplash);
    else
        ChangeScene();
    cursors->DecrementWaitCount();
}

void VLIntroScene::ScanLibraries() {
    if (VLStage* stage = GetStage())
        stage->SetupThumbnailDataManagers();
}

void VLIntroScene::ChangeScene() {
    VLStage* stage = GetStage();
    PGStageServices* services = stage ? stage->GetStageServices() : nullptr;
    // Nothing books this step again, so the splash stays up when one of these is absent.
    if (!services || !stage->GetApplication())
        return;
    VLLiveLogIntroEnd();
    services->PostChangeAct(stage->GetApplication()->GetLiveActFactory());
}

VLIntroAct::VLIntroAct(VLStage* stage) : VLSingleSceneAct(stage) {
    SetScene(UUOwned<MMScene>(ALNewMustSucceed<VLIntroScene>(
        GetSceneServices(), GetEnclosure(), FindIntroScript(stage->GetStageScript()))));
}

MMScriptID VLIntroAct::FindIntroScript(const MMGenericScript& stageScript) {
    // Record 0 is a valid find, so only a negative result means none.
    int32_t record = stageScript.FindShort(0, VLStage::cKeyOffset, 0, cIntroKey);
    return record < 0 ? cNoScriptID : stageScript.GetScriptIDAt(record, VLStage::cScriptOffset);
}
