// An invariant checker for the red-black tree, shared by the tests of the tree, the set and
// the map: black height, no red node with a red child, parent links, the head's three
// links and the element count.
#pragma once

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "UURedBlackTree.h"

struct RedBlackTreeShape {
    std::string fault; // empty when every invariant holds
    int32_t height = 0;
};

namespace RedBlackTreeCheckingPrivate {

typedef UUUntypedRedBlackTreeNode Node;

struct Walk {
    std::ostringstream fault;
    int32_t nodes = 0;
};

// Returns the black height of the subtree, or -1 after recording a fault.
inline int32_t BlackHeight(Node const* node, Walk& walk, int32_t depth, int32_t& height) {
    if (!node)
        return 0;
    ++walk.nodes;
    height = depth > height ? depth : height;
    for (Node const* child : {node->mLeft, node->mRight}) {
        if (!child)
            continue;
        if (child->mParent != node)
            walk.fault << "child's parent link is wrong; ";
        if (node->mColor == Node::cRed && child->mColor == Node::cRed)
            walk.fault << "red node with a red child; ";
    }
    int32_t left = BlackHeight(node->mLeft, walk, depth + 1, height);
    int32_t right = BlackHeight(node->mRight, walk, depth + 1, height);
    if (left < 0 || right < 0)
        return -1;
    if (left != right) {
        walk.fault << "black heights differ; ";
        return -1;
    }
    return left + (node->mColor == Node::cBlack ? 1 : 0);
}

inline void CheckHead(UUUntypedRedBlackTree const& tree, Walk& walk) {
    Node* head = tree.GetHead();
    Node* root = tree.GetRoot();
    if (head->mColor != Node::cRed)
        walk.fault << "head is not red; ";
    if (!root) {
        if (head->mLeft != head || head->mRight != head)
            walk.fault << "empty tree's head does not link to itself; ";
        return;
    }
    if (root->mParent != head)
        walk.fault << "root's parent is not the head; ";
    if (root->mColor != Node::cBlack)
        walk.fault << "root is not black; ";
    if (head->mLeft != Node::Minimum(root))
        walk.fault << "head's left is not the smallest node; ";
    if (head->mRight != Node::Maximum(root))
        walk.fault << "head's right is not the largest node; ";
}

} // namespace RedBlackTreeCheckingPrivate

inline RedBlackTreeShape CheckRedBlackTree(UUUntypedRedBlackTree const& tree) {
    using namespace RedBlackTreeCheckingPrivate;
    Walk walk;
    RedBlackTreeShape shape;
    CheckHead(tree, walk);
    BlackHeight(tree.GetRoot(), walk, 1, shape.height);
    if (walk.nodes != tree.GetCount())
        walk.fault << "count " << tree.GetCount() << " but " << walk.nodes << " nodes; ";
    shape.fault = walk.fault.str();
    return shape;
}

// The height bound of a red-black tree of count nodes.
inline int32_t MaximumRedBlackHeight(int32_t count) {
    return int32_t(2 * std::log2(double(count) + 1));
}
