// The LZO1X compressor's match finder: a sliding window of 49,151 bytes over the input,
// searched through a table of byte pairs and chained buckets of 3-byte hashes.
#pragma once

#include <cstdint>

class UUSlidingTextMatcher {
public:
    static constexpr uint32_t cWindowSize = 49151;
    static constexpr uint32_t cMaximumMatch = 2048;
    static constexpr uint32_t cRecordedLengths = 34;
    // Best length recorded for positions passed over inside a stored match.
    static constexpr uint32_t cSkippedLength = 2049;

    struct MatchResults {
        uint32_t length;
        uint32_t distance;
        // For each length, the distance of the nearest candidate that matched exactly that
        // many bytes; 0 for none.
        uint32_t distances[cRecordedLengths];

        void ClearResults();
    };

    UUSlidingTextMatcher(const unsigned char* inputStart, const unsigned char* inputEnd);
    UUSlidingTextMatcher(const UUSlidingTextMatcher&) = delete;
    UUSlidingTextMatcher& operator=(const UUSlidingTextMatcher&) = delete;

    // Finds the best match at the cursor within maximumChain candidates, then moves on.
    void FindMatchAndAdvance(uint32_t maximumChain, MatchResults* results);
    void AdvanceWithoutMatching(uint32_t count);

    bool IsAtEnd() const { return mCursor == mInputEnd; }
    uint32_t GetRemaining() const { return uint32_t(mInputEnd - mCursor); }
    const unsigned char* GetCursor() const { return mCursor; }

private:
    static constexpr uint32_t cPairEntries = 65536;
    static constexpr uint32_t cBuckets = 16384;
    static constexpr uint32_t cNone = 0xFFFFFFFFu;

    struct Bucket {
        uint32_t count;
        uint32_t head;
    };

    void AdvanceTheWorld(uint32_t length);
    bool SearchFor2CharMatch(MatchResults* results) const;
    void SearchForLongerMatch(uint32_t maximumChain, MatchResults* results) const;
    void UpdateHash2Table();
    void UpdateHash3Chain();
    void ForgetPosition(uint32_t position);

    uint32_t GetPosition() const { return uint32_t(mCursor - mInputStart); }
    uint32_t PairAt(uint32_t position) const;
    uint32_t BucketAt(uint32_t position) const;
    uint32_t MatchLength(uint32_t candidate, uint32_t limit) const;
    static uint32_t Slot(uint32_t position) { return position % cWindowSize; }

    const unsigned char* mInputStart;
    const unsigned char* mInputEnd;
    const unsigned char* mCursor;
    uint32_t mPairs[cPairEntries];      // the last position each pair began at, or cNone
    Bucket mBuckets[cBuckets];          // window positions with each 3-byte hash
    uint32_t mChainLinks[cWindowSize];  // the previous position in the same bucket
    uint16_t mBestLengths[cWindowSize]; // the length found when that position was the cursor
};
