// The program as `make install` puts it, installed into a temporary DESTDIR: the program, its
// data, its desktop entry, icons, software-centre description and udev rule lie where the
// desktop and udev look for them, they name each other, and nothing else is installed;
// started from there on a virtual X server with the simulated camera and a home of its own,
// the program reads the installed data, not the build's, shows its window and ends with
// Ctrl+Q and exit code 0.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string cPrefix = "/usr";
const char* const cTitle = "Vistrel ZR";
constexpr int cStageWidth = 980;
const std::vector<std::string> cDataFiles = {"MFResources.rsrc",    "MacVistrelZRBasic.rsrc",
                                             "MacPGResources.rsrc", "Sounds.raz",
                                             "Pictures.raz",        "Scripts.raz"};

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

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The value of a "Key=" line of a desktop entry; empty when there is none.
std::string DesktopValue(const std::string& entry, const std::string& key) {
    std::size_t at = entry.find("\n" + key + "=");
    if (at == std::string::npos)
        return {};
    at += key.size() + 2;
    return entry.substr(at, entry.find('\n', at) - at);
}

// The text of the first element whose start tag begins with open ("<id>", "<launchable ").
std::string ElementText(const std::string& xml, const std::string& open) {
    std::size_t at = xml.find(open);
    if (at == std::string::npos || (at = xml.find('>', at)) == std::string::npos)
        return {};
    ++at;
    return xml.substr(at, xml.find('<', at) - at);
}

