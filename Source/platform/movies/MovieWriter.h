// Writes the QuickTime movies that the movie toolbox's editing calls and the sequence
// grabber's recordings make: one video track of JPEG samples, time scale 1000, each sample
// with its own duration, no sound. Backed by libavformat's QuickTime muxer writing through
// our own file descriptor. The movie is fragmented: a fragment holds at most one second of
// samples and is handed to the disk as soon as it closes (and at least once a second of
// real time), so that a file cut at any moment (unplugged camera, full disk, killed
// program) still plays up to its last fragment; Finish writes the last fragment and the
// index, states the movie's duration in its header and syncs the file. A write that fails
// cuts the file back to the end of its last whole fragment, so that it never ends inside a
// frame. The file is locked (flock) while it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "PlatformTypes.h"

class MovieWriter {
public:
    // The longest a fragment lasts, in movie time and in real time.
    static constexpr int32_t cFragmentMilliseconds = 1000;

    // Creates the file (replacing one of that name) and writes the movie's header. Samples
    // are described as Motion JPEG A ('mjpa'), which players read as video (see
    // docs/PLATFORM.md). Null with *error: paramErr for a size outside 1 ... 32767,
    // dirNFErr for a missing folder, else the file's errno as a Mac code.
    static std::unique_ptr<MovieWriter> Create(const char* posixPath, int32_t width, int32_t height,
                                               OSErr* error);
    // Closes the file as it is: the fragments written so far stay playable.
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Appends one JPEG sample lasting duration milliseconds (at least 1). The first error
    // (dskFulErr for a full disk, ioErr, memFullErr) is returned by this and every later call.
    OSErr WriteSample(const unsigned char* data, size_t size, int32_t duration);
    // Closes the open fragment and hands it to the disk; its write error when that fails.
    OSErr Flush();
    // Writes what is pending and the movie's index, syncs and closes the file; the writer
    // takes no more samples. After a failed write the file keeps its whole fragments, with
    // their duration in the header, and the first error is returned.
    OSErr Finish();

    int32_t GetDuration() const;
    int32_t GetSampleCount() const;
    // The samples in the fragments written whole: those a cut file still plays.
    int32_t GetWholeSampleCount() const;
    // Whether a writer (of this or another program) holds the file at the path.
    static bool IsBeingWritten(const char* posixPath);

    struct Muxer;

private:
    explicit MovieWriter(std::unique_ptr<Muxer> muxer);
    OSErr FlushFragment();

    std::unique_ptr<Muxer> mMuxer;
};
