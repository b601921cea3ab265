// The QuickDraw picture reader's QuickTime-compressed images (opcode 0x8200): the image's
// placement and description read from the opcode, JPEG data decoded through TurboJPEG (in
// JpegCodec.cpp) and drawn onto the canvas; other codecs are skipped.
#include "PictCodecReaderInternal.h"

#include "JpegCodec.h"

namespace PictCodecReaderInternal {

namespace {

constexpr uint32_t cJpegCodecType = 0x6A706567; // 'jpeg'

struct QuickTimePlacement {
    int32_t offsetH = 0, offsetV = 0;
    Box source;
};

bool ReadQuickTimeHeader(PictReader& q, QuickTimePlacement* placement) {
    q.Skip(2); // version
    uint32_t matrix[9];
    for (uint32_t& entry : matrix)
        entry = q.U32();
    // Only the translation of the matrix is applied.
    placement->offsetH = int32_t(matrix[6]) >> 16;
    placement->offsetV = int32_t(matrix[7]) >> 16;
    uint32_t matteSize = q.U32();
    q.Skip(10); // matte rectangle, transfer mode
    placement->source = q.ReadBox();
    q.Skip(4); // accuracy
    uint32_t maskSize = q.U32();
    q.Skip(matteSize);
    q.Skip(maskSize);
    return q.Ok();
}

constexpr uint32_t cImageDescriptionBytes = 86;
constexpr uint32_t cDataSizeOffset = 44;

} // namespace

bool DrawQuickTimeOpcode(PictReader& r, Canvas& canvas, bool* drew) {
    uint32_t length = r.U32();
    const unsigned char* body = r.Take(length);
    if (!body)
        return false;
    PictReader q(body, length);
    QuickTimePlacement placement;
    if (!ReadQuickTimeHeader(q, &placement))
        return false;
    size_t descriptionStart = q.Position();
    uint32_t descriptionSize = q.U32();
    uint32_t codecType = q.U32();
    q.Skip(cDataSizeOffset - 8);
    uint32_t dataSize = q.U32();
    if (!q.Ok() || descriptionSize < cImageDescriptionBytes ||
        descriptionSize > length - descriptionStart)
        return false;
    if (codecType != cJpegCodecType)
        return true; // other codecs are not drawn
    size_t dataStart = descriptionStart + descriptionSize;
    size_t available = length - dataStart;
    size_t jpegBytes = dataSize != 0 && dataSize <= available ? dataSize : available;
    ImagePixels image;
    if (!DecodeJpeg(body + dataStart, jpegBytes, canvas.maxPixels, &image))
        return false;
    Box bounds{0, 0, image.height, image.width};
    Box destination = placement.source;
    destination.top += placement.offsetV;
    destination.bottom += placement.offsetV;
    destination.left += placement.offsetH;
    destination.right += placement.offsetH;
    if (placement.source.IsEmpty())
        destination = Box{placement.offsetV, placement.offsetH, placement.offsetV + image.height,
                          placement.offsetH + image.width};
    *drew = true;
    return DrawImage(canvas, image, bounds, bounds, destination);
}

} // namespace PictCodecReaderInternal
