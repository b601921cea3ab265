// Streaming of raw points and boxes, and the integer vector length.
#include "UUGeometry.h"

#include "UUByteOrder.h"
#include "UUReader.h"
#include "UUWriter.h"

namespace {

using RawPoint = UUDefaultGeometryTraits::RawPoint;
using RawBox = UUDefaultGeometryTraits::RawBox;

// In memory a raw point of this little-endian machine is the 32-bit value that it is on a
// stream, v in the low half, so points are read and written as 32-bit values in place.
static_assert(cMachineIsLittleEndian && sizeof(RawPoint) == 4 && sizeof(RawBox) == 8,
              "raw points must lie in memory as their 32-bit stream values");

int32_t* AsValues(RawPoint* points) {
    return reinterpret_cast<int32_t*>(points);
}
const int32_t* AsValues(const RawPoint* points) {
    return reinterpret_cast<const int32_t*>(points);
}

// The point count of count boxes, or false when it does not fit in 32 bits.
bool PointsOfBoxes(uint32_t count, uint32_t* points) {
    if (count > UINT32_MAX / 2)
        return false;
    *points = 2 * count;
    return true;
}

uint32_t Magnitude(int16_t value) {
    return value < 0 ? uint32_t(-int32_t(value)) : value;
}

int64_t ScaledComponent(int16_t component, int32_t length, int32_t distance) {
    return int64_t(length) * component / distance;
}

} // namespace

// Values travel through memcpy-based copies and swaps only, so no 32-bit access is made to
// the 16-bit fields.
bool UUDefaultGeometryTraits::Read(UUReader& reader, RawPoint* points, uint32_t count) {
    return reader.Read(AsValues(points), count);
}

bool UUDefaultGeometryTraits::Read(UUReader& reader, RawBox* boxes, uint32_t count) {
    uint32_t points = 0;
    if (reader.GetError() == UUReader::cNoError && !PointsOfBoxes(count, &points))
        reader.SetError(UUReader::cEndOfFile);
    return reader.Read(AsValues(reinterpret_cast<RawPoint*>(boxes)), points);
}

bool UUDefaultGeometryTraits::Write(UUWriter& writer, const RawPoint* points, uint32_t count) {
    return writer.Write(AsValues(points), count);
}

bool UUDefaultGeometryTraits::Write(UUWriter& writer, const RawBox* boxes, uint32_t count) {
    uint32_t points = 0;
    if (writer.GetError() == UUReader::cNoError && !PointsOfBoxes(count, &points))
        writer.SetError(UUReader::cOutsideBlock);
    return writer.Write(AsValues(reinterpret_cast<const RawPoint*>(boxes)), points);
}

// Three Newton steps from the larger component plus half the smaller. The sum of squares
// is formed in 64 bits: for (-32768, -32768) it does not fit in 32 signed bits.
int32_t UUDefaultGeometryTraits::GetDistance(Coordinate dv, Coordinate dh) {
    uint32_t a = Magnitude(dv);
    uint32_t b = Magnitude(dh);
    int64_t x = a > b ? a + b / 2 : b + a / 2;
    if (x == 0)
        return 0;
    int64_t s = int64_t(a) * a + int64_t(b) * b;
    for (int step = 0; step < 3; ++step)
        x = (x + s / x) / 2;
    return int32_t(x);
}

void UUDefaultGeometryTraits::SetDistance(Coordinate* dv, Coordinate* dh, int32_t length) {
    if (length == 0) {
        *dv = 0;
        *dh = 0;
        return;
    }
    int32_t distance = GetDistance(*dv, *dh);
    if (distance == 0)
        return;
    *dv = Coordinate(ScaledComponent(*dv, length, distance));
    *dh = Coordinate(ScaledComponent(*dh, length, distance));
}
