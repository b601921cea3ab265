// The running program's processor use (user and system time of all its threads, read from
// /proc over 10 seconds), run from the release build's stage layout under a virtual X server:
// - idle at the live screen without a camera, once the no-camera notice has been dismissed;
//   the ratio is the share of one core's 10 seconds (goal: below 0.01);
// - the live preview of the simulated camera's 1280 × 1024 Motion JPEG at 30 frames a second
//   (asked for through the stored camera resolution preference) in its 600 × 480 box, against
//   ffplay playing the same camera frames as a Motion JPEG stream at 30 frames a second,
//   scaled to the same box, measured the same way in the same run (where ffplay is missing,
//   ffmpeg's own SDL output). The simulated camera draws and compresses its frames inside the
//   program, which a real camera does not; the same run times that drawing here and takes it
//   off the program's time for at most 30 frames a second. The ratio is the program's time
//   less the camera's over the player's; ratio_with_camera keeps the camera's part in.
// Each is measured three times in one benchmark run and reports the medians.
#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ProgramProcess.h"
#include "SimulatedCamera.h"

namespace {

using bench::ChildProcess;
using bench::TemporaryFolder;

constexpr double cWindowSeconds = 10;
constexpr int cRuns = 3;
constexpr double cSettleSeconds = 2;
constexpr int cFrameWidth = 1280, cFrameHeight = 1024;
constexpr int cStreamFrames = 90; // three seconds, played in a loop
const char* const cPreviewBox = "scale=600:480";
const char* const cResolution1280x1024 = "CameraResolution=2\n";

int VisibleWindows(pid_t pid) {
    std::string list =
        bench::CommandOutput(std::string(VISTREL_XDOTOOL) + " search --onlyvisible --pid " +
                             std::to_string(pid) + " 2>/dev/null");
    int count = 0;
    for (char c : list)
        count += c == '\n';
    return count;
}

bool WaitForVisibleWindows(pid_t pid, int count, double timeoutSeconds) {
    double end = bench::SteadySeconds() + timeoutSeconds;
    while (VisibleWindows(pid) != count) {
        if (bench::SteadySeconds() > end)
            return false;
        bench::SleepSeconds(0.1);
    }
    return true;
}

bench::RunMeasurement Failed(const char* reason) {
    bench::RunMeasurement failed;
    failed.error = reason;
    return failed;
}

bench::RunMeasurement MeasureIdleWithoutCamera() {
    TemporaryFolder folder;
    ChildProcess program;
    if (!folder.IsValid() ||
        !program.Start({VISTREL_PROGRAM}, bench::ProgramEnvironment(folder, false), true))
        return Failed("the program did not start");
    // The live screen comes up with its no-camera notice over it; Return dismisses it.
    if (!WaitForVisibleWindows(program.Pid(), 2, 30))
        return Failed("no notice of the missing camera");
    bench::CommandOutput(std::string(VISTREL_XDOTOOL) + " key Return");
    if (!WaitForVisibleWindows(program.Pid(), 1, 10))
        return Failed("the notice stayed");
    bench::SleepSeconds(cSettleSeconds);
    double share = bench::MeasureProcessorShare(program.Pid(), cWindowSeconds);
    if (share < 0)
        return Failed("the program ended");
    bench::RunMeasurement measured;
    measured.seconds = cWindowSeconds;
    measured.counters = {{"program_cpu_ms", 1000 * share * cWindowSeconds}, {"ratio", share}};
    return measured;
}

void IdleAtLiveScreenWithoutCamera(benchmark::State& state) {
    bench::ReportMedianOfRuns(state, cRuns, MeasureIdleWithoutCamera);
}

// The simulated camera's frames at 1280 × 1024, one JPEG after the other.
std::string CameraStream() {
    std::string stream;
    std::vector<uint8_t> jpeg;
    for (int i = 0; i < cStreamFrames; ++i) {
        SimulatedCamera::DrawFrame(cFrameWidth, cFrameHeight, uint32_t(i), jpeg);
        stream.append(jpeg.begin(), jpeg.end());
    }
    return stream;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The share of a core the simulated camera spends making 30 frames a second at the size.
double CameraShare() {
    constexpr int cFrames = 30;
    std::vector<uint8_t> jpeg;
    double start = ThreadSeconds();
    for (int i = 0; i < cFrames; ++i)
        SimulatedCamera::DrawFrame(cFrameWidth, cFrameHeight, uint32_t(1000 + i), jpeg);
    return ThreadSeconds() - start; // the time of one second's frames
}

// The program's share of a core while it previews; negative when it cannot be measured.
double ProgramPreviewShare() {
    TemporaryFolder folder;
    if (!folder.IsValid() || !bench::WriteProgramPreferences(folder, cResolution1280x1024))
        return -1;
    ChildProcess program;
    if (!program.Start({VISTREL_PROGRAM}, bench::ProgramEnvironment(folder, true), true))
        return -1;
    std::string line;
    double arrival = 0;
    if (!program.WaitForLine({"timing: first frame drawn", "timing: live picture started"}, 30,
                             &line, &arrival))
        return -1;
    bench::SleepSeconds(cSettleSeconds);
    return bench::MeasureProcessorShare(program.Pid(), cWindowSeconds);
}

std::vector<std::string> PlayerCommand(const std::string& stream) {
#ifdef VISTREL_FFPLAY
    return {VISTREL_FFPLAY, "-hide_banner", "-loglevel",  "error", "-nostats", "-an", "-sn",
            "-f",           "mjpeg",        "-framerate", "30",    "-loop",    "0",   "-vf",
            cPreviewBox,    stream};
#else
    return {VISTREL_FFMPEG, "-hide_banner",
            "-loglevel",    "error",
            "-nostats",     "-re",
            "-stream_loop", "-1",
            "-f",           "mjpeg",
            "-framerate",   "30",
            "-i",           stream,
            "-vf",          std::string(cPreviewBox) + ",format=yuv420p",
            "-f",           "sdl2",
            "preview"};
#endif
}

// The player's share of a core while it plays the stream; negative when it cannot be measured.
double PlayerShare(const std::string& stream) {
    ChildProcess player;
    if (!player.Start(PlayerCommand(stream), {"SDL_AUDIODRIVER=dummy"}, false) ||
        !WaitForVisibleWindows(player.Pid(), 1, 30))
        return -1;
    bench::SleepSeconds(cSettleSeconds);
    return bench::MeasureProcessorShare(player.Pid(), cWindowSeconds);
}

bench::RunMeasurement MeasurePreviewAgainstPlayer(const std::string& stream) {
    double program = ProgramPreviewShare();
    if (program < 0)
        return Failed("the program's preview could not be measured");
    double player = PlayerShare(stream);
    if (player <= 0)
        return Failed("the player could not be measured");
    double camera = CameraShare();
    bench::RunMeasurement measured;
    measured.seconds = cWindowSeconds;
    measured.counters = {{"program_cpu_ms", 1000 * program * cWindowSeconds},
                         {"camera_cpu_ms", 1000 * camera * cWindowSeconds},
                         {"player_cpu_ms", 1000 * player * cWindowSeconds},
                         {"ratio", (program - camera) / player},
                         {"ratio_with_camera", program / player}};
    return measured;
}

void PreviewAgainstPlayer(benchmark::State& state) {
    TemporaryFolder folder;
    if (!folder.IsValid() || !folder.WriteFile("camera.mjpeg", CameraStream())) {
        state.SkipWithError("the stream could not be written");
        return;
    }
    std::string stream = folder.Path() + "/camera.mjpeg";
    bench::ReportMedianOfRuns(state, cRuns, [&] { return MeasurePreviewAgainstPlayer(stream); });
}

} // namespace

BENCHMARK(IdleAtLiveScreenWithoutCamera)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewAgainstPlayer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
