// A row by row JPEG decode through libjpeg's decompressor (libjpeg-turbo's libjpeg interface),
// reusable from stream to stream, whose rows arrive in a scratch block small enough to stay in
// the processor's cache.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

// How a stream is decoded.
struct JpegRowSettings {
    // The output's size as a fraction of the stream's.
    unsigned scaleNum = 1;
    unsigned scaleDenom = 1;
    // The fast integer DCT and plain upsampling in place of the exact ones.
    bool fast = false;
    J_COLOR_SPACE colorSpace = JCS_EXT_BGRX;
};

// One stream at a time: Open, Start, ReadRows until every row is read, then Finish. Each step
// answers false for damaged data (or too little memory), and the decode is then abandoned, as
// Abort abandons it; the reader serves the next stream either way.
class JpegRowReader {
public:
    JpegRowReader();
    ~JpegRowReader();
    JpegRowReader(const JpegRowReader&) = delete;
    JpegRowReader& operator=(const JpegRowReader&) = delete;

    // Reads the header of a stream in memory, which must stay until the decode ends. With
    // stopOnWarning a warning (damaged data) fails the step that meets it; without, the
    // decode goes on and only Finish fails.
    bool Open(const unsigned char* data, size_t size, bool stopOnWarning);
    int32_t StreamWidth() const { return int32_t(mInfo.image_width); }
    int32_t StreamHeight() const { return int32_t(mInfo.image_height); }

    // Starts the decode of the opened stream.
    bool Start(const JpegRowSettings& settings);
    int32_t Width() const { return int32_t(mInfo.output_width); }
    int32_t Height() const { return int32_t(mInfo.output_height); }
    // Rows the scratch block holds (at least 2).
    int32_t BandRows() const { return mBandRows; }

    // Decodes the next count rows into the scratch rows from slot on (slot + count at most
    // BandRows); they stay there until later rows are read into the same slots.
    bool ReadRows(int32_t slot, int32_t count);
    // A scratch row: 4 bytes past a 16-byte boundary, since libjpeg-turbo writes aligned rows
    // with stores that bypass the cache, with room for 4 more bytes past its end.
    unsigned char* Row(int32_t slot) { return mBand + size_t(slot) * mRowStride; }

    // Ends a decode whose rows are all read; false when it met a warning.
    bool Finish();
    // Abandons the decode under way, if any.
    void Abort();

private:
    [[noreturn]] static void ExitOnError(j_common_ptr common);
    static void OnMessage(j_common_ptr common, int level);
    bool Fail();
    bool PrepareScratch();

    jpeg_decompress_struct mInfo;
    jpeg_error_mgr mErrors;
    std::jmp_buf mFailed;
    bool mCreated = false;
    bool mActive = false;
    bool mStopOnWarning = true;
    bool mWarned = false;
    std::unique_ptr<unsigned char[]> mScratch;
    size_t mScratchBytes = 0;
    unsigned char* mBand = nullptr;
    size_t mRowStride = 0;
    int32_t mBandRows = 0;
    JSAMPROW mRows[64];
};
