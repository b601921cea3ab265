// The dialog bases: building from script records, the modal catcher and event posting.
#include "VLBaseDialog.h"

#include <algorithm>

#include "MM2DPictureMolecule.h"
#include "MM2DPictureVisual.h"
#include "MMEncodedImage.h"
#include "UUBitmap.h"
#include "VLLiveDialogEvents.h"
#include "MMAct.h"
#include "MMCommand.h"
#include "MMPicture.h"
#include "MMScene.h"
#include "VLMakeOwned.h"
#include "VLRadioButtonGroup.h"
#include "VLRolloverButtonMolecule.h"
#include "VLScene.h"
#include "VLScriptFields.h"
#include "VLStateEventAct.h"

// Builds a dialog out of molecules on the scene. The background and the buttons come from script
// records and go into mMolecules, which owns them; radio groups and text boxes are returned for
// the caller to keep. Clicks reach virtual handlers, and a handler reports its outcome by queueing
// an event on the act. The modal constructor appends the mouse catcher before anything else, and
// GetMouseCatcher relies on that place.
VLBaseDialog::VLBaseDialog(VLStateEventScene* scene) : MMMolecule(scene) {}

VLBaseDialog::~VLBaseDialog() {
    // Emptied here because the list's own destructor would run only after the repaint request
    // below.
    mMolecules.EraseAll();
    InvalidateStage();
}

void VLBaseDialog::InvalidateStage() const {
    // Asks the base class for the act, so the repaint works under any MMAct, where this class's
    // GetAct gives null for one that is no VLStateEventAct. The box takes top, left, bottom,
    // right, hence the height before the width.
    if (MMAct* act = MMMolecule::GetAct())
        act->InvalidateOffscreenBox(UUBoxBase<>(0, 0, cAppHeight, cAppWidth));
}

VLStateEventScene* VLBaseDialog::GetScene() const {
    return dynamic_cast<VLStateEventScene*>(MMMolecule::GetScene());
}

VLStateEventAct* VLBaseDialog::GetAct() const {
    return dynamic_cast<VLStateEventAct*>(MMMolecule::GetAct());
}

void VLBaseDialog::ChangeVisibility(MMVisibility visibility) {
    MMMolecule::ChangeVisibility(visibility);
}

void VLBaseDialog::PostEvent(UURefCount<RUEvent> event) const {
    if (VLStateEventAct* act = GetAct())
        act->GetEventQueue()->Queue(event);
}

UUOwned<MMMolecule> VLBaseDialog::MakePicture(VLStateEventScene* scene,
                                              MMScriptedVLStaticPictureID id) {
    MMGenericScript script(id);
    // The layer is the last field, 4 bytes at 8, so a record that holds it also holds the picture
    // at 0 and the location at 4.
    if (!VLScriptFields::Holds(script, 0, cLayerOffset, 4))
        return UUOwned<MMMolecule>();
    MMPicture picture(script.GetEnumAt(0, cPictureOffset));
    return VLMakeOwned<MM2DPictureMolecule>(scene, picture, script.GetPointAt(0, cLocationOffset),
                                            script.GetEnumAt(0, cLayerOffset));
}

void VLBaseDialog::CreateBackgroundMolecule(MMScriptedVLStaticPictureID id) {
    UUOwned<MMMolecule> picture = MakePicture(GetScene(), id);
    if (picture) {
        // The bare pointer is taken before Append, which may take the molecule out of the local
        // owner. The cast holds because MakePicture makes nothing but MM2DPictureMolecule.
        mBackground = static_cast<MM2DPictureMolecule*>(picture.Get());
        mMolecules.Append(picture);
    }
    InvalidateStage();
}

UUBoxBase<> VLBaseDialog::GetPanelBox() const {
    if (!mBackground)
        return UUBoxBase<>();
    MM2DPictureVisual* visual = mBackground->GetPictureVisual();
    return VisibleBounds(visual->GetPicture(), visual->GetLocation());
}

