// Launch to live picture: the time from the exec of the release build's program (from its
// stage layout, under a virtual X server, with a fresh home and the simulated camera) to the
// first camera frame it draws, less the intro's 1000 ms. The program's start-up timing lines
// (VISTREL_LOG_TIMES=1) are read from a pipe and timed as they arrive: the frame line is
// "timing: first frame drawn" (or "timing: live picture started" where the program has no
// such line), and "timing: intro end", when present, also gives the time from the intro's end
// to that frame. The ratio is the launch time over its budget of 300 ms (goal: at most 1).
#include <string>

#include <benchmark/benchmark.h>

#include "ProgramProcess.h"

namespace {

constexpr double cIntroMilliseconds = 1000;
constexpr double cBudgetMilliseconds = 300;
const char* const cIntroEnd = "timing: intro end";

void LaunchToLivePicture(benchmark::State& state) {
    for (auto _ : state) {
        bench::TemporaryFolder folder;
        bench::ChildProcess program;
        if (!folder.IsValid() ||
            !program.Start({VISTREL_PROGRAM}, bench::ProgramEnvironment(folder, true), true)) {
            state.SkipWithError("the program did not start");
            break;
        }
        std::string line;
        double arrival = 0, introEnd = -1;
        bool drawn = false;
        while (!drawn && program.WaitForLine({cIntroEnd, "timing: first frame drawn",
                                              "timing: live picture started"},
                                             30, &line, &arrival)) {
            if (line.compare(0, std::string(cIntroEnd).size(), cIntroEnd) == 0)
                introEnd = arrival;
            else
                drawn = true;
        }
        if (!drawn) {
            state.SkipWithError("no camera frame was drawn");
            break;
        }
        double toFrame = 1000 * (arrival - program.StartedAt());
        double launch = toFrame - cIntroMilliseconds;
        state.SetIterationTime(toFrame / 1000);
        state.counters["launch_ms"] = launch;
        if (introEnd >= 0)
            state.counters["after_intro_ms"] = 1000 * (arrival - introEnd);
        state.counters["ratio"] = launch / cBudgetMilliseconds;
    }
}

} // namespace

BENCHMARK(LaunchToLivePicture)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
