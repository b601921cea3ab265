// Picture molecules: their visuals made and put into the scene's enclosure, and the
// button's interpreter kept as the visual's mouse target.
#include "MM2DPictureMolecule.h"

#include "ALMemtools.h"

namespace {

// Builds picture and picture button molecules, each handing a new or given visual to the base
// class, which puts it into the scene's enclosure. A button also owns an interpreter, given by the
// caller or made from a command, and lends the visual a bare pointer to it. That pointer has to be
// cleared before the interpreter is replaced or destroyed.
UUOwned<MMPlanarVisual> NewPictureVisual(UUPointBase<> const& location, MMPicture const& picture,
                                         int32_t layer) {
    return UUOwned<MMPlanarVisual>(ALNewMustSucceed<MM2DPictureVisual>(location, picture, layer));
}

// The up picture goes first, the down picture second; both share one location and layer.
UUOwned<MMPlanarVisual> NewButtonVisual(UUPointBase<> const& location, MMPictureID up,
                                        MMPictureID down, int32_t layer) {
    return UUOwned<MMPlanarVisual>(
        ALNewMustSucceed<MM2DPictureButtonVisual>(MMPicture(up), MMPicture(down), location, layer));
}

} // namespace

MM2DPictureMolecule::MM2DPictureMolecule(MMScene* scene, UUOwned<MM2DPictureVisual> const& visual)
    : MMPlanarVisualMolecule(scene, UUOwned<MMPlanarVisual>(visual)) {}

// The default MMPicture stands for no picture, while location and layer are set at once.
MM2DPictureMolecule::MM2DPictureMolecule(MMScene* scene, UUPointBase<> const& location,
                                         int32_t layer)
    : MMPlanarVisualMolecule(scene, NewPictureVisual(location, MMPicture(), layer)) {}

MM2DPictureMolecule::MM2DPictureMolecule(MMScene* scene, MMPicture const& picture,
                                         UUPointBase<> const& location, int32_t layer)
    : MMPlanarVisualMolecule(scene, NewPictureVisual(location, picture, layer)) {}

MM2DPictureButtonMolecule::MM2DPictureButtonMolecule(
    MMScene* scene, UUOwned<MM2DPictureButtonVisual> const& visual,
    UUOwned<MM2DPushButtonInterpreter> const& interpreter)
    : MMPlanarVisualMolecule(scene, UUOwned<MMPlanarVisual>(visual)), mInterpreter(interpreter) {
    // Runs after the base has stored the visual and mInterpreter is set, since it connects the
    // two.
    ServeVisual();
}

MM2DPictureButtonMolecule::MM2DPictureButtonMolecule(
    MMScene* scene, UUPointBase<> const& location, MMPictureID up, MMPictureID down, int32_t layer,
    UUOwned<MM2DPushButtonInterpreter> const& interpreter)
    : MMPlanarVisualMolecule(scene, NewButtonVisual(location, up, down, layer)),
      mInterpreter(interpreter) {
    ServeVisual();
}

MM2DPictureButtonMolecule::MM2DPictureButtonMolecule(MMScene* scene,
                                                     UUOwned<MM2DPictureButtonVisual> const& visual,
                                                     MMCommand const& command, MMCursor* cursor)
    : MMPlanarVisualMolecule(scene, UUOwned<MMPlanarVisual>(visual)) {
    // NewInterpreter asks the base for the act and the visual, so it can run only once the base is
    // built.
    mInterpreter = NewInterpreter(command, cursor);
    ServeVisual();
}

MM2DPictureButtonMolecule::MM2DPictureButtonMolecule(MMScene* scene, UUPointBase<> const& location,
                                                     MMPictureID up, MMPictureID down,
                                                     int32_t layer, MMCommand const& command,
                                                     MMCursor* cursor)
    : MMPlanarVisualMolecule(scene, NewButtonVisual(location, up, down, layer)) {
    mInterpreter = NewInterpreter(command, cursor);
    ServeVisual();
}

MM2DPictureButtonMolecule::~MM2DPictureButtonMolecule() {
    // The base destructor deletes the visual after this body, so the visual is still there to drop
    // its pointer.
    GetVisual()->SetMouseInterpreter(nullptr);
    // Released while the visual still exists, because an interpreter made by NewInterpreter was
    // given a pointer to it.
    mInterpreter = UUOwned<MM2DPushButtonInterpreter>();
}

UUOwned<MM2DPushButtonInterpreter>
MM2DPictureButtonMolecule::NewInterpreter(MMCommand const& command, MMCursor* cursor) {
    // The cast inside GetButtonVisual holds because each constructor of this class supplies a
    // picture button visual.
    return UUOwned<MM2DPushButtonInterpreter>(
        ALNewMustSucceed<MM2DPushButtonInterpreter>(GetAct(), command, GetButtonVisual(), cursor));
}

void MM2DPictureButtonMolecule::SetMouseInterpreter(
    UUOwned<MM2DPushButtonInterpreter> const& interpreter) {
    // Cleared first, so the visual never points to the old interpreter once the assignment has
    // deleted it.
    GetVisual()->SetMouseInterpreter(nullptr);
    mInterpreter = interpreter; // the old one is finalized and deleted
    ServeVisual();
}

void MM2DPictureButtonMolecule::ChangeVisibility(MMVisibility visibility) {
    // The interpreter lets go before the visual is hidden; an empty one is skipped. Showing the
    // button again does not reactivate it here.
    if (visibility == cInvisible && mInterpreter)
        mInterpreter->DeactivateIfActive();
    MMPlanarVisualMolecule::ChangeVisibility(visibility);
}
