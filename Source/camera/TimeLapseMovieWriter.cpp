// The time-lapse writer over the movie toolbox's editing calls and the image compression of
// the platform layer.
#include "TimeLapseMovieWriter.h"

#include <cstdio>
#include <cstring>

#include "ImageCompression.h"
#include "MovieWriter.h"

namespace {

// Records frames into a temporary movie and turns it into the target at the end. BeginExport
// creates the file and movie, BeginVideoExport makes the compression buffer, track and media, and
// ExportFrame compresses the source world's pixels and appends them. EndVideoExport places the
// media on the track and leaves its result in mEndVideoResult, from which EndExport decides
// whether to flatten the movie into the target. Two static functions find and recover temporaries
// that an interrupted run left behind.
constexpr OSType cVideoMediaType = 0x76696465; // 'vide'
// One unit is a millisecond. Movie and media share the scale, so a media duration serves as a
// movie time unconverted; a frame of 500 lasts half a second.
constexpr TimeScale cTimeScale = 1000;

Fixed ToFixed(int32_t value) {
    // 16.16 fixed point: 640 becomes 0x02800000. The cast keeps the shift off a signed value.
    return Fixed(uint32_t(value) << 16);
}

// Gives stage0, stage1 and so on. The writer and FindCutMovie share it, so a changed pattern would
// hide temporaries left by earlier runs.
void TemporaryName(int32_t n, char (&name)[32]) {
    std::snprintf(name, sizeof name, "%s%d", "stage", int(n));
}

bool PosixPathOf(const FSSpec& spec, char (&path)[1024]) {
    return FSpGetPOSIXPath(&spec, path, int32_t(sizeof path)) == noErr;
}

// A movie file of ours begins with its file type box.
bool BeginsAsAMovie(const char* path) {
    unsigned char head[8] = {};
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // The first four bytes are the box's size, so the type is compared from offset 4; a file
    // shorter than eight bytes fails.
    return got == sizeof head && std::memcmp(head + 4, "ftyp", 4) == 0;
}

} // namespace

OSErr TimeLapseMovieWriter::FindTemporaryName() {
    for (int32_t n = 0; n < cMaxTemporaryNames; ++n) {
        char name[32];
        TemporaryName(n, name);
        OSErr found = FSMakeFSSpec(mTarget.vRefNum, mTarget.parID, name, &mTemporary);
        // fnfErr means the folder exists but the name is free, and mTemporary is then ready for
        // creating the file.
        if (found == fnfErr)
            return noErr;
        if (found != noErr)
            return found;
    }
    return dupFNErr;
}

OSErr TimeLapseMovieWriter::BeginExport(const FSSpec& target) {
    mTarget = target;
    if (OSErr error = FindTemporaryName(); error != noErr)
        return error;
    OSErr error = CreateMovieFile(&mTemporary, cCreator, smSystemScript,
                                  createMovieFileDeleteCurFile, &mMovieFile, &mMovie);
    if (error != noErr)
        return error;
    // Set only once the file has been created, so that EndExport does not delete a temporary this
    // writer never made.
    mTemporaryMade = true;
    SetMovieTimeScale(mMovie, cTimeScale);
    mDurationReached = 0;
    return GetMoviesError();
}

OSErr TimeLapseMovieWriter::MakeCompressionBuffer() {
    int32_t size = 0;
    OSErr error = GetMaxCompressionSize(GetGWorldPixMap(mSource), &mFrameBounds, 0, mSpatialQuality,
                                        mCodecType, nullptr, &size);
    if (error != noErr)
        return error;
    mCompressedData = NewHandle(size);
    if (!mCompressedData)
        return MemError();
    MoveHHi(mCompressedData);
    // The handle stays locked until it is disposed of, since mCompressedPointer points straight
    // into its block and would dangle if the block moved.
    HLock(mCompressedData);
    mCompressedPointer = *mCompressedData;
    // Room for the whole description, which each compression fills in.
    Handle description = NewHandle(Size(sizeof(ImageDescription)));
    if (!description)
        return MemError();
    mImageDescription = reinterpret_cast<ImageDescription**>(description);
    return noErr;
}

OSErr TimeLapseMovieWriter::MakeTrackAndMedia() {
    mTrack = NewMovieTrack(mMovie, ToFixed(mFrameBounds.right), ToFixed(mFrameBounds.bottom), 0);
    if (OSErr error = GetMoviesError(); error != noErr)
        return error;
    mMedia = NewTrackMedia(mTrack, cVideoMediaType, cTimeScale, nullptr, 0);
    if (OSErr error = GetMoviesError(); error != noErr)
        return error;
    return BeginMediaEdits(mMedia);
}

OSErr TimeLapseMovieWriter::BeginVideoExport(GWorld* world, uint32_t codecType) {
    if (!world)
        return 1;
    mSource = world;
    PixMapHandle pixels = GetGWorldPixMap(world);
    LockPixels(pixels);
    mFrameBounds = world->bounds;
    mSpatialQuality = cSpatialQuality;
    mCodecType = codecType;
    OSErr error = MakeCompressionBuffer();
    if (error == noErr)
        error = MakeTrackAndMedia();
    UnlockPixels(pixels);
    return error;
}

