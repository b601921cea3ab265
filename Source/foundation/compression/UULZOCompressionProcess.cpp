// The parser walks the input once. At each position it takes the matcher's best match;
// unless the level stores it at once, it looks a few positions ahead for a match worth
// more, which turns the bytes before it into literals (or cuts the current match short).
#include "UULZOCompressionProcess.h"

#include <new>

#include "ALMemtools.h"
#include "UULZOWriter.h"
#include "UUSlidingTextMatcher.h"

namespace {

using Settings = UULZOCompressionProcess::UULZOCompressionSettings;
using MatchResults = UUSlidingTextMatcher::MatchResults;

// Turns the input into a coded stream by searching for matches and weighing each against later
// ones. Compress creates a writer and a matcher, lets a Parser drive both and reports the writer's
// stream length. Between calls the Parser remembers the literals not yet stored and how far the
// matcher has run into the current match. A search overwrites mResults and moves the matcher on,
// so the reach is read before it and the recorded alternatives are used before the next search.
const Settings settings[9] = {
    {0, 4, 4, 4, false},    {0, 4, 4, 8, false},      {0, 4, 4, 16, false},
    {1, 4, 4, 16, false},   {1, 8, 16, 32, false},    {1, 8, 16, 128, false},
    {2, 8, 32, 256, false}, {2, 32, 128, 2048, true}, {2, 2048, 2048, 4096, true},
};

constexpr uint32_t cMaximumShortDistance = 2048;
constexpr uint32_t cMaximumAfterRunDistance = 3072;
constexpr uint32_t cMaximumMediumDistance = 16384;

struct Match {
    uint32_t length;
    uint32_t distance;
};

enum class Verdict { cNoGain, cLaterWins, cCutThenLaterWins };

uint32_t Smaller(uint32_t a, uint32_t b) {
    return a < b ? a : b;
}

bool IsWithin(uint32_t value, uint32_t low, uint32_t high) {
    return value >= low && value <= high;
}

// What it costs to code k more literals after a run of r.
uint32_t ExtraLiteralCost(uint32_t r, uint32_t k) {
    // Three literals fit the trailing bits of the match before them; the fourth needs a run
    // instruction, for which 2 is charged, so r = 3, k = 1 costs 3. The 19th needs a length byte,
    // so r = 18, k = 1 costs 2.
    if (r < 4 && r + k >= 4)
        return k + 2;
    if (r >= 4 && r < 19 && r + k >= 19)
        return k + 1;
    return k;
}

class Parser {
public:
    Parser(UULZOWriter& writer, UUSlidingTextMatcher& matcher, const Settings& level)
        : mWriter(writer), mMatcher(matcher), mSettings(level) {}

    void Run() {
        while (!mMatcher.IsAtEnd()) {
            uint32_t reach = Reach();
            Match current = FindMatch(mSettings.maximumChain, mPending);
            // The search has already moved past this byte, so without a usable match it only has
            // to be counted as a literal.
            if (current.length == 0)
                ++mPending;
            else
                ProcessMatch(current, reach);
        }
        mWriter.StoreRunAndEndOfCompression(mPending);
    }

private:
    // How far a match at the cursor can reach: the rest of the input, at most 2048 bytes.
    uint32_t Reach() const {
        return Smaller(mMatcher.GetRemaining(), UUSlidingTextMatcher::cMaximumMatch);
    }

    bool IsUsable(uint32_t run, const Match& match) const {
        if (match.length < 2 || !mWriter.IsLegalCombination(run, match.length, match.distance))
            return false;
        // After 4 or more literals a 3-byte match has a two-byte code up to distance 3072; farther
        // back it takes three bytes and gains nothing over literals.
        return !(match.length == 3 && match.distance > cMaximumAfterRunDistance && run >= 4);
    }

