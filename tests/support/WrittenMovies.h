// Movies written while the tests run by the program's own writers: the recording sink
// (MovieRecorder, frames lasting until the next capture time) and the movie toolbox's editing
// calls that the time-lapse writer makes (CreateMovieFile to FlattenMovieData, each sample
// with the duration it is given). Frame i is a solid colour, WrittenMovieColour(i).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FileManager.h"
#include "ImageCompression.h"
#include "MemoryManager.h"
#include "MovieRecorder.h"
#include "MovieToolbox.h"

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

namespace written_movies {

inline bool SpecOf(const std::string& path, FSSpec* spec) {
    size_t slash = path.rfind('/');
    FSVolumeRefNum volume = 0;
    int32_t folder = 0;
    if (FSGetDirectoryOfPOSIXPath(path.substr(0, slash).c_str(), &volume, &folder) != noErr)
        return false;
    OSErr made = FSMakeFSSpec(volume, folder, path.substr(slash + 1).c_str(), spec);
    return made == noErr || made == fnfErr;
}

// The time-lapse writer's calls: a temporary movie beside the target, flattened onto it.
inline bool WriteByEditing(const std::string& path, const std::vector<int32_t>& durations,
                           int32_t width, int32_t height) {
    FSSpec temporary{}, target{};
    if (!SpecOf(path + ".part", &temporary) || !SpecOf(path, &target))
        return false;
    int16_t file = 0;
    Movie movie = nullptr;
    if (CreateMovieFile(&temporary, 0, smSystemScript, createMovieFileDeleteCurFile, &file,
                        &movie) != noErr)
        return false;
    Track track = NewMovieTrack(movie, width << 16, height << 16, 0);
    Media media = NewTrackMedia(track, 0x76696465, 1000, nullptr, 0); // 'vide'
    bool written = media && BeginMediaEdits(media) == noErr;
    ImageDescription image{
        int32_t(sizeof(ImageDescription)), kJPEGCodecType, int16_t(width), int16_t(height), 0, 24};
    ImageDescription* description = &image;
    for (size_t i = 0; written && i < durations.size(); ++i) {
        std::vector<unsigned char> jpeg = WrittenMovieJpeg(width, height, i);
        Handle data = NewHandle(Size(jpeg.size()));
        std::copy(jpeg.begin(), jpeg.end(), *data);
        image.dataSize = int32_t(jpeg.size());
        written = AddMediaSample(media, data, 0, uint32_t(jpeg.size()), durations[i], &description,
                                 1, 0, nullptr) == noErr;
        DisposeHandle(data);
    }
    written = written && EndMediaEdits(media) == noErr &&
              InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), kFixedOne) == noErr;
    if (written)
        FlattenMovieData(movie, flattenAddMovieToDataFork, &target, 0, smSystemScript,
                         createMovieFileDeleteCurFile);
    written = written && GetMoviesError() == noErr;
    CloseMovieFile(file);
    DisposeMovie(movie);
    return written;
}

} // namespace written_movies

// Writes one frame per duration. The recording sink gives its last frame the length of the
// one before, so durations for it end with two equal ones. False when a write failed.
inline bool WriteProgramMovie(ProgramMovieWriter writer, const std::string& path,
                              const std::vector<int32_t>& durations, int32_t width = 64,
                              int32_t height = 48) {
    if (writer == ProgramMovieWriter::cTimeLapse)
        return written_movies::WriteByEditing(path, durations, width, height);
    OSErr error = paramErr;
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
