// QTMovie: a movie file opened with a pixel-buffer visual context, from which single frames
// are copied into new bitmaps (thumbnails, and the movie that the movie player plays).
#pragma once

#include <cstdint>

#include "ImageIO.h"
#include "MovieToolbox.h"
#include "UUBitmapWithPixels.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUOwned.h"

class MacFileURL;
struct CGRect;

class QTMovie {
public:
    QTMovie(const UUDirectory& folder, const UUFileSystemString<256>& name);
    ~QTMovie();
    QTMovie(const QTMovie&) = delete;
    QTMovie& operator=(const QTMovie&) = delete;

    // Opens the movie at the URL with a visual context of its frame size; the result is in
    // the movie, the visual context and the last error.
    void CreateQTMovieFromURL(const MacFileURL* url);
    bool IsValid() const { return mMovie && mVisualContext; }
    // Plays one movie task into a temporary offscreen: the movie's status, 1 without one.
    int32_t CheckMovieErrors();
    void Prepare();
    // The frame at the movie time as a new opaque bitmap, or an empty owner.
    UUOwned<UUBitmapWithPixels> GrabScreenAtTime(int32_t time);
    // A new image owned by the caller, or null.
    CGImageRef CreateImageFromFrameTime(int32_t time);
    CGImageRef CreateImageFromPosterTime();
    CGRect GetCGRect() const;

    Movie GetMovie() const { return mMovie; }
    const Rect& GetMovieBox() const { return mMovieBox; }
    int32_t GetLastError() const { return mLastError; }

private:
    void DisposeAfterError();

    Movie mMovie = nullptr; // owned
    Rect mMovieBox{};
    QTVisualContextRef mVisualContext = nullptr; // owned
    int32_t mLastError = 0;
};
