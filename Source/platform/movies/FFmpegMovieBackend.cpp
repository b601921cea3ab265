// FFmpeg movie sources: a bounded demux-and-decode loop per frame, frames kept as counted
// references to the decoder's pictures and converted by libswscale when asked.
#include "FFmpegMovieBackend.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "FileManager.h"
#include "ImagePixels.h"

namespace {

// Opens a movie from a file or from memory and hands out its video frames in turn, each with a
// start and a length in milliseconds. libavformat pulls bytes from a MovieInput through ReadInput
// and SeekInput, DecodeOne moves packets from the demuxer to the decoder until a picture stands in
// mDecoded, and WrapDecoded turns that picture into an FFmpegFrame. Open must succeed before
// frames are read or sought, as it builds the demuxer and decoder and decodes the first frame,
// whose timestamp becomes movie time 0. Pixels are converted only on a frame's Convert, through a
// scaler shared by the source and its frames.
constexpr int cInputBufferSize = 32768;
// Packets and decoder answers looked at for one frame before the stream counts as ended.
constexpr int cMaxStepsPerFrame = 4096;
// Counted afresh for each frame: DecodeOne passes over 64 failures and ends the stream at the
// 65th.
constexpr int cMaxDamagedPackets = 64;
constexpr AVRational cMilliseconds{1, 1000};

// The bytes a movie is read from: a regular file or a copy of bytes in memory.
class MovieInput {
public:
    virtual ~MovieInput() = default;
    virtual int64_t Size() const = 0;
    // Returns the bytes read, which may be fewer than asked, 0 at or past the end, or -1 on
    // failure. The caller supplies the position, so an input keeps none itself.
    virtual int Read(uint8_t* buffer, int size, int64_t position) = 0;
};

// Owns the descriptor from construction on and closes it when destroyed.
class FileInput : public MovieInput {
public:
    explicit FileInput(int fd, int64_t size) : mFd(fd), mSize(size) {}
    ~FileInput() override { close(mFd); }
    int64_t Size() const override { return mSize; }
    int Read(uint8_t* buffer, int size, int64_t position) override {
        ssize_t got = pread(mFd, buffer, size_t(size), off_t(position));
        return got < 0 ? -1 : int(got);
    }

private:
    int mFd;
    int64_t mSize;
};

class MemoryInput : public MovieInput {
public:
    // Copies the bytes, so the caller may release its own as soon as the constructor returns.
    MemoryInput(const unsigned char* data, size_t size) : mBytes(data, data + size) {}
    int64_t Size() const override { return int64_t(mBytes.size()); }
    int Read(uint8_t* buffer, int size, int64_t position) override {
        // SeekInput accepts positions past the end. Without this test the count below would be
        // negative and become a huge size_t in memcpy.
        if (position >= Size())
            return 0;
        int count = int(std::min<int64_t>(size, Size() - position));
        std::memcpy(buffer, mBytes.data() + position, size_t(count));
        return count;
    }

private:
    std::vector<unsigned char> mBytes;
};

// The read position that libavformat moves through the input callbacks.
struct InputCursor {
    std::unique_ptr<MovieInput> input;
    int64_t position = 0;
};

int ReadInput(void* opaque, uint8_t* buffer, int size) {
    auto* cursor = static_cast<InputCursor*>(opaque);
    int got = cursor->input->Read(buffer, size, cursor->position);
    if (got < 0)
        return AVERROR(EIO);
    // libavformat expects the end of the data as AVERROR_EOF, not as a read of 0 bytes.
    if (got == 0)
        return AVERROR_EOF;
    cursor->position += got;
    return got;
}

int64_t SeekInput(void* opaque, int64_t offset, int whence) {
    auto* cursor = static_cast<InputCursor*>(opaque);
    int64_t size = cursor->input->Size();
    // AVSEEK_FORCE is only a hint that may be combined with the real request, so it is masked off
    // first. AVSEEK_SIZE asks for the length and must leave the position alone.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += cursor->position;
        break;
    case SEEK_END:
        offset += size;
        break;
    default:
        return -1;
    }
    if (offset < 0)
        return -1;
    cursor->position = offset;
    return offset;
}

