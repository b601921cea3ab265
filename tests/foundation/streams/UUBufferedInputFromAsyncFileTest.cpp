// The asynchronous file input: filling its ring from a real file by its pulse task and by
// waiting, the reads it asks for, seeks inside and outside the buffered bytes, and a fake
// file whose reads fail, come back short or never finish.
#include "UUBufferedInputFromAsyncFile.h"

#include <climits>
#include <memory>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ALCriticalSection.h"
#include "ALMemtools.h"
#include "ApplicationTimeDriver.h"
#include "TemporaryVolume.h"
#include "UUFile.h"
#include "UUInputStream.h"
#include "UUMemory.h"
#include "UUPulseTaskManager.h"

namespace {

// Bytes that repeat only every 251, so that a byte put at a wrong ring index shows.
std::vector<unsigned char> Pattern(int32_t size) {
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i)
        bytes[size_t(i)] = (unsigned char)(i % 251);
    return bytes;
}

std::vector<unsigned char> Slice(const std::vector<unsigned char>& bytes, int32_t from,
                                 int32_t to) {
    // The byte at from is included, the one at to is not; both must lie within bytes.
    return std::vector<unsigned char>(bytes.begin() + from, bytes.begin() + to);
}

// One read as the input asked for it, with the offset counted from the start of the file and not
// of the region.
struct Request {
    int32_t offset;
    int32_t count;
    bool operator==(const Request& other) const {
        return offset == other.offset && count == other.count;
    }
};

// What the fake file does with each read it is handed.
struct FakeFileScript {
    // The whole file, not just the region, since reads give their offset from the file's start.
    const std::vector<unsigned char>* contents = nullptr;
    int32_t failures = 0;           // reads that fail with ioErr before any succeeds
    int32_t largestCount = INT_MAX; // reads deliver at most this many bytes
    bool neverComplete = false;     // reads stay in progress
    // With no driver, reads take no time on the clock.
    ApplicationTimeDriver* driver = nullptr;
    int32_t millisecondsPerRead = 0; // time each read takes
    // Holds every read issued, including those that fail or never finish.
    std::vector<Request> log;
};

// Replaces only the step that hands a read to the platform; the ring, the retries and the waits
// under test remain those of the base class. Except with neverComplete, a read is finished by the
// time IssueRead returns.
class FakeFileInput : public UUBufferedInputFromAsyncFile {
public:
    FakeFileInput(UUPulseTaskManager& manager, std::vector<unsigned char>& ring,
                  int32_t largestRead, UUFile& file, int32_t offset, int32_t length,
                  ALCriticalSection& section, bool filled, FakeFileScript* script)
        : UUBufferedInputFromAsyncFile(manager, ring.data(), int32_t(ring.size()), largestRead,
                                       file, offset, length, section, filled),
          mScript(script) {}

protected:
    void IssueRead(ParamBlockRec* block) override {
        // Logged before the outcome is chosen, so retries can be counted.
        mScript->log.push_back({block->ioPosOffset, block->ioReqCount});
        EXPECT_EQ(cReadMode, block->ioPosMode);
        if (mScript->driver)
            mScript->driver->Advance(mScript->millisecondsPerRead);
        // Leaving ioResult untouched keeps the read in progress for the input.
        if (mScript->neverComplete)
            return;
        if (mScript->failures > 0) {
            --mScript->failures;
            block->ioResult = ioErr;
            return;
        }
        // The regions used with this file end within its 20000 bytes, so this is not negative.
        int32_t available = int32_t(mScript->contents->size()) - block->ioPosOffset;
        int32_t count = std::min({block->ioReqCount, mScript->largestCount, available});
        std::copy_n(mScript->contents->begin() + block->ioPosOffset, count,
                    static_cast<unsigned char*>(block->ioBuffer));
        block->ioActCount = count;
        // A short read reports eofErr together with the bytes it did deliver: with largestCount
        // 333, a request for 1024 gives an ioActCount of 333 and eofErr. The input has to keep
        // those bytes and ask again for the rest.
        block->ioResult = count < block->ioReqCount ? eofErr : OSErr(noErr);
    }

private:
    FakeFileScript* mScript;
};

