// The LZO1X codec against hand-written streams and against liblzo2, the reference
// implementation of the format: our streams must decode with its decoder, its streams with
// ours, and damaged streams must be refused without a read or write out of bounds (every
// buffer here has its exact size, so AddressSanitizer sees any overrun).
#include "UULZOCompression.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include "UULZOCompressionProcess.h"
#include "UULZOWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// --- Data ------------------------------------------------------------------------------

Bytes RandomBytes(size_t size, uint32_t seed) {
    // The standard fixes the output of mt19937 for a given seed, so the data is the same on every
    // platform.
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

Bytes Repetitive(size_t size) {
    Bytes bytes(size);
    // A pattern of ten letters, all moved up by 0, 1 or 2 from one stretch of 5000 bytes to the
    // next. Matches are long within a stretch, and the change of stretch forces new literals.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>("abcabcabdX"[i % 10] + (i / 5000) % 3);
    return bytes;
}

Bytes TextLike(size_t size, uint32_t seed) {
    static const char* const words[] = {"the ",   "microscope ", "shows ",  "a ",      "cell ",
                                        "under ", "light",       ", ",      "and ",    "focus ",
                                        "on ",    "its ",        "edge.\n", "sample ", "of "};
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        const char* word = words[random() % 15];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
    }
    // The loop adds whole words and may overshoot, so the last word is cut to give exactly the
    // size asked for.
    bytes.resize(size);
    return bytes;
}

// Rows of 24-bit pixels: smooth gradients with a little noise.
Bytes PictureLike(size_t size) {
    std::mt19937 random(5);
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        size_t pixel = i / 3;
        // The value rises by 1 every 4 pixels and by 2 every row of 640, and the three channels
        // lie 50 apart. Byte 1920 starts the second row and has the value 2. About one byte in
        // eight then gets noise of 0 to 3; the cast wraps larger sums.
        uint32_t base = uint32_t(pixel % 640 / 4 + pixel / 640 * 2 + (i % 3) * 50);
        bytes[i] = static_cast<unsigned char>(base + (random() % 8 == 0 ? random() % 4 : 0));
    }
    return bytes;
}

// Random blocks that come back 20,000 to 49,000 bytes later, so that matches need the
// long-distance form, with bit 14 of the distance set for most of them.
Bytes FarRepeats() {
    Bytes bytes;
    for (uint32_t block = 0; block < 6; ++block) {
        Bytes fresh = RandomBytes(7000 + block * 1000, 100 + block);
        bytes.insert(bytes.end(), fresh.begin(), fresh.end());
        if (bytes.size() > 40000) {
            // Blocks 4 and 5 get here. At 45000 bytes the echo comes from 1000, a distance of
            // 44000; at 60000 bytes it comes from 14500, a distance of 45500. Both lie above 32768
            // and within the 49151 that the format can reach.
            size_t from = bytes.size() - 38000 - block * 1500;
            Bytes echo(bytes.begin() + long(from), bytes.begin() + long(from) + 3000);
            bytes.insert(bytes.end(), echo.begin(), echo.end());
        }
    }
    return bytes;
}

Bytes Large() {
    Bytes bytes = TextLike(300000, 3);
    Bytes picture = PictureLike(400000);
    Bytes noise = RandomBytes(100000, 9);
    bytes.insert(bytes.end(), picture.begin(), picture.end());
    bytes.insert(bytes.end(), noise.begin(), noise.end());
    bytes.insert(bytes.end(), bytes.begin(), bytes.begin() + 200000);
    return bytes;
}

struct DataCase {
    const char* name;
    // A function and not the bytes themselves, so that the data is built when a test runs and not
    // while the program starts.
    Bytes (*make)();
};

const DataCase dataCases[] = {
    {"Empty", [] { return Bytes(); }},
    {"OneByte", [] { return Bytes{0x5A}; }},
    {"Random", [] { return RandomBytes(65536, 1); }},
    {"Repetitive", [] { return Repetitive(65536); }},
    {"Text", [] { return TextLike(65536, 2); }},
    {"Picture", [] { return PictureLike(98304); }},
    {"FarRepeats", FarRepeats},
    {"Large", Large},
};

// --- Codecs ----------------------------------------------------------------------------

uint32_t WorstCaseLength(size_t size) {
    // Room for data that does not compress: a sixteenth more for length codes and a constant for
    // the ends. 65536 bytes get 69699, and an empty input still gets 67, enough for the end
    // marker.
    return uint32_t(size + size / 16 + 64 + 3);
}

Bytes OurCompress(const Bytes& data, int32_t level) {
    Bytes stream(WorstCaseLength(data.size()));
    uint32_t length = 0;
    int32_t result = UULZOCompression::Compress(data.data(), uint32_t(data.size()), stream.data(),
                                                uint32_t(stream.size()), &length, nullptr, level);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns bytes.
    EXPECT_EQ(UULZOCompression::cCompressed, result);
    stream.resize(length);
    return stream;
}

