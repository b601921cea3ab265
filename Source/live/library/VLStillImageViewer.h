// The still viewer: one JPEG or PICT picture of the still library shown over a box, fitted
// with its aspect ratio kept, centred, and kept at its size when it fits (when asked); a
// press on the picture queues the owner's clicked event for the live states.
#pragma once

#include <cstdint>

#include "MMMolecule.h"
#include "RUEvent.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUGeometry.h"
#include "UUOwned.h"
#include "UURefCount.h"
#include "VLBitmapVisual.h"

class VLStateEventScene;

class VLStillImageViewer {
public:
    static constexpr const char* cExtensionJPG = "jpg";
    static constexpr const char* cExtensionJPEG = "jpeg";
    static constexpr const char* cExtensionPICT = "pict";

    // clicked is queued on the act's event queue at every press on the picture (the live
    // screen passes the event of its still-viewer-clicked handler).
    VLStillImageViewer(VLStateEventScene* scene, UUBoxBase<> box, int32_t layer, bool keepSize,
                       UURefCount<RUEvent> clicked);

    void MakeVisible() { mMolecule->SetVisibility(cVisible); }
    void MakeInvisible() { mMolecule->SetVisibility(cInvisible); }
    void SetLayer(int32_t layer) { mVisual->SetLayer(layer); }
    // Whether a picture that fits the box keeps its size; taken at the next picture or box.
    void SetKeepSize(bool keepSize) { mKeepSize = keepSize; }
    // With a picture shown, the picture is fitted into the new box at once.
    void SetBounds(UUBoxBase<> box);
    void ClearImage();
    // The decoder is chosen by the text after the last "." ("jpg", "jpeg", "pict", exactly);
    // false, nothing changed, for any other extension or a file that cannot be decoded.
    bool SetStillImage(const UUDirectory& folder, const UUFileSystemString<256>& name);
    void StillImageClickedOn();

    VLBitmapVisual* GetVisual() const { return mVisual; }
    MMMolecule* GetMolecule() const { return mMolecule.Get(); }
    const UUBoxBase<>& GetBox() const { return mBox; }

private:
    UUBoxBase<> Fitted(const UUBitmapWithPixels& bitmap) const;

    bool mKeepSize;
    UUBoxBase<> mBox;
    VLStateEventScene* mScene; // borrowed: the scene outlives the viewer
    UURefCount<RUEvent> mClicked;
    UUOwned<MMMolecule> mMolecule;
    VLBitmapVisual* mVisual; // owned by the molecule
};
