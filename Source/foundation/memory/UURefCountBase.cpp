// The count-cell pool: block carving, the free chain and the release of every block once
// the last cell comes back.
#include "UURefCountBase.h"

#include "ALMemtools.h"

int32_t UURefCountBase::allocatedRefCounts = 0;
UURefCountBase::Word* UURefCountBase::headerChain = nullptr;
UURefCountBase::Word* UURefCountBase::freeChain = nullptr;

int32_t* UURefCountBase::Allocate() {
    if (!freeChain)
        AddBlock();
    Word* cell = freeChain;
    freeChain = cell->next;
    ++allocatedRefCounts;
    return &cell->count;
}

void UURefCountBase::Deallocate(int32_t* cell) {
    // The count is the first member of its word, so the two addresses are the same.
    Word* word = reinterpret_cast<Word*>(cell);
    word->next = freeChain;
    freeChain = word;
    if (--allocatedRefCounts == 0)
        FreeAllBlocks();
}

int32_t UURefCountBase::BlockCount() {
    int32_t blocks = 0;
    for (Word* block = headerChain; block; block = block->next)
        ++blocks;
    return blocks;
}

// Links a new block in front of the header chain and pushes its cells 1 to 255 in order,
// so that the highest cell is handed out first.
void UURefCountBase::AddBlock() {
    Word* block =
        ALMemtoolsTemplateNewArray(static_cast<Word*>(nullptr), cWordsPerBlock,
                                   ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed);
    block[0].next = headerChain;
    headerChain = block;
    for (int32_t i = 1; i < cWordsPerBlock; ++i) {
        block[i].next = freeChain;
        freeChain = &block[i];
    }
}

void UURefCountBase::FreeAllBlocks() {
    while (headerChain) {
        Word* older = headerChain[0].next;
        ALMemtoolsTemplateDeleteArray(headerChain);
        headerChain = older;
    }
    freeChain = nullptr;
}
