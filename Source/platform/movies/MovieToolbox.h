// Stands in for QuickTime's Movie Toolbox, its movie controller and the pixel-buffer visual
// context, for reading and playing QuickTime and AVI movies: backed by FFmpeg (libavformat,
// libavcodec, libswscale) through the MovieSource seam; and for the editing calls that
// build a movie of JPEG samples, written by libavformat (MovieWriter.h). Movies have no sound;
// their time scale is 1000 (milliseconds) and their time follows the layer's clock while they play.
// A movie draws the frame of its current time, converted once into 32-bit pixels, into a window's
// port or an offscreen's graphics world, or hands it to a visual context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MemoryManager.h"
#include "PlatformTypes.h"

// Ports and devices as QuickDraw.h names them (CGrafPtr, GDHandle) and the offscreens'
// graphics world of Quartz2D.h, named here without either header.
struct GrafPort;
struct GDevice;
struct GWorld;
struct WindowRecord;

struct MovieRecord;
struct MovieControllerRecord;
struct QTVisualContextRecord;
struct CVPixelBufferRecord;
using Movie = MovieRecord*;
using MovieController = MovieControllerRecord*;
using QTVisualContextRef = QTVisualContextRecord*;
using CVPixelBufferRef = CVPixelBufferRecord*;
using TimeValue = int32_t;
using TimeScale = int32_t;
using Fixed = int32_t;
using ComponentResult = int32_t;
using CVReturn = int32_t;
using OSType = uint32_t;

constexpr Fixed kFixedOne = 0x10000;
constexpr int32_t kMovieToolboxVersion = 0x07608000; // what Gestalt 'qtim' answers
constexpr TimeScale kMovieTimeScale = 1000;

enum : OSErr {
    movieToolboxUninitialized = -2020,
    badControllerErr = -2049, // a null controller, or an action it does not know
    qtVisualContextCreateErr = -4960,
};

// ---- Start-up ----
OSErr EnterMovies();
void ExitMovies();
// The result of the last call that can fail.
OSErr GetMoviesError();

// ---- Opening ----
// The movie in the file at a POSIX path (the data location of a file URL), active, at
// time 0 with its first frame, not playing. fnfErr for a file that cannot be read,
// noMovieFound when the content is not a movie that decodes.
OSErr NewMovieFromProperties(const char* posixPath, Movie* movie);
// The same over bytes in memory (the fuzz target's entry).
OSErr NewMovieFromMemory(const unsigned char* data, size_t size, Movie* movie);
// A movie file opened for reading (permission 1), then its movie; the file is the movie's
// data and may be closed as soon as the movie is made.
struct FSSpec;
OSErr OpenMovieFile(const FSSpec* file, int16_t* refNum, int8_t permission);
OSErr CloseMovieFile(int16_t refNum);
OSErr NewMovieFromFile(Movie* movie, int16_t refNum, int16_t* resID, unsigned char* resName,
                       int16_t flags, bool* dataRefWasChanged);
void DisposeMovie(Movie movie); // null does nothing

// ---- The movie ----
// The frame's size at (0, 0).
void GetMovieBox(Movie movie, Rect* box);
TimeScale GetMovieTimeScale(Movie movie);
// The file's length, shortened to the end of the last frame once a damaged stream ended
// before it.
TimeValue GetMovieDuration(Movie movie);
TimeValue GetMovieTime(Movie movie, void* currentTime);
TimeValue GetMoviePosterTime(Movie movie); // always 0
// Moves to the time (clamped to 0 ... duration) and shows the frame whose interval holds
// it; a playing movie goes on from there.
void SetMovieTimeValue(Movie movie, TimeValue time);
void GoToBeginningOfMovie(Movie movie);
void GoToEndOfMovie(Movie movie);
void SetMovieActive(Movie movie, bool active);
bool GetMovieActive(Movie movie);
Fixed GetMoviePreferredRate(Movie movie); // 1.0
Fixed GetMovieRate(Movie movie);
OSErr PrePrerollMovie(Movie movie, TimeValue time, Fixed rate, void* proc, void* refCon);
OSErr PrerollMovie(Movie movie, TimeValue time, Fixed rate);
// Plays from the current time at the preferred rate, or stops where it is.
void StartMovie(Movie movie);
void StopMovie(Movie movie);
// True when a movie that does not loop has reached its end.
bool IsMovieDone(Movie movie);
void SetMovieVolume(Movie movie, int16_t volume);
int16_t GetMovieVolume(Movie movie);
// Brings an active movie's frame up to its time (at most a few frames decoded per call;
// missed frames are dropped) and draws it where it goes when it changed or was not yet
// drawn there.
void MoviesTask(Movie movie, int32_t maxMilliSecToUse);
// noErr, or the error that stopped the movie's stream.
ComponentResult GetMovieStatus(Movie movie, void* firstProblemTrack);