// yuvj formats are the full-range forms of the yuv ones; swscale wants the plain name and
// the range told apart.
AVPixelFormat PlainFormat(AVPixelFormat format, bool* fullRange) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        *fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        *fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        *fullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        *fullRange = true;
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        *fullRange = true;
        return AV_PIX_FMT_YUV411P;
    // fullRange keeps the value the caller set from the frame's color_range.
    default:
        return format;
    }
}

// One scaler per source, kept between conversions of frames of the same shape.
class FrameConverter {
public:
    ~FrameConverter() { sws_freeContext(mContext); }
    bool Convert(const AVFrame* frame, MoviePixelLayout layout, int32_t width, int32_t height,
                 unsigned char* pixels, size_t rowBytes) {
        // swscale takes strides as int, hence the upper limit on rowBytes; the lower one keeps a
        // row of 4-byte pixels from running into the next, so a width of 100 needs at least 400.
        if (!ImageSizeAcceptable(width, height, cMaxMoviePixels) || rowBytes > size_t(INT_MAX) ||
            rowBytes < size_t(width) * 4)
            return false;
        bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
        AVPixelFormat source = PlainFormat(AVPixelFormat(frame->format), &fullRange);
        AVPixelFormat target =
            layout == MoviePixelLayout::cBGRX ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_0RGB;
        // Returns the same context while sizes and formats match; otherwise it frees the old one
        // and makes another. The result must therefore replace mContext even when it is null.
        mContext = sws_getCachedContext(mContext, frame->width, frame->height, source, width,
                                        height, target, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!mContext)
            return false;
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
        // Set on every conversion, because the colour range can change between frames without a
        // change of format, and the cached context is not matched on it. The output is full range;
        // brightness 0 and 1 << 16, which is 1.0 in 16.16 fixed point, leave the picture
        // unadjusted.
        sws_setColorspaceDetails(mContext, coefficients, fullRange ? 1 : 0, coefficients, 1, 0,
                                 1 << 16, 1 << 16);
        uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
        int strides[4] = {int(rowBytes), 0, 0, 0};
        return sws_scale(mContext, frame->data, frame->linesize, 0, frame->height, planes,
                         strides) == height;
    }

private:
    SwsContext* mContext = nullptr;
};

// Takes over the AVFrame it is given. Holding its own picture reference and a share of the
// converter, it can outlive its source. Frames of one source use the same scaler context, so they
// must not be converted at the same time.
class FFmpegFrame : public MovieFrame {
public:
    FFmpegFrame(AVFrame* frame, std::shared_ptr<FrameConverter> converter)
        : mFrame(frame), mConverter(std::move(converter)) {}
    ~FFmpegFrame() override { av_frame_free(&mFrame); }
    bool Convert(MoviePixelLayout layout, int32_t width, int32_t height, unsigned char* pixels,
                 size_t rowBytes) const override {
        return mConverter->Convert(mFrame, layout, width, height, pixels, rowBytes);
    }

private:
    AVFrame* mFrame; // owned: a counted reference to the decoder's picture
    std::shared_ptr<FrameConverter> mConverter;
};

// to - from, or 0 when that is negative or does not fit (timestamps of a damaged file).
int64_t Span(int64_t from, int64_t to) {
    // Span(100, 140) is 40, while Span(140, 100) is 0.
    int64_t span = 0;
    return __builtin_sub_overflow(to, from, &span) || span < 0 ? 0 : span;
}

int32_t ClampMilliseconds(int64_t value) {
    // Half the int32_t range, so that two clamped values can be added: 1073741823 twice is
    // 2147483646, which still fits.
    return int32_t(std::max<int64_t>(0, std::min<int64_t>(value, INT32_MAX / 2)));
}

class FFmpegMovieSource : public MovieSource {
public:
    explicit FFmpegMovieSource(uint64_t maxPixels) : mMaxPixels(maxPixels) {}
    ~FFmpegMovieSource() override;
    // noErr once the first frame has decoded.
    OSErr Open(std::unique_ptr<MovieInput> input);

