// The movie toolbox over the movie source seam: each movie keeps the frame its time has
// reached and the one decoded after it, plays against the layer's clock and draws into a
// window, an offscreen or a visual context.
#include "MovieToolbox.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Clock.h"
#include "FileManager.h"
#include "ImagePixels.h"
#include "MovieDrawing.h"
#include "MovieEditingRecord.h"
#include "MovieSource.h"
#include "Quartz2D.h"

namespace {

// Frames decoded at most by one task of a playing movie; a movie more frames behind than
// that seeks instead of decoding its way there.
constexpr int32_t cFramesPerTask = 4;
constexpr int32_t cUnbounded = 0x7FFFFFFF;
constexpr int16_t cFullVolume = 0x100;

OSErr gMoviesError = noErr;
int32_t gEnterCount = 0;

OSErr Report(OSErr error) {
    gMoviesError = error;
    return error;
}

int64_t NowMilliseconds() {
    return int64_t(MicrosecondsValue() / 1000u);
}

bool IsEmpty(const Rect& box) {
    return box.bottom <= box.top || box.right <= box.left;
}

} // namespace

struct CVPixelBufferRecord {
    int32_t references = 1;
    int32_t width = 0;
    int32_t height = 0;
    size_t rowBytes = 0;
    bool locked = false;
    std::vector<unsigned char> bytes;
};

struct QTVisualContextRecord {
    QTPixelBufferAttributes attributes{};
    size_t rowBytes = 0;
    QTVisualContextImageAvailableCallback callback = nullptr;
    void* refCon = nullptr;
    Movie movie = nullptr;            // the movie attached to it, which points back
    CVPixelBufferRef image = nullptr; // owned reference: the image received last
    int64_t imageTime = -1;
    uint64_t imageSerial = 0; // the movie's frame serial the image shows
};

struct MovieControllerRecord {
    Movie movie = nullptr; // borrowed: the movie points back while both live
    int32_t flags = 0;
};

struct MovieRecord {
    std::unique_ptr<MovieSource> source;
    std::unique_ptr<MovieFrame> current; // the frame shown: never null
    std::unique_ptr<MovieFrame> pending; // the frame after it, null at the stream's end
    uint64_t serial = 1;                 // counts the frames shown
    Rect box{};
    int32_t fileDuration = 0;
    int32_t duration = 0;
    int32_t time = 0;
    Fixed rate = 0;
    int64_t anchorClock = 0; // while playing: the clock's milliseconds at anchorTime
    int32_t anchorTime = 0;
    bool active = true;
    bool looping = false;
    int16_t volume = cFullVolume;
    GrafPort* port = nullptr; // borrowed drawing targets
    GWorld* world = nullptr;
    uint64_t drawnSerial = 0; // the frame drawn into the target last
    Rect displayBox{};
    std::vector<uint32_t> display; // the shown frame converted to the display box's size
    uint64_t displaySerial = 0;
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    QTVisualContextRef context = nullptr; // borrowed: attached while both live
    MovieController controller = nullptr; // borrowed
    // Cleared when a seek forwards landed no later than where the movie was (a stream
    // whose key frames lie far apart), so that playback does not seek back again and again.
    bool seekAheadHelps = true;
    // A movie made by CreateMovieFile: what it writes.
    std::unique_ptr<MovieEditingRecord> editing;
};

