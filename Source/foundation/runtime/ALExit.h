// The exit routine: ends the process at once after an optional custom function.
#pragma once

using ALExitFunction = void (*)();

extern ALExitFunction alCustomExitFunction;

[[noreturn]] void ALExit();
// Installs the function that ALExit calls first; returns the previous one.
ALExitFunction ALSetExitFunction(ALExitFunction function);
