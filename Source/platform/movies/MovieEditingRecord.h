// The records behind a movie being written, its track and its media, shared by
// MovieToolbox.cpp (which owns movies) and MovieEditing.cpp (the editing calls) only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "MovieToolbox.h"
#include "MovieWriter.h"

struct MovieEditingRecord;
struct TrackRecord;

struct MediaRecord {
    TrackRecord* track = nullptr; // the owner
    bool editing = false;
};

struct TrackRecord {
    MovieEditingRecord* movie = nullptr; // the owner
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<MediaRecord> media;
};

struct MovieEditingRecord {
    std::string path; // the movie's own file
    TimeScale timeScale = 600;
    std::unique_ptr<TrackRecord> track;
    std::unique_ptr<MovieWriter> writer; // from BeginMediaEdits until the flatten
    bool flattened = false;
};

// The movie toolbox's error of the last call.
OSErr ReportMoviesError(OSErr error);
// A reference number for an open movie file, released by CloseMovieFile.
int16_t RegisterMovieFile(const char* posixPath);
// The writing part of a movie; null for a movie that only reads.
MovieEditingRecord* GetMovieEditing(Movie movie);
// A new movie that writes; null when memory is short.
Movie NewEditedMovie(std::unique_ptr<MovieEditingRecord> editing);
