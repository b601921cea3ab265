// The program's act base, its single-scene act and the quitting act factory.
#include "VLAct.h"

#include "ALMemtools.h"
#include "MMMouseContext.h"
#include "MMMouseEvent.h"
#include "MMStage.h"
#include "PGStageServices.h"
#include "VLStage.h"

namespace {

// Connects acts to the program's stage and preferences, passes mouse presses on to registered
// callbacks, owns the parts of a one-scene act, and turns the creation of an act into a request to
// quit. Registrations sit in one list of borrowed pointers, which a press walks by copy and trims
// afterwards.
template <class T, class... A> T* New(A&&... arguments) {
    return new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        T(std::forward<A>(arguments)...);
}

} // namespace

VLAct::VLAct(VLStage* stage) : MM2DAct(stage) {}

VLStage* VLAct::GetStage() const {
    return dynamic_cast<VLStage*>(MM2DAct::GetStage());
}

VLPreferenceManager* VLAct::GetPreferenceManager() const {
    VLStage* stage = GetStage();
    return stage ? stage->GetPreferenceManager() : nullptr;
}

void VLAct::RegisterForMouseClickNotification(UUCallback* callback,
                                              MMMouseInterpreter* interpreter) {
    mRegistrations.Append(NotificationRegistration{callback, interpreter});
}

bool VLAct::IsRegisteredForNotification(const UUCallback* callback) const {
    for (auto i = mRegistrations.Begin(); i != mRegistrations.End(); ++i)
        if (i->callback == callback)
            return true;
    return false;
}

void VLAct::UnregisterFromNotification(UUCallback* callback) {
    for (auto i = mRegistrations.Begin(); i != mRegistrations.End(); ++i)
        if (i->callback == callback) {
            // Returning at once avoids stepping an iterator whose entry is gone, and leaves a
            // second registration of the same callback in place.
            mRegistrations.Erase(i);
            return;
        }
}

// The walk goes over a copy, so that a callback that destroys its widget (which then
// unregisters) changes nothing under it; each copied registration is told only while it
// is still registered.
void VLAct::ProcessMouseEvent(const MMMouseEvent& event) {
    // The base goes first, because the interpreter read below has to be the one that took this
    // press.
    MM2DAct::ProcessMouseEvent(event);
    if (mRegistrations.IsEmpty() || !(event.flags & MMMouseEvent::cButtonPressed))
        return;
    MMMouseInterpreter* taker = GetActiveMouseContext().GetInterpreter();
    UUList<NotificationRegistration> walk = mRegistrations;
    UUList<UUCallback*> told;
    for (auto i = walk.Begin(); i != walk.End(); ++i) {
        // With three widgets registered and the second one the taker, the first is told and the
        // second skipped; if the first callback unregisters the third, the third is skipped as
        // well. An entry without an interpreter is never told and stays registered.
        if (!i->interpreter || i->interpreter == taker || !IsRegisteredForNotification(i->callback))
            continue;
        told.Append(i->callback);
        i->callback->Callback();
    }
    // A told pointer may refer to a destroyed callback by now, so it is only compared, not called.
    // One entry goes per telling, so a callback told twice loses both.
    for (auto i = told.Begin(); i != told.End(); ++i)
        UnregisterFromNotification(*i);
}

VLSingleSceneAct::VLSingleSceneAct(VLStage* stage) : VLAct(stage) {
    // The view is constructed from the enclosure pointer, so the enclosure has to exist first.
    mEnclosure = UUOwned<MM2DPlanarEnclosure>(New<MM2DPlanarEnclosure>(stage));
    mView = UUOwned<MM2DPlanarView>(New<MM2DPlanarView>(GetViewServices(), mEnclosure.Get(),
                                                        stage->GetStageBounds(), cViewLayer));
}

VLSingleSceneAct::~VLSingleSceneAct() {
    // Released in the reverse order of construction, so that the view goes before the enclosure it
    // was given.
    mScene = UUOwned<MMScene>();
    mView = UUOwned<MM2DPlanarView>();
    mEnclosure = UUOwned<MM2DPlanarEnclosure>();
}

UUOwned<MMAct> VLQuitActFactory::CreateAct(MMStage* stage) const {
    // Other kinds of stage services get no quit request; the base factory supplies the result
    // either way.
    if (PGStageServices* services = dynamic_cast<PGStageServices*>(stage->GetStageServices()))
        services->PostQuitApplication();
    return MMNoActFactory::CreateAct(stage);
}
