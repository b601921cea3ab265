// libjpeg's decompressor kept from stream to stream, its errors (and, when asked, its warnings)
// jumping back to the step that met them, and its rows decoded into a misaligned scratch block.
#include "JpegRowReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// The scratch block: a band of rows small enough to stay in the first- or second-level cache.
constexpr size_t cBandBytes = 64 * 1024;
constexpr size_t cRowOffset = 4;
constexpr size_t cRowPadding = 4;

} // namespace

JpegRowReader::JpegRowReader() {
    std::memset(&mInfo, 0, sizeof mInfo);
    mInfo.err = jpeg_std_error(&mErrors);
    mErrors.error_exit = ExitOnError;
    mErrors.emit_message = OnMessage;
    mInfo.client_data = this;
    if (setjmp(mFailed) != 0)
        return;
    jpeg_create_decompress(&mInfo);
    mCreated = true;
}

JpegRowReader::~JpegRowReader() {
    jpeg_destroy_decompress(&mInfo);
}

void JpegRowReader::ExitOnError(j_common_ptr common) {
    std::longjmp(static_cast<JpegRowReader*>(common->client_data)->mFailed, 1);
}

// Trace messages (level 0 and up) are ignored; nothing is printed.
void JpegRowReader::OnMessage(j_common_ptr common, int level) {
    if (level >= 0)
        return;
    JpegRowReader* reader = static_cast<JpegRowReader*>(common->client_data);
    if (reader->mStopOnWarning)
        std::longjmp(reader->mFailed, 1);
    reader->mWarned = true;
    ++reader->mErrors.num_warnings;
}

bool JpegRowReader::Fail() {
    Abort();
    return false;
}

void JpegRowReader::Abort() {
    if (mActive)
        jpeg_abort_decompress(&mInfo);
    mActive = false;
}

bool JpegRowReader::Open(const unsigned char* data, size_t size, bool stopOnWarning) {
    Abort();
    if (!mCreated || data == nullptr || size > ULONG_MAX)
        return false;
    mActive = true;
    mStopOnWarning = stopOnWarning;
    mWarned = false;
    if (setjmp(mFailed) != 0)
        return Fail();
    jpeg_mem_src(&mInfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&mInfo, TRUE) != JPEG_HEADER_OK)
        return Fail();
    return true;
}

bool JpegRowReader::Start(const JpegRowSettings& settings) {
    if (!mActive)
        return false;
    if (setjmp(mFailed) != 0)
        return Fail();
    mInfo.out_color_space = settings.colorSpace;
    mInfo.scale_num = settings.scaleNum;
    mInfo.scale_denom = settings.scaleDenom;
    if (settings.fast) {
        mInfo.dct_method = JDCT_IFAST;
        mInfo.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&mInfo);
    return PrepareScratch() || Fail();
}

// As many rows as fit the band (2 to 64), each one starting 4 bytes past a 16-byte boundary.
bool JpegRowReader::PrepareScratch() {
    size_t rowBytes = size_t(mInfo.output_width) * size_t(mInfo.output_components);
    mRowStride = (rowBytes + cRowPadding + 15) / 16 * 16;
    mBandRows = int32_t(std::clamp<size_t>(cBandBytes / mRowStride, 2, std::size(mRows)));
    size_t bytes = size_t(mBandRows) * mRowStride + 16 + cRowOffset;
    if (bytes > mScratchBytes) {
        mScratch.reset(new (std::nothrow) unsigned char[bytes]);
        mScratchBytes = mScratch ? bytes : 0;
        if (!mScratch)
            return false;
    }
    unsigned char* start = mScratch.get();
    mBand = start + (16 - (reinterpret_cast<uintptr_t>(start) & 15)) % 16 + cRowOffset;
    for (int32_t i = 0; i < mBandRows; ++i)
        mRows[i] = Row(i);
    return true;
}

bool JpegRowReader::ReadRows(int32_t slot, int32_t count) {
    if (!mActive || slot < 0 || count < 1 || slot + count > mBandRows)
        return false;
    if (setjmp(mFailed) != 0)
        return Fail();
    for (int32_t done = 0; done < count;) {
        JDIMENSION got = jpeg_read_scanlines(&mInfo, mRows + slot + done, JDIMENSION(count - done));
        if (got == 0)
            return Fail();
        done += int32_t(got);
    }
    return true;
}

bool JpegRowReader::Finish() {
    if (!mActive)
        return false;
    if (setjmp(mFailed) != 0)
        return Fail();
    jpeg_finish_decompress(&mInfo);
    mActive = false;
    return !mWarned;
}
