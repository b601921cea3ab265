// Runs shell commands for the desktop tests (xdotool, xprop, ImageMagick): what a command
// writes on standard output, its exit status, and the script that finds a window.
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

// Shell text that sets the variable to the first visible window of the title (a regular
// expression), within the seconds, or leaves it empty and ends the script. A search walks
// every window on the screen and ends with an X error when one of them goes away meanwhile (a
// box closing, a window manager's frame), so the search, not what follows it, is made again.
inline std::string FindWindowScript(const std::string& variable, const std::string& title,
                                    int seconds) {
    return variable + "=; for i in $(seq " + std::to_string(seconds * 10) + "); do " + variable +
           "=$(xdotool search --onlyvisible --name '" + title +
           "' 2>/dev/null | head -n 1); [ -n \"$" + variable + "\" ] && break; sleep 0.1; " +
           "done; [ -n \"$" + variable + "\" ] || exit 0; ";
}

} // namespace test_support
