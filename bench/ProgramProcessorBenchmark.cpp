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
//   off the program's time for at most 30 frames a second. The virtual X server's processor
//   time over the same span (the Xvfb of this DISPLAY, which draws what each one sends) is
//   counted with each, since work moved into the X server is no saving. The ratio is the
//   program's time less the camera's, with its X server's, over the player's with its X
//   server's (goal: at most 0.25); ratio_with_camera keeps the camera's part in, and
//   ratio_without_x_server leaves both servers' parts out. frame_ms is the program's time
//   (less the camera's) per frame of the camera's 30 a second, and frame_to_floor that over
//   TurboJPEG's decode of the same frames at the smallest DCT scale covering the box, with
//   the fast DCT and upsampling (goal: at most 1.3).
// Each is measured three times in one benchmark run and reports the medians.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <turbojpeg.h>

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
constexpr int cCameraFramesPerSecond = 30;
constexpr int cBoxWidth = 600, cBoxHeight = 480;
const char* const cPreviewBox = "scale=600:480";
const char* const cResolution1280x1024 = "CameraResolution=2\n";

int VisibleWindows(pid_t pid) {
    std::string list =
        test_support::Output(std::string(VISTREL_XDOTOOL) + " search --onlyvisible --pid " +
                             std::to_string(pid) + " 2>/dev/null");
    if (list.empty())
        return 0;
    return 1 + int(std::count(list.begin(), list.end(), '\n'));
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
    test_support::Output(std::string(VISTREL_XDOTOOL) + " key Return");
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

// The virtual X server of this DISPLAY (Xvfb started with ":N" as xvfb-run starts it); -1
// when there is none.
pid_t XServerPid() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] != ':')
        return -1;
    std::string number = std::string(display).substr(0, std::string(display).find('.'));
    pid_t found = -1;
    DIR* processes = opendir("/proc");
    while (dirent* entry = processes ? readdir(processes) : nullptr) {
        pid_t pid = pid_t(std::strtol(entry->d_name, nullptr, 10));
        if (pid <= 0)
            continue;
        std::ifstream in("/proc/" + std::string(entry->d_name) + "/cmdline", std::ios::binary);
        std::string command((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> arguments;
        for (size_t start = 0, end; start < command.size(); start = end + 1) {
            end = command.find('\0', start);
            if (end == std::string::npos)
                end = command.size();
            arguments.push_back(command.substr(start, end - start));
        }
        if (arguments.size() < 2)
            continue;
        const std::string& name = arguments[0];
        bool server = name.size() >= 4 && name.compare(name.size() - 4, 4, "Xvfb") == 0;
        for (size_t i = 1; server && i < arguments.size(); ++i)
            if (arguments[i] == number)
                found = pid;
    }
    if (processes)
        closedir(processes);
    return found;
}

// A process's share of a core, and the X server's over the same span.
struct Shares {
    double process = -1;
    double xServer = -1;
};

Shares MeasureWithXServer(pid_t pid, pid_t xServer, double seconds) {
    double startWall = bench::SteadySeconds();
    double startUsed = bench::ProcessorSeconds(pid), startServer = bench::ProcessorSeconds(xServer);
    bench::SleepSeconds(seconds);
    double used = bench::ProcessorSeconds(pid), server = bench::ProcessorSeconds(xServer);
    double wall = bench::SteadySeconds() - startWall;
    Shares shares;
    if (startUsed >= 0 && used >= 0)
        shares.process = (used - startUsed) / wall;
    if (startServer >= 0 && server >= 0)
        shares.xServer = (server - startServer) / wall;
    return shares;
}

// TurboJPEG's time per frame decoding the camera's frames at the smallest DCT scale that
// covers the box, fast DCT and upsampling, into BGRX.
double DecodeFloorSeconds() {
    constexpr int cFrames = 30;
    std::vector<std::vector<uint8_t>> frames(cFrames);
    for (int i = 0; i < cFrames; ++i)
        SimulatedCamera::DrawFrame(cFrameWidth, cFrameHeight, uint32_t(2000 + i),
                                   frames[size_t(i)]);
    int count = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&count);
    int width = cFrameWidth, height = cFrameHeight;
    for (int i = 0; i < count; ++i) {
        int w = TJSCALED(cFrameWidth, factors[i]), h = TJSCALED(cFrameHeight, factors[i]);
        if (w >= cBoxWidth && h >= cBoxHeight && w * h < width * height)
            width = w, height = h;
    }
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    tjhandle decoder = tjInitDecompress();
    double start = ThreadSeconds();
    for (int round = 0; round < 3; ++round)
        for (const std::vector<uint8_t>& frame : frames)
            tjDecompress2(decoder, frame.data(), static_cast<unsigned long>(frame.size()),
                          reinterpret_cast<unsigned char*>(pixels.data()), width, width * 4, height,
                          TJPF_BGRX, TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE);
    double seconds = (ThreadSeconds() - start) / (3 * cFrames);
    tjDestroy(decoder);
    return seconds;
}

// The program's share of a core while it previews, and its X server's; negative when it
// cannot be measured.
Shares ProgramPreviewShares() {
    TemporaryFolder folder;
    if (!folder.IsValid() || !bench::WriteProgramPreferences(folder, cResolution1280x1024))
        return {};
    ChildProcess program;
    if (!program.Start({VISTREL_PROGRAM}, bench::ProgramEnvironment(folder, true), true))
        return {};
    std::string line;
    double arrival = 0;
    if (!program.WaitForLine({"timing: first frame drawn", "timing: live picture started"}, 30,
                             &line, &arrival))
        return {};
    bench::SleepSeconds(cSettleSeconds);
    return MeasureWithXServer(program.Pid(), XServerPid(), cWindowSeconds);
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

// The player's share of a core while it plays the stream, and its X server's; negative when
// it cannot be measured.
Shares PlayerShares(const std::string& stream) {
    ChildProcess player;
    if (!player.Start(PlayerCommand(stream), {"SDL_AUDIODRIVER=dummy"}, false) ||
        !WaitForVisibleWindows(player.Pid(), 1, 30))
        return {};
    bench::SleepSeconds(cSettleSeconds);
    return MeasureWithXServer(player.Pid(), XServerPid(), cWindowSeconds);
}

bench::RunMeasurement MeasurePreviewAgainstPlayer(const std::string& stream) {
    Shares program = ProgramPreviewShares();
    if (program.process < 0)
        return Failed("the program's preview could not be measured");
    if (program.xServer < 0)
        return Failed("no virtual X server of this display (run under xvfb-run)");
    Shares player = PlayerShares(stream);
    if (player.process <= 0 || player.xServer < 0)
        return Failed("the player could not be measured");
    double camera = CameraShare();
    double floor = DecodeFloorSeconds();
    double frame = (program.process - camera) / cCameraFramesPerSecond;
    double ms = 1000 * cWindowSeconds;
    bench::RunMeasurement measured;
    measured.seconds = cWindowSeconds;
    measured.counters = {
        {"program_cpu_ms", ms * program.process},
        {"program_x_server_cpu_ms", ms * program.xServer},
        {"camera_cpu_ms", ms * camera},
        {"player_cpu_ms", ms * player.process},
        {"player_x_server_cpu_ms", ms * player.xServer},
        {"ratio", (program.process - camera + program.xServer) / (player.process + player.xServer)},
        {"ratio_with_camera",
         (program.process + program.xServer) / (player.process + player.xServer)},
        {"ratio_without_x_server", (program.process - camera) / player.process},
        {"frame_ms", 1000 * frame},
        {"floor_frame_ms", 1000 * floor},
        {"frame_to_floor", frame / floor}};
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
