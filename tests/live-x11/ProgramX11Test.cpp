// The program on a virtual X server, with a window manager or without one, started from the
// build's stage layout as `make run` starts it, with a home of its own and the simulated
// camera: 300 ms after its window shows the window holds the intro exactly as the data draw
// it, and the live screen follows within five seconds; the About box comes
// from the menu with a real click and goes with Return; Ctrl+Q and the window manager's close
// end it with exit code 0 and no sanitizer report.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr int cStageWidth = 980;
constexpr int cStageHeight = 537;
const char* const cTitle = "Vistrel ZR";

std::string Output(const std::string& command) {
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

int RunCommand(const std::string& command) {
    return std::system(command.c_str());
}

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of the test's own: the suite runs under two X servers at once.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

// Where the screenshots go: VISTREL_SCREENSHOTS when set, else the temporary folder.
std::string ShotPath(const std::string& name) {
    const char* folder = std::getenv("VISTREL_SCREENSHOTS");
    bool managed =
        Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
    std::string file = name + (managed ? "-openbox" : "-bare") + ".png";
    return folder ? std::string(folder) + "/" + file : TempPath(file);
}

// The program as a child process with a home, preferences and a simulated camera of its own,
// its standard error in a file.
class Program {
public:
    Program() : mHome(TempPath("home")), mLog(TempPath("program.log")) {
        RunCommand("rm -rf '" + mHome + "' && mkdir -p '" + mHome + "/Pictures' '" + mHome +
                   "/Videos'");
        mPid = fork();
        if (mPid == 0) {
            setenv("HOME", mHome.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (mHome + "/.config").c_str(), 1);
            setenv("XDG_PICTURES_DIR", (mHome + "/Pictures").c_str(), 1);
            setenv("VISTREL_SIMULATED_CAMERA", "1", 1);
            if (!std::freopen(mLog.c_str(), "w", stderr))
                _exit(126);
            execl(VISTREL_PROGRAM, "vistrel-zr", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program() {
        if (mPid > 0 && mStatus == cRunning) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit code once the program has ended within the time; -1 while it runs.
    int WaitForExit(int milliseconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (mStatus == cRunning && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid)
                mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else
                Sleep(20);
        }
        return mStatus;
    }
    std::string ErrorOutput() const { return ReadFile(mLog); }

private:
    static constexpr int cRunning = -1;
    std::string mHome;
    std::string mLog;
    pid_t mPid = -1;
    int mStatus = cRunning;
};

// The visible windows titled as the program's, newest last.
std::vector<std::string> ProgramWindows() {
    std::string list =
        Output(std::string("xdotool search --onlyvisible --name '^") + cTitle + "$'");
    std::vector<std::string> ids;
    std::size_t at = 0;
    while (at < list.size()) {
        std::size_t end = list.find('\n', at);
        ids.push_back(list.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? list.size() : end + 1;
    }
    return ids;
}

// Waits until count windows titled as the program's show.
bool WaitForWindows(std::size_t count, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (ProgramWindows().size() == count)
            return true;
        Sleep(50);
    }
    return false;
}

struct Image {
    int width = 0;
    int height = 0;
    std::string rgb;
};

Image ReadImage(const std::string& png) {
    Image image;
    std::string size = Output("identify -format '%w %h' '" + png + "'");
    if (std::sscanf(size.c_str(), "%d %d", &image.width, &image.height) != 2)
        return image;
    std::string raw = png + ".rgb";
    RunCommand("convert '" + png + "' -depth 8 'rgb:" + raw + "'");
    image.rgb = ReadFile(raw);
    return image;
}

// Pixels of the stage, the bottom cStageWidth x cStageHeight of the window below its menu
// bar, that differ from the expected screen.
int StageMismatches(const Image& window, const Image& expected) {
    int top = window.height - cStageHeight;
    if (top < 0 || window.width < cStageWidth || expected.width != cStageWidth ||
        window.rgb.size() < std::size_t(window.width) * window.height * 3)
        return cStageWidth * cStageHeight;
    int mismatches = 0;
    for (int v = 0; v < cStageHeight; ++v)
        for (int h = 0; h < cStageWidth; ++h)
            mismatches +=
                window.rgb.compare((std::size_t(v + top) * window.width + h) * 3, 3, expected.rgb,
                                   (std::size_t(v) * cStageWidth + h) * 3, 3) != 0;
    return mismatches;
}

bool HasSanitizerReport(const std::string& output) {
    return output.find("Sanitizer") != std::string::npos ||
           output.find("runtime error") != std::string::npos;
}

class ProgramX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string folder = TempPath("screens");
        RunCommand("mkdir -p '" + folder + "' && '" VISTREL_DATA_SCREENS "' '" + folder +
                   "' >/dev/null");
        sIntro = ReadImage(folder + "/intro.png");
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        ASSERT_EQ(sIntro.width, cStageWidth) << "the data's drawing of the intro";
    }

    // Starts the program and waits for its window.
    std::string StartedWindow(Program& program) {
        EXPECT_TRUE(WaitForWindows(1, 20000)) << program.ErrorOutput();
        std::vector<std::string> windows = ProgramWindows();
        return windows.empty() ? std::string() : windows.back();
    }
    Image Shot(const std::string& window, const std::string& name) {
        std::string png = ShotPath(name);
        EXPECT_EQ(0, RunCommand("import -window " + window + " '" + png + "'"));
        return ReadImage(png);
    }

    static Image sIntro;
};

Image ProgramX11Test::sIntro;

TEST_F(ProgramX11Test, ShowsTheIntroOpensAboutFromTheMenuAndQuitsWithCtrlQ) {
    Program program;
    std::string window = StartedWindow(program);
    ASSERT_FALSE(window.empty());
    Sleep(300);
    EXPECT_EQ(StageMismatches(Shot(window, "intro-300ms"), sIntro), 0) << "the intro";
    bool live = false;
    for (int shot = 0; shot < 50 && !live; ++shot) {
        Sleep(100);
        live = StageMismatches(Shot(window, "live-screen"), sIntro) > 0;
    }
    EXPECT_TRUE(live) << "the live screen follows the intro";
    EXPECT_EQ(program.WaitForExit(0), -1) << "it runs on at the live screen";

    // The application menu is the bar's second title, right of "File". A busy program may
    // open the menu after the keys arrived: then the menu is closed and chosen again.
    bool about = false;
    for (int attempt = 0; attempt < 5 && !about; ++attempt) {
        ASSERT_EQ(0, RunCommand("xdotool mousemove --window " + window +
                                " 95 12 click 1 sleep 1.5 key Down Return"));
        about = WaitForWindows(2, 3000);
        if (!about)
            RunCommand("xdotool key Escape");
    }
    ASSERT_TRUE(about) << "the About box";
    Sleep(300);
    RunCommand("import -window root '" + ShotPath("about") + "'");
    ASSERT_EQ(0, RunCommand("xdotool key Return"));
    EXPECT_TRUE(WaitForWindows(1, 5000)) << "Return closes it";

    ASSERT_EQ(0, RunCommand("xdotool mousemove --window " + window + " 400 300 key ctrl+q"));
    EXPECT_EQ(program.WaitForExit(20000), 0) << program.ErrorOutput();
    EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
}

TEST_F(ProgramX11Test, TheWindowManagersCloseEndsTheProgram) {
    Program program;
    std::string window = StartedWindow(program);
    ASSERT_FALSE(window.empty());
    Sleep(500);
    ASSERT_EQ(0, RunCommand(std::string("python3 '") + VISTREL_CLOSE_WINDOW + "' " + window));
    EXPECT_EQ(program.WaitForExit(20000), 0) << program.ErrorOutput();
    EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
}

} // namespace
