// Loading, fitting and clicking of the still viewer.
#include "VLStillImageViewer.h"

#include "MMMouseInterpreter.h"
#include "MacOSXUtils.h"
#include "VLGraphicsUtilities.h"
#include "VLImportExportUtilities.h"
#include "VLMakeOwned.h"
#include "VLScene.h"
#include "VLStateEventAct.h"

// Shows one decoded picture through a bitmap visual held by a mouse-sensitive molecule.
// SetStillImage decodes a file and Fitted works out its place inside mBox; the visual's bounds are
// that fitted rectangle, not the whole box. A press runs StillImageClickedOn, which hands the
// owner's event to the act's queue. mVisual is only a plain pointer into the molecule, so it is
// valid just as long as mMolecule is.
VLStillImageViewer::VLStillImageViewer(VLStateEventScene* scene, UUBoxBase<> box, int32_t layer,
                                       bool keepSize, UURefCount<RUEvent> clicked)
    : mKeepSize(keepSize), mBox(box), mScene(scene), mClicked(clicked) {
    UUOwned<VLBitmapVisual> visual = VLMakeOwned<VLBitmapVisual>(box, layer);
    mVisual = visual.Get();
    MMCommand click =
        MMCreateClassCommand(scene->GetTaskGroup(), this, &VLStillImageViewer::StillImageClickedOn);
    UUOwned<MMMouseInterpreter> interpreter(
        VLMakeOwned<MMSingleEventInterpreter>(scene->GetAct(), click, nullptr));
    mMolecule = UUOwned<MMMolecule>(
        VLMakeOwned<MM2DMouseVisualMolecule>(scene, interpreter, UUOwned<MM2DVisual>(visual)));
}

UUBoxBase<> VLStillImageViewer::Fitted(const UUBitmapWithPixels& bitmap) const {
    const UUBox& box = bitmap.GetBox();
    // The fitting works on 16-bit boxes, so the bitmap's edges must lie within the int16_t range.
    UUBoxBase<> source(int16_t(box.top), int16_t(box.left), int16_t(box.bottom),
                       int16_t(box.right));
    return VLGraphicsUtilities::GetNewCenteredBounds(source, mBox, mKeepSize);
}

void VLStillImageViewer::SetBounds(UUBoxBase<> box) {
    mBox = box;
    // Without a picture only mBox changes, and the next SetStillImage fits to it.
    if (UUBitmapWithPixels* bitmap = mVisual->GetBitmap())
        mVisual->SetBounds(Fitted(*bitmap));
}

void VLStillImageViewer::ClearImage() {
    mVisual->SetBitmap(UUOwned<UUBitmapWithPixels>());
}

bool VLStillImageViewer::SetStillImage(const UUDirectory& folder,
                                       const UUFileSystemString<256>& name) {
    UUOwned<UUBitmapWithPixels> bitmap;
    bool decoded = false;
    if (MacOSXUtils::FileHasExtension(name, cExtensionJPG) ||
        MacOSXUtils::FileHasExtension(name, cExtensionJPEG))
        decoded = VLImportExportUtilities::ImportJPEG(folder, name, bitmap);
    else if (MacOSXUtils::FileHasExtension(name, cExtensionPICT))
        decoded = VLImportExportUtilities::ImportPICT(folder, name, bitmap);
    // An unlisted extension leaves decoded false, so it ends here too, before the visual is
    // touched.
    if (!decoded || !bitmap)
        return false;
    // Fitted reads the bitmap, so the bounds are set before the bitmap is handed to the visual.
    mVisual->SetBounds(Fitted(*bitmap));
    mVisual->SetBitmap(bitmap);
    return true;
}

void VLStillImageViewer::StillImageClickedOn() {
    // Without an act there is no queue, and the press is dropped.
    if (VLStateEventAct* act = mScene->GetAct())
        act->GetEventQueue()->Queue(mClicked);
}
