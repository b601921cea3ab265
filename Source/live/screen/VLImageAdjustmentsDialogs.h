// Stand-ins, until their own code lands, for the image adjustments dialogs of the two ZR
// camera models that the live screen opens: each keeps the script it was made from.
#pragma once

#include "MMGenericScript.h"
#include "MMMolecule.h"

class MMFont;
class MMScene;
class RUVideoImageAdjustments;
class VLPreferenceManager;

// The image adjustments dialogs of the two camera models: their scripts are kept.
class VLImageAdjustmentsDialog : public MMMolecule {
public:
    VLImageAdjustmentsDialog(MMScene* scene, MMScriptID script)
        : MMMolecule(scene), mScript(script) {}
    MMScriptID GetScript() const { return mScript; }

private:
    MMScriptID mScript;
};

class VLZRImageAdjustmentsDialog : public VLImageAdjustmentsDialog {
public:
    VLZRImageAdjustmentsDialog(MMScene* scene, VLPreferenceManager*, MMScriptID script, MMFont*,
                               RUVideoImageAdjustments*)
        : VLImageAdjustmentsDialog(scene, script) {}
};

class VLZR2ImageAdjustmentsDialog : public VLImageAdjustmentsDialog {
public:
    VLZR2ImageAdjustmentsDialog(MMScene* scene, VLPreferenceManager*, MMScriptID script, MMFont*,
                                RUVideoImageAdjustments*)
        : VLImageAdjustmentsDialog(scene, script) {}
};
