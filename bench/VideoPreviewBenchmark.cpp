// The live preview's processor time per shown frame: a 1600 × 1200 Motion JPEG stream from
// the simulated camera drawn into a 640 × 480 display box by the sequence grabber's path
// (libjpeg-turbo at the smallest DCT scale still covering the box, then our bilinear scale)
// against FFmpeg's own path for the same frames in the same loop (libavcodec's MJPEG
// decoder, then libswscale's bilinear scale to 640 × 480 BGR0). The ratio counter is our
// time over FFmpeg's; the goal is at most 0.5.
#include <ctime>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <linux/videodev2.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include "SimulatedCamera.h"
#include "VideoFrameScaler.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int cFrameWidth = 1600, cFrameHeight = 1200;
constexpr int cBoxWidth = 640, cBoxHeight = 480;
// The loop cycles through these frames, so consecutive iterations decode different pictures.
constexpr int cFrames = 8;

// Counts only the calling thread's processor time, so waiting and preemption add nothing. Work
// done on other threads would not be counted either, which is why the decoder must stay on one
// thread.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Keeps the decoder, packet, frame and scaler from one Draw to the next, so their setup is not
// paid for on every frame.
class FFmpegPreview {
public:
    FFmpegPreview() {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        mDecoder = avcodec_alloc_context3(codec);
        // Has to be set before avcodec_open2, which fixes the decoder's threading.
        mDecoder->thread_count = 1;
        avcodec_open2(mDecoder, codec, nullptr);
        mPacket = av_packet_alloc();
        mFrame = av_frame_alloc();
    }
    ~FFmpegPreview() {
        sws_freeContext(mScaler);
        av_frame_free(&mFrame);
        av_packet_free(&mPacket);
        avcodec_free_context(&mDecoder);
    }
    // Needs room for 640 x 480 four-byte pixels. False means that the decode or the scale failed.
    bool Draw(const Bytes& jpeg, uint32_t* pixels) {
        // The packet only borrows the JPEG's bytes: its buf stays null, so av_packet_free leaves
        // the vector's memory alone. The cast is there because AVPacket's data pointer is not
        // const.
        mPacket->data = const_cast<uint8_t*>(jpeg.data());
        mPacket->size = int(jpeg.size());
        if (avcodec_send_packet(mDecoder, mPacket) < 0 ||
            avcodec_receive_frame(mDecoder, mFrame) < 0)
            return false;
        // Returns the same context while sizes and format stay the same, so only the first frame
        // pays for building it. On a change it frees the old context and makes a new one.
        mScaler = sws_getCachedContext(mScaler, mFrame->width, mFrame->height,
                                       AVPixelFormat(mFrame->format), cBoxWidth, cBoxHeight,
                                       AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels), nullptr, nullptr, nullptr};
        int strides[4] = {cBoxWidth * 4, 0, 0, 0};
        // sws_scale returns the number of rows it wrote, so anything but 480 counts as a failure.
        bool drawn = mScaler != nullptr && sws_scale(mScaler, mFrame->data, mFrame->linesize, 0,
                                                     mFrame->height, planes, strides) == cBoxHeight;
        // The scaler reads planes that belong to this frame, so the frame is released only after
        // the scale.
        av_frame_unref(mFrame);
        return drawn;
    }

private:
    AVCodecContext* mDecoder = nullptr;
    AVPacket* mPacket = nullptr;
    AVFrame* mFrame = nullptr;
    SwsContext* mScaler = nullptr;
};

void PreviewFrameAgainstFFmpeg(benchmark::State& state) {
    std::vector<Bytes> frames(cFrames);
    for (int i = 0; i < cFrames; ++i)
        SimulatedCamera::DrawFrame(cFrameWidth, cFrameHeight, uint32_t(i * 7), frames[size_t(i)]);
    std::vector<uint32_t> ours(cBoxWidth * cBoxHeight), theirs(ours.size());
    VideoFrameTarget target{ours.data(), cBoxWidth * 4, cBoxWidth, cBoxHeight};
    VideoFrameScaler scaler;
    FFmpegPreview ffmpeg;
    double oursSeconds = 0, ffmpegSeconds = 0;
    size_t next = 0;
    for (auto _ : state) {
        // Both paths get the same frame; after index 7 the remainder leads back to 0.
        const Bytes& frame = frames[next++ % frames.size()];
        double start = ThreadSeconds();
        bool drawn = scaler.Scale(frame.data(), frame.size(), V4L2_PIX_FMT_MJPEG, cFrameWidth,
                                  cFrameHeight, target);
        double middle = ThreadSeconds();
        bool reference = ffmpeg.Draw(frame, theirs.data());
        double end = ThreadSeconds();
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(theirs.data());
        // Checked after the last clock reading, so the test is in neither time, and a failed frame
        // adds to neither sum.
        if (!drawn || !reference) {
            state.SkipWithError("a frame was not drawn");
            break;
        }
        oursSeconds += middle - start;
        ffmpegSeconds += end - middle;
    }
    double iterations = double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursSeconds / iterations;
    state.counters["ffmpeg_ms"] = 1000 * ffmpegSeconds / iterations;
    // Both sums cover the same frames, so 2 ms against 5 ms per frame gives 0.4.
    state.counters["ratio"] = oursSeconds / ffmpegSeconds;
}

BENCHMARK(PreviewFrameAgainstFFmpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
