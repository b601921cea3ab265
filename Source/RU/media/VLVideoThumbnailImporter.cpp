// Movie thumbnails through the movie classes: open, check that it plays, grab time 0.
#include "VLVideoThumbnailImporter.h"

#include "QTMovie.h"

UUOwned<UUBitmapWithPixels>
VLVideoThumbnailImporter::ImportMOVThumbNail(const UUDirectory& folder,
                                             const UUFileSystemString<256>& name) {
    QTMovie movie(folder, name); // closed when the scope ends
    if (!movie.IsValid() || movie.CheckMovieErrors() != 0)
        return UUOwned<UUBitmapWithPixels>();
    return movie.GrabScreenAtTime(0);
}