OSErr TimeLapseMovieWriter::ExportFrame(uint32_t duration) {
    if (duration == 0)
        return noErr;
    if (!mSource || !mCompressedPointer || !mImageDescription)
        return paramErr;
    PixMapHandle pixels = GetGWorldPixMap(mSource);
    LockPixels(pixels);
    OSErr error = CompressImage(pixels, &mFrameBounds, mSpatialQuality, mCodecType,
                                mImageDescription, mCompressedPointer);
    // Only the first dataSize bytes are this frame; the buffer is sized for the worst case and may
    // still hold the tail of a longer earlier frame.
    if (error == noErr)
        error = AddMediaSample(mMedia, mCompressedData, 0, uint32_t((*mImageDescription)->dataSize),
                               TimeValue(duration), mImageDescription, 1, 0, nullptr);
    UnlockPixels(pixels);
    // The first error is kept, since EndVideoExport compares it with dskFulErr; a later failure
    // does not replace it.
    if (error == noErr)
        ++mFramesWritten;
    else if (mFrameError == noErr)
        mFrameError = error;
    return error;
}

OSErr TimeLapseMovieWriter::EndVideoExport() {
    mEndVideoResult = EndMediaEdits(mMedia);
    // A frame that found the disk full ends the movie at the frame before it.
    if (mEndVideoResult == dskFulErr && mFrameError == dskFulErr && mFramesWritten > 0)
        mEndVideoResult = noErr;
    if (mEndVideoResult != noErr)
        return mEndVideoResult;
    TimeValue mediaDuration = GetMediaDuration(mMedia);
    if (mediaDuration > mDurationReached)
        mDurationReached = mediaDuration;
    if ((mEndVideoResult = GetMoviesError()) != noErr)
        return mEndVideoResult;
    // The whole media goes in at track time 0 and normal rate; until this call the track shows
    // none of the samples added.
    mEndVideoResult = InsertMediaIntoTrack(mTrack, 0, 0, mediaDuration, kFixedOne);
    return mEndVideoResult;
}

TimeLapseMovieWriter::~TimeLapseMovieWriter() {
    Release();
}

void TimeLapseMovieWriter::Release() {
    DisposeHandle(reinterpret_cast<Handle>(mImageDescription));
    DisposeHandle(mCompressedData);
    mImageDescription = nullptr;
    mCompressedData = nullptr;
    mCompressedPointer = nullptr;
    if (mMovieFile != 0)
        CloseMovieFile(mMovieFile);
    mMovieFile = 0;
    DisposeMovie(mMovie);
    mMovie = nullptr;
    mTrack = nullptr;
    mMedia = nullptr;
}

OSErr TimeLapseMovieWriter::EndExport() {
    DisposeHandle(reinterpret_cast<Handle>(mImageDescription));
    DisposeHandle(mCompressedData);
    mImageDescription = nullptr;
    mCompressedData = nullptr;
    mCompressedPointer = nullptr;
    // A movie whose video did not end well is not written: no target may stand for it.
    OSErr error = mEndVideoResult;
    if (error == noErr) {
        Movie flattened = FlattenMovieData(mMovie, flattenAddMovieToDataFork, &mTarget, cCreator,
                                           smSystemScript, createMovieFileDeleteCurFile);
        error = GetMoviesError();
        if (flattened && error == noErr)
            DisposeMovie(flattened);
    }
    // Closes the temporary before it is deleted, but only after flattening, which reads from it.
    Release();
    if (mTemporaryMade) // never a file of that name that was there before
        DeleteMovieFile(&mTemporary);
    mTemporaryMade = false;
    if (error != noErr)
        DeleteMovieFile(&mTarget);
    return error;
}

OSErr TimeLapseMovieWriter::AbandonExport(OSErr reason) {
    // A reason of noErr would let EndExport write a target, so cVideoNotEnded replaces it.
    mEndVideoResult = reason != noErr ? reason : cVideoNotEnded;
    return EndExport();
}

bool TimeLapseMovieWriter::FindCutMovie(FSVolumeRefNum volume, int32_t folderID, FSSpec* cut) {
    for (int32_t n = 0; n < cMaxTemporaryNames; ++n) {
        char name[32];
        char path[1024];
        TemporaryName(n, name);
        // A missing number is skipped rather than ending the search, since a lower temporary may
        // be gone while a higher one remains.
        if (FSMakeFSSpec(volume, folderID, name, cut) != noErr || !PosixPathOf(*cut, path))
            continue;
        if (BeginsAsAMovie(path) && !MovieWriter::IsBeingWritten(path))
            return true;
    }
    return false;
}

OSErr TimeLapseMovieWriter::RecoverCutMovie(const FSSpec& cut, const FSSpec& target) {
    char from[1024];
    char to[1024];
    if (!PosixPathOf(cut, from) || !PosixPathOf(target, to))
        return fnfErr;
    Movie movie = nullptr;
    // Opened just to learn whether it can be, and disposed of before the file is moved or removed.
    OSErr plays = NewMovieFromProperties(from, &movie);
    DisposeMovie(movie);
    if (plays != noErr) // not one frame of it reached the disk
        return RemoveFileAtPath(from);
    return MovePath(from, to);
}