class AsyncFileInputTest : public testing::Test {
protected:
    void SetUp() override { mManager.Start(); }

    // A fake input over mContents, kept as mInput and owned by the returned stream.
    UUInputFromBufferedInput* MakeStream(int32_t ringSize, int32_t largestRead, int32_t offset,
                                         int32_t length, bool filled) {
        // Zeroed, so that bytes the input offers without having read them do not match the
        // pattern.
        mRing.assign(size_t(ringSize), 0);
        // An input told that it starts filled reads none of these bytes itself, so they must be in
        // place before it is built. A region shorter than the ring fills only its beginning.
        if (filled) {
            int32_t first = std::min(ringSize, length);
            std::copy_n(mContents.begin() + offset, first, mRing.begin());
        }
        // The script's other fields are left as they are; a test sets them before or after this
        // call, but before the first read.
        mScript.contents = &mContents;
        // A plain pointer beside the owning stream: it dangles once mStream is reset.
        mInput = ALNewMustSucceed<FakeFileInput>(mManager, mRing, largestRead, mFile, offset,
                                                 length, mSection, filled, &mScript);
        mStream.reset(ALNewMustSucceed<UUInputFromBufferedInput>(UUOwned<UUBufferedInput>(mInput)));
        return mStream.get();
    }

    // Pumps and reads without waiting until the stream is done; each pass takes at most step.
    std::vector<unsigned char> PumpAndRead(UUInputStream& stream, int32_t step) {
        std::vector<unsigned char> got;
        std::vector<unsigned char> chunk(static_cast<size_t>(step));
        // The limit turns an input that never ends into a failed comparison instead of a hang.
        for (int pass = 0; pass < 100000 && !stream.IsDone(); ++pass) {
            mManager.PumpTasks();
            // Without waiting this may give 0 bytes when the ring is empty; the next pass pumps
            // again.
            int32_t count = stream.Read(chunk.data(), step, false);
            got.insert(got.end(), chunk.begin(), chunk.begin() + count);
        }
        return got;
    }

    // Gives the buffered bytes that lie in one piece, with their address. They stay in the ring
    // until EndRead gives their room back.
    int32_t Run(const unsigned char** bytes) { return mInput->BeginRead(bytes); }

    ApplicationTimeDriver mDriver;
    UUPulseTaskManager mManager;
    ALCriticalSection mSection;
    // Never opened, as the fake answers the reads from mContents.
    UUFile mFile;
    std::vector<unsigned char> mContents = Pattern(20000);
    std::vector<unsigned char> mRing;
    FakeFileScript mScript;
    FakeFileInput* mInput = nullptr;
    // Declared last and so destroyed first: the input goes while its manager, ring, section and
    // file still exist.
    std::unique_ptr<UUInputFromBufferedInput> mStream;
};

TEST_F(AsyncFileInputTest, PumpsReadIntoTheRoomTheConsumerFrees) {
    MakeStream(4096, 1024, 0, 10000, true);
    const unsigned char* bytes = nullptr;
    EXPECT_EQ(4096, Run(&bytes));
    mManager.PumpTasks();
    EXPECT_TRUE(mScript.log.empty()) << "the ring is full";
    // Frees 1000 bytes, less than the largest read of 1024, so the next request is cut to the room
    // there is.
    mInput->EndRead(1000);
    mManager.PumpTasks();
    ASSERT_EQ((std::vector<Request>{{4096, 1000}}), mScript.log);
    mInput->EndRead(2000);
    mManager.PumpTasks();
    // This pump took in the first read and issued the second. The ring then held 3000 to 5096,
    // which left 2000 bytes free, more than one read may ask for.
    EXPECT_EQ(5096, mInput->GetFilledEnd());
    ASSERT_EQ(2u, mScript.log.size());
    EXPECT_EQ((Request{5096, 1024}), mScript.log[1]) << "limited by the largest read";
    // Position 3000 lies 1096 bytes before the end of the 4096-byte ring; what was read after that
    // sits at its start.
    EXPECT_EQ(1096, Run(&bytes)) << "the run stops at the ring's end";
    EXPECT_EQ(mRing.data() + 3000, bytes);
    mInput->EndRead(1096);
    EXPECT_EQ(1000, Run(&bytes)) << "and goes on at its start";
    EXPECT_EQ(mRing.data(), bytes);
    EXPECT_EQ(Slice(mContents, 4096, 5096), std::vector<unsigned char>(bytes, bytes + 1000));
}

