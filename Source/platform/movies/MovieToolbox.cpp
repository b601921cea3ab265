// Stands in for QuickTime's Movie Toolbox: start-up, opening movies from files and memory
// through the MovieSource seam (FFmpeg's libavformat and libavcodec behind it) and the
// movie's own calls (box, time, rate, volume, drawing target). Playback is in
// MoviePlayback.cpp, the controller in MovieController.cpp, visual contexts in
// MovieVisualContext.cpp.
#include "MovieToolbox.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "FileManager.h"
#include "MovieEditingRecord.h"
#include "MovieSource.h"
#include "MovieToolboxInternal.h"

using namespace MovieToolboxInternal;

namespace {

// The one error shared by all movies; calls set it through Report, successes included, so a later
// success replaces an earlier failure.
OSErr gMoviesError = noErr;
int32_t gEnterCount = 0;

OSErr Report(OSErr error) {
    gMoviesError = error;
    return error;
}

// Builds the movie around an opened source, with its first frame shown and the second pending. A
// null source passes on the backend's error, and *movie stays null on every failure.
OSErr MakeMovie(std::unique_ptr<MovieSource> source, OSErr error, Movie* movie) {
    *movie = nullptr;
    if (!source)
        return Report(error);
    // A movie is made only once a frame has decoded, so the playback code can use the current
    // frame without a null check.
    std::unique_ptr<MovieFrame> first = source->NextFrame();
    if (!first)
        return Report(noMovieFound);
    auto* made = new (std::nothrow) MovieRecord;
    if (!made)
        return Report(memFullErr);
    made->source = std::move(source);
    // Rect lists top, left, bottom, right, so the height comes before the width.
    made->box = Rect{0, 0, int16_t(made->source->GetHeight()), int16_t(made->source->GetWidth())};
    made->displayBox = made->box;
    made->fileDuration = made->source->GetDuration();
    // Without a length from the file, the first frame's end is the start value that DecodeNext
    // extends: frames of 0 to 40 and 40 to 80 give 80 after the next decode.
    made->duration = made->fileDuration > 0 ? made->fileDuration : FrameEnd(*first);
    made->current = std::move(first);
    // Must follow the lines above, as DecodeNext reads the source, both durations and the current
    // frame.
    made->pending = DecodeNext(made);
    *movie = made;
    return Report(noErr);
}

// Movie files opened by OpenMovieFile: their paths by reference number.
std::map<int16_t, std::string>& OpenMovieFiles() {
    static std::map<int16_t, std::string> files;
    return files;
}

} // namespace

OSErr ReportMoviesError(OSErr error) {
    return Report(error);
}

int16_t RegisterMovieFile(const char* posixPath) {
    static int16_t next = 0x4000;
    // Numbers count upwards, so closing a file does not hand its number to the next one opened.
    int16_t refNum = next++;
    OpenMovieFiles()[refNum] = posixPath;
    return refNum;
}

MovieEditingRecord* GetMovieEditing(Movie movie) {
    return movie ? movie->editing.get() : nullptr;
}

// Only the editing part is filled in; no source or frame is set, so the playback calls must not be
// used on such a movie. When memory is short, the editing record is destroyed with the parameter.
Movie NewEditedMovie(std::unique_ptr<MovieEditingRecord> editing) {
    auto* made = new (std::nothrow) MovieRecord;
    if (made)
        made->editing = std::move(editing);
    return made;
}

// ---- Start-up ----

OSErr EnterMovies() {
    ++gEnterCount;
    return Report(noErr);
}

void ExitMovies() {
    // An ExitMovies too many leaves the count at 0.
    if (gEnterCount > 0)
        --gEnterCount;
}

OSErr GetMoviesError() {
    return gMoviesError;
}

// ---- Opening ----

OSErr NewMovieFromProperties(const char* posixPath, Movie* movie) {
    OSErr error = noErr;
    std::unique_ptr<MovieSource> source = GetMovieBackend().OpenFile(posixPath, &error);
    return MakeMovie(std::move(source), error, movie);
}

OSErr NewMovieFromMemory(const unsigned char* data, size_t size, Movie* movie) {
    OSErr error = noErr;
    std::unique_ptr<MovieSource> source = GetMovieBackend().OpenMemory(data, size, &error);
    return MakeMovie(std::move(source), error, movie);
}

OSErr OpenMovieFile(const FSSpec* file, int16_t* refNum, int8_t permission) {
    *refNum = 0;
    char path[1024];
    // Only reading is offered; any other permission is refused before the path is looked up.
    if (permission != fsRdPerm)
        return Report(paramErr);
    OSErr error = FSpGetPOSIXPath(file, path, int32_t(sizeof path));
    if (error == noErr && !IsReadableFileAtPath(path))
        error = fnfErr;
    if (error != noErr)
        return Report(error);
    *refNum = RegisterMovieFile(path);
    return Report(noErr);
}

OSErr CloseMovieFile(int16_t refNum) {
    // erase returns how many entries went, so an unknown or already closed number gives paramErr.
    return Report(OpenMovieFiles().erase(refNum) ? OSErr(noErr) : OSErr(paramErr));
}

OSErr NewMovieFromFile(Movie* movie, int16_t refNum, int16_t* resID, unsigned char*, int16_t,
                       bool* dataRefWasChanged) {
    *movie = nullptr;
    if (resID)
        *resID = 0;
    if (dataRefWasChanged)
        *dataRefWasChanged = false;
    auto found = OpenMovieFiles().find(refNum);
    if (found == OpenMovieFiles().end())
        return Report(paramErr);
    // The number only leads to the stored path, and the backend opens the file itself, which is
    // why closing the number later does not disturb the movie.
    return NewMovieFromProperties(found->second.c_str(), movie);
}

