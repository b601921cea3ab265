// The movie toolbox's editing calls over MovieWriter: one track, one media, each sample
// written to the disk as it is added (a fragment of its own), the finished file renamed onto
// its target; a movie whose samples stopped for lack of space keeps those on the disk.
#include "MovieToolbox.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "FileManager.h"
#include "ImageCompression.h"
#include "MovieEditingRecord.h"
#include "MovieSource.h"

namespace {

// Builds a movie file in a fixed order: CreateMovieFile makes the file and its editing record,
// NewMovieTrack and NewTrackMedia attach the track and media, BeginMediaEdits opens the writer,
// AddMediaSample appends, and FlattenMovieData finishes the file and moves it. Steps taken too
// early are refused because the object they need is still null or its flag unset. The record owns
// the track and the track owns the media, so the pointers handed to callers are borrowed. Every
// public call leaves its outcome with ReportMoviesError, which is how calls that return no code
// tell why they failed.
constexpr OSType cVideoMediaType = 0x76696465; // 'vide'
// Durations count thousandths of a second, so a sample of 40 lasts 1/25 s. NewTrackMedia refuses
// any other scale.
constexpr TimeScale cMediaTimeScale = 1000;

// Sets path only on success; a null file gives paramErr.
bool PathOf(const FSSpec* file, std::string* path, OSErr* error) {
    char text[1024];
    *error = file ? FSpGetPOSIXPath(file, text, int32_t(sizeof text)) : OSErr(paramErr);
    if (*error == noErr)
        *path = text;
    return *error == noErr;
}

// A new empty file in place of any of that name when replacing is allowed.
OSErr MakeFile(const FSSpec* file, const std::string& path, int32_t flags, OSType creator) {
    if (FileExistsAtPath(path.c_str())) {
        // Without the flag the existing file stays untouched.
        if (!(flags & createMovieFileDeleteCurFile))
            return dupFNErr;
        if (OSErr error = RemoveFileAtPath(path.c_str()); error != noErr)
            return error;
    }
    return FSpCreate(file, creator, kMovieFileType);
}

MovieEditingRecord* MovieOf(Media media) {
    return media && media->track ? media->track->movie : nullptr;
}

// The writer is created with the track's size, so each sample's description must match it exactly
// and name one of the two JPEG codecs.
bool FitsTrack(const TrackRecord& track, SampleDescriptionHandle description) {
    if (!description || !*description)
        return false;
    const ImageDescription& image = **description;
    return image.width == track.width && image.height == track.height &&
           (image.cType == kJPEGCodecType || image.cType == kMotionJPEGACodecType);
}

} // namespace

OSErr CreateMovieFile(const FSSpec* file, OSType creator, ScriptCode, int32_t flags,
                      int16_t* refNum, Movie* movie) {
    // Both results are cleared first, so an early failure leaves 0 and null behind. Either pointer
    // may be null when the caller does not want that result.
    if (refNum)
        *refNum = 0;
    if (movie)
        *movie = nullptr;
    std::string path;
    OSErr error = noErr;
    if (!PathOf(file, &path, &error))
        return ReportMoviesError(error);
    if ((error = MakeFile(file, path, flags, creator)) != noErr)
        return ReportMoviesError(error);
    if (!(flags & createMovieFileDontOpenFile) && refNum)
        *refNum = RegisterMovieFile(path.c_str());
    if (!(flags & createMovieFileDontCreateMovie) && movie) {
        // Ownership of the record passes to NewEditedMovie; failing to allocate the record or the
        // movie gives the same memFullErr.
        auto editing = std::unique_ptr<MovieEditingRecord>(new (std::nothrow) MovieEditingRecord);
        if (editing)
            editing->path = path;
        *movie = editing ? NewEditedMovie(std::move(editing)) : nullptr;
        if (!*movie)
            return ReportMoviesError(memFullErr);
    }
    return ReportMoviesError(noErr);
}

void SetMovieTimeScale(Movie movie, TimeScale scale) {
    MovieEditingRecord* editing = GetMovieEditing(movie);
    if (!editing || scale <= 0) {
        ReportMoviesError(editing ? OSErr(paramErr) : OSErr(invalidMovie));
        return;
    }
    editing->timeScale = scale;
    ReportMoviesError(noErr);
}

Track NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t) {
    MovieEditingRecord* editing = GetMovieEditing(movie);
    // A movie takes a single track; a second request gives invalidTrack.
    if (!editing || editing->track) {
        ReportMoviesError(editing ? OSErr(invalidTrack) : OSErr(invalidMovie));
        return nullptr;
    }
    auto track = std::unique_ptr<TrackRecord>(new (std::nothrow) TrackRecord);
    if (!track) {
        ReportMoviesError(memFullErr);
        return nullptr;
    }
    track->movie = editing;
    // Sizes arrive as 16.16 fixed point and lose their fraction: 0x01400000 becomes 320.
    track->width = width >> 16;
    track->height = height >> 16;
    editing->track = std::move(track);
    ReportMoviesError(noErr);
    return editing->track.get();
}

Media NewTrackMedia(Track track, OSType mediaType, TimeScale scale, Handle dataRef, OSType) {
    // A data reference is refused because samples go into the movie's own file. A second media for
    // the same track is refused too.
    if (!track || track->media || mediaType != cVideoMediaType || scale != cMediaTimeScale ||
        dataRef) {
        ReportMoviesError(track ? OSErr(paramErr) : OSErr(invalidTrack));
        return nullptr;
    }
    track->media = std::unique_ptr<MediaRecord>(new (std::nothrow) MediaRecord);
    if (!track->media) {
        ReportMoviesError(memFullErr);
        return nullptr;
    }
    // This back link is what lets MovieOf get from a media to its editing record.
    track->media->track = track;
    ReportMoviesError(noErr);
    return track->media.get();
}