TEST_F(AsyncFileInputTest, ARegionSmallerThanTheRingIsOfferedWholeWithoutARead) {
    // All 300 bytes are in the ring from the beginning, so nothing is left to read, and taking
    // them ends the input.
    MakeStream(4096, 1024, 100, 300, true);
    const unsigned char* bytes = nullptr;
    EXPECT_EQ(300, Run(&bytes));
    mManager.PumpTasks();
    mInput->EndRead(300);
    mManager.PumpTasks();
    EXPECT_TRUE(mInput->IsDone());
    EXPECT_TRUE(mScript.log.empty());
}

TEST_F(AsyncFileInputTest, SeeksKeepTheBufferedBytesOnlyWhenTheyHoldTheTarget) {
    struct Case {
        const char* name;
        int32_t target;
        // The position after the seek; a target past the end stops at the region's length of
        // 10000.
        int32_t taken;
        // Equal to the new position when the buffered bytes were dropped, or when none are left
        // ahead of it.
        int32_t filledEnd;
    } cases[] = {
        {"at the position", 1000, 1000, 4096},   {"inside", 3000, 3000, 4096},
        {"at the filled end", 4096, 4096, 4096}, {"before the position", 500, 500, 500},
        {"far ahead", 9000, 9000, 9000},         {"past the end", 12000, 10000, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mScript.log.clear();
        MakeStream(4096, 1024, 0, 10000, true);
        // Puts the position at 1000 with 1000 to 4096 still buffered, so 500 lies behind it and is
        // read from the file again.
        mInput->EndRead(1000);
        EXPECT_EQ(c.taken, mInput->Seek(c.target));
        EXPECT_EQ(c.taken, mInput->GetPosition());
        EXPECT_EQ(c.filledEnd, mInput->GetFilledEnd());
        std::vector<unsigned char> rest = PumpAndRead(*mStream, 700);
        EXPECT_EQ(Slice(mContents, c.taken, 10000), rest);
        // Nothing is buffered ahead, so the first read has to start at the target. At the region's
        // end there is nothing to read and no request to look at.
        if (c.filledEnd == c.taken && c.taken < 10000) {
            ASSERT_FALSE(mScript.log.empty());
            EXPECT_EQ(c.taken, mScript.log.front().offset) << "reads from the new position";
        }
    }
}

struct StreamCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    const char* name;
    int32_t ringSize;
    int32_t largestRead;
    int32_t offset;
    int32_t length;
    bool filled;
    int32_t step;
    int32_t largestCount; // of the fake file's reads
};

class AsyncFileStreamTest : public AsyncFileInputTest,
                            public testing::WithParamInterface<StreamCase> {};

TEST_P(AsyncFileStreamTest, DeliversTheRegionAcrossRingWraps) {
    const StreamCase& c = GetParam();
    // Set before the stream exists, so that it holds from the first read on.
    mScript.largestCount = c.largestCount;
    UUInputStream* stream = MakeStream(c.ringSize, c.largestRead, c.offset, c.length, c.filled);
    EXPECT_EQ(Slice(mContents, c.offset, c.offset + c.length), PumpAndRead(*stream, c.step));
    EXPECT_EQ(0, stream->GetError());
    // The region is complete here, so pumping on must not add a request.
    size_t reads = mScript.log.size();
    mManager.PumpTasks();
    mManager.PumpTasks();
    EXPECT_EQ(reads, mScript.log.size()) << "a finished input sleeps";
}

