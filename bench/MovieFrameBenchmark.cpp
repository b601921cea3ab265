// Motion JPEG movie frames to 32-bit XRGB rows two ways, timed in the same loop: the movie
// backend's path (libavcodec's decoder, then libswscale's conversion of the full-range
// 4:2:2 picture to BGR0) against a TurboJPEG decode straight to BGRX. The ratio counter is
// TurboJPEG's time over the backend's (below 1: TurboJPEG is faster).
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace {

using Bytes = std::vector<unsigned char>;

// A camera frame of gradients and fine detail, compressed as the cameras send it (4:2:2).
Bytes CameraFrame(int width, int height) {
    // Four bytes a pixel in B, G, R, X order. The vector starts zeroed, so the unused X byte stays
    // 0.
    Bytes pixels(size_t(width) * size_t(height) * 4);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            unsigned char* p = &pixels[(size_t(v) * size_t(width) + size_t(h)) * 4];
            p[0] = uint8_t(h / 7 + v / 5);
            // The XOR pattern stays within 0 to 63, while the v / 4 gradient wraps at 256, first
            // at row 1024.
            p[1] = uint8_t((h ^ v) & 0x3F) + uint8_t(v / 4);
            p[2] = uint8_t(h / 6);
        }
    // A null pointer and a size of 0 make TurboJPEG allocate the output itself, so the bytes are
    // copied into the vector and the buffer goes back through tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjhandle handle = tjInitCompress();
    tjCompress2(handle, pixels.data(), width, width * 4, height, TJPF_BGRX, &jpeg, &size,
                TJSAMP_422, 85, 0);
    Bytes stream(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return stream;
}

double Seconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

// The backend's decoder and scaler for one frame size.
class FFmpegPath {
public:
    explicit FFmpegPath(int width, int height) : mWidth(width), mHeight(height) {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        mDecoder = avcodec_alloc_context3(codec);
        // Must be set before avcodec_open2. With one thread the decoder has no frame-threading
        // delay, so each packet sent can give its picture at once, and both paths decode on a
        // single thread.
        mDecoder->thread_count = 1;
        avcodec_open2(mDecoder, codec, nullptr);
        mPacket = av_packet_alloc();
        mFrame = av_frame_alloc();
    }
    ~FFmpegPath() {
        sws_freeContext(mScaler);
        av_frame_free(&mFrame);
        av_packet_free(&mPacket);
        avcodec_free_context(&mDecoder);
    }
    bool Convert(const Bytes& jpeg, unsigned char* pixels) {
        // The packet only borrows the caller's bytes and holds no buffer reference, so freeing it
        // leaves them alone.
        mPacket->data = const_cast<uint8_t*>(jpeg.data());
        mPacket->size = int(jpeg.size());
        if (avcodec_send_packet(mDecoder, mPacket) < 0 ||
            avcodec_receive_frame(mDecoder, mFrame) < 0)
            return false;
        // The first call creates the scaler. Later calls get the same one back because size,
        // formats and flags don't change, so only the first frame pays for the setup.
        mScaler =
            sws_getCachedContext(mScaler, mWidth, mHeight, AV_PIX_FMT_YUV422P, mWidth, mHeight,
                                 AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
        // Each 1 marks full range, for source and destination; without it the source would be
        // taken as limited range and its contrast stretched. Brightness 0 and 1 << 16 (1.0 in
        // 16.16 fixed point) leave the picture unadjusted.
        sws_setColorspaceDetails(mScaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
        uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
        int strides[4] = {mWidth * 4, 0, 0, 0};
        // sws_scale returns the number of rows written, so anything but the full height counts as
        // failure.
        bool converted = sws_scale(mScaler, mFrame->data, mFrame->linesize, 0, mHeight, planes,
                                   strides) == mHeight;
        av_frame_unref(mFrame);
        return converted;
    }

private:
    int mWidth;
    int mHeight;
    AVCodecContext* mDecoder = nullptr;
    AVPacket* mPacket = nullptr;
    AVFrame* mFrame = nullptr;
    SwsContext* mScaler = nullptr;
};

void MotionJpegFrameAgainstTurboJpeg(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const Bytes jpeg = CameraFrame(width, height);
    Bytes ours(size_t(width) * size_t(height) * 4), reference(ours.size());
    FFmpegPath ffmpeg(width, height);
    tjhandle handle = tjInitDecompress();
    double ffmpegSeconds = 0, turboSeconds = 0;
    for (auto _ : state) {
        // The middle reading ends one path and starts the other, so both are timed on the same
        // frame within one iteration.
        auto start = std::chrono::steady_clock::now();
        bool converted = ffmpeg.Convert(jpeg, ours.data());
        auto middle = std::chrono::steady_clock::now();
        int result = tjDecompress2(handle, jpeg.data(), jpeg.size(), reference.data(), width,
                                   width * 4, height, TJPF_BGRX, 0);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(reference.data());
        // Checked before the sums grow, so a failed frame adds no time.
        if (!converted || result != 0) {
            state.SkipWithError("decoding failed");
            break;
        }
        ffmpegSeconds += Seconds(middle - start);
        turboSeconds += Seconds(end - middle);
    }
    tjDestroy(handle);
    // Mean milliseconds per frame: 0.5 s over 100 iterations gives 5. The benchmark's own time
    // covers both paths together, so these counters tell them apart.
    state.counters["ffmpeg_ms"] = 1000 * ffmpegSeconds / double(state.iterations());
    state.counters["turbojpeg_ms"] = 1000 * turboSeconds / double(state.iterations());
    state.counters["ratio"] = turboSeconds / ffmpegSeconds;
}

BENCHMARK(MotionJpegFrameAgainstTurboJpeg)
    ->Args({640, 480})
    ->Args({1280, 1024})
    ->Args({2592, 1944})
    ->Unit(benchmark::kMillisecond);

} // namespace
