// The red-black tree under UUSet and UUMap: an untyped core that links, rotates, rebalances
// and steps in order without knowing the element type, and the typed tree that stores a
// value in each node and reaches keys and their order only through two function pointers,
// the key selector and the less-than comparison. Keys are unique.
#pragma once

#include <cstdint>
#include <new>

#include "ALMemtools.h"
#include "UUIteratorTraits.h"
#include "UUOwned.h"
#include "UUPair.h"

struct UUUntypedRedBlackTreeNode {
    enum ColorEnum : int32_t { cRed = 0, cBlack = 1 };

    // A node without value, red, linking to itself: the head of an empty tree.
    static UUUntypedRedBlackTreeNode* ConstructHeadNode();
    // Storage for a typed node of size bytes with the three links cleared; the caller
    // constructs the value in it.
    static UUUntypedRedBlackTreeNode* ConstructObjectNodeFromSize(int32_t size);
    // Frees a node's storage; the value must have been destroyed.
    static void FreeNode(UUUntypedRedBlackTreeNode* node);
    static UUUntypedRedBlackTreeNode* Minimum(UUUntypedRedBlackTreeNode* node);
    static UUUntypedRedBlackTreeNode* Maximum(UUUntypedRedBlackTreeNode* node);

    int32_t mColor;
    UUUntypedRedBlackTreeNode* mLeft;
    UUUntypedRedBlackTreeNode* mRight;
    UUUntypedRedBlackTreeNode* mParent;
};

// Steps through a tree in order; the head is the end position.
class UUUntypedRedBlackTreeIterator {
public:
    UUUntypedRedBlackTreeIterator() : mNode(nullptr) {}
    explicit UUUntypedRedBlackTreeIterator(UUUntypedRedBlackTreeNode* node) : mNode(node) {}

    void Increment();
    void Decrement();

    UUUntypedRedBlackTreeNode* GetNode() const { return mNode; }

protected:
    UUUntypedRedBlackTreeNode* mNode;
};

// The head's parent is the root (null when empty), its left the smallest and its right the
// largest node; both are the head itself in an empty tree.
class UUUntypedRedBlackTree {
public:
    UUUntypedRedBlackTree();
    ~UUUntypedRedBlackTree();
    UUUntypedRedBlackTree(UUUntypedRedBlackTree const&) = delete;
    UUUntypedRedBlackTree& operator=(UUUntypedRedBlackTree const&) = delete;

    int32_t GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    UUUntypedRedBlackTreeNode* GetHead() const { return mHead; }
    UUUntypedRedBlackTreeNode* GetRoot() const { return mHead->mParent; }

protected:
    // Links node below parent, to the left when parent is the head, x is not null or
    // goLeft is set; then rebalances and counts it.
    void Insert(UUUntypedRedBlackTreeNode* x, UUUntypedRedBlackTreeNode* parent,
                UUUntypedRedBlackTreeNode* node, bool goLeft);
    void InsertAndRebalance(UUUntypedRedBlackTreeNode* x);
    void LeftRotate(UUUntypedRedBlackTreeNode* node);
    void RightRotate(UUUntypedRedBlackTreeNode* node);
    // Unlinks z and rebalances; returns the node to free. Other nodes keep their values.
    UUUntypedRedBlackTreeNode* RemoveNodeAndRebalance(UUUntypedRedBlackTreeNode* z);
    void ResetToEmpty();

    UUUntypedRedBlackTreeNode* mHead;
    int32_t mCount;

private:
    void ReplaceChild(UUUntypedRedBlackTreeNode* oldChild, UUUntypedRedBlackTreeNode* newChild);
    void FixUpAfterRemoval(UUUntypedRedBlackTreeNode* x, UUUntypedRedBlackTreeNode* xParent);
    void RelinkSuccessor(UUUntypedRedBlackTreeNode* z, UUUntypedRedBlackTreeNode* y,
                         UUUntypedRedBlackTreeNode* x, UUUntypedRedBlackTreeNode*& xParent);
    void UnlinkNode(UUUntypedRedBlackTreeNode* z, UUUntypedRedBlackTreeNode* x,
                    UUUntypedRedBlackTreeNode*& xParent);
};

// The default less-than: the type's own order; pointers by address.
template <class T> struct UUComparison {
    static bool LessThan(T const& first, T const& second) { return first < second; }
};

