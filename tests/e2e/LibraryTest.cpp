// The libraries' strips in the running program, with the simulated camera and capture folders
// filled before the start, each file a picture or movie of a colour of its own so that a
// shot of the strip tells which file each cell shows: the scroll buttons scroll one entry a
// click also with a full strip; File > Delete > Yes, Rename and Save as act on the selected
// file of every row, checked on disk by name; names with characters that cannot be typed
// or longer than a typed name may be, opened for editing and left, stay as they are; a
// rename that another file's name has in other letter case is refused.
//
// Every click and key is given once; the test waits, within a bound, for what the program
// shows in answer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LiveScreen.h"
#include "ProgramDriver.h"

namespace {

using namespace program_driver;
using namespace program_driver::live_screen;

// Places on the stage, as the program's data lay it out: nine cells in three rows of
// three, thumbnails 96 by 72, names under them, the scroll buttons below the strip.
constexpr int cCellLeft[] = {664, 768, 872};
constexpr int cCellTop[] = {224, 312, 400};
constexpr int cNameBelow = 74; // the name's top below its thumbnail's
const std::pair<int, int> cScrollLeft{687, 512}, cScrollRight{737, 512};
const std::pair<int, int> cFileButton{918, 512}, cRename{882, 403}, cDelete{877, 437},
    cSaveAs{887, 471};
const std::pair<int, int> cVideoMode{cVideoModeH, cModeV};
constexpr Rect cVideoRadio{772, 16, 88, 24}; // blue while the video mode is chosen
const std::pair<int, int> cAway{30, 515};    // the background below the preview
constexpr Rect cPopup{820, 380, 140, 110};
constexpr Rect cPictureMiddle{300, 230, 40, 40}; // inside any picture centred in the preview

// Colours far apart in every channel pair, one for each file.
const char* const cPalette[] = {"#e6194b", "#3cb44b", "#ffe119", "#4363d8", "#f58231",
                                "#911eb4", "#46f0f0", "#f032e6", "#bcf60c", "#fabebe",
                                "#008080", "#9a6324", "#000080", "#808000"};

Colour ColourOf(const std::string& hex) {
    unsigned value = unsigned(std::strtoul(hex.c_str() + 1, nullptr, 16));
    return Colour{double(value >> 16 & 0xFF), double(value >> 8 & 0xFF), double(value & 0xFF)};
}

double Distance(const Colour& a, const Colour& b) {
    return std::fabs(a.red - b.red) + std::fabs(a.green - b.green) + std::fabs(a.blue - b.blue);
}

Rect ThumbnailOf(int cell) {
    return {cCellLeft[cell % 3] + 8, cCellTop[cell / 3] + 8, 80, 56};
}

std::pair<int, int> ThumbnailPoint(int cell) {
    return {cCellLeft[cell % 3] + 48, cCellTop[cell / 3] + 36};
}

std::pair<int, int> NamePoint(int cell) {
    return {cCellLeft[cell % 3] + 20, cCellTop[cell / 3] + cNameBelow + 5};
}

Rect NameOf(int cell) {
    return {cCellLeft[cell % 3], cCellTop[cell / 3] + cNameBelow, 96, 11};
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        mHome = TempPath("library-home");
        RunCommand("rm -rf '" + mHome + "' && mkdir -p '" + StillFolder() + "' '" + VideoFolder() +
                   "'");
    }
    void TearDown() override {
        if (mProgram && mProgram->IsRunning())
            Quit();
        RunCommand("rm -rf '" + mHome + "'");
    }

    std::string StillFolder() const { return mHome + "/Pictures/Vistrel ZR"; }
    std::string VideoFolder() const { return mHome + "/Videos/Vistrel ZR"; }

