// Launch to live picture: the time from the exec of the release build's program (from its
// stage layout, under a virtual X server, with a fresh home and the simulated camera) to the
// first camera frame it draws, less the intro's 1000 ms. The program's start-up timing lines
// (VISTREL_LOG_TIMES=1) are read from a pipe and timed as they arrive: the frame line is
// "timing: first frame drawn" (or "timing: live picture started" where the program has no
// such line), and "timing: intro end", when present, also gives the time from the intro's end
// to that frame. Its anchor, measured beside it in each run, is the floor of any GTK program:
// a minimal GTK 3 program's exec to the first draw of a window of the program's size
// (minimal_gtk_window, in the same environment). The ratio is the launch over that floor;
// budget_ratio is the launch over its budget of 150 ms (goal: at most 1). Five launches of
// each in one benchmark run report their medians.
#include <string>

#include <benchmark/benchmark.h>

#include "ProgramProcess.h"

namespace {

constexpr double cIntroMilliseconds = 1000;
constexpr double cBudgetMilliseconds = 150;
const char* const cIntroEnd = "timing: intro end";
constexpr int cRuns = 5;

// Milliseconds from the exec of the minimal GTK program to its first drawn window; 0 when
// it was not drawn.
double MeasureGtkWindow() {
    bench::TemporaryFolder folder;
    bench::ChildProcess window;
    if (!folder.IsValid() ||
        !window.Start({VISTREL_GTK_WINDOW}, bench::ProgramEnvironment(folder, false), true))
        return 0;
    std::string line;
    double arrival = 0;
    if (!window.WaitForLine({"drawn"}, 30, &line, &arrival))
        return 0;
    return 1000 * (arrival - window.StartedAt());
}

bench::RunMeasurement MeasureLaunch() {
    bench::RunMeasurement measured;
    bench::TemporaryFolder folder;
    bench::ChildProcess program;
    if (!folder.IsValid() ||
        !program.Start({VISTREL_PROGRAM}, bench::ProgramEnvironment(folder, true), true)) {
        measured.error = "the program did not start";
        return measured;
    }
    std::string line;
    double arrival = 0, introEnd = -1;
    bool drawn = false;
    while (!drawn && program.WaitForLine(
                         {cIntroEnd, "timing: first frame drawn", "timing: live picture started"},
                         30, &line, &arrival)) {
        if (line.compare(0, std::string(cIntroEnd).size(), cIntroEnd) == 0)
            introEnd = arrival;
        else
            drawn = true;
    }
    if (!drawn) {
        measured.error = "no camera frame was drawn";
        return measured;
    }
    double toFrame = 1000 * (arrival - program.StartedAt());
    double launch = toFrame - cIntroMilliseconds;
    double floor = MeasureGtkWindow();
    if (floor <= 0) {
        measured.error = "the minimal GTK window was not drawn";
        return measured;
    }
    measured.seconds = toFrame / 1000;
    measured.counters = {{"launch_ms", launch},
                         {"gtk_window_ms", floor},
                         {"ratio", launch / floor},
                         {"budget_ratio", launch / cBudgetMilliseconds}};
    if (introEnd >= 0)
        measured.counters.push_back({"after_intro_ms", 1000 * (arrival - introEnd)});
    return measured;
}

void LaunchToLivePicture(benchmark::State& state) {
    bench::ReportMedianOfRuns(state, cRuns, MeasureLaunch);
}

} // namespace

BENCHMARK(LaunchToLivePicture)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
