// Instruction forms (d = distance - 1): a 2-byte match after 1 to 3 literals within 1024;
// 3 to 8 bytes within 2048 in two bytes; 3 bytes from 2049 to 3072 after a run of 4 or more
// in two bytes; up to 16384 in the medium form and up to 49151 in the long form, each with
// a length byte (extended by zero bytes) and two distance bytes.
#include "UULZOWriter.h"

#include "ALMemCopy.h"

namespace {

// Turns literal runs and matches into LZO1X instruction bytes and works out their cost beforehand.
// The Store methods share the input cursor, the output cursor and the position of the last match's
// trailer, so calls must follow input order: a run, the match after it, and the end marker last.
// Bytes beyond the output's capacity are counted instead of written, which keeps the stream length
// exact. The static length functions mirror the branches of StoreRun and PutMatchCode, so a change
// to a form must be made on both sides.
constexpr uint32_t cNoMatch = 0xFFFFFFFFu;
// The opening instruction byte is the run plus 17, and 238 + 17 = 255 fills it.
constexpr uint32_t cMaximumShortRunAtStart = 238;
constexpr uint32_t cMaximumTrailingRun = 3;
constexpr uint32_t cMaximumOneByteRun = 18;
constexpr uint32_t cMaximumPairDistance = 1024;
constexpr uint32_t cMaximumShortDistance = 2048;
constexpr uint32_t cMaximumAfterRunDistance = 3072;
constexpr uint32_t cMaximumMediumDistance = 16384;
constexpr uint32_t cMaximumDistance = 49151;
constexpr uint32_t cMaximumMatch = 2048;
constexpr uint32_t cMaximumShortMatch = 8;
// Length less 2 gets five bits, where 0 announces length bytes, so 33 gives the largest inline
// value, 31.
constexpr uint32_t cMaximumOneByteMediumMatch = 33;
// Only three bits hold length less 2 here, because bit 3 belongs to the distance: 9 gives 7.
constexpr uint32_t cMaximumOneByteLongMatch = 9;
constexpr uint32_t cMediumMatchCode = 32;
constexpr uint32_t cLongMatchCode = 16;
constexpr uint32_t cEndCode = 17;
constexpr uint32_t cFirstRunBias = 17;

// Zero bytes a length remainder above 255 needs, one for each 255 taken off.
uint32_t ExtensionBytes(uint32_t remainder) {
    // Subtracting 1 keeps multiples of 255 in step with PutLengthRemainder: 510 takes one zero
    // byte and a final 255, and 509 / 255 is 1.
    return remainder > 255 ? (remainder - 1) / 255 : 0;
}

// Bytes of the length code of a medium or long match beyond its instruction byte.
uint32_t MatchLengthBytes(uint32_t length, uint32_t oneByteMaximum) {
    return length <= oneByteMaximum ? 0 : 1 + ExtensionBytes(length - oneByteMaximum);
}

bool IsLongDistance(uint32_t distance) {
    return distance > cMaximumMediumDistance;
}

} // namespace

UULZOWriter::UULZOWriter(const unsigned char* inputStart, const unsigned char* inputEnd,
                         unsigned char* outputStart, unsigned char* outputEnd)
    : mInputStart(inputStart), mInputEnd(inputEnd), mInputCursor(inputStart),
      mOutputStart(outputStart), mOutputEnd(outputEnd), mOutputCursor(outputStart),
      mLastTrailerPosition(cNoMatch) {}

void UULZOWriter::PutByte(uint32_t byte) {
    if (mOutputCursor < mOutputEnd)
        *mOutputCursor++ = static_cast<unsigned char>(byte);
    else
        ++mOverflow;
}

void UULZOWriter::PutLiterals(uint32_t count) {
    uint32_t room = uint32_t(mOutputEnd - mOutputCursor);
    uint32_t fitting = count < room ? count : room;
    ALMemCopyDisjoint(mOutputCursor, mInputCursor, fitting);
    mOutputCursor += fitting;
    mOverflow += count - fitting;
    mInputCursor += count;
    mLiteralBytes += count;
}

// The remainder (1 or more) of a long length: a zero byte for each 255 taken off while it
// exceeds 255, then what is left.
void UULZOWriter::PutLengthRemainder(uint32_t remainder) {
    // Stopping at 255 keeps the last byte from being 0, which would read as one more extension:
    // 282 becomes 0, 27.
    for (; remainder > 255; remainder -= 255)
        PutByte(0);
    PutByte(remainder);
}

void UULZOWriter::AddToLastMatchTrailer(uint32_t run) {
    // cNoMatch is the largest 32-bit value, so one test skips both a missing earlier match and a
    // trailer that did not fit in the output.
    if (mLastTrailerPosition < uint32_t(mOutputEnd - mOutputStart))
        mOutputStart[mLastTrailerPosition] |= static_cast<unsigned char>(run);
}

void UULZOWriter::StoreRun(uint32_t count) {
    if (count == 0)
        return;
    // An opening run has no trailer to use, so even 1 to 3 literals get an instruction byte. An
    // opening run of 239 takes the long form: 0, then 239 - 18 = 221.
    if (IsEmpty() && count <= cMaximumShortRunAtStart) {
        PutByte(count + cFirstRunBias);
    } else if (count <= cMaximumTrailingRun) {
        AddToLastMatchTrailer(count);
    } else if (count <= cMaximumOneByteRun) {
        PutByte(count - 3);
    } else {
        PutByte(0);
        PutLengthRemainder(count - cMaximumOneByteRun);
    }
    PutLiterals(count);
}