    Match FindMatch(uint32_t chain, uint32_t run) {
        mMatcher.FindMatchAndAdvance(chain, &mResults);
        Match match{mResults.length, mResults.distance};
        if (!IsUsable(run, match))
            return Match{0, 0};
        if (mSettings.useCheaperMatches)
            SelectOptimalMatch(&match);
        return match;
    }

    // Whether the search recorded a match of this length within maximumDistance.
    bool HasRecorded(uint32_t length, uint32_t maximumDistance) const {
        if (length >= UUSlidingTextMatcher::cRecordedLengths)
            return false;
        uint32_t distance = mResults.distances[length];
        return distance != 0 && distance <= maximumDistance;
    }

    bool TakeRecorded(Match* match, uint32_t length, uint32_t low, uint32_t high,
                      uint32_t maximumDistance) const {
        // The range is checked first, so a length that wrapped below 0 never becomes an index. On
        // false the match is unchanged and the caller can try another length.
        if (!IsWithin(length, low, high) || !HasRecorded(length, maximumDistance))
            return false;
        *match = Match{length, mResults.distances[length]};
        return true;
    }

    void SelectOptimalMatch(Match* match) const {
        uint32_t length = match->length;
        // Lengths 3 to 8 within 2048 take two bytes, not three: a 9 at distance 5000 gives way to
        // a recorded 8 at 2000, one byte less covered for one byte less coded.
        if (match->distance > cMaximumShortDistance &&
            TakeRecorded(match, length - 1, 3, 8, cMaximumShortDistance))
            return;
        // Beyond 16384 a length above 9 needs an extra length byte. A 10 may drop to 8 for a
        // two-byte code; failing that, lengths 10 to 34 may drop by one, since three bytes code up
        // to 33 within 16384.
        if (match->distance > cMaximumMediumDistance && length > 9 &&
            !TakeRecorded(match, length - 2, 3, 8, cMaximumShortDistance))
            TakeRecorded(match, length - 1, 3, 33, cMaximumMediumDistance);
    }

    uint32_t CodedLength(uint32_t run, const Match& match) const {
        return mWriter.LengthOfCodedMatch(run, match.length, match.distance);
    }

    Verdict EvaluateMatches(const Match& current, uint32_t coded, uint32_t k, Match* later) const {
        uint32_t r = mPending;
        if (mSettings.useCheaperMatches)
            SelectOptimalMatch(later);
        if (later->length < current.length ||
            (later->length == current.length && current.distance <= later->distance) ||
            !IsUsable(r + k, *later))
            return Verdict::cNoGain;
        // Signed, because the later match may have the shorter code. With r = 0, k = 1 and both
        // coded in 3 bytes the threshold is 1, so a current match of 5 yields only to 6 or more.
        int32_t threshold = int32_t(ExtraLiteralCost(r, k)) +
                            2 * (int32_t(CodedLength(r + k, *later)) - int32_t(coded));
        // Instead of becoming literals, the first k bytes can stay a match, with the later one
        // right behind and no run between. IsUsable rules this out for k = 1.
        Match cut{k, current.distance};
        bool canCut = IsUsable(r, cut) && IsUsable(0, *later);
        if (canCut)
            threshold -= 2 * (int32_t(k) - int32_t(CodedLength(r, cut)));
        uint32_t needed = current.length + uint32_t(threshold > 0 ? threshold : 0);
        if (later->length < needed)
            return Verdict::cNoGain;
        return canCut ? Verdict::cCutThenLaterWins : Verdict::cLaterWins;
    }

    // Positions to search ahead of the current match; 0 stores it at once.
    uint32_t LookAhead(const Match& current, uint32_t coded, uint32_t reach) const {
        if (mSettings.lazyTries == 0 || current.length >= mSettings.maximumLazyLength ||
            current.length >= reach)
            return 0;
        // The limit of length - 1 keeps the search inside the current match, so mPassed cannot
        // exceed its length. A 3 coded in 2 bytes with lazyTries of 2 looks min(1, 2, 2) = 1
        // position ahead.
        return Smaller(Smaller(coded - 1, mSettings.lazyTries), current.length - 1);
    }

