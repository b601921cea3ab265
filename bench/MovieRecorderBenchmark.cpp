// Processor time per recorded frame of the recording path (the camera's Motion JPEG frame
// handed to the recording sink, which stores it without decoding) against, in the same
// loop, what a recorder that re-encodes spends on the same 1600 × 1200 frame: a TurboJPEG
// decode and an encode at the same quality (85). The ratio counter is the recording path's
// time over the re-encoding's; the goal is at most 0.1.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include "MovieRecorder.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int cWidth = 1600;
constexpr int cHeight = 1200;
constexpr int cQuality = 85;
constexpr int cFramesPerFile = 300; // a new file now and then keeps the disk use small

// A camera frame of gradients, fine detail and the frame's own offset, as the cameras send
// it (4:2:2).
Bytes CameraFrame(int index) {
    Bytes pixels(size_t(cWidth) * cHeight * 4);
    for (int v = 0; v < cHeight; ++v)
        for (int h = 0; h < cWidth; ++h) {
            unsigned char* p = &pixels[(size_t(v) * cWidth + size_t(h)) * 4];
            p[0] = uint8_t(h / 7 + v / 5 + index * 3);
            p[1] = uint8_t(((h + index) ^ v) & 0x3F) + uint8_t(v / 4);
            p[2] = uint8_t(h / 6);
        }
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjhandle handle = tjInitCompress();
    tjCompress2(handle, pixels.data(), cWidth, cWidth * 4, cHeight, TJPF_BGRX, &jpeg, &size,
                TJSAMP_422, cQuality, 0);
    Bytes stream(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return stream;
}

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::string MoviePath() {
    const char* base = std::getenv("TMPDIR");
    return std::string(base && base[0] ? base : "/tmp") + "/vistrel-bench-recording-" +
           std::to_string(getpid()) + ".mov";
}

// What a recorder that re-encodes does with a frame: decode it, encode it again.
class ReEncoder {
public:
    ReEncoder() : mPixels(size_t(cWidth) * cHeight * 4) {}
    ~ReEncoder() {
        tjFree(mOutput);
        tjDestroy(mDecoder);
        tjDestroy(mEncoder);
    }
    bool ReEncode(const Bytes& jpeg) {
        if (tjDecompress2(mDecoder, jpeg.data(), jpeg.size(), mPixels.data(), cWidth, cWidth * 4,
                          cHeight, TJPF_BGRX, 0) != 0)
            return false;
        return tjCompress2(mEncoder, mPixels.data(), cWidth, cWidth * 4, cHeight, TJPF_BGRX,
                           &mOutput, &mOutputSize, TJSAMP_422, cQuality, 0) == 0;
    }

private:
    tjhandle mDecoder = tjInitDecompress();
    tjhandle mEncoder = tjInitCompress();
    Bytes mPixels;
    unsigned char* mOutput = nullptr;
    unsigned long mOutputSize = 0;
};

void RecordingAgainstReEncoding(benchmark::State& state) {
    std::vector<Bytes> frames;
    for (int i = 0; i < 8; ++i)
        frames.push_back(CameraFrame(i));
    const std::string path = MoviePath();
    ReEncoder reEncoder;
    std::unique_ptr<MovieRecorder> recorder;
    double recordSeconds = 0, reEncodeSeconds = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        if (frame % cFramesPerFile == 0) {
            if (recorder)
                recorder->Finish();
            OSErr error = noErr;
            recorder = MovieRecorder::Create(path.c_str(), cWidth, cHeight, &error);
            if (!recorder) {
                state.SkipWithError("the movie file cannot be made");
                break;
            }
        }
        const Bytes& jpeg = frames[size_t(frame % int64_t(frames.size()))];
        RecordedFrame recorded{jpeg.data(), jpeg.size(), RecordedFrameFormat::cMotionJPEG,
                               cWidth,      cHeight,     uint64_t(frame) * 33333};
        double start = ProcessSeconds();
        OSErr added = recorder->AddFrame(recorded);
        double middle = ProcessSeconds();
        bool reEncoded = reEncoder.ReEncode(jpeg);
        double end = ProcessSeconds();
        if (added != noErr || !reEncoded) {
            state.SkipWithError("a frame failed");
            break;
        }
        recordSeconds += middle - start;
        reEncodeSeconds += end - middle;
        ++frame;
    }
    if (recorder)
        recorder->Finish();
    unlink(path.c_str());
    state.counters["frame_kB"] = double(frames[0].size()) / 1024;
    state.counters["record_ms"] = 1000 * recordSeconds / double(state.iterations());
    state.counters["reencode_ms"] = 1000 * reEncodeSeconds / double(state.iterations());
    state.counters["ratio"] = recordSeconds / reEncodeSeconds;
}
BENCHMARK(RecordingAgainstReEncoding)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
