// The shift-register enumeration of grid cells and its table of maximal-length tap masks.
#include "PG2DCoordinateSequence.h"

// Tap masks for a right-shifting register of each bit count; every one has the full period
// 2^bits - 1 (23 bits uses taps 23 and 18).
const uint32_t coordinateSequenceMasks[32] = {
    0,        0,         0x3,       0x6,       0xC,       0x14,       0x30,       0x60,
    0xB8,     0x110,     0x240,     0x500,     0xCA0,     0x1B00,     0x3500,     0x6000,
    0xB400,   0x12000,   0x20400,   0x72000,   0x90000,   0x140000,   0x300000,   0x420000,
    0xD80000, 0x1200000, 0x3880000, 0x7200000, 0x9000000, 0x14000000, 0x32800000, 0x48000000,
};

PG2DCoordinateSequence::PG2DCoordinateSequence(UUDeltaBase<> size)
    : mWidth(size.h), mHeight(size.v) {
    mRowBits = GetMsb(mHeight);
    mRowMask = (uint32_t(1) << mRowBits) - 1;
    int32_t bits = GetMsb(mWidth) + mRowBits;
    if (mWidth > 0 && mHeight > 0 && bits < 32)
        mTaps = coordinateSequenceMasks[bits];
    Reset();
}

int32_t PG2DCoordinateSequence::GetMsb(int value) {
    int32_t bits = 0;
    while (value > 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

bool PG2DCoordinateSequence::IsCell(uint32_t value) const {
    return (value >> mRowBits) < uint32_t(mWidth) && (value & mRowMask) < uint32_t(mHeight);
}

void PG2DCoordinateSequence::Increment() {
    bool out = mValue & 1;
    mValue >>= 1;
    if (out)
        mValue ^= mTaps;
    mDone = mValue == 1;
}

void PG2DCoordinateSequence::Reset() {
    mValue = 1;
    // Without taps (a grid with no cells) the register would never come round: nothing to do.
    mDone = mTaps == 0;
    while (!mDone && !IsCell(mValue))
        Increment();
}

UUPointBase<> PG2DCoordinateSequence::GetNextCoordinate() {
    UUPointBase<> cell(int32_t(mValue & mRowMask), int32_t(mValue >> mRowBits));
    do {
        Increment();
    } while (!mDone && !IsCell(mValue));
    return cell;
}
