// The FFmpeg entry points that the movie reader and writer call, loaded on the first call:
// the program is not linked with libavformat, libavcodec, libswscale and libavutil (and the
// hundred libraries behind their codecs), so that only a program that opens or writes a
// movie loads them. Each entry opens its library by the major version it was built against
// and looks itself up once; when the library cannot be loaded the entry fails as FFmpeg
// does for an unavailable service (AVERROR(ENOSYS), a null result), reported once.
#include <cerrno>
#include <cstdio>
#include <type_traits>
#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/version.h>
#include <libavformat/avformat.h>
#include <libavformat/version.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/version.h>
#include <libswscale/swscale.h>
#include <libswscale/version.h>
}

namespace {

// Stands in for the FFmpeg functions of the same names, so a caller's av_read_frame lands in the
// entry defined here. On an entry's first call, Resolve asks Open for the library's handle and
// dlsym for the function, and the entry keeps that pointer in a static of its own. The arrays
// inside Open are shared by the entries, so the first entry used from a library loads it for the
// others. A failed lookup is kept as well: that entry goes on returning its Unavailable value
// until the program ends. Callers need no set-up call, but must check results as they would with
// linked libraries.
enum Library { cUtil, cCodec, cFormat, cScale, cLibraryCount };

// Indexed by Library, so the names must stand in the enum's order. A library added to the enum
// without a name here would leave a null pointer, and dlopen(nullptr) answers with the program
// itself instead of failing. The major version is part of the name because the struct layouts
// compiled in from the headers hold only within one major version.
const char* const cSonames[cLibraryCount] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
};

// The library, opened once; null when it cannot be.
void* Open(Library library) {
    // The handles are never passed to dlclose: the entries keep function pointers into these
    // libraries in their statics, and unloading one would leave those pointers dangling.
    static void* handles[cLibraryCount] = {};
    static bool tried[cLibraryCount] = {};
    if (!tried[library]) {
        // Set before the attempt and kept whatever its outcome, so a missing library costs one
        // dlopen and prints one message, however many of its entries are called later.
        tried[library] = true;
        // RTLD_NOW binds every symbol at once, so a library with an unresolved function fails
        // here, where the caller gets an error value, and not in the middle of a later call.
        // RTLD_LOCAL keeps its symbols out of the global scope. A library that another one already
        // pulled in as a dependency is not loaded twice: both share one copy, so memory from
        // av_malloc can be handed to libavformat.
        handles[library] = dlopen(cSonames[library], RTLD_NOW | RTLD_LOCAL);
        if (!handles[library])
            std::fprintf(stderr, "Movies: %s\n", dlerror());
    }
    return handles[library];
}

// Null has two causes: the library did not open, which Open has reported, or it opened but lacks
// the name, which prints nothing.
void* Resolve(Library library, const char* name) {
    // The lookup goes through the library's own handle, which searches that library and its
    // dependencies. The entries below carry the same names as the functions they look for, so a
    // search of the global scope could find the entry itself and make it call itself without end.
    void* handle = Open(library);
    return handle ? dlsym(handle, name) : nullptr;
}

