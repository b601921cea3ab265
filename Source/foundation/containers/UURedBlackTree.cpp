// The untyped red-black tree: node allocation, in-order stepping, linking, rotations and
// the rebalancing after insertion and removal, shared by every element type.
#include "UURedBlackTree.h"

// Keeps nodes of unknown element type in a balanced search tree that hangs from a permanent head
// node. The typed tree finds the place and calls Insert, which links the node, updates the head's
// extremes and rebalances upwards. Removal goes through RemoveNodeAndRebalance, which only unlinks
// and leaves the count and the freeing to its caller. Between calls the root is black, no red node
// has a red child, and all downward paths from a node cross equally many black nodes.
typedef UUUntypedRedBlackTreeNode Node;

namespace {

bool IsRed(Node const* node) {
    return node && node->mColor == Node::cRed;
}
bool IsBlackOrMissing(Node const* node) {
    return !node || node->mColor == Node::cBlack;
}

// The head is the only red node whose parent's parent is itself; in an empty tree its
// parent is null, and no other node has a null parent.
bool IsHead(Node const* node) {
    // The root is its own grandparent too, since head and root are each other's parent; only its
    // black colour keeps it from passing as the head.
    return node->mColor == Node::cRed && (!node->mParent || node->mParent->mParent == node);
}

} // namespace

Node* Node::ConstructHeadNode() {
    Node* head = ConstructObjectNodeFromSize(int32_t(sizeof(Node)));
    head->mColor = cRed;
    head->mLeft = head;
    head->mRight = head;
    return head;
}

Node* Node::ConstructObjectNodeFromSize(int32_t size) {
    void* block = operator new(std::size_t(size), ALMemtools::defaultSafeAllocator,
                               ALMemtools::cMustSucceed);
    Node* node = static_cast<Node*>(block);
    node->mColor = cRed;
    node->mLeft = nullptr;
    node->mRight = nullptr;
    node->mParent = nullptr;
    return node;
}

void Node::FreeNode(Node* node) {
    operator delete(static_cast<void*>(node));
}

Node* Node::Minimum(Node* node) {
    while (node->mLeft)
        node = node->mLeft;
    return node;
}

Node* Node::Maximum(Node* node) {
    while (node->mRight)
        node = node->mRight;
    return node;
}

void UUUntypedRedBlackTreeIterator::Increment() {
    if (mNode->mRight) {
        mNode = Node::Minimum(mNode->mRight);
        return;
    }
    Node* parent = mNode->mParent;
    // With a single node the climb goes from the root to the head, whose mRight is that node, and
    // stops with parent back at the root. The test below then keeps mNode on the head.
    while (mNode == parent->mRight) {
        mNode = parent;
        parent = parent->mParent;
    }
    // Only when stepping past the largest node does the climb end at the head with the
    // root as parent; the head is then the successor.
    if (mNode->mRight != parent)
        mNode = parent;
}

void UUUntypedRedBlackTreeIterator::Decrement() {
    if (IsHead(mNode)) {
        mNode = mNode->mRight;
        return;
    }
    if (mNode->mLeft) {
        mNode = Node::Maximum(mNode->mLeft);
        return;
    }
    Node* parent = mNode->mParent;
    while (mNode == parent->mLeft) {
        mNode = parent;
        parent = parent->mParent;
    }
    mNode = parent;
}

UUUntypedRedBlackTree::UUUntypedRedBlackTree() : mHead(Node::ConstructHeadNode()), mCount(0) {}

UUUntypedRedBlackTree::~UUUntypedRedBlackTree() {
    Node::FreeNode(mHead);
}

void UUUntypedRedBlackTree::ResetToEmpty() {
    mHead->mParent = nullptr;
    mHead->mLeft = mHead;
    mHead->mRight = mHead;
    mCount = 0;
}

void UUUntypedRedBlackTree::Insert(Node* x, Node* parent, Node* node, bool goLeft) {
    if (parent == mHead || x || goLeft) {
        parent->mLeft = node;
        if (parent == mHead) {
            mHead->mParent = node;
            mHead->mRight = node;
        } else if (parent == mHead->mLeft) {
            mHead->mLeft = node;
        }
    } else {
        parent->mRight = node;
        if (parent == mHead->mRight)
            mHead->mRight = node;
    }
    node->mParent = parent;
    node->mLeft = nullptr;
    node->mRight = nullptr;
    InsertAndRebalance(node);
    ++mCount;
}

void UUUntypedRedBlackTree::InsertAndRebalance(Node* x) {
    x->mColor = Node::cRed;
    // The root test comes first because the root's parent is the head, which is red and would look
    // like a red parent. A red parent is never the root, so grandparent is a real node.
    while (x != GetRoot() && IsRed(x->mParent)) {
        Node* parent = x->mParent;
        Node* grandparent = parent->mParent;
        bool parentIsLeft = parent == grandparent->mLeft;
        Node* uncle = parentIsLeft ? grandparent->mRight : grandparent->mLeft;
        if (IsRed(uncle)) {
            parent->mColor = Node::cBlack;
            uncle->mColor = Node::cBlack;
            grandparent->mColor = Node::cRed;
            x = grandparent;
            continue;
        }
        // An inner grandchild is first turned outward. After inserting 10, 5 and 7, rotating 5
        // puts 7 above it; then 7 turns black, 10 red, and rotating 10 leaves 7 over 5 and 10. The
        // rotation changes x's parent, so it is read anew below.
        if (parentIsLeft && x == parent->mRight) {
            x = parent;
            LeftRotate(x);
        } else if (!parentIsLeft && x == parent->mLeft) {
            x = parent;
            RightRotate(x);
        }
        x->mParent->mColor = Node::cBlack;
        grandparent->mColor = Node::cRed;
        if (parentIsLeft)
            RightRotate(grandparent);
        else
            LeftRotate(grandparent);
    }
    GetRoot()->mColor = Node::cBlack;
}

