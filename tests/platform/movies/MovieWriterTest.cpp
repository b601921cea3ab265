// The movie writer and the recording sink, read back by ffprobe and GStreamer: sizes,
// per-sample durations, frames kept as they came, fragments readable while the file grows,
// a full disk, and the JPEG compression behind them.
#include "MovieWriter.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "FileManager.h"
#include "ImageCompression.h"
#include "MovieProbe.h"
#include "MovieRecorder.h"
#include "MovieSource.h"
#include "TemporaryFolder.h"

namespace {

// A frame of 32-bit pixels whose colour depends on its index.
std::vector<unsigned char> PatternPixels(int32_t width, int32_t height, int index) {
    // The width is widened before multiplying, so the byte count is computed in size_t.
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Blue steps by 40 a frame and wraps at 256: index 3 gives 120, index 7 gives 280 - 256 =
        // 24. Green follows the column, wrapping the same way in pictures wider than 256, and the
        // fourth byte stays 0.
        pixels[i] = (unsigned char)(index * 40);
        pixels[i + 1] = (unsigned char)((i / 4) % width);
        pixels[i + 2] = 200;
    }
    return pixels;
}

// Compresses the pattern at quality 85, the quality that
// CompressesWorldsAtTheQualityOfTheCodecQuality compares against. A failure is noted with EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::vector<unsigned char> PatternJpeg(int32_t width, int32_t height, int index) {
    std::vector<unsigned char> jpeg;
    std::vector<unsigned char> pixels = PatternPixels(width, height, index);
    EXPECT_TRUE(CompressBGRXToJpeg(pixels.data(), width, height, size_t(width) * 4, 85, &jpeg));
    return jpeg;
}

// Gives each test a folder of its own; the recorder's tests derive from it for the same folder.
class MovieWriterTest : public ::testing::Test {
protected:
    TemporaryFolder mFolder;
};