    // Looks ahead of current; true when a later match took its place.
    bool FindBetterMatch(Match* current, uint32_t* reach) {
        uint32_t coded = CodedLength(mPending, *current);
        uint32_t ahead = LookAhead(*current, coded, *reach);
        uint32_t chain = mSettings.maximumChain;
        if (current->length >= mSettings.goodLength)
            chain /= 4;
        for (uint32_t k = 1; k <= ahead; ++k) {
            uint32_t laterReach = Reach();
            mMatcher.FindMatchAndAdvance(chain, &mResults);
            Match later{mResults.length, mResults.distance};
            Verdict verdict = EvaluateMatches(*current, coded, k, &later);
            if (verdict == Verdict::cNoGain)
                continue;
            if (verdict == Verdict::cCutThenLaterWins) {
                mWriter.StoreRunAndMatch(mPending, k, current->distance);
                mPending = 0;
            } else {
                mPending += k;
            }
            *current = later;
            *reach = laterReach;
            return true;
        }
        mPassed += ahead;
        return false;
    }

    void ProcessMatch(Match current, uint32_t reach) {
        // The search that found a match has already moved the matcher one position into it, and
        // the same holds for each later match that wins.
        mPassed = 1;
        while (FindBetterMatch(&current, &reach))
            mPassed = 1;
        mWriter.StoreRunAndMatch(mPending, current.length, current.distance);
        mPending = 0;
        // The matcher still has to pass the rest of the match: a length of 6 after one failed look
        // ahead leaves 6 - 2 = 4 positions.
        mMatcher.AdvanceWithoutMatching(current.length - mPassed);
    }

    UULZOWriter& mWriter;
    UUSlidingTextMatcher& mMatcher;
    const Settings& mSettings;
    MatchResults mResults{};
    uint32_t mPending = 0; // literals waiting in front of the cursor
    uint32_t mPassed = 0;  // positions of the current match the matcher has moved over
};

template <class T, class... Arguments>
T* CreateWorkArea(ALAllocator* allocator, Arguments... arguments) {
    void* block = operator new(sizeof(T), allocator, ALMemtools::cMayFail);
    return block ? new (block) T(arguments...) : nullptr;
}

} // namespace

const UULZOCompressionProcess::UULZOCompressionSettings&
UULZOCompressionProcess::GetSettings(int32_t level) {
    // Keeps the index within the nine rows: level 0 uses the first and 12 the last.
    if (level < 1)
        level = 1;
    if (level > 9)
        level = 9;
    return settings[level - 1];
}

bool UULZOCompressionProcess::Compress(const void* source, uint32_t sourceLength, void* destination,
                                       uint32_t destinationCapacity, uint32_t* compressedLength,
                                       ALAllocator* allocator, int32_t level) {
    return Compress(source, sourceLength, destination, destinationCapacity, compressedLength,
                    allocator, GetSettings(level));
}

bool UULZOCompressionProcess::Compress(const void* source, uint32_t sourceLength, void* destination,
                                       uint32_t destinationCapacity, uint32_t* compressedLength,
                                       ALAllocator* allocator,
                                       const UULZOCompressionSettings& level) {
    auto* in = static_cast<const unsigned char*>(source);
    auto* out = static_cast<unsigned char*>(destination);
    auto* writer = CreateWorkArea<UULZOWriter>(allocator, in, in + sourceLength, out,
                                               out + destinationCapacity);
    auto* matcher = CreateWorkArea<UUSlidingTextMatcher>(allocator, in, in + sourceLength);
    // One work area may exist without the other; deleting null does nothing, so the deletes below
    // fit each outcome.
    bool created = writer && matcher;
    if (created) {
        Parser(*writer, *matcher, level).Run();
        *compressedLength = writer->GetStreamLength();
    } else {
        *compressedLength = 0;
    }
    delete matcher;
    delete writer;
    return created;
}