    // The files are made in this order, each gets the next colour of the palette. The list
    // puts the newest first and, among files of one second, the last name first: names in
    // ascending order are listed the last first as they are; other names are made a second
    // apart (spaced) for that.
    void MakeStills(const std::vector<std::string>& names, bool spaced = false) {
        for (const std::string& name : names) {
            std::string colour = cPalette[mColours[0].size()];
            ASSERT_EQ(0, RunCommand("convert -size 320x240 'xc:" + colour + "' '" + StillFolder() +
                                    "/" + name + "'"));
            mColours[0].push_back({name, ColourOf(colour)});
            if (spaced)
                Sleep(1050);
        }
    }
    void MakeMovies(int count) {
        for (int i = 1; i <= count; ++i) {
            std::string name = "mov" + std::to_string(1000 + i) + ".mov";
            std::string colour = cPalette[mColours[1].size()];
            ASSERT_EQ(0, RunCommand("ffmpeg -loglevel error -f lavfi -i 'color=c=" +
                                    std::string("0x") + (colour.c_str() + 1) +
                                    ":size=160x120:rate=10:duration=1' -c:v mjpeg '" +
                                    VideoFolder() + "/" + name + "'"));
            mColours[1].push_back({name, ColourOf(colour)});
        }
    }
    static std::vector<std::string> Numbered(const std::string& prefix, int count) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i)
            names.push_back(prefix + std::to_string(1000 + i) + ".jpg");
        return names;
    }

    void Start() {
        ProgramOptions options;
        options.home = mHome;
        mProgram = std::make_unique<Program>(options);
        mWindow = MainWindow();
        ASSERT_FALSE(mWindow.empty()) << mProgram->ErrorOutput();
    }
    void Quit() { ExpectQuitWithCtrlQ(*mProgram, mWindow); }
    bool Click(const std::pair<int, int>& point) {
        return ClickStage(mWindow, point.first, point.second);
    }
    // The pointer rests where no cell's tooltip shows and nothing is highlighted.
    void MoveAway() {
        auto [x, y] = StagePoint(mWindow, cAway.first, cAway.second);
        RunCommand("xdotool mousemove --window " + mWindow + " " + std::to_string(x) + " " +
                   std::to_string(y));
    }
    // Waits until a shot of the stage satisfies the condition; the last shot is kept.
    bool WaitForStage(const std::string& name, const std::function<bool(const Image&)>& condition,
                      int milliseconds = 10000) {
        return WaitForStageShot(
            mWindow, name, mStage,
            [&](const Image& stage) { return !stage.rgb.empty() && condition(stage); },
            milliseconds);
    }

    // The file whose colour the cell shows; empty for none (a background cell).
    std::string FileIn(const Image& stage, int cell) const {
        Colour seen = MeanColour(stage, ThumbnailOf(cell));
        std::string nearest;
        double best = 60;
        for (const auto& [name, colour] : mColours[mLibrary])
            if (Distance(seen, colour) < best) {
                best = Distance(seen, colour);
                nearest = name;
            }
        return nearest;
    }
    // What the nine cells show, in cell order.
    std::vector<std::string> Cells(const Image& stage) const {
        std::vector<std::string> cells;
        for (int k = 0; k < 9; ++k)
            cells.push_back(FileIn(stage, k));
        return cells;
    }
    // The strip's cells once they show the files from list index first on, the list being
    // the files newest first.
    bool WaitForStrip(const std::string& name, const std::vector<std::string>& newestFirst,
                      int first, int milliseconds = 10000) {
        std::vector<std::string> expected(newestFirst.begin() + first,
                                          newestFirst.begin() + first + 9);
        return WaitForStage(
            name, [&](const Image& stage) { return Cells(stage) == expected; }, milliseconds);
    }
    bool ShowsPictureOf(const std::string& file) const {
        for (const auto& [name, colour] : mColours[mLibrary])
            if (name == file)
                return Distance(MeanColour(mStage, cPictureMiddle), colour) < 40;
        return false;
    }

    // Selects the cell's file with a click on its thumbnail: its picture shows. The file.
    std::string Select(int cell) {
        MoveAway();
        EXPECT_TRUE(WaitForStage("strip",
                                 [&](const Image& stage) { return !FileIn(stage, cell).empty(); }));
        std::string file = FileIn(mStage, cell);
        EXPECT_TRUE(Click(ThumbnailPoint(cell)));
        EXPECT_TRUE(WaitForStage("selected", [&](const Image&) { return ShowsPictureOf(file); }))
            << file << " shows";
        return file;
    }
    // Opens the file popup with one click and chooses the item with another.
    void ChooseFromFileMenu(const std::pair<int, int>& item) {
        Image before = StageShot(mWindow, "before-popup");
        ASSERT_TRUE(Click(cFileButton));
        ASSERT_TRUE(WaitForStage("file-popup", [&](const Image& stage) {
            return ChangedFraction(before, stage, cPopup) > 0.2;
        })) << "the popup opens";
        ASSERT_TRUE(Click(item));
    }
    // Clicks a scroll button once and checks that the strip then shows the files from
    // first on, within the suite's usual 10 s (a sanitizer build on a machine whose every
    // core is taken needs more than 5); a click at the end of the list scrolls nothing.
    void ScrollAndCheck(const std::pair<int, int>& button, const std::vector<std::string>& files,
                        int first, bool moves) {
        ASSERT_TRUE(Click(button));
        if (!moves)
            Sleep(600);
        EXPECT_TRUE(WaitForStrip("scrolled", files, first, moves ? 10000 : 0))
            << "first " << first << "; shown: " << ::testing::PrintToString(Cells(mStage));
    }
    void ExpectFiles(const std::string& folder, std::vector<std::string> expected) {
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, FilesIn(folder));
    }

    std::string mHome;
    std::unique_ptr<Program> mProgram;
    std::string mWindow;
    Image mStage;
    // The stills' and the movies' colours, and which library the strip shows.
    std::vector<std::pair<std::string, Colour>> mColours[2];
    int mLibrary = 0;
};

