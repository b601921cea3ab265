// PG2DDisplayServices: the stage host's 2D display services. They lend the engine the stage's
// offscreen as renderer and font support and copy its changed boxes into the stage window at
// the stage control's position.
#pragma once

#include <cstdint>
#include "MM2DDisplayServices.h"
#include "QuickDraw.h"
#include "UUGeometry.h"

class MM2DOffscreen;
class PGStageControl;

class PG2DDisplayServices : public MM2DDisplayServices {
public:
    PG2DDisplayServices(PGStageControl* control, MM2DOffscreen* offscreen);

    // Setting a control copies what could not be copied while there was none.
    void SetStageControl(PGStageControl* control);
    void SetOffscreen(MM2DOffscreen* offscreen) { mOffscreen = offscreen; }
    PGStageControl* GetStageControl() const { return mStageControl; }

    UUDeltaBase<> GetSize() const override;
    UUPointBase<> GetLocation() const;
    // The port of the stage control's window; none without a stage control.
    CGrafPtr GetGrafPtr() const;
    // A stage control and an offscreen at (0, 0) whose pixels are XRGB or RGBX.
    bool IsValid() const;

    virtual void HandlePaintRequest(const UUBoxBase<>& box);
    virtual int32_t GetPixelFormat() const { return 0; }
    virtual MM2DOffscreen* Get2DOffscreen() const { return mOffscreen; }
    virtual void CopyBox(const UUBoxBase<>& box);
    virtual void CopyBox(const UUBoxBase<>& box, MM2DOffscreen* offscreen);
    virtual void CopyBox(const UUBoxBase<>& destination, MM2DOffscreen* offscreen,
                         const UUBoxBase<>& source);
    // Scrolls the pixels inside the box by the delta; what moves out of the box is lost and
    // what the move uncovers keeps its old pixels. False, with nothing scrolled, when the
    // control is clipped within the box.
    virtual bool ScrollBox(const UUBoxBase<>& box, const UUDeltaBase<>& delta);
    // The part of the box whose pixels a scroll by the delta keeps: they land, moved by the
    // delta, inside the box again.
    static UUBoxBase<> ScrolledSourceBox(const UUBoxBase<>& box, const UUDeltaBase<>& delta);
    virtual void DrawBlackBox(const UUBoxBase<>& box);
    virtual void DrawPoint(const UUPointBase<>& point, uint32_t rgb);

    // The stage boxes still waiting for a stage control (empty when none).
    UUBoxBase<> GetPendingBox() const { return mPendingBox; }

protected:
    void OnUpdateScreen(const MMRegion& region) override;
    void OnUpdateEntireScreen(MM2DTransitionEffect* transition) override;
    MM2DRenderer* DoGetRenderer() override;
    MMFontSupport* DoGetFontSupport() override;

private:
    UUBoxBase<> WindowBox(const UUBoxBase<>& box) const;
    UUBoxBase<> StageBox() const;

    PGStageControl* mStageControl; // borrowed: owned by the stage window
    MM2DOffscreen* mOffscreen;     // borrowed: owned by the application
    UUBoxBase<> mPendingBox;
};
