// The program's dialogs, drawn on the live screen's stage instead of in windows:
// VLBaseDialog owns what it builds from its script records (background, buttons) and makes
// the radio groups and file-name boxes its subclasses keep; VLModalDialog lays an invisible
// mouse catcher over the whole stage at layer 8 and has a Cancel button; VLModelessDialog
// leaves the screen usable; VLLiveModelDialog and VLLiveModelessDialog hold the preference
// manager. A dialog never closes itself: its buttons queue an event for the live states,
// whose handler destroys it in a later tick.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "MMMolecule.h"
#include "RUEvent.h"
#include "UUCallback.h"
#include "UUGeometry.h"
#include "UUList.h"
#include "UUOwned.h"
#include "UURefCount.h"
#include "VL2DLineTextEditMolecule.h"

class MM2DPictureMolecule;
class MMFont;
class MMPicture;
class VLPreferenceManager;
class VLRadioButtonGroup;
class VLStateEventAct;
class VLStateEventScene;

// A picture on the stage: picture id at 0, location at 4, layer at 8.
typedef MMScriptID MMScriptedVLStaticPictureID;

class VLBaseDialog : public MMMolecule {
public:
    static constexpr int16_t cPictureOffset = 0;
    static constexpr int16_t cLocationOffset = 4;
    static constexpr int16_t cLayerOffset = 8;
    static constexpr int32_t cTextBoxLayer = 9;

    explicit VLBaseDialog(VLStateEventScene* scene);
    // The molecules go in the order they were made, each finalized, then deleted.
    ~VLBaseDialog() override;

    // Null when the scene or its act is not a state-event one.
    VLStateEventScene* GetScene() const;
    VLStateEventAct* GetAct() const;

    virtual void OnOKButtonClick() {}

    // Appends the event at the tail of the act's queue; nothing without an act.
    void PostEvent(UURefCount<RUEvent> event) const;

    // Also has the whole stage drawn again, as destroying the dialog does.
    void CreateBackgroundMolecule(MMScriptedVLStaticPictureID id);
    void CreateRolloverButton(MMScriptID id, UUOwned<UUCallback> click);
    void CreateOKButton(MMScriptID id);
    UUOwned<VLRadioButtonGroup> CreateRadioButtonMolecule(MMScriptID list);
    // At layer 9, with the scene's keyboard focus at once; Escape does nothing.
    UUOwned<VL2DFilenameEntryTextEditMolecule>
    CreateEditableTextbox(UUPointBase<> location, MMFont* font,
                          MMScriptedVLTextEntryAttributesID attributes);

    // A picture molecule of the record on the scene; empty for a record too short.
    static UUOwned<MMMolecule> MakePicture(VLStateEventScene* scene,
                                           MMScriptedVLStaticPictureID id);

    const UUList<UUOwned<MMMolecule>>& GetMolecules() const { return mMolecules; }

    // The stage box of the background picture's panel (its pixels at least half opaque,
    // not the soft shadow nor the transparent rest of a stage-sized picture); empty
    // without a background.
    UUBoxBase<> GetPanelBox() const;
    // The box of the picture's pixels that are at least half opaque, placed at the
    // location; the picture's whole box when its pixels cannot be read as XRGB.
    static UUBoxBase<> VisibleBounds(const MMPicture& picture, UUPointBase<> location);

protected:
    void InvalidateStage() const;
    // Stores the visibility only: the owned molecules keep their own.
    void ChangeVisibility(MMVisibility visibility) override;

    UUList<UUOwned<MMMolecule>> mMolecules;
    MM2DPictureMolecule* mBackground = nullptr; // borrowed from mMolecules
};

class VLModalDialog : public VLBaseDialog {
public:
    static constexpr int32_t cMouseCatcherLayer = 8;

    // The catcher covers (0, 0) to (537, 980) whatever the stage's size.
    explicit VLModalDialog(VLStateEventScene* scene);

    // Queues the dialog-cancel event.
    virtual void OnCancelButtonClick();
    void CreateCancelButton(MMScriptID id);
    MMMolecule* GetMouseCatcher() const;
};

class VLModelessDialog : public VLBaseDialog {
public:
    explicit VLModelessDialog(VLStateEventScene* scene) : VLBaseDialog(scene) {}
};

class VLLiveModelDialog : public VLModalDialog {
public:
    VLLiveModelDialog(VLStateEventScene* scene, VLPreferenceManager* preferences)
        : VLModalDialog(scene), mPreferences(preferences) {}

protected:
    VLPreferenceManager* mPreferences; // borrowed: the stage's
};

class VLLiveModelessDialog : public VLModelessDialog {
public:
    VLLiveModelessDialog(VLStateEventScene* scene, VLPreferenceManager* preferences)
        : VLModelessDialog(scene), mPreferences(preferences) {}

protected:
    VLPreferenceManager* mPreferences; // borrowed: the stage's
};
