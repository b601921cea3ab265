// VLSlider, a horizontal slider for a whole number: a track picture, a thumb picture that
// is dragged along it or moved by a click on the track, and a text showing the value;
// VLSliderThumbVisual, the thumb; VLSliderMouseInterpreter, which serves both pictures.
#pragma once

#include <cstdint>

#include "MM2DPictureVisual.h"
#include "MM2DTextBasedVisual.h"
#include "MMGenericScript.h"
#include "MMMouseInterpreter.h"
#include "RUOneArgumentCallback.h"
#include "UUCallback.h"
#include "UUOwned.h"
#include "VLUIBaseMolecule.h"

class MMFont;
class MMScene;
class VLSliderMouseInterpreter;
class VLSoundManager;

// Record 0: the thumb's picture item, the track's picture item, the value text's item, and
// a minimum and maximum (read only by the constructor without a range).
typedef MMScriptID MMScriptedVLSliderID;
// A picture item: picture id at 0, location at 4, layer at 8.
typedef MMScriptID MMScriptedVLStaticPicture;

// The thumb keeps its left edge between the track's edges; every move through MoveThumb
// tells the slider.
class VLSliderThumbVisual : public MM2DPictureVisual {
public:
    // The sound manager is not used.
    VLSliderThumbVisual(MMScene* scene, VLSoundManager* soundManager,
                        MMScriptedVLStaticPicture picture, int16_t top, int16_t minimumH,
                        int16_t maximumH);
    VLSliderThumbVisual(MMScene* scene, VLSoundManager* soundManager,
                        const MMGenericScript& picture, int16_t top, int16_t minimumH,
                        int16_t maximumH);

    void StartDrag(UUPointBase<> pointer);
    // Follows the pointer by the offset of the drag's start, the right edge kept at the
    // track's right edge.
    void Drag(UUPointBase<> pointer);
    // Moves (redrawing only on a real move), then always runs the thumb-moved callback.
    void MoveThumb(UUPointBase<> location);
    void StopDrag(UUPointBase<>) {}

    void SetThumbMovedCallback(UUOwned<UUCallback> callback) { mThumbMoved = callback; }
    int16_t GetWidth() const { return GetBounds().GetWidth(); }

private:
    int16_t mMinimumH;
    int16_t mMaximumH;
    UUDeltaBase<> mDragOffset; // thumb location minus the pointer at the drag's start
    UUOwned<UUCallback> mThumbMoved;
};

// Mouse rule (flags: 1 held, 2 pressed, 4 released):
//
//   state     event            action                                     next, result
//   idle      pressed, thumb   start a drag and follow the pointer        dragging, true
//   idle      pressed, track   centre the thumb on the pointer            idle, false
//   idle      anything else    nothing                                    idle, false
//   dragging  pressed or held  follow the pointer                         dragging, true
//   dragging  neither          nothing                                    idle, false
class VLSliderMouseInterpreter : public MMMouseInterpreter {
public:
    VLSliderMouseInterpreter(MMAct* act, MM2DPictureVisual* track, VLSliderThumbVisual* thumb);

    bool ProcessEvent(const MMMouseEvent& event) override;
    bool IsDragging() const { return mDragging; }

private:
    void CentreThumbOn(UUPointBase<> pointer);

    MM2DPictureVisual* mTrack;   // borrowed: the slider's
    VLSliderThumbVisual* mThumb; // borrowed: the slider's
    bool mDragging = false;
};

// The thumb's left edge goes from the track's left edge (the minimum) to the track's right
// edge less the thumb's width (the maximum). Every value set is shown and reported, and so
// is the value of every thumb move, also when the thumb stayed where it was: a press held
// on the thumb reports once per mouse event. A slider whose range is empty or inverted, or
// whose track is not wider than its thumb, has nowhere to go: it shows the minimum, or the
// value set, with the thumb at the track's left edge, and the mouse moves nothing.
class VLSlider : public VLUIBaseMolecule {
public:
    // Script offsets of the slider's record.
    static constexpr int16_t cThumbOffset = 0;
    static constexpr int16_t cTrackOffset = 4;
    static constexpr int16_t cValueTextOffset = 8;
    static constexpr int16_t cMinimumOffset = 12;
    static constexpr int16_t cMaximumOffset = 16;

    VLSlider(MMScene* scene, MMFont* font, VLSoundManager* soundManager, MMScriptedVLSliderID id,
             long minimum, long maximum, UUOwned<RUOneArgumentCallback<long>> callback);
    // The range from the script.
    VLSlider(MMScene* scene, MMFont* font, VLSoundManager* soundManager, MMScriptedVLSliderID id,
             UUOwned<RUOneArgumentCallback<long>> callback);
    ~VLSlider() override;

    // Clamps, moves the thumb, shows and reports the value.
    void SetValue(long value);
    // The value shown; the minimum while no value is shown.
    long GetValue() const;
    void SetNumericTextBoxAndCallCallback(long value);
    // The thumb-moved callback.
    void OnThumbLocationChanged();

    long GetMinimum() const { return mMinimum; }
    long GetMaximum() const { return mMaximum; }
    VLSliderThumbVisual* GetThumb() const { return mThumb.Get(); }
    MM2DPictureVisual* GetTrack() const { return mTrack.Get(); }
    MM2DPointTextVisual* GetValueText() const { return mValueText.Get(); }
    VLSliderMouseInterpreter* GetInterpreter() const { return mInterpreter.Get(); }

private:
    void Initialize(MMFont* font, VLSoundManager* soundManager);
    void MakeValueText(MMFont* font);
    // The thumb's free travel in pixels: the track's width less the thumb's.
    int32_t GetTravel() const;
    bool CanMove() const { return mMaximum > mMinimum && GetTravel() > 0; }
    int16_t ThumbLeftFor(long value) const;

    MMGenericScript mScript;
    UUOwned<VLSliderThumbVisual> mThumb;
    UUOwned<VLSliderMouseInterpreter> mInterpreter;
    UUOwned<MM2DPictureVisual> mTrack;
    UUOwned<MM2DPointTextVisual> mValueText;
    long mMinimum = 0;
    long mMaximum = 0;
    UUOwned<RUOneArgumentCallback<long>> mCallback;
};
