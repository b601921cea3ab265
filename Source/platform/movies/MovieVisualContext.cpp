// Stands in for QuickTime's pixel-buffer visual contexts and Core Video's pixel buffers:
// each frame a movie shows is converted by FFmpeg's libswscale (through the MovieSource
// seam) into a reference-counted buffer that the context's callback is told about.
#include "MovieToolbox.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "ImagePixels.h"
#include "MovieSource.h"
#include "MovieToolboxInternal.h"

// Keeps a movie's latest frame as a pixel buffer for a caller to copy. A context is created with a
// size and format, then tied to one movie by SetMovieVisualContext. DeliverImage converts the
// movie's current frame into a new buffer, stores it in the context and calls the callback, after
// which QTVisualContextCopyImageForTime hands out counted references. A buffer's pixels are
// reachable only between locking and unlocking it, and the last release deletes it.
OSStatus QTPixelBufferContextCreate(const QTPixelBufferAttributes* attributes,
                                    QTVisualContextRef* context) {
    *context = nullptr;
    if (!attributes ||
        (attributes->pixelFormat != kCVPixelFormatType_32ARGB &&
         attributes->pixelFormat != kCVPixelFormatType_32BGRA) ||
        !ImageSizeAcceptable(attributes->width, attributes->height, cMaxMoviePixels))
        return qtVisualContextCreateErr;
    // An alignment of 0 or less becomes 1, which keeps the rounding below from dividing by zero.
    size_t alignment = size_t(std::max(1, attributes->bytesPerRowAlignment));
    auto* made = new (std::nothrow) QTVisualContextRecord;
    if (!made)
        return qtVisualContextCreateErr;
    made->attributes = *attributes;
    // Rounds four bytes per pixel up to a multiple of the alignment: width 10 with alignment 16
    // gives 40, then 55 / 16 * 16 = 48.
    made->rowBytes = (size_t(attributes->width) * 4 + alignment - 1) / alignment * alignment;
    *context = made;
    return noErr;
}

void QTVisualContextRelease(QTVisualContextRef context) {
    if (!context)
        return;
    // Detaching clears the movie's pointer too, which would otherwise outlive the record deleted
    // below.
    if (context->movie)
        SetMovieVisualContext(context->movie, nullptr);
    // Gives up only the context's own reference, so an image a caller has copied lives on.
    CVPixelBufferRelease(context->image);
    delete context;
}

OSStatus SetMovieVisualContext(Movie movie, QTVisualContextRef context) {
    if (!movie)
        return invalidMovie;
    // The link is one to one: both old partners are unhooked before the new pair is joined.
    if (movie->context)
        movie->context->movie = nullptr;
    movie->context = nullptr;
    if (!context)
        return noErr;
    if (context->movie)
        context->movie->context = nullptr;
    context->movie = movie;
    // A movie's serial starts at 1, so 0 matches no shown frame; the old image stays until the
    // next delivery.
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

namespace MovieToolboxInternal {

void DeliverImage(QTVisualContextRef context, Movie movie) {
    // Each frame gets a new buffer because callers may still hold the previous one. If allocation
    // or conversion fails, the context keeps its old image and the callback stays silent.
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
        // Called last, so the callback can already copy the image with this stamp, which lives
        // only for the call.
        context->callback(context, &stamp, context->refCon);
    }
}

} // namespace MovieToolboxInternal

OSStatus QTVisualContextCopyImageForTime(QTVisualContextRef context, void*,
                                         const CVTimeStamp* timeStamp, CVPixelBufferRef* image) {
    *image = nullptr;
    // Without a time stamp the latest image is given; otherwise the time must match exactly: 433
    // fails for an image at 400.
    if (!context || !context->image || (timeStamp && timeStamp->videoTime != context->imageTime))
        return paramErr;
    // The caller owns this reference and must release it.
    ++context->image->references;
    *image = context->image;
    return noErr;
}

CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint64_t) {
    if (!buffer)
        return paramErr;
    // A flag, not a count: one unlock ends any number of locks.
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