// Where the movie draws: a window's port (its pixels, shown at once) or the pixels of an
// offscreen's graphics world; either clears the other. The frame is drawn into the movie's
// display box (set by its controller), scaled to fill it.
void SetMovieGWorld(Movie movie, GrafPort* port, GDevice** device);
void SetMovieGWorld(Movie movie, GWorld* world, GDevice** device);
// The port or the graphics world set last (the other null).
void GetMovieGWorld(Movie movie, GrafPort** port, GWorld** world);

// ---- The controller ----
enum : int32_t {
    mcTopLeftMovie = 1,
    mcScaleMovieToFit = 2,
    mcNotVisible = 8,
};
enum : int16_t {
    mcActionPlay = 8,        // params: the rate as a Fixed; 0 stops
    mcActionStep = 18,       // params: the number of frames, negative backwards; pauses
    mcActionSetLooping = 21, // params: a bool
    mcActionGetLooping = 22, // params: a bool* that receives the state
};
// The controller puts the movie in the box: its display box becomes the box.
MovieController NewMovieController(Movie movie, const Rect* box, int32_t flags);
void DisposeMovieController(MovieController controller); // null does nothing
// noErr, or badControllerErr for a null controller or an unknown action.
ComponentResult MCDoAction(MovieController controller, int16_t action, void* params);
// Lets the movie play: at the end it loops back to time 0 or stops; then MoviesTask.
ComponentResult MCIdle(MovieController controller);
// Draws the movie's current frame again into its graphics world.
ComponentResult MCDraw(MovieController controller, WindowRecord* window);
ComponentResult MCPositionController(MovieController controller, const Rect* movieRect,
                                     const Rect* controllerRect, int32_t flags);

// ---- Visual contexts and pixel buffers ----
enum : uint32_t {
    kCVPixelFormatType_32ARGB = 0x00000020, // bytes unused, red, green, blue
    kCVPixelFormatType_32BGRA = 0x42475241, // 'BGRA': blue, green, red, unused (the bitmaps')
};
// Bytes of an image time stamp: 80, as callbacks copy them.
struct CVTimeStamp {
    uint32_t version;
    int32_t videoTimeScale;
    int64_t videoTime;
    uint64_t hostTime;
    double rateScalar;
    int64_t videoRefreshPeriod;
    unsigned char smpteTime[24];
    uint64_t flags;
    uint64_t reserved;
};
static_assert(sizeof(CVTimeStamp) == 80, "an image time stamp is 80 bytes");

struct QTPixelBufferAttributes {
    uint32_t pixelFormat; // one of the two above
    int32_t width;        // of the images made, the movie's frames scaled to it
    int32_t height;
    int32_t bytesPerRowAlignment;
};
using QTVisualContextImageAvailableCallback = void (*)(QTVisualContextRef context,
                                                       const CVTimeStamp* timeStamp, void* refCon);
// qtVisualContextCreateErr for attributes that cannot make images.
OSStatus QTPixelBufferContextCreate(const QTPixelBufferAttributes* attributes,
                                    QTVisualContextRef* context);
void QTVisualContextRelease(QTVisualContextRef context);
// Attaches the context (the movie's frames go to it instead of a graphics world) or, with
// null, detaches the movie's context.
OSStatus SetMovieVisualContext(Movie movie, QTVisualContextRef context);
// Called inside MoviesTask each time the context receives an image.
OSStatus QTVisualContextSetImageAvailableCallback(QTVisualContextRef context,
                                                  QTVisualContextImageAvailableCallback callback,
                                                  void* refCon);
