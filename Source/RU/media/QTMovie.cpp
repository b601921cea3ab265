// QTMovie: opening, the offscreen test and frame grabs through the visual context.
#include "QTMovie.h"

#include <cstring>
#include <vector>

#include "MacOSXUtils.h"
#include "Quartz2D.h"

namespace {

// Opens a movie file and copies single frames out of it as images. The constructor turns folder
// and name into a URL, and CreateQTMovieFromURL creates the movie and a pixel-buffer context of
// its size, or gives both up on failure. A grab attaches that context, moves the movie to the
// wanted time, lets it render, copies the pixel buffer into an image and detaches the context
// again. Callers test IsValid after construction, since a failed opening is not thrown.
constexpr int32_t cVisualContextError = -4960;
// Rows may be padded: 321 pixels take 1284 bytes, which rounds up to 1296 as a multiple of 16, so
// code that reads the buffer must use its reported row length rather than width * 4.
constexpr int32_t cBytesPerRowAlignment = 16;

// Copies the time stamp of the image the context received into the grab's local stamp.
void GrabFrameCallback(QTVisualContextRef, const CVTimeStamp* timeStamp, void* refCon) {
    std::memcpy(refCon, timeStamp, sizeof(CVTimeStamp));
}

// Points the movie at a graphics world for a scope and back at what it had.
class ScopedMovieWorld {
public:
    ScopedMovieWorld(Movie movie, GWorld* world) : mMovie(movie) {
        GetMovieGWorld(movie, &mPort, &mWorld);
        SetMovieGWorld(movie, world, nullptr);
    }
    ~ScopedMovieWorld() {
        if (mPort)
            SetMovieGWorld(mMovie, mPort, nullptr);
        else
            SetMovieGWorld(mMovie, mWorld, nullptr);
    }
    ScopedMovieWorld(const ScopedMovieWorld&) = delete;
    ScopedMovieWorld& operator=(const ScopedMovieWorld&) = delete;

private:
    Movie mMovie;
    GrafPort* mPort = nullptr;
    GWorld* mWorld = nullptr;
};

} // namespace

QTMovie::QTMovie(const UUDirectory& folder, const UUFileSystemString<256>& name) {
    UUOwned<MacFileURL> url = MacOSXUtils::GetURLFromDirAndFile(folder, name);
    // mLastError stays 0 here, so only IsValid shows that nothing was opened.
    if (url.IsEmpty())
        return;
    CreateQTMovieFromURL(url.Get());
    if (mMovie)
        ::GetMovieBox(mMovie, &mMovieBox);
}

QTMovie::~QTMovie() {
    // Detached first, so that the movie no longer refers to the context released below.
    if (mMovie)
        SetMovieVisualContext(mMovie, nullptr);
    DisposeMovie(mMovie);
    QTVisualContextRelease(mVisualContext);
}

void QTMovie::CreateQTMovieFromURL(const MacFileURL* url) {
    mLastError = NewMovieFromProperties(url->GetPOSIXPath(), &mMovie);
    // DisposeAfterError leaves mLastError alone, so the cause can still be read afterwards.
    if (mLastError != noErr)
        return DisposeAfterError();
    Rect box;
    ::GetMovieBox(mMovie, &box);
    int32_t width = box.right - box.left, height = box.bottom - box.top;
    if (width <= 0 || height <= 0) {
        mLastError = paramErr;
        return DisposeAfterError();
    }
    QTPixelBufferAttributes attributes{kCVPixelFormatType_32BGRA, width, height,
                                       cBytesPerRowAlignment};
    if (QTPixelBufferContextCreate(&attributes, &mVisualContext) != noErr) {
        mLastError = cVisualContextError;
        return DisposeAfterError();
    }
}

void QTMovie::DisposeAfterError() {
    if (mMovie) {
        SetMovieVisualContext(mMovie, nullptr);
        DisposeMovie(mMovie);
        mMovie = nullptr;
    }
    QTVisualContextRelease(mVisualContext);
    mVisualContext = nullptr;
}

