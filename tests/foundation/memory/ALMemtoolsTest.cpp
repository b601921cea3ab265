// The allocation forms, the exit routine, the entry scopes and the nesting lock.
#include "ALMemtools.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ALAllocator.h"
#include "ALCriticalSection.h"
#include "ALExit.h"
#include "ALMemtoolsEntryPoint.h"
#include "MacALInitializeSystem.h"
#include "ThreadManager.h"

namespace {

// No heap can serve half the address range, yet adding a few bytes to this size does not wrap, so
// a request for it is refused for its size and not for an overflow.
constexpr std::size_t cImpossibleSize = SIZE_MAX / 2;

// The tests compare live with absolute values, so each one has to bring it back to 0 or the tests
// after it fail.
struct Counted {
    static int live;
    Counted() { ++live; }
    ~Counted() { --live; }
};
int Counted::live = 0;

// Both blocks come from the placed forms but go back through ordinary delete and delete[], so the
// placed forms must hand out blocks that the plain operators can release.
TEST(ALMemtoolsAllocation, PlacedFormsServeObjectsAndArraysFromTheHeap) {
    auto* object = new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) Counted;
    EXPECT_EQ(1, Counted::live);
    delete object;
    EXPECT_EQ(0, Counted::live);

    auto* array = new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) int[16];
    array[15] = 7;
    delete[] array;
}

TEST(ALMemtoolsAllocation, PolicyZeroReturnsNullWhenTheHeapCannotServe) {
    // Calling the operator directly, not through a new-expression, leaves the raw result to be
    // checked with no constructor involved.
    void* block = operator new(cImpossibleSize, nullptr, ALMemtools::cMayFail);
    EXPECT_EQ(nullptr, block);
    // The null first argument only carries the element type. The request is for 2^32 - 1 bytes, so
    // the last valid index is UINT32_MAX - 1.
    unsigned char* bytes = ALMemtoolsTemplateNewArray(static_cast<unsigned char*>(nullptr),
                                                      UINT32_MAX, nullptr, ALMemtools::cMayFail);
    if (bytes) // four gigabytes may well be there; it must then be usable and released
        bytes[UINT32_MAX - 1] = 1;
    ALMemtoolsTemplateDeleteArray(bytes);
    // At 8 bytes per element this asks for about 32 GiB. Either answer is accepted, so there is no
    // expectation on the pointer: the array delete has to cope with a real block and with null.
    double* huge = ALMemtoolsTemplateNewArray(static_cast<double*>(nullptr), UINT32_MAX, nullptr,
                                              ALMemtools::cMayFail);
    ALMemtoolsTemplateDeleteArray(huge);
}

// A new-expression whose may-fail allocation answers null must yield null and construct
// nothing; the null test after it must survive optimization.
TEST(ALMemtoolsAllocation, MayFailNewExpressionsYieldNullAndConstructNothing) {
    // The constructor counts in Counted::live, so a single element built on a null block would
    // show up as a nonzero count below.
    struct Big {
        Big() { ++Counted::live; }
        unsigned char bytes[4096];
    };
    // Rounding down keeps count * sizeof(Big) at or below cImpossibleSize. The array length
    // therefore does not overflow, and the request reaches the allocation function, whose null
    // answer is what the test needs.
    const std::size_t count = cImpossibleSize / sizeof(Big);
    Big* many = new (ALMemtools::defaultSafeAllocator, ALMemtools::cMayFail) Big[count];
    EXPECT_EQ(nullptr, many);
    EXPECT_EQ(0, Counted::live);
    // A compiler may assume that an operator new never answers null and drop the comparison.
    // Reading the pointer back from a volatile variable forces the test to happen at run time.
    void* volatile block = operator new[](cImpossibleSize, nullptr, ALMemtools::cMayFail);
    EXPECT_TRUE(block == nullptr);
}

