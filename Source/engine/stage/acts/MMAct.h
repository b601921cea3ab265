// MMAct: one screen of the stage. It lists its scenes and its views (by layer) without
// owning them, holds the keyboard focus among its scenes and routes the mouse: hit tests
// from the top view down, interpreter activation, capture until release, and the cursor.
#pragma once

#include <cstdint>

#include "MMActServices.h"
#include "MMMouseContext.h"
#include "UUGeometry.h"
#include "UUList.h"

class MM2DTransitionEffect;
class MMStage;
struct MMKeyEvent;
struct MMMouseEvent;
struct MMNoMouseEvent;
struct MMUserEvent;

// Mouse states, as the events move them:
//
//   state     hit on interpreter B     hit on nothing / dead zone / no mouse   ProcessEvent
//   none      active B                 none                                    -
//   active A  B != A: A off, B on      A off, none                             true: captured
//   captured  (no hit test)            no mouse: A off, none                   false: active A
class MMAct {
public:
    explicit MMAct(MMStage* stage);
    MMAct(MMAct const&) = delete;
    MMAct& operator=(MMAct const&) = delete;
    // Drops its lists; the scenes and views are its deriving class's to destroy.
    virtual ~MMAct();

    // Gives up the stage's focus; the stage calls it before deleting the act.
    virtual void Finalize();
    virtual void SetNextTransition(MM2DTransitionEffect* transition) = 0;
    virtual MM2DTransitionEffect* GetNextTransition() const = 0;
    virtual void UpdateScreen() = 0;
    virtual void UpdateOffscreen() = 0;
    virtual void OnGainFocus();
    virtual void OnLoseFocus();
    virtual void OnStagePause();
    virtual void OnStageResume();
    // Point in stage coordinates.
    virtual void ProcessMouseEvent(MMMouseEvent const& event);
    virtual void ProcessNoMouseEvent(MMNoMouseEvent const& event);
    virtual void ProcessKeyEvent(MMKeyEvent const& event);
    virtual void ProcessUserEvent(MMUserEvent const&) {}
    // Box in stage coordinates.
    virtual void InvalidateOffscreenBox(UUBoxBase<> const& box) = 0;

    void AddScene(MMScene* scene);
    void RemoveScene(MMScene* scene);
    // Keeps the views sorted by layer; equal layers in the order they came.
    void AddView(MMView* view);
    void RemoveView(MMView* view);
    void OnViewLayerChange();
    void OnViewVisibilityChange() {}
    static bool IsViewLayerLessThan(MMView* const& first, MMView* const& second);

    void SetFocus(MMScene* scene);
    void GrabFocus();
    MMScene* GetFocus() const { return mFocusedScene; }
    bool HasFocus() const { return mHasFocus; }

    // Deactivates the old interpreter and activates the new one when they differ.
    void SetActiveMouseContext(MMMouseContext const& context);
    MMMouseContext const& GetActiveMouseContext() const { return mActiveMouseContext; }
    bool IsCaptured() const { return mCaptured; }
    // Shows the chosen cursor, or stage cursor 0.
    void UpdateSystemCursor();

    MMStage* GetStage() const { return mStage; }
    MMAct* GetAct() { return this; }
    MMSceneServices* GetSceneServices() { return &mSceneServices; }
    MMViewServices* GetViewServices() { return &mViewServices; }
    UUList<MMScene*> const& GetScenes() const { return mScenes; }
    UUList<MMView*> const& GetViews() const { return mViews; }

private:
    MMMouseContext HitTest(UUPointBase<> const& point) const;
    void DeliverToActiveInterpreter(MMMouseEvent const& event);
    void ChooseStandardCursor();

    MMStage* mStage; // borrowed: the stage owns the act
    bool mHasFocus = false;
    MMScene* mFocusedScene = nullptr; // borrowed: listed in mScenes
    UUList<MMScene*> mScenes;
    UUList<MMView*> mViews;
    bool mCaptured = false;
    MMMouseContext mActiveMouseContext;
    MMClassSceneServices<MMAct> mSceneServices{this};
    MMClassViewServices<MMAct> mViewServices{this};
};
