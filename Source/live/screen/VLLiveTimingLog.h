// Start-up timing lines on standard output, written only when VISTREL_LOG_TIMES is set to 1:
// what happened and the application clock's milliseconds, so that the time from the intro's
// end to the live picture can be read off a run.
#pragma once

// Writes "timing: <what> <milliseconds> ms".
void VLLiveLogTime(const char* what);
// Writes "timing: intro end <ms> ms" now and "timing: first frame drawn <ms> ms" once the
// next camera frame is shown in a window.
void VLLiveLogIntroEnd();