TEST_P(AsyncFileStreamTest, WaitingReadsDeliverTheRegionWithoutPumps) {
    const StreamCase& c = GetParam();
    mScript.largestCount = c.largestCount;
    UUInputStream* stream = MakeStream(c.ringSize, c.largestRead, c.offset, c.length, c.filled);
    // Ten bytes more than the region holds: the waiting read has to stop at the region's end and
    // return its length, not wait for bytes that cannot come.
    std::vector<unsigned char> got(size_t(c.length) + 10);
    EXPECT_EQ(c.length, stream->Read(got.data(), c.length + 10, true));
    got.resize(size_t(c.length));
    EXPECT_EQ(Slice(mContents, c.offset, c.offset + c.length), got);
    EXPECT_TRUE(stream->IsDone());
}

// The rows differ in how reads meet the ring's end. Four reads of 250 leave one byte of a ring of
// 1001, so later reads start at shifting indices; the short and one-byte reads make the input go
// on from wherever the last answer stopped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AsyncFileStreamTest,
    testing::Values(StreamCase{"QuarterRingReads", 4096, 1024, 0, 10000, true, 1000, INT_MAX},
                    StreamCase{"NotFilledAtStart", 4096, 1024, 333, 10000, false, 777, INT_MAX},
                    StreamCase{"OddRingAndSteps", 1001, 250, 17, 7003, false, 313, INT_MAX},
                    StreamCase{"ShortReads", 4096, 1024, 5, 9000, true, 900, 333},
                    StreamCase{"OneByteReads", 64, 16, 3, 500, false, 50, 1}),
    [](const testing::TestParamInfo<StreamCase>& row) { return std::string(row.param.name); });

TEST_F(AsyncFileInputTest, FailedReadsAreIssuedAgain) {
    mScript.failures = 3;
    UUInputStream* stream = MakeStream(1024, 256, 0, 3000, false);
    EXPECT_EQ(Slice(mContents, 0, 3000), PumpAndRead(*stream, 500));
    EXPECT_EQ(0, stream->GetError());
    // The 3 failures are each asked again, then come 11 reads of 256 bytes, 2816 in all, and one
    // for the last 184.
    EXPECT_EQ(3 + 3000 / 256 + 1, int32_t(mScript.log.size()));
}

TEST_F(AsyncFileInputTest, ARegionThatCannotBeReadEndsTheInputAfterTheWait) {
    mScript.failures = INT_MAX;
    // Filled at the start, so the stream has 1024 good bytes although every read fails.
    UUInputStream* stream = MakeStream(1024, 256, 0, 3000, true);
    unsigned char chunk[600];
    EXPECT_EQ(600, stream->Read(chunk, 600, false));
    for (int pump = 0; pump < 10; ++pump) {
        if (pump == 5) {
            EXPECT_EQ(0, stream->GetError()) << "still retrying after 3000 ms";
        }
        // Each pass pumps once and moves the clock by 1000 ms. The retries outlast the first five
        // passes and have ended after ten.
        mManager.PumpTasks();
        mDriver.Advance(1000);
    }
    EXPECT_FALSE(stream->IsDone()) << "the bytes already buffered are still to come";
    // 1024 less the 600 taken before; the error does not cost the reader bytes that had already
    // arrived.
    EXPECT_EQ(424, stream->Read(chunk, 600, false));
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(ioErr, stream->GetError());
    size_t reads = mScript.log.size();
    mManager.PumpTasks();
    EXPECT_EQ(reads, mScript.log.size()) << "no further reads";
}

TEST_F(AsyncFileInputTest, AWaitingReadOfAFailingRegionEndsAfterTheWait) {
    mScript.failures = INT_MAX;
    // Lets every failing read take 100 ms on the driven clock, so time passes while the stream
    // waits.
    mScript.driver = &mDriver;
    mScript.millisecondsPerRead = 100;
    UUInputStream* stream = MakeStream(1024, 256, 0, 3000, false);
    unsigned char chunk[100];
    EXPECT_EQ(0, stream->Read(chunk, 100, true));
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(ioErr, stream->GetError());
    // At 100 ms each, 50 reads mean that the input keeps trying for about 5000 ms before it gives
    // up.
    EXPECT_LE(50u, mScript.log.size());
    UUMemory sink(chunk, 100);
    // Copying from an input that ended in an error reports failure.
    EXPECT_FALSE(stream->Copy(sink));
}

