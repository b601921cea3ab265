// The LZO1X compressor's output side: stores literal runs, matches and the end marker as
// LZO1X instructions, and tells the coded length of any run and match before storing it.
#pragma once

#include <cstdint>

class UULZOWriter {
public:
    UULZOWriter(const unsigned char* inputStart, const unsigned char* inputEnd,
                unsigned char* outputStart, unsigned char* outputEnd);

    // Each Store copies its literals from the input cursor and moves the cursor past
    // everything it covered. Bytes that do not fit in the output are only counted.
    void StoreRun(uint32_t count);
    void StoreMatch(uint32_t length, uint32_t distance, uint32_t precedingRun);
    void StoreRunAndMatch(uint32_t run, uint32_t length, uint32_t distance);
    void StoreEndOfCompression();
    void StoreRunAndEndOfCompression(uint32_t run);

    // Whether a match of this length and distance may follow run literals; length 0 is
    // "no match" and always allowed.
    bool IsLegalCombination(uint32_t run, uint32_t length, uint32_t distance) const;
    uint32_t LengthOfCodedRun(uint32_t run) const;
    uint32_t LengthOfCodedMatch(uint32_t run, uint32_t length, uint32_t distance) const;
    uint32_t LengthOfCodedRunAndMatch(uint32_t run, uint32_t length, uint32_t distance) const;

    // The same questions for a stream that is, or is not, still empty.
    static bool IsLegalCombination(uint32_t run, uint32_t length, uint32_t distance,
                                   bool streamIsEmpty);
    static uint32_t LengthOfCodedRun(uint32_t run, bool streamIsEmpty);
    static uint32_t LengthOfCodedMatch(uint32_t run, uint32_t length, uint32_t distance,
                                       bool streamIsEmpty);
    static uint32_t LengthOfCodedRunAndMatch(uint32_t run, uint32_t length, uint32_t distance,
                                             bool streamIsEmpty);

    bool IsEmpty() const { return GetStreamLength() == 0; }
    // Bytes stored plus the bytes that did not fit: the length the whole stream needs.
    uint32_t GetStreamLength() const { return uint32_t(mOutputCursor - mOutputStart) + mOverflow; }
    uint32_t GetOverflowCount() const { return mOverflow; }
    uint32_t GetLiteralBytesStored() const { return mLiteralBytes; }
    uint32_t GetMatchBytesStored() const { return mMatchBytes; }
    // Input bytes covered by what was stored, and those still to come.
    uint32_t GetInputPosition() const { return uint32_t(mInputCursor - mInputStart); }
    uint32_t GetInputRemaining() const { return uint32_t(mInputEnd - mInputCursor); }

private:
    void PutByte(uint32_t byte);
    void PutLiterals(uint32_t count);
    void PutLengthRemainder(uint32_t remainder);
    void AddToLastMatchTrailer(uint32_t run);
    void PutMatchCode(uint32_t length, uint32_t distance, uint32_t precedingRun);

    const unsigned char* mInputStart;
    const unsigned char* mInputEnd;
    const unsigned char* mInputCursor; // the next byte to be stored as a literal
    unsigned char* mOutputStart;
    unsigned char* mOutputEnd;
    unsigned char* mOutputCursor;
    uint32_t mOverflow = 0;
    uint32_t mLiteralBytes = 0;
    uint32_t mMatchBytes = 0;
    // Stream position of the last match's first distance byte, whose low two bits count
    // the literals that follow it; cNoMatch before the first match.
    uint32_t mLastTrailerPosition;
};
