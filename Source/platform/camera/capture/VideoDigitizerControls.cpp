// The QuickTime video digitizer stand-in's image controls (brightness, contrast and the
// others the driver offers), backed by the V4L2 controls of its capture node: their list,
// menus, values and setting them.
#include "VideoDigitizer.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <linux/videodev2.h>

#include "CaptureComponents.h"
#include "VideoDigitizerInternal.h"

using namespace VideoDigitizerInternal;

// Walks the controls by asking for the one after the last ID seen, so gaps between IDs don't
// matter. When the driver fails midway, its error is returned and the list keeps what was gathered
// until then.
ComponentResult VDGetControls(VideoDigitizerComponent digitizer,
                              std::vector<VDControlInfo>* controls) {
    if (!IsDigitizer(digitizer) || controls == nullptr)
        return qtParamErr;
    controls->clear();
    uint32_t id = 0;
    // The bound ends the walk even if a driver never reports the end of its controls.
    for (int guard = 0; guard < 1024; ++guard) {
        v4l2_queryctrl query = {};
        query.id = id | V4L2_CTRL_FLAG_NEXT_CTRL;
        int error = Ioctl(digitizer->state, VIDIOC_QUERYCTRL, &query);
        // With the next-control flag, EINVAL means that no control has a higher ID: the normal end
        // of the list.
        if (error == -EINVAL)
            break;
        if (error != 0)
            return ResultOfErrno(error);
        // Must come before the skip below, or a disabled control or a class heading would be asked
        // for again on each pass.
        id = query.id;
        if ((query.flags & V4L2_CTRL_FLAG_DISABLED) || query.type == V4L2_CTRL_TYPE_CTRL_CLASS)
            continue;
        const char* name = reinterpret_cast<const char*>(query.name);
        // The name is cut at the size of its field in case no terminator is found there. The value
        // starts as the default.
        VDControlInfo info{query.id,           std::string(name, strnlen(name, sizeof(query.name))),
                           query.minimum,      query.maximum,
                           query.step,         query.default_value,
                           query.default_value};
        info.type = query.type;
        // The result is ignored on purpose: VDGetControl writes only on success, so a control that
        // can't be read is still listed, showing its default.
        VDGetControl(digitizer, query.id, &info.value);
        controls->push_back(info);
    }
    return noErr;
}

ComponentResult VDGetControl(VideoDigitizerComponent digitizer, uint32_t id, int32_t* value) {
    if (!IsDigitizer(digitizer) || value == nullptr)
        return qtParamErr;
    v4l2_control control = {id, 0};
    if (int error = Ioctl(digitizer->state, VIDIOC_G_CTRL, &control))
        return ResultOfErrno(error);
    *value = control.value;
    return noErr;
}

ComponentResult VDGetControlMenu(VideoDigitizerComponent digitizer, const VDControlInfo& control,
                                 std::vector<VDMenuItem>* items) {
    // The range check keeps the loop below to at most 256 queries, one for each value from minimum
    // to maximum.
    if (!IsDigitizer(digitizer) || items == nullptr || control.maximum < control.minimum ||
        control.maximum - control.minimum > 255)
        return qtParamErr;
    items->clear();
    for (int32_t value = control.minimum; value <= control.maximum; ++value) {
        v4l2_querymenu item = {};
        item.id = control.id;
        item.index = uint32_t(value);
        // Menus may have holes: an index the driver refuses is left out, so an item's place in the
        // list can differ from its value. Use the item's value when setting the control.
        if (Ioctl(digitizer->state, VIDIOC_QUERYMENU, &item) != 0)
            continue;
        std::string name;
        // An integer menu's items carry a number instead of a name, in the same union, so the
        // control's type decides which member is read.
        if (control.type == V4L2_CTRL_TYPE_INTEGER_MENU)
            name = std::to_string(item.value);
        else
            name.assign(reinterpret_cast<const char*>(item.name),
                        strnlen(reinterpret_cast<const char*>(item.name), sizeof(item.name)));
        items->push_back({value, name});
    }
    return noErr;
}

// The value is not checked against the control's range here; that is left to the driver, which may
// adjust it. Read it back with VDGetControl to learn what was set.
ComponentResult VDSetControl(VideoDigitizerComponent digitizer, uint32_t id, int32_t value) {
    if (!IsDigitizer(digitizer))
        return qtParamErr;
    v4l2_control control = {id, value};
    return ResultOfErrno(Ioctl(digitizer->state, VIDIOC_S_CTRL, &control));
}
