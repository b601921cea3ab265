// The start-up timing lines.
#include "VLLiveTimingLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ALApplicationClock.h"
#include "PreviewWindow.h"

namespace {

// Prints labelled clock readings when the environment asks for them. The variable is read once, at
// the first call, and the answer is kept, so changing it later in the run has no effect.
bool IsLogging() {
    static const bool logging = [] {
        const char* setting = std::getenv("VISTREL_LOG_TIMES");
        return setting && std::strcmp(setting, "1") == 0;
    }();
    return logging;
}

void LogFirstFrame() {
    VLLiveLogTime("first frame drawn");
}

} // namespace

void VLLiveLogTime(const char* what) {
    if (!IsLogging())
        return;
    std::printf("timing: %s %ld ms\n", what, long(ALGetApplicationTime()));
    std::fflush(stdout);
}

void VLLiveLogIntroEnd() {
    if (!IsLogging())
        return;
    VLLiveLogTime("intro end");
    CallAfterNextPreviewFrame(&LogFirstFrame);
}
