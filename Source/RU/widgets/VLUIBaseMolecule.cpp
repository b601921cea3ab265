// The widget base's view of its scene.
#include "VLUIBaseMolecule.h"

#include "VLScene.h"

VLScene* VLUIBaseMolecule::GetScene() const {
    return dynamic_cast<VLScene*>(MMMolecule::GetScene());
}