template <class T> struct UUComparison<T*> {
    static bool LessThan(T* const& first, T* const& second) {
        return reinterpret_cast<uintptr_t>(first) < reinterpret_cast<uintptr_t>(second);
    }
};

template <class Value> struct UURedBlackTreeNode : UUUntypedRedBlackTreeNode { Value mValue; };

template <class Key, class Value>
class UURedBlackTreeIterator : public UUUntypedRedBlackTreeIterator,
                               public UUIteratorTrait<UUBidirectionalIteratorTag, Value> {
public:
    typedef Value ValueType;

    UURedBlackTreeIterator() {}
    explicit UURedBlackTreeIterator(UUUntypedRedBlackTreeNode* node)
        : UUUntypedRedBlackTreeIterator(node) {}

    Value& operator*() const { return static_cast<UURedBlackTreeNode<Value>*>(mNode)->mValue; }
    Value* operator->() const { return &**this; }

    UURedBlackTreeIterator& operator++() {
        Increment();
        return *this;
    }
    UURedBlackTreeIterator& operator--() {
        Decrement();
        return *this;
    }
    UURedBlackTreeIterator operator++(int) {
        UURedBlackTreeIterator before = *this;
        Increment();
        return before;
    }
    UURedBlackTreeIterator operator--(int) {
        UURedBlackTreeIterator before = *this;
        Decrement();
        return before;
    }

    bool operator==(UURedBlackTreeIterator const& other) const { return mNode == other.mNode; }
    bool operator!=(UURedBlackTreeIterator const& other) const { return mNode != other.mNode; }
};

template <class Key, class Value> class UURedBlackTree : public UUUntypedRedBlackTree {
public:
    typedef UURedBlackTreeIterator<Key, Value> Iterator;
    typedef UUConstBidirectionalIteratorAdaptor<Iterator> ConstIterator;
    typedef Key const& (*KeySelector)(Value const&);
    typedef bool (*LessFunction)(Key const&, Key const&);

    UURedBlackTree(KeySelector selectKey, LessFunction less) : mSelectKey(selectKey), mLess(less) {}
    ~UURedBlackTree() { Erase(Begin(), End()); }

    // On the new element and true, or on the element with an equivalent key and false; in
    // the second case nothing is stored and the given value is untouched.
    UUPair<Iterator, bool> InsertUnique(Value const& value);
    Iterator Insert(UUUntypedRedBlackTreeNode* x, UUUntypedRedBlackTreeNode* parent,
                    Value const& value);

    Iterator LowerBound(Key const& key) const { return Iterator(LowerBoundNode(key)); }
    Iterator UpperBound(Key const& key) const { return Iterator(UpperBoundNode(key)); }
    UUUntypedRedBlackTreeNode* LowerBoundNode(Key const& key) const;
    UUUntypedRedBlackTreeNode* UpperBoundNode(Key const& key) const;
    Iterator FindMember(Key const& key);
    ConstIterator FindMember(Key const& key) const {
        return ConstIterator(const_cast<UURedBlackTree*>(this)->FindMember(key));
    }
    // The smallest element; the tree must not be empty.
    Value& First() const { return ValueOf(mHead->mLeft); }

    Iterator Erase(Iterator const& position);
    Iterator Erase(Iterator const& first, Iterator const& last);
    // Erases the element with this key, if any; returns how many were erased (0 or 1).
    int32_t EraseKey(Key const& key) {
        Iterator first = LowerBound(key);
        Iterator last = UpperBound(key);
        int32_t count = UUDistanceFromTag(first, last, UUIteratorCategory(first));
        Erase(first, last);
        return count;
    }

    Iterator Begin() { return Iterator(mHead->mLeft); }
    Iterator End() { return Iterator(mHead); }
    ConstIterator Begin() const { return ConstIterator(Iterator(mHead->mLeft)); }
    ConstIterator End() const { return ConstIterator(Iterator(mHead)); }

protected:
    // Destroys and frees node and everything below it, without rebalancing.
    void EraseNode(UUUntypedRedBlackTreeNode* node);

private:
    typedef UURedBlackTreeNode<Value> Node;

    static Value& ValueOf(UUUntypedRedBlackTreeNode* node) {
        return static_cast<Node*>(node)->mValue;
    }
    Key const& KeyOf(UUUntypedRedBlackTreeNode* node) const { return mSelectKey(ValueOf(node)); }
    static void DestroyNode(UUUntypedRedBlackTreeNode* node) {
        UUDestroy(&ValueOf(node));
        UUUntypedRedBlackTreeNode::FreeNode(node);
    }

    KeySelector mSelectKey;
    LessFunction mLess;
};

