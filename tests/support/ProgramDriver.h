// Drives the real program on a virtual X server: starts it from the build's stage layout as a
// child process with a home, settings, runtime folder and (optionally) simulated camera of
// its own, sends it real X input through xdotool, takes screenshots with ImageMagick's
// import and compares regions of them. Header only; every desktop suite of the program uses
// it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ShellCommand.h"

namespace program_driver {

using test_support::Output;
using test_support::RunCommand;

// The stage's size: the bottom of the program's window, below its menu bar.
constexpr int cStageWidth = 980;
constexpr int cStageHeight = 537;
inline const char* const cTitle = "Vistrel ZR";

// ---- Commands and files

inline void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

inline bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

inline long FileSize(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? long(info.st_size) : -1;
}

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Polls the condition every 50 ms until it holds or the time is up; says whether it held.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Sleep(50);
    }
}

// A path of the test process's own: suites run under two X servers at once.
inline std::string TempPath(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    std::string base = folder && folder[0] ? folder : "/tmp";
    return base + "/vistrel-e2e-" + std::to_string(getpid()) + "-" + name;
}

// Removes the folder when the test process ends.
inline void RemoveAtExit(const std::string& folder) {
    static struct Folders {
        std::vector<std::string> paths;
        ~Folders() {
            for (const std::string& path : paths)
                RunCommand("rm -rf '" + path + "'");
        }
    } folders;
    folders.paths.push_back(folder);
}

inline bool IsWindowManaged() {
    return Output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
           std::string::npos;
}

// Where a screenshot goes: the folder VISTREL_SCREENSHOTS when set (made if missing), else
// the temporary folder; the name says whether a window manager ran.
inline std::string ShotPath(const std::string& name) {
    std::string file = name + (IsWindowManaged() ? "-openbox" : "-bare") + ".png";
    const char* folder = std::getenv("VISTREL_SCREENSHOTS");
    if (!folder || !folder[0])
        return TempPath(file);
    ::mkdir(folder, 0755);
    return std::string(folder) + "/" + file;
}

inline bool HasSanitizerReport(const std::string& output) {
    return output.find("Sanitizer") != std::string::npos ||
           output.find("runtime error") != std::string::npos;
}

// ---- The program

struct ProgramOptions {
    bool simulatedCamera = true;
    // Written to $XDG_CONFIG_HOME/vistrel-zr/preferences.ini before the start when not empty.
    std::string preferences;
    // More environment, name and value.
    std::vector<std::pair<std::string, std::string>> environment;
    // Set to start the program again in the home of an earlier run (its settings and
    // captures kept); empty for a new home.
    std::string home;
};

// The program as a child process. Its standard output and standard error go to files.
class Program {
public:
    explicit Program(ProgramOptions options = {})
        : mKeepHome(!options.home.empty()),
          mHome(mKeepHome ? options.home : TempPath("home-" + std::to_string(sStarts++))),
          mOutput(mHome + "/program.out"), mErrors(mHome + "/program.err") {
        if (!mKeepHome) {
            RunCommand("rm -rf '" + mHome + "'");
            RemoveAtExit(mHome);
        }
        RunCommand("mkdir -p '" + mHome + "/Pictures' '" + mHome + "/Videos' '" + mHome +
                   "/.config/vistrel-zr' '" + RuntimeFolder() + "'");
        ::chmod(RuntimeFolder().c_str(), 0700);
        if (!options.preferences.empty())
            WriteFile(PreferencesPath(), options.preferences);
        Start(options);
    }
    ~Program() {
        if (mPid > 0 && mStatus == cRunning) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
        if (mControl >= 0)
            ::close(mControl);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& Home() const { return mHome; }
    std::string RuntimeFolder() const { return mHome + "/run"; }
    std::string PreferencesPath() const { return mHome + "/.config/vistrel-zr/preferences.ini"; }
    // The default capture folders: stills, and videos and time lapses.
    std::string StillFolder() const { return mHome + "/Pictures/Vistrel ZR"; }
    std::string VideoFolder() const { return mHome + "/Videos/Vistrel ZR"; }
    pid_t Pid() const { return mPid; }

    // Writes a line ("press", "unplug", "plug") to the simulated camera's control file once
    // the program has made it; says whether it was written.
    bool Camera(const std::string& line) {
        std::string path = RuntimeFolder() + "/vistrel-zr-camera";
        if (mControl < 0 &&
            !WaitUntil(
                [&] { return (mControl = ::open(path.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; },
                10000))
            return false;
        std::string text = line + "\n";
        return ::write(mControl, text.data(), text.size()) == ssize_t(text.size());
    }

    // The exit code once the program has ended within the time; -1 while it runs.
    int WaitForExit(int milliseconds) {
        WaitUntil(
            [&] {
                int status = 0;
                if (mStatus == cRunning && ::waitpid(mPid, &status, WNOHANG) == mPid)
                    mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return mStatus != cRunning;
            },
            milliseconds);
        return mStatus;
    }
    bool IsRunning() { return WaitForExit(0) == cRunning; }

    std::string StandardOutput() const { return ReadFile(mOutput); }
    std::string ErrorOutput() const { return ReadFile(mErrors); }

private:
    static constexpr int cRunning = -1;
    static inline int sStarts = 0;

    void Start(const ProgramOptions& options) {
        mPid = fork();
        if (mPid != 0)
            return;
        setenv("HOME", mHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mHome + "/.config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
        if (options.simulatedCamera)
            setenv("VISTREL_SIMULATED_CAMERA", "1", 1);
        else
            unsetenv("VISTREL_SIMULATED_CAMERA");
        for (const auto& [name, value] : options.environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (!std::freopen(mOutput.c_str(), "w", stdout) ||
            !std::freopen(mErrors.c_str(), "w", stderr))
            _exit(126);
        execl(VISTREL_PROGRAM, "vistrel-zr", static_cast<char*>(nullptr));
        _exit(127);
    }

    bool mKeepHome;
    std::string mHome;
    std::string mOutput;
    std::string mErrors;
    pid_t mPid = -1;
    int mStatus = cRunning;
    int mControl = -1;
};

// ---- Windows and input

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The windows a search finds, none when it ended with an X error: a search walks every
// window on the screen and fails when one of them goes away meanwhile, which is no answer;
// the waits below ask again on their next look.
inline std::vector<std::string> SearchWindows(const std::string& arguments) {
    std::vector<std::string> lines = Lines(Output("xdotool search " + arguments + " 2>&1"));
    bool answered = std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
        return !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]));
    });
    return answered ? lines : std::vector<std::string>();
}

