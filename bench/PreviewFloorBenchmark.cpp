// The live preview's cost per frame against the least any decoder of these frames must
// spend: Motion JPEG frames of 1280 × 1024 and 1600 × 1200 (4:2:2, quality 85, made here with
// TurboJPEG) shown in the live screen's 600 × 480 box.
// - floor: TurboJPEG decoding each frame at the smallest DCT scale that covers the box, with
//   the fast DCT and fast upsampling, into BGRX, and nothing else;
// - ours: the sequence grabber's whole display path for the same frame, timed around
//   SGDisplayFrame as the capture controller's display procedure calls it (decode, scale,
//   the video box's copy into the window's pixels), with the window on the window layer's
//   own recording system instead of a desktop.
// The ratio counter is ours over the floor; the goal is at most 1.15.
#include <ctime>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <linux/videodev2.h>
#include <turbojpeg.h>

#include "Clock.h"
#include "SequenceGrabber.h"
#include "USBRegistry.h"
#include "V4L2EmulatedDevice.h"
#include "WindowManager.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int cBoxWidth = 600, cBoxHeight = 480;
constexpr int cFrames = 8;
constexpr int cQuality = 85;
constexpr int cFrameMilliseconds = 34;

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A picture with the smooth shading and fine grain of a magnified surface, moved a little
// from frame to frame.
std::vector<uint32_t> Picture(int width, int height, int frame) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t hash = uint32_t(x + frame * 3) * 2654435761u ^ uint32_t(y) * 40503u;
            int grain = int(hash >> 28) - 8;
            int disc = ((x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2)) <
                               width * width / 16
                           ? 60
                           : 0;
            int r = (x * 200 / width) + grain + disc, g = (y * 200 / height) + grain,
                b = 128 + grain - disc;
            auto clamp = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            pixels[size_t(y) * size_t(width) + size_t(x)] =
                clamp(r) << 16 | clamp(g) << 8 | clamp(b);
        }
    }
    return pixels;
}

std::vector<Bytes> MakeFrames(int width, int height) {
    tjhandle encoder = tjInitCompress();
    std::vector<Bytes> frames;
    for (int i = 0; i < cFrames; ++i) {
        std::vector<uint32_t> pixels = Picture(width, height, i);
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        if (tjCompress2(encoder, reinterpret_cast<unsigned char*>(pixels.data()), width, width * 4,
                        height, TJPF_BGRX, &jpeg, &size, TJSAMP_422, cQuality, 0) == 0)
            frames.emplace_back(jpeg, jpeg + size);
        tjFree(jpeg);
    }
    tjDestroy(encoder);
    return frames;
}

// The smallest of TurboJPEG's scales whose size still covers the box.
void FloorSize(int width, int height, int* scaledWidth, int* scaledHeight) {
    int count = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&count);
    *scaledWidth = width, *scaledHeight = height;
    for (int i = 0; i < count; ++i) {
        int w = TJSCALED(width, factors[i]), h = TJSCALED(height, factors[i]);
        if (w >= cBoxWidth && h >= cBoxHeight && w * h < *scaledWidth * *scaledHeight)
            *scaledWidth = w, *scaledHeight = h;
    }
}

// The sequence grabber previewing an emulated camera that streams the frames, into a
// window; its display procedure scales each frame into the box as the capture controller's
// does and times the grabber's drawing of it.
class GrabberPreview {
public:
    GrabberPreview(const std::vector<Bytes>& frames, uint32_t width, uint32_t height)
        : mFrames(frames) {
        EmulatedVideoNode node;
        node.path = "/dev/video0";
        node.card = "Camera";
        node.formats = {{V4L2_PIX_FMT_MJPEG, "Motion JPEG", {{width, height, {30}}}}};
        node.frames = [this](uint32_t, uint32_t, uint32_t sequence, Bytes& bytes) {
            bytes = mFrames[sequence % mFrames.size()];
        };
        mDevices.AddNode(node);
        Rect bounds{40, 40, int16_t(40 + 537), int16_t(40 + 980)};
        mWindow = NewCWindow(nullptr, &bounds, reinterpret_cast<const unsigned char*>("\4Live"),
                             true, 0, nullptr, false, 0);
        ComponentDescription description = {SeqGrabComponentType, 0, 0, 0, 0};
        mGrabber = OpenComponent(FindNextComponent(nullptr, &description));
        SGInitialize(mGrabber);
        if (SGNewChannel(mGrabber, VideoMediaType, &mChannel) != noErr)
            return;
        Rect channel{20, 20, int16_t(20 + height), int16_t(20 + width)};
        SGSetChannelBounds(mChannel, &channel);
        SGSetGWorld(mGrabber, GetWindowPort(mWindow), nullptr);
        SGSetChannelRefCon(mChannel, reinterpret_cast<intptr_t>(this));
        VideoBottles bottles{1, &GrabberPreview::Display};
        SGSetVideoBottlenecks(mChannel, &bottles);
        mStarted = SGStartPreview(mGrabber) == noErr;
    }
    ~GrabberPreview() {
        if (mGrabber != nullptr) {
            SGStop(mGrabber);
            CloseComponent(mGrabber);
        }
        if (mWindow != nullptr)
            DisposeWindow(mWindow);
    }

