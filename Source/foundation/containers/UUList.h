// UUList, the circular doubly linked list template over the untyped core, with its node
// and its bidirectional iterator. Nodes are relinked, never copied, by every operation but
// insertion, so an iterator stays on its element through splices and sorts.
#pragma once

#include <cstdint>
#include <new>

#include "ALMemtools.h"
#include "UUIteratorTraits.h"
#include "UUUntypedList.h"

template <class T> class UUListNode : public UUUntypedListNode {
public:
    explicit UUListNode(T const& element) : mElement(element) {}
    ~UUListNode() override = default;
    void Finalize() override { UUUntypedListNode::Finalize(); }

    T mElement;
};

template <class T> class UUListIterator : public UUIteratorTrait<UUBidirectionalIteratorTag, T> {
public:
    typedef T ValueType;

    UUListIterator() = default;
    explicit UUListIterator(UUUntypedListNode* node) : mNode(node) {}

    T& operator*() const { return static_cast<UUListNode<T>*>(mNode)->mElement; }
    T* operator->() const { return &**this; }
    UUListIterator& operator++() {
        mNode = mNode->GetNext();
        return *this;
    }
    UUListIterator& operator--() {
        mNode = mNode->GetPrevious();
        return *this;
    }
    UUListIterator operator++(int) {
        UUListIterator before = *this;
        ++*this;
        return before;
    }
    UUListIterator operator--(int) {
        UUListIterator before = *this;
        --*this;
        return before;
    }
    bool operator==(UUListIterator const& other) const { return mNode == other.mNode; }
    bool operator!=(UUListIterator const& other) const { return mNode != other.mNode; }

    UUUntypedListNode* GetNode() const { return mNode; }

private:
    UUUntypedListNode* mNode = nullptr; // the node it stands on; the anchor at the end
};

template <class T> class UUList : private UUUntypedList {
public:
    typedef UUListIterator<T> Iterator;
    typedef UUConstBidirectionalIteratorAdaptor<Iterator> ConstIterator;
    typedef bool (*LessFunction)(T const&, T const&);

    UUList() = default;
    UUList(UUList const& source) : UUUntypedList() { *this = source; }
    // The base's destructor deletes every node and with it every element.
    ~UUList() override = default;

    // Replaces the elements with copies of the source's, in its order.
    UUList& operator=(UUList const& source) {
        if (&source == this)
            return *this;
        EraseAll();
        for (ConstIterator i = source.Begin(); i != source.End(); ++i)
            Append(*i);
        return *this;
    }

    Iterator Begin() { return Iterator(mAnchor->GetNext()); }
    Iterator End() { return Iterator(mAnchor); }
    ConstIterator Begin() const { return ConstIterator(Iterator(mAnchor->GetNext())); }
    ConstIterator End() const { return ConstIterator(Iterator(mAnchor)); }
    int32_t GetCount() const { return mAnchor->GetCount(); }
    bool IsEmpty() const { return GetCount() == 0; }
    T& Front() { return *Begin(); }
    T& Back() { return *--End(); }
    T const& Front() const { return *Begin(); }
    T const& Back() const { return *--End(); }

    // Inserts a copy of value before position and returns an iterator on it.
    Iterator Insert(Iterator position, T const& value) {
        UUUntypedListNode* node = ALNewMustSucceed<UUListNode<T>>(value);
        mAnchor->Insert(node, position.GetNode());
        return Iterator(node);
    }
    void Append(T const& value) { Insert(End(), value); }
    void Prepend(T const& value) { Insert(Begin(), value); }

    // Erases [first, last) and returns an iterator on last.
    Iterator Erase(Iterator first, Iterator last) {
        mAnchor->RemoveAndDelete(first.GetNode(), last.GetNode());
        return last;
    }
    Iterator Erase(Iterator position) {
        Iterator next = position;
        return Erase(position, ++next);
    }
    void EraseAll() { Erase(Begin(), End()); }

    // Moves every element of source before position; source is left empty.
    void Splice(Iterator position, UUList& source) {
        mAnchor->Splice(position.GetNode(), source.mAnchor);
    }
    // Moves [first, last) of source (which may be this list) before position.
    void Splice(Iterator position, UUList& source, Iterator first, Iterator last) {
        mAnchor->Splice(position.GetNode(), source.mAnchor, first.GetNode(), last.GetNode());
    }
    // Moves one element of source before position; nothing when position is the element.
    void Splice(Iterator position, UUList& source, Iterator element) {
        if (position == element)
            return;
        Iterator next = element;
        Splice(position, source, element, ++next);
    }

    void Reverse() { mAnchor->Reverse(); }
    // Stable: elements that compare equal keep their order.
    void Sort(LessFunction less) {
        UUUntypedList::Sort(reinterpret_cast<ComparisonFunction>(less));
    }

private:
    bool Compare(ComparisonFunction less, UUUntypedListNode const* first,
                 UUUntypedListNode const* second) const override {
        LessFunction typedLess = reinterpret_cast<LessFunction>(less);
        return typedLess(Element(first), Element(second));
    }

    static T const& Element(UUUntypedListNode const* node) {
        return static_cast<UUListNode<T> const*>(node)->mElement;
    }
};
