// Stands in for the Component Manager's dispatch of a component call made from a parameter
// block: a video digitizer's driver-specific selectors 801 and 802 (a driver parameter's value
// read and set: VDGetVideoParamValue, VDSetVideoParamValue) are carried out, any other
// selector answers badComponentSelector. The block is laid out as the Component Manager's: flags,
// the parameters' byte count (4 a parameter), the selector, then the parameters from the last to
// the first and the instance after them, each in a slot as wide as a pointer here (32 bits
// where the block was first laid out). Tests install their own dispatcher to see the blocks.
#pragma once

#include <cstdint>
#include <functional>

#include "VideoDigitizer.h"

constexpr ComponentResult badComponentInstance = int32_t(0x80008001);
constexpr ComponentResult badComponentSelector = int32_t(0x80008002);

struct UserDataRecord;
using UserData = UserDataRecord*;

struct ComponentParameters {
    static constexpr int cMaxSlots = 8;
    uint8_t flags = 0;
    uint8_t paramSize = 0; // bytes of the parameters: 4 for each
    int16_t what = 0;      // the selector
    // The parameters from the last to the first, then the component instance.
    intptr_t params[cMaxSlots] = {};
};

ComponentResult CallComponentDispatch(ComponentParameters* call);

using ComponentDispatcher = std::function<ComponentResult(ComponentParameters* call)>;

// Installs a dispatcher in place of the layer's own for a scope.
class ScopedComponentDispatcher {
public:
    explicit ScopedComponentDispatcher(ComponentDispatcher dispatcher);
    ~ScopedComponentDispatcher();
    ScopedComponentDispatcher(const ScopedComponentDispatcher&) = delete;
    ScopedComponentDispatcher& operator=(const ScopedComponentDispatcher&) = delete;

private:
    ComponentDispatcher mPrevious;
};