// The visible windows titled as the program's, oldest first.
inline std::vector<std::string> ProgramWindows() {
    return SearchWindows(std::string("--onlyvisible --name '^") + cTitle + "$'");
}

// The visible windows of the program's process, whatever their titles.
inline std::vector<std::string> WindowsOf(pid_t pid) {
    return SearchWindows("--onlyvisible --pid " + std::to_string(pid));
}

inline bool WaitForWindows(std::size_t count, int milliseconds) {
    return WaitUntil([&] { return ProgramWindows().size() == count; }, milliseconds);
}

// The program's main window once it shows; empty when none showed within 20 s.
inline std::string MainWindow() {
    std::vector<std::string> windows;
    WaitUntil(
        [&] {
            windows = ProgramWindows();
            return !windows.empty();
        },
        20000);
    return windows.empty() ? std::string() : windows.front();
}

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline WindowGeometry Geometry(const std::string& window) {
    WindowGeometry geometry;
    std::string text = Output("xdotool getwindowgeometry --shell " + window);
    for (const std::string& line : Lines(text)) {
        std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = line.substr(0, equals);
        int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X")
            geometry.x = value;
        else if (name == "Y")
            geometry.y = value;
        else if (name == "WIDTH")
            geometry.width = value;
        else if (name == "HEIGHT")
            geometry.height = value;
    }
    return geometry;
}

// The window-relative position of a stage point (the stage is the bottom of the window).
inline std::pair<int, int> StagePoint(const std::string& window, int h, int v) {
    WindowGeometry geometry = Geometry(window);
    return {h, geometry.height - cStageHeight + v};
}

// A real click at a stage point of the window.
inline bool ClickStage(const std::string& window, int h, int v) {
    auto [x, y] = StagePoint(window, h, v);
    return RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                      std::to_string(y) + " sleep 0.1 click 1") == 0;
}

// Where the pointer rests while a check looks at the stage: the grey margin above the preview,
// off every button (a hovered button shows another face) and off the library's cells (a
// pointer resting on a cell shows its tooltip).
constexpr int cRestingH = 330;
constexpr int cRestingV = 5;

// Moves the pointer to a stage point of the window without clicking.
inline bool MovePointer(const std::string& window, int h, int v) {
    auto [x, y] = StagePoint(window, h, v);
    return RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                      std::to_string(y)) == 0;
}

inline bool MovePointerAside(const std::string& window) {
    return MovePointer(window, cRestingH, cRestingV);
}

// Real keys (xdotool's names, e.g. "Return", "ctrl+q", "F8") to the focused window, with
// the pointer over the window first so that it has the focus without a window manager.
inline bool Keys(const std::string& window, const std::string& keys) {
    return RunCommand("xdotool mousemove --window " + window + " 400 300 sleep 0.1 key " + keys) ==
           0;
}

