// A movie backend for tests: movies described frame by frame (start, length, one colour,
// key frame or not) under a path name, decoded without any file, with counts of the
// frames decoded and the seeks made.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "MovieSource.h"

struct FakeMovieFrame {
    int32_t time;
    int32_t duration;
    uint32_t colour; // 0x00RRGGBB
    bool key;
};

struct FakeMovie {
    int32_t width = 64;
    int32_t height = 48;
    int32_t duration = 0; // what the file would say; 0: nothing
    std::vector<FakeMovieFrame> frames;
};

class FakeMovieBackend : public MovieBackend {
public:
    // Four frames of 100 ms, each a key frame, in the given colours.
    static FakeMovie EvenMovie(const std::vector<uint32_t>& colours, bool keyFramesOnly = true);

    void AddMovie(const std::string& path, const FakeMovie& movie) { mMovies[path] = movie; }

    std::unique_ptr<MovieSource> OpenFile(const char* posixPath, OSErr* error) override;
    // Memory holds a path name of a movie added before.
    std::unique_ptr<MovieSource> OpenMemory(const unsigned char* data, size_t size,
                                            OSErr* error) override;

    int32_t GetDecodeCount() const { return mDecodes; }
    int32_t GetSeekCount() const { return mSeeks; }
    int32_t GetOpenSourceCount() const { return mOpenSources; }

private:
    friend class FakeMovieSource;

    std::map<std::string, FakeMovie> mMovies;
    int32_t mDecodes = 0;
    int32_t mSeeks = 0;
    int32_t mOpenSources = 0;
};
