// What ffprobe (VISTREL_FFPROBE, found by CMake) and, when it is installed,
// gst-discoverer-1.0 (VISTREL_GST_DISCOVERER) read from a movie file: the tools other
// programs use stand in for "every common player".
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

struct ProbedMovie {
    bool read = false;
    std::string codecTag;
    int width = 0;
    int height = 0;
    int frames = 0;                // frames decoded from the start to the end (or to the cut)
    double duration = 0;           // seconds, as the container gives it
    double decodedEnd = 0;         // seconds: the start of the last frame that decoded
    std::vector<int> sizes;        // every packet's size, in order
    std::vector<double> durations; // from one start to the next; the last to the end
};

inline std::string RunForOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

inline std::string Quoted(const std::string& path) {
    return "'" + path + "'"; // test paths hold no quote
}

inline ProbedMovie ProbeMovie(const std::string& path) {
    ProbedMovie probed;
    std::string text = RunForOutput(std::string(VISTREL_FFPROBE) +
                                    " -v error -select_streams v:0 -count_frames -show_entries "
                                    "stream=codec_tag_string,width,height,nb_read_frames:format="
                                    "duration:packet=size,pts_time -of "
                                    "default=nw=1 " +
                                    Quoted(path) + " 2>/dev/null");
    std::istringstream lines(text);
    std::string line;
    std::vector<double> starts;
    while (std::getline(lines, line)) {
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "codec_tag_string")
            probed.codecTag = value;
        else if (key == "width")
            probed.width = std::atoi(value.c_str());
        else if (key == "height")
            probed.height = std::atoi(value.c_str());
        else if (key == "nb_read_frames")
            probed.frames = std::atoi(value.c_str()), probed.read = true;
        else if (key == "duration")
            probed.duration = std::atof(value.c_str());
        else if (key == "size")
            probed.sizes.push_back(std::atoi(value.c_str()));
        else if (key == "pts_time")
            starts.push_back(std::atof(value.c_str()));
    }
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        probed.durations.push_back(starts[i + 1] - starts[i]);
    if (!starts.empty())
        probed.durations.push_back(probed.duration - starts.back());
    // A cut file's last sample has no end the probe can see: its start stands for it.
    probed.decodedEnd = starts.empty() ? 0 : starts.back();
    return probed;
}

// What ffprobe says on its error output while it decodes every frame (a cut frame: "dqt: len
// 65 is too large", overreads); empty for a movie whose frames all decode.
inline std::string DecodeErrors(const std::string& path) {
    return RunForOutput(std::string(VISTREL_FFPROBE) +
                        " -v error -count_frames -select_streams v:0 -show_entries "
                        "stream=nb_read_frames " +
                        Quoted(path) + " 2>&1 >/dev/null");
}

// The length in seconds that gst-discoverer gives; -1 without the tool or when it gives none.
inline double GStreamerSeconds(const std::string& path) {
#ifdef VISTREL_GST_DISCOVERER
    std::string text =
        RunForOutput(std::string(VISTREL_GST_DISCOVERER) + " " + Quoted(path) + " 2>&1");
    size_t at = text.find("Duration: ");
    int hours = 0, minutes = 0;
    double seconds = 0;
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "Duration: %d:%d:%lf", &hours, &minutes, &seconds) != 3)
        return -1;
    return hours * 3600.0 + minutes * 60.0 + seconds;
#else
    (void)path;
    return -1;
#endif
}

// True when gst-discoverer finds a video stream of that size; true without the tool.
inline bool GStreamerReadsVideo(const std::string& path, int width, int height) {
#ifdef VISTREL_GST_DISCOVERER
    std::string text =
        RunForOutput(std::string(VISTREL_GST_DISCOVERER) + " -v " + Quoted(path) + " 2>&1");
    return text.find("Motion-JPEG") != std::string::npos &&
           text.find("Width: " + std::to_string(width)) != std::string::npos &&
           text.find("Height: " + std::to_string(height)) != std::string::npos;
#else
    (void)path, (void)width, (void)height;
    return true;
#endif
}
