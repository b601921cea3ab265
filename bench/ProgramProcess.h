// The program as the desktop benchmarks run it: a child process started from the release
// build's stage layout with a home, preferences and runtime folder of its own, its standard
// output read line by line from a pipe with each line's arrival time, and its processor time
// (user and system, every thread) read from /proc/<pid>/stat; the player the program is
// compared with runs as the same kind of child process, and shell commands (xdotool) through
// the tests' own runner. The runs of a
// desktop benchmark are measured inside one benchmark run, which reports their medians.
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "ShellCommand.h"

namespace bench {

inline double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline void SleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The user and system time the process has used so far, in seconds; negative when it is gone.
inline double ProcessorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return -1;
    // Fields counted from 1: the name is field 2, utime field 14 and stime field 15.
    std::istringstream fields(text.substr(nameEnd + 1));
    std::string field;
    unsigned long long ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14)
            ticks += std::strtoull(field.c_str(), nullptr, 10);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// A folder under $TMPDIR (else /tmp), removed with everything in it when destroyed.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base && base[0] == '/' ? base : "/tmp") + "/vistrel-bench-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            mPath = buffer.data();
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool IsValid() const { return !mPath.empty(); }
    const std::string& Path() const { return mPath; }
    // Makes the folder name (and its parents) inside this one; its full path.
    std::string MakeFolder(const std::string& name) const {
        std::string path = mPath + "/" + name;
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (!error)
            std::filesystem::permissions(path, std::filesystem::perms::owner_all, error);
        return error ? std::string() : path;
    }
    bool WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream out(mPath + "/" + name, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return bool(out);
    }

private:
    std::string mPath;
};

// A child process: the command runs with the environment changed by "NAME=value" (set) and
// "NAME" (unset) entries; its standard output comes back through a pipe when asked, else
// goes to /dev/null like its standard error. Stopped with SIGTERM (SIGKILL after two seconds)
// when destroyed.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::vector<std::string>& command, const std::vector<std::string>& changes,
               bool readOutput) {
        int pipeEnds[2] = {-1, -1};
        if (readOutput && pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        mStarted = SteadySeconds();
        mPid = fork();
        if (mPid == 0)
            RunChild(command, changes, pipeEnds[1]);
        if (readOutput) {
            ::close(pipeEnds[1]);
            mOutput = pipeEnds[0];
        }
        return mPid > 0;
    }

    pid_t Pid() const { return mPid; }
    // When the child was forked, on the SteadySeconds clock.
    double StartedAt() const { return mStarted; }

    // Waits until a line of standard output starts with one of the prefixes: true with the
    // line and its arrival time (SteadySeconds); false when the time runs out or output ends.
    bool WaitForLine(const std::vector<std::string>& prefixes, double timeoutSeconds,
                     std::string* line, double* arrival) {
        double end = SteadySeconds() + timeoutSeconds;
        for (;;) {
            if (TakeLine(prefixes, line)) {
                *arrival = mLastRead;
                return true;
            }
            double left = end - SteadySeconds();
            if (left <= 0 || !ReadSome(left))
                return false;
        }
    }

    bool IsRunning() {
        if (mPid <= 0)
            return false;
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) != mPid)
            return true;
        mPid = -1;
        return false;
    }

    // The exit status once the child ends within the time; -1 when it still runs.
    int Wait(double timeoutSeconds) {
        double end = SteadySeconds() + timeoutSeconds;
        while (mPid > 0) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (SteadySeconds() > end)
                return -1;
            SleepSeconds(0.01);
        }
        return -1;
    }

    void Stop() {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            if (Wait(2.0) < 0 && mPid > 0) {
                kill(mPid, SIGKILL);
                waitpid(mPid, nullptr, 0);
            }
            mPid = -1;
        }
        if (mOutput >= 0)
            ::close(mOutput);
        mOutput = -1;
    }

