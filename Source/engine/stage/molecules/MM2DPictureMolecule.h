// The picture molecules: MM2DPictureMolecule shows one picture visual in its scene;
// MM2DPictureButtonMolecule a picture button visual with the push-button interpreter that
// highlights it while it is pressed.
#pragma once

#include <cstdint>

#include "MM2DPictureVisual.h"
#include "MMCommand.h"
#include "MMMolecule.h"
#include "UUOwned.h"

class MMCursor;

class MM2DPictureMolecule : public MMPlanarVisualMolecule {
public:
    MM2DPictureMolecule(MMScene* scene, UUOwned<MM2DPictureVisual> const& visual);
    // A visual without a picture.
    MM2DPictureMolecule(MMScene* scene, UUPointBase<> const& location, int32_t layer);
    MM2DPictureMolecule(MMScene* scene, MMPicture const& picture, UUPointBase<> const& location,
                        int32_t layer);

    MM2DPictureVisual* GetPictureVisual() const {
        return static_cast<MM2DPictureVisual*>(GetVisual());
    }
};

class MM2DPictureButtonMolecule : public MMPlanarVisualMolecule {
public:
    MM2DPictureButtonMolecule(MMScene* scene, UUOwned<MM2DPictureButtonVisual> const& visual,
                              UUOwned<MM2DPushButtonInterpreter> const& interpreter);
    // The first picture shows while the button is not highlighted, the second while it is.
    MM2DPictureButtonMolecule(MMScene* scene, UUPointBase<> const& location, MMPictureID up,
                              MMPictureID down, int32_t layer,
                              UUOwned<MM2DPushButtonInterpreter> const& interpreter);
    MM2DPictureButtonMolecule(MMScene* scene, UUOwned<MM2DPictureButtonVisual> const& visual,
                              MMCommand const& command, MMCursor* cursor);
    MM2DPictureButtonMolecule(MMScene* scene, UUPointBase<> const& location, MMPictureID up,
                              MMPictureID down, int32_t layer, MMCommand const& command,
                              MMCursor* cursor);
    // Releases the interpreter (deactivating it) before the visual goes.
    ~MM2DPictureButtonMolecule() override;

    // Releases the old interpreter and serves the visual with the new one.
    void SetMouseInterpreter(UUOwned<MM2DPushButtonInterpreter> const& interpreter);
    MM2DPushButtonInterpreter* GetInterpreter() const { return mInterpreter.Get(); }
    MM2DPictureButtonVisual* GetButtonVisual() const {
        return static_cast<MM2DPictureButtonVisual*>(GetVisual());
    }

protected:
    void ChangeVisibility(MMVisibility visibility) override;

private:
    void ServeVisual() { GetVisual()->SetMouseInterpreter(mInterpreter.Get()); }
    UUOwned<MM2DPushButtonInterpreter> NewInterpreter(MMCommand const& command, MMCursor* cursor);

    UUOwned<MM2DPushButtonInterpreter> mInterpreter;
};