// Decodes into a buffer of exactly outputLength bytes; copies the stream to an exact-size
// buffer too.
bool OurDecode(const Bytes& stream, size_t outputLength, Bytes* output) {
    Bytes input(stream);
    // The fill value makes bytes that the decoder did not write recognisable, which the test of
    // the larger destination relies on.
    output->assign(outputLength, 0xEE);
    return UULZOCompression::Uncompress(input.data(), uint32_t(input.size()), output->data(),
                                        uint32_t(outputLength));
}

void InitializeReference() {
    // The static runs lzo_init once, at the first use, and keeps its result. Later calls just
    // check that result again.
    static const int result = lzo_init();
    ASSERT_EQ(LZO_E_OK, result);
}

// liblzo2's safe decoder: its result code; output holds what it wrote.
int ReferenceDecode(const Bytes& stream, size_t outputLength, Bytes* output) {
    InitializeReference();
    Bytes input(stream);
    output->assign(outputLength, 0xEE);
    // Goes in as the capacity and comes back as the number of bytes written. The output is then
    // cut to that number, on failure too.
    lzo_uint length = outputLength;
    int result =
        lzo1x_decompress_safe(input.data(), input.size(), output->data(), &length, nullptr);
    output->resize(length);
    return result;
}

Bytes ReferenceCompress(const Bytes& data, bool best) {
    InitializeReference();
    // The two compressors need work memory of different sizes, so the choice must agree with the
    // call below.
    Bytes work(best ? LZO1X_999_MEM_COMPRESS : LZO1X_1_MEM_COMPRESS);
    Bytes stream(WorstCaseLength(data.size()));
    lzo_uint length = stream.size();
    int result =
        best ? lzo1x_999_compress(data.data(), data.size(), stream.data(), &length, work.data())
             : lzo1x_1_compress(data.data(), data.size(), stream.data(), &length, work.data());
    EXPECT_EQ(LZO_E_OK, result);
    stream.resize(length);
    return stream;
}

// --- Hand-written streams ---------------------------------------------------------------

// Builds a stream and the output it decodes to, instruction by instruction.
struct StreamBuilder {
    // The coded bytes and the output they should give grow side by side. Code touches the stream
    // alone and Copies the output alone, so the two calls for one match must agree. Nothing here
    // checks that, but the reference decoder does when the stream is tested.
    Bytes stream;
    Bytes output;

