// PG2DTransitionEffect and its family: screen transitions that put the new offscreen picture
// on the stage window piece by piece (wipes, pushes, blinds, random lines and boxes, a box
// growing from the centre, a fade through black), paced by the application clock.
#pragma once

#include <cstdint>
#include "MM2DTransitionEffect.h"
#include "UUGeometry.h"

class MM2DOffscreen;
class PG2DDisplayServices;

class PG2DTransitionEffect : public MM2DTransitionEffect {
public:
    using DrawOperation = void (PG2DTransitionEffect::*)(const UUBoxBase<>&);

    ~PG2DTransitionEffect() override = default;

    // Runs the effect over the whole screen; whatever the effect leaves undone is copied.
    virtual bool UpdateScreen(PG2DDisplayServices* services);
    virtual bool UpdateBox(const UUBoxBase<>& box);

    void CopyBox(const UUBoxBase<>& box);
    void CopyBox(const UUBoxBase<>& box, MM2DOffscreen* offscreen);
    void CopyBox(const UUBoxBase<>& destination, MM2DOffscreen* offscreen,
                 const UUBoxBase<>& source);
    void BlackBox(const UUBoxBase<>& box);
    void Point(const UUPointBase<>& point, uint32_t rgb);
    MM2DOffscreen* GetOffscreen() const;
    bool ScrollBox(const UUBoxBase<>& box, const UUDeltaBase<>& delta);

    bool WaitRatio(int32_t step, int32_t steps);
    bool BeginScrolling(const UUBoxBase<>& box);
    void EndScrolling();
    int32_t GetTimeBasedSize(const UUBoxBase<>& box, int16_t length) const;
    int32_t GetTimeBasedSteps(const UUBoxBase<>& box, int16_t maximum) const;
    int32_t GetScrollSize(const UUBoxBase<>& box, int16_t length);

    bool RandomBoxes(const UUBoxBase<>& box, DrawOperation operation);
    bool RandomCopy(const UUBoxBase<>& box, unsigned char* source, int32_t sourceRowBytes,
                    unsigned char* destination, int32_t destinationRowBytes);
    bool RandomFill(const UUBoxBase<>& box, unsigned char value, unsigned char* destination,
                    int32_t destinationRowBytes);
    int32_t ProfileDisplay(PG2DDisplayServices* services);

    static bool timingMode;
    static int32_t scrollCount;
    static int32_t scrollTime;
    static int32_t drawingTime;
    static int32_t drawingOverhead;

protected:
    // Shared by the four pushes: vertical or horizontal, new picture entering at the low
    // (top or left) edge when enterAtLow.
    bool Push(const UUBoxBase<>& box, bool vertical, bool enterAtLow);
    int32_t RemainingTime(const UUBoxBase<>& box) const;

    PG2DDisplayServices* mServices = nullptr; // borrowed for one run
    int32_t mStartTime = 0;
};

// A 64 x 64 permutation of cells, row and column in the high and low six bits (or the
// reverse, as each user says); the coverage of 32 x 32 tiles by 80 pieces.
extern const uint16_t randVal[4096];
extern const unsigned char disolvePosition[80];
extern const unsigned char disolveSize[80];

#define PG2D_TRANSITION(Name)                                                                      \
    class Name : public PG2DTransitionEffect {                                                     \
    public:                                                                                        \
        bool UpdateBox(const UUBoxBase<>& box) override;                                           \
    }

PG2D_TRANSITION(PG2DTransitionCut);
PG2D_TRANSITION(PG2DTransitionBlinds);
PG2D_TRANSITION(PG2DTransitionRandomLines);
PG2D_TRANSITION(PG2DTransitionWipeUp);
PG2D_TRANSITION(PG2DTransitionWipeDown);
PG2D_TRANSITION(PG2DTransitionWipeLeft);
PG2D_TRANSITION(PG2DTransitionWipeRight);
PG2D_TRANSITION(PG2DTransitionPushUp);
PG2D_TRANSITION(PG2DTransitionPushDown);
PG2D_TRANSITION(PG2DTransitionPushLeft);
PG2D_TRANSITION(PG2DTransitionPushRight);
PG2D_TRANSITION(PG2DTransitionFadeToBlack);
PG2D_TRANSITION(PG2DTransitionRandomBoxes);
PG2D_TRANSITION(PG2DTransitionBoxOut);

#undef PG2D_TRANSITION
