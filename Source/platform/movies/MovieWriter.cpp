// The movie writer over libavformat's QuickTime muxer: fragments cut by us (frag_custom),
// the header written before any sample (empty_moov), output through a file descriptor so
// that write errors keep their errno and closed fragments can be pushed to the disk.
#include "MovieWriter.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "Clock.h"
#include "FileManager.h"

namespace {

constexpr int cOutputBufferSize = 1 << 16;

OSErr CodeOfErrno(int error) {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return dskFulErr;
    OSErr code = OSErrFromErrno(error);
    return code == noErr ? OSErr(ioErr) : code;
}

int64_t NowMilliseconds() {
    return int64_t(MicrosecondsValue() / 1000u);
}

uint32_t BigEndian32(const unsigned char* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

void PutBigEndian(unsigned char* at, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        at[i] = (unsigned char)(value & 0xFF);
}

// The boxes of the movie header that state a duration: the movie's, the track's and the
// media's (where the duration lies after the box's size and type, in versions 0 and 1).
struct DurationBox {
    const char* type;
    int offset0;
    int offset1;
};
constexpr DurationBox cDurationBoxes[] = {{"mvhd", 16, 24}, {"tkhd", 20, 28}, {"mdhd", 16, 24}};

bool IsContainer(const unsigned char* type) {
    return std::memcmp(type, "moov", 4) == 0 || std::memcmp(type, "trak", 4) == 0 ||
           std::memcmp(type, "mdia", 4) == 0;
}

// Writes the duration into every duration box of the header's boxes in [begin, end).
void StampBoxes(unsigned char* header, size_t begin, size_t end, uint64_t duration) {
    while (begin + 8 <= end) {
        size_t size = BigEndian32(header + begin);
        if (size < 8 || begin + size > end)
            return;
        const unsigned char* type = header + begin + 4;
        if (IsContainer(type))
            StampBoxes(header, begin + 8, begin + size, duration);
        for (const DurationBox& box : cDurationBoxes) {
            if (std::memcmp(type, box.type, 4) != 0 || size < 9)
                continue;
            bool wide = header[begin + 8] == 1;
            size_t at = begin + 8 + size_t(wide ? box.offset1 : box.offset0);
            if (at + (wide ? 8 : 4) <= begin + size)
                PutBigEndian(header + at, duration, wide ? 8 : 4);
        }
        begin += size;
    }
}

// Writes the duration into the duration boxes of the header, the file's first headerBytes.
void StampHeader(int fd, int64_t headerBytes, int64_t duration) {
    if (headerBytes <= 0 || headerBytes > (1 << 20) || duration < 0)
        return;
    std::unique_ptr<unsigned char[]> header(new (std::nothrow) unsigned char[headerBytes]);
    if (!header || pread(fd, header.get(), size_t(headerBytes), 0) != headerBytes)
        return;
    StampBoxes(header.get(), 0, size_t(headerBytes), uint64_t(duration));
    (void)!pwrite(fd, header.get(), size_t(headerBytes), 0);
}

} // namespace

struct MovieWriter::Muxer {
    int fd = -1;
    int writeErrno = 0; // the first failed write's errno
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVPacket* packet = nullptr;
    OSErr error = noErr;
    bool finished = false;
    int64_t time = 0;          // the next sample's start
    int64_t fragmentStart = 0; // movie time of the open fragment's first sample
    int32_t fragmentSamples = 0;
    int64_t lastFlush = 0; // real time of the last fragment handed to the disk
    int32_t samples = 0;
    // The file up to the end of the last fragment written whole: its length, movie time and
    // samples. A failed write cuts the file back to it.
    int64_t wholeBytes = 0;
    int64_t wholeTime = 0;
    int32_t wholeSamples = 0;
    int64_t headerBytes = 0; // the movie header, which states the duration

