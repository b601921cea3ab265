// Runs shell commands for the desktop tests (xdotool, xprop, ImageMagick): what a command
// writes on standard output, and its exit status.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_support {

// What the command writes on standard output, without the trailing newlines and spaces.
inline std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

inline int RunCommand(const std::string& command) {
    return std::system(command.c_str());
}

} // namespace test_support
