// A 2D renderer for tests that records every rectangle and text it is asked to draw, in
// pixel coordinates (the origin taken off) with the clip box in force, and the 2D display
// services that lend it to the stage.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "MM2DRenderer.h"
#include "RecordingDisplayServices.h"

struct RecordedDraw {
    std::string what; // "rect" or the text drawn
    UUBoxBase<> box;  // the rectangle, or the text's point as an empty box
    UUBoxBase<> clip;
    uint32_t colour;

    bool operator==(RecordedDraw const& o) const {
        return what == o.what && box == o.box && clip == o.clip && colour == o.colour;
    }
};

inline std::ostream& operator<<(std::ostream& out, UUBoxBase<> const& b) {
    return out << "(" << b.top << ", " << b.left << ", " << b.bottom << ", " << b.right << ")";
}

inline void PrintTo(RecordedDraw const& d, std::ostream* out) {
    *out << d.what << " " << d.box << " clip " << d.clip << " colour " << d.colour;
}

class RecordingRenderer : public MM2DRenderer {
public:
    explicit RecordingRenderer(UUBoxBase<> bounds = UUBoxBase<>(0, 0, 537, 980)) : mBounds(bounds) {
        SetClipping(bounds);
    }

    UUBoxBase<> GetBounds() const override { return mBounds; }
    void SetOrigin(UUPointBase<> const& origin) override {
        mBounds = UUBoxBase<>(origin, mBounds.GetSize());
    }
    void DrawRectangle(UUBoxBase<> const& box, UUPixelFormat_XRGB colour) override {
        draws.push_back({"rect", ToPixels(box), ToPixels(GetClipping()), colour.value});
    }
    void DrawText(char const* text, UUPointBase<> point,
                  MMTextAttributes const& attributes) override {
        draws.push_back({text, ToPixels(UUBoxBase<>(point, UUDeltaBase<>())),
                         ToPixels(GetClipping()), attributes.colour.value});
    }
    void SaveGraphicsState() override { ++stateDepth; }
    void RestoreGraphicsState() override { --stateDepth; }

    MMFont* GetFont() const override { return mFont; }
    bool IsFontOpen() const override { return mFont != nullptr; }
    void OpenFont(MMFont* font) override {
        mFont = font;
        ++fontOpens;
    }
    void CloseFont() override { mFont = nullptr; }

    std::vector<RecordedDraw> draws;
    int stateDepth = 0;
    int fontOpens = 0;

private:
    UUBoxBase<> ToPixels(UUBoxBase<> box) const {
        return box.Offset(UUPointBase<>() - mBounds.GetTopLeft());
    }

    UUBoxBase<> mBounds;
    MMFont* mFont = nullptr; // borrowed while open
};

class RendererDisplayServices : public RecordingDisplayServices {
public:
    RendererDisplayServices() : RecordingDisplayServices(UUDeltaBase<>(537, 980)) {}

    RecordingRenderer renderer;
    int beginDrawings = 0;
    int endDrawings = 0;

protected:
    void OnBeginDrawing() override {
        ++beginDrawings;
        RecordingDisplayServices::OnBeginDrawing();
    }
    void OnEndDrawing() override {
        ++endDrawings;
        RecordingDisplayServices::OnEndDrawing();
    }
    MM2DRenderer* DoGetRenderer() override { return &renderer; }
    MMFontSupport* DoGetFontSupport() override { return &renderer; }
};