// Writes each case sample by sample while adding up the durations, compares the sum with the
// writer's own count before finishing, then has the finished file read by programs that share no
// code with the writer.
TEST_F(MovieWriterTest, FinishedMovieHasEverySampleWithItsDuration) {
    struct Case {
        const char* name;
        int32_t width, height;
        std::vector<int32_t> durations;
        bool flushEach = false; // a fragment a sample, as a time lapse writes them
    };
    // The uneven case adds up to 2541 ms and holds one sample of 1200 ms, longer by itself than
    // the second a fragment may hold. The last case flushes after each sample, so it has twenty
    // fragments of one sample.
    const Case cases[] = {
        {"one sample", 64, 48, {100}},
        {"ten at 100 ms", 160, 120, std::vector<int32_t>(10, 100)},
        {"uneven, over several fragments", 320, 240, {33, 34, 33, 500, 700, 1, 1200, 40}},
        {"twenty, a fragment each", 160, 120, std::vector<int32_t>(20, 100), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = mFolder.PathOf(std::string(c.name) + ".mov");
        // Starts as an error, so that a Create which leaves it untouched does not pass for a
        // success.
        OSErr error = paramErr;
        auto writer = MovieWriter::Create(path.c_str(), c.width, c.height, &error);
        ASSERT_EQ(noErr, error);
        int32_t total = 0;
        for (size_t i = 0; i < c.durations.size(); ++i) {
            // The buffer lives for one pass of the loop, though without a flush its fragment may
            // be written much later: the writer may not depend on the caller's bytes after that.
            std::vector<unsigned char> jpeg = PatternJpeg(c.width, c.height, int(i));
            ASSERT_EQ(noErr, writer->WriteSample(jpeg.data(), jpeg.size(), c.durations[i]));
            if (c.flushEach) {
                ASSERT_EQ(noErr, writer->Flush());
            }
            total += c.durations[i];
        }
        EXPECT_EQ(total, writer->GetDuration());
        ASSERT_EQ(noErr, writer->Finish());
        ProbedMovie probed = ProbeMovie(path);
        EXPECT_EQ("mjpa", probed.codecTag);
        EXPECT_EQ(c.width, probed.width);
        EXPECT_EQ(c.height, probed.height);
        EXPECT_EQ(int(c.durations.size()), probed.frames);
        // The durations are in milliseconds and the probe answers in seconds. A tolerance of a
        // tenth of a millisecond lets rounding through but not a length that is one millisecond
        // off.
        EXPECT_NEAR(total / 1000.0, probed.duration, 0.0001);
        // Stops here when the counts differ, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(c.durations.size(), probed.durations.size());
        for (size_t i = 0; i < c.durations.size(); ++i)
            EXPECT_NEAR(c.durations[i] / 1000.0, probed.durations[i], 0.0001) << "sample " << i;
        EXPECT_TRUE(GStreamerReadsVideo(path, c.width, c.height));
        // The header states the whole length, the last sample's included, for players that
        // take it from there.
        if (double seconds = GStreamerSeconds(path); seconds >= 0) {
            // A negative answer gives no length to compare and skips the check. The tolerance here
            // is half a millisecond.
            EXPECT_NEAR(total / 1000.0, seconds, 0.0005);
        }
    }
}

// Copies the file while the writer is still open and unfinished, then probes the copy: what it
// plays must come from the fragments already on the disk, without anything Finish adds.
TEST_F(MovieWriterTest, FileReadWhileGrowingPlaysUpToItsLastFragment) {
    std::string path = mFolder.PathOf("growing.mov");
    std::string copy = mFolder.PathOf("as-it-was.mov");
    OSErr error = paramErr;
    auto writer = MovieWriter::Create(path.c_str(), 160, 120, &error);
    ASSERT_EQ(noErr, error);
    std::vector<unsigned char> jpeg = PatternJpeg(160, 120, 1);
    for (int i = 0; i < 75; ++i) // 2.5 s at 33 ms
        ASSERT_EQ(noErr, writer->WriteSample(jpeg.data(), jpeg.size(), 33));
    // What a reader finds on the disk at this moment, as if the program died now.
    std::filesystem::copy_file(path, copy);
    // The 75 samples last 2475 ms in all. Up to a second of them may still wait in memory, so the
    // decoded end must fall between 1.5 s and 2.5 s.
    ProbedMovie probed = ProbeMovie(copy);
    EXPECT_EQ(160, probed.width);
    EXPECT_GE(probed.decodedEnd, 1.5);
    EXPECT_LE(probed.decodedEnd, 2.5);
    // As many frames decode as samples are listed: no sample is announced whose bytes are not
    // there.
    EXPECT_EQ(int(probed.sizes.size()), probed.frames);
    // No fragment holds more than a second: every second of samples but the last is there.
    EXPECT_GE(probed.frames, 2 * (1000 / 33));
}

// A limit on the file's size plays the part of the full disk. By default the signal for passing
// that limit ends the process; with the signal ignored the write fails instead, and the writer
// reports it as dskFulErr.
TEST_F(MovieWriterTest, FullDiskIsReportedAndKeepsWhatWasWritten) {
    std::string path = mFolder.PathOf("full.mov");
    OSErr error = paramErr;
    auto writer = MovieWriter::Create(path.c_str(), 320, 240, &error);
    ASSERT_EQ(noErr, error);
    std::vector<unsigned char> jpeg = PatternJpeg(320, 240, 2);
    // The file may grow by about two fragments more: the next write past that fails.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again afterwards.
    rlimit limited = saved;
    // Counted from the size after Create, so what is already in the file does not use up the
    // allowance. 45 samples of 33 ms are about 1.5 s, while the loop below offers up to 200, or
    // 6.6 s, and so must meet the limit.
    limited.rlim_cur = rlim_t(mFolder.SizeOf("full.mov") + jpeg.size() * 45);
    setrlimit(RLIMIT_FSIZE, &limited);
    OSErr written = noErr;
    int samples = 0;
    // The count goes up after the failing write too, so it includes the sample that was refused.
    // It reaches 200 only if no write before the last one failed.
    for (; samples < 200 && written == noErr; ++samples)
        written = writer->WriteSample(jpeg.data(), jpeg.size(), 33);
    // The error sticks: once a write has failed, a further sample and Finish both report the same
    // error.
    OSErr later = writer->WriteSample(jpeg.data(), jpeg.size(), 33);
    OSErr finished = writer->Finish();
    // The limit and the signal's handling belong to the whole process, so both are put back before
    // the checks, and no assertion that could leave the test stands in between.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(dskFulErr, written);
    EXPECT_LT(samples, 200);
    EXPECT_EQ(dskFulErr, later);
    EXPECT_EQ(dskFulErr, finished);
    // The movie ends at its last whole frame: the fragment whose writing failed is cut off,
    // every frame left decodes, and the header states the length of what is left.
    ProbedMovie probed = ProbeMovie(path);
    EXPECT_GE(probed.frames, 30); // the first fragment survived
    // The writer still answers after Finish, and it counts the samples that stayed in the file,
    // not those it was handed.
    EXPECT_EQ(writer->GetWholeSampleCount(), probed.frames);
    EXPECT_EQ(int(probed.sizes.size()), probed.frames);
    EXPECT_EQ("", DecodeErrors(path));
    // Each sample lasts 33 ms, so the stated length must be that of the frames left: 30 frames
    // would be 0.99 s.
    EXPECT_NEAR(probed.frames * 0.033, probed.duration, 0.0005);
    if (double seconds = GStreamerSeconds(path); seconds >= 0) {
        EXPECT_NEAR(probed.frames * 0.033, seconds, 0.0005);
    }
}

TEST_F(MovieWriterTest, CreateRefusesBadSizesAndMissingFolders) {
    struct Case {
        const char* name;
        std::string path;
        int32_t width, height;
        OSErr expected;
    };
    // The first two rows fail on their sizes, the third on its path. /dev/full opens like any file
    // but refuses every write, so Create has to write something itself, and check it, to report
    // dskFulErr.
    const Case cases[] = {
        {"zero width", mFolder.PathOf("a.mov"), 0, 10, paramErr},
        {"too high", mFolder.PathOf("b.mov"), 10, 40000, paramErr},
        {"no such folder", mFolder.PathOf("none/c.mov"), 10, 10, dirNFErr},
        {"full device", "/dev/full", 10, 10, dskFulErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a success here, so that each refusal has to set its own error.
        OSErr error = noErr;
        EXPECT_EQ(nullptr, MovieWriter::Create(c.path.c_str(), c.width, c.height, &error));
        EXPECT_EQ(c.expected, error);
    }
}

// ---- The recording sink.

class MovieRecorderTest : public MovieWriterTest {
protected:
    // Records one JPEG frame for each capture time, finishes and probes the file. The frames sent
    // are left with the caller for comparing. Without a recorder it returns an empty probe, whose
    // lists then fail the caller's size checks.
    ProbedMovie Record(const std::vector<uint64_t>& captureMilliseconds,
                       std::vector<std::vector<unsigned char>>* sent) {
        std::string path = mFolder.PathOf("recorded.mov");
        OSErr error = paramErr;
        auto recorder = MovieRecorder::Create(path.c_str(), 160, 120, &error);
        EXPECT_EQ(noErr, error);
        if (!recorder)
            return {};
        for (size_t i = 0; i < captureMilliseconds.size(); ++i) {
            // The frame below borrows these bytes. When the outer vector grows it moves the inner
            // ones, so the bytes of earlier frames stay where they were.
            sent->push_back(PatternJpeg(160, 120, int(i)));
            // The stamps are microseconds starting at five seconds, not at zero, so the durations
            // have to come from differences: a capture at 40 ms is stamped 5040000.
            RecordedFrame frame{sent->back().data(),
                                sent->back().size(),
                                RecordedFrameFormat::cMotionJPEG,
                                160,
                                120,
                                5000000 + captureMilliseconds[i] * 1000};
            EXPECT_EQ(noErr, recorder->AddFrame(frame));
        }
        // The last frame has no next capture to end it, so its duration can be settled only here.
        EXPECT_EQ(noErr, recorder->Finish());
        return ProbeMovie(path);
    }
};

TEST_F(MovieRecorderTest, FramesLastUntilTheNextCaptureTime) {
    struct Case {
        const char* name;
        std::vector<uint64_t> captures;
        std::vector<int> durations;
    };
    // A frame lasts at least 1 ms, and the next is measured from where it ended. With stamps 0,
    // 50, 40, 100 the second frame takes 1 ms and ends at 51, so the third lasts 100 - 51 = 49,
    // and the last repeats 49. A single frame has none before it to copy and takes the fixed
    // duration.
    const Case cases[] = {
        {"steady", {0, 40, 80, 120}, {40, 40, 40, 40}},
        {"jittered, the last as the one before", {0, 30, 70, 130}, {30, 40, 60, 60}},
        {"same stamp twice", {0, 33, 33, 66}, {33, 1, 32, 32}},
        {"a stamp going back", {0, 50, 40, 100}, {50, 1, 49, 49}},
        {"one frame", {0}, {MovieRecorder::cSingleFrameDuration}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<unsigned char>> sent;
        // Every case records to the same path, so each Create has to replace the movie of the case
        // before.
        ProbedMovie probed = Record(c.captures, &sent);
        ASSERT_EQ(c.durations.size(), probed.durations.size());
        for (size_t i = 0; i < c.durations.size(); ++i)
            EXPECT_NEAR(c.durations[i] / 1000.0, probed.durations[i], 0.0001) << "frame " << i;
    }
}

// Equal sizes show that no frame was padded or compressed again; the search for the bytes shows
// that the contents are the same too.
TEST_F(MovieRecorderTest, MotionJpegFramesAreStoredAsTheyCame) {
    std::vector<std::vector<unsigned char>> sent;
    ProbedMovie probed = Record({0, 33, 66, 100, 133}, &sent);
    ASSERT_EQ(sent.size(), probed.sizes.size());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(int(sent[i].size()), probed.sizes[i]) << "frame " << i;
    // The bytes themselves: the sample data of the file holds each frame whole.
    std::ifstream file(mFolder.PathOf("recorded.mov"), std::ios::binary);
    // The extra brackets around the first iterator keep this from being read as the declaration of
    // a function.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_NE(std::string::npos, bytes.find(std::string(sent[i].begin(), sent[i].end())))
            << "frame " << i;
}

TEST_F(MovieRecorderTest, YuyvFramesAreCompressedWithTheirColours) {
    // Pure red in studio-range YUV: Y 81, U 90, V 240.
    std::vector<unsigned char> yuyv;
    // Four bytes hold two pixels, as Y, U, Y, V: the two share one U and one V. 9600 such groups
    // make the 160 x 120 picture, 38400 bytes.
    for (int i = 0; i < 160 * 120 / 2; ++i)
        yuyv.insert(yuyv.end(), {81, 90, 81, 240});
    std::string path = mFolder.PathOf("yuyv.mov");
    OSErr error = paramErr;
    auto recorder = MovieRecorder::Create(path.c_str(), 160, 120, &error);
    ASSERT_EQ(noErr, error);
    for (uint64_t t : {0, 33333, 66666}) {
        RecordedFrame frame{yuyv.data(), yuyv.size(), RecordedFrameFormat::cYUYV, 160, 120, t};
        ASSERT_EQ(noErr, recorder->AddFrame(frame));
    }
    // The bytes are those of a 160 x 120 frame, but the frame says 80 x 60, which is not the
    // movie's size. Unlike a failed write, this refusal leaves the recording usable: Finish
    // succeeds and the file has the three good frames.
    RecordedFrame wrongSize{yuyv.data(), yuyv.size(), RecordedFrameFormat::cYUYV, 80, 60, 99999};
    EXPECT_EQ(paramErr, recorder->AddFrame(wrongSize));
    ASSERT_EQ(noErr, recorder->Finish());
    EXPECT_EQ(3, ProbeMovie(path).frames);
    std::unique_ptr<MovieSource> source = GetMovieBackend().OpenFile(path.c_str(), &error);
    ASSERT_TRUE(source);
    std::unique_ptr<MovieFrame> first = source->NextFrame();
    ASSERT_TRUE(first);
    std::vector<unsigned char> pixels(160 * 120 * 4);
    ASSERT_TRUE(first->Convert(MoviePixelLayout::cBGRX, 160, 120, pixels.data(), 160 * 4));
    // Row 60, column 80, the middle of the picture. A tolerance of 12 leaves room for the rounding
    // of YUV and for what JPEG loses.
    const unsigned char* middle = &pixels[(60 * 160 + 80) * 4];
    EXPECT_NEAR(0, middle[0], 12);   // blue
    EXPECT_NEAR(0, middle[1], 12);   // green
    EXPECT_NEAR(255, middle[2], 12); // red
}

// ---- Compression of graphics worlds.

TEST(ImageCompressionTest, CompressesWorldsAtTheQualityOfTheCodecQuality) {
    std::vector<unsigned char> pixels = PatternPixels(64, 48, 3);
    // The world points at the vector's pixels and owns none, so the vector has to outlive it.
    GWorld world{pixels.data(), 64 * 4, Rect{0, 0, 48, 64}, k32BGRAPixelFormat};
    int32_t most = 0;
    // Asked first because CompressImage gets a bare pointer with no size: the buffer must hold the
    // largest result possible.
    ASSERT_EQ(noErr, GetMaxCompressionSize(&world, &world.bounds, 0, codecNormalQuality,
                                           kMotionJPEGACodecType, nullptr, &most));
    std::vector<char> data(static_cast<size_t>(most));
    ImageDescription description{};
    // The description is passed by handle, a pointer to a pointer; a local pointer serves as the
    // master pointer.
    ImageDescription* master = &description;
    ASSERT_EQ(noErr, CompressImage(&world, &world.bounds, codecNormalQuality, kMotionJPEGACodecType,
                                   &master, data.data()));
    EXPECT_EQ(kMotionJPEGACodecType, description.cType);
    EXPECT_EQ(64, description.width);
    EXPECT_EQ(48, description.height);
    std::vector<unsigned char> at85;
    ASSERT_TRUE(CompressBGRXToJpeg(pixels.data(), 64, 48, 64 * 4, 85, &at85));
    // Checked before the bytes are compared, so that memcmp reads the same length from both. The
    // data must match the direct compression at quality 85 byte for byte.
    ASSERT_EQ(int32_t(at85.size()), description.dataSize);
    EXPECT_EQ(0, memcmp(at85.data(), data.data(), at85.size()));
}

TEST(ImageCompressionTest, RefusesOtherCodecsAndBoundsOutsideThePixels) {
    std::vector<unsigned char> pixels(64 * 48 * 4);
    GWorld world{pixels.data(), 64 * 4, Rect{0, 0, 48, 64}, k32BGRAPixelFormat};
    GWorld otherFormat = world;
    otherFormat.pixelFormat = 0x20;
    struct Case {
        const char* name;
        GWorld* world;
        Rect bounds;
        CodecType codec;
        OSErr expected;
    };
    // The world is 64 pixels wide, so a right edge of 65 passes it by a single column. The last
    // row has no world at all and must be refused before anything is read from it.
    const Case cases[] = {
        {"raw codec", &world, world.bounds, 0x72617720, noCodecErr},
        {"past the right", &world, Rect{0, 0, 48, 65}, kJPEGCodecType, paramErr},
        {"empty", &world, Rect{0, 0, 0, 0}, kJPEGCodecType, paramErr},
        {"not 32-bit", &otherFormat, world.bounds, kJPEGCodecType, paramErr},
        {"no world", nullptr, world.bounds, kJPEGCodecType, paramErr},
    };
    // The size query and the compression must refuse each row with the same error, so a caller
    // learns of it before making a buffer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t most = 0;
        EXPECT_EQ(c.expected, GetMaxCompressionSize(c.world, &c.bounds, 0, codecNormalQuality,
                                                    c.codec, nullptr, &most));
        std::vector<char> data(1 << 16);
        ImageDescription description{};
        ImageDescription* master = &description;
        EXPECT_EQ(c.expected, CompressImage(c.world, &c.bounds, codecNormalQuality, c.codec,
                                            &master, data.data()));
    }
}

} // namespace