void DisposeMovie(Movie movie) {
    if (!movie)
        return;
    // Detached while the movie still exists, since the call works on the record.
    if (movie->context)
        SetMovieVisualContext(movie, nullptr);
    // The controller is not deleted with its movie, so its pointer is cleared rather than left
    // dangling.
    if (movie->controller)
        movie->controller->movie = nullptr;
    delete movie;
}

// ---- The movie ----

void GetMovieBox(Movie movie, Rect* box) {
    *box = movie ? movie->box : Rect{};
}

TimeScale GetMovieTimeScale(Movie movie) {
    return movie ? kMovieTimeScale : 0;
}

TimeValue GetMovieDuration(Movie movie) {
    return movie ? movie->duration : 0;
}

TimeValue GetMovieTime(Movie movie, void*) {
    if (!movie)
        return 0;
    // While playing, the time comes from the clock, as movie->time moves only with MoviesTask. The
    // clamp means a looping movie reads as its duration at the end until the next task wraps it.
    if (movie->rate != 0)
        return int32_t(std::clamp<int64_t>(PlayingTime(movie), 0, movie->duration));
    return movie->time;
}

TimeValue GetMoviePosterTime(Movie) {
    return 0;
}

void SetMovieTimeValue(Movie movie, TimeValue time) {
    if (!movie)
        return;
    time = std::clamp(time, 0, movie->duration);
    // Anchoring anew lets a playing movie go on from here; the rate is not touched.
    Anchor(movie, time);
    // Without the limit of a playing task, the right frame is reached within this call, however
    // many must be decoded.
    ReachTime(movie, time, cUnbounded);
}

void GoToBeginningOfMovie(Movie movie) {
    SetMovieTimeValue(movie, 0);
}

void GoToEndOfMovie(Movie movie) {
    if (movie)
        SetMovieTimeValue(movie, movie->duration);
}

void SetMovieActive(Movie movie, bool active) {
    if (movie)
        movie->active = active;
}

bool GetMovieActive(Movie movie) {
    return movie && movie->active;
}

Fixed GetMoviePreferredRate(Movie movie) {
    return movie ? kFixedOne : 0;
}

Fixed GetMovieRate(Movie movie) {
    return movie ? movie->rate : 0;
}

// Prepares nothing, since opening already decoded the first frames; only a null movie is an error.
OSErr PrePrerollMovie(Movie movie, TimeValue, Fixed, void*, void*) {
    return Report(movie ? OSErr(noErr) : OSErr(invalidMovie));
}

OSErr PrerollMovie(Movie movie, TimeValue, Fixed) {
    return Report(movie ? OSErr(noErr) : OSErr(invalidMovie));
}

namespace MovieToolboxInternal {

void StartMovieAtRate(Movie movie, Fixed rate) {
    // Anchors at the time reached under the old rate before changing it. Otherwise the whole time
    // since the last anchor would count at the new rate: 1000 milliseconds played at 1.0 would
    // jump to 2000 on a switch to 2.0.
    Anchor(movie, GetMovieTime(movie, nullptr));
    movie->rate = rate;
}

} // namespace MovieToolboxInternal

void StartMovie(Movie movie) {
    if (movie)
        StartMovieAtRate(movie, kFixedOne);
}

void StopMovie(Movie movie) {
    if (!movie || movie->rate == 0)
        return;
    // Read before the rate becomes 0, because GetMovieTime then returns the stored time, which may
    // date from the last task.
    movie->time = GetMovieTime(movie, nullptr);
    movie->rate = 0;
}

bool IsMovieDone(Movie movie) {
    // GetMovieTime never exceeds the duration, so the end is met by equality, even before a task
    // has stopped the movie.
    return movie && !movie->looping && GetMovieTime(movie, nullptr) >= movie->duration;
}

void SetMovieVolume(Movie movie, int16_t volume) {
    if (movie)
        movie->volume = volume;
}

int16_t GetMovieVolume(Movie movie) {
    return movie ? movie->volume : 0;
}

void MoviesTask(Movie movie, int32_t) {
    // An inactive movie is neither advanced nor drawn, but its clock is not stopped: one that was
    // playing catches up once active again.
    if (!movie || !movie->active)
        return;
    // The time is advanced first so that Present draws the frame just reached.
    AdvancePlayingTime(movie);
    Present(movie);
}

ComponentResult GetMovieStatus(Movie movie, void*) {
    return movie ? ComponentResult(noErr) : ComponentResult(invalidMovie);
}

void SetMovieGWorld(Movie movie, GrafPort* port, GDevice**) {
    if (!movie)
        return;
    movie->port = port;
    movie->world = nullptr;
    // Forgets what the former target received, so the shown frame is drawn into the new one
    // without waiting for the next frame.
    movie->drawnSerial = 0;
}

void SetMovieGWorld(Movie movie, GWorld* world, GDevice**) {
    if (!movie)
        return;
    // The movie keeps only the pointer, and Present writes through it, so the world must outlive
    // its use here or be replaced first.
    movie->world = world;
    movie->port = nullptr;
    movie->drawnSerial = 0;
}

void GetMovieGWorld(Movie movie, GrafPort** port, GWorld** world) {
    *port = movie ? movie->port : nullptr;
    *world = movie ? movie->world : nullptr;
}