TEST(ALMemtoolsAllocation, TemplateArraysRunNoConstructorsAndAcceptZeroAndNull) {
    // The eight elements are raw memory. A constructor run would make live 8 here, and a
    // destructor run on release would leave it at -8.
    Counted* raw = ALMemtoolsTemplateNewArray(static_cast<Counted*>(nullptr), 8, nullptr,
                                              ALMemtools::cMustSucceed);
    EXPECT_NE(nullptr, raw);
    EXPECT_EQ(0, Counted::live);
    ALMemtoolsTemplateDeleteArray(raw);
    EXPECT_EQ(0, Counted::live);

    // The pointer for zero elements is not checked, since only its release matters; the null
    // releases below must likewise do nothing.
    short* empty = ALMemtoolsTemplateNewArray(static_cast<short*>(nullptr), 0, nullptr,
                                              ALMemtools::cMustSucceed);
    ALMemtoolsTemplateDeleteArray(empty);
    ALMemtoolsTemplateDeleteArray(static_cast<char*>(nullptr));
    operator delete(nullptr);
    operator delete[](nullptr);
}

// A death test matches its pattern against what the child process writes to stderr, so the message
// has to go there and not to stdout.
void SayGoodbye() {
    std::fputs("custom exit ran\n", stderr);
}

TEST(ALMemtoolsDeathTest, PolicyOneFailureEndsTheProgramThroughTheExitFunction) {
    // The block runs in a child process, so the exit function set in it does not reach the other
    // tests. Printing the pointer keeps the allocation in use; if it returned at all, the child
    // would run on past the block and the test would fail.
    EXPECT_EXIT(
        {
            ALSetExitFunction(SayGoodbye);
            void* block = operator new(cImpossibleSize, nullptr, ALMemtools::cMustSucceed);
            std::printf("%p\n", block);
        },
        testing::ExitedWithCode(EXIT_FAILURE), "custom exit ran");
}

// No allocator or policy is named here, yet the failure must take the same way out as cMustSucceed
// instead of throwing. The volatile size hides the impossible length from the compiler.
TEST(ALMemtoolsDeathTest, PlainFormFailureEndsTheProgram) {
    EXPECT_EXIT(
        {
            ALSetExitFunction(SayGoodbye);
            volatile std::size_t size = cImpossibleSize;
            char* block = new char[size];
            std::printf("%p\n", static_cast<void*>(block));
        },
        testing::ExitedWithCode(EXIT_FAILURE), "custom exit ran");
}

void FirstExit() {}
void SecondExit() {}

TEST(ALExitFunction, SetReturnsThePreviousFunction) {
    // The chain goes null, FirstExit, SecondExit and back to null. It starts from null only while
    // nothing in this process has left an exit function installed, and the last call restores
    // that.
    ALExitFunction original = ALSetExitFunction(FirstExit);
    EXPECT_EQ(nullptr, original);
    EXPECT_EQ(&FirstExit, ALSetExitFunction(SecondExit));
    EXPECT_EQ(&SecondExit, ALSetExitFunction(original));
}

TEST(ALMemtoolsEntryPoint, NestedScopesCountWhileTheMasterPhaseIsOpen) {
    // The scopes below take the lock only in this phase, so with another state the counts would
    // mean nothing and the test stops here.
    ASSERT_EQ(ALMemtoolsEntryPoint::cMasterScopeOpen, ALMemtoolsEntryPoint::mState);
    uint16_t before = ALMemtoolsEntryPoint::mCriticalSection.GetCount();
    {
        ALMemtoolsEntryPoint first(false);
        ALMemtoolsEntryPoint second(false);
        ALMemtoolsEntryPoint third(false);
        // All three scopes are on one thread, so the lock nests and counts 3 above the starting
        // value; the destructors bring it back.
        EXPECT_EQ(before + 3, ALMemtoolsEntryPoint::mCriticalSection.GetCount());
    }
    EXPECT_EQ(before, ALMemtoolsEntryPoint::mCriticalSection.GetCount());
}