// Picks the failure value from the return type alone. An int entry such as avformat_open_input
// gives a negative error code, which passes the usual "< 0" tests; a pointer entry such as
// av_malloc gives null; a void entry does nothing. The test is for exactly int, so the int64_t
// entries av_rescale_q and av_rescale_q_rnd give 0, a value that cannot be told from a real
// result.
template <typename Result> Result Unavailable() {
    if constexpr (std::is_same_v<Result, int>)
        return AVERROR(ENOSYS);
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

// Defines the entry `name` with FFmpeg's own declaration (a differing one does not compile):
// the first call looks the library's function up, every call passes its arguments on.
#define VISTREL_FFMPEG_ENTRY(library, Result, name, parameters, arguments)                         \
    Result name parameters {                                                                       \
        static auto* const entry = reinterpret_cast<decltype(&name)>(Resolve(library, #name));     \
        if (!entry)                                                                                \
            return Unavailable<Result>();                                                          \
        return entry arguments;                                                                    \
    }

extern "C" {

// The entries are grouped by the library that exports them, and that library is the first
// argument. C linkage makes each definition the very symbol that the FFmpeg headers declare, which
// is what callers link against. An FFmpeg function newly called elsewhere in the program needs its
// own entry here, or linking fails. The parameter names must be repeated in the argument list in
// the same order; two swapped arguments of the same type would still compile. A function with
// variable arguments cannot be passed on this way.
VISTREL_FFMPEG_ENTRY(cUtil, void, av_dict_free, (AVDictionary * *m), (m))
VISTREL_FFMPEG_ENTRY(cUtil, int, av_dict_set,
                     (AVDictionary * *pm, const char* key, const char* value, int flags),
                     (pm, key, value, flags))
VISTREL_FFMPEG_ENTRY(cUtil, AVFrame*, av_frame_alloc, (void), ())
VISTREL_FFMPEG_ENTRY(cUtil, AVFrame*, av_frame_clone, (const AVFrame* src), (src))
VISTREL_FFMPEG_ENTRY(cUtil, void, av_frame_free, (AVFrame * *frame), (frame))
VISTREL_FFMPEG_ENTRY(cUtil, void, av_frame_unref, (AVFrame * frame), (frame))
VISTREL_FFMPEG_ENTRY(cUtil, void, av_free, (void* ptr), (ptr))
VISTREL_FFMPEG_ENTRY(cUtil, void, av_freep, (void* ptr), (ptr))
VISTREL_FFMPEG_ENTRY(cUtil, void, av_log_set_level, (int level), (level))
VISTREL_FFMPEG_ENTRY(cUtil, void*, av_malloc, (size_t size), (size))
VISTREL_FFMPEG_ENTRY(cUtil, int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq),
                     (a, bq, cq))
VISTREL_FFMPEG_ENTRY(cUtil, int64_t, av_rescale_q_rnd,
                     (int64_t a, AVRational bq, AVRational cq, enum AVRounding rnd),
                     (a, bq, cq, rnd))
VISTREL_FFMPEG_ENTRY(cUtil, char*, av_strdup, (const char* s), (s))

VISTREL_FFMPEG_ENTRY(cCodec, AVPacket*, av_packet_alloc, (void), ())
VISTREL_FFMPEG_ENTRY(cCodec, void, av_packet_free, (AVPacket * *pkt), (pkt))
VISTREL_FFMPEG_ENTRY(cCodec, void, av_packet_unref, (AVPacket * pkt), (pkt))
VISTREL_FFMPEG_ENTRY(cCodec, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec),
                     (codec))
VISTREL_FFMPEG_ENTRY(cCodec, void, avcodec_flush_buffers, (AVCodecContext * avctx), (avctx))
VISTREL_FFMPEG_ENTRY(cCodec, void, avcodec_free_context, (AVCodecContext * *avctx), (avctx))
VISTREL_FFMPEG_ENTRY(cCodec, int, avcodec_open2,
                     (AVCodecContext * avctx, const AVCodec* codec, AVDictionary** options),
                     (avctx, codec, options))
VISTREL_FFMPEG_ENTRY(cCodec, int, avcodec_parameters_to_context,
                     (AVCodecContext * codec, const AVCodecParameters* par), (codec, par))
VISTREL_FFMPEG_ENTRY(cCodec, int, avcodec_receive_frame, (AVCodecContext * avctx, AVFrame* frame),
                     (avctx, frame))
VISTREL_FFMPEG_ENTRY(cCodec, int, avcodec_send_packet,
                     (AVCodecContext * avctx, const AVPacket* avpkt), (avctx, avpkt))

VISTREL_FFMPEG_ENTRY(cFormat, int, av_find_best_stream,
                     (AVFormatContext * ic, enum AVMediaType type, int wanted_stream_nb,
                      int related_stream, const AVCodec** decoder_ret, int flags),
                     (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
VISTREL_FFMPEG_ENTRY(cFormat, int, av_index_search_timestamp,
                     (AVStream * st, int64_t timestamp, int flags), (st, timestamp, flags))
VISTREL_FFMPEG_ENTRY(cFormat, int, av_read_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt))
VISTREL_FFMPEG_ENTRY(cFormat, int, av_seek_frame,
                     (AVFormatContext * s, int stream_index, int64_t timestamp, int flags),
                     (s, stream_index, timestamp, flags))
VISTREL_FFMPEG_ENTRY(cFormat, int, av_write_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt))
VISTREL_FFMPEG_ENTRY(cFormat, int, av_write_trailer, (AVFormatContext * s), (s))
VISTREL_FFMPEG_ENTRY(cFormat, AVFormatContext*, avformat_alloc_context, (void), ())
VISTREL_FFMPEG_ENTRY(cFormat, int, avformat_alloc_output_context2,
                     (AVFormatContext * *ctx, const AVOutputFormat* oformat,
                      const char* format_name, const char* filename),
                     (ctx, oformat, format_name, filename))
VISTREL_FFMPEG_ENTRY(cFormat, void, avformat_close_input, (AVFormatContext * *s), (s))
VISTREL_FFMPEG_ENTRY(cFormat, void, avformat_free_context, (AVFormatContext * s), (s))
VISTREL_FFMPEG_ENTRY(cFormat, const AVIndexEntry*, avformat_index_get_entry,
                     (AVStream * st, int idx), (st, idx))
VISTREL_FFMPEG_ENTRY(cFormat, AVStream*, avformat_new_stream,
                     (AVFormatContext * s, const AVCodec* c), (s, c))
VISTREL_FFMPEG_ENTRY(cFormat, int, avformat_open_input,
                     (AVFormatContext * *ps, const char* url, const AVInputFormat* fmt,
                      AVDictionary** options),
                     (ps, url, fmt, options))
VISTREL_FFMPEG_ENTRY(cFormat, int, avformat_write_header,
                     (AVFormatContext * s, AVDictionary** options), (s, options))
VISTREL_FFMPEG_ENTRY(cFormat, AVIOContext*, avio_alloc_context,
                     (unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
                      int (*read_packet)(void* opaque, uint8_t* buf, int buf_size),
                      int (*write_packet)(void* opaque, uint8_t* buf, int buf_size),
                      int64_t (*seek)(void* opaque, int64_t offset, int whence)),
                     (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
VISTREL_FFMPEG_ENTRY(cFormat, void, avio_context_free, (AVIOContext * *s), (s))
VISTREL_FFMPEG_ENTRY(cFormat, void, avio_flush, (AVIOContext * s), (s))

VISTREL_FFMPEG_ENTRY(cScale, void, sws_freeContext, (struct SwsContext * swsContext), (swsContext))
VISTREL_FFMPEG_ENTRY(cScale, struct SwsContext*, sws_getCachedContext,
                     (struct SwsContext * context, int srcW, int srcH, enum AVPixelFormat srcFormat,
                      int dstW, int dstH, enum AVPixelFormat dstFormat, int flags,
                      SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param),
                     (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter,
                      dstFilter, param))
VISTREL_FFMPEG_ENTRY(cScale, const int*, sws_getCoefficients, (int colorspace), (colorspace))
VISTREL_FFMPEG_ENTRY(cScale, int, sws_scale,
                     (struct SwsContext * c, const uint8_t* const srcSlice[], const int srcStride[],
                      int srcSliceY, int srcSliceH, uint8_t* const dst[], const int dstStride[]),
                     (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))
VISTREL_FFMPEG_ENTRY(cScale, int, sws_setColorspaceDetails,
                     (struct SwsContext * c, const int inv_table[4], int srcRange,
                      const int table[4], int dstRange, int brightness, int contrast,
                      int saturation),
                     (c, inv_table, srcRange, table, dstRange, brightness, contrast, saturation))

} // extern "C"
