// The slider: its pictures and value text from the script, the thumb's position for a value
// and the value for a position, and the mouse rule of the thumb and the track.
#include "VLSlider.h"

#include <cstdio>
#include <cstdlib>

#include "ALMemtools.h"
#include "MMEnclosure.h"
#include "MMMouseEvent.h"
#include "MMPicture.h"
#include "MMScene.h"
#include "VLScene.h"
#include "VLScriptValues.h"

namespace {

// Keeps three things in step: the thumb's pixel position, the number in the value text and the
// caller's callback. Mouse events reach one interpreter shared by thumb and track, which moves the
// thumb through MoveThumb; that runs OnThumbLocationChanged, which turns the position into a
// value, shows it and reports it. SetValue goes the other way, from value to position, and places
// the thumb without that callback. The current value is stored only as the text, from which
// GetValue parses it.
template <class T, class... A> T* New(A&&... arguments) {
    return new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        T(std::forward<A>(arguments)...);
}

// Offsets of the picture items and of the value text's item.
constexpr int16_t cPictureOffset = 0;
constexpr int16_t cPictureLocationOffset = 4;
constexpr int16_t cPictureLayerOffset = 8;
constexpr int16_t cTextLocationOffset = 0;
constexpr int16_t cTextAttributesOffset = 4;
constexpr int16_t cTextAlignmentOffset = 8;
constexpr int16_t cTextLayerOffset = 12;

using namespace VLScriptFields;

} // namespace

// The temporary script lives until the constructor it is passed to has finished, so both reads
// there use the same object.
VLSliderThumbVisual::VLSliderThumbVisual(MMScene* scene, VLSoundManager* sounds,
                                         MMScriptedVLStaticPicture picture, int16_t top,
                                         int16_t minimumH, int16_t maximumH)
    : VLSliderThumbVisual(scene, sounds, MMGenericScript(picture), top, minimumH, maximumH) {}

// The picture's record read once: every read runs the pulse tasks.
VLSliderThumbVisual::VLSliderThumbVisual(MMScene*, VLSoundManager*, const MMGenericScript& picture,
                                         int16_t top, int16_t minimumH, int16_t maximumH)
    : MM2DPictureVisual(UUPointBase<>(top, minimumH), EnumAt(picture, 0, cPictureLayerOffset)),
      mMinimumH(minimumH), mMaximumH(maximumH) {
    SetPicture(MMPicture(EnumAt(picture, 0, cPictureOffset)));
}

void VLSliderThumbVisual::StartDrag(UUPointBase<> pointer) {
    UUPointBase<> location = GetLocation();
    // With the thumb's left edge at 120 and the pointer at 127 the offset is -7, so a pointer at
    // 150 later puts the edge at 143 and the thumb does not jump under the pointer.
    mDragOffset = UUDeltaBase<>(int16_t(location.v - pointer.v), int16_t(location.h - pointer.h));
}

void VLSliderThumbVisual::Drag(UUPointBase<> pointer) {
    // Summed in 32 bits so that the limits are applied before the result is narrowed to 16. The
    // right limit comes last and wins if the thumb is wider than the track.
    int32_t h = int32_t(pointer.h) + mDragOffset.h;
    if (h < mMinimumH)
        h = mMinimumH;
    if (h > mMaximumH - GetWidth())
        h = mMaximumH - GetWidth();
    // Only the horizontal part follows the pointer; the row stays as it was.
    MoveThumb(UUPointBase<>(GetLocation().v, int16_t(h)));
}

void VLSliderThumbVisual::MoveThumb(UUPointBase<> location) {
    SetLocation(location);
    if (mThumbMoved)
        mThumbMoved->Callback();
}

VLSliderMouseInterpreter::VLSliderMouseInterpreter(MMAct* act, MM2DPictureVisual* track,
                                                   VLSliderThumbVisual* thumb)
    : MMMouseInterpreter(act, nullptr), mTrack(track), mThumb(thumb) {}

