// Movies written while the tests run by the program's own writers: the recording sink
// (MovieRecorder, frames lasting until the next capture time) and the movie writer that the
// time-lapse editing calls fill sample by sample (MovieWriter, each sample with the duration
// it is given). Frame i is a solid colour, WrittenMovieColour(i).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ImageCompression.h"
#include "MovieRecorder.h"
#include "MovieWriter.h"

enum class ProgramMovieWriter { cRecording, cTimeLapse };

inline uint32_t WrittenMovieColour(size_t index) {
    constexpr uint32_t cColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000};
    return cColours[index % 5];
}

inline std::vector<unsigned char> WrittenMovieJpeg(int32_t width, int32_t height, size_t index) {
    uint32_t colour = WrittenMovieColour(index);
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = (unsigned char)(colour & 0xFF);
        pixels[i + 1] = (unsigned char)((colour >> 8) & 0xFF);
        pixels[i + 2] = (unsigned char)((colour >> 16) & 0xFF);
    }
    std::vector<unsigned char> jpeg;
    CompressBGRXToJpeg(pixels.data(), width, height, size_t(width) * 4, 90, &jpeg);
    return jpeg;
}

// Writes one frame per duration. The recording sink gives its last frame the length of the
// one before, so durations for it end with two equal ones. False when a write failed.
inline bool WriteProgramMovie(ProgramMovieWriter writer, const std::string& path,
                              const std::vector<int32_t>& durations, int32_t width = 64,
                              int32_t height = 48) {
    OSErr error = paramErr;
    if (writer == ProgramMovieWriter::cTimeLapse) {
        auto movie = MovieWriter::Create(path.c_str(), width, height, &error);
        for (size_t i = 0; movie && error == noErr && i < durations.size(); ++i) {
            std::vector<unsigned char> jpeg = WrittenMovieJpeg(width, height, i);
            error = movie->WriteSample(jpeg.data(), jpeg.size(), durations[i]);
        }
        return movie && error == noErr && movie->Finish() == noErr;
    }
    auto recorder = MovieRecorder::Create(path.c_str(), width, height, &error);
    uint64_t capture = 1000000;
    for (size_t i = 0; recorder && error == noErr && i < durations.size(); ++i) {
        std::vector<unsigned char> jpeg = WrittenMovieJpeg(width, height, i);
        RecordedFrame frame{jpeg.data(), jpeg.size(), RecordedFrameFormat::cMotionJPEG,
                            width,       height,      capture};
        error = recorder->AddFrame(frame);
        capture += uint64_t(durations[i]) * 1000;
    }
    return recorder && error == noErr && recorder->Finish() == noErr;
}