    ~Muxer() {
        av_packet_free(&packet);
        if (format)
            avformat_free_context(format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (fd >= 0)
            close(fd);
    }

    static int Write(void* opaque, uint8_t* data, int size) {
        auto* muxer = static_cast<Muxer*>(opaque);
        int left = size;
        while (left > 0) {
            ssize_t written = write(muxer->fd, data + (size - left), size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                if (muxer->writeErrno == 0)
                    muxer->writeErrno = written < 0 ? errno : ENOSPC;
                return AVERROR(EIO);
            }
            left -= int(written);
        }
        return size;
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* muxer = static_cast<Muxer*>(opaque);
        if (whence == AVSEEK_SIZE)
            return -1;
        off_t at = lseek(muxer->fd, off_t(offset), whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : int64_t(at);
    }

    // The error that an FFmpeg result stands for; the write's errno when one failed. The
    // file is cut back to its last whole fragment, so that it ends at its last whole frame
    // rather than inside one.
    OSErr Fail(int result) {
        if (error != noErr)
            return error;
        if (writeErrno != 0)
            error = CodeOfErrno(writeErrno);
        else if (result == AVERROR(ENOMEM))
            error = memFullErr;
        else
            error = ioErr;
        if (fd >= 0 && wholeBytes > 0)
            (void)ftruncate(fd, off_t(wholeBytes));
        return error;
    }

    // The file is locked while it is written, so that another program's look for movies cut
    // off by a crash passes it by.
    bool OpenFile(const char* path) {
        fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = CodeOfErrno(errno);
            if (errno == ENOENT)
                error = dirNFErr;
            return false;
        }
        (void)flock(fd, LOCK_EX | LOCK_NB);
        return true;
    }

    void MarkWhole() {
        off_t end = lseek(fd, 0, SEEK_CUR);
        if (end > 0)
            wholeBytes = int64_t(end);
        wholeTime = time;
        wholeSamples = samples;
    }

    // States the duration in the movie header, where players that read the header (GStreamer)
    // take it from rather than from the fragments.
    void StampDuration(int64_t duration) { StampHeader(fd, headerBytes, duration); }

    bool OpenMuxer(int32_t width, int32_t height) {
        auto* buffer = static_cast<unsigned char*>(av_malloc(cOutputBufferSize));
        if (!buffer)
            return Fail(AVERROR(ENOMEM)), false;
        io = avio_alloc_context(buffer, cOutputBufferSize, 1, this, nullptr, Write, Seek);
        if (!io) {
            av_free(buffer);
            return Fail(AVERROR(ENOMEM)), false;
        }
        packet = av_packet_alloc();
        if (!packet || avformat_alloc_output_context2(&format, nullptr, "mov", nullptr) < 0)
            return Fail(AVERROR(ENOMEM)), false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVStream* stream = avformat_new_stream(format, nullptr);
        if (!stream)
            return Fail(AVERROR(ENOMEM)), false;
        stream->time_base = AVRational{1, 1000};
        AVCodecParameters* parameters = stream->codecpar;
        parameters->codec_type = AVMEDIA_TYPE_VIDEO;
        parameters->codec_id = AV_CODEC_ID_MJPEG;
        parameters->codec_tag = MKTAG('m', 'j', 'p', 'a');
        parameters->width = width;
        parameters->height = height;
        parameters->format = AV_PIX_FMT_YUVJ420P;
        return WriteHeader();
    }

    bool WriteHeader() {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "frag_custom+empty_moov", 0);
        av_dict_set(&options, "video_track_timescale", "1000", 0);
        int result = avformat_write_header(format, &options);
        av_dict_free(&options);
        if (result < 0)
            return Fail(result), false;
        avio_flush(io);
        if (io->error < 0)
            return Fail(io->error), false;
        lastFlush = NowMilliseconds();
        MarkWhole();
        headerBytes = wholeBytes;
        return true;
    }
};

std::unique_ptr<MovieWriter> MovieWriter::Create(const char* posixPath, int32_t width,
                                                 int32_t height, OSErr* error) {
    *error = paramErr;
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        return nullptr;
    auto muxer = std::make_unique<Muxer>();
    if (!muxer->OpenFile(posixPath) || !muxer->OpenMuxer(width, height)) {
        *error = muxer->error;
        return nullptr;
    }
    *error = noErr;
    return std::unique_ptr<MovieWriter>(new MovieWriter(std::move(muxer)));
}

MovieWriter::MovieWriter(std::unique_ptr<Muxer> muxer) : mMuxer(std::move(muxer)) {}

MovieWriter::~MovieWriter() {
    if (!mMuxer->finished && mMuxer->error == noErr)
        FlushFragment();
}

OSErr MovieWriter::FlushFragment() {
    Muxer& m = *mMuxer;
    if (m.fragmentSamples > 0) {
        int result = av_write_frame(m.format, nullptr);
        if (result < 0)
            return m.Fail(result);
    }
    avio_flush(m.io);
    if (m.io->error < 0)
        return m.Fail(m.io->error);
    // Starts the write-back of what the fragment added without waiting for it.
    sync_file_range(m.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    m.fragmentSamples = 0;
    m.fragmentStart = m.time;
    m.lastFlush = NowMilliseconds();
    m.MarkWhole();
    return noErr;
}

OSErr MovieWriter::Flush() {
    if (mMuxer->error != noErr || mMuxer->finished)
        return mMuxer->error;
    return FlushFragment();
}

OSErr MovieWriter::WriteSample(const unsigned char* data, size_t size, int32_t duration) {
    Muxer& m = *mMuxer;
    if (m.error != noErr)
        return m.error;
    if (m.finished || !data || size == 0 || size > size_t(INT32_MAX) || duration < 1)
        return paramErr;
    if (m.fragmentSamples > 0 && m.time + duration - m.fragmentStart > cFragmentMilliseconds) {
        if (OSErr error = FlushFragment(); error != noErr)
            return error;
    }
    av_packet_unref(m.packet);
    m.packet->data = const_cast<unsigned char*>(data);
    m.packet->size = int(size);
    m.packet->pts = m.packet->dts = m.time;
    m.packet->duration = duration;
    m.packet->flags = AV_PKT_FLAG_KEY;
    m.packet->stream_index = 0;
    int result = av_write_frame(m.format, m.packet);
    m.packet->data = nullptr;
    m.packet->size = 0;
    if (result < 0)
        return m.Fail(result);
    m.time += duration;
    ++m.fragmentSamples;
    ++m.samples;
    if (NowMilliseconds() - m.lastFlush >= cFragmentMilliseconds)
        return FlushFragment();
    return noErr;
}

// A movie cut by a failed write keeps its whole fragments, with their duration in the header.
OSErr MovieWriter::Finish() {
    Muxer& m = *mMuxer;
    if (m.finished)
        return m.error;
    if (m.error == noErr)
        FlushFragment();
    m.finished = true;
    if (m.error == noErr) {
        int result = av_write_trailer(m.format);
        avio_flush(m.io);
        if (result < 0 || m.io->error < 0)
            m.Fail(result < 0 ? result : m.io->error);
        else
            m.MarkWhole();
    }
    m.StampDuration(m.wholeTime);
    if (fdatasync(m.fd) != 0 && errno != EINVAL && m.error == noErr)
        m.error = CodeOfErrno(errno);
    int fd = m.fd;
    m.fd = -1;
    if (close(fd) != 0 && m.error == noErr)
        m.error = CodeOfErrno(errno);
    return m.error;
}

int32_t MovieWriter::GetDuration() const {
    return int32_t(mMuxer->time);
}

int32_t MovieWriter::GetSampleCount() const {
    return mMuxer->samples;
}

int32_t MovieWriter::GetWholeSampleCount() const {
    return mMuxer->wholeSamples;
}

bool MovieWriter::IsBeingWritten(const char* posixPath) {
    int fd = open(posixPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}
