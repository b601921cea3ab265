// Positions are offsets from the input start. A position enters the pair table when two
// bytes remain from it and its bucket when three remain, and both leave again once the
// cursor is 49,151 bytes past it. Chains and best lengths are valid only for positions
// that the bucket counts still cover.
#include "UUSlidingTextMatcher.h"

namespace {

// Finds earlier occurrences of the text at the cursor, one position at a time. A search asks the
// pair table first and walks the 3-byte hash chain, newest position first, only when the pair is
// known. Each step then drops the position leaving the window, records the best length found and
// enters the cursor position in both tables. Searching comes before entering, so a position cannot
// match itself.
uint32_t Hash3(const unsigned char* at) {
    uint32_t mixed = ((uint32_t(at[0]) << 5 ^ at[1]) << 5) ^ at[2];
    return ((mixed * 40799u) >> 5) & 0x3FFFu;
}

} // namespace

void UUSlidingTextMatcher::MatchResults::ClearResults() {
    length = 0;
    distance = 0;
    for (uint32_t& d : distances)
        d = 0;
}

UUSlidingTextMatcher::UUSlidingTextMatcher(const unsigned char* inputStart,
                                           const unsigned char* inputEnd)
    : mInputStart(inputStart), mInputEnd(inputEnd), mCursor(inputStart) {
    for (uint32_t& pair : mPairs)
        pair = cNone;
    for (Bucket& bucket : mBuckets)
        bucket = Bucket{0, cNone};
}

uint32_t UUSlidingTextMatcher::PairAt(uint32_t position) const {
    return uint32_t(mInputStart[position]) | uint32_t(mInputStart[position + 1]) << 8;
}

uint32_t UUSlidingTextMatcher::BucketAt(uint32_t position) const {
    return Hash3(mInputStart + position);
}

void UUSlidingTextMatcher::FindMatchAndAdvance(uint32_t maximumChain, MatchResults* results) {
    results->ClearResults();
    uint32_t remaining = GetRemaining();
    // A longer match begins with a matching pair, so a miss in the pair table makes the chain walk
    // needless.
    if (remaining >= 2 && SearchFor2CharMatch(results) && remaining >= 3)
        SearchForLongerMatch(maximumChain, results);
    // The cursor moves by one byte whatever was found, so this must not be called at the end of
    // the input.
    AdvanceTheWorld(results->length);
}

void UUSlidingTextMatcher::AdvanceWithoutMatching(uint32_t count) {
    for (; count > 0 && !IsAtEnd(); --count)
        AdvanceTheWorld(cSkippedLength);
}

bool UUSlidingTextMatcher::SearchFor2CharMatch(MatchResults* results) const {
    uint32_t candidate = mPairs[PairAt(GetPosition())];
    if (candidate == cNone)
        return false;
    results->length = 2;
    results->distance = GetPosition() - candidate;
    results->distances[2] = results->distance;
    return true;
}

uint32_t UUSlidingTextMatcher::MatchLength(uint32_t candidate, uint32_t limit) const {
    const unsigned char* from = mInputStart + candidate;
    uint32_t length = 0;
    while (length < limit && from[length] == mCursor[length])
        ++length;
    return length;
}

void UUSlidingTextMatcher::SearchForLongerMatch(uint32_t maximumChain,
                                                MatchResults* results) const {
    const Bucket& bucket = mBuckets[BucketAt(GetPosition())];
    uint32_t remaining = GetRemaining();
    uint32_t limit = remaining < cMaximumMatch ? remaining : cMaximumMatch;
    // The count also guards against stale data: older links may lead to positions that have left
    // the window, and head is meaningless at count 0.
    uint32_t candidates = bucket.count < maximumChain ? bucket.count : maximumChain;
    uint32_t candidate = bucket.head;
    for (; candidates > 0; --candidates, candidate = mChainLinks[Slot(candidate)]) {
        uint32_t length = MatchLength(candidate, limit);
        uint32_t distance = GetPosition() - candidate;
        if (length < cRecordedLengths && results->distances[length] == 0)
            results->distances[length] = distance;
        if (length <= results->length)
            continue;
        results->length = length;
        results->distance = distance;
        // An older position matching further would also have matched this candidate for at least
        // this length, so a smaller recorded best ends the walk, as far as that earlier search
        // looked. Skipped positions hold 2049, which no length exceeds, so they do not end it.
        if (length == limit || length > cMaximumMatch - 1 || length > mBestLengths[Slot(candidate)])
            return;
    }
}

void UUSlidingTextMatcher::ForgetPosition(uint32_t position) {
    uint32_t pair = PairAt(position);
    // A later occurrence may have taken the entry over, and it must stay.
    if (mPairs[pair] == position)
        mPairs[pair] = cNone;
    --mBuckets[BucketAt(position)].count;
}

void UUSlidingTextMatcher::UpdateHash2Table() {
    if (GetRemaining() >= 2)
        mPairs[PairAt(GetPosition())] = GetPosition();
}

void UUSlidingTextMatcher::UpdateHash3Chain() {
    if (GetRemaining() < 3)
        return;
    Bucket& bucket = mBuckets[BucketAt(GetPosition())];
    mChainLinks[Slot(GetPosition())] = bucket.head;
    bucket.head = GetPosition();
    ++bucket.count;
}

void UUSlidingTextMatcher::AdvanceTheWorld(uint32_t length) {
    uint32_t position = GetPosition();
    // The leaving position shares its slot with the new one, so it is dropped before the slot is
    // overwritten.
    if (position >= cWindowSize)
        ForgetPosition(position - cWindowSize);
    mBestLengths[Slot(position)] = static_cast<uint16_t>(length);
    UpdateHash2Table();
    UpdateHash3Chain();
    ++mCursor;
}
