// The video digitizer stand-in's private helpers, shared by its files (VideoDigitizer.cpp:
// opening and closing the node and the digitizer's own calls; VideoDigitizerFormats.cpp: the
// format, the sizes and the rate; VideoDigitizerStream.cpp: buffers and frames;
// VideoDigitizerDecode.cpp: decoding; VideoDigitizerControls.cpp: the V4L2 controls).
#pragma once

#include "CaptureComponents.h"

namespace VideoDigitizerInternal {

// Whether a component is a digitizer with its node open.
bool IsDigitizer(VideoDigitizerComponent digitizer);

// An ioctl on the digitizer's node through the device interface it was opened with: 0, or a
// negative errno.
int Ioctl(DigitizerState& state, unsigned long request, void* argument);

// Chooses the node's format (Motion JPEG, else YUYV, else the first listed), its largest size
// and the fastest rate at it (30 when none is listed). False when none can be had.
bool ChooseFormat(DigitizerState& state);

} // namespace VideoDigitizerInternal
