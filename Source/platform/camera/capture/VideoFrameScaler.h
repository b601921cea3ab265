// The preview's scaling of captured frames into a display box, for the sequence grabber's
// live preview: Motion JPEG decoded by libjpeg-turbo at the smallest DCT scale that still
// covers the box and scaled bilinearly row by row as it decodes; YUYV converted and scaled in
// one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// 32-bit XRGB pixels (top byte 0), rows of rowBytes.
struct VideoFrameTarget {
    uint32_t* pixels;
    size_t rowBytes;
    int32_t width;
    int32_t height;
};

class VideoFrameScaler {
public:
    // fast: the fast integer DCT and upsampling, for the live preview; stills decode exactly.
    explicit VideoFrameScaler(bool fast = true);
    ~VideoFrameScaler();
    VideoFrameScaler(const VideoFrameScaler&) = delete;
    VideoFrameScaler& operator=(const VideoFrameScaler&) = delete;

    // Draws a frame of fourcc (V4L2's MJPG, JPEG or YUYV) and size into the whole target;
    // false for a damaged frame, another format or an empty target.
    bool Scale(const uint8_t* bytes, size_t size, uint32_t fourcc, uint32_t width, uint32_t height,
               const VideoFrameTarget& target);

    // Bilinear scaling of 32-bit pixels (source rows of sourceRowBytes) into the target.
    static void ScaleBilinear(const uint32_t* source, size_t sourceRowBytes, int32_t sourceWidth,
                              int32_t sourceHeight, const VideoFrameTarget& target);

private:
    struct JpegRows;

    bool ScaleJpeg(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                   const VideoFrameTarget& target);
    static bool ScaleYUYV(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                          const VideoFrameTarget& target);

    bool Decode(const uint8_t* bytes, size_t size, int32_t width, int32_t height, uint32_t* pixels,
                size_t rowBytes);

    bool mFast;
    void* mDecoder = nullptr;        // TurboJPEG's decompressor, made on first use
    std::unique_ptr<JpegRows> mRows; // libjpeg's row by row decode and scale, made on first use
};
