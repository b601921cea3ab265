// MMSceneServices and MMViewServices, what scenes and views ask of their host (an act or a
// scene-hosting molecule), and MMClassSceneServices and MMClassViewServices, which answer
// them by forwarding each operation to the owner's operation of the same name.
#pragma once

#include "UUGeometry.h"

class MMAct;
class MMScene;
class MMView;

class MMSceneServices {
public:
    MMSceneServices() = default;
    MMSceneServices(MMSceneServices const&) = delete;
    MMSceneServices& operator=(MMSceneServices const&) = delete;
    virtual ~MMSceneServices() = default;

    virtual void AddScene(MMScene* scene) = 0;
    virtual void RemoveScene(MMScene* scene) = 0;
    virtual void GrabFocus() = 0;
    virtual void SetFocus(MMScene* scene) = 0;
    virtual MMScene* GetFocus() const = 0;
    virtual MMAct* GetAct() const = 0;
};

class MMViewServices {
public:
    MMViewServices() = default;
    MMViewServices(MMViewServices const&) = delete;
    MMViewServices& operator=(MMViewServices const&) = delete;
    virtual ~MMViewServices() = default;

    virtual MMAct* GetAct() = 0;
    virtual void AddView(MMView* view) = 0;
    virtual void RemoveView(MMView* view) = 0;
    virtual void OnViewLayerChange() = 0;
    virtual void OnViewVisibilityChange() = 0;
    // Box in the host's coordinates, already clipped to the view.
    virtual void InvalidateOffscreenBox(UUBoxBase<> const& box) = 0;
};

template <class Owner> class MMClassSceneServices : public MMSceneServices {
public:
    explicit MMClassSceneServices(Owner* owner) : mOwner(owner) {}

    void AddScene(MMScene* scene) override { mOwner->AddScene(scene); }
    void RemoveScene(MMScene* scene) override { mOwner->RemoveScene(scene); }
    void GrabFocus() override { mOwner->GrabFocus(); }
    void SetFocus(MMScene* scene) override { mOwner->SetFocus(scene); }
    MMScene* GetFocus() const override { return mOwner->GetFocus(); }
    MMAct* GetAct() const override { return mOwner->GetAct(); }

private:
    Owner* mOwner; // borrowed: the owner holds the services
};

template <class Owner> class MMClassViewServices : public MMViewServices {
public:
    explicit MMClassViewServices(Owner* owner) : mOwner(owner) {}

    MMAct* GetAct() override { return mOwner->GetAct(); }
    void AddView(MMView* view) override { mOwner->AddView(view); }
    void RemoveView(MMView* view) override { mOwner->RemoveView(view); }
    void OnViewLayerChange() override { mOwner->OnViewLayerChange(); }
    void OnViewVisibilityChange() override { mOwner->OnViewVisibilityChange(); }
    void InvalidateOffscreenBox(UUBoxBase<> const& box) override {
        mOwner->InvalidateOffscreenBox(box);
    }

private:
    Owner* mOwner; // borrowed: the owner holds the services
};