void QTVisualContextTask(QTVisualContextRef context);
// A new reference to the image received for the time stamp's time; paramErr when the
// context holds none for it.
OSStatus QTVisualContextCopyImageForTime(QTVisualContextRef context, void* allocator,
                                         const CVTimeStamp* timeStamp, CVPixelBufferRef* image);

CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint64_t flags);
CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint64_t flags);
// Null unless locked.
void* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer);
size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer);
size_t CVPixelBufferGetWidth(CVPixelBufferRef buffer);
size_t CVPixelBufferGetHeight(CVPixelBufferRef buffer);
void CVPixelBufferRelease(CVPixelBufferRef buffer); // null does nothing

// ---- Writing ----
// A movie made by CreateMovieFile has one video track whose media takes JPEG samples (as
// CompressImage makes them) at time scale 1000; the samples go into the movie file as they
// are added, in fragments of at most a second (MovieWriter.h), so the file stays playable
// while it grows. FlattenMovieData finishes that file and moves it onto the target, which
// must lie in the same folder (the temporary movie beside its target). A movie being
// written serves only the calls of this section, CloseMovieFile and DisposeMovie.
struct TrackRecord;
struct MediaRecord;
struct ImageDescription;
using Track = TrackRecord*;
using Media = MediaRecord*;
using ScriptCode = int16_t;
using SampleDescriptionHandle = ImageDescription**;

enum : int32_t {
    createMovieFileDeleteCurFile = int32_t(0x80000000), // replace a file of that name
    createMovieFileDontCreateMovie = 0x40000000,
    createMovieFileDontOpenFile = 0x20000000,
    createMovieFileDontCreateResFile = 0x10000000,
};
constexpr int32_t flattenAddMovieToDataFork = 1;
constexpr ScriptCode smSystemScript = -2;
constexpr ScriptCode smCurrentScript = -1;
constexpr OSType kMovieFileType = 0x4D6F6F56; // 'MooV'

enum : OSErr {
    invalidMedia = -2008,
    invalidTrack = -2009,
    invalidDuration = -2014,
};

// Creates the movie file (dupFNErr when it exists and createMovieFileDeleteCurFile is not
// given) with type 'MooV' and the creator; unless told not to, opens it (*refNum, closed by
// CloseMovieFile) and makes a new empty movie of time scale 600 in *movie.
OSErr CreateMovieFile(const FSSpec* file, OSType creator, ScriptCode script, int32_t flags,
                      int16_t* refNum, Movie* movie);
void SetMovieTimeScale(Movie movie, TimeScale scale);
// The movie's one video track of width × height (16.16 fixed point); null, with the error
// invalidMovie or invalidTrack, for a movie not being written or a second track.
Track NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t volume);
// The track's media: type 'vide', time scale 1000, in the movie's own file (no data
// reference); null with paramErr otherwise.
Media NewTrackMedia(Track track, OSType mediaType, TimeScale scale, Handle dataRef,
                    OSType dataRefType);
// Starts the movie file's writing: its header reaches the disk.
OSErr BeginMediaEdits(Media media);
// Appends one JPEG sample of size bytes at offset in the handle; one sample at a time, of
// the track's size, between BeginMediaEdits and EndMediaEdits. *sampleTime, when given,
// receives its start. The writer's errors (dskFulErr ...) are returned.
OSErr AddMediaSample(Media media, Handle data, int32_t offset, uint32_t size, TimeValue duration,
                     SampleDescriptionHandle description, int32_t numberOfSamples,
                     int16_t sampleFlags, TimeValue* sampleTime);
// Ends the edits and writes the samples still pending; the write error when that fails.
OSErr EndMediaEdits(Media media);
TimeValue GetMediaDuration(Media media);
// Only the whole media at track time 0 and rate 1.0 (all the movie file can say).
OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime,
                           TimeValue mediaDuration, Fixed rate);
// Finishes the movie's file and renames it onto the target (replacing a file there only
// with createMovieFileDeleteCurFile, else dupFNErr). Returns no movie (the target is not
// opened); the result is in GetMoviesError. After a failure the movie's file is as it was.
Movie FlattenMovieData(Movie movie, int32_t movieFlattenFlags, const FSSpec* target, OSType creator,
                       ScriptCode script, int32_t createMovieFileFlags);
// Removes the file; fnfErr when there is none.
OSErr DeleteMovieFile(const FSSpec* file);
