// The linked list's untyped core: linking, counted splices, reversal and the stable
// top-down merge sort.
#include "UUUntypedList.h"

#include <new>
#include <utility>

#include "ALMemtools.h"

// Maintains a ring of nodes closed by an anchor, so linking needs no special case for the first or
// last element. PartialRemove and PartialInsert change links only; Insert, RemoveAndDelete and
// CountedSplice build on them and keep the anchor's count in step. Sorting uses the two link steps
// directly, because moving nodes within one list leaves its count alone. Deletion runs Finalize
// before the destructor.
void UUUntypedListNode::DeleteSelf(UUUntypedListNode* node) {
    if (!node)
        return;
    node->Finalize();
    delete node;
}

UUUntypedListNode* UUUntypedListNodeAnchor::PartialRemove(UUUntypedListNode* first,
                                                          UUUntypedListNode* last,
                                                          UUUntypedListNode*) {
    // Read before last's mPrevious is overwritten below. The range must not be empty, or this
    // would be the node in front of it, which callers would then link as part of the chain.
    UUUntypedListNode* lastInRange = last->mPrevious;
    UUUntypedListNode* before = first->mPrevious;
    before->mNext = last;
    last->mPrevious = before;
    return lastInRange;
}

void UUUntypedListNodeAnchor::PartialInsert(UUUntypedListNode* first,
                                            UUUntypedListNode* lastInRange,
                                            UUUntypedListNode* position) {
    UUUntypedListNode* before = position->mPrevious;
    before->mNext = first;
    first->mPrevious = before;
    lastInRange->mNext = position;
    position->mPrevious = lastInRange;
}

void UUUntypedListNodeAnchor::Insert(UUUntypedListNode* node, UUUntypedListNode* position) {
    PartialInsert(node, node, position);
    ++mCount;
}

void UUUntypedListNodeAnchor::RemoveAndDelete(UUUntypedListNode* first, UUUntypedListNode* last) {
    if (first == last)
        return;
    PartialRemove(first, last, this);
    UUUntypedListNode* node = first;
    for (;;) {
        // Has to be read before the node is linked to itself and deleted. The last removed node
        // still points at last, which ends the loop.
        UUUntypedListNode* next = node->mNext;
        node->LinkToSelf();
        --mCount;
        DeleteSelf(node);
        if (next == last)
            return;
        node = next;
    }
}

void UUUntypedListNodeAnchor::CountedSplice(UUUntypedListNode* position,
                                            UUUntypedListNodeAnchor* source,
                                            UUUntypedListNode* first, UUUntypedListNode* last,
                                            int32_t n) {
    UUUntypedListNode* lastInRange = PartialRemove(first, last, source);
    PartialInsert(first, lastInRange, position);
    if (source == this)
        return;
    mCount += n;
    source->mCount -= n;
}

void UUUntypedListNodeAnchor::Splice(UUUntypedListNode* position, UUUntypedListNodeAnchor* source) {
    if (source->mCount == 0)
        return;
    CountedSplice(position, source, source->mNext, source, source->mCount);
}

void UUUntypedListNodeAnchor::Splice(UUUntypedListNode* position, UUUntypedListNodeAnchor* source,
                                     UUUntypedListNode* first, UUUntypedListNode* last) {
    if (first == last)
        return;
    if (source == this) {
        // A range that ends at position is already in place. Otherwise position must lie outside
        // the range, since the range is unlinked before position's neighbour is read.
        if (last != position)
            CountedSplice(position, source, first, last, 0);
        return;
    }
    bool wholeList = first == source->mNext && last == source;
    // A whole list's length is known; any other range is walked, and this must happen before the
    // splice changes its links.
    int32_t n = wholeList ? source->mCount : CountRange(first, last);
    CountedSplice(position, source, first, last, n);
}

void UUUntypedListNodeAnchor::Reverse() {
    UUUntypedListNode* node = this;
    do {
        std::swap(node->mNext, node->mPrevious);
        // After the swap mPrevious holds the former next node, so this still walks in the old
        // order. The anchor is swapped too, which exchanges first and last; an empty list takes
        // one harmless pass.
        node = node->mPrevious;
    } while (node != this);
}

int32_t UUUntypedListNodeAnchor::CountRange(UUUntypedListNode const* first,
                                            UUUntypedListNode const* last) {
    int32_t n = 0;
    for (; first != last; first = first->mNext)
        ++n;
    return n;
}

UUUntypedList::UUUntypedList() : mAnchor(ALNewMustSucceed<UUUntypedListNodeAnchor>()) {}

UUUntypedList::~UUUntypedList() {
    mAnchor->RemoveAndDelete(mAnchor->mNext, mAnchor);
    UUUntypedListNode::DeleteSelf(mAnchor);
}

void UUUntypedList::Sort(ComparisonFunction less) {
    int32_t n = mAnchor->GetCount();
    if (n < 2)
        return;
    UUUntypedListNode* first = mAnchor->mNext;
    UUUntypedListNode* after = nullptr;
    // Both results are dropped: the merges relink the ring itself, the anchor's links included.
    MergeSort(&first, &after, n, less);
}

void UUUntypedList::MergeSort(UUUntypedListNode** first, UUUntypedListNode** last, int32_t n,
                              ComparisonFunction less) {
    if (n == 1) {
        *last = (*first)->mNext;
        return;
    }
    UUUntypedListNode* left = *first;
    UUUntypedListNode* right = nullptr;
    // Sorting the left half also yields the start of the right half, so the middle needs no
    // separate walk and this call must come first. Five nodes split into 2 and 3; n must be at
    // least 1.
    MergeSort(&left, &right, n / 2, less);
    UUUntypedListNode* end = nullptr;
    MergeSort(&right, &end, n - n / 2, less);
    *first = Merge(left, right, end, less);
    *last = end;
}

// Merges the adjacent runs [left, right) and [right, end) in place: a right node moves
// ahead of a left node only when it is strictly less, so equal elements keep their order.
// Returns the merged run's first node.
UUUntypedListNode* UUUntypedList::Merge(UUUntypedListNode* left, UUUntypedListNode* right,
                                        UUUntypedListNode* end, ComparisonFunction less) {
    UUUntypedListNode* head = left;
    bool firstComparison = true;
    for (;;) {
        // Example: with runs 2, 5 and 1, 4, node 1 moves before 2 and becomes the head, 2 stays, 4
        // moves before 5, and the right run is used up, giving 1, 2, 4, 5.
        if (Compare(less, right, left)) {
            UUUntypedListNode* nextRight = right->mNext;
            UUUntypedListNodeAnchor::PartialRemove(right, nextRight, mAnchor);
            UUUntypedListNodeAnchor::PartialInsert(right, right, left);
            // Only the first comparison can put a node in front of the whole run; later ones land
            // behind head.
            if (firstComparison)
                head = right;
            right = nextRight;
            if (right == end)
                return head;
        } else {
            left = left->mNext;
            if (left == right)
                return head;
        }
        firstComparison = false;
    }
}