namespace {

// Times from a damaged file may lie near the top of the range: the end never wraps.
int32_t FrameEnd(const MovieFrame& frame) {
    return int32_t(std::min<int64_t>(int64_t(frame.time) + frame.duration, INT32_MAX));
}

// The next frame of the stream; at its end the duration shrinks to the last frame's end.
std::unique_ptr<MovieFrame> DecodeNext(Movie movie) {
    std::unique_ptr<MovieFrame> frame = movie->source->NextFrame();
    if (frame && movie->fileDuration == 0)
        movie->duration = std::max(movie->duration, FrameEnd(*frame));
    if (!frame)
        movie->duration = std::min(movie->duration, FrameEnd(*movie->current));
    return frame;
}

void ShowFrame(Movie movie, std::unique_ptr<MovieFrame> frame) {
    movie->current = std::move(frame);
    ++movie->serial;
}

// Positions the stream at the key frame before time and decodes its first frame.
void SeekTo(Movie movie, int32_t time) {
    if (!movie->source->SeekToKeyFrame(time))
        return;
    std::unique_ptr<MovieFrame> first = movie->source->NextFrame();
    if (!first) {
        movie->pending.reset();
        return;
    }
    ShowFrame(movie, std::move(first));
    movie->pending = DecodeNext(movie);
}

bool IsFarBehind(Movie movie, int64_t time) {
    return movie->pending && movie->seekAheadHelps &&
           time - movie->pending->time > int64_t(cFramesPerTask) * movie->pending->duration;
}

// Shows the last frame that starts at or before time, decoding at most maxFrames frames.
void ReachTime(Movie movie, int64_t time, int32_t maxFrames) {
    if (time < movie->current->time) {
        SeekTo(movie, int32_t(time));
        movie->seekAheadHelps = true;
    } else if (IsFarBehind(movie, time)) {
        int32_t before = movie->current->time;
        SeekTo(movie, int32_t(time));
        movie->seekAheadHelps = movie->current->time > before;
    }
    for (int32_t decoded = 0; decoded < maxFrames && movie->pending && movie->pending->time <= time;
         ++decoded) {
        ShowFrame(movie, std::move(movie->pending));
        movie->pending = DecodeNext(movie);
    }
}

int64_t PlayingTime(Movie movie) {
    int64_t elapsed = NowMilliseconds() - movie->anchorClock;
    return movie->anchorTime + elapsed * movie->rate / kFixedOne;
}

void Anchor(Movie movie, int32_t time) {
    movie->time = time;
    movie->anchorTime = time;
    movie->anchorClock = NowMilliseconds();
}

// A playing movie's time from the clock: at the end it wraps to 0 when looping, else stops.
void AdvancePlayingTime(Movie movie) {
    if (movie->rate == 0)
        return;
    int64_t time = PlayingTime(movie);
    if (time >= movie->duration) {
        if (movie->looping && movie->duration > 0) {
            Anchor(movie, int32_t(time % movie->duration));
        } else {
            movie->time = movie->duration;
            movie->rate = 0;
        }
    } else {
        movie->time = int32_t(std::max<int64_t>(0, time));
    }
    ReachTime(movie, movie->time, cFramesPerTask);
}

bool UpdateDisplayPixels(Movie movie) {
    int32_t width = movie->displayBox.right - movie->displayBox.left;
    int32_t height = movie->displayBox.bottom - movie->displayBox.top;
    if (movie->displaySerial == movie->serial && movie->displayWidth == width &&
        movie->displayHeight == height)
        return true;
    movie->display.assign(size_t(width) * size_t(height), 0);
    if (!movie->current->Convert(MoviePixelLayout::cBGRX, width, height,
                                 reinterpret_cast<unsigned char*>(movie->display.data()),
                                 size_t(width) * 4))
        return false;
    movie->displaySerial = movie->serial;
    movie->displayWidth = width;
    movie->displayHeight = height;
    return true;
}

// Copies the display pixels into the offscreen's pixels, clipped to its bounds.
void DrawIntoWorld(Movie movie, const GWorld& world) {
    const Rect& box = movie->displayBox;
    int32_t top = std::max(box.top, world.bounds.top), left = std::max(box.left, world.bounds.left);
    int32_t bottom = std::min(box.bottom, world.bounds.bottom);
    int32_t right = std::min(box.right, world.bounds.right);
    if (bottom <= top || right <= left)
        return;
    for (int32_t v = top; v < bottom; ++v) {
        const uint32_t* from = movie->display.data() +
                               size_t(v - box.top) * size_t(movie->displayWidth) +
                               size_t(left - box.left);
        auto* to = static_cast<unsigned char*>(world.baseAddress) +
                   ptrdiff_t(v - world.bounds.top) * world.rowBytes +
                   ptrdiff_t(left - world.bounds.left) * 4;
        std::memcpy(to, from, size_t(right - left) * 4);
    }
}

void DeliverImage(QTVisualContextRef context, Movie movie);

// Hands the shown frame to where the movie draws, when that has not got it yet.
void Present(Movie movie) {
    if (movie->context) {
        if (movie->context->imageSerial != movie->serial)
            DeliverImage(movie->context, movie);
        return;
    }
    if (movie->drawnSerial == movie->serial || IsEmpty(movie->displayBox) ||
        (!movie->port && !movie->world) || !UpdateDisplayPixels(movie))
        return;
    if (movie->world)
        DrawIntoWorld(movie, *movie->world);
    else
        DrawMoviePixelsInWindowPort(movie->port, movie->display.data(), movie->displayWidth,
                                    movie->displayHeight, movie->displayBox);
    movie->drawnSerial = movie->serial;
}

OSErr MakeMovie(std::unique_ptr<MovieSource> source, OSErr error, Movie* movie) {
    *movie = nullptr;
    if (!source)
        return Report(error);
    std::unique_ptr<MovieFrame> first = source->NextFrame();
    if (!first)
        return Report(noMovieFound);
    auto* made = new (std::nothrow) MovieRecord;
    if (!made)
        return Report(memFullErr);
    made->source = std::move(source);
    made->box = Rect{0, 0, int16_t(made->source->GetHeight()), int16_t(made->source->GetWidth())};
    made->displayBox = made->box;
    made->fileDuration = made->source->GetDuration();
    made->duration = made->fileDuration > 0 ? made->fileDuration : FrameEnd(*first);
    made->current = std::move(first);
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
    int16_t refNum = next++;
    OpenMovieFiles()[refNum] = posixPath;
    return refNum;
}

MovieEditingRecord* GetMovieEditing(Movie movie) {
    return movie ? movie->editing.get() : nullptr;
}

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
    return NewMovieFromProperties(found->second.c_str(), movie);
}