// Types text into the focused window.
inline bool Type(const std::string& text) {
    return RunCommand("xdotool type --delay 30 '" + text + "'") == 0;
}

// ---- Screenshots

struct Image {
    int width = 0;
    int height = 0;
    std::string rgb; // 3 bytes a pixel, rows top down
};

struct Rect {
    int h = 0;
    int v = 0;
    int width = 0;
    int height = 0;
};

struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
};

inline Image ReadImage(const std::string& png) {
    Image image;
    std::string size = Output("identify -format '%w %h' '" + png + "' 2>/dev/null");
    if (std::sscanf(size.c_str(), "%d %d", &image.width, &image.height) != 2)
        return image;
    std::string raw = png + ".rgb";
    RunCommand("convert '" + png + "' -depth 8 'rgb:" + raw + "'");
    image.rgb = ReadFile(raw);
    ::unlink(raw.c_str());
    if (image.rgb.size() != std::size_t(image.width) * image.height * 3)
        image = Image();
    return image;
}

// A screenshot of a window ("root" for the whole screen), kept under ShotPath(name).
inline Image Shot(const std::string& window, const std::string& name) {
    std::string png = ShotPath(name);
    if (RunCommand("import -window " + window + " '" + png + "' 2>/dev/null") != 0)
        return Image();
    return ReadImage(png);
}

inline Image Crop(const Image& image, Rect area) {
    Image part;
    if (area.h < 0 || area.v < 0 || area.h + area.width > image.width ||
        area.v + area.height > image.height)
        return part;
    part.width = area.width;
    part.height = area.height;
    for (int v = 0; v < area.height; ++v)
        part.rgb.append(image.rgb, (std::size_t(area.v + v) * image.width + area.h) * 3,
                        std::size_t(area.width) * 3);
    return part;
}

// The stage out of a shot of the program's main window: its bottom cStageWidth x
// cStageHeight.
inline Image StageOf(const Image& window) {
    return Crop(window, {0, window.height - cStageHeight, cStageWidth, cStageHeight});
}

// A screenshot of the stage of the program's main window.
inline Image StageShot(const std::string& window, const std::string& name) {
    return StageOf(Shot(window, name));
}

inline Colour MeanColour(const Image& image, Rect area) {
    Colour mean;
    Image part = Crop(image, area);
    std::size_t pixels = part.rgb.size() / 3;
    if (pixels == 0)
        return mean;
    for (std::size_t at = 0; at < part.rgb.size(); at += 3) {
        mean.red += static_cast<unsigned char>(part.rgb[at]);
        mean.green += static_cast<unsigned char>(part.rgb[at + 1]);
        mean.blue += static_cast<unsigned char>(part.rgb[at + 2]);
    }
    mean.red /= pixels;
    mean.green /= pixels;
    mean.blue /= pixels;
    return mean;
}

// The fraction of the area's pixels that differ by more than the tolerance in a channel
// between two images of one size; 1 when the area does not fit both.
inline double ChangedFraction(const Image& a, const Image& b, Rect area, int tolerance = 8) {
    Image first = Crop(a, area);
    Image second = Crop(b, area);
    if (first.rgb.empty() || first.rgb.size() != second.rgb.size())
        return 1;
    std::size_t changed = 0;
    for (std::size_t at = 0; at < first.rgb.size(); at += 3) {
        for (int channel = 0; channel < 3; ++channel) {
            int difference = int(static_cast<unsigned char>(first.rgb[at + channel])) -
                             int(static_cast<unsigned char>(second.rgb[at + channel]));
            if (difference > tolerance || difference < -tolerance) {
                ++changed;
                break;
            }
        }
    }
    return double(changed) / double(first.rgb.size() / 3);
}

inline Rect Whole(const Image& image) {
    return {0, 0, image.width, image.height};
}

#ifdef VISTREL_DATA_SCREENS
// The data's own drawing of a screen or a dialog by its name ("intro", "live-still", ...):
// the data's screen drawer draws them all into a folder once a process.
inline Image DataScreen(const std::string& name) {
    static const std::string folder = [] {
        std::string drawings = TempPath("screens");
        RemoveAtExit(drawings);
        RunCommand("mkdir -p '" + drawings + "' && '" VISTREL_DATA_SCREENS "' '" + drawings +
                   "' >/dev/null 2>&1");
        return drawings;
    }();
    return ReadImage(folder + "/" + name + ".png");
}
#endif

// The milliseconds of a line "timing: <what> <ms> ms" of the program's output; -1 if absent.
inline long TimingOf(const std::string& output, const std::string& what) {
    std::string key = "timing: " + what + " ";
    std::size_t at = output.find(key);
    return at == std::string::npos ? -1 : std::atol(output.c_str() + at + key.size());
}

} // namespace program_driver