    // Shows the next frame; false when none was drawn.
    bool ShowNext() {
        mClock.AdvanceMilliseconds(cFrameMilliseconds);
        int shown = mShown;
        return mStarted && SGIdle(mGrabber) == noErr && mShown == shown + 1 && mDrawn;
    }
    double Seconds() const { return mSeconds; }

private:
    static ComponentResult Display(SGChannel channel, int16_t buffer, MatrixRecord* matrix,
                                   MacRegion** clip, intptr_t refCon) {
        auto* self = reinterpret_cast<GrabberPreview*>(refCon);
        Rect bounds{};
        SGGetChannelBounds(channel, &bounds);
        float horizontal = float(cBoxWidth) / float(bounds.right - bounds.left);
        float vertical = float(cBoxHeight) / float(bounds.bottom - bounds.top);
        matrix->matrix[0][0] = Fixed(horizontal * 65536);
        matrix->matrix[1][1] = Fixed(vertical * 65536);
        double start = ThreadSeconds();
        self->mDrawn = SGDisplayFrame(channel, buffer, matrix, clip) == noErr;
        self->mSeconds += ThreadSeconds() - start;
        ++self->mShown;
        return noErr;
    }

    const std::vector<Bytes>& mFrames;
    FakeClock mClock;
    ScopedClockBackend mScopedClock{&mClock};
    EmulatedVideoDevices mDevices;
    FakeUSBRegistry mUSB;
    ScopedVideoDeviceInterface mScopedDevices{&mDevices};
    ScopedUSBRegistryBackend mScopedUSB{&mUSB};
    WindowRef mWindow = nullptr;
    SeqGrabComponent mGrabber = nullptr;
    SGChannel mChannel = nullptr;
    bool mStarted = false;
    bool mDrawn = false;
    int mShown = 0;
    double mSeconds = 0;
};

void PreviewAgainstDecodeFloor(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    std::vector<Bytes> frames = MakeFrames(width, height);
    int floorWidth = 0, floorHeight = 0;
    FloorSize(width, height, &floorWidth, &floorHeight);
    std::vector<uint32_t> decoded(size_t(floorWidth) * size_t(floorHeight));
    tjhandle decoder = tjInitDecompress();
    GrabberPreview ours(frames, uint32_t(width), uint32_t(height));
    double floorSeconds = 0;
    size_t next = 0;
    for (auto _ : state) {
        const Bytes& frame = frames[next++ % frames.size()];
        bool shown = ours.ShowNext();
        double start = ThreadSeconds();
        bool decodedWell =
            tjDecompress2(decoder, frame.data(), static_cast<unsigned long>(frame.size()),
                          reinterpret_cast<unsigned char*>(decoded.data()), floorWidth,
                          floorWidth * 4, floorHeight, TJPF_BGRX,
                          TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE) == 0;
        floorSeconds += ThreadSeconds() - start;
        benchmark::DoNotOptimize(decoded.data());
        if (!shown || !decodedWell || frames.size() != size_t(cFrames)) {
            state.SkipWithError("a frame was not drawn");
            break;
        }
    }
    tjDestroy(decoder);
    double iterations = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours.Seconds() / iterations;
    state.counters["floor_ms"] = 1000 * floorSeconds / iterations;
    state.counters["ratio"] = ours.Seconds() / floorSeconds;
}

BENCHMARK(PreviewAgainstDecodeFloor)
    ->Args({1280, 1024})
    ->Args({1600, 1200})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