bool VLSliderMouseInterpreter::ProcessEvent(const MMMouseEvent& event) {
    bool pressed = event.flags & MMMouseEvent::cButtonPressed;
    bool held = event.flags & MMMouseEvent::cButtonHeld;
    // A drag goes on while either bit is set, wherever the pointer is, because no hit test is made
    // once it has begun.
    if (!pressed && !(mDragging && held)) {
        mDragging = false;
        return false;
    }
    if (mDragging) {
        // The thumb is tested before the track, since it lies over it and a press there must start
        // a drag instead of centring.
        mThumb->Drag(event.point);
    } else if (mThumb->IsOn(event.point)) {
        mThumb->StartDrag(event.point);
        // Inside the limits this leaves the thumb where it is, but it still reports the value at
        // the moment of the press.
        mThumb->Drag(event.point);
        mDragging = true;
    } else if (mTrack->IsOn(event.point)) {
        // mDragging stays false, so holding the button after a click on the track does not pull
        // the thumb along.
        CentreThumbOn(event.point);
    }
    return mDragging;
}

void VLSliderMouseInterpreter::CentreThumbOn(UUPointBase<> pointer) {
    UUBoxBase<> track = mTrack->GetBounds();
    int16_t width = mThumb->GetWidth();
    int16_t half = int16_t(width / 2);
    int32_t middle = int32_t(mThumb->GetLocation().h) + half;
    int32_t h = int32_t(pointer.h) - half;
    // For a track from 100 to 300 and a thumb 20 wide at 200, a click at 104 gives 94, raised to
    // 100, and a click at 295 gives 285, lowered to 280. A click exactly on the thumb's middle
    // gives its present position and needs no limit.
    if (pointer.h < middle && h < track.left)
        h = track.left;
    else if (pointer.h > middle && h + width >= track.right)
        h = track.right - width;
    mThumb->MoveThumb(UUPointBase<>(mThumb->GetLocation().v, int16_t(h)));
}

VLSlider::VLSlider(MMScene* scene, MMFont* font, VLSoundManager* soundManager,
                   MMScriptedVLSliderID id, long minimum, long maximum,
                   UUOwned<RUOneArgumentCallback<long>> callback)
    : VLUIBaseMolecule(scene), mScript(id), mMinimum(minimum), mMaximum(maximum),
      mCallback(callback) {
    Initialize(font, soundManager);
}

VLSlider::VLSlider(MMScene* scene, MMFont* font, VLSoundManager* soundManager,
                   MMScriptedVLSliderID id, UUOwned<RUOneArgumentCallback<long>> callback)
    : VLUIBaseMolecule(scene), mScript(id), mCallback(callback) {
    Initialize(font, soundManager);
    // The range can be read after Initialize because nothing there uses it or reports a value.
    // Missing fields read as 0 and 0, an empty range in which the thumb cannot move.
    mMinimum = LongAt(mScript, 0, cMinimumOffset);
    mMaximum = LongAt(mScript, 0, cMaximumOffset);
}

VLSlider::~VLSlider() {
    MMEnclosure* enclosure = GetEnclosure();
    // All three visuals leave the enclosure before their owners are emptied, as it was handed
    // plain pointers to them.
    enclosure->RemoveVisual(mThumb.Get());
    enclosure->RemoveVisual(mTrack.Get());
    enclosure->RemoveVisual(mValueText.Get());
    mCallback = UUOwned<RUOneArgumentCallback<long>>();
    mValueText = UUOwned<MM2DPointTextVisual>();
    mTrack = UUOwned<MM2DPictureVisual>();
    mInterpreter = UUOwned<VLSliderMouseInterpreter>();
    mThumb = UUOwned<VLSliderThumbVisual>();
}

void VLSlider::Initialize(MMFont* font, VLSoundManager* soundManager) {
    MMGenericScript track(ScriptIDAt(mScript, 0, cTrackOffset));
    mTrack = UUOwned<MM2DPictureVisual>(New<MM2DPictureVisual>(
        PointAt(track, 0, cPictureLocationOffset), MMPicture(EnumAt(track, 0, cPictureOffset)),
        EnumAt(track, 0, cPictureLayerOffset)));
    GetEnclosure()->AddVisual(mTrack.Get());
    // The track must be built first: its bounds give the thumb its row, its starting position and
    // both limits.
    UUBoxBase<> bounds = mTrack->GetBounds();
    mThumb = UUOwned<VLSliderThumbVisual>(
        New<VLSliderThumbVisual>(GetScene(), soundManager, ScriptIDAt(mScript, 0, cThumbOffset),
                                 bounds.top, bounds.left, bounds.right));
    mThumb->SetThumbMovedCallback(UUOwned<UUCallback>(
        New<UUClassCallback<VLSlider>>(this, &VLSlider::OnThumbLocationChanged)));
    GetEnclosure()->AddVisual(mThumb.Get());
    mInterpreter = UUOwned<VLSliderMouseInterpreter>(
        New<VLSliderMouseInterpreter>(GetAct(), mTrack.Get(), mThumb.Get()));
    // Both pictures share one interpreter, and with it one drag state.
    mThumb->SetMouseInterpreter(mInterpreter.Get());
    mTrack->SetMouseInterpreter(mInterpreter.Get());
    MakeValueText(font);
}