// A clock that moves by step at every reading, for waits that poll it, and by the time
// asked for at every sleep.
class TickingClock : public ClockBackend {
public:
    // Starts from the time of the clock in use, so the application time does not jump when this
    // one is installed; it must therefore be built before its scope. The default step is 1 ms.
    explicit TickingClock(uint64_t step = 1000) : mMicroseconds(MicrosecondsValue()), mStep(step) {}
    // Moves first and then answers, so a loop that only polls the time still reaches its limit.
    uint64_t MonotonicMicroseconds() override { return mMicroseconds += mStep; }
    double AbsoluteTimeSeconds() override { return 0; }
    void Sleep(uint64_t microseconds) override { mMicroseconds += microseconds; }

private:
    uint64_t mMicroseconds;
    uint64_t mStep;
};

// Reads that keep answering no bytes are issued again at most once a millisecond, and the
// wait still ends after the limit.
TEST_F(AsyncFileInputTest, AWaitingReadOfARegionAnsweringNoBytesRetriesOnceAMillisecond) {
    // Each read then finishes at once with 0 bytes and eofErr, which is no progress, though no
    // read is left pending either.
    mScript.largestCount = 0;
    UUInputStream* stream = MakeStream(1024, 256, 0, 3000, false);
    TickingClock ticking(100); // a tight loop would read the clock thousands of times a ms
    ScopedClockBackend scope(&ticking);
    int32_t start = ALGetApplicationTime();
    unsigned char chunk[100];
    EXPECT_EQ(0, stream->Read(chunk, 100, true));
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(eofErr, stream->GetError());
    int32_t waited = ALGetApplicationTime() - start;
    EXPECT_GT(waited, UUBufferedInputFromAsyncFile::cWaitLimit);
    // The 50 ms of slack cover the readings and sleeps around the limit.
    EXPECT_LT(waited, UUBufferedInputFromAsyncFile::cWaitLimit + 50);
    // One read for each millisecond waited, and two more for the partial ones at both ends.
    EXPECT_LE(mScript.log.size(), size_t(waited) + 2);
}

TEST_F(AsyncFileInputTest, AReadThatNeverFinishesIsAbandonedAfterTheWait) {
    mScript.neverComplete = true;
    MakeStream(1024, 256, 0, 3000, false);
    // Issues the read that stays in progress for the rest of the test.
    mManager.PumpTasks();
    ASSERT_TRUE(mInput->IsReadPending());
    TickingClock ticking;
    ScopedClockBackend scope(&ticking);
    int32_t start = ALGetApplicationTime();
    // A seek cannot reuse the ring while a read may still write to it, so it waits for the read
    // first, even though the target is the present position. When the limit passes, the input
    // gives the read up and ends with ioErr.
    EXPECT_EQ(0, mInput->Seek(0));
    EXPECT_GT(ALGetApplicationTime() - start, UUBufferedInputFromAsyncFile::cWaitLimit);
    EXPECT_FALSE(mInput->IsReadPending());
    EXPECT_EQ(ioErr, mInput->GetError());
    EXPECT_TRUE(mInput->IsDone());
    mStream.reset();
    mManager.PumpTasks();
    // Neither the seek, the destruction nor the last pump issued another read.
    EXPECT_EQ(1u, mScript.log.size());
}

TEST_F(AsyncFileInputTest, DestroyingTheStreamLeavesTheManager) {
    MakeStream(1024, 256, 0, 3000, false);
    mManager.PumpTasks();
    mStream.reset();
    // If the input were still registered, this pump would run a destroyed task.
    mManager.PumpTasks();
    EXPECT_EQ(1u, mScript.log.size());
}