    StreamBuilder& Code(std::initializer_list<int> bytes) {
        for (int b : bytes)
            stream.push_back(static_cast<unsigned char>(b));
        return *this;
    }
    StreamBuilder& Literals(const Bytes& bytes) {
        stream.insert(stream.end(), bytes.begin(), bytes.end());
        output.insert(output.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The output a match instruction just coded produces.
    StreamBuilder& Copies(size_t distance, size_t length) {
        // Copies byte by byte from the growing output, as a match may overlap its own result:
        // distance 1 repeats the last byte. After abc, distance 2 and length 2 add bc.
        for (size_t i = 0; i < length; ++i)
            output.push_back(output[output.size() - distance]);
        return *this;
    }
    // A run instruction of more than 18 literals: 0, a zero byte for each 255, the rest.
    StreamBuilder& LongRun(const Bytes& bytes) {
        // Needs more than 18 bytes, or the unsigned subtraction wraps.
        size_t remainder = bytes.size() - 18;
        stream.push_back(0);
        // Stops at 255 and not below it, since the closing byte must not be 0, which would mean
        // another 255. 273 literals leave 255 and need no further zero byte, while 274 leave 256
        // and are coded as a zero byte and a 1.
        for (; remainder > 255; remainder -= 255)
            stream.push_back(0);
        stream.push_back(static_cast<unsigned char>(remainder));
        return Literals(bytes);
    }
    // This marker adds nothing to the output.
    StreamBuilder& End() { return Code({17, 0, 0}); }
};

struct StreamCase {
    std::string name;
    StreamBuilder built;
};

// Each case pairs coded bytes with their output. A short match byte holds the length less 1 in its
// top three bits, the low distance bits below and the trailing literal count in the last two. 0x49
// thus means 3 bytes at distance 3 with one literal after them, and 0xC0 means 7 bytes at distance
// 1.
std::vector<StreamCase> ValidStreams() {
    std::vector<StreamCase> cases;
    cases.push_back({"EndMarkerOnly", StreamBuilder().End()});
    // The first byte of a stream codes a short run as 17 plus its length: 0x14 is 20 and stands
    // for 3 literals, 0x12 for one and 0x15 for four.
    cases.push_back(
        {"ShortFirstRun", StreamBuilder().Code({0x14}).Literals(FromText("abc")).End()});
    // One literal, then 7 bytes at distance 1: the match repeats the byte it just wrote.
    cases.push_back({"RepeatingMatch", StreamBuilder()
                                           .Code({0x12})
                                           .Literals(FromText("a"))
                                           .Code({0xC0, 0x00})
                                           .Copies(1, 7)
                                           .End()});
    // A run instruction below 16 stands for its value plus 3 literals, so 1 means four.
    cases.push_back(
        {"RunInstructionOfFour", StreamBuilder().Code({0x01}).Literals(FromText("wxyz")).End()});
    // The first 0 stands for 18 literals, the second adds 255 and the closing 1 adds one, which
    // makes 274.
    cases.push_back({"LongRunWithZeroExtension",
                     StreamBuilder().Code({0x00, 0x00, 0x01}).Literals(RandomBytes(274, 4)).End()});
    // After three literals: a 2-byte match at distance 2 (state 1-3 form).
    cases.push_back({"PairMatchAfterShortRun", StreamBuilder()
                                                   .Code({0x14})
                                                   .Literals(FromText("abc"))
                                                   .Code({0x04, 0x00})
                                                   .Copies(2, 2)
                                                   .End()});
    // A 3-byte match at distance 3 with one trailing literal, then a 2-byte match.
    cases.push_back({"TrailingLiteralThenPairMatch", StreamBuilder()
                                                         .Code({0x14})
                                                         .Literals(FromText("abc"))
                                                         .Code({0x49, 0x00})
                                                         .Copies(3, 3)
                                                         .Literals(FromText("X"))
                                                         .Code({0x04, 0x00})
                                                         .Copies(2, 2)
                                                         .End()});
    // 2100 literals (2082 = 8 x 255 + 42 past 18), then the state-4 form: distance
    // 2049 + 1 + 4 x 2, with one trailing literal.
    cases.push_back({"ThreeByteMatchAfterLongRun", StreamBuilder()
                                                       .LongRun(RandomBytes(2100, 5))
                                                       .Code({0x05, 0x02})
                                                       .Copies(2058, 3)
                                                       .Literals(FromText("Q"))
                                                       .End()});
    // Medium form with a length byte: 33 + 5 bytes at distance 4.
    cases.push_back({"MediumMatchWithLengthByte", StreamBuilder()
                                                      .Code({0x15})
                                                      .Literals(FromText("abcd"))
                                                      .Code({32, 5, 12, 0})
                                                      .Copies(4, 38)
                                                      .End()});
    // Long form at distance 40000: 16384 from the instruction's bit 3, 16384 + 7232
    // from the distance word (7232 x 4 = 0x7100).
    cases.push_back({"LongDistanceBeyond32768", StreamBuilder()
                                                    .LongRun(RandomBytes(40000, 6))
                                                    .Code({16 + 8 + 3, 0x00, 0x71})
                                                    .Copies(40000, 5)
                                                    .End()});
    return cases;
}

TEST(UULZOCompressionUncompress, DecodesHandWrittenStreamsAsTheReferenceDoes) {
    for (const StreamCase& c : ValidStreams()) {
        SCOPED_TRACE(c.name);
        Bytes ours, reference;
        // The buffer has just the expected size, so a decoder that writes one byte too many runs
        // past its end.
        ASSERT_TRUE(OurDecode(c.built.stream, c.built.output.size(), &ours));
        EXPECT_EQ(c.built.output, ours);
        // This also checks the hand-written bytes themselves: a mistake in a case shows up as a
        // failure of the reference.
        ASSERT_EQ(LZO_E_OK, ReferenceDecode(c.built.stream, c.built.output.size(), &reference));
        EXPECT_EQ(c.built.output, reference);
    }
}

// Every cut of the short streams; of the long ones, the cuts near either end and a
// sample of those inside their long literal runs.
TEST(UULZOCompressionUncompress, RefusesStreamsCutShort) {
    std::vector<StreamCase> cases = ValidStreams();
    cases.push_back({"CompressedText", {OurCompress(TextLike(3000, 8), 9), TextLike(3000, 8)}});
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t size = c.built.stream.size();
        // Streams below 4096 bytes are cut at every position. Longer ones move by 1 near the ends
        // and by 61 in between, as a cut inside a run of tens of thousands of literals tells
        // little new.
        for (size_t cut = 0; cut < size;
             cut += size < 4096 || cut < 64 || cut + 64 > size ? 1 : 61) {
            Bytes prefix(c.built.stream.begin(), c.built.stream.begin() + long(cut)), output;
            // Even a cut that leaves all the output decodable must fail, because the end marker is
            // then incomplete.
            ASSERT_FALSE(OurDecode(prefix, c.built.output.size(), &output)) << "cut at " << cut;
        }
    }
}

TEST(UULZOCompressionUncompress, RefusesAnOutputOneByteTooSmall) {
    std::vector<StreamCase> cases = ValidStreams();
    cases.push_back({"CompressedText", {OurCompress(TextLike(3000, 8), 9), TextLike(3000, 8)}});
    for (const StreamCase& c : cases) {
        // There is no size one below 0; the subtraction would wrap to a huge length.
        if (c.built.output.empty())
            continue;
        SCOPED_TRACE(c.name);
        Bytes output;
        EXPECT_FALSE(OurDecode(c.built.stream, c.built.output.size() - 1, &output));
    }
}

struct MalformedCase {
    const char* name;
    Bytes stream;
    // Large enough for what the stream describes, except in the two cases whose fault is a small
    // output. The refusal then comes from the damage that the case is named after.
    size_t outputLength;
};

TEST(UULZOCompressionUncompress, RefusesMalformedStreams) {
    Bytes zeros(1000, 0);
    // A 0, a thousand more zeros and a 1 announce 18 + 255000 + 1 = 255019 literals. The output of
    // 300000 has room for them, so it is the missing input that must stop the decoder.
    Bytes manyZeros = {0x00};
    manyZeros.insert(manyZeros.end(), zeros.begin(), zeros.end());
    manyZeros.push_back(1);
    // Some values traced: 30 announces 13 literals where two follow. 0x44 is a match at distance 2
    // with one byte written. 0x19 with 0x04 reaches back 32769 bytes over an output of four. 0x4B
    // asks for three trailing literals where one is left.
    const MalformedCase cases[] = {
        {"NoInput", {}, 16},
        {"NoEndMarker", {0x14, 'a', 'b', 'c'}, 3},
        {"EndMarkerCut", {0x14, 'a', 'b', 'c', 17, 0}, 3},
        {"FirstRunLongerThanTheInput", {30, 'a', 'b'}, 13},
        {"FirstMatchBeforeTheStart", {0x12, 'a', 0x44, 0x00, 17, 0, 0}, 4},
        {"MatchAtTheVeryStart", {0x11, 0x04, 0x00, 17, 0, 0}, 4},
        {"LongMatchOnEmptyOutput", {0x10, 0x05, 0x04, 0x00, 17, 0, 0}, 64},
        {"LongDistanceBeyondTheOutput", {0x15, 'a', 'b', 'c', 'd', 0x19, 0x04, 0x00, 17, 0, 0}, 64},
        {"LengthBytesRunOffTheEnd", {0x00, 0x00, 0x00}, 1000},
        {"ZeroExtendedRunLongerThanTheInput", manyZeros, 300000},
        {"RunLongerThanTheOutput", {0x15, 'a', 'b', 'c', 'd', 17, 0, 0}, 3},
        {"MatchLongerThanTheOutput", {0x12, 'a', 0xC0, 0x00, 17, 0, 0}, 7},
        {"TrailingLiteralsMissing", {0x14, 'a', 'b', 'c', 0x4B, 0x00, 'x'}, 9},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes output;
        EXPECT_FALSE(OurDecode(c.stream, c.outputLength, &output));
        // The two decoders must both refuse, but the reason the reference gives is left open.
        EXPECT_NE(LZO_E_OK, ReferenceDecode(c.stream, c.outputLength, &output));
    }
}

TEST(UULZOCompressionUncompress, StopsAtTheEndMarker) {
    StreamBuilder built = StreamBuilder().Code({0x14}).Literals(FromText("abc")).End();
    Bytes stream = built.stream;
    stream.insert(stream.end(), {0xFF, 0x00, 0x13});
    Bytes output;
    EXPECT_TRUE(OurDecode(stream, 3, &output)) << "bytes after the end marker are not read";
    EXPECT_EQ(built.output, output);
    // A larger destination keeps its bytes beyond the decoded output.
    EXPECT_TRUE(OurDecode(stream, 40, &output));
    EXPECT_EQ(built.output, Bytes(output.begin(), output.begin() + 3));
    // 40 bytes less the 3 decoded leave 37 that must still hold the fill value.
    EXPECT_EQ(Bytes(37, 0xEE), Bytes(output.begin() + 3, output.end()));
}

// Random damage to real streams: whatever the reference accepts we accept with the same
// output, and the other way round; nothing reads or writes out of bounds.
TEST(UULZOCompressionUncompress, AgreesWithTheReferenceOnDamagedStreams) {
    std::mt19937 random(77);
    const Bytes sources[] = {TextLike(5000, 12), PictureLike(6000), FarRepeats()};
    for (const Bytes& data : sources) {
        Bytes original = OurCompress(data, 7);
        for (int trial = 0; trial < 300; ++trial) {
            Bytes stream = original;
            // Overwrites one to three bytes at random places. A new byte may equal the old one, so
            // some streams stay intact and must be accepted.
            for (int hits = 1 + int(random() % 3); hits > 0; --hits)
                stream[random() % stream.size()] = static_cast<unsigned char>(random());
            // Every third trial also cuts the stream, possibly down to nothing.
            if (trial % 3 == 0)
                stream.resize(random() % stream.size());
            // Odd trials give the exact size and even ones up to 63 bytes more, so that damage
            // which lengthens the output sometimes fits and sometimes does not.
            size_t outputLength = data.size() + (trial % 2 ? 0 : random() % 64);
            SCOPED_TRACE(testing::Message() << "trial " << trial);
            Bytes ours, reference;
            bool accepted = OurDecode(stream, outputLength, &ours);
            int result = ReferenceDecode(stream, outputLength, &reference);
            // Our decoder accepts bytes after the end marker while the reference reports them with
            // a code of its own, so that code counts as acceptance here.
            bool referenceAccepted = result == LZO_E_OK || result == LZO_E_INPUT_NOT_CONSUMED;
            ASSERT_EQ(referenceAccepted, accepted) << "reference result " << result;
            if (accepted) {
                // The reference's output has been cut to its decoded length, while ours still has
                // the full buffer size, so just the common beginning is compared.
                EXPECT_EQ(reference, Bytes(ours.begin(), ours.begin() + long(reference.size())));
            }
        }
    }
}

// --- Compression ------------------------------------------------------------------------

TEST(UULZOCompressionCompress, CodesTinyInputsAlikeAtEveryLevel) {
    struct TinyCase {
        const char* name;
        Bytes data;
        Bytes stream;
    };
    // Three letters have nothing to match and become a plain first run. Eight equal ones become
    // one literal, 0x12, and a match of 7 at distance 1, 0xC0 0x00. The end marker closes all
    // three streams.
    const TinyCase cases[] = {
        {"Nothing", {}, {0x11, 0x00, 0x00}},
        {"ThreeLetters", FromText("abc"), {0x14, 0x61, 0x62, 0x63, 0x11, 0x00, 0x00}},
        {"EightEqualLetters", FromText("aaaaaaaa"), {0x12, 0x61, 0xC0, 0x00, 0x11, 0x00, 0x00}},
    };
    for (const TinyCase& c : cases)
        for (int32_t level = 1; level <= 9; ++level) {
            SCOPED_TRACE(testing::Message() << c.name << " at level " << level);
            EXPECT_EQ(c.stream, OurCompress(c.data, level));
        }
}

TEST(UULZOCompressionCompress, ReportsTheNeededLengthWhenTheStreamDoesNotFit) {
    const Bytes data = TextLike(20000, 21);
    for (int32_t level : {1, 5, 9}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        uint32_t needed = uint32_t(OurCompress(data, level).size());
        Bytes unoptimized(needed);
        uint32_t length = 0;
        // A destination of exactly the needed length must be enough. This call gives the stream as
        // it is before the optimiser rewrites it, at the same length.
        ASSERT_TRUE(UULZOCompressionProcess::Compress(data.data(), uint32_t(data.size()),
                                                      unoptimized.data(), needed, &length, nullptr,
                                                      level));
        ASSERT_EQ(needed, length);
        // One byte short, half and nothing at all. With a capacity of 0 the vector's data pointer
        // may be null, and the needed length must be reported all the same.
        for (uint32_t capacity : {needed - 1, needed / 2, 0u}) {
            Bytes stream(capacity);
            length = 0;
            EXPECT_EQ(UULZOCompression::cDoesNotFit,
                      UULZOCompression::Compress(data.data(), uint32_t(data.size()), stream.data(),
                                                 capacity, &length, nullptr, level));
            EXPECT_EQ(needed, length);
            // Compared with the stream from the process class, because a stream that did not fit
            // is left as it was coded, without the optimiser's changes.
            EXPECT_EQ(Bytes(unoptimized.begin(), unoptimized.begin() + capacity), stream)
                << "the destination holds the stream's beginning";
        }
    }
}

struct RoundTripCase {
    // Points into dataCases, which lives as long as the program.
    const DataCase* data;
    int32_t level;
};

// GoogleTest finds this overload by the type's namespace. Without it a failure would show the raw
// bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.data->name << " at level " << c.level;
}

