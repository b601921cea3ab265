// The time-lapse writer on real files in a temporary folder, read back by ffprobe: length
// and size of the movie, the temporary name beside the target, replacing a target, the
// name search's limits, and what is left when the movie cannot be finished.
#include "TimeLapseMovieWriter.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "MovieProbe.h"
#include "TemporaryFolder.h"
#include "VideoDigitizer.h"

namespace {

// A 32-bit offscreen's pixels and their graphics world.
struct Offscreen {
    std::vector<uint32_t> pixels;
    GWorld world;
    Offscreen(int16_t width, int16_t height)
        : pixels(size_t(width) * height), world{pixels.data(), width * 4, Rect{0, 0, height, width},
                                                k32BGRAPixelFormat} {}
    void Paint(int frame) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint32_t(frame * 20) << 16 | uint32_t(i % 251);
    }
};

class TimeLapseMovieWriterTest : public ::testing::Test {
protected:
    FSSpec SpecOf(const std::string& name) {
        FSVolumeRefNum volume = 0;
        int32_t folder = 0;
        EXPECT_EQ(noErr, FSGetDirectoryOfPOSIXPath(mFolder.Path().c_str(), &volume, &folder));
        FSSpec spec{};
        OSErr made = FSMakeFSSpec(volume, folder, name.c_str(), &spec);
        EXPECT_TRUE(made == noErr || made == fnfErr);
        return spec;
    }
    // Begins a movie of the offscreen into target, ready for frames.
    void Begin(TimeLapseMovieWriter& writer, Offscreen& offscreen, const std::string& target) {
        ASSERT_EQ(noErr, writer.BeginExport(SpecOf(target)));
        ASSERT_EQ(noErr, writer.BeginVideoExport(&offscreen.world, kMotionJPEGACodecType));
    }
    void Frames(TimeLapseMovieWriter& writer, Offscreen& offscreen, int count) {
        for (int i = 0; i < count; ++i) {
            offscreen.Paint(i);
            ASSERT_EQ(noErr, writer.ExportFrame(100));
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder mFolder;
};

TEST_F(TimeLapseMovieWriterTest, MovieLastsItsFramesAtTheOffscreensSize) {
    struct Case {
        const char* name;
        int16_t width, height;
        int frames;
    };
    const Case cases[] = {
        {"one frame", 640, 480, 1},
        {"twelve frames over two fragments", 640, 480, 12},
        {"small", 160, 120, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offscreen offscreen(c.width, c.height);
        TimeLapseMovieWriter writer;
        Begin(writer, offscreen, "lapse.mov");
        Frames(writer, offscreen, c.frames);
        ASSERT_EQ(noErr, writer.EndVideoExport());
        EXPECT_EQ(c.frames * 100, writer.GetDurationReached());
        ASSERT_EQ(noErr, writer.EndExport());
        EXPECT_EQ(std::vector<std::string>{"lapse.mov"}, Names());
        ProbedMovie probed = ProbeMovie(mFolder.PathOf("lapse.mov"));
        EXPECT_EQ(c.frames, probed.frames);
        EXPECT_NEAR(c.frames * 0.1, probed.duration, 0.0001);
        EXPECT_EQ(c.width, probed.width);
        EXPECT_EQ(c.height, probed.height);
        EXPECT_TRUE(GStreamerReadsVideo(mFolder.PathOf("lapse.mov"), c.width, c.height));
    }
}

TEST_F(TimeLapseMovieWriterTest, TemporaryMovieTakesTheFirstFreeStageName) {
    mFolder.MakeFile("stage0", 3);
    mFolder.MakeFile("stage1", 5);
    Offscreen offscreen(64, 48);
    TimeLapseMovieWriter writer;
    Begin(writer, offscreen, "lapse.mov");
    Frames(writer, offscreen, 2);
    EXPECT_TRUE(mFolder.Exists("stage2"));
    EXPECT_FALSE(mFolder.Exists("lapse.mov"));
    ASSERT_EQ(noErr, writer.EndVideoExport());
    ASSERT_EQ(noErr, writer.EndExport());
    EXPECT_EQ((std::vector<std::string>{"lapse.mov", "stage0", "stage1"}), Names());
    EXPECT_EQ(3u, mFolder.SizeOf("stage0"));
    EXPECT_EQ(5u, mFolder.SizeOf("stage1"));
}

TEST_F(TimeLapseMovieWriterTest, ExistingTargetIsReplaced) {
    std::ofstream(mFolder.PathOf("lapse.mov")) << "an older file of the same name";
    Offscreen offscreen(64, 48);
    TimeLapseMovieWriter writer;
    Begin(writer, offscreen, "lapse.mov");
    Frames(writer, offscreen, 3);
    ASSERT_EQ(noErr, writer.EndVideoExport());
    ASSERT_EQ(noErr, writer.EndExport());
    EXPECT_EQ(3, ProbeMovie(mFolder.PathOf("lapse.mov")).frames);
}

TEST_F(TimeLapseMovieWriterTest, NameSearchEndsWhenAllNamesAreTaken) {
    for (int n = 0; n < TimeLapseMovieWriter::cMaxTemporaryNames; ++n)
        mFolder.MakeFile("stage" + std::to_string(n), 1);
    TimeLapseMovieWriter writer;
    EXPECT_EQ(dupFNErr, writer.BeginExport(SpecOf("lapse.mov")));
    EXPECT_NE(noErr, writer.EndExport());
    // The ending removes no stage file that was there before.
    EXPECT_EQ(size_t(TimeLapseMovieWriter::cMaxTemporaryNames), Names().size());
}

TEST_F(TimeLapseMovieWriterTest, NameSearchEndsWhenTheFolderIsGone) {
    mFolder.MakeFolder("gone");
    FSVolumeRefNum volume = 0;
    int32_t folder = 0;
    ASSERT_EQ(noErr, FSGetDirectoryOfPOSIXPath(mFolder.PathOf("gone").c_str(), &volume, &folder));
    FSSpec target{};
    ASSERT_EQ(fnfErr, FSMakeFSSpec(volume, folder, "lapse.mov", &target));
    std::filesystem::remove(mFolder.PathOf("gone"));
    TimeLapseMovieWriter writer;
    EXPECT_EQ(dirNFErr, writer.BeginExport(target));
}

TEST_F(TimeLapseMovieWriterTest, BeginVideoExportRefusesAMissingWorld) {
    TimeLapseMovieWriter writer;
    ASSERT_EQ(noErr, writer.BeginExport(SpecOf("lapse.mov")));
    EXPECT_EQ(1, writer.BeginVideoExport(nullptr, kMotionJPEGACodecType));
    EXPECT_NE(noErr, writer.EndVideoExport());
    EXPECT_NE(noErr, writer.EndExport());
    EXPECT_TRUE(Names().empty());
}

TEST_F(TimeLapseMovieWriterTest, NoTargetUnlessTheVideoEndedWell) {
    // Frames were written but EndVideoExport did not succeed: the movie is not finished, so
    // neither the temporary movie nor a target may remain.
    Offscreen offscreen(64, 48);
    TimeLapseMovieWriter writer;
    Begin(writer, offscreen, "lapse.mov");
    Frames(writer, offscreen, 3);
    EXPECT_EQ(TimeLapseMovieWriter::cVideoNotEnded, writer.EndExport());
    EXPECT_TRUE(Names().empty());
}

// Frame 4 finds the disk full: frames 1 to 3 are the movie, and every one of them decodes.
TEST_F(TimeLapseMovieWriterTest, FrameThatFindsTheDiskFullEndsTheMovieAtTheFrameBefore) {
    Offscreen offscreen(640, 480);
    TimeLapseMovieWriter writer;
    Begin(writer, offscreen, "lapse.mov");
    Frames(writer, offscreen, 3);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(mFolder.SizeOf("stage0") + 1000);
    setrlimit(RLIMIT_FSIZE, &limited);
    offscreen.Paint(3);
    OSErr exported = writer.ExportFrame(100);
    OSErr ended = writer.EndVideoExport();
    OSErr finished = writer.EndExport();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(dskFulErr, exported);
    EXPECT_EQ(noErr, ended);
    EXPECT_EQ(noErr, finished);
    EXPECT_EQ(std::vector<std::string>{"lapse.mov"}, Names());
    ProbedMovie probed = ProbeMovie(mFolder.PathOf("lapse.mov"));
    EXPECT_EQ(3, probed.frames);
    EXPECT_NEAR(0.3, probed.duration, 0.0001);
    EXPECT_EQ("", DecodeErrors(mFolder.PathOf("lapse.mov")));
}

// A crash or a kill cuts the series at any moment: every frame taken is on the disk already.
TEST_F(TimeLapseMovieWriterTest, EachFrameReachesTheDiskWhenItIsTaken) {
    Offscreen offscreen(160, 120);
    TimeLapseMovieWriter writer;
    Begin(writer, offscreen, "lapse.mov");
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        Frames(writer, offscreen, 1);
        std::filesystem::copy_file(mFolder.PathOf("stage0"), mFolder.PathOf("cut.mov"),
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(frame, ProbeMovie(mFolder.PathOf("cut.mov")).frames);
    }
    ASSERT_EQ(noErr, writer.EndVideoExport());
    ASSERT_EQ(noErr, writer.EndExport());
}

// A series cut off by a kill: its writer never ends, its temporary is left with the frames
// taken. The first temporary nobody writes is found; one whose frames play becomes the
// target, one that holds no frame goes, and a file that is no movie of ours is let be.
TEST_F(TimeLapseMovieWriterTest, CutMovieIsFoundAndBecomesTheTarget) {
    FSVolumeRefNum volume = 0;
    int32_t folder = 0;
    ASSERT_EQ(noErr, FSGetDirectoryOfPOSIXPath(mFolder.Path().c_str(), &volume, &folder));
    mFolder.MakeFile("stage0", 100); // someone's file of that name
    Offscreen offscreen(160, 120);
    {
        auto cut = std::make_unique<TimeLapseMovieWriter>();
        Begin(*cut, offscreen, "a.mov");
        Frames(*cut, offscreen, 3);
        EXPECT_TRUE(mFolder.Exists("stage1"));
        FSSpec found{};
        EXPECT_FALSE(TimeLapseMovieWriter::FindCutMovie(volume, folder, &found))
            << "a movie still being written is not cut";
    } // the writer goes as with the program, its temporary stays
    {
        auto empty = std::make_unique<TimeLapseMovieWriter>();
        Begin(*empty, offscreen, "b.mov");
        EXPECT_TRUE(mFolder.Exists("stage2"));
    }
    FSSpec cut{};
    ASSERT_TRUE(TimeLapseMovieWriter::FindCutMovie(volume, folder, &cut));
    EXPECT_STREQ("stage1", cut.name);
    EXPECT_EQ(noErr, TimeLapseMovieWriter::RecoverCutMovie(cut, SpecOf("tlm0001.mov")));
    ASSERT_TRUE(TimeLapseMovieWriter::FindCutMovie(volume, folder, &cut));
    EXPECT_STREQ("stage2", cut.name);
    EXPECT_EQ(noErr, TimeLapseMovieWriter::RecoverCutMovie(cut, SpecOf("tlm0002.mov")));
    EXPECT_FALSE(TimeLapseMovieWriter::FindCutMovie(volume, folder, &cut));
    EXPECT_EQ((std::vector<std::string>{"stage0", "tlm0001.mov"}), Names());
    EXPECT_EQ(100u, mFolder.SizeOf("stage0"));
    ProbedMovie probed = ProbeMovie(mFolder.PathOf("tlm0001.mov"));
    EXPECT_EQ(3, probed.frames);
    EXPECT_EQ("", DecodeErrors(mFolder.PathOf("tlm0001.mov")));
    if (double seconds = GStreamerSeconds(mFolder.PathOf("tlm0001.mov")); seconds >= 0) {
        EXPECT_NEAR(0.3, seconds, 0.0005);
    }
}

} // namespace
