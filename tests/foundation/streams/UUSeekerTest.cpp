// The base forms of the position queries and the relative advance, over a seeker that
// can be told to refuse moves of one kind.
#include "UUSeeker.h"

#include <vector>

#include <gtest/gtest.h>

#include "UURandomAccessReader.h"

namespace {

// Positions in a stream of a given length; a move outside it, or of a refused kind, fails.
class FakeSeeker : public UUStandardRandomAccessReader {
public:
    explicit FakeSeeker(int64_t length) : mLength(length) {}

    bool DoRead(void*, uint32_t) override { return GetError() == cNoError; }
    bool DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) override {
        if (newPosition)
            *newPosition = -1;
        moves.push_back(offset);
        if (GetError() != cNoError)
            return false;
        int64_t base = location == cFromStart ? 0 : location == cFromEnd ? mLength : position;
        if (location == refused || base + offset < 0 || base + offset > mLength) {
            SetError(-40); // position before start of file
            return false;
        }
        position = base + offset;
        if (newPosition)
            *newPosition = int32_t(position);
        return true;
    }

    int64_t position = 0;
    int32_t refused = 0;
    std::vector<int64_t> moves;

private:
    int64_t mLength;
};

TEST(UUSeeker, EndPositionLeavesThePositionWhereItWas) {
    FakeSeeker seeker(30);
    seeker.position = 10;
    int32_t end = 0;
    int32_t here = 0;
    ASSERT_TRUE(seeker.DoGetEndPosition(&end));
    EXPECT_EQ(30, end);
    ASSERT_TRUE(seeker.DoGetPosition(&here));
    EXPECT_EQ(10, here);
    EXPECT_FALSE(seeker.IsAtEndPosition());
    seeker.position = 30;
    EXPECT_TRUE(seeker.IsAtEndPosition());
}

TEST(UUSeeker, FailedStepsGiveMinusOne) {
    const UUSeeker::SeekLocation refusals[] = {UUSeeker::cFromCurrent, UUSeeker::cFromEnd,
                                               UUSeeker::cFromStart};
    for (UUSeeker::SeekLocation refused : refusals) {
        SCOPED_TRACE(testing::Message() << "refused location " << refused);
        FakeSeeker seeker(30);
        seeker.position = 10;
        seeker.refused = refused;
        int32_t end = 0;
        EXPECT_FALSE(seeker.DoGetEndPosition(&end));
        EXPECT_EQ(-1, end);
        // A position that cannot be had counts as the end.
        seeker.SetError(0);
        seeker.position = 10;
        EXPECT_TRUE(seeker.IsAtEndPosition());
    }
}

TEST(UUSeeker, AdvanceIsARelativeMoveAndNeverGoesBack) {
    FakeSeeker seeker(int64_t(1) << 33);
    ASSERT_TRUE(seeker.Advance(5));
    EXPECT_EQ(5, seeker.position);
    // More than the signed offset range: forward in several moves, not back.
    ASSERT_TRUE(seeker.Advance(0xF0000000u));
    EXPECT_EQ(5 + int64_t(0xF0000000u), seeker.position);
    for (int64_t move : seeker.moves)
        EXPECT_GE(move, 0);
}

} // namespace