void PrintTo(const DataCase* c, std::ostream* os) {
    *os << c->name;
}

class UULZOCompressionRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(UULZOCompressionRoundTrip, DecodesWithOursAndTheReference) {
    const Bytes data = GetParam().data->make();
    Bytes stream = OurCompress(data, GetParam().level);
    EXPECT_LE(stream.size(), WorstCaseLength(data.size()));
    Bytes ours, reference;
    ASSERT_TRUE(OurDecode(stream, data.size(), &ours));
    // Compares with == inside EXPECT_TRUE, so that a failure does not print two vectors of up to a
    // million bytes.
    EXPECT_TRUE(ours == data);
    ASSERT_EQ(LZO_E_OK, ReferenceDecode(stream, data.size(), &reference));
    EXPECT_TRUE(reference == data);
}

std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    // Eight data sets at nine levels give 72 cases. The loop variable is a reference to the
    // array's element, so its address stays good after the loop.
    for (const DataCase& data : dataCases)
        for (int32_t level = 1; level <= 9; ++level)
            cases.push_back({&data, level});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DataAndLevels, UULZOCompressionRoundTrip,
                         testing::ValuesIn(RoundTripCases()),
                         [](const testing::TestParamInfo<RoundTripCase>& row) {
                             // The level makes the name unique within the suite, as in TextLevel9.
                             // GoogleTest allows no spaces or punctuation in it.
                             return std::string(row.param.data->name) + "Level" +
                                    std::to_string(row.param.level);
                         });

