// The untyped core of the linked list: nodes linked in a circle around an anchor that
// marks the end and holds the element count, with every linking, counting, splicing,
// reversing and sorting operation written once for all element types.
#pragma once

#include <cstdint>

class UUUntypedListNode {
public:
    // A node in no list links to itself in both directions.
    UUUntypedListNode() : mNext(this), mPrevious(this) {}
    UUUntypedListNode(UUUntypedListNode const&) = delete;
    UUUntypedListNode& operator=(UUUntypedListNode const&) = delete;
    virtual ~UUUntypedListNode() = default;
    virtual void Finalize() {}

    // Finalize(), then delete through the virtual destructor; nothing for null.
    static void DeleteSelf(UUUntypedListNode* node);

    UUUntypedListNode* GetNext() const { return mNext; }
    UUUntypedListNode* GetPrevious() const { return mPrevious; }

private:
    friend class UUUntypedListNodeAnchor;
    friend class UUUntypedList;

    void LinkToSelf() { mNext = mPrevious = this; }

    UUUntypedListNode* mNext;
    UUUntypedListNode* mPrevious;
};

// The end position of a list: its next node is the first element's, its previous the last
// one's. Positions are nodes of the list, the anchor included; a range [first, last) runs
// up to, not including, last.
class UUUntypedListNodeAnchor : public UUUntypedListNode {
public:
    ~UUUntypedListNodeAnchor() override = default;

    int32_t GetCount() const { return mCount; }

    // Joins first's predecessor to last and returns the range's last node; the range's
    // nodes keep their links among themselves and no count changes.
    static UUUntypedListNode* PartialRemove(UUUntypedListNode* first, UUUntypedListNode* last,
                                            UUUntypedListNode* anchor);
    // Links the chain first ... lastInRange just before position; no count changes.
    static void PartialInsert(UUUntypedListNode* first, UUUntypedListNode* lastInRange,
                              UUUntypedListNode* position);

    void Insert(UUUntypedListNode* node, UUUntypedListNode* position);
    // Unlinks the whole range, then deletes its nodes one by one.
    void RemoveAndDelete(UUUntypedListNode* first, UUUntypedListNode* last);
    // Moves [first, last) of source before position; n is the range's length.
    void CountedSplice(UUUntypedListNode* position, UUUntypedListNodeAnchor* source,
                       UUUntypedListNode* first, UUUntypedListNode* last, int32_t n);
    void Splice(UUUntypedListNode* position, UUUntypedListNodeAnchor* source);
    void Splice(UUUntypedListNode* position, UUUntypedListNodeAnchor* source,
                UUUntypedListNode* first, UUUntypedListNode* last);
    void Reverse();

private:
    static int32_t CountRange(UUUntypedListNode const* first, UUUntypedListNode const* last);

    int32_t mCount = 0;
};

class UUUntypedList {
public:
    using ComparisonFunction = void (*)();

    UUUntypedList();
    UUUntypedList(UUUntypedList const&) = delete;
    UUUntypedList& operator=(UUUntypedList const&) = delete;
    // Deletes every node, then the anchor.
    virtual ~UUUntypedList();
    // Compares the elements of two nodes with a comparison passed in untyped form.
    virtual bool Compare(ComparisonFunction less, UUUntypedListNode const* first,
                         UUUntypedListNode const* second) const = 0;

    // A stable merge sort that relinks nodes and never copies elements.
    void Sort(ComparisonFunction less);
    // Sorts the n nodes from *first on; returns the sorted run's first node in *first and
    // the node just after the run in *last.
    void MergeSort(UUUntypedListNode** first, UUUntypedListNode** last, int32_t n,
                   ComparisonFunction less);

protected:
    UUUntypedListNodeAnchor* mAnchor; // owned

private:
    UUUntypedListNode* Merge(UUUntypedListNode* left, UUUntypedListNode* right,
                             UUUntypedListNode* end, ComparisonFunction less);
};
