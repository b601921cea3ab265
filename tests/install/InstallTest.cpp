// The program as `make install` puts it, installed into a DESTDIR of the test's own: the
// program, its data, its desktop entry, icons, software-centre description and udev rule lie
// where the desktop and udev look for them, they name each other, and nothing else is
// installed; started from there on a virtual X server with the simulated camera and a home of
// its own, the program reads the installed data, not the build's, shows the camera's picture
// and ends with Ctrl+Q and exit code 0; the installation's manifest lists every file and link
// it installed, and the uninstall the README gives removes them all.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramDriver.h"

namespace fs = std::filesystem;
using namespace program_driver;

namespace {

const std::string cDestination = VISTREL_DESTDIR;
const std::string cPrefix = VISTREL_INSTALL_PREFIX;
const std::vector<std::string> cDataFiles = {"MFResources.rsrc",    "MacVistrelZRBasic.rsrc",
                                             "MacPGResources.rsrc", "Sounds.raz",
                                             "Pictures.raz",        "Scripts.raz"};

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

// The share of an area's pixels within 26 of a colour in every channel.
double ShareOf(const Image& image, Rect area, int red, int green, int blue) {
    Image part = Crop(image, area);
    std::size_t near = 0;
    for (std::size_t at = 0; at + 2 < part.rgb.size(); at += 3) {
        auto close = [&part, at](std::size_t channel, int value) {
            return std::abs(int(static_cast<unsigned char>(part.rgb[at + channel])) - value) <= 26;
        };
        near += close(0, red) && close(1, green) && close(2, blue);
    }
    return part.rgb.empty() ? 0 : double(near) / double(part.rgb.size() / 3);
}

class InstallTest : public ::testing::Test {
protected:
    // One installation for the suite, as `make install DESTDIR=...` makes it.
    static void SetUpTestSuite() {
        sInstallLog = cDestination + ".log";
        sInstallStatus =
            RunCommand("rm -rf '" + cDestination + "' && DESTDIR='" + cDestination +
                       "' '" VISTREL_CMAKE "' --install '" VISTREL_BUILD_DIR "' --prefix '" +
                       cPrefix + "' >'" + sInstallLog + "' 2>&1");
    }
    static void TearDownTestSuite() {
        RunCommand("rm -rf '" + cDestination + "' '" + sInstallLog + "'");
    }
    void SetUp() override { ASSERT_EQ(sInstallStatus, 0) << ReadFile(sInstallLog); }

    // A path of the installed tree, absolute as the running system would see it.
    static std::string Installed(const std::string& path) { return cDestination + path; }

    static std::string sInstallLog;
    static int sInstallStatus;
};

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

    std::set<std::string> installed = FilesUnder(cDestination);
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
    // AppStream's own check of the installed tree finds the entry the description launches.
    EXPECT_EQ(
        RunCommand("'" VISTREL_APPSTREAMCLI "' validate-tree --no-net '" + cDestination + "' >&2"),
        0);
}

TEST_F(InstallTest, TheInstalledProgramRunsOnItsOwnDataAndQuitsWithCtrlQ) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display; the test runs under xvfb-run";
    const std::string resources = Installed(cPrefix + "/lib/vistrel-zr/Resources/");
    Program program; // VISTREL_PROGRAM is the installed link in <prefix>/bin

    std::string window = MainWindow();
    ASSERT_FALSE(window.empty()) << program.ErrorOutput();
    std::set<std::string> open;
    WaitUntil(
        [&] {
            open = OpenFiles(program.Pid(), "/Resources/");
            return open.size() >= 3;
        },
        10000);
    for (const char* name : {"Scripts.raz", "Pictures.raz", "Sounds.raz"})
        EXPECT_EQ(open.count(resources + name), 1u) << name << " from the installed data";
    for (const std::string& path : open)
        EXPECT_EQ(path.rfind(resources, 0), 0u) << path << " is not the installed data";

    // The simulated camera's colour bars, each an eighth of the picture, in the preview; the
    // intro before it has neither green nor magenta there.
    const Rect preview = {12, 12, 640, 480};
    Image stage;
    EXPECT_TRUE(WaitUntil(
        [&] {
            stage = StageShot(window, "installed");
            return ShareOf(stage, preview, 0, 255, 0) > 0.05 &&
                   ShareOf(stage, preview, 255, 0, 255) > 0.05;
        },
        10000))
        << "the camera's picture in the preview";
    EXPECT_TRUE(program.IsRunning()) << program.ErrorOutput();

    ASSERT_TRUE(Keys(window, "ctrl+q"));
    EXPECT_EQ(program.WaitForExit(20000), 0) << program.ErrorOutput();
    EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
}

// The installation's manifest, the list the README's uninstall removes, names every file and
// link installed, the one in <prefix>/bin too, and nothing else; removing what it lists (each
// path under the DESTDIR, where the manifest names them as the running system sees them)
// leaves none.
TEST_F(InstallTest, TheUninstallOfTheManifestRemovesEveryInstalledFile) {
    const std::string destination = cDestination + "-uninstalled";
    const std::string manifest = std::string(VISTREL_BUILD_DIR) + "/install_manifest.txt";
    ASSERT_EQ(RunCommand("rm -rf '" + destination + "' '" + manifest + "' && DESTDIR='" +
                         destination +
                         "' '" VISTREL_CMAKE "' --install '" VISTREL_BUILD_DIR "' --prefix '" +
                         cPrefix + "' >/dev/null 2>&1"),
              0);
    std::set<std::string> listed;
    for (const std::string& line : Lines(ReadFile(manifest)))
        if (!line.empty())
            listed.insert(line);
    std::set<std::string> installed = FilesUnder(destination);
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(listed, installed);

    for (const std::string& path : listed) {
        std::error_code error;
        EXPECT_TRUE(fs::remove(destination + path, error)) << path;
    }
    std::set<std::string> left = FilesUnder(destination);
    EXPECT_TRUE(left.empty()) << *left.begin() << " is left";
    RunCommand("rm -rf '" + destination + "'");
}

} // namespace