    int32_t GetWidth() const override { return mWidth; }
    int32_t GetHeight() const override { return mHeight; }
    int32_t GetDuration() const override { return mDuration; }
    std::unique_ptr<MovieFrame> NextFrame() override;
    bool SeekToKeyFrame(int32_t time) override;

private:
    bool OpenDemuxer(std::unique_ptr<MovieInput> input);
    bool OpenDecoder();
    void ReadDuration();
    // 0 with a frame in mDecoded, 1 at the end of the stream.
    int DecodeOne();
    // The frame's length in the stream's time base: the decoder's, else up to the next
    // sample of the demuxer's index, or for the last sample up to the stream's end.
    int64_t StoredLength(int64_t stamp) const;
    std::unique_ptr<MovieFrame> WrapDecoded();

    uint64_t mMaxPixels;
    // Its address is handed to libavformat as the callbacks' opaque pointer, so the source must
    // stay where it is once opened.
    InputCursor mCursor;
    AVIOContext* mIO = nullptr;
    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mDecoder = nullptr;
    AVPacket* mPacket = nullptr;
    AVFrame* mDecoded = nullptr;
    std::shared_ptr<FrameConverter> mConverter = std::make_shared<FrameConverter>();
    std::unique_ptr<MovieFrame> mFirstFrame; // decoded by Open, handed out first
    int mStream = -1;
    AVRational mTimeBase{1, 1};
    int64_t mOrigin = AV_NOPTS_VALUE; // the first frame's timestamp: movie time 0
    // Start of the last wrapped frame; -1 before the first one and after a seek, so that time 0 is
    // accepted.
    int32_t mLastTime = -1;
    // The demuxer has no more packets and the decoder has been told so; only a seek clears it.
    bool mDraining = false;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mDuration = 0;
};

// Also cleans up after an Open that stopped halfway, since the FFmpeg free functions accept
// pointers that are still null. The demuxer goes before mIO, which it may still use; closing it
// leaves a custom mIO to its owner. The buffer is taken from mIO because libavformat may have
// replaced the one allocated in OpenDemuxer.
FFmpegMovieSource::~FFmpegMovieSource() {
    av_frame_free(&mDecoded);
    av_packet_free(&mPacket);
    avcodec_free_context(&mDecoder);
    avformat_close_input(&mFormat);
    if (mIO) {
        av_freep(&mIO->buffer);
        avio_context_free(&mIO);
    }
}

bool FFmpegMovieSource::OpenDemuxer(std::unique_ptr<MovieInput> input) {
    mCursor.input = std::move(input);
    auto* buffer = static_cast<unsigned char*>(av_malloc(cInputBufferSize));
    if (!buffer)
        return false;
    mIO = avio_alloc_context(buffer, cInputBufferSize, 0, &mCursor, ReadInput, nullptr, SeekInput);
    // Until the context exists nothing else owns the buffer; afterwards the destructor frees it
    // through mIO.
    if (!mIO) {
        av_free(buffer);
        return false;
    }
    mFormat = avformat_alloc_context();
    if (!mFormat)
        return false;
    mFormat->pb = mIO;
    mFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Only the two movie formats; every other demuxer is refused however its probe answers.
    mFormat->format_whitelist = av_strdup("mov,avi");
    if (avformat_open_input(&mFormat, nullptr, nullptr, nullptr) < 0)
        return false; // avformat_open_input freed the context
    return true;
}

