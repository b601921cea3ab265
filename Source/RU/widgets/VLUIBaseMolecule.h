// VLUIBaseMolecule, the base of the program's widget molecules: an engine molecule that
// hands out its scene as the program's VLScene, through which a widget reaches the scene's
// sound manager and act.
#pragma once

#include "MMMolecule.h"

class VLScene;

class VLUIBaseMolecule : public MMMolecule {
public:
    explicit VLUIBaseMolecule(MMScene* scene) : MMMolecule(scene) {}
    ~VLUIBaseMolecule() override = default;

    // Null when the molecule has no scene or its scene is not the program's.
    VLScene* GetScene() const;
};