std::vector<std::string> Reversed(std::vector<std::string> names) {
    std::reverse(names.begin(), names.end());
    return names;
}

std::vector<std::string> Without(std::vector<std::string> names, const std::string& name) {
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    return names;
}

// Twelve stills: the scroll buttons scroll one entry a click, up to the list's end and back;
// the popup's Delete, Rename and Save as act on the file selected in each row; then twelve
// movies scroll the same way. The top-right cell's tooltip shows whole.
TEST_F(LibraryTest, FullStripButtonsAndTheFilePopupActOnTheSelectedFile) {
    std::vector<std::string> stills = Numbered("pic", 12);
    MakeStills(stills);
    MakeMovies(12);
    Start();
    std::vector<std::string> files = Reversed(stills); // newest first
    MoveAway();
    ASSERT_TRUE(WaitForStrip("full-strip", files, 0, 40000))
        << "nine cells, newest first: " << ::testing::PrintToString(Cells(mStage));

    // The tooltip of the top-right cell, whole inside the stage.
    RunCommand("xdotool mousemove --window " + mWindow + " " +
               std::to_string(StagePoint(mWindow, 950, 250).first) + " " +
               std::to_string(StagePoint(mWindow, 950, 250).second));
    Sleep(1600);
    StageShot(mWindow, "strip-tooltip");
    MoveAway();

    for (int click = 1; click <= 10; ++click) {
        SCOPED_TRACE("> click " + std::to_string(click));
        ScrollAndCheck(cScrollRight, files, std::min(click, 3), click <= 3);
    }
    for (int click = 1; click <= 10; ++click) {
        SCOPED_TRACE("< click " + std::to_string(click));
        ScrollAndCheck(cScrollLeft, files, std::max(3 - click, 0), click <= 3);
    }
    ExpectFiles(StillFolder(), stills);

    // Delete on a cell of each row, the bottom row's at its left.
    std::vector<std::string> left = stills;
    for (int cell : {1, 5, 6}) {
        SCOPED_TRACE("delete in cell " + std::to_string(cell));
        std::string file = Select(cell);
        ASSERT_FALSE(file.empty());
        ChooseFromFileMenu(cDelete);
        ASSERT_TRUE(WaitForWindows(2, 10000)) << "the confirmation shows";
        Sleep(500);
        ASSERT_TRUE(Keys(mWindow, "Return"));
        ASSERT_TRUE(WaitForWindows(1, 10000));
        left = Without(left, file);
        EXPECT_TRUE(WaitUntil([&] { return !FileExists(StillFolder() + "/" + file); }, 10000))
            << file << " deleted";
        ExpectFiles(StillFolder(), left);
    }

    // Rename from the popup: the selected file's name opens for editing, all selected.
    {
        SCOPED_TRACE("rename");
        std::string file = Select(2);
        ChooseFromFileMenu(cRename);
        Sleep(800);
        ASSERT_TRUE(Type("renamed"));
        ASSERT_TRUE(Keys(mWindow, "Return"));
        EXPECT_TRUE(WaitUntil([&] { return FileExists(StillFolder() + "/renamed.jpg"); }, 10000));
        left = Without(left, file);
        left.push_back("renamed.jpg");
        ExpectFiles(StillFolder(), left);
    }

    // Save as from the popup: the copy holds the selected file's bytes.
    {
        SCOPED_TRACE("save as");
        std::string file = Select(3);
        ChooseFromFileMenu(cSaveAs);
        std::string panel;
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (const std::string& w : WindowsOf(mProgram->Pid()))
                    if (Output("xdotool getwindowname " + w) != cTitle)
                        panel = w;
                return !panel.empty();
            },
            15000))
            << "the save panel opens";
        Sleep(1500);
        RunCommand("xdotool mousemove --window " + panel + " 300 300");
        ASSERT_TRUE(Type("copy"));
        RunCommand("xdotool key Return");
        EXPECT_TRUE(WaitUntil([&] { return FileExists(mHome + "/copy.jpg"); }, 10000));
        EXPECT_TRUE(WaitUntil([&] { return WindowsOf(mProgram->Pid()).size() == 1; }, 10000));
        EXPECT_EQ(ReadFile(StillFolder() + "/" + file), ReadFile(mHome + "/copy.jpg"))
            << "a copy of " << file;
        ExpectFiles(StillFolder(), left);
    }

    // The movie library scrolls the same way.
    {
        SCOPED_TRACE("movies");
        std::vector<std::string> movies;
        for (int i = 12; i >= 1; --i)
            movies.push_back("mov" + std::to_string(1000 + i) + ".mov");
        MoveAway();
        ASSERT_TRUE(Click(cVideoMode));
        mLibrary = 1;
        MoveAway();
        ASSERT_TRUE(WaitForStage(
            "video-mode",
            [](const Image& stage) {
                Colour radio = MeanColour(stage, cVideoRadio);
                return radio.blue > radio.red + 60;
            },
            10000))
            << "the video mode is chosen";
        std::vector<std::string> shown;
        ASSERT_TRUE(WaitForStage(
            "movie-strip",
            [&](const Image& stage) {
                shown = Cells(stage);
                return std::find(shown.begin(), shown.end(), std::string()) == shown.end();
            },
            30000))
            << ::testing::PrintToString(Cells(mStage));
        ASSERT_EQ(std::vector<std::string>(movies.begin(), movies.begin() + 9), shown);
        for (int click = 1; click <= 10; ++click) {
            SCOPED_TRACE("> click " + std::to_string(click));
            ScrollAndCheck(cScrollRight, movies, std::min(click, 3), click <= 3);
        }
        for (int click = 1; click <= 10; ++click) {
            SCOPED_TRACE("< click " + std::to_string(click));
            ScrollAndCheck(cScrollLeft, movies, std::max(3 - click, 0), click <= 3);
        }
    }
    Quit();
}