int32_t QTMovie::CheckMovieErrors() {
    int32_t width = mMovieBox.right - mMovieBox.left, height = mMovieBox.bottom - mMovieBox.top;
    if (!mMovie || width <= 0 || height <= 0)
        return 1;
    // The offscreen world draws straight into this memory, so the vector has to outlive it; a 320
    // x 240 movie gives 76800 pixels in rows of 1280 bytes.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    GWorldPtr offscreen = nullptr;
    if (QTNewGWorldFromPtr(&offscreen, k32BGRAPixelFormat, &mMovieBox, nullptr, nullptr, 0,
                           pixels.data(), width * 4) != noErr)
        return 1;
    int32_t status = 0;
    {
        // The inner scope puts the movie's former world back before the offscreen is disposed.
        ScopedMovieWorld world(mMovie, offscreen);
        MoviesTask(mMovie, 0);
        status = GetMovieStatus(mMovie, nullptr);
    }
    DisposeGWorld(offscreen);
    return status;
}

void QTMovie::Prepare() {
    if (!IsValid())
        return;
    // Both preroll calls get the current time and the preferred rate, which is how StartMovie will
    // play.
    TimeValue time = GetMovieTime(mMovie, nullptr);
    Fixed rate = GetMoviePreferredRate(mMovie);
    PrePrerollMovie(mMovie, time, rate, nullptr, nullptr);
    PrerollMovie(mMovie, time, rate);
}

UUOwned<UUBitmapWithPixels> QTMovie::GrabScreenAtTime(int32_t time) {
    if (!IsValid())
        return UUOwned<UUBitmapWithPixels>();
    mLastError = SetMovieVisualContext(mMovie, mVisualContext);
    if (mLastError != noErr)
        return UUOwned<UUBitmapWithPixels>();
    CGImageRef image = CreateImageFromFrameTime(time);
    UUOwned<UUBitmapWithPixels> bitmap = MacOSXUtils::CreateBitmapFromCGImage(image);
    CGImageRelease(image);
    mLastError = SetMovieVisualContext(mMovie, nullptr);
    return bitmap;
}

CGImageRef QTMovie::CreateImageFromFrameTime(int32_t time) {
    // GrabFrameCallback fills this while the movie renders; it then selects the image to copy from
    // the context.
    CVTimeStamp stamp{};
    if (!mMovie || QTVisualContextSetImageAvailableCallback(mVisualContext, GrabFrameCallback,
                                                            &stamp) != noErr)
        return nullptr;
    TimeValue remembered = GetMovieTime(mMovie, nullptr);
    SetMovieTimeValue(mMovie, time);
    MoviesTask(mMovie, 0);
    // The callback writes to a local variable, so it must not stay installed after this function
    // ends.
    if (QTVisualContextSetImageAvailableCallback(mVisualContext, nullptr, nullptr) != noErr)
        return nullptr;
    QTVisualContextTask(mVisualContext);
    CVPixelBufferRef buffer = nullptr;
    CGImageRef image = nullptr;
    if (QTVisualContextCopyImageForTime(mVisualContext, nullptr, &stamp, &buffer) == noErr) {
        // The base address may be read only while the buffer is locked. The format flags describe
        // BGRA bytes as little-endian 32-bit words whose top byte is ignored, hence an opaque
        // image.
        CVPixelBufferLockBaseAddress(buffer, 0);
        // The image keeps a copy of its own: it never refers to the buffer once released.
        image = CGImageCreateWithPixels(
            CVPixelBufferGetWidth(buffer), CVPixelBufferGetHeight(buffer), 8, 32,
            kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst,
            static_cast<const unsigned char*>(CVPixelBufferGetBaseAddress(buffer)),
            ptrdiff_t(CVPixelBufferGetBytesPerRow(buffer)));
        CVPixelBufferUnlockBaseAddress(buffer, 0);
        CVPixelBufferRelease(buffer);
    }
    // Puts the movie back where it was, whether or not an image could be copied.
    SetMovieTimeValue(mMovie, remembered);
    return image;
}

CGImageRef QTMovie::CreateImageFromPosterTime() {
    return mMovie ? CreateImageFromFrameTime(GetMoviePosterTime(mMovie)) : nullptr;
}

CGRect QTMovie::GetCGRect() const {
    return CGRect{double(mMovieBox.left), double(mMovieBox.top),
                  double(mMovieBox.right - mMovieBox.left),
                  double(mMovieBox.bottom - mMovieBox.top)};
}