private:
    [[noreturn]] static void RunChild(const std::vector<std::string>& command,
                                      const std::vector<std::string>& changes, int output) {
        for (const std::string& change : changes) {
            size_t equals = change.find('=');
            if (equals == std::string::npos)
                unsetenv(change.c_str());
            else
                setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
        }
        int null = ::open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(output >= 0 ? output : null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        _exit(127);
    }

    bool TakeLine(const std::vector<std::string>& prefixes, std::string* line) {
        for (size_t end; (end = mPending.find('\n')) != std::string::npos;) {
            std::string text = mPending.substr(0, end);
            mPending.erase(0, end + 1);
            for (const std::string& prefix : prefixes) {
                if (text.compare(0, prefix.size(), prefix) == 0) {
                    *line = text;
                    return true;
                }
            }
        }
        return false;
    }

    // Reads what the pipe holds, waiting at most the time for it; false at its end.
    bool ReadSome(double timeoutSeconds) {
        if (mOutput < 0)
            return false;
        pollfd ready{mOutput, POLLIN, 0};
        int waited = poll(&ready, 1, int(timeoutSeconds * 1000) + 1);
        if (waited < 0 && errno == EINTR)
            return true;
        if (waited <= 0)
            return waited == 0;
        char buffer[4096];
        ssize_t count = ::read(mOutput, buffer, sizeof buffer);
        mLastRead = SteadySeconds();
        if (count <= 0)
            return false;
        mPending.append(buffer, size_t(count));
        return true;
    }

    pid_t mPid = -1;
    int mOutput = -1;
    double mStarted = 0;
    double mLastRead = 0;
    std::string mPending;
};

// The environment of a program run in the folder: its own home, configuration, runtime and
// picture folders, the simulated camera on or off, and its start-up timing lines on.
inline std::vector<std::string> ProgramEnvironment(const TemporaryFolder& folder,
                                                   bool simulatedCamera) {
    std::string home = folder.MakeFolder("home");
    folder.MakeFolder("home/Pictures");
    folder.MakeFolder("home/Videos");
    return {"HOME=" + home,
            "XDG_CONFIG_HOME=" + folder.MakeFolder("home/.config"),
            "XDG_RUNTIME_DIR=" + folder.MakeFolder("runtime"),
            "XDG_PICTURES_DIR=" + home + "/Pictures",
            "XDG_VIDEOS_DIR=" + home + "/Videos",
            simulatedCamera ? "VISTREL_SIMULATED_CAMERA=1" : "VISTREL_SIMULATED_CAMERA",
            "VISTREL_LOG_TIMES=1",
            "NO_AT_BRIDGE=1",
            "GDK_BACKEND=x11"};
}

// Writes the program's preferences file (the text of its one group) into the folder's home.
inline bool WriteProgramPreferences(const TemporaryFolder& folder, const std::string& lines) {
    folder.MakeFolder("home/.config/vistrel-zr");
    return folder.WriteFile("home/.config/vistrel-zr/preferences.ini", "[Preferences]\n" + lines);
}

// The share of one core the process used over the seconds (its processor time over the
// wall time); negative when it ended meanwhile.
inline double MeasureProcessorShare(pid_t pid, double seconds) {
    double startWall = SteadySeconds();
    double startUsed = ProcessorSeconds(pid);
    SleepSeconds(seconds);
    double used = ProcessorSeconds(pid);
    double wall = SteadySeconds() - startWall;
    if (startUsed < 0 || used < 0)
        return -1;
    return (used - startUsed) / wall;
}

// The middle value, or the mean of the middle two; 0 without values.
inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What one run of a desktop benchmark measured: the seconds it stands for and its counters,
// or why it could not be measured.
struct RunMeasurement {
    std::string error; // empty when measured
    double seconds = 0;
    std::vector<std::pair<std::string, double>> counters;
};

// Measures the runs one after the other in one benchmark run and reports the median of the
// seconds and of each counter (over the runs that have it). The benchmark library's own
// repetitions are not used: its aggregates read statistics that a repetition skipped with an
// error never got, and a skipped first repetition crashes the benchmark (Debian's 1.7), while
// a program that does not start in time on a loaded machine is such a skip. The first run
// that cannot be measured skips the whole benchmark with its reason.
inline void ReportMedianOfRuns(benchmark::State& state, int runs,
                               const std::function<RunMeasurement()>& measure) {
    for (auto _ : state) {
        std::vector<RunMeasurement> measured;
        for (int run = 0; run < runs; ++run) {
            measured.push_back(measure());
            if (!measured.back().error.empty())
                break;
        }
        if (!measured.back().error.empty()) {
            state.SkipWithError(measured.back().error.c_str());
            break;
        }
        std::vector<double> seconds;
        for (const RunMeasurement& one : measured)
            seconds.push_back(one.seconds);
        state.SetIterationTime(Median(seconds));
        for (const RunMeasurement& one : measured) {
            for (const auto& [name, ignored] : one.counters) {
                if (state.counters.count(name))
                    continue;
                std::vector<double> values;
                for (const RunMeasurement& other : measured)
                    for (const auto& [otherName, value] : other.counters)
                        if (otherName == name)
                            values.push_back(value);
                state.counters[name] = Median(values);
            }
        }
        state.counters["runs"] = double(runs);
    }
}

} // namespace bench