template <class Key, class Value>
UUPair<typename UURedBlackTree<Key, Value>::Iterator, bool>
UURedBlackTree<Key, Value>::InsertUnique(Value const& value) {
    Key const& key = mSelectKey(value);
    UUUntypedRedBlackTreeNode* y = mHead;
    UUUntypedRedBlackTreeNode* x = GetRoot();
    bool goLeft = true;
    while (x) {
        y = x;
        goLeft = mLess(key, KeyOf(x));
        x = goLeft ? x->mLeft : x->mRight;
    }
    Iterator j(y);
    if (goLeft) {
        if (y == mHead->mLeft)
            return UUPair<Iterator, bool>(Insert(x, y, value), true);
        --j;
    }
    if (mLess(KeyOf(j.GetNode()), key))
        return UUPair<Iterator, bool>(Insert(x, y, value), true);
    return UUPair<Iterator, bool>(j, false);
}

template <class Key, class Value>
typename UURedBlackTree<Key, Value>::Iterator
UURedBlackTree<Key, Value>::Insert(UUUntypedRedBlackTreeNode* x, UUUntypedRedBlackTreeNode* parent,
                                   Value const& value) {
    UUUntypedRedBlackTreeNode* node =
        UUUntypedRedBlackTreeNode::ConstructObjectNodeFromSize(int32_t(sizeof(Node)));
    new (&ValueOf(node)) Value(value);
    bool goLeft = parent == mHead || mLess(mSelectKey(ValueOf(node)), KeyOf(parent));
    UUUntypedRedBlackTree::Insert(x, parent, node, goLeft);
    return Iterator(node);
}

template <class Key, class Value>
UUUntypedRedBlackTreeNode* UURedBlackTree<Key, Value>::LowerBoundNode(Key const& key) const {
    UUUntypedRedBlackTreeNode* y = mHead;
    for (UUUntypedRedBlackTreeNode* x = GetRoot(); x;) {
        if (!mLess(KeyOf(x), key)) {
            y = x;
            x = x->mLeft;
        } else {
            x = x->mRight;
        }
    }
    return y;
}

template <class Key, class Value>
UUUntypedRedBlackTreeNode* UURedBlackTree<Key, Value>::UpperBoundNode(Key const& key) const {
    UUUntypedRedBlackTreeNode* y = mHead;
    for (UUUntypedRedBlackTreeNode* x = GetRoot(); x;) {
        if (mLess(key, KeyOf(x))) {
            y = x;
            x = x->mLeft;
        } else {
            x = x->mRight;
        }
    }
    return y;
}

template <class Key, class Value>
typename UURedBlackTree<Key, Value>::Iterator
UURedBlackTree<Key, Value>::FindMember(Key const& key) {
    UUUntypedRedBlackTreeNode* found = LowerBoundNode(key);
    if (found == mHead || mLess(key, KeyOf(found)))
        return End();
    return Iterator(found);
}

template <class Key, class Value>
typename UURedBlackTree<Key, Value>::Iterator
UURedBlackTree<Key, Value>::Erase(Iterator const& position) {
    Iterator next = position;
    ++next;
    DestroyNode(RemoveNodeAndRebalance(position.GetNode()));
    --mCount;
    return next;
}

template <class Key, class Value>
typename UURedBlackTree<Key, Value>::Iterator
UURedBlackTree<Key, Value>::Erase(Iterator const& first, Iterator const& last) {
    if (first.GetNode() == mHead->mLeft && last == End() && mCount != 0) {
        EraseNode(GetRoot());
        ResetToEmpty();
        return End();
    }
    Iterator position = first;
    while (position != last)
        position = Erase(position);
    return last;
}

template <class Key, class Value>
void UURedBlackTree<Key, Value>::EraseNode(UUUntypedRedBlackTreeNode* node) {
    while (node) {
        EraseNode(node->mRight);
        UUUntypedRedBlackTreeNode* left = node->mLeft;
        DestroyNode(node);
        node = left;
    }
}