void UULZOWriter::PutMatchCode(uint32_t length, uint32_t distance, uint32_t precedingRun) {
    uint32_t d = distance - 1;
    // The distance is not checked here, so callers must keep to IsLegalCombination: past 1024, d
    // >> 2 no longer fits in a byte.
    if (length == 2) {
        PutByte((d & 3) << 2);
        PutByte(d >> 2);
    } else if (length <= cMaximumShortMatch && distance <= cMaximumShortDistance) {
        // Length 5 at distance 100 has d = 99 and gives 128 | 12 = 140, then 99 >> 3 = 12.
        PutByte(((length - 1) << 5) | ((d & 7) << 2));
        PutByte(d >> 3);
    } else if (length == 3 && distance <= cMaximumAfterRunDistance && precedingRun >= 4) {
        // The byte layout is that of the 2-byte match; the length of the run before it tells them
        // apart. Distance 2500 gives e = 451 and the bytes 12 and 112.
        uint32_t e = distance - (cMaximumShortDistance + 1);
        PutByte((e & 3) << 2);
        PutByte(e >> 2);
    } else if (!IsLongDistance(distance)) {
        if (length <= cMaximumOneByteMediumMatch) {
            PutByte(cMediumMatchCode | (length - 2));
        } else {
            PutByte(cMediumMatchCode);
            PutLengthRemainder(length - cMaximumOneByteMediumMatch);
        }
        PutByte((d << 2) & 255);
        PutByte(d >> 6);
    } else {
        // Bit 14 of e travels in the instruction byte, so the last byte keeps bits 6 to 13.
        uint32_t e = distance - cMaximumMediumDistance;
        uint32_t code = cLongMatchCode | ((e & 16384) >> 11);
        if (length <= cMaximumOneByteLongMatch) {
            PutByte(code | (length - 2));
        } else {
            PutByte(code);
            PutLengthRemainder(length - cMaximumOneByteLongMatch);
        }
        PutByte((e << 2) & 255);
        PutByte((e >> 6) & 255);
    }
}

void UULZOWriter::StoreMatch(uint32_t length, uint32_t distance, uint32_t precedingRun) {
    PutMatchCode(length, distance, precedingRun);
    // Each form ends in two bytes, the first with its low two bits still 0, so this holds with or
    // without length bytes.
    mLastTrailerPosition = GetStreamLength() - 2;
    mInputCursor += length;
    mMatchBytes += length;
}

void UULZOWriter::StoreRunAndMatch(uint32_t run, uint32_t length, uint32_t distance) {
    // The run must go first: 1 to 3 literals are noted in the previous match's trailer, whose
    // position StoreMatch then replaces.
    StoreRun(run);
    StoreMatch(length, distance, run);
}

void UULZOWriter::StoreEndOfCompression() {
    // This reads as a long match of length 3 with e = 0, which no real match yields, since long
    // distances start at 16385.
    PutByte(cEndCode);
    PutByte(0);
    PutByte(0);
}

void UULZOWriter::StoreRunAndEndOfCompression(uint32_t run) {
    StoreRun(run);
    StoreEndOfCompression();
}

bool UULZOWriter::IsLegalCombination(uint32_t run, uint32_t length, uint32_t distance,
                                     bool streamIsEmpty) {
    if (length == 0)
        return true;
    if (distance < 1)
        return false;
    // The 2-byte form depends on a run counted in a trailer, which an opening run does not have.
    if (length == 2)
        return run >= 1 && run <= cMaximumTrailingRun && distance <= cMaximumPairDistance &&
               !streamIsEmpty;
    return length >= 3 && length <= cMaximumMatch && distance <= cMaximumDistance;
}

uint32_t UULZOWriter::LengthOfCodedRun(uint32_t run, bool streamIsEmpty) {
    if (run == 0)
        return 0;
    if (streamIsEmpty && run <= cMaximumShortRunAtStart)
        return run + 1;
    if (run <= cMaximumTrailingRun)
        return run;
    if (run <= cMaximumOneByteRun)
        return run + 1;
    return run + 2 + ExtensionBytes(run - cMaximumOneByteRun);
}

// A match codes alike whether the stream is empty or not.
uint32_t UULZOWriter::LengthOfCodedMatch(uint32_t run, uint32_t length, uint32_t distance, bool) {
    if (length == 2 || (length <= cMaximumShortMatch && distance <= cMaximumShortDistance))
        return 2;
    if (length == 3 && distance <= cMaximumAfterRunDistance)
        return run < 4 ? 3 : 2;
    uint32_t oneByteMaximum =
        IsLongDistance(distance) ? cMaximumOneByteLongMatch : cMaximumOneByteMediumMatch;
    // One instruction byte and two distance bytes, plus any length bytes: a medium match of 400
    // leaves 367, needs 2 of them and takes 5 bytes.
    return 3 + MatchLengthBytes(length, oneByteMaximum);
}

uint32_t UULZOWriter::LengthOfCodedRunAndMatch(uint32_t run, uint32_t length, uint32_t distance,
                                               bool streamIsEmpty) {
    return LengthOfCodedRun(run, streamIsEmpty) +
           LengthOfCodedMatch(run, length, distance, streamIsEmpty);
}

bool UULZOWriter::IsLegalCombination(uint32_t run, uint32_t length, uint32_t distance) const {
    return IsLegalCombination(run, length, distance, IsEmpty());
}

uint32_t UULZOWriter::LengthOfCodedRun(uint32_t run) const {
    return LengthOfCodedRun(run, IsEmpty());
}

uint32_t UULZOWriter::LengthOfCodedMatch(uint32_t run, uint32_t length, uint32_t distance) const {
    return LengthOfCodedMatch(run, length, distance, IsEmpty());
}

uint32_t UULZOWriter::LengthOfCodedRunAndMatch(uint32_t run, uint32_t length,
                                               uint32_t distance) const {
    return LengthOfCodedRunAndMatch(run, length, distance, IsEmpty());
}
