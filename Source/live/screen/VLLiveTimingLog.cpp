// The start-up timing lines.
#include "VLLiveTimingLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ALApplicationClock.h"

namespace {

bool IsLogging() {
    static const bool logging = [] {
        const char* setting = std::getenv("VISTREL_LOG_TIMES");
        return setting && std::strcmp(setting, "1") == 0;
    }();
    return logging;
}

} // namespace

void VLLiveLogTime(const char* what) {
    if (!IsLogging())
        return;
    std::printf("timing: %s %ld ms\n", what, long(ALGetApplicationTime()));
    std::fflush(stdout);
}