TEST(UULZOCompressionCompress, HigherLevelsCompressTextBetter) {
    const Bytes data = TextLike(65536, 2);
    size_t fastest = OurCompress(data, 1).size(), smallest = OurCompress(data, 9).size();
    EXPECT_LT(smallest, fastest);
    // For 65536 bytes this means less than 21845, which text made of 15 words should reach with
    // ease.
    EXPECT_LT(smallest, data.size() / 3);
    // Level 9 should come close to the reference's best compressor.
    EXPECT_LT(smallest, ReferenceCompress(data, true).size() * 11 / 10);
}

class UULZOCompressionReferenceStreams : public testing::TestWithParam<const DataCase*> {};

TEST_P(UULZOCompressionReferenceStreams, DecodeWithOurs) {
    const Bytes data = GetParam()->make();
    for (bool best : {false, true}) {
        SCOPED_TRACE(best ? "lzo1x_999_compress" : "lzo1x_1_compress");
        Bytes stream = ReferenceCompress(data, best), output;
        ASSERT_TRUE(OurDecode(stream, data.size(), &output));
        EXPECT_TRUE(output == data);
        if (!best)
            continue;
        lzo_uint length = data.size();
        // Rewrites the stream in place and leaves its size alone, so the same vector is decoded
        // again. The second decoding shows that our decoder also takes the forms the reference's
        // optimiser produces.
        ASSERT_EQ(LZO_E_OK,
                  lzo1x_optimize(stream.data(), stream.size(), output.data(), &length, nullptr));
        ASSERT_TRUE(OurDecode(stream, data.size(), &output));
        EXPECT_TRUE(output == data) << "after lzo1x_optimize";
    }
}

