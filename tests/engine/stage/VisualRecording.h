// A parent for views that records the boxes its views invalidate, and an enclosure shown
// by one view of offset 0 over it, for tests of visuals, enclosures and views that need
// no act.
#pragma once

#include <vector>

#include "MMActServices.h"
#include "MMEnclosure.h"
#include "MMView.h"

class RecordingViewServices : public MMViewServices {
public:
    MMAct* GetAct() override { return nullptr; }
    void AddView(MMView*) override { ++added; }
    void RemoveView(MMView*) override { ++removed; }
    void OnViewLayerChange() override { ++layerChanges; }
    void OnViewVisibilityChange() override { ++visibilityChanges; }
    void InvalidateOffscreenBox(UUBoxBase<> const& box) override { boxes.push_back(box); }

    std::vector<UUBoxBase<>> Take() {
        std::vector<UUBoxBase<>> taken;
        taken.swap(boxes);
        return taken;
    }

    std::vector<UUBoxBase<>> boxes;
    int added = 0;
    int removed = 0;
    int layerChanges = 0;
    int visibilityChanges = 0;
};

// The enclosure's coordinates are the parent's inside (0, 0, 1000, 1000).
struct ViewedEnclosure {
    ViewedEnclosure() { services.Take(); }

    RecordingViewServices services;
    MM2DPlanarEnclosure enclosure{nullptr};
    MMView view{&services, &enclosure, UUBoxBase<>(0, 0, 1000, 1000), 1};
};
