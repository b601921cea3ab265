// The decoder follows the instruction table of the format: the meaning of an instruction
// byte below 16 depends on the state left by what came before it (0 after a match with no
// trailing literals, 1 to 3 after that many, 4 after a run of four or more literals).
// Every byte read and written is checked against its bound first.
#include "UULZOCompression.h"

#include <cstring>

#include "UULZOCompressionProcess.h"

namespace {

// Decodes LZO1X streams and improves finished ones in place; each static entry point builds its
// worker and runs it once. The Decoder moves a read and a write cursor and reads each instruction
// in the state the one before it left. The Optimizer walks the same format without writing output:
// it keeps its place in the stream, its place in the decoded data and the latest literal run.
// These must stay in step, because a rewrite fetches its literals from the data. Compress
// optimises only after the compressor has produced a stream that fits.
constexpr uint32_t cFirstRunBias = 17;
constexpr uint32_t cMaximumFirstRun = 238;
constexpr uint32_t cLongRunState = 4;
// The most that one run byte can say, 15 + 3; from 19 on that byte is 0 and length bytes follow.
constexpr uint32_t cMaximumOneByteRun = 18;
constexpr uint32_t cMaximumShortDistance = 2048;
constexpr uint32_t cMaximumMediumDistance = 16384;

uint32_t StateAfterRun(uint64_t count) {
    return count < 4 ? uint32_t(count) : cLongRunState;
}

template <size_t unit> void CopyUnit(unsigned char* to, const unsigned char* from) {
    std::memcpy(to, from, unit);
}

// Copies between blocks that do not overlap; short counts as two units that may overlap
// each other, which writes nothing outside the count.
inline void CopyDisjoint(unsigned char* to, const unsigned char* from, size_t count) {
    if (count >= 16) {
        std::memcpy(to, from, count);
    } else if (count >= 8) {
        // For 13 bytes the units cover 0 to 7 and 5 to 12; bytes 5 to 7 are written twice with the
        // same values.
        CopyUnit<8>(to, from);
        CopyUnit<8>(to + count - 8, from + count - 8);
    } else if (count >= 4) {
        CopyUnit<4>(to, from);
        CopyUnit<4>(to + count - 4, from + count - 4);
    } else if (count > 0) {
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

// A match whose source overlaps its target: the result of copying byte by byte. Units of
// 8 read only bytes already written once the distance is 8 or more.
inline void CopyRepeating(unsigned char* to, const unsigned char* from, size_t length,
                          size_t distance) {
    if (distance == 1) {
        std::memset(to, *from, length);
    } else if (distance >= 8) {
        size_t done = 0;
        for (; done + 8 <= length; done += 8)
            CopyUnit<8>(to + done, from + done);
        // CopyMatch comes here only with distance below length, so length is above 8 and the last
        // unit starts inside the match. At length 20 and distance 9 the loop stops at 16 and the
        // tail writes 12 to 19 from 3 to 10, which are already done.
        if (done < length)
            CopyUnit<8>(to + length - 8, from + length - 8);
    } else {
        // At distances 2 to 7 a unit of 8 would read bytes this match has yet to write.
        for (size_t i = 0; i < length; ++i)
            to[i] = from[i];
    }
}

uint32_t LittleEndian16(const unsigned char* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8;
}

class Decoder {
public:
    Decoder(const unsigned char* in, uint32_t inLength, unsigned char* out, uint32_t outLength)
        : mIn(in), mInEnd(in + inLength), mOutStart(out), mOut(out), mOutEnd(out + outLength) {}

    bool Run() {
        uint32_t t;
        if (!ReadByte(&t))
            return false;
        uint32_t state = 0;
        // A first byte of 18 stands for 1 literal and state 1, 21 for 4 literals and state 4. From
        // 17 down it is an ordinary instruction in state 0, so the stream 17, 0, 0 is just an end
        // marker and decodes to nothing.
        if (t > cFirstRunBias) {
            state = StateAfterRun(t - cFirstRunBias);
            if (!CopyLiterals(t - cFirstRunBias) || !ReadByte(&t))
                return false;
        }
        for (;;) {
            if (t < 16 && state == 0) {
                // Bytes 1 to 15 give 4 to 18 literals and 0 gives 19 or more. No run is shorter
                // than 4, so the state can be set without looking at count.
                uint64_t count = t + 3;
                if ((t == 0 && !ReadLength(cMaximumOneByteRun, &count)) || !CopyLiterals(count))
                    return false;
                state = cLongRunState;
            } else {
                bool ended = false;
                // The old state goes in by value, so writing the new one through the pointer
                // cannot disturb the decoding of this match.
                if (!DecodeMatch(t, state, &ended, &state))
                    return false;
                if (ended)
                    return true;
            }
            if (!ReadByte(&t))
                return false;
        }
    }

private:
    bool ReadByte(uint32_t* byte) {
        if (mIn == mInEnd)
            return false;
        *byte = *mIn++;
        return true;
    }

    // A long length: base, plus 255 for each zero byte, plus the first non-zero byte.
    bool ReadLength(uint32_t base, uint64_t* length) {
        // With base 18 the bytes 0, 5 give 18 + 255 + 5 = 278. The 64-bit sum cannot wrap even if
        // a whole 32-bit input length is zeros.
        uint64_t total = base;
        uint32_t byte;
        for (;;) {
            if (!ReadByte(&byte))
                return false;
            if (byte != 0)
                break;
            total += 255;
        }
        *length = total + byte;
        return true;
    }

    bool ReadDistanceWord(uint32_t* word) {
        if (mInEnd - mIn < 2)
            return false;
        *word = LittleEndian16(mIn);
        mIn += 2;
        return true;
    }

    bool CopyLiterals(uint64_t count) {
        // Both limits are tested before a byte moves, so a failing run writes nothing. The count
        // is narrowed to size_t only once it is known to fit.
        if (count > uint64_t(mInEnd - mIn) || count > uint64_t(mOutEnd - mOut))
            return false;
        CopyDisjoint(mOut, mIn, size_t(count));
        mIn += count;
        mOut += count;
        return true;
    }

    // Byte by byte in effect, so that a distance below the length repeats what it wrote.
    bool CopyMatch(uint64_t distance, uint64_t length) {
        // With 10 bytes written, 10 is the largest distance allowed. DecodeMatch never passes 0:
        // its formulas start at 1, and a far distance of 0 is the end marker.
        if (distance > uint64_t(mOut - mOutStart) || length > uint64_t(mOutEnd - mOut))
            return false;
        if (distance >= length)
            CopyDisjoint(mOut, mOut - distance, size_t(length));
        else
            CopyRepeating(mOut, mOut - distance, size_t(length), size_t(distance));
        mOut += length;
        return true;
    }

    // Instructions that carry one distance byte d; their trailing count is in t.
    bool ReadShortMatch(uint32_t t, uint32_t state, uint64_t* length, uint64_t* distance) {
        uint32_t d;
        if (!ReadByte(&d))
            return false;
        // From 64 on, lengths are 3 to 8 and distances reach 1 + 7 + 2040 = 2048. Below 16 the
        // state decides: after a long run 3 bytes from 2049 to 3072 back, after 1 to 3 literals 2
        // bytes from 1 to 1024 back. State 0 does not bring such a byte here, as Run takes it for
        // a run.
        if (t >= 64) {
            *length = (t >> 5) + 1;
            *distance = 1 + ((t >> 2) & 7) + (d << 3);
        } else if (state == cLongRunState) {
            *length = 3;
            *distance = cMaximumShortDistance + 1 + (t >> 2) + (d << 2);
        } else {
            *length = 2;
            *distance = 1 + (t >> 2) + (d << 2);
        }
        return true;
    }

    bool DecodeMatch(uint32_t t, uint32_t state, bool* ended, uint32_t* nextState) {
        uint64_t length, distance;
        uint32_t trailing = t & 3;
        if (t < 16 || t >= 64) {
            if (!ReadShortMatch(t, state, &length, &distance))
                return false;
        } else {
            // Non-zero bits give lengths 3 to 33 or 3 to 9. Zero bits announce length bytes that
            // count on from 33 or 9, so a following 1 means 34 or 10.
            uint32_t lengthBits = t >= 32 ? 31 : 7;
            length = (t & lengthBits) + 2;
            uint32_t word;
            if (((t & lengthBits) == 0 && !ReadLength(lengthBits + 2, &length)) ||
                !ReadDistanceWord(&word))
                return false;
            trailing = word & 3;
            if (t >= 32) {
                distance = 1 + (word >> 2);
            } else {
                // Bit 3 of t adds 8 << 11 = 16384. The end test has to come before the bias is
                // added; distances then run from 16385 to 49151.
                distance = ((t & 8) << 11) + (word >> 2);
                *ended = distance == 0;
                if (*ended)
                    return true;
                distance += cMaximumMediumDistance;
            }
        }
        *nextState = trailing;
        return CopyMatch(distance, length) && CopyLiterals(trailing);
    }

    const unsigned char* mIn;
    const unsigned char* mInEnd;
    unsigned char* mOutStart;
    unsigned char* mOut;
    unsigned char* mOutEnd;
};

// Follows a stream against its decoded output and replaces a short match, with the literal
// run in front of it and the trailing literals or the run behind it, by one literal run
// of the same coded length. The instruction after the rewritten piece must read alike in
// the state the new run leaves, which a match (byte 16 or more) always does.
class Optimizer {
public:
    Optimizer(unsigned char* stream, uint32_t streamLength, const unsigned char* data,
              uint32_t dataLength)
        : mStream(stream), mLength(streamLength), mData(data), mDataLength(dataLength) {}

    void Run() {
        if (mLength == 0)
            return;
        if (mStream[0] > cFirstRunBias) {
            // Recorded so that a short match right behind the first run can be merged into it.
            // Without such a first byte mRun stays cNoRun, and nothing is rewritten until Step has
            // passed a run or a match.
            uint64_t count = mStream[0] - cFirstRunBias;
            mRun = RunCoding{cFirstByte, 0, 1, count, 0};
            mIp = 1;
            mState = StateAfterRun(count);
            if (!SkipLiterals(count))
                return;
        }
        while (Step()) {
        }
    }

private:
    enum RunKind { cNoRun, cInTrailer, cInstruction, cFirstByte };

    // A literal run as coded: in the trailing bits of a match (header is that byte), as
    // a run instruction or as the stream's first byte (header is the instruction's start).
    struct RunCoding {
        RunKind kind;
        uint64_t header;
        uint64_t literals;
        uint64_t count;
        uint64_t output; // where its bytes start in the decoded data
    };

    // The distance is not kept, because the decoded data already holds the bytes a match stands
    // for.
    struct Instruction {
        bool isRun;
        bool isEnd;
        uint64_t length;
        uint32_t trailing;
    };

    struct Rewrite {
        uint64_t count;
        uint64_t end;      // stream position after the replaced piece
        uint32_t oldState; // the state the replaced piece left
    };

    bool ReadByte(uint32_t* byte) {
        if (mIp >= mLength)
            return false;
        *byte = mStream[mIp++];
        return true;
    }

    bool ReadLength(uint32_t base, uint64_t* length) {
        uint64_t total = base;
        uint32_t byte;
        do {
            if (!ReadByte(&byte))
                return false;
            total += byte ? byte : 255;
        } while (byte == 0);
        *length = total;
        return true;
    }

    bool SkipLiterals(uint64_t count) {
        // mIp never passes mLength and mOp never passes mDataLength, so these unsigned differences
        // do not wrap.
        if (count > mLength - mIp || count > mDataLength - mOp)
            return false;
        mIp += count;
        mOp += count;
        return true;
    }

    // Has to consume the same bytes as the Decoder does for an instruction, or the walk loses its
    // place. It leaves mIp behind the instruction, in front of its literals.
    bool ReadRunOrMatch(uint32_t t, uint32_t state, Instruction* instruction) {
        *instruction = Instruction{state == 0 && t < 16, false, 0, 0};
        if (instruction->isRun) {
            instruction->length = t + 3;
            return t != 0 || ReadLength(cMaximumOneByteRun, &instruction->length);
        }
        uint32_t d;
        if (t < 16 || t >= 64) {
            instruction->length = t >= 64 ? (t >> 5) + 1 : state == cLongRunState ? 3 : 2;
            instruction->trailing = t & 3;
            return ReadByte(&d);
        }
        uint32_t lengthBits = t >= 32 ? 31 : 7;
        instruction->length = (t & lengthBits) + 2;
        if ((t & lengthBits) == 0 && !ReadLength(lengthBits + 2, &instruction->length))
            return false;
        uint32_t high;
        if (!ReadByte(&d) || !ReadByte(&high))
            return false;
        instruction->trailing = d & 3;
        instruction->isEnd = t < 32 && (t & 8) == 0 && (d >> 2) == 0 && high == 0;
        return true;
    }

    bool Step() {
        uint64_t start = mIp;
        uint32_t t;
        Instruction instruction;
        if (!ReadByte(&t) || !ReadRunOrMatch(t, mState, &instruction) || instruction.isEnd)
            return false;
        if (instruction.isRun) {
            mRun = RunCoding{cInstruction, start, mIp, instruction.length, mOp};
            mState = cLongRunState;
            return SkipLiterals(instruction.length);
        }
        if (instruction.length <= 3 && TryToRewrite(instruction))
            return true;
        if (instruction.length > mDataLength - mOp)
            return false;
        mOp += instruction.length;
        // The trailing count sits two bytes before the literals in both forms: in t when one
        // distance byte follows, else in the low byte of the distance word. A count of 0 is
        // recorded too, since those bits can still take up to 3 literals.
        mRun = RunCoding{cInTrailer, mIp - 2, mIp, instruction.trailing, mOp};
        mState = instruction.trailing;
        return SkipLiterals(instruction.trailing);
    }

    // The run instruction that may follow a match without trailing literals.
    bool ReadFollowingRun(uint64_t at, uint64_t* count, uint64_t* end) {
        // Borrows mIp for the look ahead and puts it back whether or not a run is found. The end
        // may lie past the stream, which Fits rejects.
        uint64_t saved = mIp;
        mIp = at;
        uint32_t t;
        Instruction run;
        bool found = ReadByte(&t) && t < 16 && ReadRunOrMatch(t, 0, &run);
        *count = found ? run.length : 0;
        *end = mIp + *count;
        mIp = saved;
        return found;
    }

    bool TryToRewrite(const Instruction& match) {
        if (mRun.kind == cNoRun)
            return false;
        uint64_t trailingEnd = mIp + match.trailing;
        uint64_t merged = mRun.count + match.length;
        if (Fits(Rewrite{merged + match.trailing, trailingEnd, match.trailing}))
            return true;
        uint64_t count, end;
        // Taking in the next run saves its header: runs of 4 on both sides of a 3-byte match coded
        // in 2 take 5 + 2 + 5 = 12 bytes, and one run of 11 takes 1 + 11 = 12.
        return match.trailing == 0 && ReadFollowingRun(trailingEnd, &count, &end) &&
               Fits(Rewrite{merged + count, end, cLongRunState});
    }

    // The header byte of a trailer belongs to the match before it and stays in place, so the piece
    // starts at the literals.
    uint64_t PieceStart() const { return mRun.kind == cInTrailer ? mRun.literals : mRun.header; }

    static uint64_t RunInstructionLength(uint64_t count) {
        if (count <= cMaximumOneByteRun)
            return 1;
        uint64_t remainder = count - cMaximumOneByteRun;
        // Has to agree with PutRunHeader: 19 takes 2 bytes (0, 1), 273 takes 2 (0, 255) and 274
        // takes 3 (0, 0, 1).
        return 2 + (remainder > 255 ? (remainder - 1) / 255 : 0);
    }

    uint64_t HeaderLength(uint64_t count) const {
        if (mRun.kind == cInTrailer && count <= 3)
            return 0;
        if (mRun.kind == cFirstByte && count <= cMaximumFirstRun)
            return 1;
        return RunInstructionLength(count);
    }

    uint32_t StateAfter(uint64_t count) const {
        return mRun.kind == cInstruction ? cLongRunState : StateAfterRun(count);
    }

    bool Fits(const Rewrite& rewrite) {
        uint64_t start = PieceStart();
        // Equal length means nothing behind the piece has to move. A trailer of 1 literal and a
        // 2-byte match coded in 2 take 3 bytes, just as 3 trailing literals do.
        if (rewrite.end > mLength || rewrite.count > mDataLength - mRun.output ||
            HeaderLength(rewrite.count) + rewrite.count != rewrite.end - start)
            return false;
        uint32_t state = StateAfter(rewrite.count);
        // In that example the state goes from 0 to 3, and a next byte below 16 would turn from a
        // run into a match. The rewrite is then refused, as it is when no byte follows.
        if (state != rewrite.oldState && (rewrite.end >= mLength || mStream[rewrite.end] < 16))
            return false;
        Apply(rewrite, state);
        return true;
    }

    void PutRunHeader(uint64_t at, uint64_t count) {
        if (mRun.kind == cFirstByte && count <= cMaximumFirstRun) {
            mStream[at] = static_cast<unsigned char>(count + cFirstRunBias);
        } else if (count <= cMaximumOneByteRun) {
            // Only runs of 4 or more get here, so the byte is at least 1 and cannot be taken for
            // the 0 that opens a longer run.
            mStream[at] = static_cast<unsigned char>(count - 3);
        } else {
            mStream[at++] = 0;
            uint64_t remainder = count - cMaximumOneByteRun;
            // The comparison is strict because the last byte must not be 0: a remainder of 255 is
            // written as 255.
            for (; remainder > 255; remainder -= 255)
                mStream[at++] = 0;
            mStream[at] = static_cast<unsigned char>(remainder);
        }
    }

    void Apply(const Rewrite& rewrite, uint32_t state) {
        // Both values depend on mRun.kind and so are taken before it is updated below.
        uint64_t start = PieceStart();
        uint64_t header = HeaderLength(rewrite.count);
        // Four or more literals clear the trailing bits, which leaves state 0 so that the header
        // written next reads as a run.
        if (mRun.kind == cInTrailer)
            mStream[mRun.header] = static_cast<unsigned char>(
                (mStream[mRun.header] & ~3u) | (rewrite.count <= 3 ? rewrite.count : 0));
        if (header > 0)
            PutRunHeader(start, rewrite.count);
        std::memcpy(mStream + start + header, mData + mRun.output, size_t(rewrite.count));
        // mRun now describes the merged run, so the next short match can join it in turn. A first
        // run that grows past 238 becomes an ordinary run instruction at position 0.
        if (header > 0 && !(mRun.kind == cFirstByte && rewrite.count <= cMaximumFirstRun))
            mRun.kind = cInstruction;
        if (mRun.kind != cInTrailer)
            mRun.header = start;
        mRun.literals = start + header;
        mRun.count = rewrite.count;
        mIp = rewrite.end;
        mOp = mRun.output + rewrite.count;
        mState = state;
    }

    unsigned char* mStream;
    uint64_t mLength;
    const unsigned char* mData;
    uint64_t mDataLength;
    uint64_t mIp = 0;
    uint64_t mOp = 0;
    uint32_t mState = 0;
    RunCoding mRun{cNoRun, 0, 0, 0, 0};
};

} // namespace

bool UULZOCompression::Uncompress(const void* source, uint32_t sourceLength, void* destination,
                                  uint32_t destinationLength) {
    if (sourceLength == 0)
        return false;
    return Decoder(static_cast<const unsigned char*>(source), sourceLength,
                   static_cast<unsigned char*>(destination), destinationLength)
        .Run();
}

int32_t UULZOCompression::Compress(const void* source, uint32_t sourceLength, void* destination,
                                   uint32_t destinationCapacity, uint32_t* compressedLength,
                                   ALAllocator* allocator, int32_t level) {
    if (!UULZOCompressionProcess::Compress(source, sourceLength, destination, destinationCapacity,
                                           compressedLength, allocator, level))
        return cNoWorkAreas;
    // Optimising a stream that was cut off would follow its full length beyond the end of the
    // destination.
    if (*compressedLength > destinationCapacity)
        return cDoesNotFit;
    Optimize(destination, *compressedLength, source, sourceLength);
    return cCompressed;
}

void UULZOCompression::Optimize(void* stream, uint32_t streamLength, const void* uncompressed,
                                uint32_t uncompressedLength) {
    Optimizer(static_cast<unsigned char*>(stream), streamLength,
              static_cast<const unsigned char*>(uncompressed), uncompressedLength)
        .Run();
}