std::vector<const DataCase*> AllData() {
    std::vector<const DataCase*> all;
    for (const DataCase& data : dataCases)
        all.push_back(&data);
    return all;
}

INSTANTIATE_TEST_SUITE_P(Data, UULZOCompressionReferenceStreams, testing::ValuesIn(AllData()),
                         [](const testing::TestParamInfo<const DataCase*>& row) {
                             return std::string(row.param->name);
                         });

// --- Optimiser --------------------------------------------------------------------------

TEST(UULZOCompressionOptimize, TurnsShortMatchesIntoLiteralsOfTheSameLength) {
    struct OptimizeCase {
        const char* name;
        StreamBuilder built;
        Bytes expected;
    };
    const Bytes head = {0x14, 'a', 'b', 'c'};
    // Puts the first run of abc before the given bytes, as the first two cases share it.
    auto withHead = [&](std::initializer_list<int> rest) {
        Bytes bytes = head;
        for (int b : rest)
            bytes.push_back(static_cast<unsigned char>(b));
        return bytes;
    };
    // The rewritten stream must keep its length. In the first case the 2-byte match instruction
    // gives way to the two bytes c and X, and the trailing count in 0x49 rises from 1 to 3, giving
    // 0x4B. In the second, 0x04 stands for a run of 3 + 4 literals. In the third, 0x08 stands for
    // 11, and the two match bytes and the second run byte make room for the three copied letters.
    const OptimizeCase cases[] = {
        // 1 trailing literal and a 2-byte match become 3 trailing literals.
        {"PairMatchIntoTrailingLiterals",
         StreamBuilder()
             .Code({0x14})
             .Literals(FromText("abc"))
             .Code({0x49, 0x00})
             .Copies(3, 3)
             .Literals(FromText("X"))
             .Code({0x04, 0x00})
             .Copies(2, 2)
             .End(),
         withHead({0x4B, 0x00, 'X', 'c', 'X', 17, 0, 0})},
        // With a run behind the match, the three join it in one run instruction.
        {"PairMatchJoinsTheRunBehindIt",
         StreamBuilder()
             .Code({0x14})
             .Literals(FromText("abc"))
             .Code({0x49, 0x00})
             .Copies(3, 3)
             .Literals(FromText("X"))
             .Code({0x04, 0x00})
             .Copies(2, 2)
             .Code({0x01})
             .Literals(FromText("pqrs"))
             .End(),
         withHead({0x48, 0x00, 0x04, 'X', 'c', 'X', 'p', 'q', 'r', 's', 17, 0, 0})},
        // A 3-byte match in two bytes between two runs: one run of 4 + 3 + 4.
        {"ShortMatchBetweenRuns",
         StreamBuilder()
             .Code({0x01})
             .Literals(FromText("wxyz"))
             .Code({0x48, 0x00})
             .Copies(3, 3)
             .Code({0x01})
             .Literals(FromText("pqrs"))
             .End(),
         {0x08, 'w', 'x', 'y', 'z', 'x', 'y', 'z', 'p', 'q', 'r', 's', 17, 0, 0}},
        {"LongMatchStays",
         StreamBuilder().Code({0x12}).Literals(FromText("a")).Code({0xC0, 0x00}).Copies(1, 7).End(),
         {0x12, 'a', 0xC0, 0x00, 17, 0, 0}},
    };
    for (const OptimizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stream = c.built.stream;
        // Works in place on the stream and also gets the decoded data, since the bytes a match
        // stood for are not written out at that point of the stream.
        UULZOCompression::Optimize(stream.data(), uint32_t(stream.size()), c.built.output.data(),
                                   uint32_t(c.built.output.size()));
        EXPECT_EQ(c.expected, stream);
        Bytes output;
        ASSERT_EQ(LZO_E_OK, ReferenceDecode(stream, c.built.output.size(), &output));
        EXPECT_EQ(c.built.output, output);
    }
}

