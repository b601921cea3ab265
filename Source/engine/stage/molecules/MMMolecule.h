// MMMolecule, the engine's interactive component: it belongs to one scene for its whole
// life, may hold the scene's keyboard focus and shows or hides its visuals.
// MMPlanarVisualMolecule owns one planar visual in the scene's enclosure, and
// MM2DMouseVisualMolecule adds the mouse interpreter that serves that visual.
#pragma once

#include <cstdint>

#include "MMCommand.h"
#include "MMVisual.h"
#include "UUGeometry.h"
#include "UUOwned.h"

class MM2DVisual;
class MMAct;
class MMCursor;
class MMEnclosure;
class MMMouseInterpreter;
class MMScene;
class MMSoundGroup;
class MMStage;
class MMTaskGroup;
struct MMKeyEvent;

class MMMolecule {
public:
    explicit MMMolecule(MMScene* scene) : mScene(scene) {}
    MMMolecule(MMMolecule const&) = delete;
    MMMolecule& operator=(MMMolecule const&) = delete;
    virtual ~MMMolecule() = default;

    // Gives up the scene's focus; overrides call it at their end.
    virtual void Finalize();
    virtual void OnGainFocus() { mHasFocus = true; }
    virtual void OnLoseFocus() { mHasFocus = false; }
    // True when the key was used.
    virtual bool ProcessKeyEvent(MMKeyEvent const&) { return false; }

    // Calls ChangeVisibility only on a real change.
    void SetVisibility(MMVisibility visibility);
    // The scene takes the act's focus first, then the molecule becomes its focused one.
    void GrabFocus();

    // Commands on the molecule's task group.
    MMCommand CreateMakeInvisibleCommand();
    MMCommand CreateMakeVisibleCommand();
    MMCommand CreateGrabFocusCommand();

    MMVisibility GetVisibility() const { return mVisibility; }
    bool HasFocus() const { return mHasFocus; }
    MMScene* GetScene() const { return mScene; }
    MMEnclosure* GetEnclosure() const;
    MMStage* GetStage() const;
    MMAct* GetAct() const;
    MMTaskGroup* GetTaskGroup() const;
    MMSoundGroup* GetSoundGroup() const;

protected:
    // Overrides show or hide their visuals, then call this.
    virtual void ChangeVisibility(MMVisibility visibility) { mVisibility = visibility; }

private:
    void MakeVisible() { SetVisibility(cVisible); }
    void MakeInvisible() { SetVisibility(cInvisible); }

    MMVisibility mVisibility = cVisible;
    MMScene* mScene; // borrowed: the scene owns the molecule
    bool mHasFocus = false;
};

class MMPlanarVisualMolecule : public MMMolecule {
public:
    // Takes the visual and puts it into the scene's enclosure.
    MMPlanarVisualMolecule(MMScene* scene, UUOwned<MMPlanarVisual> const& visual);
    // Takes the visual out of the enclosure, then deletes it.
    ~MMPlanarVisualMolecule() override;

    virtual int32_t GetLayer() const;
    virtual void SetLayer(int32_t layer);
    virtual UUPointBase<> GetLocation() const;
    virtual void SetLocation(UUPointBase<> const& location);

    MMPlanarVisual* GetVisual() const { return mVisual.Get(); }

protected:
    void ChangeVisibility(MMVisibility visibility) override;

private:
    UUOwned<MMPlanarVisual> mVisual;
};

class MM2DMouseVisualMolecule : public MMPlanarVisualMolecule {
public:
    MM2DMouseVisualMolecule(MMScene* scene, UUOwned<MMMouseInterpreter> const& interpreter,
                            UUOwned<MM2DVisual> const& visual);
    // An invisible click area over the box.
    MM2DMouseVisualMolecule(MMScene* scene, UUOwned<MMMouseInterpreter> const& interpreter,
                            UUBoxBase<> const& box, int32_t layer);
    // A click area whose press runs the command.
    MM2DMouseVisualMolecule(MMScene* scene, MMCommand const& command, UUBoxBase<> const& box,
                            int32_t layer, MMCursor* cursor);
    // Releases the interpreter (deactivating it) before the visual goes.
    ~MM2DMouseVisualMolecule() override;

    MMMouseInterpreter* GetInterpreter() const { return mInterpreter.Get(); }

protected:
    // A hidden molecule's interpreter lets go of the mouse first.
    void ChangeVisibility(MMVisibility visibility) override;

private:
    void ServeVisual();

    UUOwned<MMMouseInterpreter> mInterpreter;
};