// The width and height of a PNG file from its header; 0 and 0 when it is no PNG.
std::pair<int, int> PNGSize(const std::string& path) {
    std::string bytes = ReadFile(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&bytes](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// Every file and link under folder, as paths relative to it.
std::set<std::string> FilesUnder(const std::string& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (!it->is_directory() || it->is_symlink())
            files.insert("/" + it->path().lexically_relative(folder).string());
    return files;
}

// The files a running process has open whose paths hold part.
std::set<std::string> OpenFiles(pid_t pid, const std::string& part) {
    std::set<std::string> files;
    std::error_code error;
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (auto it = fs::directory_iterator(fds, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        std::error_code gone;
        std::string target = fs::read_symlink(it->path(), gone).string();
        if (!gone && target.find(part) != std::string::npos)
            files.insert(target);
    }
    return files;
}

// The installed program as a child process with a home, a runtime folder and a simulated
// camera of its own, its standard output and error in a file.
class InstalledProgram {
public:
    InstalledProgram(const std::string& program, const TemporaryFolder& home)
        : mLog(home.PathOf("program.log")) {
        home.MakeFolder("home/Pictures");
        home.MakeFolder("home/Videos");
        home.MakeFolder("runtime");
        fs::permissions(home.PathOf("runtime"), fs::perms::owner_all);
        mPid = fork();
        if (mPid == 0) {
            setenv("HOME", home.PathOf("home").c_str(), 1);
            setenv("XDG_CONFIG_HOME", home.PathOf("home/.config").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", home.PathOf("runtime").c_str(), 1);
            setenv("VISTREL_SIMULATED_CAMERA", "1", 1);
            if (!std::freopen(mLog.c_str(), "w", stdout) || dup2(STDOUT_FILENO, STDERR_FILENO) < 0)
                _exit(126);
            execl(program.c_str(), "vistrel-zr", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~InstalledProgram() {
        if (mPid > 0 && mStatus == cRunning) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    InstalledProgram(const InstalledProgram&) = delete;
    InstalledProgram& operator=(const InstalledProgram&) = delete;

    pid_t Pid() const { return mPid; }
    // The exit code once the program has ended within the time; -1 while it runs.
    int WaitForExit(int milliseconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (mStatus == cRunning) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid)
                mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else if (std::chrono::steady_clock::now() >= end)
                break;
            else
                Sleep(20);
        }
        return mStatus;
    }
    std::string Log() const { return ReadFile(mLog); }

private:
    static constexpr int cRunning = -1;
    std::string mLog;
    pid_t mPid = -1;
    int mStatus = cRunning;
};

// The program's visible window, once it shows within the time; empty if none does.
std::string WaitForWindow(int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 100) {
        std::string ids =
            Output(std::string("xdotool search --onlyvisible --name '^") + cTitle + "$'");
        if (!ids.empty())
            return ids.substr(ids.rfind('\n') + 1);
        Sleep(100);
    }
    return {};
}

// The share of the preview area of a window shot that shows colour (within 10 %): the
// simulated camera's colour bars give each of theirs an eighth of the picture, the intro none
// of green or magenta.
double PreviewShare(const std::string& shot, const std::string& colour) {
    constexpr int cStageHeight = 537;
    int top = PNGSize(shot).second - cStageHeight + 12;
    return std::atof(Output("convert '" + shot + "' -crop 640x480+12+" + std::to_string(top) +
                            " +repage -fuzz 10% -fill black +opaque '" + colour +
                            "' -fill white -opaque '" + colour +
                            "' -colorspace gray -format '%[fx:mean]' info:")
                         .c_str());
}

bool HasSanitizerReport(const std::string& output) {
    return output.find("Sanitizer") != std::string::npos ||
           output.find("runtime error") != std::string::npos;
}

class InstallTest : public ::testing::Test {
protected:
    // One installation for the suite, as `make install DESTDIR=...` makes it.
    static void SetUpTestSuite() {
        sDestination = std::make_unique<TemporaryFolder>();
        sInstallLog = sDestination->Path() + ".log";
        sInstallStatus =
            std::system(("DESTDIR='" + sDestination->Path() +
                         "' '" VISTREL_CMAKE "' --install '" VISTREL_BUILD_DIR "' --prefix " +
                         cPrefix + " >'" + sInstallLog + "' 2>&1")
                            .c_str());
    }
    static void TearDownTestSuite() {
        std::remove(sInstallLog.c_str());
        sDestination.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(sDestination->IsValid());
        ASSERT_EQ(sInstallStatus, 0) << ReadFile(sInstallLog);
    }

    // A path of the installed tree, absolute as the running system would see it.
    static std::string Installed(const std::string& path) { return sDestination->Path() + path; }

    static std::unique_ptr<TemporaryFolder> sDestination;
    static std::string sInstallLog;
    static int sInstallStatus;
};

std::unique_ptr<TemporaryFolder> InstallTest::sDestination;
std::string InstallTest::sInstallLog;
int InstallTest::sInstallStatus = -1;

TEST_F(InstallTest, PutsEveryFileWhereTheDesktopAndUdevLookAndNothingElse) {
    const std::string lib = cPrefix + "/lib/vistrel-zr";
    const std::string share = cPrefix + "/share";
    std::map<std::string, std::string> expected = {
        {cPrefix + "/bin/vistrel-zr", "link"},
        {lib + "/bin/vistrel-zr", "program"},
        {share + "/applications/vistrel-zr.desktop", "file"},
        {share + "/metainfo/org.vistrel.VistrelZR.metainfo.xml", "file"},
        {share + "/icons/hicolor/scalable/apps/vistrel-zr.svg", "file"},
        {share + "/icons/hicolor/256x256/apps/vistrel-zr.png", "file"},
        {std::string(VISTREL_UDEV_RULES_DIR) + "/70-vistrel-zr.rules", "file"}};
    for (const std::string& name : cDataFiles)
        expected[lib + "/Resources/" + name] = "data";

    std::set<std::string> installed = FilesUnder(sDestination->Path());
    for (const auto& [path, kind] : expected) {
        SCOPED_TRACE(path);
        EXPECT_EQ(installed.count(path), 1u);
        fs::file_status status = fs::symlink_status(Installed(path));
        if (kind == "link") {
            ASSERT_TRUE(fs::is_symlink(status));
            EXPECT_EQ(fs::read_symlink(Installed(path)), "../lib/vistrel-zr/bin/vistrel-zr")
                << "a relative link, so that the tree can move";
            continue;
        }
        EXPECT_TRUE(fs::is_regular_file(status)) << "a file of its own, not a link";
        if (kind == "program") {
            EXPECT_EQ(access(Installed(path).c_str(), X_OK), 0);
        } else if (kind == "data") {
            std::string built =
                std::string(VISTREL_BUILD_RESOURCES) + "/" + fs::path(path).filename().string();
            EXPECT_TRUE(ReadFile(Installed(path)) == ReadFile(built)) << "the build's data";
        }
    }
    for (const std::string& path : installed)
        EXPECT_EQ(expected.count(path), 1u) << path << " is installed too";
}

TEST_F(InstallTest, TheDesktopEntryIconsAndDescriptionNameEachOther) {
    std::string entry = ReadFile(Installed(cPrefix + "/share/applications/vistrel-zr.desktop"));
    std::string exec = DesktopValue(entry, "Exec");
    EXPECT_TRUE(fs::exists(Installed(cPrefix + "/bin/" + exec.substr(0, exec.find(' ')))))
        << "Exec=" << exec;
    std::string icon = DesktopValue(entry, "Icon");
    const std::string icons = Installed(cPrefix + "/share/icons/hicolor");
    EXPECT_TRUE(fs::exists(icons + "/scalable/apps/" + icon + ".svg")) << "Icon=" << icon;
    EXPECT_EQ(PNGSize(icons + "/256x256/apps/" + icon + ".png"), std::make_pair(256, 256));
    EXPECT_EQ(DesktopValue(entry, "Categories"), "AudioVideo;Video;Recorder;");

    const std::string metainfo = Installed(cPrefix + "/share/metainfo");
    std::string id =
        ElementText(ReadFile(metainfo + "/org.vistrel.VistrelZR.metainfo.xml"), "<id>");
    EXPECT_EQ(id + ".metainfo.xml", "org.vistrel.VistrelZR.metainfo.xml") << "named after its id";
    std::string description = ReadFile(metainfo + "/" + id + ".metainfo.xml");
    EXPECT_EQ(ElementText(description, "<launchable type=\"desktop-id\""), "vistrel-zr.desktop");
    EXPECT_EQ(ElementText(description, "<binary>"), exec);
}

TEST_F(InstallTest, TheInstalledProgramRunsOnItsOwnDataAndQuitsWithCtrlQ) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display; the test runs under xvfb-run";
    const std::string resources = Installed(cPrefix + "/lib/vistrel-zr/Resources/");
    TemporaryFolder home;
    InstalledProgram program(Installed(cPrefix + "/bin/vistrel-zr"), home);

    std::string window = WaitForWindow(20000);
    ASSERT_FALSE(window.empty()) << program.Log();
    std::set<std::string> open;
    for (int waited = 0; waited < 10000 && open.size() < 3; waited += 100, Sleep(100))
        open = OpenFiles(program.Pid(), "/Resources/");
    for (const char* name : {"Scripts.raz", "Pictures.raz", "Sounds.raz"})
        EXPECT_EQ(open.count(resources + name), 1u) << name << " from the installed data";
    for (const std::string& path : open)
        EXPECT_EQ(path.rfind(resources, 0), 0u) << path << " is not the installed data";

    const char* screens = std::getenv("VISTREL_SCREENSHOTS");
    bool managed =
        Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
    std::string shot = std::string(screens ? screens : home.Path().c_str()) + "/installed-" +
                       (managed ? "openbox" : "bare") + ".png";
    bool live = false;
    for (int shots = 0; shots < 100 && !live; ++shots, Sleep(100)) {
        ASSERT_EQ(std::system(("import -window " + window + " '" + shot + "'").c_str()), 0);
        live = PreviewShare(shot, "#00ff00") > 0.05 && PreviewShare(shot, "#ff00ff") > 0.05;
    }
    EXPECT_TRUE(live) << "the simulated camera's picture in the preview";
    EXPECT_EQ(PNGSize(shot).first, cStageWidth) << "the stage's window";
    EXPECT_EQ(program.WaitForExit(0), -1) << "it runs on" << program.Log();

    ASSERT_EQ(std::system(("xdotool mousemove --window " + window + " 400 300 key ctrl+q").c_str()),
              0);
    EXPECT_EQ(program.WaitForExit(20000), 0) << program.Log();
    EXPECT_FALSE(HasSanitizerReport(program.Log())) << program.Log();
}

} // namespace
