// Fake movie sources: frames are solid colours, seeks land on the described key frames.
#include "FakeMovieBackend.h"

#include <cstring>

#include "FileManager.h"

namespace {

// Plays back movies that tests describe as lists of solid-colour frames. OpenFile finds a movie by
// its path and gives a new source its own copy; NextFrame then hands out that copy's frames in
// list order, and a frame becomes pixels only when Convert is called. Sources report opens,
// decodes and seeks to counters in their backend, so the backend must outlive them.
class FakeFrame : public MovieFrame {
public:
    explicit FakeFrame(uint32_t colour) : mColour(colour) {}
    bool Convert(MoviePixelLayout layout, int32_t width, int32_t height, unsigned char* pixels,
                 size_t rowBytes) const override {
        // Refuses before any byte is written, so a failed call leaves the buffer as it was.
        if (width < 1 || height < 1 || rowBytes < size_t(width) * 4)
            return false;
        // Colour 0x00FF8040 splits into r 0xFF, g 0x80 and b 0x40, giving bytes 40 80 FF 00 as
        // BGRX and 00 FF 80 40 as XRGB.
        unsigned char r = uint8_t(mColour >> 16), g = uint8_t(mColour >> 8), b = uint8_t(mColour);
        unsigned char bgrx[4] = {b, g, r, 0}, xrgb[4] = {0, r, g, b};
        const unsigned char* pixel = layout == MoviePixelLayout::cBGRX ? bgrx : xrgb;
        for (int32_t v = 0; v < height; ++v)
            for (int32_t h = 0; h < width; ++h)
                std::memcpy(pixels + size_t(v) * rowBytes + size_t(h) * 4, pixel, 4);
        return true;
    }

private:
    uint32_t mColour;
};

} // namespace

class FakeMovieSource : public MovieSource {
public:
    FakeMovieSource(FakeMovieBackend* backend, const FakeMovie& movie)
        : mBackend(backend), mMovie(movie) {
        ++mBackend->mOpenSources;
    }
    ~FakeMovieSource() override { --mBackend->mOpenSources; }

    int32_t GetWidth() const override { return mMovie.width; }
    int32_t GetHeight() const override { return mMovie.height; }
    int32_t GetDuration() const override { return mMovie.duration; }
    std::unique_ptr<MovieFrame> NextFrame() override {
        // At the end nothing is counted and mNext stays put, so further calls keep returning null
        // until a seek.
        if (mNext >= mMovie.frames.size())
            return nullptr;
        const FakeMovieFrame& described = mMovie.frames[mNext++];
        ++mBackend->mDecodes;
        auto frame = std::make_unique<FakeFrame>(described.colour);
        frame->time = described.time;
        frame->duration = described.duration;
        return frame;
    }
    // Picks the last key frame at or before time, or frame 0 when there is none. The scan stops at
    // the first later frame, so frames must be in ascending time order. With key frames at 0, 100,
    // 200 and 300, time 250 gives index 2.
    bool SeekToKeyFrame(int32_t time) override {
        ++mBackend->mSeeks;
        size_t key = 0;
        for (size_t i = 0; i < mMovie.frames.size() && mMovie.frames[i].time <= time; ++i)
            if (mMovie.frames[i].key)
                key = i;
        mNext = key;
        return true;
    }

private:
    FakeMovieBackend* mBackend; // borrowed: outlives its sources
    FakeMovie mMovie;
    size_t mNext = 0;
};

// Three colours give start times 0, 100 and 200 and a duration of 300. Without keyFramesOnly just
// the first frame is a key frame, so every seek lands on it.
FakeMovie FakeMovieBackend::EvenMovie(const std::vector<uint32_t>& colours, bool keyFramesOnly) {
    FakeMovie movie;
    for (size_t i = 0; i < colours.size(); ++i)
        movie.frames.push_back({int32_t(i) * 100, 100, colours[i], keyFramesOnly || i == 0});
    movie.duration = int32_t(colours.size()) * 100;
    return movie;
}

std::unique_ptr<MovieSource> FakeMovieBackend::OpenFile(const char* posixPath, OSErr* error) {
    auto found = mMovies.find(posixPath);
    // The end check comes first because found may be read only when the path is known.
    if (found == mMovies.end() || found->second.frames.empty()) {
        *error = found == mMovies.end() ? OSErr(fnfErr) : OSErr(noMovieFound);
        return nullptr;
    }
    *error = noErr;
    return std::make_unique<FakeMovieSource>(this, found->second);
}

std::unique_ptr<MovieSource> FakeMovieBackend::OpenMemory(const unsigned char* data, size_t size,
                                                          OSErr* error) {
    // The bytes carry no terminator, so a string supplies one; the temporary lives until OpenFile
    // returns.
    return OpenFile(std::string(reinterpret_cast<const char*>(data), size).c_str(), error);
}
