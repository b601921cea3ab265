// MMSceneParentMolecule: a molecule that hosts child scenes and their views inside its own
// scene. Each child view is shown by a ViewVisual in the molecule's enclosure, so the child
// views draw and are hit-tested in the host scene's layer order; focus, keys and pauses go
// on to the child scenes.
#pragma once

#include <cstdint>

#include "MMActServices.h"
#include "MMMolecule.h"
#include "MMVisual.h"
#include "UUCallback.h"
#include "UUList.h"
#include "UUOwned.h"

class MMSceneParentMolecule : public MMMolecule {
public:
    // Shows one child view; its layer and visibility follow the view's.
    class ViewVisual : public MMVisual {
    public:
        explicit ViewVisual(MMView* view);

        void Draw(MMVisualDrawContext const& context) const override;
        void GetMouseContext(UUPointBase<> const& point, MMMouseContext* context) const override;
        // Redraws the viewport when the view's visibility changed since last seen.
        void OnViewVisibilityChange();
        MMView* GetView() const { return mView; }

    protected:
        void ChangeEnclosure(MMEnclosure* enclosure) override;
        void ChangeLayer(int32_t layer) override;
        void ChangeVisibility(MMVisibility visibility) override;

    private:
        bool IsShowing() const;
        void InvalidateViewportIfViewVisible();

        MMView* mView; // borrowed: the view removes its visual before it goes
        MMVisibility mViewVisibility;
    };

    // Registers for the four notifications of its scene.
    explicit MMSceneParentMolecule(MMScene* scene);
    ~MMSceneParentMolecule() override;

    void OnGainFocus() override;
    void OnLoseFocus() override;
    bool ProcessKeyEvent(MMKeyEvent const& event) override;

    // What child scenes and child views are constructed with.
    MMSceneServices* GetSceneServices() { return mSceneServices.Get(); }
    MMViewServices* GetViewServices() { return mViewServices.Get(); }

    // Scene services.
    void AddScene(MMScene* scene);
    void RemoveScene(MMScene* scene);
    void GrabFocus() { MMMolecule::GrabFocus(); }
    void SetFocus(MMScene* scene);
    MMScene* GetFocus() const { return mFocusedScene; }
    MMAct* GetAct() const { return MMMolecule::GetAct(); }

    // View services.
    void AddView(MMView* view);
    void RemoveView(MMView* view);
    void OnViewLayerChange();
    void OnViewVisibilityChange();
    // Dropped while the molecule is hidden.
    void InvalidateOffscreenBox(UUBoxBase<> const& box);

protected:
    void ChangeVisibility(MMVisibility visibility) override;

private:
    typedef UUList<UUOwned<ViewVisual>> ViewVisualList;

    void OnStagePause();
    void OnStageResume();
    void OnScenePause();
    void OnSceneResume();
    UUOwned<UUCallback> NewCallback(void (MMSceneParentMolecule::*function)());

    UUOwned<MMClassSceneServices<MMSceneParentMolecule>> mSceneServices;
    UUList<MMScene*> mScenes;
    MMScene* mFocusedScene = nullptr; // borrowed: listed in mScenes
    UUOwned<MMClassViewServices<MMSceneParentMolecule>> mViewServices;
    ViewVisualList mViewVisuals;
    UUOwned<UUCallback> mStagePauseCallback;
    UUOwned<UUCallback> mStageResumeCallback;
    UUOwned<UUCallback> mScenePauseCallback;
    UUOwned<UUCallback> mSceneResumeCallback;
};
