// Component calls from parameter blocks, for the video digitizer's driver selectors.
#include "ComponentDispatch.h"

#include <utility>

namespace {

// Passes a component call's parameter block to the installed dispatcher, or, when there is none,
// unpacks it into a typed video digitizer call. Scoped dispatchers nest: each holds the one it
// replaced and puts it back when destroyed, so they must end in the reverse order of their making.
constexpr int16_t cGetVideoParamValue = 801;
constexpr int16_t cSetVideoParamValue = 802;

ComponentDispatcher& InstalledDispatcher() {
    static ComponentDispatcher dispatcher;
    return dispatcher;
}

// The digitizer's own answer: the instance follows the parameters.
ComponentResult DispatchToDigitizer(ComponentParameters* call) {
    // Two parameters make paramSize 8 and count 2: params[0] is the value pointer, params[1] the
    // parameter and params[2] the instance. As the instance needs a slot too, at most 7 parameters
    // fit in the 8.
    int count = call->paramSize / 4;
    if (count >= ComponentParameters::cMaxSlots || call->params[count] == 0)
        return badComponentInstance;
    auto* digitizer = reinterpret_cast<VideoDigitizerComponent>(call->params[count]);
    if (call->what != cGetVideoParamValue && call->what != cSetVideoParamValue)
        return badComponentSelector;
    if (count != 2)
        return qtParamErr;
    auto parameter = OSType(call->params[1]);
    auto* value = reinterpret_cast<uint16_t*>(call->params[0]);
    return call->what == cGetVideoParamValue ? VDGetVideoParamValue(digitizer, parameter, value)
                                             : VDSetVideoParamValue(digitizer, parameter, value);
}

} // namespace

ComponentResult CallComponentDispatch(ComponentParameters* call) {
    if (call == nullptr)
        return qtParamErr;
    if (InstalledDispatcher())
        return InstalledDispatcher()(call);
    return DispatchToDigitizer(call);
}

ScopedComponentDispatcher::ScopedComponentDispatcher(ComponentDispatcher dispatcher)
    : mPrevious(std::move(InstalledDispatcher())) {
    InstalledDispatcher() = std::move(dispatcher);
}

ScopedComponentDispatcher::~ScopedComponentDispatcher() {
    InstalledDispatcher() = std::move(mPrevious);
}