void VLSlider::MakeValueText(MMFont* font) {
    MMGenericScript text(ScriptIDAt(mScript, 0, cValueTextOffset));
    mValueText = UUOwned<MM2DPointTextVisual>(New<MM2DPointTextVisual>(
        PointAt(text, 0, cTextLocationOffset), EnumAt(text, 0, cTextLayerOffset)));
    mValueText->SetAttributes(font, ColourOf(ScriptIDAt(text, 0, cTextAttributesOffset)),
                              MMVerticalTextAlign(EnumAt(text, 0, cTextAlignmentOffset)),
                              cHorizontalAlignLeft);
    GetEnclosure()->AddVisual(mValueText.Get());
}

// Zero or negative when the thumb is as wide as the track or wider; CanMove tests for this before
// the result is used as a divisor.
int32_t VLSlider::GetTravel() const {
    return int32_t(mTrack->GetBounds().GetWidth()) - mThumb->GetWidth();
}

// Rounded up, so that the value reads back from the position when the travel has at least
// as many pixels as the range has steps.
int16_t VLSlider::ThumbLeftFor(long value) const {
    int16_t left = mTrack->GetBounds().left;
    if (!CanMove())
        return left;
    int64_t range = int64_t(mMaximum) - mMinimum;
    // With a travel of 180 and a range from 0 to 7, value 3 gives (540 + 6) / 7 = 78, which reads
    // back as 78 * 7 / 180 = 3. Rounded down to 77 it would read back as 2. The 64-bit product
    // keeps wide ranges from overflowing.
    int64_t offset = (int64_t(GetTravel()) * (int64_t(value) - mMinimum) + range - 1) / range;
    return int16_t(left + offset);
}

void VLSlider::SetValue(long value) {
    // An empty or inverted range turns any value into the minimum.
    if (value < mMinimum || mMaximum <= mMinimum)
        value = mMinimum;
    else if (value > mMaximum)
        value = mMaximum;
    // SetLocation is used instead of MoveThumb, whose callback would report a second value worked
    // out from the pixel. With a range from 0 to 1000 and a travel of 180, 501 lands on pixel 91,
    // which reads back as 505.
    mThumb->SetLocation(UUPointBase<>(mThumb->GetLocation().v, ThumbLeftFor(value)));
    SetNumericTextBoxAndCallCallback(value);
}

long VLSlider::GetValue() const {
    const char* text = mValueText->GetText();
    if (!text || !*text)
        return mMinimum;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Text that does not begin with a number counts as the minimum.
    return end == text ? mMinimum : value;
}

void VLSlider::SetNumericTextBoxAndCallCallback(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    // The text is set before the callback runs, so a callback that calls GetValue gets the new
    // value. The value is not clamped here.
    mValueText->SetText(text, 0);
    if (!mCallback)
        return;
    mCallback->mArgument = value;
    mCallback->Callback();
}

void VLSlider::OnThumbLocationChanged() {
    int16_t left = mTrack->GetBounds().left;
    if (!CanMove()) { // nowhere to go: the thumb stays at the left edge
        // MoveThumb here would call this method again without end. No value is reported on this
        // path.
        mThumb->SetLocation(UUPointBase<>(mThumb->GetLocation().v, left));
        return;
    }
    int64_t moved = int16_t(mThumb->GetLocation().h - left);
    // Rounds down: for a range from 10 to 60 and a travel of 200, a thumb moved 50 pixels gives 10
    // + 2500 / 200 = 22. The maximum is reached only at the full travel.
    long value = long(mMinimum + moved * (int64_t(mMaximum) - mMinimum) / GetTravel());
    SetNumericTextBoxAndCallCallback(value);
}