void DisposeMovie(Movie movie) {
    if (!movie)
        return;
    if (movie->context)
        SetMovieVisualContext(movie, nullptr);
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
    Anchor(movie, time);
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

OSErr PrePrerollMovie(Movie movie, TimeValue, Fixed, void*, void*) {
    return Report(movie ? OSErr(noErr) : OSErr(invalidMovie));
}

OSErr PrerollMovie(Movie movie, TimeValue, Fixed) {
    return Report(movie ? OSErr(noErr) : OSErr(invalidMovie));
}

namespace {

void StartMovieAtRate(Movie movie, Fixed rate) {
    Anchor(movie, GetMovieTime(movie, nullptr));
    movie->rate = rate;
}

} // namespace

void StartMovie(Movie movie) {
    if (movie)
        StartMovieAtRate(movie, kFixedOne);
}

void StopMovie(Movie movie) {
    if (!movie || movie->rate == 0)
        return;
    movie->time = GetMovieTime(movie, nullptr);
    movie->rate = 0;
}

bool IsMovieDone(Movie movie) {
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
    if (!movie || !movie->active)
        return;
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
    movie->drawnSerial = 0;
}

void SetMovieGWorld(Movie movie, GWorld* world, GDevice**) {
    if (!movie)
        return;
    movie->world = world;
    movie->port = nullptr;
    movie->drawnSerial = 0;
}

void GetMovieGWorld(Movie movie, GrafPort** port, GWorld** world) {
    *port = movie ? movie->port : nullptr;
    *world = movie ? movie->world : nullptr;
}

// ---- The controller ----

MovieController NewMovieController(Movie movie, const Rect* box, int32_t flags) {
    if (!movie || movie->controller)
        return nullptr;
    auto* controller = new (std::nothrow) MovieControllerRecord;
    if (!controller)
        return nullptr;
    controller->movie = movie;
    controller->flags = flags;
    movie->controller = controller;
    movie->displayBox = box ? *box : Rect{};
    movie->drawnSerial = 0;
    return controller;
}

void DisposeMovieController(MovieController controller) {
    if (!controller)
        return;
    if (controller->movie)
        controller->movie->controller = nullptr;
    delete controller;
}

namespace {

void StepFrames(Movie movie, int32_t steps) {
    StopMovie(movie);
    for (; steps > 0 && movie->pending; --steps)
        ReachTime(movie, movie->pending->time, cUnbounded);
    for (; steps < 0 && movie->current->time > 0; ++steps)
        ReachTime(movie, movie->current->time - 1, cUnbounded);
    Anchor(movie, movie->current->time);
}

} // namespace

ComponentResult MCDoAction(MovieController controller, int16_t action, void* params) {
    Movie movie = controller ? controller->movie : nullptr;
    if (!movie)
        return badControllerErr;
    switch (action) {
    case mcActionPlay: {
        Fixed rate = Fixed(reinterpret_cast<intptr_t>(params));
        if (rate == 0)
            StopMovie(movie);
        else
            StartMovieAtRate(movie, rate);
        return noErr;
    }
    case mcActionStep:
        StepFrames(movie, int32_t(reinterpret_cast<intptr_t>(params)));
        return noErr;
    case mcActionSetLooping:
        movie->looping = params != nullptr;
        return noErr;
    case mcActionGetLooping:
        *static_cast<bool*>(params) = movie->looping;
        return noErr;
    default:
        return badControllerErr;
    }
}

ComponentResult MCIdle(MovieController controller) {
    if (!controller || !controller->movie)
        return badControllerErr;
    MoviesTask(controller->movie, 0);
    return noErr;
}

ComponentResult MCDraw(MovieController controller, WindowRecord*) {
    if (!controller || !controller->movie)
        return badControllerErr;
    controller->movie->drawnSerial = 0;
    Present(controller->movie);
    return noErr;
}

ComponentResult MCPositionController(MovieController controller, const Rect* movieRect, const Rect*,
                                     int32_t flags) {
    if (!controller || !controller->movie || !movieRect)
        return badControllerErr;
    controller->flags = flags;
    controller->movie->displayBox = *movieRect;
    controller->movie->drawnSerial = 0;
    return noErr;
}

// ---- Visual contexts and pixel buffers ----

OSStatus QTPixelBufferContextCreate(const QTPixelBufferAttributes* attributes,
                                    QTVisualContextRef* context) {
    *context = nullptr;
    if (!attributes ||
        (attributes->pixelFormat != kCVPixelFormatType_32ARGB &&
         attributes->pixelFormat != kCVPixelFormatType_32BGRA) ||
        !ImageSizeAcceptable(attributes->width, attributes->height, cMaxMoviePixels))
        return qtVisualContextCreateErr;
    size_t alignment = size_t(std::max(1, attributes->bytesPerRowAlignment));
    auto* made = new (std::nothrow) QTVisualContextRecord;
    if (!made)
        return qtVisualContextCreateErr;
    made->attributes = *attributes;
    made->rowBytes = (size_t(attributes->width) * 4 + alignment - 1) / alignment * alignment;
    *context = made;
    return noErr;
}

void QTVisualContextRelease(QTVisualContextRef context) {
    if (!context)
        return;
    if (context->movie)
        SetMovieVisualContext(context->movie, nullptr);
    CVPixelBufferRelease(context->image);
    delete context;
}

OSStatus SetMovieVisualContext(Movie movie, QTVisualContextRef context) {
    if (!movie)
        return invalidMovie;
    if (movie->context)
        movie->context->movie = nullptr;
    movie->context = nullptr;
    if (!context)
        return noErr;
    if (context->movie)
        context->movie->context = nullptr;
    context->movie = movie;
    context->imageSerial = 0;
    movie->context = context;
    return noErr;
}

OSStatus QTVisualContextSetImageAvailableCallback(QTVisualContextRef context,
                                                  QTVisualContextImageAvailableCallback callback,
                                                  void* refCon) {
    if (!context)
        return paramErr;
    context->callback = callback;
    context->refCon = refCon;
    return noErr;
}

void QTVisualContextTask(QTVisualContextRef) {}

namespace {

void DeliverImage(QTVisualContextRef context, Movie movie) {
    auto* image = new (std::nothrow) CVPixelBufferRecord;
    if (!image)
        return;
    image->width = context->attributes.width;
    image->height = context->attributes.height;
    image->rowBytes = context->rowBytes;
    image->bytes.assign(image->rowBytes * size_t(image->height), 0);
    MoviePixelLayout layout = context->attributes.pixelFormat == kCVPixelFormatType_32BGRA
                                  ? MoviePixelLayout::cBGRX
                                  : MoviePixelLayout::cXRGB;
    if (!movie->current->Convert(layout, image->width, image->height, image->bytes.data(),
                                 image->rowBytes)) {
        CVPixelBufferRelease(image);
        return;
    }
    CVPixelBufferRelease(context->image);
    context->image = image;
    context->imageTime = movie->current->time;
    context->imageSerial = movie->serial;
    if (context->callback) {
        CVTimeStamp stamp{};
        stamp.videoTimeScale = kMovieTimeScale;
        stamp.videoTime = context->imageTime;
        stamp.rateScalar = 1.0;
        context->callback(context, &stamp, context->refCon);
    }
}

} // namespace

OSStatus QTVisualContextCopyImageForTime(QTVisualContextRef context, void*,
                                         const CVTimeStamp* timeStamp, CVPixelBufferRef* image) {
    *image = nullptr;
    if (!context || !context->image || (timeStamp && timeStamp->videoTime != context->imageTime))
        return paramErr;
    ++context->image->references;
    *image = context->image;
    return noErr;
}

CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint64_t) {
    if (!buffer)
        return paramErr;
    buffer->locked = true;
    return noErr;
}

CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint64_t) {
    if (!buffer)
        return paramErr;
    buffer->locked = false;
    return noErr;
}

void* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer) {
    return buffer && buffer->locked ? buffer->bytes.data() : nullptr;
}

size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer) {
    return buffer ? buffer->rowBytes : 0;
}

size_t CVPixelBufferGetWidth(CVPixelBufferRef buffer) {
    return buffer ? size_t(buffer->width) : 0;
}

size_t CVPixelBufferGetHeight(CVPixelBufferRef buffer) {
    return buffer ? size_t(buffer->height) : 0;
}

void CVPixelBufferRelease(CVPixelBufferRef buffer) {
    if (buffer && --buffer->references == 0)
        delete buffer;
}