bool FFmpegMovieSource::OpenDecoder() {
    const AVCodec* codec = nullptr;
    mStream = av_find_best_stream(mFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (mStream < 0 || !codec)
        return false;
    // Makes the demuxer drop sound and other tracks, so their packets do not use up DecodeOne's
    // steps.
    for (unsigned i = 0; i < mFormat->nb_streams; ++i)
        mFormat->streams[i]->discard = int(i) == mStream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    AVStream* stream = mFormat->streams[mStream];
    // Every timestamp is rescaled by this fraction, so a zero or negative part would make the
    // times meaningless.
    if (stream->time_base.num <= 0 || stream->time_base.den <= 0)
        return false;
    mTimeBase = stream->time_base;
    if (!ImageSizeAcceptable(stream->codecpar->width, stream->codecpar->height, mMaxPixels))
        return false;
    mWidth = stream->codecpar->width;
    mHeight = stream->codecpar->height;
    mDecoder = avcodec_alloc_context3(codec);
    if (!mDecoder || avcodec_parameters_to_context(mDecoder, stream->codecpar) < 0)
        return false;
    // The check above covers only the size in the container; this limit makes the decoder refuse a
    // larger one found in the compressed data.
    mDecoder->max_pixels = int64_t(mMaxPixels);
    mDecoder->thread_count = 1; // decoding stays on the caller's thread
    mPacket = av_packet_alloc();
    mDecoded = av_frame_alloc();
    return mPacket && mDecoded && avcodec_open2(mDecoder, codec, nullptr) == 0;
}

void FFmpegMovieSource::ReadDuration() {
    AVStream* stream = mFormat->streams[mStream];
    int64_t duration = 0;
    // The stream's own duration counts in its time base, the file's in AV_TIME_BASE units: 2500000
    // of those microseconds give 2500 ms. With neither, the duration is 0.
    if (stream->duration > 0)
        duration = av_rescale_q(stream->duration, mTimeBase, cMilliseconds);
    else if (mFormat->duration > 0)
        duration = av_rescale_q(mFormat->duration, AVRational{1, AV_TIME_BASE}, cMilliseconds);
    mDuration = ClampMilliseconds(duration);
}

OSErr FFmpegMovieSource::Open(std::unique_ptr<MovieInput> input) {
    if (!OpenDemuxer(std::move(input)) || !OpenDecoder())
        return noMovieFound;
    ReadDuration();
    // Decoding one frame now proves the movie usable and sets mOrigin. NextFrame hands this frame
    // out first, so it is not lost.
    mFirstFrame = DecodeOne() == 0 ? WrapDecoded() : nullptr;
    return mFirstFrame ? OSErr(noErr) : OSErr(noMovieFound);
}

int FFmpegMovieSource::DecodeOne() {
    int damaged = 0;
    for (int step = 0; step < cMaxStepsPerFrame; ++step) {
        // Asks for a picture before feeding a packet, as one packet may yield several. EAGAIN
        // means the decoder has given all it can and is ready for input.
        int result = avcodec_receive_frame(mDecoder, mDecoded);
        if (result == 0) {
            if (ImageSizeAcceptable(mDecoded->width, mDecoded->height, mMaxPixels))
                return 0;
            av_frame_unref(mDecoded);
            // A picture of unacceptable size is dropped and counted like a damaged packet.
            result = AVERROR_INVALIDDATA;
        }
        if (result == AVERROR_EOF)
            return 1;
        if (result != AVERROR(EAGAIN)) {
            if (++damaged > cMaxDamagedPackets)
                return 1;
            continue;
        }
        if (mDraining)
            return 1;
        // A read error is treated like the end of the file. The null packet makes the decoder
        // release the pictures it still holds back, which the next rounds collect until
        // AVERROR_EOF.
        if (av_read_frame(mFormat, mPacket) < 0) {
            mDraining = true;
            avcodec_send_packet(mDecoder, nullptr);
            continue;
        }
        // Packets of other streams are skipped without counting as damaged. The packet is released
        // on both ways out, since av_read_frame hands over a reference each time.
        if (mPacket->stream_index == mStream && avcodec_send_packet(mDecoder, mPacket) < 0 &&
            ++damaged > cMaxDamagedPackets) {
            av_packet_unref(mPacket);
            return 1;
        }
        av_packet_unref(mPacket);
    }
    return 1;
}

int64_t FFmpegMovieSource::StoredLength(int64_t stamp) const {
    if (mDecoded->pkt_duration > 0 || stamp == AV_NOPTS_VALUE)
        return mDecoded->pkt_duration;
    AVStream* stream = mFormat->streams[mStream];
    int index = av_index_search_timestamp(stream, stamp, AVSEEK_FLAG_ANY);
    const AVIndexEntry* entry = index < 0 ? nullptr : avformat_index_get_entry(stream, index);
    // The search may settle on a neighbouring entry, whose distance to the next would be another
    // sample's length, so only an exact match counts. With entries at 1200 and 1240, stamp 1200
    // gives 40.
    if (!entry || entry->timestamp != stamp)
        return 0;
    if (const AVIndexEntry* next = avformat_index_get_entry(stream, index + 1))
        return Span(stamp, next->timestamp);
    int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    int64_t end = 0;
    if (stream->duration <= 0 || __builtin_add_overflow(start, stream->duration, &end))
        return 0;
    return Span(stamp, end);
}

std::unique_ptr<MovieFrame> FFmpegMovieSource::WrapDecoded() {
    int64_t stamp = mDecoded->best_effort_timestamp;
    // Set once and kept across seeks, so times stay relative to the movie's first frame.
    if (mOrigin == AV_NOPTS_VALUE)
        mOrigin = stamp == AV_NOPTS_VALUE ? 0 : stamp;
    // With an origin of 100 and a time base of 1/600, stamp 140 is 40 units, or 67 ms. A frame
    // without a timestamp starts 1 ms after the previous one.
    int32_t time = stamp == AV_NOPTS_VALUE
                       ? mLastTime + 1
                       : ClampMilliseconds(av_rescale_q(stamp - mOrigin, mTimeBase, cMilliseconds));
    // Damaged timestamps never make a frame start before the one decoded before it.
    if (time <= mLastTime)
        time = mLastTime + 1;
    // Must come before the unref below, because StoredLength reads mDecoded.
    int64_t length = av_rescale_q(StoredLength(stamp), mTimeBase, cMilliseconds);
    AVFrame* kept = av_frame_clone(mDecoded);
    av_frame_unref(mDecoded);
    if (!kept)
        return nullptr;
    auto frame = std::make_unique<FFmpegFrame>(kept, mConverter);
    frame->time = time;
    // An unknown length arrives as 0 and becomes 1 ms, so no frame has an empty duration.
    frame->duration = std::max<int32_t>(1, ClampMilliseconds(length));
    mLastTime = time;
    return frame;
}

std::unique_ptr<MovieFrame> FFmpegMovieSource::NextFrame() {
    // Moving the pointer out leaves mFirstFrame null, so the next call decodes.
    if (mFirstFrame)
        return std::move(mFirstFrame);
    if (DecodeOne() != 0)
        return nullptr;
    return WrapDecoded();
}

// Lands on a key frame at or before the time; the caller reads on with NextFrame to reach the
// exact frame. In a time base of 1/24, 41 ms is 0.98 units and becomes 0, the frame that runs
// until about 42 ms. A failed seek leaves the decoder and the pending first frame as they were.
bool FFmpegMovieSource::SeekToKeyFrame(int32_t time) {
    int64_t origin = mOrigin == AV_NOPTS_VALUE ? 0 : mOrigin;
    // Rounded down, so that the frame holding the time is never skipped.
    int64_t target = origin + av_rescale_q_rnd(time, cMilliseconds, mTimeBase, AV_ROUND_DOWN);
    if (av_seek_frame(mFormat, mStream, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Discards pictures from before the seek and also ends the decoder's draining state, without
    // which it would accept no packets after the end had been reached.
    avcodec_flush_buffers(mDecoder);
    mFirstFrame.reset();
    mDraining = false;
    mLastTime = -1;
    return true;
}

std::unique_ptr<MovieSource> OpenInput(std::unique_ptr<MovieInput> input, uint64_t maxPixels,
                                       OSErr* error) {
    // Applies to the whole process, not only to this source.
    av_log_set_level(AV_LOG_QUIET);
    auto source = std::make_unique<FFmpegMovieSource>(maxPixels);
    *error = source->Open(std::move(input));
    if (*error != noErr)
        return nullptr;
    return source;
}

} // namespace

std::unique_ptr<MovieSource> FFmpegMovieBackend::OpenFile(const char* posixPath, OSErr* error) {
    // Without blocking, so that a pipe or a device never holds the program up.
    int fd = open(posixPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    // Anything but a regular file is reported as fnfErr, just like a path that does not open. Past
    // this test the descriptor belongs to FileInput, which closes it even when opening the movie
    // fails.
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            close(fd);
        *error = fnfErr;
        return nullptr;
    }
    return OpenInput(std::make_unique<FileInput>(fd, int64_t(info.st_size)), mMaxPixels, error);
}

std::unique_ptr<MovieSource> FFmpegMovieBackend::OpenMemory(const unsigned char* data, size_t size,
                                                            OSErr* error) {
    return OpenInput(std::make_unique<MemoryInput>(data, size), mMaxPixels, error);
}