TEST(ALMemtoolsEntryPoint, ScopesOutsideTheMasterPhaseTakeNoLock) {
    const int32_t states[] = {ALMemtoolsEntryPoint::cStarted,
                              ALMemtoolsEntryPoint::cMasterScopeClosed};
    // The state is static and is set by hand for each round. The checks are EXPECT and not ASSERT,
    // so a failure still reaches the line after the loop that restores the open phase for other
    // tests.
    for (int32_t state : states) {
        SCOPED_TRACE(state);
        ALMemtoolsEntryPoint::mState = state;
        {
            ALMemtoolsEntryPoint scope(false);
            EXPECT_EQ(0, ALMemtoolsEntryPoint::mCriticalSection.GetCount());
        }
        EXPECT_EQ(state, ALMemtoolsEntryPoint::mState);
    }
    ALMemtoolsEntryPoint::mState = ALMemtoolsEntryPoint::cMasterScopeOpen;
}

TEST(ALAllocator, ConstructionFindsThePlatformStartedAndBalancesItsScopes) {
    ALAllocator allocator;
    EXPECT_EQ(MacALInitializeSystem::cStarted, MacALInitializeSystem::Global().GetState());
    void* block = allocator.Allocate(32, lastUsefulContext);
    EXPECT_NE(nullptr, block);
    allocator.Deallocate(block, lastUsefulContext);
    // The constructor, Allocate and Deallocate have all returned by now, so any scope they opened
    // must have given its lock back.
    EXPECT_EQ(0, ALMemtoolsEntryPoint::mCriticalSection.GetCount());
    EXPECT_STREQ("no_memtools_debug_info", lastUsefulContext.place);
}

// Counts the calls and passes them on to the base class, so the blocks it hands out are real ones.
class RecordingAllocator : public ALAllocator {
public:
    void* Allocate(std::size_t size, const ALMemtoolsContext& context) override {
        ++allocations;
        return ALAllocator::Allocate(size, context);
    }
    void Deallocate(void* block, const ALMemtoolsContext& context) override {
        ++deallocations;
        ALAllocator::Deallocate(block, context);
    }
    int allocations = 0;
    int deallocations = 0;
};

TEST(ALAllocatorHeader, BlocksReturnToTheAllocatorThatServedThem) {
    RecordingAllocator recording;
    ALMemtoolsContext context{"test", "here", 1};
    // The first block names its allocator and the second passes null. DoHeapDeallocation receives
    // only the pointer, so it has to find the serving allocator from the block itself. Counts of
    // exactly 1 show that neither the plain block nor the null release reached the recording
    // allocator.
    void* named = DoHeapAllocation(&recording, 24, ALMemtools::cObjectForm,
                                   ALMemtools::cMustSucceed, context);
    void* plain =
        DoHeapAllocation(nullptr, 24, ALMemtools::cArrayForm, ALMemtools::cMustSucceed, context);
    ASSERT_NE(nullptr, named);
    ASSERT_NE(nullptr, plain);
    // The pointer handed out must suit any ordinary type, whatever is stored in front of it.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(named) % alignof(std::max_align_t));
    DoHeapDeallocation(static_cast<char*>(named));
    DoHeapDeallocation(static_cast<char*>(plain));
    DoHeapDeallocation(nullptr);
    EXPECT_EQ(1, recording.allocations);
    EXPECT_EQ(1, recording.deallocations);
    // Anything added in front of such a size can wrap: with 16 extra bytes, SIZE_MAX - 4 becomes
    // 11, which a heap would gladly serve. The request must be refused before that.
    EXPECT_EQ(nullptr, DoHeapAllocation(nullptr, SIZE_MAX - 4, ALMemtools::cObjectForm,
                                        ALMemtools::cMayFail, context));
}

TEST(ALCriticalSection, CountsNestingAndRecordsTheOwner) {
    ALCriticalSection section;
    // Locking twice on one thread must not block, and it takes as many releases as locks to bring
    // the count to 0.
    section.Lock();
    section.Lock();
    EXPECT_EQ(2, section.GetCount());
    EXPECT_EQ(uint32_t(kApplicationThreadID), section.GetOwner());
    section.Release();
    section.Release();
    EXPECT_EQ(0, section.GetCount());
}

} // namespace
