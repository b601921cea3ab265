// Builds a time-lapse movie frame by frame from the pixels of a 32-bit graphics world: each
// frame is compressed as JPEG and appended as one sample of the one video track of a
// temporary movie ("stage" followed by a number) beside the target, which becomes the
// target when the export ends. An interrupted capture never leaves a half-written target;
// each frame reaches the disk as it is taken, so the temporary movie plays up to its last
// frame while it grows. A frame that finds the disk full ends the movie at the frame before
// it: the frames taken still become the target.
//
// Calling order: BeginExport, BeginVideoExport, any number of ExportFrame, EndVideoExport,
// EndExport (also after a failed EndVideoExport, when it writes no target). A writer is
// used for one movie only. Results are platform result codes (0 success).
#pragma once

#include <cstdint>

#include "FileManager.h"
#include "MemoryManager.h"
#include "MovieToolbox.h"
#include "Quartz2D.h"

class TimeLapseMovieWriter {
public:
    // How many temporary names are tried before the export gives up.
    static constexpr int32_t cMaxTemporaryNames = 1000;
    static constexpr OSType cCreator = 0x54564F44;     // 'TVOD'
    static constexpr uint32_t cSpatialQuality = 0x200; // normal
    // What EndExport reports when EndVideoExport never ran (the movie toolbox's
    // invalidMovie).
    static constexpr OSErr cVideoNotEnded = -2010;

    TimeLapseMovieWriter() = default;
    // EndExport releases everything; a writer destroyed before it only frees its memory and
    // closes its movie, leaving the files as they are.
    ~TimeLapseMovieWriter();
    TimeLapseMovieWriter(const TimeLapseMovieWriter&) = delete;
    TimeLapseMovieWriter& operator=(const TimeLapseMovieWriter&) = delete;

    // Creates the temporary movie beside the target. dupFNErr when the first
    // cMaxTemporaryNames names are all taken; the lookup's error when it fails otherwise
    // (the target's folder is gone, for instance).
    OSErr BeginExport(const FSSpec& target);
    // Source pixels and codec type; makes the compression buffer, the track and the media.
    // 1 without a graphics world.
    OSErr BeginVideoExport(GWorld* world, uint32_t codecType);
    // Compresses the source's current pixels as one sample of duration milliseconds (0 adds
    // nothing), written to the disk at once.
    OSErr ExportFrame(uint32_t duration);
    // Ends the video; after a frame that found the disk full, at the last frame written.
    OSErr EndVideoExport();
    // Writes the target from the temporary movie (only when EndVideoExport succeeded),
    // removes the temporary file and releases everything. When no target was written the
    // error is returned and no file of the target's name is left.
    OSErr EndExport();

    // Ends the export without a target, for a capture whose frames failed: as EndExport after
    // a failed EndVideoExport, reporting reason.
    OSErr AbandonExport(OSErr reason);

    // A series cut off by a crash or a kill leaves its temporary movie, whose frames play.
    // FindCutMovie gives the first temporary in the folder that no writer holds;
    // RecoverCutMovie makes it the target (a free name in the same folder) when a frame of it
    // plays, and removes it otherwise. The move's error leaves it where it is.
    static bool FindCutMovie(FSVolumeRefNum volume, int32_t folderID, FSSpec* cut);
    static OSErr RecoverCutMovie(const FSSpec& cut, const FSSpec& target);

    // The movie time reached, in milliseconds.
    int32_t GetDurationReached() const { return mDurationReached; }

private:
    OSErr FindTemporaryName();
    OSErr MakeCompressionBuffer();
    OSErr MakeTrackAndMedia();
    void Release();

    int16_t mMovieFile = 0;
    Movie mMovie = nullptr;
    Handle mCompressedData = nullptr;
    char* mCompressedPointer = nullptr; // the locked handle's data
    GWorld* mSource = nullptr;          // borrowed: the capture's offscreen
    ImageDescription** mImageDescription = nullptr;
    Rect mFrameBounds{};
    FSSpec mTarget{};
    FSSpec mTemporary{};
    bool mTemporaryMade = false;
    uint32_t mSpatialQuality = 0;
    uint32_t mCodecType = 0;
    int32_t mDurationReached = 0;
    Track mTrack = nullptr;
    Media mMedia = nullptr;
    OSErr mEndVideoResult = cVideoNotEnded;
    int32_t mFramesWritten = 0;
    OSErr mFrameError = noErr; // the first frame that could not be written
};