TEST(UULZOCompressionOptimize, KeepsTheLengthAndOutputOfCompressedStreams) {
    // Guards against a test that passes because the optimiser did nothing at all.
    bool changedAny = false;
    for (const Bytes& data : {TextLike(65536, 2), PictureLike(98304), Repetitive(30000)}) {
        for (int32_t level : {1, 4, 9}) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            Bytes stream(WorstCaseLength(data.size()));
            uint32_t length = 0;
            // Calls the process class directly to get a stream that has not been through the
            // optimiser yet.
            ASSERT_TRUE(UULZOCompressionProcess::Compress(data.data(), uint32_t(data.size()),
                                                          stream.data(), uint32_t(stream.size()),
                                                          &length, nullptr, level));
            stream.resize(length);
            Bytes optimized = stream, output;
            UULZOCompression::Optimize(optimized.data(), length, data.data(),
                                       uint32_t(data.size()));
            changedAny = changedAny || optimized != stream;
            ASSERT_EQ(LZO_E_OK, ReferenceDecode(optimized, data.size(), &output));
            EXPECT_TRUE(output == data);
        }
    }
    EXPECT_TRUE(changedAny) << "the optimiser found nothing to rewrite";
}

TEST(UULZOCompressionOptimize, StaysInsideCutStreamsAndShortData) {
    const Bytes data = TextLike(2000, 31);
    const Bytes stream = OurCompress(data, 9);
    // Cuts first the stream and then the data, while the other stays whole. There is nothing to
    // compare: the test passes if Optimize returns each time without reaching past a buffer. The
    // cut of 0 hands it an empty one.
    for (size_t cut = 0; cut <= stream.size(); cut += 1) {
        Bytes prefix(stream.begin(), stream.begin() + long(cut));
        Bytes shortData(data.begin(), data.begin() + long(cut < data.size() ? cut : 0));
        UULZOCompression::Optimize(prefix.data(), uint32_t(prefix.size()), data.data(),
                                   uint32_t(data.size()));
        Bytes whole = stream;
        UULZOCompression::Optimize(whole.data(), uint32_t(whole.size()), shortData.data(),
                                   uint32_t(shortData.size()));
    }
}

// --- Writer -----------------------------------------------------------------------------