UUBoxBase<> VLBaseDialog::VisibleBounds(const MMPicture& picture, UUPointBase<> location) {
    const UUBoxBase<> whole(location, picture.GetSize());
    const int32_t cOpaquePicture = 0; // every pixel drawn, whatever its top byte holds
    if (picture.GetOpacity() == cOpaquePicture)
        return whole;
    UUBitmap bitmap;
    MMEncodedImage encoded;
    bool isBitmap = picture.IsPictureDataBitmap();
    // Only a lock that succeeded is released: a failed one returns here, and both ways out further
    // down call ReleasePictureData.
    if (!(isBitmap ? picture.LockPictureDataAsBitmap(&bitmap, nullptr)
                   : picture.LockPictureDataAsEncodedImage(&encoded, nullptr)))
        return whole;
    const UUImageDescription& image =
        isBitmap ? static_cast<const UUImageDescription&>(bitmap) : encoded;
    if (image.GetFormat() != cFormatXRGB) {
        picture.ReleasePictureData();
        return whole;
    }
    // A pixel at least half transparent (a soft shadow's) is no part of the panel.
    const uint32_t cSeeThrough = 128;
    // The box starts inside out, so the first pixel that counts sets all four sides. Bottom and
    // right lie one past the last pixel: a lone pixel at row 10, column 20 gives 10, 20, 11, 21.
    int32_t top = image.GetHeight(), left = image.GetWidth(), bottom = 0, right = 0;
    for (int32_t v = 0; v < image.GetHeight(); ++v) {
        const unsigned char* row = image.GetUnpackedRowPointer0(0, v);
        // A row without a pointer is skipped whole. Each pixel takes 4 bytes.
        for (int32_t h = 0; row && h < image.GetWidth(); ++h) {
            if (UUPixelFormat_XRGB::Load(row + 4 * h).T() >= cSeeThrough)
                continue;
            top = std::min(top, v), bottom = std::max(bottom, v + 1);
            left = std::min(left, h), right = std::max(right, h + 1);
        }
    }
    picture.ReleasePictureData();
    // Testing the rows is enough, since a counted pixel moves the columns too. No counted pixel
    // gives an empty box, not the whole one.
    if (bottom <= top)
        return UUBoxBase<>();
    // With the picture at v 50, h 30, the lone pixel above gives the stage box 60, 50, 61, 51.
    return UUBoxBase<>(int16_t(location.v + top), int16_t(location.h + left),
                       int16_t(location.v + bottom), int16_t(location.h + right));
}

void VLBaseDialog::CreateRolloverButton(MMScriptID id, UUOwned<UUCallback> click) {
    VLStateEventScene* scene = GetScene();
    mMolecules.Append(UUOwned<MMMolecule>(
        VLMakeOwned<VLRolloverButtonMolecule>(scene, scene->GetSoundManager(), id, click)));
}

void VLBaseDialog::CreateOKButton(MMScriptID id) {
    // The member pointer names a virtual method, so a click runs the subclass's OnOKButtonClick.
    CreateRolloverButton(
        id, VLMakeOwned<UUClassCallback<VLBaseDialog>>(this, &VLBaseDialog::OnOKButtonClick));
}

UUOwned<VLRadioButtonGroup> VLBaseDialog::CreateRadioButtonMolecule(MMScriptID list) {
    VLStateEventScene* scene = GetScene();
    return VLMakeOwned<VLRadioButtonGroup>(scene, scene->GetSoundManager(), list);
}

UUOwned<VL2DFilenameEntryTextEditMolecule>
VLBaseDialog::CreateEditableTextbox(UUPointBase<> location, MMFont* font,
                                    MMScriptedVLTextEntryAttributesID attributes) {
    MM2DLineTextEditInfo info = VLMakeLineTextEditInfo(font, attributes);
    info.layer = cTextBoxLayer;
    info.location = location;
    UUOwned<VL2DFilenameEntryTextEditMolecule> box =
        VLMakeOwned<VL2DFilenameEntryTextEditMolecule>(GetScene(), info, UUOwned<UUCallback>());
    // The scene gets a bare pointer while the caller gets the ownership; the box is not in
    // mMolecules, so it lives only as long as the caller keeps it.
    GetScene()->SetFocus(box.Get());
    return box;
}

VLModalDialog::VLModalDialog(VLStateEventScene* scene) : VLBaseDialog(scene) {
    mMolecules.Append(UUOwned<MMMolecule>(VLMakeOwned<MM2DMouseVisualMolecule>(
        scene, MMCommand(), UUBoxBase<>(0, 0, cAppHeight, cAppWidth), cMouseCatcherLayer,
        nullptr)));
}

MMMolecule* VLModalDialog::GetMouseCatcher() const {
    // The front is the catcher because the constructor appends it to a list that is still empty.
    return mMolecules.IsEmpty() ? nullptr : mMolecules.Front().Get();
}

void VLModalDialog::CreateCancelButton(MMScriptID id) {
    CreateRolloverButton(
        id, VLMakeOwned<UUClassCallback<VLModalDialog>>(this, &VLModalDialog::OnCancelButtonClick));
}

void VLModalDialog::OnCancelButtonClick() {
    // Only queues, because the click comes from a button this dialog owns: destroying the dialog
    // here would delete that button during its own call.
    PostEvent(VLLiveDialogEvents::Cancel());
}
