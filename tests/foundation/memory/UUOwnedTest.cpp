// Ownership hand-over, destruction with and without Finalize(), and UUDestroy in place.
#include "UUOwned.h"

#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "LifetimeCounting.h"

namespace {

// The caller has to give the raw pointer to an owner or delete it, and counts has to outlive the
// object, whose destruction is recorded there.
CountedObject* NewPlain(LifetimeCounts* counts, int32_t id = 0) {
    return ALNewMustSucceed<CountedObject>(counts, id);
}

FinalizedObject* NewFinalized(LifetimeCounts* counts, int32_t id = 0) {
    return ALNewMustSucceed<FinalizedObject>(counts, id);
}

// A class whose Finalize() comes from its base and records the order of the two steps.
class Base {
public:
    explicit Base(std::vector<std::string>* log) : mLog(log) {}
    // Virtual, so that an owner of Base can delete a Derived object.
    virtual ~Base() { mLog->push_back("destroyed"); }
    virtual void Finalize() { mLog->push_back("finalized"); }

protected:
    std::vector<std::string>* mLog;
};

// The override does not call the base version, so the log shows which of the two ran.
class Derived : public Base {
public:
    using Base::Base;
    void Finalize() override { mLog->push_back("derived finalized"); }
};

TEST(UUOwned, CopyingHandsTheObjectOverAndEmptiesTheSource) {
    LifetimeCounts counts;
    {
        UUOwned<CountedObject> source(NewPlain(&counts, 7));
        {
            // Copying changes its source: the pointer moves over and source is left empty. The
            // object therefore dies with the inner scope, and the count stays at 1 when the outer
            // owner goes.
            UUOwned<CountedObject> copy(source);
            EXPECT_TRUE(source.IsEmpty());
            ASSERT_FALSE(copy.IsEmpty());
            EXPECT_EQ(7, copy->Id());
        }
        EXPECT_EQ(1, counts.destroyed);
    }
    EXPECT_EQ(1, counts.destroyed);
}

TEST(UUOwned, PassingByValueMovesIntoTheParameter) {
    LifetimeCounts counts;
    UUOwned<CountedObject> owner(NewPlain(&counts));
    // The parameter takes the object over and destroys it when the call is done, so the caller
    // ends up with an empty owner.
    auto consume = [](UUOwned<CountedObject> parameter) { EXPECT_FALSE(parameter.IsEmpty()); };
    consume(owner);
    EXPECT_TRUE(owner.IsEmpty());
    EXPECT_EQ(1, counts.destroyed);
}

TEST(UUOwned, AssigningDestroysTheOldObjectWithFinalizeAndKeepsTheNewOne) {
    LifetimeCounts counts;
    UUOwned<FinalizedObject> target(NewFinalized(&counts, 1));
    UUOwned<FinalizedObject> source(NewFinalized(&counts, 2));
    // Object 1 is finalized and destroyed during the assignment itself, and object 2 changes hands
    // without being touched.
    target = source;
    EXPECT_EQ(1, counts.destroyed);
    EXPECT_EQ(1, counts.finalized);
    EXPECT_TRUE(source.IsEmpty());
    ASSERT_FALSE(target.IsEmpty());
    EXPECT_EQ(2, target->Id());
}

TEST(UUOwned, AssigningAnOwnerToItselfKeepsTheObject) {
    LifetimeCounts counts;
    UUOwned<CountedObject> owner(NewPlain(&counts, 3));
    // The alias keeps the compiler from warning about self-assignment. An assignment that
    // destroyed the old object before taking the new one would lose it here.
    UUOwned<CountedObject>& alias = owner;
    owner = alias;
    EXPECT_EQ(0, counts.destroyed);
    ASSERT_FALSE(owner.IsEmpty());
    EXPECT_EQ(3, owner->Id());
}

TEST(UUOwned, FinalizeRunsBeforeTheDestructorOnlyWhereTheClassHasIt) {
    LifetimeCounts counts;
    { UUOwned<CountedObject> plain(NewPlain(&counts)); }
    { UUOwned<FinalizedObject> finalized(NewFinalized(&counts)); }
    EXPECT_EQ(2, counts.destroyed);
    EXPECT_EQ(1, counts.finalized);
    // Whether a class has Finalize() is settled at compile time, so a class without it needs no
    // empty one.
    static_assert(!UUHasFinalize<CountedObject>::value);
    static_assert(UUHasFinalize<FinalizedObject>::value);
}

TEST(UUOwned, AnOwnerOfTheBaseFinalizesThroughTheOverride) {
    std::vector<std::string> log;
    {
        UUOwned<Derived> derived(ALNewMustSucceed<Derived>(&log));
        // The object moves from an owner of Derived to an owner of Base. Finalize() and the
        // destructor are both virtual, so the override still runs, and it runs first.
        UUOwned<Base> base(derived);
        EXPECT_TRUE(derived.IsEmpty());
    }
    EXPECT_EQ((std::vector<std::string>{"derived finalized", "destroyed"}), log);
}

TEST(UUOwned, TakeLeavesTheOwnerEmptyAndDestroysNothing) {
    LifetimeCounts counts;
    CountedObject* taken = nullptr;
    {
        UUOwned<CountedObject> owner(NewPlain(&counts));
        taken = owner.Take();
        EXPECT_TRUE(owner.IsEmpty());
    }
    EXPECT_EQ(0, counts.destroyed);
    // After Take() no owner is left to do this.
    delete taken;
}

TEST(UUDestroy, DestroysAnOwnedElementInPlaceAndLeavesPlainValuesAlone) {
    LifetimeCounts counts;
    // Raw storage has no destructor of its own, so the element is destroyed once, by UUDestroy
    // alone. The bytes lie on the stack, so UUDestroy must end the element without trying to free
    // it.
    alignas(UUOwned<FinalizedObject>) unsigned char storage[sizeof(UUOwned<FinalizedObject>)];
    auto* element =
        ::new (static_cast<void*>(storage)) UUOwned<FinalizedObject>(NewFinalized(&counts));
    UUDestroy(element);
    EXPECT_EQ(1, counts.destroyed);
    EXPECT_EQ(1, counts.finalized);

    // A plain value has nothing to destroy, and its bytes must stay as they were.
    int32_t number = 42;
    UUDestroy(&number);
    EXPECT_EQ(42, number);
}

} // namespace