// The real platform read over a file of a temporary volume.
class AsyncFileOnDiskTest : public TemporaryVolumeTest {
protected:
    void WriteFile(const std::vector<unsigned char>& bytes) {
        // Binary, so that no byte is translated; the file is closed on return, before a test opens
        // it for reading.
        std::ofstream file(mFolder.PathOf("sound"), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    ApplicationTimeDriver mDriver;
    UUPulseTaskManager mManager;
    ALCriticalSection mSection;
};

TEST_F(AsyncFileOnDiskTest, PumpsBringARegionOfTheFileThroughTheRing) {
    std::vector<unsigned char> contents = Pattern(30000);
    WriteFile(contents);
    UUFile file(mRoot, "sound");
    ASSERT_TRUE(file.IsOpen());
    // The other tests of this fixture leave the manager stopped, as their waiting reads need no
    // pumps.
    mManager.Start();
    // Declared before the stream, like the file, so that both outlive the input that uses them.
    std::vector<unsigned char> ring(4096);
    UUInputFromBufferedInput stream(
        UUOwned<UUBufferedInput>(ALNewMustSucceed<UUBufferedInputFromAsyncFile>(
            mManager, ring.data(), 4096, 1024, file, 1234, 25000, mSection, false)));
    std::vector<unsigned char> got;
    unsigned char chunk[1500];
    // The region takes about 25 reads of 1024 bytes, so the limit is met only if the input stalls.
    for (int pass = 0; pass < 1000 && !stream.IsDone(); ++pass) {
        mManager.PumpTasks();
        int32_t count = stream.Read(chunk, 1500, false);
        got.insert(got.end(), chunk, chunk + count);
    }
    // The region ends at 26234, short of the file's 30000 bytes, so the input has to stop by its
    // own length and not at the end of the file.
    EXPECT_EQ(Slice(contents, 1234, 1234 + 25000), got);
    EXPECT_EQ(0, stream.GetError());
    EXPECT_FALSE(stream.IsSwapped());
}

TEST_F(AsyncFileOnDiskTest, SeeksInsideAndOutsideTheRingReadTheRightBytes) {
    std::vector<unsigned char> contents = Pattern(20000);
    WriteFile(contents);
    UUFile file(mRoot, "sound");
    ASSERT_TRUE(file.IsOpen());
    std::vector<unsigned char> ring(2048);
    UUInputFromBufferedInput stream(
        UUOwned<UUBufferedInput>(ALNewMustSucceed<UUBufferedInputFromAsyncFile>(
            mManager, ring.data(), 2048, 512, file, 100, 15000, mSection, false)));
    unsigned char chunk[700];
    // Each read moves the position on by 700, so 1200 and 9100 are steps back, from 2200 and 9700,
    // and 9000 lies far beyond the ring.
    for (int32_t target : {0, 1500, 1200, 9000, 9100, 14900}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(target, stream.Seek(target));
        // At 14900 only 100 bytes are left, which also brings the stream to its end.
        int32_t wanted = std::min(700, 15000 - target);
        ASSERT_EQ(wanted, stream.Read(chunk, 700, true));
        // Positions count from the region's start, which is byte 100 of the file.
        EXPECT_EQ(Slice(contents, 100 + target, 100 + target + wanted),
                  std::vector<unsigned char>(chunk, chunk + wanted));
    }
    EXPECT_TRUE(stream.IsDone());
}

TEST_F(AsyncFileOnDiskTest, ARegionPastTheFilesEndEndsWithEndOfFile) {
    WriteFile(Pattern(1000));
    UUFile file(mRoot, "sound");
    ASSERT_TRUE(file.IsOpen());
    std::vector<unsigned char> ring(512);
    // The region asks for bytes 900 to 1300 of a file that ends at 1000, so only 100 of its 400
    // bytes exist.
    UUBufferedInputFromAsyncFile* input = ALNewMustSucceed<UUBufferedInputFromAsyncFile>(
        mManager, ring.data(), 512, 128, file, 900, 400, mSection, false);
    // With parentheses in place of the braces this line would declare a function.
    UUInputFromBufferedInput stream{UUOwned<UUBufferedInput>(input)};
    std::vector<unsigned char> got(400);
    // The input retries at the file's end until its limit; this clock lets that time pass without
    // a real wait.
    TickingClock ticking;
    ScopedClockBackend scope(&ticking);
    // The bytes before the file's end are still delivered, and the error follows them.
    EXPECT_EQ(100, stream.Read(got.data(), 400, true));
    EXPECT_TRUE(stream.IsDone());
    EXPECT_EQ(eofErr, stream.GetError());
}

} // namespace