OSErr BeginMediaEdits(Media media) {
    MovieEditingRecord* movie = MovieOf(media);
    if (!movie)
        return ReportMoviesError(invalidMedia);
    // The writer is made once and kept, so a later round of Begin and End goes on appending to the
    // same file.
    if (!movie->writer) {
        OSErr error = noErr;
        movie->writer = MovieWriter::Create(movie->path.c_str(), media->track->width,
                                            media->track->height, &error);
        if (!movie->writer)
            return ReportMoviesError(error);
    }
    media->editing = true;
    return ReportMoviesError(noErr);
}

OSErr AddMediaSample(Media media, Handle data, int32_t offset, uint32_t size, TimeValue duration,
                     SampleDescriptionHandle description, int32_t numberOfSamples, int16_t,
                     TimeValue* sampleTime) {
    MovieEditingRecord* movie = MovieOf(media);
    if (!movie || !movie->writer || !media->editing)
        return ReportMoviesError(invalidMedia);
    if (duration <= 0)
        return ReportMoviesError(invalidDuration);
    // The sum is done in 64 bits, so a large offset and size cannot wrap round and pass the check
    // against the handle's size.
    if (!data || !*data || offset < 0 || numberOfSamples != 1 ||
        int64_t(offset) + size > int64_t(GetHandleSize(data)) ||
        !FitsTrack(*media->track, description))
        return ReportMoviesError(paramErr);
    // Read before writing, because the new sample starts where the media ends so far: after two
    // samples of 40 the third starts at 80.
    TimeValue start = movie->writer->GetDuration();
    OSErr error = movie->writer->WriteSample(reinterpret_cast<unsigned char*>(*data + offset), size,
                                             duration);
    // sampleTime is set only when both the write and the flush succeed.
    if (error == noErr)
        error = movie->writer->Flush();
    if (error == noErr && sampleTime)
        *sampleTime = start;
    return ReportMoviesError(error);
}

OSErr EndMediaEdits(Media media) {
    MovieEditingRecord* movie = MovieOf(media);
    if (!movie || !media->editing)
        return ReportMoviesError(invalidMedia);
    // Cleared even if the flush then fails. The writer exists here because BeginMediaEdits sets
    // editing only once it has one.
    media->editing = false;
    return ReportMoviesError(movie->writer->Flush());
}

TimeValue GetMediaDuration(Media media) {
    MovieEditingRecord* movie = MovieOf(media);
    ReportMoviesError(movie ? OSErr(noErr) : OSErr(invalidMedia));
    // Zero until the first BeginMediaEdits has made the writer.
    return movie && movie->writer ? movie->writer->GetDuration() : 0;
}

// Copies nothing, as the samples are already in the file; it only accepts the one edit that layout
// can express, the whole media from time 0 at normal rate.
OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime,
                           TimeValue mediaDuration, Fixed rate) {
    if (!track || !track->media)
        return ReportMoviesError(invalidTrack);
    if (trackStart != 0 || mediaTime != 0 || rate != kFixedOne ||
        mediaDuration != GetMediaDuration(track->media.get()))
        return ReportMoviesError(paramErr);
    return ReportMoviesError(noErr);
}

Movie FlattenMovieData(Movie movie, int32_t, const FSSpec* target, OSType creator, ScriptCode,
                       int32_t createMovieFileFlags) {
    MovieEditingRecord* editing = GetMovieEditing(movie);
    std::string path;
    OSErr error = noErr;
    // Refuses a movie that never began its edits, and one that was flattened before.
    if (!editing || !editing->writer || editing->flattened) {
        ReportMoviesError(invalidMovie);
        return nullptr;
    }
    if (!PathOf(target, &path, &error)) {
        ReportMoviesError(error);
        return nullptr;
    }
    // Flattening onto the movie's own path needs no permission to replace, since that file is the
    // movie itself.
    if (path != editing->path && FileExistsAtPath(path.c_str()) &&
        !(createMovieFileFlags & createMovieFileDeleteCurFile)) {
        ReportMoviesError(dupFNErr);
        return nullptr;
    }
    // A full disk leaves the samples written whole before it: they are the movie.
    error = editing->writer->Finish();
    // With no whole sample on the disk there is nothing to keep, so dskFulErr stands.
    if (error == dskFulErr && editing->writer->GetWholeSampleCount() > 0)
        error = noErr;
    if (error != noErr) {
        ReportMoviesError(error);
        return nullptr;
    }
    // Runs only after Finish, so an existing target is replaced by a finished file. A rename
    // cannot cross volumes; that failure is reported like any other.
    if (std::rename(editing->path.c_str(), path.c_str()) != 0) {
        ReportMoviesError(OSErrFromErrno(errno));
        return nullptr;
    }
    // The flag blocks a second flattening, and path follows the file to its new place.
    editing->flattened = true;
    editing->path = path;
    FInfo info{kMovieFileType, creator};
    FSpSetFInfo(target, &info); // codes that cannot be kept fail nothing
    ReportMoviesError(noErr);
    // Null is returned on success as well, so callers must tell the outcome from the reported
    // error.
    return nullptr;
}

OSErr DeleteMovieFile(const FSSpec* file) {
    std::string path;
    OSErr error = noErr;
    if (!PathOf(file, &path, &error))
        return ReportMoviesError(error);
    if (!FileExistsAtPath(path.c_str()))
        return ReportMoviesError(fnfErr);
    return ReportMoviesError(RemoveFileAtPath(path.c_str()));
}