// Every instruction form the writer knows, after a first run long enough for any
// distance and a match whose trailing bits take a short run: the coded lengths it predicts are the
// bytes it stores, and both decoders rebuild the output the instructions describe.
TEST(UULZOWriter, StoresWhatItsCodedLengthsPredictAndDecodersAgree) {
    // More than 49151, the largest distance below, so that every match points at bytes already
    // written.
    const uint32_t cFirstRun = 49200;
    // The extra 3000 bytes cover the first match of 3 and the largest pair that follows, 274 +
    // 2048.
    const Bytes input = RandomBytes(cFirstRun + 3000, 41);
    // The values sit on both sides of the points where the code changes: up to 3 literals fit the
    // trailing bits of the match before, 18 is the last run without an extension byte, and 273 the
    // last with one such byte.
    const uint32_t runs[] = {0, 1, 3, 4, 18, 19, 273, 274};
    // The edges again: 8 is the longest short match, 33 and 9 the longest medium and long ones
    // without a length byte, and 288 and 264 the longest with a single one.
    const uint32_t lengths[] = {2, 3, 8, 9, 10, 33, 34, 264, 265, 288, 289, 2048};
    // 1024 is the limit of the 2-byte match, 2048 of the short form, 3072 of the 3-byte match
    // after a run, 16384 of the medium form and 49151 of the format. Beyond 32768 the long form
    // sets its extra distance bit.
    const uint32_t distances[] = {1,    1024,  1025,  2048,  2049,  3072,
                                  3073, 16384, 16385, 32768, 32769, 49151};
    for (uint32_t run : runs)
        for (uint32_t length : lengths)
            for (uint32_t distance : distances) {
                // A new stream and writer for each combination, so that each one starts from the
                // same state. The 49200 literals take 194 bytes of length codes, well within the
                // 4000 to spare.
                Bytes stream(cFirstRun + 4000);
                UULZOWriter writer(input.data(), input.data() + input.size(), stream.data(),
                                   stream.data() + stream.size());
                writer.StoreRunAndMatch(cFirstRun, 3, 1);
                // Some combinations have no code in the format, such as a 2-byte match at distance
                // 2048.
                if (!writer.IsLegalCombination(run, length, distance))
                    continue;
                SCOPED_TRACE(testing::Message()
                             << "run " << run << " length " << length << " distance " << distance);
                // Taken after the long run and its match, so the difference below covers the one
                // instruction pair under test.
                uint32_t before = writer.GetStreamLength();
                writer.StoreRunAndMatch(run, length, distance);
                EXPECT_EQ(cFirstRun + 3 + run + length, writer.GetInputPosition());
                EXPECT_EQ(writer.LengthOfCodedRunAndMatch(run, length, distance),
                          writer.GetStreamLength() - before);
                writer.StoreEndOfCompression();
                stream.resize(writer.GetStreamLength());
                // Built from copies and not from the input, as the input is random and does not
                // really repeat at these distances. The writer codes the match it is told to, and
                // the decoders give what that match copies.
                StreamBuilder expected;
                expected.Literals(Bytes(input.begin(), input.begin() + cFirstRun))
                    .Copies(1, 3)
                    .Literals(
                        Bytes(input.begin() + cFirstRun + 3, input.begin() + cFirstRun + 3 + run))
                    .Copies(distance, length);
                Bytes ours, reference;
                ASSERT_TRUE(OurDecode(stream, expected.output.size(), &ours));
                ASSERT_TRUE(ours == expected.output);
                ASSERT_EQ(LZO_E_OK, ReferenceDecode(stream, expected.output.size(), &reference));
                ASSERT_TRUE(reference == expected.output);
            }
}

TEST(UULZOWriter, CodesTheFirstRunByItsLength) {
    const Bytes input = RandomBytes(600, 42);
    // Pairs of run and coded length. Up to 238 one byte is enough, since 17 + 238 = 255. 239 needs
    // a 0 and the rest of 221, so 241 in all; 300 leaves 282 and takes three bytes, and 600 leaves
    // 582 and takes four.
    const uint32_t runsAndLengths[][2] = {{1, 2},     {3, 4},     {4, 5},    {238, 239},
                                          {239, 241}, {300, 303}, {600, 604}};
    for (const auto& runAndLength : runsAndLengths) {
        uint32_t run = runAndLength[0];
        SCOPED_TRACE(testing::Message() << "run " << run);
        Bytes stream(700);
        UULZOWriter writer(input.data(), input.data() + input.size(), stream.data(),
                           stream.data() + stream.size());
        EXPECT_EQ(runAndLength[1], writer.LengthOfCodedRun(run));
        writer.StoreRunAndEndOfCompression(run);
        EXPECT_EQ(input.size() - run, writer.GetInputRemaining());
        // The 3 is the end marker.
        EXPECT_EQ(writer.LengthOfCodedRun(run, true) + 3, writer.GetStreamLength());
        stream.resize(writer.GetStreamLength());
        Bytes output;
        ASSERT_TRUE(OurDecode(stream, run, &output));
        EXPECT_EQ(Bytes(input.begin(), input.begin() + run), output);
    }
}

} // namespace
