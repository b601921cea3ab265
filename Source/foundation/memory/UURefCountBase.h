// The pool of 32-bit count cells behind UURefCount: cells are carved 255 at a time from
// blocks of 256 pointer-sized words, recycled last-in first-out through a free chain, and
// every block is freed together as soon as no cell is in use.
#pragma once

#include <cstdint>

class UURefCountBase {
public:
    // A cell whose count the caller sets.
    static int32_t* Allocate();
    static void Deallocate(int32_t* cell);

    // For inspection: cells handed out, blocks held, and whether both chains are null.
    static int32_t AllocatedRefCounts() { return allocatedRefCounts; }
    static int32_t BlockCount();
    static bool IsEmpty() { return headerChain == nullptr && freeChain == nullptr; }

    static constexpr int32_t cWordsPerBlock = 256;
    static constexpr int32_t cCellsPerBlock = cWordsPerBlock - 1;

private:
    // One word of a block: a link while the word is the block's header or a free cell,
    // the count while the cell is handed out. The link is pointer-sized; the count at the
    // word's start stays 32 bits.
    union Word {
        int32_t count;
        Word* next;
    };

    static void AddBlock();
    static void FreeAllBlocks();

    static int32_t allocatedRefCounts;
    static Word* headerChain; // the newest block; word 0 of each links the next older
    static Word* freeChain;   // the first free cell; each links the next
};