// Puts newChild where oldChild hangs below oldChild's parent, or makes it the root.
void UUUntypedRedBlackTree::ReplaceChild(Node* oldChild, Node* newChild) {
    Node* parent = oldChild->mParent;
    // The root must be tested first: its parent is the head, whose mLeft and mRight are the
    // extremes, not children. A null newChild here empties the tree. Callers set newChild's
    // mParent themselves.
    if (oldChild == GetRoot())
        mHead->mParent = newChild;
    else if (oldChild == parent->mLeft)
        parent->mLeft = newChild;
    else
        parent->mRight = newChild;
}

void UUUntypedRedBlackTree::LeftRotate(Node* node) {
    Node* right = node->mRight;
    node->mRight = right->mLeft;
    if (right->mLeft)
        right->mLeft->mParent = node;
    right->mParent = node->mParent;
    // Must run while node's mParent is still the old one, since ReplaceChild finds the place
    // through it.
    ReplaceChild(node, right);
    right->mLeft = node;
    node->mParent = right;
}

void UUUntypedRedBlackTree::RightRotate(Node* node) {
    Node* left = node->mLeft;
    node->mLeft = left->mRight;
    if (left->mRight)
        left->mRight->mParent = node;
    left->mParent = node->mParent;
    ReplaceChild(node, left);
    left->mRight = node;
    node->mParent = left;
}

// z has two children and y is its successor: y takes z's place, links and colour.
void UUUntypedRedBlackTree::RelinkSuccessor(Node* z, Node* y, Node* x, Node*& xParent) {
    z->mLeft->mParent = y;
    y->mLeft = z->mLeft;
    if (y != z->mRight) {
        xParent = y->mParent;
        if (x)
            x->mParent = y->mParent;
        y->mParent->mLeft = x;
        y->mRight = z->mRight;
        z->mRight->mParent = y;
    } else {
        xParent = y;
    }
    ReplaceChild(z, y);
    y->mParent = z->mParent;
    int32_t color = y->mColor;
    y->mColor = z->mColor;
    z->mColor = color;
}

// z has at most one child x, which takes its place; the head's extreme links follow.
void UUUntypedRedBlackTree::UnlinkNode(Node* z, Node* x, Node*& xParent) {
    xParent = z->mParent;
    if (x)
        x->mParent = z->mParent;
    ReplaceChild(z, x);
    // The smallest node has no left child, so its successor is the minimum of its right subtree or
    // else its parent. For the last node that parent is the head, which restores the links of an
    // empty tree.
    if (mHead->mLeft == z)
        mHead->mLeft = z->mRight ? Node::Minimum(x) : z->mParent;
    if (mHead->mRight == z)
        mHead->mRight = z->mLeft ? Node::Maximum(x) : z->mParent;
}

Node* UUUntypedRedBlackTree::RemoveNodeAndRebalance(Node* z) {
    Node* y = (z->mLeft && z->mRight) ? Node::Minimum(z->mRight) : z;
    Node* x = y->mLeft ? y->mLeft : y->mRight;
    Node* xParent = nullptr;
    if (y != z)
        RelinkSuccessor(z, y, x, xParent);
    else
        UnlinkNode(z, x, xParent);
    // After the exchange of colours z carries the colour of the position that was removed.
    if (z->mColor != Node::cRed)
        FixUpAfterRemoval(x, xParent);
    return z;
}

void UUUntypedRedBlackTree::FixUpAfterRemoval(Node* x, Node* xParent) {
    // x's side is one black node short. x may be null, hence the separate xParent. A red x ends
    // the loop and makes up the loss by turning black at the end; at the root the shortage affects
    // all paths alike.
    while (x != GetRoot() && IsBlackOrMissing(x)) {
        bool xIsLeft = x == xParent->mLeft;
        Node* w = xIsLeft ? xParent->mRight : xParent->mLeft;
        // The sibling w exists, because its side holds one black node more than x's. A red w is
        // rotated above xParent, which gives x a black sibling for the cases below.
        if (IsRed(w)) {
            w->mColor = Node::cBlack;
            xParent->mColor = Node::cRed;
            if (xIsLeft)
                LeftRotate(xParent);
            else
                RightRotate(xParent);
            w = xIsLeft ? xParent->mRight : xParent->mLeft;
        }
        Node* nearChild = xIsLeft ? w->mLeft : w->mRight;
        Node* farChild = xIsLeft ? w->mRight : w->mLeft;
        // A red w shortens its own side as well, so the shortage moves up to xParent as a whole.
        if (IsBlackOrMissing(nearChild) && IsBlackOrMissing(farChild)) {
            w->mColor = Node::cRed;
            x = xParent;
            xParent = xParent->mParent;
            continue;
        }
        // Only the near child is red: rotating w makes that child the new sibling and the old w
        // its red far child, which the final rotation needs.
        if (IsBlackOrMissing(farChild)) {
            nearChild->mColor = Node::cBlack;
            w->mColor = Node::cRed;
            if (xIsLeft)
                RightRotate(w);
            else
                LeftRotate(w);
            w = xIsLeft ? xParent->mRight : xParent->mLeft;
            farChild = xIsLeft ? w->mRight : w->mLeft;
        }
        // w takes xParent's place and colour, while xParent turns black on x's side and supplies
        // the missing node. The far child turns black to replace w on the other side.
        w->mColor = xParent->mColor;
        xParent->mColor = Node::cBlack;
        farChild->mColor = Node::cBlack;
        if (xIsLeft)
            LeftRotate(xParent);
        else
            RightRotate(xParent);
        break;
    }
    if (x)
        x->mColor = Node::cBlack;
}