// Names the rename field does not let the person type (a period, a comma) or longer than a
// typed name may be, opened for editing from their own cell and left by Return, a click on
// another cell and Escape, stay as they are on disk, also beside the names the field would
// have cut them to; a new name that another file has in other letter case is refused with
// a notice.
TEST_F(LibraryTest, NamesOpenedAndLeftUneditedStayAndACaseOnlyClashIsRefused) {
    const std::string longName = "slide-series-" + std::string(27, 'x') + "0001.jpg"; // 48
    ASSERT_EQ(48u, longName.size());
    const std::vector<std::string> names = {"pic001.jpg",
                                            "pic003.jpg",
                                            "v12.jpg",
                                            "slide 3 section 2.jpg",
                                            "v1.2.jpg",
                                            longName,
                                            "slide 3, section 2.jpg"};
    MakeStills(names, true);
    Start();
    std::vector<std::string> shownFirst = Reversed(names);
    MoveAway();
    ASSERT_TRUE(WaitForStage(
        "names-strip",
        [&](const Image& stage) {
            std::vector<std::string> cells = Cells(stage);
            return std::vector<std::string>(cells.begin(), cells.begin() + 7) == shownFirst;
        },
        40000))
        << ::testing::PrintToString(Cells(mStage));

    const char* const endings[] = {"Return", "a click elsewhere", "Escape"};
    for (int cell : {0, 1, 2}) {
        for (const char* ending : endings) {
            SCOPED_TRACE(shownFirst[size_t(cell)] + " left by " + ending);
            MoveAway();
            Image before = StageShot(mWindow, "before-edit");
            ASSERT_TRUE(Click(NamePoint(cell)));
            ASSERT_TRUE(WaitForStage("name-open", [&](const Image& stage) {
                return ChangedFraction(before, stage, NameOf(cell)) > 0.05;
            })) << "the name opens for editing";
            if (std::string(ending) == "Return")
                ASSERT_TRUE(Keys(mWindow, "Return"));
            else if (std::string(ending) == "Escape")
                ASSERT_TRUE(Keys(mWindow, "Escape"));
            else
                ASSERT_TRUE(Click(ThumbnailPoint(6)));
            MoveAway();
            EXPECT_TRUE(WaitForStage("name-closed", [&](const Image& stage) {
                return ChangedFraction(before, stage, NameOf(cell)) < 0.02;
            })) << "the name shows again";
            Sleep(500);
            EXPECT_EQ(1u, ProgramWindows().size()) << "no notice";
            ExpectFiles(StillFolder(), names);
            if (ProgramWindows().size() > 1) {
                Keys(mWindow, "Return");
                WaitForWindows(1, 5000);
            }
        }
    }

    // pic003 renamed PIC001 beside pic001.jpg: refused with a notice.
    MoveAway();
    Image before = StageShot(mWindow, "before-case");
    ASSERT_TRUE(Click(NamePoint(5)));
    ASSERT_TRUE(WaitForStage("case-open", [&](const Image& stage) {
        return ChangedFraction(before, stage, NameOf(5)) > 0.05;
    }));
    ASSERT_TRUE(Type("PIC001"));
    ASSERT_TRUE(Keys(mWindow, "Return"));
    EXPECT_TRUE(WaitForWindows(2, 10000)) << "the existing-name notice shows";
    Sleep(500);
    Shot("root", "case-only-rename-notice");
    ASSERT_TRUE(Keys(mWindow, "Return"));
    EXPECT_TRUE(WaitForWindows(1, 10000));
    ExpectFiles(StillFolder(), names);
    Quit();
}

} // namespace
